/*
 * Exports a table view through any sheet writer. GridSheetFeed plans the columns once at
 * construction: it builds a SheetLayout format table and one ColumnPlan per visible column. When
 * called, it writes the band and caption rows, then the data or group rows with group footers,
 * then the view footer, and ends the writer. exportGrid wraps the feed in exportSheet with the
 * overwrite question. The named ExportGridTo* entry points only pick the writer and whether typed
 * values are written. cells_ and texts_ hold one slot per planned column and are reused for every
 * row.
 */
#include "platform/export/gridexport.h"

#include "platform/export/overwriteprompt.h"
#include "platform/export/textsheetwriter.h"
#include "platform/export/xlssheetwriter.h"
#include "platform/export/xlsxsheetwriter.h"
#include "platform/export/xmlsheetwriter.h"
#include "platform/format/money.h"
#include "platform/grid/bandedtableview.h"
#include "platform/grid/datasourcerecords.h"
#include "platform/grid/tableview.h"

#include <algorithm>
#include <optional>

namespace platform::exporting {

namespace {

using grid::GridColumn;
using grid::TableView;

// Characters of the default spreadsheet font per screen pixel of a column.
constexpr double pixelsPerCharacter = 7.0;

// How a column's values are written: Text writes the string the view shows, while every other kind
// writes a typed value read from the record source.
enum class ValueKind
{
    Text,
    Number,
    Money,
    Integer,
    Date,
    DateTime,
    Boolean
};

// One exported column: the view's column and how its values are written.
struct ColumnPlan
{
    const GridColumn* column = nullptr;
    // Record-source field behind the column. A negative index means none, which keeps the column
    // as Text.
    int field = -1;
    ValueKind kind = ValueKind::Text;
    // Indices into layout_.formats for the column's data cells and for its footer summary.
    std::uint16_t bodyFormat = 0;
    std::uint16_t footerFormat = 0;
};

// These match the first two entries planColumns pushes, header then group. Column formats start at
// index 2.
constexpr std::uint16_t headerFormat = 0;
constexpr std::uint16_t groupFormat = 1;

// The pattern the dataset field behind a column is shown with, when there is one: its
// display format or its number kind's default, so a spreadsheet shows what the grid does.
QString displayFormatOf(const TableView& view, int field)
{
    // Only a view fed by DataSourceRecords with an active dataset yields a pattern. Any other
    // view, or a field out of range, gives an empty pattern.
    const auto* records = qobject_cast<const grid::DataSourceRecords*>(view.recordSource());
    dataset::Dataset* dataset = records ? records->activeDataset() : nullptr;
    if (!dataset || field < 0 || field >= dataset->fieldCount())
        return {};
    return dataset->field(field).effectiveDisplayFormat();
}

ValueKind kindOf(const QMetaType& type)
{
    // Built-in ids are matched first. Money has no fixed id, so it is compared by metatype after
    // the switch, and any other type is Text.
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Number;
    case QMetaType::Bool:
        return ValueKind::Boolean;
    case QMetaType::QDate:
        return ValueKind::Date;
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    default:
        break;
    }
    if (type == QMetaType::fromType<format::Money>())
        return ValueKind::Money;
    return ValueKind::Text;
}

// The typed cell of a value; an empty value is an empty cell.
Cell typedCell(const QVariant& value, ValueKind kind, std::uint16_t format)
{
    // Both an invalid and a null QVariant give an empty cell that still carries the column's
    // format.
    if (!value.isValid() || value.isNull())
        return Cell::empty(format);
    switch (kind) {
    case ValueKind::Money:
        // A Money value keeps its raw amount through fromMoney. Any other value in a Money column
        // is written as a double.
        if (value.metaType() == QMetaType::fromType<format::Money>())
            return Cell::fromMoney(value.value<format::Money>().raw(), format);
        return Cell::fromNumber(value.toDouble(), format);
    case ValueKind::Integer:
        return Cell::fromInteger(value.toLongLong(), format);
    case ValueKind::Number:
        return Cell::fromNumber(value.toDouble(), format);
    case ValueKind::Date:
        return Cell::fromDate(value.toDate(), format);
    case ValueKind::DateTime:
        return Cell::fromDateTime(value.toDateTime(), format);
    case ValueKind::Boolean:
        return Cell::fromBoolean(value.toBool(), format);
    case ValueKind::Text:
        break;
    }
    // writeDataRow never passes Text here. The fallback gives an empty cell.
    return Cell::empty(format);
}

// A summary's value as a number cell, its text as what the view shows.
Cell summaryCell(const QVariant& value, QStringView text, bool native, std::uint16_t format)
{
    // The cell becomes numeric, with the shown text attached, only when native formats are on and
    // grid::numericValue reads a number. Otherwise it is the text, or an empty cell when the text
    // is empty.
    if (native) {
        if (const std::optional<double> number = grid::numericValue(value))
            return Cell::fromNumber(*number, format).withDisplay(text);
    }
    return text.isEmpty() ? Cell::empty(format) : Cell::fromText(text, format);
}

// Feeds a table view into a sheet writer, row by row.
class GridSheetFeed
{
public:
    GridSheetFeed(TableView& view, const GridExportOptions& options) : view_(view), options_(options)
    {
        // Planning here fixes layout_ before operator() passes it to begin.
        planColumns();
    }

