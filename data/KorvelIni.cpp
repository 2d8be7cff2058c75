/*
 * Carries out the settings-file rules declared beside it. Each function builds its own IniFile on
 * fileName() and lets it go on return, so every call sees the file as it is on disk at that
 * moment. readConnectionSettings fills the connection variables of KorvelGlobalVar. loginBaseDir
 * and loginPeriod serve login and may write defaults for missing sections. modulePreset,
 * transferWorkingDir and invoiceValue only read.
 */
#include "data/KorvelIni.h"

#include "platform/dataset/periodloader.h"
#include "data/KorvelGlobalVar.h"
#include "platform/db/clientlibrary.h"
#include "platform/file/appfolders.h"
#include "platform/ini/inifile.h"
#include "platform/ui/messages.h"

namespace KorvelIni {

namespace {

// Turns the UTF-8 section, key and default constants into QString; every section and key passes
// through it.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString fileName()
{
    return platform::file::AppFolders(KorvelGlobalVar::WorkPathDir).settingsFile();
}

QString defaultClientLibrary()
{
    return KorvelGlobalVar::WorkPathDir + QString::fromLatin1(platform::db::ClientLibrary::defaultFileName);
}

bool mayWriteDefaults(const platform::ini::IniFile& ini)
{
    return ini.refusal().isEmpty();
}

void removeStaleTemporaries()
{
    platform::ini::IniFile(fileName()).removeStaleTemporaries();
}

void readConnectionSettings()
{
    using namespace KorvelGlobalVar;
    platform::ini::IniFile ini(fileName());
    // On a refused file only AClientBase is set, so a connection still gets a client library;
    // Base, Server and Load keep their earlier values and nothing is written.
    if (const QString refusal = ini.refusal(); !refusal.isEmpty()) {
        platform::ui::showMessage(refusal);
        AClientBase = defaultClientLibrary();
        return;
    }
    // Database and port come only from "Base"; without it both globals keep what they held.
    if (ini.sectionExists(s(kBase))) {
        ADataBaseName = ini.readString(s(kBase), s(kBaseDir), s(kDefaultBaseDir));
        APort = ini.readString(s(kBase), s(kPort), s(kDefaultPort));
    }
    if (ini.sectionExists(s(kServer)))
        AServerName = ini.readString(s(kServer), s(kServerName), s(kDefaultServer));
    // Read whatever the section state; a missing section or key gives 0.
    platform::dataset::PeriodLoader::setDefaultAttachmentLimit(ini.readInteger(s(kLoad), s(kAttachments), 0));
    // "Local" is kept for the settings files of older versions; its value changes nothing.
    if (!ini.sectionExists(s(kLocal)))
        ini.writeString(s(kLocal), s(kWorkWithFile), s(kDefaultWorkWithFile));
    // A present "ClientBase" without ClientDir still yields the default path, but only a missing
    // section writes it back.
    if (ini.sectionExists(s(kClientBase))) {
        AClientBase = ini.readString(s(kClientBase), s(kClientDir), defaultClientLibrary());
    } else {
        AClientBase = defaultClientLibrary();
        ini.writeString(s(kClientBase), s(kClientDir), AClientBase);
    }
}

QString loginBaseDir()
{
    platform::ini::IniFile ini(fileName());
    // When "Base" is missing, the default is returned even when it could not be written, so login
    // goes on with it.
    if (ini.sectionExists(s(kBase)))
        return ini.readString(s(kBase), s(kBaseDir), s(kDefaultBaseDir));
    if (mayWriteDefaults(ini))
        ini.writeString(s(kBase), s(kBaseDir), s(kDefaultBaseDir));
    return s(kDefaultBaseDir);
}

Period loginPeriod()
{
    platform::ini::IniFile ini(fileName());
    // Today is both the fallback for a missing or unreadable date and the default written for a
    // missing section.
    const QDate today = QDate::currentDate();
    if (ini.sectionExists(s(kPeriod)))
        return {ini.readDate(s(kPeriod), s(kBeginData), today), ini.readDate(s(kPeriod), s(kEndData), today)};
    // On a file without "Period", both begindata and enddata become today, so the period is that
    // single day.
    if (mayWriteDefaults(ini)) {
        ini.writeDate(s(kPeriod), s(kBeginData), today);
        ini.writeDate(s(kPeriod), s(kEndData), today);
    }
    return {today, today};
}

DatabasePreset modulePreset()
{
    const platform::ini::IniFile ini(fileName());
    DatabasePreset preset;
    // Without "Base", present stays false and the strings stay empty.
    if (!ini.sectionExists(s(kBase)))
        return preset;
    preset.present = true;
    preset.database = ini.readString(s(kBase), s(kBaseDir), s(kDefaultBaseDir));
    preset.port = ini.readString(s(kBase), s(kPort), s(kDefaultPort));
    // ClientDir is read even though only "Base" was checked; a missing "ClientBase" gives the
    // default path.
    preset.clientLibrary = ini.readString(s(kClientBase), s(kClientDir), defaultClientLibrary());
    return preset;
}

QString transferWorkingDir()
{
    const platform::ini::IniFile ini(fileName());
    // An empty folder would put the files at the root of the file system.
    if (ini.sectionExists(s(kClaimCross))) {
        const QString folder = ini.readString(s(kClaimCross), s(kWorkingDir), QString());
        // A value of only spaces counts as empty; any other value is returned untrimmed.
        if (!folder.trimmed().isEmpty())
            return folder;
    }
    return platform::file::AppFolders(KorvelGlobalVar::WorkPathDir).transferBase();
}

QString invoiceValue(const QString& key)
{
    return platform::ini::IniFile(fileName()).readString(s(kInvoice), key, QString());
}

} // namespace KorvelIni
