/*
 * Builds a row of tool buttons for moving through and editing the records of a data source's
 * dataset, and keeps their enabled states in step with that dataset. The constructor creates one
 * button per Button value, in enum order, from the look table. Each click calls press, which
 * performs the dataset action and then recomputes the states. setDataSource connects the source's
 * row, state, reset, insert, remove, dataset and activity signals to updateButtons, so the buttons
 * also follow changes made elsewhere.
 */
#include "platform/grid/recordnavigator.h"

#include "platform/dataset/datasource.h"
#include "platform/grid/gridtexts.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <algorithm>

namespace platform::grid {

namespace {

// Holds the object name, shown glyph and hint text id of one button. The table below is indexed by
// Button, so its order must match the enum.
struct ButtonLook
{
    const char* name;
    const char* glyph;
    const char* hintId;
};

// The hints are the localization table's texts of the navigator's buttons.
constexpr ButtonLook kButtons[RecordNavigator::ButtonCount] = {
    {"navFirst", "|◀", texts::kNavigatorFirst},       {"navPriorPage", "◀◀", texts::kNavigatorPriorPage},
    {"navPrior", "◀", texts::kNavigatorPrior},        {"navNext", "▶", texts::kNavigatorNext},
    {"navNextPage", "▶▶", texts::kNavigatorNextPage}, {"navLast", "▶|", texts::kNavigatorLast},
    {"navInsert", "+", texts::kNavigatorInsert},      {"navDelete", "−", texts::kNavigatorDelete},
    {"navEdit", "▲", texts::kNavigatorEdit},          {"navPost", "✓", texts::kNavigatorPost},
    {"navCancel", "✗", texts::kNavigatorCancel},
};

} // namespace

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int b = 0; b < ButtonCount; ++b) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kButtons[b].name));
        button->setText(QString::fromUtf8(kButtons[b].glyph));
        button->setToolTip(hint(Button(b)));
        button->setAutoRaise(true);
        // A click runs press inside ui::guarded, whereas a direct press() call from code does not.
        connect(button, &QToolButton::clicked, this, [this, b] { ui::guarded([&] { press(Button(b)); }); });
        layout->addWidget(button);
        buttons_[b] = button;
    }
    // The stretch keeps the buttons packed at the left.
    layout->addStretch(1);
    // With no source set yet, this disables every button.
    updateButtons();
}

QString RecordNavigator::hint(Button which)
{
    return texts::text(kButtons[which].hintId);
}

void RecordNavigator::setButtonHint(Button which, const QString& text)
{
    buttons_[which]->setToolTip(text);
}

void RecordNavigator::setDataSource(dataset::DataSource* source)
{
    // Dropping the old source's connections keeps its signals from updating buttons that now
    // follow another source.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source) {
        using dataset::DataSource;
        connect(source, &DataSource::currentRowChanged, this, &RecordNavigator::updateButtons);
        connect(source, &DataSource::stateChanged, this, &RecordNavigator::updateButtons);
        connect(source, &DataSource::dataReset, this, &RecordNavigator::updateButtons);
        connect(source, &DataSource::rowsInserted, this, &RecordNavigator::updateButtons);
        connect(source, &DataSource::rowsRemoved, this, &RecordNavigator::updateButtons);
        connect(source, &DataSource::datasetChanged, this, &RecordNavigator::updateButtons);
        connect(source, &DataSource::activeChanged, this, &RecordNavigator::updateButtons);
    }
    updateButtons();
}

void RecordNavigator::updateButtons()
{
    dataset::Dataset* data = source_ ? source_->dataset() : nullptr;
    const bool active = data && data->isActive();
    const bool editing = active && data->isEditing();
    const bool writable = active && !data->isReadOnly();
    const int row = active ? data->currentRow() : -1;
    const int count = active ? data->recordCount() : 0;
    // Example: with 5 records, row 0 disables the backward buttons and row 4 disables the forward
    // ones. Row -1, meaning no current record, disables both.
    const bool canBack = active && row > 0;
    const bool canForward = active && row >= 0 && row < count - 1;
    // Entries follow the Button order. Delete and Edit need a record and no edit in progress; Post
    // and Cancel need an edit in progress.
    const bool enabled[ButtonCount] = {canBack,
                                       canBack,
                                       canBack,
                                       canForward,
                                       canForward,
                                       canForward,
                                       writable,
                                       writable && count > 0 && !editing,
                                       writable && count > 0 && !editing,
                                       editing,
                                       editing};
    for (int b = 0; b < ButtonCount; ++b)
        buttons_[b]->setEnabled(enabled[b]);
}

void RecordNavigator::press(Button which)
{
    dataset::Dataset* data = source_ ? source_->dataset() : nullptr;
    // Pressing without an active dataset does nothing.
    if (!data || !data->isActive())
        return;
    const int row = data->currentRow();
    const int last = data->recordCount() - 1;
    switch (which) {
    case First:
        data->first();
        break;
    case PriorPage:
        // A page step clamps at the ends: from row 3 with a page of 10 it goes to row 0, and from
        // row 95 of 100 records NextPage stops at row 99.
        data->moveTo(std::max(0, row - pageSize_));
        break;
    case Prior:
        data->prior();
        break;
    case Next:
        data->next();
        break;
    case NextPage:
        data->moveTo(std::min(last, row + pageSize_));
        break;
    case Last:
        data->last();
        break;
    case Insert:
        data->insert();
        break;
    case Delete:
        // With confirmation off, the record is deleted without asking.
        if (!confirmDelete_ || ui::askYesNo(texts::text(texts::kDeleteFocused)))
            data->deleteRecord();
        break;
    case Edit:
        data->edit();
        break;
    case Post:
        data->post();
        break;
    case Cancel:
        data->cancel();
        break;
    case ButtonCount:
        break;
    }
    // The states are recomputed after every action, in addition to any signal the source emits.
    updateButtons();
}

} // namespace platform::grid
