/*
 * Responder installs itself as the platform's responder hook when constructed. Each answerMessage,
 * answerFile and modalShown call builds a Shown item, takes its answer from the front of the
 * matching FIFO queue, stamps the item with the current override cursor and returns the answer. A
 * missing or mismatched answer adds a non-fatal failure and falls back to a cancel-like answer, so
 * the code under test goes on running. UnexpectedPromptGuard plays the same role for the whole run
 * while no Responder is alive.
 */
#include "support/responder.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <gtest/gtest.h>

namespace support {

using platform::ui::Button;
using platform::ui::FileDialogKind;

namespace {

// Joins the button captions for the failure messages.
QString describe(const std::vector<Button>& buttons)
{
    QStringList captions;
    for (Button button : buttons)
        captions << platform::ui::buttonCaption(button);
    return captions.join(QStringLiteral(", "));
}

// The return after the switch covers a value outside the three listed kinds.
Shown::Kind kindOf(FileDialogKind kind)
{
    switch (kind) {
    case FileDialogKind::Save:
        return Shown::Kind::SaveFile;
    case FileDialogKind::Open:
        return Shown::Kind::OpenFile;
    case FileDialogKind::Folder:
        return Shown::Kind::Folder;
    }
    return Shown::Kind::SaveFile;
}

// The answer a box gives when closed with Escape.
Button escapeAnswer(const std::vector<Button>& buttons)
{
    // Preference order is Cancel, then No, then Ok: a Yes/No box gets No, and a box with none of
    // the three gets None.
    for (Button candidate : {Button::Cancel, Button::No, Button::Ok})
        if (std::find(buttons.begin(), buttons.end(), candidate) != buttons.end())
            return candidate;
    return Button::None;
}

QString windowName(const QDialog& window)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(window.metaObject()->className()), window.objectName(),
             window.windowTitle());
}

} // namespace

// installResponderHook returns the hook it replaces, which the destructor puts back.
Responder::Responder() : previous_(platform::ui::installResponderHook(this)) {}

Responder::~Responder()
{
    // Each Responder restores only what it found, so nested responders must be destroyed in
    // reverse order of construction.
    platform::ui::installResponderHook(previous_);
    if (!buttons_.empty())
        ADD_FAILURE() << buttons_.size() << " queued button answer(s) were never asked for";
    if (!paths_.empty())
        ADD_FAILURE() << paths_.size() << " queued file dialog answer(s) were never asked for";
    if (!filters_.empty())
        ADD_FAILURE() << filters_.size() << " queued filter choice(s) were never asked for";
    for (const ScheduledWindow& window : windows_)
        ADD_FAILURE() << "the window " << window.name.toStdString() << " was expected but never shown";
}

Responder& Responder::answer(Button button)
{
    buttons_.push_back(button);
    return *this;
}

Responder& Responder::answerPath(const QString& path)
{
    paths_.emplace_back(path);
    return *this;
}

Responder& Responder::cancelDialog()
{
    paths_.emplace_back(std::nullopt);
    return *this;
}

Responder& Responder::onWindow(const QString& window, WindowAction action)
{
    windows_.push_back({window, std::move(action)});
    return *this;
}

Responder& Responder::rejectUnscheduledWindows()
{
    rejectUnscheduled_ = true;
    return *this;
}

Responder& Responder::chooseFilter(int filterIndex)
{
    filters_.push_back(filterIndex);
    return *this;
}

// Filters have their own queue, separate from paths_; with the queue empty the request's starting
// filterIndex is reported.
int Responder::chosenFilter(const platform::ui::FileRequest& request)
{
    if (filters_.empty())
        return request.options.filterIndex;
    const int chosen = filters_.front();
    filters_.pop_front();
    return chosen;
}

QStringList Responder::messageTexts() const
{
    QStringList texts;
    for (const Shown& item : shown_)
        if (item.kind == Shown::Kind::Message || item.kind == Shown::Kind::Question)
            texts << item.text;
    return texts;
}

