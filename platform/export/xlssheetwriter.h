#pragma once

#include "platform/export/biffbuffer.h"
#include "platform/export/scratchfile.h"
#include "platform/export/sharedstrings.h"
#include "platform/export/sheet.h"

#include <QHash>
#include <QRgb>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace platform::exporting {

// An .xls workbook (BIFF8 in a compound file), written from the published
// format. The sheets stream into a scratch file as BIFF records while the texts
// collect in the shared string table; at the end the workbook's global part
// (fonts, number formats, cell formats, the sheet list with each sheet's offset,
// the string table) is built and the compound file is assembled from it and the
// scratch file.
//
// A sheet holds 65,536 rows and 256 columns. Longer output continues on a new
// sheet named "<name> (2)", "(3)", ...; the rows marked as header rows are
// repeated at the top of every continuation sheet with their merged ranges. A
// merged range of the body that would cross onto the next sheet ends with its
// sheet. More than 256 columns is an error. Texts longer than 32,767 characters
// are cut there (the format's limit).
class XlsSheetWriter final : public SheetWriter
{
public:
    explicit XlsSheetWriter(const QString& path);
    ~XlsSheetWriter() override;

private:
    enum Variant
    {
        NumberVariant,
        DateVariant,
        DateTimeVariant
    };
    struct CellXf
    {
        std::uint16_t font; // 0 regular, 1 bold
        std::uint16_t numberFormat;
        std::uint8_t alignment; // horizontal, wrap and vertical bits
        bool borders;
        std::uint8_t fillColour; // palette index; 0: no fill
    };
    struct Range
    {
        int firstRow, lastRow, firstColumn, lastColumn; // rows of the current sheet
        std::uint16_t xf;
    };
    struct SheetInfo
    {
        QString name;
        std::uint64_t offset; // of its BOF in the scratch file
    };

    void onBegin(const SheetLayout& layout) override;
    void onRow(const SheetRow& row, int index) override;
    void onEnd() override;

    std::uint16_t xf(std::uint16_t format, Variant variant);
    std::uint16_t numberFormatIndex(const QString& excelFormat);
    std::uint8_t paletteIndex(QRgb colour);

    void startSheet();
    void finishSheet();
    void writeCell(std::uint16_t row, std::uint16_t column, const Cell& cell);
    void writeNumber(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value);
    void writeBlank(std::uint16_t row, std::uint16_t column, std::uint16_t xf);
    bool covered(int row, int column, std::uint16_t* xf) const;
    void flushCells();

    void buildGlobals(BiffBuffer& globals, std::vector<std::size_t>& sheetOffsetFields) const;
    void writeSharedStrings(BiffBuffer& globals) const;

    QString path_;
    std::unique_ptr<ScratchFile> scratch_;
    BiffBuffer cells_; // records of the rows not yet flushed to the scratch file
    SharedStrings strings_;

    std::vector<std::array<int, 3>> xfOfFormat_; // per layout format (+ one for none) and variant
    std::vector<CellXf> xfs_;                    // the cell formats beyond the 16 defaults
    QHash<QString, std::uint16_t> numberFormats_;
    std::vector<QString> numberFormatList_;
    std::vector<QRgb> palette_; // colours from index 10 on

    std::vector<SheetInfo> sheets_;
    std::uint64_t dimensionOffset_ = 0;
    int sheetRow_ = 0;     // next row of the current sheet
    int sheetColumns_ = 0; // columns used on the current sheet
    std::vector<Range> sheetMerges_;
    std::vector<Range> activeMerges_; // ranges whose covered cells are still to come

    int headerRows_ = 0;
    BiffBuffer headerCells_;        // the header rows' records, replayed on continuation sheets
    std::uint32_t headerTexts_ = 0; // text cells among them
    std::vector<Range> headerMerges_;
};

} // namespace platform::exporting
