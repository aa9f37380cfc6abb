/*
 * Gives the account tests a database to work on and short ways to fill and read it. openDatabase
 * resets the current user and the user and group caches, then opens a fresh database or hands back
 * the one an earlier reusing test left open. Rows go in through sqlQuery against the loaded table
 * model, so a database must be open with its structures loaded before a row is added, while reads
 * go straight to the current connection. TraceCounter diverts the trace reports into its own lists
 * for as long as it lives.
 */
#include "UsersFixture.h"

#include "EmptyDatabase.h"

#include "common/ErrorReporter.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/ApplicationRunning.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"

#include <QDir>

namespace UsersFixture {

QString adminPassword(const QString &engine)
{
    return engine == QLatin1String("postgres") ? QStringLiteral("Adm1n 'pass'") : QString();
}

bool openDatabase(const QString &engine, const QString &dataRoot, const QString &name, bool reuse)
{
    static QString reusable;   // the engine whose open database only reusing tests have changed
    QDir().mkpath(dataRoot + QStringLiteral("db"));
    setApplicationRunning(true);
    ResetCurrentUser();
    allUsersByID().Clear();
    allUserGroupsByID().Clear();
    // The open database is handed on only when the last one was opened by a reusing test of the
    // same engine. An open with reuse false empties the name, so the database it changes is not
    // passed to a later reusing test.
    if (reuse && reusable == engine && currentConnection().isAlive())
        return true;
    reusable = reuse ? engine : QString();
    return EmptyDatabase::open(engine, dataRoot, name, adminPassword(engine))
           && currentDatabase().ReloadTableStructures() == 1;
}

int addRow(int tableCode, const QStringList &columns, const QList<QVariant> &values)
{
    dbTable *table = systemTableByCode(tableCode);
    if (!table)
        return 0;
    sqlQuery q;
    // values.value(i) yields an invalid QVariant when the list is shorter than the columns, so a
    // missing value does not read out of range.
    for (int i = 0; i < columns.size(); ++i)
        q.insertUpdateSetColumnValByName(columns.at(i), values.value(i), table);
    return q.sqlInsert(table) == 1 ? q.lastInsertedID() : 0;
}

int addUser(const QString &login, bool active, const QString &groups, int onlineStatus, const QString &lastCheckOut)
{
    return addRow(4,
                  {QStringLiteral("loginName"), QStringLiteral("realName"), QStringLiteral("isActive"),
                   QStringLiteral("userGroupMemberships"), QStringLiteral("onlineStatus"),
                   QStringLiteral("lastCheckOutTime"), QStringLiteral("lastLogonTime")},
                  {login, login + QStringLiteral(" & Co"), active ? 1 : 0, groups, onlineStatus, lastCheckOut,
                   QStringLiteral("20240101080000")});
}

int addGroup(const QString &name, bool active, const QString &rights)
{
    return addRow(8, {QStringLiteral("groupName"), QStringLiteral("userGroupIsActive"), QStringLiteral("authSettings")},
                  {name, active ? 1 : 0, rights});
}

bool addUserCatalogs()
{
    struct Field {
        const char *title;
        const char *name;
        int dataType;
        int kind;
    };
    const QList<Field> builtIn = {{"ID", "ID", 10, 3},
                                  {"Created By", "sysCreatedBy", 35, 3},
                                  {"Created On", "sysCreatedOn", 22, 3},
                                  {"Modified By", "sysModifiedBy", 35, 3},
                                  {"Modified On", "sysModifiedOn", 22, 3},
                                  {"Record Owner", "sysOwnerID", 35, 1}};
    const QList<QPair<QString, QList<Field>>> catalogs = {
        {QStringLiteral("KT_Tasks"),
         {{"Title", "KC_Title", 1, 0}, {"Agent", "KC_Agent", 35, 0}, {"Due", "KC_Due", 22, 0}, {"Start", "KC_Start", 20, 0}}},
        {QStringLiteral("KT_Notes"), {{"Reviewer", "KC_Reviewer", 35, 0}}},
    };
    sqlQuery q;
    for (const auto &catalog : catalogs) {
        // mid(3) drops the KT_ prefix, so KT_Tasks is registered under the title Tasks.
        if (q.sqlCreateTable(catalog.first) != 1
            || q.directInsertIntoSysTables(catalog.first.mid(3), catalog.first.mid(3), catalog.first, 1, 0, true) != 1)
            return false;
        // Taken before the loop, whose own inserts go through the same q.
        const int tableID = q.lastInsertedID();
        for (const Field &f : builtIn + catalog.second) {
            const QString name = QString::fromLatin1(f.name);
            // ID is only registered; the other columns are both created and registered.
            if (name != QLatin1String("ID")
                && q.sqlCreateColumn(catalog.first, name, f.dataType, f.dataType == 1 ? QString() : QStringLiteral("0"),
                                     false) != 1)
                return false;
            if (q.directInsertIntoSysColumns(QString::fromLatin1(f.title), name, tableID, f.dataType, f.kind, QString())
                != 1)
                return false;
        }
    }
    return currentDatabase().ReloadTableStructures() == 1;
}

SqlResult run(const QString &sql)
{
    return currentConnection().Execute(sql);
}

QList<QStringList> rows(const QString &sql)
{
    const SqlResult result = run(sql);
    if (!result.ok)
        return {{QStringLiteral("<error> ") + result.errorText}};
    QList<QStringList> out;
    for (int r = 0; r < result.rowCount(); ++r) {
        QStringList row;
        // SqlResult takes the column first, then the row.
        for (int c = 0; c < result.columnCount(); ++c)
            row << result.value(c, r).toString();
        out.append(row);
    }
    return out;
}

QString one(const QString &sql)
{
    const QList<QStringList> r = rows(sql);
    return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
}

int count(const QString &sql)
{
    const SqlResult result = run(sql);
    // -1 keeps a failed select apart from one without rows, which gives 0.
    return result.ok ? result.rowCount() : -1;
}

} // namespace UsersFixture

TraceCounter::TraceCounter()
{
    // The handler keeps a pointer to this object, so the destructor has to put ReportError back
    // before the lists go. A copy would not be the object that receives the reports.
    setTraceReporter([this](int procNo, int, int, const QString &description, const QString &) {
        m_reports << procNo;
        m_descriptions << description;
    });
}

TraceCounter::~TraceCounter()
{
    setTraceReporter(ReportError);
}
