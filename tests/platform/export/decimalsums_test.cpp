// Sums of decimal columns from the database to the screen and the files: a NUMERIC
// column sums to its exact decimal in the cross-tab (the engine and the text the
// grid paints), in a grid's footer and group summaries, and in their exports, where
// adding the doubles the values are held in would show binary residue
// ("706,383000000001"). DOUBLE PRECISION columns keep their floating-point sums.
#include "platform/dataset/datasource.h"
#include "platform/dataset/query.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/export/gridexport.h"
#include "platform/export/pivotexport.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "support/testdatabase.h"
#include "tests/platform/dataset/qtprinters.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace platform;
using dataset::DataType;
using pivot::PivotArea;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Lines of three groups; Q3 is NUMERIC(18,3), Q6 NUMERIC(18,6), QD DOUBLE PRECISION.
//   A: 60 x 11.6 and 10.383       = 706.383 (in double 706.383000000001)
//   B: 40 x -0.119, 0.125, a null = -4.635  (in double -4.63499999999999)
//   C: 50 x 1.00005 in Q6 only    = 50.0025 (in double 50.0025000000001); Q3, QD null
// All lines: Q3 701.748, Q6 751.7505 (in double 751.750499999999).
class DecimalSums : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database.configure(db);
        QString sql = QStringLiteral(
            "create table decimal_lines (id integer not null primary key, grp varchar(10),"
            " q3 numeric(18,3), q6 numeric(18,6), qd double precision);\n");
        int id = 0;
        auto line = [&](const char* group, const char* q3, const char* q6, const char* qd) {
            sql += QStringLiteral("insert into decimal_lines values (%1, '%2', %3, %4, %5);\n")
                       .arg(++id)
                       .arg(q(group), q(q3), q(q6), q(qd));
        };
        for (int i = 0; i < 60; ++i)
            line("A", "11.6", "11.6", "11.6");
        line("A", "10.383", "10.383", "10.383");
        for (int i = 0; i < 40; ++i)
            line("B", "-0.119", "-0.119", "-0.119");
        line("B", "0.125", "0.125", "0.125");
        line("B", "null", "null", "null");
        for (int i = 0; i < 50; ++i)
            line("C", "null", "1.00005", "null");
        db::Script script(db);
        script.setText(sql);
        script.execute();
        db.defaultTransaction().commit();
    }
    void TearDown() override
    {
        lines.close();
        db.close();
    }

    // The lines with Q3 twice: as the query makes its field (money, exact already) and
    // into a field declared floating point, as lists of documents declare quantities.
    void open(bool declared)
    {
        lines.sql().setText(
            QStringLiteral("select grp, q3, q3 as q3d, q6, qd from decimal_lines order by id"));
        if (declared) {
            lines.addField({.name = "GRP", .type = DataType::String, .size = 10});
            lines.addField({.name = "Q3", .type = DataType::Money});
            lines.addField({.name = "Q3D", .type = DataType::Double});
            lines.addField({.name = "Q6", .type = DataType::Double});
            lines.addField({.name = "QD", .type = DataType::Double});
        }
        lines.open();
    }

    support::TestDatabase database;
    db::Connection db;
    dataset::Query lines{db};
    QTemporaryDir folder;
};

// The cross-tab: groups in the rows, each column summed.
struct CrossTab
{
    explicit CrossTab(dataset::Query& lines) : source(lines, engine)
    {
        engine.setThreadCount(1);
        engine.beginUpdate();
        engine.addField(q("Группа"), QStringLiteral("GRP"), PivotArea::Row, 0);
        for (const char* column : {"Q3", "Q3D", "Q6", "QD"})
            engine.addField(q(column), q(column), PivotArea::Data);
        engine.endUpdate();
        grid.setEngine(&engine);
        grid.resize(800, 300);
        grid.show();
        QApplication::processEvents();
    }

    // The text the grid paints in the row of `group` ("" for the grand total).
    QString cell(const char* group, const char* column)
    {
        return engine.cellDisplayText(rowOf(group), engine.GetFieldByName(q(column))->areaIndex());
    }
    // The value behind that text.
    pivot::PivotValue value(const char* group, const char* column)
    {
        return engine.cellValue(rowOf(group), engine.GetFieldByName(q(column))->areaIndex());
    }
    int rowOf(const char* group) const
    {
        int row = engine.viewRowCount() - 1;
        for (int r = 0; r < engine.viewRowCount(); ++r)
            if (engine.viewRowItem(r)->displayText() == q(group))
                row = r;
        return row;
    }

    pivot::PivotEngine engine;
    pivot::DatasetPivotSource source;
    pivot::PivotGrid grid;
};

struct Case
{
    const char* group; // "" for all lines
    const char* column;
    const char* shown;
};

const std::vector<Case> kCases = {
    {"A", "Q3", "706,383"},
    {"A", "Q3D", "706,383"},
    {"A", "Q6", "706,383"},
    {"A", "QD", "706,383"},
    {"B", "Q3", "-4,635"},
    {"B", "Q3D", "-4,635"},
    {"B", "Q6", "-4,635"},
    {"B", "QD", "-4,635"},
    {"C", "Q3", ""},
    {"C", "Q3D", ""},
    {"C", "Q6", "50,0025"},
    {"", "Q3", "701,748"},
    {"", "Q3D", "701,748"},
    {"", "Q6", "751,7505"},
};

