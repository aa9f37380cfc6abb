#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

class dataStore;
class dbColumn;
class dbTable;
struct sqlite3;

// What the schema writer tests read from the engines themselves (the catalog of the local file,
// the information schema of the server), the failures they make the engines raise, and the
// catalogs and fields they make through the writers.
namespace SchemaProbe {

bool isServer();
// The first value of a select on the program's connection ("" when there is none).
QString value(const QString &sql);
int count(const QString &sql);
// Runs statements on the program's connection; false, with a warning, at the first that fails.
bool run(const QStringList &statements);
// The rows of a select, each row's values joined by "|", the rows by " ".
QString rows(const QString &sql);

// The physical columns of a table as the engine lists them, lower case, in order.
QStringList physicalColumns(const QString &table);
// The engine's type of a column ("" when there is no such column).
QString physicalType(const QString &table, const QString &column);
bool tableExists(const QString &table);
// The definition the engine keeps of the index IX_<table>_<column>; "" when there is none.
QString indexDefinition(const QString &table, const QString &column);
// Everything the schema and the system tables hold, as text: the definitions of tables, columns
// and indexes and every row of every KS_sys table, so that two dumps compare byte for byte.
QString databaseDump();

// Makes the engine refuse a row change: a trigger before the event on the table that fails for
// the rows meeting the condition (NEW. or OLD. references).
bool refuseRows(const QString &name, const QString &table, const QString &event, const QString &condition);

// While it lives the engine itself refuses to add (or fill) a column of that name to any table:
// on the local file an authorizer of the connection denies writing the new column, on the server
// an event trigger refuses the ALTER TABLE that adds it.
class RefusedColumn
{
public:
    explicit RefusedColumn(const QString &column);
    ~RefusedColumn();
    RefusedColumn(const RefusedColumn &) = delete;
    RefusedColumn &operator=(const RefusedColumn &) = delete;

    bool isActive() const { return m_active; }

private:
    static int authorize(void *self, int action, const char *table, const char *column, const char *, const char *);

    QByteArray m_column;
    sqlite3 *m_handle = nullptr;
    bool m_active = false;
};

// A data row named "engine: name" whose first value is the engine.
QTestData &engineRow(const char *engine, const char *name);

// The option entries of an option list, owned here: "A B* C*" gives their texts, "*" marking a
// default; their numbers are 10, 20, 30 ...
struct OptionEntries {
    std::vector<std::unique_ptr<dataStore>> owned;
    QList<dataStore *> list;
    explicit OptionEntries(const QString &spec);
    ~OptionEntries();
};

// Reloads the model as a schema change needs: catalogs and fields, option lists, data menus,
// views and design objects.
bool reloadModel();
// A new catalog made through CreateNewUserTable, loaded; nullptr (with a warning) on failure.
dbTable *newCatalog(const QString &plural, const QString &dbName);
// A new field object of the catalog, not yet stored.
std::unique_ptr<dbColumn> newField(dbTable *catalog, const QString &name, const QString &dbName, int dataType);

} // namespace SchemaProbe
