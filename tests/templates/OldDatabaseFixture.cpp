/*
 * Builds a database as it stood at one of five earlier versions, inside the current connection, so
 * that code which upgrades such data has something to work on. systemTables() starts from the
 * present schema and takes the changes back version by version; build() then creates the tables
 * and writes their rows in one transaction. createSystemTables() records the columns of each
 * system table in m_columns, and insert() leaves out what the table lacks, so one row description
 * serves several versions. writeSystemRows() likewise collects m_placedFields, which
 * writeDesignObjects() turns into form placements. The steps therefore depend on their order, and
 * the numbering is reset after the last row.
 */
#include "OldDatabaseFixture.h"

#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "users/dbUser.h"

#include <QHash>

namespace {

// The fixture's versions as numbers: 2.2.0 is 220.
const QStringList versionTexts = {QStringLiteral("2.2.0"), QStringLiteral("2.3.0"), QStringLiteral("3.0.0"),
                                  QStringLiteral("3.1.0"), QStringLiteral("3.2.0")};
// Runs parallel to versionTexts: the constructor, nextVersion() and the version row in
// writeSystemRows() go from one list to the other by index, so an entry has to be added to both at
// the same place.
const QList<int> versionLevels = {220, 230, 300, 310, 320};

// Date and time as the decimal digits of one number: 20200101120000 is 2020-01-01 12:00:00. It
// needs 64 bits, like the dates in writeUserRows().
const qint64 stamp = 20200101120000;
constexpr int builtIn = -1;   // the identifier and stamp fields: kind 2 in 2.2.0, 3 afterwards

// The fixed catalog rows of the system tables by table code.
const QHash<int, int> systemCatalogIDs = {{1, 61},   {2, 63},   {3, 65},   {4, 67},   {5, 69},
                                          {6, 71},   {7, 73},   {8, 113},  {9, 77},   {10, 79},
                                          {11, 81},  {12, 117}, {13, 121}, {14, 123}, {15, 124},
                                          {16, 125}, {17, 126}, {18, 127}, {19, 128}};
// The number is held back at every level: the numbering in writeSystemRows() steps over 373 even
// where the column dicGuideActive does not exist.
constexpr int guideFlagFieldID = 373;

// One field of a user catalog with its whole life across the versions. A field belongs to level L
// when from <= L < until. The first six members have no default and must be given; the rest
// describe a plain field that exists at every level.
struct UserField {
    int id;
    int catalog;
    const char *column;
    const char *title;
    int dataType;
    int kind;               // builtIn, 0 user field, 1 status and owner, 2 computed
    int from = 220;         // present from this level on
    int until = 999;        // and below this one
    // These three matter for fields of data type 16. writeSystemRows() packs task and result type
    // into the option text, while the formula goes into the placement row in writeDesignObjects().
    int task = 0;           // computed: task, result type and formula
    int resultType = 0;
    const char *formula = "";
    // The record-form layout of 2.2.0 (pixels): location, left, top, width, height, caption
    // width, list column width, tab name.
    int location = 1, posX = 10, posY = 10, width = 200, height = 21, header = 80, colWidth = 1500;
    const char *tab = "General";
};

// The members not named in the braces take their defaults, so the result is present at all levels
// and has the standard layout until during() or laidOut() changes that.
UserField field(int id, int catalog, const char *column, const char *title, int dataType, int kind)
{
    UserField f{id, catalog, column, title, dataType, kind};
    return f;
}

// Works on a copy and returns it, so calls can be nested. The end is exclusive: 220, 230 means
// 2.2.0 alone, and 230, 999 means from 2.3.0 on.
UserField during(UserField f, int from, int until)
{
    f.from = from;
    f.until = until;
    return f;
}

// A computed field has data type 16 and kind 2 and starts at 3.0.0. The type of its value is kept
// apart in resultType.
UserField computed(int id, int catalog, const char *column, const char *title, int resultType, const char *formula)
{
    UserField f = during(field(id, catalog, column, title, 16, 2), 300, 999);
    // The task follows from the result type: KC_Shout with result type 1 gets task 1, KC_Doubled
    // with result type 11 gets task 0.
    f.task = resultType == 1 ? 1 : 0;
    f.resultType = resultType;
    f.formula = formula;
    return f;
}

// Position and list column width keep their defaults here, which is why the Name field sets posX
// and posY by itself afterwards.
UserField laidOut(UserField f, int location, int width, int height, int header, const char *tab = "General")
{
    f.location = location;
    f.width = width;
    f.height = height;
    f.header = header;
    f.tab = tab;
    return f;
}

// The fields that each user catalog shares. Four stamps take consecutive numbers from created on,
// and status and owner take status and status + 1. For Contacts (10, 17, 21) that occupies 10, 17
// to 20, 21 and 22, so the catalog's own fields must keep clear of these numbers. Status and owner
// exist from 2.3.0 on.
QList<UserField> builtIns(int catalog, int id, int created, int status)
{
    return {field(id, catalog, "ID", "ID", 10, builtIn),
            field(created, catalog, "sysCreatedBy", "Created By", 35, builtIn),
            field(created + 1, catalog, "sysCreatedOn", "Created On", 22, builtIn),
            field(created + 2, catalog, "sysModifiedBy", "Modified By", 35, builtIn),
            field(created + 3, catalog, "sysModifiedOn", "Modified On", 22, builtIn),
            during(field(status, catalog, "sysStatus", "Record Status", 50, 1), 230, 999),
            during(field(status + 1, catalog, "sysOwnerID", "Record Owner", 35, 1), 230, 999)};
}

// The list is built at the first call and then stays unchanged. writeDesignObjects() keeps
// pointers to its elements, so it must remain one static list handed out by reference. Its order
// is also the order in which columns are created and field rows written.
const QList<UserField> &userFields()
{
    static const QList<UserField> fields = [] {
        const int contacts = OldDatabaseFixture::catalogContacts;
        const int orders = OldDatabaseFixture::catalogOrders;
        const int books = OldDatabaseFixture::catalogBooks;
        QList<UserField> f = builtIns(contacts, 10, 17, 21);
        UserField name = laidOut(field(11, contacts, "KC_Name", "Name", 1, 0), 5, 100, 30, 20, "Owner's data");
        name.posX = 10;
        name.posY = 20;
        // KC_Active ends at 2.3.0, exactly where sysStatus from builtIns() begins; writeUserRows()
        // puts the same value into whichever of the two exists. KC_State of the orders does the
        // same.
        f << name << during(field(12, contacts, "KC_Active", "Active", 50, 0), 220, 230)
          << laidOut(field(13, contacts, "KC_Balance", "Balance", 11, 0), 0, 80, 29, 80)
          << laidOut(field(14, contacts, "KC_Met", "Met On", 22, 0), -2, 60, 31, 90)
          << field(15, contacts, "KC_Owner", "Owner", 35, 0)
          << computed(16, contacts, "KC_Doubled", "Doubled", 11, "nField(\"Balance\") * 2")
          << computed(23, contacts, "KC_Shout", "Shout", 1, "sField(\"Name\") & \"!\"")
          << field(24, contacts, "KC_Kind", "Kind", 30, 0) << field(112, contacts, "KC_Phone", "Phone", 1, 0);
        f << builtIns(orders, 30, 37, 41) << field(31, orders, "KC_OrderNo", "Order No", 10, 0)
          << during(field(32, orders, "KC_State", "State", 50, 0), 220, 230)
          << field(33, orders, "KC_Amount", "Amount", 11, 0) << field(34, orders, "KC_Due", "Due", 22, 0)
          << field(35, orders, "KC_Clerk", "Clerk", 35, 0)
          << computed(36, orders, "KC_Total", "Total", 11, "nField(\"Amount\") * 1.5");
        f << builtIns(books, 50, 52, 56) << field(51, books, "KC_Title", "Title", 1, 0);
        return f;
    }();
    return fields;
}

// One user catalog with the values of all versions side by side. insert() keeps those whose
// columns exist at the level being built.
struct UserCatalog {
    int id;
    const char *table, *name, *namePL;
    int primaryField;
    // Numbers of fields in userFields(), with 0 for none, as in Books. The activity fields 12 and
    // 32 exist in 2.2.0 alone.
    int activityField, ownerField;        // 2.2.0
    // Some values are deliberately not plain 0 or 1: Contacts has 2 for desktop and Orders has -1
    // for activity. writeSystemRows() reduces desktop to 0 or 1 for 2.2.0 and writes it unchanged
    // for 2.3.0.
    int desktop, activity, protection;    // the flags of 2.2.0 and 2.3.0 (activity from 2.3.0)
    // The first three digits agree with desktop, activity and protection, any nonzero flag
    // counting as 1: Orders has 0, -1, 0 and starts with 010, Books has 1, 0, 1 and starts with
    // 101. Change the flags and the digits together.
    const char *options;                  // tblOptionSet from 3.0.0 on
};

const UserCatalog userCatalogs[] = {
    {OldDatabaseFixture::catalogContacts, "KT_Contacts", "Contact", "Contacts", 11, 12, 15, 2, 1, 1, "1111100000"},
    {OldDatabaseFixture::catalogOrders, "KT_Orders", "Order", "Orders", 31, 32, 35, 0, -1, 0, "0101100000"},
    {OldDatabaseFixture::catalogBooks, "KT_Books", "Book", "books", 51, 0, 0, 1, 0, 1, "1011100000"},
};

// The list order of 3.2.0: the catalogs of kinds 1 and 2 by plural name, without regard to case.
int listOrderOf(const QString &pluralName)
{
    // The names are written out in their sorted order, but the search itself respects case, so
    // "books" must be spelled here as in userCatalogs. Titles from before 3.0.0 need no entry,
    // because the listOrder column exists only from 3.2.0 on.
    static const QStringList order = {QStringLiteral("books"), QStringLiteral("Contacts"), QStringLiteral("Message Box"),
                                      QStringLiteral("Orders"), QStringLiteral("System Files"),
                                      QStringLiteral("System Reminders"), QStringLiteral("System Tasks")};
    // Places count from 1: "Orders" at index 3 gets 4. A name that is not listed has index -1 and
    // so gets 0.
    return int(order.indexOf(pluralName)) + 1;
}

// Describes a column that the present schema no longer has. The title is the name itself, and the
// default kind 4 lies above the kinds that get a form placement in writeSystemRows().
SystemColumnDef column(const char *name, int dataType, int kind = 4)
{
    SystemColumnDef c;
    c.name = QString::fromLatin1(name);
    c.dataType = dataType;
    c.kind = kind;
    c.title = c.name;
    return c;
}

// The name must match exactly, case included. A missing column ends the program, so a change in
// the schema that no longer fits the steps in systemTables() is noticed at once and does not yield
// a wrong old database.
void dropColumn(SystemTableDef &table, const char *name)
{
    for (int i = 0; i < table.columns.size(); ++i) {
        if (table.columns.at(i).name == QLatin1String(name)) {
            table.columns.removeAt(i);
            return;
        }
    }
    qFatal("no column %s in %s", name, qPrintable(table.dbName));
}

// The reference points into the list and must not be used after a table has been removed from it.
// An unknown code ends the program, so a table has to be adjusted before the step that drops it.
SystemTableDef &tableOf(QList<SystemTableDef> &tables, int code)
{
    for (SystemTableDef &t : tables) {
        if (t.code == code)
            return t;
    }
    qFatal("no table %d", code);
}

// Unlike dropColumn(), a code that is not there is passed over without a message.
void dropTable(QList<SystemTableDef> &tables, int code)
{
    for (int i = 0; i < tables.size(); ++i) {
        if (tables.at(i).code == code) {
            tables.removeAt(i);
            return;
        }
    }
}

// Changes the title shown to users; the column name in the database stays. Nothing happens if no
// column has the name.
void retitle(SystemTableDef &table, const char *name, const char *title)
{
    for (SystemColumnDef &c : table.columns) {
        if (c.name == QLatin1String(name))
            c.title = QString::fromLatin1(title);
    }
}

bool isStamp(const QString &name)
{
    return name == QLatin1String("ID") || name == QLatin1String("sysCreatedBy") || name == QLatin1String("sysCreatedOn")
           || name == QLatin1String("sysModifiedBy") || name == QLatin1String("sysModifiedOn");
}

} // namespace

