// The page "Оборачиваемость товаров за период" on the fixture: the loader's statement
// and parameters, its failure, the cross-tab's fields, names and cell measures, the
// data file, the cell actions, the exports and the print link.
#include "support/splitloads.h"
#include <QKeyEvent>
#include "analysis/KorvelDetailinChart.h"
#include "platform/dataset/virtualtable.h"
#include "platform/export/pivotexport.h"
#include "platform/db/param.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "support/fielddefs.h"
#include "support/otherdatafile.h"
#include "tests/workspace/crosstabpagefixture.h"
#include "workspace/TurnoverCellActions.h"
#include "workspace/TurnoverTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

namespace {

using namespace platform::pivot;
using support::dateOf;
using support::grouped;
using support::q;

// The name the cross-tab shows for outlet id 2; rows are looked up by it, and the export, the
// spreadsheet read-back and the print are searched for it.
const QString kShop1 = q("Магазин №1 (ул. Ленина)");

// Binds the turnover page and its month grid cxDBPivotGrid5 to the shared cross-tab page base,
// which supplies load, setPeriod, engine, responder, the file helpers and the mouse helpers used
// below.
class TurnoverTabTest : public support::CrossTabPageTest<TurnoverTab, &TurnoverTab::cxDBPivotGrid5>
{
protected:
    // The base gets the page's tab sheet name, the window member that holds the page, and the name
    // of the button that starts a load ("Сформировать данные по оборачиваемости", checked in the
    // controls test).
    TurnoverTabTest() : CrossTabPageTest("cxTabSheet13", &TfrmCrossAnalizedata::turnoverTab, "cxBtnTab13SelectData")
    {
    }

    // The query the page loads into. Every check of the statement, its parameters, its record
    // count and its active state reads it through this accessor.
    platform::dataset::Query& months() const { return uniFDataModul->UniQryRoundDaysOfWares; }
    // Joins all message texts with '|' in the failure output, so an unexpected error dialog shows
    // its text, not just a count.
    void expectNoMessage() const
    {
        EXPECT_TRUE(responder.messageTexts().isEmpty())
            << responder.messageTexts().join(QLatin1Char('|')).toStdString();
    }

    // February and March 2024 of milk (goods 1) alone, through the user's data buffer.
    void loadMilkOfFebruaryAndMarch()
    {
        // Stores goods 1 in this user's buffer under object kind 4, the kind the buffer join
        // filters on, and commits so the page's statement can see the row.
        run(QStringLiteral("INSERT INTO BUFFERDATA VALUES (%1, 4, 1); commit;").arg(KorvelGlobalVar::UserId));
        // With this box on, the statement gets the inner join on BUFFERDATA, so only milk loads.
        tab->cxCBoxSelectBuffersWares13->setChecked(true);
        // The worked numbers in CellMeasuresOfMilkAtShopOne assume exactly these two months: F = 1
        // February, L = 31 March, D = 59.
        setPeriod(QDate(2024, 2, 1), QDate(2024, 3, 31));
        load();
        expectNoMessage();
    }

    // The measures as data fields, in this order after the two shown at start.
    void showAllMeasures()
    {
        // Starts at 2 because the data area already holds "Оборот в днях" at 0 and "Конеч. остаток
        // в руб." at 1. After the loop the six columns are days, last stock, average money,
        // average quantity, times and day items.
        int index = 2;
        for (PivotField* f : {tab->cxDBPivotGrid5AverageOstMoney, tab->cxDBPivotGrid5AverageOstQuantity,
                              tab->cxDBPivotGrid5OborotTime, tab->cxDBPivotGrid5OborotDayItem})
            f->moveTo(PivotArea::Data, index++);
    }

