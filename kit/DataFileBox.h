#pragma once

// The data-file controls of a cross-tab page: "work with files" that swaps the load
// button for them, the choice between reading and writing, and the file name edit
// with its button, which reads the page's records from a data file or writes them
// into one. The sales and the turnover pages carry one each.

#include "platform/dataset/batchmove.h"
#include "platform/dataset/virtualtable.h"

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;

namespace platform::dataset {
class Query;
}

class DataFileBox
{
public:
    // The controls, made by the create functions below.
    QCheckBox* toggle = nullptr;
    QGroupBox* choice = nullptr;
    QRadioButton* readItem = nullptr;
    QRadioButton* writeItem = nullptr;
    QLineEdit* fileName = nullptr;
    QToolButton* fileButton = nullptr;

    // The page's query the records come from and go to; it may throw, as a page whose
    // data module is missing does.
    std::function<platform::dataset::Query&()> query;
    // The fields a file must hold to be read: the cross-tab's.
    std::function<std::vector<platform::dataset::RequiredField>()> requiredFields;
    // Before the records are read (the names the cross-tab groups by), and after they
    // have been replaced.
    std::function<void()> beforeRead;
    std::function<void()> recordsLoaded;
    // The page's load: enabled while the file mode is off.
    std::function<void(bool enabled)> setLoadEnabled;
    // Refuses to write a query without records, instead of writing an empty file.
    bool refuseInactive = false;

    // The file's in-memory table and the mover between it and the page's query.
    platform::dataset::VirtualTable table;
    platform::dataset::BatchMove mover;

    // The widgets are children of the page's `panel`; the page lays them out and
    // creates them in its own order, which is the order of the focus.
    // The check box that turns the file mode on.
    QCheckBox* createToggle(QWidget* panel, const char* caption, const char* name);
    // The file name edit and its button, side by side.
    QHBoxLayout* createFileRow(QWidget* panel, const char* editName, const char* buttonName);
    // "Работа с файами": "Читать из файла" (chosen) or "Записать в файл".
    QGroupBox* createChoice(QWidget* panel, const char* groupName, const char* readName, const char* writeName);
    // The file controls wait for the toggle.
    void disableFileControls();

    // The toggle clicked: the file controls follow it, the page's load the other way.
    void toggleClicked();
    // The file edit's button: reads the records from a data file or writes them into
    // one, as the choice says.
    void fileButtonClicked();
    // The records of the query replaced by those of a file the user picks.
    void read();
    // The records of the query written into a file the user names.
    void write();
};
