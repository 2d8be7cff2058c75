// The page "Объемы продаж": the loader's statement and parameters, its failure,
// the cross-tab's fields and cell measures, the sort panel, the cell actions, the
// data file, and the cell menu's export and print.
#include "platform/db/param.h"
#include "platform/pivot/widget/filterbuilderdialog.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "analysis/KorvelDetailinChart.h"
#include "platform/grid/chartview.h"
#include "analysis/KorvelDetailForCrossCell.h"
#include "platform/dataset/query.h"
#include "platform/grid/recordsource.h"
#include "platform/grid/tableview.h"
#include "platform/dataset/virtualtable.h"
#include "support/otherdatafile.h"
#include "support/smalldisk.h"
#include "support/splitloads.h"
#include "tests/workspace/crosstabpagefixture.h"
#include "workspace/SalesLinkedViews.h"
#include "workspace/SalesTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QChart>
#include <QGraphicsTextItem>
#include <QGraphicsScene>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using namespace platform::pivot;
using support::dateOf;

// The heading that every refusal on this page starts with; kDatabaseMissing, kOverflow and the
// reversed-period text in APeriodWhoseEndPrecedesItsStartIsRefused each put it first and add their
// cause after a newline.
const QString kLoadFailed = QStringLiteral("Ошибка выбора!");
// The page's message, then the Russian cause; the engine's text is the detail.
const QString kDatabaseMissing =
    QStringLiteral("%1\nБаза данных недоступна: файл базы данных не найден или не может быть открыт. "
                   "Проверьте путь к базе данных в настройках.")
        .arg(kLoadFailed);
// The expected text when one part of a split load fails on arithmetic overflow;
// FailingPartShowsThePagesMessageAndLeavesNoHalfLoad compares the whole message list with this one
// entry, so any extra message fails the test.
const QString kOverflow =
    QStringLiteral("%1\nЧисло при расчёте в базе данных вышло за допустимые пределы.").arg(kLoadFailed);

// Fixture for the sales page, built on the cross-tab page fixture, which is given the page type
// and the member that holds its cross-tab; it adds lookups that find a view cell from its row
// header text and its data field, so checks can name cells by what the user reads.
class SalesTabTest : public support::CrossTabPageTest<SalesTab, &SalesTab::cxDBPivotGrid1>
{
protected:
    // The program after login, on the sales page.
    SalesTabTest() : CrossTabPageTest("cxTabSheet2", &TfrmCrossAnalizedata::salesTab, "cxBtnFormDataForWork") {}

    // The query the page loads into, reached through the data module; the tests read its records
    // and parameters directly and compare them with what the cross-tab's engine shows.
    platform::dataset::Query& sales() const { return uniFDataModul->UniQrySelectWaresSellsOfDays; }


    // One retail sales line; income = sum - cost * quantity.
    void addSale(int id, const QDate& date, int place, int wares, double quantity, double sum, double cost)
    {
        // Writes one LISTDOCS line of type 2 for firm 1 and client 1 at noon, numbered "T-" plus
        // the id. Price is derived as sum / quantity, so addSale(9002, day, 3, 1, 3, 315, 100)
        // stores price 105. The date goes in as dd.MM.yyyy. The trailing commit makes the line
        // visible to the page's next load.
        run(QStringLiteral(
                "INSERT INTO LISTDOCS (ID, \"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, "
                "CLIENT, QUANTITY, PRICE, DISCONT, \"SUM\", SELFPRICE) VALUES (%1, '%2', '12:00:00', "
                "'T-%1', 2, %3, %4, 1, 1, %5, %6, 0, %7, %8); commit;")
                .arg(id)
                .arg(date.toString(QStringLiteral("dd.MM.yyyy")))
                .arg(wares)
                .arg(place)
                .arg(quantity)
                .arg(sum / quantity)
                .arg(sum)
                .arg(cost));
    }

    // The view row whose innermost header reads `text`; the grand total for an empty text.
    int rowOf(const QString& text) const
    {
        // A linear scan over the view rows: the first match wins, so if two headers share a text
        // the earlier row is returned. An empty text selects the grand-total row instead of
        // comparing header text.
        for (int r = 0; r < engine().viewRowCount(); ++r) {
            const PivotViewItem* item = engine().viewRowItem(r);
            if (text.isEmpty() ? item->isGrandTotal() : item->displayText() == text)
                return r;
        }
        // -1 when no row matches; grandTotalText turns that into its "<no cell>" text, and the
        // prefilter test checks for -1 to show that a shop's row is gone.
        return -1;
    }
    // The grand-total column of a data field (the data fields split the columns).
    int grandTotalColumnOf(const PivotField* dataField) const
    {
        // Because the data fields split the columns, each data field has its own grand-total
        // column. That column is the data-field header that either sits at the top (no column
        // fields above it) or hangs under the grand-total item.
        for (int c = 0; c < engine().viewColumnCount(); ++c) {
            const PivotViewItem* item = engine().viewColumnItem(c);
            if (item->isDataField() && item->field() == dataField &&
                (item->parent() == nullptr || item->parent()->isGrandTotal()))
                return c;
        }
        // -1 when the data field has no column, for example while it is not in the data area.
        return -1;
    }
    // Returns a readable "<no cell>" instead of indexing with -1, so a missing row or column shows
    // up as a plain text mismatch in the failing EXPECT rather than as a lookup out of range.
    QString grandTotalText(const QString& row, const PivotField* dataField) const
    {
        const int r = rowOf(row);
        const int c = grandTotalColumnOf(dataField);
        if (r < 0 || c < 0)
            return QStringLiteral("<no cell>");
        return engine().cellDisplayText(r, c);
    }
};

// Runs all eight settings of the three boxes, taking bit 0 of combination as the group box, bit 1
// as the buffer box and bit 2 as the year-back box; combination 6, for example, ticks the buffer
// and the year back but not the group.
TEST_F(SalesTabTest, LoaderBuildsTheStatementAndParametersFromTheBoxes)
{
    // A group id that is not 0, so that the INCHOICEWARESGROUP check below can tell a ticked group
    // (110) from an unticked one (0).
    ChoiceWaresGroupId = 110;
    // The procedure call and the ABC join are expected in every combination; only the buffer join
    // depends on a box.
    const QString select = QStringLiteral(
        "select sk.*, aw.typeabc from CHOICE_DATA_FOR_SELL_2(:indate1, :indate2, :INCHOICEWARESGROUP, "
        ":enablelastperiod) sk");
    const QString abc = QStringLiteral(" left join abcandwares aw on sk.outwares=aw.idwares");
    // Only added when the buffer box is ticked; it keeps the goods buffered under kind 4 for user
    // 1, as the statement text spells out.
    const QString buffer =
        QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.outwares where bf.AOBJECT=4 and bf.userid=1");
    for (int combination = 0; combination < 8; ++combination) {
        const bool group = combination & 1;
        const bool inBuffer = combination & 2;
        const bool lastPeriod = combination & 4;
        SCOPED_TRACE(QStringLiteral("group %1 buffer %2 last period %3")
                         .arg(group)
                         .arg(inBuffer)
                         .arg(lastPeriod)
                         .toStdString());
        tab->cxCheckWaresGroupTab2->setChecked(group);
        tab->cxCheckBufferTab2->setChecked(inBuffer);
        tab->cxCheckLastPeriodTab2->setChecked(lastPeriod);
        // Each combination reloads from scratch, so a statement or parameter left over from the
        // previous setting would show up as a mismatch.
        load();
        ASSERT_TRUE(responder.messageTexts().isEmpty())
            << responder.messageTexts().join(QLatin1Char('|')).toStdString();
        QStringList expected{select, abc};
        if (inBuffer)
            expected << buffer;
        // Hands the expected statement parts to the fixture's statement check; the year-back flag
        // and the group id are checked separately as parameters, not as statement text.
        expectStatementOverThePeriod(sales(), expected);
        EXPECT_EQ(sales().paramByName(QStringLiteral("enablelastperiod")).intValue(), lastPeriod ? 1 : 0);
        // A focused group counts only while its box is ticked.
        EXPECT_EQ(sales().paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), group ? 110 : 0);
        // The query is open after every combination, including those that add the buffer join.
        EXPECT_TRUE(sales().isActive());
    }
}

