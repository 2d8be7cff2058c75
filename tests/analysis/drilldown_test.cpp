// The cell drill-down window opened on cells of a real cross-tab grid: over the
// fixture's sales as the sales cross-tab arranges them, and over small tables
// where a case needs exact values. The buffer is read back from the database.
#include "analysis/KorvelDetailForCrossCell.h"
#include "data/KorvelFBData.h"
#include "platform/dataset/query.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/grid/datasourcerecords.h"
#include "platform/grid/grid.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "platform/pivot/datasetpivotsource.h"
#include "platform/pivot/pivotengine.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/print/printpreviewdialog.h"
#include "support/fielddefs.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

namespace ds = platform::dataset;
namespace pv = platform::pivot;
using platform::grid::GridColumn;

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A cross-tab over a dataset, shown by the cross-tab grid the way a tab shows it.
struct CrossTab
{
    pv::PivotEngine engine;
    pv::PivotGrid grid;

    void show(ds::Dataset& records)
    {
        source = std::make_unique<pv::DatasetPivotSource>(records, engine);
        engine.setThreadCount(1);
        grid.setEngine(&engine);
        grid.resize(1000, 600);
        grid.show();
        QApplication::processEvents();
    }

    // The data cell of the first data field in the row whose header reads `row` and
    // the column whose header reads `column` ("" for the grand-total column), as the
    // grid's hit test gives it for a click there.
    pv::PivotCrossCell cell(const QString& row, const QString& column) const
    {
        int r = -1;
        for (int i = 0; i < engine.viewRowCount() && r < 0; ++i)
            if (engine.viewRowItem(i)->displayText() == row)
                r = i;
        int c = -1;
        for (int j = 0; j < engine.viewColumnCount() && c < 0; ++j) {
            const pv::PivotViewItem* item = engine.viewColumnItem(j);
            if (item->isDataField() && item->dataIndex() != 0)
                continue;
            const pv::PivotViewItem* group = item->isDataField() ? item->parent() : item;
            if (column.isEmpty() ? (group == nullptr || group->isGrandTotal())
                                 : (group && group->displayText() == column))
                c = j;
        }
        EXPECT_GE(r, 0) << row.toStdString();
        EXPECT_GE(c, 0) << column.toStdString();
        if (r < 0 || c < 0)
            return {};
        const_cast<pv::PivotGrid&>(grid).scrollToCell(r, c);
        const pv::PivotHitTest hit = grid.hitTestAt(grid.cellRect(r, c).center());
        EXPECT_TRUE(hit.HitAtDataCell());
        return hit.crossCell;
    }

private:
    std::unique_ptr<pv::DatasetPivotSource> source;
};

// What a test reads of the window while it is open.
struct Opened
{
    QStringList captions;
    std::vector<bool> visible;
    std::vector<bool> customizable;
    int records = -1;
    QPointer<QDialog> window;
    QPointer<ds::Dataset> data;
};

