/*
 * Builds the data module that owns one connection and the queries, data sources, transactions and
 * stored procedure that run over it. These cover sales, documents, shop and firm replenishment,
 * the goods editor, the supplier order, and the budget and category lists. The constructor binds
 * every member to the connection and configures the connection. It then runs the set-up steps,
 * which give each query its SQL, write statements, declared fields and change handlers. Before
 * each connect, the connection reloads the global settings. The field handlers keep derived
 * columns, such as pack count and claim sum, in step with the quantity, pack size or correction
 * the user edits.
 */
#include "data/FIBDataModul.h"

#include "data/KorvelGlobalVar.h"
#include "data/KorvelIni.h"
#include "data/PersistentFields.h"
#include "data/TableStatements.h"
#include "platform/dataset/field.h"
#include "platform/format/money.h"

#include <optional>

using platform::dataset::Dataset;
using platform::dataset::DataType;
using platform::dataset::Field;
using platform::dataset::GeneratorMode;
using platform::dataset::Query;

namespace {

using namespace PersistentFields;

// A plain data field: the size defaults to 0 when not given, and read-only is off unless asked.
Field& addData(Query& query, const char* name, DataType type, int size = 0, bool readOnly = false)
{
    return addField(query, {name, type, size, readOnly});
}

// The calculated field holds no column of the select; its value is written by the query's
// onCalcFields handler, as UniQryListDocsCalcFields does for SumOfSelf.
Field& addCalculated(Query& query, const char* name, DataType type, const char* label)
{
    return addField(query, calculated(name, type, label));
}

// A budget reference list keyed by ID: fetched whole, a new row keyed from GEN_COMMON
// when it is inserted, each row written and committed when it is posted.
void setUpReferenceList(Query& query, const char* objectName, const QString& select,
                        const TableStatements& statements)
{
    name(query, objectName);
    query.sql().setText(select);
    setTableStatementsKeepingKeys(query, statements);
    // ID is drawn from GEN_COMMON when a row is inserted, so a new row has its key before it is
    // posted and written.
    query.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("ID"), GeneratorMode::AtInsert);
    query.options() << fetchAll;
    // Each posted row is committed by itself, so the three lists need no separate save.
    query.setCommitEachWrite(true);
}

// The columns of choice_data_for_shops_maindop, from OUTWARES to PRICEOFWARES.
void addShopReplenishmentFields(Query& query)
{
    // Shared by both queries over choice_data_for_shops_maindop, so the two declare the same
    // columns with the same types. The change handlers on these queries look up these fields by
    // name.
    addData(query, "OUTWARES", DataType::Int32);
    addData(query, "OUTPLACE", DataType::Int32);
    addData(query, "OUTDAYSWITHOST", DataType::Int32);
    addData(query, "OUTWARESBY", DataType::Int32);
    addData(query, "OUTOSTOFMAINPLACE", DataType::Int32);
    addData(query, "OUTENDOSTOFPLACE", DataType::Int32);
    addData(query, "OUTALLOFBY", DataType::Int32);
    addData(query, "OUTAVGBY", DataType::Double);
    addData(query, "OUTDAYOST", DataType::Int32);
    addData(query, "OUTWARESNEEDED", DataType::Int32);
    addData(query, "OUTPERMANENTOST", DataType::Int32);
    addData(query, "OUTDISTRIBUTEOST", DataType::Int32);
    addData(query, "OUTWARESINPACK", DataType::Int32);
    addField(query, fixed("OUTCODEWARES", 30));
    addData(query, "OUTCOUNTPACK", DataType::Int32);
    addData(query, "OUTSUMOFCLAIM", DataType::Double);
    addData(query, "OUTWARESCONTROL", DataType::Double);
    addData(query, "WARES1C", DataType::String, 100);
    addData(query, "PLACE1C", DataType::String, 100);
    addData(query, "PRICEOFWARES", DataType::Double);
}

