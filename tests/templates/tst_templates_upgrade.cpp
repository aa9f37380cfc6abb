// The version check at connection time and the upgrade chain from 2.2.0 to 3.3.0, step by step
// and as a whole, on both engines, from databases of each older version built by the test.

#include "TestMain.h"

#include "OldDatabaseFixture.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "SchemaWalk.h"
#include "TestConnection.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/LocaleValues.h"
#include "common/MainWindowObject.h"
#include "common/ProgressTaskRunner.h"
#include "common/PromptInterface.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "system/Registry.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "templates/SchemaCreator.h"
#include "templates/SystemSchema.h"
#include "templates/UpgradeSteps.h"
#include "templates/UpgradeTo230.h"
#include "users/CurrentUser.h"

#include <QTemporaryDir>

namespace {

// Executes on the program's shared connection and returns the result whether or not it succeeded.
// A failure is printed with its SQL first, so that a QVERIFY(run(...).ok) that stops a test has
// the engine's own message above it in the log.
SqlResult run(const QString &sql)
{
    SqlResult r = currentConnection().Execute(sql, false);
    if (!r.ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(r.errorText));
    return r;
}

// The column comes before the row, as in SqlResult::value: text(info, 1, c) reads the second cell
// of row c. Swapped arguments still compile, since both are plain ints.
QString text(const SqlResult &r, int column = 0, int row = 0)
{
    return r.value(column, row).toString();
}

// A result as text: rows on lines, columns joined by "|".
QString rowsText(const QString &sql)
{
    // A select that fails becomes a text that none of the expected values equals. Returned as an
    // empty text it would pass for a result without rows.
    const SqlResult r = run(sql);
    if (!r.ok)
        return QStringLiteral("<failed>");
    QStringList rows;
    // Cells keep their place even when empty, so an empty last cell leaves a "|" at the end of its
    // line ("maxRecordsPerPage|250|"), and an empty last row leaves a line break at the end of the
    // text ("Arial;10;1;0;0;162\n").
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < r.columnCount(); ++c)
            cells << r.value(c, row).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// Titles match whole: "Failure" does not find "Upgrade Failure", nor "Success" the "Upgrade
// Success" boxes of the steps. The boxes stay in the order they were asked, which lets the chain
// test compare step messages by position.
QList<PromptRequest> boxesTitled(const PromptResponder &user, const QString &title)
{
    QList<PromptRequest> found;
    for (const PromptRequest &r : user.asked()) {
        if (r.title == title)
            found << r;
    }
    return found;
}

// The lines of one list missing from the other, both ways, as one text ("" when equal).
QString difference(const QStringList &actual, const QStringList &expected)
{
    // Lines are compared by membership, so neither their order nor their repetition counts. With
    // actual {a, b} and expected {b, c} the text is "+ a" and "- c": plus for a line found but not
    // expected, minus for one expected but not found. Tests that need the same order as well
    // compare the lists with QCOMPARE.
    QStringList out;
    for (const QString &line : actual) {
        if (!expected.contains(line))
            out << QStringLiteral("+ ") + line;
    }
    for (const QString &line : expected) {
        if (!actual.contains(line))
            out << QStringLiteral("- ") + line;
    }
    return out.join(QLatin1Char('\n'));
}

// The engine's type of a column of the open database, as its catalog reports it.
QString columnTypeOf(const QString &table, const QString &column)
{
    if (currentConnection().dbProvider == 1) {
        const SqlResult info = run(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
        for (int c = 0; c < info.rowCount(); ++c) {
            // In the rows of table_info cell 1 is the column's name and cell 2 its declared type.
            // SQLite ignores case in names, so the comparison does too. The type is upper-cased,
            // which makes the result independent of how the declaration was spelled.
            if (text(info, 1, c).compare(column, Qt::CaseInsensitive) == 0)
                return text(info, 2, c).toUpper();
        }
        // A column that does not exist gives an empty type rather than a failure. stepResults uses
        // this to prove that KC_Active was dropped by the step from 2.2.0.
        return QString();
    }
    // PostgreSQL folds unquoted names to lower case when it creates a table, and its catalog
    // compares them exactly. Without lowering both names here, "KT_Contacts" would find nothing.
    return text(run(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_schema = "
                                   "current_schema() AND table_name = '%1' AND column_name = '%2'")
                        .arg(table.toLower(), column.toLower())));
}

// The type a created database gives a storage data type, as the engine reports it.
QString createdTypeOf(int dataType)
{
    // The dialect gives the type as it is written in a CREATE TABLE, and an engine may report it
    // under another name, as PostgreSQL reports varchar as "character varying". The declared type
    // is therefore passed through reportedTypeName, so that it can be compared with what
    // columnTypeOf reads from the catalog.
    const int provider = currentConnection().dbProvider;
    return SchemaWalk::reportedTypeName(provider, SqlDialect::forProvider(provider)->columnType(dataType));
}

// Crosses both engines with the versions given. The list 2.2.0 and 3.1.0 makes four rows: "sqlite
// 2.2.0", "sqlite 3.1.0", "postgres 2.2.0", "postgres 3.1.0". The test functions fetch the columns
// under exactly these names, "engine" and "version".
void addEngineVersionRows(const QStringList &versions)
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("version");
    for (const char *engine : {"sqlite", "postgres"}) {
        for (const QString &version : versions)
            QTest::newRow(qPrintable(QLatin1String(engine) + QLatin1Char(' ') + version))
                << QString::fromLatin1(engine) << version;
    }
}

// One check of what a step leaves: a select and its rows as text.
struct Check {
    // Printed in front of the found and expected rows when the check fails, so it should say which
    // rule of the step was broken.
    const char *what;
    // The result is compared as one text, so a query that can return several rows needs an ORDER
    // BY; otherwise the engine may choose the order and the check may pass on one engine and not
    // on the other.
    const char *query;
    // Written in the form rowsText builds: "|" between cells, a line break between rows, nothing
    // after the last row.
    const char *expected;
};

