#pragma once

#include "data/connection/SqlResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class SqlDialect;
class dbConnection;

// The statements of the transfer runs on the task queue (KS_sysTasks) and the file rows
// (KS_sysFiles). Every value is a bound parameter (the machine identifier comes from outside);
// every write names the row by its key and by the value the run read in the column it changes,
// so that a row that Quorvel changed or deleted meanwhile is left alone and the write counts as
// failed. No transaction: each write stands alone and is seen by Quorvel at once. Only the
// columns a step needs are read; a blob is fetched only when it is moved, and it travels as
// bytes of the engine's own interface, never as the text of a statement or a result. A failed
// statement is not run again.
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

    TransferTaskStore(dbConnection &connection, const SqlDialect &dialect);

    // This machine's tasks of the direction left in progress (2) by an earlier process are
    // queued (1) again, to be taken by this run; the file rows of uploads left in progress go
    // back to queued (1) with them. Only one process of a direction runs for a machine at a
    // time, so that any such task at the start of a run is one whose process ended. The cache
    // names of those tasks' files are appended to staleFiles. 1 also when there were none.
    int RequeueStaleTasks(int taskType, const QString &machineID, QList<FileRow> *staleFiles);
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
    // How much of a blob one read of StreamContent fetches.
    static constexpr qint64 contentPieceBytes = 4 * 1024 * 1024;
    // One blob of the row, its `length` bytes (as ContentLengths gave them) fetched a piece of
    // at most contentPieceBytes at a time and handed to `write` in order, so that no more than
    // a piece of it is held at once, however large the file. 1 done; 0 no row, or a blob that
    // no longer has that length; -3 a statement failed; -1 `write` refused a piece.
    int StreamContent(int fileID, Content content, qint64 length,
                      const std::function<bool(const QByteArray &piece)> &write);
    // The engine's reason for the last statement that failed.
    QString lastFailure() const { return m_lastFailure; }

private:
    // Runs a statement with its values; a failure's reason is kept in m_lastFailure.
    SqlResult run(const QString &sql, const QVariantList &values, bool binaryResult = false);
    // The result of a conditional write: 1 when it changed its row, 0 when no row matched.
    int write(const QString &sql, const QVariantList &values);

    dbConnection &m_connection;
    const SqlDialect &m_dialect;
    QString m_lastFailure;
};
