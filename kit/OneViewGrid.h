#pragma once

// The grid of most list windows: one level showing one view, without the level tabs
// that only a grid of several views needs.

#include "platform/grid/grid.h"

#include <QString>

namespace OneViewGrid {

inline platform::grid::Grid* make(const char* name, QWidget* view, QWidget* parent = nullptr)
{
    auto* grid = new platform::grid::Grid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->addLevel(QString(), 0, view);
    grid->setLevelTabsVisible(false);
    return grid;
}

} // namespace OneViewGrid
