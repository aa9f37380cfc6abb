#pragma once

#include "data/connection/ConnectionWork.h"
#include "data/connection/StatementInterrupt.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;
class IndexFillTask;
class dbConnection;

// Makes what the database keeps for its indexes and still lacks (IndexFillTask: the sort keys
// of the local file's indexed text fields, the filling of a catalog's search index, an index the
// server builds beside its users), on a thread and a connection of its own, while the program
// goes on with its window and its own connection. Until a task is done the program reads what
// it would have served the slower way, with the same results. Each step is short and ends in a
// commit, so that the program's own writes wait at most one step, and a program that ends, or
// is killed, at any moment leaves the database sound: the next open goes on from the last step.
//
// It is the connection's work beside it (ConnectionWork): the connection ends it before it
// closes or compacts the file; the statement under way is then interrupted (its transaction is
// undone) and nothing after it is begun.
class IndexFiller : public ConnectionWork
{
public:
    // done(result, failures) runs once on the starting thread after the last task: result 1
    // when every task is done, -2 when the work was ended first, -1 when a task failed (its
    // failure among failures; the other tasks went on). Not run when the work is ended.
    using Done = std::function<void(int result, const QStringList &failures)>;

    // Starts the tasks, in order, on a connection of the worker's own to the database of conn
    // (open). Nothing is started without tasks.
    IndexFiller(const dbConnection &conn, std::vector<std::unique_ptr<IndexFillTask>> tasks, Done done);
    ~IndexFiller() override;
    IndexFiller(const IndexFiller &) = delete;
    IndexFiller &operator=(const IndexFiller &) = delete;

    void end() override;
    bool running() const override;
    // Waits for every task to end and runs done (tests and benchmarks; the program never waits).
    void finish();
    // The steps taken so far (for tests).
    int stepsTaken() const { return m_steps.load(); }

private:
    void work();

    const int m_provider;
    const QString m_path;          // the local file
    const QString m_mainName;      // the program's connection, cloned for the server
    const QString m_workerName;
    const int m_busyTimeoutMs;
    std::vector<std::unique_ptr<IndexFillTask>> m_tasks;
    Done m_done;
    int m_result = 1;
    QStringList m_failures;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_steps{0};
    bool m_finished = false;
    StatementInterrupt m_interrupt;
    QObject m_receiver;
    std::unique_ptr<QThread> m_thread;
};
