#include "app/BackgroundTransfer.h"

#include "app/DdeSenderLabel.h"
#include "common/PathHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "system/MachineID.h"
#include "transfer/TransferCommands.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"

#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

namespace {

constexpr int procStartBackgroundTransfer = 2155;
constexpr int taskUpload = 1;
constexpr int taskDownload = 2;

struct Direction {
    QString argument;
    QString topic;
};

bool directionOf(int taskType, Direction *direction)
{
    if (taskType == taskUpload)
        *direction = {QStringLiteral("/task:upload"), QStringLiteral("vespohost|bgUploadTask")};
    else if (taskType == taskDownload)
        *direction = {QStringLiteral("/task:download"), QStringLiteral("vespohost|bgDownloadTask")};
    else
        return false;
    return true;
}

// Tells the started program its settings and the order to run, waiting for it to listen.
int giveOrders(const QString &topic)
{
    DdeSenderLabel &label = lblDDE();
    const int previousTimeout = label.linkTimeoutMs();
    label.setLinkTimeoutMs(ddeSender::startRetryLimitMs);
    const dbConnection &conn = currentConnection();
    const int result =
        label.ExecuteCommands(topic, TransferCommandTexts(conn, MachineID(), conn.sLocalCacheFolder));
    label.setLinkTimeoutMs(previousTimeout);
    return result;
}

// Tells a running program to run again: 1 acknowledged; -1 not delivered.
int orderAnotherRun(const QString &topic)
{
    DdeSenderLabel &label = lblDDE();
    const int previousTimeout = label.linkTimeoutMs();
    label.setLinkTimeoutMs(0);
    const int result = label.ExecuteCommands(topic, {QStringLiteral("run")});
    label.setLinkTimeoutMs(previousTimeout);
    return result;
}

} // namespace

int StartBackgroundTransfer(int taskType, const QString &programPath)
{
    TraceProcedure(procStartBackgroundTransfer);
    Direction direction;
    if (!directionOf(taskType, &direction))
        return -1;
    const QString server = VespoServerPath(taskType);
    if (server.isEmpty())
        return -1;
    if (ddeSender::probe(server)) {
        // The running program may be past its last read of the queue: told to run again, it
        // takes the task just queued before it ends.
        // One that still answers without acknowledging is busy with a task and reads its
        // commands after it: the order is given again. One that no longer answers was
        // closing: a new one starts.
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (orderAnotherRun(direction.topic) == 1)
                return 1;
            if (!ddeSender::probe(server))
                break;
            if (clock.elapsed() >= ddeSender::startRetryLimitMs)
                return 1;   // it is working; its next start takes the task
        }
    }

    const QString program = programPath.isEmpty() ? programFolder() + QStringLiteral("vespo") : programPath;
    qint64 pid = 0;
    if (!QProcess::startDetached(program, {direction.argument}, QString(), &pid) || pid <= 0)
        return -1;
    if (giveOrders(direction.topic) == 1)
        return 1;
    // A process without its orders would hold the direction: the next request starts afresh.
    ::kill(pid_t(pid), SIGTERM);
    return -1;
}
