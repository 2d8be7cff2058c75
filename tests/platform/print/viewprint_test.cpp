// Real views printed through their adapters to PDF and read back with poppler:
// a grid's captions on every page and all its rows once, a cross-tab's column
// headers and row headers repeated on every page across and down.
#include "pdftext.h"
#include "platform/dataset/datasource.h"
#include "platform/grid/cardview.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/print/componentprinter.h"
#include "platform/print/gridprint.h"
#include "platform/print/pivotprint.h"
#include "platform/print/printdocument.h"
#include "tests/platform/pivot/widget/pivotgridfixture.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace platform::print;
using namespace printtest;

// Splits each page's text from pdfPageTexts on runs of whitespace and keeps one word set per page.
// Tests can then check membership but cannot count repeats within a single page.
std::vector<QSet<QString>> pageWords(const QString& path)
{
    std::vector<QSet<QString>> pages;
    for (const QString& text : pdfPageTexts(path)) {
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        pages.emplace_back(words.begin(), words.end());
    }
    return pages;
}

// 120 goods with a code, a name and an amount, and the amount's sum in the footer.
struct LongGrid
{
    // Adds 120 records with ID i, NAME "Товар<i>" and SUM 1.5 × i. It then binds the view, creates
    // its columns and adds a sum in the footer.
    LongGrid()
    {
        using namespace platform::dataset;
        lines.addField({.name = "ID", .type = DataType::Int32, .displayLabel = "Код"});
        lines.addField({.name = "NAME", .type = DataType::String, .displayLabel = "Товар"});
        lines.addField(
            {.name = "SUM", .type = DataType::Money, .displayLabel = "Сумма", .displayFormat = "0.00"});
        // Fields are declared before the dataset is opened empty; records are then appended and
        // posted one at a time.
        lines.openEmpty();
        for (int i = 1; i <= 120; ++i) {
            lines.append();
            lines.field(0).setValue(i);
            lines.field(1).setValue(QStringLiteral("Товар%1").arg(i));
            lines.field(2).setValue(i * 1.5);
            lines.post();
        }
        view.setDataSource(&source);
        view.createColumnsForAllFields();
        view.columnByFieldName("SUM")->setWidth(200); // wide enough for the footer's text
        view.setFooterVisible(true);
        // The quoted word in the format precedes the sum, so the footer reads as two
        // space-separated words.
        view.addFooterSummary(view.columnByFieldName("SUM"), platform::grid::SummaryKind::Sum,
                              QStringLiteral("\"Итого \"0.00"));
    }

    // Members are built in declaration order: source points at lines and view at source, and they
    // are destroyed in reverse order.
    platform::dataset::Dataset lines;
    platform::dataset::DataSource source{&lines};
    platform::grid::TableView view;
};

TEST(ViewPrint, GridLinkPrintsEveryRowOnceWithTheCaptionsOnEveryPage)
{
    QTemporaryDir folder;
    LongGrid grid;
    // The link's name is the printer's name followed by Link1, as the next check expects.
    ComponentPrinter printer(QStringLiteral("dxComponentPrinterCrossAnal"));
    PrintLink& link = addViewLink(printer, &grid.view);
    EXPECT_EQ(link.name(), QStringLiteral("dxComponentPrinterCrossAnalLink1"));
    const QString pdf = folder.filePath(QStringLiteral("grid.pdf"));
    // 120 rows and the footer at 48 rows a page.
    ASSERT_EQ(printer.printToPdf(1, pdf), 3);
    ASSERT_EQ(pdfPageCount(pdf), 3);
    const std::vector<QSet<QString>> pages = pageWords(pdf);
    ASSERT_EQ(pages.size(), 3u);
    // Counts how often each goods word appears across all pages. The size() > 5 test drops the
    // bare caption, which is exactly the five-letter prefix.
    QMap<QString, int> seen;
    for (const QSet<QString>& page : pages) {
        for (const char* caption : {"Код", "Товар", "Сумма"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(caption))) << caption;
        for (const QString& word : page) {
            if (word.startsWith(QStringLiteral("Товар")) && word.size() > 5)
                ++seen[word];
        }
    }
    // 120 distinct goods, each seen exactly once, means no row was lost or repeated at a page
    // break.
    EXPECT_EQ(seen.size(), 120);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    // The footer is checked on the last page only.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Итого")));
    // The sum 1.5 × (1 + ... + 120) as the footer shows it.
    ASSERT_TRUE(grid.view.footerText(0).endsWith(QStringLiteral("10890,00")));
    // The footer text, split on spaces, must appear word for word on the last page.
    for (const QString& word : grid.view.footerText(0).split(u' '))
        EXPECT_TRUE(pages[2].contains(word)) << word.toStdString();
}

