/*
 * Checks column filtering of the goods grid, both through condition lists set directly with
 * setColumnFilter and through the custom filter dialog opened from a column header's filter
 * drop-down. The dialog tests click the header's filter button and register a handler with
 * support::Responder under the dialog's window name. They then choose the settings item of the
 * popup, so the handler works the dialog while it is shown. Results are read back as the NAME
 * texts of the rows that remain, in row order, and from the column's stored ColumnFilter.
 */
#include "gridfixture.h"
#include "platform/grid/customfilterdialog.h"
#include "platform/grid/tablewidgets.h"
#include "support/responder.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::grid;
using gridtest::GoodsView;

namespace {

// Joins the NAME texts of the visible rows with spaces, the form every expected result in this
// file uses.
QString names(const GoodsView& g)
{
    return g.columnTexts("NAME").join(' ');
}

// Builds one condition. Operands default to an invalid QVariant, which IsNull, IsNotNull and the
// date periods leave unused.
FilterCondition condition(FilterOperator op, const QVariant& operand = {}, const QVariant& operand2 = {})
{
    FilterCondition c;
    c.op = op;
    c.operand = operand;
    c.operand2 = operand2;
    return c;
}

// Opens the custom filter of a column through its filter drop-down, as the user does, and
// lets `fill` work the dialog while it is shown.
void openCustomFilter(GoodsView& g, const char* field, support::Responder& responder,
                      const std::function<void(CustomFilterDialog&)>& fill)
{
    // The header's filter buttons are turned on before the click so there is a button rectangle to
    // hit.
    g.view->setFilterButtonsVisible(true);
    auto* header = static_cast<ColumnHeader*>(g.view->tableWidget()->horizontalHeader());
    const int section = g.view->indexOf(g.column(field));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterButtonRect(section).center());
    auto* popup = g.view->findChild<FilterPopup*>();
    ASSERT_NE(popup, nullptr);
    // The handler is registered before the item that opens the dialog is chosen. fill is copied
    // into the handler, so the handler does not depend on the caller's object.
    responder.onWindow("gridCustomFilterDialog",
                       [fill](QDialog& window) { fill(static_cast<CustomFilterDialog&>(window)); });
    ASSERT_TRUE(popup->choose(QString::fromUtf8("(Настройка...)")));
}

void click(QDialog& dialog, const char* button)
{
    // Buttons are found by object name, such as filterOk and filterCancel.
    dialog.findChild<QPushButton*>(button)->click();
}

} // namespace

TEST(CustomFilter, ConditionsCompareValuesOrShownTexts)
{
    struct Case
    {
        const char* field;
        std::vector<FilterCondition> conditions;
        bool orJoined;
        const char* names;
    };
    // Rows 0 to 5 are Чай, Сахар, Кофе, Молоко, Гречка and Вода. Between takes its bounds in
    // either order and includes them: 80.25 and 50 keep 50, 70 and 80.25. NotBetween 50 and 100
    // drops both ends. Text operators ignore case, so к matches Кофе and А matches the endings of
    // Гречка and Вода. With orJoined, a row passes if either condition holds. A blank QTY fails
    // NotEqual too, so Вода is left out there.
    const Case cases[] = {
        {"SUM", {condition(FilterOperator::Greater, 80.0)}, false, "Чай Кофе Молоко"},
        {"SUM", {condition(FilterOperator::Between, 80.25, 50.0)}, false, "Сахар Молоко Гречка"},
        {"SUM", {condition(FilterOperator::NotBetween, 50.0, 100.0)}, false, "Чай Кофе Вода"},
        {"SUM", {condition(FilterOperator::LessEqual, 70.0)}, false, "Сахар Гречка Вода"},
        {"NAME", {condition(FilterOperator::Like, QString::fromUtf8("%о%"))}, false, "Кофе Молоко Вода"},
        {"NAME", {condition(FilterOperator::NotLike, QString::fromUtf8("_о%"))}, false, "Чай Сахар Гречка"},
        {"NAME",
         {condition(FilterOperator::BeginsWith, QString::fromUtf8("к")),
          condition(FilterOperator::EndsWith, QString::fromUtf8("А"))},
         true,
         "Кофе Гречка Вода"},
        {"NAME",
         {condition(FilterOperator::Contains, QString::fromUtf8("а")),
          condition(FilterOperator::DoesNotContain, QString::fromUtf8("х"))},
         false,
         "Чай Гречка Вода"},
        // A lookup column compares the names it shows, case ignored, in Russian order.
        {"GROUPID", {condition(FilterOperator::Equal, QString::fromUtf8("напитки"))}, false, "Чай Кофе Вода"},
        {"GROUPID", {condition(FilterOperator::Less, QString::fromUtf8("Молочные"))}, false, "Сахар Гречка"},
        // Dates compare as dates; a blank passes no comparison.
        {"DAY",
         {condition(FilterOperator::GreaterEqual, QDate(2024, 3, 3)),
          condition(FilterOperator::Less, QDate(2024, 3, 6))},
         false,
         "Кофе Гречка"},
        {"QTY", {condition(FilterOperator::NotEqual, 1.0)}, false, "Чай Сахар Молоко Гречка"},
        {"QTY", {condition(FilterOperator::IsNull)}, false, "Вода"},
        {"QTY",
         {condition(FilterOperator::IsNotNull), condition(FilterOperator::Greater, 3.0)},
         false,
         "Сахар Молоко"},
    };
    GoodsView g;
    for (const Case& c : cases) {
        ColumnFilter filter;
        filter.kind = ColumnFilter::Kind::Conditions;
        filter.conditions = c.conditions;
        filter.orConditions = c.orJoined;
        g.view->setColumnFilter(g.column(c.field), filter);
        EXPECT_EQ(names(g), QString::fromUtf8(c.names)) << c.field << " " << c.names;
        // The filter is cleared after each case so every case starts from all six rows.
        g.view->clearFilter();
    }
}

