/*
 * Exercises the pivot engine against in-memory sources. SalesFixture loads eight sales records
 * covering two goods groups over two months. It puts group and goods on rows, month on columns,
 * and two money fields in the data area. Each test then changes options, filters, sorting, custom
 * summaries or layout, and reads back view rows, columns and cell values. EventsFixture supplies
 * dated records for the group-value and display-text callbacks, and a standalone test checks
 * date-time stamps. The helpers turn the engine's flat view into display texts and find rows and
 * columns by text or by month and data index, so expectations read like the visible grid.
 */
#include "platform/format/datetext.h"
#include "platform/pivot/pivotengine.h"
#include "tests/platform/pivot/memorysource.h"
#include "tests/platform/pivot/printers.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <map>

using namespace platform::pivot;
using pivottest::MemorySource;
using platform::format::Money;

namespace {

// Dereferences the parse result without checking it, so callers pass only amounts that parse; the
// fixtures use plain whole numbers.
PivotValue money(const char* text)
{
    return PivotValue::money(*Money::parse(QString::fromLatin1(text)));
}

PivotValue txt(const char* text)
{
    return PivotValue::text(QString::fromUtf8(text));
}

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Collects every view row's display text from top to bottom, including total and grand-total
// lines, so one expectation can compare a whole layout.
std::vector<QString> rowTexts(const PivotEngine& e)
{
    std::vector<QString> texts;
    for (int r = 0; r < e.viewRowCount(); ++r)
        texts.push_back(e.viewRowItem(r)->displayText());
    return texts;
}

// Names each view column by its grouping item. A data-field column reports its parent group's
// text, and a data column without a parent, which is under the column grand total, becomes the
// placeholder "<ИТОГ>".
std::vector<QString> columnTexts(const PivotEngine& e)
{
    std::vector<QString> texts;
    for (int c = 0; c < e.viewColumnCount(); ++c) {
        const PivotViewItem* item = e.viewColumnItem(c);
        if (item->isDataField())
            item = item->parent() ? item->parent() : nullptr;
        texts.push_back(item ? item->displayText() : q("<ИТОГ>"));
    }
    return texts;
}

// Builds the expected vectors compared against rowTexts, converting each UTF-8 literal.
std::vector<QString> strings(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* s : list)
        out.push_back(QString::fromUtf8(s));
    return out;
}

// Returns the first view row whose display text matches exactly, or -1 if none does. Tests look
// rows up by text so their expectations do not depend on row positions.
int rowOf(const PivotEngine& e, const char* text)
{
    for (int r = 0; r < e.viewRowCount(); ++r) {
        if (e.viewRowItem(r)->displayText() == QString::fromUtf8(text))
            return r;
    }
    return -1;
}

// Goods of two groups sold in two months; record numbers in comments.
struct SalesFixture : ::testing::Test
{
    // Declared before engine, so it is constructed first and destroyed last; the engine keeps its
    // address from setSource.
    MemorySource source;
    PivotEngine engine;
    // Set in the constructor from the references addField returns; tests compare view items'
    // field() against these pointers.
    PivotField* group = nullptr;
    PivotField* goods = nullptr;
    PivotField* month = nullptr;
    PivotField* sum = nullptr;
    PivotField* income = nullptr;

    // Records are added in the listed order, so each record index equals its trailing comment
    // number. Running totals used below: sum 670 and income 212; Молочное has sum 540, Хлеб has
    // sum 130 and income 85.
    SalesFixture()
    {
        source.addColumn("OUTGROUP", ColumnKind::Text);
        source.addColumn("OUTNAMEWARES", ColumnKind::Text);
        source.addColumn("OUTMANTHOFYEAR", ColumnKind::Integer);
        source.addColumn("OUTSUM", ColumnKind::Money);
        source.addColumn("OUTDELTASUM", ColumnKind::Money);
        const struct
        {
            const char* group;
            const char* goods;
            int month;
            const char* sum;
            const char* income;
        } rows[] = {
            {"Молочное", "Кефир", 2, "100", "25"}, // 0
            {"Хлеб", "Батон", 1, "40", "10"},      // 1
            {"Молочное", "Сыр", 1, "300", "60"},   // 2
            {"Молочное", "Кефир", 1, "50", "10"},  // 3
            {"Хлеб", "Багет", 2, "70", "70"},      // 4
            {"Молочное", "Творог", 2, "80", "30"}, // 5
            {"Хлеб", "Батон", 2, "20", "5"},       // 6
            {"Молочное", "Кефир", 1, "10", "2"},   // 7
        };
        // Each row becomes one record whose values follow the column order declared above.
        for (const auto& r : rows)
            source.addRecord(
                {txt(r.group), txt(r.goods), PivotValue::integer(r.month), money(r.sum), money(r.income)});
        // The source is set before the fields are added, and each field binds to its column by
        // name.
        engine.setSource(&source);
        // The last argument is the position within the area: group is the outer row field and
        // goods the inner one.
        group = &engine.addField("Товарная группа", "OUTGROUP", PivotArea::Row, 0);
        goods = &engine.addField("Товар", "OUTNAMEWARES", PivotArea::Row, 1);
        month = &engine.addField("Месяц", "OUTMANTHOFYEAR", PivotArea::Column, 0);
        // Sum takes data index 0 and income data index 1; column() and the dataIndex checks rely
        // on these positions.
        sum = &engine.addField("Сумма по документу", "OUTSUM", PivotArea::Data, 0);
        income = &engine.addField("Доход", "OUTDELTASUM", PivotArea::Data, 1);
    }

