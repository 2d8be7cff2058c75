// The supplier-claims data module on a copy of the fixture: it connects while it is
// made, its datasets open with their persistent fields and follow their masters,
// keys come from the generators, every post is committed at once, the pack fields
// of the claim lines, the session user, and a connect that fails at creation.
#include "data/SessionUser.h"
#include "data/UniDataOfClaim.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using platform::dataset::Dataset;
using platform::dataset::Query;

// Fixture for one test: a program folder whose settings file tests may write or remove, a test
// database copy, and the module under test, which exists only after create(). Shared state is
// pointed at the database before any module is made, so the module's connect at creation reads
// that database's settings.
class ClaimsModule : public ::testing::Test
{
protected:
    // Pointing the shared state here, before create(), matters because the module connects while
    // it is being constructed; a module made earlier would read whatever the shared settings held
    // then.
    ClaimsModule()
    {
        support::pointSharedStateAt(db);
        // The role is set globally for every test, but the first test shows it only shows up as
        // current_role once the user has been granted it.
        KorvelGlobalVar::ARole = QStringLiteral("KORVEL_ANALYST");
    }
    // Frees the module, and with it its attachment, in the destructor body, so this happens while
    // folder and db still exist.
    ~ClaimsModule() override { module.reset(); }

    // make_unique builds the new module before the assignment releases the earlier one, so when a
    // test calls create() twice, both modules exist for a moment. The returned reference is valid
    // until the next create() or reset.
    TFBDMClaim& create()
    {
        module = std::make_unique<TFBDMClaim>();
        return *module;
    }

    // Statements on an attachment of the test's own.
    void run(const QString& sql) const
    {
        // Each call opens a fresh connection, a separate attachment from the module's, so the
        // script commits on its own and meets the module's locks like any other writer.
        auto connection = db.connection();
        platform::db::Script script(*connection);
        script.setText(sql);
        // A failing statement throws DbError out of run(), which the row-lock test relies on; the
        // close below is then skipped.
        script.execute();
        connection->close();
    }
    // What another attachment reads: the module's writes must be committed.
    QVariant stored(const QString& sql) const
    {
        // A separate attachment sees only committed data, so a value read here proves the module
        // committed its write rather than holding it in an open transaction.
        auto connection = db.connection();
        QVariant value = support::queryValue(*connection, sql);
        connection->close();
        return value;
    }

    // The query is closed first so the two date parameters are set on a closed query and the
    // following open runs with them; both bounds are inclusive dates in the INDATE1/INDATE2
    // parameters.
    static void openPeriod(Query& query, const QDate& from, const QDate& to)
    {
        query.close();
        query.paramByName(QStringLiteral("INDATE1")).setDate(from);
        query.paramByName(QStringLiteral("INDATE2")).setDate(to);
        query.open();
    }
    // The March 2024 period holds claims 1 and 2 and invoices 101 to 104 of the fixture, as the
    // tests below read; claim 3 falls outside it.
    static void openMarch(Query& query) { openPeriod(query, QDate(2024, 3, 1), QDate(2024, 3, 31)); }

    // Names come out in field order, so comparing with an expected list checks order as well as
    // membership.
    static QStringList fieldNames(const Dataset& dataset)
    {
        QStringList names;
        for (int i = 0; i < dataset.fieldCount(); ++i)
            names << dataset.field(i).name();
        return names;
    }
    // Reads each row by index through valueAt, without moving the dataset's current record, so a
    // detail dataset keeps following the same master row.
    static QList<int> column(Dataset& dataset, const char* field)
    {
        QList<int> values;
        for (int row = 0; row < dataset.recordCount(); ++row)
            values << dataset.fieldByName(QString::fromLatin1(field)).valueAt(row).toInt();
        return values;
    }

    // Holds the settings file that the connect-failure and Base-section tests rewrite.
    support::ProgramFolder folder;
    support::TestDatabase db;
    // Null until create() or, in the last test, never set at all, because that test builds its
    // module outside the fixture.
    std::unique_ptr<TFBDMClaim> module;
};

