// The start-up road: Main run in a process of its own on a fresh home with the real windows, the
// connect-and-login loop with scripted answers on both engines, the start-up delay, and the real
// program started twice and ended by a signal.

#include "StartupFixture.h"
#include "PromptResponder.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/ConnectAndLogin.h"
#include "app/InitGlobals.h"
#include "app/InstanceLock.h"
#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "app/StartupDelay.h"
#include "app/StartupSettings.h"
#include "app/frmLogin.h"
#include "common/AppRunning.h"
#include "common/BugReportSender.h"
#include "common/CommandLine.h"
#include "common/ErrorReporter.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "common/ShutdownHook.h"
#include "common/TemplateGalleryHook.h"
#include "common/ToolbarAppearanceHook.h"
#include "common/Trace.h"
#include "data/connection/SqlErrorLog.h"
#include "data/connection/dbConnection.h"
#include "data/model/LogonWithdrawnHook.h"
#include "data/model/ServerMigration.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucTaskPanel.h"
#include "notify/NotificationPopups.h"
#include "records/lists/ucDataTable.h"
#include "mainwindow/ucToolBar.h"
#include "system/Cipher.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/SecretStore.h"
#include "system/ShellOpener.h"
#include "ui/ControlEnvironment.h"
#include "ui/GuiPrompt.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTreeWidget>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <csignal>

#include <sys/inotify.h>
#include <unistd.h>

using namespace StartupTest;
using QvTest::snap;

namespace {

const QString shotArea = QStringLiteral("startup");

QVariant adminValue(const QString &column)
{
    return valueOnSavedDatabase(QStringLiteral("SELECT %1 FROM KS_sysUsers WHERE loginName = 'admin'").arg(column));
}

// A value of the administrator's row, read from the database file by a connection of its own.
QVariant adminValueInFile(const QString &file, const QString &column)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("startup-peek"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT %1 FROM KS_sysUsers WHERE loginName = 'admin'").arg(column)) && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("startup-peek"));
    return value;
}

// The process-wide values Main prepares before its loop, for the loop tests.
void prepareLikeMain()
{
    InitGlobals();
    InitializeEnvironment();
}

// Counts the times the settings file is written, as the kernel reports them for its folder: each
// write puts a finished copy in its place (renamed over it). Reading it before a write opens it
// for writing without changing it, so a close after writing is no sign of a write; those closes
// are watched all the same, since the kernel folds equal events that follow each other into one.
class SettingsFileWrites
{
public:
    SettingsFileWrites()
    {
        m_fd = inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(settingsFilePath()).absolutePath()).constData(),
                              IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SettingsFileWrites()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_fd >= 0; }
    int count() const
    {
        const QByteArray name = QFile::encodeName(QFileInfo(settingsFilePath()).fileName());
        int writes = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name)
                    ++writes;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return writes;
    }

private:
    int m_fd = -1;
};

// The desktop of a run: the addresses it was asked to open.
class AddressRecorder : public ShellOpener
{
public:
    AddressRecorder() { setShellOpener(this); }
    ~AddressRecorder() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

// The network of a run: the bug reports it was asked to send.
class ReportRecorder : public BugReportSender
{
public:
    ReportRecorder() { setBugReportSender(this); }
    ~ReportRecorder() override { setBugReportSender(nullptr); }
    void send(const QUrl &address, const QByteArray &body) override { sent << std::pair{address, body}; }
    void cancelRunningRequests() override {}
    QList<std::pair<QUrl, QByteArray>> sent;
};

int countTitled(const PromptResponder &prompts, const QString &title)
{
    int count = 0;
    for (const PromptRequest &request : prompts.asked())
        count += request.title == title ? 1 : 0;
    return count;
}

} // namespace

class TestAppStartup : public QObject
{
    Q_OBJECT

private slots:
    void startupDelaySeconds_data();
    void startupDelaySeconds();

    void firstStartMakesTheDatabaseAndLogsOn();
    void rememberedPasswordThatNoLongerMatches();
    void lockedKeyringLeavesThePasswordToTheUser();
    void recoveryOpensTheMaintenanceDialog_data();
    void recoveryOpensTheMaintenanceDialog();
    void serverLoginCopiedFromAnotherInstallation();

    void loopWithScriptedAnswers_data();
    void loopWithScriptedAnswers();

    void loginWindowAttempts_data();
    void loginWindowAttempts();

    void withdrawnAccountReturnsToTheLoginWindow_data();
    void withdrawnAccountReturnsToTheLoginWindow();

    void shutdownWritesTheSettingsOnce();
    void shutdownClosesThePopUps();
    void terminateApplicationEndsTheProcess();

    void secondStartHandsOverToTheFirst();
    void secondStartRestoresTheFirstWindow();
    void secondStartDuringAnEndingOneShowsItsWindow();

    void startupSeamsOfTheRealProgram();
};

void TestAppStartup::startupDelaySeconds_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("seconds");
    QTest::newRow("2.5") << "2.5" << 2;
    QTest::newRow("3.5") << "3.5" << 4;
    QTest::newRow("1234") << "1234" << 123;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-5") << "-5" << 0;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestAppStartup::startupDelaySeconds()
{
    QFETCH(QString, value);
    QFETCH(int, seconds);
    QCOMPARE(StartupDelaySeconds(value), seconds);
    // The pause goes through the clock, reading the key of startup.ini.
    ManualClock clock;
    setClock(&clock);
    const double before = clock.tickSeconds();
    QString askedKey;
    ApplyStartupDelay([&](const QString &key) {
        askedKey = key;
        return value;
    });
    setClock(nullptr);
    QCOMPARE(askedKey, QStringLiteral("DelayOnStartUp"));
    QCOMPARE(clock.tickSeconds() - before, double(seconds));
}

