/*
 * Creates and fills an embedded database from a folder of scripts. create applies the schema files
 * to a new file and drops that file if any of them fails. seedFixture and seedDemo load data only
 * into an empty database. seedDemo writes the reference data, budget and claims, then streams the
 * generated document lines with the LISTDOCS secondary indexes switched off, and also the stock
 * trigger unless keepStockPerLine_ is set. It then switches the indexes back on, restarts the line
 * sequence, fills WARESOST, adds the supplier pairs, assortment and demo accounts, and finally
 * stores a page-buffer count sized to the file. Each step runs in its own transaction and commits
 * before the next one starts, and progress goes to two optional callbacks: one takes text, the
 * other takes stage fractions.
 */
#include "database/databasebuilder.h"

#include "database/democlaims.h"
#include "database/documentlinewriter.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <tuple>

namespace database {

namespace {

// Measured on the demo chain at scale 1: rebuilding the stock table takes about as
// long as generating and loading the document lines did on the same machine.
constexpr double kStockSecondsPerLoadSecond = 1.0;

using platform::db::Connection;
using platform::db::DbError;
using platform::db::Statement;
using platform::db::Transaction;

// Processor time of the whole process: the embedded engine works in its threads.
double processCpuSeconds()
{
    // Zero-initialised so that the result is a plain zero rather than garbage if the call leaves t
    // untouched; the process CPU clock adds up the time of every thread.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Whole seconds plus the nanosecond part as a fraction, e.g. 3 s and 250000000 ns give 3.25.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Every failure of the builder leaves as a std::runtime_error whose text is the UTF-8 form of the
// message.
std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

void runScript(Connection& connection, const QString& text, const QString& source)
{
    Transaction transaction(connection);
    platform::db::Script script(connection, transaction);
    script.setText(text);
    try {
        script.execute();
        transaction.commit();
    } catch (const DbError& e) {
        transaction.rollback();
        throw failure(
            QStringLiteral("%1, line %2: %3").arg(source).arg(e.line()).arg(QString::fromUtf8(e.what())));
    }
}

// Runs a statement that returns no rows inside the caller's transaction; committing is left to the
// caller.
void execute(Connection& connection, Transaction& transaction, const QString& sql)
{
    Statement statement(connection, transaction);
    statement.setSql(sql);
    statement.execute();
}

// Reads column 0 of the first row. No row and NULL both give 0, so an empty count and a missing
// answer read alike.
int64_t singleInteger(Connection& connection, Transaction& transaction, const QString& sql)
{
    Statement statement(connection, transaction);
    statement.setSql(sql);
    statement.open();
    if (!statement.fetch() || statement.isNull(0))
        return 0;
    return statement.integer(0);
}

// The indexes of a table that no constraint owns: a bulk load switches them off
// and rebuilds each in one sort afterwards, which is several times faster than
// keeping them up to date row by row.
QStringList secondaryIndexes(Connection& connection, const QString& table)
{
    // Uses a transaction of its own and commits it after reading, so the later ALTER INDEX
    // statements run in transactions that are separate from this read.
    Transaction transaction(connection);
    Statement statement(connection, transaction);
    // Selects user indexes of the table (system flag 0 or NULL) that back no constraint, so
    // primary, unique and foreign keys stay active. trim drops the padding of the fixed-width
    // system names, and the ordering gives a fixed switching order.
    statement.setSql(QStringLiteral(
        "select trim(i.RDB$INDEX_NAME) from RDB$INDICES i "
        "where i.RDB$RELATION_NAME = :TABLENAME and coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 "
        "and not exists (select 1 from RDB$RELATION_CONSTRAINTS c where c.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
        "order by i.RDB$INDEX_NAME"));
    statement.param(0).setText(table);
    statement.open();
    QStringList names;
    while (statement.fetch())
        names << QString::fromUtf8(statement.text(0));
    statement.close();
    transaction.commit();
    return names;
}

// `done` hears the number of indexes switched so far.
void switchIndexes(Connection& connection, const QStringList& names, bool active,
                   const std::function<void(int)>& done = {})
{
    // Each index is altered and committed in its own transaction, and done is called after each
    // commit; with three names it hears 1, 2 and then 3.
    int switched = 0;
    for (const QString& name : names) {
        Transaction transaction(connection);
        execute(connection, transaction,
                QStringLiteral("ALTER INDEX \"%1\" %2").arg(name, active ? "ACTIVE" : "INACTIVE"));
        transaction.commit();
        if (done)
            done(++switched);
    }
}

// The trigger that keeps WARESOST current line by line: a bulk load switches it
// off and rebuilds the table in one pass afterwards.
const QString kStockTrigger = QStringLiteral("LISTDOCS_STOCK");

// Uses the same one-statement, one-commit pattern as the indexes.
void switchTrigger(Connection& connection, const QString& name, bool active)
{
    Transaction transaction(connection);
    execute(connection, transaction,
            QStringLiteral("ALTER TRIGGER \"%1\" %2").arg(name, active ? "ACTIVE" : "INACTIVE"));
    transaction.commit();
}

// Writes WARESOST again from LISTDOCS with its own indexes off (each rebuilt in one
// sort afterwards); the number of runs written.
int64_t rebuildStockTable(Connection& connection)
{
    // The names are read while the indexes are still active, and the same list is switched back on
    // afterwards.
    const QStringList stockIndexes = secondaryIndexes(connection, QStringLiteral("WARESOST"));
    switchIndexes(connection, stockIndexes, false);
    int64_t rows = 0;
    {
        Transaction transaction(connection);
        Statement rebuild(connection, transaction);
        rebuild.setSql(QStringLiteral("EXECUTE PROCEDURE REBUILD_WARESOST"));
        rebuild.execute();
        // The procedure's first output is taken as the number of rows written; if it returns no
        // row, 0 is reported.
        rows = rebuild.hasRow() ? rebuild.integer(0) : 0;
        transaction.commit();
    }
    // Reactivated only after the rebuild has committed, so each index is built in one pass over
    // the finished table.
    switchIndexes(connection, stockIndexes, true);
    return rows;
}

// Writes every reference row in one transaction that is committed only at the end. Ids are fixed
// here or taken from the chain, so later steps can refer to them.
void writeReferences(Connection& connection, const DemoChain& chain)
{
    Transaction transaction(connection);

    execute(connection, transaction,
            QStringLiteral("INSERT INTO LISTFIRM (ID, NAME) VALUES (1, 'ООО «Коровель»')"));
    execute(connection, transaction,
            QStringLiteral("INSERT INTO LISTFIRM (ID, NAME) VALUES (2, 'ООО «Коровель Трейд»')"));
    // Fixed rows: four currencies and four price types, with ids 1 to 4 each.
    for (const char* sql : {
             "INSERT INTO LISTVAL (ID, CHARCODE, INTCODE, NAME) VALUES (1, 'RUB', '643', 'Российский рубль')",
             "INSERT INTO LISTVAL (ID, CHARCODE, INTCODE, NAME) VALUES (2, 'USD', '840', 'Доллар США')",
             "INSERT INTO LISTVAL (ID, CHARCODE, INTCODE, NAME) VALUES (3, 'EUR', '978', 'Евро')",
             "INSERT INTO LISTVAL (ID, CHARCODE, INTCODE, NAME) VALUES (4, 'GBP', '826', 'Фунт стерлингов')",
             "INSERT INTO LISTTYPEPRICE (ID, IDVAL, NAME, CALCTYPE1, DESCRIPTION) "
             "VALUES (1, 1, 'Закупочная цена (руб.)', 'A', 'Цена поступления от поставщика')",
             "INSERT INTO LISTTYPEPRICE (ID, IDVAL, NAME, CALCTYPE1, DESCRIPTION) "
             "VALUES (2, 1, 'Розничная цена', 'B', 'Цена продажи в магазинах')",
             "INSERT INTO LISTTYPEPRICE (ID, IDVAL, NAME, CALCTYPE1, DESCRIPTION) "
             "VALUES (3, 3, 'Закупочная цена (EUR)', 'A', 'Цена импортного закупа')",
             "INSERT INTO LISTTYPEPRICE (ID, IDVAL, NAME, CALCTYPE1, DESCRIPTION) "
             "VALUES (4, 1, 'Оптовая цена', 'C', NULL)",
         })
        execute(connection, transaction, QString::fromUtf8(sql));

    Statement cross(connection, transaction);
    cross.setSql(QStringLiteral("INSERT INTO crossdata (IDOBJECT, ID_IB, ID_1C) VALUES (:KIND, :ID, :CODE)"));
    // Reuses one prepared statement. In this file kind 3 is used for firms, 5 for places and 6 for
    // goods.
    auto crossCode = [&](int kind, int id, const QString& code) {
        cross.param(0).setInt32(kind);
        cross.param(1).setInt32(id);
        cross.param(2).setText(code);
        cross.execute();
    };
    crossCode(3, 1, QStringLiteral("ФИРМ-01"));
    crossCode(3, 2, QStringLiteral("ФИРМ-02"));

    Statement place(connection, transaction);
    place.setSql(QStringLiteral("INSERT INTO LISTPLACE (ID, NAME, \"GROUP\", SQUARE, CALCWARES, STATUSPLACE) "
                                "VALUES (:ID, :NAME, :PGROUP, :SQUARE, :CALCWARES, :STATUSPLACE)"));
    for (const DemoChain::Place& p : chain.places()) {
        place.param(0).setInt32(p.id);
        place.param(1).setText(p.name);
        place.param(2).setInt32(p.group);
        place.param(3).setDouble(p.square);
        // A warehouse gets CALCWARES N and STATUSPLACE R, a shop gets A and S; the assortment
        // script later groups places by R and S.
        place.param(4).setUtf8(p.warehouse ? "N" : "A");
        place.param(5).setUtf8(p.warehouse ? "R" : "S");
        place.execute();
        // The code is the place id padded to three digits, e.g. place 7 gives "ТТ-007".
        crossCode(5, p.id, QStringLiteral("ТТ-%1").arg(p.id, 3, 10, QLatin1Char('0')));
    }

    Statement client(connection, transaction);
    client.setSql(QStringLiteral(
        "INSERT INTO LISTCLIENT (ID, NAME, \"TYPE\", IDHOLDING) VALUES (:ID, :NAME, :CTYPE, 0)"));
    Statement seller(connection, transaction);
    seller.setSql(
        QStringLiteral("INSERT INTO LISTCLIENTSELLERS (ID, NAME, MINSUM, MINSUMPERYEAR, PERIODDAYS) "
                       "VALUES (:ID, :NAME, :MINSUM, :MINSUMPERYEAR, :PERIODDAYS)"));
    for (const DemoChain::Client& c : chain.clients()) {
        client.param(0).setInt32(c.id);
        client.param(1).setText(c.name);
        client.param(2).setInt32(c.type);
        client.execute();
        // Only clients of type 2 also get a seller row.
        if (c.type != 2)
            continue;
        seller.param(0).setInt32(c.id);
        seller.param(1).setText(c.name);
        seller.param(2).setInt64(c.minSum);
        // The yearly minimum is forty times the single one, e.g. 5000 gives 200000; the cast to 64
        // bits comes before the multiplication.
        seller.param(3).setInt64(int64_t(c.minSum) * 40);
        seller.param(4).setInt32(c.periodDays);
        seller.execute();
    }

    Statement group(connection, transaction);
    group.setSql(QStringLiteral("INSERT INTO LISTWARESGROUPS (ID, \"GROUP\", GRLEVEL, NAME, GRTYPE) "
                                "VALUES (:ID, :PARENT, :GRLEVEL, :NAME, 0)"));
    for (const DemoChain::Group& g : chain.groups()) {
        group.param(0).setInt32(g.id);
        group.param(1).setInt32(g.parent);
        group.param(2).setInt32(g.level);
        group.param(3).setText(g.name);
        group.execute();
    }

    Statement goods(connection, transaction);
    goods.setSql(QStringLiteral("INSERT INTO LISTWARES (ID, NAME, CODEWARES, EANCODE, WARESGROUP, EDIZ) "
                                "VALUES (:ID, :NAME, :CODEWARES, :EANCODE, :WARESGROUP, :EDIZ)"));
    Statement ext(connection, transaction);
    ext.setSql(QStringLiteral(
        "INSERT INTO LISTWARES_EXT (IDWARES, PACKWARES, CODECUSTOM, WEIGHTNETTO, WEIGHTBRUTTO, BOXINPALLET, "
        "ORDERINGENABLE) VALUES (:IDWARES, :PACKWARES, :CODECUSTOM, :NETTO, :BRUTTO, :BOXINPALLET, "
        ":ORDERING)"));
    for (const DemoChain::Goods& g : chain.goods()) {
        goods.param(0).setInt32(g.id);
        goods.param(1).setText(g.name);
        goods.param(2).setText(g.code);
        goods.param(3).setText(g.ean);
        goods.param(4).setInt32(g.group);
        goods.param(5).setText(g.weighed ? QStringLiteral("кг") : QStringLiteral("шт"));
        goods.execute();
        ext.param(0).setInt32(g.id);
        ext.param(1).setInt32(g.pack);
        // Supplier and goods id, e.g. supplier 4 and goods 120 give "S4-120".
        ext.param(2).setText(QStringLiteral("S%1-%2").arg(g.supplier).arg(g.id));
        // Weights scale with the pack: 12 piece goods give a net weight of 5.4 and a gross weight
        // of 6.0, and a weighed pack of 10 gives 10 and 10.5.
        ext.param(3).setDouble(g.pack * (g.weighed ? 1.0 : 0.45));
        ext.param(4).setDouble(g.pack * (g.weighed ? 1.05 : 0.5));
        ext.param(5).setInt32(g.weighed ? 40 : 60);
        ext.param(6).setInt32(g.ordering);
        ext.execute();
        // The goods id is padded to eight digits, e.g. 120 gives "00-00000120".
        crossCode(6, g.id, QStringLiteral("00-%1").arg(g.id, 8, 10, QLatin1Char('0')));
    }

    Statement price(connection, transaction);
    price.setSql(QStringLiteral("INSERT INTO PRICES (IDWARES, IDTYPEPRICE, \"DATE\", PRICE) "
                                "VALUES (:IDWARES, :IDTYPEPRICE, :PDATE, :PRICE)"));
    for (const DemoChain::Price& p : chain.prices()) {
        price.param(0).setInt32(p.goods);
        price.param(1).setInt32(p.type);
        price.param(2).setDate(p.date);
        // price4 is an integer with four implied decimals, e.g. 1234500 is 123.45.
        price.param(3).setDecimal(p.price4, 4);
        price.execute();
    }
    transaction.commit();
}

// The chain's assortment: level values and the levels of every goods item, the
// categories that follow the first level, two place groups, two managers who
// split the goods, and the display minimums computed from the year's last four
// weeks, a few of them fixed by hand.
const char* const kDemoAssortment = R"(
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (1, 1, 'Базовый ассортимент');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (2, 1, 'Расширенный ассортимент');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (3, 1, 'Сезонный ассортимент');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (4, 2, 'Эконом');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (5, 2, 'Средний');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (6, 2, 'Премиум');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (7, 3, 'Стекло');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (8, 3, 'Пластик');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (9, 3, 'Картон');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (10, 4, 'Импорт');
INSERT INTO ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) VALUES (11, 4, 'Местный производитель');
-- Every goods item gets its levels here; the empty rows an earlier step made go first.
DELETE FROM ANLISTWARESLEVEL;
INSERT INTO ANLISTWARESLEVEL (IDWARES, IDLEVEL1, IDLEVEL2, IDLEVEL3, IDLEVEL4)
    SELECT w.ID, 1 + MOD(w.ID, 3), 4 + MOD(w.ID / 3, 3), 7 + MOD(w.ID / 9, 3), 10 + MOD(w.ID / 2, 2) FROM LISTWARES w;
EXECUTE PROCEDURE CATEGORYANDWARES_UPDATELIST;
INSERT INTO PLACETYPETEG (ID, ANAME) VALUES (NEXT VALUE FOR LISTPLACE_ID, 'Все магазины');
INSERT INTO PLACEDETAILFORTEG (ID, IDPLACE, PLACETYPE)
    SELECT (SELECT MAX(t.ID) FROM PLACETYPETEG t), p.ID, 'S' FROM LISTPLACE p WHERE p.STATUSPLACE = 'S';
INSERT INTO PLACETYPETEG (ID, ANAME) VALUES (NEXT VALUE FOR LISTPLACE_ID, 'Распределительные склады');
INSERT INTO PLACEDETAILFORTEG (ID, IDPLACE, PLACETYPE)
    SELECT (SELECT MAX(t.ID) FROM PLACETYPETEG t), p.ID, 'R' FROM LISTPLACE p WHERE p.STATUSPLACE = 'R';
INSERT INTO LISTMANAGERS (LOGIN, NAME) VALUES ('MANAGER', 'Петрова Анна Викторовна');
INSERT INTO LISTMANAGERS (LOGIN, NAME) VALUES ('BUYER', 'Соколов Дмитрий Игоревич');
INSERT INTO LISTWARESFORMANAGER (LOGIN, IDWARES)
    SELECT IIF(MOD(w.ID, 2) = 0, 'MANAGER', 'BUYER'), w.ID FROM LISTWARES w;
EXECUTE PROCEDURE UPDATEWARESTOEXHIBITION;
UPDATE LISTWARESTOEXHIBITION x SET x.STATUSUPDATE = 'N', x.MINOST = x.MINOST + 2, x.DISTRIBUTEOST = x.MINOST
    WHERE MOD(x.IDWARES + x.IDPLACE, 17) = 0;
COMMIT;
)";

} // namespace