TEST_F(SalesTabTest, LoadedRecordsFollowTheGroupAndTheBuffer)
{
    // ASSERT_NO_FATAL_FAILURE stops this test if the fixture's group check hits a fatal assertion,
    // so the buffer steps below never run on an unverified setup.
    ASSERT_NO_FATAL_FAILURE(expectTheGroupNarrowsTheLoad(tab->cxCheckWaresGroupTab2, sales()));

    // An empty buffer leaves nothing; a buffer of goods 1 only its lines.
    tab->cxCheckBufferTab2->setChecked(true);
    // With the buffer box ticked the inner join on BUFFERDATA leaves no records while the buffer
    // is empty.
    load();
    EXPECT_EQ(sales().recordCount(), 0);
    // Both buffer rows are committed before the reload so that the page's statement sees them;
    // afterwards only goods 1 is expected to pass the join.
    run(QStringLiteral(
        "INSERT INTO BUFFERDATA VALUES (1, 4, 1); INSERT INTO BUFFERDATA VALUES (2, 4, 5); commit;"));
    load();
    ASSERT_GT(sales().recordCount(), 0);
    expectOnlyGoods(sales(), 1);
}


// Loads split into parts of a day or two on four attachments, whatever the period.
class SplitSalesTabTest : public SalesTabTest
{
protected:
    // Held as a member, so it exists for the whole of each test in this fixture and every load in
    // those tests runs in parts.
    const support::ForcedSplit split_;

    // The same period's records as one unsplit statement gives them, used as the reference that
    // the split load must match.
    std::vector<QString> singleStatement() { return support::singleStatementRecords(sales()); }
};

TEST_F(SplitSalesTabTest, SplitLoadShowsTheRecordsOfTheSingleStatement)
{
    // Periods chosen to cross the boundaries where splitting into days can go wrong: the leap day,
    // the turn of the year and a period of one day. With and without the year back this makes six
    // loads.
    const support::NamedPeriod periods[] = {
        {"over the leap day", QDate(2024, 2, 19), QDate(2024, 3, 3)},
        {"across the new year", QDate(2023, 12, 20), QDate(2024, 1, 25)},
        {"one day", QDate(2024, 2, 29), QDate(2024, 2, 29)},
    };
    for (const auto& p : periods) {
        for (const bool lastPeriod : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, year back %2").arg(QString::fromUtf8(p.name)).arg(lastPeriod).toStdString());
            setPeriod(p.begin, p.end);
            tab->cxCheckLastPeriodTab2->setChecked(lastPeriod);
            load();
            ASSERT_TRUE(responder.messageTexts().isEmpty())
                << responder.messageTexts().join(QLatin1Char('|')).toStdString();
            // Sorted, so the order in which the parts arrive does not matter, only which records
            // arrive.
            const std::vector<QString> shown = support::sortedRecords(sales());
            EXPECT_TRUE(support::sameRecords(shown, singleStatement()));
            // The cross-tab's source holds as many records as the query, so none of the split
            // parts is missing from the view.
            EXPECT_EQ(engine().source()->recordCount(), sales().recordCount());
        }
    }
    // The fixture's comparable period has lines of its own: the year back is loaded.
    setPeriod(QDate(2024, 2, 19), QDate(2024, 3, 3));
    // The year-back box is ticked again because the loop above left it at its last value, true,
    // and the check below must not depend on that.
    tab->cxCheckLastPeriodTab2->setChecked(true);
    load();
    // Any single record from 2023 is enough; the OR keeps the flag once it is set.
    bool yearBack = false;
    for (int r = 0; r < sales().recordCount(); ++r)
        yearBack = yearBack || sales().fieldByName(QStringLiteral("OUTYEAR")).valueAt(r).toInt() == 2023;
    EXPECT_TRUE(yearBack);
}

TEST_F(SplitSalesTabTest, FailingPartShowsThePagesMessageAndLeavesNoHalfLoad)
{
    load();
    const std::vector<QString> before = support::sortedRecords(sales());
    ASSERT_FALSE(before.empty());
    // A line whose cost overflows the procedure's arithmetic fails the part of its day.
    // The stock table could not hold its value either, so it goes in past the trigger
    // that keeps the stock.
    run(QStringLiteral(
        "ALTER TRIGGER LISTDOCS_STOCK INACTIVE; commit; "
        "INSERT INTO LISTDOCS (ID, \"DATE\", \"TIME\", NUMBER, \"TYPE\", IDWARES, IDPLACE, FIRM, CLIENT, "
        "QUANTITY, PRICE, DISCONT, \"SUM\", SELFPRICE) VALUES (990001, '2024-03-01', '12:00:00', 'T-X', 2, 1, 2, "
        "1, 1, 900000000, 1, 0, 1, 900000000); commit;"));
    // The part that holds the 1 March line fails inside the procedure; the parts loaded before it
    // must not remain in the query.
    load();
    // Exactly the overflow message: the failure is reported once for the whole load, not once per
    // part.
    EXPECT_EQ(responder.messageTexts(), QStringList{kOverflow});
    ASSERT_FALSE(responder.shown().empty());
    // The engine's own text goes into the message's detail, so the word "overflow" is looked for
    // there rather than in the Russian text.
    EXPECT_TRUE(responder.shown().back().detail.contains(QStringLiteral("overflow")))
        << responder.shown().back().detail.toStdString();
    // The wait cursor set for the load is removed on the failure path as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The records are those from before the failed load, so records from parts that succeeded are
    // not kept.
    EXPECT_EQ(support::sortedRecords(sales()), before);
}

TEST_F(SplitSalesTabTest, EscapeCancelsTheLoadAndThePageKeepsWhatItShowed)
{
    load();
    const std::vector<QString> before = support::sortedRecords(sales());
    const int rows = engine().viewRowCount();
    ASSERT_FALSE(before.empty());
    // A wider period, so a load that ran to its end would change the records and the row count
    // checked below.
    setPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    // Esc reaches the program while the load waits.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // The posted Esc is delivered while the load processes events, which cancels it.
    load();
    // A cancelled load shows no message at all, unlike a failed one.
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The query stays open with the old records and the view keeps its row count, so the page
    // shows what it showed before the cancel.
    EXPECT_TRUE(sales().isActive());
    EXPECT_EQ(support::sortedRecords(sales()), before);
    EXPECT_EQ(engine().viewRowCount(), rows);
    // The next load runs to its end.
    load();
    // The period set above is still in force, so this complete load must match the single
    // statement for January to March.
    EXPECT_EQ(support::sortedRecords(sales()), singleStatement());
}

TEST_F(SalesTabTest, FailedLoadShowsItsMessageAndRestoresTheCursor)
{
    // The fixture's helper runs the lambda while the database cannot be opened;
    // ASSERT_NO_FATAL_FAILURE stops the test if its own checks fail.
    ASSERT_NO_FATAL_FAILURE(loadWithoutTheDatabase([this] { load(); }));
    // The Russian cause follows the page's message (see kDatabaseMissing).
    EXPECT_EQ(responder.messageTexts(), QStringList{kDatabaseMissing});
    ASSERT_FALSE(responder.shown().empty());
    // The engine's detail names the database file the helper made unreachable.
    EXPECT_TRUE(responder.shown().back().detail.contains(QStringLiteral("missing.fdb")));
}

// A period typed the wrong way round says so instead of showing an empty page;
// what the page showed stays.
TEST_F(SalesTabTest, APeriodWhoseEndPrecedesItsStartIsRefused)
{
    // A successful load first, so there are records for the refused load to leave in place.
    load();
    const std::vector<QString> before = support::sortedRecords(sales());
    ASSERT_FALSE(before.empty());
    // The end precedes the start: setPeriod receives 31 March as begin and 1 March as end.
    setPeriod(QDate(2024, 3, 31), QDate(2024, 3, 1));
    load();
    // The message gives the end date first and then the start, both as dd.MM.yyyy, and asks for a
    // start that is not later than the end.
    EXPECT_EQ(responder.messageTexts(),
              QStringList{kLoadFailed +
                          QStringLiteral("\nКонец периода (01.03.2024) раньше его начала (31.03.2024): "
                                         "укажите период, начало которого не позже конца")});
    // A refused period does not run the statement, and the earlier records stay.
    EXPECT_EQ(support::sortedRecords(sales()), before);
}

