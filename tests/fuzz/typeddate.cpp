// The typed-date reading: any text as a short date (with or without a time), and
// typed character by character into a date field's typing, "\b" taking back.
#include "platform/format/datetext.h"
#include "platform/ui/datefield.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto date = platform::format::strToDate(text); date && !date->isValid())
        __builtin_trap();
    if (const auto stamp = platform::format::strToDateTime(text); stamp && !stamp->isValid())
        __builtin_trap();
    TypedDate typing;
    for (const QChar c : text) {
        if (c == QLatin1Char('\b'))
            typing.backspace();
        else
            typing.type(c);
        const QString shown = typing.text();
        if (typing.cursorPosition() < 0 || typing.cursorPosition() > shown.size())
            __builtin_trap();
    }
    for (const bool finishing : {false, true})
        if (const auto date = typing.date(finishing); date && !date->isValid())
            __builtin_trap();
    return 0;
}