// An empty server makes the connection go through the given client library to the file itself, as
// SYSDBA with an empty password. UTF8 matches the fromUtf8 texts bound throughout this file.
void configureEmbedded(Connection& connection, const QString& path, const QString& clientLibrary)
{
    connection.setServer(QString());
    connection.setPort(QStringLiteral("3050"));
    connection.setDatabase(path);
    connection.setUser(QStringLiteral("SYSDBA"));
    connection.setPassword(QString());
    connection.setCharacterSet(QStringLiteral("UTF8"));
    connection.setClientLibrary(clientLibrary);
}

DatabaseBuilder::DatabaseBuilder(DatabaseFolder folder, QString clientLibrary)
    : folder_(std::move(folder)), clientLibrary_(std::move(clientLibrary))
{}

// Both callbacks are optional; when one is unset, its reports are simply dropped.
void DatabaseBuilder::report(const QString& text) const
{
    if (progress_)
        progress_(text);
}

void DatabaseBuilder::reportStage(const StageProgress& progress) const
{
    if (stageProgress_)
        stageProgress_(progress);
}

// Each demo file runs as its own script, so a failure leaves the earlier files committed.
void DatabaseBuilder::loadDemoFiles(Connection& connection) const
{
    for (const QString& file : folder_.demoFiles()) {
        report(QStringLiteral("loading %1").arg(QFileInfo(file).fileName()));
        runScript(connection, DatabaseFolder::readText(file), QFileInfo(file).fileName());
    }
}

