#pragma once

#include "platform/export/sheet.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace platform::exporting {

// An .xlsx workbook of one sheet, through libxlsxwriter in its constant-memory
// mode: each row goes to a temporary file as soon as the next one starts, so a
// grid of millions of cells costs the memory of one row. The mode only accepts
// rows in order; a merged range taller than one row is therefore handed to the
// library after its last row is written (its anchor is already out by then, as
// our own cell), and the covered cells are written blank in the anchor's format
// as their rows pass.
// Strings are stored inline in the cells (the mode has no shared string table).
// A failed write of the archive (a full disk) comes back from the library as an
// error; writes of its temporary row files it does not check, so a limit on the
// size of single files could cut a sheet unnoticed.
class XlsxSheetWriter final : public SheetWriter
{
public:
    explicit XlsxSheetWriter(const QString& path);
    ~XlsxSheetWriter() override;

private:
    enum Variant
    {
        NumberVariant,
        DateVariant,
        DateTimeVariant
    };
    struct PendingMerge
    {
        int firstRow, lastRow, firstColumn, lastColumn;
        std::uint16_t format;
    };

    void onBegin(const SheetLayout& layout) override;
    void onRow(const SheetRow& row, int index) override;
    void onEnd() override;

    lxw_format* nativeFormat(std::uint16_t format, Variant variant);
    void writeCell(int row, int column, const Cell& cell);
    lxw_format* mergeFormat(std::uint16_t format);
    void handOver(const PendingMerge& merge);
    void handOverEndingAt(int row);
    bool covered(int row, int column, std::uint16_t* format) const;
    void check(int result);

    QString path_;
    QByteArray folder_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<std::array<lxw_format*, 3>> formats_;
    lxw_format* plain_ = nullptr;
    std::vector<PendingMerge> merges_;       // taller ranges not yet given to the library
    std::vector<PendingMerge> oneRowMerges_; // of the row being written
    int lastRow_ = -1;
    QByteArray utf8_;
};

} // namespace platform::exporting
