/*
 * Builds the selection module's queries on one connection and derives their display values. The
 * constructor hooks the connection so shared settings are copied in before each connect, then five
 * setup steps give each query its SQL, declared fields and handlers. Stock queries fill average
 * cost, markup and stock values per record. The cheques query fills each cheque's discount share.
 * The ordering dataset keeps SUMPRODUCT in step with an edited quantity. The level assignment
 * opens its four lookups before it opens itself, and place groups act as master of their places.
 */
#include "data/UniDMpFBSelectData.h"

#include "data/KorvelGlobalVar.h"
#include "data/PersistentFields.h"
#include "data/TableStatements.h"
#include "platform/dataset/field.h"
#include "platform/format/formatfloat.h"
#include "platform/format/money.h"

using platform::dataset::Dataset;
using platform::dataset::DataType;
using platform::dataset::Field;
using platform::dataset::GeneratorMode;
using platform::dataset::Query;
using platform::format::Money;

namespace {

using namespace PersistentFields;

// 100 * (retail - purchase) / purchase in whole percent, halves to the even
// neighbour, as an integer field stores it.
int markupPercent(double purchase, double retail)
{
    // Callers only call this once the purchase price is known to be above zero, so the divisor is
    // never zero. Example: purchase 80 and retail 90.2 give 100 * 10.2 / 80 = 12.75, stored as 13.
    // Purchase 200 and retail 225 give exactly 12.5, stored as 12. A retail price below purchase
    // gives a negative markup: 100 and 90 give -10.
    return platform::format::roundHalfEvenToInt(100.0 * (retail - purchase) / purchase);
}

} // namespace

// Members are initialised in declaration order, so UniConnectionDMSelectData exists before
// anything here is bound to it. Each data source takes the address of the query it shows.
// pFIBCDSOrderProduct feeds two sources. pFIBSptpOrderProduct is also tied to UniTransaction2, and
// pFIBScripterUpdate to UniTrSelectData.
TUniDMSelecData::TUniDMSelecData(QObject* owner)
    : QObject(owner), UniTransaction1(UniConnectionDMSelectData), UniTransaction2(UniConnectionDMSelectData),
      UniTrSelectData(UniConnectionDMSelectData), pFIBDSSelectWaresOst(UniConnectionDMSelectData),
      DSSelectWaresOst(&pFIBDSSelectWaresOst), pFIBDSSelectWaresOst2(UniConnectionDMSelectData),
      DSSelectWaresOst2(&pFIBDSSelectWaresOst2), pFIBDSSelectWaresOst3(UniConnectionDMSelectData),
      DSSelectWaresOst3(&pFIBDSSelectWaresOst3), pFIBDSListDataOfCheck(UniConnectionDMSelectData),
      DSListDataOfCheck(&pFIBDSListDataOfCheck), pFIBDSSelectABCXYZ(UniConnectionDMSelectData),
      DSSelectABCXYZ(&pFIBDSSelectABCXYZ),
      pFIBCDSOrderProduct(UniConnectionDMSelectData), UniDSOrderProduct(&pFIBCDSOrderProduct),
      DSOrderProduct(&pFIBCDSOrderProduct), pFIBDSOrderProduct2(UniConnectionDMSelectData),
      pFIBSptpOrderProduct(UniConnectionDMSelectData, UniTransaction2),
      pFIBScripterUpdate(UniConnectionDMSelectData, UniTrSelectData),
      UniStrProcCommon(UniConnectionDMSelectData), UniQryListWaresLevel(UniConnectionDMSelectData),
      UniDSListWaresLevel(&UniQryListWaresLevel), pFIBDSLookupWlevel1(UniConnectionDMSelectData),
      DSLookupWlevel1(&pFIBDSLookupWlevel1), pFIBDSLookupWlevel2(UniConnectionDMSelectData),
      DSLookupWlevel2(&pFIBDSLookupWlevel2), pFIBDSLookupWlevel3(UniConnectionDMSelectData),
      DSLookupWlevel3(&pFIBDSLookupWlevel3), UniQryLookupWLevel4(UniConnectionDMSelectData),
      DSLookupWLevel4(&UniQryLookupWLevel4), UniQryListSellers(UniConnectionDMSelectData),
      UniDSListSellers(&UniQryListSellers), UniQryChoiceWaresZone(UniConnectionDMSelectData),
      UniDSChoiceWaresZone(&UniQryChoiceWaresZone), UniQryCalcSellWaresZone(UniConnectionDMSelectData),
      UniDSCalcSellWaresZone(&UniQryCalcSellWaresZone), UniQryOstForWaresZONE(UniConnectionDMSelectData),
      UniDSOstForWaresZONE(&UniQryOstForWaresZONE), UniQryListTegOfPlace(UniConnectionDMSelectData),
      UniDSListTegOfPlace(&UniQryListTegOfPlace), UniQryPlaceForTeg(UniConnectionDMSelectData),
      UniDSPlaceForTeg(&UniQryPlaceForTeg)
{
    setObjectName(QStringLiteral("UniDMSelecData"));
    // The hook runs at each connect, not once here, so a change to the shared KorvelGlobalVar
    // settings made after construction still reaches the next connect.
    UniConnectionDMSelectData.setBeforeConnect(
        [this](platform::db::Connection&) { UniConnectionDMSelectDataBeforeConnect(); });
    UniConnectionDMSelectData.setAfterConnect(SessionUser::afterConnect);
    setUpStock();
    setUpCheques();
    setUpOrdering();
    setUpLevels();
    setUpReferences();
    // The drill-down dataset only gets a name here: no SQL, fields or handlers are set for it in
    // this module.
    name(cxPivotGridDrillDownDataSetVolumeOfSell, "cxPivotGridDrillDownDataSetVolumeOfSell");
}

