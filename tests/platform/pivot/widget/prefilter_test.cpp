// The prefilter as a user sets it: "ПреФильт..." on the bar opens the filter builder,
// conditions and groups are added through its row menus, and the cross-tab's totals
// are computed again over the records that pass.
#include "platform/filter/filteroperator.h"
#include "platform/pivot/widget/filterbuilderdialog.h"
#include "support/responder.h"
#include "tests/platform/pivot/widget/pivotgridfixture.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace pivotwidgettest;
using platform::filter::Operator;

// Wraps UTF-8 literals so the Cyrillic captions, operator texts and expected descriptions compare
// equal to the QString texts the widgets hold.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A row menu's command, chosen as the user does.
void chooseFromRowMenu(FilterBuilderDialog& d, QTreeWidgetItem* item, const char* command)
{
    // The row's tool button lives in the item widget of column 0. Its menu's commands are found by
    // object name, so "addCondition", "addGroup" and "clearAll" are object names, not shown texts.
    auto* button = d.treeWidget()->itemWidget(item, 0)->findChild<QToolButton*>(QStringLiteral("rowMenu"));
    // An ASSERT in a void helper returns from the helper only; the calling case goes on with
    // whatever the tree then holds.
    ASSERT_NE(button, nullptr);
    QAction* action = button->menu()->findChild<QAction*>(QString::fromLatin1(command));
    ASSERT_NE(action, nullptr) << command;
    // Triggering the action emits the same signal a menu click would, without opening the menu.
    action->trigger();
}

QTreeWidgetItem* newCondition(FilterBuilderDialog& d, QTreeWidgetItem* group)
{
    chooseFromRowMenu(d, group, "addCondition");
    // The new row is taken to be the group's last child, so this relies on the builder appending
    // rows after existing ones. With one condition already there, the second call returns child 1.
    return group->child(group->childCount() - 1);
}

QTreeWidgetItem* newGroup(FilterBuilderDialog& d, QTreeWidgetItem* group)
{
    chooseFromRowMenu(d, group, "addGroup");
    // Same appending rule as newCondition. The returned item is a group row, whose own menu and
    // join box the cases then use.
    return group->child(group->childCount() - 1);
}

void pick(QComboBox* box, const QString& text)
{
    // Matching is on the shown text. A caption or operator the builder does not offer fails here
    // with the text printed, instead of leaving the box on index -1.
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
}

// A condition: the field's caption, the operator's text and the typed values.
void fill(FilterBuilderDialog& d, QTreeWidgetItem* condition, const char* field, const char* op,
          const char* value = nullptr, const char* value2 = nullptr)
{
    pick(d.fieldBox(condition), q(field));
    pick(d.operatorBox(condition), q(op));
    // Value box 0 takes the single value or the first bound. A null pointer leaves the box
    // untouched, which the blank and period operators need.
    if (value)
        d.valueBox(condition, 0)->setEditText(q(value));
    // Box 1 is the second bound of "между". Values are typed as edit text, as a user would type
    // them, so the builder must parse "Молоко; Сыр" into the two-item list the description
    // expects.
    if (value2)
        d.valueBox(condition, 1)->setEditText(q(value2));
}

void join(FilterBuilderDialog& d, QTreeWidgetItem* group, const char* text)
{
    // The group's join box sets how its children combine. "И НЕ" negates the conjunction, and the
    // group case's description shows И as the root's default.
    pick(d.joinBox(group), q(text));
}

using Build = std::function<void(FilterBuilderDialog&)>;

