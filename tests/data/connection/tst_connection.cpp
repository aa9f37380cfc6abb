// The database connection: saved values, both engines, nested transactions with the error
// dialog, snapshot backups and their pruning, compaction, the SQL error log.

#include "TestMain.h"
#include "TestPg.h"
#include "PromptResponder.h"
#include "RosterHolder.h"
#include "WindowShots.h"

#include "common/CommandLine.h"
#include "common/ManualClock.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/ConnectionRoster.h"
#include "data/connection/PostgresEngine.h"
#include "common/ShutdownHook.h"
#include "data/connection/SqlErrorLog.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/TextCollation.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "ui/GuiPrompt.h"

#include <QProcess>
#include <QPushButton>
#include <QSet>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Creates an SQLite database file with the table t (id, v).
void createDatabaseFile(const QString &path)
{
    const QString name = QStringLiteral("tst-create");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A failed QVERIFY leaves only the function it stands in. Here that is this helper, so the
        // calling test runs on and meets the missing table itself; the failure is recorded all the
        // same.
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)")));
        db.close();
    }
    // The handle and the query must be gone before this call, which is why they live in the inner
    // block; Qt warns about a connection removed while in use.
    QSqlDatabase::removeDatabase(name);
}

// Reads the first column of each row. A set suits the comparisons, because the SELECT statements
// used with it name no order.
QSet<int> idsOf(const SqlResult &result)
{
    QSet<int> ids;
    for (int r = 0; r < result.rowCount(); ++r)
        ids.insert(result.value(0, r).toInt());
    return ids;
}

// Sorted by plain character order, so a list of expected names has to be sorted the same way
// before it is compared. A folder that does not exist gives an empty list.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

// A user who, when asked, first lets another connection end its read, then answers.
bool titledDatabaseError(QWidget *box)
{
    // Picks out the window that refusedCommitOffersRetryAsOftenAsTaken waits for, by its title
    // alone.
    return box->windowTitle() == QLatin1String("Database Error");
}

// Runs a callback at the moment the question is asked and only then gives the prepared answer. The
// commit that asks is still waiting inside its call, so the callback can change what the next
// attempt will find, such as a lock held by another connection.
class ReleasingResponder : public PromptResponder
{
public:
    std::function<void()> beforeAnswer;
    PromptAnswer ask(const PromptRequest &request) override
    {
        // Calling an empty std::function throws, and the tests that answer with "Terminate
        // Application" leave it unset.
        if (beforeAnswer)
            beforeAnswer();
        return PromptResponder::ask(request);
    }
};

} // namespace

