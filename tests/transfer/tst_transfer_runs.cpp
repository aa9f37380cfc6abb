// Vespo's upload and download runs on both engines, driven in this process: the states each
// run writes and when it tells Quorvel, the queue rules, failures of single tasks, cache files
// and the connection's place in the roster of a local file. The task and file rows and the
// cache files are written by the tests, as Quorvel's stored files would write them.

#include "RecordingServer.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TransferFixture.h"

#include "data/connection/ConnectionRoster.h"
#include "data/connection/dbConnection.h"
#include "files/StoredFileLimit.h"
#include "files/UploadFailureNote.h"
#include "transfer/TransferCommands.h"
#include "transfer/bgModMain.h"
#include "transfer/channel/ChannelPaths.h"

#include <QMutex>

namespace {

// Short names for the fixture's two machines. Most cases run as machineA; tasks under machineB are
// there to show that a run leaves another machine's tasks alone.
const QString machineA = TransferFixture::machineA;
const QString machineB = TransferFixture::machineB;
const QString subFolder = QStringLiteral("001");

// The value 0xFF never occurs in UTF-8, so these bytes come back altered if they are handled as
// text anywhere between the cache file and the database column.
QByteArray jpegLike(int size)
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + TransferFixture::everyByte(size);
}

} // namespace

// Each case sets up rows and cache files through m_db, runs a bgModMain in this thread and then
// compares three things: the return value, the rows or cache files left behind, and the notices
// recorded. The notices arrive on the receiver's thread while the run waits, so what a notice
// handler reads or inserts happens at a known point of the run.
class tst_transfer_runs : public QObject
{
    Q_OBJECT

    TransferFixture m_db;
    // Used as a prefix to which sub folder names are joined directly, so it has to end with a
    // separator.
    QString m_cache;
    std::unique_ptr<RecordingServer> m_receiver;
    // Gives the states of a file row and its task as text, such as "row=2 task=2", for a file
    // number. An empty function means that notices are recorded without states.
    std::function<QString(int)> m_states;
    std::function<void(const QString &)> m_onNotice;  // extra work of a case, on the receiver's thread
    // Guards m_notices, which the receiver's thread appends to and the test's thread reads and
    // clears. It does not guard m_onNotice or m_states.
    QMutex m_mutex;
    QStringList m_notices;  // each notice with the states it found

    // A module told what Quorvel tells it, for this machine and direction.
    void configure(bgModMain &module, int direction, const QString &machid = machineA)
    {
        // Direction 1 is upload and 2 is download, the same numbers that the tasks carry as their
        // type.
        module.direction = direction;
        const QStringList frames = TransferCommandTexts(currentConnection(), machid, m_cache);
        // Only the first twelve frames are sent, and each has to be accepted as an Init command. A
        // failed comparison here leaves configure alone, so the caller still goes on to start its
        // run with a partly configured module.
        for (const QString &frame : frames.mid(0, 12))
            QCOMPARE(module.DispatchDdeCommand(frame), bgModMain::DdeCommand::Init);
    }

    int runUpload(const QString &machid = machineA)
    {
        // A new module for each run, gone when the call returns, so nothing held in the module
        // carries over from one run to the next. The result is the number of tasks handled, failed
        // ones included, or -1 when no connection could be opened.
        bgModMain module;
        configure(module, 1, machid);
        return module.RunUploadTasks();
    }

    int runDownload(const QString &machid = machineA)
    {
        bgModMain module;
        configure(module, 2, machid);
        return module.RunDownloadTasks();
    }

    // Returns a copy taken under the lock, so callers can compare and loop over it without holding
    // the mutex.
    QStringList notices()
    {
        QMutexLocker lock(&m_mutex);
        return m_notices;
    }

    // Listens as Quorvel's notice receiver; each notice is recorded with the states that the
    // database holds at that moment (the run waits for the acknowledgement meanwhile).
    void listenForNotices(bool withStates)
    {
        // The state reader is created before the receiver, because the handler uses it as soon as
        // the first notice arrives.
        m_states = withStates ? m_db.stateReader() : std::function<QString(int)>();
        // With AfterHandler the acknowledgement follows the handler. A run that waits for it
        // cannot move on to its next state while the handler reads the database, so the states
        // recorded belong to that very notice.
        m_receiver = std::make_unique<RecordingServer>(
            QuorvelNotifyServerPath(), ddeServer::AckMode::AfterHandler, [this](const QString &text) {
                QString entry = text;
                // The file number is what follows the "@": "UploadNotify@17" gives 17, and the
                // entry becomes for example "UploadNotify@17 row=2 task=2". The query runs before
                // the mutex is taken, so notices() never waits on the database.
                if (m_states)
                    entry += QLatin1Char(' ') + m_states(text.section(QLatin1Char('@'), 1).toInt());
                {
                    QMutexLocker lock(&m_mutex);
                    m_notices << entry;
                }
                // Called after the entry is recorded and outside the lock, so the extra work of a
                // case may itself call notices() without blocking on the mutex.
                if (m_onNotice)
                    m_onNotice(text);
            });
        QCOMPARE(m_receiver->startListening(), 1);
    }