Button Responder::answerMessage(const platform::ui::MessageRequest& request)
{
    Shown item;
    // Only a box with more than one button uses the answer queue, so an answer() queued for a
    // one-button box stays queued and is reported by the destructor.
    item.kind = request.buttons.size() > 1 ? Shown::Kind::Question : Shown::Kind::Message;
    item.type = request.type;
    item.caption = request.caption;
    item.text = request.text;
    item.detail = request.detail;
    item.buttons = request.buttons;
    if (item.kind == Shown::Kind::Message) {
        // A message is answered with its only button, or None when it has no buttons.
        item.answer = request.buttons.empty() ? Button::None : request.buttons.front();
    } else if (buttons_.empty()) {
        ADD_FAILURE() << "a question was shown with no queued answer: \"" << request.text.toStdString()
                      << "\" [" << describe(request.buttons).toStdString() << "]";
        item.answer = escapeAnswer(request.buttons);
    } else {
        item.answer = buttons_.front();
        buttons_.pop_front();
        // A queued answer that is not among the box's buttons is still returned after the failure
        // is recorded.
        if (std::find(request.buttons.begin(), request.buttons.end(), item.answer) == request.buttons.end())
            ADD_FAILURE() << "the queued answer \"" << platform::ui::buttonCaption(item.answer).toStdString()
                          << "\" is not a button of \"" << request.text.toStdString() << "\" ["
                          << describe(request.buttons).toStdString() << "]";
    }
    record(item);
    return item.answer;
}

// cursor stays nullopt when the normal cursor is shown.
void Responder::record(Shown& item)
{
    if (const QCursor* cursor = QApplication::overrideCursor())
        item.cursor = cursor->shape();
    shown_.push_back(item);
}

std::optional<QString> Responder::answerFile(const platform::ui::FileRequest& request)
{
    Shown item;
    item.kind = kindOf(request.kind);
    item.caption = request.options.title;
    item.text = request.options.fileName;
    item.file = request.options;
    // With nothing queued, item.path stays nullopt, so the dialog reads as cancelled.
    if (paths_.empty()) {
        ADD_FAILURE() << "a file dialog was shown with no queued answer: title \""
                      << request.options.title.toStdString() << "\", name \""
                      << request.options.fileName.toStdString() << "\", filter \""
                      << request.options.filter.toStdString() << "\"";
    } else {
        item.path = paths_.front();
        paths_.pop_front();
    }
    record(item);
    return item.path;
}

void Responder::modalShown(QDialog& window)
{
    Shown item;
    item.kind = Shown::Kind::Window;
    item.caption = window.windowTitle();
    item.text = QString::fromLatin1(window.metaObject()->className());
    // Recorded before any lookup or rejection, so unscheduled windows also show up in shown().
    record(item);

    const QString className = item.text;
    // The first schedule that matches wins, by class name or by a non-empty object name.
    const auto scheduled = std::find_if(windows_.begin(), windows_.end(), [&](const ScheduledWindow& entry) {
        return entry.name == className ||
               (!window.objectName().isEmpty() && entry.name == window.objectName());
    });
    if (scheduled == windows_.end() && rejectUnscheduled_) {
        window.reject();
        return;
    }
    if (scheduled == windows_.end()) {
        ADD_FAILURE() << "a modal window was shown with no scheduled action: "
                      << windowName(window).toStdString();
        window.reject();
        return;
    }
    // The action is moved out and erased before it runs, so windows it opens can re-enter
    // modalShown and change windows_ without leaving this iterator dangling.
    const WindowAction action = std::move(scheduled->action);
    windows_.erase(scheduled);
    // The name is taken before the action, which may destroy the dialog.
    const QString name = windowName(window);
    // The QPointer turns null if the action deletes the dialog, so the window is not touched after
    // deletion.
    QPointer<QDialog> alive(&window);
    try {
        action(window);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the action on " << name.toStdString() << " threw: " << error.what();
    }
    if (alive && window.isVisible()) {
        ADD_FAILURE() << "the action left the modal window open: " << windowName(window).toStdString();
        window.reject();
    }
}

namespace {

// Fails whatever is shown while no test responder is installed.
class UnexpectedPromptGuard : public platform::ui::ResponderHook
{
public:
    // Answers as Escape would, so the code under test goes on.
    Button answerMessage(const platform::ui::MessageRequest& request) override
    {
        ADD_FAILURE() << "a box was shown with no responder installed: \"" << request.text.toStdString()
                      << "\" [" << describe(request.buttons).toStdString() << "]";
        return escapeAnswer(request.buttons);
    }

    std::optional<QString> answerFile(const platform::ui::FileRequest& request) override
    {
        ADD_FAILURE() << "a file dialog was shown with no responder installed: \""
                      << request.options.title.toStdString() << "\"";
        return std::nullopt;
    }

    void modalShown(QDialog& window) override
    {
        ADD_FAILURE() << "a modal window was shown with no responder installed: "
                      << windowName(window).toStdString();
        window.reject();
    }
};

} // namespace

void installUnexpectedPromptGuard()
{
    // The function-local static lives for the whole run; calling this again reinstalls the same
    // object.
    static UnexpectedPromptGuard guard;
    platform::ui::installResponderHook(&guard);
}

} // namespace support
