#pragma once

#include <QDate>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QAction;
class QWidget;

// Finding and driving widgets by object name, as a user would: a hidden or
// disabled control cannot be clicked or typed into. Every helper throws
// WidgetError with what it looked for, so a missing control fails the test
// clearly (inside a modal window action too).
namespace support {

class WidgetError : public std::runtime_error
{
public:
    explicit WidgetError(const QString& message);
};

QObject* findObject(const QObject* root, const QString& objectName);

// The child of root with this object name and type; throws when there is none.
template <class T> T* find(const QObject* root, const QString& objectName)
{
    QObject* object = findObject(root, objectName);
    T* typed = qobject_cast<T*>(object);
    if (typed == nullptr)
        throw WidgetError(QStringLiteral("%1 is a %2, not a %3")
                              .arg(objectName, QString::fromLatin1(object->metaObject()->className()),
                                   QString::fromLatin1(T::staticMetaObject.className())));
    return typed;
}

// True when the control would be visible once its window shows (whether or not
// the window is shown).
bool isReachable(const QWidget* widget);

// The window system gives the activation to `widget`'s window (nullptr: to another
// program), as a window manager does when a box or a modal child closes; the
// offscreen platform only activates a window when it is shown.
void activateWindow(QWidget* widget);

// Clicks a button (QAbstractButton) by name; fails when hidden or disabled.
void click(const QObject* root, const QString& objectName);

// Triggers an action by name; fails when it is hidden or disabled.
void trigger(const QObject* root, const QString& objectName);
void trigger(QAction* action);

// Finds a menu item by its captions from the window's menu bar ("&" ignored):
// triggerMenu(window, {"Настройки", "Параметры"}). Every step must be visible and enabled.
QAction* menuItem(const QWidget* window, const QStringList& captions);
void triggerMenu(const QWidget* window, const QStringList& captions);

// Types text into a line edit (replacing its text) as edits, then presses Enter.
void type(const QObject* root, const QString& objectName, const QString& text);
// Gives a control the focus as Tab does and presses the keys of `keys` one by one,
// each a key press and release: characters as typed, "\b" Backspace, "\n" Enter,
// "\x1b" Esc, "\t" Tab.
void typeKeys(const QObject* root, const QString& objectName, const QString& keys);
void pressKeys(QWidget* widget, const QString& keys);
// A drag with the left button as the window system delivers it: pressed at `from`, moved
// in steps to `to` and released there (`target`'s coordinates).
void dragMouse(QWidget* target, const QPoint& from, const QPoint& to);
// The texts of the shown labels under `root` that their label cuts: wider (or, word-wrapped,
// taller) than the room the layout gives it.
QStringList cutLabels(const QWidget* root);
// Sets a date edit's date.
void setDate(const QObject* root, const QString& objectName, const QDate& date);

// The text a control shows: label, line edit, button, combo box, date edit,
// group box; a window's title.
QString textOf(const QObject* root, const QString& objectName);
QString textOf(const QObject* object);

} // namespace support