// A new user's first start: no database yet. The missing file is reported after a second, the
// recovery question makes a new database from the template, the login window refuses a wrong
// password and takes the empty one, and the main window is shown activated. Closing it ends the
// program in order.
void TestAppStartup::firstStartMakesTheDatabaseAndLogsOn()
{
    QV_IN_OWN_PROCESS();
    GuiPrompt::install();
    int galleryRuns = 0;
    setTemplateGalleryHook([&galleryRuns] { ++galleryRuns; });

    QElapsedTimer sinceRefusal;
    qint64 refusalPause = -1;
    QString selectedAfterRefusal;
    QElapsedTimer sinceStart;
    qint64 missingShownAfter = -1;
    drive({
        {titled(QStringLiteral("Missing Database File")),
         [&](QWidget *box) {
             missingShownAfter = sinceStart.elapsed();
             snap(box, shotArea, QStringLiteral("missing-database-file"));
             press(box, "cmdOK");
         }},
        {titled(QStringLiteral("Connection Failure")),
         [](QWidget *box) {
             snap(box, shotArea, QStringLiteral("recovery-question"));
             press(box, "cmdCustom3");
         }},
        {titled(QStringLiteral("Info")),
         [](QWidget *box) {
             snap(box, shotArea, QStringLiteral("new-database-created"));
             press(box, "cmdOK");
         }},
        {loginWindow(),
         [&](QWidget *login) {
             QCOMPARE(login->windowTitle(), QStringLiteral("Login"));
             QCOMPARE(login->findChild<QComboBox *>(QStringLiteral("cmbUname"))->currentText(), QStringLiteral("admin"));
             snap(login, shotArea, QStringLiteral("login"));
             typeLogin(login, QStringLiteral("admin"), QStringLiteral("wrong"));
             sinceRefusal.start();
             press(login, "cmdOk");
         }},
        {titled(QStringLiteral("Login failed")),
         [&](QWidget *box) {
             refusalPause = sinceRefusal.elapsed();
             QCOMPARE(box->findChild<QLabel *>(QStringLiteral("lblMessage"))->text(),
                      QStringLiteral("Invalid username or password!"));
             snap(box, shotArea, QStringLiteral("login-failed"));
             press(box, "cmdOK");
         }},
        {loginWindow(),
         [&](QWidget *login) {
             selectedAfterRefusal = login->findChild<QLineEdit *>(QStringLiteral("txtPass"))->selectedText();
             typeLogin(login, QStringLiteral("admin"), QString());
             press(login, "cmdOk");
         }},
    });
    sinceStart.start();
    Main();

    QVERIFY(bAppRunning());
    QVERIFY(bLoginSucceeded());
    QVERIFY(missingShownAfter >= 900);
    QVERIFY2(refusalPause >= 280, qPrintable(QString::number(refusalPause)));
    QCOMPARE(selectedAfterRefusal, QStringLiteral("wrong"));
    QVERIFY(QFileInfo::exists(defaultDatabasePath()));
    QCOMPARE(currentConnection().getLocalDBfullPath(), defaultDatabasePath());
    QCOMPARE(currentUser().loginName, QStringLiteral("admin"));

    frmMain *main = loadedMainWindow();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(main->isActivated());
    QCOMPARE(main->windowTitle(), QStringLiteral("Quorvel"));
    QTest::qWait(50);
    snap(main, shotArea, QStringLiteral("main-window"));
    // The new database's window: the catalog tree lists the system catalogs with records of
    // their own; with no catalog of the user's own the desktop page opens, with the card that
    // starts the first one.
    QCOMPARE(main->tviewData()->topLevelItemCount(), 1);
    QTreeWidgetItem *root = main->tviewData()->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Catalogs"));
    QVERIFY(root->childCount() >= 1);
    QCOMPARE(main->tbDataBrowser()->tabCount(), 1);
    QCOMPARE(main->tbDataBrowser()->TabControl()->tabText(0), QStringLiteral("Startup"));
    QVERIFY(main->uctTaskPanel()->cmdIntroCreateCatalog()->isVisible());
    QVERIFY(main->uctToolBar()->isEnabled());

    QCOMPARE(adminValue(QStringLiteral("onlineStatus")).toInt(), 1);
    QVERIFY(!adminValue(QStringLiteral("lastCheckOutTime")).isNull());
    QVERIFY(QFileInfo::exists(commonAppDataFolder() + QStringLiteral("installkey.dat")));
    QVERIFY2(occursInOrder(traceRingNumbers(), {2117, 2122, 2132, 2143, 2135, 2118, 2123, 2124, 2133, 2123, 2119, 2142}),
             "the start-up order in the trace");
    QCOMPARE(galleryRuns, 1);

    // The loop again, as after a restore: the login window, no gallery.
    drive({{loginWindow(), [](QWidget *login) {
                typeLogin(login, QStringLiteral("ADMIN "), QString());
                press(login, "cmdOk");
            }}});
    ConnectAndLogin();
    QVERIFY(bLoginSucceeded());
    QVERIFY(main->isActivated());
    QCOMPARE(galleryRuns, 1);

    // Closing the main window ends the program once, with the exit status 0.
    QEventLoop loop;
    QTimer::singleShot(0, main, [main] { main->close(); });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    QVERIFY(!bAppRunning());
    QVERIFY(shutdownHasRun());
    QVERIFY(!currentConnection().isAlive());
    QCOMPARE(adminValue(QStringLiteral("onlineStatus")).toInt(), 0);
    QVERIFY(!GetPrefSetting(QStringLiteral("initFormWidth"), QString()).isEmpty());
    QCOMPARE(currentDatabase().ReloadTableStructures(), 0);
    QVERIFY(!ControlsMayPrepare());
    const auto ring = traceRingNumbers();
    QCOMPARE(std::count(ring.begin(), ring.end(), 2120), 1);
    ShutdownApplication();
}

