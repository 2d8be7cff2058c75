/*
 * DbError holds the details of a database failure and composes its what() text once, at
 * construction, from the message and the statement. kindOf classifies an error by its gds codes,
 * checking a fixed priority order where the first match wins. When no code matches, it falls back
 * on the SQLSTATE class. sentenceOf turns that kind into the Russian sentence shown to the user,
 * and userMessage uses what() when there is no sentence. isConnectionLost uses the same
 * classification, so whatever kindOf counts as lost is what the connection layer treats as a dead
 * attachment. The copying methods build a new error through the constructor, so what() follows the
 * changed details.
 */
#include "platform/db/dberror.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <ibase.h>
#include <initializer_list>

namespace platform::db {

namespace {
// Long statements (a whole procedure body) are cut in the message; the full
// text stays available through statement().
constexpr int statementShownInMessage = 2000;
} // namespace

// The base class is built before d_, so compose reads `details` before it is moved into d_.
DbError::DbError(Details details) : std::runtime_error(compose(details)), d_(std::move(details)) {}

// An error with no codes: kindOf gives Unknown, sentenceOf gives nothing, userMessage returns this
// message, and detail() is empty.
DbError::DbError(const QString& message) : DbError(Details{message, {}, 0, {}, {}, 0}) {}

// A linear search over every gds code of the vector, so a code anywhere in a nested chain counts.
bool DbError::hasCode(intptr_t gdsCode) const
{
    return std::find(d_.codes.begin(), d_.codes.end(), gdsCode) != d_.codes.end();
}

// Returns a copy and leaves this error unchanged; only the ConnectionLost sentence reads the flag.
DbError DbError::keepingUnsavedChanges() const
{
    Details d = d_;
    d.unsavedChangesKept = true;
    return DbError(std::move(d));
}

// Goes through the constructor, so the copy's what() gains the statement and its line.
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
    ArithmeticOverflow,
    SingletonSelect,
    Conversion,
    MissingTable,
    MissingProcedure,
    MissingColumn,
    MissingFunction,
    SyntaxError,
    RaisedByDatabase,
    Cancelled,
    ObjectInUse,
    ReadOnly,
    // By the SQLSTATE class, for codes none of the above names.
    DataException,
    IntegrityViolation,
    TransactionRolledBack,
};

bool hasAny(const DbError& e, std::initializer_list<intptr_t> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&e](intptr_t code) { return e.hasCode(code); });
}

// Order decides the result. For example, codes {isc_deadlock, isc_update_conflict} give
// UpdateConflict because that check comes first, and only a deadlock without those codes gives
// Deadlock.
Kind kindOf(const DbError& e)
{
    // The layer's own errors carry no codes, so they never get a sentence.
    if (e.codes().empty())
        return Kind::Unknown;
    // An attachment that was working and is gone: the server stopped, the network
    // broke, the database or the attachment was shut down.
    if (hasAny(e, {isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_lost_db_connection, isc_att_shutdown,
                   isc_shutdown, isc_shutinprog, isc_bad_db_handle}))
        return Kind::ConnectionLost;
    // Checked after ConnectionLost: a vector holding both isc_net_read_err and isc_network_error
    // counts as lost.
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
    // Checked before ArithmeticOverflow: {isc_arith_except, isc_string_truncation} gives
    // StringTruncation.
    if (e.hasCode(isc_string_truncation))
        return Kind::StringTruncation;
    if (e.hasCode(isc_numeric_out_of_range))
        return Kind::NumericOverflow;
    if (hasAny(e, {isc_check_constraint, isc_not_valid}))
        return Kind::CheckViolation;
    if (e.hasCode(isc_no_priv))
        return Kind::NoPermission;
    // What is left of "arithmetic exception, numeric overflow, or string
    // truncation" once truncation and division are told apart: an overflow inside
    // an expression.
    if (hasAny(e, {isc_arith_except, isc_exception_integer_overflow, isc_exception_float_overflow,
                   isc_exception_float_underflow}))
        return Kind::ArithmeticOverflow;
    if (e.hasCode(isc_sing_select_err))
        return Kind::SingletonSelect;
    if (hasAny(e, {isc_convert_error, isc_transliteration_failed, isc_malformed_string, isc_invalid_date_val,
                   isc_date_range_exceeded}))
        return Kind::Conversion;
    // What an older database than the program gives.
    if (e.hasCode(isc_dsql_relation_err))
        return Kind::MissingTable;
    if (e.hasCode(isc_dsql_procedure_err))
        return Kind::MissingProcedure;
    if (e.hasCode(isc_dsql_field_err))
        return Kind::MissingColumn;
    if (e.hasCode(isc_dsql_function_err))
        return Kind::MissingFunction;
    if (hasAny(e, {isc_dsql_token_unk_err, isc_command_end_err}))
        return Kind::SyntaxError;
    if (hasAny(e, {isc_except, isc_except2}))
        return Kind::RaisedByDatabase;
    if (e.hasCode(isc_cancelled))
        return Kind::Cancelled;
    if (hasAny(e, {isc_no_meta_update, isc_obj_in_use}))
        return Kind::ObjectInUse;
    if (hasAny(e, {isc_read_only_trans, isc_read_only_database}))
        return Kind::ReadOnly;
    // Reached only when no code above matched. The class is the SQLSTATE's first two characters;
    // an empty SQLSTATE matches no class and gives Unknown.
    const QString sqlClass = e.sqlState().left(2);
    if (sqlClass == QLatin1String("22"))
        return Kind::DataException;
    if (sqlClass == QLatin1String("23"))
        return Kind::IntegrityViolation;
    // Class 28 gives the same sentence as isc_login.
    if (sqlClass == QLatin1String("28"))
        return Kind::WrongPassword;
    if (sqlClass == QLatin1String("40"))
        return Kind::TransactionRolledBack;
    if (sqlClass == QLatin1String("42"))
        return Kind::SyntaxError;
    return Kind::Unknown;
}

