/*
 * Turns the current view of a grid or pivot grid into something printable. Table views become
 * tables, card views become cards, and chart views become chart pictures. viewPrintSource
 * dispatches on the widget's type and goes from a grid down to its current view. bindPrintLink
 * gives a link a source function that rebuilds the printable form from the view on each call.
 */
#include "platform/print/gridprint.h"

#include "platform/grid/bandedtableview.h"
#include "platform/grid/cardview.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/widget/pivotchartconnection.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/componentprinter.h"
#include "platform/print/pivotprint.h"

#include <QPointer>

namespace platform::print {

namespace {

using grid::GridColumn;

CellAlignment alignmentOf(const GridColumn& column)
{
    // Right is tested before center, so an alignment with both flags prints right-aligned;
    // anything else prints left.
    if (column.alignment() & Qt::AlignRight)
        return CellAlignment::Right;
    if (column.alignment() & Qt::AlignHCenter)
        return CellAlignment::Center;
    return CellAlignment::Left;
}

// The band captions over runs of adjacent columns of one band.
PrintRow bandRow(const grid::BandedTableView& view, const std::vector<const GridColumn*>& columns)
{
    // Only the first cell of each run gets content; the rest stay default cells under its span.
    PrintRow row(columns.size());
    std::size_t start = 0;
    while (start < columns.size()) {
        grid::GridBand* band = view.columnBand(columns[start]);
        std::size_t end = start + 1;
        // Adjacent columns of the same band merge, and so do adjacent columns with no band. For
        // example, bands A, A, B give cells spanning 2 and 1.
        while (end < columns.size() && view.columnBand(columns[end]) == band)
            ++end;
        row[start] =
            PrintCell::center(band ? band->caption() : QString()).spanning(int(end - start)).inBold();
        start = end;
    }
    return row;
}

} // namespace

PrintTable gridPrintTable(const grid::TableView& view)
{
    PrintTable table;
    std::vector<const GridColumn*> columns;
    for (int c = 0; c < view.columnCount(); ++c) {
        // Hidden columns are left out of the widths, captions, rows and footer alike.
        if (view.column(c)->isVisible()) {
            columns.push_back(view.column(c));
            table.columnWidths.push_back(view.column(c)->width());
        }
    }
    // With no visible columns the table has neither headers nor rows.
    if (columns.empty())
        return table;
    // A band row goes above the captions only for a banded view that has at least one band.
    if (const auto* banded = qobject_cast<const grid::BandedTableView*>(&view);
        banded && banded->bandCount() > 0)
        table.headerRows.push_back(bandRow(*banded, columns));
    PrintRow captions;
    for (const GridColumn* column : columns)
        captions.push_back(PrintCell::aligned(column->caption(), alignmentOf(*column)).inBold());
    table.headerRows.push_back(std::move(captions));

    for (int r = 0; r < view.rowCount(); ++r) {
        if (view.isGroupRow(r)) {
            // A group row becomes one bold, gray-filled cell spanning all visible columns.
            table.rows.push_back({PrintCell::left(view.groupRowText(r))
                                      .spanning(int(columns.size()))
                                      .inBold()
                                      .filled(QColor(0xEE, 0xEE, 0xEE))});
            continue;
        }
        PrintRow row;
        row.reserve(columns.size());
        for (const GridColumn* column : columns)
            row.push_back(PrintCell::aligned(view.cellDisplayText(r, column), alignmentOf(*column)));
        table.rows.push_back(std::move(row));
    }

    if (view.isFooterVisible() && !view.footerItems().empty()) {
        PrintRow footer(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            QStringList texts;
            // A column can have several footer items, whose texts are stacked on separate lines in
            // one cell. A column with none gets an empty bold cell.
            for (int i = 0; i < int(view.footerItems().size()); ++i) {
                if (view.footerItems()[std::size_t(i)].column == columns[c])
                    texts << view.footerText(i);
            }
            footer[c] = PrintCell::aligned(texts.join(u'\n'), alignmentOf(*columns[c])).inBold();
        }
        table.rows.push_back(std::move(footer));
    }
    return table;
}

CardSet gridCardSet(const grid::CardView& view)
{
    CardSet set;
    set.cardWidth = view.cardWidth();
    for (int record = 0; record < view.cardCount(); ++record) {
        std::vector<CardField> card;
        for (const QString& line : view.cardLines(record)) {
            // A line is split at its first ": " into caption and value. A line without one becomes
            // a value with an empty caption.
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            if (colon < 0)
                card.push_back({QString(), line});
            else
                card.push_back({line.left(colon), line.mid(colon + 2)});
        }
        set.cards.push_back(std::move(card));
    }
    return set;
}

ChartPicture gridChartPicture(const grid::ChartView& view)
{
    return ChartPicture::of(*view.chart());
}

PrintSource viewPrintSource(QWidget* view)
{
    // A multi-level grid prints whichever view it currently shows.
    if (auto* levels = qobject_cast<grid::Grid*>(view))
        return viewPrintSource(levels->currentView());
    if (auto* table = qobject_cast<grid::TableView*>(view))
        return gridPrintTable(*table);
    if (auto* cards = qobject_cast<grid::CardView*>(view))
        return gridCardSet(*cards);
    if (auto* chart = qobject_cast<grid::ChartView*>(view))
        return gridChartPicture(*chart);
    if (auto* cross = qobject_cast<pivot::PivotGrid*>(view))
        return pivotPrintTable(*cross);
    if (auto* crossChart = qobject_cast<pivot::PivotChartView*>(view))
        return pivotChartPicture(*crossChart);
    // Any other widget, and a null one, yields an empty table.
    return PrintTable{};
}

void bindPrintLink(PrintLink& link, QWidget* view)
{
    // The QPointer becomes null once the view is destroyed, so a later call prints an empty table
    // and does not touch the deleted widget.
    link.setSource([guarded = QPointer<QWidget>(view)]() { return viewPrintSource(guarded.data()); });
}

PrintLink& addViewLink(ComponentPrinter& printer, QWidget* view)
{
    PrintLink& link = printer.addLink();
    bindPrintLink(link, view);
    return link;
}

} // namespace platform::print
