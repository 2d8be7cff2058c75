#pragma once

#include "platform/dataset/column.h"
#include "platform/dataset/field.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::dataset {

enum class DatasetState
{
    Inactive,
    Browse,
    Edit,
    Insert,
    // Inside the calculated-fields handler: only calculated fields may be written.
    CalcFields,
};

struct LocateOptions
{
    bool caseInsensitive = false;
    // A text value matches every field text that starts with it.
    bool partialKey = false;
};

// Handlers the owner of a dataset attaches (a data module's member functions).
// Each receives the dataset; a handler that throws stops the operation it runs in
// (a throwing beforePost leaves the record in edit state, a throwing beforeOpen
// leaves the dataset closed).
struct DatasetEvents
{
    using Handler = std::function<void(class Dataset&)>;
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, beforeEdit, afterEdit;
    Handler beforePost, afterPost, beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete, beforeScroll, afterScroll;
    // A record was just appended or inserted: give its defaults.
    Handler onNewRecord;
    // Fill the calculated fields of the current record (called for every record on
    // open, after each post and after each field change while editing).
    Handler onCalcFields;
};

// The values of one record, by field index.
using RowValues = std::vector<QVariant>;

enum class UpdateKind
{
    Inserted,
    Modified,
    Deleted,
};

class RowAppender;

// An in-memory dataset: an ordered set of records stored column by column, a
// cursor over them, fields, edit states and the change log of cached updates.
//
// Storage: one Column per field (calculated and lookup fields included); row i of
// every column is record i. Views read any row through Field::valueAt /
// displayTextAt or through column(), without moving the cursor.
//
// Editing writes through into the columns (so views show what is being typed):
// edit() keeps a copy of the record for cancel(); insert() and append() add an
// empty record at once and cancel() takes it away again. post() writes the record
// to the dataset's destination (a subclass: SQL statements) or, with cached
// updates, records the change in the log until applyUpdates().
//
// Signals tell views what changed; disableControls() holds them back for batch
// work, and the final enableControls() sends one dataReset().
class Dataset : public QObject
{
    Q_OBJECT

public:
    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    DatasetEvents events;

    // Fields. addField declares a persistent field (allowed while closed): a data field
    // binds to the source's column of the same name at open; calculated and lookup
    // fields are filled by the dataset. Without persistent data fields, open() makes
    // one field per source column.
    Field& addField(FieldDef def);
    // Removes every field declared in code (while closed).
    void clearFields();
    // Fields made from the source at open are destroyed at close: views and engines
    // take them again after fieldsChanged().
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const { return *fields_[static_cast<std::size_t>(index)]; }
    // Case-insensitive; nullptr when there is none.
    Field* findField(const QString& name) const;
    // Throws DatasetError naming the field when there is none.
    Field& fieldByName(const QString& name) const;

    // Opening and closing. open() on an open dataset does nothing. close() first
    // posts a record in edit that has changes (as leaving it by a move does; a
    // record without changes is cancelled); when the post fails, the dataset stays
    // open with the record in edit and the error propagates. Pending cached updates
    // are dropped: a caller that closes a dataset with them asks first.
    void open();
    void close();
    // Opens with the declared fields and no records, without reading the source; rows
    // can then come from elsewhere (a batch move, a file). Does nothing when open.
    void openEmpty();
    // The same with `extraFields` added for this opening only: they go at close, like
    // the fields a query makes from its result.
    void openEmpty(const std::vector<FieldDef>& extraFields);
    bool isActive() const { return state_ != DatasetState::Inactive; }
    DatasetState state() const { return state_; }
    bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    // A read-only dataset refuses edit, insert, append and delete.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    // Off: post() does not refuse records whose required fields are empty (the
    // database fills them, a trigger for instance). On by default.
    void setRequiredChecks(bool on) { requiredChecks_ = on; }
    bool requiredChecks() const { return requiredChecks_; }

    // A record in edit is posted when it has changes, cancelled when it has none:
    // what every move does first, and what a caller does before it lets go of the
    // dataset without closing it (a window's close).
    void checkBrowseMode();

