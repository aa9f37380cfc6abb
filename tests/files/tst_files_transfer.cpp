// Files stored in the database travelling between two computers through the real transfer
// program: one computer stores them (the upload queued and Vespo started after the commit, as the
// program starts it), another opens them (the download queued, Vespo started, the file opened
// once it is in the cache), on either engine. Each computer has its own machine identifier,
// cache folder and runtime folder; a recording server stands for the program's notice receiver.

#include "FilesFixture.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "RecordingServer.h"
#include "TestMain.h"
#include "TestPg.h"

#include "app/BackgroundTransfer.h"
#include "app/LoadSessionAfterLogin.h"
#include "common/BackgroundTransferHook.h"
#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "files/dbFile.h"
#include "system/MachineID.h"
#include "system/Registry.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

struct Machine {
    QString id;
    QString cacheFolder;     // ending with "/"
    QString runtimeFolder;
};

// Content holding every byte value.
QByteArray everyByte(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A blob of the file row; a null QByteArray for NULL.
QByteArray blob(int fileID, const QString &column)
{
    const SqlResult result =
        currentConnection().Execute(QStringLiteral("SELECT %1 FROM KS_sysFiles WHERE ID = %2").arg(column).arg(fileID));
    if (result.rowCount() < 1 || result.value(0, 0).isNull())
        return QByteArray();
    return result.value(0, 0).toByteArray();
}

bool directionAnswers(int taskType)
{
    return ddeSender::probe(VespoServerPath(taskType));
}

} // namespace

