/*
 * Sets up the claims module on UniConnectionFB: claims with their linked invoices, invoices with
 * their goods lines, transport companies and orders, customs document lines, and reference lists.
 * Every writable query commits each post and delete at once, and also commits when an edit is
 * cancelled. After setup, every query is moved to UniTransactionUpdate, and only then does
 * DataModuleCreate connect when a module preset exists and open the transport lists. Goods lines
 * get pack counts derived from the confirmed quantity. A posted transport order is reread and the
 * cursor returns to it.
 */
#include "data/UniDataOfClaim.h"

#include "data/KorvelGlobalVar.h"
#include "data/KorvelIni.h"
#include "data/PersistentFields.h"
#include "data/TableStatements.h"
#include "platform/dataset/field.h"
#include "platform/format/money.h"
#include "platform/ui/apperror.h"
#include "platform/ui/guard.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <cmath>

using platform::dataset::Dataset;
using platform::dataset::DataType;
using platform::dataset::Field;
using platform::dataset::GeneratorMode;
using platform::dataset::Query;

namespace {

using namespace PersistentFields;

// Every post and delete is committed at once: the module keeps no cached updates,
// and what a user posts is at once visible to every other connection. A cancelled
// edit commits too, to let go of the row lock its edit took.
void commitEachWriteAndCancel(Query& query)
{
    query.setCommitEachWrite(true);
    // The handler captures the query by reference, so it must not outlive the query. Every caller
    // passes a member of this module. commitRetaining commits while keeping the transaction and
    // its open datasets usable.
    query.events.afterCancel = [&query](Dataset&) { query.updateTransaction().commitRetaining(); };
}

// The integer value of a port text; the error of a text that is none, or of a
// number that is no port.
QString checkedPort(const QString& text)
{
    // Example: " 3050 " is trimmed and read as 3050, passed to portNumber as "3050", and the
    // result is returned as text. Leading zeros are dropped by the round trip. An empty or
    // non-numeric text throws an AppError that quotes the text as given.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok)
        throw platform::AppError(QStringLiteral("«%1» не является допустимым целым числом").arg(text));
    return QString::number(platform::db::Connection::portNumber(QString::number(port)));
}

} // namespace

// Every query here is bound to UniConnectionFB, which is constructed first. UniSPFormDocForCustom
// runs in UniTransactionUpdate. UniScriptClaim is tied to UniTransactionOpen, and the loop below
// does not move it.
TFBDMClaim::TFBDMClaim(QObject* owner)
    : QObject(owner), UniTransactionOpen(UniConnectionFB), UniTransactionUpdate(UniConnectionFB),
      UniQrySelectListOfClaim(UniConnectionFB), UniDSSelectListOfClaim(&UniQrySelectListOfClaim),
      UniQryDSCrossClAndInv(UniConnectionFB), UniDSCrossClAndInv(&UniQryDSCrossClAndInv),
      UniQryListInvoice(UniConnectionFB), UniDSListInvoice(&UniQryListInvoice),
      UniQryEditClaim(UniConnectionFB), UniDSEditClaim(&UniQryEditClaim),
      UniQryListTransport(UniConnectionFB), UniDSListTransport(&UniQryListTransport),
      UniTransportOder(UniConnectionFB), UniSTransportOder(&UniTransportOder),
      UniFBDSCustomDoc(UniConnectionFB), UniDSCustomDoc(&UniFBDSCustomDoc),
      UniSPFormDocForCustom(UniConnectionFB, UniTransactionUpdate), UniQryCustomForPrint(UniConnectionFB),
      UniQryCommon(UniConnectionFB), UniScriptClaim(UniConnectionFB, UniTransactionOpen),
      UniQryListFactories(UniConnectionFB), UniQryListBrends(UniConnectionFB),
      UniQryListSellers(UniConnectionFB), UniQryListObjectOfIntellic(UniConnectionFB),
      UniQryListCodeTNVD(UniConnectionFB), UniDSListCodeTNVD(&UniQryListCodeTNVD),
      UniQryListWaresForCustom(UniConnectionFB), UniQrySmallSpecification(UniConnectionFB),
      UniDSSmallSpecifiation(&UniQrySmallSpecification)
{
    setObjectName(QStringLiteral("FBDMClaim"));
    UniConnectionFB.setBeforeConnect([this](platform::db::Connection&) { UniConnectionFBBeforeConnect(); });
    UniConnectionFB.setAfterConnect(SessionUser::afterConnect);

    // The setup steps only set text, fields, statements and handlers. Nothing is opened until
    // DataModuleCreate.
    setUpClaims();
    setUpInvoices();
    setUpDeliveries();
    setUpCustoms();
    setUpDictionaries();
    // The connection's default transaction is the update transaction: every
    // dataset reads, writes and draws its keys there.
    for (Query* query :
         {&UniQrySelectListOfClaim, &UniQryDSCrossClAndInv, &UniQryListInvoice, &UniQryEditClaim,
          &UniQryListTransport, &UniTransportOder, &UniFBDSCustomDoc, &UniQryCustomForPrint, &UniQryCommon,
          &UniQryListFactories, &UniQryListBrends, &UniQryListSellers, &UniQryListObjectOfIntellic,
          &UniQryListCodeTNVD, &UniQryListWaresForCustom, &UniQrySmallSpecification})
        query->setTransaction(UniTransactionUpdate);

    // This call comes last because it opens queries that must already have their text, fields and
    // transaction.
    platform::ui::guarded([this] { DataModuleCreate(); });
}

