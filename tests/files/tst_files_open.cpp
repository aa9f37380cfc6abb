// Opening and saving stored files: the source of each storage mode, the temporary copies, the
// download of a database-stored file through the waiting window and its action at the end,
// the failure messages, pictures for printing and rows whose names may not stand in a path.

#include "CatalogBuilder.h"
#include "FilesFixture.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/ProgressWindowRunner.h"
#include "app/frmProgress.h"
#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "files/dbFile.h"
#include "system/Environment.h"
#include "system/MachineID.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Joins title and text in the form used by the "shown" column, so that one comparison covers both.
QString message(const PromptRequest &request)
{
    return request.title + QStringLiteral(" / ") + request.message;
}

// True as soon as one of the three execute bits is set; the masked flags convert to bool.
bool isExecutable(const QString &path)
{
    return QFileInfo(path).permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

} // namespace

// Tests of dbFile against a SQLite catalog in a temporary folder. The recorders and responders
// take effect by existing, without being passed to the file, so each test declares them before the
// calls they should see. Picked and saved files stay in m_root from one test to the next, which is
// why some tests remove a file before they rely on its absence.
class tst_files_open : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Both paths end in "/", because the tests append names to them directly.
    QString m_dataRoot;
    QString m_source;

    // A stored file of the mode, prepared and stored (a new gallery file).
    std::shared_ptr<dbFile> stored(int mode, const QString &name, const QByteArray &content)
    {
        // QVERIFY returns without a value and can't be used in a function that returns a pointer.
        // A failure here becomes nullptr instead, and callers check the result before they use it.
        auto file = std::make_shared<dbFile>();
        const QString path = m_source + name;
        // Mode 4 links to a folder, so the picked path is made as a directory and the content is
        // ignored.
        if (mode == 4) {
            QDir().mkpath(path);
        } else if (!FilesFixture::writeFile(path, content)) {
            return nullptr;
        }
        file->storeMode = mode;
        file->originalFullPath = path;
        file->originalFileName = name;
        // A folder link has no data of its own and gets no data folder or name. For the others a
        // new base name keeps two files with the same original name apart.
        if (mode != 4) {
            file->dataSubFolder = QStringLiteral("002");
            file->dataFileName = FilesFixture::newBaseName();
        }
        int result = 0;
        // Mode 2 copies into the local storage and mode 3 stores in the database; modes 1 and 4
        // both only record a link.
        if (mode == 2)
            result = file->storeOnLocalStorage(4, nullptr, false);
        else if (mode == 3)
            result = file->storeOnDB(4, nullptr, false);
        else
            result = file->storeAsLink(4, nullptr);
        return result == statusDone ? file : nullptr;
    }

    // A database-stored file as another computer sees it: no cache contents here.
    std::shared_ptr<dbFile> notCached(const QString &name)
    {
        // Storing leaves the contents in this computer's cache as ".ccb". With that file removed,
        // the next opening has to wait for a download.
        std::shared_ptr<dbFile> file = stored(3, name, "remote contents");
        if (file)
            QFile::remove(file->cachePath(QStringLiteral(".ccb")));
        return file;
    }