// Text and level are matched by position: "2.3.0" has index 1 and gives 230. An unknown text has
// index -1, for which value() returns the default 0, and the assertion refuses that.
OldDatabaseFixture::OldDatabaseFixture(const QString &version)
    : m_level(versionLevels.value(versionTexts.indexOf(version), 0))
{
    Q_ASSERT(m_level != 0);
}

QStringList OldDatabaseFixture::versions()
{
    return versionTexts;
}

// The version an upgrade by one step leads to. After the last entry comes 3.3.0, which the fixture
// itself cannot build.
QString OldDatabaseFixture::nextVersion() const
{
    const int index = int(versionLevels.indexOf(m_level));
    return index + 1 < versionTexts.size() ? versionTexts.at(index + 1) : QStringLiteral("3.3.0");
}

// The spaces and quotes belong to the password. writeGroupsAndUsers() stores its hash, so a caller
// needs this text to sign in as the administrator.
QString OldDatabaseFixture::adminPassword()
{
    return QStringLiteral("Old 'admin' pass");
}

// Goes backwards through the versions. Each block undoes the changes of one version, and an older
// level passes through all newer blocks first: 3.1.0 runs the first block, 2.2.0 runs all four.
// The order from new to old matters, because later blocks remove tables and columns that earlier
// ones still change or have just added.
QList<SystemTableDef> OldDatabaseFixture::systemTables() const
{
    QList<SystemTableDef> tables = systemSchema();
    // 3.3.0 added the configuration data.
    dropColumn(tableOf(tables, 3), "configData");
    // Takes back 3.2.0. Table 18 is adjusted here although the next block may drop it, since
    // tableOf() would end the program if the drop came first.
    if (m_level < 320) {
        dropColumn(tableOf(tables, 1), "listOrder");
        dropColumn(tableOf(tables, 11), "menuOptionSet");
        dropColumn(tableOf(tables, 18), "repPaperWidth");
        dropColumn(tableOf(tables, 18), "repPaperHeight");
        dropColumn(tableOf(tables, 5), "optionNumValue");
        for (SystemColumnDef &c : tableOf(tables, 16).columns) {
            if (c.name == QLatin1String("mathFormula"))
                c.storageType = 0;  // a small text before 3.2.0
        }
        for (SystemTableDef &t : tables)
            t.listOrder = 0;
    }
    // Takes back 3.1.0: the two report tables go, and with them the column that ties a design
    // object to a report section.
    if (m_level < 310) {
        dropTable(tables, 18);
        dropTable(tables, 19);
        dropColumn(tableOf(tables, 16), "desPrintSectionID");
    }
    if (m_level < 300) {
        // This reference is used up before dropTable() below shortens the list; the message table
        // is looked up afresh after that.
        SystemTableDef &catalogs = tableOf(tables, 1);
        dropColumn(catalogs, "searchCompType");
        dropColumn(catalogs, "tblOptionSet");
        // Before 3.0.0 these were three separate columns in place of the digits of tblOptionSet.
        catalogs.columns << column("displayOnDesktop", 25) << column("allowProtection", 25)
                         << column("allowActivity", 25);
        dropColumn(tableOf(tables, 16), "desOptionSet");
        dropColumn(tableOf(tables, 7), "viewOrder");
        dropTable(tables, 17);
        // The titles before 3.0.0.
        SystemTableDef &messages = tableOf(tables, 13);
        messages.localName = QStringLiteral("System Message");
        messages.localNamePL = QStringLiteral("System Messages");
        retitle(messages, "msgBox", "Folder");
        retitle(messages, "msgExpireTime", "Expires");
        retitle(messages, "msgType", "Kind");
    }
    // Takes back 2.3.0. Tables 14 to 16 can go only now, as the blocks above still changed columns
    // of table 16.
    if (m_level < 230) {
        dropTable(tables, 14);
        dropTable(tables, 15);
        dropTable(tables, 16);
        SystemTableDef &fields = tableOf(tables, 2);
        dropColumn(fields, "optionSet");
        // Without table 16 there are no placement rows, so in 2.2.0 the form layout is part of the
        // field row itself.
        fields.columns << column("dicGuideActive", 25) << column("displayLocation", 10) << column("formTabName", 1)
                       << column("formTabOrder", 10) << column("formPosX", 10) << column("formPosY", 10)
                       << column("controlWidth", 10) << column("controlHeight", 10) << column("headerWidth", 10)
                       << column("defaultColumnWidth", 10);
        SystemTableDef &catalogs = tableOf(tables, 1);
        // The column was added by the block for 3.0.0 above, which has already run for this level.
        // It belongs to 2.3.0 alone.
        dropColumn(catalogs, "allowActivity");
        dropColumn(catalogs, "tableCode");
        catalogs.columns << column("activityColumnID", 10) << column("ownerColumnID", 10);
        tableOf(tables, 9).columns << column("CANCELEDXcolumnID", 10);
        SystemTableDef &groups = tableOf(tables, 8);
        // One text of digits replaces fourteen columns from 2.3.0 on: eight record rights,
        // allowAuthControl and five further permissions. Their names must match flagNames in
        // writeGroupsAndUsers(), or insert() leaves the values out.
        dropColumn(groups, "authSettings");
        for (const char *flag : {"recRead", "recCreate", "recUpdate", "recDelete", "recActivate", "recProtect",
                                 "recImport", "recExport"})
            groups.columns << column(flag, 25);
        groups.columns << column("allowAuthControl", 10);
        for (const char *flag : {"allowDBconfig", "allowSysSettings", "allowPublicViews", "allowCustomViews",
                                 "allowRemoveProtection"})
            groups.columns << column(flag, 25);
        // The identifier and stamp fields had kind 2.
        for (SystemTableDef &t : tables) {
            // Done at the very end, so that it covers the tables that remain. writeSystemRows()
            // makes the same choice for the user catalogs, where builtIn becomes 2 or 3.
            for (SystemColumnDef &c : t.columns) {
                if (isStamp(c.name))
                    c.kind = 2;
            }
        }
    }
    return tables;
}

