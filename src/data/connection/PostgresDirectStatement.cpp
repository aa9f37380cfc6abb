#include "data/connection/PostgresDirectStatement.h"

#include <QSqlDriver>
#include <QtEndian>

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Type identifiers of the server's built-in types (pg_type).
enum : Oid {
    oidBool = 16,
    oidBytea = 17,
    oidName = 19,
    oidInt8 = 20,
    oidInt2 = 21,
    oidInt4 = 23,
    oidText = 25,
    oidFloat4 = 700,
    oidFloat8 = 701,
    oidUnknown = 705,
    oidBpchar = 1042,
    oidVarchar = 1043,
};

constexpr int textFormat = 0;
constexpr int binaryFormat = 1;
// The session's table of the contents of one statement, emptied after it.
const char contentsTable[] = "qv_bound_contents";
// The copy sends a content in pieces of this size: the client library never holds a whole
// large file in its buffer.
constexpr qsizetype copyPieceBytes = 1024 * 1024;

struct ResultDeleter {
    void operator()(PGresult *res) const { PQclear(res); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The client library's session behind the driver's connection; nullptr when there is none.
PGconn *sessionOf(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || !db.isOpen())
        return nullptr;
    const QVariant handle = driver->handle();
    // The driver names the type as the client library's header spells its struct.
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "pg_conn*") != 0 && std::strcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.data());
}

bool holdsBytes(const QVariant &value)
{
    return value.typeId() == QMetaType::QByteArray && !value.isNull();
}

// The failure of a statement of the session (res may be nullptr) into result; false.
bool failed(PGconn *session, const PGresult *res, SqlResult &result)
{
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    result.ok = false;
    result.errorCode = state ? QString::fromLatin1(state) : QString();
    const char *message = res ? PQresultErrorMessage(res) : nullptr;
    result.errorText = QString::fromUtf8(message && *message ? message : PQerrorMessage(session)).trimmed();
    result.connectionLost = PQstatus(session) == CONNECTION_BAD || result.errorCode.startsWith(QLatin1String("08"))
                            || result.errorCode.startsWith(QLatin1String("57P0"));
    return false;
}

// Runs a statement of the helper steps without parameters; false, with the failure in result.
bool runPlain(PGconn *session, const char *sql, SqlResult &result, Result *kept = nullptr)
{
    Result res(PQexec(session, sql));
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return failed(session, res.get(), result);
    if (kept)
        *kept = std::move(res);
    return true;
}

// True when the session has (or may make) its contents table; false where it may not make
// temporary tables, or the check failed (result then holds the failure: *broken).
bool contentsTableReady(PGconn *session, SqlResult &result, bool *broken)
{
    *broken = false;
    Result found;
    if (!runPlain(session,
                  "SELECT to_regclass('pg_temp.qv_bound_contents') IS NOT NULL, "
                  "has_database_privilege(current_database(), 'TEMP')",
                  result, &found)) {
        *broken = true;
        return false;
    }
    const bool exists = PQntuples(found.get()) == 1 && *PQgetvalue(found.get(), 0, 0) == 't';
    const bool mayMake = PQntuples(found.get()) == 1 && *PQgetvalue(found.get(), 0, 1) == 't';
    if (exists)
        return true;
    if (!mayMake)
        return false;
    if (!runPlain(session, "CREATE TEMP TABLE qv_bound_contents (slot integer, content bytea)", result)) {
        *broken = true;
        return false;
    }
    return true;
}

