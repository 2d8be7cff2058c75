#pragma once

#include <QString>

// The program's start-up and its fixed order.
namespace Tavrano {

inline constexpr auto kApplicationTitle = "Кросс-анализ торговых операций";
inline constexpr auto kHelpFileName = "Tavrano2.chm";

// Before the application object exists: WorkPathDir := the executable's folder
// with a trailing "/".
void setWorkPath(const QString& executableFolder);

// Once the application object exists: its title, its version and its help file
// (the executable's folder plus "Tavrano2.chm", as the property "helpFile").
void initializeApplication();

// Creates, each into its instance global: the main window (which becomes the
// program's main window and is freed when it closes), then the data modules
// TKorvelDataModule, TDataModulInit, TUniDMSelecData, TFBDataModul,
// TuniFDataModul and TConnectionDM, owned by the application object.
void createForms();

// SIGTERM and SIGINT (the desktop logging out, Ctrl+C in a terminal) close the
// program as its user would: the open modal windows from the innermost outwards,
// each by its own close and its questions, then the main window; without a main
// window they end the message loop. The signal only wakes the message loop: the
// windows close in it, never inside the signal handler. A second signal while the
// first is still closing ends the process at once (exit code 128 + the signal);
// a user who keeps a window open ends the shutdown, and the next signal starts
// a new one.
void installShutdownSignals();

// Shows the main window and runs the message loop until it has closed.
int run();

// The whole program in its order: the Russian locale, the application object, the
// work path, the application's properties, the forms, the shutdown signals, the
// message loop. Returns the process's exit code.
int runProgram(int& argc, char** argv);

} // namespace Tavrano
