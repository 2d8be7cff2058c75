#include "platform/pivot/widget/pivotgrid.h"

#include "platform/pivot/pivotdatasets.h"
#include "platform/pivot/widget/filterbuilderdialog.h"
#include "platform/pivot/widget/pivotfieldlist.h"
#include "platform/pivot/widget/pivotfilterpopup.h"
#include "platform/pivot/widget/pivotgridtexts.h"
#include "platform/ui/localizer.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>

namespace platform::pivot {

namespace {

constexpr int kDefaultWidth = 100;
constexpr int kDefaultRowFieldWidth = 130;
constexpr int kMinWidth = 24;
constexpr int kCellPadding = 4;
constexpr int kExpandBox = 9;
constexpr int kFilterButtonWidth = 14;
constexpr int kButtonSpacing = 4;

const QColor kGridLine(0xd4, 0xda, 0xe3);
const QColor kHeaderLine(0xb9, 0xc2, 0xcf);
const QColor kText(0x1f, 0x23, 0x29);
const QColor kTotalBackground(0xee, 0xf3, 0xfa);
const QColor kGrandTotalBackground(0xe0, 0xe9, 0xf6);
const QColor kHeaderTop(0xfa, 0xfb, 0xfc);
const QColor kHeaderBottom(0xe9, 0xed, 0xf2);
const QColor kHeaderFlat(0xf3, 0xf5, 0xf8);
const QColor kTotalHeader(0xdf, 0xe8, 0xf5);
const QColor kGrandTotalHeader(0xd2, 0xdf, 0xf1);
const QColor kAreaBackground(0xf3, 0xf5, 0xf8);
const QColor kSelection(0xc7, 0xdc, 0xf5);
const QColor kFocus(0x2f, 0x6d, 0xc4);
const QColor kPrompt(0x8a, 0x93, 0xa0);
const QColor kFilterActive(0x1f, 0x5f, 0xbf);

// A header's face with its right and lower edges.
void paintFace(QPainter& p, const QRect& r, const QBrush& fill, const QColor& edge)
{
    p.fillRect(r, fill);
    p.setPen(edge);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

// The kind of a view item's cells: ordinary, a total line or the grand total.
std::uint8_t itemKind(const PivotViewItem* item)
{
    if (!item)
        return PivotCellOrdinary;
    const PivotViewItem* base = item->isDataField() ? item->parent() : item;
    if (!base || base->isGrandTotal())
        return PivotCellGrandTotal;
    return base->isTotal() ? PivotCellTotal : PivotCellOrdinary;
}

} // namespace

PivotGrid::PivotGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    installPivotTexts();
    setObjectName(QStringLiteral("PivotGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(rowHeight());
    horizontalScrollBar()->setSingleStep(20);
    headerMenu_ = new QMenu(this);
    headerMenu_->setObjectName(QStringLiteral("PivotHeaderMenu"));
}

PivotGrid::~PivotGrid() = default;

void PivotGrid::setEngine(PivotEngine* engine)
{
    if (engine_)
        disconnect(engine_, nullptr, this, nullptr);
    engine_ = engine;
    if (engine_)
        connect(engine_, &PivotEngine::changed, this, &PivotGrid::engineChanged);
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

void PivotGrid::keepSelectionInView() const
{
    if (selection_.empty())
        return;
    const QRect bounds(0, 0, columns_.leafCount(), rows_.leafCount());
    std::vector<QRect> kept;
    for (const QRect& r : selection_) {
        const QRect k = r.intersected(bounds);
        if (!k.isEmpty())
            kept.push_back(k);
    }
    if (kept == selection_)
        return;
    selection_ = std::move(kept);
    // Reported once the layout pass is over.
    QMetaObject::invokeMethod(const_cast<PivotGrid*>(this), &PivotGrid::selectionUpdated,
                              Qt::QueuedConnection);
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
    if (!options.multiSelect && selection_.size() > 1)
        selection_.resize(1);
    selectionUpdated();
}

int PivotGrid::fieldWidth(const PivotField& field) const
{
    const auto it = fieldWidths_.constFind(&field);
    if (it != fieldWidths_.constEnd())
        return it.value();
    return field.area() == PivotArea::Row ? kDefaultRowFieldWidth : kDefaultWidth;
}

void PivotGrid::setFieldWidth(const PivotField& field, int width)
{
    fieldWidths_.insert(&field, std::max(kMinWidth, width));
    layoutDirty_ = true;
    viewport()->update();
    emit viewChanged();
}

void PivotGrid::setColumnGrandTotalWidth(int width)
{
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
    if (!engine_)
        return;
    setPrefilterDescription(describePrefilter(prefilterTree_, *engine_));
    engine_->beginUpdate();
    engine_->setPrefilter(toPivotFilter(prefilterTree_, *engine_));
    engine_->setPrefilterActive(true);
    engine_->endUpdate();
}

void PivotGrid::openPrefilterDialog()
{
    emit prefilterDialogRequested();
    if (!engine_)
        return;
    FilterBuilderDialog builder(*engine_, prefilterTree_, this);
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
    return false;
}

void PivotGrid::setProgressBar(const PivotField& dataField, const PivotProgressBar& bar)
{
    PivotProgressBar b = bar;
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
    if (drillDown_)
        drillDown_->setSelection(selectedCells());
}

// ---------------------------------------------------------------------------------
// Layout

int PivotGrid::rowHeight() const
{
    if (rowHeight_ == 0)
        rowHeight_ = fontMetrics().height() + 6;
    return rowHeight_;
}

int PivotGrid::headerLineHeight() const
{
    return rowHeight() + 2;
}

void PivotGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        rowHeight_ = 0;
        layoutDirty_ = true;
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

int PivotGrid::fieldButtonWidth(const PivotField& field, PivotArea area) const
{
    int w = fontMetrics().horizontalAdvance(field.caption()) + 2 * 8;
    if (area == PivotArea::Row || area == PivotArea::Column)
        w += 10; // sort arrow
    if (area != PivotArea::Data)
        w += kFilterButtonWidth;
    return w;
}

const PivotField* PivotGrid::columnKey(int column) const
{
    const PivotViewItem* item = engine_->viewColumnItem(column);
    if (!item)
        return nullptr;
    if (item->isDataField()) {
        const PivotViewItem* base = item->parent();
        if (engine_->dataFields().size() > 1 || !base || !base->field())
            return item->field();
        return base->field();
    }
    if (item->field())
        return item->field();
    const auto& data = engine_->dataFields();
    return data.empty() ? nullptr : data.front();
}

int PivotGrid::computeColumnWidth(int column) const
{
    if (columnGrandTotalWidth_ > 0 && itemKind(engine_->viewColumnItem(column)) == PivotCellGrandTotal &&
        !engine_->areaFields(PivotArea::Column).empty())
        return columnGrandTotalWidth_;
    const PivotField* key = columnKey(column);
    return key ? fieldWidth(*key) : kDefaultWidth;
}

int PivotGrid::computeRowLevelWidth(int level) const
{
    if (rows_.isDataLevel(level)) {
        int w = kDefaultWidth;
        for (const PivotField* f : engine_->dataFields())
            w = std::max(w, fieldWidth(*f));
        return w;
    }
    if (const PivotField* f = rows_.levelField(level))
        return fieldWidth(*f);
    return rowGrandTotalWidth_ > 0 ? rowGrandTotalWidth_ : kDefaultRowFieldWidth;
}

void PivotGrid::ensureLayout() const
{
    if (!layoutDirty_)
        return;
    layoutDirty_ = false;
    if (engine_) {
        columns_.build(*engine_, false);
        rows_.build(*engine_, true);
    } else {
        columns_ = PivotHeaderLayout();
        rows_ = PivotHeaderLayout();
    }
    const int columnCount = columns_.leafCount();
    columnX_.assign(static_cast<std::size_t>(columnCount) + 1, 0);
    for (int c = 0; c < columnCount; ++c)
        columnX_[c + 1] = columnX_[c] + computeColumnWidth(c);
    rowLevelX_.assign(static_cast<std::size_t>(rows_.levelCount()) + 1, 0);
    for (int l = 0; l < rows_.levelCount(); ++l)
        rowLevelX_[l + 1] = rowLevelX_[l] + computeRowLevelWidth(l);
    layoutAreas();
    keepSelectionInView();
    // The scroll bars follow the layout; they are the only state a layout pass changes
    // outside its own caches.
    const_cast<PivotGrid*>(this)->updateScrollBars();
}

void PivotGrid::layoutAreas() const
{
    buttons_.clear();
    const int buttonHeight = headerLineHeight();
    filterAreaHeight_ =
        viewOptions_.filterArea ? buttonHeight + 8 + (viewOptions_.filterSeparator ? 3 : 0) : 0;
    fieldLineHeight_ = viewOptions_.columnArea || viewOptions_.dataArea ? buttonHeight + 6 : 0;
    const int columnHeadersHeight = viewOptions_.columnHeaders ? columns_.levelCount() * rowHeight() : 0;
    const int rowFieldLine = viewOptions_.rowArea ? buttonHeight + 4 : 0;
    topHeight_ = filterAreaHeight_ + fieldLineHeight_ + std::max(columnHeadersHeight, rowFieldLine);
    rowHeaderWidth_ = viewOptions_.rowHeaders ? rowLevelX_.back() : 0;
    prefilterHeight_ = prefilterBarVisible() ? buttonHeight + 8 : 0;
    if (!engine_)
        return;

    auto place = [&](PivotArea area, int x, int y) {
        for (PivotField* f : engine_->areaFields(area)) {
            if (f->hidden())
                continue;
            FieldButton b;
            b.field = f;
            b.area = area;
            b.rect = QRect(x, y, fieldButtonWidth(*f, area), buttonHeight);
            if (area != PivotArea::Data)
                b.filterButton = QRect(b.rect.right() - kFilterButtonWidth, b.rect.top() + 1,
                                       kFilterButtonWidth - 1, b.rect.height() - 2);
            buttons_.push_back(b);
            x = b.rect.right() + 1 + kButtonSpacing;
        }
        return x;
    };
    if (viewOptions_.filterArea)
        place(PivotArea::Filter, 4, 4);
    int columnStart = std::max(rowHeaderWidth_, 0) + 4;
    if (viewOptions_.dataArea) {
        const int end = place(PivotArea::Data, 4, filterAreaHeight_ + 3);
        columnStart = std::max(columnStart, end + 8);
    }
    if (viewOptions_.columnArea)
        place(PivotArea::Column, columnStart, filterAreaHeight_ + 3);
    if (viewOptions_.rowArea) {
        const int y = topHeight_ - buttonHeight - 2;
        int level = 0;
        for (PivotField* f : engine_->areaFields(PivotArea::Row)) {
            if (f->hidden())
                continue;
            FieldButton b;
            b.field = f;
            b.area = PivotArea::Row;
            const int left =
                level < static_cast<int>(rowLevelX_.size()) - 1 ? rowLevelX_[level] : rowLevelX_.back();
            const int width = std::max(fieldButtonWidth(*f, PivotArea::Row) - 20,
                                       level < rows_.levelCount() ? computeRowLevelWidth(level) - 4 : 60);
            b.rect = QRect(left + 2, y, width, buttonHeight);
            b.filterButton = QRect(b.rect.right() - kFilterButtonWidth, b.rect.top() + 1,
                                   kFilterButtonWidth - 1, b.rect.height() - 2);
            buttons_.push_back(b);
            ++level;
        }
    }
    if (prefilterHeight_ > 0) {
        const QRect bar(0, viewport()->height() - prefilterHeight_, viewport()->width(), prefilterHeight_);
        prefilterCheckRect_ = QRect(bar.left() + 8, bar.center().y() - 6, 13, 13);
        const QString caption = platform::ui::text("scxPrefilterCustomizeButtonCaption");
        const int w = fontMetrics().horizontalAdvance(caption) + 20;
        prefilterButtonRect_ = QRect(bar.right() - w - 6, bar.top() + 4, w, bar.height() - 8);
    } else {
        prefilterCheckRect_ = prefilterButtonRect_ = QRect();
    }
}

void PivotGrid::updateScrollBars()
{
    const QRect data = dataViewRect();
    const int totalWidth = columnX_.empty() ? 0 : columnX_.back();
    horizontalScrollBar()->setPageStep(std::max(1, data.width()));
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth - data.width()));
    verticalScrollBar()->setSingleStep(rowHeight());
    verticalScrollBar()->setPageStep(std::max(rowHeight(), data.height() / rowHeight() * rowHeight()));
    // The last row must be reachable in whole rows.
    const int rowsShown = std::max(1, data.height() / rowHeight());
    verticalScrollBar()->setRange(0, std::max(0, (rows_.leafCount() - rowsShown) * rowHeight()));
}

QRect PivotGrid::dataViewRect() const
{
    return QRect(rowHeaderWidth_, topHeight_, std::max(0, viewport()->width() - rowHeaderWidth_),
                 std::max(0, viewport()->height() - topHeight_ - prefilterHeight_));
}

QRect PivotGrid::areaRect(PivotArea area) const
{
    ensureLayout();
    const int w = viewport()->width();
    int columnStart = rowHeaderWidth_;
    for (const FieldButton& b : buttons_) {
        if (b.area == PivotArea::Data)
            columnStart = std::max(columnStart, b.rect.right() + 8);
    }
    switch (area) {
    case PivotArea::Filter:
        return viewOptions_.filterArea ? QRect(0, 0, w, filterAreaHeight_) : QRect();
    case PivotArea::Data:
        return viewOptions_.dataArea ? QRect(0, filterAreaHeight_, columnStart, fieldLineHeight_) : QRect();
    case PivotArea::Column:
        // The field line right of the data fields and the column headers below it.
        return viewOptions_.columnArea
                   ? QRect(columnStart, filterAreaHeight_, w - columnStart, fieldLineHeight_)
                         .united(QRect(rowHeaderWidth_, filterAreaHeight_ + fieldLineHeight_,
                                       w - rowHeaderWidth_,
                                       topHeight_ - filterAreaHeight_ - fieldLineHeight_))
                   : QRect();
    case PivotArea::Row:
        return viewOptions_.rowArea
                   ? QRect(0, filterAreaHeight_ + fieldLineHeight_, std::max(rowHeaderWidth_, 60),
                           viewport()->height() - filterAreaHeight_ - fieldLineHeight_ - prefilterHeight_)
                   : QRect();
    }
    return {};
}

int PivotGrid::columnAtX(int x) const
{
    const QRect data = dataViewRect();
    if (x < data.left() || x > data.right() || columnX_.size() < 2)
        return -1;
    const int content = x - data.left() + horizontalScrollBar()->value();
    const auto it = std::upper_bound(columnX_.begin(), columnX_.end(), content);
    const int c = static_cast<int>(it - columnX_.begin()) - 1;
    return c >= 0 && c < columns_.leafCount() ? c : -1;
}

int PivotGrid::rowAtY(int y) const
{
    const QRect data = dataViewRect();
    if (y < data.top() || y > data.bottom())
        return -1;
    const int r = (y - data.top() + verticalScrollBar()->value()) / rowHeight();
    return r >= 0 && r < rows_.leafCount() ? r : -1;
}

int PivotGrid::firstVisibleRow() const
{
    ensureLayout();
    return verticalScrollBar()->value() / rowHeight();
}

int PivotGrid::firstVisibleColumn() const
{
    ensureLayout();
    const auto it = std::upper_bound(columnX_.begin(), columnX_.end(), horizontalScrollBar()->value());
    return std::max(0, static_cast<int>(it - columnX_.begin()) - 1);
}

int PivotGrid::visibleRowCount() const
{
    ensureLayout();
    const int first = firstVisibleRow();
    const int shown = (dataViewRect().height() + rowHeight() - 1) / rowHeight();
    return std::max(0, std::min(shown, rows_.leafCount() - first));
}

int PivotGrid::visibleColumnCount() const
{
    ensureLayout();
    const int first = firstVisibleColumn();
    const int right = horizontalScrollBar()->value() + dataViewRect().width();
    int c = first;
    while (c < columns_.leafCount() && columnX_[c] < right)
        ++c;
    return c - first;
}

const PivotHeaderLayout& PivotGrid::columnHeaderLayout() const
{
    ensureLayout();
    return columns_;
}

const PivotHeaderLayout& PivotGrid::rowHeaderLayout() const
{
    ensureLayout();
    return rows_;
}

int PivotGrid::columnWidth(int column) const
{
    ensureLayout();
    if (column < 0 || column >= columns_.leafCount())
        return 0;
    return columnX_[column + 1] - columnX_[column];
}

int PivotGrid::rowHeaderLevelWidth(int level) const
{
    ensureLayout();
    if (level < 0 || level >= rows_.levelCount())
        return 0;
    return rowLevelX_[level + 1] - rowLevelX_[level];
}

QRect PivotGrid::cellRect(int row, int column) const
{
    ensureLayout();
    if (row < 0 || column < 0 || row >= rows_.leafCount() || column >= columns_.leafCount())
        return {};
    const QRect data = dataViewRect();
    return QRect(data.left() + columnX_[column] - horizontalScrollBar()->value(),
                 data.top() + row * rowHeight() - verticalScrollBar()->value(), columnWidth(column),
                 rowHeight());
}

QRect PivotGrid::columnHeaderRect(const PivotHeaderCell& cell) const
{
    ensureLayout();
    if (!cell.isValid() || !viewOptions_.columnHeaders)
        return {};
    const int top = topHeight_ - columns_.levelCount() * rowHeight();
    const int x0 = rowHeaderWidth_ + columnX_[cell.firstLeaf] - horizontalScrollBar()->value();
    const int x1 = rowHeaderWidth_ + columnX_[cell.lastLeaf + 1] - horizontalScrollBar()->value();
    return QRect(x0, top + cell.firstLevel * rowHeight(), x1 - x0,
                 (cell.lastLevel - cell.firstLevel + 1) * rowHeight());
}

QRect PivotGrid::rowHeaderRect(const PivotHeaderCell& cell) const
{
    ensureLayout();
    if (!cell.isValid() || !viewOptions_.rowHeaders)
        return {};
    const int y0 = topHeight_ + cell.firstLeaf * rowHeight() - verticalScrollBar()->value();
    return QRect(rowLevelX_[cell.firstLevel], y0,
                 rowLevelX_[cell.lastLevel + 1] - rowLevelX_[cell.firstLevel],
                 (cell.lastLeaf - cell.firstLeaf + 1) * rowHeight());
}

const PivotGrid::FieldButton* PivotGrid::buttonOf(const PivotField& field) const
{
    ensureLayout();
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [&field](const FieldButton& b) { return b.field == &field; });
    return found == buttons_.end() ? nullptr : &*found;
}

QRect PivotGrid::fieldHeaderRect(const PivotField& field) const
{
    const FieldButton* button = buttonOf(field);
    return button ? button->rect : QRect();
}

QRect PivotGrid::filterButtonRect(const PivotField& field) const
{
    const FieldButton* button = buttonOf(field);
    return button ? button->filterButton : QRect();
}

QRect PivotGrid::headerContentRect(const QRect& r, const PivotHeaderCell& cell, bool rows) const
{
    // A header larger than what is shown of it keeps its button and text in sight: a
    // tall row header at the top of the visible rows, a wide column header at the left
    // of the visible columns.
    const QRect data = dataViewRect();
    QRect content = r;
    if (rows) {
        content.setTop(std::max(r.top(), data.top()));
        content.setHeight(std::max(0, std::min(rowHeight(), r.bottom() - content.top() + 1)));
    } else {
        content.setLeft(std::min(std::max(r.left(), data.left()), r.right()));
        if (cell.lastLevel == cell.firstLevel)
            content.setHeight(std::min(r.height(), rowHeight()));
    }
    return content;
}

QRect PivotGrid::expandButtonRect(const PivotHeaderCell& cell, bool rows) const
{
    if (!cell.isValid() || cell.grandTotal || cell.item->kind() != PivotViewItem::Kind::Value ||
        !cell.item->group() || cell.item->group()->childCount() == 0)
        return {};
    const QRect r = rows ? rowHeaderRect(cell) : columnHeaderRect(cell);
    if (r.isEmpty())
        return {};
    const QRect content = headerContentRect(r, cell, rows);
    return QRect(content.left() + kCellPadding, content.top() + (content.height() - kExpandBox) / 2,
                 kExpandBox, kExpandBox);
}

// ---------------------------------------------------------------------------------
// Cells

std::uint8_t PivotGrid::cellKind(int row, int column) const
{
    const std::uint8_t rk = itemKind(engine_->viewRowItem(row));
    const std::uint8_t ck = itemKind(engine_->viewColumnItem(column));
    if (rk == PivotCellGrandTotal || ck == PivotCellGrandTotal)
        return PivotCellGrandTotal;
    if (rk == PivotCellTotal || ck == PivotCellTotal)
        return PivotCellTotal;
    return PivotCellOrdinary;
}

PivotCellStyle PivotGrid::cellStyle(int row, int column) const
{
    PivotCellStyle style;
    style.text = kText;
    style.background = Qt::white;
    if (!engine_ || row < 0 || column < 0 || row >= engine_->viewRowCount() ||
        column >= engine_->viewColumnCount())
        return style;
    const std::uint8_t kind = cellKind(row, column);
    if (kind == PivotCellGrandTotal)
        style.background = kGrandTotalBackground;
    else if (kind == PivotCellTotal)
        style.background = kTotalBackground;
    if (styleHandler_) {
        PivotCellContext context;
        context.row = row;
        context.column = column;
        const int dataIndex = engine_->cellDataIndex(row, column);
        const auto& data = engine_->dataFields();
        context.dataField =
            dataIndex >= 0 && dataIndex < static_cast<int>(data.size()) ? data[dataIndex] : nullptr;
        context.rowItem = engine_->viewRowItem(row);
        context.columnItem = engine_->viewColumnItem(column);
        context.value = engine_->cellValue(row, column);
        context.total = kind == PivotCellTotal;
        context.grandTotal = kind == PivotCellGrandTotal;
        styleHandler_(context, style);
    }
    return style;
}

QFont PivotGrid::cellFont(const PivotCellStyle& style) const
{
    QFont f = font();
    f.setBold(style.bold);
    return f;
}

QColor PivotGrid::headerBackground(bool total, bool grandTotal) const
{
    return grandTotal ? kGrandTotalHeader : total ? kTotalHeader : kHeaderBottom;
}

// ---------------------------------------------------------------------------------
// Painting

void PivotGrid::paintEvent(QPaintEvent* event)
{
    ensureLayout();
    QPainter p(viewport());
    p.fillRect(event->rect(), Qt::white);
    p.setFont(font());
    const QRect data = dataViewRect();
    if (engine_) {
        paintCells(p, data);
        if (viewOptions_.columnHeaders)
            paintColumnHeaders(p, QRect(data.left(), topHeight_ - columns_.levelCount() * rowHeight(),
                                        data.width(), columns_.levelCount() * rowHeight()));
        if (viewOptions_.rowHeaders)
            paintRowHeaders(p, QRect(0, data.top(), rowHeaderWidth_, data.height()));
    }
    paintFieldAreas(p);
    paintPrefilterBar(p);
    paintDragIndicator(p);
}

void PivotGrid::paintCells(QPainter& p, const QRect& area) const
{
    p.save();
    p.setClipRect(area);
    const bool active = hasFocus();
    const bool showSelection = active || !selectionOptions_.hideSelection;
    const bool showFocus = active || !selectionOptions_.hideFocusRect;
    const int rowCount = rows_.leafCount();
    const int columnCount = columns_.leafCount();
    const int sourceRecords = engine_->source() ? engine_->source()->recordCount() : 0;
    if (sourceRecords == 0 || rowCount == 0 || columnCount == 0) {
        p.setPen(kPrompt);
        p.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
                   platform::ui::text("scxNoDataToDisplay"));
        p.restore();
        return;
    }
    const int h = rowHeight();
    const int firstRow = verticalScrollBar()->value() / h;
    const int lastRow = std::min(rowCount - 1, firstRow + area.height() / h + 1);
    const int firstColumn = firstVisibleColumn();
    const int scrollX = horizontalScrollBar()->value();
    const int right = scrollX + area.width();
    int lastColumn = firstColumn;
    while (lastColumn + 1 < columnCount && columnX_[lastColumn + 1] < right)
        ++lastColumn;