TEST(ViewPrint, GridTableFollowsTheViewsColumnsAndGroups)
{
    LongGrid grid;
    // The printed table follows the view's state: the hidden column is left out and the grouping
    // changes the body rows.
    grid.view.columnByFieldName("ID")->setVisible(false);
    grid.view.groupBy(grid.view.columnByFieldName("SUM"));
    const PrintTable table = gridPrintTable(grid.view);
    ASSERT_EQ(table.columnWidths.size(), 2u);
    ASSERT_EQ(table.headerRows.size(), 1u);
    EXPECT_EQ(table.headerRows[0][0].text, QStringLiteral("Товар"));
    // Collapsed groups print as their group rows, one caption across the columns.
    ASSERT_EQ(table.rows.size(), 121u);
    // The first body row is a group row whose bold caption spans both printed columns.
    EXPECT_EQ(table.rows[0][0].text, grid.view.groupRowText(0));
    EXPECT_EQ(table.rows[0][0].columnSpan, 2);
    EXPECT_TRUE(table.rows[0][0].bold);
}

TEST(ViewPrint, CardViewOnAGridLevelPrintsItsCardsAsCaptionAndValue)
{
    LongGrid data;
    platform::grid::CardView cards;
    cards.setDataSource(&data.source);
    cards.createRow(QStringLiteral("NAME"), QStringLiteral("Товар"));
    cards.createRow(QStringLiteral("SUM"), QStringLiteral("Сумма"));
    cards.setCardWidth(180);
    platform::grid::Grid grid;
    grid.addLevel(QStringLiteral("Карточки"), 0, &cards);

    // The grid's card level yields a CardSet source rather than a PrintTable.
    const PrintSource source = viewPrintSource(&grid);
    ASSERT_TRUE(std::holds_alternative<CardSet>(source));
    const CardSet& set = std::get<CardSet>(source);
    EXPECT_EQ(set.cardWidth, 180);
    ASSERT_EQ(set.cards.size(), 120u);
    ASSERT_EQ(set.cards[1].size(), 2u);
    EXPECT_EQ(set.cards[1][0].caption, QStringLiteral("Товар"));
    EXPECT_EQ(set.cards[1][0].value, QStringLiteral("Товар2"));
    // Record 2 has a sum of 3, printed through the "0.00" display format with a comma as the
    // decimal separator.
    EXPECT_EQ(set.cards[1][1].value, QStringLiteral("3,00"));
}

TEST(ViewPrint, ALinkOfAViewThatIsGoneIsEmpty)
{
    // The link outlives the view it is bound to; once the block ends, the link must still print.
    PrintLink link(QStringLiteral("gone"));
    {
        LongGrid grid;
        bindPrintLink(link, &grid.view);
        // While the view exists, the link's source has the full 121 rows.
        ASSERT_EQ(std::get<PrintTable>(viewPrintSource(&grid.view)).rows.size(), 121u);
    }
    QTemporaryDir folder;
    // The returned page count is 1: a single empty page for the view that no longer exists.
    EXPECT_EQ(printLinkToPdf(link, folder.filePath(QStringLiteral("gone.pdf"))), 1);
}

TEST(ViewPrint, CrossTabPagesRepeatTheRowHeadersAcrossAndTheColumnHeadersDown)
{
    QTemporaryDir folder;
    pivotwidgettest::GridFixture fixture;
    // Moving the group field to row position 1 gives two row-header columns, shop then group.
    fixture.group->moveTo(platform::pivot::PivotArea::Row, 1);
    // Wide data fields push the cross-tab onto several pages across.
    fixture.grid.setFieldWidth(*fixture.sum, 300);
    fixture.grid.setFieldWidth(*fixture.quantity, 300);

    const PrintTable table = pivotPrintTable(fixture.grid);
    // Two row-header columns (shop, group) repeated; two column-header levels.
    EXPECT_EQ(table.repeatedColumns, 2);
    ASSERT_EQ(table.headerRows.size(), 2u);
    EXPECT_EQ(table.headerRows[0][0].columnSpan, 2);
    EXPECT_EQ(table.headerRows[0][0].rowSpan, 2);
    EXPECT_EQ(table.headerRows[0][2].columnSpan, 2); // month 1 over sum and quantity
    EXPECT_EQ(table.rows[0][0].text, QStringLiteral("Восток"));
    EXPECT_EQ(table.rows[0][0].rowSpan, 2);

    ComponentPrinter printer(QStringLiteral("p"));
    const QString pdf = folder.filePath(QStringLiteral("cross.pdf"));
    PrintLink& bound = addViewLink(printer, &fixture.grid);
    // linkNumber maps the link's name back to the number that printToPdf takes.
    const int pages = printer.printToPdf(printer.linkNumber(bound.name()), pdf);
    ASSERT_GT(pages, 1);
    const std::vector<QSet<QString>> words = pageWords(pdf);
    ASSERT_EQ(int(words.size()), pages);
    for (const QSet<QString>& page : words) {
        // Row and column headers must appear on every page, both across and down.
        for (const char* header : {"Магазин", "Восток", "Запад", "Центр", "Молоко", "итог>"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(header))) << header;
    }
    EXPECT_TRUE(words.front().contains(QStringLiteral("Сумма")));
    EXPECT_TRUE(words.front().contains(QStringLiteral("100,00")));
    // The grand total of the sums on one of the pages across.
    EXPECT_TRUE(pdfPageTexts(pdf).join(u'\n').contains(QStringLiteral("842,75")));
}

} // namespace