    // Markup over a cell's records: income / (sum - income) x 100, empty without cost.
    void addMarkup()
    {
        // An unbound field (empty column name) at data index 2; its values come only from the
        // callback.
        PivotField& markup = engine.addField("Торговая надбавка", "", PivotArea::Data, 2);
        markup.setSummaryType(SummaryType::Custom);
        markup.setDisplayFormat("0.0%");
        markup.setOnCalculateCustomSummary([this](PivotField&, PivotCustomSummary& cell) {
            Money cost, gain;
            // Worked example: the Хлеб total cell gets records 4, 1 and 6. That gives sum 130,
            // income 85, cost 45 and markup 85 / 45 x 100 = 188.9.
            for (int r : cell.Records()) {
                cost += sum->GetValueByRecordIndex(r).toMoney() - income->GetValueByRecordIndex(r).toMoney();
                gain += income->GetValueByRecordIndex(r).toMoney();
            }
            // With no positive cost no summary is set and the cell stays null. This happens for
            // Багет, where 70 - 70 = 0, and for any cell with no records.
            if (cost.raw() > 0)
                cell.SetSummaryByIndex(SummaryType::Custom, gain.toDouble() / cost.toDouble() * 100.0);
        });
    }

    // Finds the view column showing data field dataIndex under month monthNumber; 0 selects the
    // grand-total column, recognised by its root group. Returns -1 if nothing matches. With the
    // default layout, column(2, 0) is 2 and column(0, 1) is 5.
    int column(int monthNumber, int dataIndex) const
    {
        for (int c = 0; c < engine.viewColumnCount(); ++c) {
            const PivotViewItem* item = engine.viewColumnItem(c);
            const PivotGroupItem* g = item->group();
            const bool grand = g->isRoot();
            if (item->dataIndex() == dataIndex &&
                (monthNumber == 0 ? grand : (!grand && g->value().toInteger() == monthNumber)))
                return c;
        }
        return -1;
    }
};

TEST_F(SalesFixture, ViewItemsCarryParentsFieldsAndTotalFlags)
{
    // Rows: groups expanded, each followed by its total; the grand total last.
    EXPECT_EQ(rowTexts(engine), strings({"Кефир", "Сыр", "Творог", "Молочное итог", "Багет", "Батон",
                                         "Хлеб итог", "Общий итог"}));
    // Row 0 is Кефир, the first goods value of Молочное. Its parent item is the group row and its
    // grandparent is null.
    const PivotViewItem* kefir = engine.viewRowItem(0);
    EXPECT_EQ(kefir->kind(), PivotViewItem::Kind::Value);
    EXPECT_EQ(kefir->field(), goods);
    ASSERT_NE(kefir->parent(), nullptr);
    EXPECT_EQ(kefir->parent()->field(), group);
    EXPECT_EQ(kefir->parent()->displayText(), q("Молочное"));
    EXPECT_EQ(kefir->parent()->parent(), nullptr);
    // Row 3 is the Молочное total. It belongs to the group field and carries the Молочное group
    // value.
    const PivotViewItem* dairyTotal = engine.viewRowItem(3);
    EXPECT_TRUE(dairyTotal->isTotal());
    EXPECT_FALSE(dairyTotal->isGrandTotal());
    EXPECT_EQ(dairyTotal->field(), group);
    EXPECT_EQ(dairyTotal->group()->value(), txt("Молочное"));
    // The grand-total row has no field and points at the root group.
    const PivotViewItem* grand = engine.viewRowItem(7);
    EXPECT_TRUE(grand->isGrandTotal());
    EXPECT_EQ(grand->field(), nullptr);
    EXPECT_TRUE(grand->group()->isRoot());

    // Columns: a data item per data field under each month and under the grand total.
    ASSERT_EQ(engine.viewColumnCount(), 6);
    // Column order: January sum, January income, February sum, February income, grand sum, grand
    // income.
    const PivotViewItem* januarySum = engine.viewColumnItem(0);
    EXPECT_TRUE(januarySum->isDataField());
    EXPECT_EQ(januarySum->field(), sum);
    EXPECT_EQ(januarySum->dataIndex(), 0);
    EXPECT_EQ(januarySum->parent()->field(), month);
    EXPECT_EQ(januarySum->parent()->group()->value(), PivotValue::integer(1));
    EXPECT_EQ(engine.viewColumnItem(3)->field(), income);
    // The grand-total data items have no parent item, only the root group.
    const PivotViewItem* grandIncome = engine.viewColumnItem(5);
    EXPECT_EQ(grandIncome->parent(), nullptr);
    EXPECT_TRUE(grandIncome->group()->isRoot());

    // The cross cell of a total row and a month column.
    const PivotCrossCell cell = engine.crossCell(3, column(2, 0));
    EXPECT_EQ(cell.rowItem()->field(), group);
    EXPECT_EQ(cell.columnItem()->value(), PivotValue::integer(2));
    EXPECT_EQ(cell.value(0), money("180"));
    EXPECT_EQ(cell.displayText(0), q("180,00"));
    // Grand-total income: 25 + 10 + 60 + 10 + 70 + 30 + 5 + 2 = 212.
    EXPECT_EQ(engine.cellValue(7, column(0, 1)), money("212"));
}

