#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The one description of the system tables of an empty database at the current schema version:
// their columns with data type, field kind, title and default, their catalog rows, the widths of
// the record-form placements of the fields shown to users, and the shared default views of the
// system catalogs that hold records of their own. The schema creator builds a database from it
// and the tests walk a database against it.

// One column of a system table, registered as one field row.
struct SystemColumnDef {
    QString name;            // colDBname, the physical column name
    int dataType = 10;       // FieldDataType of the field row
    int kind = 4;            // ColumnKind of the field row (3 shown to users, 4 internal)
    QString title;           // colLocalName
    int storageType = 0;     // data type of the physical column when it differs (0: dataType)
    QString defaultValue;    // defaultValue of the field row
    int placementWidth = 2000;  // defaultColWidth of the placement of a field of kind 3 or less

    int physicalType() const { return storageType ? storageType : dataType; }
};

// One system table: its catalog row and its columns (ID and the four audit columns first).
struct SystemTableDef {
    int code = 0;            // tableCode, SystemTableCode 1-19
    QString dbName;          // tableDBName
    int tableType = 3;       // 2 system catalog with records of its own, 3 system table
    QString localName;       // tableLocalName
    QString localNamePL;     // tableLocalNamePL
    int listOrder = 0;
    bool onDesktop = false;  // first character of tblOptionSet
    QList<SystemColumnDef> columns;

    const SystemColumnDef *column(const QString &name) const;
};

// The shared default view of a system catalog, lists by column name ("-" before a name sorts
// descending). A filter condition, when given, compares one field with a value.
struct SystemViewDef {
    int tableCode = 0;
    QString viewName;
    QStringList displayColumns;
    QStringList sortColumns;
    QString filterColumn;    // empty: no filter
    int filterCompType = 0;
    QString filterValue;
};

// The 19 system tables in table-code order.
const QList<SystemTableDef> &systemSchema();
// The table of that code, or nullptr.
const SystemTableDef *systemTableDef(int tableCode);
// The seeded views.
const QList<SystemViewDef> &systemViews();

// The schema version of a database this program creates and expects.
QString currentSchemaVersion();
// The built-in administrator account of a new database, and its group.
QString builtInAdminLoginName();
QString builtInAdminRealName();
QString builtInAdminGroupName();
// The rights of the built-in group: users and permissions (2), design, settings, views and
// protection (1), and every record right.
QString builtInAdminGroupRights();
