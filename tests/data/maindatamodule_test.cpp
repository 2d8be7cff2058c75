// The main data module on a copy of the fixture: every dataset opens with its
// fields, the connect handler after a logout, the new document-selection row,
// cached updates applied and read back, UTF-8 text through the 8-bit fields, the
// goods-detail file copy and the names that come from the lookup data module.
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "data/PasswordHash.h"
#include "platform/dataset/batchmove.h"
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/field.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/ui/apperror.h"
#include <QFile>
#include "support/smalldisk.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using platform::dataset::Query;

const QDate from(2024, 2, 19);
const QDate to(2024, 3, 3);

// Each test gets a fresh program folder and test database. It points the shared state at that
// database and then builds a new main data module. TearDown resets the module explicitly, before
// the fixture's other members are torn down.
class MainDataModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This is done before the module is built, so anything the module reads from the shared
        // state while it is constructed already refers to this test's database.
        support::pointSharedStateAt(db);
        module = std::make_unique<TKorvelDataModule>();
    }
    void TearDown() override { module.reset(); }

    // Closing first lets the parameters be set on an inactive query and forces a fresh fetch with
    // them. Names are converted as Latin-1 because every parameter name in these tests is plain
    // ASCII. An empty list just reopens the query with the values it already holds.
    void open(Query& query, const std::vector<std::pair<const char*, QVariant>>& params = {})
    {
        query.close();
        for (const auto& [name, value] : params)
            query.paramByName(QString::fromLatin1(name)).setValue(value);
        query.open();
    }

    // A value read back through a connection of its own, after the module committed.
    QVariant stored(const QString& sql) const
    {
        // A connection of its own sees only what the module has committed, not what is pending in
        // the module's transactions. The connection is closed before the value is returned.
        auto connection = db.connection();
        QVariant value = support::queryValue(*connection, sql);
        connection->close();
        return value;
    }

    // Runs a multi-statement script on a separate connection. The script text has to end with its
    // own commit, because nothing here commits for it.
    void run(const QString& sql) const
    {
        auto connection = db.connection();
        platform::db::Script script(*connection);
        script.setText(sql);
        script.execute();
        connection->close();
    }

    // The program folder; the places list test saves its file here.
    support::ProgramFolder folder;
    // The test database; its folder also takes the goods-detail file copy.
    support::TestDatabase db;
    std::unique_ptr<TKorvelDataModule> module;
};

// One dataset to check: its object name, how to reach it on a module, the parameters set before
// opening, a column it must have and the exact number of rows the fixture gives.
struct DatasetCase
{
    const char* name;
    // Returns a reference, so each check works on the module's own member rather than on a copy.
    std::function<Query&(TKorvelDataModule&)> dataset;
    std::vector<std::pair<const char*, QVariant>> params;
    const char* column; // a column every opening has
    int rows;           // the rows the fixture gives
};