// A number field's value when it is above 0; nothing for 0, negatives and NULL.
std::optional<double> positive(const Field& field)
{
    // Guards divisions and corrections: a pack size of 0 would divide by zero, so it counts as
    // absent. -2 and NULL give nothing, and 12 gives 12.
    if (field.isNull())
        return std::nullopt;
    const double value = field.asDouble();
    if (value > 0)
        return value;
    return std::nullopt;
}

} // namespace

// Members are initialised in declaration order, so UniConnectionDM01 and
// UniTransactionOrderForGoods must be declared before every member that takes them, and each query
// before its data source.
TuniFDataModul::TuniFDataModul(QObject* owner)
    : QObject(owner), UniTransactionOrderForGoods(UniConnectionDM01),
      UniTrShopsAndCategoryOfWares(UniConnectionDM01), UniQrySelectWaresSellsOfDays(UniConnectionDM01),
      UniDSSelectWaresSellsOfDays(&UniQrySelectWaresSellsOfDays), UniQryListDocs(UniConnectionDM01),
      UniDSListDocs(&UniQryListDocs), UniQryListDocsReal(UniConnectionDM01),
      UniDSListDocsReal(&UniQryListDocsReal), UniQryRoundDaysOfWares(UniConnectionDM01),
      UniDSRoundDaysOfWares(&UniQryRoundDaysOfWares), UniQryCustomWaresFromShop(UniConnectionDM01),
      UniDSCustomWaresFromShop(&UniQryCustomWaresFromShop), UniQryWaresForShop(UniConnectionDM01),
      UniDSWaresForShop(&UniQryWaresForShop), UniQryWaresForFirm(UniConnectionDM01),
      UniDSWawesForFirm(&UniQryWaresForFirm), UniQryEditWares(UniConnectionDM01),
      UniDSEditWares(&UniQryEditWares), UniQryCalcOrderForGoods(UniConnectionDM01),
      UniDSCalcOrderForGoods(&UniQryCalcOrderForGoods),
      UniSPCalcOrderForGoods(UniConnectionDM01, UniTransactionOrderForGoods),
      UniQryShopsAndCategoryOfWares(UniConnectionDM01), pFIBDSListStateOfBujet(UniConnectionDM01),
      pFIBDSListTypeOfState(UniConnectionDM01), pFIBDSListDeparment(UniConnectionDM01),
      pFIBDSValueOfCost(UniConnectionDM01), DSValueOfCost(&pFIBDSValueOfCost)
{
    setObjectName(QStringLiteral("uniFDataModul"));
    // Design-time provider options; the connect handler never clears them, so text
    // stays Unicode.
    UniConnectionDM01.setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    // This lowercase "utf8" only lasts until a connect, because the before-connect handler sets
    // "UTF8" each time.
    UniConnectionDM01.setCharacterSet(QStringLiteral("utf8"));
    // The settings are copied from KorvelGlobalVar just before every connect, so changes to the
    // globals made after construction apply at the next connect.
    UniConnectionDM01.setBeforeConnect(
        [this](platform::db::Connection&) { UniConnectionDM01BeforeConnect(); });
    UniConnectionDM01.setAfterConnect(SessionUser::afterConnect);
    // A module preset, when present, supplies the database and client library up front. The
    // before-connect handler still overwrites both from the globals.
    if (const KorvelIni::DatabasePreset preset = KorvelIni::modulePreset(); preset.present) {
        UniConnectionDM01.setDatabase(preset.database);
        UniConnectionDM01.setClientLibrary(preset.clientLibrary);
    }

    // Each set-up step configures its own group of members and no other, so their relative order
    // is not significant.
    setUpSales();
    setUpDocuments();
    setUpReplenishment();
    setUpGoodsEditor();
    setUpSupplierOrder();
    setUpLists();
}

TuniFDataModul::~TuniFDataModul()
{
    // The connection is closed in the body, which runs before the queries and transactions bound
    // to it are destroyed.
    UniConnectionDM01.close();
    // Clears the global only when it points at this instance, so destroying another instance
    // leaves the live one reachable.
    if (uniFDataModul == this)
        uniFDataModul = nullptr;
}