// A remembered password that no longer matches: the loop's attempt fails silently, the login
// window's first activation tries once and says so, the right password logs on and is kept
// protected.
void TestAppStartup::rememberedPasswordThatNoLongerMatches()
{
    if (!isOwnProcessRun()) {
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvsecret-XXXXXX"));
        const ProcessResult run = runInOwnProcess(home.path());
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
        // The real program on that folder logs the administrator on by itself, and a signal
        // ends it in order.
        const QString file = home.path() + QStringLiteral("/Documents/Quorvel/data/db/norbdb.ksdb");
        QVERIFY(QFileInfo::exists(file));
        QProcess program;
        program.setProcessEnvironment(homeEnvironment(home.path()));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QvTest::binFolder() + QStringLiteral("/quorvel"), {});
        QVERIFY(program.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(adminValueInFile(file, QStringLiteral("onlineStatus")).toInt(), 1, 15000);
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(adminValueInFile(file, QStringLiteral("onlineStatus")).toInt(), 0);
        QSettings settings(home.path() + QStringLiteral("/.config/Brasquin/Quorvel.ini"), QSettings::IniFormat);
        QVERIFY2(settings.allKeys().filter(QStringLiteral("initFormWidth")).size() == 1,
                 qPrintable(settings.allKeys().join(QLatin1Char(' '))));
        return;
    }
    GuiPrompt::install();
    QVERIFY(!prepareDatabase(QStringLiteral("sqlite")).isNull());
    QVERIFY(setPassword(QStringLiteral("admin"), QStringLiteral("secret")));
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));

    int failures = 0;
    drive({
        {titled(QStringLiteral("Login failed")),
         [&](QWidget *box) {
             ++failures;
             press(box, "cmdOK");
         }},
        {loginWindow(),
         [](QWidget *login) {
             QCOMPARE(login->findChild<QComboBox *>(QStringLiteral("cmbUname"))->currentText(), QStringLiteral("admin"));
             typeLogin(login, QStringLiteral("admin"), QStringLiteral("secret"));
             press(login, "cmdOk");
         }},
    });
    Main();
    QVERIFY(bLoginSucceeded());
    QCOMPARE(failures, 1);
    QVERIFY(loadedMainWindow() && loadedMainWindow()->isActivated());
    const QString stored = GetPrefSetting(QStringLiteral("defaultPass"), QString());
    QVERIFY(!stored.isEmpty());
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-Fa-f]+$")).match(stored).hasMatch());
    QVERIFY(!stored.contains(QStringLiteral("secret")));
    ShutdownApplication();
    QCOMPARE(adminValue(QStringLiteral("onlineStatus")).toInt(), 0);
}

// The desktop's keyring stays locked at the start: no remembered password is known, so nothing
// is tried and no refusal is shown before the user types; the typed one logs on, is not kept
// anywhere, and the user is told so once.
void TestAppStartup::lockedKeyringLeavesThePasswordToTheUser()
{
    QV_IN_OWN_PROCESS();
    struct LockedKeyring : SecretService {
        Result read(const QString &, QString *) override { return Locked; }
        Result write(const QString &, const QString &) override { return Locked; }
        Result remove(const QString &) override { return Locked; }
    } keyring;
    setSecretService(&keyring);
    GuiPrompt::install();
    QVERIFY(!prepareDatabase(QStringLiteral("sqlite")).isNull());
    QVERIFY(setPassword(QStringLiteral("admin"), QStringLiteral("secret")));
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));

    // Whatever window comes next is answered: a refusal and the note are counted.
    int refusals = 0;
    int lockedNotes = 0;
    std::function<void()> answerNext = [&] {
        QvTest::whenModalShown(
            [](QWidget *window) {
                return loginWindow()(window) || titled(QStringLiteral("Login failed"))(window)
                       || titled(QStringLiteral("Keyring Locked"))(window);
            },
            [&](QWidget *window) {
                answerNext();
                if (titled(QStringLiteral("Login failed"))(window)) {
                    ++refusals;
                    press(window, "cmdOK");
                } else if (titled(QStringLiteral("Keyring Locked"))(window)) {
                    ++lockedNotes;
                    snap(window, shotArea, QStringLiteral("keyring-locked"));
                    press(window, "cmdOK");
                } else {
                    typeLogin(window, QStringLiteral("admin"), QStringLiteral("secret"));
                    press(window, "cmdOk");
                }
            });
    };
    answerNext();
    Main();
    QVERIFY(bLoginSucceeded());
    QCOMPARE(refusals, 0);
    // One attempt of the login window's: the user's.
    const auto ring = traceRingNumbers();
    QCOMPARE(std::count(ring.begin(), ring.end(), 61402), 1);
    QCOMPARE(lockedNotes, 1);
    QCOMPARE(GetPrefSetting(QStringLiteral("defaultPass"), QStringLiteral("none")), QStringLiteral("none"));
    ShutdownApplication();
    setSecretService(nullptr);
}

void TestAppStartup::recoveryOpensTheMaintenanceDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shot");
    QTest::newRow("connection settings") << "cmdCustom1" << "maintenance-connection-settings";
    QTest::newRow("restore from backup") << "cmdCustom2" << "maintenance-restore";
}

// The recovery question's first two answers open the maintenance dialog on a closed database;
// closing it leads to the next pass, and "Cancel && Exit" ends the program.
void TestAppStartup::recoveryOpensTheMaintenanceDialog()
{
    QFETCH(QString, button);
    QFETCH(QString, shot);
    QV_IN_OWN_PROCESS();
    GuiPrompt::install();
    const QByteArray buttonName = button.toLatin1();
    bool dialogShown = false;
    drive({
        {titled(QStringLiteral("Missing Database File")), [](QWidget *box) { press(box, "cmdOK"); }},
        {titled(QStringLiteral("Connection Failure")), [buttonName](QWidget *box) { press(box, buttonName.constData()); }},
        {[](QWidget *window) { return window->objectName() == QLatin1String("frmDBConnection"); },
         [&dialogShown, shot](QWidget *dialog) {
             dialogShown = true;
             QVERIFY(!currentConnection().isAlive());
             QTest::qWait(50);
             snap(dialog, shotArea, shot);
             static_cast<QDialog *>(dialog)->reject();
         }},
        {titled(QStringLiteral("Missing Database File")), [](QWidget *box) { press(box, "cmdOK"); }},
        {titled(QStringLiteral("Connection Failure")), [](QWidget *box) { press(box, "cmdCustom4"); }},
    });
    Main();
    QVERIFY(dialogShown);
    QVERIFY(shutdownHasRun());
    QVERIFY(!bLoginSucceeded());
    QVERIFY(!QFileInfo::exists(defaultDatabasePath()));
}

