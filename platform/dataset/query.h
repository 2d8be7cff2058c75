#pragma once

#include "platform/dataset/dataset.h"
#include "platform/dataset/datasource.h"
#include "platform/db/connection.h"
#include "platform/db/param.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::dataset {

struct UpdateStatement;

// SQL text kept as a list of lines, the way loaders build it: clear(), add() the
// select line and the optional join lines, then open.
class SqlLines
{
public:
    explicit SqlLines(std::function<void()> changed) : changed_(std::move(changed)) {}

    void clear();
    void add(const QString& line);
    void setText(const QString& text);
    // The lines joined by line breaks.
    QString text() const { return lines_.join(QChar('\n')); }
    const QStringList& lines() const { return lines_; }
    int count() const { return static_cast<int>(lines_.size()); }
    bool isEmpty() const { return lines_.isEmpty(); }

private:
    QStringList lines_;
    std::function<void()> changed_;
};

// When a key generator fills the key field of a new record.
enum class GeneratorMode
{
    AtInsert, // when the record is appended or inserted, before the user types
    AtPost,   // when the record is posted, if the key is still empty
};

// A dataset over one SELECT on a Firebird connection.
//
// open() connects the connection when needed (its before-connect callback runs),
// starts the transaction, runs the select with the parameters given by name and
// fetches every row into the columns: each value is decoded from Firebird's
// message buffer straight into its column, without a QVariant. Every row is fetched
// on open, whatever the options say ("InterBase.FetchAll=True" is kept and readable,
// and fetching everything is what it asks for); the cursor is closed afterwards, so
// a commit of the transaction leaves the records in place.
//
// Without persistent data fields the fields are the result columns, named as the
// database layer names them (duplicates made unique with "_1", "_2"), typed as
// DataType describes; CHAR values lose their padding blanks. Persistent data fields
// take the column of their name and convert to their own type.
//
// Editing: insert, update, delete, lock and refresh statements carry ":NAME" (the
// record's value of field NAME) and ":OLD_NAME" (its value before the change)
// parameters. Without a statement for an operation the change stays in memory (a
// read-only result that a batch move filled, for instance). Writes run in the
// update transaction (the read transaction unless set); committing it is the
// caller's business (unless setCommitEachWrite), as is the retaining commit after
// applyUpdates() (saveCachedUpdates does both as one unit). With cached
// updates, applyUpdates() runs every pending statement inside one savepoint, so a
// failure undoes the statements that ran before it and keeps every pending change.
//
// Master-detail: with a master data source and master fields, the query takes the
// parameter of each master field's name from the master's current record and
// reopens whenever the master moves, reopens or closes. When the SQL has no such
// parameter, "<detail field> = :<master field>" is added to its WHERE. A record
// appended or inserted into the detail takes the master's key values into its
// detail fields, so that it belongs to the master's current record.
//
// The connection and the transactions must outlive the query.
class Query : public Dataset
{
    Q_OBJECT

public:
    explicit Query(QObject* parent = nullptr);
    explicit Query(db::Connection& connection, QObject* parent = nullptr);
    ~Query() override;

    void setConnection(db::Connection& connection);
    db::Connection* connection() const { return connection_; }
    // The transaction the select runs in; the connection's default one unless set.
    void setTransaction(db::Transaction& transaction);
    db::Transaction& transaction() const;
    // The transaction of inserts, updates, deletes, locks, refreshes and key generators.
    void setUpdateTransaction(db::Transaction& transaction);
    db::Transaction& updateTransaction() const;

    SqlLines& sql() { return sql_; }
    const SqlLines& sql() const { return sql_; }

    // The parameter of that name (case-insensitive) of the current SQL text, to be set
    // before open() or execSql(). Throws DatasetError when the text has none.
    db::Param& paramByName(const QString& name);
    db::Param* findParam(const QString& name);
    int paramCount();
    db::Param& param(int index);

    // Options as "Name=Value" lines ("InterBase.FetchAll=True"); kept for the owner.
    QStringList& options() { return options_; }
    // The value of an option by name (case-insensitive), empty when absent.
    QString option(const QString& name) const;

    // Runs a statement that returns no rows (insert, update, execute procedure).
    void execSql();
    quint64 rowsAffected() const { return rowsAffected_; }

    // Statements that write the records.
    void setInsertSql(const QString& sql) { insertSql_ = sql; }
    void setUpdateSql(const QString& sql) { updateSql_ = sql; }
    void setDeleteSql(const QString& sql) { deleteSql_ = sql; }
    // Runs at edit() with the record's values (SELECT ... FOR UPDATE WITH LOCK).
    void setLockSql(const QString& sql) { lockSql_ = sql; }
    // Re-reads one record after it was written; its columns overwrite the fields of
    // the same names.
    void setRefreshSql(const QString& sql) { refreshSql_ = sql; }
    const QString& insertSql() const { return insertSql_; }
    const QString& updateSql() const { return updateSql_; }
    const QString& deleteSql() const { return deleteSql_; }
    const QString& lockSql() const { return lockSql_; }
    const QString& refreshSql() const { return refreshSql_; }
    // Whether a written record is re-read with the refresh statement (on by default;
    // without a refresh statement nothing is re-read).
    void setRefreshAfterPost(bool on) { refreshAfterPost_ = on; }
    bool refreshAfterPost() const { return refreshAfterPost_; }

    // Without cached updates: each post and delete is final at once, a retaining commit
    // of the update transaction inside the post or delete. One whose write or commit
    // fails has not happened: what it wrote is undone in the transaction, the record
    // stays in edit with the user's values (a deleted one stays in the list), and the
    // next post or delete writes it once. Off by default: committing is the caller's.
    void setCommitEachWrite(bool on) { commitEachWrite_ = on; }
    bool commitsEachWrite() const { return commitEachWrite_; }

