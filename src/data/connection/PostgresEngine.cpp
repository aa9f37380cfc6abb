#include "data/connection/PostgresEngine.h"

#include "data/connection/dbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <libpq-fe.h>

#include <cstring>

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

QString &foundTurkishCollation()
{
    static QString name;
    return name;
}

} // namespace

QString PostgresEngine::turkishCollation()
{
    return foundTurkishCollation();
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
    // Texts compare with Turkish casing under the Turkish character set, where the server has
    // an ICU collation for it.
    foundTurkishCollation().clear();
    if (q.exec(QStringLiteral("SELECT collname FROM pg_collation WHERE collname = 'tr-x-icu'")) && q.next())
        foundTurkishCollation() = q.value(0).toString();
    return true;
}

void PostgresEngine::completeTexts(const QSqlQuery &q, SqlResult &result) const
{
    const QSqlResult *driverResult = q.result();
    const QVariant handle = driverResult ? driverResult->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "pg_result*") != 0)
        return;
    const PGresult *raw = *static_cast<PGresult *const *>(handle.data());
    if (!raw || PQntuples(raw) != result.rowCount() || PQnfields(raw) != result.columnCount())
        return;
    for (int c = 0; c < result.columnCount(); ++c) {
        QVariantList &column = result.matrix[c];
        for (int r = 0; r < column.size(); ++r) {
            QVariant &cell = column[r];
            if (cell.typeId() != QMetaType::QString || PQgetlength(raw, r, c) < 3)
                continue;
            if (std::memcmp(PQgetvalue(raw, r, c), "\xEF\xBB\xBF", 3) == 0)
                cell = QString(QChar(0xFEFF) + cell.toString());
        }
    }
}

void PostgresEngine::completeRowTexts(const QSqlQuery &q, SqlRow &row) const
{
    const QSqlResult *driverResult = q.result();
    const QVariant handle = driverResult ? driverResult->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "pg_result*") != 0)
        return;
    const PGresult *raw = *static_cast<PGresult *const *>(handle.data());
    const int r = q.at();
    if (!raw || r < 0 || r >= PQntuples(raw) || PQnfields(raw) != row.columnCount())
        return;
    QVariantList &values = row.values();
    for (int c = 0; c < row.columnCount(); ++c) {
        QVariant &cell = values[c];
        if (cell.typeId() != QMetaType::QString || PQgetlength(raw, r, c) < 3)
            continue;
        if (std::memcmp(PQgetvalue(raw, r, c), "\xEF\xBB\xBF", 3) == 0)
            cell = QString(QChar(0xFEFF) + cell.toString());
    }
}
