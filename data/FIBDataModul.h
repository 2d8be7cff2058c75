#pragma once

#include "data/SessionUser.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/db/transaction.h"

#include <QObject>

namespace platform::dataset {
class Dataset;
class Field;
} // namespace platform::dataset

// The sales data module: the datasets of the heaviest tabs (sales cross-tab,
// monthly turnover, documents, shop replenishment, company order, supplier
// order, goods editor) and three small budget lists, all on the connection
// UniConnectionDM01. Windows close the datasets, replace their SQL, set the
// parameters by name and open them; the module keeps the derived figures of the
// ordering grids and the documents list consistent while rows are edited or read.
class TuniFDataModul : public QObject
{
    Q_OBJECT
public:
    // DataModuleCreate: points the connection at the database of the settings file
    // when its "Base" section is present (replaced at connect).
    explicit TuniFDataModul(QObject* owner = nullptr);
    // DataModuleDestroy: closes the connection.
    ~TuniFDataModul() override;

    // The shared settings with the role; the provider options are kept.
    void UniConnectionDM01BeforeConnect();

    // SumOfSelf := OUTQUANTITY * OUTSELFPRICE, empty when either is empty.
    void UniQryListDocsCalcFields(platform::dataset::Dataset& dataset);
    // SUMOFCLAIM := PRICEOFWARES * DATACORRECT when the correction is above 0.
    void UniQryCustomWaresFromShopDATACORRECTChange(platform::dataset::Field& field);
    // Packs (when the pack size is above 0) and the line sum follow the quantity; the
    // shop replenishment's lines (UniQryWaresForShop) follow it the same way.
    void UniQryWaresForFirmOUTWARESNEEDEDChange(platform::dataset::Field& field);
    // Packs follow a pack size above 0 (in the shop replenishment too).
    void UniQryWaresForFirmOUTWARESINPACKChange(platform::dataset::Field& field);

    // Declared first: the transactions and datasets below live on it.
    platform::db::Connection UniConnectionDM01;
    platform::db::Transaction UniTransactionOrderForGoods;
    platform::db::Transaction UniTrShopsAndCategoryOfWares;

    platform::dataset::Query UniQrySelectWaresSellsOfDays;
    platform::dataset::DataSource UniDSSelectWaresSellsOfDays;
    platform::dataset::Query UniQryListDocs;
    platform::dataset::DataSource UniDSListDocs;
    platform::dataset::Query UniQryListDocsReal;
    platform::dataset::DataSource UniDSListDocsReal;
    platform::dataset::Query UniQryRoundDaysOfWares;
    platform::dataset::DataSource UniDSRoundDaysOfWares;
    platform::dataset::Query UniQryCustomWaresFromShop;
    platform::dataset::DataSource UniDSCustomWaresFromShop;
    platform::dataset::Query UniQryWaresForShop;
    platform::dataset::DataSource UniDSWaresForShop;
    platform::dataset::Query UniQryWaresForFirm;
    platform::dataset::DataSource UniDSWawesForFirm;
    platform::dataset::Query UniQryEditWares;
    platform::dataset::DataSource UniDSEditWares;
    platform::dataset::Query UniQryCalcOrderForGoods;
    platform::dataset::DataSource UniDSCalcOrderForGoods;
    platform::db::StoredProc UniSPCalcOrderForGoods;
    platform::dataset::Query UniQryShopsAndCategoryOfWares;
    platform::dataset::Query pFIBDSListStateOfBujet;
    platform::dataset::Query pFIBDSListTypeOfState;
    platform::dataset::Query pFIBDSListDeparment;
    platform::dataset::Query pFIBDSValueOfCost;
    platform::dataset::DataSource DSValueOfCost;

private:
    void setUpSales();
    void setUpDocuments();
    void setUpReplenishment();
    void setUpGoodsEditor();
    void setUpSupplierOrder();
    void setUpLists();

    SessionUser::Registration sessionUser_{UniConnectionDM01};
};

inline TuniFDataModul* uniFDataModul = nullptr;
