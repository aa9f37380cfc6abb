#pragma once

#include "data/connection/SqlResult.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the user tests share: a fresh database of an engine made by the schema creator (the
// model loaded, the running flag on, a fresh current user), rows written through the statement
// builder, and reads straight from the connection.
namespace UsersFixture {

// The administrator's password of a server database (a local file starts with "").
QString adminPassword(const QString &engine);

// A new database of the engine ("sqlite" or "postgres") under the data root, with the system
// tables of an empty database (a copy of one made once per run), opened as the program's
// connection with its model loaded; false with a warning when it cannot be made. With `reuse`
// the database of the engine stays open from a test that reused it before (its rows stay).
bool openDatabase(const QString &engine, const QString &dataRoot, const QString &name, bool reuse = false);

// Inserts an account; its identifier, 0 on failure.
int addUser(const QString &login, bool active = true, const QString &groups = QString(), int onlineStatus = 0,
            const QString &lastCheckOut = QStringLiteral("0"));
// Inserts a group; its identifier, 0 on failure.
int addGroup(const QString &name, bool active, const QString &rights);
// Inserts a row of a system table of that code from column names and values; its identifier.
int addRow(int tableCode, const QStringList &columns, const QList<QVariant> &values);
// Makes the user catalogs KT_Tasks (KC_Title, KC_Agent as a system-user field, the record
// owner, KC_Due a date-time and KC_Start a date) and KT_Notes (KC_Reviewer as a system-user
// field) and reloads the model.
bool addUserCatalogs();

// Runs a statement on the open connection.
SqlResult run(const QString &sql);
// The rows of a select, each as its texts; one row "<error> ..." when it fails.
QList<QStringList> rows(const QString &sql);
// The first value of a select ("" when there is none).
QString one(const QString &sql);
// The number of rows of a select.
int count(const QString &sql);

} // namespace UsersFixture

// Counts the errors the trace reports while it lives (in place of the error reporter).
class TraceCounter
{
public:
    TraceCounter();
    ~TraceCounter();
    TraceCounter(const TraceCounter &) = delete;
    TraceCounter &operator=(const TraceCounter &) = delete;
    int count() const { return int(m_reports.size()); }
    const QStringList &descriptions() const { return m_descriptions; }

private:
    QList<int> m_reports;
    QStringList m_descriptions;
};
