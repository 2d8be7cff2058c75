// The replenishment calculations on the demo chain at scale 1, each from its button to
// the painted grid, over one month of the chain (about 60,000 goods-and-shop lines):
//
// - "Выбрать данные" of the page "Детализация и прогноз по поставкам  товаров" with
//   "заказ по магазинам" (choice_data_for_shops_maindop), for the firm as a whole
//   (choice_data_for_firm_main), and for the shops with "Перемещение с магазинов" (the
//   same procedure a second time, for the goods to take back);
// - "Выбрать данные" of "Расчет подкрепления магазинов - вариант2" (db_calc4) after
//   "Перерасчет периода" stored the month;
// - the stock-detail window "Остатки и движение по магазинам" (choice_data_fs6 of one
//   goods item, the best-selling one), opened and activated again.
//
// Each figure is the best of several runs, wall clock, with the procedure's part (its
// rows counted inside the engine, none fetched) beside it; the transfer lines (rows
// whose quantity is above 0) of the shops' page and of the second variant are printed
// as well. The targets: every calculation under 10 s, the stock-detail window under 1 s.
//
// The database is the demo chain of the reference year 2025, the build folder's
// demo/tavrano-bench-2025.fdb, generated there when it is missing; --database names
// another one. The month is the chain's last whole month of sales unless --month says.
//
//   bench_replenishment [--runs K] [--database PATH] [--month YYYY-MM]
#include "analysis/KorvelDetailShopOst.h"
#include "bench/demodatabase.h"
#include "data/ScriptRun.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "workspace/ReplenishmentTab.h"
#include "workspace/ReplenishmentVariant2Tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using bench::Clock;
using bench::seconds;
using platform::dataset::Query;

// The best of `runs` timings of `work`.
double best(int runs, const std::function<void()>& work)
{
    double fastest = 0;
    for (int run = 0; run < runs; ++run) {
        const auto started = Clock::now();
        work();
        const double took = seconds(started, Clock::now());
        if (run == 0 || took < fastest)
            fastest = took;
    }
    return fastest;
}

// A press of a page's button and the paint of its grid.
void pressAndPaint(platform::grid::TableView& view, const std::function<void()>& press)
{
    press();
    view.repaint();
}

// The rows of a select counted inside the engine, none fetched.
double engineAlone(int runs, platform::db::Connection& connection, const QString& select,
                   const std::function<void(Query&)>& params)
{
    return best(runs, [&] {
        Query count(connection);
        count.sql().setText(QStringLiteral("select count(*) from (") + select + QStringLiteral(")"));
        params(count);
        count.open();
        count.close();
    });
}

int rowsAbove(const Query& query, const char* field)
{
    int lines = 0;
    for (int r = 0; r < query.recordCount(); ++r)
        lines += query.fieldByName(QString::fromLatin1(field)).valueAt(r).toDouble() >= 0.5 ? 1 : 0;
    return lines;
}

void report(const char* what, double took, double target, const Query& rows, double procedure)
{
    std::printf("%s: %.3f s (target: under %.0f s), %d rows\n  the procedure alone in the engine %.3f s\n", what,
                took, target, rows.recordCount(), procedure);
    std::fflush(stdout);
}

// The chain's last day of sales.
QDate lastSalesDay(platform::db::Connection& connection)
{
    Query last(connection);
    last.sql().setText(QStringLiteral("select max(\"DATE\") from LISTDOCS where \"TYPE\" = 2"));
    last.open();
    return last.field(0).valueAt(0).toDate();
}

