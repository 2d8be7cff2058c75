/*
 * A preview window for one print link. A Qt print preview widget draws the link's pages through
 * paintLink onto the dialog's own printer. A tool bar moves between pages, zooms, switches
 * orientation, edits the page set-up and prints. The orientation commands and the set-up dialog
 * change the link's set-up in place, and each change goes through refresh(). refresh() gives the
 * printer the new paper and orientation, syncs the orientation buttons and redraws the preview.
 * The page label is rewritten whenever the preview changes or a page is chosen.
 */
#include "platform/print/printpreviewdialog.h"

#include "platform/print/pagesetupdialog.h"
#include "platform/print/printdocument.h"
#include "platform/print/printlink.h"
#include "platform/ui/activation.h"
#include "platform/ui/guard.h"
#include "platform/ui/localizer.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace platform::print {

PrintPreviewDialog::PrintPreviewDialog(PrintLink& link, const QString& caption, QWidget* owner)
    : QDialog(owner), link_(link), printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("PrintPreview"));
    // Looking at a preview is the window's own work, not the user coming back to it.
    platform::ui::markAsPassingBox(this);
    setWindowTitle(caption);
    resize(900, 700);

    // The printer carries the link's paper and orientation before the preview widget is built on
    // it.
    preparePrinter(link_.pageSetup(), printer_);
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setObjectName(QStringLiteral("previewView"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));

    // Drawing errors inside the preview's paint request are shown and the
    // preview stays open with what it has.
    connect(view_, &QPrintPreviewWidget::paintRequested, this,
            ui::guardedSlot([this](QPrinter* printer) { paintLink(link_, *printer); }));
    // Keeps the label in step with the preview's current page and page count after the widget's
    // own changes.
    connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] { updatePageText(); });

    // The page commands count from 1, as the preview widget does. A step past either end is held
    // at the first or last page by showPage.
    connect(addCommand("sdxPreviewFirstPage", QStringLiteral("firstPage"), "go-first"), &QAction::triggered,
            this, [this] { showPage(1); });
    connect(addCommand("sdxPreviewPriorPage", QStringLiteral("priorPage"), "go-previous"),
            &QAction::triggered, this, [this] { showPage(view_->currentPage() - 1); });
    connect(addCommand("sdxPreviewNextPage", QStringLiteral("nextPage"), "go-next"), &QAction::triggered,
            this, [this] { showPage(view_->currentPage() + 1); });
    connect(addCommand("sdxPreviewLastPage", QStringLiteral("lastPage"), "go-last"), &QAction::triggered,
            this, [this] { showPage(view_->pageCount()); });
    toolBar_->addSeparator();
    connect(addCommand("sdxPreviewZoomIn", QStringLiteral("zoomIn"), "zoom-in"), &QAction::triggered, this,
            [this] { view_->zoomIn(); });
    connect(addCommand("sdxPreviewZoomOut", QStringLiteral("zoomOut"), "zoom-out"), &QAction::triggered, this,
            [this] { view_->zoomOut(); });
    connect(addCommand("sdxPreviewZoomPageWidth", QStringLiteral("zoomPageWidth"), "zoom-fit-width"),
            &QAction::triggered, this, [this] { view_->fitToWidth(); });
    connect(addCommand("sdxPreviewZoomWholePage", QStringLiteral("zoomWholePage"), "zoom-fit-page"),
            &QAction::triggered, this, [this] { view_->fitInView(); });
    toolBar_->addSeparator();

    portrait_ = addCommand("sdxPreviewPortrait", QStringLiteral("portrait"), "layout-portrait");
    landscape_ = addCommand("sdxPreviewLandscape", QStringLiteral("landscape"), "layout-landscape");
    auto* orientation = new QActionGroup(this);
    // In one action group the two orientation commands are exclusive. refresh() sets their checked
    // state from the link, not only from clicks.
    for (QAction* action : {portrait_, landscape_}) {
        action->setCheckable(true);
        orientation->addAction(action);
    }
    connect(portrait_, &QAction::triggered, this, [this] {
        // The orientation is changed on the link itself, so it stays with the link after the
        // preview closes.
        link_.pageSetup().orientation = QPageLayout::Portrait;
        refresh();
    });
    connect(landscape_, &QAction::triggered, this, [this] {
        link_.pageSetup().orientation = QPageLayout::Landscape;
        refresh();
    });
    toolBar_->addSeparator();
    connect(addCommand("sdxPreviewPageSetup", QStringLiteral("pageSetup"), "page-setup"), &QAction::triggered,
            this, ui::guardedSlot([this] { editPageSetup(); }));
    connect(addCommand("sdxPreviewPrint", QStringLiteral("print"), "printer"), &QAction::triggered, this,
            ui::guardedSlot([this] { print(); }));
    toolBar_->addSeparator();
    connect(addCommand("sdxPreviewClose", QStringLiteral("close")), &QAction::triggered, this,
            &QDialog::accept);
    toolBar_->addWidget(pageLabel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar_);
    layout->addWidget(view_, 1);

    // This first refresh checks the orientation button that matches the link and draws the first
    // preview.
    refresh();
}

