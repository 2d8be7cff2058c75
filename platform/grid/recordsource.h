#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace platform::format {
class Money;
}

namespace platform::grid {

// What a view needs to know of one field of its records.
struct FieldInfo
{
    QString name;
    QString caption;
    QMetaType type;
    bool visible = true;
    bool readOnly = false;
    // The FormatFloat pattern numbers of the field are shown with: the field's display
    // format, or its number kind's default (empty: general).
    QString displayFormat;
    // A floating-point field whose values are decimals of this many fractional digits
    // (a NUMERIC of the database): summaries add them exactly. 0: binary floating point.
    int decimalScale = 0;

    bool isString() const { return type.id() == QMetaType::QString; }
    bool isNumeric() const;
    bool isMoney() const;
};

// The records a grid view shows: a table of values addressed by record index and field index,
// with a current record and editing of single values. Views read only the records they paint,
// so an implementation must answer value and displayText without moving its cursor.
//
// DataSourceRecords adapts a dataset's data source; unbound views (a list filled from a
// cross-tab's cell) implement this directly.
class RecordSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int recordCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual FieldInfo field(int field) const = 0;
    // -1 when there is no such field; names compare without regard to case.
    virtual int fieldIndex(const QString& name) const;

    virtual QVariant value(int record, int field) const = 0;
    // The value as the field's display format shows it.
    virtual QString displayText(int record, int field) const = 0;
    // The exact amount of a money field's value (nullopt for a null or a field that is not
    // money). Summaries of money fields add these, not the doubles value() gives.
    virtual std::optional<format::Money> moneyValue(int record, int field) const;
    // Optional fast path for sorting and grouping: one key per record that orders the
    // field's values (nulls lowest). Returns false when the view should derive keys itself.
    virtual bool orderKeys(int field, std::vector<double>& keys) const;

    // Editing. A source that cannot edit says so with canModify() and leaves the rest alone.
    virtual bool canModify() const { return false; }
    virtual int currentRecord() const { return -1; }
    virtual void setCurrentRecord(int) {}
    // Puts the record into edit (the current record becomes it) and changes one value;
    // the change stays pending until post().
    virtual void setValue(int record, int field, const QVariant& value);
    virtual bool isModified() const { return false; }
    virtual void post() {}
    virtual void cancel() {}
    // A new empty record before `record` (or at the end for -1); returns its index.
    virtual int insertRecord(int before);
    virtual void deleteRecord(int record);

signals:
    // Records or fields came and went: everything a view derived from the records is stale.
    void reset();
    // Values of the records first..last changed; the number and order of records did not.
    void valuesChanged(int first, int last);
    void currentRecordChanged(int record);
};

} // namespace platform::grid
