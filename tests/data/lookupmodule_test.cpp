// The lookup data module on a copy of the fixture: the twenty-two lists that its
// connection loads, the lookup items over them, and the goods-level defaults.
#include "data/KorvelFBData.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "platform/grid/gridlookupcombobox.h"
#include "platform/grid/tableview.h"
#include "platform/grid/tablewidgets.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test builds the module after the shared state points at a fresh copy of the fixture. The
// tests check that the connection comes up without the role set here.
class LookupModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        support::pointSharedStateAt(db);
        // The role is not used by this connection.
        KorvelGlobalVar::ARole = QStringLiteral("NO_SUCH_ROLE");
        module = std::make_unique<TFBDataModul>();
    }

    void run(const QString& sql)
    {
        auto connection = db.connection();
        platform::db::Script script(*connection);
        script.setText(sql);
        script.execute();
        connection->close();
    }

    QString itemText(const char* item, const QVariant& key) const
    {
        // EXPECT_NE records a missing item without stopping. The empty return then makes the
        // caller's comparison fail under the same item name.
        LookupItem* lookup = module->lookupItem(QString::fromLatin1(item));
        EXPECT_NE(lookup, nullptr) << item;
        // resolve() maps a key to the item's display text. An unknown id or a null key gives an
        // empty string.
        return lookup ? lookup->resolve(key) : QString();
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    std::unique_ptr<TFBDataModul> module;
};

TEST_F(LookupModule, TheFirstOpenConnectsAndLoadsEveryListInOrder)
{
    std::vector<QString> opened;
    // Each list's objectName is recorded the moment it becomes active, so the vector holds the
    // order of loading. The lambda captures the list pointer so it knows which list fired.
    for (platform::dataset::Dataset* list : module->lookupLists())
        QObject::connect(list, &platform::dataset::Dataset::activeChanged, [&opened, list](bool active) {
            if (active)
                opened.push_back(list->objectName());
        });
    EXPECT_FALSE(module->UniConnectionFB.isConnected());
    // Opening this one query is enough to connect and load every lookup list. Before that call the
    // connection is closed.
    module->UniQryListTypePriceInit.open();
    EXPECT_TRUE(module->UniConnectionFB.isConnected());
    // ARole was set to a missing role in SetUp. The role stays empty, so this connection never
    // sets one.
    EXPECT_TRUE(module->UniConnectionFB.role().isEmpty());

    const std::vector<QString> order = {"pFIBDSLookupPlace",          "pFIBDSLokupSH",
                                        "pFIBDSLookupClient",         "pFIBDSLookupTypeDoc",
                                        "pFIBDSLookupFirm",           "pFIBDSLookupWares",
                                        "pFIBDSLookupWaresGroup",     "pFIBDSLookupSellers",
                                        "pFIBDSBudjetState",          "pFIBDSLookupOtdel",
                                        "pFIBDSLookupCountries",      "pFIBDSLookupBrends",
                                        "pFIBDSLookupFactories",      "pFIBDSLookupTransport",
                                        "pFIBDSLookupTypeCost",       "pFIBDSLookupVal",
                                        "pFIBDSListWaresGroup",       "pFIBDSLookupTNVD",
                                        "pFIBDSLookupWaresForCustom", "pFIBDSLookupTypeOper",
                                        "UniQrylevelOfWares",         "UniQueryLookupUsers"};
    // All 22 lists open, in this order. pFIBDSLookupIntellic is not among them and stays closed.
    EXPECT_EQ(opened, order);
    for (platform::dataset::Dataset* list : module->lookupLists())
        EXPECT_GT(list->recordCount(), 0) << list->objectName().toStdString();
    EXPECT_EQ(module->DSLookupWares.dataset(), &module->pFIBDSLookupWares);
    EXPECT_EQ(module->DSLookupPlace.dataset(), &module->pFIBDSLookupPlace);
    EXPECT_FALSE(module->pFIBDSLookupIntellic.isActive());
}

