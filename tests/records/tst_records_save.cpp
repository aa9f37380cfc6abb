/*
 * Exercises the save of a record window against real SQLite and Postgres databases: inserts,
 * updates, refused writes, concurrent changes, uniqueness, computed values and reminders. A test
 * fills a FormStandIn with editor values, hands it to a RecordSaveCycle, runs the save and then
 * compares the form, the prompts caught by PromptResponder and the rows read back by plain SQL.
 * The database, the in-memory tables and fields and the manual clock are shared state, which
 * init() sets up again through build() before each test row. For an existing record,
 * openExisting() has to run before the save, because it gives the cycle the stored values that a
 * later change is measured against. OtherUser supplies such changes over a second connection.
 */
#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/Clock.h"
#include "common/ManualClock.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/connection/SqlResult.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/PostgresDialect.h"
#include "data/query/SqliteDialect.h"
#include "data/query/sqlQuery.h"
#include "notify/AlarmLookup.h"
#include "notify/AlarmQueue.h"
#include "notify/FieldReminderWriter.h"
#include "notify/dbAlarm.h"
#include "records/windows/RecordSaveCycle.h"
#include "records/windows/RecordSaveForm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Physical table names. They are used in SQL and, joined with a column name as in
// "KT_Plain.KC_Name", as the key under which field() finds a column.
const QString P = QStringLiteral("KT_Plain");
const QString G = QStringLiteral("KT_Groups");
const QString T = QStringLiteral("KT_Tags");
const QString C = QStringLiteral("KT_Calc");
const QString F = QStringLiteral("KT_Files");

// The moment every test starts at; records of the fixture were last changed a minute before.
const QDateTime start(QDate(2024, 1, 15), QTime(9, 0, 0));
// One minute before start, in the digit form of the stamp columns: 09:00:00 less 60 seconds gives
// 08:59:00. A test that finds this value in sysModifiedOn after a save knows that no update
// reached the row.
const QString loadStamp = QStringLiteral("20240115085900");

// Gives a moment in the 14-digit form of the stamp columns, so that expected and stored stamps can
// be compared as text. 15 January 2024, 09:00:00 becomes 20240115090000.
QString digits(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// A record window without widgets: the field editors are values in a list.
class FormStandIn : public RecordSaveForm
{
public:
    // One field shown on the form. The text is what the user would see when it differs from the
    // stored value; left empty, it means that both are the same.
    struct Editor {
        dbColumn *column = nullptr;
        QString value;
        QString text;
        bool modified = false;
    };

    dbTable *table = nullptr;
    int rowID = 0;
    // The tests use 4 for a new record, 5 for a new record linked to a parent and 6 for an
    // existing one. The default therefore makes an untouched form a new record.
    int task = 4;
    // The same number as the ID of m_ann, the current user, so by default the user who saves also
    // owns the record.
    int owner = 7;
    // The relationship field on the parent's side and the parent's record ID. The tests fill both
    // only together with task 5.
    dbColumn *xColumn = nullptr;
    int xRecord = 0;
    QList<Editor> editors;
    int reloads = 0;

    dbTable *targetTable() const override { return table; }
    int targetRowID() const override { return rowID; }
    int currentTask() const override { return task; }
    int recordOwnerID() const override { return owner; }
    dbColumn *addToXColumn() const override { return xColumn; }
    int addToXRecordID() const override { return xRecord; }
    int editorCount() const override { return int(editors.size()); }
    dbColumn *editorColumn(int index) const override { return editors.at(index).column; }
    QString editorValue(int index, bool displayText) const override
    {
        // Falls back to the stored value when no display text was given, so a test has to set a
        // text only where the difference matters, as in uniqueness().
        const Editor &e = editors.at(index);
        return displayText && !e.text.isEmpty() ? e.text : e.value;
    }
    bool editorModified(int index) const override { return editors.at(index).modified; }
    // No editor ever refuses its input here, so the outcome of a save rests on the checks of the
    // cycle and on the database.
    bool editorRefused(int) const override { return false; }
    void focusEditor(int) override {}
    // No reading of the record: its expressions see no loaded rows.
    ScriptDataSet *displayDataSet() const override { return nullptr; }
    ScriptDataSet *storedDataSet() const override { return nullptr; }
    void recordInserted(int newRowID) override
    {
        // Turns the form into a window on an existing record, so a further save would update this
        // row instead of inserting a second one.
        rowID = newRowID;
        task = 6;
    }
    // Only counts the call and leaves the editors as they are. Tests can thus tell that a refresh
    // was requested and still find the typed values.
    void reloadRecord() override { ++reloads; }

    // The parameters come in another order than the members of Editor: the flag stands before the
    // text here, because most calls leave out the text. An editor counts as modified unless the
    // caller says otherwise.
    void add(dbColumn *column, const QString &value, bool modified = true, const QString &text = QString())
    {
        editors.append({column, value, text, modified});
    }
};

// Remembers what the save asks of the reminders, writing nothing.
class RecordingReminderWriter : public FieldReminderWriter
{
public:
    // Copies taken at the moment of each call, so they stay valid after the save has released its
    // own alarm objects.
    QList<dbAlarm> recalculated, written;
    // The writer in place is remembered before this one is installed; the initializer runs ahead
    // of the body. The destructor puts it back, so objects of this class have to end in the
    // reverse order of their creation.
    RecordingReminderWriter() : m_replaced(fieldReminderWriter()) { setFieldReminderWriter(this); }
    ~RecordingReminderWriter() override { setFieldReminderWriter(m_replaced); }
    void RecalculateFirstFireTime(dbAlarm &alarm) override { recalculated.append(alarm); }
    int WriteToDatabase(dbAlarm &alarm) override
    {
        // Reports success without storing a row. Counts of KS_sysAlarms in reminders() therefore
        // show only the row seeded by the test and its deletion, and not what the save wanted to
        // write.
        written.append(alarm);
        return 1;
    }

private:
    FieldReminderWriter *m_replaced;
};

// A second workstation on the same database, saving as Bob.
class OtherUser
{
public:
    OtherUser()
    {
        // The second connection is pointed at the database that build() opened, so an object of
        // this class can only be made once that is done. Tests check ok() before they use it,
        // since a constructor has no result to return.
        TestConnection::pointAtOpenDatabase(m_conn);
        m_ok = m_conn.ConnectDB(false) == 1;
    }
    ~OtherUser() { m_conn.DisconnectDB(); }
    bool ok() const { return m_ok; }
    // Writes the field of the record with the stamp given (the other machine's clock).
    bool update(dbTable *table, const QString &column, const QVariant &value, int rowID, const QString &stamp)
    {
        sqlQuery q;
        // Binds the query to this object's connection; the change then arrives from outside the
        // connection that the save uses.
        q.ConnectionObject(&m_conn);
        q.insertUpdateSetColumnValByName(column, value, table);
        // Marks the row as changed by user 8, which is m_bob, and not by the current user 7. Tests
        // read this column to see whose write came last.
        q.insertUpdateSetColumnValByName(QStringLiteral("sysModifiedBy"), 8, table);
        q.insertUpdateSetColumnValByName(QStringLiteral("sysModifiedOn"), stamp, table);
        // True only for the result 1, so a caller's QVERIFY also stops the test when the row was
        // not updated.
        return q.sqlUpdateSingleRowByID(table, rowID) == 1;
    }
    int insert(dbTable *table, const QString &column, const QVariant &value)
    {
        sqlQuery q;
        q.ConnectionObject(&m_conn);
        q.insertUpdateSetColumnValByName(column, value, table);
        // The new ID is taken from the query that did the insert. A failed insert gives 0, which
        // no test mistakes for a record because they require an ID above that of another row.
        return q.sqlInsert(table) == 1 ? q.lastInsertedID() : 0;
    }

private:
    dbConnection m_conn;
    bool m_ok = false;
};

// The text of the first value of a select on the program's connection.
QString value(const QString &sql)
{
    return CatalogBuilder::value(sql);
}

int count(const QString &sql)
{
    // QString::toInt gives 0 for a text that is not a number, the empty text included.
    return value(sql).toInt();
}

} // namespace

