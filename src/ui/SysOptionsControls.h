#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class ucQuickTip;
struct PreferenceValues;

// The controls of the preferences dialog (frmSysOptionsGlobal), made once with their names,
// captions, tooltips and places in twips: the header, the page tree, the page area with every
// page's group boxes, the buttons and the quick tips. Pickers are made empty; the dialog adds
// their rows when it opens. Each control's object name is its name in the dialog.
struct SysOptionsControls {
    // Builds every control as a child of the dialog.
    void build(QDialog *dialog);

    // The group box of a page by its name ("fraBackup"); nullptr for another name.
    QGroupBox *frame(const QString &name) const;

    // What the controls hold, as the save takes it: a picker's row value (invalid without a
    // selected row; a separator picker's typed text), a check box's state, a text, a colour.
    PreferenceValues values() const;

    // A colour button's colour number (blue, green and red bytes; negative: a system colour),
    // shown as its face.
    static void setColour(QPushButton *button, int colourNumber);
    static int colourOf(const QPushButton *button);

    // Outside the pages.
    QLabel *lblFormHeader = nullptr;
    QTreeWidget *tvPref = nullptr;
    QGroupBox *fraPref = nullptr;
    QPushButton *cmdSaveAndExit = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    ucQuickTip *uctQuickTips1 = nullptr;
    ucQuickTip *uctQuickTips2 = nullptr;

    // Display.
    QGroupBox *fraAppearance = nullptr;
    QComboBox *cmbButtonStyle = nullptr;
    QCheckBox *chcStickyFieldLabels = nullptr;
    // Date & Time.
    QGroupBox *fraDateTime = nullptr;
    QComboBox *cmbDateFormat = nullptr;
    QComboBox *cmbDateOrder = nullptr;
    QComboBox *cmbWeekdays = nullptr;
    QComboBox *cmbTimeFormat = nullptr;
    // Data Conversion.
    QGroupBox *fraCopyFormat = nullptr;
    QComboBox *cmbCopyHeaderSep = nullptr;
    QCheckBox *chcCopyHeaders = nullptr;
    QComboBox *cmbCopyFieldSep = nullptr;
    QCheckBox *chcCopySkipEmptyFields = nullptr;
    QComboBox *cmbCopyRecordSep = nullptr;
    QCheckBox *chcCopyUseQuotes = nullptr;
    QComboBox *cmbCopyFormat = nullptr;
    QGroupBox *fraTextRep = nullptr;
    QLineEdit *txtTextForYes = nullptr;
    QLineEdit *txtTextForNo = nullptr;
    QLineEdit *txtTextForGeneral = nullptr;
    // Barcode Reader.
    QGroupBox *fraBarcode = nullptr;
    QComboBox *cmbBarcodeTable = nullptr;
    QComboBox *cmbBarcodeField = nullptr;
    // Performance.
    QGroupBox *fraPerformance = nullptr;
    QComboBox *cmbMaxRecsPerPage = nullptr;
    QComboBox *cmbMaxGuideItemCount = nullptr;
    QCheckBox *chcRecalcAllTables = nullptr;
    QCheckBox *chcRecalcGridData = nullptr;
    // Backup & Recovery.
    QGroupBox *fraBackup = nullptr;
    QComboBox *cmbBackupMode = nullptr;
    QGroupBox *fraBackupDetails = nullptr;
    QLabel *lblBackupInterval = nullptr;
    QComboBox *cmbBackupInterval = nullptr;
    QComboBox *cmbBackupFolderType = nullptr;
    QPushButton *cmdSelectBackupFolder = nullptr;
    QLabel *lblBackupFolder = nullptr;
    QComboBox *cmbBackupCleanup = nullptr;
    QLineEdit *txtBackupCleanupDays = nullptr;
    QLabel *lblBackupCleanupDays = nullptr;
    QLabel *imgWarningBackup = nullptr;
    QLabel *lblWarningBackup = nullptr;
    // Privacy.
    QGroupBox *fraPrivacy = nullptr;
    QCheckBox *chcAutoSendBugReports = nullptr;
    QCheckBox *chcDisplayDevMessages = nullptr;
    // Instant Messenger (no page leads to it).
    QGroupBox *fraMessenger = nullptr;
    QComboBox *cmbKeepReadMsgTime = nullptr;
    QComboBox *cmbUnreadMsgMaxExpireTime = nullptr;
    // Appearance.
    QGroupBox *fraMyPrefFont = nullptr;
    QCheckBox *chcUseCustomFont = nullptr;
    QLabel *lblDataFontName = nullptr;
    QComboBox *cmbDataFontName = nullptr;
    QLabel *lblDataFontSize = nullptr;
    QComboBox *cmbDataFontSize = nullptr;
    QGroupBox *fraMyPrefColor = nullptr;
    QPushButton *cmdColorDataPanel = nullptr;
    QPushButton *cmdColorDataInput = nullptr;
    QPushButton *cmdColorMainWindow = nullptr;
    QPushButton *cmdColorCatalogTree = nullptr;
    QLabel *lblColorMainWindow = nullptr;
    QLabel *lblColorCatalogTree = nullptr;
    QPushButton *cmdResetColors = nullptr;
    QLabel *imgWarningReload = nullptr;
    // Behavior.
    QGroupBox *fraMyPrefBehavior = nullptr;
    QCheckBox *chcNewTabForNewDT = nullptr;
    QCheckBox *chcNewWinForNewDW = nullptr;
    QCheckBox *chcContextSensitiveTips = nullptr;
    QPushButton *cmdResetTipHistory = nullptr;
    QCheckBox *chcMouseSensitiveTipButtons = nullptr;
    QCheckBox *chcMinToTrayOnMinimize = nullptr;
    QCheckBox *chcMinToTrayOnExit = nullptr;
    QComboBox *cmbDefaultCatalog = nullptr;
    QComboBox *cmbSystemSounds = nullptr;
    QLineEdit *txtAlrSnoozeMin = nullptr;
    // Startup.
    QGroupBox *fraMyPrefStartup = nullptr;
    QCheckBox *chcLoginRemUname = nullptr;
    QCheckBox *chcLoginRemPwd = nullptr;
    QCheckBox *chcStartWithWindows = nullptr;
    QLabel *imgWarningTray = nullptr;
    QLabel *lblWarningTray = nullptr;
    QCheckBox *chcRequirePassword = nullptr;

private:
    QDialog *m_dialog = nullptr;
};
