/*
 * Tests check how DbError turns Firebird failures and the layer's own errors into text. Engine
 * errors keep the engine's message, status codes, SQL code, SQLSTATE and failing statement.
 * userMessage picks a Russian sentence by the kind found in the codes, or else a general sentence
 * chosen by the statement's leading keyword, and detail keeps the engine text and the statement.
 * Errors built from plain text have no codes, keep that text as the user message and have an empty
 * detail. Some tests drive the real engine through the FreshDatabase fixture; others build
 * DbError::Details directly with chosen codes.
 */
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
        // code() gives the general DSQL error code, while hasCode finds the more specific
        // table-unknown code among the rest of the codes.
        EXPECT_EQ(e.code(), isc_dsql_error_code);
        EXPECT_TRUE(e.hasCode(isc_dsql_relation_err_code));
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_EQ(e.sqlState(), QStringLiteral("42S02"));
        EXPECT_EQ(e.statement(), sql);
        const QString what = QString::fromUtf8(e.what());
        // what() begins with the message and also contains the statement, so logging what() shows
        // both.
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
    // Parameter parsing is off so the execute block text, with its literal and concatenation, is
    // sent as written.
    raise.setParseParameters(false);
    raise.setSql(QStringLiteral("execute block as begin exception E_STOP 'Нет остатка: ' || 5; end"));
    try {
        raise.execute();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(isc_except_code)) << e.what();
        // The message carries the text given in the exception statement, with 5 already
        // concatenated, instead of the text stored with E_STOP.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Нет остатка: 5"))) << e.what();
    }
}

TEST(DbErrorText, OwnErrorsHaveNoCodesAndNameTheirLine)
{
    const DbError plain(QStringLiteral("Ошибка"));
    EXPECT_STREQ(plain.what(), "Ошибка");
    EXPECT_EQ(plain.code(), 0);
    // withStatement returns a copy that holds the statement and its line; what() then adds a line
    // header and the statement after the message, each on a new line, as the expected string
    // shows.
    const DbError located = plain.withStatement(QStringLiteral("select 1"), 12);
    EXPECT_EQ(located.line(), 12);
    EXPECT_EQ(QString::fromUtf8(located.what()), QStringLiteral("Ошибка\nОператор в строке 12:\nselect 1"));
}

