// Pagination of printed tables, worked out by hand from the page geometry:
// A4 is 595 × 842 points, margins of 12.7 mm are 36 points, so the portrait
// body is 523 × 770 and the landscape body 770 × 523. A 9-point row is
// 9 × 1.3 + 2 × 2 = 15.7 points high; a 100-pixel column is 75 points wide.
#include "platform/print/cardlayout.h"
#include "platform/print/pagesetup.h"
#include "platform/print/tablelayout.h"
#include "sampletables.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace platform::print;
using printtest::crossTab;
using printtest::gridTable;

QSizeF bodyOf(const PageSetup& setup)
{
    return PageGeometry::of(setup).body.size();
}

PageSetup a4(QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    PageSetup setup;
    setup.orientation = orientation;
    return setup;
}

TEST(PageGeometry, BodyAndBandsOfA4AndLetter)
{
    const PageGeometry portrait = PageGeometry::of(a4());
    EXPECT_EQ(portrait.paper, QRectF(0, 0, 595, 842));
    EXPECT_EQ(portrait.body, QRectF(36, 36, 523, 770));
    // 6.35 mm is 18 points: the header band ends where the body starts, the
    // footer band starts where it ends.
    EXPECT_EQ(portrait.header, QRectF(36, 18, 523, 18));
    EXPECT_EQ(portrait.footer, QRectF(36, 806, 523, 18));

    PageSetup letter;
    letter.paper = QPageSize::Letter;
    letter.orientation = QPageLayout::Landscape;
    EXPECT_EQ(PageGeometry::of(letter).body, QRectF(36, 36, 720, 540));
}

TEST(PageGeometry, BandHigherThanItsMarginIsCutToTheMargin)
{
    PageSetup setup;
    setup.marginTop = 5;
    setup.headerHeight = 10;
    const PageGeometry geometry = PageGeometry::of(setup);
    EXPECT_NEAR(geometry.header.top(), 0, 1e-9);
    EXPECT_NEAR(geometry.header.bottom(), geometry.body.top(), 1e-9);
}

struct GridCase
{
    const char* name;
    QPageLayout::Orientation orientation;
    bool fitToPageWidth;
    bool shrinkToPageWidth;
    int pagesDown;
    int pagesAcross;
};

class GridPagination : public ::testing::TestWithParam<GridCase>
{
};

// 100 rows and 10 columns (750 points wide).
TEST_P(GridPagination, PagesDownAndAcross)
{
    const GridCase& c = GetParam();
    PageSetup setup = a4(c.orientation);
    setup.fitToPageWidth = c.fitToPageWidth;
    setup.shrinkToPageWidth = c.shrinkToPageWidth;
    const TableLayout layout(gridTable(100, 10), bodyOf(setup), setup);
    EXPECT_EQ(layout.pagesDown(), c.pagesDown);
    EXPECT_EQ(layout.pagesAcross(), c.pagesAcross);
    EXPECT_EQ(layout.pageCount(), c.pagesDown * c.pagesAcross);
}

