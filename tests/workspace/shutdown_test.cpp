// Closing the main window after a login, each of the three ways.
#include "platform/grid/treelist.h"
#include "tests/workspace/programfixture.h"
#include "workspace/GoodsGroupTab.h"

#include <QCheckBox>
#include <QTabWidget>
#include <csignal>

namespace {

enum class Way
{
    CloseButton, // "Закрыть"
    ExitItem,    // "Файл" / "Выход"
    CloseBox,    // the window's close box
    Terminate,   // SIGTERM: the desktop logs out
    Interrupt    // SIGINT: Ctrl+C in the terminal
};

struct ShutdownCase
{
    const char* name;
    Way way;
    bool actionexit;
};

std::ostream& operator<<(std::ostream& os, const ShutdownCase& c)
{
    return os << c.name;
}

class Shutdown : public support::ProgramTest, public ::testing::WithParamInterface<ShutdownCase>
{
};

// Each run logs in as user 1, opens the goods-group page with group 110 focused and its goods
// loaded, then closes the window the given way. It checks that the pages are told before any
// module is freed, that nothing is read or connected again, and that the five modules are freed in
// a fixed order.
TEST_P(Shutdown, FreesTheModulesInOrderWithoutCrashOrReconnect)
{
    start();
    login();
    ASSERT_EQ(KorvelGlobalVar::UserId, 1);
    // The goods-group list is open, as the goods-group tab shows it.
    ASSERT_TRUE(FBDataModul->pFIBDSListWaresGroup.isActive());
    // The goods-group page shown, a group focused and its goods listed.
    window->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))->setCurrentWidget(child("cxTabSheet9"));
    window->show();
    GoodsGroupTab* goodsGroups = window->goodsGroupTab();
    goodsGroups->CheckBoxAutomaticRefrech->setChecked(true);
    goodsGroups->cxDBTreeListGroupWares->setFocusedRecord(
        FBDataModul->pFIBDSListWaresGroup.findRow(QStringLiteral("ID"), {110}));
    ASSERT_EQ(ChoiceWaresGroupId, 110);
    ASSERT_EQ(uniFDataModul->UniQryEditWares.recordCount(), 4);
    ASSERT_GT(goodsGroups->cxDBTreeListGroupWares->nodeCount(), 0);
    // Only transitions to active are counted, so closing the goods list during shutdown is allowed
    // and only a reopen shows up.
    int goodsListOpens = 0;
    QObject::connect(&uniFDataModul->UniQryEditWares, &platform::dataset::Dataset::activeChanged,
                     [&goodsListOpens](bool active) { goodsListOpens += active ? 1 : 0; });
    // The last toggle wins, so this is true only if the box ends unticked.
    bool groupViewUnticked = false;
    QObject::connect(goodsGroups->CheckBoxAutomaticRefrech, &QCheckBox::toggled,
                     [&groupViewUnticked](bool on) { groupViewUnticked = !on; });

    // Each module's name is captured when the connection is made, so the slot never queries a
    // module that is already being destroyed.
    std::vector<QString> freed;
    for (QObject* module : std::initializer_list<QObject*>{DataModulInit, KorvelDataModule, FBDataModul,
                                                           uniFDataModul, UniDMSelecData})
        QObject::connect(module, &QObject::destroyed,
                         [&freed, name = module->objectName()] { freed.push_back(name); });
    // Any connect from here on is a reconnect.
    int connects = 0;
    // One counter is hooked onto all five connections. Login has already connected them, so any
    // call from now on is a reconnect.
    const auto count = [&connects](platform::db::Connection&) { ++connects; };
    DataModulInit->pFIBDatabaseLogin.setBeforeConnect(count);
    KorvelDataModule->IBDatabase1.setBeforeConnect(count);
    FBDataModul->UniConnectionFB.setBeforeConnect(count);
    uniFDataModul->UniConnectionDM01.setBeforeConnect(count);
    UniDMSelecData->UniConnectionDMSelectData.setBeforeConnect(count);
    bool closingSeen = false;
    // The window must emit closing before any module is freed; the assertion inside the slot
    // checks that order at the moment it happens.
    QObject::connect(window, &TfrmCrossAnalizedata::closing, [&] {
        closingSeen = true;
        EXPECT_TRUE(freed.empty()) << "a module was freed before the pages were told";
    });

    switch (GetParam().way) {
    case Way::CloseButton:
        support::click(window, QStringLiteral("cxButton36"));
        break;
    case Way::ExitItem:
        support::triggerMenu(window, {QStringLiteral("Файл"), QStringLiteral("Выход")});
        break;
    case Way::CloseBox:
        window->close();
        break;
    case Way::Terminate:
    case Way::Interrupt:
        // raise delivers the signal to this process. The loop then waits up to 1000 rounds of 10
        // ms, about ten seconds, and stops as soon as closing was seen.
        Tavrano::installShutdownSignals();
        ::raise(GetParam().way == Way::Terminate ? SIGTERM : SIGINT);
        // The signal wakes the message loop, which closes the window.
        for (int round = 0; round < 1000 && !closingSeen; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(closingSeen) << "the signal did not close the main window";
        break;
    }
    // Runs the pending deferred deletes now, so that the window and the modules queued with
    // deleteLater are gone before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(closingSeen);
    EXPECT_TRUE(groupViewUnticked) << "\"Групповой просмотр\" stays ticked";
    EXPECT_EQ(goodsListOpens, 0) << "the goods list was read again while closing";
    EXPECT_EQ(ChoiceWaresGroupId, 110);
    EXPECT_EQ(freed, (std::vector<QString>{"DataModulInit", "KorvelDataModule", "FBDataModul",
                                           "uniFDataModul", "UniDMSelecData"}));
    EXPECT_EQ(connects, 0);
    // The window pointer becomes null once the window object has been destroyed.
    EXPECT_TRUE(window.isNull()) << "the main window was not freed";
    // Only the close button sets actionexit; the other four ways leave it false.
    EXPECT_EQ(KorvelGlobalVar::actionexit, GetParam().actionexit);
    EXPECT_TRUE(responder.shown().empty());
    // The application object still owns the application-server module.
    EXPECT_EQ(ConnectionDM->parent(), QCoreApplication::instance());
    // These globals outlive the test, so they are reset to keep later tests in the same process
    // from starting with this run's values.
    KorvelGlobalVar::actionexit = false;
    ChoiceWaresGroupId = 0;
    AFocusedLastNode = -1;
}