    // A file row in upload state 1 with its cache files written (null: not written).
    int queuedUpload(int n, const QByteArray &preview, const QByteArray &original, qint64 createdOn = 20240101120000)
    {
        const QString name = TransferFixture::hexName(n);
        // Null and empty differ here: QByteArray() writes no file, while QByteArray("") writes a
        // file of zero bytes. The cases for missing and for empty files depend on that difference.
        if (!preview.isNull())
            TransferFixture::writeCacheFile(m_cache, subFolder, name, QStringLiteral(".ccp"), preview);
        if (!original.isNull())
            TransferFixture::writeCacheFile(m_cache, subFolder, name, QStringLiteral(".ccb"), original);
        const int file = m_db.addFile(subFolder, name, 1);
        // Returns the number of the file, not of the task, since notices name the file. It is 0 if
        // the task could not be added, which is why callers check the result.
        return m_db.addTask(1, machineA, file, 1, createdOn) ? file : 0;
    }

private Q_SLOTS:
    // Global data: each case below, and each of its own data rows, is repeated for every engine
    // row added here. The row's engine is fetched with QFETCH_GLOBAL.
    void initTestCase_data()
    {
        TestPg::addEngineRows();
    }

    // Runs before each data row, so every case starts with cleared tables, a cache folder of its
    // own and no notices from the case before. Listening starts last, when the database and the
    // notice list are ready for the handler.
    void init()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(m_db.use(engine, QStringLiteral("qv_tst_transfer_runs")));
        QVERIFY(m_db.clear());
        m_cache = TransferFixture::newCacheRoot();
        m_onNotice = nullptr;
        {
            QMutexLocker lock(&m_mutex);
            m_notices.clear();
        }
        listenForNotices(true);
    }

    void cleanup()
    {
        // The receiver goes first because its thread reads m_onNotice. The functions stored there
        // capture local variables of a case by reference, and those no longer exist once the case
        // has returned.
        m_receiver.reset();
        m_onNotice = nullptr;
    }

    // ---- upload --------------------------------------------------------------------------

    void uploadStoresBothFilesAndTellsEachState()
    {
        const QByteArray preview = jpegLike(20000);
        const QByteArray original = TransferFixture::everyByte(300000);
        const int file = queuedUpload(1, preview, original);
        QVERIFY(file);
        // The reason an earlier upload of the file failed goes with the upload that succeeds.
        const QString note = m_cache + subFolder + QLatin1Char('/') + TransferFixture::hexName(1) + QStringLiteral(".ccf");
        QVERIFY(UploadFailureNote::write(note, QStringLiteral("earlier failure")));
        // One task was queued, and the result counts tasks, not the two files stored for it.
        QCOMPARE(runUpload(), 1);
        QVERIFY(!QFileInfo::exists(note));
        QCOMPARE(m_db.content(file, QStringLiteral("fBinPreview")), preview);
        QCOMPARE(m_db.content(file, QStringLiteral("fBinOriginal")), original);
        QCOMPARE(m_db.modifiedOn(file), qint64(20230505050505));  // Vespo writes no stamps
        const QString id = QString::number(file);
        // Two notices for one upload: the first finds row and task in progress (2), the second
        // finds both done (3). Had a notice gone out before its database writes, the entry would
        // show the older state.
        QCOMPARE(notices(), (QStringList{QStringLiteral("UploadNotify@") + id + QStringLiteral(" row=2 task=2"),
                                         QStringLiteral("UploadNotify@") + id + QStringLiteral(" row=3 task=3")}));
    }

    void uploadWithoutPreviewKeepsTheStoredOne()
    {
        const QString name = TransferFixture::hexName(2);
        TransferFixture::writeCacheFile(m_cache, subFolder, name, QStringLiteral(".ccb"), TransferFixture::everyByte(1000));
        // The row starts with a preview while the cache folder has no .ccp file. A missing preview
        // file is no failure and must not clear the stored column; a preview file that exists but
        // is empty does fail, as the data of the next case shows.
        const int file = m_db.addFile(subFolder, name, 1, QByteArray("kept preview"));
        QVERIFY(m_db.addTask(1, machineA, file, 1));
        QCOMPARE(runUpload(), 1);
        QCOMPARE(m_db.uploadStatus(file), 3);
        QCOMPARE(m_db.content(file, QStringLiteral("fBinPreview")), QByteArray("kept preview"));
        QCOMPARE(m_db.content(file, QStringLiteral("fBinOriginal")), TransferFixture::everyByte(1000));
    }

    void uploadThatFailsMarksTaskAndRowBeforeTelling_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("preview");   // written as .ccp unless null
        QTest::addColumn<QByteArray>("original");  // written as .ccb unless null
        QTest::addColumn<QByteArray>("storedPreview");
        QTest::addColumn<QStringList>("states");   // what each notice found
        QTest::addColumn<qint64>("sparseSize");    // the .ccb made this long without its bytes
        QTest::addColumn<QString>("reason");       // the note beside the cache files; "" none

        // The number has the hexadecimal digits A, B and C, so that the lower-case row further
        // down really differs from the stored form.
        const QString name = TransferFixture::hexName(0xABC3);
        // The two notices of a task that was taken and then failed: in progress first, then
        // failed. A refused task goes straight to 8 and gives the second one alone.
        const QStringList taken{QStringLiteral("row=2 task=2"), QStringLiteral("row=8 task=8")};
        const QString unreadable = QStringLiteral("The copy of the file on this computer could not be read.");
        // The preview is stored before the full file is found missing, and the failure does not
        // take it back. So the row ends at 8 with its preview filled and the full file still null.
        QTest::newRow("full file missing, preview kept") << subFolder << name << QByteArray("preview") << QByteArray()
                                                        << QByteArray("preview") << taken << qint64(0) << unreadable;
        QTest::newRow("full file empty") << subFolder << name << QByteArray("preview") << QByteArray("")
                                         << QByteArray("preview") << taken << qint64(0) << unreadable;
        // The empty preview ends the task before the full file is stored, although that file is
        // present and readable.
        QTest::newRow("preview empty") << subFolder << name << QByteArray("") << QByteArray("original")
                                       << QByteArray() << taken << qint64(0) << unreadable;
        // Refused before anything of it is read: neither file goes to the database.
        const qint64 tooLarge = StoredFileLimit::maxBytes + 1;
        // One byte above the limit is the smallest size that is refused. The preview is present
        // and readable here, yet it is expected not to be stored, which shows that the size is
        // checked before the preview is sent.
        QTest::newRow("full file beyond the limit") << subFolder << name << QByteArray("preview") << QByteArray()
                                                    << QByteArray() << taken << tooLarge
                                                    << StoredFileLimit::refusal(tooLarge);
        // Names that would lead out of the cache folder, or are not in the stored form, are
        // never made into a path: no file is read or written.
        const QStringList refused{QStringLiteral("row=8 task=8")};
        QTest::newRow("sub folder leaving the cache") << QStringLiteral("../x") << name << QByteArray("preview")
                                                      << QByteArray("original") << QByteArray() << refused << qint64(0)
                                                      << QString();
        // The first three characters are replaced by three others, so the name keeps its length
        // and a check of the length alone would let it through.
        QTest::newRow("name with a separator") << subFolder << QStringLiteral("../") + name.mid(3)
                                               << QByteArray("preview") << QByteArray("original") << QByteArray()
                                               << refused << qint64(0) << QString();
        QTest::newRow("lower-case name") << subFolder << name.toLower() << QByteArray("preview")
                                         << QByteArray("original") << QByteArray() << refused << qint64(0) << QString();
        // In a regular expression "$" also matches just before a line break at the end of the
        // text, so a check written that way would accept "001\n" as if it were "001".
        QTest::newRow("sub folder with a line break") << QStringLiteral("001\n") << name << QByteArray("preview")
                                                      << QByteArray("original") << QByteArray() << refused << qint64(0)
                                                      << QString();
    }

    void uploadThatFailsMarksTaskAndRowBeforeTelling()
    {
        QFETCH(QString, sub);
        QFETCH(QString, name);
        QFETCH(QByteArray, preview);
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, storedPreview);
        QFETCH(QStringList, states);
        QFETCH(qint64, sparseSize);
        QFETCH(QString, reason);
        // The files lie where the row's names lead, so that reading them would show.
        const QString folder = m_cache + sub;
        QVERIFY(QDir().mkpath(folder));
        // The files are written here directly and not through the fixture, at whatever place the
        // row's sub folder and name lead to, even outside the cache folder. A failed QVERIFY
        // inside the lambda returns from the lambda only.
        auto write = [&](const QString &ext, const QByteArray &bytes) {
            if (bytes.isNull())
                return;
            QFile f(folder + QLatin1Char('/') + name + ext);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral(".ccp"), preview);
        write(QStringLiteral(".ccb"), original);
        // Setting the length makes a file of the wanted size without writing its content, so the
        // case needs no buffer beyond the limit in memory.
        if (sparseSize > 0) {
            QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".ccb"));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(sparseSize));
        }
        const int file = m_db.addFile(sub, name, 1);
        const int task = m_db.addTask(1, machineA, file, 1);
        QVERIFY(file && task);
        // A failed task still counts as handled, so the result is 1 and not an error value.
        QCOMPARE(runUpload(), 1);
        QCOMPARE(m_db.taskStatus(task), 8);
        QCOMPARE(m_db.uploadStatus(file), 8);
        QCOMPARE(m_db.content(file, QStringLiteral("fBinPreview")), storedPreview);
        // The column has to be null, not merely empty: an upload that fails must not leave a
        // zero-length full file in the row.
        QVERIFY(m_db.content(file, QStringLiteral("fBinOriginal")).isNull());
        QStringList expected;
        for (const QString &s : states)
            expected << QStringLiteral("UploadNotify@%1 ").arg(file) + s;
        // The last entry reads "row=8 task=8" in each data row, so both failure states are already
        // in the database when the notice goes out.
        QCOMPARE(notices(), expected);
        // Why, for the file's field on this computer; nothing where the names lead nowhere.
        QCOMPARE(UploadFailureNote::read(folder + QLatin1Char('/') + name + QStringLiteral(".ccf")), reason);
        // Looks for a note under any name, since one written under another name than the row's
        // would escape the comparison above.
        if (reason.isEmpty())
            QVERIFY(QDir(folder).entryList({QStringLiteral("*.ccf")}, QDir::Files).isEmpty());
    }

    void uploadTaskThatCannotBeTakenFailsQuietly_data()
    {
        QTest::addColumn<int>("rowStatus");  // -1: no row; 0: the task names object 0
        QTest::newRow("row already uploaded") << 3;
        QTest::newRow("row cancelled") << 9;
        QTest::newRow("row failed before") << 8;
        QTest::newRow("row missing") << -1;
        QTest::newRow("object 0") << 0;
    }

    // Quietly means that the task becomes 8 while the file row keeps its state and content and no
    // notice is sent. That protects a row that is already uploaded or cancelled from being changed
    // by a leftover task.
    void uploadTaskThatCannotBeTakenFailsQuietly()
    {
        QFETCH(int, rowStatus);
        int object = 0;
        if (rowStatus > 0)
            object = m_db.addFile(subFolder, TransferFixture::hexName(4), rowStatus, QByteArray("p"), QByteArray("o"));
        else if (rowStatus < 0)
            object = 987654;
        // Content that differs from the stored "o" lies ready in the cache, so an upload made in
        // spite of the row's state would show in the database.
        TransferFixture::writeCacheFile(m_cache, subFolder, TransferFixture::hexName(4), QStringLiteral(".ccb"),
                                        QByteArray("new content"));
        // Queued an hour before the next task (11:00:00 against 12:00:00), so the failing task is
        // handled first and the other one proves that the run went on.
        const int task = m_db.addTask(1, machineA, object, 1, 20240101110000);
        // The run goes on with the next task.
        const int next = queuedUpload(5, QByteArray(), QByteArray("next"));
        QVERIFY(task && next);
        // Both tasks count, the failed one too.
        QCOMPARE(runUpload(), 2);
        QCOMPARE(m_db.taskStatus(task), 8);
        if (rowStatus > 0) {
            QCOMPARE(m_db.uploadStatus(object), rowStatus);
            QCOMPARE(m_db.content(object, QStringLiteral("fBinOriginal")), QByteArray("o"));
        }
        QCOMPARE(m_db.uploadStatus(next), 3);
        const QString id = QString::number(next);
        QCOMPARE(notices(), (QStringList{QStringLiteral("UploadNotify@") + id + QStringLiteral(" row=2 task=2"),
                                         QStringLiteral("UploadNotify@") + id + QStringLiteral(" row=3 task=3")}));
    }

    // ---- the queue ---------------------------------------------------------------------

    // The run takes this machine's queued tasks of its direction, and again those a run of its
    // direction left in progress when its process ended, their file rows first put back in the
    // queue; other machines' and directions' tasks, and cancelled or done ones, stay as they are.
    void runTakesOnlyThisMachinesQueuedTasksOfItsDirection()
    {
        const QString name = TransferFixture::hexName(6);
        QVERIFY(TransferFixture::writeCacheFile(m_cache, subFolder, name, QStringLiteral(".ccb"), QByteArray("taken again")));
        const int file = m_db.addFile(subFolder, name, 2);  // in progress when its process ended
        const int stale = m_db.addTask(1, machineA, file, 2);
        // Shared by all the tasks that must stay untouched. It is in state 1, ready to be taken,
        // and has no cache file, so wrongly taking an upload for it would change its state from 1.
        const int other = m_db.addFile(subFolder, TransferFixture::hexName(7), 1);
        const int otherMachine = m_db.addTask(1, machineB, other, 1);
        const int staleOtherMachine = m_db.addTask(1, machineB, other, 2);
        const int cancelled = m_db.addTask(1, machineA, other, 9);
        const int done = m_db.addTask(1, machineA, other, 3);
        const int staleDownload = m_db.addTask(2, machineA, other, 2);
        const int queuedDownload = m_db.addTask(2, machineA, other, 1);
        // Of the seven tasks just the one left in progress is handled: the others differ in
        // machine or direction, or are cancelled or done.
        QCOMPARE(runUpload(), 1);
        QCOMPARE(m_db.taskStatus(stale), 3);
        QCOMPARE(m_db.uploadStatus(file), 3);
        QCOMPARE(m_db.content(file, QStringLiteral("fBinOriginal")), QByteArray("taken again"));
        QCOMPARE(m_db.taskStatus(otherMachine), 1);
        QCOMPARE(m_db.taskStatus(staleOtherMachine), 2);
        QCOMPARE(m_db.taskStatus(cancelled), 9);
        QCOMPARE(m_db.taskStatus(done), 3);
        QCOMPARE(m_db.taskStatus(staleDownload), 2);
        QCOMPARE(m_db.taskStatus(queuedDownload), 1);
        QCOMPARE(m_db.uploadStatus(other), 1);
        const QString id = QString::number(file);
        // Putting the row back in the queue sends no notice of its own; the listener sees the same
        // two notices as for a task taken the first time.
        QCOMPARE(notices(), (QStringList{QStringLiteral("UploadNotify@") + id + QStringLiteral(" row=2 task=2"),
                                         QStringLiteral("UploadNotify@") + id + QStringLiteral(" row=3 task=3")}));
    }

    // A download whose process ended while it wrote the cache file: the next run takes the task
    // again, removes what the write left under its temporary name and writes the file whole.
    void downloadCutShortIsTakenAgain()
    {
        const QString name = TransferFixture::hexName(8);
        const QByteArray original = TransferFixture::everyByte(70000);
        const int file = m_db.addFile(subFolder, name, 3, QVariant(), original);
        const int task = m_db.addTask(2, machineA, file, 2);
        QVERIFY(file && task);
        // The first 900 of 70000 bytes, under the final name with a further suffix, stand in for a
        // write that was cut off.
        QVERIFY(TransferFixture::writeCacheFile(m_cache, subFolder, name, QStringLiteral(".ccb.Xy12Zq"), original.left(900)));
        QCOMPARE(runDownload(), 1);
        QCOMPARE(m_db.taskStatus(task), 3);
        QCOMPARE(TransferFixture::readCacheFile(m_cache, subFolder, name, QStringLiteral(".ccb")), original);
        // Hidden files are listed too, so that a leftover under a hidden name would be found.
        // There is no .ccp because the row has no preview.
        QCOMPARE(QDir(m_cache + subFolder).entryList(QDir::Files | QDir::Hidden), QStringList{name + QStringLiteral(".ccb")});
    }

    // Tasks queued while the run works on its first one are taken in the same run, oldest
    // first, and tasks of one second in the order they were queued.
    void tasksQueuedDuringTheRunAreTakenInQueueOrder()
    {
        const int first = queuedUpload(10, QByteArray(), TransferFixture::everyByte(2000000), 20240101120000);
        const int later = queuedUpload(11, QByteArray(), QByteArray("later"), 20240101120009);
        const int x = m_db.addFile(subFolder, TransferFixture::hexName(12), 1);
        const int y = m_db.addFile(subFolder, TransferFixture::hexName(13), 1);
        const int z = m_db.addFile(subFolder, TransferFixture::hexName(14), 1);
        for (int n : {12, 13, 14})
            TransferFixture::writeCacheFile(m_cache, subFolder, TransferFixture::hexName(n), QStringLiteral(".ccb"),
                                            QByteArray("queued meanwhile"));
        QVERIFY(first && later && x && y && z);
        const auto run = m_db.statementRunner();
        const QString firstTaken = QStringLiteral("UploadNotify@%1").arg(first);
        bool queued = false;
        // Runs on the receiver's thread while the run waits for the acknowledgement of its first
        // notice, so the three tasks are in the table before the run can look for its next one.
        // The first file gives two notices; the flag keeps the second from inserting the tasks
        // again.
        m_onNotice = [&](const QString &text) {
            if (text != firstTaken || queued)
                return;
            queued = true;
            const QString insert = QStringLiteral("INSERT INTO KS_sysTasks (sysCreatedOn, taskType, taskMachineID,"
                                                  " taskObjectID, taskStatus) VALUES (%1, 1, '%2', %3, 1)");
            // x is inserted first but has the later second (05), while y and z share 03. With the
            // first task at 00 and the last at 09, the expected order is first, y, z, x, later: by
            // time, then by insertion.
            run(insert.arg(20240101120005).arg(machineA).arg(x));
            run(insert.arg(20240101120003).arg(machineA).arg(y));
            run(insert.arg(20240101120003).arg(machineA).arg(z));
        };
        QCOMPARE(runUpload(), 5);
        QStringList order;
        // Drops the states and joins neighbouring notices of the same file, so the two per upload
        // become one entry. Only neighbours are joined, so a file handled in two separate turns
        // would appear twice and fail the comparison.
        for (const QString &notice : notices()) {
            const QString text = notice.section(QLatin1Char(' '), 0, 0);
            if (order.isEmpty() || order.last() != text)
                order << text;
        }
        QStringList expected;
        for (int file : {first, y, z, x, later})
            expected << QStringLiteral("UploadNotify@%1").arg(file);
        QCOMPARE(order, expected);
        for (int file : {first, later, x, y, z})
            QCOMPARE(m_db.uploadStatus(file), 3);
    }

    void runHandlesAtMostAHundredTasks()
    {
        // The receiver from init() is destroyed before a new one listens under the same path;
        // assigning over it would create the second while the first still exists. The new one
        // records no states, which saves a query for each of the 200 notices.
        m_receiver.reset();
        listenForNotices(false);
        QStringList rows;
        QList<int> files;
        for (int n = 0; n < 101; ++n) {
            // The times run from 20240101120000 to 20240101120100. Those ending in 60 to 99 are no
            // clock times, but as numbers they still rise by one, which is enough to fix the
            // order.
            const int file = queuedUpload(100 + n, QByteArray(), QByteArray::number(n), 20240101120000 + n);
            QVERIFY(file);
            files << file;
        }
        QCOMPARE(runUpload(), 100);
        for (int n = 0; n < 100; ++n)
            QCOMPARE(m_db.uploadStatus(files.at(n)), 3);
        // The youngest task is the one left over, still queued and not marked as failed, so a
        // later run can take it.
        QCOMPARE(m_db.uploadStatus(files.last()), 1);
        // Two notices for each of the 100 tasks handled, and none for the task left in the queue.
        QCOMPARE(notices().size(), 200);
    }

    void machineIdentifierIsAValueNeverStatementText_data()
    {
        QTest::addColumn<QString>("machid");
        QTest::newRow("quote") << QStringLiteral("O'Brien-PC");
        // Pasted between quotes this would read taskMachineID='x' OR taskMachineID<>'', a
        // condition that also matches machineA's tasks. Bound as a value it matches nothing but
        // the task stored under that exact text.
        QTest::newRow("quote that closes the literal") << QStringLiteral("x' OR taskMachineID<>'");
        QTest::newRow("backslash and quote") << QStringLiteral("a\\'b");
        QTest::newRow("semicolon") << QStringLiteral("a'; DELETE FROM KS_sysTasks; --");
    }

    void machineIdentifierIsAValueNeverStatementText()
    {
        QFETCH(QString, machid);
        const int own = m_db.addFile(subFolder, TransferFixture::hexName(20), 1);
        const int other = m_db.addFile(subFolder, TransferFixture::hexName(21), 1);
        TransferFixture::writeCacheFile(m_cache, subFolder, TransferFixture::hexName(20), QStringLiteral(".ccb"),
                                        QByteArray("own"));
        const int ownTask = m_db.addTask(1, machid, own, 1);
        const int otherTask = m_db.addTask(1, machineA, other, 1);
        // A task in progress for another machine. It shows that the step that puts interrupted
        // tasks back in the queue also compares the identifier as a value, since a wider match
        // would move this task out of state 2.
        const int otherStale = m_db.addTask(1, machineA, other, 2);
        QVERIFY(ownTask && otherTask && otherStale);
        QCOMPARE(runUpload(machid), 1);
        QCOMPARE(m_db.taskStatus(ownTask), 3);
        QCOMPARE(m_db.uploadStatus(own), 3);
        QCOMPARE(m_db.taskStatus(otherTask), 1);
        QCOMPARE(m_db.taskStatus(otherStale), 2);
    }

    void runWithoutAUsableConnectionEndsAtOnce_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("onlyEngine");
        QTest::newRow("no provider") << QStringLiteral("init@dbProvider=") << QString();
        QTest::newRow("unknown provider") << QStringLiteral("init@dbProvider=3") << QString();
        QTest::newRow("missing database file") << QStringLiteral("init@dbLocalPath=/nonexistent/db/none.ksdb")
                                               << QStringLiteral("sqlite");
        QTest::newRow("relative database path") << QStringLiteral("init@dbLocalPath=db/none.ksdb")
                                                << QStringLiteral("sqlite");
        QTest::newRow("wrong password") << QStringLiteral("init@dbRemotePass=wrong") << QStringLiteral("postgres");
        // The value begins with digits, so a reading that stops at the first other character would
        // take it as 54 and not notice the mistake.
        QTest::newRow("port not a number") << QStringLiteral("init@dbRemotePort=54x") << QStringLiteral("postgres");
    }

    void runWithoutAUsableConnectionEndsAtOnce()
    {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, frame);
        QFETCH(QString, onlyEngine);
        if (!onlyEngine.isEmpty() && onlyEngine != engine)
            QSKIP("Another engine's case");
        const int file = queuedUpload(30, QByteArray(), QByteArray("x"));
        QVERIFY(file);
        bgModMain module;
        configure(module, 1);
        // Sent after the complete settings, so it replaces one of them and leaves the rest usable.
        // The failure can then be put down to this one setting.
        module.DispatchDdeCommand(frame);
        // The value -1 sets a failed connection apart from a run that found nothing to do, which
        // gives 0.
        QCOMPARE(module.RunUploadTasks(), -1);
        QVERIFY(!module.isConnectionOpen());
        // The file stays queued and no notice is sent, so a run with correct settings can still
        // take it.
        QCOMPARE(m_db.uploadStatus(file), 1);
        QCOMPARE(notices(), QStringList());
    }

    // ---- download ----------------------------------------------------------------------

    void downloadWritesBothCacheFiles()
    {
        const QByteArray preview = jpegLike(30000);
        const QByteArray original = TransferFixture::everyByte(500000);
        const QString name = TransferFixture::hexName(40);
        const int file = m_db.addFile(QStringLiteral("00A"), name, 3, preview, original);
        const int task = m_db.addTask(2, machineA, file, 1);
        QVERIFY(file && task);
        QVERIFY(!QFileInfo::exists(m_cache + QStringLiteral("00A")));  // made by the download
        QCOMPARE(runDownload(), 1);
        QCOMPARE(TransferFixture::readCacheFile(m_cache, QStringLiteral("00A"), name, QStringLiteral(".ccp")), preview);
        QCOMPARE(TransferFixture::readCacheFile(m_cache, QStringLiteral("00A"), name, QStringLiteral(".ccb")), original);
        QCOMPARE(m_db.taskStatus(task), 3);
        QCOMPARE(m_db.uploadStatus(file), 3);
        // A download sends a single notice, at its end, where an upload sends two. The row reads 3
        // before and after, because a download changes the state of its task and not that of the
        // file row.
        QCOMPARE(notices(), QStringList{QStringLiteral("DownloadNotify@%1 row=3 task=3").arg(file)});
        // Only the two files: no temporary file is left behind.
        QCOMPARE(QDir(m_cache + QStringLiteral("00A")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void downloadReplacesAStaleCacheFile()
    {
        const QString name = TransferFixture::hexName(41);
        // The old file has 90000 bytes and the new content 5, so writing over it without cutting
        // it to length would leave old bytes after "fresh".
        QVERIFY(TransferFixture::writeCacheFile(m_cache, subFolder, name, QStringLiteral(".ccb"), TransferFixture::everyByte(90000)));
        const int file = m_db.addFile(subFolder, name, 3, QVariant(), QByteArray("fresh"));
        QVERIFY(m_db.addTask(2, machineA, file, 1));
        QCOMPARE(runDownload(), 1);
        QCOMPARE(TransferFixture::readCacheFile(m_cache, subFolder, name, QStringLiteral(".ccb")), QByteArray("fresh"));
        QVERIFY(TransferFixture::readCacheFile(m_cache, subFolder, name, QStringLiteral(".ccp")).isNull());
    }

    void downloadThatFailsTellsAfterTheTaskWrite_data()
    {
        QTest::addColumn<int>("kind");  // 0 empty original, 1 row missing, 2 object 0, 3 bad sub folder
        QTest::addColumn<bool>("previewWritten");
        QTest::newRow("empty original with a preview") << 0 << true;
        QTest::newRow("row missing") << 1 << false;
        QTest::newRow("object 0") << 2 << false;
        QTest::newRow("sub folder leaving the cache") << 3 << false;
    }

    // The preview is written before the full file is found empty, and it stays in the cache
    // although the task fails. The other kinds fail before anything is written.
    void downloadThatFailsTellsAfterTheTaskWrite()
    {
        QFETCH(int, kind);
        QFETCH(bool, previewWritten);
        const QString name = TransferFixture::hexName(42);
        int object = 0;
        if (kind == 0)
            object = m_db.addFile(subFolder, name, 3, QByteArray("preview"), QByteArray(""));
        else if (kind == 1)
            object = 876543;
        else if (kind == 3)
            object = m_db.addFile(QStringLiteral(".."), name, 3, QByteArray("preview"), QByteArray("original"));
        const int task = m_db.addTask(2, machineA, object, 1);
        QVERIFY(task);
        QCOMPARE(runDownload(), 1);
        QCOMPARE(m_db.taskStatus(task), 8);
        const QByteArray written = TransferFixture::readCacheFile(m_cache, subFolder, name, QStringLiteral(".ccp"));
        QCOMPARE(written, previewWritten ? QByteArray("preview") : QByteArray());
        QVERIFY(TransferFixture::readCacheFile(m_cache, subFolder, name, QStringLiteral(".ccb")).isNull());
        QVERIFY(!QFileInfo::exists(m_cache + name + QStringLiteral(".ccb")));
        const QString row = kind == 0 || kind == 3 ? QStringLiteral("3") : QStringLiteral("none");
        // Unlike an upload that cannot be taken, a failed download sends its notice even if the
        // file row is missing or the object is 0, for example "DownloadNotify@0 row=none task=8".
        QCOMPARE(notices(), QStringList{QStringLiteral("DownloadNotify@%1 row=%2 task=8").arg(object).arg(row)});
    }

    void downloadCancelledBeforeTheRunWritesNothing()
    {
        const QString name = TransferFixture::hexName(43);
        const int file = m_db.addFile(subFolder, name, 3, QByteArray("p"), QByteArray("o"));
        const int task = m_db.addTask(2, machineA, file, 9);
        // A cancelled task is not counted as handled, so the result is 0, and not even the sub
        // folder is created for it.
        QCOMPARE(runDownload(), 0);
        QCOMPARE(m_db.taskStatus(task), 9);
        QVERIFY(!QFileInfo::exists(m_cache + subFolder));
        QCOMPARE(notices(), QStringList());
    }

    // ---- the roster of a local database file ---------------------------------------------

    void runHoldsAPlaceInTheRosterWhileItWorks()
    {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("The roster belongs to local database files");
        const QString path = currentConnection().getLocalDBfullPath();
        // The one holder before the run is the connection this test process has open itself.
        QCOMPARE(ConnectionRoster::countHolders(path), 1);
        // Atomic because the receiver's thread writes it and the test's thread reads it.
        std::atomic<int> during{0};
        m_onNotice = [&](const QString &) { during = ConnectionRoster::countHolders(path); };
        QVERIFY(queuedUpload(50, QByteArray(), QByteArray("x")));
        QCOMPARE(runUpload(), 1);
        // The test's own connection and that of the run, counted separately although both live in
        // one process. The value left is that of the last notice, so the run keeps its place until
        // it has told the final state.
        QCOMPARE(during.load(), 2);
        // Back to one after the run: its place in the roster has to be given up, or the file would
        // go on showing a user that is gone.
        QCOMPARE(ConnectionRoster::countHolders(path), 1);
        QCOMPARE(currentConnection().GetConnectionCount(), 1);
    }
};

// The class is declared with Q_OBJECT in a source file and not in a header, so its generated code
// has to be included below, after the class itself.
QV_TEST_MAIN(tst_transfer_runs)
#include "tst_transfer_runs.moc"
