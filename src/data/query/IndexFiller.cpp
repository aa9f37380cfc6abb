#include "data/query/IndexFiller.h"

#include "data/connection/SqliteEngine.h"
#include "data/connection/YieldingWork.h"
#include "data/connection/dbConnection.h"
#include "data/query/IndexFillSession.h"
#include "data/query/IndexFillTask.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

QString workerConnectionName(const QString &mainName)
{
    static QAtomicInt counter;
    return mainName + QStringLiteral("-fill-") + QString::number(counter.fetchAndAddRelaxed(1));
}

// The session the worker's steps run in: the local file with the program's functions (the sort
// key among them) and a cache that holds a step's pages, the server with the program's session
// settings. "" or why it cannot be opened.
QString openSession(QSqlDatabase &db, int provider, const QString &path, int busyTimeoutMs)
{
    if (provider == 1)
        SqliteEngine::openExistingFile(db, path, busyTimeoutMs);
    if (!db.open())
        return db.lastError().text();
    QString error;
    if (provider == 1 && !SqliteEngine::completeSession(db, &error))
        return error;
    QSqlQuery q(db);
    const QStringList settings = provider == 1
        ? QStringList{QStringLiteral("PRAGMA cache_size = -262144")}
        // A cancelled or lost session is noticed by the server within a second, so that a killed
        // program leaves nothing behind that others wait for.
        : QStringList{QStringLiteral("SET standard_conforming_strings = on"), QStringLiteral("SET client_encoding = 'UTF8'"),
                      QStringLiteral("SET client_connection_check_interval = 1000"),
                      QStringLiteral("SET client_min_messages = warning")};
    for (const QString &setting : settings) {
        if (!q.exec(setting))
            return q.lastError().text();
    }
    return QString();
}

} // namespace

IndexFiller::IndexFiller(const dbConnection &conn, std::vector<std::unique_ptr<IndexFillTask>> tasks, Done done)
    : m_provider(conn.dbProvider),
      m_path(conn.getLocalDBfullPath()),
      m_mainName(conn.database().connectionName()),
      m_workerName(workerConnectionName(conn.database().connectionName())),
      m_busyTimeoutMs(conn.busyTimeoutMs()),
      m_tasks(std::move(tasks)),
      m_done(std::move(done))
{
    if (m_tasks.empty()) {
        m_finished = true;
        return;
    }
    m_thread.reset(QThread::create([this] { work(); }));
    QObject::connect(m_thread.get(), &QThread::finished, &m_receiver, [this] { finish(); }, Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

IndexFiller::~IndexFiller()
{
    end();
}

void IndexFiller::end()
{
    if (!m_thread)
        return;
    m_stop = true;
    // A statement begun just before the stop is interrupted too.
    do
        m_interrupt.interrupt();
    while (!m_thread->wait(50));
    m_finished = true;  // done is not run for work that was ended
}

bool IndexFiller::running() const
{
    return m_thread && !m_thread->isFinished();
}

void IndexFiller::finish()
{
    if (m_finished)
        return;
    m_thread->wait();
    m_finished = true;
    Done done = std::move(m_done);
    if (done)
        done(m_result, m_failures);
}

void IndexFiller::work()
{
    YieldingWork::markWorkerThread();
    {
        QSqlDatabase db = m_provider == 1 ? QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_workerName)
                                          : QSqlDatabase::cloneDatabase(m_mainName, m_workerName);
        const QString opened = openSession(db, m_provider, m_path, m_busyTimeoutMs);
        if (!opened.isEmpty()) {
            m_result = -1;
            m_failures << QStringLiteral("The indexes cannot be made now: ") + opened;
        } else {
            m_interrupt.attach(db);
            if (m_provider == 1)
                YieldingWork::enter(&m_interrupt);
            IndexFillSession session(db, m_provider);
            for (const std::unique_ptr<IndexFillTask> &task : m_tasks) {
                int state = 0;
                while (state == 0 && !m_stop) {
                    QElapsedTimer took;
                    took.start();
                    state = task->step(session);
                    ++m_steps;
                    if (qEnvironmentVariableIsSet("QV_FILL_DEBUG") && took.elapsed() > 150)
                        std::fprintf(stderr, "step %d of %s: %lld ms\n", m_steps.load(), qPrintable(task->what()), took.elapsed());
                    if (state < 0 && session.interrupted() && !m_stop) {
                        // The step gave way to the program: tried again once it has not waited
                        // for a while.
                        while (!m_stop && YieldingWork::msSinceGivenWay() < YieldingWork::quietMs)
                            QThread::msleep(50);
                        state = 0;
                        continue;
                    }
                    // A pause after each step, in which the program's own writes, and others',
                    // that waited for it take their turn.
                    if (state == 0 && !m_stop)
                        QThread::msleep(std::clamp<qint64>(took.elapsed() / 4, 5, 50));
                }
                if (m_stop) {
                    m_result = -2;
                    break;
                }
                if (state < 0) {
                    m_result = -1;
                    m_failures << task->what() + QStringLiteral(": ") + session.error();
                }
            }
            if (m_provider == 1)
                YieldingWork::leave(&m_interrupt);
            m_interrupt.detach();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_workerName);
}
