#pragma once

#include "platform/report/report.h"

#include <QMap>
#include <QString>
#include <QStringList>

class TFBDMClaim;
class QWidget;

// The invoices of customs declarations, "InvoiceGTD" and "InvoiceGTD2": one
// invoice per declaration number, each with its own number drawn from the
// database's generator of invoice numbers, so that no two printed invoices share
// one. The numbers are drawn when the invoices are first printed or saved, not
// when they are laid out: a preview closed unprinted leaves no hole in the series.
// Until then the invoices show a blank number. The parties come from the settings
// file's section "Invoice", the currency text and the VAT rate from the database,
// the date is today's. "InvoiceGTD2" prices the goods with the customs duty of
// their tariff code included.
//
// The lines of a declaration come from the claims module's UniQryCustomForPrint.
class InvoiceGTDReport
{
public:
    // Reads the parameters; throws when the database has no rouble currency.
    InvoiceGTDReport(TFBDMClaim& module, const QString& reportName);
    InvoiceGTDReport(const InvoiceGTDReport&) = delete;
    InvoiceGTDReport& operator=(const InvoiceGTDReport&) = delete;

    // Lays out the invoice of the declaration number on new pages.
    void addInvoice(const QString& gtdNumber);
    // Draws the invoices' numbers, once, and lays them out again with them.
    void numberInvoices();

    // The parameters by name: Seller, SellerAddress, INNSeller, ShipperAndAddress,
    // SonsigneeAndAddress, Buyer, BuyerAddress, INNBuyer, CurrencyCodeName, Tax,
    // AcDate, and AcNumber of the last invoice laid out.
    const QMap<QString, QString>& parameters() const { return parameters_; }
    // The numbers of the invoices in order; empty until they are drawn.
    const QStringList& invoiceNumbers() const { return numbers_; }
    const platform::report::ReportDocument& document() const { return document_; }

    // The preview draws the numbers when the user prints or saves from it.
    void preview(QWidget* owner) { document_.preview(owner); }
    void printToPdf(const QString& path)
    {
        numberInvoices();
        document_.printToPdf(path);
    }

private:
    void layOut(const QString& gtdNumber, const QString& number);

    TFBDMClaim& module_;
    QString reportName_;
    double vatRate_ = 0;
    QMap<QString, QString> parameters_;
    QStringList declarations_;
    QStringList numbers_;
    platform::report::ReportDocument document_;
};