// Checks what a plain load with the default settings shows: no wait cursor afterwards, and the
// default column and row fields.
TEST_F(SalesTabTest, SuccessfulLoadRestoresTheCursorAndShowsMonths)
{
    load();
    // The wait cursor is gone after a normal load too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // February and March as the month field's columns, the first-level groups as rows.
    const PivotGroupItem& columns = engine().columnRoot();
    // Two columns, because the loaded data covers February and March.
    ASSERT_EQ(columns.childCount(), 2);
    EXPECT_EQ(columns.child(0)->displayText(), QStringLiteral("Февраль"));
    EXPECT_EQ(columns.child(1)->displayText(), QStringLiteral("Март"));
    // The columns belong to the month-number field, yet they read as month names, so the names
    // come from the field's display text, not from a separate name field.
    EXPECT_EQ(columns.child(0)->field(), tab->cxDBPivotGrid1FieldMonth);
    EXPECT_GT(engine().rowRoot().childCount(), 0);
    // The first-level group field is the outer row field by default.
    EXPECT_EQ(engine().rowRoot().child(0)->field(), tab->cxDBPivotGrid1Group1);
}

// Checks the row header after goods are dragged from the filter area onto the rows: every goods
// name of that level must fit in its column.
TEST_F(SalesTabTest, GoodsDraggedOntoTheRowsGetARowHeaderWideEnoughForTheirNames)
{
    load();
    PivotGrid& grid = *crossTab();
    PivotField* goods = tab->cxDBPivotGrid1FieldWAREname;
    // The goods field starts in the filter area; the drag must move it.
    ASSERT_EQ(goods->area(), PivotArea::Filter);
    // The outer row field's header is the drop target; its rectangle must exist before the drag
    // uses it.
    const QRect outer = grid.fieldHeaderRect(*tab->cxDBPivotGrid1Group1);
    ASSERT_TRUE(outer.isValid());
    // Dropping 3 pixels inside the left edge of the outer row header puts goods before it, at row
    // index 0.
    support::dragMouse(grid.viewport(), grid.fieldHeaderRect(*goods).center(),
                       QPoint(outer.left() + 3, outer.center().y()));
    ASSERT_EQ(goods->area(), PivotArea::Row);
    ASSERT_EQ(goods->areaIndex(), 0);

    // Every goods name of the outer row level shows whole, without a new load (a total's
    // header spans the inner level as well).
    const PivotHeaderLayout& rows = grid.rowHeaderLayout();
    // Names are measured with the grid's own font, as the header draws them.
    const QFontMetrics metrics(grid.font());
    int widest = 0;
    // Only cells of level 0 count; invalid cells, the grand total and cells whose lastLevel is not
    // 0 (totals spanning the inner level too) are skipped.
    for (int r = 0; r < rows.leafCount(); ++r) {
        const PivotHeaderCell cell = rows.cellAt(0, r);
        if (cell.isValid() && !cell.isGrandTotalCell() && cell.lastLevel == 0)
            widest = std::max(widest, metrics.horizontalAdvance(cell.text()));
    }
    ASSERT_GT(widest, 0);
    // The level's width leaves at least 4 pixels beyond the widest name.
    EXPECT_GE(grid.rowHeaderLevelWidth(0), widest + 4);
}

TEST_F(SalesTabTest, MarkupOfEachCellComesFromItsOwnRecords)
{
    // Shop 2: cost 100, income 25. Shop 3: cost 300, income 15. Shop 4: cost 0.
    const QDate day(2025, 6, 10);
    // Place 2 sells 1 at 125 with cost 100 (income 25, markup 25/100 = 25%); place 3 sells 3 at
    // 315 with cost 100 each (cost 300, income 15, markup 5%); place 4 sells 1 at 50 with no cost.
    addSale(9001, day, 2, 1, 1, 125, 100);
    addSale(9002, day, 3, 1, 3, 315, 100);
    addSale(9003, day, 4, 1, 1, 50, 0);
    setPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
    // Group 1 goes out to the filter and the shop field in at row 0, so each row is one shop and
    // its grand-total cell covers only that shop's records.
    tab->cxDBPivotGrid1Group1->moveTo(PivotArea::Filter, 0);
    tab->cxDBPivotGrid1FieldIDSH->moveTo(PivotArea::Row, 0);
    // The income-share field is shown because, by default, it is hidden.
    tab->cxDBPivotGrid1Field1->setVisible(true);
    load();
    const PivotField* markup = tab->cxDBPivotGrid1SellerDiscont;
    EXPECT_EQ(grandTotalText(QStringLiteral("Магазин №1 (ул. Ленина)"), markup), QStringLiteral("25,0%"));
    EXPECT_EQ(grandTotalText(QStringLiteral("Магазин №2 (пр. Мира)"), markup), QStringLiteral("5,0%"));
    // Zero cost gives an empty cell rather than a percentage.
    EXPECT_EQ(grandTotalText(QStringLiteral("Магазин №3 (ул. Победы)"), markup), QString());
    // The total: income 90 over cost 400, not a mean of the shops' markups.
    EXPECT_EQ(grandTotalText(QString(), markup), QStringLiteral("22,5%"));
    // Money and percentages in their display formats.
    EXPECT_EQ(grandTotalText(QString(), tab->cxDBPivotGrid1FieldDocSum), QStringLiteral("490,00"));
    // Income is 25 + 15 + 50 = 90, shown with two decimals and a decimal comma like the sum (125 +
    // 315 + 50 = 490).
    EXPECT_EQ(grandTotalText(QString(), tab->cxDBPivotGrid1Taxe), QStringLiteral("90,00"));
    // Each shop's part of the whole income, in percent: 25, 15 and 50 of 90.
    const PivotField* share = tab->cxDBPivotGrid1Field1;
    // 25 / 90 = 27.78%, 15 / 90 = 16.67% and 50 / 90 = 55.56%; together they make 100,00% on the
    // total row.
    EXPECT_EQ(grandTotalText(QStringLiteral("Магазин №1 (ул. Ленина)"), share), QStringLiteral("27,78%"));
    EXPECT_EQ(grandTotalText(QStringLiteral("Магазин №2 (пр. Мира)"), share), QStringLiteral("16,67%"));
    EXPECT_EQ(grandTotalText(QStringLiteral("Магазин №3 (ул. Победы)"), share), QStringLiteral("55,56%"));
    EXPECT_EQ(grandTotalText(QString(), share), QStringLiteral("100,00%"));
}

