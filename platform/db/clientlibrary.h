#pragma once

#include <QString>
#include <cstdint>

namespace Firebird {
class IMaster;
class IProvider;
class IUtil;
} // namespace Firebird

namespace platform::db {

// The Firebird client library, loaded at run time with dlopen. One library is
// loaded per requested path and kept until the process ends (the client keeps
// threads and exit handlers of its own, so it is never unloaded).
class ClientLibrary
{
public:
    // The library's file name, used when the configured path holds no file.
    static constexpr const char* defaultFileName = "libfbclient.so.2";

    // Loads the library at `path`; when no file is there, loads the library of the
    // same file name from the system's search path. An empty path means the default
    // file name. Throws DbError naming the path when neither can be loaded.
    static ClientLibrary& load(const QString& path);

    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    const QString& requestedPath() const { return requestedPath_; }
    // What dlopen was given: the path itself or the bare file name.
    const QString& loadedFrom() const { return loadedFrom_; }

    Firebird::IMaster* master() const { return master_; }
    Firebird::IProvider* provider() const { return provider_; }
    Firebird::IUtil* util() const { return util_; }

    // The legacy SQLCODE and the SQLSTATE of a status vector, from the client's C
    // entry points; 0 and an empty text when the library does not offer them.
    int sqlCode(const intptr_t* errors) const;
    QString sqlState(const intptr_t* errors) const;

    // On SIGINT and SIGTERM the client library by itself shuts every attachment
    // down, under the program's feet. A program that closes itself on these signals
    // (asking about unsaved work first) calls this once, before or after a library
    // is loaded: the library's own shutdown is refused, and the attachments live
    // until the program closes them.
    static void leaveSignalsToTheProgram();

private:
    ClientLibrary(QString requestedPath, QString loadedFrom, void* handle);

    using SqlCodeFn = long (*)(const intptr_t*);
    using SqlStateFn = void (*)(char*, const intptr_t*);

    QString requestedPath_;
    QString loadedFrom_;
    void* handle_ = nullptr;
    Firebird::IMaster* master_ = nullptr;
    Firebird::IProvider* provider_ = nullptr;
    Firebird::IUtil* util_ = nullptr;
    SqlCodeFn sqlCode_ = nullptr;
    SqlStateFn sqlState_ = nullptr;
};

} // namespace platform::db
