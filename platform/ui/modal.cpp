#include "platform/ui/modal.h"

#include "platform/ui/responderhook.h"

#include <QPointer>
#include <QTimer>

namespace platform::ui {

int showModal(QDialog& window)
{
    if (ResponderHook* hook = responderHook()) {
        // Queued before exec(): it runs inside the modal loop, after the window is shown.
        QPointer<QDialog> shown(&window);
        QTimer::singleShot(0, &window, [hook, shown] {
            if (shown)
                hook->modalShown(*shown);
        });
    }
    return window.exec();
}

} // namespace platform::ui
