/*
 * Gives each test its own database file: the constructor copies the template named by an
 * environment variable into a fresh temporary folder, throwing std::runtime_error with a hint at
 * the first step that fails. configure points any connection at that copy. run and stored each
 * open a connection of their own, do one job and close it, so nothing they did stays attached.
 * queryValue reads the first column of the first row inside a transaction that it commits itself.
 */
#include "support/testdatabase.h"

#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace support {

namespace {

// Returns the exception instead of throwing it, so each check below reads as throw failure(...)
// and the throw stays visible where it happens.
std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

QString TestDatabase::templatePath()
{
    return qEnvironmentVariable("KORVEL_TEMPLATE_DB");
}

TestDatabase::TestDatabase()
{
    const QString source = templatePath();
    if (source.isEmpty())
        throw failure(QStringLiteral("KORVEL_TEMPLATE_DB is not set: database tests run through ctest, "
                                     "after the build made the template (target template_db)"));
    if (!QFileInfo::exists(source))
        throw failure(QStringLiteral("the template database %1 is missing: build the target "
                                     "template_db, which makes it")
                          .arg(source));
    if (!dir_.isValid())
        throw failure(QStringLiteral("cannot create a temporary folder: %1").arg(dir_.errorString()));
    path_ = dir_.filePath(QStringLiteral("test.fdb"));
    QFile file(source);
    if (!file.copy(path_))
        throw failure(QStringLiteral("cannot copy %1 to %2: %3").arg(source, path_, file.errorString()));
    // Sets owner read and write and nothing else, so the test can write to the copy whatever
    // permissions the template file has.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

void TestDatabase::configure(platform::db::Connection& connection) const
{
    connection.setServer(QString());
    connection.setPort(QStringLiteral("3050"));
    connection.setDatabase(path_);
    connection.setUser(QStringLiteral("SYSDBA"));
    connection.setPassword(QString());
    connection.setCharacterSet(QStringLiteral("UTF8"));
}

std::unique_ptr<platform::db::Connection> TestDatabase::connection() const
{
    auto c = std::make_unique<platform::db::Connection>();
    configure(*c);
    return c;
}

void TestDatabase::run(const QString& script) const
{
    auto attached = connection();
    platform::db::Script runner(*attached);
    runner.setText(script);
    runner.execute();
    attached->close();
}

QVariant TestDatabase::stored(const QString& sql) const
{
    auto attached = connection();
    QVariant value = queryValue(*attached, sql);
    attached->close();
    return value;
}

QVariant queryValue(platform::db::Connection& connection, const QString& sql)
{
    platform::db::Transaction transaction(connection);
    platform::db::Statement statement(connection, transaction);
    statement.setSql(sql);
    statement.open();
    // Only the first column of the first row is used; a query that yields no row is an error, not
    // a null value.
    if (!statement.fetch())
        throw failure(QStringLiteral("no row: %1").arg(sql));
    QVariant value = statement.value(0);
    statement.close();
    transaction.commit();
    return value;
}

} // namespace support
