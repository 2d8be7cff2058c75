#pragma once

#include "platform/export/filesink.h"
#include "platform/export/sheet.h"

#include <QIODevice>
#include <QString>
#include <QXmlStreamWriter>
#include <memory>

namespace platform::exporting {

// An XML Spreadsheet 2003 ("SpreadsheetML") workbook of one sheet: plain XML
// that Excel and LibreOffice open as a spreadsheet, so the XML export keeps types
// and formats like the other spreadsheet exports. Cells carry ss:Type Number,
// String, DateTime or Boolean; each cell format becomes a style in three variants
// (numbers "s<i>", dates "s<i>d", date-times "s<i>t", plus "d" and "t" for dates
// without a format); merged ranges are ss:MergeAcross/ss:MergeDown on the anchor
// cell, and the cells they cover are left out (later cells carry ss:Index).
class XmlSheetWriter final : public SheetWriter
{
public:
    explicit XmlSheetWriter(const QString& path);
    ~XmlSheetWriter() override;

private:
    struct Range
    {
        int firstRow, lastRow, firstColumn, lastColumn;
    };

    // Hands QXmlStreamWriter's output to the file sink, which keeps errors.
    class SinkDevice final : public QIODevice
    {
    public:
        explicit SinkDevice(FileSink& sink);

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override;

    private:
        FileSink& sink_;
    };

    void onBegin(const SheetLayout& layout) override;
    void onRow(const SheetRow& row, int index) override;
    void onEnd() override;

    void writeStyle(const QString& id, const CellFormat* format, const char* numberFormat);

    QString path_;
    std::unique_ptr<FileSink> sink_;
    std::unique_ptr<SinkDevice> device_;
    QXmlStreamWriter xml_;
    std::vector<Range> merges_;
    QString scratch_;
};

} // namespace platform::exporting