// Connection settings copied from another installation hold the server login enciphered under
// that installation's key: the failure says to enter them again, and shows neither a garbled
// name nor the password.
void TestAppStartup::serverLoginCopiedFromAnotherInstallation()
{
    QV_REQUIRE_PG();
    QV_IN_OWN_PROCESS();
    GuiPrompt::install();
    QVERIFY(!prepareDatabase(QStringLiteral("postgres")).isNull());
    const dbConnection &saved = currentConnection();
    const QString userName = saved.sRemoteUname, password = saved.sRemotePass;
    QVERIFY(!userName.isEmpty() && !password.isEmpty());
    const QString otherPhrase = GetMD5Hex(ProtectedValueSeed() + QStringLiteral(":another installation"), 32);
    const QString branch = dbConnection::regProfileBranch();
    QCOMPARE(SaveRegistrySetting(QStringLiteral("RemoteUname"), userName, branch, otherPhrase, 16), 1);
    QCOMPARE(SaveRegistrySetting(QStringLiteral("RemoteDBPass"), password, branch, otherPhrase, 16), 1);

    QString failureText;
    drive({
        {titled(QStringLiteral("Connection Failure")),
         [&](QWidget *box) {
             failureText = box->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
             snap(box, shotArea, QStringLiteral("copied-server-login"));
             press(box, "cmdOK");
         }},
        {titled(QStringLiteral("Connection Failure")), [](QWidget *box) { press(box, "cmdCustom4"); }},
    });
    Main();
    QVERIFY2(failureText.startsWith(QStringLiteral("Could not connect to database!")), qPrintable(failureText));
    QVERIFY2(failureText.contains(QStringLiteral("saved by another installation")), qPrintable(failureText));
    QVERIFY2(failureText.contains(QStringLiteral("Connection Settings")), qPrintable(failureText));
    QVERIFY(!failureText.contains(password));
    QVERIFY(!failureText.contains(QChar::ReplacementCharacter));
    QVERIFY(currentConnection().sRemoteUname.isEmpty());
    QVERIFY(currentConnection().sRemotePass.isEmpty());
    QVERIFY(shutdownHasRun());
    QVERIFY(!bLoginSucceeded());
}

void TestAppStartup::loopWithScriptedAnswers_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("scenario");
    for (const char *engine : {"sqlite", "postgres"}) {
        for (const char *scenario : {"recover with a file", "refused password", "unknown version", "question closed",
                                     "login window"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(engine), QLatin1String(scenario))))
                << QString::fromLatin1(engine) << QString::fromLatin1(scenario);
    }
    for (const char *scenario : {"recover without a file", "file appears", "missing file", "tray with the remembered user",
                                 "tray without remembering", "missing file after a compaction"})
        QTest::newRow(qPrintable(QStringLiteral("sqlite %1").arg(QLatin1String(scenario))))
            << QStringLiteral("sqlite") << QString::fromLatin1(scenario);
    QTest::newRow("postgres unfinished transfer") << QStringLiteral("postgres") << QStringLiteral("unfinished transfer");
}