// "Включить настраиваемый фильт" shows the prefilter bar; its "ПреФильт..." opens the
// filter builder, and the cross-tab's totals are those of the records that pass.
TEST_F(SalesTabTest, ThePrefilterBuiltInItsDialogRecomputesTheCrossTab)
{
    // The same three sales as the markup test, so the unfiltered sum would be 490,00.
    const QDate day(2025, 6, 10);
    addSale(9001, day, 2, 1, 1, 125, 100);
    addSale(9002, day, 3, 1, 3, 315, 100);
    addSale(9003, day, 4, 1, 1, 50, 0);
    setPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
    // Shops as the rows again, so a filtered-out shop disappears as a whole row.
    tab->cxDBPivotGrid1Group1->moveTo(PivotArea::Filter, 0);
    tab->cxDBPivotGrid1FieldIDSH->moveTo(PivotArea::Row, 0);
    load();
    // Ticking the box is what makes the prefilter bar visible.
    support::click(window, QStringLiteral("cxCBoxCustomFiltrtTab2"));
    ASSERT_TRUE(tab->cxDBPivotGrid1->prefilterBarVisible());

    // The condition's field is picked by the caption the shop field shows in the cross-tab.
    const QString shop = tab->cxDBPivotGrid1FieldIDSH->caption();
    // The responder runs this when the filter builder opens; it adds one condition "shop is not
    // Магазин №2 (пр. Мира)" and confirms with OK.
    responder.onWindow(QStringLiteral("FilterBuilderDialog"), [&](QDialog& dialog) {
        auto& builder = static_cast<platform::pivot::FilterBuilderDialog&>(dialog);
        auto* rowMenu = builder.treeWidget()
                            ->itemWidget(builder.rootItem(), 0)
                            ->findChild<QToolButton*>(QStringLiteral("rowMenu"));
        // A new condition is added from the root item's row menu and becomes the root's first
        // child.
        rowMenu->menu()->findChild<QAction*>(QStringLiteral("addCondition"))->trigger();
        QTreeWidgetItem* condition = builder.rootItem()->child(0);
        builder.fieldBox(condition)->setCurrentIndex(builder.fieldBox(condition)->findText(shop));
        builder.operatorBox(condition)->setCurrentIndex(
            builder.operatorBox(condition)->findText(QStringLiteral("не равно")));
        // The shops are offered by the names the cross-tab shows.
        QComboBox* value = builder.valueBox(condition);
        // An ASSERT inside the lambda only leaves the lambda; the test continues and the checks
        // after the click then fail instead.
        ASSERT_GE(value->findText(QStringLiteral("Магазин №2 (пр. Мира)")), 0);
        value->setCurrentIndex(value->findText(QStringLiteral("Магазин №2 (пр. Мира)")));
        builder.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    platform::pivot::PivotGrid& grid = *tab->cxDBPivotGrid1;
    // A point 30 pixels from the right and 8 from the bottom of the viewport, where the prefilter
    // bar's button is pressed to open the builder.
    const QPoint button(grid.viewport()->width() - 30, grid.viewport()->height() - 8);
    sendMouse(QEvent::MouseButtonPress, button);
    sendMouse(QEvent::MouseButtonRelease, button);

    // Shop 3 (315) is left out: 125 + 50.
    EXPECT_EQ(grandTotalText(QString(), tab->cxDBPivotGrid1FieldDocSum), QStringLiteral("175,00"));
    // The excluded shop no longer has a row.
    EXPECT_EQ(rowOf(QStringLiteral("Магазин №2 (пр. Мира)")), -1);
    // Applying the filter leaves no wait cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SalesTabTest, QuantitiesSumToTheirExactDecimal)
{
    // 60 x 11.6 + 10.383 is 706.383; added up as doubles it reads 706,383000000001.
    const QDate day(2025, 6, 10);
    // Sixty lines of 11.6 each sold for 116 (price 10) and one of 10.383, all at place 2 for goods
    // 1.
    for (int i = 0; i < 60; ++i)
        addSale(9100 + i, day, 2, 1, 11.6, 116, 5);
    addSale(9200, day, 2, 1, 10.383, 103.83, 5);
    setPeriod(QDate(2025, 6, 1), QDate(2025, 6, 30));
    load();
    // The total is exact and written with a decimal comma.
    EXPECT_EQ(grandTotalText(QString(), tab->cxDBPivotGrid1FieldQUANTITY), QStringLiteral("706,383"));
}

TEST_F(SalesTabTest, MonthWeekdayAndQuarterTexts)
{
    // A field, a group value and the text the field must show for it.
    struct Case
    {
        PivotField* field;
        PivotValue value;
        const char* text;
    };
    // Month 1 to 12 and weekday 1 to 7 become names; values outside those ranges (0, 13, 8) are
    // shown as plain numbers. Quarters read "N-й квартал".
    const Case cases[] = {
        {tab->cxDBPivotGrid1FieldMonth, PivotValue::integer(1), "Январь"},
        {tab->cxDBPivotGrid1FieldMonth, PivotValue::integer(12), "Декабрь"},
        {tab->cxDBPivotGrid1FieldMonth, PivotValue::integer(13), "13"},
        {tab->cxDBPivotGrid1FieldMonth, PivotValue::integer(0), "0"},
        {tab->cxDBPivotGrid1DayOfWeek, PivotValue::integer(1), "Понедельник"},
        {tab->cxDBPivotGrid1DayOfWeek, PivotValue::integer(7), "Воскресенье"},
        {tab->cxDBPivotGrid1DayOfWeek, PivotValue::integer(0), "0"},
        {tab->cxDBPivotGrid1DayOfWeek, PivotValue::integer(8), "8"},
        {tab->cxDBPivotGrid1QRT, PivotValue::integer(1), "1-й квартал"},
        {tab->cxDBPivotGrid1QRT, PivotValue::integer(4), "4-й квартал"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field->groupValueDisplayText(c.value), QString::fromUtf8(c.text)) << c.text;

    // A date groups by the quarter of its month.
    const std::pair<QDate, int> quarters[] = {{QDate(2024, 1, 1), 1},  {QDate(2024, 3, 31), 1},
                                              {QDate(2024, 4, 1), 2},  {QDate(2024, 9, 30), 3},
                                              {QDate(2024, 10, 1), 4}, {QDate(2024, 12, 31), 4}};
    for (const auto& [date, quarter] : quarters) {
        PivotValue value = PivotValue::date(date);
        // The quarter handler replaces the date value in place with its quarter number; 30
        // September 2024 is month 9, so quarter 3.
        tab->cxDBPivotGrid1QRTGetGroupValue(*tab->cxDBPivotGrid1QRT, value);
        EXPECT_EQ(value.toInteger(), quarter) << date.toString().toStdString();
    }

    // The loaded quarter field: February and March are the first quarter.
    load();
    // One distinct quarter, because the loaded months, February and March, both belong to the
    // first.
    const std::vector<PivotValue> values = tab->cxDBPivotGrid1QRT->GetGroupValueList();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].toInteger(), 1);
    EXPECT_EQ(tab->cxDBPivotGrid1QRT->groupValueDisplayText(values[0]), QStringLiteral("1-й квартал"));
}

TEST_F(SalesTabTest, SortFieldMonthIsTheMonthNumberField)
{
    // Item 6 of the sort-field combo is "Месяц" (see the item list in ControlsWithTheirTexts).
    tab->cbxSortField->setCurrentIndex(6);
    EXPECT_EQ(tab->CurrentField(), tab->cxDBPivotGrid1FieldMonth);
    // Item 1 of the sort-by combo is "Доход", which sorts the month field by the income field.
    tab->cbxSortByField->setCurrentIndex(1);
    EXPECT_EQ(tab->cxDBPivotGrid1FieldMonth->SortBySummaryInfo().Field, tab->cxDBPivotGrid1Taxe);
    // The month-name field, which has the same caption, is not the one sorted.
    EXPECT_EQ(tab->cxDBPivotGrid1NameManth->SortBySummaryInfo().Field, nullptr);
    // The empty item chooses no field.
    tab->cbxSortField->setCurrentIndex(7);
    // Item 7 is the trailing empty item.
    EXPECT_EQ(tab->CurrentField(), nullptr);
}

TEST_F(SalesTabTest, IncomePercentSortsByTheShareAndThePanelShowsItsCaption)
{
    load();
    // "Товар" is the sort field chosen when the page opens.
    ASSERT_EQ(tab->cbxSortField->currentText(), QStringLiteral("Товар"));
    // Item 5, "Доход - %", sorts goods by the income-share field.
    tab->cbxSortByField->setCurrentIndex(5);
    EXPECT_EQ(tab->cxDBPivotGrid1FieldWAREname->SortBySummaryInfo().Field, tab->cxDBPivotGrid1Field1);
    tab->cbxSortField->setCurrentIndex(1);
    // The buyer field has no sort, so the sort-by combo falls back to "Пусто".
    EXPECT_EQ(tab->cbxSortByField->currentIndex(), 0);
    tab->cbxSortField->setCurrentIndex(2);
    // Back on goods, the panel shows the share field's caption rather than the item text "Доход -
    // %".
    EXPECT_EQ(tab->cbxSortByField->currentText(), QStringLiteral("Удельный вес к всему доходу"));
    EXPECT_EQ(tab->cxDBPivotGrid1FieldWAREname->SortBySummaryInfo().Field, tab->cxDBPivotGrid1Field1);
    // "Пусто" takes the sorting away.
    tab->cbxSortByField->setCurrentIndex(0);
    // Choosing "Пусто" clears the field's sort by summary.
    EXPECT_EQ(tab->cxDBPivotGrid1FieldWAREname->SortBySummaryInfo().Field, nullptr);
}

TEST_F(SalesTabTest, FillingThePanelWritesNothingBack)
{
    // One sale in the middle of each month of 2025; goods 1 + month % 10 spreads them over goods 1
    // to 10 (October gives goods 1 again).
    for (int month = 1; month <= 12; ++month)
        addSale(9100 + month, QDate(2025, month, 15), 2, 1 + month % 10, 1, 100, 80);
    setPeriod(QDate(2025, 1, 1), QDate(2025, 12, 31));
    load();
    PivotField* month = tab->cxDBPivotGrid1FieldMonth;
    PivotField* wares = tab->cxDBPivotGrid1FieldWAREname;
    // More than the month field has values: shown cut to the maximum, kept in the field.
    month->setTopValueCount(20);
    // Show-others on the month and a top count of 3 on goods are set directly on the fields, so
    // the check below sees whether filling the panel changes them.
    month->setTopValueShowOthers(true);
    wares->setTopValueCount(3);
    tab->cbxSortField->setCurrentIndex(6);
    // The spin box's maximum is the month field's 12 values; it shows 12 while the field keeps its
    // 20.
    EXPECT_EQ(tab->speTopCount->maximum(), 12);
    EXPECT_EQ(tab->speTopCount->value(), 12);
    EXPECT_TRUE(tab->cbxTopValuesShowOthers->isChecked());
    EXPECT_EQ(month->TopValueCount(), 20);
    EXPECT_TRUE(month->TopValueShowOthers());
    EXPECT_EQ(wares->TopValueCount(), 3);

    // What the user sets goes into the chosen field.
    tab->speTopCount->setValue(5);
    // Edits in the panel go to the chosen field only; goods keep their 3.
    tab->cbxTopValuesShowOthers->setChecked(false);
    EXPECT_EQ(month->TopValueCount(), 5);
    EXPECT_FALSE(month->TopValueShowOthers());
    EXPECT_EQ(wares->TopValueCount(), 3);
    // Switching to goods shows their own count, and the month keeps the 5 set through the panel.
    tab->cbxSortField->setCurrentIndex(2);
    EXPECT_EQ(tab->speTopCount->value(), 3);
    EXPECT_EQ(month->TopValueCount(), 5);
}

TEST_F(SalesTabTest, DoubleClickOffADataCellOpensNothing)
{
    std::vector<PivotCrossCell> opened;
    // Records the cells handed to the drill-down instead of opening its window.
    tab->cxShowDrillDownDataSource = [&](const PivotCrossCell& cell) { opened.push_back(cell); };
    load();
    // Cell (0, 0) must be inside the viewport, or the double click below would miss it.
    ASSERT_TRUE(tab->cxDBPivotGrid1->viewport()->rect().contains(cellCenter(0, 0)))
        << tab->cxDBPivotGrid1->viewport()->width() << "x" << tab->cxDBPivotGrid1->viewport()->height();
    // A double click at (2, 2), in the header corner and not on a data cell, still sets both
    // globals but hands no cell over.
    sendMouse(QEvent::MouseButtonDblClick, QPoint(2, 2));
    EXPECT_EQ(KorvelGlobalVar::AFormFromView, 44);
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 4);
    EXPECT_TRUE(opened.empty());

    // Reset so the next double click must set it again.
    KorvelGlobalVar::AFormFromView = 0;
    sendMouse(QEvent::MouseButtonDblClick, cellCenter(0, 0));
    EXPECT_EQ(KorvelGlobalVar::AFormFromView, 44);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isValid());
    // The cell handed over covers as many records as the engine's cell (0, 0).
    EXPECT_EQ(opened[0].recordCount(), engine().crossCell(0, 0).recordCount());
}