// The double nearest to a shown decimal ("706,383").
double exactValue(const char* shown)
{
    return q(shown).replace(u',', u'.').toDouble();
}

QString readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST_F(DecimalSums, CrossTabShowsTheExactSumsOfDecimalColumns)
{
    open(false);
    EXPECT_EQ(lines.fieldByName("Q3").dataType(), DataType::Money);
    EXPECT_EQ(lines.fieldByName("Q6").dataType(), DataType::Double);
    CrossTab tab(lines);
    for (int threads : {1, 4}) {
        tab.engine.setThreadCount(threads);
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.group) + " " + c.column + " on threads: " + std::to_string(threads));
            EXPECT_EQ(tab.cell(c.group, c.column), q(c.shown));
            // The text is rounded to the digits the column shows: the value itself is
            // the exact decimal, without residue.
            if (std::string(c.column) != "QD" && *c.shown) {
                EXPECT_EQ(tab.value(c.group, c.column).toReal(), exactValue(c.shown));
            }
        }
        // DOUBLE PRECISION keeps its floating-point sums: only their text is rounded.
        for (const auto& [group, decimal] : {std::pair{"A", 706.383}, std::pair{"B", -4.635}}) {
            const double sum = tab.value(group, "QD").toReal();
            EXPECT_NE(sum, decimal) << group;
            EXPECT_NEAR(sum, decimal, 1e-9) << group;
        }
    }
    // The field's own format, minimum, maximum and count are those of the values.
    pivot::PivotField& q6 = *tab.engine.GetFieldByName("Q6");
    q6.setDisplayFormat(QStringLiteral("0.000000"));
    EXPECT_EQ(tab.cell("", "Q6"), q("751,750500"));
    q6.setSummaryType(pivot::SummaryType::Max);
    EXPECT_EQ(tab.cell("", "Q6"), q("11,600000"));
    q6.setSummaryType(pivot::SummaryType::Min);
    EXPECT_EQ(tab.cell("B", "Q6"), q("-0,119000"));
    q6.setSummaryType(pivot::SummaryType::Count);
    q6.setDisplayFormat({});
    EXPECT_EQ(tab.cell("", "Q6"), q("152"));
}

TEST_F(DecimalSums, CrossTabExportsWriteTheExactSums)
{
    open(false);
    CrossTab tab(lines);
    const QString xml =
        readAll(exporting::cxExportPivotGridToXML(folder.filePath("tab"), tab.grid, true));
    EXPECT_TRUE(xml.contains(QStringLiteral(">706.383<"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral(">751.7505<")));
    const QString text = readAll(exporting::cxExportPivotGridToText(folder.filePath("tab"), tab.grid, true,
                                                                     QStringLiteral(";"), {}, {}));
    EXPECT_TRUE(text.contains(QStringLiteral("706,383;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("751,7505")));
}

TEST_F(DecimalSums, GridFooterAndGroupSummariesShowTheExactSums)
{
    open(true);
    dataset::DataSource source(&lines);
    grid::TableView view;
    view.setDataSource(&source);
    view.createColumnsForAllFields();
    view.setFooterVisible(true);
    view.setGroupFooterMode(grid::GroupFooterMode::AlwaysVisible);
    view.resize(600, 400);
    view.show();
    std::vector<std::pair<const char*, int>> footers;
    std::vector<std::pair<const char*, int>> groupSums;
    for (const char* column : {"Q3", "Q3D", "Q6"}) {
        footers.emplace_back(column, view.addFooterSummary(view.columnByFieldName(column), grid::SummaryKind::Sum, {}));
        groupSums.emplace_back(column,
                               view.addGroupSummary(view.columnByFieldName(column), grid::SummaryKind::Sum, {}));
    }
    view.groupBy(view.columnByFieldName("GRP"));
    QApplication::processEvents();
    // Collapsed, the groups are the view's rows in order.
    const std::map<QString, int> groupRow = {{q("A"), 0}, {q("B"), 1}, {q("C"), 2}};
    ASSERT_TRUE(view.isGroupRow(2));
    for (const Case& c : kCases) {
        if (std::string(c.column) == "QD")
            continue;
        SCOPED_TRACE(std::string(c.group) + " " + c.column);
        int item = -1;
        for (const auto& [column, index] : *c.group ? groupSums : footers)
            if (std::string(column) == c.column)
                item = index;
        const QString shown =
            *c.group ? view.groupFooterText(groupRow.at(q(c.group)), item) : view.footerText(item);
        EXPECT_EQ(shown, q(c.shown));
        if (*c.shown) {
            const QVariant sum =
                *c.group ? view.groupFooterValue(groupRow.at(q(c.group)), item) : view.footerValue(item);
            EXPECT_EQ(sum.toDouble(), exactValue(c.shown));
        }
    }

    const QString xml = readAll(exporting::ExportGridToXML(folder.filePath("grid"), view, true, true));
    EXPECT_TRUE(xml.contains(QStringLiteral(">706.383<"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral(">751.7505<")));
}