class DrillDown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        support::pointSharedStateAt(db);
        KorvelGlobalVar::UserId = 7;
        module = std::make_unique<TFBDataModul>();
        FBDataModul = module.get();
        // As at login: the first open connects the module and loads its lists.
        module->UniQryListTypePriceInit.open();
    }
    void TearDown() override { FBDataModul = nullptr; }

    // Opens the window on the cell; `whileOpen` acts on it, then it is closed with
    // "Закрыть". Returns what the window showed.
    Opened open(const pv::PivotCrossCell& cell,
                const std::function<void(TFrmDetailCrossCell&)>& whileOpen = {})
    {
        Opened opened;
        responder.onWindow(QStringLiteral("TFrmDetailCrossCell"), [&](QDialog& dialog) {
            auto& window = static_cast<TFrmDetailCrossCell&>(dialog);
            QApplication::processEvents(); // the activation of the shown window
            opened.window = &window;
            const platform::grid::TableView& view = *window.cxGrid1TableView1;
            for (int i = 0; i < view.columnCount(); ++i) {
                opened.captions << view.column(i)->caption();
                opened.visible.push_back(view.column(i)->isVisible());
                opened.customizable.push_back(view.column(i)->isVisibleForCustomization());
            }
            opened.records = view.recordSource() ? view.recordSource()->recordCount() : -1;
            if (auto* records = qobject_cast<platform::grid::DataSourceRecords*>(view.recordSource()))
                opened.data = records->activeDataset();
            if (whileOpen)
                whileOpen(window);
            support::click(&window, QStringLiteral("cxButton1"));
        });
        cxShowDrillDownDataSource(cell);
        return opened;
    }

    void run(const QString& sql)
    {
        auto connection = db.connection();
        platform::db::Script script(*connection);
        script.setText(sql);
        script.execute();
        connection->close();
    }

    // The AID column of the user's rows of a kind, in ascending order, duplicates kept.
    std::vector<int> buffer(int userId, int kind)
    {
        return ids(
            QStringLiteral("select AID from BUFFERDATA where USERID = %1 and AOBJECT = %2 order by AID")
                .arg(userId)
                .arg(kind));
    }

    std::vector<int> ids(const QString& sql)
    {
        auto connection = db.connection();
        std::vector<int> result;
        {
            platform::db::Transaction transaction(*connection);
            platform::db::Statement statement(*connection, transaction);
            statement.setSql(sql);
            statement.open();
            while (statement.fetch())
                result.push_back(statement.value(0).toInt());
            statement.close();
            transaction.commit();
        }
        connection->close();
        return result;
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    std::unique_ptr<TFBDataModul> module;
    support::Responder responder;
};

// The fixture's sales of February and March 2024, with the fields of the sales
// cross-tab that matter here in their field-list order: shops in the rows, months
// in the columns, the unit a hidden field and the goods id a field without caption
// that is not shown.
class SalesDrillDown : public DrillDown
{
protected:
    void SetUp() override
    {
        DrillDown::SetUp();
        connection = db.connection();
        sales.setConnection(*connection);
        sales.sql().add(QStringLiteral("select * from CHOICE_DATA_FOR_SELL_2(:INDATE1, :INDATE2, 0, 0)"));
        sales.paramByName(QStringLiteral("INDATE1")).setDate(QDate(2024, 2, 1));
        sales.paramByName(QStringLiteral("INDATE2")).setDate(QDate(2024, 3, 31));
        sales.open();

        pv::PivotEngine& e = crossTab.engine;
        e.beginUpdate();
        e.addField(q("Склад"), QStringLiteral("OUTPLACE"), pv::PivotArea::Row, 0);
        e.addField(q("Дата"), QStringLiteral("OUTDATE"));
        e.addField(q("Количество"), QStringLiteral("OUTQUANTITY"), pv::PivotArea::Data, 1);
        e.addField(q("Товар"), QStringLiteral("OUTNAMEWARES"));
        e.addField(q("Сумма по документу"), QStringLiteral("OUTSUM"), pv::PivotArea::Data, 0);
        e.addField(q("Месяц"), QStringLiteral("OUTMANTHOFYEAR"), pv::PivotArea::Column, 0);
        pv::PivotField& unit = e.addField(q("Ед.изм"), QStringLiteral("OUTEDIZ"));
        unit.setVisible(false);
        unit.setHidden(true);
        e.addField(QString(), QStringLiteral("OUTWARES")).setVisible(false);
        e.endUpdate();
        crossTab.show(sales);
    }

    void TearDown() override
    {
        sales.close();
        connection->close();
        DrillDown::TearDown();
    }

    // The sales lines of the first shop in February 2024 and their distinct goods,
    // counted by the database itself.
    std::vector<int> februaryLinesOfShop1()
    {
        return ids(QStringLiteral("select IDWARES from LISTDOCS where \"TYPE\" = 2 and IDPLACE = 2 and "
                                  "\"DATE\" between '01.02.2024' and '29.02.2024' order by IDWARES"));
    }

