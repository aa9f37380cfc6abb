// The file box in the real main window, on SQLite: a record tab places it for a file field; the
// transfer program's notices reach it through the main window's link command; the bar's gallery
// button opens the real gallery; the field menu's file commands act on the real box through the
// real gallery and file manager. Screenshots under build/screenshots/files/.

#include "../files/FilesFixture.h"
#include "../records/DataWindowFixture.h"
#include "CatalogBuilder.h"
#include "CommandFixture.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "TestEnvironment.h"

#include "app/DialogRegistrations.h"
#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "files/dbFile.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/editors/ucFileBox.h"
#include "records/gallery/frmFileGallery.h"
#include "records/gallery/frmFileUploader.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/dbColumn.h"
#include "system/Environment.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace CommandFixture;

namespace {

const QString P = QStringLiteral("KT_Projects");

QString pf(const char *name)
{
    return P + QLatin1Char('.') + QLatin1String(name);
}

int photoOf(int recordID)
{
    return FilesFixture::value(QStringLiteral("SELECT KC_Photo FROM KT_Projects WHERE ID = %1").arg(recordID)).toInt();
}

// Another workstation saves project 1 once through its own save cycle, adding one to its
// budget: a process of its own on the same database file. False (with a warning) when it fails.
bool budgetSavedElsewhere()
{
    const dbConnection &conn = currentConnection();
    QProcess worker;
    worker.start(QvTest::binFolder() + QStringLiteral("/qv_save_worker"),
                 {QString::number(conn.dbProvider), conn.sLocalDataRootFolder, conn.sLocalDBName, conn.sRemoteDBName,
                  QStringLiteral("KT_Projects"), QStringLiteral("KC_Budget"), QStringLiteral("1"), QStringLiteral("1")});
    const bool ready = worker.waitForStarted(10000) && worker.waitForReadyRead(30000);
    if (ready) {
        worker.write("go\n");
        worker.waitForBytesWritten(5000);
    }
    const bool done = ready && worker.waitForFinished(60000) && worker.exitCode() == 0;
    if (!done)
        qWarning("save worker (%d, %d): %s %s", int(ready), worker.exitCode(), qPrintable(QString::fromUtf8(worker.readAllStandardError())), qPrintable(QString::fromUtf8(worker.readAllStandardOutput())));
    return done;
}

} // namespace