// Holds the same values as ConnectionSettings::apply with the role, except that here the role is
// set before the user and password. APort is text, and a non-numeric port fails the connect.
void TuniFDataModul::UniConnectionDM01BeforeConnect()
{
    using namespace KorvelGlobalVar;
    auto& c = UniConnectionDM01;
    c.setDatabase(ADataBaseName);
    c.setPort(APort);
    c.setServer(AServerName);
    c.setClientLibrary(AClientBase);
    c.setRole(ARole);
    c.setUser(AUserName);
    c.setPassword(APassword);
    c.setCharacterSet(QStringLiteral("UTF8"));
}

void TuniFDataModul::setUpSales()
{
    name(UniQrySelectWaresSellsOfDays, "UniQrySelectWaresSellsOfDays");
    name(UniDSSelectWaresSellsOfDays, "UniDSSelectWaresSellsOfDays");
    // The select holds literal dates and zero arguments, with no parameters to bind.
    UniQrySelectWaresSellsOfDays.sql().setText(
        QStringLiteral(R"(select sk.* from CHOICE_DATA_FOR_SELL_2('01.01.2024', '31.01.2024', 0, 0) sk)"));
    UniQrySelectWaresSellsOfDays.setReadOnly(true);

    name(UniQryRoundDaysOfWares, "UniQryRoundDaysOfWares");
    name(UniDSRoundDaysOfWares, "UniDSRoundDaysOfWares");
    // The two add calls build a single statement. The parameters indate1, indate2 and
    // INCHOICEWARESGROUP must be bound before the query opens; the rows come sorted by year, then
    // month.
    UniQryRoundDaysOfWares.sql().add(
        QStringLiteral(R"(select *  from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP))"));
    UniQryRoundDaysOfWares.sql().add(QStringLiteral("order by outyear, outmonth"));
    UniQryRoundDaysOfWares.setReadOnly(true);
}

void TuniFDataModul::setUpDocuments()
{
    name(UniQryListDocs, "UniQryListDocs");
    name(UniDSListDocs, "UniDSListDocs");
    UniQryListDocs.sql().setText(QStringLiteral(R"(select * from  listdocs_s(:indate1, :indate2))"));
    UniQryListDocs.setReadOnly(true);
    // Declared types fix each column: ids as Int32 and amounts and quantities as Double. The calc
    // handler reads OUTQUANTITY and OUTSELFPRICE as doubles.
    addData(UniQryListDocs, "OUTDATE", DataType::Date);
    addData(UniQryListDocs, "OUTTIME", DataType::Time);
    addData(UniQryListDocs, "OUTNUMBER", DataType::String, 50);
    for (const char* integer : {"OUTID", "OUTTYPE", "OUTIDPLACE", "OUTIDWARES", "OUTCLIENT", "OUTFIRM"})
        addData(UniQryListDocs, integer, DataType::Int32);
    for (const char* real : {"OUTSUM", "OUTQUANTITY", "OUTPRICE", "OUTSELFPRICE", "OUTDISCONT"})
        addData(UniQryListDocs, real, DataType::Double);
    addData(UniQryListDocs, "OUTTYPECL", DataType::Int32);
    addData(UniQryListDocs, "OUTPROJECT", DataType::Int32);
    // SumOfSelf is not in the select; UniQryListDocsCalcFields fills it for each row.
    addCalculated(UniQryListDocs, "SumOfSelf", DataType::Money, "Сумма затрат");
    UniQryListDocs.events.onCalcFields = [this](Dataset& dataset) { UniQryListDocsCalcFields(dataset); };

    name(UniQryListDocsReal, "UniQryListDocsReal");
    name(UniDSListDocsReal, "UniDSListDocsReal");
    UniQryListDocsReal.setReadOnly(true);
}