TEST_F(LookupModule, ItemsResolveIdsToTheirDisplayColumns)
{
    // The first open loads the lists, which every item needs before it can resolve anything.
    module->UniQryListTypePriceInit.open();
    struct Row
    {
        const char* item;
        QVariant key;
        const char* text;
    };
    const Row rows[] = {
        {"cxEditRepLookupFIBPlusLookupComboBoxWares", 1, "Молоко 3,2% 1 л"},
        {"cxEditRepLookupFIBPlusLookupComboBoxPlace", 2, "Магазин №1 (ул. Ленина)"},
        {"cxEditRepLookupFIBPlusLookupComboBoxFirm", 2, "ООО \"Коровель Трейд\""},
        {"cxEditRepLookupFIBPlusLookupComboBoxClient", 10, "ООО \"Молочный завод\""},
        {"cxEditRepLookupFIBPlusLookupComboBoxTypeDocs", 2, "Реализация (чек)"},
        {"cxEditRepLookupFIBPlusLookupComboBoxWaresGroup", 111, "Молоко"},
        {"cxEditRepLookupFIBPlusLookupComboBoxLookupSellers", 12, "ООО \"Бакалея-Импорт\""},
        {"cxEditRepLookupFIBPlusLookupComboBoxListCountries", 3, "Китай"},
        {"cxEditRepLookupFIBPlusLookupComboBoxListBrends", 2, "Ахмад"},
        {"cxEditRepLookupFIBPlusLookupComboBoxListFactories", 2, "Ahmad Tea Ltd"},
        {"cxEditRepLookupFIBPlusLookupComboBoxListVal", 3, "EUR"},
        {"cxEditRepLookupFIBPlusLookupComboBoxLevelOfWares", 4, "Премиум"},
        {"cxEditRepLookupFIBPlusLookupComboBoxWaresForCustom", 10, "Чай зеленый в пакетиках"},
        {"cxEditRepLookupFIBPlusLookupComboBoxLookupStateB", 3, "Реклама"},
        {"cxEditRepLookupFIBPlusLookupComboBoxOtdel", 1, "Отдел закупок"},
        {"cxEditRepLookupFIBPlusLookupComboBoxListTypeOfCost", 2, "Переменные"},
        // An id with no row and an empty cell show nothing.
        {"cxEditRepLookupFIBPlusLookupComboBoxWares", 999, ""},
        {"cxEditRepLookupFIBPlusLookupComboBoxWares", QVariant(), ""},
        // Items without a list source show nothing.
        {"cxEditRepLookupFIBPlusLookupComboBoxListTransport", 1, ""},
    };
    // Each item looks the key up in its own list and returns that list's display column, such as
    // the goods name for id 1.
    for (const Row& r : rows)
        EXPECT_EQ(itemText(r.item, r.key), QString::fromUtf8(r.text))
            << r.item << " " << r.key.toString().toStdString();

    LookupItem* wares = module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWares"));
    // The goods item shows two columns in its drop-down, the second being OUTCODE, and it is in
    // grid mode.
    ASSERT_EQ(wares->listColumns().size(), 2u);
    EXPECT_EQ(wares->listColumns()[1].fieldName, QStringLiteral("OUTCODE"));
    EXPECT_TRUE(wares->gridMode());
}

TEST_F(LookupModule, SortedItemsListInAlphabeticOrderAndOthersInListOrder)
{
    module->UniQryListTypePriceInit.open();
    LookupItem* sellers =
        module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxLookupSellers"));
    // Sorted items order by display text, not by key. The keys therefore come out as 12, 10, 11
    // because their names sort that way.
    EXPECT_EQ(sellers->sortedTexts(),
              (QStringList{"ООО \"Бакалея-Импорт\"", "ООО \"Молочный завод\"", "ООО \"Хлебокомбинат\""}));
    EXPECT_EQ(sellers->sortedKeys(), (std::vector<QVariant>{12, 10, 11}));

    LookupItem* places = module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxPlace"));
    EXPECT_EQ(places->sortedTexts().front(), QStringLiteral("Магазин №1 (ул. Ленина)"));
    EXPECT_EQ(places->sortedTexts().back(), QStringLiteral("Центральный склад"));

    LookupItem* firms = module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxFirm"));
    // The firm item is not sorted by display text, so its entries keep the order of the list.
    EXPECT_FALSE(firms->isSortedByDisplayText());
}

