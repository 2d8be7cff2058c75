/*
 * Builds a checkable list for one pivot field: row 0 is the "Show all" item, and each later row i
 * stands for values_[i - 1], the field's group values read once at construction. Ticking items
 * only changes the list, while itemChanged and syncShowAll keep the "Show all" state and the OK
 * button in step, guarded by the syncing_ flag. Only accept writes to the field, by clearing its
 * filter or setting the checked values; cancel leaves it alone.
 */
#include "platform/pivot/widget/pivotfilterpopup.h"

#include "platform/pivot/pivotfield.h"
#include "platform/ui/localizer.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace platform::pivot {

PivotFilterPopup::PivotFilterPopup(PivotField& field, QWidget* parent)
    : QFrame(parent, Qt::Popup), field_(field), values_(field.GetGroupValueList())
{
    using platform::ui::text;
    setObjectName(QStringLiteral("PivotFilterPopup"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("filterValues"));
    list_->setUniformItemSizes(true);
    layout->addWidget(list_);

    auto* all = new QListWidgetItem(text("scxPivotGridShowAll"), list_);
    all->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    const bool filtered = field.hasFilter();
    const std::vector<PivotValue>& included = field.filterValues();
    for (const PivotValue& v : values_) {
        auto* item = new QListWidgetItem(field.groupValueDisplayText(v), list_);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // With no filter every value starts checked; otherwise a value is checked only when a
        // linear search finds it among the field's filter values.
        const bool checked = !filtered || std::find(included.begin(), included.end(), v) != included.end();
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Runs before ok_ exists, so it sets only the "Show all" state; the second call below also
    // enables or disables OK.
    syncShowAll();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(text("scxPivotGridOk"), this);
    ok_->setObjectName(QStringLiteral("filterOk"));
    cancel_ = new QPushButton(text("scxPivotGridCancel"), this);
    cancel_->setObjectName(QStringLiteral("filterCancel"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    syncShowAll();

    // Connected after the initial check states are set, so building the list never calls
    // itemChanged.
    connect(list_, &QListWidget::itemChanged, this, &PivotFilterPopup::itemChanged);
    connect(ok_, &QPushButton::clicked, this, &PivotFilterPopup::accept);
    connect(cancel_, &QPushButton::clicked, this, &PivotFilterPopup::cancel);
    // The height fits at most 12 rows, counting "Show all": with 30 values and a row hint of 18,
    // that is 12 × 18, plus the button height, plus 24.
    const int rows = std::min(12, list_->count());
    resize(std::max(180, list_->sizeHintForColumn(0) + 40),
           rows * std::max(16, list_->sizeHintForRow(0)) + ok_->sizeHint().height() + 24);
}

QListWidgetItem* PivotFilterPopup::showAllItem() const
{
    return list_->item(0);
}

QListWidgetItem* PivotFilterPopup::itemOf(const QString& text) const
{
    for (int i = 1; i < list_->count(); ++i) {
        if (list_->item(i)->text() == text)
            return list_->item(i);
    }
    return nullptr;
}

void PivotFilterPopup::itemChanged(QListWidgetItem* item)
{
    // Setting check states below emits itemChanged again for each row, and the flag makes those
    // nested calls return at once.
    if (syncing_)
        return;
    syncing_ = true;
    if (item == showAllItem()) {
        // "Show all" checks or clears every value at once.
        const Qt::CheckState state = item->checkState() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        for (int i = 1; i < list_->count(); ++i)
            list_->item(i)->setCheckState(state);
    }
    syncing_ = false;
    syncShowAll();
}

void PivotFilterPopup::syncShowAll()
{
    int checked = 0;
    for (int i = 1; i < list_->count(); ++i)
        checked += list_->item(i)->checkState() == Qt::Checked ? 1 : 0;
    const int total = list_->count() - 1;
    syncing_ = true;
    // With 5 values and 3 checked this gives PartiallyChecked; with no values at all, 0 == 0 gives
    // Checked while OK stays disabled.
    showAllItem()->setCheckState(checked == total ? Qt::Checked
                                 : checked == 0   ? Qt::Unchecked
                                                  : Qt::PartiallyChecked);
    syncing_ = false;
    // ok_ is still null during the first call from the constructor.
    if (ok_)
        ok_->setEnabled(checked > 0);
}

void PivotFilterPopup::accept()
{
    std::vector<PivotValue> included;
    for (int i = 1; i < list_->count(); ++i) {
        if (list_->item(i)->checkState() == Qt::Checked)
            included.push_back(values_[static_cast<std::size_t>(i - 1)]);
    }
    // All values checked means no filter rather than a filter listing every value; a field with no
    // values also ends here.
    if (included.size() == values_.size())
        field_.clearFilter();
    else
        field_.setFilterValues(std::move(included));
    close();
}

void PivotFilterPopup::cancel()
{
    close();
}

} // namespace platform::pivot