// Both ways into the drill-down set its hand-over themselves: what another
// window left (the ABC/XYZ window's origin and the outlets kind) does not make
// "Запомнить в буфер базы" take the shop column and refuse.
TEST_F(SalesTabTest, BothWaysIntoTheDrillDownStoreTheCellsGoodsWhateverWasLeftBefore)
{
    // Each way is run in turn on the same loaded page.
    load();
    struct Way
    {
        const char* name;
        std::function<void()> open;
    };
    // Double click and the cell menu's drill-down action, each given the cell at (0, 0).
    const Way ways[] = {
        {"double click", [this] { sendMouse(QEvent::MouseButtonDblClick, cellCenter(0, 0)); }},
        {"cell menu",
         [this] {
             openCellMenu(cellCenter(0, 0));
             tab->ActDriilDawnDataForCell->trigger();
         }},
    };
    for (const Way& way : ways) {
        // The buffer is emptied and the globals set to another window's values before each way, so
        // what the drill-down stores comes only from this run.
        run(QStringLiteral("delete from BUFFERDATA; commit;"));
        KorvelGlobalVar::AFormFromView = 3;
        KorvelGlobalVar::ObjectForABC = 5;
        responder.clear();
        int records = -1;
        // When the drill-down window opens, events are processed so its table view gets its
        // records; the records are counted, then cxButton4 and cxButton1 are pressed in that
        // order.
        responder.onWindow(QStringLiteral("TFrmDetailCrossCell"), [&](QDialog& w) {
            QApplication::processEvents();
            const platform::grid::TableView& view = *static_cast<TFrmDetailCrossCell&>(w).cxGrid1TableView1;
            // -1 when the view has no record source, which fails the count check below.
            records = view.recordSource() ? view.recordSource()->recordCount() : -1;
            support::click(&w, QStringLiteral("cxButton4"));
            support::click(&w, QStringLiteral("cxButton1"));
        });
        way.open();
        // Each way sets the drill-down's own origin (44) and the goods kind (4), overriding 3 and
        // 5.
        EXPECT_EQ(KorvelGlobalVar::AFormFromView, 44) << way.name;
        EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 4) << way.name;
        EXPECT_TRUE(responder.messageTexts().isEmpty())
            << way.name << ": " << responder.messageTexts().join('|').toStdString();
        EXPECT_EQ(records, engine().crossCell(0, 0).recordCount()) << way.name;
        // The goods of the cell's records, each once, under the goods kind only.
        auto connection = db.connection();
        // A query on a separate connection, so the buffer is read from the database rather than
        // through the page.
        platform::dataset::Query stored(*connection);
        // N counts all buffer rows and GOODS those of kind 4; N greater than 0 and GOODS equal to
        // N mean there are rows and all are goods.
        stored.sql().setText(QStringLiteral(
            "select count(*) as N, sum(case when AOBJECT = 4 then 1 else 0 end) as GOODS from BUFFERDATA"));
        stored.open();
        EXPECT_GT(stored.fieldByName(QStringLiteral("N")).asInteger(), 0) << way.name;
        EXPECT_EQ(stored.fieldByName(QStringLiteral("GOODS")).asInteger(),
                  stored.fieldByName(QStringLiteral("N")).asInteger())
            << way.name;
        stored.close();
        // The connection is closed every time, so each way opens its own.
        connection->close();
    }
}

TEST_F(SalesTabTest, CellChartsTakeTheCellAndSetTheChartOrigin)
{
    struct Call
    {
        // The arguments the page passes to the chart handler besides the cell.
        int dataFieldIndex, kind, column, row;
    };
    std::vector<Call> calls;
    // Records each chart request instead of opening the chart window.
    tab->ShowChartDataForCellInGrid = [&](const PivotCrossCell& cell, int field, int kind, int column,
                                          int row) {
        EXPECT_TRUE(cell.isValid());
        calls.push_back({field, kind, column, row});
    };
    load();
    // The second data column of the first row: "Количество" (field #3, index 2).
    const int column = 1;
    // Column 1 of the first row must be quantity, or the indexes checked below mean something
    // else.
    ASSERT_EQ(engine().viewColumnItem(column)->field(), tab->cxDBPivotGrid1FieldQUANTITY);
    openCellMenu(cellCenter(0, column));
    tab->ActChartForCell->trigger();
    // The page also reports the column, the row and the data field's index as a message.
    EXPECT_EQ(responder.messageTexts(), QStringList{QStringLiteral("Col: 1 Row: 0 FieldIndex: 2")});
    // The column chart sets the origin to 2 and asks for kind 1; the row chart below sets 3 and
    // kind 2.
    EXPECT_EQ(*tab->ASelectForm, 2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].dataFieldIndex, 2);
    EXPECT_EQ(calls[0].kind, 1);
    EXPECT_EQ(calls[0].column, 1);
    EXPECT_EQ(calls[0].row, 0);

    tab->ActChartForCell3->trigger();
    EXPECT_EQ(*tab->ASelectForm, 3);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, 2);
    EXPECT_EQ(calls[1].dataFieldIndex, 2);

    // Off a data cell neither chart opens and the origin stays.
    sendMouse(QEvent::MouseMove, QPoint(2, 2));
    *tab->ASelectForm = 0;
    // With the mouse moved to (2, 2), off every data cell, neither action calls the handler or
    // changes the origin.
    tab->ActChartForCell->trigger();
    tab->ActChartForCell3->trigger();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(*tab->ASelectForm, 0);
}