TFBDMClaim::~TFBDMClaim()
{
    // The connection is closed explicitly before the member datasets are destroyed. The global is
    // cleared only when it still names this instance.
    UniConnectionFB.close();
    if (FBDMClaim == this)
        FBDMClaim = nullptr;
}

void TFBDMClaim::DataModuleCreate()
{
    // Only with an ini preset is a connect made here. Otherwise the two transport queries below
    // are opened without a connect call of their own.
    if (const KorvelIni::DatabasePreset preset = KorvelIni::modulePreset(); preset.present) {
        UniConnectionFB.setDatabase(preset.database);
        // checkedPort can throw before connect. In that case the database name is already set, but
        // the client library is not, and no connect takes place.
        UniConnectionFB.setPort(checkedPort(preset.port));
        UniConnectionFB.setClientLibrary(preset.clientLibrary);
        UniConnectionFB.connect();
    }
    // Only the transport companies and transport orders are opened when the module is created. The
    // other queries are opened later, when they are needed.
    UniQryListTransport.open();
    UniTransportOder.open();
}

// This hook does not clear options first, so options set earlier on the connection remain
// alongside UseUnicode.
void TFBDMClaim::UniConnectionFBBeforeConnect()
{
    using namespace KorvelGlobalVar;
    auto& c = UniConnectionFB;
    c.setPort(APort);
    c.setServer(AServerName);
    c.setDatabase(ADataBaseName);
    c.setUser(AUserName);
    c.setPassword(APassword);
    c.setCharacterSet(QStringLiteral("UTF8"));
    c.setRole(ARole);
    c.setClientLibrary(AClientBase);
    c.setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
}

