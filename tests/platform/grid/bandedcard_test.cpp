/*
 * Runs two views over the lines source of the shared Goods fixture. BandedTableView must report
 * band spans that cover only visible columns, follow width changes, and draw its band row above
 * the column header. CardView shows each record as a card of "caption: value" lines. Its focused
 * card stays in step with the dataset's current row in both directions, and a card's text follows
 * a posted edit.
 */
#include "gridfixture.h"
#include "platform/grid/bandedtableview.h"
#include "platform/grid/cardview.h"
#include "platform/grid/tablewidgets.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <gtest/gtest.h>

using namespace platform::grid;

TEST(BandedTableView, BandHeadersSpanTheirColumns)
{
    gridtest::Goods goods;
    BandedTableView view;
    view.setDataSource(&goods.linesSource);
    view.createColumnsForAllFields();
    GridBand* goodsBand = view.addBand(QString::fromUtf8("Товар"));
    GridBand* money = view.addBand(QString::fromUtf8("Деньги"));
    for (const char* f : {"ID", "NAME", "GROUPID"})
        view.setColumnBand(view.columnByFieldName(f), goodsBand);
    for (const char* f : {"SUM", "QTY"})
        view.setColumnBand(view.columnByFieldName(f), money);
    // Every column gets width 50, so each span width below is 50 times the number of visible
    // columns in that band.
    for (int c = 0; c < view.columnCount(); ++c)
        view.column(c)->setWidth(50);
    view.column(0)->setVisible(false);
    view.resize(500, 300);
    view.show();
    // Spans come in band order, followed by one span with a null band for the columns that belong
    // to no band.
    const std::vector<BandedTableView::BandSpan> spans = view.bandSpans();
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].band, goodsBand);
    EXPECT_EQ(spans[0].left, 0);
    EXPECT_EQ(spans[0].width, 100); // NAME and GROUPID, the hidden ID left out
    EXPECT_EQ(spans[1].band, money);
    EXPECT_EQ(spans[1].width, 100);
    EXPECT_EQ(spans[2].band, nullptr); // DAY belongs to no band
    // The band row sits above the column header.
    EXPECT_LT(view.bandHeader()->geometry().bottom(), view.tableWidget()->geometry().top() + 1);
    // Column 1 is NAME, so the goods band grows from 50+50 to 80+50 = 130. The spans are worked
    // out from the current widths.
    view.column(1)->setWidth(80);
    EXPECT_EQ(view.bandSpans()[0].width, 130);
}

TEST(CardView, ShowsRecordsAsCardsOfFieldRows)
{
    gridtest::Goods goods;
    CardView cards;
    cards.setDataSource(&goods.linesSource);
    cards.createRow("NAME");
    cards.createRow("SUM", QString::fromUtf8("Сумма, руб."));
    // The fatal tester stops the test at the first model rule the card model breaks.
    QAbstractItemModelTester tester(cards.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    cards.resize(500, 300);
    cards.show();
    EXPECT_EQ(cards.cardCount(), 6);
    // NAME was created without a caption and is shown as "Товар". SUM takes the caption passed to
    // createRow, and its value 50 shows with two decimals.
    EXPECT_EQ(cards.cardLines(1),
              QStringList({QString::fromUtf8("Товар: Сахар"), QString::fromUtf8("Сумма, руб.: 50,00")}));
    cards.setCurrentIndex(cards.model()->index(3, 0));
    EXPECT_EQ(goods.lines.currentRow(), 3);
    // Moving the dataset moves the focused card, the reverse of the setCurrentIndex step above.
    goods.lines.moveTo(5);
    EXPECT_EQ(cards.focusedRecord(), 5);
    goods.lines.edit();
    goods.lines.field(1).setValue(QString::fromUtf8("Минеральная вода"));
    goods.lines.post();
    EXPECT_EQ(cards.cardLines(5).front(), QString::fromUtf8("Товар: Минеральная вода"));
}
