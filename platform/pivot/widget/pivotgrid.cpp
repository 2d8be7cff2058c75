// The grid's settings and what it is linked to: the engine, the view and selection
// options, the look, field widths, the prefilter bar and its builder, progress bars,
// the style handler, the cell menu and the drill-down dataset; and the field list and
// value filter drop-down it opens. Layout, painting, hit testing, the mouse, field
// drops, selection and best fit live in pivotgrid*.cpp beside it.

#include "platform/pivot/widget/pivotgrid.h"

#include "platform/pivot/pivotdatasets.h"
#include "platform/pivot/widget/filterbuilderdialog.h"
#include "platform/pivot/widget/pivotfieldlist.h"
#include "platform/pivot/widget/pivotfilterpopup.h"
#include "platform/pivot/widget/pivotgrid_p.h"
#include "platform/pivot/widget/pivotgridtexts.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"

#include <QMenu>
#include <QScrollBar>
#include <algorithm>

namespace platform::pivot {

using namespace detail;

PivotGrid::PivotGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    installPivotTexts();
    setObjectName(QStringLiteral("PivotGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Mouse tracking lets move events reach the grid without a pressed button, which keeps the
    // last mouse position for the hit test current.
    viewport()->setMouseTracking(true);
    // With an opaque paint event Qt does not clear the viewport first, so painting must cover
    // every pixel of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // One arrow step of the vertical bar scrolls one row.
    verticalScrollBar()->setSingleStep(rowHeight());
    horizontalScrollBar()->setSingleStep(20);
    headerMenu_ = new QMenu(this);
    headerMenu_->setObjectName(QStringLiteral("PivotHeaderMenu"));
}

PivotGrid::~PivotGrid() = default;

void PivotGrid::setEngine(PivotEngine* engine)
{
    // Drops every connection from the old engine to the grid, so its changes no longer reach
    // engineChanged.
    if (engine_)
        disconnect(engine_, nullptr, this, nullptr);
    engine_ = engine;
    if (engine_)
        connect(engine_, &PivotEngine::changed, this, &PivotGrid::engineChanged);
    // Selected and focused cells are view positions of the old engine, so they are reset before
    // the new one is shown.
    selection_.clear();
    focused_ = anchor_ = {-1, -1};
    engineChanged();
}

void PivotGrid::engineChanged()
{
    // Nothing here reads the engine's results: a burst of changes recalculates once,
    // when the grid next paints or is asked about its layout.
    layoutDirty_ = true;
    viewport()->update();
    if (fieldList_)
        fieldList_->refresh();
    emit viewChanged();
}

void PivotGrid::setViewOptions(const PivotViewOptions& options)
{
    viewOptions_ = options;
    layoutDirty_ = true;
    viewport()->update();
    emit viewChanged();
}

void PivotGrid::setLookAndFeel(PivotLookAndFeel kind)
{
    lookAndFeel_ = kind;
    viewport()->update();
}

void PivotGrid::setNativeStyle(bool on)
{
    nativeStyle_ = on;
    viewport()->update();
}

void PivotGrid::setSelectionOptions(const PivotSelectionOptions& options)
{
    selectionOptions_ = options;
    // Switching off multi-select keeps only the first selected rectangle.
    if (!options.multiSelect && selection_.size() > 1)
        selection_.resize(1);
    selectionUpdated();
}

int PivotGrid::fieldWidth(const PivotField& field) const
{
    // Widths are keyed by the field's address; a field never given a width gets 130 on the rows
    // and 100 elsewhere.
    const auto it = fieldWidths_.constFind(&field);
    if (it != fieldWidths_.constEnd())
        return it.value();
    return field.area() == PivotArea::Row ? kDefaultRowFieldWidth : kDefaultWidth;
}

void PivotGrid::setFieldWidth(const PivotField& field, int width)
{
    // Widths below kMinWidth are raised to it, so 10 becomes 24; recording the field in ownWidths_
    // stops the refit after a layout change from overwriting the width.
    fieldWidths_.insert(&field, std::max(kMinWidth, width));
    ownWidths_.insert(&field);
    layoutDirty_ = true;
    viewport()->update();
    emit viewChanged();
}

void PivotGrid::setColumnGrandTotalWidth(int width)
{
    // Negative widths become 0, which means the grand-total column has no width of its own.
    columnGrandTotalWidth_ = std::max(0, width);
    layoutDirty_ = true;
    viewport()->update();
}

void PivotGrid::setRowGrandTotalWidth(int width)
{
    rowGrandTotalWidth_ = std::max(0, width);
    layoutDirty_ = true;
    viewport()->update();
}

void PivotGrid::setPrefilterBarMode(PrefilterBarMode mode)
{
    prefilterBarMode_ = mode;
    layoutDirty_ = true;
    viewport()->update();
}

void PivotGrid::setPrefilterDescription(const QString& text)
{
    prefilterDescription_ = text;
    viewport()->update();
}

void PivotGrid::setPrefilterTree(PrefilterGroup tree)
{
    prefilterTree_ = std::move(tree);
    // Without an engine the tree is kept but is neither described nor applied.
    if (!engine_)
        return;
    setPrefilterDescription(describePrefilter(prefilterTree_, *engine_));
    // The prefilter and its switch are both set inside one begin and end update pair of the
    // engine.
    engine_->beginUpdate();
    engine_->setPrefilter(toPivotFilter(prefilterTree_, *engine_));
    engine_->setPrefilterActive(true);
    engine_->endUpdate();
}

void PivotGrid::openPrefilterDialog()
{
    // Emitted first, so the owner hears of the request even when there is no engine.
    emit prefilterDialogRequested();
    if (!engine_)
        return;
    FilterBuilderDialog builder(*engine_, prefilterTree_, this);
    // The builder's applied signal puts a tree into effect while the dialog stays open; accepting
    // applies the final tree again below.
    connect(&builder, &FilterBuilderDialog::applied, this, [this](const PrefilterGroup& tree) {
        const platform::ui::WaitCursor wait;
        setPrefilterTree(tree);
        // engineChanged only marks the layout dirty, so ensureLayout lays it out now, while the
        // wait cursor is still shown.
        ensureLayout();
    });
    if (platform::ui::showModal(builder) != QDialog::Accepted)
        return;
    // A year of records regroups under the new filter.
    const platform::ui::WaitCursor wait;
    setPrefilterTree(builder.tree());
    ensureLayout();
}

bool PivotGrid::prefilterBarVisible() const
{
    switch (prefilterBarMode_) {
    case PrefilterBarMode::Always:
        return true;
    case PrefilterBarMode::Never:
        return false;
    case PrefilterBarMode::NonEmpty:
        return engine_ && !engine_->prefilter().isEmpty();
    }
    // Reached only for a mode value outside the three listed.
    return false;
}

void PivotGrid::setProgressBar(const PivotField& dataField, const PivotProgressBar& bar)
{
    PivotProgressBar b = bar;
    // Without an end colour, the bar fades to the begin colour lightened by a factor of 260
    // percent.
    if (!b.end.isValid())
        b.end = b.begin.lighter(260);
    progressBars_.insert(&dataField, b);
    viewport()->update();
}

void PivotGrid::clearProgressBar(const PivotField& dataField)
{
    progressBars_.remove(&dataField);
    viewport()->update();
}

std::optional<PivotProgressBar> PivotGrid::progressBar(const PivotField& dataField) const
{
    const auto it = progressBars_.constFind(&dataField);
    if (it == progressBars_.constEnd())
        return std::nullopt;
    return it.value();
}

void PivotGrid::setCellStyleHandler(CellStyleHandler handler)
{
    styleHandler_ = std::move(handler);
    viewport()->update();
}

void PivotGrid::setPopupMenu(QMenu* menu)
{
    popupMenu_ = menu;
}

void PivotGrid::setDrillDownDataset(PivotDrillDownDataset* dataset)
{
    drillDown_ = dataset;
    // The dataset gets the current selection at once rather than only on the next change.
    if (drillDown_)
        drillDown_->setSelection(selectedCells());
}

PivotFieldList* PivotGrid::fieldList()
{
    // Created on first use as a child of the grid, then kept.
    if (!fieldList_)
        fieldList_ = new PivotFieldList(this);
    return fieldList_;
}

void PivotGrid::showFieldList()
{
    fieldList()->refresh();
    fieldList_->show();
    fieldList_->raise();
}

void PivotGrid::hideFieldList()
{
    if (fieldList_)
        fieldList_->hide();
}

bool PivotGrid::fieldListVisible() const
{
    return fieldList_ && fieldList_->isVisible();
}

PivotFilterPopup* PivotGrid::showFilterPopup(PivotField& field)
{
    // Only one drop-down is open at a time; with WA_DeleteOnClose a closed popup deletes itself
    // and the QPointer filterPopup_ becomes null.
    if (filterPopup_)
        filterPopup_->close();
    auto* popup = new PivotFilterPopup(field, this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    filterPopup_ = popup;
    const QRect header = fieldHeaderRect(field);
    const QPoint below =
        viewport()->mapToGlobal(header.isValid() ? header.bottomLeft() + QPoint(0, 1) : QPoint());
    popup->move(below);
    popup->show();
    return popup;
}

} // namespace platform::pivot