// One case of the table-driven totals test: the options to apply, the expected row texts and the
// expected view column count.
struct TotalsCase
{
    const char* name;
    PivotOptions options;
    bool breadTotalShown;
    std::vector<const char*> rows;
    int columns;
};

TEST_F(SalesFixture, TotalsOptionsDecideWhichLinesShow)
{
    // Turns off all four kinds of totals, so rows and columns keep only leaf values.
    PivotOptions none;
    none.rowTotals = none.columnTotals = none.rowGrandTotals = none.columnGrandTotals = false;
    // Lets groups with one child and axes with one value still get their total lines.
    PivotOptions single;
    single.totalsForSingleValues = true;
    single.grandTotalsForSingleValues = true;
    // Turns off row totals and row grand totals only. Columns keep their grand total (6 columns)
    // while rows lose every total line.
    PivotOptions columnsOnly;
    columnsOnly.rowTotals = false;
    columnsOnly.rowGrandTotals = false;
    const TotalsCase cases[] = {
        {"defaults",
         PivotOptions(),
         true,
         {"Кефир", "Сыр", "Творог", "Молочное итог", "Багет", "Батон", "Хлеб итог", "Общий итог"},
         6},
        {"no totals at all", none, false, {"Кефир", "Сыр", "Творог", "Багет", "Батон"}, 4},
        {"column totals only", columnsOnly, false, {"Кефир", "Сыр", "Творог", "Багет", "Батон"}, 6},
    };
    // Each case sets a complete PivotOptions value on the same engine, so no setting carries over
    // from the previous case.
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine.setOptions(c.options);
        std::vector<QString> expected;
        for (const char* r : c.rows)
            expected.push_back(q(r));
        EXPECT_EQ(rowTexts(engine), expected);
        EXPECT_EQ(engine.viewColumnCount(), c.columns);
    }

    // A group with one child shows its total only when single values get totals too.
    engine.setOptions(PivotOptions());
    // Filtering to one group holding one goods value leaves a single row. By default neither the
    // group total nor the grand total is shown for a single value.
    group->setFilterValues({txt("Хлеб")});
    goods->setFilterValues({txt("Батон")});
    EXPECT_EQ(rowTexts(engine), strings({"Батон"}));
    engine.setOptions(single);
    EXPECT_EQ(rowTexts(engine), strings({"Батон", "Хлеб итог", "Общий итог"}));
    // Per field: no totals for the groups of one field.
    engine.setOptions(PivotOptions());
    group->clearFilter();
    goods->clearFilter();
    // Turning totals off on the group field removes both group total lines; the grand total stays.
    group->setShowTotals(false);
    EXPECT_EQ(rowTexts(engine), strings({"Кефир", "Сыр", "Творог", "Багет", "Батон", "Общий итог"}));
}

TEST_F(SalesFixture, GrandTotalCaptionsAndTotalTextsCanBeSet)
{
    PivotOptions options;
    options.rowGrandTotalText = q("Итого по строкам");
    options.columnGrandTotalText = q("Итого по месяцам");
    engine.setOptions(options);
    EXPECT_EQ(engine.rowRoot().displayText(), q("Итого по строкам"));
    EXPECT_EQ(engine.viewRowItem(engine.viewRowCount() - 1)->displayText(), q("Итого по строкам"));
    EXPECT_EQ(engine.columnRoot().displayText(), q("Итого по месяцам"));
    // pivotTexts() is shared by every engine, so the original pattern is saved and restored
    // afterwards. The %s takes the group's text.
    const QString saved = pivotTexts().groupTotal;
    pivotTexts().groupTotal = q("Итого: %s");
    // Rebuilds the view so the row texts are read with the new pattern.
    engine.invalidate();
    EXPECT_EQ(engine.viewRowItem(3)->displayText(), q("Итого: Молочное"));
    pivotTexts().groupTotal = saved;
}

