/*
 * Feeds a cross-tab into any sheet writer, and separately the source records behind it as a flat
 * table. Each public export picks a writer factory and hands a feed to exportSheet together with
 * askBeforeReplacing. PivotSheetFeed plans the formats and column widths first. It then writes one
 * header row per column-header level and one row per row leaf, each row being the row-header
 * levels followed by the data columns. Both paths start with engineOf, so a grid without an engine
 * throws before any file is touched.
 */
#include "platform/export/pivotexport.h"

#include "platform/export/exporterror.h"
#include "platform/export/htmlsheetwriter.h"
#include "platform/export/overwriteprompt.h"
#include "platform/export/textsheetwriter.h"
#include "platform/export/xlssheetwriter.h"
#include "platform/export/xlsxsheetwriter.h"
#include "platform/export/xmlsheetwriter.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"

#include <QStringList>

namespace platform::exporting {

namespace {

using pivot::PivotEngine;
using pivot::PivotGrid;
using pivot::PivotHeaderCell;
using pivot::PivotHeaderLayout;
using pivot::PivotValue;

// Grid widths are in pixels and sheet widths in characters: a 140-pixel column becomes 20
// characters.
constexpr double pixelsPerCharacter = 7.0;

// A cross-tab value as a typed cell; a null is an empty cell.
Cell valueCell(const PivotValue& value, std::uint16_t format)
{
    // A boolean is any non-zero integer, money is built from raw(), and a type not listed falls
    // through to an empty cell.
    switch (value.type()) {
    case PivotValue::Type::Null:
        return Cell::empty(format);
    case PivotValue::Type::Integer:
        return Cell::fromInteger(value.toInteger(), format);
    case PivotValue::Type::Real:
        return Cell::fromNumber(value.toReal(), format);
    case PivotValue::Type::Money:
        return Cell::fromMoney(value.raw(), format);
    case PivotValue::Type::Boolean:
        return Cell::fromBoolean(value.toInteger() != 0, format);
    case PivotValue::Type::Date:
        return Cell::fromDate(value.toDate(), format);
    case PivotValue::Type::DateTime:
        return Cell::fromDateTime(value.toDateTime(), format);
    case PivotValue::Type::Text:
        return Cell::fromText(value.textValue(), format);
    }
    return Cell::empty(format);
}

// The text above the row headers: the captions of the row fields.
QString cornerText(const PivotEngine& engine)
{
    // Row field captions in area order, e.g. "Region / City"; no row fields gives an empty corner.
    QStringList captions;
    for (const pivot::PivotField* field : engine.areaFields(pivot::PivotArea::Row))
        captions << field->caption();
    return captions.join(QStringLiteral(" / "));
}

// Feeds the cross-tab's headers and cells into a sheet writer.
class PivotSheetFeed
{
public:
    // The engine is taken from grid.engine() unchecked; the exports call engineOf first, which
    // throws when there is none.
    PivotSheetFeed(PivotGrid& grid, bool useNativeFormat)
        : grid_(grid), engine_(*grid.engine()), native_(useNativeFormat)
    {}

    // Widths run as the cells do: row-header levels first, then the leaf columns. cells_ and
    // texts_ are sized once to that width and refilled for every row.
    void operator()(SheetWriter& writer)
    {
        const PivotHeaderLayout& columns = grid_.columnHeaderLayout();
        const PivotHeaderLayout& rows = grid_.rowHeaderLayout();
        rowLevels_ = rows.levelCount();
        viewColumns_ = columns.leafCount();
        planFormats();
        for (int level = 0; level < rowLevels_; ++level)
            layout_.columnWidths.push_back(grid_.rowHeaderLevelWidth(level) / pixelsPerCharacter);
        for (int column = 0; column < viewColumns_; ++column)
            layout_.columnWidths.push_back(grid_.columnWidth(column) / pixelsPerCharacter);
        const std::size_t width = std::size_t(rowLevels_ + viewColumns_);
        cells_.assign(width, Cell());
        texts_.assign(width, QString());

        writer.begin(layout_);
        writeColumnHeaders(writer, columns);
        for (int row = 0; row < rows.leafCount(); ++row)
            writeRow(writer, rows, row);
        writer.end();
    }

private:
    // Indices into layout_.formats, in the order planFormats pushes them; data-field formats start
    // at FirstCellFormat.
    enum HeaderFormat : std::uint16_t
    {
        Header,
        TotalHeader,
        GrandTotalHeader,
        Corner,
        FirstCellFormat
    };

    // A bordered format of header cells with the grid's background of its kind.
    CellFormat headerCellFormat(QColor fill, HorizontalAlignment horizontal, VerticalAlignment vertical) const
    {
        CellFormat format;
        format.bold = true;
        format.fill = fill;
        format.horizontal = horizontal;
        format.vertical = vertical;
        format.wrap = true;
        format.borders = true;
        return format;
    }