void TuniFDataModul::setUpReplenishment()
{
    // Surplus stock to take back from the shops: the outlets whose stock lasts more
    // than 50 days give back what leaves them 50 days.
    name(UniQryCustomWaresFromShop, "UniQryCustomWaresFromShop");
    name(UniDSCustomWaresFromShop, "UniDSCustomWaresFromShop");
    auto& fromShop = UniQryCustomWaresFromShop.sql();
    // OSTFORMOVE and DataCorrect both start as trunc(end stock × (1 − 50/days of stock)): 120
    // pieces lasting 100 days gives trunc(120 × 0.5) = 60. SUMOFCLAIM is that amount times
    // PRICEOFWARES. Writing 50.00 makes the division decimal rather than integer.
    fromShop.add(QStringLiteral(
        R"(select (trunc(cc.OUTENDOSTOFPLACE*(1-50.00/cc.OUTDAYOST))) as OSTFORMOVE, (trunc(cc.OUTENDOSTOFPLACE*(1-50.00/cc.OUTDAYOST))) as DataCorrect, ((trunc(cc.OUTENDOSTOFPLACE*(1-50.00/cc.OUTDAYOST)))*PRICEOFWARES) as SUMOFCLAIM, cc.*, lw.waresgroup)"));
    fromShop.add(QStringLiteral(
        R"(from choice_data_for_shops_maindop(:INDATE1, :INDATE2, :INDAYFORBY, :INACTION, :INUSERID, :NUMDOC, :ADATE) cc)"));
    fromShop.add(QStringLiteral(" inner join listwares lw on lw.id=cc.OUTWARES"));
    // Keeping outdayost above 50 makes the factor positive and keeps the division off zero.
    fromShop.add(QStringLiteral("where cc.outdayost>50"));
    // Edits stay in the client cache until they are applied, and fetchAll loads every row when the
    // query opens.
    UniQryCustomWaresFromShop.setCachedUpdates(true);
    UniQryCustomWaresFromShop.options() << fetchAll;
    // OSTFORMOVE keeps the computed amount as read-only. DATACORRECT starts equal to it and is the
    // editable column; its change handler reprices SUMOFCLAIM.
    addData(UniQryCustomWaresFromShop, "OSTFORMOVE", DataType::Int64, 0, true);
    addData(UniQryCustomWaresFromShop, "DATACORRECT", DataType::Int64).setOnChange([this](Field& field) {
        UniQryCustomWaresFromShopDATACORRECTChange(field);
    });
    addData(UniQryCustomWaresFromShop, "SUMOFCLAIM", DataType::Double);
    addShopReplenishmentFields(UniQryCustomWaresFromShop);
    // The goods group comes from the listwares join and cannot be edited.
    addData(UniQryCustomWaresFromShop, "WARESGROUP", DataType::Int32, 0, true);

    name(UniQryWaresForShop, "UniQryWaresForShop");
    name(UniDSWaresForShop, "UniDSWaresForShop");
    UniQryWaresForShop.sql().add(QStringLiteral(
        R"(select d.*, aw.typeabc from choice_data_for_shops_maindop(:INDATE1, :INDATE2, :INDAYFORBY, :INACTION, :INUSERID, :NUMDOC, :ADATE) d)"));
    UniQryWaresForShop.sql().add(QStringLiteral(" left join abcandwares aw on d.outwares=aw.idwares"));
    UniQryWaresForShop.setCachedUpdates(true);
    // Of the three replenishment queries, only this one also turns the provider's InterBase
    // AutoCommit off.
    UniQryWaresForShop.options() << QStringLiteral("InterBase.AutoCommit=False") << fetchAll;
    addShopReplenishmentFields(UniQryWaresForShop);
    // TYPEABC comes from a left join, so it is NULL for goods that have no ABC class.
    addField(UniQryWaresForShop, fixed("TYPEABC", 2, true));
    // A shop's order line follows its corrected quantity and pack size as the firm's does.
    UniQryWaresForShop.fieldByName(QStringLiteral("OUTWARESNEEDED")).setOnChange([this](Field& field) {
        UniQryWaresForFirmOUTWARESNEEDEDChange(field);
    });
    // As with OUTWARESNEEDED above, this handler can only be attached after
    // addShopReplenishmentFields has declared the field that fieldByName looks up.
    UniQryWaresForShop.fieldByName(QStringLiteral("OUTWARESINPACK")).setOnChange([this](Field& field) {
        UniQryWaresForFirmOUTWARESINPACKChange(field);
    });

    name(UniQryWaresForFirm, "UniQryWaresForFirm");
    name(UniDSWawesForFirm, "UniDSWawesForFirm");
    UniQryWaresForFirm.sql().add(QStringLiteral(
        R"(select d.*, aw.typeabc from choice_data_for_firm_main(:INDATE1, :INDATE2, :INDAYFORBY, :INACTION, :INUSERID, :NUMDOC, :INDATEOFDELIVERY, :ADATE) d)"));
    UniQryWaresForFirm.sql().add(QStringLiteral(" left join abcandwares aw on d.outwares=aw.idwares"));
    UniQryWaresForFirm.setCachedUpdates(true);
    UniQryWaresForFirm.options() << fetchAll;
    // The firm query declares its own smaller set of columns, not the shop list, although its
    // handlers read the same OUTWARESINPACK, OUTCOUNTPACK, OUTSUMOFCLAIM and PRICEOFWARES names.
    for (const char* integer :
         {"OUTWARES", "OUTOSTOFMAINPLACE", "OUTENDOSTOFPLACE", "OUTALLOFBY", "OUTDAYOST"})
        addData(UniQryWaresForFirm, integer, DataType::Int32);
    addData(UniQryWaresForFirm, "OUTAVGBY", DataType::Double);
    // Editing the needed quantity recounts the packs and reprices the claim sum.
    addData(UniQryWaresForFirm, "OUTWARESNEEDED", DataType::Int32).setOnChange([this](Field& field) {
        UniQryWaresForFirmOUTWARESNEEDEDChange(field);
    });
    addData(UniQryWaresForFirm, "OUTPERMANENTOST", DataType::Int32);
    // Editing the pack size recounts the packs only; the claim sum depends on the quantity, not on
    // the packs.
    addData(UniQryWaresForFirm, "OUTWARESINPACK", DataType::Int32).setOnChange([this](Field& field) {
        UniQryWaresForFirmOUTWARESINPACKChange(field);
    });
    addField(UniQryWaresForFirm, fixed("OUTCODEWARES", 30));
    addData(UniQryWaresForFirm, "OUTCOUNTPACK", DataType::Int32);
    addData(UniQryWaresForFirm, "OUTSUMOFCLAIM", DataType::Double);
    addData(UniQryWaresForFirm, "OUTWARESGROUP", DataType::Int32);
    addData(UniQryWaresForFirm, "PRICEOFWARES", DataType::Double);
    addField(UniQryWaresForFirm, fixed("TYPEABC", 2, true));
}

