/*
 * Creates the export button and names each widget. The button pops up a menu with three format
 * actions, and the menu is parented to the page rather than to the button.
 */
#include "kit/ExportDropDown.h"

#include "kit/PageWidgets.h"

#include <QMenu>
#include <QPushButton>

using PageWidgets::named;
using PageWidgets::u;

void ExportDropDown::create(QWidget* panel, QWidget* page, const Names& names)
{
    button = named(new QPushButton(u("Экспорт"), panel), names.button);
    menu = named(new QMenu(page), names.menu);
    excel = named(menu->addAction(QStringLiteral("Excel")), names.excel);
    text = named(menu->addAction(u("Текст")), names.text);
    xml = named(menu->addAction(u("XML формат")), names.xml);
    button->setMenu(menu);
}
