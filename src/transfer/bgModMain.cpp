#include "transfer/bgModMain.h"

#include "common/CommandLine.h"
#include "common/FileHelpers.h"
#include "common/NumberHelpers.h"
#include "common/PathHelpers.h"
#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"
#include "files/StoredFileLimit.h"
#include "files/UploadFailureNote.h"
#include "transfer/TransferTaskStore.h"
#include "transfer/bgFrmProcess.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTimer>

#include <optional>

namespace {

constexpr int taskUpload = 1;
constexpr int taskDownload = 2;

constexpr int statusQueued = 1;
constexpr int statusInProgress = 2;
constexpr int statusDone = 3;
constexpr int statusFailed = 8;

// A local database file may be busy for a while: Quorvel writes large files into its store
// inside one transaction.
constexpr int localBusyTimeoutMs = 30000;

const QString uploadNotice = QStringLiteral("UploadNotify");
const QString downloadNotice = QStringLiteral("DownloadNotify");

// The fields that "init" sets, by key.
void setField(TransferSettings &s, const QString &key, const QString &value)
{
    static const QHash<QString, QString TransferSettings::*> texts{
        {QStringLiteral("machid"), &TransferSettings::machid},
        {QStringLiteral("cacheroot"), &TransferSettings::cacheroot},
        {QStringLiteral("dblocalpath"), &TransferSettings::dblocalpath},
        {QStringLiteral("dblocalpass"), &TransferSettings::dblocalpass},
        {QStringLiteral("dbremotehost"), &TransferSettings::dbremotehost},
        {QStringLiteral("dbremoteservice"), &TransferSettings::dbremoteservice},
        {QStringLiteral("dbremoteport"), &TransferSettings::dbremoteport},
        {QStringLiteral("dbremotedbname"), &TransferSettings::dbremotedbname},
        {QStringLiteral("dbremoteuname"), &TransferSettings::dbremoteuname},
        {QStringLiteral("dbremotepass"), &TransferSettings::dbremotepass},
    };
    static const QHash<QString, int TransferSettings::*> numbers{
        {QStringLiteral("dbprovider"), &TransferSettings::dbprovider},
        {QStringLiteral("eventinterval"), &TransferSettings::eventinterval},
    };
    if (const auto text = texts.constFind(key); text != texts.constEnd())
        s.*(text.value()) = value;
    else if (const auto number = numbers.constFind(key); number != numbers.constEnd())
        s.*(number.value()) = LeadingWholeNumber(value);
}

// The work on one task; a file too large for memory fails its task instead of the process.
template <typename Work>
bool succeeds(Work &work)
{
    try {
        return work();
    } catch (...) {
        return false;
    }
}

} // namespace

// The two cache files of a file row and their folder.
struct bgModMain::CachePaths {
    QString folder;
    QString preview;   // ".ccp"
    QString original;  // ".ccb"
    QString failure;   // ".ccf": why the last upload failed
};

bgModMain::bgModMain() = default;

bgModMain::~bgModMain()
{
    CloseTransferConnection();
}

// ---- the program and its commands ----------------------------------------------------------

int bgModMain::TransferProcessMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vespo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brasquin"));
    bgModMain module;
    bgFrmProcess form(module);
    QObject::connect(&form, &bgFrmProcess::unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    module.direction = DirectionOfSwitch(GetTaskSwitchValue(QStringLiteral("task")));
    if (module.direction == 0) {
        // Started without one of its two tasks: nothing to do but end after a second.
        QTimer::singleShot(1000, &form, &bgFrmProcess::Unload);
        return app.exec();
    }
    // Another process of this direction answers (or the name cannot be taken): end at once,
    // touching nothing.
    if (form.Load() != 1)
        return 0;
    return app.exec();
}

QString bgModMain::GetTaskSwitchValue(const QString &switchName)
{
    const QString text = commandLineText();
    const QString marker = QLatin1Char('/') + switchName + QLatin1Char(':');
    const int at = text.indexOf(marker);
    return at < 0 ? QString() : text.mid(at + marker.size());
}

