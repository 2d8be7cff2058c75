#pragma once

#include "platform/print/printtable.h"

#include <QString>

// Small printable tables whose every text is one word, so a page's text read
// back from the PDF tells exactly which cells the page shows.
namespace printtest {

// A grid: one caption row "Столбец1" ... and `rows` rows of "яч<row>к<column>"
// (both from 1), every column 100 pixels wide.
platform::print::PrintTable gridTable(int rows, int columns);
QString gridCell(int row, int column);
QString gridCaption(int column);

// A cross-tab: the row headers "Группа" (a merged cell per ten goods) and
// "Товар" (120 pixels each) repeated on every page across; two header levels,
// the years 2025 and 2026 over six months each ("Янв2025" ... "Июн2026"), 80
// pixels each; `goods` rows "Товар<n>" in groups "Группа<g>" of ten, the cells
// "с<row>м<column>".
platform::print::PrintTable crossTab(int goods);
QString crossMonth(int dataColumn); // from 0: "Янв2025" ... "Июн2026"
QString crossCell(int row, int dataColumn);

} // namespace printtest
