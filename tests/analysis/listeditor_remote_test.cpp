// The departments list of the list editor on a real Firebird server on 127.0.0.1
// (tests/support/firebird-server-*.sh) that dies between a post's write and its
// commit: the row stays to do, "Повторить" of the lost-connection box writes it
// once the server is back, and the value is read back from the database.
#include "analysis/UniWorkingForListTbl.h"
#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "platform/db/connection.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/grid/tableview.h"
#include "support/firebirdserver.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <QApplication>
#include <QFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using platform::grid::TableView;
using platform::ui::Button;
using support::FirebirdServer;

[[maybe_unused]] ::testing::Environment* const server =
    ::testing::AddGlobalTestEnvironment(new FirebirdServer);

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

const char kLostConnection[] = "Соединение с базой данных потеряно";

// The database copied beside the server, with a commit-time trigger that holds the
// commit of a transaction holding a department of the name in HOLD_COMMIT: it marks
// the moment in COMMIT_HELD (committed on its own) and waits there until the
// server is killed.
class ServedDatabase
{
public:
    ServedDatabase()
        : path_(qEnvironmentVariable("KORVEL_FB_DATABASE_DIR") + QStringLiteral("/listeditor-lost.fdb"))
    {
        QFile::remove(path_);
        if (!QFile::copy(template_.path(), path_))
            ADD_FAILURE() << "the fixture could not be copied beside the server";
        run(QStringLiteral(
            "create table HOLD_COMMIT (NAME varchar(40));\n"
            "create table COMMIT_HELD (N integer);\n"
            "set term ^ ;\n"
            "create trigger HOLD_DEPARTMENT_COMMIT on transaction commit as\n"
            "declare variable i bigint = 0;\n"
            "begin\n"
            "  if (exists (select 1 from LISTDEPARTMENT d join HOLD_COMMIT h on h.NAME = d.NAME)) then\n"
            "  begin\n"
            "    in autonomous transaction do insert into COMMIT_HELD values (1);\n"
            "    while (i < 1000000000) do i = i + 1;\n"
            "  end\n"
            "end^\n"
            "set term ; ^\ncommit;"));
    }
    ~ServedDatabase() { QFile::remove(path_); }

    const QString& path() const { return path_; }

    void configure(platform::db::Connection& c) const
    {
        c.setServer(qEnvironmentVariable("KORVEL_FB_HOST"));
        c.setPort(qEnvironmentVariable("KORVEL_FB_PORT"));
        c.setUser(QStringLiteral("SYSDBA"));
        c.setPassword(qEnvironmentVariable("KORVEL_FB_PASSWORD"));
        c.setDatabase(path_);
    }
    void run(const QString& sql) const
    {
        platform::db::Connection c;
        configure(c);
        platform::db::Script script(c);
        script.setText(sql);
        script.execute();
        c.close();
    }
    QVariant value(const QString& sql) const
    {
        platform::db::Connection c;
        configure(c);
        QVariant v = support::queryValue(c, sql);
        c.close();
        return v;
    }

private:
    support::TestDatabase template_;
    QString path_;
};

// Kills the server once the held commit has begun (another attachment sees the
// mark). The watch reads through one attachment in a read-only transaction, so that
// it makes the server write nothing while it waits.
class KillAtTheHeldCommit
{
public:
    explicit KillAtTheHeldCommit(const ServedDatabase& db)
        : thread_([this, &db] {
              platform::db::Connection watcher;
              db.configure(watcher);
              platform::db::TransactionOptions readOnly;
              readOnly.readOnly = true;
              platform::db::Transaction transaction(watcher, readOnly);
              platform::db::Statement marks(watcher, transaction);
              marks.setSql(QStringLiteral("select count(*) from COMMIT_HELD"));
              for (int attempt = 0; attempt < 1500 && !stop_; ++attempt) {
                  marks.open();
                  const bool held = marks.fetch() && marks.value(0).toInt() > 0;
                  marks.close();
                  if (held) {
                      killed_ = FirebirdServer::kill();
                      return;
                  }
                  QThread::msleep(20);
              }
          })
    {
    }
    ~KillAtTheHeldCommit()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    // Waits for the watch to end; whether it killed the server.
    bool killed()
    {
        if (thread_.joinable())
            thread_.join();
        return killed_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> killed_{false};
    std::thread thread_;
};

// Answers as the test's responder does; before it answers the lost-connection box,
// the server is started again (once the watch has seen it gone) and lets commits
// through, as a server that comes back while the box waits for the user.
class ServerBackBeforeTheAnswer : public support::Responder
{
public:
    ServerBackBeforeTheAnswer(const ServedDatabase& db, KillAtTheHeldCommit& watch) : db_(db), watch_(watch) {}

