/*
 * Checks the grid's cell editor properties: how each kind turns a stored field value into shown
 * text, a check state or an icon, and how a standalone editor widget takes a value through
 * setEditorValue and gives it back through editorValue. Some tests use a properties object alone.
 * Others attach it to a column of a GoodsView with setProperties and read the result through the
 * view's model and rowDisplayText. Lookups read names from the fixture's groups list, keyed by ID.
 */
#include "gridfixture.h"
#include "platform/grid/editors.h"
#include "platform/grid/editrepository.h"
#include "platform/grid/gridtablemodel.h"
#include "platform/grid/tablewidgets.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace platform::grid;

TEST(CheckBoxColumn, MapsValuesToTicksAndBack)
{
    gridtest::GoodsView g;
    CheckBoxProperties check;
    // QTY holds 2, 5, 1, 4, 3 and blank in rows 0 to 5, so only row 1 matches the checked value
    // and only row 2 matches the unchecked one.
    check.setValueChecked(5.0);
    check.setValueUnchecked(1.0);
    g.column("QTY")->setProperties(&check);
    const int c = g.view->indexOf(g.column("QTY"));
    auto state = [&](int row) { return g.view->model()->index(row, c).data(Qt::CheckStateRole).toInt(); };
    EXPECT_EQ(state(1), Qt::Checked);   // 5
    EXPECT_EQ(state(2), Qt::Unchecked); // 1
    EXPECT_EQ(state(5), Qt::Unchecked); // empty shows unchecked without a grey state
    EXPECT_EQ(state(0), Qt::Unchecked); // 2: neither value
    // A check box column shows its state as a tick only, so the display text is empty even for a
    // matching value.
    EXPECT_EQ(g.view->rowDisplayText(1, "QTY"), QString());
    EXPECT_TRUE(g.view->model()->flags(g.view->model()->index(2, c)) & Qt::ItemIsUserCheckable);

    // Ticking row 2 writes the checked value back to field 4: QTY of the Кофе line goes from 1 to
    // 5.
    ASSERT_TRUE(g.view->model()->setData(g.view->model()->index(2, c), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(g.lines.field(4).valueAt(2).toDouble(), 5.0);
    // Once grayed states are allowed, a null value maps to PartiallyChecked instead of Unchecked.
    check.setAllowGrayed(true);
    EXPECT_EQ(check.checkState(QVariant()), Qt::PartiallyChecked);
}

TEST(ImageComboColumn, ShowsDescriptionAndImageOfTheValue)
{
    gridtest::GoodsView g;
    ImageComboBoxProperties choice;
    QPixmap red(8, 8);
    red.fill(Qt::red);
    choice.setImages({QIcon(red)});
    // Each item is a value, a description and an image index, and index -1 gives no image. That is
    // why row 1 (GROUPID 2) has no decoration below.
    choice.setItems({{1, QString::fromUtf8("Разрешено"), 0}, {2, QString::fromUtf8("Запрет"), -1}});
    g.column("GROUPID")->setProperties(&choice);
    EXPECT_EQ(g.view->rowDisplayText(0, "GROUPID"), QString::fromUtf8("Разрешено"));
    EXPECT_EQ(g.view->rowDisplayText(1, "GROUPID"), QString::fromUtf8("Запрет"));
    EXPECT_EQ(g.view->rowDisplayText(3, "GROUPID"), QString()); // 3 is no item
    const int c = g.view->indexOf(g.column("GROUPID"));
    // Row 0 holds GROUPID 1, whose item points at image 0, the red icon.
    EXPECT_TRUE(g.view->model()->index(0, c).data(Qt::DecorationRole).canConvert<QIcon>());
    EXPECT_FALSE(g.view->model()->index(1, c).data(Qt::DecorationRole).isValid());

    // The editor is created without a parent, so the unique_ptr owns it and deletes it.
    std::unique_ptr<QWidget> editor(choice.createEditor(nullptr));
    choice.setEditorValue(editor.get(), 2);
    EXPECT_EQ(choice.editorValue(editor.get()).toInt(), 2);
}

TEST(LookupEditor, EditsKeysByChoosingNamesSortedAsTheItemSays)
{
    gridtest::Goods goods;
    // Sorting by display text reorders the drop-down but not the keys behind it: the list source
    // holds 1 Напитки, 2 Бакалея, 3 Молочные.
    goods.groupLookup.setSortedByDisplayText(true);
    std::unique_ptr<QWidget> editor(goods.groupLookup.createEditor(nullptr));
    auto* combo = qobject_cast<LookupComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, QString::fromUtf8("Бакалея Молочные Напитки").split(' '));
    // Key 1 selects Напитки, which sorts last, so the key is matched by value and not by position.
    goods.groupLookup.setEditorValue(combo, 1);
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("Напитки"));
    // Position 1 of the sorted list is Молочные, whose key is 3.
    combo->setCurrentIndex(1);
    EXPECT_EQ(goods.groupLookup.editorValue(combo).toInt(), 3);
}