    // A generator that fills `fieldName` of new records.
    void setKeyGenerator(const QString& generator, const QString& fieldName, GeneratorMode mode);
    void clearKeyGenerator() { generator_.clear(); }
    // The generator's next value (GEN_ID(generator, 1)), in the update transaction.
    qint64 nextGeneratorValue(const QString& generator);

    // Master-detail. masterFields and detailFields are names separated by ";", in
    // pairs; detailFields are needed only where the SQL lacks the parameters.
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const { return master_; }
    void setMasterFields(const QString& masterFields, const QString& detailFields = {});

    // The SQL text as it is sent: with the master-detail condition when one is added.
    QString effectiveSql();

    // Opens with the rows of `parts` instead of running the select: queries over the
    // same text that were opened elsewhere (a split load's attachments), their rows
    // appended in the order given. The fields are this query's persistent fields or
    // else the parts' fields, and calculated and lookup fields and the open events
    // follow as for open(). Each part is let go once its rows are in. `fields`, when
    // given, are the fields of a query without persistent ones instead of the parts'
    // (parts whose statement gives more columns than the query keeps).
    void openWithRows(std::vector<std::unique_ptr<Query>>& parts,
                      const std::vector<FieldDef>* fields = nullptr);

    // The data fields open() would define from the select's result, read from the
    // prepared statement without running it: names, types, sizes and scales.
    std::vector<FieldDef> resultFields();

protected:
    // Persistent fields the select does not give are NULL in every row instead of an
    // error: a statement whose rows are completed afterwards (a split load's parts).
    void setAbsentFieldsNull(bool on) { absentFieldsNull_ = on; }

    void openSource() override;
    void closeSource() override;
    void recordCreated(int row) override;
    void preparePost(int row) override;
    void lockRecord(int row) override;
    void editCancelled() override;
    void writeInsert(int row) override;
    void writeUpdate(int row, const RowValues& old) override;
    void writeDelete(const RowValues& old) override;
    void recordWritten(int row) override;
    void beginApply() override;
    void endApply(bool succeeded) override;
    void beginWrite() override;
    void finishWrite() override;
    void abandonWrite() noexcept override;

private:
    struct Decoder;
    struct WriteStatements;

    db::Connection& requireConnection() const;
    db::Statement& selectStatement();
    void syncSelectText();
    void sqlChanged();
    void defineFieldsFromResult(const db::Statement& statement);
    void appendParts();
    std::vector<Decoder> makeDecoders(const db::Statement& statement);
    void fillAbsent(const db::Statement& statement, const std::vector<Decoder>& decoders);
    void fetchAll(db::Statement& statement);
    void fetchRowByRow(db::Statement& statement, const std::vector<Decoder>& decoders);
    static void decodeBatch(const Decoder& d, const unsigned char* batch, std::size_t rowBytes, int rows);
    db::Statement& writeStatement(std::unique_ptr<db::Statement>& slot, const QString& sql);
    // Binds ":NAME" from `current` (a row, or -1) and ":OLD_NAME" from `old` (or the row).
    void bindRecord(db::Statement& statement, int current, const RowValues* old);
    void runWrite(std::unique_ptr<db::Statement>& slot, const QString& sql, int current,
                  const RowValues* old);
    // The stale-record check of an update: the fields of a record as the database
    // holds it now, by field.
    using StoredRecord = std::vector<std::pair<const Field*, QVariant>>;
    std::optional<StoredRecord> readStoredRecord(std::unique_ptr<db::Statement>& slot, const QString& sql,
                                                 int row, const RowValues& old);
    std::optional<StoredRecord> readLockedColumns(const UpdateStatement& update, const QStringList& columns,
                                                  int row, const RowValues& old);
    void checkStoredRecord(int row, const RowValues& old, const std::optional<StoredRecord>& stored,
                           bool takeOthers);
    void writeWholeRecord(int row, const RowValues& old);
    void executeControl(const char* sql);
    // The master moved, opened or closed: reopen with its new key values. A move that
    // keeps the key values (the master's own reopen announces itself twice) is skipped.
    void masterMoved(bool force);
    QVariantList masterKey() const;
    void applyMasterParams();
    void fillLinkFields(int row);

    db::Connection* connection_ = nullptr;
    db::Transaction* transaction_ = nullptr;
    db::Transaction* updateTransaction_ = nullptr;
    SqlLines sql_;
    bool sqlDirty_ = true;
    std::unique_ptr<db::Statement> select_;
    std::unique_ptr<db::Statement> insert_, update_, delete_, lock_, refresh_, generatorStatement_, control_;
    std::unique_ptr<db::Statement> storedRead_;
    QStringList options_;
    quint64 rowsAffected_ = 0;

    QString insertSql_, updateSql_, deleteSql_, lockSql_, refreshSql_;
    bool refreshAfterPost_ = true;
    bool commitEachWrite_ = false;
    // A list that commits each write took a row lock at the start of the edit that
    // is still open: a cancel commits to let it go.
    bool lockHeld_ = false;

    QString generator_;
    QString generatorField_;
    GeneratorMode generatorMode_ = GeneratorMode::AtPost;

    QPointer<DataSource> master_;
    QStringList masterFields_;
    QStringList detailFields_;
    std::vector<QMetaObject::Connection> masterConnections_;
    QVariantList lastMasterKey_;
    std::vector<std::unique_ptr<Query>>* parts_ = nullptr;
    const std::vector<FieldDef>* partFields_ = nullptr;
    bool absentFieldsNull_ = false;
};

} // namespace platform::dataset
