/*
 * Loads the Firebird client library with dlopen once per requested path and keeps it in a
 * process-wide map under a mutex, so every later call for the same path gets the same object.
 * Loading takes the master, util and provider interfaces, plus the optional C entry points for
 * SQLCODE and SQLSTATE. It also registers a shutdown callback that reads a shared atomic flag.
 * Once leaveSignalsToTheProgram sets that flag, the library's signal-driven shutdown is refused,
 * whether the flag was set before or after the load. errorFromStatus turns a failed call's status
 * into a DbError holding the formatted text, the gds codes, SQLCODE, SQLSTATE and the statement.
 */
#include "platform/db/clientlibrary.h"

#include "platform/db/fbcall.h"

#include <QFileInfo>
#include <atomic>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace platform::db {

namespace {
using MasterFn = Firebird::IMaster* (*)();

// The client's shutdown callbacks (ibase.h): a callback registered for the
// confirmation step refuses the shutdown by returning non-zero.
using ShutdownCallback = int (*)(int reason, int mask, void* arg);
using ShutdownCallbackFn = intptr_t (*)(intptr_t* status, ShutdownCallback callback, int mask, void* arg);
constexpr int kShutConfirmation = 1;
constexpr int kShutdownReasonSignal = -5;

// Atomic because leaveSignalsToTheProgram writes it and the library's shutdown callback reads it,
// with no lock between them.
std::atomic<bool> signalsLeftToTheProgram{false};

// Returns 1 (refuse) only when the reason is a signal and the program has claimed signals. Any
// other reason, or a signal before the claim, returns 0 and the shutdown goes ahead.
int refuseShutdownOnSignal(int reason, int, void*)
{
    return reason == kShutdownReasonSignal && signalsLeftToTheProgram.load() ? 1 : 0;
}

// dlerror returns null when no error is recorded; that gives an empty reason.
QString dlError()
{
    const char* e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QString();
}
} // namespace

ClientLibrary& ClientLibrary::load(const QString& path)
{
    // Entries are never erased, so the references this function returns stay valid until the
    // process ends.
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<ClientLibrary>> loaded;

    // The key is the requested text, not the resolved file: an empty path and "libfbclient.so.2"
    // share one entry.
    const QString requested = path.isEmpty() ? QString::fromLatin1(defaultFileName) : path;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(requested); it != loaded.end())
        return *it->second;

    // A path that holds no file falls back to the library of that name from the
    // system (the settings name a file beside the program that may not be there).
    QString from = requested;
    // Only a path with a slash falls back. For example, a missing "/opt/app/libfbclient.so.2"
    // becomes "libfbclient.so.2", which dlopen looks up on the system's search path.
    if (requested.contains(QLatin1Char('/')) && !QFileInfo::exists(requested))
        from = QFileInfo(requested).fileName();

    // RTLD_NOW resolves every symbol now, so a broken library fails here and not at its first
    // call.
    void* handle = dlopen(QFile::encodeName(from).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read at once: a later dl call would replace the recorded error.
        const QString reason = dlError();
        throw DbError(from == requested
                          ? QStringLiteral("Не удалось загрузить клиентскую библиотеку Firebird «%1»: %2")
                                .arg(requested, reason)
                          : QStringLiteral("Не удалось загрузить клиентскую библиотеку Firebird «%1» "
                                           "(файла нет, не найдена и системная «%2»): %3")
                                .arg(requested, from, reason));
    }
    // Without this entry point there is no master interface, and nothing else keeps the handle, so
    // it is closed before throwing.
    auto masterFn = reinterpret_cast<MasterFn>(dlsym(handle, "fb_get_master_interface"));
    if (!masterFn) {
        dlclose(handle);
        throw DbError(QStringLiteral("Библиотека «%1» не является клиентской библиотекой Firebird 3 "
                                     "(нет fb_get_master_interface)")
                          .arg(requested));
    }

    std::unique_ptr<ClientLibrary> lib(new ClientLibrary(requested, from, handle));
    lib->master_ = masterFn();
    lib->util_ = lib->master_->getUtilInterface();
    lib->provider_ = lib->master_->getDispatcher();
    // These may be null; sqlCode() and sqlState() then return 0 and an empty text.
    lib->sqlCode_ = reinterpret_cast<SqlCodeFn>(dlsym(handle, "isc_sqlcode"));
    lib->sqlState_ = reinterpret_cast<SqlStateFn>(dlsym(handle, "fb_sqlstate"));
    // A library without this entry point keeps its own shutdown behaviour. The registration's
    // status is not examined.
    if (auto callback = reinterpret_cast<ShutdownCallbackFn>(dlsym(handle, "fb_shutdown_callback"))) {
        intptr_t status[20] = {};
        callback(status, refuseShutdownOnSignal, kShutConfirmation, nullptr);
    }
    return *loaded.emplace(requested, std::move(lib)).first->second;
}

void ClientLibrary::leaveSignalsToTheProgram()
{
    signalsLeftToTheProgram = true;
}

ClientLibrary::ClientLibrary(QString requestedPath, QString loadedFrom, void* handle)
    : requestedPath_(std::move(requestedPath)), loadedFrom_(std::move(loadedFrom)), handle_(handle)
{}

int ClientLibrary::sqlCode(const intptr_t* errors) const
{
    return sqlCode_ ? int(sqlCode_(errors)) : 0;
}

QString ClientLibrary::sqlState(const intptr_t* errors) const
{
    if (!sqlState_)
        return {};
    // Zero-filled, so fromLatin1 stops at the first NUL the call leaves.
    char state[8] = {};
    sqlState_(state, errors);
    return QString::fromLatin1(state);
}

namespace detail {

DbError errorFromStatus(const ClientLibrary& client, Firebird::IStatus* status, const QString& statement)
{
    DbError::Details d;
    char text[4096];
    // The returned length is clamped to the buffer below, so a longer result cannot make the read
    // run past it.
    const unsigned n = client.util()->formatStatus(text, sizeof text, status);
    d.message = QString::fromUtf8(text, int(std::min<size_t>(n, sizeof text))).trimmed();
    const intptr_t* errors = status->getErrors();
    // The vector is a list of tagged arguments ending at isc_arg_end. Most take one value after
    // the tag, but isc_arg_cstring takes a length and a pointer. Only gds codes are kept,
    // including those of nested errors.
    for (const intptr_t* v = errors; *v != isc_arg_end;) {
        switch (*v) {
        case isc_arg_gds:
            d.codes.push_back(v[1]);
            v += 2;
            break;
        case isc_arg_cstring:
            v += 3;
            break;
        default:
            v += 2;
            break;
        }
    }
    d.sqlCode = client.sqlCode(errors);
    d.sqlState = client.sqlState(errors);
    d.statement = statement;
    return DbError(std::move(d));
}

} // namespace detail
} // namespace platform::db