void TuniFDataModul::setUpGoodsEditor()
{
    // The extended attributes of the goods of one group. A posted row is saved at
    // once and committed: the attributes by IDWARES, the bar code back into
    // LISTWARES, where it lives.
    name(UniQryEditWares, "UniQryEditWares");
    // The :id parameter picks the goods group, and only goods that have a listwares_ext row are
    // listed.
    name(UniDSEditWares, "UniDSEditWares");
    UniQryEditWares.sql().add(
        QStringLiteral("select lwe.*, lw.eancode, lw.codewares from listwares_ext lwe"));
    UniQryEditWares.sql().add(
        QStringLiteral("inner join CHOICE_WARES_IN_CHOICE_GROUP(:id) s on s.outwares=lwe.idwares"));
    UniQryEditWares.sql().add(QStringLiteral("inner join listwares lw on lw.id=lwe.idwares"));
    // :OLD_IDWARES takes the key as it was fetched, so the save goes to the goods row that was
    // read.
    UniQryEditWares.setUpdateSql(QStringLiteral(
        "execute procedure LISTWARES_EXT_SAVE(:OLD_IDWARES, :EANCODE, :CODETNVD, :CODECUSTOM, :BREND, "
        ":IDMUNUFACTORY, :PACKWARES, :WEIGHTNETTO, :WEIGHTBRUTTO, :BOXINPALLET, :DECRIPTION, :VOLUMEOFBOX, "
        ":IMPORTNAMEOFWARES, :ORDERINGENABLE)"));
    // After each post, the refresh reads the saved row back by its key, so eancode and codewares
    // show what the database now holds.
    UniQryEditWares.setRefreshSql(
        QStringLiteral("select lwe.*, lw.eancode, lw.codewares from listwares_ext lwe "
                       "inner join listwares lw on lw.id=lwe.idwares where lwe.idwares = :OLD_IDWARES"));
    // Each posted row is committed at once, so there is no separate save step for the editor.
    UniQryEditWares.setCommitEachWrite(true);
}