// With the role granted and no settings file changed, creation connects without showing a message
// and opens both transport lists, each with its two fixture rows.
TEST_F(ClaimsModule, CreationConnectsWithTheSharedSettingsAndTheRoleAndOpensTheTransportLists)
{
    // A role reaches the attachment only when the user holds it.
    run(QStringLiteral("grant KORVEL_ANALYST to SYSDBA;"));
    // Collects the message texts the module shows; an empty list means creation reported no error.
    support::Responder responder;
    TFBDMClaim& m = create();
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // ASSERT stops the test here, so the connection checks below never run on a module that failed
    // to connect.
    ASSERT_TRUE(m.UniConnectionFB.isConnected());
    EXPECT_EQ(m.UniConnectionFB.database(), db.path());
    EXPECT_EQ(m.UniConnectionFB.characterSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(m.UniConnectionFB.option(QStringLiteral("UseUnicode")), QStringLiteral("True"));
    // current_role may come back padded with blanks, hence the trim before comparing.
    EXPECT_EQ(support::queryValue(m.UniConnectionFB, QStringLiteral("select current_role from rdb$database"))
                  .toString()
                  .trimmed(),
              QStringLiteral("KORVEL_ANALYST"));
    EXPECT_TRUE(m.UniQryListTransport.isActive());
    EXPECT_EQ(m.UniQryListTransport.recordCount(), 2);
    EXPECT_TRUE(m.UniTransportOder.isActive());
    EXPECT_EQ(m.UniTransportOder.recordCount(), 2);
    // The claim list needs its period parameters, so creation leaves it closed.
    EXPECT_FALSE(m.UniQrySelectListOfClaim.isActive());
    // The creator hands the module over; creating alone does not.
    EXPECT_EQ(FBDMClaim, nullptr);
}

// The settings file names a missing database and port 3051, yet the module connects to the test
// database on port 3050: those values do not decide the connection.
TEST_F(ClaimsModule, ABaseSectionPointsTheConnectionButTheSharedSettingsAreWhatConnects)
{
    // Writing the settings file before create() makes the module read it during its connect.
    folder.writeIni(QStringLiteral("[Base]\nBaseDir=/no/such/korvel.fdb\nPort=3051\n"));
    support::Responder responder;
    TFBDMClaim& m = create();
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    ASSERT_TRUE(m.UniConnectionFB.isConnected());
    EXPECT_EQ(m.UniConnectionFB.database(), db.path());
    EXPECT_EQ(m.UniConnectionFB.port(), QStringLiteral("3050"));
    EXPECT_EQ(m.UniTransportOder.recordCount(), 2);
}

// Each case makes the connect at creation fail, and the module must show exactly one message and
// keep both transport lists closed.
TEST_F(ClaimsModule, AFailedConnectAtCreationIsShownAndLeavesTheModuleWithItsListsClosed)
{
    // ini is the whole settings file text, sharedPort the global port string, and shown the single
    // expected message.
    struct Case
    {
        const char* what;
        const char* ini; // nullptr: no settings file
        const char* sharedPort;
        const char* shown;
    };
    // The first two cases fail on the settings file's port while the shared port 3050 is valid, so
    // that port is still checked. The last three fail on the shared port, and two of those still
    // have a valid Port=3050 in the file.
    const Case cases[] = {
        {"port of the settings file", "[Base]\nBaseDir=/base/korvel.fdb\nPort=31x\n", "3050",
         "«31x» не является допустимым целым числом"},
        {"port of the settings file above 65535", "[Base]\nBaseDir=/base/korvel.fdb\nPort=70000\n", "3050",
         "«70000» - недопустимый номер порта сервера: допустимы числа от 1 до 65535"},
        {"shared port below 1", "[Base]\nPort=3050\n", "-1",
         "«-1» - недопустимый номер порта сервера: допустимы числа от 1 до 65535"},
        {"shared port", nullptr, "", "«» не является допустимым целым числом (порт сервера)"},
        {"shared port with a settings file", "[Base]\nPort=3050\n", "abc",
         "«abc» не является допустимым целым числом (порт сервера)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder outlives the iterations, so each case must write or remove the file itself,
        // or it would inherit the previous case's file.
        if (c.ini)
            folder.writeIni(QString::fromUtf8(c.ini));
        else
            QFile::remove(folder.iniPath());
        // The port is a string global, so empty text and letters reach the module unparsed.
        KorvelGlobalVar::APort = QString::fromLatin1(c.sharedPort);
        support::Responder responder;
        // Replaces the previous iteration's module, so each case starts from a fresh connect.
        TFBDMClaim& m = create();
        // Comparing the whole list proves that exactly one message is shown per failed connect.
        EXPECT_EQ(responder.messageTexts(), QStringList{QString::fromUtf8(c.shown)});
        EXPECT_FALSE(m.UniConnectionFB.isConnected());
        EXPECT_FALSE(m.UniQryListTransport.isActive());
        EXPECT_FALSE(m.UniTransportOder.isActive());
    }
    // The next open tries again: its error reaches the caller, and once the shared
    // settings are right it connects.
    EXPECT_THROW(module->UniQryListBrends.open(), platform::db::DbError);
    // After the loop the file holds Port=3050 and the shared port is "abc", which is why the first
    // open threw; once the shared port is "3050", the same dataset open connects.
    KorvelGlobalVar::APort = QStringLiteral("3050");
    module->UniQryListBrends.open();
    EXPECT_TRUE(module->UniConnectionFB.isConnected());
    // The brand list has two fixture rows, which shows the retried connect reached the test
    // database.
    EXPECT_EQ(module->UniQryListBrends.recordCount(), 2);
}

// Every dataset opens with exactly its persistent fields, in order and with the fixture's row
// count, and keeps that list after being closed and reopened.
TEST_F(ClaimsModule, EveryDatasetOpensWithItsPersistentFields)
{
    // The customs lines read the goods levels, which the fixture leaves unassigned.
    run(QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL3) values (9, 7);\n"
                       "insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL3) values (10, 8);\ncommit;"));
    // No module exists before this line, so the two inserts are committed before creation and the
    // module reads them.
    TFBDMClaim& m = create();
    // The master datasets are opened first so the detail queries (links under claims, lines under
    // invoices) have a current master row when they open.
    openMarch(m.UniQrySelectListOfClaim);
    openMarch(m.UniQryListInvoice);
    m.UniQryEditClaim.open();
    m.UniQryDSCrossClAndInv.open();

    struct Case
    {
        Query* dataset;
        QStringList fields;
        int rows;
    };
    // The row counts are as read under the open masters: two links and two lines belong to the
    // first claim and the first invoice, and four invoices fall in March.
    const Case cases[] = {
        {&m.UniQrySelectListOfClaim,
         {"ADATE", "ATIME", "AUSER", "ID", "ANAME", "ANUMBER", "DATA2", "DATA3", "DATA4", "DATA5", "NETTO",
          "BRUTTO", "CUSTOMGTD", "IDTRANSPORT", "STATUS", "TYPECLAIM"},
         2},
        {&m.UniQryDSCrossClAndInv, {"IDCLAIM", "IDINVOICE"}, 2},
        {&m.UniQryListInvoice,
         {"IDINVOICE", "ANAME", "ADATE", "BDATE", "IDSELLER", "IDCUSTOMER", "ASUM", "ACODEVAV", "ASUM2",
          "ORDERENABLE"},
         4},
        {&m.UniQryEditClaim,
         {"ID", "IDWARES", "EANCODE", "WARESCODE", "PRICE", "QUANTITY", "AQUANTITY", "ASUMV", "ASUMR",
          "GTDQUANTITY", "STATUS", "PACKWARES", "Boxies", "rounding"},
         2},
        {&m.UniQryListTransport, {"ID", "ANAME", "DISCRIPTION"}, 2},
        {&m.UniTransportOder,
         {"ID", "ANUMBER", "ADATE", "ATRANSPORT", "TYPEEXPEDITIONS", "BRUTTO", "NETTO", "ASUM",
          "DISCRIPTION"},
         2},
        {&m.UniFBDSCustomDoc,
         {"IDCLAIM",     "IDWARES",          "IDUNI",
          "CODESELLER",  "EANCODE",          "PRICE",
          "DISCONT",     "PRICEWITHDISCONT", "ASUM",
          "CODETNVED",   "COUNTRYINIT",      "MANUFACTORY",
          "BREND",       "QUANTITYED",       "QUANTITYPACK",
          "VOLUME",      "WEIGHTNET",        "WEIGHTBRUT",
          "IDINTELLECT", "GTDNUMBER",        "WARESNUMBER",
          "PRICEGTD",    "QUANTITYGTD",      "NETTOGTD",
          "BRUTTOGTD",   "CODEWARES",        "IMPORTNAMEOFWARES",
          "PACKWARES",   "IDLEVEL3"},
         3},
        {&m.UniQryListFactories, {"ID", "ANAME", "ANAMECOUNTRY"}, 2},
        {&m.UniQryListBrends, {"ID", "ANAME"}, 2},
        {&m.UniQryListSellers, {"ID", "NAME", "MINSUM", "MINSUMPERYEAR", "PERIODDAYS"}, 3},
        {&m.UniQryListObjectOfIntellic, {"ID", "INTELLICCODE", "INTELLICNAME"}, 1},
        {&m.UniQryListCodeTNVD, {"CODETN", "ANAME", "TAX"}, 2},
        {&m.UniQryListWaresForCustom, {"IDWARES", "NAMEWARES", "CODEWARESGTD", "PACKFORPRICE"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset->objectName().toStdString());
        // Datasets already opened above are opened again here; the loop counts on that leaving
        // them on the same rows.
        c.dataset->open();
        EXPECT_EQ(fieldNames(*c.dataset), c.fields);
        for (int i = 0; i < c.dataset->fieldCount(); ++i)
            EXPECT_TRUE(c.dataset->field(i).isPersistent()) << c.dataset->field(i).name().toStdString();
        EXPECT_EQ(c.dataset->recordCount(), c.rows);
        // Closing and reopening checks that the declared fields survive a reopen instead of being
        // rebuilt.
        c.dataset->close();
        c.dataset->open();
        EXPECT_EQ(fieldNames(*c.dataset), c.fields) << "after reopening";
    }
    // PACKWARES is shown on a claim line but not editable there; ID is required, so a line cannot
    // be posted without its invoice id.
    EXPECT_EQ(m.UniQryEditClaim.fieldByName(QStringLiteral("PACKWARES")).isReadOnly(), true);
    EXPECT_EQ(m.UniQryEditClaim.fieldByName(QStringLiteral("ID")).isRequired(), true);
    // Row 0 is goods 9, which the insert above gave level 7.
    EXPECT_EQ(m.UniFBDSCustomDoc.fieldByName(QStringLiteral("IDLEVEL3")).valueAt(0).toInt(), 7);
    // The field is numeric, so a tariff code written with a leading zero, such as 0902300000,
    // reads back as 902300000.
    EXPECT_EQ(m.UniFBDSCustomDoc.fieldByName(QStringLiteral("CODETNVED")).valueAt(0).toLongLong(), 902300000);

    // The invoice report's lines of one declaration: one per goods item of it.
    m.UniQryCustomForPrint.paramByName(QStringLiteral("GTDNUMBER"))
        .setText(QStringLiteral("10702010/010424/0001"));
    // The declaration number selects the print lines; goods 9 and 10 each give one row.
    m.UniQryCustomForPrint.open();
    EXPECT_EQ(column(m.UniQryCustomForPrint, "IDWARES"), (QList<int>{9, 10}));
    EXPECT_EQ(m.UniQryCustomForPrint.fieldByName(QStringLiteral("CODEWARES")).asString(),
              QStringLiteral("AT-100"));
    EXPECT_DOUBLE_EQ(m.UniQryCustomForPrint.fieldByName(QStringLiteral("TAX")).asDouble(), 1.05);

    // Preparing without executing is enough to read the procedure's input parameter names.
    m.UniSPFormDocForCustom.prepare();
    EXPECT_EQ(m.UniSPFormDocForCustom.inputNames(),
              (QStringList{"INIDCLAIM", "INWEIGHTNET", "INWEIGHTBRUT"}));
}

// The drivers' short list for invoice 101 groups its packed lines by tariff code and sums net
// weight, gross weight, amount and boxes for each.
TEST_F(ClaimsModule, TheDriversShortListSumsAnInvoicesPackedLinesPerCustomsTariff)
{
    // A line of goods without packs stays out of it.
    run(QStringLiteral("update LISTWARES_EXT set PACKWARES = 0, CODETNVD = '0902300000' where IDWARES = 8;\n"
                       "insert into VC_CLAIM_WARES (ID, IDWARES, PRICE, QUANTITY, AQUANTITY) "
                       "values (101, 8, 3, 10, 10);\ncommit;"));
    // The update and insert above were committed before creation, so the module's queries see
    // goods 8 with pack 0.
    TFBDMClaim& m = create();
    Query& spec = m.UniQrySmallSpecification;
    spec.paramByName(QStringLiteral("IDINVOICE")).setInt32(101);
    spec.open();
    // Two rows, not three: goods 8 has the same tariff code as one group, but with a pack of 0 its
    // line is left out.
    ASSERT_EQ(spec.recordCount(), 2);
    struct Row
    {
        const char* name;
        const char* code;
        double netto, brutto, sum, boxes;
    };
    // BOXIES is a fractional sum, not a rounded count, as the 2.5 shows.
    const Row rows[] = {
        {"Чай зеленый", "0902100000", 3.0, 4.0, 108.0, 2.5},
        {"Чай черный", "0902300000", 9.6, 11.2, 120.0, 2.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // locate moves the current row to the group, so the field reads that follow are that
        // group's.
        ASSERT_TRUE(spec.locate(QStringLiteral("CODETNVD"), {QString::fromLatin1(r.code)}));
        EXPECT_EQ(spec.fieldByName(QStringLiteral("ANAME")).asString(), QString::fromUtf8(r.name));
        // Compared with a tolerance because the weights come from summing floating-point values.
        EXPECT_NEAR(spec.fieldByName(QStringLiteral("WEIGHTNETTO")).asDouble(), r.netto, 1e-9);
        EXPECT_NEAR(spec.fieldByName(QStringLiteral("WEIGHTBRUTTO")).asDouble(), r.brutto, 1e-9);
        EXPECT_NEAR(spec.fieldByName(QStringLiteral("SUMM")).asDouble(), r.sum, 1e-9);
        EXPECT_NEAR(spec.fieldByName(QStringLiteral("BOXIES")).asDouble(), r.boxes, 1e-9);
    }
}

// Running the form procedure for claim 1 with 204 kg net and 408 kg gross writes one customs line
// per goods line of the claim's invoices, numbered in order and with the weights shared out per
// piece.
TEST_F(ClaimsModule, FormingTheCustomsLinesOfAClaimReplacesThoseOfItsInvoicesAndSharesOutItsWeights)
{
    // The customs lines read the goods levels, so goods 9 and 10 get level rows here, this time
    // with no level set.
    run(QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES) values (9);\n"
                       "insert into ANLISTWARESLEVEL (IDWARES) values (10);\ncommit;"));
    TFBDMClaim& m = create();
    platform::db::StoredProc& form = m.UniSPFormDocForCustom;
    form.param(QStringLiteral("INIDCLAIM")).setInt32(1);
    form.param(QStringLiteral("INWEIGHTNET")).setDouble(204);
    form.param(QStringLiteral("INWEIGHTBRUT")).setDouble(408);
    form.execute();

    Query& customs = m.UniFBDSCustomDoc;
    // Appending the order clause to the dataset's own text lets row index n-1 be line n; this
    // assumes the text ends where an order clause may follow.
    customs.sql().setText(customs.sql().text() + QStringLiteral(" order by vf.WARESNUMBER"));
    customs.open();
    // Three lines: two from invoice 101 and one from invoice 102.
    ASSERT_EQ(customs.recordCount(), 3);
    struct Line
    {
        int invoice, goods;
        double pieces, packs;
    };
    // Invoice 101: tea 9 x 48 and tea 10 x 60; invoice 102: tea 9 x 96; 24 to a box.
    const Line lines[] = {{101, 9, 48, 2}, {101, 10, 60, 2.5}, {102, 9, 96, 4}};
    int number = 1;
    for (const Line& l : lines) {
        SCOPED_TRACE(number);
        // moveTo is zero-based while line numbers start at 1.
        customs.moveTo(number - 1);
        EXPECT_EQ(customs.fieldByName(QStringLiteral("WARESNUMBER")).asInteger(), number++);
        // In the customs lines, IDCLAIM holds the invoice id, not the claim id.
        EXPECT_EQ(customs.fieldByName(QStringLiteral("IDCLAIM")).asInteger(), l.invoice);
        EXPECT_EQ(customs.fieldByName(QStringLiteral("IDWARES")).asInteger(), l.goods);
        // The line key comes from a generator whose values here start at or above 1000000, clear
        // of the fixture's keys.
        EXPECT_GE(customs.fieldByName(QStringLiteral("IDUNI")).asInteger(), 1000000);
        EXPECT_DOUBLE_EQ(customs.fieldByName(QStringLiteral("QUANTITYED")).asDouble(), l.pieces);
        // Packs are pieces divided by 24, not rounded: 60 pieces give 2.5.
        EXPECT_DOUBLE_EQ(customs.fieldByName(QStringLiteral("QUANTITYPACK")).asDouble(), l.packs);
        // 204 kg net and 408 kg gross over 204 pieces.
        EXPECT_DOUBLE_EQ(customs.fieldByName(QStringLiteral("WEIGHTNET")).asDouble(), l.pieces);
        EXPECT_DOUBLE_EQ(customs.fieldByName(QStringLiteral("WEIGHTBRUT")).asDouble(), 2 * l.pieces);
        EXPECT_EQ(customs.fieldByName(QStringLiteral("GTDNUMBER")).asString(),
                  QStringLiteral("10702010/010424/0001"));
        EXPECT_EQ(customs.fieldByName(QStringLiteral("CODESELLER")).asString(),
                  l.goods == 9 ? QStringLiteral("BI-09") : QStringLiteral("BI-10"));
    }
}

