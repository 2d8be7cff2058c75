/*
 * Keeps one process-wide hook pointer, null until one is installed, so real dialogs show;
 * installing returns the previous pointer so the caller can restore it.
 */
#include "platform/ui/responderhook.h"

namespace platform::ui {

namespace {
ResponderHook* installedHook = nullptr;
}

ResponderHook* installResponderHook(ResponderHook* hook)
{
    ResponderHook* previous = installedHook;
    installedHook = hook;
    return previous;
}

ResponderHook* responderHook()
{
    return installedHook;
}

} // namespace platform::ui
