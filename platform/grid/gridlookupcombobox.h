#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QFrame;
class QLineEdit;
class QModelIndex;
class QToolButton;

namespace platform::grid {

class LookupComboBoxProperties;
class TableView;

// A lookup edit whose drop-down is a table view of the lookup's list (an extended lookup):
// the drop-down shows the view's own columns, captions and order, and the view's records are
// the list's rows. The edit shows the display text of its value (a key of the list).
//
// Typing finds the first row, in the view's order, whose display text starts with what was
// typed (case ignored) and makes it the value; the rest of its text stays selected, and a
// character that no row continues with is refused. Clearing the text empties the value.
// In the drop-down a click on a row or Enter chooses it, Escape closes it unchanged, and the
// view's own incremental search works as in any grid.
//
// The view belongs to a view repository; the drop-down borrows it while it is open and gives
// it back when it closes, so one view serves every edit of the items that name it.
// editValueChanged() fires whenever the value changes, whether the user chose it or code set it.
class GridLookupComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit GridLookupComboBox(QWidget* parent = nullptr);
    ~GridLookupComboBox() override;

    void setProperties(const LookupComboBoxProperties* properties);
    QVariant value() const { return value_; }
    void setValue(const QVariant& key);
    // What the edit shows.
    QString text() const;
    QLineEdit* lineEdit() const { return edit_; }

    void showPopup();
    void hidePopup();
    bool isPopupVisible() const;
    // The drop-down's view (the properties' view), nullptr when they name none.
    TableView* dropDownView() const;
    // Makes the list row `record` the value and closes the drop-down; a record outside the
    // list changes nothing.
    void chooseRecord(int record);

signals:
    void editValueChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changeValue(const QVariant& key);
    QString displayTextOf(const QVariant& key) const;
    void showValueText();
    void searchTyped(const QString& typed);
    int firstRecordStartingWith(const QString& typed) const;
    void focusRecordInView(int record);
    void onViewClicked(const QModelIndex& index);
    void releaseView();

    QPointer<const LookupComboBoxProperties> properties_;
    QVariant value_;
    QString shownText_;
    int typedLength_ = 0;

    QLineEdit* edit_;
    QToolButton* button_;
    QFrame* popup_;
    QPointer<TableView> borrowed_;
    QMetaObject::Connection clicked_;
};

} // namespace platform::grid
