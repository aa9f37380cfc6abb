#pragma once

#include "TestPg.h"

#include <QString>

class dbConnection;

// Points the program's connection (currentConnection) at a fresh database and opens it,
// closing what it had open and emptying the result cache first. False, with a warning that
// says why, when the database cannot be made or opened.
namespace TestConnection {

// An empty local database file `fileName` in the db/ folder of the data root (replaced when
// it exists).
bool openNewLocal(const QString &dataRoot, const QString &fileName);

// A fresh database of that name on the test PostgreSQL server.
bool openNewServer(const QString &databaseName);

// Points a connection at a database of the test PostgreSQL server (it is not opened here).
void pointAtServer(dbConnection &conn, const TestPg::Params &p);

// Points another connection at the database the program's connection has open (it is not
// opened here).
void pointAtOpenDatabase(dbConnection &conn);

// openNewLocal for "sqlite", openNewServer for "postgres".
bool openNew(const QString &engine, const QString &dataRoot, const QString &name);

// For a test's worker process, another workstation on the test's database: opens provider "2"'s
// serverDatabase on the test server or else the local file fileName in the db/ folder of the
// data root (waiting up to 20 s for a busy file), as the user "ann" (7), and loads the model.
// Empty when done, else what failed.
QString openAsWorker(const QString &provider, const QString &dataRoot, const QString &fileName,
                     const QString &serverDatabase);

} // namespace TestConnection
