#pragma once

#include "data/SessionUser.h"
#include "platform/dataset/batchmove.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/dataset/virtualtable.h"
#include "platform/db/connection.h"
#include "platform/db/storedproc.h"
#include "platform/db/transaction.h"
#include "platform/grid/editrepository.h"
#include "platform/grid/lookupproperties.h"

#include <QObject>

class TFBDataModul;

namespace platform::dataset {
class Dataset;
} // namespace platform::dataset

// The main data module: the connection IBDatabase1 with its transactions, and the
// datasets of the documents, goods-group, goods-detail and day-turnover tabs, of
// the small reference windows (outlet efficiency, suppliers' goods, document
// selections, financial documents, shop stock detail) and of the users editor.
// Windows close the datasets, set their parameters by name, open them, and apply
// or cancel their cached updates with retaining commits or rollbacks of the
// named transactions.
//
// Text: the connection asks for no Unicode option, yet the database layer reads
// and writes every text as UTF-8 and holds it as QString, so Cyrillic names,
// descriptions and CHAR columns come back as they were stored; a text field's
// size counts characters, not bytes.
class TKorvelDataModule : public QObject
{
    Q_OBJECT
public:
    // DataModuleCreate: closes the connection if connected and sets the presets of
    // the cost-entry rules (place 1, this month, today).
    explicit TKorvelDataModule(QObject* owner = nullptr);
    // DataModuleDestroy: closes IBDatabase1.
    ~TKorvelDataModule() override;

    // Copies the shared settings in after clearing every provider option; text of
    // this connection is not delivered as Unicode (no "UseUnicode" option).
    void IBDatabase1BeforeConnect();
    // A new document-selection row belongs to the selection type the user is on.
    void IBQSTDocsNewRecord(platform::dataset::Dataset& dataset);
    // An account's password is stored in its hashed form, never as typed.
    void IBQueryUsersBeforePost(platform::dataset::Dataset& dataset);

    // Binds what lives in the lookup data module (created after this one): the
    // places list behind DSLokupSh, and the goods, place, firm and group names of
    // the day-turnover records. Call while IBQSelectWaresMoneyCross is closed.
    void attachLookupLists(TFBDataModul& lookups);

    // Declared first: the transactions and datasets below live on it.
    platform::db::Connection IBDatabase1;
    platform::db::Transaction IBTransaction1;
    platform::db::Transaction IBTransactionEditWares;

    // Goods detail of a period; the tab shows CDS6, a copy saved to a file, instead
    // of the query while its file box is ticked.
    platform::dataset::Query IBQueryDetailForWares;
    platform::dataset::VirtualTable CDS6;
    platform::dataset::DataSource DSDetailForWares;
    platform::dataset::Query IBQrFinDocs;
    platform::dataset::DataSource DSFinDocs;
    // The extended goods list of a group, edited with cached updates.
    platform::dataset::Query IBQueryEditWares;
    platform::dataset::DataSource DSEditWares;
    platform::db::StoredProc IBSPWaresSynchonyze;
    // Day records of the turnover tab; the main window gives it its data source.
    platform::dataset::Query IBQSelectWaresMoneyCross;
    platform::dataset::Query IBQrySelectOmline_01;
    platform::dataset::DataSource DSSelectOmline_01;
    platform::dataset::Query IBQuerySellerDetail;
    platform::dataset::Query IBQrCalcPlace;
    platform::dataset::DataSource DSCalcPlace;
    platform::dataset::Query IBQrSelWares;
    platform::dataset::DataSource DSSelWares;
    platform::db::StoredProc IBSPSellerAndWares;
    platform::dataset::Query IBQTSDocs;
    platform::dataset::DataSource DSTSDocs;
    // The document types of the selection type current in IBQTSDocs.
    platform::dataset::Query IBQSTDocs;
    platform::dataset::DataSource DSSTDocs;
    platform::dataset::Query IBQrListTypePay;
    platform::dataset::DataSource DSListTypePay;

    // The users editor's tables.
    platform::dataset::Query IBQueryUsers;
    platform::dataset::Query IBQueryRole;
    platform::dataset::Query IBQueryMenu;
    platform::dataset::Query IBQueryMenuDetails;

    // The goods of a group under their owner group, for a level of the goods-group
    // tab that is never shown; nothing opens it.
    platform::dataset::Query IBQueryWaresWithOnwerGroup{IBDatabase1};
    platform::dataset::DataSource DSWaresWithOnwerGroup{&IBQueryWaresWithOnwerGroup};

    // The places list of the lookup data module, once attached.
    platform::dataset::DataSource DSLokupSh;
    // The places list as a dataset file: dsp1 feeds CDSL1 from the list behind
    // DSLokupSh, and CDSL1 is saved (savePlacesList).
    platform::dataset::VirtualTable CDSL1;
    platform::dataset::BatchMove dsp1;

    // Fills CDSL1 afresh from the places list and saves it to `path`. Throws
    // AppError when the list is not attached or not loaded (before login).
    void savePlacesList(const QString& path);
    platform::grid::EditRepository cxEditRepDataModule_old;
    platform::grid::LookupComboBoxProperties* cxEditRpLookupComboBoxSH = nullptr;
    platform::grid::LookupComboBoxProperties* cxEditRpLookupComboBoxFirms = nullptr;
    platform::grid::LookupComboBoxProperties* cxEditRpLookupComboBoxClients = nullptr;
    platform::grid::LookupComboBoxProperties* cxEditRpLookupComboBoxTypeDocs = nullptr;

private:
    void setUpGoodsDetail();
    void setUpDocuments();
    void setUpGoodsEditor();
    void setUpDayTurnover(TFBDataModul* lookups);
    void setUpShopDetail();
    void setUpReferenceWindows();
    void setUpUsers();
    void setUpRepository();

    SessionUser::Registration sessionUser_{IBDatabase1};
};

inline TKorvelDataModule* KorvelDataModule = nullptr;
