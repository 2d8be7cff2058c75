#pragma once

#include "platform/dataset/periodloader.h"

#include <QDate>

// How the program's long-period loads are cut across attachments, procedure by
// procedure (see PeriodLoader). Each function takes the query with its text and
// every parameter set for the single statement over the whole period.
namespace PeriodLoads {

// CHOICE_DATA_FOR_SELL_2 (:INDATE1, :INDATE2, :INCHOICEWARESGROUP, :ENABLELASTPERIOD).
// Its lines are independent per day, so any day may end a part, with two
// exceptions of the procedure's own making:
// - each line's share OUTPIESOFDELTASUM is its income over the income of every line
//   the statement returns: after the parts are fetched, the shares are taken again
//   over the whole load's income (each part's income is read back from its rows);
// - with the comparable period (ENABLELASTPERIOD 1) the lines of the same dates a year
//   back follow the period's: they run as parts of their own after the period's
//   (ENABLELASTPERIOD 0, the dates a year back), and no part ends on 28 or 29 February,
//   where a year back two days fall on one (29.02 -> 28.02) or one is skipped.
// Returns false when cancelled.
bool loadSales(platform::dataset::PeriodLoader& loader);

// CHOICE_DATA_FS4M (:INDATE1, :INDATE2, :INCHOICEWARESGROUP): monthly records of each
// goods item, place and firm, the first and last stock of each month inside the
// period: exact when cut on whole months. The records come month by month instead
// of goods item by goods item; the cross-tabs over them do not depend on the order.
bool loadMonthly(platform::dataset::PeriodLoader& loader);

// CHOICE_DATA_FS4MCTG (:INDATE1, :INDATE2, :INCHOICEWARESGROUP): the monthly records of
// CHOICE_DATA_FS4M with names and category columns, whole months as above, and two
// things of the whole period that a part does not know:
// - the supplier OUTCLIENT of a goods item without one of its own is its last receipt
//   up to the period's end: after the parts are fetched, every record takes the name
//   CTG_WARES_SUPPLIER gives for the whole period's end;
// - with the third parameter 1 the records of the same days a year back follow the
//   period's (ending the day before INDATE1 when the period is longer than a year):
//   they run as parts of their own after the period's, with the parameter 0.
bool loadCategories(platform::dataset::PeriodLoader& loader);

// The loader's defaults for the program's queries: "INDATE1" .. "INDATE2".
inline constexpr auto firstDateParam = "INDATE1";
inline constexpr auto lastDateParam = "INDATE2";

} // namespace PeriodLoads