    // Searches only the top level of the row axis by displayed text and returns the first match.
    // It returns null when no group has that text.
    const PivotGroupItem* rowGroup(const QString& text) const
    {
        const PivotGroupItem& root = engine().rowRoot();
        for (int i = 0; i < root.childCount(); ++i)
            if (root.child(i)->displayText() == text)
                return root.child(i);
        return nullptr;
    }
    // The column-axis twin of rowGroup. The root itself is passed directly when the column grand
    // total is wanted.
    const PivotGroupItem* columnGroup(const QString& text) const
    {
        const PivotGroupItem& root = engine().columnRoot();
        for (int i = 0; i < root.childCount(); ++i)
            if (root.child(i)->displayText() == text)
                return root.child(i);
        return nullptr;
    }
    // The texts of a cell's data fields, in data-area order.
    QStringList cellTexts(const PivotGroupItem* row, const PivotGroupItem* column) const
    {
        // The list follows engine().dataFields(), so the index of each text is the index
        // cellSummary is called with.
        QStringList texts;
        // A missing group gives a single "<no cell>" entry, so the expectation fails with a
        // readable list instead of building a cell from a null item.
        if (row == nullptr || column == nullptr)
            return {QStringLiteral("<no cell>")};
        const PivotCrossCell cell(&engine(), row, column);
        const std::vector<PivotField*>& data = engine().dataFields();
        for (std::size_t i = 0; i < data.size(); ++i)
            texts << engine().formatValue(*data[i], engine().cellSummary(cell, static_cast<int>(i)));
        return texts;
    }
};

TEST_F(TurnoverTabTest, LoaderBuildsTheStatementAndParametersFromTheBoxes)
{
    // Both values reappear in the expected texts: 17 in the buffer join's userid, 110 in the group
    // parameter when the group box is on.
    KorvelGlobalVar::UserId = 17;
    ChoiceWaresGroupId = 110;
    const QString select =
        QStringLiteral("select sk.* from CHOICE_DATA_FS4M(:indate1, :indate2, :INCHOICEWARESGROUP) sk ");
    const QString buffer =
        QStringLiteral(" inner join BUFFERDATA bf on bf.AID=sk.outwares where bf.AOBJECT=4 and bf.userid=17");
    // Bit 0 drives the group box and bit 1 the buffer box. For example, combination 2 means buffer
    // on and group off: the statement gets the join and the parameter is 0.
    for (int combination = 0; combination < 4; ++combination) {
        const bool group = combination & 1;
        const bool inBuffer = combination & 2;
        SCOPED_TRACE(QStringLiteral("group %1 buffer %2").arg(group).arg(inBuffer).toStdString());
        tab->cxCBoxSelectWaresGroup13->setChecked(group);
        tab->cxCBoxSelectBuffersWares13->setChecked(inBuffer);
        load();
        expectNoMessage();
        // The procedure select is always the first part. The buffer join is appended only when its
        // box is checked.
        QStringList expected{select};
        if (inBuffer)
            expected << buffer;
        expectStatementOverThePeriod(months(), expected);
        // With the group box off the procedure receives 0 instead of the chosen group.
        EXPECT_EQ(months().paramByName(QStringLiteral("INCHOICEWARESGROUP")).intValue(), group ? 110 : 0);
        EXPECT_TRUE(months().isActive());
        // After each load the busy cursor has been removed again, so no override cursor is left on
        // the stack.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(TurnoverTabTest, LoadedRecordsFollowTheGroupAndTheBuffer)
{
    // Group filtering is checked first by the base helper, before any buffer rows exist.
    ASSERT_NO_FATAL_FAILURE(expectTheGroupNarrowsTheLoad(tab->cxCBoxSelectWaresGroup13, months()));
    // The buffer of another user counts for nothing; the user's own goods 1 does.
    tab->cxCBoxSelectBuffersWares13->setChecked(true);
    // This row belongs to user id + 1, and the join filters on this user's id, so the load must
    // return nothing.
    run(QStringLiteral("INSERT INTO BUFFERDATA VALUES (%1, 4, 2); commit;").arg(KorvelGlobalVar::UserId + 1));
    load();
    EXPECT_EQ(months().recordCount(), 0);
    // Once the user's own buffer holds goods 1, the load returns records, and every record is
    // checked to be goods 1.
    run(QStringLiteral("INSERT INTO BUFFERDATA VALUES (%1, 4, 1); commit;").arg(KorvelGlobalVar::UserId));
    load();
    ASSERT_GT(months().recordCount(), 0);
    expectOnlyGoods(months(), 1);
}

// Loads split into parts of whole months on four attachments, whatever the period.
class SplitTurnoverTabTest : public TurnoverTabTest
{
protected:
    // A const member, so it lives exactly as long as each test of this class and covers every load
    // the test makes.
    const support::ForcedSplit split_;
};

TEST_F(SplitTurnoverTabTest, SplitLoadShowsTheRecordsOfTheSingleStatement)
{
    // The periods cover a leap day inside the range, a year boundary, months entered mid-month and
    // a single day, so the month parts split the range at awkward places.
    const support::NamedPeriod periods[] = {
        {"the fixture's period over the leap day", QDate(2024, 2, 19), QDate(2024, 3, 3)},
        {"across the new year, to the end of a leap February", QDate(2023, 12, 10), QDate(2024, 2, 29)},
        {"months from the middle of one", QDate(2024, 1, 15), QDate(2024, 4, 10)},
        {"one day", QDate(2024, 2, 29), QDate(2024, 2, 29)},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.name);
        setPeriod(p.begin, p.end);
        load();
        expectNoMessage();
        ASSERT_GT(months().recordCount(), 0);
        // The split load's records, sorted, must equal those of one unsplit statement over the
        // same period. The engine must count the same number, so the grid shows all of them.
        EXPECT_TRUE(support::sameRecords(support::sortedRecords(months()), support::singleStatementRecords(months())));
        EXPECT_EQ(engine().source()->recordCount(), months().recordCount());
    }
}

TEST_F(SplitTurnoverTabTest, FailingMonthShowsThePagesMessageAndLeavesTheDatasetClosed)
{
    // The first load over January to March must succeed, so the later failure comes only from the
    // inserted stock row.
    setPeriod(QDate(2024, 1, 1), QDate(2024, 3, 31));
    load();
    expectNoMessage();
    // A stock run whose money times its days overflows the procedure's arithmetic fails
    // the part of March.
    run(QStringLiteral("INSERT INTO WARESOST (IDWARES, IDPLACE, FIRM, DATEBEGIN, DATEEND, QUANTITY, MONEY) "
                       "VALUES (1, 77, 1, '2024-03-10', '2024-03-20', 1, 900000000000000); commit;"));
    load();
    // The page shows a single message: its own caption, a newline, then the database error text.
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Ошибка расчета\nЧисло при расчёте в базе данных вышло за допустимые пределы.")});
    // A failed part leaves no partial result: the query is closed and the cross-tab has no
    // records.
    EXPECT_FALSE(months().isActive());
    EXPECT_EQ(engine().source()->recordCount(), 0);
}

TEST_F(SplitTurnoverTabTest, EscapeCancelsTheLoadAndThePageKeepsWhatItShowed)
{
    load();
    expectNoMessage();
    const std::vector<QString> before = support::sortedRecords(months());
    ASSERT_FALSE(before.empty());
    setPeriod(QDate(2024, 1, 1), QDate(2024, 4, 30));
    // The key press is queued before load() runs, so it can only be handled while the load is in
    // progress. The page then keeps the earlier records and shows no message.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    load();
    expectNoMessage();
    EXPECT_TRUE(months().isActive());
    // Sorted record texts are compared, so the check does not depend on the order in which parts
    // arrive.
    EXPECT_EQ(support::sortedRecords(months()), before);
    EXPECT_EQ(engine().source()->recordCount(), months().recordCount());
}

TEST_F(TurnoverTabTest, FailedLoadShowsItsMessageRestoresTheCursorAndLeavesTheDatasetClosed)
{
    load();
    ASSERT_TRUE(months().isActive());
    // A successful load comes first, so the later closed state shows that the failure closes an
    // active dataset.
    ASSERT_NO_FATAL_FAILURE(loadWithoutTheDatabase([this] { load(); }));
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Ошибка расчета\nБаза данных недоступна: файл базы данных не найден или не может быть открыт. Проверьте путь к базе данных в настройках.")});
    EXPECT_FALSE(months().isActive());
    EXPECT_EQ(engine().source()->recordCount(), 0);
}

// Milk at shop 1, firm 1, cost 60 a unit. February (1 to 29): stock 0 until 80 arrive
// on the 19th; sold 2, 3, 2, 1 on the 20th, 21st, 26th, 29th; end-of-day stock 80, 78,
// 75 (5 days), 73 (3 days), 72: 824 units, 49 440 in money; last day 72 (4 320); sales
// 8 (480). March (1 to 31): 72 on the 1st and 2nd, 5 sold on the 3rd, 67 from then:
// 2 087 units, 125 220; first day 4 320, last day 67 (4 020); sales 5 (300).
TEST_F(TurnoverTabTest, CellMeasuresOfMilkAtShopOne)
{
    loadMilkOfFebruaryAndMarch();
    showAllMeasures();
    // On failure the whole view is printed, to show which row texts exist instead.
    const PivotGroupItem* shop = rowGroup(kShop1);
    ASSERT_NE(shop, nullptr) << viewTexts().join(QLatin1Char('|')).toStdString();
    // The whole span: F = 1 February, L = 31 March, D = 59, C = 780, S0 = 174 660,
    // S = 174 660 - 0 / 2 - 4 020 / 2 = 172 650; SQ = 2 911 - 0 - 33,5, CQ = 13.
    EXPECT_EQ(cellTexts(shop, &engine().columnRoot()),
              (QStringList{q("222"), grouped("8 340,00"), grouped("2 911,00"), q("48,5"), q("0,3"), q("222")}));

    // By month: February D = 28, S = 49 440 - 2 160 = 47 280, 47 280 / 480 = 98,5;
    // March D = 30, S = 125 220 - 2 160 - 2 010 = 121 050, 121 050 / 300 = 403,5.
    tab->cxDBPivotGrid5OUTMONTH->moveTo(PivotArea::Column, 0);
    // Looked up again after moving the month into the columns, rather than reusing the pointer
    // taken before the layout changed.
    shop = rowGroup(kShop1);
    // The February averages divide by its 29 days: 49 440 / 29 = 1 704,83 and 824 / 29 = 28,4. The
    // day items are (824 − 72 / 2) / 8 = 98,5, which rounds up to 99.
    EXPECT_EQ(cellTexts(shop, columnGroup(q("Февраль"))),
              (QStringList{q("99"), grouped("4 320,00"), grouped("1 704,83"), q("28,4"), q("0,3"), q("99")}));
    // March: 125 220 / 31 = 4 039,35, and 30 × 300 / 121 050 = 0,07, shown as 0,1.
    EXPECT_EQ(cellTexts(shop, columnGroup(q("Март"))),
              (QStringList{q("404"), grouped("4 020,00"), grouped("4 039,35"), q("67,3"), q("0,1"), q("404")}));
    // The total is computed from its own records, not from the months' results.
    EXPECT_EQ(cellTexts(shop, &engine().columnRoot()).front(), q("222"));
}

TEST_F(TurnoverTabTest, OutletsFirmsAndGroupsShowTheirNames)
{
    loadMilkOfFebruaryAndMarch();
    // The texts are taken in the engine's row order, so the expectation checks the sort as well as
    // the names.
    QStringList rows;
    for (int i = 0; i < engine().rowRoot().childCount(); ++i)
        rows << engine().rowRoot().child(i)->displayText();
    // Ordered by name: the warehouse (place 1) comes after the shops.
    EXPECT_EQ(rows, (QStringList{kShop1, q("Магазин №2 (пр. Мира)"), q("Магазин №3 (ул. Победы)"),
                                 q("Центральный склад")}));
    // Each field's group values are ids. The expected texts prove they are shown as names, not
    // numbers.
    const std::pair<PivotField*, QStringList> names[] = {
        {tab->cxDBPivotGrid5OUTFIRM, {q("ООО \"Коровель Трейд\""), q("ООО \"Коровель\"")}},
        {tab->cxDBPivotGrid5OUTGROUP, {q("Молоко")}},
        {tab->cxDBPivotGrid5OUTFIRSTGROUP, {q("Продукты питания")}},
        {tab->cxDBPivotGrid5NAMEOFWARES, {q("Молоко 3,2% 1 л")}},
    };
    for (const auto& [field, expected] : names) {
        QStringList shown;
        for (const PivotValue& value : field->GetGroupValueList())
            shown << field->groupValueDisplayText(value);
        EXPECT_EQ(shown, expected) << field->caption().toStdString();
    }
}

TEST_F(TurnoverTabTest, MonthAndQuarterTexts)
{
    struct Case
    {
        PivotField* field;
        std::int64_t value;
        const char* text;
    };
    // Values outside 1–12 for months and 1–4 for quarters are shown as plain numbers, for example
    // 13 as "13" and 0 as "0".
    const Case cases[] = {
        {tab->cxDBPivotGrid5OUTMONTH, 1, "Январь"},   {tab->cxDBPivotGrid5OUTMONTH, 2, "Февраль"},
        {tab->cxDBPivotGrid5OUTMONTH, 12, "Декабрь"}, {tab->cxDBPivotGrid5OUTMONTH, 0, "0"},
        {tab->cxDBPivotGrid5OUTMONTH, 13, "13"},      {tab->cxDBPivotGrid5OUTQRT, 1, "1-й квартал"},
        {tab->cxDBPivotGrid5OUTQRT, 4, "4-й квартал"}, {tab->cxDBPivotGrid5OUTQRT, 0, "0"},
        {tab->cxDBPivotGrid5OUTQRT, 5, "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field->groupValueDisplayText(PivotValue::integer(c.value)), q(c.text)) << c.text;
}

TEST_F(TurnoverTabTest, FieldsInFieldListOrder)
{
    struct Expected
    {
        support::FieldPlace place;
        std::uint8_t allowed;
        SummaryType summary;
        const char* format;
        ValueType type;
    };
    using enum PivotArea;
    using enum SummaryType;
    using V = ValueType;
    // The money display format, shared by the money fields that carry one.
    const char* money = "###,###,###,##0.00";
    // One entry per field in field-list order: its place (caption, column, area, index and flag),
    // its allowed areas, its summary type, its display format and its value type. The
    // custom-summary measures are the ones with no column.
    const Expected fields[] = {
        {"ИД товара", "OUTWARES", Filter, 0, false, AllowAll, Sum, "", V::Auto},
        {"Месяц", "OUTMONTH", Filter, 1, true, AllowAxes, Sum, "", V::Auto},
        {"Продажи в руб.", "OUTBYSUMOFMONTHMONEY", Filter, 2, true, AllowValues, Sum, money, V::Money},
        {"Продажи в ед. изм.", "OUTBYSUMOFMONTHQUANTITY", Filter, 3, true, AllowValues, Sum, "", V::Auto},
        {"Сумма остатков за месяц в руб.", "OUTOSTSUMOFMONTHMONEY", Filter, 4, false, AllowAll, Sum, money,
         V::Money},
        {"Сумма остатков за месяц в ед. изм.", "OUTOSTSUMOFMONTHQUANTITY", Filter, 5, false, AllowAll, Sum, "",
         V::Auto},
        {"Нач. остаток в руб.", "OUTOSTFIRSTOFMONTHMONEY", Filter, 6, true, AllowValues, Sum, money, V::Money},
        {"Нач. остаток в ед.изм.", "OUTOSTFIRSTOFMONTHQUANTITY", Filter, 7, true, AllowValues, Sum, "",
         V::Money},
        {"Конеч. остаток в ед. изм.", "OUTOSTLASTOFMONTHQUANTITY", Filter, 8, true, AllowValues, Sum, "",
         V::Auto},
        {"Начальная дата", "OUTFIRSTDAYOFMONTH", Filter, 9, false, AllowAll, Sum, "", V::DateTime},
        {"Год", "OUTYEAR", Filter, 10, true, AllowAxes, Sum, "", V::Auto},
        {"Месяц", "OUTNAMEMONTH", Filter, 11, false, AllowAll, Sum, "", V::Auto},
        {"Квартал", "OUTQRT", Filter, 12, true, AllowAxes, Sum, "", V::Auto},
        {"Средняя реализация в день руб.", "", Filter, 13, false, AllowAll, Sum, "0.00", V::Money},
        {"Средний остаток в руб.", "", Filter, 14, true, AllowValues, Custom, money, V::Money},
        {"средний остаток в ед.изм.", "", Filter, 15, true, AllowValues, Custom, "0.0", V::Real},
        {"Средняя реализация в день в ед.изм.", "", Filter, 16, false, AllowAll, Sum, "0.0", V::Real},
        {"Оборот в разах", "", Filter, 17, true, AllowValues, Custom, "0.0", V::Auto},
        {"Кон. дата", "OUTLASTDAYOFMONTH", Filter, 18, true, AllowAll, Sum, "", V::Auto},
        {"Кол. дней с остат.", "OutCountOst", Filter, 19, false, AllowAll, Max, "", V::Integer},
        {"Товар", "OUTNAMEWARES", Filter, 20, true, AllowAll, Sum, "", V::Auto},
        {"Фирма", "OUTFIRM", Filter, 21, true, AllowAxes, Sum, "", V::Auto},
        {"Группа", "OUTGROUP", Filter, 22, true, AllowAxes, Sum, "", V::Auto},
        {"Группа 1-го уровня", "OUTFIRSTGROUP", Filter, 23, true, AllowAxes, Sum, "", V::Auto},
        {"Оборот дни (шт)", "", Filter, 24, true, AllowValues, Custom, "", V::Integer},
        {"Торговая точка", "OUTPLACE", Row, 0, true, AllowAxes, Sum, "", V::Auto},
        {"Оборот в днях", "", Data, 0, true, AllowValues, Custom, "", V::Integer},
        {"Конеч. остаток в руб.", "OUTOSTLASTOFMONTHMONEY", Data, 1, true, AllowValues, Sum, money, V::Money},
    };
    // The count is asserted first, so the loop below never reads past either the engine's fields
    // or the array.
    ASSERT_EQ(engine().fieldCount(), 28);
    for (int i = 0; i < 28; ++i) {
        const Expected& e = fields[i];
        const PivotField& f = engine().field(i);
        SCOPED_TRACE(e.place.caption);
        expectPlace(f, e.place);
        EXPECT_EQ(f.allowedAreas(), e.allowed);
        EXPECT_EQ(f.summaryType(), e.summary);
        EXPECT_EQ(f.displayFormat(), QString::fromLatin1(e.format));
        EXPECT_EQ(f.valueType(), e.type);
    }
    // The times measure sorts ascending.
    EXPECT_EQ(tab->cxDBPivotGrid5OborotTime->sortOrder(), SortOrder::Ascending);
    // Totals stay on even where a group has a single value; the turnover measures recompute totals
    // from their own records.
    EXPECT_TRUE(engine().options().totalsForSingleValues);
    EXPECT_TRUE(engine().options().grandTotalsForSingleValues);
    // The first "Месяц" in field-list order is the month number.
    EXPECT_EQ(engine().GetFieldByName(q("месяц")), tab->cxDBPivotGrid5OUTMONTH);
}

TEST_F(TurnoverTabTest, ControlsWithTheirTextsAndTheFileSwitch)
{
    // Each control is found by object name and its shown text compared. The radio group's caption
    // is kept exactly as the page has it.
    const std::pair<const char*, const char*> controls[] = {
        {"cxBtnTab13SelectData", "Сформировать данные по оборачиваемости"},
        {"cxCBoxSelectWaresGroup13", "Учитывать группы товаров"},
        {"cxCBoxSelectBuffersWares13", "Учитывать данные в буфере"},
        {"cxCBoxTab13FileEnable", "Работа с файлами"},
        {"cxRGroupTab13FileWork", "Работа с файами"},
        {"cxRGroupTab13FileWorkRead", "Читать из файла"},
        {"cxRGroupTab13FileWorkWrite", "Записать в файл"},
        {"cxButton47", "Экспорт"},
        {"cxButton48", "Печать"},
    };
    for (const auto& [name, text] : controls)
        EXPECT_EQ(support::textOf(window, QString::fromLatin1(name)), q(text)) << name;
    // The export button's menu must list exactly the three formats, in this order.
    QStringList items;
    for (QAction* item : tab->cxButton47->menu()->actions())
        items << item->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Excel"), q("Текст"), q("XML формат")}));
    EXPECT_TRUE(support::isReachable(tab->cxDBPivotGrid5));
    // Nothing is loaded while the page only opens.
    EXPECT_FALSE(months().isActive());

    // Off at start; the box switches the file controls and the load button.
    EXPECT_TRUE(support::find<QRadioButton>(window, QStringLiteral("cxRGroupTab13FileWorkRead"))->isChecked());
    // File mode enables the file radio group, the path edit and its button, and disables the
    // database load button. Off does the opposite.
    const auto expectFileMode = [this](bool on) {
        EXPECT_EQ(tab->cxRGroupTab13FileWork->isEnabled(), on);
        EXPECT_EQ(tab->cxBtnEditFileReadTab13->isEnabled(), on);
        EXPECT_EQ(tab->cxBtnEditFileReadTab13Button->isEnabled(), on);
        EXPECT_EQ(tab->cxBtnTab13SelectData->isEnabled(), !on);
    };
    expectFileMode(false);
    // Two clicks toggle the mode on and back off, so the switch works in both directions.
    support::click(window, QStringLiteral("cxCBoxTab13FileEnable"));
    expectFileMode(true);
    support::click(window, QStringLiteral("cxCBoxTab13FileEnable"));
    expectFileMode(false);
}

TEST_F(TurnoverTabTest, FileRoundTripGivesTheSameCrossTab)
{
    load();
    showAllMeasures();
    // Months go into the columns before the snapshot, so the comparison covers the layout as well
    // as the values.
    tab->cxDBPivotGrid5OUTMONTH->moveTo(PivotArea::Column, 0);
    const QStringList loaded = viewTexts();
    ASSERT_GT(months().recordCount(), 0);
    const QString path = db.folder() + QStringLiteral("/months.CDS");
    // Writing fills the path edit with the chosen path and offers the ".CDS" filter in the save
    // dialog.
    writeFile(path);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(tab->cxBtnEditFileReadTab13->text(), path);
    EXPECT_EQ(responder.shown().front().file.filter, QStringLiteral("*.CDS|*.CDS"));

    // Closing the query empties the engine's source, so the identical view after reading can only
    // come from the file.
    months().close();
    EXPECT_EQ(engine().source()->recordCount(), 0);
    readFile(path);
    expectNoMessage();
    EXPECT_EQ(viewTexts(), loaded);
}

TEST_F(TurnoverTabTest, CancelledFileDialogsTouchNothing)
{
    cancelledFileDialogsTouchNothing();
}

TEST_F(TurnoverTabTest, WritingBeforeAnyLoadAsksForNoFile)
{
    // The first click turns file mode on, the second selects writing, and the third opens the file
    // action.
    support::click(window, QStringLiteral("cxCBoxTab13FileEnable"));
    support::click(window, QStringLiteral("cxRGroupTab13FileWorkWrite"));
    support::click(window, QStringLiteral("cxBtnEditFileReadTab13Button"));
    EXPECT_EQ(responder.messageTexts(), QStringList{q("Нет данных для записи в файл")});
    // The only dialog shown is the message; no save dialog appears, and the path edit stays empty.
    EXPECT_EQ(responder.shown().size(), 1u);
    EXPECT_TRUE(tab->cxBtnEditFileReadTab13->text().isEmpty());
}

TEST_F(TurnoverTabTest, ForeignFileIsRefusedAndTheRecordsStay)
{
    load();
    const QStringList shown = viewTexts();
    const QString path = db.folder() + QStringLiteral("/foreign.CDS");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Bytes that are no data file at all: the read is refused with one message, and the loaded
    // records and view stay.
    file.write("not a data file");
    file.close();
    readFile(path);
    EXPECT_EQ(responder.messageTexts().size(), 1);
    EXPECT_TRUE(months().isActive());
    EXPECT_EQ(viewTexts(), shown);

    // A valid data file of another table is not the page's either.
    const QString other = db.folder() + QStringLiteral("/other.CDS");
    // A well-formed data file whose table lacks OUTWARES. The message names the table, the file
    // and the missing field.
    support::writeOtherTablesDataFile(other);
    // Cleared so the next check sees only the second refusal's message.
    responder.clear();
    readFile(other);
    EXPECT_EQ(responder.messageTexts(),
              QStringList{q("Таблица «VirtualTableData»: файл «%1» содержит данные другой таблицы: в нём нет поля "
                            "«OUTWARES»")
                              .arg(other)});
    EXPECT_EQ(viewTexts(), shown);
}

// The Part's month example written into a data file and read back: January and leap
// February of one goods item at one outlet.
TEST_F(TurnoverTabTest, MonthExampleReadFromAFile)
{
    namespace ds = platform::dataset;
    using ds::DataType;
    // A table with the month records' fields, written to disk and read back through the page the
    // way a user's file would be.
    ds::VirtualTable table;
    // Every field of the month records; those the example does not use stay empty.
    table.openEmpty({support::fieldDef("OUTPLACE", DataType::Int32), support::fieldDef("OUTMONTH", DataType::Int32),
                     support::fieldDef("OUTFIRSTDAYOFMONTH", DataType::Date),
                     support::fieldDef("OUTLASTDAYOFMONTH", DataType::Date),
                     support::fieldDef("OUTBYSUMOFMONTHMONEY", DataType::Money),
                     support::fieldDef("OUTOSTSUMOFMONTHMONEY", DataType::Money),
                     support::fieldDef("OUTOSTFIRSTOFMONTHMONEY", DataType::Money),
                     support::fieldDef("OUTOSTLASTOFMONTHMONEY", DataType::Money),
                     support::fieldDef("OUTWARES", DataType::Int32), support::fieldDef("OUTYEAR", DataType::Int32),
                     support::fieldDef("OUTNAMEMONTH", DataType::String, 10),
                     support::fieldDef("OUTQRT", DataType::Int32),
                     support::fieldDef("OUTNAMEWARES", DataType::String, 300),
                     support::fieldDef("OUTFIRM", DataType::Int32), support::fieldDef("OUTGROUP", DataType::Int32),
                     support::fieldDef("OUTFIRSTGROUP", DataType::Int32),
                     support::fieldDef("OUTBYSUMOFMONTHQUANTITY", DataType::Money),
                     support::fieldDef("OUTOSTSUMOFMONTHQUANTITY", DataType::Money),
                     support::fieldDef("OUTOSTFIRSTOFMONTHQUANTITY", DataType::Money),
                     support::fieldDef("OUTOSTLASTOFMONTHQUANTITY", DataType::Money),
                     support::fieldDef("OUTCOUNTOST", DataType::Int32)});
    // Every row belongs to outlet id 2, which the cross-tab shows as kShop1. The quantity fields
    // stay empty.
    const auto append = [&table](int month, QDate first, QDate last, int sales, int sum, int firstStock,
                                 int lastStock) {
        table.append();
        table.fieldByName(QStringLiteral("OUTPLACE")).setAsInteger(2);
        table.fieldByName(QStringLiteral("OUTMONTH")).setAsInteger(month);
        table.fieldByName(QStringLiteral("OUTFIRSTDAYOFMONTH")).setAsDate(first);
        table.fieldByName(QStringLiteral("OUTLASTDAYOFMONTH")).setAsDate(last);
        table.fieldByName(QStringLiteral("OUTBYSUMOFMONTHMONEY")).setAsInteger(sales);
        table.fieldByName(QStringLiteral("OUTOSTSUMOFMONTHMONEY")).setAsInteger(sum);
        table.fieldByName(QStringLiteral("OUTOSTFIRSTOFMONTHMONEY")).setAsInteger(firstStock);
        table.fieldByName(QStringLiteral("OUTOSTLASTOFMONTHMONEY")).setAsInteger(lastStock);
        table.post();
    };
    // The month example: January 100 sold, stock sum 3 100; leap February 80 sold, stock sum 2
    // 900.
    append(1, QDate(2024, 1, 1), QDate(2024, 1, 31), 100, 3100, 100, 120);
    append(2, QDate(2024, 2, 1), QDate(2024, 2, 29), 80, 2900, 110, 90);
    // Two days without sales at another outlet, one day at a third.
    const auto stockOnly = [&table](int place, QDate first, QDate last, int sum) {
        table.append();
        table.fieldByName(QStringLiteral("OUTPLACE")).setAsInteger(place);
        table.fieldByName(QStringLiteral("OUTMONTH")).setAsInteger(3);
        table.fieldByName(QStringLiteral("OUTFIRSTDAYOFMONTH")).setAsDate(first);
        table.fieldByName(QStringLiteral("OUTLASTDAYOFMONTH")).setAsDate(last);
        table.fieldByName(QStringLiteral("OUTBYSUMOFMONTHMONEY")).setAsInteger(0);
        table.fieldByName(QStringLiteral("OUTOSTSUMOFMONTHMONEY")).setAsInteger(sum);
        table.fieldByName(QStringLiteral("OUTOSTFIRSTOFMONTHMONEY")).setAsInteger(0);
        table.fieldByName(QStringLiteral("OUTOSTLASTOFMONTHMONEY")).setAsInteger(0);
        table.post();
    };
    // Outlet 3 covers 5 to 6 March, so D = 1; with no sales the days measure gives the "no sales"
    // text.
    stockOnly(3, QDate(2024, 3, 5), QDate(2024, 3, 6), 40);
    // Outlet 4 covers one day, so D = 0 and both turnover measures stay empty.
    stockOnly(4, QDate(2024, 3, 5), QDate(2024, 3, 5), 30);
    const QString path = db.folder() + QStringLiteral("/example.CDS");
    table.saveToFile(path);

    readFile(path);
    expectNoMessage();
    // Moving these two in makes the four columns days, last stock, times and average money, the
    // order of the lists below.
    tab->cxDBPivotGrid5OborotTime->moveTo(PivotArea::Data, 2);
    tab->cxDBPivotGrid5AverageOstMoney->moveTo(PivotArea::Data, 3);
    // D = 59, C = 180, S = 6 000 - 50 - 45 = 5 905: Ceil(32,8) = 33, 59 × 180 / 5 905 = 1,7985.
    EXPECT_EQ(cellTexts(rowGroup(kShop1), &engine().columnRoot()),
              (QStringList{q("33"), q("210,00"), q("1,8"), q("100,00")}));
    // No sales: the text; the corrected stock 40 is positive, so 1 × 0 / 40 turns 0 times.
    const QString noSales = q("Продажи отсутствуют");
    EXPECT_EQ(cellTexts(rowGroup(q("Магазин №2 (пр. Мира)")), &engine().columnRoot()),
              (QStringList{noSales, q("0,00"), q("0,0"), q("20,00")}));
    // One day: the turnover measures stay empty, the average stock is the stock sum.
    EXPECT_EQ(cellTexts(rowGroup(q("Магазин №3 (ул. Победы)")), &engine().columnRoot()),
              (QStringList{QString(), q("0,00"), QString(), q("30,00")}));
    // January alone: D = 30, S = 3 100 - 50 - 60 = 2 990.
    tab->cxDBPivotGrid5OUTMONTH->moveTo(PivotArea::Column, 0);
    // January: 2 990 / 100 = 29,9, shown rounded up as 30. The times figure is 30 × 100 / 2 990 =
    // 1,003, shown as 1,0, and the average is 3 100 / 31 = 100.
    EXPECT_EQ(cellTexts(rowGroup(kShop1), columnGroup(q("Январь"))),
              (QStringList{q("30"), q("120,00"), q("1,0"), q("100,00")}));
}

TEST_F(TurnoverTabTest, CellMenuChartsAndDrillDownTakeTheCellUnderTheMouse)
{
    TurnoverCellActions& actions = *tab->cellActions;
    // The grid's context menu is the cell actions' menu itself, so right-clicking the grid reaches
    // these three actions.
    EXPECT_EQ(tab->cxDBPivotGrid5->popupMenu(), actions.PopupMenu3);
    QStringList items;
    for (QAction* item : actions.PopupMenu3->actions())
        items << item->text();
    EXPECT_EQ(items, (QStringList{q("КроссГрафикКолонки"), q("КроссГрафикСтроки"), q("Детализация данных в ячейке")}));

    struct Call
    {
        int dataFieldIndex, kind, column, row;
        int records;
    };
    std::vector<Call> charts;
    std::vector<int> drillDowns;
    // Both callbacks are replaced by recorders that store their arguments and the cell's record
    // count, so no chart or drill-down window opens.
    actions.ShowChartDataForCellInGrid = [&](const PivotCrossCell& cell, int field, int kind, int column, int row) {
        charts.push_back({field, kind, column, row, cell.recordCount()});
    };
    actions.cxShowDrillDownDataSource = [&](const PivotCrossCell& cell) { drillDowns.push_back(cell.recordCount()); };
    load();
    // The second data column of the first row: "Конеч. остаток в руб." (field #28, index 27).
    ASSERT_EQ(engine().viewColumnItem(1)->field(), tab->cxDBPivotGrid5OUTOSTLASTOFMONTHMONEY);
    // Taken from the engine directly, to compare with the cell the actions receive.
    const int records = engine().crossCell(0, 1).recordCount();
    // Opening the menu at the cell's center makes that cell the one the actions use.
    openCellMenu(cellCenter(0, 1));
    actions.ActChartColPVGrid2->trigger();
    // The column chart sets the shared selector to 2 and the row chart to 3.
    EXPECT_EQ(*actions.ASelectForm, 2);
    actions.ActChartRowPVGrid2->trigger();
    EXPECT_EQ(*actions.ASelectForm, 3);
    actions.ActDdetailDataForCross2->trigger();
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].dataFieldIndex, 27);
    // Kind 1 is passed for the column chart and kind 2 for the row chart, both with the menu's
    // column 1 and row 0.
    EXPECT_EQ(charts[0].kind, 1);
    EXPECT_EQ(charts[1].kind, 2);
    for (const Call& call : charts) {
        EXPECT_EQ(call.column, 1);
        EXPECT_EQ(call.row, 0);
        EXPECT_EQ(call.records, records);
    }
    EXPECT_EQ(drillDowns, std::vector<int>{records});

    // Outside a data cell nothing opens and the origin stays.
    openCellMenu(QPoint(2, 2));
    *actions.ASelectForm = 0;
    actions.ActChartColPVGrid2->trigger();
    actions.ActChartRowPVGrid2->trigger();
    actions.ActDdetailDataForCross2->trigger();
    EXPECT_EQ(charts.size(), 2u);
    EXPECT_EQ(drillDowns.size(), 1u);
    EXPECT_EQ(*actions.ASelectForm, 0);
}

// The main window points the cell actions at the program's drill-down window.
TEST_F(TurnoverTabTest, DoubleClickOpensTheDrillDownOfThatCell)
{
    load();
    int shownRecords = -1;
    countDrillDownRecords(shownRecords);
    // A double-click outside a data cell opens nothing.
    sendMouse(QEvent::MouseButtonDblClick, QPoint(2, 2));
    EXPECT_EQ(shownRecords, -1);
    // The last view row is a total, so its cell is expected to hold records.
    const int row = engine().viewRowCount() - 1;
    sendMouse(QEvent::MouseButtonDblClick, cellCenter(row, 0));
    EXPECT_EQ(shownRecords, engine().crossCell(row, 0).recordCount());
    EXPECT_GT(shownRecords, 0);

    ::ASelectForm = 0;
    bool chartShown = false;
    // The chart dialog is rejected as soon as it appears. Reaching the handler proves the real
    // chart window was opened.
    responder.onWindow(QStringLiteral("TFrmDetailinChart"), [&](QDialog& dialog) {
        chartShown = true;
        dialog.reject();
    });
    openCellMenu(cellCenter(0, 0));
    tab->cellActions->ActChartRowPVGrid2->trigger();
    EXPECT_TRUE(chartShown);
    EXPECT_EQ(::ASelectForm, 3);
}

// The drill-down names outlets, firms and groups as the cross-tab does, not by id.
TEST_F(TurnoverTabTest, TheDrillDownShowsTheNamesTheCrossTabShows)
{
    load();
    const PivotField* named[] = {tab->cxDBPivotGrid5OUTPLACE, tab->cxDBPivotGrid5OUTFIRM,
                                 tab->cxDBPivotGrid5OUTGROUP};
    QStringList problems;
    int checked = 0;
    responder.onWindow(QStringLiteral("TFrmDetailCrossCell"), [&](QDialog& dialog) {
        auto* view = dialog.findChild<platform::grid::TableView*>(QStringLiteral("cxGrid1TableView1"));
        // For each named field, the drill-down column with the same caption is found, and every
        // row's text must be one of the cross-tab's group texts.
        for (const PivotField* field : named) {
            QStringList crossTabTexts;
            for (const PivotValue& v : field->GetGroupValueList())
                crossTabTexts << field->groupValueDisplayText(v);
            platform::grid::GridColumn* column = nullptr;
            for (int c = 0; c < view->columnCount(); ++c)
                if (view->column(c)->caption() == field->caption())
                    column = view->column(c);
            if (!column) {
                problems << QStringLiteral("no column ") + field->caption();
                continue;
            }
            for (int r = 0; r < view->rowCount(); ++r) {
                const QString text = view->cellDisplayText(r, column);
                bool number = false;
                text.toLongLong(&number);
                // A text that parses as an integer is flagged even if it appears among the
                // cross-tab texts, since an id there would mean the name was not resolved.
                if (number || !crossTabTexts.contains(text))
                    problems << field->caption() + QStringLiteral(": ") + text;
                ++checked;
            }
        }
        dialog.reject();
    });
    const int row = engine().viewRowCount() - 1;
    sendMouse(QEvent::MouseButtonDblClick, cellCenter(row, 0));
    // A nonzero count proves the dialog opened and had rows; otherwise an empty problem list would
    // prove nothing.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(problems, QStringList());
}

// "Запомнить в буфер базы" of a turnover cell's records stores their goods as the goods
// set, whatever another window left behind: after an ABC/XYZ run over outlets the
// user's outlets set (kind 5) stays as it was.
TEST_F(TurnoverTabTest, TheDrillDownsBufferStoresTheCellsGoodsAndLeavesTheOtherSets)
{
    const int user = KorvelGlobalVar::UserId;
    // Empties the buffer, then stores outlets 2 and 3 as this user's kind-5 set, which must
    // survive the drill-down's store.
    run(QStringLiteral("delete from BUFFERDATA; insert into BUFFERDATA values (%1, 5, 2); "
                       "insert into BUFFERDATA values (%1, 5, 3); commit;")
            .arg(user));
    load();
    // Leaves the globals as an ABC/XYZ run over outlets would, the state the store must override.
    KorvelGlobalVar::AFormFromView = 3;
    KorvelGlobalVar::ObjectForABC = 5;
    const int row = engine().viewRowCount() - 1;
    QSet<int> cellGoods;
    // The expected goods are the distinct OUTWARES values of the cell's own records.
    const platform::dataset::Field& goodsOfRecord = months().fieldByName(QStringLiteral("OUTWARES"));
    for (const std::int32_t record : engine().crossCell(row, 0).records())
        cellGoods.insert(goodsOfRecord.valueAt(record).toInt());
    responder.onWindow(QStringLiteral("TFrmDetailCrossCell"), [&](QDialog& dialog) {
        QApplication::processEvents();
        // Inside the drill-down the two buttons are clicked in this order before the dialog
        // closes; the expectations below depend on what this sequence stores.
        support::click(&dialog, QStringLiteral("cxButton4"));
        support::click(&dialog, QStringLiteral("cxButton1"));
    });
    sendMouse(QEvent::MouseButtonDblClick, cellCenter(row, 0));
    EXPECT_TRUE(responder.messageTexts().isEmpty()) << responder.messageTexts().join('|').toStdString();
    // After the store the object kind is 4, the goods kind.
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 4);
    ASSERT_FALSE(cellGoods.isEmpty());
    QList<int> ids = cellGoods.values();
    std::sort(ids.begin(), ids.end());
    QStringList goods;
    for (int id : ids)
        goods << QString::number(id);
    const auto set = [&](int kind) {
        // Reads through its own connection, closed afterwards, so the query sees what the
        // drill-down committed.
        auto connection = db.connection();
        const QString ids = support::queryValue(*connection,
                                                QStringLiteral("select list(AID, ',') from (select AID from BUFFERDATA "
                                                               "where USERID = %1 and AOBJECT = %2 order by AID)")
                                                    .arg(user)
                                                    .arg(kind))
                                .toString();
        connection->close();
        return ids;
    };
    EXPECT_EQ(set(5), QStringLiteral("2,3"));
    // The goods set must equal the cell's goods, sorted ascending and comma-joined, the same order
    // the query's list produces.
    EXPECT_EQ(set(4), goods.join(QLatin1Char(',')));
}

QString runPython(const QString& script, const QString& path)
{
    QProcess python;
    // The script gets the file path as sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // Waits at most 30 seconds. Standard error is appended to the result, so a missing module or a
    // traceback appears in the failure output.
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput()) + QString::fromUtf8(python.readAllStandardError());
}