// Needs the file to exist, but unlike the seeds it does not check that the database is empty.
void DatabaseBuilder::seedDemoAccounts(const QString& path) const
{
    if (!QFileInfo::exists(path))
        throw failure(QStringLiteral("%1 does not exist").arg(path));
    Connection connection;
    configureEmbedded(connection, path, clientLibrary_);
    loadDemoFiles(connection);
    connection.close();
}

// Every check that can refuse (existing file, missing folder, no schema files) runs before the
// engine is touched.
void DatabaseBuilder::create(const QString& path) const
{
    const QFileInfo target(path);
    if (target.exists())
        throw failure(
            QStringLiteral("%1 already exists; a database is never created over an existing file").arg(path));
    if (!target.absoluteDir().exists())
        throw failure(QStringLiteral("the folder %1 does not exist").arg(target.absolutePath()));
    const QStringList files = folder_.schemaFiles();
    if (files.isEmpty())
        throw failure(QStringLiteral("no schema files in %1/schema").arg(folder_.path()));

    Connection connection;
    configureEmbedded(connection, path, clientLibrary_);
    // pageSize is the same constant that pageBuffersFor divides by.
    connection.createDatabase({.pageSize = pageSize, .forcedWrites = forcedWrites_});
    try {
        for (const QString& file : files) {
            report(QStringLiteral("applying %1").arg(QFileInfo(file).fileName()));
            runScript(connection, DatabaseFolder::readText(file), QFileInfo(file).fileName());
        }
    } catch (...) {
        // A half-made schema is worth nothing: remove it so that the next run starts clean.
        try {
            // Dropping needs an attachment. An error while dropping is swallowed so that the
            // schema failure itself is what gets rethrown.
            connection.ensureConnected();
            connection.dropDatabase();
        } catch (...) {
        }
        throw;
    }
    connection.close();
}

