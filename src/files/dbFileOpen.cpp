// Opening and saving stored files, and the wait for a download from the database.

#include "files/dbFile.h"

#include "common/BackgroundTransferHook.h"
#include "common/BalloonNotifier.h"
#include "common/DownloadWait.h"
#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/ProgressTaskRunner.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"
#include "system/MachineID.h"
#include "system/ShellServices.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

enum {
    procExecuteFile = 16141,
    procSaveToDisk = 16142,
    procCheckDownloadStatus = 16143,
    procStartDownload = 16144,
};

enum { codeTasks = 15 };
// startDownload keeps one of these in pendingAction, and CheckDownloadStatus carries it out later.
// SaveToDisk hands its reqTask on unchanged, so the task numbers of its callers must agree with 2
// and 3 here.
enum { actionOpen = 1, actionSaveAs = 2, actionSaveAndOpen = 3 };
constexpr int statusInQueue = 1;
constexpr int statusCanceled = 9;
constexpr int taskDownload = 2;
constexpr int criticalIcon = 2;

void failure(const QString &title, const QString &text)
{
    ShowMessageBox(text, criticalIcon, 0, title);
}

void saveFailed()
{
    failure(QStringLiteral("File System Error"), QStringLiteral("Failed to save requested file!"));
}

// The private temporary copy's path, its folder made (owner only).
QString preparedTempCopy(const dbFile &file)
{
    EnsureTempFolder();
    const QString path = TempCopyPath(file);
    CreateOwnerFolder(QFileInfo(path).path());
    if (FileExists(path))
        SetFileAttributes(path, 0, 0);   // a read-only copy of an earlier opening is replaced
    return path;
}

} // namespace

// A wait that is a QObject counts only while downloadWindow is still set, so the raw
// downloadProgress is not used once the window has gone. For any other wait the raw pointer
// decides alone.
bool dbFile::isDownloadAwaited() const
{
    return downloadProgress && (!downloadWindowIsObject || downloadWindow);
}

// The fields are cleared before closeWait runs, so a call that comes back into this file from
// there already finds no download awaited. closeWait is skipped when the window has gone.
void dbFile::endDownloadWait()
{
    DownloadWait *wait = isDownloadAwaited() ? downloadProgress : nullptr;
    downloadProgress = nullptr;
    downloadWindow.clear();
    downloadWindowIsObject = false;
    if (wait)
        wait->closeWait();
}

