#pragma once

#include <QString>

namespace platform::pivot {

// Gives the engine's own texts (grand total, group totals, "others", the custom-total
// captions) the program's localized strings. Every cross-tab widget calls it; the
// first call does the work.
void installPivotTexts();

// The caption of a quarter group value, 1 to 4, from the localized quarter format.
QString quarterText(int quarter);

} // namespace platform::pivot