    std::unique_ptr<platform::db::Connection> connection;
    ds::Query sales;
    CrossTab crossTab;
};

const QStringList salesCaptions = {
    q("Склад"), q("Дата"),   q("Количество"), q("Товар"), q("Сумма по документу"),
    q("Месяц"), q("Ед.изм"), q("OUTWARES")};

TEST_F(SalesDrillDown, DoubleClickStoresTheGoodsOfTheCellFromTheHiddenGoodsColumn)
{
    KorvelGlobalVar::AFormFromView = 44;
    KorvelGlobalVar::ObjectForABC = 4;
    const std::vector<int> lines = februaryLinesOfShop1();
    std::vector<int> goods = lines;
    goods.erase(std::unique(goods.begin(), goods.end()), goods.end());
    ASSERT_GT(lines.size(), goods.size()) << "the cell must hold a goods item more than once";

    const Opened opened = open(crossTab.cell(q("Магазин №1 (ул. Ленина)"), QStringLiteral("2")),
                               [](TFrmDetailCrossCell& window) {
                                   EXPECT_EQ(window.windowTitle(), q("Детализация по позиции"));
                                   support::click(&window, QStringLiteral("cxButton4"));
                               });

    EXPECT_EQ(opened.captions, salesCaptions);
    EXPECT_EQ(opened.visible, (std::vector<bool>{true, true, true, true, true, true, false, false}));
    // The unit is hidden (not offered to the user); the goods id is merely not shown.
    EXPECT_EQ(opened.customizable, (std::vector<bool>{true, true, true, true, true, true, false, true}));
    EXPECT_EQ(opened.records, int(lines.size()));
    EXPECT_EQ(buffer(7, 4), goods);
    EXPECT_TRUE(responder.messageTexts().isEmpty());
    // The window and its records are gone once the call returns.
    EXPECT_TRUE(opened.window.isNull());
    EXPECT_TRUE(opened.data.isNull());
}

TEST_F(SalesDrillDown, TwentyOneColumnsScrollSidewaysAndTheUserSizesThem)
{
    // The sales cross-tab's 21 fields: the records' other columns join the eight.
    pv::PivotEngine& e = crossTab.engine;
    e.beginUpdate();
    for (int f = 0; f < sales.fieldCount() && e.fieldCount() < 21; ++f) {
        const QString name = sales.field(f).name();
        bool bound = false;
        for (int i = 0; i < e.fieldCount(); ++i)
            bound = bound || e.field(i).columnName().compare(name, Qt::CaseInsensitive) == 0;
        if (!bound)
            e.addField(name, name);
    }
    e.endUpdate();
    ASSERT_EQ(e.fieldCount(), 21);

    open(crossTab.cell(q("Магазин №1 (ул. Ленина)"), QStringLiteral("2")), [](TFrmDetailCrossCell& window) {
        window.showMaximized();
        QApplication::processEvents();
        const platform::grid::TableView& view = *window.cxGrid1TableView1;
        ASSERT_EQ(view.columnCount(), 21);
        QHeaderView* header = view.tableWidget()->horizontalHeader();
        // Each column keeps the width its caption needs; the columns scroll sideways.
        for (int c = 0; c < view.columnCount(); ++c) {
            if (view.column(c)->isVisible()) {
                EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(view.column(c)->caption()))
                    << view.column(c)->caption().toStdString();
            }
        }
        EXPECT_GT(view.tableWidget()->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(view.tableWidget()->horizontalScrollBar()->isVisible());

        // A drag on the first column's edge widens it.
        const int before = header->sectionSize(0);
        const QPoint edge(header->sectionViewportPosition(0) + before - 1, header->height() / 2);
        support::dragMouse(header->viewport(), edge, edge + QPoint(60, 0));
        EXPECT_EQ(header->sectionSize(0), before + 60);
        EXPECT_EQ(view.column(0)->width(), before + 60);
    });
}

