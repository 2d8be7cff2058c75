#pragma once

namespace platform::ui {

enum class CursorKind
{
    Wait,   // general long work: the hourglass
    SqlWait // a database request running: the arrow with the busy sign
};

// Shows the wait cursor for the guard's lifetime and restores the cursor that was
// showing before, on every way out. Guards nest: each restores what it found.
class WaitCursor
{
public:
    explicit WaitCursor(CursorKind kind = CursorKind::Wait);
    ~WaitCursor();

    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace platform::ui