TEST_F(SalesFixture, CustomSummaryGetsRecordsInCellOrderForLeavesAndTotals)
{
    std::map<std::pair<QString, QString>, std::vector<int>> seen;
    // A probe at data index 2 records, for each (row text, column text) pair with "*" for root
    // items, the record indices it is given; its value is the record count.
    PivotField& probe = engine.addField("Записи", "", PivotArea::Data, 2);
    probe.setSummaryType(SummaryType::Custom);
    probe.setOnCalculateCustomSummary([&](PivotField&, PivotCustomSummary& cell) {
        // Calls without a row item are ignored.
        if (!cell.rowItem())
            return;
        const QString row = cell.rowItem()->isRoot() ? q("*") : cell.rowItem()->displayText();
        const QString col = cell.columnItem()->isRoot() ? q("*") : cell.columnItem()->displayText();
        seen[{row, col}] = std::vector<int>(cell.Records().begin(), cell.Records().end());
        cell.SetSummaryByIndex(SummaryType::Custom, static_cast<int>(cell.Records().size()));
    });
    // Runs the custom-summary callbacks so seen fills up.
    engine.recalculate();
    using V = std::vector<int>;
    // A leaf cell: dataset order.
    EXPECT_EQ((seen[{q("Кефир"), q("1")}]), (V{3, 7}));
    // Totals: group by group in display order (rows outermost), each in dataset order.
    EXPECT_EQ((seen[{q("Кефир"), q("*")}]), (V{3, 7, 0}));
    // Молочное in January gathers Кефир's January records (3, 7), then Сыр's (2).
    EXPECT_EQ((seen[{q("Молочное"), q("1")}]), (V{3, 7, 2}));
    EXPECT_EQ((seen[{q("Молочное"), q("*")}]), (V{3, 7, 0, 2, 5}));
    // The grand cell lists every record group by group: Молочное goods first, then Багет (4), then
    // Батон (1, 6).
    EXPECT_EQ((seen[{q("*"), q("*")}]), (V{3, 7, 0, 2, 5, 4, 1, 6}));
    // Display order follows the sort order of the groups.
    goods->setSortOrder(SortOrder::Descending);
    group->setSortOrder(SortOrder::Descending);
    seen.clear();
    engine.recalculate();
    EXPECT_EQ((seen[{q("Молочное"), q("*")}]), (V{5, 2, 3, 7, 0}));
    // In the February column the grand row now runs Хлеб before Молочное: Батон (6), Багет (4),
    // Творог (5), Кефир (0).
    EXPECT_EQ((seen[{q("*"), q("2")}]), (V{6, 4, 5, 0}));
}

TEST_F(SalesFixture, CustomMarkupOfTotalsComesFromAllTheirRecords)
{
    addMarkup();
    // The markup field is data index 2; this is its grand-total column.
    const int markupGrand = column(0, 2);
    // Багет: sum equals income, no cost: the cell stays empty.
    EXPECT_TRUE(engine.cellValue(rowOf(engine, "Багет"), markupGrand).isNull());
    EXPECT_EQ(engine.cellDisplayText(rowOf(engine, "Багет"), markupGrand), QString());
    // Хлеб total: income 85, cost 145 - 85 = 45 (not an average of the children).
    const PivotValue bread = engine.cellValue(rowOf(engine, "Хлеб итог"), markupGrand);
    // Worked: 85 / 45 x 100 = 188.88..., which the "0.0%" format rounds to one decimal. The value
    // is already multiplied by 100, and the % in the format adds only the sign.
    EXPECT_NEAR(bread.toReal(), 85.0 / 45.0 * 100.0, 1e-9);
    EXPECT_EQ(engine.cellDisplayText(rowOf(engine, "Хлеб итог"), markupGrand), q("188,9%"));
    // Cells without records get the value of an empty record list: here nothing.
    EXPECT_TRUE(engine.cellValue(rowOf(engine, "Сыр"), column(2, 2)).isNull());
}

TEST_F(SalesFixture, SetSummaryByIndexTakesEveryKindOfValueAndSortsNumbersBeforeTexts)
{
    // Gives each goods row a different kind of value. Root calls are skipped, and every other row,
    // including group totals, gets an explicit null.
    PivotField& marker = engine.addField("Оборот", "", PivotArea::Data, 2);
    marker.setSummaryType(SummaryType::Custom);
    marker.setDisplayFormat("0.00");
    marker.setOnCalculateCustomSummary([](PivotField&, PivotCustomSummary& cell) {
        if (!cell.rowItem() || cell.rowItem()->isRoot())
            return;
        const QString goods = cell.rowItem()->displayText();
        if (goods == QString::fromUtf8("Кефир"))
            cell.SetSummaryByIndex(SummaryType::Custom, Money::fromInteger(5));
        else if (goods == QString::fromUtf8("Сыр"))
            cell.SetSummaryByIndex(SummaryType::Custom, 2.5);
        else if (goods == QString::fromUtf8("Творог"))
            cell.SetSummaryByIndex(SummaryType::Custom, std::int64_t(-1));
        else if (goods == QString::fromUtf8("Багет"))
            cell.SetSummaryByIndex(SummaryType::Custom, QString::fromUtf8("Продажи отсутствуют"));
        else
            cell.SetSummaryByIndex(SummaryType::Custom, PivotValue());
    });
    const int grand = column(0, 2);
    // Money stays Money and takes the field's "0.00" format, as do the double 2.5 and the integer
    // -1. Text is shown unchanged and null shows empty.
    EXPECT_EQ(engine.cellValue(rowOf(engine, "Кефир"), grand).type(), PivotValue::Type::Money);
    EXPECT_EQ(engine.cellDisplayText(rowOf(engine, "Кефир"), grand), q("5,00"));
    EXPECT_EQ(engine.cellDisplayText(rowOf(engine, "Сыр"), grand), q("2,50"));
    EXPECT_EQ(engine.cellDisplayText(rowOf(engine, "Творог"), grand), q("-1,00"));
    EXPECT_EQ(engine.cellDisplayText(rowOf(engine, "Багет"), grand), q("Продажи отсутствуют"));
    EXPECT_EQ(engine.cellDisplayText(rowOf(engine, "Батон"), grand), QString());

    // The filter includes both groups, so no records are removed while group moves to the filter
    // area.
    group->setFilterValues({txt("Молочное"), txt("Хлеб")});
    // All the following changes are made between beginUpdate and endUpdate, and the view is read
    // only after endUpdate.
    engine.beginUpdate();
    engine.setOptions([] {
        PivotOptions o;
        o.rowTotals = false;
        return o;
    }());
    // With group in the filter area and row totals off, goods is the only row field.
    group->moveTo(PivotArea::Filter, 0);
    // Sorts goods by marker's values: null first (Батон), then -1, 2.5 and 5, then the text Багет.
    goods->setSortBySummaryField(&marker);
    engine.endUpdate();
    // Empty first, then numbers by magnitude, then texts.
    EXPECT_EQ(rowTexts(engine), strings({"Батон", "Творог", "Сыр", "Кефир", "Багет", "Общий итог"}));
}