int bgModMain::DirectionOfSwitch(const QString &value)
{
    if (value == QLatin1String("upload"))
        return taskUpload;
    if (value == QLatin1String("download"))
        return taskDownload;
    return 0;
}

bgModMain::DdeCommand bgModMain::DispatchDdeCommand(const QString &command)
{
    const int at = command.indexOf(QLatin1Char('@'));
    const QString word = at < 0 ? command : command.left(at);
    const QString argument = at < 0 ? QString() : command.mid(at + 1);
    if (word == QLatin1String("init")) {
        ApplyInitSetting(argument);
        return DdeCommand::Init;
    }
    if (word == QLatin1String("run"))
        return direction == taskUpload || direction == taskDownload ? DdeCommand::Run : DdeCommand::Ignored;
    if (word == QLatin1String("SLEEP"))
        return DdeCommand::Sleep;
    return DdeCommand::Ignored;
}

void bgModMain::ApplyInitSetting(const QString &argument)
{
    const int at = argument.indexOf(QLatin1Char('='));
    if (at < 0)
        return;
    setField(settings, argument.left(at).toLower(), argument.mid(at + 1));
}

void bgModMain::NotifyMainProgram(const QString &item, int fileID)
{
    ddeSender::execute(QuorvelNotifyServerPath(), {item + QLatin1Char('@') + QString::number(fileID)});
}

// ---- the connection ------------------------------------------------------------------------

int bgModMain::OpenTransferConnection()
{
    if (isConnectionOpen())
        return 1;
    if (settings.dbprovider != 1 && settings.dbprovider != 2)
        return -1;
    if (!m_connection)
        m_connection = std::make_unique<dbConnection>();
    dbConnection &conn = *m_connection;
    conn.dbProvider = settings.dbprovider;
    if (settings.dbprovider == 1) {
        // Only a full path: a relative one would name a file wherever the process happens to be.
        if (!QDir::isAbsolutePath(settings.dblocalpath))
            return -1;
        const QFileInfo file(settings.dblocalpath);
        conn.sLocalDBFolder = AddTrailingBackslash(file.path());
        conn.sLocalDBName = file.fileName();
    }
    conn.sLocalPass = settings.dblocalpass;
    conn.sRemoteHostName = settings.dbremotehost;
    conn.sRemoteServiceName = settings.dbremoteservice;
    conn.sRemotePort = settings.dbremoteport;
    conn.sRemoteDBName = settings.dbremotedbname;
    conn.sRemoteUname = settings.dbremoteuname;
    conn.sRemotePass = settings.dbremotepass;
    conn.setBusyTimeoutMs(localBusyTimeoutMs);
    return conn.ConnectDB(false) == 1 ? 1 : -4;
}

void bgModMain::CloseTransferConnection()
{
    if (m_connection)
        m_connection->DisconnectDB();
}

bool bgModMain::isConnectionOpen() const
{
    return m_connection && m_connection->isAlive();
}

// ---- the runs ------------------------------------------------------------------------------

int bgModMain::RunUploadTasks()
{
    return runTasks(taskUpload);
}

int bgModMain::RunDownloadTasks()
{
    return runTasks(taskDownload);
}