void setShopParams(Query& q, const QDate& begin, const QDate& end, int days)
{
    q.paramByName(QStringLiteral("INDATE1")).setDate(begin);
    q.paramByName(QStringLiteral("INDATE2")).setDate(end);
    q.paramByName(QStringLiteral("INDAYFORBY")).setInt32(days);
    q.paramByName(QStringLiteral("ADATE")).setDate(end);
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessDisplay();
    QApplication app(argc, argv);
    int runs = 3;
    QString path = QString::fromUtf8(KORVEL_DEMO_DATABASE);
    QDate month;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--database") == 0)
            path = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--month") == 0)
            month = QDate::fromString(QString::fromLatin1(argv[i + 1]) + QStringLiteral("-01"), Qt::ISODate);
    }
    try {
        path = bench::preparedDatabase(path);
        bench::useEmbeddedDatabase(path);
        KorvelGlobalVar::UserId = 1;
        FBDataModul = new TFBDataModul;
        FBDataModul->UniQryListTypePriceInit.open();
        FBDataModul->UniQryListTypePriceInit.close();
        uniFDataModul = new TuniFDataModul;
        UniDMSelecData = new TUniDMSelecData;
        KorvelDataModule = new TKorvelDataModule;
        platform::db::Connection& connection = uniFDataModul->UniConnectionDM01;
        if (!month.isValid()) {
            // The last whole month of the chain's sales.
            const QDate last = lastSalesDay(connection).addDays(1);
            month = QDate(last.year(), last.month(), 1).addMonths(-1);
        }
        const QDate begin = month;
        const QDate end = month.addMonths(1).addDays(-1);
        DateField periodBegin;
        DateField periodEnd;
        periodBegin.setValue(begin);
        periodEnd.setValue(end);
        std::printf("%s, %s .. %s\n", qPrintable(path), qPrintable(begin.toString(QStringLiteral("dd.MM.yyyy"))),
                    qPrintable(end.toString(QStringLiteral("dd.MM.yyyy"))));

        {
            ReplenishmentTab tab(&periodBegin, &periodEnd);
            tab.resize(1366, 700);
            tab.show();
            tab.cxDateOfOrder->setValue(end.addDays(2));
            tab.cxDateEditCalcWaresRest->setValue(end);
            QApplication::processEvents();
            TuniFDataModul& m = *uniFDataModul;
            const auto press = [&tab](bool shops, bool takeBack) {
                tab.cxCBoxtab5EnableCalcWaresOfShops->setChecked(shops);
                tab.cxChkBClaimToMainPlace->setChecked(takeBack);
                tab.cxButton18Click();
            };

            const double shops = best(runs, [&] {
                pressAndPaint(*tab.cxGrid2DBTVCustomWaresForShopNew, [&] { press(true, false); });
            });
            const QString shopsSelect = QStringLiteral(
                "select * from choice_data_for_shops_maindop(:INDATE1, :INDATE2, :INDAYFORBY, 1, 1, 'NON', :ADATE)");
            const double shopsAlone = engineAlone(runs, connection, shopsSelect,
                                                  [&](Query& q) { setShopParams(q, begin, end, 7); });
            report("shops (\"заказ по магазинам\", 7 days)", shops, 10, m.UniQryWaresForShop, shopsAlone);
            std::printf("  transfer lines (need above 0): %d\n", rowsAbove(m.UniQryWaresForShop, "OUTWARESNEEDED"));

            const double firm = best(runs, [&] {
                pressAndPaint(*tab.cxGrid2DBTVCustomWaresForFirmNew, [&] { press(false, false); });
            });
            const double firmAlone = engineAlone(
                runs, connection,
                QStringLiteral("select * from choice_data_for_firm_main(:INDATE1, :INDATE2, 60, 1, 1, 'NON', "
                               ":INDATEOFDELIVERY, :ADATE)"),
                [&](Query& q) {
                    q.paramByName(QStringLiteral("INDATE1")).setDate(begin);
                    q.paramByName(QStringLiteral("INDATE2")).setDate(end);
                    q.paramByName(QStringLiteral("INDATEOFDELIVERY")).setDate(end.addDays(2));
                    q.paramByName(QStringLiteral("ADATE")).setDate(end);
                });
            report("firm (60 days)", firm, 10, m.UniQryWaresForFirm, firmAlone);

            const double both = best(runs, [&] {
                pressAndPaint(*tab.cxGrid2DBTVCustomWaresFromShop, [&] { press(true, true); });
            });
            std::printf("shops and the goods to take back (\"Перемещение с магазинов\", the procedure twice): "
                        "%.3f s (target: under 10 s), %d + %d rows\n",
                        both, m.UniQryWaresForShop.recordCount(), m.UniQryCustomWaresFromShop.recordCount());
            std::fflush(stdout);
        }

        {
            ReplenishmentVariant2Tab tab(&periodBegin, &periodEnd);
            tab.resize(1366, 700);
            tab.show();
            QApplication::processEvents();
            // "Перерасчет периода" stores the month as the page's script does (without its message box).
            const double recalculation = best(1, [&] {
                ScriptRun::run(UniDMSelecData->pFIBSptpOrderProduct,
                                    ReplenishmentVariant2Tab::recalculationScript(begin, end));
            });
            const double load = best(runs, [&] {
                pressAndPaint(*tab.cxGrid3DBOrderProduct, [&] { tab.cxBtnOrderProductChoiceClick(); });
            });
            const double alone = engineAlone(
                runs, UniDMSelecData->UniConnectionDMSelectData,
                QStringLiteral("select * from db_calc4(null, null, 7, 2, 0, 'NON')"), [](Query&) {});
            std::printf("second variant: the periods stored (\"Перерасчет периода\") %.3f s\n", recalculation);
            report("second variant, \"Выбрать данные\" (7 days)", load, 10, UniDMSelecData->pFIBCDSOrderProduct,
                   alone);
            std::printf("  transfer lines (need above 0): %d\n",
                        rowsAbove(UniDMSelecData->pFIBCDSOrderProduct, "OUTWARESNEEDED"));
        }

        {
            Query top(connection);
            top.sql().setText(QStringLiteral(
                "select first 1 IDWARES from LISTDOCS where \"TYPE\" = 2 and \"DATE\" between :INDATE1 and :INDATE2 "
                "group by IDWARES order by count(*) desc"));
            top.paramByName(QStringLiteral("INDATE1")).setDate(begin);
            top.paramByName(QStringLiteral("INDATE2")).setDate(end);
            top.open();
            WaresView = top.field(0).valueAt(0).toInt();
            DayCalc = 7;
            DataOstB = begin;
            DataOstE = end;
            std::unique_ptr<TFrmDetailForShop> detail;
            const double opened = best(runs, [&] {
                detail = std::make_unique<TFrmDetailForShop>();
                detail->show();
                detail->FormActivate();
                detail->cxGrid1DBTableView1->repaint();
            });
            const double activated = best(runs, [&] {
                detail->FormActivate();
                detail->cxGrid1DBTableView1->repaint();
            });
            std::printf("stock detail of goods item %d: opened %.3f s, activated again %.3f s (target: under 1 s), "
                        "%d rows\n",
                        WaresView, opened, activated, detail->UniQuerySellerDetailSingle.recordCount());
            std::fflush(stdout);
            detail.reset();
        }

        delete KorvelDataModule;
        KorvelDataModule = nullptr;
        delete UniDMSelecData;
        UniDMSelecData = nullptr;
        delete uniFDataModul;
        uniFDataModul = nullptr;
        delete FBDataModul;
        FBDataModul = nullptr;
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(platform::ui::errorText(error)));
        return 1;
    }
}
