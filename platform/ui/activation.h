#pragma once

#include <functional>

class QWidget;

namespace platform::ui {

// Runs handler each time window becomes this program's active window: when it is
// first shown and when the user returns to it from another window of the program
// (a modal child). Coming back from another program does not count, nor does the
// window coming back to the front after one of the program's passing boxes (a
// message, a question, a file dialog, a print preview): those are the window's own
// work, and re-running its activation after them (reloading, resetting fields,
// asking again) could loop on its own error. The handler lives as long as the window.
void onActivated(QWidget* window, std::function<void()> handler);

// Counts `box` among the passing boxes above; message boxes and file dialogs are
// counted without it.
void markAsPassingBox(QWidget* box);

} // namespace platform::ui
