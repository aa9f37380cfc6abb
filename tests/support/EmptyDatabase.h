#pragma once

#include "TestPg.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// A new database of either engine ("sqlite" or "postgres") holding the system tables of an empty
// database (SchemaCreator), opened as the program's connection without loading the model: a
// copy of one made once per run, engine and name (a file copy under the data root's db/
// folder, a server database made from a template). The connection's data root (its store and
// cache folders) is the given one for either engine. False with a warning when it cannot be made.
namespace EmptyDatabase {

bool open(const QString &engine, const QString &dataRoot, const QString &name,
          const QString &adminPassword = QStringLiteral("empty-secret"));

// The same with the catalogs and fields loaded into the model.
bool openLoaded(const QString &engine, const QString &dataRoot, const QString &name);

// Inserts a row of the system table of that code through the statement builder (column names and
// values); the new row's identifier, 0 on failure.
int insertRow(int tableCode, const QList<std::pair<QString, QVariant>> &values);

} // namespace EmptyDatabase

// In a test function: opens an empty database of the engine with its catalogs and fields loaded;
// a PostgreSQL row needs the test server.
#define QV_OPEN_EMPTY(engine, dataRoot, name)                                                      \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(EmptyDatabase::openLoaded((engine), (dataRoot), (name)));                          \
    } while (false)
