/*
 * Tests that money summaries are added exactly, to the cent, in the footer, in group footers and
 * in group rows, and tests how group row summaries are formatted. The Amounts fixture fills a
 * money column with values whose sum a double gets wrong, attaches a TableView with a footer and
 * shows it. The GoodsView tests group the goods lines by the group lookup and read the group row
 * texts. Each add…Summary call returns an item index that later reads of value or text need.
 */
#include "gridfixture.h"
#include "platform/format/money.h"
#include "platform/grid/gridtablemodel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace platform::grid;
using gridtest::GoodsView;
using platform::format::Money;

namespace {

// Parses a literal in dot notation; the result is dereferenced, so every text passed here must
// parse.
Money money(const char* text)
{
    // fromLatin1 is enough because the literals hold digits and a dot only.
    return *Money::parse(QString::fromLatin1(text));
}

// Amounts where a double sum misses the cent: 1000 × 0.10 + 0.005 is exactly 100.005
// (shown 100,01) but sums in double to 100.00499999999859 (shown 100,00); 7 × 1.005 is
// exactly 7.035 (7,04) but 7.034999999999999 in double (7,03).
struct Amounts
{
    // Field 0 is GROUPID and field 1 is AMOUNT; the add lambda sets them by these positions, so
    // the order of the addField calls matters.
    Amounts()
    {
        using platform::dataset::DataType;
        lines.addField({.name = "GROUPID", .type = DataType::Int32, .displayLabel = "Группа"});
        lines.addField(
            {.name = "AMOUNT", .type = DataType::Money, .displayLabel = "Сумма", .displayFormat = "0.00"});
        // The dataset is opened empty before records are appended one by one.
        lines.openEmpty();
        auto add = [&](int group, const char* amount) {
            lines.append();
            lines.field(0).setValue(group);
            lines.field(1).setAsMoney(money(amount));
            // Each record is posted before the next append.
            lines.post();
        };
        // Group 1 gets 1000 records of 0.10 and one of 0.005, 1001 records in all, summing to
        // exactly 100.005.
        for (int i = 0; i < 1000; ++i)
            add(1, "0.10");
        add(1, "0.005");
        // Group 2 gets 7 records of 1.005, summing to exactly 7.035; both groups together give
        // 107.04.
        for (int i = 0; i < 7; ++i)
            add(2, "1.005");
        // The cursor returns to the first record before the view is attached.
        lines.first();
        view.setDataSource(&source);
        // Columns are made from the two fields, so AMOUNT has the "0.00" format and the caption
        // "Сумма".
        view.createColumnsForAllFields();
        view.setFooterVisible(true);
        view.resize(400, 300);
        view.show();
    }

    GridColumn* amount() const { return view.columnByFieldName("AMOUNT"); }

