/*
 * Tests the Responder test double together with the dialog functions it stands in for: message
 * boxes, questions, file and folder dialogs and modal windows. A Responder records each shown item
 * as a Shown entry, in order. It takes queued button answers, paths, cancels, and onWindow actions
 * keyed by class or object name. It reports a non-fatal failure when a dialog has no answer, an
 * answer goes unused or matches no button, or no responder is installed. Two tests null the hook
 * so real Qt dialogs open, drive them from a zero-delay timer, then restore the hook.
 */
#include "support/responder.h"

#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/widgets.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform::ui;
using support::Responder;
using support::Shown;

namespace {

// Set as the display name by the fixture and expected as the caption of plain messages.
const QString kTitle = QStringLiteral("Кросс-анализ торговых операций");

class Messages : public ::testing::Test
{
protected:
    // Plain messages must show this name as their caption; questions carry captions chosen by
    // their dialog type instead.
    void SetUp() override { QGuiApplication::setApplicationDisplayName(kTitle); }
};

// A small window as the program's windows are: an edit and the buttons that close it.
class TfrmSample : public QDialog
{
    Q_OBJECT
public:
    // The support helpers look up the object names cxTextEdit1 and cxButton2; the button accepts
    // the dialog. The constructor and destructor keep alive equal to the number of live instances,
    // so tests can check that each window was destroyed.
    explicit TfrmSample(QWidget* owner) : QDialog(owner)
    {
        setWindowTitle(QStringLiteral("Образец"));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName("cxTextEdit1");
        layout->addWidget(edit);
        auto* ok = new QPushButton(QStringLiteral("Запомнить"), this);
        ok->setObjectName("cxButton2");
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        ++alive;
    }
    ~TfrmSample() override { --alive; }

    QLineEdit* edit;
    static inline int alive = 0;
};

// Each helper below makes one mistake inside its own scope, so the Responder is destroyed before
// EXPECT_NONFATAL_FAILURE looks for the message. Unused answers can only be reported at that
// point.
void showQuestionWithoutAnswer()
{
    Responder responder;
    messageDlg(QStringLiteral("Сохранить изменения?"), DialogType::Confirmation, {Button::Yes, Button::No});
}

void showSaveDialogWithoutAnswer()
{
    Responder responder;
    promptSaveFile({});
}

void showWindowWithoutAction()
{
    Responder responder;
    TfrmSample window(nullptr);
    // With no onWindow action, the modal window is rejected instead of waiting for input.
    EXPECT_EQ(showModal(window), QDialog::Rejected);
}

void leaveWindowOpen()
{
    Responder responder;
    // An action that does nothing leaves the window open; showModal still returns Rejected and the
    // Responder reports the window left open.
    responder.onWindow("TfrmSample", [](QDialog&) {});
    TfrmSample window(nullptr);
    EXPECT_EQ(showModal(window), QDialog::Rejected);
}

void queueAnswerNeverAsked()
{
    Responder responder;
    responder.answer(Button::Yes);
}

void answerWithAButtonTheBoxLacks()
{
    Responder responder;
    // Cancel is not among the Yes and No buttons that askYesNo shows.
    responder.answer(Button::Cancel);
    askYesNo(QStringLiteral("Удалить?"));
}

void showMessageWithNoResponder()
{
    // Called with no Responder alive, so the message has no hook to go to.
    showMessage(QStringLiteral("Нежданное сообщение"));
}

} // namespace

TEST_F(Messages, PlainMessageIsRecordedWithTheTitleAndNeedsNoAnswer)
{
    Responder responder;
    showMessage(QStringLiteral("Недопустимое значение!!!"));
    ASSERT_EQ(responder.shown().size(), 1u);
    const Shown& box = responder.shown().front();
    EXPECT_EQ(box.kind, Shown::Kind::Message);
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.text, QStringLiteral("Недопустимое значение!!!"));
    EXPECT_EQ(box.buttons, std::vector<Button>{Button::Ok});
}

