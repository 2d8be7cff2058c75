#pragma once

#include "platform/dataset/column.h"
#include "platform/dataset/datatype.h"
#include "platform/format/formatfloat.h"
#include "platform/format/money.h"
#include "platform/format/numberkind.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

namespace platform::dataset {

class Dataset;

enum class FieldKind
{
    Data,       // a value of the dataset's source (a result column, a table column)
    Calculated, // filled per record by the dataset's calculated-fields handler
    Lookup,     // the result field of the list row whose key equals this record's key field
};

// What a field is, given in code before the dataset opens (a persistent field) or
// derived from the result columns when the dataset opens without them.
struct FieldDef
{
    QString name{};
    DataType type = DataType::String;
    // Characters of a text field (0: not limited); informational for other types.
    int size = 0;
    FieldKind kind = FieldKind::Data;
    // A text of fixed length (CHAR): a fetch drops its padding blanks.
    bool fixedLength = false;

    QString displayLabel{};
    // A FormatFloat pattern for numbers ("###,###,###,##0.00", "0.0%"). Empty: the
    // default of the field's number kind (format::numberKindOf).
    QString displayFormat{};
    // Fractional digits of a NUMERIC or DECIMAL source column (0 otherwise); a query
    // sets it from the result column, persistent fields included.
    int scale = 0;
    // An amount of money whatever its type (a DOUBLE PRECISION sum, say): shown and
    // exported as money.
    bool currency = false;
    bool visible = true;
    bool readOnly = false;
    bool required = false;

    // Lookup fields: this dataset's key field, the list dataset, its key field and the
    // list field whose value this field shows.
    QString keyField{};
    Dataset* lookupDataset = nullptr;
    QString lookupKeyField{};
    QString lookupResultField{};
};

// One field of a dataset: its definition and typed access to its value, either in
// the current record (value(), asInteger(), setAsInteger() ...) or at any row
// without moving the cursor (valueAt(), displayTextAt()), for views.
//
// Reading converts between types the way the data-access pack did: asInteger of a
// Money or Double rounds half to even, asString of a number is its general text
// with a decimal comma, asDate of a text parses "dd.MM.yyyy". A null reads as 0,
// false, an empty text or an invalid date. Writing requires the dataset to be in
// edit or insert state (calculated fields: inside the calculated-fields handler)
// and runs the field's change handler afterwards.
class Field
{
public:
    using ChangeHandler = std::function<void(Field&)>;

    const QString& name() const { return def_.name; }
    DataType dataType() const { return def_.type; }
    int size() const { return def_.size; }
    FieldKind kind() const { return def_.kind; }
    bool isFixedLength() const { return def_.fixedLength; }
    const FieldDef& definition() const { return def_; }
    // Whether the field was declared in code (it survives close and reopen) or made
    // from the result columns at open (it goes away at close).
    bool isPersistent() const { return persistent_; }
    Dataset& dataset() const { return *dataset_; }
    // Position in the dataset's field list.
    int index() const { return index_; }

    // The caption of views; the name when none was given.
    QString displayLabel() const { return def_.displayLabel.isEmpty() ? def_.name : def_.displayLabel; }
    void setDisplayLabel(const QString& label);
    const QString& displayFormat() const { return def_.displayFormat; }
    void setDisplayFormat(const QString& pattern);
    // What the field's numbers are, from its type, scale, currency mark and name.
    format::NumberKind numberKind() const;
    // The pattern numbers are shown with: the display format, or the default of the
    // number kind when there is none. Empty for fields that are not numbers.
    QString effectiveDisplayFormat() const;
    bool isCurrency() const { return def_.currency; }
    void setCurrency(bool currency);
    int scale() const { return def_.scale; }
    // Set by the query from the result column the field is fetched from.
    void setScale(int digits);
    bool isVisible() const { return def_.visible; }
    void setVisible(bool visible);
    bool isReadOnly() const { return def_.readOnly; }
    void setReadOnly(bool readOnly) { def_.readOnly = readOnly; }
    bool isRequired() const { return def_.required; }
    void setRequired(bool required) { def_.required = required; }

    void setOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }

    // The field's values. Valid while the dataset is open.
    const Column& column() const { return *column_; }

    // The current record.
    bool isNull() const;
    QVariant value() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asDouble() const;
    format::Money asMoney() const;
    bool asBoolean() const;
    QString asString() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // The text views show: numbers through the display format, dates "dd.MM.yyyy".
    QString displayText() const;

    // Writes the current record; throws DatasetError outside edit state, for a read-only
    // field, or for a value that does not convert to the field's type.
    void setValue(const QVariant& value);
    void setAsInteger(int value) { setValue(QVariant(value)); }
    void setAsLargeInt(qint64 value) { setValue(QVariant(value)); }
    void setAsDouble(double value) { setValue(QVariant(value)); }
    void setAsMoney(format::Money value);
    void setAsBoolean(bool value) { setValue(QVariant(value)); }
    void setAsString(const QString& value) { setValue(QVariant(value)); }
    void setAsDate(const QDate& value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsTime(const QTime& value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsDateTime(const QDateTime& value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsBytes(const QByteArray& value) { setValue(QVariant(value)); }
    void clear() { setValue(QVariant()); }

    // Any row, without moving the cursor.
    bool isNullAt(int row) const { return column_->isNull(row); }
    QVariant valueAt(int row) const { return column_->valueAt(row); }
    QString asStringAt(int row) const;
    QString displayTextAt(int row) const;

    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

private:
    friend class Dataset;
    Field(Dataset& dataset, FieldDef def, bool persistent);

    int row() const;
    void compileFormat();

    Dataset* dataset_;
    FieldDef def_;
    bool persistent_;
    int index_ = -1;
    Column* column_ = nullptr;
    format::FloatFormat format_;
    ChangeHandler onChange_;
};

} // namespace platform::dataset
