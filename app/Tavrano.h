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
// main window the way its close box does, and so end the program; without a
// main window they end the message loop. The signal only wakes the message loop:
// the window closes in it, never inside the signal handler.
void installShutdownSignals();

// Shows the main window and runs the message loop until it has closed.
int run();

} // namespace Tavrano