// Every engine error a user can meet reads as a Russian sentence; the engine's
// own text and the statement stay behind it for a developer.
TEST_F(FreshDatabase, EngineErrorsReadAsRussianSentencesWithTheEnginesTextAsDetail)
{
    // The schema gives each case one error to hit on known rows: a primary key, a foreign key with
    // a referencing row, a varchar(5) field, a CHECK on QTY and an exception.
    run(QStringLiteral("create table PARENT (ID integer not null primary key, NAME varchar(5), "
                       "QTY integer check (QTY >= 0));\n"
                       "create table CHILD (ID integer not null primary key, "
                       "PARENT_ID integer references PARENT(ID));\n"
                       "create exception E_STOCK 'Нет остатка';\n"
                       "insert into PARENT values (1, 'чай', 1);\n"
                       "insert into PARENT values (2, 'кофе', 2);\n"
                       "insert into CHILD values (1, 1);\ncommit;"));
    // Shared sentences show the grouping: both foreign key directions, both divide-by-zero forms
    // and both conversion failures read alike. Overflow of a stored value and overflow inside an
    // expression get different sentences.
    const struct
    {
        const char* name;
        const char* sql;
        const char* sentence;
        const char* engine; // a part of the engine's text kept in the detail
    } cases[] = {
        {"unique key", "insert into PARENT values (1, 'кофе', 1)",
         "Такая запись уже есть: значение должно быть уникальным.", "PRIMARY or UNIQUE KEY"},
        {"foreign key on insert", "insert into CHILD values (2, 99)",
         "Запись связана с другими данными: она ссылается на запись, которой нет, или на неё ссылаются "
         "другие записи.",
         "FOREIGN KEY"},
        {"foreign key on delete", "delete from PARENT where ID = 1",
         "Запись связана с другими данными: она ссылается на запись, которой нет, или на неё ссылаются "
         "другие записи.",
         "FOREIGN KEY"},
        {"integer divide by zero", "select 1 / 0 from rdb$database",
         "Деление на ноль при расчёте в базе данных.", "divide by zero"},
        {"float divide by zero", "select cast(1 as double precision) / 0 from rdb$database",
         "Деление на ноль при расчёте в базе данных.", "divide by zero"},
        {"string truncation", "update PARENT set NAME = 'far too long' where ID = 1",
         "Текст длиннее, чем допускает поле базы данных.", "truncation"},
        {"numeric overflow", "select cast(100000 as smallint) from rdb$database",
         "Число выходит за пределы, допустимые полем базы данных.", "overflow"},
        {"check constraint", "update PARENT set QTY = -1 where ID = 1",
         "Значение не прошло проверку базы данных.", "CHECK"},
        {"overflow inside an expression", "select cast(9223372036854775807 as bigint) * 2 from rdb$database",
         "Число при расчёте в базе данных вышло за допустимые пределы.", "Integer overflow"},
        {"overflow of a float", "select cast(1e308 as double precision) * 10 from rdb$database",
         "Число при расчёте в базе данных вышло за допустимые пределы.", "arithmetic exception"},
        {"multiple rows in singleton select", "select (select ID from PARENT) from rdb$database",
         "Запрос к базе данных вернул несколько записей там, где ожидалась одна.", "singleton"},
        {"conversion error from string", "select cast('12a' as integer) from rdb$database",
         "Значение не подходит к типу данных базы данных: его нельзя преобразовать (например, текст вместо "
         "числа или даты).",
         "conversion error"},
        {"bad date text", "select cast('31.02.2024' as date) from rdb$database",
         "Значение не подходит к типу данных базы данных: его нельзя преобразовать (например, текст вместо "
         "числа или даты).",
         "conversion error"},
        {"syntax error", "select from where",
         "Запрос к базе данных составлен с ошибкой и не может быть выполнен.", "Token unknown"},
        {"unknown table", "select * from LISTPLACE_OLD",
         "В базе данных нет таблицы или представления, которые нужны программе: база данных не соответствует "
         "версии программы.",
         "LISTPLACE_OLD"},
        {"unknown procedure", "execute procedure CHOICE_DATA_FOR_SELL_3",
         "В базе данных нет процедуры, которая нужна программе: база данных не соответствует версии "
         "программы.",
         "CHOICE_DATA_FOR_SELL_3"},
        {"unknown column", "select OUTPRICE from PARENT",
         "В базе данных нет поля, которое нужно программе: база данных не соответствует версии программы.",
         "OUTPRICE"},
        {"unknown function", "select NO_SUCH_FN(1) from rdb$database",
         "В базе данных нет функции, которая нужна программе: база данных не соответствует версии программы.",
         "NO_SUCH_FN"},
        {"exception of a procedure", "execute block as begin exception E_STOCK; end",
         "База данных отказала в действии: Нет остатка", "E_STOCK"},
        {"exception with its own text", "execute block as begin exception E_STOCK 'Нет остатка: ' || 5; end",
         "База данных отказала в действии: Нет остатка: 5", "E_STOCK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in its own transaction and is rolled back, so a statement that changed
        // anything before failing does not affect the next case.
        Transaction t(db);
        Statement s(db, t);
        // Parsing is off so execute block bodies and string literals reach the engine unchanged.
        s.setParseParameters(false);
        s.setSql(QString::fromUtf8(c.sql));
        try {
            s.execute();
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.sentence)) << e.what();
            // The detail must hold a fragment of the engine's text, compared ignoring case, and
            // also the full SQL.
            EXPECT_TRUE(e.detail().contains(QString::fromUtf8(c.engine), Qt::CaseInsensitive)) << e.what();
            EXPECT_TRUE(e.detail().contains(QString::fromUtf8(c.sql))) << e.what();
            // None of these statement-level errors count as a lost connection.
            EXPECT_FALSE(e.isConnectionLost());
        }
        t.rollback();
    }
}

// A row that another transaction changed and has not committed yet.
TEST_F(FreshDatabase, AnUpdateConflictWithAnOpenTransactionReadsAsARussianSentence)
{
    run(QStringLiteral("create table T (ID integer not null primary key, NAME varchar(20));\n"
                       "insert into T values (1, 'Склад');\ncommit;"));
    // A second Connection keeps the first update's transaction open in another attachment while db
    // tries to change the same row.
    Connection other;
    configure(other);
    Statement first(other);
    first.setSql(QStringLiteral("update T set NAME = 'Магазин' where ID = 1"));
    first.execute(); // its transaction stays open
    Statement second(db);
    second.setSql(QStringLiteral("update T set NAME = 'Офис' where ID = 1"));
    try {
        second.execute();
        ADD_FAILURE() << "no conflict";
    } catch (const DbError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Запись сейчас изменяет другой пользователь, и его изменения ещё "
                                                  "не сохранены. Повторите действие немного позже."))
            << e.what();
        EXPECT_TRUE(e.detail().contains(QStringLiteral("update conflicts"), Qt::CaseInsensitive)) << e.what();
    }
    // Rolling back the other connection's default transaction releases the row once the check is
    // done.
    other.defaultTransaction().rollback();
}

TEST_F(FreshDatabase, AMissingDatabaseFileReadsAsUnavailable)
{
    Connection missing;
    configure(missing);
    // Only the file changes after configure, so the attach fails on the missing file and not on
    // other settings.
    missing.setDatabase(dir.filePath(QStringLiteral("no-such.fdb")));
    try {
        missing.connect();
        ADD_FAILURE() << "attached a missing file";
    } catch (const DbError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("База данных недоступна: файл базы данных не найден или не может "
                                                  "быть открыт. Проверьте путь к базе данных в настройках."))
            << e.what();
        EXPECT_TRUE(e.detail().contains(QStringLiteral("no-such.fdb"))) << e.what();
    }
}

