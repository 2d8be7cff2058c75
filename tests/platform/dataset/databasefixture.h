#pragma once

#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

// A database file of the test's own, created empty through the embedded engine in a
// temporary folder; each test creates the few tables it needs.
class DatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.setDatabase(dir.filePath(QStringLiteral("dataset.fdb")));
        db.setPort(QStringLiteral("3050"));
        db.setUser(QStringLiteral("SYSDBA"));
        db.setCharacterSet(QStringLiteral("UTF8"));
        db.createDatabase();
    }

    void run(const QString& text)
    {
        platform::db::Script script(db);
        script.setText(text);
        script.execute();
        db.defaultTransaction().commit();
    }

    // Rows of a query as text, read in a transaction of their own: what is committed.
    std::vector<QStringList> committedRows(const QString& sql)
    {
        platform::db::Transaction t(db);
        platform::db::Statement s(db, t);
        s.setSql(sql);
        s.open();
        std::vector<QStringList> rows;
        while (s.fetch()) {
            QStringList row;
            for (int i = 0; i < s.columnCount(); ++i)
                row << (s.isNull(i) ? QStringLiteral("<null>") : s.string(i));
            rows.push_back(row);
        }
        return rows;
    }

    QTemporaryDir dir;
    platform::db::Connection db;
};
