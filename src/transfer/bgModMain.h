#pragma once

#include "transfer/TransferSettings.h"
#include "transfer/TransferTaskStore.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class dbConnection;

// Vespo's process-wide state and work: the settings Quorvel sends, the direction of this
// process, its one database connection of its own, the commands of the channel and the two
// runs that move attachment contents between this machine's cache files and the file rows.
// Vespo shows nothing, logs nothing and keeps no trace: a task that cannot be done is failed in
// the task (and file) rows and the run goes on; only a failure of the connection, the reset of
// stale tasks or the queue itself ends a run early.
class bgModMain
{
public:
    // What a command asks of the process object.
    enum class DdeCommand { Ignored, Init, Run, Sleep };

    // At most this many tasks in one run.
    static constexpr int maxTasksPerRun = 100;

    bgModMain();
    ~bgModMain();
    bgModMain(const bgModMain &) = delete;
    bgModMain &operator=(const bgModMain &) = delete;

    TransferSettings settings;
    // TransferTaskType of this process: 1 upload, 2 download; 0 until the command line was read.
    int direction = 0;
    // Called by a run after each task, before it reads the queue again: the process object reads
    // the commands that arrived meanwhile. Settings that arrive there count from the end of the
    // run on; the run goes on with those it started with.
    std::function<void()> betweenTasks;

    // The program: reads the task switch, takes this direction's server name and waits for
    // commands; returns the exit code when the process ends.
    static int TransferProcessMain(int argc, char *argv[]);
    // The text after the first "/" + name + ":" (exact case) up to the end of the command line;
    // "" when absent.
    static QString GetTaskSwitchValue(const QString &switchName);
    // The direction a task switch value selects: "upload" 1, "download" 2 (exact), else 0.
    static int DirectionOfSwitch(const QString &value);

    // One command text: split at its first "@"; "init" stores a setting, "run" (in a direction)
    // and "SLEEP" are handed back to the process object; every other command is ignored.
    DdeCommand DispatchDdeCommand(const QString &command);
    // "key=value": the key before the first "=" in lower case, the value after it whole. An
    // argument without "=" and unknown keys are ignored; a repeated key replaces the value.
    void ApplyInitSetting(const QString &argument);
    // Tells Quorvel "<item>@<fileID>"; failures are ignored and a Quorvel that is not there
    // costs no wait.
    void NotifyMainProgram(const QString &item, int fileID);

    // Opens the connection from the settings unless it is open: 1, or a failure status.
    int OpenTransferConnection();
    // Closes the connection when it is open (giving up its place in the roster of a local file).
    void CloseTransferConnection();
    bool isConnectionOpen() const;

    // The upload run: this machine's queued upload tasks, oldest first, at most maxTasksPerRun.
    // Returns the number of tasks handled, or -1 when the connection or the reset of stale
    // tasks failed. The connection is closed at the end.
    int RunUploadTasks();
    // The download run, likewise.
    int RunDownloadTasks();

    // The whole cache file: 1 read, 0 no such file (bytes unchanged), -1 error (an empty file
    // included).
    static int ReadCacheFile(const QString &path, QByteArray &bytes);
    // Replaces the cache file with the bytes, the new content appearing whole or not at all: 1
    // written, -1 error.
    static int WriteCacheFile(const QString &path, const QByteArray &bytes);

private:
    struct CachePaths;

    int runTasks(int taskType);
    void UploadTask(TransferTaskStore &store, int taskID, int fileID);
    void DownloadTask(TransferTaskStore &store, int taskID, int fileID);
    bool cachePathsOf(const QString &subFolder, const QString &fileName, CachePaths *paths) const;
    // Replaces the cache file with one blob of the file row, streamed from the database as
    // WriteCacheFile writes it (appearing whole or not at all): 1 written, -1 error.
    static int StreamToCacheFile(TransferTaskStore &store, int fileID, TransferTaskStore::Content content,
                                 qint64 length, const QString &path);
    // Removes what a write of the two cache files left when its process ended.
    static void RemovePartialCacheFiles(const CachePaths &paths);

    std::unique_ptr<dbConnection> m_connection;
};
