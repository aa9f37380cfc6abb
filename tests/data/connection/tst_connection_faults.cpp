// The database connection under faults: processes killed while they compact or snapshot a
// database, interrupted compactions and snapshots found on the next open or pruning,
// transaction steps that fail on the server with and without a user to answer.

#include "LocalFileFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "PromptResponder.h"

#include "common/ShutdownHook.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "system/Environment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <csignal>
#include <sys/file.h>

namespace {

// Rows of the kill tests' database, each with a text of a kilobyte: a file of some 16 MB of
// which half is free space once every other row is deleted.
constexpr int killRows = 16000;
constexpr int keptRows = killRows / 2;
constexpr int killRuns = 20;

using LocalFileFixture::checkedRowCount;

bool createKillDatabase(const QString &path, int rows = killRows)
{
    return LocalFileFixture::createRowsFile(path, rows);
}

const QRegularExpression &snapshotName()
{
    static const QRegularExpression pattern(QStringLiteral("^.+_\\d{14}\\.bak$"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString uuidTmpName()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".tmp");
}

void touch(const QString &path, const QByteArray &bytes = QByteArray())
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class tst_connection_faults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    QString dbFolder() const { return m_dataRoot + QStringLiteral("db/"); }

    void pointAt(dbConnection &conn, const QString &name)
    {
        conn.dbProvider = 1;
        conn.setLocalDataPath(m_dataRoot);
        conn.sLocalDBName = name;
    }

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

    TestPg::Params serverDatabase()
    {
        QString error;
        const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_tst_connection_faults"), &error);
        if (p.database.isEmpty())
            qWarning("%s", qPrintable(error));
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(dbFolder()));
        setDataRootFolder(m_dataRoot);
        setDbBackupFolder(m_dataRoot + QStringLiteral("backup/"));
    }

    // ---- processes killed while they compact or snapshot ----------------------------------