int bgModMain::runTasks(int taskType)
{
    int handled = -1;
    // Settings that arrive between two tasks are set aside until the run has ended.
    std::optional<TransferSettings> arrived;
    const auto pause = [this, &arrived] {
        if (!betweenTasks)
            return;
        const TransferSettings working = settings;
        if (arrived)
            settings = *arrived;
        betweenTasks();
        arrived = settings;
        settings = working;
    };
    const SqlDialect *dialect = SqlDialect::forProvider(settings.dbprovider);
    if (dialect && OpenTransferConnection() == 1) {
        TransferTaskStore store(*m_connection, *dialect);
        QList<TransferTaskStore::FileRow> stale;
        if (store.RequeueStaleTasks(taskType, settings.machid, &stale) == 1) {
            // A download cut short left the cache file it was writing under a temporary name.
            for (const TransferTaskStore::FileRow &file : std::as_const(stale)) {
                CachePaths paths;
                if (taskType == taskDownload && cachePathsOf(file.subFolder, file.fileName, &paths))
                    RemovePartialCacheFiles(paths);
            }
            handled = 0;
            QSet<int> taken;
            while (handled < maxTasksPerRun) {
                TransferTaskStore::Task task;
                if (store.NextQueuedTask(taskType, settings.machid, &task) != 1)
                    break;
                // A task this run has handled is still queued only when its writes were
                // refused; taking it again would go round for ever.
                if (taken.contains(task.id))
                    break;
                taken.insert(task.id);
                const int fileID = LeadingWholeNumber(task.objectID.toString());
                if (taskType == taskUpload)
                    UploadTask(store, task.id, fileID);
                else
                    DownloadTask(store, task.id, fileID);
                ++handled;
                pause();
            }
        }
    }
    CloseTransferConnection();
    if (arrived)
        settings = *arrived;
    return handled;
}

