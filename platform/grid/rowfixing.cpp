// Row fixing of a table view: the fixed records and their order, the popup that fixes and
// unfixes a row, and the strips that keep the fixed rows in sight over the scrolled rows.
#include "platform/grid/rowfixing.h"

#include "platform/grid/gridtexts.h"

#include <QAbstractItemDelegate>
#include <QActionGroup>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>

namespace platform::grid {

namespace {

bool holds(const std::vector<int>& records, int record)
{
    return std::find(records.begin(), records.end(), record) != records.end();
}

// Removes every occurrence of the record and leaves the others in their order.
void drop(std::vector<int>& records, int record)
{
    records.erase(std::remove(records.begin(), records.end(), record), records.end());
}

} // namespace

// Top is checked first, though fix() keeps a record in at most one list.
RowFixState RowFixing::state(int record) const
{
    if (holds(top_, record))
        return RowFixState::Top;
    if (holds(bottom_, record))
        return RowFixState::Bottom;
    return RowFixState::None;
}

void RowFixing::fix(int record, RowFixState state)
{
    // Dropping the record from both lists first moves a re-fixed record to the end of its list and
    // keeps it out of the other. Fixing 4 at Top and then at Bottom leaves it only in bottom_.
    drop(top_, record);
    drop(bottom_, record);
    if (state == RowFixState::Top)
        top_.push_back(record);
    else if (state == RowFixState::Bottom)
        bottom_.push_back(record);
}

void RowFixing::clear()
{
    top_.clear();
    bottom_.clear();
}

void RowFixing::arrange(std::vector<int>& records) const
{
    if (isEmpty())
        return;
    std::vector<int> middle;
    middle.reserve(records.size());
    // One flag per fixed slot marks which fixed records are present in the input, so the output
    // keeps the fixing order rather than the input's order.
    std::vector<bool> shownTop(top_.size(), false);
    std::vector<bool> shownBottom(bottom_.size(), false);
    // Example: records 1, 2, 3, 4 with top_ {3} and bottom_ {1} come out as 3, 2, 4, 1.
    for (const int record : records) {
        if (const auto it = std::find(top_.begin(), top_.end(), record); it != top_.end())
            shownTop[std::size_t(it - top_.begin())] = true;
        else if (const auto at = std::find(bottom_.begin(), bottom_.end(), record); at != bottom_.end())
            shownBottom[std::size_t(at - bottom_.begin())] = true;
        else
            middle.push_back(record);
    }
    // A fixed record the filter hides stays fixed, out of sight until the filter lets it back.
    records.clear();
    for (std::size_t i = 0; i < top_.size(); ++i) {
        if (shownTop[i])
            records.push_back(top_[i]);
    }
    records.insert(records.end(), middle.begin(), middle.end());
    for (std::size_t i = 0; i < bottom_.size(); ++i) {
        if (shownBottom[i])
            records.push_back(bottom_[i]);
    }
}

QMenu* RowFixing::createMenu(RowFixState current, QWidget* parent, std::function<void(RowFixState)> choose)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("rowFixingPopup"));
    const auto add = [&](const char* id, RowFixState state) {
        QAction* action = menu->addAction(texts::text(id));
        action->setCheckable(true);
        action->setChecked(current == state);
        // The lambda captures copies of choose, current and state, so it stays valid after
        // createMenu returns. Choosing Top for a row already at Top passes None.
        QObject::connect(action, &QAction::triggered, menu, [choose, current, state] {
            choose(current == state ? RowFixState::None : state);
        });
    };
    add(texts::kRowFixToTop, RowFixState::Top);
    add(texts::kRowFixToBottom, RowFixState::Bottom);
    return menu;
}

