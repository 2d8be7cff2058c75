// The page "Заказ товара от поставщика" of the program's main window, logged in as
// the demo's purchasing manager, on the demo chain (scale 1 unless told):
// "Расчет нового заказа" over the chain's last month, with the stock of the day after
// its last day (the stock date the page proposes on the chain's next day) and of its
// last day; "Открыть заказ"; then clicks into the grouped result as a buyer makes
// them: a group opened by its button, a goods row, a group row further down, a
// quantity typed and posted by a click on another row. Each figure runs from the
// press to the painted grid, wall clock; the targets are printed beside them.
//
// The database is the build folder's demo/tavrano-bench-2025.fdb (the demo chain of
// the reference year), generated there at the given scale when it is missing;
// --database names another one (a chain whose year ends yesterday, for instance).
// Messages the page shows are printed and answered "ОК".
//
//   bench_supplier_order [--scale N] [--database PATH]
#include "app/Tavrano.h"
#include "bench/demodatabase.h"
#include "data/FIBDataModul.h"
#include "data/KorvelGlobalVar.h"
#include "platform/dataset/query.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/datefield.h"
#include "platform/ui/guard.h"
#include "platform/ui/responderhook.h"
#include "workspace/KorvelAnalize.h"
#include "workspace/SupplierOrderTab.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>

namespace {

using bench::Clock;
using bench::seconds;
using platform::grid::GridTableModel;
using platform::grid::TableView;

// Prints what the page says and answers as a user reading it would.
class PrintingResponder : public platform::ui::ResponderHook
{
public:
    platform::ui::Button answerMessage(const platform::ui::MessageRequest& request) override
    {
        std::printf("  the page says: \"%s\"\n", qPrintable(request.text));
        return request.buttons.empty() ? platform::ui::Button::Ok : request.buttons.front();
    }
    std::optional<QString> answerFile(const platform::ui::FileRequest&) override { return std::nullopt; }
    void modalShown(QDialog& window) override { window.reject(); }
};

// Seconds from the action to the painted view.
double timed(TableView& view, const std::function<void()>& action)
{
    const auto started = Clock::now();
    action();
    QApplication::processEvents();
    view.tableWidget()->viewport()->repaint();
    return seconds(started, Clock::now());
}

void clickRow(TableView& view, int row, int column)
{
    auto* table = view.tableWidget();
    const QModelIndex index = view.model()->index(row, column);
    table->scrollTo(index);
    QApplication::processEvents();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
}

void clickExpandButton(TableView& view, int row)
{
    auto* table = view.tableWidget();
    table->scrollTo(view.model()->index(row, 0));
    QApplication::processEvents();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->expandButtonRect(row).center());
}

int groupRowAfter(const TableView& view, int from)
{
    for (int r = from; r < view.rowCount(); ++r)
        if (view.isGroupRow(r))
            return r;
    return -1;
}

QDate lastSalesDay()
{
    platform::dataset::Query last(uniFDataModul->UniConnectionDM01);
    last.sql().setText(QStringLiteral("select max(\"DATE\") from LISTDOCS where \"TYPE\" = 2"));
    last.open();
    const QDate day = last.field(0).value().toDate();
    last.close();
    return day;
}

