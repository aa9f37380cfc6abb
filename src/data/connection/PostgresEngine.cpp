#include "data/connection/PostgresEngine.h"

#include "data/connection/SqlErrorLog.h"
#include "data/connection/TextCollation.h"
#include "data/connection/PostgresDirectStatement.h"
#include "data/connection/dbConnection.h"

#include <QMutex>
#include <QSet>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <libpq-fe.h>

#include <cstring>
#include <limits>
#include <vector>

int PostgresEngine::portFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 5432;
    bool ok = false;
    const int port = trimmed.toInt(&ok);
    return (ok && port > 0 && port <= 65535) ? port : -1;
}

bool PostgresEngine::configure(QSqlDatabase &db, const dbConnection &conn, QString *error) const
{
    const int port = portFromText(conn.sRemotePort);
    if (port < 0) {
        *error = QStringLiteral("Invalid server port");
        return false;
    }
    // The instance name has no meaning for this server and is not used.
    db.setHostName(conn.sRemoteHostName.trimmed());
    db.setPort(port);
    db.setDatabaseName(conn.sRemoteDBName);
    db.setUserName(conn.sRemoteUname);
    db.setPassword(conn.sRemotePass);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    return true;
}

namespace {

// The ICU collations of the server, as the last session prepared found them; a session may be
// prepared on another thread than the one writing statements.
QMutex collationsLock;

QSet<QString> &foundCollations()
{
    static QSet<QString> names;
    return names;
}

} // namespace

QString PostgresEngine::turkishCollation()
{
    const QString turkish = QStringLiteral("tr-x-icu");
    const QMutexLocker lock(&collationsLock);
    return foundCollations().contains(turkish) ? turkish : QString();
}

QString PostgresEngine::sortCollation()
{
    const QMutexLocker lock(&collationsLock);
    return TextCollation::serverName(foundCollations());
}

bool PostgresEngine::prepareSession(QSqlDatabase &db, QString *error) const
{
    QSqlQuery q(db);
    for (const char *statement : {"SET standard_conforming_strings = on",
                                  "SET client_encoding = 'UTF8'"}) {
        if (!q.exec(QString::fromLatin1(statement))) {
            *error = q.lastError().text();
            return false;
        }
    }
    // Texts sort by the server's ICU collation of the user's language, and compare with Turkish
    // casing under the Turkish character set where the server has an ICU collation for it.
    QSet<QString> collations;
    if (q.exec(QStringLiteral("SELECT collname FROM pg_collation WHERE collprovider = 'i'"))) {
        while (q.next())
            collations.insert(q.value(0).toString());
    }
    q.finish();
    {
        const QMutexLocker lock(&collationsLock);
        foundCollations() = collations;
    }
    // A server without the language's collation sorts in the common order, or by the database's
    // own collation where it has no ICU collation at all: noted in the log.
    const QString sorted = TextCollation::serverName(collations);
    if (sorted != TextCollation::languageServerName())
        WriteSqlErrorLog(QString(),
                         QStringLiteral("The server has no collation \"%1\": texts sort by %2")
                             .arg(TextCollation::languageServerName(),
                                  sorted.isEmpty() ? QStringLiteral("the database's own collation")
                                                   : QLatin1Char('"') + sorted + QLatin1Char('"')),
                         QString());
    return true;
}

namespace {

// The client library's result behind the driver's, or nullptr where the driver has none.
const PGresult *rawResult(const QSqlQuery &q)
{
    const QSqlResult *driverResult = q.result();
    const QVariant handle = driverResult ? driverResult->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "pg_result*") != 0)
        return nullptr;
    return *static_cast<PGresult *const *>(handle.data());
}

bool startsWithByteOrderMark(const char *bytes, int length)
{
    return length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0;
}

// Puts back the byte-order mark that the driver's decoding dropped from a text cell.
void completeText(const PGresult *raw, int row, int column, QVariant &cell)
{
    if (cell.typeId() != QMetaType::QString)
        return;
    if (startsWithByteOrderMark(PQgetvalue(raw, row, column), PQgetlength(raw, row, column)))
        cell = QString(QChar(0xFEFF) + cell.toString());
}

// The cells of the row a driver's query stands on, each completed as it is read.
class CompletedCells : public SqlRow::Cells
{
public:
    CompletedCells(const QSqlQuery &q, int columns) : m_query(q), m_columns(columns) {}