bool bgModMain::cachePathsOf(const QString &subFolder, const QString &fileName, CachePaths *paths) const
{
    // The names of a row become a path only in the form Quorvel gives them: no separator, no
    // "..", nothing outside the cache folder.
    static const QRegularExpression subFolderForm(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{3}")));
    static const QRegularExpression fileNameForm(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{32}")));
    if (!subFolderForm.match(subFolder).hasMatch() || !fileNameForm.match(fileName).hasMatch())
        return false;
    if (!QDir::isAbsolutePath(settings.cacheroot))
        return false;
    paths->folder = AddTrailingBackslash(settings.cacheroot) + subFolder + QLatin1Char('/');
    paths->preview = paths->folder + fileName + QStringLiteral(".ccp");
    paths->original = paths->folder + fileName + QStringLiteral(".ccb");
    paths->failure = UploadFailureNote::pathFor(paths->folder + fileName);
    return true;
}

void bgModMain::RemovePartialCacheFiles(const CachePaths &paths)
{
    // A cache file is written under its name and six more characters, then renamed.
    for (const QString &target : {paths.preview, paths.original}) {
        const QFileInfo file(target);
        const QStringList partial = QDir(file.path()).entryList({file.fileName() + QStringLiteral(".??????")},
                                                                QDir::Files | QDir::Hidden);
        for (const QString &name : partial)
            QFile::remove(file.path() + QLatin1Char('/') + name);
    }
}

void bgModMain::UploadTask(TransferTaskStore &store, int taskID, int fileID)
{
    // Only a row waiting for its upload is taken; otherwise the task fails quietly and the row
    // stays as it is.
    TransferTaskStore::FileRow row;
    if (fileID <= 0 || store.ReadFileRow(fileID, statusQueued, &row) != 1) {
        store.SetTaskStatus(taskID, statusQueued, statusFailed);
        return;
    }
    int taskStatus = statusQueued;
    int rowStatus = statusQueued;
    QByteArray preview;
    bool previewPending = false;  // read, not yet stored
    CachePaths paths;
    const bool named = cachePathsOf(row.subFolder, row.fileName, &paths);
    // Why the upload failed, for the file's field on this computer.
    QString reason;
    const auto failing = [&reason](const QString &why) {
        reason = why;
        return false;
    };
    const QString unreadable = QStringLiteral("The copy of the file on this computer could not be read.");
    const auto work = [&] {
        if (!named)
            return false;
        if (store.SetTaskStatus(taskID, taskStatus, statusInProgress) != 1)
            return false;
        taskStatus = statusInProgress;
        if (store.WriteFileRow(fileID, rowStatus, statusInProgress) != 1)
            return false;
        rowStatus = statusInProgress;
        NotifyMainProgram(uploadNotice, fileID);
        // A file beyond what the database holds fails before anything of it is read.
        const QString tooLarge = StoredFileLimit::refusal(QFileInfo(paths.original).size());
        if (!tooLarge.isEmpty())
            return failing(tooLarge);
        const int previewRead = ReadCacheFile(paths.preview, preview);
        if (previewRead < 0)
            return failing(unreadable);
        previewPending = previewRead == 1;
        QByteArray original;
        if (ReadCacheFile(paths.original, original) != 1)
            return failing(unreadable);
        // The contents and the row's final state are one write: the row reads "uploaded"
        // exactly when its contents are stored, and the engine copies a large file once (a
        // local database file rewrites the whole row on every update).
        const int written =
            store.WriteFileRow(fileID, rowStatus, statusDone, previewPending ? &preview : nullptr, &original);
        if (written == -3)
            return failing(QStringLiteral("The database refused the file: ") + store.lastFailure());
        if (written != 1)
            return false;
        rowStatus = statusDone;
        return true;
    };
    const bool done = succeeds(work);
    if (named) {
        if (done)
            UploadFailureNote::remove(paths.failure);
        else
            UploadFailureNote::write(paths.failure,
                                     reason.isEmpty() ? QStringLiteral("The file could not be uploaded.") : reason);
    }

    // Every state is written before Quorvel is told; on a failure the task first, then the row.
    const bool taskWritten = store.SetTaskStatus(taskID, taskStatus, done ? statusDone : statusFailed) == 1;
    if (taskWritten && !done) {
        // A failed upload keeps a preview it could read, as long as the database takes it.
        if (store.WriteFileRow(fileID, rowStatus, statusFailed, previewPending ? &preview : nullptr) == -3
            && previewPending)
            store.WriteFileRow(fileID, rowStatus, statusFailed);
    }
    if (taskWritten || taskStatus != statusQueued)
        NotifyMainProgram(uploadNotice, fileID);
}

void bgModMain::DownloadTask(TransferTaskStore &store, int taskID, int fileID)
{
    int taskStatus = statusQueued;
    const auto work = [&] {
        TransferTaskStore::FileRow row;
        CachePaths paths;
        if (fileID <= 0 || store.ReadFileRow(fileID, 0, &row) != 1
            || !cachePathsOf(row.subFolder, row.fileName, &paths))
            return false;
        if (store.SetTaskStatus(taskID, taskStatus, statusInProgress) != 1)
            return false;
        taskStatus = statusInProgress;
        qint64 previewBytes = 0;
        qint64 originalBytes = 0;
        if (store.ContentLengths(fileID, &previewBytes, &originalBytes) != 1)
            return false;
        if (!FolderExists(paths.folder) && !QDir().mkdir(paths.folder))
            return false;
        if (previewBytes > 0
            && StreamToCacheFile(store, fileID, TransferTaskStore::Content::Preview, previewBytes, paths.preview) != 1)
            return false;
        // Without the full file there is nothing to open: the download fails.
        return originalBytes > 0
               && StreamToCacheFile(store, fileID, TransferTaskStore::Content::Original, originalBytes,
                                    paths.original)
                      == 1;
    };
    const bool done = succeeds(work);
    store.SetTaskStatus(taskID, taskStatus, done ? statusDone : statusFailed);
    NotifyMainProgram(downloadNotice, fileID);
}

// ---- cache files ---------------------------------------------------------------------------

int bgModMain::ReadCacheFile(const QString &path, QByteArray &bytes)
{
    return ReadFileBytes(path, bytes);
}

int bgModMain::StreamToCacheFile(TransferTaskStore &store, int fileID, TransferTaskStore::Content content,
                                 qint64 length, const QString &path)
{
    // As WriteCacheFile, the contents written as they come from the database, a piece at a
    // time, so that the run holds no more than a piece of a large file.
    if (DeleteFile(path) != 1)
        return -1;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const int read = store.StreamContent(fileID, content, length, [&file](const QByteArray &piece) {
        return file.write(piece) == piece.size();
    });
    if (read != 1 || !file.commit()) {
        file.cancelWriting();
        return -1;
    }
    return 1;
}

int bgModMain::WriteCacheFile(const QString &path, const QByteArray &bytes)
{
    // The old file goes first; the new one appears under its name only when it is complete,
    // since Quorvel opens a download's file as soon as it exists.
    if (DeleteFile(path) != 1)
        return -1;
    return WriteFileBytes(path, bytes);
}
