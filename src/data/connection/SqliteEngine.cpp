#include "data/connection/SqliteEngine.h"

#include "data/connection/dbConnection.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <cstring>

namespace {

QList<SqliteEngine::SessionHook> &sessionHooks()
{
    static QList<SqliteEngine::SessionHook> hooks;
    return hooks;
}

// A stored text as the driver gives it: a leading byte-order mark is kept as a character.
QString storedText(const char *bytes, int size)
{
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        return QChar(0xFEFF) + QString::fromUtf8(bytes + 3, size - 3);
    return QString::fromUtf8(bytes, size);
}

// The value of a result column as the driver gives it; a database null as an invalid QVariant.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QVariant(text ? storedText(text, sqlite3_column_bytes(statement, column)) : QString());
    }
    }
}

// The cells of the row a statement stands on, as the driver would give them.
class StatementCells : public SqlRow::Cells
{
public:
    explicit StatementCells(sqlite3_stmt *statement) : m_statement(statement) {}
    QVariant cell(int column) const override { return columnValue(m_statement, column); }

private:
    sqlite3_stmt *const m_statement;
};

} // namespace

bool SqliteEngine::readRowsDirectly(QSqlDatabase &db, const QString &sql, const SqlRowHandler &eachRow,
                                    SqlResult *result, int *rowsHandedOut) const
{
    const QSqlDriver *driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.data());
    if (!connection)
        return false;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *rest = nullptr;
    const int prepared = sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, &rest);
    const auto finalize = qScopeGuard([statement] { sqlite3_finalize(statement); });
    if (prepared != SQLITE_OK || !statement)
        return false;
    // One statement that only reads, and gives columns.
    for (; rest && *rest; ++rest) {
        if (!std::strchr(" \t\r\n;", *rest))
            return false;
    }
    const int columns = sqlite3_column_count(statement);
    if (columns == 0 || !sqlite3_stmt_readonly(statement))
        return false;

    QStringList names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        // As the driver names a column: without quotes and without a qualifier.
        QString name = QString::fromUtf8(sqlite3_column_name(statement, c)).remove(QLatin1Char('"'));
        names << name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
    }
    const StatementCells cells(statement);
    SqlRow row(names, cells);
    int handedOut = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        row.nextRow();
        ++handedOut;
        if (rowsHandedOut)
            ++*rowsHandedOut;
        eachRow(row);
    }
    if (step != SQLITE_DONE) {
        if (handedOut == 0)
            return false;  // nothing handed out yet: the driver runs it again and reports
        result->ok = false;
        result->errorCode = QString::number(step);
        result->errorText = QString::fromUtf8(sqlite3_errmsg(connection)) + QStringLiteral(" Unable to fetch row");
        return true;
    }
    result->ok = true;
    result->columnNames = names;
    return true;
}

void SqliteEngine::addSessionHook(SessionHook hook)
{
    if (hook && !sessionHooks().contains(hook))
        sessionHooks().append(hook);
}

void SqliteEngine::openExistingFile(QSqlDatabase &db, const QString &path, int busyTimeoutMs,
                                    bool readOnly)
{
    // A URI with mode=rw makes the engine refuse a missing file instead of creating it.
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)
                       + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
}

bool SqliteEngine::configure(QSqlDatabase &db, const dbConnection &conn, QString *error) const
{
    Q_UNUSED(error);
    openExistingFile(db, conn.getLocalDBfullPath(), conn.busyTimeoutMs());
    return true;
}

bool SqliteEngine::prepareSession(QSqlDatabase &db, QString *error) const
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
        *error = q.lastError().text();
        return false;
    }
    q.finish();  // no statement may be active while functions are registered
    for (SessionHook hook : sessionHooks()) {
        if (!hook(db, error))
            return false;
    }
    return true;
}