QString missing(const char* what)
{
    return QStringLiteral("В базе данных нет %1: база данных не соответствует версии программы.")
        .arg(QString::fromUtf8(what));
}

// The text a procedure's exception carries: the line after the exception's name
// in the engine's text ("exception 1", "-E_STOCK", "-Нет остатка", "-At block ...").
QString raisedText(const QString& engineText)
{
    // With the lines "exception 1", "-E_STOCK" and "-Нет остатка", index 2 gives "Нет остатка"
    // once the dash is removed. Fewer than three lines gives no text.
    const QStringList lines = engineText.split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return {};
    QString text = lines.at(2).trimmed();
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    // A third line starting "At " is the location and not a message, so the caller uses its
    // generic sentence.
    return text.startsWith(QLatin1String("At ")) ? QString() : text.trimmed();
}

// What the program was doing, by the statement's first word.
QString doing(const QString& statement)
{
    // Compiled once. A statement starting with "(" or a comment has no word after the optional
    // spaces, so no phrase is added.
    static const QRegularExpression firstWord(QStringLiteral("^\\s*(\\w+)"));
    // Lowercased, so "SELECT" and "Select" both match below.
    const QString word = firstWord.match(statement).captured(1).toLower();
    if (word.isEmpty())
        return {};
    if (word == QLatin1String("select") || word == QLatin1String("with"))
        return QStringLiteral(" при чтении данных");
    if (word == QLatin1String("insert") || word == QLatin1String("update") ||
        word == QLatin1String("delete") || word == QLatin1String("merge"))
        return QStringLiteral(" при сохранении данных");
    if (word == QLatin1String("execute"))
        return QStringLiteral(" при выполнении процедуры");
    // Any other first word, such as "create", gets the general phrase.
    return QStringLiteral(" при выполнении команды");
}

QString sentenceOf(Kind kind, const DbError& e)
{
    switch (kind) {
    case Kind::Unknown:
        // An empty result makes userMessage fall back on what().
        if (e.codes().empty())
            return {};
        return QStringLiteral("Ошибка базы данных%1.").arg(doing(e.statement()));
    case Kind::ConnectionLost:
        // The flag comes from keepingUnsavedChanges().
        return e.unsavedChangesKept()
                   ? QStringLiteral(
                         "Соединение с базой данных потеряно. Несохранённые изменения остались в окне; "
                         "программа подключится снова при следующем действии, как только сервер "
                         "станет доступен.")
                   : QStringLiteral("Соединение с базой данных потеряно. Программа подключится снова при "
                                    "следующем действии, как только сервер станет доступен.");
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
    case Kind::ArithmeticOverflow:
        return QStringLiteral("Число при расчёте в базе данных вышло за допустимые пределы.");
    case Kind::SingletonSelect:
        return QStringLiteral("Запрос к базе данных вернул несколько записей там, где ожидалась одна.");
    case Kind::Conversion:
        return QStringLiteral("Значение не подходит к типу данных базы данных: его нельзя преобразовать "
                              "(например, текст вместо числа или даты).");
    case Kind::MissingTable:
        return missing("таблицы или представления, которые нужны программе");
    case Kind::MissingProcedure:
        return missing("процедуры, которая нужна программе");
    case Kind::MissingColumn:
        return missing("поля, которое нужно программе");
    case Kind::MissingFunction:
        return missing("функции, которая нужна программе");
    case Kind::SyntaxError:
        return QStringLiteral("Запрос к базе данных составлен с ошибкой и не может быть выполнен.");
    case Kind::RaisedByDatabase: {
        // The engine's text here is the message alone, without the appended statement.
        const QString text = raisedText(e.message());
        return text.isEmpty() ? QStringLiteral("База данных отказала в действии.")
                              : QStringLiteral("База данных отказала в действии: %1").arg(text);
    }
    case Kind::Cancelled:
        return QStringLiteral("Действие в базе данных прервано.");
    case Kind::ObjectInUse:
        return QStringLiteral(
            "Объект базы данных сейчас используется, и его нельзя изменить. Повторите действие "
            "позже.");
    case Kind::ReadOnly:
        return QStringLiteral("База данных открыта только для чтения: изменения не могут быть сохранены.");
    case Kind::DataException:
        return QStringLiteral("Значение не подходит для базы данных.");
    case Kind::IntegrityViolation:
        return QStringLiteral("Изменение нарушает правила целостности базы данных.");
    case Kind::TransactionRolledBack:
        return QStringLiteral("Действие отменено базой данных. Повторите действие.");
    }
    // Reached only for a value that no case names.
    return {};
}

} // namespace

bool DbError::isConnectionLost() const
{
    // Any lost-connection code wins over every other code in the vector.
    return kindOf(*this) == Kind::ConnectionLost;
}

QString DbError::userMessage() const
{
    const QString sentence = sentenceOf(kindOf(*this), *this);
    // Only code-less errors leave the sentence empty, so those show their own message.
    return sentence.isEmpty() ? QString::fromUtf8(what()) : sentence;
}

QString DbError::detail() const
{
    // The layer's own errors are their Russian text already.
    return d_.codes.empty() ? QString() : QString::fromUtf8(what());
}

// A statement is trimmed and cut at 2000 characters plus "…": a 2500-character body shows its
// first 2000. A line above 0 is named in the heading.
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
    // Stored as UTF-8; userMessage and detail read it back with fromUtf8.
    return text.toStdString();
}

} // namespace platform::db