TUniDMSelecData::~TUniDMSelecData()
{
    // The global is cleared only if it still points at this instance, so destroying some other
    // instance leaves a live module's pointer in place.
    if (UniDMSelecData == this)
        UniDMSelecData = nullptr;
}

void TUniDMSelecData::UniConnectionDMSelectDataBeforeConnect()
{
    using namespace KorvelGlobalVar;
    auto& c = UniConnectionDMSelectData;
    c.setDatabase(ADataBaseName);
    c.setPort(APort);
    c.setServer(AServerName);
    // Options left from an earlier connect are dropped before anything is set. That leaves
    // UseUnicode, set last, as the only option this hook adds.
    c.clearOptions();
    c.setUser(AUserName);
    c.setPassword(APassword);
    c.setRole(ARole);
    c.setClientLibrary(AClientBase);
    c.setCharacterSet(QStringLiteral("UTF8"));
    c.setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
}

void TUniDMSelecData::setUpStock()
{
    name(pFIBDSSelectWaresOst, "pFIBDSSelectWaresOst");
    name(DSSelectWaresOst, "DSSelectWaresOst");
    // The date range and last argument of waresost_s are literals in the text, so this query takes
    // no parameters. The inner join keeps only stock rows whose goods exist in listwares.
    pFIBDSSelectWaresOst.sql().setText(QStringLiteral(
        "select sk.*, lw.name, lw.waresgroup, lw.codewares from waresost_s('01.03.2024', '01.03.2024', 0) sk "
        "inner join listwares lw on lw.id=sk.OUTIDWARES"));
    pFIBDSSelectWaresOst.setReadOnly(true);
    // PRICE is the only calculated field. All other fields map result columns. NAME, WARESGROUP
    // and CODEWARES come from the listwares join.
    addFields(pFIBDSSelectWaresOst, {
                                        {"OUTDATA", DataType::Date},
                                        {"OUTIDFIRM", DataType::Int32},
                                        {"OUTIDPLACE", DataType::Int32},
                                        {"OUTIDWARES", DataType::Int32},
                                        {"OUTOSTMONEYBEGIN", DataType::Double},
                                        {"OUTOSTQUANTITYBEGIN", DataType::Double},
                                        {"OUTOSTMONEYEND", DataType::Double},
                                        {"OUTOSTQUANTITYEND", DataType::Double},
                                        {"NAME", DataType::String, 300, true},
                                        {"WARESGROUP", DataType::Int32, 0, true},
                                        fixed("CODEWARES", 30, true),
                                        calculated("PRICE", DataType::Money, "Цена за ед. "),
                                    });
    // The handler runs for each record as it is fetched or changed, so PRICE always reflects that
    // row's end stock.
    pFIBDSSelectWaresOst.events.onCalcFields = [this](Dataset& d) { pFIBDSSelectWaresOstCalcFields(d); };

    name(pFIBDSSelectWaresOst2, "pFIBDSSelectWaresOst2");
    name(DSSelectWaresOst2, "DSSelectWaresOst2");
    auto& stock = pFIBDSSelectWaresOst2.sql();
    // End quantities are summed per firm and goods over :indate1..:indate2, then priced from
    // calc_last_price_of_wares5 at :indate. OUTVALUE1 holds the purchase price and OUTVALUE2 the
    // retail price. Both joins are inner joins, so goods with no price row or no crossdata row are
    // left out.
    stock.add(QStringLiteral(
        "Select sk.outidfirm, sk.outidwares, sum(sk.outostquantityend) as outost, lw.waresgroup, "
        "lw.codewares, "
        "lc.outvalue1, lc.outvalue2, cs.id_1c as UniImportCode from  waresost_s(:indate1, :indate2, "
        ":intypeprice) sk "
        "inner join calc_last_price_of_wares5(:indate, :intypeprice) lc on lc.outwares=sk.OUTIDWARES "
        "inner join listwares lw on lw.id=sk.OUTIDWARES inner join  crossdata cs on cs.id_ib=lw.id "));
    // The filter is added as its own line between the joins and the group by. Every non-aggregate
    // column of the select must appear in the group-by list that follows, so a column added to the
    // select also has to be added there.
    stock.add(QStringLiteral(" where cs.idobject=6"));
    stock.add(QStringLiteral(" group by sk.outidfirm, sk.outidwares, lw.WARESGROUP, lw.codewares, "
                             "lc.outvalue1, lc.outvalue2, cs.id_1c"));
    pFIBDSSelectWaresOst2.setReadOnly(true);
    // The three calculated fields come first. All of them are filled by
    // pFIBDSSelectWaresOst2CalcFields from OUTVALUE1, OUTVALUE2 and OUTOST.
    addFields(pFIBDSSelectWaresOst2, {
                                         calculated("pricemarkup", DataType::Int32, "Маржа"),
                                         calculated("SumOfOst", DataType::Money, "Остаток руб."),
                                         calculated("SumWithMarja", DataType::Money, "Сумма реализации"),
                                         {"OUTIDFIRM", DataType::Int32},
                                         {"OUTIDWARES", DataType::Int32},
                                         {"OUTOST", DataType::Double, 0, false, false, "Остаток в ед."},
                                         {"WARESGROUP", DataType::Int32},
                                         fixed("CODEWARES", 30),
                                         {"OUTVALUE1", DataType::Money, 0, false, false, "Цена закупа"},
                                         {"OUTVALUE2", DataType::Money, 0, false, false, "Розничная цена"},
                                         {"UNIIMPORTCODE", DataType::String, 100},
                                     });
    pFIBDSSelectWaresOst2.fieldByName(QStringLiteral("UNIIMPORTCODE")).setRequired(true);
    pFIBDSSelectWaresOst2.events.onCalcFields = [this](Dataset& d) { pFIBDSSelectWaresOst2CalcFields(d); };

    name(pFIBDSSelectWaresOst3, "pFIBDSSelectWaresOst3");
    name(DSSelectWaresOst3, "DSSelectWaresOst3");
    // No stock is read here: each goods item gets its last prices at :indate, its import code, and
    // the group returned as its first top group. The joins can repeat a goods row, and distinct
    // collapses such identical rows.
    pFIBDSSelectWaresOst3.sql().add(QStringLiteral(
        "Select distinct lw.id, lw.name, lg.id as ID2, lw.codewares, lc.outvalue1, lc.outvalue2, "
        "cs.id_1c as UniImportCode from listwares lw "
        "inner join calc_last_price_of_wares5(:indate, :intypeprice) lc on lc.outwares=lw.ID "
        "inner join  crossdata cs on cs.id_ib=lw.id "
        "inner join choice_waresgroup_top_first(0) topg on topg.outwares=lw.id "
        "inner join listwaresgroups lg on lg.id=topg.outfirstgroup "));
    pFIBDSSelectWaresOst3.sql().add(QStringLiteral(" where cs.idobject=6"));
    pFIBDSSelectWaresOst3.setReadOnly(true);
    addFields(pFIBDSSelectWaresOst3, {
                                         calculated("pricemarkup", DataType::Int32, "Наценка"),
                                         {"ID", DataType::Int32},
                                         {"NAME", DataType::String, 300},
                                         {"ID2", DataType::Int32},
                                         fixed("CODEWARES", 30),
                                         {"OUTVALUE1", DataType::Money},
                                         {"OUTVALUE2", DataType::Money},
                                         {"UNIIMPORTCODE", DataType::String, 100},
                                         calculated("StringPrice", DataType::String, "Симв. роз. цена", 20),
                                     });
    pFIBDSSelectWaresOst3.fieldByName(QStringLiteral("ID")).setRequired(true);
    // The handler fills the markup and the text form of the retail price for each record.
    pFIBDSSelectWaresOst3.events.onCalcFields = [this](Dataset& d) { pFIBDSSelectWaresOst3CalcFields(d); };
}

