// SIGTERM and SIGINT sent to the running program (in a process of its own, on a copy
// of the fixture, its user played by the script of tavrano_driven) while a modal
// window, a box or an unsaved edit is open: the program closes as its user would,
// window by window with their questions, ends normally, and the database holds what
// the user chose to keep; a second signal ends it at once.
#include "support/testdatabase.h"
#include "tests/app/runningprogram.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr auto kPassword = "korvel-fixture";

class SignalledProgram : public ::testing::Test
{
protected:
    ~SignalledProgram() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    void run(const QString& sql) { db.run(sql); }
    QVariant stored(const QString& sql) const { return db.stored(sql); }

    // Starts the program in a folder of its own with settings that name the copy.
    void start(const char* scenario, const char* answer = "", const char* password = kPassword)
    {
        const QString executable = folder.filePath(QStringLiteral("tavrano"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRANO_DRIVEN_PATH), executable));
        ASSERT_TRUE(QFile::setPermissions(executable, QFile::permissions(executable) | QFileDevice::ExeOwner));
        ASSERT_TRUE(writeProgramSettings(folder.filePath(QStringLiteral("tavrano.ini")), db.path()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("sysdba"));
        environment.insert(QStringLiteral("ISC_PASSWORD"), QString::fromLatin1(password));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("TAVRANO_SCENARIO"), QString::fromLatin1(scenario));
        environment.insert(QStringLiteral("TAVRANO_ANSWER"), QString::fromLatin1(answer));
        program.setProcessEnvironment(environment);
        program.setProgram(executable);
        program.start();
        ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();
    }

    bool waitFor(const QString& line) { return output.waitFor(line); }
    QString transcript() { return output.transcript(); }

    void signal(int number) { ASSERT_EQ(::kill(pid_t(program.processId()), number), 0); }

    // Ended by itself, normally, with code 0 and no crash report.
    void expectCleanEnd()
    {
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program is still running\n"
                                                    << transcript().toStdString();
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << errors.toStdString() << transcript().toStdString();
        EXPECT_FALSE(errors.contains(QLatin1String("pure virtual"))) << errors.toStdString();
    }

    support::TestDatabase db;
    QTemporaryDir folder;
    QProcess program;
    ProgramLines output{program};
};

// The issue's own way in: "Справочники" / "Страны", then a signal; and a window
// whose close writes the row left in edit.
TEST_F(SignalledProgram, AModalWindowClosesByItsOwnCloseAndThenTheProgramEnds)
{
    struct Case
    {
        const char* scenario;
        int signal;
    };
    for (const Case c : {Case{"countries", SIGTERM}, Case{"exhibition", SIGINT}}) {
        SCOPED_TRACE(c.scenario);
        run(QStringLiteral("delete from LISTWARESTOEXHIBITION;\n"
                           "insert into LISTWARESTOEXHIBITION values (2, 1, 6, 2, 'O', 'Y');\ncommit;"));
        program.close();
        output.clear();
        QFile::remove(folder.filePath(QStringLiteral("tavrano")));
        start(c.scenario);
        ASSERT_TRUE(waitFor(QStringLiteral("ready"))) << transcript().toStdString();
        signal(c.signal);
        expectCleanEnd();
    }
    // The exhibition window wrote its edited row on its way out.
    EXPECT_EQ(stored(QStringLiteral("select MINOST from LISTWARESTOEXHIBITION where IDPLACE = 2 and IDWARES = 1"))
                  .toInt(),
              77);
}

// The login's error box is open: the signal answers it with its only button and the
// program still ends.
TEST_F(SignalledProgram, AnOpenBoxDoesNotKeepTheProgramAlive)
{
    start("loginerror", "", "wrong-password");
    ASSERT_TRUE(waitFor(QStringLiteral("ready"))) << transcript().toStdString();
    signal(SIGTERM);
    expectCleanEnd();
}

// An edit of the goods list not yet posted and no window open: closing the main
// window asks "Сохранить изменения?"; the answer decides what reaches the database.
TEST_F(SignalledProgram, AnUnsavedEditIsSavedOrDroppedAsTheUserAnswers)
{
    struct Case
    {
        const char* answer;
        const char* stored;
    };
    for (const Case c : {Case{"yes", "MZ-77"}, Case{"no", "MZ-11"}}) {
        SCOPED_TRACE(c.answer);
        program.close();
        output.clear();
        QFile::remove(folder.filePath(QStringLiteral("tavrano")));
        start("goods", c.answer);
        ASSERT_TRUE(waitFor(QStringLiteral("ready"))) << transcript().toStdString();
        signal(SIGTERM);
        EXPECT_TRUE(waitFor(QStringLiteral("box: Сохранить изменения?"))) << transcript().toStdString();
        expectCleanEnd();
        EXPECT_EQ(stored(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
                  QString::fromLatin1(c.stored));
        run(QStringLiteral("update LISTWARES_EXT set CODECUSTOM = 'MZ-11' where IDWARES = 1;\ncommit;"));
    }
}

// "Отмена" keeps the program running with its edit, and the next signal asks again
// rather than ending it at once. Nothing was written: what is in the database
// after the program is killed is what it had committed.
TEST_F(SignalledProgram, CancellingTheQuestionKeepsTheProgramRunning)
{
    start("goods", "cancel");
    ASSERT_TRUE(waitFor(QStringLiteral("ready"))) << transcript().toStdString();
    signal(SIGTERM);
    ASSERT_TRUE(waitFor(QStringLiteral("answered: Отмена"))) << transcript().toStdString();
    EXPECT_FALSE(program.waitForFinished(1000)) << transcript().toStdString();
    signal(SIGINT);
    ASSERT_TRUE(waitFor(QStringLiteral("answered: Отмена"))) << transcript().toStdString();
    EXPECT_FALSE(program.waitForFinished(1000)) << transcript().toStdString();
    program.kill();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(stored(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("MZ-11"));
}

// The question is open and a second signal comes: the process ends at once, with
// the signal's exit code, and writes nothing.
TEST_F(SignalledProgram, ASecondSignalEndsAtOnceWithoutWriting)
{
    start("goods", "hold");
    ASSERT_TRUE(waitFor(QStringLiteral("ready"))) << transcript().toStdString();
    signal(SIGTERM);
    ASSERT_TRUE(waitFor(QStringLiteral("box: Сохранить изменения?"))) << transcript().toStdString();
    ASSERT_TRUE(waitFor(QStringLiteral("ready"))) << transcript().toStdString();
    signal(SIGINT);
    ASSERT_TRUE(program.waitForFinished(10000)) << "the second signal did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGINT);
    EXPECT_EQ(stored(QStringLiteral("select CODECUSTOM from LISTWARES_EXT where IDWARES = 1")).toString(),
              QStringLiteral("MZ-11"));
}

} // namespace