// The loop with stand-in windows and a scripted user.
void TestAppStartup::loopWithScriptedAnswers()
{
    QFETCH(QString, engine);
    QFETCH(QString, scenario);
    if (engine == QLatin1String("postgres"))
        QV_REQUIRE_PG();
    if (engine == QLatin1String("sqlite") && scenario == QLatin1String("refused password"))
        QSKIP("A local file has no server password");
    QV_IN_OWN_PROCESS();
    if (scenario.startsWith(QLatin1String("tray"))) {
        setCommandLineText(QStringLiteral("/tray"));
        SavePrefSetting(QStringLiteral("defaultUser"), QStringLiteral("admin"));
        SavePrefSetting(QStringLiteral("RememberUID"), scenario.endsWith(QLatin1String("user")) ? QStringLiteral("1") : QStringLiteral("0"));
        SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("0"));
    }
    prepareLikeMain();
    FakeWindows windows;
    PromptResponder prompts;
    const bool withFile = scenario != QLatin1String("recover without a file") && scenario != QLatin1String("file appears")
                          && scenario != QLatin1String("missing file");
    if (withFile) {
        windows.password = prepareDatabase(engine);
        QVERIFY(!windows.password.isNull());
    }

    if (scenario == QLatin1String("recover with a file")) {
        startupSettings().bRecoverMode = true;
        ConnectAndLogin();
        QCOMPARE(windows.connectionDialogs, QList<int>{31});
        QVERIFY(bLoginSucceeded());
        QCOMPARE(prompts.asked().size(), 0);
    } else if (scenario == QLatin1String("recover without a file")) {
        startupSettings().bRecoverMode = true;
        windows.onConnectionDialog = [](int) { QVERIFY(!prepareDatabase(QStringLiteral("sqlite")).isNull()); };
        // The recovery goes straight to the connection dialog: no pause for the file to appear.
        struct PauseLog : Clock {
            QList<int> pauses;
            void wait(int ms) override
            {
                pauses.append(ms);
                Clock::wait(ms);
            }
        } pauseLog;
        setClock(&pauseLog);
        ConnectAndLogin();
        setClock(nullptr);
        QVERIFY2(std::none_of(pauseLog.pauses.cbegin(), pauseLog.pauses.cend(), [](int ms) { return ms >= 900; }),
                 qPrintable(QString::number(pauseLog.pauses.size())));
        QCOMPARE(windows.connectionDialogs, QList<int>{31});
        QCOMPARE(prompts.asked().size(), 0);
        QVERIFY(bLoginSucceeded());
    } else if (scenario == QLatin1String("file appears")) {
        QTimer::singleShot(300, [] { QVERIFY(copyTemplateTo(defaultDatabasePath())); });
        ConnectAndLogin();
        QCOMPARE(prompts.asked().size(), 0);
        QVERIFY(bLoginSucceeded());
    } else if (scenario == QLatin1String("missing file")) {
        prompts.answer(ibrOk);
        prompts.answer(ibrCustom4);
        ConnectAndLogin();
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Missing Database File"));
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Connection Failure"));
        QCOMPARE(prompts.asked().at(1).customButtons,
                 (QStringList{QStringLiteral("Connection Settings"), QStringLiteral("Restore From Backup"),
                              QStringLiteral("Create New Database"), QStringLiteral("Cancel && Exit")}));
        QVERIFY(shutdownHasRun());
        QVERIFY(!bLoginSucceeded());
    } else if (scenario.startsWith(QLatin1String("tray"))) {
        // Nobody is logged on without a password: the login window opens, and closing it ends
        // the program.
        windows.onLoginWindow = [] {};
        ConnectAndLogin();
        QCOMPARE(windows.logins, 1);
        QVERIFY(!bLoginSucceeded());
        QCOMPARE(currentUserID(), 0);
        QCOMPARE(currentUser().ID, 0);
        QVERIFY(shutdownHasRun());
    } else if (scenario == QLatin1String("refused password")) {
        dbConnection &conn = currentConnection();
        conn.ReloadSavedConnectionInfo();
        conn.sRemotePass = QStringLiteral("not the password");
        QCOMPARE(conn.SaveConnectionInfo(), 1);
        prompts.answer(ibrOk);
        prompts.answer(ibrCustom4);
        ConnectAndLogin();
        QCOMPARE(prompts.asked().size(), 2);
        const QString message = prompts.asked().at(0).message;
        QVERIFY(message.startsWith(QStringLiteral("Could not connect to database!\n\n")));
        QVERIFY2(message.size() > int(QStringLiteral("Could not connect to database!\n\n").size()), qPrintable(message));
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Connection Failure"));
        QVERIFY(shutdownHasRun());
    } else if (scenario == QLatin1String("unknown version")) {
        QVERIFY(runOnSavedDatabase({QStringLiteral(
            "UPDATE KS_sysConfig SET configValue = '3.4.0' WHERE configName = 'databaseVersion'")}));
        prompts.answer(ibrOk);
        prompts.answer(ibrCustom4);
        ConnectAndLogin();
        QCOMPARE(countTitled(prompts, QStringLiteral("Version conflict")), 1);
        QCOMPARE(countTitled(prompts, QStringLiteral("Connection Failure")), 1);
        QVERIFY(shutdownHasRun());
        QVERIFY(!bLoginSucceeded());
    } else if (scenario == QLatin1String("question closed")) {
        QVERIFY(runOnSavedDatabase({QStringLiteral(
            "UPDATE KS_sysConfig SET configValue = '3.4.0' WHERE configName = 'databaseVersion'")}));
        prompts.answer(ibrOk);
        prompts.answer(ibrCancel);
        ConnectAndLogin();
        QCOMPARE(countTitled(prompts, QStringLiteral("Connection Failure")), 1);
        QVERIFY(shutdownHasRun());
    } else if (scenario == QLatin1String("missing file after a compaction")) {
        // The previous file of a compaction is never put in the place of a missing database.
        dbConnection &conn = currentConnection();
        conn.ReloadSavedConnectionInfo();
        QCOMPARE(conn.ConnectDB(false), 1);
        QCOMPARE(conn.CompactDatabase(), 1);
        conn.DisconnectDB();
        QVERIFY(QFile::remove(conn.getLocalDBfullPath()));
        prompts.answer(ibrOk);
        prompts.answer(ibrCustom4);
        ConnectAndLogin();
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Missing Database File"));
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Connection Failure"));
        QVERIFY(!QFileInfo::exists(conn.getLocalDBfullPath()));
        QVERIFY(shutdownHasRun());
        QVERIFY(!bLoginSucceeded());
    } else if (scenario == QLatin1String("unfinished transfer")) {
        // A server database that a transfer from a local file left with its mark.
        QVERIFY(runOnSavedDatabase({QStringLiteral("CREATE TABLE KS_migrationInProgress (ID INTEGER)")}));
        prompts.answer(ibrOk);
        prompts.answer(ibrCustom4);
        ConnectAndLogin();
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(0).message,
                 QStringLiteral("Could not connect to database!\n\n") + ServerMigration::unfinishedTargetText());
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Connection Failure"));
        QVERIFY(shutdownHasRun());
        QVERIFY(!bLoginSucceeded());
    } else if (scenario == QLatin1String("login window")) {
        SavePrefSetting(QStringLiteral("defaultUser"), QStringLiteral("admin"));
        ConnectAndLogin();
        QCOMPARE(windows.logins, 1);
        QVERIFY(bLoginSucceeded());
        QVERIFY(windows.activated);
        QVERIFY(windows.timerRunning);
        QCOMPARE(windows.caption, QStringLiteral("Quorvel"));
        QCOMPARE(prompts.asked().size(), 0);
    }
    QCOMPARE(prompts.unexpected(), 0);
    ShutdownApplication();
}

void TestAppStartup::loginWindowAttempts_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<bool>("cancelAtEnd");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("refusals");
    QTest::newRow("cancel at once") << QStringList{} << QStringList{} << true << -2 << 0;
    QTest::newRow("cancel after a refusal") << QStringList{"admin"} << QStringList{"nope"} << true << -1 << 1;
    QTest::newRow("name without regard to case and blanks") << QStringList{" ADMIN "} << QStringList{""} << false << 1 << 0;
    QTest::newRow("password exactly") << QStringList{"admin", "admin"} << QStringList{" ", ""} << false << 1 << 1;
    QTest::newRow("inactive account") << QStringList{"olduser"} << QStringList{""} << true << -1 << 1;
}

