#include "files/dbFile.h"

#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"

#include <QRegularExpression>
#include <QSet>

#include <exception>
#include <memory>

namespace {

enum {
    procLoadPropertiesFromDB = 16101,
    procDeleteFileData = 16115,
    procLocalFilePath = 16116,
};

enum { codeFiles = 14, codeTasks = 15 };

constexpr int storeLocalCopy = 2;
constexpr int storeFolderLink = 4;
constexpr int taskCompleted = 3;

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

int dbFile::LoadPropertiesFromDB(int reqFileID)
{
    TraceProcedure(procLoadPropertiesFromDB);
    try {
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
        storeMode = LeadingWholeNumber(rowText(*row, "fStoreMode"));
        originalMachineID = rowText(*row, "fOrigMachineID");
        originalFileName = rowText(*row, "fOrigFileName");
        originalFullPath = rowText(*row, "fOrigLocation");
        if (storeMode != storeFolderLink)
            originalFullPath += QLatin1Char('/') + originalFileName;
        originalFileSize = LeadingWholeNumber(rowText(*row, "fOrigFileSize"));
        dataSubFolder = rowText(*row, "fDataSubFolder");
        dataFileName = rowText(*row, "fDataFileName");
        sDescription = rowText(*row, "fDescription");
        isShared = ParseBoolean(rowText(*row, "fIsShared"));
        isCompressed = ParseBoolean(rowText(*row, "fIsCompressed"));
        isEncrypted = ParseBoolean(rowText(*row, "fIsEncrypted"));
        uploadStatus = LeadingWholeNumber(rowText(*row, "fUploadStatus"));
        return statusDone;
    } catch (const std::exception &ex) {
        TraceProcedure(-procLoadPropertiesFromDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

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

int dbFile::DeleteFileData()
{
    TraceProcedure(procDeleteFileData);
    try {
        dbTable *files = systemTableByCode(codeFiles);
        dbTable *tasks = systemTableByCode(codeTasks);
        if (!files || !tasks)
            return statusRefused;
        sqlQuery removeRow;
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
        const QString storeCopy =
            storeMode == storeLocalCopy ? localFilePath(connection.sLocalFileFolder, QStringLiteral(".dbb")) : QString();
        const QString preview = localFilePath(connection.sLocalCacheFolder, QStringLiteral(".ccp"));
        const QString contents = localFilePath(connection.sLocalCacheFolder, QStringLiteral(".ccb"));
        connection.RunAfterCommit([storeCopy, preview, contents] {
            if (!storeCopy.isEmpty() && DeleteFile(storeCopy) != statusDone)
                ShowMessageBox(QStringLiteral("Could not delete file from local database!"), 1, 0,
                               QStringLiteral("Disk Access Error"));
            for (const QString &cacheFile : {preview, contents}) {
                if (!cacheFile.isEmpty())
                    DeleteFile(cacheFile);
            }
        });
        return result;
    } catch (...) {
        return statusRefused;
    }
}
