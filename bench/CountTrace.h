#pragma once

#include <QSet>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>

struct pg_conn;
struct sqlite3;

// The row counts the program's connection sends while it lives: traced by SQLite itself, or
// read from libpq's trace of the messages to the server.
class CountTrace
{
public:
    CountTrace();
    ~CountTrace();
    CountTrace(const CountTrace &) = delete;
    CountTrace &operator=(const CountTrace &) = delete;
    // Ends the trace; the counts sent.
    int counts();

private:
    // The counts in libpq's trace of the messages to the server: each query of a count, and
    // each EXECUTE of a statement prepared from a count (the driver prepares and runs its
    // statements by PREPARE and EXECUTE).
    int tracedCounts(const QString &trace);
    void stop();
    static int trace(unsigned, void *self, void *, void *text);

    sqlite3 *m_sqlite = nullptr;
    pg_conn *m_pg = nullptr;
    QTemporaryFile m_file;
    FILE *m_stream = nullptr;
    int m_counts = 0;
    QSet<QString> m_countNames;
};
