#pragma once

#include "data/connection/SnapshotWriter.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

// One snapshot written on a thread of its own while the program goes on working on the
// database. The writer reads the file through a connection of its own, so that the program's
// connection stays open; another writer of the file waits for the read as it waits for any
// reader. What is to be done afterwards runs once, on the thread that started the snapshot:
// from its event loop when the copy is done, or at once from finish().
class BackgroundSnapshot
{
public:
    // done(result, error): 1 written, -1 failed with the reason.
    using Done = std::function<void(int result, const QString &error)>;

    BackgroundSnapshot(const SnapshotWriter &writer, const QString &sourcePath, const QDateTime &when, Done done);
    // Waits for the copy; `done` is not run.
    ~BackgroundSnapshot();
    BackgroundSnapshot(const BackgroundSnapshot &) = delete;
    BackgroundSnapshot &operator=(const BackgroundSnapshot &) = delete;

    // True until `done` has run.
    bool pending() const { return !m_finished; }
    // Waits for the copy to end and runs `done`, unless it ran already.
    void finish();

private:
    SnapshotWriter m_writer;
    const QString m_source;
    const QDateTime m_when;
    Done m_done;
    int m_result = -1;
    bool m_finished = false;
    // Receives the thread's end on the starting thread.
    QObject m_receiver;
    std::unique_ptr<QThread> m_thread;
};