// Adds up three counts, e.g. 0 + 0 + 0 passes, while a single firm, goods item or document line
// refuses the seed.
void DatabaseBuilder::requireEmpty(Connection& connection) const
{
    Transaction transaction(connection);
    const int64_t rows = singleInteger(
        connection, transaction,
        QStringLiteral("select (select count(*) from LISTFIRM) + (select count(*) from LISTWARES) + "
                       "(select count(*) from LISTDOCS) from RDB$DATABASE"));
    transaction.commit();
    if (rows > 0)
        throw failure(QStringLiteral("%1 already holds data; seeds are loaded into a new database only")
                          .arg(connection.database()));
}

// Checks that the database is empty first; each fixture file then commits on its own, so a failing
// file leaves the earlier ones in place.
void DatabaseBuilder::seedFixture(const QString& path) const
{
    Connection connection;
    configureEmbedded(connection, path, clientLibrary_);
    requireEmpty(connection);
    for (const QString& file : folder_.fixtureFiles()) {
        report(QStringLiteral("loading %1").arg(QFileInfo(file).fileName()));
        runScript(connection, DatabaseFolder::readText(file), QFileInfo(file).fileName());
    }
    connection.close();
}

// The budget of the demo chain: plan and fact cost types, five budget items, a
// department per place, the outlets' price adjustments, the import items and their
// link to the budget items, and for every month of the year and every place a
// planned and an actual cost entry of each item. The figures follow the place's
// floor area and the month, so the same shape gives the same entries.
static void writeBudget(Connection& connection, const DemoChain& chain)
{
    Transaction transaction(connection);
    for (const char* sql : {
             "INSERT INTO ZATRATYTYPE (ID, NAME) VALUES (1, 'План')",
             "INSERT INTO ZATRATYTYPE (ID, NAME) VALUES (2, 'Факт')",
             "INSERT INTO ZATRATSTATE (ID, NAME, LINKTYPE) VALUES (1, 'Аренда', 1)",
             "INSERT INTO ZATRATSTATE (ID, NAME, LINKTYPE) VALUES (2, 'Заработная плата', 1)",
             "INSERT INTO ZATRATSTATE (ID, NAME, LINKTYPE) VALUES (3, 'Коммунальные услуги', 1)",
             "INSERT INTO ZATRATSTATE (ID, NAME, LINKTYPE) VALUES (4, 'Реклама', 2)",
             "INSERT INTO ZATRATSTATE (ID, NAME, LINKTYPE) VALUES (5, 'Охрана', 1)",
             "INSERT INTO LISTZATRATY (ID, TYPEID, NAME, CODE1C, IDGROUP) VALUES (1, '26.01', 'Аренда помещений', '00-001', 1)",
             "INSERT INTO LISTZATRATY (ID, TYPEID, NAME, CODE1C, IDGROUP) VALUES (2, '26.02', 'Оплата труда', '00-002', 1)",
             "INSERT INTO LISTZATRATY (ID, TYPEID, NAME, CODE1C, IDGROUP) VALUES (3, '26.03', 'Электроэнергия и вода', '00-003', 1)",
             "INSERT INTO LISTZATRATY (ID, TYPEID, NAME, CODE1C, IDGROUP) VALUES (4, '44.01', 'Рекламные услуги', '00-004', 2)",
             "INSERT INTO LISTZATRATY (ID, TYPEID, NAME, CODE1C, IDGROUP) VALUES (5, '26.05', 'Услуги охраны', '00-005', 1)",
         })
        execute(connection, transaction, QString::fromUtf8(sql));
    // Links each of budget items 1 to 5 to the key of the same number.
    for (int item = 1; item <= 5; ++item)
        execute(connection, transaction,
                QStringLiteral("INSERT INTO ZATRATYKEYLIST (ID, IDZ) VALUES (%1, %1)").arg(item));

    Statement department(connection, transaction);
    department.setSql(QStringLiteral("INSERT INTO LISTDEPARTMENT (ID, NAME, DOPCODE) VALUES (:ID, :NAME, :CODE)"));
    Statement adjustment(connection, transaction);
    adjustment.setSql(QStringLiteral(
        "INSERT INTO LISTPLACEADD (ID, IDPRICE, DELTAPRICE, TYPEPRICE) VALUES (:ID, 2, :DELTA, 1)"));
    for (const DemoChain::Place& p : chain.places()) {
        department.param(0).setInt32(p.id);
        department.param(1).setText(p.name);
        department.param(2).setText(QStringLiteral("ПД-%1").arg(p.id, 3, 10, QLatin1Char('0')));
        department.execute();
        if (!p.warehouse) {
            adjustment.param(0).setInt32(p.id);
            // The delta is (id mod 5) × 50 at scale 2, e.g. place 7 gives 100, read as 1.00.
            adjustment.param(1).setDecimal(int64_t(p.id % 5) * 50, 2); // 0 .. 2 %
            adjustment.execute();
        }
    }

    Statement cost(connection, transaction);
    cost.setSql(QStringLiteral(
        "INSERT INTO ZATRATY (IDREC, DATA, \"MONTH\", IDPLACE, STATYA, \"SUM\", SCHEMA, TYPEPAY, \"TYPE\", USEIT, "
        "\"COMMENT\") VALUES (:IDREC, :DATA, :MONTH, :IDPLACE, :STATYA, :SUM, 1, 2, :TYPE, 1, NULL)"));
    // Monthly plan per place and item in roubles: rent by the square metre, wages by
    // the place's trade, utilities, advertising for the shops only, security.
    const auto planned = [](const DemoChain::Place& p, int item) -> int64_t {
        switch (item) {
        case 1:
            return int64_t(p.square * 900);
        case 2:
            return p.warehouse ? 420000 : int64_t(180000 + p.size * 60000);
        case 3:
            return int64_t(p.square * 120);
        case 4:
            return p.warehouse ? 0 : 25000;
        default:
            return 30000;
        }
    };
    const DemoShape& shape = chain.shape();
    // days counts firstDay itself, so a shape of one day has last equal to firstDay.
    const QDate last = shape.firstDay.addDays(shape.days - 1);
    int id = 0;
    // Starts on the first of firstDay's month, so a partial first month still gets its entries.
    for (QDate month(shape.firstDay.year(), shape.firstDay.month(), 1); month <= last; month = month.addMonths(1)) {
        for (const DemoChain::Place& p : chain.places()) {
            for (int item = 1; item <= 5; ++item) {
                const int64_t plan = planned(p, item);
                if (plan == 0)
                    continue;
                // The fact lies within 8 % either side of the plan; rent is as agreed.
                const int swing = item == 1 ? 0 : ((p.id * 7 + item * 13 + month.month() * 29) % 17) - 8;
                const int64_t fact = plan + plan * swing / 100;
                // The plan of the first month falls on firstDay rather than before it. The fact
                // falls on the 25th, or on the last day if the period ends sooner.
                const QDate planDay = std::max(month, shape.firstDay);
                const QDate factDay = std::min(month.addDays(24), last);
                for (const auto& [type, day, amount] :
                     {std::tuple{1, planDay, plan}, std::tuple{2, factDay, fact}}) {
                    cost.param(0).setInt32(++id);
                    cost.param(1).setDate(day);
                    // The month column follows the day that is actually written, not the loop's
                    // month.
                    cost.param(2).setInt32(day.month());
                    cost.param(3).setInt32(p.id);
                    cost.param(4).setInt32(item);
                    // Whole roubles times 100 at scale 2.
                    cost.param(5).setDecimal(amount * 100, 2);
                    cost.param(6).setInt32(type);
                    cost.execute();
                }
            }
        }
    }
    // The sequence restarts past the last explicit IDREC, so rows added later do not reuse an id.
    execute(connection, transaction, QStringLiteral("ALTER SEQUENCE ZATRATY_ID RESTART WITH %1").arg(id + 1));
    transaction.commit();
}

