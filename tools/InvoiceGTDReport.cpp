/*
 * Lays out the printed invoices of customs declarations into one report document. The constructor
 * fills the shared parameters from the settings and from two queries on UniQryCommon (the rouble
 * row and today's VAT rate). addInvoice keeps each declaration number and lays out its invoice
 * with a blank number. numberInvoices runs as the document's before-output callback: it draws the
 * missing numbers from the generator, clears the document and lays out every invoice again. layOut
 * reads a declaration's lines, splits them over pages and prints kopeck-rounded net, VAT and gross
 * amounts with their totals.
 */
#include "tools/InvoiceGTDReport.h"

#include "data/KorvelIni.h"
#include "data/UniDataOfClaim.h"
#include "kit/PageWidgets.h"
#include "platform/dataset/field.h"
#include "platform/format/datetext.h"
#include "platform/format/formatfloat.h"
#include "platform/format/money.h"
#include "platform/ui/apperror.h"

#include <QDate>
#include <cmath>

using platform::format::Money;

namespace {

using PageWidgets::u;

// An amount as the invoice prints it: to the kopeck.
Money kopecks(double value)
{
    // Rounds half away from zero to whole kopecks, then scales by 10^-2: 10.125 becomes 1012.5,
    // then 1013, which is 10.13.
    return Money::fromScaled(std::llround(value * 100.0), -2);
}

QString money(Money value)
{
    // Always two decimal places with digit groups of three, so 5 prints with ".00".
    return platform::format::formatFloat(u("###,###,###,##0.00"), value);
}

QString quantity(double value)
{
    // Up to three decimals, with trailing zeros dropped: 2.5 prints as 2.5 and 3 as 3.
    return platform::format::formatFloat(u("###,###,###,##0.###"), value);
}

// A customs tariff code as the papers write it: ten digits, leading zeros kept
// (the lines store it as a number).
QString tariffCode(const QString& stored)
{
    bool numeric = false;
    stored.toLongLong(&numeric);
    // Only an all-digit string shorter than ten is padded: "8471" becomes "0000008471". An empty
    // string fails toLongLong and comes back empty, as does any non-numeric text.
    return numeric && stored.size() < 10 ? stored.rightJustified(10, QLatin1Char('0')) : stored;
}

// A column of the lines table: its caption and width in mm.
struct Column
{
    const char* caption;
    double width;
    // Qt alignment flags for the body cells only; the header cells are always centred.
    int align;
};

// Order matters: layOut fills its cells array in this order and puts the totals under indexes 6, 8
// and 9. The widths add up to 274 mm.
const Column kColumns[] = {
    {"№", 8, Qt::AlignCenter},
    {"Наименование товара", 58, Qt::AlignLeft},
    {"Код товара", 20, Qt::AlignLeft},
    {"Код ТН ВЭД", 22, Qt::AlignLeft},
    {"Количество", 18, Qt::AlignRight},
    {"Цена за единицу", 20, Qt::AlignRight},
    {"Стоимость без налога", 24, Qt::AlignRight},
    {"Налоговая ставка", 17, Qt::AlignCenter},
    {"Сумма налога", 20, Qt::AlignRight},
    {"Стоимость с налогом", 24, Qt::AlignRight},
    {"Страна происхождения: код", 22, Qt::AlignCenter},
    {"Страна: краткое наименование", 21, Qt::AlignLeft},
};
constexpr int kColumnCount = int(std::size(kColumns));

} // namespace

InvoiceGTDReport::InvoiceGTDReport(TFBDMClaim& module, const QString& reportName)
    : module_(module), reportName_(reportName)
{
    // Only the exact name "InvoiceGTD2" gets the duty title; layOut uses the same test to apply
    // the duty factor.
    document_.setTitle(reportName == QLatin1String("InvoiceGTD2") ? u("Счет-фактура (с пошлиной)")
                                                                  : u("Счет-фактура"));
    for (const char* key : {"Seller", "SellerAddress", "INNSeller", "ShipperAndAddress",
                            "SonsigneeAndAddress", "Buyer", "BuyerAddress", "INNBuyer"})
        parameters_.insert(QString::fromLatin1(key), KorvelIni::invoiceValue(QString::fromLatin1(key)));

    platform::dataset::Query& common = module_.UniQryCommon;
    common.close();
    // If several rows have the code RUB, FIRST 1 with ORDER BY v.ID takes the one with the lowest
    // id.
    common.sql().setText(
        QStringLiteral("SELECT FIRST 1 v.NAME, v.INTCODE FROM LISTVAL v WHERE v.CHARCODE = 'RUB' "
                       "ORDER BY v.ID"));
    common.open();
    if (common.isEmpty()) {
        common.close();
        throw platform::AppError(u("В справочнике валют нет российского рубля (RUB)"));
    }
    // A NAME of " Рубль " and an INTCODE of "643" give "рубль, 643".
    parameters_.insert(QStringLiteral("CurrencyCodeName"), common.field(0).asString().trimmed().toLower() +
                                                               QStringLiteral(", ") +
                                                               common.field(1).asString().trimmed());
    common.close();

    const QDate today = QDate::currentDate();
    // Takes the newest rate that is in force by today. A rate dated after today is ignored until
    // its day comes.
    common.sql().setText(QStringLiteral(
        "SELECT FIRST 1 t.RATE FROM VC_INVOICEVAT t WHERE t.DATEFROM <= :ADATE ORDER BY t.DATEFROM DESC"));
    common.paramByName(QStringLiteral("ADATE")).setDate(today);
    common.open();
    if (common.isEmpty()) {
        common.close();
        throw platform::AppError(
            u("Не задана ставка НДС на дату %1").arg(platform::format::dateToStr(today)));
    }
    vatRate_ = common.field(0).asDouble();
    common.close();
    // The rate is a percentage; layOut divides it by 100.
    parameters_.insert(QStringLiteral("Tax"), platform::format::floatToStr(vatRate_) + QLatin1Char('%'));
    parameters_.insert(QStringLiteral("AcDate"), platform::format::dateToStr(today));
    // Numbers are drawn only when the document is actually output. The document is a member, so
    // the captured this lives as long as the document does.
    document_.setBeforeOutput([this] { numberInvoices(); });
}