// The login window on its own: the active accounts listed, each attempt typed and confirmed.
void TestAppStartup::loginWindowAttempts()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, passwords);
    QFETCH(bool, cancelAtEnd);
    QFETCH(int, result);
    QFETCH(int, refusals);
    QV_IN_OWN_PROCESS();
    InitializeEnvironment();
    SavePrefSetting(QStringLiteral("RememberUID"), QStringLiteral("0"));
    InitializeEnvironment();
    QVERIFY(!prepareDatabase(QStringLiteral("sqlite")).isNull());
    QVERIFY(runOnSavedDatabase({QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, loginPassword, isActive, "
                                               "onlineStatus) VALUES (50, 'olduser', 'Old User', '%1', 0, 0)")
                                    .arg(dbUser::HashUserPassword(QString()))}));
    QCOMPARE(currentConnection().ConnectDB(false), 1);
    QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
    currentDatabase().ReloadAllUsers(false);
    setLoginSucceeded(false);
    GuiPrompt::install();

    frmLogin login;
    auto *list = login.findChild<QComboBox *>(QStringLiteral("cmbUname"));
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->itemText(i);
    QVERIFY(listed.contains(QStringLiteral("admin")));
    QVERIFY(!listed.contains(QStringLiteral("olduser")));

    // Each refusal shows its message before the window takes the next attempt.
    int shownRefusals = 0;
    QList<Step> steps;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        const QString password = passwords.at(i);
        steps << Step{loginWindow(), [name, password](QWidget *window) {
                          typeLogin(window, name, password);
                          press(window, "cmdOk");
                      }};
        if (i + 1 < names.size() || result != 1)
            steps << Step{titled(QStringLiteral("Login failed")), [&shownRefusals](QWidget *box) {
                              ++shownRefusals;
                              press(box, "cmdOK");
                          }};
    }
    if (cancelAtEnd)
        steps << Step{loginWindow(), [](QWidget *window) { press(window, "cmdExit"); }};
    drive(steps);
    login.exec();
    QCOMPARE(login.loginResult, result);
    QCOMPARE(bLoginSucceeded(), result == 1);
    QCOMPARE(shownRefusals, refusals);
    if (result == 1)
        QCOMPARE(currentUser().loginName, QStringLiteral("admin"));
}

void TestAppStartup::withdrawnAccountReturnsToTheLoginWindow_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("change");
    for (const char *engine : {"sqlite", "postgres"}) {
        for (const char *change : {"set inactive", "deleted"})
            QTest::addRow("%s, %s", engine, change) << QString::fromLatin1(engine) << QString::fromLatin1(change);
    }
}

// The account logged on is set inactive, or deleted, while the program runs: at the next reload
// of the users every right is gone at once and nobody is logged on; then the windows close, the
// user reads why, and the login window shows.
void TestAppStartup::withdrawnAccountReturnsToTheLoginWindow()
{
    QFETCH(QString, engine);
    QFETCH(QString, change);
    if (engine == QLatin1String("postgres"))
        QV_REQUIRE_PG();
    QV_IN_OWN_PROCESS();
    prepareLikeMain();
    FakeWindows windows;
    PromptResponder prompts;
    windows.password = prepareDatabase(engine);
    QVERIFY(!windows.password.isNull());
    setLogonWithdrawnHook(ReturnToLoginAfterWithdrawal);
    ConnectAndLogin();
    QVERIFY(bLoginSucceeded());
    QCOMPARE(windows.logins, 1);
    const auto readableCatalogs = [] {
        int count = 0;
        for (const dbTable *catalog : allTablesByID())
            count += catalog->authSelectAnyUser || catalog->authSelectOwner ? 1 : 0;
        return count;
    };
    QVERIFY(readableCatalogs() > 0);
    QVERIFY(windows.activated);

    const int admin = currentUser().ID;
    QVERIFY(admin > 0);
    const QString sql = change == QLatin1String("deleted")
                            ? QStringLiteral("DELETE FROM KS_sysUsers WHERE ID = %1").arg(admin)
                            : QStringLiteral("UPDATE KS_sysUsers SET isActive = 0 WHERE ID = %1").arg(admin);
    QVERIFY(currentConnection().Execute(sql).ok);
    windows.onLoginWindow = [] {};
    currentDatabase().ReloadAllUsers(true);
    QCOMPARE(readableCatalogs(), 0);
    QVERIFY(!bLoginSucceeded());
    QCOMPARE(currentUser().ID, 0);
    QCOMPARE(currentUserID(), 0);
    QCOMPARE(windows.logins, 1);  // from the event loop, after the reload's callers are done
    QTRY_COMPARE(windows.logins, 2);
    QCOMPARE(countTitled(prompts, QStringLiteral("Logged Off")), 1);
    QVERIFY(!bLoginSucceeded());
    setLogonWithdrawnHook(nullptr);
}

// The shutdown without a connection: once only, the settings written in one write of the file, empty last folders leaving
// their stored values, a maximised window stored as such.
void TestAppStartup::shutdownWritesTheSettingsOnce()
{
    QV_IN_OWN_PROCESS();
    SavePrefSetting(QStringLiteral("lastUsedOpenDir"), QStringLiteral("/kept/open"));
    prepareLikeMain();
    FakeWindows windows;
    EnvironmentValues &env = environmentValues();
    env.lastUsedOpenDir.clear();
    env.lastUsedSaveDir = QStringLiteral("/new/save");
    env.initFormMaximized = true;
    env.initFormWidth = 12345;
    QVERIFY(!currentConnection().isAlive());

    const SettingsFileWrites writes;
    QVERIFY(writes.watching());
    QEventLoop loop;
    QTimer::singleShot(0, [] { ShutdownApplication(); });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    ShutdownApplication();
    // Every value that the next start reads back goes to the file in one write.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(windows.mainUnloads, 1);
    QCOMPARE(windows.allUnloads, 1);
    QCOMPARE(windows.timerStops, 1);
    QVERIFY(!bAppRunning());
    QCOMPARE(GetPrefSetting(QStringLiteral("lastUsedOpenDir"), QString()), QStringLiteral("/kept/open"));
    QCOMPARE(GetPrefSetting(QStringLiteral("lastUsedSaveDir"), QString()), QStringLiteral("/new/save"));
    QCOMPARE(GetPrefSetting(QStringLiteral("initFormMaximized"), QString()), QStringLiteral("1"));
    QCOMPARE(GetPrefSetting(QStringLiteral("initFormWidth"), QString()), QStringLiteral("12345"));
}

