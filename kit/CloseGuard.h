#pragma once

// The close guard of the editable list and reference windows: what a window does on
// leaving (the row in edit posted, pending changes asked about, its lists closed) runs
// once however the window is left (a button, Esc, the title bar's cross), and a fault
// in it is shown to the user, never swallowed.

#include <functional>

class CloseGuard
{
public:
    // What a fault in the leaving work does to the window.
    enum class OnFault
    {
        // The window stays open with what could not be written, and the work runs
        // again on the next try: the windows whose rows are written when posted.
        StayOpen,
        // The window closes after the fault is shown: the windows whose leaving work
        // only tidies up (a list closed, a lookup reread).
        Close,
    };

    CloseGuard(std::function<void()> leaving, OnFault onFault);

    // Runs the leaving work unless it has run; its fault is thrown to the caller.
    void run();

    // For the dialog's done(): runs the work through the UI guard, which shows a
    // fault; true when the window may close.
    bool allowsClose();

    // The leaving work has run (or is running).
    bool hasRun() const { return hasRun_; }

private:
    std::function<void()> leaving_;
    OnFault onFault_;
    bool hasRun_ = false;
};
