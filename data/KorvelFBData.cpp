/*
 * Builds the lookup data module: one connection with utf8 text and four transactions, many
 * reference lists, editable tables for levels, countries, goods attributes, price types, cost keys
 * and cost items, and a repository of lookup combo boxes over the lists' data sources. The
 * constructor sets up the datasets first, then the drop-down views, then the repository items that
 * read those views, and last applies the ini preset. After each connect the lists returned by
 * lookupLists are opened together. A lookup item that finds its list closed reopens it through
 * reopenList, which does nothing before the first connect and nothing once destruction has begun.
 */
#include "data/KorvelFBData.h"

#include "data/ConnectionSettings.h"
#include "data/KorvelGlobalVar.h"
#include "data/KorvelIni.h"
#include "data/SessionUser.h"
#include "data/TableStatements.h"

namespace {

using platform::dataset::Query;

// Option appended to lists whose rows are all fetched when they open, so a lookup searches the
// whole list.
const QString kFetchAll = QStringLiteral("InterBase.FetchAll=True");

// Names the dataset from Latin-1 text, binds it to the given transaction and sets its SQL. Passing
// false for fetchAll leaves the fetch-all option out, as for the levels and price-type lists.
void setUpList(Query& query, const char* name, platform::db::Transaction& transaction, const QString& sql,
               bool fetchAll = true)
{
    query.setObjectName(QString::fromLatin1(name));
    query.setTransaction(transaction);
    query.sql().setText(sql);
    if (fetchAll)
        query.options() << kFetchAll;
}

} // namespace

TFBDataModul::TFBDataModul(QObject* owner)
    : QObject(owner), UniTransactionLookup(UniConnectionFB), UniTransactionMain(UniConnectionFB),
      UniTransactionFB(UniConnectionFB), UniTransactionExibition(UniConnectionFB),
      pFIBDSLookupPlace(UniConnectionFB), pFIBDSLokupSH(UniConnectionFB), pFIBDSLookupClient(UniConnectionFB),
      pFIBDSLookupTypeDoc(UniConnectionFB), pFIBDSLookupFirm(UniConnectionFB),
      pFIBDSLookupWares(UniConnectionFB), pFIBDSLookupWaresGroup(UniConnectionFB),
      pFIBDSLookupSellers(UniConnectionFB), pFIBDSBudjetState(UniConnectionFB),
      pFIBDSLookupOtdel(UniConnectionFB), pFIBDSLookupCountries(UniConnectionFB),
      pFIBDSLookupBrends(UniConnectionFB), pFIBDSLookupFactories(UniConnectionFB),
      pFIBDSLookupTransport(UniConnectionFB), pFIBDSLookupTypeCost(UniConnectionFB),
      pFIBDSLookupVal(UniConnectionFB), pFIBDSListWaresGroup(UniConnectionFB),
      pFIBDSLookupTNVD(UniConnectionFB), pFIBDSLookupWaresForCustom(UniConnectionFB),
      pFIBDSLookupTypeOper(UniConnectionFB), UniQrylevelOfWares(UniConnectionFB),
      UniQueryLookupUsers(UniConnectionFB), pFIBDSLookupIntellic(UniConnectionFB),
      pFIBDSListLevelsForWares(UniConnectionFB), pFIBDBTblListCountries(UniConnectionFB),
      pFIBDSListWaresExt(UniConnectionFB), UniQryListTypePrice(UniConnectionFB),
      UniQryListTypePriceInit(UniConnectionFB), pFIBDSComplexData(UniConnectionFB),
      UniQryComplexDataCtg(UniConnectionFB), pFIBDSStateAndState(UniConnectionFB),
      pFIBDSListZatraty(UniConnectionFB),
      pFIBSPImportDataForState(UniConnectionFB, UniTransactionMain),
      pFIBScriptForData(UniConnectionFB, UniTransactionFB)
{
    setObjectName(QStringLiteral("FBDataModul"));
    // The utf8 character set together with UseUnicode makes text arrive as QString without
    // conversion by the caller.
    UniConnectionFB.setCharacterSet(QStringLiteral("utf8"));
    UniConnectionFB.setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    // Both handlers run on every connect: the settings are copied in before it, and the lists are
    // opened after it.
    UniConnectionFB.setBeforeConnect([this](platform::db::Connection&) { UniConnectionFBBeforeConnect(); });
    UniConnectionFB.setAfterConnect([this](platform::db::Connection&) { UniConnectionFBAfterConnect(); });
    // Order matters: setUpRepository's extended items read the columns of views that
    // setUpDropDownViews creates.
    setUpLists();
    setUpOtherDatasets();
    setUpDropDownViews();
    setUpRepository();

    // The database and client library are set only when the ini holds a preset; otherwise this
    // code leaves them untouched.
    if (const KorvelIni::DatabasePreset preset = KorvelIni::modulePreset(); preset.present) {
        UniConnectionFB.setDatabase(preset.database);
        UniConnectionFB.setClientLibrary(preset.clientLibrary);
    }
}

