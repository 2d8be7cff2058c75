#pragma once

#include "data/SessionUser.h"
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/storedproc.h"
#include "platform/db/transaction.h"

#include <QObject>

namespace platform::dataset {
class Dataset;
}

// The supplier-claims data module: claim headers, the links between claims and
// invoices, invoices and their goods lines, deliveries by transport companies,
// customs document lines and the invoice printing query, and the small
// dictionaries of the list editor, all on a connection of its own.
//
// It is not made at start-up: the claims window and the sellers list each create
// one around their work and free it afterwards; whoever creates it stores it in
// FBDMClaim. Creation connects at once and opens the transport companies and the
// deliveries. Every post is written and committed at once (no cached updates).
class TFBDMClaim : public QObject
{
    Q_OBJECT
public:
    // Runs DataModuleCreate. A failure there is shown by the default error display
    // and the module is made all the same, with its lists closed: the next dataset
    // that opens tries to connect again and its error reaches whoever opened it.
    explicit TFBDMClaim(QObject* owner = nullptr);
    // Closes the connection and empties FBDMClaim when it names this module.
    ~TFBDMClaim() override;

    // Points the connection at the database of the settings file when its "Base"
    // section is present and connects; then opens the transport companies and the
    // deliveries (without "Base" the first of these connects).
    void DataModuleCreate();
    // The shared settings with the role; text is asked for as Unicode.
    void UniConnectionFBBeforeConnect();
    // Boxies and rounding of a claim line from the confirmed quantity and the pack size.
    void UniQryEditClaimCalcFields(platform::dataset::Dataset& dataset);
    // A new claim header is keyed at once by today, the current time and the user.
    void UniQrySelectListOfClaimNewRecord(platform::dataset::Dataset& dataset);
    // The deliveries are re-read after each post, so that the grid and the
    // delivery lookup of the claims show the stored rows.
    void UniTransportOderAfterPost(platform::dataset::Dataset& dataset);

    // Declared first: everything below lives on it.
    platform::db::Connection UniConnectionFB;
    // The script's transaction.
    platform::db::Transaction UniTransactionOpen;
    // The transaction of every dataset: reads, writes and key generators.
    platform::db::Transaction UniTransactionUpdate;

    platform::dataset::Query UniQrySelectListOfClaim;
    platform::dataset::DataSource UniDSSelectListOfClaim;
    platform::dataset::Query UniQryDSCrossClAndInv;
    platform::dataset::DataSource UniDSCrossClAndInv;
    platform::dataset::Query UniQryListInvoice;
    platform::dataset::DataSource UniDSListInvoice;
    platform::dataset::Query UniQryEditClaim;
    platform::dataset::DataSource UniDSEditClaim;
    platform::dataset::Query UniQryListTransport;
    platform::dataset::DataSource UniDSListTransport;
    platform::dataset::Query UniTransportOder;
    platform::dataset::DataSource UniSTransportOder;

    platform::dataset::Query UniFBDSCustomDoc;
    platform::dataset::DataSource UniDSCustomDoc;
    platform::db::StoredProc UniSPFormDocForCustom;
    platform::dataset::Query UniQryCustomForPrint;
    platform::dataset::Query UniQryCommon;
    platform::db::Script UniScriptClaim;

    // The dictionaries of the list editor.
    platform::dataset::Query UniQryListFactories;
    platform::dataset::Query UniQryListBrends;
    platform::dataset::Query UniQryListSellers;
    platform::dataset::Query UniQryListObjectOfIntellic;
    platform::dataset::Query UniQryListCodeTNVD;
    platform::dataset::DataSource UniDSListCodeTNVD;
    platform::dataset::Query UniQryListWaresForCustom;
    platform::dataset::Query UniQrySmallSpecification;
    platform::dataset::DataSource UniDSSmallSpecifiation;

private:
    void setUpClaims();
    void setUpInvoices();
    void setUpDeliveries();
    void setUpCustoms();
    void setUpDictionaries();

    SessionUser::Registration sessionUser_{UniConnectionFB};
};

// The living claims module, set by whoever creates it; empty otherwise.
inline TFBDMClaim* FBDMClaim = nullptr;
