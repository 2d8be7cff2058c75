/*
 * Implements both drag directions of the customisation form. Each list item keeps its column or
 * band index in the view under IndexRole, and startDrag sends that index as decimal text under the
 * list's MIME type. A list accepts only drags that come from elsewhere and carry its own MIME type
 * with a readable index; on a drop it passes the index to the CustomizationForm that is its
 * window, which hides that column or band. refresh() rebuilds both lists from the view's current
 * state; it runs at construction and after each columnLayoutChanged of the view.
 */
#include "platform/grid/customizationform.h"

#include "platform/grid/bandedtableview.h"
#include "platform/grid/gridtexts.h"
#include "platform/grid/tablewidgets.h"
#include "platform/ui/guard.h"

#include <QCollator>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace platform::grid {

namespace {

// Returns -1 when there is no MIME data, when the format is absent, or when the bytes do not read
// as an integer, so callers need only test for a negative index.
int indexOfMime(const QMimeData* mime, const char* type)
{
    if (!mime || !mime->hasFormat(type))
        return -1;
    bool ok = false;
    const int index = QString::fromLatin1(mime->data(type)).toInt(&ok);
    return ok ? index : -1;
}

// The items by caption in Russian order.
void fillSorted(QListWidget& list, std::vector<std::pair<QString, int>> items)
{
    // stable_sort keeps items with equal captions in their view order; the collator sorts captions
    // in Russian alphabetical order rather than by code point.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    std::stable_sort(items.begin(), items.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    // The list is cleared before refilling, so each refresh replaces every item; IndexRole holds
    // the position in the view, not in the list.
    list.clear();
    for (const auto& [caption, index] : items) {
        auto* item = new QListWidgetItem(caption, &list);
        item->setData(CustomizationList::IndexRole, index);
    }
}

} // namespace

CustomizationList::CustomizationList(TableView* view, Content content, QWidget* parent)
    : QListWidget(parent), view_(view), content_(content)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // Single selection fits startDrag, which carries only the current item.
    setSelectionMode(QAbstractItemView::SingleSelection);
}

const char* CustomizationList::mimeType() const
{
    return content_ == Content::Columns ? kColumnMimeType : kBandMimeType;
}

// The supported actions are ignored and the drag is always a move; column 3 travels as the bytes
// "3".
void CustomizationList::startDrag(Qt::DropActions)
{
    const QListWidgetItem* item = currentItem();
    if (!item)
        return;
    auto* mime = new QMimeData;
    mime->setData(mimeType(), QByteArray::number(item->data(IndexRole).toInt()));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void CustomizationList::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags that start in this same list are refused, so dropping an item back into its own list
    // does nothing.
    if (event->source() != this && indexOfMime(event->mimeData(), mimeType()) >= 0)
        event->acceptProposedAction();
}

void CustomizationList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this && indexOfMime(event->mimeData(), mimeType()) >= 0)
        event->acceptProposedAction();
}

void CustomizationList::dropEvent(QDropEvent* event)
{
    const int index = indexOfMime(event->mimeData(), mimeType());
    if (event->source() == this || index < 0)
        return;
    // The list sits inside the tab widget, so the form is reached through window(); any other
    // window ignores the drop.
    auto* form = qobject_cast<CustomizationForm*>(window());
    if (!form)
        return;
    if (content_ == Content::Columns)
        form->dropColumn(index);
    else
        form->dropBand(index);
    event->acceptProposedAction();
}

CustomizationForm::CustomizationForm(TableView* view)
    : QWidget(view, Qt::Tool), view_(view), pages_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("gridCustomizationForm"));
    setWindowTitle(texts::text(texts::kCustomizationCaption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pages_);
    columns_ = new CustomizationList(view, CustomizationList::Content::Columns, pages_);
    columns_->setObjectName(QStringLiteral("customizationColumns"));
    pages_->addTab(columns_, texts::text(texts::kCustomizationColumns));
    // The bands page exists only for a banded view; otherwise bands_ stays null, and refresh() and
    // bandList() rely on that.
    if (qobject_cast<BandedTableView*>(view)) {
        bands_ = new CustomizationList(view, CustomizationList::Content::Bands, pages_);
        bands_->setObjectName(QStringLiteral("customizationBands"));
        pages_->addTab(bands_, texts::text(texts::kCustomizationBands));
    }
    connect(view, &TableView::columnLayoutChanged, this, &CustomizationForm::refresh);
    resize(220, 320);
    refresh();
}

void CustomizationForm::refresh()
{
    std::vector<std::pair<QString, int>> hidden;
    for (int c = 0; c < view_->columnCount(); ++c) {
        const GridColumn* column = view_->column(c);
        // A column that went with its band comes back with it, not on its own.
        if (!column->isVisible() && !column->isHiddenByBand() && column->isVisibleForCustomization())
            hidden.emplace_back(column->caption(), c);
    }
    fillSorted(*columns_, std::move(hidden));
    if (bands_) {
        // The static_cast holds because bands_ is created only when the view is a BandedTableView.
        const auto* banded = static_cast<const BandedTableView*>(view_);
        std::vector<std::pair<QString, int>> hiddenBands;
        for (int b = 0; b < banded->bandCount(); ++b) {
            const GridBand* band = banded->band(b);
            if (!band->isVisible() && band->isVisibleForCustomization())
                hiddenBands.emplace_back(band->caption(), b);
        }
        fillSorted(*bands_, std::move(hiddenBands));
    }
}

void CustomizationForm::dropColumn(int column)
{
    // The index comes from drag data, so it is checked against the view before use.
    if (column < 0 || column >= view_->columnCount())
        return;
    GridColumn* dropped = view_->column(column);
    // A column kept out of customisation stays visible even when dropped into the form; dropBand
    // applies the same rule to bands.
    if (dropped->isVisibleForCustomization())
        ui::guarded([&] { dropped->setVisible(false); });
}

void CustomizationForm::dropBand(int band)
{
    auto* banded = qobject_cast<BandedTableView*>(view_);
    if (!banded || band < 0 || band >= banded->bandCount())
        return;
    GridBand* dropped = banded->band(band);
    if (dropped->isVisibleForCustomization())
        ui::guarded([&] { dropped->setVisible(false); });
}

} // namespace platform::grid