TEST_F(SalesDrillDown, AWriteReplacesTheUsersSetOfTheKindOnly)
{
    run(QStringLiteral("insert into BUFFERDATA values (7, 4, 1000);\n"
                       "insert into BUFFERDATA values (7, 30, 1000);\n"
                       "insert into BUFFERDATA values (8, 4, 1000);\n"
                       "commit;"));
    KorvelGlobalVar::AFormFromView = 44;
    KorvelGlobalVar::ObjectForABC = 4;
    std::vector<int> goods = februaryLinesOfShop1();
    goods.erase(std::unique(goods.begin(), goods.end()), goods.end());

    open(crossTab.cell(q("Магазин №1 (ул. Ленина)"), QStringLiteral("2")),
         [](TFrmDetailCrossCell& window) { support::click(&window, QStringLiteral("cxButton4")); });

    EXPECT_EQ(buffer(7, 4), goods);
    EXPECT_EQ(buffer(7, 30), std::vector<int>{1000});
    EXPECT_EQ(buffer(8, 4), std::vector<int>{1000});
}

TEST_F(SalesDrillDown, ACellOfShopNamesIsRefusedAndTheBufferKeepsItsSet)
{
    // Opened through the cell menu: the origin of an earlier drill-down is still set,
    // so no column is the id column and the first one, the shop names, would be.
    run(QStringLiteral("insert into BUFFERDATA values (7, 4, 3);\n"
                       "insert into BUFFERDATA values (7, 4, 5);\n"
                       "commit;"));
    KorvelGlobalVar::AFormFromView = 0;
    KorvelGlobalVar::ObjectForABC = 4;

    open(crossTab.cell(q("Магазин №1 (ул. Ленина)"), QStringLiteral("2")),
         [](TFrmDetailCrossCell& window) { support::click(&window, QStringLiteral("cxButton4")); });

    ASSERT_EQ(responder.messageTexts().size(), 1);
    EXPECT_EQ(responder.messageTexts().front(),
              q("Столбец «Склад» содержит не коды объектов: в буфер базы ничего не записано, "
                "сохранённый набор не изменился."));
    EXPECT_EQ(buffer(7, 4), (std::vector<int>{3, 5}));
}

// The workbook's first sheet as rows of cell texts, numbers as Python prints them.
QStringList readXls(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xlrd\n"
                                 "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                 "for r in range(sheet.nrows):\n"
                                 "    print('|'.join(str(v) for v in sheet.row_values(r)))\n"),
                  path});
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(SalesDrillDown, ExportWritesTheShownColumnsAsXlsUnderTheChosenName)
{
    const QString typed = QDir(folder.path()).filePath(QStringLiteral("Детализация.txt"));
    const QString written = QDir(folder.path()).filePath(QStringLiteral("Детализация.xls"));
    responder.answerPath(typed);
    const int lines = int(februaryLinesOfShop1().size());

    open(crossTab.cell(q("Магазин №1 (ул. Ленина)"), QStringLiteral("2")),
         [](TFrmDetailCrossCell& window) { support::click(&window, QStringLiteral("cxButton2")); });

    // The window itself, then its prompt.
    ASSERT_GE(responder.shown().size(), 2u);
    const support::Shown& prompt = responder.shown()[1];
    EXPECT_EQ(prompt.kind, support::Shown::Kind::SaveFile);
    EXPECT_EQ(prompt.file.fileName, QStringLiteral("GridToXML"));
    EXPECT_TRUE(prompt.file.filter.isEmpty());
    EXPECT_EQ(prompt.file.filterIndex, 1);
    EXPECT_FALSE(QFile::exists(typed));
    ASSERT_TRUE(QFile::exists(written));
    const QStringList rows = readXls(written);
    ASSERT_EQ(rows.size(), lines + 1);
    // The visible columns only: neither the unit nor the goods id.
    EXPECT_EQ(rows[0], q("Склад|Дата|Количество|Товар|Сумма по документу|Месяц"));
    for (int r = 1; r < rows.size(); ++r)
        EXPECT_TRUE(rows[r].startsWith(q("Магазин №1 (ул. Ленина)|"))) << rows[r].toStdString();
}