std::vector<FixedStripRow> fixedStripRows(const QTableView& table, const FixedModelRows& fixed)
{
    std::vector<FixedStripRow> strip;
    const int width = table.viewport()->width();
    // The top strip appears only once the first fixed row has scrolled above the viewport, that
    // is, once its viewport position is negative. Its rows then stack down from y 0.
    if (fixed.topCount > 0 && table.rowViewportPosition(fixed.firstTop) < 0) {
        int y = 0;
        for (int r = fixed.firstTop; r < fixed.firstTop + fixed.topCount; ++r) {
            strip.push_back({r, QRect(0, y, width, table.rowHeight(r)), true});
            y += table.rowHeight(r);
        }
    }
    if (fixed.bottomCount > 0) {
        const int last = fixed.firstBottom + fixed.bottomCount - 1;
        const int height = table.viewport()->height();
        // The bottom strip appears once the last fixed row's bottom edge lies below the viewport's
        // height.
        if (table.rowViewportPosition(last) + table.rowHeight(last) > height) {
            int y = height;
            // Rows are laid upward from the bottom edge. With a viewport 300 high and two rows 20
            // high, the last row gets y 280 and the row above it gets y 260.
            for (int r = last; r >= fixed.firstBottom; --r) {
                y -= table.rowHeight(r);
                strip.push_back({r, QRect(0, y, width, table.rowHeight(r)), false});
            }
        }
    }
    return strip;
}

int fixedStripRowAt(const std::vector<FixedStripRow>& strip, const QPoint& point)
{
    // The first strip row that contains the point wins.
    for (const FixedStripRow& row : strip) {
        if (row.rect.contains(point))
            return row.modelRow;
    }
    return -1;
}

void paintFixedStrips(QTableView& table, QPainter& painter, const std::vector<FixedStripRow>& strip)
{
    if (strip.empty())
        return;
    const QAbstractItemModel* model = table.model();
    const QItemSelectionModel* selection = table.selectionModel();
    const QColor grid = table.palette().mid().color();
    painter.save();
    for (const FixedStripRow& row : strip) {
        painter.fillRect(row.rect, table.palette().base());
        // Cells are drawn through the table's own delegate, with selection and focus state taken
        // from the table; hidden columns are skipped.
        for (int c = 0; c < model->columnCount(); ++c) {
            if (table.isColumnHidden(c))
                continue;
            const QModelIndex index = model->index(row.modelRow, c);
            QStyleOptionViewItem option;
            option.initFrom(table.viewport());
            option.widget = &table;
            option.rect = QRect(table.columnViewportPosition(c), row.rect.top(), table.columnWidth(c),
                                row.rect.height());
            option.showDecorationSelected = true;
            if (selection && selection->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (index == table.currentIndex())
                option.state |= QStyle::State_HasFocus;
            table.itemDelegateForIndex(index)->paint(&painter, option, index);
            // A thin grid-coloured line closes each cell on the right, and another runs below each
            // row.
            painter.setPen(grid);
            painter.drawLine(option.rect.topRight(), option.rect.bottomRight());
        }
        painter.setPen(grid);
        painter.drawLine(row.rect.bottomLeft(), row.rect.bottomRight());
    }
    // A firmer line parts each strip from the rows that scroll under it.
    painter.setPen(QPen(table.palette().dark().color(), 2));
    for (const FixedStripRow& row : strip) {
        // The top strip's last row is the one whose next entry is not at the top, or the one that
        // ends the list.
        const bool lastOfTop = row.atTop && (&row == &strip.back() || !(&row + 1)->atTop);
        // Bottom rows are stored lowest first, so the strip's last entry is the topmost bottom row
        // and gets the line on its top edge.
        const bool firstOfBottom = !row.atTop && &row == &strip.back();
        if (lastOfTop)
            painter.drawLine(row.rect.left(), row.rect.bottom(), row.rect.right(), row.rect.bottom());
        else if (firstOfBottom)
            painter.drawLine(row.rect.left(), row.rect.top(), row.rect.right(), row.rect.top());
    }
    painter.restore();
}

} // namespace platform::grid