    const QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics normalMetrics(normal);
    const QFontMetrics boldMetrics(bold);
    const auto& dataFields = engine_->dataFields();
    // Kinds per visible row and column, so a cell's kind is a look-up.
    std::vector<std::uint8_t> columnKinds;
    for (int c = firstColumn; c <= lastColumn; ++c)
        columnKinds.push_back(itemKind(engine_->viewColumnItem(c)));
    const auto combine = [](std::uint8_t a, std::uint8_t b) -> std::uint8_t {
        if ((a | b) & PivotCellGrandTotal)
            return PivotCellGrandTotal;
        return (a | b) & PivotCellTotal ? PivotCellTotal : PivotCellOrdinary;
    };
    const bool anySelection = showSelection && !selection_.empty();
    const int ascent = normalMetrics.ascent();
    QString text;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = area.top() + r * h - verticalScrollBar()->value();
        const std::uint8_t rowKind = itemKind(engine_->viewRowItem(r));
        const int baseline = y + (h - normalMetrics.height()) / 2 + ascent;
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const QRect cell(area.left() + columnX_[c] - scrollX, y, columnX_[c + 1] - columnX_[c], h);
            const std::uint8_t kind =
                combine(rowKind, columnKinds[static_cast<std::size_t>(c - firstColumn)]);
            PivotCellStyle style;
            if (styleHandler_) {
                style = cellStyle(r, c);
            } else {
                style.text = kText;
                style.background = kind == PivotCellGrandTotal ? kGrandTotalBackground
                                   : kind == PivotCellTotal    ? kTotalBackground
                                                               : QColor(Qt::white);
            }
            const bool selected = anySelection && isCellSelected(r, c);
            if (selected)
                p.fillRect(cell, kSelection);
            else if (kind != PivotCellOrdinary || style.background != Qt::white)
                p.fillRect(cell, style.background);
            const int dataIndex = engine_->cellDataIndex(r, c);
            const PivotField* dataField = dataIndex >= 0 && dataIndex < static_cast<int>(dataFields.size())
                                              ? dataFields[dataIndex]
                                              : nullptr;
            text = engine_->cellDisplayText(r, c);
            if (text.isEmpty())
                continue;
            const PivotValue value = engine_->cellValue(r, c);
            const QRect textRect = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
            const bool right = value.isNumber() || value.isNull();
            const QFontMetrics& metrics = style.bold ? boldMetrics : normalMetrics;
            if (style.bold)
                p.setFont(bold);
            p.setPen(style.text);
            const PivotProgressBar* bar = nullptr;
            if (dataField && !progressBars_.isEmpty()) {
                const auto it = progressBars_.constFind(dataField);
                if (it != progressBars_.constEnd())
                    bar = &it.value();
            }
            const int advance = metrics.horizontalAdvance(text);
            if (bar && value.isNumber()) {
                const double share =
                    std::clamp(value.toReal() / (bar->maximum > 0 ? bar->maximum : 100.0), 0.0, 1.0);
                const QRect track = cell.adjusted(2, 3, -2, -3);
                const QRect filled(track.left(), track.top(), static_cast<int>(track.width() * share),
                                   track.height());
                if (filled.width() > 0) {
                    QLinearGradient g(filled.topLeft(), filled.topRight());
                    g.setColorAt(0, bar->begin);
                    g.setColorAt(1, bar->end);
                    p.fillRect(filled, g);
                }
                const int x = right ? textRect.right() + 1 - advance : textRect.left();
                p.drawText(x, baseline, text);
                // The text stays readable over the dark part of the bar.
                if (filled.width() > 0 && bar->begin.lightness() < 128) {
                    p.save();
                    p.setClipRect(filled.intersected(area));
                    p.setPen(Qt::white);
                    p.drawText(x, baseline, text);
                    p.restore();
                }
            } else if (advance > textRect.width()) {
                if (viewOptions_.markNarrowCells) {
                    const int hashWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
                    const QString marks(std::max(1, textRect.width() / hashWidth), QLatin1Char('#'));
                    p.drawText(textRect.right() + 1 - metrics.horizontalAdvance(marks), baseline, marks);
                } else {
                    p.drawText(textRect, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                               metrics.elidedText(text, Qt::ElideRight, textRect.width()));
                }
            } else {
                p.drawText(right ? textRect.right() + 1 - advance : textRect.left(), baseline, text);
            }
            if (style.bold)
                p.setFont(normal);
        }
    }
    // Grid lines in one pass over the visible rows and columns.
    p.setPen(kGridLine);
    const int bottom =
        std::min(area.bottom(), area.top() + (lastRow + 1) * h - verticalScrollBar()->value() - 1);
    const int rightEdge = std::min(area.right(), area.left() + columnX_[lastColumn + 1] - scrollX - 1);
    // The last line of an outer group gets the header's darker line, so the blocks of a
    // month or a department stand apart.
    const auto endsOuterGroup = [](const PivotHeaderLayout& layout, int leaf) {
        return layout.levelCount() > 1 && layout.cellAt(0, leaf).lastLeaf == leaf;
    };
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const int x = area.left() + columnX_[c + 1] - scrollX - 1;
        p.setPen(endsOuterGroup(columns_, c) ? kHeaderLine : kGridLine);
        p.drawLine(x, area.top(), x, bottom);
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = area.top() + (r + 1) * h - verticalScrollBar()->value() - 1;
        p.setPen(endsOuterGroup(rows_, r) ? kHeaderLine : kGridLine);
        p.drawLine(area.left(), y, rightEdge, y);
    }
    if (showFocus && focused_.first >= firstRow && focused_.first <= lastRow &&
        focused_.second >= firstColumn && focused_.second <= lastColumn) {
        p.setPen(QPen(kFocus, 1));
        p.drawRect(cellRect(focused_.first, focused_.second).adjusted(0, 0, -1, -1));
    }
    p.restore();
}

