#include "platform/db/dberror.h"

#include <algorithm>
#include <initializer_list>
#include <ibase.h>

namespace platform::db {

namespace {
// Long statements (a whole procedure body) are cut in the message; the full
// text stays available through statement().
constexpr int statementShownInMessage = 2000;
} // namespace

DbError::DbError(Details details) : std::runtime_error(compose(details)), d_(std::move(details)) {}

DbError::DbError(const QString& message) : DbError(Details{message, {}, 0, {}, {}, 0}) {}

bool DbError::hasCode(intptr_t gdsCode) const
{
    return std::find(d_.codes.begin(), d_.codes.end(), gdsCode) != d_.codes.end();
}

DbError DbError::withStatement(const QString& statement, int line) const
{
    Details d = d_;
    d.statement = statement;
    d.line = line;
    return DbError(std::move(d));
}

namespace {

// The kinds of engine error a user meets, each with its sentence.
enum class Kind
{
    Unknown,
    ConnectionLost,
    ServerUnreachable,
    DatabaseUnavailable,
    WrongPassword,
    UpdateConflict,
    Deadlock,
    UniqueViolation,
    ForeignKeyViolation,
    DivideByZero,
    StringTruncation,
    NumericOverflow,
    CheckViolation,
    NoPermission,
};

bool hasAny(const DbError& e, std::initializer_list<intptr_t> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&e](intptr_t code) { return e.hasCode(code); });
}

Kind kindOf(const DbError& e)
{
    if (e.codes().empty())
        return Kind::Unknown;
    // An attachment that was working and is gone: the server stopped, the network
    // broke, the database or the attachment was shut down.
    if (hasAny(e, {isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_lost_db_connection, isc_att_shutdown,
                   isc_shutdown, isc_shutinprog, isc_bad_db_handle}))
        return Kind::ConnectionLost;
    if (hasAny(e, {isc_network_error, isc_net_connect_err, isc_net_lookup_err, isc_net_connect_listen_err}))
        return Kind::ServerUnreachable;
    if (hasAny(e, {isc_unavailable, isc_io_error, isc_io_open_err, isc_bad_db_format}))
        return Kind::DatabaseUnavailable;
    if (e.hasCode(isc_login))
        return Kind::WrongPassword;
    if (hasAny(e, {isc_update_conflict, isc_lock_conflict, isc_lock_timeout}))
        return Kind::UpdateConflict;
    if (e.hasCode(isc_deadlock))
        return Kind::Deadlock;
    if (hasAny(e, {isc_unique_key_violation, isc_no_dup}))
        return Kind::UniqueViolation;
    if (e.hasCode(isc_foreign_key))
        return Kind::ForeignKeyViolation;
    if (hasAny(e, {isc_exception_integer_divide_by_zero, isc_exception_float_divide_by_zero}))
        return Kind::DivideByZero;
    if (e.hasCode(isc_string_truncation))
        return Kind::StringTruncation;
    if (hasAny(e, {isc_numeric_out_of_range, isc_exception_integer_overflow}))
        return Kind::NumericOverflow;
    if (hasAny(e, {isc_check_constraint, isc_not_valid}))
        return Kind::CheckViolation;
    if (e.hasCode(isc_no_priv))
        return Kind::NoPermission;
    return Kind::Unknown;
}

QString sentenceOf(Kind kind)
{
    switch (kind) {
    case Kind::Unknown:
        break;
    case Kind::ConnectionLost:
        return QStringLiteral("Соединение с базой данных потеряно. Несохранённые изменения остались в окне; "
                              "программа подключится снова при следующем действии, как только сервер "
                              "станет доступен.");
    case Kind::ServerUnreachable:
        return QStringLiteral("Сервер базы данных не отвечает. Проверьте, что сервер запущен и доступен по "
                              "сети, и повторите действие.");
    case Kind::DatabaseUnavailable:
        return QStringLiteral("База данных недоступна: файл базы данных не найден или не может быть открыт. "
                              "Проверьте путь к базе данных в настройках.");
    case Kind::WrongPassword:
        return QStringLiteral("Неверное имя пользователя или пароль для подключения к базе данных.");
    case Kind::UpdateConflict:
        return QStringLiteral("Запись сейчас изменяет другой пользователь, и его изменения ещё не сохранены. "
                              "Повторите действие немного позже.");
    case Kind::Deadlock:
        return QStringLiteral("Действие отменено: транзакции нескольких пользователей заблокировали друг "
                              "друга. Повторите действие.");
    case Kind::UniqueViolation:
        return QStringLiteral("Такая запись уже есть: значение должно быть уникальным.");
    case Kind::ForeignKeyViolation:
        return QStringLiteral("Запись связана с другими данными: она ссылается на запись, которой нет, или "
                              "на неё ссылаются другие записи.");
    case Kind::DivideByZero:
        return QStringLiteral("Деление на ноль при расчёте в базе данных.");
    case Kind::StringTruncation:
        return QStringLiteral("Текст длиннее, чем допускает поле базы данных.");
    case Kind::NumericOverflow:
        return QStringLiteral("Число выходит за пределы, допустимые полем базы данных.");
    case Kind::CheckViolation:
        return QStringLiteral("Значение не прошло проверку базы данных.");
    case Kind::NoPermission:
        return QStringLiteral("Недостаточно прав для этого действия в базе данных.");
    }
    return {};
}

} // namespace

bool DbError::isConnectionLost() const
{
    return kindOf(*this) == Kind::ConnectionLost;
}

QString DbError::userMessage() const
{
    const QString sentence = sentenceOf(kindOf(*this));
    return sentence.isEmpty() ? QString::fromUtf8(what()) : sentence;
}

QString DbError::detail() const
{
    return kindOf(*this) == Kind::Unknown ? QString() : QString::fromUtf8(what());
}

std::string DbError::compose(const Details& d)
{
    QString text = d.message;
    if (!d.statement.isEmpty()) {
        QString shown = d.statement.trimmed();
        if (shown.size() > statementShownInMessage)
            shown = shown.left(statementShownInMessage) + QStringLiteral("…");
        text += d.line > 0 ? QStringLiteral("\nОператор в строке %1:\n%2").arg(d.line).arg(shown)
                           : QStringLiteral("\nОператор:\n%1").arg(shown);
    }
    return text.toStdString();
}

} // namespace platform::db
