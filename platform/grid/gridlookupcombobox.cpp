/*
 * An edit with a drop-down button whose popup frame borrows a table view from the lookup
 * properties while it is open. Typing searches the view's rows for a list text starting with the
 * typed characters, and a match becomes the value. A click or Enter in the view also chooses a
 * value. The value is a list key, and its display text comes from the properties. The popup's Hide
 * event, the destructor and `hidePopup` all end in `releaseView`, which detaches the view again so
 * its owner keeps it.
 */
#include "platform/grid/gridlookupcombobox.h"

#include "platform/grid/gridtablemodel.h"
#include "platform/grid/lookupproperties.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace platform::grid {

namespace {

// Rows the drop-down shows at most before it scrolls.
constexpr int kDropDownRows = 12;

} // namespace

GridLookupComboBox::GridLookupComboBox(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)),
      popup_(new QFrame(this, Qt::Popup))
{
    setObjectName(QStringLiteral("gridLookupComboBox"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit_->setFrame(false);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    // Focusing the widget focuses the edit, so keyboard focus always lands in the text.
    setFocusProxy(edit_);

    popup_->setObjectName(QStringLiteral("gridLookupDropDown"));
    popup_->setFrameShape(QFrame::Box);
    auto* popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    // The popup is watched for Hide and the edit for the keys that open the drop-down.
    popup_->installEventFilter(this);
    edit_->installEventFilter(this);

    connect(button_, &QToolButton::clicked, this, [this] { isPopupVisible() ? hidePopup() : showPopup(); });
    // `textEdited` fires only on user typing, not on `setText`, so `searchTyped` rewriting the
    // text does not call itself again.
    connect(edit_, &QLineEdit::textEdited, this, &GridLookupComboBox::searchTyped);
    // Leaving the edit discards a partial typed text and shows the value's full text again.
    connect(edit_, &QLineEdit::editingFinished, this, &GridLookupComboBox::showValueText);
}

GridLookupComboBox::~GridLookupComboBox()
{
    // The view is the repository's: it must not go down with the drop-down.
    releaseView();
}

void GridLookupComboBox::setProperties(const LookupComboBoxProperties* properties)
{
    // Signals of the previous properties must stop refreshing this edit.
    if (properties_)
        disconnect(properties_, nullptr, this, nullptr);
    properties_ = properties;
    // A reloaded list may give the same key another text.
    if (properties)
        connect(properties, &EditProperties::changed, this, &GridLookupComboBox::showValueText);
    showValueText();
}

TableView* GridLookupComboBox::dropDownView() const
{
    return properties_ ? properties_->dropDownView() : nullptr;
}

QString GridLookupComboBox::text() const
{
    return edit_->text();
}

QString GridLookupComboBox::displayTextOf(const QVariant& key) const
{
    // An unknown key, or no properties, gives an empty text.
    return properties_ ? properties_->displayText(key).value_or(QString()) : QString();
}

void GridLookupComboBox::setValue(const QVariant& key)
{
    // A value set by code starts a fresh search, so no typed prefix stays selected.
    typedLength_ = 0;
    changeValue(key);
    showValueText();
}

void GridLookupComboBox::changeValue(const QVariant& key)
{
    // `shownText_` is refreshed even when the key is equal, but the signal fires only for a real
    // change.
    const bool changed = key != value_;
    value_ = key;
    shownText_ = displayTextOf(key);
    if (changed)
        emit editValueChanged();
}

void GridLookupComboBox::showValueText()
{
    shownText_ = displayTextOf(value_);
    edit_->setText(shownText_);
}

int GridLookupComboBox::firstRecordStartingWith(const QString& typed) const
{
    const TableView* view = dropDownView();
    if (!view || !properties_)
        return -1;
    const int rows = view->rowCount();
    // Rows are walked in the view's order, and group and footer rows are skipped; the result is a
    // record (list row), not a view row.
    for (int row = 0; row < rows; ++row) {
        if (!view->isDataRow(row))
            continue;
        const int record = view->recordOfRow(row);
        if (properties_->listText(record, properties_->listFieldIndex())
                .startsWith(typed, Qt::CaseInsensitive))
            return record;
    }
    return -1;
}

void GridLookupComboBox::searchTyped(const QString& typed)
{
    if (typed.isEmpty()) {
        typedLength_ = 0;
        changeValue(QVariant());
        return;
    }
    const int record = firstRecordStartingWith(typed);
    // With no match, the value and `typedLength_` stay as they were, so the rewrite below puts
    // back the old text. For example, with "Be" accepted for "Berlin", typing "x" shows "Berlin"
    // again with "rlin" selected.
    if (record >= 0) {
        typedLength_ = int(typed.size());
        changeValue(properties_->keyOfListRow(record));
        if (isPopupVisible())
            focusRecordInView(record);
    }
    // Refused or accepted, the edit shows the value's whole text with the part after what
    // was accepted selected, so the next character continues the search.
    edit_->setText(shownText_);
    edit_->setSelection(typedLength_, int(shownText_.size()) - typedLength_);
}

void GridLookupComboBox::focusRecordInView(int record)
{
    // Only the borrowed view is used, so nothing happens while the drop-down is closed.
    TableView* view = borrowed_;
    if (!view || record < 0)
        return;
    const int row = view->rowOfRecord(record);
    if (row >= 0)
        view->setFocusedRowIndex(row);
}

bool GridLookupComboBox::isPopupVisible() const
{
    return popup_->isVisible();
}

void GridLookupComboBox::showPopup()
{
    TableView* view = dropDownView();
    if (!view || isPopupVisible())
        return;
    borrowed_ = view;
    // Adding the view to the popup's layout reparents it into the popup.
    popup_->layout()->addWidget(view);
    view->show();
    GridTableWidget* table = view->tableWidget();
    table->installEventFilter(this);
    // The connection is kept so that `releaseView` can cut exactly this one.
    clicked_ = connect(table, &QAbstractItemView::clicked, this, &GridLookupComboBox::onViewClicked);
    if (properties_)
        focusRecordInView(properties_->listRowOfKey(value_));

    // As wide as the edit or the view's columns, as high as a few rows.
    const int frame = 2 * (popup_->frameWidth() + 1) + 2 * table->frameWidth();
    const int columnsWidth = table->horizontalHeader()->length() + table->verticalHeader()->width() +
                             table->verticalScrollBar()->sizeHint().width();
    // 30 rows give 12 visible rows, and an empty view still gets one row of height.
    const int rows = std::clamp(view->rowCount(), 1, kDropDownRows);
    const int rowsHeight =
        rows * table->verticalHeader()->defaultSectionSize() + table->horizontalHeader()->sizeHint().height();
    popup_->resize(std::max(width(), columnsWidth + frame), rowsHeight + frame);
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // If the popup would pass the screen's bottom, it opens above the widget instead.
        if (at.y() + popup_->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        // The popup is kept inside the screen horizontally; the inner max keeps the range valid
        // when the popup is wider than the screen.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup_->width())));
    }
    popup_->move(at);
    popup_->show();
    view->focusView();
}

void GridLookupComboBox::hidePopup()
{
    popup_->hide();
    releaseView();
}

void GridLookupComboBox::releaseView()
{
    TableView* view = borrowed_;
    // `borrowed_` is cleared first, because `hidePopup` hides the popup (whose Hide event calls
    // this) and then calls this again; the second call finds nothing to release.
    borrowed_ = nullptr;
    if (!view)
        return;
    disconnect(clicked_);
    view->tableWidget()->removeEventFilter(this);
    // Another drop-down may have taken the view meanwhile: only the holder gives it back.
    if (view->parentWidget() == popup_) {
        view->hide();
        // Unparenting takes the view out of the popup, so deleting the popup never deletes it.
        view->setParent(nullptr);
    }
}

void GridLookupComboBox::chooseRecord(int record)
{
    if (!properties_ || record < 0)
        return;
    const QVariant key = properties_->keyOfListRow(record);
    // A row without a valid key changes nothing, and the drop-down stays open.
    if (!key.isValid())
        return;
    hidePopup();
    setValue(key);
    edit_->setFocus(Qt::PopupFocusReason);
}

void GridLookupComboBox::onViewClicked(const QModelIndex& index)
{
    // Clicks on group or footer rows are ignored.
    if (index.data(GridTableModel::RowKindRole).toInt() == GridTableModel::DataRow)
        chooseRecord(index.data(GridTableModel::RecordRole).toInt());
}

bool GridLookupComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == popup_ && event->type() == QEvent::Hide) {
        // Closed by a click outside as well as by a choice.
        releaseView();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == edit_) {
        // F4 or Alt+Down opens the drop-down, and the key is consumed.
        const bool opens =
            key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        if (opens) {
            showPopup();
            return true;
        }
    } else if (borrowed_ && watched == borrowed_->tableWidget()) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            chooseRecord(borrowed_->focusedRecord());
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hidePopup();
            edit_->setFocus(Qt::PopupFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform::grid
