/*
 * Runs one entry of m_steps per call; m_next moves on only after success, and an empty list is
 * done at once.
 */
#include "data/query/ServerIndexTask.h"

#include "data/query/IndexFillSession.h"

ServerIndexTask::ServerIndexTask(const QString &what, const QStringList &statements) : m_what(what)
{
    // One list per statement, so step() runs each outside a transaction.
    for (const QString &statement : statements)
        m_steps << QStringList{statement};
}

int ServerIndexTask::step(IndexFillSession &session)
{
    if (m_next >= m_steps.size())
        return 1;
    const QStringList &statements = m_steps.at(m_next);
    const bool done = statements.size() == 1 ? session.run(statements.first()) : session.runInTransaction(statements);
    if (!done)
        return -1;
    ++m_next;
    return m_next >= m_steps.size() ? 1 : 0;
}
