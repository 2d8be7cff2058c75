// The two pages the main window keeps hidden, on the fixture after a real login:
// "Определение параметров выборки" reopens the online records of the period, and
// "Детализация по товарным позициям в целом за период" rebuilds its goods-detail
// statement (with the buffer join), switches its data source between the query and
// the file copy, and puts the chosen file into its edit.
#include "platform/dataset/batchmove.h"
#include "platform/dataset/virtualtable.h"
#include "platform/grid/chartview.h"
#include "platform/grid/grid.h"
#include "platform/grid/tableview.h"
#include "tests/workspace/detailtabfixture.h"
#include "workspace/GoodsDetailTab.h"
#include "workspace/SelectionParametersTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

namespace {

using namespace detailtabs;
using platform::grid::TableView;
using support::ProgramTest;

const QString kDetailSelect = QStringLiteral(
    R"(select sk.outplace, sk.outwares, sk.outostmoney, sk.outostquantity,  sk.outoborotday, sk.outoborottime, sk.outtorgdelta, sk.outdochod, sk.outskipmoney, sk.outcountdaynull from choice_data_for_sell5(:indate1,:indate2, :INCHOICEWARESGROUP) sk)");

class HiddenPagesTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        start();
        login();
        detail = window->goodsDetailTab();
        selection = window->selectionParametersTab();
        ASSERT_NE(detail, nullptr);
        ASSERT_NE(selection, nullptr);
    }

    GoodsDetailTab* detail = nullptr;
    SelectionParametersTab* selection = nullptr;
};

TEST_F(HiddenPagesTest, BothPagesStayHiddenAfterLogin)
{
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(child("cxTabSheet1"))));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(child("cxTabSheet4"))));
}

TEST_F(HiddenPagesTest, TheOnlineRecordsOfThePeriodAreReopened)
{
    selection->cxButton1Click();
    platform::dataset::Query& online = KorvelDataModule->IBQrySelectOmline_01;
    EXPECT_TRUE(online.isActive());
    EXPECT_EQ(dateOf(online.paramByName(QStringLiteral("INDATE1"))), kBegin);
    EXPECT_EQ(dateOf(online.paramByName(QStringLiteral("INDATE2"))), kEnd);
    // Milk and Gouda on 03.03.2024; milk of 01.02.2024 lies outside.
    const TableView& view = *selection->cxGridOnlineDBTableView1;
    ASSERT_EQ(view.rowCount(), 2);
    EXPECT_DOUBLE_EQ(view.footerValue(0).toDouble(), 4020 + 2700);
    EXPECT_DOUBLE_EQ(view.footerValue(2).toDouble(), 780 + 300);
    EXPECT_EQ(view.footerText(0), QString::fromUtf8("6\u00a0720,00"));
}

TEST_F(HiddenPagesTest, TheGoodsDetailStatementKeepsToTheBufferWhenAsked)
{
    detail->cxButton19Click();
    platform::dataset::Query& query = KorvelDataModule->IBQueryDetailForWares;
    EXPECT_EQ(query.sql().lines(), QStringList{kDetailSelect});
    EXPECT_TRUE(query.isActive());
    EXPECT_EQ(dateOf(query.paramByName(QStringLiteral("INDATE1"))), kBegin);
    EXPECT_EQ(dateOf(query.paramByName(QStringLiteral("INDATE2"))), kEnd);
    EXPECT_EQ(query.paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), -1);
    const int allRows = detail->cxGrid1DBTableView1->rowCount();
    ASSERT_GT(allRows, 0);

    run(QStringLiteral("insert into BUFFERDATA values (%1, 4, 9); commit;").arg(KorvelGlobalVar::UserId));
    detail->cxCheckBoxWaresPeriodABC->setChecked(true);
    detail->cxButton19Click();
    EXPECT_EQ(
        query.sql().lines(),
        (QStringList{kDetailSelect,
                     QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.outwares where bf.AOBJECT=4 and "
                                    "bf.userid=") +
                         QString::number(KorvelGlobalVar::UserId)}));
    const TableView& view = *detail->cxGrid1DBTableView1;
    ASSERT_GT(view.rowCount(), 0);
    EXPECT_LT(view.rowCount(), allRows);
    for (int r = 0; r < view.rowCount(); ++r)
        EXPECT_EQ(view.rowValue(r, QStringLiteral("OUTWARES")).toInt(), 9);
}

