#include "gridfixture.h"
#include "platform/grid/bandedtableview.h"
#include "platform/grid/customizationform.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace platform::grid;
using gridtest::GoodsView;

namespace {

QStringList fieldOrder(const TableView& view)
{
    QStringList fields;
    for (int c = 0; c < view.columnCount(); ++c)
        fields << view.column(c)->fieldName();
    return fields;
}

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Drops data of `mimeType` on a widget as a finished drag does.
void dropOn(QWidget* target, const char* mimeType, int index, const QPoint& pos)
{
    QMimeData mime;
    mime.setData(mimeType, QByteArray::number(index));
    QDragEnterEvent enter(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(pos), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// A point in the left or right half of a column's header section.
QPoint inSection(const TableView& view, const char* field, bool rightHalf)
{
    const QHeaderView* header = view.tableWidget()->horizontalHeader();
    const int section = view.indexOf(view.columnByFieldName(field));
    const int left = header->sectionViewportPosition(section);
    return QPoint(left + (rightHalf ? header->sectionSize(section) - 3 : 3), header->height() / 2);
}

} // namespace

TEST(ColumnMoving, MovesColumnsInTheViewsOrder)
{
    GoodsView g;
    g.column("NAME")->setWidth(140);
    g.column("ID")->setVisible(false);
    g.view->setFocusedRowIndex(2);
    g.view->setFocusedColumn(g.column("SUM"));
    g.view->moveColumn(g.column("SUM"), 0);
    EXPECT_EQ(fieldOrder(*g.view), QStringList({"SUM", "ID", "NAME", "GROUPID", "QTY", "DAY"}));
    g.view->moveColumn(g.column("SUM"), 4);
    EXPECT_EQ(fieldOrder(*g.view), QStringList({"ID", "NAME", "GROUPID", "QTY", "SUM", "DAY"}));
    g.view->moveColumn(g.column("ID"), 99); // past the end: the last place
    EXPECT_EQ(fieldOrder(*g.view), QStringList({"NAME", "GROUPID", "QTY", "SUM", "DAY", "ID"}));

    // The header shows the columns in that order with their widths and visibility, and the
    // cells follow their columns; the focus stays on its cell.
    const QHeaderView* header = g.view->tableWidget()->horizontalHeader();
    for (int c = 0; c < g.view->columnCount(); ++c)
        EXPECT_EQ(header->visualIndex(c), c);
    EXPECT_EQ(header->sectionSize(0), 140);
    EXPECT_TRUE(header->isSectionHidden(5));
    EXPECT_EQ(g.view->model()->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Сумма"));
    EXPECT_EQ(g.view->model()->index(0, 3).data().toString(), QString::fromUtf8("100,50"));
    EXPECT_EQ(g.view->focusedColumn(), g.column("SUM"));
    EXPECT_EQ(g.view->focusedRecord(), 2);
    EXPECT_EQ(g.view->cellDisplayText(0, g.column("GROUPID")), QString::fromUtf8("Напитки"));
}

TEST(ColumnMoving, HeaderDropPlacesTheColumnWhereItLands)
{
    GoodsView g;
    QApplication::processEvents();
    QWidget* header = g.view->tableWidget()->horizontalHeader()->viewport();
    // SUM dragged onto the left half of NAME lands before it.
    dropOn(header, kColumnMimeType, g.view->indexOf(g.column("SUM")), inSection(*g.view, "NAME", false));
    EXPECT_EQ(fieldOrder(*g.view), QStringList({"ID", "SUM", "NAME", "GROUPID", "QTY", "DAY"}));
    // ID onto the right half of QTY lands after it.
    dropOn(header, kColumnMimeType, g.view->indexOf(g.column("ID")), inSection(*g.view, "QTY", true));
    EXPECT_EQ(fieldOrder(*g.view), QStringList({"SUM", "NAME", "GROUPID", "QTY", "ID", "DAY"}));

    // A grouping column dragged back from the group-by box leaves the grouping at that place.
    g.view->groupBy(g.column("DAY"));
    dropOn(header, kColumnMimeType, g.view->indexOf(g.column("DAY")), inSection(*g.view, "SUM", false));
    EXPECT_FALSE(g.view->isGrouped());
    EXPECT_EQ(fieldOrder(*g.view).front(), QString("DAY"));

    // With column moving off a drop ungroups but moves nothing.
    g.view->setColumnMoving(false);
    g.view->groupBy(g.column("QTY"));
    dropOn(header, kColumnMimeType, g.view->indexOf(g.column("QTY")), inSection(*g.view, "DAY", false));
    EXPECT_FALSE(g.view->isGrouped());
    EXPECT_EQ(fieldOrder(*g.view), QStringList({"DAY", "SUM", "NAME", "GROUPID", "QTY", "ID"}));
}

TEST(ColumnMoving, SortingAndGroupingStayWithTheirColumns)
{
    GoodsView g;
    g.view->setSortOrder(g.column("NAME"), SortOrder::Ascending);
    g.view->moveColumn(g.column("NAME"), 5);
    EXPECT_EQ(g.view->rowDisplayText(0, "NAME"), QString::fromUtf8("Вода"));
    EXPECT_EQ(g.view->tableWidget()->horizontalHeader()->sortIndicatorSection(), 5);
    g.view->groupBy(g.column("GROUPID"));
    g.view->moveColumn(g.column("GROUPID"), 0);
    EXPECT_EQ(g.view->groupRowText(0), QString::fromUtf8("Группа : Напитки"));
}

TEST(CustomizationForm, ListsHiddenColumnsThatDragBackOntoTheHeader)
{
    GoodsView g;
    g.column("ID")->setVisible(false);
    g.column("ID")->setVisibleForCustomization(false);
    g.column("QTY")->setVisible(false);
    g.column("DAY")->setVisible(false);
    EXPECT_FALSE(g.view->isCustomizationFormVisible());
    g.view->setCustomizationFormVisible(true);
    CustomizationForm* form = g.view->customizationForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(g.view->isCustomizationFormVisible());
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Настройка"));
    ASSERT_EQ(form->pages()->count(), 1);
    EXPECT_EQ(form->pages()->tabText(0), QString::fromUtf8("Столбцы"));
    EXPECT_EQ(form->bandList(), nullptr);
    // Hidden columns by caption in Russian order; the id kept out of customisation is not offered.
    EXPECT_EQ(itemTexts(form->columnList()),
              QStringList({QString::fromUtf8("Дата"), QString::fromUtf8("Кол.")}));

    // "Кол." dragged onto the left half of "Сумма" is shown there.
    QApplication::processEvents();
    const int qty = form->columnList()->item(1)->data(CustomizationList::IndexRole).toInt();
    EXPECT_EQ(g.view->column(qty), g.column("QTY"));
    dropOn(g.view->tableWidget()->horizontalHeader()->viewport(), kColumnMimeType, qty,
           inSection(*g.view, "SUM", false));
    EXPECT_TRUE(g.column("QTY")->isVisible());
    EXPECT_EQ(g.view->indexOf(g.column("QTY")) + 1, g.view->indexOf(g.column("SUM")));
    EXPECT_EQ(itemTexts(form->columnList()), QStringList({QString::fromUtf8("Дата")}));

    // A header dragged into the form is hidden and listed.
    dropOn(form->columnList()->viewport(), kColumnMimeType, g.view->indexOf(g.column("NAME")),
           QPoint(10, 10));
    EXPECT_FALSE(g.column("NAME")->isVisible());
    EXPECT_TRUE(
        g.view->tableWidget()->horizontalHeader()->isSectionHidden(g.view->indexOf(g.column("NAME"))));
    EXPECT_EQ(itemTexts(form->columnList()),
              QStringList({QString::fromUtf8("Дата"), QString::fromUtf8("Товар")}));
    // A column kept out of customisation cannot be taken away there.
    form->dropColumn(g.view->indexOf(g.column("SUM")));
    EXPECT_FALSE(g.column("SUM")->isVisible());
    g.column("SUM")->setVisibleForCustomization(false);
    g.column("SUM")->setVisible(true);
    form->dropColumn(g.view->indexOf(g.column("SUM")));
    EXPECT_TRUE(g.column("SUM")->isVisible());

    g.view->setCustomizationFormVisible(false);
    EXPECT_FALSE(g.view->isCustomizationFormVisible());
}

TEST(CustomizationForm, BandedViewHidesAndShowsWholeBands)
{
    gridtest::Goods goods;
    BandedTableView view;
    QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    view.setDataSource(&goods.linesSource);
    view.createColumnsForAllFields();
    GridBand* goodsBand = view.addBand(QString::fromUtf8("Товар"));
    GridBand* money = view.addBand(QString::fromUtf8("Деньги"));
    GridBand* service = view.addBand(QString::fromUtf8("Служебные"));
    service->setVisibleForCustomization(false);
    for (const char* f : {"ID", "NAME", "GROUPID"})
        view.setColumnBand(view.columnByFieldName(f), goodsBand);
    for (const char* f : {"SUM", "QTY"})
        view.setColumnBand(view.columnByFieldName(f), money);
    view.setColumnBand(view.columnByFieldName("DAY"), service);
    view.columnByFieldName("QTY")->setVisible(false);
    view.resize(600, 300);
    view.show();
    view.setCustomizationFormVisible(true);
    CustomizationForm* form = view.customizationForm();
    ASSERT_EQ(form->pages()->count(), 2);
    EXPECT_EQ(form->pages()->tabText(1), QString::fromUtf8("Полосы"));
    EXPECT_EQ(itemTexts(form->columnList()), QStringList({QString::fromUtf8("Кол.")}));
    EXPECT_TRUE(itemTexts(form->bandList()).isEmpty());

    // The band "Деньги" dragged into the form goes with its columns; "Кол.", hidden by itself
    // before, is no longer offered alone.
    dropOn(form->bandList()->viewport(), kBandMimeType, view.indexOfBand(money), QPoint(10, 10));
    EXPECT_FALSE(money->isVisible());
    EXPECT_FALSE(view.columnByFieldName("SUM")->isVisible());
    EXPECT_TRUE(
        view.tableWidget()->horizontalHeader()->isSectionHidden(view.indexOf(view.columnByFieldName("SUM"))));
    EXPECT_EQ(itemTexts(form->bandList()), QStringList({QString::fromUtf8("Деньги")}));
    EXPECT_TRUE(itemTexts(form->columnList()).isEmpty());
    for (const BandedTableView::BandSpan& span : view.bandSpans())
        EXPECT_NE(span.band, money);
    // A band kept out of customisation stays.
    form->dropBand(view.indexOfBand(service));
    EXPECT_TRUE(service->isVisible());

    // Dragged back onto the band header, the band returns with the columns it had shown.
    dropOn(view.bandHeader(), kBandMimeType, view.indexOfBand(money), QPoint(10, 5));
    EXPECT_TRUE(money->isVisible());
    EXPECT_TRUE(view.columnByFieldName("SUM")->isVisible());
    EXPECT_FALSE(view.columnByFieldName("QTY")->isVisible());
    EXPECT_TRUE(itemTexts(form->bandList()).isEmpty());
    EXPECT_EQ(itemTexts(form->columnList()), QStringList({QString::fromUtf8("Кол.")}));
}