void TuniFDataModul::setUpSupplierOrder()
{
    name(UniQryCalcOrderForGoods, "UniQryCalcOrderForGoods");
    name(UniDSCalcOrderForGoods, "UniDSCalcOrderForGoods");
    auto& order = UniQryCalcOrderForGoods.sql();
    // The purchase price rides along (PURCHASEPRICE, shown nowhere) so that a corrected
    // quantity's purchase sum is worked out again as the select works it out.
    order.add(QStringLiteral("select lw.name, lw.codewares, lg.name, tt.*, "
                             "tt.totalneedpiesiwares*s.outvalue1, aw.typeabc, s.outvalue1 as PURCHASEPRICE "
                             "from temporderofwares tt"));
    // s.outvalue1 is the last purchase price as of :indate. The select multiplies it by
    // totalneedpiesiwares into an unnamed column, which the refresh re-reads under the name
    // MULTIPLY: 24 pieces at 3.50 give 84.
    order.add(QStringLiteral(" inner join calc_last_price_of_wares5(:indate, 0) s on s.outwares=tt.idwares"));
    order.add(QStringLiteral(" inner join listwares lw on lw.id=tt.idwares"));
    order.add(QStringLiteral(" inner join listwaresgroups lg on lg.id=lw.waresgroup"));
    order.add(QStringLiteral(" left join abcandwares aw on tt.idwares=aw.idwares"));
    order.add(QStringLiteral("where tt.iduser = :UserId"));
    // Reads, updates and UniSPCalcOrderForGoods all share UniTransactionOrderForGoods, so changes
    // made by one are visible to the others inside that transaction.
    UniQryCalcOrderForGoods.setTransaction(UniTransactionOrderForGoods);
    UniQryCalcOrderForGoods.setUpdateTransaction(UniTransactionOrderForGoods);
    // Every figure of the order the user corrects is written at once (the order grid
    // keeps no cache); the purchase sum follows the quantity.
    UniQryCalcOrderForGoods.setUpdateSql(QStringLiteral(
        "update TEMPORDEROFWARES set OSTSTART = :OSTSTART, AVRBUYS = :AVRBUYS, AVRBUYP = :AVRBUYP, "
        "DAYOFS = :DAYOFS, DAYOFP = :DAYOFP, PLANBUY = :PLANBUY, OSTSTAT = :OSTSTAT, "
        "TOTALNEEDPIESIWARES = :TOTALNEEDPIESIWARES where IDUSER = :OLD_IDUSER and IDWARES = :OLD_IDWARES"));
    // Recomputes the purchase sum from the stored quantity and the row's PURCHASEPRICE, cast to
    // numeric(18,4): a quantity of 10 at 2.5 gives 25.0000, the same product the select would
    // give.
    UniQryCalcOrderForGoods.setRefreshSql(QStringLiteral(
        "select tt.totalneedpiesiwares * cast(:PURCHASEPRICE as numeric(18,4)) as MULTIPLY "
        "from temporderofwares tt where tt.iduser = :OLD_IDUSER and tt.idwares = :OLD_IDWARES"));
    // commitRetaining makes each posted change durable while keeping the transaction's context, so
    // the open order grid keeps its rows.
    UniQryCalcOrderForGoods.events.afterPost = [this](Dataset&) {
        UniQryCalcOrderForGoods.updateTransaction().commitRetaining();
    };

    // Only the procedure name is set here; its parameters are bound when it is run.
    UniSPCalcOrderForGoods.setProcedureName(QStringLiteral("ORDEROFWARESINCLUDEPROMOPROC01"));
}

