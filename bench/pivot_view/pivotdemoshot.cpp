// A picture of the sales cross-tab on a demo database: the sales of the database's
// period loaded through CHOICE_DATA_FOR_SELL_2 into a dataset, goods groups of the
// first and second level in the rows, months in the columns, the sum, quantity,
// income, income share (as bars) and markup as data.
//
//   pivot_demo_shot DATABASE.fdb FILE.png [WIDTH HEIGHT]
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"

#include <QApplication>
#include <QDate>
#include <QFontDatabase>
#include <cstdio>

using namespace platform::pivot;

namespace {

// Runs sql on connection and returns the first column of the first row as a date; used for the
// single-value queries below.
QDate scalarDate(platform::db::Connection& connection, const QString& sql)
{
    platform::dataset::Query q(connection);
    q.sql().add(sql);
    q.open();
    return q.field(0).asDate();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Both the database path and the picture path are required. A missing argument exits with 2,
    // and a picture that cannot be written exits with 1.
    if (argc < 3) {
        std::fprintf(stderr, "usage: pivot_demo_shot DATABASE.fdb FILE.png [WIDTH HEIGHT]\n");
        return 2;
    }
    // Uses the first of the two families the machine has, at 8 points; if neither is present, the
    // application keeps its default font.
    for (const char* name : {"Tahoma", "DejaVu Sans"}) {
        if (QFontDatabase::families().contains(QString::fromLatin1(name))) {
            QFont f(QString::fromLatin1(name));
            f.setPointSizeF(8);
            app.setFont(f);
            break;
        }
    }
    platform::db::Connection connection;
    connection.setPort(QStringLiteral("3050"));
    connection.setDatabase(QString::fromLocal8Bit(argv[1]));
    connection.setUser(QStringLiteral("SYSDBA"));
    connection.setCharacterSet(QStringLiteral("UTF8"));
    // The period runs from the earliest to the latest LISTDOCS date, each found by its own query.
    const QDate first = scalarDate(connection, QStringLiteral("select min(\"DATE\") from LISTDOCS"));
    const QDate last = scalarDate(connection, QStringLiteral("select max(\"DATE\") from LISTDOCS"));

    platform::dataset::Query sales(connection);
    sales.sql().add(QStringLiteral("select sk.* from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, "
                                   ":INCHOICEWARESGROUP, :enablelastperiod) sk"));
    // All four parameters are bound by name before the query is opened.
    sales.paramByName(QStringLiteral("INDATE1")).setDate(first);
    sales.paramByName(QStringLiteral("INDATE2")).setDate(last);
    sales.paramByName(QStringLiteral("INCHOICEWARESGROUP")).setInt32(0);
    sales.paramByName(QStringLiteral("enablelastperiod")).setInt32(0);

    PivotEngine engine;
    // The adapter joins the query to the engine before the layout is built. sales.open() comes
    // only after endUpdate, once every field is in place.
    DatasetPivotSource source(sales, engine);
    engine.beginUpdate();
    engine.addField(QStringLiteral("Склад"), QStringLiteral("OUTPLACE"), PivotArea::Filter, 0);
    engine.addField(QStringLiteral("Фирма"), QStringLiteral("OUTFIRM"), PivotArea::Filter, 1);
    PivotField& firstGroup = engine.addField(QStringLiteral("Группа 1-го уровня"),
                                             QStringLiteral("OUTFIRSTGROUP"), PivotArea::Row, 0);
    engine.addField(QStringLiteral("Товарная группа"), QStringLiteral("OUTGROUP"), PivotArea::Row, 1);
    PivotField& month =
        engine.addField(QStringLiteral("Месяц"), QStringLiteral("OUTMANTHOFYEAR"), PivotArea::Column, 0);
    static const char* names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    // Values 1 to 12 show a month name (3 shows names[2]); any other value keeps its default text.
    month.setOnGetGroupValueDisplayText([](PivotField&, const PivotValue& v, QString& text) {
        const auto m = v.toInteger();
        if (m >= 1 && m <= 12)
            text = QString::fromUtf8(names[m - 1]);
    });
    PivotField& sum =
        engine.addField(QStringLiteral("Сумма по документу"), QStringLiteral("OUTSUM"), PivotArea::Data, 0);
    sum.setDisplayFormat(QStringLiteral("###,###,###,##0.00"));
    engine.addField(QStringLiteral("Количество"), QStringLiteral("OUTQUANTITY"), PivotArea::Data, 1);
    PivotField& income =
        engine.addField(QStringLiteral("Доход"), QStringLiteral("OUTDELTASUM"), PivotArea::Data, 2);
    income.setDisplayFormat(QStringLiteral("###,###,###,##0.00"));
    PivotField& markup = engine.addField(QStringLiteral("Торговая надбавка"), QString(), PivotArea::Data, 3);
    markup.setSummaryType(SummaryType::Custom);
    markup.setDisplayFormat(QStringLiteral("0.0%"));
    // Sums the values as doubles through realAt, so these totals are floating point. Cells whose
    // cost is zero or less get no markup.
    markup.setOnCalculateCustomSummary([&sum, &income](PivotField&, PivotCustomSummary& cell) {
        double cost = 0;
        double gain = 0;
        for (int r : cell.Records()) {
            cost += sum.realAt(r) - income.realAt(r);
            gain += income.realAt(r);
        }
        if (cost > 0)
            cell.SetSummaryByIndex(SummaryType::Custom, gain / cost * 100);
    });
    // A second data field over OUTDELTASUM, shown as a percentage of its column; the grid below
    // draws it as a bar.
    PivotField& share =
        engine.addField(QStringLiteral("Доход - %"), QStringLiteral("OUTDELTASUM"), PivotArea::Data, 4);
    share.setSummaryVariation(SummaryVariation::PercentOfColumn);
    share.setDisplayFormat(QStringLiteral("0.00%"));
    firstGroup.setSortOrder(SortOrder::Ascending);
    PivotOptions options;
    options.totalsForSingleValues = true;
    options.grandTotalsForSingleValues = true;
    engine.setOptions(options);
    engine.endUpdate();
    sales.open();

    PivotGrid grid;
    grid.setEngine(&engine);
    grid.setProgressBar(share, PivotProgressBar{QColor(0x80, 0x00, 0x00), QColor(), 100.0});
    grid.setColumnGrandTotalWidth(695);
    grid.setPrefilterBarMode(PrefilterBarMode::Always);
    // WIDTH and HEIGHT are used only when both are given (argc > 4); with only WIDTH, the window
    // stays 1500 x 800.
    grid.resize(argc > 4 ? std::atoi(argv[3]) : 1500, argc > 4 ? std::atoi(argv[4]) : 800);
    grid.show();
    // The second-level groups of the first two departments open, the rest collapsed.
    const PivotGroupItem& root = engine.rowRoot();
    // Rows are sorted ascending by first-level group, so the first two in that order stay as they
    // are and the rest are collapsed. With fewer than three groups, nothing is collapsed.
    for (int i = 2; i < root.childCount(); ++i)
        engine.setExpanded(*root.child(i), false);
    grid.ApplyBestFit();
    // Handles pending events so the layout and painting after show, collapse and best fit are done
    // before grab.
    QApplication::processEvents();
    if (!grid.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%d records, %d x %d cells; saved %s\n", sales.recordCount(), engine.viewRowCount(),
                engine.viewColumnCount(), argv[2]);
    return 0;
}
