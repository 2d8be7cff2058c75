/*
 * Keeps a table in memory, one Column per field, with a row cursor, edit states, calculated and
 * lookup fields, optional cached updates and batched view signals. Fields are declared first,
 * open() builds the columns and lets openSource fill them, and close() drops fields that are not
 * persistent along with all columns. An edit runs through insert or edit, then setFieldValue, then
 * post or cancel. post either writes at once inside a WriteUnit or records the change in log_,
 * keyed by row identities that stay stable while rows come and go. Every row or state change
 * reaches views through notify helpers that hold signals back while controls are disabled, and
 * RowAppender adds many rows to the data columns at once and commits them in finish.
 */
#include "platform/dataset/dataset.h"

#include "platform/dataset/dataseterror.h"
#include "platform/db/dberror.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace platform::dataset {

namespace {

// Splits a semicolon-separated list into trimmed names and drops empty and blank entries, so " a;
// ;b " gives the two names "a" and "b".
QStringList splitFieldNames(const QString& names)
{
    QStringList result;
    for (const QString& part : names.split(QChar(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    return result;
}

// Runs a write whose failure leaves the user's changes in the dataset: a lost
// connection then tells the user that they are still in the window.
template <class Write> void keepingChangesOnLoss(Write&& write)
{
    try {
        write();
    } catch (const db::DbError& e) {
        // Only a connection loss that is not yet marked is rethrown in its keepingUnsavedChanges
        // form. Every other DbError, and one already marked, propagates unchanged, so nested
        // wrappers mark it only once.
        if (e.isConnectionLost() && !e.unsavedChangesKept())
            throw e.keepingUnsavedChanges();
        throw;
    }
}

// An empty QVariant and one whose isNull() reports true both count as a null search value.
bool isNullVariant(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Compares a non-null row value with a search value of any type, converted to the field's type.
bool sameValue(const Column& column, int row, const QVariant& value)
{
    switch (column.type()) {
    case DataType::Int32:
    case DataType::Int64:
    // Int32, Int64 and Bool share the integer raw value. A search value that does not convert,
    // such as the text "abc", never matches, where a plain toLongLong would have compared it as 0.
    case DataType::Bool: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        return ok && column.rawAt(row) == v;
    }
    case DataType::Money:
    case DataType::Double: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return false;
        // Money is compared as the format::Money built from the double, not as a raw double.
        if (column.type() == DataType::Money)
            return column.moneyAt(row) == format::Money::fromDouble(v);
        return column.doubleAt(row) == v;
    }
    case DataType::Date:
        // A QDateTime search value matches a Date field on its date part alone.
        return column.dateAt(row) ==
               (value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate());
    case DataType::Time:
        return column.timeAt(row) == value.toTime();
    case DataType::Timestamp:
        return column.timestampAt(row) == value.toDateTime();
    case DataType::Blob:
        return column.blobAt(row) == value.toByteArray();
    case DataType::String:
        return column.stringAt(row) == value.toString();
    }
    // Reached only for a type value outside the listed enumerators.
    return false;
}

} // namespace

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset() = default;

// --- fields -----------------------------------------------------------------

Field& Dataset::addField(FieldDef def)
{
    if (isActive())
        throw DatasetError(QStringLiteral("Нельзя добавить поле «%1» в открытый набор данных «%2»")
                               .arg(def.name, objectName()));
    if (findField(def.name) != nullptr)
        throw DatasetError(
            QStringLiteral("Поле «%1» уже есть в наборе данных «%2»").arg(def.name, objectName()));
    fields_.push_back(std::unique_ptr<Field>(new Field(*this, std::move(def), true)));
    // index_ must equal the field's position in fields_, because createColumns pairs fields with
    // columns by order and rowValues snapshots follow the same order.
    fields_.back()->index_ = fieldCount() - 1;
    return *fields_.back();
}

// Same as addField, but with no closed check and with false as the Field's third argument.
// openEmpty uses it for its extra fields.
Field& Dataset::defineField(FieldDef def)
{
    if (findField(def.name) != nullptr)
        throw DatasetError(
            QStringLiteral("Поле «%1» уже есть в наборе данных «%2»").arg(def.name, objectName()));
    fields_.push_back(std::unique_ptr<Field>(new Field(*this, std::move(def), false)));
    fields_.back()->index_ = fieldCount() - 1;
    return *fields_.back();
}

void Dataset::clearFields()
{
    if (isActive())
        throw DatasetError(
            QStringLiteral("Нельзя удалить поля открытого набора данных «%1»").arg(objectName()));
    fields_.clear();
}

// A linear, case-insensitive search in which the wanted name is trimmed but stored names are not.
// It returns null instead of throwing, which is how addField and defineField detect duplicates.
Field* Dataset::findField(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const auto& field : fields_)
        if (field->name().compare(wanted, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* field = findField(name))
        return *field;
    throw DatasetError(QStringLiteral("Поле «%1» не найдено в наборе данных «%2»").arg(name, objectName()));
}

// True when any field's kind is not Data. calculateRows returns at once otherwise.
bool Dataset::hasCalculatedFields() const
{
    return std::any_of(fields_.begin(), fields_.end(),
                       [](const auto& f) { return f->kind() != FieldKind::Data; });
}

// Rebuilds columns_ from scratch, one Column of the field's data type per field in field order,
// and points each field at its column. Any rows held before are discarded.
void Dataset::createColumns()
{
    columns_.clear();
    for (const auto& field : fields_) {
        columns_.push_back(std::make_unique<Column>(field->dataType()));
        field->column_ = columns_.back().get();
    }
}

// Used on close and on a failed open. It erases fields whose isPersistent() is false, renumbers
// the rest so index_ matches positions again, and detaches every field from its column before
// columns_ is freed, so no field points at a freed Column.
void Dataset::dropAutomaticFields()
{
    std::erase_if(fields_, [](const auto& f) { return !f->isPersistent(); });
    for (int i = 0; i < fieldCount(); ++i) {
        fields_[static_cast<std::size_t>(i)]->index_ = i;
        fields_[static_cast<std::size_t>(i)]->column_ = nullptr;
    }
    columns_.clear();
}

// --- open and close ---------------------------------------------------------

void Dataset::open()
{
    // Opening an active dataset does nothing, and an exception from beforeOpen propagates before
    // anything has changed.
    if (isActive())
        return;
    if (events.beforeOpen)
        events.beforeOpen(*this);
    try {
        rowCount_ = 0;
        // Columns exist before openSource runs so that it can fill them. If fields_ and columns_
        // differ in size afterwards, the columns are built again to match.
        createColumns();
        openSource();
        if (columns_.size() != fields_.size())
            createColumns();
        if (fields_.empty())
            throw DatasetError(QStringLiteral("У набора данных «%1» нет полей").arg(objectName()));
    } catch (...) {
        // Any failure, the missing-fields check included, closes the source and drops automatic
        // fields, so the dataset stays closed and can be opened again. The state has not yet left
        // Inactive, and the exception is rethrown.
        closeSource();
        dropAutomaticFields();
        rowCount_ = 0;
        throw;
    }
    // bof_ is set even when there are rows, because the cursor starts on the first one. eof_ is
    // set only for an empty result.
    current_ = rowCount_ > 0 ? 0 : -1;
    bof_ = true;
    eof_ = rowCount_ == 0;
    setState(DatasetState::Browse);
    watchLookupLists();
    emit activeChanged(true);
    emit fieldsChanged();
    notifyReset();
    notifyCurrent();
    if (events.afterOpen)
        events.afterOpen(*this);
    if (events.afterScroll)
        events.afterScroll(*this);
}

void Dataset::openEmpty()
{
    openEmpty({});
}

// Opens with no rows and no source. Extra definitions go through defineField, so a name clash
// throws and leaves the extras added so far in place. Unlike open, the no-fields check runs before
// beforeOpen, and afterScroll is not fired since there is no row.
void Dataset::openEmpty(const std::vector<FieldDef>& extraFields)
{
    if (isActive())
        return;
    for (const FieldDef& def : extraFields)
        defineField(def);
    if (fields_.empty())
        throw DatasetError(QStringLiteral("У набора данных «%1» нет полей").arg(objectName()));
    if (events.beforeOpen)
        events.beforeOpen(*this);
    rowCount_ = 0;
    createColumns();
    current_ = -1;
    bof_ = eof_ = true;
    setState(DatasetState::Browse);
    watchLookupLists();
    emit activeChanged(true);
    emit fieldsChanged();
    notifyReset();
    if (events.afterOpen)
        events.afterOpen(*this);
}

void Dataset::close()
{
    if (!isActive())
        return;
    // Closing leaves the record as a move does: what was typed is posted, never
    // dropped. A post that fails leaves the dataset open with the record in edit.
    checkBrowseMode();
    if (events.beforeClose)
        events.beforeClose(*this);
    // Drops the lookup list connections made at open, so later list signals no longer recalculate
    // this closed dataset.
    for (const auto& watch : lookupWatches_)
        disconnect(watch);
    lookupWatches_.clear();
    closeSource();
    dropAutomaticFields();
    rowCount_ = 0;
    current_ = -1;
    bof_ = eof_ = true;
    // Pending cached changes and row identities are discarded with the rows, and nothing is
    // written.
    log_.clear();
    rowIds_.clear();
    rowIdsActive_ = false;
    editOriginal_.clear();
    setState(DatasetState::Inactive);
    emit activeChanged(false);
    emit fieldsChanged();
    emit dataReset();
    if (events.afterClose)
        events.afterClose(*this);
}

// Emits stateChanged only on a real change. While controls are disabled it only marks a
// notification pending, and enableControls later emits the final state once.
void Dataset::setState(DatasetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    if (disableCount_ > 0)
        notificationPending_ = true;
    else
        emit stateChanged(state);
}

void Dataset::requireActive() const
{
    if (!isActive())
        throw DatasetError(QStringLiteral("Набор данных «%1» закрыт").arg(objectName()));
}

// Called by append, insert, edit and deleteRecord, so readOnly_ blocks each of them.
void Dataset::requireWritable() const
{
    requireActive();
    if (readOnly_)
        throw DatasetError(QStringLiteral("Набор данных «%1» открыт только для чтения").arg(objectName()));
}

// --- cursor -----------------------------------------------------------------

void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (modified_)
        post();
    else
        cancel();
}

// Fires the scroll events and currentRowChanged only when the row actually changes. Callers set
// bof_ and eof_ before calling it.
void Dataset::scrollTo(int row)
{
    if (row == current_)
        return;
    if (events.beforeScroll)
        events.beforeScroll(*this);
    current_ = row;
    notifyCurrent();
    if (events.afterScroll)
        events.afterScroll(*this);
}

void Dataset::first()
{
    requireActive();
    checkBrowseMode();
    // With rows, bof_ ends true and eof_ false. With none, both are true and the cursor does not
    // move.
    bof_ = true;
    eof_ = rowCount_ == 0;
    if (rowCount_ > 0)
        scrollTo(0);
}

void Dataset::last()
{
    requireActive();
    checkBrowseMode();
    eof_ = true;
    bof_ = rowCount_ == 0;
    if (rowCount_ > 0)
        scrollTo(rowCount_ - 1);
}

// At the last row, next leaves the cursor where it is and only sets eof_, so a loop that calls
// next until eof_ is set visits each row once.
void Dataset::next()
{
    requireActive();
    checkBrowseMode();
    if (current_ + 1 < rowCount_) {
        bof_ = false;
        eof_ = false;
        scrollTo(current_ + 1);
    } else {
        eof_ = true;
    }
}

void Dataset::prior()
{
    requireActive();
    checkBrowseMode();
    if (current_ > 0) {
        bof_ = false;
        eof_ = false;
        scrollTo(current_ - 1);
    } else {
        bof_ = true;
    }
}

// Out-of-range rows are clamped: with 5 rows, moveTo(9) lands on row 4 and moveTo(-3) on row 0.
// Both flags are cleared, even at the ends.
void Dataset::moveTo(int row)
{
    requireActive();
    checkBrowseMode();
    if (rowCount_ == 0)
        return;
    row = std::clamp(row, 0, rowCount_ - 1);
    bof_ = eof_ = false;
    scrollTo(row);
}

// Returns the first row, scanning from 0, where every named field matches its value, or -1 if none
// does. Names and values pair by position. A null value matches only null rows, and a non-null
// value never matches a null row.
int Dataset::findRow(const QString& fieldNames, const QVariantList& values, LocateOptions options) const
{
    requireActive();
    const QStringList names = splitFieldNames(fieldNames);
    if (names.size() != values.size())
        throw DatasetError(QStringLiteral("Для поиска по полям «%1» нужно %2 значений, дано %3")
                               .arg(fieldNames)
                               .arg(names.size())
                               .arg(values.size()));
    struct Key
    {
        const Column* column;
        QVariant value;
        bool null;
        std::vector<char> matchingCodes; // String fields: which dictionary entries match
    };
    std::vector<Key> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Field& field = fieldByName(names[i]);
        Key key{&field.column(), values[i], isNullVariant(values[i]), {}};
        // For String fields each dictionary entry is tested once up front, so the row scan only
        // looks up the row's code. With the entries "Ann", "Anna" and "Bob" and the partial key
        // "An", codes 0 and 1 match.
        if (!key.null && field.column().type() == DataType::String) {
            const QString wanted = values[i].toString();
            const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const StringDictionary& dictionary = field.column().dictionary();
            key.matchingCodes.resize(static_cast<std::size_t>(dictionary.size()));
            for (int code = 0; code < dictionary.size(); ++code) {
                const QString& text = dictionary.value(code);
                key.matchingCodes[static_cast<std::size_t>(code)] =
                    options.partialKey ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
            }
        }
        keys.push_back(std::move(key));
    }
    // Keys are checked in the order the fields were named, and the first key that fails ends that
    // row.
    for (int row = 0; row < rowCount_; ++row) {
        bool all = true;
        for (const Key& key : keys) {
            const bool rowNull = key.column->isNull(row);
            if (key.null) {
                all = rowNull;
            } else if (rowNull) {
                all = false;
            } else if (key.column->type() == DataType::String) {
                all = key.matchingCodes[static_cast<std::size_t>(key.column->codeAt(row))] != 0;
            } else if (options.partialKey || options.caseInsensitive) {
                const QString text = key.column->stringAt(row);
                const QString wanted = key.value.toString();
                const Qt::CaseSensitivity cs =
                    options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                all = options.partialKey ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
            } else {
                // With no options the comparison is typed, through sameValue.
                all = sameValue(*key.column, row, key.value);
            }
            if (!all)
                break;
        }
        if (all)
            return row;
    }
    return -1;
}

