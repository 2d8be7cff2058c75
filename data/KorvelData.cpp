/*
 * Builds the main data module on the connection IBDatabase1. Each setUp method gives its group of
 * queries their SQL, persistent fields, display formats and write statements, and the constructor
 * then puts all queries except the goods editor's into IBTransaction1. Before each connect the
 * connection takes its settings from KorvelGlobalVar, and after it the session user hook runs. The
 * day turnover query is built once without lookup lists and again by attachLookupLists, which also
 * hands the places list to the repository combo and to savePlacesList.
 */
#include "data/KorvelData.h"

#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/PasswordHash.h"
#include "data/StoredAccounts.h"
#include "data/PersistentFields.h"
#include "data/TableStatements.h"
#include "platform/dataset/field.h"
#include "platform/ui/apperror.h"

#include <QDate>

using PersistentFields::FieldSpec;
using platform::dataset::Dataset;
using platform::dataset::DataType;
using platform::dataset::FieldDef;
using platform::dataset::FieldKind;
using platform::dataset::Query;

namespace {

// Thousands grouping with two decimals, used for the money fields of the goods detail and for the
// seller-goods limit.
const QString kMoneyFormat = QStringLiteral("###,###,###,##0.00");

// A name field that shows, for this record's key, the result column of the list
// row with that key; empty while the list is missing or closed.
void addLookup(Query& query, const char* name, const char* keyField, Dataset* list, const char* listKey,
               const char* listResult)
{
    // Built as a string field that resolves the value of keyField against listKey in the given
    // list and shows listResult from the matching row.
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = DataType::String;
    def.kind = FieldKind::Lookup;
    def.keyField = QString::fromLatin1(keyField);
    def.lookupDataset = list;
    def.lookupKeyField = QString::fromLatin1(listKey);
    def.lookupResultField = QString::fromLatin1(listResult);
    query.addField(def);
}

} // namespace

// Each query is built on IBDatabase1 and each data source on its query. DSDetailForWares is the
// exception: it shows the client dataset CDS6, not the goods detail query. The seller-goods
// procedure is bound to IBTransaction1, and the synchronization procedure to the goods editor's
// transaction.
TKorvelDataModule::TKorvelDataModule(QObject* owner)
    : QObject(owner), IBTransaction1(IBDatabase1), IBTransactionEditWares(IBDatabase1),
      IBQueryDetailForWares(IBDatabase1), DSDetailForWares(&CDS6), IBQrFinDocs(IBDatabase1),
      DSFinDocs(&IBQrFinDocs), IBQueryEditWares(IBDatabase1), DSEditWares(&IBQueryEditWares),
      IBSPWaresSynchonyze(IBDatabase1, IBTransactionEditWares), IBQSelectWaresMoneyCross(IBDatabase1),
      IBQrySelectOmline_01(IBDatabase1), DSSelectOmline_01(&IBQrySelectOmline_01),
      IBQuerySellerDetail(IBDatabase1), IBQrCalcPlace(IBDatabase1), DSCalcPlace(&IBQrCalcPlace),
      IBQrSelWares(IBDatabase1), DSSelWares(&IBQrSelWares), IBSPSellerAndWares(IBDatabase1, IBTransaction1),
      IBQTSDocs(IBDatabase1), DSTSDocs(&IBQTSDocs), IBQSTDocs(IBDatabase1), DSSTDocs(&IBQSTDocs),
      IBQrListTypePay(IBDatabase1), DSListTypePay(&IBQrListTypePay), IBQueryUsers(IBDatabase1),
      IBQueryRole(IBDatabase1), IBQueryMenu(IBDatabase1), IBQueryMenuDetails(IBDatabase1)
{
    setObjectName(QStringLiteral("KorvelDataModule"));
    // The handler reads the global settings at every connect, so a change to them takes effect on
    // the next connect.
    IBDatabase1.setBeforeConnect([this](platform::db::Connection&) { IBDatabase1BeforeConnect(); });
    IBDatabase1.setAfterConnect(SessionUser::afterConnect);

    // The setUp calls only give datasets their names, SQL and fields, and none of them opens a
    // query, so building the module needs no live connection.
    setUpGoodsDetail();
    setUpDocuments();
    setUpGoodsEditor();
    // The lookup data module is created after this one: what lives there is bound
    // by attachLookupLists, called by the owner that made both.
    setUpDayTurnover(nullptr);
    setUpShopDetail();
    setUpReferenceWindows();
    setUpUsers();
    setUpRepository();
    // Every query but the goods editor's reads and writes in IBTransaction1, which
    // the windows commit and roll back.
    for (Query* query :
         {&IBQueryDetailForWares, &IBQrFinDocs, &IBQSelectWaresMoneyCross, &IBQrySelectOmline_01,
          &IBQuerySellerDetail, &IBQrCalcPlace, &IBQrSelWares, &IBQTSDocs, &IBQSTDocs, &IBQrListTypePay,
          &IBQueryUsers, &IBQueryRole, &IBQueryMenu, &IBQueryMenuDetails})
        query->setTransaction(IBTransaction1);

    // DataModuleCreate.
    if (IBDatabase1.isConnected())
        IBDatabase1.close();
    // The editing defaults start at today's month and date, with place 1.
    const QDate today = QDate::currentDate();
    KorvelGlobalVar::DBEditMonthVar = today.month();
    KorvelGlobalVar::DBEditPlaceVAr = 1;
    KorvelGlobalVar::DBEditDateVar = today;
}