TEST_F(Messages, QuestionsAreAnsweredFromTheQueueInOrder)
{
    Responder responder;
    // answer() returns the Responder for chaining; answers are consumed in the order queued.
    responder.answer(Button::No).answer(Button::Yes).answer(Button::Cancel);
    EXPECT_FALSE(askYesNo(QStringLiteral("Сохранить изменения?")));
    EXPECT_TRUE(askYesNo(QStringLiteral("Сохранить изменения?")));
    // messageDlg returns the queued button itself, not a yes/no value.
    EXPECT_EQ(messageDlg(QStringLiteral("Продолжить?"), DialogType::Warning,
                         {Button::Yes, Button::No, Button::Cancel}),
              Button::Cancel);

    ASSERT_EQ(responder.shown().size(), 3u);
    const Shown& question = responder.shown()[0];
    EXPECT_EQ(question.kind, Shown::Kind::Question);
    EXPECT_EQ(question.type, DialogType::Confirmation);
    // A question's caption comes from its type, Confirmation here and Warning for the third box,
    // not from the application title.
    EXPECT_EQ(question.caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(question.buttons, (std::vector<Button>{Button::Yes, Button::No}));
    EXPECT_EQ(responder.shown()[2].caption, QStringLiteral("Предупреждение"));
    EXPECT_EQ(responder.shown()[2].answer, Button::Cancel);
}

TEST_F(Messages, FileDialogsRecordTheirOptionsAndReturnTheAnswer)
{
    Responder responder;
    // cancelDialog queues a cancel. promptSaveFile returns it as an empty QString, and the record
    // keeps it as a path of nullopt.
    responder.answerPath("/tmp/out/FilesaveXLS.xlsx")
        .cancelDialog()
        .answerPath("/tmp/in/data.CDS")
        .answerPath("/tmp");

    FileDialogOptions save;
    save.fileName = "FilesaveXLS";
    save.filter = "XLSX|*.XLSX|TEXT|*.text|XML|*.XML";
    save.filterIndex = 3;
    save.initialDir = "/tmp/out";
    EXPECT_EQ(promptSaveFile(save), "/tmp/out/FilesaveXLS.xlsx");
    EXPECT_EQ(promptSaveFile(save), QString()); // cancelled
    FileDialogOptions open;
    open.filter = "*.CDS";
    EXPECT_EQ(promptOpenFile(open), "/tmp/in/data.CDS");
    EXPECT_EQ(promptFolder(QStringLiteral("Папка выгрузки"), "/"), "/tmp");

    ASSERT_EQ(responder.shown().size(), 4u);
    const Shown& first = responder.shown()[0];
    EXPECT_EQ(first.kind, Shown::Kind::SaveFile);
    EXPECT_EQ(first.file.fileName, "FilesaveXLS");
    EXPECT_EQ(first.file.filter, "XLSX|*.XLSX|TEXT|*.text|XML|*.XML");
    EXPECT_EQ(first.file.filterIndex, 3);
    EXPECT_EQ(first.file.initialDir, "/tmp/out");
    EXPECT_EQ(responder.shown()[1].path, std::nullopt);
    EXPECT_EQ(responder.shown()[2].kind, Shown::Kind::OpenFile);
    EXPECT_EQ(responder.shown()[3].kind, Shown::Kind::Folder);
    EXPECT_EQ(responder.shown()[3].caption, QStringLiteral("Папка выгрузки"));
}

TEST_F(Messages, MissingOrWrongAnswersFailClearlyInsteadOfHanging)
{
    // Each expected string need only be a part of the reported failure message.
    EXPECT_NONFATAL_FAILURE(showQuestionWithoutAnswer(), "a question was shown with no queued answer");
    EXPECT_NONFATAL_FAILURE(showSaveDialogWithoutAnswer(), "a file dialog was shown with no queued answer");
    EXPECT_NONFATAL_FAILURE(showWindowWithoutAction(), "a modal window was shown with no scheduled action");
    EXPECT_NONFATAL_FAILURE(leaveWindowOpen(), "the action left the modal window open");
    EXPECT_NONFATAL_FAILURE(queueAnswerNeverAsked(), "never asked for");
    EXPECT_NONFATAL_FAILURE(answerWithAButtonTheBoxLacks(), "is not a button of");
    EXPECT_NONFATAL_FAILURE(showMessageWithNoResponder(), "no responder installed");
}

TEST_F(Messages, RealBoxHasRussianButtonsAndReportsTheClickedOne)
{
    // installResponderHook returns the hook it replaced. Passing nullptr makes messageDlg show a
    // real box, and the previous hook goes back right after the call, before any check.
    ResponderHook* previous = installResponderHook(nullptr);
    QStringList captions;
    QString caption;
    // A zero-delay timer fires only once messageDlg's modal loop is running, so the box is the
    // active modal widget by then.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        QAbstractButton* no = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            captions << button->text();
            if (button->text() == QStringLiteral("Нет"))
                no = button;
        }
        ASSERT_NE(no, nullptr);
        no->click();
    });
    const Button answer = messageDlg(QStringLiteral("Сохранить изменения?"), DialogType::Confirmation,
                                     {Button::Yes, Button::No, Button::Cancel});
    installResponderHook(previous);
    EXPECT_EQ(answer, Button::No);
    EXPECT_EQ(caption, QStringLiteral("Подтверждение"));
    // Sorted so the check does not depend on the order in which the box lays out its buttons.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Да", "Нет", "Отмена"}));
}

