// Numbers from the database as a spreadsheet shows them, wherever no display format
// is set: money with two decimals and grouped thousands, quantities with up to three
// decimals, shares with two, whole numbers grouped, ids as they are; right-aligned in
// the grid and the cross-tab; and in an exported workbook the exact value under the
// number format of its kind. A format a window sets stays.
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/export/gridexport.h"
#include "platform/grid/gridcolumn.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "readback.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// "_" stands for the non-breaking space between digit groups.
QString grouped(const char* text)
{
    return q(text).replace(u'_', QChar(0x00A0));
}

// Two lines of one group, in the database's own types:
//   AMOUNT     NUMERIC(18,4)      money
//   QTY        NUMERIC(18,3)      quantity
//   PIESOFSALE DOUBLE PRECISION   a share, by its name
//   PIECES     INTEGER            a whole number
//   IDWARES    INTEGER            an id, by its name
//   MARKED     DOUBLE PRECISION   money only because the data module says so
//   SHOWN      NUMERIC(18,4)      with a display format of its own
class NumberDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database.configure(db);
        db::Script script(db);
        script.setText(QStringLiteral(
            "create table number_lines (id integer not null primary key, grp varchar(10),"
            " amount numeric(18,4), qty numeric(18,3), piesofsale double precision, pieces integer,"
            " idwares integer, marked double precision, shown numeric(18,4));\n"
            "insert into number_lines values (1, 'A', 1135052.5932, 12.5, 0.1428571428, 79685, 12345,"
            " 0.00659, 1135052.5932);\n"
            "insert into number_lines values (2, 'A', 1000, 0.125, 0.25, 1000, 12346, 2, 2.5);\n"));
        script.execute();
        db.defaultTransaction().commit();
        lines.sql().setText(QStringLiteral("select * from number_lines order by id"));
        lines.open();
        lines.fieldByName("MARKED").setCurrency(true);
        lines.fieldByName("SHOWN").setDisplayFormat(QStringLiteral("0.0000"));
    }
    void TearDown() override
    {
        lines.close();
        db.close();
    }

    support::TestDatabase database;
    db::Connection db;
    dataset::Query lines{db};
    QTemporaryDir folder;
};

struct Shown
{
    const char* field;
    const char* first;  // the first line's text
    const char* second; // the second line's text
    bool right;
};

const std::vector<Shown> kLines = {
    {"AMOUNT", "1_135_052,59", "1_000,00", true},
    {"QTY", "12,5", "0,125", true},
    {"PIESOFSALE", "0,14", "0,25", true},
    {"PIECES", "79_685", "1_000", true},
    {"IDWARES", "12345", "12346", true},
    {"MARKED", "0,01", "2,00", true},
    {"SHOWN", "1135052,5932", "2,5000", true},
    {"GRP", "A", "A", false},
};

// The sums of the one group, in the cross-tab's cells and in the grid's footer.
// The dataset field's own format is the grid's; a cross-tab field has formats of its own.
struct Summed
{
    const char* field;
    const char* gridSum;
    const char* crossTabSum;
};

const std::vector<Summed> kSums = {
    {"AMOUNT", "1_136_052,59", "1_136_052,59"},
    {"QTY", "12,625", "12,625"},
    {"PIESOFSALE", "0,39", "0,39"},
    {"PIECES", "80_685", "80_685"},
    {"MARKED", "2,01", "2,01"},
    {"SHOWN", "1135055,0932", "1_135_055,09"},
};

// How far into a painted cell its text begins and ends, in pixels from the cell's left and
// right edges: the columns of pixels darker than the background.
struct Ink
{
    int left = -1;
    int right = -1;
};

Ink inkOf(const QImage& image, const QRect& cell)
{
    Ink ink;
    for (int x = cell.left() + 1; x < cell.right(); ++x) {
        bool dark = false;
        for (int y = cell.top() + 2; y < cell.bottom() - 1 && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 128;
        if (dark) {
            if (ink.left < 0)
                ink.left = x - cell.left();
            ink.right = cell.right() - x;
        }
    }
    return ink;
}

} // namespace

