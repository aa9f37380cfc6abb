#pragma once

#include "templates/SystemSchema.h"

#include <QList>
#include <QString>
#include <QStringList>

// Readings of the open database (currentConnection()) that tests compare: the walk of its
// system tables against a description or another database, and full dumps that show whether
// anything changed.
namespace SchemaWalk {

// The walk of the system tables (KS_sys...): one line per table with its catalog row (kind,
// code, names) and one per column with the engine's type, NOT NULL, and its field row (data
// type, kind, title) and, where the database has design objects, its number of field
// placements; a column without a field row, or a field row without a column, shows "-" there.
// Sorted, so that two databases compare line by line.
QStringList walk();

// The lines a database described by these tables gives on the engine (1 local file, 2 server):
// kindIsCode for a 2.2.0 database, whose catalog rows carry the code in the kind; placements
// where the database has design objects (one for each field of kind 3 or less).
QStringList described(const QList<SystemTableDef> &tables, int provider, bool kindIsCode, bool placements);

// The engine's name of a column type of the dialect, as the engine's catalog reports it.
QString reportedTypeName(int provider, const QString &dialectType);

// The columns of a local database file's tables (KS_sys... and KT_...) and the rows of
// rowTables, through a read-only connection of its own; times and password digests masked.
QStringList dumpSqlite(const QString &path, const QStringList &rowTables);

// Every table of the open database (KS_sys... and KT_...): its columns with types, NOT NULL and
// defaults, and every row by identifier, through the program's connection.
QStringList dumpOpenDatabase();

} // namespace SchemaWalk