TEST_F(LookupModule, BeforeTheFirstConnectNoItemOpensAList)
{
    // Before the first open, asking an item for a text or its keys opens neither the connection
    // nor a list. It just returns nothing.
    EXPECT_EQ(itemText("cxEditRepLookupFIBPlusLookupComboBoxListBrends", 1), QString());
    EXPECT_TRUE(module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWares"))
                    ->sortedKeys()
                    .empty());
    EXPECT_FALSE(module->UniConnectionFB.isConnected());
}

TEST_F(LookupModule, AListClosedElsewhereIsOpenedAgainWhenAnItemNeedsIt)
{
    module->UniQryListTypePriceInit.open();
    // The list editor closes these two when its brand and manufacturer lists end.
    module->pFIBDSLookupBrends.close();
    module->pFIBDSLookupFactories.close();
    // Resolving through the brand item reopens its closed list on demand and gives the real name.
    EXPECT_EQ(itemText("cxEditRepLookupFIBPlusLookupComboBoxListBrends", 1), QStringLiteral("Простоквашино"));
    EXPECT_TRUE(module->pFIBDSLookupBrends.isActive());
    EXPECT_EQ(module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxListFactories"))
                  ->sortedTexts(),
              (QStringList{"АО \"Молочный комбинат\"", "Ahmad Tea Ltd"}));
}

// Lists are loaded once per connection. A row committed later stays invisible until the connection
// and every list have been closed and the loading query is opened again.
TEST_F(LookupModule, ListsAreSnapshotsUntilTheNextConnect)
{
    module->UniQryListTypePriceInit.open();
    run(QStringLiteral(
        "insert into LISTCLIENTSELLERS (ID, NAME) values (13, 'ООО \"Новый поставщик\"'); commit;"));
    EXPECT_EQ(itemText("cxEditRepLookupFIBPlusLookupComboBoxLookupSellers", 13), QString());
    module->UniConnectionFB.close();
    for (platform::dataset::Dataset* list : module->lookupLists())
        list->close();
    module->UniQryListTypePriceInit.open();
    EXPECT_EQ(itemText("cxEditRepLookupFIBPlusLookupComboBoxLookupSellers", 13),
              QStringLiteral("ООО \"Новый поставщик\""));
}

TEST_F(LookupModule, AMissingListTableStopsTheLoadAtThatList)
{
    // VC_LIST_BRAND is read by the twelfth list, pFIBDSLookupBrends, at index 11.
    run(QStringLiteral("drop table VC_LIST_BRAND;"));
    // The load stops at that list, so exactly the first 11 lists (indices 0 to 10) stay active.
    EXPECT_THROW(module->UniQryListTypePriceInit.open(), platform::db::DbError);
    const std::vector<platform::dataset::Dataset*> lists = module->lookupLists();
    for (std::size_t i = 0; i < lists.size(); ++i)
        EXPECT_EQ(lists[i]->isActive(), i < 11) << lists[i]->objectName().toStdString();
    // The connection is closed again, so the next open retries the load.
    EXPECT_FALSE(module->UniConnectionFB.isConnected());
}

TEST_F(LookupModule, AnEmptyPortFailsBeforeAnyListOpens)
{
    // With no port the connect fails before any list is touched, so no list is left active.
    KorvelGlobalVar::APort.clear();
    EXPECT_THROW(module->UniQryListTypePriceInit.open(), platform::db::DbError);
    for (platform::dataset::Dataset* list : module->lookupLists())
        EXPECT_FALSE(list->isActive());
}

TEST_F(LookupModule, ANewGoodsLevelTakesTheChosenLevelTypeAndAKeyWhenPosted)
{
    // TempVar is the level type a new row takes: append() fills TYPELEVEL with 3 before any field
    // is set.
    KorvelGlobalVar::TempVar = 3;
    platform::dataset::Query& levels = module->pFIBDSListLevelsForWares;
    levels.open();
    levels.append();
    EXPECT_EQ(levels.fieldByName(QStringLiteral("TYPELEVEL")).asInteger(), 3);
    levels.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Сезонный"));
    // IDLEVEL is filled on post with a key above zero. The commit through UniTransactionMain then
    // makes the row visible on a separate connection.
    levels.post();
    EXPECT_GT(levels.fieldByName(QStringLiteral("IDLEVEL")).asInteger(), 0);
    module->UniTransactionMain.commit();
    auto connection = db.connection();
    EXPECT_EQ(support::queryValue(*connection, QStringLiteral("select TYPELEVEL from ANLISTLEVELSFORWARES "
                                                              "where NAME = 'Сезонный'"))
                  .toInt(),
              3);
}

