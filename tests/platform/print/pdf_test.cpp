// Links printed to PDF and read back with pdfinfo and pdftotext: the page
// count, the captions repeated at the top of every page, the row headers
// repeated at the left of every page across, and the cells of each page.
#include "pdftext.h"
#include "platform/print/printdocument.h"
#include "platform/print/printlink.h"
#include "platform/ui/apperror.h"
#include "sampletables.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace platform::print;
using namespace printtest;

// The words of each page: every cell text of the samples is one word.
std::vector<QSet<QString>> pageWords(const QString& path)
{
    // One set per page, so order and repeats within a page do not matter, only which cell texts
    // appear.
    std::vector<QSet<QString>> pages;
    for (const QString& text : pdfPageTexts(path)) {
        // Splitting on any whitespace run copes with the spaces and newlines pdftotext puts
        // between cells.
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        pages.emplace_back(words.begin(), words.end());
    }
    return pages;
}

class PdfPrint : public ::testing::Test
{
protected:
    // Every PDF goes into the fixture's temporary folder, which is removed with the fixture.
    QString pdf(const QString& name) const { return folder.filePath(name + QStringLiteral(".pdf")); }

    // Returns the page count printLinkToPdf reports, which the tests compare with what pdfinfo
    // reads from the file.
    int print(PrintLink& link, const QString& name) { return printLinkToPdf(link, pdf(name)); }

    QTemporaryDir folder;
};

TEST_F(PdfPrint, GridPagesRepeatTheCaptionsAndShowTheirOwnCells)
{
    PrintLink link(QStringLiteral("grid"));
    link.setSource([] { return gridTable(100, 10); });
    // 100 rows by 10 columns on portrait A4: (770 − 15.7) / 15.7 = 48 rows a page, so 3 pages
    // down. Six columns fit across, so the two bands across make 6 pages.
    ASSERT_EQ(print(link, QStringLiteral("grid")), 6);
    ASSERT_EQ(pdfPageCount(pdf(QStringLiteral("grid"))), 6);
    // 595 x 842 points is portrait A4.
    EXPECT_EQ(pdfPageSize(pdf(QStringLiteral("grid"))), QStringLiteral("595 x 842"));

    // Down, then across: rows 1-48, 49-96, 97-100 of columns 1-6, then of 7-10.
    const std::vector<QSet<QString>> pages = pageWords(pdf(QStringLiteral("grid")));
    ASSERT_EQ(pages.size(), 6u);
    // Pages run down one band of columns before moving across: pages 1-3 hold columns 1-6 and
    // pages 4-6 columns 7-10.
    const int firstRow[] = {1, 49, 97, 1, 49, 97};
    const int lastRow[] = {48, 96, 100, 48, 96, 100};
    for (int page = 0; page < 6; ++page) {
        const int firstColumn = page < 3 ? 1 : 7;
        const int lastColumn = page < 3 ? 6 : 10;
        QSet<QString> expected;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Each page's set includes the captions of its own columns, which is how the repeated
            // heading is checked.
            expected.insert(gridCaption(column));
            for (int row = firstRow[page]; row <= lastRow[page]; ++row)
                expected.insert(gridCell(row, column));
        }
        EXPECT_EQ(pages[page], expected) << "page " << page + 1;
    }
}

TEST_F(PdfPrint, CrossTabPagesAcrossAndDownRepeatRowAndColumnHeaders)
{
    PrintLink link(QStringLiteral("cross"));
    link.setSource([] { return crossTab(60); });
    // Sixty goods by twelve months: 47 goods on the first page and 13 on the second, times three
    // bands of months, make 6 pages.
    ASSERT_EQ(print(link, QStringLiteral("cross")), 6);
    ASSERT_EQ(pdfPageCount(pdf(QStringLiteral("cross"))), 6);
    const std::vector<QSet<QString>> pages = pageWords(pdf(QStringLiteral("cross")));
    ASSERT_EQ(pages.size(), 6u);

    // Months 0-4, 5-9, 10-11 across; goods 1-47 and 48-60 down.
    const int firstMonth[] = {0, 5, 10};
    const int lastMonth[] = {4, 9, 11};
    for (int page = 0; page < 6; ++page) {
        const int band = page / 2;
        // Within a band, even page indexes hold goods 1-47 and odd ones goods 48-60, and page / 2
        // picks the band.
        const int firstRow = page % 2 == 0 ? 1 : 48;
        const int lastRow = page % 2 == 0 ? 47 : 60;
        // The row-header captions repeat on every page, across and down.
        QSet<QString> expected{QStringLiteral("Группа"), QStringLiteral("Товар")};
        for (int month = firstMonth[band]; month <= lastMonth[band]; ++month) {
            expected.insert(crossMonth(month));
            // Months 0-5 carry the year 2025 and months 6-11 the year 2026 as their year heading.
            expected.insert(month < 6 ? QStringLiteral("2025") : QStringLiteral("2026"));
            for (int row = firstRow; row <= lastRow; ++row)
                expected.insert(crossCell(row, month));
        }
        for (int row = firstRow; row <= lastRow; ++row) {
            expected.insert(QStringLiteral("Товар%1").arg(row));
            // A merged group cut by the page break shows its name on both pages.
            expected.insert(QStringLiteral("Группа%1").arg((row - 1) / 10 + 1));
        }
        EXPECT_EQ(pages[page], expected) << "page " << page + 1;
    }
    // Goods 41-50 form Группа5 and the break falls after good 47, so the group is split across
    // pages 1 and 2.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Группа5")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Группа5")));
}