void TUniDMSelecData::setUpCheques()
{
    name(pFIBDSListDataOfCheck, "pFIBDSListDataOfCheck");
    name(DSListDataOfCheck, "DSListDataOfCheck");
    auto& cheques = pFIBDSListDataOfCheck.sql();
    // The raw-string delimiter takes the final parenthesis, so the subselect is still open here
    // and is closed by the text added next. Per line, the inner select computes the cost as
    // selfprice * quantity and the discount as retail price * quantity minus the line's SUM. The
    // outer select groups by cheque and counts distinct goods as IW.
    cheques.add(QStringLiteral(
        R"(select data, tm, ncheck, tp, idplace, firm, sum(sm) sm, sum(qt) qt, count(distinct iw) iw, sum(selfsum) sumself, sum(discont) discont from (select ld."DATE" data, ld."TIME" tm, ld.number ncheck, ld."TYPE" tp, ld.idwares, ld.idplace, ld.firm, ld."SUM" sm, ld.quantity qt, ld.idwares iw, ld.selfprice*(ld.quantity) selfsum, ds.price*(ld.quantity)-ld."SUM" discont from listdocs ld inner join select_retail_price_waresindoc(:indate1, :indate2) ds on ds.id=ld.id )"));
    // The date filter sits inside the subselect and ends with the subselect's closing parenthesis,
    // so it limits lines before they are grouped into cheques.
    cheques.add(QStringLiteral(R"(where ld."DATE" between :indate1 and :indate2))"));
    cheques.add(QStringLiteral(" group by  data, tm, ncheck, tp, idplace, firm"));
    pFIBDSListDataOfCheck.setReadOnly(true);
    // The calculated field is kept in a local only so that it is listed first. Its display format
    // is set after addFields, once the field exists.
    FieldSpec prdiscont = calculated("prdiscont", DataType::Double, "% Cкидки по чеку");
    addFields(pFIBDSListDataOfCheck, {
                                         prdiscont,
                                         {"DATA", DataType::Date},
                                         {"TM", DataType::Time},
                                         {"NCHECK", DataType::String, 50},
                                         {"TP", DataType::Int32},
                                         {"IDPLACE", DataType::Int32},
                                         {"FIRM", DataType::Int32},
                                         {"SM", DataType::Double},
                                         {"QT", DataType::Double},
                                         {"SUMSELF", DataType::Double},
                                         {"DISCONT", DataType::Double},
                                         {"IW", DataType::Int64},
                                     });
    // The share is shown with at most one decimal, for example 11.1 for 11.111.
    pFIBDSListDataOfCheck.fieldByName(QStringLiteral("prdiscont")).setDisplayFormat(QStringLiteral("###.#"));
    pFIBDSListDataOfCheck.events.onCalcFields = [this](Dataset& d) { pFIBDSListDataOfCheckCalcFields(d); };

    name(pFIBDSSelectABCXYZ, "pFIBDSSelectABCXYZ");
    name(DSSelectABCXYZ, "DSSelectABCXYZ");
    // Twelve parameters go straight to CALC_ABC_XYZ. No fields are declared for this query, unlike
    // the other stock and cheque queries.
    pFIBDSSelectABCXYZ.sql().setText(QStringLiteral(
        "select * from CALC_ABC_XYZ(:inobject, :inabstype, :inxyztype, :ina, :inb, :inc, :inx, :iny, :inz, "
        ":vbuffer, :indate1, :indate2)"));
    pFIBDSSelectABCXYZ.setReadOnly(true);
}

