#include "transfer/PendingTransferOrders.h"

#include "transfer/channel/ddeSender.h"

#include <QProcess>

#include <csignal>
#include <sys/types.h>

#include <utility>

namespace {

const QString runCommand = QStringLiteral("run");

} // namespace

// The order to one server while it is under way.
struct PendingTransferOrders::Order {
    enum class Phase {
        Run,    // "run" to the Vespo that answers
        Start   // a fresh Vespo started and being told
    };

    ChannelDelivery delivery;
    QTimer pause;   // before "run" is written again after a connection closed unread
    Phase phase = Phase::Run;
    QString serverPath;
    FreshStart freshStart;
    bool wanted = false;   // a request arrived after the delivery under way began
    qint64 pid = 0;        // the fresh Vespo of this order while it is being told
    int freshStarts = 0;
    int brokenInARow = 0;
};

PendingTransferOrders::PendingTransferOrders(QObject *parent)
    : QObject(parent)
{
}

PendingTransferOrders::~PendingTransferOrders()
{
    for (auto &entry : m_orders)
        stop(*entry.second, true);
    m_orders.clear();
}

void PendingTransferOrders::request(const QString &serverPath, const FreshStart &freshStart)
{
    if (const auto found = m_orders.find(serverPath); found != m_orders.end()) {
        // The "run" under way may have been read before this request's task was queued: one
        // more follows it. A fresh start uses the settings of the latest request.
        found->second->wanted = true;
        found->second->freshStart = freshStart;
        return;
    }
    sendRun(newOrder(serverPath, freshStart));
}

bool PendingTransferOrders::start(const QString &serverPath, const FreshStart &freshStart)
{
    if (isPending(serverPath)) {
        request(serverPath, freshStart);
        return true;
    }
    newOrder(serverPath, freshStart);
    startFresh(serverPath);
    return isPending(serverPath);
}

PendingTransferOrders::Order &PendingTransferOrders::newOrder(const QString &serverPath, const FreshStart &freshStart)
{
    std::unique_ptr<Order> &slot = m_orders[serverPath];
    slot = std::make_unique<Order>();
    Order *order = slot.get();
    order->serverPath = serverPath;
    order->freshStart = freshStart;
    order->pause.setSingleShot(true);
    connect(&order->delivery, &ChannelDelivery::finished, this,
            [this, serverPath, order](ChannelDelivery::Outcome outcome) {
                const auto found = m_orders.find(serverPath);
                if (found != m_orders.end() && found->second.get() == order)
                    onFinished(serverPath, outcome);
            });
    connect(&order->pause, &QTimer::timeout, this, [this, order] { sendRun(*order); });
    return *order;
}

bool PendingTransferOrders::isPending(const QString &serverPath) const
{
    return m_orders.find(serverPath) != m_orders.end();
}

void PendingTransferOrders::sendRun(Order &order)
{
    order.phase = Order::Phase::Run;
    order.wanted = false;
    // No limit on the wait for the acknowledgement: a busy Vespo reads the order after its
    // task, and one that closes first ends the connection.
    order.delivery.start(order.serverPath, {runCommand});
}

void PendingTransferOrders::startFresh(const QString &serverPath)
{
    Order &order = *m_orders.at(serverPath);
    if (order.freshStarts >= maxFreshStarts) {
        endOrder(serverPath);
        return;
    }
    ++order.freshStarts;
    order.phase = Order::Phase::Start;
    order.wanted = false;
    order.pid = StartProcess(order.freshStart.program, order.freshStart.taskSwitch);
    if (order.pid <= 0) {
        endOrder(serverPath);
        return;
    }
    order.delivery.start(order.serverPath, order.freshStart.texts, ddeSender::startRetryLimitMs,
                         ddeSender::defaultFrameTimeoutMs);
}

void PendingTransferOrders::onFinished(const QString &serverPath, ChannelDelivery::Outcome outcome)
{
    Order &order = *m_orders.at(serverPath);
    if (order.phase == Order::Phase::Run) {
        switch (outcome) {
        case ChannelDelivery::Outcome::Delivered:
            order.brokenInARow = 0;
            if (order.wanted)
                sendRun(order);
            else
                endOrder(serverPath);
            return;
        case ChannelDelivery::Outcome::NoServer:
            // Nobody answers any more: the Vespo that ran has closed, or is closing.
            startFresh(serverPath);
            return;
        case ChannelDelivery::Outcome::Broken:
            // The server closed before it read the order (once its name is gone, a fresh one
            // starts), or took no connection for a while: the order is given again.
            if (++order.brokenInARow >= maxBrokenOrders)
                endOrder(serverPath);
            else
                order.pause.start(ddeSender::retryIntervalMs);
            return;
        }
        return;
    }

    const qint64 pid = std::exchange(order.pid, 0);
    if (outcome == ChannelDelivery::Outcome::Delivered) {
        if (order.wanted)
            sendRun(order);
        else
            endOrder(serverPath);
        return;
    }
    // A process without its orders would hold the direction.
    EndProcess(pid);
    if (outcome == ChannelDelivery::Outcome::NoServer)
        endOrder(serverPath);   // it never listened: the next request starts afresh
    else
        sendRun(order);        // another Vespo may have answered in its place
}

void PendingTransferOrders::endOrder(const QString &serverPath)
{
    const auto found = m_orders.find(serverPath);
    if (found == m_orders.end())
        return;
    std::shared_ptr<Order> order(std::move(found->second));
    m_orders.erase(found);
    stop(*order, false);
    // This may run inside the delivery's own report: the order goes once that has returned.
    QMetaObject::invokeMethod(this, [order] {}, Qt::QueuedConnection);
}

void PendingTransferOrders::stop(Order &order, bool keepToldProcess)
{
    // A fresh Vespo that has its "run" (acknowledged or not) keeps it; one still being told is
    // ended, so that it does not hold the direction without orders.
    const bool told = order.phase == Order::Phase::Start
                      && order.delivery.written() >= order.freshStart.texts.size();
    order.pause.stop();
    order.delivery.drop();
    order.freshStart.texts.clear();
    if (order.pid > 0 && !(keepToldProcess && told))
        EndProcess(order.pid);
    order.pid = 0;
}

void PendingTransferOrders::dropAll()
{
    auto dropped = std::make_shared<std::map<QString, std::unique_ptr<Order>>>(std::move(m_orders));
    m_orders.clear();
    for (auto &entry : *dropped)
        stop(*entry.second, true);
    QMetaObject::invokeMethod(this, [dropped] {}, Qt::QueuedConnection);
}

qint64 PendingTransferOrders::StartProcess(const QString &program, const QString &taskSwitch)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, {taskSwitch}, QString(), &pid) || pid <= 0)
        return 0;
    return pid;
}

void PendingTransferOrders::EndProcess(qint64 pid)
{
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
}
