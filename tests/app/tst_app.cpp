// The two programs as processes: start, the name kept through the restart at start, orderly end
// on SIGTERM, Vespo's argument check.
// The shell's services and windows: the application descriptor, the installation key, the
// hidden tool window (timer, icon stores, measuring), the progress window and the About window.

#include "TestMain.h"

#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "WindowShots.h"
#include "common/PathHelpers.h"
#include "app/AboutLayout.h"
#include "app/DdeSenderLabel.h"
#include "app/GetInstallKey.h"
#include "app/InitGlobals.h"
#include "app/ProgressLayout.h"
#include "app/ProgressWindowRunner.h"
#include "app/StartupSettings.h"
#include "app/frmAbout.h"
#include "app/frmHiddenTools.h"
#include "app/frmProgress.h"
#include "common/AppRunning.h"
#include "common/AwaitedFile.h"
#include "common/BugReportSender.h"
#include "common/ErrorReporter.h"
#include "common/FontInformation.h"
#include "common/GlobalConfig.h"
#include "common/GlobalConstants.h"
#include "common/ManualClock.h"
#include "common/ProgressTaskRunner.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "common/qvApplication.h"
#include "data/connection/dbConnection.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"
#include "transfer/channel/ddeServer.h"
#include "ui/ControlFonts.h"
#include "ui/CurrentPrinter.h"
#include "ui/GuiPrompt.h"
#include "ui/ImageStore.h"
#include "ui/WindowHelpers.h"
#include "ui/printing/PrinterServices.h"

#include <memory>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>

namespace {

void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("app"), name);
}

// Counts how often the number stands in the trace ring. The ring keeps entries of earlier work, so
// the tests clear it just before the call whose trace they count.
int traceCount(int number)
{
    const std::vector<int> numbers = traceRingNumbers();
    return int(std::count(numbers.begin(), numbers.end(), number));
}

// Takes the place of the program's shell opener while it lives and reports success for each
// address, so callers go on as if it had opened. The destructor sets no opener rather than the
// former one, so two of these must not be nested.
class RecordingShellOpener : public ShellOpener
{
public:
    RecordingShellOpener() { setShellOpener(this); }
    ~RecordingShellOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *owner) override
    {
        opened << url;
        owners << owner;
        return true;
    }
    QList<QUrl> opened;
    QList<QObject *> owners;
};

// Takes the place of the bug report sender while it lives, so nothing goes over the network. It
// has to outlive the objects whose cancel call a test wants to count.
class CountingBugReportSender : public BugReportSender
{
public:
    CountingBugReportSender() { setBugReportSender(this); }
    ~CountingBugReportSender() override { setBugReportSender(nullptr); }
    void send(const QUrl &, const QByteArray &) override { ++sent; }
    void cancelRunningRequests() override { ++cancelled; }
    int sent = 0;
    int cancelled = 0;
};

// A design object's text font.
class DesignFont : public FontInformation
{
public:
    // The size is in points: the measuring test compares it with a QFont of the same name, size
    // and weight.
    DesignFont(const QString &name, double size, bool bold, bool italic)
        : m_name(name), m_size(size), m_bold(bold), m_italic(italic) {}
    QString textFont() const override { return m_name; }
    double textSize() const override { return m_size; }
    bool textBold() const override { return m_bold; }
    bool textItalic() const override { return m_italic; }

private:
    QString m_name;
    double m_size;
    bool m_bold;
    bool m_italic;
};

// A stored file whose download is awaited: it counts the checks and ends the wait when told.
class FakeAwaitedFile : public AwaitedFile
{
public:
    // Ends the wait at check number arrivesAtCheck, or earlier when the wait was cancelled.
    // sawCancel stays true once set, so a test can still ask for it after the window has gone.
    void CheckDownloadStatus(DownloadWait &wait) override
    {
        ++checks;
        sawCancel = sawCancel || wait.retIsCanceled();
        if (wait.retIsCanceled() || checks >= arrivesAtCheck)
            wait.closeWait();
    }
    int checks = 0;
    // High enough that a test which does not lower it ends the wait by cancelling.
    int arrivesAtCheck = 1000;
    bool sawCancel = false;
};

// Registers a task member for the length of a test.
class ScopedTask
{
public:
    // The function and title stay registered under the code until the destructor runs. Tasks may
    // refer to local variables of the test, so those must be declared before the ScopedTask.
    ScopedTask(int code, ProgressTaskFunction task, ProgressTaskTitle title = {}) : m_code(code)
    {
        RegisterProgressTask(code, std::move(task), std::move(title));
    }
    // An empty function leaves the code without a task; what was registered before the test is not
    // put back.
    ~ScopedTask() { RegisterProgressTask(m_code, {}); }

private:
    int m_code;
};

// Counts the paint events a widget receives while it lives.
class PaintCounter : public QObject
{
public:
    // The widget must outlive the counter, whose destructor still uses it. In the progress tests
    // the counters therefore live inside the task, while the window exists.
    explicit PaintCounter(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the widget still paints while it is counted.
        return false;
    }
    int paints = 0;

private:
    QWidget *m_widget;
};

// Gives null when the reporter is no progress window, as with a recorder. The tasks that use the
// result without a check all run under a ProgressWindowRunner.
frmProgress *windowOf(ProgressReporter &progress)
{
    return dynamic_cast<frmProgress *>(&progress);
}

// Repeats the ten letters up to the length asked for: 12 gives "abcdefghijab".
QString repeated(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char("abcdefghij"[i % 10]);
    return text;
}

// A receiver of one application and topic on a thread of its own, so that the blocking sender
// of the test thread can talk to it; it records every command in order.
class ReceiverThread : public QThread
{
public:
    ReceiverThread(const QString &application, const QString &topic)
        : m_path(ChannelServerPath(application, topic)) {}
    // Ends the event loop and waits for the thread, since run() uses members of this object. Where
    // listening failed, run() has already returned and the wait ends at once.
    ~ReceiverThread() override
    {
        quit();
        wait();
    }
    // Starts the thread and blocks until run() has tried to listen, so the result is final and a
    // sender can connect right after a 1. One permit is released per run, so call it once.
    int startListening()
    {
        start();
        m_ready.acquire();
        return m_listening;
    }
    // Gives a copy made under the lock, because the receiving thread may append at the same time.
    QStringList received()
    {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }

protected:
    // The server is made here, not in the constructor, so that it belongs to this thread and is
    // served by this thread's event loop.
    void run() override
    {
        ddeServer server;
        // Without a context object the function runs directly on the thread that emits the signal,
        // which is this one; hence the lock on the list that the test thread reads.
        QObject::connect(&server, &ddeServer::commandReceived, [this](const QString &text) {
            QMutexLocker lock(&m_mutex);
            m_received << text;
        });
        m_listening = server.listen(m_path);
        // Released after m_listening is written, so startListening() never reads the initial -1,
        // and also after a failure, so it never waits in vain.
        m_ready.release();
        if (m_listening == 1)
            exec();
    }

private:
    QString m_path;
    int m_listening = -1;
    QSemaphore m_ready;
    QMutex m_mutex;
    QStringList m_received;
};

// Starts the main program and waits until it catches SIGTERM, that is until its start has
// run (which may take a while on a busy machine).
void startUntilItCatchesTerminate(QProcess &quorvel)
{
    quorvel.setProgram(QvTest::binFolder() + QStringLiteral("/quorvel"));
    quorvel.start();
    QVERIFY2(quorvel.waitForStarted(10000), qPrintable(quorvel.errorString()));
    // Reads the mask of caught signals from /proc. Signal n is bit n - 1 of a hexadecimal number,
    // so SIGTERM, 15, is bit 14: a mask of 4000 shifted right by 14 gives 1.
    const auto catchesTerminate = [&quorvel] {
        QFile status(QStringLiteral("/proc/%1/status").arg(quorvel.processId()));
        // A process that has ended has no such file; the answer is then false and the check is
        // repeated until its time is up.
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigCgt:"))
                return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
        }
        return false;
    };
    // Sent before a handler is in place, SIGTERM would end the process by its default action, and
    // the test of an orderly end would see a crash.
    QTRY_VERIFY_WITH_TIMEOUT(catchesTerminate(), 20000);
}

} // namespace