// Ends any edit first, posting or cancelling it. On no match the cursor and flags stay as they
// were and false is returned.
bool Dataset::locate(const QString& fieldNames, const QVariantList& values, LocateOptions options)
{
    checkBrowseMode();
    const int row = findRow(fieldNames, values, options);
    if (row < 0)
        return false;
    bof_ = eof_ = false;
    scrollTo(row);
    return true;
}

// --- editing ----------------------------------------------------------------

void Dataset::append()
{
    beginInsert(/*atEnd=*/true);
}

void Dataset::insert()
{
    beginInsert(/*atEnd=*/false);
}

// A new record at the end or before the current one, in insert state.
void Dataset::beginInsert(bool atEnd)
{
    requireWritable();
    checkBrowseMode();
    if (events.beforeInsert)
        events.beforeInsert(*this);
    // The position is taken after beforeInsert, which may move the cursor.
    const int row = atEnd ? rowCount_ : std::max(current_, 0);
    // Adds a null row to every column, calculated ones included, and gives it a fresh identity if
    // identities are in use.
    insertRow(row);
    current_ = row;
    bof_ = eof_ = false;
    modified_ = false;
    setState(DatasetState::Insert);
    notifyRowsInserted(row, 1);
    notifyCurrent();
    // onNewRecord runs once the row exists and the state is Insert, so it can set defaults through
    // setFieldValue. Those values mark the record modified, so moving away posts it instead of
    // dropping it, and recordCreated and the calculation then see them.
    if (events.onNewRecord)
        events.onNewRecord(*this);
    recordCreated(row);
    calculateRow(row);
    if (events.afterInsert)
        events.afterInsert(*this);
}

