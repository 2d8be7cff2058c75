// The main window after login on a common laptop screen of 1366 x 768: the tabs on
// one line with their captions whole, every filter field of the cross-tab pages in
// view and its drop-down reachable with a click, the drop-down lists (a filter's
// values, the sort panel's fields) and the goods-group tree with rows of a
// comfortable height. With KORVEL_SCREENSHOT_DIR
// every page is kept as a picture (under xvfb-run with QT_QPA_PLATFORM=xcb, the
// drop-down lists too).
#include "kit/CrossTabSortPanel.h"
#include "platform/grid/treelist.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotfilterpopup.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "tests/workspace/programfixture.h"
#include "workspace/GoodsGroupTab.h"
#include "workspace/SalesTab.h"
#include "workspace/TurnoverTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace {

namespace pv = platform::pivot;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

// A row of a list or tree is never lower than its text plus three pixels above and
// below, as the rows of the grids are.
int comfortableRowHeight(const QWidget* view)
{
    return view->fontMetrics().height() + 6;
}

class CommonScreen : public support::ProgramTest
{
protected:
    void SetUp() override
    {
        // The screen comes from the test's platform configuration (or the display).
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(kScreenWidth, kScreenHeight));
        start();
        login();
        window->show();
        window->showNormal();
        window->setGeometry(0, 0, kScreenWidth, kScreenHeight);
        QCoreApplication::processEvents();
    }

    std::vector<QAbstractButton*> tabs() const
    {
        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* tab : child("cxPageControl1TabRows")->findChildren<QAbstractButton*>())
            buttons.push_back(tab);
        return buttons;
    }

    void showPage(const char* sheet) const
    {
        QTest::mouseClick(
            window->findChild<QAbstractButton*>(QString::fromLatin1(sheet) + QStringLiteral("Tab")),
            Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(pages()->currentWidget()->objectName(), QString::fromLatin1(sheet));
    }

    QTabWidget* pages() const { return window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1")); }

    // The window, or under a real display the whole screen with its pop-ups.
    void keep(const QString& name) const
    {
        const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QPixmap picture = QGuiApplication::platformName() == QLatin1String("xcb")
                              ? window->screen()->grabWindow(0)
                              : window->grab();
        picture.save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
    }

    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }
};

TEST_F(CommonScreen, TheTabsTakeOneLineWithTheirCaptionsWholeAndEveryPageFits)
{
    const std::vector<QAbstractButton*> buttons = tabs();
    ASSERT_EQ(buttons.size(), 8u);
    const QRect inside = window->rect();
    int index = 0;
    for (QAbstractButton* tab : buttons) {
        const QString sheet = tab->objectName().chopped(3);
        QTest::mouseClick(tab, Qt::LeftButton);
        QCoreApplication::processEvents();
        keep(QStringLiteral("main-%1-%2").arg(++index, 2, 10, QLatin1Char('0')).arg(sheet));
        EXPECT_EQ(pages()->currentWidget()->objectName(), sheet);
        // A long caption may take two lines of its button, every word of it shown.
        EXPECT_EQ(tab->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
                  pages()->tabText(pages()->currentIndex()));
        EXPECT_LE(tab->text().count(QLatin1Char('\n')), 1);
        EXPECT_EQ(tab->y(), 0) << sheet.toStdString();
        EXPECT_EQ(tab->height(), 30) << sheet.toStdString();
        EXPECT_TRUE(inside.contains(inWindow(tab))) << sheet.toStdString();
        EXPECT_GE(tab->width(), tab->sizeHint().width()) << sheet.toStdString();
        EXPECT_TRUE(inside.contains(inWindow(pages()->currentWidget()))) << sheet.toStdString();
    }
    EXPECT_EQ(child("cxPageControl1TabRows")->height(), 30);
}

// Each filter field of a cross-tab page lies inside the grid and its drop-down opens
// with a click on its button.
TEST_F(CommonScreen, EveryFilterFieldOfTheCrossTabPagesIsInViewAndItsDropDownOpens)
{
    struct Page
    {
        const char* sheet;
        pv::PivotGrid* grid;
    } cases[] = {
        {"cxTabSheet2", window->salesTab()->cxDBPivotGrid1},
        {"cxTabSheet13", window->turnoverTab()->cxDBPivotGrid5},
    };
    for (const Page& page : cases) {
        showPage(page.sheet);
        std::vector<pv::PivotField*> fields = page.grid->engine()->areaFields(pv::PivotArea::Filter);
        std::erase_if(fields, [](const pv::PivotField* f) { return f->hidden(); });
        ASSERT_FALSE(fields.empty()) << page.sheet;
        const QRect shown = page.grid->viewport()->rect();
        for (const pv::PivotField* field : fields)
            EXPECT_TRUE(shown.contains(page.grid->fieldHeaderRect(*field)))
                << page.sheet << ' ' << field->caption().toStdString();
        pv::PivotField* last = fields.back();
        QTest::mouseClick(page.grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          page.grid->filterButtonRect(*last).center());
        QCoreApplication::processEvents();
        ASSERT_NE(page.grid->filterPopup(), nullptr) << page.sheet;
        EXPECT_TRUE(page.grid->filterPopup()->isVisible()) << page.sheet;
        keep(QStringLiteral("filter-drop-down-%1").arg(QLatin1String(page.sheet)));
        // Its check list's lines are not squeezed either.
        auto* values =
            page.grid->filterPopup()->findChild<QAbstractItemView*>(QStringLiteral("filterValues"));
        ASSERT_NE(values, nullptr);
        EXPECT_GE(values->visualRect(values->model()->index(0, 0)).height(), comfortableRowHeight(values))
            << page.sheet;
        page.grid->filterPopup()->hide();
    }
}

TEST_F(CommonScreen, TheGoodsGroupTreeAndTheDropDownListsHaveComfortableRows)
{
    showPage("cxTabSheet9");
    QTreeView* tree = window->goodsGroupTab()->cxDBTreeListGroupWares->treeView();
    tree->expandAll();
    QCoreApplication::processEvents();
    keep(QStringLiteral("goods-group-tree"));
    const QModelIndex first = tree->model()->index(0, 0);
    ASSERT_TRUE(first.isValid());
    EXPECT_GE(tree->visualRect(first).height(), comfortableRowHeight(tree));

    showPage("cxTabSheet2");
    QComboBox* list = window->salesTab()->sortPanel->cbxSortField;
    ASSERT_GT(list->count(), 1);
    QTest::mouseClick(list, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->view()->isVisible());
    keep(QStringLiteral("sort-field-drop-down"));
    for (int row = 0; row < 2; ++row)
        EXPECT_GE(list->view()->visualRect(list->model()->index(row, 0)).height(),
                  comfortableRowHeight(list->view()))
            << row;
    list->hidePopup();
}

} // namespace