void TUniDMSelecData::setUpOrdering()
{
    name(pFIBCDSOrderProduct, "pFIBCDSOrderProduct");
    name(UniDSOrderProduct, "UniDSOrderProduct");
    name(DSOrderProduct, "DSOrderProduct");
    // SUMPRODUCT is first computed by the server as price times needed quantity. After that, the
    // change handler keeps it current. The left join keeps goods that have no ABCANDWARES row,
    // with typeabc null.
    pFIBCDSOrderProduct.sql().setText(
        QStringLiteral("select d.outwares, d.outplace, d.wares1c, d.place1c, d.outcodewares, "
                       "d.priceofwares*(d.outwaresneeded) as SUMPRODUCT, d.priceofwares, d.outwaresneeded, "
                       "d.outwaresby, d.outendostofplace, "
                       "d.outostofmainshop, d.outbyfordaystandart, d.outbyfordayperiod, d.outdaysostofshop, "
                       "d.outwaresgroup, "
                       "aw.typeabc from db_calc4(:indate1, :indate2, :indayforby, :inaction, 0,:NUMDOC) d "
                       "left join ABCANDWARES aw on d.outwares=aw.idwares "));
    pFIBCDSOrderProduct.setCachedUpdates(true);
    addFields(pFIBCDSOrderProduct, {
                                       {"OUTWARES", DataType::Int32},
                                       {"OUTPLACE", DataType::Int32},
                                       {"WARES1C", DataType::String, 100},
                                       {"PLACE1C", DataType::String, 100},
                                       fixed("OUTCODEWARES", 30),
                                       // Shown read-only; it follows the corrected quantity.
                                       {"SUMPRODUCT", DataType::Double},
                                       {"PRICEOFWARES", DataType::Double},
                                       {"OUTWARESNEEDED", DataType::Int32},
                                       {"OUTWARESBY", DataType::Double},
                                       {"OUTENDOSTOFPLACE", DataType::Double},
                                       {"OUTOSTOFMAINSHOP", DataType::Double},
                                       {"OUTBYFORDAYSTANDART", DataType::Double},
                                       {"OUTBYFORDAYPERIOD", DataType::Double},
                                       {"OUTDAYSOSTOFSHOP", DataType::Int32},
                                       {"OUTWARESGROUP", DataType::Int32},
                                       fixed("typeabc", 2),
                                   });
    // Example: with PRICEOFWARES 12.5, changing OUTWARESNEEDED to 8 sets SUMPRODUCT to 100 in the
    // cached row.
    pFIBCDSOrderProduct.fieldByName(QStringLiteral("OUTWARESNEEDED"))
        .setOnChange([this](platform::dataset::Field& field) { pFIBCDSOrderProductOUTWARESNEEDEDChange(field); });

    name(pFIBDSOrderProduct2, "pFIBDSOrderProduct2");
    // All arguments of db_calc4 are literals, so this query takes no parameters. No data source or
    // fields are set up for it here.
    pFIBDSOrderProduct2.sql().setText(QStringLiteral(
        "select d.outwares, d.outplace, d.wares1c, d.place1c, d.outcodewares, "
        "d.priceofwares*d.outwaresneeded as SUMPRODUCT, d.outwaresneeded, d.outwaresby, d.outendostofplace, "
        "d.outostofmainshop, d.outbyfordaystandart, d.outbyfordayperiod, d.outdaysostofshop, d.outwaresgroup "
        "from db_calc4(null, null, 7, 2, 0, 'NON') d"));
    pFIBDSOrderProduct2.setCachedUpdates(true);
    pFIBDSOrderProduct2.options() << fetchAll;

    // The stored procedure shares UniTrSelectData with pFIBScripterUpdate.
    UniStrProcCommon.setTransaction(UniTrSelectData);
}