// Does nothing if an edit is already open, and on an empty dataset it becomes an insert.
void Dataset::edit()
{
    requireWritable();
    if (isEditing())
        return;
    if (rowCount_ == 0) {
        insert();
        return;
    }
    if (events.beforeEdit)
        events.beforeEdit(*this);
    lockRecord(current_);
    // Snapshots every column of the current row after lockRecord. cancel, oldValue and writeUpdate
    // all use this snapshot.
    editOriginal_ = rowValues(current_);
    modified_ = false;
    setState(DatasetState::Edit);
    if (events.afterEdit)
        events.afterEdit(*this);
}

// Checks only Data fields flagged as required, in field order, and throws for the first one that
// is null. Setting requiredChecks_ to false turns the check off.
void Dataset::validateRequired(int row) const
{
    if (!requiredChecks_)
        return;
    for (const auto& field : fields_)
        if (field->isRequired() && field->kind() == FieldKind::Data && field->column().isNull(row))
            throw DatasetError(QStringLiteral("Поле «%1» должно иметь значение").arg(field->displayLabel()));
}

// Either logs the change in cached mode or writes it at once inside a WriteUnit, whose finish runs
// only after the write and recordWritten succeed. beforePost, preparePost and validateRequired may
// throw, and then the record stays in edit.
void Dataset::post()
{
    requireActive();
    if (!isEditing())
        return;
    if (events.beforePost)
        events.beforePost(*this);
    const int row = current_;
    preparePost(row);
    validateRequired(row);
    // Read before the state changes, because the log kind and the choice between insert and update
    // depend on it.
    const bool inserting = state_ == DatasetState::Insert;
    if (cachedUpdates_) {
        logChange(row, inserting ? UpdateKind::Inserted : UpdateKind::Modified);
    } else {
        WriteUnit write(*this);
        if (inserting) {
            keepingChangesOnLoss([&] { writeInsert(row); });
        } else {
            try {
                keepingChangesOnLoss([&] { writeUpdate(row, editOriginal_); });
            } catch (const RecordChangedError&) {
                // Nothing was written: the edit ends, and the record shows what the
                // database holds now.
                restoreRow(row, editOriginal_);
                editOriginal_.clear();
                modified_ = false;
                setState(DatasetState::Browse);
                try {
                    recordWritten(row);
                } catch (const std::exception&) {
                    // The record keeps the values it was read with.
                }
                calculateRow(row);
                notifyRowChanged(row);
                // The RecordChangedError is rethrown only after the record is back in browse with
                // its restored values.
                throw;
            }
        }
        recordWritten(row);
        write.finish();
    }
    // Shared tail for both paths. afterPost fires only when no exception has escaped.
    editOriginal_.clear();
    modified_ = false;
    setState(DatasetState::Browse);
    calculateRow(row);
    notifyRowChanged(row);
    if (events.afterPost)
        events.afterPost(*this);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (events.beforeCancel)
        events.beforeCancel(*this);
    const int row = current_;
    // For an inserted record the blank row is removed and the cursor keeps its index, or moves to
    // the new last row: cancelling an append at row 4 of 5 leaves 4 rows with the cursor on row 3.
    if (state_ == DatasetState::Insert) {
        removeRow(row);
        current_ = rowCount_ == 0 ? -1 : std::min(row, rowCount_ - 1);
        eof_ = bof_ = rowCount_ == 0;
        setState(DatasetState::Browse);
        notifyRowsRemoved(row, 1);
        notifyCurrent();
    } else {
        // For an edit, the snapshot taken by edit() is written back.
        restoreRow(row, editOriginal_);
        setState(DatasetState::Browse);
        notifyRowChanged(row);
    }
    editOriginal_.clear();
    modified_ = false;
    editCancelled();
    if (events.afterCancel)
        events.afterCancel(*this);
}

