#pragma once

namespace platform::db {
class Connection;
}

namespace database {

class DemoChain;

// The import side of the demo chain: customs codes, countries and customs names
// of the imported goods, two transport companies, dollar and euro rates of the
// year, and every other month a claim with a euro invoice of imported goods, its
// delivery and its customs lines; one invoice stays free for merging. Runs after
// the reference data and the documents; deterministic for a chain.
void writeDemoClaims(platform::db::Connection& connection, const DemoChain& chain);

} // namespace database