TEST(CustomFilter, DialogFromTheDropDownAppliesTwoConditions)
{
    GoodsView g;
    support::Responder responder;
    openCustomFilter(g, "SUM", responder, [](CustomFilterDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Пользовательский фильтр"));
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8("Показать строки, где:")));
        EXPECT_TRUE(labels.contains(QString::fromUtf8("Сумма")));
        EXPECT_EQ(dialog.andButton()->text(), QString::fromUtf8("И"));
        EXPECT_EQ(dialog.orButton()->text(), QString::fromUtf8("ИЛИ"));
        EXPECT_EQ(dialog.findChild<QPushButton*>("filterOk")->text(), QString::fromUtf8("ОК"));
        EXPECT_EQ(dialog.findChild<QPushButton*>("filterCancel")->text(), QString::fromUtf8("Отмена"));
        // A number column offers comparisons, ranges and blanks, no text patterns.
        QStringList operators;
        for (int i = 0; i < dialog.operatorBox(0)->count(); ++i)
            operators << dialog.operatorBox(0)->itemText(i);
        // The first, empty entry stands for no condition. The list has no text patterns such as
        // похоже на.
        EXPECT_EQ(operators,
                  QString::fromUtf8(",равно,не равно,меньше,меньше или равно,больше,больше или равно,"
                                    "между,не между,в списке,не в списке,пусто,не пусто")
                      .split(','));
        // The values drop-down offers the column's texts.
        EXPECT_EQ(dialog.valueBox(0)->itemText(0), QString::fromUtf8("100,50"));

        // The filter is less than 60 OR between 100 and 1000.5. Сахар 50 and Вода 20 pass the
        // first condition, and Чай 100.50 and Кофе 300 pass the second.
        dialog.setOperator(0, FilterOperator::Less);
        dialog.valueBox(0)->setEditText(QString::fromUtf8("60"));
        dialog.orButton()->setChecked(true);
        dialog.setOperator(1, FilterOperator::Between);
        // Only a range operator shows its second value box, so row 0, set to Less, keeps it
        // hidden.
        EXPECT_FALSE(dialog.secondValueBox(1)->isHidden());
        EXPECT_TRUE(dialog.secondValueBox(0)->isHidden());
        dialog.valueBox(1)->setEditText(QString::fromUtf8("100"));
        // The typed bound uses a space between thousands and a comma for decimals, and it is
        // stored as the number 1000.5.
        dialog.secondValueBox(1)->setEditText(QString::fromUtf8("1 000,5"));
        click(dialog, "filterOk");
    });
    EXPECT_EQ(names(g), QString::fromUtf8("Чай Сахар Кофе Вода"));
    const ColumnFilter& filter = g.column("SUM")->filter();
    ASSERT_EQ(filter.kind, ColumnFilter::Kind::Conditions);
    ASSERT_EQ(filter.conditions.size(), 2u);
    EXPECT_TRUE(filter.orConditions);
    EXPECT_DOUBLE_EQ(filter.conditions[1].operand2.toDouble(), 1000.5);

    // Opened again it shows the filter; cancel keeps it.
    openCustomFilter(g, "SUM", responder, [](CustomFilterDialog& dialog) {
        EXPECT_EQ(dialog.selectedOperator(0), FilterOperator::Less);
        EXPECT_EQ(dialog.valueBox(0)->currentText(), QString("60"));
        EXPECT_EQ(dialog.selectedOperator(1), FilterOperator::Between);
        // Reopened, the stored bound is shown again without the thousands space, as 1000,5.
        EXPECT_EQ(dialog.secondValueBox(1)->currentText(), QString::fromUtf8("1000,5"));
        EXPECT_TRUE(dialog.orButton()->isChecked());
        click(dialog, "filterCancel");
    });
    EXPECT_EQ(names(g), QString::fromUtf8("Чай Сахар Кофе Вода"));

    // No condition chosen: the filter is cleared.
    openCustomFilter(g, "SUM", responder, [](CustomFilterDialog& dialog) {
        // With no operator chosen in either row, OK removes the filter instead of storing an empty
        // one, so all six rows return.
        dialog.setOperator(0, std::nullopt);
        dialog.setOperator(1, std::nullopt);
        click(dialog, "filterOk");
    });
    EXPECT_FALSE(g.column("SUM")->filter().isActive());
    EXPECT_EQ(g.view->rowCount(), 6);
}

