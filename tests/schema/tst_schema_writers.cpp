// The schema writers checked on the engines themselves: catalogs and fields created with their
// tables, columns, metadata rows and placements, catalog rows changed, fields renamed.

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <QSet>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

bool isServer()
{
    return currentConnection().dbProvider == 2;
}

QString value(const QString &sql)
{
    return ProjectsFixture::value(sql);
}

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
    if (!isServer())
        return run({QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(name, event, table, condition)});
    const QString returned = event == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    return run({QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN RAISE EXCEPTION 'refused'; "
                               "END IF; RETURN %3; END $$ LANGUAGE plpgsql")
                    .arg(name, condition, returned),
                QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                    .arg(name, event, table)});
}

// While it lives the engine itself refuses to add (or fill) a column of that name to any table:
// on the local file an authorizer of the connection denies writing the new column, on the
// server an event trigger refuses the ALTER TABLE that adds it.
class RefusedColumn
{
public:
    explicit RefusedColumn(const QString &column) : m_column(column.toUtf8())
    {
        if (isServer()) {
            m_active = run({QStringLiteral("CREATE FUNCTION qv_refuse_column() RETURNS event_trigger AS $$ BEGIN "
                                           "IF current_query() ILIKE '%% ADD %1 %%' THEN RAISE EXCEPTION 'refused'; "
                                           "END IF; END $$ LANGUAGE plpgsql")
                                .arg(column),
                            QStringLiteral("CREATE EVENT TRIGGER qv_refuse_column ON ddl_command_start "
                                           "WHEN TAG IN ('ALTER TABLE') EXECUTE FUNCTION qv_refuse_column()")});
            return;
        }
        m_handle = handle();
        m_active = m_handle && sqlite3_set_authorizer(m_handle, &RefusedColumn::authorize, this) == SQLITE_OK;
    }
    ~RefusedColumn()
    {
        if (isServer())
            run({QStringLiteral("DROP EVENT TRIGGER IF EXISTS qv_refuse_column"),
                 QStringLiteral("DROP FUNCTION IF EXISTS qv_refuse_column()")});
        else if (m_handle)
            sqlite3_set_authorizer(m_handle, nullptr, nullptr);
    }
    RefusedColumn(const RefusedColumn &) = delete;
    RefusedColumn &operator=(const RefusedColumn &) = delete;

    bool isActive() const { return m_active; }

private:
    static sqlite3 *handle()
    {
        const QVariant h = currentConnection().database().driver()->handle();
        return qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.constData()) : nullptr;
    }
    static int authorize(void *self, int action, const char *table, const char *column, const char *, const char *)
    {
        const auto *refused = static_cast<RefusedColumn *>(self);
        if (action == SQLITE_UPDATE && table && column && qstricmp(column, refused->m_column.constData()) == 0)
            return SQLITE_DENY;
        return SQLITE_OK;
    }

    QByteArray m_column;
    sqlite3 *m_handle = nullptr;
    bool m_active = false;
};

// A data row named "engine: name" whose first value is the engine.
QTestData &engineRow(const char *engine, const char *name)
{
    return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(engine), QLatin1String(name))))
           << QString::fromLatin1(engine);
}

// The option entries of an option list, owned here.
struct OptionEntries {
    std::vector<std::unique_ptr<dataStore>> owned;
    QList<dataStore *> list;

    explicit OptionEntries(const QString &spec)
    {
        // "A B* C*": the entries' texts, "*" marks a default.
        for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            auto entry = std::make_unique<dataStore>();
            entry->dataIsDefault = item.endsWith(QLatin1Char('*'));
            entry->dataValue = entry->dataIsDefault ? item.chopped(1) : item;
            entry->dataNumValue = double(owned.size() + 1) * 10;
            list << entry.get();
            owned.push_back(std::move(entry));
        }
    }
};

} // namespace

