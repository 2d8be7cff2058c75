#pragma once

#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "support/testdatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

// A copy of the seeded template database of the test's own; each test adds the few
// tables it needs beside the project's schema.
class DatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override { database.configure(db); }
    void TearDown() override { db.close(); }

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

    support::TestDatabase database;
    platform::db::Connection db;
};
