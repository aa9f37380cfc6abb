// The maintenance dialog through its real widgets, offscreen: its tasks and who may use them,
// the connection page against the settings file, the backup page with restore and compaction,
// the information page, the copy to the server through its button, and the help. Each window
// and state is saved as a picture under build/screenshots/connection/.

#include "MigrationFixture.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "RosterHolder.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/frmHiddenTools.h"
#include "common/ConnectAndLoginHook.h"
#include "common/ErrorReporter.h"
#include "common/GlobalConstants.h"
#include "common/ProgressTaskRunner.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/ConnectionRoster.h"
#include "data/connection/MaintenanceCommands.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "ui/frmDBConnection.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Review copies of what the user sees, written beside the build's programs.
void snap(QWidget *widget, const QString &name)
{
    // The folder hangs on the program's own directory and not on the working directory, so the
    // pictures land in the same place however the test is started.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/connection");
    // The result of mkpath is not read here: if the folder can't be made, the save below fails and
    // marks the test as failed.
    QDir().mkpath(folder);
    QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Reads one value of the connection branch. A protected value is readable only with the pass
// phrase and the final true, so the flag has to match the one it was written with. A value that
// was not stored comes back as an empty string, which the tests use as proof that nothing was
// saved.
QString connectionValue(const char *name, bool protectedValue = false)
{
    return protectedValue ? GetRegistrySetting(QString::fromLatin1(name), QString(), dbConnection::regProfileBranch(),
                                               ProtectedValuePassPhrase(), true)
                          : GetRegistrySetting(QString::fromLatin1(name), QString(), dbConnection::regProfileBranch());
}

// Writes a value the way connectionValue reads it, with the same pass phrase for a protected one.
// Tests call it before they open the dialog, which loads its fields while opening. A failing
// QCOMPARE returns from this helper only; the calling test runs on, already marked as failed.
void saveConnectionValue(const char *name, const QString &value, bool protectedValue = false)
{
    QCOMPARE(SaveRegistrySetting(QString::fromLatin1(name), value, dbConnection::regProfileBranch(),
                                 protectedValue ? ProtectedValuePassPhrase() : QString(), protectedValue ? 16 : 0),
             1);
}

// The titles come in the order the prompts were asked and cover the responder's whole record, not
// just the last click. Tests that reuse a responder therefore skip the earlier ones with mid(2) or
// clear the responder first.
QStringList titlesAsked(const PromptResponder &responder)
{
    QStringList titles;
    for (const PromptRequest &request : responder.asked())
        titles << request.title;
    return titles;
}

// Makes a file that only has to be listed: missing parent folders are created and the content is
// one byte, so it is no usable database. An existing file is overwritten.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("x");
}