TFBDataModul::~TFBDataModul()
{
    // Set before the close, so that reopenList, which can be reached while views repaint during
    // teardown, opens nothing on a closing connection.
    destroying_ = true;
    UniConnectionFB.close();
    // A module created later must not take a freed one for the lookup module.
    if (FBDataModul == this)
        FBDataModul = nullptr;
}

void TFBDataModul::setUpLists()
{
    // Most lists read through the lookup transaction; pFIBDSBudjetState and pFIBDSListWaresGroup
    // read through the main one.
    auto& lookup = UniTransactionLookup;
    // LISTPLACE is read twice: here with every column as a plain list, and below with five columns
    // as the editable places list.
    setUpList(pFIBDSLookupPlace, "pFIBDSLookupPlace", lookup, QStringLiteral("select *  from LISTPLACE lsh"));
    setUpList(pFIBDSLokupSH, "pFIBDSLokupSH", lookup,
              QStringLiteral(R"(select ID, NAME, "GROUP", SQUARE, CALCWARES from LISTPLACE)"));
    // Edits are held in the dataset until they are applied. The statements locate a row by OLD_ID,
    // so a row whose ID was changed is still found. GROUP is quoted because it is a reserved word.
    pFIBDSLokupSH.setCachedUpdates(true);
    pFIBDSLokupSH.setInsertSql(QStringLiteral(
        R"(insert into LISTPLACE (ID, NAME, "GROUP", SQUARE, CALCWARES) values (:ID, :NAME, :GROUP, :SQUARE, :CALCWARES))"));
    pFIBDSLokupSH.setUpdateSql(QStringLiteral(
        R"(update LISTPLACE set NAME = :NAME, "GROUP" = :GROUP, SQUARE = :SQUARE, CALCWARES = :CALCWARES where ID = :OLD_ID)"));
    pFIBDSLokupSH.setDeleteSql(QStringLiteral("delete from LISTPLACE where ID = :OLD_ID"));
    // After a post, the row is read back by its current ID.
    pFIBDSLokupSH.setRefreshSql(
        QStringLiteral(R"(select ID, NAME, "GROUP", SQUARE, CALCWARES from LISTPLACE where ID = :ID)"));
    setUpList(pFIBDSLookupClient, "pFIBDSLookupClient", lookup, QStringLiteral("select * from LISTCLIENT"));
    setUpList(pFIBDSLookupTypeDoc, "pFIBDSLookupTypeDoc", lookup,
              QStringLiteral("select ID, NAME from TYPEDOCS"));
    setUpList(pFIBDSLookupFirm, "pFIBDSLookupFirm", lookup, QStringLiteral("select ID, NAME from LISTFIRM"));
    setUpList(pFIBDSLookupWares, "pFIBDSLookupWares", lookup,
              QStringLiteral("select s.outid, s.outname, s.outcode  from LISTWARES_S s"));
    setUpList(pFIBDSLookupWaresGroup, "pFIBDSLookupWaresGroup", lookup,
              QStringLiteral(R"(select ID, "GROUP", NAME from LISTWARESGROUPS)"));
    setUpList(pFIBDSLookupSellers, "pFIBDSLookupSellers", lookup,
              QStringLiteral("select ID, NAME from LISTCLIENTSELLERS"));
    setUpList(pFIBDSBudjetState, "pFIBDSBudjetState", UniTransactionMain,
              QStringLiteral("select ID, NAME, LINKTYPE from ZATRATSTATE"));
    setUpList(pFIBDSLookupOtdel, "pFIBDSLookupOtdel", lookup,
              QStringLiteral("select ID, NAME from LISTDEPARTMENT"));
    setUpList(pFIBDSLookupCountries, "pFIBDSLookupCountries", lookup,
              QStringLiteral("select ID, ANAME from LISTCOUNTRIES"));
    setUpList(pFIBDSLookupBrends, "pFIBDSLookupBrends", lookup,
              QStringLiteral("select ID, ANAME from VC_LIST_BRAND"));
    setUpList(pFIBDSLookupFactories, "pFIBDSLookupFactories", lookup,
              QStringLiteral("select ID, ANAME from VC_LISTMUNUFACTORIES"));
    setUpList(pFIBDSLookupTransport, "pFIBDSLookupTransport", lookup,
              QStringLiteral("select ID, ANAME from LISTTRANSPORTCOMPANY"));
    setUpList(pFIBDSLookupTypeCost, "pFIBDSLookupTypeCost", lookup,
              QStringLiteral("select ID, NAME from  ZATRATYTYPE"));
    setUpList(pFIBDSLookupVal, "pFIBDSLookupVal", lookup,
              QStringLiteral("select ID, CHARCODE, INTCODE from LISTVAL"));
    setUpList(pFIBDSListWaresGroup, "pFIBDSListWaresGroup", UniTransactionMain,
              QStringLiteral(R"(select ID, "GROUP", GRLEVEL, NAME, GRTYPE from LISTWARESGROUPS)"));
    setUpList(pFIBDSLookupTNVD, "pFIBDSLookupTNVD", lookup,
              QStringLiteral("select CODETN, ANAME, TAX from LISTCODETNVED"));
    setUpList(pFIBDSLookupWaresForCustom, "pFIBDSLookupWaresForCustom", lookup,
              QStringLiteral("select IDWARES, NAMEWARES from VC_LISTWARESFORCUSTOM"));
    setUpList(pFIBDSLookupTypeOper, "pFIBDSLookupTypeOper", lookup,
              QStringLiteral("select ID, NAME  from LIST_KIND_OPER"));
    // This list gets insert, update and delete statements but no refresh statement, and the loop
    // below keeps it writable.
    pFIBDSLookupTypeOper.setInsertSql(
        QStringLiteral("insert into LIST_KIND_OPER (ID, NAME) values (:ID, :NAME)"));
    pFIBDSLookupTypeOper.setUpdateSql(
        QStringLiteral("update LIST_KIND_OPER set NAME = :NAME where ID = :OLD_ID"));
    pFIBDSLookupTypeOper.setDeleteSql(QStringLiteral("delete from LIST_KIND_OPER where ID = :OLD_ID"));
    setUpList(UniQrylevelOfWares, "UniQrylevelOfWares", lookup,
              QStringLiteral("select idlevel, name from anlistlevelsforwares"), false);
    setUpList(UniQueryLookupUsers, "UniQueryLookupUsers", lookup,
              QStringLiteral("select m.iduser, m.login from users m"));
    setUpList(pFIBDSLookupIntellic, "pFIBDSLookupIntellic", lookup,
              QStringLiteral("select ID, INTELLICCODE, INTELLICNAME from LISTINTELICCLIENT"));

    // The read-only lists; the two with writing statements stay editable for the
    // windows that use them.
    for (platform::dataset::Dataset* list : lookupLists()) {
        // Each other dataset in lookupLists() becomes read-only, so a list added there is
        // read-only unless it is also excluded here. pFIBDSLookupIntellic is not in lookupLists(),
        // so this loop leaves it as it is.
        if (list != &pFIBDSLokupSH && list != &pFIBDSLookupTypeOper)
            list->setReadOnly(true);
    }

    // These data sources are bound at once; the six for place, client, type of document, firm,
    // goods and goods group are bound only after a connect.
    DSLookupSellers.setDataset(&pFIBDSLookupSellers);
    DSBudjetState.setDataset(&pFIBDSBudjetState);
    DSLookupOtdel.setDataset(&pFIBDSLookupOtdel);
    DSLookupCountries.setDataset(&pFIBDSLookupCountries);
    DSLookupBrends.setDataset(&pFIBDSLookupBrends);
    DSLookupFactories.setDataset(&pFIBDSLookupFactories);
    DSLookupTransport.setDataset(&pFIBDSLookupTransport);
    DSLookupTypeCost.setDataset(&pFIBDSLookupTypeCost);
    DSLookupVal.setDataset(&pFIBDSLookupVal);
    DSListWaresGroup.setDataset(&pFIBDSListWaresGroup);
    DSLookupTNVD.setDataset(&pFIBDSLookupTNVD);
    DSLookupWaresForCustom.setDataset(&pFIBDSLookupWaresForCustom);
    DSLookupTypeOper.setDataset(&pFIBDSLookupTypeOper);
    UniDSlevelOfWares.setDataset(&UniQrylevelOfWares);
    DSLookupUsers.setDataset(&UniQueryLookupUsers);
    DSLookupIntellic.setDataset(&pFIBDSLookupIntellic);
}

