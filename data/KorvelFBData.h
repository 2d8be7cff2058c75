#pragma once

#include "data/LookupItem.h"
#include "data/SessionUser.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/storedproc.h"
#include "platform/db/transaction.h"
#include "platform/grid/editrepository.h"
#include "platform/grid/gridviewrepository.h"

#include <QObject>
#include <vector>

// The lookup data module: the reference lists that grids show as names instead of
// ids, loaded once when its connection connects (at login) and kept; the edit
// repository of lookup items over them; the script that the data-buffer writers
// run; and a few datasets of the analysis and list-editor windows.
class TFBDataModul : public QObject
{
    Q_OBJECT
public:
    // DataModuleCreate: points the connection at the database of the settings file
    // when its "Base" section is present (replaced at connect).
    explicit TFBDataModul(QObject* owner = nullptr);
    // DataModuleDestroy: closes the connection. From here on nothing reopens a list.
    ~TFBDataModul() override;

    // The shared settings without the role: the lookups run with the rights of the
    // database user alone.
    void UniConnectionFBBeforeConnect();
    // Gives the connection the logged-in user, re-points the six main lookup
    // sources at their queries and opens the twenty-two lists in order; the first
    // that fails stops the rest, closes the connection again (so the next open
    // reconnects and retries) and propagates.
    void UniConnectionFBAfterConnect();
    // A new goods level gets the level type chosen in the goods-levels window.
    void pFIBDSListLevelsForWaresNewRecord(platform::dataset::Dataset& dataset);

    // The twenty-two lists in their opening order.
    std::vector<platform::dataset::Dataset*> lookupLists() const;

    platform::db::Connection UniConnectionFB;
    platform::db::Transaction UniTransactionLookup;
    platform::db::Transaction UniTransactionMain;
    platform::db::Transaction UniTransactionFB;
    platform::db::Transaction UniTransactionExibition;

    // The lists.
    platform::dataset::Query pFIBDSLookupPlace;
    platform::dataset::Query pFIBDSLokupSH;
    platform::dataset::Query pFIBDSLookupClient;
    platform::dataset::Query pFIBDSLookupTypeDoc;
    platform::dataset::Query pFIBDSLookupFirm;
    platform::dataset::Query pFIBDSLookupWares;
    platform::dataset::Query pFIBDSLookupWaresGroup;
    platform::dataset::Query pFIBDSLookupSellers;
    platform::dataset::Query pFIBDSBudjetState;
    platform::dataset::Query pFIBDSLookupOtdel;
    platform::dataset::Query pFIBDSLookupCountries;
    platform::dataset::Query pFIBDSLookupBrends;
    platform::dataset::Query pFIBDSLookupFactories;
    platform::dataset::Query pFIBDSLookupTransport;
    platform::dataset::Query pFIBDSLookupTypeCost;
    platform::dataset::Query pFIBDSLookupVal;
    platform::dataset::Query pFIBDSListWaresGroup;
    platform::dataset::Query pFIBDSLookupTNVD;
    platform::dataset::Query pFIBDSLookupWaresForCustom;
    platform::dataset::Query pFIBDSLookupTypeOper;
    platform::dataset::Query UniQrylevelOfWares;
    platform::dataset::Query UniQueryLookupUsers;
    // Declared like the lists, opened by nothing.
    platform::dataset::Query pFIBDSLookupIntellic;

    // The other datasets.
    platform::dataset::Query pFIBDSListLevelsForWares;
    platform::dataset::Query pFIBDBTblListCountries;
    platform::dataset::Query pFIBDSListWaresExt;
    platform::dataset::Query UniQryListTypePrice;
    platform::dataset::Query UniQryListTypePriceInit;
    platform::dataset::Query pFIBDSComplexData;
    platform::dataset::Query UniQryComplexDataCtg;
    platform::dataset::Query pFIBDSStateAndState;
    // The cost items of the accounting system's import (LISTZATRATY), edited row by row.
    platform::dataset::Query pFIBDSListZatraty;
    platform::db::StoredProc pFIBSPImportDataForState;
    // The data-buffer writers set its text and execute it.
    platform::db::Script pFIBScriptForData;

