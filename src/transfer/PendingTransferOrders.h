#pragma once

#include "transfer/channel/ChannelDelivery.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>

// The orders to run that Quorvel gives a Vespo, delivered on the event loop so that Quorvel never
// waits for a Vespo busy with a task (it reads its commands only between tasks) nor for one
// that is starting (it listens only once it has started). One order a server (a direction of
// this user) is under way at a time:
// - "run" is written to the direction's server and waits there until Vespo acknowledges it,
//   however long its task takes; acknowledged, the task queued before the request is taken by
//   that run or the one it adds.
// - When no Vespo answers (it was closing, or has ended), or its server closes before it read the
//   order, a fresh Vespo is started and told its settings and "run", as a first start is; its
//   server appears only once the old one has closed, so two never work at once.
// - A request while the server's order is under way is taken by it, or by one more "run" after
//   it when its "run" may already have been read.
// Nothing is shown or traced: the settings carry passwords.
class PendingTransferOrders : public QObject
{
    Q_OBJECT

public:
    // What a fresh Vespo of the direction needs: its program, its task switch ("/task:upload")
    // and the texts it is told (its settings, then "run").
    struct FreshStart {
        QString program;
        QString taskSwitch;
        QStringList texts;
    };

    // How many fresh Vespo processes one order starts at most before it gives up (the task
    // then waits for the next start).
    static constexpr int maxFreshStarts = 3;
    // How many times in a row one order finds its connection ended before Vespo read it (or
    // taken by nobody) before it gives up; the task then waits for the next start.
    static constexpr int maxBrokenOrders = 100;

    explicit PendingTransferOrders(QObject *parent = nullptr);
    ~PendingTransferOrders() override;

    // Asks the Vespo that answers at serverPath (its direction's server) to run once more;
    // returns at once. freshStart says how to start a new one when none answers.
    void request(const QString &serverPath, const FreshStart &freshStart);
    // Starts a fresh Vespo of the direction at once, where none answers, and tells it its
    // settings and "run" on the event loop, as a fresh start of request() does: the caller
    // never waits until it listens. With an order under way there this is request(). False
    // when the program could not be started (nothing is then under way).
    bool start(const QString &serverPath, const FreshStart &freshStart);
    // True while an order to the server is under way.
    bool isPending(const QString &serverPath) const;
    // Drops every order under way at once, waiting for nothing; a fresh Vespo that was not yet
    // told to run is ended. What was queued waits for the next start.
    void dropAll();

    // Starts the program detached with the task switch: its process identifier, 0 on failure.
    static qint64 StartProcess(const QString &program, const QString &taskSwitch);
    // Ends a process this program started and that got no orders, so that it does not hold its
    // direction.
    static void EndProcess(qint64 pid);

private:
    struct Order;

    Order &newOrder(const QString &serverPath, const FreshStart &freshStart);
    void sendRun(Order &order);
    void startFresh(const QString &serverPath);
    void onFinished(const QString &serverPath, ChannelDelivery::Outcome outcome);
    void endOrder(const QString &serverPath);
    static void stop(Order &order, bool keepToldProcess);

    std::map<QString, std::unique_ptr<Order>> m_orders;
};