TKorvelDataModule::~TKorvelDataModule()
{
    // The global pointer is cleared only while it still points at this module, so a module stored
    // there later is kept.
    IBDatabase1.close();
    if (KorvelDataModule == this)
        KorvelDataModule = nullptr;
}

void TKorvelDataModule::IBDatabase1BeforeConnect()
{
    using namespace KorvelGlobalVar;
    // On each connect the provider options are cleared, and then the user, password, role, client
    // library and UTF8 character set are set again. Options from an earlier connect therefore do
    // not carry over.
    IBDatabase1.setPort(APort);
    IBDatabase1.setServer(AServerName);
    IBDatabase1.setDatabase(ADataBaseName);
    IBDatabase1.clearOptions();
    IBDatabase1.setUser(AUserName);
    IBDatabase1.setPassword(APassword);
    IBDatabase1.setRole(ARole);
    IBDatabase1.setClientLibrary(AClientBase);
    IBDatabase1.setCharacterSet(QStringLiteral("UTF8"));
}

// Runs when a row is inserted into IBQSTDocs. The new row takes the ID of the current selection
// type, the same value as the detail's :id parameter. With no type open or none present, IDTYPE is
// left unset.
void TKorvelDataModule::IBQSTDocsNewRecord(Dataset& dataset)
{
    if (!IBQTSDocs.isActive() || IBQTSDocs.isEmpty())
        return;
    dataset.fieldByName(QStringLiteral("IDTYPE"))
        .setValue(IBQTSDocs.fieldByName(QStringLiteral("ID")).value());
}

// Before a user row is posted, a plain-text password is replaced by its hash. A null or empty
// password is left as it is, so such a row is stored without one.
void TKorvelDataModule::IBQueryUsersBeforePost(Dataset& dataset)
{
    platform::dataset::Field& password = dataset.fieldByName(QStringLiteral("PASSWORD"));
    if (password.isNull() || password.asString().isEmpty())
        return;
    // A row read back from the table already holds the stored form.
    if (StoredAccounts::isHashed(password.asString()))
        return;
    password.setAsString(PasswordHash::make(password.asString()));
}

void TKorvelDataModule::savePlacesList(const QString& path)
{
    // Throws when attachLookupLists has not run yet or when the places list is closed.
    Dataset* places = DSLokupSh.dataset();
    if (places == nullptr || !places->isActive())
        throw platform::AppError(QStringLiteral("Список торговых точек не загружен"));
    // CDSL1 is closed and its fields cleared so that the copy takes the field structure of the
    // places list instead of the one from an earlier save.
    CDSL1.close();
    CDSL1.clearFields();
    dsp1.setSource(*places);
    dsp1.setDestination(CDSL1);
    dsp1.execute();
    CDSL1.saveToFile(path);
}

void TKorvelDataModule::attachLookupLists(TFBDataModul& lookups)
{
    // The places list goes to DSLokupSh first, so the places combo and savePlacesList see it from
    // here on.
    DSLokupSh.setDataset(&lookups.pFIBDSLokupSH);
    // setUpDayTurnover adds every field again, so the query is closed and its existing fields
    // removed before the rebuild.
    IBQSelectWaresMoneyCross.close();
    IBQSelectWaresMoneyCross.clearFields();
    setUpDayTurnover(&lookups);
}

