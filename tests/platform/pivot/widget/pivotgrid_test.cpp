/*
 * Drives the pivot grid widget through GridFixture. Its engine holds sales by shop (Восток, Запад,
 * Центр), goods group and month, with sum and quantity as data fields. Tests send mouse, key,
 * drag-and-drop and context-menu events to the grid's viewport. They then check the engine layout,
 * header layouts, hit tests, selection, cell styles, field list, prefilter bar, filter popup and
 * chart connection, with captions in their Russian localized texts. Helpers find view columns by
 * group text and data index and send key presses directly to a widget.
 */
#include "platform/pivot/pivotdatasets.h"
#include "platform/pivot/widget/pivotchartconnection.h"
#include "platform/pivot/widget/pivotfieldlist.h"
#include "platform/pivot/widget/pivotfilterpopup.h"
#include "platform/pivot/widget/pivotgridtexts.h"
#include "support/responder.h"
#include "tests/platform/pivot/widget/pivotgridfixture.h"

#include "platform/format/russianlocale.h"

#include <QChart>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <gtest/gtest.h>

using namespace platform::pivot;
using namespace pivotwidgettest;

namespace {

QPoint centerOf(const QRect& r)
{
    return r.center();
}

// The display text of every view row from top to bottom, totals included.
std::vector<QString> rowTexts(const PivotEngine& e)
{
    std::vector<QString> texts;
    for (int r = 0; r < e.viewRowCount(); ++r)
        texts.push_back(e.viewRowItem(r)->displayText());
    return texts;
}

// The first column showing data field `dataIndex` under the column group `text`.
int columnOf(const PivotEngine& e, const QString& text, int dataIndex)
{
    // A data-field column takes its group text from its parent item. The grand total's data
    // columns have no parent and never match. Returns -1 if nothing matches.
    for (int c = 0; c < e.viewColumnCount(); ++c) {
        const PivotViewItem* item = e.viewColumnItem(c);
        const PivotViewItem* base = item->isDataField() ? item->parent() : item;
        if (base && base->displayText() == text && item->dataIndex() == dataIndex)
            return c;
    }
    return -1;
}

// Sends only a key press, with no release, directly to the target rather than through the focus
// chain.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
}

} // namespace

TEST(PivotGridTest, HeadersShowTheLocalizedTotalTexts)
{
    GridFixture f;
    // Puts the group at row level 1, so rows have two levels, shop and group, with a total line
    // for each shop.
    f.group->moveTo(PivotArea::Row, 1);
    const PivotHeaderLayout& rows = f.grid.rowHeaderLayout();
    ASSERT_EQ(rows.levelCount(), 2);
    // The last leaf is the grand-total row.
    const int last = rows.leafCount() - 1;
    EXPECT_EQ(rows.cellAt(0, last).text(), QStringLiteral("<Суммарный итог>"));
    EXPECT_TRUE(rows.cellAt(0, last).isGrandTotalCell());
    const int total = f.rowOf(QStringLiteral("Восток итог"));
    ASSERT_GE(total, 0);
    const PivotHeaderCell cell = rows.cellAt(0, total);
    EXPECT_TRUE(cell.isTotal());
    // A total spans every level below its group.
    EXPECT_EQ(cell.firstLevel, 0);
    EXPECT_EQ(cell.lastLevel, 1);
    // The group spans its two goods rows at the first level.
    const PivotHeaderCell east = rows.cellAt(0, 0);
    EXPECT_EQ(east.text(), QStringLiteral("Восток"));
    EXPECT_EQ(east.firstLeaf, 0);
    EXPECT_EQ(east.lastLeaf, 1);
    // quarterText gives a quarter number with its caption.
    EXPECT_EQ(quarterText(3), QStringLiteral("Квартал 3"));

    // Columns: month over the data fields; the grand total above its two data columns.
    const PivotHeaderLayout& columns = f.grid.columnHeaderLayout();
    ASSERT_EQ(columns.levelCount(), 2);
    // Level 1 of the column headers holds the data fields.
    EXPECT_TRUE(columns.isDataLevel(1));
    const PivotHeaderCell grand = columns.cellAt(0, columns.leafCount() - 1);
    EXPECT_TRUE(grand.isGrandTotalCell());
    EXPECT_EQ(grand.text(), QStringLiteral("<Суммарный итог>"));
    // The grand-total header spans two leaves, sum and quantity.
    EXPECT_EQ(grand.lastLeaf - grand.firstLeaf, 1);
    EXPECT_EQ(columns.cellAt(1, 0).text(), QStringLiteral("Сумма"));
}