INSTANTIATE_TEST_SUITE_P(
    Print, GridPagination,
    ::testing::Values(
        // (770 − 15.7) / 15.7 = 48.04: 48 rows a page; 523 / 75 = 6.97: 6 columns.
        GridCase{"portrait", QPageLayout::Portrait, false, false, 3, 2},
        // (523 − 15.7) / 15.7 = 32.3: 32 rows; 770 / 75 = 10.3: all 10 columns.
        GridCase{"landscape", QPageLayout::Landscape, false, false, 4, 1},
        // Columns narrowed to 52.3 points; rows keep their height.
        GridCase{"fitToWidth", QPageLayout::Portrait, true, false, 3, 1},
        // Scale 523 / 750: rows of 10.95 points, (770 − 10.95) / 10.95 = 69.3 rows a page.
        GridCase{"shrinkToWidth", QPageLayout::Portrait, false, true, 2, 1},
        // Narrower than the page already: shrinking changes nothing.
        GridCase{"shrinkLandscape", QPageLayout::Landscape, false, true, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TablePagination, RowsAndColumnsOfEachPageRunDownThenAcross)
{
    const PageSetup setup = a4();
    const TableLayout layout(gridTable(100, 10), bodyOf(setup), setup);
    ASSERT_EQ(layout.pageCount(), 6);
    const int firstRows[] = {0, 48, 96, 0, 48, 96};
    const int rowCounts[] = {48, 48, 4, 48, 48, 4};
    for (int page = 0; page < 6; ++page) {
        EXPECT_EQ(layout.pageFirstRow(page), firstRows[page]) << page;
        EXPECT_EQ(layout.pageRowCount(page), rowCounts[page]) << page;
        EXPECT_EQ(layout.pageColumns(page),
                  page < 3 ? std::vector<int>({0, 1, 2, 3, 4, 5}) : std::vector<int>({6, 7, 8, 9}))
            << page;
    }
}

TEST(TablePagination, CrossTabRepeatsItsRowHeaderColumnsOnEveryPageAcross)
{
    // Row headers 2 × 90 points leave 343 points: five 60-point months a page.
    // Two header rows leave 738.6 points: 47 rows a page.
    const PageSetup setup = a4();
    const TableLayout layout(crossTab(60), bodyOf(setup), setup);
    ASSERT_EQ(layout.pagesAcross(), 3);
    ASSERT_EQ(layout.pagesDown(), 2);
    EXPECT_EQ(layout.pageColumns(0), std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(layout.pageColumns(2), std::vector<int>({0, 1, 7, 8, 9, 10, 11}));
    EXPECT_EQ(layout.pageColumns(4), std::vector<int>({0, 1, 12, 13}));
    EXPECT_EQ(layout.pageRowCount(0), 47);
    EXPECT_EQ(layout.pageRowCount(1), 13);
}

TEST(TablePagination, ColumnsFillingTheBodyExactlyStayOnOnePage)
{
    // Letter landscape: a 720-point body less 180 points of row headers holds
    // exactly nine 60-point months.
    PageSetup setup;
    setup.paper = QPageSize::Letter;
    setup.orientation = QPageLayout::Landscape;
    const TableLayout layout(crossTab(60), bodyOf(setup), setup);
    EXPECT_EQ(layout.pageColumns(0).size(), 11u);
    EXPECT_EQ(layout.pagesAcross(), 2);
}

TEST(TablePagination, FitAndShrinkPutACrossTabOnOnePageAcross)
{
    for (bool fit : {true, false}) {
        PageSetup setup = a4();
        setup.fitToPageWidth = fit;
        setup.shrinkToPageWidth = !fit;
        const TableLayout layout(crossTab(60), bodyOf(setup), setup);
        EXPECT_EQ(layout.pagesAcross(), 1) << fit;
        EXPECT_EQ(layout.pageColumns(0).size(), 14u) << fit;
    }
}

TEST(TablePagination, RowsOfSeveralLinesAreHigher)
{
    PrintTable table = gridTable(100, 2);
    for (PrintRow& row : table.rows)
        row[0].text += QStringLiteral("\nвторая");
    // 2 × 11.7 + 4 = 27.4 points: (770 − 15.7) / 27.4 = 27.5 rows a page.
    const PageSetup setup = a4();
    const TableLayout layout(table, bodyOf(setup), setup);
    EXPECT_EQ(layout.pageRowCount(0), 27);
    EXPECT_EQ(layout.pagesDown(), 4);
}

TEST(TablePagination, EdgeCasesStillGiveWholePages)
{
    const PageSetup setup = a4();
    // No rows: one page with the captions.
    EXPECT_EQ(TableLayout(gridTable(0, 3), bodyOf(setup), setup).pageCount(), 1);
    // No source at all: one empty page.
    EXPECT_EQ(TableLayout(PrintTable{}, bodyOf(setup), setup).pageCount(), 1);
    // A column wider than the page gets a page of its own, cut at the edge.
    PrintTable wide = gridTable(3, 3);
    wide.columnWidths = {100, 2000, 100};
    const TableLayout layout(wide, bodyOf(setup), setup);
    EXPECT_EQ(layout.pagesAcross(), 3);
    EXPECT_EQ(layout.pageColumns(1), std::vector<int>({1}));
}

struct BadSpan
{
    const char* name;
    int row;
    int column;
    int columnSpan;
    int rowSpan;
};

class InvalidMerges : public ::testing::TestWithParam<BadSpan>
{
};

TEST_P(InvalidMerges, AreRefused)
{
    PrintTable table = gridTable(4, 3);
    table.rows[0][1].spanning(2, 2); // a valid range the bad one may run into
    const BadSpan& bad = GetParam();
    table.rows[bad.row][bad.column].spanning(bad.columnSpan, bad.rowSpan);
    const PageSetup setup = a4();
    EXPECT_THROW(TableLayout(table, bodyOf(setup), setup), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Print, InvalidMerges,
                         ::testing::Values(BadSpan{"pastTheLastColumn", 2, 2, 2, 1},
                                           BadSpan{"pastTheLastRow", 3, 0, 1, 2},
                                           BadSpan{"overlapping", 1, 0, 2, 1},
                                           BadSpan{"zeroWide", 2, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CardPagination, CardsSideBySideInRowsDownThePage)
{
    CardSet cards;
    cards.cardWidth = 240; // 180 points: two cards and a gap across 523 points
    for (int card = 0; card < 30; ++card) {
        std::vector<CardField> fields;
        for (int field = 0; field < 5; ++field)
            fields.push_back({QStringLiteral("Поле%1").arg(field), QStringLiteral("з%1").arg(card)});
        cards.cards.push_back(fields);
    }
    // A card is 5 × 15.7 = 78.5 points high, a row of cards 84.5 with its gap:
    // nine rows fit 770 points, so 18 cards a page.
    const PageSetup setup = a4();
    const CardLayout layout(cards, bodyOf(setup), setup);
    EXPECT_EQ(layout.cardsAcross(), 2);
    ASSERT_EQ(layout.pageCount(), 2);
    EXPECT_EQ(layout.pageCardCount(0), 18);
    EXPECT_EQ(layout.pageFirstCard(1), 18);
    EXPECT_EQ(layout.pageCardCount(1), 12);
}

// Shading: on, a caption without a fill of its own is grey and a body cell's
// own fill is printed; off, both stay white.
TEST(TablePainting, ShadingPrintsFillsOrLeavesThemOut)
{
    PrintTable table;
    table.columnWidths = {100, 100};
    table.headerRows = {{PrintCell{}, PrintCell{}}};
    table.rows = {{PrintCell{}.filled(QColor(255, 200, 0)), PrintCell{}}};
    const PageSetup setup = a4();
    const TableLayout layout(table, bodyOf(setup), setup);

    for (bool shading : {true, false}) {
        QImage image(600, 850, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintContext context;
        context.shading = shading;
        layout.paintPage(painter, 0, PageGeometry::of(setup).body, context);
        painter.end();
        // Body at (36, 36); the caption row is 15.7 high, the body row below it.
        const QColor caption = image.pixelColor(70, 44);
        const QColor filled = image.pixelColor(70, 60);
        const QColor plain = image.pixelColor(150, 60);
        EXPECT_EQ(caption, shading ? QColor(0xD9, 0xD9, 0xD9) : QColor(Qt::white)) << shading;
        EXPECT_EQ(filled, shading ? QColor(255, 200, 0) : QColor(Qt::white)) << shading;
        EXPECT_EQ(plain, QColor(Qt::white)) << shading;
    }
}

} // namespace
