// The hidden page "Инструменты" on the fixture, made visible as nothing in the
// program does: the day loader, the cross-tab's fields and names, the day measures,
// the group texts, the shared cell actions, the export and the print.
#include "platform/db/param.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "support/splitloads.h"
#include "tests/workspace/crosstabpagefixture.h"
#include "workspace/DayTurnoverTab.h"
#include "workspace/TurnoverCellActions.h"
#include "workspace/TurnoverTab.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace platform::pivot;
using support::grouped;
using support::q;

// Tests the day-turnover cross-tab page through the shared cross-tab fixture, with
// `DayTurnoverTab` as the page and `cxDBPivotGrid2` as its grid. `SetUp` logs in, reveals the tab
// and shows it. Each test then presses the page's load, which fills the query `days()` and hands
// its records to the engine. The tests then read back the group texts, cell summaries, field
// places, the cell menu, the exports and the print. The split subclass keeps a `ForcedSplit` alive
// for each test, so its loads run in parts, and compares them with the same statement run unsplit.
class DayTurnoverTabTest : public support::CrossTabPageTest<DayTurnoverTab, &DayTurnoverTab::cxDBPivotGrid2>
{
protected:
    // The base constructor's sheet and accessor only matter to the base `SetUp`, which is
    // overridden below; `load()` still presses `cxButton5`.
    DayTurnoverTabTest() : CrossTabPageTest("cxTabSheet3", &TfrmCrossAnalizedata::dayTurnoverTab, "cxButton5") {}

    // The page is hidden: made visible before it is shown.
    void SetUp() override
    {
        // `startLoggedIn` must come first because it sets `pages`. The tab has to be visible
        // before `showPage` makes it current. If it is not hidden to begin with, the assertion
        // ends `SetUp` and the test fails.
        startLoggedIn();
        ASSERT_FALSE(pages->isTabVisible(pages->indexOf(child("cxTabSheet3"))));
        pages->setTabVisible(pages->indexOf(child("cxTabSheet3")), true);
        showPage("cxTabSheet3", &TfrmCrossAnalizedata::dayTurnoverTab);
    }

    // The query the page's loader opens; the tests read its statement, parameters and records
    // directly.
    platform::dataset::Query& days() const { return KorvelDataModule->IBQSelectWaresMoneyCross; }

    // The display texts of the field's group values in the order the list holds them, so
    // comparisons also check the order.
    QStringList groupTexts(const PivotField* field) const
    {
        QStringList texts;
        for (const PivotValue& value : field->GetGroupValueList())
            texts << field->groupValueDisplayText(value);
        return texts;
    }
};

TEST_F(DayTurnoverTabTest, LoaderOpensTheDesignTextWithThePeriodAndTheGroup)
{
    // The statement is compared line by line and verbatim, including the double space after the
    // star.
    const QStringList design{QStringLiteral("select *  from CHOICE_DATA_FS4(:indate1, :indate2, :INCHOICEWARESGROUP)"),
                             QStringLiteral(" order by outdate")};
    // One group id serves both passes; the parameter must read 0 while the box is unticked and 110
    // while it is ticked.
    ChoiceWaresGroupId = 110;
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group);
        tab->cxCheckBox6->setChecked(group);
        load();
        EXPECT_TRUE(responder.messageTexts().isEmpty())
            << responder.messageTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(days().sql().lines(), design);
        EXPECT_EQ(days().paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), group ? 110 : 0);
        ASSERT_TRUE(days().isActive());
        ASSERT_GT(days().recordCount(), 0);
        // Every day must lie within the fixture's period, and with the group ticked every goods id
        // must be at most 4.
        for (days().first(); !days().eof(); days().next()) {
            const QDate day = days().fieldByName(QStringLiteral("OUTDATE")).asDate();
            EXPECT_GE(day, QDate(2024, 2, 19));
            EXPECT_LE(day, QDate(2024, 3, 3));
            if (group) {
                EXPECT_LE(days().fieldByName(QStringLiteral("OUTWARES")).asInteger(), 4);
            }
        }
        // The cross-tab's source holds as many records as the query, so none are dropped between
        // them.
        EXPECT_EQ(engine().source()->recordCount(), days().recordCount());
        // The load leaves no override cursor behind when nothing else set one.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// Goods and firms grouped by their names, and the months in calendar order (by name,