void PivotGrid::paintHeaderCell(QPainter& p, const QRect& r, const PivotHeaderCell& cell, bool rows) const
{
    const bool total = cell.isTotal();
    const bool grand = cell.isGrandTotalCell();
    if (total || grand) {
        paintFace(p, r, headerBackground(total, grand), kHeaderLine);
    } else {
        paintHeaderFace(p, r, r.height() > 2 * rowHeight());
    }
    const QRect content = headerContentRect(r, cell, rows);
    int textLeft = content.left() + kCellPadding;
    const QRect box = expandButtonRect(cell, rows);
    if (!box.isEmpty()) {
        p.setPen(QColor(0x7d, 0x89, 0x99));
        p.setBrush(Qt::white);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(QColor(0x33, 0x3a, 0x44));
        const int cy = box.top() + box.height() / 2;
        const int cx = box.left() + box.width() / 2;
        p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
        if (!cell.item->group()->expanded())
            p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
        p.setBrush(Qt::NoBrush);
        textLeft = box.right() + 5;
    }
    QFont f = font();
    f.setBold(grand);
    p.setFont(f);
    p.setPen(kText);
    const QRect textRect(textLeft, content.top(), std::max(0, content.right() - kCellPadding - textLeft + 1),
                         content.height());
    const bool dataCaption = cell.item && cell.item->isDataField() && !cell.grandTotal;
    const Qt::Alignment align = (dataCaption && !rows ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    p.drawText(textRect, align, QFontMetrics(f).elidedText(cell.text(), Qt::ElideRight, textRect.width()));
}

void PivotGrid::paintHeaderFace(QPainter& p, const QRect& r, bool tall) const
{
    if (nativeStyle_) {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = r;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &p, this);
        return;
    }
    const auto face = [&p, &r](const QBrush& fill, const QColor& edge) { paintFace(p, r, fill, edge); };
    switch (lookAndFeel_) {
    case PivotLookAndFeel::Flat:
        face(QColor(0xe4, 0xe4, 0xe4), QColor(0x80, 0x80, 0x80));
        break;
    case PivotLookAndFeel::Standard:
        // Raised: light upper and left edges, dark lower and right ones.
        face(QColor(0xd4, 0xd0, 0xc8), QColor(0x40, 0x40, 0x40));
        p.setPen(Qt::white);
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        break;
    case PivotLookAndFeel::UltraFlat:
        face(QColor(0xfa, 0xfa, 0xfa), QColor(0xcc, 0xcc, 0xcc));
        break;
    case PivotLookAndFeel::Office11: {
        // A group spanning many rows has a flat face: a gradient would darken its foot.
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, kHeaderTop);
        g.setColorAt(1, kHeaderBottom);
        face(tall ? QBrush(kHeaderFlat) : QBrush(g), kHeaderLine);
        break;
    }
    }
}

