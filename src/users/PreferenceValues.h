#pragma once

#include <QString>
#include <QVariant>

// What the preferences dialog's controls hold when the user saves: a check box as a flag, a
// picker as the row value of its selected row (an invalid value when no row is selected), a
// text box as its text, a colour button as its colour number (blue, green and red bytes; a
// negative number names a system colour). The save (PreferencesSave) writes it to the stores.
struct PreferenceValues {
    // ---- system pages (written only for a user who may change system settings) ------------
    QVariant dateDisplayFormatLong;     // cmbDateFormat
    QVariant dateDisplayOrder;          // cmbDateOrder
    QVariant timeDisplayFormat12Hour;   // cmbTimeFormat (1 or 0)
    QVariant firstDayOfWeek;            // cmbWeekdays
    bool stickyFieldLabels = false;     // chcStickyFieldLabels
    QVariant maxRecordsPerPage;
    QVariant maxGuideItemCount;
    QVariant msgReadKeepMin;
    QVariant msgUnreadExpireMin;
    bool devMessagesDisplay = false;
    bool sysRecalcGlobal = false;
    bool sysRecalcGridData = false;
    bool sysSendBugReports = false;
    QVariant toolbarButtonStyle;        // cmbButtonStyle
    QVariant backupMode;                // cmbBackupMode: 0, 33 or 34
    QVariant backupInterval;            // cmbBackupInterval (minutes)
    QString backupFolder;               // the folder the backup folder label holds
    bool backupCleanupProgressive = false;  // row 0 of cmbBackupCleanup
    QString backupCleanupDays;          // txtBackupCleanupDays
    QString textForYes;
    QString textForNo;
    QString textForGeneral;
    bool copyIncludeHeaders = false;
    bool copySkipEmptyFields = false;
    bool copyUseQuotes = false;
    QString copyFieldSeperator;         // the row value, or the typed text without a selected row
    QString copyRecordSeperator;
    QString copyHeaderSeperator;
    QVariant copyUseDisplayFormat;      // cmbCopyFormat (1 or 0)
    QVariant barcodeColumnID;           // cmbBarcodeField; invalid: none selected

    // ---- personal pages ----------------------------------------------------------------------
    bool useCustomFont = false;
    QString dataFontName;               // the text of cmbDataFontName
    QString dataFontSize;               // the text of cmbDataFontSize
    int backColorMainWindow = 0;
    int backColorCatalogTree = 0;
    int backColorDataPanel = 0;
    int backColorDataInput = 0;
    bool newTabForNewDT = false;
    bool newWinForNewDW = false;
    bool mouseSensitiveQuickTips = false;
    bool minToTrayOnMinimize = false;
    bool minToTrayOnExit = false;
    QVariant systemSounds;              // cmbSystemSounds; invalid: none selected
    QString snoozeMinutes;              // txtAlrSnoozeMin
    QVariant defaultTableID;            // cmbDefaultCatalog; invalid: none selected
    bool requirePassword = false;       // chcRequirePassword (never shown)
    bool rememberUID = false;
    bool rememberPass = false;
    bool startWithWindows = false;
    bool showOneTimeTips = false;
};
