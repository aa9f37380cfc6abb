// The record operations of a catalog on both engines: existence tests and counts, record states,
// deleting records with the links, link rows and reminders that point at them, and the links of
// relationship fields.

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "SchemaProbe.h"
#include "TestMain.h"
#include "TestPg.h"

#include "TraceReports.h"

#include "common/ManualClock.h"
#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "notify/AlarmQueue.h"
#include "notify/NotificationPopups.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <algorithm>

using namespace SchemaProbe;

namespace {

// A catalog of the empty database with text fields, made by the writers and loaded again.
dbTable *catalogWithTextFields(const QString &plural, const QString &dbName, const QStringList &fields)
{
    dbTable *catalog = newCatalog(plural, dbName);
    if (!catalog)
        return nullptr;
    // The ID is kept because every pass below reloads the model. The catalog is looked up again by
    // this number instead of through the pointer from before the reload.
    const int catalogID = catalog->ID;
    for (const QString &name : fields) {
        catalog = GetTableByID(catalogID, false);
        // The stored name is the shown name with the prefix KC_, so the field "Name" is the column
        // KC_Name that the tests use in their SQL.
        auto field = newField(catalog, name, QStringLiteral("KC_") + name, 1);
        dbDesObject placement;
        // The reload runs only after the writer has succeeded. A failure in either ends with
        // nullptr and leaves the fields added so far in the database, so a test has to stop on a
        // null result.
        if (catalog->CreateUserColumnStandart(field.get(), &placement) != statusDone || !reloadModel())
            return nullptr;
    }
    return GetTableByID(catalogID, false);
}

// A catalog with fields of the given names and data types, made by the writers and loaded.
dbTable *catalogWithFields(const QString &plural, const QString &dbName, const QList<std::pair<QString, int>> &fields)
{
    dbTable *catalog = newCatalog(plural, dbName);
    if (!catalog)
        return nullptr;
    // Same pattern as for text fields: remember the ID, then fetch the catalog again for each
    // field, since the model has been reloaded in between.
    const int catalogID = catalog->ID;
    for (const auto &[name, dataType] : fields) {
        catalog = GetTableByID(catalogID, false);
        auto field = newField(catalog, name, QStringLiteral("KC_") + name, dataType);
        dbDesObject placement;
        if (catalog->CreateUserColumnStandart(field.get(), &placement) != statusDone || !reloadModel())
            return nullptr;
    }
    return GetTableByID(catalogID, false);
}

// A relationship made by the writers between two loaded catalogs (or a catalog and itself),
// the model loaded again; the two fields' identifiers, {0, 0} on failure.
std::pair<int, int> relate(int firstCatalogID, const QString &firstName, int firstKind, int secondCatalogID,
                           const QString &secondName, int secondKind)
{
    // For a relationship of a catalog with itself both IDs are the same number. A missing catalog
    // ends the call before anything is written.
    dbTable *first = GetTableByID(firstCatalogID, false);
    dbTable *second = GetTableByID(secondCatalogID, false);
    if (!first || !second)
        return {0, 0};
    auto a = newField(first, firstName, QStringLiteral("KC_") + firstName, 40);
    auto b = newField(second, secondName, QStringLiteral("KC_") + secondName, 40);
    // Each half has to know its kind, the partner catalog and the partner's ID field before the
    // writer is called, because one call stores both halves. With kinds 4 and 3, as in the order
    // and customer tests, the half of kind 4 holds the link in its own column and the half of kind
    // 3 is the customer's list of orders.
    a->xRefType = firstKind;
    b->xRefType = secondKind;
    a->xRefTable = second;
    b->xRefTable = first;
    a->xRefDisplayColumn = second->IDColumn;
    b->xRefDisplayColumn = first->IDColumn;
    dbDesObject placement;
    if (first->CreateUserColumnXReference(a.get(), b.get(), &placement) != statusDone || !reloadModel())
        return {0, 0};
    // The identifiers are read from the two local field objects, which outlive the reload. The
    // order follows the arguments: the first number belongs to the field of firstCatalogID.
    return {a->ID, b->ID};
}

// Records 1 to n of a new catalog, owned by user 7 and stamped as made by user 0.
bool addRecords(const QString &table, int n)
{
    // The database assigns the IDs, so they run from 1 to n only in a table that has had no rows
    // before. Both stamps start at 0, which lets a test tell a record that was written later from
    // one left alone. Relationship columns are not set here and read as 0 afterwards.
    QStringList statements;
    for (int i = 0; i < n; ++i)
        statements << QStringLiteral("INSERT INTO %1 (sysOwnerID, sysModifiedBy, sysModifiedOn) VALUES (7, 0, 0)").arg(table);
    return run(statements);
}

// The link rows of the relationship stored under that field, "primary>secondary" in order.
QString linkRows(int columnID)
{
    // The helper rows() puts a bar between columns and a space between records, so the links 2-9
    // and 7-9 come as "2|9 7|9" and leave as "2>9 7>9". Without links the result is an empty
    // string. The fixed order makes the text independent of the order of insertion.
    return rows(QStringLiteral("SELECT primaryTableRowID, secondaryTableRowID FROM KS_sysNtoN WHERE xNtoNColumnID = %1 "
                               "ORDER BY primaryTableRowID, secondaryTableRowID").arg(columnID))
        .replace(QLatin1Char('|'), QLatin1Char('>'));
}

// Writes a link row directly, without the field's own link methods, so a test can set up pairs
// such as 4>4 for the delete operations. The tests use the result as a truth value: zero means
// that the row was not inserted.
int insertLink(int columnID, int primary, int secondary)
{
    return EmptyDatabase::insertRow(9, {{QStringLiteral("xNtoNColumnID"), columnID},
                                        {QStringLiteral("primaryTableRowID"), primary},
                                        {QStringLiteral("secondaryTableRowID"), secondary}});
}

// Writes a reminder row directly and returns its ID, which the tests later compare with the IDs
// left in KS_sysAlarms. Neither the field nor the record has to exist, and one test uses that to
// make a reminder that belongs to no field of the catalog.
int insertReminder(int columnID, int recordID, int userID)
{
    return EmptyDatabase::insertRow(17, {{QStringLiteral("alrType"), 0},
                                         {QStringLiteral("alrStatus"), 1},
                                         {QStringLiteral("alrColumnID"), columnID},
                                         {QStringLiteral("alrRecordID"), recordID},
                                         {QStringLiteral("alrUserID"), userID},
                                         {QStringLiteral("alrFireTime"), QStringLiteral("20240120090000")}});
}

// The pop-up side of reminders: every reminder has an open pop-up until it is closed.
class FakePopups : public NotificationPopups
{
public:
    // The constructor registers the object for the whole process and the destructor withdraws it,
    // so only one may live at a time. As a local variable it is also withdrawn when a failed check
    // returns early from the test.
    FakePopups() { setNotificationPopups(this); }
    ~FakePopups() override { setNotificationPopups(nullptr); }
    // No reminder has to be shown first: any reminder ID counts as open until closeFirst has
    // recorded it, and other pop-up types count as closed. Code that asks before closing therefore
    // still reaches closeFirst.
    bool isOpen(int imType, int imID) const override { return imType == dbAlarm::popupType && !closed.contains(imID); }
    // IDs are appended without looking for duplicates, so closing the same reminder twice shows as
    // an extra entry when a test compares the list.
    void closeFirst(int imType, int imID) override
    {
        if (imType == dbAlarm::popupType)
            closed << imID;
    }
    void closeAll() override {}
    // Refuses every reminder and message and records nothing; the tests look only at what gets
    // closed.
    bool showReminder(dbAlarm &) override { return false; }
    bool showMessage(int) override { return false; }
    QList<int> closed;
};

// Reminders in the current user's due queue while it lives.
struct DueQueue {
    // The shared queue is given plain pointers, so the reminders are owned here and have to live
    // as long as they are queued.
    std::vector<std::unique_ptr<dbAlarm>> owned;
    void add(int reminderID)
    {
        // Only the ID is filled in. The key is the same ID as decimal text, so reminder 12 is
        // filed under "12".
        auto reminder = std::make_unique<dbAlarm>();
        reminder->ID = reminderID;
        userAlarmsByID().Add(reminder.get(), QString::number(reminderID));
        owned.push_back(std::move(reminder));
    }
    QList<int> ids() const
    {
        // Reads the shared queue and not the owned list, so a reminder that the tested code took
        // out is missing from the result although its object still lives. Sorting makes the
        // comparison independent of the queue's own order.
        QList<int> result;
        for (dbAlarm *reminder : userAlarmsByID())
            result << reminder->ID;
        std::sort(result.begin(), result.end());
        return result;
    }
    // A destructor's body runs before its members are destroyed, so the shared queue is emptied
    // while the reminders it points to still exist.
    ~DueQueue() { userAlarmsByID().Clear(); }
};

} // namespace

