#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace platform::filter {

// The operators of a filter condition, in the order the filter dialogs offer them.
enum class Operator
{
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    Between,
    NotBetween,
    InList,
    NotInList,
    IsNull,
    IsNotNull,
    BeginsWith,
    DoesNotBeginWith,
    EndsWith,
    DoesNotEndWith,
    Contains,
    DoesNotContain,
    // Periods of days counted from today; a date passes when it falls inside.
    Yesterday,
    Today,
    Tomorrow,
    Last7Days,
    Last14Days,
    Last30Days,
    LastWeek,
    LastTwoWeeks,
    LastMonth,
    LastYear,
    ThisWeek,
    ThisMonth,
    ThisYear,
    Next7Days,
    Next14Days,
    Next30Days,
    NextWeek,
    NextTwoWeeks,
    NextMonth,
    NextYear,
    Past,
    Future,
};

// What a condition with the operator needs besides its field.
enum class Operands
{
    None,   // the null tests and the periods
    One,    // comparisons and text patterns
    Two,    // between and not between: two bounds, in either order
    List,   // in a list, not in a list: any number of values
};

Operands operandsOf(Operator op);
bool isPeriod(Operator op);
// The operators that read a value's text (LIKE patterns, beginnings, endings, parts).
bool readsText(Operator op);
// The negated form of the operator read as "not ..." (NotEqual for Equal and so on),
// or nullopt for the operators that have none (the periods).
std::optional<Operator> opposite(Operator op);

// Whether `text` begins with, ends with or contains `word` (case ignored) as the
// operator asks, or its negation; nullopt for the operators that are no such test.
std::optional<bool> partOfTextHolds(Operator op, const QString& text, const QString& word);

// The identifier of the operator's Russian name in the localization table
// ("cxSFilterOperatorEqual" -> "равно").
const char* textId(Operator op);

// All operators in the dialogs' order.
const std::vector<Operator>& allOperators();

// The days of a period as counted on `today`, both ends included; a missing end is
// open (Past: every day before today, Future: every day after it). Weeks start on
// Monday. "Last N days" are the N days before today, "next N days" the N after it;
// "last two weeks" the two whole weeks before this one, "next two weeks" the two after.
struct DayRange
{
    std::optional<QDate> first;
    std::optional<QDate> last;

    bool contains(const QDate& day) const
    {
        return day.isValid() && (!first || day >= *first) && (!last || day <= *last);
    }
};
DayRange periodDays(Operator period, const QDate& today);

} // namespace platform::filter
