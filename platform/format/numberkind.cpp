/*
 * Decides how a number column is shown when it has no display format of its own: numberKindOf
 * picks a NumberKind, and defaultDisplayFormat turns that kind into a FormatFloat pattern. The
 * decision goes from the strongest fact to the weakest. The currency flag wins outright, then the
 * storage type and scale decide. Only where these leave it open do case-insensitive substring and
 * suffix tests on the column name settle the kind.
 */
#include "platform/format/numberkind.h"

#include <algorithm>
#include <initializer_list>

namespace platform::format {

namespace {

// True when any part occurs anywhere in the name, ignoring case, so short parts such as "OST" or
// "KOL" also match inside longer words.
bool nameHasAny(QStringView name, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (name.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool nameEndsWithAny(QStringView name, std::initializer_list<const char*> endings)
{
    for (const char* ending : endings) {
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Ids ("IDWARES", "USERID"), codes, numbers, years; and the procedures' result columns
// that hand out the id of a goods item, a place, a firm or a buyer ("OUTWARES").
bool namesACode(QStringView name)
{
    // "ID" counts only as a prefix or suffix ("IDWARES", "USERID"); an "ID" in the middle of a
    // name does not make it a code.
    return name.startsWith(QLatin1String("ID"), Qt::CaseInsensitive) ||
           nameEndsWithAny(name, {"ID", "WARES", "PLACE", "FIRM", "CLIENT", "SELLER"}) ||
           nameHasAny(name, {"CODE", "KOD", "NUMBER", "NOMER", "YEAR"});
}

NumberKind kindByName(QStringView name)
{
    // The share test runs first, so a name holding both a share word and a sum word is a Ratio.
    if (nameHasAny(name, {"PIES", "PERCENT", "PROC", "SHARE", "RATE", "KOEF", "COEF", "DISCONT", "RATIO"}))
        return NumberKind::Ratio;
    // This test must come before the quantity one, because "COST" contains "OST" and would
    // otherwise be taken for a stock figure.
    if (nameHasAny(name, {"SUM", "PRICE", "MONEY", "COST", "DOCHOD", "DOHOD", "INCOME", "RASCHOD"}))
        return NumberKind::Money;
    if (nameHasAny(name, {"QUANTITY", "OST", "WEIGHT", "BRUTTO", "NETTO", "VOLUME", "KOL"}))
        return NumberKind::Quantity;
    return NumberKind::Real;
}

} // namespace

NumberKind numberKindOf(const NumberFacts& facts)
{
    if (facts.currency)
        return NumberKind::Money;
    switch (facts.storage) {
    case NumberFacts::Storage::Integer:
        return namesACode(facts.name) ? NumberKind::Code : NumberKind::Integer;
    case NumberFacts::Storage::Decimal:
        // Scale 3 is a quantity whatever the name says.
        if (facts.scale == 3)
            return NumberKind::Quantity;
        if (facts.scale == 2 || facts.scale == 4)
            return kindByName(facts.name) == NumberKind::Ratio ? NumberKind::Ratio : NumberKind::Money;
        // A decimal with no fractional digits is treated like integer storage.
        if (facts.scale <= 0)
            return namesACode(facts.name) ? NumberKind::Code : NumberKind::Integer;
        // Other positive scales (1, 5, 6, …) are left to the name.
        return kindByName(facts.name);
    case NumberFacts::Storage::Float:
        // Float storage falls through to the name test below the switch.
        break;
    }
    return kindByName(facts.name);
}

QString defaultDisplayFormat(NumberKind kind, int scale)
{
    switch (kind) {
    case NumberKind::Money:
    case NumberKind::Ratio:
        return QStringLiteral("#,##0.00");
    case NumberKind::Quantity:
        return QStringLiteral("#,##0.###");
    case NumberKind::Real:
        // The scale sets the optional fractional digits, clamped to 3..15: scale 6 gives
        // "#,##0.######", and scale 0 or 2 gives "#,##0.###".
        return QStringLiteral("#,##0.") + QString(std::clamp(scale, 3, 15), QLatin1Char('#'));
    case NumberKind::Integer:
        return QStringLiteral("#,##0");
    case NumberKind::Code:
        break; // the general format: an integer's own digits
    }
    // An empty pattern selects floatToStr's general format.
    return {};
}

} // namespace platform::format
