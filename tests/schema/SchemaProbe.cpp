#include "SchemaProbe.h"

#include "ProjectsFixture.h"

#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace SchemaProbe {

// Asked anew on each call, so the helpers follow whichever connection is open. Provider 2 gets
// PostgreSQL statements, every other value SQLite ones.
bool isServer()
{
    return currentConnection().dbProvider == 2;
}

QString value(const QString &sql)
{
    return ProjectsFixture::value(sql);
}

// Text that is no number converts to 0, so an empty result reads the same as a count of zero.
int count(const QString &sql)
{
    return value(sql).toInt();
}

bool run(const QStringList &statements)
{
    QString error;
    if (ProjectsFixture::run(statements, &error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

// The rows of a select, each row's values joined by "|", the rows by " ".
QString rows(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql);
    QStringList lines;
    // Two rows (1, a) and (2, b) become "1|a 2|b". A NULL cell gives an empty text, like an empty
    // string.
    for (int r = 0; r < result.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < result.columnCount(); ++c)
            cells << result.value(c, r).toString();
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char(' '));
}

// The physical columns of a table as the engine lists them, lower case, in order.
QStringList physicalColumns(const QString &table)
{
    const SqlResult result = currentConnection().Execute(
        isServer() ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name = '%1' "
                                    "ORDER BY ordinal_position").arg(table.toLower())
                   : QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    QStringList names;
    for (int r = 0; r < result.rowCount(); ++r)
        names << result.value(0, r).toString().toLower();
    return names;
}

// The engine's type of a column ("" when there is no such column).
QString physicalType(const QString &table, const QString &column)
{
    // The engines answer in their own words: the server with the standard type name, SQLite with
    // the type as it was declared. Expected values therefore depend on the engine.
    return isServer() ? value(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_name = '%1' "
                                             "AND column_name = '%2'").arg(table.toLower(), column.toLower()))
                      : value(QStringLiteral("SELECT type FROM pragma_table_info('%1') WHERE name = '%2'").arg(table, column));
}

bool tableExists(const QString &table)
{
    return isServer() ? count(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = '%1'")
                                  .arg(table.toLower())) == 1
                      : count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                                  .arg(table)) == 1;
}

// Makes the engine refuse a row change: a trigger before the event on the table that fails
// for the rows meeting the condition (NEW. or OLD. references).
bool refuseRows(const QString &name, const QString &table, const QString &event, const QString &condition)
{
    // SQLite takes the condition in the trigger's WHEN clause, and RAISE(ABORT) undoes the whole
    // statement. With DELETE and "OLD.ID=3", deleting row 3 fails while other rows can go.
    if (!isServer())
        return run({QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(name, event, table, condition)});
    // The row a BEFORE trigger returns is the one the server goes on with. NEW is null in a
    // delete, and returning null would silently skip the rows that should pass.
    const QString returned = event == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    // The function and the trigger share one name, and the function has to exist before the
    // trigger can refer to it.
    return run({QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN RAISE EXCEPTION 'refused'; "
                               "END IF; RETURN %3; END $$ LANGUAGE plpgsql")
                    .arg(name, condition, returned),
                QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                    .arg(name, event, table)});
}

// A data row named "engine: name" whose first value is the engine.
QTestData &engineRow(const char *engine, const char *name)
{
    return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(engine), QLatin1String(name))))
           << QString::fromLatin1(engine);
}

