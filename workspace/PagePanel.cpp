/*
 * Builds a tab page's bottom panel as a child widget holding a grid layout with tight margins, and
 * stacks it under the page's grid. The three command buttons go down column 0 in rows 0 to 2, so a
 * page's options start at column 1.
 */
#include "workspace/PagePanel.h"

#include "kit/CrossTabWidgets.h"
#include "kit/PageWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using PageWidgets::named;
using PageWidgets::u;

PagePanel::PagePanel(QWidget* page, const char* name)
    : widget_(named(new QWidget(page), name)), grid_(new QGridLayout(widget_))
{
    grid_->setContentsMargins(6, 4, 6, 4);
    grid_->setVerticalSpacing(2);
    grid_->setHorizontalSpacing(12);
}

void PagePanel::stack(QWidget* page, QWidget* grid, QWidget* panel)
{
    QVBoxLayout* layout = CrossTabWidgets::createPageLayout(page);
    // Stretch 1 gives the grid all the height left, and the panel keeps only the height it needs.
    layout->addWidget(grid, 1);
    layout->addWidget(panel);
}

QVBoxLayout* PagePanel::groupColumn(QGroupBox* group)
{
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(6, 0, 6, 2);
    column->setSpacing(0);
    return column;
}

std::tuple<QPushButton*, QPushButton*, QPushButton*>
PagePanel::addCommands(const char* chooseName, const char* exportName, const char* printName)
{
    auto* choose = named(new QPushButton(u("Выбрать данные"), widget_), chooseName);
    auto* exportButton = named(new QPushButton(u("Экспорт в EXCEL"), widget_), exportName);
    auto* print = named(new QPushButton(u("Печать"), widget_), printName);
    grid_->addWidget(choose, 0, 0);
    grid_->addWidget(exportButton, 1, 0);
    grid_->addWidget(print, 2, 0);
    return {choose, exportButton, print};
}
