#pragma once

#include "platform/dataset/field.h"
#include "platform/dataset/query.h"
#include "support/testdatabase.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace procedures {

// A copy of the fixture database and a connection to it, with a helper that
// opens a select on it and reads its rows by column name.
class FixtureTest : public ::testing::Test
{
protected:
    FixtureTest() : connection_(database_.connection()) {}
    ~FixtureTest() override { connection_->close(); }

    using Params = std::vector<std::pair<QString, QVariant>>;

    std::unique_ptr<platform::dataset::Query> open(const QString& sql, const Params& params = {})
    {
        auto query = std::make_unique<platform::dataset::Query>(*connection_);
        query->sql().setText(sql);
        for (const auto& [name, value] : params)
            query->paramByName(name).setValue(value);
        query->open();
        return query;
    }

    // The rows of a select, each a list of the columns' values.
    static QStringList columnNames(platform::dataset::Query& query)
    {
        QStringList names;
        for (int i = 0; i < query.fieldCount(); ++i)
            names << query.field(i).name();
        return names;
    }

    // The sum of a column over every row.
    static double sum(platform::dataset::Query& query, const QString& column)
    {
        double total = 0;
        const platform::dataset::Field& field = query.fieldByName(column);
        for (int row = 0; row < query.recordCount(); ++row)
            total += field.valueAt(row).toDouble();
        return total;
    }

    // The first row whose columns hold the given values; -1 when none does.
    static int rowWhere(platform::dataset::Query& query, const QString& columns, const QVariantList& values)
    {
        return query.findRow(columns, values);
    }

    static QVariant at(platform::dataset::Query& query, int row, const QString& column)
    {
        return query.fieldByName(column).valueAt(row);
    }

    void exec(const QString& sql)
    {
        platform::dataset::Query statement(*connection_);
        statement.sql().setText(sql);
        statement.execSql();
    }

    platform::db::Connection& connection() { return *connection_; }

    static QDate day(int y, int m, int d) { return QDate(y, m, d); }

private:
    support::TestDatabase database_;
    std::unique_ptr<platform::db::Connection> connection_;
};

} // namespace procedures