TEST(PivotGridTest, DraggingAFieldChangesLayoutAndCells)
{
    GridFixture f;
    ASSERT_EQ(f.engine.viewRowCount(), 4); // three shops and the grand total
    // The filter-area field "Группа" dropped onto the row headers becomes the second row field.
    const QRect from = f.grid.fieldHeaderRect(*f.group);
    ASSERT_TRUE(from.isValid());
    const QRect shopHeader = f.grid.fieldHeaderRect(*f.shop);
    // A drop near the right edge of the shop header inserts after shop, at area index 1.
    drag(f.viewport(), from.center(), QPoint(shopHeader.right() - 5, shopHeader.center().y()));
    EXPECT_EQ(f.group->area(), PivotArea::Row);
    EXPECT_EQ(f.group->areaIndex(), 1);
    EXPECT_EQ(f.grid.rowHeaderLayout().levelCount(), 2);
    // The first row is now Восток / Молоко, and its leaf text is the group.
    EXPECT_EQ(rowTexts(f.engine).front(), QStringLiteral("Молоко"));

    // Within the area: "Группа" dragged in front of "Магазин" becomes the outer field.
    drag(f.viewport(), f.grid.fieldHeaderRect(*f.group).center(),
         QPoint(f.grid.fieldHeaderRect(*f.shop).left() + 3, f.grid.fieldHeaderRect(*f.shop).center().y()));
    EXPECT_EQ(f.group->areaIndex(), 0);
    EXPECT_EQ(f.shop->areaIndex(), 1);
    EXPECT_EQ(f.grid.rowHeaderLayout().cellAt(0, 0).text(), QStringLiteral("Молоко"));
    EXPECT_EQ(f.grid.rowHeaderLayout().cellAt(1, 0).text(), QStringLiteral("Восток"));

    // The month into the filter area: one column per data field is left.
    drag(f.viewport(), f.grid.fieldHeaderRect(*f.month).center(), QPoint(f.viewport()->width() - 40, 10));
    EXPECT_EQ(f.month->area(), PivotArea::Filter);
    EXPECT_EQ(f.engine.viewColumnCount(), 2);
}

// On a narrow grid the filter fields wrap onto further lines instead of running off
// the right edge; the field lines below move down with them, and a drop on a later
// line goes in reading order.
TEST(PivotGridTest, FilterFieldsWrapOntoLinesOfTheGridsWidth)
{
    GridFixture f;
    // Three fields now sit in the filter area: group, shop and month.
    f.shop->moveTo(PivotArea::Filter, 1);
    f.month->moveTo(PivotArea::Filter, 2);
    const int oneLine = f.grid.fieldHeaderRect(*f.group).height();
    // Total width of the filter buttons, counting 8 pixels per button for the gap.
    const auto buttonsEnd = [&f] {
        int right = 0;
        for (const PivotField* field : f.engine.areaFields(PivotArea::Filter))
            right += f.grid.fieldHeaderRect(*field).width() + 8;
        return right;
    };
    // A viewport narrower than the three buttons, wider than any two of them.
    const int frame = f.grid.width() - f.viewport()->width();
    // Makes the viewport narrower than all three buttons by half of group's width, so the last
    // button must wrap. frame adds the difference between widget and viewport widths.
    f.grid.resize(buttonsEnd() - f.grid.fieldHeaderRect(*f.group).width() / 2 + frame, 500);
    QApplication::processEvents();
    const QRect shown = f.viewport()->rect();
    const QRect group = f.grid.fieldHeaderRect(*f.group);
    const QRect shop = f.grid.fieldHeaderRect(*f.shop);
    const QRect month = f.grid.fieldHeaderRect(*f.month);
    // Every button stays inside the viewport after wrapping.
    for (const QRect& r : {group, shop, month})
        EXPECT_TRUE(shown.contains(r)) << r.x() << ',' << r.y() << ' ' << r.width();
    EXPECT_EQ(shop.top(), group.top());
    EXPECT_GT(month.top(), group.bottom());
    EXPECT_EQ(month.left(), group.left());
    EXPECT_EQ(month.height(), oneLine);
    // The data fields' line starts below the filter area's last line.
    EXPECT_GT(f.grid.fieldHeaderRect(*f.sum).top(), month.bottom());

    // "Количество" may stay where it is; "Группа" dropped right of "Месяц" on the
    // second line comes after it, last of the area.
    drag(f.viewport(), group.center(), QPoint(month.right() + 6, month.center().y()));
    EXPECT_EQ(f.group->area(), PivotArea::Filter);
    EXPECT_EQ(f.group->areaIndex(), 2);
    EXPECT_EQ(f.shop->areaIndex(), 0);
    EXPECT_EQ(f.month->areaIndex(), 1);
    // Dropped before the start of the second line, a field goes in front of the
    // fields there, not in front of the first line.
    const QRect secondLine = f.grid.fieldHeaderRect(*f.group);
    ASSERT_GT(secondLine.top(), f.grid.fieldHeaderRect(*f.shop).bottom());
    drag(f.viewport(), f.grid.fieldHeaderRect(*f.shop).center(),
         QPoint(secondLine.left() + 2, secondLine.center().y()));
    // Shop dropped at the left of the second line lands before group and after month.
    EXPECT_EQ(f.month->areaIndex(), 0);
    EXPECT_EQ(f.shop->areaIndex(), 1);
    EXPECT_EQ(f.group->areaIndex(), 2);
}

TEST(PivotGridTest, AFieldCannotLeaveItsAllowedAreas)
{
    GridFixture f;
    // With allowed areas limited to AllowValues, the drop on the row headers is refused: shop
    // keeps its place, sum stays a visible data field and the column count is unchanged.
    f.sum->setAllowedAreas(AllowValues);
    const int columns = f.engine.viewColumnCount();
    const QRect shopHeader = f.grid.fieldHeaderRect(*f.shop);
    drag(f.viewport(), f.grid.fieldHeaderRect(*f.sum).center(),
         QPoint(shopHeader.right() - 5, shopHeader.center().y()));
    EXPECT_EQ(f.shop->areaIndex(), 0);
    EXPECT_EQ(f.sum->area(), PivotArea::Data);
    EXPECT_TRUE(f.sum->visible());
    EXPECT_EQ(f.engine.viewColumnCount(), columns);
    // The filter area is among its areas.
    drag(f.viewport(), f.grid.fieldHeaderRect(*f.sum).center(), QPoint(f.viewport()->width() - 40, 10));
    EXPECT_EQ(f.sum->area(), PivotArea::Filter);
}