void PivotGrid::paintColumnHeaders(QPainter& p, const QRect& area) const
{
    p.save();
    p.setClipRect(area);
    const int count = columns_.leafCount();
    if (count > 0) {
        const int first = firstVisibleColumn();
        const int right = horizontalScrollBar()->value() + area.width();
        for (int level = 0; level < columns_.levelCount(); ++level) {
            for (int c = first; c < count && columnX_[c] < right; ++c) {
                const PivotHeaderCell cell = columns_.cellAt(level, c);
                if (!cell.isValid() || cell.firstLevel != level || std::max(cell.firstLeaf, first) != c)
                    continue;
                paintHeaderCell(p, columnHeaderRect(cell), cell, false);
            }
        }
    }
    p.restore();
}

void PivotGrid::paintRowHeaders(QPainter& p, const QRect& area) const
{
    p.save();
    p.setClipRect(area);
    const int count = rows_.leafCount();
    if (count > 0) {
        const int first = verticalScrollBar()->value() / rowHeight();
        const int last = std::min(count - 1, first + area.height() / rowHeight() + 1);
        for (int level = 0; level < rows_.levelCount(); ++level) {
            for (int r = first; r <= last; ++r) {
                const PivotHeaderCell cell = rows_.cellAt(level, r);
                if (!cell.isValid() || cell.firstLevel != level || std::max(cell.firstLeaf, first) != r)
                    continue;
                paintHeaderCell(p, rowHeaderRect(cell), cell, true);
            }
        }
    }
    p.restore();
}

