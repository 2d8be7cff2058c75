#pragma once

// The fixture of the main window's cross-tab pages: the program after login on one
// page, the page's period, what its cross-tab shows, the mouse over its cells, and the
// steps the pages' tests share (a load without its database, a print read back, the
// drill-down a double click opens).

#include "platform/db/param.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/componentprinter.h"
#include "tests/workspace/programfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QTabWidget>
#include <ostream>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace support {

// A text written in the source as UTF-8.
inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Money as the cross-tabs show it: grouped thousands with a non-breaking space.
inline QString grouped(const char* text)
{
    return q(text).replace(QLatin1Char(' '), QChar(0x00A0));
}

// The date a parameter holds, exactly: the days between it and a known date.
inline QDate dateOf(const platform::db::Param& param)
{
    platform::db::Param expected(QStringLiteral("expected"));
    expected.setDate(QDate(2024, 2, 19));
    return QDate(2024, 2, 19).addDays(static_cast<qint64>(param.iscDate()) - expected.iscDate());
}

// A period a table of cases loads.
struct NamedPeriod
{
    const char* name;
    QDate begin;
    QDate end;
};

// A field's caption, column and place in the field list.
struct FieldPlace
{
    const char* caption;
    const char* column;
    platform::pivot::PivotArea area;
    int index;
    bool visible;
};