TEST_F(NumberDisplay, GridCellsReadByKindAndNumbersLineUpOnTheRight)
{
    dataset::DataSource source(&lines);
    grid::TableView view;
    view.setDataSource(&source);
    view.createColumnsForAllFields();
    view.setFooterVisible(true);
    view.resize(1200, 300);
    view.show();
    QApplication::processEvents();
    for (const Shown& s : kLines) {
        SCOPED_TRACE(s.field);
        const grid::GridColumn* column = view.columnByFieldName(q(s.field));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(view.cellDisplayText(0, column), grouped(s.first));
        EXPECT_EQ(view.cellDisplayText(1, column), grouped(s.second));
        const int c = view.indexOf(column);
        const auto alignment = view.model()->data(view.model()->index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(bool(alignment & Qt::AlignRight), s.right);
    }
    for (const Summed& s : kSums) {
        SCOPED_TRACE(s.field);
        grid::GridColumn* column = view.columnByFieldName(q(s.field));
        const int item = view.addFooterSummary(column, grid::SummaryKind::Sum, {});
        EXPECT_EQ(view.footerText(item), grouped(s.gridSum));
        // A count is a whole number whatever the column holds.
        const int count = view.addFooterSummary(column, grid::SummaryKind::Count, {});
        EXPECT_EQ(view.footerText(count), q("2"));
    }
}

TEST_F(NumberDisplay, CrossTabCellsAndTotalsReadByKindFromTheRight)
{
    pivot::PivotEngine engine;
    engine.setThreadCount(1);
    pivot::DatasetPivotSource source(lines, engine);
    engine.beginUpdate();
    engine.addField(q("Группа"), QStringLiteral("GRP"), pivot::PivotArea::Row, 0);
    for (const Summed& s : kSums)
        engine.addField(q(s.field), q(s.field), pivot::PivotArea::Data);
    pivot::PivotOptions options = engine.options();
    options.grandTotalsForSingleValues = true; // as the program's cross-tabs show them
    engine.setOptions(options);
    engine.endUpdate();
    pivot::PivotGrid grid;
    grid.setEngine(&engine);
    grid.resize(1400, 300);
    grid.show();
    QApplication::processEvents();
    ASSERT_EQ(engine.viewRowCount(), 2); // the group and the grand total
    const QImage painted = grid.grab().toImage();
    for (const Summed& s : kSums) {
        SCOPED_TRACE(s.field);
        const int column = engine.GetFieldByName(q(s.field))->areaIndex();
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(engine.cellDisplayText(row, column), grouped(s.crossTabSum));
            const Ink ink = inkOf(painted, grid.cellRect(row, column));
            ASSERT_GE(ink.left, 0) << "nothing painted in row " << row;
            EXPECT_LT(ink.right, ink.left) << "row " << row;
        }
    }
    // A count of amounts is whole, a window's own format stays.
    pivot::PivotField& amount = *engine.GetFieldByName(q("AMOUNT"));
    amount.setSummaryType(pivot::SummaryType::Count);
    EXPECT_EQ(engine.cellDisplayText(0, amount.areaIndex()), q("2"));
    amount.setSummaryType(pivot::SummaryType::Sum);
    amount.setDisplayFormat(QStringLiteral("0.0000"));
    EXPECT_EQ(engine.cellDisplayText(0, amount.areaIndex()), q("1136052,5932"));
}

TEST_F(NumberDisplay, AnExportedWorkbookKeepsTheExactValuesUnderTheNumberFormatOfTheirKind)
{
    dataset::DataSource source(&lines);
    grid::TableView view;
    view.setDataSource(&source);
    view.createColumnsForAllFields();
    const QString file = exporting::ExportGridToXLSX(folder.filePath(QStringLiteral("numbers")), view, true, true, true);
    const QJsonObject sheet =
        exporttest::readWorkbook(QStringLiteral("read_xlsx.py"), file)[u"sheets"][0].toObject();
    struct Exported
    {
        const char* field;
        double value;
        const char* format;
    };
    const std::vector<Exported> cases = {
        {"AMOUNT", 1135052.5932, "#,##0.00"}, {"QTY", 12.5, "#,##0.###"},    {"PIESOFSALE", 0.1428571428, "#,##0.00"},
        {"PIECES", 79685, "#,##0"},           {"IDWARES", 12345, "General"}, {"MARKED", 0.00659, "#,##0.00"},
        {"SHOWN", 1135052.5932, "0.0000"},
    };
    for (const Exported& e : cases) {
        SCOPED_TRACE(e.field);
        const int column = view.indexOf(view.columnByFieldName(q(e.field)));
        EXPECT_EQ(exporttest::cellAt(sheet, 0, column)[u"v"], q(e.field));
        const QJsonObject cell = exporttest::cellAt(sheet, 1, column);
        EXPECT_EQ(cell[u"t"], QStringLiteral("n"));
        EXPECT_DOUBLE_EQ(cell[u"v"].toDouble(), e.value);
        EXPECT_EQ(cell[u"f"], q(e.format));
    }
}
