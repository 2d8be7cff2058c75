#pragma once

// The "Экспорт" button of a cross-tab page with its drop-down of the formats: "Excel",
// "Текст" and "XML формат". The main window runs the commands of its items.

class QAction;
class QMenu;
class QPushButton;
class QWidget;

struct ExportDropDown
{
    // The component names of the button, its drop-down and the three items.
    struct Names
    {
        const char* button;
        const char* menu;
        const char* excel;
        const char* text;
        const char* xml;
    };

    // The button is a child of `panel`, the drop-down of `page`.
    void create(QWidget* panel, QWidget* page, const Names& names);

    QPushButton* button = nullptr;
    QMenu* menu = nullptr;
    QAction* excel = nullptr;
    QAction* text = nullptr;
    QAction* xml = nullptr;
};
