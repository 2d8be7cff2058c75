#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QStackedWidget;
class QTabBar;

namespace platform::grid {

class Grid;

// One level of a grid: a tab with a caption and a tag, showing one view. The view can be
// replaced at run time (a loader puts the variant that matches its options on the level).
class GridLevel : public QObject
{
    Q_OBJECT
public:
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int index() const;
    Grid* grid() const { return grid_; }

    // The view shown on the level (a table, banded, card or chart view); the grid takes it
    // into its pages. A view replaced by another is hidden and handed back to its former
    // parent-less state: the caller keeps owning it.
    QWidget* gridView() const { return view_; }
    void setGridView(QWidget* view);

    // A hidden level offers no tab; its view exists all the same.
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);

private:
    friend class Grid;
    GridLevel(Grid* grid, const QString& caption, int tag);

    Grid* grid_;
    QString caption_;
    int tag_ = 0;
    bool visible_ = true;
    QPointer<QWidget> view_;
    QWidget* page_ = nullptr;
};

// A grid control: levels as tabs on top, one page per level showing that level's view.
class Grid : public QWidget
{
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    GridLevel* addLevel(const QString& caption, int tag = 0, QWidget* view = nullptr);
    int levelCount() const { return int(levels_.size()); }
    GridLevel* level(int index) const { return levels_[std::size_t(index)].get(); }
    GridLevel* levelByTag(int tag) const;

    GridLevel* activeLevel() const;
    void setActiveLevel(GridLevel* level);
    // The view of the active level.
    QWidget* currentView() const;
    // The view inside this grid that had the keyboard focus last (nullptr before any did).
    QWidget* focusedView() const { return focusedView_; }

    // Level tabs on top (shown by default).
    void setLevelTabsVisible(bool on);
    QTabBar* tabBar() const { return tabs_; }

signals:
    // The active level changed (a tab click or setActiveLevel).
    void activeLevelChanged(platform::grid::GridLevel* level);

private:
    friend class GridLevel;
    void placeView(GridLevel* level, QWidget* view);
    void onFocusChanged(QWidget* now);

    QTabBar* tabs_;
    QStackedWidget* pages_;
    std::vector<std::unique_ptr<GridLevel>> levels_;
    QPointer<QWidget> focusedView_;
    bool switching_ = false;
};

} // namespace platform::grid
