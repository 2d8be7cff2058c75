#pragma once

#include "database/documentline.h"
#include "platform/db/statement.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::db {
class Connection;
class Transaction;
} // namespace platform::db

namespace database {

// Appends document lines to LISTDOCS in batches: one prepared EXECUTE BLOCK
// inserts `batchRows` lines per execution, run again and again with new
// parameter values, so the cost of a call into the engine is paid once per
// batch instead of once per line. Commits every `commitEvery` lines so that no
// transaction grows without bound.
class DocumentLineWriter
{
public:
    static constexpr int defaultBatchRows = 8;

    DocumentLineWriter(platform::db::Connection& connection, platform::db::Transaction& transaction,
                       int batchRows = defaultBatchRows, uint64_t commitEvery = 100000);
    ~DocumentLineWriter();

    void write(const DocumentLine& line);
    // Inserts what is still buffered and commits.
    void finish();
    uint64_t written() const { return written_; }

private:
    // The block inserting `rows` lines, prepared on first use.
    platform::db::Statement& blockFor(int rows);
    void flush();

    platform::db::Connection& connection_;
    platform::db::Transaction& transaction_;
    int batchRows_;
    uint64_t commitEvery_;
    std::vector<DocumentLine> pending_;
    std::unique_ptr<platform::db::Statement> fullBlock_;
    std::unique_ptr<platform::db::Statement> lastBlock_;
    uint64_t written_ = 0;
    uint64_t sinceCommit_ = 0;
};

} // namespace database