TEST_F(HiddenPagesTest, TheFileBoxSwitchesTheDataSourceAndTheFileEdit)
{
    platform::dataset::DataSource& source = KorvelDataModule->DSDetailForWares;
    detail->cxCheckBoxWaresPeriod->setChecked(true);
    EXPECT_EQ(source.dataset(), &KorvelDataModule->CDS6);
    EXPECT_TRUE(detail->cxBtnEditWaresPeriod->isEnabled());
    EXPECT_EQ(detail->cxBtnEditWaresPeriod->text(), QStringLiteral("Data6"));

    const QString chosen = folder.path() + QStringLiteral("/detail.gdb");
    responder.answerPath(chosen);
    detail->cxBtnEditWaresPeriodPropertiesButtonClick();
    ASSERT_FALSE(responder.shown().empty());
    EXPECT_EQ(responder.shown().back().file.filter, QString::fromUtf8("gdb|*.gdb|все файлы|*.*"));
    EXPECT_EQ(detail->cxBtnEditWaresPeriod->text(), chosen);

    detail->cxCheckBoxWaresPeriod->setChecked(false);
    EXPECT_EQ(source.dataset(), &KorvelDataModule->IBQueryDetailForWares);
    EXPECT_FALSE(detail->cxBtnEditWaresPeriod->isEnabled());
}

// "читать из файла": "Выбрать данные" reads the file named in the edit into the
// table and the chart level alike; a file that is no dataset file is refused and
// leaves what was shown.
TEST_F(HiddenPagesTest, FromAFileTheTableAndTheChartShowTheFilesRecords)
{
    // A file holding the goods detail of a tea-only buffer, as an earlier load saved it.
    run(QStringLiteral("insert into BUFFERDATA values (%1, 4, 9); commit;").arg(KorvelGlobalVar::UserId));
    detail->cxCheckBoxWaresPeriodABC->setChecked(true);
    detail->cxButton19Click();
    platform::dataset::Query& query = KorvelDataModule->IBQueryDetailForWares;
    const int fileRows = query.recordCount();
    ASSERT_GT(fileRows, 0);
    platform::dataset::VirtualTable saved;
    platform::dataset::BatchMove(query, saved).execute();
    const QString path = folder.path() + QStringLiteral("/Data6");
    saved.saveToFile(path);
    detail->cxCheckBoxWaresPeriodABC->setChecked(false);
    detail->cxButton19Click();
    ASSERT_GT(query.recordCount(), fileRows);

    detail->cxCheckBoxWaresPeriod->setChecked(true);
    detail->cxBtnEditWaresPeriod->setText(path);
    detail->cxButton19Click();
    const TableView& view = *detail->cxGrid1DBTableView1;
    ASSERT_EQ(view.rowCount(), fileRows);
    for (int r = 0; r < view.rowCount(); ++r)
        EXPECT_EQ(view.rowValue(r, QStringLiteral("OUTWARES")).toInt(), 9) << r;
    // The chart level draws the same records: one category per trade-markup value.
    detail->cxGrid1->setActiveLevel(detail->cxGrid1->level(1));
    platform::grid::ChartView& chart = *detail->cxGrid1DBChartView1;
    QSet<QString> markups;
    for (int r = 0; r < KorvelDataModule->CDS6.recordCount(); ++r)
        markups.insert(KorvelDataModule->CDS6.fieldByName(QStringLiteral("OUTTORGDELTA")).displayTextAt(r));
    EXPECT_EQ(chart.categories().size(), markups.size());
    EXPECT_EQ(int(chart.seriesValues(0).size()), int(markups.size()));

    // A damaged file: refused with a message, the records stay.
    QFile damaged(folder.path() + QStringLiteral("/damaged"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a dataset file");
    damaged.close();
    detail->cxBtnEditWaresPeriod->setText(damaged.fileName());
    responder.clear();
    // The page is never shown, so the button is pressed through its signal.
    detail->cxButton19->click();
    EXPECT_EQ(responder.messageTexts().size(), 1);
    EXPECT_EQ(view.rowCount(), fileRows);
}

} // namespace
