#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace platform::format {

// What a number column holds, for the way it is shown where nobody gave it a display
// format: grids, cross-tab cells and totals, the drill-down list, and the number
// formats of exported spreadsheet cells all take their default from here, so one
// column reads the same everywhere.
//
//   Money     two decimals, thousands grouped               "1 135 052,59"
//   Quantity  up to three decimals, thousands grouped       "12,5", "1 250"
//   Ratio     two decimals (shares, percentages, factors)   "0,14"
//   Integer   thousands grouped                             "79 685"
//   Code      an integer that names something (an id, a code, a year): as it is, "2026"
//   Real      a value nothing else is known of: up to three decimals, thousands grouped,
//             so no binary tail ("0,1428571428...") reaches the user; a NUMERIC with
//             more digits (NUMERIC(18,6)) shows up to the digits it declares
//
// The kind comes from what the dataset knows, strongest first:
//   1. a field the data module marks as money (currency) is Money;
//   2. the database's type: an integer is Integer; a NUMERIC/DECIMAL of scale 3 is a
//      quantity (the schema keeps every quantity and stock figure at three digits), of
//      scale 2 or 4 money (prices and sums; Money's own four digits) unless its name
//      says it is a rate;
//   3. only where the type says nothing more, the column's name, in the Latin spelling
//      the database uses: an integer named like an id, a code, a number or a year, or an
//      id column of the procedures ("OUTWARES", "OUTPLACE"), is a Code; a floating-point
//      value (or a decimal of another scale) named like a share, a percentage, a rate or
//      a discount is a Ratio, like a sum, a price, a cost or an income Money, like a
//      quantity, a stock, a weight or a volume Quantity, anything else Real. The share
//      test comes first: "PIESOFDELTASUM" is a share of a sum.
// A display format that a window or a data module sets is never replaced.
enum class NumberKind : std::uint8_t
{
    Money,
    Quantity,
    Ratio,
    Integer,
    Code,
    Real,
};

// The facts a column gives about its numbers.
struct NumberFacts
{
    enum class Storage : std::uint8_t
    {
        Integer, // SMALLINT, INTEGER, BIGINT without a scale
        Decimal, // NUMERIC or DECIMAL: `scale` fractional digits
        Float,   // FLOAT, DOUBLE PRECISION, or a computed value
    };
    Storage storage = Storage::Float;
    int scale = 0;
    bool currency = false;
    QStringView name{};
};

NumberKind numberKindOf(const NumberFacts& facts);

// The FormatFloat pattern a kind is shown with ("#,##0.00" for Money, ...); empty (the
// general format) for a Code. `scale`: the fractional digits a decimal column declares.
QString defaultDisplayFormat(NumberKind kind, int scale = 0);

} // namespace platform::format