void InvoiceGTDReport::addInvoice(const QString& gtdNumber)
{
    // Checked before the append: if numbers already exist, the new invoice gets its own number at
    // once. numberInvoices then draws just one number and lays out every invoice again.
    const bool numbered = !numbers_.isEmpty();
    declarations_ << gtdNumber;
    layOut(gtdNumber, QStringLiteral("______"));
    // Added after the others went out: it takes its number at once, as they did.
    if (numbered)
        numberInvoices();
}

void InvoiceGTDReport::numberInvoices()
{
    // Sizes that are equal mean every invoice has a number; with no invoices both lists are empty
    // and nothing is drawn.
    if (numbers_.size() == declarations_.size())
        return;
    platform::dataset::Query& common = module_.UniQryCommon;
    // Numbers are drawn into a copy, so if a query throws, numbers_ stays as it was.
    QStringList drawn = numbers_;
    while (drawn.size() < declarations_.size()) {
        common.close();
        // Each GEN_ID call adds 1 to the generator and returns the new value, so every draw gives
        // a fresh number.
        common.sql().setText(QStringLiteral("SELECT GEN_ID(VC_GEN_INVOICE_NUMBER, 1) FROM RDB$DATABASE"));
        common.open();
        drawn << QString::number(common.field(0).asLargeInt());
        common.close();
    }
    numbers_ = drawn;
    // The number appears in every page heading, so the whole document is rebuilt in declaration
    // order.
    document_.clear();
    for (qsizetype i = 0; i < declarations_.size(); ++i)
        layOut(declarations_[i], numbers_[i]);
}