// The link list follows the current claim and the line list follows the current invoice, and each
// refreshes when its master moves, without being reopened.
TEST_F(ClaimsModule, LinksAndLinesFollowTheirMasters)
{
    TFBDMClaim& m = create();
    openMarch(m.UniQrySelectListOfClaim);
    m.UniQryDSCrossClAndInv.open();
    // locate moves the claim list, and the links then show only claim 1's invoices.
    ASSERT_TRUE(m.UniQrySelectListOfClaim.locate(QStringLiteral("ID"), {1}));
    EXPECT_EQ(column(m.UniQryDSCrossClAndInv, "IDINVOICE"), (QList<int>{101, 102}));
    ASSERT_TRUE(m.UniQrySelectListOfClaim.locate(QStringLiteral("ID"), {2}));
    EXPECT_EQ(column(m.UniQryDSCrossClAndInv, "IDINVOICE"), (QList<int>{103}));
    // A claim outside the period is not in the list.
    EXPECT_FALSE(m.UniQrySelectListOfClaim.locate(QStringLiteral("ID"), {3}));

    openMarch(m.UniQryListInvoice);
    m.UniQryEditClaim.open();
    ASSERT_TRUE(m.UniQryListInvoice.locate(QStringLiteral("IDINVOICE"), {101}));
    EXPECT_EQ(column(m.UniQryEditClaim, "IDWARES"), (QList<int>{9, 10}));
    ASSERT_TRUE(m.UniQryListInvoice.locate(QStringLiteral("IDINVOICE"), {103}));
    EXPECT_EQ(column(m.UniQryEditClaim, "IDWARES"), (QList<int>{7, 8}));
    // A line's ID is its invoice id, so both lines of invoice 103 carry 103.
    EXPECT_EQ(column(m.UniQryEditClaim, "ID"), (QList<int>{103, 103}));
    // Without a master the lines are every invoice's.
    m.UniQryEditClaim.close();
    // The detail is closed before its master is taken away, so the open that follows runs without
    // a master parameter.
    m.UniQryEditClaim.setMasterSource(nullptr);
    m.UniQryEditClaim.open();
    EXPECT_EQ(m.UniQryEditClaim.recordCount(), 6);
}

