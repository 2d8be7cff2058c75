/*
 * Tests of the TableView over the goods fixture: display formats and lookups, sorting, grouping,
 * footers, group footers, the filter row and filter drop-down, editing, deleting and inserting,
 * selection, incremental search, column customisation and the keeping of state across posts and
 * re-reads. Most tests drive the view through its own API, its model or QTest key and mouse events
 * on its inner table widget, then read the results as shown texts. Tests that move the focus or
 * send keys call focusView first so that the key events reach the table. The fixture's field order
 * is ID, NAME, GROUPID, SUM, QTY, DAY, so field(2) is GROUPID, field(3) is SUM and field(4) is
 * QTY.
 */
#include "gridfixture.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"
#include "support/responder.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::grid;
using gridtest::GoodsView;
using platform::dataset::DatasetState;

namespace {

// The NAME column down the view's rows; in a grouped view a group row gives its row text instead.
QStringList names(const GoodsView& g)
{
    return g.columnTexts("NAME");
}

void pressKey(TableView& view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Keys are sent to the inner table widget, which handles the view's keyboard.
    QTest::keyClick(view.tableWidget(), key, modifiers);
}

// Types characters the way a keyboard sends them (QTest knows Latin keys only).
void typeText(TableView& view, const QString& text)
{
    // Each character goes out as a key press with key code 0 and the character as its text; no key
    // releases are sent.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(view.tableWidget(), &press);
    }
}

} // namespace

// Row 0 is Чай: its SUM of 100.5 is shown through "###,##0.00" as "100,50", and its group id 1 is
// shown as Напитки through the lookup.
TEST(TableView, ShowsDisplayFormatsAndLookupNames)
{
    GoodsView g;
    ASSERT_EQ(g.view->rowCount(), 6);
    EXPECT_EQ(g.view->rowDisplayText(0, "SUM"), QString::fromUtf8("100,50"));
    EXPECT_EQ(g.view->rowDisplayText(0, "GROUPID"), QString::fromUtf8("Напитки"));
    EXPECT_EQ(g.view->rowDisplayText(3, "GROUPID"), QString::fromUtf8("Молочные"));
    EXPECT_EQ(g.view->rowDisplayText(0, "DAY"), QString::fromUtf8("01.03.2024"));
    // Row 3 (Молоко) has a null DAY, which shows as an empty text.
    EXPECT_EQ(g.view->rowDisplayText(3, "DAY"), QString());
    // rowValue returns the stored value rather than the formatted text.
    EXPECT_EQ(g.view->rowValue(1, "SUM").toDouble(), 50.0);
    EXPECT_EQ(g.column("NAME")->caption(), QString::fromUtf8("Товар"));
    // Numbers align right, texts left.
    EXPECT_TRUE(g.column("SUM")->alignment() & Qt::AlignRight);
    EXPECT_TRUE(g.column("NAME")->alignment() & Qt::AlignLeft);
}

// The lookup's shown name follows edits posted to the groups list, with no change to the lines.
TEST(TableView, LookupFollowsItsListWhenTheListChanges)
{
    GoodsView g;
    g.groups.moveTo(0);
    g.groups.edit();
    g.groups.field(1).setValue(QString::fromUtf8("Чай и кофе"));
    g.groups.post();
    EXPECT_EQ(g.view->rowDisplayText(0, "GROUPID"), QString::fromUtf8("Чай и кофе"));
    // A key the list does not hold shows nothing.
    g.lines.moveTo(0);
    g.lines.edit();
    // Field 2 is GROUPID; 99 is not among the group ids 1 to 3.
    g.lines.field(2).setValue(99);
    g.lines.post();
    EXPECT_EQ(g.view->rowDisplayText(0, "GROUPID"), QString());
}