const ShutdownCase ways[] = {
    {"CloseButton", Way::CloseButton, true},
    {"ExitItem", Way::ExitItem, false},
    {"CloseBox", Way::CloseBox, false},
    {"Terminate", Way::Terminate, false},
    {"Interrupt", Way::Interrupt, false},
};

// The test names come from each case's name field, so every name must stay a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(Shutdown, Shutdown, ::testing::ValuesIn(ways),
                         [](const ::testing::TestParamInfo<ShutdownCase>& info) { return info.param.name; });

class ShutdownOrder : public support::ProgramTest
{
};

// FBDataModul is deleted and nulled before the window closes. Shutdown must pass over the null
// module and still free the other four in the same relative order.
TEST_F(ShutdownOrder, AModuleNotCreatedIsSkippedAndTheOthersAreStillFreed)
{
    start();
    std::vector<QString> freed;
    delete FBDataModul;
    FBDataModul = nullptr;
    for (QObject* module :
         std::initializer_list<QObject*>{DataModulInit, KorvelDataModule, uniFDataModul, UniDMSelecData})
        QObject::connect(module, &QObject::destroyed,
                         [&freed, name = module->objectName()] { freed.push_back(name); });
    window->close();
    EXPECT_EQ(freed,
              (std::vector<QString>{"DataModulInit", "KorvelDataModule", "uniFDataModul", "UniDMSelecData"}));
}

} // namespace