TEST_F(SalesFixture, TopValuesWithAndWithoutOthersFollowTheSummarySort)
{
    // Moving group to the filter area leaves goods as the only row field.
    group->moveTo(PivotArea::Filter, 0);
    goods->setSortBySummaryField(sum);
    goods->setSortOrder(SortOrder::Descending);
    // Sums: Сыр 300, Кефир 160, Творог 80, Багет 70, Батон 60.
    EXPECT_EQ(rowTexts(engine), strings({"Сыр", "Кефир", "Творог", "Багет", "Батон", "Общий итог"}));
    EXPECT_EQ(goods->groupValueCount(), 5);
    // Keeps the first two goods by the descending sum sort, Сыр and Кефир. The grand total (row 2)
    // then covers only their records: 300 + 160 = 460.
    goods->setTopValueCount(2);
    EXPECT_EQ(rowTexts(engine), strings({"Сыр", "Кефир", "Общий итог"}));
    const int grandSum = column(0, 0);
    EXPECT_EQ(engine.cellValue(2, grandSum), money("460"));
    // The others line collects the rest: Творог 80 + Багет 70 + Батон 60 = 210, and in February 80
    // + 70 + 20 = 170. The grand total is back to 670.
    goods->setTopValueShowOthers(true);
    EXPECT_EQ(rowTexts(engine), strings({"Сыр", "Кефир", "Остальные", "Общий итог"}));
    EXPECT_TRUE(engine.viewRowItem(2)->group()->isOthers());
    EXPECT_EQ(engine.cellValue(2, grandSum), money("210"));
    EXPECT_EQ(engine.cellValue(2, column(2, 0)), money("170"));
    EXPECT_EQ(engine.cellValue(3, grandSum), money("670"));
    // Others' records for a custom summary: the groups left out, in their order.
    std::vector<int> othersRecords;
    // A probe at data index 3 captures the others row's records in the grand column: Творог (5),
    // Багет (4), Батон (1, 6), in sort order.
    PivotField& probe = engine.addField("Записи", "", PivotArea::Data, 3);
    probe.setSummaryType(SummaryType::Custom);
    probe.setOnCalculateCustomSummary([&](PivotField&, PivotCustomSummary& cell) {
        if (cell.rowItem() && cell.rowItem()->isOthers() && cell.columnItem()->isRoot())
            othersRecords.assign(cell.Records().begin(), cell.Records().end());
    });
    engine.recalculate();
    EXPECT_EQ(othersRecords, (std::vector<int>{5, 4, 1, 6}));
    // Top-N by value order when no summary sorts the field.
    goods->setSortBySummaryField(nullptr);
    goods->setSortOrder(SortOrder::Ascending);
    goods->setTopValueShowOthers(false);
    EXPECT_EQ(rowTexts(engine), strings({"Багет", "Батон", "Общий итог"}));
}

TEST_F(SalesFixture, PrefilterRemovesRecordsBeforeGrouping)
{
    group->moveTo(PivotArea::Filter, 0);
    // Drops records before grouping. Sum >= 70 keeps records 0, 2, 4 and 5, which are Кефир, Сыр,
    // Багет and Творог, shown in ascending order.
    const PivotFilter bigSales = PivotFilter::compare(*sum, PivotFilter::Op::GreaterOrEqual, money("70"));
    engine.setPrefilter(bigSales);
    EXPECT_EQ(rowTexts(engine), strings({"Багет", "Кефир", "Сыр", "Творог", "Общий итог"}));
    // allOf combines its parts with AND; negate(in) removes Сыр and Творог from the kept records.
    engine.setPrefilter(PivotFilter::allOf(
        {bigSales, PivotFilter::negate(PivotFilter::in(*goods, {txt("Сыр"), txt("Творог")}))}));
    EXPECT_EQ(rowTexts(engine), strings({"Багет", "Кефир", "Общий итог"}));
    // anyOf combines with OR. Month 1 keeps records 1, 2, 3 and 7, and no income is null, so
    // isNull adds none.
    engine.setPrefilter(
        PivotFilter::anyOf({PivotFilter::compare(*month, PivotFilter::Op::Equal, PivotValue::integer(1)),
                            PivotFilter::isNull(*income)}));
    EXPECT_EQ(rowTexts(engine), strings({"Батон", "Кефир", "Сыр", "Общий итог"}));
    // With the prefilter inactive, all five goods and the grand total return.
    engine.setPrefilterActive(false);
    EXPECT_EQ(engine.viewRowCount(), 6);
}