class tst_mainwindow_filebox : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    QString m_source;
    std::unique_ptr<DataWindowFixture> m_fx;
    std::unique_ptr<frmHiddenTools> m_tools;

    DataWindowFixture &fx() { return *m_fx; }
    dbColumn *photoField() { return fx().field(pf("KC_Photo")); }

    // Project 1 in a record tab of the real main window, its window the active one and the
    // field menu aimed at the photo field.
    struct RecordTab {
        std::unique_ptr<frmMain> window;
        ucDataWindow *record = nullptr;
        ucToolBar *bar = nullptr;

        RecordTab(DataWindowFixture &fx, int photoFieldID)
        {
            RecordTabHost::installFactory();
            window = shownWindow();
            setActiveFormHook([w = window.get()] { return w; });
            bool modal = false;
            window->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
            record = qobject_cast<ucDataWindow *>(window->tbDataBrowser()->GetTabDataObject(0));
            bar = window->uctToolBar();
            window->mnuPopUpDataField()->setProperty("target", QString::number(photoFieldID));
        }
        ~RecordTab()
        {
            window->CloseAllDataTabs(true, 0);
            setActiveFormHook({});
            setDataWindowFactory({});
        }
        ucFileBox *box(int photoFieldID) const
        {
            return record ? dynamic_cast<ucFileBox *>(record->panelItem(photoFieldID)) : nullptr;
        }
    };

    // A file of that mode stored for project 1's photo and referred to by it; 0 on failure.
    int storeForProject(int mode, const QString &name, bool picture)
    {
        const QString path = m_source + NewUniqueCode(8) + QLatin1Char('/') + name;
        if (picture ? !FilesFixture::writePicture(path, 160, 90) : !FilesFixture::writeFile(path, "original"))
            return 0;
        dbFile file;
        file.storeMode = mode;
        file.originalFullPath = path;
        file.originalFileName = name;
        file.dataSubFolder = QStringLiteral("00A");
        file.dataFileName = NewUniqueCode(32);
        StubFileBox target;
        target.column = photoField();
        target.recordID = 1;
        target.file = &file;
        target.reservedWidth = 2400;
        target.reservedHeight = 1800;
        const int result = mode == 3 ? file.storeOnDB(5, &target, false) : file.storeOnLocalStorage(5, &target, false);
        return result == statusDone ? file.ID : 0;
    }

    // A shared picture of the gallery, referred to by no record.
    int storeInGallery(const QString &name)
    {
        const QString path = m_source + QStringLiteral("gallery/") + name;
        if (!FilesFixture::writePicture(path, 120, 120))
            return 0;
        dbFile file;
        file.storeMode = 2;
        file.originalFullPath = path;
        file.originalFileName = name;
        file.dataSubFolder = QStringLiteral("00B");
        file.dataFileName = NewUniqueCode(32);
        file.isShared = true;
        return file.storeOnLocalStorage(4, nullptr, false) == statusDone ? file.ID : 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        m_source = m_root.path() + QStringLiteral("/picked/");
        // The folders the program's start-up makes below its data folder.
        for (const char *folder : {"db", "bin", "cache"})
            QVERIFY(QDir().mkpath(m_dataRoot + QLatin1String(folder)));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
        environmentValues().twipsPerPixel = 15;
        // The real gallery and file manager, as the program registers them.
        RegisterAllDialogs();
    }

    void init()
    {
        QueryResultCache::clear();
        setDataWindowFactory({});
        setActiveFormHook({});
        m_fx = std::make_unique<DataWindowFixture>();
        QVERIFY(m_fx->build(QStringLiteral("sqlite"), m_dataRoot));
        m_fx->ann.prefNewWinForNewDW = false;
    }

    void cleanup()
    {
        setDataWindowFactory({});
        setActiveFormHook({});
    }

    // The record tab shows the photo field in a file box: the stored picture as a thumbnail.
    void recordTabPlacesTheFileBox()
    {
        const int fileID = storeForProject(2, QStringLiteral("launch-pad.png"), true);
        QVERIFY(fileID > 0);
        RecordTab tab(fx(), photoField()->ID);
        QVERIFY(tab.record);
        ucFileBox *box = tab.box(photoField()->ID);
        QVERIFY(box);
        QCOMPARE(box->currentFile()->ID, fileID);
        QCOMPARE(box->shown(), ucFileBox::Shown::Thumbnail);
        QVERIFY(box->pictureViewer()->isVisible());
        QvTest::snap(tab.window.get(), QStringLiteral("files"), QStringLiteral("mainwindow-record-filebox"));
    }

    // "UploadNotify@<id>" of the transfer program reaches the box through the main window: a
    // notice for another file changes nothing; the box's own file shows its picture.
    void uploadNoticeShowsThePicture()
    {
        const int fileID = storeForProject(2, QStringLiteral("upload.png"), true);
        QVERIFY(fileID > 0);
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = 1 WHERE ID = %1").arg(fileID)}, nullptr));
        RecordTab tab(fx(), photoField()->ID);
        ucFileBox *box = tab.box(photoField()->ID);
        QVERIFY(box);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("Upload In Queue"));
        QvTest::snap(tab.window.get(), QStringLiteral("files"), QStringLiteral("mainwindow-upload-in-queue"));
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = 3 WHERE ID = %1").arg(fileID)}, nullptr));
        tab.window->LinkExecute(QStringLiteral("UploadNotify@%1").arg(fileID + 1));
        QCOMPARE(box->shown(), ucFileBox::Shown::Transfer);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("Upload In Queue"));
        tab.window->LinkExecute(QStringLiteral("UploadNotify@%1").arg(fileID));
        QCOMPARE(box->shown(), ucFileBox::Shown::Thumbnail);
        QVERIFY(box->pictureViewer()->isVisible());
        QVERIFY(!box->isModified);
    }

    // A click on a file kept on the server waits for its download; "DownloadNotify@<id>" ends
    // the wait once, and the file opens once; a notice for another file does nothing.
    void downloadNoticeEndsTheWaitOnce()
    {
        ProgressRecorder runner;
        TransferSpy spy;
        RecordingOpener opener;
        PromptResponder prompts;
        const int fileID = storeForProject(3, QStringLiteral("minutes.txt"), false);
        QVERIFY(fileID > 0);
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = 3 WHERE ID = %1").arg(fileID)}, nullptr));
        photoField()->optClickAction = 1;
        RecordTab tab(fx(), photoField()->ID);
        ucFileBox *box = tab.box(photoField()->ID);
        QVERIFY(box);
        QCOMPARE(box->currentFile()->ID, fileID);
        const QString cached = box->currentFile()->cachePath(QStringLiteral(".ccb"));
        QFile::remove(cached);
        QTest::mouseClick(box->fileLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(runner.openDownloadWaits(), 1);
        QVERIFY(box->currentFile()->isDownloadAwaited());
        QVERIFY(opener.opened.isEmpty());

        QVERIFY(FilesFixture::writeFile(cached, "remote minutes"));
        tab.window->LinkExecute(QStringLiteral("DownloadNotify@%1").arg(fileID + 1));
        QVERIFY(opener.opened.isEmpty());
        tab.window->LinkExecute(QStringLiteral("DownloadNotify@%1").arg(fileID));
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(FilesFixture::readFile(opener.opened.first()), QByteArray("remote minutes"));
        QVERIFY(!box->currentFile()->isDownloadAwaited());
        tab.window->LinkExecute(QStringLiteral("DownloadNotify@%1").arg(fileID));
        runner.checkDownloads();
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(runner.openDownloadWaits(), 0);
        QVERIFY(prompts.asked().isEmpty());
    }

    // The bar's gallery button opens the real gallery for browsing.
    void galleryButtonOpensTheGallery()
    {
        const int shared = storeInGallery(QStringLiteral("team-photo.png"));
        QVERIFY(shared > 0);
        auto window = shownWindow();
        setActiveFormHook([w = window.get()] { return w; });
        ucToolBar *bar = window->uctToolBar();
        bar->RefreshToolbarPermissions();
        int task = -1;
        int firstFile = 0;
        QString exitCaption;
        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmFileGallery *>(w) != nullptr; },
                               [&](QWidget *w) {
                                   auto *gallery = qobject_cast<frmFileGallery *>(w);
                                   task = gallery->currentTask;
                                   firstFile = gallery->tileFileID(1);
                                   exitCaption = gallery->exitButton()->text();
                                   QvTest::snap(gallery, QStringLiteral("files"), QStringLiteral("mainwindow-gallery-button"));
                                   gallery->exitButton()->click();
                               });
        QTest::mouseClick(bar->button(tbGallery), Qt::LeftButton);
        QCOMPARE(task, 0);
        QCOMPARE(firstFile, shared);
        QCOMPARE(exitCaption, QStringLiteral("&Exit"));
    }

    // The field menu's file commands on the real box: attach a file, pick one from the real
    // gallery, store one through the real file manager, delete the field's file.
    void fieldMenuFileCommands()
    {
        const int shared = storeInGallery(QStringLiteral("shared-logo.png"));
        QVERIFY(shared > 0);
        photoField()->optStoreMode = 2;
        photoField()->optAddToGallery = false;
        RecordTab tab(fx(), photoField()->ID);
        ucFileBox *box = tab.box(photoField()->ID);
        QVERIFY(box);
        QCOMPARE(box->currentFile()->ID, 0);
        PromptResponder prompts;

        // Attach: the file dialog's choice is stored and shown.
        const QString picked = m_source + QStringLiteral("attach/site-plan.png");
        QVERIFY(FilesFixture::writePicture(picked, 200, 100));
        prompts.answer(ibrOkValue, picked);
        tab.window->menuItem(QStringLiteral("mnuFileAttachFile"))->trigger();
        QTRY_VERIFY(photoOf(1) > 0);
        const int attached = photoOf(1);
        QCOMPARE(box->currentFile()->ID, attached);
        QCOMPARE(box->currentFile()->originalFileName, QStringLiteral("site-plan.png"));
        QCOMPARE(box->shown(), ucFileBox::Shown::Thumbnail);

        // From the gallery: the shared file becomes the field's file.
        int task = -1;
        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmFileGallery *>(w) != nullptr; },
                               [&](QWidget *w) {
                                   auto *gallery = qobject_cast<frmFileGallery *>(w);
                                   task = gallery->currentTask;
                                   for (int t = 1; t <= gallery->tileCount(); ++t) {
                                       if (gallery->tileFileID(t) == shared)
                                           gallery->TileButtonReleased(t, FileGalleryRules::Button::Left, Qt::NoModifier);
                                   }
                                   QvTest::snap(gallery, QStringLiteral("files"), QStringLiteral("mainwindow-gallery-select"));
                                   if (gallery->attachButton()->isEnabled())
                                       gallery->attachButton()->click();
                                   else
                                       gallery->exitButton()->click();
                               });
        tab.bar->ExecutePopupCommand(3);
        QCOMPARE(task, 3);
        QCOMPARE(photoOf(1), shared);
        QCOMPARE(box->currentFile()->ID, shared);
        QCOMPARE(FilesFixture::fileRow(attached, {QStringLiteral("ID")}), QString::number(attached));

        // The file manager: its file goes to the box's record; the picker does not open.
        const QString managed = m_source + QStringLiteral("manager/budget.txt");
        QVERIFY(FilesFixture::writeFile(managed, "budget"));
        int managerTask = -1;
        bool noPicker = false;
        int uploads = -1;
        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmFileUploader *>(w) != nullptr; },
                               [&](QWidget *w) {
                                   auto *uploader = qobject_cast<frmFileUploader *>(w);
                                   managerTask = uploader->currentTask;
                                   noPicker = uploader->bNoAutoFileOpen && uploader->pathBox()->text().isEmpty();
                                   uploader->pathBox()->setText(managed);
                                   uploader->Continue();
                                   uploads = uploader->uploadCount;
                                   if (uploader->isVisible())
                                       uploader->reject();
                               });
        const int asked = prompts.asked().size();
        tab.bar->ExecutePopupCommand(5);
        QCOMPARE(managerTask, 5);
        QVERIFY(noPicker);
        QCOMPARE(uploads, 1);
        QCOMPARE(prompts.asked().size(), asked);
        const int managedID = photoOf(1);
        QVERIFY(managedID > shared);
        QCOMPARE(box->currentFile()->ID, managedID);
        QCOMPARE(box->currentFile()->originalFileName, QStringLiteral("budget.txt"));
        QCOMPARE(box->shown(), ucFileBox::Shown::Link);
        QvTest::snap(tab.window.get(), QStringLiteral("files"), QStringLiteral("mainwindow-record-filebox-link"));

        // Delete: the field's file goes after the question; the box shows an empty field.
        prompts.answer(ibrOk);
        tab.bar->ExecutePopupCommand(6);
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Delete File"));
        QCOMPARE(photoOf(1), 0);
        QCOMPARE(FilesFixture::fileRow(managedID, {QStringLiteral("ID")}), QString());
        QCOMPARE(box->currentFile()->ID, 0);
        QCOMPARE(box->shown(), ucFileBox::Shown::Empty);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("New Image"));
    }

    // A file attached, replaced and removed in the record moves the record's stamp by this
    // window's own hand: the save that follows asks nothing and keeps every value. A save by
    // another workstation in between is another matter: the question comes.
    void fileChangesThenSave_data()
    {
        QTest::addColumn<bool>("savedElsewhere");
        QTest::newRow("own changes") << false;
        QTest::newRow("another workstation saved in between") << true;
    }
    void fileChangesThenSave()
    {
        QFETCH(bool, savedElsewhere);
        photoField()->optStoreMode = 2;
        photoField()->optAddToGallery = false;
        RecordTab tab(fx(), photoField()->ID);
        ucFileBox *box = tab.box(photoField()->ID);
        QVERIFY(box);
        PromptResponder prompts;

        // Attached, then replaced by another file, then removed.
        int previous = 0;
        for (const char *file : {"first-plan.png", "second-plan.png"}) {
            const QString picked = m_source + QStringLiteral("changes/") + QLatin1String(file);
            QVERIFY(FilesFixture::writePicture(picked, 120, 80));
            prompts.answer(ibrOkValue, picked);
            tab.window->menuItem(QStringLiteral("mnuFileAttachFile"))->trigger();
            QTRY_VERIFY(photoOf(1) > previous);
            QCOMPARE(box->currentFile()->originalFileName, QLatin1String(file));
            previous = photoOf(1);
        }
        prompts.answer(ibrOk);
        tab.bar->ExecutePopupCommand(6);
        QCOMPARE(photoOf(1), 0);
        QCOMPARE(box->currentFile()->ID, 0);
        if (savedElsewhere)
            QVERIFY(budgetSavedElsewhere());
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Budget FROM KT_Projects WHERE ID = 1")).toInt(),
                 savedElsewhere ? 251 : 250);

        // The user types a new name, which moves the field menu off the file field.
        auto *name = dynamic_cast<FieldEditor *>(tab.record->panelItem(fx().fieldID(pf("KC_Name"))));
        QVERIFY(name);
        QLineEdit *line = name->findChild<QLineEdit *>();
        QVERIFY(line);
        QTest::mouseClick(line, Qt::LeftButton);
        line->end(false);
        QTest::keyClicks(line, QStringLiteral(" Two"));
        QVERIFY(tab.record->isModified());
        const int asked = prompts.asked().size();
        prompts.answer(ibrCustom2);   // "Refresh Record", if asked
        tab.bar->RefreshToolbarPermissions();
        QVERIFY(tab.bar->button(tbSaveOnly)->isEnabled());
        QTest::mouseClick(tab.bar->button(tbSaveOnly), Qt::LeftButton);
        const QString name1 = FilesFixture::value(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 1"));
        if (savedElsewhere) {
            QCOMPARE(prompts.asked().size(), asked + 1);
            QCOMPARE(prompts.asked().last().title, QStringLiteral("Record Changed"));
            QCOMPARE(name1, QStringLiteral("Apollo"));
            QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Budget FROM KT_Projects WHERE ID = 1")).toInt(), 251);
        } else {
            QCOMPARE(prompts.asked().size(), asked);
            QCOMPARE(name1, QStringLiteral("Apollo Two"));
            QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Budget FROM KT_Projects WHERE ID = 1")).toInt(), 250);
            QCOMPARE(photoOf(1), 0);
            QVERIFY(!tab.record->isModified());
        }
        QCOMPARE(prompts.unexpected(), 0);
    }
};

QV_TEST_MAIN(tst_mainwindow_filebox)
#include "tst_mainwindow_filebox.moc"
