#pragma once

#include "platform/print/printlink.h"

class QWidget;

namespace platform::grid {
class CardView;
class ChartView;
class TableView;
} // namespace platform::grid

// What the grid views hand to a print link: each view kind its own printable
// content, read from the view as it stands when the link prints.
namespace platform::print {

// A table or banded view as a table: the visible columns in the view's order
// (a banded view's band captions as a header row above the column captions),
// the rows as shown (a group row one caption across the columns, collapsed
// groups as their group rows), and the footer when the view shows it.
PrintTable gridPrintTable(const grid::TableView& view);
// A card view's cards, one per record, its rows as caption and value.
CardSet gridCardSet(const grid::CardView& view);
// A chart view's chart as it is drawn.
ChartPicture gridChartPicture(const grid::ChartView& view);

// The content of any printable view: a table, banded, card or chart view, a
// grid (the view of its active level), a cross-tab or a cross-tab's chart view.
// Anything else (or no view) prints as an empty table.
PrintSource viewPrintSource(QWidget* view);

// Binds the link to the view: it prints what the view shows at each printing,
// and an empty page once the view is gone.
void bindPrintLink(PrintLink& link, QWidget* view);

class ComponentPrinter;
// Adds the printer's next numbered link, bound to the view.
PrintLink& addViewLink(ComponentPrinter& printer, QWidget* view);

} // namespace platform::print