void TFBDMClaim::setUpClaims()
{
    name(UniQrySelectListOfClaim, "UniQrySelectListOfClaim");
    name(UniDSSelectListOfClaim, "UniDSSelectListOfClaim");
    // Claims are selected by DATA2 within :Indate1..:indate2.
    UniQrySelectListOfClaim.sql().setText(
        QStringLiteral("SELECT * FROM VC_CLAIM_MAIN Vc where vc.data2 between :Indate1 and :indate2"));
    addFields(UniQrySelectListOfClaim, {
                                           {"ADATE", DataType::Date},
                                           {"ATIME", DataType::Time},
                                           {"AUSER", DataType::Int32},
                                           {"ID", DataType::Int32},
                                           {"ANAME", DataType::String, 200},
                                           {"ANUMBER", DataType::String, 50},
                                           {"DATA2", DataType::Date},
                                           {"DATA3", DataType::Date},
                                           {"DATA4", DataType::Date},
                                           {"DATA5", DataType::Date},
                                           {"NETTO", DataType::Double},
                                           {"BRUTTO", DataType::Double},
                                           {"CUSTOMGTD", DataType::String, 50},
                                           {"IDTRANSPORT", DataType::Int32},
                                           fixed("STATUS", 2),
                                           {"TYPECLAIM", DataType::Int32},
                                       });
    // The claim id is the database's: a new header gets it when it is inserted, and
    // the refresh after the post brings it back.
    setLockedTableStatements(UniQrySelectListOfClaim,
                             {"VC_CLAIM_MAIN",
                              {"ADATE", "ATIME", "AUSER", "ID", "ANAME", "ANUMBER", "DATA2", "DATA3", "DATA4",
                               "DATA5", "NETTO", "BRUTTO", "CUSTOMGTD", "IDTRANSPORT", "STATUS", "TYPECLAIM"},
                              {"ADATE", "ATIME", "AUSER"}});
    UniQrySelectListOfClaim.setUpdateTransaction(UniTransactionUpdate);
    UniQrySelectListOfClaim.events.onNewRecord = [this](Dataset& d) { UniQrySelectListOfClaimNewRecord(d); };
    commitEachWriteAndCancel(UniQrySelectListOfClaim);

    // The invoices linked to the current claim.
    name(UniQryDSCrossClAndInv, "UniQryDSCrossClAndInv");
    name(UniDSCrossClAndInv, "UniDSCrossClAndInv");
    // The links are read-only. Matching the claim's ID to IDCLAIM limits them to the current
    // claim.
    UniQryDSCrossClAndInv.sql().setText(
        QStringLiteral("SELECT IDCLAIM, IDINVOICE FROM VC_CLAIMANDINVOICE v"));
    UniQryDSCrossClAndInv.setReadOnly(true);
    addFields(UniQryDSCrossClAndInv, {{"IDCLAIM", DataType::Int32}, {"IDINVOICE", DataType::Int32}});
    UniQryDSCrossClAndInv.setMasterSource(&UniDSSelectListOfClaim);
    UniQryDSCrossClAndInv.setMasterFields(QStringLiteral("ID"), QStringLiteral("IDCLAIM"));
}

