#pragma once

#include "platform/print/cardlayout.h"
#include "platform/print/chartlayout.h"
#include "platform/print/pagedbody.h"
#include "platform/print/pagesetup.h"
#include "platform/print/printtable.h"

#include <QString>
#include <functional>
#include <memory>
#include <variant>

// A print link: one printable control of a window with its own page set-up.
// What it prints is taken from the control each time the link is previewed or
// printed, through its source: a table (grid table and banded views, a
// cross-tab with its row headers repeated), cards (a grid's card view) or a
// chart. A grid whose level shows a table or a chart by turns answers with
// whichever it shows.
namespace platform::print {

using PrintSource = std::variant<PrintTable, CardSet, ChartPicture>;

class PrintLink
{
public:
    explicit PrintLink(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    PageSetup& pageSetup() { return setup_; }
    const PageSetup& pageSetup() const { return setup_; }
    void setPageSetup(const PageSetup& setup) { setup_ = setup; }

    // The control's content at the moment of printing. A link with no source
    // (bound to no control) prints one empty page.
    void setSource(std::function<PrintSource()> source) { source_ = std::move(source); }
    bool hasSource() const { return bool(source_); }

    // The content laid out on the link's page set-up.
    std::unique_ptr<PagedBody> layOut() const;

private:
    QString name_;
    PageSetup setup_;
    std::function<PrintSource()> source_;
};

} // namespace platform::print