// Each slot named with _data supplies the rows for the slot of the same name, which Qt Test then
// runs once per row. Every test opens an empty database of its own for the engine in the row and
// builds its catalogs through the writers, so tests share no records. They do share the current
// user, the clock and the connection, which is why the user is put back to 0.
class tst_schema_records : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, because paths are made by appending to it directly.
    QString m_dataRoot;
    // Stands still at the time a test sets, which makes the exact modification stamps predictable.
    ManualClock m_clock;

// A macro and not a function, because a failed QVERIFY returns from the function it stands in. In
// a helper it would leave only the helper, and the test would go on without a database. The reload
// makes the model match the new database before a catalog is added.
#define OPEN_EMPTY(engine)                                                                          \
    do {                                                                                           \
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_records"));                          \
        QVERIFY(reloadModel());                                                                    \
    } while (false)

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        // Installed once for all tests. The clock is a member of this object, so cleanupTestCase
        // has to take it out again before the object goes.
        setClock(&m_clock);
    }

    void cleanupTestCase()
    {
        // Closed here while the temporary folder still exists, since the folder is removed only
        // with the test object.
        currentConnection().DisconnectDB();
        setClock(nullptr);
        // A check that fails in the middle of a test returns at once and skips that test's own
        // reset, so the user is reset here as well.
        setCurrentUserID(0);
    }

    // ---- existence and counts ------------------------------------------------------------------

    void rowExistsByValueAndID_data() { ProjectsFixture::engineRows(); }
    void rowExistsByValueAndID()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = catalogWithTextFields(QStringLiteral("Companies"), QStringLiteral("KT_Companies"),
                                                 {QStringLiteral("Name")});
        QVERIFY(catalog);
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Companies (KC_Name) VALUES ('ACME')"),
                     QStringLiteral("INSERT INTO KT_Companies (KC_Name) VALUES ('Globex')")}));
        // The IDs are read back by name instead of being assumed, as the rest of the test needs
        // each record's real number.
        const int acme = count(QStringLiteral("SELECT ID FROM KT_Companies WHERE KC_Name = 'ACME'"));
        const int globex = count(QStringLiteral("SELECT ID FROM KT_Companies WHERE KC_Name = 'Globex'"));
        dbColumn *name = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Name"));
        QVERIFY(name);

        // One existing ID, and one 100 above the last inserted record, which no row can have in
        // this two-record table.
        QVERIFY(catalog->rowExistsByID(acme));
        QVERIFY(!catalog->rowExistsByID(globex + 100));
        // Text compares without regard to case, by field object or by its name.
        QVERIFY(catalog->rowExistsByColumnValue(name, QStringLiteral("acme"), 0));
        // The last argument is the ID of a record to leave out of the search, and 0 leaves out
        // none.
        QVERIFY(catalog->rowExistsByColumnValue(QStringLiteral("KC_Name"), QStringLiteral("acme"), 0));
        // Leaving out Globex changes nothing for the value "acme", which is held by the other
        // record.
        QVERIFY(catalog->rowExistsByColumnValue(name, QStringLiteral("acme"), globex));
        // The record being edited does not count against itself; another record with an
        // apostrophe in the value is looked for safely.
        QVERIFY(!catalog->rowExistsByColumnValue(name, QStringLiteral("ACME"), acme));
        QVERIFY(!catalog->rowExistsByColumnValue(name, QStringLiteral("O'Brien"), 0));
        // A field name that the catalog doesn't have gives false, the same answer as a value that
        // isn't found.
        QVERIFY(!catalog->rowExistsByColumnValue(QStringLiteral("KC_Missing"), QStringLiteral("ACME"), 0));
    }

    void rowCountFollowsTheRightsPair_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("reqAccess");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("anyUser");
        QTest::addColumn<int>("expected");
        for (const char *engine : {"sqlite", "postgres"}) {
            // Three records of user 7 and two of user 8; user 7 asks.
            engineRow(engine, "select both") << 0 << true << true << 5;
            // The owner filter applies only when the two rights differ. With neither right the
            // count is therefore 5, just as with both, so this count can't stand in for a check of
            // the rights.
            engineRow(engine, "select neither") << 0 << false << false << 5;
            engineRow(engine, "select owner only") << 0 << true << false << 3;
            engineRow(engine, "select any-user only") << 0 << false << true << 2;
            engineRow(engine, "export owner only") << 7 << true << false << 3;
            engineRow(engine, "export any-user only") << 7 << false << true << 2;
            // A code other than the two tested above reads neither pair. Here the select pair says
            // owner only, which would give 3, and the count is still all 5 records.
            engineRow(engine, "other code") << -1 << true << false << 5;
        }
    }
    void rowCountFollowsTheRightsPair()
    {
        QFETCH(QString, engine);
        QFETCH(int, reqAccess);
        QFETCH(bool, owner);
        QFETCH(bool, anyUser);
        QFETCH(int, expected);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Companies"), QStringLiteral("KT_Companies"));
        QVERIFY(catalog);
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (7)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (7)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (8)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (7)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (8)")}));
        // The count depends on the current user, so it is set before the call; the filters compare
        // sysOwnerID with 7.
        setCurrentUserID(7);
        // The pair that is not asked for is the opposite, so that reading the wrong pair shows.
        if (reqAccess == 7) {
            // For "export owner only" the export pair becomes true and false and the select pair
            // false and true. Reading the select pair by mistake would then count the 2 records of
            // user 8 instead of the 3 of user 7.
            catalog->authExportOwner = owner;
            catalog->authExportAnyUser = anyUser;
            catalog->authSelectOwner = !owner;
            catalog->authSelectAnyUser = !anyUser;
        } else {
            catalog->authSelectOwner = owner;
            catalog->authSelectAnyUser = anyUser;
            catalog->authExportOwner = !owner;
            catalog->authExportAnyUser = !anyUser;
        }
        QCOMPARE(catalog->GetRowCount(reqAccess), expected);
        setCurrentUserID(0);
    }

    // The records a user may export (and print with "All records"): counted and selected by
    // one rule, which is the export's rule for each row; a record of no owner passes the own
    // and the other users' right alike, and a catalog without an owner field passes them all.
    void exportableRecordsFollowTheExportRight_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("selectOwner");
        QTest::addColumn<bool>("selectAnyUser");
        QTest::addColumn<bool>("exportOwner");
        QTest::addColumn<bool>("exportAnyUser");
        QTest::addColumn<bool>("ownerField");
        QTest::addColumn<int>("expected");
        for (const char *engine : {"sqlite", "postgres"}) {
            // Three records of user 7, two of user 8 and one of no owner; user 7 asks.
            engineRow(engine, "all rights") << true << true << true << true << true << 6;
            // Select narrows the export right: the 3 own records and the one without an owner make
            // 4, although export would allow all 6.
            engineRow(engine, "own records") << true << false << true << true << true << 4;
            // Here the export right narrows: the 2 records of user 8 and the one without an owner
            // make 3.
            engineRow(engine, "other users' records") << true << true << false << true << true << 3;
            // Both rights are needed for a record. Without any select right the count is 0, unlike
            // GetRowCount, where a pair with neither right counts every record.
            engineRow(engine, "export without select") << false << false << true << true << true << 0;
            engineRow(engine, "no export right") << true << true << false << false << true << 0;
            // With no owner field there is nothing to tell own records from others, so the own
            // right alone passes all 6.
            engineRow(engine, "own records, no owner field") << true << false << true << false << false << 6;
        }
    }
    void exportableRecordsFollowTheExportRight()
    {
        QFETCH(QString, engine);
        QFETCH(bool, selectOwner);
        QFETCH(bool, selectAnyUser);
        QFETCH(bool, exportOwner);
        QFETCH(bool, exportAnyUser);
        QFETCH(bool, ownerField);
        QFETCH(int, expected);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Companies"), QStringLiteral("KT_Companies"));
        QVERIFY(catalog);
        // The owners are mixed on purpose in insertion order: 7 three times, 8 twice and 0,
        // meaning no owner, once.
        for (const int owner : {7, 8, 7, 0, 8, 7})
            QVERIFY(run({QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (%1)").arg(owner)}));
        setCurrentUserID(7);
        catalog->authSelectOwner = selectOwner;
        catalog->authSelectAnyUser = selectAnyUser;
        catalog->authExportOwner = exportOwner;
        catalog->authExportAnyUser = exportAnyUser;
        // Taking the pointer out of the loaded catalog is enough to make it a catalog without an
        // owner field; the table keeps its sysOwnerID column. The pointer is kept so that it can
        // be put back at the end.
        dbColumn *owner = catalog->recOwnerColumn;
        if (!ownerField)
            catalog->recOwnerColumn = nullptr;
        QCOMPARE(catalog->GetExportableRowCount(), expected);
        // The same limit is now applied to a real query, which has to select exactly as many
        // records as were counted. The call answers 1 in the rows that expect nothing too, so an
        // empty selection shows only in recordCount.
        sqlQuery q;
        q.selFillColumnList(catalog->IDColumn);
        catalog->LimitToExportableRecords(q);
        QCOMPARE(q.sqlSelect(catalog, 0, 0), 1);
        std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
        QVERIFY(rows);
        QCOMPARE(rows->recordCount, expected);
        // The pointer is put back because the catalog object belongs to the loaded model and not
        // to this test.
        catalog->recOwnerColumn = owner;
        setCurrentUserID(0);
    }

    void recordStatusIsStamped_data() { ProjectsFixture::engineRows(); }
    void recordStatusIsStamped()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Companies"), QStringLiteral("KT_Companies"));
        QVERIFY(catalog);
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Companies (sysStatus, sysModifiedBy) VALUES (1, 0)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysStatus, sysModifiedBy) VALUES (1, 0)")}));
        // Two equal records are made and only the one with the lower ID is changed, so the other
        // shows whether the update is limited to its record.
        const int first = count(QStringLiteral("SELECT MIN(ID) FROM KT_Companies"));
        m_clock.setNow(QDateTime(QDate(2025, 3, 4), QTime(10, 30)));
        setCurrentUserID(12);
        // The status, the user and the time are written together. The first record becomes 3|12
        // while the second stays 1|0, and 4 March 2025 at 10:30 is stored as 20250304103000, with
        // the seconds as 00.
        QCOMPARE(catalog->SetRecordStatus(first, 3), int(statusDone));
        // Reset before the comparisons, so a failing one does not leave user 12 set for the next
        // test.
        setCurrentUserID(0);
        QCOMPARE(rows(QStringLiteral("SELECT sysStatus, sysModifiedBy FROM KT_Companies ORDER BY ID")),
                 QStringLiteral("3|12 1|0"));
        QCOMPARE(value(QStringLiteral("SELECT sysModifiedOn FROM KT_Companies WHERE ID = %1").arg(first)),
                 QStringLiteral("20250304103000"));
    }

    void menuCountIsReadFromTheDatabase_data() { ProjectsFixture::engineRows(); }
    void menuCountIsReadFromTheDatabase()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Companies"), QStringLiteral("KT_Companies"));
        QVERIFY(catalog);
        // A new catalog has no menus, so the two counted later can only come from the rows
        // inserted here.
        QCOMPARE(catalog->GetMenuCount(), 0);
        for (const char *name : {"First", "Second"})
            QVERIFY(EmptyDatabase::insertRow(11, {{QStringLiteral("parentTableID"), catalog->ID},
                                                  {QStringLiteral("menuName"), QString::fromLatin1(name)}}) > 0);
        // A menu of another parent. Three rows are in the table, and a count that ignored the
        // parent would give 3 instead of 2.
        QVERIFY(EmptyDatabase::insertRow(11, {{QStringLiteral("parentTableID"), catalog->ID + 1000},
                                              {QStringLiteral("menuName"), QStringLiteral("Other")}}) > 0);
        // Not loaded into the model, still counted.
        QCOMPARE(catalog->dbMenusByID.Count(), 0);
        QCOMPARE(catalog->GetMenuCount(), 2);
    }

    // ---- links ---------------------------------------------------------------------------------

    void manyToManyLinkIsStoredOnce_data() { ProjectsFixture::engineRows(); }
    void manyToManyLinkIsStoredOnce()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        QVERIFY(newCatalog(QStringLiteral("Apples"), QStringLiteral("KT_Apples")));
        QVERIFY(newCatalog(QStringLiteral("Pears"), QStringLiteral("KT_Pears")));
        const int apples = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Apples"), 1)->ID;
        const int pears = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Pears"), 1)->ID;
        const auto [low, high] = relate(apples, QStringLiteral("Pears"), 5, pears, QStringLiteral("Apples"), 5);
        // Both halves share one set of rows, filed under the lower of the two field IDs, so the
        // test needs to know that the field of the apples is the lower one. The primary column
        // then holds the apple and the secondary column the pear, whichever side writes.
        QVERIFY(low > 0 && high > low);
        QVERIFY(addRecords(QStringLiteral("KT_Apples"), 9) && addRecords(QStringLiteral("KT_Pears"), 9));
        dbColumn *applesPears = GetColumnByID(low, false);
        dbColumn *pearsApples = GetColumnByID(high, false);

        // Apple 7 and pear 9 give the same row from either side, once however often linked.
        QCOMPARE(applesPears->addRecordToXcontent(9, 7), int(statusDone));
        QCOMPARE(linkRows(low), QStringLiteral("7>9"));
        QCOMPARE(pearsApples->addRecordToXcontent(7, 9), int(statusDone));
        QCOMPARE(applesPears->addRecordToXcontent(9, 7), int(statusDone));
        QCOMPARE(linkRows(low), QStringLiteral("7>9"));
        // Counts the whole table without the field filter, so a second copy filed under the higher
        // field ID would be noticed as well.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysNtoN")), 1);
        QCOMPARE(pearsApples->addRecordToXcontent(2, 9), int(statusDone));
        QCOMPARE(linkRows(low), QStringLiteral("2>9 7>9"));

        // Removing from the other side removes the row; an absent pair is not a failure.
        QCOMPARE(pearsApples->removeRecordFromXcontent(7, 9), int(statusDone));
        QCOMPARE(linkRows(low), QStringLiteral("2>9"));
        QCOMPARE(applesPears->removeRecordFromXcontent(9, 7), int(statusDone));
        QCOMPARE(linkRows(low), QStringLiteral("2>9"));

        // An insert that fails keeps the pair that was linked.
        QVERIFY(refuseRows(QStringLiteral("refuse_links"), QStringLiteral("KS_sysNtoN"), QStringLiteral("INSERT"),
                           QStringLiteral("1 = 1")));
        {
            TraceReports trace;
            // Apple 2 and pear 9 are linked already. Whatever the method does to the old row
            // before writing the pair again has to be undone when the insert fails.
            QCOMPARE(applesPears->addRecordToXcontent(9, 2), int(statusDatabaseError));
        }
        // Depth 0 means that the failed call did not leave a transaction open for later
        // statements.
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QCOMPARE(linkRows(low), QStringLiteral("2>9"));
    }

    void oneToManyLinkMovesTheRecord_data() { ProjectsFixture::engineRows(); }
    void oneToManyLinkMovesTheRecord()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        QVERIFY(newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers")));
        QVERIFY(newCatalog(QStringLiteral("Orders"), QStringLiteral("KT_Orders")));
        const int customers = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Customers"), 1)->ID;
        const int orders = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Orders"), 1)->ID;
        // The order's field is of kind 4 and holds the customer's ID in KC_Customer; the
        // customer's field is of kind 3 and has no link column of its own to read in this test.
        const auto [many, one] = relate(orders, QStringLiteral("Customer"), 4, customers, QStringLiteral("Orders"), 3);
        QVERIFY(many > 0 && one > 0);
        QVERIFY(addRecords(QStringLiteral("KT_Customers"), 3) && addRecords(QStringLiteral("KT_Orders"), 6));
        dbColumn *customerOrders = GetColumnByID(one, false);
        dbColumn *orderCustomer = GetColumnByID(many, false);
        // One number per order in ID order, where 0 stands for no customer. "0 0 0 0 2 0" thus
        // says that order 5 belongs to customer 2 and the other five to nobody.
        const QString links = QStringLiteral("SELECT KC_Customer FROM KT_Orders ORDER BY ID");

        m_clock.setNow(QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9)));
        setCurrentUserID(12);
        // Called on the customer's field with the order first and the customer second. The link is
        // written into the order, so the order gets the new user and time stamps.
        QCOMPARE(customerOrders->addRecordToXcontent(5, 2), int(statusDone));
        QCOMPARE(rows(links), QStringLiteral("0 0 0 0 2 0"));
        QCOMPARE(rows(QStringLiteral("SELECT sysModifiedBy, sysModifiedOn FROM KT_Orders WHERE ID = 5")),
                 QStringLiteral("12|20250506070809"));
        // An order has room for one customer, so linking it to customer 3 replaces customer 2
        // without a removal first.
        QCOMPARE(customerOrders->addRecordToXcontent(5, 3), int(statusDone));
        QCOMPARE(rows(links), QStringLiteral("0 0 0 0 3 0"));
        QCOMPARE(customerOrders->addRecordToXcontent(5, 2), int(statusDone));
        // Removed from customer 3, order 5 loses the link it holds to customer 2.
        QCOMPARE(customerOrders->removeRecordFromXcontent(5, 3), int(statusDone));
        QCOMPARE(rows(links), QStringLiteral("0 0 0 0 0 0"));

        // The many-to-one half has nothing to write.
        QCOMPARE(orderCustomer->addRecordToXcontent(1, 4), 0);
        QCOMPARE(orderCustomer->removeRecordFromXcontent(1, 4), 0);
        QCOMPARE(rows(links), QStringLiteral("0 0 0 0 0 0"));

        // The counter update writes only a partner record that holds no link yet.
        QCOMPARE(customerOrders->addRecordToXcontent(5, 2), int(statusDone));
        // Order 5 already holds customer 2 and keeps it, while order 6 holds 0 and gets customer
        // 3. Both calls report success, so the result does not tell whether anything was written.
        QCOMPARE(customerOrders->updateCounterColumnFor1to1Xref(5, 3), int(statusDone));
        QCOMPARE(customerOrders->updateCounterColumnFor1to1Xref(6, 3), int(statusDone));
        QCOMPARE(rows(links), QStringLiteral("0 0 0 0 2 3"));
        setCurrentUserID(0);
    }

    // ---- deleting records ----------------------------------------------------------------------

    void deletedParentLeavesItsChildrenUnlinked_data() { ProjectsFixture::engineRows(); }
    void deletedParentLeavesItsChildrenUnlinked()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        QVERIFY(newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers")));
        QVERIFY(newCatalog(QStringLiteral("Orders"), QStringLiteral("KT_Orders")));
        const int customers = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Customers"), 1)->ID;
        const int orders = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Orders"), 1)->ID;
        QVERIFY(relate(orders, QStringLiteral("Customer"), 4, customers, QStringLiteral("Orders"), 3).first > 0);
        QVERIFY(addRecords(QStringLiteral("KT_Customers"), 3) && addRecords(QStringLiteral("KT_Orders"), 4));
        // Orders 1 and 3 belong to customer 2, order 2 to customer 3, and order 4 to nobody, so
        // each possible effect of the deletion has an order to show it.
        QVERIFY(run({QStringLiteral("UPDATE KT_Orders SET KC_Customer = 2 WHERE ID IN (1, 3)"),
                     QStringLiteral("UPDATE KT_Orders SET KC_Customer = 3 WHERE ID = 2")}));
        m_clock.setNow(QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
        setCurrentUserID(12);

        // The children of customer 2 stay with the link 0 and new stamps; order 2 is untouched.
        QCOMPARE(GetTableByID(customers, false)->DeleteSingleRecord(2), int(statusDone));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KT_Customers ORDER BY ID")), QStringLiteral("1 3"));
        QCOMPARE(rows(QStringLiteral("SELECT ID, KC_Customer, sysModifiedBy, sysModifiedOn FROM KT_Orders ORDER BY ID")),
                 QStringLiteral("1|0|12|20250601120000 2|3|0|0 3|0|12|20250601120000 4|0|0|0"));

        // A many-to-one field leaves its partner catalog as it was.
        QCOMPARE(GetTableByID(orders, false)->DeleteSingleRecord(2), int(statusDone));
        QCOMPARE(rows(QStringLiteral("SELECT ID, sysModifiedBy, sysModifiedOn FROM KT_Customers ORDER BY ID")),
                 QStringLiteral("1|0|0 3|0|0"));
        // A record that does not exist deletes nothing and succeeds.
        QCOMPARE(GetTableByID(orders, false)->DeleteSingleRecord(99), int(statusDone));
        // Four orders less order 2, deleted above; the call for record 99 took nothing away.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Orders")), 3);
        setCurrentUserID(0);
    }

    void deletedRecordLosesLinkRowsOnBothSides_data() { ProjectsFixture::engineRows(); }
    void deletedRecordLosesLinkRowsOnBothSides()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *people = newCatalog(QStringLiteral("People"), QStringLiteral("KT_People"));
        QVERIFY(people);
        const int peopleID = people->ID;
        // Both halves lie in the same catalog, so one person can stand in either column of the
        // link rows.
        const auto [low, high] = relate(peopleID, QStringLiteral("Friends"), 5, peopleID, QStringLiteral("FriendOf"), 5);
        QVERIFY(low > 0 && high > low);
        QVERIFY(addRecords(QStringLiteral("KT_People"), 4));
        // Person 1 is primary in 1>2 and secondary in 3>1. Clearing only one column would leave
        // one of these rows behind, while 2>3 and 4>4 do not name person 1 and have to stay.
        QVERIFY(insertLink(low, 1, 2) && insertLink(low, 3, 1) && insertLink(low, 2, 3) && insertLink(low, 4, 4));
        QCOMPARE(GetTableByID(peopleID, false)->DeleteSingleRecord(1), int(statusDone));
        QCOMPARE(linkRows(low), QStringLiteral("2>3 4>4"));
    }

    void deletedRecordLosesEveryUsersReminders_data() { ProjectsFixture::engineRows(); }
    void deletedRecordLosesEveryUsersReminders()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        // Three data types are used because the deletion treats them differently: reminders of the
        // fields of types 20 and 22 go with the record, and the one on the field of type 21 stays.
        dbTable *catalog = catalogWithFields(QStringLiteral("Events"), QStringLiteral("KT_Events"),
                                             {{QStringLiteral("Starts"), 20}, {QStringLiteral("Ends"), 22},
                                              {QStringLiteral("At"), 21}});
        QVERIFY(catalog);
        QVERIFY(addRecords(QStringLiteral("KT_Events"), 2));
        const int starts = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Starts"))->ID;
        const int ends = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Ends"))->ID;
        const int at = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_At"))->ID;
        // Inserted in this order the reminders get rising IDs, and the sorted lists compared at
        // the end rely on that.
        const int mineStarts = insertReminder(starts, 1, 7);
        const int otherStarts = insertReminder(starts, 1, 8);
        const int mineEnds = insertReminder(ends, 1, 7);
        const int otherEnds = insertReminder(ends, 1, 8);
        const int timeField = insertReminder(at, 1, 7);
        const int otherRecord = insertReminder(starts, 2, 7);
        QVERIFY(mineStarts && otherStarts && mineEnds && otherEnds && timeField && otherRecord);
        setCurrentUserID(7);
        FakePopups popups;
        DueQueue queue;
        // Only the reminders of user 7 are queued, as the queue belongs to the current user. The
        // two of user 8 exist in the database alone.
        for (const int reminder : {mineStarts, mineEnds, timeField, otherRecord})
            queue.add(reminder);

        QCOMPARE(catalog->DeleteSingleRecord(1), int(statusDone));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysAlarms ORDER BY ID")),
                 QStringLiteral("%1 %2").arg(timeField).arg(otherRecord));
        // The queue loses the same reminders as the table, so none is left there for a record that
        // is gone.
        QCOMPARE(queue.ids(), (QList<int>{timeField, otherRecord}));
        std::sort(popups.closed.begin(), popups.closed.end());
        // The pop-ups of user 8's reminders are closed too, because the fake reports every
        // reminder as open, whoever owns it.
        QCOMPARE(popups.closed, (QList<int>{mineStarts, otherStarts, mineEnds, otherEnds}));
        setCurrentUserID(0);
    }

    void failedRowDeleteTouchesNothingElse_data() { ProjectsFixture::engineRows(); }
    void failedRowDeleteTouchesNothingElse()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        QVERIFY(catalogWithFields(QStringLiteral("Customers"), QStringLiteral("KT_Customers"),
                                  {{QStringLiteral("Due"), 20}}));
        QVERIFY(newCatalog(QStringLiteral("Orders"), QStringLiteral("KT_Orders")));
        QVERIFY(newCatalog(QStringLiteral("Tags"), QStringLiteral("KT_Tags")));
        const int customers = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Customers"), 1)->ID;
        const int orders = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Orders"), 1)->ID;
        const int tags = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Tags"), 1)->ID;
        QVERIFY(relate(orders, QStringLiteral("Customer"), 4, customers, QStringLiteral("Orders"), 3).first > 0);
        const int low = relate(customers, QStringLiteral("Tags"), 5, tags, QStringLiteral("Customers"), 5).first;
        QVERIFY(low > 0);
        QVERIFY(addRecords(QStringLiteral("KT_Customers"), 2) && addRecords(QStringLiteral("KT_Orders"), 2)
                && addRecords(QStringLiteral("KT_Tags"), 2));
        QVERIFY(run({QStringLiteral("UPDATE KT_Orders SET KC_Customer = 1")}));
        QVERIFY(insertLink(low, 1, 2));
        // Fetched only now, because each relationship made above reloaded the model.
        dbTable *catalog = GetTableByID(customers, false);
        const int reminder = insertReminder(catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Due"))->ID, 1, 0);
        QVERIFY(reminder > 0);
        // The refusal is put in place after all the set-up, and it covers deletes from
        // KT_Customers only. The links, orders and reminders could still be changed, so their
        // staying the same is down to the method.
        QVERIFY(refuseRows(QStringLiteral("refuse_customers"), QStringLiteral("KT_Customers"), QStringLiteral("DELETE"),
                           QStringLiteral("1 = 1")));
        {
            TraceReports trace;
            // The record has one of each kind of thing that points at it: two orders, a link row
            // and a reminder. None of them may be cleared when the record itself stays, or it
            // would silently lose its connections.
            QCOMPARE(catalog->DeleteSingleRecord(1), int(statusDatabaseError));
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Customers")), 2);
        QCOMPARE(rows(QStringLiteral("SELECT KC_Customer FROM KT_Orders ORDER BY ID")), QStringLiteral("1 1"));
        QCOMPARE(linkRows(low), QStringLiteral("1>2"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysAlarms")), 1);
    }

    void deleteAllRecordsTakesWhatPointsAtThem_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("failing");
        for (const char *engine : {"sqlite", "postgres"}) {
            engineRow(engine, "done") << false;
            engineRow(engine, "row delete fails") << true;
        }
    }
    void deleteAllRecordsTakesWhatPointsAtThem()
    {
        QFETCH(QString, engine);
        QFETCH(bool, failing);
        OPEN_EMPTY(engine);
        QVERIFY(catalogWithFields(QStringLiteral("Customers"), QStringLiteral("KT_Customers"),
                                  {{QStringLiteral("Due"), 20}}));
        QVERIFY(newCatalog(QStringLiteral("Orders"), QStringLiteral("KT_Orders")));
        QVERIFY(newCatalog(QStringLiteral("Tags"), QStringLiteral("KT_Tags")));
        const int customers = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Customers"), 1)->ID;
        const int orders = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Orders"), 1)->ID;
        const int tags = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Tags"), 1)->ID;
        QVERIFY(relate(orders, QStringLiteral("Customer"), 4, customers, QStringLiteral("Orders"), 3).first > 0);
        const int low = relate(customers, QStringLiteral("Tags"), 5, tags, QStringLiteral("Customers"), 5).first;
        // A second relationship that shares the tags and orders but not the customers. Its row has
        // to survive the deletion of all customers.
        const int otherLow = relate(orders, QStringLiteral("Tags"), 5, tags, QStringLiteral("Orders"), 5).first;
        QVERIFY(low > 0 && otherLow > 0);
        QVERIFY(addRecords(QStringLiteral("KT_Customers"), 3) && addRecords(QStringLiteral("KT_Orders"), 3)
                && addRecords(QStringLiteral("KT_Tags"), 2));
        // Orders 1 and 2 get customer 2 and order 3 keeps 0, so the column reads "2 2 0" before
        // the deletion.
        QVERIFY(run({QStringLiteral("UPDATE KT_Orders SET KC_Customer = 2 WHERE ID < 3")}));
        QVERIFY(insertLink(low, 1, 2) && insertLink(low, 3, 1) && insertLink(otherLow, 1, 1));
        dbTable *catalog = GetTableByID(customers, false);
        const int due = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Due"))->ID;
        const int first = insertReminder(due, 1, 7);
        const int second = insertReminder(due, 3, 8);
        // A field ID that is not one of this catalog's, but with record number 1, like the first
        // reminder. Selecting reminders by record number alone would wrongly take it.
        const int unrelated = insertReminder(due + 1000, 1, 7);
        setCurrentUserID(7);
        FakePopups popups;
        DueQueue queue;
        queue.add(first);
        queue.add(unrelated);
        if (failing)
            QVERIFY(refuseRows(QStringLiteral("refuse_customers"), QStringLiteral("KT_Customers"),
                               QStringLiteral("DELETE"), QStringLiteral("1 = 1")));
        // Declared outside the block so that the result can be checked after the trace object is
        // gone.
        int result = 0;
        {
            TraceReports trace;
            result = catalog->DeleteAllRecords();
        }
        // Checked for success and failure alike: neither may leave a transaction open.
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        setCurrentUserID(0);
        if (failing) {
            QCOMPARE(result, int(statusDatabaseError));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Customers")), 3);
            QCOMPARE(rows(QStringLiteral("SELECT KC_Customer FROM KT_Orders ORDER BY ID")), QStringLiteral("2 2 0"));
            QCOMPARE(linkRows(low), QStringLiteral("1>2 3>1"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysAlarms")), 3);
            // The queue and the pop-ups are not part of the database and can't be rolled back with
            // it, so they must be left alone when the delete fails.
            QCOMPARE(queue.ids(), (QList<int>{first, unrelated}));
            QVERIFY(popups.closed.isEmpty());
            return;
        }
        QCOMPARE(result, int(statusDone));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Customers")), 0);
        QCOMPARE(rows(QStringLiteral("SELECT KC_Customer FROM KT_Orders ORDER BY ID")), QStringLiteral("0 0 0"));
        QCOMPARE(linkRows(low), QString());
        // The row of the other relationship has the same record numbers as customer 1 might have,
        // but it is filed under a different field and stays.
        QCOMPARE(linkRows(otherLow), QStringLiteral("1>1"));
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KS_sysAlarms")), QString::number(unrelated));
        QCOMPARE(queue.ids(), (QList<int>{unrelated}));
        std::sort(popups.closed.begin(), popups.closed.end());
        // The second reminder belongs to user 8 and was not in the queue, yet its pop-up is closed
        // as well.
        QCOMPARE(popups.closed, (QList<int>{first, second}));
    }

    void drawingsGoPlacementsStay_data() { ProjectsFixture::engineRows(); }
    void drawingsGoPlacementsStay()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = catalogWithFields(QStringLiteral("Companies"), QStringLiteral("KT_Companies"),
                                             {{QStringLiteral("Name"), 1}});
        QVERIFY(catalog);
        const QString placements = QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desTableID = %1 "
                                                  "AND desObjectType = 2").arg(catalog->ID);
        // Counted before the drawings are added. The exact number is checked first, so the later
        // comparison is made against placements that really exist.
        const int placed = count(placements);
        QVERIFY(placed == 8);
        // Inserts one design object and returns its row ID; zero makes the check below fail.
        auto item = [&](int tableID, int type, int location) {
            return EmptyDatabase::insertRow(16, {{QStringLiteral("desTableID"), tableID},
                                                 {QStringLiteral("desObjectType"), type},
                                                 {QStringLiteral("displayLocation"), location}});
        };
        // Two drawings of types 3 and 4 at location 1 are to go. The one at location 2 and the one
        // of another catalog are there to show the limits of the deletion.
        QVERIFY(item(catalog->ID, 3, 1) && item(catalog->ID, 4, 1) && item(catalog->ID, 3, 2)
                && item(catalog->ID + 1000, 3, 1));
        QCOMPARE(catalog->DeleteAllDrawingObjectsFromDB(), int(statusDone));
        QCOMPARE(count(placements), placed);
        // Subtracting the catalog's ID makes the expected text independent of the number it was
        // given: 0 is this catalog and 1000 the other one. The two rows left are therefore the
        // drawing at location 2 and the foreign one.
        QCOMPARE(rows(QStringLiteral("SELECT desTableID - %1, desObjectType, displayLocation FROM KS_sysDesignObjects "
                                     "WHERE desObjectType <> 2 ORDER BY desTableID").arg(catalog->ID)),
                 QStringLiteral("0|3|2 1000|3|1"));
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its moc output has
// to be included here, after the class.
QV_TEST_MAIN(tst_schema_records)
#include "tst_schema_records.moc"