TEST_F(Messages, RealSaveDialogStartsWithTheNameAndFilterAndReturnsTheConfirmedPath)
{
    ResponderHook* previous = installResponderHook(nullptr);
    const QString folder = QDir::tempPath();
    QString selectedFilter;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        selectedFilter = dialog->selectedNameFilter();
        // Selecting the file and accepting stands in for the user confirming the name in the
        // dialog.
        dialog->selectFile(folder + "/GridToXML.XML");
        static_cast<QDialog*>(dialog)->accept();
    });
    FileDialogOptions options;
    options.fileName = "GridToXML";
    // The filter is a list of description|pattern pairs, and filterIndex counts from one. Index 3
    // picks the third pair, XML|*.XML, which the real dialog shows as "XML (*.XML)".
    options.filter = "XLSX|*.XLSX|TEXT|*.text|XML|*.XML";
    options.filterIndex = 3;
    options.initialDir = folder;
    const QString path = promptSaveFile(options);
    installResponderHook(previous);
    EXPECT_EQ(selectedFilter, "XML (*.XML)");
    EXPECT_EQ(path, folder + "/GridToXML.XML");
}

TEST_F(Messages, ModalWindowRunsTheScheduledActionByClassOrObjectName)
{
    Responder responder;
    QString typed;
    // Keyed by class name, the action types into the edit and clicks the button, which accepts.
    // openModal's third argument then reads the closed window, here capturing the typed text.
    responder.onWindow("TfrmSample", [](QDialog& window) {
        support::type(&window, "cxTextEdit1", QStringLiteral("Склад 1"));
        support::click(&window, "cxButton2");
    });
    const int result =
        openModal<TfrmSample>(nullptr, {}, [&](TfrmSample& window, int) { typed = window.edit->text(); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(typed, QStringLiteral("Склад 1"));

    // Keyed by object name. The prepare callback sets that name before the window is shown, so
    // this action, not the class one, matches it.
    responder.onWindow("sampleByName", [](QDialog& window) { window.reject(); });
    EXPECT_EQ(
        openModal<TfrmSample>(nullptr, [](TfrmSample& window) { window.setObjectName("sampleByName"); }),
        QDialog::Rejected);

    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].kind, Shown::Kind::Window);
    // A Window record holds the window's class name as its text and its title as its caption.
    EXPECT_EQ(responder.shown()[0].text, "TfrmSample");
    EXPECT_EQ(responder.shown()[0].caption, QStringLiteral("Образец"));
}