void TFBDataModul::setUpOtherDatasets()
{
    auto& main = UniTransactionMain;
    // A level row is identified by IDLEVEL and TYPELEVEL together, so every statement below
    // matches on both old values.
    setUpList(pFIBDSListLevelsForWares, "pFIBDSListLevelsForWares", main,
              QStringLiteral("select IDLEVEL, TYPELEVEL, NAME from ANLISTLEVELSFORWARES"), false);
    pFIBDSListLevelsForWares.setInsertSql(QStringLiteral(
        "insert into ANLISTLEVELSFORWARES (IDLEVEL, TYPELEVEL, NAME) values (:IDLEVEL, :TYPELEVEL, :NAME)"));
    // The level of a value is edited in the grid like its name, so both are written.
    pFIBDSListLevelsForWares.setUpdateSql(
        QStringLiteral("update ANLISTLEVELSFORWARES set TYPELEVEL = :TYPELEVEL, NAME = :NAME where "
                       "IDLEVEL = :OLD_IDLEVEL and TYPELEVEL = :OLD_TYPELEVEL"));
    pFIBDSListLevelsForWares.setDeleteSql(QStringLiteral(
        "delete from ANLISTLEVELSFORWARES where IDLEVEL = :OLD_IDLEVEL and TYPELEVEL = :OLD_TYPELEVEL"));
    pFIBDSListLevelsForWares.setRefreshSql(
        QStringLiteral("select IDLEVEL, TYPELEVEL, NAME from ANLISTLEVELSFORWARES "
                       "where IDLEVEL = :IDLEVEL and TYPELEVEL = :TYPELEVEL"));
    // GEN_COMMON fills IDLEVEL when the row is posted, so a new row has no IDLEVEL until then;
    // pFIBDSListZatraty instead takes its ID at insert.
    pFIBDSListLevelsForWares.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("IDLEVEL"),
                                             platform::dataset::GeneratorMode::AtPost);
    // A new row takes its TYPELEVEL from KorvelGlobalVar::TempVar, so that value must be set
    // before a row is inserted.
    pFIBDSListLevelsForWares.events.onNewRecord = [this](platform::dataset::Dataset& d) {
        pFIBDSListLevelsForWaresNewRecord(d);
    };
    // Each posted change is committed at once rather than held until a later commit of the main
    // transaction.
    pFIBDSListLevelsForWares.setCommitEachWrite(true);
    DSListLevelsForWares.setDataset(&pFIBDSListLevelsForWares);

    setUpList(pFIBDBTblListCountries, "pFIBDBTblListCountries", main,
              QStringLiteral("select ID, ANAME, CODEINUNIT from LISTCOUNTRIES"));
    // Takes the table, its columns and its key ID, so this column list must stay in step with the
    // select above.
    setTableStatementsKeepingKeys(pFIBDBTblListCountries,
                                  {"LISTCOUNTRIES", {"ID", "ANAME", "CODEINUNIT"}, {"ID"}});
    pFIBDBTblListCountries.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("ID"),
                                           platform::dataset::GeneratorMode::AtPost);
    pFIBDBTblListCountries.setCommitEachWrite(true);

    // Only an update statement is given, so existing goods attributes can be edited but no row can
    // be added or deleted through this dataset.
    setUpList(pFIBDSListWaresExt, "pFIBDSListWaresExt", main,
              QStringLiteral("select IDWARES, DECRIPTION, CODETNVD, CODECUSTOM, PACKWARES, WEIGHTNETTO, "
                             "WEIGHTBRUTTO, BOXINPALLET, BREND, IDMUNUFACTORY from LISTWARES_EXT"));
    // The brand and the manufacturer are edited with the other attributes in the list
    // editor, which shows them beside the customs codes.
    pFIBDSListWaresExt.setUpdateSql(QStringLiteral(
        "update LISTWARES_EXT set DECRIPTION = :DECRIPTION, CODETNVD = :CODETNVD, CODECUSTOM = :CODECUSTOM, "
        "PACKWARES = :PACKWARES, WEIGHTNETTO = :WEIGHTNETTO, WEIGHTBRUTTO = :WEIGHTBRUTTO, "
        "BOXINPALLET = :BOXINPALLET, BREND = :BREND, IDMUNUFACTORY = :IDMUNUFACTORY "
        "where IDWARES = :OLD_IDWARES"));
    pFIBDSListWaresExt.setCommitEachWrite(true);

    // Every column of LISTTYPEPRICE is selected, but the update below writes only IDVAL, NAME,
    // CALCTYPE1 and DESCRIPTION.
    setUpList(UniQryListTypePrice, "UniQryListTypePrice", main, QStringLiteral("select * from LISTTYPEPRICE"),
              false);
    // Price types are edited in place (never added or deleted here), so the one
    // statement the list needs is the update of a row by its key.
    UniQryListTypePrice.setUpdateSql(
        QStringLiteral("update LISTTYPEPRICE set IDVAL = :IDVAL, NAME = :NAME, CALCTYPE1 = :CALCTYPE1, "
                       "DESCRIPTION = :DESCRIPTION where ID = :OLD_ID"));
    UniQryListTypePrice.setCommitEachWrite(true);
    // Lists the price types whose CALCTYPE1 is 'A', each with the numeric code of its currency. It
    // has no writing statements.
    setUpList(UniQryListTypePriceInit, "UniQryListTypePriceInit", main,
              QStringLiteral("select v2.id, v1.intcode, v2.name from listval v1\n"
                             "inner join listtypeprice v2 on v2.idval=v1.id\n"
                             "where v2.calctype1='A'"),
              false);
    // Reads a selectable procedure; :indate1, :indate2 and :INCHOICEWARESGROUP must be set before
    // it is opened. The CTG variant below takes the same three parameters.
    setUpList(
        pFIBDSComplexData, "pFIBDSComplexData", main,
        QStringLiteral("select sk.*\nfrom CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk"));
    DSComplexData.setDataset(&pFIBDSComplexData);
    setUpList(
        UniQryComplexDataCtg, "UniQryComplexDataCtg", main,
        QStringLiteral("select sk.*\nfrom CHOICE_DATA_FS4MCTG(:indate1, :indate2, :INCHOICEWARESGROUP) sk"));
    DSComplexDataCtg.setDataset(&UniQryComplexDataCtg);
    // A cost-key row is the pair ID and IDZ. An update can change only IDZ, and the old pair is
    // what locates the row.
    setUpList(pFIBDSStateAndState, "pFIBDSStateAndState", main,
              QStringLiteral("select ID, IDZ from ZATRATYKEYLIST"));
    pFIBDSStateAndState.setInsertSql(
        QStringLiteral("insert into ZATRATYKEYLIST (ID, IDZ) values (:ID, :IDZ)"));
    pFIBDSStateAndState.setUpdateSql(
        QStringLiteral("update ZATRATYKEYLIST set IDZ = :IDZ where ID = :OLD_ID and IDZ = :OLD_IDZ"));
    pFIBDSStateAndState.setDeleteSql(
        QStringLiteral("delete from ZATRATYKEYLIST where ID = :OLD_ID and IDZ = :OLD_IDZ"));
    pFIBDSStateAndState.setRefreshSql(
        QStringLiteral("select ID, IDZ from ZATRATYKEYLIST where ID = :ID and IDZ = :IDZ"));
    DSStateAndState.setDataset(&pFIBDSStateAndState);
    pFIBDSStateAndState.setCommitEachWrite(true);

    setUpList(pFIBDSListZatraty, "pFIBDSListZatraty", main,
              QStringLiteral("select ID, TYPEID, NAME, CODE1C, IDGROUP from LISTZATRATY"));
    setTableStatementsKeepingKeys(pFIBDSListZatraty,
                                  {"LISTZATRATY", {"ID", "TYPEID", "NAME", "CODE1C", "IDGROUP"}, {"ID"}});
    // AtInsert gives ID a value as soon as the row is inserted, before it is posted.
    pFIBDSListZatraty.setKeyGenerator(QStringLiteral("GEN_COMMON"), QStringLiteral("ID"),
                                      platform::dataset::GeneratorMode::AtInsert);
    pFIBDSListZatraty.setCommitEachWrite(true);
    DSListZatraty.setObjectName(QStringLiteral("DSListZatraty"));
    DSListZatraty.setDataset(&pFIBDSListZatraty);

    // The procedure runs in the main transaction it was bound to in the constructor.
    pFIBSPImportDataForState.setProcedureName(QStringLiteral("ZATRATYIMPORTSTATE"));
}

