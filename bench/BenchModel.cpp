/*
 * Builds the benchmark data in two steps that share one numbering scheme. fillModel writes the
 * description of the catalogs (fields, layout, options, menus, rights, views, users, reminders)
 * into the KS_ system tables, and makeTables creates the matching KT_ tables and puts records in
 * the first of them. Both work from the same shapes table and build the same table names, so a
 * change to either must be made for both. Rows go through RowWriter, and the first failed row ends
 * the run with false before the commit is reached.
 */
#include "BenchModel.h"

#include "BenchSupport.h"

#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace BenchModel {

namespace {

using BenchSupport::say;

// Must equal the number of entries in shapes, as fieldID uses it as the stride between catalogs.
constexpr int fieldsPerCatalog = 25;
constexpr int firstCatalogID = 10001;
// With 200 catalogs the fields take 100001 to 105000, clear of the catalogs' 10001 to 10200.
constexpr int firstFieldID = 100001;
constexpr int firstUserID = 1001;
constexpr int userCount = 50;
constexpr int groupCount = 5;

// Inserts rows through one prepared statement, each row's values bound.
class RowWriter
{
public:
    // Prepares on the current connection, so rows added later belong to whatever transaction is
    // open on it. A failed prepare is reported here, and add then refuses every row.
    RowWriter(const QString &sql) : m_query(currentConnection().database())
    {
        m_ok = m_query.prepare(sql);
        if (!m_ok)
            say(QStringLiteral("  cannot prepare ") + sql + QStringLiteral(": ") + m_query.lastError().text());
    }
    // Values must come in the order of the statement's question marks, since they are bound by
    // position.
    bool add(const QVariantList &values)
    {
        // A failure is permanent: after one failed row the writer accepts no more.
        if (!m_ok)
            return false;
        for (const QVariant &value : values)
            m_query.addBindValue(value);
        // Running the statement also starts the positions over, so the next row binds from the
        // first question mark again.
        m_ok = m_query.exec();
        if (!m_ok)
            say(QStringLiteral("  insert failed: ") + m_query.lastError().text());
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QSqlQuery m_query;
    bool m_ok = false;
};

// The field of a catalog by its place (0 ID ... 24).
int fieldID(int catalog, int place)
{
    // Catalogs count from 0 here: fieldID(0, 7) is 100008, and fieldID(1, 0) is 100026, right
    // after the last field of catalog 0 (100025).
    return firstFieldID + catalog * fieldsPerCatalog + place;
}

// Kind, name and data type of each place: 7 built-in fields, 12 values, 2 option lists, 2 dates,
// the one-to-many field (to the next catalog) and the many-to-one field (from the previous).
struct FieldShape {
    int columnType;
    const char *name;
    int dataType;
};
// The position in this array is the field's place, and places 7, 8, 13 and 16 are also used as
// plain numbers below, so reordering entries changes what the views, filters and catalogs refer
// to. Dropping an entry without lowering fieldsPerCatalog still compiles and leaves a null name at
// the end.
constexpr FieldShape shapes[fieldsPerCatalog] = {
    {3, "ID", 10},          {3, "sysCreatedBy", 35}, {3, "sysCreatedOn", 22}, {3, "sysModifiedBy", 35},
    {3, "sysModifiedOn", 22}, {1, "sysStatus", 50},  {1, "sysOwnerID", 35},   {0, "KC_Name", 1},
    {0, "KC_Code", 1},      {0, "KC_Notes", 2},      {0, "KC_Street", 1},     {0, "KC_City", 1},
    {0, "KC_Mail", 1},      {0, "KC_Count", 10},     {0, "KC_Rank", 10},      {0, "KC_Level", 10},
    {0, "KC_Price", 11},    {0, "KC_Cost", 11},      {0, "KC_Weight", 11},    {0, "KC_Kind", 30},
    {0, "KC_Stage", 30},    {0, "KC_Start", 20},     {0, "KC_End", 22},       {0, "KC_Children", 40},
    {0, "KC_Parent", 40}};
// These two places must follow the positions of KC_Children and KC_Parent in shapes.
constexpr int placeChildren = 23;
constexpr int placeParent = 24;

} // namespace

bool fillModel(int catalogs)
{
    QSqlDatabase db = currentConnection().database();
    // Begun before the writers are prepared; they use the same connection, so all their rows are
    // committed together at the end.
    if (!db.transaction())
        return false;
    const QString empty = QStringLiteral("");   // a text, where a null QString binds NULL
    RowWriter catalogRows(QStringLiteral(
        "INSERT INTO KS_sysTables (ID, tableLocalName, tableLocalNamePL, tableDBName, tableType, tableCode, "
        "primaryColumnID, searchColumnID, searchCompType, listOrder, tblOptionSet) VALUES (?,?,?,?,1,0,?,0,0,?,'1001100000')"));
    RowWriter fieldRows(QStringLiteral(
        "INSERT INTO KS_sysColumns (ID, columnType, parentTableID, colLocalName, colDBname, dataType, textFilter, "
        "defaultValue, xRefType, xTableID, xDisplayColumnID, xCounterColumnID, isUnique, optionSet) VALUES "
        "(?,?,?,?,?,?,0,'',?,?,?,?,0,'')"));
    RowWriter optionRows(QStringLiteral("INSERT INTO KS_sysOptionLists (parentTableID, parentColumnID, optionValue, "
                                        "optionNumValue, listOrder) VALUES (?,?,?,?,?)"));
    RowWriter designRows(QStringLiteral(
        "INSERT INTO KS_sysDesignObjects (desObjectType, desObjectID, desTableID, displayLocation, isVisible, "
        "itemPosX, itemPosY, totWidth, totHeight, controlWidth, labelText, textStyle, displayFormat, desOptionSet) "
        "VALUES (?,?,?,1,1,?,?,2400,300,1500,?,?,?,'00000000000000000000')"));
    RowWriter menuRows(QStringLiteral("INSERT INTO KS_sysDataMenus (menuName, parentTableID, xColumnID, dataTableID, "
                                      "listOrder, menuOptionSet) VALUES (?,?,?,?,1,'0000000000')"));
    // Filter items form a small tree within their view: item 1 is the operator with parent 0, and
    // items 2 and 3 name item 1 as their parent.
    RowWriter filterRows(QStringLiteral(
        "INSERT INTO KS_sysFilterItems (viewID, itemID, parentID, isLogicOperator, logicType, columnID1, compType, "
        "compValue) VALUES (?,?,?,?,?,?,?,?)"));
    RowWriter rightRows(QStringLiteral(
        "INSERT INTO KS_sysAccessRights (authAuthority, authUserGroupID, authUserID, authApplyToRecOwner, "
        "authObjectType, authTableID, authColumnID, authIsActive, authPermSelect, authPermUpdate, authPermCreate, "
        "authPermDelete, authPermActivate, authPermProtect, authPermImport, authPermExport) VALUES "
        "(8,?,0,0,1,?,0,1,1,1,1,1,0,0,1,1)"));

    for (int c = 0; c < catalogs; ++c) {
        const int id = firstCatalogID + c;
        // Padded to three digits, so c = 0 gives Catalog001 and the table KT_Catalog001.
        // makeTables repeats this format, and the two must agree.
        const QString name = QStringLiteral("Catalog%1").arg(c + 1, 3, 10, QLatin1Char('0'));
        // Place 7, KC_Name, is the catalog's primary column.
        if (!catalogRows.add({id, name, name + QLatin1Char('s'), QStringLiteral("KT_") + name, fieldID(c, 7), c + 10}))
            return false;
        // The catalogs form a ring. With 200 of them, catalog 0 has 1 as next and 199 as previous,
        // and catalog 199 has 0 as next; a single catalog is its own partner both ways.
        const int next = (c + 1) % catalogs;
        // Adding catalogs before the remainder keeps the result from going negative when c is 0.
        const int previous = (c + catalogs - 1) % catalogs;
        for (int place = 0; place < fieldsPerCatalog; ++place) {
            const FieldShape &shape = shapes[place];
            int kind = 0, partnerCatalog = 0, display = 0, counter = 0;
            // The two relationship fields name each other as counterpart: the children field of
            // catalog 0 points to the parent field of catalog 1, whose previous catalog is 0 and
            // which therefore points back. Other fields keep zeros.
            if (place == placeChildren) {
                kind = 3;
                partnerCatalog = firstCatalogID + next;
                display = fieldID(next, 7);
                counter = fieldID(next, placeParent);
            } else if (place == placeParent) {
                kind = 4;
                partnerCatalog = firstCatalogID + previous;
                display = fieldID(previous, 7);
                counter = fieldID(previous, placeChildren);
            }
            // The shown name drops the prefix, so KC_Name becomes Name, while ID and the sys
            // fields stay as they are.
            const QString local = QString::fromLatin1(shape.name).remove(QStringLiteral("KC_"));
            if (!fieldRows.add({fieldID(c, place), shape.columnType, id, local, QString::fromLatin1(shape.name),
                                shape.dataType, kind, partnerCatalog, display, counter}))
                return false;
            // Every field has its placement, and a label beside it.
            const int y = 200 + place * 360;
            // The placement (type 2) carries the field's ID, while the label (type 26) carries the
            // catalog's ID and its own text. Only fields of data type 11, KC_Price, KC_Cost and
            // KC_Weight, get a display format.
            if (!designRows.add({2, fieldID(c, place), id, 1800, y, empty, empty,
                                 shape.dataType == 11 ? QStringLiteral("1\\1\\2\\\\\\0\\") : empty})
                || !designRows.add({26, id, id, 120, y, local, QStringLiteral("Arial;9;0;0;0;0"), empty}))
                return false;
            // Only KC_Kind and KC_Stage match, so a catalog gets six option rows.
            if (shape.dataType == 30) {
                for (int o = 1; o <= 3; ++o) {
                    if (!optionRows.add({id, fieldID(c, place), QStringLiteral("Option %1").arg(o), o, o}))
                        return false;
                }
            }
        }
        // The menu opens the next catalog through the children field, the same pairing as set up
        // for that field above.
        if (!menuRows.add({QStringLiteral("Children"), id, fieldID(c, placeChildren), firstCatalogID + next}))
            return false;
        if (!rightRows.add({1, id}))
            return false;
    }

    // Views (500 for 200 catalogs): two shared on every catalog, and personal ones of the current
    // user on the first half of them.
    const int personal = catalogs / 2;
    // RowWriter is not used here because the new view's ID has to be read back for its filter
    // items.
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO KS_sysViews (viewName, viewType, viewOrder, globalViewID, userID, vwTableID, vwColumnID, "
        "vwMenuID, isDefault, displayColumnList, sortColumnList, colWidthList, sysCreatedBy) VALUES "
        "(?,?,?,0,?,?,0,0,0,?,?,'2000,1500,1200,1200',1) RETURNING ID"));
    // With 200 catalogs v runs from 0 to 499: 0 to 399 give each catalog two shared views, and 400
    // to 499 give catalogs 0 to 99 a personal one.
    for (int v = 0; v < 2 * catalogs + personal; ++v) {
        const int c = v % catalogs;
        const bool own = v >= 2 * catalogs;
        // The name, code, count and price columns; for catalog 0 the list is
        // 100008,100009,100014,100017.
        const QString shown = QStringLiteral("%1,%2,%3,%4").arg(fieldID(c, 7)).arg(fieldID(c, 8)).arg(fieldID(c, 13)).arg(fieldID(c, 16));
        for (const QVariant &value : QVariantList{QStringLiteral("View %1").arg(v + 1), own ? 2 : 0, v, own ? adminUserID : 0,
                                                  firstCatalogID + c, shown, QString::number(fieldID(c, 7))})
            insert.addBindValue(value);
        // The insert returns its ID as a result row, so next() must succeed before the value can
        // be read.
        if (!insert.exec() || !insert.next()) {
            say(QStringLiteral("  view insert failed: ") + insert.lastError().text());
            return false;
        }
        const int viewID = insert.value(0).toInt();
        // Ends the returned result once the ID is taken, so that it is not left open while the
        // filter rows are written and the transaction commits.
        insert.finish();
        // An AND over two conditions.
        if (!filterRows.add({viewID, 1, 0, 1, 1, 0, 0, empty})
            || !filterRows.add({viewID, 2, 1, 0, 0, fieldID(c, 13), 4, QStringLiteral("5")})
            || !filterRows.add({viewID, 3, 1, 0, 0, fieldID(c, 7), 7, QStringLiteral("a")}))
            return false;
    }