TEST_F(TurnoverTabTest, ExportsWriteTheCrossTab)
{
    loadMilkOfFebruaryAndMarch();
    struct Case
    {
        QAction* item;
        const char* defaultName;
        int filterIndex;
        int chosenFilter; // the filter the user leaves chosen in the dialog
        const char* extension;
    };
    // The file has the type the chosen filter says, whatever the command preselected.
    const Case cases[] = {
        {tab->MenuItem7, "FilesaveXLS", 1, 1, "xlsx"},
        {tab->MenuItem8, "FilesaveTEXT", 2, 2, "txt"},
        {tab->MenuItem9, "FilesavexXML", 3, 3, "xml"},
        {tab->MenuItem8, "FilesaveTEXT", 2, 3, "xml"},
        {tab->MenuItem7, "FilesaveXLS", 1, 2, "txt"},
        {tab->MenuItem9, "FilesavexXML", 3, 1, "xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.defaultName) + " as " + c.extension);
        responder.clear();
        // The answered name always ends in .XLSX. The written file's extension comes from the
        // chosen filter, not from that name.
        responder.answerPath(db.folder() + QStringLiteral("/turnover.XLSX")).chooseFilter(c.chosenFilter);
        c.item->trigger();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].file.fileName, QString::fromLatin1(c.defaultName));
        EXPECT_EQ(responder.shown()[0].file.filterIndex, c.filterIndex);
        EXPECT_EQ(responder.shown()[0].file.filter, QStringLiteral("XLSX|*.XLSX|TEXT|*.text|XML|*.XML"));
        const QString written = db.folder() + QStringLiteral("/turnover.") + QString::fromLatin1(c.extension);
        ASSERT_TRUE(QFile::exists(written));
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (QLatin1String(c.extension) == QLatin1String("xlsx"))
            EXPECT_TRUE(bytes.startsWith("PK"));
        else if (QLatin1String(c.extension) == QLatin1String("xml"))
            EXPECT_TRUE(bytes.startsWith("<?xml") && QString::fromUtf8(bytes).contains(kShop1));
        else
            EXPECT_TRUE(QString::fromUtf8(bytes).contains(kShop1));
        // Exactly one turnover file exists, so the answered .XLSX name is never written alongside
        // the chosen type.
        EXPECT_EQ(QDir(db.folder()).entryList({QStringLiteral("turnover.*")}, QDir::Files),
                  QStringList{QStringLiteral("turnover.") + QString::fromLatin1(c.extension)});
        // Cancelled: nothing is written.
        QFile::remove(written);
        responder.clear();
        responder.cancelDialog();
        c.item->trigger();
        EXPECT_FALSE(QFile::exists(written));
    }
    // "Excel" under the preselected "XLSX" read back by openpyxl: the shop's row with its two figures.
    responder.answerPath(db.folder() + QStringLiteral("/turnover"));
    tab->MenuItem7->trigger();
    const QString rows = runPython(QStringLiteral("import sys, openpyxl\n"
                                                  "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                                  "for r in ws.iter_rows(values_only=True):\n"
                                                  "    print('|'.join('' if v is None else str(v) for v in r))\n"),
                                   db.folder() + QStringLiteral("/turnover.xlsx"));
    // The shop's row holds the days figure 222 and the last stock 8 340, as the cross-tab shows
    // them.
    EXPECT_TRUE(rows.contains(kShop1 + QStringLiteral("|222|8340"))) << rows.toStdString();
}