// Each test makes its own connections to a fresh file in one temporary data folder, or to a fresh
// database on the test server. What is shared is process-wide: data root, backup folder, command
// line, clock, shutdown hook and prompt interface. A test that changes one of these puts it back,
// since the next test starts from what it finds. Snapshots pile up in the common backup folder
// during a run, so tests there use a database name of their own or compare counts from before and
// after.
class tst_connection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash; paths are made by plain joining, as in dbFolder().
    QString m_dataRoot;

    QString dbFolder() const { return m_dataRoot + QStringLiteral("db/"); }

    // A fresh local database file "name" and a connection to it.
    void openLocal(dbConnection &conn, const QString &name)
    {
        // Data rows of one test use the same file name. Without the removal the CREATE TABLE of
        // the second row would meet the table of the first.
        QFile::remove(dbFolder() + name);
        createDatabaseFile(dbFolder() + name);
        conn.dbProvider = 1;
        conn.setLocalDataPath(m_dataRoot);
        conn.sLocalDBName = name;
        QCOMPARE(conn.ConnectDB(false), 1);
    }

    // A fresh local database file "name", a writer that waits only briefly for a lock, and a
    // second connection to the same file.
    void openWriterAndReader(dbConnection &writer, dbConnection &reader, const QString &name)
    {
        openLocal(writer, name);
        // A refused commit waits this long for the lock before it gives up, so a short time keeps
        // those tests quick. openLocal has already connected with the earlier value, hence the
        // second ConnectDB.
        writer.setBusyTimeoutMs(100);
        QCOMPARE(writer.ConnectDB(false), 1);
        reader.dbProvider = 1;
        reader.setLocalDataPath(m_dataRoot);
        reader.sLocalDBName = name;
        QCOMPARE(reader.ConnectDB(false), 1);
    }

    // Passes each value as a field of its own instead of building a connection string; the port
    // travels as text.
    void openServer(dbConnection &conn, const TestPg::Params &p)
    {
        conn.dbProvider = 2;
        conn.sRemoteHostName = p.host;
        conn.sRemotePort = QString::number(p.port);
        conn.sRemoteDBName = p.database;
        conn.sRemoteUname = p.user;
        conn.sRemotePass = p.password;
        QCOMPARE(conn.ConnectDB(false), 1);
    }

    // A fresh database with the table t (id, v) on the server or in the local file "name", and
    // a second connection to it that sees only what was committed.
    bool openWithObserver(bool server, dbConnection &conn, dbConnection &observer, const QString &name)
    {
        // On the server both connections must get the same parameters, so the fresh database is
        // asked for once and used twice. Its table is created here, while the local branch gets it
        // from openLocal. The result is false when no database could be made or the last step
        // failed.
        if (server) {
            const TestPg::Params p = serverDatabase();
            if (p.database.isEmpty())
                return false;
            openServer(conn, p);
            openServer(observer, p);
            return conn.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)")).ok;
        }
        openLocal(conn, name);
        observer.dbProvider = 1;
        observer.setLocalDataPath(m_dataRoot);
        observer.sLocalDBName = name;
        return observer.ConnectDB(false) == 1;
    }

    // Reports failure through an empty database name, which callers have to check before they
    // connect.
    TestPg::Params serverDatabase()
    {
        QString error;
        const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_tst_connection"), &error);
        if (p.database.isEmpty())
            qWarning("%s", qPrintable(error));
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The folder db/ has to exist before the first file is created in it; SQLite creates files
        // but no folders.
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setDataRootFolder(m_dataRoot);
        setDbBackupFolder(m_dataRoot + QStringLiteral("backup/"));
        setCommandLineText(QString());
    }

    // Qt Test calls this before each test and before each of its data rows. Removing the settings
    // file keeps saved connection values of one row from turning up in the next, and the command
    // line is emptied because a /db switch would win over the saved name.
    void init()
    {
        QFile::remove(settingsFilePath());
        setCommandLineText(QString());
    }

    // ---- saved values ------------------------------------------------------------------

    void firstStartPointsAtDefaultLocalFile()
    {
        // init() has just removed the settings file, so the values read here are the defaults and
        // not something another test saved.
        dbConnection conn;
        QCOMPARE(conn.isAlive(), false);
        QCOMPARE(conn.ReloadSavedConnectionInfo(), 1);
        QCOMPARE(conn.dbProvider, 1);
        QCOMPARE(conn.sLocalDBName, QStringLiteral("norbdb.ksdb"));
        QCOMPARE(conn.getLocalDBfullPath(), dataRootFolder() + QStringLiteral("db/norbdb.ksdb"));
        QCOMPARE(conn.sDefaultBackupFolder, dataRootFolder() + QStringLiteral("backup/"));
        QCOMPARE(conn.sLocalPass.size(), 20);
        QCOMPARE(conn.sLocalPass, dbConnection::DefaultLocalPassword());
    }

    // Saves twice into the same settings, first as a local and then as a server connection, and
    // reads the mixture back. A save may write only the values of the provider it is made for, so
    // that switching between the two loses neither side.
    void saveKeepsTheOtherProvidersValues()
    {
        dbConnection conn;
        conn.dbProvider = 1;
        conn.setLocalDataPath(QStringLiteral("/srv/quorvel/"));
        conn.sLocalDBName = QStringLiteral("office.ksdb");
        QCOMPARE(conn.SaveConnectionInfo(), 1);

        dbConnection server;
        server.dbProvider = 2;
        server.sRemoteHostName = QStringLiteral("dbhost");
        server.sRemoteServiceName = QStringLiteral("SQLEXPRESS");
        server.sRemotePort = QStringLiteral("6543");
        server.sRemoteDBName = QStringLiteral("team");
        server.sRemoteUname = QStringLiteral("anna");
        server.sRemotePass = QStringLiteral("s3cret");
        // These two values belong to the local side of a connection whose provider is 2. If the
        // save wrote them, the read below would find /elsewhere/ and ignored.ksdb in place of
        // /srv/quorvel/ and office.ksdb.
        server.setLocalDataPath(QStringLiteral("/elsewhere/"));
        server.sLocalDBName = QStringLiteral("ignored.ksdb");
        QCOMPARE(server.SaveConnectionInfo(), 1);

        dbConnection read;
        read.ReloadSavedConnectionInfo();
        QCOMPARE(read.dbProvider, 2);
        QCOMPARE(read.sLocalDataRootFolder, QStringLiteral("/srv/quorvel/"));
        QCOMPARE(read.sLocalDBName, QStringLiteral("office.ksdb"));
        QCOMPARE(read.sRemoteHostName, QStringLiteral("dbhost"));
        QCOMPARE(read.sRemoteServiceName, QStringLiteral("SQLEXPRESS"));
        QCOMPARE(read.sRemotePort, QStringLiteral("6543"));
        QCOMPARE(read.sRemoteDBName, QStringLiteral("team"));
        QCOMPARE(read.sRemoteUname, QStringLiteral("anna"));
        QCOMPARE(read.sRemotePass, QStringLiteral("s3cret"));

        // Back to the local file: the server values stay as they were.
        read.dbProvider = 1;
        // The same check the other way round: with provider 1 the changed host and password must
        // not be saved, while the new local file name must.
        read.sRemoteHostName = QStringLiteral("changed");
        read.sRemotePass = QStringLiteral("changed");
        read.sLocalDBName = QStringLiteral("second.ksdb");
        QCOMPARE(read.SaveConnectionInfo(), 1);
        dbConnection again;
        again.ReloadSavedConnectionInfo();
        QCOMPARE(again.dbProvider, 1);
        QCOMPARE(again.sLocalDBName, QStringLiteral("second.ksdb"));
        QCOMPARE(again.sRemoteHostName, QStringLiteral("dbhost"));
        QCOMPARE(again.sRemotePass, QStringLiteral("s3cret"));
    }

    void protectedValuesReadBackExactly_data()
    {
        // The lengths lie on both sides of 16. As the test adds a "!" to the password, the row of
        // 15 characters covers 15 and 16, and the row of 16 covers 16 and 17. The last row adds
        // quotes, separators and letters outside ASCII.
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("short") << QStringLiteral("sa");
        QTest::newRow("15 characters") << QStringLiteral("abcdefghijklmno");
        QTest::newRow("16 characters") << QStringLiteral("abcdefghijklmnop");
        QTest::newRow("long with signs") << QStringLiteral("p@ss w;rd='x' \"quoted\" ÄÖÜ 1234567890");
    }

    void protectedValuesReadBackExactly()
    {
        QFETCH(QString, value);
        dbConnection conn;
        conn.dbProvider = 2;
        conn.sRemoteUname = value;
        // Differs from the user name, so that two values exchanged while saving or reading would
        // be noticed. It also keeps the password from being empty in the row where the name is.
        conn.sRemotePass = value + QStringLiteral("!");
        QCOMPARE(conn.SaveConnectionInfo(), 1);
        dbConnection read;
        read.ReloadSavedConnectionInfo();
        QCOMPARE(read.sRemoteUname, value);
        QCOMPARE(read.sRemotePass, value + QStringLiteral("!"));
    }

    // Each row pairs a command line with the file name that must be in effect. A switch that holds
    // a path is ignored as a whole, so the saved name stays and nothing outside the db/ folder is
    // opened.
    void dbSwitchWinsWithoutBeingSaved_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file name") << QStringLiteral("/db:other.ksdb") << QStringLiteral("other.ksdb");
        QTest::newRow("quoted with blank") << QStringLiteral("/x /db:\"my data.ksdb\" /y")
                                           << QStringLiteral("my data.ksdb");
        QTest::newRow("path is refused") << QStringLiteral("/db:../../etc/x.ksdb")
                                         << QStringLiteral("saved.ksdb");
        QTest::newRow("absent") << QString() << QStringLiteral("saved.ksdb");
    }

    void dbSwitchWinsWithoutBeingSaved()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, expected);
        dbConnection conn;
        conn.dbProvider = 1;
        conn.setLocalDataPath(m_dataRoot);
        conn.sLocalDBName = QStringLiteral("saved.ksdb");
        // Saved while the command line is still empty; the switch is set only afterwards, so that
        // only the reading connection meets it.
        conn.SaveConnectionInfo();
        setCommandLineText(commandLine);
        dbConnection read;
        read.ReloadSavedConnectionInfo();
        QCOMPARE(read.sLocalDBName, expected);
        QCOMPARE(read.getLocalDBfullPath(), m_dataRoot + QStringLiteral("db/") + expected);
        // Looks into the settings themselves: the name from the switch is in effect in the
        // connection, yet the stored one is still saved.ksdb.
        QCOMPARE(GetRegistrySetting(QStringLiteral("LocalDBName"), QString(), dbConnection::regProfileBranch()),
                 QStringLiteral("saved.ksdb"));
    }

    // ---- opening -----------------------------------------------------------------------

    void unwritableFolderIsRefusedBeforeAnyAttempt()
    {
        const QString root = m_root.path() + QStringLiteral("/locked/");
        QVERIFY(QDir().mkpath(root + QStringLiteral("db")));
        // The file is there and complete, so the refusal can only come from the folder. SQLite
        // needs to create its journal beside the database, which a folder without write permission
        // prevents.
        createDatabaseFile(root + QStringLiteral("db/norbdb.ksdb"));
        QFile::setPermissions(root + QStringLiteral("db"), QFile::ReadOwner | QFile::ExeOwner);
        bool immutable = false;
        // Root may write in spite of the permission bits, so for root the folder is made immutable
        // with chattr. That does not work on every file system, hence the result is kept and
        // tested below.
        if (::geteuid() == 0)  // permissions do not bind the superuser
            immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), root + QStringLiteral("db")}) == 0;
        // Placed before the skip and the comparisons, since each of them may leave the function
        // early. The immutable flag is taken off first, because permissions cannot be changed
        // while it is set, and the temporary folder could not be removed at the end.
        auto restore = qScopeGuard([&] {
            if (immutable)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), root + QStringLiteral("db")});
            QFile::setPermissions(root + QStringLiteral("db"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (::geteuid() == 0 && !immutable)
            QSKIP("The folder cannot be made unwritable for the superuser here");
        dbConnection conn;
        conn.dbProvider = 1;
        conn.setLocalDataPath(root);
        conn.sLocalDBName = QStringLiteral("norbdb.ksdb");
        QCOMPARE(conn.ConnectDB(false), -1);
        QCOMPARE(lastErrorText(), QStringLiteral("Database folder not writable"));
        QVERIFY(!conn.isAlive());
    }

    void missingFolderOrFileOpensNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("expected");
        // The two codes tell the cases apart: -1 when the folder is missing, -4 when the folder is
        // there but the file is not.
        QTest::newRow("missing folder") << QStringLiteral("/nope/") << -1;
        QTest::newRow("missing file") << QString() << -4;
    }

    void missingFolderOrFileOpensNothing()
    {
        QFETCH(QString, folder);
        QFETCH(int, expected);
        dbConnection conn;
        conn.dbProvider = 1;
        conn.setLocalDataPath(folder.isEmpty() ? m_dataRoot : m_root.path() + folder);
        conn.sLocalDBName = QStringLiteral("absent.ksdb");
        QCOMPARE(conn.ConnectDB(false), expected);
        QVERIFY(!conn.isAlive());
        // SQLite normally creates a missing file when it opens one. A mistyped name must not leave
        // an empty database behind, so nothing may exist at the path afterwards.
        QVERIFY(!QFileInfo::exists(conn.getLocalDBfullPath()));
    }

    void unknownProviderIsRefused()
    {
        dbConnection conn;
        conn.dbProvider = 7;
        QCOMPARE(conn.ConnectDB(false), -1);
        QCOMPARE(lastErrorText(), QStringLiteral("Unknown database provider"));
        QVERIFY(!conn.isAlive());
        // BeginTrans without a connection must not count a level, otherwise the depth would stay
        // above 0 with no transaction to end it.
        conn.BeginTrans();
        QCOMPARE(conn.lTransactionDepth(), 0);
        QCOMPARE(conn.GetConnectionCount(), 0);
    }

    void serverPortText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        // An empty text stands for PostgreSQL's usual port, and blanks around a number are
        // allowed. Anything else that is no port gives -1: "54a" is not wholly a number, and 70000
        // lies above 65535.
        QTest::newRow("empty") << QString() << 5432;
        QTest::newRow("given") << QStringLiteral(" 6543 ") << 6543;
        QTest::newRow("not a number") << QStringLiteral("54a") << -1;
        QTest::newRow("out of range") << QStringLiteral("70000") << -1;
    }

    void serverPortText()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(PostgresEngine::portFromText(text), port);
    }

    void serverTakesValuesThroughSetters()
    {
        QV_REQUIRE_PG();
        const TestPg::Params p = serverDatabase();
        QVERIFY(!p.database.isEmpty());
        // A login whose password holds every sign a connection string would trip over.
        const QString password = QStringLiteral("a b;c'd=e\\f");
        {
            // This connection ends with the block, so that only conn is left when the connections
            // are counted below.
            dbConnection admin;
            openServer(admin, p);
            // Roles belong to the whole server and not to one database, so a role from an earlier
            // run outlives the fresh database and would make CREATE ROLE fail.
            admin.Execute(QStringLiteral("DROP ROLE IF EXISTS qv_tst_login"));
            // In SQL the quote inside the password is doubled, and the backslash stands for itself
            // as long as standard_conforming_strings is on. The server thus stores the same text
            // as the variable password holds.
            QVERIFY(admin.Execute(QStringLiteral("CREATE ROLE qv_tst_login LOGIN PASSWORD 'a b;c''d=e\\f'")).ok);
        }
        dbConnection conn;
        conn.dbProvider = 2;
        conn.sRemoteHostName = p.host;
        conn.sRemoteServiceName = QStringLiteral("MSSQLSERVER");  // no meaning here: ignored
        conn.sRemotePort = QString::number(p.port);
        conn.sRemoteDBName = p.database;
        conn.sRemoteUname = QStringLiteral("qv_tst_login");
        conn.sRemotePass = password;
        QCOMPARE(conn.ConnectDB(false), 1);
        QVERIFY(conn.isAlive());
        QCOMPARE(conn.database().hostName(), p.host);
        QCOMPARE(conn.database().port(), p.port);
        // The settings are asked from the server, so they show what the session really uses. With
        // standard_conforming_strings on, a backslash in a text literal is an ordinary character.
        QCOMPARE(conn.Execute(QStringLiteral("SHOW standard_conforming_strings")).value(0, 0).toString(), QStringLiteral("on"));
        QCOMPARE(conn.Execute(QStringLiteral("SHOW client_encoding")).value(0, 0).toString(), QStringLiteral("UTF8"));
        QCOMPARE(conn.Execute(QStringLiteral("SELECT current_user")).value(0, 0).toString(), QStringLiteral("qv_tst_login"));
        QCOMPARE(conn.GetConnectionCount(), 1);
        QCOMPARE(conn.DisconnectDB(), 1);
        QVERIFY(!conn.isAlive());

        // The same object is used again with one value changed, which shows that ConnectDB takes
        // the current fields. A refused login ends with -4, the code that a missing local file
        // gives as well.
        conn.sRemotePass = QStringLiteral("wrong");
        QCOMPARE(conn.ConnectDB(false), -4);
        QVERIFY(!lastErrorText().isEmpty());
        QVERIFY(!lastErrorText().contains(password));
    }

    // Follows the count as seen by one connection: 1 alone, 2 with a second one, 1 again once the
    // second is destroyed at the end of its block, and 0 after its own disconnect.
    void localConnectionsAreCountedThroughTheRoster()
    {
        dbConnection first;
        openLocal(first, QStringLiteral("count.ksdb"));
        QCOMPARE(first.GetConnectionCount(), 1);
        {
            dbConnection second;
            second.dbProvider = 1;
            second.setLocalDataPath(m_dataRoot);
            second.sLocalDBName = QStringLiteral("count.ksdb");
            QCOMPARE(second.ConnectDB(false), 1);
            QCOMPARE(first.GetConnectionCount(), 2);
        }
        QCOMPARE(first.GetConnectionCount(), 1);
        first.DisconnectDB();
        QCOMPARE(first.GetConnectionCount(), 0);
    }

    // Everyone who may open a shared database file may take a slot in its roster, so that
    // their connection is counted (and a compaction refuses while they have it open).
    void rosterTakesEveryUserWhoMayOpenTheDatabase()
    {
        if (::geteuid() != 0)
            QSKIP("Needs to run as root to act as a second user");
        const QString name = QStringLiteral("shared.ksdb");
        const QString path = dbFolder() + name;
        QFile::remove(path);
        QFile::remove(ConnectionRoster::rosterPathFor(path));
        createDatabaseFile(path);
        const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                  | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(QFile::setPermissions(path, everyone));
        // The folders down to the database, searchable by the other user for this test.
        QStringList folders;
        // Climbs from the database folder to the temporary root and stops above it, where the path
        // no longer begins with the root. The other user needs search permission on each folder on
        // the way.
        for (QString folder = QDir::cleanPath(dbFolder()); folder.startsWith(m_root.path()) && folder != QLatin1String("/");
             folder = QFileInfo(folder).absolutePath())
            folders << folder;
        // Kept in the same order as folders, so that the loop at the end can pair them by index.
        QList<QFileDevice::Permissions> kept;
        for (const QString &folder : std::as_const(folders)) {
            kept << QFile::permissions(folder);
            QFile::setPermissions(folder, kept.last() | QFileDevice::ExeOther | QFileDevice::ReadOther);
        }
        dbConnection conn;
        conn.dbProvider = 1;
        conn.setLocalDataPath(m_dataRoot);
        conn.sLocalDBName = name;
        // Connects as root before the child starts, so the child has to join a roster that another
        // user has already opened.
        QCOMPARE(conn.ConnectDB(false), 1);

        // Two pipes keep the processes in step: over ready the child tells whether it joined, over
        // release the parent lets it go. Without the second one the child could leave the roster
        // before it is counted.
        int ready[2], release[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            char ok = 0;
            // The group is changed first, because after setuid the process no longer has the right
            // to change it.
            if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                ConnectionRoster roster;
                ok = roster.join(path) ? 1 : 0;
                (void)!::write(ready[1], &ok, 1);
                // Blocks until the parent has counted. The roster object lives in this block, so
                // the slot stays taken while the child waits.
                char done;
                (void)!::read(release[0], &done, 1);
            } else {
                (void)!::write(ready[1], &ok, 1);
            }
            ::_exit(0);
        }
        // The read waits for the child's answer, so no delay has to be guessed. The value stays 0
        // when the child could not change its user or could not join.
        char joined = 0;
        QCOMPARE(::read(ready[0], &joined, 1), ssize_t(1));
        const int count = conn.GetConnectionCount();
        (void)!::write(release[1], "x", 1);
        ::waitpid(child, nullptr, 0);
        // The child leaves through _exit, so it runs neither the destructors of the objects it
        // inherited nor the rest of the tests; its copies of these descriptors end with it.
        for (int fd : {ready[0], ready[1], release[0], release[1]})
            ::close(fd);
        for (int i = 0; i < folders.size(); ++i)
            QFile::setPermissions(folders.at(i), kept.at(i));
        // Compared only after the child has been waited for and the folders have their permissions
        // back, since a failed QCOMPARE returns at once. The count of 2 is conn and the child.
        QCOMPARE(joined, char(1));
        QCOMPARE(count, 2);
    }

    // ---- transactions ------------------------------------------------------------------

    void nestedTransactions_data()
    {
        // In steps, B begins a level, C commits it, R rolls it back and a number inserts that id.
        // depths holds the transaction depth after each step, and committed the ids that must
        // remain.
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("depths");
        QTest::addColumn<QList<int>>("committed");
        // In the row with three levels, the ids 1, 2 and 3 are written at depths 1, 2 and 3. R
        // takes back 3 alone and returns to depth 2, where 4 is written; the two commits then keep
        // 1, 2 and 4. In the last row C and R find no level, the depth stays 0, and 5 is stored at
        // once.
        const QList<std::tuple<const char *, const char *, const char *, QList<int>>> cases = {
            {"inner commit, outer commit", "B 1 B 2 C C", "1 1 2 2 1 0", {1, 2}},
            {"inner rollback undoes its level only", "B 1 B 2 R C", "1 1 2 2 1 0", {1}},
            {"outer rollback undoes all", "B 1 B 2 C R", "1 1 2 2 1 0", {}},
            {"three levels, middle survives", "B 1 B 2 B 3 R 4 C C", "1 1 2 2 3 3 2 2 1 0", {1, 2, 4}},
            {"no open level: nothing happens", "C R 5", "0 0 0", {5}},
        };
        // Both engines run the same cases, so a difference in how they nest transactions shows up
        // as one failing half.
        for (bool server : {false, true}) {
            for (const auto &[name, steps, depths, committed] : cases) {
                QTest::newRow(qPrintable(QString::fromLatin1(server ? "server: " : "local: ") + QString::fromLatin1(name)))
                    << server << QString::fromLatin1(steps) << QString::fromLatin1(depths) << committed;
            }
        }
    }

    void nestedTransactions()
    {
        QFETCH(bool, server);
        QFETCH(QString, steps);
        QFETCH(QString, depths);
        QFETCH(QList<int>, committed);
        dbConnection conn;
        dbConnection observer;
        if (server)
            QV_REQUIRE_PG();
        // When this fails for the server, the warning from serverDatabase names the cause.
        QVERIFY(openWithObserver(server, conn, observer, QStringLiteral("nested.ksdb")));
        PromptResponder prompts;
        QStringList seen;
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("B"))
                conn.BeginTrans();
            else if (step == QLatin1String("C"))
                conn.CommitTrans();
            else if (step == QLatin1String("R"))
                conn.Rollback();
            else
                QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id) VALUES (%1)").arg(step)).ok);
            // Recorded after the steps that insert too, so an insert that changed the depth would
            // show.
            seen << QString::number(conn.lTransactionDepth());
            if (conn.lTransactionDepth() > 0) {
                // Nothing of an open transaction is visible to another connection.
                const SqlResult outside = observer.Execute(QStringLiteral("SELECT id FROM t"));
                QVERIFY(outside.ok);
                // The table starts empty and the first level begins before the first insert, so as
                // long as any level is open the observer must find no row at all, not even one
                // from an inner level that was committed.
                QCOMPARE(outside.rowCount(), 0);
            }
        }
        QCOMPARE(seen.join(QLatin1Char(' ')), depths);
        const QSet<int> expected(committed.cbegin(), committed.cend());
        // Asked through the observer, so only rows that really reached the database count.
        QCOMPARE(idsOf(observer.Execute(QStringLiteral("SELECT id FROM t"))), expected);
        QCOMPARE(prompts.asked().size(), 0);
    }

    void transactionScopeEndsItsLevel_data()
    {
        // The three endings show what a scope does when it is left without commit(): it rolls back
        // its own level. With the inner one left open row 1 survives, with the outer one left open
        // nothing does, although the inner level was committed.
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QList<int>>("committed");
        for (bool server : {false, true}) {
            const QString prefix = QString::fromLatin1(server ? "server: " : "local: ");
            QTest::newRow(qPrintable(prefix + QStringLiteral("both committed"))) << server << QStringLiteral("commit")
                                                                                 << QList<int>{1, 2};
            QTest::newRow(qPrintable(prefix + QStringLiteral("inner left open"))) << server << QStringLiteral("inner left")
                                                                                  << QList<int>{1};
            QTest::newRow(qPrintable(prefix + QStringLiteral("outer left open"))) << server << QStringLiteral("outer left")
                                                                                  << QList<int>{};
        }
    }

    void transactionScopeEndsItsLevel()
    {
        QFETCH(bool, server);
        QFETCH(QString, ending);
        QFETCH(QList<int>, committed);
        dbConnection conn;
        if (server) {
            QV_REQUIRE_PG();
            const TestPg::Params p = serverDatabase();
            QVERIFY(!p.database.isEmpty());
            openServer(conn, p);
            QVERIFY(conn.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)")).ok);
        } else {
            openLocal(conn, QStringLiteral("scope.ksdb"));
        }
        PromptResponder prompts;
        {
            TransactionScope outer(conn);
            QVERIFY(outer.isOpen());
            QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id) VALUES (1)")).ok);
            {
                TransactionScope inner(conn);
                QCOMPARE(conn.lTransactionDepth(), 2);
                QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id) VALUES (2)")).ok);
                // In the "inner left" case the scope reaches its closing brace still open, and its
                // destructor has to end the level. The depth must be 1 afterwards in either case.
                if (ending != QLatin1String("inner left"))
                    QCOMPARE(inner.commit(), int(statusDone));
            }
            QCOMPARE(conn.lTransactionDepth(), 1);
            if (ending != QLatin1String("outer left")) {
                QCOMPARE(outer.commit(), int(statusDone));
                QVERIFY(!outer.isOpen());
                QCOMPARE(outer.commit(), int(statusDatabaseError));  // no level is open any more
            }
        }
        QCOMPARE(conn.lTransactionDepth(), 0);
        const QSet<int> expected(committed.cbegin(), committed.cend());
        // The same connection may check here, because the depth is 0 and no open transaction can
        // show it rows that were not committed.
        QCOMPARE(idsOf(conn.Execute(QStringLiteral("SELECT id FROM t"))), expected);
        QCOMPARE(prompts.asked().size(), 0);
    }

    // The caller of a scope must learn that its commit failed even though the dialog has already
    // dealt with it. The status says so, and the level is closed by then, so the scope's
    // destructor has nothing left to roll back.
    void transactionScopeReportsARefusedCommit()
    {
        dbConnection writer, reader;
        openWriterAndReader(writer, reader, QStringLiteral("busy-scope.ksdb"));
        // An empty hook takes the place of ending the program, because the answer "Terminate
        // Application" would otherwise go that way in the middle of the test.
        setShutdownHook([] {});
        PromptResponder prompts;
        prompts.answer(8);  // Terminate Application
        int status = 0;
        {
            TransactionScope transaction(writer);
            QVERIFY(writer.Execute(QStringLiteral("INSERT INTO t (id) VALUES (1)")).ok);
            // SQLite lets a writer insert while others read, but its commit needs the file for
            // itself. The open BEGIN keeps the read lock after the SELECT has finished, so the
            // commit is refused once the short lock wait is over.
            QVERIFY(reader.Execute(QStringLiteral("BEGIN")).ok);
            QVERIFY(reader.Execute(QStringLiteral("SELECT count(*) FROM t")).ok);  // holds a read lock
            status = transaction.commit();
        }
        setShutdownHook(nullptr);
        // Ends the reader's own transaction, so that its count below is a new read of the file.
        reader.Execute(QStringLiteral("COMMIT"));
        QCOMPARE(status, int(statusDatabaseError));
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(writer.lTransactionDepth(), 0);
        QCOMPARE(reader.Execute(QStringLiteral("SELECT count(*) FROM t")).value(0, 0).toInt(), 0);
    }

    // Steps: B begin, C commit, R rollback, q<n> queues task n (which records n and whether the
    // rows written so far are visible to another connection), a number inserts that id.
    void tasksWaitForTheOutermostCommit_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("ran");   // "n/seen" per task run, in order; seen: rows another connection saw
        // In the first row task 1 runs before row 1 is written and sees 0 rows, and task 2 sees 1.
        // In the third, the inner rollback drops row 2 together with task 2, so tasks 1 and 3 run
        // after the last commit and see 0 rows. In the fifth, task 3 passes to the middle level
        // when its own level commits and is dropped with that level's rollback.
        const QList<std::tuple<const char *, const char *, const char *>> cases = {
            {"outside a transaction a task runs at once", "q1 1 q2", "1/0 2/1"},
            {"nested levels run once, in order, after the outer commit", "B 1 q1 B q2 C q3 C", "1/1 2/1 3/1"},
            {"inner rollback drops only its level", "B q1 B 2 q2 R q3 C", "1/0 3/0"},
            {"outer rollback drops everything", "B q1 B q2 C R", ""},
            {"three levels, the middle rolled back", "B q1 B q2 B q3 C R C", "1/0"},
            {"a task queued by a task runs at once", "B 1 q9 C", "9/1 10/1"},
        };
        for (bool server : {false, true}) {
            for (const auto &[name, steps, ran] : cases) {
                QTest::newRow(qPrintable(QString::fromLatin1(server ? "server: " : "local: ") + QString::fromLatin1(name)))
                    << server << QString::fromLatin1(steps) << QString::fromLatin1(ran);
            }
        }
    }

    void tasksWaitForTheOutermostCommit()
    {
        QFETCH(bool, server);
        QFETCH(QString, steps);
        QFETCH(QString, ran);
        dbConnection conn;
        dbConnection observer;
        if (server)
            QV_REQUIRE_PG();
        QVERIFY(openWithObserver(server, conn, observer, QStringLiteral("after-commit.ksdb")));
        PromptResponder prompts;
        QStringList runs;
        // A std::function, because the task with number 9 has to call it again by name. The number
        // is captured by value, since a task may run long after this call has returned; the other
        // objects outlive the tasks.
        std::function<void(int)> queue = [&](int n) {
            conn.RunAfterCommit([&, n] {
                // The rows are counted through the observer. A task that ran just before the
                // commit took effect would therefore record 0 where the table expects 1.
                runs << QStringLiteral("%1/%2").arg(n).arg(idsOf(observer.Execute(QStringLiteral("SELECT id FROM t"))).size());
                if (n == 9)
                    queue(10);  // no transaction is open any more: runs at once
            });
        };
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("B"))
                conn.BeginTrans();
            else if (step == QLatin1String("C"))
                conn.CommitTrans();
            else if (step == QLatin1String("R"))
                conn.Rollback();
            else if (step.startsWith(QLatin1Char('q')))
                queue(step.mid(1).toInt());
            else
                QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id) VALUES (%1)").arg(step)).ok);
        }
        QCOMPARE(conn.lTransactionDepth(), 0);
        QCOMPARE(runs.join(QLatin1Char(' ')), ran);
        // Nothing stays queued for a later transaction.
        conn.BeginTrans();
        // An empty transaction: a task still waiting in the queue would run at this commit and
        // lengthen the list.
        conn.CommitTrans();
        QCOMPARE(runs.join(QLatin1Char(' ')), ran);
        QCOMPARE(prompts.asked().size(), 0);
    }

    // Steps as above; u<n> queues rollback task n.
    void undoTasksRunWithTheirLevelsRollback_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("ran");   // the rollback tasks run, in order
        // Tasks belong to the level that queued them and move to the outer level when theirs
        // commits. In "B u1 B u2 C R" the task 2 moves outwards, and the rollback runs 2 before 1,
        // undoing the latest first. In the last row 3 moves to the middle level, R runs 3 and 2,
        // and the final commit drops 1. Without an open level a task is dropped at once.
        const QList<std::tuple<const char *, const char *, const char *>> cases = {
            {"outside a transaction nothing can be undone", "u1 1", ""},
            {"a committed transaction runs none", "B u1 B u2 C C", ""},
            {"an inner rollback runs only its level's, last first", "B u1 B u2 u3 R C", "3 2"},
            {"an outer rollback runs the committed inner level's too", "B u1 B u2 C R", "2 1"},
            {"three levels, the middle rolled back with the inner one", "B u1 B u2 B u3 C R C", "3 2"},
        };
        for (bool server : {false, true}) {
            for (const auto &[name, steps, ran] : cases) {
                QTest::newRow(qPrintable(QString::fromLatin1(server ? "server: " : "local: ") + QString::fromLatin1(name)))
                    << server << QString::fromLatin1(steps) << QString::fromLatin1(ran);
            }
        }
    }

    void undoTasksRunWithTheirLevelsRollback()
    {
        QFETCH(bool, server);
        QFETCH(QString, steps);
        QFETCH(QString, ran);
        dbConnection conn;
        dbConnection observer;
        if (server)
            QV_REQUIRE_PG();
        QVERIFY(openWithObserver(server, conn, observer, QStringLiteral("after-rollback.ksdb")));
        PromptResponder prompts;
        QStringList runs;
        // Task names are captured by value, because step is gone by the time a later rollback runs
        // them.
        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("B"))
                conn.BeginTrans();
            else if (step == QLatin1String("C"))
                conn.CommitTrans();
            else if (step == QLatin1String("R"))
                conn.Rollback();
            else if (step.startsWith(QLatin1Char('u')))
                conn.RunAfterRollback([&runs, n = step.mid(1)] { runs << n; });
            else
                QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id) VALUES (%1)").arg(step)).ok);
        }
        QCOMPARE(conn.lTransactionDepth(), 0);
        QCOMPARE(runs.join(QLatin1Char(' ')), ran);
        // Nothing stays queued for a later transaction.
        conn.BeginTrans();
        // This time the check ends in a rollback, the only event that would run a rollback task
        // left over in the queue.
        conn.Rollback();
        QCOMPARE(runs.join(QLatin1Char(' ')), ran);
        QCOMPARE(prompts.asked().size(), 0);
    }

    // A commit that the user gives up counts as a rollback for the queues: tasks for after the
    // commit are dropped, those for after a rollback run once.
    void tasksAreDroppedWhenTheCommitEndsInARollback()
    {
        dbConnection writer, reader;
        openWriterAndReader(writer, reader, QStringLiteral("busy-queue.ksdb"));
        setShutdownHook([] {});
        PromptResponder prompts;
        prompts.answer(8);  // Terminate Application
        int runs = 0, undone = 0;
        // Both tasks are queued on the same level, so the two counters show which of the queues
        // was used.
        writer.BeginTrans();
        writer.RunAfterCommit([&] { ++runs; });
        writer.RunAfterRollback([&] { ++undone; });
        QVERIFY(writer.Execute(QStringLiteral("INSERT INTO t (id) VALUES (1)")).ok);
        QVERIFY(reader.Execute(QStringLiteral("BEGIN")).ok);
        QVERIFY(reader.Execute(QStringLiteral("SELECT count(*) FROM t")).ok);  // holds a read lock
        // The false result comes after the lock wait has passed and the prepared answer has been
        // given.
        QVERIFY(!writer.CommitTrans());
        setShutdownHook(nullptr);
        reader.Execute(QStringLiteral("COMMIT"));
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(writer.lTransactionDepth(), 0);
        QCOMPARE(runs, 0);
        QCOMPARE(undone, 1);
        // A later transaction that succeeds must not pick up either task, so both counters stay as
        // they are.
        writer.BeginTrans();
        writer.CommitTrans();
        QCOMPARE(runs, 0);
        QCOMPARE(undone, 1);
    }

    // PostgreSQL refuses further statements in a transaction once one has failed, until a
    // rollback. SQLite has no such rule, so code written for both needs the connection to confine
    // the failure to the single statement.
    void failedServerStatementDoesNotSpoilTheTransaction()
    {
        QV_REQUIRE_PG();
        const TestPg::Params p = serverDatabase();
        QVERIFY(!p.database.isEmpty());
        dbConnection conn;
        openServer(conn, p);
        QVERIFY(conn.Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)")).ok);
        PromptResponder prompts;
        conn.BeginTrans();
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t VALUES (1)")).ok);
        const SqlResult failed = conn.Execute(QStringLiteral("INSERT INTO missing_table VALUES (1)"));
        QVERIFY(!failed.ok);
        // The engine's own code is passed through: 42P01 is PostgreSQL's code for an unknown
        // table. It is no sign of a lost connection, so no reconnect may follow.
        QCOMPARE(failed.errorCode, QStringLiteral("42P01"));
        QVERIFY(!failed.connectionLost);
        QVERIFY(!conn.Execute(QStringLiteral("INSERT INTO t VALUES (1)")).ok);  // duplicate key
        // Succeeds only if neither of the two failures before it has spoiled the transaction. Row
        // 1 from before them must survive as well, so the final set is 1 and 2.
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t VALUES (2)")).ok);
        conn.CommitTrans();
        QCOMPARE(conn.lTransactionDepth(), 0);
        QCOMPARE(idsOf(conn.Execute(QStringLiteral("SELECT id FROM t"))), (QSet<int>{1, 2}));
        QCOMPARE(prompts.asked().size(), 0);
    }

    void lostServerConnectionIsRepairedOnlyOutsideTransactions()
    {
        QV_REQUIRE_PG();
        const TestPg::Params p = serverDatabase();
        QVERIFY(!p.database.isEmpty());
        dbConnection conn, admin;
        openServer(conn, p);
        openServer(admin, p);
        QVERIFY(conn.Execute(QStringLiteral("CREATE TABLE t (id INTEGER)")).ok);
        // The process number identifies the server side of a connection: the same number means the
        // same session, another number means that it was opened anew.
        auto backend = [&] { return conn.Execute(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt(); };

        // An ordinary error does not reconnect.
        const int pid = backend();
        QVERIFY(!conn.Execute(QStringLiteral("SELEC 1")).ok);
        QCOMPARE(backend(), pid);

        // A lost connection is reopened and the write runs exactly once.
        QVERIFY(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)).ok);
        // pg_terminate_backend only sends a signal; the pause gives the server process time to
        // end.
        QTest::qWait(200);
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t VALUES (1)")).ok);
        QVERIFY(backend() != pid);
        // Counted through the connection that was never cut. A count of 2 would mean that the
        // repeated statement had run twice.
        QCOMPARE(admin.Execute(QStringLiteral("SELECT count(*) FROM t")).value(0, 0).toInt(), 1);

        // Inside a transaction it is reported at once.
        bool shutdownCalled = false;
        // From here on a reconnect would be wrong: the server has dropped the open transaction
        // with its session, and a new session would carry on without the earlier statements.
        setShutdownHook([&] { shutdownCalled = true; });
        PromptResponder prompts;
        prompts.answer(8);
        conn.BeginTrans();
        // Asks for the process number inside the new transaction, as the session changed with the
        // reconnect above.
        QVERIFY(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend())).ok);
        QTest::qWait(200);
        QVERIFY(!conn.Execute(QStringLiteral("INSERT INTO t VALUES (2)")).ok);
        // With the connection gone the rollback cannot be carried out as usual. One question is
        // asked, its answer 8 calls the shutdown hook, and the depth is 0 afterwards.
        conn.Rollback();
        setShutdownHook(nullptr);
        QCOMPARE(conn.lTransactionDepth(), 0);
        QCOMPARE(admin.Execute(QStringLiteral("SELECT count(*) FROM t")).value(0, 0).toInt(), 1);
        QCOMPARE(prompts.asked().size(), 1);
        QVERIFY(shutdownCalled);
    }

    void refusedCommitAsksRetryOrTerminate_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<bool>("shutdown");
        // The answers are numbered like the custom buttons of the request: 7 is the first, Retry,
        // and 8 the second, Terminate Application.
        QTest::newRow("Retry") << 7 << true << false;
        QTest::newRow("Terminate Application") << 8 << false << true;
    }

    void refusedCommitAsksRetryOrTerminate()
    {
        QFETCH(int, answer);
        QFETCH(bool, committed);
        QFETCH(bool, shutdown);
        dbConnection writer, reader;
        openWriterAndReader(writer, reader, QStringLiteral("busy.ksdb"));

        bool shutdownCalled = false;
        setShutdownHook([&] { shutdownCalled = true; });
        // Needed instead of a plain PromptResponder because CommitTrans does not return while its
        // question is open; only from inside ask() can the test release the lock in time for the
        // retry.
        ReleasingResponder prompts;
        // Retry: the other connection ends its read before the user answers.
        if (answer == 7)
            prompts.beforeAnswer = [&] { reader.Execute(QStringLiteral("COMMIT")); };
        prompts.answer(answer);

        writer.BeginTrans();
        QVERIFY(writer.Execute(QStringLiteral("INSERT INTO t (id) VALUES (1)")).ok);
        QVERIFY(reader.Execute(QStringLiteral("BEGIN")).ok);
        QVERIFY(reader.Execute(QStringLiteral("SELECT count(*) FROM t")).ok);  // holds a read lock
        writer.CommitTrans();
        setShutdownHook(nullptr);
        // After "Terminate Application" the reader is still inside its transaction. It ends here
        // so that the count below starts a new read.
        if (answer != 7)
            reader.Execute(QStringLiteral("COMMIT"));

        QCOMPARE(prompts.asked().size(), 1);
        const PromptRequest &asked = prompts.asked().first();
        // Pins down the whole request: title, kind, button set, the default on Retry (7) and the
        // fixed beginning of the message. What follows that beginning is not compared.
        QCOMPARE(asked.title, QStringLiteral("Database Error"));
        QCOMPARE(asked.msgType, 1);
        QCOMPARE(asked.buttonSet, 5);
        QCOMPARE(asked.defaultButton, 7);
        QCOMPARE(asked.customButtons, (QStringList{QStringLiteral("Retry"), QStringLiteral("Terminate Application")}));
        QVERIFY(asked.message.startsWith(QStringLiteral("Could not complete last request.\nCheck network connection and try again.\n\n")));
        QCOMPARE(shutdownCalled, shutdown);
        QCOMPARE(writer.lTransactionDepth(), 0);
        // A retry that went through leaves one row, and giving up leaves none; in both cases the
        // transaction is closed.
        QCOMPARE(reader.Execute(QStringLiteral("SELECT count(*) FROM t")).value(0, 0).toInt(), committed ? 1 : 0);
    }

    // The real "Database Error" window offers Retry as often as the user takes it: a commit
    // refused three times more is tried a fourth time from the fourth window and goes through
    // once the other connection lets go; nothing is lost and the program goes on.
    void refusedCommitOffersRetryAsOftenAsTaken()
    {
        dbConnection writer, reader;
        openWriterAndReader(writer, reader, QStringLiteral("busy-retries.ksdb"));
        bool shutdownCalled = false;
        setShutdownHook([&] { shutdownCalled = true; });
        // Uses the real dialog instead of a responder, so the test has to click through windows
        // that open while CommitTrans is running.
        GuiPrompt::install();
        int shown = 0;
        QStringList buttons;
        // Handles one window per call. The first three calls arm the handler again and click Retry
        // while the reader still holds its lock, so the next attempt is refused and a new window
        // opens. The fourth call ends the read first, so that its retry succeeds.
        std::function<void(QWidget *)> answer = [&](QWidget *box) {
            ++shown;
            buttons.clear();
            for (const QPushButton *button : box->findChildren<QPushButton *>()) {
                // Hidden buttons are passed over, so the list holds what the user can really
                // choose from.
                if (button->isVisible())
                    buttons << button->text();
            }
            if (shown == 4) {
                QvTest::snap(box, QStringLiteral("connection"), QStringLiteral("database-error-fourth-retry"));
                reader.Execute(QStringLiteral("COMMIT"));
            } else {
                // Armed before the click below, because that click leads straight to the next
                // attempt and its window.
                QvTest::whenModalShown(titledDatabaseError, answer, 10000);
            }
            // Clicked last in the handler, since it closes the window that the lines above still
            // read from.
            box->findChild<QPushButton *>(QStringLiteral("cmdCustom1"))->click();
        };
        // Has to be set up before CommitTrans, which does not return until the last window has
        // been answered.
        QvTest::whenModalShown(titledDatabaseError, answer, 10000);

        writer.BeginTrans();
        QVERIFY(writer.Execute(QStringLiteral("INSERT INTO t (id) VALUES (1)")).ok);
        QVERIFY(reader.Execute(QStringLiteral("BEGIN")).ok);
        QVERIFY(reader.Execute(QStringLiteral("SELECT count(*) FROM t")).ok);  // holds a read lock
        const bool committed = writer.CommitTrans();
        // Takes the dialog out again, so that later tests do not open windows that nobody would
        // answer.
        setPromptInterface(nullptr);
        setShutdownHook(nullptr);

        QCOMPARE(shown, 4);
        QVERIFY(buttons.contains(QStringLiteral("Retry")) && buttons.contains(QStringLiteral("Terminate Application")));
        QVERIFY(committed);
        QVERIFY(!shutdownCalled);
        QCOMPARE(writer.lTransactionDepth(), 0);
        QCOMPARE(reader.Execute(QStringLiteral("SELECT count(*) FROM t")).value(0, 0).toInt(), 1);
    }

    // ---- snapshots ---------------------------------------------------------------------

    void pruningThinsOutAndDeletes_data()
    {
        QTest::addColumn<int>("deleteAfter");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("kept");
        // Names that are not a database name, an underscore, 14 digits and .bak at the end: one
        // has no stamp, one only 10 digits, one a further ending. Cleaning up must leave such
        // files alone whatever their age.
        const QStringList foreign = {QStringLiteral("db.bak"), QStringLiteral("db_2024061412.bak"),
                                     QStringLiteral("readme.txt"), QStringLiteral("db_20100101000000.bak.old"),
                                     QStringLiteral("s.bak")};
        // Now is 2024-06-15 12:00:00: the last day begins 2024-06-14 12:00, the daily zone
        // 2024-05-16 12:00, and the weekly zone reaches back ten years before that.
        const QStringList thinKept = {
            QStringLiteral("db_20200101100000.bak"),  // first in the weekly zone
            QStringLiteral("db_20200108000000.bak"),  // exactly a week after that day
            QStringLiteral("db_20240510080000.bak"),  // last weekly survivor: next one from 05-17
            QStringLiteral("db_20240517080000.bak"),  // first of its day
            QStringLiteral("db_20240614115959.bak"),  // first of its day, just before the last day
            QStringLiteral("db_20240614120000.bak"),  // the last 24 hours all stay
            QStringLiteral("db_20240614130000.bak"),
            QStringLiteral("db_20300101000000.bak"),  // stamped in the future
            QStringLiteral("other_20240517170000.bak"),  // another database keeps its own
            QStringLiteral("other_20240614130000.bak"),
        };
        // The weekly cursor explains most of these. After the survivor of 2020-01-01 the next one
        // is taken from 2020-01-08 on, so 01-05 goes and 01-08 at midnight stays. The survivor of
        // 2024-05-10 moves the cursor to 05-17, so the file of 05-16 13:00 goes although it
        // already lies in the daily zone.
        const QStringList thinGone = {
            QStringLiteral("db_20140501000000.bak"),  // older than ten years
            QStringLiteral("DB_20140301000000.BAK"),  // same database, other letter case
            QStringLiteral("db_20200105090000.bak"),  // within the week of a survivor
            QStringLiteral("db_20240516130000.bak"),  // before the cursor of the last weekly one
            QStringLiteral("db_20240517170000.bak"),  // second of its day
            QStringLiteral("other_20140101000000.bak"),  // the only one of its database, too old
        };
        // With 0 as the number of days nothing is deleted by a plain age limit, and the thinning
        // rules apply instead.
        QTest::newRow("thin out") << 0 << (thinKept + thinGone + foreign) << (thinKept + foreign);

        // Seven days before the test's now is 2024-06-08 12:00:00. A snapshot of exactly that
        // second stays and one a second older goes. The limit holds for each database and for
        // endings in any letter case.
        const QStringList weekKept = {QStringLiteral("db_20240608120000.bak"), QStringLiteral("x_20300101000000.bak")};
        const QStringList weekGone = {QStringLiteral("db_20240608115959.bak"), QStringLiteral("X_20200101000000.Bak")};
        QTest::newRow("older than 7 days") << 7 << (weekKept + weekGone + foreign) << (weekKept + foreign);
    }

    void pruningThinsOutAndDeletes()
    {
        QFETCH(int, deleteAfter);
        QFETCH(QStringList, present);
        QFETCH(QStringList, kept);
        const QString folder = m_root.path() + QStringLiteral("/prune/");
        // Leftovers of the previous data row would spoil the comparison of the whole folder.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : present) {
            // Empty files are enough. They are all created at the same moment, so only the stamps
            // in their names can tell them apart.
            QFile file(folder + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ManualClock clock(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        setClock(&clock);
        setDbBackupFolder(folder);
        setDbAutoBackupDeleteAfter(deleteAfter);
        dbConnection conn;
        conn.CleanupOldBackupFiles();
        // Taken out before the comparison: the clock is a local object, and a failed QCOMPARE
        // would leave the function with the program still pointing to it.
        setClock(nullptr);
        setDbAutoBackupDeleteAfter(0);
        setDbBackupFolder(m_dataRoot + QStringLiteral("backup/"));
        // filesIn returns sorted names, while the expected list was put together from two parts.
        kept.sort();
        QCOMPARE(filesIn(folder), kept);
    }

    // Checks the thinning on a long regular series by its properties rather than by a list of
    // names: what remains in each of the three zones must have the spacing of that zone.
    void hourlySnapshotsThinToDaysAndWeeks()
    {
        const QString folder = m_root.path() + QStringLiteral("/hourly/");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QDateTime now(QDate(2024, 6, 15), QTime(12, 30));
        QDateTime t(QDate(2024, 4, 16), QTime(0, 0));
        int created = 0;
        // One snapshot on each full hour over about two months, which is long enough to reach back
        // past the daily zone into the weekly one.
        while (t <= now) {
            QFile file(folder + QStringLiteral("norbdb_") + t.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            t = t.addSecs(3600);
            ++created;
        }
        ManualClock clock(now);
        setClock(&clock);
        setDbBackupFolder(folder);
        dbConnection conn;
        conn.CleanupOldBackupFiles();
        setClock(nullptr);
        setDbBackupFolder(m_dataRoot + QStringLiteral("backup/"));

        // The limits of the zones: a is 2024-06-14 12:30, one day before now, and b is 29 days
        // earlier, 2024-05-16 12:30.
        const QDateTime a = now.addSecs(-24 * 3600), b = a.addDays(-29);
        QList<QDateTime> weekly, daily;
        int lastDay = 0;
        for (const QString &name : filesIn(folder)) {
            // "norbdb_" takes up seven characters, and the 14 digits of the stamp follow.
            const QDateTime when = QDateTime::fromString(name.mid(7, 14), QStringLiteral("yyyyMMddHHmmss"));
            if (when >= a)
                ++lastDay;
            else if (when >= b)
                daily << when;
            else
                weekly << when;
        }
        // From 13:00 on the 14th to 12:00 on the 15th there are 24 full hours.
        QCOMPARE(lastDay, 24);  // every snapshot of the last 24 hours
        QVERIFY(!daily.isEmpty());
        QSet<QDate> days;
        for (const QDateTime &when : daily) {
            // As the series has a file at each midnight, the first of a day is the one stamped
            // 00:00.
            QCOMPARE(when.time(), QTime(0, 0));  // the first of its day
            days.insert(when.date());
        }
        // A set of days as large as the list means that no day kept two snapshots.
        QCOMPARE(days.size(), daily.size());
        QVERIFY(weekly.size() >= 4);
        for (int i = 1; i < weekly.size(); ++i)
            QVERIFY(weekly.at(i - 1).daysTo(weekly.at(i)) >= 7);
        // The spacing also holds across the border of the two zones: with a last weekly snapshot
        // of 05-14, the first daily one may not be earlier than 05-21.
        QVERIFY(weekly.last().date().addDays(7) <= daily.first().date());
        QVERIFY(created > lastDay + daily.size() + weekly.size());
    }

    // Takes a snapshot in the middle of an open transaction on the same connection. The copy must
    // be a sound database without the row that is not yet committed, and the transaction must not
    // get in its way.
    void snapshotOfOpenDatabaseHoldsCommittedRowsOnly()
    {
        dbConnection conn;
        openLocal(conn, QStringLiteral("snap.ksdb"));
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id, v) VALUES (1, 'a'), (2, 'b')")).ok);
        conn.BeginTrans();
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id, v) VALUES (3, 'uncommitted')")).ok);
        // The file name carries the time of the program's clock, so a fixed clock makes the name
        // predictable: snap_20240301102030.bak.
        ManualClock clock(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
        setClock(&clock);
        // Passed in without a path, it comes back with that of the current database file.
        QString source;
        const int result = conn.CreateDatabaseBackup(source);
        setClock(nullptr);
        // Clock and transaction are put back before the first comparison, so a failure there
        // leaves nothing behind.
        conn.Rollback();
        QCOMPARE(result, 1);
        QCOMPARE(source, conn.getLocalDBfullPath());
        const QString snapshot = dbBackupFolder() + QStringLiteral("snap_20240301102030.bak");
        QVERIFY(QFileInfo::exists(snapshot));
        {
            // Opened with Qt's driver alone, so the check does not depend on the connection class
            // that made the copy.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst-snap"));
            db.setDatabaseName(snapshot);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(q.exec(QStringLiteral("SELECT id FROM t ORDER BY id")));
            QList<int> ids;
            while (q.next())
                ids << q.value(0).toInt();
            // Rows 1 and 2 were stored before the transaction began; a 3 in this list would be the
            // uncommitted row.
            QCOMPARE(ids, (QList<int>{1, 2}));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tst-snap"));
    }

    // A file whose index sorts in the user's language is copied, checked and compacted: the
    // copy and its check know the program's collations.
    void snapshotAndCompactionKeepALanguageIndex()
    {
        dbConnection conn;
        openLocal(conn, QStringLiteral("language.ksdb"));
        // SQLite does not store a collation in the file, only its name. Each connection that
        // touches this index has to register it first, including those that copy, check or rebuild
        // the database.
        QVERIFY(conn.Execute(QStringLiteral("CREATE INDEX ix_t_v ON t (v COLLATE %1)").arg(TextCollation::localName())).ok);
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id, v) VALUES (1, 'Zoë'), (2, 'Ärger'), (3, 'apfel')")).ok);
        ManualClock clock(QDateTime(QDate(2024, 3, 2), QTime(10, 20, 30)));
        setClock(&clock);
        QString source;
        const int result = conn.CreateDatabaseBackup(source);
        setClock(nullptr);
        QCOMPARE(result, 1);
        QVERIFY(QFileInfo::exists(dbBackupFolder() + QStringLiteral("language_20240302102030.bak")));
        QCOMPARE(conn.CompactDatabase(), 1);
        // Checked through conn, which knows the collation; the integrity check has to compare
        // index entries with it.
        QCOMPARE(conn.Execute(QStringLiteral("PRAGMA integrity_check")).value(0, 0).toString(), QStringLiteral("ok"));
        const SqlResult sorted =
            conn.Execute(QStringLiteral("SELECT id FROM t ORDER BY v COLLATE %1").arg(TextCollation::localName()));
        QCOMPARE(sorted.rowCount(), 3);
        // The order by language is apfel, Ärger, Zoë, that is 3, 2, 1. By plain character codes it
        // would be Zoë, apfel, Ärger, that is 1, 3, 2, so the first value alone shows that the
        // collation was used.
        QCOMPARE(sorted.value(0, 0).toInt(), 3);
        QCOMPARE(sorted.value(0, 1).toInt(), 2);
        conn.DisconnectDB();
    }

    void snapshotNeedsALocalFileOutsideTheProgramFolder_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("source");
        // Three reasons for refusal: no local file at all, a file that does not exist, and one
        // that exists but lies beside the running program, for which the test's own executable
        // serves.
        QTest::newRow("server, current database") << 2 << QString();
        QTest::newRow("missing file") << 1 << m_root.path() + QStringLiteral("/none.ksdb");
        QTest::newRow("inside the program folder") << 1 << QCoreApplication::applicationFilePath();
    }

    void snapshotNeedsALocalFileOutsideTheProgramFolder()
    {
        QFETCH(int, provider);
        QFETCH(QString, source);
        // Other tests leave snapshots in this folder, so the number before and after is compared
        // instead of expecting an empty folder.
        const int before = int(filesIn(dbBackupFolder()).size());
        dbConnection conn;
        conn.dbProvider = provider;
        conn.setLocalDataPath(m_dataRoot);
        conn.sLocalDBName = QStringLiteral("x.ksdb");
        // 0 stands for nothing done, apart from the 1 of a finished snapshot.
        QCOMPARE(conn.CreateDatabaseBackup(source), 0);
        QCOMPARE(int(filesIn(dbBackupFolder()).size()), before);
    }

    // ---- compaction --------------------------------------------------------------------

    void compactionShrinksAndStaysConnected()
    {
        dbConnection conn;
        openLocal(conn, QStringLiteral("compact.ksdb"));
        // One transaction around the 2000 inserts, because each would otherwise be a commit of its
        // own with its own wait for the disk.
        conn.BeginTrans();
        for (int i = 1; i <= 2000; ++i)
            QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id, v) VALUES (%1, '%2')").arg(i).arg(QString(500, QLatin1Char('x')))).ok);
        conn.CommitTrans();
        QVERIFY(conn.Execute(QStringLiteral("DELETE FROM t WHERE id > 10")).ok);
        // Deleting rows gives pages free inside the file but does not shorten it, so this is still
        // the size for 2000 rows of 500 characters, about a megabyte.
        const qint64 before = QFileInfo(conn.getLocalDBfullPath()).size();
        const int snapshots = int(filesIn(dbBackupFolder()).filter(QStringLiteral("compact_")).size());

        QCOMPARE(conn.CompactDatabase(), 1);
        QVERIFY(conn.isAlive());
        // Ten of 2000 rows remain, so a quarter of the old size is a generous limit that does not
        // depend on the page size.
        QVERIFY(QFileInfo(conn.getLocalDBfullPath()).size() < before / 4);
        // The snapshot holds the file as it was; no previous copy or marker stays beside it.
        QCOMPARE(int(filesIn(dbBackupFolder()).filter(QStringLiteral("compact_")).size()), snapshots + 1);
        // Neither the old copy nor the marker may stay beside the database after a compaction that
        // succeeded, and no temporary file either.
        QVERIFY(!QFileInfo::exists(dbFolder() + QStringLiteral("compact.bak")));
        QVERIFY(!QFileInfo::exists(dbFolder() + QStringLiteral("compact.compacting")));
        QCOMPARE(conn.Execute(QStringLiteral("SELECT count(*) FROM t")).value(0, 0).toInt(), 10);
        QVERIFY(filesIn(dbFolder()).filter(QStringLiteral(".tmp")).isEmpty());

        // Not connected: ends not connected.
        conn.DisconnectDB();
        // A compaction gives back the state it found: connected before means connected after, and
        // here the connection stays closed.
        QCOMPARE(conn.CompactDatabase(), 1);
        QVERIFY(!conn.isAlive());

        // A database file that goes missing later is missing: nothing is put in its place.
        QVERIFY(QFile::remove(conn.getLocalDBfullPath()));
        // The file has just been compacted twice. Its absence must still be reported as -4, and no
        // earlier copy may be put in its place, since that would silently bring back old data.
        QCOMPARE(conn.ConnectDB(false), -4);
        QVERIFY(!QFileInfo::exists(conn.getLocalDBfullPath()));
    }

    // Two snapshots of one second: the second takes the next second's name, neither replaces
    // the other.
    void snapshotsOfOneSecondKeepEachOther()
    {
        dbConnection conn;
        openLocal(conn, QStringLiteral("twice.ksdb"));
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id, v) VALUES (1, 'a')")).ok);
        // The clock stands still, so both snapshots ask for the same stamp, 20240302080000. The
        // second one moves on to 080001.
        ManualClock clock(QDateTime(QDate(2024, 3, 2), QTime(8, 0, 0)));
        setClock(&clock);
        QCOMPARE(conn.CreateDatabaseBackup(), 1);
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id, v) VALUES (2, 'b')")).ok);
        QCOMPARE(conn.CreateDatabaseBackup(), 1);
        setClock(nullptr);
        // Sorted by name, which is also the order in which they were made, so index 0 is the
        // earlier snapshot.
        const QStringList snapshots = filesIn(dbBackupFolder()).filter(QStringLiteral("twice_"));
        QCOMPARE(snapshots, (QStringList{QStringLiteral("twice_20240302080000.bak"), QStringLiteral("twice_20240302080001.bak")}));
        for (int i = 0; i < 2; ++i) {
            const QString name = QStringLiteral("tst-twice");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(dbBackupFolder() + snapshots.at(i));
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
                // The first snapshot was taken with one row and the second with two, so the counts
                // prove that the later one did not overwrite the earlier.
                QCOMPARE(q.value(0).toInt(), i + 1);
                db.close();
            }
            // Both rounds use the same connection name, so it has to be free again before the next
            // one.
            QSqlDatabase::removeDatabase(name);
        }
    }

    void compactionRefusesWhileAnotherProcessHoldsTheFile()
    {
        dbConnection conn;
        openLocal(conn, QStringLiteral("held.ksdb"));
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t (id) VALUES (1)")).ok);
        // Takes a place in the roster of the file, as another running program would; the count
        // rises to 2.
        RosterHolder other(conn.getLocalDBfullPath());
        QVERIFY(other.holding());
        const qint64 size = QFileInfo(conn.getLocalDBfullPath()).size();
        QCOMPARE(conn.GetConnectionCount(), 2);
        const int result = conn.CompactDatabase();
        // Released before the comparisons, so that a failure there does not leave the file held.
        // The result was kept for that reason.
        other.release();
        QCOMPARE(result, -1);
        QVERIFY(conn.isAlive());
        // A refusal must come before anything is touched: the connection is still open, the size
        // is the same and no old copy lies beside the file.
        QCOMPARE(QFileInfo(conn.getLocalDBfullPath()).size(), size);
        QVERIFY(!QFileInfo::exists(dbFolder() + QStringLiteral("held.bak")));
        QCOMPARE(conn.GetConnectionCount(), 1);
        // The same call succeeds once the other holder is gone, which shows that the roster alone
        // was the obstacle.
        QCOMPARE(conn.CompactDatabase(), 1);
    }

    // ---- error log ---------------------------------------------------------------------

    void failedStatementsAreLoggedWhenAsked()
    {
        // Removes what failed statements of earlier tests may have written, so the file must be
        // absent while logging is off and hold a single entry afterwards.
        QFile::remove(sqlErrorLogPath());
        dbConnection conn;
        openLocal(conn, QStringLiteral("log.ksdb"));
        setLogSqlErrors(false);
        QVERIFY(!conn.Execute(QStringLiteral("SELEC 1")).ok);
        QVERIFY(!QFileInfo::exists(sqlErrorLogPath()));

        setLogSqlErrors(true);
        // Fixes the first line of the entry, which is the only part that depends on the time.
        ManualClock clock(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
        setClock(&clock);
        const SqlResult failed = conn.Execute(QStringLiteral("INSERT INTO nowhere VALUES ('it''s')"));
        // Clock and logging are switched back before the checks, so a failing one does not leave
        // the log on for later tests.
        setClock(nullptr);
        setLogSqlErrors(false);
        QVERIFY(!failed.ok);
        QCOMPARE(lastErrorText(), failed.errorText);
        QFile log(sqlErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // The entry has lines ending in CR LF and closes with a line that holds only a dash. The
        // statement is logged as it was sent, with its doubled quotes unchanged.
        QCOMPARE(text, QStringLiteral("2024/02/03 04:05:06\r\nCODE=%1\r\nDESCRIPTION=%2\r\nQUERY=INSERT INTO nowhere VALUES ('it''s')\r\n-\r\n")
                           .arg(failed.errorCode, failed.errorText));
    }

    // ---- result cursor -----------------------------------------------------------------

    void resultCursorReadsTheMatrix()
    {
        // The table and its columns are built by hand and need no catalog in the database; the
        // connection only supplies the rows.
        dbTable table;
        table.optAllowActivity = true;
        dbColumn id, status, owner, name;
        id.ID = 12; id.colDBname = QStringLiteral("ID"); id.parentTable = &table;
        status.ID = 21; status.colDBname = QStringLiteral("sysStatus"); status.parentTable = &table;
        owner.ID = 22; owner.colDBname = QStringLiteral("sysOwnerID"); owner.parentTable = &table;
        name.ID = 30; name.colDBname = QStringLiteral("KC_Name"); name.dataType = 30; name.parentTable = &table;
        dataStore option;
        option.dataID = 4;
        option.dataValue = QStringLiteral("Gold");
        // Filed under "4", the value that the first row holds in its KC_Name column, which is how
        // that row comes to read "Gold".
        name.clOptionList.Add(&option, QStringLiteral("4"));
        table.recStatusColumn = &status;
        table.recOwnerColumn = &owner;

        dbConnection conn;
        openLocal(conn, QStringLiteral("cursor.ksdb"));
        // The four values stand for ID, sysStatus, sysOwnerID and KC_Name, in the order of the
        // column list passed below. The second row brings the special cases: status 0, no owner,
        // and an option 9 that the list does not have.
        const SqlResult r = conn.Execute(QStringLiteral("SELECT 7, 3, 5, 4 UNION ALL SELECT 8, 0, NULL, 9"));
        QVERIFY(r.ok);
        dbDataSet set;
        set.LoadDataMatrix(&table, r.matrix, {&id, &status, &owner, &name}, true);
        QCOMPARE(set.recordCount, 2);
        // Rows are counted from 1, and the first is current right after loading.
        QCOMPARE(set.currentRowIndex, 1);
        QCOMPARE(set.currentRowID(), 7);
        QCOMPARE(set.currentRowActStatus(), 0);  // discarded, seen as deactivated without protection
        QCOMPARE(set.currentRowOwnerID(), 5);
        // Names are found whatever their letter case. This returns the stored 3, while
        // currentRowActStatus above turns the same 3 into 0.
        QCOMPARE(set.columnValueByName(QStringLiteral("SYSSTATUS")), QStringLiteral("3"));
        QCOMPARE(set.columnValueByName(QStringLiteral("KC_Name")), QStringLiteral("Gold"));
        QCOMPARE(set.columnValueByID(30, 2), QString());  // unknown option
        QCOMPARE(set.columnValueByOrder(3, 2), QString());  // null
        QCOMPARE(set.columnValueByID(2), QString());  // [2] is not in [12][21][22][30]
        dbColumn other;
        other.ID = 1;
        QVERIFY(!set.ColumnExists(&other));
        QVERIFY(set.ColumnExists(&status));
        // From row 1 of 2 to row 2. The next call finds no further row: it sets eofStatus and
        // leaves the index at 2 instead of going to 3.
        set.moveNext();
        QCOMPARE(set.currentRowID(), 8);
        set.moveNext();
        QVERIFY(set.eofStatus);
        QCOMPARE(set.currentRowIndex, 2);

        dbDataSet empty;
        // The matrix is a list of columns, so four empty lists mean four columns without rows.
        // Such a set is at its end from the start, with index 0 and not 1.
        empty.LoadDataMatrix(&table, QList<QVariantList>(4), {&id, &status, &owner, &name}, false);
        QVERIFY(empty.eofStatus);
        QCOMPARE(empty.recordCount, 0);
        QCOMPARE(empty.currentRowIndex, 0);
    }
};

// A class with Q_OBJECT in a .cpp file needs its generated .moc file included after the class;
// without it the program does not link.
QV_TEST_MAIN(tst_connection)
#include "tst_connection.moc"