    // Data sources; the first six are pointed at their lists when the connection connects.
    platform::dataset::DataSource DSLookupPlace;
    platform::dataset::DataSource DSLookupClient;
    platform::dataset::DataSource DSLookupTypeDoc;
    platform::dataset::DataSource DSLookupFirm;
    platform::dataset::DataSource DSLookupWares;
    platform::dataset::DataSource DSLookupWaresGroup;
    platform::dataset::DataSource DSLookupSellers;
    platform::dataset::DataSource DSBudjetState;
    platform::dataset::DataSource DSLookupOtdel;
    platform::dataset::DataSource DSLookupCountries;
    platform::dataset::DataSource DSLookupBrends;
    platform::dataset::DataSource DSLookupFactories;
    platform::dataset::DataSource DSLookupTransport;
    platform::dataset::DataSource DSLookupTypeCost;
    platform::dataset::DataSource DSLookupVal;
    platform::dataset::DataSource DSListWaresGroup;
    platform::dataset::DataSource DSLookupTNVD;
    platform::dataset::DataSource DSLookupWaresForCustom;
    platform::dataset::DataSource DSLookupTypeOper;
    platform::dataset::DataSource UniDSlevelOfWares;
    platform::dataset::DataSource DSLookupUsers;
    platform::dataset::DataSource DSLookupIntellic;
    platform::dataset::DataSource DSListLevelsForWares;
    platform::dataset::DataSource DSComplexData;
    platform::dataset::DataSource DSComplexDataCtg;
    platform::dataset::DataSource DSStateAndState;
    platform::dataset::DataSource DSListZatraty;

    // The drop-down views of the extended lookup items: the clients (ID and IDHOLDING
    // hidden) and the goods, each over its list. Declared after the lists and their
    // sources, so the views go first when the module is freed.
    platform::grid::GridViewRepository cxGridViewRepLookupFIBplus;
    platform::grid::TableView* cxGridViewRepLookupFIBplusTableViewClient = nullptr;
    platform::grid::TableView* cxGridViewRepLookupFIBplusTableViewWares = nullptr;

    // The lookup items, by name (cxEditRepLookupFIBPlusLookupComboBoxWares, ...).
    platform::grid::EditRepository cxEditRepLookupFIBPlus;
    LookupItem* lookupItem(const QString& name) const;

private:
    struct ItemColumn
    {
        const char* field;
        const char* caption = nullptr;
        bool sortAscending = false;
        bool visible = true;
    };
    LookupItem* addItem(const char* name, platform::dataset::DataSource* source, const char* key,
                        std::initializer_list<ItemColumn> columns, bool ansiSort = false,
                        bool gridMode = false);
    void setUpLists();
    void setUpOtherDatasets();
    void setUpRepository();
    void setUpDropDownViews();
    // A drop-down view of the list behind `source` with one read-only column per field
    // (captioned with the field's name) and incremental search on `searchField`.
    platform::grid::TableView* addDropDownView(const char* name, platform::dataset::DataSource* source,
                                               std::initializer_list<ItemColumn> columns,
                                               const char* searchField);
    // An extended item over the view's columns: shows `displayField` of the key's row and
    // drops down `view`.
    LookupItem* addExtendedItem(const char* name, platform::dataset::DataSource* source, const char* key,
                                const char* displayField, platform::grid::TableView* view);
    void reopenList(platform::dataset::DataSource& source);

    SessionUser::Registration sessionUser_{UniConnectionFB};
    // Set once the connection has connected: before that no item may open a list.
    bool connectedOnce_ = false;
    bool destroying_ = false;
};

inline TFBDataModul* FBDataModul = nullptr;