    // With two data fields the formats are 0–3 for headers and corner, 4–6 for the first field
    // (plain, total, grand total), 7–9 for the second and 10 for cells of no data field. Totals
    // are bold, and display patterns are set only with native format.
    void planFormats()
    {
        layout_.formats.push_back(headerCellFormat(grid_.headerBackground(false, false),
                                                   HorizontalAlignment::General, VerticalAlignment::Top));
        layout_.formats.push_back(headerCellFormat(grid_.headerBackground(true, false),
                                                   HorizontalAlignment::General, VerticalAlignment::Top));
        layout_.formats.push_back(headerCellFormat(grid_.headerBackground(true, true),
                                                   HorizontalAlignment::General, VerticalAlignment::Top));
        layout_.formats.push_back(headerCellFormat(grid_.headerBackground(false, false),
                                                   HorizontalAlignment::Center, VerticalAlignment::Center));
        // Per data field: ordinary cells, totals, grand totals; then cells of no data field.
        CellFormat cell;
        cell.horizontal = HorizontalAlignment::Right;
        cell.borders = true;
        for (const pivot::PivotField* field : engine_.dataFields()) {
            for (int kind = 0; kind < 3; ++kind) {
                CellFormat format = cell;
                format.pattern = native_ ? field->cellDisplayFormat() : QString();
                format.bold = kind > 0;
                layout_.formats.push_back(format);
            }
        }
        layout_.formats.push_back(cell);
    }

    // Grand total is checked first, so a cell that is both takes the grand-total format.
    std::uint16_t headerFormat(const PivotHeaderCell& cell) const
    {
        return cell.isGrandTotalCell() ? GrandTotalHeader : cell.isTotal() ? TotalHeader : Header;
    }

    // The format of a data cell: its data field's, by the cell's kind.
    std::uint16_t cellFormat(int dataIndex, bool total, bool grandTotal) const
    {
        if (dataIndex < 0 || dataIndex >= int(engine_.dataFields().size()))
            return std::uint16_t(FirstCellFormat + 3 * engine_.dataFields().size());
        return std::uint16_t(FirstCellFormat + 3 * dataIndex + (grandTotal ? 2 : total ? 1 : 0));
    }

    // One header row per column-header level. Every position starts as an empty Corner cell, so
    // the corner area and the leaf cells skipped as covered keep the corner format.
    void writeColumnHeaders(SheetWriter& writer, const PivotHeaderLayout& columns)
    {
        for (int level = 0; level < columns.levelCount(); ++level) {
            merges_.clear();
            std::fill(cells_.begin(), cells_.end(), Cell::empty(Corner));
            if (level == 0) {
                texts_[0] = cornerText(engine_);
                cells_[0] = Cell::fromText(texts_[0], Corner);
                // The corner spans all row-header levels over all header rows, e.g. 2 levels and 3
                // header rows merge columns 0–1 over three rows; a single cell needs no merge.
                if (rowLevels_ > 1 || columns.levelCount() > 1)
                    merges_.push_back({.column = 0, .columns = rowLevels_, .rows = columns.levelCount()});
            }
            for (int leaf = 0; leaf < viewColumns_; ++leaf) {
                const PivotHeaderCell cell = columns.cellAt(level, leaf);
                const std::size_t at = std::size_t(rowLevels_ + leaf);
                if (!cell.isValid()) {
                    cells_[at] = Cell::empty(Header);
                    continue;
                }
                if (cell.firstLeaf != leaf || cell.firstLevel != level)
                    continue; // covered by the range anchored at the group's first cell
                texts_[at] = cell.text();
                cells_[at] = Cell::fromText(texts_[at], headerFormat(cell));
                // Along the column axis leaves are sheet columns and levels are rows: a group over
                // leaves 3–5 on one level merges three columns of one row.
                const int spanColumns = cell.lastLeaf - cell.firstLeaf + 1;
                const int spanRows = cell.lastLevel - cell.firstLevel + 1;
                if (spanColumns > 1 || spanRows > 1)
                    merges_.push_back({.column = int(at), .columns = spanColumns, .rows = spanRows});
            }
            writer.writeRow(SheetRow(cells_, merges_, true));
        }
    }