void TFBDMClaim::setUpInvoices()
{
    name(UniQryListInvoice, "UniQryListInvoice");
    name(UniDSListInvoice, "UniDSListInvoice");
    // Invoices are selected by ADATE within :indate1..:indate2.
    UniQryListInvoice.sql().setText(
        QStringLiteral("SELECT * FROM VC_CLAIM_INVOICE vc where vc.Adate between :indate1 and :indate2"));
    addFields(UniQryListInvoice, {
                                     {"IDINVOICE", DataType::Int32},
                                     {"ANAME", DataType::String, 100},
                                     {"ADATE", DataType::Date},
                                     {"BDATE", DataType::Date},
                                     {"IDSELLER", DataType::Int32},
                                     {"IDCUSTOMER", DataType::Int32},
                                     {"ASUM", DataType::Double},
                                     {"ACODEVAV", DataType::Int32},
                                     {"ASUM2", DataType::Double},
                                     fixed("ORDERENABLE", 2),
                                 });
    setLockedTableStatements(UniQryListInvoice, {"VC_CLAIM_INVOICE",
                                                 {"IDINVOICE", "ANAME", "ADATE", "BDATE", "IDSELLER",
                                                  "IDCUSTOMER", "ASUM", "ACODEVAV", "ASUM2", "ORDERENABLE"},
                                                 {"IDINVOICE"}});
    // Whether an invoice is linked to a claim is kept by the links, never typed.
    UniQryListInvoice.setLockSql(QString());
    UniQryListInvoice.setUpdateTransaction(UniTransactionUpdate);
    commitEachWriteAndCancel(UniQryListInvoice);

    // The goods lines of the current invoice; ID is the invoice's id.
    name(UniQryEditClaim, "UniQryEditClaim");
    name(UniDSEditClaim, "UniDSEditClaim");
    // The inner join drops goods lines whose goods have no listwares_ext row. PACKWARES is read
    // from that join and is not written back.
    UniQryEditClaim.sql().setText(QStringLiteral("SELECT t.*, le.packwares FROM VC_CLAIM_WARES t inner join "
                                                 "listwares_ext le on le.idwares=t.idwares"));
    addFields(UniQryEditClaim, {
                                   {"ID", DataType::Int32},
                                   {"IDWARES", DataType::Int32},
                                   fixed("EANCODE", 26),
                                   fixed("WARESCODE", 30),
                                   {"PRICE", DataType::Double},
                                   {"QUANTITY", DataType::Double},
                                   {"AQUANTITY", DataType::Double},
                                   {"ASUMV", DataType::Double},
                                   {"ASUMR", DataType::Double},
                                   {"GTDQUANTITY", DataType::Int32},
                                   fixed("STATUS", 2),
                                   {"PACKWARES", DataType::Int32, 0, true},
                                   calculated("Boxies", DataType::Int32, nullptr),
                                   calculated("rounding", DataType::Double, nullptr),
                               });
    UniQryEditClaim.fieldByName(QStringLiteral("ID")).setRequired(true);
    UniQryEditClaim.fieldByName(QStringLiteral("IDWARES")).setRequired(true);
    UniQryEditClaim.fieldByName(QStringLiteral("rounding")).setDisplayFormat(QStringLiteral("0.###"));
    // Lines are keyed by invoice id and goods id together. The refresh text repeats the join so
    // that PACKWARES is filled again after a post.
    setLockedTableStatements(
        UniQryEditClaim,
        {"VC_CLAIM_WARES",
         {"ID", "IDWARES", "EANCODE", "WARESCODE", "PRICE", "QUANTITY", "AQUANTITY", "ASUMV", "ASUMR",
          "GTDQUANTITY", "STATUS"},
         {"ID", "IDWARES"},
         QStringLiteral("SELECT t.*, le.packwares FROM VC_CLAIM_WARES t inner join listwares_ext le "
                        "on le.idwares=t.idwares where t.ID = :ID and t.IDWARES = :IDWARES")});
    UniQryEditClaim.events.onCalcFields = [this](Dataset& d) { UniQryEditClaimCalcFields(d); };
    commitEachWriteAndCancel(UniQryEditClaim);
    // Each invoice's IDINVOICE selects its lines by their ID.
    UniQryEditClaim.setMasterSource(&UniDSListInvoice);
    UniQryEditClaim.setMasterFields(QStringLiteral("IDINVOICE"), QStringLiteral("ID"));
}

void TFBDMClaim::setUpDeliveries()
{
    name(UniQryListTransport, "UniQryListTransport");
    name(UniDSListTransport, "UniDSListTransport");
    UniQryListTransport.sql().setText(
        QStringLiteral("SELECT ID, ANAME, DISCRIPTION FROM LISTTRANSPORTCOMPANY"));
    addFields(UniQryListTransport, {
                                       {"ID", DataType::Int32},
                                       {"ANAME", DataType::String, 200},
                                       {"DISCRIPTION", DataType::String, 500},
                                   });
    setLockedTableStatements(UniQryListTransport,
                             {"LISTTRANSPORTCOMPANY", {"ID", "ANAME", "DISCRIPTION"}, {"ID"}});
    // The ID is drawn from GEN_COMMON only when the row is posted, so a new company has no ID
    // while it is being edited. Required checks are turned off for this query.
    UniQryListTransport.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("ID"),
                                        GeneratorMode::AtPost);
    UniQryListTransport.setRequiredChecks(false);
    commitEachWriteAndCancel(UniQryListTransport);

    name(UniTransportOder, "UniTransportOder");
    name(UniSTransportOder, "UniSTransportOder");
    UniTransportOder.sql().setText(QStringLiteral("SELECT * FROM VC_LISTTRANSPORTORDER"));
    addFields(UniTransportOder, {
                                    {"ID", DataType::Int32},
                                    {"ANUMBER", DataType::String, 50},
                                    {"ADATE", DataType::Date},
                                    {"ATRANSPORT", DataType::Int32},
                                    {"TYPEEXPEDITIONS", DataType::Int32},
                                    {"BRUTTO", DataType::Double},
                                    {"NETTO", DataType::Double},
                                    {"ASUM", DataType::Money},
                                    {"DISCRIPTION", DataType::String, 500},
                                });
    setLockedTableStatements(UniTransportOder, {"VC_LISTTRANSPORTORDER",
                                                {"ID", "ANUMBER", "ADATE", "ATRANSPORT", "TYPEEXPEDITIONS",
                                                 "BRUTTO", "NETTO", "ASUM", "DISCRIPTION"},
                                                {"ID"}});
    // Unlike the companies, a transport order gets its ID from gen_id_claim as soon as it is
    // inserted. The after-post handler relies on that ID.
    UniTransportOder.setKeyGenerator(QStringLiteral("gen_id_claim"), QStringLiteral("ID"),
                                     GeneratorMode::AtInsert);
    UniTransportOder.setRequiredChecks(false);
    commitEachWriteAndCancel(UniTransportOder);
    UniTransportOder.events.afterPost = [this](Dataset& d) { UniTransportOderAfterPost(d); };
}