    void operator()(SheetWriter& writer)
    {
        writer.begin(layout_);
        writeHeader(writer);
        writeRows(writer);
        writeFooter(writer);
        writer.end();
    }

private:
    void planColumns()
    {
        // Header and group formats are pushed first so that their indices equal headerFormat and
        // groupFormat.
        CellFormat header;
        header.bold = true;
        header.fill = QColor(0xD4, 0xD0, 0xC8);
        header.horizontal = HorizontalAlignment::Center;
        header.vertical = VerticalAlignment::Center;
        header.wrap = true;
        header.borders = true;
        layout_.formats.push_back(header);
        CellFormat group;
        group.bold = true;
        group.fill = QColor(0xEE, 0xEE, 0xEE);
        layout_.formats.push_back(group);
        const grid::RecordSource* source = view_.recordSource();
        for (int c = 0; c < view_.columnCount(); ++c) {
            const GridColumn* column = view_.column(c);
            if (!column->isVisible())
                continue;
            ColumnPlan plan;
            plan.column = column;
            plan.field = column->fieldIndex();
            // A column with a display text handler, or with properties that show their own text,
            // is written as text, because its shown string need not follow the field's value.
            const bool ownText = column->displayTextHandler() ||
                                 (column->properties() && column->properties()->showsOwnText());
            // Typed values need native format on, a record source and a field. Otherwise the kind
            // stays Text.
            if (options_.useNativeFormat && source && plan.field >= 0 && !ownText)
                plan.kind = kindOf(source->field(plan.field).type);
            CellFormat body;
            // Only typed columns get the field's display pattern; text cells carry none.
            if (plan.kind != ValueKind::Text)
                body.pattern = displayFormatOf(view_, plan.field);
            if (column->alignment() & Qt::AlignRight)
                body.horizontal = HorizontalAlignment::Right;
            else if (column->alignment() & Qt::AlignHCenter)
                body.horizontal = HorizontalAlignment::Center;
            // Each index is taken just before its push, so it names that entry. The first visible
            // column gets body 2 and footer 3, the second gets 4 and 5.
            plan.bodyFormat = std::uint16_t(layout_.formats.size());
            layout_.formats.push_back(body);
            CellFormat footer = body;
            footer.bold = true;
            // The footer keeps the body's alignment but uses the footer summary's pattern, which
            // is empty when no footer item targets the column.
            footer.pattern = footerPattern(column);
            plan.footerFormat = std::uint16_t(layout_.formats.size());
            layout_.formats.push_back(footer);
            plans_.push_back(plan);
            // A 70-pixel column becomes 10 characters wide (70 / 7).
            layout_.columnWidths.push_back(column->width() / pixelsPerCharacter);
        }
        cells_.resize(plans_.size());
        texts_.resize(plans_.size());
    }

    // The pattern of the column's footer summary, for the typed footer value.
    QString footerPattern(const GridColumn* column) const
    {
        // The first footer item for the column decides the pattern.
        for (const grid::SummaryItem& item : view_.footerItems()) {
            if (item.column == column)
                return item.format;
        }
        return {};
    }

    void writeHeader(SheetWriter& writer)
    {
        writeBandRow(writer);
        for (std::size_t c = 0; c < plans_.size(); ++c) {
            texts_[c] = plans_[c].column->caption();
            cells_[c] = Cell::fromText(texts_[c], headerFormat);
        }
        writer.writeRow(SheetRow(cells_, {}, true));
    }

