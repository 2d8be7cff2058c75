#include "freshdatabase.h"

using namespace platform::db;

namespace {
constexpr intptr_t isc_dsql_error_code = 335544569;        // Dynamic SQL Error
constexpr intptr_t isc_dsql_relation_err_code = 335544580; // Table unknown
constexpr intptr_t isc_unique_key_violation_code = 335544665;
constexpr intptr_t isc_except_code = 335544517; // exception raised by PSQL
} // namespace

TEST_F(FreshDatabase, ErrorCarriesFirebirdTextCodesAndTheStatement)
{
    Statement s(db);
    const QString sql = QStringLiteral("select * from NO_SUCH_TABLE");
    s.setSql(sql);
    try {
        s.open();
        FAIL() << "opened a missing table";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Table unknown"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.what();
        EXPECT_EQ(e.code(), isc_dsql_error_code);
        EXPECT_TRUE(e.hasCode(isc_dsql_relation_err_code));
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_EQ(e.sqlState(), QStringLiteral("42S02"));
        EXPECT_EQ(e.statement(), sql);
        const QString what = QString::fromUtf8(e.what());
        EXPECT_TRUE(what.startsWith(e.message()));
        EXPECT_TRUE(what.contains(sql));
    }
}

TEST_F(FreshDatabase, ConstraintAndPsqlExceptionErrors)
{
    run(QStringLiteral("create table U (ID integer not null primary key);\n"
                       "create exception E_STOP 'Остановлено';\n"
                       "insert into U values (1); commit;"));
    Statement dup(db);
    dup.setSql(QStringLiteral("insert into U values (1)"));
    try {
        dup.execute();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_unique_key_violation_code)) << e.what();
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_EQ(e.sqlState(), QStringLiteral("23000"));
    }

    Statement raise(db);
    raise.setParseParameters(false);
    raise.setSql(QStringLiteral("execute block as begin exception E_STOP 'Нет остатка: ' || 5; end"));
    try {
        raise.execute();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_except_code)) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Нет остатка: 5"))) << e.what();
    }
}

TEST(DbErrorText, OwnErrorsHaveNoCodesAndNameTheirLine)
{
    const DbError plain(QStringLiteral("Ошибка"));
    EXPECT_STREQ(plain.what(), "Ошибка");
    EXPECT_EQ(plain.code(), 0);
    const DbError located = plain.withStatement(QStringLiteral("select 1"), 12);
    EXPECT_EQ(located.line(), 12);
    EXPECT_EQ(QString::fromUtf8(located.what()), QStringLiteral("Ошибка\nОператор в строке 12:\nselect 1"));
}
