// Vespo as Quorvel meets it: the commands it takes, its start as a process (the task switch,
// one instance per direction, a name left by a killed instance, the idle limit, "SLEEP"), and
// whole runs of the program told by a sender as Quorvel tells it, on both engines, with the
// notices caught by a stand-in for Quorvel's receiver; a task queued while a run ends, told
// without holding the caller, and an order dropped at the end of Quorvel; and the refusal of a
// peer of another user.

#include "RecordingServer.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TransferFixture.h"

#include "app/BackgroundTransfer.h"
#include "app/DdeSenderLabel.h"
#include "common/CommandLine.h"
#include "data/connection/ConnectionRoster.h"
#include "data/connection/dbConnection.h"
#include "files/UploadFailureNote.h"
#include "system/MachineID.h"
#include "transfer/TransferCommands.h"
#include "transfer/bgModMain.h"
#include "transfer/channel/ChannelFrame.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>
#include <QElapsedTimer>
#include <QImage>
#include <QLocalSocket>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Short names for the fixture's two machine identifiers. A task carries one of them, so two
// programs can work on one database while each takes the tasks of its own machine.
const QString machineA = TransferFixture::machineA;
const QString machineB = TransferFixture::machineB;
const QString trickyRole = QStringLiteral("qv_vespo_tricky");
// Besides the separators of an init command this holds a blank, a quote that has to be doubled in
// SQL and a letter outside ASCII. Its first five characters, "Pa=ss", serve as the wrong password
// in wrongPasswordEndsTheRunWithEveryTaskQueued.
const QString trickyPassword = QStringLiteral("Pa=ss@wo;rd'q \u00e9");

// Paints a diagonal gradient and encodes it in memory, giving real picture files without test data
// on disk. A QImage made from a size starts with undefined pixels, so the fill has to cover the
// whole rectangle.
QByteArray imageBytes(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    // The painter has to let go of the image before it is encoded; until then painting may still
    // be unfinished.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// QCOMPARE wants both sides of one type; the cast makes the count an int, to be compared with
// plain literals whatever integer type count() returns.
int countOf(const QStringList &texts, const QString &text)
{
    return int(texts.count(text));
}

// A private runtime folder of the user for one simulated machine; its "quorvel" folder made.
QString machineRuntimeFolder(const QString &name)
{
    const QString folder = QvTest::homeFolder() + QLatin1Char('/') + name;
    // mkpath makes the missing parents too but leaves their modes to the umask, so both folders
    // are narrowed to their owner afterwards, as a runtime folder has to be.
    QDir().mkpath(folder + QStringLiteral("/quorvel"));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ::chmod(QFile::encodeName(folder + QStringLiteral("/quorvel")).constData(), 0700);
    return folder;
}

} // namespace

// Drives the vespo program from outside. A test fills the database through m_db, starts vespo,
// sends it the texts of TransferCommandTexts over its socket, and then judges the run by task and
// file states, stored contents, cache files and the notices a RecordingServer caught. The tests of
// the commands need no process and work on a bgModMain directly. In task and file states 1 is
// waiting, 2 in progress and 3 done. QTest runs the slots in the order they are declared, with
// cleanup() after each of them and after each data row.
class tst_transfer : public QObject
{
    Q_OBJECT

    TransferFixture m_db;
    // Owns the programs startVespo started. They are held by pointer so that the raw pointers
    // handed out stay valid while the vector grows; cleanup() ends them, so no such pointer may be
    // kept beyond its test.
    std::vector<std::unique_ptr<QProcess>> m_processes;

    // Starts vespo with the arguments; runtimeFolder replaces the runtime folder of the run.
    QProcess *startVespo(const QStringList &arguments, const QString &runtimeFolder = QString(),
                         const QStringList &environment = QStringList())
    {
        // The process inherits the environment of the test with a few values replaced. The caller
        // gets a borrowed pointer; m_processes keeps the object.
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!runtimeFolder.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        // Each entry reads NAME=value and is cut at its first "=" only: "QV_VESPO_IDLE_MS=800"
        // gives the name QV_VESPO_IDLE_MS and the value 800, and a value may hold further "="
        // signs.
        for (const QString &pair : environment)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        process->setProcessEnvironment(env);
        // The program's output goes straight to the output of the test, where its messages stand
        // beside the failure they belong to, and no pipe has to be emptied.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QvTest::binFolder() + QStringLiteral("/vespo"), arguments);
        // Callers use the state and the process id at once, so the start is waited for here. A
        // running process need not be listening yet: tests probe its socket, or connect with
        // retries.
        process->waitForStarted(10000);
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    // Waits for the process to end (up to timeoutMs), reading the peak of its resident memory
    // (VmHWM, in KiB) as it runs: the last reading before it ended.
    static qint64 peakMemoryUntilFinished(QProcess &process, int timeoutMs)
    {
        // The path is made while the process runs, since QProcess gives 0 as the id of a process
        // that has ended. Called too late, the function finds no status file and returns 0.
        const QString status = QStringLiteral("/proc/%1/status").arg(process.processId());
        qint64 peak = 0;
        QDeadlineTimer deadline(timeoutMs);
        // Ends with the process or at the deadline. The result does not tell which, so the caller
        // has to look at the state afterwards.
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QFile file(status);
            if (file.open(QIODevice::ReadOnly)) {
                for (const QByteArray &line : file.readAll().split('\n')) {
                    // A line such as "VmHWM:    20480 kB" loses its first six characters, then the
                    // blanks around it, and its first word, 20480, is the number. A process that
                    // is just ending may show no such line; the peak read before then stays.
                    if (line.startsWith("VmHWM:"))
                        peak = std::max(peak, line.mid(6).trimmed().split(' ').first().toLongLong());
                }
            }
            // Serves as the pause between two readings and also lets QProcess notice the end of
            // the program; with a plain sleep the state would stay at Running, as no event loop
            // turns here.
            process.waitForFinished(20);
        }
        return peak;
    }

    // Connects as Quorvel does (retrying while the new process starts) and sends the texts.
    static int tell(const QString &serverPath, const QStringList &texts)
    {
        // The sender lives for this call only, so its connection is closed on return while the
        // program works on. The result is -1 without a connection, otherwise that of sendAll,
        // where the tests expect 1.
        ddeSender sender;
        if (sender.connectTo(serverPath, ddeSender::startRetryLimitMs) != 1)
            return -1;
        return sender.sendAll(texts);
    }

    // The socket of a program that was given a runtime folder of its own; VespoServerPath serves
    // for programs that share the folder of the test. Direction 1 is upload, and any other number
    // gives the download name.
    static QString serverIn(const QString &runtimeFolder, int direction)
    {
        return runtimeFolder + (direction == 1 ? QStringLiteral("/quorvel/vespohost-bgUploadTask")
                                               : QStringLiteral("/quorvel/vespohost-bgDownloadTask"));
    }

    // Opens and empties the server database, then makes the role ready to log on. False means that
    // one of these steps failed, and the test cannot go on.
    bool useServerWithTrickyRole()
    {
        if (!m_db.use(QStringLiteral("postgres"), QStringLiteral("qv_tst_transfer")) || !m_db.clear())
            return false;
        QSqlQuery q(currentConnection().database());
        // The result is left aside on purpose: roles belong to the whole server, not to one
        // database, so the role may exist from an earlier run. The ALTER ROLE below sets its
        // password in both cases.
        q.exec(QStringLiteral("CREATE ROLE ") + trickyRole + QStringLiteral(" LOGIN"));
        // ALTER ROLE takes no bound values, so the password goes into the statement as a literal
        // with its quote doubled: rd'q becomes rd''q.
        QString literal = trickyPassword;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        // The role may read and change the two tables but neither insert nor delete rows. A run
        // that needed more rights than these would fail in the tests that log on with it.
        return q.exec(QStringLiteral("ALTER ROLE ") + trickyRole + QStringLiteral(" LOGIN PASSWORD '") + literal
                      + QLatin1Char('\''))
               && q.exec(QStringLiteral("GRANT SELECT, UPDATE ON KS_sysTasks, KS_sysFiles TO ") + trickyRole);
    }

