/*
 * run() does the leaving work at most once; allowsClose() turns its outcome and the fault rule
 * into a close decision.
 */
#include "kit/CloseGuard.h"

#include "platform/ui/guard.h"

#include <utility>

CloseGuard::CloseGuard(std::function<void()> leaving, OnFault onFault)
    : leaving_(std::move(leaving)), onFault_(onFault)
{}

void CloseGuard::run()
{
    if (hasRun_)
        return;
    hasRun_ = true;
    leaving_();
}

bool CloseGuard::allowsClose()
{
    if (platform::ui::guarded([this] { run(); }))
        return true;
    if (onFault_ == OnFault::Close)
        return true;
    // Cleared so that the next close attempt runs the work again.
    hasRun_ = false;
    return false;
}