    QVariant cell(int column) const override
    {
        QVariant value = ConnectionEngine::driverValue(m_query, column);
        if (value.typeId() != QMetaType::QString)
            return value;
        // The driver's result is looked up once a row: it holds every row of the result.
        const int r = m_query.at();
        if (r != m_rawRow) {
            m_rawRow = r;
            m_raw = rawResult(m_query);
            if (m_raw && (r < 0 || r >= PQntuples(m_raw) || PQnfields(m_raw) != m_columns))
                m_raw = nullptr;
        }
        if (m_raw)
            completeText(m_raw, r, column, value);
        return value;
    }

private:
    const QSqlQuery &m_query;
    const int m_columns;
    mutable int m_rawRow = std::numeric_limits<int>::min();  // none looked up yet
    mutable const PGresult *m_raw = nullptr;
};

} // namespace

void PostgresEngine::completeTexts(const QSqlQuery &q, SqlResult &result) const
{
    const PGresult *raw = rawResult(q);
    if (!raw || PQntuples(raw) != result.rowCount() || PQnfields(raw) != result.columnCount())
        return;
    for (int c = 0; c < result.columnCount(); ++c) {
        QVariantList &column = result.matrix[c];
        for (int r = 0; r < column.size(); ++r)
            completeText(raw, r, c, column[r]);
    }
}

namespace {

// The column types whose cells are read here as the driver reads them.
enum : Oid { oidName = 19, oidInt2 = 21, oidInt4 = 23, oidText = 25, oidBpchar = 1042, oidVarchar = 1043 };
enum class CellKind { Driver, Whole, Text };

CellKind cellKindOf(Oid type)
{
    switch (type) {
    case oidInt2:
    case oidInt4:
        return CellKind::Whole;
    case oidName:
    case oidText:
    case oidBpchar:
    case oidVarchar:
        return CellKind::Text;
    default:
        return CellKind::Driver;
    }
}

// The int the driver makes of a whole number the server wrote (digits after an optional minus).
int wholeOfText(const char *text)
{
    const bool negative = *text == '-';
    if (negative)
        ++text;
    quint32 value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + quint32(*text - '0');
    return int(negative ? 0u - value : value);
}

// Reads the cell into a value that already holds the kind's type (an int or a text), in place.
void readCell(const PGresult *raw, int row, int column, CellKind kind, QVariant &cell)
{
    const char *value = PQgetvalue(raw, row, column);
    // A null reads as an empty value; only an empty one is asked about.
    if (*value == '\0' && PQgetisnull(raw, row, column)) {
        cell = QVariant();
        return;
    }
    if (kind == CellKind::Whole) {
        cell.setValue(wholeOfText(value));
        return;
    }
    const int length = PQgetlength(raw, row, column);
    QString text = QString::fromUtf8(value, length);
    // What completeText() puts back, from the bytes at hand.
    if (startsWithByteOrderMark(value, length))
        text.prepend(QChar(0xFEFF));
    cell.setValue(std::move(text));
}

} // namespace

void PostgresEngine::readRows(QSqlQuery &q, SqlResult &result) const
{
    const PGresult *raw = rawResult(q);
    const int columns = result.columnCount();
    if (!raw || PQnfields(raw) != columns || q.size() != PQntuples(raw) || q.at() != QSql::BeforeFirstRow) {
        ConnectionEngine::readRows(q, result);
        return;
    }
    std::vector<CellKind> kinds(size_t(columns), CellKind::Driver);
    bool byDriver = false;
    for (int c = 0; c < columns; ++c) {
        kinds[size_t(c)] = cellKindOf(PQftype(raw, c));
        byDriver = byDriver || kinds[size_t(c)] == CellKind::Driver;
    }
    const int rows = PQntuples(raw);
    std::vector<QVariant *> cells(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const CellKind kind = kinds[size_t(c)];
        result.matrix[c].resize(rows, kind == CellKind::Whole  ? QVariant(0)
                                      : kind == CellKind::Text ? QVariant(QString())
                                                               : QVariant());
        cells[size_t(c)] = result.matrix[c].data();
    }
    for (int r = 0; r < rows; ++r) {
        // The driver stands on the row only for the columns it reads.
        if (byDriver && !q.seek(r)) {
            for (QVariantList &column : result.matrix)
                column.resize(r);
            return;
        }
        for (int c = 0; c < columns; ++c) {
            const CellKind kind = kinds[size_t(c)];
            QVariant &cell = cells[size_t(c)][r];
            if (kind != CellKind::Driver) {
                readCell(raw, r, c, kind, cell);
            } else {
                // A text the driver read gets back what its decoding lost.
                cell = driverValue(q, c);
                completeText(raw, r, c, cell);
            }
        }
    }
}

std::unique_ptr<SqlRow::Cells> PostgresEngine::driverCells(const QSqlQuery &q, int columns) const
{
    return std::make_unique<CompletedCells>(q, columns);
}

bool PostgresEngine::runWithBinaryValues(QSqlDatabase &db, const QString &sql, const QVariantList &boundValues,
                                         SqlResult *result) const
{
    return PostgresDirectStatement::run(db, sql, boundValues, *result);
}
