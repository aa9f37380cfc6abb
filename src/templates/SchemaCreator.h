#pragma once

#include <QHash>
#include <QString>

// Builds an empty database at the current schema version on the open connection
// (currentConnection(), a local database file or a server database) from the description in
// SystemSchema.h: the system tables, their catalog and field rows, the placements of the fields
// shown to users, the default views of the system catalogs, the built-in group
// "System Administrators", the built-in administrator and the version row, all in one
// transaction through the statement builder. A database that already holds system tables is
// refused and left as it is; nothing is ever dropped.
class SchemaCreator
{
public:
    // Creates the database. The administrator's password is stored only in the salted form of
    // every account (dbUser::HashUserPassword); a server database requires a non-empty one (a
    // new local file may start with the empty password). Results: 1 created; -1 refused (no
    // usable connection, no password for a server, system tables already present); -3 a
    // statement failed (everything rolled back).
    // The model is loaded from the new tables on success.
    int CreateEmptyDatabase(const QString &adminPassword);

    // Why the last creation was refused or failed ("" after a success). Never holds a password.
    QString lastError() const { return m_error; }

private:
    int BuildSchema(const QString &adminPassword);
    int CreateTables();
    int WriteMetadataRows();
    int AdjustMetadataRows();
    int WriteSeedRows(const QString &adminPassword);
    int fail(int result, int line, const QString &description);

    QString m_error;
    QHash<int, int> m_tableIDs;         // table code -> KS_sysTables.ID
    QHash<QString, int> m_fieldIDs;     // "code/column" (lower case) -> KS_sysColumns.ID
};
