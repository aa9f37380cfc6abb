#pragma once

#include <QString>

// The tasks with which the maintenance dialog opens.
enum MaintenanceDialogTask : int {
    mdtConnectionSettings = 30,   // connection page and backup page
    mdtBackupRestore = 31,        // backup page alone
    mdtInformation = 32           // information page alone
};

// What a task of the maintenance dialog shows and who may use it. Any other task value shows
// what task 30 shows but needs the right to configure the database, as task 32 does.
class MaintenanceTask
{
public:
    static bool ShowsConnectionPage(int task);
    static bool ShowsBackupPage(int task);
    static bool ShowsInformationPage(int task);
    // "Information" for task 32, else "Database Maintenance".
    static QString Caption(int task);
    // The help button is hidden for task 32 (F1 still opens the help).
    static bool ShowsHelpButton(int task);
    // Whether the dialog may stay open and its commands may run: once a user is logged on, only
    // with his right to configure the database; before any login (the start-up recovery) tasks
    // 30 and 31 are open to anyone and every other task is closed.
    static bool MayConfigureDatabase(int task);
};