// Runs one statement and reports a failure with the level, the statement and the error text.
// Callers stop at the first false, so build() does not reach its commit.
bool OldDatabaseFixture::exec(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql, false);
    if (!result.ok)
        qWarning("fixture %d: %s: %s", m_level, qPrintable(sql), qPrintable(result.errorText));
    return result.ok;
}

// Turns a value into SQL text by its type. Text is quoted by the dialect of the connection. A
// double gets 17 significant digits, enough to read back the identical value. Everything else is
// written as a whole number, so a decimal must be passed as double, and an invalid value becomes
// 0.
QString OldDatabaseFixture::literal(const QVariant &value) const
{
    const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
    switch (value.typeId()) {
    case QMetaType::QString:
        return d->textLiteral(value.toString());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return QString::number(value.toLongLong());
    }
}

// Writes the columns that the table has at this level and skips the others without a message:
// tblOptionSet, for instance, is left out below 3.0.0. A misspelled column name of a system table
// vanishes in the same way. Names are compared in lower case.
bool OldDatabaseFixture::insert(const QString &table, const Row &row)
{
    const QStringList known = m_columns.value(table.toLower());
    QStringList names, values;
    for (const auto &[name, value] : row) {
        // User tables are not recorded in m_columns, so the list is empty and every given column
        // is written. For them the caller has to choose the columns that fit the level.
        if (!known.isEmpty() && !known.contains(name.toLower()))
            continue;
        names << name;
        values << literal(value);
    }
    // All three texts go into one arg() call, which replaces the places in a single pass. With
    // chained calls, a value that contains something like %3 would itself be filled in.
    return exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
}

