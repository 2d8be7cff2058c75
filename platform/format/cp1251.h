#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform::format {

// Windows-1251, the "ANSI code page" of the files exchanged with the accounting
// system and of the localization resource. The table is our own, so the result
// does not depend on which converters the Qt build carries.

// Characters the code page cannot hold become "?" (one per character, surrogate
// pairs included).
QByteArray toCp1251(QStringView text);
// True when toCp1251 keeps every character of the text.
bool fitsCp1251(QStringView text);
// The one unassigned byte (0x98) becomes U+FFFD.
QString fromCp1251(QByteArrayView bytes);

} // namespace platform::format