// The cell chart along the columns names the months as the cross-tab does and
// writes its axis numbers in the program's format.
TEST_F(SalesTabTest, TheCellChartNamesTheMonthsAndWritesItsNumbersInRussian)
{
    load();
    QStringList categories;
    QStringList numbers;
    // Takes the chart's categories, lets events run so the scene lays out its labels, and collects
    // the visible labels that start with a digit as the axis numbers.
    responder.onWindow(QStringLiteral("TFrmDetailinChart"), [&](QDialog& dialog) {
        auto* chart = dialog.findChild<platform::grid::ChartView*>();
        ASSERT_NE(chart, nullptr);
        categories = chart->categories();
        QApplication::processEvents();
        for (QGraphicsItem* item : chart->chart()->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                text && text->isVisible() && !text->toPlainText().isEmpty() && text->toPlainText().front().isDigit())
                numbers << text->toPlainText();
        // Rejecting closes the chart window so the action returns.
        dialog.reject();
    });
    openCellMenu(cellCenter(0, 0));
    tab->ActChartForCell->trigger();
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Февраль"), QStringLiteral("Март")}));
    ASSERT_FALSE(numbers.isEmpty());
    // No axis number has a decimal point; they are written with the program's decimal comma.
    for (const QString& number : numbers)
        EXPECT_FALSE(number.contains(QLatin1Char('.'))) << number.toStdString();
}

TEST_F(SalesTabTest, CellMenuHoldsItsVisibleItemsInOrder)
{
    QStringList items;
    QStringList hidden;
    // Splits the menu's actions by visibility while keeping their order.
    for (QAction* action : tab->PopupMenu4->actions())
        (action->isVisible() ? items : hidden) << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("КроссГрафикКолонки"), QStringLiteral("КроссГрафикСтроки"),
                                  QStringLiteral("Детализация данных в ячейке"), QStringLiteral("Export"),
                                  QStringLiteral("Печать")}));
    // The menu's first charts stay, hidden, and do nothing when triggered.
    EXPECT_EQ(hidden, (QStringList{QStringLiteral("График"), QStringLiteral("График_c_группами"),
                                   QStringLiteral("Test")}));
    // Triggering the hidden actions shows nothing.
    for (QAction* action : tab->PopupMenu4->actions())
        if (!action->isVisible())
            action->trigger();
    EXPECT_TRUE(responder.shown().empty());
    // The fourth action in the full list carries a submenu whose only action is Excel2.
    ASSERT_NE(tab->PopupMenu4->actions()[3]->menu(), nullptr);
    EXPECT_EQ(tab->PopupMenu4->actions()[3]->menu()->actions(), QList<QAction*>{tab->Excel2});
    // The grid opens this menu on right click.
    EXPECT_EQ(tab->cxDBPivotGrid1->popupMenu(), tab->PopupMenu4);
}

TEST_F(SalesTabTest, FileRoundTripGivesTheSameCrossTab)
{
    load();
    // The view texts of a normal load, to compare with the cross-tab built from the file.
    const QStringList loaded = viewTexts();
    ASSERT_GT(sales().recordCount(), 0);
    const QString path = db.folder() + QStringLiteral("/sales.CDS");
    // Working with a file disables the load button.
    support::click(window, QStringLiteral("cxCBoxTab2WorWithkFile"));
    EXPECT_FALSE(tab->cxBtnFormDataForWork->isEnabled());
    // With "Записать в файл" chosen, the button beside the edit asks for a path and writes the
    // records there.
    support::click(window, QStringLiteral("cxRGroupTab2FileWrite"));
    responder.answerPath(path);
    support::click(window, QStringLiteral("cxBTnEditTab2FileEnableButton"));
    ASSERT_TRUE(QFile::exists(path));
    // The edit shows the file that was written.
    EXPECT_EQ(tab->cxBTnEditTab2FileEnable->text(), path);

    // Another period's records, then the file's again.
    sales().close();
    // With the query closed the cross-tab's source has no records, so whatever appears next comes
    // from the file.
    EXPECT_EQ(engine().source()->recordCount(), 0);
    // With "Читать из файла" chosen, the same button reads the file back.
    support::click(window, QStringLiteral("cxRGroupTab2FileRead"));
    responder.answerPath(path);
    support::click(window, QStringLiteral("cxBTnEditTab2FileEnableButton"));
    EXPECT_TRUE(responder.messageTexts().isEmpty())
        << responder.messageTexts().join(QLatin1Char('|')).toStdString();
    // The file alone reproduces the same cross-tab texts.
    EXPECT_EQ(viewTexts(), loaded);
    // The file dialog offers only *.CDS.
    EXPECT_EQ(responder.shown().front().file.filter, QStringLiteral("*.CDS|*.CDS"));
}

TEST_F(SalesTabTest, CancelledFileDialogsTouchNothing)
{
    // The fixture's shared check for file dialogs cancelled on this page.
    cancelledFileDialogsTouchNothing();
}