// The invoice and customs datasets are given the SQL and master links of the claims window; their
// persistent fields still fit the joined result, which follows its masters down to the customs
// lines, and an edit there is written back.
TEST_F(ClaimsModule, ThePersistentFieldsTakeTheJoinedTextsTheClaimsWindowGivesItsInvoicesAndCustomsLines)
{
    // The customs lines need level rows for goods 9 and 10 to appear at all, as in the forming
    // test.
    run(QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES) values (9);\n"
                       "insert into ANLISTWARESLEVEL (IDWARES) values (10);\ncommit;"));
    TFBDMClaim& m = create();
    openMarch(m.UniQrySelectListOfClaim);
    m.UniQryDSCrossClAndInv.open();
    // The invoices of the current claim: the links' IDCLAIM is the parameter.
    Query& invoices = m.UniQryListInvoice;
    // The SQL and master are changed only on a closed dataset.
    invoices.close();
    invoices.sql().setText(QStringLiteral(
        "SELECT * FROM  VC_CLAIM_INVOICE t inner join vc_claimandinvoice v on "
        "v.IDINVOICE=t.IDINVOICE  Where v.IDCLAIM=:IDCLAIM and  t.Adate between :indate1 and :indate2"));
    // The invoices now follow the links, which follow the claim list, so moving a claim moves the
    // whole chain. Every link of a claim carries the same IDCLAIM, so whichever link is current,
    // the invoices are the whole set for that claim.
    invoices.setMasterSource(&m.UniDSCrossClAndInv);
    invoices.setMasterFields(QStringLiteral("IDCLAIM"));
    ASSERT_TRUE(m.UniQrySelectListOfClaim.locate(QStringLiteral("ID"), {1}));
    // openPeriod sets the dates and opens; IDCLAIM comes from the master field and is not set
    // here.
    openMarch(invoices);
    EXPECT_EQ(column(invoices, "IDINVOICE"), (QList<int>{101, 102}));
    ASSERT_TRUE(m.UniQrySelectListOfClaim.locate(QStringLiteral("ID"), {2}));
    EXPECT_EQ(column(invoices, "IDINVOICE"), (QList<int>{103}));

    // The customs lines of the current invoice.
    openMarch(invoices);
    invoices.close();
    // Back to the plain invoice list, without a join or master, so that the list itself can be the
    // customs lines' master.
    invoices.sql().setText(
        QStringLiteral("SELECT * FROM  VC_CLAIM_INVOICE vc where vc.Adate between :indate1 and :indate2"));
    invoices.setMasterSource(nullptr);
    openMarch(invoices);
    Query& customs = m.UniFBDSCustomDoc;
    // The added where clause binds the customs lines to the invoice id given by the master fields.
    customs.sql().setText(customs.sql().text() + QStringLiteral(" where vf.idclaim=:IDINVOICE"));
    customs.setMasterSource(&m.UniDSListInvoice);
    customs.setMasterFields(QStringLiteral("IDINVOICE"));
    ASSERT_TRUE(invoices.locate(QStringLiteral("IDINVOICE"), {101}));
    customs.open();
    EXPECT_EQ(column(customs, "IDUNI"), (QList<int>{1, 2}));
    ASSERT_TRUE(invoices.locate(QStringLiteral("IDINVOICE"), {102}));
    EXPECT_EQ(column(customs, "IDUNI"), (QList<int>{3}));
    // A corrected line is written by its key.
    customs.edit();
    customs.fieldByName(QStringLiteral("NETTOGTD")).setAsDouble(18.5);
    customs.post();
    // Read over another attachment, so 18.5 is only there if the post was committed and written to
    // the row with IDUNI 3.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select NETTOGTD from VC_FIRSTGTDDOC where IDUNI = 3")).toDouble(),
                     18.5);
}

