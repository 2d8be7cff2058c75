// The component printer and its modal preview, driven through the responder:
// the preview shows the link it was asked for, pages through it in Russian,
// changes the link's page, and the printed link stays the current one.
#include "pdftext.h"
#include "platform/print/componentprinter.h"
#include "platform/print/pagesetupdialog.h"
#include "platform/print/printpreviewdialog.h"
#include "platform/ui/apperror.h"
#include "sampletables.h"
#include "support/responder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace platform::print;
using printtest::gridTable;

// Object name of the preview dialog the responder waits for.
constexpr const char* kPreview = "PrintPreview";

// The main window's printer as the workspace configures it: fifteen links,
// the fifteenth current.
struct CrossAnalPrinter
{
    // Links are numbered from 1 and named after the printer, e.g. link 11 is
    // "dxComponentPrinterCrossAnalLink11".
    CrossAnalPrinter() : printer(QStringLiteral("dxComponentPrinterCrossAnal"))
    {
        for (int i = 0; i < 15; ++i)
            printer.addLink();
        // Makes link 15, the last of the fifteen, current.
        printer.setCurrentLink(15);
    }
    ComponentPrinter printer;
};

TEST(ComponentPrinter, NumbersItsLinksAndKeepsTheCurrentOne)
{
    CrossAnalPrinter fixture;
    ComponentPrinter& printer = fixture.printer;
    EXPECT_EQ(printer.linkCount(), 15);
    EXPECT_EQ(printer.link(1).name(), QStringLiteral("dxComponentPrinterCrossAnalLink1"));
    EXPECT_EQ(printer.link(15).name(), QStringLiteral("dxComponentPrinterCrossAnalLink15"));
    EXPECT_EQ(printer.linkNumber(QStringLiteral("dxComponentPrinterCrossAnalLink11")), 11);
    // An unknown name gives 0, which no link has as its number.
    EXPECT_EQ(printer.linkNumber(QStringLiteral("dxComponentPrinterCrossAnalLink16")), 0);
    EXPECT_EQ(printer.currentLinkNumber(), 15);
    EXPECT_EQ(&printer.currentLink(), &printer.link(15));

    // Valid numbers run from 1 to linkCount(), so 0 and 16 throw.
    EXPECT_THROW(printer.link(0), std::out_of_range);
    EXPECT_THROW(printer.link(16), std::out_of_range);
    EXPECT_THROW(printer.setCurrentLink(16), std::out_of_range);
    EXPECT_EQ(printer.currentLinkNumber(), 15); // a refused number changes nothing

    ComponentPrinter fresh(QStringLiteral("dxCPChartPrint"));
    // A printer without links has current number 0, and asking for its current link throws.
    EXPECT_EQ(fresh.currentLinkNumber(), 0);
    EXPECT_THROW(fresh.currentLink(), std::out_of_range);
}

TEST(ComponentPrinter, PreviewShowsTheLinkModallyAndLeavesItCurrent)
{
    CrossAnalPrinter fixture;
    ComponentPrinter& printer = fixture.printer;
    // Only link 4 gets a source: 100 rows by 10 columns, six portrait pages as in the PDF tests.
    printer.link(4).setSource([] { return gridTable(100, 10); });

    support::Responder responder;
    // The preview runs modally inside preview(), so its pages are checked from this handler before
    // control returns.
    responder.onWindow(kPreview, [&](QDialog& window) {
        auto& preview = dynamic_cast<PrintPreviewDialog&>(window);
        EXPECT_EQ(&preview.link(), &printer.link(4));
        EXPECT_EQ(preview.pageCount(), 6);
        EXPECT_EQ(preview.pageText(), QStringLiteral("Страница 1 из 6"));
        preview.action(QStringLiteral("nextPage"))->trigger();
        EXPECT_EQ(preview.currentPage(), 2);
        EXPECT_EQ(preview.pageText(), QStringLiteral("Страница 2 из 6"));
        preview.action(QStringLiteral("lastPage"))->trigger();
        EXPECT_EQ(preview.pageText(), QStringLiteral("Страница 6 из 6"));
        // nextPage on the last page stays there instead of wrapping to page 1.
        preview.action(QStringLiteral("nextPage"))->trigger(); // stays on the last page
        EXPECT_EQ(preview.currentPage(), 6);
        preview.action(QStringLiteral("close"))->trigger();
    });
    // close ends the dialog with Accepted, and previewing makes link 4 current instead of 15.
    EXPECT_EQ(printer.preview(4), QDialog::Accepted);
    EXPECT_EQ(printer.currentLinkNumber(), 4);
    ASSERT_EQ(responder.shown().size(), 1u);
    // The responder records each shown window with its caption; exactly one was shown.
    EXPECT_EQ(responder.shown()[0].caption, QStringLiteral("Предварительный просмотр"));

    // The current link is previewed again without naming it.
    responder.onWindow(kPreview, [&](QDialog& window) {
        EXPECT_EQ(&dynamic_cast<PrintPreviewDialog&>(window).link(), &printer.link(4));
        // reject() ends the modal run with Rejected, which previewCurrent passes back.
        window.reject();
    });
    EXPECT_EQ(printer.previewCurrent(), QDialog::Rejected);
    EXPECT_EQ(printer.currentLinkNumber(), 4);
}