    // The cursor. Moving while editing posts the record first.
    int recordCount() const { return rowCount_; }
    bool isEmpty() const { return rowCount_ == 0; }
    // The current record's row, -1 when the dataset is empty or closed.
    int currentRow() const { return current_; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    // Moves to the first record whose fields (names separated by ";") hold `values`;
    // returns false and stays put when none does.
    bool locate(const QString& fieldNames, const QVariantList& values, LocateOptions options = {});
    // The same search without moving: the row, or -1.
    int findRow(const QString& fieldNames, const QVariantList& values, LocateOptions options = {}) const;

    // Editing the current record.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Removes every record, writing and logging nothing (while browsing).
    void clearRecords();

    // Views.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // Recomputes lookup and calculated fields of every record. Runs by itself when a
    // lookup field's list dataset opens, closes or is reloaded.
    void recalculateFields();

    // Cached updates: posts and deletes are kept in the dataset until applyUpdates()
    // writes them, in the order they were first made; cancelUpdates() puts back the
    // records as they were. Switching off needs an empty log.
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return cachedUpdates_; }
    int pendingUpdateCount() const { return static_cast<int>(log_.size()); }
    bool updatesPending() const { return !log_.empty(); }
    // Writes every pending change; on failure the log and the records stay as they were
    // and the error propagates.
    void applyUpdates();
    // applyUpdates() in two halves, for a save that commits between them (see
    // saveCachedUpdates): writeUpdates() writes every pending change and leaves each
    // one pending (a failure as applyUpdates); settleWrittenUpdates() then takes them
    // off the log as written. Nothing may change the dataset in between.
    void writeUpdates();
    void settleWrittenUpdates();
    void cancelUpdates();
    // The kind of pending change of the current record, if any.
    std::optional<UpdateKind> pendingUpdate() const { return pendingUpdateAt(current_); }
    // The same for the record in `row`.
    std::optional<UpdateKind> pendingUpdateAt(int row) const;
    // A field's value before the current record's pending change (or edit): what
    // ":OLD_NAME" means in update statements.
    QVariant oldValue(const Field& field) const;

    // Bytes held by the records (columns, dictionaries, null masks).
    std::size_t memoryBytes() const;

signals:
    void activeChanged(bool active);
    // The field list was rebuilt (open, close).
    void fieldsChanged();
    // Any record may have changed, records may have come or gone.
    void dataReset();
    void rowChanged(int row);
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);
    void currentRowChanged(int row);
    void stateChanged(platform::dataset::DatasetState state);

protected:
    // open(): make the fields (persistent ones are there; defineField() adds the
    // automatic ones) and fill the records. The default opens empty.
    virtual void openSource() {}
    virtual void closeSource() {}
    // A record was created by insert()/append() (after onNewRecord).
    virtual void recordCreated(int /*row*/) {}
    // post() is about to validate and write the record.
    virtual void preparePost(int /*row*/) {}
    // edit() is about to change the record (a lock statement).
    virtual void lockRecord(int /*row*/) {}
    // An edit was cancelled: what its start took (a row lock) can be let go.
    virtual void editCancelled() {}
    // Writing a change to the destination: at post without cached updates, at
    // applyUpdates with them. The default writes nothing: the change stays local.
    virtual void writeInsert(int /*row*/) {}
    virtual void writeUpdate(int /*row*/, const RowValues& /*old*/) {}
    virtual void writeDelete(const RowValues& /*old*/) {}
    // After a successful write of an inserted or updated record (a refresh statement).
    virtual void recordWritten(int /*row*/) {}
    // Around the write of one post or delete without cached updates (the write and,
    // for a post, recordWritten): a subclass that makes each write final at once
    // commits in finishWrite(). Until finishWrite() returns the write is not done:
    // when anything in it throws, abandonWrite() undoes what reached the destination,
    // and the record stays as before the post or delete (in edit with the user's
    // values, or not deleted), so the next post or delete writes it once.
    virtual void beginWrite() {}
    virtual void finishWrite() {}
    virtual void abandonWrite() noexcept {}
    // Around applyUpdates: a subclass makes the writes one unit (a savepoint).
    virtual void beginApply() {}
    virtual void endApply(bool /*succeeded*/) {}

    // For openSource(): an automatic field made from the source.
    Field& defineField(FieldDef def);
    // For openSource(): makes the columns of every field, once the fields are complete
    // and before rows are appended (open() does it itself otherwise).
    void createColumns();
    // Writes a value without edit state, logging or handlers (refresh, key from a generator).
    void storeValue(int fieldIndex, int row, const QVariant& value);
    RowValues rowValues(int row) const;
    Column& columnOf(int fieldIndex) { return *columns_[static_cast<std::size_t>(fieldIndex)]; }

