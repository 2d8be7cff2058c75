#pragma once

#include "database/databasefolder.h"
#include "database/demochain.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace platform::db {
class Connection;
}

namespace database {

// Points a connection at a database file opened by the embedded engine
// (no server), as SYSDBA, in UTF8. An empty client library means the system's.
void configureEmbedded(platform::db::Connection& connection, const QString& path,
                       const QString& clientLibrary = {});

// What loading a demo chain did, with its speed.
struct DemoReport
{
    DemoShape shape;
    DemoChain::Counts counts;
    double loadSeconds = 0;    // generating and inserting the document lines, wall clock
    double loadCpuSeconds = 0; // the same, processor time of this process (the engine runs in it)
    double indexSeconds = 0;   // rebuilding the document indexes afterwards
    double stockSeconds = 0;   // rebuilding WARESOST
    int64_t stockRows = 0;
    int pageBuffers = 0; // the page cache stored in the header, in pages

    double linesPerSecond() const { return loadSeconds > 0 ? double(counts.lines) / loadSeconds : 0; }
    double linesPerCpuSecond() const
    {
        return loadCpuSeconds > 0 ? double(counts.lines) / loadCpuSeconds : 0;
    }
};

// How far one long step of seeding a demo chain has come. `done` runs from 0 to 1,
// or is negative for a step that cannot tell (one procedure call): then
// `expectedSeconds` says about how long the step takes. The last report of a
// step has `finished` set.
struct StageProgress
{
    QString stage;
    double done = 0;
    double expectedSeconds = 0;
    bool finished = false;
};

// Creates databases from the schema files and fills them with the fixture or a
// demo chain. Every step works on an embedded attachment to the file and
// reports failures as exceptions (platform::db::DbError or std::runtime_error)
// whose text names what failed.
class DatabaseBuilder
{
public:
    static constexpr int pageSize = 16384;
    static constexpr uint64_t defaultSeed = 20250101;

    explicit DatabaseBuilder(DatabaseFolder folder, QString clientLibrary = {});

    // Progress lines of the long steps; none by default.
    void setProgress(std::function<void(const QString&)> progress) { progress_ = std::move(progress); }
    // How far the long steps of a demo chain are, reported often; none by default.
    void setStageProgress(std::function<void(const StageProgress&)> progress)
    {
        stageProgress_ = std::move(progress);
    }

    // Whether created databases write every page to disk before a commit returns
    // (on by default). Off suits throw-away databases: tests and demos run faster.
    void setForcedWrites(bool on) { forcedWrites_ = on; }
    // Whether a demo chain's lines keep WARESOST current one by one as they are
    // loaded (as a chain's daily documents do) instead of the table being rebuilt
    // once after them (off by default: the rebuild is faster). For measuring.
    void setKeepStockPerLine(bool on) { keepStockPerLine_ = on; }

    // Creates the database file (UTF8, dialect 3, pages of 16 KB) and applies the
    // schema files in order. Refuses a path where a file exists; a schema file that
    // fails removes the new database again.
    void create(const QString& path) const;
    // Loads seeds/fixture.sql and then seeds/fixture-*.sql into an empty database;
    // fixture.sql ends by rebuilding the stock.
    void seedFixture(const QString& path) const;
    // Generates a demo chain whose year ends on `lastDay` into an empty database,
    // rebuilds the stock, loads seeds/demo-*.sql (the demo accounts) and gives the
    // database the page cache that suits its size (pageBuffersFor).
    DemoReport seedDemo(const QString& path, double scale, uint64_t seed = defaultSeed,
                        QDate lastDay = DemoShape::referenceLastDay()) const;
    // Loads seeds/demo-*.sql again: gives a demo database its accounts, also one
    // generated before they existed. Rows already there are kept or updated.
    void seedDemoAccounts(const QString& path) const;
    // Writes WARESOST again from the documents (REBUILD_WARESOST, with the table's
    // indexes off meanwhile): for a database whose lines were loaded with the
    // trigger LISTDOCS_STOCK off. The number of stock runs written.
    int64_t rebuildStock(const QString& path) const;

    // The page cache that suits a database file of `fileBytes`: the whole file and a
    // quarter more for growth, at least the engine's default of 2048 pages and at most
    // 60,000 (about 940 MB; from 65,536 pages on the engine would stop using the
    // system's file cache). Loads of long periods read a year of lines on several
    // attachments at once: with the default cache they evict each other's pages and
    // queue for the cache's locks instead of running side by side.
    static int pageBuffersFor(qint64 fileBytes);
    // Stores the page cache size in the database's header (gfix -buffers): the
    // embedded engine and a server alike keep that many pages of it in memory.
    void storePageBuffers(const QString& path, int pages) const;

private:
    void report(const QString& text) const;
    void reportStage(const StageProgress& progress) const;
    void loadDemoFiles(platform::db::Connection& connection) const;
    void requireEmpty(platform::db::Connection& connection) const;

    DatabaseFolder folder_;
    QString clientLibrary_;
    bool forcedWrites_ = true;
    bool keepStockPerLine_ = false;
    std::function<void(const QString&)> progress_;
    std::function<void(const StageProgress&)> stageProgress_;
};

} // namespace database