void PivotGrid::paintFieldButton(QPainter& p, const FieldButton& b, bool ghost) const
{
    const QRect r = b.rect;
    if (lookAndFeel_ == PivotLookAndFeel::Office11 && !nativeStyle_) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, ghost ? QColor(0xe8, 0xf0, 0xfb) : QColor(0xff, 0xff, 0xff));
        g.setColorAt(1, ghost ? QColor(0xcd, 0xdc, 0xf2) : QColor(0xe2, 0xe7, 0xee));
        p.fillPath(path, g);
        p.setPen(QColor(0x98, 0xa6, 0xb8));
        p.drawPath(path);
    } else {
        paintHeaderFace(p, r, false);
        if (!nativeStyle_ && lookAndFeel_ != PivotLookAndFeel::Standard) {
            // The buttons' left and upper edges too, so each stands apart from the area.
            p.setPen(lookAndFeel_ == PivotLookAndFeel::Flat ? QColor(0x80, 0x80, 0x80) : QColor(0xcc, 0xcc, 0xcc));
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
        }
    }
    p.setPen(kText);
    p.setFont(font());
    int right = r.right() - 6;
    if (b.area != PivotArea::Data)
        right = b.filterButton.left() - 2;
    if (b.area == PivotArea::Row || b.area == PivotArea::Column) {
        // The sort arrow: up for ascending, down for descending.
        const int cx = right - 4;
        const int cy = r.center().y();
        QPolygon arrow;
        if (b.field->sortOrder() == SortOrder::Ascending)
            arrow << QPoint(cx - 3, cy + 2) << QPoint(cx + 3, cy + 2) << QPoint(cx, cy - 2);
        else
            arrow << QPoint(cx - 3, cy - 2) << QPoint(cx + 3, cy - 2) << QPoint(cx, cy + 2);
        p.setBrush(QColor(0x5a, 0x66, 0x75));
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
        p.setBrush(Qt::NoBrush);
        p.setPen(kText);
        right -= 10;
    }
    const QRect textRect(r.left() + 8, r.top(), std::max(0, right - r.left() - 8), r.height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(b.field->caption(), Qt::ElideRight, textRect.width()));
    if (b.area != PivotArea::Data) {
        const QRect f = b.filterButton;
        p.setPen(QColor(0xc4, 0xcc, 0xd7));
        p.drawLine(f.left(), f.top() + 3, f.left(), f.bottom() - 3);
        const QColor arrowColour = b.field->hasFilter() ? kFilterActive : QColor(0x4a, 0x55, 0x63);
        QPolygon arrow;
        const int cx = f.center().x() + 1;
        const int cy = f.center().y();
        arrow << QPoint(cx - 3, cy - 1) << QPoint(cx + 3, cy - 1) << QPoint(cx, cy + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(arrowColour);
        p.drawPolygon(arrow);
        if (b.field->hasFilter())
            p.fillRect(QRect(f.left() + 3, f.bottom() - 3, f.width() - 5, 2), kFilterActive);
        p.setBrush(Qt::NoBrush);
    }
}

void PivotGrid::paintFieldAreas(QPainter& p) const
{
    const int w = viewport()->width();
    auto prompt = [&](const QRect& r, const char* id) {
        QFont f = font();
        f.setItalic(true);
        p.setFont(f);
        p.setPen(kPrompt);
        p.drawText(r.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, platform::ui::text(id));
        p.setFont(font());
    };
    auto hasButtons = [&](PivotArea area) {
        return std::any_of(buttons_.begin(), buttons_.end(),
                           [&](const FieldButton& b) { return b.area == area; });
    };
    if (viewOptions_.filterArea) {
        const QRect r(0, 0, w, filterAreaHeight_);
        p.fillRect(r, kAreaBackground);
        if (viewOptions_.filterSeparator) {
            p.setPen(kHeaderLine);
            p.drawLine(0, r.bottom() - 1, w, r.bottom() - 1);
            p.setPen(Qt::white);
            p.drawLine(0, r.bottom(), w, r.bottom());
        }
        if (!hasButtons(PivotArea::Filter))
            prompt(QRect(0, 4, w, headerLineHeight()), "scxDropFilterFields");
    }
    // The corner above the row headers and the field line above the column headers.
    const int columnHeadersHeight = viewOptions_.columnHeaders ? columns_.levelCount() * rowHeight() : 0;
    p.fillRect(QRect(0, filterAreaHeight_, std::max(rowHeaderWidth_, 1), topHeight_ - filterAreaHeight_),
               kAreaBackground);
    p.fillRect(QRect(rowHeaderWidth_, filterAreaHeight_, w - rowHeaderWidth_,
                     topHeight_ - filterAreaHeight_ - columnHeadersHeight),
               kAreaBackground);
    p.setPen(kHeaderLine);
    p.drawLine(rowHeaderWidth_ - 1, filterAreaHeight_, rowHeaderWidth_ - 1, topHeight_);
    if (fieldLineHeight_ > 0) {
        const QRect line(0, filterAreaHeight_ + 3, w, headerLineHeight());
        int columnStart = rowHeaderWidth_ + 4;
        for (const FieldButton& b : buttons_) {
            if (b.area == PivotArea::Data)
                columnStart = std::max(columnStart, b.rect.right() + 12);
        }
        if (viewOptions_.dataArea && !hasButtons(PivotArea::Data))
            prompt(QRect(0, line.top(), std::max(rowHeaderWidth_, 60), line.height()), "scxDropDataItems");
        if (viewOptions_.columnArea && !hasButtons(PivotArea::Column))
            prompt(QRect(columnStart, line.top(), w - columnStart, line.height()), "scxDropColumnFields");
    }
    if (viewOptions_.rowArea && !hasButtons(PivotArea::Row))
        prompt(
            QRect(0, topHeight_ - headerLineHeight() - 2, std::max(rowHeaderWidth_, 60), headerLineHeight()),
            "scxDropRowFields");
    for (const FieldButton& b : buttons_) {
        if (draggingField_ && b.field == pressedField_)
            continue;
        paintFieldButton(p, b, false);
    }
}