// The chain stops at the first step that fails, and the commit is then not reached.
// createSystemTables() has to come first because insert() relies on its column lists,
// writeSystemRows() before writeDesignObjects() because it collects the placed fields, and
// resetNumbering() after all the inserts.
bool OldDatabaseFixture::build()
{
    const QList<SystemTableDef> tables = systemTables();
    // One transaction: a local file would otherwise write its journal for every row.
    TransactionScope transaction;
    return transaction.isOpen() && createSystemTables(tables) && writeSystemRows(tables) && createUserCatalogs()
           && writeUserRows() && writeViews() && writeGroupsAndUsers() && writeDesignObjects() && writeReports()
           && resetNumbering(tables) && transaction.commit() == 1;
}

// Creates the tables and remembers their columns for insert(). The return value 1 of the sqlQuery
// calls means success.
bool OldDatabaseFixture::createSystemTables(const QList<SystemTableDef> &tables)
{
    sqlQuery q;
    for (const SystemTableDef &table : tables) {
        if (q.sqlCreateTable(table.dbName) != 1)
            return false;
        QStringList names;
        for (const SystemColumnDef &c : table.columns) {
            names << c.name.toLower();
            // ID comes with sqlCreateTable(), so it is recorded in names but not created a second
            // time.
            if (c.name != QLatin1String("ID") && q.sqlCreateColumn(table.dbName, c.name, c.physicalType(), QString(), false) != 1)
                return false;
        }
        m_columns.insert(table.dbName.toLower(), names);
    }
    return true;
}