// Opens the builder from the bar's button, lets `build` fill it and presses "ОК".
void buildThroughTheBar(GridFixture& f, support::Responder& responder, const Build& build)
{
    // The bar must be visible for its button to be clickable, and Always shows it even before any
    // prefilter exists.
    f.grid.setPrefilterBarMode(PrefilterBarMode::Always);
    // The handler is registered before the click because the click opens the builder, and the test
    // reaches the builder only through the responder.
    responder.onWindow(QStringLiteral("FilterBuilderDialog"), [&](QDialog& dialog) {
        auto& builder = static_cast<FilterBuilderDialog&>(dialog);
        EXPECT_EQ(builder.windowTitle(), q("Построитель Фильтра"));
        build(builder);
        // "ОК" is found by object name and clicked inside the handler; it closes the builder and
        // applies the tree it holds.
        builder.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    // Lets the grid lay out and paint the bar, so the click below lands on the button.
    QApplication::processEvents();
    // The button is taken to sit 30 pixels in from the viewport's right edge and 8 up from its
    // bottom. On a viewport 600 by 300 the click would land at (570, 292).
    const QPoint button(f.viewport()->width() - 30, f.viewport()->height() - 8);
    click(f.viewport(), button);
}

// The sum over every record that passes: shop and month are taken off the axes, so
// the view is its grand total alone.
double totalSum(GridFixture& f)
{
    // With both dimensions in the filter area, rows and columns collapse to the grand total, so
    // the view must have exactly one row.
    f.shop->moveTo(PivotArea::Filter, 0);
    f.month->moveTo(PivotArea::Filter, 1);
    EXPECT_EQ(f.engine.viewRowCount(), 1);
    // Cell (0, 0) then holds the data field's sum over the records the prefilter passes.
    return f.engine.cellValue(0, 0).toReal();
}

struct PrefilterCase
{
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* name;
    Build build;
    double sum; // worked out by hand over defaultSales()
    // What describePrefilter must return for the built tree, in the builder's Russian wording.
    const char* description;
};

// Восток Молоко 1 100 | Восток Молоко 2 50 | Восток Хлеб 1 30 | Запад Молоко 1 70 |
// Запад Хлеб 2 20 | Запад Хлеб 2 5,5 | Центр Сыр 3 1 234 567,25; all: 1 234 842,75.
const PrefilterCase kCases[] = {
    {"equals", [](FilterBuilderDialog& d) { fill(d, newCondition(d, d.rootItem()), "Магазин", "равно", "Восток"); },
     180.0, "[Магазин] равно 'Восток'"},
    {"not equal",
     [](FilterBuilderDialog& d) { fill(d, newCondition(d, d.rootItem()), "Магазин", "не равно", "Восток"); },
     1234662.75, "[Магазин] не равно 'Восток'"},
    {"in a list, typed with a semicolon",
     [](FilterBuilderDialog& d) {
         // The semicolon splits the typed text into two items with the space dropped. Молоко's 100
         // + 50 + 70 and Сыр's 1 234 567,25 give 1 234 787,25.
         fill(d, newCondition(d, d.rootItem()), "Группа", "в списке", "Молоко; Сыр");
     },
     1234787.25, "[Группа] в списке ('Молоко', 'Сыр')"},
    {"like, case ignored",
     [](FilterBuilderDialog& d) { fill(d, newCondition(d, d.rootItem()), "Группа", "похоже на", "%Л%"); },
     275.5, "[Группа] похоже на '%Л%'"},
    {"begins with", [](FilterBuilderDialog& d) { fill(d, newCondition(d, d.rootItem()), "Магазин", "начинается с", "за"); },
     95.5, "[Магазин] начинается с 'за'"},
    {"between, both bounds in",
     [](FilterBuilderDialog& d) { fill(d, newCondition(d, d.rootItem()), "Сумма", "между", "70", "20"); },
     170.0, "[Сумма] между '70' и '20'"},
    {"greater",
     [](FilterBuilderDialog& d) { fill(d, newCondition(d, d.rootItem()), "Месяц", "больше", "1"); },
     1234642.75, "[Месяц] больше '1'"},
    {"blanks: none", [](FilterBuilderDialog& d) { fill(d, newCondition(d, d.rootItem()), "Группа", "пусто"); }, 0.0,
     "[Группа] пусто"},
    {"two conditions joined by ИЛИ",
     [](FilterBuilderDialog& d) {
         // The join is set before any row is added. ИЛИ passes Центр's 1 234 567,25 and the 5,5
         // under 10, which makes 1 234 572,75.
         join(d, d.rootItem(), "ИЛИ");
         fill(d, newCondition(d, d.rootItem()), "Магазин", "равно", "Центр");
         fill(d, newCondition(d, d.rootItem()), "Сумма", "меньше", "10");
     },
     1234572.75, "[Магазин] равно 'Центр' ИЛИ [Сумма] меньше '10'"},
    {"И НЕ: every record but the east's milk",
     [](FilterBuilderDialog& d) {
         // "И НЕ" negates the whole group, so every record but the two east milk rows (100 and 50)
         // passes: 1 234 842,75 − 150 = 1 234 692,75.
         join(d, d.rootItem(), "И НЕ");
         fill(d, newCondition(d, d.rootItem()), "Магазин", "равно", "Восток");
         fill(d, newCondition(d, d.rootItem()), "Группа", "равно", "Молоко");
     },
     1234692.75, "НЕ ([Магазин] равно 'Восток' И [Группа] равно 'Молоко')"},
    {"a group inside the root",
     [](FilterBuilderDialog& d) {
         fill(d, newCondition(d, d.rootItem()), "Магазин", "равно", "Запад");
         // The inner group follows the first condition and is joined to it by the root's default
         // И. Inside it, ИЛИ passes Запад's milk 70 and its bread 20 but not 5,5, giving 90.
         QTreeWidgetItem* inner = newGroup(d, d.rootItem());
         join(d, inner, "ИЛИ");
         fill(d, newCondition(d, inner), "Группа", "равно", "Молоко");
         fill(d, newCondition(d, inner), "Сумма", "больше", "10");
     },
     90.0, "[Магазин] равно 'Запад' И ([Группа] равно 'Молоко' ИЛИ [Сумма] больше '10')"},
};

TEST(Prefilter, BuiltThroughTheBuilderTheTotalsFollow)
{
    // Each case gets a fresh fixture and responder, so no prefilter or handler carries over from
    // the case before.
    for (const PrefilterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        GridFixture f;
        support::Responder responder;
        buildThroughTheBar(f, responder, c.build);
        // A built tree must both hold items and switch the engine's prefilter on.
        EXPECT_EQ(f.grid.prefilterTree().items.empty(), false);
        EXPECT_TRUE(f.engine.prefilterActive());
        // The odd cases work out as follows. "между" with the bounds typed in reverse, 70 then 20,
        // still passes 50, 30, 70 and 20, both bounds included, for 170. "%Л%" with a capital
        // matches the lower-case "л" in Молоко and Хлеб, for 275,5.
        EXPECT_DOUBLE_EQ(totalSum(f), c.sum);
        // The description puts field captions in brackets and quotes each value.
        EXPECT_EQ(describePrefilter(f.grid.prefilterTree(), f.engine), q(c.description));
    }
}

TEST(Prefilter, TheBarsBoxSwitchesItOffAndOnAndTheBuilderReopensOnIt)
{
    GridFixture f;
    support::Responder responder;
    buildThroughTheBar(f, responder, [](FilterBuilderDialog& d) {
        fill(d, newCondition(d, d.rootItem()), "Магазин", "равно", "Восток");
    });
    EXPECT_DOUBLE_EQ(totalSum(f), 180.0);
    // The box at the bar's left end.
    f.grid.ensurePolished();
    QApplication::processEvents();
    // Unchecking keeps the tree but turns the engine's prefilter off. totalSum has already
    // collapsed the axes, so cell (0, 0) is the grand total of all seven records.
    click(f.viewport(), QPoint(14, f.viewport()->height() - 10));
    EXPECT_FALSE(f.engine.prefilterActive());
    EXPECT_DOUBLE_EQ(f.engine.cellValue(0, 0).toReal(), 1234842.75);
    // Checking again reapplies the stored tree without reopening the builder, giving 180 again.
    click(f.viewport(), QPoint(14, f.viewport()->height() - 10));
    EXPECT_DOUBLE_EQ(f.engine.cellValue(0, 0).toReal(), 180.0);

    // Reopened, the builder shows the condition; cancelled, nothing changes.
    responder.onWindow(QStringLiteral("FilterBuilderDialog"), [&](QDialog& dialog) {
        auto& builder = static_cast<FilterBuilderDialog&>(dialog);
        // The builder reopens on the current tree, so the one condition is the root's only child,
        // with its field, operator and value.
        ASSERT_EQ(builder.rootItem()->childCount(), 1);
        QTreeWidgetItem* condition = builder.rootItem()->child(0);
        EXPECT_EQ(builder.fieldBox(condition)->currentText(), q("Магазин"));
        EXPECT_EQ(builder.operatorBox(condition)->currentText(), q("равно"));
        EXPECT_EQ(builder.valueBox(condition)->currentText(), q("Восток"));
        // Clearing everything inside the builder and then cancelling must leave the applied
        // prefilter as it was.
        chooseFromRowMenu(builder, builder.rootItem(), "clearAll");
        builder.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    // Same button position as in buildThroughTheBar; the handler registered just above answers
    // this opening.
    click(f.viewport(), QPoint(f.viewport()->width() - 30, f.viewport()->height() - 8));
    EXPECT_DOUBLE_EQ(f.engine.cellValue(0, 0).toReal(), 180.0);
}

// "Применить" filters the cross-tab while the builder stays open; the filter applied
// stays when the builder is then cancelled.
TEST(Prefilter, ApplyFiltersWithTheBuilderOpen)
{
    GridFixture f;
    support::Responder responder;
    f.grid.setPrefilterBarMode(PrefilterBarMode::Always);
    responder.onWindow(QStringLiteral("FilterBuilderDialog"), [&](QDialog& dialog) {
        auto& builder = static_cast<FilterBuilderDialog&>(dialog);
        fill(builder, newCondition(builder, builder.rootItem()), "Магазин", "равно", "Восток");
        // "Применить" applies the tree at once; the checks below run while the handler still holds
        // the open builder.
        builder.findChild<QPushButton*>(QStringLiteral("applyButton"))->click();
        EXPECT_TRUE(builder.isVisible());
        EXPECT_TRUE(f.engine.prefilterActive());
        EXPECT_EQ(describePrefilter(f.grid.prefilterTree(), f.engine), q("[Магазин] равно 'Восток'"));
        // Cancelling after an apply does not undo it, as the checks after the click confirm.
        builder.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    QApplication::processEvents();
    click(f.viewport(), QPoint(f.viewport()->width() - 30, f.viewport()->height() - 8));
    EXPECT_EQ(describePrefilter(f.grid.prefilterTree(), f.engine), q("[Магазин] равно 'Восток'"));
    // Only Восток's 100, 50 and 30 pass.
    EXPECT_DOUBLE_EQ(totalSum(f), 180.0);
}

TEST(Prefilter, AFilterFileKeepsTheTreeAndAForeignFileIsRefused)
{
    // QTemporaryDir removes the folder and both .flt files when the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("восток.flt"));
    GridFixture f;
    support::Responder responder;
    // Saved from the builder ...
    responder.answerPath(path);
    buildThroughTheBar(f, responder, [](FilterBuilderDialog& d) {
        fill(d, newCondition(d, d.rootItem()), "Магазин", "равно", "Восток");
        fill(d, newCondition(d, d.rootItem()), "Сумма", "между", "40", "100");
        // Saving happens in the handler before "ОК", so the file holds both conditions. Joined by
        // И they pass Восток's 100 and 50, while its 30 is under 40: 150.
        d.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    });
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_DOUBLE_EQ(totalSum(f), 150.0);

    // ... opened in the builder of another cross-tab over the same fields.
    GridFixture other;
    // A second fixture with its own engine shows that the file alone carries the whole tree.
    responder.answerPath(path);
    buildThroughTheBar(other, responder, [](FilterBuilderDialog& d) {
        // Opening replaces the builder's empty tree with the two saved conditions, which "ОК" then
        // applies.
        d.findChild<QPushButton*>(QStringLiteral("openButton"))->click();
        EXPECT_EQ(d.rootItem()->childCount(), 2);
    });
    EXPECT_DOUBLE_EQ(totalSum(other), 150.0);
    const auto& shown = responder.shown();
    // Finds the first recorded dialog of a kind; comparing the result with shown.end() tells
    // whether one was shown at all.
    const auto dialogOf = [&](support::Shown::Kind kind) {
        return std::find_if(shown.begin(), shown.end(), [&](const support::Shown& s) { return s.kind == kind; });
    };
    ASSERT_NE(dialogOf(support::Shown::Kind::SaveFile), shown.end());
    // The save dialog's filter puts the shown text before the bar and the pattern after it.
    EXPECT_EQ(dialogOf(support::Shown::Kind::SaveFile)->file.filter, q("Фильтры (*.flt)|*.flt"));

    // Not a filter file: refused in Russian, the builder's tree unchanged.
    const QString foreign = folder.filePath(QStringLiteral("чужой.flt"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // INI-style text that is not a filter, which the builder must refuse.
    file.write("[Base]\nBaseDir=/x\n");
    file.close();
    // clear() drops everything recorded so far, so messageTexts() holds only the refusal.
    responder.clear();
    responder.answerPath(foreign);
    // The builder reopens on the other grid's current two-condition tree, and the refused file
    // must leave both rows in place.
    buildThroughTheBar(other, responder, [](FilterBuilderDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("openButton"))->click();
        EXPECT_EQ(d.rootItem()->childCount(), 2);
    });
    // The message ends with the path in native separators, so on Windows the forward slashes from
    // filePath appear as backslashes.
    EXPECT_EQ(responder.messageTexts().join(u'|').toStdString(),
              (q("Не удалось построить фильтр по источнику: ") + QDir::toNativeSeparators(foreign)).toStdString());
}

// Dates against periods counted from today: yesterday, the last seven days, the past
// and the future, the blanks, and this month (of which today is always part).
TEST(Prefilter, DatePeriodsAreCountedFromToday)
{
    // Every record and expected sum is placed relative to the day the test runs.
    const QDate today = QDate::currentDate();
    auto source = std::make_unique<pivottest::MemorySource>();
    source->addColumn(QStringLiteral("DAY"), ColumnKind::Date);
    source->addColumn(QStringLiteral("SUM"), ColumnKind::Real);
    // Each sum is a distinct power of two, so a total names its records: 6 is yesterday's 2 plus
    // the 4 dated 400 days back.
    const std::pair<std::optional<QDate>, double> records[] = {
        {today, 1}, {today.addDays(-1), 2}, {today.addDays(-400), 4}, {today.addDays(3), 8}, {std::nullopt, 16},
        {today.addDays(40), 32}};
    // A missing day becomes a default PivotValue, the blank that "пусто" matches.
    for (const auto& [day, sum] : records)
        source->addRecord({day ? PivotValue::date(*day) : PivotValue(), PivotValue::real(sum)});

    struct PeriodCase
    {
        const char* op;
        double sum;
    };
    // "последние 7 дней" gives yesterday's 2 alone because today is not among those days. "в
    // прошлом" and "в будущем" likewise leave today's 1 out. "не пусто" is the 63 of all six
    // records less the blank's 16.
    const PeriodCase cases[] = {{"вчера", 2},           {"сегодня", 1}, {"последние 7 дней", 2},
                                {"в прошлом", 2 + 4},   {"в будущем", 8 + 32}, {"пусто", 16},
                                {"не пусто", 63 - 16},  {"этот месяц", -1}};
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.op);
        PivotEngine engine;
        engine.setThreadCount(1);
        // The date field sits in the filter area, so the view is the one grand-total cell that
        // cellValue(0, 0) reads.
        PivotField& day = engine.addField(QStringLiteral("День"), QStringLiteral("DAY"), PivotArea::Filter, 0);
        PivotField& sum = engine.addField(QStringLiteral("Сумма"), QStringLiteral("SUM"), PivotArea::Data, 0);
        (void)sum;
        engine.setSource(source.get());
        PivotGrid grid;
        grid.setEngine(&engine);
        grid.resize(600, 300);
        // The builder is created directly over the engine, not from a bar; its tree is handed to
        // the grid below.
        FilterBuilderDialog builder(engine, {});
        QTreeWidgetItem* condition = newCondition(builder, builder.rootItem());
        fill(builder, condition, "День", c.op);
        // A period takes no value: its boxes are hidden.
        EXPECT_FALSE(builder.valueBox(condition)->isVisibleTo(&builder));
        // Setting the tree on the grid applies it to the engine, which recomputes the total read
        // below.
        grid.setPrefilterTree(builder.tree());
        double expected = c.sum;
        // A negative sum marks "этот месяц", whose total depends on the calendar. On the 15th,
        // yesterday and the 18th share the month: 1 + 2 + 8 = 11. On the 1st, yesterday falls in
        // the month before.
        if (expected < 0) {
            // This month: today, and those of yesterday, three days on and forty days
            // back that fall in today's month.
            expected = 1;
            for (const auto& [d, s] : {std::pair{today.addDays(-1), 2.0}, std::pair{today.addDays(3), 8.0}})
                if (d.month() == today.month() && d.year() == today.year())
                    expected += s;
        }
        EXPECT_DOUBLE_EQ(engine.cellValue(0, 0).toReal(), expected);
        (void)day;
    }
}

// The days each period stands for on a Wednesday, 17.12.2026.
TEST(FilterPeriods, DaysOfEachPeriod)
{
    using platform::filter::periodDays;
    // The day every period is counted from. ThisWeek is expected to be 14 to 20 December, and the
    // other week cases step seven days from it.
    const QDate wednesday(2026, 12, 17);
    struct Case
    {
        Operator op;
        std::optional<QDate> first;
        std::optional<QDate> last;
    };
    // Last7Days ends the day before, so it runs 10 to 16, seven days. Next14Days starts the day
    // after and runs 14 days to the 31st. NextTwoWeeks crosses into 3 January 2027.
    const Case cases[] = {
        {Operator::Yesterday, QDate(2026, 12, 16), QDate(2026, 12, 16)},
        {Operator::Tomorrow, QDate(2026, 12, 18), QDate(2026, 12, 18)},
        {Operator::Last7Days, QDate(2026, 12, 10), QDate(2026, 12, 16)},
        {Operator::Next14Days, QDate(2026, 12, 18), QDate(2026, 12, 31)},
        {Operator::LastWeek, QDate(2026, 12, 7), QDate(2026, 12, 13)},
        {Operator::ThisWeek, QDate(2026, 12, 14), QDate(2026, 12, 20)},
        {Operator::NextWeek, QDate(2026, 12, 21), QDate(2026, 12, 27)},
        {Operator::LastTwoWeeks, QDate(2026, 11, 30), QDate(2026, 12, 13)},
        {Operator::NextTwoWeeks, QDate(2026, 12, 21), QDate(2027, 1, 3)},
        {Operator::LastMonth, QDate(2026, 11, 1), QDate(2026, 11, 30)},
        {Operator::ThisMonth, QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {Operator::NextMonth, QDate(2027, 1, 1), QDate(2027, 1, 31)},
        {Operator::LastYear, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {Operator::NextYear, QDate(2027, 1, 1), QDate(2027, 12, 31)},
        {Operator::Past, std::nullopt, QDate(2026, 12, 16)},
        {Operator::Future, QDate(2026, 12, 18), std::nullopt},
    };
    for (const Case& c : cases) {
        // textId labels the failing operator in the trace.
        SCOPED_TRACE(platform::filter::textId(c.op));
        // DayRange's bounds are optional: Past has no first day and Future no last.
        const platform::filter::DayRange range = periodDays(c.op, wednesday);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
    }
    // Past and future leave today out.
    EXPECT_FALSE(periodDays(Operator::Past, wednesday).contains(wednesday));
    EXPECT_FALSE(periodDays(Operator::Future, wednesday).contains(wednesday));
}

} // namespace