// Builds a combo-box item whose reopen callback is reopenList, so any reopening of its list goes
// through that guarded path. A column whose caption is null gets an empty one; captions are read
// as UTF-8 so Cyrillic text survives. ansiSort sorts the list by its display text, and the item is
// registered in cxEditRepLookupFIBPlus under the given name.
LookupItem* TFBDataModul::addItem(const char* name, platform::dataset::DataSource* source, const char* key,
                                  std::initializer_list<ItemColumn> columns, bool ansiSort, bool gridMode)
{
    auto* item = new LookupItem([this](platform::dataset::DataSource& s) { reopenList(s); });
    item->setListSource(source);
    item->setKeyFieldNames(QString::fromLatin1(key));
    std::vector<platform::grid::LookupListColumn> list;
    for (const ItemColumn& c : columns)
        list.push_back({QString::fromLatin1(c.field), c.caption ? QString::fromUtf8(c.caption) : QString(),
                        c.sortAscending, c.visible});
    item->setListColumns(std::move(list));
    item->setSortedByDisplayText(ansiSort);
    item->setGridMode(gridMode);
    return cxEditRepLookupFIBPlus.add(QString::fromLatin1(name), item);
}

// Keeps only each column's field and visibility; captions and sort order passed in are ignored.
// searchField is handed to the view as given.
platform::grid::TableView* TFBDataModul::addDropDownView(const char* name,
                                                         platform::dataset::DataSource* source,
                                                         std::initializer_list<ItemColumn> columns,
                                                         const char* searchField)
{
    std::vector<platform::grid::DropDownViewColumn> fields;
    for (const ItemColumn& c : columns)
        fields.push_back({QString::fromLatin1(c.field), c.visible});
    return cxGridViewRepLookupFIBplus.createDropDownView(QString::fromLatin1(name), source, fields,
                                                         QString::fromLatin1(searchField));
}

