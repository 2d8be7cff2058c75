/*
 * Draws a page control's tabs as checkable tool buttons that wrap into rows instead of scrolling.
 * refresh builds one button per visible tab and measures its width on one line and, when the
 * caption has a blank, on two lines. twoLinesAt picks the captions to break, and arrange places
 * the buttons row by row and returns the height they need. heightForWidth and resizeEvent both go
 * through arrange, so the height the layout is given matches the rows that are drawn.
 */
#include "workspace/PageTabRows.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <numeric>

namespace {

// The caption with the blank nearest its middle turned into a line break; empty
// when it has no blank to break at.
QString brokenAtMiddle(const QString& caption)
{
    int best = -1;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char(' '))
            continue;
        // Comparing 2*i with the size keeps the arithmetic in whole numbers. For "ab cd ef" (size
        // 8) the blanks at 2 and 5 score 4 and 2, so the blank at 5 wins. On a tie the strict
        // less-than keeps the earlier blank.
        if (best < 0 || std::abs(2 * i - int(caption.size())) < std::abs(2 * best - int(caption.size())))
            best = i;
    }
    if (best < 0)
        return {};
    QString broken = caption;
    broken[best] = QLatin1Char('\n');
    return broken;
}

} // namespace

PageTabRows::PageTabRows(QTabWidget* pages, int rowHeight, QWidget* parent)
    : QWidget(parent), pages_(pages), rowHeight_(rowHeight)
{
    setObjectName(QStringLiteral("cxPageControl1TabRows"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The page control's own bar is hidden, and these buttons stand in for it.
    pages->tabBar()->hide();
    // Keeps the checked button in step when the current page is changed from code.
    connect(pages, &QTabWidget::currentChanged, this, &PageTabRows::showCurrent);
    refresh();
}

void PageTabRows::refresh()
{
    // The old buttons are deleted before new ones are made, so refresh can run any number of
    // times.
    for (Tab& tab : tabs_)
        delete tab.button;
    tabs_.clear();
    if (!pages_)
        return;
    for (int i = 0; i < pages_->count(); ++i) {
        if (!pages_->isTabVisible(i))
            continue;
        auto* button = new QToolButton(this);
        button->setObjectName(pages_->widget(i)->objectName() + QStringLiteral("Tab"));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setFixedHeight(rowHeight_);
        // i is the index in the page control, not the button's position, because hidden tabs are
        // skipped.
        connect(button, &QToolButton::clicked, this, [this, i] {
            if (pages_)
                pages_->setCurrentIndex(i);
            // showCurrent is also called directly: clicking the checked button unchecks it, and
            // setCurrentIndex with the same index emits no currentChanged.
            showCurrent();
        });
        Tab tab;
        tab.index = i;
        tab.button = button;
        tab.caption = pages_->tabText(i);
        tab.twoLines = brokenAtMiddle(tab.caption);
        button->setText(tab.caption);
        // Both widths come from sizeHint with each text set in turn, and the one-line caption is
        // restored afterwards.
        tab.width = button->sizeHint().width();
        if (!tab.twoLines.isEmpty()) {
            button->setText(tab.twoLines);
            tab.twoLinesWidth = button->sizeHint().width();
            button->setText(tab.caption);
        }
        button->show();
        tabs_.push_back(tab);
    }
    showCurrent();
    updateGeometry();
    // Places the new buttons at the current width straight away.
    arrange(width(), true);
}

void PageTabRows::showCurrent()
{
    const int current = pages_ ? pages_->currentIndex() : -1;
    for (Tab& tab : tabs_)
        tab.button->setChecked(tab.index == current);
}

std::vector<bool> PageTabRows::twoLinesAt(int width) const
{
    std::vector<bool> two(tabs_.size(), false);
    int total =
        std::accumulate(tabs_.begin(), tabs_.end(), 0, [](int sum, const Tab& t) { return sum + t.width; });
    std::vector<std::size_t> widestFirst(tabs_.size());
    std::iota(widestFirst.begin(), widestFirst.end(), std::size_t(0));
    // stable_sort keeps tab order among tabs of equal width.
    std::stable_sort(widestFirst.begin(), widestFirst.end(),
                     [this](std::size_t a, std::size_t b) { return tabs_[a].width > tabs_[b].width; });
    for (std::size_t i : widestFirst) {
        // Breaking stops as soon as the row fits. For example, widths 100, 80 and 60 in 200 give a
        // total of 240; breaking the 100 into 60 brings it to 200, and no more tabs are broken.
        if (total <= width)
            break;
        const Tab& tab = tabs_[i];
        // A tab with no blank, or whose two-line form is no narrower, gains nothing and is left on
        // one line.
        if (tab.twoLines.isEmpty() || tab.twoLinesWidth >= tab.width)
            continue;
        two[i] = true;
        total -= tab.width - tab.twoLinesWidth;
    }
    return two;
}

int PageTabRows::arrange(int width, bool move) const
{
    const std::vector<bool> two = twoLinesAt(width);
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        const Tab& tab = tabs_[i];
        const int w = two[i] ? tab.twoLinesWidth : tab.width;
        // A button starts a new row only when it is not first in its row, so a button wider than
        // the whole width still sits alone at x 0.
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowHeight_;
        }
        if (move) {
            tab.button->setText(two[i] ? tab.twoLines : tab.caption);
            tab.button->setGeometry(x, y, w, rowHeight_);
        }
        x += w;
    }
    // The height is the number of rows times rowHeight, and 0 when there are no tabs.
    return tabs_.empty() ? 0 : y + rowHeight_;
}

int PageTabRows::heightForWidth(int width) const
{
    // Computes the same rows without moving any button.
    return arrange(width, false);
}

QSize PageTabRows::sizeHint() const
{
    int width = 0;
    for (const Tab& tab : tabs_)
        width += tab.width;
    // The width of every caption on one line in a single row.
    return {width, rowHeight_};
}

QSize PageTabRows::minimumSizeHint() const
{
    // A minimum width of 0 lets the widget shrink to any width, since the buttons then wrap.
    return {0, rowHeight_};
}

void PageTabRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int needed = arrange(width(), true);
    // The height is set only when the number of rows changes, so a resize that keeps the rows does
    // not set it again.
    if (needed != height())
        setFixedHeight(needed);
}
