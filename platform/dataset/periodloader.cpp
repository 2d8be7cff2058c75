/*
 * Loads one dataset query by cutting its date period into parts and fetching the parts
 * concurrently, each worker on its own database attachment and transaction copied from the query's
 * connection. Worker threads pull part indices from a shared counter and keep each part's rows in
 * a query of its own. Meanwhile the calling thread waits in a local event loop that the last
 * worker quits. Afterwards an optional callback sees every part, and the results merge into the
 * target query in part order. Cancels and errors travel back to the calling thread, which stops
 * the other attachments through their cancelOperation.
 */
#include "platform/dataset/periodloader.h"

#include "platform/dataset/dataseterror.h"
#include "platform/db/transaction.h"
#include "platform/format/datetext.h"

#include <QEventLoop>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace platform::dataset {

namespace {

// Zero or less means no limit beyond the machine's cores.
std::atomic<int> attachmentLimit{0};
// Under a month: one statement.
std::atomic<int> splitThresholdDays{28};

// A query whose columns the loader may rewrite before they go into the target.
class PartQuery final : public Query
{
public:
    explicit PartQuery(db::Connection& connection) : Query(connection) {}
    using Query::setAbsentFieldsNull;
    // Exposes the protected columnOf, so the partsFetched_ callback can rewrite a part's fetched
    // column in place.
    Column& dataColumn(int field) { return columnOf(field); }
    // The transaction's context variables read back after the rows.
    QHash<QString, QString> context;
};

class FetchedPart final : public LoadedPart
{
public:
    FetchedPart(const LoadPart& part, PartQuery& rows) : part_(part), rows_(rows) {}
    const LoadPart& part() const override { return part_; }
    int rowCount() const override { return rows_.recordCount(); }
    Column& column(const QString& field) override
    {
        return rows_.dataColumn(rows_.fieldByName(field).index());
    }
    QString context(const QString& name) const override { return rows_.context.value(name); }

private:
    const LoadPart& part_;
    PartQuery& rows_;
};

// Reads a context variable of the transaction (USER_TRANSACTION) or, with a value,
// sets it: empty when it is not set.
QString transactionContext(db::Transaction& transaction, const QString& name,
                           const std::optional<QString>& value = std::nullopt)
{
    // Runs the Firebird context functions as a one-row select in the given transaction and returns
    // its single column as text.
    Query context(transaction.connection());
    context.setTransaction(transaction);
    context.sql().setText(
        value ? QStringLiteral("select rdb$set_context('USER_TRANSACTION', :NAME, :AVALUE) from rdb$database")
              : QStringLiteral("select rdb$get_context('USER_TRANSACTION', :NAME) from rdb$database"));
    context.paramByName(QStringLiteral("NAME")).setValue(name);
    if (value)
        context.paramByName(QStringLiteral("AVALUE")).setValue(*value);
    context.open();
    const QString read = context.field(0).valueAt(0).toString();
    context.close();
    return read;
}

QDate lastOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

} // namespace

// One attachment of a load. Made and destroyed in the calling thread; the connection
// connects, runs its statements and closes in the worker's thread only.
struct PeriodLoader::Worker
{
    std::unique_ptr<db::Connection> connection = std::make_unique<db::Connection>();
    std::unique_ptr<db::Transaction> transaction;
    std::thread thread;
    // Guards `attached`: a cancel from the calling thread reaches the attachment only
    // while the worker has not begun to close it.
    std::mutex mutex;
    // True only between a successful connect and the start of closing; cancelWorkers calls
    // cancelOperation only while this holds.
    bool attached = false;
};

// The shared state of one load.
struct PeriodLoader::Run
{
    // Points at the caller's vector, which outlives the load because load blocks until every
    // thread is joined.
    const std::vector<LoadPart>* parts = nullptr;
    QString sql;
    std::vector<db::Param> params;
    std::vector<FieldDef> fields;
    // The part statement's read-back selects, by name.
    std::vector<std::pair<QString, QString>> readBack;
    // One slot per part, filled by whichever worker fetched that part.
    std::vector<std::unique_ptr<Query>> results;
    std::vector<std::unique_ptr<Worker>> workers;
    // Tells this load from a later one: a worker's queued cancel may arrive late.
    quint64 id = 0;
    std::atomic<std::size_t> nextPart{0};
    // Counts workers not yet finished. The one that brings it to zero quits the loop.
    std::atomic<int> running{0};
    std::atomic<bool> stop{false};
    // Set only by a user cancel. It makes load return false and keeps worker failures from being
    // recorded as errors. A plain stop, by contrast, may come from an error.
    std::atomic<bool> cancelled{false};
    std::mutex errorMutex;
    std::exception_ptr error;
    QEventLoop loop;
};