void TFBDataModul::setUpDropDownViews()
{
    cxGridViewRepLookupFIBplus.setObjectName(QStringLiteral("cxGridViewRepLookupFIBplus"));
    // Names the visibility flag: in the client view ID and IDHOLDING are hidden, while NAME and
    // TYPE show.
    constexpr bool hidden = false;
    cxGridViewRepLookupFIBplusTableViewClient = addDropDownView(
        "cxGridViewRepLookupFIBplusTableViewClient", &DSLookupClient,
        {{"ID", nullptr, false, hidden}, {"NAME"}, {"TYPE"}, {"IDHOLDING", nullptr, false, hidden}}, "NAME");
    cxGridViewRepLookupFIBplusTableViewWares =
        addDropDownView("cxGridViewRepLookupFIBplusTableViewWares", &DSLookupWares,
                        {{"OUTID"}, {"OUTNAME"}, {"OUTCODE"}}, "OUTNAME");
}

// Starts from an item with no columns, in grid mode and without display-text sorting, then gives
// it the view's columns. The display field is matched without regard to case. For the client view
// (ID, NAME, TYPE, IDHOLDING) and "NAME", the list field index becomes 1. If no column matches,
// the index is left unchanged.
LookupItem* TFBDataModul::addExtendedItem(const char* name, platform::dataset::DataSource* source,
                                          const char* key, const char* displayField,
                                          platform::grid::TableView* view)
{
    LookupItem* item = addItem(name, source, key, {}, false, true);
    // The item's list columns are the view's, so the text it shows is a column of the drop-down.
    std::vector<platform::grid::LookupListColumn> columns = platform::grid::lookupListColumns(*view);
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].fieldName.compare(QLatin1String(displayField), Qt::CaseInsensitive) == 0)
            item->setListFieldIndex(int(c));
    item->setListColumns(std::move(columns));
    item->setDropDownView(view);
    return item;
}

