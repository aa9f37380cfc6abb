#pragma once

// Registers every window that is opened by form name (DialogRegistry) with the factory that
// builds it. Called once by InstallStartupHooks(), so the program and every test that installs
// the start-up hooks see the same forms; a test may replace one with a double afterwards.
void RegisterAllDialogs();