TEST_F(SalesDrillDown, CancellingTheExportPromptWritesNothing)
{
    responder.cancelDialog();

    open(crossTab.cell(q("Магазин №1 (ул. Ленина)"), QStringLiteral("2")),
         [](TFrmDetailCrossCell& window) { support::click(&window, QStringLiteral("cxButton2")); });

    EXPECT_TRUE(
        QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".xls")).isEmpty());
}

TEST_F(SalesDrillDown, PrintShowsThePreviewOfTheGridLink)
{
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("detail.pdf"));
    QString previewTitle;
    const Opened opened =
        open(crossTab.cell(q("Магазин №3 (ул. Победы)"), QString()), [&](TFrmDetailCrossCell& window) {
            responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& preview) {
                previewTitle = preview.windowTitle();
                preview.reject();
            });
            support::click(&window, QStringLiteral("cxButton3"));
            EXPECT_EQ(window.dxCPDetailCROSSPRINT.currentLinkNumber(), 1);
            EXPECT_EQ(window.dxCPDetailCROSSPRINT.currentLink().name(),
                      QStringLiteral("dxCPDetailCROSSPRINTLink1"));
            window.dxCPDetailCROSSPRINT.printToPdf(1, pdf);
        });
    EXPECT_EQ(previewTitle, q("Предварительный просмотр"));

    // What the link prints is the window's grid: the captions of its visible columns
    // (cut to their width; columns beyond the page's width go on to the next pages)
    // and one line per record of the cell.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    const QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith(q("Склад"))) << lines[0].toStdString();
    EXPECT_TRUE(printed.contains(q("Месяц"))) << printed.left(400).toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(q("^Магазин №3"))).size(), opened.records);
    EXPECT_TRUE(lines.filter(QRegularExpression(q("^Магазин №1"))).isEmpty());
}

// A small table of one shop whose cells carry exactly the ids a case needs.
class SmallDrillDown : public DrillDown
{
protected:
    // One record per id (an invalid QVariant for an empty one), under "Объект" or
    // without caption on OUTWARES, beside a shop and an amount.
    void showRecords(const char* idCaption, const char* idColumn, const QVariantList& ids)
    {
        records.openEmpty({support::fieldDef("OUTPLACE", ds::DataType::String), support::fieldDef(idColumn, ds::DataType::Int32),
                           support::fieldDef("OUTSUM", ds::DataType::Double)});
        for (const QVariant& id : ids) {
            records.append();
            records.field(0).setValue(q("Магазин"));
            if (id.isValid())
                records.field(1).setValue(id);
            records.field(2).setValue(1.0);
            records.post();
        }
        pv::PivotEngine& e = crossTab.engine;
        e.beginUpdate();
        e.addField(q("Склад"), QStringLiteral("OUTPLACE"), pv::PivotArea::Row, 0);
        e.addField(q(idCaption), QString::fromLatin1(idColumn));
        e.addField(q("Сумма"), QStringLiteral("OUTSUM"), pv::PivotArea::Data, 0);
        e.endUpdate();
        crossTab.show(records);
    }

    ds::Dataset records;
    CrossTab crossTab;
};

TEST_F(SmallDrillDown, EmptyIdsAreSkippedAndRepeatedIdsStoredOnce)
{
    KorvelGlobalVar::AFormFromView = 44;
    KorvelGlobalVar::ObjectForABC = 4;
    showRecords("", "OUTWARES", {15, QVariant(), 22, 15, QVariant()});

    const Opened opened = open(crossTab.cell(q("Магазин"), QString()), [](TFrmDetailCrossCell& window) {
        support::click(&window, QStringLiteral("cxButton4"));
    });

    EXPECT_EQ(opened.records, 5);
    EXPECT_EQ(buffer(7, 4), (std::vector<int>{15, 22}));
}