// setFileTime works only on an open file. ReadWrite is used because it leaves the content as it
// is, where WriteOnly alone would truncate it.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// tabText gives the raw text, so an ampersand shown once to the user is "&&" here, as in "Backup
// && Maintenance".
QStringList tabTitles(const QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// The password field gets and then loses the focus with a typed text in between.
void typePassword(QLineEdit *field, const QString &typed)
{
    // sendEvent calls the field's handlers before it returns, so the focus-in handling is over
    // when the text changes, and the text is in place when the focus-out handling reads it.
    // Sending the events by hand also frees the test from depending on which window is active.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &in);
    field->setText(typed);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// The answer to a folder prompt: the OK that carries a value, with the path in the text. The path
// is passed as given, so a test can leave out the final "/" to see how the dialog copes with it.
PromptAnswer folderChosen(const QString &folder)
{
    PromptAnswer answer;
    answer.result = ibrOkValue;
    answer.text = folder;
    return answer;
}

// Stands in for the opener of web addresses, so that the help can be tested without starting a
// browser. It installs itself on construction and sets the opener to null when destroyed, not back
// to a former one, so two of them must not overlap.
class RecordingShellOpener : public ShellOpener
{
public:
    RecordingShellOpener() { setShellOpener(this); }
    ~RecordingShellOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        // The address is noted and true reported, so the caller takes it as opened.
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

} // namespace

// Each test builds its state before it opens the dialog, queues the answers to the coming prompts
// in a PromptResponder, works the widgets through controls(), and then checks widgets, settings
// and files. The connection, the current user, the settings and the hooks belong to the whole
// program, so init puts most of them back to a known state before each test and data row, and a
// test takes off the hooks it has set.
class tst_connection_dialog : public QObject
{
    Q_OBJECT

private:
    // The parent of the data folders made by init. It is deleted with its content when the test
    // object goes.
    QTemporaryDir m_root;
    // The data folder of the running test. It ends in "/", which the tests rely on when they
    // append "db/" or a file name directly.
    QString m_dataRoot;
    // Made once for the whole run in initTestCase and released in cleanupTestCase, not left to the
    // destructor of the test object.
    std::unique_ptr<frmHiddenTools> m_tools;

    // A dialog of the task, shown; the events of its opening processed.
    std::unique_ptr<frmDBConnection> open(int task)
    {
        // A dialog that closes itself while opening is returned all the same, hidden and not null,
        // so callers look at isVisible to tell the two cases apart.
        auto dialog = std::make_unique<frmDBConnection>(task);
        dialog->show();
        // Two passes, so that events queued by the handlers of the first are also handled before
        // the caller looks at the dialog. A task that is refused has closed the dialog by then.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return dialog;
    }

    // The backup page with a snapshot of the open database, selected.
    std::unique_ptr<frmDBConnection> openWithItsBackupSelected()
    {
        // The snapshot is made before the dialog opens, so that it is in the list when the page
        // first fills it. Its result is not checked here.
        currentConnection().CreateDatabaseBackup();
        auto dialog = open(31);
        // With an empty list nothing gets selected and the dialog is still returned. The callers
        // compare the number of selected items with 1 before they go on, which catches a snapshot
        // that was not made.
        if (QTreeWidgetItem *first = dialog->controls().lvBackups->topLevelItem(0))
            first->setSelected(true);
        return dialog;
    }

    // The program's connection on a fresh local database with two catalogs, files and users.
    void openFixtureDatabase(const QString &name)
    {
        // Makes the database under the current data folder and then names it in the settings too,
        // since init has deleted the settings file. Connection and settings so speak of the same
        // file. When the first step fails, the QVERIFY leaves the helper before the setting is
        // written.
        QVERIFY(MigrationFixture::makeSource(m_dataRoot, name + QStringLiteral(".ksdb")));
        saveConnectionValue("LocalDBName", name + QStringLiteral(".ksdb"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        setDisplayBugReports(false);
        // A fixed version, set before any dialog exists; the information page has to show exactly
        // this text.
        globalConstants().programVersion = QStringLiteral("3.3.1");
        m_tools = std::make_unique<frmHiddenTools>();
    }

    void cleanupTestCase() { m_tools.reset(); }

    void init()
    {
        // The settings file is shared by the whole run. Without it the dialog starts from its
        // defaults, and tests such as missingFieldsRefuseSaveAndTest can take an empty value as
        // proof that nothing was written.
        QFile::remove(settingsFilePath());
        // The counter outlives the call, so each test and each data row gets a folder of its own:
        // in a full run the seven rows of taskTable use data1 to data7 and the four rows of the
        // next test data8 to data11. Database files or backups left by one can't show up in the
        // lists of another.
        static int round = 0;
        m_dataRoot = m_root.path() + QStringLiteral("/data%1/").arg(++round);
        setDataRootFolder(m_dataRoot);
        QCOMPARE(CreateDataFolders(m_dataRoot), 1);
        // Drops the backup folder a former test may have set, as backupFolderFollowsASave does
        // with a folder below its own data root.
        setDbBackupFolder(QString());
        setLoginSucceeded(false);
        // The current user is reset before the list is emptied, because informationPage makes an
        // entry of that very list the current user.
        ResetCurrentUser();
        allUsersByID().Clear();
        dbConnection &conn = currentConnection();
        // The connection is shared by the whole program, and a test that stopped at a failed check
        // may have left it open on the former data folder. It is closed before its provider, path
        // and file name change.
        conn.DisconnectDB();
        // Cleared after the disconnect, so that no result read from the former test's database
        // answers a query of this one.
        QueryResultCache::clear();
        conn.dbProvider = 1;
        conn.setLocalDataPath(m_dataRoot);
        // Only a name: no such file is made here, so the list of databases is empty until a test
        // adds one.
        conn.sLocalDBName = QStringLiteral("norbdb.ksdb");
    }

    // Runs after a failed test as well, so a logon set halfway through does not reach the next
    // one.
    void cleanup()
    {
        setLoginSucceeded(false);
        ResetCurrentUser();
    }

    // ---- tasks ----------------------------------------------------------------------------

    void taskTable_data()
    {
        // The rows pin down which tabs a task number brings and when the dialog stays. With no one
        // logged on, 30 and 31 stay open while 32 and an unknown number close. With the right, the
        // tasks listed here stay open.
        QTest::addColumn<int>("task");
        QTest::addColumn<bool>("loggedOnWithRight");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("helpButton");
        QTest::addColumn<bool>("staysOpen");
        const QString connection = QStringLiteral("Connection Settings");
        const QString backup = QStringLiteral("Backup && Maintenance");
        const QString maintenance = QStringLiteral("Database Maintenance");
        QTest::newRow("30 at start-up") << 30 << false << QStringList{connection, backup} << maintenance << true << true;
        QTest::newRow("31 at start-up") << 31 << false << QStringList{backup} << maintenance << true << true;
        QTest::newRow("32 at start-up") << 32 << false << QStringList{QStringLiteral("Information")}
                                        << QStringLiteral("Information") << false << false;
        // 7 stands for a number that is none of the three tasks. It gets the tabs of 30, but at
        // start-up the dialog closes.
        QTest::newRow("other at start-up") << 7 << false << QStringList{connection, backup} << maintenance << true << false;
        QTest::newRow("30 with the right") << 30 << true << QStringList{connection, backup} << maintenance << true << true;
        QTest::newRow("32 with the right") << 32 << true << QStringList{QStringLiteral("Information")}
                                           << QStringLiteral("Information") << false << true;
        QTest::newRow("other with the right") << 7 << true << QStringList{connection, backup} << maintenance << true << true;
    }

    void taskTable()
    {
        QFETCH(int, task);
        QFETCH(bool, loggedOnWithRight);
        QFETCH(QStringList, tabs);
        QFETCH(QString, caption);
        QFETCH(bool, helpButton);
        QFETCH(bool, staysOpen);
        // Logon and right move together here: either no one is logged on, or someone with the
        // right is. The third case, logged on without it, has its own test below. Both are set
        // before the dialog opens, because it decides then whether to stay.
        setLoginSucceeded(loggedOnWithRight);
        currentUser().allowDBconfig = loggedOnWithRight;
        if (loggedOnWithRight) {
            currentUser().loginName = QStringLiteral("admin");
            currentUser().realName = QStringLiteral("Administrator");
        }
        // No answer is queued, since opening a task must not ask anything; the count of unexpected
        // prompts at the end checks this.
        PromptResponder responder;
        auto dialog = open(task);
        const DBConnectionControls &c = dialog->controls();
        QCOMPARE(tabTitles(c.ssTabStrip), tabs);
        QCOMPARE(dialog->windowTitle(), caption);
        // isVisible is false for a button whose window is hidden. The row "other at start-up" has
        // a help button but closes, so true && false expects false.
        QCOMPARE(c.cmdHelp->isVisible(), helpButton && staysOpen);
        QCOMPARE(dialog->isVisible(), staysOpen);
        QCOMPARE(dialog->size(), QSize(592, 447));
        // The page in front is enabled, the others are not.
        for (QWidget *page : c.pages())
            QCOMPARE(page->isEnabled(), page == c.ssTabStrip->currentWidget());
        // Lets one row through for each of the tasks 30, 31 and 32: the first two at start-up
        // (false == false) and 32 with the right (true == true). "30 with the right" gives true ==
        // false and is left out, so it does not overwrite the picture of the same name.
        if (staysOpen && (task == 30 || task == 31 || task == 32) && loggedOnWithRight == (task == 32)) {
            // Every caption of the page in front can be read whole; the data folder button
            // shortens a long path in its middle on purpose.
            QStringList cut = QvTest::cutCaptions(dialog.get());
            cut.removeAll(QStringLiteral("cmdShowDataFolder"));
            QCOMPARE(cut, QStringList());
            snap(dialog.get(), QStringLiteral("task%1").arg(task));
        }
        QCOMPARE(responder.unexpected(), 0);
    }

    // A logged-on user without the right sees every task close at once.
    void loggedOnWithoutTheRightClosesEveryTask_data()
    {
        QTest::addColumn<int>("task");
        for (int task : {30, 31, 32, 7})
            QTest::newRow(qPrintable(QString::number(task))) << task;
    }

    void loggedOnWithoutTheRightClosesEveryTask()
    {
        QFETCH(int, task);
        // The third case that taskTable leaves out: the logon succeeded but the right is missing,
        // so even 30 and 31, which open with no one logged on, are refused.
        setLoginSucceeded(true);
        currentUser().allowDBconfig = false;
        auto dialog = open(task);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    // ---- connection page ----------------------------------------------------------------------

    void loadShowsTheSavedServerValues()
    {
        // The values are stored before the dialog opens. Provider 2 is the data of the second
        // entry in the provider list, so the number stored is not the index in the list.
        saveConnectionValue("Provider", QStringLiteral("2"));
        saveConnectionValue("RemoteHostName", QStringLiteral("db.example"));
        saveConnectionValue("RemoteServiceName", QStringLiteral("SQLEXPRESS"));
        saveConnectionValue("RemotePort", QStringLiteral("6543"));
        saveConnectionValue("RemoteDBName", QStringLiteral("quorvel"));
        // The quote in the name has to come through storing, protecting and loading unchanged.
        // Name and password are written as protected, as the page expects them.
        saveConnectionValue("RemoteUname", QStringLiteral("o'neil"), true);
        saveConnectionValue("RemoteDBPass", QStringLiteral("never shown"), true);
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        QCOMPARE(comboTexts(c.cmbDBProviders), (QStringList{QStringLiteral("Local"), QStringLiteral("Remote (PostgreSQL)")}));
        QCOMPARE(c.cmbDBProviders->currentData().toInt(), 2);
        QVERIFY(c.fraDBmssql->isVisible());
        QVERIFY(!c.fraDBaccess->isVisible());
        QCOMPARE(c.txtHostName->text(), QStringLiteral("db.example"));
        QCOMPARE(c.txtServiceName->text(), QStringLiteral("SQLEXPRESS"));
        QCOMPARE(c.txtPort->text(), QStringLiteral("6543"));
        QCOMPARE(c.txtDBName->text(), QStringLiteral("quorvel"));
        QCOMPARE(c.txtUsername->text(), QStringLiteral("o'neil"));
        // The mask has sixteen characters whatever the length of the password: "never shown" has
        // eleven. Neither the text nor its length can be read from the field.
        QCOMPARE(c.txtPassword->text(), QString(16, QLatin1Char('*')));
        // Filling the fields while loading does not count as a change by the user, so there is
        // nothing to save yet.
        QVERIFY(!c.cmdSaveConnectionInfo->isEnabled());
        // No local database is open: the copy to the server is not offered.
        QVERIFY(!c.cmdMigrateToMSSQL->isVisible());
        snap(dialog.get(), QStringLiteral("connection-server"));

        // Index 0 is the local provider. Changing it swaps the two frames and counts as an edit,
        // which enables the save button. The data folder holds no database, so the hint for a
        // required value appears.
        c.cmbDBProviders->setCurrentIndex(0);
        QVERIFY(c.fraDBaccess->isVisible());
        QVERIFY(!c.fraDBmssql->isVisible());
        QVERIFY(c.cmdSaveConnectionInfo->isEnabled());
        QVERIFY(c.lblRequired->isVisible());
        QCOMPARE(dialog->shownDataFolder(), m_dataRoot);
        // With the default data folder there is nothing to choose; the button is enabled once the
        // folder type is switched to a custom one.
        QVERIFY(!c.cmdSelectDataFolder->isEnabled());
        snap(dialog.get(), QStringLiteral("connection-local-required"));
    }

    // Enter in a field, as a user ends typing a value, keeps the dialog and what was typed: no
    // button of the dialog is its default (Exit would drop every edit).
    void enterInAFieldKeepsTheDialog()
    {
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        // The server fields have to be in front before keys are typed into them.
        c.cmbDBProviders->setCurrentIndex(1);
        // finished is sent whether a dialog is accepted or rejected, so a count of 0 rules out
        // both ways of closing.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        c.txtHostName->setFocus();
        QTest::keyClicks(c.txtHostName, QStringLiteral("db.example"));
        QTest::keyClick(c.txtHostName, Qt::Key_Return);
        // Key_Enter is the key of the number pad and Key_Return the main one. QDialog treats both
        // as a press of the default button, so both are tried.
        QTest::keyClick(c.txtPort, Qt::Key_Enter);
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog->isVisible());
        QCOMPARE(c.txtHostName->text(), QStringLiteral("db.example"));
        QVERIFY(c.cmdSaveConnectionInfo->isEnabled());
    }

    // Values typed into the page are saved exactly (the protected ones deciphered on reading)
    // and read back; the save button is disabled again.
    void saveWritesWhatThePageShows()
    {
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        c.cmbDBProviders->setCurrentIndex(1);
        // Each field is cleared first, because typed keys are added to whatever the page has
        // loaded into it.
        for (const auto &[field, text] : {std::pair{c.txtHostName, "server.example"}, std::pair{c.txtPort, "5433"},
                                          std::pair{c.txtDBName, "sales"}, std::pair{c.txtUsername, "ann"}}) {
            field->clear();
            QTest::keyClicks(field, QString::fromLatin1(text));
        }
        // The password goes through its focus events and not through the loop above, since the
        // field is masked when it loses the focus. The typed text has to survive that masking: it
        // is what the save below stores.
        typePassword(c.txtPassword, QStringLiteral("typed secret"));
        QCOMPARE(c.txtPassword->text(), QString(16, QLatin1Char('*')));
        PromptResponder responder;
        QTest::mouseClick(c.cmdSaveConnectionInfo, Qt::LeftButton);
        QCOMPARE(responder.asked().size(), 0);
        QVERIFY(dialog->conSettingsIsModified);
        QVERIFY(!c.cmdSaveConnectionInfo->isEnabled());
        QCOMPARE(connectionValue("Provider"), QStringLiteral("2"));
        QCOMPARE(connectionValue("RemoteHostName"), QStringLiteral("server.example"));
        QCOMPARE(connectionValue("RemotePort"), QStringLiteral("5433"));
        QCOMPARE(connectionValue("RemoteDBName"), QStringLiteral("sales"));
        QCOMPARE(connectionValue("RemoteUname", true), QStringLiteral("ann"));
        QCOMPARE(connectionValue("RemoteDBPass", true), QStringLiteral("typed secret"));
        // The password typed for the server must not end up as that of the local database.
        QCOMPARE(connectionValue("LocalDBPass", true), QString());

        // An empty password field keeps the stored server password.
        typePassword(c.txtPassword, QString());
        // The key adds to the text in the field, which makes "server.example2". This edit also
        // enables the save button again, without which the click below would do nothing.
        QTest::keyClicks(c.txtHostName, QStringLiteral("2"));
        QTest::mouseClick(c.cmdSaveConnectionInfo, Qt::LeftButton);
        QCOMPARE(connectionValue("RemoteHostName"), QStringLiteral("server.example2"));
        QCOMPARE(connectionValue("RemoteDBPass", true), QStringLiteral("typed secret"));

        // Reload discards edits.
        c.txtHostName->setText(QStringLiteral("edited"));
        // The text set above was not saved, so the reload brings back the last stored host name.
        QTest::mouseClick(c.cmdReloadConnectionInfo, Qt::LeftButton);
        QCOMPARE(c.txtHostName->text(), QStringLiteral("server.example2"));
    }

    void missingFieldsRefuseSaveAndTest()
    {
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        QCOMPARE(c.cmbDBFiles->count(), 0);
        QVERIFY(c.lblRequired->isVisible());
        QVERIFY(c.imgRequired->isVisible());
        // The save button is enabled by a change.
        QVERIFY(!c.cmdSaveConnectionInfo->isEnabled());
        // Over to the server and back: the page ends on the provider it started with, yet the save
        // button is now enabled, so the click below reaches the check for missing fields.
        c.cmbDBProviders->setCurrentIndex(1);
        c.cmbDBProviders->setCurrentIndex(0);
        QVERIFY(c.cmdSaveConnectionInfo->isEnabled());
        PromptResponder responder;
        // One answer for each of the two refusals, the first from saving and the second from
        // testing the connection.
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdSaveConnectionInfo, Qt::LeftButton);
        QTest::mouseClick(c.cmdTestConnection, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Missing Fields"), QStringLiteral("Missing Fields")}));
        QVERIFY(!dialog->conSettingsIsModified);
        QCOMPARE(connectionValue("Provider"), QString());
    }

    // A data folder below a regular file: "Database not found" when chosen, then "Invalid Data
    // Folder" and "Error Save Settings" on saving, the values still written.
    void invalidDataFolder()
    {
        // No folder can be created below a regular file, so this path is invalid whatever rights
        // the test runs with.
        const QString blocker = m_dataRoot + QStringLiteral("plain-file");
        touch(blocker);
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        PromptResponder responder;
        // The answers are queued before the type changes, because the change itself opens the
        // prompts: first the folder choice, then the message that no database was found there.
        responder.answer(folderChosen(blocker + QStringLiteral("/data")));
        responder.answer(ibrOk);
        c.cmbDataFolderType->setCurrentIndex(1);
        QCOMPARE(responder.asked().at(0).kind, PromptKind::FolderChoice);
        QCOMPARE(responder.asked().at(1).title, QStringLiteral("Database not found"));
        // The folder was chosen without a final "/"; the dialog adds it.
        QCOMPARE(dialog->shownDataFolder(), blocker + QStringLiteral("/data/"));
        QVERIFY(c.cmdSelectDataFolder->isEnabled());
        snap(dialog.get(), QStringLiteral("connection-custom-folder"));

        // The invalid folder offers no files. An entry is added by hand so that the save gets past
        // the check for missing fields and reaches the folder itself.
        c.cmbDBFiles->addItem(QStringLiteral("kept"), QStringLiteral("kept"));
        c.cmbDBFiles->setCurrentIndex(0);
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdSaveConnectionInfo, Qt::LeftButton);
        // The first two prompts belong to the folder choice above, so mid(2) leaves those of the
        // save.
        QCOMPARE(titlesAsked(responder).mid(2),
                 (QStringList{QStringLiteral("Invalid Data Folder"), QStringLiteral("Error Save Settings")}));
        // The failed save does not count as a change of the settings, although the values checked
        // below were written. The file name is stored with its suffix, "kept" as "kept.ksdb".
        QVERIFY(!dialog->conSettingsIsModified);
        QCOMPARE(connectionValue("LocalDataFolder"), blocker + QStringLiteral("/data/"));
        QCOMPARE(connectionValue("LocalDBName"), QStringLiteral("kept.ksdb"));
        QCOMPARE(connectionValue("Provider"), QStringLiteral("1"));
    }

    // The folder browser: a folder that differs only in case or a final "/" changes nothing, the
    // default folder switches the type to "Default", a cancel changes nothing at all.
    void scriptedFolderChoice()
    {
        // This folder holds one database, so choosing it brings no message about a missing one and
        // a single answer is enough.
        const QString other = m_dataRoot + QStringLiteral("Other/");
        touch(other + QStringLiteral("db/first.ksdb"));
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        PromptResponder responder;
        responder.answer(folderChosen(other));
        c.cmbDataFolderType->setCurrentIndex(1);
        // The prompt starts at the folder shown so far, here the default one.
        QCOMPARE(responder.asked().constFirst().defaultText, m_dataRoot);
        QCOMPARE(dialog->shownDataFolder(), other);
        QCOMPARE(comboTexts(c.cmbDBFiles), QStringList{QStringLiteral("first")});
        QVERIFY(c.cmdSaveConnectionInfo->isEnabled());

        // Differs from the shown folder in case and in the missing final "/". The dialog keeps its
        // own spelling, and a total of two prompts shows that no message followed.
        responder.answer(folderChosen(m_dataRoot + QStringLiteral("OTHER")));
        QTest::mouseClick(c.cmdSelectDataFolder, Qt::LeftButton);
        QCOMPARE(dialog->shownDataFolder(), other);
        QCOMPARE(responder.asked().size(), 2);

        PromptAnswer cancelled;
        cancelled.result = ibrCancel;
        responder.answer(cancelled);
        QTest::mouseClick(c.cmdSelectDataFolder, Qt::LeftButton);
        QCOMPARE(dialog->shownDataFolder(), other);
        QCOMPARE(responder.asked().size(), 3);

        // Two answers: the folder itself, and the message that follows because the default folder
        // holds no database in this test.
        responder.answer(folderChosen(m_dataRoot));
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdSelectDataFolder, Qt::LeftButton);
        QCOMPARE(c.cmbDataFolderType->currentIndex(), 0);
        QCOMPARE(dialog->shownDataFolder(), m_dataRoot);
        QVERIFY(!c.cmdSelectDataFolder->isEnabled());
        QCOMPARE(responder.asked().constLast().title, QStringLiteral("Database not found"));
        QCOMPARE(responder.unexpected(), 0);
    }

    // By name or newest first; a file that is still listed (in any letter case) stays selected.
    void fileListOrderAndReselection()
    {
        const QString db = m_dataRoot + QStringLiteral("db/");
        const QDateTime now = QDateTime::currentDateTime();
        // The days are chosen so that the two orders differ: by name Alpha, beta, gamma; newest
        // first Alpha (1 day old), gamma (2), beta (3).
        for (const auto &[name, days] : {std::pair{"beta", -3}, std::pair{"Alpha", -1}, std::pair{"gamma", -2}}) {
            touch(db + QString::fromLatin1(name) + QStringLiteral(".ksdb"));
            setModified(db + QString::fromLatin1(name) + QStringLiteral(".ksdb"), now.addDays(days));
        }
        saveConnectionValue("LocalDBName", QStringLiteral("gamma.ksdb"));
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        QCOMPARE(comboTexts(c.cmbDBFiles), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
        QCOMPARE(c.cmbDBFiles->currentText(), QStringLiteral("gamma"));
        QVERIFY(!c.lblRequired->isVisible());
        snap(dialog.get(), QStringLiteral("connection-local"));

        // The selected file now has another spelling on disk. The next click reads the folder
        // again and has to find the selection regardless of case, showing the new spelling.
        QVERIFY(QFile::rename(db + QStringLiteral("gamma.ksdb"), db + QStringLiteral("GAMMA.ksdb")));
        // Sets the date again, so that the order does not depend on what the rename does to it.
        setModified(db + QStringLiteral("GAMMA.ksdb"), now.addDays(-2));
        QTest::mouseClick(c.cmdShowRecentFiles, Qt::LeftButton);
        QVERIFY(c.cmdShowRecentFiles->isChecked());
        QCOMPARE(comboTexts(c.cmbDBFiles), (QStringList{QStringLiteral("Alpha"), QStringLiteral("GAMMA"), QStringLiteral("beta")}));
        QCOMPARE(c.cmbDBFiles->currentText(), QStringLiteral("GAMMA"));

        QVERIFY(QFile::remove(db + QStringLiteral("GAMMA.ksdb")));
        // The second click switches back to the order by name and reads the folder again. The
        // selected file is gone, so nothing is selected and no other file takes its place unasked.
        QTest::mouseClick(c.cmdShowRecentFiles, Qt::LeftButton);
        QCOMPARE(c.cmbDBFiles->currentIndex(), -1);
        QVERIFY(c.lblRequired->isVisible());

        // The order is kept for the next opening.
        QTest::mouseClick(c.cmdShowRecentFiles, Qt::LeftButton);
        dialog->close();
        QCOMPARE(GetPrefSetting(QStringLiteral("ConnectionSortFilesByTime")), QStringLiteral("1"));
        auto again = open(30);
        QVERIFY(again->controls().cmdShowRecentFiles->isChecked());
    }

    // A save with the local provider moves the backup folder along only when it was the open
    // data folder's own; the backup list follows it.
    void backupFolderFollowsASave()
    {
        const QString moved = m_dataRoot + QStringLiteral("moved/");
        touch(moved + QStringLiteral("db/norbdb.ksdb"));
        touch(moved + QStringLiteral("backup/norbdb_20240101120000.bak"));
        // The condition for the folder to move along: the backup folder in use is the one that
        // belongs to the open data folder.
        setDbBackupFolder(currentConnection().sDefaultBackupFolder);
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        PromptResponder responder;
        // One answer is enough, since the new folder contains a database and no message follows.
        responder.answer(folderChosen(moved));
        c.cmbDataFolderType->setCurrentIndex(1);
        c.cmbDBFiles->setCurrentIndex(0);
        QTest::mouseClick(c.cmdSaveConnectionInfo, Qt::LeftButton);
        // The save has to change three places together: the folder used for new backups, the
        // folder the list shows, and the preference that keeps it.
        QCOMPARE(dbBackupFolder(), moved + QStringLiteral("backup/"));
        QCOMPARE(dialog->backupListFolder(), moved + QStringLiteral("backup/"));
        QCOMPARE(c.lvBackups->topLevelItemCount(), 1);
        QCOMPARE(GetPrefSetting(QStringLiteral("dbBackupFolder")), moved + QStringLiteral("backup/"));
    }

    void testConnectionLeavesEverythingAsItWas()
    {
        touch(m_dataRoot + QStringLiteral("db/tested.ksdb"));
        // The connection test really opens the file. The one byte written by touch is no database,
        // while an empty file can be opened as a new one.
        QFile::resize(m_dataRoot + QStringLiteral("db/tested.ksdb"), 0);
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        c.cmbDBFiles->setCurrentIndex(0);
        PromptResponder responder;
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdTestConnection, Qt::LeftButton);
        QCOMPARE(responder.asked().constFirst().message, QStringLiteral("Connection established successfully!"));
        // The test of the connection works from the page alone: it writes no settings file and
        // leaves the program's own connection closed.
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
        QVERIFY(!currentConnection().isAlive());
        QVERIFY(!dialog->conSettingsIsModified);
    }

    void resetAsksThenWritesTheDefaults()
    {
        saveConnectionValue("Provider", QStringLiteral("2"));
        saveConnectionValue("RemoteHostName", QStringLiteral("h"));
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        PromptResponder responder;
        // The first click is cancelled at its question and must change nothing. The second needs
        // two answers: the confirmation, then the warning that the data folder has no database.
        responder.answer(ibrCancel);
        QTest::mouseClick(c.cmdResetConnectionInfo, Qt::LeftButton);
        QVERIFY(!dialog->conSettingsIsModified);
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdResetConnectionInfo, Qt::LeftButton);
        QVERIFY(dialog->conSettingsIsModified);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Reset"), QStringLiteral("Reset"), QStringLiteral("Warning")}));
        QCOMPARE(responder.asked().constLast().message, QStringLiteral("Warning!\r\nNo database files found."));
        QCOMPARE(c.cmbDBProviders->currentData().toInt(), 1);
        QCOMPARE(c.txtHostName->text(), QString());
        // The port does not become empty like the host name but goes back to the usual one of
        // PostgreSQL.
        QCOMPARE(c.txtPort->text(), QStringLiteral("5432"));
    }

    // ---- backup page ----------------------------------------------------------------------------

    void backupPageListsAndMakesBackups()
    {
        openFixtureDatabase(QStringLiteral("office"));
        const QString folder = dbBackupFolder();
        // The first three names fit the pattern of a name, "_" and fourteen digits. The last two
        // do not and must stay out of the list: one has no "_", the other has thirteen digits and
        // a letter.
        for (const char *name : {"office_20240101120000.bak", "archive_20240301090000.bak", "office_20231201080000.bak",
                                 "x2024010112000.bak", "office_2024013112000x.bak"})
            touch(folder + QString::fromLatin1(name));
        auto dialog = open(31);
        const DBConnectionControls &c = dialog->controls();
        QCOMPARE(c.lvBackups->topLevelItemCount(), 3);
        // Newest first across different databases: 20240301, 20240101, 20231201. The hidden column
        // 0 holds the raw stamp, and column 2 shows it in readable form, 20240301090000 as
        // 2024-03-01 and 09:00.
        QCOMPARE(c.lvBackups->topLevelItem(0)->text(1), QStringLiteral("archive"));
        QCOMPARE(c.lvBackups->topLevelItem(0)->text(2), QStringLiteral("2024-03-01   09:00"));
        QCOMPARE(c.lvBackups->topLevelItem(1)->text(1), QStringLiteral("office"));
        QCOMPARE(c.lvBackups->topLevelItem(2)->text(0), QStringLiteral("20231201080000"));
        QVERIFY(c.lvBackups->isColumnHidden(0));
        QVERIFY(!c.cmdRestoreBackup->isEnabled());
        c.lvBackups->topLevelItem(1)->setSelected(true);
        QVERIFY(c.cmdRestoreBackup->isEnabled());

        PromptResponder responder;
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdCreateBackup, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Backup")});
        // The new backup carries the present time and so stands above the older ones. Filling the
        // list again drops the selection, which disables the restore button until a row is chosen.
        QCOMPARE(c.lvBackups->topLevelItemCount(), 4);
        QCOMPARE(c.lvBackups->topLevelItem(0)->text(1), QStringLiteral("office"));
        QVERIFY(!c.cmdRestoreBackup->isEnabled());
        c.lvBackups->topLevelItem(0)->setSelected(true);
        // Both buttons beside the list show their captions whole, with room to spare.
        QCOMPARE(QvTest::cutCaptions(dialog.get()), QStringList());
        QVERIFY(c.cmdRestoreBackup->geometry().right() < c.cmdRestoreBackup->parentWidget()->width() - 2);
        snap(dialog.get(), QStringLiteral("backup"));

        // Another folder is listed until the next backup.
        const QString elsewhere = m_dataRoot + QStringLiteral("elsewhere/");
        touch(elsewhere + QStringLiteral("old_20200101000000.bak"));
        responder.answer(folderChosen(elsewhere));
        QTest::mouseClick(c.cmdSelectRestoreFolder, Qt::LeftButton);
        QCOMPARE(responder.asked().constLast().title, QStringLiteral("Select backup directory"));
        QCOMPARE(c.lvBackups->topLevelItemCount(), 1);
        QCOMPARE(dialog->backupListFolder(), elsewhere);
        // Choosing a folder here changes only what is listed; new backups still go to the folder
        // set before.
        QCOMPARE(dbBackupFolder(), folder);
        currentConnection().DisconnectDB();
    }

    // A cancelled restore connects the database that was open again and keeps the dialog.
    void cancelledRestoreReconnects()
    {
        openFixtureDatabase(QStringLiteral("kept"));
        int runs = 0;
        // The hook counts the runs of the connect-and-login sequence in place of running it. It
        // refers to a local variable, so it has to be taken off before the function ends.
        setConnectAndLoginHook([&runs] { ++runs; });
        auto dialog = openWithItsBackupSelected();
        const DBConnectionControls &c = dialog->controls();
        QCOMPARE(c.lvBackups->selectedItems().size(), 1);
        PromptResponder responder;
        // The restore is given up at two points: here at the first question, and in the second
        // click at the choice of the name, after the question was confirmed. The connection has to
        // be open after both.
        responder.answer(ibrCancel);
        QTest::mouseClick(c.cmdRestoreBackup, Qt::LeftButton);
        QVERIFY(currentConnection().isAlive());
        responder.answer(ibrOk);
        responder.answer(ibrCancel);
        QTest::mouseClick(c.cmdRestoreBackup, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Restore Backup"), QStringLiteral("Restore Backup"),
                                                      QStringLiteral("Select Database Name")}));
        QVERIFY(currentConnection().isAlive());
        QCOMPARE(currentConnection().sLocalDBName, QStringLiteral("kept.ksdb"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(runs, 0);
        setConnectAndLoginHook({});
        currentConnection().DisconnectDB();
    }

    // A confirmed restore closes the dialog and runs the connect-and-login sequence once.
    void confirmedRestoreClosesAndReconnects()
    {
        openFixtureDatabase(QStringLiteral("live"));
        int runs = 0;
        setConnectAndLoginHook([&runs] { ++runs; });
        auto dialog = openWithItsBackupSelected();
        const DBConnectionControls &c = dialog->controls();
        QCOMPARE(c.lvBackups->selectedItems().size(), 1);
        PromptResponder responder;
        // Three prompts in order: the question, the name for the restored database, and the
        // closing message. The name differs from the open one, so the restore creates a new file
        // beside it.
        responder.answer(ibrOk);
        responder.answer(ibrOkValue, QStringLiteral("restored"));
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdRestoreBackup, Qt::LeftButton);
        // The name offered is that of the database the snapshot came from, without its suffix.
        QCOMPARE(responder.asked().at(1).defaultText, QStringLiteral("live"));
        QCOMPARE(runs, 1);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo::exists(m_dataRoot + QStringLiteral("db/restored.ksdb")));
        QCOMPARE(connectionValue("LocalDBName"), QStringLiteral("restored.ksdb"));
        setConnectAndLoginHook({});
    }

    void compactionAsksWhileAnotherProgramHoldsTheDatabase()
    {
        openFixtureDatabase(QStringLiteral("shared"));
        auto dialog = open(31);
        const DBConnectionControls &c = dialog->controls();
        // Registers as a second holder of the database file, as another running program would,
        // until release is called.
        RosterHolder other(currentConnection().getLocalDBfullPath());
        QVERIFY(other.holding());
        PromptResponder responder;
        // The first answer goes on in spite of the warning. The compaction still fails while the
        // file is held, which is what the second prompt says, and the button stays enabled for
        // another attempt.
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdCompactDatabase, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Warning"), QStringLiteral("Fail")}));
        QCOMPARE(responder.asked().constLast().message, QStringLiteral("Compact failed."));
        QVERIFY(c.cmdCompactDatabase->isEnabled());
        other.release();

        // With the other holder gone there is no warning, so one answer for the result is enough.
        // After a success the button is disabled.
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdCompactDatabase, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder).mid(2), QStringList{QStringLiteral("Info")});
        QVERIFY(!c.cmdCompactDatabase->isEnabled());
        // The compaction left a snapshot of the file as it was.
        QCOMPARE(c.lvBackups->topLevelItemCount(), 1);
        currentConnection().DisconnectDB();
    }

    // Closed, the connection asks only when someone holds the file: the roster file alone,
    // left behind by holders that ended, says nothing.
    void compactionWithTheConnectionClosed()
    {
        openFixtureDatabase(QStringLiteral("closed"));
        currentConnection().DisconnectDB();
        // The roster file outlives the connection. The test checks that it is there, since
        // otherwise the missing warning below would prove nothing.
        QVERIFY(QFileInfo::exists(ConnectionRoster::rosterPathFor(currentConnection().getLocalDBfullPath())));
        auto dialog = open(31);
        PromptResponder responder;
        responder.answer(ibrOk);
        QTest::mouseClick(dialog->controls().cmdCompactDatabase, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Info")});
        // The compaction leaves a closed connection closed.
        QVERIFY(!currentConnection().isAlive());
    }

    // On a server connection the backup, the compaction and the restore of a snapshot leave
    // the local file the settings name alone and say that a server database is kept by its
    // server; the server stays connected, the settings and the list of backups as they were,
    // and no one is logged on to a local file instead.
    void backupAndCompactionRefuseOnAServer()
    {
        QV_REQUIRE_PG();
        openFixtureDatabase(QStringLiteral("beside"));
        dbConnection &conn = currentConnection();
        const QString local = conn.getLocalDBfullPath();
        // A snapshot of the local file, which the restore is offered.
        QCOMPARE(conn.CreateDatabaseBackup(), 1);
        conn.DisconnectDB();
        // Compares files by their hash. A file that can't be opened gives an empty result, so the
        // first one is checked not to be empty; otherwise two failed readings would pass as equal.
        const auto contents = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                                  : QByteArray();
        };
        const QByteArray before = contents(local);
        QVERIFY(!before.isEmpty());
        QString error;
        const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_dialog_server"), &error);
        QVERIFY2(!p.database.isEmpty(), qPrintable(error));
        TestConnection::pointAtServer(conn, p);
        QCOMPARE(conn.ConnectDB(false), 1);
        // Even on a server the connection still knows the path of the local file. That is why the
        // commands have to look at the provider and not just at the path.
        QCOMPARE(conn.getLocalDBfullPath(), local);
        auto dialog = open(31);
        const DBConnectionControls &c = dialog->controls();
        const int listed = c.lvBackups->topLevelItemCount();
        PromptResponder responder;
        // One answer for each click: both commands only tell why they refuse and ask nothing
        // further.
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdCreateBackup, Qt::LeftButton);
        QTest::mouseClick(c.cmdCompactDatabase, Qt::LeftButton);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Backup"), QStringLiteral("Compact / Repair Database")}));
        QCOMPARE(responder.asked().at(0).message, MaintenanceCommands::serverBackupText());
        QCOMPARE(responder.asked().at(1).message, MaintenanceCommands::serverCompactText());
        QVERIFY(conn.isAlive());
        QCOMPARE(conn.dbProvider, 2);
        QCOMPARE(c.lvBackups->topLevelItemCount(), listed);
        QVERIFY(c.cmdCompactDatabase->isEnabled());
        QCOMPARE(contents(local), before);

        int loginRuns = 0;
        setConnectAndLoginHook([&loginRuns] { ++loginRuns; });
        // Taken before the restore is tried, to show that the refusal does not rewrite the
        // settings, for instance with the name of another local file.
        const QByteArray settingsBefore = contents(settingsFilePath());
        QVERIFY(listed >= 1);
        c.lvBackups->topLevelItem(0)->setSelected(true);
        QVERIFY(c.cmdRestoreBackup->isEnabled());
        // Forgets the prompts of the backup and the compaction, so that the titles below are those
        // of the restore alone.
        responder.clear();
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdRestoreBackup, Qt::LeftButton);
        setConnectAndLoginHook({});
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Restore Backup")});
        QCOMPARE(responder.asked().at(0).message, MaintenanceCommands::serverRestoreText());
        QCOMPARE(loginRuns, 0);
        QVERIFY(dialog->isVisible());
        QVERIFY(conn.isAlive());
        QCOMPARE(conn.dbProvider, 2);
        QCOMPARE(contents(settingsFilePath()), settingsBefore);
        // The refused restore created no second database file.
        QCOMPARE(QDir(m_dataRoot + QStringLiteral("db")).entryList(QDir::Files).filter(QStringLiteral(".ksdb")),
                 QStringList{QStringLiteral("beside.ksdb")});
        snap(dialog.get(), QStringLiteral("restore-refused-on-server"));
        QVERIFY(!QFileInfo::exists(conn.sLocalDBFolder + QStringLiteral("beside.bak")));
        // The compaction itself refuses a server connection, whoever calls it.
        QCOMPARE(conn.CompactDatabase(), -1);
        QVERIFY(conn.isAlive());
        conn.DisconnectDB();
        conn.dbProvider = 1;
    }

    // ---- information page -------------------------------------------------------------------------

    void informationPage()
    {
        openFixtureDatabase(QStringLiteral("figures"));
        currentDatabase().ReloadAllUsers(false);
        // The entry comes from the list that ReloadAllUsers has just filled and becomes the
        // current user by pointer. Right and logon are set before the dialog opens, because task
        // 32 closes without them.
        dbUser *admin = allUsersByID().at(0);
        admin->realName = QStringLiteral("Administrator");
        admin->allowDBconfig = true;
        admin->prefOnlineStatus = 1;
        setCurrentUser(admin);
        setLoginSucceeded(true);
        auto dialog = open(32);
        const DBConnectionControls &c = dialog->controls();
        QCOMPARE(c.lblInfoCurUser->text(), admin->loginName + QStringLiteral(" (Administrator)"));
        QCOMPARE(c.lblInfoDBFileName->text(), QStringLiteral("figures.ksdb"));
        QCOMPARE(c.lblInfoCatalogCount->text(), QStringLiteral("2"));
        QCOMPARE(c.lblInfoFieldCount->text(), QStringLiteral("33"));
        QCOMPARE(c.lblInfoFileCount->text(), QStringLiteral("2"));
        // The expected number is counted from the rows of the two tables, not written down, so it
        // follows the fixture when that changes.
        const MigrationFixture::TableRows rows = MigrationFixture::readAllRows();
        QCOMPARE(c.lblInfoRecCount->text(),
                 QString::number(rows.value(QStringLiteral("kt_projects")).size() + rows.value(QStringLiteral("kt_tasks")).size()));
        QCOMPARE(c.lblInfoConCount->text(), QStringLiteral("1"));
        QCOMPARE(c.lblInfoBackupDate->text(), QStringLiteral("None"));
        QCOMPARE(c.lblInfoCurVersion->text(), globalConstants().programVersion);
        QCOMPARE(c.lstInfoActiveUsers->count(), 1);
        QCOMPARE(c.lstInfoActiveUsers->item(0)->text(), QStringLiteral("Administrator"));
        snap(dialog.get(), QStringLiteral("information"));

        // Emptied first, so that the text read below can only come from the click.
        QApplication::clipboard()->clear();
        QTest::mouseClick(c.cmdInfoCopyToClp, Qt::LeftButton);
        const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.at(0), QStringLiteral("Version: ") + c.lblInfoCurVersion->text());
        QCOMPARE(lines.at(5), QStringLiteral("Files (cached): 2"));
        QCOMPARE(lines.at(8), QStringLiteral("Last Backup On: None"));

        QVERIFY(currentConnection().CreateDatabaseBackup() == 1);
        // The page does not have to notice the new backup by itself: the date is compared after
        // the refresh button was clicked.
        QTest::mouseClick(c.cmdInfoRefresh, Qt::LeftButton);
        QVERIFY(c.lblInfoBackupDate->text() != QLatin1String("None"));
        QVERIFY(!c.lblInfoBackupDate->text().isEmpty());
        currentConnection().DisconnectDB();
    }

    // ---- the copy to the server ---------------------------------------------------------------------

    void migrationThroughTheButton()
    {
        // The test copies into a real PostgreSQL server, so this comes first, before any database
        // is made.
        QV_REQUIRE_PG();
        openFixtureDatabase(QStringLiteral("tocopy"));
        QString error;
        const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_dialog_migration"), &error);
        QVERIFY2(!p.database.isEmpty(), qPrintable(error));
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        QVERIFY(!c.cmdMigrateToMSSQL->isVisible());
        // The button needs two things: an open local database to copy from, which the fixture
        // provides, and the server chosen as provider. loadShowsTheSavedServerValues shows the
        // server page without an open database, where the button is hidden.
        c.cmbDBProviders->setCurrentIndex(1);
        QVERIFY(c.cmdMigrateToMSSQL->isVisible());
        c.txtHostName->setText(p.host);
        c.txtPort->setText(QString::number(p.port));
        c.txtDBName->setText(p.database);
        c.txtUsername->setText(p.user);
        typePassword(c.txtPassword, p.password);
        snap(dialog.get(), QStringLiteral("connection-migration"));

        // Made before the click, so that it sees the progress task the copy starts.
        ProgressRecorder progress;
        PromptResponder responder;
        // Yes to the warning starts the copy; OK closes the report at its end.
        responder.answer(ibrYes);
        responder.answer(ibrOk);
        QTest::mouseClick(c.cmdMigrateToMSSQL, Qt::LeftButton);
        QCOMPARE(progress.tasks, QList<int>{ptMigrateToServer});
        // The fixture's file stored in this computer's data folder is told of at the end.
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Transfer Warning"), QStringLiteral("Transfer Report")}));
        QVERIFY(responder.asked().constLast().message.contains(QLatin1String("1 attached file stayed in this computer's data folder")));
        QVERIFY(c.cmdMigrateToMSSQL->isEnabled());
        // Nothing of the page was saved.
        QCOMPARE(connectionValue("RemoteDBPass", true), QString());

        // The result is read over a connection of its own. The program's connection must still be
        // on the local database after the copy, as checked below.
        dbConnection server;
        TestConnection::pointAtServer(server, p);
        QCOMPARE(server.ConnectDB(false), 1);
        QCOMPARE(server.Execute(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")).value(0, 0).toInt(), 3);
        server.DisconnectDB();
        QCOMPARE(currentConnection().dbProvider, 1);
        QVERIFY(currentConnection().isAlive());
        currentConnection().DisconnectDB();
    }

    // ---- help ---------------------------------------------------------------------------------------

    void helpByButtonAndF1AndTheBalloons()
    {
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://help.example"));
        RecordingShellOpener opener;
        auto dialog = open(30);
        const DBConnectionControls &c = dialog->controls();
        QTest::mouseClick(c.cmdHelp, Qt::LeftButton);
        // F1 acts when the key is released, and it has to work from inside a field, not just from
        // the dialog itself.
        QTest::keyRelease(c.txtHostName, Qt::Key_F1);
        QCOMPARE(opener.opened.size(), 2);
        for (const QUrl &url : std::as_const(opener.opened))
            QVERIFY2(url.toString().contains(QStringLiteral("hkey=dbconfig")), qPrintable(url.toString()));
        QCOMPARE(c.cmdHelp->toolTip(), QStringLiteral("Open Online Help"));

        // What each balloon is expected to show. The height is the number of lines times 225, so
        // 12 lines give 2700 and 11 give 2475.
        const struct {
            ucQuickTip *tip;
            const char *header;
            int lines;
            const char *key;
        } balloons[] = {{c.uctQuickTips1, "Data Folder", 12, "dbconfig"},
                        {c.uctQuickTips5, "Backup Now", 12, "backup"},
                        {c.uctQuickTips3, "Restore from Backup", 11, ""}};
        QStringList keys;
        // Notes the help topics asked for instead of opening them. It refers to a local list and
        // is therefore taken off again before the test ends.
        ucQuickTip::setHelpTopicOpener([&keys](QWidget *, const QString &key) { keys << key; });
        for (const auto &b : balloons) {
            QCOMPARE(b.tip->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QString::fromLatin1(b.header));
            QCOMPARE(b.tip->tipHeight(), b.lines * 225);
            QVERIFY(b.tip->isButtonMode());
            // The balloons sit on different tabs. The page has to be in front first, or isVisible
            // would be false for its link and the click would be left out.
            c.ssTabStrip->setCurrentWidget(b.tip->parentWidget());
            b.tip->ShowTipWindow();
            auto *link = b.tip->findChild<QPushButton *>(QStringLiteral("cmdWebLink"));
            if (link->isVisible())
                QTest::mouseClick(link, Qt::LeftButton);
        }
        c.ssTabStrip->setCurrentWidget(c.fraConSettings);
        c.uctQuickTips1->ShowTipWindow();
        snap(dialog.get(), QStringLiteral("connection-quicktip"));
        ucQuickTip::setHelpTopicOpener({});
        // Two topics from three balloons: the one for restoring has no visible link, so nothing
        // was clicked there.
        QCOMPARE(keys, (QStringList{QStringLiteral("dbconfig"), QStringLiteral("backup")}));
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output is
// included after it, at the very end.
QV_TEST_MAIN(tst_connection_dialog)
#include "tst_connection_dialog.moc"
