#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace platform::format {

// The program's locale, whatever the environment says: short date dd.MM.yyyy,
// long time HH:mm:ss, decimal comma, digit groups split by a non-breaking space.
const QLocale& russianLocale();

// Orders texts the way a Russian user expects in lists, grids and cross-tab
// headers: the Cyrillic alphabet with Ё beside Е, letters compared without regard
// to case first (lower case before upper case only between otherwise equal texts),
// punctuation before digits, digits before letters, Cyrillic before Latin.
// Texts compare equal only when they are the same, so the order is total and
// stable across runs. One object per thread (QCollator is not thread-safe).
class RussianCollator
{
public:
    RussianCollator();

    int compare(QStringView a, QStringView b) const;
    bool operator()(QStringView a, QStringView b) const { return compare(a, b) < 0; }

    // A key whose binary comparison gives the collation order without the final
    // tie-break on identical-looking texts: sort many texts by keys once.
    QCollatorSortKey sortKey(const QString& text) const { return collator_.sortKey(text); }

private:
    QCollator collator_;
};

} // namespace platform::format