TEST_F(SmallDrillDown, EveryRecordIsStoredWhateverTheViewFilters)
{
    KorvelGlobalVar::AFormFromView = 44;
    KorvelGlobalVar::ObjectForABC = 4;
    showRecords("", "OUTWARES", {15, 22});

    open(crossTab.cell(q("Магазин"), QString()), [](TFrmDetailCrossCell& window) {
        platform::grid::TableView& view = *window.cxGrid1TableView1;
        platform::grid::ColumnFilter only15;
        only15.kind = platform::grid::ColumnFilter::Kind::Values;
        only15.values = QStringList{QStringLiteral("15")};
        view.setColumnFilter(view.columnByCaption(QStringLiteral("OUTWARES")), only15);
        ASSERT_EQ(view.rowCount(), 1);
        support::click(&window, QStringLiteral("cxButton4"));
    });

    EXPECT_EQ(buffer(7, 4), (std::vector<int>{15, 22}));
}

TEST_F(SmallDrillDown, ACellWithoutIdsEmptiesTheSet)
{
    run(QStringLiteral("insert into BUFFERDATA values (7, 4, 3);\ncommit;"));
    KorvelGlobalVar::AFormFromView = 44;
    KorvelGlobalVar::ObjectForABC = 4;
    showRecords("", "OUTWARES", {QVariant(), QVariant()});

    open(crossTab.cell(q("Магазин"), QString()),
         [](TFrmDetailCrossCell& window) { support::click(&window, QStringLiteral("cxButton4")); });

    EXPECT_TRUE(buffer(7, 4).empty());
    EXPECT_TRUE(responder.messageTexts().isEmpty());
}

struct ObjectKindCase
{
    int kind;
    int id;
    const char* name; // what the column "Объект" shows for the id
};

class ObjectColumn : public SmallDrillDown, public ::testing::WithParamInterface<ObjectKindCase>
{
};

// From the ABC/XYZ analysis: the objects of the analysed kind by name, and the ids
// stored under that kind.
TEST_P(ObjectColumn, ShowsTheNamesOfTheAnalysedKindAndStoresTheirIds)
{
    const ObjectKindCase& c = GetParam();
    KorvelGlobalVar::AFormFromView = 3;
    KorvelGlobalVar::ObjectForABC = c.kind;
    showRecords("Объект", "OUTOBJECT", {c.id});

    QString shown;
    open(crossTab.cell(q("Магазин"), QString()), [&](TFrmDetailCrossCell& window) {
        const platform::grid::TableView& view = *window.cxGrid1TableView1;
        shown = view.cellDisplayText(0, view.columnByCaption(q("Объект")));
        support::click(&window, QStringLiteral("cxButton4"));
    });

    EXPECT_EQ(shown, q(c.name));
    EXPECT_EQ(buffer(7, c.kind), std::vector<int>{c.id});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObjectColumn,
                         ::testing::Values(ObjectKindCase{5, 3, "Магазин №2 (пр. Мира)"},
                                           ObjectKindCase{4, 7, "Рис круглозерный 900 г"},
                                           ObjectKindCase{3, 2, "ООО \"Коровель Трейд\""},
                                           ObjectKindCase{1, 2, "ООО \"Оптовик\""},
                                           ObjectKindCase{2, 11, "ООО \"Хлебокомбинат\""},
                                           // A kind without names shows the ids themselves.
                                           ObjectKindCase{30, 11, "11"}),
                         [](const ::testing::TestParamInfo<ObjectKindCase>& info) {
                             return "Kind" + std::to_string(info.param.kind);
                         });