private:
    friend class Field;
    friend class RowAppender;

    // One write of a post or delete: begun when made, abandoned when left before
    // finish() (a throw), finished by finish().
    class WriteUnit
    {
    public:
        explicit WriteUnit(Dataset& dataset) : dataset_(dataset) { dataset_.beginWrite(); }
        ~WriteUnit()
        {
            if (!finished_)
                dataset_.abandonWrite();
        }
        WriteUnit(const WriteUnit&) = delete;
        WriteUnit& operator=(const WriteUnit&) = delete;
        void finish()
        {
            dataset_.finishWrite();
            finished_ = true;
        }

    private:
        Dataset& dataset_;
        bool finished_ = false;
    };

    struct PendingChange
    {
        UpdateKind kind;
        RowValues original; // Modified, Deleted: the record as the destination holds it
        std::uint64_t sequence;
    };

    void setState(DatasetState state);
    void dropAutomaticFields();
    void requireActive() const;
    void requireEditing(const Field& field) const;
    void requireWritable() const;
    void scrollTo(int row);
    int activeRow() const { return state_ == DatasetState::CalcFields ? calcRow_ : current_; }
    void setFieldValue(Field& field, const QVariant& value);
    void beginInsert(bool atEnd);
    void insertRow(int row);
    void removeRow(int row);
    void restoreRow(int row, const RowValues& values);
    void calculateRow(int row);
    void calculateRows(int first, int count);
    void fillLookups(int first, int count);
    void validateRequired(int row) const;
    void logChange(int row, UpdateKind kind);
    // The pending changes in the order they were first made.
    std::vector<std::pair<std::uint32_t, const PendingChange*>> changesInOrder() const;
    void ensureRowIds();
    int rowOfId(std::uint32_t id) const;
    std::uint32_t rowId(int row) const;
    void notifyReset();
    void notifyRowChanged(int row);
    void notifyRowsInserted(int first, int count);
    void notifyRowsRemoved(int first, int count);
    void notifyCurrent();
    bool hasCalculatedFields() const;
    void watchLookupLists();

    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::unique_ptr<Column>> columns_;
    DatasetState state_ = DatasetState::Inactive;
    bool readOnly_ = false;
    bool requiredChecks_ = true;
    // A field was written since edit(), insert() or append().
    bool modified_ = false;
    int rowCount_ = 0;
    int current_ = -1;
    int calcRow_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    int disableCount_ = 0;
    bool notificationPending_ = false;

    // The record as it was before edit(), for cancel() and ":OLD_" values.
    RowValues editOriginal_;

    bool cachedUpdates_ = false;
    // Stable identities of records while a change log needs them (empty: not yet).
    std::vector<std::uint32_t> rowIds_;
    bool rowIdsActive_ = false;
    std::uint32_t nextRowId_ = 0;
    std::map<std::uint32_t, PendingChange> log_;
    std::uint64_t nextSequence_ = 0;
    std::vector<QMetaObject::Connection> lookupWatches_;
};

// Appends records in bulk, column by column, without edit state, handlers per record
// or logging: a fetch, a batch move, a file. Append exactly one value to the column of
// every data field for each record; finish() (or the destructor) fills the lookup and
// calculated fields of the new records and tells the views once.
class RowAppender
{
public:
    explicit RowAppender(Dataset& dataset);
    ~RowAppender();
    RowAppender(const RowAppender&) = delete;
    RowAppender& operator=(const RowAppender&) = delete;

    Column& column(int fieldIndex) { return dataset_.columnOf(fieldIndex); }
    void reserve(std::size_t rows);
    // Throws DatasetError when the data columns do not all hold the same number of rows.
    void finish();

private:
    Dataset& dataset_;
    int firstRow_;
    bool finished_ = false;
};

} // namespace platform::dataset
