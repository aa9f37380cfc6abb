#include "app/BackgroundTransfer.h"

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

// The task switch of a direction; "" for none.
QString taskSwitchOf(int taskType)
{
    if (taskType == taskUpload)
        return QStringLiteral("/task:upload");
    if (taskType == taskDownload)
        return QStringLiteral("/task:download");
    return QString();
}

// The settings of the current connection and the order to run, as a started program is told.
QStringList ordersOfAStart()
{
    const dbConnection &conn = currentConnection();
    return TransferCommandTexts(conn, MachineID(), conn.sLocalCacheFolder);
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
    const QString taskSwitch = taskSwitchOf(taskType);
    if (taskSwitch.isEmpty())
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
        orders.request(server, {program, taskSwitch, ordersOfAStart()});
        return 1;
    }

    // The new program is told its settings and the order to run once it listens, on the event
    // loop: the window goes on meanwhile. One that never listens is ended, so that it does not
    // hold the direction without orders, and the next request starts afresh.
    return orders.start(server, {program, taskSwitch, ordersOfAStart()}) ? 1 : -1;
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