TEST_F(LookupModule, TheScriptRunsOnTheLookupConnection)
{
    // The script mixes lower-case and capitalised commits, as the recipes do. Its rows are
    // committed on the lookup connection and counted through another connection.
    module->pFIBScriptForData.setText(
        QStringLiteral("delete from BUFFERDATA where USERID = 1 and AOBJECT = 4;\ncommit;\n"
                       "Update OR INSERT into BUFFERDATA values (1, 4, 7) MATCHING (USERID, AOBJECT, AID);\n"
                       "Commit;"));
    module->pFIBScriptForData.execute();
    auto connection = db.connection();
    EXPECT_EQ(
        support::queryValue(*connection, QStringLiteral("select count(*) from BUFFERDATA where USERID = 1 "
                                                        "and AOBJECT = 4 and AID = 7"))
            .toInt(),
        1);
}

// The extended items and the drop-down views of the grid-view repository.
class ExtendedLookup : public LookupModule
{
protected:
    // The lists are loaded before each extended test, because the drop-down views and the edits
    // read them.
    void SetUp() override
    {
        LookupModule::SetUp();
        module->UniQryListTypePriceInit.open();
    }

    // A shown edit of the extended client item, as a grid cell or a form would hold it.
    std::unique_ptr<platform::grid::GridLookupComboBox> clientEdit()
    {
        LookupItem* item =
            module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusExtLookupComboBoxClient"));
        std::unique_ptr<platform::grid::GridLookupComboBox> edit(
            qobject_cast<platform::grid::GridLookupComboBox*>(item->createEditor(nullptr)));
        if (edit) {
            // The editor is given a size and shown, so the popup and the key handling work as they
            // would on a form.
            edit->resize(200, 24);
            edit->show();
        }
        return edit;
    }