void TKorvelDataModule::setUpGoodsDetail()
{
    using PersistentFields::name;
    name(IBQueryDetailForWares, "IBQueryDetailForWares");
    name(CDS6, "CDS6");
    name(DSDetailForWares, "DSDetailForWares");
    // The procedure's three parameters are the date range and the chosen goods group.
    IBQueryDetailForWares.sql().add(QStringLiteral(
        R"(select sk.outplace, sk.outwares, sk.outostmoney, sk.outostquantity,  sk.outoborotday, sk.outoborottime, sk.outtorgdelta, sk.outdochod, sk.outskipmoney, sk.outcountdaynull from choice_data_for_sell5(:indate1,:indate2, :INCHOICEWARESGROUP) sk)"));
    IBQueryDetailForWares.setReadOnly(true);
    PersistentFields::addFields(IBQueryDetailForWares, {
                                                           {"OUTPLACE", DataType::Int32},
                                                           {"OUTWARES", DataType::Int32},
                                                           {"OUTOSTMONEY", DataType::Money},
                                                           {"OUTOSTQUANTITY", DataType::Money},
                                                           {"OUTOBOROTDAY", DataType::Int32},
                                                           {"OUTOBOROTTIME", DataType::Double},
                                                           {"OUTTORGDELTA", DataType::Double},
                                                           {"OUTDOCHOD", DataType::Money},
                                                           {"OUTSKIPMONEY", DataType::Money},
                                                           {"OUTCOUNTDAYNULL", DataType::Int32},
                                                       });
    // Money columns get the grouped format, the turnover time shows one decimal, and OUTTORGDELTA
    // is shown with a percent sign.
    for (const char* money : {"OUTOSTMONEY", "OUTDOCHOD", "OUTSKIPMONEY"})
        IBQueryDetailForWares.fieldByName(QString::fromLatin1(money)).setDisplayFormat(kMoneyFormat);
    IBQueryDetailForWares.fieldByName(QStringLiteral("OUTOBOROTTIME"))
        .setDisplayFormat(QStringLiteral("0.0"));
    IBQueryDetailForWares.fieldByName(QStringLiteral("OUTTORGDELTA"))
        .setDisplayFormat(QStringLiteral("0.00%"));
    // A file saved from the query carries these fields with their formats; CDS6
    // takes them from the file it loads.
    CDS6.setReadOnly(true);
}

void TKorvelDataModule::setUpDocuments()
{
    using PersistentFields::name;
    name(IBQrFinDocs, "IBQrFinDocs");
    name(DSFinDocs, "DSFinDocs");
    // Documents in the date range, each with the type of its client. The inner join drops
    // documents whose client is not in listclient.
    IBQrFinDocs.sql().add(QStringLiteral("select fd.*, lc.type from findocs fd"));
    IBQrFinDocs.sql().add(QStringLiteral("inner join  listclient lc on lc.id=fd.client"));
    IBQrFinDocs.sql().add(QStringLiteral("where adate between :indate1 and :indate2"));
    IBQrFinDocs.setReadOnly(true);

    name(IBQrySelectOmline_01, "IBQrySelectOmline_01");
    name(DSSelectOmline_01, "DSSelectOmline_01");
    auto& online = IBQrySelectOmline_01.sql();
    // Online rows in the date range, each with its goods name, group and code. Rows whose goods
    // are missing from listwares are dropped by the inner join.
    online.add(QStringLiteral("select tbl.*, lw.name, lw.WARESGROUP, lw.CODEWARES"));
    online.add(QStringLiteral("from   ONLINE_TBL1 tbl"));
    online.add(QStringLiteral("inner join listwares lw on lw.id=tbl.idwares"));
    online.add(QStringLiteral("where"));
    online.add(QStringLiteral("tbl.data1 between :indate1 and :indate2"));
    IBQrySelectOmline_01.setReadOnly(true);
}

