#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace platform::dataset {
class DataSource;
}

namespace platform::grid {

// The buttons that move through a dataset's records and edit them: first, previous page,
// previous, next, next page, last, insert, delete, edit, post, cancel. Each carries its
// Russian hint from the localization table; buttons that cannot act in the dataset's state are disabled.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button
    {
        First,
        PriorPage,
        Prior,
        Next,
        NextPage,
        Last,
        Insert,
        Delete,
        Edit,
        Post,
        Cancel,
        ButtonCount
    };

    explicit RecordNavigator(QWidget* parent = nullptr);

    void setDataSource(dataset::DataSource* source);
    dataset::DataSource* dataSource() const { return source_; }
    // Records a page step moves (the rows a grid shows at once).
    void setPageSize(int records) { pageSize_ = records; }
    // Delete asks "Удалить запись?" first (on by default).
    void setDeleteConfirmation(bool on) { confirmDelete_ = on; }

    QToolButton* button(Button which) const { return buttons_[which]; }
    // A button's hint from the localization table (what the button shows unless a window
    // gives it a hint of its own).
    static QString hint(Button which);
    void setButtonHint(Button which, const QString& text);
    // Acts as a click on the button does (errors reach the caller).
    void press(Button which);
    void updateButtons();

private:
    QPointer<dataset::DataSource> source_;
    QToolButton* buttons_[ButtonCount] = {};
    int pageSize_ = 10;
    bool confirmDelete_ = true;
};

} // namespace platform::grid
