#pragma once

#include "platform/dataset/periodloader.h"

#include <QDate>

// How the program's long-period loads are cut across attachments, procedure by
// procedure (see PeriodLoader). Each function takes the query with its text and
// every parameter set for the single statement over the whole period.
namespace PeriodLoads {

// Whether a sales query returns every line of CHOICE_DATA_FOR_SELL_2 (a left join at
// most) or drops some of them (an inner join with the data buffer).
enum class SalesRows
{
    EveryLine,
    SomeLines
};

// CHOICE_DATA_FOR_SELL_2 (:INDATE1, :INDATE2, :INCHOICEWARESGROUP, :ENABLELASTPERIOD).
// Its lines are independent per day, so any day may end a part, with two
// exceptions of the procedure's own making:
// - each line's share OUTPIESOFDELTASUM is its income over the income of every line
//   the statement returns, in percent: after the parts are fetched, the shares are taken again
//   over the whole load's income. When the query keeps every line, the income is
//   the sum of the lines', and the parts' statements are told so in their
//   transactions, which spares the procedure its own scan for it; when it drops
//   some, each part's income is read back from its rows;
// - with the comparable period (ENABLELASTPERIOD 1) the lines of the same dates a year
//   back follow the period's: they run as parts of their own after the period's
//   (ENABLELASTPERIOD 0, the dates a year back), and no part ends on 28 or 29 February,
//   where a year back two days fall on one (29.02 -> 28.02) or one is skipped.
// Returns false when cancelled.
bool loadSales(platform::dataset::PeriodLoader& loader, SalesRows rows);

// Procedures whose rows are each of one day and depend on nothing outside it, so that
// any day may end a part; the parts come in date order, so a statement ordered by its
// date keeps that order:
// - listdocs_s (:INDATE1, :INDATE2) and listdocs_s2 (:INDATE1, :INDATE2, :INTYPEPRICE):
//   one row per document line in date, time and id order, the line valued at the
//   prices of its own day; the goods group and buffer joins keep or drop a line by
//   itself;
// - CHOICE_DATA_FS4 (:INDATE1, :INDATE2, :INCHOICEWARESGROUP): one row per goods item,
//   place, firm and day with stock or movements, each the end-of-day stock of a stock
//   run; a part that starts inside a run gives the run's days from its own first day
//   on, and only the run's first day carries the run's movements;
// - the cheques of listdocs with select_retail_price_waresindoc (:INDATE1, :INDATE2)
//   added up per cheque, its date among the keys (see loadCheques).
bool loadDaily(platform::dataset::PeriodLoader& loader);

// The cheques of the documents tab: the sales lines of the period with their retail
// prices, added up per date, time, number, type, place and firm, so the lines of the
// period, or of the buffered goods only, load per day (loadDaily). With `wholeCheques`
// a line counts when a line of the same number anywhere in the period is in the
// user's buffer: nothing keeps a number to one day (the numbers are free text,
// neither unique nor tied to a date), so a part could miss the line that brings in a
// cheque of another part's days, and the statement runs whole, on one attachment,
// cancellable as the others.
bool loadCheques(platform::dataset::PeriodLoader& loader, bool wholeCheques);

// CHOICE_DATA_FS4M (:INDATE1, :INDATE2, :INCHOICEWARESGROUP): monthly records of each
// goods item, place and firm, the first and last stock of each month inside the
// period: exact when cut on whole months. The records come month by month instead
// of goods item by goods item; the cross-tabs over them do not depend on the order.
// CALC_DATA_FOR_PLACE (:INDATE1, :INDATE2, :INCHOICEWAY): one row per outlet and month,
// the month cut to the period, with the outlet's share of the income of every outlet
// in that month and the costs of that month's days: exact on whole months too, and in
// the statement's own month and outlet order.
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
// The window's own statement ("select sk.* from CHOICE_DATA_FS4MCTG(...) sk", with the
// data buffer's join or without) reads the ids and figures of CTG_RECORDS instead, also
// as one statement, and the texts of the goods, places, firms and suppliers are put in
// here, once per load: the procedure's records, in its order, in some 70 % of its time.
bool loadCategories(platform::dataset::PeriodLoader& loader);

// Whether the database has CTG_RECORDS, which loadCategories reads for the window's
// statement (a database made before keeps the procedure's way).
bool hasCategoryRecords(platform::dataset::Query& query);

// The loader's defaults for the program's queries: "INDATE1" .. "INDATE2".
inline constexpr auto firstDateParam = "INDATE1";
inline constexpr auto lastDateParam = "INDATE2";

} // namespace PeriodLoads
