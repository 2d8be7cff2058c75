// The program as build/bin/tavrano runs it (Tavrano::runProgram), with its user
// played by a script, for the tests that send the running program signals. The
// script logs in and leaves the program in the state the scenario names
// (TAVRANO_SCENARIO), then writes "ready" on its standard output and waits for the
// test. Each box and modal window it meets is written there too ("box: <text>",
// "window: <class>", "answered: <button>").
//
//   countries  "Справочники" / "Страны" open
//   exhibition "Товарные допуски" open, "Минимальный остаток" of goods 1 in shop 2
//              typed as 77 and not yet posted
//   goods      the page "Товарные группы", "Код таможни" of goods 1 typed as "MZ-77"
//              and not yet posted, no window open
//   loginerror the login's error box left open (the settings name a wrong password)
//   transfer   the shops' replenishment calculated for 100 days, the need of its first
//              row typed as 5 and posted, and its shop transfer file written to
//              the accounting system (the path box says where); then the sales
//              cross-tab's export to Excel asked for and its save dialog cancelled
//
// Each file dialog is written as "dialog: <the folder it starts in>" and cancelled.
//
// A question is answered as TAVRANO_ANSWER says: "yes", "no", "cancel", or "hold":
// the real box is shown and left to the test's signals.
#include "app/Tavrano.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tableview.h"
#include "platform/grid/treelist.h"
#include "platform/ui/messages.h"
#include "platform/ui/responderhook.h"
#include "support/widgets.h"
#include "tools/TavranoWaresToExhibition.h"
#include "workspace/GoodsGroupTab.h"
#include "workspace/KorvelAnalize.h"
#include "workspace/ReplenishmentTab.h"
#include "data/KorvelFBData.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace {

using platform::grid::TableView;
using platform::ui::Button;

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

int rowOf(const TableView& view, const char* field, int value)
{
    for (int row = 0; row < view.rowCount(); ++row)
        if (view.rowValue(row, QString::fromLatin1(field)).toInt() == value)
            return row;
    return -1;
}

class ScriptedUser : public platform::ui::ResponderHook
{
public:
    ScriptedUser()
        : scenario_(qEnvironmentVariable("TAVRANO_SCENARIO")), answer_(qEnvironmentVariable("TAVRANO_ANSWER"))
    {
    }

    // Runs in the message loop once the main window is shown.
    void begin()
    {
        try {
            QWidget* window = frmCrossAnalizedata;
            support::triggerMenu(window, {u("Файл"), u("Зарегистрироваться")});
            if (scenario_ == QLatin1String("countries"))
                support::triggerMenu(window, {u("Справочники"), u("Страны")});
            else if (scenario_ == QLatin1String("exhibition"))
                support::triggerMenu(window, {u("Справочники"), u("Категории и товары"), u("Товарные допуски")});
            else if (scenario_ == QLatin1String("goods"))
                editGoods();
            else if (scenario_ == QLatin1String("transfer"))
                writeTransferFile();
        } catch (const std::exception& error) {
            say(QStringLiteral("script failed: ") + QString::fromUtf8(error.what()));
        }
    }

    Button answerMessage(const platform::ui::MessageRequest& request) override
    {
        say(QStringLiteral("box: ") + request.text);
        if (request.buttons.size() <= 1) {
            if (scenario_ != QLatin1String("loginerror"))
                return Button::Ok;
            say(QStringLiteral("ready"));
            return shownForReal(request);
        }
        Button answer = Button::Cancel;
        if (answer_ == QLatin1String("hold")) {
            say(QStringLiteral("ready"));
            answer = shownForReal(request);
        } else if (answer_ == QLatin1String("yes")) {
            answer = Button::Yes;
        } else if (answer_ == QLatin1String("no")) {
            answer = Button::No;
        }
        say(QStringLiteral("answered: ") + platform::ui::buttonCaption(answer));
        return answer;
    }

    std::optional<QString> answerFile(const platform::ui::FileRequest& request) override
    {
        say(QStringLiteral("dialog: ") + request.options.initialDir);
        return std::nullopt;
    }

