#include "platform/format/russianlocale.h"

namespace platform::format {

const QLocale& russianLocale()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

RussianCollator::RussianCollator() : collator_(russianLocale())
{
    // Case-sensitive collation still compares letters first and case last, which
    // keeps "ель", "Ель" and "ЕЛЬ" together yet in a fixed order.
    collator_.setCaseSensitivity(Qt::CaseSensitive);
    collator_.setNumericMode(false);
    collator_.setIgnorePunctuation(false);
}

int RussianCollator::compare(QStringView a, QStringView b) const
{
    const int result = collator_.compare(a, b);
    if (result != 0)
        return result;
    // Canonically equivalent but different code units: fall back to the code units.
    return a.compare(b, Qt::CaseSensitive);
}

} // namespace platform::format
