#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::db {

class Connection;
class Transaction;

// Many rows of one shape (a ValuesRow text, its literals as ":V1", ":V2", ...) sent
// as one EXECUTE BLOCK: the block takes every row's values as its input parameters
// and runs the rows' statements in their order, so that a script of a hundred
// thousand rows costs a few hundred calls into the engine instead of one per row.
// The block is one statement: when one of its rows fails, none of them stays done.
class RowBlock
{
public:
    // The rows one block of this shape takes, within the engine's limits on the text
    // and the parameters of a statement; 0 when the shape is too long for a block.
    static std::size_t rowsPerBlock(const std::string& rowText, std::size_t valuesPerRow);

    RowBlock(Connection& connection, Transaction& transaction, const std::string& rowText,
             std::size_t valuesPerRow, std::size_t rows);
    ~RowBlock();
    RowBlock(const RowBlock&) = delete;
    RowBlock& operator=(const RowBlock&) = delete;

    std::size_t rows() const { return rows_; }
    // Runs the block once over `values`: rows() rows of valuesPerRow values, row after
    // row; prepares it the first time. False, with nothing done, when the block cannot
    // carry these rows: a value that is no integer in the row's statement, or one out
    // of its type's range (the rows then run one by one). Throws DbError.
    bool execute(const std::vector<int64_t>& values);

private:
    struct Prepared;

    bool prepare();

    Connection& connection_;
    Transaction& transaction_;
    std::string rowText_;
    std::size_t rows_;
    std::size_t valuesPerRow_;
    std::unique_ptr<Prepared> prepared_;
};

} // namespace platform::db
