// The start of the background transfer program for a direction: the command line, the settings
// and the order to run over the command channel, one process a direction, a late listener told
// in the background while the caller goes on, the end of a process that never listens, the order
// to a running program that never holds the caller (a busy one, one that closes meanwhile), and
// no password in the trace or the logs.

#include "TestMain.h"

#include "TraceReports.h"

#include "app/BackgroundTransfer.h"
#include "app/DdeSenderLabel.h"
#include "common/BackgroundTransferHook.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "system/MachineID.h"
#include "system/Registry.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <sys/types.h>

namespace {

const QString localSecret = QStringLiteral("local-S3cret");
const QString remoteSecret = QStringLiteral("remote-S3cret");

QStringList logLines(const QString &path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList withPrefix(const QStringList &lines, const QString &prefix)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            found << line.mid(prefix.size());
    }
    return found;
}

// True while the process runs (an ended process that nobody reaped yet counts as ended).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int close = int(text.lastIndexOf(')'));
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z' && text.at(close + 2) != 'X';
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

class TestAppTransfer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logs;
    QStringList m_logFiles;

    QString receiver() const { return QvTest::binFolder() + QStringLiteral("/qv-transfer-receiver"); }

    // The receivers started from now on write to a new log of that name.
    QString useLog(const QString &name)
    {
        const QString path = m_logs.filePath(name + QStringLiteral(".log"));
        QFile::remove(path);
        qputenv("QV_RECEIVER_LOG", path.toLocal8Bit());
        m_logFiles << path;
        return path;
    }

    // The thirteen texts a started program is sent, as it receives them.
    static QStringList expectedFrames()
    {
        return {QStringLiteral("init@machid=") + MachineID(),
                QStringLiteral("init@dbProvider=1"),
                QStringLiteral("init@cacheRoot=") + currentConnection().sLocalCacheFolder,
                QStringLiteral("init@dbLocalPath=") + currentConnection().getLocalDBfullPath(),
                QStringLiteral("init@dbLocalPass=") + localSecret,
                QStringLiteral("init@dbRemoteHost=db.example"),
                QStringLiteral("init@dbRemoteService=inst"),
                QStringLiteral("init@dbRemotePort=5433"),
                QStringLiteral("init@dbRemoteDBname=quorvel"),
                QStringLiteral("init@dbRemoteUname=quser"),
                QStringLiteral("init@dbRemotePass=") + remoteSecret,
                QStringLiteral("init@eventInterval=1"),
                QStringLiteral("run")};
    }

    static bool directionAnswers(int taskType) { return ddeSender::probe(VespoServerPath(taskType)); }

    // Starts the direction as the program does: the call returns at once, the orders travel
    // in the background; true once they have arrived (or ended) within the time.
    static bool startAndDeliver(int taskType, const QString &program, int *result, int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        *result = StartBackgroundTransfer(taskType, program);
        if (timer.elapsed() >= 1000)
            return false;
        return waitUntil([taskType] { return !BackgroundTransferOrderPending(taskType); }, timeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_logs.isValid());
        QVERIFY(QFileInfo(receiver()).isExecutable());
        dbConnection &conn = currentConnection();
        conn.dbProvider = 1;
        conn.setLocalDataPath(m_logs.path() + QStringLiteral("/data/"));
        conn.sLocalDBName = QStringLiteral("transfer.ksdb");
        conn.sLocalPass = localSecret;
        conn.sRemoteHostName = QStringLiteral("db.example");
        conn.sRemoteServiceName = QStringLiteral("inst");
        conn.sRemotePort = QStringLiteral("5433");
        conn.sRemoteDBName = QStringLiteral("quorvel");
        conn.sRemoteUname = QStringLiteral("quser");
        conn.sRemotePass = remoteSecret;
    }

    void init()
    {
        qunsetenv("QV_RECEIVER_DELAY_MS");
        qunsetenv("QV_RECEIVER_SILENT");
        qunsetenv("QV_RECEIVER_BUSY_MS");
        qunsetenv("QV_RECEIVER_END_ON_RUN");
    }

    // Every receiver of the test ended, so that the next test starts with no direction taken.
    void cleanup()
    {
        DropBackgroundTransferOrders();
        for (const QString &log : std::as_const(m_logFiles)) {
            for (const QString &pid : withPrefix(logLines(log), QStringLiteral("pid ")))
                ::kill(pid_t(pid.toLongLong()), SIGTERM);
        }
        m_logFiles.clear();
        QVERIFY(waitUntil([] { return !directionAnswers(1) && !directionAnswers(2); }, 5000));
    }

    void machineIdentifierIsKept()
    {
        const QString id = MachineID();
        QCOMPARE(id.size(), 36);
        QVERIFY(!QUuid::fromString(id).isNull());
        QCOMPARE(GetPrefSetting(QStringLiteral("MachineID")), id);
        QCOMPARE(MachineID(), id);
        // A value that is no identifier is replaced.
        SavePrefSetting(QStringLiteral("MachineID"), QStringLiteral("not-an-identifier"));
        const QString made = MachineID();
        QCOMPARE(made.size(), 36);
        QCOMPARE(GetPrefSetting(QStringLiteral("MachineID")), made);
    }

    void eachDirectionStartsOnceAndIsConfigured()
    {
        const QString upload = useLog(QStringLiteral("upload"));
        int result = 0;
        QVERIFY(startAndDeliver(1, receiver(), &result));
        QCOMPARE(result, 1);
        QCOMPARE(withPrefix(logLines(upload), QStringLiteral("args ")), QStringList({"/task:upload"}));
        QCOMPARE(withPrefix(logLines(upload), QStringLiteral("frame ")), expectedFrames());

        // While the uploader runs, a second upload request starts nothing and tells it to run
        // again, so that it takes the new task even when its run has read the queue already.
        const QString again = useLog(QStringLiteral("upload-again"));
        QCOMPARE(StartBackgroundTransfer(1, receiver()), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundTransferOrderPending(1), 5000);
        QVERIFY(logLines(again).isEmpty());
        QCOMPARE(withPrefix(logLines(upload), QStringLiteral("frame ")), expectedFrames() << QStringLiteral("run"));

        // A download request while only the uploader runs starts the downloader.
        const QString download = useLog(QStringLiteral("download"));
        QVERIFY(startAndDeliver(2, receiver(), &result));
        QCOMPARE(result, 1);
        QCOMPARE(withPrefix(logLines(download), QStringLiteral("args ")), QStringList({"/task:download"}));
        QCOMPARE(withPrefix(logLines(download), QStringLiteral("frame ")), expectedFrames());
        QCOMPARE(withPrefix(logLines(upload), QStringLiteral("frame ")).size(), 14);
    }

    // A program that listens only a while after its start is told all the same, and the caller
    // does not wait for it meanwhile.
    void lateListenerIsStillConfigured()
    {
        const QString log = useLog(QStringLiteral("late"));
        qputenv("QV_RECEIVER_DELAY_MS", "2000");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(StartBackgroundTransfer(1, receiver()), 1);
        qunsetenv("QV_RECEIVER_DELAY_MS");
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(BackgroundTransferOrderPending(1));
        QVERIFY(waitUntil([] { return !BackgroundTransferOrderPending(1); }, 15000));
        QVERIFY(timer.elapsed() >= 1500);
        QCOMPARE(withPrefix(logLines(log), QStringLiteral("frame ")), expectedFrames());
    }

    void receiverThatNeverListensIsEnded()
    {
        const QString log = useLog(QStringLiteral("silent"));
        qputenv("QV_RECEIVER_SILENT", "1");
        TraceReports reports;
        QElapsedTimer timer;
        timer.start();
        int result = 0;
        QVERIFY(startAndDeliver(1, receiver(), &result, 20000));
        QCOMPARE(result, 1);
        QVERIFY2(timer.elapsed() >= 9000 && timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        const QStringList pids = withPrefix(logLines(log), QStringLiteral("pid "));
        QCOMPARE(pids.size(), 1);
        QVERIFY(waitUntil([&pids] { return !processRuns(pids.first().toLongLong()); }, 3000));
        // Nothing is reported on the way.
        QCOMPARE(reports.count(), 0);

        // The next request starts afresh.
        qunsetenv("QV_RECEIVER_SILENT");
        const QString next = useLog(QStringLiteral("after-silent"));
        QVERIFY(startAndDeliver(1, receiver(), &result));
        QCOMPARE(result, 1);
        QCOMPARE(withPrefix(logLines(next), QStringLiteral("frame ")).size(), 13);
    }

    void missingProgramFailsAtOnce()
    {
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(StartBackgroundTransfer(1, m_logs.filePath(QStringLiteral("no-such-program"))), -1);
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(StartBackgroundTransfer(3, receiver()), -1);
        // Code below the start-up reaches the start through its hook; without one nothing starts.
        QCOMPARE(RunStartBackgroundTransferHook(1), -1);
        const QString log = useLog(QStringLiteral("through-hook"));
        setStartBackgroundTransferHook([this](int taskType) { return StartBackgroundTransfer(taskType, receiver()); });
        QCOMPARE(RunStartBackgroundTransferHook(2), 1);
        setStartBackgroundTransferHook({});
        QVERIFY(waitUntil([] { return !BackgroundTransferOrderPending(2); }, 15000));
        QCOMPARE(withPrefix(logLines(log), QStringLiteral("args ")), QStringList({"/task:download"}));
    }

    // A program busy with a task (it reads its commands only after it) does not hold the
    // caller: the call returns at once and the order waits in the background until the
    // program reads it. A further request meanwhile returns at once as well and is taken by one
    // more "run" after the one under way. Nothing new is started.
    void busyProgramDoesNotHoldTheCaller()
    {
        const QString log = useLog(QStringLiteral("busy"));
        qputenv("QV_RECEIVER_BUSY_MS", "2500");
        QCOMPARE(StartBackgroundTransfer(1, receiver()), 1);
        qunsetenv("QV_RECEIVER_BUSY_MS");
        const QString again = useLog(QStringLiteral("busy-again"));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(StartBackgroundTransfer(1, receiver()), 1);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(BackgroundTransferOrderPending(1));
        // The order has arrived and the receiver is busy with it.
        QTRY_COMPARE_WITH_TIMEOUT(withPrefix(logLines(log), QStringLiteral("frame ")).size(), 14, 5000);
        timer.restart();
        QCOMPARE(StartBackgroundTransfer(1, receiver()), 1);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(BackgroundTransferOrderPending(1));
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundTransferOrderPending(1), 15000);
        QCOMPARE(withPrefix(logLines(log), QStringLiteral("frame ")),
                 expectedFrames() << QStringLiteral("run") << QStringLiteral("run"));
        QVERIFY(logLines(again).isEmpty());
    }

    // A program that closes without reading the order (as one that has just decided to end):
    // a fresh one is started in the background, once the first one's name is free, and given
    // the settings and the order to run. A fresh one that never listens is ended, so that it
    // does not hold the direction without orders.
    void orderToAProgramThatClosesStartsAFreshOne_data()
    {
        QTest::addColumn<bool>("freshListens");
        QTest::newRow("fresh one listens") << true;
        QTest::newRow("fresh one never listens") << false;
    }

    void orderToAProgramThatClosesStartsAFreshOne()
    {
        QFETCH(bool, freshListens);
        const QString first = useLog(QStringLiteral("closing"));
        qputenv("QV_RECEIVER_END_ON_RUN", "1");
        int result = 0;
        QVERIFY(startAndDeliver(2, receiver(), &result));
        QCOMPARE(result, 1);
        qunsetenv("QV_RECEIVER_END_ON_RUN");
        const QStringList firstPid = withPrefix(logLines(first), QStringLiteral("pid "));
        QCOMPARE(firstPid.size(), 1);
        const QString fresh = useLog(QStringLiteral("fresh"));
        if (!freshListens)
            qputenv("QV_RECEIVER_SILENT", "1");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(StartBackgroundTransfer(2, receiver()), 1);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundTransferOrderPending(2), 20000);
        QCOMPARE(withPrefix(logLines(first), QStringLiteral("frame ")), expectedFrames() << QStringLiteral("run"));
        QVERIFY(logLines(first).contains(QStringLiteral("ended")));
        QVERIFY(waitUntil([&firstPid] { return !processRuns(firstPid.first().toLongLong()); }, 3000));
        QCOMPARE(withPrefix(logLines(fresh), QStringLiteral("args ")), QStringList({"/task:download"}));
        if (freshListens) {
            // It took the name: the first one no longer answered there.
            QVERIFY(logLines(fresh).contains(QStringLiteral("listening")));
            QCOMPARE(withPrefix(logLines(fresh), QStringLiteral("frame ")), expectedFrames());
        } else {
            QVERIFY(timer.elapsed() >= 9000);
            const QStringList freshPid = withPrefix(logLines(fresh), QStringLiteral("pid "));
            QCOMPARE(freshPid.size(), 1);
            QVERIFY(waitUntil([&freshPid] { return !processRuns(freshPid.first().toLongLong()); }, 3000));
        }
    }

    // The program ending drops an order still on its way at once; nothing is started for it.
    void orderDroppedAtTheEndWaitsForNothing()
    {
        const QString log = useLog(QStringLiteral("dropped"));
        qputenv("QV_RECEIVER_BUSY_MS", "3000");
        QCOMPARE(StartBackgroundTransfer(1, receiver()), 1);
        qunsetenv("QV_RECEIVER_BUSY_MS");
        QCOMPARE(StartBackgroundTransfer(1, receiver()), 1);
        QTRY_COMPARE_WITH_TIMEOUT(withPrefix(logLines(log), QStringLiteral("frame ")).size(), 14, 5000);
        const QString after = useLog(QStringLiteral("dropped-after"));
        QElapsedTimer timer;
        timer.start();
        DropBackgroundTransferOrders();
        QVERIFY(timer.elapsed() < 500);
        QVERIFY(!BackgroundTransferOrderPending(1));
        QTest::qWait(300);
        QVERIFY(logLines(after).isEmpty());
    }

    void realVespoTakesItsOrders()
    {
        // The settings name no database: Vespo takes its orders, fails to connect and ends.
        int result = 0;
        QVERIFY(startAndDeliver(1, QvTest::binFolder() + QStringLiteral("/vespo"), &result));
        QCOMPARE(result, 1);
        QVERIFY(waitUntil([] { return !directionAnswers(1); }, 10000));
    }

    void noPasswordInTraceOrLogs()
    {
        const QString log = useLog(QStringLiteral("secrets"));
        TraceReports reports;
        int result = 0;
        QVERIFY(startAndDeliver(2, receiver(), &result));
        QCOMPARE(result, 1);
        qputenv("QV_RECEIVER_SILENT", "1");
        useLog(QStringLiteral("secrets-silent"));
        QVERIFY(startAndDeliver(1, receiver(), &result, 20000));
        qunsetenv("QV_RECEIVER_SILENT");
        QVERIFY(withPrefix(logLines(log), QStringLiteral("frame ")).contains(QStringLiteral("init@dbRemotePass=")
                                                                            + remoteSecret));
        QStringList texts = reports.descriptions;
        texts << lastErrorText() << lblDDE().lastError() << BuildStackText();
        for (const QString &text : std::as_const(texts)) {
            QVERIFY(!text.contains(localSecret));
            QVERIFY(!text.contains(remoteSecret));
        }
        // No file of the run's home (settings, logs) holds either password but the receivers' records.
        QDirIterator files(QvTest::homeFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.fileName().startsWith(m_logs.path()))
                continue;   // the receivers' own records
            if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains(localSecret.toUtf8()) && !bytes.contains(remoteSecret.toUtf8()),
                     qPrintable(file.fileName()));
        }
    }
};

QV_TEST_MAIN(TestAppTransfer)
#include "tst_app_transfer.moc"