PeriodLoader::PeriodLoader(Query& query, QString firstParam, QString lastParam, QObject* parent)
    : QObject(parent), query_(query), firstParam_(std::move(firstParam)), lastParam_(std::move(lastParam))
{}

PeriodLoader::~PeriodLoader() = default;

void PeriodLoader::setDefaultAttachmentLimit(int limit)
{
    attachmentLimit = limit;
}

int PeriodLoader::defaultAttachmentLimit()
{
    const int cores = std::max(1, QThread::idealThreadCount());
    const int limit = attachmentLimit.load();
    // With a limit of 16 on 8 cores this gives 8; with a limit of 0 it gives 8.
    return limit > 0 ? std::min(limit, cores) : cores;
}

void PeriodLoader::setDefaultSplitThreshold(int days)
{
    splitThresholdDays = days;
}

int PeriodLoader::defaultSplitThreshold()
{
    return splitThresholdDays.load();
}

int PeriodLoader::attachmentCount() const
{
    return attachments_ > 0 ? attachments_ : defaultAttachmentLimit();
}

std::vector<DateSpan> PeriodLoader::splitPeriod(const DateSpan& period, SplitUnit unit, int parts,
                                                const std::function<bool(const QDate&)>& allowed)
{
    // Invalid or reversed periods, or a request for one part, come back whole.
    if (!period.first.isValid() || !period.last.isValid() || period.last < period.first || parts <= 1)
        return {period};
    const auto mayEnd = [&](const QDate& day) { return !allowed || allowed(day); };
    // The days after which a part may end, in order.
    std::vector<QDate> ends;
    if (unit == SplitUnit::Day) {
        // Every day before the last may end a part. The last day itself ends the final span.
        for (QDate day = period.first; day < period.last; day = day.addDays(1))
            if (mayEnd(day))
                ends.push_back(day);
    } else {
        // Candidate ends are month ends before the last day, so a monthly split never yields more
        // spans than months.
        for (QDate day = lastOfMonth(period.first); day < period.last; day = lastOfMonth(day.addDays(1)))
            if (mayEnd(day))
                ends.push_back(day);
    }
    // Each cut is the allowed end nearest to an equal share of the days.
    const int days = period.days();
    std::vector<DateSpan> spans;
    QDate begin = period.first;
    std::size_t next = 0;
    for (int cut = 1; cut < parts && next < ends.size(); ++cut) {
        // Ideal end of cut number cut. With 90 days and 3 parts, cut 1 aims at first+29 and cut 2
        // at first+59, each span holding 30 days.
        const QDate target = period.first.addDays(static_cast<qint64>(days) * cut / parts - 1);
        std::size_t best = next;
        // Ends are sorted, so distance to the target falls and then rises. The walk stops at the
        // minimum, and on a tie it prefers the later end.
        while (best + 1 < ends.size() &&
               std::abs(ends[best + 1].daysTo(target)) <= std::abs(ends[best].daysTo(target)))
            ++best;
        if (ends[best] < begin)
            continue;
        spans.push_back({begin, ends[best]});
        begin = ends[best].addDays(1);
        next = best + 1;
    }
    // Cuts stop when candidate ends run out. The remainder becomes the last span, so fewer spans
    // than requested can result.
    spans.push_back({begin, period.last});
    return spans;
}

std::vector<DateSpan> PeriodLoader::split(const DateSpan& period) const
{
    const int attachments = attachmentCount();
    // Short periods stay whole. With 4 attachments and 2 parts per attachment, a long period asks
    // for 8 parts.
    if (attachments <= 1 || period.days() < splitThreshold_)
        return {period};
    return splitPeriod(period, unit_, attachments * std::max(1, partsPerAttachment_), boundaryAllowed_);
}

bool PeriodLoader::load()
{
    const db::Param& first = query_.paramByName(firstParam_);
    const db::Param& last = query_.paramByName(lastParam_);
    if (first.kind() != db::Param::Kind::Date || last.kind() != db::Param::Kind::Date)
        throw DatasetError(
            QStringLiteral("Для набора данных «%1» не заданы даты периода").arg(query_.objectName()));
    std::vector<LoadPart> parts;
    // Each span becomes a part with no parameter overrides.
    for (const DateSpan& span : split({db::iscToDate(first.iscDate()), db::iscToDate(last.iscDate())}))
        parts.push_back({span, {}});
    return load(parts);
}

bool PeriodLoader::loadWhole()
{
    // One part with an invalid span, so the workers leave the query's own date parameters as they
    // are.
    return load({LoadPart{}});
}

