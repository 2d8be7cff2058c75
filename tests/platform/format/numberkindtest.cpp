// The kind of a number column, decided from what the dataset knows of it, and the
// text the kind's default pattern gives.
#include "platform/format/formatfloat.h"
#include "platform/format/numberkind.h"

#include <gtest/gtest.h>

namespace {

using platform::format::formatFloat;
using platform::format::NumberFacts;
using platform::format::NumberKind;
using Storage = NumberFacts::Storage;

// One row of the kind table: the facts a column is built from, and the kind numberKindOf must
// return for them.
struct KindCase
{
    Storage storage;
    // Digits after the point; only the Decimal rows set it, Float and Integer rows give 0.
    int scale;
    bool currency;
    // Column name as plain ASCII; it is also streamed on failure to tell the rows apart.
    const char* name;
    NumberKind kind;
};

class NumberKinds : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(NumberKinds, FollowTheTypeFirstAndTheNameOnlyWhereTheTypeSaysNothing)
{
    const KindCase& c = GetParam();
    // The names are ASCII literals, so Latin-1 conversion gives the same letters.
    const QString name = QString::fromLatin1(c.name);
    // NumberFacts is filled field by field, so any member not set here keeps its default.
    NumberFacts facts;
    facts.storage = c.storage;
    facts.scale = c.scale;
    facts.currency = c.currency;
    facts.name = name;
    EXPECT_EQ(platform::format::numberKindOf(facts), c.kind) << c.name;
}

// At scale 2 the type does not settle it alone: LIMITSUM is Money but RATE is Ratio. At scale 3
// the name is ignored, so OUTSUM becomes Quantity. The same Float name OUTPIESOFDELTASUM is Money
// with a currency mark and Ratio without one.
INSTANTIATE_TEST_SUITE_P(
    Columns, NumberKinds,
    ::testing::Values(
        // The type decides: a NUMERIC(18,3) quantity, a NUMERIC(18,2)/(18,4) amount, whatever the name.
        KindCase{Storage::Decimal, 3, false, "OUTQUANTITY", NumberKind::Quantity},
        KindCase{Storage::Decimal, 3, false, "OUTSUM", NumberKind::Quantity},
        KindCase{Storage::Decimal, 4, false, "OUTOSTMONEY", NumberKind::Money},
        KindCase{Storage::Decimal, 2, false, "LIMITSUM", NumberKind::Money},
        KindCase{Storage::Decimal, 2, false, "RATE", NumberKind::Ratio},
        KindCase{Storage::Decimal, 6, false, "Q6", NumberKind::Real},
        // A currency mark beats everything.
        KindCase{Storage::Float, 0, true, "OUTPIESOFDELTASUM", NumberKind::Money},
        KindCase{Storage::Decimal, 3, true, "AQUANTITY", NumberKind::Money},
        // Floating point: the name, the share test before the sum test.
        KindCase{Storage::Float, 0, false, "OUTPIESOFDELTASUM", NumberKind::Ratio},
        KindCase{Storage::Float, 0, false, "OUTDISCONT", NumberKind::Ratio},
        KindCase{Storage::Float, 0, false, "OUTSUM", NumberKind::Money},
        KindCase{Storage::Float, 0, false, "OUTSELFPRICE", NumberKind::Money},
        KindCase{Storage::Float, 0, false, "outostquantityend", NumberKind::Quantity},
        KindCase{Storage::Float, 0, false, "WEIGHTNET", NumberKind::Quantity},
        KindCase{Storage::Float, 0, false, "OUTOBOROTTIME", NumberKind::Real},
        // Integers: counts grouped, ids, codes and years as they are.
        KindCase{Storage::Integer, 0, false, "OUTCOUNTDAYNULL", NumberKind::Integer},
        KindCase{Storage::Integer, 0, false, "IDWARES", NumberKind::Code},
        KindCase{Storage::Integer, 0, false, "USERID", NumberKind::Code},
        KindCase{Storage::Integer, 0, false, "OUTWARES", NumberKind::Code},
        KindCase{Storage::Integer, 0, false, "OUTYEAR", NumberKind::Code},
        KindCase{Storage::Integer, 0, false, "CODE1C", NumberKind::Code}));

// One formatting row: kind and scale choose the default pattern, value is run through it, and
// shown is the expected text.
struct TextCase
{
    NumberKind kind;
    int scale;
    double value;
    const char16_t* shown; // "_" stands for the non-breaking space between digit groups
};

class DefaultTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(DefaultTexts, ReadLikeASpreadsheet)
{
    const TextCase& c = GetParam();
    // Only the last row passes a non-zero scale. With scale 6 the Real pattern shows 751,7505
    // where scale 0 gives three places, as in 0,143.
    const QString pattern = platform::format::defaultDisplayFormat(c.kind, c.scale);
    // Underscores in the expected text become U+00A0 before the comparison, and a failure prints
    // the pattern and the value.
    EXPECT_EQ(formatFloat(pattern, c.value), QString::fromUtf16(c.shown).replace(u'_', QChar(0x00A0)))
        << pattern.toStdString() << " with " << c.value;
}

// Money keeps two places: 1135052.5932 gives 1 135 052,59 and -7.005 gives -7,01. Quantity keeps
// up to three places and drops trailing zeros: 12,5, 1 250 and 0,007. Integer groups 79685 but
// Code leaves 2026 ungrouped.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DefaultTexts,
    ::testing::Values(TextCase{NumberKind::Money, 0, 1135052.5932, u"1_135_052,59"},
                      TextCase{NumberKind::Money, 0, 0, u"0,00"},
                      TextCase{NumberKind::Money, 0, -7.005, u"-7,01"},
                      TextCase{NumberKind::Quantity, 0, 12.5, u"12,5"},
                      TextCase{NumberKind::Quantity, 0, 1250, u"1_250"},
                      TextCase{NumberKind::Quantity, 0, 0.0065900000001, u"0,007"},
                      TextCase{NumberKind::Ratio, 0, 0.1428571428, u"0,14"},
                      TextCase{NumberKind::Integer, 0, 79685, u"79_685"},
                      TextCase{NumberKind::Code, 0, 2026, u"2026"},
                      TextCase{NumberKind::Real, 0, 0.1428571428, u"0,143"},
                      TextCase{NumberKind::Real, 6, 751.7505, u"751,7505"}));

} // namespace