void PivotGrid::paintPrefilterBar(QPainter& p) const
{
    if (prefilterHeight_ <= 0)
        return;
    const QRect bar(0, viewport()->height() - prefilterHeight_, viewport()->width(), prefilterHeight_);
    p.fillRect(bar, kAreaBackground);
    p.setPen(kHeaderLine);
    p.drawLine(bar.topLeft(), bar.topRight());
    const bool empty = !engine_ || engine_->prefilter().isEmpty();
    const QRect check = prefilterCheckRect_;
    p.setPen(QColor(0x7d, 0x89, 0x99));
    p.setBrush(empty ? kAreaBackground : Qt::white);
    p.drawRect(check.adjusted(0, 0, -1, -1));
    p.setBrush(Qt::NoBrush);
    if (!empty && engine_->prefilterActive()) {
        p.setPen(QPen(kFocus, 2));
        p.drawLine(check.left() + 3, check.center().y(), check.center().x() - 1, check.bottom() - 3);
        p.drawLine(check.center().x() - 1, check.bottom() - 3, check.right() - 3, check.top() + 3);
    }
    p.setFont(font());
    p.setPen(empty ? kPrompt : kText);
    const QString text = empty ? platform::ui::text("scxPrefilterIsEmpty") : prefilterDescription_;
    p.drawText(
        QRect(check.right() + 8, bar.top(), prefilterButtonRect_.left() - check.right() - 16, bar.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text);
    const QRect b = prefilterButtonRect_;
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xe2, 0xe7, 0xee));
    p.fillRect(b, g);
    p.setPen(QColor(0x98, 0xa6, 0xb8));
    p.drawRect(b.adjusted(0, 0, -1, -1));
    p.setPen(kText);
    p.drawText(b, Qt::AlignCenter, platform::ui::text("scxPrefilterCustomizeButtonCaption"));
}

void PivotGrid::paintDragIndicator(QPainter& p) const
{
    const bool internal = draggingField_ && pressedField_;
    if (!internal && !externalDragPos_)
        return;
    const QPoint pos = internal ? dragPos_ : *externalDragPos_;
    const auto target = dropTarget(pos, internal ? pressedField_ : nullptr);
    if (target) {
        // The insertion mark: before the button at the target index, or after the last.
        const QRect zone = areaRect(target->first);
        std::vector<const FieldButton*> inArea;
        for (const FieldButton& b : buttons_) {
            if (b.area == target->first && b.field != pressedField_)
                inArea.push_back(&b);
        }
        int x = zone.left() + 6;
        int y = target->first == PivotArea::Row      ? topHeight_ - headerLineHeight() - 2
                : target->first == PivotArea::Filter ? 4
                                                     : filterAreaHeight_ + 3;
        for (const FieldButton* b : inArea) {
            if (b->rect.center().x() < pos.x())
                x = b->rect.right() + kButtonSpacing / 2;
        }
        p.setPen(QPen(kFocus, 2));
        p.drawLine(x, y - 2, x, y + headerLineHeight() + 2);
    }
    if (internal) {
        FieldButton ghost;
        ghost.field = pressedField_;
        ghost.area = pressedField_->area();
        ghost.rect = QRect(pos - QPoint(10, headerLineHeight() / 2),
                           QSize(fieldButtonWidth(*pressedField_, ghost.area), headerLineHeight()));
        if (ghost.area != PivotArea::Data)
            ghost.filterButton = QRect(ghost.rect.right() - kFilterButtonWidth, ghost.rect.top() + 1,
                                       kFilterButtonWidth - 1, ghost.rect.height() - 2);
        p.setOpacity(target && pressedField_->isAreaAllowed(target->first) ? 0.85 : 0.45);
        paintFieldButton(p, ghost, true);
        p.setOpacity(1.0);
    }
}

void PivotGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutDirty_ = true;
    ensureLayout();
}

void PivotGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

// ---------------------------------------------------------------------------------
// Hit test

PivotHitTest PivotGrid::hitTest() const
{
    return hitTestAt(lastMouse_);
}

const PivotGrid::FieldButton* PivotGrid::buttonAt(const QPoint& pos) const
{
    for (const FieldButton& b : buttons_) {
        if (b.rect.contains(pos))
            return &b;
    }
    return nullptr;
}

PivotHitTest PivotGrid::hitTestAt(const QPoint& pos) const
{
    ensureLayout();
    PivotHitTest hit;
    if (!engine_ || !viewport()->rect().contains(pos))
        return hit;
    if (prefilterHeight_ > 0 && pos.y() >= viewport()->height() - prefilterHeight_) {
        hit.kind = PivotHitKind::PrefilterBar;
        return hit;
    }
    if (const FieldButton* b = buttonAt(pos)) {
        hit.kind = PivotHitKind::FieldHeader;
        hit.field = b->field;
        hit.area = b->area;
        return hit;
    }
    const QRect data = dataViewRect();
    const int columnHeadersTop =
        topHeight_ - (viewOptions_.columnHeaders ? columns_.levelCount() * rowHeight() : 0);
    if (viewOptions_.columnHeaders && pos.y() >= columnHeadersTop && pos.y() < topHeight_ &&
        pos.x() >= data.left()) {
        const int c = columnAtX(pos.x());
        const int level = (pos.y() - columnHeadersTop) / rowHeight();
        const PivotHeaderCell cell = columns_.cellAt(level, c);
        if (cell.isValid()) {
            hit.kind = PivotHitKind::ColumnHeader;
            hit.header = cell;
            hit.columnIndex = c;
            hit.total = cell.isTotal();
            hit.grandTotal = cell.isGrandTotalCell();
            return hit;
        }
    }
    if (viewOptions_.rowHeaders && pos.x() < rowHeaderWidth_ && pos.y() >= data.top() &&
        pos.y() <= data.bottom()) {
        const int r = rowAtY(pos.y());
        const auto it = std::upper_bound(rowLevelX_.begin(), rowLevelX_.end(), pos.x());
        const int level = static_cast<int>(it - rowLevelX_.begin()) - 1;
        const PivotHeaderCell cell = rows_.cellAt(level, r);
        if (cell.isValid()) {
            hit.kind = PivotHitKind::RowHeader;
            hit.header = cell;
            hit.rowIndex = r;
            hit.total = cell.isTotal();
            hit.grandTotal = cell.isGrandTotalCell();
            return hit;
        }
    }
    const int r = rowAtY(pos.y());
    const int c = columnAtX(pos.x());
    if (r >= 0 && c >= 0) {
        hit.kind = PivotHitKind::DataCell;
        hit.rowIndex = r;
        hit.columnIndex = c;
        hit.crossCell = engine_->crossCell(r, c);
        const int dataIndex = engine_->cellDataIndex(r, c);
        const auto& dataFields = engine_->dataFields();
        if (dataIndex >= 0 && dataIndex < static_cast<int>(dataFields.size())) {
            hit.dataField = dataFields[dataIndex];
            hit.dataFieldIndex = hit.dataField->index();
        }
        const std::uint8_t kind = cellKind(r, c);
        hit.total = kind == PivotCellTotal;
        hit.grandTotal = kind == PivotCellGrandTotal;
        return hit;
    }
    for (PivotArea area : {PivotArea::Filter, PivotArea::Data, PivotArea::Row, PivotArea::Column}) {
        if (areaRect(area).contains(pos) && !data.contains(pos)) {
            hit.kind = PivotHitKind::FieldArea;
            hit.area = area;
            return hit;
        }
    }
    return hit;
}

void PivotGrid::setLastMouse(const QPoint& pos)
{
    lastMouse_ = pos;
}

bool PivotGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave && !draggingField_)
        lastMouse_ = QPoint(-1, -1);
    return QAbstractScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------------------------
// Drag and drop of fields

std::optional<std::pair<PivotArea, int>> PivotGrid::dropTarget(const QPoint& pos,
                                                               const PivotField* moving) const
{
    ensureLayout();
    if (!engine_)
        return std::nullopt;
    std::optional<PivotArea> area;
    for (PivotArea a : {PivotArea::Filter, PivotArea::Data, PivotArea::Column, PivotArea::Row}) {
        if (areaRect(a).contains(pos)) {
            area = a;
            break;
        }
    }
    if (!area)
        return std::nullopt;
    // The shown fields of the area in order, without the one that moves.
    std::vector<PivotField*> shown;
    for (const FieldButton& b : buttons_) {
        if (b.area == *area && b.field != moving && b.rect.center().x() < pos.x())
            shown.push_back(b.field);
    }
    std::vector<PivotField*> others;
    for (int i = 0; i < engine_->fieldCount(); ++i) {
        PivotField& f = engine_->field(i);
        if (&f != moving && f.area() == *area)
            others.push_back(&f);
    }
    std::stable_sort(others.begin(), others.end(), [](const PivotField* a, const PivotField* b) {
        return a->areaIndex() < b->areaIndex();
    });
    int index = 0;
    if (!shown.empty()) {
        const auto it = std::find(others.begin(), others.end(), shown.back());
        index =
            it == others.end() ? static_cast<int>(others.size()) : static_cast<int>(it - others.begin()) + 1;
    } else {
        // Before the first shown field of the area.
        for (const FieldButton& b : buttons_) {
            if (b.area == *area && b.field != moving) {
                const auto it = std::find(others.begin(), others.end(), b.field);
                index = static_cast<int>(it - others.begin());
                break;
            }
        }
    }
    return std::make_pair(*area, index);
}

