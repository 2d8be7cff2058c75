/*
 * Holds a page's file controls, which the create functions make in the page's own order, along
 * with callbacks the page supplies. toggleClicked switches the file controls on and the page's
 * load off, or the reverse. fileButtonClicked reads or writes according to the checked radio
 * button. read() gathers the required fields and calls beforeRead before the dialog, and calls
 * recordsLoaded only when the file actually replaced the records.
 */
#include "kit/DataFileBox.h"

#include "kit/DataFile.h"
#include "kit/PageWidgets.h"
#include "platform/dataset/query.h"
#include "platform/ui/apperror.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using PageWidgets::named;
using PageWidgets::u;

QCheckBox* DataFileBox::createToggle(QWidget* panel, const char* caption, const char* name)
{
    // The created control is kept in the member and also returned for the page's layout.
    toggle = named(new QCheckBox(u(caption), panel), name);
    return toggle;
}

QHBoxLayout* DataFileBox::createFileRow(QWidget* panel, const char* editName, const char* buttonName)
{
    fileName = named(new QLineEdit(panel), editName);
    fileButton = named(new QToolButton(panel), buttonName);
    fileButton->setText(QStringLiteral("…"));
    // The row has no parent; the caller must add it to a layout.
    auto* row = new QHBoxLayout;
    row->addWidget(fileName, 1);
    row->addWidget(fileButton);
    return row;
}

QGroupBox* DataFileBox::createChoice(QWidget* panel, const char* groupName, const char* readName, const char* writeName)
{
    choice = named(new QGroupBox(u("Работа с файами"), panel), groupName);
    auto* items = new QHBoxLayout(choice);
    items->setContentsMargins(6, 0, 6, 2);
    readItem = named(new QRadioButton(u("Читать из файла"), choice), readName);
    writeItem = named(new QRadioButton(u("Записать в файл"), choice), writeName);
    items->addWidget(readItem);
    items->addWidget(writeItem);
    // One choice is always checked from the start, so fileButtonClicked always has something to
    // do.
    readItem->setChecked(true);
    return choice;
}

void DataFileBox::disableFileControls()
{
    choice->setEnabled(false);
    fileName->setEnabled(false);
    fileButton->setEnabled(false);
}

void DataFileBox::toggleClicked()
{
    const bool withFile = toggle->isChecked();
    choice->setEnabled(withFile);
    fileName->setEnabled(withFile);
    fileButton->setEnabled(withFile);
    // Optional; a page without a load callback only gets the file controls toggled.
    if (setLoadEnabled)
        setLoadEnabled(!withFile);
}

void DataFileBox::fileButtonClicked()
{
    if (readItem->isChecked())
        read();
    else if (writeItem->isChecked())
        write();
}

void DataFileBox::read()
{
    // query() is fetched first, so if it throws, beforeRead and the dialog never run.
    platform::dataset::Query& records = query();
    if (beforeRead)
        beforeRead();
    // A file of other records than the cross-tab's is refused, the page unchanged.
    const std::vector<platform::dataset::RequiredField> required =
        requiredFields ? requiredFields() : std::vector<platform::dataset::RequiredField>{};
    if (DataFile::read(*fileName, table, mover, records, required) && recordsLoaded)
        recordsLoaded();
}

void DataFileBox::write()
{
    platform::dataset::Query& records = query();
    // Refuses before any dialog opens, so the file name edit stays unchanged.
    if (refuseInactive && !records.isActive())
        throw platform::AppError(QStringLiteral("Нет данных для записи в файл"));
    DataFile::write(*fileName, table, mover, records);
}