class tst_files_transfer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    QString m_source;
    Machine m_a;
    Machine m_b;

    QString runtimeFolder(const QString &name)
    {
        const QString folder = m_root.path() + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        return folder;
    }

    // This process now acts as that computer.
    static void become(const Machine &machine)
    {
        SavePrefSetting(QStringLiteral("MachineID"), machine.id);
        currentConnection().sLocalCacheFolder = machine.cacheFolder;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(machine.runtimeFolder));
    }

    // Waits until the direction's program has ended and the file row and its tasks read so.
    static bool waitForRun(int taskType, int fileID, const QString &row, const QString &tasks)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (!directionAnswers(taskType) && FilesFixture::fileRow(fileID, {QStringLiteral("fUploadStatus")}) == row
                && FilesFixture::tasks(fileID) == tasks)
                return true;
            QTest::qWait(50);
        }
        qWarning("row %s, tasks %s", qPrintable(FilesFixture::fileRow(fileID, {QStringLiteral("fUploadStatus")})),
                 qPrintable(FilesFixture::tasks(fileID)));
        return false;
    }

    // A file of the source folder stored in the database as the field's file of a record (with
    // a thumbnail area) or as a new gallery file.
    std::shared_ptr<dbFile> storeOnDB(const QString &name, bool inField)
    {
        auto file = std::make_shared<dbFile>();
        file->storeMode = 3;
        file->originalFullPath = m_source + name;
        file->originalFileName = name;
        file->dataSubFolder = QStringLiteral("01A");
        file->dataFileName = FilesFixture::newBaseName();
        StubFileBox box;
        box.column = FilesFixture::docsScan();
        box.recordID = 1;
        box.reservedWidth = 9000;
        box.reservedHeight = 9000;
        if (file->storeOnDB(inField ? 5 : 4, inField ? &box : nullptr, false) != statusDone)
            return nullptr;
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        m_source = m_root.path() + QStringLiteral("/picked/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        // The program's own start of the transfer program, from the build's program folder.
        setStartBackgroundTransferHook(
            [](int taskType) { return StartBackgroundTransfer(taskType, QvTest::binFolder() + QStringLiteral("/vespo")); });
        // A program started by a request whose orders failed gives way soon.
        qputenv("QV_VESPO_IDLE_MS", "5000");
        m_a = {QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"), QString(), runtimeFolder(QStringLiteral("runA"))};
        m_b = {QStringLiteral("0e984725-c51c-4bf4-9960-e1c80e27aba0"), m_root.path() + QStringLiteral("/cacheB/"),
               runtimeFolder(QStringLiteral("runB"))};
        QVERIFY(FilesFixture::writePicture(m_source + QStringLiteral("photo.png"), 1600, 1200));
        QVERIFY(FilesFixture::writeFile(m_source + QStringLiteral("every byte.dat"), everyByte(300 * 1024)));
    }

    void cleanup()
    {
        // No transfer program outlives a test.
        for (const Machine *machine : {&m_a, &m_b}) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(machine->runtimeFolder));
            QTRY_VERIFY_WITH_TIMEOUT(!directionAnswers(1) && !directionAnswers(2), 15000);
        }
    }

    void cleanupTestCase()
    {
        setStartBackgroundTransferHook({});
        currentConnection().DisconnectDB();
    }

    void storedOnOneComputerOpenedOnAnother_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("local file") << QStringLiteral("sqlite");
        QTest::newRow("server") << QStringLiteral("postgres");
    }
    void storedOnOneComputerOpenedOnAnother()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        m_a.cacheFolder = currentConnection().sLocalCacheFolder;
        QDir(m_b.cacheFolder).removeRecursively();
        QVERIFY(QDir().mkpath(m_b.cacheFolder));

        // ---- computer A stores a picture in a record's field and a file in the gallery ----
        become(m_a);
        QCOMPARE(MachineID(), m_a.id);
        RecordingServer noticesA(QuorvelNotifyServerPath(), ddeServer::AckMode::AtOnce);
        QCOMPARE(noticesA.startListening(), 1);
        const QStringList sources = {QStringLiteral("photo.png"), QStringLiteral("every byte.dat")};
        QList<std::shared_ptr<dbFile>> stored;
        QStringList stampsBefore;
        for (const QString &name : sources) {
            // One at a time: each store starts the uploader after its commit, and the uploader
            // ends once the queue is done.
            std::shared_ptr<dbFile> file = storeOnDB(name, name.endsWith(QLatin1String(".png")));
            QVERIFY(file);
            QCOMPARE(file->uploadStatus, 1);
            stampsBefore << FilesFixture::fileRow(file->ID, {QStringLiteral("sysModifiedOn")});
            QVERIFY(waitForRun(1, file->ID, QStringLiteral("3"), QStringLiteral("1/%1/3").arg(m_a.id)));
            stored << file;
        }
        const std::shared_ptr<dbFile> picture = stored.at(0);
        const std::shared_ptr<dbFile> binary = stored.at(1);
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")),
                 QString::number(picture->ID));
        for (int i = 0; i < stored.size(); ++i) {
            const dbFile &file = *stored.at(i);
            // The database holds the cache copy of computer A, which is the picked file.
            const QByteArray original = FilesFixture::readFile(m_source + sources.at(i));
            QCOMPARE(sha256(FilesFixture::readFile(file.cachePath(QStringLiteral(".ccb")))), sha256(original));
            QCOMPARE(sha256(blob(file.ID, QStringLiteral("fBinOriginal"))), sha256(original));
            // Vespo writes no modification stamp.
            QCOMPARE(FilesFixture::fileRow(file.ID, {QStringLiteral("sysModifiedOn")}), stampsBefore.at(i));
        }
        const QByteArray previewA = FilesFixture::readFile(picture->cachePath(QStringLiteral(".ccp")));
        QVERIFY(!previewA.isEmpty());
        QCOMPARE(sha256(blob(picture->ID, QStringLiteral("fBinPreview"))), sha256(previewA));
        QVERIFY(blob(binary->ID, QStringLiteral("fBinPreview")).isNull());
        // Two notices per file: taken, then done.
        QTRY_COMPARE_WITH_TIMEOUT(noticesA.received().size(), 4, 5000);
        QCOMPARE(noticesA.received(), (QStringList{QStringLiteral("UploadNotify@%1").arg(picture->ID),
                                                   QStringLiteral("UploadNotify@%1").arg(picture->ID),
                                                   QStringLiteral("UploadNotify@%1").arg(binary->ID),
                                                   QStringLiteral("UploadNotify@%1").arg(binary->ID)}));
        if (engine == QLatin1String("sqlite"))
            QCOMPARE(currentConnection().GetConnectionCount(), 1);   // Vespo gave its place up

        // ---- computer B, whose cache has no sub folder yet, opens both ----
        become(m_b);
        QCOMPARE(MachineID(), m_b.id);
        RecordingServer noticesB(QuorvelNotifyServerPath(), ddeServer::AckMode::AtOnce);
        QCOMPARE(noticesB.startListening(), 1);
        ProgressRecorder runner;
        RecordingOpener opener;
        PromptResponder prompts;
        for (int i = 0; i < stored.size(); ++i) {
            const int fileID = stored.at(i)->ID;
            auto file = std::make_shared<dbFile>();
            QCOMPARE(file->LoadPropertiesFromDB(fileID), int(statusDone));
            QCOMPARE(file->storeMode, 3);
            QCOMPARE(file->uploadStatus, 3);
            const QString contents = file->cachePath(QStringLiteral(".ccb"));
            QVERIFY(contents.startsWith(m_b.cacheFolder));
            QVERIFY(!QFileInfo::exists(contents));

            const int openedBefore = int(opener.opened.size());
            QCOMPARE(file->ExecuteFile(nullptr, 2), int(statusDone));
            QVERIFY(file->isDownloadAwaited());
            const QString downloaded = QStringLiteral("1/%1/3 2/%2/3").arg(m_a.id, m_b.id);
            QVERIFY(waitForRun(2, fileID, QStringLiteral("3"), downloaded));
            const QString notice = QStringLiteral("DownloadNotify@%1").arg(fileID);
            QTRY_VERIFY_WITH_TIMEOUT(noticesB.received().contains(notice), 5000);
            QCOMPARE(noticesB.received().count(notice), 1);

            // The notice and the waiting window's tick both look; the file opens once.
            file->CheckDownloadStatus();
            runner.checkDownloads();
            QVERIFY(!file->isDownloadAwaited());
            QCOMPARE(opener.opened.size(), openedBefore + 1);
            const QByteArray original = FilesFixture::readFile(m_source + sources.at(i));
            QCOMPARE(sha256(FilesFixture::readFile(opener.opened.last())), sha256(original));
            QCOMPARE(sha256(FilesFixture::readFile(contents)), sha256(original));
            // The preview travels with the picture.
            if (i == 0)
                QCOMPARE(sha256(FilesFixture::readFile(file->cachePath(QStringLiteral(".ccp")))), sha256(previewA));
            else
                QVERIFY(!QFileInfo::exists(file->cachePath(QStringLiteral(".ccp"))));

            // Opened again, the cached contents open at once: no second download.
            QCOMPARE(file->ExecuteFile(nullptr, 2), int(statusDone));
            QCOMPARE(opener.opened.size(), openedBefore + 2);
            QCOMPARE(FilesFixture::tasks(fileID), downloaded);
        }
        QCOMPARE(runner.openDownloadWaits(), 0);
        QCOMPARE(prompts.asked().size(), 0);
        // Computer A heard nothing of B's downloads.
        QCOMPARE(noticesA.received().size(), 4);
        QCOMPARE(noticesB.received().size(), 2);
        if (engine == QLatin1String("sqlite"))
            QCOMPARE(currentConnection().GetConnectionCount(), 1);
        become(m_a);
    }

    // An upload whose transfer program was ended in the middle of its work leaves the task and
    // the file row in progress; the next session's start takes it up, and the file reaches the
    // database whole.
    void uploadLeftInProgressIsTakenUpAtTheStart_data() { storedOnOneComputerOpenedOnAnother_data(); }
    void uploadLeftInProgressIsTakenUpAtTheStart()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        m_a.cacheFolder = currentConnection().sLocalCacheFolder;
        become(m_a);
        // Stored while the transfer program cannot start: the upload waits in the queue.
        setStartBackgroundTransferHook([](int) { return -1; });
        const std::shared_ptr<dbFile> file = storeOnDB(QStringLiteral("every byte.dat"), false);
        setStartBackgroundTransferHook(
            [](int taskType) { return StartBackgroundTransfer(taskType, QvTest::binFolder() + QStringLiteral("/vespo")); });
        QVERIFY(file);
        // What a transfer program killed while it uploaded leaves behind.
        for (const QString &statement :
             {QStringLiteral("UPDATE KS_sysTasks SET taskStatus = 2 WHERE taskObjectID = %1"),
              QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = 2 WHERE ID = %1")})
            QVERIFY(currentConnection().Execute(statement.arg(file->ID)).ok);
        QCOMPARE(FilesFixture::tasks(file->ID), QStringLiteral("1/%1/2").arg(m_a.id));
        QVERIFY(!directionAnswers(1));

        // The next session begins.
        PromptResponder prompts;
        LoadSessionAfterLogin();
        QVERIFY(waitForRun(1, file->ID, QStringLiteral("3"), QStringLiteral("1/%1/3").arg(m_a.id)));
        QCOMPARE(sha256(blob(file->ID, QStringLiteral("fBinOriginal"))),
                 sha256(FilesFixture::readFile(m_source + QStringLiteral("every byte.dat"))));
    }

    // The picture's contents vanish from computer A's cache between the commit and the upload:
    // the upload fails with the preview already stored; computer B's download then writes only
    // the preview and fails, and B's wait goes on until the user cancels it, which leaves the
    // failed task as it is.
    void failedUploadThenFailedDownload_data() { storedOnOneComputerOpenedOnAnother_data(); }
    void failedUploadThenFailedDownload()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        m_a.cacheFolder = currentConnection().sLocalCacheFolder;
        QDir(m_b.cacheFolder).removeRecursively();
        QVERIFY(QDir().mkpath(m_b.cacheFolder));

        become(m_a);
        RecordingServer noticesA(QuorvelNotifyServerPath(), ddeServer::AckMode::AtOnce);
        QCOMPARE(noticesA.startListening(), 1);
        std::shared_ptr<dbFile> picture;
        setStartBackgroundTransferHook([&picture](int taskType) {
            if (picture)
                QFile::remove(picture->cachePath(QStringLiteral(".ccb")));
            return StartBackgroundTransfer(taskType, QvTest::binFolder() + QStringLiteral("/vespo"));
        });
        picture = std::make_shared<dbFile>();
        picture->storeMode = 3;
        picture->originalFullPath = m_source + QStringLiteral("photo.png");
        picture->originalFileName = QStringLiteral("photo.png");
        picture->dataSubFolder = QStringLiteral("01B");
        picture->dataFileName = FilesFixture::newBaseName();
        const int stored = picture->storeOnDB(4, nullptr, false);
        setStartBackgroundTransferHook(
            [](int taskType) { return StartBackgroundTransfer(taskType, QvTest::binFolder() + QStringLiteral("/vespo")); });
        QCOMPARE(stored, int(statusDone));
        const int fileID = picture->ID;
        QVERIFY(waitForRun(1, fileID, QStringLiteral("8"), QStringLiteral("1/%1/8").arg(m_a.id)));
        const QByteArray previewA = FilesFixture::readFile(picture->cachePath(QStringLiteral(".ccp")));
        QVERIFY(!previewA.isEmpty());
        QCOMPARE(sha256(blob(fileID, QStringLiteral("fBinPreview"))), sha256(previewA));
        QVERIFY(blob(fileID, QStringLiteral("fBinOriginal")).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(noticesA.received().size(), 2, 5000);
        QCOMPARE(noticesA.received(), QStringList(2, QStringLiteral("UploadNotify@%1").arg(fileID)));
        QCOMPARE(picture->LoadPropertiesFromDB(0), int(statusDone));
        QCOMPARE(picture->uploadStatus, 8);

        become(m_b);
        RecordingServer noticesB(QuorvelNotifyServerPath(), ddeServer::AckMode::AtOnce);
        QCOMPARE(noticesB.startListening(), 1);
        ProgressRecorder runner;
        RecordingOpener opener;
        PromptResponder prompts;
        auto file = std::make_shared<dbFile>();
        QCOMPARE(file->LoadPropertiesFromDB(fileID), int(statusDone));
        QCOMPARE(file->ExecuteFile(nullptr, 2), int(statusDone));
        const QString failed = QStringLiteral("1/%1/8 2/%2/8").arg(m_a.id, m_b.id);
        QVERIFY(waitForRun(2, fileID, QStringLiteral("8"), failed));
        QTRY_COMPARE_WITH_TIMEOUT(noticesB.received(), QStringList{QStringLiteral("DownloadNotify@%1").arg(fileID)}, 5000);
        QCOMPARE(sha256(FilesFixture::readFile(file->cachePath(QStringLiteral(".ccp")))), sha256(previewA));
        QVERIFY(!QFileInfo::exists(file->cachePath(QStringLiteral(".ccb"))));
        file->CheckDownloadStatus();
        runner.checkDownloads();
        QVERIFY(file->isDownloadAwaited());
        QVERIFY(opener.opened.isEmpty());
        runner.cancelDownloads();
        QVERIFY(!file->isDownloadAwaited());
        QCOMPARE(FilesFixture::tasks(fileID), failed);
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(prompts.asked().size(), 0);
        become(m_a);
    }
};

QV_TEST_MAIN(tst_files_transfer)
#include "tst_files_transfer.moc"