void Dataset::deleteRecord()
{
    requireWritable();
    // Deleting during an insert only cancels the insert. During an edit, the edit is discarded
    // first and the record is deleted as it was before the edit.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DatasetState::Edit)
        cancel();
    if (rowCount_ == 0)
        throw DatasetError(QStringLiteral("В наборе данных «%1» нет записей для удаления").arg(objectName()));
    if (events.beforeDelete)
        events.beforeDelete(*this);
    const int row = current_;
    // In cached mode the log saves the row's values before the row is removed. Otherwise
    // writeDelete receives the current values.
    if (cachedUpdates_)
        logChange(row, UpdateKind::Deleted);
    else {
        WriteUnit write(*this);
        writeDelete(rowValues(row));
        write.finish();
    }
    removeRow(row);
    current_ = rowCount_ == 0 ? -1 : std::min(row, rowCount_ - 1);
    eof_ = bof_ = rowCount_ == 0;
    notifyRowsRemoved(row, 1);
    notifyCurrent();
    if (events.afterDelete)
        events.afterDelete(*this);
}

// Empties every column locally without writing anything. An open edit is cancelled, even a
// modified one, and pending cached changes and identities are dropped too.
void Dataset::clearRecords()
{
    requireActive();
    if (isEditing())
        cancel();
    for (auto& column : columns_)
        column->clear();
    rowCount_ = 0;
    current_ = -1;
    bof_ = eof_ = true;
    log_.clear();
    rowIds_.clear();
    rowIdsActive_ = false;
    notifyReset();
    notifyCurrent();
}