// The tests run one after another in one process and share its globals: the preferences, the
// global constants, the clock, the prompt interface, the registered tasks and the current printer.
// A test that changes one of them has to set it back, best before its checks, because a failed
// check returns from the function at once. The `_data` functions supply the rows of the test with
// the same name.
class tst_app : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InitGlobals();
    }

    // Asks the running program to end as a system shutdown would and expects it to leave through
    // its own handler.
    void quorvelEndsCleanlyOnTerminate()
    {
        QProcess quorvel;
        startUntilItCatchesTerminate(quorvel);
        // A failed check in the helper returns from the helper alone, so the test has to stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(quorvel.state(), QProcess::Running);
        ::kill(pid_t(quorvel.processId()), SIGTERM);
        QVERIFY(quorvel.waitForFinished(15000));
        // A process ended by the signal itself would be reported as a crash exit; a normal exit
        // shows that the program handled SIGTERM.
        QCOMPARE(quorvel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(quorvel.exitCode(), 0);
    }

    // The program starts itself once more at its start (large memory pages): the process keeps
    // its name for ps and the desktop's task list, and the command line it was given.
    void quorvelKeepsItsNameThroughItsStart()
    {
        QProcess quorvel;
        startUntilItCatchesTerminate(quorvel);
        if (QTest::currentTestFailed())
            return;
        const QString pid = QString::number(quorvel.processId());
        QProcess ps;
        ps.start(QStringLiteral("ps"), {QStringLiteral("-o"), QStringLiteral("comm="), QStringLiteral("-p"), pid});
        // The skip returns while the program is still running; the destructor of QProcess then
        // kills it.
        if (!ps.waitForStarted(5000))
            QSKIP("ps is not installed");
        QVERIFY(ps.waitForFinished(10000));
        QCOMPARE(QString::fromLocal8Bit(ps.readAllStandardOutput()).trimmed(), QStringLiteral("quorvel"));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        // The arguments in this file are separated by zero bytes, so the first piece is the
        // program path as it was started.
        QCOMPARE(QString::fromLocal8Bit(commandLine.readAll().split('\0').constFirst()), quorvel.program());
        ::kill(pid_t(quorvel.processId()), SIGTERM);
        QVERIFY(quorvel.waitForFinished(15000));
    }

    void vespoWithoutTaskEndsAfterASecond_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("unknown task") << QStringList{QStringLiteral("/task:sync")};
        QTest::newRow("stray word") << QStringList{QStringLiteral("hello")};
    }

    // Vespo ends by itself with code 0 when its arguments name no task it knows, but not before
    // about a second has passed.
    void vespoWithoutTaskEndsAfterASecond()
    {
        QFETCH(QStringList, arguments);
        QProcess vespo;
        QElapsedTimer timer;
        timer.start();
        vespo.start(QvTest::binFolder() + QStringLiteral("/vespo"), arguments);
        QVERIFY(vespo.waitForFinished(10000));
        QCOMPARE(vespo.exitCode(), 0);
        // The time includes the start of the process. The bound lies a tenth of a second below the
        // full second, which leaves room for timer tolerance.
        QVERIFY(timer.elapsed() >= 900);
    }

    // --- Application descriptor --------------------------------------------------------------

    void applicationDescriptorGivesItsNames()
    {
        const qvApplication &application = currentApplication();
        QCOMPARE(application.sDisplayName(), QStringLiteral("Quorvel"));
        QCOMPARE(application.sProfileName(), QStringLiteral("norb"));
        QCOMPARE(application.sDBname(), QStringLiteral("norbdb"));
        QCOMPARE(application.sTplName(), QStringLiteral("tplnorbempty"));
        // Compares addresses: the descriptor is one object for the whole program, so references to
        // it may be kept.
        QCOMPARE(&currentApplication(), &application);
        QVERIFY(BuildBugReportBody(BugReport()).contains("&pname=Quorvel&"));
        // A connection's local file name must agree with the descriptor: the database name with
        // the ending ".ksdb".
        dbConnection connection;
        connection.ReloadSavedConnectionInfo();
        QCOMPARE(connection.sLocalDBName, QStringLiteral("norbdb.ksdb"));
    }

    // --- Installation key --------------------------------------------------------------------

    void installKeyIsMadeOnceOwnerOnly()
    {
        // With this mask an ordinary new file gets mode 644 and a folder 755, both readable by
        // others. The permission checks below therefore pass only if GetInstallKey() restricts
        // them itself. The mask belongs to the whole process and is put back before the first
        // check can return.
        const mode_t previous = ::umask(022);
        QTemporaryDir dir;
        // Neither of the two lower folders exists yet, so the call has to create both.
        const QString folder = dir.path() + QStringLiteral("/common/Quorvel");
        const QString key = GetInstallKey(folder);
        ::umask(previous);

        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(key).hasMatch(), qPrintable(key));
        const QString file = folder + QStringLiteral("/installkey.dat");
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), key.toLatin1());     // no line break, no byte-order mark
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(file) & others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(folder) & others, QFileDevice::Permissions());
        // The second call finds the file and must return its content instead of making a new key.
        QCOMPARE(GetInstallKey(folder), key);
    }

    void installKeyContentIsKeptAsWritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("newKey");
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("short") << QByteArray("abc") << false;
        QTest::newRow("long, with a line break") << QByteArray("0123456789ABCDEF0123456789ABCDEF0123\n") << false;
    }

    // Only an empty file counts as having no key. Other content comes back byte for byte, even
    // when its length or a line break differs from a key made here, so an installation keeps the
    // key it has.
    void installKeyContentIsKeptAsWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, newKey);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("installkey.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QString key = GetInstallKey(dir.path());
        if (newKey)
            QCOMPARE(key.size(), 32);
        else
            QCOMPARE(key, QString::fromLatin1(content));
    }

    void installKeyThatCannotBeWrittenIsEmpty()
    {
        // A regular file stands where the parent folder should be. Making a folder below it fails
        // for any user, root included, which a folder without write permission would not ensure.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PromptResponder responder;
        responder.answer(ibrOk);
        QCOMPARE(GetInstallKey(blocker.fileName() + QStringLiteral("/Quorvel")), QString());
        // One failure gives one message; the empty key is the only other sign the caller gets.
        QCOMPARE(responder.asked().size(), 1);
        const PromptRequest &request = responder.asked().constFirst();
        QCOMPARE(request.kind, PromptKind::PlatformMessageBox);
        // The next test shows how this message type and button set appear on the screen: a
        // critical icon and an OK button.
        QCOMPARE(request.msgType, 2);
        QCOMPARE(request.buttonSet, 0);
        QCOMPARE(request.title, QStringLiteral("Quorvel"));
        QCOMPARE(request.message, QStringLiteral("Error while updating system files, cannot complete installation!\n"
                                                 "Make sure you are running the software with administrative "
                                                 "rights (required for the first time only)  "));
    }

    void platformBoxIsAPlainMessageBox()
    {
        GuiPrompt::install();
        QString shownText;
        QString shownTitle;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        // Armed before the call because the box blocks inside GetInstallKey() with an event loop
        // of its own, where this timer fires. If no box is open, the function leaves shownIcon at
        // NoIcon and the checks below fail.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shownText = box->text();
            shownTitle = box->windowTitle();
            shownIcon = box->icon();
            snap(box, QStringLiteral("platform-box-install-key"));
            // Closing the box is what lets GetInstallKey() return, so the values are copied from
            // it first.
            box->button(QMessageBox::Ok)->click();
        });
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(GetInstallKey(blocker.fileName() + QStringLiteral("/Quorvel")), QString());
        // Removed before the checks, so that a failed one does not leave a real window as the
        // prompt of later tests.
        setPromptInterface(nullptr);
        QCOMPARE(shownIcon, QMessageBox::Critical);
        QCOMPARE(shownTitle, QStringLiteral("Quorvel"));
        QVERIFY(shownText.startsWith(QStringLiteral("Error while updating system files")));

        // Asks the prompt directly, without installing it. Button set 4 has to offer Retry, and
        // pressing it has to come back as ibrRetry rather than as Qt's own button value.
        PromptRequest request;
        request.kind = PromptKind::PlatformMessageBox;
        request.message = QStringLiteral("Retry?");
        request.buttonSet = 4;
        request.defaultButton = ibrRetry;
        GuiPrompt prompt;
        QTimer::singleShot(0, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Retry)->click();
        });
        QCOMPARE(prompt.ask(request).result, int(ibrRetry));
    }

    // Uses the real common folder, so the key may be new or from an earlier run; the checks hold
    // for both.
    void installKeyInTheCommonFolder()
    {
        const QString key = GetInstallKey();
        QCOMPARE(key.size(), 32);
        QVERIFY(QFile::exists(commonAppDataFolder() + QStringLiteral("installkey.dat")));
        QCOMPARE(GetInstallKey(), key);
    }

    // --- Hidden tool window: load, timer, icon stores -----------------------------------------

    void hiddenToolsLoadsStoppedAndDisabled()
    {
        // Declared outside the inner block so that it is still registered when the window is
        // destroyed; that destruction is what cancels the running requests, once.
        CountingBugReportSender sender;
        {
            frmHiddenTools tools;
            QCOMPARE(hiddenTools(), &tools);
            QVERIFY(!tools.isVisible());
            QVERIFY(!tools.isEnabled());
            QCOMPARE(tools.windowTitle(), QStringLiteral("Toolbox"));
            QCOMPARE(tools.timerGlobal()->interval(), 1000);
            QVERIFY(!tools.timerGlobal()->isActive());

            QList<int> steps;
            frmHiddenTools::setGlobalTickHandler([&steps](int step) { steps << step; });
            const bool running = bAppRunning();
            // While the program does not count as running, ticks must not reach the handler. At 20
            // ms the wait of 120 ms gives the timer several chances to break that.
            setAppRunning(false);
            tools.timerGlobal()->setInterval(20);
            tools.timerGlobal()->start();
            QTest::qWait(120);
            QVERIFY(steps.isEmpty());
            tools.timerGlobal()->stop();
            setAppRunning(true);
            tools.timerGlobal()->setInterval(1000);
            tools.timerGlobal()->start();
            // The first step handed on is 1, although ticks went by before. The timer is stopped
            // well before another second is over, so the list does not grow.
            QTRY_COMPARE_WITH_TIMEOUT(steps, QList<int>{1}, 3000);
            tools.timerGlobal()->stop();
            // The handler refers to the local list, so it must be removed before the list goes out
            // of scope.
            frmHiddenTools::setGlobalTickHandler({});
            setAppRunning(running);
        }
        QCOMPARE(hiddenTools(), nullptr);
        QCOMPARE(sender.cancelled, 1);
    }

    void everyIconKeyResolves()
    {
        // The counts guard the key lists: adding or removing an icon means changing them here as
        // well.
        QCOMPARE(frmHiddenTools::iconKeys16px().size(), 77);
        QCOMPARE(frmHiddenTools::iconKeys32px().size(), 22);
        // A set drops duplicates, so an equal size shows that no key occurs twice. Its two ends
        // come from separate calls, which works only as long as the function hands out one and the
        // same list.
        QCOMPARE(QSet<QString>(frmHiddenTools::iconKeys16px().begin(), frmHiddenTools::iconKeys16px().end()).size(), 77);
        {
            frmHiddenTools tools;
            // Compares order as well as content: the store lists its pictures in the order of the
            // keys.
            QCOMPARE(imgIconStore16px().names(), frmHiddenTools::iconKeys16px());
            QCOMPARE(imgIconStore32px().names(), frmHiddenTools::iconKeys32px());
            for (const QString &key : frmHiddenTools::iconKeys16px()) {
                const QPixmap picture = imgIconStore16px().image(key);
                QVERIFY2(!picture.isNull(), qPrintable(key));
                QCOMPARE(picture.size(), QSize(16, 16));
            }
            for (const QString &key : frmHiddenTools::iconKeys32px()) {
                const QPixmap picture = imgIconStore32px().image(key);
                QVERIFY2(!picture.isNull(), qPrintable(key));
                QCOMPARE(picture.size(), QSize(32, 32));
            }
            clearTraceRing();
            // An unknown name gives a null picture and one trace entry, no substitute; a misspelt
            // key would therefore show as a missing icon.
            QVERIFY(imgIconStore16px().image(QStringLiteral("no-such-picture")).isNull());
            QCOMPARE(traceCount(-3196), 1);
        }
        QVERIFY(imgIconStore16px().names().isEmpty());     // the stores go with the window
        QVERIFY(imgIconStore32px().names().isEmpty());
    }

    // --- Measuring ---------------------------------------------------------------------------

    void measuringUnitsScaleTheWidth_data()
    {
        // A twip is 1/1440 inch, so a point is 1440 / 72 = 20 twips and a millimetre 1440 / 25.4,
        // about 56.7. A pixel counts as 15, which is 96 pixels to the inch.
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("twipsPerUnit");
        QTest::newRow("pixels") << 3 << 15.0;
        QTest::newRow("points") << 2 << 20.0;
        QTest::newRow("inches") << 5 << 1440.0;
        QTest::newRow("millimetres") << 6 << 56.7;
        QTest::newRow("centimetres") << 7 << 567.0;
    }

    void measuringUnitsScaleTheWidth()
    {
        QFETCH(int, unit);
        QFETCH(double, twipsPerUnit);
        frmHiddenTools tools;
        const QString text = QStringLiteral("Catalog of contacts");
        const double twips = tools.CalculateTextWidth(text, 3, 1);
        QVERIFY(twips > 0);
        const double width = tools.CalculateTextWidth(text, 3, unit);
        // The tolerance of 0.2 % covers rounded factors such as 56.7: a width of 3000 twips may
        // differ by 6.
        QVERIFY2(qAbs(width * twipsPerUnit - twips) <= twips * 0.002,
                 qPrintable(QStringLiteral("%1 x %2 vs %3").arg(width).arg(twipsPerUnit).arg(twips)));
    }

    void measuringFollowsTheFontInformation_data()
    {
        QTest::addColumn<int>("sizeCode");
        QTest::newRow("small") << 2;
        QTest::newRow("medium") << 3;
        QTest::newRow("large") << 4;
        QTest::newRow("extra large") << 5;
    }

    // The order of the calls matters at the end: code 9 is measured in the font the calls before
    // it applied, so a call with another size code in between would change the expected width.
    void measuringFollowsTheFontInformation()
    {
        QFETCH(int, sizeCode);
        frmHiddenTools tools;
        const QString text = QStringLiteral("Reminder: call back on Monday");
        // The window's member and the core's function are one measurement.
        QCOMPARE(tools.CalculateTextWidth(text, sizeCode, 1), GetTextWidth(text, sizeCode, 1));
        QCOMPARE(tools.CalculateTextHeight(text, sizeCode, 1, 51), GetTextHeight(text, sizeCode, 1, 51));
        QCOMPARE(tools.CalculateTextWidth(text, sizeCode, 3), GetTextWidth(text, FontForSizeCode(sizeCode), 3));
        // A size code outside 2-5 measures in the font applied last.
        QCOMPARE(tools.CalculateTextWidth(text, 9, 3), GetTextWidth(text, FontForSizeCode(sizeCode), 3));
    }

    void measuringOtherFontInformation()
    {
        frmHiddenTools tools;
        const QString text = QStringLiteral("Invoices of March");
        const double large = tools.CalculateTextWidth(text, 4, 3);
        // The type of the value decides how it is read, not just its number. The text "3" and the
        // floating-point 2.0 both measure like size code 4, whereas the 16-bit integer 2 is taken
        // as size code 2 itself.
        QCOMPARE(tools.CalculateTextWidth(text, FontSource::fromValue(QStringLiteral("3")), 3), large);
        QCOMPARE(tools.CalculateTextWidth(text, FontSource::fromValue(2.0), 3), large);
        QCOMPARE(tools.CalculateTextWidth(text, FontSource::fromValue(QVariant(qint16(2))), 3),
                 tools.CalculateTextWidth(text, 2, 3));
        QVERIFY(tools.CalculateTextWidth(text, 2, 3) < large);

        const DesignFont design(QStringLiteral("Times New Roman"), 12, true, false);
        QFont expected(QStringLiteral("Times New Roman"));
        expected.setPointSizeF(12);
        expected.setBold(true);
        // A FontInformation object must measure like a QFont with the same name, size and weight,
        // in width and in height.
        QCOMPARE(tools.CalculateTextWidth(text, design, 3), GetTextWidth(text, expected, 3));
        QCOMPARE(tools.CalculateTextHeight(text, design, 3, 51), GetTextHeight(text, expected, 3, 51));
    }

    void measuringOnAControlKeepsItsFont()
    {
        frmHiddenTools tools;
        QLabel label;
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(13);
        font.setItalic(true);
        label.setFont(font);
        const QString text = QStringLiteral("Attachments");
        // Measures in the control's own font. The control must be left unchanged, and the width
        // may differ from a direct measurement by less than half a pixel.
        const double width = tools.CalculateTextWidth(text, &label, 3);
        QCOMPARE(label.font(), font);
        QVERIFY(qAbs(width - GetTextWidth(text, font, 3)) < 0.5);
        // The cast chooses the overload for controls, since there is also one for printers.
        // Without a control the width is 0.
        QCOMPARE(tools.CalculateTextWidth(text, static_cast<const QWidget *>(nullptr), 3), 0.0);
    }

    void measuringOnThePrinter()
    {
        frmHiddenTools tools;
        QTemporaryDir dir;
        // Printing to a PDF file needs no installed printer, so the test runs on machines without
        // one.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("measure.pdf")));
        const QString text = repeated(600);

        // A printer's text is cut to its first 500 characters; the screen's is not.
        const double printed = tools.CalculateTextWidth(text, &printer, 1);
        QVERIFY(printed > 0);
        QCOMPARE(printed, tools.CalculateTextWidth(text.left(500), &printer, 1));
        // The 600 and the 1200 characters are both cut to the same 500, so the widths are equal;
        // the added 1 lets equal values pass the strict comparison.
        QVERIFY(tools.CalculateTextWidth(text, &printer, 1) < tools.CalculateTextWidth(text + text, &printer, 1) + 1);
        QVERIFY(GetTextWidth(text, 4, 1) > GetTextWidth(text.left(500), 4, 1));
        // Measured at the printer's own resolution: about the screen's width in twips.
        QVERIFY(qAbs(tools.CalculateTextWidth(text.left(100), &printer, 1) - GetTextWidth(text.left(100), 4, 1))
                < GetTextWidth(text.left(100), 4, 1) * 0.1);

        // Height on the printer (target 52) needs the current printer: none without the
        // printing services' maker.
        setCurrentPrinterMaker({});
        clearTraceRing();
        // Without a maker and without a current printer there is nothing to measure on: the height
        // is 0 and one trace entry tells why.
        QCOMPARE(tools.CalculateTextHeight(QStringLiteral("One\r\nTwo"), 4, 1, 52), 0.0);
        QCOMPARE(traceCount(-61242), 1);
        QCOMPARE(tools.CalculateTextWidth(text, static_cast<QPrinter *>(nullptr), 1), 0.0);
        // From here on the current printer is the local object above, so it has to be unset before
        // the function ends.
        setCurrentPrinter(&printer);
        const double twoLines = tools.CalculateTextHeight(QStringLiteral("One\r\nTwo"), 4, 1, 52);
        QVERIFY(twoLines > 0);
        // Two lines are exactly twice one line: no extra space is added between them or at the
        // ends.
        QCOMPARE(GetTextHeight(QStringLiteral("One"), 4, 1, 52) * 2, twoLines);
        QVERIFY(qAbs(twoLines - tools.CalculateTextHeight(QStringLiteral("One\r\nTwo"), 4, 1, 51)) < twoLines * 0.15);
        // The printer keeps the font that was applied last, here that of size code 4.
        QCOMPARE(tools.printerFont().pointSizeF(), 9.75);
        setCurrentPrinter(nullptr);

        // The targets 53 and 0 are neither the screen (51) nor the printer (52), and they measure
        // 0.
        QCOMPARE(tools.CalculateTextHeight(QStringLiteral("One"), 4, 1, 53), 0.0);
        QCOMPARE(tools.CalculateTextHeight(QStringLiteral("One"), 4, 1, 0), 0.0);
        // The maker was removed for the checks above; later tests and the printing code need it
        // again.
        RegisterPrinterServices();
    }

    // Once the printing services are registered, measuring for the printer makes the current
    // printer on first use instead of measuring nothing.
    void measuringForThePrinterMakesIt()
    {
        frmHiddenTools tools;
        // Starts with the maker registered but no printer made, so that the measurement itself has
        // to call the maker.
        setCurrentPrinter(nullptr);
        RegisterPrinterServices();
        const double height = GetTextHeight(QStringLiteral("One"), 4, 1, 52);
        QVERIFY(height > 0);
        QVERIFY(currentPrinter());
        // Measuring and the printing services must share one device, or text would be measured on
        // another printer than it is printed on.
        QCOMPARE(currentPrinter(), &CurrentPrinterDevice());
        QCOMPARE(tools.CalculateTextHeight(QStringLiteral("One\r\nTwo"), 4, 1, 52), height * 2);
        // With the maker and the printer both gone the height falls back to 0, which shows that no
        // device is kept elsewhere.
        setCurrentPrinterMaker({});
        setCurrentPrinter(nullptr);
        QCOMPARE(GetTextHeight(QStringLiteral("One"), 4, 1, 52), 0.0);
        RegisterPrinterServices();
    }

    void systemDefaultFontOfASizeCode_data()
    {
        QTest::addColumn<int>("sizeCode");
        QTest::addColumn<bool>("changes");
        QTest::newRow("small") << 2 << true;
        QTest::newRow("extra large") << 5 << true;
        QTest::newRow("code 6") << 6 << false;
        QTest::newRow("code 1") << 1 << false;
    }

    // Codes 2 and 5 are the ends of the valid range and take over the sample font. Codes 1 and 6
    // lie just outside it and must leave the control's font as it was.
    void systemDefaultFontOfASizeCode()
    {
        QFETCH(int, sizeCode);
        QFETCH(bool, changes);
        frmHiddenTools tools;
        QLabel label;
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(15);
        font.setUnderline(true);
        label.setFont(font);
        tools.SetFontToSystemDefault(&label, sizeCode);
        if (!changes) {
            QCOMPARE(label.font(), font);
            return;
        }
        const QFont sample = FontForSizeCode(sizeCode);
        QCOMPARE(label.font().family(), sample.family());
        QCOMPARE(label.font().pointSizeF(), sample.pointSizeF());
        QCOMPARE(label.font().bold(), sample.bold());
        QVERIFY(label.font().underline());      // only name, size, bold and italic are set
    }

    // Both bounds belong to the result: 8 to 16 gives nine sizes, on the screen and on the
    // printer. The case of the family name does not matter.
    void fontSizesOfAFont()
    {
        QList<int> expected;
        for (int size = 8; size <= 16; ++size)
            expected << size;
        QCOMPARE(GetFontSizes(QStringLiteral("Arial"), 51, 8, 16), expected);
        QCOMPARE(GetFontSizes(QStringLiteral("arial"), 52, 8, 16), expected);
        QCOMPARE(GetFontSizes(QStringLiteral("DejaVu Sans"), 51, 10, 12), (QList<int>{10, 11, 12}));
        clearTraceRing();
        // Qt would substitute another font for an unknown family; the function must instead return
        // an empty list and leave one trace entry.
        QVERIFY(GetFontSizes(QStringLiteral("No Such Font Family"), 51, 8, 16).isEmpty());
        QCOMPARE(traceCount(-3194), 1);
        QVERIFY(GetFontSizes(QString(), 51, 8, 16).isEmpty());
    }

    void copyFontCopiesNameSizeBoldItalic()
    {
        QLabel source;
        QFont from(QStringLiteral("DejaVu Serif"));
        from.setPointSizeF(14.25);
        from.setBold(true);
        from.setItalic(true);
        // The source is struck out and the target underlined to show the limits of the copy: the
        // first must not arrive and the second must survive.
        from.setStrikeOut(true);
        source.setFont(from);
        QLabel target;
        QFont to(QStringLiteral("DejaVu Sans"));
        to.setPointSizeF(8);
        to.setUnderline(true);
        target.setFont(to);
        CopyFont(&source, &target);
        QCOMPARE(target.font().family(), from.family());
        QCOMPARE(target.font().pointSizeF(), 14.25);
        QVERIFY(target.font().bold());
        QVERIFY(target.font().italic());
        QVERIFY(target.font().underline());
        QVERIFY(!target.font().strikeOut());
        CopyFont(static_cast<const QWidget *>(nullptr), &target);     // reported, nothing changes
        QCOMPARE(target.font().family(), from.family());
    }

    // Long tool tips are broken into lines with <br>, which makes them rich text, so a plain "&"
    // has to be escaped. Short ones stay as they are.
    void controlToolTipsAreWrapped()
    {
        QWidget form;
        auto *longTip = new QPushButton(QStringLiteral("Long"), &form);
        const QString longText = QStringLiteral(
            "Opens the list of every reminder that is due today, including those you snoozed earlier "
            "and those other users sent you, sorted by the time they fall due & their priority.");
        longTip->setToolTip(longText);
        auto *shortTip = new QPushButton(QStringLiteral("Short"), &form);
        shortTip->setToolTip(QStringLiteral("Save"));
        auto *marked = new QPushButton(QStringLiteral("Marked"), &form);
        marked->setToolTip(QStringLiteral("First line<br>Second line"));
        ApplyControlToolTips(&form);

        const QStringList lines = longTip->toolTip().split(QStringLiteral("<br>"));
        QVERIFY2(lines.size() >= 2, qPrintable(longTip->toolTip()));
        QVERIFY(longTip->toolTip().contains(QStringLiteral("&amp;")));
        // Undoes the wrapping: joined with spaces and unescaped, the lines must give the first
        // text again, so no word was lost or split.
        QString joined = lines.join(QLatin1Char(' '));
        joined.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        QCOMPARE(joined.simplified(), longText.simplified());
        QCOMPARE(shortTip->toolTip(), QStringLiteral("Save"));
        // A text that already holds line breaks counts as marked up and is not escaped or wrapped
        // once more.
        QCOMPARE(marked->toolTip(), QStringLiteral("First line<br>Second line"));
    }

    // --- Progress window -----------------------------------------------------------------------

    void progressTaskWithoutAWindow()
    {
        ProgressRecorder recorder;
        // The cancel comes with value 3, so the loop finishes round 3 and stops before round 4.
        // done is then 3, and with the target object 4 the result is 3 * 10 + 4 = 34.
        recorder.cancelAtValue(3);
        ScopedTask task(ptImportRecords, [](ProgressReporter &progress, const ProgressTaskContext &context) {
            progress.topProgressValue(5);
            int done = 0;
            for (int i = 1; i <= 5 && !progress.retIsCanceled(); ++i) {
                progress.curProgressValue(i);
                progress.curProgressInfo(QStringLiteral("Record %1").arg(i));
                done = i;
            }
            return done * 10 + context.targetObject.toInt();
        });
        const ProgressTaskOutcome outcome = RunProgressTask(ptImportRecords, 4);
        QVERIFY(outcome.started);
        QVERIFY(outcome.retIsCanceled);
        QCOMPARE(outcome.retResult, 34);
        QCOMPARE(recorder.values, (QList<double>{1, 2, 3}));
        QCOMPARE(recorder.infos.size(), 3);
        // A code without a task is still passed to the runner, as the recorded task list shows,
        // but it is reported as not started.
        QVERIFY(!RunProgressTask(ptExportRecords).started);
        QCOMPARE(recorder.tasks, (QList<int>{ptImportRecords, ptExportRecords}));
    }

    void progressBarMovesOnlyOnNewPositions()
    {
        ManualClock clock;
        setClock(&clock);
        ProgressWindowRunner runner;
        QList<int> shown;
        int lastBar = -1;
        ScopedTask task(ptImportRecords, [&](ProgressReporter &progress, const ProgressTaskContext &) {
            frmProgress *window = windowOf(progress);
            auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progBar"));
            // Records just the changes of the bar, so repeated positions would not show, while a
            // skipped or backward move would.
            QObject::connect(bar, &QProgressBar::valueChanged, [&shown](int value) { shown << value; });
            progress.topProgressValue(1000);
            // The 1001 values fall on a bar of 40 positions, 25 values to a position, so the bar
            // has to move exactly 40 times.
            for (int value = 0; value <= 1000; ++value)
                progress.curProgressValue(value);
            progress.curProgressValue(5000);    // above the maximum: a full bar
            lastBar = bar->value();
            return 0;
        });
        runner.runTask({ptImportRecords, QVariant(), nullptr});
        // The clock is a local object: it must be unset before it goes out of scope, and before a
        // failed check can return.
        setClock(nullptr);
        QList<int> expected;
        for (int position = 1; position <= 40; ++position)
            expected << position;
        QCOMPARE(shown, expected);
        QCOMPARE(lastBar, 40);
    }

    // A long operation in phases (a migration: the tables, the fields, the rows of each table):
    // each new maximum starts from an empty bar, also one with nothing to count.
    void progressBarFollowsEachPhase_data()
    {
        QTest::addColumn<QString>("steps");   // "max:N", "value:N" and "step", in order
        QTest::addColumn<int>("bar");
        QTest::newRow("a new phase starts empty") << QStringLiteral("max:4 value:4 max:10") << 0;
        QTest::newRow("nothing to count after a full phase") << QStringLiteral("max:3 value:3 max:0") << 0;
        QTest::newRow("values of a phase with nothing to count") << QStringLiteral("max:3 value:2 max:0 value:5") << 0;
        // The bar has 40 positions, so 2 of 8 is 10. A count that went on from the 2 of the first
        // phase would stand at 4 of 8, position 20.
        QTest::newRow("steps of the next phase") << QStringLiteral("max:2 value:2 max:8 step step") << 10;
    }

    void progressBarFollowsEachPhase()
    {
        QFETCH(QString, steps);
        QFETCH(int, bar);
        ProgressWindowRunner runner;
        int shown = -1;
        ScopedTask task(ptImportRecords, [&](ProgressReporter &progress, const ProgressTaskContext &) {
            for (const QString &step : steps.split(QLatin1Char(' '))) {
                // A plain "step" has no part after a colon; its number becomes 0 and is not used.
                const double number = step.section(QLatin1Char(':'), 1).toDouble();
                if (step.startsWith(QLatin1String("max:")))
                    progress.topProgressValue(number);
                else if (step.startsWith(QLatin1String("value:")))
                    progress.curProgressValue(number);
                else
                    progress.IncrementProgressByOne();
            }
            // Read inside the task, while the window is sure to exist; runTask() returns after the
            // work with the window is over.
            shown = windowOf(progress)->findChild<QProgressBar *>(QStringLiteral("progBar"))->value();
            return 0;
        });
        runner.runTask({ptImportRecords, QVariant(), nullptr});
        QCOMPARE(shown, bar);
    }

    // Between two event yields the window paints each new bar position and info line at once,
    // so the screen never shows the bar of one step with the line of another.
    void progressPaintsEachStepAtOnce()
    {
        ManualClock clock;   // the time stands: no event yield comes
        setClock(&clock);
        ProgressWindowRunner runner;
        QList<bool> barPainted;
        QList<bool> linePainted;
        ScopedTask task(ptImportRecords, [&](ProgressReporter &progress, const ProgressTaskContext &) {
            frmProgress *window = windowOf(progress);
            auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progBar"));
            auto *line = window->findChild<QLabel *>(QStringLiteral("lblProcInfoBottom"));
            PaintCounter barCounter(bar);
            PaintCounter lineCounter(line);
            progress.topProgressValue(40);
            // With a maximum of 40 each of these values is a new position of the 40-step bar, so
            // each has to bring a paint.
            for (int value = 1; value <= 3; ++value) {
                const int barBefore = barCounter.paints;
                progress.curProgressValue(value);
                // The count is compared right around the call. The test turns no event loop here,
                // so the paint must have happened inside the call itself.
                barPainted << (barCounter.paints > barBefore);
                const int lineBefore = lineCounter.paints;
                progress.curProgressInfo(QStringLiteral("Table %1").arg(value));
                linePainted << (lineCounter.paints > lineBefore);
            }
            return 0;
        });
        runner.runTask({ptImportRecords, QVariant(), nullptr});
        setClock(nullptr);
        QCOMPARE(barPainted, (QList<bool>{true, true, true}));
        QCOMPARE(linePainted, (QList<bool>{true, true, true}));
    }

    // With a maximum of 0 there is nothing to show: values leave the bar at 0 but still serve as
    // the points where a cancel is taken over.
    void progressMaximumOfZeroTakesOnlyTheCancel()
    {
        ProgressWindowRunner runner;
        bool canceledBefore = true;
        bool canceledAfter = false;
        int bar = -1;
        ScopedTask task(ptExportRecords, [&](ProgressReporter &progress, const ProgressTaskContext &) {
            frmProgress *window = windowOf(progress);
            progress.topProgressValue(0);
            progress.curProgressValue(7);
            // The click alone is just a request. retIsCanceled() turns true with the next value,
            // so a task that never reports one would not see the cancel.
            window->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            canceledBefore = progress.retIsCanceled();
            progress.curProgressValue(8);
            canceledAfter = progress.retIsCanceled();
            bar = window->findChild<QProgressBar *>(QStringLiteral("progBar"))->value();
            return 0;
        });
        const ProgressTaskOutcome outcome = runner.runTask({ptExportRecords, QVariant(), nullptr});
        QVERIFY(!canceledBefore);
        QVERIFY(canceledAfter);
        QCOMPARE(bar, 0);
        QVERIFY(outcome.retIsCanceled);
    }

    void progressCancelIsSeenAtTheNextValue()
    {
        ProgressWindowRunner runner;
        QList<bool> seen;
        ScopedTask task(ptImportRecords, [&](ProgressReporter &progress, const ProgressTaskContext &) {
            progress.topProgressValue(10);
            progress.curProgressValue(1);
            QTest::mouseClick(windowOf(progress)->findChild<QPushButton *>(QStringLiteral("cmdCancel")),
                              Qt::LeftButton);
            seen << progress.retIsCanceled();
            // An information line does not take over the cancel; the step after it does, which
            // gives the sequence false, false, true.
            progress.curProgressInfo(QStringLiteral("Row 2"));
            seen << progress.retIsCanceled();
            progress.IncrementProgressByOne();
            seen << progress.retIsCanceled();
            return 0;
        });
        QVERIFY(runner.runTask({ptImportRecords, QVariant(), nullptr}).retIsCanceled);
        QCOMPARE(seen, (QList<bool>{false, false, true}));
    }

    // Checks by the order of marks when the window lets waiting events run. Marks 0, 9 and 3 are
    // written directly by the tasks, while 1 and 2 wait in the event queue until a yield.
    void progressYieldsAtMostEveryTenthOfASecond()
    {
        ManualClock clock;
        setClock(&clock);
        ProgressWindowRunner runner;
        QList<int> processed;
        // A timer of 0 ms fires at the next turn of the event loop, so its mark enters the list at
        // the moment of the yield.
        auto ticker = [&processed](int mark) { QTimer::singleShot(0, [&processed, mark] { processed << mark; }); };
        ScopedTask task(ptImportRecords, [&](ProgressReporter &progress, const ProgressTaskContext &) {
            progress.topProgressValue(100);     // the first assignment yields
            ticker(1);
            progress.curProgressValue(1);
            // At 0.05 s no yield is due, so mark 0 comes before the waiting mark 1. At 0.11 s the
            // value yields: mark 1 enters, then 9. The print task yields at once, so 2 comes
            // before 3.
            clock.advance(0.05);
            progress.curProgressValue(2);
            progress.curProgressInfo(QStringLiteral("Still busy"));
            processed << 0;
            clock.advance(0.06);
            progress.curProgressValue(3);       // 0.11 s since the last yield
            processed << 9;
            return 0;
        });
        ScopedTask print(ptPrintRequested, [&](ProgressReporter &progress, const ProgressTaskContext &) {
            progress.topProgressValue(100);
            ticker(2);
            progress.curProgressValue(1);       // printing yields on every value
            processed << 3;
            return 0;
        });
        runner.runTask({ptImportRecords, QVariant(), nullptr});
        runner.runTask({ptPrintRequested, QVariant(), nullptr});
        setClock(nullptr);
        QCOMPARE(processed, (QList<int>{0, 1, 9, 2, 3}));
    }

    // The window starts its task when it is activated, and a message box on top of it activates it
    // again on closing. The task must not start a second time from within itself.
    void progressTaskStartsOnceThoughActivatedAgain()
    {
        ProgressWindowRunner runner;
        int calls = 0;
        ScopedTask task(ptUploadFolder, [&](ProgressReporter &progress, const ProgressTaskContext &) {
            ++calls;
            progress.topProgressValue(2);
            // Closes the box from its own event loop; without this the task would stay blocked in
            // it.
            QTimer::singleShot(50, [] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->accept();
            });
            QMessageBox::information(windowOf(progress), QStringLiteral("Upload"), QStringLiteral("A file was skipped."));
            windowOf(progress)->activateWindow();
            QCoreApplication::processEvents();
            // Calls the handler directly too, so the check does not depend on whether the platform
            // really sends a second activation.
            windowOf(progress)->Activate();
            progress.curProgressValue(2);
            return 5;
        });
        const ProgressTaskOutcome outcome = runner.runTask({ptUploadFolder, QVariant(), nullptr});
        QCOMPARE(calls, 1);
        QCOMPARE(outcome.retResult, 5);
    }

    // This task gets a window whose Cancel button is disabled. Its title function returns just
    // "Contacts"; the window puts "Importing" in front of it.
    void progressTemplateImportCannotBeCancelled()
    {
        ProgressWindowRunner runner;
        QString caption;
        bool cancelEnabled = true;
        bool bottomShown = false;
        ScopedTask task(
            ptImportTemplate,
            [&](ProgressReporter &progress, const ProgressTaskContext &context) {
                frmProgress *window = windowOf(progress);
                caption = window->windowTitle();
                cancelEnabled = window->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->isEnabled();
                bottomShown = window->findChild<QLabel *>(QStringLiteral("lblProcInfoBottom"))->isVisible();
                progress.topProgressValue(3);
                progress.curProgressValue(2);
                progress.curProgressInfo(QStringLiteral("Importing catalog ") + context.targetObject.toString());
                snap(window, QStringLiteral("progress-task23-template"));
                return -3;
            },
            [](const ProgressTaskContext &context) { return context.targetObject.toString(); });
        const ProgressTaskOutcome outcome = runner.runTask({ptImportTemplate, QStringLiteral("Contacts"), nullptr});
        QCOMPARE(caption, QStringLiteral("Importing Contacts"));
        QVERIFY(!cancelEnabled);
        QVERIFY(bottomShown);
        // A negative result is passed through unchanged, so callers can use it as an error code.
        QCOMPARE(outcome.retResult, -3);
    }

    void progressCodeWithoutAMemberUnloadsAtOnce_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("unregistered") << int(ptMigrateToServer);
        QTest::newRow("unknown") << 99;
        // The download wait has a code but no task function; it is started through
        // startDownloadWait(), not through runTask().
        QTest::newRow("download wait") << int(ptDownloadWait);
    }

    void progressCodeWithoutAMemberUnloadsAtOnce()
    {
        QFETCH(int, code);
        ProgressWindowRunner runner;
        QElapsedTimer timer;
        timer.start();
        // Nobody presses a button here, so the call returns only if the window closes by itself.
        const ProgressTaskOutcome outcome = runner.runTask({code, QVariant(), nullptr});
        QVERIFY(!outcome.started);
        QVERIFY(timer.elapsed() < 3000);
        const QWidgetList windows = QApplication::topLevelWidgets();
        // No window may stay behind on the screen, where it would block the program.
        QVERIFY(std::none_of(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible(); }));
    }

    // All numbers are twips, 15 to a pixel. Without the lower line the button stands at 930 and
    // the form is 930 + 375 + 475 = 1780 high; with the line they become 1340 and 2190. Resize()
    // works from the flags each time, so it can be called again after a change.
    void progressLayoutOfTheButtons()
    {
        ProgressLayout layout;
        layout.bottomLineVisible = false;
        layout.hideVisible = false;
        layout.Resize();
        QCOMPARE(layout.cancelTop, 375 + 255 + 300);
        // A lone Cancel button is centred: (5400 - 1350) / 2 = 2025.
        QCOMPARE(layout.cancelLeft, (5400 - 1350) / 2);
        QCOMPARE(layout.formHeight, 930 + 375 + 475);
        layout.bottomLineVisible = true;
        layout.Resize();
        QCOMPARE(layout.cancelTop, 930 + 210 + 200);
        QCOMPARE(layout.formHeight, 1340 + 375 + 475);
        layout.hideVisible = true;
        layout.Resize();
        // With both buttons visible they stand on either side of the middle at 2700: Hide starts
        // at 1100 and Cancel at 2850.
        QCOMPARE(layout.hideLeft, 2700 - 1600);
        QCOMPARE(layout.cancelLeft, 2700 + 150);
    }

    void progressWindowsOfRecalculationAndPrinting()
    {
        ProgressWindowRunner runner;
        QMap<int, int> heights;
        QMap<int, QString> topLine;
        QMap<int, bool> modalWithoutHide;
        // One function serves both codes, so the results are kept by the code found in the
        // context.
        auto member = [&](ProgressReporter &progress, const ProgressTaskContext &context) -> int {
            frmProgress *window = windowOf(progress);
            progress.topProgressValue(200);
            progress.curProgressValue(130);
            progress.curProgressInfo(QStringLiteral("Record 130 of 200"));
            heights[context.currentTask] = window->height();
            topLine[context.currentTask] = window->findChild<QLabel *>(QStringLiteral("lblProcInfoTop"))->text();
            modalWithoutHide[context.currentTask] =
                window->isModal() && window->findChild<QPushButton *>(QStringLiteral("cmdHide"))->isHidden();
            snap(window, QStringLiteral("progress-task%1").arg(context.currentTask));
            return 1;
        };
        ScopedTask recalc(ptRecalcComputedFields, member);
        ScopedTask print(ptPrintRequested, member);
        QLabel owner(QStringLiteral("Catalog"));
        runner.runTask({ptRecalcComputedFields, QVariant(), &owner});
        runner.runTask({ptPrintRequested, QVariant(), &owner});
        // 1890 twips are 126 pixels. The print window comes to 1480 / 15 = 98.67, which is rounded
        // to 99.
        QCOMPARE(heights[ptRecalcComputedFields], (1340 + 375 + 475 - 300) / 15);
        QCOMPARE(heights[ptPrintRequested], qRound((930 + 375 + 475 - 300) / 15.0));
        QCOMPARE(topLine[ptRecalcComputedFields], QStringLiteral("% Completed:"));
        // The print window has no lower line, so the task's information goes to the top line,
        // where the other window keeps its fixed text.
        QCOMPARE(topLine[ptPrintRequested], QStringLiteral("Record 130 of 200"));
        QVERIFY(modalWithoutHide[ptRecalcComputedFields]);
        QVERIFY(modalWithoutHide[ptPrintRequested]);
    }

    void progressWaitsForADownload()
    {
        ProgressWindowRunner runner;
        auto held = std::make_shared<FakeAwaitedFile>();
        FakeAwaitedFile &file = *held;
        file.arrivesAtCheck = 3;
        QWidget owner;
        // Unlike runTask(), this returns at once and leaves a window that lives on by its timer,
        // so the program stays usable meanwhile.
        DownloadWait *wait = runner.startDownloadWait(held, QStringLiteral("Downloading report.pdf..."), &owner);
        // The window deletes itself when the wait ends; the QPointer then becomes null instead of
        // dangling.
        QPointer<frmProgress> window = dynamic_cast<frmProgress *>(wait);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QVERIFY(window->findChild<QPushButton *>(QStringLiteral("cmdHide"))->isVisible());
        auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progBar"));
        QCOMPARE(bar->maximum(), 0);    // marquee
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblProcInfoBottom"))->text(),
                 QStringLiteral("Downloading report.pdf..."));
        QCOMPARE(window->timerDownload()->interval(), 2000);
        QVERIFY(window->timerDownload()->isActive());
        snap(window, QStringLiteral("progress-task2-download"));

        window->findChild<QPushButton *>(QStringLiteral("cmdHide"))->click();
        QVERIFY(!window->isVisible());
        window->timerDownload()->setInterval(30);       // the wait goes on while hidden
        QTRY_VERIFY(window.isNull());
        // Exactly three: closeWait() in the third check has to stop the timer, or more checks
        // would follow.
        QCOMPARE(file.checks, 3);
        QVERIFY(!file.sawCancel);

        auto heldSecond = std::make_shared<FakeAwaitedFile>();
        FakeAwaitedFile &second = *heldSecond;
        QPointer<frmProgress> other = dynamic_cast<frmProgress *>(
            runner.startDownloadWait(heldSecond, QStringLiteral("Downloading photo.jpg..."), nullptr));
        QVERIFY(other);
        // Cancelling checks the file at once instead of waiting for the timer's 2 s, so the file
        // learns of it directly and can end the wait.
        other->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        QCOMPARE(second.checks, 1);
        QVERIFY(second.sawCancel);
        QTRY_VERIFY(other.isNull());
        // Without a file there is nothing to wait for, and no window is made.
        QCOMPARE(runner.startDownloadWait(nullptr, QString(), nullptr), nullptr);
    }

    // --- About window --------------------------------------------------------------------------

    void aboutWindowLayout()
    {
        frmHiddenTools tools;
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        // Saves the address and empties it in one step. The window reads it while it is being
        // built, so it can be put back right after the second window is made, before the checks.
        const QString homePage = std::exchange(globalConstants().homePageAddress, QString());
        frmAbout empty;
        QVERIFY(!empty.findChild<QLabel *>(QStringLiteral("lblHomePageLink"))->isEnabled());
        globalConstants().homePageAddress = QStringLiteral("https://www.brasquin.example/");
        frmAbout about;
        globalConstants().homePageAddress = homePage;
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("lblHomePageLink"))->isEnabled());
        const AboutLayout &layout = about.layoutInTwips();
        // The title is drawn three times, each copy 15 twips (one pixel) further right and down
        // than the one before.
        QCOMPARE(layout.titles[0].topLeft(), QPoint(2000, 150));
        QCOMPARE(layout.titles[1].topLeft(), QPoint(2015, 165));
        QCOMPARE(layout.titles[2].topLeft(), QPoint(2030, 180));
        for (int i = 0; i < 3; ++i) {
            auto *label = about.findChild<QLabel *>(QStringLiteral("lblTopHeader%1").arg(i + 1));
            QCOMPARE(label->text(), QStringLiteral("Quorvel"));
            // Controls are placed at whole pixels: 2000 / 15 = 133.33 becomes 133, and 150 / 15 is
            // 10.
            QCOMPARE(label->pos(), QPoint(qRound(layout.titles[i].left() / 15.0), qRound(layout.titles[i].top() / 15.0)));
        }
        // The subtitle depends on the measured height of the title, and the version line on the
        // subtitle, so a larger title font moves both down. The home page link has a fixed place.
        QCOMPARE(layout.subtitle.top(), 150 + layout.titles[0].height() + 100);
        QCOMPARE(layout.version.top(), layout.subtitle.top() + 400);
        QCOMPARE(layout.homePageLink.top(), 5000);
        QCOMPARE(layout.smallPrint[1].top(), 5540);
        QCOMPARE(layout.formHeight, layout.okButton.top() + 1000);
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("Version: ") + globalConstants().programVersion);
        QCOMPARE(about.width(), qRound(6915 / 15.0));
        // The web-service links stay enabled while the address is not set: a click says why
        // nothing opens.
        for (const char *name : {"cmdHelpCenterLink", "cmdVideoLink", "cmdContact"})
            QVERIFY(about.findChild<QPushButton *>(QLatin1String(name))->isEnabled());
        QVERIFY(about.findChild<QPushButton *>(QStringLiteral("cmdVideoLink"))->isHidden());
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("lblHomePageLink"))->cursor().pixmap().size() == QSize(16, 16));
        // The timer is set up but at rest: the window closes itself only after ShowAsSplash() has
        // started it.
        QVERIFY(!about.timerUnload()->isActive());
        QCOMPARE(about.timerUnload()->interval(), 4000);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        snap(&about, QStringLiteral("about"));
        about.close();
    }

    void aboutLinksOpenTheWebService()
    {
        RecordingShellOpener opener;
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://service.example/"));
        const QString homePage = std::exchange(globalConstants().homePageAddress, QStringLiteral("https://home.example/"));
        QWidget mainWindow;
        frmAbout about(&mainWindow);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        snap(&about, QStringLiteral("about-with-web-service"));
        about.findChild<QPushButton *>(QStringLiteral("cmdHelpCenterLink"))->click();
        about.findChild<QPushButton *>(QStringLiteral("cmdContact"))->click();
        // The video button is hidden, so no mouse click could reach it; its slot is called by name
        // instead.
        QMetaObject::invokeMethod(about.findChild<QPushButton *>(QStringLiteral("cmdVideoLink")), "click");
        QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("lblHomePageLink")), Qt::LeftButton);
        // The settings are put back before the checks, so a failed one does not leave the example
        // addresses to later tests.
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        globalConstants().homePageAddress = homePage;
        QCOMPARE(opener.opened.size(), 4);
        QCOMPARE(opener.opened.at(0).toString(), QStringLiteral("https://service.example/appredirect.php?page=helpcenter"));
        // The owners differ: the help centre is opened on behalf of this window, the contact page
        // on behalf of its parent, the main window.
        QCOMPARE(opener.owners.at(0), &about);
        QCOMPARE(opener.opened.at(1).toString(), QStringLiteral("https://service.example/appredirect.php?page=contact"));
        QCOMPARE(opener.owners.at(1), &mainWindow);
        QVERIFY(opener.opened.at(2).toString().startsWith(
            QStringLiteral("https://service.example/appredirect.php?page=video&pid=")));
        QCOMPARE(opener.opened.at(3).toString(), QStringLiteral("https://home.example/"));
    }

    // Without a web-service address the help centre and contact links open nothing and say why,
    // as the help buttons do.
    void aboutLinksSayWhyWithoutAnAddress()
    {
        RecordingShellOpener opener;
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        QWidget mainWindow;
        frmAbout about(&mainWindow);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Takes the messages the clicks bring, so no box blocks the test; one message is expected
        // for each of the two clicks.
        PromptResponder user;
        about.findChild<QPushButton *>(QStringLiteral("cmdHelpCenterLink"))->click();
        about.findChild<QPushButton *>(QStringLiteral("cmdContact"))->click();
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(user.asked().size(), 2);
        for (const PromptRequest &asked : user.asked())
            QCOMPARE(asked.message, QStringLiteral("No help address is set; see the README at ") + readmePath());
    }

    void aboutStoresTheStartupChoice_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("cleared") << false;
        QTest::newRow("checked") << true;
    }

    void aboutStoresTheStartupChoice()
    {
        QFETCH(bool, checked);
        // Starts from the opposite value, so the check passes only if closing the window really
        // stores the choice.
        globalConfig().showSplashOnStartUp = !checked;
        frmAbout about;
        about.findChild<QCheckBox *>(QStringLiteral("chcShowOnStartup"))->setChecked(checked);
        about.findChild<QPushButton *>(QStringLiteral("cmdExit"))->click();
        // The choice goes to two places that must agree: the saved preference as "1" or "0", and
        // the setting in memory.
        QCOMPARE(GetPrefSetting(QStringLiteral("showSplashOnStartUp")), checked ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(globalConfig().showSplashOnStartUp, checked);
        globalConfig().showSplashOnStartUp = true;
    }

    void aboutAsSplashClosesItself()
    {
        // The flag is read while the window is built and shortens the delay from 4000 to 300 ms.
        // It is cleared right after that, so other windows get the normal delay.
        startupSettings().developerExceptions = true;
        QPointer<frmAbout> about = new frmAbout;
        // The window deletes itself on closing, so it is made on the heap and watched through a
        // QPointer.
        about->setAttribute(Qt::WA_DeleteOnClose);
        startupSettings().developerExceptions = false;
        QCOMPARE(about->timerUnload()->interval(), 300);
        about->ShowAsSplash();
        QVERIFY(!about->isModal());
        QVERIFY(about->timerUnload()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(about.isNull(), 3000);
    }

    // --- Outgoing command conversations -------------------------------------------------------

    void senderLabelExecutesCommandsInOrder()
    {
        ReceiverThread receiver(QStringLiteral("quorveltest"), QStringLiteral("bgTestTask"));
        QCOMPARE(receiver.startListening(), 1);
        // The texts hold "=", ";", "@", a line break and letters outside ASCII. All of them must
        // arrive unchanged, since a command may carry a password or a path.
        const QStringList commands = {QStringLiteral("init@dbRemotePass=p=@;x\nline"),
                                      QStringLiteral("init@cacheRoot=/tmp/cache \u00e7\u011f/"), QStringLiteral("run")};
        DdeSenderLabel &label = lblDDE();
        // Opens the conversation, sends the commands in order and closes it again, so afterwards
        // the link mode is 0 and the sender is not connected.
        QCOMPARE(label.ExecuteCommands(QStringLiteral("quorveltest|bgTestTask"), commands), 1);
        QCOMPARE(receiver.received(), commands);
        QCOMPARE(label.LinkMode(), 0);
        QVERIFY(!label.sender().isConnected());

        // The three steps one by one.
        label.setLinkTopic(QStringLiteral("quorveltest|bgTestTask"));
        QCOMPARE(label.LinkTopic(), QStringLiteral("quorveltest|bgTestTask"));
        QCOMPARE(label.setLinkMode(DdeSenderLabel::linkManual), 1);
        QCOMPARE(label.LinkExecute(QStringLiteral("RESTORE")), 1);
        QCOMPARE(label.setLinkMode(DdeSenderLabel::linkNone), 1);
        // After the link is closed a command fails with -1 and is not sent: "RESTORE" stays the
        // last one received.
        QCOMPARE(label.LinkExecute(QStringLiteral("late")), -1);
        QCOMPARE(receiver.received().constLast(), QStringLiteral("RESTORE"));
    }

    void senderLabelRefusesWhatItCannotReach_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::newRow("nobody listens") << QStringLiteral("quorveltest|nobody");
        QTest::newRow("no bar") << QStringLiteral("quorveltest");
        QTest::newRow("a path as the application") << QStringLiteral("../quorveltest|bgTestTask");
        QTest::newRow("a path as the topic") << QStringLiteral("quorveltest|a/b");
        QTest::newRow("empty") << QString();
    }

    // Without a link time-out a topic that cannot be reached fails at once with -1, whether nobody
    // listens there, the text is malformed or a part of it looks like a path. The label then stays
    // closed.
    void senderLabelRefusesWhatItCannotReach()
    {
        QFETCH(QString, topic);
        DdeSenderLabel label;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(label.ExecuteCommands(topic, {QStringLiteral("init@dbRemotePass=secret"), QStringLiteral("run")}), -1);
        QVERIFY(timer.elapsed() < 2000);        // no wait without a link time-out
        QVERIFY(!label.lastError().isEmpty());
        // The error text may end up in a message or a log, so it must not repeat the command,
        // which can hold a password.
        QVERIFY(!label.lastError().contains(QStringLiteral("secret")));
        QCOMPARE(label.LinkMode(), 0);
    }

    void senderLabelWaitsForALateReceiver()
    {
        ReceiverThread receiver(QStringLiteral("quorveltest"), QStringLiteral("bgLateTask"));
        DdeSenderLabel label;
        label.setLinkTimeoutMs(5000);
        label.setLinkTopic(QStringLiteral("quorveltest|bgLateTask"));
        // The receiver appears 0.3 s after the open began (the blocking open turns no event loop).
        QThread *starter = QThread::create([&receiver] {
            QThread::msleep(300);
            receiver.startListening();
        });
        starter->start();
        // Keeps trying for up to 5 s, so it succeeds once the receiver listens, about 0.3 s after
        // the start.
        QCOMPARE(label.setLinkMode(DdeSenderLabel::linkManual), 1);
        QCOMPARE(label.LinkExecute(QStringLiteral("run")), 1);
        label.setLinkMode(DdeSenderLabel::linkNone);
        // The thread uses the local receiver and may not be deleted while it runs, so it has to
        // finish first.
        starter->wait();
        delete starter;
        QCOMPARE(receiver.received(), QStringList{QStringLiteral("run")});
    }
};

QV_TEST_MAIN(tst_app)
#include "tst_app.moc"