TEST(PivotGridTest, ClickOnAFieldHeaderSortsItsGroups)
{
    GridFixture f;
    EXPECT_EQ(rowTexts(f.engine).front(), QStringLiteral("Восток"));
    // The first click switches the field from ascending to descending, so Центр comes first.
    click(f.viewport(), f.grid.fieldHeaderRect(*f.shop).center());
    EXPECT_EQ(f.shop->sortOrder(), SortOrder::Descending);
    EXPECT_EQ(rowTexts(f.engine).front(), QStringLiteral("Центр"));
}

TEST(PivotGridTest, ValueFilterDropDownFiltersAndCancelRestores)
{
    GridFixture f;
    // The filter button opens a popup with every value checked.
    click(f.viewport(), f.grid.filterButtonRect(*f.shop).center());
    PivotFilterPopup* popup = f.grid.filterPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->showAllItem()->text(), QStringLiteral("(Показать ВСЕ)"));
    EXPECT_EQ(popup->okButton()->text(), QStringLiteral("Принять"));
    EXPECT_EQ(popup->cancelButton()->text(), QStringLiteral("Отменить"));
    EXPECT_EQ(popup->showAllItem()->checkState(), Qt::Checked);
    // Unchecking one value puts "show all" into the partial state; OK applies the filter and Запад
    // disappears.
    popup->itemOf(QStringLiteral("Запад"))->setCheckState(Qt::Unchecked);
    EXPECT_EQ(popup->showAllItem()->checkState(), Qt::PartiallyChecked);
    popup->okButton()->click();
    EXPECT_EQ(rowTexts(f.engine), (std::vector<QString>{QStringLiteral("Восток"), QStringLiteral("Центр"),
                                                        QStringLiteral("<Суммарный итог>")}));

    // Unchecking everything through "show all" leaves nothing to accept; cancel keeps the filter.
    popup = f.grid.showFilterPopup(*f.shop);
    EXPECT_EQ(popup->itemOf(QStringLiteral("Запад"))->checkState(), Qt::Unchecked);
    popup->showAllItem()->setCheckState(Qt::Unchecked);
    // With nothing checked OK is disabled. Cancel leaves the filter as it was: two shops plus the
    // grand total.
    EXPECT_FALSE(popup->okButton()->isEnabled());
    popup->cancelButton()->click();
    EXPECT_TRUE(f.shop->hasFilter());
    EXPECT_EQ(f.engine.viewRowCount(), 3);

    // All checked again: no filter at all.
    popup = f.grid.showFilterPopup(*f.shop);
    // Checking every value removes the filter entirely rather than keeping a filter listing all
    // values.
    popup->showAllItem()->setCheckState(Qt::Checked);
    popup->okButton()->click();
    EXPECT_FALSE(f.shop->hasFilter());
    EXPECT_EQ(f.engine.viewRowCount(), 4);
}

TEST(PivotGridTest, HitTestAtTheLastMousePosition)
{
    GridFixture f;
    f.group->moveTo(PivotArea::Row, 1);
    // An ordinary data cell.
    const int milk = 0; // Восток / Молоко
    const int februarySum = columnOf(f.engine, QStringLiteral("2"), 0);
    ASSERT_GE(februarySum, 0);
    // hitTest takes no point; it reads the last mouse position set by moveTo.
    moveTo(f.viewport(), centerOf(f.grid.cellRect(milk, februarySum)));
    PivotHitTest hit = f.grid.hitTest();
    ASSERT_TRUE(hit.HitAtDataCell());
    EXPECT_EQ(hit.rowIndex, milk);
    EXPECT_EQ(hit.columnIndex, februarySum);
    EXPECT_EQ(hit.dataField, f.sum);
    EXPECT_EQ(hit.dataFieldIndex, f.sum->index());
    EXPECT_FALSE(hit.total);
    ASSERT_TRUE(hit.crossCell.isValid());
    EXPECT_EQ(hit.crossCell.rowItem()->displayText(), QStringLiteral("Молоко"));
    EXPECT_EQ(hit.crossCell.rowItem()->parent()->displayText(), QStringLiteral("Восток"));
    EXPECT_EQ(hit.crossCell.columnItem()->displayText(), QStringLiteral("2"));
    EXPECT_EQ(hit.crossCell.recordCount(), 1);

    // The quantity of a total row.
    const int total = f.rowOf(QStringLiteral("Запад итог"));
    const int januaryQuantity = columnOf(f.engine, QStringLiteral("1"), 1);
    moveTo(f.viewport(), centerOf(f.grid.cellRect(total, januaryQuantity)));
    hit = f.grid.hitTest();
    ASSERT_TRUE(hit.HitAtDataCell());
    EXPECT_TRUE(hit.total);
    EXPECT_EQ(hit.dataFieldIndex, f.quantity->index());
    EXPECT_EQ(hit.crossCell.value(1).toReal(), 4.0);

    // A column header.
    const PivotHeaderCell header = f.grid.columnHeaderLayout().cellAt(0, februarySum);
    moveTo(f.viewport(), centerOf(f.grid.columnHeaderRect(header)));
    hit = f.grid.hitTest();
    EXPECT_EQ(hit.kind, PivotHitKind::ColumnHeader);
    EXPECT_FALSE(hit.HitAtDataCell());
    EXPECT_EQ(hit.header.text(), QStringLiteral("2"));

    // A field header.
    moveTo(f.viewport(), f.grid.fieldHeaderRect(*f.month).center());
    hit = f.grid.hitTest();
    EXPECT_EQ(hit.kind, PivotHitKind::FieldHeader);
    EXPECT_EQ(hit.field, f.month);

    // Empty space below the last row.
    const QRect lastCell = f.grid.cellRect(f.engine.viewRowCount() - 1, 0);
    moveTo(f.viewport(), QPoint(lastCell.center().x(), lastCell.bottom() + 40));
    hit = f.grid.hitTest();
    EXPECT_EQ(hit.kind, PivotHitKind::None);
    EXPECT_FALSE(hit.crossCell.isValid());
}

