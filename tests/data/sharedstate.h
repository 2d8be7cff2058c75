#pragma once

#include "data/KorvelGlobalVar.h"
#include "platform/db/connection.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The shared state as a fresh process starts with it, and a program folder of its
// own for each test (the settings file and the help file lie there).
namespace support {

inline void resetSharedState()
{
    using namespace KorvelGlobalVar;
    DBEditPlaceVAr = DBEditMonthVar = 0;
    BeginDate = EndDate = DBEditDateVar = QDate();
    WorkPathDir.clear();
    UserId = AUsermenu = AFormFromView = ObjectForABC = 0;
    IniFile.reset();
    ChoiceWayOfCalcRaschodForPlace = 0;
    ADataBaseName.clear();
    APort.clear();
    AServerName.clear();
    AUserName.clear();
    APassword.clear();
    ARole.clear();
    AClientBase.clear();
    actionexit = false;
    TempVar = 0;
    oi = 0;
}

// Points the shared connection settings at a test database on the embedded engine,
// as the settings file and the credentials do in the program: each data module's
// connect handler copies them from here. The role stays as it was.
inline void pointSharedStateAt(const TestDatabase& db)
{
    using namespace KorvelGlobalVar;
    platform::db::Connection probe;
    db.configure(probe);
    ADataBaseName = db.path();
    APort = QStringLiteral("3050");
    AServerName.clear();
    AUserName = QStringLiteral("SYSDBA");
    APassword.clear();
    AClientBase = probe.clientLibrary();
}

// A temporary folder that stands for the executable's folder.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        resetSharedState();
        KorvelGlobalVar::WorkPathDir = dir_.path() + QLatin1Char('/');
    }
    ~ProgramFolder() { resetSharedState(); }

    QString path() const { return dir_.path(); }
    QString iniPath() const { return dir_.path() + QStringLiteral("/tavrano.ini"); }
    bool iniExists() const { return QFile::exists(iniPath()); }

    void writeIni(const QString& text) const
    {
        QFile file(iniPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the settings file");
        file.write(text.toUtf8());
    }
    QString readIni() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
};

} // namespace support
