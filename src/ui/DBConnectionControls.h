#pragma once

#include <QList>

class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;
class ucQuickTip;

// The controls of the maintenance dialog, made and placed (in twips) on its three pages: the
// connection page, the backup page and the information page. The dialog wires their events.
class DBConnectionControls
{
public:
    // Makes every control on the dialog, each page on its own widget (not yet on the tab strip).
    void build(QDialog *dialog);

    QTabWidget *ssTabStrip = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdHelp = nullptr;

    // ---- connection page ----
    QWidget *fraConSettings = nullptr;
    QGroupBox *fraFolders = nullptr;
    QComboBox *cmbDataFolderType = nullptr;
    QToolButton *cmdSelectDataFolder = nullptr;
    QPushButton *cmdShowDataFolder = nullptr;
    ucQuickTip *uctQuickTips1 = nullptr;
    QGroupBox *fraDatabase = nullptr;
    QComboBox *cmbDBProviders = nullptr;
    QPushButton *cmdMigrateToMSSQL = nullptr;
    QFrame *fraDBaccess = nullptr;
    QComboBox *cmbDBFiles = nullptr;
    QToolButton *cmdShowRecentFiles = nullptr;
    QLabel *imgRequired = nullptr;
    QLabel *lblRequired = nullptr;
    QFrame *fraDBmssql = nullptr;
    QLineEdit *txtHostName = nullptr;
    QLineEdit *txtServiceName = nullptr;
    QLineEdit *txtPort = nullptr;
    QLineEdit *txtDBName = nullptr;
    QLineEdit *txtUsername = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdTestConnection = nullptr;
    QPushButton *cmdSaveConnectionInfo = nullptr;
    QPushButton *cmdReloadConnectionInfo = nullptr;
    QPushButton *cmdResetConnectionInfo = nullptr;

    // ---- backup page ----
    QWidget *fraBackup = nullptr;
    QTreeWidget *lvBackups = nullptr;
    QPushButton *cmdCreateBackup = nullptr;
    ucQuickTip *uctQuickTips5 = nullptr;
    QPushButton *cmdRestoreBackup = nullptr;
    ucQuickTip *uctQuickTips3 = nullptr;
    QToolButton *cmdSelectRestoreFolder = nullptr;
    QPushButton *cmdCompactDatabase = nullptr;

    // ---- information page ----
    QWidget *fraInformation = nullptr;
    QLabel *lblInfoCurVersion = nullptr;
    QLabel *lblInfoCurUser = nullptr;
    QLabel *lblInfoDBFileName = nullptr;
    QLabel *lblInfoCatalogCount = nullptr;
    QLabel *lblInfoFieldCount = nullptr;
    QLabel *lblInfoFileCount = nullptr;
    QLabel *lblInfoRecCount = nullptr;
    QLabel *lblInfoConCount = nullptr;
    QLabel *lblInfoBackupDate = nullptr;
    QListWidget *lstInfoActiveUsers = nullptr;
    QPushButton *cmdInfoCopyToClp = nullptr;
    QPushButton *cmdInfoRefresh = nullptr;

    // The three pages, in tab order.
    QList<QWidget *> pages() const;

private:
    void buildConnectionPage(QWidget *page);
    void buildBackupPage(QWidget *page);
    void buildInformationPage(QWidget *page);
};