void report(const char* what, double secondsTaken, double target)
{
    std::printf("%s: %.3f s (target: under %g s)%s\n", what, secondsTaken, target,
                secondsTaken < target ? "" : "  <-- over");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessDisplay();
    QApplication app(argc, argv);
    QString path = QString::fromUtf8(KORVEL_DEMO_DATABASE);
    double scale = 1.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--database") == 0)
            path = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--scale") == 0)
            scale = std::atof(argv[i + 1]);
    }
    PrintingResponder responder;
    platform::ui::installResponderHook(&responder);
    try {
        path = bench::preparedDatabase(path, scale);
        // The program's folder with its settings file naming the chain (embedded
        // engine); the purchasing manager's account in the environment, so that
        // "Зарегистрироваться" logs in at once.
        QTemporaryDir folder;
        Tavrano::setWorkPath(folder.path());
        QFile settings(folder.filePath(QStringLiteral("tavrano.ini")));
        if (!settings.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the settings file");
        settings.write(QStringLiteral("[Base]\nBaseDir=%1\nPort=3050\n[Server]\nServerName=\n").arg(path).toUtf8());
        settings.close();
        qputenv("ISC_USER", "MANAGER");
        qputenv("ISC_PASSWORD", "manager-demo");
        Tavrano::initializeApplication();
        Tavrano::createForms();
        TfrmCrossAnalizedata* window = frmCrossAnalizedata;
        window->resize(1366, 768);
        window->show();
        QApplication::processEvents();
        for (QAction* item : window->findChildren<QAction*>())
            if (item->text().remove(QLatin1Char('&')) == QStringLiteral("Зарегистрироваться"))
                item->trigger();
        if (KorvelGlobalVar::UserId <= 0)
            throw std::runtime_error("the login did not go through");
        SupplierOrderTab* tab = window->supplierOrderTab();
        window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))
            ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("cxTabSheet11")));
        QApplication::processEvents();
        DateField* periodBegin = window->findChild<DateField*>(QStringLiteral("cxDateBegin"));
        DateField* periodEnd = window->findChild<DateField*>(QStringLiteral("cxDateEnd"));
        const QDate lastDay = lastSalesDay();
        if (!lastDay.isValid())
            throw std::runtime_error("the database has no sales");

        // The working period: the month up to the last sales day; a past promotion
        // in it (its box unticked, its dates passed all the same); the next month to
        // sell in, with a promotion of its own.
        periodBegin->setValue(lastDay.addMonths(-1).addDays(1));
        periodEnd->setValue(lastDay);
        tab->cxDateCalcPromoBegin->setValue(lastDay.addDays(-13));
        tab->cxDateCalcPromoEnd->setValue(lastDay.addDays(-7));
        tab->cxDatePlanBegin->setValue(lastDay.addDays(8));
        tab->cxDatePlanEnd->setValue(lastDay.addDays(38));
        tab->cxDatePlanPromoBegin->setValue(lastDay.addDays(20));
        tab->cxDatePlanPromoEnd->setValue(lastDay.addDays(26));
        std::printf("%s: working period %s .. %s\n", qPrintable(path),
                    qPrintable(periodBegin->value().toString(QStringLiteral("dd.MM.yyyy"))),
                    qPrintable(lastDay.toString(QStringLiteral("dd.MM.yyyy"))));

        TableView& view = *tab->cxGrid9DBTableView1;
        for (const QDate& stockDate : {lastDay.addDays(1), lastDay}) {
            tab->cxDateOfStocks->setValue(stockDate);
            const double calculation = timed(view, [&] { tab->cxButton6->click(); });
            std::printf("stock date %s: %zu goods in %d group rows\n",
                        qPrintable(stockDate.toString(QStringLiteral("dd.MM.yyyy"))),
                        view.filteredRecords().size(), view.rowCount());
            report("  \"Расчет нового заказа\"", calculation, 10);
        }
        report("\"Открыть заказ\"", timed(view, [&] { tab->cxButton7->click(); }), 10);
        if (view.rowCount() == 0)
            throw std::runtime_error("the order is empty");

        const int quantity = view.indexOf(view.columnByFieldName(QStringLiteral("TOTALNEEDPIESIWARES")));
        const int name = view.indexOf(view.columnByFieldName(QStringLiteral("NAME")));
        report("a click on the first group's button, opening it", timed(view, [&] { clickExpandButton(view, 0); }),
               0.1);
        report("a click on its first goods row", timed(view, [&] { clickRow(view, 1, name); }), 0.1);
        const int further = groupRowAfter(view, view.rowCount() / 2);
        if (further >= 0) {
            report("a click on a group row further down", timed(view, [&] { clickRow(view, further, name); }), 0.1);
            report("a click on its button, opening it", timed(view, [&] { clickExpandButton(view, further); }), 0.1);
        }
        clickRow(view, 1, quantity);
        QApplication::processEvents();
        view.setFocusedCellValue(view.column(quantity), view.rowValue(1, QStringLiteral("TOTALNEEDPIESIWARES"))
                                                            .toDouble() + 1);
        report("a click on another goods row, posting a typed quantity",
               timed(view, [&] { clickRow(view, 2, name); }), 0.1);
        std::printf("groups open after the post: %s\n", view.isRowExpanded(0) ? "yes" : "no");

        window->close();
        delete window;
        platform::ui::installResponderHook(nullptr);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(platform::ui::errorText(error)));
        return 1;
    }
}
