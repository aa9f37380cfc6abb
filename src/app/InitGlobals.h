#pragma once

#include "app/StartupSettings.h"

// The start-up filling of the process-wide constants (common/GlobalConstants.h) and name tables
// (common/GlobalTables.h).

// Fills the constants, the start-up flags (read through the reader: ReadIniValue of startup.ini
// at start-up), the name tables and the command-line switch "recover". Touches no database.
void InitGlobals(const StartupIniReader &readIniValue = StartupIniReader());
// Fills every name table.
void FillGlobalTables();