TEST_F(PdfPrint, FitAndShrinkToWidthLeaveOnePageAcross)
{
    struct Case
    {
        const char* name;
        bool fit;
        bool shrink;
        int lastRowOfPageOne;
    };
    // A4 landscape: the 900-point cross-tab would take two pages across of the
    // 770-point body. Fitting narrows the columns only, so the rows stay 15.7
    // points: (523 − 31.4) / 15.7 = 31.3 goods a page. Shrinking scales
    // everything by 770 / 900: rows of 13.43 points, (523 − 26.86) / 13.43 = 36.9.
    for (const Case& c : {Case{"fit", true, false, 31}, Case{"shrink", false, true, 36}}) {
        PrintLink link(QString::fromLatin1(c.name));
        link.pageSetup().orientation = QPageLayout::Landscape;
        link.pageSetup().fitToPageWidth = c.fit;
        link.pageSetup().shrinkToPageWidth = c.shrink;
        link.setSource([] { return crossTab(60); });
        // Both modes leave one page across, so the 60 goods take two pages down whatever the row
        // height.
        EXPECT_EQ(print(link, link.name()), 2) << c.name;
        EXPECT_EQ(pdfPageCount(pdf(link.name())), 2) << c.name;
        const std::vector<QSet<QString>> pages = pageWords(pdf(link.name()));
        ASSERT_EQ(pages.size(), 2u) << c.name;
        for (const QSet<QString>& page : pages) {
            for (int month = 0; month < 12; ++month)
                EXPECT_TRUE(page.contains(crossMonth(month))) << c.name << " " << month;
        }
        // These three checks pin the break between the last good of page one and the first of page
        // two.
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Товар%1").arg(c.lastRowOfPageOne))) << c.name;
        EXPECT_TRUE(pages[1].contains(QStringLiteral("Товар%1").arg(c.lastRowOfPageOne + 1))) << c.name;
        EXPECT_FALSE(pages[0].contains(QStringLiteral("Товар%1").arg(c.lastRowOfPageOne + 1))) << c.name;
    }
}

TEST_F(PdfPrint, OrientationChangesThePaperAndThePageCount)
{
    PrintLink link(QStringLiteral("landscape"));
    link.pageSetup().orientation = QPageLayout::Landscape;
    link.setSource([] { return gridTable(100, 10); });
    // In landscape, (523 − 15.7) / 15.7 = 32.3, so 32 rows a page and four pages down for 100
    // rows. Four pages in all means all ten columns share one page across.
    EXPECT_EQ(print(link, link.name()), 4);
    EXPECT_EQ(pdfPageCount(pdf(link.name())), 4);
    // The paper turns: 842 wide by 595 high.
    EXPECT_EQ(pdfPageSize(pdf(link.name())), QStringLiteral("842 x 595"));
}

TEST_F(PdfPrint, HeaderTextAndPageNumbersOnEveryPage)
{
    PrintLink link(QStringLiteral("numbered"));
    link.pageSetup().headerText = QStringLiteral("Остатки");
    link.pageSetup().pageNumbers = true;
    link.setSource([] { return gridTable(100, 3); });
    ASSERT_EQ(print(link, link.name()), 3);
    const QStringList pages = pdfPageTexts(pdf(link.name()));
    ASSERT_EQ(pages.size(), 3);
    for (int page = 0; page < 3; ++page) {
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Остатки"))) << page;
        // Each page names its own number and the total, e.g. "Страница 2 из 3" on the second.
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Страница %1 из 3").arg(page + 1)))
            << pages[page].toStdString();
    }
}

TEST_F(PdfPrint, CardsPrintCaptionsAndValues)
{
    PrintLink link(QStringLiteral("cards"));
    link.setSource([] {
        CardSet cards;
        for (int card = 1; card <= 30; ++card)
            cards.cards.push_back({{QStringLiteral("Товар"), QStringLiteral("Хлеб%1").arg(card)},
                                   {QStringLiteral("Цена"), QStringLiteral("%1,50").arg(card)}});
        return cards;
    });
    // 2 × 15.7 = 31.4 points a card, 37.4 with the gap: 20 rows of two cards a page.
    ASSERT_EQ(print(link, link.name()), 1);
    const std::vector<QSet<QString>> pages = pageWords(pdf(link.name()));
    ASSERT_EQ(pages.size(), 1u);
    for (int card = 1; card <= 30; ++card)
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Хлеб%1").arg(card))) << card;
    // The caption repeats on every card; the set checks only that it is present.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Цена")));
}