// Engine errors take the sentence of their kind, or the general one, with the
// engine's text as the detail; the layer's own errors keep their text and have no detail.
TEST(DbErrorText, KindsFollowTheEngineCodesAndOtherErrorsKeepTheirText)
{
    // The helper builds an engine error with fixed text and the given codes; the remaining Details
    // fields are zero or empty, so no statement is attached.
    const auto error = [](std::vector<intptr_t> codes) {
        return DbError(DbError::Details{QStringLiteral("engine text"), std::move(codes), 0, {}, {}, 0});
    };
    const struct
    {
        const char* name;
        std::vector<intptr_t> codes;
        bool lost;
        const char* sentenceStart; // nullptr: the engine's text
    } cases[] = {
        {"write to a dead server", {335544721, 335544727}, true, "Соединение с базой данных потеряно."},
        {"read from a dead server", {335544721, 335544726}, true, "Соединение с базой данных потеряно."},
        {"connection shut down", {335544856}, true, "Соединение с базой данных потеряно."},
        {"database shut down", {335544528}, true, "Соединение с базой данных потеряно."},
        {"connection refused", {335544721, 335544722}, false, "Сервер базы данных не отвечает."},
        {"wrong password", {335544472}, false, "Неверное имя пользователя или пароль"},
        {"deadlock", {335544336}, false, "Действие отменено: транзакции нескольких пользователей"},
        {"lock conflict", {335544345, 335544451}, false, "Запись сейчас изменяет другой пользователь"},
        {"table unknown", {335544569, 335544580}, false, "В базе данных нет таблицы или представления"},
        {"engine error of no other kind", {335544382}, false, "Ошибка базы данных."},
    };
    // The two lost-connection cases on a dead server and the refused case share their first code
    // and differ in the second, so the kind depends on more than the first code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DbError e = error(c.codes);
        EXPECT_EQ(e.isConnectionLost(), c.lost);
        if (c.sentenceStart) {
            EXPECT_TRUE(e.userMessage().startsWith(QString::fromUtf8(c.sentenceStart))) << e.userMessage().toStdString();
            // Whenever a sentence replaces the engine text, that text moves to the detail
            // unchanged.
            EXPECT_EQ(e.detail(), QStringLiteral("engine text"));
        } else {
            EXPECT_EQ(e.userMessage(), QStringLiteral("engine text"));
            EXPECT_TRUE(e.detail().isEmpty());
        }
    }
    // An error built from text alone keeps the text as its user message and has no detail.
    const DbError own(QStringLiteral("Параметр «X» не найден"));
    EXPECT_EQ(own.userMessage(), QStringLiteral("Параметр «X» не найден"));
    EXPECT_TRUE(own.detail().isEmpty());
}

// An engine error of no known kind still reads in Russian: the general sentence
// says what the program was doing by the statement that failed.
TEST(DbErrorText, AnErrorOfNoKnownKindSaysWhatTheProgramWasDoing)
{
    // The sentence follows the statement's leading keyword, ignoring leading spaces and case.
    // Select and with read data; insert, update or insert, and delete save data; execute procedure
    // and execute block run a procedure. Anything else is a command, and an empty statement gets
    // the bare general sentence.
    const struct
    {
        const char* statement;
        const char* sentence;
    } cases[] = {
        {"", "Ошибка базы данных."},
        {"  select * from LISTPLACE", "Ошибка базы данных при чтении данных."},
        {"with t as (select 1 from rdb$database) select * from t", "Ошибка базы данных при чтении данных."},
        {"insert into LISTPLACE values (1)", "Ошибка базы данных при сохранении данных."},
        {"Update OR INSERT into BUFFERDATA values (1, 4, 7)", "Ошибка базы данных при сохранении данных."},
        {"delete from BUFFERDATA", "Ошибка базы данных при сохранении данных."},
        {"execute procedure VC_CLAIM_INSERTNEWCLAIM(1, 2)", "Ошибка базы данных при выполнении процедуры."},
        {"execute block as begin end", "Ошибка базы данных при выполнении процедуры."},
        {"SET TERM ^ ; CREATE OR ALTER trigger T for X active after update",
         "Ошибка базы данных при выполнении команды."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // The code is the one the "engine error of no other kind" case uses, so only the statement
        // decides the sentence; the detail starts with the engine text.
        const DbError e(DbError::Details{
            QStringLiteral("random engine text"), {335544382}, 0, {}, QString::fromUtf8(c.statement), 0});
        EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.sentence));
        EXPECT_TRUE(e.detail().startsWith(QStringLiteral("random engine text")));
    }
}