// The shutdown closes the open reminder and message pop-ups, though the main window lets go of
// them as it unloads.
void TestAppStartup::shutdownClosesThePopUps()
{
    QV_IN_OWN_PROCESS();
    prepareLikeMain();
    struct CountingPopups : NotificationPopups {
        int closings = 0;
        bool isOpen(int, int) const override { return closings == 0; }
        void closeFirst(int, int) override {}
        void closeAll() override { ++closings; }
        bool showReminder(dbAlarm &) override { return false; }
        bool showMessage(int) override { return false; }
    } popups;
    setNotificationPopups(&popups);
    FakeWindows windows;
    windows.onMainWindowUnload = [] { setNotificationPopups(nullptr); };
    QEventLoop loop;
    QTimer::singleShot(0, [] { ShutdownApplication(); });
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    QCOMPARE(windows.mainUnloads, 1);
    QCOMPARE(popups.closings, 1);
}

// "Terminate Application" of the error dialogs: the shutdown runs, then the process ends at once
// with the status 1.
void TestAppStartup::terminateApplicationEndsTheProcess()
{
    if (!isOwnProcessRun()) {
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvterm-XXXXXX"));
        const ProcessResult run = runInOwnProcess(home.path());
        QVERIFY(run.finished);
        QVERIFY2(run.exitCode == 1, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("logged on, terminating")), qPrintable(run.output));
        QVERIFY(!run.output.contains(QStringLiteral("carried on")));
        const QString file = home.path() + QStringLiteral("/Documents/Quorvel/data/db/norbdb.ksdb");
        QCOMPARE(adminValueInFile(file, QStringLiteral("onlineStatus")).toInt(), 0);
        return;
    }
    QVERIFY(!prepareDatabase(QStringLiteral("sqlite")).isNull());
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
    Main();
    QVERIFY(bLoginSucceeded());
    QCOMPARE(adminValue(QStringLiteral("onlineStatus")).toInt(), 1);
    qInfo("logged on, terminating");
    RunShutdownHook();
    qInfo("carried on");
}

// A second start of the program while the first runs: the first comes back to the screen once,
// the second ends at once and changes no file.
void TestAppStartup::secondStartHandsOverToTheFirst()
{
    const QString program = QvTest::binFolder() + QStringLiteral("/quorvel");
    QVERIFY(QFileInfo::exists(program));
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvsecond-XXXXXX"));
    for (const char *sub : {".config", ".local/share", ".cache", "run", "Documents"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess first;
    first.setProcessEnvironment(homeEnvironment(home.path()));
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    // The first copy waits in its missing-file message or the recovery question.
    QTest::qWait(2500);
    QCOMPARE(first.state(), QProcess::Running);
    const QStringList before = listing(home.path() + QStringLiteral("/Documents")) + listing(home.path() + QStringLiteral("/.config"))
                               + listing(home.path() + QStringLiteral("/.local/share"));

    QProcess second;
    second.setProcessEnvironment(homeEnvironment(home.path()));
    QElapsedTimer timer;
    timer.start();
    second.start(program, {});
    QVERIFY(second.waitForFinished(10000));
    QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(second.exitCode(), 0);
    const QStringList after = listing(home.path() + QStringLiteral("/Documents")) + listing(home.path() + QStringLiteral("/.config"))
                              + listing(home.path() + QStringLiteral("/.local/share"));
    QCOMPARE(after, before);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
}

// The second start while the first is logged on: the first one's window handles "RESTORE" once,
// and the second copy ends within about a second without touching a file.
void TestAppStartup::secondStartRestoresTheFirstWindow()
{
    QV_IN_OWN_PROCESS();
    QVERIFY(!prepareDatabase(QStringLiteral("sqlite")).isNull());
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
    Main();
    QVERIFY(bLoginSucceeded());
    frmMain *main = loadedMainWindow();
    QVERIFY(main && main->isActivated());
    main->showMinimized();
    QCOMPARE(main->restoreCount(), 0);
    // The backup after the login is written meanwhile: its file is there before the listing.
    currentConnection().FinishDatabaseBackup();
    const QString home = QvTest::homeFolder();
    const QStringList before = listing(home + QStringLiteral("/Documents")) + listing(home + QStringLiteral("/.config"))
                               + listing(home + QStringLiteral("/.local/share"));

    QProcess second;
    second.setProcessEnvironment(homeEnvironment(home));
    QElapsedTimer timer;
    timer.start();
    second.start(QvTest::binFolder() + QStringLiteral("/quorvel"), {});
    QVERIFY(second.waitForStarted());
    // The receiver answers from this event loop.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
    QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(main->restoreCount(), 1);
    QTest::qWait(200);
    QCOMPARE(main->restoreCount(), 1);
    QVERIFY(!main->isMinimized());
    const QStringList after = listing(home + QStringLiteral("/Documents")) + listing(home + QStringLiteral("/.config"))
                              + listing(home + QStringLiteral("/.local/share"));
    QCOMPARE(after, before);

    // Nobody logged on: the restore asks through the start-up's login window, over the main
    // window; cancelled there, it brings nothing back.
    setLoginSucceeded(false);
    environmentValues().RememberPass = false;
    QWidget *loginOwner = nullptr;
    QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmLogin *>(w) != nullptr; },
                           [&loginOwner](QWidget *w) {
                               loginOwner = w->parentWidget();
                               static_cast<frmLogin *>(w)->reject();
                           });
    QCOMPARE(main->Restore(), 0);
    QCOMPARE(loginOwner, static_cast<QWidget *>(main));
    QVERIFY(!bLoginSucceeded());
    ShutdownApplication();
}

