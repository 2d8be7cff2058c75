/*
 * Builds the shared test data: a groups list of three keyed names and a goods lines dataset of six
 * rows, including one blank quantity and one blank date. Goods fills both datasets and points
 * groupLookup at the groups source by ID, showing NAME. GoodsView adds a TableView bound to the
 * lines source, with one column per field and the lookup on GROUPID. It also attaches a model
 * tester that fails fatally on inconsistent model behaviour while tests run.
 */
#include "gridfixture.h"

#include "platform/grid/gridtablemodel.h"

namespace gridtest {

using namespace platform::dataset;

Goods::Goods()
{
    groups.addField({.name = "ID", .type = DataType::Int32});
    groups.addField({.name = "NAME", .type = DataType::String});
    // The dataset is opened empty after its fields are defined. Each row is then appended, filled
    // by field index and posted.
    groups.openEmpty();
    for (const auto& [id, name] : {std::pair{1, "Напитки"}, {2, "Бакалея"}, {3, "Молочные"}}) {
        groups.append();
        groups.field(0).setValue(id);
        groups.field(1).setValue(QString::fromUtf8(name));
        groups.post();
    }

    // Field indexes follow the order of addField: 0 ID, 1 NAME, 2 GROUPID, 3 SUM, 4 QTY, 5 DAY.
    // Tests address fields by these indexes.
    lines.addField({.name = "ID", .type = DataType::Int32, .displayLabel = "Код"});
    lines.addField({.name = "NAME", .type = DataType::String, .displayLabel = "Товар"});
    lines.addField({.name = "GROUPID", .type = DataType::Int32, .displayLabel = "Группа"});
    lines.addField(
        {.name = "SUM", .type = DataType::Money, .displayLabel = "Сумма", .displayFormat = "###,##0.00"});
    lines.addField({.name = "QTY", .type = DataType::Double, .displayLabel = "Кол."});
    lines.addField({.name = "DAY", .type = DataType::Date, .displayLabel = "Дата"});
    lines.openEmpty();
    struct Line
    {
        int id;
        const char* name;
        int group;
        double sum;
        // qty is a QVariant so row 5, Вода, can hold a null quantity. The invalid QDate of Молоко
        // gives a blank day.
        QVariant qty;
        QDate day;
    };
    const Line data[] = {
        {1, "Чай", 1, 100.50, 2.0, QDate(2024, 3, 1)},   {2, "Сахар", 2, 50.00, 5.0, QDate(2024, 3, 2)},
        {3, "Кофе", 1, 300.00, 1.0, QDate(2024, 3, 3)},  {4, "Молоко", 3, 80.25, 4.0, QDate()},
        {5, "Гречка", 2, 70.00, 3.0, QDate(2024, 3, 5)}, {6, "Вода", 1, 20.00, QVariant(), QDate(2024, 3, 6)},
    };
    for (const Line& l : data) {
        lines.append();
        lines.field(0).setValue(l.id);
        lines.field(1).setValue(QString::fromUtf8(l.name));
        lines.field(2).setValue(l.group);
        lines.field(3).setValue(l.sum);
        lines.field(4).setValue(l.qty);
        lines.field(5).setAsDate(l.day);
        lines.post();
    }
    // Moves back to the first row after the appends, so the current row is Чай.
    lines.first();

    groupLookup.setListSource(&groupsSource);
    groupLookup.setKeyFieldNames("ID");
    groupLookup.setListColumns({{.fieldName = "NAME"}});
}

GoodsView::GoodsView() : view(std::make_unique<platform::grid::TableView>())
{
    view->setDataSource(&linesSource);
    view->createColumnsForAllFields();
    column("GROUPID")->setProperties(&groupLookup);
    // Fatal mode stops the test at the first model inconsistency instead of only logging it.
    tester = std::make_unique<QAbstractItemModelTester>(
        view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The view is sized and shown so its header sections and filter buttons have real geometry for
    // mouse clicks.
    view->resize(640, 400);
    view->show();
}

GoodsView::~GoodsView()
{
    // The tester is destroyed in the destructor body, so it stops watching the model before the
    // view member and its model are destroyed.
    tester.reset();
}

QStringList GoodsView::columnTexts(const char* field) const
{
    QStringList texts;
    for (int r = 0; r < view->rowCount(); ++r)
        texts << (view->isGroupRow(r) ? view->groupRowText(r) : view->rowDisplayText(r, field));
    return texts;
}

} // namespace gridtest
