#pragma once

#include <QDate>
#include <QString>

namespace platform::ini {
class IniFile;
}

// The settings file "tavrano.ini" (beside the executable, or in the user's
// folders when the program's folder is not the user's: platform::file::AppFolders) and every rule by
// which the program reads and writes it. A section counts only when it holds a
// key; a missing key gives the default below, an empty value gives "". Each
// operation opens the file, reads (and writes at once) and lets it go.
namespace KorvelIni {

// Sections and keys.
inline constexpr auto kBase = "Base";
inline constexpr auto kBaseDir = "BaseDir";
inline constexpr auto kPort = "Port";
inline constexpr auto kServer = "Server";
inline constexpr auto kServerName = "ServerName";
inline constexpr auto kClientBase = "ClientBase";
inline constexpr auto kClientDir = "ClientDir";
inline constexpr auto kLocal = "Local";
inline constexpr auto kWorkWithFile = "WorkWithFile";
inline constexpr auto kPeriod = "Period";
inline constexpr auto kBeginData = "begindata";
inline constexpr auto kEndData = "enddata";
inline constexpr auto kXml = "XML";
inline constexpr auto kXmlDir = "XMLDir";
inline constexpr auto kXtr = "XTR";
inline constexpr auto kXtrDir = "XTRDir";
inline constexpr auto kDocPath = "DocPath";
inline constexpr auto kClaimCross = "ClaimCross";
inline constexpr auto kWorkingDir = "WorkingDir";
inline constexpr auto kInvoice = "Invoice";
// The most attachments a long period's load runs at once; 0 or missing: one per core.
inline constexpr auto kLoad = "Load";
inline constexpr auto kAttachments = "Attachments";

// Defaults of a missing key.
inline constexpr auto kDefaultBaseDir = "/base/korvel/";
inline constexpr auto kDefaultPort = "3050";
// The server when "Server" holds no ServerName: no server, so the embedded engine
// opens the database file itself. The settings window writes the same when the
// section is missing: a host name written there on its own (the older "Server")
// would turn a working set-up on the local file into a failing server one.
inline constexpr auto kDefaultServer = "";
inline constexpr auto kDefaultWorkWithFile = "1";
inline constexpr auto kDefaultXmlDir = "/base/XML/";
inline constexpr auto kDefaultXtrDir = "/base/XTR/";
inline constexpr auto kDefaultDocPath = "/base/docspath";

// "tavrano.ini" where AppFolders puts it for the executable's folder
// (KorvelGlobalVar::WorkPathDir): the one file every reader and writer uses.
QString fileName();
// The executable's folder plus the client library's file name.
QString defaultClientLibrary();

// At start: removes the temporary files that writers of the settings file left
// beside it when their process was killed half way (never those of a process that
// still runs).
void removeStaleTemporaries();

// Reads the connection settings into KorvelGlobalVar (at main-window creation and
// each time the settings window closes): "Base" -> ADataBaseName, APort; "Server"
// -> AServerName; writes "Local" WorkWithFile=1 when missing; "ClientBase" ->
// AClientBase, writing the default when missing; "Load" Attachments -> the cap on
// the attachments of a long period's load (nothing written). A missing section leaves its
// variables as they were. A settings file the program refuses to read is
// reported once here and left as it is.
void readConnectionSettings();

// Whether the defaults the program fills in may be written into the file: not
// into one it refuses to rewrite (platform::ini::IniFile::refusal), which keeps
// its bytes while the program works on the defaults in memory.
bool mayWriteDefaults(const platform::ini::IniFile& ini);

// At login: BaseDir, writing the default when "Base" is missing.
QString loginBaseDir();

struct Period
{
    QDate begin;
    QDate end;
};
// At login: the working period; today for a missing or unreadable date, and both
// written as today when "Period" is missing.
Period loginPeriod();

// What a data module's connection is pointed at when the module is created: only
// when "Base" is present (nothing is written). Replaced at connect.
struct DatabasePreset
{
    bool present = false;
    QString database;
    QString clientLibrary;
    QString port;
};
DatabasePreset modulePreset();

// The folder under which transfer files are written: WorkingDir of "ClaimCross",
// or, when the section, the key or its value is missing, AppFolders' transfer base
// (the executable's folder when the user may write it).
QString transferWorkingDir();

// One party of the invoice ("Seller", "Buyer", ...); empty when missing.
QString invoiceValue(const QString& key);

} // namespace KorvelIni
