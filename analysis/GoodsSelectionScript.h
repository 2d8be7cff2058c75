#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <optional>

// The script with which the data selection window hands its list to the
// database: the list goes into WARK_TMP_GWARES, WORK_TMP_GWARES turns it into the
// user's goods and HELP_CALC_PROC_2 makes the user's goods set of the data buffer
// from them, the price range and the mode.
//
// Only numbers reach the script text: ids and kinds pass the data buffer's
// integer check, price bounds are finite numbers written with a point.
namespace GoodsSelectionScript {

// Kinds of the list's objects (TypeWaresGroup).
enum ObjectType : int
{
    WaresGroup = 1,
    WaresItem = 2,
    Seller = 3,
};

// The fourth argument of HELP_CALC_PROC_2.
enum Mode : int
{
    PriceRangeOfList = 1,
    PriceRangeOfAll = 2,
    NewSet = 3,
    AddToSet = 4,
};

// Which of the two buffer commands was given.
enum class Command
{
    NewSet,
    AddToSet,
};

// One object of the list: its id and its kind.
struct Entry
{
    int id = 0;
    int type = 0;
};

// The mode for a list, or none when there is nothing to send (an empty list
// without a price range).
std::optional<Mode> modeFor(bool listEmpty, bool byPrice, Command command);

// The list's rows from their id and kind values, row by row; none when a row's
// id or kind is empty or not an integer, so that no part of the list is sent.
std::optional<QList<Entry>> entriesFromValues(const QVariantList& ids, const QVariantList& types);

// A price bound as a numeric literal: a point before the fraction, no grouping,
// no exponent ("99.5", "100"). Throws platform::AppError for a value that is not
// a finite number.
QString priceLiteral(double price);

// The whole script, one statement per line.
QStringList script(const QList<Entry>& entries, double priceFrom, double priceTo, int userId, Mode mode);

} // namespace GoodsSelectionScript
