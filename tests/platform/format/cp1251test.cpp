/*
 * Checks that toCp1251 and fromCp1251 map Qt strings to and from the single-byte Cyrillic code
 * page. It covers the byte block of the Russian alphabet, a round trip of every byte the table
 * assigns, single characters with known bytes, and what happens to text the code page cannot hold.
 */
#include "platform/format/cp1251.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

using platform::format::fromCp1251;
using platform::format::toCp1251;

TEST(Cp1251, RussianAlphabetOccupiesC0ToFFAndRoundTrips)
{
    QString alphabet;
    // Capital А through small я are 64 consecutive UTF-16 units, so the loop builds 64 letters. Ё
    // and ё lie outside this run and are checked among the known bytes.
    for (char16_t c = u'А'; c <= u'я'; ++c)
        alphabet += QChar(c);
    const QByteArray bytes = toCp1251(alphabet);
    ASSERT_EQ(bytes.size(), 64);
    // Byte i must be 0xC0 + i, which puts А on 0xC0 and я on 0xFF with no gap.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), 0xC0 + i);
    EXPECT_EQ(fromCp1251(bytes), alphabet);
}

TEST(Cp1251, EveryAssignedByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        // 0x98 is left out because it decodes to U+FFFD, as the last test shows, and that would
        // come back as "?" instead of 0x98.
        if (b != 0x98)
            all += static_cast<char>(b);
    }
    const QString text = fromCp1251(all);
    // One character per byte; a size mismatch would mean some byte decoded to nothing or to more
    // than one unit.
    ASSERT_EQ(text.size(), all.size());
    EXPECT_EQ(toCp1251(text), all);
}

struct KnownByte
{
    char16_t character;
    unsigned char byte;
};

class Cp1251KnownBytes : public ::testing::TestWithParam<KnownByte>
{
};

TEST_P(Cp1251KnownBytes, MapBothWays)
{
    const QString text(QChar(GetParam().character));
    const QByteArray bytes = toCp1251(text);
    ASSERT_EQ(bytes.size(), 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), GetParam().byte);
    EXPECT_EQ(fromCp1251(bytes), text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp1251KnownBytes,
                         ::testing::Values(KnownByte{u'Ё', 0xA8}, KnownByte{u'ё', 0xB8},
                                           KnownByte{u'№', 0xB9}, KnownByte{u'€', 0x88},
                                           KnownByte{u'—', 0x97}, KnownByte{u'«', 0xAB},
                                           KnownByte{u'»', 0xBB}, KnownByte{u'\u00A0', 0xA0},
                                           KnownByte{u'Ђ', 0x80}, KnownByte{u'ї', 0xBF},
                                           KnownByte{u'|', 0x7C}, KnownByte{u'\r', 0x0D}));

TEST(Cp1251, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(toCp1251(u"Ω文é"), "???");
    // A character outside the Basic Multilingual Plane is one "?", not two.
    EXPECT_EQ(toCp1251(QString::fromUtf8("a\xF0\x9F\x98\x80z")), "a?z");
    EXPECT_EQ(toCp1251(u"\uFFFD"), "?");
    // The unassigned byte decodes to U+FFFD, which the line above encodes as "?", so this byte
    // alone does not round trip.
    EXPECT_EQ(fromCp1251(QByteArray("\x98", 1)), QString(QChar(0xFFFD)));
    EXPECT_EQ(toCp1251(u""), "");
}

} // namespace
