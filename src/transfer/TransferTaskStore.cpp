/*
 * Turns the steps of a transfer run into single SQL statements on the task and file tables, and
 * their outcomes into small result codes. Each statement goes through run(), which keeps the
 * reason of a failure; conditional updates of one row go through write(), which tells a changed
 * row from an unmatched one. A run first requeues what was left in progress, then takes queued
 * tasks one by one. A blob is measured with ContentLengths before StreamContent fetches it, as the
 * length sets where the pieces end.
 */
#include "transfer/TransferTaskStore.h"

#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"

#include <algorithm>

namespace {

constexpr int taskUpload = 1;
// The same two numbers serve both taskStatus of a task and fUploadStatus of a file row.
constexpr int statusQueued = 1;
constexpr int statusInProgress = 2;

} // namespace

TransferTaskStore::TransferTaskStore(dbConnection &connection, const SqlDialect &dialect)
    : m_connection(connection), m_dialect(dialect)
{
}

SqlResult TransferTaskStore::run(const QString &sql, const QVariantList &values, bool binaryResult)
{
    // A write must never run twice: a broken connection ends the run instead of a reconnect.
    SqlResult result = binaryResult ? m_connection.ExecuteBinaryResult(sql, values, false)
                                    : m_connection.Execute(sql, values, false);
    // Only a failure overwrites the reason, so after a success an older one is still there: read
    // lastFailure() right after a -3.
    if (!result.ok)
        m_lastFailure = result.errorText;
    return result;
}

int TransferTaskStore::write(const QString &sql, const QVariantList &values)
{
    const SqlResult result = run(sql, values);
    if (!result.ok)
        return -3;
    return result.rowsAffected > 0 ? 1 : 0;
}