// Runs each test on a freshly built fixture, once per engine. Tests may change rows, triggers and
// field settings at will, since init() calls build() again before the next one; the users and the
// clock live as long as the object and are registered globally in between.
class tst_records_save : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Knows the catalog and field IDs given out while the fixture was built. table() and field()
    // depend on it, so they work only after build().
    CatalogBuilder m_builder;
    QString m_error;
    // The addresses of both objects go into the global user list and m_ann also becomes the
    // current user, so cleanupTestCase() has to take them out before this object is destroyed.
    dbUser m_ann, m_bob;
    // Installed as the program's clock in initTestCase(). Time moves only when a test says so,
    // which lets the tests compare stamps to the exact second.
    ManualClock m_clock{start};

    // Copy of the global "server" value, taken in init() so that build() and engine() can use it
    // without fetching test data themselves.
    bool m_server = false;
    QString engine() const { return m_server ? QStringLiteral("postgres") : QStringLiteral("sqlite"); }
    dbTable *table(const QString &name) const
    {
        // Goes from the physical name to the catalog ID and from there to the loaded object; the
        // list is keyed by the ID as text. The lookup is made on every call because build()
        // reloads the structures, and a pointer kept from an earlier fixture would belong to the
        // old load.
        return allTablesByID().value(QString::number(m_builder.catalogID(name)));
    }
    dbColumn *field(const QString &qualified) const
    {
        // Takes the name as "KT_Plain.KC_Name" and finds the loaded field by its ID, in the same
        // way as table() finds a table.
        return allColumnsByID().value(QString::number(m_builder.fieldID(qualified)));
    }
    dbColumn *field(const QString &tableName, const char *column) const
    {
        return field(tableName + QLatin1Char('.') + QLatin1String(column));
    }

    // Four catalogs on a new database of the engine:
    //   KT_Plain: Name, City, First (first name), Last (last name), Full (full name, unique),
    //     Email (unique), Due (date), Meet (date-time), At (time), Group (many to one ->
    //     KT_Groups), Tags (many to many -> KT_Tags); records 1 "Ann" (Oslo) and 2 "Bob"
    //     (Bergen, full name "Ann Lee") owned by Ann, last changed at loadStamp.
    //   KT_Groups: Name, Members (one to many, partner Group); record 1 "Staff".
    //   KT_Tags: Name, Items (many to many, partner Tags); record 1 "Red".
    //   KT_Calc: Name, Age, the computed fields AgeNext (Age + 1), Label (City & "!" as text),
    //     Day (a date expression), NoDay (a date expression giving a text), Broken (a division by
    //     zero), OddText / OddNumber (a task outside 0 to 8, text and numeric), Items (the number
    //     of Parts, as text), Parts (one to many -> KT_Files.Calc).
    //   KT_Files: Name, Photo (file field), Calc (many to one, partner Parts).
    bool build()
    {
        // The steps depend on each other: open the database, describe the catalogs, create their
        // tables, insert rows, commit, and only then load the structures into memory and adjust
        // them. Any failure returns false, which fails init() and keeps the test from running on
        // half a fixture.
        m_error.clear();
        // A new builder for each fixture, so that the IDs it hands out belong to the database
        // opened below. It reports its errors into m_error through the pointer.
        m_builder = CatalogBuilder(&m_error);
        CatalogBuilder &b = m_builder;
        // On the server the name carries the application name, so test programs with different
        // names do not meet in one database. SQLite gets along with a fixed name, because it is
        // given this object's own temporary directory.
        const QString name = engine() == QLatin1String("postgres")
                                 ? QStringLiteral("qv_save_") + QCoreApplication::applicationName().toLower()
                                 : QStringLiteral("save");
        if (!EmptyDatabase::open(engine(), m_root.path(), name))
            return false;
        const auto f = [](const QString &t, const char *c) { return t + QLatin1Char('.') + QLatin1String(c); };
        // Covers both the catalog descriptions and the rows. It is opened only after the database
        // is, and the early returns below leave it without a commit.
        TransactionScope transaction;
        // The && chain stops at the first failing step, and m_error then tells why. The order
        // counts: both ends of a relationship exist before relate() names them, the computed Items
        // comes after the relationship of Parts that it counts, and createPhysicalTables() is last
        // so that it sees all fields. In relate() 3 is one to many, 4 many to one and 5 many to
        // many. In computed() the number after the column name is the task and the next one the
        // field type; task 9 is the one outside 0 to 8.
        bool ok = b.addCatalog(QStringLiteral("Plain"), QStringLiteral("Plains"), P)
                  && b.addCatalog(QStringLiteral("Group"), QStringLiteral("Groups"), G)
                  && b.addCatalog(QStringLiteral("Tag"), QStringLiteral("Tags"), T)
                  && b.addCatalog(QStringLiteral("Calc"), QStringLiteral("Calcs"), C)
                  && b.addCatalog(QStringLiteral("File"), QStringLiteral("Files"), F)
                  && b.addField(P, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(P, QStringLiteral("City"), QStringLiteral("KC_City"), 1)
                  && b.addField(P, QStringLiteral("First"), QStringLiteral("KC_First"), 1)
                  && b.addField(P, QStringLiteral("Last"), QStringLiteral("KC_Last"), 1)
                  && b.addField(P, QStringLiteral("Full"), QStringLiteral("KC_Full"), 1)
                  && b.addField(P, QStringLiteral("Email"), QStringLiteral("KC_Email"), 1)
                  && b.addField(P, QStringLiteral("Due"), QStringLiteral("KC_Due"), 20)
                  && b.addField(P, QStringLiteral("Meet"), QStringLiteral("KC_Meet"), 22)
                  && b.addField(P, QStringLiteral("At"), QStringLiteral("KC_At"), 21)
                  && b.addField(P, QStringLiteral("Group"), QStringLiteral("KC_Group"), 40)
                  && b.addField(P, QStringLiteral("Tags"), QStringLiteral("KC_Tags"), 40)
                  && b.addField(G, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(G, QStringLiteral("Members"), QStringLiteral("KC_Members"), 40)
                  && b.addField(T, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(T, QStringLiteral("Items"), QStringLiteral("KC_Items"), 40)
                  && b.relate(f(P, "KC_Group"), 4, G, f(G, "KC_Members"), f(G, "KC_Name"))
                  && b.relate(f(G, "KC_Members"), 3, P, f(P, "KC_Group"), f(P, "KC_Name"))
                  && b.relate(f(P, "KC_Tags"), 5, T, f(T, "KC_Items"), f(T, "KC_Name"))
                  && b.relate(f(T, "KC_Items"), 5, P, f(P, "KC_Tags"), f(P, "KC_Name"))
                  && b.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(C, QStringLiteral("City"), QStringLiteral("KC_City"), 1)
                  && b.addField(C, QStringLiteral("Age"), QStringLiteral("KC_Age"), 10)
                  && b.addField(C, QStringLiteral("Parts"), QStringLiteral("KC_Parts"), 40)
                  && b.computed(C, QStringLiteral("AgeNext"), QStringLiteral("KC_AgeNext"), 0, 10,
                                {QStringLiteral("nField(\"Age\") + 1")})
                  && b.computed(C, QStringLiteral("Label"), QStringLiteral("KC_Label"), 1, 1,
                                {QStringLiteral("sField(\"City\") & \"!\"")})
                  && b.computed(C, QStringLiteral("Day"), QStringLiteral("KC_Day"), 2, 20,
                                {QStringLiteral("DateSerial(2024, 3, 5) + TimeSerial(13, 30, 0)")})
                  && b.computed(C, QStringLiteral("NoDay"), QStringLiteral("KC_NoDay"), 2, 20,
                                {QStringLiteral("\"soon\"")})
                  && b.computed(C, QStringLiteral("Broken"), QStringLiteral("KC_Broken"), 0, 10,
                                {QStringLiteral("nField(\"Age\") / 0")})
                  && b.computed(C, QStringLiteral("OddText"), QStringLiteral("KC_OddText"), 9, 1,
                                {QStringLiteral("1")})
                  && b.computed(C, QStringLiteral("OddNumber"), QStringLiteral("KC_OddNumber"), 9, 10,
                                {QStringLiteral("1")})
                  && b.addField(F, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(F, QStringLiteral("Photo"), QStringLiteral("KC_Photo"), 60)
                  && b.addField(F, QStringLiteral("Calc"), QStringLiteral("KC_Calc"), 40)
                  && b.relate(f(C, "KC_Parts"), 3, F, f(F, "KC_Calc"), f(F, "KC_Name"))
                  && b.relate(f(F, "KC_Calc"), 4, C, f(C, "KC_Parts"), f(C, "KC_Name"))
                  && b.computed(C, QStringLiteral("Items"), QStringLiteral("KC_Items"), 4, 1, {f(C, "KC_Parts")})
                  && b.createPhysicalTables();
        if (!ok) {
            qWarning("save fixture: %s", qPrintable(m_error));
            return false;
        }
        const QString stamps = QStringLiteral("sysCreatedOn, sysModifiedOn, sysStatus, sysOwnerID");
        // Both stamps are loadStamp, the status is 1 and the owner is 7, which is m_ann.
        const QString stampValues = loadStamp + QStringLiteral(", ") + loadStamp + QStringLiteral(", 1, 7");
        // The tests address rows by ID, so the order matters: 'Ann' has to become record 1 and
        // 'Bob' record 2 of KT_Plain. The full name 'Ann Lee' on record 2 is there for
        // uniqueness(). KT_Calc gets no row, and tests rely on it starting empty.
        QStringList rows = {
            QStringLiteral("INSERT INTO KT_Plain (KC_Name, KC_City, KC_Full, %1) VALUES ('Ann', 'Oslo', '', %2)").arg(stamps, stampValues),
            QStringLiteral("INSERT INTO KT_Plain (KC_Name, KC_City, KC_Full, %1) VALUES ('Bob', 'Bergen', 'Ann Lee', %2)").arg(stamps, stampValues),
            QStringLiteral("INSERT INTO KT_Groups (KC_Name, %1) VALUES ('Staff', %2)").arg(stamps, stampValues),
            QStringLiteral("INSERT INTO KT_Tags (KC_Name, %1) VALUES ('Red', %2)").arg(stamps, stampValues),
            QStringLiteral("INSERT INTO KT_Files (KC_Name, KC_Photo, %1) VALUES ('Picture', 0, %2)").arg(stamps, stampValues),
        };
        // The || keeps a failed insert from being committed: commit() is reached only when all
        // rows were written.
        if (!CatalogBuilder::run(rows, &m_error) || transaction.commit() != 1) {
            qWarning("save fixture: %s", qPrintable(m_error));
            return false;
        }
        // build() runs many times while the user list stays, so a user is added only if the ID is
        // not yet in the list.
        for (dbUser *user : {&m_ann, &m_bob}) {
            if (!allUsersByID().contains(QString::number(user->ID)))
                allUsersByID().Add(user, QString::number(user->ID));
        }
        // Makes Ann the user who saves, hence the 7 that the tests expect in sysOwnerID and
        // sysModifiedBy.
        setCurrentUser(&m_ann);
        dbDatabase &db = currentDatabase();
        // Reads the descriptions just committed into the table and field objects. It has to come
        // before everything below, which looks up these objects and changes them.
        if (db.ReloadTableStructures() != 1)
            return false;
        db.ReloadOptionLists();
        db.ReloadDesignObjects();
        for (const QString &name : {P, G, T, C, F}) {
            dbTable *t = table(name);
            // The rights are set on the loaded objects only and not in the database, so they hold
            // until the next reload. With full rights as the starting point, a test has to take
            // away just the one right it is about.
            for (bool *flag : {&t->authSelectAnyUser, &t->authCreateAnyUser, &t->authUpdateAnyUser,
                               &t->authDeleteAnyUser, &t->authSelectOwner, &t->authUpdateOwner, &t->authDeleteOwner})
                *flag = true;
            for (dbColumn *column : t->dbColsByID) {
                // Access 2 lets a field be written; tests set 1 for a read-only field. They set
                // both members, so the outcome does not depend on whether the current user is the
                // owner.
                column->authOwner = 2;
                column->authAnyUser = 2;
            }
        }
        // The filters mark the parts of a name: 1 the first name, 2 the last name and 3 the full
        // name. The save uses them to split a full name and to compose one.
        field(P, "KC_First")->textFilter = 1;
        field(P, "KC_Last")->textFilter = 2;
        field(P, "KC_Full")->textFilter = 3;
        // With 2 the save refuses a value that another record already has. Only Full and Email are
        // set so; the other fields may repeat.
        field(P, "KC_Full")->dupAction = 2;
        field(P, "KC_Email")->dupAction = 2;
        // Tests advance the clock, so each one has to be put back to the same start.
        m_clock.setNow(start);
        return true;
    }

    // A window showing an existing record of catalog tableName, read now.
    void openExisting(FormStandIn &form, RecordSaveCycle &cycle, int rowID, const QString &tableName = P)
    {
        form.table = table(tableName);
        // Task and ID together make the form a window on a stored record; the save then updates
        // instead of inserting.
        form.task = 6;
        form.rowID = rowID;
        int status = 0;
        // Gives the cycle what a real window would know after loading: the time of reading as a
        // number, such as 20240115090000, and the stored values. The check for another user's
        // change works against this, so anything a test wants noticed as a change has to happen
        // after this call.
        cycle.setRetrieved(digits(m_clock.now()).toLongLong(),
                           RecordSaveCycle::readStoredValues(form.table, rowID, false, &status));
        // A status of 1 means that the record was read. QCOMPARE leaves only this helper when it
        // fails; the calling test is marked as failed but runs on.
        QCOMPARE(status, 1);
    }

    QString plain(const char *column, int rowID)
    {
        // Reads the column straight from the table, past the form and the cycle, so it shows what
        // was really stored. A null value comes back as empty text.
        return value(QStringLiteral("SELECT %1 FROM KT_Plain WHERE ID = %2").arg(QLatin1String(column)).arg(rowID));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // These numbers have to agree with the owner 7 in the rows of build(), the owner in
        // FormStandIn and the 8 that OtherUser::update() writes.
        m_ann.ID = 7;
        m_ann.loginName = QStringLiteral("ann");
        m_bob.ID = 8;
        m_bob.loginName = QStringLiteral("bob");
        // Done once and before the first init(), so the program already takes its time from
        // m_clock when a test starts.
        setClock(&m_clock);
    }

    void cleanupTestCase()
    {
        // The clock is a member of this object, so the program has to let go of it before the
        // object ends.
        setClock(nullptr);
        for (dbUser *user : {&m_ann, &m_bob}) {
            // Removes an entry only if it is the object added by build(); a different user under
            // the same ID stays in the list.
            if (allUsersByID().value(QString::number(user->ID)) == user)
                allUsersByID().RemoveByKey(QString::number(user->ID));
        }
        ResetCurrentUser();
    }

    void initTestCase_data()
    {
        // Data added here is global: Qt Test runs every test function for each of these rows, in
        // combination with the rows of the function's own data.
        QTest::addColumn<bool>("server");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgres") << true;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, server);
        m_server = server;
        // Stands before build(), so the need for a Postgres server is dealt with before any
        // database is opened on it.
        if (server)
            QV_REQUIRE_PG();
        QVERIFY(build());
    }

    // The row lock of the update's stamp read is the server's own clause.
    void rowLockClauseByEngine()
    {
        QFETCH_GLOBAL(bool, server);
        const QString clause = server ? PostgresDialect().rowLockClause() : SqliteDialect().rowLockClause();
        QCOMPARE(clause, server ? QStringLiteral(" FOR UPDATE") : QString());
        sqlQuery q;
        // Asks the select to lock its row. SQLite has no such clause and its dialect returns an
        // empty text, so the same flag must leave the statement unchanged there and still deliver
        // the value.
        q.bLockSelectedRows = true;
        int status = 0;
        QCOMPARE(q.sqlSelectSingleColumnByID(table(P), QStringLiteral("KC_Name"), 1, &status), QStringLiteral("Ann"));
        QCOMPARE(status, 1);
        // Compares two truth values: the clause has to be there on the server and has to be
        // missing on SQLite.
        QCOMPARE(q.lastStatementText().endsWith(QStringLiteral(" FOR UPDATE")), server);
    }

    // ---- the save-cycle matrix ---------------------------------------------------------------

    // A new record of a catalog with a computed field is written although nothing was typed:
    // defaults, the owner, the link field of task 5.
    void newRecordWithComputedFieldIsWrittenUntyped()
    {
        // Catches the prompts of the save, so it has to exist before the save runs. Most tests
        // then check asked(), where a size of 0 means that the user was not disturbed.
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(C);
        // One editor is needed even if it is empty: formWithoutEditors() shows that the same
        // catalog writes nothing when the form has none.
        form.add(field(C, "KC_Name"), QString());
        // Calls the writing step directly, without the steps that SaveRecord() puts around it. The
        // form must already have its ID and task 6 after this step alone.
        QCOMPARE(cycle.CreateUpdateDBrecord(), 1);
        QVERIFY(form.rowID > 0);
        QCOMPARE(form.task, 6);
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(value(QStringLiteral("SELECT sysOwnerID FROM KT_Calc WHERE ID = %1").arg(form.rowID)), QStringLiteral("7"));
        QCOMPARE(value(QStringLiteral("SELECT sysStatus FROM KT_Calc WHERE ID = %1").arg(form.rowID)), QStringLiteral("1"));
        // The clock was not advanced, so the creation stamp is exactly start.
        QCOMPARE(value(QStringLiteral("SELECT sysCreatedOn FROM KT_Calc WHERE ID = %1").arg(form.rowID)), digits(start));
    }

    void newRecordWithFileFieldIsWrittenUntyped()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(F);
        form.add(field(F, "KC_Name"), QString());
        QCOMPARE(cycle.SaveRecord(), 1);
        // The fixture already holds record 1 of KT_Files, so a new record needs a higher ID. The
        // count below goes from 1 to 2.
        QVERIFY(form.rowID > 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Files")), 2);
        QCOMPARE(value(QStringLiteral("SELECT sysOwnerID FROM KT_Files WHERE ID = %1").arg(form.rowID)), QStringLiteral("7"));
    }

    // Task 5 through a one-to-many relationship: the link field takes the parent record.
    void newLinkedRecordTakesTheParentInItsLinkField()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(P);
        form.task = 5;
        // Names the field on the parent's side, KC_Members of the group. Its partner is KC_Group
        // of the new record, and that is where the parent's ID 1 has to appear.
        form.xColumn = field(G, "KC_Members");
        form.xRecord = 1;
        form.add(field(P, "KC_Name"), QStringLiteral("Cleo"));
        QCOMPARE(cycle.SaveRecord(), 1);
        QCOMPARE(plain("KC_Group", form.rowID), QStringLiteral("1"));
        QCOMPARE(plain("KC_Name", form.rowID), QStringLiteral("Cleo"));
        // A one-to-many link is kept in the link field itself, so the table of many-to-many links
        // has to stay empty.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysNtoN")), 0);
    }

    // Without computed or file fields, a new record with nothing writable reports that nothing
    // was found; an empty writable editor counts.
    void newRecordWithoutContent_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("read-only editor") << false;
        QTest::newRow("empty writable editor") << true;
    }

    void newRecordWithoutContent()
    {
        QFETCH(bool, writable);
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(P);
        dbColumn *name = field(P, "KC_Name");
        // Sets both rights together, so the result is the same for the owner and for any other
        // user: 2 makes the empty editor count as content, 1 leaves the form without anything to
        // write.
        name->authOwner = name->authAnyUser = writable ? 2 : 1;
        form.add(name, QString());
        const int result = cycle.CreateUpdateDBrecord();
        if (writable) {
            QCOMPARE(result, 1);
            // Two rows come from the fixture and the third is the new one, although its name is
            // empty.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Plain")), 3);
            QCOMPARE(user.asked().size(), 0);
        } else {
            // The refusal must leave the window a new record: no ID, still task 4 and no row
            // added, so the user can go on and save again.
            QCOMPARE(result, 0);
            QCOMPARE(form.rowID, 0);
            QCOMPARE(form.task, 4);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Plain")), 2);
            QCOMPARE(user.asked().size(), 1);
            QCOMPARE(user.asked().at(0).title, QStringLiteral("Save"));
            QCOMPARE(user.asked().at(0).message, QStringLiteral("No data items found to save!"));
            QCOMPARE(user.asked().at(0).msgType, 1);
            QCOMPARE(user.asked().at(0).buttonSet, 0);
        }
    }

    // A form without editors writes nothing, in every task.
    void formWithoutEditors_data()
    {
        QTest::addColumn<int>("task");
        QTest::newRow("new") << 4;
        QTest::newRow("linked") << 5;
        QTest::newRow("existing") << 6;
    }

    void formWithoutEditors()
    {
        QFETCH(int, task);
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        // Uses the catalog with computed fields on purpose. Such a record is written even untyped
        // as long as there is an editor, so this shows that the lack of editors outweighs the
        // computed fields.
        form.table = table(C);
        form.task = task;
        // KT_Calc has no record 1. The message about missing data items, and not the one about a
        // missing record, shows that the editors are looked at before the record is.
        form.rowID = task == 6 ? 1 : 0;
        QCOMPARE(cycle.SaveRecord(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Calc")), 0);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().at(0).message, QStringLiteral("No data items found to save!"));
    }

    // An existing record writes every writable field shown, changed or not, and nothing else.
    void existingRecordWritesTheShownWritableFields()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        // Gives the record a status and an owner that an insert by Ann would not set (those would
        // be 1 and 7). The update has to leave both alone, which is checked at the end.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Plain SET sysStatus = 2, sysOwnerID = 8 WHERE ID = 1")}, &m_error));
        openExisting(form, cycle, 1);
        dbColumn *email = field(P, "KC_Email");
        // Read-only although its editor holds a new, modified value. The column must still be
        // empty after the save, so the right decides and not the modified flag.
        email->authOwner = email->authAnyUser = 1;
        // The owner now is Bob while Ann saves, so she acts as any other user and not as the
        // owner.
        form.owner = 8;
        form.add(field(P, "KC_Name"), QStringLiteral("Anna"));
        form.add(field(P, "KC_City"), QStringLiteral("Oslo"), false);
        form.add(email, QStringLiteral("ann@example.org"));
        // Moves the clock so that the stamp of the update, 09:01:00, differs from both the loading
        // time and loadStamp.
        m_clock.advance(60);
        QCOMPARE(cycle.SaveRecord(), 1);
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(plain("KC_Name", 1), QStringLiteral("Anna"));
        QCOMPARE(plain("KC_City", 1), QStringLiteral("Oslo"));
        QCOMPARE(plain("KC_Email", 1), QString());
        QCOMPARE(plain("sysStatus", 1), QStringLiteral("2"));
        QCOMPARE(plain("sysOwnerID", 1), QStringLiteral("8"));
        QCOMPARE(plain("sysModifiedOn", 1), digits(start.addSecs(60)));
        QCOMPARE(plain("sysModifiedBy", 1), QStringLiteral("7"));
    }

    // An existing record whose only writable editor is a file field sends no statement.
    void existingRecordWithOnlyAFileField()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        openExisting(form, cycle, 1, F);
        // The field is writable, yet an update does not take file fields from the editors. Nothing
        // is left to write, and unlike a form with only read-only editors this counts as a failed
        // save with a message.
        form.add(field(F, "KC_Photo"), QStringLiteral("0"));
        m_clock.advance(60);
        QCOMPARE(cycle.SaveRecord(), 0);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().at(0).message, QStringLiteral("No data items found to save!"));
        // The old stamp proves that not even the modification columns were updated.
        QCOMPARE(value(QStringLiteral("SELECT sysModifiedOn FROM KT_Files WHERE ID = 1")), loadStamp);
    }

    // An existing record with every editor read-only writes nothing and is saved.
    void existingRecordWithNothingWritableIsSaved()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        openExisting(form, cycle, 1);
        dbColumn *name = field(P, "KC_Name");
        name->authOwner = name->authAnyUser = 1;
        form.add(name, QStringLiteral("Changed"));
        m_clock.advance(60);
        // The result is 1 although nothing is sent: with an existing record there is nothing to
        // lose, so the window may close. A new record in the same state gets 0 and a message, as
        // newRecordWithoutContent() shows.
        QCOMPARE(cycle.SaveRecord(), 1);
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(plain("KC_Name", 1), QStringLiteral("Ann"));
        QCOMPARE(plain("sysModifiedOn", 1), loadStamp);
    }

    // ---- failures keep the window ------------------------------------------------------------

    void failedWriteKeepsTheWindow_data()
    {
        QTest::addColumn<int>("task");
        QTest::newRow("insert") << 4;
        QTest::newRow("update") << 6;
    }

    void failedWriteKeepsTheWindow()
    {
        QFETCH_GLOBAL(bool, server);
        QFETCH(int, task);
        // Makes the database itself refuse any row named 'boom', so the error arises during the
        // write and not in a check before it. Postgres needs a function and can serve both events
        // with one trigger; an SQLite trigger handles one event, hence two. The rows of the
        // fixture do not match the condition.
        const QStringList trigger =
            server ? QStringList{QStringLiteral("CREATE FUNCTION qv_refuse() RETURNS trigger AS $$ BEGIN "
                                                "IF NEW.KC_Name = 'boom' THEN RAISE EXCEPTION 'boom refused'; END IF; "
                                                "RETURN NEW; END $$ LANGUAGE plpgsql"),
                                 QStringLiteral("CREATE TRIGGER qv_refuse_insert BEFORE INSERT OR UPDATE ON KT_Plain "
                                                "FOR EACH ROW EXECUTE FUNCTION qv_refuse()")}
                   : QStringList{QStringLiteral("CREATE TRIGGER qv_refuse_insert BEFORE INSERT ON KT_Plain "
                                                "WHEN NEW.KC_Name = 'boom' BEGIN SELECT RAISE(ABORT, 'boom refused'); END"),
                                 QStringLiteral("CREATE TRIGGER qv_refuse_update BEFORE UPDATE ON KT_Plain "
                                                "WHEN NEW.KC_Name = 'boom' BEGIN SELECT RAISE(ABORT, 'boom refused'); END")};
        QVERIFY2(CatalogBuilder::run(trigger, &m_error), qPrintable(m_error));
        PromptResponder user;
        TraceReports trace;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        if (task == 6)
            openExisting(form, cycle, 1);
        else
            form.table = table(P);
        form.add(field(P, "KC_Name"), QStringLiteral("boom"));
        form.add(field(P, "KC_City"), QStringLiteral("Rome"));
        m_clock.advance(60);
        // The writing step reports the database error as -3, while SaveRecord() turns it into a
        // plain 0. Each call tries the write again, so the test expects two messages.
        QCOMPARE(cycle.CreateUpdateDBrecord(), -3);
        QCOMPARE(cycle.SaveRecord(), 0);
        QCOMPARE(form.rowID, task == 6 ? 1 : 0);
        QCOMPARE(form.task, task);
        // What the user typed has to survive the failure, together with its modified flag;
        // otherwise a second attempt would have nothing to save.
        QCOMPARE(form.editors.at(0).value, QStringLiteral("boom"));
        QVERIFY(form.editors.at(0).modified);
        QCOMPARE(form.reloads, 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Plain")), 2);
        // The new city was acceptable in itself, but the refused row must not be stored in part.
        QCOMPARE(plain("KC_City", 1), QStringLiteral("Oslo"));
        QCOMPARE(plain("sysModifiedOn", 1), loadStamp);
        const auto saves = std::count_if(user.asked().begin(), user.asked().end(),
                                         [](const PromptRequest &r) { return r.title == QLatin1String("Save"); });
        // Counts by title, so prompts with other titles do not disturb the result. Having two of
        // them also guarantees that the search below finds one and its result may be dereferenced.
        QCOMPARE(saves, 2);
        const PromptRequest &message = *std::find_if(user.asked().begin(), user.asked().end(),
                                                     [](const PromptRequest &r) { return r.title == QLatin1String("Save"); });
        QVERIFY2(message.message.startsWith(QStringLiteral("Database error while attempting to save record!\r\n\r\n")),
                 qPrintable(message.message));
        QVERIFY2(message.message.contains(QStringLiteral("boom refused")), qPrintable(message.message));
        QCOMPARE(message.msgType, 1);
    }

    // A record deleted meanwhile: "Record Not Found", the window stays as it was.
    void recordDeletedMeanwhile()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        // Reads the record while it still exists; the deletion comes only afterwards, as it would
        // with an open window.
        openExisting(form, cycle, 1);
        form.add(field(P, "KC_Name"), QStringLiteral("Anna"));
        OtherUser other;
        QVERIFY(other.ok());
        QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KT_Plain WHERE ID = 1")}, &m_error));
        QCOMPARE(cycle.SaveRecord(), 0);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().at(0).title, QStringLiteral("Record Not Found"));
        QCOMPARE(user.asked().at(0).message,
                 QStringLiteral("Current record not found on database!\r\nRecord may have been deleted."));
        QCOMPARE(user.asked().at(0).msgType, 2);
        // The window must not turn into a new record, which would bring the deleted one back on
        // the next save. The typed value stays as well.
        QCOMPARE(form.rowID, 1);
        QCOMPARE(form.task, 6);
        QCOMPARE(form.reloads, 0);
        QCOMPARE(form.editors.at(0).value, QStringLiteral("Anna"));
    }

    // ---- two users ---------------------------------------------------------------------------

    // Another user saved the record after it was read: in the same second, a second later, and
    // from a machine whose clock is five seconds behind. Every time the save asks.
    void anotherUsersChange_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("answer");
        // Three offsets and three answers give nine rows. The offsets put the other stamp at
        // 09:00:00, 09:00:01 and 08:59:55, while the window was read at 09:00:00. Only the second
        // is later than the reading, so a check for newer stamps alone would miss the other two;
        // all differ from the 08:59:00 that the window has read.
        for (int offset : {0, 1, -5}) {
            for (int answer : {int(ibrCustom1), int(ibrCustom2), int(ibrCancel)}) {
                // The answer goes into the tag as its number, which keeps the nine names distinct.
                const QByteArray tag = QByteArray::number(offset) + "s, answer " + QByteArray::number(answer);
                QTest::newRow(tag.constData()) << offset << answer;
            }
        }
    }

    void anotherUsersChange()
    {
        QFETCH(int, offset);
        QFETCH(int, answer);
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        openExisting(form, cycle, 1);
        form.add(field(P, "KC_City"), QStringLiteral("Tromso"));
        OtherUser other;
        QVERIFY(other.ok());
        QVERIFY(other.update(table(P), QStringLiteral("KC_City"), QStringLiteral("Bodo"), 1, digits(start.addSecs(offset))));
        m_clock.advance(30);
        // Prepared before the save, because the question comes up and is answered inside
        // SaveRecord().
        user.answer(answer);
        const int result = cycle.SaveRecord();
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest &question = user.asked().at(0);
        QCOMPARE(question.title, QStringLiteral("Record Changed"));
        QCOMPARE(question.message, QStringLiteral("Warning: Record changed between retrieve and update!\r\n"
                                                  "This record has been recently modified by another user after you "
                                                  "opened it. \r\nDo you want to overwrite changes or refresh to the "
                                                  "last saved state?"));
        QCOMPARE(question.msgType, 1);
        QCOMPARE(question.buttonSet, 5);
        QCOMPARE(question.customButtons, (QStringList{QStringLiteral("Proceed && Overwrite"), QStringLiteral("Refresh Record")}));
        // ibrCustom1 is the first custom button, "Proceed && Overwrite", and ibrCustom2 the
        // second, "Refresh Record". Only the first may write; with the others Bob's value and his
        // ID stay in the row.
        if (answer == ibrCustom1) {
            QCOMPARE(result, 1);
            QCOMPARE(plain("KC_City", 1), QStringLiteral("Tromso"));
            QCOMPARE(plain("sysModifiedBy", 1), QStringLiteral("7"));
        } else {
            QCOMPARE(result, 0);
            QCOMPARE(plain("KC_City", 1), QStringLiteral("Bodo"));
            QCOMPARE(plain("sysModifiedBy", 1), QStringLiteral("8"));
            QCOMPARE(form.reloads, answer == ibrCustom2 ? 1 : 0);
            QCOMPARE(form.editors.at(0).value, QStringLiteral("Tromso"));
        }
        // After the answer the cycle expects the stamp that the user agreed to overwrite, the one
        // of the other workstation, and not the stamp of its own write. With offset 1 this is
        // 20240115090001, although the save itself ran at 09:00:30.
        if (answer == ibrCustom1)
            QCOMPARE(cycle.expectedModifiedOn(), digits(start.addSecs(offset)));
    }

    void noChangeNoQuestion()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        openExisting(form, cycle, 1);
        form.add(field(P, "KC_City"), QStringLiteral("Tromso"));
        // The counterpart to anotherUsersChange(): the same edit without a second user has to go
        // through without a question, or the check would be reporting the window's own reading.
        QCOMPARE(cycle.SaveRecord(), 1);
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(plain("KC_City", 1), QStringLiteral("Tromso"));
    }

    // A change between the check (or the answer "Proceed") and the update makes the save ask
    // again instead of overwriting.
    void changeBetweenCheckAndWriteAsksAgain_data()
    {
        QTest::addColumn<bool>("changedBeforeCheck");
        QTest::newRow("after the check") << false;
        QTest::newRow("after the answer") << true;
    }

    void changeBetweenCheckAndWriteAsksAgain()
    {
        QFETCH(bool, changedBeforeCheck);
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        openExisting(form, cycle, 1);
        form.add(field(P, "KC_City"), QStringLiteral("Tromso"));
        OtherUser other;
        QVERIFY(other.ok());
        // With this variant the user has already agreed to overwrite "Bodo". That consent covers
        // only the state stamped 09:00:01 and not the change made by the hook a second later.
        if (changedBeforeCheck) {
            QVERIFY(other.update(table(P), QStringLiteral("KC_City"), QStringLiteral("Bodo"), 1, digits(start.addSecs(1))));
            user.answer(ibrCustom1);
        }
        int hookRuns = 0;
        // Runs between the check and the update, the gap that a real second user could hit. Only
        // its first run changes the record; the later save in this test runs the hook again and
        // must find the record at rest.
        cycle.beforeUpdateHook = [&]() {
            if (hookRuns++ == 0)
                QVERIFY(other.update(table(P), QStringLiteral("KC_City"), QStringLiteral("Narvik"), 1, digits(start.addSecs(2))));
        };
        // Answers are used in the order they were given. In the second variant "Proceed" serves
        // the first question and this one the second; in the first variant it serves the only
        // question.
        user.answer(ibrCancel);
        QCOMPARE(cycle.SaveRecord(), 0);
        QCOMPARE(user.asked().size(), changedBeforeCheck ? 2 : 1);
        QCOMPARE(user.asked().last().title, QStringLiteral("Record Changed"));
        // The change slipped in at the last moment survives. An update that did not compare the
        // stamp once more would have left "Tromso" here.
        QCOMPARE(plain("KC_City", 1), QStringLiteral("Narvik"));

        // Asked again and answered "Proceed": this window's value is written.
        user.clear();
        user.answer(ibrCustom1);
        QCOMPARE(cycle.SaveRecord(), 1);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(plain("KC_City", 1), QStringLiteral("Tromso"));
    }

    // The N-to-N link of task 5 names this window's new record even when another workstation
    // inserts into the catalog right after it.
    void parentLinkNamesTheNewRecord()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(P);
        form.task = 5;
        // The partner of this field is KC_Tags, and the relationship is many to many. The link
        // therefore becomes a row of KS_sysNtoN and is not stored in a field of the new record.
        form.xColumn = field(T, "KC_Items");
        form.xRecord = 1;
        form.add(field(P, "KC_Name"), QStringLiteral("Dora"));
        OtherUser other;
        QVERIFY(other.ok());
        int otherID = 0;
        // Inserts "Eve" after this window's insert and before its link is written. A save that
        // took the newest ID of the table for the link would now point to Eve instead of Dora.
        cycle.afterInsertHook = [&]() { otherID = other.insert(table(P), QStringLiteral("KC_Name"), QStringLiteral("Eve")); };
        QCOMPARE(cycle.SaveRecord(), 1);
        // Shows two things at once: the hook did run, as otherID would still be 0 otherwise, and
        // Eve really has the higher ID.
        QVERIFY(otherID > form.rowID);
        QCOMPARE(plain("KC_Name", form.rowID), QStringLiteral("Dora"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysNtoN")), 1);
        const int items = m_builder.fieldID(T + QStringLiteral(".KC_Items"));
        const int tags = m_builder.fieldID(P + QStringLiteral(".KC_Tags"));
        // The side of a link row depends on the field IDs: the field with the lower ID is the
        // primary one. If KC_Tags has it, the new KT_Plain record stands in primaryTableRowID,
        // else in secondaryTableRowID.
        const bool tagsFirst = tags < items;
        QCOMPARE(count(QStringLiteral("SELECT %1 FROM KS_sysNtoN")
                           .arg(tagsFirst ? QStringLiteral("primaryTableRowID") : QStringLiteral("secondaryTableRowID"))),
                 form.rowID);
        QCOMPARE(form.task, 6);
    }

    // ---- uniqueness and name parts -----------------------------------------------------------

    void uniqueness_data()
    {
        // A rowID of 0 stands for a new record. The last column is the text expected between the
        // quotes of the message; when it is empty the save has to succeed.
        QTest::addColumn<int>("rowID");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("duplicate e-mail") << 0 << QStringLiteral("x@y.org") << QString() << QString() << QStringLiteral("X@Y.org");
        QTest::newRow("empty value") << 0 << QString() << QString() << QString() << QString();
        QTest::newRow("the record itself") << 1 << QStringLiteral("x@y.org") << QString() << QString() << QString();
        // No full name is entered here. The save has to join "Ann" and "Lee" to "Ann Lee" and find
        // that on record 2; the next row makes the same entry on record 2 itself, where it is
        // allowed.
        QTest::newRow("composed full name") << 0 << QString() << QStringLiteral("Ann") << QStringLiteral("Lee")
                                            << QStringLiteral("Ann Lee");
        QTest::newRow("full name of the record itself") << 2 << QString() << QStringLiteral("Ann")
                                                        << QStringLiteral("Lee") << QString();
    }

    void uniqueness()
    {
        QFETCH(int, rowID);
        QFETCH(QString, email);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, quoted);
        // Record 1 gets the address that the duplicate rows collide with. Record 2 gets an empty
        // one, so the row "empty value" meets an equal value in the table and still has to pass.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Plain SET KC_Email = 'x@y.org' WHERE ID = 1"),
                                     QStringLiteral("UPDATE KT_Plain SET KC_Email = '' WHERE ID = 2")}, &m_error));
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        if (rowID > 0)
            openExisting(form, cycle, rowID);
        else
            form.table = table(P);
        form.add(field(P, "KC_Email"), email, true, email.isEmpty() ? QString() : QStringLiteral("X@Y.org"));
        if (!first.isEmpty()) {
            form.add(field(P, "KC_First"), first);
            form.add(field(P, "KC_Last"), last);
        }
        // Taken before the save, since a refused new record must not leave a row behind.
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM KT_Plain"));
        const int result = cycle.SaveRecord();
        if (quoted.isEmpty()) {
            QCOMPARE(result, 1);
            QCOMPARE(user.asked().size(), 0);
            return;
        }
        QCOMPARE(result, 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Plain")), before);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().at(0).title, QStringLiteral("Uniqueness Violation"));
        QCOMPARE(user.asked().at(0).message, QLatin1Char('"') + quoted
                                                 + QStringLiteral("\"\r\nalready exists on another record!\r\n"
                                                                  "Duplicate values are not allowed for this field."));
        QCOMPARE(user.asked().at(0).msgType, 2);
    }

    // A full name alone on the form supplies the first and last name fields.
    void fullNameSuppliesTheNameParts()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(P);
        // The outer spaces are dropped for the parts and the last word becomes the last name, so
        // "Mary Ann" and "Smith" result. The full name itself is stored as it was typed, spaces
        // included.
        form.add(field(P, "KC_Full"), QStringLiteral("  Mary Ann Smith "));
        QCOMPARE(cycle.SaveRecord(), 1);
        QCOMPARE(plain("KC_First", form.rowID), QStringLiteral("Mary Ann"));
        QCOMPARE(plain("KC_Last", form.rowID), QStringLiteral("Smith"));
        QCOMPARE(plain("KC_Full", form.rowID), QStringLiteral("  Mary Ann Smith "));
        QCOMPARE(cycle.sFullNamePart, QStringLiteral("Mary Ann Smith"));

        // The name parts serve the expressions too, between saves.
        QString stored, shown = QStringLiteral("kept");
        // True means that the form supplies a value for the field, here through the split name
        // although KC_First has no editor. For KC_City below there is no source, so the result is
        // false and the display text passed in stays as it was.
        QVERIFY(cycle.GetPanelItemValue(field(P, "KC_First"), stored, shown));
        QCOMPARE(stored, QStringLiteral("Mary Ann"));
        shown = QStringLiteral("kept");
        QVERIFY(!cycle.GetPanelItemValue(field(P, "KC_City"), stored, shown));
        QCOMPARE(shown, QStringLiteral("kept"));
    }

    // The fallbacks of a field without editor: the parent of task 5, the owner, the default.
    void panelItemValueFallbacks()
    {
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(P);
        form.task = 5;
        form.xColumn = field(G, "KC_Members");
        // No group 42 exists. The number is only handed on, so it shows plainly that the value
        // comes from the form and not from a lookup.
        form.xRecord = 42;
        field(P, "KC_City")->defaultValue = QStringLiteral("Nowhere");
        QString stored, shown;
        // The result is false because there is no editor, but the stored value is filled all the
        // same. A caller that looks only at the result would miss the fallback.
        QVERIFY(!cycle.GetPanelItemValue(field(P, "KC_Group"), stored, shown));
        QCOMPARE(stored, QStringLiteral("42"));
        QVERIFY(!cycle.GetPanelItemValue(table(P)->recOwnerColumn, stored, shown));
        QCOMPARE(stored, QStringLiteral("7"));
        QVERIFY(!cycle.GetPanelItemValue(field(P, "KC_City"), stored, shown));
        QCOMPARE(stored, QStringLiteral("Nowhere"));
        // The parent field and its record stay set; only the task changes. The link value must now
        // be empty, which also shows that the 7, the 42 or the default of an earlier call does not
        // linger in the output.
        form.task = 4;
        QVERIFY(!cycle.GetPanelItemValue(field(P, "KC_Group"), stored, shown));
        QCOMPARE(stored, QString());
        field(P, "KC_City")->defaultValue.clear();
    }

    // ---- computed values ---------------------------------------------------------------------

    // The values the save itself writes (read right after the insert), then the related-data
    // value of the second pass over the stored row.
    void computedValues()
    {
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(C);
        // The only inputs of the expressions: AgeNext works with this 41 and Label with the city
        // below. Both exist just in the form while the record is being written.
        form.add(field(C, "KC_Age"), QStringLiteral("41"));
        form.add(field(C, "KC_City"), QStringLiteral("Oslo"));
        // Captures the form by reference, so it reads whichever record form.rowID names at the
        // moment of the call. The hook below makes use of that.
        const auto calc = [&](const char *column) {
            return value(QStringLiteral("SELECT %1 FROM KT_Calc WHERE ID = %2").arg(QLatin1String(column)).arg(form.rowID));
        };
        QHash<QString, QString> inserted;
        cycle.afterInsertHook = [&]() {
            // The window learns its new identifier after the link; read the newest row.
            form.rowID = value(QStringLiteral("SELECT MAX(ID) FROM KT_Calc")).toInt();
            // Takes down the values as the insert left them. After SaveRecord() the second pass
            // has already run, and the two could no longer be told apart.
            for (const char *column : {"KC_AgeNext", "KC_Label", "KC_Day", "KC_NoDay", "KC_Broken", "KC_OddText",
                                       "KC_OddNumber", "KC_Items"})
                inserted.insert(QLatin1String(column), calc(column));
        };
        QCOMPARE(cycle.SaveRecord(), 1);
        // The unsaved values of the form reach the expressions.
        QCOMPARE(inserted.value(QStringLiteral("KC_AgeNext")), QStringLiteral("42"));
        QCOMPARE(inserted.value(QStringLiteral("KC_Label")), QStringLiteral("Oslo!"));
        // The expression yields 5 March 2024, 13:30, but a date field keeps only the day.
        QCOMPARE(inserted.value(QStringLiteral("KC_Day")), QStringLiteral("20240305"));
        // A text that is no date is stored as -2 in a date field. The expressions that fail or
        // have an unknown task end as 0 in a numeric field and as empty text in a text field.
        QCOMPARE(inserted.value(QStringLiteral("KC_NoDay")), QStringLiteral("-2"));
        QCOMPARE(inserted.value(QStringLiteral("KC_Broken")), QStringLiteral("0"));
        QCOMPARE(inserted.value(QStringLiteral("KC_OddText")), QString());
        QCOMPARE(inserted.value(QStringLiteral("KC_OddNumber")), QStringLiteral("0"));
        QCOMPARE(inserted.value(QStringLiteral("KC_Items")), QString());
        // The related-data value comes from the recalculation after the insert.
        QCOMPARE(calc("KC_Items"), QStringLiteral("0"));
        QCOMPARE(calc("KC_AgeNext"), QStringLiteral("42"));
        QCOMPARE(user.asked().size(), 0);
    }

    void computedValuesDirectly()
    {
        FormStandIn form;
        RecordSaveCycle cycle(form);
        form.table = table(C);
        form.add(field(C, "KC_Age"), QStringLiteral("9"));
        // Evaluates without saving, from the value in the editor: 9 + 1 gives 10. The failing
        // division gives an empty result here; the 0 seen in computedValues() appears only when it
        // is written to a numeric column.
        QCOMPARE(cycle.EvaluateComputedField(field(C, "KC_AgeNext")).toDouble(), 10.0);
        QCOMPARE(cycle.EvaluateComputedField(field(C, "KC_Broken")).toString(), QString());
        QCOMPARE(cycle.EvaluateComputedField(field(C, "KC_OddText")).toString(), QString());
        // A new record has no related records yet.
        QCOMPARE(cycle.EvaluateComputedField(field(C, "KC_Items")).toString(), QString());
    }

    // ---- reminders ---------------------------------------------------------------------------

    void reminders_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("existingStatus");  // 0 none
        QTest::addColumn<int>("existingUser");
        QTest::addColumn<QString>("newValue");
        QTest::addColumn<bool>("allUsers");
        QTest::addColumn<int>("recur");
        QTest::addColumn<QString>("outcome");  // deleted, untouched, written:<status>, created, none
        // Five days after and five days before the start of 15 January.
        const QString future = QStringLiteral("20240120"), past = QStringLiteral("20240110");
        QTest::newRow("clear deletes") << QStringLiteral("KC_Due") << 1 << 7 << QString() << false << 0 << QStringLiteral("deleted");
        QTest::newRow("clear deletes a disabled one") << QStringLiteral("KC_Due") << 4 << 7 << QString() << false << 0 << QStringLiteral("deleted");
        QTest::newRow("moving a disabled one leaves it") << QStringLiteral("KC_Due") << 4 << 7 << future << false << 0 << QStringLiteral("untouched");
        QTest::newRow("past to future re-arms") << QStringLiteral("KC_Due") << 5 << 7 << future << false << 0 << QStringLiteral("written:1");
        // The only difference to the row above is the date: status 5 becomes 1 again when the
        // event moves ahead of the clock and stays 5 when it does not.
        QTest::newRow("future to past keeps the status") << QStringLiteral("KC_Due") << 5 << 7 << past << false << 0 << QStringLiteral("written:5");
        QTest::newRow("another user's reminder is updated") << QStringLiteral("KC_Due") << 1 << 8 << future << false << 0 << QStringLiteral("written:1");
        QTest::newRow("past date creates nothing") << QStringLiteral("KC_Due") << 0 << 0 << past << false << 0 << QStringLiteral("none");
        // The same date that creates nothing without recurrence. With unit 6 the reminder repeats
        // weekly, so it still has occasions to come.
        QTest::newRow("weekly past date creates one") << QStringLiteral("KC_Due") << 0 << 0 << past << false << 6 << QStringLiteral("created");
        QTest::newRow("today creates one") << QStringLiteral("KC_Due") << 0 << 0 << QStringLiteral("20240115") << false << 0 << QStringLiteral("created");
        // The test clock stands at 09:00:20, so 09:00:00 has passed by seconds and still counts as
        // present, because the comparison goes by the minute. The next row, 08:59, is a minute
        // back and creates nothing.
        QTest::newRow("date-time in the current minute") << QStringLiteral("KC_Meet") << 0 << 0 << QStringLiteral("20240115090000") << false << 0
                                                         << QStringLiteral("created");
        QTest::newRow("date-time a minute ago") << QStringLiteral("KC_Meet") << 0 << 0 << QStringLiteral("20240115085900") << false << 0 << QStringLiteral("none");
        QTest::newRow("all users") << QStringLiteral("KC_Due") << 0 << 0 << future << true << 0 << QStringLiteral("created");
        QTest::newRow("a time field never") << QStringLiteral("KC_At") << 0 << 0 << QStringLiteral("1230") << false << 0 << QStringLiteral("none");
    }

    void reminders()
    {
        QFETCH(QString, fieldName);
        QFETCH(int, existingStatus);
        QFETCH(int, existingUser);
        QFETCH(QString, newValue);
        QFETCH(bool, allUsers);
        QFETCH(int, recur);
        QFETCH(QString, outcome);
        dbColumn *column = field(P + QLatin1Char('.') + fieldName);
        // The options are set on the loaded field alone. The values differ from those of the
        // seeded alarm below (900 against 800, 2 against 1), which lets the test see what an
        // update takes from the field and what it keeps.
        column->optRemEnabled = true;
        column->optRemActiveByDefault = true;
        column->optRemAllUsers = allUsers;
        column->optRemRemindAt = 900;
        column->optRemBeforeVal = 2;
        column->optRemBeforeUnit = 4;
        column->optRemRecurUnit = recur;
        column->optRemRecurDays = QStringLiteral("0100100");
        // The clock a few seconds into the minute.
        m_clock.setNow(start.addSecs(20));
        int alarmID = 0;
        if (existingStatus > 0) {
            // Seeds a reminder for record 1 with its event on 12 January, before the clock. It
            // belongs to user 7 or 8 depending on the row, as the save has to find it whoever owns
            // it.
            alarmID = EmptyDatabase::insertRow(17, {{QStringLiteral("alrType"), 0},
                                                    {QStringLiteral("alrStatus"), existingStatus},
                                                    {QStringLiteral("alrEventTime"), QStringLiteral("20240112000000")},
                                                    {QStringLiteral("alrFireTime"), QStringLiteral("20240111090000")},
                                                    {QStringLiteral("alrRemindAt"), 800},
                                                    {QStringLiteral("alrBeforeVal"), 1},
                                                    {QStringLiteral("alrBeforeUnit"), 4},
                                                    {QStringLiteral("alrColumnID"), column->ID},
                                                    {QStringLiteral("alrRecordID"), 1},
                                                    {QStringLiteral("alrUserID"), existingUser},
                                                    {QStringLiteral("alrRecurPeriod"), 0},
                                                    {QStringLiteral("alrRecurDays"), QString()},
                                                    {QStringLiteral("alrDescription"), QString()}});
            QVERIFY(alarmID > 0);
        }
        // Installed before the save and removed when the test is left, also when a comparison
        // fails on the way.
        RecordingReminderWriter writer;
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        openExisting(form, cycle, 1);
        form.add(column, newValue);
        form.add(field(P, "KC_City"), QStringLiteral("Oslo"));
        QCOMPARE(cycle.SaveRecord(), 1);
        const int rows = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysAlarms"));
        if (outcome == QLatin1String("deleted")) {
            QCOMPARE(rows, 0);
            QVERIFY(writer.written.isEmpty());
        } else if (outcome == QLatin1String("untouched") || outcome == QLatin1String("none")) {
            // The seeded alarm, if there was one, has to be there still, and the writer must not
            // have been asked for anything.
            QCOMPARE(rows, existingStatus > 0 ? 1 : 0);
            QVERIFY(writer.written.isEmpty());
            QVERIFY(writer.recalculated.isEmpty());
        } else if (outcome.startsWith(QLatin1String("written:"))) {
            QCOMPARE(writer.written.size(), 1);
            QCOMPARE(writer.recalculated.size(), 1);
            const dbAlarm &a = writer.written.at(0);
            QCOMPARE(a.ID, alarmID);
            // A date without a time is an event at midnight: 20240120 becomes 20240120000000.
            QCOMPARE(a.alrEventDateTime, newValue + QStringLiteral("000000"));
            // Takes the part after the colon, so "written:5" expects status 5.
            QCOMPARE(a.alrStatus, outcome.section(QLatin1Char(':'), 1).toInt());
            // The lead time follows the field's present setting, while the time of day of the
            // alarm and its user stay as they were.
            QCOMPARE(a.alrBeforeVal, 2);
            QCOMPARE(a.alrRemindAt, 800);  // kept
            QCOMPARE(a.alrUserID, existingUser);
        } else {
            QCOMPARE(writer.written.size(), 1);
            const dbAlarm &a = writer.written.at(0);
            // An ID of 0 marks an alarm that has no row yet, as opposed to the update above, which
            // carries the ID of the seeded one.
            QCOMPARE(a.ID, 0);
            QCOMPARE(a.alrStatus, 1);
            // Fills up to 14 digits with zeros: the date 20240115 becomes 20240115000000, while a
            // date-time already has its 14 digits and stays unchanged.
            QCOMPARE(a.alrEventDateTime, newValue.leftJustified(14, QLatin1Char('0')));
            QCOMPARE(a.alrColumnID, column->ID);
            QCOMPARE(a.alrRecordID, 1);
            // User 0 makes the reminder one for all users; otherwise it belongs to Ann, who saved
            // the record.
            QCOMPARE(a.alrUserID, allUsers ? 0 : 7);
            QCOMPARE(a.alrRemindAt, 900);
            QCOMPARE(a.alrBeforeVal, 2);
            QCOMPARE(a.alrBeforeUnit, 4);
            QCOMPARE(a.alrRecurPeriod, recur);
            // The chosen days are taken over only with weekly recurrence. In the other rows they
            // stay empty although the field has them set.
            QCOMPARE(a.alrRecurDays, recur == 6 ? QStringLiteral("0100100") : QString());
        }
        column->optRemEnabled = false;
        column->optRemActiveByDefault = false;
    }

    // An unmodified date editor leaves its reminder alone; without a writer nothing is created
    // or moved (traced once), while a cleared date still deletes.
    void remindersWithoutWriter()
    {
        struct NoWriter {
            // Read before the constructor clears the writer, because member initializers run
            // first. The destructor restores it even when a failing comparison leaves the test
            // early.
            FieldReminderWriter *installed = fieldReminderWriter();
            NoWriter() { setFieldReminderWriter(nullptr); }
            ~NoWriter() { setFieldReminderWriter(installed); }
        } noWriter;
        dbColumn *due = field(P, "KC_Due");
        dbColumn *meet = field(P, "KC_Meet");
        for (dbColumn *column : {due, meet}) {
            column->optRemEnabled = true;
            column->optRemActiveByDefault = true;
        }
        // Meet has a reminder and Due has none, so the first save would have to create one and
        // move the other. Both need a writer.
        const int alarmID = EmptyDatabase::insertRow(17, {{QStringLiteral("alrType"), 0},
                                                          {QStringLiteral("alrStatus"), 1},
                                                          {QStringLiteral("alrEventTime"), QStringLiteral("20240120000000")},
                                                          {QStringLiteral("alrColumnID"), meet->ID},
                                                          {QStringLiteral("alrRecordID"), 1},
                                                          {QStringLiteral("alrUserID"), 7}});
        QVERIFY(alarmID > 0);
        PromptResponder user;
        FormStandIn form;
        RecordSaveCycle cycle(form);
        openExisting(form, cycle, 1);
        form.add(due, QStringLiteral("20240201"));
        form.add(meet, QStringLiteral("20240202100000"));
        // The ring still holds the reports of earlier saves, so the test compares the counts
        // before and after. The numbers are copied into one vector first, so that begin and end
        // belong to the same object.
        const auto countWriterMissing = []() {
            const std::vector<int> ring = traceRingNumbers();
            return std::count(ring.begin(), ring.end(), 15182);
        };
        const auto before = countWriterMissing();
        QCOMPARE(cycle.SaveRecord(), 1);
        // One report for the whole save, although two reminders were affected.
        QCOMPARE(countWriterMissing() - before, 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysAlarms")), 1);
        QCOMPARE(value(QStringLiteral("SELECT alrEventTime FROM KS_sysAlarms")), QStringLiteral("20240120000000"));

        // Unmodified: nothing happens to the reminder even with a cleared value.
        form.editors[1].value.clear();
        form.editors[1].modified = false;
        QCOMPARE(cycle.SaveRecord(), 1);
        // The value is empty but the editor is not marked as modified, so the save must not take
        // it for a cleared date. Only the next save, with the flag set, deletes the reminder, and
        // it does so without a writer.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysAlarms")), 1);
        // Modified and cleared: deleted.
        form.editors[1].modified = true;
        QCOMPARE(cycle.SaveRecord(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysAlarms")), 0);
        for (dbColumn *column : {due, meet}) {
            column->optRemEnabled = false;
            column->optRemActiveByDefault = false;
        }
    }

    // The due queue comes first; a queued reminder stays the queue's.
    void alarmLookupPrefersTheDueQueue()
    {
        dbColumn *due = field(P, "KC_Due");
        const int alarmID = EmptyDatabase::insertRow(17, {{QStringLiteral("alrType"), 0},
                                                          {QStringLiteral("alrStatus"), 1},
                                                          {QStringLiteral("alrColumnID"), due->ID},
                                                          {QStringLiteral("alrRecordID"), 2},
                                                          {QStringLiteral("alrUserID"), 8}});
        QVERIFY(alarmID > 0);
        // Owns an alarm that GetAlarmFor() had to load from the database. The pointer it returns
        // then refers to this object and is valid only as long as this holds it.
        std::unique_ptr<dbAlarm> loaded;
        dbAlarm *found = GetAlarmFor(due, 2, loaded);
        QVERIFY(found);
        // The alarm came from the table, so the caller owns it. It is found although it belongs to
        // user 8 and Ann is the current user.
        QCOMPARE(found, loaded.get());
        QCOMPARE(found->ID, alarmID);
        QCOMPARE(found->alrUserID, 8);
        // Record 1 has no reminder. The call also has to empty the holder, which still had the
        // alarm of the first lookup.
        QVERIFY(!GetAlarmFor(due, 1, loaded));
        QVERIFY(!loaded);

        dbAlarm queued;
        // This ID exists only in the queue and not in the table, so the result of the lookup
        // cannot be confused with the stored alarm for the same field and record.
        queued.ID = 999;
        queued.alrColumnID = due->ID;
        queued.alrRecordID = 2;
        userAlarmsByID().Add(&queued, QStringLiteral("999"));
        // The queue wins over the row in the table. The empty holder tells the caller that the
        // alarm is not its to delete.
        QCOMPARE(GetAlarmFor(due, 2, loaded), &queued);
        QVERIFY(!loaded);
        // The queue holds the address of a local object, so the entry has to go before the test
        // returns.
        userAlarmsByID().RemoveByKey(QStringLiteral("999"));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the code that moc generates for it has to be
// included here, after the class.
QV_TEST_MAIN(tst_records_save)
#include "tst_records_save.moc"