bool PivotGrid::dropField(PivotField& field, std::optional<std::pair<PivotArea, int>> target)
{
    if (!target) {
        if (!field.visible())
            return false;
        field.setVisible(false);
        return true;
    }
    if (!field.isAreaAllowed(target->first))
        return false;
    PivotEngine& engine = field.engine();
    engine.beginUpdate();
    field.setVisible(true);
    field.moveTo(target->first, target->second);
    engine.endUpdate();
    return true;
}

void PivotGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(pivotFieldMimeType())) {
        event->acceptProposedAction();
        externalDragPos_ = event->position().toPoint();
        viewport()->update();
    }
}

void PivotGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(pivotFieldMimeType()))
        return;
    externalDragPos_ = event->position().toPoint();
    event->acceptProposedAction();
    viewport()->update();
}

void PivotGrid::dragLeaveEvent(QDragLeaveEvent*)
{
    externalDragPos_.reset();
    viewport()->update();
}

void PivotGrid::dropEvent(QDropEvent* event)
{
    externalDragPos_.reset();
    viewport()->update();
    if (!engine_ || !event->mimeData()->hasFormat(pivotFieldMimeType()))
        return;
    bool ok = false;
    const int index = QString::fromLatin1(event->mimeData()->data(pivotFieldMimeType())).toInt(&ok);
    if (!ok || index < 0 || index >= engine_->fieldCount())
        return;
    const QPoint pos = event->position().toPoint();
    const auto target = dropTarget(pos, &engine_->field(index));
    if (target && dropField(engine_->field(index), target))
        event->acceptProposedAction();
}

// ---------------------------------------------------------------------------------
// Mouse

bool PivotGrid::handleExpandClick(const QPoint& pos)
{
    const PivotHitTest hit = hitTestAt(pos);
    if (hit.kind != PivotHitKind::ColumnHeader && hit.kind != PivotHitKind::RowHeader)
        return false;
    const bool rows = hit.kind == PivotHitKind::RowHeader;
    const QRect box = expandButtonRect(hit.header, rows);
    if (box.isEmpty() || !box.adjusted(-3, -3, 3, 3).contains(pos))
        return false;
    const PivotGroupItem* group = hit.header.item->group();
    engine_->setExpanded(*group, !group->expanded());
    return true;
}

void PivotGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setLastMouse(pos);
    setFocus(Qt::MouseFocusReason);
    if (!engine_ || event->button() != Qt::LeftButton)
        return;
    ensureLayout();
    if (prefilterHeight_ > 0) {
        if (prefilterButtonRect_.contains(pos)) {
            openPrefilterDialog();
            return;
        }
        if (prefilterCheckRect_.adjusted(-2, -2, 2, 2).contains(pos) && !engine_->prefilter().isEmpty()) {
            engine_->setPrefilterActive(!engine_->prefilterActive());
            return;
        }
    }
    if (const FieldButton* b = buttonAt(pos)) {
        if (b->area != PivotArea::Data && b->filterButton.contains(pos)) {
            showFilterPopup(*b->field);
            return;
        }
        pressedField_ = b->field;
        pressPos_ = pos;
        return;
    }
    if (handleExpandClick(pos))
        return;
    const PivotHitTest hit = hitTestAt(pos);
    const bool add = (event->modifiers() & Qt::ControlModifier) && selectionOptions_.multiSelect;
    const bool extend =
        (event->modifiers() & Qt::ShiftModifier) && selectionOptions_.multiSelect && anchor_.first >= 0;
    if (hit.kind == PivotHitKind::DataCell) {
        if (extend) {
            if (!selection_.empty())
                selection_.pop_back();
            selection_.push_back(
                QRect(QPoint(anchor_.second, anchor_.first), QPoint(hit.columnIndex, hit.rowIndex))
                    .normalized());
            focused_ = {hit.rowIndex, hit.columnIndex};
            selectionUpdated();
        } else {
            selectCells(hit.rowIndex, hit.columnIndex, hit.rowIndex, hit.columnIndex, add);
        }
        selectingCells_ = true;
    } else if (hit.kind == PivotHitKind::ColumnHeader && rows_.leafCount() > 0) {
        selectCells(0, hit.header.firstLeaf, rows_.leafCount() - 1, hit.header.lastLeaf, add);
    } else if (hit.kind == PivotHitKind::RowHeader && columns_.leafCount() > 0) {
        selectCells(hit.header.firstLeaf, 0, hit.header.lastLeaf, columns_.leafCount() - 1, add);
    }
}

void PivotGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setLastMouse(pos);
    if (pressedField_) {
        if (!draggingField_ && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance())
            draggingField_ = true;
        if (draggingField_) {
            dragPos_ = pos;
            viewport()->update();
        }
        return;
    }
    if (selectingCells_ && (event->buttons() & Qt::LeftButton) && selectionOptions_.multiSelect &&
        anchor_.first >= 0) {
        ensureLayout();
        const QRect data = dataViewRect();
        const QPoint clamped(std::clamp(pos.x(), data.left(), std::max(data.left(), data.right())),
                             std::clamp(pos.y(), data.top(), std::max(data.top(), data.bottom())));
        const int r = rowAtY(clamped.y());
        const int c = columnAtX(clamped.x());
        if (r < 0 || c < 0)
            return;
        const QRect rect = QRect(QPoint(anchor_.second, anchor_.first), QPoint(c, r)).normalized();
        if (!selection_.empty() && selection_.back() == rect)
            return;
        if (!selection_.empty())
            selection_.pop_back();
        selection_.push_back(rect);
        focused_ = {r, c};
        selectionUpdated();
    }
}

void PivotGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setLastMouse(pos);
    selectingCells_ = false;
    PivotField* field = pressedField_;
    const bool dragged = draggingField_;
    pressedField_ = nullptr;
    draggingField_ = false;
    if (!field)
        return;
    viewport()->update();
    if (dragged) {
        // Dropped on an area: moved there. Dropped on the cells or outside the grid: the
        // field leaves the view and waits in the field list. Elsewhere (the prefilter
        // bar, a gap) the drag is abandoned.
        const auto target = viewport()->rect().contains(pos) ? dropTarget(pos, field) : std::nullopt;
        if (target || !viewport()->rect().contains(pos) || dataViewRect().contains(pos))
            dropField(*field, target);
        return;
    }
    if (field->area() == PivotArea::Row || field->area() == PivotArea::Column)
        field->setSortOrder(field->sortOrder() == SortOrder::Ascending ? SortOrder::Descending
                                                                       : SortOrder::Ascending);
}

void PivotGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    setLastMouse(pos);
    if (event->button() == Qt::LeftButton && engine_ && handleExpandClick(pos))
        return;
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void PivotGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint pos = event->pos();
    setLastMouse(pos);
    const PivotHitTest hit = hitTestAt(pos);
    if (hit.kind == PivotHitKind::FieldHeader || hit.kind == PivotHitKind::FieldArea) {
        showHeaderMenu(event->globalPos(), hit.field);
        return;
    }
    emit aboutToPopupMenu();
    if (popupMenu_)
        popupMenu_->popup(event->globalPos());
}

void PivotGrid::showHeaderMenu(const QPoint& globalPos, PivotField* field)
{
    using platform::ui::text;
    headerMenu_->clear();
    if (field) {
        QAction* hide = headerMenu_->addAction(text("scxHide"));
        hide->setObjectName(QStringLiteral("actHideField"));
        connect(hide, &QAction::triggered, this, [field] { field->setVisible(false); });
        if (field->area() == PivotArea::Row || field->area() == PivotArea::Column) {
            headerMenu_->addSeparator();
            QAction* expand = headerMenu_->addAction(text("scxExpandAll"));
            expand->setObjectName(QStringLiteral("actExpandAll"));
            connect(expand, &QAction::triggered, this,
                    [field] { field->engine().setFieldExpanded(*field, true); });
            QAction* collapse = headerMenu_->addAction(text("scxCollapseAll"));
            collapse->setObjectName(QStringLiteral("actCollapseAll"));
            connect(collapse, &QAction::triggered, this,
                    [field] { field->engine().setFieldExpanded(*field, false); });
        }
        headerMenu_->addSeparator();
    }
    const bool listShown = fieldListVisible();
    QAction* list = headerMenu_->addAction(text(listShown ? "scxHideCustomization" : "scxShowCustomization"));
    list->setObjectName(QStringLiteral("actFieldList"));
    connect(list, &QAction::triggered, this,
            [this, listShown] { listShown ? hideFieldList() : showFieldList(); });
    headerMenu_->popup(globalPos);
}

