// The schema writers checked on the engines themselves: catalogs and fields created with their
// tables, columns, metadata rows and placements, catalog rows changed, fields renamed.

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "SchemaProbe.h"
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

#include <QScopeGuard>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

using namespace SchemaProbe;

// Each test opens an empty database through OPEN_EMPTY, builds the catalog or field objects it
// needs in memory, calls one of the schema writers and then reads the outcome back with plain SQL.
// The physical table, the metadata rows and the placements are checked separately, because a
// writer has to keep all three in step. Several tests then reload the model to see that the stored
// rows can be read back. The tests share only the temporary directory and the current connection,
// so none depends on what another has stored.
class tst_schema_writers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash, since paths are made by plain appending. Set once in initTestCase and read
    // by OPEN_EMPTY in each test.
    QString m_dataRoot;

    // Counts metadata rows only, not physical columns: a create that failed must give 0 here, and
    // a complete new catalog gives 7.
    static int fieldRowCount(int catalogID)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE parentTableID = %1").arg(catalogID));
    }

    // The fixed conditions are part of the check: a placement that is visible, or stored with
    // another type or location, drops out of the list and the comparison fails. Sorting by width
    // makes the result independent of the order in which the rows were written.
    static QString placementsOf(int catalogID)
    {
        return rows(QStringLiteral("SELECT defaultColWidth FROM KS_sysDesignObjects WHERE desTableID = %1 "
                                   "AND desObjectType = 2 AND displayLocation = 1 AND isVisible = 0 "
                                   "ORDER BY defaultColWidth").arg(catalogID));
    }

