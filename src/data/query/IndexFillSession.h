#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// The worker's own connection as the steps of an IndexFillTask use it: statements run one at a
// time or together in one transaction, without the program's trace, error dialogs or log (the
// worker reports what failed once it is done). On the local file a transaction takes the write
// lock at its start, so that it never waits half-way for the program's own writes.
class IndexFillSession
{
public:
    IndexFillSession(QSqlDatabase &db, int provider) : m_db(db), m_provider(provider) {}

    // 1 local database file, 2 server.
    int provider() const { return m_provider; }
    // Runs one statement; a select's first value of its first row into *value (invalid when it
    // gives no row). False with the reason in error().
    bool run(const QString &sql, QVariant *value = nullptr);
    // Runs the statements in one transaction: all of them or none. *changed receives the number
    // of rows each one changed. False with the reason in error().
    bool runInTransaction(const QStringList &statements, QList<int> *changed = nullptr);
    QString error() const { return m_error; }
    // True when the last failure was an interrupted statement (the work gave way, or ends).
    bool interrupted() const { return m_interrupted; }

private:
    bool fail(const class QSqlQuery &q, const QString &sql);

    QSqlDatabase &m_db;
    const int m_provider;
    QString m_error;
    bool m_interrupted = false;
};
