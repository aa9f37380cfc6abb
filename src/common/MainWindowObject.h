#pragma once

class QObject;

// The main window as core code sees it: the owner of the windows that core code opens over it
// (the progress window of a recalculation run by a database upgrade). The main window registers
// itself while it is loaded; nullptr when none is (then such windows open over the active one).
QObject *mainWindowObject();
// Registers the main window (not owned; forgotten when it is destroyed); nullptr removes it.
void setMainWindowObject(QObject *window);