// A valid data file of another table (one field "A") is not the page's: it is
// refused in Russian, naming the field the cross-tab misses, and the page keeps its
// records. So is a file whose field has the cross-tab's name but not its kind.
TEST_F(SalesTabTest, AnotherTablesDataFileIsRefusedAndThePageKeepsItsRecords)
{
    // Loaded records that the refused files must leave in place.
    load();
    const QStringList shown = viewTexts();
    const int records = sales().recordCount();
    ASSERT_GT(records, 0);
    // The page's own file, with OUTSUM turned into text.
    const QString own = db.folder() + QStringLiteral("/own.CDS");
    // The fixture writes the page's own records to a file whose field definitions are copied
    // below.
    writeFile(own);
    // Read only for its field definitions, then closed.
    platform::dataset::VirtualTable textSum;
    textSum.loadFromFile(own);
    textSum.close();
    {
        // A table with the same fields, except that OUTSUM (matched without regard to case) is now
        // a string; it is opened empty and saved, so the file has the page's field names but no
        // records.
        platform::dataset::VirtualTable copy;
        for (int i = 0; i < textSum.fieldCount(); ++i) {
            platform::dataset::FieldDef def = textSum.field(i).definition();
            if (def.name.compare(QLatin1String("OUTSUM"), Qt::CaseInsensitive) == 0)
                def.type = platform::dataset::DataType::String;
            copy.addField(def);
        }
        copy.openEmpty();
        copy.saveToFile(db.folder() + QStringLiteral("/textsum.CDS"));
    }
    // A valid data file of another table, whose one field is "A".
    support::writeOtherTablesDataFile(db.folder() + QStringLiteral("/other.CDS"));
    // Each file with the Russian reason it is refused for: a missing OUTPLACE field, or an OUTSUM
    // that is a string and not a number.
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {
        {"/other.CDS", "в нём нет поля «OUTPLACE»"},
        {"/textsum.CDS", "поле «OUTSUM» в нём не число, а строка"},
    };
    // "Читать из файла" is chosen once; each case then only answers the path and clicks.
    support::click(window, QStringLiteral("cxRGroupTab2FileRead"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = db.folder() + QString::fromLatin1(c.file);
        // Cleared per case so that each message is checked on its own.
        responder.clear();
        responder.answerPath(path);
        support::click(window, QStringLiteral("cxBTnEditTab2FileEnableButton"));
        // Exactly one refusal per file.
        ASSERT_EQ(responder.messageTexts().size(), 1);
        EXPECT_EQ(responder.messageTexts().front(),
                  QStringLiteral("Таблица «VirtualTableData»: файл «%1» содержит данные другой таблицы: %2")
                      .arg(path, QString::fromUtf8(c.reason)));
        // The file is read under the wait cursor, gone before the refusal.
        EXPECT_EQ(responder.shown().back().cursor, std::nullopt);
        // After a refused file the query is still open with its old record count, and the view
        // reads as before.
        EXPECT_TRUE(sales().isActive());
        EXPECT_EQ(sales().recordCount(), records);
        EXPECT_EQ(viewTexts(), shown);
    }
}

// "Записать в файл" onto a full disk says so and keeps the file written before.
TEST_F(SalesTabTest, WritingOntoAFullDiskSaysSoAndKeepsTheEarlierFile)
{
    // A small disk that can be filled; where it cannot be set up, the test is skipped with its
    // reason.
    support::SmallDisk disk;
    if (!disk.available())
        GTEST_SKIP() << disk.why().toStdString();
    load();
    const QString path = disk.filePath(QStringLiteral("sales.CDS"));
    // A first write onto the disk while it still has room, whose bytes serve as the reference.
    writeFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    ASSERT_GT(written.size(), 0);

    // Fills the disk so that the next write has no room.
    disk.fill();
    // The same path again; this write fails for lack of space.
    writeFile(path);
    EXPECT_EQ(responder.messageTexts(),
              QStringList{QStringLiteral("Не удалось записать файл «%1»: нет места на диске").arg(path)});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The earlier file still holds the bytes of the first write.
    EXPECT_EQ(file.readAll(), written);
    // The failed write leaves no other file in the disk's folder beside sales.CDS.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{QStringLiteral("sales.CDS")});
}

TEST_F(SalesTabTest, FileControlsAndPrefilterSwitch)
{
    // Before "работать с файлом" is ticked, the file group and edit are disabled, reading is
    // preselected and loading is enabled.
    EXPECT_FALSE(tab->cxRGroupTab2File->isEnabled());
    EXPECT_FALSE(tab->cxBTnEditTab2FileEnable->isEnabled());
    EXPECT_TRUE(support::find<QRadioButton>(window, QStringLiteral("cxRGroupTab2FileRead"))->isChecked());
    EXPECT_TRUE(tab->cxBtnFormDataForWork->isEnabled());
    support::click(window, QStringLiteral("cxCBoxTab2WorWithkFile"));
    // Ticking enables the file controls and disables the load action; unticking reverses both.
    EXPECT_TRUE(tab->cxRGroupTab2File->isEnabled());
    EXPECT_TRUE(tab->cxBTnEditTab2FileEnableButton->isEnabled());
    EXPECT_FALSE(tab->ActFormDataForWork->isEnabled());
    support::click(window, QStringLiteral("cxCBoxTab2WorWithkFile"));
    EXPECT_FALSE(tab->cxRGroupTab2File->isEnabled());
    EXPECT_TRUE(tab->cxBtnFormDataForWork->isEnabled());

    support::click(window, QStringLiteral("cxCBoxCustomFiltrtTab2"));
    // The custom-filter box switches the prefilter bar between always shown and never shown.
    EXPECT_EQ(tab->cxDBPivotGrid1->prefilterBarMode(), PrefilterBarMode::Always);
    EXPECT_TRUE(tab->cxDBPivotGrid1->prefilterBarVisible());
    support::click(window, QStringLiteral("cxCBoxCustomFiltrtTab2"));
    EXPECT_EQ(tab->cxDBPivotGrid1->prefilterBarMode(), PrefilterBarMode::Never);
}

TEST_F(SalesTabTest, ControlsWithTheirTexts)
{
    // Object names and their texts as the UI shows them, misspellings included.
    const std::pair<const char*, const char*> controls[] = {
        {"cbxSortField", "Товар"},
        {"cbxTopValuesShowOthers", "Показывать оставшиеся"},
        {"cxBtnFormDataForWork", "Сформировать данные по продажам"},
        {"cxCheckWaresGroupTab2", "учитывать товарную группу"},
        {"cxCheckBufferTab2", "учитывать данные в буфере"},
        {"cxCheckLastPeriodTab2", "Сопоставимый период год назад"},
        {"cxCheckVisiableGrid10", "Видимость таблицы"},
        {"cxCBoxCustomFiltrtTab2", "Включить настраиваемый фильт"},
        {"cxCBoxTab2WorWithkFile", "работать с файлом"},
        {"cxRGroupTab2File", "Работа с файами"},
        {"cxRGroupTab2FileRead", "Читать из файла"},
        {"cxRGroupTab2FileWrite", "Записать в файл"},
    };
    for (const auto& [name, text] : controls)
        EXPECT_EQ(support::textOf(window, QString::fromLatin1(name)), QString::fromUtf8(text)) << name;
    // Shown; the file controls wait disabled for "работать с файлом".
    for (const char* name : {"cbxSortField", "cbxSortByField", "speTopCount", "cxDBPivotGrid1",
                             "cxBtnFormDataForWork", "cxCheckVisiableGrid10", "cxCBoxTab2WorWithkFile"})
        EXPECT_TRUE(support::isReachable(child(name))) << name;
    // The file group is visible but disabled until "работать с файлом" is ticked.
    EXPECT_TRUE(child("cxRGroupTab2File")->isVisible());
    EXPECT_FALSE(child("cxRGroupTab2File")->isEnabled());
    QStringList sortItems;
    // The trailing empty item is what ends the joined list with "|".
    for (int i = 0; i < tab->cbxSortField->count(); ++i)
        sortItems << tab->cbxSortField->itemText(i);
    EXPECT_EQ(sortItems.join(QLatin1Char('|')),
              QStringLiteral(
                  "Склад/Магазин|Покупатель|Товар|Группа 1-го уровня|Товарная группа|День недели|Месяц|"));
    QStringList byItems;
    for (int i = 0; i < tab->cbxSortByField->count(); ++i)
        byItems << tab->cbxSortByField->itemText(i);
    EXPECT_EQ(byItems.join(QLatin1Char('|')),
              QStringLiteral("Пусто|Доход|Количество|Сумма по документу|Торговая надбавка|Доход - %|"));
    // A top count of 0 is allowed.
    EXPECT_EQ(tab->speTopCount->minimum(), 0);
    // The page fits the main window at its smallest.
    window->showNormal();
    // The window at its minimum size must still give the page at least its own minimum size hint.
    window->resize(window->minimumSize());
    QApplication::processEvents();
    EXPECT_GE(tab->width(), tab->minimumSizeHint().width());
    EXPECT_GE(tab->height(), tab->minimumSizeHint().height());
    // The cross-tab waits for the first load.
    EXPECT_FALSE(sales().isActive());
}

// Checks each of the cross-tab's 25 fields in field-list order, then their sorting, collapsed
// groups, summaries and allowed areas.
TEST_F(SalesTabTest, FieldsInFieldListOrder)
{
    // Each entry's first values build the field's place; then come whether it is hidden, its
    // display format and its tag.
    struct Expected
    {
        support::FieldPlace place;
        bool hidden;
        const char* format;
        int tag;
    };
    using enum PivotArea;
    // Entry i describes engine field i. "Торговая надбавка" has no data field name, and "Доход -
    // %" shares OUTDELTASUM with "Доход".
    const Expected fields[] = {
        {"Склад", "OUTPLACE", Filter, 6, true, false, "", 27},
        {"Дата", "OUTDATE", Filter, 2, true, false, "", 25},
        {"Количество", "OUTQUANTITY", Data, 1, true, false, "", 30},
        {"Товар", "OUTNAMEWARES", Filter, 5, true, false, "", 28},
        {"Сумма по документу", "OUTSUM", Data, 0, true, false, "###,###,###,##0.00", 26},
        {"Месяц", "OUTMANTHOFYEAR", Column, 1, true, false, "", 29},
        {"Неделя", "OUTWEEKOFMANTH", Filter, 3, true, false, "", 35},
        {"Доход", "OUTDELTASUM", Data, 2, true, false, "###,###,###,##0.00", 39},
        {"Покупатель", "OUTCLIENT", Filter, 4, true, false, "", 20},
        {"Фирма", "OUTFIRM", Filter, 0, true, false, "", 31},
        {"Группа 1-го уровня", "OUTFIRSTGROUP", Row, 0, true, false, "", 32},
        {"Ед.изм", "OUTEDIZ", Filter, 1, false, true, "", 22},
        {"Товарная группа", "OUTGROUP", Filter, 7, true, false, "", 33},
        {"Удельный вес к всему доходу", "OUTPIESOFDELTASUM", Data, 3, false, true, "0.00%", 23},
        {"Год", "OUTYEAR", Filter, 8, true, false, "", 41},
        {"Месяц", "OUTNAMEMONTH", Column, 0, false, false, "", 34},
        {"Торговая надбавка", "", Data, 4, true, false, "0.0%", 38},
        {"День недели", "OUTDAYOFWEEK", Filter, 9, true, false, "", 21},
        {"Неделя в месяце", "OUTDATEWEEK", Filter, 10, false, false, "", 40},
        {"Квартал", "OUTDATEQRT", Filter, 11, true, false, "", 37},
        {"Тип клиента", "TYPE", Filter, 12, true, false, "", 24},
        {"Проект", "outprojectname", Filter, 13, true, false, "", 36},
        {"Доход - %", "OUTDELTASUM", Filter, 16, true, false, "0.00%", 0},
        {"", "OUTWARES", Filter, 14, false, false, "", 0},
        {"ABC", "typeabc", Filter, 15, true, false, "", 0},
    };
    // Exactly 25 fields, so the loop covers them all.
    ASSERT_EQ(engine().fieldCount(), 25);
    for (int i = 0; i < 25; ++i) {
        const Expected& e = fields[i];
        const PivotField& f = engine().field(i);
        // Traced as the 1-based position in the field list.
        SCOPED_TRACE(i + 1);
        expectPlace(f, e.place);
        EXPECT_EQ(f.hidden(), e.hidden);
        EXPECT_EQ(f.displayFormat(), QString::fromLatin1(e.format));
        EXPECT_EQ(f.tag(), e.tag);
    }
    // Sorting, collapsed groups, summaries, the custom total and the income share.
    EXPECT_EQ(tab->cxDBPivotGrid1FieldIDSH->sortOrder(), SortOrder::Descending);
    // Shop, goods, weekday and week-of-month sort descending.
    EXPECT_EQ(tab->cxDBPivotGrid1FieldWAREname->sortOrder(), SortOrder::Descending);
    EXPECT_EQ(tab->cxDBPivotGrid1DayOfWeek->sortOrder(), SortOrder::Descending);
    EXPECT_EQ(tab->cxDBPivotGrid1WeekOfMonth->sortOrder(), SortOrder::Descending);
    // These fields start with their groups collapsed.
    for (const PivotField* collapsed :
         {tab->cxDBPivotGrid1FieldIDSH, tab->cxDBPivotGrid1Client, tab->cxDBPivotGrid1Firm,
          tab->cxDBPivotGrid1Group1, tab->cxDBPivotGrid1GroupW})
        EXPECT_FALSE(collapsed->groupsExpanded()) << collapsed->caption().toStdString();
    // The markup is a custom summary and the buyer field a custom total; the share field shows
    // each value as a percentage of its column.
    EXPECT_EQ(tab->cxDBPivotGrid1SellerDiscont->summaryType(), SummaryType::Custom);
    EXPECT_EQ(tab->cxDBPivotGrid1Client->customTotals(), std::vector<SummaryType>{SummaryType::Custom});
    EXPECT_EQ(tab->cxDBPivotGrid1Field3->summaryVariation(), SummaryVariation::PercentOfColumn);
    // The share field can only be a data field; the document sum cannot go onto the columns, nor
    // the month number into the data area.
    EXPECT_TRUE(tab->cxDBPivotGrid1Field3->isAreaAllowed(PivotArea::Data));
    EXPECT_FALSE(tab->cxDBPivotGrid1Field3->isAreaAllowed(PivotArea::Row));
    EXPECT_FALSE(tab->cxDBPivotGrid1FieldDocSum->isAreaAllowed(PivotArea::Column));
    EXPECT_FALSE(tab->cxDBPivotGrid1FieldMonth->isAreaAllowed(PivotArea::Data));
    // The share field draws a progress bar starting in dark red.
    ASSERT_TRUE(tab->cxDBPivotGrid1->progressBar(*tab->cxDBPivotGrid1Field3).has_value());
    EXPECT_EQ(tab->cxDBPivotGrid1->progressBar(*tab->cxDBPivotGrid1Field3)->begin, QColor(0x80, 0x00, 0x00));
    // The first "Месяц" in field-list order is the month number.
    EXPECT_EQ(engine().GetFieldByName(QStringLiteral("месяц")), tab->cxDBPivotGrid1FieldMonth);
}

// The workbook's first sheet as rows of cell texts, read by openpyxl.
QJsonArray readWorkbook(const QString& path)
{
    // Runs python3 with openpyxl on the workbook given as its argument and prints the first
    // sheet's rows as JSON, with empty cells as empty strings.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                 "print(json.dumps([[('' if v is None else str(v)) for v in r] "
                                 "for r in ws.iter_rows(values_only=True)]))"),
                  path});
    // Waits up to 30 seconds. If nothing is printed, the output parses to an empty array and the
    // row-count check in the Excel test fails.
    python.waitForFinished(30000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

TEST_F(SalesTabTest, ExcelWritesTheRecordsBehindTheCells)
{
    load();
    // The path chosen ends in .txt, but the file is written as report.xlsx, following the XLSX
    // filter (index 1) the dialog offers.
    const QString chosen = db.folder() + QStringLiteral("/report.txt");
    responder.answerPath(chosen);
    tab->Excel2->trigger();
    // Exporting shows exactly one dialog, the save dialog.
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].file.fileName, QStringLiteral("FilesaveExcel"));
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 1);
    EXPECT_EQ(responder.shown()[0].file.filter, QStringLiteral("XLSX|*.XLSX|TEXT|*.text|XML|*.XML"));
    const QString written = db.folder() + QStringLiteral("/report.xlsx");
    ASSERT_TRUE(QFile::exists(written));
    const QJsonArray rows = readWorkbook(written);
    // A caption row and one row per record; hidden fields are left out.
    ASSERT_EQ(rows.size(), sales().recordCount() + 1);
    // The first row holds the field captions. A visible field such as "Склад" is there; the hidden
    // "Ед.изм" is not.
    const QJsonArray captions = rows[0].toArray();
    EXPECT_TRUE(captions.contains(QStringLiteral("Склад")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Сумма по документу")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Ед.изм")));

    // Cancelled: nothing is written.
    QFile::remove(written);
    // With the dialog cancelled, neither the .xlsx nor the chosen .txt is written.
    responder.cancelDialog();
    tab->Excel2->trigger();
    EXPECT_FALSE(QFile::exists(written));
    EXPECT_FALSE(QFile::exists(chosen));
}

