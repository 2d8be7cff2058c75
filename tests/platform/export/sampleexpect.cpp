/*
 * Checks a read-back workbook against the sample sheet's expected shape. That shape is one sheet
 * named "Продажи" of 6 rows by 5 columns, with its merged ranges, column widths, header texts and
 * styles, and typed values with their number formats. expectCell compares a cell's type tag, its
 * value and, when one is given, its format string.
 */
#include "readback.h"
#include "samplesheet.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace exporttest {

namespace {

// A null format skips the format check, so cells such as row 3, column 1 leave their format
// unchecked.
void expectCell(const QJsonObject& sheet, int row, int column, const char* type, const QJsonValue& value,
                const char* format = nullptr)
{
    const QJsonObject cell = cellAt(sheet, row, column);
    SCOPED_TRACE(QStringLiteral("cell %1,%2").arg(row).arg(column).toStdString());
    EXPECT_EQ(cell[u"t"].toString().toStdString(), type);
    // Doubles are compared with EXPECT_DOUBLE_EQ, within four ULPs, so 1234567.891 still matches
    // after a binary round trip. Strings, bools and null must match exactly.
    if (value.isDouble()) {
        EXPECT_DOUBLE_EQ(cell[u"v"].toDouble(), value.toDouble());
    } else {
        EXPECT_EQ(cell[u"v"], value);
    }
    if (format) {
        EXPECT_EQ(cell[u"f"].toString().toStdString(), format);
    }
}

} // namespace

void expectSampleWorkbook(const QJsonObject& workbook)
{
    const QJsonArray sheets = workbook[u"sheets"].toArray();
    // ASSERT stops the check here, so sheets[0] is never read from an empty array.
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[u"name"].toString(), QStringLiteral("Продажи"));
    EXPECT_EQ(sheet[u"rows"].toInt(), 6);
    EXPECT_EQ(sheet[u"cols"].toInt(), 5);

    const QJsonArray merged = sheet[u"merged"].toArray();
    // Each range is {firstRow, lastRow, firstColumn, lastColumn}, and the whole array is compared,
    // so order matters. For example, {0,0,1,2} puts "Январь 2026" over Сумма and Доля, while
    // {0,1,0,0} stretches Магазин down both header rows.
    EXPECT_EQ(merged, (QJsonArray{QJsonArray{0, 0, 1, 2}, QJsonArray{0, 1, 0, 0}, QJsonArray{0, 1, 3, 3},
                                  QJsonArray{0, 1, 4, 4}}));

    const QJsonArray widths = sheet[u"widths"].toArray();
    const double expectedWidths[] = {30, 16, 10, 16, 12};
    ASSERT_EQ(widths.size(), 5);
    // Widths may differ by up to 1.0 from the expected ones, to allow for the reader's rounding.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(widths[i].toDouble(), expectedWidths[i], 1.0) << "column " << i;

    expectCell(sheet, 0, 0, "s", QStringLiteral("Магазин"));
    expectCell(sheet, 0, 1, "s", QStringLiteral("Январь 2026"));
    expectCell(sheet, 0, 3, "s", QStringLiteral("Итого"));
    expectCell(sheet, 1, 1, "s", QStringLiteral("Сумма"));
    expectCell(sheet, 1, 2, "s", QStringLiteral("Доля"));
    EXPECT_TRUE(cellAt(sheet, 0, 0)[u"bold"].toBool());
    EXPECT_EQ(cellAt(sheet, 0, 0)[u"fill"].toString(), QStringLiteral("C0C0C0"));

    expectCell(sheet, 2, 0, "s", QStringLiteral("Магазин №1 «Центральный»"));
    EXPECT_FALSE(cellAt(sheet, 2, 0)[u"bold"].toBool());
    EXPECT_TRUE(cellAt(sheet, 2, 0)[u"fill"].isNull());
    expectCell(sheet, 2, 1, "n", 1234567.891, "###,###,###,##0.00");
    expectCell(sheet, 2, 2, "n", 12.5, "0.00\"%\"");
    expectCell(sheet, 2, 3, "n", 9876543.21, "###,###,###,##0.00");
    // Dates come back as ISO text and carry a date-only format. Row 3 adds a time and a format
    // with seconds.
    expectCell(sheet, 2, 4, "d", QStringLiteral("2026-12-16T00:00:00"), "dd.mm.yyyy");

    expectCell(sheet, 3, 0, "s", QStringLiteral("Склад & <опт> \"Север\""));
    expectCell(sheet, 3, 1, "n", -0.5);
    expectCell(sheet, 3, 2, "n", 0.125);
    expectCell(sheet, 3, 3, "n", 0.0);
    expectCell(sheet, 3, 4, "d", QStringLiteral("2026-01-31T13:45:30"), "dd.mm.yyyy hh:mm:ss");

    expectCell(sheet, 4, 1, "n", 42.0, "0");
    expectCell(sheet, 4, 2, "b", true);
    // This cell is expected with type "e" and a null value, yet it still carries the money format.
    expectCell(sheet, 4, 3, "e", QJsonValue::Null, "###,###,###,##0.00");

    expectCell(sheet, 5, 0, "s", QStringLiteral("Итого"));
    expectCell(sheet, 5, 1, "n", 1234567.391, "###,###,###,##0.00");
    // The total row differs from the data rows by being bold with an FFFF99 fill.
    EXPECT_TRUE(cellAt(sheet, 5, 1)[u"bold"].toBool());
    EXPECT_EQ(cellAt(sheet, 5, 1)[u"fill"].toString(), QStringLiteral("FFFF99"));
}

} // namespace exporttest
