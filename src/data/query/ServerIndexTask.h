#pragma once

#include "data/query/IndexFillTask.h"

#include <QList>
#include <QStringList>

// Builds indexes on the server beside its users, a step at a time: a step of one statement runs
// on its own outside any transaction (CREATE INDEX CONCURRENTLY and the like), so that nobody's
// reads and writes of the table wait for it; a step of several (the renames that put a rebuilt
// index in the place of the old one) runs as one short transaction. A step that fails ends the
// task; an index it left unfinished is found (not valid) and built again at the next open.
class ServerIndexTask : public IndexFillTask
{
public:
    ServerIndexTask(const QString &what, const QList<QStringList> &steps) : m_what(what), m_steps(steps) {}
    ServerIndexTask(const QString &what, const QStringList &statements);
    QString what() const override { return m_what; }
    int step(IndexFillSession &session) override;

private:
    QString m_what;
    QList<QStringList> m_steps;
    int m_next = 0;
};