    Button answerMessage(const platform::ui::MessageRequest& request) override
    {
        if (request.text.contains(q(kLostConnection)) && watch_.killed() && FirebirdServer::restart())
            db_.run(QStringLiteral("delete from HOLD_COMMIT; delete from COMMIT_HELD; commit;"));
        return Responder::answerMessage(request);
    }

private:
    const ServedDatabase& db_;
    KillAtTheHeldCommit& watch_;
};

class DepartmentsOnALostServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FirebirdServer::error().isEmpty()) << FirebirdServer::error().toStdString();
        db = std::make_unique<ServedDatabase>();
        using namespace KorvelGlobalVar;
        platform::db::Connection probe;
        db->configure(probe);
        AServerName = probe.server();
        APort = qEnvironmentVariable("KORVEL_FB_PORT");
        ADataBaseName = db->path();
        AUserName = QStringLiteral("SYSDBA");
        APassword = qEnvironmentVariable("KORVEL_FB_PASSWORD");
        ARole = QStringLiteral("KORVEL_ANALYST");
        lookups = std::make_unique<TFBDataModul>();
        FBDataModul = lookups.get();
        lookups->UniQryListTypePriceInit.open();
        sales = std::make_unique<TuniFDataModul>();
        uniFDataModul = sales.get();
        ChoiceDatase = ListKindDepartment;
        window = std::make_unique<TUniFrmForListTbl>();
        window->resize(900, 400);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        uniFDataModul = nullptr;
        sales.reset();
        FBDataModul = nullptr;
        lookups.reset();
        ChoiceDatase = 0;
        db.reset();
    }

    TableView& view() const { return *window->viewOfKind(ListKindDepartment); }
    void setCell(const char* field, const QVariant& value) const
    {
        view().setFocusedCellValue(view().columnByFieldName(QString::fromLatin1(field)), value);
    }

    support::ProgramFolder folder;
    std::unique_ptr<ServedDatabase> db;
    std::unique_ptr<TFBDataModul> lookups;
    std::unique_ptr<TuniFDataModul> sales;
    std::unique_ptr<TUniFrmForListTbl> window;
};

// A changed and a new department: the server dies while the post commits; the box
// says the connection was lost and "Повторить", once the server is back, writes
// the row exactly once.
TEST_F(DepartmentsOnALostServer, APostLostAtItsCommitIsWrittenOnceByRetry)
{
    struct Case
    {
        const char* what;
        bool append;
        const char* name;
        int rowsAdded;
    };
    const Case cases[] = {
        {"a changed department", false, "Отдел после сбоя", 0},
        {"a new department", true, "Новый отдел после сбоя", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = q(c.name);
        const int before = db->value(QStringLiteral("select count(*) from LISTDEPARTMENT")).toInt();
        db->run(QStringLiteral("insert into HOLD_COMMIT values ('%1'); commit;").arg(name));
        platform::dataset::Query& departments = sales->pFIBDSListDeparment;
        view().setFocusedRowIndex(1);
        if (c.append)
            view().appendRecord();
        const int id = departments.fieldByName(QStringLiteral("ID")).asInteger();
        setCell("NAME", name);

        KillAtTheHeldCommit watch(*db);
        ServerBackBeforeTheAnswer responder(*db, watch);
        responder.answer(Button::Retry);
        // Moving to another row posts the one left.
        view().setFocusedRowIndex(0);
        ASSERT_TRUE(watch.killed());
        const QStringList texts = responder.messageTexts();
        ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[0].startsWith(q(kLostConnection))) << texts[0].toStdString();
        EXPECT_EQ(departments.state(), platform::dataset::DatasetState::Browse);
        EXPECT_EQ(db->value(QStringLiteral("select NAME from LISTDEPARTMENT where ID = %1").arg(id)).toString(),
                  name);
        EXPECT_EQ(db->value(QStringLiteral("select count(*) from LISTDEPARTMENT")).toInt(), before + c.rowsAdded);
    }
}

} // namespace
