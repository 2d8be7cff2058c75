/*
 * Checks the program's shared Russian locale and RussianCollator: the locale's language, decimal
 * comma and short date pattern, then the collator's order when passed to std::sort as a
 * comparator, its three-way compare and its sort keys. qtprinters.h makes failing QString and
 * QStringList comparisons print readable text instead of code units.
 */
#include "platform/format/russianlocale.h"

#include "qtprinters.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using platform::format::RussianCollator;
using platform::format::russianLocale;

TEST(RussianLocale, NumberAndDateConventions)
{
    const QLocale& locale = russianLocale();
    EXPECT_EQ(locale.language(), QLocale::Russian);
    EXPECT_EQ(locale.decimalPoint(), ",");
    EXPECT_EQ(locale.dateFormat(QLocale::ShortFormat), "dd.MM.yyyy");
}

TEST(RussianCollator, SortsInRussianAlphabetOrder)
{
    QStringList texts = {"Яблоко", "жук",   "ёж",  "ель",  "Ель", "еда", "Ёлка", "ешь", "ещё",
                         "Жара",   "абв",   "Абв", "щи",   "эра", "юла", "10",   "2",   "_x",
                         "Zebra",  "apple", "ЁЖ",  "хлеб", "цех", "я",   "ж",    "е",   "ё"};
    std::sort(texts.begin(), texts.end(), RussianCollator());
    // The expected order puts punctuation first, then digits compared as text so "10" precedes
    // "2", then Cyrillic with ё directly after е and lower case before upper case, and Latin last.
    const QStringList expected = {"_x",   "10",   "2",   "абв", "Абв", "е",   "ё",      "еда",   "ёж",
                                  "ЁЖ",   "Ёлка", "ель", "Ель", "ешь", "ещё", "ж",      "Жара",  "жук",
                                  "хлеб", "цех",  "щи",  "эра", "юла", "я",   "Яблоко", "apple", "Zebra"};
    EXPECT_EQ(texts, expected);
}

TEST(RussianCollator, OnlyIdenticalTextsCompareEqual)
{
    const RussianCollator collator;
    EXPECT_EQ(collator.compare(u"Ель", u"Ель"), 0);
    EXPECT_LT(collator.compare(u"ель", u"Ель"), 0);
    EXPECT_LT(collator.compare(u"Ель", u"ЕЛЬ"), 0);
    EXPECT_LT(collator.compare(u"е", u"ё"), 0);
    EXPECT_GT(collator.compare(u"ёж", u"еда"), 0);
    // The empty text sorts before any non-empty one.
    EXPECT_LT(collator.compare(u"", u"а"), 0);
    // Sort keys give the same order as compare.
    EXPECT_LT(collator.sortKey("еда").compare(collator.sortKey("ёж")), 0);
    EXPECT_GT(collator.sortKey("Яблоко").compare(collator.sortKey("ель")), 0);
}

} // namespace
