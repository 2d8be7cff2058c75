/*
 * Covers ChartView and TreeList. ChartView groups records from a data source, or values given by
 * code, into sorted categories and summarises each series per category into a Qt Charts diagram
 * with localized axis texts. TreeList builds nodes from a dataset's key and parent fields and
 * keeps the focused node and the current record in step. It also keeps check rules: only visible
 * nodes may be checked, a check spreads down the visible branch, and parents show a partial state.
 * GroupsTree builds the six-record dataset that every tree test starts from.
 */
#include "gridfixture.h"
#include "platform/grid/chartview.h"
#include "platform/grid/treelist.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QChart>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>
#include <tuple>

using namespace platform::grid;
using namespace platform::dataset;

TEST(ChartView, SumsSeriesPerSortedCategory)
{
    gridtest::Goods goods;
    ChartView chart;
    chart.setDataSource(&goods.linesSource);
    // Groups and series are set up between beginUpdate and endUpdate, and the results are read
    // only after endUpdate.
    chart.beginUpdate();
    chart.createDataGroup("GROUPID");
    chart.createSeries("SUM");
    // Named for its Min summary: per GROUPID the smallest QTY is 1, 3 and 4, while SUM keeps the
    // default total.
    ChartSeries* minimum = chart.createSeries("QTY");
    minimum->setSummaryKind(SummaryKind::Min);
    chart.endUpdate();
    EXPECT_EQ(chart.activeDiagram(), ChartView::Diagram::Column);
    // Categories are the distinct GROUPID values as text, in ascending order.
    EXPECT_EQ(chart.categories(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(chart.seriesValues(0), (std::vector<double>{420.5, 120.0, 80.25}));
    EXPECT_EQ(chart.seriesValues(1), (std::vector<double>{1.0, 3.0, 4.0}));
    EXPECT_EQ(chart.series(0)->caption(), QString::fromUtf8("Сумма"));
    // Text categories sort in Russian order.
    chart.clearDataGroups();
    chart.createDataGroup("NAME");
    EXPECT_EQ(chart.categories().front(), QString::fromUtf8("Вода"));
    EXPECT_EQ(chart.seriesValues(0).front(), 20.0);
    // The column diagram is one bar series with a set per shown series.
    ASSERT_EQ(chart.chart()->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart.chart()->series().front());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->count(), 2);
    chart.series(1)->setVisible(false);
    EXPECT_EQ(qobject_cast<QBarSeries*>(chart.chart()->series().front())->count(), 1);
}

TEST(ChartView, DiagramSelectorAndCustomizeButtonCarryLocalizedTexts)
{
    ChartView chart;
    EXPECT_EQ(chart.customizeButton()->text(), QString::fromUtf8("Выбрать график"));
    QStringList diagrams;
    for (int i = 0; i < chart.diagramSelector()->count(); ++i)
        diagrams << chart.diagramSelector()->itemText(i);
    EXPECT_EQ(diagrams,
              QStringList({QString::fromUtf8("Колонки"), QString::fromUtf8("Бар диаграмма"),
                           QString::fromUtf8("Линии"), QString::fromUtf8("Площадь"),
                           QString::fromUtf8("Круговая диаграмма"), QString::fromUtf8("Без диаграммы")}));
    // Filled by code: categories and values without a data source.
    chart.setCategories({"A", "B"});
    // Without a data source the values go straight to the categories set just above.
    chart.createSeries("X")->setValues({3, 4});
    chart.setActiveDiagram(ChartView::Diagram::Pie);
    EXPECT_EQ(chart.diagramSelector()->currentText(), QString::fromUtf8("Круговая диаграмма"));
    EXPECT_EQ(chart.seriesValues(0), (std::vector<double>{3, 4}));
    EXPECT_EQ(chart.chart()->series().size(), 1);
    // The None diagram leaves the QChart with no series.
    chart.setActiveDiagram(ChartView::Diagram::None);
    EXPECT_TRUE(chart.chart()->series().isEmpty());
}

TEST(ChartView, EntriesGivenByCodeGroupByCategoryValueAndSumPerCategory)
{
    ChartView chart;
    ChartDataGroup* group = chart.createDataGroup(QString());
    group->setCaption(QString::fromUtf8("Месяц"));
    ChartSeries* series = chart.createSeries(QString());
    // Months of two years in view order: 10 and 9 of the first, 9 of the second; a month
    // whose only entry has no value.
    const std::vector<std::pair<int, QVariant>> entries = {
        {10, 5.0}, {9, 1.5}, {9, 2.0}, {2, QVariant()}, {10, QVariant()}};
    for (const auto& [month, value] : entries) {
        // Each entry adds one slot: valueCount grows by one, and index i is used for both the
        // category value and the series entry.
        const int i = group->valueCount();
        group->setValueCount(i + 1);
        // Stored as qlonglong so the months order as numbers, 2, 9, 10, rather than as text.
        group->setValue(i, QVariant::fromValue<qlonglong>(month));
        // An entry with no value gets no setEntryValue call, which leaves its slot empty.
        if (value.isValid())
            series->setEntryValue(i, value);
    }
    // Numbers sort as numbers, equal values share one category.
    EXPECT_EQ(chart.categories(), QStringList({"2", "9", "10"}));
    // Month 2 has only an empty entry, so seriesValue gives nullopt while seriesValues gives 0.0.
    // Month 9 sums 1.5 + 2.0 = 3.5, and month 10 is 5.0 because its empty entry adds nothing.
    EXPECT_EQ(chart.seriesValue(0, 0), std::nullopt);
    EXPECT_EQ(chart.seriesValue(0, 1), 3.5);
    EXPECT_EQ(chart.seriesValue(0, 2), 5.0);
    EXPECT_EQ(chart.seriesValues(0), (std::vector<double>{0.0, 3.5, 5.0}));
    // The visible data group names the category axis.
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->titleText(), QString::fromUtf8("Месяц"));
    // Hiding the group clears the axis title, but the axis stays a category axis.
    group->setVisible(false);
    axis = qobject_cast<QBarCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_TRUE(axis->titleText().isEmpty());

    // Texts in Russian order, dates after numbers and before texts.
    chart.clearDataGroups();
    group = chart.createDataGroup(QString());
    // A mix of types: 7.5 is shown with a decimal comma and the date as dd.MM.yyyy.
    const QVariantList values = {QString::fromUtf8("Хлеб"), QDate(2026, 3, 1), QString::fromUtf8("Ёлка"),
                                 7.5};
    group->setValueCount(int(values.size()));
    for (int i = 0; i < values.size(); ++i)
        group->setValue(i, values[i]);
    EXPECT_EQ(chart.categories(), QStringList({QString::fromUtf8("7,5"), "01.03.2026",
                                               QString::fromUtf8("Ёлка"), QString::fromUtf8("Хлеб")}));
}

