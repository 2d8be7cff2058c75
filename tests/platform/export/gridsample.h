#pragma once

#include "platform/dataset/datasource.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/tableview.h"

#include <QDate>
#include <memory>

// A goods table shown in a table view, for the adapters' tests: the group id shows
// the group's name through a lookup, money with a display format, a date column
// with one empty date, and a sum in the footer.
//   ID NAME    GROUPID        SUM      DAY
//   1  Чай     1 Напитки      100,50   01.03.2024
//   2  Сахар   2 Бакалея       50,00   02.03.2024
//   3  Кофе    1 Напитки    1 300,00   03.03.2024
//   4  Молоко  2 Бакалея       80,25   (empty)
namespace exporttest {

struct GoodsGrid
{
    GoodsGrid()
    {
        using namespace platform::dataset;
        groups.addField({.name = "ID", .type = DataType::Int32});
        groups.addField({.name = "NAME", .type = DataType::String});
        groups.openEmpty();
        for (const auto& [id, name] : {std::pair{1, "Напитки"}, {2, "Бакалея"}}) {
            groups.append();
            groups.field(0).setValue(id);
            groups.field(1).setValue(QString::fromUtf8(name));
            groups.post();
        }
        lines.addField({.name = "ID", .type = DataType::Int32, .displayLabel = "Код"});
        lines.addField({.name = "NAME", .type = DataType::String, .displayLabel = "Товар"});
        lines.addField({.name = "GROUPID", .type = DataType::Int32, .displayLabel = "Группа"});
        lines.addField({.name = "SUM",
                        .type = DataType::Money,
                        .displayLabel = "Сумма",
                        .displayFormat = "###,###,##0.00"});
        lines.addField({.name = "DAY", .type = DataType::Date, .displayLabel = "Дата"});
        lines.openEmpty();
        struct Line
        {
            int id;
            const char* name;
            int group;
            double sum;
            QDate day;
        };
        const Line data[] = {{1, "Чай", 1, 100.50, QDate(2024, 3, 1)},
                             {2, "Сахар", 2, 50.00, QDate(2024, 3, 2)},
                             {3, "Кофе", 1, 1300.00, QDate(2024, 3, 3)},
                             {4, "Молоко", 2, 80.25, QDate()}};
        for (const Line& l : data) {
            lines.append();
            lines.field(0).setValue(l.id);
            lines.field(1).setValue(QString::fromUtf8(l.name));
            lines.field(2).setValue(l.group);
            lines.field(3).setValue(l.sum);
            lines.field(4).setAsDate(l.day);
            lines.post();
        }
        lines.first();
        lookup.setListSource(&groupsSource);
        lookup.setKeyFieldNames("ID");
        lookup.setListColumns({{.fieldName = "NAME"}});

        view = std::make_unique<platform::grid::TableView>();
        view->setDataSource(&linesSource);
        view->createColumnsForAllFields();
        view->columnByFieldName("GROUPID")->setProperties(&lookup);
        view->setFooterVisible(true);
        view->addFooterSummary(view->columnByFieldName("SUM"), platform::grid::SummaryKind::Sum,
                               QStringLiteral("###,###,##0.00"));
        view->resize(640, 400);
        view->show();
    }

    // Groups by the lookup column (its groups in the order of their names).
    void groupByGoodsGroup() { view->groupBy(view->columnByFieldName("GROUPID")); }

    platform::dataset::Dataset groups;
    platform::dataset::DataSource groupsSource{&groups};
    platform::dataset::Dataset lines;
    platform::dataset::DataSource linesSource{&lines};
    platform::grid::LookupComboBoxProperties lookup;
    std::unique_ptr<platform::grid::TableView> view;
};

} // namespace exporttest
