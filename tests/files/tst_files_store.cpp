// Storing files: the row each storage operation writes for a new gallery file, a new file of a
// record's field and a replaced file; the local files, the upload task and the start of the
// transfer program after the commit; the previous file of a field; previews and references.

#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "FilesFixture.h"
#include "ProjectsFixture.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/StatusCode.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "files/dbFile.h"
#include "system/Environment.h"
#include "system/MachineID.h"
#include "system/Registry.h"

#include <QImageReader>
#include <QTemporaryDir>

namespace {

// These values reach the database: store() compares nothing itself, but the row test expects the
// same number in fStoreMode. Renumbering them would break the expected rows and the folder check,
// which relies on mode 4.
enum { opLink = 1, opLocal = 2, opDatabase = 3, opFolder = 4 };

// The order is part of the test. fileRow() returns the columns joined by '|', and both expected
// lists in storeWritesTheRow() are written in this sequence, so a column added here needs a value
// at the same position in each of them.
const QStringList rowColumns = {QStringLiteral("fOrigMachineID"), QStringLiteral("fOrigLocation"),
                                QStringLiteral("fOrigFileName"),  QStringLiteral("fOrigFileSize"),
                                QStringLiteral("fDataSubFolder"), QStringLiteral("fDataFileName"),
                                QStringLiteral("fDescription"),   QStringLiteral("fIsShared"),
                                QStringLiteral("fIsCompressed"),  QStringLiteral("fIsEncrypted"),
                                QStringLiteral("fStoreMode"),     QStringLiteral("fUploadStatus")};

// Picks the storage operation from the mode number. Links and folders share storeAsLink(), which
// can tell them apart only by the storeMode that prepare() put in the object, so op must be the
// mode used there. lowRes is passed on for database storage only.
int store(dbFile &file, int op, int reqTask, FileBoxTarget *box, bool lowRes = false)
{
    switch (op) {
    case opLocal:
        return file.storeOnLocalStorage(reqTask, box, false);
    case opDatabase:
        return file.storeOnDB(reqTask, box, lowRes);
    default:
        return file.storeAsLink(reqTask, box);
    }
}

QSize pictureSize(const QString &path)
{
    // size() gives an invalid QSize for a file that is missing or not a picture, so a comparison
    // with an expected size fails cleanly instead of needing an existence check first.
    return QImageReader(path).size();
}

} // namespace

// Each test opens its own database through FilesFixture, writes source files under m_source,
// prepares a dbFile and runs a store operation on it. It then compares three places that must
// agree: the rows, the files in the store and cache, and the transfer starts that TransferSpy
// recorded. The _data functions repeat most tests for both database engines or for several modes.
// Much of the checking concerns timing, since files, references and transfer starts may change
// only when the outermost transaction commits.
class tst_files_store : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, as m_source does, because paths are built by appending to it. Both are
    // set in initTestCase() and stay the same for all tests.
    QString m_dataRoot;
    QString m_source;   // where picked files live

    QString storeFile(const dbFile &file, const QString &ext) const { return file.storePath(ext); }

    // A new file object as the editors prepare it.
    void prepare(dbFile &file, int op, const QString &path)
    {
        // Must match the op later given to store(), which chooses the method from its own argument
        // and not from this field.
        file.storeMode = op;
        file.originalFullPath = path;
        // A folder path arrives with a trailing slash, which would leave an empty name.
        // ".../picked/album/" is first cut to ".../picked/album" and then yields "album". A path
        // without any slash is kept whole, as lastIndexOf() returns -1 and mid() starts at 0.
        const QString trimmed = path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
        file.originalFileName = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
        file.sDescription = QStringLiteral("scan of the invoice");
        // A folder has no contents of its own in the store or cache, so it gets no sub folder and
        // no base name. The row test expects both columns empty and an empty cache path for it.
        if (op != opFolder) {
            file.dataSubFolder = QStringLiteral("001");
            file.dataFileName = FilesFixture::newBaseName();
        }
    }

