/*
 * Builds a row of two combo boxes, a spin box and a check box that edit the sort and Top-N
 * settings of one cross-tab field. Each box entry is paired, by index, with a field caption, and
 * the engine looks that caption up. Choosing a sort field fills the other three controls from it
 * with FLocked set. Their change handlers, which each write one property back to the current
 * field, therefore return early while the panel is being filled. Every handler is connected
 * through guardedSlot.
 */
#include "kit/CrossTabSortPanel.h"

#include "kit/PageWidgets.h"
#include "platform/ui/guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>

using platform::pivot::PivotField;
using PageWidgets::named;
using PageWidgets::u;

// Delegates with the default Look.
CrossTabSortPanel::CrossTabSortPanel(platform::pivot::PivotEngine& engine, Items sortFields, int initialSortField,
                                     Items sortByFields, QWidget* parent)
    : CrossTabSortPanel(engine, std::move(sortFields), initialSortField, std::move(sortByFields), Look{}, parent)
{
}

CrossTabSortPanel::CrossTabSortPanel(platform::pivot::PivotEngine& engine, Items sortFields, int initialSortField,
                                     Items sortByFields, const Look& look, QWidget* parent)
    : QWidget(parent), engine_(engine), sortFields_(std::move(sortFields)), sortByFields_(std::move(sortByFields))
{
    setObjectName(QString::fromLatin1(look.objectName));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    cbxSortField = createBox("cbxSortField", sortFields_, look, look.sortFieldMaximumWidth);
    // The signals are connected only at the end of the constructor, so this index fills nothing
    // from the field yet.
    cbxSortField->setCurrentIndex(initialSortField);
    // The box shows the caption of the field sorted by, which need not be one of its
    // items; the user only picks from the list.
    cbxSortByField = createBox("cbxSortByField", sortByFields_, look, look.sortByMaximumWidth);
    cbxSortByField->setEditable(true);
    cbxSortByField->lineEdit()->setReadOnly(true);
    // Starts empty until a field is chosen.
    cbxSortByField->setCurrentIndex(-1);
    speTopCount = named(new QSpinBox(this), "speTopCount");
    // A maximum of zero pins the count at 0 until a chosen field sets a real range.
    speTopCount->setMinimum(0);
    speTopCount->setMaximum(0);
    cbxTopValuesShowOthers = named(new QCheckBox(u("Показывать оставшиеся"), this), "cbxTopValuesShowOthers");
    // Boxes of a limited width share the row's room; the others keep their own.
    const int boxStretch = look.sortFieldMaximumWidth > 0 ? 1 : 0;
    row->addWidget(new QLabel(u("Сортировать по "), this));
    row->addWidget(cbxSortField, boxStretch);
    row->addSpacing(8);
    row->addWidget(new QLabel(u("Относительно"), this));
    row->addWidget(cbxSortByField, boxStretch);
    row->addSpacing(8);
    row->addWidget(new QLabel(u("Первые "), this));
    row->addWidget(speTopCount);
    row->addWidget(new QLabel(u("Значений"), this));
    row->addSpacing(8);
    row->addWidget(cbxTopValuesShowOthers);
    row->addStretch(1);

    using platform::ui::guardedSlot;
    connect(cbxSortField, &QComboBox::currentIndexChanged, this,
            guardedSlot([this] { cbxSortFieldPropertiesChange(); }));
    connect(cbxSortByField, &QComboBox::currentIndexChanged, this,
            guardedSlot([this] { cbxSortByFieldPropertiesChange(); }));
    connect(speTopCount, &QSpinBox::valueChanged, this, guardedSlot([this] { speTopCountPropertiesChange(); }));
    connect(cbxTopValuesShowOthers, &QCheckBox::toggled, this,
            guardedSlot([this] { cbxTopValuesShowOthersPropertiesChange(); }));
}

QComboBox* CrossTabSortPanel::createBox(const char* name, const Items& items, const Look& look, int maximumWidth)
{
    auto* box = named(new QComboBox(this), name);
    if (maximumWidth > 0) {
        // With a width limit, the box sizes itself from the minimum contents length rather than
        // from its longest item.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMaximumWidth(maximumWidth);
    }
    box->setMinimumContentsLength(look.minimumContentsLength);
    // Only the first member of each pair is shown; the caption stays in the vector at the same
    // index. A blank item appended after them lies past the vector's end.
    for (const auto& [item, caption] : items)
        box->addItem(u(item));
    if (look.blankItems)
        box->addItem(QString());
    return box;
}

PivotField* CrossTabSortPanel::CurrentField() const
{
    const int item = cbxSortField->currentIndex();
    // An index of -1 or the trailing blank item both yield no field.
    if (item < 0 || item >= static_cast<int>(sortFields_.size()))
        return nullptr;
    const char* caption = sortFields_[static_cast<std::size_t>(item)].second;
    return caption ? engine_.GetFieldByName(u(caption)) : nullptr;
}

void CrossTabSortPanel::cbxSortFieldPropertiesChange()
{
    // The rollback restores FLocked on every return, including the early one below.
    const QScopedValueRollback<bool> locked(FLocked, true);
    currentSortField = CurrentField();
    const PivotField* field = currentSortField;
    if (field == nullptr)
        return;
    // MatchFixedString compares without regard to case. A caption not among the items leaves the
    // index at -1 and shows the caption as the box's text.
    if (const PivotField* by = field->SortBySummaryInfo().Field) {
        const int item = cbxSortByField->findText(by->caption(), Qt::MatchFixedString);
        cbxSortByField->setCurrentIndex(item);
        if (item < 0)
            cbxSortByField->setEditText(by->caption());
    } else {
        // A field without a summary sort shows item 0.
        cbxSortByField->setCurrentIndex(0);
    }
    // The maximum first, so the count is not cut by the previous field's maximum.
    speTopCount->setMaximum(field->groupValueCount());
    speTopCount->setValue(field->TopValueCount());
    cbxTopValuesShowOthers->setChecked(field->TopValueShowOthers());
}

void CrossTabSortPanel::cbxSortByFieldPropertiesChange()
{
    if (FLocked)
        return;
    // Only a user change reaches here, so this also records the field the panel last chose.
    currentSortField = CurrentField();
    if (currentSortField == nullptr)
        return;
    const int item = cbxSortByField->currentIndex();
    // Ignores an empty selection and the trailing blank item.
    if (item < 0 || item >= static_cast<int>(sortByFields_.size()))
        return;
    const char* caption = sortByFields_[static_cast<std::size_t>(item)].second;
    // An item without a caption passes null to the field.
    currentSortField->setSortBySummaryField(caption ? engine_.GetFieldByName(u(caption)) : nullptr);
}

void CrossTabSortPanel::speTopCountPropertiesChange()
{
    if (FLocked)
        return;
    if (PivotField* field = CurrentField())
        field->setTopValueCount(speTopCount->value());
}

void CrossTabSortPanel::cbxTopValuesShowOthersPropertiesChange()
{
    if (FLocked)
        return;
    if (PivotField* field = CurrentField())
        field->setTopValueShowOthers(cbxTopValuesShowOthers->isChecked());
}
