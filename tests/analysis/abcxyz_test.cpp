// The ABC/XYZ analysis window on a copy of the fixture: its start state, the share
// boxes, the parameters of "Расчет", the cross-tab of the classes, the drill-down
// into a cell, the class update of the goods, and its opening from the main window.
//
// The fixture's period 19.02.2024 - 03.03.2024 over goods, ABC by the sales sum and
// XYZ by the cheques, shares 20/30/50 (worked out beside CALC_ABC_XYZ's own test):
// milk 1 is AX; cheese 3 and buckwheat 8 BZ; rye bread 5 and rice 7 CY; the rest
// (2, 4, 6, 9, 10) CZ.
#include "analysis/KorvelABCXYZ.h"
#include "analysis/KorvelDetailForCrossCell.h"
#include "data/FIBDataModul.h"
#include "data/KorvelFBData.h"
#include "data/UniDMpFBSelectData.h"
#include "platform/dataset/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/grid/tableview.h"
#include "platform/pivot/widget/pivotgrid.h"
#include "platform/ui/editvaluecombo.h"
#include "support/fielddefs.h"
#include "support/responder.h"
#include "support/testdatabase.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"
#include "tests/workspace/programfixture.h"
#include "workspace/SalesTab.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <map>

// Lets gtest print a QString in a failed expectation as its quoted UTF-8 text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

namespace pv = platform::pivot;
using platform::ui::EditValueComboBox;

// Builds a QString from the UTF-8 bytes of a literal, for the Cyrillic captions and messages
// compared below.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The user id every test runs as: SetUp puts it into KorvelGlobalVar::UserId, and bufferSet
// filters BUFFERDATA by it, so the two must stay the same.
constexpr int kUser = 7;
// The message expected when an entered share would take its group's sum above 100.
const QString kRefused = QStringLiteral("Недопустимое значение!!!");

// Types a text into a share box and presses Enter, as the user does.
void enter(EditValueComboBox* box, const QString& text)
{
    // Setting the text commits nothing by itself; the Return press sent to the line edit is what
    // makes the box check the value and take it.
    box->lineEdit()->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box->lineEdit(), &press);
}

// ---------------------------------------------------------------------------
// The update scripts, over result rows of the test's own.

struct BatchCase
{
    // How many result rows are fed to ABCANDWARESUpdateScripts.
    int rows;
    std::vector<int> statements; // per script, before its commit line
};

TEST(ABCANDWARESUpdate, FiveHundredStatementsAScriptEachCommittedByItself)
{
    // 1234 rows give scripts of 500, 500 and 234 statements; exactly 1000 give 500, 500 and a
    // third script holding only its commit line; 3 rows give one script, and 0 rows still give one
    // script with no statement.
    const std::vector<BatchCase> cases = {{1234, {500, 500, 234}}, {1000, {500, 500, 0}}, {3, {3}}, {0, {0}}};
    for (const BatchCase& c : cases) {
        platform::dataset::Dataset result;
        // The two columns the script builder reads: the object id and a class of at most two
        // characters.
        result.openEmpty({support::fieldDef("OUTOBJECT", platform::dataset::DataType::Int32),
                          support::fieldDef("OUTABC", platform::dataset::DataType::String, 2)});
        // Ids run from 1, so the first and last statement of each script can be checked against a
        // running count.
        for (int i = 1; i <= c.rows; ++i) {
            result.append();
            result.fieldByName(QStringLiteral("OUTOBJECT")).setAsInteger(i);
            result.fieldByName(QStringLiteral("OUTABC")).setAsString(QStringLiteral("B"));
            result.post();
        }
        const QStringList scripts = ABCANDWARESUpdateScripts(result);
        // The row count is streamed so a failure names its case.
        ASSERT_EQ(scripts.size(), int(c.statements.size())) << c.rows;
        int first = 1;
        for (int s = 0; s < scripts.size(); ++s) {
            // A script of n statements splits into n + 1 lines, the last one being its commit
            // line.
            const QStringList lines = scripts[s].split(QLatin1Char('\n'));
            const int statements = c.statements[std::size_t(s)];
            ASSERT_EQ(lines.size(), statements + 1) << c.rows << " rows, script " << s;
            // Every script but the last ends in lower-case "commit;" and the last in "Commit;";
            // the comparison is exact, so the case matters.
            EXPECT_EQ(lines.last(),
                      s + 1 < scripts.size() ? QStringLiteral("commit;") : QStringLiteral("Commit;"))
                << c.rows << " rows, script " << s;
            // A script without statements has only its commit line, so there is no first or last
            // statement to check.
            if (statements > 0) {
                // For 1234 rows the third script must run from id 1001 to id 1234.
                EXPECT_EQ(lines.first(),
                          QStringLiteral("update or insert into ABCANDWARES values (%1,'B',0);").arg(first));
                EXPECT_EQ(lines[statements - 1],
                          QStringLiteral("update or insert into ABCANDWARES values (%1,'B',0);")
                              .arg(first + statements - 1));
            }
            // The next script's first id follows the last one of this script.
            first += statements;
        }
    }
}

