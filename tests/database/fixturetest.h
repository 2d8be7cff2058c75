#pragma once

#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "support/testdatabase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A test on a private copy of the fixture database.
class FixtureTest : public ::testing::Test
{
protected:
    void TearDown() override { db->close(); }

    // The values of the first row as text, exactly as the engine gives them
    // (numbers with "." and all their decimals, NULL as "<null>").
    QStringList row(const QString& sql)
    {
        platform::db::Transaction transaction(*db);
        platform::db::Statement statement(*db, transaction);
        statement.setSql(sql);
        statement.open();
        QStringList values;
        if (statement.fetch())
            for (int i = 0; i < statement.columnCount(); ++i)
                values << (statement.isNull(i) ? QStringLiteral("<null>") : statement.string(i));
        statement.close();
        transaction.commit();
        return values;
    }
    QString text(const QString& sql) { return row(sql).value(0); }

    // The outputs of EXECUTE PROCEDURE (or of any statement with one output row) as text.
    QStringList outputs(const QString& sql)
    {
        platform::db::Transaction transaction(*db);
        platform::db::Statement statement(*db, transaction);
        statement.setSql(sql);
        statement.execute();
        QStringList values;
        if (statement.hasRow())
            for (int i = 0; i < statement.columnCount(); ++i)
                values << (statement.isNull(i) ? QStringLiteral("<null>") : statement.string(i));
        transaction.commit();
        return values;
    }

    // Runs statements and commits them.
    void run(const QString& script)
    {
        platform::db::Transaction transaction(*db);
        platform::db::Script s(*db, transaction);
        s.setText(script);
        s.execute();
        transaction.commit();
    }

    support::TestDatabase database;
    std::unique_ptr<platform::db::Connection> db = database.connection();
};
