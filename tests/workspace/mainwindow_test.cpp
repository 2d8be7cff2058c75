// The main window's frame: caption, size, tabs, bottom panel, the menu in each
// state, the settings window, help and the about box, activation.
#include "tests/workspace/programfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QWindow>

// The entry point through which a platform plugin reports window-system events.
// Its header is not installed, so the test declares the one call it needs.
class QWindowSystemInterface
{
public:
    struct SynchronousDelivery
    {
    };
    template <typename Delivery> static void handleWindowActivated(QWindow* window, Qt::FocusReason reason);
};

namespace {

using support::ProgramTest;

// The window system gives the activation back to `widget`, as a window manager does
// when a modal child closes.
void activate(QWidget* widget)
{
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        widget->windowHandle(), Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
}

class MainWindow : public ProgramTest
{
protected:
    QTabWidget* pages() const { return window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1")); }
};

TEST_F(MainWindow, FrameAsDefined)
{
    start();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Кроссанализ продаж"));
    EXPECT_EQ(window->minimumSize(), QSize(890, 622));
    EXPECT_EQ(support::textOf(window, QStringLiteral("cxButton36")), QStringLiteral("Закрыть"));
    EXPECT_EQ(support::textOf(window, QStringLiteral("cxLabelPeriodBegin")), QStringLiteral("Период с "));
    EXPECT_EQ(support::textOf(window, QStringLiteral("cxLabelPeriodEnd")), QStringLiteral("по"));
    // The period fields are empty until login.
    EXPECT_TRUE(window->findChild<DateField*>(QStringLiteral("cxDateBegin"))->isEmpty());
    EXPECT_TRUE(window->findChild<DateField*>(QStringLiteral("cxDateEnd"))->isEmpty());
    for (const char* hidden : {"cxBtnEditPathBase", "cxLabelPathBase", "cxBtnOpenBase", "cxBtnSettings"})
        EXPECT_FALSE(support::isReachable(child(hidden))) << hidden;
    EXPECT_NE(window->statusBar(), nullptr);
    // The page control waits for login.
    EXPECT_FALSE(support::isReachable(pages()));
}

TEST_F(MainWindow, TabsInTheirOrderWithCaptionsAndVisibility)
{
    start();
    login();
    struct Tab
    {
        const char* sheet;
        const char* caption;
        bool shown;
    };
    const Tab tabs[] = {
        {"cxTabSheet1", "Определение параметров выборки", false},
        {"cxTabSheet2", "Объемы продаж", true},
        {"cxTabSheet3", "Инструменты", false},
        {"cxTabSheet4", "Детализация по товарным позициям в целом за период", false},
        {"cxTabSheet5", "Детализация и прогноз по поставкам  товаров", true},
        {"cxTabSheet7", "Остатки в разрезе дат", true},
        {"cxTabSheet8", "Документы в разрезе дат", true},
        {"cxTabSheet9", "Товарные группы", true},
        {"cxTabSheet10", "Бюджет", false},
        {"cxTabSheet13", "Оборачиваемость товаров за период", true},
        {"cxTabSheet6", "Расчет подкрепления магазинов - вариант2", true},
        {"cxTabSheet11", "Заказ товара от поставщика", true},
    };
    ASSERT_EQ(pages()->count(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(pages()->widget(i)->objectName(), QString::fromLatin1(tabs[i].sheet));
        EXPECT_EQ(pages()->tabText(i), QString::fromUtf8(tabs[i].caption));
        EXPECT_EQ(pages()->isTabVisible(i), tabs[i].shown) << tabs[i].sheet;
    }
    // The tabs are offered in rows of buttons: none for a hidden tab, and a
    // button shows its page.
    for (const Tab& tab : tabs) {
        const QString button = QString::fromLatin1(tab.sheet) + QStringLiteral("Tab");
        EXPECT_EQ(window->findChild<QAbstractButton*>(button) != nullptr, tab.shown) << tab.sheet;
    }
    EXPECT_FALSE(pages()->tabBar()->isVisibleTo(window));
    support::click(window, QStringLiteral("cxTabSheet9Tab"));
    EXPECT_EQ(pages()->currentWidget(), child("cxTabSheet9"));
    EXPECT_TRUE(window->findChild<QAbstractButton*>(QStringLiteral("cxTabSheet9Tab"))->isChecked());
    EXPECT_FALSE(window->findChild<QAbstractButton*>(QStringLiteral("cxTabSheet6Tab"))->isChecked());
}

// Each menu item in the three states.
struct MenuRow
{
    QStringList path;
    bool beforeLogin;
    bool afterLogin;
    bool afterLogout;
};

const MenuRow menuRows[] = {
    {{"Файл", "Зарегистрироваться"}, true, false, false},
    {{"Файл", "Разрегистрироваться"}, false, true, false},
    {{"Файл", "Выход"}, true, true, true},
    {{"Справочники", "Страны"}, false, true, false},
    {{"Справочники", "Клиенты"}, false, false, false},
    {{"Справочники", "Контагенты"}, false, true, false},
    {{"Справочники", "Поставщики "}, false, true, false},
    {{"Справочники", "Поставщики и товараы"}, false, true, false},
    {{"Справочники", "Категории и товары", "Товарные допуски"}, false, true, false},
    {{"Справочники", "Категории и товары", "Расчетные категории товаров", "Список"}, false, true, false},
    {{"Справочники", "Категории и товары", "Расчетные категории товаров", "Категории и товары"},
     false,
     true,
     false},
    {{"Справочники", "Категории и товары", "Расчетные категории товаров", "Категории и магазины"},
     false,
     true,
     false},
    {{"Справочники", "Категории и товары", "Менеджеры и категории", "Список менеджеров"}, false, true, false},
    {{"Справочники", "Категории и товары", "Менеджеры и категории", "Привязка товара к менеджеру"},
     false,
     true,
     false},
    {{"Справочники", "Товары на выставку"}, false, false, false},
    {{"Справочники", "Торговые точки и склады", "Список торговых точек и складов"}, false, true, false},
    {{"Справочники", "Торговые точки и склады", "Группы торговых точек"}, false, true, false},
    {{"Справочники", "Типы цен"}, false, true, false},
    {{"Справочники", "Список товарных уровней"}, false, false, false},
    {{"Справочники", "Товарный список доп. свойства"}, false, true, false},
    {{"Справочники", "Справочник валют"}, false, false, false},
    {{"Справочники", "Курсы валют"}, false, false, false},
    {{"Заявки"}, false, false, false},
    {{"Обработка", "Выбрать товарные позиции"}, false, true, false},
    {{"Обработка", "Торговые точки - эффективность"}, false, false, false},
    {{"Обработка", "Товары и товарные уровни"}, false, true, false},
    {{"Обработка", "Работа с данными в буфере"}, false, false, false},
    {{"ABC<->XYZ анализ"}, false, true, false},
    {{"Доп. функции", "Итоговые коэффициенты"}, false, true, false},
    {{"Доп. функции", "Расчет и анализ ценовых товарных зон"}, false, true, false},
    {{"Доп. функции", "Категорийный анализ 01"}, false, true, false},
    {{"Настройки", "Пользователи"}, false, false, false},
    {{"Настройки", "Допуск к данным"}, false, false, false},
    {{"Настройки", "Допуск к интефейсу"}, false, false, false},
    {{"Настройки", "Параметры"}, true, true, true},
    {{"Настройки", "Привязка документов"}, false, true, false},
    {{"Выход"}, false, false, false},
    {{"Справка"}, true, true, true},
    {{"О программе"}, true, true, true},
};

TEST_F(MainWindow, EveryMenuItemIsReachableExactlyInItsStates)
{
    start();
    const auto check = [&](const char* state, bool MenuRow::*expected) {
        for (const MenuRow& row : menuRows)
            EXPECT_EQ(reachable(row.path), row.*expected)
                << state << ": " << row.path.join(" / ").toStdString();
    };
    check("before login", &MenuRow::beforeLogin);
    login();
    check("after login", &MenuRow::afterLogin);
    support::triggerMenu(window, {QStringLiteral("Файл"), QStringLiteral("Разрегистрироваться")});
    check("after logout", &MenuRow::afterLogout);
    // The top-level "Выход" closes the window like "Файл" / "Выход", if it were shown.
    EXPECT_EQ(action("ExitMenu")->text(), QStringLiteral("Выход"));
}

TEST_F(MainWindow, TheSettingsWindowIsReadAgainWhenItCloses)
{
    start();
    EXPECT_EQ(KorvelGlobalVar::APort, QStringLiteral("3050"));
    responder.onWindow(QStringLiteral("TfrmParameter"), [](QDialog& w) {
        EXPECT_EQ(w.parentWidget(), frmCrossAnalizedata);
        support::type(&w, QStringLiteral("cxTxtPortOfBase"), QStringLiteral("3051"));
        support::type(&w, QStringLiteral("cxTextEditServerName"), QStringLiteral("127.0.0.1"));
        support::click(&w, QStringLiteral("cxButton1"));
        support::click(&w, QStringLiteral("cxButton2"));
    });
    support::triggerMenu(window, {QStringLiteral("Настройки"), QStringLiteral("Параметры")});
    EXPECT_EQ(KorvelGlobalVar::APort, QStringLiteral("3051"));
    EXPECT_EQ(KorvelGlobalVar::AServerName, QStringLiteral("127.0.0.1"));
    // The window was freed when its modal loop returned.
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());

    // Leaving without saving re-reads as well: a change made meanwhile is taken.
    responder.onWindow(QStringLiteral("TfrmParameter"), [this](QDialog& w) {
        folder.writeIni(settingsFor(QStringLiteral("/data/other.fdb")));
        support::click(&w, QStringLiteral("cxButton2"));
    });
    support::triggerMenu(window, {QStringLiteral("Настройки"), QStringLiteral("Параметры")});
    EXPECT_EQ(KorvelGlobalVar::ADataBaseName, QStringLiteral("/data/other.fdb"));
    EXPECT_FALSE(FBDataModul->UniConnectionFB.isConnected());
}

TEST_F(MainWindow, TheAboutBoxShowsTitleAndVersion)
{
    start();
    responder.onWindow(QStringLiteral("TAboutBox"), [](QDialog& w) {
        EXPECT_EQ(support::textOf(&w, QStringLiteral("ProductName")),
                  QStringLiteral("Кросс-анализ торговых операций"));
        EXPECT_EQ(support::textOf(&w, QStringLiteral("Version")),
                  QStringLiteral("Версия %1").arg(QCoreApplication::applicationVersion()));
        EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
        support::click(&w, QStringLiteral("OKButton"));
    });
    support::triggerMenu(window, {QStringLiteral("О программе")});
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST_F(MainWindow, HelpWithoutAHelpFileDoesNothing)
{
    start();
    EXPECT_EQ(QCoreApplication::instance()->property("helpFile").toString(), folder.path() + "/Tavrano2.chm");
    EXPECT_FALSE(QFile::exists(folder.path() + "/Tavrano2.chm"));
    support::triggerMenu(window, {QStringLiteral("Справка")});
    EXPECT_TRUE(responder.shown().empty());
}

// Stands for the desktop's viewer of local files.
class FileOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(MainWindow, HelpOpensTheHelpFileBesideTheExecutable)
{
    start();
    QFile help(folder.path() + "/Tavrano2.chm");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    support::triggerMenu(window, {QStringLiteral("Справка")});
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(help.fileName())});
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(MainWindow, ReturningFromAModalWindowMaximizesAgain)
{
    start();
    window->show();
    QCoreApplication::processEvents();
    // Shown and activated the first time: maximized.
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(KorvelGlobalVar::oi, 100);
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    KorvelGlobalVar::oi = 0;
    responder.onWindow(QStringLiteral("TAboutBox"), [](QDialog& w) {
        activate(&w);
        w.accept();
    });
    support::triggerMenu(window, {QStringLiteral("О программе")});
    activate(window);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(KorvelGlobalVar::oi, 100);
}

// Nothing cut off after login at the smallest size: the bottom panel and the menu
// bar lie wholly inside the window. The picture can be kept for a look
// (KORVEL_SCREENSHOT_DIR), e.g. under xvfb-run with QT_QPA_PLATFORM=xcb.
TEST_F(MainWindow, AfterLoginEverythingFitsAtTheMinimumSize)
{
    start();
    login();
    window->resize(window->minimumSize());
    window->show();
    window->showNormal();
    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    const QRect inside = window->rect();
    QStringList names = {"cxButton36", "cxDateBegin", "cxDateEnd", "cxLabelPeriodBegin", "cxPageControl1"};
    // Every tab caption whole, in as many rows as it takes.
    for (const QAbstractButton* tab : child("cxPageControl1TabRows")->findChildren<QAbstractButton*>())
        names << tab->objectName();
    EXPECT_EQ(names.size(), 5 + 8);
    for (const QString& name : names) {
        QWidget* w = window->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << name.toStdString();
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name.toStdString();
    }
    const QImage picture = window->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    if (const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        window->resize(1282, 738);
        QCoreApplication::processEvents();
        window->grab().save(dir + QStringLiteral("/main-window-after-login.png"));
    }
}

} // namespace

#include "mainwindow_test.moc"
