#pragma once

// The data-file mode of the cross-tab pages: the records of a page's query written
// into a file of the in-memory table's format, and read back in their place. The
// file name edit starts each dialog and shows the name confirmed last; a cancelled
// dialog leaves the file, the edit and the records as they were.

#include <QString>
#include <vector>

class QLineEdit;

namespace platform::dataset {
class BatchMove;
class Query;
class VirtualTable;
struct RequiredField;
} // namespace platform::dataset

namespace DataFile {

// The dialogs' filter.
inline const QString filter = QStringLiteral("*.CDS|*.CDS");

// Asks for the file to read; the query then takes its fields and rows (it runs no
// SQL for them). A foreign or damaged file, or one without every `required` field
// (another table's records), is refused before anything changes. Returns whether
// the records were replaced.
bool read(QLineEdit& fileName, platform::dataset::VirtualTable& table, platform::dataset::BatchMove& mover,
          platform::dataset::Query& query, const std::vector<platform::dataset::RequiredField>& required = {});

// Asks for the file to write ("CDS" added to a name without an extension) and saves
// the query's records with their fields into it. Returns whether a file was written.
bool write(QLineEdit& fileName, platform::dataset::VirtualTable& table, platform::dataset::BatchMove& mover,
           platform::dataset::Query& query);

} // namespace DataFile
