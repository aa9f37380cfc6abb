// The copy of a local database into a server database, cut short: a process copying is killed
// at random moments, and every target it leaves unfinished carries the mark that the program's
// opening sequence refuses; a target without the mark holds every row and content; the local
// file never changes. A complete copy still opens.

#include "MigrationFixture.h"
#include "ProgressRecorder.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/ErrorReporter.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/ServerMigration.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Tasks added to the fixture's source, so that the copy of the rows takes a while.
constexpr int extraTasks = 1000;

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

class tst_connection_migration_kills : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString dataRoot() const { return m_root.path() + QStringLiteral("/data/"); }
    QString m_worker;
    TestPg::Params m_target;

    // Starts a copy in a process of its own; killAfterMs < 0 lets it finish. The copy's printed
    // result, or "killed".
    QString copy(int killAfterMs, qint64 *elapsedMs = nullptr)
    {
        QProcess process;
        process.start(m_worker, {dataRoot(), QStringLiteral("kills.ksdb"), m_target.database});
        if (!process.waitForStarted(10000) || !process.waitForReadyRead(30000))
            return QStringLiteral("did not start: ") + QString::fromUtf8(process.readAllStandardError());
        process.readAllStandardOutput();
        QElapsedTimer timer;
        timer.start();
        process.write("go\n");
        process.waitForBytesWritten(5000);
        if (killAfterMs >= 0) {
            process.waitForFinished(killAfterMs);
            if (process.state() == QProcess::Running) {
                ::kill(pid_t(process.processId()), SIGKILL);
                process.waitForFinished(10000);
                return QStringLiteral("killed");
            }
        }
        process.waitForFinished(120000);
        if (elapsedMs)
            *elapsedMs = timer.elapsed();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed() + QString::fromUtf8(process.readAllStandardError());
    }

    // The target as the opening sequence finds it: 1 refused for the mark, 0 accepted.
    int markOnTarget()
    {
        dbConnection target;
        TestConnection::pointAtServer(target, m_target);
        if (target.ConnectDB(false) != 1)
            return -1;
        const int marked = target.DBMIGRATION_IsMarkedInProgress();
        target.DisconnectDB();
        return marked;
    }

    // What did not arrive on the target, compared with the local source.
    QStringList missingOnTarget()
    {
        dbConnection target;
        TestConnection::pointAtServer(target, m_target);
        if (target.ConnectDB(false) != 1)
            return {QStringLiteral("no connection")};
        ProgressRecorder progress;
        const QStringList missing = target.DBMIGRATION_CompareCounts(progress);
        target.DisconnectDB();
        return missing;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        setDisplayBugReports(false);
        m_worker = QvTest::binFolder() + QStringLiteral("/qv_migrate_worker");
        QVERIFY2(QFileInfo(m_worker).isExecutable(), qPrintable(m_worker));
    }

    void killedCopiesAreRefused()
    {
        QV_REQUIRE_PG();
        QVERIFY(MigrationFixture::makeSource(dataRoot(), QStringLiteral("kills.ksdb")));
        {
            TransactionScope transaction;
            for (int i = 1; i <= extraTasks; ++i)
                QVERIFY(currentConnection()
                            .Execute(QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Project, sysCreatedBy) VALUES ('task %1', 1, 1)").arg(i))
                            .ok);
            QCOMPARE(transaction.commit(), 1);
        }
        const QString localPath = currentConnection().getLocalDBfullPath();
        const QByteArray localHash = fileHash(localPath);
        QString error;
        m_target = TestPg::freshDatabase(QStringLiteral("qv_migration_kills"), &error);
        QVERIFY2(!m_target.database.isEmpty(), qPrintable(error));

        // A complete copy first: unmarked and whole. Its length sets the moments of the kills.
        qint64 duration = 0;
        QCOMPARE(copy(-1, &duration), QStringLiteral("1"));
        QCOMPARE(markOnTarget(), 0);
        QCOMPARE(missingOnTarget(), QStringList());

        const int kills = qEnvironmentVariableIsSet("QV_MIGRATION_KILLS") ? qEnvironmentVariableIntValue("QV_MIGRATION_KILLS") : 20;
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("a complete copy took %lld ms; kill moments from seed %u", duration, seed);
        QRandomGenerator random(seed);
        int refused = 0;
        for (int k = 1; k <= kills; ++k) {
            const QString outcome = copy(int(random.bounded(qMax<qint64>(duration, 50))));
            const int marked = markOnTarget();
            QVERIFY2(marked == 0 || marked == 1, qPrintable(outcome));
            if (marked == 1)
                ++refused;
            else  // killed before the mark was set, or after the copy was complete
                QCOMPARE(missingOnTarget(), QStringList());
            QCOMPARE(fileHash(localPath), localHash);
        }
        qInfo("%d of %d killed copies left an unfinished target", refused, kills);
        QVERIFY(refused > 0);

        // Copied again to the end, the target opens and loads.
        QCOMPARE(copy(-1), QStringLiteral("1"));
        QCOMPARE(markOnTarget(), 0);
        QCOMPARE(missingOnTarget(), QStringList());
        QCOMPARE(fileHash(localPath), localHash);
        dbConnection &conn = currentConnection();
        conn.DisconnectDB();
        QueryResultCache::clear();
        TestConnection::pointAtServer(conn, m_target);
        QCOMPARE(conn.ConnectDB(false), 1);
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        conn.DisconnectDB();
        conn.dbProvider = 0;
    }
};

QV_TEST_MAIN(tst_connection_migration_kills)
#include "tst_connection_migration_kills.moc"