void TKorvelDataModule::setUpGoodsEditor()
{
    using PersistentFields::name;
    name(IBQueryEditWares, "IBQueryEditWares");
    name(DSEditWares, "DSEditWares");
    // The extended goods records of the goods in the chosen group, found through the procedure
    // that lists that group's goods.
    IBQueryEditWares.sql().add(QStringLiteral("select lwe.* from listwares_ext lwe"));
    IBQueryEditWares.sql().add(QStringLiteral("inner join CHOICE_WARES_IN_CHOICE_GROUP(:ingroup) lw on"));
    IBQueryEditWares.sql().add(QStringLiteral("lw.outwares=lwe.idwares"));
    // The editor reads and writes in its own transaction, apart from IBTransaction1. The
    // synchronization procedure shares that transaction.
    IBQueryEditWares.setTransaction(IBTransactionEditWares);
    IBQueryEditWares.setUpdateTransaction(IBTransactionEditWares);
    // Edits stay cached until applied by the update statement. That statement finds the row by the
    // IDWARES read before editing, so a changed IDWARES rewrites the row's key.
    IBQueryEditWares.setCachedUpdates(true);
    IBQueryEditWares.setUpdateSql(
        QStringLiteral("update listwares_ext set DECRIPTION = :DECRIPTION, FOTO = :FOTO, IDWARES = :IDWARES, "
                       "PACKWARES = :PACKWARES, PRICE = :PRICE where IDWARES = :OLD_IDWARES"));
    IBSPWaresSynchonyze.setProcedureName(QStringLiteral("WARES_SYSCHRONYZE"));
}

void TKorvelDataModule::setUpDayTurnover(TFBDataModul* lookups)
{
    using PersistentFields::name;
    Query& q = IBQSelectWaresMoneyCross;
    name(q, "IBQSelectWaresMoneyCross");
    // The SQL is cleared first because this method runs again from attachLookupLists and add
    // appends.
    q.sql().clear();
    q.sql().add(QStringLiteral("select *  from CHOICE_DATA_FS4(:indate1, :indate2, :INCHOICEWARESGROUP)"));
    q.sql().add(QStringLiteral(" order by outdate"));
    q.setReadOnly(true);
    // The lookup fields are added between the data fields and the calendar fields, so the query's
    // field order is: data, five lookups, calendar.
    PersistentFields::addFields(q, {
                                       {"OUTWARES", DataType::Int32},
                                       {"OUTDATE", DataType::Date},
                                       {"OUTPLACE", DataType::Int32},
                                       {"OUTFIRM", DataType::Int32},
                                       {"OUTOSTMONEY", DataType::Money},
                                       {"OUTOSTQUANTITY", DataType::Money},
                                       {"OUTSELLMONEY", DataType::Money},
                                       {"OUTSELLQUANTITY", DataType::Money},
                                       {"OUTBYMONEY", DataType::Money},
                                       {"OUTBYQUANTITY", DataType::Money},
                                       {"OUTFIRSTGROUP", DataType::Int32},
                                       {"OUTGROUP", DataType::Int32},
                                       PersistentFields::fixed("OUTEDIZ", 10),
                                   });
    // The names come from the lookup data module's lists: goods (OUTID, OUTNAME),
    // places and firms (ID, NAME), goods groups (ID, NAME).
    addLookup(q, "lookupWares", "OUTWARES", lookups ? &lookups->pFIBDSLookupWares : nullptr, "OUTID",
              "OUTNAME");
    addLookup(q, "Lookupsh", "OUTPLACE", lookups ? &lookups->pFIBDSLokupSH : nullptr, "ID", "NAME");
    addLookup(q, "LookupFirm", "OUTFIRM", lookups ? &lookups->pFIBDSLookupFirm : nullptr, "ID", "NAME");
    // Both group lookups read the same goods group list, one by OUTFIRSTGROUP and one by OUTGROUP.
    Dataset* groups = lookups ? &lookups->pFIBDSLookupWaresGroup : nullptr;
    addLookup(q, "LookupGroup1", "OUTFIRSTGROUP", groups, "ID", "NAME");
    addLookup(q, "LookupGroup", "OUTGROUP", groups, "ID", "NAME");
    PersistentFields::addFields(q, {
                                       {"OUTMANTHOFYEAR", DataType::Int32},
                                       {"OUTDAYOFWEEK", DataType::Int32},
                                       {"OUTYEAR", DataType::Int32},
                                       {"OUTWEEKOFMANTH", DataType::Int32},
                                       PersistentFields::fixed("OUTNAMEMONTH", 10),
                                       {"OUTDATEWEEK", DataType::Date},
                                       {"OUTDATEDAYOFWEEK", DataType::Date},
                                       {"OUTDATEQRT", DataType::Date},
                                   });
}