std::vector<DatasetCase> cases()
{
    using M = TKorvelDataModule;
    // The period parameters shared by several cases. Cases that need a group, a way or another
    // date spell out their own list.
    const std::vector<std::pair<const char*, QVariant>> period = {{"indate1", from}, {"indate2", to}};
    return {
        {"IBQueryDetailForWares",
         [](M& m) -> Query& { return m.IBQueryDetailForWares; },
         {{"indate1", from}, {"indate2", to}, {"INCHOICEWARESGROUP", -1}},
         "OUTCOUNTDAYNULL",
         32},
        {"IBQrFinDocs", [](M& m) -> Query& { return m.IBQrFinDocs; }, period, "TYPE", 3},
        {"IBQueryEditWares",
         [](M& m) -> Query& { return m.IBQueryEditWares; },
         {{"ingroup", 110}},
         "FOTO",
         4},
        {"IBQSelectWaresMoneyCross",
         [](M& m) -> Query& { return m.IBQSelectWaresMoneyCross; },
         {{"indate1", from}, {"indate2", QDate(2024, 2, 19)}, {"INCHOICEWARESGROUP", 112}},
         "OUTDATEQRT",
         6},
        {"IBQrySelectOmline_01", [](M& m) -> Query& { return m.IBQrySelectOmline_01; }, period, "CODEWARES",
         2},
        {"IBQuerySellerDetail",
         [](M& m) -> Query& { return m.IBQuerySellerDetail; },
         {{"indate1", from}, {"indate2", to}, {"INCHOICEWARESGROUP", 111}, {"INBYERDAYS", 7}},
         "CODEWARES",
         5},
        {"IBQrCalcPlace",
         [](M& m) -> Query& { return m.IBQrCalcPlace; },
         {{"indate1", from}, {"indate2", to}, {"inchoiceway", 1}},
         "OUTDOCHODFORPLACE",
         6},
        {"IBQrSelWares", [](M& m) -> Query& { return m.IBQrSelWares; }, {}, "WORKING", 3},
        {"IBQTSDocs", [](M& m) -> Query& { return m.IBQTSDocs; }, {}, "NAME", 3},
        {"IBQrListTypePay", [](M& m) -> Query& { return m.IBQrListTypePay; }, {}, "NAME", 3},
        {"IBQueryUsers", [](M& m) -> Query& { return m.IBQueryUsers; }, {}, "ANAME", 2},
        {"IBQueryRole", [](M& m) -> Query& { return m.IBQueryRole; }, {}, "ROLE", 2},
        {"IBQueryMenu", [](M& m) -> Query& { return m.IBQueryMenu; }, {}, "NAME", 2},
        {"IBQueryMenuDetails", [](M& m) -> Query& { return m.IBQueryMenuDetails; }, {}, "AACTIVE", 2},
    };
}

// For each case: the object name must match, the declared fields are noted before opening, and the
// dataset is opened with its parameters. The row count must then be exact and the named column
// present. ASSERT inside the loop ends the whole test at the first failing case, and SCOPED_TRACE
// names that case.
TEST_F(MainDataModule, EveryDatasetOpensOnTheFixture)
{
    for (const DatasetCase& c : cases()) {
        SCOPED_TRACE(c.name);
        Query& query = c.dataset(*module);
        EXPECT_EQ(query.objectName(), QString::fromLatin1(c.name));
        // Field names are captured before open, while only declared fields exist. An empty list
        // means the dataset declares none, and the order check below is skipped for it.
        std::vector<QString> declared;
        for (int i = 0; i < query.fieldCount(); ++i)
            declared.push_back(query.field(i).name());
        ASSERT_NO_THROW(open(query, c.params));
        EXPECT_EQ(query.recordCount(), c.rows);
        EXPECT_NE(query.findField(QString::fromLatin1(c.column)), nullptr);
        // Datasets with persistent fields show exactly those, in their order.
        if (!declared.empty()) {
            // After opening, the field count must not grow, for example with result columns that
            // have no declared field.
            ASSERT_EQ(query.fieldCount(), static_cast<int>(declared.size()));
            for (int i = 0; i < query.fieldCount(); ++i) {
                EXPECT_EQ(query.field(i).name(), declared[static_cast<std::size_t>(i)]);
                EXPECT_TRUE(query.field(i).isPersistent());
            }
        }
    }
    // The selection rows follow the current selection type (1 at open).
    open(module->IBQTSDocs);
    // IBQSTDocs is opened only once IBQTSDocs is active, since its rows depend on the type list's
    // current row.
    module->IBQSTDocs.open();
    EXPECT_EQ(module->IBQSTDocs.recordCount(), 2);
    // The data source for the selection rows is bound to that query.
    EXPECT_EQ(module->DSSTDocs.dataset(), &module->IBQSTDocs);
}

// Goods detail for place 2 and ware 4: the money shows a thousands separator and a decimal comma,
// the margin a percent sign, the turnover time one decimal, and the turnover in days is read as an
// integer.
TEST_F(MainDataModule, GoodsDetailShowsItsFiguresInTheirFormats)
{
    open(module->IBQueryDetailForWares, {{"indate1", from}, {"indate2", to}, {"INCHOICEWARESGROUP", -1}});
    Query& q = module->IBQueryDetailForWares;
    ASSERT_TRUE(q.locate(QStringLiteral("OUTPLACE;OUTWARES"), {2, 4}));
    // The thousands separator expected in money text is U+00A0, a no-break space. So 2764.29
    // displays as "2", the no-break space, then "764,29".
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(q.fieldByName(QStringLiteral("OUTOSTMONEY")).displayText(),
              QStringLiteral("2") + nbsp + "764,29");
    EXPECT_EQ(q.fieldByName(QStringLiteral("OUTTORGDELTA")).displayText(), QStringLiteral("40,00%"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("OUTOBOROTTIME")).displayText(), QStringLiteral("0,1"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("OUTDOCHOD")).displayText(), QStringLiteral("120,00"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("OUTOBOROTDAY")).asInteger(), 129);
}