TEST_F(PdfPrint, ChartPrintsOnOnePageAsAPicture)
{
    QChart chart;
    // QChart takes ownership of the series added to it, and the series of its set, so these raw
    // news are not deleted here.
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("Продажи"));
    *set << 3 << 5 << 2;
    series->append(set);
    chart.addSeries(series);
    chart.resize(640, 400);

    PrintLink link(QStringLiteral("chart"));
    link.pageSetup().orientation = QPageLayout::Landscape;
    // The chart is captured by reference, so the source draws it as it is when printing runs.
    link.setSource([&chart] { return ChartPicture::of(chart); });
    ASSERT_EQ(print(link, link.name()), 1);
    EXPECT_EQ(pdfPageCount(pdf(link.name())), 1);

    QProcess images;
    // pdfimages -list prints the size of every embedded image without extracting it.
    images.start(QStringLiteral("/usr/bin/pdfimages"), {QStringLiteral("-list"), pdf(link.name())});
    ASSERT_TRUE(images.waitForFinished(60000));
    // A two-line heading, then one line per image. The 640 × 400 chart takes the
    // landscape body's width, 770 × 481.25 points, drawn at 200 dpi.
    const QStringList lines =
        QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    const QStringList fields = lines[2].split(' ', Qt::SkipEmptyParts);
    // Field 3 is the width and field 4 the height in pixels. 770 / 72 × 200 = 2138.9 rounds to
    // 2139, and 481.25 / 72 × 200 = 1336.8 rounds to 1337, where 481.25 = 770 × 400 / 640.
    EXPECT_EQ(fields.value(3).toInt(), 2139) << lines[2].toStdString();
    EXPECT_EQ(fields.value(4).toInt(), 1337) << lines[2].toStdString();
}

TEST_F(PdfPrint, AFolderThatCannotBeWrittenLeavesNoFileAndSaysSo)
{
    PrintLink link(QStringLiteral("nowhere"));
    link.setSource([] { return gridTable(3, 3); });
    // The "missing" subfolder is never created, so the output file cannot be opened.
    const QString path = folder.filePath(QStringLiteral("missing/out.pdf"));
    try {
        printLinkToPdf(link, path);
        ADD_FAILURE() << "printed into a missing folder";
    } catch (const platform::AppError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Не удалось записать файл «%1»: ").arg(path)))
            << error.what();
    }
    // A failed write must leave no partial file behind.
    EXPECT_FALSE(QFile::exists(path));
}

// The page as pdftoppm rasterises it at 72 dpi, one pixel a point.
QImage rasterPage(const QString& pdfPath, int page)
{
    // With -singlefile and -gray, pdftoppm writes the stem plus ".pgm", which QImage then loads.
    const QString stem = pdfPath + QStringLiteral("-page");
    QProcess raster;
    raster.start(QStringLiteral("/usr/bin/pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                  QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                  QStringLiteral("-l"), QString::number(page), pdfPath, stem});
    // A timeout is only recorded; the image below is then null and the caller's size check fails.
    EXPECT_TRUE(raster.waitForFinished(60000));
    return QImage(stem + QStringLiteral(".pgm"));
}

TEST(PdfClipping, ARowHigherThanThePageStopsAtTheBodysEdge)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tall.pdf"));
    PrintLink link(QStringLiteral("tall"));
    link.setSource([] {
        PrintTable table = printtest::gridTable(1, 1);
        QStringList lines;
        for (int line = 0; line < 100; ++line)
            lines << QStringLiteral("строка%1").arg(line);
        // One cell of 100 lines is far taller than the 770-point body, so it cannot fit on the
        // page and must be cut at the body's edge.
        table.rows[0][0].text = lines.join(QLatin1Char('\n'));
        return table;
    });
    ASSERT_EQ(printLinkToPdf(link, path), 1);
    const QImage page = rasterPage(path, 1);
    // At 72 dpi a portrait A4 page is 595 by 842 pixels.
    ASSERT_EQ(page.size(), QSize(595, 842));
    // The body ends 36 points above the paper's bottom (at 806); nothing is drawn
    // below it and the pixels of its edge.
    for (int y = 810; y < 842; ++y) {
        for (int x = 0; x < 595; ++x)
            ASSERT_EQ(qGray(page.pixel(x, y)), 255) << x << "," << y;
    }
    // Inside the body the cell's frame runs down its left edge.
    EXPECT_LT(qGray(page.pixel(36, 700)), 128);
}

} // namespace