// The builder's operators beyond the two conditions of old: a list of values typed with
// ";" between them, and for dates the periods counted from today.
TEST(CustomFilter, ListsAndDatePeriods)
{
    GoodsView g;
    support::Responder responder;
    openCustomFilter(g, "NAME", responder, [](CustomFilterDialog& dialog) {
        // A text column offers no date periods such as этот месяц.
        EXPECT_EQ(dialog.operatorBox(0)->findText(QString::fromUtf8("этот месяц")), -1);
        dialog.setOperator(0, FilterOperator::InList);
        // Values are split at semicolons, trimmed and matched ignoring case. The empty piece after
        // the last semicolon is dropped.
        dialog.valueBox(0)->setEditText(QString::fromUtf8("чай; Вода ;"));
        click(dialog, "filterOk");
    });
    EXPECT_EQ(names(g), QString::fromUtf8("Чай Вода"));
    // Shown again as typed values.
    openCustomFilter(g, "NAME", responder, [](CustomFilterDialog& dialog) {
        // The stored values come back joined by a semicolon and a space.
        EXPECT_EQ(dialog.valueBox(0)->currentText(), QString::fromUtf8("чай; Вода"));
        // Switching to NotInList reuses the values already in the box, which keeps the four other
        // names.
        dialog.setOperator(0, FilterOperator::NotInList);
        click(dialog, "filterOk");
    });
    EXPECT_EQ(names(g), QString::fromUtf8("Сахар Кофе Молоко Гречка"));

    GoodsView days;
    openCustomFilter(days, "DAY", responder, [](CustomFilterDialog& dialog) {
        ASSERT_GE(dialog.operatorBox(0)->findText(QString::fromUtf8("прошлая неделя")), 0);
        // Joined with OR, a period keeps a row whose date falls in either period. A blank day
        // fails both, so only Молоко goes.
        dialog.setOperator(0, FilterOperator::Past);
        // A period takes no value.
        EXPECT_FALSE(dialog.valueBox(0)->isEnabled());
        dialog.setOperator(1, FilterOperator::Future);
        dialog.orButton()->setChecked(true);
        click(dialog, "filterOk");
    });
    // The days of 2024 are all past; the milk's blank day is neither.
    EXPECT_EQ(names(days), QString::fromUtf8("Чай Сахар Кофе Гречка Вода"));
}

TEST(CustomFilter, TextColumnsOfferPatternsAndTheirHint)
{
    GoodsView g;
    support::Responder responder;
    openCustomFilter(g, "NAME", responder, [](CustomFilterDialog& dialog) {
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8("Используйте _ для обозначения одного символа")));
        EXPECT_TRUE(labels.contains(
            QString::fromUtf8("Используйте % для обозначения любой последовательности символов")));
        EXPECT_GE(dialog.operatorBox(0)->findText(QString::fromUtf8("похоже на")), 0);
        EXPECT_GE(dialog.operatorBox(0)->findText(QString::fromUtf8("начинается с")), 0);
        dialog.setOperator(0, FilterOperator::Like);
        // % matches any run of characters and _ exactly one, so Гречка and Вода, which end in а
        // itself, fail.
        dialog.valueBox(0)->setEditText(QString::fromUtf8("%а_"));
        click(dialog, "filterOk");
    });
    // A letter "а" with one character after it ends the name.
    EXPECT_EQ(names(g), QString::fromUtf8("Чай Сахар"));
}

TEST(CustomFilter, ValueOfTheWrongKindIsRefusedAndTheDialogStays)
{
    GoodsView g;
    support::Responder responder;
    openCustomFilter(g, "DAY", responder, [&](CustomFilterDialog& dialog) {
        // Greater on a date column needs a date, and вчера does not parse as one.
        dialog.setOperator(0, FilterOperator::Greater);
        dialog.valueBox(0)->setEditText(QString::fromUtf8("вчера"));
        click(dialog, "filterOk");
        // OK on a bad value shows a message and leaves the dialog open with no filter applied, so
        // the handler can correct the value and press OK again.
        EXPECT_EQ(responder.messageTexts(), QStringList({QString::fromUtf8("Недопустимое значение")}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(g.column("DAY")->filter().isActive());
        // A day and month without leading zeros are accepted. 4.3.2024 keeps the days after 4
        // March: Гречка on the 5th and Вода on the 6th.
        dialog.valueBox(0)->setEditText(QString::fromUtf8("4.3.2024"));
        click(dialog, "filterOk");
    });
    EXPECT_EQ(names(g), QString::fromUtf8("Гречка Вода"));
}