TEST(LookupEditor, EditingACellWritesTheChosenKey)
{
    gridtest::GoodsView g;
    // Row 0 is the Чай line with GROUPID 1, so the combo that opens starts on Напитки.
    const QModelIndex cell = g.view->model()->index(0, g.view->indexOf(g.column("GROUPID")));
    GridTableWidget* table = g.view->tableWidget();
    table->setCurrentIndex(cell);
    table->edit(cell);
    auto* combo = table->findChild<LookupComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("Напитки"));
    combo->setCurrentIndex(combo->findText(QString::fromUtf8("Молочные")));
    // setModelData is called directly to commit the choice as the delegate would when editing
    // ends. Afterwards the field holds key 3 and the cell shows its name.
    table->itemDelegate()->setModelData(combo, g.view->model(), cell);
    EXPECT_EQ(g.lines.field(2).valueAt(0).toInt(), 3);
    EXPECT_EQ(g.view->rowDisplayText(0, "GROUPID"), QString::fromUtf8("Молочные"));
}

TEST(LookupComboBox, ReportsEveryChangeOfItsValue)
{
    gridtest::Goods goods;
    LookupComboBox combo;
    combo.setProperties(&goods.groupLookup);
    // editValueChanged must fire once for each real change. Setting the same key twice counts
    // once, and an index change made on the box counts too.
    QSignalSpy changed(&combo, &LookupComboBox::editValueChanged);
    combo.setValue(2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(combo.currentText(), QString::fromUtf8("Бакалея"));
    combo.setValue(2);
    EXPECT_EQ(changed.count(), 1);
    combo.setCurrentIndex(combo.findText(QString::fromUtf8("Молочные")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(combo.value().toInt(), 3);
    // The list reloaded: the box shows the new name for the same key.
    goods.groups.moveTo(2);
    // Row 2 of the groups list is key 3. Renaming it and posting must reach the combo, which keeps
    // key 3 selected while its text changes.
    goods.groups.edit();
    goods.groups.field(1).setValue(QString::fromUtf8("Молоко и сыр"));
    goods.groups.post();
    EXPECT_EQ(combo.currentText(), QString::fromUtf8("Молоко и сыр"));
    EXPECT_EQ(combo.value().toInt(), 3);
}

TEST(ExtLookup, DropDownIsAGridWithHiddenColumns)
{
    gridtest::Goods goods;
    ExtLookupComboBoxProperties ext;
    ext.setListSource(&goods.groupsSource);
    ext.setKeyFieldNames("ID");
    ext.setListColumns(
        {{.fieldName = "ID", .visible = false}, {.fieldName = "NAME", .caption = "Наименование"}});
    ext.setDisplayFieldName("NAME");
    // The key 2 is looked up through the key field ID, and the display field NAME gives its text.
    EXPECT_EQ(ext.displayText(2).value(), QString::fromUtf8("Бакалея"));
    std::unique_ptr<QWidget> editor(ext.createEditor(nullptr));
    auto* combo = qobject_cast<LookupComboBox*>(editor.get());
    // The drop-down of an extended lookup is a tree view, so it can show a header and several
    // columns.
    auto* grid = qobject_cast<QTreeView*>(combo->view());
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->header()->isHidden());
    // The ID column stays in the model for the keys but is hidden in the drop-down. Column 1 takes
    // its caption from the list column, not from the field name.
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(combo->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Наименование"));
}

TEST(DateEdit, CanBeEmptyAndHasClearAndTodayButtons)
{
    DateEdit edit;
    // A fresh DateEdit holds no date, not today or a minimum date.
    EXPECT_FALSE(edit.value().isValid());
    // The Today and Clear buttons are found by object name inside the calendar popup.
    auto* today = edit.calendarWidget()->findChild<QPushButton*>("dateTodayButton");
    auto* clear = edit.calendarWidget()->findChild<QPushButton*>("dateClearButton");
    ASSERT_NE(today, nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(today->text(), QString::fromUtf8("Сегодня"));
    EXPECT_EQ(clear->text(), QString::fromUtf8("Очистить"));
    today->click();
    EXPECT_EQ(edit.value(), QDate::currentDate());
    edit.setValue(QDate(2024, 3, 8));
    // Dates show day first, with two-digit day and month and dots: 8 March 2024 reads 08.03.2024.
    EXPECT_EQ(edit.text(), QString("08.03.2024"));
    clear->click();
    EXPECT_FALSE(edit.value().isValid());

    DateEditProperties properties;
    std::unique_ptr<QWidget> editor(properties.createEditor(nullptr));
    properties.setEditorValue(editor.get(), QDate(2024, 1, 31));
    EXPECT_EQ(properties.editorValue(editor.get()).toDate(), QDate(2024, 1, 31));
    // An invalid QVariant clears the editor, and reading it back gives an invalid QVariant again,
    // so an empty date survives the round trip.
    properties.setEditorValue(editor.get(), QVariant());
    EXPECT_FALSE(properties.editorValue(editor.get()).isValid());
}

TEST(CalcEdit, EvaluatesExpressions)
{
    struct Case
    {
        const char* text;
        std::optional<double> value;
    };
    // The cases cover precedence, brackets, a comma as decimal point, unary minus and a no-break
    // space as thousands separator. Division by zero, a dangling operator and letters each give no
    // value.
    const Case cases[] = {{"2+3*4", 14.0},       {"(2+3)*4", 20.0},    {"10/4", 2.5},
                          {"1,5*2", 3.0},        {"-3+1", -2.0},       {"1\u00A0000,5", 1000.5},
                          {"1/0", std::nullopt}, {"2+", std::nullopt}, {"abc", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(evaluateExpression(QString::fromUtf8(c.text)), c.value) << c.text;

    CalcEdit edit;
    // With thousand separators on, evaluate replaces the expression by its formatted result:
    // 1200*3 gives 3600, shown with a no-break space as 3 600.
    edit.setThousandSeparator(true);
    edit.setText("1200*3");
    EXPECT_TRUE(edit.evaluate());
    EXPECT_EQ(edit.value(), 3600.0);
    EXPECT_EQ(edit.text(), QString::fromUtf8("3\u00A0600"));
    // A failed evaluation leaves value() at the last good result, 3600.
    edit.setText("x");
    EXPECT_FALSE(edit.evaluate());
    EXPECT_EQ(edit.value(), 3600.0);

    CalcEditProperties money;
    money.setThousandSeparator(true);
    // Display text groups thousands with no-break spaces and uses a comma for decimals, as in 1
    // 234 567,25.
    EXPECT_EQ(money.displayText(1234567.25).value(), QString::fromUtf8("1\u00A0234\u00A0567,25"));
}

TEST(Editors, PasswordSpinAndTextEditors)
{
    MaskEditProperties password;
    password.setPassword(true);
    // The password mask puts one asterisk per character, so secret gives six.
    EXPECT_EQ(password.displayText(QString("secret")).value(), QString("******"));
    std::unique_ptr<QWidget> edit(password.createEditor(nullptr));
    EXPECT_EQ(qobject_cast<QLineEdit*>(edit.get())->echoMode(), QLineEdit::Password);

    SpinEditProperties spin;
    spin.setRange(0, 100);
    std::unique_ptr<QWidget> spinEditor(spin.createEditor(nullptr));
    // A value beyond the range is clamped: 250 becomes the maximum, 100.
    spin.setEditorValue(spinEditor.get(), 250);
    EXPECT_EQ(spin.editorValue(spinEditor.get()).toInt(), 100);
    // A new editor is created after setDecimals, and it rounds 12.345 to two places, giving 12.35.
    spin.setDecimals(2);
    std::unique_ptr<QWidget> number(spin.createEditor(nullptr));
    spin.setEditorValue(number.get(), 12.345);
    EXPECT_DOUBLE_EQ(spin.editorValue(number.get()).toDouble(), 12.35);

    TextEditProperties text;
    text.setMaxLength(3);
    std::unique_ptr<QWidget> line(text.createEditor(nullptr));
    // The maximum length cuts longer text on the way in: abcdef keeps its first three characters.
    text.setEditorValue(line.get(), QString("abcdef"));
    EXPECT_EQ(text.editorValue(line.get()).toString(), QString("abc"));
}

TEST(Editors, ImageOfABlobField)
{
    // A 20 by 10 picture is saved as PNG bytes, the form a blob field holds.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ImageProperties picture;
    const QPixmap shown = picture.decoration(bytes).value<QPixmap>();
    // The decoration is scaled to a height of 16 pixels, here up from 10.
    EXPECT_EQ(shown.height(), 16);
    EXPECT_FALSE(picture.decoration(QByteArray("not a picture")).isValid());
    EXPECT_EQ(picture.displayText(bytes).value(), QString());
    // An image column has no cell editor: createEditor returns null.
    EXPECT_EQ(picture.createEditor(nullptr), nullptr);
}

TEST(EditRepository, ColumnsShareAnItemByName)
{
    gridtest::GoodsView g;
    EditRepository repository;
    // add returns the item with its own type, so it can still be set up after registration. item
    // finds it by the same name and returns null for an unknown name.
    auto* places = repository.add("cxEditRepLookupGroups", new LookupComboBoxProperties);
    places->setListSource(&g.groupsSource);
    places->setKeyFieldNames("ID");
    places->setListColumns({{.fieldName = "NAME"}});
    EXPECT_EQ(repository.item("cxEditRepLookupGroups"), places);
    EXPECT_EQ(repository.item("missing"), nullptr);
    // A second column on the same GROUPID field shares the repository item. Row 4, Гречка, has
    // group 2, shown as Бакалея.
    GridColumn* second = g.view->createColumn("GROUPID", QString::fromUtf8("Группа ещё раз"));
    second->setProperties(repository.item("cxEditRepLookupGroups"));
    EXPECT_EQ(g.view->cellDisplayText(4, second), QString::fromUtf8("Бакалея"));
}
