#pragma once

#include "platform/dataset/query.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform::dataset {

// Where a long period may be cut.
enum class SplitUnit
{
    Day,  // any day boundary: procedures whose rows are per day or per line
    Month // whole months only: procedures with monthly records
};

// A span of days, both ends included.
struct DateSpan
{
    QDate first;
    QDate last;
    int days() const { return static_cast<int>(first.daysTo(last)) + 1; }
    bool operator==(const DateSpan&) const = default;
};

// One statement of a load: the query's own text and parameters, with the period's
// parameters set to this part's dates (left as the query has them when the span is
// empty) and the overrides given here.
struct LoadPart
{
    DateSpan span;
    std::vector<std::pair<QString, QVariant>> params;
};

// The rows one part fetched, before they go into the query: a part's columns can be
// read and rewritten (a share of a total that only the whole load knows).
class LoadedPart
{
public:
    virtual ~LoadedPart() = default;
    virtual const LoadPart& part() const = 0;
    virtual int rowCount() const = 0;
    // The column of a data field by name; throws DatasetError when there is none.
    virtual Column& column(const QString& field) = 0;
    // A context variable of the part's transaction once its rows were fetched (one of
    // the loader's read-back names), or the value of a part statement's read-back
    // select; empty when it was not set.
    virtual QString context(const QString& name) const = 0;
};

// A statement the parts of a load run instead of the query's own text: a cheaper way
// to the same rows, whose columns the parts-fetched handler completes. Its rows go
// into `fields` (the fields of the query's own statement, which the query gets) and
// `helpers` (columns of its own that the handler reads, left out of the query), by
// name; a field its result does not give is NULL in every row until the handler fills
// it. It takes the query's parameters that its text has. Each of `readBack` (a name
// and a select of one value) runs after the part's rows in the part's transaction,
// with the same parameters; its value is the part's context of that name.
struct PartStatement
{
    QString sql;
    std::vector<FieldDef> fields;
    std::vector<FieldDef> helpers;
    std::vector<std::pair<QString, QString>> readBack;

    // A helper column of integer ids (what the handler names a row's texts by).
    void addIdHelper(const QString& name)
    {
        FieldDef id;
        id.name = name;
        id.type = DataType::Int32;
        helpers.push_back(std::move(id));
    }
};

// Loads a long period into a query on several attachments at once.
//
// The query holds the SQL text and every parameter of a single statement over the
// whole period. load() cuts the period into parts (by days or by whole months, see
// SplitUnit), runs the same text for each part with that part's dates on its own
// attachment, in its own thread and transaction (the isolation of the query's
// transaction), and then opens the query with the parts' rows appended in part
// order, so that the query holds the rows of the single statement with its usual
// fields, calculated and lookup fields and open events. A short period (under the
// split threshold) or a single attachment keeps one statement, run the same way on
// one worker attachment so that it can be cancelled too.
//
// The workers' connections copy the query's connection (server, port, database,
// user, password, options: role, character set, client library) after it is
// connected; its before- and after-connect callbacks do not run for them. Each
// worker's connection, transaction and statements live in the worker's thread.
//
// While the parts run, the calling (GUI) thread waits in a local event loop:
// cancel() (Esc or "Отмена" of the wait indicator) asks every attachment to stop
// its operation (fb_cancel_raise), and load() returns false. The query keeps what
// it held until every part has its rows: a cancelled or failed load leaves it as it
// was; a failed part fails the whole load with its error.
class PeriodLoader : public QObject
{
    Q_OBJECT

public:
    // `firstParam` and `lastParam` name the query's date parameters of the period.
    PeriodLoader(Query& query, QString firstParam, QString lastParam, QObject* parent = nullptr);
    ~PeriodLoader() override;

    Query& query() const { return query_; }

