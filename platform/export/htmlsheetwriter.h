#pragma once

#include "platform/export/filesink.h"
#include "platform/export/sheet.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform::exporting {

// An HTML page, UTF-8, with the sheet as one table: header rows in <thead> as
// <th> cells, merged ranges as colspan/rowspan, each cell format a CSS class
// (bold, fill, alignment, wrapping, borders), values as the view shows them and
// escaped. Numbers without an alignment of their own stand to the right.
class HtmlSheetWriter final : public SheetWriter
{
public:
    explicit HtmlSheetWriter(const QString& path);
    ~HtmlSheetWriter() override;

private:
    struct Range
    {
        int firstRow, lastRow, firstColumn, lastColumn;
    };

    void onBegin(const SheetLayout& layout) override;
    void onRow(const SheetRow& row, int index) override;
    void onEnd() override;

    void put(const QString& text);

    QString path_;
    std::unique_ptr<FileSink> sink_;
    std::vector<Range> merges_;
    bool inHead_ = false;
    bool inBody_ = false;
    QString out_;
    QByteArray utf8_;
};

} // namespace platform::exporting