void TuniFDataModul::setUpLists()
{
    name(UniQryShopsAndCategoryOfWares, "UniQryShopsAndCategoryOfWares");
    UniQryShopsAndCategoryOfWares.sql().setText(QStringLiteral("select * from placeandwaressquare pws"));
    UniQryShopsAndCategoryOfWares.setTransaction(UniTrShopsAndCategoryOfWares);
    UniQryShopsAndCategoryOfWares.setUpdateTransaction(UniTrShopsAndCategoryOfWares);
    UniQryShopsAndCategoryOfWares.setInsertSql(
        QStringLiteral("insert into PLACEANDWARESSQUARE (IDPLACE, IDCATEGORY, ASQUARE) values (:IDPLACE, "
                       ":IDCATEGORY, :ASQUARE)"));
    // The where clause matches the key pair as fetched, so editing IDPLACE or IDCATEGORY rewrites
    // the same row under its new keys.
    UniQryShopsAndCategoryOfWares.setUpdateSql(QStringLiteral(
        "update PLACEANDWARESSQUARE set IDPLACE = :IDPLACE, IDCATEGORY = :IDCATEGORY, ASQUARE = :ASQUARE "
        "where IDPLACE = :OLD_IDPLACE and IDCATEGORY = :OLD_IDCATEGORY"));
    UniQryShopsAndCategoryOfWares.setDeleteSql(QStringLiteral(
        "delete from PLACEANDWARESSQUARE where IDPLACE = :OLD_IDPLACE and IDCATEGORY = :OLD_IDCATEGORY"));
    // The refresh uses the current key values, so after a key edit it finds the row under its new
    // keys.
    UniQryShopsAndCategoryOfWares.setRefreshSql(QStringLiteral(
        "select * from PLACEANDWARESSQUARE where IDPLACE = :IDPLACE and IDCATEGORY = :IDCATEGORY"));
    UniQryShopsAndCategoryOfWares.setCommitEachWrite(true);

    // The three lists differ only in table, columns and object name; each keys on ID and gets its
    // value from GEN_COMMON.
    setUpReferenceList(pFIBDSListStateOfBujet, "pFIBDSListStateOfBujet",
                       QStringLiteral("select ID, NAME, LINKTYPE from ZATRATSTATE"),
                       {"ZATRATSTATE", {"ID", "NAME", "LINKTYPE"}, {"ID"}});
    setUpReferenceList(pFIBDSListTypeOfState, "pFIBDSListTypeOfState",
                       QStringLiteral("select ID, NAME from  ZATRATYTYPE"),
                       {"ZATRATYTYPE", {"ID", "NAME"}, {"ID"}});
    setUpReferenceList(pFIBDSListDeparment, "pFIBDSListDeparment",
                       QStringLiteral("select ID, NAME, DOPCODE from LISTDEPARTMENT"),
                       {"LISTDEPARTMENT", {"ID", "NAME", "DOPCODE"}, {"ID"}});

    name(pFIBDSValueOfCost, "pFIBDSValueOfCost");
    name(DSValueOfCost, "DSValueOfCost");
    // Entries are limited to dates between the bound indate1 and indate2, inclusive.
    pFIBDSValueOfCost.sql().setText(
        QStringLiteral("select * from ZATRATY z where z.data between :indate1 and :indate2"));
    // MONTH, SUM, TYPE and COMMENT are quoted because they clash with SQL reserved words; left
    // unquoted, they would break the statements.
    pFIBDSValueOfCost.setInsertSql(QStringLiteral(
        R"(insert into ZATRATY (IDREC, DATA, "MONTH", IDPLACE, STATYA, "SUM", SCHEMA, TYPEPAY, "TYPE", USEIT, "COMMENT") )"
        R"(values (:IDREC, :DATA, :MONTH, :IDPLACE, :STATYA, :SUM, :SCHEMA, :TYPEPAY, :TYPE, :USEIT, :COMMENT))"));
    // A row is identified by the IDREC and DATA pair as fetched; the set list changes neither of
    // the two.
    pFIBDSValueOfCost.setUpdateSql(QStringLiteral(
        R"(update ZATRATY set "MONTH" = :MONTH, IDPLACE = :IDPLACE, STATYA = :STATYA, "SUM" = :SUM, SCHEMA = :SCHEMA, )"
        R"(TYPEPAY = :TYPEPAY, "TYPE" = :TYPE, USEIT = :USEIT, "COMMENT" = :COMMENT )"
        R"(where IDREC = :OLD_IDREC and DATA = :OLD_DATA)"));
    pFIBDSValueOfCost.setDeleteSql(
        QStringLiteral("delete from ZATRATY where IDREC = :OLD_IDREC and DATA = :OLD_DATA"));
    pFIBDSValueOfCost.setRefreshSql(
        QStringLiteral("select * from ZATRATY where IDREC = :IDREC and DATA = :DATA"));
    // IDREC comes from ZATRATY_ID when a row is inserted, before the insert statement runs.
    pFIBDSValueOfCost.setKeyGenerator(QStringLiteral("ZATRATY_ID"), QStringLiteral("IDREC"),
                                      GeneratorMode::AtInsert);
    pFIBDSValueOfCost.options() << fetchAll;
    // The budget tab has no save step: an edited cost entry is kept when posted.
    pFIBDSValueOfCost.setCommitEachWrite(true);
}

