#include "data/SalesLines.h"

#include "data/SchemaChecks.h"
#include "platform/dataset/column.h"
#include "platform/dataset/datatype.h"
#include "platform/dataset/query.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>

namespace SalesLines {

using platform::dataset::Column;
using platform::dataset::DataType;
using platform::dataset::FieldDef;
using platform::dataset::LoadedPart;
using platform::dataset::Query;

namespace {

// The page's statement, its blanks and letter case aside.
const QString pageStatement = QStringLiteral(
    "select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, :INCHOICEWARESGROUP, "
    ":enablelastperiod) sk left join abcandwares aw on sk.outwares=aw.idwares");

// The columns SALES_LINES gives as they are, and the ids it gives for complete().
const QStringList givenFields{QStringLiteral("OUTDATE"), QStringLiteral("OUTQUANTITY"),
                              QStringLiteral("OUTSUM"), QStringLiteral("OUTDELTASUM"),
                              QStringLiteral("OUTWARES")};
const QString placeId = QStringLiteral("IDPLACE");
const QString firmId = QStringLiteral("IDFIRM");
const QString clientId = QStringLiteral("IDCLIENT");
const QString projectId = QStringLiteral("PROJECT");

// Every other field of the page's statement, with its type: filled by complete(), by
// the goods texts of the sales load, or by its shares.
struct Filled
{
    const char* name;
    DataType type;
};
constexpr std::array<Filled, 18> filledFields{{
    {"OUTPLACE", DataType::String},
    {"OUTFIRM", DataType::String},
    {"OUTCLIENT", DataType::String},
    {"TYPE", DataType::Int32},
    {"OUTPROJECTNAME", DataType::String},
    {"TYPEABC", DataType::String},
    {"OUTYEAR", DataType::Int32},
    {"OUTMANTHOFYEAR", DataType::Int32},
    {"OUTNAMEMONTH", DataType::String},
    {"OUTWEEKOFMANTH", DataType::Int32},
    {"OUTDATEWEEK", DataType::Int32},
    {"OUTDAYOFWEEK", DataType::Int32},
    {"OUTDATEQRT", DataType::Date},
    {"OUTNAMEWARES", DataType::String},
    {"OUTEDIZ", DataType::String},
    {"OUTGROUP", DataType::String},
    {"OUTFIRSTGROUP", DataType::String},
    {"OUTPIESOFDELTASUM", DataType::Double},
}};

const std::array<QString, 12> monthNames{
    QStringLiteral("Январь"),  QStringLiteral("Февраль"), QStringLiteral("Март"),
    QStringLiteral("Апрель"),  QStringLiteral("Май"),     QStringLiteral("Июнь"),
    QStringLiteral("Июль"),    QStringLiteral("Август"),  QStringLiteral("Сентябрь"),
    QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"),  QStringLiteral("Декабрь")};

QString normalized(const QString& sql)
{
    return sql.simplified().toLower();
}

std::optional<DataType> filledType(const QString& name)
{
    for (const Filled& filled : filledFields)
        if (name.compare(QLatin1String(filled.name), Qt::CaseInsensitive) == 0)
            return filled.type;
    return std::nullopt;
}

// Appends to `filled` one integer-like value per row of `keys` (a stored integer: an
// Int32's value, a Date's day number, a text's code): `valueOf` of the row's key,
// NULL for a NULL key or no value. Neighbouring lines mostly share their key, so the
// value is worked out again only when the key changes.
template <class ValueOf> void appendBy(Column& filled, const Column& keys, ValueOf valueOf)
{
    const int rows = keys.rowCount();
    filled.reserve(static_cast<std::size_t>(rows));
    bool known = false;
    std::int64_t lastKey = 0;
    std::optional<std::int64_t> value;
    for (int row = 0; row < rows; ++row) {
        if (keys.isNull(row)) {
            filled.appendNull();
            continue;
        }
        const std::int64_t key = keys.rawAt(row);
        if (!known || key != lastKey) {
            value = valueOf(key);
            lastKey = key;
            known = true;
        }
        if (value)
            filled.appendRaw(*value);
        else
            filled.appendNull();
    }
}

template <class ValueOf> Column integersBy(const Column& keys, DataType type, ValueOf valueOf)
{
    Column filled(type);
    appendBy(filled, keys, valueOf);
    return filled;
}

// A text column with one text per row of `keys`: `textOf` of the row's key (a pointer,
// nullptr for none).
template <class TextOf> Column textsBy(const Column& keys, DataType type, TextOf textOf)
{
    Column filled(type);
    appendBy(filled, keys, [&](std::int64_t key) -> std::optional<std::int64_t> {
        const QString* text = textOf(key);
        if (text == nullptr)
            return std::nullopt;
        return filled.internText(*text);
    });
    return filled;
}

QDate dayOf(std::int64_t days)
{
    return platform::dataset::temporal::dateFromDays(days);
}

} // namespace

std::optional<platform::dataset::PartStatement> partStatement(Query& query, const QString& incomeName)
{
    // The page's statement, or the same with the data buffer's join (see
    // DataBuffer::readerJoin): the lines of the user's buffered goods only.
    const QString text = normalized(query.effectiveSql());
    const QString page = normalized(pageStatement);
    std::optional<int> bufferUser;
    if (text != page) {
        static const QRegularExpression buffered(
            QStringLiteral("^%1 inner join bufferdata bf on bf\\.aid=sk\\.outwares where bf\\.aobject=4 "
                           "and bf\\.userid=(-?\\d{1,9})$")
                .arg(QRegularExpression::escape(page)));
        const QRegularExpressionMatch match = buffered.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        bufferUser = match.captured(1).toInt();
    }
    if (!SchemaChecks::hasView(query, QStringLiteral("SALES_LINES")))
        return std::nullopt;
    platform::dataset::PartStatement statement;
    statement.fields = query.resultFields();
    QStringList columns;
    for (const QString& given : givenFields)
        columns << QStringLiteral("l.") + given;
    for (const QString& id : {placeId, firmId, clientId, projectId}) {
        columns << QStringLiteral("l.") + id;
        statement.addIdHelper(id);
    }
    std::size_t filled = 0;
    for (const FieldDef& field : statement.fields) {
        if (givenFields.contains(field.name, Qt::CaseInsensitive))
            continue;
        // A field of the procedure's that nothing here fills: the procedure reads it.
        if (filledType(field.name) != field.type)
            return std::nullopt;
        ++filled;
    }
    if (filled != filledFields.size())
        return std::nullopt;
    // The goods of the chosen group, hashed once per part: without index keys the
    // engine hashes the join, and the range over the whole integer domain makes the
    // goods the side it estimates smaller, so the lines lead in their stored order.
    const QString goodsOfGroup = QStringLiteral(
        " inner join CHOICE_WARES_IN_CHOICE_GROUP(:INCHOICEWARESGROUP) g on g.OUTWARES + 0 = %1 + 0 "
        "and g.OUTWARES between -2147483648 and 2147483647");
    statement.sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                    QStringLiteral(" from SALES_LINES l") + goodsOfGroup.arg(QStringLiteral("l.OUTWARES"));
    if (bufferUser)
        statement.sql += QStringLiteral(" inner join BUFFERDATA bf on bf.AID = l.OUTWARES and bf.AOBJECT = 4 "
                                        "and bf.USERID = %1")
                             .arg(*bufferUser);
    statement.sql += QStringLiteral(" where l.OUTDATE between :INDATE1 and :INDATE2");
    // The buffered goods' shares are of the income of every line the procedure would
    // have scanned: the chosen group's lines, or with every goods item (group 0) every
    // sales line of the days. Exact, as the procedure tells it (a decimal of seven places).
    if (bufferUser) {
        const platform::db::Param& group = query.paramByName(QStringLiteral("INCHOICEWARESGROUP"));
        const bool everyGoods = group.isNull() || group.intValue() == 0;
        statement.readBack.push_back(
            {incomeName,
             QStringLiteral("select cast(coalesce(sum(d.\"SUM\" - d.SELFPRICE * d.QUANTITY), 0) as "
                            "varchar(40)) from LISTDOCS d") +
                 (everyGoods ? QString() : goodsOfGroup.arg(QStringLiteral("d.IDWARES"))) +
                 QStringLiteral(" where d.\"TYPE\" = 2 and d.\"DATE\" between :INDATE1 and :INDATE2")});
    }
    return statement;
}

Names namesOf(Query& query)
{
    Names names;
    names.places = IdTexts::read(query, QStringLiteral("select ID, NAME from LISTPLACE"));
    names.firms = IdTexts::read(query, QStringLiteral("select ID, NAME from LISTFIRM"));
    // The clients' names and types in one read: the name goes into OUTCLIENT by id,
    // the type into TYPE.
    names.clients = IdTexts::read(query, QStringLiteral("select ID, NAME, \"TYPE\" from LISTCLIENT"));
    names.clientTypes.reserve(names.clients.size());
    for (auto client = names.clients.cbegin(); client != names.clients.cend(); ++client)
        if (const std::optional<QString>& type = client->at(1))
            names.clientTypes.insert(client.key(), type->toInt());
    names.abcClasses = IdTexts::read(query, QStringLiteral("select IDWARES, TYPEABC from ABCANDWARES"));
    return names;
}

void complete(LoadedPart& part, const Names& names)
{
    const auto fill = [&](const char* field, Column filled) {
        part.column(QLatin1String(field)) = std::move(filled);
    };
    const auto type = [&](const char* field) { return part.column(QLatin1String(field)).type(); };
    const auto put = [&](const QString& id, const IdTexts::TextsById& texts, const QString& field) {
        IdTexts::put(part, IdTexts::idsIn(part.column(id)), texts, std::span<const QString>(&field, 1));
    };

    put(placeId, names.places, QStringLiteral("OUTPLACE"));
    put(firmId, names.firms, QStringLiteral("OUTFIRM"));
    put(clientId, names.clients, QStringLiteral("OUTCLIENT"));
    put(QStringLiteral("OUTWARES"), names.abcClasses, QStringLiteral("TYPEABC"));
    fill("TYPE",
         integersBy(part.column(clientId), type("TYPE"), [&](std::int64_t id) -> std::optional<std::int64_t> {
             const auto found = names.clientTypes.constFind(static_cast<qint32>(id));
             if (found == names.clientTypes.cend())
                 return std::nullopt;
             return *found;
         }));
    QString project;
    const QString withoutProject = QStringLiteral("Без проекта");
    fill("OUTPROJECTNAME", textsBy(part.column(projectId), type("OUTPROJECTNAME"), [&](std::int64_t id) {
             if (id == 0)
                 return &withoutProject;
             project = QStringLiteral("Проект ") + QString::number(id);
             return static_cast<const QString*>(&project);
         }));

    const Column& date = part.column(QStringLiteral("OUTDATE"));
    const auto calendar = [&](const char* field, auto valueOf) {
        fill(field, integersBy(date, type(field), [&](std::int64_t days) -> std::optional<std::int64_t> {
                 return valueOf(dayOf(days));
             }));
    };
    calendar("OUTYEAR", [](const QDate& d) { return d.year(); });
    calendar("OUTMANTHOFYEAR", [](const QDate& d) { return d.month(); });
    calendar("OUTWEEKOFMANTH", [](const QDate& d) { return d.weekNumber(); });
    calendar("OUTDATEWEEK", [](const QDate& d) { return (d.day() - 1) / 7 + 1; });
    calendar("OUTDAYOFWEEK", [](const QDate& d) { return d.dayOfWeek(); });
    calendar("OUTDATEQRT", [](const QDate& d) {
        return platform::dataset::temporal::daysFromDate(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1));
    });
    fill("OUTNAMEMONTH", textsBy(date, type("OUTNAMEMONTH"), [](std::int64_t days) {
             return &monthNames[static_cast<std::size_t>(dayOf(days).month() - 1)];
         }));
}

} // namespace SalesLines
