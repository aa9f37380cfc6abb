#include "data/connection/SqliteEngine.h"

#include "data/connection/TextCollation.h"
#include "data/connection/YieldingWork.h"
#include "data/connection/dbConnection.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The most rows a prepared statement's columns are made ready for before its next run.
constexpr int longestReservedRun = 10000;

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

// The value of a result column as the driver gives it, handed to `make` as what a QVariant is
// made from (nothing for a database null, which is an invalid QVariant).
template <class Make>
auto withColumnValue(sqlite3_stmt *statement, int column, Make &&make)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return make(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return make(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return make();
    case SQLITE_BLOB:
        return make(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                               sqlite3_column_bytes(statement, column)));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return make(text ? storedText(text, sqlite3_column_bytes(statement, column)) : QString());
    }
    }
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    return withColumnValue(statement, column,
                           [](auto &&...value) { return QVariant(std::forward<decltype(value)>(value)...); });
}

// The same value made in its place at the end of a result column.
void appendColumnValue(QVariantList &cells, sqlite3_stmt *statement, int column)
{
    withColumnValue(statement, column,
                    [&cells](auto &&...value) { cells.emplaceBack(std::forward<decltype(value)>(value)...); });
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

// A database null as the driver binds one: an invalid value, or a null text or byte array.
bool isNullValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return static_cast<const QString *>(value.constData())->isNull();
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QByteArray)
        return static_cast<const QByteArray *>(value.constData())->isNull();
    return false;
}

// A statement prepared on the file's own handle: bound and stepped there for every run, without
// the driver's per-run set-up of its result.
class SqlitePreparedStatement : public ConnectionEngine::PreparedStatement
{
public:
    // returnsNewID: the text was an INSERT ending in "RETURNING ID" that was prepared without
    // it; each run gives the new rows' IDs as that clause would (ID is the row's own key), without
    // the temporary table the engine fills for a RETURNING clause: the rows of one statement are
    // numbered one after the other up to the last one's.
    SqlitePreparedStatement(sqlite3 *connection, sqlite3_stmt *statement, bool returnsNewID)
        : m_connection(connection), m_statement(statement), m_returnsNewID(returnsNewID)
    {
        m_texts.resize(sqlite3_bind_parameter_count(statement));
    }
    ~SqlitePreparedStatement() override { sqlite3_finalize(m_statement); }

