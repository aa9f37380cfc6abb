#include "transfer/TransferTaskStore.h"

#include "data/query/SqlDialect.h"

#include <QSqlQuery>

namespace {

constexpr int statusQueued = 1;
constexpr int statusInProgress = 2;
constexpr int statusFailed = 8;

// Prepares the statement, binds the values in order and runs it; false when any of it failed.
bool runBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &value : values)
        q.addBindValue(value);
    return q.exec();
}

// The result of a conditional write: 1 when it changed its row, 0 when no row matched.
int writeResult(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!runBound(q, sql, values))
        return -3;
    return q.numRowsAffected() > 0 ? 1 : 0;
}

} // namespace

TransferTaskStore::TransferTaskStore(const QSqlDatabase &db, const SqlDialect &dialect)
    : m_db(db), m_dialect(dialect)
{
}

int TransferTaskStore::ResetStaleTasks(int taskType, const QString &machineID)
{
    QSqlQuery q(m_db);
    return runBound(q,
                    QStringLiteral("UPDATE KS_sysTasks SET taskStatus=? WHERE taskType=? AND taskMachineID=?"
                                   " AND taskStatus=?"),
                    {statusFailed, taskType, machineID, statusInProgress})
               ? 1
               : -3;
}

int TransferTaskStore::NextQueuedTask(int taskType, const QString &machineID, Task *task)
{
    // Tasks queued within one second keep their order through their keys.
    QSqlQuery q(m_db);
    if (!runBound(q,
                  QStringLiteral("SELECT ID, taskObjectID FROM KS_sysTasks WHERE taskType=? AND taskMachineID=?"
                                 " AND taskStatus=? ORDER BY sysCreatedOn ASC, ID ASC")
                      + m_dialect.pageClause(0, 1),
                  {taskType, machineID, statusQueued}))
        return -3;
    if (!q.next())
        return 0;
    task->id = q.value(0).toInt();
    task->objectID = q.value(1);
    return 1;
}

int TransferTaskStore::SetTaskStatus(int taskID, int from, int to)
{
    QSqlQuery q(m_db);
    return writeResult(q, QStringLiteral("UPDATE KS_sysTasks SET taskStatus=? WHERE ID=? AND taskStatus=?"),
                       {to, taskID, from});
}

int TransferTaskStore::ReadFileRow(int fileID, int requiredUploadStatus, FileRow *row)
{
    QString sql = QStringLiteral("SELECT fDataSubFolder, fDataFileName FROM KS_sysFiles WHERE ID=?");
    QVariantList values{fileID};
    if (requiredUploadStatus > 0) {
        sql += QStringLiteral(" AND fUploadStatus=?");
        values << requiredUploadStatus;
    }
    QSqlQuery q(m_db);
    if (!runBound(q, sql, values))
        return -3;
    if (!q.next())
        return 0;
    row->subFolder = q.value(0).toString();
    row->fileName = q.value(1).toString();
    return 1;
}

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
    sql += QStringLiteral(" WHERE ID=? AND fUploadStatus=?");
    values << fileID << fromStatus;
    QSqlQuery q(m_db);
    return writeResult(q, sql, values);
}

int TransferTaskStore::ContentLengths(int fileID, qint64 *previewBytes, qint64 *originalBytes)
{
    QSqlQuery q(m_db);
    if (!runBound(q,
                  QStringLiteral("SELECT ") + m_dialect.binaryLength(QStringLiteral("fBinPreview"))
                      + QStringLiteral(", ") + m_dialect.binaryLength(QStringLiteral("fBinOriginal"))
                      + QStringLiteral(" FROM KS_sysFiles WHERE ID=?"),
                  {fileID}))
        return -3;
    if (!q.next())
        return 0;
    *previewBytes = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
    *originalBytes = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
    return 1;
}

int TransferTaskStore::FetchContent(int fileID, Content content, QByteArray *bytes)
{
    const QString column = content == Content::Preview ? QStringLiteral("fBinPreview")
                                                       : QStringLiteral("fBinOriginal");
    QSqlQuery q(m_db);
    if (!runBound(q, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM KS_sysFiles WHERE ID=?"), {fileID}))
        return -3;
    if (!q.next())
        return 0;
    *bytes = q.value(0).toByteArray();
    return 1;
}
