// The periodic work without windows: the global tick's schedule and gate, the automatic backups
// at start and on schedule, the polls of due reminders and new messages, and the windows their
// limit counts.

#include "TestMain.h"

#include "PromptResponder.h"
#include "WindowShots.h"
#include "TestConnection.h"
#include "TestPg.h"
#include "TraceReports.h"
#include "../users/UsersFixture.h"

#include "app/AutoBackup.h"
#include "app/GlobalTick.h"
#include "app/PeriodicJobs.h"
#include "app/PeriodicWindows.h"
#include "app/PopupPolls.h"
#include "app/ShellPeriodicWindows.h"
#include "app/StartupSettings.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "common/MousePointer.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/frmMain.h"
#include "notify/AlarmQueue.h"
#include "notify/NotificationPopups.h"
#include "notify/dbAlarm.h"
#include "users/CurrentUser.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace UsersFixture;

namespace {

// The windows as the tick sees them.
class FakeWindows : public PeriodicWindows
{
public:
    // The defaults hold the gate open: an enabled, activated main window and 3 windows, well below
    // the 16 at which the pop-ups stop. A test changes only the value it is about.
    bool enabled = true;
    bool activated = true;
    int count = 3;

    // Constructing the fake installs it and destroying it uninstalls it, so its scope is the time
    // the tick sees it. Two of them must not overlap: the end of either leaves no windows
    // installed.
    FakeWindows() { setPeriodicWindows(this); }
    ~FakeWindows() override { setPeriodicWindows(nullptr); }
    bool mainWindowEnabled() const override { return enabled; }
    bool mainWindowActivated() const override { return activated; }
    int shownWindowCount() const override { return count; }
};

// Records each job the tick runs, with the tick counter and the pointer switch at that moment.
class RecordingJobs : public PeriodicJobs
{
public:
    // Entry i of `ran` belongs to entry i of `counts`. A test that clears `ran` alone breaks this
    // pairing and must not call firstTick() afterwards.
    QStringList ran;
    QList<int> counts;
    bool pointerSwitchSeen = true;
    // Runs inside the reminders job, so a test can make something happen in the middle of a tick,
    // such as a shutdown or a second tick.
    std::function<void()> duringReminders;

    RecordingJobs() { setPeriodicJobs(this); }
    ~RecordingJobs() override { setPeriodicJobs(nullptr); }
    void showDueReminders() override
    {
        // Recorded before the hook runs, so whatever the hook sets off comes after "reminders" in
        // the list.
        record(QStringLiteral("reminders"));
        if (duringReminders)
            duringReminders();
    }
    void reloadUserAlarms() override { record(QStringLiteral("reload")); }
    void writeOnlineState() override { record(QStringLiteral("online")); }
    void showNewMessages() override { record(QStringLiteral("messages")); }
    void runAutoBackupTick() override { record(QStringLiteral("backup")); }
    void openPendingFile() override { record(QStringLiteral("pending")); }

    // The first tick (1 on) at which the job ran, 0 when it never did.
    int firstTick(const QString &job, int startCounter = 0) const
    {
        // The recorded value is the counter while the job ran, which the tick has already raised.
        // From a start at 0 a job recorded at 3 ran on the third tick; from another start,
        // startCounter is taken off.
        const int at = int(ran.indexOf(job));
        return at < 0 ? 0 : counts.at(at) - startCounter;
    }

private:
    void record(const QString &job)
    {
        ran << job;
        counts << globalTickCounter();
        // Once false it stays false: a single job that finds the pointer switch on is remembered,
        // whatever the later jobs find.
        pointerSwitchSeen = pointerSwitchSeen && !mousePointerSwitch();
    }
};

// The pop-up side as the reminder windows will keep it: what was shown, what is open.
class RecordingPopups : public NotificationPopups
{
public:
    // A log that only grows, unlike openReminders, which loses an entry when its pop-up is closed.
    // Comparing the log shows whether a reminder was opened twice.
    QList<int> reminders;
    QList<int> messages;
    QList<int> openReminders;
    QList<int> unloadable;   // reminders whose loading fails

    RecordingPopups() { setNotificationPopups(this); }
    ~RecordingPopups() override { setNotificationPopups(nullptr); }
    bool isOpen(int imType, int imID) const override
    {
        // Only reminders can be open here. A message pop-up is always reported as not open, so
        // nothing in this fake keeps a message from being shown again.
        return imType == dbAlarm::popupType && openReminders.contains(imID);
    }
    void closeFirst(int, int imID) override { openReminders.removeOne(imID); }
    void closeAll() override { openReminders.clear(); }
    bool showReminder(dbAlarm &alarm) override
    {
        // Leaves both lists untouched, so a reminder that cannot be loaded is neither logged nor
        // taken for open.
        if (unloadable.contains(alarm.ID))
            return false;
        reminders << alarm.ID;
        // From here on isOpen() answers true for this reminder, which is what keeps the next poll
        // from opening it again.
        openReminders << alarm.ID;
        return true;
    }
    bool showMessage(int msgID) override
    {
        messages << msgID;
        return true;
    }
};

// Reminders of the due queue, owned by the test, taken out of the queue at the end.
class QueueOfReminders
{
public:
    // The queue is emptied in the destructor's body, before the member m_alarms frees the
    // reminders, so the shared queue is not left with pointers to deleted objects.
    ~QueueOfReminders() { userAlarmsByID().Clear(); }
    void add(int id, int status, const QString &fireTime)
    {
        auto alarm = std::make_unique<dbAlarm>();
        alarm->ID = id;
        alarm->alrStatus = status;
        alarm->alrFireDateTime = fireTime;
        // The queue gets the bare pointer and m_alarms the ownership. Moving the unique_ptr, or
        // the vector growing, does not move the reminder itself, so the pointer stays good.
        userAlarmsByID().Add(alarm.get(), QString::number(id));
        m_alarms.push_back(std::move(alarm));
    }

private:
    std::vector<std::unique_ptr<dbAlarm>> m_alarms;
};

// Reads 14 digits as local time: "20241215093000" is 15 December 2024, 09:30:00. Digits that do
// not fit the pattern give an invalid QDateTime, not an error.
QDateTime at(const QString &digits)
{
    return QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
}

// The user the tests run as. The schedule's owner and the message rows are compared with this
// number, so it must differ from `colleague`.
constexpr int me = 5;
constexpr int colleague = 6;

} // namespace