    void run(const QVariantList &boundValues, SqlResult &result) override
    {
        // Every marker is bound below (the counts must agree), so no earlier value stays.
        sqlite3_reset(m_statement);
        // The engine's statement ends its work (and lets go of its locks) whichever way this ends.
        const auto reset = qScopeGuard([this] { sqlite3_reset(m_statement); });
        if (sqlite3_bind_parameter_count(m_statement) != boundValues.size()) {
            result.errorCode = QString::number(SQLITE_RANGE);
            result.errorText = QStringLiteral("Parameter count mismatch");
            return;
        }
        for (int i = 0; i < boundValues.size(); ++i) {
            if (!bind(i + 1, boundValues.at(i))) {
                fail(result);
                return;
            }
        }
        if (m_returnsNewID) {
            const int step = sqlite3_step(m_statement);
            if (step != SQLITE_DONE) {
                fail(result);
                return;
            }
            static const QStringList idColumn = {QStringLiteral("ID")};
            result.ok = true;
            result.columnNames = idColumn;
            const qlonglong last = sqlite3_last_insert_rowid(m_connection);
            const int rows = std::max(1, sqlite3_changes(m_connection));
            QVariantList ids;
            ids.reserve(rows);
            for (int row = rows - 1; row >= 0; --row)
                ids.append(QVariant(last - row));
            result.matrix = {ids};
            return;
        }
        const int columns = sqlite3_column_count(m_statement);
        if (columns > 0) {
            result.matrix.resize(columns);
            for (int c = 0; c < columns; ++c)
                result.columnNames << QString::fromUtf8(sqlite3_column_name(m_statement, c));
        }
        // A statement run again mostly gives as many rows as the last time (a page of a list):
        // its columns are made that long at once instead of growing row by row.
        for (QVariantList &column : result.matrix)
            column.reserve(m_rowsLastRun);
        int rows = 0;
        int step = SQLITE_ROW;
        QVariantList *const cells = result.matrix.data();
        while ((step = sqlite3_step(m_statement)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                appendColumnValue(cells[c], m_statement, c);
            ++rows;
        }
        if (step != SQLITE_DONE) {
            fail(result);
            return;
        }
        m_rowsLastRun = std::min(rows, longestReservedRun);
        result.ok = true;
        if (columns == 0)
            result.rowsAffected = sqlite3_changes(m_connection);
    }

private:
    bool bind(int position, const QVariant &value)
    {
        // The kinds every write binds first, without the general null test.
        const int type = value.typeId();
        if (type == QMetaType::LongLong && !value.isNull())
            return sqlite3_bind_int64(m_statement, position, *static_cast<const qlonglong *>(value.constData()))
                   == SQLITE_OK;
        if (isNullValue(value))
            return sqlite3_bind_null(m_statement, position) == SQLITE_OK;
        switch (type) {
        case QMetaType::QString: {
            const auto *text = static_cast<const QString *>(value.constData());
            // An ASCII text (most are) goes in as the file's own encoding, through a buffer this
            // position keeps from run to run; any other as it stands, the engine encoding it.
            // Either lives until the next run.
            QByteArray &bytes = m_texts[position - 1];
            if (asAscii(*text, bytes))
                return sqlite3_bind_text(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_STATIC)
                       == SQLITE_OK;
            return sqlite3_bind_text16(m_statement, position, text->utf16(), int(text->size() * sizeof(QChar)),
                                       SQLITE_STATIC)
                   == SQLITE_OK;
        }
        case QMetaType::QByteArray: {
            const auto *bytes = static_cast<const QByteArray *>(value.constData());
            return sqlite3_bind_blob(m_statement, position, bytes->constData(), int(bytes->size()), SQLITE_STATIC)
                   == SQLITE_OK;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
            return sqlite3_bind_int64(m_statement, position, value.toLongLong()) == SQLITE_OK;
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(m_statement, position, value.toDouble()) == SQLITE_OK;
        default: {
            const QByteArray text = value.toString().toUtf8();
            return sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT)
                   == SQLITE_OK;
        }
        }
    }
    // The text into bytes when every character is ASCII; false (bytes undefined) otherwise.
    static bool asAscii(const QString &text, QByteArray &bytes)
    {
        const qsizetype size = text.size();
        bytes.resize(size);
        const auto *from = reinterpret_cast<const char16_t *>(text.utf16());
        char *to = bytes.data();
        char16_t seen = 0;
        for (qsizetype i = 0; i < size; ++i) {
            seen |= from[i];
            to[i] = char(from[i]);
        }
        return seen < 0x80;
    }
    // The error as the driver reports a failed step.
    void fail(SqlResult &result) const
    {
        result.ok = false;
        result.matrix.clear();
        result.errorCode = QString::number(sqlite3_extended_errcode(m_connection) & 0xff);
        result.errorText = QString::fromUtf8(sqlite3_errmsg(m_connection)) + QStringLiteral(" Unable to fetch row");
    }

    sqlite3 *const m_connection;
    sqlite3_stmt *const m_statement;
    const bool m_returnsNewID;
    std::vector<QByteArray> m_texts;
    int m_rowsLastRun = 0;
};

// An INSERT whose text ends in "RETURNING ID": its length without that clause, else -1.
qsizetype insertWithoutReturningID(const QString &sql)
{
    static const QLatin1String clause(" RETURNING ID");
    const QStringView text = QStringView(sql).trimmed();
    if (!text.startsWith(QLatin1String("INSERT INTO "), Qt::CaseInsensitive)
        || !text.endsWith(clause, Qt::CaseInsensitive))
        return -1;
    return text.size() - clause.size() + (text.data() - sql.data());
}

// The file's own handle of a QSQLITE database; nullptr when the driver has none.
sqlite3 *fileHandle(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

} // namespace

std::unique_ptr<ConnectionEngine::PreparedStatement> SqliteEngine::prepare(QSqlDatabase &db, const QString &sql,
                                                                           SqlResult &failure) const
{
    sqlite3 *connection = fileHandle(db);
    if (!connection)
        return ConnectionEngine::prepare(db, sql, failure);
    const qsizetype withoutClause = insertWithoutReturningID(sql);
    const QByteArray text = (withoutClause < 0 ? sql : sql.left(withoutClause)).toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *rest = nullptr;
    const int prepared = sqlite3_prepare_v3(connection, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                            &statement, &rest);
    bool single = true;
    for (; prepared == SQLITE_OK && rest && *rest; ++rest) {
        if (!std::strchr(" \t\r\n;", *rest))
            single = false;
    }
    if (prepared != SQLITE_OK || !statement || !single) {
        failure.ok = false;
        failure.errorCode = QString::number(prepared == SQLITE_OK ? SQLITE_ERROR : prepared);
        failure.errorText = prepared == SQLITE_OK
                                ? QStringLiteral("A prepared statement holds one statement")
                                : QString::fromUtf8(sqlite3_errmsg(connection)) + QStringLiteral(" Unable to execute statement");
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::make_unique<SqlitePreparedStatement>(connection, statement, withoutClause >= 0);
}

bool SqliteEngine::dataVersion(const QSqlDatabase &db, unsigned *version)
{
    sqlite3 *connection = fileHandle(db);
    return connection && sqlite3_file_control(connection, "main", SQLITE_FCNTL_DATA_VERSION, version) == SQLITE_OK;
}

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
    return completeSession(db, error);
}

namespace {

// Waits for a lock another connection holds by trying again every two milliseconds, up to the
// connection's busy timeout (the argument, in milliseconds). The engine's own wait tries less and
// less often the longer it waits, so that a connection writing one short transaction after
// another (the worker that makes indexes) could keep a waiting writer out for all of its work.
int waitForLock(void *timeoutMs, int tries)
{
    constexpr int stepMs = 2;
    const qint64 waited = qint64(tries) * stepMs;
    if (waited >= reinterpret_cast<qintptr>(timeoutMs))
        return 0;
    // The program's own work beside the connection gives way after a moment.
    YieldingWork::programWaited(int(std::min<qint64>(waited, std::numeric_limits<int>::max())));
    sqlite3_sleep(stepMs);
    return 1;
}

// The busy timeout a connection was opened with (QSQLITE_BUSY_TIMEOUT), 5 seconds otherwise.
qintptr busyTimeoutOf(const QSqlDatabase &db)
{
    for (const QString &option : db.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = option.trimmed();
        if (trimmed.startsWith(QLatin1String("QSQLITE_BUSY_TIMEOUT="))) {
            bool ok = false;
            const int ms = trimmed.mid(21).toInt(&ok);
            if (ok && ms >= 0)
                return ms;
        }
    }
    return 5000;
}

} // namespace

bool SqliteEngine::completeSession(QSqlDatabase &db, QString *error)
{
    sqlite3 *connection = fileHandle(db);
    if (!connection) {
        *error = QStringLiteral("The database driver gives no SQLite handle");
        return false;
    }
    sqlite3_busy_handler(connection, waitForLock, reinterpret_cast<void *>(busyTimeoutOf(db)));
    if (!TextCollation::install(connection, error))
        return false;
    for (SessionHook hook : sessionHooks()) {
        if (!hook(db, error))
            return false;
    }
    return true;
}
