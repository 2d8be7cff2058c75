#pragma once

#include <QDialog>
#include <QPrinter>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QToolBar;

// The modal print preview of one link: its pages as they will print, with page
// navigation, zoom, the orientation, the page set-up and printing, in Russian.
// Orientation and page set-up changes are the link's own from then on.
namespace platform::print {

class PrintLink;

class PrintPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    PrintPreviewDialog(PrintLink& link, const QString& caption, QWidget* owner = nullptr);

    PrintLink& link() const { return link_; }
    QPrintPreviewWidget& view() const { return *view_; }
    int pageCount() const;
    int currentPage() const; // from 1
    // "Страница N из M" for the page shown.
    QString pageText() const;

    // The toolbar's commands by object name: "firstPage", "priorPage", "nextPage",
    // "lastPage", "zoomIn", "zoomOut", "zoomPageWidth", "zoomWholePage",
    // "portrait", "landscape", "pageSetup", "print", "close".
    QAction* action(const QString& name) const;

private:
    QAction* addCommand(const char* textId, const QString& name, const char* icon = nullptr);
    void refresh();
    void showPage(int page);
    void updatePageText();
    void editPageSetup();
    void print();

    PrintLink& link_;
    QPrinter printer_;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QAction* portrait_ = nullptr;
    QAction* landscape_ = nullptr;
    QToolBar* toolBar_ = nullptr;
};

} // namespace platform::print