    // Along the row axis the roles swap: levels are sheet columns and leaves are rows. A header
    // cell over leaves 4–6 is anchored on row 4 and merged three rows down; rows 5 and 6 get empty
    // cells in the same header format, so fills and borders continue under the merge.
    void writeRow(SheetWriter& writer, const PivotHeaderLayout& rows, int row)
    {
        merges_.clear();
        for (int level = 0; level < rowLevels_; ++level) {
            const PivotHeaderCell cell = rows.cellAt(level, row);
            const std::size_t at = std::size_t(level);
            if (!cell.isValid()) {
                cells_[at] = Cell::empty(Header);
                continue;
            }
            const std::uint16_t format = headerFormat(cell);
            if (cell.firstLeaf != row || cell.firstLevel != level) {
                cells_[at] = Cell::empty(format);
                continue;
            }
            texts_[at] = cell.text();
            cells_[at] = Cell::fromText(texts_[at], format);
            const int spanColumns = cell.lastLevel - cell.firstLevel + 1;
            const int spanRows = cell.lastLeaf - cell.firstLeaf + 1;
            if (spanColumns > 1 || spanRows > 1)
                merges_.push_back({.column = level, .columns = spanColumns, .rows = spanRows});
        }
        const pivot::PivotViewItem* rowItem = engine_.viewRowItem(row);
        for (int column = 0; column < viewColumns_; ++column) {
            const pivot::PivotViewItem* columnItem = engine_.viewColumnItem(column);
            // A cell counts as grand total when either axis item is the grand total or belongs to
            // the root group, and as total when either item is a total.
            const bool grandTotal = (rowItem && rowItem->isGrandTotal()) ||
                                    (columnItem && columnItem->isGrandTotal()) ||
                                    (rowItem && rowItem->group() && rowItem->group()->isRoot()) ||
                                    (columnItem && columnItem->group() && columnItem->group()->isRoot());
            const bool total = (rowItem && rowItem->isTotal()) || (columnItem && columnItem->isTotal());
            const std::uint16_t format = cellFormat(engine_.cellDataIndex(row, column), total, grandTotal);
            const std::size_t at = std::size_t(rowLevels_ + column);
            // The display text is always taken. With native values anything but text becomes a
            // typed cell that still carries that text for display; text values and non-native
            // exports write the text, an empty one as an empty cell.
            texts_[at] = engine_.cellDisplayText(row, column);
            const PivotValue value = native_ ? engine_.cellValue(row, column) : PivotValue();
            if (native_ && !value.isText()) {
                cells_[at] = valueCell(value, format).withDisplay(texts_[at]);
            } else {
                cells_[at] = texts_[at].isEmpty() ? Cell::empty(format) : Cell::fromText(texts_[at], format);
            }
        }
        writer.writeRow(SheetRow(cells_, merges_));
    }