QString indexDefinition(const QString &table, const QString &column)
{
    const QString name = QStringLiteral("IX_") + table + QLatin1Char('_') + column;
    return isServer() ? value(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = '%1'").arg(name.toLower()))
                      : value(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(name));
}

QString databaseDump()
{
    // Each query is sorted, because without an ORDER BY equal databases could give different
    // dumps. Sorting the rows by ID requires that each listed table has such a column.
    QStringList parts;
    QStringList tables;
    if (isServer()) {
        parts << rows(QStringLiteral("SELECT table_name, column_name, data_type, column_default, is_nullable "
                                     "FROM information_schema.columns WHERE table_schema = 'public' "
                                     "ORDER BY table_name, ordinal_position"))
              << rows(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' "
                                     "ORDER BY indexname"));
        const SqlResult names = currentConnection().Execute(QStringLiteral(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY table_name"));
        for (int r = 0; r < names.rowCount(); ++r)
            tables << names.value(0, r).toString();
    } else {
        parts << rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        // The filter drops SQLite's internal tables, such as sqlite_sequence, which has no ID
        // column to sort by.
        const SqlResult names = currentConnection().Execute(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
        for (int r = 0; r < names.rowCount(); ++r)
            tables << names.value(0, r).toString();
    }
    for (const QString &table : std::as_const(tables))
        parts << table + QLatin1Char(':') + rows(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    return parts.join(QLatin1Char('\n'));
}

RefusedColumn::RefusedColumn(const QString &column) : m_column(column.toUtf8())
{
    if (isServer()) {
        // QString::arg leaves the doubled percent signs alone, and in a LIKE pattern two match the
        // same as one. The statement must hold ADD and the column name with blanks around them;
        // letter case is ignored.
        m_active = run({QStringLiteral("CREATE FUNCTION qv_refuse_column() RETURNS event_trigger AS $$ BEGIN "
                                       "IF current_query() ILIKE '%% ADD %1 %%' THEN RAISE EXCEPTION 'refused'; "
                                       "END IF; END $$ LANGUAGE plpgsql")
                            .arg(column),
                        QStringLiteral("CREATE EVENT TRIGGER qv_refuse_column ON ddl_command_start "
                                       "WHEN TAG IN ('ALTER TABLE') EXECUTE FUNCTION qv_refuse_column()")});
        return;
    }
    // The driver hands out its connection as a QVariant holding a sqlite3 pointer. The type name
    // is checked first, since the cast below would misread anything else.
    const QVariant handle = currentConnection().database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    // SQLite keeps this object's address for the callback, so the object must stay where it is
    // until the destructor unregisters it; that is why copying is deleted.
    m_active = m_handle && sqlite3_set_authorizer(m_handle, &RefusedColumn::authorize, this) == SQLITE_OK;
}

RefusedColumn::~RefusedColumn()
{
    // The event trigger depends on the function and has to go first. IF EXISTS lets this run after
    // a constructor that created nothing.
    if (isServer())
        run({QStringLiteral("DROP EVENT TRIGGER IF EXISTS qv_refuse_column"),
             QStringLiteral("DROP FUNCTION IF EXISTS qv_refuse_column()")});
    else if (m_handle)
        sqlite3_set_authorizer(m_handle, nullptr, nullptr);
}

int RefusedColumn::authorize(void *self, int action, const char *table, const char *column, const char *, const char *)
{
    const auto *refused = static_cast<RefusedColumn *>(self);
    // For SQLITE_UPDATE the two names are the table and the column being written. Denying makes
    // the statement fail when it is prepared.
    if (action == SQLITE_UPDATE && table && column && qstricmp(column, refused->m_column.constData()) == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

OptionEntries::OptionEntries(const QString &spec)
{
    for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        auto entry = std::make_unique<dataStore>();
        entry->dataIsDefault = item.endsWith(QLatin1Char('*'));
        entry->dataValue = entry->dataIsDefault ? item.chopped(1) : item;
        // The size is read before the entry is added, so the first gets (0 + 1) * 10 = 10 and the
        // second 20.
        entry->dataNumValue = double(owned.size() + 1) * 10;
        list << entry.get();
        owned.push_back(std::move(entry));
    }
}

// Defined here because the header only declares dataStore, and unique_ptr needs the complete type
// to delete it.
OptionEntries::~OptionEntries() = default;

bool reloadModel()
{
    dbDatabase &db = currentDatabase();
    if (db.ReloadTableStructures() != 1)
        return false;
    db.ReloadOptionLists();
    db.ReloadDataMenus();
    db.ReloadTableViews();
    db.ReloadDesignObjects();
    return true;
}

dbTable *newCatalog(const QString &plural, const QString &dbName)
{
    dbTable catalog;
    // The singular name is the plural without its last letter: "Invoices" gives "Invoice".
    catalog.localName = plural.chopped(1);
    catalog.localTitleName = plural;
    catalog.dbName = dbName;
    catalog.tableType = 1;
    catalog.optShowSearchBox = true;
    catalog.optShowViewBox = true;
    const int result = catalog.CreateNewUserTable();
    if (result != statusDone || !reloadModel()) {
        qWarning("Catalog %s: %d", qPrintable(dbName), result);
        return nullptr;
    }
    // The local catalog ends with this function; the caller gets the object the reloaded model
    // holds under the same identifier.
    return GetTableByID(catalog.ID, false);
}

std::unique_ptr<dbColumn> newField(dbTable *catalog, const QString &name, const QString &dbName, int dataType)
{
    auto field = std::make_unique<dbColumn>();
    field->parentTable = catalog;
    field->colLocalName = name;
    field->colDBname = dbName;
    field->dataType = dataType;
    return field;
}

} // namespace SchemaProbe