// A NULL in either factor clears the sum instead of counting it as 0: 3 pieces at a self price of
// 12.40 give 37.20 as money.
void TuniFDataModul::UniQryListDocsCalcFields(Dataset& dataset)
{
    const Field& quantity = dataset.fieldByName(QStringLiteral("OUTQUANTITY"));
    const Field& selfPrice = dataset.fieldByName(QStringLiteral("OUTSELFPRICE"));
    Field& sumOfSelf = dataset.fieldByName(QStringLiteral("SumOfSelf"));
    if (quantity.isNull() || selfPrice.isNull())
        sumOfSelf.clear();
    else
        sumOfSelf.setAsMoney(platform::format::Money::fromDouble(quantity.asDouble() * selfPrice.asDouble()));
}

void TuniFDataModul::UniQryCustomWaresFromShopDATACORRECTChange(Field& field)
{
    const std::optional<double> correction = positive(field);
    if (!correction)
        return;
    Dataset& dataset = field.dataset();
    dataset.fieldByName(QStringLiteral("SUMOFCLAIM"))
        .setAsDouble(dataset.fieldByName(QStringLiteral("PRICEOFWARES")).asDouble() * *correction);
}

// Shared by the firm and shop queries. The pack count is only redone when the pack size is
// positive, so a need of 24 at 10 per pack gives 2 packs, while the claim sum is always price ×
// need.
void TuniFDataModul::UniQryWaresForFirmOUTWARESNEEDEDChange(Field& field)
{
    Dataset& dataset = field.dataset();
    const double needed = field.asDouble();
    if (const std::optional<double> pack = positive(dataset.fieldByName(QStringLiteral("OUTWARESINPACK"))))
        dataset.fieldByName(QStringLiteral("OUTCOUNTPACK"))
            .setAsInteger(platform::format::roundHalfEvenToInt(needed / *pack));
    dataset.fieldByName(QStringLiteral("OUTSUMOFCLAIM"))
        .setAsDouble(dataset.fieldByName(QStringLiteral("PRICEOFWARES")).asDouble() * needed);
}

// A pack size of 0, a negative or NULL leaves OUTCOUNTPACK untouched and avoids dividing by zero;
// a need of 30 at 8 per pack gives 3.75, stored as 4.
void TuniFDataModul::UniQryWaresForFirmOUTWARESINPACKChange(Field& field)
{
    const std::optional<double> pack = positive(field);
    if (!pack)
        return;
    Dataset& dataset = field.dataset();
    const double needed = dataset.fieldByName(QStringLiteral("OUTWARESNEEDED")).asDouble();
    dataset.fieldByName(QStringLiteral("OUTCOUNTPACK"))
        .setAsInteger(platform::format::roundHalfEvenToInt(needed / *pack));
}