void TKorvelDataModule::setUpShopDetail()
{
    PersistentFields::name(IBQuerySellerDetail, "IBQuerySellerDetail");
    // -100 asks for every goods item; the shop detail window puts one goods id there.
    IBQuerySellerDetail.sql().add(QStringLiteral(
        "select sk.outplace, sk.outfirm, sk.outwares, sk.outediz, sk.outlastostmoney, sk.outlastquantity, "
        "sk.outwaresdayleft, sk.outavrquantityby, sk.outmoneyneed, sk.outquantityneed, lw.codewares "
        "from choice_data_fs6(:indate1, :indate2, :INCHOICEWARESGROUP, :INBYERDAYS, -100) sk "
        "inner join listwares lw on lw.id=sk.outwares"));
    IBQuerySellerDetail.setReadOnly(true);
    // Here OUTEDIZ is declared as a plain string of 10, while the day turnover query declares its
    // OUTEDIZ through fixed.
    PersistentFields::addFields(IBQuerySellerDetail,
                                {
                                    {"OUTPLACE", DataType::Int32},
                                    {"OUTFIRM", DataType::Int32},
                                    {"OUTWARES", DataType::Int32},
                                    {"OUTEDIZ", DataType::String, 10},
                                    {"OUTLASTOSTMONEY", DataType::Money},
                                    {"OUTLASTQUANTITY", DataType::Money},
                                    {"OUTWARESDAYLEFT", DataType::Int32},
                                    {"OUTAVRQUANTITYBY", DataType::Double},
                                    {"OUTMONEYNEED", DataType::Money},
                                    {"OUTQUANTITYNEED", DataType::Int32},
                                    PersistentFields::fixed("CODEWARES", 30),
                                });
}

void TKorvelDataModule::setUpReferenceWindows()
{
    using PersistentFields::name;
    name(IBQrCalcPlace, "IBQrCalcPlace");
    name(DSCalcPlace, "DSCalcPlace");
    // Place figures for the date range and the chosen way, as the procedure returns them.
    IBQrCalcPlace.sql().add(
        QStringLiteral("select * from CALC_DATA_FOR_PLACE(:indate1, :indate2, :inchoiceway)"));
    IBQrCalcPlace.setReadOnly(true);

    name(IBQrSelWares, "IBQrSelWares");
    name(DSSelWares, "DSSelWares");
    IBQrSelWares.sql().add(QStringLiteral("select * from  SELLERSANDWARES"));
    // The seller-goods rows are edited in the cache and written through the statements set below,
    // keyed on IDSELLER and IDWARSE together.
    IBQrSelWares.setCachedUpdates(true);
    PersistentFields::addFields(IBQrSelWares, {
                                                  {"IDSELLER", DataType::Int32},
                                                  {"IDWARSE", DataType::Int32},
                                                  {"LIMITSUM", DataType::Money},
                                                  {"WARESCODE", DataType::String, 30},
                                                  {"WORKING", DataType::Int32},
                                              });
    IBQrSelWares.fieldByName(QStringLiteral("LIMITSUM")).setDisplayFormat(kMoneyFormat);
    setTableStatements(IBQrSelWares, {"SELLERSANDWARES",
                                      {"IDSELLER", "IDWARSE", "LIMITSUM", "WARESCODE", "WORKING"},
                                      {"IDSELLER", "IDWARSE"}});
    // Like the seller-goods query, the procedure runs in IBTransaction1.
    IBSPSellerAndWares.setProcedureName(QStringLiteral("CALC_WARES_AND_PROV"));

    name(IBQTSDocs, "IBQTSDocs");
    name(DSTSDocs, "DSTSDocs");
    IBQTSDocs.sql().add(QStringLiteral("select  *   from TYPESELECTDOCS"));
    // The document selections window lets the user add a selection type: a new row
    // takes its key from GEN_COMMON and is written and committed when posted.
    setTableStatements(IBQTSDocs, {"TYPESELECTDOCS", {"ID", "NAME"}, {"ID"}});
    IBQTSDocs.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("ID"),
                              platform::dataset::GeneratorMode::AtInsert);
    IBQTSDocs.setCommitEachWrite(true);

    // Follows the selection type current in IBQTSDocs: its ID is the parameter id.
    name(IBQSTDocs, "IBQSTDocs");
    name(DSSTDocs, "DSSTDocs");
    // With DSTSDocs as master and ID as the master field, moving to another selection type reopens
    // this query with that type's ID as :id.
    IBQSTDocs.sql().add(QStringLiteral("select *  from DOCSFORSELECTTYPE t where t.idtype=:id"));
    IBQSTDocs.setCachedUpdates(true);
    PersistentFields::addFields(IBQSTDocs, {
                                               {"AACTION", DataType::Int32},
                                               {"IDDOCS", DataType::Int32},
                                               {"IDTYPE", DataType::Int32},
                                           });
    setTableStatements(IBQSTDocs,
                       {"DOCSFORSELECTTYPE", {"AACTION", "IDDOCS", "IDTYPE"}, {"IDDOCS", "IDTYPE"}});
    // The master link is set after the SQL because the parameter :id is what the master field
    // fills.
    IBQSTDocs.setMasterSource(&DSTSDocs);
    IBQSTDocs.setMasterFields(QStringLiteral("ID"));
    IBQSTDocs.events.onNewRecord = [this](Dataset& dataset) { IBQSTDocsNewRecord(dataset); };

    name(IBQrListTypePay, "IBQrListTypePay");
    name(DSListTypePay, "DSListTypePay");
    IBQrListTypePay.sql().add(QStringLiteral("select  *   from ListTypePay"));
    IBQrListTypePay.setReadOnly(true);
}

