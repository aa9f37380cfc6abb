#pragma once

#include <QString>
#include <QStringList>

// The private PostgreSQL server that scripts/test starts for a run. Its connection values
// come from QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE.
// QV_PG_REQUIRED=1 (set by scripts/test) makes a missing server a failure, not a skip.
namespace TestPg {

struct Params {
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;
};

bool configured();
bool required();
Params params();

// Drops and creates a database of that name on the test server, so that test executables
// running side by side never share one; with a template, as a copy of that database (which must
// have no open connection). Returns the parameters for it, or an empty database name and the
// reason in `error`.
Params freshDatabase(const QString &name, QString *error = nullptr, const QString &templateName = QString());

// Runs the statements in order on the server's own database (QV_PG_DATABASE) through a
// connection of their own, stopping at the first that fails; false with the reason in `error`.
bool runOnServer(const QStringList &statements, QString *error = nullptr);

// In a _data function: the column "engine" with a row for each engine, "sqlite" and "postgres".
void addEngineRows();

} // namespace TestPg

// In a test function: fails when the server is required but missing, skips otherwise.
#define QV_REQUIRE_PG()                                                                            \
    do {                                                                                           \
        if (!TestPg::configured()) {                                                               \
            if (TestPg::required())                                                                \
                QFAIL("The test PostgreSQL server is required but not configured");                \
            QSKIP("No test PostgreSQL server (run scripts/test)");                                 \
        }                                                                                          \
    } while (false)
