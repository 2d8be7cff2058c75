#pragma once

#include "platform/export/filesink.h"
#include "platform/export/sheet.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::exporting {

class ScratchFile;

struct TextOptions
{
    QString separator = QStringLiteral("\t"); // between two values of a row
    QString begin;                            // before each value
    QString end;                              // after each value
    QString lineEnd = QStringLiteral("\r\n");
    bool byteOrderMark = false;
};

// Plain text, UTF-8: one line per row, each value as the view shows it (its
// display text, else the plain form of its value) wrapped in the begin and end
// strings, the separator between values. A merged range's value stands in its
// anchor cell; the cells it covers are empty values. Every line has the
// sheet's width (the column widths given, or the widest row): a shorter row
// ends in empty values.
class TextSheetWriter final : public SheetWriter
{
public:
    TextSheetWriter(const QString& path, TextOptions options = {});
    ~TextSheetWriter() override;

private:
    struct Range
    {
        int firstRow, lastRow, firstColumn, lastColumn;
    };

    void onBegin(const SheetLayout& layout) override;
    void onRow(const SheetRow& row, int index) override;
    void onEnd() override;
    void append(const QString& text);

    // Where a line's values end in the scratch file, and how many it has.
    struct Line
    {
        std::uint64_t contentEnd;
        int width;
    };

    QString path_;
    TextOptions options_;
    std::unique_ptr<FileSink> sink_;
    std::unique_ptr<ScratchFile> scratch_;
    std::vector<Line> lines_;
    std::vector<Range> merges_;
    QString line_;
    QByteArray utf8_;
};

} // namespace platform::exporting
