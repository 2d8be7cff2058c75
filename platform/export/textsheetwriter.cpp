/*
 * Writes a sheet as delimited text lines encoded in UTF-8. onBegin opens the target, writes the
 * optional byte order mark and creates a scratch file in the target's folder. Each onRow builds
 * one line from the cell's display text, its text or its plainText, with cells covered by merges
 * left empty, and appends it to the scratch file. It records where the line's content ends and how
 * wide it is. onEnd copies the scratch file to the target and pads each short line, just before
 * its line end, up to the final column count.
 */
#include "platform/export/textsheetwriter.h"

#include "platform/export/scratchfile.h"

#include <QFileInfo>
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
    // The lines wait in a scratch file beside the target until the sheet's width
    // is known: a row wider than those before it widens every line.
    scratch_ = std::make_unique<ScratchFile>(QFileInfo(path_).absolutePath());
    lines_.clear();
}

void TextSheetWriter::onRow(const SheetRow& row, int index)
{
    // Stored as inclusive bounds: a merge at column 2, 3 wide and 2 high on row 5 covers rows 5–6,
    // columns 2–4.
    for (const Merge& merge : row.merges)
        merges_.push_back({index, index + merge.rows - 1, merge.column, merge.column + merge.columns - 1});
    // A cell is covered when a live range contains it and it is not that range's anchor, which
    // keeps the value.
    const auto isCovered = [&](int column) {
        return std::any_of(merges_.begin(), merges_.end(), [&](const Range& m) {
            return index >= m.firstRow && index <= m.lastRow && column >= m.firstColumn &&
                   column <= m.lastColumn && !(index == m.firstRow && column == m.firstColumn);
        });
    };

    line_.clear();
    const int cellCount = static_cast<int>(row.cells.size());
    // The line's own width counts its cells and the ends of merges that start on this row.
    int width = cellCount;
    for (const Merge& merge : row.merges)
        width = std::max(width, merge.column + merge.columns);
    for (int column = 0; column < width; ++column) {
        if (column > 0)
            line_ += options_.separator;
        line_ += options_.begin;
        // Cells past the row's end and covered cells still produce their begin/end pair, so column
        // positions stay aligned.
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
    // Ranges ending on this row or earlier cannot cover later rows and are dropped, which keeps
    // the coverage check short.
    std::erase_if(merges_, [&](const Range& m) { return m.lastRow <= index; });
    append(line_);
    // The mark falls after the content but before the line end, so padding inserted there stays on
    // the same line.
    lines_.push_back({scratch_->size(), width});
    append(options_.lineEnd);
}

void TextSheetWriter::append(const QString& text)
{
    // Each UTF-16 code unit needs at most 3 UTF-8 bytes (a surrogate pair's two units give 4), so
    // size * 3 is enough.
    utf8_.resize(text.size() * 3);
    QStringEncoder encoder(QStringEncoder::Utf8);
    char* end = encoder.appendToBuffer(utf8_.data(), text);
    scratch_->append(utf8_.constData(), static_cast<std::size_t>(end - utf8_.constData()));
}

void TextSheetWriter::onEnd()
{
    // Every line gets the sheet's width: the missing values are empty ones.
    const int width = columnCount();
    std::vector<std::uint64_t> marks;
    std::vector<int> missing;
    for (const Line& line : lines_)
        if (line.width < width) {
            marks.push_back(line.contentEnd);
            missing.push_back(line.width);
        }
    const QByteArray empty = (options_.begin + options_.end).toUtf8();
    const QByteArray next = (options_.separator + options_.begin + options_.end).toUtf8();
    scratch_->copyTo(*sink_, marks, [&](std::size_t i) {
        // Pads columns missing[i] to width - 1; only column 0 goes without a leading separator.
        // Example: width 4 and a 2-field line add two separator-plus-empty-field pieces.
        for (int column = missing[i]; column < width; ++column)
            sink_->write(column == 0 ? empty : next);
    });
    // Closed only after the whole scratch content and all padding have been written.
    sink_->close();
}

} // namespace platform::exporting