    // A banded view's band captions above the column captions, each merged over
    // its run of adjacent columns.
    void writeBandRow(SheetWriter& writer)
    {
        const auto* banded = qobject_cast<const grid::BandedTableView*>(&view_);
        // No band row is written for a plain view, a view without bands or a view with no visible
        // columns.
        if (!banded || banded->bandCount() == 0 || plans_.empty())
            return;
        std::vector<Merge> merges;
        std::size_t start = 0;
        // Consecutive columns with the same band form one run. For bands A, A, B this writes A at
        // column 0 merged over 2 columns, then B alone at column 2 with no merge. Unbanded columns
        // form runs with an empty caption.
        while (start < plans_.size()) {
            grid::GridBand* band = banded->columnBand(plans_[start].column);
            std::size_t end = start + 1;
            while (end < plans_.size() && banded->columnBand(plans_[end].column) == band)
                ++end;
            texts_[start] = band ? band->caption() : QString();
            cells_[start] = Cell::fromText(texts_[start], headerFormat);
            for (std::size_t c = start + 1; c < end; ++c)
                cells_[c] = Cell::empty(headerFormat);
            if (end - start > 1)
                merges.push_back({.column = int(start), .columns = int(end - start), .rows = 1});
            start = end;
        }
        writer.writeRow(SheetRow(cells_, merges, true));
    }

    void writeRows(SheetWriter& writer)
    {
        // Expanding lays the rows out anew, which clears the selection: the selected
        // records are taken first.
        const std::vector<int> selectedRecords =
            options_.saveAll ? std::vector<int>() : view_.selectedRecords();
        if (options_.expandGroups)
            view_.expandAll();
        if (!options_.saveAll) {
            std::vector<int> selected;
            // Records that have no row after expanding (row below zero) are dropped. Sorting makes
            // the output follow the view's row order, not the order of selection.
            for (const int record : selectedRecords) {
                if (const int row = view_.rowOfRecord(record); row >= 0)
                    selected.push_back(row);
            }
            std::sort(selected.begin(), selected.end());
            for (const int row : selected)
                writeDataRow(writer, row);
            return;
        }
        // Summaries placed in the group row travel with its text; only footer-placed ones
        // make group footer rows.
        const std::vector<grid::SummaryItem>& groupItems = view_.groupItems();
        const bool groupFooters = view_.groupFooterMode() != grid::GroupFooterMode::Hidden &&
                                  std::any_of(groupItems.begin(), groupItems.end(), [](const auto& item) {
                                      return item.place == grid::GroupSummaryPlace::Footer;
                                  });
        // Stack of open groups. Before each group row, every open group at the same or a deeper
        // level gets its footer, deepest first. For example, levels 0 and 1 followed by a new
        // level-0 row close level 1, then level 0.
        std::vector<std::pair<int, int>> openGroups; // group row, level
        const int rows = view_.rowCount();
        for (int row = 0; row < rows; ++row) {
            if (!view_.isGroupRow(row)) {
                writeDataRow(writer, row);
                continue;
            }
            const int level = view_.groupLevel(row);
            while (groupFooters && !openGroups.empty() && openGroups.back().second >= level) {
                writeGroupFooter(writer, openGroups.back().first);
                openGroups.pop_back();
            }
            if (groupFooters)
                openGroups.emplace_back(row, level);
            writeGroupRow(writer, row);
        }
        // Groups still open after the last row get their footers, innermost first.
        while (!openGroups.empty()) {
            writeGroupFooter(writer, openGroups.back().first);
            openGroups.pop_back();
        }
    }

    void writeGroupRow(SheetWriter& writer, int row)
    {
        // Every cell is reset first so values from the previous row do not carry over. The text
        // goes into column 0, which is merged across all columns when there is more than one.
        std::fill(cells_.begin(), cells_.end(), Cell::empty(groupFormat));
        texts_[0] = view_.groupRowText(row);
        cells_[0] = Cell::fromText(texts_[0], groupFormat);
        const Merge merge{.column = 0, .columns = int(plans_.size())};
        writer.writeRow(SheetRow(cells_, plans_.size() > 1 ? std::span<const Merge>(&merge, 1)
                                                           : std::span<const Merge>()));
    }

    void writeDataRow(SheetWriter& writer, int row)
    {
        const grid::RecordSource* source = view_.recordSource();
        // The record is used only for typed values. The displayed text always comes from the
        // view's row.
        const int record = view_.recordOfRow(row);
        for (std::size_t c = 0; c < plans_.size(); ++c) {
            const ColumnPlan& plan = plans_[c];
            texts_[c] = view_.cellDisplayText(row, plan.column);
            // Without a record source, typed columns fall back to their displayed text as well.
            if (plan.kind == ValueKind::Text || !source) {
                cells_[c] = texts_[c].isEmpty() ? Cell::empty(plan.bodyFormat)
                                                : Cell::fromText(texts_[c], plan.bodyFormat);
                continue;
            }
            cells_[c] = typedCell(source->value(record, plan.field), plan.kind, plan.bodyFormat)
                            .withDisplay(texts_[c]);
        }
        writer.writeRow(SheetRow(cells_));
    }

