/*
 * Lays out a link's content. It asks the source for that content once, then hands it, with the
 * body size from the page set-up, to the layout matching its kind.
 */
#include "platform/print/printlink.h"

#include "platform/print/tablelayout.h"

namespace platform::print {

std::unique_ptr<PagedBody> PrintLink::layOut() const
{
    const QSizeF body = PageGeometry::of(setup_).body.size();
    // With no source, the link lays out an empty table.
    if (!source_)
        return std::make_unique<TableLayout>(PrintTable{}, body, setup_);
    PrintSource source = source_();
    if (auto* table = std::get_if<PrintTable>(&source))
        return std::make_unique<TableLayout>(std::move(*table), body, setup_);
    if (auto* cards = std::get_if<CardSet>(&source))
        return std::make_unique<CardLayout>(std::move(*cards), body, setup_);
    // Content that is neither a table nor cards must be the chart picture. Its layout gets the
    // body size but not the set-up.
    return std::make_unique<ChartLayout>(std::get<ChartPicture>(std::move(source)), body);
}

} // namespace platform::print