// During onCalcFields only non-Data fields may be set. Otherwise the dataset must be editing and
// the field must not be read-only.
void Dataset::requireEditing(const Field& field) const
{
    if (state_ == DatasetState::CalcFields) {
        if (field.kind() == FieldKind::Data)
            throw DatasetError(
                QStringLiteral("Поле «%1» нельзя изменить при расчёте вычисляемых полей").arg(field.name()));
        return;
    }
    if (!isEditing())
        throw DatasetError(QStringLiteral("Набор данных «%1» не в режиме редактирования (поле «%2»)")
                               .arg(objectName(), field.name()));
    if (field.isReadOnly())
        throw DatasetError(QStringLiteral("Поле «%1» доступно только для чтения").arg(field.name()));
}

void Dataset::setFieldValue(Field& field, const QVariant& value)
{
    requireEditing(field);
    // While calculating, the value goes to calcRow_, the row being calculated, with no modified
    // flag, recalculation or notification.
    if (state_ == DatasetState::CalcFields) {
        field.column_->setValue(calcRow_, value);
        return;
    }
    const int row = current_;
    field.column_->setValue(row, value);
    modified_ = true;
    // Only a Data field change triggers recalculation, so setting a calculated or lookup field
    // here does not start one.
    if (field.kind() == FieldKind::Data)
        calculateRow(row);
    notifyRowChanged(row);
    if (field.onChange_)
        field.onChange_(field);
}

// Writes a column directly, with no state check, modified flag, recalculation or notification.
void Dataset::storeValue(int fieldIndex, int row, const QVariant& value)
{
    columnOf(fieldIndex).setValue(row, value);
}

// Takes a snapshot of one row in column order, whose positions match Field::index.
RowValues Dataset::rowValues(int row) const
{
    RowValues values;
    values.reserve(columns_.size());
    for (const auto& column : columns_)
        values.push_back(column->valueAt(row));
    return values;
}

// Writes values back by position and stops at the shorter of the two lists, so an empty snapshot
// changes nothing.
void Dataset::restoreRow(int row, const RowValues& values)
{
    for (std::size_t i = 0; i < columns_.size() && i < values.size(); ++i)
        columns_[i]->setValue(row, values[i]);
}

// Keeps the columns, the identities and rowCount_ in step. An identity is assigned only once
// identities are active, taking nextRowId_ and then incrementing it.
void Dataset::insertRow(int row)
{
    for (auto& column : columns_)
        column->insertNull(row);
    if (rowIdsActive_)
        rowIds_.insert(rowIds_.begin() + row, nextRowId_++);
    ++rowCount_;
}

void Dataset::removeRow(int row)
{
    for (auto& column : columns_)
        column->removeRow(row);
    if (rowIdsActive_)
        rowIds_.erase(rowIds_.begin() + row);
    --rowCount_;
}

// --- calculated and lookup fields -------------------------------------------

void Dataset::fillLookups(int first, int count)
{
    for (const auto& fieldPtr : fields_) {
        Field& field = *fieldPtr;
        if (field.kind() != FieldKind::Lookup)
            continue;
        const FieldDef& def = field.definition();
        Column& target = *field.column_;
        const Dataset* list = def.lookupDataset;
        // The key field is resolved before the list is checked, so an unknown key field name
        // throws even when the list is closed.
        const Field& key = fieldByName(def.keyField);
        if (list == nullptr || !list->isActive()) {
            for (int row = first; row < first + count; ++row)
                target.setNull(row);
            continue;
        }
        const Field& listKey = list->fieldByName(def.lookupKeyField);
        const Field& listResult = list->fieldByName(def.lookupResultField);
        // One index of the list for the whole range: the list has thousands of rows,
        // the range up to millions.
        QHash<QString, int> index;
        index.reserve(list->recordCount());
        // Because the rows are walked backwards and insert overwrites, the lowest list row wins
        // for a duplicate key: keys at rows 2 and 7 leave 2 in the index.
        for (int listRow = list->recordCount() - 1; listRow >= 0; --listRow)
            if (!listKey.isNullAt(listRow))
                index.insert(listKey.asStringAt(listRow), listRow);
        for (int row = first; row < first + count; ++row) {
            const int listRow = key.isNullAt(row) ? -1 : index.value(key.asStringAt(row), -1);
            if (listRow < 0)
                target.setNull(row);
            else
                target.setValue(row, listResult.valueAt(listRow));
        }
    }
}

