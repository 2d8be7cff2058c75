// The settings window's save and its pickers.
#include "analysis/KorvelParameter.h"
#include "data/KorvelIni.h"
#include "platform/ini/inifile.h"
#include "platform/ui/datefield.h"
#include "platform/ui/modal.h"
#include "support/responder.h"
#include "support/widgets.h"
#include "tests/data/sharedstate.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using platform::ini::IniFile;

// Each test gets its own ProgramFolder and Responder, so files and queued answers do not cross
// tests.
class SettingsWindow : public ::testing::Test
{
protected:
    QString read(const char* section, const char* key) const
    {
        return IniFile(folder.iniPath())
            .readString(QString::fromUtf8(section), QString::fromUtf8(key), "<none>");
    }

    support::ProgramFolder folder;
    support::Responder responder;
};

TEST_F(SettingsWindow, SaveWritesEveryFieldAndTheConnectionSettingsFollowOnReread)
{
    // The file holds only DocPath, so the saved DocPath can come only from what the window loaded.
    folder.writeIni(QStringLiteral("[DocPath]\nDocPath=/docs\n"));
    responder.onWindow(QStringLiteral("TfrmParameter"), [](QDialog& w) {
        support::type(&w, QStringLiteral("cxTextEditServerName"), QStringLiteral("127.0.0.1"));
        // Deliberately not a number, to show the save keeps the text as typed.
        support::type(&w, QStringLiteral("cxTxtPortOfBase"), QStringLiteral("30x0"));
        support::type(&w, QStringLiteral("cxBtnEditPathofBase"), QStringLiteral("/data/Коровель.fdb"));
        support::type(&w, QStringLiteral("cxBtnEditClientForBase"),
                      QStringLiteral("/opt/fb/libfbclient.so.2"));
        support::type(&w, QStringLiteral("cxBtnEditPathofXML"), QStringLiteral("/xml"));
        support::type(&w, QStringLiteral("cxBtnEditPathofXTR"), QStringLiteral("/xtr"));
        support::setDate(&w, QStringLiteral("cxDateBegin"), QDate(2024, 2, 19));
        support::setDate(&w, QStringLiteral("cxDateEnd"), QDate(2024, 3, 3));
        // Saved twice in a row; the second save with unchanged fields must leave the same file.
        support::click(&w, QStringLiteral("cxButton1"));
        support::click(&w, QStringLiteral("cxButton1"));
        // The window stays open after a save.
        EXPECT_TRUE(w.isVisible());
        // cxButton2 leaves the window, which lets openModal return.
        support::click(&w, QStringLiteral("cxButton2"));
    });
    platform::ui::openModal<TfrmParameter>(nullptr);

    EXPECT_EQ(read("Server", "ServerName"), QStringLiteral("127.0.0.1"));
    // Saved as typed: a port that is no number fails only at the next connect.
    EXPECT_EQ(read("Base", "Port"), QStringLiteral("30x0"));
    EXPECT_EQ(read("Base", "BaseDir"), QStringLiteral("/data/Коровель.fdb"));
    EXPECT_EQ(read("ClientBase", "ClientDir"), QStringLiteral("/opt/fb/libfbclient.so.2"));
    EXPECT_EQ(read("XML", "XMLDir"), QStringLiteral("/xml"));
    EXPECT_EQ(read("XTR", "XTRDir"), QStringLiteral("/xtr"));
    // The hidden documents field is saved with what the load put into it.
    EXPECT_EQ(read("DocPath", "DocPath"), QStringLiteral("/docs"));
    // Dates are written as dd.MM.yyyy: QDate(2024, 2, 19) becomes "19.02.2024" and QDate(2024, 3,
    // 3) becomes "03.03.2024".
    EXPECT_EQ(read("Period", "begindata"), QStringLiteral("19.02.2024"));
    EXPECT_EQ(read("Period", "enddata"), QStringLiteral("03.03.2024"));

    // Reading the connection settings again brings every saved field into the globals, including
    // the port that is no number.
    KorvelIni::readConnectionSettings();
    EXPECT_EQ(KorvelGlobalVar::AServerName, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(KorvelGlobalVar::APort, QStringLiteral("30x0"));
    EXPECT_EQ(KorvelGlobalVar::ADataBaseName, QStringLiteral("/data/Коровель.fdb"));
    EXPECT_EQ(KorvelGlobalVar::AClientBase, QStringLiteral("/opt/fb/libfbclient.so.2"));
}

TEST_F(SettingsWindow, OpeningItOnALocalDatabaseFileKeepsTheSetUpLocal)
{
    // A working set-up on the local file names no server at all.
    folder.writeIni(QStringLiteral("[Base]\nBaseDir=/data/korvel.fdb\n"));
    responder.onWindow(QStringLiteral("TfrmParameter"), [](QDialog& w) {
        // The server field opens empty, and the hint label beside it is visible.
        EXPECT_TRUE(support::textOf(&w, QStringLiteral("cxTextEditServerName")).isEmpty());
        auto* hint = w.findChild<QLabel*>(QStringLiteral("ServerNameHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisibleTo(&w));
        EXPECT_EQ(hint->text(), QStringLiteral("Пустое имя сервера: база данных открывается как локальный файл"));
        support::click(&w, QStringLiteral("cxButton2"));
    });
    platform::ui::openModal<TfrmParameter>(nullptr);

    EXPECT_EQ(read("Server", "ServerName"), QString());
    KorvelIni::readConnectionSettings();
    EXPECT_TRUE(KorvelGlobalVar::AServerName.isEmpty());
    EXPECT_EQ(KorvelGlobalVar::ADataBaseName, QStringLiteral("/data/korvel.fdb"));
}

TEST_F(SettingsWindow, AnEmptiedDateIsSavedEmptyAndReadsAsToday)
{
    // Built directly rather than through openModal, and cxButton1Click is called directly, so no
    // handler is needed.
    TfrmParameter window;
    window.findChild<DateField*>(QStringLiteral("cxDateBegin"))->clearDate();
    window.cxButton1Click();
    // An emptied date is written as an empty value, not removed.
    EXPECT_EQ(read("Period", "begindata"), QString());
    // The login turns the empty begindata into today.
    EXPECT_EQ(KorvelIni::loginPeriod().begin, QDate::currentDate());
}

TEST_F(SettingsWindow, ThePickersPutOnlyAConfirmedChoiceIntoTheirField)
{
    folder.writeIni(QStringLiteral("[Base]\nBaseDir=/data/old.fdb\n[XML]\nXMLDir=/old/xml\n"));
    TfrmParameter window;
    // The next dialog is cancelled, so the field must keep the value loaded from the file.
    responder.cancelDialog();
    support::click(&window, QStringLiteral("cxBtnEditPathofBaseButton"));
    EXPECT_EQ(support::textOf(&window, QStringLiteral("cxBtnEditPathofBase")),
              QStringLiteral("/data/old.fdb"));

    // Each answer is queued before the click that shows its dialog.
    responder.answerPath(QStringLiteral("/data/new.fdb"));
    support::click(&window, QStringLiteral("cxBtnEditPathofBaseButton"));
    EXPECT_EQ(support::textOf(&window, QStringLiteral("cxBtnEditPathofBase")),
              QStringLiteral("/data/new.fdb"));

    responder.answerPath(QStringLiteral("/new/xml"));
    support::click(&window, QStringLiteral("cxBtnEditPathofXMLButton"));
    EXPECT_EQ(support::textOf(&window, QStringLiteral("cxBtnEditPathofXML")), QStringLiteral("/new/xml"));

    // The database dialog starts at the field's value with "fdb" as the default
    // extension; the folder dialog at the folder's value.
    const auto& shown = responder.shown();
    // One entry per picker click, in order. The second database dialog, shown[1], is not inspected
    // here.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, support::Shown::Kind::OpenFile);
    EXPECT_EQ(shown[0].file.fileName, QStringLiteral("/data/old.fdb"));
    EXPECT_EQ(shown[0].file.defaultExt, QStringLiteral("fdb"));
    EXPECT_TRUE(shown[0].file.filter.isEmpty());
    // The XML picker opens a folder dialog, not a file dialog, starting at the folder loaded from
    // the file.
    EXPECT_EQ(shown[2].kind, support::Shown::Kind::Folder);
    EXPECT_EQ(shown[2].file.initialDir, QStringLiteral("/old/xml"));
    // Nothing was saved: only the save writes the fields.
    EXPECT_EQ(read("Base", "BaseDir"), QStringLiteral("/data/old.fdb"));
}

TEST_F(SettingsWindow, TheDateFieldsOfferClearAndToday)
{
    TfrmParameter window;
    auto* begin = window.findChild<DateField*>(QStringLiteral("cxDateBegin"));
    // A date is set first, so clearing has something to remove.
    begin->setDate(QDate(2020, 1, 1));
    QAbstractButton* clear =
        begin->calendarWidget()->findChild<QAbstractButton*>(QStringLiteral("clearButton"));
    QAbstractButton* today =
        begin->calendarWidget()->findChild<QAbstractButton*>(QStringLiteral("todayButton"));
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(clear->text(), QStringLiteral("Очистить"));
    EXPECT_EQ(today->text(), QStringLiteral("Сегодня"));
    // Clearing leaves the field empty, and its value becomes an invalid QDate rather than some
    // fallback date.
    clear->click();
    EXPECT_TRUE(begin->isEmpty());
    EXPECT_FALSE(begin->value().isValid());
    // "Сегодня" fills the field with the current date again after the clear.
    today->click();
    EXPECT_EQ(begin->value(), QDate::currentDate());
}

} // namespace