// ---------------------------------------------------------------------------
// The window on the fixture.

class ABCXYZ : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared state is pointed at this test's database first. Each global module pointer is
        // then set to an instance the test owns, so the window under test finds them.
        support::pointSharedStateAt(db);
        // Buffer rows written by the drill-down are stored under this user.
        KorvelGlobalVar::UserId = kUser;
        // Cleared so that each test starts as if no calculation had been run; the tests check that
        // "Расчет" sets it to the kind calculated.
        ABCXYZResultObject = 0;
        selection = std::make_unique<TUniDMSelecData>();
        UniDMSelecData = selection.get();
        lookups = std::make_unique<TFBDataModul>();
        FBDataModul = lookups.get();
        lookups->UniQryListTypePriceInit.open();
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the window goes first, before the modules it reads, and
        // each global pointer is cleared before its object is freed.
        window.reset();
        FBDataModul = nullptr;
        lookups.reset();
        UniDMSelecData = nullptr;
        selection.reset();
        ABCXYZResultObject = 0;
    }

    TfrmABCXYZ& open()
    {
        // Each call replaces any earlier window; processEvents lets the shown window finish
        // showing before the test reads it.
        window = std::make_unique<TfrmABCXYZ>();
        window->resize(900, 600);
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // "Расчет" over the fixture's period with the criteria and kind given.
    void calculate(int abc, int xyz, int kind)
    {
        // The values are 1-based item ids of the caption lists: calculate(4, 1, 4) is ABC by the
        // sales sum, XYZ by the purchase count, over goods.
        TfrmABCXYZ& w = *window;
        TfrmABCXYZ::setItemValue(*w.cxRadioGroup1, abc);
        TfrmABCXYZ::setItemValue(*w.cxRadioGroup2, xyz);
        TfrmABCXYZ::setItemValue(*w.cxRadioGroup3, kind);
        support::setDate(&w, QStringLiteral("cxDateBegin"), QDate(2024, 2, 19));
        support::setDate(&w, QStringLiteral("cxDateEnd"), QDate(2024, 3, 3));
        support::click(&w, QStringLiteral("cxButton4"));
        // Flushes whatever the click left queued before the test reads the result.
        QApplication::processEvents();
    }

    pv::PivotEngine& engine() { return window->engine(); }

    int viewIndex(bool rows, const QString& text)
    {
        // Finds the first view row or column whose header reads text and returns -1 when there is
        // none. A data-field item is matched through its parent, because there the innermost item
        // names the field, not the class.
        const int count = rows ? engine().viewRowCount() : engine().viewColumnCount();
        for (int i = 0; i < count; ++i) {
            const pv::PivotViewItem* item = rows ? engine().viewRowItem(i) : engine().viewColumnItem(i);
            const pv::PivotViewItem* group = item->isDataField() ? item->parent() : item;
            if (group && group->displayText() == text)
                return i;
        }
        return -1;
    }
    // The count the cross-tab shows for an ABC class (column) and an XYZ class (row).
    QString cellText(const QString& abc, const QString& xyz)
    {
        const int row = viewIndex(true, xyz);
        const int column = viewIndex(false, abc);
        // "<no cell>" tells a class missing from an axis apart from an empty cell, whose text is
        // empty.
        if (row < 0 || column < 0)
            return QStringLiteral("<no cell>");
        return engine().cellDisplayText(row, column);
    }
    // A double click on that cell of the grid.
    void doubleClick(const QString& abc, const QString& xyz)
    {
        const int row = viewIndex(true, xyz);
        const int column = viewIndex(false, abc);
        // ASSERT in a void helper ends only this helper; the calling test goes on and fails at its
        // later checks.
        ASSERT_GE(row, 0);
        ASSERT_GE(column, 0);
        pv::PivotGrid* grid = window->cxDBPivotGrid1;
        // The grid is scrolled first so the cell's rectangle is on screen. The event then carries
        // the cell centre's local and global positions, as a real double click does.
        grid->scrollToCell(row, column);
        const QPoint pos = grid->cellRect(row, column).center();
        QWidget* viewport = grid->viewport();
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(pos), QPointF(viewport->mapToGlobal(pos)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    QList<int> ids(const QString& sql)
    {
        auto connection = db.connection();
        // Each read runs in its own transaction, which is committed once all rows are fetched.
        platform::db::Transaction transaction(*connection);
        platform::db::Statement statement(*connection, transaction);
        statement.setSql(sql);
        statement.open();
        QList<int> result;
        while (statement.fetch())
            result.append(statement.value(0).toInt());
        statement.close();
        transaction.commit();
        return result;
    }
    QList<int> bufferSet(int kind)
    {
        // The ids the drill-down stored for this user and object kind, ordered so they compare as
        // lists.
        return ids(
            QStringLiteral("select AID from BUFFERDATA where USERID = %1 and AOBJECT = %2 order by AID")
                .arg(kUser)
                .arg(kind));
    }
    // ABCANDWARES as goods id -> class.
    std::map<int, QString> goodsClasses()
    {
        auto connection = db.connection();
        platform::db::Transaction transaction(*connection);
        platform::db::Statement statement(*connection, transaction);
        statement.setSql(
            QStringLiteral("select IDWARES, TYPEABC, ACLASSNUM from ABCANDWARES order by IDWARES"));
        statement.open();
        std::map<int, QString> result;
        while (statement.fetch()) {
            // Classes are trimmed before comparing, so padding in the stored text does not count.
            result[statement.value(0).toInt()] = statement.value(1).toString().trimmed();
            // Every row must carry ACLASSNUM 0, the third value the update scripts write.
            EXPECT_EQ(statement.value(2).toInt(), 0);
        }
        statement.close();
        transaction.commit();
        return result;
    }

    // Its path receives the exported workbook in the export test.
    support::ProgramFolder folder;
    support::TestDatabase db;
    // Answers and records the message boxes and dialogs the window shows.
    support::Responder responder;
    std::unique_ptr<TUniDMSelecData> selection;
    std::unique_ptr<TFBDataModul> lookups;
    std::unique_ptr<TfrmABCXYZ> window;
};

TEST_F(ABCXYZ, ANewWindowShowsItsDefaultsAndPassesThemInOrder)
{
    // An earlier opening's choices do not survive.
    ABC1 = 70;
    XYZ3 = 5;
    choiceBUFFER = 1;
    TfrmABCXYZ& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("frmABCXYZ"));
    // The window opens on its second page, the presentation.
    EXPECT_EQ(w.cxPageControl1->currentIndex(), 1);
    EXPECT_EQ(w.cxPageControl1->tabText(0), q("Выбрать критерии"));
    EXPECT_EQ(w.cxPageControl1->tabText(1), q("Представление"));

    const QStringList criteria = {q("Количество покупок"),          q("Реализация - кол. тов.  поз."),
                                  q("Реализация - кол. в ед.изм."), q("Реализация - сумма в руб."),
                                  q("Количество поставок"),         q("Доход"),
                                  q("Доход удельный вес")};
    const QStringList kinds = {q("Покупатели"), q("Поставщики"), q("Фирмы"), q("Товарные позиции"),
                               q("Торговые точки")};
    // Collects captions for button ids 1, 2, … until an id has no button, so the ids must run from
    // 1 without a gap.
    const auto captions = [](const QButtonGroup& group) {
        QStringList texts;
        for (int id = 1; group.button(id); ++id)
            texts << group.button(id)->text();
        return texts;
    };
    EXPECT_EQ(captions(*w.cxRadioGroup1), criteria);
    EXPECT_EQ(captions(*w.cxRadioGroup2), criteria);
    EXPECT_EQ(captions(*w.cxRadioGroup3), kinds);
    // Defaults: ABC by item 2, XYZ by item 4, and kind 4, goods.
    EXPECT_EQ(TfrmABCXYZ::itemValue(*w.cxRadioGroup1), 2);
    EXPECT_EQ(TfrmABCXYZ::itemValue(*w.cxRadioGroup2), 4);
    EXPECT_EQ(TfrmABCXYZ::itemValue(*w.cxRadioGroup3), 4);

    QStringList boxes;
    for (EditValueComboBox* box :
         {w.cxComboBox1, w.cxComboBox2, w.cxComboBox3, w.cxComboBox4, w.cxComboBox5, w.cxComboBox6})
        boxes << box->currentText();
    // The boxes and the six globals both hold 20/30/50, overriding the 70 and 5 set before
    // opening.
    EXPECT_EQ(boxes, (QStringList{"20", "30", "50", "20", "30", "50"}));
    EXPECT_EQ((std::vector<int>{ABC1, ABC2, ABC3, XYZ1, XYZ2, XYZ3}),
              (std::vector<int>{20, 30, 50, 20, 30, 50}));
    QStringList list;
    for (int i = 0; i < w.cxComboBox1->count(); ++i)
        list << w.cxComboBox1->itemText(i);
    // The list offers 0 to 100 in steps of 10.
    EXPECT_EQ(list, (QStringList{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
    EXPECT_EQ(w.cxDateBegin->date(), QDate::currentDate());
    EXPECT_EQ(w.cxDateEnd->date(), QDate::currentDate());
    EXPECT_FALSE(w.cxCBoxABC->isChecked());
    // The check box starts unchecked and resets the 1 set before opening.
    EXPECT_EQ(choiceBUFFER, 0);
    EXPECT_TRUE(responder.shown().empty());

    // The cross-tab: classes along both axes, the objects counted, no totals.
    EXPECT_EQ(w.cxDBPivotGrid1OUTABC->caption(), QStringLiteral("ABC"));
    EXPECT_EQ(w.cxDBPivotGrid1OUTABC->area(), pv::PivotArea::Column);
    EXPECT_EQ(w.cxDBPivotGrid1OUTXYZ->area(), pv::PivotArea::Row);
    EXPECT_EQ(w.cxDBPivotGrid1OUTOBJECT->caption(), q("Объект"));
    EXPECT_EQ(w.cxDBPivotGrid1OUTOBJECT->summaryType(), pv::SummaryType::Count);
    EXPECT_EQ(w.cxDBPivotGrid1OUTOBJECT->allowedAreas(), pv::AllowData);

    // A click on "Расчет" with the defaults runs the selection query with each setting as a named
    // parameter.
    support::click(&w, QStringLiteral("cxButton4"));
    platform::dataset::Query& result = UniDMSelecData->pFIBDSSelectABCXYZ;
    EXPECT_TRUE(result.isActive());
    // inobject takes the kind, inabstype and inxyztype the criteria, ina to inz the six shares,
    // and vbuffer the check box.
    const std::vector<std::pair<const char*, int>> expected = {
        {"inobject", 4}, {"inabstype", 2}, {"inxyztype", 4}, {"ina", 20}, {"inb", 30},
        {"inc", 50},     {"inx", 20},      {"iny", 30},      {"inz", 50}, {"vbuffer", 0}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(result.paramByName(QString::fromLatin1(name)).intValue(), value) << name;
    // Today's date goes through a Param of its own, so both sides are compared in the same encoded
    // form.
    platform::db::Param today(QStringLiteral("today"));
    today.setDate(QDate::currentDate());
    EXPECT_EQ(result.paramByName(QStringLiteral("indate1")).iscDate(), today.iscDate());
    EXPECT_EQ(result.paramByName(QStringLiteral("indate2")).iscDate(), today.iscDate());
    // The kind of the last calculation is kept globally.
    EXPECT_EQ(ABCXYZResultObject, 4);

    support::click(&w, QStringLiteral("cxCBoxABC"));
    // The check box sets choiceBUFFER at once; the next calculation passes it as vbuffer.
    EXPECT_EQ(choiceBUFFER, 1);
    support::click(&w, QStringLiteral("cxButton4"));
    EXPECT_EQ(result.paramByName(QStringLiteral("vbuffer")).intValue(), 1);
}

struct ShareStep
{
    const char* note;
    // Index into the boxes array below, shifted by one.
    int box; // 1..3 the ABC boxes, 4..6 the XYZ boxes
    const char* text;
    std::vector<int> shares; // ABC1..3, XYZ1..3 afterwards
    QStringList texts;       // the six boxes afterwards
    // The texts of the message boxes the step is expected to show.
    QStringList messages;
};

TEST_F(ABCXYZ, ShareBoxesCheckTheSumAsTheyAreEnteredInTurn)
{
    TfrmABCXYZ& w = open();
    // The steps run in order on one window, each from the state the one before left. A at 60
    // clears B and C. B at 50 would make 110, so it is refused and B stays 0. B at 40 reaches
    // exactly 100 and is taken. A new A clears B and C again. An X clears Y and Z and leaves the
    // ABC boxes alone. Text that is no number stays in its box, while the share keeps its value.
    const std::vector<ShareStep> steps = {
        {"A alone sets B and C to 0",
         1,
         "60",
         {60, 0, 0, 20, 30, 50},
         {"60", "0", "0", "20", "30", "50"},
         {}},
        {"A + B above 100", 2, "50", {60, 0, 0, 20, 30, 50}, {"60", "0", "0", "20", "30", "50"}, {kRefused}},
        {"A + B at 100", 2, "40", {60, 40, 0, 20, 30, 50}, {"60", "40", "0", "20", "30", "50"}, {}},
        {"the sum 110", 3, "10", {60, 40, 0, 20, 30, 50}, {"60", "40", "0", "20", "30", "50"}, {kRefused}},
        {"A anew", 1, "20", {20, 0, 0, 20, 30, 50}, {"20", "0", "0", "20", "30", "50"}, {}},
        {"B", 2, "30", {20, 30, 0, 20, 30, 50}, {"20", "30", "0", "20", "30", "50"}, {}},
        {"C at 0 is no change", 3, "0", {20, 30, 0, 20, 30, 50}, {"20", "30", "0", "20", "30", "50"}, {}},
        {"X alone leaves ABC", 4, "70", {20, 30, 0, 70, 0, 0}, {"20", "30", "0", "70", "0", "0"}, {}},
        {"Z makes 100", 6, "30", {20, 30, 0, 70, 0, 30}, {"20", "30", "0", "70", "0", "30"}, {}},
        {"not a number",
         5,
         "abc",
         {20, 30, 0, 70, 0, 30},
         {"20", "30", "0", "70", "abc", "30"},
         {q("«abc» не является целым числом")}},
    };
    EditValueComboBox* boxes[] = {w.cxComboBox1, w.cxComboBox2, w.cxComboBox3,
                                  w.cxComboBox4, w.cxComboBox5, w.cxComboBox6};
    for (const ShareStep& step : steps) {
        // Cleared before each step so the messages compared are only those of that step.
        responder.clear();
        enter(boxes[step.box - 1], QString::fromLatin1(step.text));
        EXPECT_EQ((std::vector<int>{ABC1, ABC2, ABC3, XYZ1, XYZ2, XYZ3}), step.shares) << step.note;
        QStringList texts;
        for (EditValueComboBox* box : boxes)
            texts << box->currentText();
        EXPECT_EQ(texts, step.texts) << step.note;
        EXPECT_EQ(responder.messageTexts(), step.messages) << step.note;
    }

    // 20/30/0 and 70/0/30 go to the procedure as they stand.
    support::click(&w, QStringLiteral("cxButton4"));
    platform::dataset::Query& result = UniDMSelecData->pFIBDSSelectABCXYZ;
    // Sums below 100 are passed unchanged; only a sum above 100 is refused, and only while typing.
    const std::vector<std::pair<const char*, int>> passed = {{"ina", 20}, {"inb", 30}, {"inc", 0},
                                                             {"inx", 70}, {"iny", 0},  {"inz", 30}};
    for (const auto& [name, value] : passed)
        EXPECT_EQ(result.paramByName(QString::fromLatin1(name)).intValue(), value) << name;

    // A pick from the list commits as Enter does.
    responder.clear();
    // The pick is made as the list does it: the index is set, then activated is emitted.
    w.cxComboBox2->setCurrentIndex(w.cxComboBox2->findText(QStringLiteral("90")));
    emit w.cxComboBox2->activated(w.cxComboBox2->currentIndex());
    // 20 + 90 exceeds 100, and the refusal sets B to 0 instead of keeping its earlier 30.
    EXPECT_EQ(ABC2, 0);
    EXPECT_EQ(w.cxComboBox2->currentText(), QStringLiteral("0"));
    EXPECT_EQ(responder.messageTexts(), QStringList{kRefused});
}

TEST_F(ABCXYZ, TheCrossTabCountsTheObjectsOfEveryPairOfClasses)
{
    open();
    calculate(4, 1, 4);
    // One result row per good of the fixture, ten in all.
    EXPECT_EQ(UniDMSelecData->pFIBDSSelectABCXYZ.recordCount(), 10);
    // Three classes each way and not one total.
    EXPECT_EQ(engine().viewColumnCount(), 3);
    EXPECT_EQ(engine().viewRowCount(), 3);
    for (int r = 0; r < engine().viewRowCount(); ++r)
        EXPECT_FALSE(engine().viewRowItem(r)->isGrandTotal() || engine().viewRowItem(r)->isTotal());
    // From the fixture's classes: milk is AX; cheese and buckwheat are BZ; rye bread and rice are
    // CY; the other five goods are CZ.
    EXPECT_EQ(cellText("A", "X"), QStringLiteral("1"));
    EXPECT_EQ(cellText("B", "Z"), QStringLiteral("2"));
    EXPECT_EQ(cellText("C", "Y"), QStringLiteral("2"));
    EXPECT_EQ(cellText("C", "Z"), QStringLiteral("5"));
    for (const auto& [abc, xyz] : std::vector<std::pair<const char*, const char*>>{
             {"A", "Y"}, {"A", "Z"}, {"B", "X"}, {"B", "Y"}, {"C", "X"}})
        EXPECT_TRUE(cellText(abc, xyz).isEmpty()) << abc << xyz;

    // A later window shows the kept result before any "Расчет".
    window.reset();
    // The result query belongs to the selection module, which outlives the window, so the new
    // window shows its rows.
    open();
    EXPECT_EQ(cellText("C", "Z"), QStringLiteral("5"));
}

TEST_F(ABCXYZ, ADrillDownNamesAndStoresTheObjectsOfTheLastCalculation)
{
    open();
    calculate(4, 1, 4);
    std::vector<int> kinds;
    const auto storeTheCell = [&] {
        // Each call queues a handler for the next detail window. It records the kind the window
        // sees, clicks cxButton4 to store the cell's objects, then cxButton1 to close.
        responder.onWindow(QStringLiteral("TFrmDetailCrossCell"), [&](QDialog& d) {
            kinds.push_back(KorvelGlobalVar::ObjectForABC);
            support::click(&d, QStringLiteral("cxButton4"));
            support::click(&d, QStringLiteral("cxButton1"));
        });
    };
    storeTheCell();
    doubleClick("C", "Z");
    // Records that the detail window came from this view.
    EXPECT_EQ(KorvelGlobalVar::AFormFromView, 3);
    // Storing the CZ cell writes exactly the five goods of that class under kind 4.
    EXPECT_EQ(bufferSet(4), (QList<int>{2, 4, 6, 9, 10}));

    // Suppliers by supplies (two receipts each in the period) and by the sales of
    // their goods.
    calculate(5, 4, 2);
    EXPECT_EQ(UniDMSelecData->pFIBDSSelectABCXYZ.recordCount(), 3);
    // The radio group moves on; the cells still hold suppliers.
    TfrmABCXYZ::setItemValue(*window->cxRadioGroup3, 3);
    EXPECT_EQ(KorvelGlobalVar::ObjectForABC, 3);
    std::vector<std::pair<QString, QString>> cells;
    // Every cell holding a count is collected, and the first one is drilled into below.
    for (const char* abc : {"A", "B", "C"})
        for (const char* xyz : {"X", "Y", "Z"})
            if (const QString text = cellText(abc, xyz);
                !text.isEmpty() && text != QLatin1String("<no cell>"))
                cells.emplace_back(abc, xyz);
    ASSERT_FALSE(cells.empty());
    // Drilling into the same cell twice must still leave each supplier stored only once in the
    // checks that follow.
    for (int twice = 0; twice < 2; ++twice) {
        storeTheCell();
        doubleClick(cells.front().first, cells.front().second);
    }
    // Both drill-downs saw kind 2, the kind of the last calculation, not the 3 the radio group
    // shows now.
    EXPECT_EQ(kinds, (std::vector<int>{4, 2, 2}));
    const QList<int> suppliers = bufferSet(2);
    ASSERT_FALSE(suppliers.isEmpty());
    // The stored ids are suppliers of the fixture, 10 to 12.
    for (int id : suppliers)
        EXPECT_TRUE(id == 10 || id == 11 || id == 12) << id;
    // Nothing is stored under the kind the radio group now shows.
    EXPECT_TRUE(bufferSet(3).isEmpty());
    // The goods set stays as it was.
    EXPECT_EQ(bufferSet(4), (QList<int>{2, 4, 6, 9, 10}));

    // Outside a data cell the double click opens nothing.
    QWidget* viewport = window->cxDBPivotGrid1->viewport();
    // Point (2, 2) of the viewport lies outside every data cell, so no handler is used and kinds
    // keeps its three entries.
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2),
                      QPointF(viewport->mapToGlobal(QPoint(2, 2))), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(ABCXYZ, TheClassUpdateWritesGoodsOnlyAndNeverBeforeACalculation)
{
    TfrmABCXYZ& w = open();
    // Before any calculation the update shows one message and writes no row.
    support::trigger(w.J1);
    ASSERT_EQ(responder.messageTexts().size(), 1);
    EXPECT_TRUE(responder.messageTexts().first().contains(q("не выполнен")));
    EXPECT_TRUE(goodsClasses().empty());

    // A calculation over trade points is refused by name: only a goods result may be written.
    calculate(4, 1, 5);
    responder.clear();
    support::trigger(w.J1);
    ASSERT_EQ(responder.messageTexts().size(), 1);
    EXPECT_TRUE(responder.messageTexts().first().contains(q("«Торговые точки»")));
    EXPECT_TRUE(goodsClasses().empty());

    // Over goods the update writes the ABC letter only, with no XYZ part: milk is A, cheese and
    // buckwheat are B, every other good is C.
    calculate(4, 1, 4);
    responder.clear();
    support::trigger(w.J1);
    EXPECT_TRUE(responder.shown().empty());
    const std::map<int, QString> expected = {{1, "A"}, {2, "C"}, {3, "B"}, {4, "C"}, {5, "C"},
                                             {6, "C"}, {7, "C"}, {8, "B"}, {9, "C"}, {10, "C"}};
    EXPECT_EQ(goodsClasses(), expected);

    // A class text with a quote is written doubled and reads back as it was.
    platform::dataset::Dataset rows;
    rows.openEmpty({support::fieldDef("OUTOBJECT", platform::dataset::DataType::Int32),
                    support::fieldDef("OUTABC", platform::dataset::DataType::String, 2)});
    rows.append();
    rows.fieldByName(QStringLiteral("OUTOBJECT")).setAsInteger(3);
    rows.fieldByName(QStringLiteral("OUTABC")).setAsString(QStringLiteral("A'"));
    rows.post();
    // The quote is doubled inside the SQL literal.
    const QStringList scripts = ABCANDWARESUpdateScripts(rows);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts.first(),
              QStringLiteral("update or insert into ABCANDWARES values (3,'A''',0);\nCommit;"));
    // The script runs through the module's own scripter, as the update does.
    platform::db::Script& script = UniDMSelecData->pFIBScripterUpdate;
    script.setText(scripts.first());
    script.execute();
    EXPECT_EQ(goodsClasses().at(3), QStringLiteral("A'"));
}

TEST_F(ABCXYZ, ExportWritesTheCrossTabAndPrintShowsItsPreview)
{
    TfrmABCXYZ& w = open();
    calculate(4, 1, 4);
    // Cancelled, nothing is written.
    responder.cancelDialog();
    support::click(&w, QStringLiteral("cxButton2"));
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());

    // The path has no extension; the workbook is expected as classes.xlsx.
    responder.answerPath(folder.path() + QStringLiteral("/classes"));
    support::click(&w, QStringLiteral("cxButton2"));
    // The last dialog shown is the one named FilesaveXLS.
    ASSERT_EQ(responder.shown().back().file.fileName, QStringLiteral("FilesaveXLS"));
    QProcess python;
    // openpyxl prints each sheet row as its cells joined by "|", with an empty cell printed as
    // nothing.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "for r in ws.iter_rows():\n"
                                 "    print('|'.join('' if c.value is None else str(c.value) for c in r))"),
                  folder.path() + QStringLiteral("/classes.xlsx")});
    // Waits at most 20 seconds for the script.
    ASSERT_TRUE(python.waitForFinished(20000));
    const QString text = QString::fromUtf8(python.readAllStandardOutput());
    // The row of class Z counts 2 objects under B and 5 under C.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Z\\|+2(\\.0)?\\|5(\\.0)?"))))
        << text.toStdString();

    bool previewed = false;
    // The preview is rejected at once; the test only needs to know it opened.
    responder.onWindow(QStringLiteral("PrintPreview"), [&](QDialog& d) {
        previewed = true;
        d.reject();
    });
    support::click(&w, QStringLiteral("cxButton3"));
    EXPECT_TRUE(previewed);
}

