#pragma once

#include "platform/dataset/dataset.h"

#include <QString>
#include <vector>

namespace platform::dataset {

// A field that whoever reads a table file needs, by name (found as fields are:
// without regard to case) and by the kind of values it must hold.
struct RequiredField
{
    enum class Kind
    {
        Any,
        Number,
        Date,
        Text,
    };

    QString name;
    Kind kind = Kind::Any;
};

// An in-memory table: its fields are declared in code (or come from a file or a
// batch move), its records live only in memory, and the whole table, field
// definitions included, is saved to and loaded from a file.
//
// The file is our own binary format: a magic number, a format version, the length
// and CRC-32 of the body, then the data fields' definitions and the records column
// by column. Loading checks all of it before it touches the table, so a foreign,
// damaged or truncated file is refused with a DatasetError and leaves the table as
// it was. Saving writes through a temporary file that replaces the target only when
// complete. Only data fields are stored; calculated and lookup fields are the
// owner's to declare again.
class VirtualTable : public Dataset
{
    Q_OBJECT

public:
    explicit VirtualTable(QObject* parent = nullptr);

    // Replaces the fields and records with the file's; the table is open afterwards.
    // A file without every required field (of the required kind) holds some other
    // table's records and is refused like a damaged one, the table unchanged. A
    // refusal names the table (its object name) when it has one.
    void loadFromFile(const QString& path, const std::vector<RequiredField>& required = {});
    // The table must be open.
    void saveToFile(const QString& path) const;

private:
    void loadWholeFile(const QString& path, const std::vector<RequiredField>& required);
};

} // namespace platform::dataset
