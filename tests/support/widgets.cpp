/*
 * Test helpers that find Qt objects by object name under a root and drive them as a user would,
 * refusing with WidgetError any control that is hidden, disabled or read-only. Every driver first
 * goes through findObject or the find template. They then act through the widgets' own slots, or
 * send synthetic key and mouse events with sendEvent, so handlers have run before the helper
 * returns. Menus are walked caption by caption from the menu bar, and texts are read according to
 * widget type. activateWindow stands in for a window manager through a platform call declared here
 * by hand.
 */
#include "support/widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

// The entry point through which a platform plugin reports window-system events.
// Its header is not installed, so the tests declare the one call they need.
class QWindowSystemInterface
{
public:
    // The tag name and the template's signature must match the library's own declaration, because
    // the call links against the library's instantiation of it.
    struct SynchronousDelivery
    {
    };
    template <typename Delivery> static void handleWindowActivated(QWindow* window, Qt::FocusReason reason);
};

namespace support {

namespace {

// Renders an object as its class and name, e.g. QPushButton "cxButton3", for error messages.
QString nameOf(const QObject* object)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
}

// Removes every '&' mnemonic marker and the outer blanks, so "&Open " and "Open" compare equal; an
// "&&" loses both signs too.
QString plainCaption(QString caption)
{
    return caption.remove(u'&').trimmed();
}

} // namespace

WidgetError::WidgetError(const QString& message) : std::runtime_error(message.toStdString()) {}

QObject* findObject(const QObject* root, const QString& objectName)
{
    if (root == nullptr)
        throw WidgetError(QStringLiteral("no root to look for \"%1\" in").arg(objectName));
    // The root itself counts as a match before its children; findChild then searches the whole
    // subtree and returns the first hit.
    if (root->objectName() == objectName)
        return const_cast<QObject*>(root);
    QObject* found = root->findChild<QObject*>(objectName);
    if (found == nullptr)
        throw WidgetError(QStringLiteral("no child named \"%1\" under %2").arg(objectName, nameOf(root)));
    return found;
}

bool isReachable(const QWidget* widget)
{
    return widget->isVisibleTo(widget->window()) && !widget->isHidden() && widget->isEnabled();
}

void click(const QObject* root, const QString& objectName)
{
    auto* button = find<QAbstractButton>(root, objectName);
    if (!isReachable(button))
        throw WidgetError(QStringLiteral("%1 is hidden or disabled").arg(nameOf(button)));
    button->click();
}

void trigger(QAction* action)
{
    if (!action->isVisible() || !action->isEnabled())
        throw WidgetError(QStringLiteral("the action \"%1\" (%2) is hidden or disabled")
                              .arg(action->text(), action->objectName()));
    action->trigger();
}

void trigger(const QObject* root, const QString& objectName)
{
    trigger(find<QAction>(root, objectName));
}

QAction* menuItem(const QWidget* window, const QStringList& captions)
{
    QMenuBar* bar = nullptr;
    // QMainWindow::menuBar() creates an empty bar when there is none, so the null check below can
    // only fire for other kinds of window.
    if (const auto* mainWindow = qobject_cast<const QMainWindow*>(window))
        bar = mainWindow->menuBar();
    else
        bar = window->findChild<QMenuBar*>();
    if (bar == nullptr)
        throw WidgetError(QStringLiteral("%1 has no menu bar").arg(nameOf(window)));

    QList<QAction*> level = bar->actions();
    QAction* current = nullptr;
    for (const QString& caption : captions) {
        current = nullptr;
        // There is no break: when two items share a caption the last one wins. Separators are
        // never matched.
        for (QAction* action : level)
            if (!action->isSeparator() && plainCaption(action->text()) == plainCaption(caption))
                current = action;
        if (current == nullptr)
            throw WidgetError(
                QStringLiteral("no menu item \"%1\" (path %2)").arg(caption, captions.join(" / ")));
        // Each level is checked, so an enabled item under a disabled submenu still fails.
        if (!current->isVisible() || !current->isEnabled())
            throw WidgetError(QStringLiteral("the menu item \"%1\" is hidden or disabled").arg(caption));
        // An item without a submenu leaves an empty level, so any further caption fails as a
        // missing item.
        level = current->menu() ? current->menu()->actions() : QList<QAction*>();
    }
    return current;
}