// `Tab` is the page's class, `Grid` its cross-tab.
template <class Tab, platform::pivot::PivotGrid* Tab::*Grid> class CrossTabPageTest : public ProgramTest
{
protected:
    using Page = Tab* (TfrmCrossAnalizedata::*)() const;

    // The page of the tab sheet `sheet`, which `page` gives, loaded by `loadButton`.
    CrossTabPageTest(const char* sheet, Page page, const char* loadButton)
        : sheet_(sheet), page_(page), loadButton_(loadButton)
    {
    }

    void SetUp() override
    {
        startLoggedIn();
        showPage(sheet_, page_);
    }

    // Presses the page's load as the user does.
    void load() { support::click(window, QString::fromLatin1(loadButton_)); }

    // The program after login, with the fixture's period 19.02.2024 - 03.03.2024.
    void startLoggedIn()
    {
        start();
        login();
        pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    }
    // The page of the tab sheet `sheet` current, the window shown at 1280 x 720.
    void showPage(const char* sheet, Page page)
    {
        pages->setCurrentWidget(child(sheet));
        tab = (window->*page)();
        ASSERT_NE(tab, nullptr);
        window->resize(1280, 720);
        window->show();
        QApplication::processEvents();
    }

    platform::pivot::PivotEngine& engine() const { return tab->engine(); }
    platform::pivot::PivotGrid* crossTab() const { return tab->*Grid; }

    void setPeriod(const QDate& begin, const QDate& end)
    {
        support::setDate(window, QStringLiteral("cxDateBegin"), begin);
        support::setDate(window, QStringLiteral("cxDateEnd"), end);
    }

    // Everything the cross-tab shows: headers and cell texts, row by row.
    QStringList viewTexts() const
    {
        QStringList texts;
        for (int c = 0; c < engine().viewColumnCount(); ++c)
            texts << engine().viewColumnItem(c)->displayText();
        for (int r = 0; r < engine().viewRowCount(); ++r) {
            texts << engine().viewRowItem(r)->displayText();
            for (int c = 0; c < engine().viewColumnCount(); ++c)
                texts << engine().cellDisplayText(r, c);
        }
        return texts;
    }

    QPoint cellCenter(int row, int column) const { return crossTab()->cellRect(row, column).center(); }
    void sendMouse(QEvent::Type type, const QPoint& pos) const
    {
        QWidget* viewport = crossTab()->viewport();
        QMouseEvent event(type, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    // A right click: the grid updates its hit test and opens the cell menu.
    void openCellMenu(const QPoint& pos) const
    {
        QWidget* viewport = crossTab()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &event);
        crossTab()->popupMenu()->hide();
    }

    // Presses the page's load with the database gone (its file missing) while the
    // user's own cursor is set: the load's wait cursor is gone again after it.
    void loadWithoutTheDatabase(const std::function<void()>& load)
    {
        uniFDataModul->UniConnectionDM01.close();
        KorvelGlobalVar::ADataBaseName = folder.path() + QStringLiteral("/missing.fdb");
        QApplication::setOverrideCursor(Qt::CrossCursor);
        load();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QApplication::restoreOverrideCursor();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // The text of link `link` of `printer` printed into the PDF file `name`.
    void readPrint(platform::print::ComponentPrinter& printer, int link, const char* name, QString& printed)
    {
        const QString pdf = db.folder() + QLatin1Char('/') + QString::fromLatin1(name);
        ASSERT_GE(printer.printToPdf(link, pdf), 1);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        printed = QString::fromUtf8(text.readAllStandardOutput());
    }

    // Answers the drill-down window with the count of the records it shows (-1 for
    // none), into `records`, and closes it.
    void countDrillDownRecords(int& records)
    {
        responder.onWindow(QStringLiteral("TFrmDetailCrossCell"), [&records](QDialog& dialog) {
            auto* view = dialog.findChild<platform::grid::TableView*>(QStringLiteral("cxGrid1TableView1"));
            records = view && view->recordSource() ? view->recordSource()->recordCount() : -1;
            dialog.reject();
        });
    }

    // The query's statement is `lines`, over the fixture's period.
    static void expectStatementOverThePeriod(platform::dataset::Query& query, const QStringList& lines)
    {
        EXPECT_EQ(query.sql().lines(), lines);
        EXPECT_EQ(dateOf(query.paramByName(QStringLiteral("INDATE1"))), QDate(2024, 2, 19));
        EXPECT_EQ(dateOf(query.paramByName(QStringLiteral("INDATE2"))), QDate(2024, 3, 3));
    }
    // Every record of the query is of goods `last` or one before it.
    static void expectGoodsUpTo(platform::dataset::Query& query, int last)
    {
        for (query.first(); !query.eof(); query.next())
            EXPECT_LE(query.fieldByName(QStringLiteral("OUTWARES")).asInteger(), last);
    }
    // All the period's records, then while `groupBox` is ticked those of the dairy
    // group (110, goods 1 to 4) alone; the box is unticked again.
    void expectTheGroupNarrowsTheLoad(QAbstractButton* groupBox, platform::dataset::Query& query)
    {
        load();
        const int all = query.recordCount();
        ASSERT_GT(all, 0);
        EXPECT_EQ(engine().source()->recordCount(), all);
        ChoiceWaresGroupId = 110;
        groupBox->setChecked(true);
        load();
        ASSERT_GT(query.recordCount(), 0);
        EXPECT_LT(query.recordCount(), all);
        expectGoodsUpTo(query, 4);
        groupBox->setChecked(false);
    }
    // Every record of the query is of goods `id`.
    static void expectOnlyGoods(platform::dataset::Query& query, int id)
    {
        for (query.first(); !query.eof(); query.next())
            EXPECT_EQ(query.fieldByName(QStringLiteral("OUTWARES")).asInteger(), id);
    }
    static void expectPlace(const platform::pivot::PivotField& field, const FieldPlace& place)
    {
        EXPECT_EQ(field.caption(), q(place.caption));
        EXPECT_EQ(field.columnName(), QString::fromLatin1(place.column));
        EXPECT_EQ(field.area(), place.area);
        EXPECT_EQ(field.areaIndex(), place.index);
        EXPECT_EQ(field.visible(), place.visible);
    }

    // The loaded records written to a data file, or read from one, through the
    // page's file controls.
    void writeFile(const QString& path) { useDataFile(tab->fileBox.writeItem, path); }
    void readFile(const QString& path) { useDataFile(tab->fileBox.readItem, path); }

    // Cancelled file dialogs: the file written before, the records shown and the file
    // name confirmed last all stay, and nothing is said.
    void cancelledFileDialogsTouchNothing()
    {
        load();
        const QString path = db.folder() + QStringLiteral("/kept.CDS");
        writeFile(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();

        // Other records on the screen: a write that went ahead would change the file.
        const QString toggle = tab->fileBox.toggle->objectName();
        const QString button = tab->fileBox.fileButton->objectName();
        setPeriod(QDate(2024, 2, 19), QDate(2024, 2, 21));
        support::click(window, toggle);
        load();
        support::click(window, toggle);
        const QStringList shown = viewTexts();
        responder.cancelDialog();
        support::click(window, button);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), written);
        file.close();

        // A cancelled read does not bring back the file named before.
        support::click(window, tab->fileBox.readItem->objectName());
        responder.cancelDialog();
        support::click(window, button);
        EXPECT_EQ(viewTexts(), shown);
        EXPECT_EQ(tab->fileBox.fileName->text(), path);
        EXPECT_TRUE(responder.messageTexts().isEmpty())
            << responder.messageTexts().join(QLatin1Char('|')).toStdString();
    }

    QTabWidget* pages = nullptr;
    Tab* tab = nullptr;

private:
    void useDataFile(QWidget* choice, const QString& path)
    {
        if (!tab->fileBox.toggle->isChecked())
            support::click(window, tab->fileBox.toggle->objectName());
        support::click(window, choice->objectName());
        responder.answerPath(path);
        support::click(window, tab->fileBox.fileButton->objectName());
    }

    const char* sheet_;
    Page page_;
    const char* loadButton_;
};

} // namespace support
