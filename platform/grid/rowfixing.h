#pragma once

#include <QRect>
#include <functional>
#include <vector>

class QMenu;
class QPainter;
class QPoint;
class QTableView;
class QWidget;

// Row fixing: the rows a user fixes at the top or the bottom of a table view keep that
// place whatever the sort, and stay in sight while the other rows scroll under them.
namespace platform::grid {

enum class RowFixState
{
    None,
    Top,
    Bottom
};

// Which records are fixed where, in the order they were fixed.
class RowFixing
{
public:
    RowFixState state(int record) const;
    // Fixes the record at the top or the bottom (after those fixed there before);
    // None unfixes it.
    void fix(int record, RowFixState state);
    void clear();
    bool isEmpty() const { return top_.empty() && bottom_.empty(); }
    // Puts the fixed ones of `records` first (top) and last (bottom), each set in the order
    // it was fixed; the others keep their order between them.
    void arrange(std::vector<int>& records) const;

    // The row fixing popup of a row in state `current`: "Закрепить вверху" and "Закрепить
    // внизу", the current one ticked; choosing the ticked one again unfixes the row.
    // The caller owns the menu.
    static QMenu* createMenu(RowFixState current, QWidget* parent, std::function<void(RowFixState)> choose);

private:
    std::vector<int> top_;
    std::vector<int> bottom_;
};

// The fixed rows of a table's model: a run at the top and a run at the bottom.
struct FixedModelRows
{
    int firstTop = 0;
    int topCount = 0;
    int firstBottom = 0;
    int bottomCount = 0;
    bool isEmpty() const { return topCount == 0 && bottomCount == 0; }
};

// One fixed row drawn in a strip over the viewport (viewport coordinates).
struct FixedStripRow
{
    int modelRow = -1;
    QRect rect;
    bool atTop = true; // the bottom strip's rows come last, the lowest first
};

// Where the fixed rows are drawn while their own places are out of sight: the top run down
// from the viewport's top edge, the bottom run up from its bottom edge. A run whose rows
// stand in their places already gets no strip.
std::vector<FixedStripRow> fixedStripRows(const QTableView& table, const FixedModelRows& fixed);
// The strip row under a viewport point, -1 when the point is not on a strip.
int fixedStripRowAt(const std::vector<FixedStripRow>& strip, const QPoint& point);
// Paints the strips over the rows that scrolled under them, cells through the table's delegate.
void paintFixedStrips(QTableView& table, QPainter& painter, const std::vector<FixedStripRow>& strip);

} // namespace platform::grid
