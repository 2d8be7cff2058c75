#pragma once

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each test gets a database file of its own, created empty in a temporary
// folder through the embedded engine, and removed with the folder.
class FreshDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.fdb"));
        configure(db);
        db.createDatabase();
    }

    void configure(platform::db::Connection& c) const
    {
        c.setDatabase(path);
        c.setPort(QStringLiteral("3050"));
        c.setUser(QStringLiteral("SYSDBA"));
        c.setCharacterSet(QStringLiteral("UTF8"));
    }

    // Runs a script on the connection's default transaction and commits it.
    void run(const QString& text)
    {
        platform::db::Script script(db);
        script.setText(text);
        script.execute();
        db.defaultTransaction().commit();
    }

    // The single value of a query, read in a transaction of its own (so it sees
    // only what is committed).
    QVariant committedValue(const QString& sql)
    {
        platform::db::Transaction t(db);
        platform::db::Statement s(db, t);
        s.setSql(sql);
        s.open();
        EXPECT_TRUE(s.fetch()) << sql.toStdString();
        return s.value(0);
    }

    QTemporaryDir dir;
    QString path;
    platform::db::Connection db;
};