// Recalculates every row when another lookup list opens, closes or resets, but not while this
// dataset is editing or calculating. A dataset that looks up in itself is not watched, and close
// uses lookupWatches_ to undo the connections.
void Dataset::watchLookupLists()
{
    const auto refresh = [this] {
        if (isActive() && !isEditing() && state_ != DatasetState::CalcFields)
            recalculateFields();
    };
    for (const auto& field : fields_) {
        Dataset* list = field->kind() == FieldKind::Lookup ? field->definition().lookupDataset : nullptr;
        if (list == nullptr || list == this)
            continue;
        lookupWatches_.push_back(connect(list, &Dataset::activeChanged, this, refresh));
        lookupWatches_.push_back(connect(list, &Dataset::dataReset, this, refresh));
    }
}

// Lookups are filled for the whole range first. onCalcFields then runs once per row, with state_
// set to CalcFields, calcRow_ on that row and the Calculated fields cleared to null beforehand, so
// a handler that sets nothing leaves them null.
void Dataset::calculateRows(int first, int count)
{
    if (count <= 0 || !hasCalculatedFields())
        return;
    fillLookups(first, count);
    if (!events.onCalcFields)
        return;
    const DatasetState saved = state_;
    // state_ is swapped directly rather than through setState, so no stateChanged fires, and it is
    // restored even if the handler throws.
    state_ = DatasetState::CalcFields;
    try {
        for (int row = first; row < first + count; ++row) {
            calcRow_ = row;
            for (const auto& field : fields_)
                if (field->kind() == FieldKind::Calculated)
                    field->column_->setNull(row);
            events.onCalcFields(*this);
        }
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

void Dataset::calculateRow(int row)
{
    calculateRows(row, 1);
}

// Recomputes every row and then sends a single reset.
void Dataset::recalculateFields()
{
    requireActive();
    calculateRows(0, rowCount_);
    notifyReset();
}

// --- cached updates ---------------------------------------------------------

void Dataset::setCachedUpdates(bool on)
{
    if (!on && !log_.empty())
        throw DatasetError(
            QStringLiteral("В наборе данных «%1» есть неприменённые изменения").arg(objectName()));
    cachedUpdates_ = on;
}

// Identities are made lazily on the first logged change. Each row takes its current index as its
// identity, and nextRowId_ continues from the row count, so later rows get identities above every
// existing one.
void Dataset::ensureRowIds()
{
    if (rowIdsActive_)
        return;
    rowIds_.resize(static_cast<std::size_t>(rowCount_));
    std::iota(rowIds_.begin(), rowIds_.end(), 0u);
    nextRowId_ = static_cast<std::uint32_t>(rowCount_);
    rowIdsActive_ = true;
}

std::uint32_t Dataset::rowId(int row) const
{
    // Before identities exist, a row's identity is its index, which is what ensureRowIds would
    // assign.
    return rowIdsActive_ ? rowIds_[static_cast<std::size_t>(row)] : static_cast<std::uint32_t>(row);
}

int Dataset::rowOfId(std::uint32_t id) const
{
    // Until records come or go a record keeps the row its identity was made for.
    if (id < rowIds_.size() && rowIds_[id] == id)
        return static_cast<int>(id);
    // Otherwise a linear search, which gives -1 when no row carries the identity, for example
    // after its record was removed.
    const auto it = std::find(rowIds_.begin(), rowIds_.end(), id);
    return it == rowIds_.end() ? -1 : static_cast<int>(it - rowIds_.begin());
}

// Keeps at most one pending change per record. Insert followed by modify stays Inserted, two
// modifies keep the first original, insert followed by delete removes the entry, and modify
// followed by delete becomes Deleted with the values from before the first edit.
void Dataset::logChange(int row, UpdateKind kind)
{
    ensureRowIds();
    const std::uint32_t id = rowIds_[static_cast<std::size_t>(row)];
    const auto it = log_.find(id);
    switch (kind) {
    case UpdateKind::Inserted:
        // nextSequence_ records the order in which records were first logged, which writeUpdates
        // replays.
        log_[id] = PendingChange{UpdateKind::Inserted, {}, nextSequence_++};
        break;
    case UpdateKind::Modified:
        // An inserted record stays an insert; a modified one keeps its first original.
        if (it == log_.end())
            log_[id] = PendingChange{UpdateKind::Modified, editOriginal_, nextSequence_++};
        break;
    case UpdateKind::Deleted:
        if (it == log_.end())
            log_[id] = PendingChange{UpdateKind::Deleted, rowValues(row), nextSequence_++};
        else if (it->second.kind == UpdateKind::Inserted)
            log_.erase(it);
        else
            it->second.kind = UpdateKind::Deleted;
        break;
    }
}

// Returns nullopt for a row out of range, before any change was logged, or for a row with no
// pending change.
std::optional<UpdateKind> Dataset::pendingUpdateAt(int row) const
{
    if (row < 0 || row >= rowCount_ || !rowIdsActive_)
        return std::nullopt;
    const auto it = log_.find(rowId(row));
    if (it == log_.end())
        return std::nullopt;
    return it->second.kind;
}

// During an edit, returns the value the record had when the edit started. Otherwise, for a record
// modified in cached mode, it returns the value from before the first logged change, and for any
// other record the current value. With no current row it returns an invalid QVariant.
QVariant Dataset::oldValue(const Field& field) const
{
    const auto index = static_cast<std::size_t>(field.index());
    if (isEditing() && state_ == DatasetState::Edit)
        return editOriginal_[index];
    if (current_ < 0)
        return {};
    if (rowIdsActive_) {
        const auto it = log_.find(rowId(current_));
        if (it != log_.end() && it->second.kind == UpdateKind::Modified)
            return it->second.original[index];
    }
    return field.valueAt(current_);
}

// If writeUpdates throws, settling is never reached and the log stays as it was.
void Dataset::applyUpdates()
{
    writeUpdates();
    settleWrittenUpdates();
}

// log_ is keyed by identity, so the changes are sorted by sequence to get their logged order. The
// pointers stay valid only while log_ is unchanged.
std::vector<std::pair<std::uint32_t, const Dataset::PendingChange*>> Dataset::changesInOrder() const
{
    std::vector<std::pair<std::uint32_t, const PendingChange*>> ordered;
    for (const auto& [id, change] : log_)
        ordered.emplace_back(id, &change);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second->sequence < b.second->sequence; });
    return ordered;
}