class tst_schema_writers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    // A new database of the engine with the empty schema, its model loaded.
    bool openEmpty(const QString &engine)
    {
        return EmptyDatabase::open(engine, m_dataRoot, QStringLiteral("qv_writers")) && reload();
    }

    static bool reload()
    {
        dbDatabase &db = currentDatabase();
        if (db.ReloadTableStructures() != 1)
            return false;
        db.ReloadOptionLists();
        db.ReloadDesignObjects();
        return true;
    }

    // A new catalog through CreateNewUserTable, loaded; nullptr (with a warning) on failure.
    static dbTable *newCatalog(const QString &plural, const QString &dbName)
    {
        dbTable catalog;
        catalog.localName = plural.chopped(1);
        catalog.localTitleName = plural;
        catalog.dbName = dbName;
        catalog.tableType = 1;
        catalog.optShowSearchBox = true;
        catalog.optShowViewBox = true;
        const int result = catalog.CreateNewUserTable();
        if (result != statusDone || !reload()) {
            qWarning("Catalog %s: %d", qPrintable(dbName), result);
            return nullptr;
        }
        return GetTableByID(catalog.ID, false);
    }

    // A new field object of the catalog, not yet stored.
    static std::unique_ptr<dbColumn> newField(dbTable *catalog, const QString &name, const QString &dbName, int dataType)
    {
        auto field = std::make_unique<dbColumn>();
        field->parentTable = catalog;
        field->colLocalName = name;
        field->colDBname = dbName;
        field->dataType = dataType;
        return field;
    }

    static int fieldRowCount(int catalogID)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE parentTableID = %1").arg(catalogID));
    }

    static QString placementsOf(int catalogID)
    {
        return rows(QStringLiteral("SELECT defaultColWidth FROM KS_sysDesignObjects WHERE desTableID = %1 "
                                   "AND desObjectType = 2 AND displayLocation = 1 AND isVisible = 0 "
                                   "ORDER BY defaultColWidth").arg(catalogID));
    }