// The file names are read while the tasks still stand in progress, because the shared subquery
// finds them by that status; after the last update it would match nothing.
int TransferTaskStore::RequeueStaleTasks(int taskType, const QString &machineID, QList<FileRow> *staleFiles)
{
    // Its three placeholders come after those of the statement around it. For uploads of machine M
    // the file update binds 1, 2 for its own part, then 1, M, 2 for this one.
    const QString stale = QStringLiteral("SELECT taskObjectID FROM KS_sysTasks WHERE taskType=? AND taskMachineID=?"
                                         " AND taskStatus=?");
    const SqlResult files = run(QStringLiteral("SELECT fDataSubFolder, fDataFileName FROM KS_sysFiles WHERE ID IN (")
                                    + stale + QLatin1Char(')'),
                                {taskType, machineID, statusInProgress});
    if (!files.ok)
        return -3;
    // A null staleFiles skips the loop. The names are appended before the updates, so the list may
    // be filled even when the result is -3.
    for (int row = 0; staleFiles && row < files.rowCount(); ++row)
        staleFiles->append({files.value(0, row).toString(), files.value(1, row).toString()});
    // The file rows first: a run cut short between the two writes leaves the tasks to be found
    // again by the next one.
    if (taskType == taskUpload
        && !run(QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus=? WHERE fUploadStatus=? AND ID IN (") + stale
                    + QLatin1Char(')'),
                {statusQueued, statusInProgress, taskType, machineID, statusInProgress})
                .ok)
        return -3;
    return run(QStringLiteral("UPDATE KS_sysTasks SET taskStatus=? WHERE taskType=? AND taskMachineID=?"
                              " AND taskStatus=?"),
               {statusQueued, taskType, machineID, statusInProgress})
                   .ok
               ? 1
               : -3;
}

// This only reads: the task stays queued, and would be found again, until SetTaskStatus moves it
// on. On 0 or -3 the caller's task is left untouched.
int TransferTaskStore::NextQueuedTask(int taskType, const QString &machineID, Task *task)
{
    // Tasks queued within one second keep their order through their keys.
    const SqlResult result = run(QStringLiteral("SELECT ID, taskObjectID FROM KS_sysTasks WHERE taskType=? AND"
                                                " taskMachineID=? AND taskStatus=? ORDER BY sysCreatedOn ASC, ID ASC")
                                     + m_dialect.pageClause(0, 1),
                                 {taskType, machineID, statusQueued});
    if (!result.ok)
        return -3;
    if (result.rowCount() < 1)
        return 0;
    task->id = result.value(0, 0).toInt();
    task->objectID = result.value(1, 0);
    return 1;
}

int TransferTaskStore::SetTaskStatus(int taskID, int from, int to)
{
    // SetTaskStatus(7, 1, 2) binds 2, 7, 1; called again it returns 0, since the row no longer
    // holds 1.
    return write(QStringLiteral("UPDATE KS_sysTasks SET taskStatus=? WHERE ID=? AND taskStatus=?"), {to, taskID, from});
}

int TransferTaskStore::ReadFileRow(int fileID, int requiredUploadStatus, FileRow *row)
{
    QString sql = QStringLiteral("SELECT fDataSubFolder, fDataFileName FROM KS_sysFiles WHERE ID=?");
    QVariantList values{fileID};
    // With a required state, 0 means either that the row is gone or that it is in another state.
    if (requiredUploadStatus > 0) {
        sql += QStringLiteral(" AND fUploadStatus=?");
        values << requiredUploadStatus;
    }
    const SqlResult result = run(sql, values);
    if (!result.ok)
        return -3;
    if (result.rowCount() < 1)
        return 0;
    row->subFolder = result.value(0, 0).toString();
    row->fileName = result.value(1, 0).toString();
    return 1;
}

// State and contents change in one statement, so neither is stored without the other. A pointer to
// an empty array still writes its column; only nullptr leaves it alone.
int TransferTaskStore::WriteFileRow(int fileID, int fromStatus, int toStatus, const QByteArray *preview,
                                    const QByteArray *original)
{
    QString sql = QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus=?");
    QVariantList values{toStatus};
    if (preview) {
        sql += QStringLiteral(", fBinPreview=?");
        values << QVariant(*preview);
    }
    if (original) {
        sql += QStringLiteral(", fBinOriginal=?");
        values << QVariant(*original);
    }
    // Values are added in the order of their placeholders: with a preview only, they are toStatus,
    // the preview, fileID, fromStatus.
    sql += QStringLiteral(" WHERE ID=? AND fUploadStatus=?");
    values << fileID << fromStatus;
    return write(sql, values);
}

int TransferTaskStore::ContentLengths(int fileID, qint64 *previewBytes, qint64 *originalBytes)
{
    const SqlResult result = run(QStringLiteral("SELECT ") + m_dialect.binaryLength(QStringLiteral("fBinPreview"))
                                     + QStringLiteral(", ") + m_dialect.binaryLength(QStringLiteral("fBinOriginal"))
                                     + QStringLiteral(" FROM KS_sysFiles WHERE ID=?"),
                                 {fileID});
    if (!result.ok)
        return -3;
    if (result.rowCount() < 1)
        return 0;
    // A length of 0 makes StreamContent return 1 without running a statement or calling its
    // function.
    const QVariant preview = result.value(0, 0);
    const QVariant original = result.value(1, 0);
    *previewBytes = preview.isValid() ? preview.toLongLong() : 0;
    *originalBytes = original.isValid() ? original.toLongLong() : 0;
    return 1;
}

// Each piece is a statement of its own, and pieces already handed over are not taken back: on any
// result but 1 the caller holds an incomplete blob.
int TransferTaskStore::StreamContent(int fileID, Content content, qint64 length,
                                     const std::function<bool(const QByteArray &piece)> &write)
{
    const QString column = content == Content::Preview ? QStringLiteral("fBinPreview")
                                                       : QStringLiteral("fBinOriginal");
    // Both engines cut a blob with substr (from 1); the bounds are the run's own numbers.
    for (qint64 done = 0; done < length;) {
        // A length of 10485760 gives pieces of 4194304, 4194304 and 2097152 bytes, starting at 1,
        // 4194305 and 8388609.
        const qint64 piece = std::min(contentPieceBytes, length - done);
        const SqlResult result = run(QStringLiteral("SELECT substr(%1, %2, %3) FROM KS_sysFiles WHERE ID=?")
                                         .arg(column)
                                         .arg(done + 1)
                                         .arg(piece),
                                     {fileID}, true);
        if (!result.ok)
            return -3;
        if (result.rowCount() < 1)
            return 0;
        const QByteArray bytes = result.value(0, 0).toByteArray();
        // substr returns fewer bytes when the blob ends early, and a NULL gives none, so a blob
        // shortened between two pieces ends the read here.
        if (bytes.size() != piece)
            return 0;
        // Here write is the caller's function, which hides the member of that name.
        if (!write(bytes))
            return -1;
        done += piece;
    }
    return 1;
}