private slots:
    void initTestCase()
    {
        // The folders are made once for the whole class; init() then opens the catalog below
        // m_dataRoot, so its db folder has to exist by then.
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        m_source = m_root.path() + QStringLiteral("/picked/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    void init()
    {
        // Qt calls init() before each test function and again before each of its data rows, so
        // every row starts by opening the catalog anew.
        QVERIFY(FilesFixture::open(QStringLiteral("sqlite"), m_dataRoot));
    }

    // Runs before the test object is destroyed, so the connection is closed by the time m_root
    // deletes the folder.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- opening by mode -----------------------------------------------------------------------

    void opensTheSourceOfItsMode_data()
    {
        QTest::addColumn<int>("mode");
        // Access 1 asks for a read-only copy, 2 for a writable one. For links it makes no
        // difference to the path that is opened.
        QTest::addColumn<int>("access");
        QTest::newRow("link") << 1 << 2;
        QTest::newRow("local copy read-only") << 2 << 1;
        QTest::newRow("local copy writable") << 2 << 2;
        QTest::newRow("database, cached") << 3 << 1;
        QTest::newRow("folder link") << 4 << 2;
    }
    void opensTheSourceOfItsMode()
    {
        QFETCH(int, mode);
        QFETCH(int, access);
        TransferSpy spy;
        RecordingOpener opener;
        PromptResponder prompts;
        std::shared_ptr<dbFile> file = stored(mode, mode == 4 ? QStringLiteral("album") : QStringLiteral("report.pdf"),
                                              "%PDF-1.4 report");
        QVERIFY(file);
        QCOMPARE(file->ExecuteFile(nullptr, access), int(statusDone));
        QCOMPARE(opener.opened.size(), 1);
        const QString opened = opener.opened.first();
        // Links open the original itself. The stored modes open a temporary copy, so edits by the
        // other program don't reach the stored data.
        if (mode == 1 || mode == 4) {
            QCOMPARE(opened, file->originalFullPath);
        } else {
            QCOMPARE(opened, TempCopyPath(*file));
            QVERIFY(opened.startsWith(tempFolderPath()));
            QCOMPARE(FilesFixture::readFile(opened), QByteArray("%PDF-1.4 report"));
            // Only a local copy opened with access 1 loses its write permission; the copy of a
            // database-stored file stays writable even then.
            QCOMPARE(bool(QFileInfo(opened).permissions() & QFileDevice::WriteOwner), mode == 3 || access != 1);
            QVERIFY(!isExecutable(opened));
            // Opening again replaces the copy, read-only or not.
            QCOMPARE(file->ExecuteFile(nullptr, access), int(statusDone));
            QCOMPARE(opener.opened.size(), 2);
        }
        QCOMPARE(prompts.asked().size(), 0);
    }

    // ---- the failure messages ------------------------------------------------------------------

    void failureMessages_data()
    {
        QTest::addColumn<int>("mode");
        // The operation is read in two parts: its start chooses between ExecuteFile and
        // SaveToDisk, and an ending of "missing" removes the source first. "open refused" and
        // "save unwritable" leave the source in place and fail later.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("shown");
        QTest::newRow("open a missing link") << 1 << "open missing" << "File Not Found / Could not find requested file!";
        QTest::newRow("open a missing local copy") << 2 << "open missing" << "File Not Found / Could not find requested file!";
        QTest::newRow("the desktop refuses") << 1 << "open refused" << "Failure / Failed to execute requested file!";
        QTest::newRow("a missing folder") << 4 << "open missing" << "Failure / Could not open requested folder!";
        QTest::newRow("save a missing link") << 1 << "save missing"
                                             << "File Not Found / Could not find requested file on original location!";
        QTest::newRow("save a missing local copy") << 2 << "save missing"
                                                   << "File Not Found / Could not find requested file in local database!";
        QTest::newRow("save where nothing can be written") << 2 << "save unwritable" << "File System Error / Failed to save requested file!";
        QTest::newRow("save a folder link") << 4 << "save" << "File System Error / Failed to save requested file!";
    }
    void failureMessages()
    {
        QFETCH(int, mode);
        QFETCH(QString, operation);
        QFETCH(QString, shown);
        RecordingOpener opener;
        PromptResponder prompts;
        std::shared_ptr<dbFile> file = stored(mode, mode == 4 ? QStringLiteral("album") : QStringLiteral("a.txt"), "a");
        QVERIFY(file);
        // Removes what the mode reads from. For mode 2 that is the ".dbb" copy in the storage; the
        // picked original stays, so the message also shows that the original is not used as a
        // substitute.
        if (operation.endsWith(QLatin1String("missing"))) {
            if (mode == 4)
                QDir(file->originalFullPath).removeRecursively();
            // For mode 4 the folder is already gone and this call finds nothing to remove.
            QFile::remove(mode == 2 ? file->storePath(QStringLiteral(".dbb")) : file->originalFullPath);
        }
        opener.accept = operation != QLatin1String("open refused");
        if (operation.startsWith(QLatin1String("open"))) {
            const int result = file->ExecuteFile(nullptr, 2);
            // The two failures have different results: a source that isn't there gives
            // statusRefused, while a desktop that won't open an existing file gives 0.
            QCOMPARE(result, operation == QLatin1String("open refused") ? 0 : int(statusRefused));
        } else {
            // The responder picks a target in a folder that doesn't exist, so the source is found,
            // the dialog is accepted and only the writing fails.
            if (operation == QLatin1String("save unwritable"))
                prompts.answer(ibrOkValue, m_root.path() + QStringLiteral("/no/such/folder/a.txt"));
            // SaveToDisk returns 0 after a successful save too, so the outcome has to be read from
            // the prompts.
            QCOMPARE(file->SaveToDisk(2, nullptr), 0);
        }
        QVERIFY(!prompts.asked().isEmpty());
        // The last prompt is the one to check, because the save dialog may have been asked before
        // the failure message.
        const PromptRequest &last = prompts.asked().last();
        QCOMPARE(message(last), shown);
        QCOMPARE(last.msgType, 2);
        QCOMPARE(last.buttonSet, 0);
    }

    // ---- saving --------------------------------------------------------------------------------

    void saveAsCopiesAndOpens_data()
    {
        // Task 2 saves the file, task 3 saves it and then opens the saved file.
        QTest::addColumn<int>("reqTask");
        QTest::newRow("save as") << 2;
        QTest::newRow("save as and open") << 3;
    }
    void saveAsCopiesAndOpens()
    {
        QFETCH(int, reqTask);
        RecordingOpener opener;
        PromptResponder prompts;
        std::shared_ptr<dbFile> file = stored(2, QStringLiteral("report.pdf"), "local report");
        QVERIFY(file);
        const QString target = m_root.path() + QStringLiteral("/saved/report.pdf");
        // Saving into a missing folder fails, as the failure messages show, so the target's folder
        // is made beforehand.
        QDir().mkpath(QFileInfo(target).path());
        // The answer is set before the call, since the dialog is asked and answered inside
        // SaveToDisk.
        prompts.answer(ibrOkValue, target);
        QCOMPARE(file->SaveToDisk(reqTask, nullptr), 0);
        const PromptRequest &dialog = prompts.asked().first();
        QCOMPARE(dialog.kind, PromptKind::FileChoice);
        QCOMPARE(dialog.context.toInt(), 2);
        // The filter follows from the extension of the original name: "report.pdf" offers "PDF
        // Files (*.pdf)" and suggests "report" without the extension.
        QCOMPARE(dialog.choices, QStringList{QStringLiteral("PDF Files (*.pdf)")});
        QVERIFY(dialog.defaultText.endsWith(QLatin1String("report")));
        QCOMPARE(FilesFixture::readFile(target), QByteArray("local report"));
        // Task 3 opens the saved target itself, not a temporary copy.
        QCOMPARE(opener.opened, reqTask == 3 ? QStringList{target} : QStringList());

        // Cancelled: nothing.
        prompts.clear();
        prompts.answer(ibrCancel);
        QCOMPARE(file->SaveToDisk(reqTask, nullptr), 0);
        // Just the dialog was asked: cancelling is no failure and brings no message.
        QCOMPARE(prompts.asked().size(), 1);
    }

    // ---- downloading ---------------------------------------------------------------------------

    void downloadThenOpenOnce()
    {
        ProgressRecorder runner;
        TransferSpy spy;
        RecordingOpener opener;
        PromptResponder prompts;
        std::shared_ptr<dbFile> file = notCached(QStringLiteral("report.pdf"));
        QVERIFY(file);
        // Drops the transfer starts recorded while the file was being stored, so that the check
        // below sees only the start made by the download.
        spy.starts.clear();
        const QString before = FilesFixture::tasks(file->ID);

        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        // statusDone here means that the download was requested; nothing has been opened yet.
        QCOMPARE(file->ExecuteFile(nullptr, 2), int(statusDone));
        // Exactly one task is added to those from storing: type 2, for this machine, with status
        // 1, which is a queued download.
        QCOMPARE(FilesFixture::tasks(file->ID), before + QStringLiteral(" 2/%1/1").arg(MachineID()));
        QCOMPARE(runner.openDownloadWaits(), 1);
        QCOMPARE(runner.downloadInfos, QStringList{QStringLiteral("Downloading report.pdf...")});
        QCOMPARE(spy.starts, QList<int>{2});
        // The cache folder has to exist already, because the contents will be written into it from
        // outside this object.
        QVERIFY(QFileInfo(QFileInfo(file->cachePath(QStringLiteral(".ccb"))).path()).isDir());

        // Meanwhile a second opening or a save does nothing.
        QCOMPARE(file->ExecuteFile(nullptr, 2), 0);
        // The 0 is not proof in itself, since a successful save returns it too. The proof is the
        // task count below, which stays at one.
        QCOMPARE(file->SaveToDisk(2, nullptr), 0);
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysTasks WHERE taskType = 2")), QStringLiteral("1"));
        // A tick before the contents are there must neither open anything nor end the wait.
        runner.checkDownloads();
        QVERIFY(opener.opened.isEmpty());

        // The contents arrive; the caller has let go of its file. The notice and the tick both
        // look: the file opens once.
        QVERIFY(FilesFixture::writeFile(file->cachePath(QStringLiteral(".ccb")), "remote contents"));
        // The weak pointer tells whether the file is still alive without keeping it so. The raw
        // pointer is valid after reset() only because the wait owns the file, and it isn't used
        // again after the direct check.
        std::weak_ptr<dbFile> watched = file;
        dbFile *raw = file.get();
        file.reset();
        QVERIFY(!watched.expired());   // the wait holds it
        raw->CheckDownloadStatus();
        runner.checkDownloads();
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(FilesFixture::readFile(opener.opened.first()), QByteArray("remote contents"));
        QCOMPARE(runner.openDownloadWaits(), 0);
        // The wait has let go of the file together with its entry. A reference left behind, for
        // example in a stored callback, would keep it from expiring.
        QVERIFY(watched.expired());
        QCOMPARE(prompts.asked().size(), 0);
    }

    void cancelMarksOnlyAQueuedTask_data()
    {
        QTest::addColumn<int>("takenStatus");
        QTest::addColumn<QString>("after");
        // Cancelling turns a queued task (1) into 9. A task already taken (2) keeps its status,
        // although the waiting ends in both cases.
        QTest::newRow("still queued") << 1 << "9";
        QTest::newRow("taken by the transfer program") << 2 << "2";
    }
    void cancelMarksOnlyAQueuedTask()
    {
        QFETCH(int, takenStatus);
        QFETCH(QString, after);
        ProgressRecorder runner;
        TransferSpy spy;
        RecordingOpener opener;
        std::shared_ptr<dbFile> file = notCached(QStringLiteral("report.pdf"));
        QVERIFY(file);
        // Another user's queued download of the same file is never touched.
        QVERIFY(CatalogBuilder::run({QStringLiteral("INSERT INTO KS_sysTasks (taskType, taskMachineID, taskObjectID, taskStatus) "
                                                    "VALUES (2, 'other', %1, 1)").arg(file->ID)},
                                    nullptr));
        QCOMPARE(file->ExecuteFile(nullptr, 2), int(statusDone));
        // Plays the transfer program by setting the status directly. The machine condition leaves
        // the other computer's task at 1, which is checked after the cancel.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysTasks SET taskStatus = %1 WHERE taskType = 2 AND "
                                                    "taskMachineID <> 'other'").arg(takenStatus)},
                                    nullptr));
        runner.cancelDownloads();
        QCOMPARE(runner.openDownloadWaits(), 0);
        // Checked apart from the runner, because the file keeps its own mark for a wait; if it
        // stayed set, the late contents below could still trigger the opening.
        QVERIFY(!file->isDownloadAwaited());
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT taskStatus FROM KS_sysTasks WHERE taskType = 2 AND taskMachineID <> 'other'")), after);
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT taskStatus FROM KS_sysTasks WHERE taskMachineID = 'other'")), QStringLiteral("1"));
        // The contents arriving later stay in the cache without an action.
        QVERIFY(FilesFixture::writeFile(file->cachePath(QStringLiteral(".ccb")), "late"));
        // The test still holds the file, so it can be asked once more after the wait is gone. The
        // contents are there now, but the cancelled request must not come back.
        file->CheckDownloadStatus();
        QVERIFY(opener.opened.isEmpty());
    }

    void saveAsWaitsForTheDownload_data()
    {
        QTest::addColumn<int>("reqTask");
        QTest::newRow("save as: the balloon") << 2;
        QTest::newRow("save as and open") << 3;
    }
    void saveAsWaitsForTheDownload()
    {
        QFETCH(int, reqTask);
        ProgressRecorder runner;
        TransferSpy spy;
        RecordingOpener opener;
        RecordingBalloon balloon;
        PromptResponder prompts;
        std::shared_ptr<dbFile> file = notCached(QStringLiteral("report.pdf"));
        QVERIFY(file);
        const QString target = m_root.path() + QStringLiteral("/saved/later.pdf");
        QDir().mkpath(QFileInfo(target).path());
        // The other data row saves to the same path. Its file would make the check that nothing
        // has been saved yet fail.
        QFile::remove(target);
        prompts.answer(ibrOkValue, target);
        // The dialog is answered at once and the chosen target is kept until the contents arrive;
        // the 0 doesn't mean that the file has been written.
        QCOMPARE(file->SaveToDisk(reqTask, nullptr), 0);
        QCOMPARE(runner.openDownloadWaits(), 1);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(FilesFixture::writeFile(file->cachePath(QStringLiteral(".ccb")), "remote contents"));
        // The tick and the direct check both look at the same arrived contents. The lists below
        // hold one entry each, so the second look must not repeat the action.
        runner.checkDownloads();
        file->CheckDownloadStatus();
        QCOMPARE(FilesFixture::readFile(target), QByteArray("remote contents"));
        // Each task ends in its own way: a plain save reports by balloon and opens nothing, while
        // saving and opening shows no balloon because the opened file is the sign.
        if (reqTask == 2) {
            QCOMPARE(balloon.shown, QStringList{QStringLiteral("5|Download Completed|Download of report.pdf is successfully completed|1")});
            QVERIFY(opener.opened.isEmpty());
        } else {
            QVERIFY(balloon.shown.isEmpty());
            QCOMPARE(opener.opened, QStringList{target});
        }
        // A second dialog after the download would mean that the target chosen earlier was lost.
        QCOMPARE(prompts.asked().size(), 1);   // only the save dialog
    }

    // The real waiting window, offscreen.
    void downloadWindow()
    {
        ProgressWindowRunner windows;
        // From here the waits go to real windows. The runner is a local object, so it is taken out
        // again at the end, before it is destroyed.
        setProgressTaskRunner(&windows);
        TransferSpy spy;
        RecordingOpener opener;
        std::shared_ptr<dbFile> file = notCached(QStringLiteral("report.pdf"));
        QVERIFY(file);
        QCOMPARE(file->ExecuteFile(nullptr, 2), int(statusDone));
        // A QPointer becomes null when its window is deleted, which is how the end of the wait is
        // noticed below.
        QPointer<frmProgress> window;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // Hidden progress windows may still be among the top-level widgets, so only a visible
            // one counts.
            if (auto *progress = qobject_cast<frmProgress *>(top); progress && progress->isVisible())
                window = progress;
        }
        QVERIFY(window);
        // The window must not block the application, as the user may go on working during the
        // download.
        QVERIFY(!window->isModal());
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblProcInfoBottom"))->text(),
                 QStringLiteral("Downloading report.pdf..."));
        QvTest::snap(window, QStringLiteral("files"), QStringLiteral("download-wait"));

        // The caller lets go; the window's tick finds the contents and the file opens.
        dbFile *raw = file.get();
        // As in the test with the recorder, the wait now owns the file, which keeps raw valid for
        // the cache path below.
        file.reset();
        // A short interval lets the tick come well within the time QTRY_VERIFY waits. It is set
        // before the contents are written.
        window->timerDownload()->setInterval(20);
        QVERIFY(FilesFixture::writeFile(raw->cachePath(QStringLiteral(".ccb")), "remote contents"));
        QTRY_VERIFY(window.isNull());
        QCOMPARE(opener.opened.size(), 1);
        setProgressTaskRunner(nullptr);
    }

    // ---- pictures for printing ----------------------------------------------------------------

    void originalPicture()
    {
        setNoImagePictureSource([] {
            QImage stand(100, 100, QImage::Format_RGB32);
            stand.fill(Qt::red);
            return stand;
        });
        TransferSpy spy;
        const QString path = m_source + QStringLiteral("photo.png");
        QVERIFY(FilesFixture::writePicture(path, 64, 48));
        // The bytes are read before stored() runs, so writing them back to the same path leaves
        // the picture as it was.
        std::shared_ptr<dbFile> picture = stored(3, QStringLiteral("photo.png"), FilesFixture::readFile(path));
        QVERIFY(picture);
        // Removes the preview that storing may have left in the cache; otherwise the later checks
        // could find this computer's own file.
        QFile::remove(picture->cachePath(QStringLiteral(".ccp")));

        // Not uploaded yet, seen from another computer: no preview, "noimage".
        QImage shown;
        int width = 0, height = 0;
        QCOMPARE(picture->CreatePreviewCache(0, 0, QString()), 0);
        // Even when refused, the call fills the image and both sizes, so the printing code has
        // something to draw.
        QCOMPARE(picture->GetOriginalPicture(shown, width, height), int(statusRefused));
        QCOMPARE(QSize(width, height), QSize(100, 100));
        QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::red));

        // Uploaded: a preview of one byte is not written, the full picture is fetched once.
        const QByteArray bytes = FilesFixture::readFile(path);
        // Preview and picture are binary, so they are bound as parameters and not written into the
        // statement text.
        const SqlResult written = currentConnection().Execute(
            QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = 3, fBinPreview = ?, fBinOriginal = ? WHERE ID = %1").arg(picture->ID),
            QVariantList{QByteArray(1, '\0'), bytes});
        QVERIFY(written.ok);
        // The object still has the upload status from storing. It must read its row again before
        // it can see that the file is uploaded.
        QCOMPARE(picture->LoadPropertiesFromDB(0), int(statusDone));
        QCOMPARE(picture->CreatePreviewCache(0, 0, QString()), 0);
        // Not even an empty or one-byte file may appear, since it would later pass for a cached
        // preview.
        QVERIFY(!QFileInfo::exists(picture->cachePath(QStringLiteral(".ccp"))));
        QCOMPARE(picture->GetOriginalPicture(shown, width, height), int(statusDone));
        QCOMPARE(QSize(width, height), QSize(64, 48));
        // The full picture is kept in the cache as ".cbb", byte for byte, separate from the ".ccp"
        // preview.
        QCOMPARE(FilesFixture::readFile(picture->cachePath(QStringLiteral(".cbb"))), bytes);
        // These eight bytes are not a real picture. That they arrive unchanged shows that the
        // preview is written without being decoded.
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KS_sysFiles SET fBinPreview = ? WHERE ID = %1").arg(picture->ID),
                                            QVariantList{QByteArray("JPEGDATA")}).ok);
        QCOMPARE(picture->CreatePreviewCache(0, 0, QString()), int(statusDone));
        QCOMPARE(FilesFixture::readFile(picture->cachePath(QStringLiteral(".ccp"))), QByteArray("JPEGDATA"));

        // A folder link: no preview, "noimage".
        std::shared_ptr<dbFile> folder = stored(4, QStringLiteral("album"), QByteArray());
        QVERIFY(folder);
        QCOMPARE(folder->CreatePreviewCache(0, 0, QString()), 0);
        QCOMPARE(folder->GetOriginalPicture(shown, width, height), int(statusRefused));
        // Takes the red picture out again so that it doesn't reach the tests that follow.
        setNoImagePictureSource({});
    }

    // ---- names with a backslash ------------------------------------------------------------------

    void nameWithABackslash_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        // Four modes by two names give eight rows. For a folder the last four characters are cut
        // off: "q3\\plan.pdf" becomes "q3\\plan".
        for (int mode : {1, 2, 3, 4}) {
            for (const char *name : {"q3\\plan.pdf", "..\\plan.pdf"}) {
                QTest::addRow("mode %d, %s", mode, name)
                    << mode << (mode == 4 ? QString::fromLatin1(name).chopped(4) : QString::fromLatin1(name));
            }
        }
    }

    // "\\" is a character of the name: the file is stored, read back, opened and deleted as
    // itself, and a file of the same name one folder up ("..\\") is never touched.
    void nameWithABackslash()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        RecordingOpener opener;
        PromptResponder prompts;
        // The part after the last backslash, placed one level above the picked folder. If
        // "..\\plan.pdf" were read as a path from there, it would lead to exactly this file.
        const QString decoy = m_root.path() + QLatin1Char('/') + name.section(QLatin1Char('\\'), -1);
        QVERIFY(FilesFixture::writeFile(decoy, "one folder up"));
        std::shared_ptr<dbFile> file = stored(mode, name, "%PDF-1.4 plan");
        QVERIFY(file);
        const QString path = m_source + name;
        // The catalog must hold the name with its backslash, neither doubled nor turned into "/".
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT fOrigFileName FROM KS_sysFiles WHERE ID = %1").arg(file->ID)), name);
        QCOMPARE(file->LoadPropertiesFromDB(file->ID), int(statusDone));
        // After loading, the full path comes from the row, so this shows that the name survives
        // the way there and back.
        QCOMPARE(file->originalFullPath, path);
        QCOMPARE(file->ExecuteFile(nullptr, 2), int(statusDone));
        QCOMPARE(opener.opened.size(), 1);
        // For the stored modes only the contents are compared, because the name of the temporary
        // copy may differ from the original name.
        if (mode == 1 || mode == 4)
            QCOMPARE(opener.opened.first(), path);
        else
            QCOMPARE(FilesFixture::readFile(opener.opened.first()), QByteArray("%PDF-1.4 plan"));
        // The path is taken before the deletion, so the same place can be checked before and
        // after. Only mode 2 has a file there.
        const QString storeCopy = file->storePath(QStringLiteral(".dbb"));
        QCOMPARE(QFileInfo::exists(storeCopy), mode == 2);
        QCOMPARE(file->DeleteFileData(), int(statusDone));
        QVERIFY(!QFileInfo::exists(storeCopy));
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles WHERE ID = %1").arg(file->ID)), QStringLiteral("0"));
        // The picked file (or folder) stays where it is, and so does the one a folder up.
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(FilesFixture::readFile(decoy), QByteArray("one folder up"));
        QCOMPARE(prompts.asked().size(), 0);
        QFile::remove(decoy);
    }

    // ---- rows that may not name a path, and the temporary copies -------------------------------

    void unsafeRowTouchesNothingOutside()
    {
        RecordingOpener opener;
        PromptResponder prompts;
        std::shared_ptr<dbFile> file = stored(2, QStringLiteral("a.png"), "x");
        QVERIFY(file);
        // The row is changed behind the object's back, as if another program had written it, and
        // takes effect with the next load.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fDataSubFolder = '../x' WHERE ID = %1").arg(file->ID)}, nullptr));
        QCOMPARE(file->LoadPropertiesFromDB(0), int(statusDone));
        // bin/../x is the folder x beside bin. A real file is put where the joined path would
        // lead, so the refusal below can't be due to a missing file.
        const QString outside = m_dataRoot + QStringLiteral("bin/../x/") + file->dataFileName + QStringLiteral(".dbb");
        QVERIFY(FilesFixture::writeFile(outside, "outside"));
        QCOMPARE(file->ExecuteFile(nullptr, 2), int(statusRefused));
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(file->CreatePreviewCache(0, 0, QString()), 0);
        QVERIFY(!QFileInfo::exists(m_dataRoot + QStringLiteral("cache/../x/") + file->dataFileName + QStringLiteral(".ccp")));
        // Deleting still reports success for such a row, but it must leave the file at the joined
        // path alone.
        QCOMPARE(file->DeleteFileData(), int(statusDone));
        QVERIFY(QFileInfo::exists(outside));
    }

    void temporaryCopiesArePrivate()
    {
        RecordingOpener opener;
        std::shared_ptr<dbFile> first = stored(2, QStringLiteral("report.pdf"), "first");
        QVERIFY(FilesFixture::writeFile(m_source + QStringLiteral("other/report.pdf"), "second"));
        std::shared_ptr<dbFile> second = stored(2, QStringLiteral("other/report.pdf"), "second");
        QVERIFY(first && second);
        // Both files now have the same original name and differ in dataFileName, so only that can
        // keep their temporary copies apart.
        second->originalFileName = QStringLiteral("report.pdf");
        QVERIFY(TempCopyPath(*first) != TempCopyPath(*second));
        QCOMPARE(first->ExecuteFile(nullptr, 1), int(statusDone));
        QCOMPARE(second->ExecuteFile(nullptr, 1), int(statusDone));
        QCOMPARE(FilesFixture::readFile(TempCopyPath(*first)), QByteArray("first"));
        QCOMPARE(FilesFixture::readFile(TempCopyPath(*second)), QByteArray("second"));
        for (const QString &copy : {TempCopyPath(*first), TempCopyPath(*second)}) {
            QVERIFY(!isExecutable(copy));
            // The folder around the copy has no read permission for the group or others, which
            // masks to an empty set of permissions.
            QCOMPARE(QFileInfo(QFileInfo(copy).path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                     QFileDevice::Permissions());
        }

        // This file is never stored; TempCopyPath works from the two names alone. The result is
        // the temporary folder, then a folder named by dataFileName, then a file name.
        dbFile named;
        named.dataFileName = FilesFixture::newBaseName();
        // Only the last part of the name is used, so "../../x" ends as "x" inside the file's own
        // folder.
        named.originalFileName = QStringLiteral("../../x");
        QCOMPARE(TempCopyPath(named), tempFolderPath() + named.dataFileName + QStringLiteral("/x"));
        // ".." has no usable last part, so the fixed name "file" takes its place.
        named.originalFileName = QStringLiteral("..");
        QCOMPARE(TempCopyPath(named), tempFolderPath() + named.dataFileName + QStringLiteral("/file"));
        // The line break is replaced by "_" and the rest of the name is kept.
        named.originalFileName = QStringLiteral("a\nb.txt");
        QCOMPARE(TempCopyPath(named), tempFolderPath() + named.dataFileName + QStringLiteral("/a_b.txt"));
    }

    // The edited copy stored back is the one opened from the field's own file.
    void uploadBackTakesTheFieldsCopy()
    {
        RecordingOpener opener;
        std::shared_ptr<dbFile> opened = stored(2, QStringLiteral("report.pdf"), "original");
        std::shared_ptr<dbFile> other = stored(2, QStringLiteral("other/report.pdf"), "other's");
        QVERIFY(opened && other);
        QCOMPARE(opened->ExecuteFile(nullptr, 2), int(statusDone));
        // The other file is opened last and its copy has other contents, so simply taking the
        // newest copy would store the wrong one.
        QCOMPARE(other->ExecuteFile(nullptr, 2), int(statusDone));
        QVERIFY(FilesFixture::writeFile(TempCopyPath(*opened), "edited"));

        // The box stands for the field Scan of record 1 in Docs. It holds a plain pointer to the
        // opened file, which must stay alive until the storing is done.
        StubFileBox box;
        box.column = FilesFixture::docsScan();
        box.recordID = 1;
        box.file = opened.get();
        dbFile back;
        back.storeMode = 2;
        // The original on disk still says "original", so finding "edited" in the storage proves
        // that the temporary copy was used and not this path.
        back.originalFullPath = opened->originalFullPath;
        back.originalFileName = opened->originalFileName;
        back.dataSubFolder = QStringLiteral("002");
        // The edited file is stored under a new base name, which keeps its data apart from that of
        // the opened file.
        back.dataFileName = FilesFixture::newBaseName();
        QCOMPARE(back.storeOnLocalStorage(5, &box, true), int(statusDone));
        QCOMPARE(FilesFixture::readFile(back.storePath(QStringLiteral(".dbb"))), QByteArray("edited"));
        // Storing also moves the field to the new file: the record now holds the identifier of
        // back.
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")), QString::number(back.ID));
    }
};

// As the class is declared in this source file, moc's output is included after it.
QV_TEST_MAIN(tst_files_open)
#include "tst_files_open.moc"