    RowWriter groupRows(QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) "
                                       "VALUES (?,1,'111111000011111111000000000000')"));
    for (int g = 1; g <= groupCount; ++g) {
        if (!groupRows.add({QStringLiteral("Group %1").arg(g)}))
            return false;
    }
    RowWriter userRows(QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, "
                                      "userGroupMemberships, onlineStatus) VALUES (?,?,?,1,'1',0)"));
    // IDs are given explicitly, 1001 to 1050, which keeps them apart from the administrator's 1.
    for (int u = 0; u < userCount; ++u) {
        if (!userRows.add({firstUserID + u, QStringLiteral("user%1").arg(u), QStringLiteral("User %1").arg(u)}))
            return false;
    }
    RowWriter alarmRows(QStringLiteral("INSERT INTO KS_sysAlarms (alrType, alrStatus, alrUserID, alrEventTime, "
                                       "alrFireTime, alrColumnID, alrRecordID, alrDescription) VALUES "
                                       "(1,1,?,20240101120000,?,0,0,?)"));
    for (int a = 0; a < 100; ++a) {
        // Odd reminders go to the administrator and even ones to user 0, fifty each.
        if (!alarmRows.add({a % 2 ? adminUserID : 0, 20240101000000LL + a * 100, QStringLiteral("Reminder %1").arg(a)}))
            return false;
    }
    return db.commit();
}

