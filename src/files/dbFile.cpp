/*
 * Loads a stored file's row into a dbFile, works out where its local files lie, and removes the
 * row, the references to it and those local files. Both loaders pass their row through TakeRow, so
 * the properties come out alike whichever way the row was read. Store and cache paths are built by
 * localFilePath, which answers with an empty string when the row's names are not valid, and
 * callers must test for that before using a path. The local files are deleted only after the
 * database commit.
 */
#include "files/dbFile.h"

#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/PathHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "files/StoredFileLimit.h"
#include "files/UploadFailureNote.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <exception>
#include <memory>

namespace {

enum {
    procLoadPropertiesFromDB = 16101,
    procIsImageFile = 16102,
    procCreateReference = 16111,
    procDeleteReference = 16112,
    procDeleteAllReferences = 16113,
    procDeleteFileData = 16115,
    procLocalFilePath = 16116,
};

enum { codeFiles = 14, codeTasks = 15 };

constexpr int storeLocalCopy = 2;
constexpr int storeFolderLink = 4;
constexpr int taskCompleted = 3;

// Avoids a doubled slash when the configured folder already ends in one.
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString rowText(const dbRecord &row, const char *column)
{
    return NullToEmpty(row.columnValuesByName.value(QLatin1String(column)));
}

// The rows whose local names were reported, so that each is reported once.
QSet<QString> &reportedRows()
{
    static QSet<QString> rows;
    return rows;
}

} // namespace

dbFile::~dbFile()
{
    // A wait that does not hold this file (it was not shared) must not call it any more.
    if (isDownloadAwaited())
        endDownloadWait();
}