// Writes the catalog rows, the field rows and the settings. On the way it fills m_placedFields, in
// the order in which the placements are numbered later.
bool OldDatabaseFixture::writeSystemRows(const QList<SystemTableDef> &tables)
{
    // The catalog rows: system tables, then the user catalogs.
    for (const SystemTableDef &t : tables) {
        // In 2.2.0 there is no tableCode column, and tableType holds the code itself: table 7 has
        // type 7 there. User catalogs have 0 in 2.2.0 and 1 afterwards.
        const int kind = m_level < 230 ? t.code : t.tableType;
        const bool desktop = t.onDesktop || (m_level < 230 && t.code == 7);  // reset by the upgrade to 2.3.0
        // Ten digits, as in userCatalogs, with the desktop flag in front: 1001100000 or
        // 0001100000.
        const QString options = (t.onDesktop ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("001100000");
        if (!insert(QStringLiteral("KS_sysTables"),
                    {{QStringLiteral("ID"), systemCatalogIDs.value(t.code)}, {QStringLiteral("sysCreatedBy"), 0},
                     {QStringLiteral("sysCreatedOn"), stamp}, {QStringLiteral("tableLocalName"), t.localName},
                     {QStringLiteral("tableLocalNamePL"), t.localNamePL}, {QStringLiteral("tableDBName"), t.dbName},
                     {QStringLiteral("tableType"), kind}, {QStringLiteral("tableCode"), t.code},
                     {QStringLiteral("displayOnDesktop"), desktop ? 1 : 0}, {QStringLiteral("allowProtection"), 0},
                     {QStringLiteral("allowActivity"), 0}, {QStringLiteral("tblOptionSet"), options},
                     {QStringLiteral("listOrder"), t.tableType == 2 ? listOrderOf(t.localNamePL) : 0}}))
            return false;
    }
    // Same columns as above, so that insert() can pick by level. Here sysCreatedBy is 1, the
    // administrator from writeGroupsAndUsers(), where system rows have 0.
    for (const UserCatalog &c : userCatalogs) {
        if (!insert(QStringLiteral("KS_sysTables"),
                    {{QStringLiteral("ID"), c.id}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                     {QStringLiteral("tableLocalName"), QString::fromLatin1(c.name)},
                     {QStringLiteral("tableLocalNamePL"), QString::fromLatin1(c.namePL)},
                     {QStringLiteral("tableDBName"), QString::fromLatin1(c.table)},
                     {QStringLiteral("tableType"), m_level < 230 ? 0 : 1}, {QStringLiteral("tableCode"), 0},
                     {QStringLiteral("primaryColumnID"), c.primaryField},
                     {QStringLiteral("displayOnDesktop"), m_level < 230 ? (c.desktop != 0 ? 1 : 0) : c.desktop},
                     {QStringLiteral("allowProtection"), c.protection}, {QStringLiteral("allowActivity"), c.activity},
                     {QStringLiteral("activityColumnID"), c.activityField}, {QStringLiteral("ownerColumnID"), c.ownerField},
                     {QStringLiteral("tblOptionSet"), QString::fromLatin1(c.options)},
                     {QStringLiteral("listOrder"), listOrderOf(QString::fromLatin1(c.namePL))}}))
            return false;
    }

    // The field rows of the system tables, numbered from 301 (373 is the guide flag's in 2.2.0).
    int next = 301;
    for (const SystemTableDef &t : tables) {
        for (const SystemColumnDef &c : t.columns) {
            // When the count reaches 373, the column takes 374 and the count goes on with 375.
            int id = next++;
            if (id == guideFlagFieldID)
                id = next++;
            // Gives the reserved number to the guide flag and returns the one just taken. If that
            // was 350, the flag becomes 373 and the next column gets 350, so no gap arises.
            if (c.name == QLatin1String("dicGuideActive")) {
                id = guideFlagFieldID;
                --next;
            }
            if (!insert(QStringLiteral("KS_sysColumns"),
                        {{QStringLiteral("ID"), id}, {QStringLiteral("sysCreatedBy"), 0}, {QStringLiteral("sysCreatedOn"), stamp},
                         {QStringLiteral("columnType"), c.kind}, {QStringLiteral("parentTableID"), systemCatalogIDs.value(t.code)},
                         {QStringLiteral("colLocalName"), c.title}, {QStringLiteral("colDBname"), c.name},
                         {QStringLiteral("dataType"), c.dataType}, {QStringLiteral("defaultValue"), c.defaultValue},
                         {QStringLiteral("defaultColumnWidth"), c.placementWidth}}))
                return false;
            // Columns of kind 4, such as those made by column(), get no placement row. What is
            // collected for 2.2.0 is not used, since writeDesignObjects() returns early there.
            if (c.kind <= 3)
                m_placedFields.append({id, systemCatalogIDs.value(t.code), c.placementWidth});
        }
    }
    // The field rows of the user catalogs.
    for (const UserField &f : userFields()) {
        // The end is exclusive: at 230 a field with until 230 is already gone and one with from
        // 230 is there. createUserCatalogs() applies the same test, so field rows and table
        // columns agree.
        if (f.from > m_level || f.until <= m_level)
            continue;
        const int kind = f.kind == builtIn ? (m_level < 230 ? 2 : 3) : f.kind;
        QString options;
        // dbColumn builds the option text itself, so its format is not repeated here. Other fields
        // keep an empty text.
        if (f.dataType == 16) {
            dbColumn computedField;
            computedField.optMathTask = f.task;
            computedField.optMathDataType = f.resultType;
            options = computedField.BuildOptionSet();
        }
        // New records start with status 1 and owner 0; other fields have an empty default.
        const QString defaultValue = QLatin1String(f.column) == QLatin1String("sysStatus") ? QStringLiteral("1")
                                     : QLatin1String(f.column) == QLatin1String("sysOwnerID") ? QStringLiteral("0")
                                                                                              : QString();
        if (!insert(QStringLiteral("KS_sysColumns"),
                    {{QStringLiteral("ID"), f.id}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                     {QStringLiteral("columnType"), kind}, {QStringLiteral("parentTableID"), f.catalog},
                     {QStringLiteral("colLocalName"), QString::fromLatin1(f.title)},
                     {QStringLiteral("colDBname"), QString::fromLatin1(f.column)}, {QStringLiteral("dataType"), f.dataType},
                     {QStringLiteral("defaultValue"), defaultValue}, {QStringLiteral("optionSet"), options},
                     {QStringLiteral("dicGuideActive"), 0}, {QStringLiteral("displayLocation"), f.location},
                     {QStringLiteral("formTabName"), QString::fromLatin1(f.tab)}, {QStringLiteral("formTabOrder"), 1},
                     {QStringLiteral("formPosX"), f.posX}, {QStringLiteral("formPosY"), f.posY},
                     {QStringLiteral("controlWidth"), f.width}, {QStringLiteral("controlHeight"), f.height},
                     {QStringLiteral("headerWidth"), f.header}, {QStringLiteral("defaultColumnWidth"), f.colWidth}}))
            return false;
        // After the replacement of builtIn each kind lies between 0 and 3, so every user field of
        // this level gets a placement.
        if (kind <= 3)
            m_placedFields.append({f.id, f.catalog, f.colWidth});
    }

    // The version row and one setting.
    return insert(QStringLiteral("KS_sysConfig"), {{QStringLiteral("configUserID"), 0},
                                                   {QStringLiteral("configName"), QStringLiteral("databaseVersion")},
                                                   {QStringLiteral("configValue"), versionTexts.at(versionLevels.indexOf(m_level))}})
           && insert(QStringLiteral("KS_sysConfig"), {{QStringLiteral("configUserID"), 0},
                                                      {QStringLiteral("configName"), QStringLiteral("maxRecordsPerPage")},
                                                      {QStringLiteral("configValue"), QStringLiteral("250")}});
}

// Creates the user tables with the columns of the level. They are not entered in m_columns, so the
// rows in writeUserRows() must follow the same conditions.
bool OldDatabaseFixture::createUserCatalogs()
{
    const bool server = currentConnection().dbProvider == 2;
    sqlQuery q;
    for (const UserCatalog &c : userCatalogs) {
        const QString table = QString::fromLatin1(c.table);
        if (q.sqlCreateTable(table) != 1)
            return false;
        for (const UserField &f : userFields()) {
            if (f.catalog != c.id || f.from > m_level || f.until <= m_level || QLatin1String(f.column) == QLatin1String("ID"))
                continue;
            // Computed fields are stored from 3.2.0 on, in the type of their result.
            if (f.dataType == 16 && m_level < 320)
                continue;
            const QString name = QString::fromLatin1(f.column);
            // A computed field is stored in the type of its result: KC_Doubled gets type 11 and
            // KC_Shout type 1, not 16.
            if (q.sqlCreateColumn(table, name, f.dataType == 16 ? f.resultType : f.dataType, QString(), false) != 1)
                return false;
            // Decimals were single precision on the server before 3.1.0.
            if (server && f.dataType == 11 && m_level < 310
                && !exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE real").arg(table, name)))
                return false;
        }
    }
    return true;
}

// Writes the records, the option list and the data menu. For the user tables insert() does not
// filter, so each column that depends on the version is added under a condition here.
bool OldDatabaseFixture::writeUserRows()
{
    struct Contact {
        int id;
        const char *name;
        int active;
        double balance;
        qint64 met;
        int kind;
    };
    // The values cover different cases: a positive and a negative fraction, a status of 3 beside 1
    // and 0, and a row with zero for balance, date and kind. The kinds 1 and 2 are the numbers of
    // the option items written below.
    const Contact contacts[] = {{1, "Ann", 1, 10.5, 20240102093000, 1},
                                {2, "Bob", 0, -2.25, 20231231235959, 2},
                                {3, "Cid", 3, 0, 0, 0}};
    // Must agree with the test in createUserCatalogs(): before 3.2.0 the computed columns do not
    // exist, and naming them would make the insert fail.
    const bool stored = m_level >= 320;
    for (const Contact &c : contacts) {
        Row row = {{QStringLiteral("ID"), c.id}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                   {QStringLiteral("KC_Name"), QString::fromLatin1(c.name)}, {QStringLiteral("KC_Balance"), c.balance},
                   {QStringLiteral("KC_Met"), c.met}, {QStringLiteral("KC_Owner"), 1}, {QStringLiteral("KC_Kind"), c.kind},
                   {QStringLiteral("KC_Phone"), QStringLiteral("555-0%1").arg(c.id)}};
        // The status moves from the catalog's own activity field to sysStatus with the same value,
        // so a 2.2.0 database and a later one hold the same data.
        if (m_level < 230)
            row << qMakePair(QStringLiteral("KC_Active"), QVariant(c.active));
        else
            row << qMakePair(QStringLiteral("sysStatus"), QVariant(c.active))
                << qMakePair(QStringLiteral("sysOwnerID"), QVariant(0));
        // The results are calculated here and have to match the formulas in userFields(): Ann's
        // balance 10.5 gives 21, and the text is "Ann!".
        if (stored)
            row << qMakePair(QStringLiteral("KC_Doubled"), QVariant(c.balance * 2))
                << qMakePair(QStringLiteral("KC_Shout"), QVariant(QString::fromLatin1(c.name) + QLatin1Char('!')));
        if (!insert(QStringLiteral("KT_Contacts"), row))
            return false;
    }
    for (int i = 1; i <= 2; ++i) {
        const double amount = i == 1 ? 20 : 7.5;
        // Order numbers are 100 and 101, and the due times lie one and two seconds after midnight.
        Row row = {{QStringLiteral("ID"), i}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                   {QStringLiteral("KC_OrderNo"), 99 + i}, {QStringLiteral("KC_Amount"), amount},
                   {QStringLiteral("KC_Due"), qint64(20240301000000) + i}, {QStringLiteral("KC_Clerk"), 1}};
        // 2 - i makes the first order active with 1 and the second inactive with 0.
        if (m_level < 230)
            row << qMakePair(QStringLiteral("KC_State"), QVariant(2 - i));
        else
            row << qMakePair(QStringLiteral("sysStatus"), QVariant(2 - i)) << qMakePair(QStringLiteral("sysOwnerID"), QVariant(0));
        // The stored totals follow the formula Amount * 1.5: 20 gives 30 and 7.5 gives 11.25.
        if (stored)
            row << qMakePair(QStringLiteral("KC_Total"), QVariant(amount * 1.5));
        if (!insert(QStringLiteral("KT_Orders"), row))
            return false;
    }
    for (int i = 1; i <= 2; ++i) {
        Row row = {{QStringLiteral("ID"), i}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                   {QStringLiteral("KC_Title"), i == 1 ? QStringLiteral("Dune") : QStringLiteral("Emma")}};
        // Books have no activity field in 2.2.0, so there is nothing to write in its place.
        if (m_level >= 230)
            row << qMakePair(QStringLiteral("sysStatus"), QVariant(1)) << qMakePair(QStringLiteral("sysOwnerID"), QVariant(0));
        if (!insert(QStringLiteral("KT_Books"), row))
            return false;
    }

    // Two items of the option list Kind, and one data menu from a contact to the orders.
    for (int i = 1; i <= 2; ++i) {
        // optionNumValue takes effect from 3.2.0 on; for older levels insert() drops it, because
        // KS_sysOptionLists has no such column.
        if (!insert(QStringLiteral("KS_sysOptionLists"),
                    {{QStringLiteral("ID"), i}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                     {QStringLiteral("parentTableID"), int(catalogContacts)}, {QStringLiteral("parentColumnID"), int(fieldKind)},
                     {QStringLiteral("optionValue"), i == 1 ? QStringLiteral("Friend") : QStringLiteral("Client")},
                     {QStringLiteral("optionNumValue"), 0}, {QStringLiteral("listOrder"), i}}))
            return false;
    }
    return insert(QStringLiteral("KS_sysDataMenus"),
                  {{QStringLiteral("ID"), 1}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                   {QStringLiteral("menuName"), QStringLiteral("Orders")}, {QStringLiteral("parentTableID"), int(catalogContacts)},
                   {QStringLiteral("xColumnID"), 0}, {QStringLiteral("dataTableID"), int(catalogOrders)},
                   {QStringLiteral("listOrder"), 1}, {QStringLiteral("menuOptionSet"), QString()}});
}

bool OldDatabaseFixture::writeViews()
{
    // shown and sort are lists of field numbers separated by commas, where sort may put a minus
    // before a number. from and until work as in UserField.
    struct View {
        int id, type, catalog, column;
        const char *shown, *sort;
        int from, until;
    };
    // Up to 2.2.0 the views around the activity fields: shown or sorted by field 12 (deleted),
    // by field 112 (kept), showing only field 12 (deleted); a view of type 1; two rows of the
    // old template data, one of them with other values.
    const View views[] = {
        {401, 0, catalogContacts, 0, "10,12", "", 220, 230},
        {402, 0, catalogContacts, 0, "112", "112", 220, 999},
        {403, 0, catalogContacts, 0, "12", "", 220, 230},
        {404, 0, catalogContacts, 0, "11", "-12", 220, 230},
        {405, 0, catalogContacts, 0, "11,112,13", "-112", 220, 999},
        {406, 0, catalogOrders, 0, "31,33", "", 220, 999},
        {407, 0, catalogOrders, 0, "32", "", 220, 230},
        {408, 1, catalogBooks, 0, "51", "", 220, 230},
        {409, 0, catalogBooks, 0, "51", "51", 220, 999},
        {13, 0, catalogContacts, 641, "11", "", 220, 230},
        {469, 0, catalogContacts, 708, "11", "", 220, 230},
    };
    for (const View &v : views) {
        // 2.2.0 gets all eleven views, later levels the four that end at 999: 402, 405, 406 and
        // 409.
        if (v.from > m_level || v.until <= m_level)
            continue;
        // View 405 is the one marked as default. It exists at every level, so Contacts has a
        // default view throughout.
        if (!insert(QStringLiteral("KS_sysViews"),
                    {{QStringLiteral("ID"), v.id}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                     {QStringLiteral("viewName"), QStringLiteral("View %1").arg(v.id)}, {QStringLiteral("viewType"), v.type},
                     {QStringLiteral("viewOrder"), 0}, {QStringLiteral("globalViewID"), 0}, {QStringLiteral("userID"), 0},
                     {QStringLiteral("vwTableID"), v.catalog}, {QStringLiteral("vwColumnID"), v.column},
                     {QStringLiteral("vwMenuID"), 0}, {QStringLiteral("isDefault"), v.id == 405 ? 1 : 0},
                     {QStringLiteral("displayColumnList"), QString::fromLatin1(v.shown)},
                     {QStringLiteral("sortColumnList"), QString::fromLatin1(v.sort)},
                     {QStringLiteral("colWidthList"), QString()}}))
            return false;
    }
    // item and parent are numbers within one view, not row identifiers: in view 406 the operator
    // is item 1, and items 2 and 3 name 1 as their parent.
    struct Item {
        int id, view, item, parent, isOperator, column1, column2;
        int from, until;
    };
    // The tree of view 406 tests field 12 in its second item (gone in 2.3.0); item 118 of view
    // 405 on field 635 is a row of the old template data (gone in 2.3.0 and again in 3.0.0).
    const Item items[] = {
        {501, 401, 1, 0, 0, fieldName, 0, 220, 230},
        {502, 406, 1, 0, 1, 0, 0, 220, 230},
        {503, 406, 2, 1, 0, 31, fieldActive, 220, 230},
        {504, 406, 3, 1, 0, 33, 0, 220, 230},
        {505, 409, 1, 0, 0, 51, 0, 220, 999},
        {118, 405, 2, 0, 0, 635, 0, 220, 300},
        {119, 405, 1, 0, 0, fieldName, 0, 220, 999},
    };
    for (const Item &i : items) {
        // All seven items are written for 2.2.0, then 505, 118 and 119 for 2.3.0, and 505 and 119
        // from 3.0.0 on. View 406 therefore remains without any filter item after 2.2.0.
        if (i.from > m_level || i.until <= m_level)
            continue;
        if (!insert(QStringLiteral("KS_sysFilterItems"),
                    {{QStringLiteral("ID"), i.id}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                     {QStringLiteral("viewID"), i.view}, {QStringLiteral("itemID"), i.item}, {QStringLiteral("parentID"), i.parent},
                     {QStringLiteral("isLogicOperator"), i.isOperator}, {QStringLiteral("logicType"), 1},
                     {QStringLiteral("columnID1"), i.column1}, {QStringLiteral("columnID2"), i.column2},
                     {QStringLiteral("columnID3"), 0}, {QStringLiteral("columnID4"), 0}, {QStringLiteral("compType"), 1},
                     {QStringLiteral("compValue"), QStringLiteral("x")}}))
            return false;
    }
    return true;
}

bool OldDatabaseFixture::writeGroupsAndUsers()
{
    // The same permissions in both forms: fourteen flags for 2.2.0 and one text of digits for
    // later levels. insert() writes the form whose columns exist.
    struct Group {
        int id;
        const char *name;
        // recRead ... recExport, allowAuthControl, allowDBconfig ... allowRemoveProtection
        int flags[14];
        const char *rights;   // from 2.3.0 on
    };
    // Counting from 0, digits 1 to 5 repeat flags 9 to 13 and digits 10 to 17 repeat flags 0 to 7,
    // with any nonzero flag as 1. In Managers the -1 for recUpdate is the 1 at digit 12, and the 2
    // in the last flag is the 1 at digit 5. Digit 0 belongs to allowAuthControl and has its own
    // values: 7 there stands beside 2.
    const Group groups[] = {
        {groupAdministrators, "System Administrators", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         "211111000011111111000000000000"},
        {groupReaders, "Readers", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "000000000010000000000000000000"},
        {groupManagers, "Managers", {1, 1, -1, 0, 0, 0, 0, 0, 7, 0, 1, -1, 0, 2}, "201101000011100000000000000000"},
        {groupAuditors, "Auditors", {1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}, "100000000010000001000000000000"},
    };
    // The order is that of the numbers in flags, since one index runs through both arrays. A flag
    // added to one needs its partner in the other and a new loop limit.
    static const char *const flagNames[] = {"recRead", "recCreate", "recUpdate", "recDelete", "recActivate",
                                            "recProtect", "recImport", "recExport", "allowAuthControl",
                                            "allowDBconfig", "allowSysSettings", "allowPublicViews",
                                            "allowCustomViews", "allowRemoveProtection"};
    for (const Group &g : groups) {
        Row row = {{QStringLiteral("ID"), g.id}, {QStringLiteral("sysCreatedBy"), 0}, {QStringLiteral("sysCreatedOn"), stamp},
                   {QStringLiteral("groupName"), QString::fromLatin1(g.name)}, {QStringLiteral("userGroupIsActive"), 1},
                   {QStringLiteral("authSettings"), QString::fromLatin1(g.rights)}};
        for (int f = 0; f < 14; ++f)
            row << qMakePair(QString::fromLatin1(flagNames[f]), QVariant(g.flags[f]));
        if (!insert(QStringLiteral("KS_sysUserGroups"), row))
            return false;
    }
    // Passwords pass through dbUser::HashUserPassword() at every level, so a change to that
    // function also changes what the old databases contain. Group memberships are stored as text,
    // not as a number.
    return insert(QStringLiteral("KS_sysUsers"),
                  {{QStringLiteral("ID"), 1}, {QStringLiteral("sysCreatedBy"), 0}, {QStringLiteral("sysCreatedOn"), stamp},
                   {QStringLiteral("loginName"), QStringLiteral("admin")}, {QStringLiteral("realName"), QStringLiteral("Administrator")},
                   {QStringLiteral("loginPassword"), dbUser::HashUserPassword(adminPassword())},
                   {QStringLiteral("isActive"), 1}, {QStringLiteral("userGroupMemberships"), QStringLiteral("1")}})
           && insert(QStringLiteral("KS_sysUsers"),
                     {{QStringLiteral("ID"), 2}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                      {QStringLiteral("loginName"), QStringLiteral("reader")}, {QStringLiteral("realName"), QStringLiteral("Reader")},
                      {QStringLiteral("loginPassword"), dbUser::HashUserPassword(QStringLiteral("reader"))},
                      {QStringLiteral("isActive"), 1}, {QStringLiteral("userGroupMemberships"), QStringLiteral("2")}});
}

bool OldDatabaseFixture::writeDesignObjects()
{
    if (m_level < 230)
        return true;
    // Positions and sizes are pixels in 2.3.0 and twips from 3.0.0 on.
    const int scale = m_level < 300 ? 1 : 15;
    // One count runs through all three groups of rows. It has to stay below 901, where
    // writeReports() starts its own rows in the same table.
    int id = 1;
    // The pointers lead into the static list of userFields() and stay valid because that list does
    // not change.
    QHash<int, const UserField *> byID;
    for (const UserField &f : userFields())
        byID.insert(f.id, &f);
    for (const Placed &placed : std::as_const(m_placedFields)) {
        const int fieldID = placed.field;
        const int catalog = placed.catalog;
        // Fields of system tables are numbered from 301 and are not in the hash, so value()
        // returns a null pointer for them.
        const UserField *f = byID.value(fieldID);
        // Being true guarantees that f is not null; the expressions below test user before they
        // read through f.
        const bool user = catalog >= catalogContacts && f;
        // The placement of the name: at 10, 20 with 100 by 25 and a control 80 wide.
        const bool name = user && fieldID == fieldName;
        // Only the Name field has a real position and size; the others have zeros. From 3.0.0 on
        // its 10, 20 becomes 150, 300 and its size 100 by 25 becomes 1500 by 375. The list column
        // width is taken as it is, without the scale.
        if (!insert(QStringLiteral("KS_sysDesignObjects"),
                    {{QStringLiteral("ID"), id++}, {QStringLiteral("sysCreatedBy"), 0}, {QStringLiteral("sysCreatedOn"), stamp},
                     {QStringLiteral("desObjectType"), 2}, {QStringLiteral("desObjectID"), fieldID},
                     {QStringLiteral("desTableID"), catalog},
                     {QStringLiteral("displayLocation"), user && f->dataType == 50 ? 3 : 1},
                     {QStringLiteral("isVisible"), user ? 1 : 0},
                     {QStringLiteral("formTabName"), user ? QString::fromLatin1(f->tab) : QString()},
                     {QStringLiteral("formTabOrder"), user ? 1 : 0},
                     {QStringLiteral("itemPosX"), (name ? 10 : 0) * scale}, {QStringLiteral("itemPosY"), (name ? 20 : 0) * scale},
                     {QStringLiteral("totWidth"), (name ? 100 : 0) * scale}, {QStringLiteral("totHeight"), (name ? 25 : 0) * scale},
                     {QStringLiteral("controlWidth"), (name ? 80 : 0) * scale},
                     {QStringLiteral("defaultColWidth"), placed.width},
                     {QStringLiteral("mathFormula"), user ? QString::fromLatin1(f->formula) : QString()},
                     {QStringLiteral("textStyle"), QString()}, {QStringLiteral("desOptionSet"), QString()},
                     {QStringLiteral("desPrintSectionID"), 0}}))
            return false;
    }
    // The tool-box entries of 2.3.0.
    if (m_level < 300) {
        // Six catalogs with two entries each give twelve rows. The sizes need no scale, as this
        // runs for 2.3.0 alone, where it would be 1.
        for (int catalog : {int(catalogContacts), int(catalogOrders), int(catalogBooks), systemCatalogIDs.value(13),
                            systemCatalogIDs.value(14), systemCatalogIDs.value(15)}) {
            for (int type : {31, 32}) {
                if (!insert(QStringLiteral("KS_sysDesignObjects"),
                            {{QStringLiteral("ID"), id++}, {QStringLiteral("sysCreatedBy"), 0},
                             {QStringLiteral("sysCreatedOn"), stamp}, {QStringLiteral("desObjectType"), type},
                             {QStringLiteral("desObjectID"), catalog}, {QStringLiteral("desTableID"), catalog},
                             {QStringLiteral("displayLocation"), 7}, {QStringLiteral("isVisible"), 1},
                             {QStringLiteral("itemPosX"), type == 31 ? 1 : -186}, {QStringLiteral("totWidth"), type == 31 ? 175 : 185},
                             {QStringLiteral("controlWidth"), type == 31 ? 120 : 150}}))
                    return false;
            }
        }
    }
    // Two labels of the Contacts form: one with a text style of five parts (six from 3.1.0
    // on), one without.
    const QString style = m_level < 310 ? QStringLiteral("Arial;10;1;0;0") : QStringLiteral("Arial;10;1;0;0;0");
    // The labels lie 20 pixels apart, at 60 and 80, which is 900 and 1200 from 3.0.0 on. The
    // second has an empty text style, so both cases occur at every level that has labels.
    for (int label = 0; label < 2; ++label) {
        if (!insert(QStringLiteral("KS_sysDesignObjects"),
                    {{QStringLiteral("ID"), id++}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                     {QStringLiteral("desObjectType"), 26}, {QStringLiteral("desObjectID"), 0},
                     {QStringLiteral("desTableID"), int(catalogContacts)}, {QStringLiteral("displayLocation"), 1},
                     {QStringLiteral("isVisible"), 1}, {QStringLiteral("formTabName"), QStringLiteral("General")},
                     {QStringLiteral("itemPosX"), 5 * scale}, {QStringLiteral("itemPosY"), (60 + 20 * label) * scale},
                     {QStringLiteral("totWidth"), 90 * scale}, {QStringLiteral("totHeight"), 18 * scale},
                     {QStringLiteral("labelText"), QStringLiteral("Label %1").arg(label + 1)},
                     {QStringLiteral("textStyle"), label == 0 ? style : QString()},
                     {QStringLiteral("desOptionSet"), QString()}, {QStringLiteral("desPrintSectionID"), 0}}))
            return false;
    }
    return true;
}

// Writes one report with one section and its items. The report tables exist from 3.1.0 on, so
// older levels have nothing to do.
bool OldDatabaseFixture::writeReports()
{
    if (m_level < 310)
        return true;
    // Paper width and height are columns of 3.2.0, which insert() leaves out for 3.1.0. The
    // section refers to the report by secReportID 1, and the items below to the section by
    // desPrintSectionID 1.
    if (!insert(QStringLiteral("KS_sysReportDesigns"),
                {{QStringLiteral("ID"), 1}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                 {QStringLiteral("reportName"), QStringLiteral("Contact list")}, {QStringLiteral("repType"), 0},
                 {QStringLiteral("repTableID"), int(catalogContacts)}, {QStringLiteral("repPaperCode"), 9},
                 {QStringLiteral("repMarginLeft"), 1000}, {QStringLiteral("repMarginRight"), 1000},
                 {QStringLiteral("repMarginTop"), 1000}, {QStringLiteral("repMarginBottom"), 1000},
                 {QStringLiteral("repOptionSet"), QStringLiteral("1000000000")}, {QStringLiteral("repPaperWidth"), 21000},
                 {QStringLiteral("repPaperHeight"), 29700}})
        || !insert(QStringLiteral("KS_sysReportSections"),
                   {{QStringLiteral("ID"), 1}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                    {QStringLiteral("secType"), 4}, {QStringLiteral("secReportID"), 1}, {QStringLiteral("secHeight"), 1000},
                    {QStringLiteral("secOptionSet"), QStringLiteral("1001000000")}}))
        return false;
    // Report items: a field of the catalog (kept), a deleted field and no field (removed by the
    // upgrade to 3.2.0), a label (kept).
    struct Item {
        int id, type, field;
    };
    const Item items[] = {{901, 86, fieldName}, {902, 89, 999}, {903, 86, 0}, {904, 26, 0}};
    for (const Item &i : items) {
        // Level 3.1.0 gets all four items. At 3.2.0 the two that the upgrade removes are absent
        // from the start, as in a database that has already been through it.
        if (m_level >= 320 && (i.id == 902 || i.id == 903))
            continue;
        // The items stand one below the other, the position following from the number: 901 is at
        // 100 and 904 at 400.
        if (!insert(QStringLiteral("KS_sysDesignObjects"),
                    {{QStringLiteral("ID"), i.id}, {QStringLiteral("sysCreatedBy"), 1}, {QStringLiteral("sysCreatedOn"), stamp},
                     {QStringLiteral("desObjectType"), i.type}, {QStringLiteral("desObjectID"), i.field},
                     {QStringLiteral("desTableID"), int(catalogContacts)}, {QStringLiteral("displayLocation"), 10},
                     {QStringLiteral("isVisible"), 1}, {QStringLiteral("desPrintSectionID"), 1},
                     {QStringLiteral("itemPosX"), 500}, {QStringLiteral("itemPosY"), 100 * (i.id - 900)},
                     {QStringLiteral("totWidth"), 3000}, {QStringLiteral("totHeight"), 500},
                     {QStringLiteral("textStyle"), QStringLiteral("Arial;9;0;0;0;0")}, {QStringLiteral("desOptionSet"), QString()}}))
            return false;
    }
    return true;
}

// The rows were inserted with fixed identifiers, which need not move the counter for new ones.
// Resetting it for system and user tables alike keeps later inserts from meeting a number already
// in use.
bool OldDatabaseFixture::resetNumbering(const QList<SystemTableDef> &tables)
{
    const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
    QStringList names;
    for (const SystemTableDef &t : tables)
        names << t.dbName;
    for (const UserCatalog &c : userCatalogs)
        names << QString::fromLatin1(c.table);
    for (const QString &table : std::as_const(names)) {
        const QString statement = d->identityResetStatement(table);
        // An empty statement means that the dialect has nothing to run for this table, so it is
        // skipped and does not count as a failure.
        if (!statement.isEmpty() && !exec(statement))
            return false;
    }
    return true;
}