// "Март" would come before "Февраль").
TEST_F(DayTurnoverTabTest, NamesAndCalendarOrder)
{
    load();
    // The names are ordered by character code: after the shared name, the space (0x20) before
    // "Трейд" sorts ahead of the closing quote (0x22).
    EXPECT_EQ(groupTexts(tab->cxDBPivotGrid2OUTFIRM),
              (QStringList{q("ООО \"Коровель Трейд\""), q("ООО \"Коровель\"")}));
    const QStringList goods = groupTexts(tab->cxDBPivotGrid2OUTWARES);
    EXPECT_TRUE(goods.contains(q("Молоко 3,2% 1 л"))) << goods.join(QLatin1Char('|')).toStdString();
    // An empty text here would mean some goods id found no name.
    EXPECT_FALSE(goods.contains(QString()));
    EXPECT_TRUE(groupTexts(tab->cxDBPivotGrid2OUTPLACE).contains(q("Магазин №1 (ул. Ленина)")));
    EXPECT_TRUE(groupTexts(tab->cxDBPivotGrid2OUTFIRSTGROUP).contains(q("Продукты питания")));
    // Sorted by name, "Март" would come first; the expected order shows the months are grouped by
    // their number.
    EXPECT_EQ(groupTexts(tab->cxDBPivotGrid2Month), (QStringList{q("Февраль"), q("Март")}));
    EXPECT_EQ(groupTexts(tab->cxDBPivotGrid2QTR), QStringList{q("1-й квартал")});
}