    PivotGrid& grid_;
    const PivotEngine& engine_;
    bool native_;
    int rowLevels_ = 0;
    int viewColumns_ = 0;
    SheetLayout layout_;
    std::vector<Cell> cells_;
    std::vector<QString> texts_;
    std::vector<Merge> merges_;
};

// Throws ExportError saying the cross-tab has no data when the grid has no engine.
PivotEngine& engineOf(PivotGrid& grid)
{
    if (!grid.engine())
        throw ExportError(QStringLiteral("у сводной таблицы нет данных"));
    return *grid.engine();
}

// The records behind the selected cells, each once, in cell order.
std::vector<std::int32_t> selectedRecords(const PivotGrid& grid, const PivotEngine& engine)
{
    std::vector<std::int32_t> records;
    std::vector<bool> seen(std::size_t(engine.source() ? engine.source()->recordCount() : 0), false);
    for (const auto& [row, column] : grid.selectedCells()) {
        for (const std::int32_t record : engine.cellRecords(engine.crossCell(row, column))) {
            if (std::size_t(record) < seen.size() && !seen[std::size_t(record)]) {
                seen[std::size_t(record)] = true;
                records.push_back(record);
            }
        }
    }
    return records;
}

} // namespace

// expandAll runs before the feed is built, so the header layouts it reads later show the expanded
// groups.
QString exportPivotGrid(const QString& fileName, PivotGrid& grid, bool expandGroups, bool useNativeFormat,
                        QStringView extension, const WriterFactory& makeWriter)
{
    PivotEngine& engine = engineOf(grid);
    if (expandGroups)
        engine.expandAll();
    PivotSheetFeed feed(grid, useNativeFormat);
    return exportSheet(fileName, extension, askBeforeReplacing(), makeWriter,
                       [&](SheetWriter& writer) { feed(writer); });
}

QString cxExportPivotGridToExcel(const QString& fileName, PivotGrid& grid, bool expandGroups,
                                 bool useNativeFormat, const QString& extension)
{
    return exportPivotGrid(fileName, grid, expandGroups, useNativeFormat, extension,
                           [](const QString& path) { return std::make_unique<XlsSheetWriter>(path); });
}

QString cxExportPivotGridToXLSX(const QString& fileName, PivotGrid& grid, bool expandGroups,
                                bool useNativeFormat, const QString& extension)
{
    return exportPivotGrid(fileName, grid, expandGroups, useNativeFormat, extension,
                           [](const QString& path) { return std::make_unique<XlsxSheetWriter>(path); });
}

QString cxExportPivotGridToText(const QString& fileName, PivotGrid& grid, bool expandGroups,
                                const QString& separator, const QString& beginString,
                                const QString& endString, const QString& extension)
{
    TextOptions text;
    text.separator = separator;
    text.begin = beginString;
    text.end = endString;
    // Text output is built from display texts only, so useNativeFormat is passed as false.
    return exportPivotGrid(fileName, grid, expandGroups, false, extension, [text](const QString& path) {
        return std::make_unique<TextSheetWriter>(path, text);
    });
}

QString cxExportPivotGridToHTML(const QString& fileName, PivotGrid& grid, bool expandGroups,
                                const QString& extension)
{
    return exportPivotGrid(fileName, grid, expandGroups, false, extension,
                           [](const QString& path) { return std::make_unique<HtmlSheetWriter>(path); });
}

QString cxExportPivotGridToXML(const QString& fileName, PivotGrid& grid, bool expandGroups,
                               const QString& extension)
{
    // XML always gets typed values.
    return exportPivotGrid(fileName, grid, expandGroups, true, extension,
                           [](const QString& path) { return std::make_unique<XmlSheetWriter>(path); });
}

// The handler argument is not used; the writer is the XLSX one whatever the extension.
QString cxExportPivotGridDataToExcel(const QString& fileName, PivotGrid& grid, std::nullptr_t, bool captions,
                                     bool allRecords, bool useNativeFormat, bool hiddenFields,
                                     const QString& extension)
{
    return exportPivotGridData(fileName, grid, captions, allRecords, useNativeFormat, hiddenFields, extension,
                               [](const QString& path) { return std::make_unique<XlsxSheetWriter>(path); });
}

QString exportPivotGridData(const QString& fileName, PivotGrid& grid, bool captions, bool allRecords,
                            bool useNativeFormat, bool hiddenFields, QStringView extension,
                            const WriterFactory& makeWriter)
{
    const PivotEngine& engine = engineOf(grid);
    std::vector<const pivot::PivotField*> fields;
    // A field is exported only when bound to a source column; with hiddenFields every bound field,
    // otherwise only those visible and not hidden.
    for (int i = 0; i < engine.fieldCount(); ++i) {
        const pivot::PivotField& field = engine.field(i);
        if (field.isBound() && (hiddenFields || (field.visible() && !field.hidden())))
            fields.push_back(&field);
    }
    // All records are those of the cross cell at both axes' roots, the grand total; otherwise the
    // selected cells' records.
    const std::vector<std::int32_t> records =
        allRecords
            ? engine.cellRecords(pivot::PivotCrossCell(&engine, &engine.rowRoot(), &engine.columnRoot()))
            : selectedRecords(grid, engine);

    // Format 0 is the caption row and field c uses format c + 1. Columns are caption length plus
    // 2, at least 10 characters: "Amount" gives 10, a 12-character caption 14.
    SheetLayout layout;
    CellFormat caption;
    caption.bold = true;
    caption.fill = QColor(0xD4, 0xD0, 0xC8);
    caption.borders = true;
    layout.formats.push_back(caption);
    for (const pivot::PivotField* field : fields) {
        CellFormat values;
        values.pattern = useNativeFormat ? field->recordDisplayFormat() : QString();
        layout.formats.push_back(values);
        layout.columnWidths.push_back(std::max(10.0, field->caption().size() + 2.0));
    }
    // Cells and their texts live outside the feed and are refilled for each record.
    std::vector<Cell> cells(fields.size());
    std::vector<QString> texts(fields.size());
    const SheetFeed feed = [&](SheetWriter& writer) {
        writer.begin(layout);
        if (captions) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
                texts[c] = fields[c]->caption();
                cells[c] = Cell::fromText(texts[c], 0);
            }
            writer.writeRow(SheetRow(cells, {}, true));
        }
        for (const std::int32_t record : records) {
            for (std::size_t c = 0; c < fields.size(); ++c) {
                const auto format = std::uint16_t(c + 1);
                const PivotValue value = fields[c]->GetValueByRecordIndex(record);
                // Native text values take their text from texts[c], which outlives the row being
                // built; other kinds keep the typed value. Without native format the engine's
                // formatted text is written, an empty one as an empty cell.
                if (useNativeFormat) {
                    cells[c] = valueCell(value, format);
                    if (cells[c].kind == CellKind::Text) {
                        texts[c] = value.textValue();
                        cells[c].text = texts[c];
                    }
                } else {
                    texts[c] = engine.formatValue(*fields[c], value);
                    cells[c] = texts[c].isEmpty() ? Cell::empty(format) : Cell::fromText(texts[c], format);
                }
            }
            writer.writeRow(SheetRow(cells));
        }
        writer.end();
    };
    return exportSheet(fileName, extension, askBeforeReplacing(), makeWriter, feed);
}

} // namespace platform::exporting