TEST_F(SalesFixture, PercentOfColumnAndPercentVariationAlongTheRow)
{
    group->moveTo(PivotArea::Filter, 0);
    // Income as a percent of its column total; the "0.00%" format shows the already-scaled value.
    PivotField& share = engine.addField("Доход - %", "OUTDELTASUM", PivotArea::Data, 2);
    share.setSummaryVariation(SummaryVariation::PercentOfColumn);
    share.setDisplayFormat("0.00%");
    // Sum as the percent change from the previous column of the same row.
    PivotField& growth = engine.addField("Рост", "OUTSUM", PivotArea::Data, 3);
    growth.setSummaryVariation(SummaryVariation::PercentVariation);
    // January income 82: Кефир 12 of it.
    const int kefir = rowOf(engine, "Кефир");
    EXPECT_NEAR(engine.cellValue(kefir, column(1, 2)).toReal(), 12.0 / 82.0 * 100, 1e-9);
    EXPECT_EQ(engine.cellDisplayText(kefir, column(1, 2)), q("14,63%"));
    // The grand-total row is 100% of its own column.
    EXPECT_NEAR(engine.cellValue(rowOf(engine, "Общий итог"), column(2, 2)).toReal(), 100.0, 1e-12);
    // Кефир: 60 in January, 100 in February: +66.67 %; the first month has no previous.
    EXPECT_TRUE(engine.cellValue(kefir, column(1, 3)).isNull());
    EXPECT_NEAR(engine.cellValue(kefir, column(2, 3)).toReal(), (100.0 - 60.0) / 60.0 * 100, 1e-9);
    // Сыр has no February sales: no variation from an empty cell.
    EXPECT_TRUE(engine.cellValue(rowOf(engine, "Багет"), column(2, 3)).isNull());
}

TEST_F(SalesFixture, CustomTotalsOfOneFieldShowOneLinePerKind)
{
    // Replaces each group's single automatic total with one line per listed kind, named after the
    // group text and the kind's caption.
    group->setCustomTotals({SummaryType::Max, SummaryType::Count, SummaryType::Custom});
    addMarkup();
    EXPECT_EQ(rowTexts(engine), strings({"Кефир", "Сыр", "Творог", "Молочное Максимум", "Молочное Количество",
                                         "Молочное Особый", "Багет", "Батон", "Хлеб Максимум",
                                         "Хлеб Количество", "Хлеб Особый", "Общий итог"}));
    const int grandSum = column(0, 0);
    // Молочное maximum is the largest single record sum, 300 (record 2). Its count is its five
    // records: 0, 2, 3, 5, 7.
    EXPECT_EQ(engine.cellValue(rowOf(engine, "Молочное Максимум"), grandSum), money("300"));
    EXPECT_EQ(engine.cellValue(rowOf(engine, "Молочное Количество"), grandSum), PivotValue::integer(5));
    // The custom kind shows each data field's custom summary: empty for plain sums.
    EXPECT_TRUE(engine.cellValue(rowOf(engine, "Хлеб Особый"), grandSum).isNull());
    // In the markup column the custom kind gives Хлеб's markup, 85 / 45 x 100.
    EXPECT_NEAR(engine.cellValue(rowOf(engine, "Хлеб Особый"), column(0, 2)).toReal(), 85.0 / 45.0 * 100,
                1e-9);
    // The cross cell reports which custom total kind its row shows.
    const PivotCrossCell cell = engine.crossCell(rowOf(engine, "Хлеб Количество"), grandSum);
    EXPECT_TRUE(cell.hasCustomTotalKind());
    EXPECT_EQ(cell.totalKind(), SummaryType::Count);
    // Other fields keep the automatic total.
    EXPECT_EQ(engine.cellValue(rowOf(engine, "Общий итог"), grandSum), money("670"));
}

TEST_F(SalesFixture, ExpandAndCollapseGroupsFieldsAndTheWholeGrid)
{
    // Collapses every group of the field, so each group is one row holding its totals; Хлеб's sum
    // is 40 + 70 + 20 = 130.
    group->setGroupsExpanded(false);
    EXPECT_EQ(rowTexts(engine), strings({"Молочное", "Хлеб", "Общий итог"}));
    EXPECT_EQ(engine.cellValue(1, column(0, 0)), money("130"));
    // Expanding only Хлеб brings back its goods and its total line.
    engine.setExpanded(*engine.viewRowItem(1)->group(), true);
    EXPECT_EQ(rowTexts(engine), strings({"Молочное", "Багет", "Батон", "Хлеб итог", "Общий итог"}));
    // The state survives a recalculation.
    sum->setDisplayFormat("0.00");
    EXPECT_EQ(engine.viewRowCount(), 5);
    group->expandAll();
    EXPECT_EQ(engine.viewRowCount(), 8);
    engine.collapseAll();
    EXPECT_EQ(rowTexts(engine), strings({"Молочное", "Хлеб", "Общий итог"}));
    // Collapsing the whole grid does not change the number of view columns.
    EXPECT_EQ(columnTexts(engine).size(), 6u);
    engine.expandAll();
    EXPECT_EQ(engine.viewRowCount(), 8);
}