TEST(PivotGridTest, BestFitWidensAColumnToItsWidestText)
{
    GridFixture f;
    // Both field widths are set to 30 pixels, narrower than the texts.
    f.grid.setFieldWidth(*f.sum, 30);
    f.grid.setFieldWidth(*f.shop, 30);
    const int marchSum = columnOf(f.engine, QStringLiteral("3"), 0);
    const int centre = f.rowOf(QStringLiteral("Центр"));
    const QString widest = f.engine.cellDisplayText(centre, marchSum);
    // Thousands are separated by non-breaking spaces and decimals by a comma.
    EXPECT_EQ(widest, QStringLiteral("1\u00a0234\u00a0567,25"));
    ASSERT_EQ(f.grid.columnWidth(marchSum), 30);
    f.grid.ApplyBestFit();
    const QFontMetrics metrics(f.grid.font());
    EXPECT_GE(f.grid.columnWidth(marchSum), metrics.horizontalAdvance(widest));
    // Every column of the data field takes the widest one's width.
    EXPECT_EQ(f.grid.columnWidth(columnOf(f.engine, QStringLiteral("1"), 0)), f.grid.columnWidth(marchSum));
    // The row header's first level becomes at least as wide as the grand-total caption.
    EXPECT_GE(f.grid.rowHeaderLevelWidth(0), metrics.horizontalAdvance(QStringLiteral("<Суммарный итог>")));
    // Fitting does not widen beyond what the texts need.
    EXPECT_LT(f.grid.columnWidth(marchSum), metrics.horizontalAdvance(widest) + 60);
}

TEST(PivotGridTest, SelectedCellsReachTheDrillDownDataset)
{
    GridFixture f;
    // The drill-down dataset follows the grid's selection and exposes the records behind the
    // selected cells.
    PivotDrillDownDataset drillDown(f.engine);
    drillDown.setSynchronizeData(true);
    f.grid.setDrillDownDataset(&drillDown);
    const int east = f.rowOf(QStringLiteral("Восток"));
    const int west = f.rowOf(QStringLiteral("Запад"));
    const int january = columnOf(f.engine, QStringLiteral("1"), 0);
    const int february = columnOf(f.engine, QStringLiteral("2"), 0);
    click(f.viewport(), centerOf(f.grid.cellRect(east, january)));
    EXPECT_EQ(drillDown.recordCount(), 2); // Восток in January: milk and bread
    // Ctrl-click adds a cell, so the records add up: 2 + 2 = 4. A plain click afterwards replaces
    // the selection.
    click(f.viewport(), centerOf(f.grid.cellRect(west, february)), Qt::ControlModifier);
    EXPECT_EQ(f.grid.selectedCells(), (std::vector<std::pair<int, int>>{{east, january}, {west, february}}));
    EXPECT_EQ(drillDown.recordCount(), 4);

    // A single click starts a new selection.
    click(f.viewport(), centerOf(f.grid.cellRect(west, february)));
    EXPECT_EQ(drillDown.recordCount(), 2);
}

TEST(PivotGridTest, SelectionIncludesOnlyTheChosenCellKinds)
{
    GridFixture f;
    // In this layout there are 4 rows (three shops and the grand total) and 8 columns.
    const int rows = f.engine.viewRowCount();
    const int columns = f.engine.viewColumnCount();
    struct Case
    {
        std::uint8_t include;
        int expected;
    };
    // 3 shops x 3 months x 2 data fields ordinary cells; grand totals: the last row and two last columns.
    const Case cases[] = {
        {PivotCellAll, rows * columns},
        {PivotCellOrdinary, 3 * 6},
        {PivotCellGrandTotal, rows * columns - 3 * 6},
    };
    for (const Case& c : cases) {
        PivotSelectionOptions options;
        options.includeCells = c.include;
        f.grid.setSelectionOptions(options);
        // Selects the whole grid, and only cells of the included kinds count.
        f.grid.selectCells(0, 0, rows - 1, columns - 1);
        EXPECT_EQ(static_cast<int>(f.grid.selectedCells().size()), c.expected) << int(c.include);
    }
    // With multiSelect off, a 2 x 2 range selects only one cell.
    PivotSelectionOptions single;
    single.multiSelect = false;
    f.grid.setSelectionOptions(single);
    f.grid.selectCells(0, 0, 1, 1);
    EXPECT_EQ(f.grid.selectedCells().size(), 1u);
}