private slots:
    void initTestCase()
    {
        // When a check fails in initTestCase(), Qt Test runs none of the test functions, so they
        // can rely on the directories existing.
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        m_source = m_root.path() + QStringLiteral("/picked/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        // Reserved areas of a file box are given in twips. The tests multiply their pixel sizes by
        // the same 15, so both numbers have to change together.
        environmentValues().twipsPerPixel = 15;
    }

    // Runs before the test object is destroyed, so the connection is closed before m_root removes
    // the directory holding the data.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- the row, the files and the task of each operation and request -----------------------

    void storeWritesTheRow_data()
    {
        // Names and types here must match the QFETCH calls of the test, which look the columns up
        // by name at run time.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("reqTask");
        for (const char *engine : {"sqlite", "postgres"}) {
            for (int op : {opLink, opLocal, opDatabase, opFolder}) {
                for (int req : {4, 5, 6}) {
                    // The replace case starts from an ordinary text file and swaps in a picture,
                    // which has no folder counterpart. That leaves 11 combinations for each
                    // engine, 22 rows in all.
                    if (op == opFolder && req == 6)
                        continue;
                    QTest::newRow(qPrintable(QStringLiteral("%1 mode %2 request %3").arg(QLatin1String(engine)).arg(op).arg(req)))
                        << QString::fromLatin1(engine) << op << req;
                }
            }
        }
    }
    // Request 4 stores a gallery file, 5 a file for a record's field and 6 replaces the contents
    // of an existing row. Only request 5 passes a box, and only it may change the record's
    // reference.
    void storeWritesTheRow()
    {
        QFETCH(QString, engine);
        QFETCH(int, op);
        QFETCH(int, reqTask);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        const QString machine = MachineID();
        const QString picked = m_source + QStringLiteral("photo.png");
        QVERIFY(FilesFixture::writePicture(picked, 300, 200));
        // Read from the disk because the length of a PNG depends on the encoder and cannot be
        // written down as a constant.
        const int size = int(QFileInfo(picked).size());
        const QString folder = m_source + QStringLiteral("album/");
        QVERIFY(QDir().mkpath(folder));

        // Has to exist before the first store so that no start goes unrecorded.
        TransferSpy spy;
        StubFileBox box;
        box.column = FilesFixture::docsScan();
        box.recordID = 1;
        // 200 by 100 pixels, given as 3000 by 1500 twips. The area is smaller than the 300 by 200
        // picture, yet the preview checked below keeps the picture's full size.
        box.reservedWidth = 200 * 15;
        box.reservedHeight = 100 * 15;

        dbFile file;
        // The old row is made by a normal store, altered by SQL and loaded again, so that the
        // object and the row agree before the replace begins.
        if (reqTask == 6) {
            // An existing row of the mode, shared and marked compressed, with old contents.
            prepare(file, op, m_source + QStringLiteral("old.txt"));
            QVERIFY(FilesFixture::writeFile(file.originalFullPath, "old contents"));
            file.isShared = true;
            QCOMPARE(store(file, op, 4, nullptr), int(statusDone));
            // Both values differ from what a new store writes, 0 for compressed and 3 or 1 for the
            // upload state. A kept value can therefore be told from one that was written again.
            QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fIsCompressed = 1, fUploadStatus = 8 WHERE ID = %1")
                                             .arg(file.ID)},
                                        nullptr));
            // The preparing store has already started a transfer in database mode. Without
            // clearing, the check for exactly one start would count two.
            spy.starts.clear();
            spy.committedAtStart.clear();
            QCOMPARE(file.LoadPropertiesFromDB(file.ID), int(statusDone));
            // The new source is set after loading, because LoadPropertiesFromDB() fills in the
            // full path from the row and would overwrite it.
            file.originalFullPath = picked;
            file.originalFileName = QStringLiteral("photo.png");
        } else {
            prepare(file, op, op == opFolder ? folder : picked);
            file.isShared = reqTask == 4;
            if (op == opFolder)
                file.originalFileSize = 0;
        }
        // Needed for the replace, which must keep its row: a new ID would leave existing
        // references pointing at the old one.
        const int before = file.ID;
        QCOMPARE(store(file, op, reqTask, reqTask == 5 ? &box : nullptr), int(statusDone));
        QVERIFY(file.ID > 0);
        if (reqTask == 6)
            QCOMPARE(file.ID, before);

        const QString row = FilesFixture::fileRow(file.ID, rowColumns);
        // The location carries no trailing slash. For a file it is the containing folder,
        // ".../picked". For a folder it is the folder itself, ".../picked/album", even though
        // "album" is also stored as the name.
        const QString location = op == opFolder ? m_source + QStringLiteral("album") : m_source.chopped(1);
        const QString name = op == opFolder ? QStringLiteral("album") : QStringLiteral("photo.png");
        QString expected;
        if (reqTask == 6) {
            // Sub folder, base name, shared and compressed flags kept; link and local keep the state.
            expected = QStringList{machine, location, QStringLiteral("photo.png"), QString::number(size),
                                   QStringLiteral("001"), file.dataFileName, QStringLiteral("scan of the invoice"),
                                   QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QString::number(op),
                                   op == opDatabase ? QStringLiteral("1") : QStringLiteral("8")}
                           .join(QLatin1Char('|'));
        } else {
            // Only request 4 set the shared flag above. The upload state is 1 for database storage
            // and 3 for the other modes. A folder stored with request 5 ends in "album|0|||scan of
            // the invoice|0|0|0|4|3", where the two empty fields are the sub folder and the base
            // name.
            expected = QStringList{machine,
                                   location,
                                   name,
                                   QString::number(op == opFolder ? 0 : size),
                                   op == opFolder ? QString() : QStringLiteral("001"),
                                   op == opFolder ? QString() : file.dataFileName,
                                   QStringLiteral("scan of the invoice"),
                                   reqTask == 4 ? QStringLiteral("1") : QStringLiteral("0"),
                                   QStringLiteral("0"),
                                   QStringLiteral("0"),
                                   QString::number(op),
                                   op == opDatabase ? QStringLiteral("1") : QStringLiteral("3")}
                           .join(QLatin1Char('|'));
        }
        // Comparing one joined string shows the whole row when a single column is wrong.
        QCOMPARE(row, expected);

        // The record refers to the new file.
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")),
                 reqTask == 5 ? QString::number(file.ID) : QStringLiteral("0"));

        // Local files: the store copy, the cache contents and the preview.
        const QByteArray pickedBytes = FilesFixture::readFile(picked);
        // An empty array stands for a file that is not there, so these two lines check that a copy
        // exists in its own mode and also that no other mode leaves one. After a replace they also
        // prove that "old contents" is gone.
        QCOMPARE(FilesFixture::readFile(file.storePath(QStringLiteral(".dbb"))), op == opLocal ? pickedBytes : QByteArray());
        QCOMPARE(FilesFixture::readFile(file.cachePath(QStringLiteral(".ccb"))), op == opDatabase ? pickedBytes : QByteArray());
        if (op == opFolder) {
            QVERIFY(file.cachePath(QStringLiteral(".ccp")).isEmpty());
        } else {
            // A picture that fits the limits keeps its size, but its preview is JPEG although the
            // source is PNG.
            QCOMPARE(pictureSize(file.cachePath(QStringLiteral(".ccp"))), QSize(300, 200));
            QCOMPARE(QImageReader(file.cachePath(QStringLiteral(".ccp"))).format(), QByteArray("jpeg"));
        }
        // A successful store must leave no partial file beside either copy.
        QVERIFY(!QFileInfo::exists(file.storePath(QStringLiteral(".dbb.part"))));
        QVERIFY(!QFileInfo::exists(file.cachePath(QStringLiteral(".ccb.part"))));

        // The upload task, and the transfer program started once, after the commit.
        if (op == opDatabase) {
            // Only the last task is compared, since in the replace case the first store has
            // already written one for the same file.
            QCOMPARE(FilesFixture::tasks(file.ID).split(QLatin1Char(' ')).last(), QStringLiteral("1/%1/1").arg(machine));
            QCOMPARE(spy.starts, QList<int>{1});
            // The spy noted its counts at the moment of the start. They equal the counts read now
            // only if the file row and its task were already committed by then.
            const int files = FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt();
            const int tasks = FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysTasks")).toInt();
            QCOMPARE(spy.committedAtStart, QStringList{QStringLiteral("files=%1 tasks=%2").arg(files).arg(tasks)});
        } else {
            QCOMPARE(FilesFixture::tasks(file.ID), QString());
            QVERIFY(spy.starts.isEmpty());
        }
    }

    // ---- the transfer program and the caller's own transaction --------------------------------

    void transferStartsAfterTheOuterCommit_data() { ProjectsFixture::engineRows(); }
    // Runs the store inside a transaction owned by the caller. The store's own success must not
    // start the transfer, because the program could then look for rows that are not committed yet
    // or that never will be.
    void transferStartsAfterTheOuterCommit()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        const QString picked = m_source + QStringLiteral("notes.txt");
        QVERIFY(FilesFixture::writeFile(picked, "minutes"));
        TransferSpy spy;
        {
            TransactionScope outer;
            dbFile file;
            prepare(file, opDatabase, picked);
            QCOMPARE(file.storeOnDB(4, nullptr, false), int(statusDone));
            QVERIFY(spy.starts.isEmpty());   // the caller's transaction is still open
            QCOMPARE(outer.commit(), int(statusDone));
        }
        QCOMPARE(spy.starts, QList<int>{1});
        // The counts also show that the opened database had no file rows or tasks before this
        // store.
        QCOMPARE(spy.committedAtStart, QStringList{QStringLiteral("files=1 tasks=1")});

        spy.starts.clear();
        {
            TransactionScope outer;
            dbFile file;
            prepare(file, opDatabase, picked);
            QCOMPARE(file.storeOnDB(4, nullptr, false), int(statusDone));
        }   // rolled back
        // The rollback has to drop the pending start as well as the row, or a transfer would run
        // for a file that does not exist.
        QVERIFY(spy.starts.isEmpty());
        // The one row is from the first block. A count of 2 would mean the second store survived
        // its rollback.
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")), QStringLiteral("1"));

        // A source that is not there: -4 and nothing written.
        dbFile missing;
        prepare(missing, opDatabase, m_source + QStringLiteral("gone.txt"));
        QCOMPARE(missing.storeOnDB(4, nullptr, false), int(statusUnexpected));
        // An ID of 0 marks an object without a row, so a failed store must not leave a number
        // behind.
        QCOMPARE(missing.ID, 0);
        QVERIFY(spy.starts.isEmpty());
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")), QStringLiteral("1"));
    }

    // ---- the previous file of a field ---------------------------------------------------------

    void attachReplacesThePreviousFile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("previousShared");
        QTest::addColumn<bool>("referenceFails");
        for (const char *engine : {"sqlite", "postgres"}) {
            // Three cases for each engine: the old file is unshared and goes, it is shared and
            // stays, or the new reference fails and everything stays.
            QTest::newRow(qPrintable(QStringLiteral("%1 unshared").arg(QLatin1String(engine)))) << QString::fromLatin1(engine) << false << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 shared").arg(QLatin1String(engine)))) << QString::fromLatin1(engine) << true << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 failed reference").arg(QLatin1String(engine)))) << QString::fromLatin1(engine) << false << true;
        }
    }
    void attachReplacesThePreviousFile()
    {
        QFETCH(QString, engine);
        QFETCH(bool, previousShared);
        QFETCH(bool, referenceFails);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        QVERIFY(FilesFixture::writeFile(m_source + QStringLiteral("first.txt"), "first"));
        QVERIFY(FilesFixture::writePicture(m_source + QStringLiteral("second.png"), 40, 30));
        TransferSpy spy;

        // The field's file so far: stored in the database, with its cache files and tasks.
        StubFileBox box;
        // Column and record together name the field KC_Attach of record 1 in KT_Notes, which the
        // store updates to the new ID.
        box.column = FilesFixture::notesAttach();
        box.recordID = 1;
        dbFile previous;
        prepare(previous, opDatabase, m_source + QStringLiteral("first.txt"));
        previous.isShared = previousShared;
        QCOMPARE(previous.storeOnDB(5, &box, false), int(statusDone));
        QCOMPARE(box.committedReferences, 1);
        // The first file is plain text, so a preview is written by hand. This gives the last check
        // a .ccp file whose removal or survival can be seen.
        QVERIFY(FilesFixture::writeFile(previous.cachePath(QStringLiteral(".ccp")), "preview"));
        const QString previousTasks = FilesFixture::tasks(previous.ID);
        // Makes sure there are tasks to lose, otherwise the later comparison could pass on two
        // empty strings.
        QVERIFY(!previousTasks.isEmpty());
        const int filesBefore = FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt();
        spy.starts.clear();

        // Dropped only after the first store, which needed the table for its own reference. The
        // second store now has nowhere to write its reference and must undo all it did before that
        // point.
        if (referenceFails)
            QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TABLE KT_Notes")}, nullptr));
        // Tells the second store which file the field holds so far. The first store ran without
        // it, as the field was still empty.
        box.file = &previous;
        dbFile next;
        prepare(next, opDatabase, m_source + QStringLiteral("second.png"));
        const int result = next.storeOnDB(5, &box, false);

        // The box hears of its record's new reference only when the store was committed.
        QCOMPARE(box.committedReferences, referenceFails ? 1 : 2);
        // The old file is deleted only if no one else may use it and the new reference is
        // committed. Deleting it earlier would lose the field's contents whenever the store fails.
        const bool previousGoes = !previousShared && !referenceFails;
        if (referenceFails) {
            QCOMPARE(result, int(statusDatabaseError));
            QCOMPARE(next.ID, 0);
            // Nothing of the new row.
            QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt(), filesBefore);
            // Tasks of the previous file are left out of the count, since those have to survive
            // the failure.
            QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysTasks WHERE taskObjectID <> %1")
                                             .arg(previous.ID)),
                     QStringLiteral("0"));
            QVERIFY(spy.starts.isEmpty());
        } else {
            QCOMPARE(result, int(statusDone));
            QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Attach FROM KT_Notes WHERE ID = 1")), QString::number(next.ID));
            // The list was cleared after the first store, so this is the start for the new file
            // alone, with none added by removing the old one.
            QCOMPARE(spy.starts, QList<int>{1});
        }
        QCOMPARE(FilesFixture::fileRow(previous.ID, {QStringLiteral("ID")}).isEmpty(), previousGoes);
        // When the old file stays, its tasks must be exactly the same as before, not merely
        // present.
        QCOMPARE(FilesFixture::tasks(previous.ID), previousGoes ? QString() : previousTasks);
        QCOMPARE(QFileInfo::exists(previous.cachePath(QStringLiteral(".ccb"))), !previousGoes);
        QCOMPARE(QFileInfo::exists(previous.cachePath(QStringLiteral(".ccp"))), !previousGoes);
    }

    // ---- a replace that fails keeps the old contents ------------------------------------------

    void failedReplaceKeepsTheOldContents_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("op");
        for (const char *engine : {"sqlite", "postgres"}) {
            // Only these two modes keep a copy of the contents that a failed replace could damage.
            // A link leaves the contents in the original file.
            for (int op : {opLocal, opDatabase})
                QTest::newRow(qPrintable(QStringLiteral("%1 mode %2").arg(QLatin1String(engine)).arg(op)))
                    << QString::fromLatin1(engine) << op;
        }
    }
    void failedReplaceKeepsTheOldContents()
    {
        QFETCH(QString, engine);
        QFETCH(int, op);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        QVERIFY(FilesFixture::writeFile(m_source + QStringLiteral("v1.txt"), "version one"));
        QVERIFY(FilesFixture::writeFile(m_source + QStringLiteral("v2.txt"), "version two, longer"));
        TransferSpy spy;
        dbFile file;
        prepare(file, op, m_source + QStringLiteral("v1.txt"));
        QCOMPARE(store(file, op, 4, nullptr), int(statusDone));
        // The path is worked out once and used to the end, which holds because a replace keeps the
        // base name.
        const QString contents = op == opLocal ? file.storePath(QStringLiteral(".dbb")) : file.cachePath(QStringLiteral(".ccb"));
        QCOMPARE(FilesFixture::readFile(contents), QByteArray("version one"));

        // The caller's transaction is rolled back after the replace.
        file.originalFullPath = m_source + QStringLiteral("v2.txt");
        {
            TransactionScope outer;
            QCOMPARE(store(file, op, 6, nullptr), int(statusDone));
            // The replace has reported success, yet the old bytes must still be in place: the
            // contents change with the outer commit, since a file already overwritten could not be
            // rolled back with the row.
            QCOMPARE(FilesFixture::readFile(contents), QByteArray("version one"));
        }
        QCOMPARE(FilesFixture::readFile(contents), QByteArray("version one"));
        QCOMPARE(FilesFixture::fileRow(file.ID, {QStringLiteral("fOrigFileName")}), QStringLiteral("v1.txt"));

        // A step of the replace fails: the task cannot be written, or the row cannot be updated.
        QVERIFY(CatalogBuilder::run({op == opDatabase ? QStringLiteral("DROP TABLE KS_sysTasks")
                                                      : QStringLiteral("ALTER TABLE KS_sysFiles RENAME TO KS_sysFilesGone")},
                                    nullptr));
        QCOMPARE(store(file, op, 6, nullptr), int(statusDatabaseError));
        QCOMPARE(FilesFixture::readFile(contents), QByteArray("version one"));
        // The failed replace must also clear away the new contents it had set aside.
        QVERIFY(!QFileInfo::exists(contents + QStringLiteral(".part")));

        // And one that succeeds takes the new contents with the commit.
        if (op == opLocal) {
            QVERIFY(CatalogBuilder::run({QStringLiteral("ALTER TABLE KS_sysFilesGone RENAME TO KS_sysFiles")}, nullptr));
            QCOMPARE(store(file, op, 6, nullptr), int(statusDone));
            QCOMPARE(FilesFixture::readFile(contents), QByteArray("version two, longer"));
        }
    }

    // ---- a reduced copy of a large picture ----------------------------------------------------

    void lowResolutionCopy()
    {
        QVERIFY(FilesFixture::open(QStringLiteral("sqlite"), m_dataRoot));
        TransferSpy spy;
        const QString picked = m_source + QStringLiteral("large.png");
        QVERIFY(FilesFixture::writePicture(picked, 4000, 3000));
        dbFile picture;
        prepare(picture, opDatabase, picked);
        QCOMPARE(picture.storeOnDB(4, nullptr, true), int(statusDone));
        const QString contents = picture.cachePath(QStringLiteral(".ccb"));
        QCOMPARE(QImageReader(contents).format(), QByteArray("jpeg"));
        // Both sides shrink by the same factor: 4000 / 1280 = 3.125 and 3000 / 3.125 = 960.
        QCOMPARE(pictureSize(contents), QSize(1280, 960));
        // The row keeps the size of the picked file, not that of the smaller copy in the cache.
        QCOMPARE(FilesFixture::fileRow(picture.ID, {QStringLiteral("fOrigFileSize")}), QString::number(QFileInfo(picked).size()));
        // With no box the smaller preview limit applies: 4000 becomes 600, a factor of 0.15, and
        // 3000 becomes 450.
        QCOMPARE(pictureSize(picture.cachePath(QStringLiteral(".ccp"))), QSize(600, 450));   // from the picked file

        // Not a picture: a plain copy.
        const QString text = m_source + QStringLiteral("large.txt");
        QVERIFY(FilesFixture::writeFile(text, "plain text"));
        dbFile plain;
        prepare(plain, opDatabase, text);
        // Asking for a reduced copy of something that is no picture is not an error, and the bytes
        // arrive unchanged.
        QCOMPARE(plain.storeOnDB(4, nullptr, true), int(statusDone));
        QCOMPARE(FilesFixture::readFile(plain.cachePath(QStringLiteral(".ccb"))), QByteArray("plain text"));
    }

    // ---- previews ------------------------------------------------------------------------------

    void previewSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("preview");
        // The picture is smaller than the requested area and must not be enlarged.
        QTest::newRow("small stays") << QSize(300, 200) << QSize(600, 600) << QSize(300, 200);
        // A width of 700 exceeds 600 and selects the larger limit of 1280 by 960. The width
        // decides: 2400 becomes 1280 and 1200 becomes 640. The small box would have given 600 by
        // 300.
        QTest::newRow("large area") << QSize(2400, 1200) << QSize(700, 300) << QSize(1280, 640);
        // Exactly 600 on both sides still means the small box, so 4000 by 1000 becomes 600 by 150.
        QTest::newRow("wide in the small box") << QSize(4000, 1000) << QSize(600, 600) << QSize(600, 150);
        // One side over the limit is enough, here 601 in height. Now the height decides: 3000
        // becomes 960, a factor of 0.32, and 900 becomes 288.
        QTest::newRow("tall area") << QSize(900, 3000) << QSize(100, 601) << QSize(288, 960);
    }
    void previewSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, requested);
        QFETCH(QSize, preview);
        QVERIFY(FilesFixture::open(QStringLiteral("sqlite"), m_dataRoot));
        // The size is part of the name, so rows with different pictures do not share a source
        // file.
        const QString path = m_source + QStringLiteral("p%1x%2.png").arg(picture.width()).arg(picture.height());
        QVERIFY(FilesFixture::writePicture(path, picture.width(), picture.height()));
        dbFile file;
        prepare(file, opLink, path);
        QCOMPARE(file.storeAsLink(4, nullptr), int(statusDone));
        QCOMPARE(file.CreatePreviewCache(requested.width(), requested.height(), path), int(statusDone));
        QCOMPARE(pictureSize(file.cachePath(QStringLiteral(".ccp"))), preview);
        // From the stored file itself, too.
        QCOMPARE(file.CreatePreviewCache(requested.width(), requested.height(), QString()), int(statusDone));
        QCOMPARE(pictureSize(file.cachePath(QStringLiteral(".ccp"))), preview);
    }

    // Reaches the larger limit through a store with a box instead of a direct call, so the
    // conversion from twips to pixels takes part. The area is 10500 by 4500 twips, or 700 by 300
    // pixels, and the result equals the "large area" row of previewSizes().
    void previewOfTheReservedArea()
    {
        QVERIFY(FilesFixture::open(QStringLiteral("sqlite"), m_dataRoot));
        const QString path = m_source + QStringLiteral("wide.png");
        QVERIFY(FilesFixture::writePicture(path, 2400, 1200));
        StubFileBox box;
        box.column = FilesFixture::docsScan();
        box.recordID = 2;
        box.reservedWidth = 700 * 15;
        box.reservedHeight = 300 * 15;
        dbFile file;
        prepare(file, opLocal, path);
        QCOMPARE(file.storeOnLocalStorage(5, &box, false), int(statusDone));
        QCOMPARE(pictureSize(file.cachePath(QStringLiteral(".ccp"))), QSize(1280, 640));
    }

    // ---- references ----------------------------------------------------------------------------

    void referencesAcrossCatalogs_data() { ProjectsFixture::engineRows(); }
    void referencesAcrossCatalogs()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        const QString path = m_source + QStringLiteral("shared.txt");
        QVERIFY(FilesFixture::writeFile(path, "x"));
        // Two rows link to the same path. This shows that references are found by the file's ID,
        // since clearing those of one must not touch the other.
        dbFile shared, other;
        prepare(shared, opLink, path);
        prepare(other, opLink, path);
        QCOMPARE(shared.storeAsLink(4, nullptr), int(statusDone));
        QCOMPARE(other.storeAsLink(4, nullptr), int(statusDone));

        // A reference stamps the record.
        QCOMPARE(shared.CreateReference(FilesFixture::docsScan(), 1), int(statusDone));
        // The new stamp depends on the clock, so the test only asks that it differs from the old
        // one.
        QVERIFY(FilesFixture::value(QStringLiteral("SELECT sysModifiedOn FROM KT_Docs WHERE ID = 1")) != QStringLiteral("20200101000000"));
        QCOMPARE(other.CreateReference(FilesFixture::docsScan(), 2), int(statusDone));
        QCOMPARE(shared.CreateReference(FilesFixture::notesAttach(), 1), int(statusDone));

        // Has to clear fields in two different tables, while record 2 of KT_Docs keeps its
        // reference to the other file in the same column.
        QCOMPARE(shared.DeleteAllReferences(), int(statusDone));
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")), QStringLiteral("0"));
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Attach FROM KT_Notes WHERE ID = 1")), QStringLiteral("0"));
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 2")), QString::number(other.ID));
        QCOMPARE(shared.DeleteAllReferences(), int(statusDone));   // nothing refers to it any more

        QCOMPARE(other.DeleteReference(FilesFixture::docsScan(), 2), int(statusDone));
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 2")), QStringLiteral("0"));

        // Deleting a link leaves its file alone.
        QCOMPARE(shared.DeleteFileData(), int(statusDone));
        QCOMPARE(FilesFixture::readFile(path), QByteArray("x"));
    }

    // ---- the record's small rules ---------------------------------------------------------------

    void isImageFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("image");
        QTest::newRow("JPEG") << "photo.JPEG" << "" << true;
        QTest::newRow("bmp") << "scan.bmp" << "" << true;
        QTest::newRow("png gif jpg") << "a.b.png" << "" << true;
        // Only the last extension counts, so ".jpg" in the middle does not make this a picture.
        QTest::newRow("archive") << "archive.jpg.zip" << "" << false;
        QTest::newRow("no extension") << "README" << "" << false;
        // The check accepts a fixed set of extensions, and tif is not among them.
        QTest::newRow("tif") << "picture.tif" << "" << false;
        QTest::newRow("from the path") << "" << "/home/ann/pics/holiday.gif" << true;
        // The trailing slash is dropped before the name is taken, giving "pics.jpg". The answer
        // rests on the name alone, so neither path has to exist.
        QTest::newRow("from a folder path") << "" << "/home/ann/pics.jpg/" << true;
    }
    void isImageFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, image);
        dbFile file;
        file.originalFileName = name;
        file.originalFullPath = path;
        // With an empty name, the call also fills originalFileName from the path, which the next
        // check confirms. It must therefore run before that check.
        QCOMPARE(file.IsImageFile(), image);
        if (name.isEmpty())
            QCOMPARE(file.originalFileName, QFileInfo(path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path).fileName());
        // Only the store mode makes a file object a folder. Even the row whose path ends in a
        // slash is none until the mode becomes 4.
        QVERIFY(!file.IsFolder());
        file.storeMode = 4;
        QVERIFY(file.IsFolder());
    }

    // A file in the root folder keeps an empty location and loads back with its path.
    void fileInTheRootFolder()
    {
        QVERIFY(FilesFixture::open(QStringLiteral("sqlite"), m_dataRoot));
        // The row is inserted directly, because the test concerns loading only. Joining the empty
        // location, a slash and the name must give "/notes.txt", so an empty location may not be
        // taken for a missing path.
        const int id = EmptyDatabase::insertRow(14, {{QStringLiteral("fOrigLocation"), QString()},
                                                     {QStringLiteral("fOrigFileName"), QStringLiteral("notes.txt")},
                                                     {QStringLiteral("fStoreMode"), 1}});
        dbFile loaded;
        QCOMPARE(loaded.LoadPropertiesFromDB(id), int(statusDone));
        QCOMPARE(loaded.originalFullPath, QStringLiteral("/notes.txt"));
    }

    // ---- the machine identifier ----------------------------------------------------------------

    void machineIdentifierIsKept()
    {
        // The row test expects this value in fOrigMachineID and in the upload task, so it has to
        // be the same on every call.
        const QString first = MachineID();
        QCOMPARE(first.size(), 36);
        QCOMPARE(MachineID(), first);
        // The setting is lowered before comparing because MachineID() returns lower case, whatever
        // case the stored text has.
        QCOMPARE(GetRegistrySetting(QStringLiteral("MachineID"), QString(), QStringLiteral("Pref")).toLower(), first);
    }
};

// The Q_OBJECT class is declared in a .cpp file, so the .moc include after this line is needed for
// its meta-object, through which Qt Test finds the private slots.
QV_TEST_MAIN(tst_files_store)
#include "tst_files_store.moc"
