#pragma once

#include "platform/export/xlsxreader.h"

#include <QWidget>

class QTabBar;
class QTableView;

// A read-only spreadsheet control: the sheets of an XLSX workbook, one tab per
// sheet, each in a grid with the column letters and row numbers of a sheet.
// Numbers and dates show in the program's Russian format.
namespace platform::exporting {

class SheetModel;

class SpreadsheetView : public QWidget
{
    Q_OBJECT
public:
    explicit SpreadsheetView(QWidget* parent = nullptr);
    ~SpreadsheetView() override;

    // Reads the workbook and shows its first sheet; on failure the view keeps
    // what it showed and the AppError goes to the caller.
    void loadFromFile(const QString& fileName);
    void clear();

    const XlsxWorkbook& workbook() const { return workbook_; }
    int sheetCount() const { return int(workbook_.sheets.size()); }
    int activeSheet() const;
    void setActiveSheet(int index);
    // The text a cell shows on the active sheet ("" outside the sheet).
    QString cellText(int row, int column) const;

    QTabBar* sheetTabs() const { return tabs_; }
    QTableView* table() const { return table_; }

    // The text of a cell value as the view shows it.
    static QString displayText(const QVariant& value);

private:
    XlsxWorkbook workbook_;
    QTabBar* tabs_ = nullptr;
    QTableView* table_ = nullptr;
    SheetModel* model_ = nullptr;
};

} // namespace platform::exporting