void TFBDMClaim::setUpCustoms()
{
    // The customs document lines with the goods code, import name, pack size and
    // level 3 of their goods; the claims window narrows the text to a claim or an
    // invoice.
    name(UniFBDSCustomDoc, "UniFBDSCustomDoc");
    name(UniDSCustomDoc, "UniDSCustomDoc");
    // The text is kept in a variable so the refresh statement can reuse it with a where clause
    // added. All joins are inner joins, so a line whose goods lack a listwares_ext or
    // ANLISTWARESLEVEL row is not listed.
    const QString customDocs = QStringLiteral(
        "SELECT vf.*, lw.CODEWARES, lwe.PACKWARES, lwe.IMPORTNAMEOFWARES, al.idlevel3 FROM VC_FIRSTGTDDOC vf "
        "inner join listwares lw on lw.id=vf.idwares inner join listwares_ext lwe on lwe.idwares=lw.id "
        "inner join ANLISTWARESLEVEL al on al.idwares=lw.id");
    UniFBDSCustomDoc.sql().setText(customDocs);
    addFields(UniFBDSCustomDoc, {
                                    {"IDCLAIM", DataType::Int32},
                                    {"IDWARES", DataType::Int32},
                                    {"IDUNI", DataType::Int32},
                                    fixed("CODESELLER", 30),
                                    fixed("EANCODE", 26),
                                    {"PRICE", DataType::Double},
                                    {"DISCONT", DataType::Int32},
                                    {"PRICEWITHDISCONT", DataType::Double},
                                    {"ASUM", DataType::Double},
                                    {"CODETNVED", DataType::Int64},
                                    {"COUNTRYINIT", DataType::Int32},
                                    {"MANUFACTORY", DataType::Int32},
                                    {"BREND", DataType::Int32},
                                    {"QUANTITYED", DataType::Double},
                                    {"QUANTITYPACK", DataType::Double},
                                    {"VOLUME", DataType::Double},
                                    {"WEIGHTNET", DataType::Double},
                                    {"WEIGHTBRUT", DataType::Double},
                                    {"IDINTELLECT", DataType::Int32},
                                    {"GTDNUMBER", DataType::String, 50},
                                    {"WARESNUMBER", DataType::Int32},
                                    {"PRICEGTD", DataType::Double},
                                    {"QUANTITYGTD", DataType::Double},
                                    {"NETTOGTD", DataType::Double},
                                    {"BRUTTOGTD", DataType::Double},
                                    fixed("CODEWARES", 30, true),
                                    {"IMPORTNAMEOFWARES", DataType::String, 100, true},
                                    {"PACKWARES", DataType::Int32, 0, true},
                                    {"IDLEVEL3", DataType::Int32, 0, true},
                                });
    // Three fields are required: IDCLAIM, IDWARES and IDUNI.
    for (const char* required : {"IDCLAIM", "IDWARES", "IDUNI"})
        UniFBDSCustomDoc.fieldByName(QString::fromLatin1(required)).setRequired(true);
    // VOLUME is shown with three decimals, for example 0.250.
    UniFBDSCustomDoc.fieldByName(QStringLiteral("VOLUME")).setDisplayFormat(QStringLiteral("##0.000"));
    // A line is known by IDUNI, the key the forming procedure gives it.
    setLockedTableStatements(
        UniFBDSCustomDoc,
        {"VC_FIRSTGTDDOC",
         {"IDCLAIM",     "IDWARES",          "IDUNI",        "CODESELLER", "EANCODE",     "PRICE",
          "DISCONT",     "PRICEWITHDISCONT", "ASUM",         "CODETNVED",  "COUNTRYINIT", "MANUFACTORY",
          "BREND",       "QUANTITYED",       "QUANTITYPACK", "VOLUME",     "WEIGHTNET",   "WEIGHTBRUT",
          "IDINTELLECT", "GTDNUMBER",        "WARESNUMBER",  "PRICEGTD",   "QUANTITYGTD", "NETTOGTD",
          "BRUTTOGTD"},
         {"IDUNI"},
         customDocs + QStringLiteral(" where vf.IDUNI = :IDUNI")});
    commitEachWriteAndCancel(UniFBDSCustomDoc);

    UniSPFormDocForCustom.setProcedureName(QStringLiteral("VC_FORMC_DATA_FOR_CALC"));

    // The lines of one customs declaration, for the invoice report. The duty rate
    // is divided with two decimals of its own so that a rate like 12.5 keeps its
    // last digit in the factor.
    name(UniQryCustomForPrint, "UniQryCustomForPrint");
    // Example: a tax of 12.5 gives the factor 1.125 and a tax of 20 gives 1.2. Lines match only
    // when their country and tariff code exist in the joined lists.
    UniQryCustomForPrint.sql().setText(QStringLiteral(
        "SELECT vf.*, lw.CODEWARESGTD as CODEWARES, lw.NAMEWARES as waresname, lc.aname as countryname, "
        "lc.codeinunit, cv.aname, (1.0+cv.tax/100.00) as tax FROM VC_FIRSTGTDDOC2 vf "
        "inner join VC_LISTWARESFORCUSTOM lw on lw.IDWARES=vf.idwares "
        "inner join listcountries lc on lc.id=vf.countryinit "
        "inner join listcodetnved cv on cv.codetn=vf.codetnved where vf.GTDNUMBER =:GTDNUMBER"));
    UniQryCustomForPrint.setReadOnly(true);

    // Its text is set by whoever runs it.
    name(UniQryCommon, "UniQryCommon");
    // As a read-only query it is meant for lookups and reports, not edits.
    UniQryCommon.setReadOnly(true);
}

