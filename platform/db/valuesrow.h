#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

// An INSERT or UPDATE OR INSERT whose VALUES list holds integer literals only,
// split into its text with the literals as parameters (":V1", ":V2", ...) and the
// literals themselves. Scripts that write one such statement per row (a set of
// ids, say) differ only in those literals, so one prepared statement serves them
// all instead of a prepare per line.
struct ValuesRow
{
    std::string text;
    std::vector<int64_t> values;
};

// The statement as a row, or none when it is anything else: another statement
// kind, a VALUES list with any other expression, or text with quotes, comments
// or parameters of its own, where the split could change what it means.
std::optional<ValuesRow> valuesRow(std::string_view sql);

} // namespace platform::db
