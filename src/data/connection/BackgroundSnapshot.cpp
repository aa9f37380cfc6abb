/*
 * Makes a snapshot on a low-priority worker thread and reports the outcome on the thread that
 * created the object, through a queued signal or a direct finish().
 */
#include "data/connection/BackgroundSnapshot.h"

#include <QThread>

BackgroundSnapshot::BackgroundSnapshot(const SnapshotWriter &writer, const QString &sourcePath, const QDateTime &when,
                                       Done done)
    : m_writer(writer), m_source(sourcePath), m_when(when), m_done(std::move(done))
{
    m_thread.reset(QThread::create([this] { m_result = m_writer.take(nullptr, m_source, m_when); }));
    QObject::connect(m_thread.get(), &QThread::finished, &m_receiver, [this] { finish(); }, Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

BackgroundSnapshot::~BackgroundSnapshot()
{
    m_thread->wait();
}

void BackgroundSnapshot::finish()
{
    // A queued call can still arrive after a direct finish(); the flag keeps done from running
    // twice.
    if (m_finished)
        return;
    m_thread->wait();
    m_finished = true;
    Done done = std::move(m_done);
    done(m_result, m_result == 1 ? QString() : m_writer.error());
}