#define OPEN_EMPTY(engine)                                                                          \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openEmpty(engine));                                                                \
    } while (false)

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- catalogs ------------------------------------------------------------------------------

    void newCatalogHasItsTableFieldsAndPlacements_data() { ProjectsFixture::engineRows(); }
    void newCatalogHasItsTableFieldsAndPlacements()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable catalog;
        catalog.localName = QStringLiteral("Customer");
        catalog.localTitleName = QStringLiteral("Customers");
        catalog.dbName = QStringLiteral("KT_Customers");
        catalog.tableType = 1;
        catalog.optAllowActivity = true;
        catalog.optShowSearchBox = true;
        QCOMPARE(catalog.CreateNewUserTable(), int(statusDone));
        QVERIFY(catalog.ID > 0);

        QCOMPARE(physicalColumns(QStringLiteral("KT_Customers")),
                 (QStringList{QStringLiteral("id"), QStringLiteral("syscreatedby"), QStringLiteral("syscreatedon"),
                              QStringLiteral("sysmodifiedby"), QStringLiteral("sysmodifiedon"),
                              QStringLiteral("sysstatus"), QStringLiteral("sysownerid")}));
        QCOMPARE(rows(QStringLiteral("SELECT tableLocalName, tableLocalNamePL, tableType, listOrder, tblOptionSet "
                                     "FROM KS_sysTables WHERE ID = %1").arg(catalog.ID)),
                 QStringLiteral("Customer|Customers|1|0|") + catalog.BuildOptionSet());
        QCOMPARE(rows(QStringLiteral("SELECT colDBname, colLocalName, dataType, columnType FROM KS_sysColumns "
                                     "WHERE parentTableID = %1 ORDER BY ID").arg(catalog.ID)),
                 QStringLiteral("ID|ID|10|3 sysCreatedBy|Created By|35|3 sysCreatedOn|Created On|22|3 "
                                "sysModifiedBy|Modified By|35|3 sysModifiedOn|Modified On|22|3 "
                                "sysStatus|Record Status|50|1 sysOwnerID|Record Owner|35|1"));
        QCOMPARE(rows(QStringLiteral("SELECT colDBname, defaultValue FROM KS_sysColumns WHERE parentTableID = %1 "
                                     "AND defaultValue <> ''").arg(catalog.ID)),
                 QStringLiteral("sysStatus|1"));
        QCOMPARE(placementsOf(catalog.ID), QStringLiteral("700 1700 2000 2000 2000 2000 2000"));
        // Every field's placement names its field.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects d JOIN KS_sysColumns c "
                                      "ON c.ID = d.desObjectID WHERE d.desTableID = %1 AND c.parentTableID = %1")
                           .arg(catalog.ID)),
                 7);

        // The model loads it with its built-in fields and no user field.
        QVERIFY(reload());
        dbTable *loaded = GetTableByID(catalog.ID, false);
        QVERIFY(loaded);
        QVERIFY(loaded->IDColumn && loaded->recStatusColumn && loaded->recOwnerColumn);
        QCOMPARE(loaded->dbColsByID.Count(), 7);
        QCOMPARE(loaded->CountUserColumns(), 0);
        QVERIFY(loaded->optAllowActivity && loaded->optShowSearchBox && !loaded->optShowViewBox);
    }

    void failedBuiltInColumnLeavesNothing_data() { ProjectsFixture::engineRows(); }
    void failedBuiltInColumnLeavesNothing()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        const int tablesBefore = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables"));
        const int fieldsBefore = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"));
        const int placementsBefore = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects"));
        dbTable catalog;
        catalog.localName = QStringLiteral("Customer");
        catalog.localTitleName = QStringLiteral("Customers");
        catalog.dbName = QStringLiteral("KT_Customers");
        catalog.tableType = 1;
        int result = 0;
        {
            RefusedColumn refused(QStringLiteral("sysModifiedBy"));
            QVERIFY(refused.isActive());
            TraceReports trace;
            result = catalog.CreateNewUserTable();
        }
        QCOMPARE(result, int(statusDatabaseError));
        QVERIFY(catalog.ID > 0);  // the identifier read stays on the object
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QVERIFY(!tableExists(QStringLiteral("KT_Customers")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables")), tablesBefore);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), fieldsBefore);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects")), placementsBefore);
        QCOMPARE(fieldRowCount(catalog.ID), 0);
        // The same catalog can be created afterwards.
        QCOMPARE(catalog.CreateNewUserTable(), int(statusDone));
        QCOMPARE(fieldRowCount(catalog.ID), 7);
    }

    void updateWritesTheCatalogRowOnly_data() { ProjectsFixture::engineRows(); }
    void updateWritesTheCatalogRowOnly()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        QVERIFY(run({QStringLiteral("UPDATE KS_sysTables SET listOrder = 4, primaryColumnID = 99, tableCode = 0 "
                                    "WHERE ID = %1").arg(catalog->ID)}));
        catalog->localName = QStringLiteral("Client");
        catalog->localTitleName = QStringLiteral("Clients");
        catalog->dbName = QStringLiteral("KT_Clients");
        catalog->primaryColumn = nullptr;
        catalog->searchColID = 12;
        catalog->searchCompType = 3;
        catalog->displayOrder = 9;
        catalog->optDisplayOnDesktop = true;
        QCOMPARE(catalog->UpdateUserTable(), int(statusDone));
        QCOMPARE(rows(QStringLiteral("SELECT tableLocalName, tableLocalNamePL, tableDBName, tableType, primaryColumnID, "
                                     "searchColumnID, searchCompType, listOrder, tblOptionSet FROM KS_sysTables "
                                     "WHERE ID = %1").arg(catalog->ID)),
                 QStringLiteral("Client|Clients|KT_Clients|1|0|12|3|4|") + catalog->BuildOptionSet());
        // The table keeps its name: only the row changed.
        QVERIFY(tableExists(QStringLiteral("KT_Customers")));
        QVERIFY(!tableExists(QStringLiteral("KT_Clients")));

        // A primary field is written by its identifier.
        catalog->primaryColumn = catalog->IDColumn;
        QCOMPARE(catalog->UpdateUserTable(), int(statusDone));
        QCOMPARE(count(QStringLiteral("SELECT primaryColumnID FROM KS_sysTables WHERE ID = %1").arg(catalog->ID)),
                 catalog->IDColumn->ID);
    }

    // ---- names that are not plain --------------------------------------------------------------

    void namesThatAreNotPlainAreRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("writer");
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const char *writer : {"catalog", "update", "standard", "option list", "relationship"})
                engineRow(engine, writer) << QString::fromLatin1(writer);
        }
    }
    void namesThatAreNotPlainAreRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, writer);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        const QString bad = QStringLiteral("KC_x; DROP TABLE KT_Customers");
        const QString dump = rows(QStringLiteral("SELECT ID, colDBname FROM KS_sysColumns ORDER BY ID"));
        const QString tables = rows(QStringLiteral("SELECT ID, tableDBName, sysModifiedOn FROM KS_sysTables ORDER BY ID"));
        const int placements = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects"));
        TraceReports trace;
        int result = 0;
        dbDesObject placement;
        if (writer == QLatin1String("catalog")) {
            dbTable other;
            other.localTitleName = QStringLiteral("Others");
            other.dbName = QStringLiteral("KT_Others\"; DROP TABLE KT_Customers; --");
            other.tableType = 1;
            result = other.CreateNewUserTable();
        } else if (writer == QLatin1String("update")) {
            catalog->dbName = QStringLiteral("KT Customers");
            result = catalog->UpdateUserTable();
        } else if (writer == QLatin1String("standard")) {
            auto field = newField(catalog, QStringLiteral("X"), bad, 1);
            result = catalog->CreateUserColumnStandart(field.get(), &placement);
        } else if (writer == QLatin1String("option list")) {
            auto field = newField(catalog, QStringLiteral("X"), bad, 30);
            OptionEntries entries(QStringLiteral("A B"));
            result = catalog->CreateUserColumnOptionList(field.get(), &placement, entries.list);
        } else {
            auto first = newField(catalog, QStringLiteral("X"), QStringLiteral("KC_Other"), 40);
            auto second = newField(catalog, QStringLiteral("Y"), bad, 40);
            first->xRefType = 4;
            second->xRefType = 3;
            first->xRefTable = catalog;
            second->xRefTable = catalog;
            result = catalog->CreateUserColumnXReference(first.get(), second.get(), &placement);
        }
        QCOMPARE(result, int(statusRefused));
        QCOMPARE(trace.count(), 1);
        QCOMPARE(rows(QStringLiteral("SELECT ID, colDBname FROM KS_sysColumns ORDER BY ID")), dump);
        QCOMPARE(rows(QStringLiteral("SELECT ID, tableDBName, sysModifiedOn FROM KS_sysTables ORDER BY ID")), tables);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects")), placements);
        QCOMPARE(physicalColumns(QStringLiteral("KT_Customers")).size(), 7);
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
    }

    // ---- fields --------------------------------------------------------------------------------

    void standardFieldsGetColumnRowAndPlacement_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("mathDataType");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sqliteType");
        QTest::addColumn<QString>("serverType");
        QTest::addColumn<QString>("filled");    // what the existing record holds afterwards
        for (const char *engine : {"sqlite", "postgres"}) {
            const auto row = [engine](const char *name) -> QTestData & { return engineRow(engine, name); };
            row("small text") << 1 << 0 << QStringLiteral("n/a") << 0 << QStringLiteral("TEXT")
                              << QStringLiteral("character varying") << QStringLiteral("n/a");
            row("integer") << 10 << 0 << QStringLiteral("7") << 0 << QStringLiteral("INTEGER") << QStringLiteral("integer")
                           << QStringLiteral("7");
            row("date-time") << 22 << 0 << QString() << 0 << QStringLiteral("INTEGER") << QStringLiteral("bigint")
                             << QStringLiteral("0");
            row("computed date") << 16 << 20 << QString() << 2 << QStringLiteral("REAL")
                                 << QStringLiteral("double precision") << QStringLiteral("0");
            row("computed option") << 16 << 30 << QString() << 2 << QStringLiteral("TEXT")
                                   << QStringLiteral("character varying") << QString();
        }
    }
    void standardFieldsGetColumnRowAndPlacement()
    {
        QFETCH(QString, engine);
        QFETCH(int, dataType);
        QFETCH(int, mathDataType);
        QFETCH(QString, defaultValue);
        QFETCH(int, kind);
        QFETCH(QString, sqliteType);
        QFETCH(QString, serverType);
        QFETCH(QString, filled);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Customers (sysStatus) VALUES (1)")}));
        auto field = newField(catalog, QStringLiteral("Field Name"), QStringLiteral("KC_FieldName"), dataType);
        field->optMathDataType = mathDataType;
        field->defaultValue = defaultValue;
        field->textFilter = 5;
        field->dupAction = 2;
        dbDesObject placement;
        placement.mathFormula = QStringLiteral("1 + 1");
        placement.numDecimalCount = 2;
        QCOMPARE(catalog->CreateUserColumnStandart(field.get(), &placement), int(statusDone));
        QVERIFY(field->ID > 0);
        QCOMPARE(field->columnType, kind);

        QCOMPARE(physicalType(QStringLiteral("KT_Customers"), QStringLiteral("KC_FieldName")),
                 engine == QLatin1String("sqlite") ? sqliteType : serverType);
        QCOMPARE(value(QStringLiteral("SELECT KC_FieldName FROM KT_Customers")), filled);
        QCOMPARE(rows(QStringLiteral("SELECT parentTableID, colLocalName, colDBname, dataType, columnType, textFilter, "
                                     "defaultValue, isUnique, optionSet FROM KS_sysColumns WHERE ID = %1").arg(field->ID)),
                 QStringLiteral("%1|Field Name|KC_FieldName|%2|%3|5|%4|2|%5")
                     .arg(catalog->ID).arg(dataType).arg(kind).arg(defaultValue, field->BuildOptionSet()));
        // The placement is hidden, on the record form, and keeps the caller's settings.
        QCOMPARE(rows(QStringLiteral("SELECT desTableID, desObjectType, displayLocation, isVisible, mathFormula "
                                     "FROM KS_sysDesignObjects WHERE desObjectID = %1").arg(field->ID)),
                 QStringLiteral("%1|2|1|0|1 + 1").arg(catalog->ID));
        QVERIFY(count(QStringLiteral("SELECT defaultColWidth FROM KS_sysDesignObjects WHERE desObjectID = %1")
                          .arg(field->ID)) > 0);
    }

    void optionListStoresEntriesAndDefault_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("defaultEntry");   // position from 1; 0 none
        for (const char *engine : {"sqlite", "postgres"}) {
            const auto row = [engine](const char *name) -> QTestData & { return engineRow(engine, name); };
            row("no entries") << QString() << 0;
            row("no default") << QStringLiteral("Red Green") << 0;
            row("the later of two defaults") << QStringLiteral("Red Green* Blue*") << 3;
            row("first is default") << QStringLiteral("Red* Green Blue") << 1;
        }
    }
    void optionListStoresEntriesAndDefault()
    {
        QFETCH(QString, engine);
        QFETCH(QString, entries);
        QFETCH(int, defaultEntry);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        auto field = newField(catalog, QStringLiteral("Colour"), QStringLiteral("KC_Colour"), 30);
        OptionEntries options(entries);
        dbDesObject placement;
        QCOMPARE(catalog->CreateUserColumnOptionList(field.get(), &placement, options.list), int(statusDone));
        QVERIFY(field->ID > 0);
        QCOMPARE(physicalType(QStringLiteral("KT_Customers"), QStringLiteral("KC_Colour")),
                 engine == QLatin1String("sqlite") ? QStringLiteral("INTEGER") : QStringLiteral("integer"));
        QStringList expected;
        for (int i = 0; i < options.list.size(); ++i)
            expected << QStringLiteral("%1|%2|%3|%4").arg(catalog->ID).arg(options.list.at(i)->dataValue)
                            .arg(10 * (i + 1)).arg(i + 1);
        QCOMPARE(rows(QStringLiteral("SELECT parentTableID, optionValue, optionNumValue, listOrder FROM KS_sysOptionLists "
                                     "WHERE parentColumnID = %1 ORDER BY ID").arg(field->ID)),
                 expected.join(QLatin1Char(' ')));
        const QString defaultID =
            defaultEntry == 0 ? QStringLiteral("0")
                              : value(QStringLiteral("SELECT ID FROM KS_sysOptionLists WHERE parentColumnID = %1 "
                                                     "AND listOrder = %2").arg(field->ID).arg(defaultEntry));
        QCOMPARE(rows(QStringLiteral("SELECT dataType, columnType, defaultValue FROM KS_sysColumns WHERE ID = %1")
                          .arg(field->ID)),
                 QStringLiteral("30|0|") + defaultID);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desObjectID = %1 "
                                      "AND desObjectType = 2").arg(field->ID)),
                 1);

        // The model loads the entries in list order.
        QVERIFY(reload());
        dbColumn *loaded = GetColumnByID(field->ID, false);
        QVERIFY(loaded);
        QCOMPARE(loaded->clOptionList.Count(), int(options.list.size()));
    }

    void failedOptionRowLeavesNothing_data() { ProjectsFixture::engineRows(); }
    void failedOptionRowLeavesNothing()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        QVERIFY(refuseRows(QStringLiteral("refuse_third_option"), QStringLiteral("KS_sysOptionLists"),
                           QStringLiteral("INSERT"), QStringLiteral("NEW.listOrder = 3")));
        const int fields = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"));
        const int placements = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects"));
        auto field = newField(catalog, QStringLiteral("Colour"), QStringLiteral("KC_Colour"), 30);
        OptionEntries options(QStringLiteral("Red Green* Blue Black"));
        dbDesObject placement;
        TraceReports trace;
        QCOMPARE(catalog->CreateUserColumnOptionList(field.get(), &placement, options.list), int(statusDatabaseError));
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QVERIFY(!physicalColumns(QStringLiteral("KT_Customers")).contains(QStringLiteral("kc_colour")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), fields);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysOptionLists")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects")), placements);
    }

    void relationshipPairs_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("firstKind");
        QTest::addColumn<int>("secondKind");
        QTest::addColumn<QString>("linkColumn");   // "first", "second" or "none"
        for (const char *engine : {"sqlite", "postgres"}) {
            const auto row = [engine](const char *name) -> QTestData & { return engineRow(engine, name); };
            row("many to one with one to many") << 4 << 3 << QStringLiteral("first");
            row("one to many with many to one") << 3 << 4 << QStringLiteral("second");
            row("many to many") << 5 << 5 << QStringLiteral("none");
            row("one to one") << 1 << 1 << QStringLiteral("none");
        }
    }
    void relationshipPairs()
    {
        QFETCH(QString, engine);
        QFETCH(int, firstKind);
        QFETCH(int, secondKind);
        QFETCH(QString, linkColumn);
        OPEN_EMPTY(engine);
        QVERIFY(newCatalog(QStringLiteral("Orders"), QStringLiteral("KT_Orders")));
        QVERIFY(newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers")));
        dbTable *orders = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Orders"), 1);
        dbTable *customers = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Customers"), 1);
        QVERIFY(orders && customers);
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Orders (sysStatus) VALUES (1)"),
                     QStringLiteral("INSERT INTO KT_Customers (sysStatus) VALUES (1)")}));
        auto first = newField(orders, QStringLiteral("Customer"), QStringLiteral("KC_Customer"), 40);
        auto second = newField(customers, QStringLiteral("Orders"), QStringLiteral("KC_Orders"), 40);
        first->xRefType = firstKind;
        second->xRefType = secondKind;
        first->xRefTable = customers;
        second->xRefTable = orders;
        first->xRefDisplayColumn = customers->IDColumn;
        second->xRefDisplayColumn = orders->recOwnerColumn;
        dbDesObject placement;
        placement.numPreText = QStringLiteral("#");
        QCOMPARE(orders->CreateUserColumnXReference(first.get(), second.get(), &placement), int(statusDone));
        QVERIFY(first->ID > 0 && second->ID > first->ID);

        const bool inOrders = physicalColumns(QStringLiteral("KT_Orders")).contains(QStringLiteral("kc_customer"));
        const bool inCustomers = physicalColumns(QStringLiteral("KT_Customers")).contains(QStringLiteral("kc_orders"));
        QCOMPARE(inOrders, linkColumn == QLatin1String("first"));
        QCOMPARE(inCustomers, linkColumn == QLatin1String("second"));
        if (inOrders)
            QCOMPARE(value(QStringLiteral("SELECT KC_Customer FROM KT_Orders")), QStringLiteral("0"));
        const int firstDisplay = firstKind == 4 ? customers->IDColumn->ID : 0;
        const int secondDisplay = firstKind == 3 ? orders->recOwnerColumn->ID : 0;
        QCOMPARE(rows(QStringLiteral("SELECT parentTableID, dataType, columnType, defaultValue, xRefType, xTableID, "
                                     "xDisplayColumnID, xCounterColumnID FROM KS_sysColumns WHERE ID IN (%1, %2) "
                                     "ORDER BY ID").arg(first->ID).arg(second->ID)),
                 QStringLiteral("%1|40|0|0|%2|%3|%4|%5 %3|40|0|0|%6|%1|%7|%8")
                     .arg(orders->ID).arg(firstKind).arg(customers->ID).arg(firstDisplay).arg(second->ID)
                     .arg(secondKind).arg(secondDisplay).arg(first->ID));
        // One placement in each catalog, both with the caller's settings.
        QCOMPARE(rows(QStringLiteral("SELECT desTableID, desObjectID, isVisible FROM KS_sysDesignObjects "
                                     "WHERE desObjectID IN (%1, %2) ORDER BY desObjectID").arg(first->ID).arg(second->ID)),
                 QStringLiteral("%1|%2|0 %3|%4|0").arg(orders->ID).arg(first->ID).arg(customers->ID).arg(second->ID));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desObjectID IN (%1, %2) "
                                      "AND displayFormat LIKE '%#%'").arg(first->ID).arg(second->ID)),
                 2);

        // The model links the pair.
        QVERIFY(reload());
        dbColumn *loadedFirst = GetColumnByID(first->ID, false);
        QVERIFY(loadedFirst);
        QCOMPARE(loadedFirst->xRefCounterColumn, GetColumnByID(second->ID, false));
    }

    void countUserColumnsCountsUserAndComputedFields_data() { ProjectsFixture::engineRows(); }
    void countUserColumnsCountsUserAndComputedFields()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        QCOMPARE(catalog->CountUserColumns(), 0);
        const int id = catalog->ID;
        for (const auto &[name, type] : QList<std::pair<QString, int>>{{QStringLiteral("KC_Name"), 1},
                                                                     {QStringLiteral("KC_Total"), 16}}) {
            auto field = newField(catalog, name.mid(3), name, type);
            dbDesObject placement;
            QCOMPARE(catalog->CreateUserColumnStandart(field.get(), &placement), int(statusDone));
        }
        QVERIFY(reload());
        QCOMPARE(GetTableByID(id, false)->CountUserColumns(), 2);
    }

    void renameTrimsAndWritesTheVisibleNameOnly_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("stored");
        for (const char *engine : {"sqlite", "postgres"}) {
            const auto row = [engine](const char *name) -> QTestData & { return engineRow(engine, name); };
            row("blanks around") << QStringLiteral("  New Name ") << 1 << QStringLiteral("New Name");
            row("blanks only") << QStringLiteral("   ") << 0 << QStringLiteral("Record Owner");
            row("empty") << QString() << 0 << QStringLiteral("Record Owner");
            row("quotes") << QStringLiteral("O'Brien's") << 1 << QStringLiteral("O'Brien's");
        }
    }
    void renameTrimsAndWritesTheVisibleNameOnly()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QString, stored);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        dbColumn *owner = catalog->recOwnerColumn;
        const QString modified = value(QStringLiteral("SELECT sysModifiedOn FROM KS_sysColumns WHERE ID = %1").arg(owner->ID));
        QString name = typed;
        QCOMPARE(owner->Rename(name), result);
        QCOMPARE(name, typed.trimmed());
        QCOMPARE(rows(QStringLiteral("SELECT colLocalName, colDBname FROM KS_sysColumns WHERE ID = %1").arg(owner->ID)),
                 stored + QStringLiteral("|sysOwnerID"));
        if (result == 0)
            QCOMPARE(value(QStringLiteral("SELECT sysModifiedOn FROM KS_sysColumns WHERE ID = %1").arg(owner->ID)), modified);
        QCOMPARE(owner->colLocalName, QStringLiteral("Record Owner"));  // the model waits for the reload
        QVERIFY(physicalColumns(QStringLiteral("KT_Customers")).contains(QStringLiteral("sysownerid")));
    }
};

QV_TEST_MAIN(tst_schema_writers)
#include "tst_schema_writers.moc"
