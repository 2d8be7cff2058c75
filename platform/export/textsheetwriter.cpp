#include "platform/export/textsheetwriter.h"

#include <QStringEncoder>
#include <algorithm>

namespace platform::exporting {

TextSheetWriter::TextSheetWriter(const QString& path, TextOptions options)
    : path_(path), options_(std::move(options))
{}

TextSheetWriter::~TextSheetWriter() = default;

void TextSheetWriter::onBegin(const SheetLayout&)
{
    sink_ = std::make_unique<FileSink>(path_);
    if (options_.byteOrderMark)
        sink_->write("\xEF\xBB\xBF", 3);
}

void TextSheetWriter::onRow(const SheetRow& row, int index)
{
    for (const Merge& merge : row.merges)
        merges_.push_back({index, index + merge.rows - 1, merge.column, merge.column + merge.columns - 1});
    const auto isCovered = [&](int column) {
        return std::any_of(merges_.begin(), merges_.end(), [&](const Range& m) {
            return index >= m.firstRow && index <= m.lastRow && column >= m.firstColumn &&
                   column <= m.lastColumn && !(index == m.firstRow && column == m.firstColumn);
        });
    };

    line_.clear();
    const int cellCount = static_cast<int>(row.cells.size());
    const int width = std::max(cellCount, columnCount());
    for (int column = 0; column < width; ++column) {
        if (column > 0)
            line_ += options_.separator;
        line_ += options_.begin;
        if (column < cellCount && (merges_.empty() || !isCovered(column))) {
            const Cell& cell = row.cells[column];
            if (!cell.display.isNull())
                line_ += cell.display;
            else if (cell.kind == CellKind::Text)
                line_ += cell.text;
            else
                line_ += cell.plainText();
        }
        line_ += options_.end;
    }
    line_ += options_.lineEnd;
    std::erase_if(merges_, [&](const Range& m) { return m.lastRow <= index; });

    utf8_.resize(line_.size() * 3);
    QStringEncoder encoder(QStringEncoder::Utf8);
    char* end = encoder.appendToBuffer(utf8_.data(), line_);
    sink_->write(utf8_.constData(), static_cast<std::size_t>(end - utf8_.constData()));
    sink_->throwIfFailed();
}

void TextSheetWriter::onEnd()
{
    sink_->close();
}

} // namespace platform::exporting