namespace {

// The texts the shown chart draws (axis labels, titles, legend).
QStringList drawnTexts(ChartView& chart)
{
    // The chart is sized, shown and given an event pass so that it lays out and creates its text
    // items before the scene is read.
    chart.resize(900, 600);
    chart.show();
    QApplication::processEvents();
    QStringList texts;
    // Hidden text items are skipped, so only texts a user could see are collected.
    for (QGraphicsItem* item : chart.chart()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

} // namespace

TEST(ChartView, AxesSpeakTheProgramsNumberFormatAndNamedCategories)
{
    ChartView chart;
    ChartDataGroup* group = chart.createDataGroup(QString());
    ChartSeries* series = chart.createSeries(QString());
    // Months 11, 10, 11 and 9 are ordered by value as 9, 10, 11. 11 and 10 are labelled by their
    // names, 9 has an empty name and shows as its number, and Ноябрь sums 43250164.5 + 1.0.
    const std::tuple<int, const char*, double> entries[] = {
        {11, "Ноябрь", 43250164.5}, {10, "Октябрь", 12000000.25}, {11, "Ноябрь", 1.0}, {9, "", 7.0}};
    for (const auto& [month, name, value] : entries) {
        const int i = group->valueCount();
        group->setValueCount(i + 1);
        // The third argument is the category's display name; the value still decides the order.
        group->setValue(i, QVariant::fromValue<qlonglong>(month), QString::fromUtf8(name));
        series->setEntryValue(i, value);
    }
    // Named where the entry has a name, in the order of the values.
    EXPECT_EQ(chart.categories(), QStringList({"9", "Октябрь", "Ноябрь"}));

    const QStringList texts = drawnTexts(chart);
    for (const char* category : {"Октябрь", "Ноябрь"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(category))) << category;
    // The value axis: grouped thousands, no point, no exponent.
    const QRegularExpression grouped(QStringLiteral("^\\d{1,3}([\\x{00a0} ]\\d{3})+(,\\d+)?$"));
    QStringList numbers;
    for (const QString& text : texts)
        if (!text.isEmpty() && text.front().isDigit())
            numbers << text;
    ASSERT_FALSE(numbers.isEmpty()) << texts.join('|').toStdString();
    bool sawGrouped = false;
    for (const QString& number : numbers) {
        EXPECT_FALSE(number.contains(QLatin1Char('.')) || number.contains(QLatin1Char('e'))) << number.toStdString();
        sawGrouped = sawGrouped || grouped.match(number).hasMatch();
    }
    EXPECT_TRUE(sawGrouped) << numbers.join('|').toStdString();

    // Fractions take the decimal comma.
    chart.clearDataGroups();
    // The series kept from before gets new values for entries 0 and 1, the two new categories.
    group = chart.createDataGroup(QString());
    group->setValueCount(2);
    group->setValue(0, QStringLiteral("А"));
    group->setValue(1, QStringLiteral("Б"));
    series->setEntryValue(0, 0.25);
    series->setEntryValue(1, 0.5);
    QStringList fractions;
    for (const QString& text : drawnTexts(chart))
        if (!text.isEmpty() && text.front().isDigit())
            fractions << text;
    // Values of 0.25 and 0.5 give fractional axis labels: at least one must use a comma and none a
    // point.
    EXPECT_TRUE(fractions.filter(QStringLiteral(",")).size() > 0) << fractions.join('|').toStdString();
    EXPECT_TRUE(fractions.filter(QStringLiteral(".")).isEmpty()) << fractions.join('|').toStdString();
}

namespace {

// Groups tree: 1 "Продукты" (root -1) > 2 "Напитки" > 4 "Соки"; 1 > 3 "Бакалея"; 5 "Хозтовары" (root);
// 6 "Потерянная" under a missing parent 99.
struct GroupsTree
{
    GroupsTree()
    {
        // Records are added through append, field values and post on the opened empty dataset, the
        // same sequence used later to add a record at run time.
        groups.addField({.name = "ID", .type = DataType::Int32});
        groups.addField({.name = "GROUP", .type = DataType::Int32});
        groups.addField({.name = "NAME", .type = DataType::String});
        groups.openEmpty();
        const std::tuple<int, int, const char*> rows[] = {{1, -1, "Продукты"},  {2, 1, "Напитки"},
                                                          {3, 1, "Бакалея"},    {4, 2, "Соки"},
                                                          {5, -1, "Хозтовары"}, {6, 99, "Потерянная"}};
        for (const auto& [id, parent, name] : rows) {
            groups.append();
            groups.field(0).setValue(id);
            groups.field(1).setValue(parent);
            groups.field(2).setValue(QString::fromUtf8(name));
            groups.post();
        }
        tree.setDataSource(&source);
        tree.setKeyFieldName("ID");
        tree.setParentFieldName("GROUP");
        // A parent of -1 marks a top node. Record 6 has parent 99, which matches no key and is not
        // the root value, so it gets no node.
        tree.setRootValue(-1);
        tree.createColumn("NAME", QString::fromUtf8("Название товарной группы"));
        // The tester is attached before show, so it checks every later change to the tree model.
        tester = std::make_unique<QAbstractItemModelTester>(
            tree.treeView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        tree.show();
    }
    // Members are built in declaration order: source takes &groups and the tree takes &source.
    // Destruction runs in reverse, so the tester goes before the tree's model and the tree before
    // its source.
    Dataset groups;
    DataSource source{&groups};
    TreeList tree;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST(TreeList, BuildsNodesByKeyAndParentInRecordOrder)
{
    GroupsTree g;
    // Five of the six records become nodes; record index 5 maps to -1.
    EXPECT_EQ(g.tree.nodeCount(), 5); // the record under a missing parent is no node
    EXPECT_EQ(g.tree.nodeOfRecord(5), -1);
    ASSERT_EQ(g.tree.topNodes().size(), 2u);
    EXPECT_EQ(g.tree.nodeText(g.tree.topNodes()[0]), QString::fromUtf8("Продукты"));
    EXPECT_EQ(g.tree.nodeText(g.tree.topNodes()[1]), QString::fromUtf8("Хозтовары"));
    // Children follow record order: Напитки is before Бакалея.
    const std::vector<int>& children = g.tree.childNodes(g.tree.topNodes()[0]);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(g.tree.nodeText(children[0]), QString::fromUtf8("Напитки"));
    EXPECT_EQ(g.tree.treeView()->model()->headerData(0, Qt::Horizontal).toString(),
              QString::fromUtf8("Название товарной группы"));
    // A new record under a node appears at once.
    g.groups.append();
    g.groups.field(0).setValue(7);
    g.groups.field(1).setValue(5);
    g.groups.field(2).setValue(QString::fromUtf8("Моющие"));
    g.groups.post();
    EXPECT_EQ(g.tree.childNodes(g.tree.nodeOfRecord(4)).size(), 1u);
}

TEST(TreeList, FocusingANodeMovesTheDatasetAndBack)
{
    GroupsTree g;
    QSignalSpy focused(&g.tree, &TreeList::focusedNodeChanged);
    // Focusing a hidden record makes its node visible and moves the dataset to that record.
    g.tree.setFocusedRecord(3); // "Соки", inside collapsed branches
    EXPECT_EQ(g.groups.currentRow(), 3);
    EXPECT_TRUE(g.tree.isNodeVisible(g.tree.nodeOfRecord(3)));
    ASSERT_GE(focused.count(), 1);
    // The last focusedNodeChanged signal carries 3 as its first argument.
    EXPECT_EQ(focused.back().front().toInt(), 3);
    g.groups.moveTo(4);
    EXPECT_EQ(g.tree.focusedRecord(), 4);
}

TEST(TreeList, CheckTreeKeepsOnlyVisibleNodesChecked)
{
    GroupsTree g;
    g.tree.setCheckable(true);
    const int products = g.tree.nodeOfRecord(0);
    const int drinks = g.tree.nodeOfRecord(1);
    // Collapsed: a child cannot be checked.
    g.tree.setChecked(drinks, true);
    EXPECT_EQ(g.tree.checkState(drinks), Qt::Unchecked);
    // Everything is collapsed, so only the two top nodes get checked: Продукты and Хозтовары.
    g.tree.checkAllVisible();
    EXPECT_EQ(g.tree.checkedNodes(), (std::vector<int>{products, g.tree.nodeOfRecord(4)}));

    g.tree.setExpanded(products, true);
    g.tree.setChecked(drinks, true);
    EXPECT_EQ(g.tree.checkState(drinks), Qt::Checked);
    // The user ticks through the model too.
    auto* model = g.tree.treeView()->model();
    // Row 1 under row 0 is Бакалея, the second child of Продукты.
    const QModelIndex grocery = model->index(1, 0, model->index(0, 0));
    ASSERT_TRUE(model->setData(grocery, int(Qt::Checked), Qt::CheckStateRole));
    // checkedNodes is listed in tree order. Соки is missing because Напитки is still collapsed.
    EXPECT_EQ(g.tree.checkedNodes(),
              (std::vector<int>{products, drinks, g.tree.nodeOfRecord(2), g.tree.nodeOfRecord(4)}));
    // Collapsing the branch unchecks what it hides.
    g.tree.setExpanded(products, false);
    // The collapsed parent stays checked; only the children it now hides lose their checks.
    EXPECT_EQ(g.tree.checkedNodes(), (std::vector<int>{products, g.tree.nodeOfRecord(4)}));
    g.tree.uncheckAll();
    EXPECT_TRUE(g.tree.checkedNodes().empty());
}

TEST(TreeList, CheckingANodeChecksItsChildrenAndParentsShowThePartialState)
{
    GroupsTree g;
    g.tree.setCheckable(true);
    g.tree.expandAll();
    const int products = g.tree.nodeOfRecord(0);
    const int drinks = g.tree.nodeOfRecord(1);
    const int grocery = g.tree.nodeOfRecord(2);
    const int juices = g.tree.nodeOfRecord(3);
    QSignalSpy changed(&g.tree, &TreeList::nodeCheckChanged);
    // Collects the node argument of each nodeCheckChanged signal and clears the spy for the next
    // step. It sorts the nodes so that emission order does not matter.
    auto changedNodes = [&] {
        std::vector<int> nodes;
        for (const QList<QVariant>& args : changed)
            nodes.push_back(args.front().toInt());
        changed.clear();
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    };

    // The user ticks "Продукты": the whole branch follows, each node told once.
    auto* model = g.tree.treeView()->model();
    ASSERT_TRUE(model->setData(model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole));
    // checkedNodes is in tree order, with Соки under Напитки before Бакалея, while changedNodes
    // below is sorted ascending.
    EXPECT_EQ(g.tree.checkedNodes(), (std::vector<int>{products, drinks, juices, grocery}));
    EXPECT_EQ(changedNodes(), (std::vector<int>{products, drinks, grocery, juices}));

    // One grandchild off: its parent and the top show the partial state and are not checked.
    g.tree.setChecked(juices, false);
    EXPECT_EQ(g.tree.checkState(drinks), Qt::Unchecked);
    EXPECT_EQ(g.tree.checkState(products), Qt::PartiallyChecked);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    EXPECT_EQ(g.tree.checkedNodes(), (std::vector<int>{grocery}));
    EXPECT_EQ(changedNodes(), (std::vector<int>{products, drinks, juices}));

    // Back on: every child checked again makes the parents checked.
    g.tree.setChecked(drinks, true);
    EXPECT_EQ(g.tree.checkState(products), Qt::Checked);
    // A click on a partly checked node checks it (and its branch).
    g.tree.setChecked(grocery, false);
    ASSERT_EQ(g.tree.checkState(products), Qt::PartiallyChecked);
    // Setting Checked on a partial node checks it and its whole branch, not just the node itself.
    ASSERT_TRUE(model->setData(model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(g.tree.checkedNodes(), (std::vector<int>{products, drinks, juices, grocery}));

    // Unchecking clears the branch.
    g.tree.setChecked(products, false);
    EXPECT_TRUE(g.tree.checkedNodes().empty());
    EXPECT_EQ(g.tree.checkState(drinks), Qt::Unchecked);
}

TEST(TreeList, CheckGroupsKeepTheRuleOfVisibleNodes)
{
    GroupsTree g;
    g.tree.setCheckable(true);
    const int products = g.tree.nodeOfRecord(0);
    const int drinks = g.tree.nodeOfRecord(1);
    const int grocery = g.tree.nodeOfRecord(2);
    const int juices = g.tree.nodeOfRecord(3);
    // A collapsed node is checked alone: what it hides stays unchecked.
    g.tree.setChecked(products, true);
    EXPECT_EQ(g.tree.checkedNodes(), (std::vector<int>{products}));
    // Expanded, its children come into sight checked; "Соки" stays hidden under "Напитки".
    g.tree.setExpanded(products, true);
    EXPECT_EQ(g.tree.checkedNodes(), (std::vector<int>{products, drinks, grocery}));
    EXPECT_EQ(g.tree.checkState(juices), Qt::Unchecked);
    g.tree.setExpanded(drinks, true);
    EXPECT_EQ(g.tree.checkState(juices), Qt::Checked);

    // Partly checked, then collapsed: nothing it hides is left, so it is not checked either.
    g.tree.setChecked(grocery, false);
    ASSERT_EQ(g.tree.checkState(products), Qt::PartiallyChecked);
    g.tree.setExpanded(products, false);
    EXPECT_EQ(g.tree.checkState(products), Qt::Unchecked);
    EXPECT_TRUE(g.tree.checkedNodes().empty());

    // Collapsing everything keeps checked top nodes checked.
    g.tree.expandAll();
    g.tree.setChecked(products, true);
    EXPECT_EQ(g.tree.checkState(juices), Qt::Checked);
    // Top nodes stay visible when everything collapses, so Продукты keeps its check while all its
    // descendants lose theirs.
    g.tree.collapseAll();
    EXPECT_EQ(g.tree.checkedNodes(), (std::vector<int>{products}));
}