// Copies the contents into the session's table, the first as slot 1; false, with the failure
// in result.
bool copyContents(PGconn *session, const QList<QByteArray> &contents, SqlResult &result)
{
    Result started(PQexec(session, "COPY qv_bound_contents (slot, content) FROM STDIN (FORMAT binary)"));
    if (!started || PQresultStatus(started.get()) != PGRES_COPY_IN)
        return failed(session, started.get(), result);
    started.reset();
    bool sent = true;
    const auto put = [&](const char *data, qsizetype size) {
        for (qsizetype at = 0; sent && at < size; at += copyPieceBytes)
            sent = PQputCopyData(session, data + at, int(std::min(copyPieceBytes, size - at))) == 1;
    };
    const auto putInt32 = [&](qint32 value) {
        const qint32 big = qToBigEndian(value);
        put(reinterpret_cast<const char *>(&big), sizeof big);
    };
    const auto putInt16 = [&](qint16 value) {
        const qint16 big = qToBigEndian(value);
        put(reinterpret_cast<const char *>(&big), sizeof big);
    };
    // The signature, no flags, no header extension.
    put("PGCOPY\n\377\r\n\0", 11);
    putInt32(0);
    putInt32(0);
    for (int i = 0; i < contents.size(); ++i) {
        putInt16(2);
        putInt32(4);
        putInt32(i + 1);
        putInt32(qint32(contents.at(i).size()));
        put(contents.at(i).constData(), contents.at(i).size());
    }
    putInt16(-1);
    if (PQputCopyEnd(session, sent ? nullptr : "the contents could not be sent") != 1)
        return failed(session, nullptr, result);
    bool ok = sent;
    Result last;
    while (PGresult *res = PQgetResult(session)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            ok = false;
        last.reset(res);
    }
    return ok ? true : failed(session, last.get(), result);
}

// A bound value as a text parameter: its bytes, whether it is NULL, and its type (0: the
// server infers it).
struct Parameter {
    QByteArray bytes;
    bool null = false;
    int format = textFormat;
    Oid type = 0;
};

Parameter parameterOf(const QVariant &value)
{
    Parameter p;
    if (value.typeId() == QMetaType::QByteArray) {
        p.format = binaryFormat;
        p.type = oidBytea;
    }
    if (!value.isValid() || value.isNull()) {
        p.null = true;
        return p;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        p.bytes = value.toByteArray();
        break;
    case QMetaType::Bool:
        p.bytes = value.toBool() ? "true" : "false";
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        p.bytes = QByteArray::number(value.toDouble(), 'g', 17);
        break;
    default:
        p.bytes = value.toString().toUtf8();
        break;
    }
    return p;
}

// One cell of a binary result as the driver would give it; false for a type not read here.
bool binaryCell(const PGresult *res, int row, int column, QVariant *cell)
{
    if (PQgetisnull(res, row, column)) {
        *cell = QVariant();
        return true;
    }
    const char *data = PQgetvalue(res, row, column);
    const int length = PQgetlength(res, row, column);
    const auto sized = [length](int size) { return length == size; };
    switch (PQftype(res, column)) {
    case oidBytea:
        *cell = QByteArray(data, length);
        return true;
    case oidText:
    case oidVarchar:
    case oidBpchar:
    case oidName:
    case oidUnknown:
        *cell = QString::fromUtf8(data, length);
        return true;
    case oidBool:
        *cell = data[0] != 0;
        return sized(1);
    case oidInt2:
        *cell = sized(2) ? int(qFromBigEndian<qint16>(data)) : 0;
        return sized(2);
    case oidInt4:
        *cell = sized(4) ? int(qFromBigEndian<qint32>(data)) : 0;
        return sized(4);
    case oidInt8:
        *cell = sized(8) ? qlonglong(qFromBigEndian<qint64>(data)) : 0;
        return sized(8);
    case oidFloat4: {
        if (!sized(4))
            return false;
        const quint32 bits = qFromBigEndian<quint32>(data);
        float number = 0;
        std::memcpy(&number, &bits, sizeof number);
        *cell = double(number);
        return true;
    }
    case oidFloat8: {
        if (!sized(8))
            return false;
        const quint64 bits = qFromBigEndian<quint64>(data);
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        *cell = number;
        return true;
    }
    default:
        return false;
    }
}

