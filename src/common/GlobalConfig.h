#pragma once

#include <QString>

// The global preferences of the database (the KS_sysConfig rows of owner 0) and the
// user-interface values of the settings branch "Pref", held process-wide under their key names.
// The configuration loaders fill them after every login (the "Pref" values at start-up) and
// after the preferences are saved; before the first load they hold zero, empty or off, except
// showSplashOnStartUp, which is on. Keys with a holder of their own are not
// here: the displayed texts (values/DisplayedTexts), the date settings (values/DateSettings),
// dbAutoBackupDeleteAfter and dbBackupFolder (data/connection/BackupSettings) and
// sysSendBugReports (common/ErrorReporter).
struct GlobalConfig {
    int maxRecordsPerPage = 0;          // rows per page of a record list
    int maxGuideItemCount = 0;          // most entries the guided relationship picker offers
    int formLabelAlignment = 0;         // alignment of field labels on record forms and prints
    int msgReadKeepMin = 0;             // minutes read messages are kept
    int msgUnreadExpireMin = 0;         // minutes after which an unread message expires
    bool devMessagesDisplay = false;
    bool sysRecalcGlobal = false;       // a list reload first recalculates the catalogs marked for it
    bool sysRecalcGridData = false;     // a record list recalculates the rows it shows
    bool copyIncludeHeaders = false;    // copying records: a header line of field names
    bool copySkipEmptyFields = false;   // copying records: empty fields left out
    bool copyUseQuotes = false;         // copying records: values in quotes
    QString copyFieldSeperator;         // between copied values
    QString copyRecordSeperator;        // between copied records
    QString copyHeaderSeperator;        // between the names of the header line
    bool copyUseDisplayFormat = false;  // copied values in their display format
    int barcodeColumnID = 0;            // the field the barcode search looks in; 0 none
    int dbAutoBackupMode = 0;           // automatic backups: 0 off, 33 at start, 34 periodic
    int dbAutoBackupInterval = 0;       // minutes between periodic backups
    qint64 dbAutoBackupLastTime = 0;    // yyyymmddhhnnss of the last automatic backup; 0 never
    qint64 dbAutoBackupNextTime = 0;    // yyyymmddhhnnss the next one is due
    int dbAutoBackupUserID = 0;         // the user who runs the periodic backups
    int workingHourStartsAt = 0;        // the working day's start as hour x 100 + minutes
    bool reqPasswordOnStartUp = false;

    int toolbarButtonStyle = 0;         // "Pref": 2 small, 3 large, 4 large with text
    bool showSplashOnStartUp = true;    // "Pref": the About window shows at start-up
};

GlobalConfig &globalConfig();