// What each step leaves, by the version it starts from.
QList<Check> checksAfterStepFrom(const QString &version)
{
    // The checks name rows by the fixture's IDs: catalogs 130, 131 and 132 are KT_Contacts,
    // KT_Orders and KT_Books, and field 12 is the activity field KC_Active of KT_Contacts. Several
    // numbers depend on one another. Three catalogs with a status and an owner field give the six
    // fields of kind 1 and their six placements; the file catalog's 20 fields are 14 of kind 3 and
    // the six of kind 4 listed by name. Adding a field to a step therefore changes several
    // expected texts at once.
    if (version == QLatin1String("2.2.0"))
        return {
            {"status copied from the activity field, owner the current user",
             "SELECT ID, sysStatus, sysOwnerID FROM KT_Contacts ORDER BY ID", "1|1|0\n2|0|0\n3|3|0"},
            {"status copied in the second catalog", "SELECT ID, sysStatus FROM KT_Orders ORDER BY ID", "1|1\n2|0"},
            {"a catalog without an activity field: every record active", "SELECT ID, sysStatus, sysOwnerID FROM KT_Books ORDER BY ID",
             "1|1|0\n2|1|0"},
            {"the old owner field stays an ordinary field", "SELECT KC_Owner FROM KT_Contacts ORDER BY ID", "1\n1\n1"},
            {"the activity fields' rows are gone", "SELECT COUNT(*) FROM KS_sysColumns WHERE ID IN (12, 32)", "0"},
            {"status and owner field rows",
             "SELECT parentTableID, columnType, colLocalName, dataType, defaultValue, sysCreatedBy FROM KS_sysColumns "
             "WHERE colDBname IN ('sysStatus','sysOwnerID') AND parentTableID>=130 ORDER BY parentTableID, dataType DESC",
             "130|1|Record Status|50|1|0\n130|1|Record Owner|35|0|0\n131|1|Record Status|50|1|0\n131|1|Record Owner|35|0|0\n"
             "132|1|Record Status|50|1|0\n132|1|Record Owner|35|0|0"},
            {"views by exact tokens: 112 kept, only 12 or -12 deleted, type 1 and the template row gone",
             "SELECT ID FROM KS_sysViews ORDER BY ID", "402\n405\n406\n409\n469"},
            {"filter trees of deleted views and trees testing field 12 emptied, the template row gone",
             "SELECT ID, viewID FROM KS_sysFilterItems ORDER BY ID", "119|405\n505|409"},
            {"group rights from the old flags",
             "SELECT groupName, authSettings FROM KS_sysUserGroups ORDER BY ID",
             "System Administrators|211111000011111111000000000000\nReaders|000000000010000000000000000000\n"
             "Managers|201101000011100000000000000000\nAuditors|100000000010000001000000000000"},
            {"every field of a system table has kind 4",
             "SELECT COUNT(*) FROM KS_sysColumns WHERE (parentTableID < 84 OR parentTableID IN (113, 117)) AND columnType<>4", "0"},
            {"built-in fields of old kind 2 have kind 3",
             "SELECT ID, columnType FROM KS_sysColumns WHERE ID IN (10, 17, 18, 11) ORDER BY ID", "10|3\n11|0\n17|3\n18|3"},
            {"message fields keep their kinds, built-ins become 3",
             "SELECT colDBname, columnType FROM KS_sysColumns WHERE parentTableID=121 AND colDBname IN "
             "('ID', 'msgOwnerID', 'msgText') ORDER BY ID",
             "ID|3\nmsgOwnerID|4\nmsgText|3"},
            {"codes and kinds, activity allowed, no system table on the desktop",
             "SELECT tableDBName, tableType, tableCode, allowActivity, displayOnDesktop FROM KS_sysTables "
             "WHERE ID IN (73, 121, 130, 131, 132) ORDER BY ID",
             "KS_sysViews|3|7|0|0\nKS_sysMessages|2|13|0|1\nKT_Contacts|1|0|1|1\nKT_Orders|1|0|1|0\nKT_Books|1|0|0|1"},
            {"the task, file and design-object catalogs",
             "SELECT tableLocalName, tableLocalNamePL, tableType, tableCode, displayOnDesktop, allowActivity, allowProtection, "
             "primaryColumnID, searchColumnID, sysCreatedBy FROM KS_sysTables WHERE tableCode>=14 ORDER BY tableCode",
             "System File|System Files|2|14|1|0|0|0|0|0\nSystem Task|System Tasks|2|15|0|0|0|0|0|0\n"
             "sysDesignObjects|sysDesignObjects|3|16|0|0|0|0|0|0"},
            {"their field rows", 
             "SELECT t.tableCode, COUNT(*), SUM(CASE WHEN c.columnType=3 THEN 1 ELSE 0 END) FROM KS_sysColumns c, "
             "KS_sysTables t WHERE c.parentTableID=t.ID AND t.tableCode>=14 GROUP BY t.tableCode ORDER BY t.tableCode",
             "14|20|14\n15|9|9\n16|25|0"},
            {"the internal fields of the file table",
             "SELECT c.colDBname, c.dataType FROM KS_sysColumns c, KS_sysTables t WHERE c.parentTableID=t.ID AND "
             "t.tableCode=14 AND c.columnType=4 ORDER BY c.ID",
             "fDataSubFolder|1\nfDataFileName|1\nfIsShared|25\nfHash|1\nfBinPreview|61\nfBinOriginal|61"},
            {"the widths of the file fields",
             "SELECT c.colDBname, d.defaultColWidth FROM KS_sysColumns c, KS_sysDesignObjects d, KS_sysTables t WHERE "
             "c.parentTableID=t.ID AND t.tableCode=14 AND d.desObjectType=2 AND d.desObjectID=c.ID AND "
             "c.colDBname IN ('ID', 'fOrigFileSize', 'fUploadStatus') ORDER BY c.ID",
             "ID|600\nfOrigFileSize|1200\nfUploadStatus|1800"},
            {"placement from a layout at 5 with a quote in its tab and a height of 30",
             "SELECT desTableID, displayLocation, isVisible, formTabName, formTabOrder, itemPosX, itemPosY, totWidth, "
             "totHeight, controlWidth, defaultColWidth FROM KS_sysDesignObjects WHERE desObjectType=2 AND desObjectID=11",
             "130|1|1|Owner's data|1|10|20|100|27|80|1500"},
            {"placements at 0 and -2: heights 29 and 31 kept, control widths 0 and -30 made 0",
             "SELECT desObjectID, isVisible, totWidth, totHeight, controlWidth FROM KS_sysDesignObjects "
             "WHERE desObjectType=2 AND desObjectID IN (13, 14) ORDER BY desObjectID",
             "13|0|80|29|0\n14|-1|60|31|0"},
            {"status placed at location 3, owner at 1",
             "SELECT c.colDBname, d.displayLocation, d.isVisible, d.defaultColWidth FROM KS_sysDesignObjects d, "
             "KS_sysColumns c WHERE d.desObjectID=c.ID AND d.desObjectType=2 AND c.parentTableID=130 AND "
             "c.colDBname IN ('sysStatus', 'sysOwnerID') ORDER BY d.displayLocation",
             "sysOwnerID|1|0|2000\nsysStatus|3|0|2000"},
            {"one placement per field of kinds 0 to 3, none for kind 4",
             "SELECT c.columnType, COUNT(DISTINCT c.ID), COUNT(d.ID) FROM KS_sysColumns c LEFT JOIN KS_sysDesignObjects d "
             "ON d.desObjectID=c.ID AND d.desObjectType=2 WHERE c.columnType<4 GROUP BY c.columnType ORDER BY c.columnType",
             "0|11|11\n1|6|6\n3|51|51"},
            {"no placement for a field of kind 4",
             "SELECT COUNT(*) FROM KS_sysColumns c, KS_sysDesignObjects d WHERE d.desObjectID=c.ID AND d.desObjectType=2 "
             "AND c.columnType=4",
             "0"},
            {"two tool-box entries per catalog of kind 1 or 2",
             "SELECT t.tableType, COUNT(*) FROM KS_sysDesignObjects d, KS_sysTables t WHERE d.desTableID=t.ID AND "
             "d.desObjectType IN (31, 32) AND d.desObjectID=t.ID GROUP BY t.tableType ORDER BY t.tableType",
             "1|6\n2|6"},
            {"the search box and the view selector",
             "SELECT desObjectType, displayLocation, isVisible, itemPosX, totWidth, controlWidth, totHeight FROM "
             "KS_sysDesignObjects WHERE desTableID=130 AND desObjectType>30 ORDER BY desObjectType",
             "31|7|1|1|175|120|0\n32|7|1|-186|185|150|0"},
            {"the dropped columns' field rows are gone",
             "SELECT COUNT(*) FROM KS_sysColumns WHERE colDBname IN ('formPosX', 'defaultColumnWidth', 'dicGuideActive', "
             "'recRead', 'allowAuthControl', 'activityColumnID', 'ownerColumnID', 'CANCELEDXcolumnID')",
             "0"},
            {"new metadata rows are the system's",
             "SELECT COUNT(*), SUM(sysCreatedBy) FROM KS_sysColumns WHERE sysCreatedOn > 20200101120000", "64|0"},
        };
    // Positions and sizes grow by the same factor while the list width does not. At 15 twips to a
    // pixel, 150 and 300 are 10 and 20 pixels, a height of 375 is 25 pixels, and defaultColWidth
    // stays 1500. The reminder catalog follows the placement rule of the earlier step: of its 18
    // fields the 10 of kind 3 get a placement, the 8 of kind 4 get none.
    if (version == QLatin1String("2.3.0"))
        return {
            {"option strings from the flags: 2 and -1 give 1",
             "SELECT ID, tblOptionSet FROM KS_sysTables WHERE ID IN (121, 123, 125, 130, 131, 132) ORDER BY ID",
             "121|1001100000\n123|1001100000\n125|0001100000\n130|1111100000\n131|0101100000\n132|1011100000"},
            {"positions and sizes in twips, the list width kept",
             "SELECT itemPosX, itemPosY, totWidth, totHeight, controlWidth, defaultColWidth FROM KS_sysDesignObjects "
             "WHERE desObjectType=2 AND desObjectID=11",
             "150|300|1500|375|1200|1500"},
            {"the tool-box entries are gone", "SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desObjectType IN (31, 32)", "0"},
            {"new catalog titles",
             "SELECT tableLocalName, tableLocalNamePL FROM KS_sysTables WHERE tableCode IN (13, 14, 15) ORDER BY tableCode",
             "Instant Message|Message Box\nSystem File|System Files\nSystem Task|System Tasks"},
            {"new message field titles",
             "SELECT colLocalName FROM KS_sysColumns WHERE colDBname IN ('msgBox', 'msgExpireTime', 'msgType') ORDER BY ID",
             "Box\nLife Time\nMessage Type"},
            {"the reminder catalog",
             "SELECT tableLocalName, tableLocalNamePL, tableType, tableCode, tblOptionSet, sysCreatedBy FROM KS_sysTables "
             "WHERE tableDBName='KS_sysAlarms'",
             "System Reminder|System Reminders|2|17|0001100000|0"},
            {"its 18 field rows, 10 shown",
             "SELECT COUNT(*), SUM(CASE WHEN c.columnType=3 THEN 1 ELSE 0 END), SUM(c.sysCreatedBy) FROM KS_sysColumns c, "
             "KS_sysTables t WHERE c.parentTableID=t.ID AND t.tableCode=17",
             "18|10|0"},
            {"its 10 hidden placements",
             "SELECT COUNT(*) FROM KS_sysDesignObjects d, KS_sysTables t WHERE d.desTableID=t.ID AND t.tableCode=17 AND "
             "d.desObjectType=2 AND d.isVisible=0 AND d.defaultColWidth=2000 AND d.displayLocation=1",
             "10"},
            {"the template filter row is gone", "SELECT ID FROM KS_sysFilterItems ORDER BY ID", "119\n505"},
            {"views ordered 0", "SELECT DISTINCT viewOrder FROM KS_sysViews", "0"},
            {"the view order's field row", "SELECT defaultValue, columnType, dataType FROM KS_sysColumns WHERE colDBname='viewOrder'",
             "0|4|10"},
        };
    // The 162 at the end of the text style is the interface character set that stepResults puts
    // into the locale values before it runs the step. The second style is empty and must stay so,
    // hence the line break that ends the expected text.
    if (version == QLatin1String("3.0.0"))
        return {
            {"the character set appended to text styles, empty ones kept",
             "SELECT textStyle FROM KS_sysDesignObjects WHERE desObjectType=26 ORDER BY ID", "Arial;10;1;0;0;162\n"},
            {"the report catalogs",
             "SELECT tableLocalName, tableLocalNamePL, tableType, tableCode, tblOptionSet FROM KS_sysTables "
             "WHERE tableCode IN (18, 19) ORDER BY tableCode",
             "sysReportDesigns|sysReportDesigns|3|18|0001100000\nsysReportSections|sysReportSections|3|19|0001100000"},
            {"their field rows, all of kind 4",
             "SELECT t.tableCode, COUNT(*), MIN(c.columnType), MAX(c.columnType) FROM KS_sysColumns c, KS_sysTables t "
             "WHERE c.parentTableID=t.ID AND t.tableCode IN (18, 19) GROUP BY t.tableCode ORDER BY t.tableCode",
             "18|23|4|4\n19|13|4|4"},
            {"the report tables are empty",
             "SELECT (SELECT COUNT(*) FROM KS_sysReportDesigns) + (SELECT COUNT(*) FROM KS_sysReportSections)", "0"},
            {"no design object belongs to a report section", "SELECT DISTINCT desPrintSectionID FROM KS_sysDesignObjects", "0"},
            {"decimals keep their values", "SELECT KC_Balance FROM KT_Contacts ORDER BY ID", "10.5\n-2.25\n0"},
        };
    // "books" comes before "Contacts" because case is ignored; in byte order a lower-case name
    // would sort after the capitalised ones. The computed values follow from the balances 10.5,
    // -2.25 and 0: KC_Doubled is 21, -4.5 and 0. They can be right only if the step filled the new
    // columns after adding them.
    if (version == QLatin1String("3.1.0"))
        return {
            {"catalogs of kinds 1 and 2 numbered by plural name, without regard to case",
             "SELECT tableLocalNamePL, listOrder FROM KS_sysTables WHERE tableType<3 ORDER BY listOrder",
             "books|1\nContacts|2\nMessage Box|3\nOrders|4\nSystem Files|5\nSystem Reminders|6\nSystem Tasks|7"},
            {"system tables keep 0", "SELECT COUNT(*) FROM KS_sysTables WHERE tableType=3 AND listOrder<>0", "0"},
            {"empty menu options", "SELECT menuOptionSet FROM KS_sysDataMenus", ""},
            {"option numbers 0", "SELECT optionNumValue FROM KS_sysOptionLists ORDER BY ID", "0\n0"},
            {"paper width and height 0", "SELECT repPaperWidth, repPaperHeight FROM KS_sysReportDesigns", "0|0"},
            {"computed columns filled by the recalculation", "SELECT KC_Doubled, KC_Shout FROM KT_Contacts ORDER BY ID",
             "21|Ann!\n-4.5|Bob!\n0|Cid!"},
            {"in every catalog", "SELECT KC_Total FROM KT_Orders ORDER BY ID", "30\n11.25"},
            {"report field items without a field removed, the others kept",
             "SELECT ID, desObjectType FROM KS_sysDesignObjects WHERE displayLocation=10 ORDER BY ID", "901|86\n904|26"},
            {"the new field rows",
             "SELECT colDBname, dataType, columnType, sysCreatedBy FROM KS_sysColumns WHERE sysCreatedOn > 20200101120000 "
             "ORDER BY ID",
             "listOrder|10|4|0\nmenuOptionSet|1|4|0\nrepPaperWidth|10|4|0\nrepPaperHeight|10|4|0\noptionNumValue|11|4|0"},
        };
    // Reached for 3.2.0, the version left over by the tests above. Another version text would end
    // up here as well, so a new step needs a branch of its own before this one. Each expected line
    // ends in "|" because configData, the last cell, is empty.
    return {
        {"configuration rows keep their values and get empty data",
         "SELECT configName, configValue, configData FROM KS_sysConfig ORDER BY ID",
         "databaseVersion|3.3.0|\nmaxRecordsPerPage|250|"},
        {"the data's field row",
         "SELECT c.dataType, c.columnType, c.colLocalName, t.tableCode, c.sysCreatedBy FROM KS_sysColumns c, KS_sysTables t "
         "WHERE c.parentTableID=t.ID AND c.colDBname='configData'",
         "2|4|configData|3|0"},
    };
}

} // namespace