void TUniDMSelecData::setUpLevels()
{
    name(UniQryListWaresLevel, "UniQryListWaresLevel");
    name(UniDSListWaresLevel, "UniDSListWaresLevel");
    // One row per goods item holds its four level ids, plus the goods code from listwares. The
    // write statements touch only ANLISTWARESLEVEL, and no delete statement is set.
    UniQryListWaresLevel.sql().setText(
        QStringLiteral("select lw.codewares, l.IDWARES, l.IDLEVEL1, l.IDLEVEL2, l.IDLEVEL3, l.IDLEVEL4 from "
                       "ANLISTWARESLEVEL l "
                       "inner join listwares lw on lw.id=l.idwares"));
    UniQryListWaresLevel.setInsertSql(
        QStringLiteral("insert into ANLISTWARESLEVEL (IDWARES, IDLEVEL1, IDLEVEL2, IDLEVEL3, IDLEVEL4) "
                       "values (:IDWARES, :IDLEVEL1, :IDLEVEL2, :IDLEVEL3, :IDLEVEL4)"));
    // The update finds the row by OLD_IDWARES, so the goods id of a row can itself be changed and
    // still hit the stored row.
    UniQryListWaresLevel.setUpdateSql(QStringLiteral(
        "update ANLISTWARESLEVEL set IDWARES = :IDWARES, IDLEVEL1 = :IDLEVEL1, IDLEVEL2 = :IDLEVEL2, "
        "IDLEVEL3 = :IDLEVEL3, IDLEVEL4 = :IDLEVEL4 where IDWARES = :OLD_IDWARES"));
    // The refresh statement rereads a single row by its goods id, with the same join as the main
    // text, so CODEWARES stays filled.
    UniQryListWaresLevel.setRefreshSql(
        QStringLiteral("select lw.codewares, l.IDWARES, l.IDLEVEL1, l.IDLEVEL2, l.IDLEVEL3, l.IDLEVEL4 from "
                       "ANLISTWARESLEVEL l "
                       "inner join listwares lw on lw.id=l.idwares where l.IDWARES = :IDWARES"));
    // A posted assignment is committed at once, so that leaving the window keeps it.
    UniQryListWaresLevel.setCommitEachWrite(true);
    UniQryListWaresLevel.events.beforeOpen = [this](Dataset& d) { UniQryListWaresLevelBeforeOpen(d); };

    // The entries differ only in component, names and level number, which lets one loop configure
    // all four lookups the same way.
    struct Lookup
    {
        Query* query;
        platform::dataset::DataSource* source;
        const char* queryName;
        const char* sourceName;
        int level;
    };
    const Lookup lookups[] = {
        {&pFIBDSLookupWlevel1, &DSLookupWlevel1, "pFIBDSLookupWlevel1", "DSLookupWlevel1", 1},
        {&pFIBDSLookupWlevel2, &DSLookupWlevel2, "pFIBDSLookupWlevel2", "DSLookupWlevel2", 2},
        {&pFIBDSLookupWlevel3, &DSLookupWlevel3, "pFIBDSLookupWlevel3", "DSLookupWlevel3", 3},
        {&UniQryLookupWLevel4, &DSLookupWLevel4, "UniQryLookupWLevel4", "DSLookupWLevel4", 4},
    };
    for (const Lookup& l : lookups) {
        name(*l.query, l.queryName);
        name(*l.source, l.sourceName);
        // For level 3 the text becomes "... where an.typelevel=3".
        l.query->sql().setText(
            QStringLiteral("select an.idlevel, an.name from anlistlevelsforwares an  where an.typelevel=%1")
                .arg(l.level));
        // The lookups read through UniTransaction1 and are read-only. The assignment's edits never
        // go through them.
        l.query->setTransaction(UniTransaction1);
        l.query->setReadOnly(true);
    }
}