    // The frames for the open server database, logging on as the role with the tricky password.
    QStringList trickyFrames(const QString &machid, const QString &cacheRoot)
    {
        // Host, port and database name come from the connection the test has open; name and
        // password are those of the role. The password is the text at index 10 of the result,
        // which wrongPasswordEndsTheRunWithEveryTaskQueued relies on.
        dbConnection conn;
        const dbConnection &open = currentConnection();
        conn.dbProvider = 2;
        conn.sRemoteHostName = open.sRemoteHostName;
        conn.sRemotePort = open.sRemotePort;
        conn.sRemoteDBName = open.sRemoteDBName;
        conn.sRemoteUname = trickyRole;
        conn.sRemotePass = trickyPassword;
        return TransferCommandTexts(conn, machid, cacheRoot);
    }

private Q_SLOTS:
    // QTest calls this after each test function and data row, also after a failed one. A program
    // left running would keep the name of its direction, and the next test would talk to it
    // instead of its own.
    void cleanup()
    {
        for (auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                // A kill rather than a request to end, since a program may be holding or sleeping.
                // It leaves the socket's name behind, which the next instance of that direction
                // takes over.
                process->kill();
                process->waitForFinished(5000);
            }
        }
        m_processes.clear();
    }

    // ---- commands ----------------------------------------------------------------------

    void taskSwitch_data()
    {
        // The value is whatever stands behind "/task:" up to the end of the text, blanks and
        // further switches included. The direction comes from the whole value, so "upload" gives
        // 1, "download" gives 2 and anything longer or spelt otherwise gives 0.
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("direction");
        QTest::newRow("upload") << QStringLiteral("/task:upload") << QStringLiteral("upload") << 1;
        QTest::newRow("download") << QStringLiteral("/task:download") << QStringLiteral("download") << 2;
        QTest::newRow("after another word") << QStringLiteral("-x /task:download") << QStringLiteral("download") << 2;
        // The value is found as it was written but matches no direction: upper and lower case
        // count.
        QTest::newRow("other case") << QStringLiteral("/task:Upload") << QStringLiteral("Upload") << 0;
        // The case of the switch's name counts as well, so here the switch is not found at all and
        // the value is empty.
        QTest::newRow("switch name in capitals") << QStringLiteral("/TASK:upload") << QString() << 0;
        QTest::newRow("a word behind") << QStringLiteral("/task:upload x") << QStringLiteral("upload x") << 0;
        // The blank is not trimmed away. "upload " is another value than "upload", so it names no
        // direction.
        QTest::newRow("a blank behind") << QStringLiteral("/task:upload ") << QStringLiteral("upload ") << 0;
        QTest::newRow("first switch counts") << QStringLiteral("/task:upload /task:download")
                                             << QStringLiteral("upload /task:download") << 0;
        QTest::newRow("none") << QString() << QString() << 0;
    }

    void taskSwitch()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, value);
        QFETCH(int, direction);
        // The text belongs to the whole process, not to one object, which is why it is emptied
        // again at the end.
        setCommandLineText(commandLine);
        QCOMPARE(bgModMain::GetTaskSwitchValue(QStringLiteral("task")), value);
        QCOMPARE(bgModMain::DirectionOfSwitch(value), direction);
        setCommandLineText(QString());
    }

    // The thirteen texts Quorvel sends, in their order, and what they set.
    void theProtocolsFramesFillTheSettings()
    {
        bgModMain module;
        // In the program the task switch gives the direction. Here it is set by hand, for without
        // one the closing "run" would be answered with Ignored.
        module.direction = 1;
        dbConnection conn;
        // The provider is the server, yet the settings of the local database are filled too: all
        // twelve settings are sent whatever the provider is, so the position of each text in the
        // list is fixed.
        conn.dbProvider = 2;
        conn.sLocalDBFolder = QStringLiteral("/home/u/Quorvel/data/db/");
        conn.sLocalDBName = QStringLiteral("norbdb.ksdb");
        conn.sLocalPass = QStringLiteral("l0cal=pass");
        conn.sRemoteHostName = QStringLiteral("db.example.org");
        conn.sRemoteServiceName = QStringLiteral("SQLEXPRESS");
        conn.sRemotePort = QStringLiteral("5433");
        conn.sRemoteDBName = QStringLiteral("quorvel");
        conn.sRemoteUname = QStringLiteral("j\u00fcrgen");
        // Separators and a line break inside the value: a text is cut at its first "@" and its
        // first "=" only, and the rest arrives unchanged.
        conn.sRemotePass = QStringLiteral("a=b@c;d\ne");
        // Folder and name of the local database travel joined in one text, dbLocalPath, while the
        // parts of the server connection travel one by one.
        const QStringList frames = TransferCommandTexts(conn, machineA, QStringLiteral("/home/u/Quorvel/data/cache/"));
        QCOMPARE(frames, (QStringList{
                             QStringLiteral("init@machid=") + machineA,
                             QStringLiteral("init@dbProvider=2"),
                             QStringLiteral("init@cacheRoot=/home/u/Quorvel/data/cache/"),
                             QStringLiteral("init@dbLocalPath=/home/u/Quorvel/data/db/norbdb.ksdb"),
                             QStringLiteral("init@dbLocalPass=l0cal=pass"),
                             QStringLiteral("init@dbRemoteHost=db.example.org"),
                             QStringLiteral("init@dbRemoteService=SQLEXPRESS"),
                             QStringLiteral("init@dbRemotePort=5433"),
                             QStringLiteral("init@dbRemoteDBname=quorvel"),
                             QStringLiteral("init@dbRemoteUname=j\u00fcrgen"),
                             QStringLiteral("init@dbRemotePass=a=b@c;d\ne"),
                             QStringLiteral("init@eventInterval=1"),
                             QStringLiteral("run"),
                         }));
        // Indexes 0 to 11 are settings and 12 is the "run" that uses them. The order matters to a
        // real program, since a "run" has to find its settings in place.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(module.DispatchDdeCommand(frames.at(i)), bgModMain::DdeCommand::Init);
        QCOMPARE(module.DispatchDdeCommand(frames.at(12)), bgModMain::DdeCommand::Run);
        const TransferSettings &s = module.settings;
        QCOMPARE(s.machid, machineA);
        QCOMPARE(s.dbprovider, 2);
        QCOMPARE(s.cacheroot, QStringLiteral("/home/u/Quorvel/data/cache/"));
        QCOMPARE(s.dblocalpath, QStringLiteral("/home/u/Quorvel/data/db/norbdb.ksdb"));
        QCOMPARE(s.dblocalpass, QStringLiteral("l0cal=pass"));
        QCOMPARE(s.dbremotehost, QStringLiteral("db.example.org"));
        QCOMPARE(s.dbremoteservice, QStringLiteral("SQLEXPRESS"));
        QCOMPARE(s.dbremoteport, QStringLiteral("5433"));
        QCOMPARE(s.dbremotedbname, QStringLiteral("quorvel"));
        QCOMPARE(s.dbremoteuname, QStringLiteral("j\u00fcrgen"));
        QCOMPARE(s.dbremotepass, QStringLiteral("a=b@c;d\ne"));
        QCOMPARE(s.eventinterval, 1);
    }

    void commands_data()
    {
        // The last three columns are the settings expected afterwards. They start as "kept", 1 and
        // "kept", so a row that shows these values says that the command left them alone.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");  // bgModMain::DdeCommand
        QTest::addColumn<QString>("machid");
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("password");
        const int init = int(bgModMain::DdeCommand::Init);
        const int ignored = int(bgModMain::DdeCommand::Ignored);
        const QString keep = QStringLiteral("kept");
        // The key is matched without regard to case, unlike the command word before the "@": INIT
        // is ignored a few rows below.
        QTest::newRow("key in capitals") << QStringLiteral("init@MACHID=m1") << init << QStringLiteral("m1") << 1 << keep;
        QTest::newRow("key in mixed case") << QStringLiteral("init@dbRemotePass=x") << init << keep << 1
                                           << QStringLiteral("x");
        QTest::newRow("command word in capitals") << QStringLiteral("INIT@machid=m2") << ignored << keep << 1 << keep;
        // Without "=" there is nothing to set. The command still counts as Init, as it does for an
        // unknown key, so the kind alone does not tell that a setting changed.
        QTest::newRow("argument without =") << QStringLiteral("init@machid") << init << keep << 1 << keep;
        QTest::newRow("unknown key") << QStringLiteral("init@colour=red") << init << keep << 1 << keep;
        // An empty value is a value: it replaces the old one instead of leaving it.
        QTest::newRow("empty value") << QStringLiteral("init@machid=") << init << QString() << 1 << keep;
        QTest::newRow("value with = @ ;") << QStringLiteral("init@dbremotepass=p=w@x;y=") << init << keep << 1
                                          << QStringLiteral("p=w@x;y=");
        // Halves go to the even neighbour. The two rows belong together: rounding up would turn
        // 2.5 into 3, and cutting off would turn 1.5 into 1, while both have to give 2.
        QTest::newRow("provider 2.5 to even") << QStringLiteral("init@dbProvider=2.5") << init << keep << 2 << keep;
        QTest::newRow("provider 1.5 to even") << QStringLiteral("init@dbProvider=1.5") << init << keep << 2 << keep;
        // The number at the start counts and the text behind it is passed over.
        QTest::newRow("provider with text behind") << QStringLiteral("init@dbProvider=2 (server)") << init << keep << 2
                                                   << keep;
        // A text without a number sets the provider to 0; it does not keep the old 1.
        QTest::newRow("provider not a number") << QStringLiteral("init@dbProvider=two") << init << keep << 0 << keep;
        QTest::newRow("run") << QStringLiteral("run") << int(bgModMain::DdeCommand::Run) << keep << 1 << keep;
        // An argument behind "run" changes nothing about the command.
        QTest::newRow("run with an argument") << QStringLiteral("run@now") << int(bgModMain::DdeCommand::Run) << keep
                                              << 1 << keep;
        QTest::newRow("Run") << QStringLiteral("Run") << ignored << keep << 1 << keep;
        QTest::newRow("SLEEP") << QStringLiteral("SLEEP") << int(bgModMain::DdeCommand::Sleep) << keep << 1 << keep;
        QTest::newRow("sleep") << QStringLiteral("sleep") << ignored << keep << 1 << keep;
        QTest::newRow("beep") << QStringLiteral("beep") << ignored << keep << 1 << keep;
        QTest::newRow("empty") << QString() << ignored << keep << 1 << keep;
        // An empty command word is ignored even with a well-formed setting behind it, so machid
        // stays "kept".
        QTest::newRow("only @") << QStringLiteral("@machid=x") << ignored << keep << 1 << keep;
    }

    void commands()
    {
        QFETCH(QString, command);
        QFETCH(int, kind);
        QFETCH(QString, machid);
        QFETCH(int, provider);
        QFETCH(QString, password);
        // A fresh module for each row, with a direction set so that the "run" rows are not
        // refused, and with known values that show which setting a command touched.
        bgModMain module;
        module.direction = 2;
        // ApplyInitSetting takes the part behind the "@", so no command word is given here.
        module.ApplyInitSetting(QStringLiteral("machid=kept"));
        module.ApplyInitSetting(QStringLiteral("dbprovider=1"));
        module.ApplyInitSetting(QStringLiteral("dbremotepass=kept"));
        // The kind is compared as an int because the data column holds an int; the enum has no
        // column type of its own here.
        QCOMPARE(int(module.DispatchDdeCommand(command)), kind);
        QCOMPARE(module.settings.machid, machid);
        QCOMPARE(module.settings.dbprovider, provider);
        QCOMPARE(module.settings.dbremotepass, password);
    }

    void runNeedsADirection()
    {
        // A module with no direction set does not know which queue to work on, so it has to refuse
        // the command rather than pick one.
        bgModMain module;
        QCOMPARE(module.DispatchDdeCommand(QStringLiteral("run")), bgModMain::DdeCommand::Ignored);
    }

    // ---- start-up as a process ---------------------------------------------------------

    void startWithoutAValidTaskEndsAfterASecondWithoutListening_data()
    {
        // The arguments reach the program as separate words, and in the row with a blank behind,
        // the blank is part of the one argument. They are the same forms that taskSwitch_data
        // gives direction 0.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("other case") << QStringList{QStringLiteral("/task:Upload")};
        QTest::newRow("a word behind") << QStringList{QStringLiteral("/task:upload"), QStringLiteral("x")};
        QTest::newRow("a blank behind") << QStringList{QStringLiteral("/task:upload ")};
        QTest::newRow("no switch") << QStringList();
    }

    void startWithoutAValidTaskEndsAfterASecondWithoutListening()
    {
        QFETCH(QStringList, arguments);
        QElapsedTimer clock;
        // Started before the process, so the measured time includes its start and cannot come out
        // shorter than the program's own wait.
        clock.start();
        QProcess *vespo = startVespo(arguments);
        // Long enough for a program that meant to listen to have made its socket, and well inside
        // the second it waits. Neither name may exist beforehand: keep this test ahead of those
        // that kill a program, since a killed instance leaves its name behind.
        QThread::msleep(400);
        QVERIFY(!QFileInfo::exists(VespoServerPath(1)));
        QVERIFY(!QFileInfo::exists(VespoServerPath(2)));
        QVERIFY(vespo->waitForFinished(10000));
        // The program waits a second; 900 leaves 100 ms for the coarseness of timers.
        QVERIFY(clock.elapsed() >= 900);
        QCOMPARE(vespo->exitStatus(), QProcess::NormalExit);
        QCOMPARE(vespo->exitCode(), 0);
    }

    void oneInstancePerDirection()
    {
        QProcess *upload = startVespo({QStringLiteral("/task:upload")});
        // The first program has to be listening before the second one starts, otherwise either of
        // them could get the name.
        QTRY_VERIFY_WITH_TIMEOUT(ddeSender::probe(VespoServerPath(1)), 10000);
        QElapsedTimer clock;
        clock.start();
        QProcess *second = startVespo({QStringLiteral("/task:upload")});
        QVERIFY(second->waitForFinished(10000));
        // The second copy gives way at once; the limit leaves room for a busy machine.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(upload->state(), QProcess::Running);
        // The second copy must not have removed or replaced the socket on its way out: the name
        // still has to lead to a listening program.
        QVERIFY(ddeSender::probe(VespoServerPath(1)));
        // A download instance runs beside it.
        QProcess *download = startVespo({QStringLiteral("/task:download")});
        // The name belongs to a direction, so the running upload instance does not keep a download
        // instance from starting.
        QTRY_VERIFY_WITH_TIMEOUT(ddeSender::probe(VespoServerPath(2)), 10000);
        QCOMPARE(download->state(), QProcess::Running);
        QCOMPARE(upload->state(), QProcess::Running);
    }

    void nameLeftByAKilledInstanceIsTakenOver()
    {
        QProcess *first = startVespo({QStringLiteral("/task:download")});
        QTRY_VERIFY_WITH_TIMEOUT(ddeSender::probe(VespoServerPath(2)), 10000);
        // The kill leaves the program no chance to tidy up, which makes the state the next two
        // checks confirm: the name exists but nobody answers behind it.
        first->kill();
        QVERIFY(first->waitForFinished(5000));
        QVERIFY(QFileInfo::exists(VespoServerPath(2)));
        QVERIFY(!ddeSender::probe(VespoServerPath(2)));
        // The new instance has to tell such a dead name from a live one. Giving way because the
        // name exists, as a second copy does beside a live instance, would block the direction for
        // good.
        QProcess *second = startVespo({QStringLiteral("/task:download")});
        QTRY_VERIFY_WITH_TIMEOUT(ddeSender::probe(VespoServerPath(2)), 10000);
        QCOMPARE(second->state(), QProcess::Running);
    }

    void waitingInstanceEndsAfterItsIdleLimit()
    {
        QElapsedTimer clock;
        clock.start();
        // The environment value shortens the idle limit to 800 ms so that the test need not sit
        // through the usual one.
        QProcess *vespo = startVespo({QStringLiteral("/task:upload")}, QString(), {QStringLiteral("QV_VESPO_IDLE_MS=800")});
        QTRY_VERIFY_WITH_TIMEOUT(ddeSender::probe(VespoServerPath(1)), 10000);
        // Settings do not keep it: only "run" does.
        QCOMPARE(tell(VespoServerPath(1), {QStringLiteral("init@machid=x")}), 1);
        QVERIFY(vespo->waitForFinished(10000));
        // The clock started before the process, so less than the limit would mean an early end; 50
        // ms are left for the coarseness of timers.
        QVERIFY(clock.elapsed() >= 750);
        QCOMPARE(vespo->exitCode(), 0);
        // A program that ends by itself takes its name with it, unlike a killed one.
        QVERIFY(!QFileInfo::exists(VespoServerPath(1)));
    }

    void sleepHoldsTheCommandsThatFollow()
    {
        startVespo({QStringLiteral("/task:upload")});
        ddeSender sender;
        // Connecting is retried for up to ten seconds, so no probe is needed while the program
        // starts.
        QCOMPARE(sender.connectTo(VespoServerPath(1), 10000), 1);
        QElapsedTimer clock;
        clock.start();
        // "SLEEP" is acknowledged before the sleep begins, so this call returns quickly; only what
        // follows is held.
        QCOMPARE(sender.send(QStringLiteral("SLEEP")), 1);
        QVERIFY(clock.elapsed() < 1000);
        QThread::msleep(300);  // the diagnostic starts 100 ms after its command
        // The next acknowledgement comes when the program wakes, so the sender has to be ready to
        // wait longer than that.
        sender.setFrameTimeoutMs(10000);
        QCOMPARE(sender.send(QStringLiteral("init@machid=x")), 1);
        // Measured from before "SLEEP". If the setting were answered during the sleep, this would
        // come out at a little over the 300 ms waited above.
        QVERIFY(clock.elapsed() >= 2500);
    }

    // ---- whole runs of the program -----------------------------------------------------

    // Upload on machine A and download on machine B, both programs on one database file, each
    // machine with its own cache folder, runtime folder and machine identifier.
    void uploadAndDownloadOnALocalDatabaseFile()
    {
        QVERIFY(m_db.use(QStringLiteral("sqlite"), QStringLiteral("qv_tst_transfer")));
        QVERIFY(m_db.clear());
        const QString cacheA = TransferFixture::newCacheRoot();
        const QString cacheB = TransferFixture::newCacheRoot();
        const QString runA = machineRuntimeFolder(QStringLiteral("runA"));
        const QString runB = machineRuntimeFolder(QStringLiteral("runB"));
        const QString sub = QStringLiteral("01F");
        // One name has up to two cache files: ".ccb" ends up in fBinOriginal and ".ccp" in
        // fBinPreview. The first file here has both and the second only ".ccb", so both cases pass
        // through the two runs.
        const QString picture = TransferFixture::hexName(0xA1);
        const QString large = TransferFixture::hexName(0xA2);
        const QByteArray png = imageBytes(1600, 1200, "PNG");
        const QByteArray jpeg = imageBytes(600, 450, "JPG");
        // At 40 MiB the transfer lasts long enough for the polling loops below to see the programs
        // at work.
        const QByteArray big = TransferFixture::everyByte(40 * 1024 * 1024);
        QVERIFY(TransferFixture::writeCacheFile(cacheA, sub, picture, QStringLiteral(".ccb"), png));
        QVERIFY(TransferFixture::writeCacheFile(cacheA, sub, picture, QStringLiteral(".ccp"), jpeg));
        QVERIFY(TransferFixture::writeCacheFile(cacheA, sub, large, QStringLiteral(".ccb"), big));
        const int first = m_db.addFile(sub, picture, 1);
        const int second = m_db.addFile(sub, large, 1);
        const int up1 = m_db.addTask(1, machineA, first, 1);
        // The larger last argument places this task behind the first one. The notices of the
        // download run are compared in that order.
        const int up2 = m_db.addTask(1, machineA, second, 1, 20240101120001);
        // The fixture's identifiers are tested as truth values: a 0 means that a row was not
        // added.
        QVERIFY(first && second && up1 && up2);

        // Stands where a program with runA as its runtime folder looks for Quorvel, and has to
        // listen before the run sends its first notice.
        RecordingServer quorvelA(runA + QStringLiteral("/quorvel/Quorvel-QuorvelNotify"), ddeServer::AckMode::AtOnce);
        QCOMPARE(quorvelA.startListening(), 1);
        const QString dbPath = currentConnection().getLocalDBfullPath();
        QProcess *upload = startVespo({QStringLiteral("/task:upload")}, runA);
        QCOMPARE(tell(serverIn(runA, 1), TransferCommandTexts(currentConnection(), machineA, cacheA)), 1);
        // The highest number of holders seen while the program runs. The test's own connection is
        // one of them, so 2 means that the program's connection joined it; a run that was not
        // counted would leave 1.
        int most = 0;
        QElapsedTimer clock;
        clock.start();
        while (upload->state() != QProcess::NotRunning && clock.elapsed() < 30000) {
            most = qMax(most, ConnectionRoster::countHolders(dbPath));
            // A short pause that also lets QProcess notice the end, without which the loop would
            // go on to its 30 seconds.
            upload->waitForFinished(5);
        }
        QCOMPARE(upload->exitStatus(), QProcess::NormalExit);
        QCOMPARE(upload->exitCode(), 0);
        QCOMPARE(most, 2);  // Vespo's connection is counted while it works
        // The program's entry is gone again after its end, and only the connection of the test is
        // left.
        QCOMPARE(currentConnection().GetConnectionCount(), 1);
        for (int task : {up1, up2})
            QCOMPARE(m_db.taskStatus(task), 3);
        QCOMPARE(m_db.uploadStatus(first), 3);
        QCOMPARE(m_db.uploadStatus(second), 3);
        QCOMPARE(m_db.content(first, QStringLiteral("fBinOriginal")), png);
        QCOMPARE(m_db.content(first, QStringLiteral("fBinPreview")), jpeg);
        QCOMPARE(m_db.content(second, QStringLiteral("fBinOriginal")), big);
        // The notices are handled on the receiver's side and may still be on their way when the
        // program has ended. Two files with two notices each make four.
        QTRY_VERIFY_WITH_TIMEOUT(quorvelA.handled.load() == 4, 5000);
        const QStringList noticesA = quorvelA.received();
        QCOMPARE(noticesA.size(), 4);
        QCOMPARE(countOf(noticesA, QStringLiteral("UploadNotify@%1").arg(first)), 2);
        QCOMPARE(countOf(noticesA, QStringLiteral("UploadNotify@%1").arg(second)), 2);

        // Machine B, whose cache has no sub folder yet, fetches both.
        const int down1 = m_db.addTask(2, machineB, first, 1);
        const int down2 = m_db.addTask(2, machineB, second, 1, 20240101120001);
        RecordingServer quorvelB(runB + QStringLiteral("/quorvel/Quorvel-QuorvelNotify"), ddeServer::AckMode::AtOnce);
        QCOMPARE(quorvelB.startListening(), 1);
        QProcess *download = startVespo({QStringLiteral("/task:download")}, runB);
        QCOMPARE(tell(serverIn(runB, 2), TransferCommandTexts(currentConnection(), machineB, cacheB)), 1);
        // Quorvel opens the full file as soon as it exists: it must never be seen half written.
        const QString largePath = cacheB + sub + QLatin1Char('/') + large + QStringLiteral(".ccb");
        int wrongSizes = 0;
        clock.restart();
        while (download->state() != QProcess::NotRunning && clock.elapsed() < 30000) {
            // Made anew in each turn, because a QFileInfo keeps what it has read and would go on
            // reporting the first size.
            const QFileInfo seen(largePath);
            if (seen.exists() && seen.size() != big.size())
                ++wrongSizes;
            download->waitForFinished(10);
        }
        QCOMPARE(download->exitCode(), 0);
        QCOMPARE(wrongSizes, 0);
        QCOMPARE(m_db.taskStatus(down1), 3);
        QCOMPARE(m_db.taskStatus(down2), 3);
        QCOMPARE(m_db.uploadStatus(first), 3);
        QCOMPARE(TransferFixture::readCacheFile(cacheB, sub, picture, QStringLiteral(".ccb")), png);
        QCOMPARE(TransferFixture::readCacheFile(cacheB, sub, picture, QStringLiteral(".ccp")), jpeg);
        QCOMPARE(TransferFixture::readCacheFile(cacheB, sub, large, QStringLiteral(".ccb")), big);
        // The second file has no preview, so the download must not leave an empty ".ccp" in its
        // place: null is expected here, not just empty bytes.
        QVERIFY(TransferFixture::readCacheFile(cacheB, sub, large, QStringLiteral(".ccp")).isNull());
        // A download sends one notice for each file where an upload sends two, so two files give
        // two.
        QTRY_VERIFY_WITH_TIMEOUT(quorvelB.handled.load() == 2, 5000);
        QCOMPARE(quorvelB.received(), (QStringList{QStringLiteral("DownloadNotify@%1").arg(first),
                                                   QStringLiteral("DownloadNotify@%1").arg(second)}));
        QCOMPARE(quorvelA.received().size(), 4);  // machine A hears nothing of B's run
    }

    // The server database, logged on as a role whose password holds "=", "@", ";" and a quote:
    // the password arrives whole and opens the database. Two "run"s within 100 ms give one run:
    // of 101 queued tasks 100 are done and one waits.
    void serverRunWithATrickyPasswordAndTwoRuns()
    {
        QV_REQUIRE_PG();
        QVERIFY(useServerWithTrickyRole());
        const QString cache = TransferFixture::newCacheRoot();
        QList<int> files;
        // The tasks are queued in the order of n, by the number added to the last argument, and
        // each file holds its own n as text. That tells which task has to be left over and whether
        // a content landed in the right row.
        for (int n = 0; n < 101; ++n) {
            const QString name = TransferFixture::hexName(0xB00 + n);
            QVERIFY(TransferFixture::writeCacheFile(cache, QStringLiteral("002"), name, QStringLiteral(".ccb"),
                                                    QByteArray::number(n)));
            const int file = m_db.addFile(QStringLiteral("002"), name, 1);
            QVERIFY(m_db.addTask(1, machineA, file, 1, 20240101120000 + n));
            files << file;
        }
        RecordingServer quorvel(QuorvelNotifyServerPath(), ddeServer::AckMode::AtOnce);
        QCOMPARE(quorvel.startListening(), 1);
        QProcess *upload = startVespo({QStringLiteral("/task:upload")});
        // The frames end with a "run" already and a second one is added, so two of them arrive
        // right after each other on one connection.
        QCOMPARE(tell(VespoServerPath(1), trickyFrames(machineA, cache) << QStringLiteral("run")), 1);
        QVERIFY(upload->waitForFinished(60000));
        QCOMPARE(upload->exitCode(), 0);
        for (int n = 0; n < 100; ++n)
            QCOMPARE(m_db.uploadStatus(files.at(n)), 3);
        // One run takes at most 100 tasks. Had the second "run" started another one, this last
        // file would be at 3 as well.
        QCOMPARE(m_db.uploadStatus(files.last()), 1);
        QCOMPARE(m_db.content(files.at(7), QStringLiteral("fBinOriginal")), QByteArray("7"));
        // 100 files with two notices each.
        QTRY_VERIFY_WITH_TIMEOUT(quorvel.handled.load() == 200, 5000);
    }

    // A Vespo killed while it stores a file leaves the task and the row in progress; the next
    // run takes them again and stores the file whole.
    void killedUploadIsFinishedByTheNextRun_data() { TestPg::addEngineRows(); }
    void killedUploadIsFinishedByTheNextRun()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(m_db.use(engine, QStringLiteral("qv_tst_transfer")));
        QVERIFY(m_db.clear());
        const QString cache = TransferFixture::newCacheRoot();
        const QString sub = QStringLiteral("004");
        const QString name = TransferFixture::hexName(0xD01);
        // Storing 96 MiB takes long enough for the polling below to catch the upload in the
        // middle.
        const QByteArray big = TransferFixture::everyByte(96 * 1024 * 1024);
        QVERIFY(TransferFixture::writeCacheFile(cache, sub, name, QStringLiteral(".ccb"), big));
        const int file = m_db.addFile(sub, name, 1);
        const int task = m_db.addTask(1, machineA, file, 1);
        QVERIFY(file && task);
        RecordingServer quorvel(QuorvelNotifyServerPath(), ddeServer::AckMode::AtOnce);
        QCOMPARE(quorvel.startListening(), 1);
        // Both programs get the same texts, so nothing but the state left in the database tells
        // the second run what to do.
        const QStringList frames = TransferCommandTexts(currentConnection(), machineA, cache);

        QProcess *first = startVespo({QStringLiteral("/task:upload")});
        QCOMPARE(tell(VespoServerPath(1), frames), 1);
        // The reader gives the states of a file and its task in one text, "row=2 task=2" when both
        // are in progress.
        const auto states = m_db.stateReader();
        QElapsedTimer clock;
        clock.start();
        // Asks every 2 ms, since the kill has to fall between the start of the storing and its
        // end. The time limit keeps a run that never gets there from hanging the test.
        while (states(file) != QLatin1String("row=2 task=2") && clock.elapsed() < 30000)
            QThread::msleep(2);
        ::kill(pid_t(first->processId()), SIGKILL);
        QVERIFY(first->waitForFinished(10000));
        // Shows that the program was really ended by the signal and had not finished on its own
        // beforehand.
        QCOMPARE(first->exitStatus(), QProcess::CrashExit);
        // Nobody has reset the states: this is what the second program finds, and a run that took
        // only waiting tasks would pass over it.
        QCOMPARE(states(file), QStringLiteral("row=2 task=2"));

        QProcess *second = startVespo({QStringLiteral("/task:upload")});
        QCOMPARE(tell(VespoServerPath(1), frames), 1);
        QVERIFY(second->waitForFinished(60000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(states(file), QStringLiteral("row=3 task=3"));
        QVERIFY(m_db.content(file, QStringLiteral("fBinOriginal")) == big);
    }

    // A file of 300 MB goes to the server and comes back whole; nothing of it reaches the
    // server's log, though the server logs every statement of the runs.
    void largeFileTravelsWholeAndStaysOutOfTheServersLog()
    {
        QV_REQUIRE_PG();
        QVERIFY(m_db.use(QStringLiteral("postgres"), QStringLiteral("qv_tst_transfer")));
        QVERIFY(m_db.clear());
        const auto run = m_db.statementRunner();
        QSqlQuery q(currentConnection().database());
        // The log lies beside the data folder of the server scripts/test starts.
        QVERIFY(q.exec(QStringLiteral("SHOW data_directory")) && q.next());
        // The log is looked for in the parent of the data folder: for a data folder /tmp/x/data it
        // is /tmp/x/server.log.
        const QString log = QFileInfo(q.value(0).toString()).path() + QStringLiteral("/server.log");
        QString literal = log;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        // The size is asked of the server, which reads the file with its own rights. Where the
        // file is missing or may not be read the statement fails and the result is -1.
        const auto logSize = [&]() -> qint64 {
            QSqlQuery size(currentConnection().database());
            return size.exec(QStringLiteral("SELECT (pg_stat_file('%1')).size").arg(literal)) && size.next()
                       ? size.value(0).toLongLong()
                       : -1;
        };
        const qint64 before = logSize();
        if (before < 0) {
            // Where the server tests are required a missing log is a failure, otherwise the test
            // is skipped. Without the log its main claim could not be checked.
            if (TestPg::required())
                QFAIL(qPrintable(QStringLiteral("The test server's log is not at ") + log));
            QSKIP("The server's log is not where scripts/test keeps it");
        }
        const QString database = currentConnection().sRemoteDBName;
        // A setting of the database holds for sessions that begin afterwards, so it reaches the
        // connections of the programs started below.
        QVERIFY(q.exec(QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(database)));
        // Runs on every way out, also when a check fails and returns early; otherwise the setting
        // would stay with the database for later tests.
        const auto unlog = qScopeGuard([&] {
            QSqlQuery reset(currentConnection().database());
            reset.exec(QStringLiteral("ALTER DATABASE %1 RESET log_statement").arg(database));
        });

        // The file is written a piece at a time (the test holds no copy of it), its hash taken
        // on the way; a piece of its middle is kept to look for in the log.
        constexpr qint64 size = 300LL * 1024 * 1024;
        constexpr qint64 pieceSize = 4 * 1024 * 1024;  // 75 pieces
        const QString cacheUp = TransferFixture::newCacheRoot();
        const QString cacheDown = TransferFixture::newCacheRoot();
        const QString sub = QStringLiteral("005");
        const QString name = TransferFixture::hexName(0xE01);
        QVERIFY(QDir().mkpath(cacheUp + sub) && QDir().mkpath(cacheDown + sub));
        const QString upPath = cacheUp + sub + QLatin1Char('/') + name + QStringLiteral(".ccb");
        const QString downPath = cacheDown + sub + QLatin1Char('/') + name + QStringLiteral(".ccb");
        // Two files of 300 MiB each would stay in the cache folders if a failed check ended the
        // test early.
        const auto removeFiles = qScopeGuard([&] {
            QFile::remove(upPath);
            QFile::remove(downPath);
        });
        QCryptographicHash written(QCryptographicHash::Sha256);
        QByteArray sample;
        {
            // The inner scope closes the file, so that its size is complete when it is checked
            // below.
            QFile out(upPath);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QByteArray piece(pieceSize, Qt::Uninitialized);
            // A fixed start value gives the same bytes in each run. It must not be 0, since
            // shifting and xoring zero yields zero for ever and the file would hold nothing but
            // zero bytes.
            quint64 state = 0x9E3779B97F4A7C15ULL;
            for (qint64 at = 0; at < size; at += pieceSize) {
                auto *words = reinterpret_cast<quint64 *>(piece.data());
                // Fills the whole piece, which was made without initial values: 4 MiB in words of
                // 8 bytes are 524288 words.
                for (qint64 i = 0; i < pieceSize / 8; ++i) {
                    state ^= state << 13;
                    state ^= state >> 7;
                    state ^= state << 17;
                    words[i] = state;
                }
                // The 38th piece, which begins 148 MiB into the file. mid() copies the 24 bytes,
                // so they outlast the next filling of the piece.
                if (at == 37 * pieceSize)
                    sample = piece.mid(4096, 24);
                written.addData(piece);
                QCOMPARE(out.write(piece), pieceSize);
            }
        }
        QCOMPARE(QFileInfo(upPath).size(), size);
        QCOMPARE(sample.size(), 24);
        const int file = m_db.addFile(sub, name, 1);
        QVERIFY(file && m_db.addTask(1, machineA, file, 1));
        RecordingServer quorvel(QuorvelNotifyServerPath(), ddeServer::AckMode::AtOnce);
        QCOMPARE(quorvel.startListening(), 1);

        QProcess *upload = startVespo({QStringLiteral("/task:upload")});
        QCOMPARE(tell(VespoServerPath(1), TransferCommandTexts(currentConnection(), machineA, cacheUp)), 1);
        QVERIFY(upload->waitForFinished(300000));
        // When the upload failed, the message shows the note kept for the file. Its path is made
        // from the cache path without the four characters ".ccb".
        QVERIFY2(m_db.uploadStatus(file) == 3,
                 qPrintable(UploadFailureNote::read(UploadFailureNote::pathFor(upPath.chopped(4)))));
        // Queued only now, because there is nothing to fetch before the upload has stored the
        // file.
        QVERIFY(m_db.addTask(2, machineB, file, 1));
        QProcess *download = startVespo({QStringLiteral("/task:download")});
        QCOMPARE(tell(VespoServerPath(2), TransferCommandTexts(currentConnection(), machineB, cacheDown)), 1);
        // The download streams to its file: its process never holds much of the file at once.
        const qint64 peakKiB = peakMemoryUntilFinished(*download, 300000);
        // peakMemoryUntilFinished returns at its deadline too; this tells a finished download from
        // one that ran out of time.
        QCOMPARE(download->state(), QProcess::NotRunning);
        // Half of the file is 150 MiB. A peak of 0 would mean that no reading succeeded, so it
        // counts as a failure and not as a small peak.
        QVERIFY2(peakKiB > 0 && peakKiB * 1024 < size / 2,
                 qPrintable(QStringLiteral("the download's process peaked at %1 MiB").arg(peakKiB / 1024)));
        QCOMPARE(QFileInfo(downPath).size(), size);
        // The hash reads from the device piece by piece, so the test itself does not hold the 300
        // MiB either.
        QCryptographicHash read(QCryptographicHash::Sha256);
        {
            QFile in(downPath);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QVERIFY(read.addData(&in));
        }
        QCOMPARE(read.result().toHex(), written.result().toHex());

        // What the server logged meanwhile: the statements, and nothing of the file.
        const qint64 after = logSize();
        // If the content were logged, the log would grow by hundreds of MiB; 1 MiB leaves ample
        // room for the statements themselves.
        QVERIFY2(after - before < 1024 * 1024, qPrintable(QStringLiteral("%1 bytes logged").arg(after - before)));
        // Reads just the part that was added since the first measurement, with the old size as the
        // offset and the growth as the length.
        QVERIFY(q.exec(QStringLiteral("SELECT pg_read_file('%1', %2, %3)").arg(literal).arg(before).arg(after - before))
                && q.next());
        const QString logged = q.value(0).toString();
        // Shows that statements were being logged at all. Without this the two checks that follow
        // would also pass on an empty log.
        QVERIFY2(logged.contains(QLatin1String("UPDATE KS_sysFiles")), qPrintable(logged.left(2000)));
        QVERIFY(!logged.contains(QString::fromLatin1(sample.toHex()), Qt::CaseInsensitive));
        // Half of the sample is looked for as well, which finds the content even if a break in the
        // logged text falls into its second half.
        QVERIFY(!logged.contains(QString::fromLatin1(sample.left(12).toHex()), Qt::CaseInsensitive));
        // Takes the 300 MiB out of the test database again.
        QVERIFY(run(QStringLiteral("DELETE FROM KS_sysFiles WHERE ID = %1").arg(file)));
    }

    void wrongPasswordEndsTheRunWithEveryTaskQueued()
    {
        QV_REQUIRE_PG();
        QVERIFY(useServerWithTrickyRole());
        const QString cache = TransferFixture::newCacheRoot();
        const QString name = TransferFixture::hexName(0xC01);
        QVERIFY(TransferFixture::writeCacheFile(cache, QStringLiteral("003"), name, QStringLiteral(".ccb"), "x"));
        const int file = m_db.addFile(QStringLiteral("003"), name, 1);
        const int task = m_db.addTask(1, machineA, file, 1);
        RecordingServer quorvel(QuorvelNotifyServerPath(), ddeServer::AckMode::AtOnce);
        QCOMPARE(quorvel.startListening(), 1);
        QStringList frames = trickyFrames(machineA, cache);
        // Index 10 is the place of dbRemotePass among the thirteen texts. The wrong password is
        // "Pa=ss", which is what cutting the right one at its "@" would leave.
        frames.replace(10, QStringLiteral("init@dbRemotePass=") + trickyPassword.left(5));
        QProcess *upload = startVespo({QStringLiteral("/task:upload")});
        QCOMPARE(tell(VespoServerPath(1), frames), 1);
        QVERIFY(upload->waitForFinished(30000));
        // A failed logon is an ordinary end for the program, with code 0; what shows it is that
        // the task and the file stay at 1 and no notice is sent.
        QCOMPARE(upload->exitCode(), 0);
        QCOMPARE(m_db.taskStatus(task), 1);
        QCOMPARE(m_db.uploadStatus(file), 1);
        QCOMPARE(quorvel.received(), QStringList());
    }

    // ---- a start while a run ends -----------------------------------------------------

    // A task queued after the run's last read of the queue, while the program is still
    // listening (it holds there for a while, reading no command, as during a task): the start
    // returns at once and tells it to run again in the background, and it takes the task before
    // it ends, without a further start. The order either waits for its acknowledgement or is
    // dropped after it went out (as when Quorvel ends); it is taken either way.
private:
    // A Vespo of the upload direction, held after its last read of the queue, that has taken a
    // first task; a second task queued meanwhile, which no run has read yet.
    struct HeldRun {
        // The cache folder the shared connection had before. The test has to put it back once it
        // has made its last start.
        QString previousCache;
        QString vespo;
        int secondFile = 0;
        int secondTask = 0;
    };
    // QVERIFY and QCOMPARE leave only the function they stand in, so a failure in here does not
    // stop the calling test. Callers have to ask QTest::currentTestFailed() afterwards.
    void startHeldRunWithSecondTask(const QString &sub, int firstName, int secondName, HeldRun &run)
    {
        QVERIFY(m_db.use(QStringLiteral("sqlite"), QStringLiteral("qv_tst_transfer")));
        QVERIFY(m_db.clear());
        dbConnection &conn = currentConnection();
        run.previousCache = conn.sLocalCacheFolder;
        // StartBackgroundTransfer is given no cache folder, so the one of the shared connection is
        // replaced for the time of the test.
        conn.sLocalCacheFolder = TransferFixture::newCacheRoot();
        const QString first = TransferFixture::hexName(firstName);
        const QString second = TransferFixture::hexName(secondName);
        QVERIFY(TransferFixture::writeCacheFile(conn.sLocalCacheFolder, sub, first, QStringLiteral(".ccb"), "one"));
        QVERIFY(TransferFixture::writeCacheFile(conn.sLocalCacheFolder, sub, second, QStringLiteral(".ccb"), "two"));
        const int firstFile = m_db.addFile(sub, first, 1);
        run.secondFile = m_db.addFile(sub, second, 1);
        // The start is given no machine identifier either. The tasks therefore carry the real one
        // of this machine, not machineA.
        const int firstTask = m_db.addTask(1, MachineID(), firstFile, 1);
        QVERIFY(firstFile && run.secondFile && firstTask);
        run.vespo = QvTest::binFolder() + QStringLiteral("/vespo");

        // The program inherits this when it is started and holds for 2.5 s after its last read of
        // the queue. It is unset right after the start so that programs started later do not hold.
        qputenv("QV_VESPO_HOLD_MS", "2500");
        const int started = StartBackgroundTransfer(1, run.vespo);
        qunsetenv("QV_VESPO_HOLD_MS");
        QCOMPARE(started, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_db.taskStatus(firstTask), 3, 10000);
        // The run reads the queue once more, finds it empty and holds.
        QThread::msleep(500);
        // Still listening after the pause: the program is in its hold, with some two seconds of it
        // left for the caller's next steps.
        QVERIFY(ddeSender::probe(VespoServerPath(1)));
        // Queued only now. Any earlier and the first run could still read it, and the test would
        // show nothing about a second order.
        run.secondTask = m_db.addTask(1, MachineID(), run.secondFile, 1, 20240101120001);
        QVERIFY(run.secondTask);
    }

private Q_SLOTS:
    void taskQueuedAfterTheLastReadOfTheQueueIsTaken_data()
    {
        QTest::addColumn<bool>("senderGivesUp");
        QTest::newRow("acknowledged") << false;
        QTest::newRow("sender gives up waiting") << true;
    }

    void taskQueuedAfterTheLastReadOfTheQueueIsTaken()
    {
        QFETCH(bool, senderGivesUp);
        HeldRun run;
        startHeldRunWithSecondTask(QStringLiteral("005"), 0xE01, 0xE02, run);
        if (QTest::currentTestFailed())
            return;
        QElapsedTimer clock;
        clock.start();
        const int toldAgain = StartBackgroundTransfer(1, run.vespo);
        // The program reads no command while it holds: the call does not wait for it.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // Put back while the program is still holding: the order was made with the folder the
        // connection had at the call.
        currentConnection().sLocalCacheFolder = run.previousCache;
        QCOMPARE(toldAgain, 1);
        if (senderGivesUp) {
            // Unlike a plain sleep, qWait keeps the event loop turning, so the order can go out
            // before it is dropped.
            QTest::qWait(300);
            QVERIFY(ddeSender::probe(VespoServerPath(1)));   // still holding
            DropBackgroundTransferOrders();
        }

        // No further start is made, so only the order already sent can have brought the program to
        // take this task.
        QTRY_COMPARE_WITH_TIMEOUT(m_db.taskStatus(run.secondTask), 3, 15000);
        QCOMPARE(m_db.uploadStatus(run.secondFile), 3);
        QCOMPARE(m_db.content(run.secondFile, QStringLiteral("fBinOriginal")), QByteArray("two"));
        // The program ends after the run it was told of, leaving the direction free.
        QTRY_VERIFY_WITH_TIMEOUT(!ddeSender::probe(VespoServerPath(1)), 15000);
        QVERIFY(!BackgroundTransferOrderPending(1));
    }

    // Quorvel ends while its order still waits for a held program: the order is dropped at once,
    // before it went out; the program ends without running again, the task stays queued, and
    // the next start takes it.
    void orderDroppedBeforeItWentOutLeavesTheTaskForTheNextStart()
    {
        HeldRun run;
        startHeldRunWithSecondTask(QStringLiteral("006"), 0xF01, 0xF02, run);
        if (QTest::currentTestFailed())
            return;
        QElapsedTimer clock;
        clock.start();
        // The result is 1 although the program reads nothing yet: it says that the order was
        // accepted, not that it was carried out.
        QCOMPARE(StartBackgroundTransfer(1, run.vespo), 1);
        QVERIFY(BackgroundTransferOrderPending(1));
        // No event loop turns between the start and this call, so the order is still waiting to go
        // out.
        DropBackgroundTransferOrders();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!BackgroundTransferOrderPending(1));

        QTRY_VERIFY_WITH_TIMEOUT(!ddeSender::probe(VespoServerPath(1)), 15000);
        // The program has ended by now, so a 1 here means that it left without another run and did
        // not touch the task.
        QCOMPARE(m_db.taskStatus(run.secondTask), 1);
        QCOMPARE(m_db.uploadStatus(run.secondFile), 1);
        // The next start takes it.
        QCOMPARE(StartBackgroundTransfer(1, run.vespo), 1);
        // Put back only after the second start, which needs the test's cache folder to find the
        // file.
        currentConnection().sLocalCacheFolder = run.previousCache;
        QTRY_COMPARE_WITH_TIMEOUT(m_db.taskStatus(run.secondTask), 3, 15000);
        QCOMPARE(m_db.content(run.secondFile, QStringLiteral("fBinOriginal")), QByteArray("two"));
        QTRY_VERIFY_WITH_TIMEOUT(!ddeSender::probe(VespoServerPath(1)), 15000);
    }

    // ---- a peer of another user --------------------------------------------------------

    // Vespo running as another user (uid 65534) in that user's runtime folder: Quorvel's sender
    // refuses its socket before the first frame, and Vespo closes a connection of this user
    // before reading from it.
    void peerOfAnotherUserIsRefusedBothWays()
    {
        // Changing the owner of a folder and starting a process under another user id both need
        // root.
        if (::geteuid() != 0)
            QSKIP("Needs to run as root to start a program as another user");
        QVERIFY(m_db.use(QStringLiteral("sqlite"), QStringLiteral("qv_tst_transfer")));
        QVERIFY(m_db.clear());
        const QString home = QvTest::homeFolder();
        const QString other = home + QStringLiteral("/other");
        const QString otherRun = other + QStringLiteral("/run");
        QVERIFY(QDir().mkpath(otherRun));
        const QString program = other + QStringLiteral("/vespo");
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first. The
        // program is copied because the other user may not be able to enter the folder it was
        // built in.
        QFile::remove(program);
        QVERIFY(QFile::copy(QvTest::binFolder() + QStringLiteral("/vespo"), program));
        const QByteArray homeName = QFile::encodeName(home);
        // The mode of the home folder is remembered here and put back at the end. In between it is
        // 0711, which lets the other user pass through it without listing it.
        struct stat homeInfo {};
        ::stat(homeName.constData(), &homeInfo);
        ::chmod(homeName.constData(), 0711);
        ::chmod(QFile::encodeName(other).constData(), 0755);
        ::chmod(QFile::encodeName(program).constData(), 0755);
        // The runtime folder has to belong to the user the program runs as, since the program
        // makes its socket there.
        QVERIFY(::chown(QFile::encodeName(otherRun).constData(), 65534, 65534) == 0);
        ::chmod(QFile::encodeName(otherRun).constData(), 0700);

        const QString cache = TransferFixture::newCacheRoot();
        const QString name = TransferFixture::hexName(0xD01);
        QVERIFY(TransferFixture::writeCacheFile(cache, QStringLiteral("004"), name, QStringLiteral(".ccb"), "x"));
        const int file = m_db.addFile(QStringLiteral("004"), name, 1);
        const int task = m_db.addTask(1, machineA, file, 1);

        // Not started through startVespo, because the change of user has to be set before the
        // start. cleanup() does not know this process, so the test ends it itself.
        QProcess vespo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRun);
        env.insert(QStringLiteral("HOME"), other);
        vespo.setProcessEnvironment(env);
        // Runs in the child between fork and exec. The group is changed first, since after setuid
        // the process no longer has the right to do so. _exit leaves at once, without running the
        // exit handlers copied from the test.
        vespo.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
        });
        vespo.start(program, {QStringLiteral("/task:upload")});
        QVERIFY(vespo.waitForStarted(10000));
        const QString path = serverIn(otherRun, 1);
        for (int waited = 0; !QFileInfo::exists(path) && vespo.state() == QProcess::Running && waited < 10000; waited += 10)
            vespo.waitForFinished(10);
        // From here on results are only collected, and the checks stand at the end: a failing
        // check returns at once and would leave the home folder with its changed mode.
        const bool listening = QFileInfo::exists(path) && vespo.state() == QProcess::Running;

        ddeSender sender;
        const int connected = sender.connectTo(path);
        const QString why = sender.lastError();
        // After the refusal there is no connection, so sending has to fail too instead of trying
        // anew.
        const int sent = sender.sendAll(TransferCommandTexts(currentConnection(), machineA, cache));

        // A plain socket does not check its peer, so this connection gets past the point where the
        // sender stops and shows how the program itself treats a foreign user.
        QLocalSocket raw;
        raw.connectToServer(path);
        const bool rawConnected = raw.waitForConnected(2000);
        raw.write(ChannelFrame::encode(QStringLiteral("init@machid=") + machineA));
        raw.write(ChannelFrame::encode(QStringLiteral("run")));
        raw.flush();
        // The program may have closed the connection already, and waitForDisconnected gives false
        // on an unconnected socket, so the state is asked first.
        const bool closed = raw.state() == QLocalSocket::UnconnectedState || raw.waitForDisconnected(5000);
        const QByteArray answer = raw.readAll();
        // Gives the program time to begin a run, and end after it, if it had taken the "run" after
        // all.
        QThread::msleep(300);
        const bool stillWaiting = vespo.state() == QProcess::Running;
        vespo.kill();
        vespo.waitForFinished(5000);
        ::chmod(homeName.constData(), homeInfo.st_mode & 07777);

        QVERIFY(listening);
        QCOMPARE(connected, -1);
        // The reason is checked as well, because -1 alone would also come from a socket that could
        // not be reached.
        QVERIFY2(why.contains(QLatin1String("another user")), qPrintable(why));
        QCOMPARE(sent, -1);
        QVERIFY(rawConnected);
        QVERIFY(closed);
        // Not even an acknowledgement came back, so neither frame was accepted.
        QCOMPARE(answer, QByteArray());
        QVERIFY(stillWaiting);  // it took no "run"
        QCOMPARE(m_db.taskStatus(task), 1);
        QCOMPARE(m_db.uploadStatus(file), 1);
    }
};

// The include that follows is needed because a class with Q_OBJECT is declared in this source file
// and not in a header: its generated code has to be compiled here.
QV_TEST_MAIN(tst_transfer)
#include "tst_transfer.moc"
