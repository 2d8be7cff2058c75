/*
 * Keeps a tab bar and a stacked widget in step: each level added gets a page and a tab at the same
 * position, so one index serves both. A tab change switches the page and announces the level,
 * except while addLevel inserts, when switching_ silences the handler. placeView moves a level's
 * view into its page and sends a replaced view back parent-less; the destructor does the same, so
 * deleting the pages leaves the caller's views alive. An application-wide focus watch records the
 * last level view inside this grid that took the focus.
 */
#include "platform/grid/grid.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace platform::grid {

GridLevel::GridLevel(Grid* grid, const QString& caption, int tag)
    : QObject(grid), grid_(grid), caption_(caption), tag_(tag)
{}

void GridLevel::setCaption(const QString& caption)
{
    caption_ = caption;
    grid_->tabs_->setTabText(index(), caption);
}

int GridLevel::index() const
{
    // A linear search whose result is also the level's tab and page position, since addLevel
    // appends to all three in the same order.
    for (int i = 0; i < grid_->levelCount(); ++i) {
        if (grid_->level(i) == this)
            return i;
    }
    return -1;
}

void GridLevel::setGridView(QWidget* view)
{
    grid_->placeView(this, view);
}

Grid::Grid(QWidget* parent) : QWidget(parent), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_->setObjectName(QStringLiteral("gridLevelTabs"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    layout->addWidget(tabs_);
    layout->addWidget(pages_, 1);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // Ignored while addLevel inserts a tab, since that handler would fire mid-insertion; index
        // -1 comes from a bar left with no tabs.
        if (switching_ || index < 0)
            return;
        pages_->setCurrentIndex(index);
        emit activeLevelChanged(level(index));
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

Grid::~Grid()
{
    // Views handed to levels by the caller are the caller's: take them out before the pages go.
    for (auto& level : levels_) {
        if (level->view_ && level->view_->parent() == level->page_)
            level->view_->setParent(nullptr);
    }
}

GridLevel* Grid::addLevel(const QString& caption, int tag, QWidget* view)
{
    auto level = std::unique_ptr<GridLevel>(new GridLevel(this, caption, tag));
    GridLevel* raw = level.get();
    raw->page_ = new QWidget(pages_);
    auto* pageLayout = new QVBoxLayout(raw->page_);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    levels_.push_back(std::move(level));
    switching_ = true;
    pages_->addWidget(raw->page_);
    tabs_->addTab(caption);
    switching_ = false;
    // Only the first level is made current here, because the handler was silenced when its tab
    // arrived; later levels leave the current tab alone.
    if (levels_.size() == 1) {
        pages_->setCurrentIndex(0);
        tabs_->setCurrentIndex(0);
    }
    if (view)
        placeView(raw, view);
    return raw;
}

void GridLevel::setVisible(bool visible)
{
    visible_ = visible;
    grid_->tabs_->setTabVisible(index(), visible);
}

GridLevel* Grid::levelByTag(int tag) const
{
    for (const auto& level : levels_) {
        if (level->tag() == tag)
            return level.get();
    }
    return nullptr;
}

GridLevel* Grid::activeLevel() const
{
    const int index = tabs_->currentIndex();
    // Guards against the -1 an empty tab bar reports.
    return index >= 0 && index < levelCount() ? level(index) : nullptr;
}

void Grid::setActiveLevel(GridLevel* level)
{
    if (!level || level == activeLevel())
        return;
    tabs_->setCurrentIndex(level->index());
}

QWidget* Grid::currentView() const
{
    const GridLevel* level = activeLevel();
    return level ? level->gridView() : nullptr;
}

void Grid::setLevelTabsVisible(bool on)
{
    tabs_->setVisible(on);
}

void Grid::placeView(GridLevel* level, QWidget* view)
{
    if (level->view_ == view)
        return;
    // Only a view still sitting on this level's page is taken out; one the caller has moved
    // elsewhere stays where it is.
    if (level->view_ && level->view_->parent() == level->page_) {
        level->view_->hide();
        level->page_->layout()->removeWidget(level->view_);
        level->view_->setParent(nullptr);
    }
    level->view_ = view;
    if (view) {
        view->setParent(level->page_);
        level->page_->layout()->addWidget(view);
        view->show();
    }
}

void Grid::onFocusChanged(QWidget* now)
{
    // Walks up from the newly focused widget; the first ancestor that is a level's view is
    // recorded. Reaching the grid itself, or leaving the widget tree, stops the walk, so focus
    // outside any view keeps the last recorded view.
    for (QWidget* w = now; w; w = w->parentWidget()) {
        for (const auto& level : levels_) {
            if (level->view_ == w) {
                focusedView_ = w;
                return;
            }
        }
        if (w == this)
            return;
    }
}

} // namespace platform::grid