// The rows (or the changed row count) of a statement that ran into result.
void readResult(const PGresult *res, SqlResult &result)
{
    result.ok = true;
    if (PQresultStatus(res) == PGRES_COMMAND_OK) {
        result.rowsAffected = QByteArray(PQcmdTuples(const_cast<PGresult *>(res))).toInt();
        return;
    }
    const int columns = PQnfields(res);
    const int rows = PQntuples(res);
    for (int c = 0; c < columns; ++c)
        result.columnNames << QString::fromUtf8(PQfname(res, c));
    result.matrix.resize(columns);
    for (int c = 0; c < columns; ++c) {
        QVariantList &column = result.matrix[c];
        column.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            QVariant cell;
            if (!binaryCell(res, r, c, &cell)) {
                const QString name = QString::fromUtf8(PQfname(res, c));
                const Oid type = PQftype(res, c);
                result = SqlResult();
                result.errorText = QStringLiteral("The column %1 (type %2) is not read in binary form").arg(name).arg(type);
                return;
            }
            column.append(std::move(cell));
        }
    }
    result.rowsAffected = rows;
}

} // namespace

QString PostgresDirectStatement::replacedMarkers(const QString &sql, const std::function<QString(int)> &markerText,
                                                 int *count)
{
    QString replaced;
    replaced.reserve(sql.size() + 16);
    int markers = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            replaced += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            replaced += c;
        } else if (c == QLatin1Char('?')) {
            replaced += markerText(markers++);
        } else {
            replaced += c;
        }
    }
    if (count)
        *count = markers;
    return replaced;
}

bool PostgresDirectStatement::run(QSqlDatabase &db, const QString &sql, const QVariantList &boundValues, SqlResult &result)
{
    PGconn *session = sessionOf(db);
    if (!session)
        return false;
    result = SqlResult();
    bool anyBytes = false;
    for (const QVariant &value : boundValues)
        anyBytes = anyBytes || holdsBytes(value);
    bool broken = false;
    const bool viaTable = anyBytes && contentsTableReady(session, result, &broken);
    if (broken)
        return true;

    // The contents copied into the table stand in for their markers; the other values are
    // parameters.
    QList<QByteArray> contents;
    std::vector<Parameter> parameters;
    const auto markerText = [&](int place) -> QString {
        if (place >= boundValues.size())
            return QStringLiteral("NULL");
        const QVariant &value = boundValues.at(place);
        if (viaTable && holdsBytes(value)) {
            contents << value.toByteArray();
            return QStringLiteral("(SELECT content FROM %1 WHERE slot = %2)")
                .arg(QLatin1String(contentsTable))
                .arg(contents.size());
        }
        parameters.push_back(parameterOf(value));
        return QLatin1Char('$') + QString::number(parameters.size());
    };
    int markers = 0;
    const QByteArray text = replacedMarkers(sql, markerText, &markers).toUtf8();
    if (markers != boundValues.size()) {
        result.errorText = QStringLiteral("The statement has %1 markers for %2 values").arg(markers).arg(boundValues.size());
        return true;
    }
    if (viaTable && !copyContents(session, contents, result))
        return true;

    std::vector<Oid> types;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Parameter &p : parameters) {
        types.push_back(p.type);
        values.push_back(p.null ? nullptr : p.bytes.constData());
        lengths.push_back(int(p.bytes.size()));
        formats.push_back(p.format);
    }
    const Result res(PQexecParams(session, text.constData(), int(parameters.size()), types.data(), values.data(),
                                  lengths.data(), formats.data(), binaryFormat));
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        readResult(res.get(), result);
    else
        failed(session, res.get(), result);
    // The contents go at once; in a transaction that failed the rollback takes them.
    if (viaTable && PQtransactionStatus(session) != PQTRANS_INERROR) {
        SqlResult ignored;
        runPlain(session, "TRUNCATE qv_bound_contents", ignored);
    }
    return true;
}