    void setUnit(SplitUnit unit) { unit_ = unit; }
    SplitUnit unit() const { return unit_; }
    // Periods shorter than this many days keep one statement (a month by default).
    void setSplitThreshold(int days) { splitThreshold_ = days; }
    int splitThreshold() const { return splitThreshold_; }
    // Attachments of this load; 0 (the default) takes defaultAttachmentLimit().
    void setAttachmentCount(int count) { attachments_ = count; }
    int attachmentCount() const;
    // Parts per attachment of a split: more parts even out parts of unequal weight.
    void setPartsPerAttachment(int parts) { partsPerAttachment_ = parts; }
    // Whether a part may end on `day` (the next part then starts the day after);
    // every day may by default.
    void setBoundaryRule(std::function<bool(const QDate&)> rule) { boundaryAllowed_ = std::move(rule); }
    // Context variables of every part's transaction (RDB$SET_CONTEXT in the namespace
    // USER_TRANSACTION), set before its first statement: how a procedure learns that
    // the caller loads its period in parts. None by default.
    void setPartContext(std::vector<std::pair<QString, QString>> variables)
    {
        partContext_ = std::move(variables);
    }
    // Context variables (USER_TRANSACTION) read back after each part has its rows: what
    // a procedure tells its caller beside them. None by default.
    void setPartReadBack(QStringList names) { partReadBack_ = std::move(names); }
    // Runs in the calling thread once every part has its rows, before they go into
    // the query; throwing fails the load.
    void setPartsFetched(std::function<void(std::vector<LoadedPart*>&)> handler)
    {
        partsFetched_ = std::move(handler);
    }
    // The statement of every part instead of the query's text; none (the query's own)
    // by default.
    void setPartStatement(std::optional<PartStatement> statement) { partStatement_ = std::move(statement); }

    // The process-wide cap on the attachments of a load (the settings' value); 0 or
    // less means the machine's cores (QThread::idealThreadCount).
    static void setDefaultAttachmentLimit(int limit);
    static int defaultAttachmentLimit();
    // The split threshold new loaders start with (28 days unless set).
    static void setDefaultSplitThreshold(int days);
    static int defaultSplitThreshold();

    // The parts of a period: one span when it is shorter than the threshold or one
    // attachment would run it, else up to attachments x parts-per-attachment spans.
    std::vector<DateSpan> split(const DateSpan& period) const;
    // Cuts `period` into at most `parts` consecutive spans of near-equal length on the
    // unit's boundaries where `allowed` lets a span end.
    static std::vector<DateSpan> splitPeriod(const DateSpan& period, SplitUnit unit, int parts,
                                             const std::function<bool(const QDate&)>& allowed = {});

    // Loads the period the query's date parameters give. Returns false when
    // cancelled; throws the error of a failing part.
    bool load();
    // Loads the parts given, in this order.
    bool load(const std::vector<LoadPart>& parts);
    // Loads the query's own statement, its text and every parameter as they are (the
    // period's dates too, set or not), on one worker attachment: a statement that
    // cannot be cut into parts, cancellable like the others.
    bool loadWhole();

    // The attachments and parts of the last load.
    int lastAttachmentCount() const { return lastAttachments_; }
    int lastPartCount() const { return lastParts_; }
    // Seconds of the last load: until every part had its rows, and then putting them
    // into the query (the parts-fetched handler, the open with its events).
    double lastFetchSeconds() const { return lastFetchSeconds_; }
    double lastMergeSeconds() const { return lastMergeSeconds_; }

public slots:
    // Stops a running load (from the waiting thread; callable from any slot).
    void cancel();

signals:
    // The calling thread starts waiting for the workers.
    void waitStarted();
    void waitFinished();

private:
    struct Worker;
    struct Run;

    void runWorker(Run& run, Worker& worker);
    void cancelWorkers(Run& run);

    Query& query_;
    QString firstParam_;
    QString lastParam_;
    SplitUnit unit_ = SplitUnit::Day;
    int splitThreshold_ = defaultSplitThreshold();
    int attachments_ = 0;
    int partsPerAttachment_ = 2;
    std::function<bool(const QDate&)> boundaryAllowed_;
    std::function<void(std::vector<LoadedPart*>&)> partsFetched_;
    std::vector<std::pair<QString, QString>> partContext_;
    QStringList partReadBack_;
    std::optional<PartStatement> partStatement_;
    Run* running_ = nullptr;
    quint64 loadId_ = 0;
    int lastAttachments_ = 0;
    int lastParts_ = 0;
    double lastFetchSeconds_ = 0;
    double lastMergeSeconds_ = 0;
};

} // namespace platform::dataset