void TUniDMSelecData::setUpReferences()
{
    name(UniQryListSellers, "UniQryListSellers");
    name(UniDSListSellers, "UniDSListSellers");
    UniQryListSellers.sql().setText(
        QStringLiteral("select ID, NAME, MINSUM, MINSUMPERYEAR, PERIODDAYS from LISTCLIENTSELLERS"));
    // The suppliers window edits and appends terms row by row: each posted row is
    // written to LISTCLIENTSELLERS and committed.
    setTableStatements(UniQryListSellers,
                       {"LISTCLIENTSELLERS", {"ID", "NAME", "MINSUM", "MINSUMPERYEAR", "PERIODDAYS"}, {"ID"}});
    UniQryListSellers.setCommitEachWrite(true);

    name(UniQryChoiceWaresZone, "UniQryChoiceWaresZone");
    name(UniDSChoiceWaresZone, "UniDSChoiceWaresZone");
    // The three zone queries call AN_CALC_ZONE_wares for the current date. They differ only in its
    // first argument and in the columns they select. None of them is given write statements.
    UniQryChoiceWaresZone.sql().setText(QStringLiteral(
        R"( SELECT lz.outidzone, lz.outmin, lz.outmax, lz.outcountwares from  "AN_CALC_ZONE_wares"(1,current_date,current_date) lz)"));
    name(UniQryCalcSellWaresZone, "UniQryCalcSellWaresZone");
    name(UniDSCalcSellWaresZone, "UniDSCalcSellWaresZone");
    UniQryCalcSellWaresZone.sql().setText(QStringLiteral(
        R"( SELECT lz.outidzone, lz.outmax, lz.outmin, lz.outcountwares from "AN_CALC_ZONE_wares"(2,current_date,current_date) lz)"));
    name(UniQryOstForWaresZONE, "UniQryOstForWaresZONE");
    name(UniDSOstForWaresZONE, "UniDSOstForWaresZONE");
    UniQryOstForWaresZONE.sql().setText(QStringLiteral(
        R"( SELECT lz.outidzone, lz.outcountwares, lz.outmin,  lz.outmin2 from  "AN_CALC_ZONE_wares"(3,current_date,current_date) lz)"));

    name(UniQryListTegOfPlace, "UniQryListTegOfPlace");
    name(UniDSListTegOfPlace, "UniDSListTegOfPlace");
    // The place groups get a full set of statements. The lock statement reads the row by its old
    // id with FOR UPDATE WITH LOCK, and the refresh rereads it by ID after each post.
    UniQryListTegOfPlace.sql().setText(QStringLiteral("select * from PLACETYPETEG"));
    UniQryListTegOfPlace.setInsertSql(
        QStringLiteral("insert into PLACETYPETEG (ID, ANAME) values (:ID, :ANAME)"));
    UniQryListTegOfPlace.setUpdateSql(
        QStringLiteral("update PLACETYPETEG set ANAME = :ANAME where ID = :OLD_ID"));
    UniQryListTegOfPlace.setDeleteSql(QStringLiteral("delete from PLACETYPETEG where ID = :OLD_ID"));
    UniQryListTegOfPlace.setLockSql(
        QStringLiteral("select ID from PLACETYPETEG where ID = :OLD_ID FOR UPDATE WITH LOCK"));
    UniQryListTegOfPlace.setRefreshSql(QStringLiteral("select * from PLACETYPETEG where ID = :ID"));
    UniQryListTegOfPlace.setRefreshAfterPost(true);
    // The ID is drawn from LISTPLACE_ID when a row is inserted, so a new group already has its ID
    // before it is posted. A place added under it can therefore copy that ID.
    UniQryListTegOfPlace.setKeyGenerator(QStringLiteral("LISTPLACE_ID"), QStringLiteral("ID"),
                                         GeneratorMode::AtInsert);
    addFields(UniQryListTegOfPlace, {{"ID", DataType::Int32}, {"ANAME", DataType::String, 50}});

    // The places of the current group: the dataset adds "ID = :ID" to the text.
    name(UniQryPlaceForTeg, "UniQryPlaceForTeg");
    name(UniDSPlaceForTeg, "UniDSPlaceForTeg");
    UniQryPlaceForTeg.sql().setText(QStringLiteral("select * from PLACEDETAILFORTEG"));
    UniQryPlaceForTeg.setMasterSource(&UniDSListTegOfPlace);
    // The group's ID is matched to the place's ID, so only the places of the current group are
    // shown.
    UniQryPlaceForTeg.setMasterFields(QStringLiteral("ID"), QStringLiteral("ID"));
    UniQryPlaceForTeg.options() << fetchAll;
    // A place row is known by the pair ID and IDPLACE. Update and delete therefore match both old
    // values, and moving a place to another IDPLACE still finds its stored row.
    UniQryPlaceForTeg.setInsertSql(QStringLiteral(
        "insert into PLACEDETAILFORTEG (ID, IDPLACE, PLACETYPE) values (:ID, :IDPLACE, :PLACETYPE)"));
    UniQryPlaceForTeg.setUpdateSql(
        QStringLiteral("update PLACEDETAILFORTEG set IDPLACE = :IDPLACE, PLACETYPE = :PLACETYPE "
                       "where ID = :OLD_ID and IDPLACE = :OLD_IDPLACE"));
    UniQryPlaceForTeg.setDeleteSql(
        QStringLiteral("delete from PLACEDETAILFORTEG where ID = :OLD_ID and IDPLACE = :OLD_IDPLACE"));
    // A new place belongs to the current group, a shop until said otherwise.
    UniQryPlaceForTeg.events.onNewRecord = [this](Dataset& d) {
        // When the groups are closed or empty, ID is left unset and only PLACETYPE is filled.
        if (UniQryListTegOfPlace.isActive() && UniQryListTegOfPlace.recordCount() > 0)
            d.fieldByName(QStringLiteral("ID")).setAsInteger(UniQryListTegOfPlace.fieldByName(QStringLiteral("ID")).asInteger());
        d.fieldByName(QStringLiteral("PLACETYPE")).setAsString(QStringLiteral("S"));
    };
    // The groups and their places are written for good as each row is posted.
    for (Query* list : {&UniQryListTegOfPlace, &UniQryPlaceForTeg})
        list->setCommitEachWrite(true);
}