TEST_F(ClaimsModule, PackFieldsOfAClaimLine)
{
    // Each case gives a line's confirmed quantity and its goods' pack, and the Boxies and rounding
    // values they should give, where nullopt means SQL null. For example, 25 / 10 = 2.5 gives 2
    // boxes and a rounding of 0.5, 35 / 10 = 3.5 gives 4 and 0.5, 7 / 3 gives 2 and 1/3, and -25 /
    // 10 gives -2 and -0.5. A null quantity, a pack of 0 or a null pack leaves both fields null.
    struct Case
    {
        std::optional<double> confirmed;
        std::optional<int> pack;
        std::optional<int> boxes;
        std::optional<double> rounding;
    };
    // Halves go to the even neighbour; the fraction keeps the quotient's sign.
    const Case cases[] = {
        {25, 10, 2, 0.5},
        {35, 10, 4, 0.5},
        {48, 24, 2, 0.0},
        {7, 3, 2, 1.0 / 3.0},
        {-25, 10, -2, -0.5},
        {std::nullopt, 10, std::nullopt, std::nullopt},
        {25, 0, std::nullopt, std::nullopt},
        {25, std::nullopt, std::nullopt, std::nullopt},
    };
    // One script adds invoice 900, dated outside March, and one line per case on goods 1 to 8,
    // each goods given that case's pack.
    QString sql =
        QStringLiteral("insert into VC_CLAIM_INVOICE (IDINVOICE, ADATE) values (900, '2025-01-01');\n");
    int goods = 1;
    for (const Case& c : cases) {
        // A missing value is written as the SQL literal null, so the field is truly null rather
        // than zero.
        const QString pack = c.pack ? QString::number(*c.pack) : QStringLiteral("null");
        const QString confirmed = c.confirmed ? QString::number(*c.confirmed) : QStringLiteral("null");
        sql += QStringLiteral("update LISTWARES_EXT set PACKWARES = %1 where IDWARES = %2;\n")
                   .arg(pack)
                   .arg(goods);
        sql += QStringLiteral("insert into VC_CLAIM_WARES (ID, IDWARES, AQUANTITY) values (900, %1, %2);\n")
                   .arg(goods)
                   .arg(confirmed);
        ++goods;
    }
    // Everything is committed in a single run, before the module exists.
    run(sql + QStringLiteral("commit;"));

    TFBDMClaim& m = create();
    // Only invoice 900 falls on that date, so it is the current master row and the lines opened
    // next are all its own.
    openPeriod(m.UniQryListInvoice, QDate(2025, 1, 1), QDate(2025, 1, 1));
    m.UniQryEditClaim.open();
    // One line per case.
    ASSERT_EQ(m.UniQryEditClaim.recordCount(), int(std::size(cases)));
    // The field objects are fetched once and keep giving the current row's values as locate moves
    // the dataset.
    const auto& boxes = m.UniQryEditClaim.fieldByName(QStringLiteral("Boxies"));
    const auto& rounding = m.UniQryEditClaim.fieldByName(QStringLiteral("rounding"));
    goods = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(goods);
        ASSERT_TRUE(m.UniQryEditClaim.locate(QStringLiteral("IDWARES"), {goods++}));
        // The null checks come first and are fatal, so a value is compared only when the case
        // expects one.
        ASSERT_EQ(boxes.isNull(), !c.boxes.has_value());
        ASSERT_EQ(rounding.isNull(), !c.rounding.has_value());
        if (c.boxes) {
            EXPECT_EQ(boxes.asInteger(), *c.boxes);
        }
        if (c.rounding) {
            EXPECT_NEAR(rounding.asDouble(), *c.rounding, 1e-12);
        }
    }
    ASSERT_TRUE(m.UniQryEditClaim.locate(QStringLiteral("IDWARES"), {1}));
    // The display text uses a comma as the decimal separator.
    EXPECT_EQ(rounding.displayText(), QStringLiteral("0,5"));
    // Typing the confirmed quantity recalculates at once.
    m.UniQryEditClaim.edit();
    // 40 / 10 = 4 exactly, so the boxes become 4 and the rounding 0, before any post.
    m.UniQryEditClaim.fieldByName(QStringLiteral("AQUANTITY")).setAsDouble(40);
    EXPECT_EQ(boxes.asInteger(), 4);
    EXPECT_EQ(rounding.asDouble(), 0.0);
    // Clearing the quantity makes the box count null at once, as a null quantity does on a stored
    // line.
    m.UniQryEditClaim.fieldByName(QStringLiteral("AQUANTITY")).clear();
    EXPECT_TRUE(boxes.isNull());
    // Cancel brings back the stored quantity of 25, so the box count returns to 2.
    m.UniQryEditClaim.cancel();
    EXPECT_EQ(boxes.asInteger(), 2);
}

