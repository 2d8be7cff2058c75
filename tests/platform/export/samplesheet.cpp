/*
 * Builds the shared sample sheet that the writer tests export. sampleLayout defines one named
 * sheet with five column widths and eight cell formats, and writeSample drives a SheetWriter
 * through begin, six rows and end. Cells refer to formats by their position in layout.formats, so
 * the Format enumerators name those positions. The first two rows are header rows with merged
 * cells. The rest hold text, money, shares, a date, a date-time, an integer, a boolean and a
 * totals row.
 */
#include "samplesheet.h"

#include <array>

using namespace platform::exporting;

namespace exporttest {

namespace {

// Each value is an index into layout.formats, so the initializer list at the end of sampleLayout
// must keep this order or cells pick up the wrong look.
enum Format : std::uint16_t
{
    Header,
    Text,
    Amount,
    Share,
    Total,
    Day,
    Count,
    TotalLabel
};

} // namespace

SheetLayout sampleLayout()
{
    SheetLayout layout;
    layout.name = QStringLiteral("Продажи");
    layout.columnWidths = {30, 16, 10, 16, 12};
    CellFormat header;
    header.bold = true;
    header.fill = QColor(0xC0, 0xC0, 0xC0);
    header.horizontal = HorizontalAlignment::Center;
    header.vertical = VerticalAlignment::Center;
    header.wrap = true;
    header.borders = true;
    CellFormat text;
    text.borders = true;
    // Amount, share, day and the total label start as copies of text and so inherit its borders.
    // Total copies amount and so also keeps the money pattern. Count starts fresh and has no
    // borders.
    CellFormat amount = text;
    amount.pattern = QStringLiteral("###,###,###,##0.00");
    CellFormat share = text;
    share.pattern = QStringLiteral("0.00%");
    CellFormat total = amount;
    total.bold = true;
    total.fill = QColor(0xFF, 0xFF, 0x99);
    CellFormat day = text;
    CellFormat count;
    count.pattern = QStringLiteral("0");
    CellFormat totalLabel = text;
    totalLabel.bold = true;
    totalLabel.fill = QColor(0xFF, 0xFF, 0x99);
    layout.formats = {header, text, amount, share, total, day, count, totalLabel};
    return layout;
}

void writeSample(SheetWriter& writer)
{
    writer.begin(sampleLayout());

    const std::array<Cell, 5> top{Cell::fromText(u"Магазин", Header), Cell::fromText(u"Январь 2026", Header),
                                  Cell::empty(Header), Cell::fromText(u"Итого", Header),
                                  Cell::fromText(u"Дата", Header)};
    // Each Merge reads as first column, columns spanned, rows spanned. {1, 2, 1} joins columns 1
    // and 2 of this row, while {0, 1, 2} joins column 0 with the same column of the next row. That
    // is why cells 0, 3 and 4 of the next row are empty yet keep the Header format.
    const std::array<Merge, 4> topMerges{Merge{0, 1, 2}, Merge{1, 2, 1}, Merge{3, 1, 2}, Merge{4, 1, 2}};
    writer.writeRow({top, topMerges, true});
    const std::array<Cell, 5> second{Cell::empty(Header), Cell::fromText(u"Сумма", Header),
                                     Cell::fromText(u"Доля", Header), Cell::empty(Header),
                                     Cell::empty(Header)};
    writer.writeRow({second, {}, true});

    // Money is given in ten-thousandths: 12345678910 is 1,234,567.891, shown rounded as 1 234
    // 567,89 through withDisplay.
    std::array<Cell, 5> first{Cell::fromText(u"Магазин №1 «Центральный»", Text),
                              Cell::fromMoney(12345678910, Amount), Cell::fromNumber(12.5, Share),
                              Cell::fromMoney(98765432100, Amount), Cell::fromDate(QDate(2026, 12, 16), Day)};
    first[1].withDisplay(u"1\u00A0234\u00A0567,89");
    first[2].withDisplay(u"12,50%");
    first[3].withDisplay(u"9\u00A0876\u00A0543,21");
    writer.writeRow({first});

    std::array<Cell, 5> secondShop{Cell::fromText(u"Склад & <опт> \"Север\"", Text),
                                   Cell::fromMoney(-5000, Amount), Cell::fromNumber(0.125, Share),
                                   Cell::fromMoney(0, Amount),
                                   Cell::fromDateTime(QDateTime(QDate(2026, 1, 31), QTime(13, 45, 30)), Day)};
    secondShop[1].withDisplay(u"-0,50");
    secondShop[2].withDisplay(u"0,13%");
    secondShop[3].withDisplay(u"0,00");
    writer.writeRow({secondShop});

    const std::array<Cell, 5> other{Cell::fromText(u"Прочее", Text), Cell::fromInteger(42, Count),
                                    Cell::fromBoolean(true), Cell::empty(Amount), Cell::empty()};
    writer.writeRow({other});

    // The money totals are the sums of the two shop rows: 12345678910 + (−5000) = 12345673910,
    // that is 1,234,567.391, and 98765432100 + 0 for the second amount column.
    std::array<Cell, 5> totals{Cell::fromText(u"Итого", TotalLabel), Cell::fromMoney(12345673910, Total),
                               Cell::empty(TotalLabel), Cell::fromMoney(98765432100, Total),
                               Cell::empty(TotalLabel)};
    totals[1].withDisplay(u"1\u00A0234\u00A0567,39");
    totals[3].withDisplay(u"9\u00A0876\u00A0543,21");
    writer.writeRow({totals});

    writer.end();
}

} // namespace exporttest
