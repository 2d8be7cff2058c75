// The script splitter: any text as a script of statements ("SET TERM", comments,
// literals, quoted names). Every statement it gives is a part of the text, and the
// lines it names lie inside it.
#include "platform/db/script.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    for (const platform::db::Script::Item& item : platform::db::Script::split(text))
        if (item.line < 1 || item.line > lines || item.sql.size() > size_t(text.toUtf8().size()))
            __builtin_trap();
    return 0;
}
