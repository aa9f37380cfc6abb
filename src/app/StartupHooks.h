#pragma once

// Connects the lower floors to what lies above them, as the program does first at start-up
// (the tests do the same): errors of the trace go to the error reporter; the error reporter,
// the one-time hints and the folder picker read the user's settings; the folders above the
// data floor register their deletion steps, the report templates give design objects their
// sections, expressions count and sum records through the model, the preferences dialog
// reloads the stored settings through the configuration loaders, every window opened by form
// name is registered (RegisterAllDialogs), the help balloons open their help pages, the
// preferences redraw the command bar and an error report names the active window. Each call
// installs the same hooks again.
void InstallStartupHooks();