// A macro and not a function, because QVERIFY leaves the function it stands in: here a failed open
// or reload ends the test itself. The do-while form makes it a single statement that takes a
// semicolon. The reload follows the open so that the model describes the database just opened.
#define OPEN_EMPTY(engine)                                                                          \
    do {                                                                                           \
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_writers"));                          \
        QVERIFY(reloadModel());                                                                    \
    } while (false)

private slots:
    // Qt Test runs this once before the first test, and skips the tests if it fails.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        // The db folder has to exist before the first OPEN_EMPTY is given this root.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // Closes the last test's connection while m_root still exists, as its destructor removes the
    // directory and an open database file could block that on some platforms.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- catalogs ------------------------------------------------------------------------------

    void newCatalogHasItsTableFieldsAndPlacements_data() { ProjectsFixture::engineRows(); }
    // Follows one new catalog through everything that CreateNewUserTable has to store, and then
    // through a reload. The numbers hang together: seven physical columns, seven field rows, seven
    // placements and seven loaded columns.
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
        // The writer puts the new identifier on the object, and the queries below find the rows by
        // it.
        QVERIFY(catalog.ID > 0);

        // The names are expected in lower case on both engines, while the metadata keeps the mixed
        // case, such as sysCreatedBy. The list also fixes the column order and shows that nothing
        // else was added.
        QCOMPARE(physicalColumns(QStringLiteral("KT_Customers")),
                 (QStringList{QStringLiteral("id"), QStringLiteral("syscreatedby"), QStringLiteral("syscreatedon"),
                              QStringLiteral("sysmodifiedby"), QStringLiteral("sysmodifiedon"),
                              QStringLiteral("sysstatus"), QStringLiteral("sysownerid")}));
        // The option set is compared with what the same object builds, so this checks that the row
        // holds the object's flags without fixing how they are encoded. The reload at the end
        // checks the way back.
        QCOMPARE(rows(QStringLiteral("SELECT tableLocalName, tableLocalNamePL, tableType, listOrder, tblOptionSet "
                                     "FROM KS_sysTables WHERE ID = %1").arg(catalog.ID)),
                 QStringLiteral("Customer|Customers|1|0|") + catalog.BuildOptionSet());
        // Ordering by ID also fixes the order in which the fields were given their identifiers.
        // The last number of each entry is the column type: 3 for the first five fields, 1 for the
        // status and the owner.
        QCOMPARE(rows(QStringLiteral("SELECT colDBname, colLocalName, dataType, columnType FROM KS_sysColumns "
                                     "WHERE parentTableID = %1 ORDER BY ID").arg(catalog.ID)),
                 QStringLiteral("ID|ID|10|3 sysCreatedBy|Created By|35|3 sysCreatedOn|Created On|22|3 "
                                "sysModifiedBy|Modified By|35|3 sysModifiedOn|Modified On|22|3 "
                                "sysStatus|Record Status|50|1 sysOwnerID|Record Owner|35|1"));
        // Only the record status may have a default; a default on another built-in field would add
        // an entry to this list.
        QCOMPARE(rows(QStringLiteral("SELECT colDBname, defaultValue FROM KS_sysColumns WHERE parentTableID = %1 "
                                     "AND defaultValue <> ''").arg(catalog.ID)),
                 QStringLiteral("sysStatus|1"));
        // Seven widths, one for each field. A placement that is missing, doubled or shown would
        // change the list.
        QCOMPARE(placementsOf(catalog.ID), QStringLiteral("700 1700 2000 2000 2000 2000 2000"));
        // Every field's placement names its field.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects d JOIN KS_sysColumns c "
                                      "ON c.ID = d.desObjectID WHERE d.desTableID = %1 AND c.parentTableID = %1")
                           .arg(catalog.ID)),
                 7);

        // The model loads it with its built-in fields and no user field.
        QVERIFY(reloadModel());
        // The local object was never part of the model, so the loaded one is fetched by identifier
        // and stands only for what the database holds.
        dbTable *loaded = GetTableByID(catalog.ID, false);
        QVERIFY(loaded);
        QVERIFY(loaded->IDColumn && loaded->recStatusColumn && loaded->recOwnerColumn);
        // Built-in fields count among the columns but not among the user's fields, hence 7 and 0.
        QCOMPARE(loaded->dbColsByID.Count(), 7);
        QCOMPARE(loaded->CountUserColumns(), 0);
        // The two options set above come back on and one that was never set comes back off, so a
        // loader that turned everything on would fail too.
        QVERIFY(loaded->optAllowActivity && loaded->optShowSearchBox && !loaded->optShowViewBox);
    }

    void failedBuiltInColumnLeavesNothing_data() { ProjectsFixture::engineRows(); }
    // Creating a catalog is all or nothing. The refused column is the fourth of the seven built-in
    // ones, and neither the table nor a row may be left once it has failed.
    void failedBuiltInColumnLeavesNothing()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        // Counts are taken before the call and compared afterwards, so rows that the empty
        // database already holds do not matter.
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
            // Lives only to the end of the block, because the second create below must no longer
            // be refused. Checking that it is active keeps a refusal that was never set up from
            // looking like a fault of the writer.
            RefusedColumn refused(QStringLiteral("sysModifiedBy"));
            QVERIFY(refused.isActive());
            TraceReports trace;
            result = catalog.CreateNewUserTable();
        }
        QCOMPARE(result, int(statusDatabaseError));
        QVERIFY(catalog.ID > 0);  // the identifier read stays on the object
        // A depth above 0 would mean that the failed create left its transaction open, and later
        // statements would then run inside it.
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QVERIFY(!tableExists(QStringLiteral("KT_Customers")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables")), tablesBefore);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), fieldsBefore);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects")), placementsBefore);
        // Asks by the identifier that the object kept: it was read during the failed create, yet
        // no field row may refer to it.
        QCOMPARE(fieldRowCount(catalog.ID), 0);
        // The same catalog can be created afterwards.
        QCOMPARE(catalog.CreateNewUserTable(), int(statusDone));
        // Exactly 7 shows that the second attempt wrote a full set and that nothing of the first
        // was added to it.
        QCOMPARE(fieldRowCount(catalog.ID), 7);
    }

    void updateWritesTheCatalogRowOnly_data() { ProjectsFixture::engineRows(); }
    // UpdateUserTable writes selected columns of the catalog's row. The test separates those that
    // follow the object from the list order, which must stay as stored, and from the physical
    // table, which is not renamed.
    void updateWritesTheCatalogRowOnly()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        // Changes the row behind the object's back, so that stored and in-memory values differ.
        // That tells a column the update writes from one it leaves alone: 99 has to be replaced, 4
        // has to survive.
        QVERIFY(run({QStringLiteral("UPDATE KS_sysTables SET listOrder = 4, primaryColumnID = 99, tableCode = 0 "
                                    "WHERE ID = %1").arg(catalog->ID)}));
        catalog->localName = QStringLiteral("Client");
        catalog->localTitleName = QStringLiteral("Clients");
        catalog->dbName = QStringLiteral("KT_Clients");
        catalog->primaryColumn = nullptr;
        catalog->searchColID = 12;
        catalog->searchCompType = 3;
        // Differs from the stored list order on purpose: the row must still say 4 afterwards, so a
        // 9 there would mean that the update writes the order.
        catalog->displayOrder = 9;
        catalog->optDisplayOnDesktop = true;
        QCOMPARE(catalog->UpdateUserTable(), int(statusDone));
        // Read against the values above: the null primary column turned the stored 99 into 0, the
        // search settings 12 and 3 were written, and the list order is still 4 and not 9.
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
        // Two engines by five writers make ten rows. The writer is a data column as well as part
        // of the row's label, since the test chooses its branch by it.
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const char *writer : {"catalog", "update", "standard", "option list", "relationship"})
                engineRow(engine, writer) << QString::fromLatin1(writer);
        }
    }
    // Every writer that puts a name into a statement must refuse one that is not plain, before it
    // changes anything. Each branch calls one writer with such a name, and the checks after the
    // branches are the same for all five.
    void namesThatAreNotPlainAreRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, writer);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        // The blank and the semicolon make it more than one word of SQL: put into a statement
        // unquoted, it would end that statement and start a second one that drops the table.
        const QString bad = QStringLiteral("KC_x; DROP TABLE KT_Customers");
        const QString dump = rows(QStringLiteral("SELECT ID, colDBname FROM KS_sysColumns ORDER BY ID"));
        // The time of change is part of the snapshot, so a refused update that merely touched the
        // row would show.
        const QString tables = rows(QStringLiteral("SELECT ID, tableDBName, sysModifiedOn FROM KS_sysTables ORDER BY ID"));
        const int placements = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects"));
        TraceReports trace;
        int result = 0;
        dbDesObject placement;
        if (writer == QLatin1String("catalog")) {
            dbTable other;
            other.localTitleName = QStringLiteral("Others");
            // The double quote would close a quoted identifier, so this name covers the case where
            // names are put between quotes, as the one above covers bare names.
            other.dbName = QStringLiteral("KT_Others\"; DROP TABLE KT_Customers; --");
            other.tableType = 1;
            result = other.CreateNewUserTable();
        } else if (writer == QLatin1String("update")) {
            // Has only a blank, which a quoted identifier could hold; it must be refused all the
            // same.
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
            // The first field's name is plain and only the second's is not, so a writer that
            // checked names one at a time while writing would leave the first field behind. Kinds
            // 4 and 3 form a pair that relationshipPairs creates with success, so the kinds give
            // no reason to refuse.
            auto first = newField(catalog, QStringLiteral("X"), QStringLiteral("KC_Other"), 40);
            auto second = newField(catalog, QStringLiteral("Y"), bad, 40);
            first->xRefType = 4;
            second->xRefType = 3;
            first->xRefTable = catalog;
            second->xRefTable = catalog;
            result = catalog->CreateUserColumnXReference(first.get(), second.get(), &placement);
        }
        QCOMPARE(result, int(statusRefused));
        // One refusal makes one report, also for the relationship, where two fields are passed in.
        QCOMPARE(trace.count(), 1);
        QCOMPARE(rows(QStringLiteral("SELECT ID, colDBname FROM KS_sysColumns ORDER BY ID")), dump);
        QCOMPARE(rows(QStringLiteral("SELECT ID, tableDBName, sysModifiedOn FROM KS_sysTables ORDER BY ID")), tables);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects")), placements);
        // Still the seven built-in columns: an added column or a dropped table would both change
        // the number.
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
        // The column type expected in the metadata: 0 for an ordinary field, 2 for a computed one.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sqliteType");
        QTest::addColumn<QString>("serverType");
        QTest::addColumn<QString>("filled");    // what the existing record holds afterwards
        for (const char *engine : {"sqlite", "postgres"}) {
            // The return type is spelled out because a lambda would otherwise return by value, and
            // QTestData cannot be copied; the values have to be streamed into the very row that
            // was added.
            const auto row = [engine](const char *name) -> QTestData & { return engineRow(engine, name); };
            row("small text") << 1 << 0 << QStringLiteral("n/a") << 0 << QStringLiteral("TEXT")
                              << QStringLiteral("character varying") << QStringLiteral("n/a");
            row("integer") << 10 << 0 << QStringLiteral("7") << 0 << QStringLiteral("INTEGER") << QStringLiteral("integer")
                           << QStringLiteral("7");
            row("date-time") << 22 << 0 << QString() << 0 << QStringLiteral("INTEGER") << QStringLiteral("bigint")
                             << QStringLiteral("0");
            // A computed field has data type 16, and its result type decides the column. Result
            // type 20 is stored as a real number and starts at 0, while 30 in the next row is
            // stored as text and starts empty.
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
        // The record has to exist before the field is created, because the test checks what the
        // new column holds in records that were already there.
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Customers (sysStatus) VALUES (1)")}));
        auto field = newField(catalog, QStringLiteral("Field Name"), QStringLiteral("KC_FieldName"), dataType);
        field->optMathDataType = mathDataType;
        field->defaultValue = defaultValue;
        // These two values differ from zero and from each other, so they can be recognised in the
        // row: 5 as the text filter and 2 in isUnique.
        field->textFilter = 5;
        field->dupAction = 2;
        dbDesObject placement;
        placement.mathFormula = QStringLiteral("1 + 1");
        placement.numDecimalCount = 2;
        QCOMPARE(catalog->CreateUserColumnStandart(field.get(), &placement), int(statusDone));
        QVERIFY(field->ID > 0);
        QCOMPARE(field->columnType, kind);

        // The declared type is compared by engine, because the two name the same kind of column
        // differently, as with INTEGER and bigint for a date-time.
        QCOMPARE(physicalType(QStringLiteral("KT_Customers"), QStringLiteral("KC_FieldName")),
                 engine == QLatin1String("sqlite") ? sqliteType : serverType);
        QCOMPARE(value(QStringLiteral("SELECT KC_FieldName FROM KT_Customers")), filled);
        // For the integer row the text reads: catalog identifier, Field Name, KC_FieldName, 10, 0,
        // 5, 7, 2, option set. The default and the option set go through one arg call, so a
        // percent sign with a digit inside the first could not be taken for the second's place.
        QCOMPARE(rows(QStringLiteral("SELECT parentTableID, colLocalName, colDBname, dataType, columnType, textFilter, "
                                     "defaultValue, isUnique, optionSet FROM KS_sysColumns WHERE ID = %1").arg(field->ID)),
                 QStringLiteral("%1|Field Name|KC_FieldName|%2|%3|5|%4|2|%5")
                     .arg(catalog->ID).arg(dataType).arg(kind).arg(defaultValue, field->BuildOptionSet()));
        // The placement is hidden, on the record form, and keeps the caller's settings.
        QCOMPARE(rows(QStringLiteral("SELECT desTableID, desObjectType, displayLocation, isVisible, mathFormula "
                                     "FROM KS_sysDesignObjects WHERE desObjectID = %1").arg(field->ID)),
                 QStringLiteral("%1|2|1|0|1 + 1").arg(catalog->ID));
        // Only a usable width is required here; the exact widths are checked for the built-in
        // fields.
        QVERIFY(count(QStringLiteral("SELECT defaultColWidth FROM KS_sysDesignObjects WHERE desObjectID = %1")
                          .arg(field->ID)) > 0);
    }

    // An indexed field: a text key in the order of the user's language (the field's stored sort
    // keys on the local file, lower() under the server's ICU collation on the server), a number
    // a plain key.
    void indexedFieldKeys_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("dataType");
        for (const char *engine : {"sqlite", "postgres"}) {
            engineRow(engine, "text") << 1;
            engineRow(engine, "integer") << 10;
        }
    }
    void indexedFieldKeys()
    {
        QFETCH(QString, engine);
        QFETCH(int, dataType);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        auto field = newField(catalog, QStringLiteral("Key"), QStringLiteral("KC_Key"), dataType);
        // This flag alone asks for the index; the field is otherwise created as any standard
        // field.
        field->optUseIndex = true;
        dbDesObject placement;
        QCOMPARE(catalog->CreateUserColumnStandart(field.get(), &placement), int(statusDone));
        const QString definition = indexDefinition(QStringLiteral("KT_Customers"), QStringLiteral("KC_Key"));
        QVERIFY2(!definition.isEmpty(), "no index made");
        if (isServer()) {
            // Comparing with the data type checks both directions: a text key must have the
            // expression, and an integer key must not.
            QCOMPARE(definition.contains(QStringLiteral("lower("), Qt::CaseInsensitive), dataType == 1);
            QCOMPARE(definition.contains(QStringLiteral("COLLATE \"und-x-icu\""), Qt::CaseInsensitive), dataType == 1);
            return;
        }
        // The local file's text index is on the field's stored sort keys; no index names a collation.
        QCOMPARE(definition.contains(QStringLiteral("sysSort_KC_Key"), Qt::CaseInsensitive), dataType == 1);
        // Holds for the text key as well as the integer one, since the sort keys are already in
        // the wanted order and need no collation.
        QVERIFY2(!definition.contains(QStringLiteral("COLLATE"), Qt::CaseInsensitive), qPrintable(definition));
    }

    // The local file as an SQLite tool without the program's collations and functions sees it:
    // every statement works on every catalog, an indexed text field's too, and the file passes
    // the tool's own checks; the schema names nothing of the program's.
    void toolWithoutTheProgramsCollation()
    {
        OPEN_EMPTY(QStringLiteral("sqlite"));
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        auto key = newField(catalog, QStringLiteral("Key"), QStringLiteral("KC_Key"), 1);
        key->optUseIndex = true;
        dbDesObject placement;
        QCOMPARE(catalog->CreateUserColumnStandart(key.get(), &placement), int(statusDone));
        // Written through the program's connection, so that the tool later meets a record that the
        // program stored. The key begins with a letter outside ASCII.
        QVERIFY(currentConnection().Execute(QStringLiteral("INSERT INTO KT_Customers (KC_Key, sysStatus) VALUES ('Ärger', 1)"),
                                            false)
                    .ok);
        // An underscore matches any character in LIKE, so it is escaped to find qv_ itself. The
        // search covers the stored text of all tables, indexes and triggers, where a single use of
        // a program function would be enough to stop another tool.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%QVSORT%' "
                                      "OR sql LIKE '%QVNOCASE%' OR sql LIKE '%qv\\_%' ESCAPE '\\'")),
                 0);

        // SQLite registers collations and functions for each connection, so a second one opened
        // through the library itself has none of the program's.
        sqlite3 *tool = nullptr;
        const QByteArray path = currentConnection().getLocalDBfullPath().toUtf8();
        QCOMPARE(sqlite3_open_v2(path.constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Closes the handle also when a check below fails and leaves the test early.
        const auto closeTool = qScopeGuard([tool] { sqlite3_close(tool); });
        // Runs one statement and hands back SQLite's message if the caller wants it. The message
        // pointer stays null on success, which gives an empty text, and freeing null is allowed.
        const auto runs = [tool](const char *sql, QString *failure = nullptr) {
            char *error = nullptr;
            const bool ok = sqlite3_exec(tool, sql, nullptr, nullptr, &error) == SQLITE_OK;
            if (failure)
                *failure = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            return ok;
        };
        QString failure;
        // The order matters, as later statements use earlier rows. 'b' is inserted, becomes 'c'
        // and gets an identifier 100 higher. The insert with ID 1 meets the program's record and
        // turns its key into 'Zoe' instead of adding a row. The delete matches nothing, and the
        // last three go over the whole file.
        for (const char *statement :
             {"SELECT KC_Key FROM KT_Customers ORDER BY KC_Key", "INSERT INTO KT_Customers (KC_Key, sysStatus) VALUES ('b', 1)",
              "UPDATE KT_Customers SET KC_Key = 'c' WHERE KC_Key = 'b'", "UPDATE KT_Customers SET ID = ID + 100 WHERE KC_Key = 'c'",
              "INSERT INTO KT_Customers (ID, KC_Key, sysStatus) VALUES (1, 'Zoe', 1) ON CONFLICT (ID) DO UPDATE SET KC_Key = excluded.KC_Key",
              "DELETE FROM KT_Customers WHERE KC_Key = 'nobody'", "SELECT COUNT(*) FROM KT_Customers", "PRAGMA integrity_check",
              "REINDEX", "VACUUM"})
            QVERIFY2(runs(statement, &failure), qPrintable(QString::fromUtf8(statement) + QStringLiteral(": ") + failure));
        // 'Zoe' and 'c' remain. The count is taken by the program's connection, which shows that
        // it can still read the file after the tool has rebuilt it.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Customers")), 2);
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
            // A star marks a default. With two of them the later one wins, so Blue at position 3
            // is expected and not Green at 2.
            row("the later of two defaults") << QStringLiteral("Red Green* Blue*") << 3;
            row("first is default") << QStringLiteral("Red* Green Blue") << 1;
        }
    }
    // Checks the three things an option list adds to a field: its entries as rows of their own,
    // the default kept as a reference to one of them, and an integer column that holds the choice.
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
        // Builds the expected rows from the positions: the first entry gets the number 10 and list
        // order 1, the second 20 and 2. Without entries the list stays empty and matches a query
        // that finds no row.
        for (int i = 0; i < options.list.size(); ++i)
            expected << QStringLiteral("%1|%2|%3|%4").arg(catalog->ID).arg(options.list.at(i)->dataValue)
                            .arg(10 * (i + 1)).arg(i + 1);
        QCOMPARE(rows(QStringLiteral("SELECT parentTableID, optionValue, optionNumValue, listOrder FROM KS_sysOptionLists "
                                     "WHERE parentColumnID = %1 ORDER BY ID").arg(field->ID)),
                 expected.join(QLatin1Char(' ')));
        // The stored default is the identifier of the entry's row, not its position, and that is
        // known only once the row exists. It is therefore looked up by list order; 0 stands for no
        // default.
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
        QVERIFY(reloadModel());
        dbColumn *loaded = GetColumnByID(field->ID, false);
        QVERIFY(loaded);
        QCOMPARE(loaded->clOptionList.Count(), int(options.list.size()));
    }

    void failedOptionRowLeavesNothing_data() { ProjectsFixture::engineRows(); }
    // A failure among the entries comes late, when others may already have been written, so this
    // checks that the physical column, the field row and the earlier entries are all undone.
    void failedOptionRowLeavesNothing()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        QVERIFY(catalog);
        // Set up after the catalog exists and limited to list order 3, so only the third entry is
        // refused.
        QVERIFY(refuseRows(QStringLiteral("refuse_third_option"), QStringLiteral("KS_sysOptionLists"),
                           QStringLiteral("INSERT"), QStringLiteral("NEW.listOrder = 3")));
        const int fields = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"));
        const int placements = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects"));
        auto field = newField(catalog, QStringLiteral("Colour"), QStringLiteral("KC_Colour"), 30);
        // Blue is the one refused, with two entries before it and one after. Green is marked as
        // default, so the default lies among the entries before the failure.
        OptionEntries options(QStringLiteral("Red Green* Blue Black"));
        dbDesObject placement;
        TraceReports trace;
        QCOMPARE(catalog->CreateUserColumnOptionList(field.get(), &placement, options.list), int(statusDatabaseError));
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QVERIFY(!physicalColumns(QStringLiteral("KT_Customers")).contains(QStringLiteral("kc_colour")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), fields);
        // Can be compared with zero directly, as this is the only field with options that the test
        // tries to create.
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
            // The link column belongs to the side of kind 4, whichever field is passed first; the
            // next row swaps the two. Pairs of kind 5 or kind 1 get no column on either side.
            row("many to one with one to many") << 4 << 3 << QStringLiteral("first");
            row("one to many with many to one") << 3 << 4 << QStringLiteral("second");
            row("many to many") << 5 << 5 << QStringLiteral("none");
            row("one to one") << 1 << 1 << QStringLiteral("none");
        }
    }
    // CreateUserColumnXReference is called on one catalog but writes a field in both. The test
    // checks where the link column and its index went, that the two field rows refer to each
    // other, and that each catalog got its own placement.
    void relationshipPairs()
    {
        QFETCH(QString, engine);
        QFETCH(int, firstKind);
        QFETCH(int, secondKind);
        QFETCH(QString, linkColumn);
        OPEN_EMPTY(engine);
        QVERIFY(newCatalog(QStringLiteral("Orders"), QStringLiteral("KT_Orders")));
        QVERIFY(newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers")));
        // Both objects are fetched after the second catalog has been made, so they come from the
        // same state of the model.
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
        // Each field shows a column of the other catalog. Both are set for every kind, which lets
        // the test see for which kinds the writer keeps them.
        first->xRefDisplayColumn = customers->IDColumn;
        second->xRefDisplayColumn = orders->recOwnerColumn;
        dbDesObject placement;
        placement.numPreText = QStringLiteral("#");
        QCOMPARE(orders->CreateUserColumnXReference(first.get(), second.get(), &placement), int(statusDone));
        // The first field must have the lower identifier, since the queries below order by it and
        // expect the first field's row first.
        QVERIFY(first->ID > 0 && second->ID > first->ID);

        const bool inOrders = physicalColumns(QStringLiteral("KT_Orders")).contains(QStringLiteral("kc_customer"));
        const bool inCustomers = physicalColumns(QStringLiteral("KT_Customers")).contains(QStringLiteral("kc_orders"));
        // Both sides are compared in every row, so a column on the wrong side fails as well as a
        // missing one.
        QCOMPARE(inOrders, linkColumn == QLatin1String("first"));
        QCOMPARE(inCustomers, linkColumn == QLatin1String("second"));
        if (inOrders)
            QCOMPARE(value(QStringLiteral("SELECT KC_Customer FROM KT_Orders")), QStringLiteral("0"));
        // The link column has its index, by which a record's related list finds its records.
        QCOMPARE(!indexDefinition(QStringLiteral("KT_Orders"), QStringLiteral("KC_Customer")).isEmpty(), inOrders);
        QCOMPARE(!indexDefinition(QStringLiteral("KT_Customers"), QStringLiteral("KC_Orders")).isEmpty(), inCustomers);
        // A display column is kept only for the side of kind 4. With 4 and 3 that is the first
        // field, with 3 and 4 the second, and for the other pairs both rows hold 0 although the
        // objects had one set.
        const int firstDisplay = firstKind == 4 ? customers->IDColumn->ID : 0;
        const int secondDisplay = firstKind == 3 ? orders->recOwnerColumn->ID : 0;
        // The second row mirrors the first: catalog and target change places, and each counter
        // column is the other field's identifier. For kinds 4 and 3 the rows are
        // orders|40|0|0|4|customers|display|second and customers|40|0|0|3|orders|0|first, with
        // identifiers in place of the words.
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
        // The text given as numPreText is stored inside displayFormat, so it is searched for
        // there. The pattern is left alone by arg, which replaces only a percent sign followed by
        // a number.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desObjectID IN (%1, %2) "
                                      "AND displayFormat LIKE '%#%'").arg(first->ID).arg(second->ID)),
                 2);

        // The model links the pair.
        QVERIFY(reloadModel());
        dbColumn *loadedFirst = GetColumnByID(first->ID, false);
        QVERIFY(loadedFirst);
        // Compares pointers, so both sides have to be fetched after the reload: the first field
        // must point to the very object that the model holds for the second.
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
        // Kept because the catalog is looked up again by its identifier after the reload.
        const int id = catalog->ID;
        for (const auto &[name, type] : QList<std::pair<QString, int>>{{QStringLiteral("KC_Name"), 1},
                                                                     {QStringLiteral("KC_Total"), 16}}) {
            // Cutting three characters takes off the KC_ prefix, so KC_Total gets the visible name
            // Total.
            auto field = newField(catalog, name.mid(3), name, type);
            dbDesObject placement;
            QCOMPARE(catalog->CreateUserColumnStandart(field.get(), &placement), int(statusDone));
        }
        QVERIFY(reloadModel());
        // Two and not nine: the seven built-in fields stay out, while the computed field of type
        // 16 counts like the ordinary one.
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
            // Nothing is left after trimming, so the rename is turned down with 0 and the old name
            // must stay in the row.
            row("blanks only") << QStringLiteral("   ") << 0 << QStringLiteral("Record Owner");
            row("empty") << QString() << 0 << QStringLiteral("Record Owner");
            // The quotes must reach the row unchanged, neither doubled nor ending the text in the
            // statement.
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
        // A copy, because Rename trims the caller's string in place. The next checks need both the
        // typed text and what became of it.
        QString name = typed;
        QCOMPARE(owner->Rename(name), result);
        // Trimming happens even when the rename is turned down: three blanks come back as an empty
        // string together with the result 0.
        QCOMPARE(name, typed.trimmed());
        // The database name is read along with the visible one, because a rename must leave
        // sysOwnerID as it is.
        QCOMPARE(rows(QStringLiteral("SELECT colLocalName, colDBname FROM KS_sysColumns WHERE ID = %1").arg(owner->ID)),
                 stored + QStringLiteral("|sysOwnerID"));
        // A rename that was turned down must not count as a change, so the time stamp has to stay
        // the same.
        if (result == 0)
            QCOMPARE(value(QStringLiteral("SELECT sysModifiedOn FROM KS_sysColumns WHERE ID = %1").arg(owner->ID)), modified);
        QCOMPARE(owner->colLocalName, QStringLiteral("Record Owner"));  // the model waits for the reload
        // The physical column keeps its name as well, so statements that use it go on working
        // after a rename.
        QVERIFY(physicalColumns(QStringLiteral("KT_Customers")).contains(QStringLiteral("sysownerid")));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header; without it the class's meta-object code would be missing at link time.
QV_TEST_MAIN(tst_schema_writers)
#include "tst_schema_writers.moc"