void triggerMenu(const QWidget* window, const QStringList& captions)
{
    trigger(menuItem(window, captions));
}

void type(const QObject* root, const QString& objectName, const QString& text)
{
    auto* edit = find<QLineEdit>(root, objectName);
    if (!isReachable(edit) || edit->isReadOnly())
        throw WidgetError(QStringLiteral("%1 is hidden, disabled or read-only").arg(nameOf(edit)));
    edit->setFocus();
    edit->selectAll();
    // selectAll followed by del empties the edit through its own editing functions rather than
    // setText, and then insert puts the new text in.
    edit->del();
    edit->insert(text);
    // Only the press is sent, with no release. sendEvent delivers it at once, so the edit's Return
    // handling has run by the time type returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
}

void pressKeys(QWidget* widget, const QString& keys)
{
    for (const QChar c : keys) {
        // Letters map to their upper-case key code: 'a' gives Qt::Key_A while the event text stays
        // "a". Control characters are replaced below.
        int key = c.toUpper().unicode();
        QString text(c);
        if (c == QLatin1Char('\b')) {
            key = Qt::Key_Backspace;
        } else if (c == QLatin1Char('\n')) {
            key = Qt::Key_Return;
            text = QStringLiteral("\r");
        } else if (c == QChar(0x1b)) {
            key = Qt::Key_Escape;
        } else if (c == QLatin1Char('\t')) {
            key = Qt::Key_Tab;
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &release);
    }
}

void typeKeys(const QObject* root, const QString& objectName, const QString& keys)
{
    auto* widget = find<QWidget>(root, objectName);
    if (!isReachable(widget) || !widget->isEnabled())
        throw WidgetError(QStringLiteral("%1 is hidden or disabled").arg(nameOf(widget)));
    // The Tab focus reason matters: a line edit selects all its text when it gets focus this way,
    // so typed keys replace the old text.
    widget->setFocus(Qt::TabFocusReason);
    pressKeys(widget, keys);
}

void setDate(const QObject* root, const QString& objectName, const QDate& date)
{
    auto* edit = find<QDateTimeEdit>(root, objectName);
    if (!isReachable(edit) || edit->isReadOnly())
        throw WidgetError(QStringLiteral("%1 is hidden, disabled or read-only").arg(nameOf(edit)));
    edit->setDate(date);
}

QString textOf(const QObject* object)
{
    if (const auto* label = qobject_cast<const QLabel*>(object))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(object))
        return edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(object))
        return combo->currentText();
    if (const auto* dateEdit = qobject_cast<const QDateTimeEdit*>(object))
        return dateEdit->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(object))
        return group->title();
    if (const auto* action = qobject_cast<const QAction*>(object))
        return action->text();
    // Types are tried in this order. A window of any other type gives its title; anything else,
    // such as a plain container, throws.
    if (const auto* widget = qobject_cast<const QWidget*>(object); widget && widget->isWindow())
        return widget->windowTitle();
    throw WidgetError(QStringLiteral("%1 shows no text this helper knows").arg(nameOf(object)));
}

QString textOf(const QObject* root, const QString& objectName)
{
    return textOf(findObject(root, objectName));
}

void dragMouse(QWidget* target, const QPoint& from, const QPoint& to)
{
    const auto send = [target](QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Four moves at quarter steps in integer arithmetic: from (0,0) to (100,40) they land at
    // (25,10), (50,20), (75,30) and (100,40), with the left button held and no button newly
    // pressed.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

QStringList cutLabels(const QWidget* root)
{
    QStringList cut;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        // Hidden, empty and rich-text labels are skipped, because the font metrics below measure
        // plain text only.
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        // The label's margin comes off each side of the contents rectangle: 100x20 with margin 2
        // leaves 96x16.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
        // A label counts as cut when its text needs more than the room in either direction.
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << label->text();
    }
    return cut;
}

void activateWindow(QWidget* widget)
{
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        widget ? widget->window()->windowHandle() : nullptr, Qt::ActiveWindowFocusReason);
    // Lets the activation and focus events that follow be handled before the helper returns.
    QCoreApplication::processEvents();
}

} // namespace support
