#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>

// What the spreadsheet writers (XLSX, XLS, SpreadsheetML) share: number formats in
// Excel's notation and the rules for sheet names.
namespace platform::exporting {

// Excel's number format for a FormatFloat pattern, so that a spreadsheet shows
// the number as the grid does while keeping it a number. Digits, ".", the
// sections and the exponent carry over; "," anywhere among the digits becomes
// thousands grouping (Excel would scale by 1000 for a trailing one); quoted
// literals and every other literal character, "%" included, are quoted, so Excel
// neither multiplies by 100 nor takes a letter for a date code.
// "###,###,###,##0.00" -> "###,###,###,##0.00", "0.00%" -> 0.00"%". An empty
// pattern gives "General".
QString excelNumberFormat(QStringView pattern);

// Excel's formats of the two date kinds.
inline constexpr char excelDateFormat[] = "dd.mm.yyyy";
inline constexpr char excelDateTimeFormat[] = "dd.mm.yyyy hh:mm:ss";

// A name Excel accepts for a sheet: at most 31 characters, none of []:*?/\ (each
// replaced by "_"), not empty ("Лист1").
QString excelSheetName(const QString& name);

// The first `maxUnits` UTF-16 units of the text, one fewer when the cut would
// fall between the two halves of a surrogate pair (a character outside the
// Basic Multilingual Plane is kept whole or left out whole).
QStringView leftWhole(QStringView text, qsizetype maxUnits);
// How many of the first `maxUnits` units of `chars` (of `length`) can be taken
// without splitting a pair; 0 only when the first character is a pair and
// `maxUnits` is 1.
std::size_t wholeUnits(const char16_t* chars, std::size_t length, std::size_t maxUnits);
// The name of the n-th sheet (n >= 2) a long sheet continues on: "name (n)",
// shortened so that it stays a valid name.
QString continuationSheetName(const QString& name, int n);

} // namespace platform::exporting
