// The lookup data module on a copy of the fixture: the twenty-two lists that its
// connection loads, the lookup items over them, and the goods-level defaults.
#include "data/KorvelFBData.h"
#include "platform/db/dberror.h"
#include "platform/db/script.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <gtest/gtest.h>

namespace {

class LookupModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KorvelGlobalVar::ADataBaseName = db.path();
        KorvelGlobalVar::APort = QStringLiteral("3050");
        KorvelGlobalVar::AUserName = QStringLiteral("SYSDBA");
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
        LookupItem* lookup = module->lookupItem(QString::fromLatin1(item));
        EXPECT_NE(lookup, nullptr) << item;
        return lookup ? lookup->resolve(key) : QString();
    }

    support::ProgramFolder folder;
    support::TestDatabase db;
    std::unique_ptr<TFBDataModul> module;
};

TEST_F(LookupModule, TheFirstOpenConnectsAndLoadsEveryListInOrder)
{
    std::vector<QString> opened;
    for (platform::dataset::Dataset* list : module->lookupLists())
        QObject::connect(list, &platform::dataset::Dataset::activeChanged, [&opened, list](bool active) {
            if (active)
                opened.push_back(list->objectName());
        });
    EXPECT_FALSE(module->UniConnectionFB.isConnected());
    module->UniQryListTypePriceInit.open();
    EXPECT_TRUE(module->UniConnectionFB.isConnected());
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
    EXPECT_EQ(opened, order);
    for (platform::dataset::Dataset* list : module->lookupLists())
        EXPECT_GT(list->recordCount(), 0) << list->objectName().toStdString();
    EXPECT_EQ(module->DSLookupWares.dataset(), &module->pFIBDSLookupWares);
    EXPECT_EQ(module->DSLookupPlace.dataset(), &module->pFIBDSLookupPlace);
    EXPECT_FALSE(module->pFIBDSLookupIntellic.isActive());
}

TEST_F(LookupModule, ItemsResolveIdsToTheirDisplayColumns)
{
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
    for (const Row& r : rows)
        EXPECT_EQ(itemText(r.item, r.key), QString::fromUtf8(r.text))
            << r.item << " " << r.key.toString().toStdString();

    LookupItem* wares = module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxWares"));
    ASSERT_EQ(wares->listColumns().size(), 2u);
    EXPECT_EQ(wares->listColumns()[1].fieldName, QStringLiteral("OUTCODE"));
    EXPECT_TRUE(wares->gridMode());
}

TEST_F(LookupModule, SortedItemsListInAlphabeticOrderAndOthersInListOrder)
{
    module->UniQryListTypePriceInit.open();
    LookupItem* sellers =
        module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxLookupSellers"));
    EXPECT_EQ(sellers->sortedTexts(),
              (QStringList{"ООО \"Бакалея-Импорт\"", "ООО \"Молочный завод\"", "ООО \"Хлебокомбинат\""}));
    EXPECT_EQ(sellers->sortedKeys(), (std::vector<QVariant>{12, 10, 11}));

    LookupItem* places = module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxPlace"));
    EXPECT_EQ(places->sortedTexts().front(), QStringLiteral("Магазин №1 (ул. Ленина)"));
    EXPECT_EQ(places->sortedTexts().back(), QStringLiteral("Центральный склад"));

    LookupItem* firms = module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxFirm"));
    EXPECT_FALSE(firms->isSortedByDisplayText());
}

TEST_F(LookupModule, BeforeTheFirstConnectNoItemOpensAList)
{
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
    EXPECT_EQ(itemText("cxEditRepLookupFIBPlusLookupComboBoxListBrends", 1), QStringLiteral("Простоквашино"));
    EXPECT_TRUE(module->pFIBDSLookupBrends.isActive());
    EXPECT_EQ(module->lookupItem(QStringLiteral("cxEditRepLookupFIBPlusLookupComboBoxListFactories"))
                  ->sortedTexts(),
              (QStringList{"АО \"Молочный комбинат\"", "Ahmad Tea Ltd"}));
}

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
    run(QStringLiteral("drop table VC_LIST_BRAND;"));
    EXPECT_THROW(module->UniQryListTypePriceInit.open(), platform::db::DbError);
    const std::vector<platform::dataset::Dataset*> lists = module->lookupLists();
    for (std::size_t i = 0; i < lists.size(); ++i)
        EXPECT_EQ(lists[i]->isActive(), i < 11) << lists[i]->objectName().toStdString();
    // The connection is closed again, so the next open retries the load.
    EXPECT_FALSE(module->UniConnectionFB.isConnected());
}

TEST_F(LookupModule, AnEmptyPortFailsBeforeAnyListOpens)
{
    KorvelGlobalVar::APort.clear();
    EXPECT_THROW(module->UniQryListTypePriceInit.open(), platform::db::DbError);
    for (platform::dataset::Dataset* list : module->lookupLists())
        EXPECT_FALSE(list->isActive());
}

TEST_F(LookupModule, ANewGoodsLevelTakesTheChosenLevelTypeAndAKeyWhenPosted)
{
    KorvelGlobalVar::TempVar = 3;
    platform::dataset::Query& levels = module->pFIBDSListLevelsForWares;
    levels.open();
    levels.append();
    EXPECT_EQ(levels.fieldByName(QStringLiteral("TYPELEVEL")).asInteger(), 3);
    levels.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Сезонный"));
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

} // namespace
