#pragma once

// The bottom panel of the main window's tab pages and the page around it: the page's
// grid over the whole width and the height left, the panel under it; the panel a grid
// of option columns whose first one holds the page's commands.

#include <tuple>

class QGridLayout;
class QGroupBox;
class QPushButton;
class QVBoxLayout;
class QWidget;

class PagePanel
{
public:
    // A panel of `page`, named as in the form.
    PagePanel(QWidget* page, const char* name);

    // The page's layout: its grid above, the panel below.
    static void stack(QWidget* page, QWidget* grid, QWidget* panel);
    // The column layout of an options group of the panel.
    static QVBoxLayout* groupColumn(QGroupBox* group);

    QWidget* widget() const { return widget_; }
    QGridLayout* grid() const { return grid_; }

    // The page's three commands down the first column, named as in the form:
    // "Выбрать данные", "Экспорт в EXCEL" and "Печать".
    std::tuple<QPushButton*, QPushButton*, QPushButton*>
    addCommands(const char* chooseName, const char* exportName, const char* printName);

private:
    QWidget* widget_;
    QGridLayout* grid_;
};