TEST(PivotGridTest, KeyboardMovesTheFocusAndShiftExtendsTheSelection)
{
    GridFixture f;
    // The grid needs focus to take the key events.
    f.grid.setFocus();
    f.grid.selectCells(0, 0, 0, 0);
    sendKey(&f.grid, Qt::Key_Down);
    EXPECT_EQ(f.grid.focusedCell(), std::make_pair(1, 0));
    // Shift extends the selection from row 1, column 0 across to column 2.
    sendKey(&f.grid, Qt::Key_Right, Qt::ShiftModifier);
    sendKey(&f.grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(f.grid.focusedCell(), std::make_pair(1, 2));
    EXPECT_EQ(f.grid.selectedCells(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}}));
    // Ctrl+End moves focus to the last row and column.
    sendKey(&f.grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.grid.focusedCell(),
              std::make_pair(f.engine.viewRowCount() - 1, f.engine.viewColumnCount() - 1));
}

TEST(PivotGridTest, CollapsingAGroupShowsItsTotalInPlace)
{
    GridFixture f;
    // Group as the second row level gives each shop a total line.
    f.group->moveTo(PivotArea::Row, 1);
    const int total = f.rowOf(QStringLiteral("Восток итог"));
    const int januarySum = columnOf(f.engine, QStringLiteral("1"), 0);
    const double eastJanuary = f.engine.cellValue(total, januarySum).toReal();
    EXPECT_EQ(eastJanuary, 130.0);
    const PivotHeaderCell east = f.grid.rowHeaderLayout().cellAt(0, 0);
    // The expand/collapse button of the Восток header cell; it is non-empty because the group can
    // be collapsed.
    const QRect button = f.grid.expandButtonRect(east, true);
    ASSERT_FALSE(button.isEmpty());
    // Collapsing removes the total line and leaves the group row at 0 showing the same 130.
    click(f.viewport(), button.center());
    EXPECT_EQ(f.rowOf(QStringLiteral("Восток итог")), -1);
    const int collapsed = f.rowOf(QStringLiteral("Восток"));
    ASSERT_EQ(collapsed, 0);
    EXPECT_EQ(f.engine.cellValue(collapsed, januarySum).toReal(), eastJanuary);
    const PivotHeaderCell cell = f.grid.rowHeaderLayout().cellAt(0, collapsed);
    EXPECT_EQ(cell.lastLevel, 1); // the collapsed group covers the level below it
    // The same button expands it again.
    click(f.viewport(), f.grid.expandButtonRect(cell, true).center());
    EXPECT_EQ(f.rowOf(QStringLiteral("Восток итог")), 2);
}

TEST(PivotGridTest, FieldsLeaveForTheFieldListAndComeBack)
{
    GridFixture f;
    // Dropped on the cells, the field leaves the view.
    drag(f.viewport(), f.grid.fieldHeaderRect(*f.quantity).center(), centerOf(f.grid.cellRect(1, 1)));
    EXPECT_FALSE(f.quantity->visible());
    f.grid.showFieldList();
    QListWidget* list = f.grid.fieldList()->list();
    // The field list shows only the hidden field.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Количество"));
    EXPECT_EQ(f.grid.fieldList()->windowTitle(), QStringLiteral("Список полей"));

    // Dragged from the list onto the column field line, it returns into the column area.
    QMimeData mime;
    // The payload is the field's index as text under the grid's field MIME type.
    mime.setData(pivotFieldMimeType(), QByteArray::number(f.quantity->index()));
    // 30 pixels right of the month header on the column field line, so the field goes after month,
    // at index 1.
    const QPoint target(f.grid.fieldHeaderRect(*f.month).right() + 30,
                        f.grid.fieldHeaderRect(*f.month).center().y());
    // The drag-enter event is sent and must be accepted first, as Qt requires before a drop is
    // delivered in a real drag.
    QDragEnterEvent enter(target, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(target), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.viewport(), &drop);
    EXPECT_TRUE(f.quantity->visible());
    EXPECT_EQ(f.quantity->area(), PivotArea::Column);
    EXPECT_EQ(f.quantity->areaIndex(), 1);
    // Once the field is visible again it leaves the list.
    EXPECT_EQ(list->count(), 0);
}

