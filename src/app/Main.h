#pragma once

// The entry of the main program, run by main() once the application object exists: the start-up
// delay; automatic bug reports on; the hidden tool window; the hand-over to a copy of the program
// that already runs ("RESTORE" sent to it, then the shutdown), or, while the copy that holds
// the lock does not answer (it is ending, or still starting), the wait for it to end or answer,
// after which this start goes on as the first (a copy silent for a minute is told so); the
// constants and start-up settings, the migration of older settings, the folders and settings of
// the environment, the registry preferences, the installation key and the hashing self-test;
// the main window, loaded without being shown; the connect-upgrade-login loop. It returns once
// the program lives on window events, or after the shutdown when the start gave up (bAppRunning
// is then off).
void Main();

// The windows Main loaded (the installed StartupWindows); they live until the shutdown.
class ShellWindows;
ShellWindows &shellWindows();
