// The local database file shared by processes: another process opening and writing a
// database while it is compacted, and snapshots of one second taken by two processes.

#include "LocalFileFixture.h"
#include "TestMain.h"

#include "common/Trace.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "system/Environment.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Rows kept in the database compacted while another process writes (some 20 MB), and the rows
// that process writes in each round.
constexpr int compactionRows = 20000;
constexpr int writerRows = 25;

using LocalFileFixture::checkedRowCount;

bool createKillDatabase(const QString &path, int rows)
{
    return LocalFileFixture::createRowsFile(path, rows);
}

} // namespace

class tst_connection_compaction : public QObject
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

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(dbFolder()));
        setDataRootFolder(m_dataRoot);
        setDbBackupFolder(m_dataRoot + QStringLiteral("backup/"));
    }

    // Another process opens the database while it is compacted and writes a row every 20 ms:
    // it waits for the compaction and writes into the compacted file, so that every row it was
    // told was committed is there and the file passes its check; or it came first, and the
    // compaction refuses. QV_COMPACT_ROUNDS sets the rounds (default 10).
    void writerDuringCompactionLosesNothing()
    {
        const QString name = QStringLiteral("busy.ksdb");
        // Some 20 MB, half of it free space before the first round.
        QVERIFY(createKillDatabase(dbFolder() + name, 2 * compactionRows));
        const QString worker = QvTest::binFolder() + QStringLiteral("/qv_compact_worker");
        const int rounds = qEnvironmentVariableIsSet("QV_COMPACT_ROUNDS") ? qEnvironmentVariableIntValue("QV_COMPACT_ROUNDS") : 10;
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("writer delays from seed %u", seed);
        QRandomGenerator random(seed);
        dbConnection compactor;
        pointAt(compactor, name);
        QCOMPARE(compactor.ConnectDB(false), 1);
        int compacted = 0, waited = 0;
        qint64 firstID = 1000000;
        for (int round = 1; round <= rounds; ++round) {
            QProcess writer;
            writer.start(worker, {m_dataRoot, name, QStringLiteral("write"), QString::number(firstID),
                                  QString::number(writerRows)});
            QVERIFY(writer.waitForStarted(10000));
            QVERIFY2(writer.waitForReadyRead(10000), qPrintable(QString::fromUtf8(writer.readAllStandardError())));
            writer.write(QByteArray::number(random.bounded(50, 300)) + '\n');
            QVERIFY(writer.waitForBytesWritten(5000));
            const int result = compactor.CompactDatabase();
            if (result == 1)
                ++compacted;
            else
                QCOMPARE(lastErrorText(), QStringLiteral("Compact failed: the database is in use by another connection"));
            QVERIFY(writer.waitForFinished(60000));
            const QStringList lines = QString::fromUtf8(writer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY2(writer.exitCode() == 0, qPrintable(lines.join(QLatin1Char('|'))));
            const QStringList committed = lines.filter(QRegularExpression(QStringLiteral("^committed ")));
            QCOMPARE(committed.size(), writerRows);
            const QStringList opened = lines.filter(QRegularExpression(QStringLiteral("^open after ")));
            QCOMPARE(opened.size(), 1);
            if (opened.first().section(QLatin1Char(' '), 2, 2).toInt() >= 100)
                ++waited;
            QVERIFY(compactor.isAlive());
            QCOMPARE(compactor.Execute(QStringLiteral("SELECT COUNT(*) FROM t WHERE id >= %1 AND id < %2")
                                           .arg(firstID)
                                           .arg(firstID + writerRows))
                         .value(0, 0)
                         .toInt(),
                     writerRows);
            QCOMPARE(compactor.Execute(QStringLiteral("PRAGMA integrity_check")).value(0, 0).toString(), QStringLiteral("ok"));
            firstID += writerRows;
            QDir(dbBackupFolder()).removeRecursively();
        }
        QCOMPARE(compactor.Execute(QStringLiteral("SELECT COUNT(*) FROM t")).value(0, 0).toInt(),
                 compactionRows + rounds * writerRows);
        compactor.DisconnectDB();
        qInfo("%d of %d rounds compacted; the writer waited for the compaction in %d", compacted, rounds, waited);
        QVERIFY(compacted > 0);
        QVERIFY(!QFileInfo::exists(dbFolder() + QStringLiteral("busy.bak")));
        QVERIFY(!QFileInfo::exists(dbFolder() + QStringLiteral("busy.compacting")));
    }

    // Two processes take a snapshot of the same database in the same second: both are kept,
    // complete, under the names of that second and the next.
    void snapshotsOfOneSecondInTwoProcesses()
    {
        const QString name = QStringLiteral("pair.ksdb");
        QVERIFY(createKillDatabase(dbFolder() + name, 2000));
        const QString backups = dbBackupFolder();
        const QString worker = QvTest::binFolder() + QStringLiteral("/qv_compact_worker");
        for (int round = 0; round < 3; ++round) {
            QDir(backups).removeRecursively();
            QVERIFY(QDir().mkpath(backups));
            const QDateTime moment(QDate(2024, 3, 1), QTime(12, round, 0));
            const QString stamp = moment.toString(QStringLiteral("yyyyMMddHHmmss"));
            QProcess workers[2];
            for (QProcess &process : workers) {
                process.start(worker, {m_dataRoot, name, QStringLiteral("snapshot-at"), stamp});
                QVERIFY(process.waitForStarted(10000));
            }
            for (QProcess &process : workers)
                QVERIFY(process.waitForReadyRead(10000));
            for (QProcess &process : workers)
                process.write("go\n");
            for (QProcess &process : workers)
                QVERIFY(process.waitForBytesWritten(5000));
            for (QProcess &process : workers) {
                QVERIFY(process.waitForFinished(30000));
                const QString out = QString::fromUtf8(process.readAllStandardOutput());
                QVERIFY2(out.section(QLatin1Char('\n'), 1, 1) == QLatin1String("1"), qPrintable(out));
            }
            const QStringList files = QDir(backups).entryList(QDir::Files, QDir::Name);
            const QString next = moment.addSecs(1).toString(QStringLiteral("yyyyMMddHHmmss"));
            QCOMPARE(files, (QStringList{QStringLiteral("pair_%1.bak").arg(stamp), QStringLiteral("pair_%1.bak").arg(next)}));
            for (const QString &file : files)
                QCOMPARE(checkedRowCount(backups + file), 1000);
        }
    }
};

QV_TEST_MAIN(tst_connection_compaction)
#include "tst_connection_compaction.moc"
