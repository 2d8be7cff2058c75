// Saves a picture of a grouped table view with footers, group summaries (in the group rows
// and the group footers) and a lookup column:
// gridshot OUTPUT.png. Run under a display (xvfb-run) to see the real style.
#include "platform/dataset/datasource.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/tableview.h"

#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <cstdio>

using namespace platform;

int main(int argc, char** argv)
{
    // A missing output path exits with 2, kept apart from 1, which means the picture could not be
    // saved.
    if (argc < 2) {
        std::fprintf(stderr, "usage: gridshot OUTPUT.png\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication app(argc, argv);

    using dataset::DataType;
    // This is the lookup's list: ids 1 to 3 with the names that the PLACE column shows instead of
    // its integers.
    dataset::Dataset places;
    places.addField({.name = "ID", .type = DataType::Int32});
    places.addField({.name = "NAME", .type = DataType::String});
    places.openEmpty();
    const char* placeNames[] = {"Магазин на Ленина", "Магазин у вокзала", "Главный склад"};
    // Each record is made by append, then field values, then post.
    for (int i = 0; i < 3; ++i) {
        places.append();
        places.field(0).setValue(i + 1);
        places.field(1).setValue(QString::fromUtf8(placeNames[i]));
        places.post();
    }
    dataset::DataSource placesSource(&places);

    dataset::Dataset stock;
    stock.addField({.name = "PLACE", .type = DataType::Int32, .displayLabel = "Торговая точка"});
    stock.addField({.name = "NAME", .type = DataType::String, .displayLabel = "Товар"});
    stock.addField({.name = "QTY",
                    .type = DataType::Double,
                    .displayLabel = "Остаток в ед.",
                    .displayFormat = "###,###,##0.000"});
    stock.addField({.name = "MONEY",
                    .type = DataType::Money,
                    .displayLabel = "Остаток руб.",
                    .displayFormat = "###,###,###,##0.00"});
    stock.openEmpty();
    const char* goods[] = {"Чай чёрный", "Кофе молотый", "Сахар-песок", "Гречка", "Молоко 3,2%"};
    // This builds 15 records, five goods for each place id 1 to 3. For p = 2 and g = 1, QTY is 2*7
    // + 1*3 = 17 and MONEY is 2*1234.5 + 310.25 = 2779.25.
    for (int p = 1; p <= 3; ++p) {
        for (int g = 0; g < 5; ++g) {
            stock.append();
            stock.field(0).setValue(p);
            stock.field(1).setValue(QString::fromUtf8(goods[g]));
            stock.field(2).setValue(double(p * 7 + g * 3));
            stock.field(3).setValue(double(p * 1234.5 + g * 310.25));
            stock.post();
        }
    }
    stock.first();
    dataset::DataSource stockSource(&stock);

    // ID is the key matched against the PLACE value, and the NAME column is what the lookup lists.
    grid::LookupComboBoxProperties placeLookup;
    placeLookup.setListSource(&placesSource);
    placeLookup.setKeyFieldNames("ID");
    placeLookup.setListColumns({{.fieldName = "NAME"}});

    grid::TableView view;
    view.setDataSource(&stockSource);
    view.createColumnsForAllFields();
    view.columnByFieldName("PLACE")->setProperties(&placeLookup);
    // The PLACE column is set to sort by its display text, the looked-up name, rather than its
    // stored integer.
    view.columnByFieldName("PLACE")->setSortByDisplayText(true);
    view.setGroupByBoxVisible(true);
    view.setFooterVisible(true);
    view.setIndicatorVisible(true);
    view.setGroupFooterMode(grid::GroupFooterMode::VisibleWhenExpanded);
    // Quoted text in a format is a literal prefix. QTY gets two footer summaries, a sum and a max,
    // shown together.
    view.addFooterSummary(view.columnByFieldName("MONEY"), grid::SummaryKind::Sum,
                          "'Итого: '###,###,###,##0.00");
    view.addFooterSummary(view.columnByFieldName("QTY"), grid::SummaryKind::Sum, "###,###,##0.000");
    view.addFooterSummary(view.columnByFieldName("QTY"), grid::SummaryKind::Max, "'Макс.= '0.000");
    // addGroupSummary feeds the group footers, while the addGroupRowSummary calls below feed the
    // group rows themselves.
    view.addGroupSummary(view.columnByFieldName("MONEY"), grid::SummaryKind::Sum, "###,###,###,##0.00");
    view.addGroupRowSummary(view.columnByFieldName("MONEY"), grid::SummaryKind::Sum,
                            "'сумма '###,###,##0.00");
    view.addGroupRowSummary(view.columnByFieldName("NAME"), grid::SummaryKind::Count, "'позиций: '0");
    // Grouping by PLACE gives three group rows.
    view.groupBy(view.columnByFieldName("PLACE"));
    view.setRowExpanded(0, true);
    // rowCount() is read after row 0 has expanded, so its value already includes that group's
    // records and points at the last group row.
    view.setRowExpanded(view.rowCount() - 1, true);
    view.resize(760, 460);
    view.show();
    // Best fit runs after show() and before the events are processed and the widget is grabbed.
    // The picture therefore has fitted widths.
    view.applyBestFit();
    QApplication::processEvents();
    // grab() renders the widget into a pixmap, and a failed save returns 1.
    const bool saved = view.grab().save(QString::fromLocal8Bit(argv[1]));
    return saved ? 0 : 1;
}