void TUniDMSelecData::UniQryListWaresLevelBeforeOpen(Dataset&)
{
    // The dataset argument is not used. The lookups open before the assignment finishes opening,
    // so level names are available when its first rows are shown.
    for (Query* lookup :
         {&pFIBDSLookupWlevel1, &pFIBDSLookupWlevel2, &pFIBDSLookupWlevel3, &UniQryLookupWLevel4})
        lookup->open();
}

void TUniDMSelecData::pFIBDSSelectWaresOstCalcFields(Dataset& dataset)
{
    // Example: OUTOSTMONEYEND 150 with OUTOSTQUANTITYEND 12 gives PRICE 12.5. A null, zero or
    // negative quantity gives a zero Money rather than a division.
    const Field& quantity = dataset.fieldByName(QStringLiteral("OUTOSTQUANTITYEND"));
    Field& price = dataset.fieldByName(QStringLiteral("PRICE"));
    if (!quantity.isNull() && quantity.asDouble() > 0)
        price.setAsMoney(Money::fromDouble(dataset.fieldByName(QStringLiteral("OUTOSTMONEYEND")).asDouble() /
                                           quantity.asDouble()));
    else
        price.setAsMoney(Money());
}

void TUniDMSelecData::pFIBDSSelectWaresOst2CalcFields(Dataset& dataset)
{
    const Field& purchase = dataset.fieldByName(QStringLiteral("OUTVALUE1"));
    Field& markup = dataset.fieldByName(QStringLiteral("pricemarkup"));
    Field& sumOfOst = dataset.fieldByName(QStringLiteral("SumOfOst"));
    Field& sumWithMarja = dataset.fieldByName(QStringLiteral("SumWithMarja"));
    // Written as !(x > 0), the test is also true for NaN, so any purchase price that is not
    // positive gives markup -1 and both sums zero.
    if (purchase.isNull() || !(purchase.asDouble() > 0)) {
        markup.setAsInteger(-1);
        sumOfOst.setAsMoney(Money());
        sumWithMarja.setAsMoney(Money());
        return;
    }
    markup.setAsInteger(
        markupPercent(purchase.asDouble(), dataset.fieldByName(QStringLiteral("OUTVALUE2")).asDouble()));
    // SumOfOst values the summed end stock at the purchase price. Example: OUTVALUE1 80 and OUTOST
    // 10 give 800.
    sumOfOst.setAsMoney(
        Money::fromDouble(purchase.asDouble() * dataset.fieldByName(QStringLiteral("OUTOST")).asDouble()));
    // The stored, whole-percent markup, as the grid shows it.
    sumWithMarja.setAsMoney(
        Money::fromDouble(sumOfOst.asMoney().toDouble() * (1.0 + markup.asInteger() / 100.0)));
}