// The tests share one process, one open connection, one clock and the global settings. init() puts
// back the switches before each test, but not the database, the backup folder or the held
// schedule: a test that depends on those calls freshDatabase() first.
class TestAppPeriodic : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Installed for the whole run, so time moves only when a test sets or advances it. A test that
    // depends on the time must set it, as the moment left by the test before is still there.
    ManualClock m_clock;

    // Ends in a slash because the callers append file names to it directly.
    QString backupFolder() const { return m_root.path() + QStringLiteral("/backup/"); }

    // A fresh local database with the model loaded, the current user `me`, the backup folder
    // made and empty, and the held backup values cleared.
    bool freshDatabase()
    {
        // Stops before the folder and the settings are touched, so a failed opening shows up in
        // the caller's QVERIFY and not as odd backup results.
        if (!openDatabase(QStringLiteral("sqlite"), m_root.path() + QLatin1Char('/'), QStringLiteral("periodic")))
            return false;
        setCurrentUserID(me);
        // Removes the folders made by blockSnapshotNames() as well as the backup files; left in
        // place, they would block the same moments in a later test.
        QDir(backupFolder()).removeRecursively();
        QDir().mkpath(backupFolder());
        setDbBackupFolder(backupFolder());
        // These values live in the process, not in the database, so a new database alone would
        // leave the schedule of the test before in force.
        GlobalConfig &g = globalConfig();
        g.dbAutoBackupMode = 0;
        // In minutes. The expected due times rest on it: a periodic backup at 10:00:10 gives the
        // next one at 11:00:10.
        g.dbAutoBackupInterval = 60;
        g.dbAutoBackupLastTime = 0;
        g.dbAutoBackupNextTime = 0;
        g.dbAutoBackupUserID = 0;
        return true;
    }

    // The backup at start, waited for: its copy is written on a thread of its own.
    static void backUpAtStart()
    {
        RunBackupAtStart();
        // Without this wait the caller could look at the folder and the stored schedule before the
        // copy is finished.
        currentConnection().FinishDatabaseBackup();
    }

    static QStringList backups()
    {
        // QDir::Files leaves out the folders blockSnapshotNames() makes, although their names end
        // in .bak too. As the time stamp has a fixed width, the order by name is the order by time
        // for one database.
        return QDir(dbBackupFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files, QDir::Name);
    }

    static QString stored(const QString &key)
    {
        // Reads the database, not the held settings, so a test can tell what was stored from what
        // this program only remembers. "0" is the answer expected for a value not written yet.
        return currentDatabase().ReadGlobalPrefFromDB(key, QStringLiteral("0"));
    }

    // The name the backup of the open database gets at that moment.
    static QString backupName(const QString &digits)
    {
        return QFileInfo(currentConnection().sLocalDBName).completeBaseName() + QLatin1Char('_') + digits
               + QStringLiteral(".bak");
    }

    // Folders in the way of every name a snapshot taken at that moment may have (its second and
    // the next ones it tries): the snapshot cannot be written.
    bool blockSnapshotNames(const QString &digits)
    {
        const QDateTime moment = QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
        // Covers the named second and the 59 after it. The seconds are added to a real date and
        // time, so they carry over: from 10:00:55 the names run to 10:01:54.
        for (int i = 0; i < 60; ++i) {
            if (!QDir().mkpath(backupFolder() + backupName(moment.addSecs(i).toString(QStringLiteral("yyyyMMddHHmmss")))))
                return false;
        }
        return true;
    }

    // Every backup in the folder opens and passes the integrity check.
    static void verifyBackupsIntact()
    {
        const QStringList files = backups();
        for (const QString &file : files) {
            // A connection name of its own for each file keeps the check away from the program's
            // open connection.
            const QString name = QStringLiteral("integrity-") + file;
            {
                // The connection and the query live in this inner block because Qt wants no object
                // still using a connection when removeDatabase() is called for it.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(dbBackupFolder() + file);
                // A failing QVERIFY here marks the test as failed but returns only from this
                // helper; the calling test goes on with its next line.
                QVERIFY2(db.open(), qPrintable(file));
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
                QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }

    // One periodic check at that moment by the user, with his own memory of the schedule.
    static void checkAs(ManualClock &clock, const QString &digits, int user, GlobalConfig *memory)
    {
        // Lets one process play two programs. The database is common to both users, but each has
        // his own held settings: they are put in place for one check, saved back to `memory` with
        // what the check changed, and then the former ones return.
        clock.setNow(at(digits));
        setCurrentUserID(user);
        // A full copy, taken before the swap, so that the check of one user leaves no trace in the
        // settings of the other or of the test.
        const GlobalConfig others = globalConfig();
        globalConfig() = *memory;
        RunAutoBackupTick();
        *memory = globalConfig();
        globalConfig() = others;
        // The rest of the test goes on as `me`, whoever made the check.
        setCurrentUserID(me);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Comes before the database is opened, so that the manual clock is in place from the first
        // use of the program's code.
        setClock(&m_clock);
        // The tick is expected to leave the switch on, which says something only when it was on
        // before.
        setMousePointerSwitch(true);
        QVERIFY(freshDatabase());
    }

    // The clock is a member of this object, so the global pointer to it is dropped before the
    // object goes.
    void cleanupTestCase() { setClock(nullptr); }

    // Undoes what single tests leave behind, also when one of them stopped at a failed check: a
    // begun shutdown, tasks switched off, a periodic backup mode, a moved counter or a closed
    // connection.
    void init()
    {
        setAppRunning(true);
        setCurrentUserID(me);
        startupSettings().EnableScheduledTasks = true;
        globalConfig().dbAutoBackupMode = 0;
        // Many tests count from here: with the counter at 0 the first GlobalTick(1) is tick 1.
        setGlobalTickCounter(0);
        if (!currentConnection().isAlive())
            currentConnection().ConnectDB(false);
    }

    // ---- the global tick --------------------------------------------------------------------

    void eachJobFirstRunsOnItsTick()
    {
        FakeWindows windows;
        RecordingJobs jobs;
        // The mode in which the tick runs the backup check at all; with the 0 set by init() the
        // "backup" job would not appear.
        globalConfig().dbAutoBackupMode = 34;
        // 300 ticks are just enough for the rarest job, the reload, to run once.
        for (int i = 0; i < 300; ++i)
            GlobalTick(1);
        QCOMPARE(jobs.firstTick(QStringLiteral("pending")), 1);
        QCOMPARE(jobs.firstTick(QStringLiteral("reminders")), 2);
        QCOMPARE(jobs.firstTick(QStringLiteral("online")), 3);
        QCOMPARE(jobs.firstTick(QStringLiteral("messages")), 3);
        QCOMPARE(jobs.firstTick(QStringLiteral("backup")), 10);
        QCOMPARE(jobs.firstTick(QStringLiteral("reload")), 300);
        // The counts confirm the rhythm after the first run: every 2nd tick gives 300 / 2 = 150,
        // every 3rd 100, every 10th 30, and the pending file comes on each tick.
        QCOMPARE(int(jobs.ran.count(QStringLiteral("reminders"))), 150);
        QCOMPARE(int(jobs.ran.count(QStringLiteral("messages"))), 100);
        QCOMPARE(int(jobs.ran.count(QStringLiteral("backup"))), 30);
        QCOMPARE(int(jobs.ran.count(QStringLiteral("pending"))), 300);
        // The mouse pointer is left alone while the jobs run, and is back on afterwards.
        QVERIFY(jobs.pointerSwitchSeen);
        QVERIFY(mousePointerSwitch());
    }

    void jobsOfOneTickRunInTheirOrder()
    {
        FakeWindows windows;
        RecordingJobs jobs;
        globalConfig().dbAutoBackupMode = 34;
        // The next tick is number 30, which 2, 3 and 10 all divide, so every job but the reload is
        // due at once.
        setGlobalTickCounter(29);
        GlobalTick(1);
        QCOMPARE(jobs.ran, QStringList({"reminders", "online", "messages", "backup", "pending"}));
        // Tick 300 adds the reload, and its place is right after the reminders.
        setGlobalTickCounter(299);
        jobs.ran.clear();
        GlobalTick(1);
        QCOMPARE(jobs.ran, QStringList({"reminders", "reload", "online", "messages", "backup", "pending"}));
    }

    void closedGateOnlyCounts_data()
    {
        QTest::addColumn<QString>("closed");
        QTest::newRow("connection down") << "connection";
        QTest::newRow("main window disabled") << "disabled";
        QTest::newRow("main window not activated") << "activated";
        QTest::newRow("no windows installed") << "windows";
    }

    void closedGateOnlyCounts()
    {
        QFETCH(QString, closed);
        // Held by pointer so that the "windows" case can destroy the fake in mid-test, which
        // uninstalls it.
        auto windows = std::make_unique<FakeWindows>();
        RecordingJobs jobs;
        if (closed == QLatin1String("connection"))
            currentConnection().DisconnectDB();
        windows->enabled = closed != QLatin1String("disabled");
        windows->activated = closed != QLatin1String("activated");
        if (closed == QLatin1String("windows"))
            windows.reset();
        // With an open gate twelve ticks would run the reminders six times, the online state and
        // the messages four times and the pending file each time. An empty list therefore comes
        // from the gate and not from the schedule.
        for (int i = 0; i < 12; ++i)
            GlobalTick(1);
        QVERIFY2(jobs.ran.isEmpty(), qPrintable(jobs.ran.join(QLatin1Char(','))));
        // The counter goes on behind a closed gate, so the schedule does not start over when the
        // gate opens.
        QCOMPARE(globalTickCounter(), 12);
        currentConnection().ConnectDB(false);
    }

    void backupCheckOnlyOnAPeriodicLocalFile_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("checked");
        // Provider 1 is the local file and 2 the server; mode 34 is periodic, 33 at start and 0
        // off. Just one of the four rows may reach the check, so both conditions are needed.
        QTest::newRow("local, periodic") << 1 << 34 << true;
        QTest::newRow("local, at start") << 1 << 33 << false;
        QTest::newRow("local, off") << 1 << 0 << false;
        QTest::newRow("server, periodic") << 2 << 34 << false;
    }

    void backupCheckOnlyOnAPeriodicLocalFile()
    {
        QFETCH(int, provider);
        QFETCH(int, mode);
        QFETCH(bool, checked);
        FakeWindows windows;
        RecordingJobs jobs;
        globalConfig().dbAutoBackupMode = mode;
        // Only the provider number is looked at; the open file stands for the server here.
        currentConnection().dbProvider = provider;
        // Makes the tick under test number 10, the first on which the backup check is due.
        setGlobalTickCounter(9);
        GlobalTick(1);
        // Put back before the comparison: a failing QCOMPARE leaves the function at once, and the
        // following tests would run with the wrong provider.
        currentConnection().dbProvider = 1;
        QCOMPARE(jobs.ran.contains(QStringLiteral("backup")), checked);
    }

    void scheduledTasksOffLeaveThePendingFile()
    {
        FakeWindows windows;
        RecordingJobs jobs;
        globalConfig().dbAutoBackupMode = 34;
        startupSettings().EnableScheduledTasks = false;
        // Tick 30 would run five jobs. With the scheduled tasks off only the opening of a pending
        // file is left, as it does not depend on that setting.
        setGlobalTickCounter(29);
        GlobalTick(1);
        QCOMPARE(jobs.ran, QStringList({"pending"}));
    }

    void shutdownDuringRemindersEndsTheTick()
    {
        FakeWindows windows;
        RecordingJobs jobs;
        globalConfig().dbAutoBackupMode = 34;
        // Shutdown begins inside the first job of tick 30, while four more are due. None of them
        // may start after that, not even the pending file, which the setting for scheduled tasks
        // does not stop.
        jobs.duringReminders = [] { setAppRunning(false); };
        setGlobalTickCounter(29);
        GlobalTick(1);
        QCOMPARE(jobs.ran, QStringList({"reminders"}));
        // The early way out of the tick has to switch the pointer back on too.
        QVERIFY(mousePointerSwitch());
    }

    void nestedTickOnlyCounts()
    {
        FakeWindows windows;
        RecordingJobs jobs;
        globalConfig().dbAutoBackupMode = 34;
        // A pop-up lets events run: the next second's tick comes in while reminders show.
        jobs.duringReminders = [] { GlobalTick(1); };
        // The outer tick is number 30 and the one nested in its reminders number 31. The nested
        // one raises the counter and runs nothing, or "reminders" would call itself again without
        // end.
        setGlobalTickCounter(29);
        GlobalTick(1);
        // The counter stands at 31 when the outer tick goes on, and neither 3 nor 10 divides 31.
        // That the messages and the backup still run shows that the tick keeps to the number it
        // started with.
        QCOMPARE(jobs.ran, QStringList({"reminders", "online", "messages", "backup", "pending"}));
        QCOMPARE(globalTickCounter(), 31);
        jobs.ran.clear();
        jobs.duringReminders = {};
        // Tick 32, an even number, runs the reminders again: the nested call has not left the tick
        // blocked.
        GlobalTick(1);
        QCOMPARE(jobs.ran, QStringList({"reminders", "pending"}));
    }

    void counterWrapsAtItsLimit()
    {
        FakeWindows windows;
        RecordingJobs jobs;
        // One step below the largest 32-bit int, 2147483647. The counter never shows that value:
        // the step that would reach it gives 0.
        setGlobalTickCounter(2147483646);
        GlobalTick(1);
        QCOMPARE(globalTickCounter(), 0);
        GlobalTick(1);
        QCOMPARE(globalTickCounter(), 1);
        // Not even a wrapped counter is reset by the gate.
        windows.enabled = false;
        setGlobalTickCounter(2147483646);
        // The argument is the step. 2147483646 + 3 is 2147483649, too large for a 32-bit int; less
        // 2147483647 it leaves the expected 2. The surplus is kept, not cut to 0.
        GlobalTick(3);
        QCOMPARE(globalTickCounter(), 2);
    }

    // No RecordingJobs is installed here, so the tick runs the program's own jobs, and their
    // effects are seen in the pop-ups and in the database.
    void programJobsRunOnATick()
    {
        QVERIFY(freshDatabase());
        FakeWindows windows;
        RecordingPopups popups;
        PromptResponder user;
        QueueOfReminders queue;
        // Due at 09:00, half an hour before the clock's moment.
        queue.add(1, 1, QStringLiteral("20241215090000"));
        // The poll looks only for messages above this number. A value left by an earlier test
        // could hide the new row, whose ID is small in a fresh database.
        setLastShownMessageID(0);
        // A row owned by and addressed to `me`, with box and status 0, is what the poll takes for
        // an unread message in the user's inbox.
        const int message = addRow(13, {QStringLiteral("msgOwnerID"), QStringLiteral("msgToUserID"),
                                        QStringLiteral("msgBox"), QStringLiteral("msgStatus")},
                                   {me, me, 0, 0});
        QVERIFY(message > 0);
        globalConfig().dbAutoBackupMode = 34;
        m_clock.setNow(at(QStringLiteral("20241215093000")));
        // Tick 30 has the reminders, the messages and the backup check due together.
        setGlobalTickCounter(29);
        GlobalTick(1);
        QCOMPARE(popups.reminders, QList<int>({1}));
        QCOMPARE(popups.messages, QList<int>({message}));
        // The first backup check on the database claims the duty.
        QCOMPARE(stored(QStringLiteral("dbAutoBackupUserID")), QString::number(me));
        // The due time is the moment of the claim itself, so the backup falls to the following
        // check.
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("20241215093000"));
        QVERIFY(user.asked().isEmpty());
    }

    // An idle program on the server through an outage: its connection is cut and the server
    // takes no connection for a while, so that the tick's statements find the connection lost
    // and cannot open it again. Once the server takes connections again, the tick opens it by
    // itself and the message sent meanwhile pops up, the user doing nothing.
    void messageArrivesAfterAServerOutage()
    {
        QV_REQUIRE_PG();
        QVERIFY(openDatabase(QStringLiteral("postgres"), m_root.path() + QLatin1Char('/'), QStringLiteral("qv_periodic_outage")));
        setCurrentUserID(me);
        FakeWindows windows;
        RecordingPopups popups;
        PromptResponder user;
        setLastShownMessageID(0);
        dbConnection &conn = currentConnection();
        const QString database = conn.sRemoteDBName;
        // A second connection, on another database, is needed because the tested one is about to
        // refuse connections and lose its sessions. This one is touched by neither.
        dbConnection admin;  // on the server's own database
        TestConnection::pointAtServer(admin, TestPg::params());
        QCOMPARE(admin.ConnectDB(false), 1);
        const auto allowConnections = [&](bool allow) {
            return admin.Execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                                     .arg(database, allow ? QStringLiteral("true") : QStringLiteral("false")),
                                 false)
                .ok;
        };
        // A failed check leaves the test early, and the database must not go on refusing
        // connections then. The guard is declared after `admin` and the lambda, so it runs while
        // both still exist.
        auto restore = qScopeGuard([&] { allowConnections(true); });

        // The door is shut before the sessions are ended. The other way round the program could
        // connect again in between, and there would be no outage.
        QVERIFY(allowConnections(false));
        QVERIFY(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                                  .arg(database),
                              false)
                    .ok);
        // Ticks 1 to 9 include reminder and message polls, so statements do meet the dead
        // connection. The clock moves one second with each tick, as it would in the running
        // program.
        for (int i = 0; i < 9; ++i) {
            m_clock.advance(1);
            GlobalTick(1);
        }
        QVERIFY(!conn.isAlive());

        // The server is back; a colleague's message reaches the user's inbox.
        QVERIFY(allowConnections(true));
        // The message is sent over a connection of its own: the program's own one has to stay lost
        // until the tick opens it.
        dbConnection colleagueSide;
        TestConnection::pointAtOpenDatabase(colleagueSide);
        QCOMPARE(colleagueSide.ConnectDB(false), 1);
        // The marker %1 stands twice and one arg() fills both, so owner and addressee are `me` and
        // the sender is `colleague`. RETURNING ID gives back one row with the new number.
        const SqlResult sent = colleagueSide.Execute(
            QStringLiteral("INSERT INTO KS_sysMessages (msgOwnerID, msgToUserID, msgFromUserID, msgBox, msgStatus, msgText) "
                           "VALUES (%1, %1, %2, 0, 0, 'back again') RETURNING ID")
                .arg(me)
                .arg(colleague),
            false);
        QVERIFY(sent.ok && sent.rowCount() == 1);
        const int message = sent.value(0, 0).toInt();
        colleagueSide.DisconnectDB();
        // Within a minute of the clock the tick has the connection open again.
        for (int i = 0; i < 60 && popups.messages.isEmpty(); ++i) {
            m_clock.advance(1);
            GlobalTick(1);
        }
        QCOMPARE(popups.messages, QList<int>({message}));
        QVERIFY(conn.isAlive());
        QVERIFY(user.asked().isEmpty());
        admin.DisconnectDB();
        // Returns to the local file, because several later tests use whatever connection is open
        // without opening one themselves.
        QVERIFY(freshDatabase());
    }

    void openModalWindowClosesTheGate()
    {
        // The real implementation, which looks at the application's windows. It does not install
        // itself as the fake does, hence the calls of setPeriodicWindows() here and at the end.
        ShellPeriodicWindows windows;
        setPeriodicWindows(&windows);
        RecordingJobs jobs;
        // With no main window both answers are no, so the gate is closed before the window exists.
        QVERIFY(!windows.mainWindowEnabled());
        QVERIFY(!windows.mainWindowActivated());
        {
            frmMain main(false);
            main.show();
            // Showing the window is not enough; it counts as activated only after
            // setActivated(true).
            QVERIFY(!windows.mainWindowActivated());
            main.setActivated(true);
            QVERIFY(windows.mainWindowActivated());
            QVERIFY(windows.mainWindowEnabled());
            // Tick 1, on which only the pending file is due. That it runs shows the gate open, so
            // the empty list further down is the dialog's doing.
            GlobalTick(1);
            QCOMPARE(jobs.ran, QStringList({"pending"}));
            // A base for comparison, as the number of windows already open is not the test's
            // concern.
            const int shown = windows.shownWindowCount();

            QDialog dialog(&main);
            dialog.setWindowTitle(QStringLiteral("Preferences"));
            auto *layout = new QVBoxLayout(&dialog);
            layout->addWidget(new QLabel(QStringLiteral("A modal window over the main window"), &dialog));
            dialog.resize(360, 120);
            // Set before show(), because Qt applies a changed modality only when the window is
            // shown next.
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QvTest::snap(&main, QStringLiteral("app"), QStringLiteral("periodic-main-under-modal"));
            QvTest::snap(&dialog, QStringLiteral("app"), QStringLiteral("periodic-modal-dialog"));
            // Qt leaves the main window enabled under a modal window; the gate stays closed.
            QVERIFY(main.isEnabled());
            QVERIFY(!windows.mainWindowEnabled());
            QCOMPARE(windows.shownWindowCount(), shown + 1);
            jobs.ran.clear();
            // Tick 2 would run the reminders and the pending file if the gate were open.
            GlobalTick(1);
            QVERIFY(jobs.ran.isEmpty());

            dialog.hide();
            QVERIFY(windows.mainWindowEnabled());
            QCOMPARE(windows.shownWindowCount(), shown);
            // The other way to a closed gate: the window itself is disabled, with no modal window
            // open.
            main.setEnabled(false);
            QVERIFY(!windows.mainWindowEnabled());
        }
        // The main window was destroyed at the end of the block above, and the answer has to be no
        // again and not come from a window that is gone.
        QVERIFY(!windows.mainWindowEnabled());
        // `windows` is local to this test, so the global pointer to it is dropped before it goes
        // out of scope.
        setPeriodicWindows(nullptr);
    }

    // The window limit of the pop-ups counts what the user sees: the program keeps every menu
    // (two dozen of them) and some dialogs as hidden top-level windows, and none of those, nor a
    // menu or a tool tip on the screen, takes a pop-up's place.
    void shownWindowsCountForTheLimit_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("counted");
        QTest::newRow("a hidden menu") << QStringLiteral("menu") << false << 0;
        QTest::newRow("an open menu") << QStringLiteral("menu") << true << 0;
        QTest::newRow("a tool tip") << QStringLiteral("tooltip") << true << 0;
        QTest::newRow("a hidden dialog") << QStringLiteral("dialog") << false << 0;
        QTest::newRow("a dialog") << QStringLiteral("dialog") << true << 1;
        QTest::newRow("a tool window (a pop-up)") << QStringLiteral("tool") << true << 1;
    }

    void shownWindowsCountForTheLimit()
    {
        QFETCH(QString, window);
        QFETCH(bool, shown);
        QFETCH(int, counted);
        ShellPeriodicWindows windows;
        // Only the difference is compared, so windows that are open for other reasons do not
        // matter.
        const int before = windows.shownWindowCount();
        std::unique_ptr<QWidget> widget;
        if (window == QLatin1String("menu")) {
            auto *menu = new QMenu;
            menu->addAction(QStringLiteral("Snooze 5 minutes"));
            // The menu has no parent, so it is a top-level window and the unique_ptr is its only
            // owner.
            widget.reset(menu);
        } else if (window == QLatin1String("tooltip")) {
            widget = std::make_unique<QLabel>(QStringLiteral("Open Online Help"), nullptr, Qt::ToolTip);
        } else if (window == QLatin1String("dialog")) {
            widget = std::make_unique<QDialog>();
        } else {
            // Qt::Tool with no parent makes a top-level window of the kind a pop-up is. It must
            // count, or open pop-ups would never use up their own limit.
            widget = std::make_unique<QLabel>(QStringLiteral("New Message"), nullptr,
                                              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        }
        widget->resize(200, 80);
        if (shown) {
            widget->show();
            // A window is on the screen only some time after show(); the count is taken when it
            // has arrived.
            QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        }
        QCOMPARE(windows.shownWindowCount() - before, counted);
    }

    // ---- the backup at start ------------------------------------------------------------------

    void backupAtStartOnceADay()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        // A backup of this file stamped 09:30 today, whatever made it.
        QFile earlier(backupFolder() + backupName(QStringLiteral("20241215093000")));
        // An empty file will do: the test leans on the name with its time stamp, not on the
        // content.
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.close();
        // 18:00 is eight and a half hours after the stamp, on the same day. The stored schedule is
        // empty, so the file in the folder is the only sign of a backup made today.
        m_clock.setNow(at(QStringLiteral("20241215180000")));
        backUpAtStart();
        QCOMPARE(backups().size(), 1);
        // A start that makes no backup writes no schedule either.
        QCOMPARE(stored(QStringLiteral("dbAutoBackupLastTime")), QStringLiteral("0"));
        QVERIFY(user.asked().isEmpty());
        QVERIFY(currentConnection().isAlive());
    }

    void backupAtStartTwelveHoursApartAndOnANewDay()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        m_clock.setNow(at(QStringLiteral("20241215080000")));
        backUpAtStart();
        QCOMPARE(backups(), QStringList({backupName(QStringLiteral("20241215080000"))}));
        QVERIFY(currentConnection().isAlive());
        QCOMPARE(globalConfig().dbAutoBackupLastTime, Q_INT64_C(20241215080000));
        // Twelve hours after 08:00 is 20:00. The pair is checked in the held settings and then in
        // the database, as both must carry it.
        QCOMPARE(globalConfig().dbAutoBackupNextTime, Q_INT64_C(20241215200000));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupLastTime")), QStringLiteral("20241215080000"));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("20241215200000"));

        // Past the due time, but the same day.
        m_clock.setNow(at(QStringLiteral("20241215210000")));
        backUpAtStart();
        QCOMPARE(backups().size(), 1);

        // The first start of the next day.
        m_clock.setNow(at(QStringLiteral("20241216071500")));
        backUpAtStart();
        QCOMPARE(backups().size(), 2);
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("20241216191500"));
        QVERIFY(user.asked().isEmpty());
        verifyBackupsIntact();
    }

    void backupAtStartLeavesTheDatabaseInUse()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        m_clock.setNow(at(QStringLiteral("20241215080000")));
        // Called directly and not through backUpAtStart(), which would wait for the end and hide
        // the state this test looks at.
        RunBackupAtStart();
        // The copy is written meanwhile: the database stays connected and is read and written.
        QVERIFY(currentConnection().databaseBackupPending());
        QVERIFY(currentConnection().isAlive());
        // A write while the copy is under way. It must succeed at once, and the integrity check at
        // the end shows that the backup did not suffer from it.
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("periodicProbe"), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("periodicProbe")), QStringLiteral("1"));
        // Its end comes through the event loop, with the schedule written.
        QTRY_VERIFY(!currentConnection().databaseBackupPending());
        QCOMPARE(backups(), QStringList({backupName(QStringLiteral("20241215080000"))}));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupLastTime")), QStringLiteral("20241215080000"));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("20241215200000"));
        QVERIFY(user.asked().isEmpty());
        verifyBackupsIntact();
    }

    void backupAtStartWithoutItsFolder()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        // The folder setting stays, only the folder is gone, as with a drive that is not
        // connected.
        QDir(backupFolder()).removeRecursively();
        m_clock.setNow(at(QStringLiteral("20241215080000")));
        backUpAtStart();
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().at(0).title, QStringLiteral("Warning"));
        QCOMPARE(user.asked().at(0).message,
                 QStringLiteral("Quorvel could not create scheduled backup of your database. \n"
                                "Backup folder not accessible!\n\n"
                                "Make sure that the backup target is available with write permission, \n"
                                "or change the backup location from preferences window."));
        // The program warns and does not make the folder itself.
        QVERIFY(!QFileInfo::exists(backupFolder()));
        // No due time is set after the failure, in memory or in the database, so the failed try
        // does not pass for a backup.
        QCOMPARE(globalConfig().dbAutoBackupNextTime, Q_INT64_C(0));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("0"));
        QVERIFY(currentConnection().isAlive());
        QDir().mkpath(backupFolder());
    }

    void backupAtStartWhoseCopyFails()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        m_clock.setNow(at(QStringLiteral("20241215080000")));
        // Folders in the way of the backup's names: the copy cannot be written.
        QVERIFY(blockSnapshotNames(QStringLiteral("20241215080000")));
        backUpAtStart();
        QCOMPARE(user.asked().size(), 1);
        QVERIFY(user.asked().at(0).message.startsWith(
            QStringLiteral("Could not create automatic database backup!\n\n")));
        // The fixed opening has 45 characters, so more than 50 means that a reason follows it.
        QVERIFY(user.asked().at(0).message.size() > 50);
        QVERIFY(currentConnection().isAlive());
        // A failed copy must not be noted as the last backup, either here or in the database.
        QCOMPARE(globalConfig().dbAutoBackupLastTime, Q_INT64_C(0));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupLastTime")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("0"));
    }

    // ---- the periodic backup ------------------------------------------------------------------

    void firstPeriodicCheckClaimsTheDuty()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        m_clock.setNow(at(QStringLiteral("20241215100000")));
        // The fresh database names no owner. The check makes `me` the owner and sets the due time
        // to this very moment, but writes no file yet.
        RunAutoBackupTick();
        QVERIFY(backups().isEmpty());
        QCOMPARE(stored(QStringLiteral("dbAutoBackupUserID")), QString::number(me));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("20241215100000"));

        m_clock.setNow(at(QStringLiteral("20241215100010")));
        RunAutoBackupTick();
        QCOMPARE(backups(), QStringList({backupName(QStringLiteral("20241215100010"))}));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupLastTime")), QStringLiteral("20241215100010"));
        // The interval counts from the backup made, not from the time it was due: 10:00:10 + 60
        // min = 11:00:10. The due time of 10:00:00 plays no part.
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("20241215110010"));
        QCOMPARE(globalConfig().dbAutoBackupNextTime, Q_INT64_C(20241215110010));

        // Until the next due time the checks read nothing and do nothing.
        m_clock.setNow(at(QStringLiteral("20241215100020")));
        RunAutoBackupTick();
        QCOMPARE(backups().size(), 1);
        QVERIFY(user.asked().isEmpty());
        verifyBackupsIntact();
    }

    void periodicCheckAroundTheDueTime_data()
    {
        QTest::addColumn<int>("checker");
        QTest::addColumn<QString>("checkAt");
        QTest::addColumn<bool>("backedUp");
        QTest::addColumn<int>("ownerAfter");
        QTest::addColumn<QString>("nextAfter");
        // Due 10:00:50, last backup 09:00:50, an interval of 60 minutes, the owner `me`. The
        // owner's window and the take-over count real seconds after the due time.
        QTest::newRow("owner in time") << me << "20241215100055" << true << me << "20241215110055";
        // Exactly 60 s late, which still belongs to the owner's window.
        QTest::newRow("owner at the end of his window") << me << "20241215100150" << true << me << "20241215110150";
        // 75 s late: the window is over. The owner makes no backup but sets the due time to now,
        // 10:02:05, and stays the owner.
        QTest::newRow("owner missed the moment") << me << "20241215100205" << false << me << "20241215100205";
        // The same 75 s are too few for another user: owner and due time stay as they were.
        QTest::newRow("another before the owner is late") << colleague << "20241215100205" << false << me
                                                          << "20241215100050";
        // At 125 s the other user becomes the owner, with the due time set to now. He makes no
        // backup yet, so a late former owner and he do not both write one.
        QTest::newRow("another takes over") << colleague << "20241215100255" << false << colleague
                                            << "20241215100255";
    }

    void periodicCheckAroundTheDueTime()
    {
        QFETCH(int, checker);
        QFETCH(QString, checkAt);
        QFETCH(bool, backedUp);
        QFETCH(int, ownerAfter);
        QFETCH(QString, nextAfter);
        QVERIFY(freshDatabase());
        PromptResponder user;
        // The schedule goes into the database and into the held settings. The held due time
        // decides whether a check looks further; the stored one is shared with the other users.
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupLastTime"), QStringLiteral("20241215090050"));
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupNextTime"), QStringLiteral("20241215100050"));
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupUserID"), me);
        GlobalConfig memory = globalConfig();
        memory.dbAutoBackupLastTime = 20241215090050;
        memory.dbAutoBackupNextTime = 20241215100050;
        memory.dbAutoBackupUserID = me;

        checkAs(m_clock, checkAt, checker, &memory);
        QCOMPARE(!backups().isEmpty(), backedUp);
        QCOMPARE(stored(QStringLiteral("dbAutoBackupUserID")), QString::number(ownerAfter));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), nextAfter);
        QVERIFY(user.asked().isEmpty());

        // An owner who re-armed backs up at the next check, 10 s later.
        if (checker == me && !backedUp) {
            // Only the row of the owner who missed the moment gets here: he re-armed at 10:02:05,
            // and the check at 10:02:15 is 10 s late, inside his window.
            const QString tenLater = at(checkAt).addSecs(10).toString(QStringLiteral("yyyyMMddHHmmss"));
            checkAs(m_clock, tenLater, me, &memory);
            QCOMPARE(backups(), QStringList({backupName(tenLater)}));
            verifyBackupsIntact();
        }
    }

    void failedPeriodicBackupRetriesInHalfAnHour()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupNextTime"), QStringLiteral("20241215100050"));
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupUserID"), me);
        // A reference to the live settings, so the comparisons below see what the tick changed.
        GlobalConfig &g = globalConfig();
        g.dbAutoBackupNextTime = 20241215100050;
        g.dbAutoBackupUserID = me;
        // Blocks 10:00:55 to 10:01:54, so the retry half an hour later finds its names free.
        QVERIFY(blockSnapshotNames(QStringLiteral("20241215100055")));
        m_clock.setNow(at(QStringLiteral("20241215100055")));
        RunAutoBackupTick();
        QCOMPARE(user.asked().size(), 1);
        QVERIFY(user.asked().at(0).message.startsWith(QStringLiteral("Could not create automatic database backup!")));
        // The retry is planned 30 minutes after the failure, 10:00:55 to 10:30:55, and only in
        // this program's memory. The stored due time stays 10:00:50, so other users still see the
        // backup as overdue.
        QCOMPARE(g.dbAutoBackupNextTime, Q_INT64_C(20241215103055));
        QCOMPARE(g.dbAutoBackupUserID, me);
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("20241215100050"));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupLastTime")), QStringLiteral("0"));
        QVERIFY(currentConnection().isAlive());

        // Nothing until the retry; then the backup.
        m_clock.setNow(at(QStringLiteral("20241215103000")));
        RunAutoBackupTick();
        QCOMPARE(user.asked().size(), 1);
        // The due time in the database was missed long ago: the owner re-arms, then backs up.
        m_clock.setNow(at(QStringLiteral("20241215103100")));
        RunAutoBackupTick();
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), QStringLiteral("20241215103100"));
        m_clock.setNow(at(QStringLiteral("20241215103110")));
        RunAutoBackupTick();
        QVERIFY(backups().contains(backupName(QStringLiteral("20241215103110"))));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupLastTime")), QStringLiteral("20241215103110"));
        QCOMPARE(user.asked().size(), 1);
        verifyBackupsIntact();
    }

    void missingFolderInPeriodicModeWarnsEveryHalfHour()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        QDir(backupFolder()).removeRecursively();
        globalConfig().dbAutoBackupNextTime = 20241215100000;
        globalConfig().dbAutoBackupUserID = me;
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupNextTime"), QStringLiteral("20241215100000"));
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupUserID"), me);
        // 240 checks, from 10:00:05 to 10:39:55. They give one warning at the start and one about
        // half an hour later; a third would fall after the loop.
        for (int second = 0; second < 60 * 40; second += 10) {
            m_clock.setNow(at(QStringLiteral("20241215100005")).addSecs(second));
            RunAutoBackupTick();
        }
        QCOMPARE(user.asked().size(), 2);
        QVERIFY(user.asked().at(0).message.contains(QStringLiteral("Backup folder not accessible!")));
        // Gives the folder back for tests that might need it before the next freshDatabase().
        QDir().mkpath(backupFolder());
    }

    void twoUsersOnOneFileEndWithOneOwner()
    {
        QVERIFY(freshDatabase());
        PromptResponder user;
        // An interval of one minute puts several backups into the five minutes played here.
        globalConfig().dbAutoBackupInterval = 1;
        // Both copies are taken before any check, so neither user knows of an owner and either
        // could claim the duty. `me` gets it by checking first.
        GlobalConfig memoryOfMe = globalConfig();
        GlobalConfig memoryOfColleague = globalConfig();
        QDateTime moment = at(QStringLiteral("20241215095900"));
        QSet<int> owners;
        int backupsOfColleague = 0;
        for (int check = 0; check < 30; ++check) {
            // Both programs check every 10 s, five seconds apart.
            checkAs(m_clock, moment.toString(QStringLiteral("yyyyMMddHHmmss")), me, &memoryOfMe);
            // Taken between the two checks of a round, so the difference counts the files of the
            // colleague's check alone.
            const int before = int(backups().size());
            checkAs(m_clock, moment.addSecs(5).toString(QStringLiteral("yyyyMMddHHmmss")), colleague,
                    &memoryOfColleague);
            backupsOfColleague += int(backups().size()) - before;
            // Read after every round: a duty that changed hands for a moment and came back would
            // leave a second number in the set.
            owners << stored(QStringLiteral("dbAutoBackupUserID")).toInt();
            moment = moment.addSecs(10);
        }
        QCOMPARE(owners, QSet<int>({me}));
        QCOMPARE(backupsOfColleague, 0);
        // One backup a minute after the claim, from the owner alone.
        QCOMPARE(backups().size(), 5);
        QVERIFY(user.asked().isEmpty());
        verifyBackupsIntact();
    }

    void twoUsersAcrossAnHourBoundaryMakeOneSnapshot_data()
    {
        QTest::addColumn<int>("ownerOffset");
        QTest::addColumn<QString>("snapshotAt");
        // Both programs check every 10 s, five seconds apart, the owner first or second.
        QTest::newRow("the owner checks first") << 0 << "20241215110000";
        QTest::newRow("the other user checks first") << 5 << "20241215110005";
    }

    // Due at 10:59:57: the owner's first check after the hour makes the one snapshot and keeps
    // the duty; the other user, five seconds beside him, never finds him late.
    void twoUsersAcrossAnHourBoundaryMakeOneSnapshot()
    {
        QFETCH(int, ownerOffset);
        QFETCH(QString, snapshotAt);
        QVERIFY(freshDatabase());
        PromptResponder user;
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupLastTime"), QStringLiteral("20241215095957"));
        // The boundary matters because times are held as digits. From 10:59:57 to 11:00:00 it is 3
        // s, but 110000 - 105957 is 4043; taken as seconds, that would make the owner look late.
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupNextTime"), QStringLiteral("20241215105957"));
        currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbAutoBackupUserID"), me);
        GlobalConfig memoryOfMe = globalConfig();
        memoryOfMe.dbAutoBackupInterval = 60;
        memoryOfMe.dbAutoBackupLastTime = 20241215095957;
        memoryOfMe.dbAutoBackupNextTime = 20241215105957;
        memoryOfMe.dbAutoBackupUserID = me;
        GlobalConfig memoryOfColleague = memoryOfMe;
        const QDateTime first = at(QStringLiteral("20241215105930"));
        // 24 rounds from 10:59:30 to 11:03:20, long enough for the other user to take over if he
        // ever found the owner late.
        for (int check = 0; check < 24; ++check) {
            const QDateTime round = first.addSecs(10 * check);
            const QDateTime mine = round.addSecs(ownerOffset);
            // The opposite offset: 5 when the owner has 0, and 0 when he has 5, so the two are
            // always five seconds apart.
            const QDateTime theirs = round.addSecs(5 - ownerOffset);
            // Makes the two checks of a round in the order of their times, so the clock does not
            // run backwards. Each moment is paired with its user, and `who` then picks the held
            // settings that go with him.
            for (const auto &[moment, who] : {std::pair{std::min(mine, theirs), mine < theirs ? me : colleague},
                                              std::pair{std::max(mine, theirs), mine < theirs ? colleague : me}})
                checkAs(m_clock, moment.toString(QStringLiteral("yyyyMMddHHmmss")), who,
                        who == me ? &memoryOfMe : &memoryOfColleague);
            // Checked in each round, as a passing change of owner would not show at the end.
            QCOMPARE(stored(QStringLiteral("dbAutoBackupUserID")), QString::number(me));
        }
        QCOMPARE(backups(), QStringList({backupName(snapshotAt)}));
        QCOMPARE(stored(QStringLiteral("dbAutoBackupNextTime")), at(snapshotAt).addSecs(3600).toString(QStringLiteral("yyyyMMddHHmmss")));
        QVERIFY(user.asked().isEmpty());
        verifyBackupsIntact();
    }

    // ---- reminders and messages ----------------------------------------------------------------

    void dueRemindersWalkInFireTimeOrder()
    {
        FakeWindows windows;
        RecordingPopups popups;
        QueueOfReminders queue;
        // A fire time of "0" means none. As a number it would lie before every moment and always
        // look due.
        queue.add(1, 1, QStringLiteral("0"));
        queue.add(2, 1, QStringLiteral("20241215090000"));
        queue.add(3, 1, QStringLiteral("20241215090500"));
        // 09:02 lies between the two fire times, so only the second reminder is due.
        m_clock.setNow(at(QStringLiteral("20241215090200")));
        ShowDueReminders();
        QCOMPARE(popups.reminders, QList<int>({2}));
        // The reminder keeps its pop-up; the next poll opens no second one.
        ShowDueReminders();
        QCOMPARE(popups.reminders, QList<int>({2}));
        // Exactly the fire time of reminder 3: a reminder is due at its moment, not only after it.
        m_clock.setNow(at(QStringLiteral("20241215090500")));
        ShowDueReminders();
        QCOMPARE(popups.reminders, QList<int>({2, 3}));
    }

    void dueReminderWalkPassesOver()
    {
        FakeWindows windows;
        RecordingPopups popups;
        QueueOfReminders queue;
        queue.add(1, 1, QStringLiteral("20241215085000"));   // its pop-up is open
        queue.add(2, 4, QStringLiteral("20241215085500"));   // disabled
        queue.add(3, 1, QString());                           // no fire time
        queue.add(4, 1, QStringLiteral("20241215085900"));   // cannot be loaded
        queue.add(5, 5, QStringLiteral("20241215095900"));   // dismissed, not yet due
        queue.add(6, 1, QStringLiteral("20241215090000"));
        queue.add(7, 1, QStringLiteral("20241215100000"));
        popups.openReminders << 1;
        // Reminder 4 comes before 6 by number and by fire time, so 6 appears only if the walk goes
        // on after a failed loading.
        popups.unloadable << 4;
        // At 09:30 reminder 5 (09:59) and 7 (10:00) are still ahead. Of those whose time has come,
        // 1, 2 and 4 each have a reason to be passed over, and 6 is left.
        m_clock.setNow(at(QStringLiteral("20241215093000")));
        ShowDueReminders();
        QCOMPARE(popups.reminders, QList<int>({6}));
    }

    void remindersWaitForFewerWindows()
    {
        FakeWindows windows;
        RecordingPopups popups;
        QueueOfReminders queue;
        queue.add(1, 1, QStringLiteral("20241215090000"));
        queue.add(2, 1, QStringLiteral("20241215090100"));
        m_clock.setNow(at(QStringLiteral("20241215093000")));
        // At 16 windows nothing opens, at 15 the reminders do. The reminders are only put off:
        // they stay in the queue and come at the next poll.
        windows.count = 16;
        ShowDueReminders();
        QVERIFY(popups.reminders.isEmpty());
        // The limit is tested once: one call may open every due reminder.
        windows.count = 15;
        ShowDueReminders();
        QCOMPARE(popups.reminders, QList<int>({1, 2}));
    }

    void remindersWaitForTheMainWindow_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("activated");
        QTest::addColumn<bool>("running");
        QTest::newRow("a modal window open") << false << true << true;
        QTest::newRow("not activated") << true << false << true;
        QTest::newRow("shutdown began") << true << true << false;
    }

    void remindersWaitForTheMainWindow()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, activated);
        QFETCH(bool, running);
        FakeWindows windows;
        RecordingPopups popups;
        QueueOfReminders queue;
        // Long due, so that only the state of the main window or the shutdown can hold it back.
        queue.add(1, 1, QStringLiteral("20241215090000"));
        m_clock.setNow(at(QStringLiteral("20241215093000")));
        windows.enabled = enabled;
        windows.activated = activated;
        setAppRunning(running);
        ShowDueReminders();
        // A poll that is held back still returns 1. It is no failure; a failing query is told
        // apart by a negative status.
        QCOMPARE(ShowNewMessages(), 1);
        // Set back before the checks, so that a failing one does not leave the program in
        // shutdown.
        setAppRunning(true);
        QVERIFY(popups.reminders.isEmpty());
        QVERIFY(popups.messages.isEmpty());
    }

    void newMessagesShowOnceARun()
    {
        QVERIFY(freshDatabase());
        FakeWindows windows;
        RecordingPopups popups;
        setLastShownMessageID(0);
        // The order matters: the changes below address the values by position, 0 the owner, 1 the
        // addressee, 3 the box, 4 the status.
        const QStringList columns = {QStringLiteral("msgOwnerID"), QStringLiteral("msgToUserID"),
                                     QStringLiteral("msgFromUserID"), QStringLiteral("msgBox"),
                                     QStringLiteral("msgStatus"), QStringLiteral("msgText")};
        // Identifiers 1 to 12: only 7, 9 and 12 are unread in the user's own inbox.
        for (int id = 1; id <= 12; ++id) {
            // Starts as an unread message in the user's own inbox; each branch below spoils one or
            // two values. 7, 9 and 12 meet no branch and stay as they are.
            QList<QVariant> row = {me, me, colleague, 0, 0, QStringLiteral("message %1").arg(id)};
            if (id == 1 || id == 2)
                row[0] = row[1] = colleague;   // another user's inbox
            else if (id == 3)
                row[3] = 1;                    // sent
            else if (id == 4 || id == 5)
                row[4] = 1;                    // read
            else if (id == 6 || id == 8)
                row[1] = colleague;            // the user's copy of a message to another
            else if (id == 10 || id == 11)
                row[0] = colleague;            // another user's copy
            // The database is fresh, so its numbers start at 1 and must match the loop's, on which
            // the expected lists rest.
            QCOMPARE(addRow(13, columns, row), id);
        }
        QCOMPARE(ShowNewMessages(), 1);
        QCOMPARE(popups.messages, QList<int>({7, 9, 12}));
        // The highest number shown becomes the mark, and later polls look only above it. Numbers
        // 10 and 11, passed over, lie below it as well.
        QCOMPARE(lastShownMessageID(), 12);

        // Message 9 closed unread is not shown again in this run; a new one is.
        QCOMPARE(ShowNewMessages(), 1);
        QCOMPARE(popups.messages, QList<int>({7, 9, 12}));
        QCOMPARE(addRow(13, columns, {me, me, colleague, 0, 0, QStringLiteral("message 13")}), 13);
        QCOMPARE(ShowNewMessages(), 1);
        QCOMPARE(popups.messages, QList<int>({7, 9, 12, 13}));

        // Message pop-ups stop at the 16th loaded window; the rest follow at a later poll.
        addRow(13, columns, {me, me, colleague, 0, 0, QStringLiteral("message 14")});
        windows.count = 16;
        QCOMPARE(ShowNewMessages(), 1);
        // The mark stays at 13 while message 14 waits. Had it moved on, the message would never
        // pop up in this run.
        QCOMPARE(lastShownMessageID(), 13);
        windows.count = 3;
        QCOMPARE(ShowNewMessages(), 1);
        QCOMPARE(lastShownMessageID(), 14);
    }

    void messagesWithoutPopUpsStayUnshown()
    {
        QVERIFY(freshDatabase());
        // Only the windows are installed, no pop-ups, so the gate is open but there is nothing
        // that could show the message.
        FakeWindows windows;
        setLastShownMessageID(0);
        addRow(13, {QStringLiteral("msgOwnerID"), QStringLiteral("msgToUserID"), QStringLiteral("msgBox"),
                    QStringLiteral("msgStatus")},
               {me, me, 0, 0});
        QCOMPARE(ShowNewMessages(), 1);
        // The mark must not pass a message that nobody saw; a later poll with pop-ups in place can
        // still show it.
        QCOMPARE(lastShownMessageID(), 0);
    }

    void failingMessageQueryReturnsItsStatusSilently()
    {
        QVERIFY(freshDatabase());
        FakeWindows windows;
        RecordingPopups popups;
        PromptResponder user;
        TraceReports reports;
        // With the table renamed the poll's query fails while the connection itself stays good.
        QVERIFY(run(QStringLiteral("ALTER TABLE KS_sysMessages RENAME TO KS_sysMessagesAway")).ok);
        const int status = ShowNewMessages();
        // The name is put back before any result is checked, since a failing check would leave the
        // function with the table still missing.
        QVERIFY(run(QStringLiteral("ALTER TABLE KS_sysMessagesAway RENAME TO KS_sysMessages")).ok);
        QVERIFY2(status < 0, qPrintable(QString::number(status)));
        QVERIFY(popups.messages.isEmpty());
        QVERIFY(user.asked().isEmpty());
        // The poll runs again every few seconds, so a lasting failure would flood the user with
        // prompts and the trace with reports. The status alone tells of it.
        QCOMPARE(reports.count(), 0);
    }
};

// The class with Q_OBJECT is defined in this .cpp and not in a header, so the code moc generates
// for it has to be included here, after the class.
QV_TEST_MAIN(TestAppPeriodic)
#include "tst_app_periodic.moc"
