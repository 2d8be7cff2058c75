// The settings reader: any bytes as "tavrano.ini", read the way the program reads
// it (every section, key and typed value), then a value written into its text.
#include "fuzzinput.h"
#include "platform/ini/inidocument.h"
#include "platform/ini/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::ini;
    const IniFile file(fuzz::inputFile("settings", ".ini", data, size));
    (void)file.refusal();
    for (const QString& section : file.readSections())
        for (const QString& key : file.readSection(section)) {
            (void)file.readString(section, key, QString());
            (void)file.readInteger(section, key, -1);
            (void)file.readBool(section, key, false);
            (void)file.readDate(section, key, QDate());
        }
    IniDocument document(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList sections = document.sections();
    if (!sections.isEmpty()) {
        const QStringList keys = document.keys(sections.front());
        const QString key = keys.isEmpty() ? QStringLiteral("Key") : keys.front();
        document.setValue(sections.front(), key, QStringLiteral("значение"));
        // What was written reads back, also after the text is parsed again.
        if (document.value(sections.front(), key) != QStringLiteral("значение") ||
            IniDocument(document.text()).value(sections.front(), key) != QStringLiteral("значение"))
            __builtin_trap();
    }
    return 0;
}