// ---------------------------------------------------------------------------------
// Keyboard and selection

int PivotGrid::pageRows() const
{
    return std::max(1, dataViewRect().height() / rowHeight() - 1);
}

void PivotGrid::moveFocus(int row, int column, bool extend)
{
    ensureLayout();
    if (rows_.leafCount() == 0 || columns_.leafCount() == 0)
        return;
    row = std::clamp(row, 0, rows_.leafCount() - 1);
    column = std::clamp(column, 0, columns_.leafCount() - 1);
    if (extend && selectionOptions_.multiSelect && anchor_.first >= 0) {
        if (!selection_.empty())
            selection_.pop_back();
        selection_.push_back(QRect(QPoint(anchor_.second, anchor_.first), QPoint(column, row)).normalized());
        focused_ = {row, column};
        selectionUpdated();
    } else {
        selectCells(row, column, row, column);
    }
    scrollToCell(row, column);
}

void PivotGrid::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int row = std::max(0, focused_.first);
    int column = std::max(0, focused_.second);
    switch (event->key()) {
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= pageRows();
        break;
    case Qt::Key_PageDown:
        row += pageRows();
        break;
    case Qt::Key_Home:
        column = 0;
        if (ctrl)
            row = 0;
        break;
    case Qt::Key_End:
        column = columns_.leafCount() - 1;
        if (ctrl)
            row = rows_.leafCount() - 1;
        break;
    case Qt::Key_A:
        if (ctrl && selectionOptions_.multiSelect && rows_.leafCount() > 0 && columns_.leafCount() > 0) {
            selection_.assign(1, QRect(0, 0, columns_.leafCount(), rows_.leafCount()));
            selectionUpdated();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    moveFocus(row, column, shift);
}

void PivotGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void PivotGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool PivotGrid::isCellSelected(int row, int column) const
{
    if (!engine_)
        return false;
    bool inside = false;
    for (const QRect& r : selection_) {
        if (r.contains(column, row)) {
            inside = true;
            break;
        }
    }
    return inside && (cellKind(row, column) & selectionOptions_.includeCells);
}

std::vector<std::pair<int, int>> PivotGrid::selectedCells() const
{
    std::vector<std::pair<int, int>> cells;
    if (!engine_)
        return cells;
    for (const QRect& r : selection_) {
        for (int row = r.top(); row <= r.bottom(); ++row) {
            for (int column = r.left(); column <= r.right(); ++column) {
                if (cellKind(row, column) & selectionOptions_.includeCells)
                    cells.emplace_back(row, column);
            }
        }
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

void PivotGrid::selectCells(int firstRow, int firstColumn, int lastRow, int lastColumn, bool add)
{
    const QRect rect = QRect(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow)).normalized();
    if (!add || !selectionOptions_.multiSelect)
        selection_.clear();
    if (!selectionOptions_.multiSelect)
        selection_.push_back(QRect(rect.topLeft(), QSize(1, 1)));
    else
        selection_.push_back(rect);
    anchor_ = {firstRow, firstColumn};
    focused_ = {firstRow, firstColumn};
    selectionUpdated();
}

void PivotGrid::clearSelection()
{
    selection_.clear();
    selectionUpdated();
}

void PivotGrid::setFocusedCell(int row, int column)
{
    focused_ = {row, column};
    anchor_ = focused_;
    viewport()->update();
}

void PivotGrid::selectionUpdated()
{
    if (drillDown_)
        drillDown_->setSelection(selectedCells());
    viewport()->update();
    emit selectionChanged();
}

void PivotGrid::scrollToCell(int row, int column)
{
    ensureLayout();
    const QRect data = dataViewRect();
    if (row >= 0 && row < rows_.leafCount()) {
        const int top = row * rowHeight();
        QScrollBar* v = verticalScrollBar();
        if (top < v->value())
            v->setValue(top);
        else if (top + rowHeight() > v->value() + data.height())
            v->setValue(top + rowHeight() - data.height() / rowHeight() * rowHeight());
    }
    if (column >= 0 && column < columns_.leafCount()) {
        QScrollBar* h = horizontalScrollBar();
        if (columnX_[column] < h->value())
            h->setValue(columnX_[column]);
        else if (columnX_[column + 1] > h->value() + data.width())
            h->setValue(columnX_[column + 1] - data.width());
    }
}

// ---------------------------------------------------------------------------------
// Best fit

void PivotGrid::ApplyBestFit()
{
    if (!engine_)
        return;
    ensureLayout();
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics metrics(font());
    const QFontMetrics bold(boldFont);
    const int padding = 2 * kCellPadding + 4;
    QHash<const PivotField*, int> needed;
    int grandNeeded = 0;
    const bool grandWidth = columnGrandTotalWidth_ > 0 && !engine_->areaFields(PivotArea::Column).empty();
    const int rowCount = rows_.leafCount();
    for (int c = 0; c < columns_.leafCount(); ++c) {
        int need = kMinWidth;
        for (int level = 0; level < columns_.levelCount(); ++level) {
            const PivotHeaderCell cell = columns_.cellAt(level, c);
            if (!cell.isValid() || cell.firstLeaf != cell.lastLeaf)
                continue;
            const QFontMetrics& m = cell.isGrandTotalCell() ? bold : metrics;
            const int expand = expandButtonRect(cell, false).isEmpty() ? 0 : kExpandBox + 5;
            need = std::max(need, m.horizontalAdvance(cell.text()) + padding + expand);
        }
        // Numbers of one pattern grow with their length: measure only the longest texts.
        int longest = 0;
        std::vector<QString> candidates;
        for (int r = 0; r < rowCount; ++r) {
            QString text = engine_->cellDisplayText(r, c);
            if (text.size() > longest) {
                longest = static_cast<int>(text.size());
                candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                                [&](const QString& t) { return t.size() + 1 < longest; }),
                                 candidates.end());
            }
            if (text.size() + 1 >= longest && candidates.size() < 16)
                candidates.push_back(std::move(text));
        }
        for (const QString& t : candidates)
            need = std::max(need, bold.horizontalAdvance(t) + padding);
        if (grandWidth && itemKind(engine_->viewColumnItem(c)) == PivotCellGrandTotal) {
            grandNeeded = std::max(grandNeeded, need);
            continue;
        }
        if (const PivotField* key = columnKey(c))
            needed[key] = std::max(needed.value(key, 0), need);
    }
    for (int level = 0; level < rows_.levelCount(); ++level) {
        const PivotField* field = rows_.levelField(level);
        int need = kMinWidth;
        if (field)
            need = std::max(need, fieldButtonWidth(*field, PivotArea::Row) + 4);
        for (int r = 0; r < rowCount; ++r) {
            const PivotHeaderCell cell = rows_.cellAt(level, r);
            if (!cell.isValid() || cell.firstLeaf != r || cell.firstLevel != level || cell.lastLevel != level)
                continue;
            const QFontMetrics& m = cell.isGrandTotalCell() ? bold : metrics;
            const int expand = expandButtonRect(cell, true).isEmpty() ? 0 : kExpandBox + 5;
            need = std::max(need, m.horizontalAdvance(cell.text()) + padding + expand);
        }
        if (field)
            needed[field] = std::max(needed.value(field, 0), need);
        else if (!rows_.isDataLevel(level))
            rowGrandTotalWidth_ = std::max(rowGrandTotalWidth_, need);
    }
    for (auto it = needed.constBegin(); it != needed.constEnd(); ++it)
        fieldWidths_.insert(it.key(), it.value());
    if (grandWidth)
        columnGrandTotalWidth_ = grandNeeded;
    layoutDirty_ = true;
    viewport()->update();
    emit viewChanged();
}

// ---------------------------------------------------------------------------------
// Field list and filter drop-down

PivotFieldList* PivotGrid::fieldList()
{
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
