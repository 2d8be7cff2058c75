/*
 * Writes the import side of a demo chain into the database. It first writes reference rows:
 * countries, makers, brands, transport companies and customs tariffs. Then come monthly currency
 * rates and the customs attributes of up to a few goods items chosen from the chain's goods list,
 * all committed in one transaction. After that come the claims, one every other month, each in its
 * own transaction. Every value is taken from the chain's goods, prices and shape or computed from
 * loop counters, so the same chain always writes the same rows.
 */
#include "database/democlaims.h"

#include "database/demochain.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QString>
#include <map>
#include <vector>

namespace database {

using platform::db::Connection;
using platform::db::Statement;
using platform::db::Transaction;

namespace {

// Runs one SQL text as a fresh statement inside the caller's transaction; used for statements that
// bind no parameters.
void run(Connection& connection, Transaction& transaction, const QString& sql)
{
    Statement statement(connection, transaction);
    statement.setSql(sql);
    statement.execute();
}

struct Tariff
{
    const char* code;
    const char* name;
    int duty;
};

// Cycled by position: the i-th chosen goods item gets tariff i modulo four, so a fifth item would
// share the first tariff.
const Tariff kTariffs[] = {{"0902300000", "Чай черный", 5},
                           {"0901210000", "Кофе жареный", 10},
                           {"1509100000", "Масло оливковое", 5},
                           {"1806310000", "Шоколад", 15}};

} // namespace

void writeDemoClaims(Connection& connection, const DemoChain& chain)
{
    // The goods bought abroad; a small chain without any takes its first goods in pieces.
    std::vector<const DemoChain::Goods*> imported;
    // Only goods in pieces qualify, because claim quantities below are whole boxes times the pack
    // size.
    for (const DemoChain::Goods& g : chain.goods())
        if (g.imported && !g.weighed)
            imported.push_back(&g);
    // Tops the list up to four goods in pieces whenever fewer than four imported ones were found,
    // not only when none were. Goods already taken are skipped by the `!g.imported` test.
    for (const DemoChain::Goods& g : chain.goods())
        if (imported.size() < 4 && !g.weighed && !g.imported)
            imported.push_back(&g);
    // The euro purchase price of each goods item on each date it changed, else its
    // rouble purchase price at about 98 roubles to the euro.
    std::map<int, std::vector<std::pair<QDate, double>>> euroPrices;
    std::map<int, std::vector<std::pair<QDate, double>>> roublePrices;
    // The chain's prices come ordered by date, so each goods item's vector is ordered too. Type 3
    // is purchaseEur and type 1 is purchaseRub. For example, a rouble price4 of 1,960,000 is
    // 196.00 roubles, and divided by 98 that gives 2.00 euro.
    for (const DemoChain::Price& p : chain.prices()) {
        if (p.type == 3)
            euroPrices[p.goods].push_back({p.date, double(p.price4) / 10000.0});
        else if (p.type == 1)
            roublePrices[p.goods].push_back({p.date, double(p.price4) / 10000.0 / 98.0});
    }
    // Takes the last price dated on or before `day`; a goods item with euro prices never falls
    // back to roubles. If nothing qualifies, or the price is zero, it returns 1.0, so a claim line
    // never carries a zero price.
    const auto euroPriceAt = [&](int goods, QDate day) -> double {
        double price = 0;
        // `roublePrices[goods]` inserts an empty vector for an unknown id, which then yields the
        // 1.0 fallback.
        for (const auto& [date, value] : euroPrices.count(goods) ? euroPrices[goods] : roublePrices[goods])
            if (date <= day)
                price = value;
        return price > 0 ? price : 1.0;
    };

    Transaction transaction(connection);
    for (const char* sql : {
             "INSERT INTO LISTCOUNTRIES (ID, ANAME, CODEINUNIT) VALUES (1, 'Россия', '643')",
             "INSERT INTO LISTCOUNTRIES (ID, ANAME, CODEINUNIT) VALUES (2, 'Индия', '356')",
             "INSERT INTO LISTCOUNTRIES (ID, ANAME, CODEINUNIT) VALUES (3, 'Китай', '156')",
             "INSERT INTO LISTCOUNTRIES (ID, ANAME, CODEINUNIT) VALUES (4, 'Италия', '380')",
             "INSERT INTO VC_LISTMUNUFACTORIES (ID, ANAME, ANAMECOUNTRY) VALUES (1, 'Tea Gardens Ltd', 2)",
             "INSERT INTO VC_LISTMUNUFACTORIES (ID, ANAME, ANAMECOUNTRY) VALUES (2, 'Oleificio Rossi', 4)",
             "INSERT INTO VC_LIST_BRAND (ID, ANAME) VALUES (1, 'Himalaya')",
             "INSERT INTO VC_LIST_BRAND (ID, ANAME) VALUES (2, 'Toscana')",
             "INSERT INTO LISTTRANSPORTCOMPANY (ID, ANAME, DISCRIPTION) VALUES (1, 'ТрансКонтейнер', "
             "'Морские контейнерные перевозки')",
             "INSERT INTO LISTTRANSPORTCOMPANY (ID, ANAME, DISCRIPTION) VALUES (2, 'Автоэкспресс', "
             "'Международные автоперевозки')",
         })
        run(connection, transaction, QString::fromUtf8(sql));
    for (const Tariff& t : kTariffs)
        run(connection, transaction,
            QStringLiteral("INSERT INTO LISTCODETNVED (CODETN, ANAME, TAX) VALUES ('%1', '%2', %3)")
                .arg(QString::fromLatin1(t.code), QString::fromUtf8(t.name))
                .arg(t.duty));

    // Rates of the year: the euro and the dollar drift a little each month.
    const QDate first = chain.shape().firstDay;
    // A 365-day year gives 12 months, and the loop below writes 13 months of rates (m = 0..12), so
    // the last day is covered.
    const int months = std::max(1, chain.shape().days / 30);
    for (int m = 0; m <= months; ++m) {
        const QDate day = first.addMonths(m);
        // The euro cycles through 98.00, 98.75, 99.50, 100.25, 101.00; for example, m = 7 gives 98
        // + 2 × 0.75 = 99.50. The dollar cycles through 90.00 to 91.50 in steps of 0.5.
        const double euro = 98.0 + (m % 5) * 0.75;
        const double dollar = 90.0 + (m % 4) * 0.5;
        run(connection, transaction,
            QStringLiteral(
                "INSERT INTO LISTVALVALUE (ADATE, IDVAL, AQUANTITY, NEWVALUE) VALUES ('%1', 3, 1, %2)")
                .arg(day.toString(Qt::ISODate))
                .arg(euro, 0, 'f', 2));
        run(connection, transaction,
            QStringLiteral(
                "INSERT INTO LISTVALVALUE (ADATE, IDVAL, AQUANTITY, NEWVALUE) VALUES ('%1', 2, 1, %2)")
                .arg(day.toString(Qt::ISODate))
                .arg(dollar, 0, 'f', 2));
    }

    // Customs attributes of the imported goods.
    for (std::size_t i = 0; i < imported.size(); ++i) {
        const DemoChain::Goods& g = *imported[i];
        const Tariff& t = kTariffs[i % std::size(kTariffs)];
        // The same number (1 or 2, alternating) fills both BREND and IDMUNUFACTORY, matching the
        // two brands and two makers inserted above.
        const int maker = i % 2 == 0 ? 1 : 2;
        run(connection, transaction,
            QStringLiteral("UPDATE LISTWARES_EXT SET CODETNVD = '%1', BREND = %2, IDMUNUFACTORY = %2, "
                           "VOLUMEOFBOX = 0.04 WHERE IDWARES = %3")
                .arg(QString::fromLatin1(t.code))
                .arg(maker)
                .arg(g.id));
        // Parameters are bound here rather than formatted into the text, since the goods name and
        // code come from the chain.
        Statement custom(connection, transaction);
        custom.setSql(QStringLiteral("INSERT INTO VC_LISTWARESFORCUSTOM (IDWARES, NAMEWARES, CODEWARESGTD, "
                                     "PACKFORPRICE) VALUES (:ID, :NAME, :CODE, :PACK)"));
        custom.param(0).setInt32(g.id);
        custom.param(1).setText(g.name);
        custom.param(2).setText(g.code);
        custom.param(3).setInt32(g.pack);
        custom.execute();
    }
    // Runs within the same transaction, after all reference rows and customs attributes are
    // written.
    run(connection, transaction, QStringLiteral("EXECUTE PROCEDURE ANSYCHONIZEDATA"));
    transaction.commit();
    // Without goods in pieces there is nothing to claim; the reference data and rates are already
    // committed.
    if (imported.empty())
        return;

    // Every other month a claim of up to eight imported goods items in one euro
    // invoice, its delivery and its customs lines; then one invoice left free.
    const int supplier = imported.front()->supplier;
    // Every invoice names the supplier of the first chosen goods item as its seller, even when
    // later items have other suppliers.
    const int claims = std::max(1, (months + 1) / 2);
    for (int claimNo = 1; claimNo <= claims + 1; ++claimNo) {
        const bool free = claimNo > claims;
        // Claim n starts 2(n−1) months after the first day, capped at months−1, plus three days.
        // With 12 months there are 6 claims on months 0, 2, …, 10, and the seventh, free invoice
        // lands on month 11.
        const QDate day = first.addMonths(std::min(2 * (claimNo - 1), months - 1)).addDays(3);
        const int id = 100 + claimNo;
        const int invoice = 500 + claimNo;
        Transaction tr(connection);
        double net = 0;
        double gross = 0;
        for (std::size_t k = 0; k < 8 && k < imported.size(); ++k) {
            // Shifts the start by the claim number, so successive claims begin with different
            // goods.
            const DemoChain::Goods& g = *imported[(k + std::size_t(claimNo)) % imported.size()];
            const double price = euroPriceAt(g.id, day);
            const int boxes = 2 + int((g.id + claimNo) % 9);
            const int pieces = boxes * g.pack;
            // Confirms one box less on some lines. For example, id 17 and claim 3 give boxes = 2 +
            // 20 % 9 = 4; with pack 6 that is 24 pieces, and since 20 % 5 == 0, 18 are confirmed,
            // adding 8.1 to net and 9.0 to gross.
            const int confirmed = (g.id + claimNo) % 5 == 0 ? pieces - g.pack : pieces;
            net += confirmed * 0.45;
            gross += confirmed * 0.5;
            // The line's ID column takes the invoice number, which ties the line to
            // VC_CLAIM_INVOICE.
            run(connection, tr,
                QStringLiteral(
                    "INSERT INTO VC_CLAIM_WARES (ID, IDWARES, EANCODE, WARESCODE, PRICE, QUANTITY, "
                    "AQUANTITY, ASUMV, ASUMR, GTDQUANTITY, STATUS) VALUES (%1, %2, '%3', '%4', %5, %6, "
                    "%7, 0, 0, 0, 'A')")
                    .arg(invoice)
                    .arg(g.id)
                    .arg(g.ean, g.code)
                    .arg(price, 0, 'f', 4)
                    .arg(pieces)
                    .arg(confirmed));
        }
        // Dates the invoice on the claim day and due 30 days later; ORDERENABLE is 'N' only for
        // the last, free invoice.
        run(connection, tr,
            QStringLiteral(
                "INSERT INTO VC_CLAIM_INVOICE (IDINVOICE, ANAME, ADATE, BDATE, IDSELLER, IDCUSTOMER, ASUM, "
                "ACODEVAV, ASUM2, ORDERENABLE) VALUES (%1, 'Invoice EU-%1', '%2', '%3', %4, 1, 0, 3, 0, "
                "'%5')")
                .arg(invoice)
                .arg(day.toString(Qt::ISODate), day.addDays(30).toString(Qt::ISODate))
                .arg(supplier)
                .arg(free ? QStringLiteral("N") : QStringLiteral("Y")));
        run(connection, tr,
            QStringLiteral("EXECUTE PROCEDURE VC_CHANGEPRICEOFCLAIM(1, '%1', 3, %2, 2)")
                .arg(day.toString(Qt::ISODate))
                .arg(invoice));
        // The free invoice gets no transport order, claim header or link, so it stays unattached
        // to any claim.
        if (!free) {
            // Dated ten days after the invoice. Odd claims use carrier 2 with expedition type 3
            // and even ones carrier 1 with type 1; the sum grows by 2,500 per claim.
            run(connection, tr,
                QStringLiteral(
                    "INSERT INTO VC_LISTTRANSPORTORDER (ID, ANUMBER, ADATE, ATRANSPORT, TYPEEXPEDITIONS, "
                    "BRUTTO, NETTO, ASUM, DISCRIPTION) VALUES (%1, 'Контейнер %1', '%2', %3, %4, %5, %6, "
                    "%7, NULL)")
                    .arg(id)
                    .arg(day.addDays(10).toString(Qt::ISODate))
                    .arg(claimNo % 2 + 1)
                    .arg(claimNo % 2 == 0 ? 1 : 3)
                    .arg(gross, 0, 'f', 3)
                    .arg(net, 0, 'f', 3)
                    .arg(60000 + claimNo * 2500));
            // The claim number is zero-padded to three digits, so claim 3 becomes 'И-003'. The
            // remaining dates are offsets of 7, 14 and 45 days from the claim day, and the customs
            // field embeds day + 40 as ddMMyy.
            run(connection, tr,
                QStringLiteral(
                    "INSERT INTO VC_CLAIM_MAIN (ADATE, ATIME, AUSER, ID, ANAME, ANUMBER, DATA2, DATA3, "
                    "DATA4, DATA5, NETTO, BRUTTO, CUSTOMGTD, IDTRANSPORT, STATUS, TYPECLAIM) VALUES ('%1', "
                    "'10:00:00', 1, %2, 'Импорт %3', 'И-%3', '%1', '%4', '%5', '%6', %7, %8, "
                    "'10702010/%9/%3', %2, 'A', 1)")
                    .arg(day.toString(Qt::ISODate))
                    .arg(id)
                    .arg(claimNo, 3, 10, QLatin1Char('0'))
                    .arg(day.addDays(7).toString(Qt::ISODate), day.addDays(14).toString(Qt::ISODate),
                         day.addDays(45).toString(Qt::ISODate))
                    .arg(net, 0, 'f', 3)
                    .arg(gross, 0, 'f', 3)
                    .arg(day.addDays(40).toString(QStringLiteral("ddMMyy"))));
            run(connection, tr,
                QStringLiteral("INSERT INTO VC_CLAIMANDINVOICE (IDCLAIM, IDINVOICE) VALUES (%1, %2)")
                    .arg(id)
                    .arg(invoice));
            // Called last, after the claim, its transport order and the link to the invoice exist,
            // and passes the net and gross summed from the lines above.
            run(connection, tr,
                QStringLiteral("EXECUTE PROCEDURE VC_FORMC_DATA_FOR_CALC(%1, %2, %3)")
                    .arg(id)
                    .arg(net, 0, 'f', 3)
                    .arg(gross, 0, 'f', 3));
        }
        tr.commit();
    }
}

} // namespace database
