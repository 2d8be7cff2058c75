#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace support {

// A private copy of the template database for one test.
//
// The template (built by the build's target "template_db" from database/schema
// and the fixture, read-only; its path is in KORVEL_TEMPLATE_DB) is copied
// into a fresh temporary folder, so every test starts from the same figures and
// may change whatever it likes. The folder and the copy go away with the object;
// close connections to it first.
class TestDatabase
{
public:
    // Throws std::runtime_error when the template is missing or cannot be copied.
    TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The copy's file.
    const QString& path() const { return path_; }
    // The temporary folder the copy lies in (other files of the test may go there).
    QString folder() const { return dir_.path(); }

    // Points a connection at the copy: embedded engine (no server), SYSDBA, UTF8.
    void configure(platform::db::Connection& connection) const;
    // A connection configured so; it attaches on its first statement.
    std::unique_ptr<platform::db::Connection> connection() const;

    // Runs a script on the copy over a connection of its own, closed afterwards.
    void run(const QString& script) const;
    // The single value of a one-row query on the copy, read so; it sees what was
    // committed.
    QVariant stored(const QString& sql) const;

    // The template's path as the test run gives it.
    static QString templatePath();

private:
    QTemporaryDir dir_;
    QString path_;
};

// The single value of a one-row query, read in a transaction of its own.
QVariant queryValue(platform::db::Connection& connection, const QString& sql);

} // namespace support