TEST_F(SalesFixture, FieldValueFiltersKeepOnlyIncludedGroups)
{
    // Month 2 keeps records 0, 4, 5 and 6. Сыр, sold only in January, disappears. Row 6 is the
    // grand total: 100 + 70 + 80 + 20 = 270.
    month->setFilterValues({PivotValue::integer(2)});
    EXPECT_EQ(rowTexts(engine),
              strings({"Кефир", "Творог", "Молочное итог", "Багет", "Батон", "Хлеб итог", "Общий итог"}));
    // One month left: no grand-total column for a single value.
    EXPECT_EQ(engine.viewColumnCount(), 2);
    EXPECT_EQ(engine.cellValue(6, column(2, 0)), money("270"));
    // A filtered field in the filter area still filters; a hidden one does not.
    month->moveTo(PivotArea::Filter, 0);
    EXPECT_EQ(engine.cellValue(engine.viewRowCount() - 1, column(0, 0)), money("270"));
    // A hidden field's filter is not applied, so all 670 come back.
    month->setVisible(false);
    EXPECT_EQ(engine.cellValue(engine.viewRowCount() - 1, column(0, 0)), money("670"));
}

TEST_F(SalesFixture, LayoutSurvivesReopeningTheSource)
{
    // Collapses all groups, then expands only the first one, Молочное.
    group->setGroupsExpanded(false);
    engine.setExpanded(*engine.viewRowItem(0)->group(), true);
    sum->setDisplayFormat("0.00");
    // The new load has other columns first and another record.
    MemorySource reloaded;
    reloaded.addColumn("EXTRA", ColumnKind::Integer);
    reloaded.addColumn("OUTDELTASUM", ColumnKind::Money);
    reloaded.addColumn("OUTSUM", ColumnKind::Money);
    reloaded.addColumn("OUTMANTHOFYEAR", ColumnKind::Integer);
    reloaded.addColumn("OUTNAMEWARES", ColumnKind::Text);
    reloaded.addColumn("OUTGROUP", ColumnKind::Text);
    reloaded.addRecord({PivotValue::integer(1), money("1"), money("5"), PivotValue::integer(3), txt("Сыр"),
                        txt("Молочное")});
    reloaded.addRecord(
        {PivotValue::integer(1), money("2"), money("6"), PivotValue::integer(3), txt("Батон"), txt("Хлеб")});
    // Switching sources keeps formats and expansion. Молочное stays expanded and shows Сыр alone,
    // with no total for a single value; Хлеб stays collapsed. Cell (2, 0) is the grand-total sum
    // for month 3: 5 + 6 = 11, in the "0.00" format.
    engine.setSource(&reloaded);
    EXPECT_EQ(rowTexts(engine), strings({"Сыр", "Хлеб", "Общий итог"}));
    EXPECT_EQ(engine.cellDisplayText(2, 0), q("11,00"));
    EXPECT_EQ(engine.viewColumnItem(0)->parent()->group()->value(), PivotValue::integer(3));
    // Back to the first source: the same layout again.
    engine.setSource(&source);
    EXPECT_EQ(rowTexts(engine), strings({"Кефир", "Сыр", "Творог", "Молочное итог", "Хлеб", "Общий итог"}));
}

// ---------------------------------------------------------------------------------

struct EventsFixture : ::testing::Test
{
    // Five dated records in 2024, each with a month number, a weekday-like number and a sum from
    // 10 to 50. Only the sum field is added here; each test adds its own row or column field.
    MemorySource source;
    PivotEngine engine;
    EventsFixture()
    {
        source.addColumn("OUTDATEQRT", ColumnKind::Date);
        source.addColumn("OUTMANTHOFYEAR", ColumnKind::Integer);
        source.addColumn("OUTDAYOFWEEK", ColumnKind::Integer);
        source.addColumn("OUTSUM", ColumnKind::Money);
        const struct
        {
            int month, day, weekday;
            const char* sum;
        } rows[] = {{1, 15, 3, "10"}, {3, 31, 1, "20"}, {4, 1, 7, "30"}, {11, 2, 0, "40"}, {12, 5, 8, "50"}};
        for (const auto& r : rows)
            source.addRecord({PivotValue::date(QDate(2024, r.month, r.day)), PivotValue::integer(r.month),
                              PivotValue::integer(r.weekday), money(r.sum)});
        engine.setSource(&source);
        engine.addField("Сумма", "OUTSUM", PivotArea::Data);
    }
};