    void modalShown(QDialog& window) override
    {
        const QString name = QString::fromLatin1(window.metaObject()->className());
        say(QStringLiteral("window: ") + name);
        if (scenario_ == QLatin1String("countries") && name == QLatin1String("TUniFrmForListTbl")) {
            say(QStringLiteral("ready"));
            return;
        }
        if (scenario_ == QLatin1String("exhibition") && name == QLatin1String("TFrmTavranoWaresToExhibition")) {
            TableView& view = *static_cast<TFrmTavranoWaresToExhibition&>(window).cxGrid1DBTableView1;
            for (int row = 0; row < view.rowCount(); ++row)
                if (view.rowValue(row, QStringLiteral("IDPLACE")).toInt() == 2 &&
                    view.rowValue(row, QStringLiteral("IDWARES")).toInt() == 1) {
                    view.setFocusedRowIndex(row);
                    view.setFocusedCellValue(view.columnByFieldName(QStringLiteral("MINOST")), 77);
                    say(QStringLiteral("ready"));
                    return;
                }
            say(QStringLiteral("script failed: no row of goods 1 in shop 2"));
        }
        window.reject();
    }

private:
    Button shownForReal(const platform::ui::MessageRequest& request)
    {
        platform::ui::installResponderHook(nullptr);
        const Button button = platform::ui::messageDlg(request.text, request.type, request.buttons);
        platform::ui::installResponderHook(this);
        return button;
    }

    void editGoods()
    {
        TfrmCrossAnalizedata& window = *frmCrossAnalizedata;
        window.findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))
            ->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("cxTabSheet9")));
        GoodsGroupTab& tab = *window.goodsGroupTab();
        tab.CheckBoxAutomaticRefrech->setChecked(true);
        tab.cxDBTreeListGroupWares->setFocusedRecord(
            FBDataModul->pFIBDSListWaresGroup.findRow(QStringLiteral("ID"), {111}));
        QCoreApplication::processEvents();
        TableView& list = *tab.cxGrid6DBTableView2;
        const int milk = rowOf(list, "IDWARES", 1);
        if (milk < 0) {
            say(QStringLiteral("script failed: goods 1 is not listed"));
            return;
        }
        list.setFocusedRowIndex(milk);
        platform::grid::GridColumn* code = list.columnByFieldName(QStringLiteral("CODECUSTOM"));
        list.setFocusedColumn(code);
        list.setFocusedCellValue(code, QStringLiteral("MZ-77"));
        say(QStringLiteral("ready"));
    }

    void writeTransferFile()
    {
        TfrmCrossAnalizedata& window = *frmCrossAnalizedata;
        window.findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))
            ->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("cxTabSheet5")));
        ReplenishmentTab& tab = *window.replenishmentTab();
        support::find<QCheckBox>(&window, QStringLiteral("cxCBoxtab5EnableCalcWaresOfShops"))->setChecked(true);
        support::type(&window, QStringLiteral("cxCalcEditTab5DayOfShops"), QStringLiteral("100"));
        support::click(&window, QStringLiteral("cxButton33"));
        TableView& view = *tab.cxGrid2DBTVCustomWaresForShopNew;
        if (view.rowCount() == 0) {
            say(QStringLiteral("script failed: the calculation gave no rows"));
            return;
        }
        const int column = view.indexOf(view.columnByFieldName(QStringLiteral("OUTWARESNEEDED")));
        view.setFocusedRowIndex(0);
        view.model()->setData(view.model()->index(0, column), 5, Qt::EditRole);
        view.post();
        support::trigger(tab.PopupMenuTransfers, QStringLiteral("N110"));
        support::trigger(&window, QStringLiteral("Excel2"));
        say(QStringLiteral("ready"));
    }

    QString scenario_;
    QString answer_;
};

ScriptedUser* user = nullptr;

// Queued when the application object is made: it runs once the message loop runs,
// the main window shown.
void queueTheScript()
{
    QTimer::singleShot(0, [] {
        if (user)
            user->begin();
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(queueTheScript)

int main(int argc, char** argv)
{
    ScriptedUser scripted;
    user = &scripted;
    platform::ui::installResponderHook(&scripted);
    return Tavrano::runProgram(argc, argv);
}
