/*
 * Runs the dialog for connection settings, backups and database information, with the task number
 * deciding which pages appear. The controls live in c and the connection values in m_settings:
 * LoadConnectionSettings carries values from the model to the controls, and collectSettings
 * carries them back before the model is saved, tested or used for a migration. While m_loading is
 * set, the handlers that react to user choices do nothing, so filling the controls does not count
 * as an edit. RefreshConnectionControls brings visibility, the folder caption and the Restore
 * button in line with the present choices, and runs after the lists are filled. An
 * application-wide event filter handles F1, the password field and mouse moves.
 */
#include "ui/frmDBConnection.h"

#include "common/ConnectAndLoginHook.h"
#include "common/MousePointer.h"
#include "common/PathHelpers.h"
#include "common/ProgressTaskRunner.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/connection/BackupList.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/DatabaseFileList.h"
#include "data/connection/MaintenanceCommands.h"
#include "data/connection/dbConnection.h"
#include "data/model/MaintenanceTask.h"
#include "data/model/ServerMigration.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/ShellServices.h"
#include "templates/DatabaseFromFile.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/SurfaceColours.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

enum : int {
    procFormLoad = 4150,
    procFormUnload = 4151,
    procLoadSettings = 4152,
    procRefreshConnectionControls = 4153,
    procFillDatabaseFileList = 4154,
    procChooseDataFolder = 4155,
    procFillBackupList = 4156,
    procRestoreBackup = 4157,
    procMigrate = 4158,
    procRefreshInformation = 4159,
    procCopyInformation = 4160
};

// The window and its tab strip in twips (the tab strip's size grows with the display scale).
constexpr int formWidth = 9000;
constexpr int formHeight = 7155;
// A fixed dialog's borders and caption bar, which the window size includes.
constexpr int borderWidth = 120;
// Subtracted from the form height, because setFixedSize sets the area without caption and borders:
// 7155 - 450 leaves 6705 twips.
constexpr int captionHeight = 450;
constexpr int accentColour = 14499599;
// Shown in place of the stored password. Its length is fixed at 16, so it tells nothing about the
// length of the real one.
const QString maskedPassword(16, QLatin1Char('*'));
const QString helpKey = QStringLiteral("dbconfig");

QPixmap storedPicture(const char *name)
{
    return imgIconStore16px().image(QLatin1String(name));
}

const QString dataFolderTip = QStringLiteral(
    "The data folder is where the program keeps all of its data: the database and the files attached to records. "
    "It may lie in a shared network folder, so that several users connect to the same data.\r\n\r\n"
    "To move your data, first copy the existing data folder to the new place, then change the location in this "
    "window.\r\n\r\n"
    "Back this folder up to external media regularly, so that a disk or system failure loses nothing.");
const QString backupTip = QStringLiteral(
    "You can make a snapshot backup of the current state of your database at any time. The program also makes "
    "backups by itself every day, or at the interval chosen in the preferences.\r\n\r\n"
    "Make one before important or experimental design changes or data imports, so that you can return to the "
    "previous state.\r\n\r\n"
    "Snapshots do not protect you against disk failures or malicious software. The online help tells more.");
const QString restoreTip = QStringLiteral(
    "Restore an earlier state of your database after accidental changes that lost critical data, after "
    "experimental design changes that you want to undo, or when the database file is damaged and fails to "
    "connect.\r\n\r\n"
    "All data created or changed after the backup was made is lost. The contents of attached files are not part "
    "of a backup and are not restored.");

} // namespace