void InvoiceGTDReport::layOut(const QString& gtdNumber, const QString& number)
{
    // Each layOut overwrites this entry, so afterwards it holds the number of the last invoice
    // laid out.
    parameters_.insert(QStringLiteral("AcNumber"), number);

    platform::dataset::Query& lines = module_.UniQryCustomForPrint;
    lines.close();
    // Only the parameter is set here; the lines query's SQL is set up in the claims module.
    lines.paramByName(QStringLiteral("GTDNUMBER")).setText(gtdNumber);
    lines.open();

    const bool withDuty = reportName_ == QLatin1String("InvoiceGTD2");
    const QSizeF area = document_.printableSize();
    const double rowHeight = 8;
    const double headerHeight = 12;
    const auto param = [this](const char* name) { return parameters_.value(QString::fromLatin1(name)); };

    double y = 0;
    const auto tableHeader = [&] {
        double x = 0;
        for (const Column& c : kColumns) {
            const QRectF box(x, y, c.width, headerHeight);
            document_.frame(box);
            document_.text(box, u(c.caption), Qt::AlignCenter | Qt::TextWordWrap, 6, true);
            x += c.width;
        }
        y += headerHeight;
    };
    // The first page prints the full heading with the parties. Each continuation page gets a
    // one-line heading, and every page repeats the column header.
    const auto startPage = [&](bool first) {
        document_.newPage();
        y = 0;
        if (first) {
            document_.text(QRectF(0, y, area.width(), 8),
                           u("СЧЕТ-ФАКТУРА № %1 от %2").arg(param("AcNumber"), param("AcDate")),
                           Qt::AlignCenter, 12, true);
            y += 10;
            const std::pair<const char*, QString> parties[] = {
                {"Продавец:", param("Seller")},
                {"Адрес:", param("SellerAddress")},
                {"ИНН/КПП продавца:", param("INNSeller")},
                {"Грузоотправитель и его адрес:", param("ShipperAndAddress")},
                {"Грузополучатель и его адрес:", param("SonsigneeAndAddress")},
                {"Покупатель:", param("Buyer")},
                {"Адрес:", param("BuyerAddress")},
                {"ИНН/КПП покупателя:", param("INNBuyer")},
                {"Валюта: наименование, код:", param("CurrencyCodeName")},
                {"Номер таможенной декларации:", gtdNumber},
            };
            for (const auto& [label, value] : parties) {
                document_.text(QRectF(0, y, 60, 5), u(label), Qt::AlignLeft | Qt::AlignVCenter, 8);
                document_.text(QRectF(60, y, area.width() - 60, 5), value, Qt::AlignLeft | Qt::AlignVCenter,
                               8, true);
                document_.line(QPointF(60, y + 5), QPointF(area.width(), y + 5));
                y += 5.5;
            }
            y += 3;
        } else {
            document_.text(QRectF(0, y, area.width(), 6),
                           u("Продолжение счета-фактуры № %1 от %2").arg(param("AcNumber"), param("AcDate")),
                           Qt::AlignLeft | Qt::AlignVCenter, 8);
            y += 7;
        }
        tableHeader();
    };

    startPage(true);
    Money totalNet;
    Money totalVat;
    Money totalGross;
    int lineNo = 0;
    // A row goes onto a new page when it would reach into the last rowHeight + 22 mm.
    const double footerSpace = rowHeight + 22;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (y + rowHeight > area.height() - footerSpace) {
            startPage(false);
        }
        ++lineNo;
        const double pieces = lines.fieldByName(QStringLiteral("QUANTITYED")).asDouble();
        // With duty, ASUM 1000 and TAX 1.05 give a net of 1050.00; without duty the factor is 1.
        const double dutyFactor = withDuty ? lines.fieldByName(QStringLiteral("TAX")).asDouble() : 1.0;
        const Money net = kopecks(lines.fieldByName(QStringLiteral("ASUM")).asDouble() * dutyFactor);
        // VAT is taken from the already rounded net, so 1050.00 at 20% gives 210.00 and a gross of
        // 1260.00. The totals add these rounded line values; they do not apply the rate to the
        // total net.
        const Money vat = kopecks(net.toDouble() * vatRate_ / 100.0);
        const Money gross = net + vat;
        totalNet += net;
        totalVat += vat;
        totalGross += gross;
        // 1000.00 over 3 pieces prints 333.33. A zero or negative quantity leaves the price blank,
        // which also avoids dividing by zero.
        const QString price = pieces > 0 ? money(kopecks(net.toDouble() / pieces)) : QString();
        const QString cells[kColumnCount] = {
            QString::number(lineNo),
            lines.fieldByName(QStringLiteral("WARESNAME")).asString().trimmed(),
            lines.fieldByName(QStringLiteral("CODEWARES")).asString().trimmed(),
            tariffCode(lines.fieldByName(QStringLiteral("CODETNVED")).asString().trimmed()),
            quantity(pieces),
            price,
            money(net),
            param("Tax"),
            money(vat),
            money(gross),
            lines.fieldByName(QStringLiteral("CODEINUNIT")).asString().trimmed(),
            lines.fieldByName(QStringLiteral("COUNTRYNAME")).asString().trimmed(),
        };
        double x = 0;
        for (int c = 0; c < kColumnCount; ++c) {
            const QRectF box(x, y, kColumns[c].width, rowHeight);
            document_.frame(box);
            document_.text(box, cells[c], kColumns[c].align | Qt::AlignVCenter | Qt::TextWordWrap, 7);
            x += kColumns[c].width;
        }
        y += rowHeight;
    }
    lines.close();

    // The totals under their columns.
    double x = 0;
    // The first six widths add up to 8+58+20+22+18+20 = 146 mm, and the caption spans them.
    for (int c = 0; c < 6; ++c)
        x += kColumns[c].width;
    document_.frame(QRectF(0, y, x, rowHeight));
    document_.text(QRectF(0, y, x, rowHeight), u("Всего к оплате"), Qt::AlignLeft | Qt::AlignVCenter, 8,
                   true);
    // Column 7, the tax rate, gets a frame but no total.
    const std::pair<int, QString> totals[] = {
        {6, money(totalNet)}, {8, money(totalVat)}, {9, money(totalGross)}};
    double cx = x;
    for (int c = 6; c < 10; ++c) {
        const QRectF box(cx, y, kColumns[c].width, rowHeight);
        document_.frame(box);
        for (const auto& [column, text] : totals)
            if (column == c)
                document_.text(box, text, Qt::AlignRight | Qt::AlignVCenter, 8, true);
        cx += kColumns[c].width;
    }
    y += rowHeight + 10;
    // The signature lines sit 10 mm below the totals row, on the page where the table ends.
    document_.text(QRectF(0, y, 130, 6), u("Руководитель организации ____________________"),
                   Qt::AlignLeft | Qt::AlignVCenter, 8);
    document_.text(QRectF(140, y, 130, 6), u("Главный бухгалтер ____________________"),
                   Qt::AlignLeft | Qt::AlignVCenter, 8);
}