    // Types Cyrillic text key by key, as a keyboard does.
    static void typeText(QWidget* widget, const QString& text)
    {
        // Each character goes through key handling as a text event with Key_unknown, so the edit's
        // incremental search runs on every key. setText would not trigger it.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    static QStringList visibleColumns(const platform::grid::TableView& view)
    {
        QStringList fields;
        for (int c = 0; c < view.columnCount(); ++c) {
            // Hidden columns such as ID and IDHOLDING are skipped. Only the fields a user sees are
            // collected.
            if (view.column(c)->isVisible())
                fields << view.column(c)->fieldName();
        }
        return fields;
    }

    static QStringList columnTexts(const platform::grid::TableView& view, const QString& field)
    {
        QStringList texts;
        for (int row = 0; row < view.rowCount(); ++row)
            texts << view.rowDisplayText(row, field);
        return texts;
    }

    static void clickRowOf(platform::grid::TableView& view, int record)
    {
        // The dataset record is mapped to the view row, and the click lands on the centre of that
        // row's NAME cell. The row can differ from the record when the view orders rows
        // differently.
        platform::grid::GridTableWidget* table = view.tableWidget();
        const int nameColumn = view.indexOf(view.columnByFieldName(QStringLiteral("NAME")));
        const QModelIndex cell = table->model()->index(view.rowOfRecord(record), nameColumn);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    }

    int clientRecord(int id) const
    {
        // A linear scan of the ID field. It returns the record index, or -1 if no client has the
        // id.
        const platform::dataset::Field& key = module->pFIBDSLookupClient.fieldByName(QStringLiteral("ID"));
        for (int row = 0; row < module->pFIBDSLookupClient.recordCount(); ++row) {
            if (key.valueAt(row).toInt() == id)
                return row;
        }
        return -1;
    }
};

TEST_F(ExtendedLookup, TheDropDownViewsShowTheirColumnsOverTheLists)
{
    // The repository holds exactly these two table views, in this order.
    EXPECT_EQ(module->cxGridViewRepLookupFIBplus.names(),
              (QStringList{"cxGridViewRepLookupFIBplusTableViewClient",
                           "cxGridViewRepLookupFIBplusTableViewWares"}));

    const platform::grid::TableView& clients = *module->cxGridViewRepLookupFIBplusTableViewClient;
    // The client view has four columns over the client list, and only NAME and TYPE are visible.
    // Its five rows keep the list's order.
    ASSERT_EQ(clients.columnCount(), 4);
    EXPECT_EQ(clients.column(0)->fieldName(), QStringLiteral("ID"));
    EXPECT_EQ(clients.column(3)->fieldName(), QStringLiteral("IDHOLDING"));
    EXPECT_EQ(visibleColumns(clients), (QStringList{"NAME", "TYPE"}));
    EXPECT_EQ(clients.rowCount(), 5);
    EXPECT_EQ(columnTexts(clients, QStringLiteral("NAME")),
              (QStringList{"Розничный покупатель", "ООО \"Оптовик\"", "ООО \"Молочный завод\"",
                           "ООО \"Хлебокомбинат\"", "ООО \"Бакалея-Импорт\""}));
    EXPECT_EQ(columnTexts(clients, QStringLiteral("TYPE")), (QStringList{"1", "1", "2", "2", "2"}));
    // The hidden IDHOLDING column still holds data: row 4's value is 12.
    EXPECT_EQ(clients.rowValue(4, QStringLiteral("IDHOLDING")).toInt(), 12);

    const platform::grid::TableView& wares = *module->cxGridViewRepLookupFIBplusTableViewWares;
    EXPECT_EQ(visibleColumns(wares), (QStringList{"OUTID", "OUTNAME", "OUTCODE"}));
    // The goods view shows OUTID, OUTNAME and OUTCODE over ten goods rows.
    ASSERT_EQ(wares.rowCount(), 10);
    EXPECT_EQ(wares.rowDisplayText(0, QStringLiteral("OUTNAME")), QStringLiteral("Молоко 3,2% 1 л"));
    EXPECT_EQ(wares.rowDisplayText(9, QStringLiteral("OUTCODE")), QStringLiteral("Б-004"));

    // The items show their display field and drop down these views.
    LookupItem* client = module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusExtLookupComboBoxClient"));
    // The extended items drop down these exact view objects rather than copies, and resolve keys
    // through the same lists.
    EXPECT_EQ(client->dropDownView(), &clients);
    EXPECT_EQ(client->resolve(12), QStringLiteral("ООО \"Бакалея-Импорт\""));
    LookupItem* goods =
        module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusExtLookupComboBoxWaresCode"));
    EXPECT_EQ(goods->dropDownView(), &wares);
    EXPECT_EQ(goods->resolve(9), QStringLiteral("Чай черный 100 пак."));
}

TEST_F(ExtendedLookup, ChoosingARowInTheDropDownSetsTheIdAndTheEditShowsTheName)
{
    auto edit = clientEdit();
    ASSERT_NE(edit, nullptr);
    platform::grid::TableView* view = module->cxGridViewRepLookupFIBplusTableViewClient;
    QSignalSpy changed(edit.get(), &platform::grid::GridLookupComboBox::editValueChanged);
    // setValue shows the client name for id 10 and emits editValueChanged, the first of the two
    // signals counted below.
    edit->setValue(10);
    EXPECT_EQ(edit->text(), QStringLiteral("ООО \"Молочный завод\""));

    // Showing the popup moves the shared view into the edit's drop-down frame and focuses the row
    // holding the current value.
    edit->showPopup();
    ASSERT_TRUE(edit->isPopupVisible());
    // The view is lent to the drop-down, focused on the row of the value.
    EXPECT_EQ(view->window(), edit->findChild<QFrame*>(QStringLiteral("gridLookupDropDown")));
    EXPECT_EQ(view->focusedRecord(), clientRecord(10));

    // The click on client 11's row chooses it, closes the popup, changes the value and emits the
    // second editValueChanged.
    clickRowOf(*view, clientRecord(11));
    EXPECT_FALSE(edit->isPopupVisible());
    EXPECT_EQ(edit->value().toInt(), 11);
    EXPECT_EQ(edit->text(), QStringLiteral("ООО \"Хлебокомбинат\""));
    EXPECT_EQ(changed.count(), 2);
    // Given back to the repository once closed.
    EXPECT_EQ(view->parentWidget(), nullptr);

    // Enter chooses the focused row; Escape closes and keeps the value.
    edit->showPopup();
    view->setFocusedRowIndex(view->rowOfRecord(clientRecord(1)));
    // Escape closes the popup without taking the newly focused row, so the value stays 11.
    QTest::keyClick(view->tableWidget(), Qt::Key_Escape);
    EXPECT_FALSE(edit->isPopupVisible());
    EXPECT_EQ(edit->value().toInt(), 11);
    edit->showPopup();
    view->setFocusedRowIndex(view->rowOfRecord(clientRecord(1)));
    // Return takes the focused row, client 1, and the edit shows that client's name.
    QTest::keyClick(view->tableWidget(), Qt::Key_Return);
    EXPECT_EQ(edit->value().toInt(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("Розничный покупатель"));
}

TEST_F(ExtendedLookup, TypingSearchesTheDisplayFieldAndRefusesWhatNoRowContinues)
{
    auto edit = clientEdit();
    ASSERT_NE(edit, nullptr);
    QLineEdit* line = edit->lineEdit();
    line->setFocus();
    // The lower-case input still matches, so the search ignores case. The first name that
    // continues the input is taken (client 11), the text is completed, and the completed part is
    // selected.
    typeText(line, QStringLiteral("ооо \"х"));
    EXPECT_EQ(edit->value().toInt(), 11);
    EXPECT_EQ(line->text(), QStringLiteral("ООО \"Хлебокомбинат\""));
    EXPECT_EQ(line->selectedText(), QStringLiteral("лебокомбинат\""));
    // No client name goes on with "я": the character is refused.
    typeText(line, QStringLiteral("я"));
    EXPECT_EQ(edit->value().toInt(), 11);
    EXPECT_EQ(line->selectedText(), QStringLiteral("лебокомбинат\""));
    // Clearing the text empties the value.
    line->selectAll();
    // Deleting all the text makes the value invalid rather than zero.
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_FALSE(edit->value().isValid());

    // In the open drop-down the view's own incremental search finds the row by its name.
    edit->showPopup();
    platform::grid::TableView* view = module->cxGridViewRepLookupFIBplusTableViewClient;
    // Inside the open popup the key goes to the view's table. Its own search focuses the row whose
    // name starts with this letter, and Return chooses client 1.
    typeText(view->tableWidget(), QStringLiteral("Р"));
    QTest::keyClick(view->tableWidget(), Qt::Key_Return);
    EXPECT_EQ(edit->value().toInt(), 1);
}

TEST_F(ExtendedLookup, AGridColumnWithTheGoodsItemShowsNamesAndEditsIds)
{
    // A one-row dataset holding only IDWARES = 3 stands for the lines of a document grid.
    platform::dataset::Dataset lines;
    lines.addField({.name = QStringLiteral("IDWARES"), .type = platform::dataset::DataType::Int32});
    lines.openEmpty();
    lines.append();
    lines.fieldByName(QStringLiteral("IDWARES")).setAsInteger(3);
    lines.post();
    platform::dataset::DataSource source(&lines);
    platform::grid::TableView grid;
    grid.setDataSource(&source);
    platform::grid::GridColumn* column = grid.createColumn(QStringLiteral("IDWARES"));
    // Giving the column the goods item's properties makes the grid show goods names while the
    // dataset keeps ids.
    column->setProperties(
        module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusExtLookupComboBoxWaresCode")));
    grid.show();
    EXPECT_EQ(grid.rowDisplayText(0, QStringLiteral("IDWARES")), QStringLiteral("Сыр Российский"));

    platform::grid::GridTableWidget* table = grid.tableWidget();
    const QModelIndex cell = table->model()->index(0, 0);
    table->setCurrentIndex(cell);
    // Editing the cell creates the item's combo box inside the table, already showing the current
    // goods name.
    table->edit(cell);
    auto* edit = table->findChild<platform::grid::GridLookupComboBox*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Сыр Российский"));
    edit->showPopup();
    // Row 7 of the goods view holds goods id 8.
    edit->chooseRecord(module->cxGridViewRepLookupFIBplusTableViewWares->recordOfRow(7));
    // setModelData writes the chosen id back through the grid model into the dataset. The grid
    // then shows the new goods name.
    table->itemDelegate()->setModelData(edit, table->model(), cell);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("IDWARES")).asInteger(), 8);
    EXPECT_EQ(grid.rowDisplayText(0, QStringLiteral("IDWARES")), QStringLiteral("Гречка ядрица 900 г"));
}

} // namespace
