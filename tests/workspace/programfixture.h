#pragma once

#include "app/Tavrano.h"
#include "data/FIBDataModul.h"
#include "data/KorvelData.h"
#include "data/KorvelDataInit.h"
#include "data/KorvelFBData.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniConnectionDM.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/db/script.h"
#include "platform/ui/datefield.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "workspace/KorvelAnalize.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace support {

// The program as it starts, on a copy of the fixture: a program folder with a
// settings file that names the copy (embedded engine), the account of the
// fixture in the environment (in lower case, as a deployment may write it), the
// main window and the data modules created in their order.
class ProgramTest : public ::testing::Test
{
protected:
    static constexpr auto kPassword = "korvel-fixture";

    ProgramTest()
    {
        saveEnvironment("ISC_USER");
        saveEnvironment("ISC_PASSWORD");
        saveEnvironment("XDG_CONFIG_HOME");
        qputenv("ISC_USER", "sysdba");
        qputenv("ISC_PASSWORD", kPassword);
        // No credentials file of the machine's user is read.
        qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toUtf8());
        frmCrossAnalizedata = nullptr;
        KorvelDataModule = nullptr;
        DataModulInit = nullptr;
        UniDMSelecData = nullptr;
        FBDataModul = nullptr;
        uniFDataModul = nullptr;
        ConnectionDM = nullptr;
    }

    ~ProgramTest() override
    {
        if (window)
            window->close();
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete ConnectionDM;
        for (const auto& [name, value] : environment_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    QString settingsFor(const QString& database) const
    {
        return QStringLiteral("[Base]\nBaseDir=%1\nPort=3050\n[Server]\nServerName=\n"
                              "[Period]\nbegindata=19.02.2024\nenddata=03.03.2024\n")
            .arg(database);
    }

    // Writes the settings (the fixture's copy unless given) and starts the program.
    void start(const std::optional<QString>& settings = std::nullopt)
    {
        folder.writeIni(settings.value_or(settingsFor(db.path())));
        Tavrano::initializeApplication();
        Tavrano::createForms();
        window = frmCrossAnalizedata;
    }

    void login()
    {
        support::triggerMenu(window, {QStringLiteral("Файл"), QStringLiteral("Зарегистрироваться")});
    }

    // Runs statements on the copy through a connection of its own.
    void run(const QString& sql)
    {
        auto connection = db.connection();
        platform::db::Script script(*connection);
        script.setText(sql);
        script.execute();
        connection->close();
    }

    QWidget* child(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    bool reachable(const QStringList& path) const
    {
        try {
            support::menuItem(window, path);
            return true;
        } catch (const support::WidgetError&) {
            return false;
        }
    }

    ProgramFolder folder;
    TestDatabase db;
    Responder responder;
    QPointer<TfrmCrossAnalizedata> window;

private:
    void saveEnvironment(const char* name)
    {
        environment_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                        : std::nullopt);
    }

    std::vector<std::pair<const char*, std::optional<QByteArray>>> environment_;
};

} // namespace support
