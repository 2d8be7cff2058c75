#pragma once

#include "data/SessionUser.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/storedproc.h"
#include "platform/db/transaction.h"

#include <QObject>

// The selection data module: stock at a date with cost and retail prices, the
// receipts list, the ABC/XYZ result, the replenishment of the second variant,
// the goods-level assignment with its four level lookups, price zones, place
// groups, and the script and stored-procedure components that tool windows fill
// at run time, all on the connection UniConnectionDMSelectData.
class TUniDMSelecData : public QObject
{
    Q_OBJECT
public:
    explicit TUniDMSelecData(QObject* owner = nullptr);
    // The module has no destroy handler of its own: its connection closes with it.
    ~TUniDMSelecData() override;

    // Copies the shared settings in after clearing every provider option, with the
    // role, and asks for text as Unicode.
    void UniConnectionDMSelectDataBeforeConnect();
    // Opens the four level lookups (those not open yet), so that the level columns
    // of the assignment can show names.
    void UniQryListWaresLevelBeforeOpen(platform::dataset::Dataset& dataset);

    // PRICE := average cost of the end stock, 0 without stock.
    void pFIBDSSelectWaresOstCalcFields(platform::dataset::Dataset& dataset);
    // Markup in whole percent, stock at purchase prices and at the rounded markup.
    void pFIBDSSelectWaresOst2CalcFields(platform::dataset::Dataset& dataset);
    // Markup in whole percent (-1 without a purchase price) and the retail price as text.
    void pFIBDSSelectWaresOst3CalcFields(platform::dataset::Dataset& dataset);
    // The cheque's discount as a percentage of its value at retail prices.
    void pFIBDSListDataOfCheckCalcFields(platform::dataset::Dataset& dataset);
    // The replenishment line's sum follows its corrected quantity: SUMPRODUCT :=
    // PRICEOFWARES * OUTWARESNEEDED.
    void pFIBCDSOrderProductOUTWARESNEEDEDChange(platform::dataset::Field& field);

    // Declared first: everything below lives on it.
    platform::db::Connection UniConnectionDMSelectData;
    platform::db::Transaction UniTransaction1;
    platform::db::Transaction UniTransaction2;
    platform::db::Transaction UniTrSelectData;

    platform::dataset::Query pFIBDSSelectWaresOst;
    platform::dataset::DataSource DSSelectWaresOst;
    platform::dataset::Query pFIBDSSelectWaresOst2;
    platform::dataset::DataSource DSSelectWaresOst2;
    platform::dataset::Query pFIBDSSelectWaresOst3;
    platform::dataset::DataSource DSSelectWaresOst3;
    platform::dataset::Query pFIBDSListDataOfCheck;
    platform::dataset::DataSource DSListDataOfCheck;
    platform::dataset::Query pFIBDSSelectABCXYZ;
    platform::dataset::DataSource DSSelectABCXYZ;

    // The replenishment grid's dataset: the caller sets its command text (the
    // SQL) and opens it; its rows are edited in memory only. pFIBDSOrderProduct2
    // is the query of the design's sample text.
    platform::dataset::Query pFIBCDSOrderProduct;
    platform::dataset::DataSource UniDSOrderProduct;
    platform::dataset::DataSource DSOrderProduct;
    platform::dataset::Query pFIBDSOrderProduct2;

    platform::db::Script pFIBSptpOrderProduct;
    platform::db::Script pFIBScripterUpdate;
    platform::db::StoredProc UniStrProcCommon;

    platform::dataset::Query UniQryListWaresLevel;
    platform::dataset::DataSource UniDSListWaresLevel;
    platform::dataset::Query pFIBDSLookupWlevel1;
    platform::dataset::DataSource DSLookupWlevel1;
    platform::dataset::Query pFIBDSLookupWlevel2;
    platform::dataset::DataSource DSLookupWlevel2;
    platform::dataset::Query pFIBDSLookupWlevel3;
    platform::dataset::DataSource DSLookupWlevel3;
    platform::dataset::Query UniQryLookupWLevel4;
    platform::dataset::DataSource DSLookupWLevel4;

    platform::dataset::Query UniQryListSellers;
    platform::dataset::DataSource UniDSListSellers;

    platform::dataset::Query UniQryChoiceWaresZone;
    platform::dataset::DataSource UniDSChoiceWaresZone;
    platform::dataset::Query UniQryCalcSellWaresZone;
    platform::dataset::DataSource UniDSCalcSellWaresZone;
    platform::dataset::Query UniQryOstForWaresZONE;
    platform::dataset::DataSource UniDSOstForWaresZONE;

    platform::dataset::Query UniQryListTegOfPlace;
    platform::dataset::DataSource UniDSListTegOfPlace;
    platform::dataset::Query UniQryPlaceForTeg;
    platform::dataset::DataSource UniDSPlaceForTeg;

    // The records of one cross-tab cell, filled by the cross-tab's drill-down.
    platform::dataset::Dataset cxPivotGridDrillDownDataSetVolumeOfSell;

private:
    void setUpStock();
    void setUpCheques();
    void setUpOrdering();
    void setUpLevels();
    void setUpReferences();

    SessionUser::Registration sessionUser_{UniConnectionDMSelectData};
};

inline TUniDMSelecData* UniDMSelecData = nullptr;