// Judges by the name alone and never opens the file. A name taken from the path is kept in
// originalFileName, so the call can change the object.
bool dbFile::IsImageFile()
{
    TraceProcedure(procIsImageFile);
    if (originalFileName.isEmpty()) {
        QString path = originalFullPath;
        // Trailing slashes go first, otherwise the last part would be empty: "a/b.png/" gives
        // "b.png".
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        originalFileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    // Only the text after the last dot counts, so "scan.final.jpeg" is a picture, and a name
    // without a dot is not.
    const int dot = originalFileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : originalFileName.mid(dot + 1).toUpper();
    static const QStringList pictures = {QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("PNG"),
                                         QStringLiteral("GIF"), QStringLiteral("BMP")};
    return pictures.contains(extension);
}

int dbFile::LoadPropertiesFromDB(int reqFileID)
{
    TraceProcedure(procLoadPropertiesFromDB);
    try {
        // ID changes before the row is read. If the statement fails it keeps the requested number,
        // and only a row that is not there sets it to 0; in both cases the other properties keep
        // their earlier values.
        if (reqFileID > 0)
            ID = reqFileID;
        dbTable *files = systemTableByCode(codeFiles);
        if (!files) {
            TraceProcedure(-procLoadPropertiesFromDB, 91, __LINE__, QStringLiteral("The files table is not loaded"));
            return 0;
        }
        sqlQuery select;
        select.AddAllSelectableColumns(files);
        select.setWhereConditionByName(files, QStringLiteral("ID"), 1, ID, 1);
        if (select.sqlSelect(files) != statusDone)
            return 0;  // reported by the statement builder
        const std::unique_ptr<dbRecord> row = select.sqlGetNextRow();
        if (!row) {
            ID = 0;
            return 0;
        }
        TakeRow([&row](const char *column) { return rowText(*row, column); });
        return statusDone;
    } catch (const std::exception &ex) {
        TraceProcedure(-procLoadPropertiesFromDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

// Reads the row by its number without making it the current one. When the row has no identifier,
// the other properties stay as they were.
int dbFile::LoadPropertiesFromRow(dbDataSet &rows, int rowNumber)
{
    ID = rows.currentRowID(rowNumber);
    if (ID <= 0) {
        ID = 0;
        return 0;
    }
    TakeRow([&](const char *column) { return rows.columnValueByName(QLatin1String(column), rowNumber); });
    return statusDone;
}

// The callback hides whether the text comes from a single record or a data set. It is used only
// during this call, so it may refer to the caller's local variables.
void dbFile::TakeRow(const std::function<QString(const char *column)> &text)
{
    storeMode = LeadingWholeNumber(text("fStoreMode"));
    originalMachineID = text("fOrigMachineID");
    originalFileName = text("fOrigFileName");
    originalFullPath = text("fOrigLocation");
    // For a file the column holds just the folder, so "C:/Docs" and "a.txt" become
    // "C:/Docs/a.txt". For a folder link it already holds the whole path. storeMode and
    // originalFileName must therefore be read before this point.
    if (storeMode != storeFolderLink)
        originalFullPath += QLatin1Char('/') + originalFileName;
    originalFileSize = LeadingWholeNumber(text("fOrigFileSize"));
    dataSubFolder = text("fDataSubFolder");
    dataFileName = text("fDataFileName");
    sDescription = text("fDescription");
    isShared = ParseBoolean(text("fIsShared"));
    isCompressed = ParseBoolean(text("fIsCompressed"));
    isEncrypted = ParseBoolean(text("fIsEncrypted"));
    uploadStatus = LeadingWholeNumber(text("fUploadStatus"));
}

// The folder is taken from the current connection at each call, so the path follows a change of
// connection.
QString dbFile::storePath(const QString &extension) const
{
    return localFilePath(currentConnection().sLocalFileFolder, extension);
}

QString dbFile::cachePath(const QString &extension) const
{
    return localFilePath(currentConnection().sLocalCacheFolder, extension);
}

// QFileInfo gives a missing file the size 0, so true says nothing about whether the file exists.
bool dbFile::FitsDatabase(const QString &path)
{
    const QString tooLarge = StoredFileLimit::refusal(QFileInfo(path).size());
    if (tooLarge.isEmpty())
        return true;
    ShowMessageBox(tooLarge, 1, 0, QStringLiteral("File Too Large"));
    return false;
}

QString dbFile::uploadFailureReason() const
{
    constexpr int uploadFailed = 8;
    // An empty base must not reach pathFor: it would become the bare name ".ccf", looked up in the
    // program's working directory.
    const QString base = uploadStatus == uploadFailed ? cachePath(QString()) : QString();
    return base.isEmpty() ? QString() : UploadFailureNote::read(UploadFailureNote::pathFor(base));
}

QString TempCopyPath(const dbFile &file)
{
    // A name stored by a Windows client may still hold its folders.
    QString name = WindowsPathLastPart(file.originalFileName);
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    // A name that is nothing but dots is dropped before the replacement below, so that ".." ends
    // up as "file" and not as "_". Inside a longer name the dots are replaced: "a..b.txt" becomes
    // "a_b.txt".
    if (name == QLatin1String("..") || name == QLatin1String("."))
        name = QString();
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("file");
    static const QRegularExpression baseName(QStringLiteral("^[0-9A-F]{32}$"));
    // A folder of its own keeps two stored files with the same original name apart. A row without
    // a valid base name, such as a folder link, uses its identifier: ID 12 gives "file-12".
    const QString folder = baseName.match(file.dataFileName).hasMatch() ? file.dataFileName
                                                                        : QStringLiteral("file-%1").arg(file.ID);
    return withSlash(tempFolderPath()) + folder + QLatin1Char('/') + name;
}

// Writes ID into the field, so the file's row must have its identifier by now. The caller gets the
// update's own code.
int dbFile::CreateReference(dbColumn *targetColumn, int targetRecID)
{
    TraceProcedure(procCreateReference);
    try {
        if (!targetColumn || !targetColumn->parentTable)
            return 0;
        sqlQuery update;
        update.insertUpdateSetColumnValue(targetColumn, ID);
        return update.sqlUpdateSingleRowByID(targetColumn->parentTable, targetRecID);
    } catch (const std::exception &ex) {
        TraceProcedure(-procCreateReference, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

// Sets the field to 0 without comparing its value with ID, so a reference to another file would be
// cleared as well.
int dbFile::DeleteReference(dbColumn *targetColumn, int targetRecID)
{
    TraceProcedure(procDeleteReference);
    try {
        if (!targetColumn || !targetColumn->parentTable)
            return 0;
        sqlQuery update;
        update.insertUpdateSetColumnValue(targetColumn, 0);
        return update.sqlUpdateSingleRowByID(targetColumn->parentTable, targetRecID);
    } catch (const std::exception &ex) {
        TraceProcedure(-procDeleteReference, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

// Runs one update for each file field in the loaded schema and stops at the first that fails. No
// transaction is opened here, so fields cleared before the failure are restored only if the caller
// rolls back.
int dbFile::DeleteAllReferences()
{
    TraceProcedure(procDeleteAllReferences);
    try {
        for (dbColumn *field : allColumnsByID()) {
            if (!field || field->dataType != 60 || !field->parentTable)
                continue;
            sqlQuery update;
            update.insertUpdateSetColumnValue(field, 0);
            // Limits the update to rows that hold this file's ID; without it the field would be
            // cleared in the whole table.
            update.setWhereCondition(field, 1, ID);
            if (update.sqlUpdate(field->parentTable) != statusDone)
                return statusDatabaseError;
        }
        return statusDone;
    } catch (const std::exception &ex) {
        TraceProcedure(-procDeleteAllReferences, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return statusDatabaseError;
    }
}

// The names must match in full, upper case included: sub folder "0A3" passes, "0a3" and "0A3/.."
// do not. With folder "C:/cache" and extension ".ccp" the result is "C:/cache/0A3/", the base name
// and ".ccp". An empty extension gives the base path from which the failure note's path is made.
QString dbFile::localFilePath(const QString &folder, const QString &extension) const
{
    TraceProcedure(procLocalFilePath);
    // A folder link keeps nothing here.
    if (dataSubFolder.isEmpty() && dataFileName.isEmpty())
        return QString();
    static const QRegularExpression subFolderName(QStringLiteral("^[0-9A-F]{3}$"));
    static const QRegularExpression baseName(QStringLiteral("^[0-9A-F]{32}$"));
    if (!subFolderName.match(dataSubFolder).hasMatch() || !baseName.match(dataFileName).hasMatch()) {
        const QString row = QStringLiteral("%1/%2/%3").arg(ID).arg(dataSubFolder, dataFileName);
        if (!reportedRows().contains(row)) {
            reportedRows().insert(row);
            TraceProcedure(-procLocalFilePath, 5, __LINE__,
                           QStringLiteral("The stored file %1 names no valid local file; its files are left alone").arg(ID));
        }
        return QString();
    }
    return withSlash(folder) + dataSubFolder + QLatin1Char('/') + dataFileName + extension;
}

void dbFile::makeSubFolders() const
{
    // The extensions only complete a path whose folder part is then used; no file is created. The
    // parent folder is made before the sub folder in it.
    for (const QString &path : {storePath(QStringLiteral(".dbb")), cachePath(QStringLiteral(".ccb"))}) {
        if (path.isEmpty())
            continue;
        const QString subFolder = QFileInfo(path).path();
        CreateFolderPath(QFileInfo(subFolder).path());
        CreateFolderPath(subFolder);
    }
}

// Works from the properties in memory, so the row must have been loaded before: ID selects what is
// deleted in the database, while storeMode and the two names decide which files go from the disk.
int dbFile::DeleteFileData()
{
    TraceProcedure(procDeleteFileData);
    try {
        dbTable *files = systemTableByCode(codeFiles);
        dbTable *tasks = systemTableByCode(codeTasks);
        if (!files || !tasks)
            return statusRefused;
        sqlQuery removeRow;
        // The result is held back until the tasks are removed, and it alone decides whether the
        // files on disk are scheduled for deletion.
        const int result = removeRow.sqlDeleteSingleRowByID(files, ID);

        // Tasks that did not complete go whatever became of the row; completed ones stay as
        // the history of the transfers.
        sqlQuery removeTasks;
        removeTasks.setWhereConditionByName(tasks, QStringLiteral("taskObjectID"), 1, ID, 1);
        removeTasks.setWhereConditionByName(tasks, QStringLiteral("taskStatus"), 6, taskCompleted, 1);
        removeTasks.sqlDelete(tasks);

        if (result != statusDone)
            return result;
        // The files on disk go only once the deletion of the row is committed: a rollback must
        // find them still there.
        dbConnection &connection = currentConnection();
        // Only a file of the local copy mode has a store copy. For the other modes the path stays
        // empty and the step after the commit passes over it.
        const QString storeCopy =
            storeMode == storeLocalCopy ? localFilePath(connection.sLocalFileFolder, QStringLiteral(".dbb")) : QString();
        const QString preview = localFilePath(connection.sLocalCacheFolder, QStringLiteral(".ccp"));
        const QString contents = localFilePath(connection.sLocalCacheFolder, QStringLiteral(".ccb"));
        const QString base = localFilePath(connection.sLocalCacheFolder, QString());
        // The same test as in uploadFailureReason: without a base there is no note to delete.
        const QString failureNote = base.isEmpty() ? QString() : UploadFailureNote::pathFor(base);
        // The paths are worked out now and captured by value because this object may be gone when
        // the commit comes; deleteUnsharedFile, for one, calls this on a local dbFile. Capturing
        // this instead would leave a dangling pointer.
        connection.RunAfterCommit([storeCopy, preview, contents, failureNote] {
            if (!storeCopy.isEmpty() && DeleteFile(storeCopy) != statusDone)
                ShowMessageBox(QStringLiteral("Could not delete file from local database!"), 1, 0,
                               QStringLiteral("Disk Access Error"));
            // The results are ignored here: a preview, cached contents or a note may well never
            // have existed on this computer.
            for (const QString &cacheFile : {preview, contents, failureNote}) {
                if (!cacheFile.isEmpty())
                    DeleteFile(cacheFile);
            }
        });
        return result;
    } catch (...) {
        return statusRefused;
    }
}