TEST(PivotGridTest, PrefilterBarFollowsItsMode)
{
    GridFixture f;
    // By default the bar is hidden while no prefilter is set.
    EXPECT_FALSE(f.grid.prefilterBarVisible());
    f.grid.setPrefilterBarMode(PrefilterBarMode::Always);
    EXPECT_TRUE(f.grid.prefilterBarVisible());
    int asked = 0;
    QObject::connect(&f.grid, &PivotGrid::prefilterDialogRequested, [&] { ++asked; });
    // The bottom-right corner of the viewport, where the bar shows in Always mode.
    const QPoint bottom(f.viewport()->width() - 30, f.viewport()->height() - 8);
    moveTo(f.viewport(), bottom);
    EXPECT_EQ(f.grid.hitTest().kind, PivotHitKind::PrefilterBar);
    // The button opens the filter builder.
    support::Responder responder;
    responder.onWindow(QStringLiteral("FilterBuilderDialog"), [](QDialog& builder) { builder.reject(); });
    click(f.viewport(), bottom);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].caption, QString::fromUtf8("Построитель Фильтра"));
    // NonEmpty shows the bar once a prefilter is set.
    f.grid.setPrefilterBarMode(PrefilterBarMode::NonEmpty);
    f.engine.setPrefilter(PivotFilter::compare(*f.month, PivotFilter::Op::Equal, PivotValue::integer(1)));
    EXPECT_TRUE(f.grid.prefilterBarVisible());
    f.grid.setPrefilterBarMode(PrefilterBarMode::Never);
    EXPECT_FALSE(f.grid.prefilterBarVisible());
}

TEST(PivotGridTest, CellStylesMarkTotalsAndFollowTheStyleHandler)
{
    GridFixture f;
    f.group->moveTo(PivotArea::Row, 1);
    const int total = f.rowOf(QStringLiteral("Восток итог"));
    const int grand = f.engine.viewRowCount() - 1;
    // Ordinary, subtotal and grand-total cells get different default backgrounds.
    const PivotCellStyle ordinary = f.grid.cellStyle(0, 0);
    const PivotCellStyle subtotal = f.grid.cellStyle(total, 0);
    const PivotCellStyle grandTotal = f.grid.cellStyle(grand, 0);
    EXPECT_NE(ordinary.background, subtotal.background);
    EXPECT_NE(subtotal.background, grandTotal.background);

    // Red for quantities above 4, bold for the sum field.
    f.grid.setCellStyleHandler([&](const PivotCellContext& cell, PivotCellStyle& style) {
        if (cell.dataField == f.quantity && !cell.value.isNull() && cell.value.toReal() > 4)
            style.text = Qt::red;
        if (cell.dataField == f.sum)
            style.bold = true;
    });
    // Takes row 4 only when the first Хлеб row is at 1; the next assertion checks that its parent
    // is Запад.
    const int westBread = f.rowOf(QStringLiteral("Хлеб")) == 1 ? 4 : -1; // Запад / Хлеб
    ASSERT_EQ(f.engine.viewRowItem(westBread)->parent()->displayText(), QStringLiteral("Запад"));
    const int februaryQuantity = columnOf(f.engine, QStringLiteral("2"), 1);
    // The Запад / Хлеб February quantity is above 4 and turns red; Восток / Молоко in January does
    // not.
    EXPECT_EQ(f.grid.cellStyle(westBread, februaryQuantity).text, QColor(Qt::red));
    EXPECT_NE(f.grid.cellStyle(0, columnOf(f.engine, QStringLiteral("1"), 1)).text, QColor(Qt::red));
    EXPECT_TRUE(f.grid.cellStyle(0, columnOf(f.engine, QStringLiteral("1"), 0)).bold);
    // cellFont turns the style's bold flag into a bold font.
    EXPECT_TRUE(f.grid.cellFont(f.grid.cellStyle(0, 0)).bold());

    // Painting with a progress bar and narrow-cell marks runs over every kind of cell.
    f.grid.setProgressBar(*f.quantity, PivotProgressBar{QColor(0x80, 0, 0), QColor(), 10.0});
    PivotViewOptions view = f.grid.viewOptions();
    view.markNarrowCells = true;
    f.grid.setViewOptions(view);
    // Grabbing paints every kind of cell with the bar and narrow-cell marks enabled.
    const QImage image = f.grid.grab().toImage();
    EXPECT_FALSE(image.isNull());
    // The bar of the Запад / Хлеб February quantity (11 of 10) fills its cell with the begin colour.
    const QRect barCell = f.grid.cellRect(westBread, februaryQuantity);
    // A point 4 pixels inside the cell's left edge, mapped from the viewport to grid coordinates
    // and scaled by the image's device pixel ratio.
    const QPoint inside = f.viewport()->mapTo(&f.grid, QPoint(barCell.left() + 4, barCell.center().y()));
    const QColor bar = image.pixelColor(inside * image.devicePixelRatio());
    EXPECT_NEAR(bar.red(), 0x80, 8);
    EXPECT_LT(bar.green(), 0x20);
}