TEST_F(Messages, OpenModalFreesTheWindowOnEveryPath)
{
    Responder responder;
    QWidget owner;
    responder.onWindow("TfrmSample", [](QDialog& window) { window.accept(); });
    // Three paths must each leave alive at zero: a normal close, a prepare step that throws before
    // showing, and a read step that throws after closing. In the throwing paths the exception
    // still leaves openModal.
    openModal<TfrmSample>(&owner);
    EXPECT_EQ(TfrmSample::alive, 0);

    EXPECT_THROW(
        openModal<TfrmSample>(&owner, [](TfrmSample&) { throw std::runtime_error("prepare failed"); }),
        std::runtime_error);
    EXPECT_EQ(TfrmSample::alive, 0);

    responder.onWindow("TfrmSample", [](QDialog& window) { window.accept(); });
    EXPECT_THROW(
        openModal<TfrmSample>(&owner, {}, [](TfrmSample&, int) { throw std::runtime_error("read failed"); }),
        std::runtime_error);
    EXPECT_EQ(TfrmSample::alive, 0);
    // No TfrmSample is left among owner's children either, so the window was deleted, not merely
    // left parented.
    EXPECT_TRUE(owner.findChildren<TfrmSample*>().isEmpty());
}

// The owner freed while its window is shown (the main window closed under a modal
// one) takes the window along: it counts as cancelled, is not read, and is not
// freed a second time.
TEST_F(Messages, AWindowItsOwnerTookAlongIsNeitherReadNorFreedAgain)
{
    Responder responder;
    auto* owner = new QWidget;
    // Deleting the owner also deletes its child window during the modal run. openModal must then
    // return Rejected without calling the read step or deleting the window again.
    responder.onWindow("TfrmSample", [owner](QDialog&) { delete owner; });
    bool read = false;
    EXPECT_EQ(openModal<TfrmSample>(owner, {}, [&](TfrmSample&, int) { read = true; }), QDialog::Rejected);
    EXPECT_FALSE(read);
    EXPECT_EQ(TfrmSample::alive, 0);
}

// The support helpers throw WidgetError for a control that is missing, hidden, disabled or of the
// wrong type; find<QLineEdit> on a push button is the wrong-type case. textOf still reads an
// enabled, visible button's caption.
TEST(WidgetHelpers, MissingHiddenOrDisabledControlsFailWithTheirNames)
{
    QWidget window;
    window.setObjectName("frmOwner");
    auto* hidden = new QPushButton("Скрытая", &window);
    hidden->setObjectName("cxHidden");
    hidden->hide();
    auto* disabled = new QLineEdit(&window);
    disabled->setObjectName("cxDisabled");
    disabled->setEnabled(false);
    auto* label = new QPushButton(QStringLiteral("Закрыть"), &window);
    label->setObjectName("cxButton36");

    // Caught by hand to check the exact message, which names the searched child and the owner's
    // class and object name.
    try {
        support::click(&window, "cxMissing");
        FAIL() << "no error for a missing control";
    } catch (const support::WidgetError& error) {
        EXPECT_STREQ(error.what(), "no child named \"cxMissing\" under QWidget \"frmOwner\"");
    }
    EXPECT_THROW(support::click(&window, "cxHidden"), support::WidgetError);
    EXPECT_THROW(support::type(&window, "cxDisabled", "1"), support::WidgetError);
    EXPECT_THROW(support::find<QLineEdit>(&window, "cxButton36"), support::WidgetError);
    EXPECT_EQ(support::textOf(&window, "cxButton36"), QStringLiteral("Закрыть"));
}

#include "respondertest.moc"
