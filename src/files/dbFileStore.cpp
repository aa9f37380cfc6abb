// Storing a prepared file as a link, a copy in the local store or in the database.

#include "files/dbFile.h"

#include "common/BackgroundTransferHook.h"
#include "common/FileHelpers.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/sqlQuery.h"
#include "files/FileBoxTarget.h"
#include "files/StoredFileLimit.h"
#include "files/UploadFailureNote.h"
#include "schema/ModelCaches.h"
#include "system/Environment.h"
#include "system/MachineID.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <exception>
#include <limits>
#include <utility>

namespace {

enum {
    procStoreAsLink = 16131,
    procStoreOnLocalStorage = 16132,
    procStoreOnDB = 16133,
    procRunStore = 16134,
};

enum { codeFiles = 14, codeTasks = 15 };
// What a store does beyond writing the file: 5 also ties it to a field's record and deletes the
// file that stood there, 6 rewrites the row of an existing file, whose ID must already be set, and
// 4 does neither.
enum { taskNewGalleryFile = 4, taskNewFieldFile = 5, taskReplaceFile = 6 };
constexpr int statusInQueue = 1;
constexpr int statusCompleted = 3;
constexpr int taskUpload = 1;

using RowValues = QList<std::pair<QString, QVariant>>;

void setValues(sqlQuery &statement, dbTable *table, const RowValues &values)
{
    for (const auto &value : values)
        statement.insertUpdateSetColumnValByName(value.first, value.second, table);
}

// The folder part of a path without its last "/", and the last part.
QString folderOf(const QString &path)
{
    // "/data/in/a.txt" gives "/data/in" here and "a.txt" in nameOf. Without a "/" the folder is
    // empty and the whole path is the name.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The size is kept as an int, so larger files are cut to the limit: 3221225472 bytes become
// 2147483647 instead of overflowing.
int sizeOf(const QString &path)
{
    return int(qMin<qint64>(QFileInfo(path).size(), std::numeric_limits<int>::max()));
}

// A source that is not there is an unexpected failure of the store.
int missingSource(int procNo, const QString &path)
{
    TraceProcedure(-procNo, 53, __LINE__, QStringLiteral("File not found: %1").arg(path));
    return statusUnexpected;
}

} // namespace

// Runs the body of a store method in one transaction and commits only when it returns statusDone;
// the commit's own result then becomes the result. A rollback takes back the rows, but not files
// on disk, so waiting replacements are removed by hand afterwards. Exceptions of the body stop
// here and reach the caller as statusUnexpected.
int dbFile::runStore(int reqTask, FileBoxTarget *targetFileBox, const std::function<int()> &body)
{
    TraceProcedure(procRunStore);
    Q_UNUSED(targetFileBox);
    // The body sets ID as soon as its insert succeeds, and a later step may still fail. Without
    // this copy the file would keep the ID of a row that was rolled back.
    const int previousID = ID;
    replacementParts.clear();
    int result = statusUnexpected;
    {
        TransactionScope transaction;
        // The body has not run yet, so there is nothing to undo.
        if (!transaction.isOpen()) {
            TraceProcedure(-procRunStore, 3, __LINE__, QStringLiteral("No transaction could be begun"));
            return 0;
        }
        try {
            result = body();
        } catch (const std::exception &ex) {
            TraceProcedure(0, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
            result = statusUnexpected;
        } catch (...) {
            TraceProcedure(0, 7, __LINE__, QStringLiteral("Unexpected failure while storing a file"));
            result = statusUnexpected;
        }
        // A failed commit leaves a result other than statusDone, so the clean-up below treats it
        // like a failed body.
        if (result == statusDone)
            result = transaction.commit();
    }   // anything else rolled back here
    if (result != statusDone) {
        // The previous contents stay; the new ones waiting beside them go.
        for (const QString &part : std::as_const(replacementParts))
            QFile::remove(part);
        // Also what a replace left when the caller's own transaction was rolled back.
        if (reqTask == taskReplaceFile) {
            for (const QString &part : {storePath(QStringLiteral(".dbb.part")), cachePath(QStringLiteral(".ccb.part"))}) {
                if (!part.isEmpty())
                    QFile::remove(part);
            }
        }
        if (reqTask != taskReplaceFile)
            ID = previousID;
    }
    // After a success only the list is emptied. The ".part" files are moved into place by the
    // callbacks of writeLocalCopy, which may still be waiting for the caller's own transaction.
    replacementParts.clear();
    return result;
}

// Called once the insert has given the file its ID. The callback keeps only a pointer to the box,
// so the box must live until the transaction is over.
int dbFile::attachToRecord(FileBoxTarget *targetFileBox)
{
    if (!targetFileBox || !targetFileBox->targetColumn())
        return statusUnexpected;
    const int result = CreateReference(targetFileBox->targetColumn(), targetFileBox->currentRecordID());
    // The box hears of its record's new stamp once the store is in the database.
    if (result == statusDone)
        currentConnection().RunAfterCommit([targetFileBox] { targetFileBox->referenceCommitted(); });
    return result;
}

// Nothing to delete counts as success: no box, no current file, one without a row, a shared one,
// or this same file. It is the last step of storing a new field file and runs inside the
// transaction, so a failed deletion takes back the new row too.
int dbFile::replacePreviousFile(FileBoxTarget *targetFileBox)
{
    dbFile *previous = targetFileBox ? targetFileBox->currentFile() : nullptr;
    if (!previous || previous->ID <= 0 || previous->isShared || previous->ID == ID)
        return statusDone;
    return previous->DeleteFileData();
}

// The result of CreatePreviewCache is dropped, so a picture whose preview cannot be made is still
// stored.
void dbFile::makePreview(int reqTask, FileBoxTarget *targetFileBox, const QString &source)
{
    if (storeMode == 4 || !IsImageFile())
        return;
    int width = 600;
    int height = 600;
    if (reqTask == taskNewFieldFile && targetFileBox) {
        // The reserved size is in twips: at 15 twips per pixel, 12000 by 6000 becomes 800 by 400,
        // for which CreatePreviewCache takes its larger box. qMax keeps a zero setting from being
        // divided by.
        const double twipsPerPixel = qMax(1, environmentValues().twipsPerPixel);
        width = qRound(targetFileBox->lReservedImgWidth() / twipsPerPixel);
        height = qRound(targetFileBox->lReservedImgHeight() / twipsPerPixel);
    }
    makeSubFolders();
    CreatePreviewCache(width, height, source);
}

// Puts the source, or a reduced JPEG of it, at the target. A replacement is written beside the
// target as ".part" and moved over it after the commit, so a rollback leaves the old contents in
// place.
int dbFile::writeLocalCopy(int reqTask, const QString &source, const QString &target, bool reducedPicture)
{
    if (target.isEmpty())
        return statusRefused;
    makeSubFolders();
    // A replaced file keeps its old contents until the replacement is committed.
    const QString written = reqTask == taskReplaceFile ? target + QStringLiteral(".part") : target;
    // A leftover file would pass the FileExists tests below and be taken for the new contents.
    DeleteFile(written);
    if (reducedPicture) {
        const QImage reduced = ResizeImageToJpeg(1280, 960, source);
        if (!reduced.isNull()) {
            const QImage picture =
                reduced.hasAlphaChannel() ? reduced.convertToFormat(QImage::Format_RGB32) : reduced;
            QSaveFile file(written);
            QImageWriter writer(&file, "jpg");
            writer.setQuality(90);
            if (!file.open(QIODevice::WriteOnly) || !writer.write(picture) || !file.commit())
                DeleteFile(written);
        }
    }
    // Skipped when a reduced picture was written. If none was asked for, the source could not be
    // read as a picture, or the writing failed, no file is there and the source is copied whole.
    if (!FileExists(written)) {
        QString message;
        if (CopyFileChecked(source, written, message) != statusDone)
            return statusRefused;
    }
    if (!FileExists(written))
        return statusRefused;
    if (reqTask == taskReplaceFile) {
        replacementParts << written;
        // Both paths are captured by value, because the callback may run after runStore has
        // emptied its list and this file is gone.
        currentConnection().RunAfterCommit([written, target] {
            std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData());
        });
    }
    return statusDone;
}

// Writes a row that points to the original and copies no contents; only a preview goes into the
// cache. A new link is inserted, tied to its record if it belongs to a field, and given its
// preview before the previous file is deleted.
int dbFile::storeAsLink(int reqTask, FileBoxTarget *targetFileBox)
{
    TraceProcedure(procStoreAsLink);
    return runStore(reqTask, targetFileBox, [&]() -> int {
        dbTable *files = systemTableByCode(codeFiles);
        if (!files)
            return statusUnexpected;
        // A replace turns the row into a file link whatever storeMode was, so the file must exist
        // then too. A new folder link is not tested for existence.
        const bool folderLink = storeMode == 4 && reqTask != taskReplaceFile;
        if (!folderLink && !FileExists(originalFullPath))
            return missingSource(procStoreAsLink, originalFullPath);
        if (reqTask == taskReplaceFile) {
            originalFileSize = sizeOf(originalFullPath);
            originalFileName = nameOf(originalFullPath);
            sqlQuery update;
            setValues(update, files,
                      {{QStringLiteral("fOrigMachineID"), MachineID()},
                       {QStringLiteral("fOrigLocation"), folderOf(originalFullPath)},
                       {QStringLiteral("fOrigFileName"), originalFileName},
                       {QStringLiteral("fOrigFileSize"), originalFileSize},
                       {QStringLiteral("fDescription"), sDescription},
                       {QStringLiteral("fStoreMode"), 1}});
            const int result = update.sqlUpdateSingleRowByID(files, ID);
            if (result == statusDone) {
                // Set before makePreview, which leaves at once for mode 4.
                storeMode = 1;
                makePreview(reqTask, targetFileBox, originalFullPath);
            }
            return result;
        }
        QString location;
        if (folderLink) {
            location = originalFullPath;
            // "/srv/docs//" becomes "/srv/docs", while the root "/" keeps its only slash.
            while (location.endsWith(QLatin1Char('/')) && location.size() > 1)
                location.chop(1);
        } else {
            originalFileSize = sizeOf(originalFullPath);
            location = folderOf(originalFullPath);
        }
        // dataSubFolder and dataFileName must be filled before the store, as they go into the row
        // unchanged. A link has nothing to upload, so its status is completed from the start.
        sqlQuery insert;
        setValues(insert, files,
                  {{QStringLiteral("fOrigMachineID"), MachineID()},
                   {QStringLiteral("fOrigLocation"), location},
                   {QStringLiteral("fOrigFileName"), originalFileName},
                   {QStringLiteral("fOrigFileSize"), originalFileSize},
                   {QStringLiteral("fDataSubFolder"), dataSubFolder},
                   {QStringLiteral("fDataFileName"), dataFileName},
                   {QStringLiteral("fDescription"), sDescription},
                   {QStringLiteral("fIsShared"), isShared ? 1 : 0},
                   {QStringLiteral("fIsCompressed"), 0},
                   {QStringLiteral("fIsEncrypted"), 0},
                   {QStringLiteral("fStoreMode"), storeMode},
                   {QStringLiteral("fUploadStatus"), statusCompleted}});
        int result = insert.sqlInsert(files);
        if (result != statusDone)
            return result;
        ID = insert.lastInsertedID();
        uploadStatus = statusCompleted;
        if (reqTask == taskNewFieldFile) {
            result = attachToRecord(targetFileBox);
            if (result != statusDone)
                return result;
        }
        makePreview(reqTask, targetFileBox, originalFullPath);
        if (reqTask == taskNewFieldFile)
            result = replacePreviousFile(targetFileBox);
        return result;
    });
}

// Copies the file into the local store as ".dbb". With bUploadBack the contents and the size come
// from the temporary copy of the field's current file, while the recorded name and folder still
// come from originalFullPath.
int dbFile::storeOnLocalStorage(int reqTask, FileBoxTarget *targetFileBox, bool bUploadBack)
{
    TraceProcedure(procStoreOnLocalStorage);
    return runStore(reqTask, targetFileBox, [&]() -> int {
        dbTable *files = systemTableByCode(codeFiles);
        if (!files)
            return statusUnexpected;
        // The edited copy is the one opened from the field's current file, never another's.
        QString source = originalFullPath;
        if (bUploadBack) {
            dbFile *opened = targetFileBox ? targetFileBox->currentFile() : nullptr;
            if (!opened)
                return statusUnexpected;
            source = TempCopyPath(*opened);
        }
        if (!FileExists(source))
            return missingSource(procStoreOnLocalStorage, source);
        originalFileSize = sizeOf(source);
        originalFileName = nameOf(originalFullPath);
        RowValues values = {{QStringLiteral("fOrigMachineID"), MachineID()},
                            {QStringLiteral("fOrigLocation"), folderOf(originalFullPath)},
                            {QStringLiteral("fOrigFileName"), originalFileName},
                            {QStringLiteral("fOrigFileSize"), originalFileSize},
                            {QStringLiteral("fDescription"), sDescription},
                            {QStringLiteral("fStoreMode"), 2}};
        // The row keeps its sub folder, data file name and shared flag; only the origin, the
        // description and the store mode are rewritten.
        if (reqTask == taskReplaceFile) {
            sqlQuery update;
            setValues(update, files, values);
            int result = update.sqlUpdateSingleRowByID(files, ID);
            if (result != statusDone)
                return result;
            storeMode = 2;
            // The preview that follows is made from the source, because the target holds the
            // previous contents until the commit.
            result = writeLocalCopy(reqTask, source, storePath(QStringLiteral(".dbb")), false);
            if (result == statusDone)
                makePreview(reqTask, targetFileBox, source);
            return result;
        }
        values << std::pair<QString, QVariant>(QStringLiteral("fDataSubFolder"), dataSubFolder)
               << std::pair<QString, QVariant>(QStringLiteral("fDataFileName"), dataFileName)
               << std::pair<QString, QVariant>(QStringLiteral("fIsShared"), isShared ? 1 : 0)
               << std::pair<QString, QVariant>(QStringLiteral("fIsCompressed"), 0)
               << std::pair<QString, QVariant>(QStringLiteral("fIsEncrypted"), 0)
               << std::pair<QString, QVariant>(QStringLiteral("fUploadStatus"), statusCompleted);
        sqlQuery insert;
        setValues(insert, files, values);
        int result = insert.sqlInsert(files);
        if (result != statusDone)
            return result;
        ID = insert.lastInsertedID();
        storeMode = 2;
        uploadStatus = statusCompleted;
        if (reqTask == taskNewFieldFile) {
            result = attachToRecord(targetFileBox);
            if (result != statusDone)
                return result;
        }
        // A new file is written straight to its target, having no earlier contents to keep until
        // the commit.
        result = writeLocalCopy(reqTask, source, storePath(QStringLiteral(".dbb")), false);
        if (result != statusDone)
            return result;
        makePreview(reqTask, targetFileBox, source);
        if (reqTask == taskNewFieldFile)
            result = replacePreviousFile(targetFileBox);
        return result;
    });
}

// Sends no contents itself: it copies them into the cache as ".ccb", marks the row as queued and
// adds an upload task, which the transfer program is started for after the commit.
int dbFile::storeOnDB(int reqTask, FileBoxTarget *targetFileBox, bool reqSaveLowRes)
{
    TraceProcedure(procStoreOnDB);
    return runStore(reqTask, targetFileBox, [&]() -> int {
        dbTable *files = systemTableByCode(codeFiles);
        dbTable *tasks = systemTableByCode(codeTasks);
        if (!files || !tasks)
            return statusUnexpected;
        if (!FileExists(originalFullPath))
            return missingSource(procStoreOnDB, originalFullPath);
        // A file the database cannot hold is refused before anything is written.
        const QString tooLarge = StoredFileLimit::refusal(QFileInfo(originalFullPath).size());
        // An empty text means the size is accepted; otherwise the text is kept as the last error,
        // so the reason is not lost behind statusRefused.
        if (!tooLarge.isEmpty()) {
            setLastErrorText(tooLarge);
            TraceProcedure(-procStoreOnDB, 1, __LINE__, tooLarge);
            return statusRefused;
        }
        // This is the size of the original, also when a reduced picture is stored.
        originalFileSize = sizeOf(originalFullPath);
        originalFileName = nameOf(originalFullPath);
        // The queued status is among the values of both the insert and the update, so a
        // replacement of a file already uploaded is uploaded again.
        RowValues values = {{QStringLiteral("fOrigMachineID"), MachineID()},
                            {QStringLiteral("fOrigLocation"), folderOf(originalFullPath)},
                            {QStringLiteral("fOrigFileName"), originalFileName},
                            {QStringLiteral("fOrigFileSize"), originalFileSize},
                            {QStringLiteral("fDescription"), sDescription},
                            {QStringLiteral("fStoreMode"), 3},
                            {QStringLiteral("fUploadStatus"), statusInQueue}};
        int result = statusDone;
        if (reqTask == taskReplaceFile) {
            sqlQuery update;
            setValues(update, files, values);
            result = update.sqlUpdateSingleRowByID(files, ID);
            if (result != statusDone)
                return result;
        } else {
            values << std::pair<QString, QVariant>(QStringLiteral("fDataSubFolder"), dataSubFolder)
                   << std::pair<QString, QVariant>(QStringLiteral("fDataFileName"), dataFileName)
                   << std::pair<QString, QVariant>(QStringLiteral("fIsShared"), isShared ? 1 : 0)
                   << std::pair<QString, QVariant>(QStringLiteral("fIsCompressed"), 0)
                   << std::pair<QString, QVariant>(QStringLiteral("fIsEncrypted"), 0);
            sqlQuery insert;
            setValues(insert, files, values);
            result = insert.sqlInsert(files);
            if (result != statusDone)
                return result;
            ID = insert.lastInsertedID();
            if (reqTask == taskNewFieldFile) {
                result = attachToRecord(targetFileBox);
                if (result != statusDone)
                    return result;
            }
        }
        storeMode = 3;
        uploadStatus = statusInQueue;
        // The reason an earlier upload of the row failed is no longer the file's.
        const QString base = cachePath(QString());
        if (!base.isEmpty())
            UploadFailureNote::remove(UploadFailureNote::pathFor(base));
        const QString contents = cachePath(QStringLiteral(".ccb"));
        // Pictures alone are reduced; for other files reqSaveLowRes has no effect. A failed copy
        // of any kind becomes statusUnexpected here, and the row is rolled back.
        if (writeLocalCopy(reqTask, originalFullPath, contents, reqSaveLowRes && IsImageFile()) != statusDone)
            return missingSource(procStoreOnDB, contents);
        // Made now from the original, since CreatePreviewCache reads a preview from the database
        // only when the upload is completed.
        makePreview(reqTask, targetFileBox, originalFullPath);

        // Comes after the insert because taskObjectID needs the ID of the file's row. Both rows
        // are in the same transaction, so a queued file is not committed without its task.
        sqlQuery task;
        setValues(task, tasks,
                  {{QStringLiteral("taskType"), taskUpload},
                   {QStringLiteral("taskMachineID"), MachineID()},
                   {QStringLiteral("taskObjectID"), ID},
                   {QStringLiteral("taskStatus"), statusInQueue}});
        result = task.sqlInsert(tasks);
        if (result == statusDone && reqTask == taskNewFieldFile)
            result = replacePreviousFile(targetFileBox);
        // The transfer program sees the row and its task only once they are committed, also
        // when the caller stores inside a transaction of its own.
        if (result == statusDone)
            currentConnection().RunAfterCommit([] { RunStartBackgroundTransferHook(taskUpload); });
        return result;
    });
}