// The simple lists get their key from a generator only when a new row is posted, while deliveries
// take theirs as soon as a row is inserted; every post is committed and read back over another
// attachment.
TEST_F(ClaimsModule, GeneratorsKeyNewRowsWhenPostedAndDeliveriesWhenInserted)
{
    TFBDMClaim& m = create();
    struct Case
    {
        Query* dataset;
        const char* table;
        const char* textField;
    };
    // Each list is paired with its table and a text column that is set on the new row and read
    // back.
    const Case cases[] = {
        {&m.UniQryListTransport, "LISTTRANSPORTCOMPANY", "ANAME"},
        {&m.UniQryListFactories, "VC_LISTMUNUFACTORIES", "ANAME"},
        {&m.UniQryListBrends, "VC_LIST_BRAND", "ANAME"},
        {&m.UniQryListSellers, "LISTCLIENTSELLERS", "NAME"},
        {&m.UniQryListObjectOfIntellic, "LISTINTELICCLIENT", "INTELLICNAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Query& q = *c.dataset;
        q.open();
        q.append();
        // The key is still null after append, so these lists take their key only at post.
        EXPECT_TRUE(q.fieldByName(QStringLiteral("ID")).isNull());
        q.fieldByName(QString::fromLatin1(c.textField)).setAsString(QStringLiteral("Новая запись"));
        q.post();
        const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
        // Generated keys here start at or above 1000000, so they cannot be fixture rows.
        EXPECT_GE(id, 1000000);
        EXPECT_EQ(stored(QStringLiteral("select %1 from %2 where ID = %3")
                             .arg(QString::fromLatin1(c.textField), QString::fromLatin1(c.table))
                             .arg(id))
                      .toString(),
                  QStringLiteral("Новая запись"));
    }

    // A delivery's key is there before the user types anything; after the post the
    // deliveries are read again and stay on the new one.
    Query& deliveries = m.UniTransportOder;
    // The delivery list is already open since creation, so no open is needed before append.
    deliveries.append();
    const QVariant key = deliveries.fieldByName(QStringLiteral("ID")).value();
    ASSERT_FALSE(key.isNull());
    EXPECT_GE(key.toInt(), 1000000);
    deliveries.fieldByName(QStringLiteral("ANUMBER")).setAsString(QStringLiteral("Авиа Шанхай"));
    deliveries.fieldByName(QStringLiteral("TYPEEXPEDITIONS")).setAsInteger(5);
    deliveries.post();
    // Another attachment commits a third delivery while the module stays on its new row.
    run(QStringLiteral(
        "insert into VC_LISTTRANSPORTORDER (ID, ANUMBER) values (3, 'Чужая доставка');\ncommit;"));
    deliveries.edit();
    deliveries.fieldByName(QStringLiteral("NETTO")).setAsDouble(120.5);
    deliveries.post();
    // Two fixture rows, the new one and the other attachment's make four, so the post read the
    // list again.
    EXPECT_EQ(deliveries.recordCount(), 4) << "the row another attachment added is read too";
    // After the re-read the current row is still the new delivery, found by its key.
    EXPECT_EQ(deliveries.fieldByName(QStringLiteral("ID")).value(), key);
    EXPECT_EQ(
        stored(QStringLiteral("select ANUMBER from VC_LISTTRANSPORTORDER where ID = %1").arg(key.toInt()))
            .toString(),
        QStringLiteral("Авиа Шанхай"));
    EXPECT_DOUBLE_EQ(
        stored(QStringLiteral("select NETTO from VC_LISTTRANSPORTORDER where ID = %1").arg(key.toInt()))
            .toDouble(),
        120.5);
}

// A new claim header is filled in on append with today's date, the time and the logged-in user,
// and gets its id from the database only at post.
TEST_F(ClaimsModule, ANewClaimHeaderIsKeyedAtOnceAndGetsItsIdFromTheDatabase)
{
    // Set before append, because append fills AUSER from it.
    KorvelGlobalVar::UserId = 2;
    TFBDMClaim& m = create();
    openMarch(m.UniQrySelectListOfClaim);
    Query& claims = m.UniQrySelectListOfClaim;
    claims.append();
    EXPECT_EQ(claims.fieldByName(QStringLiteral("ADATE")).asDate(), QDate::currentDate());
    EXPECT_TRUE(claims.fieldByName(QStringLiteral("ATIME")).asTime().isValid());
    EXPECT_EQ(claims.fieldByName(QStringLiteral("AUSER")).asInteger(), 2);
    // Null until the post, because the database supplies the id.
    EXPECT_TRUE(claims.fieldByName(QStringLiteral("ID")).isNull());
    claims.fieldByName(QStringLiteral("ANUMBER")).setAsString(QStringLiteral("З-003"));
    claims.fieldByName(QStringLiteral("DATA2")).setAsDate(QDate(2024, 3, 28));
    claims.post();
    const int id = claims.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_GE(id, 1000000);
    // Filtering on AUSER = 2 as well checks that the user filled in on append was stored.
    EXPECT_EQ(stored(QStringLiteral("select ANUMBER from VC_CLAIM_MAIN where ID = %1 and AUSER = 2").arg(id))
                  .toString(),
              QStringLiteral("З-003"));
    // The links of the new claim: none yet.
    m.UniQryDSCrossClAndInv.open();
    // The links follow the new claim, which has none yet.
    EXPECT_EQ(m.UniQryDSCrossClAndInv.recordCount(), 0);
}

// Edits, key changes and deletes reach the database at once, and other attachments can read them
// without the module ever committing by hand.
TEST_F(ClaimsModule, EditsAndDeletesAreCommittedAtOnce)
{
    TFBDMClaim& m = create();
    openMarch(m.UniQryListInvoice);
    m.UniQryEditClaim.open();
    ASSERT_TRUE(m.UniQryListInvoice.locate(QStringLiteral("IDINVOICE"), {101}));
    ASSERT_TRUE(m.UniQryEditClaim.locate(QStringLiteral("IDWARES"), {10}));
    m.UniQryEditClaim.edit();
    m.UniQryEditClaim.fieldByName(QStringLiteral("AQUANTITY")).setAsDouble(72);
    m.UniQryEditClaim.post();
    // No cached update is left pending after the post.
    EXPECT_EQ(m.UniQryEditClaim.pendingUpdateCount(), 0);
    EXPECT_DOUBLE_EQ(
        stored(QStringLiteral("select AQUANTITY from VC_CLAIM_WARES where ID = 101 and IDWARES = 10"))
            .toDouble(),
        72);
    // The box count follows the posted quantity: 72 pieces at 24 to a box make 3.
    EXPECT_EQ(m.UniQryEditClaim.fieldByName(QStringLiteral("Boxies")).asInteger(), 3);

    // The tariff code is typed by the user and is the key: changing it moves the row.
    Query& codes = m.UniQryListCodeTNVD;
    codes.open();
    ASSERT_TRUE(codes.locate(QStringLiteral("CODETN"), {QStringLiteral("0902100000")}));
    codes.edit();
    codes.fieldByName(QStringLiteral("CODETN")).setAsString(QStringLiteral("0902109000"));
    // Because the code is the key, the post must change the row that held the old code; the reads
    // below find the new code once and the old code nowhere.
    codes.post();
    EXPECT_EQ(
        stored(QStringLiteral("select count(*) from LISTCODETNVED where CODETN = '0902109000'")).toInt(), 1);
    EXPECT_EQ(
        stored(QStringLiteral("select count(*) from LISTCODETNVED where CODETN = '0902100000'")).toInt(), 0);

    Query& brands = m.UniQryListBrends;
    brands.open();
    ASSERT_TRUE(brands.locate(QStringLiteral("ID"), {1}));
    // The delete is committed on its own, with no post or commit called.
    brands.deleteRecord();
    EXPECT_EQ(stored(QStringLiteral("select count(*) from VC_LIST_BRAND where ID = 1")).toInt(), 0);

    // Invoices are edited and written by their id.
    ASSERT_TRUE(m.UniQryListInvoice.locate(QStringLiteral("IDINVOICE"), {104}));
    m.UniQryListInvoice.edit();
    m.UniQryListInvoice.fieldByName(QStringLiteral("BDATE")).setAsDate(QDate(2024, 4, 5));
    // The write is done by IDINVOICE, so invoice 104's BDATE changes.
    m.UniQryListInvoice.post();
    EXPECT_EQ(stored(QStringLiteral("select BDATE from VC_CLAIM_INVOICE where IDINVOICE = 104")).toDate(),
              QDate(2024, 4, 5));
}

// While a claim line is being edited its row is locked, so another attachment's update of that row
// fails, and once the edit is cancelled the same update goes through.
TEST_F(ClaimsModule, AnEditLocksItsRowUntilItIsPostedOrCancelled)
{
    TFBDMClaim& m = create();
    openMarch(m.UniQryListInvoice);
    m.UniQryEditClaim.open();
    ASSERT_TRUE(m.UniQryListInvoice.locate(QStringLiteral("IDINVOICE"), {101}));
    // The other writer updates goods 9 of invoice 101, the line the edit below starts on.
    const QString otherWriter =
        QStringLiteral("update VC_CLAIM_WARES set PRICE = 2.6 where ID = 101 and IDWARES = 9;\ncommit;");
    m.UniQryEditClaim.edit();
    // The update fails with DbError while the edit holds the row.
    EXPECT_THROW(run(otherWriter), platform::db::DbError);
    m.UniQryEditClaim.cancel();
    // After cancel the lock is gone and the same script succeeds.
    EXPECT_NO_THROW(run(otherWriter));
}

// The logged-in user reaches the connection's session context both when the module is made before
// login and when it is made after login.
TEST_F(ClaimsModule, TheConnectionCarriesTheLoggedInUser)
{
    // Reads the USERID session variable that the module's connection holds; rdb$get_context gives
    // null when it is not set.
    const auto sessionUser = [](platform::db::Connection& connection) {
        return support::queryValue(
            connection, QStringLiteral("select rdb$get_context('USER_SESSION', 'USERID') from rdb$database"));
    };
    // Made before login: login gives the open connection the user.
    TFBDMClaim& before = create();
    // Before login no user is in the session.
    EXPECT_TRUE(sessionUser(before.UniConnectionFB).isNull());
    KorvelGlobalVar::UserId = 2;
    // Login sets the user on the already-open connection of a module made earlier.
    SessionUser::userLoggedIn();
    EXPECT_EQ(sessionUser(before.UniConnectionFB).toString(), QStringLiteral("2"));

    // Made after login: its connect at creation sets the user itself.
    module.reset();
    TFBDMClaim& after = create();
    EXPECT_EQ(sessionUser(after.UniConnectionFB).toString(), QStringLiteral("2"));
}

// A module owned by a QObject is deleted with its owner, which closes its attachment and sets the
// global back to null.
TEST_F(ClaimsModule, FreeingTheModuleClosesItsConnectionAndEmptiesTheGlobal)
{
    auto owner = std::make_unique<QObject>();
    // Built outside create(), with a parent, and stored in the global by hand, so the fixture's
    // own module stays null.
    FBDMClaim = new TFBDMClaim(owner.get());
    EXPECT_TRUE(FBDMClaim->UniConnectionFB.isConnected());
    // Destroying the owner deletes the module as its child.
    owner.reset();
    EXPECT_EQ(FBDMClaim, nullptr);
    // Counts the local, non-system attachments other than the one running this query; zero means
    // the module closed its attachment.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from mon$attachments a where a.mon$attachment_id <> "
                                    "current_connection and a.mon$remote_protocol is null "
                                    "and a.mon$system_flag = 0"))
                  .toInt(),
              0);
}

} // namespace
