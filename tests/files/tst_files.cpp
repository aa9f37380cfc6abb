// Stored files: loading a file row, and deleting a file with its tasks and local files, the
// files on disk going only after the commit and never outside the store and cache folders.

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/StatusCode.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "files/dbFile.h"
#include "schema/ModelCaches.h"

#include <QTemporaryDir>

namespace {

// Table codes for insertRow; the rows are read back from KS_sysFiles and KS_sysTasks.
enum { codeFiles = 14, codeTasks = 15 };

// 32 upper-case hexadecimal digits. The cases with unacceptable names are cut from this one.
const QString baseName = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

int addFile(int mode, const QString &location, const QString &name, const QString &subFolder, const QString &base,
            bool shared = false)
{
    // The result serves as the new row's ID, and callers take a value above 0 as success. Mode 3
    // gets upload status 1, the other modes 3. Size, description and the compressed and encrypted
    // flags are fixed, and loadReadsTheRow compares against exactly these values.
    return EmptyDatabase::insertRow(codeFiles, {{QStringLiteral("fOrigMachineID"), QStringLiteral("machine-1")},
                                 {QStringLiteral("fOrigLocation"), location},
                                 {QStringLiteral("fOrigFileName"), name},
                                 {QStringLiteral("fOrigFileSize"), 1234},
                                 {QStringLiteral("fDataSubFolder"), subFolder},
                                 {QStringLiteral("fDataFileName"), base},
                                 {QStringLiteral("fStoreMode"), mode},
                                 {QStringLiteral("fUploadStatus"), mode == 3 ? 1 : 3},
                                 {QStringLiteral("fIsShared"), shared ? 1 : 0},
                                 {QStringLiteral("fIsCompressed"), 0},
                                 {QStringLiteral("fIsEncrypted"), 1},
                                 {QStringLiteral("fDescription"), QStringLiteral("Q3 figures")}});
}

void addTasks(int fileID, const QList<int> &statuses)
{
    // One row for each status, inserted in list order, so the text from taskStatuses can be
    // compared with the list directly.
    for (int status : statuses)
        EmptyDatabase::insertRow(codeTasks, {{QStringLiteral("taskType"), 1},
                              {QStringLiteral("taskMachineID"), QStringLiteral("machine-1")},
                              {QStringLiteral("taskObjectID"), fileID},
                              {QStringLiteral("taskStatus"), status}});
}

// The statuses of the file's tasks, in order.
QString taskStatuses(int fileID)
{
    // Ordering by ID makes the result repeatable on both engines. Tasks added with 1, 2 and 3 read
    // as "1 2 3", and a file without tasks gives an empty text.
    const SqlResult result = currentConnection().Execute(
        QStringLiteral("SELECT taskStatus FROM KS_sysTasks WHERE taskObjectID = %1 ORDER BY ID").arg(fileID));
    QStringList statuses;
    for (int r = 0; r < result.rowCount(); ++r)
        statuses << result.value(0, r).toString();
    return statuses.join(QLatin1Char(' '));
}

bool fileRowExists(int fileID)
{
    // COUNT gives a row even when nothing matches, so a deleted file reads as 0 and not as a
    // missing value.
    return ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles WHERE ID = %1").arg(fileID)).toInt() == 1;
}

bool touch(const QString &path)
{
    // Missing parent folders are made too, so a path can be used before its store or cache folder
    // exists.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // "contents" is 8 bytes long; fewer bytes written count as failure.
    return file.open(QIODevice::WriteOnly) && file.write("contents") == 8;
}

} // namespace

