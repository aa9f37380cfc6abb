#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class SqlDialect;

// The statements of the transfer runs on the task queue (KS_sysTasks) and the file rows
// (KS_sysFiles). Every value is a bound parameter (the machine identifier comes from outside);
// every write names the row by its key and by the value the run read in the column it changes,
// so that a row that Quorvel changed or deleted meanwhile is left alone and the write counts as
// failed. No transaction: each write stands alone and is seen by Quorvel at once. Only the
// columns a step needs are read; a blob is fetched only when it is moved.
// Results: 1 done (a write changed its row, a read found it), 0 no row, -3 the statement failed.
class TransferTaskStore
{
public:
    // The oldest queued task of a direction and machine.
    struct Task {
        int id = 0;
        QVariant objectID;  // taskObjectID as stored
    };
    // Where a file row's cache files lie below the cache folder.
    struct FileRow {
        QString subFolder;  // fDataSubFolder
        QString fileName;   // fDataFileName
    };
    // The two blob columns of a file row.
    enum class Content { Preview, Original };

    TransferTaskStore(const QSqlDatabase &db, const SqlDialect &dialect);

    // This machine's tasks of the direction left in progress (2) by an earlier process become
    // failed (8); 1 also when there were none.
    int ResetStaleTasks(int taskType, const QString &machineID);
    // The oldest queued (1) task of the direction and machine: by creation time, then by ID.
    int NextQueuedTask(int taskType, const QString &machineID, Task *task);
    // taskStatus from -> to.
    int SetTaskStatus(int taskID, int from, int to);
    // The file row's cache names; with requiredUploadStatus > 0 only a row in that upload state.
    int ReadFileRow(int fileID, int requiredUploadStatus, FileRow *row);
    // fUploadStatus from -> to, with the contents given (nullptr: the column is not written).
    int WriteFileRow(int fileID, int fromStatus, int toStatus, const QByteArray *preview = nullptr,
                     const QByteArray *original = nullptr);
    // The stored lengths in bytes of the two blobs (0 for an empty or missing value).
    int ContentLengths(int fileID, qint64 *previewBytes, qint64 *originalBytes);
    // One blob of the row, whole.
    int FetchContent(int fileID, Content content, QByteArray *bytes);

private:
    QSqlDatabase m_db;
    const SqlDialect &m_dialect;
};
