/*
 * Holds the fixed facts about each filter operator: its operand kind, its text identifier and its
 * negation. It also evaluates the case-insensitive begin, end and contain tests, and gives the day
 * range a period operator covers for a given day. kOperators is indexed directly by the enum
 * value, so its rows must follow the enum's order. Weeks start on Monday, months on their first
 * day and years on January 1.
 */
#include "platform/filter/filteroperator.h"

namespace platform::filter {

namespace {

// Each table row holds the operator it describes, its operand kind and its text identifier.
struct OperatorInfo
{
    Operator op;
    Operands operands;
    const char* textId;
};

// One row per operator, in the enum's order.
constexpr OperatorInfo kOperators[] = {
    {Operator::Equal, Operands::One, "cxSFilterOperatorEqual"},
    {Operator::NotEqual, Operands::One, "cxSFilterOperatorNotEqual"},
    {Operator::Less, Operands::One, "cxSFilterOperatorLess"},
    {Operator::LessEqual, Operands::One, "cxSFilterOperatorLessEqual"},
    {Operator::Greater, Operands::One, "cxSFilterOperatorGreater"},
    {Operator::GreaterEqual, Operands::One, "cxSFilterOperatorGreaterEqual"},
    {Operator::Like, Operands::One, "cxSFilterOperatorLike"},
    {Operator::NotLike, Operands::One, "cxSFilterOperatorNotLike"},
    {Operator::Between, Operands::Two, "cxSFilterOperatorBetween"},
    {Operator::NotBetween, Operands::Two, "cxSFilterOperatorNotBetween"},
    {Operator::InList, Operands::List, "cxSFilterOperatorInList"},
    {Operator::NotInList, Operands::List, "cxSFilterOperatorNotInList"},
    {Operator::IsNull, Operands::None, "cxSFilterOperatorIsNull"},
    {Operator::IsNotNull, Operands::None, "cxSFilterOperatorIsNotNull"},
    {Operator::BeginsWith, Operands::One, "cxSFilterOperatorBeginsWith"},
    {Operator::DoesNotBeginWith, Operands::One, "cxSFilterOperatorDoesNotBeginWith"},
    {Operator::EndsWith, Operands::One, "cxSFilterOperatorEndsWith"},
    {Operator::DoesNotEndWith, Operands::One, "cxSFilterOperatorDoesNotEndWith"},
    {Operator::Contains, Operands::One, "cxSFilterOperatorContains"},
    {Operator::DoesNotContain, Operands::One, "cxSFilterOperatorDoesNotContain"},
    {Operator::Yesterday, Operands::None, "cxSFilterOperatorYesterday"},
    {Operator::Today, Operands::None, "cxSFilterOperatorToday"},
    {Operator::Tomorrow, Operands::None, "cxSFilterOperatorTomorrow"},
    {Operator::Last7Days, Operands::None, "cxSFilterOperatorLast7Days"},
    {Operator::Last14Days, Operands::None, "cxSFilterOperatorLast14Days"},
    {Operator::Last30Days, Operands::None, "cxSFilterOperatorLast30Days"},
    {Operator::LastWeek, Operands::None, "cxSFilterOperatorLastWeek"},
    {Operator::LastTwoWeeks, Operands::None, "cxSFilterOperatorLastTwoWeeks"},
    {Operator::LastMonth, Operands::None, "cxSFilterOperatorLastMonth"},
    {Operator::LastYear, Operands::None, "cxSFilterOperatorLastYear"},
    {Operator::ThisWeek, Operands::None, "cxSFilterOperatorThisWeek"},
    {Operator::ThisMonth, Operands::None, "cxSFilterOperatorThisMonth"},
    {Operator::ThisYear, Operands::None, "cxSFilterOperatorThisYear"},
    {Operator::Next7Days, Operands::None, "cxSFilterOperatorNext7Days"},
    {Operator::Next14Days, Operands::None, "cxSFilterOperatorNext14Days"},
    {Operator::Next30Days, Operands::None, "cxSFilterOperatorNext30Days"},
    {Operator::NextWeek, Operands::None, "cxSFilterOperatorNextWeek"},
    {Operator::NextTwoWeeks, Operands::None, "cxSFilterOperatorNextTwoWeeks"},
    {Operator::NextMonth, Operands::None, "cxSFilterOperatorNextMonth"},
    {Operator::NextYear, Operands::None, "cxSFilterOperatorNextYear"},
    {Operator::Past, Operands::None, "cxSFilterOperatorPast"},
    {Operator::Future, Operands::None, "cxSFilterOperatorFuture"},
};

// Indexes by the enum value without any search, so a row out of order gives another operator's
// facts without any error.
const OperatorInfo& info(Operator op)
{
    return kOperators[static_cast<int>(op)];
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) moves back 2 days and a
// Sunday moves back 6.
QDate mondayOf(const QDate& day)
{
    return day.addDays(1 - day.dayOfWeek());
}

QDate firstOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

// Catches a row that is added or removed, provided Future is the last enumerator; a swapped pair
// of rows still passes.
static_assert(std::size(kOperators) == static_cast<std::size_t>(Operator::Future) + 1,
              "one row per operator");

Operands operandsOf(Operator op)
{
    return info(op).operands;
}

// Returns true for Yesterday and every operator after it in the enum, which in the table are all
// the periods up to Future.
bool isPeriod(Operator op)
{
    return op >= Operator::Yesterday;
}

// Only these eight operators compare as text; Equal and the ordering operators are not among them,
// whatever the operand type.
bool readsText(Operator op)
{
    switch (op) {
    case Operator::Like:
    case Operator::NotLike:
    case Operator::BeginsWith:
    case Operator::DoesNotBeginWith:
    case Operator::EndsWith:
    case Operator::DoesNotEndWith:
    case Operator::Contains:
    case Operator::DoesNotContain:
        return true;
    default:
        return false;
    }
}

// Maps each negatable operator to its logical negation, which for orderings flips the bound: the
// opposite of Less is GreaterEqual, not Greater. Periods have no negation and give nullopt.
std::optional<Operator> opposite(Operator op)
{
    switch (op) {
    case Operator::Equal: return Operator::NotEqual;
    case Operator::NotEqual: return Operator::Equal;
    case Operator::Less: return Operator::GreaterEqual;
    case Operator::LessEqual: return Operator::Greater;
    case Operator::Greater: return Operator::LessEqual;
    case Operator::GreaterEqual: return Operator::Less;
    case Operator::Like: return Operator::NotLike;
    case Operator::NotLike: return Operator::Like;
    case Operator::Between: return Operator::NotBetween;
    case Operator::NotBetween: return Operator::Between;
    case Operator::InList: return Operator::NotInList;
    case Operator::NotInList: return Operator::InList;
    case Operator::IsNull: return Operator::IsNotNull;
    case Operator::IsNotNull: return Operator::IsNull;
    case Operator::BeginsWith: return Operator::DoesNotBeginWith;
    case Operator::DoesNotBeginWith: return Operator::BeginsWith;
    case Operator::EndsWith: return Operator::DoesNotEndWith;
    case Operator::DoesNotEndWith: return Operator::EndsWith;
    case Operator::Contains: return Operator::DoesNotContain;
    case Operator::DoesNotContain: return Operator::Contains;
    default: return std::nullopt;
    }
}

// Evaluates only the six begin, end and contain operators, ignoring case, so Contains with "ab"
// holds for "xABy". Any other operator gives nullopt, and the caller must evaluate it another way.
std::optional<bool> partOfTextHolds(Operator op, const QString& text, const QString& word)
{
    switch (op) {
    case Operator::BeginsWith: return text.startsWith(word, Qt::CaseInsensitive);
    case Operator::DoesNotBeginWith: return !text.startsWith(word, Qt::CaseInsensitive);
    case Operator::EndsWith: return text.endsWith(word, Qt::CaseInsensitive);
    case Operator::DoesNotEndWith: return !text.endsWith(word, Qt::CaseInsensitive);
    case Operator::Contains: return text.contains(word, Qt::CaseInsensitive);
    case Operator::DoesNotContain: return !text.contains(word, Qt::CaseInsensitive);
    default: return std::nullopt;
    }
}

const char* textId(Operator op)
{
    return info(op).textId;
}

// Builds the list once, on the first call, in table order, which is the enum's order.
const std::vector<Operator>& allOperators()
{
    static const std::vector<Operator> all = [] {
        std::vector<Operator> out;
        for (const OperatorInfo& row : kOperators)
            out.push_back(row.op);
        return out;
    }();
    return all;
}

// Both ends of each range are inclusive days. Rolling periods leave today out: Last7Days runs from
// today-7 to today-1, and Next7Days from today+1 to today+7. Calendar periods start from this
// week's Monday, this month's first day or January 1.
DayRange periodDays(Operator period, const QDate& today)
{
    const QDate monday = mondayOf(today);
    const QDate month = firstOfMonth(today);
    const QDate year(today.year(), 1, 1);
    switch (period) {
    case Operator::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case Operator::Today: return {today, today};
    case Operator::Tomorrow: return {today.addDays(1), today.addDays(1)};
    case Operator::Last7Days: return {today.addDays(-7), today.addDays(-1)};
    case Operator::Last14Days: return {today.addDays(-14), today.addDays(-1)};
    case Operator::Last30Days: return {today.addDays(-30), today.addDays(-1)};
    // If today is a Wednesday, monday is two days back, and LastWeek runs from the Monday before
    // it to the Sunday before it, seven days in all.
    case Operator::LastWeek: return {monday.addDays(-7), monday.addDays(-1)};
    case Operator::LastTwoWeeks: return {monday.addDays(-14), monday.addDays(-1)};
    // The day before the first of this month is the last day of the previous month, so months of
    // any length come out whole.
    case Operator::LastMonth: return {month.addMonths(-1), month.addDays(-1)};
    case Operator::LastYear: return {year.addYears(-1), year.addDays(-1)};
    case Operator::ThisWeek: return {monday, monday.addDays(6)};
    case Operator::ThisMonth: return {month, month.addMonths(1).addDays(-1)};
    case Operator::ThisYear: return {year, year.addYears(1).addDays(-1)};
    case Operator::Next7Days: return {today.addDays(1), today.addDays(7)};
    case Operator::Next14Days: return {today.addDays(1), today.addDays(14)};
    case Operator::Next30Days: return {today.addDays(1), today.addDays(30)};
    case Operator::NextWeek: return {monday.addDays(7), monday.addDays(13)};
    case Operator::NextTwoWeeks: return {monday.addDays(7), monday.addDays(20)};
    case Operator::NextMonth: return {month.addMonths(1), month.addMonths(2).addDays(-1)};
    case Operator::NextYear: return {year.addYears(1), year.addYears(2).addDays(-1)};
    // Past and Future are open on one side, which is left as nullopt; a non-period operator gives
    // a default-constructed DayRange.
    case Operator::Past: return {std::nullopt, today.addDays(-1)};
    case Operator::Future: return {today.addDays(1), std::nullopt};
    default: return {};
    }
}

} // namespace platform::filter