TEST_F(TurnoverTabTest, ExcelExportOfTheDataReadsBackInOpenpyxl)
{
    // The month cross-tab into XLSX through the platform's cross-tab export, as the
    // spreadsheet reader of another program sees it.
    loadMilkOfFebruaryAndMarch();
    const QString path = db.folder() + QStringLiteral("/turnover.xlsx");
    platform::exporting::cxExportPivotGridToXLSX(path, *tab->cxDBPivotGrid5, true, true);
    const QString rows = runPython(QStringLiteral("import sys, openpyxl\n"
                                                  "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                                  "for r in ws.iter_rows(values_only=True):\n"
                                                  "    print('|'.join('' if v is None else str(v) for v in r))\n"),
                                   path);
    EXPECT_TRUE(rows.contains(kShop1 + QStringLiteral("|222|8340"))) << rows.toStdString();
}

TEST_F(TurnoverTabTest, PrintPreviewsTheMonthCrossTabLink)
{
    platform::print::ComponentPrinter& printer = window->dxComponentPrinterCrossAnal;
    loadMilkOfFebruaryAndMarch();
    responder.onWindow(QStringLiteral("PrintPreview"), [](QDialog& preview) { preview.reject(); });
    support::click(window, QStringLiteral("cxButton48"));
    // The print button selects link 11 of the window's printer before previewing it.
    EXPECT_EQ(printer.currentLinkNumber(), 11);
    QString printed;
    // The link is read back through a PDF named turnover.pdf, and its text is searched for outlet
    // names and the measure caption.
    ASSERT_NO_FATAL_FAILURE(readPrint(printer, 11, "turnover.pdf", printed));
    // Narrow columns end their texts with an ellipsis.
    EXPECT_TRUE(printed.contains(q("Магазин №1"))) << printed.left(400).toStdString();
    EXPECT_TRUE(printed.contains(q("Центральный склад")));
    EXPECT_TRUE(printed.contains(q("Оборот в днях")));
}

} // namespace