void TUniDMSelecData::pFIBDSSelectWaresOst3CalcFields(Dataset& dataset)
{
    const Field& purchase = dataset.fieldByName(QStringLiteral("OUTVALUE1"));
    const Field& retail = dataset.fieldByName(QStringLiteral("OUTVALUE2"));
    Field& markup = dataset.fieldByName(QStringLiteral("pricemarkup"));
    // The same markup rule as the second stock query applies, including -1 when the purchase price
    // is null, zero or negative.
    if (!purchase.isNull() && purchase.asDouble() > 0)
        markup.setAsInteger(markupPercent(purchase.asDouble(), retail.asDouble()));
    else
        markup.setAsInteger(-1);
    // A null retail price gives an empty string. Otherwise the Money value is formatted by
    // floatToStr.
    dataset.fieldByName(QStringLiteral("StringPrice"))
        .setAsString(retail.isNull() ? QString() : platform::format::floatToStr(retail.asMoney()));
}

void TUniDMSelecData::pFIBDSListDataOfCheckCalcFields(Dataset& dataset)
{
    const Field& sum = dataset.fieldByName(QStringLiteral("SM"));
    const Field& discount = dataset.fieldByName(QStringLiteral("DISCONT"));
    Field& share = dataset.fieldByName(QStringLiteral("prdiscont"));
    // SM is after discount, so the share is taken of SM + DISCONT, the cheque's value at retail
    // prices. Example: SM 90 and DISCONT 10 give 10. A null value, a non-positive SM or a negative
    // discount clears the field, so it shows blank.
    if (!sum.isNull() && !discount.isNull() && sum.asDouble() > 0 && discount.asDouble() >= 0)
        share.setAsDouble(discount.asDouble() / (sum.asDouble() + discount.asDouble()) * 100.0);
    else
        share.clear();
}

void TUniDMSelecData::pFIBCDSOrderProductOUTWARESNEEDEDChange(Field& field)
{
    // The handler works on the row of the changed field's own dataset, the cached ordering row
    // being edited.
    Dataset& dataset = field.dataset();
    dataset.fieldByName(QStringLiteral("SUMPRODUCT"))
        .setAsDouble(dataset.fieldByName(QStringLiteral("PRICEOFWARES")).asDouble() * field.asDouble());
}