// Posts an open edit first, then writes every change between beginApply and endApply. On any
// failure endApply(false) runs before the rethrow and the log is left intact.
void Dataset::writeUpdates()
{
    requireActive();
    if (isEditing())
        post();
    if (log_.empty())
        return;
    const auto ordered = changesInOrder();
    beginApply();
    try {
        keepingChangesOnLoss([&] {
            for (const auto& [id, change] : ordered) {
                switch (change->kind) {
                case UpdateKind::Inserted:
                    // Inserts and updates write the row's current values, found through its
                    // identity. A delete writes the values stored in the log, because its row is
                    // already gone.
                    writeInsert(rowOfId(id));
                    break;
                case UpdateKind::Modified:
                    writeUpdate(rowOfId(id), change->original);
                    break;
                case UpdateKind::Deleted:
                    writeDelete(change->original);
                    break;
                }
            }
        });
    } catch (...) {
        endApply(false);
        throw;
    }
    endApply(true);
}

// For each inserted or modified record, in logged order, runs recordWritten and recalculation.
// Deleted records have no row left to settle.
void Dataset::settleWrittenUpdates()
{
    if (log_.empty())
        return;
    std::vector<std::uint32_t> written;
    for (const auto& [id, change] : changesInOrder())
        if (change->kind != UpdateKind::Deleted)
            written.push_back(id);
    // rowOfId works from rowIds_, not log_, so clearing the log before the loop is fine.
    log_.clear();
    for (std::uint32_t id : written) {
        const int row = rowOfId(id);
        recordWritten(row);
        calculateRow(row);
    }
    notifyReset();
}

// Undoes every pending change locally: modified rows get their originals back, inserted rows are
// removed, and deleted rows return among the remaining identities. Nothing is written.
void Dataset::cancelUpdates()
{
    requireActive();
    if (isEditing())
        cancel();
    if (log_.empty())
        return;
    std::vector<std::pair<std::uint32_t, RowValues>> deleted;
    for (auto& [id, change] : log_) {
        if (change.kind == UpdateKind::Modified)
            restoreRow(rowOfId(id), change.original);
        else if (change.kind == UpdateKind::Inserted)
            removeRow(rowOfId(id));
        else
            deleted.emplace_back(id, std::move(change.original));
    }
    // Without the inserted records the identities run in the original order again,
    // so a deleted record goes back before the first record that came after it.
    std::sort(deleted.begin(), deleted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [id, values] : deleted) {
        // With identities 0, 1 and 3 remaining, a deleted identity 2 gets position 2, between 1
        // and 3.
        const int row =
            static_cast<int>(std::lower_bound(rowIds_.begin(), rowIds_.end(), id) - rowIds_.begin());
        for (auto& column : columns_)
            column->insertNull(row);
        rowIds_.insert(rowIds_.begin() + row, id);
        ++rowCount_;
        restoreRow(row, values);
    }
    log_.clear();
    calculateRows(0, rowCount_);
    // The cursor keeps its index if it still exists, otherwise it moves to the last row or to -1.
    if (rowCount_ == 0)
        current_ = -1;
    else
        current_ = std::clamp(current_, 0, rowCount_ - 1);
    eof_ = bof_ = rowCount_ == 0;
    notifyReset();
    notifyCurrent();
}

// --- views ------------------------------------------------------------------

void Dataset::disableControls()
{
    // Calls nest, so each disableControls needs a matching enableControls.
    ++disableCount_;
}

