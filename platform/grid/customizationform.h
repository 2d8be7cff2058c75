#pragma once

#include <QListWidget>
#include <QWidget>

class QTabWidget;

namespace platform::grid {

class TableView;

// A list of the customisation form: its items are dragged out to the view's headers, and
// columns or bands dragged in from the headers are hidden.
class CustomizationList : public QListWidget
{
    Q_OBJECT
public:
    enum class Content
    {
        Columns,
        Bands
    };
    // The role of an item's column or band index in its view.
    static constexpr int IndexRole = Qt::UserRole + 1;

    CustomizationList(TableView* view, Content content, QWidget* parent);
    Content content() const { return content_; }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const char* mimeType() const;

    TableView* view_;
    Content content_;
};

// The customisation form of a table view ("Настройка"): a tool window listing the columns
// the user has hidden (page "Столбцы") and, for a banded view, the hidden bands (page
// "Полосы"), each by caption in Russian order. Dragging an item onto the column header (or
// the band header) shows it again at the place it is dropped; dragging a header into the form
// hides it. Columns and bands kept out of customisation are never listed. The lists follow
// every change of the view's columns.
class CustomizationForm : public QWidget
{
    Q_OBJECT
public:
    explicit CustomizationForm(TableView* view);

    QTabWidget* pages() const { return pages_; }
    CustomizationList* columnList() const { return columns_; }
    // nullptr unless the view is a banded view.
    CustomizationList* bandList() const { return bands_; }

    // What a column dropped into the form does: it is hidden (unless kept out of customisation).
    void dropColumn(int column);
    // What a band dropped into the form does: it is hidden.
    void dropBand(int band);
    void refresh();

private:
    TableView* view_;
    QTabWidget* pages_;
    CustomizationList* columns_;
    CustomizationList* bands_ = nullptr;
};

} // namespace platform::grid