// Numbers in range map to names, and numbers out of range show as plain digits: 0 and 8 for
// weekdays, 13 for quarters, 0 and 13 for months.
TEST_F(DayTurnoverTabTest, GroupTexts)
{
    struct Case
    {
        PivotField* field;
        PivotValue value;
        const char* text;
    };
    const Case cases[] = {
        {tab->cxDBPivotGrid2DayOfWeek, PivotValue::integer(1), "Понедельник"},
        {tab->cxDBPivotGrid2DayOfWeek, PivotValue::integer(7), "Воскресенье"},
        {tab->cxDBPivotGrid2DayOfWeek, PivotValue::integer(0), "0"},
        {tab->cxDBPivotGrid2DayOfWeek, PivotValue::integer(8), "8"},
        {tab->cxDBPivotGrid2QTR, PivotValue::integer(2), "2-й квартал"},
        {tab->cxDBPivotGrid2QTR, PivotValue::integer(13), "13"},
        {tab->cxDBPivotGrid2Month, PivotValue::integer(3), "Март"},
        {tab->cxDBPivotGrid2Month, PivotValue::integer(0), "0"},
        {tab->cxDBPivotGrid2Month, PivotValue::integer(13), "13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field->groupValueDisplayText(c.value), q(c.text)) << c.text;
    // The dates sit at the edges of the quarters; for example 30.09 is still quarter 3 and 01.04
    // is already quarter 2.
    const std::pair<QDate, int> quarters[] = {{QDate(2024, 1, 1), 1}, {QDate(2024, 4, 1), 2},
                                              {QDate(2024, 9, 30), 3}, {QDate(2024, 12, 31), 4}};
    for (const auto& [date, quarter] : quarters) {
        PivotValue value = PivotValue::date(date);
        tab->cxDBPivotGrid2QRTGetGroupValue(*tab->cxDBPivotGrid2QTR, value);
        EXPECT_EQ(value.toInteger(), quarter) << date.toString().toStdString();
    }
    // A month's name groups by its number; another text stays as it is.
    PivotValue march = PivotValue::text(q("Март      "));
    // The padded name still becomes 3, so trailing spaces are ignored when a name is matched.
    tab->cxDBPivotGrid2MonthGetGroupValue(*tab->cxDBPivotGrid2Month, march);
    EXPECT_EQ(march, PivotValue::integer(3));
    // A longer text that only starts with a month's name is not matched and keeps its text value.
    PivotValue other = PivotValue::text(q("Мартовский"));
    tab->cxDBPivotGrid2MonthGetGroupValue(*tab->cxDBPivotGrid2Month, other);
    EXPECT_EQ(other, PivotValue::text(q("Мартовский")));
}

// Milk at shop 1 from 19.02 to 03.03.2024 (n = 13), cost 60 a unit: end-of-day stock
// 4 800 (19.02, the day the 80 units arrive), 4 680, 4 500 (21.02-25.02), 4 380
// (26.02-28.02), 4 320 (29.02-02.03), 4 020 (03.03); sales 120, 180, 120, 60, 300 on
// 20.02, 21.02, 26.02, 29.02, 03.03: 780.
TEST_F(DayTurnoverTabTest, DayMeasuresOfMilkAtShopOne)
{
    // With both filters set, the root cross cell covers milk at shop 1 alone: one record a day
    // from 19.02 to 03.03.2024, 14 days with the leap day.
    load();
    tab->cxDBPivotGrid2OUTWARES->setFilterValues({PivotValue::text(q("Молоко 3,2% 1 л"))});
    tab->cxDBPivotGrid2OUTPLACE->setFilterValues({PivotValue::text(q("Магазин №1 (ул. Ленина)"))});
    const PivotCrossCell cell(&engine(), &engine().rowRoot(), &engine().columnRoot());
    ASSERT_EQ(engine().cellRecordCount(cell), 14);
    const std::pair<PivotField*, QString> expected[] = {
        // The stock of 19.02 counts half: 62 100 - 2 400 = 59 700, over 13 days.
        {tab->cxDBPivotGrid2AverageOst, grouped("4 592,31")},
        {tab->cxDBPivotGrid2OborotDays, q("77")},          // Ceil(59 700 / 780)
        {tab->cxDBPivotGrid2OborotTime, q("0,2")},         // 13 × 780 / 62 100
        {tab->cxDBPivotGrid2AverageByer, q("65,00")},      // 780 / 12
        {tab->cxDBPivotGrid2AverageSeller, q("400,00")},   // 4 800 / 12
        {tab->cxDBPivotGrid2OstMax, grouped("4 800,00")},
        {tab->cxDBPivotGrid2OstMin, grouped("4 020,00")},
        {tab->cxDBPivotGrid2BeginOst, grouped("4 800,00")},
        {tab->cxDBPivotGrid2LastOst, grouped("4 020,00")},
        {tab->cxDBPivotGrid2LevelOst, q("67")},            // 13 × 4 020 / 780
        {tab->cxDBPivotGrid2MaxByer, q("300,00")},
        {tab->cxDBPivotGrid2OUTSELLMONEY, grouped("4 800,00")},
    };
    // Each field is made visible and placed in the data area in the table's order, so summary `i`
    // of the cell belongs to entry `i`.
    int index = 0;
    for (const auto& [field, text] : expected) {
        field->setVisible(true);
        field->moveTo(PivotArea::Data, index++);
    }
    // The three fields in the data area from the start are in the table too, so exactly 12 remain;
    // any other data field would shift the indices.
    ASSERT_EQ(engine().dataFields().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const PivotField& field = *expected[i].first;
        // The value is formatted with the field's own display format. For example, `OborotTime`
        // with "0.0" prints 0.16 as "0,2".
        EXPECT_EQ(engine().formatValue(field, engine().cellSummary(cell, static_cast<int>(i))), expected[i].second)
            << field.caption().toStdString();
    }
}

// Green tea lies in shop 1 all the period without a sale: the trade stock and the
// turnover in days give their markers. A cell of one date stays empty in every day
// measure.
TEST_F(DayTurnoverTabTest, MarkersWithoutSalesAndEmptyOneDateCells)
{
    load();
    // Index 3 places the trade stock after the three default data fields, so summary 1 is the
    // turnover in days and summary 3 is the trade stock.
    tab->cxDBPivotGrid2LevelOst->moveTo(PivotArea::Data, 3);
    tab->cxDBPivotGrid2OUTPLACE->setFilterValues({PivotValue::text(q("Магазин №1 (ул. Ленина)"))});
    tab->cxDBPivotGrid2OUTWARES->setFilterValues({PivotValue::text(q("Чай зеленый 25 пак."))});
    const PivotCrossCell tea(&engine(), &engine().rowRoot(), &engine().columnRoot());
    ASSERT_EQ(engine().cellRecordCount(tea), 14);
    // With no sales, a marker integer is stored instead of a quotient: -1 for days and -2 for the
    // trade stock.
    EXPECT_EQ(engine().cellSummary(tea, 1), PivotValue::integer(-1)); // "Оборачиваемость в днях"
    EXPECT_EQ(engine().cellSummary(tea, 3), PivotValue::integer(-2)); // "Торговый запас"
    EXPECT_EQ(engine().formatValue(*tab->cxDBPivotGrid2OborotDays, engine().cellSummary(tea, 1)), q("-1"));

    // Without filters and with dates as columns, each of the 14 columns covers a single day; the
    // first one is checked.
    tab->cxDBPivotGrid2OUTPLACE->clearFilter();
    tab->cxDBPivotGrid2OUTWARES->clearFilter();
    tab->cxDBPivotGrid2OUTDATE->moveTo(PivotArea::Column, 0);
    ASSERT_EQ(engine().columnRoot().childCount(), 14);
    const PivotCrossCell oneDay(&engine(), &engine().rowRoot(), engine().columnRoot().child(0));
    ASSERT_GT(engine().cellRecordCount(oneDay), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(engine().cellSummary(oneDay, i).isNull()) << engine().dataFields()[i]->caption().toStdString();
}

// The table follows the engine's field index order. Its captions are verbatim, including the
// double space in "Макс.  поставка". The empty columns belong to computed fields.
TEST_F(DayTurnoverTabTest, FieldsInFieldListOrder)
{
    struct Expected
    {
        support::FieldPlace place;
        SummaryType summary;
    };
    using enum PivotArea;
    using enum SummaryType;
    const Expected fields[] = {
        {"Торговая фирма", "LookupFirm", Filter, 0, true, Sum},
        {"Остаток в кол.", "OUTOSTQUANTITY", Filter, 1, false, Sum},
        {"Приход в руб.", "OUTSELLMONEY", Filter, 2, true, Sum},
        {"Приход в кол.", "OUTSELLQUANTITY", Filter, 3, false, Sum},
        {"Реализация в руб.", "OUTBYMONEY", Filter, 4, true, Sum},
        {"Торговая точка", "Lookupsh", Filter, 5, true, Sum},
        {"Реализация в кол.", "OUTBYQUANTITY", Filter, 6, false, Sum},
        {"Товарная группа", "LookupGroup", Filter, 7, true, Sum},
        {"Ед.изм.", "OUTEDIZ", Filter, 8, true, Sum},
        {"Год", "OUTYEAR", Filter, 9, true, Sum},
        {"Мин. остаток в руб.", "OUTOSTMONEY", Filter, 10, true, Custom},
        {"Макс. остаток в руб.", "OUTOSTMONEY", Filter, 11, true, Custom},
        {"Макс. реализация в руб.", "OUTBYMONEY", Filter, 12, false, Max},
        {"Ср. реализация в руб.", "OUTBYMONEY", Filter, 13, true, Custom},
        {"Месяц", "OUTNAMEMONTH", Filter, 14, true, Sum},
        {"Макс.  поставка в руб.", "OUTSELLMONEY", Filter, 15, false, Max},
        {"Ср. поставка в руб.", "OUTSELLMONEY", Filter, 16, true, Custom},
        {"Дата", "OUTDATE", Filter, 17, true, Sum},
        {"Товар", "lookupWares", Filter, 18, true, Sum},
        {"Торговый запас", "", Filter, 19, true, Custom},
        {"Начальный остаток в руб.", "OUTOSTMONEY", Filter, 20, false, Custom},
        {"Конечный остаток в руб.", "OUTOSTMONEY", Filter, 21, true, Custom},
        {"Квартал", "OUTDATEQRT", Filter, 22, true, Sum},
        {"День недели", "OUTDAYOFWEEK", Filter, 23, true, Sum},
        {"Группа 1-го уровня", "LookupGroup1", Row, 0, true, Sum},
        {"Ср. остаток в руб.", "OUTOSTMONEY", Data, 0, true, Custom},
        {"Оборачиваемость в днях", "", Data, 1, true, Custom},
        {"Оборачиваемость в раз.", "", Data, 2, true, Custom},
    };
    // The count is checked before the loop, so `fields[i]` never reads past the table.
    ASSERT_EQ(engine().fieldCount(), static_cast<int>(std::size(fields)));
    for (int i = 0; i < engine().fieldCount(); ++i) {
        const Expected& e = fields[i];
        const PivotField& f = engine().field(i);
        SCOPED_TRACE(e.place.caption);
        expectPlace(f, e.place);
        EXPECT_EQ(f.summaryType(), e.summary);
    }
    // Column grand totals are off, and two measures keep their own display formats.
    EXPECT_FALSE(engine().options().columnGrandTotals);
    EXPECT_EQ(tab->cxDBPivotGrid2OborotTime->displayFormat(), QStringLiteral("0.0"));
    EXPECT_EQ(tab->cxDBPivotGrid2AverageOst->displayFormat(), QStringLiteral("###,###,###,##0.00"));
}

TEST_F(DayTurnoverTabTest, CellActionsFollowTheDayCrossTab)
{
    // The page uses the turnover page's cell actions and their popup menu rather than its own.
    TurnoverCellActions& actions = *window->turnoverTab()->cellActions;
    EXPECT_EQ(tab->cxDBPivotGrid2->popupMenu(), actions.PopupMenu3);
    load();
    int shownRecords = -1;
    // The responder is set before the double click, because the drill-down dialog opens during the
    // event.
    countDrillDownRecords(shownRecords);
    sendMouse(QEvent::MouseButtonDblClick, cellCenter(0, 0));
    EXPECT_EQ(actions.currentGrid(), tab->cxDBPivotGrid2);
    // The drill-down shows as many records as cell (0, 0) covers, and the actions now point at
    // this page's grid.
    EXPECT_EQ(shownRecords, engine().crossCell(0, 0).recordCount());
    EXPECT_GT(shownRecords, 0);
}

TEST_F(DayTurnoverTabTest, ExportAndPrint)
{
    load();
    const QString path = db.folder() + QStringLiteral("/days");
    // The path is answered before each trigger; the text export appends ".txt" to the name given
    // without an extension.
    responder.answerPath(path);
    tab->cxButton8Text->trigger();
    ASSERT_EQ(responder.shown().size(), 1u);
    // Only one dialog is shown, opened with the second file filter.
    EXPECT_EQ(responder.shown()[0].file.filterIndex, 2);
    QFile text(path + QStringLiteral(".txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(q("Оборачиваемость в днях")));
    responder.answerPath(path);
    tab->cxButton8XML->trigger();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".xml")));
    // A cancelled Excel dialog writes no file.
    responder.cancelDialog();
    tab->cxButton8Excel->trigger();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".xls")));

    bool previewed = false;
    // The preview handler is registered before `cxButton21` is clicked; it records that the
    // preview opened and rejects it.
    responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& preview) {
        previewed = true;
        preview.reject();
    });
    support::click(window, QStringLiteral("cxButton21"));
    EXPECT_TRUE(previewed);
    QString printed;
    // Link 1 of the page's own printer is printed to a PDF, and its text is read back through
    // `pdftotext`.
    ASSERT_NO_FATAL_FAILURE(readPrint(tab->dxComponentPrinterDayTurnover, 1, "days.pdf", printed));
    EXPECT_TRUE(printed.contains(q("Продукты питания")));
    // The window's own printer is left as it was.
    EXPECT_EQ(window->dxComponentPrinterCrossAnal.currentLinkNumber(), 15);
}