TEST_F(SmallDrillDown, OutsideTheAbcAnalysisTheObjectColumnShowsIds)
{
    KorvelGlobalVar::AFormFromView = 44;
    KorvelGlobalVar::ObjectForABC = 5;
    showRecords("Объект", "OUTOBJECT", {3});

    QString shown;
    open(crossTab.cell(q("Магазин"), QString()), [&](TFrmDetailCrossCell& window) {
        const platform::grid::TableView& view = *window.cxGrid1TableView1;
        shown = view.cellDisplayText(0, view.columnByCaption(q("Объект")));
    });

    EXPECT_EQ(shown, QStringLiteral("3"));
}

// One record of the database's own types under a cross-tab of one shop: each column of
// the list reads by its kind, numbers from the right, and a field's own format stays.
class NumbersDrillDown : public DrillDown
{
protected:
    void SetUp() override
    {
        DrillDown::SetUp();
        connection = db.connection();
        lines.setConnection(*connection);
        lines.sql().add(q("select cast('Магазин' as varchar(20)) as OUTPLACE,"
                          " cast(1135052.5932 as double precision) as OUTSUM,"
                          " cast(12.5 as numeric(18,3)) as OUTQUANTITY,"
                          " cast(0.1428571428 as double precision) as OUTPIESOFDELTASUM,"
                          " cast(79685 as integer) as OUTPIECES,"
                          " cast(12345 as integer) as OUTWARES from rdb$database"));
        lines.open();
        pv::PivotEngine& e = crossTab.engine;
        e.beginUpdate();
        e.addField(q("Склад"), QStringLiteral("OUTPLACE"), pv::PivotArea::Row, 0);
        e.addField(q("Сумма"), QStringLiteral("OUTSUM"), pv::PivotArea::Data, 0);
        e.addField(q("Количество"), QStringLiteral("OUTQUANTITY"));
        e.addField(q("Доля"), QStringLiteral("OUTPIESOFDELTASUM"));
        e.addField(q("Штук"), QStringLiteral("OUTPIECES"));
        e.addField(q("Код"), QStringLiteral("OUTWARES"));
        e.addField(q("Доля, точно"), QStringLiteral("OUTPIESOFDELTASUM")).setDisplayFormat(QStringLiteral("0.0000"));
        e.endUpdate();
        crossTab.show(lines);
    }

    void TearDown() override
    {
        lines.close();
        connection->close();
        DrillDown::TearDown();
    }

    std::unique_ptr<platform::db::Connection> connection;
    ds::Query lines;
    CrossTab crossTab;
};

TEST_F(NumbersDrillDown, EachColumnReadsByItsKindAndNumbersFromTheRight)
{
    struct Shown
    {
        const char* caption;
        const char* text; // "_" for the non-breaking space between digit groups
        bool right;
    };
    const std::vector<Shown> expected = {
        {"Склад", "Магазин", false},  {"Сумма", "1_135_052,59", true}, {"Количество", "12,5", true},
        {"Доля", "0,14", true},       {"Штук", "79_685", true},        {"Код", "12345", true},
        {"Доля, точно", "0,1429", true},
    };
    std::vector<QString> texts;
    std::vector<bool> right;
    open(crossTab.cell(q("Магазин"), QString()), [&](TFrmDetailCrossCell& window) {
        const platform::grid::TableView& view = *window.cxGrid1TableView1;
        for (const Shown& s : expected) {
            const GridColumn* column = view.columnByCaption(q(s.caption));
            ASSERT_NE(column, nullptr) << s.caption;
            texts.push_back(view.cellDisplayText(0, column));
            const QModelIndex cell = view.model()->index(0, view.indexOf(column));
            right.push_back(view.model()->data(cell, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        }
    });
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(texts[i], q(expected[i].text).replace(u'_', QChar(0x00A0)));
        EXPECT_EQ(right[i], expected[i].right);
    }
}

} // namespace
