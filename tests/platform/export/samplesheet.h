#pragma once

#include "platform/export/sheet.h"

#include <QString>

// A small cross-tab-like sheet every writer test exports: a two-level header
// with merged cells, typed body rows (Cyrillic text, money, shares with a literal
// "%", dates, a date-time, an integer, a boolean, characters that need escaping)
// and a totals row with bold and a fill.
namespace exporttest {

platform::exporting::SheetLayout sampleLayout();
// begin, every row, end.
void writeSample(platform::exporting::SheetWriter& writer);

} // namespace exporttest

#include <QJsonObject>

namespace exporttest {

// What a spreadsheet reader must find in the sample: one sheet "Продажи" with
// its merged header, values, types, number formats, bold and fills.
void expectSampleWorkbook(const QJsonObject& workbook);

} // namespace exporttest