// The page with every period cut into parts on parallel attachments.
class SplitDayTurnoverTabTest : public DayTurnoverTabTest
{
protected:
    // As a member, the forced split is built before `SetUp` and lasts until the test is torn down,
    // so every load in the test is split.
    const support::ForcedSplit split_;
};

// The cross-tab shows the day records of the single statement, in its order by date.
TEST_F(SplitDayTurnoverTabTest, SplitLoadShowsTheRecordsOfTheSingleStatementInDateOrder)
{
    // The group id only matters for the middle period, whose group box is ticked.
    ChoiceWaresGroupId = 110;
    const struct
    {
        const char* name;
        QDate begin;
        QDate end;
        bool group;
    } periods[] = {
        {"the fixture's period over the leap day", QDate(2024, 2, 19), QDate(2024, 3, 3), false},
        {"from the middle of a month to the middle of the next, of a group", QDate(2024, 2, 10),
         QDate(2024, 3, 15), true},
        {"one day", QDate(2024, 2, 29), QDate(2024, 2, 29), false},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.name);
        support::setDate(window, QStringLiteral("cxDateBegin"), p.begin);
        support::setDate(window, QStringLiteral("cxDateEnd"), p.end);
        tab->cxCheckBox6->setChecked(p.group);
        load();
        EXPECT_TRUE(responder.messageTexts().isEmpty())
            << responder.messageTexts().join(QLatin1Char('|')).toStdString();
        ASSERT_GT(days().recordCount(), 0);
        EXPECT_EQ(engine().source()->recordCount(), days().recordCount());
        // `valueAt` reads neighbouring rows without moving the cursor, checking that each date is
        // no earlier than the one before it.
        for (int row = 1; row < days().recordCount(); ++row) {
            const platform::dataset::Field& date = days().fieldByName(QStringLiteral("OUTDATE"));
            ASSERT_LE(date.valueAt(row - 1).toDate(), date.valueAt(row).toDate()) << row;
        }
        // Both sides are sorted before they are compared, so this checks the set of records, while
        // the loop above checks their order.
        const std::vector<QString> shown = support::sortedRecords(days());
        EXPECT_TRUE(support::sameRecords(shown, support::sorted(support::reopenedAsSingleStatement(days()))));
    }
}

} // namespace