TEST_F(EventsFixture, GroupValueEventsGroupDatesByQuarterWithTheirTexts)
{
    PivotField& quarter = engine.addField("Квартал", "OUTDATEQRT", PivotArea::Row);
    // Replaces each record's date with its quarter, (month - 1) / 3 + 1. For example, 31 March
    // gives 1, 1 April gives 2, and November gives 4.
    quarter.setOnGetGroupValue([](PivotField&, PivotValue& value) {
        value = PivotValue::integer((value.toDate().month() - 1) / 3 + 1);
    });
    // Sets a text only for quarters 1 to 4; any other value keeps its default text.
    quarter.setOnGetGroupValueDisplayText([](PivotField&, const PivotValue& value, QString& text) {
        const std::int64_t q = value.toInteger();
        if (q >= 1 && q <= 4)
            text = QString::number(q) + QString::fromUtf8("-й квартал");
    });
    // No record falls in the third quarter, so it has no row. Quarter 1 is 10 + 20 = 30 and
    // quarter 4 is 40 + 50 = 90.
    EXPECT_EQ(rowTexts(engine), strings({"1-й квартал", "2-й квартал", "4-й квартал", "Общий итог"}));
    EXPECT_EQ(engine.cellValue(0, 0), money("30"));
    EXPECT_EQ(engine.viewRowItem(0)->group()->value(), PivotValue::integer(1));
    EXPECT_EQ(engine.cellValue(2, 0), money("90"));
    // The record's own value stays readable.
    EXPECT_EQ(quarter.GetValueByRecordIndex(2).toDate(), QDate(2024, 4, 1));
}

TEST_F(EventsFixture, MonthAndWeekdayNamesReplaceNumbersOutsideTheirRangeKeepDefaults)
{
    struct Case
    {
        const char* column;
        QString (*name)(int);
        std::vector<const char*> rows;
    };
    const Case cases[] = {
        {"OUTMANTHOFYEAR",
         &platform::format::monthName,
         {"Январь", "Март", "Апрель", "Ноябрь", "Декабрь", "Общий итог"}},
        {"OUTDAYOFWEEK",
         &platform::format::dayName,
         {"0", "Понедельник", "Среда", "Воскресенье", "8", "Общий итог"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // A separate engine per case over the shared source, so each case has one row field.
        PivotEngine e;
        e.setSource(&source);
        PivotField& f = e.addField("Поле", c.column, PivotArea::Row);
        auto name = c.name;
        // Replaces the text only when the name function returns something; the expected rows show
        // 0 and 8 keeping their numbers. The function pointer is captured by value.
        f.setOnGetGroupValueDisplayText([name](PivotField&, const PivotValue& value, QString& text) {
            const QString named = name(static_cast<int>(value.toInteger()));
            if (!named.isEmpty())
                text = named;
        });
        std::vector<QString> expected;
        for (const char* r : c.rows)
            expected.push_back(QString::fromUtf8(r));
        EXPECT_EQ(rowTexts(e), expected);
        // Grouping stays by number: months in calendar order.
        EXPECT_EQ(f.groupValueDisplayText(PivotValue::integer(5)), name(5));
    }
}

TEST_F(EventsFixture, DateGroupsAndRecordValuesShowInRussianNotation)
{
    // The first column group is the earliest date, 15 January, in dd.MM.yyyy notation.
    PivotField& date = engine.addField("Дата", "OUTDATEQRT", PivotArea::Column);
    EXPECT_EQ(engine.viewColumnItem(0)->parent()->displayText(), q("15.01.2024"));
    EXPECT_EQ(date.GetValueByRecordIndex(4).toDisplayText(), q("05.12.2024"));
    // An out-of-range record index reads as null.
    EXPECT_TRUE(date.GetValueByRecordIndex(99).isNull());
}

TEST(PivotFieldDates, DateTimeStampsReadDatesAtMidnightDateTimesAsTheyAreAndNullsAsZero)
{
    MemorySource source;
    source.addColumn("OUTDATE", ColumnKind::Date);
    source.addColumn("OUTSTAMP", ColumnKind::DateTime);
    source.addColumn("OUTSUM", ColumnKind::Money);
    const QDateTime noon(QDate(2024, 3, 2), QTime(12, 0));
    source.addRecord({PivotValue::date(QDate(2024, 3, 1)), PivotValue::dateTime(noon), money("5")});
    // The second record has a null date and a null stamp.
    source.addRecord({PivotValue(), PivotValue(), money("7")});
    PivotEngine engine;
    engine.setSource(&source);
    PivotField& date = engine.addField("Дата", "OUTDATE");
    PivotField& stamp = engine.addField("Время", "OUTSTAMP");
    PivotField& sum = engine.addField("Сумма", "OUTSUM");
    // A field bound to no column.
    PivotField& unbound = engine.addField("Нет", "");
    engine.recalculate();

    // A date's stamp is its day count times ticksPerDay (midnight), and a date-time's stamp is its
    // own raw value. Noon on 2 March minus midnight on 1 March is 1.5 days.
    const std::int64_t day = PivotValue::date(QDate(2024, 3, 1)).raw();
    EXPECT_EQ(date.dateTimeStampAt(0), day * temporal::ticksPerDay);
    EXPECT_EQ(stamp.dateTimeStampAt(0), PivotValue::dateTime(noon).raw());
    EXPECT_EQ(stamp.dateTimeStampAt(0) - date.dateTimeStampAt(0), temporal::ticksPerDay * 3 / 2);
    // Nulls, non-temporal fields and unbound fields all give 0.
    EXPECT_EQ(date.dateTimeStampAt(1), 0);
    EXPECT_EQ(stamp.dateTimeStampAt(1), 0);
    EXPECT_EQ(sum.dateTimeStampAt(0), 0);
    EXPECT_EQ(unbound.dateTimeStampAt(0), 0);
}

} // namespace