// The controls must exist before the buttons are looped over, the handlers connected and the
// filter installed, since all three use them. openDialog comes last, so its filling of the
// controls already fires connected signals; m_loading keeps them quiet.
frmDBConnection::frmDBConnection(int task, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      currentTask(task)
{
    setObjectName(QStringLiteral("frmDBConnection"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    c.build(this);
    // Enter ends typing a value and presses nothing: as the dialog's default, Exit would close it
    // and drop every edit.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    connectHandlers();
    // Installed on the application, so it also receives events of other windows; eventFilter has
    // to pick out its own.
    qApp->installEventFilter(this);
    // The migration runs through the progress task runner, which finds it by this task number. The
    // function captures this dialog, so it must not stay registered after the dialog is gone.
    RegisterProgressTask(ptMigrateToServer, [this](ProgressReporter &progress, const ProgressTaskContext &) {
        return ProgressMigrateToMSSQL(progress);
    });
    openDialog();
}

// Undoes the two registrations that reach outside the dialog: the application's event filter and
// the task function that holds a pointer to this object.
frmDBConnection::~frmDBConnection()
{
    qApp->removeEventFilter(this);
    RegisterProgressTask(ptMigrateToServer, {});
}

// ---- opening and closing ------------------------------------------------------------------

void frmDBConnection::openDialog()
{
    TraceProcedure(procFormLoad);
    // Stays set until the end of the method, so the selections made while filling neither enable
    // Save nor open the folder chooser.
    m_loading = true;
    setWindowTitle(ShownText::title(MaintenanceTask::Caption(currentTask)));
    // A scale factor of zero or less falls back to 1, since the tab strip's size is multiplied by
    // it.
    const double scale = environmentValues().screenScaleFactor > 0 ? environmentValues().screenScaleFactor : 1.0;
    setFixedSize(TwipsToPixels(formWidth - borderWidth), TwipsToPixels(formHeight - captionHeight));
    // At scale 1 the strip is 8600 by 5855 twips. QRect's right() and bottom() are inclusive, here
    // 8779 and 6154, which puts the Exit button at 7279, 6214, just below the strip.
    const QRect tabs(180, 300, int((formWidth - 400) * scale), int((formHeight - 1300) * scale));
    c.ssTabStrip->setGeometry(TwipsToPixels(tabs));
    c.cmdExit->move(TwipsToPixels(tabs.right() - 1500), TwipsToPixels(tabs.bottom() + 60));

    const QPixmap browse = storedPicture("browse");
    c.cmdSelectDataFolder->setIcon(browse);
    c.cmdSelectRestoreFolder->setIcon(browse);
    c.imgRequired->setPixmap(storedPicture("warning"));
    c.cmdShowRecentFiles->setIcon(storedPicture("clock"));
    // The flat link lies on the tab page: its colour reads there.
    QPalette link = c.cmdShowDataFolder->palette();
    // The accent colour is adjusted against the tab page's colour so that the link stays legible
    // on that background.
    link.setColor(QPalette::ButtonText, SurfaceColours::readableAccent(ColourFromNumber(accentColour),
                                                                       SurfaceColours::tabPageColour(c.cmdShowDataFolder)));
    c.cmdShowDataFolder->setPalette(link);
    // Set before LoadConnectionSettings, because filling the file list reads this button for the
    // sort order. A value other than "1", also a missing one, means alphabetic order; done writes
    // the state back.
    c.cmdShowRecentFiles->setChecked(GetPrefSetting(QStringLiteral("ConnectionSortFilesByTime")) == QLatin1String("1"));

    setQuickTips();
    c.cmbDBFiles->setToolTip(QStringLiteral("Select the database file you want to connect. You may choose which "
                                            "database to connect if you have created multiple databases in the past."));
    c.cmdShowDataFolder->setToolTip(QStringLiteral("Click to browse..."));
    c.cmdShowRecentFiles->setToolTip(QStringLiteral("Toggle order by alphabetic or last access time"));
    c.cmdReloadConnectionInfo->setToolTip(QStringLiteral("Revert to the last saved connection settings"));
    c.cmdResetConnectionInfo->setToolTip(QStringLiteral("Reset to application defaults"));
    c.cmdCreateBackup->setToolTip(QStringLiteral("Creates backup of the current state of your database"));
    c.cmdRestoreBackup->setToolTip(QStringLiteral("Restores and connects to the selected database backup"));
    c.cmdSelectRestoreFolder->setToolTip(QStringLiteral("Lookup another backup folder"));
    c.cmdCompactDatabase->setToolTip(QStringLiteral("Optimizes your database for performance and repairs minor issues "
                                                    "if any. You are recommended to periodically  compact your database."));
    AddQuickTipButton(this, c.cmdHelp, false);

    // The attached numbers are the provider numbers kept in m_settings.provider;
    // RefreshConnectionControls branches on them, not on the position in the list.
    c.cmbDBProviders->addItem(QStringLiteral("Local"), 1);
    c.cmbDBProviders->addItem(QStringLiteral("Remote (PostgreSQL)"), 2);
    // These two entries are told apart by position: index 0 is the default folder, index 1 a
    // custom one. Their order must not change.
    c.cmbDataFolderType->addItem(QStringLiteral("Default"));
    c.cmbDataFolderType->addItem(QStringLiteral("Custom"));

    LoadConnectionSettings();
    FillBackupList(QString());
    showTaskPages();
    ApplyControlToolTips(this);
    // Starts as false and becomes true after a successful save or reset, so it tells whether
    // stored settings changed while the dialog was open.
    conSettingsIsModified = false;
    m_loading = false;
}

void frmDBConnection::setQuickTips()
{
    c.uctQuickTips1->setTipData(QStringLiteral("Data Folder"), dataFolderTip, 350, 12, 0, true, helpKey);
    c.uctQuickTips5->setTipData(QStringLiteral("Backup Now"), backupTip, 350, 12, 0, true, QStringLiteral("backup"));
    c.uctQuickTips3->setTipData(QStringLiteral("Restore from Backup"), restoreTip, 350, 11, 0, true);
}

// The page list and the flags below run in parallel, so entry i of one belongs to entry i of the
// other and a new page needs a place in both.
void frmDBConnection::showTaskPages()
{
    const QList<QPair<QWidget *, QString>> pages = {
        {c.fraConSettings, QStringLiteral("Connection Settings")},
        {c.fraBackup, QStringLiteral("Backup && Maintenance")},
        {c.fraInformation, QStringLiteral("Information")}};
    const bool shown[] = {MaintenanceTask::ShowsConnectionPage(currentTask), MaintenanceTask::ShowsBackupPage(currentTask),
                          MaintenanceTask::ShowsInformationPage(currentTask)};
    for (int i = 0; i < pages.size(); ++i) {
        if (shown[i]) {
            c.ssTabStrip->addTab(pages.at(i).first, pages.at(i).second);
        } else {
            // A page the task does not show is kept as a hidden child of the dialog. Its controls
            // must go on existing, because loading and refreshing use them whatever the task.
            pages.at(i).first->setParent(this);
            pages.at(i).first->hide();
        }
    }
    if (!MaintenanceTask::ShowsHelpButton(currentTask))
        c.cmdHelp->hide();
    // The figures are gathered at opening only when their page is shown.
    if (MaintenanceTask::ShowsInformationPage(currentTask))
        RefreshInformation();
    // The first page shown is in front: connection, else backup, else information.
    c.ssTabStrip->setCurrentIndex(0);
    // Called outright because setCurrentIndex sends no signal when page 0 is already the current
    // one.
    frontPageChanged();
}

// Enables the page in front and disables the others. It has to run after each change of the
// current tab, or the new front page would stay disabled.
void frmDBConnection::frontPageChanged()
{
    for (QWidget *page : c.pages())
        page->setEnabled(page == c.ssTabStrip->currentWidget());
}

void frmDBConnection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window is shown; the right is checked only at the first.
    if (m_activated)
        return;
    m_activated = true;
    // The rejection waits for the event loop, so the dialog finishes being shown before it is
    // closed.
    if (!MaintenanceTask::MayConfigureDatabase(currentTask))
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Accepting, rejecting and closing the window all end here in QDialog, so the sort order is saved
// whichever way the dialog is left.
void frmDBConnection::done(int result)
{
    TraceProcedure(procFormUnload);
    SavePrefSetting(QStringLiteral("ConnectionSortFilesByTime"),
                    c.cmdShowRecentFiles->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    QDialog::done(result);
}

void frmDBConnection::openHelp()
{
    OpenHelpTopic(this, helpKey);
}

void frmDBConnection::connectHandlers()
{
    connect(c.ssTabStrip, &QTabWidget::currentChanged, this, [this] { frontPageChanged(); });
    connect(c.cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(c.cmdHelp, &QPushButton::clicked, this, [this] { openHelp(); });

    // RefreshConnectionControls swaps the provider's group of fields first;
    // RefreshProviderControls then collects the new provider and decides about the migration
    // button.
    connect(c.cmbDBProviders, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        RefreshConnectionControls();
        RefreshProviderControls();
        enableSave();
    });
    connect(c.cmbDataFolderType, &QComboBox::currentIndexChanged, this, [this] { dataFolderTypeChanged(); });
    connect(c.cmdSelectDataFolder, &QToolButton::clicked, this, [this] { chooseDataFolder(); });
    connect(c.cmdShowDataFolder, &QPushButton::clicked, this, [this] { ExploreFolder(m_settings.dataFolder, this); });
    // Choosing a file also removes the warning for a missing one, which is why the controls are
    // refreshed.
    connect(c.cmbDBFiles, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        enableSave();
        RefreshConnectionControls();
    });
    connect(c.cmdShowRecentFiles, &QToolButton::toggled, this, [this] { FillDatabaseFileList(); });
    // textEdited reports typing only, not setText, so loading values or putting the password mask
    // back does not enable Save.
    for (QLineEdit *field : {c.txtHostName, c.txtServiceName, c.txtPort, c.txtDBName, c.txtUsername, c.txtPassword}) {
        connect(field, &QLineEdit::textEdited, this, [this] { enableSave(); });
    }
    connect(c.cmdSaveConnectionInfo, &QPushButton::clicked, this, [this] { saveSettings(); });
    connect(c.cmdReloadConnectionInfo, &QPushButton::clicked, this, [this] { reloadSettings(); });
    connect(c.cmdResetConnectionInfo, &QPushButton::clicked, this, [this] { resetSettings(); });
    connect(c.cmdTestConnection, &QPushButton::clicked, this, [this] { testSettings(); });
    connect(c.cmdMigrateToMSSQL, &QPushButton::clicked, this, [this] { startMigration(); });

    // The Restore button depends on the selection in this list.
    connect(c.lvBackups, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshConnectionControls(); });
    connect(c.cmdCreateBackup, &QPushButton::clicked, this, [this] { createBackup(); });
    connect(c.cmdSelectRestoreFolder, &QToolButton::clicked, this, [this] { selectRestoreFolder(); });
    connect(c.cmdRestoreBackup, &QPushButton::clicked, this, [this] { restoreBackup(); });
    connect(c.cmdCompactDatabase, &QPushButton::clicked, this, [this] { compactDatabase(); });

    connect(c.cmdInfoRefresh, &QPushButton::clicked, this, [this] { RefreshInformation(); });
    connect(c.cmdInfoCopyToClp, &QPushButton::clicked, this, [this] { copyInformation(); });

    // The dialog watches every event of the application (eventFilter): moves over the tab strip
    // and the first two pages tell the help balloons that the pointer is outside them.
    for (QWidget *watched : {static_cast<QWidget *>(c.ssTabStrip), c.fraConSettings, c.fraBackup})
        watched->setMouseTracking(true);
}

// Sees each event sent to an object in the application's main thread, so every case first compares
// the receiver. The result is left to QDialog, so the events handled here still reach their
// receivers.
bool frmDBConnection::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyRelease: {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Help opens for F1 only if the key went to a widget of this window; windows opened above
        // it are left alone.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 && widget && widget->window() == this && isVisible())
            openHelp();
        break;
    }
    case QEvent::MouseMove:
        if (watched == c.lvBackups->viewport()) {
            // Moving the pointer over the backup list gives it the keyboard focus, but only in the
            // foreground window, so that a window lying behind does not shift its focus.
            if (IsFormInForeground(this))
                c.lvBackups->setFocus();
        } else if (watched == c.ssTabStrip || watched == c.fraConSettings || watched == c.fraBackup) {
            PropagateMouseMoveOutside(this);
        }
        break;
    case QEvent::FocusIn:
        // The mask is removed on entry, so that typing starts from an empty field and the
        // asterisks never mix with a new password.
        if (watched == c.txtPassword)
            c.txtPassword->clear();
        break;
    case QEvent::FocusOut:
        if (watched == c.txtPassword) {
            // A typed password belongs to the provider chosen now; an empty field keeps the
            // stored one. The stored password is never shown.
            collectSettings();
            m_settings.PasswordFieldLeft(c.txtPassword->text());
            c.txtPassword->setText(maskedPassword);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- connection page ------------------------------------------------------------------------

void frmDBConnection::enableSave() const
{
    // Loading fills the same controls as the user does, so this guard keeps Save off until there
    // is a real edit.
    if (!m_loading)
        c.cmdSaveConnectionInfo->setEnabled(true);
}

// The model gets the full path and the button shows it for now; RefreshConnectionControls may
// shorten the caption, so code that needs the folder must read m_settings, not the button.
void frmDBConnection::setShownDataFolder(const QString &folder)
{
    m_settings.dataFolder = folder;
    c.cmdShowDataFolder->setText(folder);
}

void frmDBConnection::LoadConnectionSettings()
{
    TraceProcedure(procLoadSettings);
    // The former state is kept and put back at the end. openDialog calls this during its own
    // loading, and setting the flag to false here would end that guard too early.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_settings.LoadConnectionSettings();
    {
        // With signals blocked, selecting the stored provider and folder type does not run their
        // change handlers.
        const QSignalBlocker providers(c.cmbDBProviders);
        const QSignalBlocker folderType(c.cmbDataFolderType);
        // A stored provider that is not in the list falls back to the first entry, the local one.
        if (!SelectListItemsByKey(c.cmbDBProviders, m_settings.provider))
            c.cmbDBProviders->setCurrentIndex(0);
        setShownDataFolder(m_settings.dataFolder);
        c.cmbDataFolderType->setCurrentIndex(m_settings.showsDefaultDataFolder() ? 0 : 1);
    }
    const QString savedFile = m_settings.databaseFile;
    // The data folder must be in the model by now, as the list is read from it. The fill reselects
    // the earlier entry by its text; the saved file is then selected over it.
    FillDatabaseFileList();
    {
        const QSignalBlocker files(c.cmbDBFiles);
        SelectListItemsByKey(c.cmbDBFiles, savedFile);
    }
    c.txtHostName->setText(m_settings.hostName);
    c.txtServiceName->setText(m_settings.serviceName);
    c.txtPort->setText(m_settings.port);
    c.txtDBName->setText(m_settings.databaseName);
    c.txtUsername->setText(m_settings.userName);
    c.txtPassword->setText(maskedPassword);
    // Goes through collectSettings, so it may run only after all fields have been filled; earlier
    // it would write old field contents over the loaded settings.
    RefreshProviderControls();
    RefreshConnectionControls();
    // The controls now match the stored settings, so there is nothing to save.
    c.cmdSaveConnectionInfo->setEnabled(false);
    m_loading = wasLoading;
}

// Copies the controls into the model, except two values. The data folder is already kept there by
// setShownDataFolder, and the password field usually holds just the mask, so a typed password is
// taken over when the field loses the focus.
void frmDBConnection::collectSettings()
{
    // Without a selection the provider becomes 0, which is neither of the two offered, and the
    // file name becomes empty.
    m_settings.provider = c.cmbDBProviders->currentIndex() >= 0 ? c.cmbDBProviders->currentData().toInt() : 0;
    m_settings.databaseFile = c.cmbDBFiles->currentIndex() >= 0 ? c.cmbDBFiles->currentData().toString() : QString();
    m_settings.hostName = c.txtHostName->text();
    m_settings.serviceName = c.txtServiceName->text();
    m_settings.port = c.txtPort->text();
    m_settings.databaseName = c.txtDBName->text();
    m_settings.userName = c.txtUsername->text();
}

// Derives the state of the controls from the present selections. It enables no Save and can be
// called at any time after the controls are built; without a selected provider it leaves both
// provider groups as they are.
void frmDBConnection::RefreshConnectionControls()
{
    TraceProcedure(procRefreshConnectionControls);
    if (c.cmbDBProviders->currentIndex() >= 0) {
        const int provider = c.cmbDBProviders->currentData().toInt();
        if (provider == 1) {
            c.fraDBmssql->hide();
            c.fraDBaccess->show();
            // With a local database a file must be chosen; the label and the warning picture show
            // as long as none is.
            const bool required = c.cmbDBFiles->currentIndex() < 0;
            c.lblRequired->setVisible(required);
            c.imgRequired->setVisible(required);
            const QRect files = c.cmbDBFiles->geometry();
            // right() is the last pixel inside the combo box, so 1 is added before the gap of 75
            // twips.
            c.cmdShowRecentFiles->move(files.right() + 1 + TwipsToPixels(75), files.top());
            const bool custom = c.cmbDataFolderType->currentIndex() == 1;
            c.cmdSelectDataFolder->setEnabled(custom);
            // With the default type, each refresh sets the folder back to the default one. Callers
            // that list the folder's files after a change of type therefore have to refresh first.
            if (!custom)
                setShownDataFolder(ConnectionSettings::defaultDataFolder());
        } else if (provider == 2) {
            c.fraDBaccess->hide();
            c.fraDBmssql->show();
        }
    }
    // The path button is as wide as its caption; a path longer than the group has room for is
    // shortened in the middle.
    QFont measured = c.cmdShowDataFolder->font();
    measured.setPointSize(9);
    const QString folder = m_settings.dataFolder;
    // The space from the button's left edge to the group's right edge, less a margin of 90 twips.
    const int room = c.fraFolders->width() - c.cmdShowDataFolder->x() - TwipsToPixels(90);
    // The caption keeps 6 pixels of the button on either side.
    const int width = std::min(TwipsToPixels(GetTextWidth(folder, measured, 1) + 180), room);
    c.cmdShowDataFolder->resize(width, c.cmdShowDataFolder->height());
    // The text gets the button's width less the same 180 twips. At 15 twips per pixel that is 12
    // pixels: a button limited to 200 pixels shows a path shortened to 188, while a path that fits
    // is shown whole.
    c.cmdShowDataFolder->setText(QFontMetrics(c.cmdShowDataFolder->font())
                                     .elidedText(folder, Qt::ElideMiddle, width - TwipsToPixels(180)));
    c.cmdRestoreBackup->setEnabled(!c.lvBackups->selectedItems().isEmpty());
}

void frmDBConnection::RefreshProviderControls()
{
    // offersMigration judges the values in m_settings, so the controls are copied there first.
    collectSettings();
    c.cmdMigrateToMSSQL->setVisible(m_settings.offersMigration());
}

void frmDBConnection::FillDatabaseFileList()
{
    TraceProcedure(procFillDatabaseFileList);
    {
        // Clearing and refilling changes the current index several times; without the blocker each
        // change would run the handler and enable Save. The block ends before the refresh below.
        const QSignalBlocker files(c.cmbDBFiles);
        const QString remembered = c.cmbDBFiles->currentIndex() >= 0 ? c.cmbDBFiles->currentText() : QString();
        c.cmbDBFiles->clear();
        // The name serves as text and as key: the earlier choice is found again by text, the saved
        // file by key.
        for (const QString &name : DatabaseFileList::Read(m_settings.dataFolder, c.cmdShowRecentFiles->isChecked()))
            c.cmbDBFiles->addItem(name, name);
        SelectListItemByText(c.cmbDBFiles, remembered);
    }
    // The selection may be gone after the refill, for instance when the new folder lacks that
    // file, so the warning for a missing file is judged again.
    RefreshConnectionControls();
}

void frmDBConnection::chooseDataFolder()
{
    TraceProcedure(procChooseDataFolder);
    // The model opens the folder chooser, so it is first given what the controls show now.
    collectSettings();
    const ConnectionSettings::FolderChoice choice = m_settings.ChooseDataFolder();
    if (choice == ConnectionSettings::FolderCancelled)
        return;
    // Choosing the same folder again neither refills the list nor enables Save, but an empty list
    // is still reported below.
    if (choice == ConnectionSettings::FolderChanged) {
        setShownDataFolder(m_settings.dataFolder);
        // If the chosen folder is the default one, the type goes back to Default. The signal is
        // blocked because its handler would refresh and refill once more.
        if (m_settings.showsDefaultDataFolder()) {
            const QSignalBlocker folderType(c.cmbDataFolderType);
            c.cmbDataFolderType->setCurrentIndex(0);
        }
        FillDatabaseFileList();
        enableSave();
    }
    if (c.cmbDBFiles->count() == 0)
        ConnectionSettings::ReportDatabaseNotFound();
    RefreshConnectionControls();
}

void frmDBConnection::dataFolderTypeChanged()
{
    if (m_loading)
        return;
    enableSave();
    // Custom has no folder of its own yet while the default one is still shown, so the chooser
    // opens at once. If the user cancels, the type stays Custom with the default folder.
    if (c.cmbDataFolderType->currentIndex() == 1 && m_settings.showsDefaultDataFolder())
        chooseDataFolder();
    // Has to come before the fill: after a switch to Default this call puts the default folder
    // into the model, and the fill then lists its files.
    RefreshConnectionControls();
    FillDatabaseFileList();
}

void frmDBConnection::saveSettings()
{
    if (!MaintenanceTask::MayConfigureDatabase(currentTask))
        return;
    collectSettings();
    bool backupFolderMoved = false;
    // Only after a successful save are the settings read back, which also turns Save off.
    // Otherwise the edits stay in the controls for another try.
    if (m_settings.Save(&backupFolderMoved) == 1) {
        conSettingsIsModified = true;
        LoadConnectionSettings();
    }
    // Tested apart from the result of the save, since the list shows the contents of the backup
    // folder and would otherwise still show the former one.
    if (backupFolderMoved)
        FillBackupList(QString());
}

void frmDBConnection::reloadSettings()
{
    // Loading overwrites the controls and the model, so edits not yet saved are dropped.
    if (MaintenanceTask::MayConfigureDatabase(currentTask))
        LoadConnectionSettings();
}

void frmDBConnection::resetSettings()
{
    if (!MaintenanceTask::MayConfigureDatabase(currentTask))
        return;
    // Any result but 1 leaves the controls as they are.
    if (m_settings.Reset() != 1)
        return;
    conSettingsIsModified = true;
    LoadConnectionSettings();
    if (c.cmbDBFiles->count() == 0)
        ConnectionSettings::ReportNoDatabaseFiles();
}

void frmDBConnection::testSettings()
{
    if (!MaintenanceTask::MayConfigureDatabase(currentTask))
        return;
    // The test uses the values on screen, whether saved or not.
    collectSettings();
    m_settings.Test();
}

// ---- backup page ----------------------------------------------------------------------------

void frmDBConnection::FillBackupList(const QString &folder)
{
    TraceProcedure(procFillBackupList);
    c.lvBackups->clear();
    // An empty argument stands for the regular backup folder. The folder is remembered because
    // restoreBackup puts the file name straight behind it, so it has to end in a separator;
    // selectRestoreFolder adds one to the chosen path.
    m_backupListFolder = folder.isEmpty() ? dbBackupFolder() : folder;
    for (const BackupListEntry &entry : BackupList::ReadFolder(m_backupListFolder)) {
        auto *item = new QTreeWidgetItem(c.lvBackups, {entry.stamp, entry.databaseName, entry.createdOn});
        // The file name is not among the visible columns; it is stored with the first one for
        // restoreBackup to read.
        item->setData(0, Qt::UserRole, entry.fileName);
    }
    // Clearing the list dropped the selection, so the Restore button has to be judged again.
    RefreshConnectionControls();
}

void frmDBConnection::createBackup()
{
    MaintenanceCommands::CreateBackup();
    // Returns to the regular backup folder, even if the list was showing another one chosen for a
    // restore.
    FillBackupList(QString());
}

void frmDBConnection::selectRestoreFolder()
{
    const QString chosen = BrowseForFolder(dbBackupFolder(), QStringLiteral("Select backup directory"));
    // A cancelled choice keeps the present list and folder.
    if (!chosen.isEmpty())
        FillBackupList(AddTrailingBackslash(chosen));
}

void frmDBConnection::restoreBackup()
{
    TraceProcedure(procRestoreBackup);
    const QList<QTreeWidgetItem *> selected = c.lvBackups->selectedItems();
    // The checks stop at the first that applies, so the user is asked to confirm only when a
    // backup is selected and the restore is not refused on the server.
    if (selected.isEmpty() || MaintenanceCommands::RestoreRefusedOnServer() || !MaintenanceCommands::ConfirmRestore())
        return;
    dbConnection &conn = currentConnection();
    // The open database is disconnected before the restore, as its file cannot be exchanged while
    // in use; from here each way out has to connect again.
    conn.DisconnectDB();
    if (RestoreDatabaseFromFile(m_backupListFolder + selected.constFirst()->data(0, Qt::UserRole).toString()) == 1) {
        // The dialog is closed before connecting and logging in, so the login does not run behind
        // a modal window.
        done(QDialog::Accepted);
        RunConnectAndLogin();
        return;
    }
    // Cancelled or failed: the database that was open is connected again.
    conn.ConnectDB(false);
}

void frmDBConnection::compactDatabase()
{
    const int result = MaintenanceCommands::Compact();
    // With result 0 neither the button nor the backup list is touched.
    if (result == 0)
        return;
    // After a success the button stays off for as long as this dialog is open; nothing here
    // enables it again. Other results leave it usable for another try.
    if (result == 1)
        c.cmdCompactDatabase->setEnabled(false);
    // A compaction leaves a snapshot of the file as it was before.
    FillBackupList(QString());
}

void frmDBConnection::startMigration()
{
    // Runs the function registered in the constructor, which leads to ProgressMigrateToMSSQL.
    RunProgressTask(ptMigrateToServer, QVariant(), this);
}

int frmDBConnection::ProgressMigrateToMSSQL(ProgressReporter &progress)
{
    TraceProcedure(procMigrate);
    // Disabled for the length of the run so that a second migration cannot be started from here;
    // enabled again below whatever the result.
    c.cmdMigrateToMSSQL->setEnabled(false);
    collectSettings();
    ServerMigrationTarget target;
    target.hostName = m_settings.hostName;
    target.serviceName = m_settings.serviceName;
    target.port = m_settings.port;
    target.databaseName = m_settings.databaseName;
    target.userName = m_settings.userName;
    // Taken from the model for provider 2, the remote one, because the text field shows only the
    // mask.
    target.password = m_settings.rememberedPassword(2);
    const int result = ServerMigration::Run(progress, target);
    c.cmdMigrateToMSSQL->setEnabled(true);
    return result;
}

// ---- information page -------------------------------------------------------------------------

void frmDBConnection::RefreshInformation()
{
    TraceProcedure(procRefreshInformation);
    DatabaseFigures figures;
    // If the figures cannot be read, the labels keep the former ones.
    if (!DatabaseInformation::RefreshInformation(figures))
        return;
    // Clears by name prefix, so a figure label that is not set below does not keep an old value.
    // New figure labels need the same prefix to be included.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->objectName().startsWith(QLatin1String("lblInfo")))
            label->clear();
    }
    c.lblInfoCurVersion->setText(figures.version);
    c.lblInfoCurUser->setText(figures.currentUser);
    c.lblInfoDBFileName->setText(figures.databaseName);
    c.lblInfoCatalogCount->setText(figures.catalogs);
    c.lblInfoFieldCount->setText(figures.fields);
    c.lblInfoFileCount->setText(figures.files);
    c.lblInfoRecCount->setText(figures.records);
    c.lblInfoConCount->setText(figures.connections);
    c.lblInfoBackupDate->setText(figures.lastBackup);
    c.lstInfoActiveUsers->clear();
    c.lstInfoActiveUsers->addItems(figures.connectedUsers);
}

void frmDBConnection::copyInformation()
{
    TraceProcedure(procCopyInformation);
    // The wait pointer pushed here is taken back by the call with -1 below; the two calls must
    // stay paired.
    PushPopMousePointer(11);
    c.cmdInfoCopyToClp->setEnabled(false);
    // The captions as last shown, not fresh figures.
    DatabaseFigures shown;
    // Reads back the labels that RefreshInformation fills, so a figure added there also needs a
    // line here to reach the clipboard. The list of connected users is not copied.
    shown.version = c.lblInfoCurVersion->text();
    shown.currentUser = c.lblInfoCurUser->text();
    shown.databaseName = c.lblInfoDBFileName->text();
    shown.catalogs = c.lblInfoCatalogCount->text();
    shown.fields = c.lblInfoFieldCount->text();
    shown.files = c.lblInfoFileCount->text();
    shown.records = c.lblInfoRecCount->text();
    shown.connections = c.lblInfoConCount->text();
    shown.lastBackup = c.lblInfoBackupDate->text();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(DatabaseInformation::ClipboardText(shown));
    PushPopMousePointer(-1);
    c.cmdInfoCopyToClp->setEnabled(true);
}