// The query's rows are copied into a virtual table by a batch move and saved as Data6.CDS in the
// database folder. They are then loaded into CDS6, which must give the same rows and show the
// figures in the same formats.
TEST_F(MainDataModule, GoodsDetailComesBackFromItsFile)
{
    // The data source starts on the file copy; the tab switches it to the query.
    EXPECT_EQ(module->DSDetailForWares.dataset(), &module->CDS6);
    open(module->IBQueryDetailForWares, {{"indate1", from}, {"indate2", to}, {"INCHOICEWARESGROUP", -1}});
    platform::dataset::VirtualTable copy;
    platform::dataset::BatchMove(module->IBQueryDetailForWares, copy).execute();
    const QString path = db.folder() + QStringLiteral("/Data6.CDS");
    copy.saveToFile(path);

    // CDS6 reads the file just written. Its record count must equal the query's, and ware 4 at
    // place 2 must be found again.
    module->CDS6.loadFromFile(path);
    ASSERT_EQ(module->CDS6.recordCount(), module->IBQueryDetailForWares.recordCount());
    ASSERT_TRUE(module->CDS6.locate(QStringLiteral("OUTPLACE;OUTWARES"), {2, 4}));
    EXPECT_EQ(module->CDS6.fieldByName(QStringLiteral("OUTSKIPMONEY")).displayText(), QStringLiteral("0,00"));
    EXPECT_EQ(module->CDS6.fieldByName(QStringLiteral("OUTTORGDELTA")).displayText(),
              QStringLiteral("40,00%"));
    // The file copy is only for display, so CDS6 is read-only.
    EXPECT_TRUE(module->CDS6.isReadOnly());
}