    void killedWorkLeavesTheDatabaseWhole_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("compaction") << QStringLiteral("compact");
        QTest::newRow("snapshots") << QStringLiteral("snapshot");
    }

    // After every kill the database opens at its path with every row, and every file named
    // like a snapshot is a whole database.
    void killedWorkLeavesTheDatabaseWhole()
    {
        QFETCH(QString, mode);
        const QString name = QStringLiteral("killed-%1.ksdb").arg(mode);
        const QString path = dbFolder() + name;
        const QString backups = dbBackupFolder();
        QDir(backups).removeRecursively();
        QVERIFY(QDir().mkpath(backups));
        QVERIFY(createKillDatabase(path));
        const QString worker = QvTest::binFolder() + QStringLiteral("/qv_compact_worker");
        QVERIFY2(QFileInfo(worker).isExecutable(), qPrintable(worker));

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("kill moments from seed %u", seed);
        QRandomGenerator random(seed);
        int finishedRounds = 0;
        for (int run = 1; run <= killRuns; ++run) {
            QProcess process;
            process.start(worker, {m_dataRoot, name, mode});
            QVERIFY(process.waitForStarted(10000));
            QVERIFY2(process.waitForReadyRead(10000), qPrintable(QString::fromUtf8(process.readAllStandardError())));
            QTest::qSleep(int(random.bounded(1200)));
            QVERIFY2(process.state() == QProcess::Running,
                     qPrintable(QStringLiteral("The worker ended by itself: %1").arg(process.exitCode())));
            ::kill(pid_t(process.processId()), SIGKILL);
            QVERIFY(process.waitForFinished(10000));
            finishedRounds += int(process.readAllStandardOutput().count('\n')) - 1;

            dbConnection conn;
            pointAt(conn, name);
            QCOMPARE(conn.ConnectDB(false), 1);
            QCOMPARE(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM t")).value(0, 0).toInt(), keptRows);
            QCOMPARE(conn.Execute(QStringLiteral("PRAGMA integrity_check")).value(0, 0).toString(), QStringLiteral("ok"));
            conn.DisconnectDB();
            // The copy of the killed compaction is gone once the database was opened again.
            QCOMPARE(QDir(dbFolder()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
            for (const QString &file : QDir(backups).entryList(QDir::Files)) {
                if (!snapshotName().match(file).hasMatch())
                    continue;
                QCOMPARE(checkedRowCount(backups + file), keptRows);
                QFile::remove(backups + file);  // checked once
            }
        }
        qInfo("%d rounds finished between the kills", finishedRounds);
    }

    // ---- what an interrupted compaction or snapshot leaves ---------------------------------

    void openingClearsWhatAnInterruptedCompactionLeft()
    {
        const QString name = QStringLiteral("leftovers.ksdb");
        QVERIFY(createKillDatabase(dbFolder() + name));
        const QString leftover = dbFolder() + uuidTmpName();
        touch(leftover, "SQLite format 3");
        touch(leftover + QStringLiteral("-journal"), "journal");
        // The copy of a compaction that is still running holds its lock and stays.
        const QString running = dbFolder() + uuidTmpName();
        QFile held(running);
        QVERIFY(held.open(QIODevice::WriteOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
        const QString foreign = dbFolder() + QStringLiteral("notes.tmp");
        touch(foreign);

        dbConnection conn;
        pointAt(conn, name);
        QCOMPARE(conn.ConnectDB(false), 1);
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(!QFileInfo::exists(leftover + QStringLiteral("-journal")));
        QVERIFY(QFileInfo::exists(running));
        QVERIFY(QFileInfo::exists(foreign));
        conn.DisconnectDB();
        held.close();
        QFile::remove(running);
        QFile::remove(foreign);

        // A previous copy without the marker of a compaction under way is never put back: the
        // database is missing.
        const QString previous = dbFolder() + QStringLiteral("leftovers.bak");
        const QString marker = dbFolder() + QStringLiteral("leftovers.compacting");
        QVERIFY(QFile::rename(dbFolder() + name, previous));
        QCOMPARE(conn.ConnectDB(false), -4);
        QVERIFY(!QFileInfo::exists(dbFolder() + name));
        QVERIFY(QFileInfo::exists(previous));

        // With the marker, a swap that went wrong: the previous file is put back.
        touch(marker, previous.toUtf8());
        QCOMPARE(conn.ConnectDB(false), 1);
        QCOMPARE(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM t")).value(0, 0).toInt(), keptRows);
        QVERIFY(!QFileInfo::exists(previous));
        QVERIFY(!QFileInfo::exists(marker));
        conn.DisconnectDB();

        // With the marker and the database in place (the compaction ended before its clean-up):
        // the previous copy, a second name of the database, and the marker go.
        QVERIFY(QFile::link(dbFolder() + name, previous));
        touch(marker, previous.toUtf8());
        QCOMPARE(conn.ConnectDB(false), 1);
        QCOMPARE(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM t")).value(0, 0).toInt(), keptRows);
        QVERIFY(!QFileInfo::exists(previous));
        QVERIFY(!QFileInfo::exists(marker));
        conn.DisconnectDB();
    }

    void snapshotsLeaveNoPartFiles()
    {
        const QString name = QStringLiteral("parts.ksdb");
        QVERIFY(createKillDatabase(dbFolder() + name));
        const QString backups = dbBackupFolder();
        QDir(backups).removeRecursively();
        QVERIFY(QDir().mkpath(backups));
        // Left by snapshots killed long ago (an earlier version's name, and one with its journal);
        // left by a process that ended just now, with its journal; being written by a process
        // that runs (this one), and by one of unknown fate (an earlier version's name).
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted(5000));
        const QString endedPid = QString::number(ended.processId());
        QVERIFY(ended.waitForFinished(5000));
        const QString ownPid = QString::number(QCoreApplication::applicationPid());
        const QStringList stale = {QStringLiteral("parts_20240101000000.bak.part"),
                                   QStringLiteral("parts_20240101000002.bak.12345.part"),
                                   QStringLiteral("parts_20240101000002.bak.12345.part-journal")};
        const QStringList dead = {QStringLiteral("parts_20240101000003.bak.%1.part").arg(endedPid),
                                  QStringLiteral("parts_20240101000003.bak.%1.part-journal").arg(endedPid)};
        const QStringList alive = {QStringLiteral("parts_20240101000001.bak.part"),
                                   QStringLiteral("parts_20240101000004.bak.%1.part").arg(ownPid),
                                   QStringLiteral("parts_20240101000004.bak.%1.part-journal").arg(ownPid)};
        for (const QString &file : stale + dead + alive)
            touch(backups + file);
        for (const QString &file : stale) {
            QFile old(backups + file);
            QVERIFY(old.open(QIODevice::ReadWrite));
            QVERIFY(old.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        }

        dbConnection conn;
        pointAt(conn, name);
        QCOMPARE(conn.ConnectDB(false), 1);
        QCOMPARE(conn.CreateDatabaseBackup(), 1);
        const QStringList files = QDir(backups).entryList(QDir::Files, QDir::Name);
        QStringList expected = alive;
        expected.sort();
        QCOMPARE(files.filter(QStringLiteral(".part")), expected);
        const QStringList snapshots = files.filter(snapshotName());
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(checkedRowCount(backups + snapshots.first()), keptRows);
        conn.DisconnectDB();
    }

    // ---- failing transaction steps -------------------------------------------------------

    void refusedBeginSaysWhy()
    {
        const QString name = QStringLiteral("begin.ksdb");
        QVERIFY(createKillDatabase(dbFolder() + name));
        dbConnection holder, writer;
        pointAt(holder, name);
        pointAt(writer, name);
        writer.setBusyTimeoutMs(50);
        QCOMPARE(holder.ConnectDB(false), 1);
        QCOMPARE(writer.ConnectDB(false), 1);
        holder.BeginTrans();
        setLastErrorText(QString());
        writer.BeginTrans();
        QCOMPARE(writer.lTransactionDepth(), 0);
        QVERIFY(!lastErrorText().isEmpty());
        holder.Rollback();
    }

    void lostServerConnectionInATransactionEndsInAFailure_data()
    {
        QTest::addColumn<bool>("userRetries");
        QTest::newRow("no user") << false;
        QTest::newRow("a user answering Retry four times, then Terminate Application") << true;
    }

    // A terminated server backend inside a transaction: the roll back fails at every try. The
    // dialog offers Retry as often as the user takes it; without a user, or once the user
    // chooses Terminate Application, the step ends in a reported failure and the shutdown runs.
    void lostServerConnectionInATransactionEndsInAFailure()
    {
        QFETCH(bool, userRetries);
        QV_REQUIRE_PG();
        const TestPg::Params p = serverDatabase();
        QVERIFY(!p.database.isEmpty());
        dbConnection conn, admin;
        openServer(conn, p);
        openServer(admin, p);
        QVERIFY(conn.Execute(QStringLiteral("CREATE TABLE t (id INTEGER)")).ok);
        bool shutdownCalled = false;
        setShutdownHook([&] { shutdownCalled = true; });
        PromptResponder prompts;
        for (int i = 0; userRetries && i < 4; ++i)
            prompts.answer(7);
        if (userRetries)
            prompts.answer(8);
        QElapsedTimer clock;
        clock.start();
        {
            TransactionScope transaction(conn);
            QVERIFY(transaction.isOpen());
            QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t VALUES (1)")).ok);
            const int pid = conn.Execute(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt();
            QVERIFY(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)).ok);
            QTest::qWait(200);
            QVERIFY(!conn.Execute(QStringLiteral("INSERT INTO t VALUES (2)")).ok);
            setLastErrorText(QString());
            // The block gives up: its level is rolled back as the scope ends.
        }
        setShutdownHook(nullptr);
        QVERIFY(!lastErrorText().isEmpty());
        QCOMPARE(conn.lTransactionDepth(), 0);
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(prompts.asked().size(), userRetries ? 5 : 1);
        QCOMPARE(prompts.unexpected(), userRetries ? 0 : 1);
        QVERIFY(shutdownCalled);
        QCOMPARE(admin.Execute(QStringLiteral("SELECT COUNT(*) FROM t")).value(0, 0).toInt(), 0);

        // A COMMIT that fails on the lost connection is reported at once.
        prompts.clear();
        QVERIFY(conn.Reconnect());
        int status = 0;
        {
            TransactionScope transaction(conn);
            QVERIFY(conn.Execute(QStringLiteral("INSERT INTO t VALUES (3)")).ok);
            const int pid = conn.Execute(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt();
            QVERIFY(admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)).ok);
            QTest::qWait(200);
            status = transaction.commit();
        }
        QCOMPARE(status, int(statusDatabaseError));
        QCOMPARE(prompts.asked().size(), 0);
        QCOMPARE(admin.Execute(QStringLiteral("SELECT COUNT(*) FROM t")).value(0, 0).toInt(), 0);
    }

    void failedServerCommitIsReportedWithoutRetry_data()
    {
        QTest::addColumn<bool>("userRetries");
        QTest::newRow("no user") << false;
        QTest::newRow("a user answering Retry") << true;
    }

    // The server ends a transaction whose COMMIT fails: a second COMMIT would only warn that no
    // transaction is open and pass for success.
    void failedServerCommitIsReportedWithoutRetry()
    {
        QFETCH(bool, userRetries);
        QV_REQUIRE_PG();
        const TestPg::Params p = serverDatabase();
        QVERIFY(!p.database.isEmpty());
        dbConnection conn;
        openServer(conn, p);
        QVERIFY(conn.Execute(QStringLiteral("CREATE TABLE u (id INTEGER, CONSTRAINT u_once UNIQUE (id) "
                                            "DEFERRABLE INITIALLY DEFERRED)")).ok);
        PromptResponder prompts;
        if (userRetries)
            prompts.answer(7);
        int status = 0;
        {
            TransactionScope transaction(conn);
            QVERIFY(conn.Execute(QStringLiteral("INSERT INTO u VALUES (1)")).ok);
            QVERIFY(conn.Execute(QStringLiteral("INSERT INTO u VALUES (1)")).ok);
            status = transaction.commit();
        }
        QCOMPARE(status, int(statusDatabaseError));
        QVERIFY(lastErrorText().contains(QStringLiteral("u_once")));
        QCOMPARE(prompts.asked().size(), 0);
        QCOMPARE(conn.lTransactionDepth(), 0);
        QCOMPARE(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM u")).value(0, 0).toInt(), 0);
        // The connection goes on working.
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO u VALUES (2)")).ok);
    }
};

QV_TEST_MAIN(tst_connection_faults)
#include "tst_connection_faults.moc"
