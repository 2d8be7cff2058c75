/*
 * Tests the SpreadsheetML writer by parsing its output with QXmlStreamReader. readSpreadsheetMl
 * walks the document once. It resolves each cell's grid position from ss:Index and from the
 * MergeAcross and MergeDown ranges before it, and collects each style's number format, bold and
 * fill by style ID. The tests then look cells up by row and column. One test checks the shared
 * sample; the other checks that a control character is replaced while a line break survives.
 */
#include "platform/export/exportfile.h"
#include "platform/export/xmlsheetwriter.h"
#include "samplesheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <array>
#include <gtest/gtest.h>

using namespace platform::exporting;
using namespace exporttest;

namespace {

// Every element is expected in this namespace, and attributes are looked up in it as well.
const QString ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

// What Qt's XML reader finds in a SpreadsheetML file: the cells by position
// (ss:Index and merged ranges resolved), their type, text and style, the styles'
// number formats, fonts and fills.
struct ReadCell
{
    QString type, text, style;
    int mergeAcross = 0, mergeDown = 0;
};
struct ReadBook
{
    QString sheetName;
    std::map<std::pair<int, int>, ReadCell> cells;
    std::map<QString, QString> numberFormats, fills;
    std::map<QString, bool> bold;
    int rows = 0;
};

ReadBook readSpreadsheetMl(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    ReadBook book;
    QString style;
    int row = -1, column = -1;
    std::map<int, int> coveredUntilRow; // column -> last row a range above covers
    ReadCell* cell = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        EXPECT_EQ(xml.namespaceUri().toString(), ns);
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.name();
        // A Style element opens before its NumberFormat, Font and Interior children, so style
        // holds the ID those children belong to.
        if (name == u"Style") {
            style = a.value(ns, QLatin1String("ID")).toString();
        } else if (name == u"NumberFormat") {
            book.numberFormats[style] = a.value(ns, QLatin1String("Format")).toString();
        } else if (name == u"Font") {
            book.bold[style] = a.value(ns, QLatin1String("Bold")) == u"1";
        } else if (name == u"Interior") {
            book.fills[style] = a.value(ns, QLatin1String("Color")).toString();
        } else if (name == u"Worksheet") {
            book.sheetName = a.value(ns, QLatin1String("Name")).toString();
        } else if (name == u"Row") {
            // Rows count from 0. column restarts at −1 so that the first Cell lands on 0.
            ++row;
            column = -1;
            book.rows = row + 1;
        } else if (name == u"Cell") {
            ++column;
            // ss:Index is 1-based, hence the − 1. Without it, positions still covered by a
            // MergeDown from an earlier row are skipped. In the sample's second row, column 0 is
            // covered by "Магазин" until row 1, so "Сумма" lands on column 1.
            if (a.hasAttribute(ns, QLatin1String("Index")))
                column = a.value(ns, QLatin1String("Index")).toInt() - 1;
            else
                while (coveredUntilRow.count(column) && coveredUntilRow[column] >= row)
                    ++column;
            cell = &book.cells[{row, column}];
            cell->style = a.value(ns, QLatin1String("StyleID")).toString();
            cell->mergeAcross = a.value(ns, QLatin1String("MergeAcross")).toInt();
            cell->mergeDown = a.value(ns, QLatin1String("MergeDown")).toInt();
            // Marks every column of the range as covered down to its last row, then moves column
            // to the range's last column so that the next Cell follows it.
            for (int c = column; c <= column + cell->mergeAcross; ++c)
                coveredUntilRow[c] = row + cell->mergeDown;
            column += cell->mergeAcross;
        } else if (name == u"Data") {
            cell->type = a.value(ns, QLatin1String("Type")).toString();
            // Data belongs to the Cell just opened. cell points into book.cells, and std::map
            // keeps that pointer valid as more cells are added.
            cell->text = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return book;
}

TEST(XmlExport, QtReadsTheSpreadsheetWithTypesFormatsAndMerges)
{
    QTemporaryDir dir;
    const QString file = exportSheet(
        dir.filePath(QStringLiteral("FilesaveXML.XLS")), u"xml", {},
        [](const QString& path) { return std::make_unique<XmlSheetWriter>(path); }, writeSample);
    EXPECT_EQ(file, dir.filePath(QStringLiteral("FilesaveXML.xml")));
    const ReadBook book = readSpreadsheetMl(file);
    EXPECT_EQ(book.sheetName, QStringLiteral("Продажи"));
    // Six rows: two header rows, three body rows and the totals row.
    EXPECT_EQ(book.rows, 6);

    // Absent positions give a default ReadCell, so a missing cell fails on its fields instead of
    // throwing.
    const auto at = [&](int r, int c) {
        const auto found = book.cells.find({r, c});
        return found == book.cells.end() ? ReadCell{} : found->second;
    };
    EXPECT_EQ(at(0, 0).text, QStringLiteral("Магазин"));
    EXPECT_EQ(at(0, 0).mergeDown, 1);
    EXPECT_EQ(at(0, 1).text, QStringLiteral("Январь 2026"));
    EXPECT_EQ(at(0, 1).mergeAcross, 1);
    EXPECT_EQ(at(0, 3).text, QStringLiteral("Итого"));
    EXPECT_EQ(at(0, 4).text, QStringLiteral("Дата"));
    EXPECT_EQ(at(1, 1).text, QStringLiteral("Сумма")); // placed after the range from above
    EXPECT_EQ(at(1, 2).text, QStringLiteral("Доля"));
    EXPECT_TRUE(book.bold.at(at(0, 0).style));
    EXPECT_EQ(book.fills.at(at(0, 0).style), QStringLiteral("#C0C0C0"));

    EXPECT_EQ(at(2, 0).type, QStringLiteral("String"));
    EXPECT_EQ(at(2, 0).text, QStringLiteral("Магазин №1 «Центральный»"));
    EXPECT_EQ(at(2, 1).type, QStringLiteral("Number"));
    // The money value 12345678910 is written in full as 1234567.891, not as the rounded display
    // text.
    EXPECT_EQ(at(2, 1).text, QStringLiteral("1234567.891"));
    EXPECT_EQ(book.numberFormats.at(at(2, 1).style), QStringLiteral("###,###,###,##0.00"));
    EXPECT_EQ(at(2, 2).text, QStringLiteral("12.5"));
    // The % is quoted in the format, so 12.5 shows as 12.50% instead of being scaled by 100.
    EXPECT_EQ(book.numberFormats.at(at(2, 2).style), QStringLiteral("0.00\"%\""));
    EXPECT_EQ(at(2, 4).type, QStringLiteral("DateTime"));
    EXPECT_EQ(at(2, 4).text, QStringLiteral("2026-12-16T00:00:00.000"));
    // The day format has no pattern of its own; a date pattern is expected here, and a date-time
    // pattern for the QDateTime cell below.
    EXPECT_EQ(book.numberFormats.at(at(2, 4).style), QStringLiteral("dd.mm.yyyy"));

    EXPECT_EQ(at(3, 0).text, QStringLiteral("Склад & <опт> \"Север\""));
    EXPECT_EQ(at(3, 1).text, QStringLiteral("-0.5"));
    EXPECT_EQ(at(3, 3).text, QStringLiteral("0"));
    EXPECT_EQ(at(3, 4).text, QStringLiteral("2026-01-31T13:45:30.000"));
    EXPECT_EQ(book.numberFormats.at(at(3, 4).style), QStringLiteral("dd.mm.yyyy hh:mm:ss"));

    EXPECT_EQ(at(4, 1).text, QStringLiteral("42"));
    EXPECT_EQ(at(4, 2).type, QStringLiteral("Boolean"));
    EXPECT_EQ(at(4, 2).text, QStringLiteral("1"));
    // Cell::empty(Amount) keeps a style but has no Data element.
    EXPECT_TRUE(at(4, 3).type.isEmpty()); // a formatted empty cell
    EXPECT_FALSE(at(4, 3).style.isEmpty());

    EXPECT_EQ(at(5, 1).text, QStringLiteral("1234567.391"));
    EXPECT_TRUE(book.bold.at(at(5, 1).style));
    EXPECT_EQ(book.fills.at(at(5, 1).style), QStringLiteral("#FFFF99"));
}

TEST(XmlExport, ControlCharactersDoNotBreakTheDocument)
{
    QTemporaryDir dir;
    const QString file = exportSheet(
        dir.filePath(QStringLiteral("c")), u"xml", {},
        [](const QString& path) { return std::make_unique<XmlSheetWriter>(path); },
        [](SheetWriter& writer) {
            writer.begin({});
            // The literal is split after \x01 because a hex escape takes every hex digit that
            // follows it, and b is one.
            const std::array<Cell, 2> cells{Cell::fromText(u"a\x01"
                                                           u"b"),
                                            Cell::fromText(u"строка\nдве")};
            writer.writeRow({cells});
            writer.end();
        });
    const ReadBook book = readSpreadsheetMl(file);
    // U+0001 is not allowed in XML 1.0 and comes back as U+FFFD, while the newline is kept.
    EXPECT_EQ(book.cells.at({0, 0}).text, QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(book.cells.at({0, 1}).text, QStringLiteral("строка\nдве"));
}

} // namespace