TEST_F(MainDataModule, ConnectHandlerSetsEverythingAgainAfterALogout)
{
    using namespace KorvelGlobalVar;
    {
        // Both roles are granted to SYSDBA on an owner connection and committed. The module's
        // connection can then open under either role.
        auto owner = db.connection();
        platform::db::Script grants(*owner);
        grants.setText(
            QStringLiteral("grant KORVEL_ANALYST to SYSDBA; grant KORVEL_MANAGER to SYSDBA; commit;"));
        grants.execute();
        owner->close();
    }
    // ARole is the shared setting the connect handler takes the role from. It is set before the
    // first open, which connects on its own.
    ARole = QStringLiteral("KORVEL_ANALYST");
    open(module->IBQrListTypePay);
    platform::db::Connection& c = module->IBDatabase1;
    EXPECT_EQ(
        support::queryValue(c, QStringLiteral("select current_role from rdb$database")).toString().trimmed(),
        QStringLiteral("KORVEL_ANALYST"));

    // Logout: closed, no database, no options.
    c.close();
    // The logout also clears the database name and the options, not just the connection. The next
    // open therefore depends on the handler to set all of them again.
    c.setDatabase(QString());
    c.clearOptions();
    ARole = QStringLiteral("KORVEL_MANAGER");

    // The reopen reconnects. The handler fills in the database, port, user, new role, client
    // library and UTF8 character set, and leaves UseUnicode unset on this connection.
    open(module->IBQrListTypePay);
    EXPECT_TRUE(c.isConnected());
    EXPECT_EQ(c.database(), ADataBaseName);
    EXPECT_EQ(c.port(), QStringLiteral("3050"));
    EXPECT_EQ(c.user(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(c.role(), QStringLiteral("KORVEL_MANAGER"));
    EXPECT_EQ(c.clientLibrary(), AClientBase);
    EXPECT_EQ(c.characterSet(), QStringLiteral("UTF8"));
    EXPECT_FALSE(c.hasOption(QStringLiteral("UseUnicode")));
    // Checks the role on the server side too, not only the connection property.
    EXPECT_EQ(
        support::queryValue(c, QStringLiteral("select current_role from rdb$database")).toString().trimmed(),
        QStringLiteral("KORVEL_MANAGER"));
}

// With the shared port empty, the connect inside open throws DbError, and both the connection and
// the query stay inactive.
TEST_F(MainDataModule, AnEmptyPortFailsTheConnect)
{
    KorvelGlobalVar::APort.clear();
    EXPECT_THROW(open(module->IBQrListTypePay), platform::db::DbError);
    EXPECT_FALSE(module->IBDatabase1.isConnected());
    EXPECT_FALSE(module->IBQrListTypePay.isActive());
}

// Building the module presets the shared cost-entry values: place 1, the current month and today's
// date. Building it does not connect.
TEST_F(MainDataModule, CreationPresetsTheCostEntryRules)
{
    const QDate today = QDate::currentDate();
    EXPECT_EQ(KorvelGlobalVar::DBEditPlaceVAr, 1);
    EXPECT_EQ(KorvelGlobalVar::DBEditMonthVar, today.month());
    EXPECT_EQ(KorvelGlobalVar::DBEditDateVar, today);
    EXPECT_FALSE(module->IBDatabase1.isConnected());
}

// Adding a document-selection row while the type list stands on type 5. The row is cached until
// applied and committed, and then it is read back on a separate connection.
TEST_F(MainDataModule, ANewSelectionRowTakesTheTypeTheListStandsOn)
{
    open(module->IBQTSDocs);
    module->IBQSTDocs.open();
    // Moving the type list to ID 5 makes the selection list follow it. The fixture has two rows
    // for that type.
    ASSERT_TRUE(module->IBQTSDocs.locate(QStringLiteral("ID"), {5}));
    Query& docs = module->IBQSTDocs;
    EXPECT_EQ(docs.recordCount(), 2); // transfers out and in
    // append fills IDTYPE from the type list's current row, 5, so the test sets only the document
    // and action.
    docs.append();
    EXPECT_EQ(docs.fieldByName(QStringLiteral("IDTYPE")).asInteger(), 5);
    docs.fieldByName(QStringLiteral("IDDOCS")).setAsInteger(6);
    docs.fieldByName(QStringLiteral("AACTION")).setAsInteger(2);
    docs.post();
    // post only caches the row. applyUpdates sends it, and commitRetaining commits while keeping
    // the transaction open for the module's datasets.
    EXPECT_EQ(docs.pendingUpdateCount(), 1);
    docs.applyUpdates();
    module->IBTransaction1.commitRetaining();
    EXPECT_EQ(stored(QStringLiteral("select AACTION from DOCSFORSELECTTYPE where IDTYPE = 5 and IDDOCS = 6"))
                  .toInt(),
              2);

    // Back on type 1 the list shows its own rows only.
    ASSERT_TRUE(module->IBQTSDocs.locate(QStringLiteral("ID"), {1}));
    // After the type list moves back to type 1, the selection list holds that type's two rows, and
    // the new row with IDDOCS 6 is not among them.
    EXPECT_EQ(docs.recordCount(), 2);
    EXPECT_EQ(docs.findRow(QStringLiteral("IDDOCS"), {6}), -1);
}

TEST_F(MainDataModule, SuppliersGoodsAreWrittenWhenApplied)
{
    Query& q = module->IBQrSelWares;
    open(q);
    // One edit of pair (10, 1), one new pair (12, 9) and one deletion of pair (12, 3) make three
    // cached updates.
    ASSERT_TRUE(q.locate(QStringLiteral("IDSELLER;IDWARSE"), {10, 1}));
    q.edit();
    q.fieldByName(QStringLiteral("LIMITSUM")).setAsDouble(7500.5);
    q.post();
    q.append();
    q.fieldByName(QStringLiteral("IDSELLER")).setAsInteger(12);
    q.fieldByName(QStringLiteral("IDWARSE")).setAsInteger(9);
    q.fieldByName(QStringLiteral("LIMITSUM")).setAsDouble(300);
    q.fieldByName(QStringLiteral("WARESCODE")).setAsString(QStringLiteral("Б-003"));
    q.fieldByName(QStringLiteral("WORKING")).setAsInteger(1);
    q.post();
    ASSERT_TRUE(q.locate(QStringLiteral("IDSELLER;IDWARSE"), {12, 3}));
    q.deleteRecord();
    EXPECT_EQ(q.pendingUpdateCount(), 3);
    // Nothing reaches the table before the updates are applied.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from SELLERSANDWARES where IDWARSE = 9")).toInt(), 0);

    // All three updates are sent together and committed. Each is then checked separately: the new
    // limit, the new code and the removed pair.
    q.applyUpdates();
    module->IBTransaction1.commitRetaining();
    EXPECT_EQ(
        stored(QStringLiteral("select LIMITSUM from SELLERSANDWARES where IDSELLER = 10 and IDWARSE = 1"))
            .toDouble(),
        7500.5);
    EXPECT_EQ(
        stored(QStringLiteral("select WARESCODE from SELLERSANDWARES where IDSELLER = 12 and IDWARSE = 9"))
            .toString(),
        QStringLiteral("Б-003"));
    EXPECT_EQ(
        stored(QStringLiteral("select count(*) from SELLERSANDWARES where IDSELLER = 12 and IDWARSE = 3"))
            .toInt(),
        0);

    // The suppliers window's automatic fill adds the pairs of the receipts.
    module->IBSPSellerAndWares.param(QStringLiteral("INDATE1")).setValue(QDate(2010, 1, 1));
    module->IBSPSellerAndWares.param(QStringLiteral("INDATE2")).setValue(QDate::currentDate());
    module->IBSPSellerAndWares.execute();
    open(q);
    EXPECT_EQ(q.recordCount(), 10); // the receipt pairs; (12, 9) was one of them, (12, 3) is gone
}

TEST_F(MainDataModule, GoodsEditsInCyrillicAreStoredWhenApplied)
{
    Query& q = module->IBQueryEditWares;
    // q is opened with the module's helper, so it can be reopened with the same group below.
    open(q, {{"ingroup", 112}}); // the cheeses 3 and 4
    ASSERT_EQ(q.recordCount(), 2);
    ASSERT_TRUE(q.locate(QStringLiteral("IDWARES"), {4}));
    const QString description = QStringLiteral("Выдержанный сыр «Гауда», 45% жирности");
    // With the explicit length of 24, the array takes the 23 literal characters plus the literal's
    // terminating zero byte. The round trip below must return that same array.
    const QByteArray photo("\xFF\xD8\xFF\xE0 JFIF picture bytes", 24);
    q.edit();
    q.fieldByName(QStringLiteral("DECRIPTION")).setAsString(description);
    q.fieldByName(QStringLiteral("PRICE")).setAsDouble(215.5);
    q.fieldByName(QStringLiteral("FOTO")).setAsBytes(photo);
    q.post();
    q.applyUpdates();
    // This dataset's changes are committed on IBTransactionEditWares, not IBTransaction1.
    module->IBTransactionEditWares.commitRetaining();

    EXPECT_EQ(stored(QStringLiteral("select DECRIPTION from LISTWARES_EXT where IDWARES = 4")).toString(),
              description);
    EXPECT_EQ(stored(QStringLiteral("select PRICE from LISTWARES_EXT where IDWARES = 4")).toDouble(), 215.5);
    // The query is reopened to read back through the module's own query. The Cyrillic text and the
    // binary photo must return unchanged.
    open(q, {{"ingroup", 112}});
    ASSERT_TRUE(q.locate(QStringLiteral("IDWARES"), {4}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("DECRIPTION")).asString(), description);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FOTO")).asBytes(), photo);

    // Cancelled edits leave the table as it was.
    ASSERT_TRUE(q.locate(QStringLiteral("IDWARES"), {3}));
    q.edit();
    q.fieldByName(QStringLiteral("DECRIPTION")).setAsString(QStringLiteral("Черновик"));
    q.post();
    // cancelUpdates drops the cached edit, and the field shows the stored "Весовой" again. The
    // rollback leaves nothing of it in the transaction.
    q.cancelUpdates();
    module->IBTransactionEditWares.rollbackRetaining();
    EXPECT_EQ(q.fieldByName(QStringLiteral("DECRIPTION")).asString(), QStringLiteral("Весовой"));
    EXPECT_EQ(stored(QStringLiteral("select DECRIPTION from LISTWARES_EXT where IDWARES = 3")).toString(),
              QStringLiteral("Весовой"));

    // The synchronisation runs in the same transaction: the retail price of the cheese.
    module->IBSPWaresSynchonyze.execute();
    module->IBTransactionEditWares.commitRetaining();
    // The synchronisation's change becomes visible to the separate connection only after this
    // commit: cheese 3 now has a price of 700.
    EXPECT_EQ(stored(QStringLiteral("select PRICE from LISTWARES_EXT where IDWARES = 3")).toDouble(), 700);
}

// A new account and an edit of the admin account are applied together. The new plain password must
// be stored hashed, and the admin's stored hash must stay exactly as it was.
TEST_F(MainDataModule, AccountsKeepTheirPasswordsHashed)
{
    Query& users = module->IBQueryUsers;
    open(users);
    users.append();
    users.fieldByName(QStringLiteral("IDUSER")).setAsInteger(3);
    users.fieldByName(QStringLiteral("LOGIN")).setAsString(QStringLiteral("BUYER"));
    // The plain password goes into the field. The stored value must differ from it and still pass
    // PasswordHash::verify.
    users.fieldByName(QStringLiteral("PASSWORD")).setAsString(QStringLiteral("buyer-secret"));
    users.fieldByName(QStringLiteral("ANAME")).setAsString(QStringLiteral("Закупщик"));
    users.fieldByName(QStringLiteral("AMENU")).setAsInteger(2);
    users.fieldByName(QStringLiteral("AROLE")).setAsInteger(2);
    users.post();
    // The admin's hash is read before the edit. The edit changes only AROLE, so an equal stored
    // value shows that the hash was not hashed again.
    ASSERT_TRUE(users.locate(QStringLiteral("IDUSER"), {1}));
    const QString adminHash = users.fieldByName(QStringLiteral("PASSWORD")).asString();
    users.edit();
    users.fieldByName(QStringLiteral("AROLE")).setAsInteger(2);
    users.post();
    users.applyUpdates();
    module->IBTransaction1.commitRetaining();

    const QString stored3 = stored(QStringLiteral("select PASSWORD from USERS where IDUSER = 3")).toString();
    EXPECT_NE(stored3, QStringLiteral("buyer-secret"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("buyer-secret"), stored3));
    // The display name is written with the account.
    EXPECT_EQ(stored(QStringLiteral("select ANAME from USERS where IDUSER = 3")).toString(),
              QStringLiteral("Закупщик"));
    EXPECT_EQ(stored(QStringLiteral("select PASSWORD from USERS where IDUSER = 1")).toString(), adminHash);
    EXPECT_EQ(stored(QStringLiteral("select AROLE from USERS where IDUSER = 1")).toInt(), 2);

    // Roles and profile entries are written by their keys.
    Query& roles = module->IBQueryRole;
    // The fixture's first role row holds KORVEL_ANALYST. It is renamed and applied, then one menu
    // entry is switched on, and both are committed in one go.
    open(roles);
    EXPECT_EQ(roles.fieldByName(QStringLiteral("ROLE")).asString(), QStringLiteral("KORVEL_ANALYST"));
    roles.edit();
    roles.fieldByName(QStringLiteral("ROLE")).setAsString(QStringLiteral("KORVEL_MANAGER"));
    roles.post();
    roles.applyUpdates();
    Query& entries = module->IBQueryMenuDetails;
    open(entries);
    ASSERT_TRUE(entries.locate(QStringLiteral("AOBJECT"), {150}));
    entries.edit();
    entries.fieldByName(QStringLiteral("AACTIVE")).setAsInteger(1);
    entries.post();
    entries.applyUpdates();
    module->IBTransaction1.commitRetaining();
    // Trimmed so that any trailing padding of the stored role does not affect the comparison.
    EXPECT_EQ(stored(QStringLiteral("select ROLE from USERROLE where IDROLE = 1")).toString().trimmed(),
              QStringLiteral("KORVEL_MANAGER"));
    EXPECT_EQ(stored(QStringLiteral("select AACTIVE from USERMENU where AOBJECT = 150")).toInt(), 1);
}

TEST_F(MainDataModule, DayRecordsShowFixedTextsAndNamesOnceTheListsAreThere)
{
    Query& q = module->IBQSelectWaresMoneyCross;
    const std::vector<std::pair<const char*, QVariant>> params = {
        {"indate1", QDate(2024, 2, 22)}, {"indate2", QDate(2024, 2, 22)}, {"INCHOICEWARESGROUP", 112}};
    // One day, 22 February 2024, for goods group 112, looking at ware 4 at place 2.
    open(q, params);
    ASSERT_TRUE(q.locate(QStringLiteral("OUTWARES;OUTPLACE"), {4, 2}));
    // CHAR(10) texts in Cyrillic lose their padding, not their letters.
    EXPECT_EQ(q.fieldByName(QStringLiteral("OUTEDIZ")).asString(), QStringLiteral("шт"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("OUTNAMEMONTH")).asString(), QStringLiteral("Февраль"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("OUTBYMONEY")).asDouble(), 300);
    // Without the lookup data module the names stay empty.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("Lookupsh")).isNull());
    q.close();

    // A lookup module created here and handed to the main module. Until its lists are loaded, the
    // place combo has no text for place 2.
    TFBDataModul lookups;
    module->attachLookupLists(lookups);
    EXPECT_EQ(module->DSLokupSh.dataset(), &lookups.pFIBDSLokupSH);
    // displayText returns an optional. value_or makes an absent text and an empty text both
    // compare equal to an empty string.
    EXPECT_EQ(module->cxEditRpLookupComboBoxSH->displayText(2).value_or(QString()), QString());
    lookups.UniQryListTypePriceInit.open(); // the login's first open loads the lists
    EXPECT_EQ(module->cxEditRpLookupComboBoxSH->displayText(2), QStringLiteral("Магазин №1 (ул. Ленина)"));
    // The firms combo still shows nothing for firm 1 at this point, although the reopened query
    // below finds that firm's name.
    EXPECT_EQ(module->cxEditRpLookupComboBoxFirms->displayText(1).value_or(QString()), QString());

    // Reopened after the lists are loaded, the query fills every lookup field: ware, place, firm
    // and both group levels.
    open(q, params);
    ASSERT_TRUE(q.locate(QStringLiteral("OUTWARES;OUTPLACE"), {4, 2}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("lookupWares")).asString(), QStringLiteral("Сыр Гауда 200 г"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Lookupsh")).asString(),
              QStringLiteral("Магазин №1 (ул. Ленина)"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("LookupFirm")).asString(), QStringLiteral("ООО \"Коровель\""));
    EXPECT_EQ(q.fieldByName(QStringLiteral("LookupGroup")).asString(), QStringLiteral("Сыры"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("LookupGroup1")).asString(), QStringLiteral("Продукты питания"));
    q.close();
    // The module's connection is closed while the local lookup module still exists.
    module->IBDatabase1.close();
}

// The module binds the lists its owner hands it, never the lookup module's
// global, which may still name a module that was freed (it is not reset then).
TEST_F(MainDataModule, CreationLeavesTheLookupListsToItsOwner)
{
    // The global is pointed at a module while a new main module is built, then cleared, and that
    // module is freed. The new module must hold no reference to it: its data source and the
    // Lookupsh field's lookup dataset are both null.
    auto freed = std::make_unique<TFBDataModul>();
    FBDataModul = freed.get();
    auto created = std::make_unique<TKorvelDataModule>();
    FBDataModul = nullptr;
    freed.reset();
    EXPECT_EQ(created->DSLokupSh.dataset(), nullptr);
    EXPECT_EQ(created->IBQSelectWaresMoneyCross.fieldByName(QStringLiteral("Lookupsh")).definition().lookupDataset, nullptr);

    // attachLookupLists binds both the data source and the Lookupsh field definition to the handed
    // module's places list.
    TFBDataModul handed;
    created->attachLookupLists(handed);
    EXPECT_EQ(created->DSLokupSh.dataset(), &handed.pFIBDSLokupSH);
    EXPECT_EQ(created->IBQSelectWaresMoneyCross.fieldByName(QStringLiteral("Lookupsh")).definition().lookupDataset,
              &handed.pFIBDSLokupSH);
}

// The places list goes to a dataset file through CDSL1, and reads back whole.
TEST_F(MainDataModule, ThePlacesListIsSavedAsADatasetFile)
{
    // The file goes into the program folder.
    const QString path = folder.path() + QStringLiteral("/DatSh");
    // Before the lists are there: refused, no file.
    EXPECT_THROW(module->savePlacesList(path), platform::AppError);
    TFBDataModul lookups;
    module->attachLookupLists(lookups);
    EXPECT_THROW(module->savePlacesList(path), platform::AppError);
    EXPECT_FALSE(QFile::exists(path));

    // Once the lists are loaded, the saved file reads back with as many rows as the live list and
    // the table, and place 3 has its name.
    lookups.UniQryListTypePriceInit.open(); // the login's first open loads the lists
    module->savePlacesList(path);
    platform::dataset::VirtualTable read;
    read.loadFromFile(path);
    const int places = stored(QStringLiteral("select count(*) from LISTPLACE")).toInt();
    ASSERT_GT(places, 3);
    EXPECT_EQ(read.recordCount(), lookups.pFIBDSLokupSH.recordCount());
    EXPECT_EQ(read.recordCount(), places);
    ASSERT_TRUE(read.locate(QStringLiteral("ID"), {3}));
    EXPECT_EQ(read.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Магазин №2 (пр. Мира)"));

    // Saved again after a change of the list: the file holds the list as it is now.
    run(QStringLiteral("delete from LISTPLACE where ID = 4; commit;"));
    lookups.pFIBDSLokupSH.close();
    lookups.pFIBDSLokupSH.open();
    module->savePlacesList(path);
    read.loadFromFile(path);
    EXPECT_EQ(read.recordCount(), lookups.pFIBDSLokupSH.recordCount());
    EXPECT_FALSE(read.locate(QStringLiteral("ID"), {4}));
    // The lookup module's connection is closed before the module goes out of scope.
    lookups.UniConnectionFB.close();
}

// Saved again onto a full disk: the reason in Russian, the list saved before whole.
TEST_F(MainDataModule, ThePlacesListSavedOntoAFullDiskKeepsTheEarlierFile)
{
    // Needs a small disk it can fill. Where none can be provided, the test is skipped with the
    // stated reason.
    support::SmallDisk disk;
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    const QString path = disk.filePath(QStringLiteral("DatSh"));
    TFBDataModul lookups;
    module->attachLookupLists(lookups);
    lookups.UniQryListTypePriceInit.open();
    // The first save succeeds while there is space, and its bytes are kept for the comparison
    // after the failed save.
    module->savePlacesList(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // After the disk is filled, the save must throw DatasetError with the Russian message naming
    // the path. The file must still hold the earlier bytes.
    disk.fill();
    try {
        module->savePlacesList(path);
        // Reached only if the save onto the full disk did not throw.
        ADD_FAILURE() << "saved onto a full disk";
    } catch (const platform::dataset::DatasetError& e) {
        EXPECT_EQ(e.message().toStdString(),
                  QStringLiteral("Не удалось записать файл «%1»: нет места на диске").arg(path).toStdString());
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    lookups.UniConnectionFB.close();
}

// Three financial documents fall in the period. Document 3 is a cash receipt of 1625 from a client
// of type 1, and document 4 lies outside the period.
TEST_F(MainDataModule, FinancialDocumentsOfThePeriodWithTheClientsType)
{
    Query& q = module->IBQrFinDocs;
    open(q, {{"indate1", from}, {"indate2", to}});
    ASSERT_EQ(q.recordCount(), 3);
    ASSERT_TRUE(q.locate(QStringLiteral("ID"), {3}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("NUMBER")).asString(), QStringLiteral("ПКО-0001"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("TYPE")).asInteger(), 1); // a buyer
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("ASUM")).asDouble(), 1625);
    EXPECT_EQ(q.findRow(QStringLiteral("ID"), {4}), -1); // January
}

} // namespace