TEST(ComponentPrinter, ALinkWithoutAControlPreviewsOneEmptyPage)
{
    CrossAnalPrinter fixture;
    support::Responder responder;
    responder.onWindow(kPreview, [](QDialog& window) {
        // Link 2 has no source, yet the preview still lays out one empty page.
        EXPECT_EQ(dynamic_cast<PrintPreviewDialog&>(window).pageCount(), 1);
        window.accept();
    });
    fixture.printer.preview(2);
    // Even an empty preview makes its link current.
    EXPECT_EQ(fixture.printer.currentLinkNumber(), 2);
}

TEST(PrintPreview, CommandsCarryTheRussianTexts)
{
    PrintLink link(QStringLiteral("link"));
    PrintPreviewDialog preview(link, QStringLiteral("Предварительный просмотр"));
    // Each command is looked up by object name and must carry this Russian text.
    const std::pair<const char*, const char*> commands[] = {{"firstPage", "Первая страница"},
                                                            {"priorPage", "Предыдущая страница"},
                                                            {"nextPage", "Следующая страница"},
                                                            {"lastPage", "Последняя страница"},
                                                            {"zoomIn", "Увеличить"},
                                                            {"zoomOut", "Уменьшить"},
                                                            {"zoomPageWidth", "По ширине страницы"},
                                                            {"zoomWholePage", "Страница целиком"},
                                                            {"portrait", "Книжная"},
                                                            {"landscape", "Альбомная"},
                                                            {"pageSetup", "Параметры страницы..."},
                                                            {"print", "Печать..."},
                                                            {"close", "Закрыть"}};
    for (const auto& [name, text] : commands) {
        QAction* action = preview.action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), QString::fromUtf8(text)) << name;
    }
}