void TKorvelDataModule::setUpUsers()
{
    using PersistentFields::name;
    name(IBQueryUsers, "IBQueryUsers");
    IBQueryUsers.sql().add(QStringLiteral("select * from USERS"));
    // Users, roles, menus and menu entries all use cached updates, and each is written through
    // statements keyed on the listed key columns.
    IBQueryUsers.setCachedUpdates(true);
    // The display name ANAME is written too: the users grid edits it.
    setTableStatements(IBQueryUsers,
                       {"USERS", {"AMENU", "ANAME", "AROLE", "IDUSER", "LOGIN", "PASSWORD"}, {"IDUSER"}});
    // The hash is made in beforePost, so the cached row, and the update written from it later,
    // hold only the stored form.
    IBQueryUsers.events.beforePost = [this](Dataset& dataset) { IBQueryUsersBeforePost(dataset); };

    name(IBQueryRole, "IBQueryRole");
    IBQueryRole.sql().add(QStringLiteral("select * from USERROLE"));
    IBQueryRole.setCachedUpdates(true);
    setTableStatements(IBQueryRole, {"USERROLE", {"IDROLE", "ROLE"}, {"IDROLE"}});

    name(IBQueryMenu, "IBQueryMenu");
    IBQueryMenu.sql().add(QStringLiteral("select * from MENUSTANDART"));
    IBQueryMenu.setCachedUpdates(true);
    setTableStatements(IBQueryMenu, {"MENUSTANDART", {"IDMENU", "NAME"}, {"IDMENU"}});

    name(IBQueryMenuDetails, "IBQueryMenuDetails");
    IBQueryMenuDetails.sql().add(QStringLiteral("select *  from USERMENU"));
    IBQueryMenuDetails.setCachedUpdates(true);
    // A menu entry is keyed by form, object and menu together, so the same object may appear once
    // per form and menu.
    setTableStatements(
        IBQueryMenuDetails,
        {"USERMENU", {"AACTIVE", "AFORM", "AOBJECT", "IDMENU"}, {"AFORM", "AOBJECT", "IDMENU"}});
}

void TKorvelDataModule::setUpRepository()
{
    using PersistentFields::name;
    name(DSLokupSh, "DSLokupSh");
    name(CDSL1, "CDSL1");
    name(cxEditRepDataModule_old, "cxEditRepDataModule_old");
    // Each repository item is a lookup combo that matches its value against ID and shows NAME from
    // the given list source.
    const auto item = [this](const char* itemName, platform::dataset::DataSource* list) {
        auto* properties = cxEditRepDataModule_old.add(QString::fromLatin1(itemName),
                                                       new platform::grid::LookupComboBoxProperties);
        properties->setKeyFieldNames(QStringLiteral("ID"));
        properties->setListColumns({{.fieldName = QStringLiteral("NAME")}});
        properties->setListSource(list);
        return properties;
    };
    // The places combo shows whatever attachLookupLists puts into DSLokupSh. Until that call
    // DSLokupSh has no dataset, so the combo shows no names.
    cxEditRpLookupComboBoxSH = item("cxEditRpLookupComboBoxSH", &DSLokupSh);
    // No list source: these show no names.
    cxEditRpLookupComboBoxFirms = item("cxEditRpLookupComboBoxFirms", nullptr);
    cxEditRpLookupComboBoxClients = item("cxEditRpLookupComboBoxClients", nullptr);
    cxEditRpLookupComboBoxTypeDocs = item("cxEditRpLookupComboBoxTypeDocs", nullptr);
}