bool makeTables(int catalogs, int filledCatalogs, int records)
{
    // Each early return below leaves without calling commit, which is reached only when every
    // table and record is made.
    TransactionScope transaction;
    sqlQuery q;
    for (int c = 0; c < catalogs; ++c) {
        // The same name that fillModel stores as tableDBName for this catalog.
        const QString table = QStringLiteral("KT_Catalog%1").arg(c + 1, 3, 10, QLatin1Char('0'));
        if (q.sqlCreateTable(table) != 1) {
            say(QStringLiteral("  cannot make ") + table + QStringLiteral(": ") + lastErrorText());
            return false;
        }
        for (int place = 0; place < fieldsPerCatalog; ++place) {
            const FieldShape &shape = shapes[place];
            // The table starts with its identifier; the one-to-many field keeps nothing of its
            // own, the many-to-one one the identifier it refers to.
            if (place == 0 || place == placeChildren)
                continue;
            dbColumn field;
            // The parent field has data type 40 in the model, but its column holds the ID of a
            // record, so it is made with type 10 like the ID field. The dbColumn serves only to
            // turn the data type into the database's column type.
            field.dataType = place == placeParent ? 10 : shape.dataType;
            if (q.sqlCreateColumn(table, QString::fromLatin1(shape.name), field.dbDataType(), QString(), false) != 1) {
                say(QStringLiteral("  cannot add ") + QString::fromLatin1(shape.name) + QStringLiteral(": ") + lastErrorText());
                return false;
            }
        }
        // Catalogs from filledCatalogs on still get their table and all columns, just no records.
        if (c >= filledCatalogs)
            continue;
        // Prepared only after the columns are added, since the statement names them. The city,
        // status and owner are fixed in the text, and the record's ID is left to the table.
        RowWriter rows(QStringLiteral("INSERT INTO ") + table
                       + QStringLiteral(" (KC_Name, KC_City, sysStatus, sysOwnerID) VALUES (?, 'Oslo', 1, 1)"));
        for (int r = 1; r <= records; ++r) {
            if (!rows.add({QStringLiteral("Record %1").arg(r)}))
                return false;
        }
    }
    return transaction.commit() == 1;
}

} // namespace BenchModel