bool PeriodLoader::load(const std::vector<LoadPart>& parts)
{
    // Load spins a nested event loop, so a second call could arrive during it. The check refuses
    // that call.
    if (running_ != nullptr)
        throw DatasetError(QStringLiteral("Набор данных «%1» уже загружается").arg(query_.objectName()));
    if (parts.empty())
        throw DatasetError(QStringLiteral("Для набора данных «%1» не задано ни одной части периода")
                               .arg(query_.objectName()));
    // A period typed the wrong way round selects nothing: said so, rather than an
    // empty page that looks like a period without data.
    for (const LoadPart& part : parts)
        if (part.span.first.isValid() && part.span.last.isValid() && part.span.last < part.span.first)
            throw DatasetError(
                QStringLiteral("Конец периода (%1) раньше его начала (%2): укажите период, "
                               "начало которого не позже конца")
                    .arg(format::dateToStr(part.span.last), format::dateToStr(part.span.first)));
    if (query_.connection() == nullptr)
        throw DatasetError(
            QStringLiteral("Для набора данных «%1» не задано подключение").arg(query_.objectName()));
    db::Connection& source = *query_.connection();
    // The workers copy the connection as it is once connected: its before-connect
    // callback may set the database, the user and the options.
    source.ensureConnected();

    Run run;
    run.id = ++loadId_;
    run.parts = &parts;
    // A part statement replaces the query text. Its fields then include helper columns.
    run.sql = partStatement_ ? partStatement_->sql : query_.effectiveSql();
    for (int i = 0; i < query_.paramCount(); ++i)
        run.params.push_back(query_.param(i));
    if (partStatement_) {
        run.fields = partStatement_->fields;
        run.fields.insert(run.fields.end(), partStatement_->helpers.begin(), partStatement_->helpers.end());
        run.readBack = partStatement_->readBack;
    } else {
        // Without a part statement, part queries take only the stored data fields, with their
        // lookup dataset cleared.
        for (int i = 0; i < query_.fieldCount(); ++i)
            if (query_.field(i).isPersistent() && query_.field(i).kind() == FieldKind::Data) {
                FieldDef def = query_.field(i).definition();
                def.lookupDataset = nullptr;
                run.fields.push_back(def);
            }
    }
    run.results.resize(parts.size());

    // Never more attachments than parts. With 8 cores and 3 parts, 3 attachments are made.
    const int attachments = std::clamp(attachmentCount(), 1, static_cast<int>(parts.size()));
    const db::TransactionOptions options = query_.transaction().options();
    for (int i = 0; i < attachments; ++i) {
        auto worker = std::make_unique<Worker>();
        db::Connection& c = *worker->connection;
        c.setServer(source.server());
        c.setPort(source.port());
        c.setDatabase(source.database());
        c.setUser(source.user());
        c.setPassword(source.password());
        for (const QString& name :
             {QStringLiteral("Role"), QStringLiteral("CharSet"), QStringLiteral("ClientLibrary")})
            if (source.hasOption(name))
                c.setOption(name, source.option(name));
        worker->transaction = std::make_unique<db::Transaction>(c, options);
        run.workers.push_back(std::move(worker));
    }
    lastAttachments_ = attachments;
    lastParts_ = static_cast<int>(parts.size());

    const auto started = std::chrono::steady_clock::now();
    const auto since = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    // Set before the threads start, so cancel() reaches this run while the loop is waiting.
    running_ = &run;
    run.running = attachments;
    for (auto& worker : run.workers)
        worker->thread = std::thread([this, &run, w = worker.get()] { runWorker(run, *w); });
    emit waitStarted();
    // Skipped if every worker has already finished.
    if (run.running.load() > 0)
        run.loop.exec();
    // Every worker has already closed its connection and counted down. Joining only reaps the
    // threads.
    for (auto& worker : run.workers)
        worker->thread.join();
    running_ = nullptr;
    lastFetchSeconds_ = since(started);
    lastMergeSeconds_ = 0;
    emit waitFinished();

    // Destroys part results, then each transaction before its connection, in the calling thread
    // that created them.
    const auto release = [&] {
        run.results.clear();
        for (auto& worker : run.workers) {
            worker->transaction.reset();
            worker->connection.reset();
        }
    };
    // A cancel takes priority: the operation errors it provokes were not recorded, and load
    // reports false instead of throwing.
    if (run.cancelled) {
        release();
        return false;
    }
    if (run.error) {
        release();
        std::rethrow_exception(run.error);
    }
    const auto merging = std::chrono::steady_clock::now();
    try {
        if (partsFetched_) {
            std::vector<std::unique_ptr<FetchedPart>> fetched;
            std::vector<LoadedPart*> views;
            for (std::size_t k = 0; k < parts.size(); ++k) {
                fetched.push_back(
                    std::make_unique<FetchedPart>(parts[k], static_cast<PartQuery&>(*run.results[k])));
                views.push_back(fetched.back().get());
            }
            // Runs before the merge, while the part queries are still separate, in the order of
            // parts.
            partsFetched_(views);
        }
        query_.close();
        // Replaces the target's rows with all parts' rows in index order, which is the period's
        // order for split parts.
        query_.openWithRows(run.results, partStatement_ ? &partStatement_->fields : nullptr);
    } catch (...) {
        release();
        throw;
    }
    release();
    lastMergeSeconds_ = since(merging);
    return true;
}