// Extra calls are ignored. When the last disable is lifted and something was held back, views get
// stateChanged, a full dataReset and currentRowChanged in place of the row signals, which are not
// replayed one by one.
void Dataset::enableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ > 0 || !notificationPending_)
        return;
    notificationPending_ = false;
    emit stateChanged(state_);
    emit dataReset();
    emit currentRowChanged(current_);
}

// Each notify helper sends nothing while inactive, only marks a notification pending while
// controls are disabled, and otherwise emits its signal.
void Dataset::notifyReset()
{
    if (!isActive())
        return;
    if (disableCount_ > 0)
        notificationPending_ = true;
    else
        emit dataReset();
}

void Dataset::notifyRowChanged(int row)
{
    if (!isActive())
        return;
    if (disableCount_ > 0)
        notificationPending_ = true;
    else
        emit rowChanged(row);
}

void Dataset::notifyRowsInserted(int first, int count)
{
    if (!isActive())
        return;
    if (disableCount_ > 0)
        notificationPending_ = true;
    else
        emit rowsInserted(first, count);
}

void Dataset::notifyRowsRemoved(int first, int count)
{
    if (!isActive())
        return;
    if (disableCount_ > 0)
        notificationPending_ = true;
    else
        emit rowsRemoved(first, count);
}

void Dataset::notifyCurrent()
{
    if (!isActive())
        return;
    if (disableCount_ > 0)
        notificationPending_ = true;
    else
        emit currentRowChanged(current_);
}

// Counts the capacity of the identity vector plus each column's own estimate. The log, the fields
// and the edit snapshot are not counted.
std::size_t Dataset::memoryBytes() const
{
    std::size_t bytes = rowIds_.capacity() * sizeof(std::uint32_t);
    for (const auto& column : columns_)
        bytes += column->memoryBytes();
    return bytes;
}

// --- bulk append ------------------------------------------------------------

RowAppender::RowAppender(Dataset& dataset) : dataset_(dataset), firstRow_(dataset.rowCount_)
{
    // The check looks at the columns rather than the state, so it also passes inside open() once
    // createColumns has run. firstRow_ records where the new rows begin.
    if (dataset.columns_.size() != dataset.fields_.size() || dataset.fields_.empty())
        throw DatasetError(QStringLiteral("Набор данных «%1» закрыт").arg(dataset.objectName()));
    if (dataset.isEditing())
        throw DatasetError(
            QStringLiteral("Набор данных «%1» в режиме редактирования").arg(dataset.objectName()));
}

RowAppender::~RowAppender()
{
    if (!finished_) {
        try {
            finish();
        } catch (...) {
            // Destruction during unwinding: the caller reports the first error.
        }
    }
}

// Reserves space only in Data columns, for the rows already there plus the requested number.
void RowAppender::reserve(std::size_t rows)
{
    for (const auto& field : dataset_.fields_)
        if (field->kind() == FieldKind::Data)
            dataset_.columnOf(field->index()).reserve(static_cast<std::size_t>(firstRow_) + rows);
}

// Rows are added by growing the Data columns, and finish checks that they all reached the same
// length. If a Data field named "name" got 10 values and a later one named "amount" got 9, the
// error names "amount" and reports 9 values instead of 10.
void RowAppender::finish()
{
    if (finished_)
        return;
    // Set before any check, so a throw here is not repeated when the destructor calls finish.
    finished_ = true;
    Dataset& ds = dataset_;
    int total = -1;
    for (const auto& field : ds.fields_) {
        if (field->kind() != FieldKind::Data)
            continue;
        const int rows = ds.columnOf(field->index()).rowCount();
        if (total >= 0 && rows != total) {
            // Put the dataset back as it was before the append started.
            for (auto& column : ds.columns_)
                while (column->rowCount() > firstRow_)
                    column->removeRow(column->rowCount() - 1);
            throw DatasetError(QStringLiteral("Поле «%1» набора данных «%2» получило %3 значений вместо %4")
                                   .arg(field->name(), ds.objectName())
                                   .arg(rows - firstRow_)
                                   .arg(total - firstRow_));
        }
        total = rows;
    }
    const int count = total < 0 ? 0 : total - firstRow_;
    if (count <= 0)
        return;
    // Non-Data columns are padded with nulls so every column has the new row count before
    // calculateRows fills them.
    for (const auto& field : ds.fields_)
        if (field->kind() != FieldKind::Data)
            for (int i = 0; i < count; ++i)
                ds.columnOf(field->index()).appendNull();
    ds.rowCount_ += count;
    if (ds.rowIdsActive_)
        for (int i = 0; i < count; ++i)
            ds.rowIds_.push_back(ds.nextRowId_++);
    ds.calculateRows(firstRow_, count);
    // A dataset that was empty puts its cursor on the first row without scroll events. An existing
    // cursor stays where it is.
    if (ds.current_ < 0) {
        ds.current_ = 0;
        ds.bof_ = true;
        ds.eof_ = false;
        ds.notifyCurrent();
    }
    // A single rowsInserted signal covers the whole batch.
    ds.notifyRowsInserted(firstRow_, count);
}

} // namespace platform::dataset