// The deletion tests insert a file row, make local files by hand, call DeleteFileData and then
// compare both the rows and the disk. All tests share one temporary data root, so files that one
// test leaves can still be there for the next.
class tst_files : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash; local and the tests append folder names to it directly.
    QString m_dataRoot;

    // The local file of the base name in the store ("bin") or cache folder.
    QString local(const QString &folder, const QString &subFolder, const QString &extension,
                  const QString &base = baseName) const
    {
        // For "bin", "00A" and ".dbb" this gives bin/00A/0123456789ABCDEF0123456789ABCDEF.dbb
        // under the data root.
        return m_dataRoot + folder + QLatin1Char('/') + subFolder + QLatin1Char('/') + base + extension;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        // Only the db folder is made here; touch makes the others when a test needs them.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // Runs before m_root is destroyed and removes its folder, so the database is closed by then.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- loading -------------------------------------------------------------------------------

    void loadReadsTheRow_data() { ProjectsFixture::engineRows(); }
    void loadReadsTheRow()
    {
        QFETCH(QString, engine);
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_files"));
        // Shared and encrypted are set while compressed is not, so a mix-up of compressed with
        // either of the others would show.
        const int stored = addFile(2, QStringLiteral("/home/ann/docs"), QStringLiteral("report.pdf"),
                                   QStringLiteral("00A"), baseName, true);
        // Here the location is the whole path of the folder and the name repeats its last part;
        // sub folder and base name are empty.
        const int folderLink = addFile(4, QStringLiteral("/home/ann/docs"), QStringLiteral("docs"), QString(), QString());
        QVERIFY(stored > 0 && folderLink > 0);

        dbFile file;
        QCOMPARE(file.LoadPropertiesFromDB(stored), int(statusDone));
        QCOMPARE(file.ID, stored);
        QCOMPARE(file.storeMode, 2);
        QCOMPARE(file.originalMachineID, QStringLiteral("machine-1"));
        QCOMPARE(file.originalFileName, QStringLiteral("report.pdf"));
        // Location and name joined by a slash, unlike the folder link below.
        QCOMPARE(file.originalFullPath, QStringLiteral("/home/ann/docs/report.pdf"));
        QCOMPARE(file.originalFileSize, 1234);
        QCOMPARE(file.dataSubFolder, QStringLiteral("00A"));
        QCOMPARE(file.dataFileName, baseName);
        QCOMPARE(file.sDescription, QStringLiteral("Q3 figures"));
        QVERIFY(file.isShared && !file.isCompressed && file.isEncrypted);
        QCOMPARE(file.uploadStatus, 3);

        // 0 reads the current row again.
        QVERIFY(ProjectsFixture::run({QStringLiteral("UPDATE KS_sysFiles SET fDescription = 'Q4', fIsShared = 0 "
                                                     "WHERE ID = %1").arg(stored)},
                                     nullptr));
        // The row was changed by plain SQL, behind the object's back. Both changed fields must be
        // replaced in the same object, including the flag that goes from true to false.
        QCOMPARE(file.LoadPropertiesFromDB(0), int(statusDone));
        QCOMPARE(file.sDescription, QStringLiteral("Q4"));
        QVERIFY(!file.isShared);

        // A folder link is the folder itself.
        dbFile folder;
        // The name must not be appended to the location, which would give "/home/ann/docs/docs".
        QCOMPARE(folder.LoadPropertiesFromDB(folderLink), int(statusDone));
        QCOMPARE(folder.originalFullPath, QStringLiteral("/home/ann/docs"));
        QCOMPARE(folder.originalFileName, QStringLiteral("docs"));

        // An identifier without a row.
        dbFile missing;
        // The database was opened empty and has just two file rows, so an ID 100 above the later
        // one has no row.
        QCOMPARE(missing.LoadPropertiesFromDB(folderLink + 100), 0);
        QCOMPARE(missing.ID, 0);
    }

    // ---- deleting ------------------------------------------------------------------------------

    void deletionWaitsForTheCommit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        // Two engines with four modes give eight rows, named like "sqlite: mode 1".
        for (const char *engine : {"sqlite", "postgres"}) {
            for (int mode : {1, 2, 3, 4})
                QTest::newRow(qPrintable(QStringLiteral("%1: mode %2").arg(QLatin1String(engine)).arg(mode)))
                    << QString::fromLatin1(engine) << mode;
        }
    }
    void deletionWaitsForTheCommit()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_files"));
        const bool folderLink = mode == 4;
        // A folder link's row has neither sub folder nor base name, yet the local files below are
        // still made under 00A and baseName to show that its deletion leaves them alone.
        const QString sub = folderLink ? QString() : QStringLiteral("00A");
        const QString base = folderLink ? QString() : baseName;
        // Lies in the data root but outside bin and cache, and it is the very path the row's
        // location and name point to.
        const QString linked = m_dataRoot + QStringLiteral("linked/report.pdf");
        QVERIFY(touch(linked));
        const int fileID = addFile(mode, m_dataRoot + QStringLiteral("linked"), QStringLiteral("report.pdf"), sub, base);
        // A second file in the same sub folder with its own base name. Its task shows that the
        // deletion is limited to one file ID.
        const int otherID = addFile(3, QString(), QStringLiteral("other.pdf"), QStringLiteral("00A"),
                                    QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
        addTasks(fileID, {1, 2, 3, 8, 9, 3});
        addTasks(otherID, {1});
        const QStringList localFiles = {local(QStringLiteral("bin"), QStringLiteral("00A"), QStringLiteral(".dbb")),
                                        local(QStringLiteral("cache"), QStringLiteral("00A"), QStringLiteral(".ccb")),
                                        local(QStringLiteral("cache"), QStringLiteral("00A"), QStringLiteral(".ccp")),
                                        local(QStringLiteral("cache"), QStringLiteral("00A"), QStringLiteral(".cbb"))};
        // All four files are made in every mode, so each one found afterwards was spared and not
        // simply absent from the start.
        for (const QString &path : localFiles)
            QVERIFY(touch(path));

        dbFile file;
        QCOMPARE(file.LoadPropertiesFromDB(fileID), int(statusDone));
        {
            // The inner block ends the scope before the checks that follow, which then look at the
            // state after the transaction.
            TransactionScope transaction;
            QCOMPARE(file.DeleteFileData(), int(statusDone));
            // Nothing on disk goes before the commit.
            for (const QString &path : localFiles)
                QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            // The local files go as part of this commit; the loop above has just found them all in
            // place.
            QCOMPARE(transaction.commit(), int(statusDone));
        }
        QVERIFY(!fileRowExists(fileID));
        // Of the statuses 1, 2, 3, 8, 9 and 3 just the two tasks with 3 remain, in their old
        // order.
        QCOMPARE(taskStatuses(fileID), QStringLiteral("3 3"));
        QCOMPARE(taskStatuses(otherID), QStringLiteral("1"));
        QCOMPARE(file.ID, fileID);   // the object keeps its fields

        // A folder link has no local files: those of the base name belong to no row of it.
        const bool cacheGoes = !folderLink;
        // Mode 2 leaves the .cbb file alone, modes 1 and 3 leave .dbb and .cbb, and mode 4 leaves
        // all four.
        QCOMPARE(QFileInfo::exists(localFiles.at(0)), mode != 2);          // the store copy of mode 2
        QCOMPARE(QFileInfo::exists(localFiles.at(1)), !cacheGoes);         // the contents
        QCOMPARE(QFileInfo::exists(localFiles.at(2)), !cacheGoes);         // the preview
        QVERIFY(QFileInfo::exists(localFiles.at(3)));                      // the print copy stays
        QVERIFY(QFileInfo::exists(linked));                                // a link's file is never touched
    }

    void rollbackLeavesEverything_data() { ProjectsFixture::engineRows(); }
    void rollbackLeavesEverything()
    {
        QFETCH(QString, engine);
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_files"));
        const int fileID = addFile(2, QStringLiteral("/tmp"), QStringLiteral("a.txt"), QStringLiteral("001"), baseName);
        addTasks(fileID, {1});
        const QStringList localFiles = {local(QStringLiteral("bin"), QStringLiteral("001"), QStringLiteral(".dbb")),
                                        local(QStringLiteral("cache"), QStringLiteral("001"), QStringLiteral(".ccp"))};
        for (const QString &path : localFiles)
            QVERIFY(touch(path));
        dbFile file;
        QCOMPARE(file.LoadPropertiesFromDB(fileID), int(statusDone));
        {
            // There is no commit in this block, so the scope's destructor rolls back the deleted
            // rows.
            TransactionScope transaction;
            QCOMPARE(file.DeleteFileData(), int(statusDone));
        }  // rolled back
        {
            // A second, empty transaction on the same connection is committed to show that the
            // file deletions waiting in the first were dropped and do not run with the next
            // commit.
            TransactionScope later;
            QCOMPARE(later.commit(), int(statusDone));
        }
        QVERIFY(fileRowExists(fileID));
        QCOMPARE(taskStatuses(fileID), QStringLiteral("1"));
        for (const QString &path : localFiles)
            QVERIFY(QFileInfo::exists(path));
    }

    // A local file that cannot be removed leads to a message, but the call still returns
    // statusDone and the row is still deleted.
    void storeCopyThatStaysIsReported()
    {
        QV_OPEN_EMPTY(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_files"));
        const int fileID = addFile(2, QStringLiteral("/tmp"), QStringLiteral("a.txt"), QStringLiteral("001"), baseName);
        // A folder in the way of the store copy cannot be deleted as a file.
        const QString blocked = local(QStringLiteral("bin"), QStringLiteral("001"), QStringLiteral(".dbb"));
        // rollbackLeavesEverything uses the same sub folder and base name and can leave a file at
        // this path, where touch could not make a folder. The result is ignored because there may
        // be nothing to remove.
        QFile::remove(blocked);
        // Making a file below the path turns the path itself into a folder, and one that is not
        // empty.
        QVERIFY(touch(blocked + QStringLiteral("/inside")));
        // Must exist before the deletion so that it is there to answer and record the prompt.
        PromptResponder prompts;
        dbFile file;
        QCOMPARE(file.LoadPropertiesFromDB(fileID), int(statusDone));
        QCOMPARE(file.DeleteFileData(), int(statusDone));   // outside a transaction: at once
        // Just the blocked store copy is reported. No .ccb file was made for this sub folder, and
        // its absence adds no second prompt.
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Disk Access Error"));
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Could not delete file from local database!"));
        QCOMPARE(prompts.asked().first().msgType, 1);
        QVERIFY(!fileRowExists(fileID));
    }

    void namesThatMayNotStandInAPathTouchNothing_data()
    {
        // Each row spoils one of the two names and keeps the other in an accepted form, such as
        // "001" or baseName, so a refusal can be traced to a single name.
        QTest::addColumn<QString>("subFolder");
        QTest::addColumn<QString>("base");
        QTest::newRow("parent folder") << QStringLiteral("../x") << baseName;
        QTest::newRow("lower case") << QStringLiteral("00a") << baseName;
        QTest::newRow("four digits") << QStringLiteral("0001") << baseName;
        QTest::newRow("base name with a path") << QStringLiteral("001") << QStringLiteral("../../x/") + baseName.left(26);
        // One digit short of the 32 that a base name has.
        QTest::newRow("short base name") << QStringLiteral("001") << baseName.left(31);
    }
    void namesThatMayNotStandInAPathTouchNothing()
    {
        QFETCH(QString, subFolder);
        QFETCH(QString, base);
        QV_OPEN_EMPTY(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_files"));
        const int fileID = addFile(2, QStringLiteral("/tmp"), QStringLiteral("a.txt"), subFolder, base);
        // Where the names would lead.
        const QStringList targets = {local(QStringLiteral("bin"), subFolder, QStringLiteral(".dbb"), base),
                                     local(QStringLiteral("cache"), subFolder, QStringLiteral(".ccb"), base),
                                     local(QStringLiteral("cache"), subFolder, QStringLiteral(".ccp"), base)};
        // Files are put where the names lead, so that a deletion following them would be noticed.
        // With "../x" the store path is bin/../x, which is the folder x beside bin.
        for (const QString &path : targets)
            QVERIFY(touch(path));
        // Created after the setup, so the count covers the deletions alone.
        TraceReports trace;
        PromptResponder prompts;
        // The fields are set by hand because the second round no longer has a row to load. It must
        // still return statusDone with the row already gone, and it must not add another report.
        for (int round = 0; round < 2; ++round) {
            dbFile file;
            file.ID = fileID;
            file.storeMode = 2;
            file.dataSubFolder = subFolder;
            file.dataFileName = base;
            QCOMPARE(file.DeleteFileData(), int(statusDone));
        }
        QVERIFY(!fileRowExists(fileID));
        for (const QString &path : targets)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(trace.count(), 1);   // reported once
        // A refused name goes to the trace only; the user is not asked anything, unlike with a
        // store copy that cannot be deleted.
        QCOMPARE(prompts.asked().size(), 0);
    }
};

// The test class with Q_OBJECT is declared in this .cpp and not in a header, so the moc output has
// to be included here, after the class.
QV_TEST_MAIN(tst_files)
#include "tst_files.moc"
