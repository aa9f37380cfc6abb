#pragma once

#include <QString>

// A new database of either engine ("sqlite" or "postgres") holding the system tables of an empty
// database (SchemaCreator), opened as the program's connection without loading the model: a
// copy of one made once per run, engine and name (a file copy under the data root's db/
// folder, a server database made from a template). The connection's data root (its store and
// cache folders) is the given one for either engine. False with a warning when it cannot be made.
namespace EmptyDatabase {

bool open(const QString &engine, const QString &dataRoot, const QString &name,
          const QString &adminPassword = QStringLiteral("empty-secret"));

} // namespace EmptyDatabase