TEST(PivotGridTest, ChartConnectionFeedsTheVisibleOrSelectedCells)
{
    GridFixture f;
    // With quantity hidden, sum is the only data field, so each cell gives one chart value.
    f.quantity->setVisible(false);
    PivotChartView view;
    PivotChartConnection connection;
    connection.setGrid(&f.grid);
    connection.setTarget(&view);
    connection.refresh();
    const PivotChartData& data = view.chartData();
    EXPECT_EQ(data.categories, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(data.seriesNames,
              (QStringList{QStringLiteral("Восток"), QStringLiteral("Запад"), QStringLiteral("Центр")}));
    ASSERT_EQ(data.values.size(), 3u);
    // Values are indexed as series then category: Восток in January is 130 and Запад in February
    // is 25.5. Восток in March has no value rather than 0.
    EXPECT_EQ(data.values[0][0], 130.0);
    EXPECT_EQ(data.values[1][1], 25.5);
    EXPECT_FALSE(data.values[0][2].has_value());
    EXPECT_EQ(view.diagram(), PivotChartView::Diagram::Column);
    EXPECT_EQ(view.diagramSelector()->currentText(), QStringLiteral("Колонки"));
    EXPECT_EQ(view.chart()->series().size(), 1);

    // With rows as categories and selected cells as data, selecting (0,0) to (1,0) makes Восток
    // and Запад the categories and January the series.
    connection.setCategoriesSource(PivotChartConnection::CategoriesSource::Rows);
    connection.setDataSource(PivotChartConnection::DataSource::SelectedCells);
    f.grid.selectCells(0, 0, 1, 0);
    connection.refresh();
    EXPECT_EQ(view.chartData().categories, (QStringList{QStringLiteral("Восток"), QStringLiteral("Запад")}));
    EXPECT_EQ(view.chartData().seriesNames, (QStringList{QStringLiteral("1")}));
    // Changing the diagram updates the selector's text.
    view.setDiagram(PivotChartView::Diagram::Line);
    EXPECT_EQ(view.diagramSelector()->currentText(), QStringLiteral("Линии"));
    EXPECT_EQ(view.chart()->series().size(), 1);
}

TEST(PivotGridTest, TheChartsValueAxisGroupsThousandsTheRussianWay)
{
    PivotChartView view;
    PivotChartData data;
    data.categories = {QStringLiteral("Октябрь"), QStringLiteral("Ноябрь")};
    data.seriesNames = {QStringLiteral("Сумма")};
    // One series with two values in the tens of millions.
    data.values = {{12000000.25, 43250164.5}};
    view.setChartData(data);
    view.resize(900, 600);
    // The view is shown and events are processed so the chart lays out its axis labels.
    view.show();
    QApplication::processEvents();
    QStringList numbers;
    // Collects the visible scene texts that begin with a digit, which are the value-axis labels.
    for (QGraphicsItem* item : view.chart()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            text && text->isVisible() && !text->toPlainText().isEmpty() && text->toPlainText().front().isDigit())
            numbers << text->toPlainText();
    // The top of the axis is the largest value, grouped as the grids group it (the
    // label's plain text gives its non-breaking spaces as blanks).
    const QString top =
        platform::format::russianLocale().toString(qlonglong(43250165)).replace(QChar(0x00a0), QLatin1Char(' '));
    EXPECT_TRUE(numbers.contains(top)) << numbers.join('|').toStdString();
    // No label uses a period as a separator.
    for (const QString& number : numbers)
        EXPECT_FALSE(number.contains(QLatin1Char('.'))) << number.toStdString();
}

TEST(PivotGridTest, EmptyAndFieldlessGridsPaint)
{
    // A fixture with no records still paints, and its centre is not a data cell.
    GridFixture f(std::vector<SalesRecord>{});
    EXPECT_EQ(f.engine.source()->recordCount(), 0);
    EXPECT_FALSE(f.grid.grab().isNull());
    moveTo(f.viewport(), QPoint(f.viewport()->width() / 2, f.viewport()->height() / 2));
    EXPECT_FALSE(f.grid.hitTest().HitAtDataCell());
    // Without any field on either axis the view is one grand-total cell.
    GridFixture g;
    g.shop->setArea(PivotArea::Filter);
    g.month->setArea(PivotArea::Filter);
    g.quantity->setVisible(false);
    ASSERT_EQ(g.engine.viewRowCount(), 1);
    ASSERT_EQ(g.engine.viewColumnCount(), 1);
    EXPECT_FALSE(g.grid.grab().isNull());
    moveTo(g.viewport(), centerOf(g.grid.cellRect(0, 0)));
    EXPECT_TRUE(g.grid.hitTest().HitAtDataCell());
    EXPECT_TRUE(g.grid.hitTest().grandTotal);
}

TEST(PivotGridTest, DoubleClickAndPopupMenuReportAfterTheHitTest)
{
    GridFixture f;
    // The grid shows this menu on a context-menu event. aboutToPopupMenu fires first, so the hit
    // test at that moment sees the clicked cell.
    QMenu menu;
    menu.addAction(QStringLiteral("КроссГрафикКолонки"));
    f.grid.setPopupMenu(&menu);
    int doubleClicks = 0;
    QObject::connect(&f.grid, &PivotGrid::doubleClicked, [&] { ++doubleClicks; });
    bool onCell = false;
    QObject::connect(&f.grid, &PivotGrid::aboutToPopupMenu,
                     [&] { onCell = f.grid.hitTest().HitAtDataCell(); });
    const QPoint cell = centerOf(f.grid.cellRect(0, 0));
    // A double click on a cell emits doubleClicked once.
    sendMouse(f.viewport(), QEvent::MouseButtonDblClick, cell, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubleClicks, 1);
    QContextMenuEvent context(QContextMenuEvent::Mouse, cell, f.viewport()->mapToGlobal(cell));
    QApplication::sendEvent(f.viewport(), &context);
    EXPECT_TRUE(onCell);
    EXPECT_TRUE(menu.isVisible());
    // Hides the menu so it does not stay open after the test.
    menu.hide();
}

TEST(PivotGridTest, HitTestFollowsScrolling)
{
    std::vector<SalesRecord> records;
    std::vector<QByteArray> names;
    // 300 shop names padded to three digits so they sort in numeric order. names owns the bytes,
    // because each record stores only a constData() pointer into it.
    for (int i = 0; i < 300; ++i)
        names.push_back(QStringLiteral("Магазин %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
    for (int i = 0; i < 300; ++i)
        records.push_back({names[static_cast<std::size_t>(i)].constData(), "Хлеб", 1 + i % 12, double(i), 1});
    GridFixture f(records);
    // Scrolling to cell (250, 20) moves the first visible row past 200 and the first visible
    // column past 0.
    f.grid.scrollToCell(250, 20);
    EXPECT_GT(f.grid.firstVisibleRow(), 200);
    EXPECT_GT(f.grid.firstVisibleColumn(), 0);
    const QRect cell = f.grid.cellRect(250, 20);
    ASSERT_TRUE(f.grid.viewport()->rect().contains(cell.center()));
    moveTo(f.viewport(), cell.center());
    const PivotHitTest hit = f.grid.hitTest();
    ASSERT_TRUE(hit.HitAtDataCell());
    EXPECT_EQ(hit.rowIndex, 250);
    EXPECT_EQ(hit.columnIndex, 20);
    EXPECT_EQ(hit.crossCell.rowItem()->displayText(), QStringLiteral("Магазин 250"));
    // The row header beside the cell names the same row.
    moveTo(f.viewport(), QPoint(10, cell.center().y()));
    EXPECT_EQ(f.grid.hitTest().header.text(), QStringLiteral("Магазин 250"));
    // The last row is reachable.
    f.grid.scrollToCell(f.engine.viewRowCount() - 1, 0);
    EXPECT_TRUE(f.grid.viewport()->rect().contains(f.grid.cellRect(f.engine.viewRowCount() - 1, 0).center()));

    // A group whose first row has scrolled away keeps its expand button in sight.
    f.group->moveTo(PivotArea::Row, 0);
    f.grid.scrollToCell(200, 0);
    const PivotHeaderCell bread = f.grid.rowHeaderLayout().cellAt(0, 200);
    ASSERT_EQ(bread.text(), QStringLiteral("Хлеб"));
    ASSERT_EQ(bread.firstLeaf, 0);
    const QRect button = f.grid.expandButtonRect(bread, true);
    ASSERT_TRUE(f.grid.viewport()->rect().contains(button.center()));
    click(f.viewport(), button.center());
    EXPECT_EQ(f.engine.viewRowCount(), 2); // the collapsed group and the grand total
}

TEST(PivotGridTest, AreasAndGrandTotalWidthFollowTheViewOptions)
{
    GridFixture f;
    // The grand-total width applies to both grand-total data columns; other columns keep their
    // field width.
    f.grid.setColumnGrandTotalWidth(695);
    const int last = f.engine.viewColumnCount() - 1;
    EXPECT_EQ(f.grid.columnWidth(last), 695);
    EXPECT_EQ(f.grid.columnWidth(last - 1), 695);
    EXPECT_EQ(f.grid.columnWidth(0), f.grid.fieldWidth(*f.sum));

    // Hides the filter and data field-header areas, so their fields have no header rect; month's
    // column header remains.
    PivotViewOptions view;
    view.filterArea = false;
    view.dataArea = false;
    f.grid.setViewOptions(view);
    EXPECT_FALSE(f.grid.fieldHeaderRect(*f.group).isValid());
    EXPECT_FALSE(f.grid.fieldHeaderRect(*f.sum).isValid());
    EXPECT_TRUE(f.grid.fieldHeaderRect(*f.month).isValid());
    moveTo(f.viewport(), QPoint(30, 5));
    EXPECT_NE(f.grid.hitTest().area, std::optional<PivotArea>(PivotArea::Filter));
    // No drop target in a hidden area: the month dropped at the top stays in the columns.
    drag(f.viewport(), f.grid.fieldHeaderRect(*f.month).center(), QPoint(f.viewport()->width() - 40, 5));
    EXPECT_EQ(f.month->area(), PivotArea::Column);
}

TEST(PivotGridTest, SelectionIsHiddenWhileInactiveWhenAsked)
{
    GridFixture f;
    // The grid has no focus, so the selection is painted as inactive.
    f.grid.clearFocus();
    ASSERT_FALSE(f.grid.hasFocus());
    f.grid.selectCells(0, 0, 0, 0);
    const QRect cell = f.grid.cellRect(0, 0);
    // A point of the cell's background, left of its right-aligned number.
    const QPoint probe = f.viewport()->mapTo(&f.grid, QPoint(cell.left() + 3, cell.top() + 3));
    const auto colourAt = [&] {
        const QImage image = f.grid.grab().toImage();
        return image.pixelColor(probe * image.devicePixelRatio());
    };
    // By default the inactive selection is painted non-white. With hideSelection it is painted
    // white, while the selected cells are kept.
    const QColor shown = colourAt();
    EXPECT_NE(shown, QColor(Qt::white));
    PivotSelectionOptions options;
    options.hideSelection = true;
    f.grid.setSelectionOptions(options);
    EXPECT_EQ(colourAt(), QColor(Qt::white));
    // The selection itself stays.
    EXPECT_EQ(f.grid.selectedCells().size(), 1u);
}