void TFBDataModul::setUpRepository()
{
    cxEditRepLookupFIBPlus.setObjectName(QStringLiteral("cxEditRepLookupFIBPlus"));
    constexpr bool ansi = true;
    // The goods item is sorted by display text and works in grid mode; the other items use grid
    // mode only when it is passed.
    addItem("cxEditRepLookupFIBPlusLookupComboBoxWares", &DSLookupWares, "OUTID", {{"OUTNAME"}, {"OUTCODE"}},
            ansi, true);
    addItem("cxEditRepLookupFIBPlusLookupComboBoxPlace", &DSLookupPlace, "ID", {{"NAME"}}, ansi);
    addItem("cxEditRepLookupFIBPlusLookupComboBoxFirm", &DSLookupFirm, "ID", {{"NAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxClient", &DSLookupClient, "ID", {{"NAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxTypeDocs", &DSLookupTypeDoc, "ID", {{"NAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxWaresGroup", &DSLookupWaresGroup, "ID", {{"NAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxLookupStateB", &DSBudjetState, "ID", {{"NAME"}});
    // No list source is given; the two columns carry captions, and the second is sorted ascending.
    addItem("cxEditRepLookupFIBPlusLookupComboBoxStateImp", nullptr, "ID",
            {{"NAME", "Наименование"}, {"TYPEID", "Код учета", true}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxOtdel", &DSLookupOtdel, "ID", {{"NAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxLookupSellers", &DSLookupSellers, "ID", {{"NAME"}}, ansi);
    addItem("cxEditRepLookupFIBPlusLookupComboBoxListCountries", &DSLookupCountries, "ID", {{"ANAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxListBrends", &DSLookupBrends, "ID", {{"ANAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxListFactories", &DSLookupFactories, "ID", {{"ANAME"}});
    // The transport item also gets no list source, although DSLookupTransport is bound to a list.
    addItem("cxEditRepLookupFIBPlusLookupComboBoxListTransport", nullptr, "ID", {{"ANAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxListVal", &DSLookupVal, "ID", {{"CHARCODE"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxListTypeOfCost", &DSLookupTypeCost, "ID", {{"NAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxListIntellic", &DSLookupIntellic, "ID", {{"INTELLICNAME"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxWaresForCustom", &DSLookupWaresForCustom, "IDWARES",
            {{"NAMEWARES"}});
    addItem("cxEditRepLookupFIBPlusLookupComboBoxLevelOfWares", &UniDSlevelOfWares, "IDLEVEL", {{"NAME"}},
            ansi);
    // The extended items drop down their view of the list. The goods item chooses a goods
    // id like the plain goods item: without a key no row could stand for a cell's value.
    addExtendedItem("cxEditRepLookupFIBPlusExtLookupComboBoxClient", &DSLookupClient, "ID", "NAME",
                    cxGridViewRepLookupFIBplusTableViewClient);
    addExtendedItem("cxEditRepLookupFIBPlusExtLookupComboBoxWaresCode", &DSLookupWares, "OUTID", "OUTNAME",
                    cxGridViewRepLookupFIBplusTableViewWares);
}

// Returns null whenever the repository's entry for name is not a LookupItem.
LookupItem* TFBDataModul::lookupItem(const QString& name) const
{
    return qobject_cast<LookupItem*>(cxEditRepLookupFIBPlus.item(name));
}

// Returns the 22 lists in the order they are opened after a connect. The const_cast is there
// because callers receive non-const pointers from a const method.
std::vector<platform::dataset::Dataset*> TFBDataModul::lookupLists() const
{
    auto* self = const_cast<TFBDataModul*>(this);
    return {&self->pFIBDSLookupPlace,          &self->pFIBDSLokupSH,
            &self->pFIBDSLookupClient,         &self->pFIBDSLookupTypeDoc,
            &self->pFIBDSLookupFirm,           &self->pFIBDSLookupWares,
            &self->pFIBDSLookupWaresGroup,     &self->pFIBDSLookupSellers,
            &self->pFIBDSBudjetState,          &self->pFIBDSLookupOtdel,
            &self->pFIBDSLookupCountries,      &self->pFIBDSLookupBrends,
            &self->pFIBDSLookupFactories,      &self->pFIBDSLookupTransport,
            &self->pFIBDSLookupTypeCost,       &self->pFIBDSLookupVal,
            &self->pFIBDSListWaresGroup,       &self->pFIBDSLookupTNVD,
            &self->pFIBDSLookupWaresForCustom, &self->pFIBDSLookupTypeOper,
            &self->UniQrylevelOfWares,         &self->UniQueryLookupUsers};
}

void TFBDataModul::UniConnectionFBBeforeConnect()
{
    // Unlike the login module, this passes false as the second argument.
    ConnectionSettings::apply(UniConnectionFB, false);
}

void TFBDataModul::UniConnectionFBAfterConnect()
{
    // Marks the first connect, which reopenList checks, and then binds the six data sources that
    // stay empty until now.
    SessionUser::afterConnect(UniConnectionFB);
    connectedOnce_ = true;
    DSLookupPlace.setDataset(&pFIBDSLookupPlace);
    DSLookupClient.setDataset(&pFIBDSLookupClient);
    DSLookupTypeDoc.setDataset(&pFIBDSLookupTypeDoc);
    DSLookupFirm.setDataset(&pFIBDSLookupFirm);
    DSLookupWares.setDataset(&pFIBDSLookupWares);
    DSLookupWaresGroup.setDataset(&pFIBDSLookupWaresGroup);
    try {
        for (platform::dataset::Dataset* list : lookupLists())
            list->open();
    } catch (...) {
        // Half a set of lists would stay so until the program ends; closing the
        // connection makes the next open connect again and load the rest.
        UniConnectionFB.close();
        throw;
    }
}

// Does nothing before the first connect, after destruction has begun, or when the source has no
// dataset. An open error derived from std::exception is swallowed; any other kind propagates.
void TFBDataModul::reopenList(platform::dataset::DataSource& source)
{
    if (!connectedOnce_ || destroying_ || !source.dataset())
        return;
    // Reached while a view paints: a list that cannot be opened now stays closed
    // and is tried again the next time an item needs it.
    try {
        source.dataset()->open();
    } catch (const std::exception&) {
    }
}

void TFBDataModul::pFIBDSListLevelsForWaresNewRecord(platform::dataset::Dataset& dataset)
{
    // The level type is copied from KorvelGlobalVar::TempVar when the row is created; the key
    // waits for the post.
    dataset.fieldByName(QStringLiteral("TYPELEVEL")).setAsInteger(KorvelGlobalVar::TempVar);
}
