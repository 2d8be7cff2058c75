#include "platform/db/connection.h"

#include "platform/db/fbcall.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <algorithm>
#include <mutex>

namespace platform::db {

using detail::fbCall;
using detail::Ref;
using Firebird::ThrowStatusWrapper;

namespace {

// Every connection of the program, so that the loss of one attachment puts the
// others in doubt. Connections live on worker threads too (split loads).
// Never destroyed: a connection may outlive the statics of this file at exit.
std::mutex& registryMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<Connection*>& registry()
{
    static auto* connections = new std::vector<Connection*>;
    return *connections;
}

} // namespace

Connection::Connection()
{
    const std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

Connection::~Connection()
{
    {
        const std::lock_guard lock(registryMutex());
        auto& all = registry();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    close();
    defaultTransaction_.reset();
    if (status_)
        status_->dispose();
}

QString Connection::characterSet() const
{
    const QString cs = option(QStringLiteral("CharSet"));
    return cs.isEmpty() ? QStringLiteral("UTF8") : cs;
}

QString Connection::clientLibrary() const
{
    const QString path = option(QStringLiteral("ClientLibrary"));
    return path.isEmpty() ? QString::fromLatin1(ClientLibrary::defaultFileName) : path;
}

namespace {

// "InterBase.CharSet" and "CharSet" name the same option: the provider prefix
// of the data-access pack's option lists is accepted and dropped.
QString optionKey(const QString& name)
{
    static const QString prefix = QStringLiteral("InterBase.");
    return name.startsWith(prefix, Qt::CaseInsensitive) ? name.mid(prefix.size()) : name;
}

} // namespace

void Connection::setOption(const QString& name, const QString& value)
{
    options_[optionKey(name)] = value;
}

QString Connection::option(const QString& name) const
{
    auto it = options_.find(optionKey(name));
    return it == options_.end() ? QString() : it->second;
}

bool Connection::hasOption(const QString& name) const
{
    return options_.count(optionKey(name)) != 0;
}

QString Connection::attachmentString() const
{
    if (server_.trimmed().isEmpty())
        return database_;
    return QStringLiteral("inet://%1:%2/%3").arg(server_.trimmed()).arg(convertedPort()).arg(database_);
}

int Connection::portNumber(const QString& port)
{
    bool ok = false;
    const int number = port.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("«%1» не является допустимым целым числом (порт сервера)").arg(port));
    if (number < 1 || number > 65535)
        throw DbError(
            QStringLiteral("«%1» - недопустимый номер порта сервера: допустимы числа от 1 до 65535").arg(port));
    return number;
}

int Connection::convertedPort() const
{
    return portNumber(port_);
}

const ClientLibrary& Connection::client() const
{
    if (!client_)
        throw DbError(QStringLiteral("Соединение с базой данных не установлено"));
    return *client_;
}

Transaction& Connection::defaultTransaction()
{
    if (!defaultTransaction_)
        defaultTransaction_ = std::make_unique<Transaction>(*this);
    return *defaultTransaction_;
}

void Connection::connect()
{
    if (isConnected())
        return;
    if (beforeConnect_)
        beforeConnect_(*this);
    attach(nullptr);
    if (afterConnect_)
        afterConnect_(*this);
}

void Connection::connectStoringPageBuffers(int pages)
{
    if (isConnected())
        throw DbError(QStringLiteral("Размер кэша страниц записывается только при подключении"));
    storedPageBuffers_ = pages;
    try {
        connect();
    } catch (...) {
        storedPageBuffers_ = 0;
        throw;
    }
    storedPageBuffers_ = 0;
}

void Connection::createDatabase(const Creation& creation)
{
    if (isConnected())
        throw DbError(QStringLiteral("Нельзя создать базу данных через открытое соединение"));
    if (beforeConnect_)
        beforeConnect_(*this);
    attach(&creation);
}

void Connection::attach(const Creation* create)
{
    // The port is converted first, also for the embedded engine that does not use
    // it: a bad port setting fails every connect the same way.
    convertedPort();
    const QString target = attachmentString();
    const bool embedded = server_.trimmed().isEmpty();

    ClientLibrary& lib = ClientLibrary::load(clientLibrary());
    if (client_ != &lib) {
        if (status_)
            status_->dispose();
        status_ = lib.master()->getStatus();
        client_ = &lib;
    }

    attachment_ = fbCall(lib, status_, [&](ThrowStatusWrapper* st) {
        Ref<Firebird::IXpbBuilder> dpb(lib.util()->getXpbBuilder(st, Firebird::IXpbBuilder::DPB, nullptr, 0));
        // Names and the path travel as UTF-8 whatever the connection's character set.
        dpb->insertTag(st, isc_dpb_utf8_filename);
        if (!user_.isEmpty())
            dpb->insertString(st, isc_dpb_user_name, user_.toUtf8().constData());
        if (!password_.isEmpty())
            dpb->insertString(st, isc_dpb_password, password_.toUtf8().constData());
        if (const QString r = role(); !r.isEmpty())
            dpb->insertString(st, isc_dpb_sql_role_name, r.toUtf8().constData());
        dpb->insertString(st, isc_dpb_lc_ctype, characterSet().toUtf8().constData());
        // Without a server the file is opened by the engine in this process, never
        // by a server that happens to run on this machine. That engine collects the
        // garbage of its database (the versions of deleted rows) the way the first
        // attachment asks for: cooperatively, each statement removing the versions it
        // meets. Its default ("combined") also hands them to a background thread,
        // which then fights the statement over the same pages: a buffer write that
        // meets the 190,000 rows the one before deleted took 8-10 s instead of 0.5 s
        // in its first delete. A server keeps its own setting and ignores this one.
        if (embedded)
            dpb->insertString(st, isc_dpb_config, "Providers=Engine12\nGCPolicy=cooperative");
        if (storedPageBuffers_ > 0)
            dpb->insertInt(st, isc_dpb_set_page_buffers, storedPageBuffers_);
        if (create) {
            dpb->insertInt(st, isc_dpb_page_size, create->pageSize);
            dpb->insertInt(st, isc_dpb_force_write, create->forcedWrites ? 1 : 0);
            dpb->insertInt(st, isc_dpb_sql_dialect, 3);
            dpb->insertString(st, isc_dpb_set_db_charset, "UTF8");
        }
        const QByteArray path = (embedded ? QDir::toNativeSeparators(target) : target).toUtf8();
        const unsigned len = dpb->getBufferLength(st);
        const unsigned char* buf = dpb->getBuffer(st);
        return create ? lib.provider()->createDatabase(st, path.constData(), len, buf)
                      : lib.provider()->attachDatabase(st, path.constData(), len, buf);
    });
}

void Connection::close()
{
    releaseAll();
    if (!attachment_)
        return;
    status_->init();
    ThrowStatusWrapper st(status_);
    try {
        attachment_->detach(&st);
    } catch (const Firebird::FbException&) {
        // The attachment is unusable (server gone, ...): drop our reference.
        attachment_->release();
    }
    attachment_ = nullptr;
}

void Connection::connectionLost()
{
    if (!attachment_)
        return;
    releaseDeadAttachment();
    const std::lock_guard lock(registryMutex());
    for (Connection* other : registry())
        if (other != this)
            other->suspect_ = true;
}

void Connection::releaseDeadAttachment()
{
    // Statements and transactions let go of their handles; the calls they make
    // on the dead attachment fail and are ignored.
    releaseAll();
    attachment_->release();
    attachment_ = nullptr;
}

void Connection::dropIfDead()
{
    if (!attachment_)
        return;
    try {
        fbCall(*client_, status_, [&](ThrowStatusWrapper* st) { attachment_->ping(st); });
    } catch (const DbError& e) {
        // Found through the other connection's loss, which has told every
        // connection already.
        if (e.isConnectionLost())
            releaseDeadAttachment();
    }
}

void Connection::cancelOperation() const
{
    if (!attachment_ || !client_)
        return;
    Firebird::IStatus* status = client_->master()->getStatus();
    ThrowStatusWrapper st(status);
    try {
        attachment_->cancelOperation(&st, fb_cancel_raise);
    } catch (const Firebird::FbException&) {
        // Nothing running to cancel, or the attachment is going: nothing to stop.
    }
    status->dispose();
}

void Connection::dropDatabase()
{
    if (!attachment_)
        throw DbError(QStringLiteral("Соединение с базой данных не установлено"));
    releaseAll();
    fbCall(*client_, status_, [&](ThrowStatusWrapper* st) { attachment_->dropDatabase(st); });
    attachment_ = nullptr;
}

void Connection::releaseAll()
{
    for (Statement* s : statements_)
        s->releaseHandles();
    for (Transaction* t : transactions_)
        t->abandon();
}

void Connection::remove(Transaction* t)
{
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
}

void Connection::remove(Statement* s)
{
    statements_.erase(std::remove(statements_.begin(), statements_.end(), s), statements_.end());
}

} // namespace platform::db