DemoReport DatabaseBuilder::seedDemo(const QString& path, double scale, uint64_t seed, QDate lastDay) const
{
    // Written as a negation so that NaN is refused as well.
    if (!(scale > 0))
        throw failure(QStringLiteral("the scale must be a positive number"));
    Connection connection;
    configureEmbedded(connection, path, clientLibrary_);
    // Checks that the database is empty before anything is written.
    requireEmpty(connection);

    DemoReport result;
    if (!lastDay.isValid())
        throw failure(QStringLiteral("the last day of the demo chain is not a date"));
    result.shape = DemoShape::forScale(scale, lastDay);
    DemoChain chain(result.shape, seed);
    report(QStringLiteral("reference data: %1 shops, %2 goods, %3 groups, %4 prices")
               .arg(result.shape.shops)
               .arg(chain.goods().size())
               .arg(chain.groups().size())
               .arg(chain.prices().size()));
    // The references come first: the budget and the claims use the places and goods they insert.
    writeReferences(connection, chain);
    writeBudget(connection, chain);
    writeDemoClaims(connection, chain);

    // The indexes are switched off before any line is written. The trigger stays active only with
    // keepStockPerLine_, which then keeps WARESOST current line by line.
    const QStringList documentIndexes = secondaryIndexes(connection, QStringLiteral("LISTDOCS"));
    switchIndexes(connection, documentIndexes, false);
    if (!keepStockPerLine_)
        switchTrigger(connection, kStockTrigger, false);

    report(QStringLiteral("document lines of %1 days, %2 to %3 ...")
               .arg(result.shape.days)
               .arg(result.shape.firstDay.toString(Qt::ISODate), result.shape.lastDay().toString(Qt::ISODate)));
    const QString linesStage = QStringLiteral("document lines");
    reportStage({linesStage, 0.0});
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processCpuSeconds();
    {
        Transaction transaction(connection);
        DocumentLineWriter writer(connection, transaction);
        // The lines come day by day: a new day is the next step of the stage.
        const ISC_DATE firstDate = ISC_DATE(QDate(1858, 11, 17).daysTo(result.shape.firstDay));
        ISC_DATE lastReported = firstDate;
        chain.generateDocuments([&](const DocumentLine& line) {
            writer.write(line);
            // A fraction is reported only when the day changes, e.g. the first line of day 10 in a
            // 100-day period reports 0.1.
            if (line.date != lastReported) {
                lastReported = line.date;
                reportStage({linesStage, double(line.date - firstDate) / result.shape.days});
            }
        });
        // Called inside the block, before the transaction object goes out of scope.
        writer.finish();
    }
    // Fraction 1 with the last field set marks the stage as finished.
    reportStage({linesStage, 1.0, 0, true});
    result.loadSeconds = double(timer.nsecsElapsed()) / 1e9;
    // Process CPU time, so the engine's threads count as well.
    result.loadCpuSeconds = processCpuSeconds() - cpuStart;
    result.counts = chain.counts();

    timer.restart();
    const QString indexStage = QStringLiteral("indexes");
    reportStage({indexStage, 0.0});
    // Each committed index adds a step, e.g. 2 of 4 gives 0.5. The max with 1 keeps an empty list
    // from dividing by zero.
    switchIndexes(connection, documentIndexes, true, [&](int switched) {
        reportStage({indexStage, double(switched) / std::max<qsizetype>(documentIndexes.size(), 1)});
    });
    reportStage({indexStage, 1.0, 0, true});
    {
        Transaction transaction(connection);
        // Restarted at the number of loaded lines plus one, e.g. 500000 lines give 500001.
        execute(connection, transaction,
                QStringLiteral("ALTER SEQUENCE LISTDOCS_ID RESTART WITH %1").arg(result.counts.lines + 1));
        transaction.commit();
    }
    result.indexSeconds = double(timer.nsecsElapsed()) / 1e9;

    report(QStringLiteral("stock table ..."));
    const QString stockStage = QStringLiteral("stock table");
    // Rebuilding the stock walks every line once, about as long as loading them took.
    reportStage({stockStage, -1.0, result.loadSeconds * kStockSecondsPerLoadSecond});
    timer.restart();
    // Only when the trigger was switched off is the table rebuilt and the trigger turned back on;
    // otherwise the rows the trigger kept are counted.
    if (!keepStockPerLine_) {
        result.stockRows = rebuildStockTable(connection);
        switchTrigger(connection, kStockTrigger, true);
    } else {
        Transaction transaction(connection);
        result.stockRows = singleInteger(connection, transaction, QStringLiteral("select count(*) from WARESOST"));
        transaction.commit();
    }
    result.stockSeconds = double(timer.nsecsElapsed()) / 1e9;
    reportStage({stockStage, 1.0, 0, true});
    // The suppliers' goods as a chain's database has them: every pair of a supplier
    // and a goods item it delivered in the year.
    {
        Transaction transaction(connection);
        Statement suppliers(connection, transaction);
        // Bounded by the shape's first and last day, the same period the lines were generated for.
        suppliers.setSql(QStringLiteral("EXECUTE PROCEDURE CALC_WARES_AND_PROV(:FIRSTDAY, :LASTDAY)"));
        suppliers.param(0).setDate(result.shape.firstDay);
        suppliers.param(1).setDate(result.shape.lastDay());
        suppliers.execute();
        transaction.commit();
    }
    report(QStringLiteral("assortment ..."));
    // Runs after the stock and the supplier pairs. The script also contains its own COMMIT.
    runScript(connection, QString::fromUtf8(kDemoAssortment), QStringLiteral("demo assortment"));
    // The demo accounts are loaded last, into the finished database.
    loadDemoFiles(connection);
    connection.close();
    // Computed from the file's size only after the connection is closed.
    result.pageBuffers = pageBuffersFor(QFileInfo(path).size());
    storePageBuffers(path, result.pageBuffers);
    return result;
}