// Names sort in Russian alphabetical order, and clicks on a column header switch that column
// between ascending and descending.
TEST(TableView, SortsTextsInRussianOrderAndFlipsOnHeaderClicks)
{
    GoodsView g;
    g.view->setSortOrder(g.column("NAME"), SortOrder::Ascending);
    EXPECT_EQ(names(g), QString::fromUtf8("Вода Гречка Кофе Молоко Сахар Чай").split(' '));
    g.view->setSortOrder(g.column("NAME"), SortOrder::Descending);
    EXPECT_EQ(names(g).front(), QString::fromUtf8("Чай"));

    // Sorting is cleared first so that SUM becomes the only sort column.
    g.view->clearSorting();
    QHeaderView* header = g.view->tableWidget()->horizontalHeader();
    const int section = g.view->indexOf(g.column("SUM"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    // The first click sorts ascending, and Вода (20.00) comes first; the second sorts descending,
    // and Кофе (300.00) comes first.
    EXPECT_EQ(g.column("SUM")->sortOrder(), SortOrder::Ascending);
    EXPECT_EQ(names(g).front(), QString::fromUtf8("Вода"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    EXPECT_EQ(names(g).front(), QString::fromUtf8("Кофе"));
    // Sorting switched off for a column: a click changes nothing.
    g.column("NAME")->setSortingAllowed(false);
    const int nameSection = g.view->indexOf(g.column("NAME"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(nameSection) + 10, header->height() / 2));
    EXPECT_EQ(g.column("NAME")->sortOrder(), SortOrder::None);
    EXPECT_EQ(names(g).front(), QString::fromUtf8("Кофе"));
}

// A lookup column sorts by its stored key or, if set, by the shown name.
TEST(TableView, LookupColumnSortsByIdOrByShownName)
{
    GoodsView g;
    // By id: groups 1, 1, 1, 2, 2, 3; records keep their order inside a key.
    g.view->setSortOrder(g.column("GROUPID"), SortOrder::Ascending);
    // Within group 1 the records stay in record order: Чай (1), Кофе (3), Вода (6).
    EXPECT_EQ(names(g), QString::fromUtf8("Чай Кофе Вода Сахар Гречка Молоко").split(' '));
    // By name: Бакалея (2), Молочные (3), Напитки (1).
    g.column("GROUPID")->setSortByDisplayText(true);
    EXPECT_EQ(names(g), QString::fromUtf8("Сахар Гречка Молоко Чай Кофе Вода").split(' '));
}

// Nulls come before all values in ascending order.
TEST(TableView, NullsSortFirst)
{
    GoodsView g;
    g.view->setSortOrder(g.column("DAY"), SortOrder::Ascending);
    // Молоко is the only line without a DAY.
    EXPECT_EQ(names(g).front(), QString::fromUtf8("Молоко"));
    // A second setSortOrder adds QTY as a further sort column instead of replacing DAY.
    g.view->setSortOrder(g.column("QTY"), SortOrder::Ascending);
    // DAY stays the first sort column.
    EXPECT_EQ(g.view->sortColumns().size(), 2u);
    g.view->clearSorting();
    g.view->setSortOrder(g.column("QTY"), SortOrder::Ascending);
    // On QTY alone, Вода, the only line without a quantity, comes first.
    EXPECT_EQ(names(g).front(), QString::fromUtf8("Вода"));
}

// Grouping by GROUPID turns the view's rows into group rows that can be expanded.
TEST(TableView, GroupsRowsWithCaptionAndValueAndExpandsOnDemand)
{
    GoodsView g;
    EXPECT_FALSE(g.view->isGrouped());
    g.view->groupBy(g.column("GROUPID"));
    EXPECT_TRUE(g.view->isGrouped());
    // Groups start collapsed and follow the value order (ids 1, 2, 3).
    ASSERT_EQ(g.view->rowCount(), 3);
    EXPECT_EQ(g.view->groupRowText(0), QString::fromUtf8("Группа : Напитки"));
    EXPECT_EQ(g.view->groupRowText(2), QString::fromUtf8("Группа : Молочные"));

    // Expanding Бакалея adds its two lines below it, giving five rows.
    g.view->setRowExpanded(1, true);
    EXPECT_EQ(names(g), QStringList({QString::fromUtf8("Группа : Напитки"),
                                     QString::fromUtf8("Группа : Бакалея"), QString::fromUtf8("Сахар"),
                                     QString::fromUtf8("Гречка"), QString::fromUtf8("Группа : Молочные")}));
    EXPECT_TRUE(g.view->isRowExpanded(1));
    g.view->setRowExpanded(1, false);
    EXPECT_EQ(g.view->rowCount(), 3);

    // Fully expanded: 3 group rows + 6 lines = 9 rows, where Напитки and its three lines take rows
    // 0 to 3 and row 4 is the Бакалея group row.
    g.view->expandAll();
    EXPECT_EQ(g.view->rowCount(), 9);
    EXPECT_TRUE(g.view->isGroupRow(4));
    // Group rows of the outer grouping are at level 0, and the lines inside them at level 1.
    EXPECT_EQ(g.view->groupLevel(0), 0);
    EXPECT_EQ(g.view->groupLevel(1), 1);

    // Ungrouping the only group column gives back the plain six rows.
    g.view->ungroup(g.column("GROUPID"));
    EXPECT_FALSE(g.view->isGrouped());
    EXPECT_EQ(g.view->rowCount(), 6);
}

// With sort by shown text, the groups come in name order (Бакалея, Молочные, Напитки), and each
// has inner QTY groups.
TEST(TableView, GroupsByTwoColumnsAndByShownText)
{
    GoodsView g;
    g.column("GROUPID")->setSortByDisplayText(true);
    g.view->groupBy(g.column("GROUPID"));
    g.view->groupBy(g.column("QTY"));
    g.view->expandAll();
    // Бакалея: qty 3 (Гречка), 5 (Сахар); Молочные: 4; Напитки: null (Вода), 1, 2.
    EXPECT_EQ(g.view->groupRowText(0), QString::fromUtf8("Группа : Бакалея"));
    EXPECT_EQ(g.view->groupRowText(1), QString::fromUtf8("Кол. : 3"));
    // Row 0 is Бакалея, row 1 is its group for quantity 3, and row 2 is that group's only line.
    EXPECT_EQ(g.view->rowDisplayText(2, "NAME"), QString::fromUtf8("Гречка"));
    const QStringList texts = names(g);
    // In Напитки the null-quantity group comes first, and its only line, Вода, is followed
    // directly by the group for quantity 1.
    EXPECT_EQ(texts.indexOf(QString::fromUtf8("Вода")) + 1, texts.indexOf(QString::fromUtf8("Кол. : 1")));
}

TEST(TableView, ExpandButtonAndKeysToggleGroupRows)
{
    GoodsView g;
    g.view->groupBy(g.column("GROUPID"));
    GridTableWidget* table = g.view->tableWidget();
    // Events are processed first so that the layout is done and the button rectangle is valid.
    QApplication::processEvents();
    const QRect button = table->expandButtonRect(0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_TRUE(g.view->isRowExpanded(0));
    // Expanding Напитки gives 3 group rows + its 3 lines = 6 rows.
    EXPECT_EQ(g.view->rowCount(), 6);
    g.view->setFocusedRowIndex(0);
    // On a focused group row, Left collapses it and Right expands it.
    pressKey(*g.view, Qt::Key_Left);
    EXPECT_FALSE(g.view->isRowExpanded(0));
    pressKey(*g.view, Qt::Key_Right);
    EXPECT_TRUE(g.view->isRowExpanded(0));
}

// A footer text too wide for its column wraps onto more lines and keeps the value alone on the
// last line, and the footer bar grows to fit; once the column is wide enough, the text fits on one
// line again and the bar shrinks.
TEST(TableView, AFooterTooWideForItsColumnShowsItsValueUnderItsCaptionAndGrowsForIt)
{
    GoodsView g;
    g.view->setFooterVisible(true);
    g.view->addFooterSummary(g.column("SUM"), SummaryKind::Sum, "'Итого на сумму:='###,###,##0.00");
    g.view->addFooterSummary(g.column("QTY"), SummaryKind::Count, "'Кол. строк= '0");
    // Widths of their own, narrower than the texts: the fit on load leaves them.
    g.column("SUM")->setWidth(80);
    g.column("QTY")->setWidth(200);
    QApplication::processEvents();
    FooterBar* footer = g.view->footerBar();
    // Checks that the width set here was kept, since the rest of the test depends on it.
    ASSERT_EQ(g.column("SUM")->width(), 80);

    struct Case
    {
        const char* field;
        QString text;
        int lines; // at least
    };
    // 620,75 is the sum of all six SUM values: 100.50 + 50.00 + 300.00 + 80.25 + 70.00 + 20.00.
    const Case cases[] = {
        {"SUM", QString::fromUtf8("Итого на сумму:=620,75"), 2},
        {"QTY", QString::fromUtf8("Кол. строк= 5"), 1},
    };
    for (const Case& c : cases) {
        const GridColumn* column = g.column(c.field);
        const QStringList lines = footer->shownLines(column);
        ASSERT_GE(lines.size(), c.lines) << c.field;
        // Nothing of the text is lost; the value stands on the last line alone.
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(c.text).remove(QLatin1Char(' ')));
        if (c.lines > 1)
            EXPECT_EQ(lines.back(), QString::fromUtf8("620,75"));
        // Every wrapped line must fit its text in width and height and lie inside the footer bar.
        for (int i = 0; i < lines.size(); ++i) {
            const QRect line = footer->lineRect(column, i);
            const QRect text = footer->fontMetrics().boundingRect(lines[i]);
            EXPECT_GE(line.width(), text.width()) << c.field << " " << i;
            EXPECT_GE(line.height(), text.height()) << c.field << " " << i;
            EXPECT_TRUE(footer->rect().contains(line)) << c.field << " " << i;
        }
    }
    // Room for the caption widened by the user: one line again, and the footer shrinks.
    const int twoLines = footer->height();
    g.column("SUM")->setWidth(300);
    QApplication::processEvents();
    EXPECT_EQ(footer->shownLines(g.column("SUM")), QStringList{QString::fromUtf8("Итого на сумму:=620,75")});
    EXPECT_LT(footer->height(), twoLines);
}

// Several summaries over one column stack in its footer cell, each with its own format and literal
// prefix.
TEST(TableView, FooterShowsSeveralSummariesWithQuotedLiterals)
{
    GoodsView g;
    g.view->setFooterVisible(true);
    const int sum = g.view->addFooterSummary(g.column("SUM"), SummaryKind::Sum, "'Сумма= '###,###,##0.00");
    const int avg = g.view->addFooterSummary(g.column("SUM"), SummaryKind::Average, "'Среднее= '0.00");
    const int count = g.view->addFooterSummary(g.column("QTY"), SummaryKind::Count, "'Кол. строк:='0");
    const int max = g.view->addFooterSummary(g.column("QTY"), SummaryKind::Max, "0.0");
    const int min = g.view->addFooterSummary(g.column("QTY"), SummaryKind::Min, "0.0");
    EXPECT_EQ(g.view->footerText(sum), QString::fromUtf8("Сумма= 620,75"));
    // The average is 620.75 / 6 = 103.458…, shown to two decimals as 103,46.
    EXPECT_EQ(g.view->footerText(avg), QString::fromUtf8("Среднее= 103,46"));
    // A count counts values, not rows: one quantity is empty.
    EXPECT_EQ(g.view->footerText(count), QString::fromUtf8("Кол. строк:=5"));
    // Over the five set quantities 2, 5, 1, 4 and 3, the max is 5 and the min is 1.
    EXPECT_EQ(g.view->footerText(max), QString::fromUtf8("5,0"));
    EXPECT_EQ(g.view->footerText(min), QString::fromUtf8("1,0"));
    // SUM carries two summaries, so its cell shows two lines.
    EXPECT_EQ(g.view->footerBar()->cellLines(g.column("SUM")).size(), 2);

    // The footer follows the filter and posted edits.
    ColumnFilter filter;
    filter.kind = ColumnFilter::Kind::Values;
    filter.values = QStringList{QString::fromUtf8("Напитки")};
    g.view->setColumnFilter(g.column("GROUPID"), filter);
    // Only Напитки is left: 100.50 + 300.00 + 20.00 = 420.50.
    EXPECT_EQ(g.view->footerText(sum), QString::fromUtf8("Сумма= 420,50"));
    g.lines.moveTo(0);
    g.lines.edit();
    // Field 3 is SUM; Чай goes from 100.50 to 200.50, which adds 100 to the filtered sum.
    g.lines.field(3).setValue(200.5);
    g.lines.post();
    // Queued events are processed before the footer text is read.
    QApplication::processEvents();
    EXPECT_EQ(g.view->footerText(sum), QString::fromUtf8("Сумма= 520,50"));
}

// With no records, a sum has no text while a count shows 0.
TEST(TableView, FooterOverNoRowsIsEmptyButCountsZero)
{
    GoodsView g;
    const int sum = g.view->addFooterSummary(g.column("SUM"), SummaryKind::Sum, "0.00");
    const int count = g.view->addFooterSummary(g.column("NAME"), SummaryKind::Count, "0");
    g.lines.clearRecords();
    EXPECT_EQ(g.view->footerText(sum), QString());
    EXPECT_EQ(g.view->footerText(count), QString("0"));
}

// The handler runs for each footer cell and can change its text; here it changes only the share
// item, into the rounded total sum.
TEST(TableView, FooterDrawHandlerReplacesOneCellText)
{
    GoodsView g;
    const int sum = g.view->addFooterSummary(g.column("SUM"), SummaryKind::Sum, "0.00");
    const int share = g.view->addFooterSummary(g.column("QTY"), SummaryKind::Average, "0");
    g.view->setFooterDrawHandler([&](FooterCell& cell) {
        if (cell.itemIndex != share)
            return;
        const double s = g.view->footerValue(sum).toDouble();
        // 620.75 with no decimals gives 621; the sum item's own text stays "620,75".
        if (s > 0)
            cell.text = QString::fromUtf8("Итого:= ") + QString::number(s, 'f', 0);
    });
    EXPECT_EQ(g.view->footerText(sum), QString("620,75"));
    EXPECT_EQ(g.view->footerText(share), QString::fromUtf8("Итого:= 621"));
}

// Each group's footer sums only its own lines: 420.50, 120.00 and 80.25.
TEST(TableView, GroupFootersSumEachGroup)
{
    GoodsView g;
    g.view->setGroupFooterMode(GroupFooterMode::VisibleWhenExpanded);
    const int item = g.view->addGroupSummary(g.column("SUM"), SummaryKind::Sum, "###,##0.00");
    g.view->groupBy(g.column("GROUPID"));
    EXPECT_EQ(g.view->groupFooterText(0, item), QString::fromUtf8("420,50"));
    EXPECT_EQ(g.view->groupFooterText(1, item), QString::fromUtf8("120,00"));
    EXPECT_EQ(g.view->groupFooterText(2, item), QString::fromUtf8("80,25"));

    // A group footer row follows an expanded group's records; it is not one of the view's rows.
    const int modelRowsBefore = g.view->model()->rowCount();
    // Expanding Напитки adds three view rows, but the model gains four, since the footer row is in
    // the model only.
    g.view->setRowExpanded(0, true);
    EXPECT_EQ(g.view->rowCount(), 6);
    EXPECT_EQ(g.view->model()->rowCount(), modelRowsBefore + 4);
    // Model row 4 is the Напитки footer, yet view row 4 is the Бакалея group row, because view row
    // indexes skip footer rows.
    const QModelIndex footer = g.view->model()->index(4, g.view->indexOf(g.column("SUM")));
    EXPECT_EQ(footer.data(GridTableModel::RowKindRole).toInt(), GridTableModel::GroupFooterRow);
    EXPECT_EQ(footer.data().toString(), QString::fromUtf8("420,50"));
    EXPECT_EQ(g.view->groupRowText(4), QString::fromUtf8("Группа : Бакалея"));
}

// A column with no field that shows, through its display text handler, the view row index the cell
// is drawn for.
TEST(TableView, RowNumberColumnCountsViewRowsFromZero)
{
    GoodsView g;
    GridColumn* number = g.view->createColumn(QString(), QString::fromUtf8("№"));
    number->setDisplayTextHandler(
        [](const CellContext& cell, QString& text) { text = QString::number(cell.rowIndex); });
    g.view->setSortOrder(g.column("NAME"), SortOrder::Descending);
    // With a descending sort the numbers still run 0 to 5 down the view, whatever records the rows
    // show.
    EXPECT_EQ(g.view->cellDisplayText(0, number), QString("0"));
    EXPECT_EQ(g.view->cellDisplayText(5, number), QString("5"));
    // Group rows count.
    g.view->groupBy(g.column("GROUPID"));
    g.view->setRowExpanded(0, true);
    // Grouped and with Напитки expanded, row 0 is the group row, so its first line, Чай, gets
    // number 1.
    EXPECT_EQ(g.view->cellDisplayText(1, number), QString("1"));
    EXPECT_EQ(g.view->rowDisplayText(1, "NAME"), QString::fromUtf8("Чай"));
}

// The filter row is model row 0 above the data; the view's row count and row indexes leave it out
// (6 rows against 7 in the model).
TEST(TableView, FilterRowNarrowsRowsAndIsNotARow)
{
    GoodsView g;
    g.view->setFilterRowVisible(true);
    EXPECT_EQ(g.view->rowCount(), 6);
    EXPECT_EQ(g.view->model()->rowCount(), 7);
    const QModelIndex filterCell = g.view->model()->index(0, g.view->indexOf(g.column("NAME")));
    EXPECT_EQ(filterCell.data(GridTableModel::RowKindRole).toInt(), GridTableModel::FilterRow);
    // Typing goes in through setData on the filter row cell.
    ASSERT_TRUE(g.view->model()->setData(filterCell, QString::fromUtf8("ч")));
    QApplication::processEvents();
    // Case ignored, the text begins the name.
    EXPECT_EQ(names(g), QStringList({QString::fromUtf8("Чай")}));
    // The filter row keeps the typed text, while view row 0 is still the first data row, Чай with
    // ID 1.
    EXPECT_EQ(g.view->model()->index(0, g.view->indexOf(g.column("NAME"))).data().toString(),
              QString::fromUtf8("ч"));
    EXPECT_EQ(g.view->rowValue(0, "ID").toInt(), 1);
    // The filter row filters lookup columns by their names.
    g.view->model()->setData(filterCell, QString());
    g.view->model()->setData(g.view->model()->index(0, g.view->indexOf(g.column("GROUPID"))),
                             QString::fromUtf8("бак"));
    QApplication::processEvents();
    // "бак" matches the shown name Бакалея, not its id, which leaves Сахар and Гречка.
    EXPECT_EQ(names(g), QStringList({QString::fromUtf8("Сахар"), QString::fromUtf8("Гречка")}));
}

// The filter button on the GROUPID header opens a list with four fixed entries, then the distinct
// shown names in name order.
TEST(TableView, FilterDropDownOffersLocalizedEntriesAndValues)
{
    GoodsView g;
    g.view->setFilterButtonsVisible(true);
    ColumnHeader* header = static_cast<ColumnHeader*>(g.view->tableWidget()->horizontalHeader());
    const int section = g.view->indexOf(g.column("GROUPID"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterButtonRect(section).center());
    auto* popup = g.view->findChild<FilterPopup*>();
    ASSERT_NE(popup, nullptr);
    QStringList entries;
    for (int i = 0; i < popup->list()->count(); ++i)
        entries << popup->list()->item(i)->text();
    EXPECT_EQ(entries, QStringList({QString::fromUtf8("(ВСЕ)"), QString::fromUtf8("(Настройка...)"),
                                    QString::fromUtf8("(Пустое значение)"),
                                    QString::fromUtf8("(Непустое значение)"), QString::fromUtf8("Бакалея"),
                                    QString::fromUtf8("Молочные"), QString::fromUtf8("Напитки")}));
    // Choosing a value filters the column to that value.
    ASSERT_TRUE(popup->choose(QString::fromUtf8("Молочные")));
    EXPECT_EQ(names(g), QStringList({QString::fromUtf8("Молоко")}));

    // Blanks of the date column, then all again.
    g.view->setColumnFilter(g.column("GROUPID"), {});
    ColumnFilter blanks;
    blanks.kind = ColumnFilter::Kind::Blanks;
    // Blanks on QTY keeps only Вода, whose quantity is null.
    g.view->setColumnFilter(g.column("QTY"), blanks);
    EXPECT_EQ(names(g), QStringList({QString::fromUtf8("Вода")}));
    g.view->clearFilter();
    EXPECT_EQ(g.view->rowCount(), 6);
}

// A value set through the model opens an edit on the record; moving off the row posts it.
TEST(TableView, EditingPostsWhenTheRowIsLeft)
{
    GoodsView g;
    g.view->setFocusedRowIndex(0);
    const QModelIndex cell = g.view->model()->index(0, g.view->indexOf(g.column("NAME")));
    // Flags are checked first, since setData is expected to succeed only on an editable cell.
    ASSERT_TRUE(g.view->model()->flags(cell) & Qt::ItemIsEditable);
    ASSERT_TRUE(g.view->model()->setData(cell, QString::fromUtf8("Чай зелёный")));
    EXPECT_EQ(g.lines.state(), DatasetState::Edit);
    EXPECT_EQ(g.lines.currentRow(), 0);
    g.view->focusView();
    pressKey(*g.view, Qt::Key_Down);
    // After Down the dataset is back in Browse on record 1, and record 0 keeps the new name.
    EXPECT_EQ(g.lines.state(), DatasetState::Browse);
    EXPECT_EQ(g.lines.currentRow(), 1);
    EXPECT_EQ(g.lines.field(1).asStringAt(0), QString::fromUtf8("Чай зелёный"));
}

// Escape cancels the open edit, and the old name comes back.
TEST(TableView, EscapeCancelsTheEdit)
{
    GoodsView g;
    g.view->setFocusedRowIndex(2);
    g.view->setFocusedCellValue(g.column("NAME"), QString::fromUtf8("Какао"));
    // While the edit is open, the row shows the value not yet posted.
    EXPECT_EQ(g.view->rowDisplayText(2, "NAME"), QString::fromUtf8("Какао"));
    g.view->focusView();
    pressKey(*g.view, Qt::Key_Escape);
    EXPECT_EQ(g.lines.state(), DatasetState::Browse);
    EXPECT_EQ(g.view->rowDisplayText(2, "NAME"), QString::fromUtf8("Кофе"));
}

// Editing can be turned off per column, per field (field 4 is QTY) or for the whole view; any one
// of them makes a cell read-only.
TEST(TableView, ReadOnlyColumnsFieldsAndViewsAreNotEditable)
{
    GoodsView g;
    auto editable = [&](const char* field) {
        return bool(g.view->model()->flags(g.view->model()->index(0, g.view->indexOf(g.column(field)))) &
                    Qt::ItemIsEditable);
    };
    EXPECT_TRUE(editable("SUM"));
    g.column("SUM")->setEditable(false);
    EXPECT_FALSE(editable("SUM"));
    g.lines.field(4).setReadOnly(true);
    EXPECT_FALSE(editable("QTY"));
    g.view->setEditing(false);
    EXPECT_FALSE(editable("NAME"));
}

// Ctrl+Delete asks first: No keeps all six records, Yes deletes the focused Сахар.
TEST(TableView, DeleteAsksFirstAndHonoursTheAnswer)
{
    GoodsView g;
    support::Responder responder;
    g.view->setFocusedRowIndex(1);
    responder.answer(platform::ui::Button::No);
    g.view->focusView();
    pressKey(*g.view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.lines.recordCount(), 6);
    ASSERT_EQ(responder.messageTexts().size(), 1);
    EXPECT_EQ(responder.messageTexts().front(), QString::fromUtf8("Удалить запись?"));

    responder.answer(platform::ui::Button::Yes);
    pressKey(*g.view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.lines.recordCount(), 5);
    EXPECT_FALSE(names(g).contains(QString::fromUtf8("Сахар")));

    // Several selected rows: one question for all of them.
    g.view->setMultiSelect(true);
    g.view->clearSelection();
    g.view->selectRow(0);
    g.view->selectRow(2);
    // The recorded texts are cleared so that front() is the new question.
    responder.clear();
    responder.answer(platform::ui::Button::Yes);
    EXPECT_TRUE(g.view->deleteSelection());
    EXPECT_EQ(responder.messageTexts().front(), QString::fromUtf8("Удалить все выделенные записи?"));
    EXPECT_EQ(names(g), QStringList({QString::fromUtf8("Кофе"), QString::fromUtf8("Гречка"),
                                     QString::fromUtf8("Вода")}));
}

// Insert adds a record at the focused place, Escape removes it again, and each of the three
// switches turns its action off.
TEST(TableView, InsertAppendOnlyAndNoInsertNoDeleteModes)
{
    GoodsView g;
    // With no delete confirmation set, the Responder is not needed here.
    g.view->setDeletingConfirmation(false);
    g.view->setFocusedRowIndex(2);
    g.view->focusView();
    pressKey(*g.view, Qt::Key_Insert);
    EXPECT_EQ(g.lines.recordCount(), 7);
    EXPECT_EQ(g.lines.state(), DatasetState::Insert);
    // The new record takes position 2, where the focus was.
    EXPECT_EQ(g.view->focusedRecord(), 2);
    pressKey(*g.view, Qt::Key_Escape);
    EXPECT_EQ(g.lines.recordCount(), 6);

    // Append only: no insert, but Down on the last row appends.
    g.view->setInserting(false);
    pressKey(*g.view, Qt::Key_Insert);
    EXPECT_EQ(g.lines.recordCount(), 6);
    g.view->setFocusedRowIndex(5);
    pressKey(*g.view, Qt::Key_Down);
    EXPECT_EQ(g.lines.recordCount(), 7);
    EXPECT_EQ(g.lines.currentRow(), 6);
    g.view->cancel();

    // No insert, no delete.
    g.view->setAppending(false);
    g.view->setDeleting(false);
    g.view->setFocusedRowIndex(5);
    pressKey(*g.view, Qt::Key_Down);
    pressKey(*g.view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.lines.recordCount(), 6);
}

// The view's focused row and the dataset's current record follow each other both ways, through the
// sorted order.
TEST(TableView, FocusFollowsTheDatasetAndMovesIt)
{
    GoodsView g;
    g.view->setSortOrder(g.column("NAME"), SortOrder::Ascending);
    g.view->setFocusedRowIndex(0); // Вода, record 5
    EXPECT_EQ(g.lines.currentRow(), 5);
    g.lines.moveTo(2); // Кофе: third by name
    // Sorted by name, the rows are Вода, Гречка, Кофе…, so record 2 (Кофе) is at view row 2.
    EXPECT_EQ(g.view->focusedRowIndex(), 2);
    EXPECT_EQ(g.view->focusedRecord(), 2);

    EXPECT_FALSE(g.view->isFocused());
    // The view reports focus only once its window is active and it has taken the focus.
    QApplication::setActiveWindow(g.view.get());
    g.view->focusView();
    EXPECT_TRUE(g.view->isFocused());
}

// Check boxes in the row indicator toggle rows in and out of the selection.
TEST(TableView, MultiRowSelectionWithIndicatorCheckBoxes)
{
    GoodsView g;
    g.view->setCheckBoxSelection(true);
    EXPECT_TRUE(g.view->isMultiSelect());
    g.view->clearSelection();
    QHeaderView* indicator = g.view->tableWidget()->verticalHeader();
    QApplication::processEvents();
    ASSERT_TRUE(indicator->isVisible());
    auto clickRow = [&](int row) {
        // The click lands near the indicator's right edge, within the given row's section.
        QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {},
                          QPoint(indicator->width() - 10, indicator->sectionViewportPosition(row) + 5));
    };
    clickRow(1);
    clickRow(3);
    EXPECT_EQ(g.view->selectedRecords(), (std::vector<int>{1, 3}));
    // A second click on row 1 takes it back out.
    clickRow(1);
    EXPECT_EQ(g.view->selectedRecords(), (std::vector<int>{3}));
    g.view->selectAll();
    EXPECT_EQ(g.view->selectedRecords().size(), 6u);
}

// In cell multi-select the selection keeps single cells, and the selected rows are the rows of
// those cells.
TEST(TableView, MultiCellSelectionKeepsCells)
{
    GoodsView g;
    g.view->setCellMultiSelect(true);
    auto* selection = g.view->tableWidget()->selectionModel();
    selection->select(g.view->model()->index(0, 1), QItemSelectionModel::Select);
    selection->select(g.view->model()->index(2, 3), QItemSelectionModel::Select);
    EXPECT_EQ(selection->selectedIndexes().size(), 2);
    EXPECT_EQ(g.view->selectedRowIndexes(), (std::vector<int>{0, 2}));
}

// Typed text moves the focus to the next row whose NAME begins with it, ignoring case, and never
// edits.
TEST(TableView, IncrementalSearchFindsRowsByTypedBeginning)
{
    GoodsView g;
    g.view->setIncrementalSearch(true);
    g.view->setIncrementalSearchColumn(g.column("NAME"));
    g.view->setFocusedRowIndex(0);
    g.view->focusView();
    typeText(*g.view, QString::fromUtf8("мо"));
    // "мо" finds Молоко, record 3.
    EXPECT_EQ(g.view->focusedRecord(), 3);
    EXPECT_EQ(g.lines.state(), DatasetState::Browse);
    // A text that matches nothing returns false and leaves the focus where it was.
    EXPECT_FALSE(g.view->incrementalSearch(QString::fromUtf8("Хлеб")));
    EXPECT_EQ(g.view->focusedRecord(), 3);
    // The search looks through lookup names too.
    g.view->setIncrementalSearchColumn(g.column("GROUPID"));
    // "Бак" matches the shown group name; the record found is Гречка (4), after the focused
    // Молоко, not Сахар (1).
    EXPECT_TRUE(g.view->incrementalSearch(QString::fromUtf8("Бак")));
    EXPECT_EQ(g.view->focusedRecord(), 4);
}

TEST(TableView, EmptyDataTextAndHeaderHeight)
{
    GoodsView g;
    EXPECT_EQ(g.view->noDataText(), QString::fromUtf8("<Нет данных для отображения>"));
    g.view->setNoDataText(QString::fromUtf8("<нет данных>"));
    EXPECT_EQ(g.view->noDataText(), QString::fromUtf8("<нет данных>"));
    g.view->setHeaderHeight(40);
    EXPECT_EQ(g.view->headerHeight(), 40);
    g.lines.clearRecords();
    EXPECT_EQ(g.view->rowCount(), 0);
    // A repaint right away draws the view with no rows.
    g.view->tableWidget()->viewport()->repaint();
}

// Hidden columns hide their header sections, widths go to the header, and the columns can be
// rebuilt from the fields between beginUpdate and endUpdate.
TEST(TableView, ColumnsHiddenAndRebuiltFromFields)
{
    GoodsView g;
    g.column("ID")->setVisible(false);
    g.column("ID")->setVisibleForCustomization(false);
    EXPECT_TRUE(g.view->tableWidget()->horizontalHeader()->isSectionHidden(g.view->indexOf(g.column("ID"))));
    g.column("NAME")->setWidth(150);
    EXPECT_EQ(g.view->tableWidget()->horizontalHeader()->sectionSize(g.view->indexOf(g.column("NAME"))), 150);
    EXPECT_EQ(g.view->columnByCaption(QString::fromUtf8("Сумма")), g.column("SUM"));

    g.view->beginUpdate();
    g.view->removeAllColumns();
    g.view->createColumnsForAllFields();
    // The rebuilt SUM column gets a footer summary of its own, which is footer item 0; ",.00"
    // shows the total as 620,75.
    g.column("SUM")->setFooterSummary(SummaryKind::Sum, ",.00");
    g.view->endUpdate();
    EXPECT_EQ(g.view->columnCount(), 6);
    EXPECT_EQ(g.view->footerText(0), QString::fromUtf8("620,75"));
    g.view->applyBestFit();
    // Best fit gives NAME a width taken from its contents.
    EXPECT_GT(g.column("NAME")->width(), 20);
}

// Columns dropped on the group-by box group the view, in an order set by the drop position.
TEST(TableView, GroupByBoxTextAndDroppedColumnGroups)
{
    GoodsView g;
    g.view->setGroupByBoxVisible(true);
    EXPECT_EQ(g.view->groupByBox()->emptyText(),
              QString::fromUtf8("Перетащите заголовок столбца сюда для группировки данных"));
    g.view->groupByBox()->dropColumn(g.view->indexOf(g.column("GROUPID")), QPoint(10, 10));
    ASSERT_TRUE(g.view->isGrouped());
    EXPECT_EQ(g.view->groupColumns().front(), g.column("GROUPID"));
    // A second column dropped before the first becomes the outer grouping.
    g.view->groupByBox()->dropColumn(g.view->indexOf(g.column("QTY")), QPoint(0, 10));
    EXPECT_EQ(g.view->groupColumns().front(), g.column("QTY"));
    // Dropped back on the header, a column is ungrouped.
    auto* header = static_cast<ColumnHeader*>(g.view->tableWidget()->horizontalHeader());
    // Dropping both back on the header removes both groupings.
    header->dropColumn(g.view->indexOf(g.column("QTY")));
    header->dropColumn(g.view->indexOf(g.column("GROUPID")));
    EXPECT_FALSE(g.view->isGrouped());
}

// Every step changes the model's rows or columns: filter row, group footers, nested groups,
// expanding and collapsing, deleting (record 4, Гречка), appending, and removing all columns.
TEST(TableView, ModelStaysConsistentThroughEveryChange)
{
    // The model tester (fatal on any fault) watches all of these.
    GoodsView g;
    g.view->setFilterRowVisible(true);
    g.view->setGroupFooterMode(GroupFooterMode::AlwaysVisible);
    g.view->addGroupSummary(g.column("SUM"), SummaryKind::Sum, "0.00");
    g.view->groupBy(g.column("GROUPID"));
    g.view->expandAll();
    g.view->setRowExpanded(0, false);
    g.view->groupBy(g.column("QTY"));
    g.view->setRowExpanded(1, true);
    g.view->setRowExpanded(2, true);
    g.view->setRowExpanded(1, false);
    g.lines.moveTo(4);
    g.lines.deleteRecord();
    g.lines.append();
    g.lines.field(1).setValue(QString::fromUtf8("Соль"));
    g.lines.post();
    g.view->clearGrouping();
    g.view->setFilterRowVisible(false);
    g.view->createColumn("NAME", "Ещё раз");
    g.view->removeAllColumns();
    EXPECT_EQ(g.view->model()->columnCount(), 0);
}

// The quick customisation menu lists only the columns visible for customisation, ticked when
// visible, and an action toggles its column.
TEST(TableView, QuickCustomizationOffersOnlyCustomizableColumns)
{
    GoodsView g;
    g.view->setQuickCustomization(true);
    g.column("ID")->setVisible(false);
    g.column("ID")->setVisibleForCustomization(false);
    g.column("DAY")->setVisible(false);
    // The menu is created with no parent, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(g.view->createCustomizationMenu(nullptr));
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << action->text() + (action->isChecked() ? "+" : "-");
    EXPECT_EQ(captions, QStringList({QString::fromUtf8("Товар+"), QString::fromUtf8("Группа+"),
                                     QString::fromUtf8("Сумма+"), QString::fromUtf8("Кол.+"),
                                     QString::fromUtf8("Дата-")}));
    // The last action is Дата, which shows DAY; the first is Товар, which hides NAME and its
    // header section.
    menu->actions().back()->trigger();
    EXPECT_TRUE(g.column("DAY")->isVisible());
    menu->actions().front()->trigger();
    EXPECT_FALSE(g.column("NAME")->isVisible());
    EXPECT_TRUE(
        g.view->tableWidget()->horizontalHeader()->isSectionHidden(g.view->indexOf(g.column("NAME"))));
}

// A record in edit keeps its place in the sort; once posted it moves to where its new value sorts,
// and the focus stays with it.
TEST(TableView, PostedEditResortsTheRows)
{
    GoodsView g;
    g.view->setSortOrder(g.column("NAME"), SortOrder::Ascending);
    g.view->setFocusedRowIndex(0); // Вода
    g.view->setFocusedCellValue(g.column("NAME"), QString::fromUtf8("Яблоки"));
    // While the record is in edit it keeps its place.
    EXPECT_EQ(g.view->rowDisplayText(0, "NAME"), QString::fromUtf8("Яблоки"));
    g.view->post();
    QApplication::processEvents();
    // "Яблоки" sorts after every other name, so record 5 moves from row 0 to row 5.
    EXPECT_EQ(names(g).back(), QString::fromUtf8("Яблоки"));
    EXPECT_EQ(g.view->focusedRecord(), 5);
    EXPECT_EQ(g.view->focusedRowIndex(), 5);
}

// Like patterns over NAME: "%" matches any run, including none, and "_" matches one character,
// ignoring case.
TEST(TableView, LikeFiltersWithWildcards)
{
    struct Case
    {
        const char* pattern;
        const char* names;
    };
    const Case cases[] = {
        {"%а%", "Чай Сахар Гречка Вода"},    {"_о%", "Кофе Молоко Вода"},   {"%о", "Молоко"}, {"чай", "Чай"},
        {"%%а%%%", "Чай Сахар Гречка Вода"}, {"%%_о%%", "Кофе Молоко Вода"}};
    GoodsView g;
    const auto filterBy = [&g](const QString& pattern) {
        ColumnFilter filter;
        filter.kind = ColumnFilter::Kind::Like;
        filter.pattern = pattern;
        // Each filter replaces the one set on NAME before it.
        g.view->setColumnFilter(g.column("NAME"), filter);
        return names(g).join(' ');
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterBy(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.names)) << c.pattern;
    // A long run of "%" is one "%" (and is matched as cheaply).
    const QString run(100000, QLatin1Char('%'));
    // 100000 "%" on either side of "о" match as one "%" each, giving the names that contain о.
    EXPECT_EQ(filterBy(run + QString::fromUtf8("о") + run), QString::fromUtf8("Кофе Молоко Вода"));
}

// Moving the focus from a record in edit to a group row posts the edit.
TEST(TableView, LeavingAnEditedRowForAGroupRowWritesIt)
{
    GoodsView g;
    g.view->groupBy(g.column("GROUPID"));
    g.view->setRowExpanded(0, true);
    g.view->setFocusedRowIndex(1); // Чай
    g.view->setFocusedCellValue(g.column("NAME"), QString::fromUtf8("Чай зелёный"));
    g.view->setFocusedRowIndex(0);
    EXPECT_EQ(g.lines.state(), DatasetState::Browse);
    EXPECT_EQ(g.lines.field(1).asStringAt(0), QString::fromUtf8("Чай зелёный"));
}

TEST(TableView, WorksWithoutRecordsAndWithAClosedDataset)
{
    TableView view;
    QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    GridColumn* column = view.createColumn("NAME", QString::fromUtf8("Товар"));
    view.addFooterSummary(column, SummaryKind::Count, "0");
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_EQ(view.footerText(0), QString("0"));
    view.removeAllColumns();

    gridtest::Goods goods;
    view.setDataSource(&goods.linesSource);
    view.createColumnsForAllFields();
    EXPECT_EQ(view.rowCount(), 6);
    goods.lines.close();
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_EQ(view.rowDisplayText(0, "NAME"), QString());
    goods.lines.openEmpty();
    EXPECT_EQ(view.rowCount(), 0);
}

TEST(TableView, AutoWidthColumnsShareTheViewsWidth)
{
    GoodsView g;
    g.view->resize(900, 300);
    g.view->show();
    QApplication::processEvents();
    QHeaderView* header = g.view->tableWidget()->horizontalHeader();
    const auto visibleWidth = [&] {
        int width = 0;
        for (int c = 0; c < g.view->columnCount(); ++c)
            if (!header->isSectionHidden(c))
                width += header->sectionSize(c);
        return width;
    };
    g.view->setColumnAutoWidth(true);
    QApplication::processEvents();
    const int viewport = g.view->tableWidget()->viewport()->width();
    EXPECT_EQ(visibleWidth(), viewport);
    // The columns carry the widths the view gave them, for footers, exports and prints.
    EXPECT_EQ(g.column("NAME")->width(), header->sectionSize(g.view->indexOf(g.column("NAME"))));

    g.view->resize(600, 300);
    QApplication::processEvents();
    EXPECT_EQ(visibleWidth(), g.view->tableWidget()->viewport()->width());

    g.view->setColumnAutoWidth(false);
    g.column("NAME")->setWidth(333);
    QApplication::processEvents();
    EXPECT_EQ(header->sectionSize(g.view->indexOf(g.column("NAME"))), 333);
}

// A posted edit keeps the expanded groups and the focused record, including when the new value
// moves the record into a closed group.
TEST(TableView, APostedValueKeepsTheOpenGroupsAndTheFocusedRow)
{
    GoodsView g;
    g.view->groupBy(g.column("GROUPID"));
    // Бакалея expanded: Напитки, Бакалея, Сахар, Гречка, Молочные.
    g.view->setRowExpanded(1, true); // Бакалея: Сахар, Гречка
    g.view->setFocusedRowIndex(2);   // Сахар
    g.view->setFocusedCellValue(g.column("QTY"), 7.0);
    g.view->focusView();
    pressKey(*g.view, Qt::Key_Down);
    QApplication::processEvents();
    // Field 4 is QTY; record 1 (Сахар) now holds 7, and the rows are unchanged.
    EXPECT_DOUBLE_EQ(g.lines.field(4).valueAt(1).toDouble(), 7);
    const QString drinks = QString::fromUtf8("Группа : Напитки");
    const QString grocery = QString::fromUtf8("Группа : Бакалея");
    const QString dairy = QString::fromUtf8("Группа : Молочные");
    EXPECT_EQ(names(g), QStringList({drinks, grocery, QString::fromUtf8("Сахар"), QString::fromUtf8("Гречка"),
                                     dairy}));
    // Down moved the focus to Гречка, record 4, at row 3.
    EXPECT_EQ(g.view->focusedRecord(), 4);
    EXPECT_EQ(g.view->focusedRowIndex(), 3);

    // A value that moves the record into a closed group opens that group: the focus
    // stays on the record.
    g.view->setFocusedCellValue(g.column("GROUPID"), 3);
    g.view->post();
    QApplication::processEvents();
    EXPECT_EQ(names(g), QStringList({drinks, grocery, QString::fromUtf8("Сахар"), dairy,
                                     QString::fromUtf8("Молоко"), QString::fromUtf8("Гречка")}));
    EXPECT_EQ(g.view->focusedRecord(), 4);
    EXPECT_EQ(g.view->focusedRowIndex(), 5);

    // Leaving an edited record for a group row writes it; the focus stays on the group row.
    g.view->setFocusedCellValue(g.column("QTY"), 8.0);
    g.view->setFocusedRowIndex(1);
    QApplication::processEvents();
    // The QTY edit on Гречка (record 4) is posted when the focus moves to the Бакалея group row.
    EXPECT_DOUBLE_EQ(g.lines.field(4).valueAt(4).toDouble(), 8);
    EXPECT_EQ(g.view->focusedRowIndex(), 1);
    EXPECT_TRUE(g.view->isRowExpanded(1));
    // The move to row 1 leaves the expansion as it was: Бакалея open, Напитки closed.
    EXPECT_FALSE(g.view->isRowExpanded(0));
}

namespace {

// Forty groups of six lines: more rows than a view shows at once.
struct ManyGroups
{
    // Two Int32 fields, ID and GROUPID, filled by read().
    ManyGroups()
    {
        lines.addField({.name = "ID", .type = platform::dataset::DataType::Int32});
        lines.addField({.name = "GROUPID", .type = platform::dataset::DataType::Int32});
        read();
    }
    // Reads the lines again as a query re-reads its rows: closed, then opened with
    // all of them at once.
    void read()
    {
        // Each read closes the dataset and opens it empty again, so every earlier record is gone.
        lines.close();
        // The appends run between disableControls and enableControls, as a bulk re-read does.
        lines.disableControls();
        lines.openEmpty();
        for (int id = 1; id <= 240; ++id) {
            lines.append();
            lines.field(0).setValue(id);
            // (id − 1) / 6 puts ids 1–6 in group 0 and ids 235–240 in group 39.
            lines.field(1).setValue((id - 1) / 6);
            lines.post();
        }
        lines.first();
        lines.enableControls();
    }

    platform::dataset::Dataset lines;
    platform::dataset::DataSource source{&lines};
};

} // namespace

// After a full re-read of the records, the view keeps which groups are open and the vertical
// scroll position.
TEST(TableView, ReadingTheRecordsAgainKeepsTheOpenGroupsAndTheScrollPosition)
{
    ManyGroups data;
    TableView view;
    view.setDataSource(&data.source);
    view.createColumnsForAllFields();
    view.groupBy(view.columnByFieldName("GROUPID"));
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    view.expandAll();
    // Fully expanded, each group takes 7 rows (its group row + 6 lines), so row 7 is the second
    // group's row.
    view.setRowExpanded(7, false); // the second group, the others open
    QApplication::processEvents();
    // 40 × 7 − 6 = 274 rows with the second group closed.
    const int rows = view.rowCount();
    QScrollBar* scroll = view.tableWidget()->verticalScrollBar();
    scroll->setValue(100);
    // The assert makes sure the view can scroll as far as 100.
    ASSERT_EQ(scroll->value(), 100);

    data.read();
    QApplication::processEvents();
    EXPECT_EQ(view.rowCount(), rows);
    // Groups are matched again after the re-read: the first is open, the second closed, the third
    // open.
    EXPECT_TRUE(view.isRowExpanded(0));
    EXPECT_FALSE(view.isRowExpanded(7));
    EXPECT_TRUE(view.isRowExpanded(8));
    EXPECT_EQ(scroll->value(), 100);
}

// With the first column hidden, Down from row 0 moves to row 1, and the focus lands on NAME, the
// first visible column.
TEST(TableView, ArrowKeysMoveFromARowFocusedWithItsFirstColumnHidden)
{
    GoodsView g;
    g.column("ID")->setVisible(false);
    g.view->setFocusedRowIndex(0);
    g.view->focusView();
    pressKey(*g.view, Qt::Key_Down);
    EXPECT_EQ(g.view->focusedRowIndex(), 1);
    EXPECT_EQ(g.view->focusedColumn(), g.column("NAME"));
}
