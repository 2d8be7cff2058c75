#pragma once

// The sort and Top-N panel above a cross-tab: "Сортировать по " the field whose
// groups are set, "Относительно" the data field they are sorted by, "Первые " the
// Top-N count and "Показывать оставшиеся". The sales page and the combined-data and
// category windows show it over their cross-tabs.

#include "platform/pivot/pivotengine.h"

#include <QWidget>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QSpinBox;

// Filling the panel from a field (when the field is chosen, after a load) never
// writes back into it.
class CrossTabSortPanel : public QWidget
{
    Q_OBJECT
public:
    using PivotField = platform::pivot::PivotField;
    // Items of the sort-field box with the captions of the fields they name (none for
    // an item that names no field), and of the sort-by box with the captions of the
    // data fields (none for the item that takes the summary sort away).
    using Items = std::vector<std::pair<const char*, const char*>>;

    // How the panel sits in its window.
    struct Look
    {
        const char* objectName = "PanelSort";
        // The width of the boxes in characters.
        int minimumContentsLength = 14;
        // Boxes no wider than this (0: any width), narrow enough for the smallest
        // window and given the row's room in wider ones.
        int sortFieldMaximumWidth = 0;
        int sortByMaximumWidth = 0;
        // Each box ends in an empty item that chooses nothing.
        bool blankItems = false;
    };

    CrossTabSortPanel(platform::pivot::PivotEngine& engine, Items sortFields, int initialSortField,
                      Items sortByFields, QWidget* parent = nullptr);
    CrossTabSortPanel(platform::pivot::PivotEngine& engine, Items sortFields, int initialSortField,
                      Items sortByFields, const Look& look, QWidget* parent = nullptr);

    QComboBox* cbxSortField = nullptr;
    QComboBox* cbxSortByField = nullptr;
    QSpinBox* speTopCount = nullptr;
    QCheckBox* cbxTopValuesShowOthers = nullptr;

    // The cross-tab field the sort-field box names (case-insensitive caption, the first
    // in field-list order), or none.
    PivotField* CurrentField() const;
    // Fills the panel from the chosen field without writing anything back.
    void cbxSortFieldPropertiesChange();
    // The chosen field is sorted by the summary chosen in the sort-by box.
    void cbxSortByFieldPropertiesChange();
    void speTopCountPropertiesChange();
    void cbxTopValuesShowOthersPropertiesChange();

    // True while the panel is being filled from a field.
    bool FLocked = false;
    // The field last chosen through the panel.
    PivotField* currentSortField = nullptr;

private:
    QComboBox* createBox(const char* name, const Items& items, const Look& look, int maximumWidth);

    platform::pivot::PivotEngine& engine_;
    Items sortFields_;
    Items sortByFields_;
};