void TFBDMClaim::setUpDictionaries()
{
    name(UniQryListFactories, "UniQryListFactories");
    UniQryListFactories.sql().setText(
        QStringLiteral("SELECT ID, ANAME, ANAMECOUNTRY FROM VC_LISTMUNUFACTORIES"));
    addFields(UniQryListFactories,
              {{"ID", DataType::Int32}, {"ANAME", DataType::String, 200}, {"ANAMECOUNTRY", DataType::Int32}});
    setLockedTableStatements(UniQryListFactories,
                             {"VC_LISTMUNUFACTORIES", {"ID", "ANAME", "ANAMECOUNTRY"}, {"ID"}});
    // The factories, brands, sellers and intellectual-property lists all draw their ID from the
    // common generator at post time.
    UniQryListFactories.setKeyGenerator(QStringLiteral("gen_common"), QStringLiteral("ID"),
                                        GeneratorMode::AtPost);
    commitEachWriteAndCancel(UniQryListFactories);

    name(UniQryListBrends, "UniQryListBrends");
    UniQryListBrends.sql().setText(QStringLiteral("SELECT ID, ANAME FROM VC_LIST_BRAND"));
    addFields(UniQryListBrends, {{"ID", DataType::Int32}, {"ANAME", DataType::String, 100}});
    setLockedTableStatements(UniQryListBrends, {"VC_LIST_BRAND", {"ID", "ANAME"}, {"ID"}});
    UniQryListBrends.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("ID"),
                                     GeneratorMode::AtPost);
    commitEachWriteAndCancel(UniQryListBrends);

    name(UniQryListSellers, "UniQryListSellers");
    UniQryListSellers.sql().setText(
        QStringLiteral("SELECT ID, NAME, MINSUM, MINSUMPERYEAR, PERIODDAYS FROM LISTCLIENTSELLERS"));
    addFields(UniQryListSellers, {
                                     {"ID", DataType::Int32},
                                     {"NAME", DataType::String, 200},
                                     {"MINSUM", DataType::Money},
                                     {"MINSUMPERYEAR", DataType::Money},
                                     {"PERIODDAYS", DataType::Int32},
                                 });
    setLockedTableStatements(
        UniQryListSellers,
        {"LISTCLIENTSELLERS", {"ID", "NAME", "MINSUM", "MINSUMPERYEAR", "PERIODDAYS"}, {"ID"}});
    UniQryListSellers.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("ID"),
                                      GeneratorMode::AtPost);
    commitEachWriteAndCancel(UniQryListSellers);

    name(UniQryListObjectOfIntellic, "UniQryListObjectOfIntellic");
    UniQryListObjectOfIntellic.sql().setText(
        QStringLiteral("SELECT ID, INTELLICCODE, INTELLICNAME FROM LISTINTELICCLIENT"));
    addFields(UniQryListObjectOfIntellic, {
                                              {"ID", DataType::Int32},
                                              {"INTELLICCODE", DataType::String, 50},
                                              {"INTELLICNAME", DataType::String, 200},
                                          });
    setLockedTableStatements(UniQryListObjectOfIntellic,
                             {"LISTINTELICCLIENT", {"ID", "INTELLICCODE", "INTELLICNAME"}, {"ID"}});
    // This list and the customs goods names keep no lock statement, so an edit of them takes no
    // lock statement from here.
    UniQryListObjectOfIntellic.setLockSql(QString());
    UniQryListObjectOfIntellic.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("ID"),
                                               GeneratorMode::AtPost);
    commitEachWriteAndCancel(UniQryListObjectOfIntellic);

    // The user types the tariff code, which is the key.
    name(UniQryListCodeTNVD, "UniQryListCodeTNVD");
    name(UniDSListCodeTNVD, "UniDSListCodeTNVD");
    // There is no key generator here: CODETN must be typed, and it is the key the write statements
    // use.
    UniQryListCodeTNVD.sql().setText(QStringLiteral("SELECT CODETN, ANAME, TAX FROM LISTCODETNVED"));
    addFields(UniQryListCodeTNVD,
              {{"CODETN", DataType::String, 20}, {"ANAME", DataType::String, 300}, {"TAX", DataType::Money}});
    setLockedTableStatements(UniQryListCodeTNVD, {"LISTCODETNVED", {"CODETN", "ANAME", "TAX"}, {"CODETN"}});
    commitEachWriteAndCancel(UniQryListCodeTNVD);

    // Keyed by the goods item the customs names belong to.
    name(UniQryListWaresForCustom, "UniQryListWaresForCustom");
    UniQryListWaresForCustom.sql().setText(
        QStringLiteral("SELECT IDWARES, NAMEWARES, CODEWARESGTD, PACKFORPRICE FROM VC_LISTWARESFORCUSTOM"));
    addFields(UniQryListWaresForCustom, {
                                            {"IDWARES", DataType::Int32},
                                            {"NAMEWARES", DataType::String, 300},
                                            {"CODEWARESGTD", DataType::String, 50},
                                            {"PACKFORPRICE", DataType::Int32},
                                        });
    setLockedTableStatements(
        UniQryListWaresForCustom,
        {"VC_LISTWARESFORCUSTOM", {"IDWARES", "NAMEWARES", "CODEWARESGTD", "PACKFORPRICE"}, {"IDWARES"}});
    UniQryListWaresForCustom.setLockSql(QString());
    commitEachWriteAndCancel(UniQryListWaresForCustom);

    // The driver's packing list of one invoice: per customs tariff, the
    // weights and the sum of the lines whose goods come in packs, and the packs.
    name(UniQrySmallSpecification, "UniQrySmallSpecification");
    name(UniDSSmallSpecifiation, "UniDSSmallSpecifiation");
    auto& packingList = UniQrySmallSpecification.sql();
    // Per tariff code, net weight is the number of packs times the net weight per pack. Example:
    // AQUANTITY 120 with PACKWARES 12 and WEIGHTNETTO 0.5 gives 10 boxes and 5 net.
    packingList.add(QStringLiteral(
        "select lc.aname, le.codetnvd, sum(vc.aquantity / le.packwares * le.weightnetto) as weightnetto,"));
    packingList.add(QStringLiteral(" sum(vc.aquantity / le.packwares * le.weightbrutto) as weightbrutto,"));
    packingList.add(
        QStringLiteral(" sum(vc.price * vc.aquantity) as summ, sum(vc.aquantity / le.packwares) as boxies"));
    packingList.add(QStringLiteral("from vc_claim_wares vc"));
    packingList.add(QStringLiteral(" inner join listwares_ext le on le.idwares=vc.idwares"));
    packingList.add(QStringLiteral(" inner join listcodetnved lc on lc.codetn=le.codetnvd"));
    // The packwares > 0 condition keeps every division by the pack size safe and leaves loose
    // goods out of the list.
    packingList.add(QStringLiteral("where vc.id=:IDINVOICE and le.packwares>0"));
    packingList.add(QStringLiteral("group by lc.aname, le.codetnvd"));
    UniQrySmallSpecification.setReadOnly(true);
}