TEST(PrintPreview, OrientationFromThePreviewIsTheLinksFromThenOn)
{
    PrintLink link(QStringLiteral("link"));
    link.setSource([] { return gridTable(100, 10); });
    PrintPreviewDialog preview(link, QString());
    ASSERT_EQ(preview.pageCount(), 6);
    // A fresh link starts in portrait.
    EXPECT_TRUE(preview.action(QStringLiteral("portrait"))->isChecked());
    // The toggle writes the orientation into the link's page setup and lays the pages out again: 6
    // portrait pages become 4 landscape ones.
    preview.action(QStringLiteral("landscape"))->trigger();
    EXPECT_EQ(link.pageSetup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(preview.pageCount(), 4);
    EXPECT_EQ(preview.pageText(), QStringLiteral("Страница 1 из 4"));
    preview.action(QStringLiteral("portrait"))->trigger();
    EXPECT_EQ(preview.pageCount(), 6);
}

TEST(PrintPreview, PageSetupAcceptedChangesTheLinkCancelledChangesNothing)
{
    PrintLink link(QStringLiteral("link"));
    link.setSource([] { return gridTable(100, 10); });
    PrintPreviewDialog preview(link, QString());

    support::Responder responder;
    responder.onWindow(QStringLiteral("PageSetup"), [](QDialog& window) {
        window.findChild<QCheckBox*>(QStringLiteral("fitToPageWidth"))->setChecked(true);
        // Rejecting after ticking the box must leave the link's fit setting off and the page count
        // at 6.
        window.reject();
    });
    preview.action(QStringLiteral("pageSetup"))->trigger();
    EXPECT_FALSE(link.pageSetup().fitToPageWidth);
    EXPECT_EQ(preview.pageCount(), 6);

    responder.onWindow(QStringLiteral("PageSetup"), [](QDialog& window) {
        window.findChild<QCheckBox*>(QStringLiteral("fitToPageWidth"))->setChecked(true);
        window.findChild<QRadioButton*>(QStringLiteral("landscape"))->setChecked(true);
        window.accept();
    });
    // Accepting copies both settings into the link and lays it out again: landscape gives 4 pages,
    // and the preview's own toggle follows.
    preview.action(QStringLiteral("pageSetup"))->trigger();
    EXPECT_TRUE(link.pageSetup().fitToPageWidth);
    EXPECT_EQ(link.pageSetup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(preview.pageCount(), 4);
    EXPECT_TRUE(preview.action(QStringLiteral("landscape"))->isChecked());
}

TEST(PageSetupDialog, ShowsAndReturnsEveryValue)
{
    PageSetup setup;
    setup.paper = QPageSize::Letter;
    setup.orientation = QPageLayout::Landscape;
    setup.marginLeft = 10;
    setup.marginTop = 11;
    setup.marginRight = 12;
    setup.marginBottom = 13;
    setup.headerHeight = 5;
    setup.footerHeight = 4;
    setup.shrinkToPageWidth = true;
    setup.shading = false;
    setup.fontFamily = QStringLiteral("Arial");
    // Every value set here must come back unchanged through the dialog's controls.
    const PageSetupDialog dialog(setup);
    EXPECT_EQ(dialog.pageSetup(), setup);
}

TEST(PrintPreview, PrintCommandPrintsThroughThePrintDialog)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("printed.pdf"));
    PrintLink link(QStringLiteral("link"));
    link.setSource([] { return printtest::gridTable(100, 10); });
    PrintPreviewDialog preview(link, QString());

    support::Responder responder;
    // Rejecting Qt's print dialog prints nothing, so no file appears.
    responder.onWindow(QStringLiteral("QPrintDialog"), [](QDialog& window) { window.reject(); });
    preview.action(QStringLiteral("print"))->trigger();
    EXPECT_FALSE(QFile::exists(path));

    // Qt's own print dialog: its destination list ends with the PDF file, whose
    // name the dialog's file field gives.
    responder.onWindow(QStringLiteral("QPrintDialog"), [&](QDialog& window) {
        auto* destinations = window.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = window.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(destinations && fileName);
        // "printers" and "filename" are object names inside Qt's print dialog, used to choose the
        // PDF destination and name its file.
        destinations->setCurrentIndex(destinations->count() - 1);
        fileName->setText(path);
        window.accept();
    });
    preview.action(QStringLiteral("print"))->trigger();
    // The printed file holds the same 6 pages as the preview.
    EXPECT_EQ(printtest::pdfPageCount(path), 6);
}

TEST(ComponentPrinter, PrintingToPdfMakesTheLinkCurrent)
{
    QTemporaryDir folder;
    ComponentPrinter printer(QStringLiteral("dxComponentPrinterBudget"));
    printer.addLink().setSource([] { return printtest::crossTab(60); });
    printer.addLink();
    // Link 2 is current before printing; printing link 1 to PDF must make link 1 current.
    printer.setCurrentLink(2);
    EXPECT_EQ(printer.printToPdf(1, folder.filePath(QStringLiteral("cross.pdf"))), 6);
    EXPECT_EQ(printer.currentLinkNumber(), 1);
    EXPECT_EQ(printtest::pdfPageCount(folder.filePath(QStringLiteral("cross.pdf"))), 6);
}

TEST(PrintLink, TakesTheViewAsItIsAtEachPrinting)
{
    int rows = 100;
    PrintLink link(QStringLiteral("link"));
    // The lambda is called at each layOut, so it sees rows as they are then: 100 rows give 3
    // pages, 10 rows one.
    link.setSource([&rows] { return printtest::gridTable(rows, 3); });
    EXPECT_EQ(link.layOut()->pageCount(), 3);
    rows = 10;
    EXPECT_EQ(link.layOut()->pageCount(), 1);
}

TEST(PrintPreview, ASourceThatFailsIsReportedAndThePreviewStillOpens)
{
    ComponentPrinter printer(QStringLiteral("dxCPDetailCROSSPRINT"));
    printer.addLink().setSource(
        []() -> PrintSource { throw platform::AppError(QStringLiteral("Нет данных")); });
    support::Responder responder;
    responder.onWindow(QStringLiteral("PrintPreview"), [](QDialog& window) { window.accept(); });
    EXPECT_EQ(printer.preview(1), QDialog::Accepted);
    // The error's message is shown through the responder, the preview still opens, and the link
    // still becomes current.
    EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("Нет данных")});
    EXPECT_EQ(printer.currentLinkNumber(), 1);
}

} // namespace
