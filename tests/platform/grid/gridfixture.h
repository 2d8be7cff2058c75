#pragma once

#include "platform/dataset/datasource.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/tableview.h"

#include <QAbstractItemModelTester>
#include <memory>

// Small in-memory data for the grid tests: goods lines with a group id shown by name
// through a lookup of the groups list.
namespace gridtest {

// Groups: 1 "Напитки", 2 "Бакалея", 3 "Молочные".
// Lines (ID, NAME, GROUPID, SUM money "###,##0.00", QTY double, DAY date):
//   1 "Чай"     1  100.50  2   01.03.2024
//   2 "Сахар"   2   50.00  5   02.03.2024
//   3 "Кофе"    1  300.00  1   03.03.2024
//   4 "Молоко"  3   80.25  4   (null)
//   5 "Гречка"  2   70.00  3   05.03.2024
//   6 "Вода"    1   20.00  (null) 06.03.2024
struct Goods
{
    Goods();

    platform::dataset::Dataset groups;
    platform::dataset::DataSource groupsSource{&groups};
    platform::dataset::Dataset lines;
    platform::dataset::DataSource linesSource{&lines};
    platform::grid::LookupComboBoxProperties groupLookup;
};

// A shown table view over the goods lines with one column per field; the group column
// shows names through the lookup.
struct GoodsView : Goods
{
    GoodsView();
    ~GoodsView();

    platform::grid::GridColumn* column(const char* field) const { return view->columnByFieldName(field); }
    // The texts of one column down the view's rows (group rows give their row text).
    QStringList columnTexts(const char* field) const;

    std::unique_ptr<platform::grid::TableView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace gridtest