// A null icon leaves the command as text only, as the close command is. Otherwise the icon file
// name is the given icon name followed by "-24.png".
QAction* PrintPreviewDialog::addCommand(const char* textId, const QString& name, const char* icon)
{
    QAction* action = toolBar_->addAction(ui::text(textId));
    action->setObjectName(name);
    if (icon) {
        // The pictures of Qt's own preview, from Qt Print Support's resources;
        // the text becomes the button's tool tip.
        action->setIcon(QIcon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                                  .arg(QLatin1String(icon))));
    }
    return action;
}

// Finds a command by the object name addCommand gave it. Returns null when no such command exists.
QAction* PrintPreviewDialog::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

int PrintPreviewDialog::pageCount() const
{
    return view_->pageCount();
}

int PrintPreviewDialog::currentPage() const
{
    return view_->currentPage();
}

QString PrintPreviewDialog::pageText() const
{
    return pageLabel_->text();
}

void PrintPreviewDialog::refresh()
{
    // The printer is given the set-up again because the preview draws on it and takes the page
    // size from it.
    preparePrinter(link_.pageSetup(), printer_);
    const bool landscape = link_.pageSetup().orientation == QPageLayout::Landscape;
    landscape_->setChecked(landscape);
    portrait_->setChecked(!landscape);
    view_->updatePreview();
    updatePageText();
}

void PrintPreviewDialog::showPage(int page)
{
    // For example, with 5 pages, page 0 goes to 1 and page 6 goes to 5. With no pages yet, the
    // range is 1 to 1.
    view_->setCurrentPage(std::clamp(page, 1, std::max(1, view_->pageCount())));
    updatePageText();
}

void PrintPreviewDialog::updatePageText()
{
    // Both numbers are held at least 1, so before the preview has pages the label reads page 1 of
    // 1 rather than 0 of 0.
    pageLabel_->setText(pageNumberText(std::max(1, view_->currentPage()), std::max(1, view_->pageCount())));
}

void PrintPreviewDialog::editPageSetup()
{
    // The dialog edits its own copy of the set-up, so a rejected dialog leaves the link's set-up
    // and the preview as they were.
    PageSetupDialog dialog(link_.pageSetup(), this);
    if (ui::showModal(dialog) != QDialog::Accepted)
        return;
    link_.setPageSetup(dialog.pageSetup());
    refresh();
}

void PrintPreviewDialog::print()
{
    // Printing uses a new printer rather than the preview's, so the print dialog's choices never
    // reach the printer the preview draws on.
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(link_.pageSetup(), printer);
    QPrintDialog dialog(&printer, this);
    if (ui::showModal(dialog) != QDialog::Accepted)
        return;
    // The dialog chooses where to print; the paper stays the link's, so the
    // sheets come out as the preview showed them.
    preparePrinter(link_.pageSetup(), printer);
    paintLink(link_, printer);
}

} // namespace platform::print