// The storeMode chooses what is opened: 1 the original in place, 2 the copy in the local store, 3
// the cached database contents, 4 a folder. Returns 0 at once while a download is awaited,
// statusRefused after a message when the file is missing, and otherwise the result of the opening
// or of queueing the download. An exception is traced and gives 0.
int dbFile::ExecuteFile(QObject *frmOwner, int reqAccess)
{
    TraceProcedure(procExecuteFile);
    try {
        if (isDownloadAwaited())
            return 0;
        int result = 0;
        switch (storeMode) {
        case 1:
            if (!FileExists(originalFullPath)) {
                failure(QStringLiteral("File Not Found"), QStringLiteral("Could not find requested file!"));
                return statusRefused;
            }
            result = OpenDocument(frmOwner, originalFullPath, QString(), 0, 2);
            break;
        case 2: {
            const QString storeCopy = storePath(QStringLiteral(".dbb"));
            if (storeCopy.isEmpty() || !FileExists(storeCopy)) {
                failure(QStringLiteral("File Not Found"), QStringLiteral("Could not find requested file!"));
                return statusRefused;
            }
            // reqAccess counts only for this store mode; linked files and cached contents are
            // opened with the fixed value 2.
            result = OpenDocument(frmOwner, storeCopy, preparedTempCopy(*this), 4, reqAccess);
            break;
        }
        case 3: {
            const QString contents = cachePath(QStringLiteral(".ccb"));
            if (contents.isEmpty()) {
                failure(QStringLiteral("File Not Found"), QStringLiteral("Could not find requested file!"));
                return statusRefused;
            }
            // Contents already in the cache are opened at once. Otherwise statusDone means only
            // that the task is queued and the wait begun; CheckDownloadStatus opens the document
            // later.
            if (FileExists(contents))
                result = OpenDocument(frmOwner, contents, preparedTempCopy(*this), 4, 2);
            else
                result = startDownload(actionOpen, frmOwner, QString());
            break;
        }
        case 4:
            result = ExploreFolder(originalFullPath, frmOwner);
            break;
        default:
            break;
        }
        if (result != statusDone)
            failure(QStringLiteral("Failure"), IsFolder() ? QStringLiteral("Could not open requested folder!")
                                                          : QStringLiteral("Failed to execute requested file!"));
        return result;
    } catch (const std::exception &ex) {
        TraceProcedure(-procExecuteFile, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

// The result is 0 on every path: failures are told in message boxes, exceptions go to the trace.
// Modes 1 and 2 check their source before the user is asked for a target. Mode 3 asks first,
// because a download needs the target path to finish the saving later.
int dbFile::SaveToDisk(int reqTask, QObject *frmOwner)
{
    TraceProcedure(procSaveToDisk);
    try {
        if (isDownloadAwaited())
            return 0;
        // With "report.final.pdf" dot is 12: the extension is "pdf", the dialog's type "PDF Files"
        // and the proposed name "report.final". Without a dot the extension is empty and the whole
        // name is proposed.
        const int dot = originalFileName.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : originalFileName.mid(dot + 1);
        QString source;
        if (storeMode == 1) {
            source = originalFullPath;
            if (!FileExists(source)) {
                failure(QStringLiteral("File Not Found"), QStringLiteral("Could not find requested file on original location!"));
                return 0;
            }
        } else if (storeMode == 2) {
            source = storePath(QStringLiteral(".dbb"));
            if (source.isEmpty() || !FileExists(source)) {
                failure(QStringLiteral("File Not Found"), QStringLiteral("Could not find requested file in local database!"));
                return 0;
            }
        } else if (storeMode != 3) {
            saveFailed();   // a folder link cannot be saved as a file
            return 0;
        }
        const QString target =
            ShowFileDialog(2, extension.toUpper() + QStringLiteral(" Files"), extension, 1, QString(),
                           dot < 0 ? originalFileName : originalFileName.left(dot));
        if (target.isEmpty())
            return 0;
        if (storeMode == 3) {
            source = cachePath(QStringLiteral(".ccb"));
            if (source.isEmpty()) {
                saveFailed();
                return 0;
            }
            // Once the download is queued the work here is over: CheckDownloadStatus uses the
            // target kept by startDownload when the contents have come.
            if (!FileExists(source)) {
                if (startDownload(reqTask, frmOwner, target) != statusDone)
                    saveFailed();
                return 0;
            }
        }
        QString message;
        if (CopyFileChecked(source, target, message) != statusDone) {
            saveFailed();
            return 0;
        }
        if (reqTask == actionSaveAndOpen)
            OpenDocument(frmOwner, target, QString(), 4, 2);
        return 0;
    } catch (const std::exception &ex) {
        TraceProcedure(-procSaveToDisk, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

// Queues a download task, keeps what is to be done with the contents and starts the wait. The
// fields hold one wait at a time, so callers must first see that isDownloadAwaited is false, as
// ExecuteFile and SaveToDisk do. No wait is begun unless the task was inserted.
int dbFile::startDownload(int action, QObject *owner, const QString &targetPath)
{
    TraceProcedure(procStartDownload);
    dbTable *tasks = systemTableByCode(codeTasks);
    if (!tasks)
        return statusDatabaseError;
    // The transfer program writes into the cache sub folder; it must be there.
    makeSubFolders();
    sqlQuery insert;
    insert.insertUpdateSetColumnValByName(QStringLiteral("taskType"), taskDownload, tasks);
    insert.insertUpdateSetColumnValByName(QStringLiteral("taskMachineID"), MachineID(), tasks);
    insert.insertUpdateSetColumnValByName(QStringLiteral("taskObjectID"), ID, tasks);
    insert.insertUpdateSetColumnValByName(QStringLiteral("taskStatus"), statusInQueue, tasks);
    const int result = insert.sqlInsert(tasks);
    if (result != statusDone)
        return result;
    downloadTaskID = insert.lastInsertedID();
    pendingAction = action;
    saveAsPath = targetPath;

    // The wait holds this file until it ends; a file that nobody shares is held without
    // ownership and ends the wait itself when it goes.
    std::shared_ptr<AwaitedFile> held = weak_from_this().lock();
    if (!held)
        held = std::shared_ptr<AwaitedFile>(static_cast<AwaitedFile *>(this), [](AwaitedFile *) {});
    DownloadWait *wait = progressTaskRunner().startDownloadWait(
        held, QStringLiteral("Downloading ") + originalFileName + QStringLiteral("..."), owner);
    downloadProgress = wait;
    // The flag records whether the wait was a QObject at all; without it an empty downloadWindow
    // could mean a closed window or a wait that never was one.
    downloadWindow = dynamic_cast<QObject *>(wait);
    downloadWindowIsObject = !downloadWindow.isNull();
    RunStartBackgroundTransferHook(taskDownload);
    return statusDone;
}

// Waits are compared by address, so a call from an earlier wait closes that one and leaves the
// current download alone.
void dbFile::CheckDownloadStatus(DownloadWait &wait)
{
    if (&wait != downloadProgress) {
        wait.closeWait();   // a wait this file no longer knows
        return;
    }
    CheckDownloadStatus();
}

// Makes one check and returns; while the contents are not there the wait goes on and a later call
// looks again. Completion is judged by the ".ccb" file being in the cache, not by the task's
// status.
void dbFile::CheckDownloadStatus()
{
    TraceProcedure(procCheckDownloadStatus);
    // Ending the wait may release the last holder of this file.
    const std::shared_ptr<dbFile> keepAlive = weak_from_this().lock();
    try {
        if (!isDownloadAwaited())
            return;
        // Cancelling is looked at before the cache, so contents that arrive at the same moment are
        // neither opened nor saved.
        if (downloadProgress->retIsCanceled()) {
            endDownloadWait();
            // Only a task still queued is cancelled: one the transfer program took runs on.
            dbTable *tasks = systemTableByCode(codeTasks);
            if (!tasks)
                return;
            sqlQuery update;
            update.insertUpdateSetColumnValByName(QStringLiteral("taskStatus"), statusCanceled, tasks);
            update.setWhereConditionByName(tasks, QStringLiteral("ID"), 1, downloadTaskID, 1);
            update.setWhereConditionByName(tasks, QStringLiteral("taskStatus"), 1, statusInQueue, 1);
            update.sqlUpdate(tasks);
            return;
        }
        const QString contents = cachePath(QStringLiteral(".ccb"));
        if (contents.isEmpty() || !FileExists(contents))
            return;
        // The wait ends before the action, since a message box may let another check run; that one
        // then finds no download awaited and does not repeat the action.
        endDownloadWait();
        switch (pendingAction) {
        case actionOpen:
            OpenDocument(nullptr, contents, preparedTempCopy(*this), 4, 2);
            break;
        case actionSaveAs: {
            QString message;
            if (CopyFileChecked(contents, saveAsPath, message) == statusDone)
                ShowTrayBalloon(5, QStringLiteral("Download Completed"),
                                QStringLiteral("Download of ") + originalFileName +
                                    QStringLiteral(" is successfully completed"),
                                1);
            else
                saveFailed();
            break;
        }
        case actionSaveAndOpen:
            OpenDocument(nullptr, contents, saveAsPath, 4, 2);
            break;
        default:
            break;
        }
    } catch (const std::exception &ex) {
        TraceProcedure(-procCheckDownloadStatus, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
    }
}
