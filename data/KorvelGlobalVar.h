#pragma once

#include "platform/ini/inifile.h"

#include <QDate>
#include <QString>
#include <memory>

// The state every part of the program shares: connection settings, the logged-in
// user and role, the working period and a few values one window hands to another.
// One set of process-wide variables, zeroed at start, never saved; the settings
// file is the only persistent configuration. Everything runs on the GUI thread.
// It sits beside the data modules, the lowest level that reads it, so the windows,
// tools and the program all see it without any of them reaching up a level.
namespace KorvelGlobalVar {

// Presets of the cost-entry rules of the main data module: place, month, date.
inline int DBEditPlaceVAr = 0;
inline int DBEditMonthVar = 0;
// The working period, read from the settings at login.
inline QDate BeginDate;
inline QDate EndDate;
inline QDate DBEditDateVar;
// The executable's folder with a trailing "/"; the settings file and the default
// client library are found beside it.
inline QString WorkPathDir;
// The logged-in account: USERS.IDUSER and its interface-rights profile USERS.AMENU.
inline int UserId = 0;
inline int AUsermenu = 0;
// Origin of a drill-down: 3 the ABC/XYZ window, 44 the sales cross-tab.
inline int AFormFromView = 0;
// Object kind of the data buffer in use: 1 buyers, 2 suppliers, 3 firms, 4 goods,
// 5 outlets, 30 document records.
inline int ObjectForABC = 0;
// What a drill-down of goods records (the sales and the turnover cross-tabs) hands
// over, whatever another window left: its origin is a goods cross-tab, and
// "Запомнить в буфер базы" stores the records' goods ids as the goods set.
inline void handOverGoodsDrillDown()
{
    AFormFromView = 44;
    ObjectForABC = 4;
}
// The settings window's settings file, alive within one load or save only.
inline std::unique_ptr<platform::ini::IniFile> IniFile;
// The way outlet expenses are computed; 1 from login on.
inline int ChoiceWayOfCalcRaschodForPlace = 0;
// Connection settings, copied into each connection by its connect handler.
inline QString ADataBaseName;
inline QString APort; // decimal text, converted at connect
inline QString AServerName;
inline QString AUserName;
inline QString APassword;
inline QString ARole;       // SQL role of the logged-in account, trimmed
inline QString AClientBase; // full path of the client library
// True once the user has pressed the main window's "Закрыть".
inline bool actionexit = false;
// The goods-level type chosen in the goods-levels list window.
inline int TempVar = 0;

// Declared by the original program and read by nothing.
inline int oi = 0;
inline QString ACompServName;
inline QString AAttribValue;
inline QString AAttribName;

} // namespace KorvelGlobalVar