// ---------------------------------------------------------------------------
// The window in the program.

class ABCXYZProgram : public support::ProgramTest
{
};

TEST_F(ABCXYZProgram, TheMenuOpensTheWindowAndTheSalesCrossTabShowsTheNewClasses)
{
    start();
    login();
    // Cleared so that the window must run its own calculation before J1 can write.
    ABCXYZResultObject = 0;
    QPointer<QDialog> opened;
    // Inside the window's modal run: it checks its parent, calculates over goods with the default
    // kind, writes the classes with J1, then closes with cxButton1.
    responder.onWindow(QStringLiteral("TfrmABCXYZ"), [&](QDialog& d) {
        opened = &d;
        auto& w = static_cast<TfrmABCXYZ&>(d);
        EXPECT_EQ(w.parentWidget(), frmCrossAnalizedata);
        TfrmABCXYZ::setItemValue(*w.cxRadioGroup1, 4);
        TfrmABCXYZ::setItemValue(*w.cxRadioGroup2, 1);
        support::setDate(&w, QStringLiteral("cxDateBegin"), QDate(2024, 2, 19));
        support::setDate(&w, QStringLiteral("cxDateEnd"), QDate(2024, 3, 3));
        support::click(&w, QStringLiteral("cxButton4"));
        support::trigger(w.J1);
        support::click(&w, QStringLiteral("cxButton1"));
    });
    // Returns only after the window has closed.
    support::triggerMenu(window, {q("ABC<->XYZ анализ")});
    // A null pointer shows the closed window was destroyed, not just hidden.
    EXPECT_TRUE(opened.isNull());
    EXPECT_TRUE(responder.messageTexts().isEmpty());

    // The sales of the period, each line with the class of its goods.
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"));
    pages->setCurrentWidget(child("cxTabSheet2"));
    window->resize(1280, 720);
    window->show();
    QApplication::processEvents();
    support::click(window, QStringLiteral("cxBtnFormDataForWork"));
    platform::dataset::Query& sales = uniFDataModul->UniQrySelectWaresSellsOfDays;
    ASSERT_GT(sales.recordCount(), 0);
    // Maps each good to the class its sales rows carry; a later row of the same good overwrites an
    // earlier one.
    std::map<int, QString> classes;
    for (int r = 0; r < sales.recordCount(); ++r)
        classes[sales.fieldByName(QStringLiteral("OUTWARES")).valueAt(r).toInt()] =
            sales.fieldByName(QStringLiteral("typeabc")).asStringAt(r).trimmed();
    // The classes the update just wrote reach the sales rows: milk A, cheese and buckwheat B, one
    // of the other goods C.
    EXPECT_EQ(classes.at(1), QStringLiteral("A"));
    EXPECT_EQ(classes.at(3), QStringLiteral("B"));
    EXPECT_EQ(classes.at(8), QStringLiteral("B"));
    EXPECT_EQ(classes.at(6), QStringLiteral("C"));
    // The sales cross-tab's ABC field must offer exactly the three classes, trimmed.
    pv::PivotField* abc = window->salesTab()->engine().GetFieldByName(QStringLiteral("ABC"));
    ASSERT_NE(abc, nullptr);
    QStringList values;
    for (const pv::PivotValue& value : abc->GetGroupValueList())
        values << abc->groupValueDisplayText(value).trimmed();
    EXPECT_EQ(values, (QStringList{"A", "B", "C"}));
}

} // namespace