// Requires an existing file; it leaves the stock trigger as it is.
int64_t DatabaseBuilder::rebuildStock(const QString& path) const
{
    if (!QFileInfo::exists(path))
        throw failure(QStringLiteral("%1 does not exist").arg(path));
    Connection connection;
    configureEmbedded(connection, path, clientLibrary_);
    const int64_t rows = rebuildStockTable(connection);
    connection.close();
    return rows;
}

int DatabaseBuilder::pageBuffersFor(qint64 fileBytes)
{
    constexpr qint64 engineDefault = 2048;
    constexpr qint64 most = 60000;
    // Rounds up to whole pages, treating a negative size as 0.
    const qint64 filePages = (std::max<qint64>(fileBytes, 0) + pageSize - 1) / pageSize;
    // Adds a quarter and clamps to 2048..60000: 100 pages give 2048, 40000 give 50000, and 60000
    // give 75000, which is clamped to 60000.
    return int(std::clamp<qint64>(filePages + filePages / 4, engineDefault, most));
}

void DatabaseBuilder::storePageBuffers(const QString& path, int pages) const
{
    Connection connection;
    configureEmbedded(connection, path, clientLibrary_);
    // Opens a connection of its own that is given the count to store, then closes it.
    connection.connectStoringPageBuffers(pages);
    connection.close();
}

} // namespace database
