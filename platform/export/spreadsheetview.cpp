/*
 * Shows an XLSX workbook read-only: the view owns workbook_, a tab bar lists its sheets, and a
 * table model presents the selected sheet. SheetModel holds a pointer into workbook_.sheets, so
 * the view detaches it before the workbook is replaced or cleared. A user's tab change calls
 * setActiveSheet. Tab changes made by the code run with the bar's signals blocked, so they cannot
 * call back into setActiveSheet. displayText turns each cell value into its shown text, and the
 * model also uses it for the grid.
 */
#include "platform/export/spreadsheetview.h"

#include "platform/format/datetext.h"
#include "platform/format/russianlocale.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace platform::exporting {

namespace {

// Bijective base 26 over column + 1: 0 gives "A", 25 "Z", and 26 gives "AA" (c = 27 yields 'A',
// then c = 1 yields another 'A').
QString columnLetters(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

} // namespace

class SheetModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Resetting around the pointer change makes attached views drop their indexes and sizes before
    // the old sheet can go away.
    void setSheet(const XlsxSheet* sheet)
    {
        beginResetModel();
        sheet_ = sheet;
        endResetModel();
    }
    const XlsxSheet* sheet() const { return sheet_; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: any valid parent has no children, and with no sheet there are no rows.
        return parent.isValid() || sheet_ == nullptr ? 0 : sheet_->rowCount;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || sheet_ == nullptr ? 0 : sheet_->columnCount;
    }
    QVariant value(int row, int column) const
    {
        return sheet_ == nullptr ? QVariant() : sheet_->value(row, column);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = value(index.row(), index.column());
        if (role == Qt::DisplayRole)
            return SpreadsheetView::displayText(v);
        if (role == Qt::TextAlignmentRole) {
            // Numbers, dates and date-times align right like a spreadsheet's numbers; text,
            // booleans and everything else align left.
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::QDate ||
                                v.typeId() == QMetaType::QDateTime;
            return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? columnLetters(section) : QString::number(section + 1);
    }

private:
    const XlsxSheet* sheet_ = nullptr;
};

SpreadsheetView::SpreadsheetView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("sheetTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new SheetModel(this);
    table_->setModel(model_);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("sheetTabs"));
    tabs_->setShape(QTabBar::RoundedSouth);
    layout->addWidget(table_);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { setActiveSheet(index); });
}

SpreadsheetView::~SpreadsheetView() = default;

void SpreadsheetView::loadFromFile(const QString& fileName)
{
    // Read first, so a throwing read leaves the shown workbook, tabs and model untouched.
    XlsxWorkbook read = readXlsx(fileName);
    // The model points into workbook_.sheets, so it is detached before workbook_ is replaced by
    // the move below.
    model_->setSheet(nullptr);
    // Without the blocker, each removeTab and addTab could fire currentChanged and select a sheet
    // in a half-rebuilt workbook.
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    workbook_ = std::move(read);
    for (const XlsxSheet& sheet : workbook_.sheets)
        tabs_->addTab(sheet.name);
    // An empty workbook passes -1, which only empties the grid.
    setActiveSheet(workbook_.sheets.empty() ? -1 : 0);
}

void SpreadsheetView::clear()
{
    model_->setSheet(nullptr);
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    workbook_ = {};
}

int SpreadsheetView::activeSheet() const
{
    // With no sheets the answer is -1 whatever index the empty tab bar reports.
    return workbook_.sheets.empty() ? -1 : tabs_->currentIndex();
}

void SpreadsheetView::setActiveSheet(int index)
{
    // An out-of-range index empties the grid but leaves the tabs and the workbook alone.
    if (index < 0 || index >= sheetCount()) {
        model_->setSheet(nullptr);
        return;
    }
    {
        // Blocked, so selecting the tab here does not re-enter setActiveSheet through
        // currentChanged.
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(index);
    }
    model_->setSheet(&workbook_.sheets[std::size_t(index)]);
}

QString SpreadsheetView::cellText(int row, int column) const
{
    // With no active sheet the model returns an invalid QVariant, which falls to the default case
    // below.
    return displayText(model_->value(row, column));
}

QString SpreadsheetView::displayText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        // Fixed notation with the shortest digits that round-trip, so there is no exponent and no
        // trailing zeros, using the separators of russianLocale().
        return format::russianLocale().toString(number, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    case QMetaType::QDate:
        return format::dateToStr(value.toDate());
    case QMetaType::QDateTime:
        return format::dateTimeToStr(value.toDateTime());
    default:
        // Strings, integers and other types use QVariant's own conversion; an invalid value gives
        // an empty string.
        return value.toString();
    }
}

} // namespace platform::exporting