// The tests share the program's own connection, database and current user. A test opens a database
// through one of the open helpers, which makes it the current one, then runs either a single step
// (RunUpgradeStepFrom) or the whole check (UpgradeDatabaseVersionOnDemand) with a PromptResponder
// answering the message boxes in the order scripted. The outcome is compared as a schema walk, as
// selected rows or as a full dump. Opening a second database replaces the first, so whatever is
// needed from the first must be read before that.
class tst_templates_upgrade : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash and is set by initTestCase, before the first database is opened; the test
    // databases are opened under this root.
    QString m_dataRoot;
    // Counts the databases opened in this run, on both engines together; openNew builds the
    // database names from it.
    int m_count = 0;

    // A new empty database of the engine as the program's connection.
    bool openNew(const QString &engine, QString *path = nullptr)
    {
        // A local file gets a new number each time, while the server alternates between two names:
        // a count of 5 gives qv_tst_upgrade1, the next 6 gives qv_tst_upgrade0. Two databases
        // opened one after the other on the server thus differ in name, and a whole run uses no
        // more than two names there. One branch of the conditional is evaluated per call, so the
        // count rises by one.
        const QString name = engine == QLatin1String("postgres") ? QStringLiteral("qv_tst_upgrade%1").arg(++m_count % 2)
                                                                 : QStringLiteral("upgrade%1").arg(++m_count);
        // On failure the caller's path is left as it was.
        if (!TestConnection::openNew(engine, m_dataRoot, name))
            return false;
        // The path is asked of the connection once it is open, since the name alone does not tell
        // where the file lies.
        if (path)
            *path = currentConnection().getLocalDBfullPath();
        return true;
    }

    // The fixture builds into the current connection, so the new database has to be open first; if
    // that fails, the && keeps build() from writing into whatever was open before.
    bool openFixture(const QString &engine, const QString &version, QString *path = nullptr)
    {
        return openNew(engine, path) && OldDatabaseFixture(version).build();
    }

    // A database as the program creates it today, used as the reference for what an upgrade must
    // end with. CreateEmptyDatabase reports success as 1, and other statuses count as a failure
    // here.
    bool openCreated(const QString &engine)
    {
        if (!openNew(engine))
            return false;
        SchemaCreator creator;
        return creator.CreateEmptyDatabase(engine == QLatin1String("postgres") ? QStringLiteral("x") : QString()) == 1;
    }

    // Everything in the open database: through its own read-only connection for a local file,
    // through the engine's catalog for the server.
    QStringList fullDump(const QString &engine, const QString &path)
    {
        // The server is read over the open connection, which stays as it is; the path has no use
        // in that case.
        if (engine == QLatin1String("postgres"))
            return SchemaWalk::dumpOpenDatabase();
        QStringList tables;
        // The table names are collected while the connection is still open, because the next step
        // closes it. SQLite's internal tables do not match the two patterns and stay out of the
        // dump.
        const SqlResult r = run(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                               "(name LIKE 'KS_sys%' OR name LIKE 'KT_%') ORDER BY name"));
        for (int row = 0; row < r.rowCount(); ++row)
            tables << text(r, 0, row);
        // The program's connection is closed while the file is read through a connection of its
        // own. The dump thus shows what was really written to the file, not what an open
        // transaction would show to its own connection.
        currentConnection().DisconnectDB();
        const QStringList dump = SchemaWalk::dumpSqlite(path, tables);
        // Opened again before returning, since the callers go on to use currentDatabase() on this
        // same file.
        currentConnection().ConnectDB(false);
        return dump;
    }

    // Whether the model loads the open database whole: the structures, then every loader.
    void verifyModelLoads()
    {
        // Has no answers scripted because no box is expected: it collects what the loaders say,
        // and one message is enough to fail the check below.
        PromptResponder user;
        // A QCOMPARE or QVERIFY that fails returns from this helper only, not from the test that
        // called it. A caller with more steps to run has to ask QTest::currentTestFailed()
        // afterwards, as the chain test does.
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        QVERIFY2(currentDatabase().skippedRows().isEmpty(), qPrintable(currentDatabase().skippedRows().join(QLatin1Char('\n'))));
        // Loads the objects onto the structures read just above, so the order of the two calls
        // matters.
        currentDatabase().ReloadDatabaseObjects();
        QStringList said;
        // Title and message of each box are gathered, so the log shows the whole list of
        // complaints and not merely that there was one.
        for (const PromptRequest &r : user.asked())
            said << r.title + QStringLiteral(": ") + r.message;
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    }

    // A 3.2.0 database with a relationship field made before relationship columns had an index,
    // its counterpart, and a field row whose column is missing; upgraded to 3.3.0 with them.
    void openUpgradedWithRelationshipFields(const QString &engine)
    {
        // The checks in here end this helper and not the calling test, so callers look at
        // QTest::currentTestFailed() before they go on.
        QVERIFY(openFixture(engine, QStringLiteral("3.2.0")));
        // The rows go straight into the metadata, past the program's own way of creating a field,
        // which is what leaves the column without an index. Data type 40 marks a relationship
        // field. In this test the field with xRefType 4 is the one with a stored column and the
        // one with 3 is its counterpart without a column.
        const QString field = QStringLiteral("INSERT INTO KS_sysColumns (columnType, parentTableID, colLocalName, "
                                             "colDBname, dataType, xRefType, xTableID, xDisplayColumnID) "
                                             "VALUES (0, %1, '%2', '%3', 40, %4, %5, %6)");
        const int orders = OldDatabaseFixture::catalogOrders;
        const int contacts = OldDatabaseFixture::catalogContacts;
        // Adds the column by hand and creates no index for it: this is the state the upgrade has
        // to complete.
        QVERIFY(run(QStringLiteral("ALTER TABLE KT_Orders ADD KC_Contact INTEGER DEFAULT 0 NOT NULL")).ok);
        // The arg call with two strings fills %2 and %3 together, after %1 was filled with the
        // catalog; the calls that follow then take %4 to %6 in turn. Reordering the calls would
        // put values into the wrong columns of the insert.
        QVERIFY(run(field.arg(orders).arg(QStringLiteral("Contact"), QStringLiteral("KC_Contact")).arg(4).arg(contacts)
                        .arg(int(OldDatabaseFixture::fieldName)))
                    .ok);
        // The other side of the relationship, in KT_Contacts. No ALTER TABLE goes with it, as its
        // values are not stored; the tests expect no index for it.
        QVERIFY(run(field.arg(contacts).arg(QStringLiteral("Orders"), QStringLiteral("KC_Orders")).arg(3).arg(orders).arg(0))
                    .ok);
        // Described with xRefType 4, as a stored relationship, but KT_Contacts has no column
        // KC_Lost. An index cannot be made for it, and the upgrade still has to return 1.
        QVERIFY(run(field.arg(contacts).arg(QStringLiteral("Lost"), QStringLiteral("KC_Lost")).arg(4).arg(orders).arg(0))
                    .ok);
        PromptResponder user;
        // Three boxes are answered in order: the question with its first button, " Upgrade ", then
        // the success of the single step from 3.2.0, then the success of the whole upgrade.
        user.answer(ibrCustom1);
        user.answer(ibrOk);
        user.answer(ibrOk);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
        QCOMPARE(currentDatabase().GetDatabaseVersion(), QStringLiteral("3.3.0"));
    }

    // Whether the open database has the index of that name: "1" or "0".
    static QString indexCount(const QString &engine, const QString &name)
    {
        // SQLite keeps an index name as it was written, while PostgreSQL folds an unquoted one to
        // lower case. The name is lowered for the server alone, since both comparisons are exact.
        return text(run(engine == QLatin1String("sqlite")
                            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(name)
                            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = '%1'").arg(name.toLower())),
                    0, 0);
    }

private Q_SLOTS:
    // Runs once before the tests. The "db" folder under the data root is made here, so that it
    // exists when the first local database is opened.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // Closes the last database before the temporary folder goes with the test object; on Windows a
    // file that is still open cannot be deleted.
    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
    }

    // The current user outlives a test: the chain test logs on as user 1. Without the reset the
    // steps run afterwards could write that user as owner or creator, where the checks expect 0.
    void init()
    {
        ResetCurrentUser();
    }

    // ---- the fixtures ----------------------------------------------------------------------

    void fixturesDescribeTheirVersion_data() { addEngineVersionRows(OldDatabaseFixture::versions()); }

    // Each fixture holds the system tables of its version with the column types of the time and
    // their field rows, its version row, a few hundred rows at most; the 3.2.0 one loads whole.
    void fixturesDescribeTheirVersion()
    {
        QFETCH(QString, engine);
        QFETCH(QString, version);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        // A second fixture object beside the one openFixture builds with; this one serves for its
        // description of the system tables.
        OldDatabaseFixture fixture(version);
        QVERIFY(openFixture(engine, version));
        const bool old = version == QLatin1String("2.2.0");
        // The engine's catalog is compared with the fixture's own description, so a fixture that
        // drifts from the version it stands for is caught here and not as a puzzling failure of a
        // step test.
        const QString diff = difference(SchemaWalk::walk(),
                                        SchemaWalk::described(fixture.systemTables(), currentConnection().dbProvider, old, !old));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(currentDatabase().GetDatabaseVersion(), version);
        int rows = 0;
        // The names are limited to the current schema on the server, and on SQLite to tables that
        // are not the engine's own, so that the count below covers what the fixture made.
        const SqlResult tables = run(engine == QLatin1String("postgres")
                                         ? QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()")
                                         : QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'"));
        for (int t = 0; t < tables.rowCount(); ++t)
            rows += text(run(QStringLiteral("SELECT COUNT(*) FROM ") + text(tables, 0, t))).toInt();
        // The limit keeps the fixtures small, as they are built anew for each data row on both
        // engines. The number found is printed when it is exceeded.
        QVERIFY2(rows < 600, qPrintable(QString::number(rows)));
        if (version == QLatin1String("3.2.0"))
            verifyModelLoads();
    }

    // ---- each step -------------------------------------------------------------------------

    void stepLeavesTheNextVersionsSchema_data() { addEngineVersionRows(OldDatabaseFixture::versions()); }

    // The system tables, their columns with engine types and their field rows after a step equal
    // those of the next version's fixture (a created database after the last step).
    void stepLeavesTheNextVersionsSchema()
    {
        QFETCH(QString, engine);
        QFETCH(QString, version);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        const OldDatabaseFixture fixture(version);
        // Serves twice: as the version the step must report and store, and as the choice of the
        // reference database further down.
        const QString next = fixture.nextVersion();
        QVERIFY(openFixture(engine, version));
        // Takes the place of the progress window, in which the step from 3.1.0 recalculates the
        // computed fields.
        ProgressRecorder progress;
        PromptResponder user;
        // A step run on its own shows a single box, its success; the question whether to upgrade
        // belongs to UpgradeDatabaseVersionOnDemand and is not asked here.
        user.answer(ibrOk);
        QCOMPARE(RunUpgradeStepFrom(version), 1);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().first().title, QStringLiteral("Upgrade Success"));
        QCOMPARE(user.asked().first().message, QStringLiteral("Database successfully upgraded to v") + next);
        QCOMPARE(currentDatabase().GetDatabaseVersion(), next);
        // Kept as text, because opening the reference database below replaces the upgraded one as
        // the current connection.
        const QStringList upgraded = SchemaWalk::walk();

        // The fixtures end one version before the current schema, so the last step is measured
        // against a newly created database. Taken together the rows tie the steps to one another:
        // the state one step leaves is the state the next one is tested from.
        if (next == currentSchemaVersion())
            QVERIFY(openCreated(engine));
        else
            QVERIFY(openFixture(engine, next));
        const QString diff = difference(upgraded, SchemaWalk::walk());
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void stepResults_data() { addEngineVersionRows(OldDatabaseFixture::versions()); }

    // The rows each step leaves, against the edge cases of its changes.
    void stepResults()
    {
        QFETCH(QString, engine);
        QFETCH(QString, version);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openFixture(engine, version));
        // The locale values are shared by the whole program, so they are saved here and put back
        // as soon as the step is done.
        const LocaleValues before = localeValues();
        LocaleValues turkish = before;
        // Chosen so that it can be recognised in the result: the step from 3.0.0 must append this
        // very number to the text styles.
        turkish.interfaceCharset = 162;
        setLocaleValues(turkish);
        // The main window as the upgrade sees it: a registered object (the main window itself
        // registers when it loads, which tests/mainwindow checks; it needs the whole program).
        QObject mainWindow;
        // The address is compared with the owners of the progress windows at the end of the test,
        // so the object has to live until then.
        setMainWindowObject(&mainWindow);
        ProgressRecorder progress;
        PromptResponder user;
        user.answer(ibrOk);
        // The result is kept instead of being compared at once. A comparison that fails leaves the
        // function, and the Turkish values would then stay set for the tests that follow.
        const int result = RunUpgradeStepFrom(version);
        setLocaleValues(before);
        QCOMPARE(result, 1);
        // No box beyond the one scripted may have appeared, so a step that begins to ask something
        // new fails here.
        QCOMPARE(user.unexpected(), 0);
        // The checks run in the order listed and the first one that differs ends the test, so a
        // failure reported here says nothing about the checks after it.
        for (const Check &check : checksAfterStepFrom(version)) {
            const QString found = rowsText(QString::fromLatin1(check.query));
            if (found != QLatin1String(check.expected))
                QFAIL(qPrintable(QStringLiteral("%1:\n%2\nexpected:\n%3").arg(QLatin1String(check.what), found,
                                                                               QLatin1String(check.expected))));
        }

        if (version == QLatin1String("2.2.0")) {
            // The status and owner columns have the types a created catalog gives them.
            for (const char *table : {"KT_Contacts", "KT_Orders", "KT_Books"}) {
                // 50 and 35 are the data types that the new field rows carry for the status and
                // the owner. The engine's columns and the metadata must agree on them.
                QCOMPARE(columnTypeOf(QLatin1String(table), QStringLiteral("sysStatus")), createdTypeOf(50));
                QCOMPARE(columnTypeOf(QLatin1String(table), QStringLiteral("sysOwnerID")), createdTypeOf(35));
            }
            // An empty type means that the activity column has gone from the table itself, not
            // just its row from KS_sysColumns.
            QVERIFY(columnTypeOf(QStringLiteral("KT_Contacts"), QStringLiteral("KC_Active")).isEmpty());
        } else if (version == QLatin1String("3.0.0")) {
            // Decimals get the type a created database gives them; date-times stay.
            QCOMPARE(columnTypeOf(QStringLiteral("KT_Contacts"), QStringLiteral("KC_Balance")), createdTypeOf(11));
            // A second decimal column, in another catalog, shows that the change is not confined
            // to the first table; the two date-time columns after it show that other types are
            // left alone.
            QCOMPARE(columnTypeOf(QStringLiteral("KT_Orders"), QStringLiteral("KC_Amount")), createdTypeOf(11));
            QCOMPARE(columnTypeOf(QStringLiteral("KT_Contacts"), QStringLiteral("KC_Met")), createdTypeOf(22));
            QCOMPARE(columnTypeOf(QStringLiteral("KS_sysUsers"), QStringLiteral("lastLogonTime")), createdTypeOf(22));
        } else if (version == QLatin1String("3.1.0")) {
            // Data type 2 is also the one the step from 3.2.0 gives to configData.
            QCOMPARE(columnTypeOf(QStringLiteral("KS_sysDesignObjects"), QStringLiteral("mathFormula")), createdTypeOf(2));
            // Numeric results are stored as decimals, text results as text.
            QCOMPARE(columnTypeOf(QStringLiteral("KT_Contacts"), QStringLiteral("KC_Doubled")), createdTypeOf(11));
            // KC_Shout holds results such as "Ann!" and gets data type 1, whereas KC_Doubled above
            // has the decimal type 11, the one KC_Balance is checked against after the step from
            // 3.0.0.
            QCOMPARE(columnTypeOf(QStringLiteral("KT_Contacts"), QStringLiteral("KC_Shout")), createdTypeOf(1));
            // Every user catalog was recalculated once in the progress window.
            QCOMPARE(progress.tasks, QList<int>({ptRecalcComputedFields, ptRecalcComputedFields, ptRecalcComputedFields}));
            // Each over the main window.
            QCOMPARE(progress.owners, QList<QObject *>({&mainWindow, &mainWindow, &mainWindow}));
        }
    }

    // A cancel of the recalculation keeps the values reached and the step goes on (records are
    // recalculated from the last one on).
    void cancelledRecalculationKeepsTheValuesReached_data() { TestPg::addEngineRows(); }
    void cancelledRecalculationKeepsTheValuesReached()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openFixture(engine, QStringLiteral("3.1.0")));
        ProgressRecorder progress;
        // Makes the recorder cancel when the progress reaches 1, which is after one of the three
        // contacts has been written.
        progress.cancelAtValue(1);
        PromptResponder user;
        user.answer(ibrOk);
        // A cancel is not a failure: the step still returns 1, stores the new version and shows
        // its success box.
        QCOMPARE(RunUpgradeStepFrom(QStringLiteral("3.1.0")), 1);
        QCOMPARE(currentDatabase().GetDatabaseVersion(), QStringLiteral("3.2.0"));
        // The contacts are worked through from the last, so Cid alone has been reached while Ann
        // and Bob keep the defaults 0 and empty text. KC_Shout is what tells them apart, because
        // the doubled balance of Cid is 0 as well.
        QCOMPARE(rowsText(QStringLiteral("SELECT KC_Doubled, KC_Shout FROM KT_Contacts ORDER BY ID")),
                 QStringLiteral("0|\n0|\n0|Cid!"));
    }

    // The group rights of the old flags, and the exact tokens of the view lists.
    void groupRightsFromOldFlags_data()
    {
        // The 14 flags become a text of 30 digits. Flag 8 (counted from 0) gives digit 0, flags 9
        // to 13 give digits 1 to 5, and flags 0 to 7 give digits 10 to 17; the rest stay 0. For
        // "Managers" flag 8 is 7 and gives 2, flags 9 to 13 are 0, 1, -1, 0, 2 and give 01101, and
        // flags 0 to 7 are -1, 2, five zeros and 5 and give 11000001.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<qint64>>("flags");
        QTest::addColumn<QString>("rights");
        // recRead ... recExport, allowAuthControl, allowDBconfig ... allowRemoveProtection
        QTest::newRow("read only") << QStringLiteral("Readers") << QList<qint64>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                                   << QStringLiteral("000000000010000000000000000000");
        // Flag 8 is 1 here, which gives another group the digit 1; the built-in group is raised to
        // 2.
        QTest::newRow("built-in group from a flag of 1")
            << QStringLiteral("System Administrators") << QList<qint64>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}
            << QStringLiteral("211111000011111111000000000000");
        // The built-in group gets its 2 from its name alone, even with the flag at 0. The other
        // rights are not granted along with it and stay 0.
        QTest::newRow("built-in group without flags")
            << QStringLiteral("System Administrators") << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
            << QStringLiteral("200000000000000000000000000000");
        // The name is compared with its case. This group is treated like an ordinary one, and its
        // flag of 1 stays 1.
        QTest::newRow("a name like the built-in group's")
            << QStringLiteral("system administrators") << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}
            << QStringLiteral("100000000000000000000000000000");
        // For the plain rights a value other than 0 counts as set, negative ones included, and is
        // written as 1. The level in digit 0 is different: 7 is written as 2.
        QTest::newRow("other non-zero values")
            << QStringLiteral("Managers") << QList<qint64>{-1, 2, 0, 0, 0, 0, 0, 5, 7, 0, 1, -1, 0, 2}
            << QStringLiteral("201101000011000001000000000000");
        QTest::newRow("level 2 and a negative level")
            << QStringLiteral("Leads") << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}
            << QStringLiteral("200000000000000000000000000000");
        // For the level, just 0 and 1 are kept as they are; -1 gives 2, like 2 and 7 in the rows
        // above.
        QTest::newRow("a negative level") << QStringLiteral("Odd") << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0}
                                          << QStringLiteral("200000000000000000000000000000");
    }

    // Calls the conversion directly and needs no database. How the same function's result ends up
    // in KS_sysUserGroups is covered by the checks after the step from 2.2.0.
    void groupRightsFromOldFlags()
    {
        QFETCH(QString, name);
        QFETCH(QList<qint64>, flags);
        QFETCH(QString, rights);
        QCOMPARE(UpgradeTo230::groupRights(name, flags), rights);
    }

    // A view's list names fields by ID, separated by commas. A field counts as named when a whole
    // token equals its ID, so 12 is found in "5,12,7" but not in "112,5" or "5,120". In a list of
    // sort keys a minus in front stands for descending order and is passed over.
    void viewListTokens_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("sortKeys");
        QTest::addColumn<bool>("names12");
        QTest::newRow("alone") << QStringLiteral("12") << false << true;
        QTest::newRow("first") << QStringLiteral("12,5") << false << true;
        QTest::newRow("between") << QStringLiteral("5,12,7") << false << true;
        QTest::newRow("last") << QStringLiteral("5,12") << false << true;
        QTest::newRow("112") << QStringLiteral("112,5") << false << false;
        QTest::newRow("120") << QStringLiteral("5,120") << false << false;
        QTest::newRow("descending sort key") << QStringLiteral("-12") << true << true;
        // The same text as in the row before with the other answer: outside sort keys "-12" is not
        // the field 12.
        QTest::newRow("a minus in a shown list") << QStringLiteral("-12") << false << false;
        QTest::newRow("sort key 112") << QStringLiteral("-112,3") << true << false;
        // A list without entries names no field.
        QTest::newRow("empty") << QString() << true << false;
    }

    void viewListTokens()
    {
        QFETCH(QString, list);
        QFETCH(bool, sortKeys);
        QFETCH(bool, names12);
        // The result decides which views the step deletes along with the activity field. A match
        // on part of a number would delete views of other fields, such as the one with 112 that
        // must be kept.
        QCOMPARE(UpgradeTo230::listNamesField(list, 12, sortKeys), names12);
    }

    // ---- failures ---------------------------------------------------------------------------

    void failedStepLeavesTheDatabaseAsItWas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("result");
        // One way to make a step fail: a statement that spoils the fixture's metadata and the
        // status the upgrade must then return.
        struct Case {
            const char *name, *version, *change;
            int result;
        };
        // Two kinds of spoiling. Some remove or recode a row that the step has to look up; others
        // give a table or column a name with a blank, a quote or a semicolon, which cannot be put
        // into SQL as a name. In the step from 2.2.0 the two kinds differ in status: -4 for a row
        // not found, -1 for a bad name. In the later steps both give -1.
        const Case cases[] = {
            {"no catalog row of the fields", "2.2.0", "DELETE FROM KS_sysTables WHERE ID=63", -4},
            {"an activity field without its row", "2.2.0", "DELETE FROM KS_sysColumns WHERE ID=12", -4},
            {"an activity column that is no plain name", "2.2.0",
             "UPDATE KS_sysColumns SET colDBname='KC_Active;DROP TABLE KT_Books' WHERE ID=12", -1},
            {"a catalog table that is no plain name", "2.2.0", "UPDATE KS_sysTables SET tableDBName='KT_Books x' WHERE ID=132", -1},
            {"no catalog row of the design objects", "2.3.0", "DELETE FROM KS_sysTables WHERE tableCode=16", -1},
            {"a decimal column that is no plain name", "3.0.0", "UPDATE KS_sysColumns SET colDBname='KC_Balance x' WHERE ID=13", -1},
            {"no catalog row of the design objects", "3.0.0", "DELETE FROM KS_sysTables WHERE tableCode=16", -1},
            {"option lists under another code", "3.1.0", "UPDATE KS_sysTables SET tableCode=99 WHERE tableDBName='KS_sysOptionLists'", -1},
            {"a computed column that is no plain name", "3.1.0", "UPDATE KS_sysColumns SET colDBname='KC_Doubled\"' WHERE ID=16", -1},
            {"configuration under another code", "3.2.0", "UPDATE KS_sysTables SET tableCode=99 WHERE tableDBName='KS_sysConfig'", -1},
        };
        // Ten cases on two engines make twenty rows. The version is part of the row name because
        // "no catalog row of the design objects" occurs for both 2.3.0 and 3.0.0.
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const Case &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(QLatin1String(engine), QLatin1String(c.version), QLatin1String(c.name))))
                    << QString::fromLatin1(engine) << QString::fromLatin1(c.version) << QString::fromLatin1(c.change) << c.result;
        }
    }

    // A step made to fail rolls back: the version and every table are as before, the failure
    // messages show, and the next connection offers the upgrade again.
    void failedStepLeavesTheDatabaseAsItWas()
    {
        QFETCH(QString, engine);
        QFETCH(QString, version);
        QFETCH(QString, change);
        QFETCH(int, result);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QString path;
        QVERIFY(openFixture(engine, version, &path));
        // The damage is done before the dump is taken and so belongs to the state that the
        // rollback has to restore.
        QVERIFY(run(change).ok);
        const QStringList before = fullDump(engine, path);
        ProgressRecorder progress;
        {
            // The block ends the life of this responder before the second connection gets one of
            // its own further down.
            PromptResponder user;
            // The answers are for the question, the failure of the step and the failure of the
            // whole upgrade. No success is scripted because the damage stops the very first step.
            user.answer(ibrCustom1);
            user.answer(ibrOk);
            user.answer(ibrOk);
            // The status of the failed step comes back unchanged through the whole upgrade, so the
            // caller sees the -4 or -1 of the case.
            QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), result);
            QCOMPARE(user.unexpected(), 0);
            QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Success")).size(), 0);
            QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).size(), 1);
            QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).first().message,
                     QStringLiteral("Failed to upgrade database version to v") + OldDatabaseFixture(version).nextVersion());
            QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).first().msgType, 2);
            QCOMPARE(boxesTitled(user, QStringLiteral("Failure")).first().message,
                     QStringLiteral("Upgrade failed!\r\nPlease contact support for detailed investigation."));
        }
        QCOMPARE(currentDatabase().GetDatabaseVersion(), version);
        // Compares the tables line by line with the dump from before the attempt, so that a change
        // made early in the step and not rolled back shows up, even where the version is still the
        // old one.
        const QString diff = difference(fullDump(engine, path), before);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // The next connection asks again.
        currentConnection().DisconnectDB();
        // A new connection sees what was committed and nothing held in memory, so the question
        // that follows proves that the old version is what the database really holds.
        QCOMPARE(currentConnection().ConnectDB(false), 1);
        PromptResponder user;
        // The second button, "Cancel". The upgrade then returns -2 and shows no further box.
        user.answer(ibrCustom2);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), -2);
        QCOMPARE(user.asked().size(), 1);
        QVERIFY(user.asked().first().message.startsWith(QStringLiteral("An older version of database (v") + version
                                                        + QStringLiteral(") is detected.\r\n")));
    }

    // ---- the chain --------------------------------------------------------------------------

    void chainReachesTheCurrentVersion_data()
    {
        // One start at the oldest version and one in the middle, so both the full length of the
        // chain and the choice of the first step are covered.
        addEngineVersionRows({QStringLiteral("2.2.0"), QStringLiteral("3.1.0")});
    }

    // Accepted with " Upgrade ", an old database passes through every step from its own version
    // on in one connection; the result loads, its administrator logs on, and its system tables
    // are those of a created database.
    void chainReachesTheCurrentVersion()
    {
        QFETCH(QString, engine);
        QFETCH(QString, version);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openFixture(engine, version));
        // The versions to be reached, in order: those after the starting one, then the current
        // schema version, which has no fixture. From 3.1.0 the list is 3.2.0 and 3.3.0.
        const QStringList chain = OldDatabaseFixture::versions().mid(OldDatabaseFixture::versions().indexOf(version) + 1)
                                  + QStringList{currentSchemaVersion()};
        ProgressRecorder progress;
        {
            PromptResponder user;
            user.answer(ibrCustom1);
            // Runs once more than there are steps: one answer for each step's success and one for
            // the closing "Success" box. From 3.1.0 that is three answers, and with the question
            // before them four boxes, the chain's size plus 2.
            for (int i = 0; i <= chain.size(); ++i)
                user.answer(ibrOk);
            QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
            QCOMPARE(user.unexpected(), 0);
            // The blanks around "Upgrade" are part of the button's text and are compared too.
            QCOMPARE(user.asked().first().customButtons, QStringList({QStringLiteral(" Upgrade "), QStringLiteral("Cancel")}));
            const QList<PromptRequest> steps = boxesTitled(user, QStringLiteral("Upgrade Success"));
            QCOMPARE(steps.size(), chain.size());
            for (int i = 0; i < chain.size(); ++i)
                QCOMPARE(steps.at(i).message, QStringLiteral("Database successfully upgraded to v") + chain.at(i));
            QCOMPARE(user.asked().last().title, QStringLiteral("Success"));
            QCOMPARE(user.asked().last().message, QStringLiteral("Upgrade completed successfully!"));
            QCOMPARE(user.asked().size(), chain.size() + 2);
        }
        QCOMPARE(currentDatabase().GetDatabaseVersion(), currentSchemaVersion());
        verifyModelLoads();
        // Failures inside verifyModelLoads do not end this function, and logging on to a database
        // that did not load would add misleading errors.
        if (QTest::currentTestFailed())
            return;
        // The logon runs against rows that have passed through the whole chain. From 2.2.0 that
        // includes the group rights converted from the old flags.
        QCOMPARE(currentDatabase().TryLogin(QStringLiteral("admin"), OldDatabaseFixture::adminPassword()), 1);
        QCOMPARE(currentUserID(), 1);
        // Code 17 is the reminder catalog, added by the step from 2.3.0, so this shows that a
        // catalog made by an upgrade is known to the loaded model.
        QVERIFY(systemTableByCode(17));
        const QStringList upgraded = SchemaWalk::walk();

        QVERIFY(openCreated(engine));
        const QString diff = difference(upgraded, SchemaWalk::walk());
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // ---- the version check -------------------------------------------------------------------

    void unknownVersionIsAConflict_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Versions have to match one of the known texts exactly. A higher number, a blank in front
        // or a shorter form is not interpreted, and the stored text is shown in the message as it
        // is, blank included.
        QTest::newRow("newer") << QStringLiteral("3.4.0") << QStringLiteral("3.4.0");
        QTest::newRow("leading blank") << QStringLiteral(" 3.3.0") << QStringLiteral(" 3.3.0");
        QTest::newRow("two numbers") << QStringLiteral("3.3") << QStringLiteral("3.3");
        // A null text is the sign for the test to make the version impossible to read; the message
        // then shows "?" in its place.
        QTest::newRow("unreadable") << QString() << QStringLiteral("?");
    }

    void unknownVersionIsAConflict()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(openCreated(QStringLiteral("sqlite")));
        // Renaming the table makes the query for the version fail. That is a different case from a
        // table without the version row, which counts as 2.2.0 and is offered the upgrade.
        if (stored.isNull())
            QVERIFY(run(QStringLiteral("ALTER TABLE KS_sysConfig RENAME TO KS_sysConfigMoved")).ok);
        else
            QVERIFY(run(QStringLiteral("UPDATE KS_sysConfig SET configValue='") + stored + QStringLiteral("' WHERE configName='databaseVersion'")).ok);
        PromptResponder user;
        user.answer(ibrOk);
        // A conflict returns -1 after one box with a single answer. No upgrade is offered, since
        // there is no step that starts from such a version.
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), -1);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest box = user.asked().first();
        QCOMPARE(box.title, QStringLiteral("Version conflict"));
        QCOMPARE(box.msgType, 1);
        // The text contains the program's own version, 3.3.1, which is not the schema version
        // 3.3.0. It is written out here, so this line has to follow when the program's version
        // changes.
        QCOMPARE(box.message, QStringLiteral("Unknown database or database version!\r\n\r\nDatabase Version: ") + shown
                                  + QStringLiteral("\r\nQuorvel Version: 3.3.1\r\n\r\nPlease upgrade Quorvel to the latest version."));
    }

    void declinedUpgradeLeavesTheDatabaseAsItWas()
    {
        QString path;
        QVERIFY(openFixture(QStringLiteral("sqlite"), QStringLiteral("3.2.0"), &path));
        // Taken before the question is asked; the dump closes and reopens the connection, so the
        // upgrade check then runs on a newly opened database.
        const QStringList before = fullDump(QStringLiteral("sqlite"), path);
        PromptResponder user;
        user.answer(ibrCustom2);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), -2);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest question = user.asked().first();
        // The title carries the name of the local database, which differs from run position to run
        // position, so it is taken from the connection.
        QCOMPARE(question.title, QStringLiteral("Database Upgrade Required (") + currentConnection().sLocalDBName
                                     + QStringLiteral(") - Quorvel"));
        QCOMPARE(question.customButtons, QStringList({QStringLiteral(" Upgrade "), QStringLiteral("Cancel")}));
        QVERIFY(question.message.startsWith(QStringLiteral("An older version of database (v3.2.0) is detected.\r\n")));
        QVERIFY(question.message.endsWith(QStringLiteral("\r\nProceed with upgrade?")));
        // Compared as whole lists, which covers order and repetition in addition to what
        // difference() looks at.
        QCOMPARE(fullDump(QStringLiteral("sqlite"), path), before);
    }

    void upgradeFrom320AddsTheConfigurationDataColumn_data() { TestPg::addEngineRows(); }

    void upgradeFrom320AddsTheConfigurationDataColumn()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openFixture(engine, QStringLiteral("3.2.0")));
        PromptResponder user;
        user.answer(ibrCustom1);
        user.answer(ibrOk);
        user.answer(ibrOk);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
        QCOMPARE(user.unexpected(), 0);
        // One step leads from 3.2.0 to 3.3.0, so there is one such box; the closing "Success" has
        // a title of its own and is not counted here.
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Success")).size(), 1);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Success")).first().message,
                 QStringLiteral("Database successfully upgraded to v3.3.0"));
        QCOMPARE(boxesTitled(user, QStringLiteral("Success")).first().message, QStringLiteral("Upgrade completed successfully!"));
        QCOMPARE(currentDatabase().GetDatabaseVersion(), QStringLiteral("3.3.0"));
        // Every configuration row has empty data and keeps its value.
        const SqlResult rows = run(QStringLiteral("SELECT configName, configValue, configData FROM KS_sysConfig ORDER BY ID"));
        // Ordered by ID, row 0 is the version and row 1 maxRecordsPerPage. The version's own value
        // has changed with the upgrade, so the value that must be kept is read from row 1.
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(text(rows, 1, 1), QStringLiteral("250"));
        QCOMPARE(text(rows, 2, 0), QString());
        QCOMPARE(text(rows, 2, 1), QString());
        // The upgraded database loads like a created one.
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        // Code 3 is KS_sysConfig. The structures have just been loaded again, so the column is
        // found here through its new field row and not through something left from before the
        // upgrade.
        QVERIFY(systemTableByCode(3)->dbColsByName.contains(QStringLiteral("configData")));
    }

    void relationshipColumnsIndexedByUpgradeAndOpen_data() { TestPg::addEngineRows(); }

    // A relationship column made before relationship columns had an index gets one from the
    // upgrade; a field row whose column is missing leaves the upgrade to succeed without it.
    // A database already at 3.3.0 whose relationship column lacks its index (made before the
    // indexes were) gets it when it is opened, without a question; an index that is there is
    // left as it is.
    void relationshipColumnsIndexedByUpgradeAndOpen()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        openUpgradedWithRelationshipFields(engine);
        if (QTest::currentTestFailed())
            return;
        // The usual name is IX_, the table and the column joined by underscores. The counterpart
        // KC_Orders and the lost field have no column in KT_Contacts and so get no index.
        QCOMPARE(indexCount(engine, QStringLiteral("IX_KT_Orders_KC_Contact")), QStringLiteral("1"));
        QCOMPARE(indexCount(engine, QStringLiteral("IX_KT_Contacts_KC_Orders")), QStringLiteral("0"));
        QCOMPARE(indexCount(engine, QStringLiteral("IX_KT_Contacts_KC_Lost")), QStringLiteral("0"));

        // Brings the database into the state of one that reached 3.3.0 before relationship columns
        // were indexed: right version, no index.
        QVERIFY(run(QStringLiteral("DROP INDEX IX_KT_Orders_KC_Contact")).ok);
        QCOMPARE(indexCount(engine, QStringLiteral("IX_KT_Orders_KC_Contact")), QStringLiteral("0"));
        // The first pass has to make the index and the second has to leave it alone. The responder
        // has no answers, and asked() must be empty, because a database at the current version is
        // opened without a box; 1 is returned as after an upgrade.
        for (int open = 0; open < 2; ++open) {
            PromptResponder user;
            QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
            QVERIFY(user.asked().isEmpty());
            QCOMPARE(indexCount(engine, QStringLiteral("IX_KT_Orders_KC_Contact")), QStringLiteral("1"));
            QCOMPARE(indexCount(engine, QStringLiteral("IX_KT_Contacts_KC_Lost")), QStringLiteral("0"));
        }
        QCOMPARE(currentDatabase().GetDatabaseVersion(), QStringLiteral("3.3.0"));
    }

    void relationshipIndexesFoundByTheirColumn_data() { TestPg::addEngineRows(); }

    // Relationship columns are checked by the index that covers them, whatever its name: an
    // index of that name on another column does not count; two columns whose names run into one
    // another, or past what the server keeps, get an index each under a name of its own, made
    // once. A column whose index cannot be made is reported once for the database, not at every
    // open. The index removal and the deletion of a field find such an index by its column.
    void relationshipIndexesFoundByTheirColumn()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        // Failures already reported are remembered in the settings file under this branch. A
        // record left by an earlier test would silence the report expected below.
        QSettings(settingsFilePath(), QSettings::IniFormat).remove(QStringLiteral("IndexFailures"));
        {
            // Lives for the upgrade alone, so its count is not mixed with that of the later opens.
            TraceReports upgrade;
            openUpgradedWithRelationshipFields(engine);
            if (QTest::currentTestFailed())
                return;
            // The column missing from its table.
            QCOMPARE(upgrade.count(), 1);
            QVERIFY(upgrade.descriptions.first().contains(QLatin1String("KT_Contacts.KC_Lost")));
        }
        // The contact column's index name, held by an index of another column.
        QVERIFY(run(QStringLiteral("DROP INDEX IX_KT_Orders_KC_Contact")).ok);
        // Takes the usual name for an index on ID. A check by name would now believe that
        // KC_Contact is covered; a check by column must still find it without an index.
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_KT_Orders_KC_Contact ON KT_Orders (ID)")).ok);
        // Names that run into one another ("KT_Pairs" with "KC_X_KC_Y", "KT_Pairs_KC_X" with
        // "KC_Y") and names longer than the server keeps that differ only past it.
        const QString longTable = QStringLiteral("KT_") + QString(40, QLatin1Char('L'));
        // Makes names that are too long on purpose. IX_ (3), the table (43), an underscore and
        // this stem (23) are 70 characters, and "One" and "Two" come after them. PostgreSQL keeps
        // 63, so cut names would be the same for both columns.
        const QString stem = QStringLiteral("KC_") + QString(20, QLatin1Char('A'));
        // The first two pairs both lead to IX_KT_Pairs_KC_X_KC_Y, because the underscore that
        // joins table and column also occurs within them.
        const QList<QPair<QString, QString>> columns = {{QStringLiteral("KT_Pairs"), QStringLiteral("KC_X_KC_Y")},
                                                        {QStringLiteral("KT_Pairs_KC_X"), QStringLiteral("KC_Y")},
                                                        {longTable, stem + QStringLiteral("One")},
                                                        {longTable, stem + QStringLiteral("Two")}};
        // The long table stands in the list twice but must be created and entered in the catalog
        // once; the map also supplies its ID for the second field row.
        QHash<QString, int> tableIDs;
        for (const auto &[table, column] : columns) {
            if (!tableIDs.contains(table)) {
                QVERIFY(run(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY)").arg(table)).ok);
                // The ID is assigned by the engine and is needed as parentTableID of the field
                // rows, so the insert returns it.
                const SqlResult made = run(QStringLiteral("INSERT INTO KS_sysTables (tableDBName, tableType) VALUES ('%1', 1) "
                                                          "RETURNING ID").arg(table));
                QVERIFY(made.ok && made.rowCount() == 1);
                tableIDs.insert(table, made.value(0, 0).toInt());
            }
            QVERIFY(run(QStringLiteral("ALTER TABLE %1 ADD %2 INTEGER DEFAULT 0 NOT NULL").arg(table, column)).ok);
            // Entered as a stored relationship to the contacts, data type 40 and xRefType 4, which
            // is what makes the next open look for an index on the column. %2 stands in the text
            // twice and is filled in both places by one arg.
            QVERIFY(run(QStringLiteral("INSERT INTO KS_sysColumns (columnType, parentTableID, colLocalName, colDBname, "
                                       "dataType, xRefType, xTableID, xDisplayColumnID) VALUES (0, %1, '%2', '%2', 40, 4, %3, 0)")
                            .arg(tableIDs.value(table))
                            .arg(column)
                            .arg(OldDatabaseFixture::catalogContacts))
                        .ok);
        }
        const SqlDialect *dialect = SqlDialect::forProvider(currentConnection().dbProvider);
        // The indexes whose first key is the column, by name.
        const auto coveredBy = [&](const QString &table, const QString &column) {
            // Several names can come back for one column. The callers rely on that, as they check
            // for exactly one and not just for some index.
            QStringList names;
            const SqlResult keys = run(dialect->indexKeysStatement());
            for (int row = 0; row < keys.rowCount(); ++row) {
                // The cells of a key row are the index's name, its table, its column and the
                // position within the index, counted from 0. A column in a later position does not
                // count as covered, as such an index is no help in looking up that column alone.
                if (keys.value(3, row).toInt() == 0 && keys.value(1, row).toString().compare(table, Qt::CaseInsensitive) == 0
                    && keys.value(2, row).toString().compare(column, Qt::CaseInsensitive) == 0)
                    names << keys.value(0, row).toString().toLower();
            }
            return names;
        };

        // Begins after the upgrade has reported KC_Lost, so that what it counts comes from the
        // opens below.
        TraceReports opens;
        // The first open makes the five indexes that are wanted: four for the new columns and one
        // for KC_Contact. The second has to recognise them by column and add none.
        for (int open = 0; open < 2; ++open) {
            PromptResponder user;
            QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
            QVERIFY(user.asked().isEmpty());
        }
        // KC_Lost still cannot be indexed, but it was recorded during the upgrade and is passed
        // over; the other columns got their indexes without a failure.
        QCOMPARE(opens.count(), 0);
        QStringList names;
        // KC_Contact is appended last, and the comparison with names.last() further down depends
        // on that.
        for (const auto &[table, column] : columns + QList<QPair<QString, QString>>{{QStringLiteral("KT_Orders"), QStringLiteral("KC_Contact")}}) {
            const QStringList covering = coveredBy(table, column);
            QVERIFY2(covering.size() == 1, qPrintable(table + QLatin1Char('.') + column + QLatin1Char(' ') + covering.join(u',')));
            // 63 bytes is the length PostgreSQL keeps of a name. The names here are plain ASCII,
            // so the number of characters is the number of bytes. The limit is checked on SQLite
            // as well.
            QVERIFY2(covering.first().size() <= 63, qPrintable(covering.first()));
            names << covering.first();
        }
        // A set drops repeated names, so equal sizes mean that the five names differ from one
        // another.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        // The usual name was taken by the index on ID, so the contact column's index got the same
        // name with "_2" after it.
        QCOMPARE(names.last(), QStringLiteral("ix_kt_orders_kc_contact_2"));
        // The index that held the name was neither dropped nor altered to make room.
        QVERIFY(coveredBy(QStringLiteral("KT_Orders"), QStringLiteral("ID")).contains(QStringLiteral("ix_kt_orders_kc_contact")));

        // Another user (settings of its own) is told once as well.
        QSettings(settingsFilePath(), QSettings::IniFormat).remove(QStringLiteral("IndexFailures"));
        // After the record is cleared, the first open reports KC_Lost again and the second is
        // silent. The count, 0 until now, becomes 1.
        for (int open = 0; open < 2; ++open)
            QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
        QCOMPARE(opens.count(), 1);

        // The removal of a field's index and the deletion of a field find it by its column.
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        // Looked up by name in the structures just reloaded; it stays null if the field is not
        // there, which the check after the loop catches.
        dbColumn *contact = nullptr;
        for (dbTable *table : allTablesByID()) {
            // The list can have empty places, so a table is tested before its name is read.
            if (table && table->dbName == QLatin1String("KT_Orders"))
                contact = table->GetColumnObjectFromDBName(QStringLiteral("KC_Contact"));
        }
        QVERIFY(contact);
        sqlQuery q;
        // Has to remove ix_kt_orders_kc_contact_2, the index on the column. Dropping by the usual
        // name would take the index on ID instead and leave the column's own in place; the two
        // checks that follow tell these cases apart.
        QCOMPARE(q.sqlDropIndex(contact), 1);
        QCOMPARE(coveredBy(QStringLiteral("KT_Orders"), QStringLiteral("KC_Contact")), QStringList());
        QVERIFY(coveredBy(QStringLiteral("KT_Orders"), QStringLiteral("ID")).contains(QStringLiteral("ix_kt_orders_kc_contact")));
        for (const auto &[table, column] : columns) {
            // SQLite refuses to drop a column that an index still uses, so a result of 1 there
            // means that the index was found and removed first, under whatever name it had been
            // given.
            QCOMPARE(q.sqlDropColumnByName(table, column), 1);
            QCOMPARE(coveredBy(table, column), QStringList());
        }
    }

    void badNamesAreTracedOnceForTheDatabase_data() { TestPg::addEngineRows(); }

    // A catalog and a relationship field whose database names cannot reach SQL (a quote, a
    // bracket) are traced once for the database: the next opens pass over them without a word.
    void badNamesAreTracedOnceForTheDatabase()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        // Both records are cleared, that of the relationship indexes and that of the search
        // indexes, because names reported by an earlier test would not be traced again.
        for (const char *branch : {"IndexFailures", "SearchIndexFailures"})
            QSettings(settingsFilePath(), QSettings::IniFormat).remove(QLatin1String(branch));
        openUpgradedWithRelationshipFields(engine);
        if (QTest::currentTestFailed())
            return;
        // The doubled quote is SQL's way of writing one, so the stored name is KT_O'Neil.
        QVERIFY(run(QStringLiteral("INSERT INTO KS_sysTables (tableDBName, tableType) VALUES ('KT_O''Neil', 1)")).ok);
        // The field belongs to KT_Orders, whose own name is good, so the column name alone is what
        // is refused here. No column is created for it: the name has to be turned away before a
        // statement is built from it.
        QVERIFY(run(QStringLiteral("INSERT INTO KS_sysColumns (columnType, parentTableID, colLocalName, colDBname, "
                                   "dataType, xRefType, xTableID, xDisplayColumnID) VALUES (0, %1, 'Odd', 'KC_[Odd]', "
                                   "40, 4, %2, 0)")
                        .arg(OldDatabaseFixture::catalogOrders)
                        .arg(OldDatabaseFixture::catalogContacts))
                    .ok);
        // What the opens found lies in the user's settings file, which a later start reads.
        QStringList traced;
        // Each pass has a trace of its own, so the counts are per open and not a running total.
        // The lost field of the helper adds nothing to them, as the upgrade has already reported
        // it.
        for (int open = 0; open < 3; ++open) {
            TraceReports trace;
            PromptResponder user;
            QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
            QVERIFY(user.asked().isEmpty());
            traced << QString::number(trace.count());
            if (open == 0) {
                // The two messages may come in either order, so they are joined and searched. A
                // catalog is named by its table alone, a field by table and column.
                const QString all = trace.descriptions.join(QLatin1Char('|'));
                QVERIFY2(all.contains(QLatin1String("Not a valid database name: \"KT_O'Neil\""))
                             && all.contains(QLatin1String("Not a valid database name: \"KT_Orders.KC_[Odd]\"")),
                         qPrintable(all));
            }
        }
        // Two reports at the first open, one for each bad name, then none. The counts are compared
        // after the loop, which shows the whole sequence when it differs.
        QCOMPARE(traced, (QStringList{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0")}));
    }

    void olderVersionFailsThroughTheFrameUnchanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("endVersion");
        QTest::addColumn<int>("result");
        // A created database relabelled: the step to 2.3.0 finds no guide flag to drop and fails
        // with the builder's status, the step to 3.2.0 finds the list order already there.
        QTest::newRow("2.2.0") << QStringLiteral("2.2.0") << QStringLiteral("2.3.0") << -3;
        // With the version row deleted the database counts as 2.2.0 and goes the same way as the
        // row above, to the same status.
        QTest::newRow("no version row") << QString() << QStringLiteral("2.3.0") << -3;
        // The status differs from the -3 of the other rows because another step fails, at another
        // point.
        QTest::newRow("3.1.0") << QStringLiteral("3.1.0") << QStringLiteral("3.2.0") << -1;
    }

    void olderVersionFailsThroughTheFrameUnchanged()
    {
        QFETCH(QString, stored);
        QFETCH(QString, endVersion);
        QFETCH(int, result);
        QString path;
        // Opened and created separately instead of through openCreated, which does not hand out
        // the path the dumps need.
        QVERIFY(openNew(QStringLiteral("sqlite"), &path));
        SchemaCreator creator;
        QCOMPARE(creator.CreateEmptyDatabase(QString()), 1);
        // Null stands for no version row at all. The table itself stays, unlike in the conflict
        // test, so the version can be worked out and the upgrade is offered.
        if (stored.isNull())
            QVERIFY(run(QStringLiteral("DELETE FROM KS_sysConfig WHERE configName='databaseVersion'")).ok);
        else
            QVERIFY(run(QStringLiteral("UPDATE KS_sysConfig SET configValue='") + stored + QStringLiteral("' WHERE configName='databaseVersion'")).ok);
        // Taken after the relabelling, so the comparison at the end expects the false version as
        // well.
        const QStringList before = fullDump(QStringLiteral("sqlite"), path);
        PromptResponder user;
        user.answer(ibrCustom1);
        user.answer(ibrOk);
        user.answer(ibrOk);
        // Goes through the whole frame of question, step and closing message, and the status of
        // the step must come out of it unchanged.
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), result);
        QCOMPARE(user.unexpected(), 0);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).size(), 1);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).first().message,
                 QStringLiteral("Failed to upgrade database version to v") + endVersion);
        QCOMPARE(boxesTitled(user, QStringLiteral("Failure")).first().message,
                 QStringLiteral("Upgrade failed!\r\nPlease contact support for detailed investigation."));
        // After the failure a database without a version row still reads as 2.2.0; the failed
        // attempt must not leave a row behind.
        QCOMPARE(currentDatabase().GetDatabaseVersion(), stored.isNull() ? QStringLiteral("2.2.0") : stored);
        QCOMPARE(fullDump(QStringLiteral("sqlite"), path), before);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the code moc generates for it is
// included below, after the class. Without that include the test's meta-object would not be
// defined and the program would not link.
QV_TEST_MAIN(tst_templates_upgrade)
#include "tst_templates_upgrade.moc"
