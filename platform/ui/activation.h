#pragma once

#include <functional>

class QWidget;

namespace platform::ui {

// Runs handler each time window becomes this program's active window: when it is
// first shown and when the user returns to it from another window of the program
// (a modal child, a message box, the preview). Coming back from another program
// does not count. The handler lives as long as the window.
void onActivated(QWidget* window, std::function<void()> handler);

} // namespace platform::ui
