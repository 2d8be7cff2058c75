#pragma once

#include "platform/ui/responderhook.h"

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The test side of platform::ui's responder hook: records every box, dialog and
// modal window the code under test shows, and answers them from queues filled by
// the test. A box with more than one button, a file dialog or a modal window that
// finds nothing queued fails the test with what was shown, and is answered with
// its cancel (the window is rejected), so a forgotten answer never hangs a test.
namespace support {

struct Shown
{
    enum class Kind
    {
        Message,  // a box with one button ("ОК")
        Question, // a box with several buttons
        SaveFile,
        OpenFile,
        Folder,
        Window // a modal window: caption = window title, text = class name
    };

    Kind kind = Kind::Message;
    platform::ui::DialogType type = platform::ui::DialogType::Information;
    QString caption;
    QString text;
    QString detail; // a box's text for a developer (an engine's error and its statement)
    std::vector<platform::ui::Button> buttons;
    platform::ui::FileDialogOptions file; // the options of a file dialog
    platform::ui::Button answer = platform::ui::Button::None;
    std::optional<QString> path; // the answer of a file dialog; nullopt = cancelled
    // The application's override cursor when it was shown (none: the normal one):
    // a box must never come up under a wait cursor left over from the work.
    std::optional<Qt::CursorShape> cursor;
};

class Responder : public platform::ui::ResponderHook
{
public:
    using WindowAction = std::function<void(QDialog&)>;

    // Installs itself; the destructor puts back the hook it found and fails the
    // test if answers or window actions were queued but never used.
    Responder();
    ~Responder() override;

    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // The button for the next question box.
    Responder& answer(platform::ui::Button button);
    // The path for the next file or folder dialog, or its cancel.
    Responder& answerPath(const QString& path);
    Responder& cancelDialog();
    // Runs action on the next modal window whose class name or object name is
    // `window`, once it is shown. The action must close the window (done/accept/
    // reject/close); one left open is rejected and fails the test.
    Responder& onWindow(const QString& window, WindowAction action);
    // From now on a modal window with no scheduled action is recorded and
    // rejected without failing the test (the test reads shown() itself).
    Responder& rejectUnscheduledWindows();
    // The filter the next answered file dialog reports as chosen (counted from
    // 1); without one a dialog reports the filter it started with.
    Responder& chooseFilter(int filterIndex);

    const std::vector<Shown>& shown() const { return shown_; }
    // The texts of the boxes (messages and questions) in the order shown.
    QStringList messageTexts() const;
    void clear() { shown_.clear(); }

    platform::ui::Button answerMessage(const platform::ui::MessageRequest& request) override;
    std::optional<QString> answerFile(const platform::ui::FileRequest& request) override;
    int chosenFilter(const platform::ui::FileRequest& request) override;
    void modalShown(QDialog& window) override;

private:
    void record(Shown& item);

    struct ScheduledWindow
    {
        QString name;
        WindowAction action;
    };

    platform::ui::ResponderHook* previous_;
    std::vector<Shown> shown_;
    std::deque<platform::ui::Button> buttons_;
    std::deque<std::optional<QString>> paths_;
    std::vector<ScheduledWindow> windows_;
    std::deque<int> filters_;
    bool rejectUnscheduled_ = false;
};

// Installed by the test main for the whole run: any box, dialog or modal window
// shown while no Responder is alive fails the test that showed it.
void installUnexpectedPromptGuard();

} // namespace support