// A start while the copy before it ends: that copy's window and receiver are gone, and it holds
// the lock while it finishes (the backup after its logon, its last writes). The start waits for
// it to end, then starts as the first one does, logs on and shows its window; it never ends
// without one. The ending copy is this test, holding the program's lock in the home's runtime
// folder until the new start has found it held.
void TestAppStartup::secondStartDuringAnEndingOneShowsItsWindow()
{
    if (!isOwnProcessRun()) {
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvending-XXXXXX"));
        QVERIFY(home.isValid());
        for (const char *sub : {".config", ".local/share", ".cache", "run/quorvel", "Documents"})
            QVERIFY(QDir(home.path()).mkpath(QString::fromLatin1(sub)));
        const auto privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        for (const char *sub : {"run", "run/quorvel"})
            QVERIFY(QFile::setPermissions(home.filePath(QString::fromLatin1(sub)), privateFolder));
        const QString lockFolder = home.filePath(QStringLiteral("run/quorvel"));
        InstanceLock ending;
        QCOMPARE(ending.take(lockFolder), 1);
        // The new start reads the lock file to learn who holds it.
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(lockFolder).constData(), IN_OPEN) >= 0);
        bool seen = false;
        const auto lockLookedAt = [watch, &seen] {
            alignas(inotify_event) char buffer[4096];
            for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;) {
                for (ssize_t at = 0; at < length;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                    seen = seen || (event->len > 0 && QByteArray(event->name) == "Quorvel.lock");
                    at += ssize_t(sizeof(inotify_event)) + event->len;
                }
            }
            return seen;
        };

        QProcess second;
        startOwnProcess(second, home.path());
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(lockLookedAt() || second.state() == QProcess::NotRunning, second.readAll().constData(),
                                  60000);
        // The ending copy is still at its last steps.
        QTest::qWait(1500);
        QVERIFY2(second.state() == QProcess::Running, second.readAll().constData());
        ending.release();
        QVERIFY(second.waitForFinished(120000));
        const QByteArray output = second.readAll();
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, output.constData());
        return;
    }
    QVERIFY(!prepareDatabase(QStringLiteral("sqlite")).isNull());
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
    Main();
    QVERIFY(bAppRunning());
    QVERIFY(bLoginSucceeded());
    frmMain *main = loadedMainWindow();
    QVERIFY(main && main->isVisible() && main->isActivated());
    QVERIFY(instanceLock().isHeld());
    snap(main, shotArea, QStringLiteral("second-start-after-an-ending-one"));
    ShutdownApplication();
}

QV_TEST_MAIN(TestAppStartup)
#include "tst_app_startup.moc"

// The program started as a user starts it, from a folder whose startup.ini turns the error
// dialog and the SQL error log on: after the login a failed statement is written to
// sqlerror.log, an error opens the error dialog and its report names the active window; a help
// balloon's "Open Online Help" opens the help page of its key; the toolbar style of the
// preferences reaches the command bar.
void TestAppStartup::startupSeamsOfTheRealProgram()
{
    if (!isOwnProcessRun()) {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/qvprogram-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("dbtemplates"))));
        const QDir templates(QCoreApplication::applicationDirPath() + QStringLiteral("/dbtemplates"));
        for (const QString &name : templates.entryList(QDir::Files))
            QVERIFY(QFile::copy(templates.filePath(name), folder.filePath(QStringLiteral("dbtemplates/") + name)));
        QFile ini(folder.filePath(QStringLiteral("startup.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[application]\r\nDisplayBugReports=1\r\nLogSQLerrors=1\r\n");
        ini.close();
        const ProcessResult run = runInOwnProcess(QString(), 180000, QProcessEnvironment(), program);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
        return;
    }
    GuiPrompt::install();
    setTemplateGalleryHook([] {});
    AddressRecorder desktop;
    ReportRecorder network;
    SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://service.example"));
    const QString password = prepareDatabase(QStringLiteral("sqlite"));
    QVERIFY(!password.isNull());
    drive({{loginWindow(), [&](QWidget *login) {
                typeLogin(login, QStringLiteral("admin"), password);
                press(login, "cmdOk");
            }}});
    Main();
    // The program ends in order however the checks end.
    const auto shutdown = qScopeGuard([] { ShutdownApplication(); });
    QVERIFY(bLoginSucceeded());
    frmMain *main = loadedMainWindow();
    QVERIFY(main);

    // A statement the database refuses goes to the log, statement and all.
    QFile::remove(sqlErrorLogPath());
    QVERIFY(!currentConnection().Execute(QStringLiteral("SELECT KC_Nothing FROM KT_NoSuchTable")).ok);
    QFile log(sqlErrorLogPath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(sqlErrorLogPath()));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("QUERY=SELECT KC_Nothing FROM KT_NoSuchTable")));

    // An error opens the error dialog; the report it sends names the active window.
    bool dialogShown = false;
    drive({{titled(QStringLiteral("Error")), [&](QWidget *box) {
                dialogShown = box->objectName() == QLatin1String("frmErrorReport");
                snap(box, shotArea, QStringLiteral("error-dialog"));
                if (auto *send = box->findChild<QCheckBox *>(QStringLiteral("chkConfirm")))
                    send->setChecked(true);
                press(box, "cmdCustom1");
            }}});
    resetErrorReporter();
    TraceProcedure(-2117, 11, __LINE__, QStringLiteral("Division by zero"));
    QVERIFY(dialogShown);
    QVERIFY(bAppRunning());
    QCOMPARE(network.sent.size(), 1);
    QCOMPARE(network.sent[0].first.toString(), QStringLiteral("https://service.example/appbugreport.php"));
    QVERIFY2(network.sent[0].second.startsWith("form=frmMain&"), network.sent[0].second.constData());

    // A help balloon's web link.
    auto *tip = new ucQuickTip(main);
    tip->setTipData(QStringLiteral("Quick Tip"), QStringLiteral("Where the catalogs of this database are kept."), 200, 0,
                    0, false, QStringLiteral("dbconfig"));
    tip->ShowTipWindow();
    auto *link = tip->findChild<QPushButton *>(QStringLiteral("cmdWebLink"));
    QVERIFY(link && link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(desktop.opened.size(), 1);
    QVERIFY2(desktop.opened[0].toString().startsWith(
                 QStringLiteral("https://service.example/appredirect.php?page=helpdoc&hkey=dbconfig")),
             qPrintable(desktop.opened[0].toString()));
    delete tip;

    // The preferences' toolbar style reaches the bar.
    globalConfig().toolbarButtonStyle = 2;
    RunRefreshToolbarAppearance();
    QCOMPARE(main->uctToolBar()->appliedStyle(), 2);
}