    platform::dataset::Dataset lines;
    platform::dataset::DataSource source{&lines};
    TableView view;
    // The tester is declared last, so it is built after the view exists and destroyed before it;
    // any model fault is fatal.
    QAbstractItemModelTester tester{view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

// Sum and max over all 1008 records: the sum is exactly 107.04 (100.005 + 7.035), and the max is
// 1.005 shown with four decimals and a comma as "1,0050".
TEST(MoneySummaries, FooterSumsMoneyExactlyToTheCent)
{
    Amounts a;
    const int sum = a.view.addFooterSummary(a.amount(), SummaryKind::Sum, "0.00");
    const int max = a.view.addFooterSummary(a.amount(), SummaryKind::Max, "0.0000");
    // The value is compared as Money, not as a double.
    EXPECT_EQ(a.view.footerValue(sum).value<Money>(), money("107.04"));
    EXPECT_EQ(a.view.footerText(max), QString::fromUtf8("1,0050"));
    // Code that computes with a footer value still reads it as a number.
    EXPECT_DOUBLE_EQ(a.view.footerValue(sum).toDouble(), 107.04);

    // GROUPID has no lookup here, so the filter value is the number's own text "1".
    ColumnFilter first;
    first.kind = ColumnFilter::Kind::Values;
    first.values = QStringList{"1"};
    a.view.setColumnFilter(a.view.columnByFieldName("GROUPID"), first);
    // With group 2 filtered out, the sum is exactly 100.005 and is shown to two decimals as
    // 100,01.
    EXPECT_EQ(a.view.footerValue(sum).value<Money>(), money("100.005"));
    EXPECT_EQ(a.view.footerText(sum), QString::fromUtf8("100,01"));
}

// Two groups, each with a money sum in its footer and a sum and an average in its group row.
TEST(MoneySummaries, GroupFootersAndGroupRowsSumMoneyExactly)
{
    Amounts a;
    // AlwaysVisible shows the group footers even though the groups stay collapsed.
    a.view.setGroupFooterMode(GroupFooterMode::AlwaysVisible);
    const int footerSum = a.view.addGroupSummary(a.amount(), SummaryKind::Sum, "0.00");
    // The quoted part of the format is a literal prefix written before the number.
    const int rowSum = a.view.addGroupRowSummary(a.amount(), SummaryKind::Sum, "'Итого '0.00");
    const int rowAverage = a.view.addGroupRowSummary(a.amount(), SummaryKind::Average, "'ср. '0.0000");
    a.view.groupBy(a.view.columnByFieldName("GROUPID"));
    // Grouping by GROUPID leaves two collapsed group rows.
    ASSERT_EQ(a.view.rowCount(), 2);
    EXPECT_EQ(a.view.groupFooterText(0, footerSum), QString::fromUtf8("100,01"));
    EXPECT_EQ(a.view.groupFooterText(1, footerSum), QString::fromUtf8("7,04"));
    // The value behind "7,04" is still the exact 7.035.
    EXPECT_EQ(a.view.groupFooterValue(1, rowSum).value<Money>(), money("7.035"));
    // An average of money is money too, rounded to the ten-thousandth: 100.005 / 1001.
    EXPECT_EQ(a.view.groupFooterValue(0, rowAverage).value<Money>(), money("0.0999"));
    // A group row reads caption, " : ", group value and then the row summaries in parentheses,
    // separated by commas, in the order they were added.
    EXPECT_EQ(a.view.groupRowText(0), QString::fromUtf8("Группа : 1 (Итого 100,01, ср. 0,0999)"));
    // Group 2's average is 7.035 / 7 = 1.005, shown as 1,0050.
    EXPECT_EQ(a.view.groupRowText(1), QString::fromUtf8("Группа : 2 (Итого 7,04, ср. 1,0050)"));
}

// Three group row items over the goods: a sum and a max of SUM and a count of NAME. For Напитки
// these are 100.50 + 300.00 + 20.00 = 420.50, three lines and a max of 300.00.
TEST(GroupRowSummaries, FollowTheGroupValueWithTheirFormats)
{
    GoodsView g;
    g.view->addGroupRowSummary(g.column("SUM"), SummaryKind::Sum, "'Сумма= '###,##0.00");
    g.view->addGroupRowSummary(g.column("NAME"), SummaryKind::Count, "'строк: '0");
    // No format of its own: the column field's display format ("###,##0.00").
    g.view->addGroupRowSummary(g.column("SUM"), SummaryKind::Max, QString());
    // The group value is shown through the lookup as the group's name, and groups come in id
    // order, so row 2 is Молочные (id 3).
    g.view->groupBy(g.column("GROUPID"));
    EXPECT_EQ(g.view->groupRowText(0),
              QString::fromUtf8("Группа : Напитки (Сумма= 420,50, строк: 3, 300,00)"));
    EXPECT_EQ(g.view->groupRowText(2),
              QString::fromUtf8("Группа : Молочные (Сумма= 80,25, строк: 1, 80,25)"));
    // The group row paints the same text.
    const QModelIndex groupRow = g.view->model()->index(1, 0);
    EXPECT_EQ(groupRow.data().toString(),
              QString::fromUtf8("Группа : Бакалея (Сумма= 120,00, строк: 2, 70,00)"));

    // Inner groups summarise their own records; the summaries follow the filter.
    g.view->groupBy(g.column("QTY"));
    // Expanding Напитки (row 0) shows its inner QTY groups, ordered null, 1, 2, so row 2 is the
    // group for quantity 1, which holds Кофе only.
    g.view->setRowExpanded(0, true);
    // Напитки: quantities null (Вода), 1 (Кофе), 2 (Чай).
    EXPECT_EQ(g.view->groupRowText(2), QString::fromUtf8("Кол. : 1 (Сумма= 300,00, строк: 1, 300,00)"));
    ColumnFilter filter;
    filter.kind = ColumnFilter::Kind::Values;
    filter.values = QStringList{QString::fromUtf8("Чай"), QString::fromUtf8("Вода")};
    // Grouping is cleared before the filter is set, then set up again over the filtered records.
    g.view->clearGrouping();
    g.view->setColumnFilter(g.column("NAME"), filter);
    g.view->groupBy(g.column("GROUPID"));
    // With only Чай and Вода left in Напитки: 100.50 + 20.00 = 120.50, two lines, max 100.50.
    EXPECT_EQ(g.view->groupRowText(0),
              QString::fromUtf8("Группа : Напитки (Сумма= 120,50, строк: 2, 100,50)"));
}

// A group row item and a group footer item on the same column stay apart: the footer row shows the
// sum, and the group row text holds only the count.
TEST(GroupRowSummaries, StayOutOfTheGroupFooters)
{
    GoodsView g;
    // With VisibleWhenExpanded, the footer row appears only once the group is expanded.
    g.view->setGroupFooterMode(GroupFooterMode::VisibleWhenExpanded);
    g.view->addGroupRowSummary(g.column("SUM"), SummaryKind::Count, "'строк: '0");
    const int footer = g.view->addGroupSummary(g.column("SUM"), SummaryKind::Sum, "0.00");
    g.view->groupBy(g.column("GROUPID"));
    g.view->setRowExpanded(0, true);
    const int sumColumn = g.view->indexOf(g.column("SUM"));
    // In the model, the expanded Напитки group runs from its group row at 0 through its records at
    // 1 to 3, so row 4 is its footer row.
    const QModelIndex footerCell = g.view->model()->index(4, sumColumn);
    ASSERT_EQ(footerCell.data(GridTableModel::RowKindRole).toInt(), GridTableModel::GroupFooterRow);
    EXPECT_EQ(footerCell.data().toString(), QString::fromUtf8("420,50"));
    EXPECT_EQ(g.view->groupFooterText(0, footer), QString::fromUtf8("420,50"));
    EXPECT_EQ(g.view->groupRowText(0), QString::fromUtf8("Группа : Напитки (строк: 3)"));
    // Without group row items the group row is the caption and the value only.
    g.view->clearGroupSummaries();
    // The group row falls back to caption and value once its items are cleared.
    EXPECT_EQ(g.view->groupRowText(0), QString::fromUtf8("Группа : Напитки"));
}