    void writeGroupFooter(SheetWriter& writer, int groupRow)
    {
        // In VisibleWhenExpanded mode a collapsed group gets no footer row. After expandAll, every
        // group is expanded.
        if (view_.groupFooterMode() == grid::GroupFooterMode::VisibleWhenExpanded &&
            !view_.isRowExpanded(groupRow))
            return;
        writeSummaryRow(writer, view_.groupItems(), [&](int item) {
            return std::pair{view_.groupFooterValue(groupRow, item), view_.groupFooterText(groupRow, item)};
        });
    }

    void writeFooter(SheetWriter& writer)
    {
        // No footer row is written when the footer is hidden or has no items.
        if (!view_.isFooterVisible() || view_.footerItems().empty())
            return;
        writeSummaryRow(writer, view_.footerItems(), [&](int item) {
            return std::pair{view_.footerValue(item), view_.footerText(item)};
        });
    }

    // One row of summaries: each column its first item's value (further items of
    // the same column add their texts on further lines).
    template <class Summary>
    void writeSummaryRow(SheetWriter& writer, const std::vector<grid::SummaryItem>& items, Summary summary)
    {
        for (std::size_t c = 0; c < plans_.size(); ++c) {
            texts_[c].clear();
            QVariant first;
            int found = 0;
            for (int i = 0; i < int(items.size()); ++i) {
                const grid::SummaryItem& item = items[std::size_t(i)];
                // Only Footer-placed items of this column count.
                if (item.column != plans_[c].column || item.place != grid::GroupSummaryPlace::Footer)
                    continue;
                auto [value, text] = summary(i);
                if (found++ == 0)
                    first = value;
                else
                    texts_[c] += u'\n';
                texts_[c] += text;
            }
            // One item gives a typed cell through summaryCell. Two items, such as a sum and a
            // count, give one text cell "sum\ncount". No item gives an empty footer cell.
            cells_[c] = found == 1
                            ? summaryCell(first, texts_[c], options_.useNativeFormat, plans_[c].footerFormat)
                        : found > 1 ? Cell::fromText(texts_[c], plans_[c].footerFormat)
                                    : Cell::empty(plans_[c].footerFormat);
        }
        writer.writeRow(SheetRow(cells_));
    }

    TableView& view_;
    GridExportOptions options_;
    SheetLayout layout_;
    std::vector<ColumnPlan> plans_;
    std::vector<Cell> cells_;
    std::vector<QString> texts_;
};

} // namespace

QString exportGrid(const QString& fileName, TableView& view, const GridExportOptions& options,
                   QStringView extension, const WriterFactory& makeWriter)
{
    // The feed is built before exportSheet runs, so the columns are planned even when the user
    // then declines to replace a file.
    GridSheetFeed feed(view, options);
    return exportSheet(fileName, extension, askBeforeReplacing(), makeWriter,
                       [&](SheetWriter& writer) { feed(writer); });
}

QString ExportGridToXLSX(const QString& fileName, TableView& view, bool expandGroups, bool saveAll,
                         bool useNativeFormat, const QString& extension)
{
    // The braced options are expandGroups, saveAll and useNativeFormat, in that order.
    return exportGrid(fileName, view, {expandGroups, saveAll, useNativeFormat}, extension,
                      [](const QString& path) { return std::make_unique<XlsxSheetWriter>(path); });
}

QString ExportGridToExcel(const QString& fileName, TableView& view, bool expandGroups, bool saveAll,
                          bool useNativeFormat, const QString& extension)
{
    return exportGrid(fileName, view, {expandGroups, saveAll, useNativeFormat}, extension,
                      [](const QString& path) { return std::make_unique<XlsSheetWriter>(path); });
}

QString ExportGridToText(const QString& fileName, TableView& view, bool expandGroups, bool saveAll,
                         const QString& separator, const QString& beginString, const QString& endString,
                         const QString& extension)
{
    TextOptions text;
    text.separator = separator;
    text.begin = beginString;
    text.end = endString;
    // Text export always writes displayed strings, because native formats are off.
    return exportGrid(fileName, view, {expandGroups, saveAll, false}, extension,
                      [text](const QString& path) { return std::make_unique<TextSheetWriter>(path, text); });
}

QString ExportGridToXML(const QString& fileName, TableView& view, bool expandGroups, bool saveAll,
                        const QString& extension)
{
    // XML export always writes typed values, because native formats are on.
    return exportGrid(fileName, view, {expandGroups, saveAll, true}, extension,
                      [](const QString& path) { return std::make_unique<XmlSheetWriter>(path); });
}

} // namespace platform::exporting
