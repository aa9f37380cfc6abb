#include "app/BackgroundTransfer.h"

#include "app/DdeSenderLabel.h"
#include "common/PathHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "system/MachineID.h"
#include "transfer/PendingTransferOrders.h"
#include "transfer/TransferCommands.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"

#include <QCoreApplication>
#include <QPointer>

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

// The settings of the current connection and the order to run, as a started program is told.
QStringList ordersOfAStart()
{
    const dbConnection &conn = currentConnection();
    return TransferCommandTexts(conn, MachineID(), conn.sLocalCacheFolder);
}

// Tells the started program its settings and the order to run, waiting for it to listen.
int giveOrders(const QString &topic)
{
    DdeSenderLabel &label = lblDDE();
    const int previousTimeout = label.linkTimeoutMs();
    label.setLinkTimeoutMs(ddeSender::startRetryLimitMs);
    const int result = label.ExecuteCommands(topic, ordersOfAStart());
    label.setLinkTimeoutMs(previousTimeout);
    return result;
}

// The orders on their way, one a server; dropped when the event loop ends.
PendingTransferOrders &pendingOrders()
{
    static QPointer<PendingTransferOrders> orders;
    if (!orders) {
        QCoreApplication *app = QCoreApplication::instance();
        orders = new PendingTransferOrders(app);
        if (app)
            QObject::connect(app, &QCoreApplication::aboutToQuit, orders, &PendingTransferOrders::dropAll);
    }
    return *orders;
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
    const QString program = programPath.isEmpty() ? programFolder() + QStringLiteral("vespo") : programPath;
    PendingTransferOrders &orders = pendingOrders();
    bool busy = false;
    if (orders.isPending(server) || ddeSender::probe(server, &busy) || busy) {
        // The running program may be past its last read of the queue: told to run again, it
        // takes the task just queued before it ends. It reads the order only after the task it
        // is busy with, so the order goes on in the background.
        orders.request(server, {program, direction.argument, ordersOfAStart()});
        return 1;
    }

    const qint64 pid = PendingTransferOrders::StartProcess(program, direction.argument);
    if (pid <= 0)
        return -1;
    if (giveOrders(direction.topic) == 1)
        return 1;
    // A process without its orders would hold the direction: the next request starts afresh.
    PendingTransferOrders::EndProcess(pid);
    return -1;
}

bool BackgroundTransferOrderPending(int taskType)
{
    const QString server = VespoServerPath(taskType);
    return !server.isEmpty() && pendingOrders().isPending(server);
}

void DropBackgroundTransferOrders()
{
    pendingOrders().dropAll();
}
