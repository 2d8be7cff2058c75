#include "workspace/ClaimTransferFile.h"

#include "data/KorvelIni.h"
#include "platform/format/cp1251.h"
#include "platform/format/datetext.h"
#include "platform/format/money.h"
#include "platform/grid/tableview.h"
#include "platform/ui/apperror.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ClaimTransferFile {
namespace {

const QString kFolderName = QStringLiteral("ClaimCross1C");
const QString kOrderFileName = QStringLiteral("ImportClaim.txt");
const QString kGroupedRefusal = QStringLiteral("Уберите группировку столбцов!");

const QString kPlaceCodeField = QStringLiteral("PLACE1C");
const QString kPlaceField = QStringLiteral("OUTPLACE");
const QString kWaresCodeField = QStringLiteral("WARES1C");
const QString kWaresField = QStringLiteral("OUTWARES");

// The base and a name under it with one separator between them; an empty base
// gives a path from the root.
QString joined(const QString& base, const QString& name)
{
    return base.endsWith(QLatin1Char('/')) ? base + name : base + QLatin1Char('/') + name;
}

const platform::grid::GridColumn& columnOf(const platform::grid::TableView& view, const QString& field)
{
    const platform::grid::GridColumn* column = view.columnByFieldName(field);
    if (column == nullptr)
        throw platform::AppError(QStringLiteral("В таблице нет столбца поля %1").arg(field));
    return *column;
}

// The quantity of a row as a whole number, halves to the even neighbour; an
// empty cell counts as none.
int wholeQuantity(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? platform::format::roundHalfEvenToInt(number) : 0;
}

// An open transfer file: every line goes out as it is written, so the lines
// before a failing one stay in the file.
class TransferFile
{
public:
    // Creates the file empty (an existing one is emptied).
    explicit TransferFile(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw platform::AppError(
                QStringLiteral("Не удалось создать файл %1: %2").arg(path, file_.errorString()));
    }

    void writeLine(const QString& line)
    {
        const QByteArray bytes = platform::format::toCp1251(line) + QByteArrayLiteral("\r\n");
        if (file_.write(bytes) != bytes.size() || !file_.flush())
            throw platform::AppError(
                QStringLiteral("Ошибка записи в файл %1: %2").arg(file_.fileName(), file_.errorString()));
    }

private:
    QFile file_;
};

// A grouped view is refused before anything is created.
bool refuseGrouped(const platform::grid::TableView& view)
{
    if (!view.isGrouped())
        return false;
    platform::ui::showMessage(kGroupedRefusal);
    return true;
}

// The accounting system reads the files in Windows-1251: the names and codes
// that code page cannot hold are told to the user before the file is written,
// since those characters reach the file as "?".
void warnOfUnencodableFields(const QList<QStringList>& rows)
{
    QStringList changed;
    for (const QStringList& fields : rows)
        for (const QString& field : fields)
            if (!platform::format::fitsCp1251(field) && !changed.contains(field))
                changed.append(field);
    if (changed.isEmpty())
        return;
    platform::ui::showMessage(
        QStringLiteral("В названиях есть знаки, которых нет в кодировке Windows-1251; в файле они будут "
                       "заменены на «?»:\n") +
        changed.join(QLatin1Char('\n')));
}

// The fields of the rows that go into a file, and their lines.
QList<QStringList> transferRows(const platform::grid::TableView& view, const QString& quantityField)
{
    const platform::grid::GridColumn& placeCode = columnOf(view, kPlaceCodeField);
    const platform::grid::GridColumn& place = columnOf(view, kPlaceField);
    const platform::grid::GridColumn& waresCode = columnOf(view, kWaresCodeField);
    const platform::grid::GridColumn& wares = columnOf(view, kWaresField);
    const platform::grid::GridColumn& quantity = columnOf(view, quantityField);
    QList<QStringList> rows;
    for (int row = 0; row < view.rowCount(); ++row) {
        if (!view.isDataRow(row))
            continue;
        const int count = wholeQuantity(view.rowValue(row, quantity.fieldName()));
        if (count <= 0)
            continue;
        rows.append(QStringList{view.rowValue(row, placeCode.fieldName()).toString(),
                                view.cellDisplayText(row, &place),
                                view.rowValue(row, waresCode.fieldName()).toString(),
                                view.cellDisplayText(row, &wares), QString::number(count)});
    }
    return rows;
}

QStringList linesOf(const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& fields : rows)
        lines.append(fields.join(QLatin1Char('|')));
    return lines;
}

void writeLines(TransferFile& file, const QStringList& lines)
{
    for (const QString& line : lines)
        file.writeLine(line);
}

} // namespace

QString folderOf(const QString& base)
{
    return joined(base, kFolderName);
}

QString shopFileName(const QDateTime& now)
{
    QString name = QStringLiteral("ClaimShop") + platform::format::dateToStr(now.date()) +
                   platform::format::timeToStr(now.time());
    name.replace(QLatin1Char('.'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    return name;
}

QStringList transferLines(const platform::grid::TableView& view, const QString& quantityField)
{
    return linesOf(transferRows(view, quantityField));
}

void writeShopFile(platform::grid::TableView& view, const QString& quantityField)
{
    if (refuseGrouped(view))
        return;
    const QList<QStringList> rows = transferRows(view, quantityField);
    const QString folder = folderOf(KorvelIni::transferWorkingDir());
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw platform::AppError(QStringLiteral("Cannot create ") + folder);
    const QString path = joined(folder, shopFileName(QDateTime::currentDateTime()));
    platform::ui::showMessage(path);
    warnOfUnencodableFields(rows);
    TransferFile file(path + QStringLiteral(".txt"));
    writeLines(file, linesOf(rows));
}

void writeOrderFile(platform::grid::TableView& view, const QString& quantityField)
{
    if (refuseGrouped(view))
        return;
    const QList<QStringList> rows = transferRows(view, quantityField);
    const QString folder = folderOf(KorvelIni::transferWorkingDir());
    // A folder that cannot be made is reported by the file that cannot be opened in it.
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    warnOfUnencodableFields(rows);
    TransferFile file(joined(folder, kOrderFileName));
    writeLines(file, linesOf(rows));
}

} // namespace ClaimTransferFile