void PeriodLoader::runWorker(Run& run, Worker& worker)
{
    const auto fail = [&] {
        {
            std::lock_guard lock(run.errorMutex);
            // Keeps the first real error and ignores failures that follow a user cancel.
            if (!run.error && !run.cancelled)
                run.error = std::current_exception();
        }
        run.stop = true;
        // The other attachments stop from the calling thread, which owns the cancel.
        QMetaObject::invokeMethod(
            this,
            [this, id = run.id] {
                if (running_ != nullptr && loadId_ == id)
                    cancelWorkers(*running_);
            },
            Qt::QueuedConnection);
    };
    db::Connection& connection = *worker.connection;
    try {
        connection.connect();
        {
            std::lock_guard lock(worker.mutex);
            worker.attached = true;
        }
        // A cancel that came before the attachment was there.
        if (run.stop)
            connection.cancelOperation();
        for (const auto& [name, value] : partContext_)
            transactionContext(*worker.transaction, name, value);
        // Workers stop taking parts once stop is set, and finish or abort only the part in hand.
        for (std::size_t k; !run.stop && (k = run.nextPart++) < run.parts->size();) {
            const LoadPart& part = (*run.parts)[k];
            auto rows = std::make_unique<PartQuery>(connection);
            rows->setObjectName(query_.objectName());
            rows->setTransaction(*worker.transaction);
            for (const FieldDef& def : run.fields)
                rows->addField(def);
            rows->setAbsentFieldsNull(partStatement_.has_value());
            // The query's parameters, those of its text only for a part statement of
            // its own, with the part's dates and overrides.
            const auto bind = [&](Query& statement) {
                for (const db::Param& p : run.params)
                    if (db::Param* own =
                            partStatement_ ? statement.findParam(p.name()) : &statement.paramByName(p.name()))
                        *own = p;
                // The dates are bound only for a valid span. The overrides below come last and win
                // over them.
                if (part.span.first.isValid()) {
                    statement.paramByName(firstParam_).setDate(part.span.first);
                    statement.paramByName(lastParam_).setDate(part.span.last);
                }
                for (const auto& [name, value] : part.params)
                    statement.paramByName(name).setValue(value);
            };
            rows->sql().setText(run.sql);
            bind(*rows);
            rows->open();
            // These are read in the same transaction right after the part's rows are fetched.
            for (const QString& name : partReadBack_)
                rows->context.insert(name, transactionContext(*worker.transaction, name));
            for (const auto& [name, sql] : run.readBack) {
                Query value(connection);
                value.setTransaction(*worker.transaction);
                value.sql().setText(sql);
                bind(value);
                value.open();
                rows->context.insert(name, value.field(0).valueAt(0).toString());
                value.close();
            }
            // Stored by part index, so the order of results does not depend on which worker was
            // faster.
            run.results[k] = std::move(rows);
        }
        worker.transaction->commit();
    } catch (...) {
        fail();
    }
    {
        // Cleared before close, so a cancel from the calling thread never touches a closing
        // connection.
        std::lock_guard lock(worker.mutex);
        worker.attached = false;
    }
    connection.close();
    // Queued, because the loop belongs to the calling thread.
    if (--run.running == 0)
        QMetaObject::invokeMethod(&run.loop, "quit", Qt::QueuedConnection);
}

void PeriodLoader::cancelWorkers(Run& run)
{
    run.stop = true;
    for (auto& worker : run.workers) {
        std::lock_guard lock(worker->mutex);
        if (worker->attached)
            worker->connection->cancelOperation();
    }
}

void PeriodLoader::cancel()
{
    if (running_ == nullptr)
        return;
    // Marked before cancelling, so the failures the cancel causes in workers are not recorded as
    // errors.
    running_->cancelled = true;
    cancelWorkers(*running_);
}

} // namespace platform::dataset