void TFBDMClaim::UniQryEditClaimCalcFields(Dataset& dataset)
{
    const Field& pack = dataset.fieldByName(QStringLiteral("PACKWARES"));
    const Field& confirmed = dataset.fieldByName(QStringLiteral("AQUANTITY"));
    Field& boxes = dataset.fieldByName(QStringLiteral("Boxies"));
    Field& rounding = dataset.fieldByName(QStringLiteral("rounding"));
    // The result is left blank when there is no usable pack size or no confirmed quantity, rather
    // than giving a zero that could be read as a count.
    if (pack.isNull() || pack.asInteger() <= 0 || confirmed.isNull()) {
        boxes.clear();
        rounding.clear();
        return;
    }
    // Example: AQUANTITY 30 with PACKWARES 12 gives 2.5 packs, so Boxies is 2 (half to even) and
    // rounding is 0.5. With 37 the result is 3 boxes and rounding 0.083. A negative quantity keeps
    // its sign: -30 gives -2 and -0.5.
    const double packs = confirmed.asDouble() / pack.asInteger();
    boxes.setAsInteger(platform::format::roundHalfEvenToInt(packs));
    rounding.setAsDouble(packs - std::trunc(packs));
}

void TFBDMClaim::UniQrySelectListOfClaimNewRecord(Dataset& dataset)
{
    // The stamp also serves as the key of the claim row, so it has to be set before the first
    // post.
    dataset.fieldByName(QStringLiteral("ADATE")).setAsDate(QDate::currentDate());
    dataset.fieldByName(QStringLiteral("ATIME")).setAsTime(QTime::currentTime());
    dataset.fieldByName(QStringLiteral("AUSER")).setAsInteger(KorvelGlobalVar::UserId);
}

void TFBDMClaim::UniTransportOderAfterPost(Dataset& dataset)
{
    // The ID is read before closing, since closing the dataset drops the current row. After the
    // reopen, the cursor is moved back to the posted order.
    const QVariant posted = dataset.fieldByName(QStringLiteral("ID")).value();
    dataset.close();
    dataset.open();
    dataset.locate(QStringLiteral("ID"), {posted});
}
