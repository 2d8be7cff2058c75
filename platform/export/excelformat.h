#pragma once

#include <QString>
#include <QStringView>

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
// The name of the n-th sheet (n >= 2) a long sheet continues on: "name (n)",
// shortened so that it stays a valid name.
QString continuationSheetName(const QString& name, int n);

} // namespace platform::exporting