TEST_F(SalesTabTest, PrintPreviewsTheCrossTabLink)
{
    platform::print::ComponentPrinter& printer = window->dxComponentPrinterCrossAnal;
    // Before any printing, the printer has 16 links and link 15 is current.
    ASSERT_EQ(printer.linkCount(), 16);
    EXPECT_EQ(printer.currentLinkNumber(), 15);
    EXPECT_EQ(printer.link(1).name(), QStringLiteral("dxComponentPrinterCrossAnalLink1"));
    // Links whose controls are never shown print nothing of their own.
    for (int number : {2, 3, 5, 8, 9, 10, 12})
        EXPECT_FALSE(printer.link(number).hasSource()) << number;
    // The page needs records before its cross-tab is printed.
    load();
    // The preview is rejected so the print action returns.
    responder.onWindow(QStringLiteral("PrintPreview"), [](QDialog& preview) { preview.reject(); });
    // Printing from the menu makes link 1, the cross-tab's, current.
    tab->N78->trigger();
    EXPECT_EQ(printer.currentLinkNumber(), 1);

    // The link prints the cross-tab as it is: its month headers reach the page.
    QString printed;
    // The fixture prints link 1 to sales.pdf and returns the page's text.
    ASSERT_NO_FATAL_FAILURE(readPrint(printer, 1, "sales.pdf", printed));
    EXPECT_TRUE(printed.contains(QStringLiteral("Февраль"))) << printed.left(400).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Март")));
}

// The main window points the cell actions at the drill-down and chart windows
// and the linked views' print at its own printer.
TEST_F(SalesTabTest, CellActionsOpenTheProgramsWindows)
{
    load();
    int drillDownRecords = -1;
    // The fixture counts the records that the drill-down window shows when it opens.
    countDrillDownRecords(drillDownRecords);
    sendMouse(QEvent::MouseButtonDblClick, cellCenter(0, 0));
    EXPECT_EQ(drillDownRecords, engine().crossCell(0, 0).recordCount());

    ::ASelectForm = 0;
    // Reset so that the check after the chart action shows the action set the origin.
    bool chartShown = false;
    responder.onWindow(QStringLiteral("TFrmDetailinChart"), [&](QDialog& dialog) {
        chartShown = true;
        dialog.reject();
    });
    // The chart action works on the cell under the mouse, so the mouse is moved onto cell (0, 0)
    // first.
    sendMouse(QEvent::MouseMove, cellCenter(0, 0));
    tab->ActChartForCell3->trigger();
    EXPECT_TRUE(chartShown);
    EXPECT_EQ(::ASelectForm, 3);

    // The linked views' print is triggered after their grid is shown; afterwards the printer's
    // current link is 15 again.
    support::click(window, QStringLiteral("cxCheckVisiableGrid10"));
    responder.onWindow(QStringLiteral("PrintPreview"), [](QDialog& preview) { preview.reject(); });
    tab->linkedViews->PrintItem->trigger();
    EXPECT_EQ(window->dxComponentPrinterCrossAnal.currentLinkNumber(), 15);
}

} // namespace
