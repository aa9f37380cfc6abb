/*
 * Checks reminders against real databases, mostly on both engines: reading them, queuing them for
 * the current user, and writing, snoozing, dismissing and deleting them, plus their titles and the
 * copies a message leaves. A typical test opens a database, lets prepare() add the catalogs and
 * log ann on, inserts rows with addAlarm(), loads the queue with ReloadUserAlarms() and compares
 * its order through queueIDs(). The clock, the current user, the running flag and the queue are
 * global, so cleanup() resets them after each test. A test that sets a clock does so before it
 * stores rows, and it must reload the queue after changing rows by plain SQL, because queued
 * objects keep their old members.
 */
#include "TestMain.h"
#include "TestPg.h"
#include "../users/UsersFixture.h"

#include "TestConnection.h"
#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbRecord.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "notify/AlarmLookup.h"
#include "notify/AlarmQueue.h"
#include "notify/ReminderSnoozer.h"
#include "notify/NotificationPopups.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QTemporaryDir>

using namespace UsersFixture;

namespace {

// The pop-up side as the reminder windows will keep it: a list of open pop-ups (type, ID).
class FakePopups : public NotificationPopups
{
public:
    // Pairs hold the type first, then the identifier. Reminders count as type 69 and messages as
    // type 70, so the same number can stand here once for each. Tests fill the list directly.
    QList<QPair<int, int>> open;
    // Holds pop-ups that really were open when they were closed, in the order of closing. A
    // request for one that is not open leaves no entry.
    QList<QPair<int, int>> closed;

    // The object registers itself as the program's pop-up side for as long as it lives. Before it
    // is constructed and after it is destroyed there are no pop-up windows, a state
    // deletingAReminder() also tests, so where it is declared in a test matters.
    FakePopups() { setNotificationPopups(this); }
    ~FakePopups() override { setNotificationPopups(nullptr); }
    bool isOpen(int imType, int imID) const override { return open.contains({imType, imID}); }
    void closeFirst(int imType, int imID) override
    {
        // removeOne() takes out the first match at most and tells whether there was one, so a
        // second pop-up of the same pair would stay open.
        if (open.removeOne({imType, imID}))
            closed.append({imType, imID});
    }
    void closeAll() override
    {
        // The open pairs are copied before the list is cleared; the other way round nothing would
        // be recorded.
        closed.append(open);
        open.clear();
    }
    // Both show methods answer that nothing was shown, and neither adds to the open list. Only a
    // test itself puts a pop-up there.
    bool showReminder(dbAlarm &) override { return false; }
    bool showMessage(int) override { return false; }
};

// The order is a contract: addAlarm() and reminderFromACursorRow() pair their values with these
// names by position. A new column needs a value at the same place in both. The identifier is left
// out, and the cursor test puts it in front itself.
const QStringList alarmColumns = {QStringLiteral("alrType"),      QStringLiteral("alrStatus"),
                                  QStringLiteral("alrUserID"),    QStringLiteral("alrEventTime"),
                                  QStringLiteral("alrFireTime"),  QStringLiteral("alrRemindAt"),
                                  QStringLiteral("alrBeforeVal"), QStringLiteral("alrBeforeUnit"),
                                  QStringLiteral("alrColumnID"),  QStringLiteral("alrRecordID"),
                                  QStringLiteral("alrDescription"), QStringLiteral("alrRecurPeriod"),
                                  QStringLiteral("alrRecurDays")};

// A stored reminder; its identifier.
int addAlarm(int type, int status, int userID, const QString &fireTime, int columnID, int recordID = 0,
             const QString &description = QString())
{
    // 17 is the code under which systemTableByCode() also finds the reminders' table. Every row
    // gets the same event, 20 March 2024 at 09:00, and no recurrence, so tests tell rows apart by
    // fire time, user, status, field and record.
    return addRow(17, alarmColumns,
                  {type, status, userID, QStringLiteral("20240320090000"), fireTime, 900, 2, 5, columnID, recordID,
                   description, 0, QString()});
}

// Searches the loaded fields, so the structures must have been reloaded after the catalogs were
// added, as prepare() does. The first field of that name wins, whichever catalog it belongs to.
int fieldID(const QString &dbName)
{
    for (dbColumn *field : allColumnsByID()) {
        if (field->colDBname == dbName)
            return field->ID;
    }
    // 0 is also what a reminder without a field stores, so a misspelt name shows up only later,
    // when the field is looked up or the queue is compared.
    return 0;
}

// Keeps the queue's own order, so comparing with this list checks the sorting by fire time as well
// as which reminders are queued.
QList<int> queueIDs()
{
    QList<int> ids;
    for (const dbAlarm *alarm : userAlarmsByID())
        ids << alarm->ID;
    return ids;
}

// Every member of a reminder as text.
QStringList membersOf(const dbAlarm &a)
{
    // Comparing all members at once catches two numeric columns that were swapped. The record
    // title is left out because reading it may query the database. The object type comes last and
    // is 69 for a reminder.
    return {QString::number(a.ID), a.alrIsCustom ? QStringLiteral("custom") : QStringLiteral("field"),
            QString::number(a.alrStatus), QString::number(a.alrUserID), a.alrEventDateTime, a.alrFireDateTime,
            QString::number(a.alrRemindAt), QString::number(a.alrBeforeVal), QString::number(a.alrBeforeUnit),
            QString::number(a.alrColumnID), QString::number(a.alrRecordID), a.alrDescription,
            QString::number(a.alrRecurPeriod), a.alrRecurDays, QString::number(a.objectType)};
}

} // namespace

// A macro and not a function, because QVERIFY leaves the function it stands in: inside a helper it
// would end the helper and let the test run on without a database. It uses m_dataRoot and so works
// only within the test class. The do-while makes it a single statement that takes a semicolon. The
// cursor test, which stores no rows, is the one that passes true for reuse.
#define OPEN_ENGINE(engine, reuse)                                                                 \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openDatabase(engine, m_dataRoot, QStringLiteral("qv_tst_notify"), reuse));         \
    } while (false)

// Qt Test runs the private slots in the order of their declaration and calls a test once for each
// row of its _data slot. All of them share one process and one temporary directory, so whatever a
// test changes in global state is visible to the next one unless it is put back.
class tst_notify : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;


    // The catalogs with the date-time field KC_Due (reminders enabled) and the date field
    // KC_Start (reminders disabled), and ann, logged on.
    static dbUser *prepare()
    {
        // The option is written straight to the system table, so it has to come after the catalogs
        // are added and before the structures are reloaded; otherwise the loaded KC_Due would not
        // carry it. A null result means that one of these steps failed, which is why callers wrap
        // the call in QVERIFY.
        if (!addUserCatalogs()
            || !run(QStringLiteral("UPDATE KS_sysColumns SET optionSet='00000000001' WHERE colDBname='KC_Due'")).ok
            || currentDatabase().ReloadTableStructures() != 1)
            return nullptr;
        // The user is stored first, then the users are reloaded, and only then can the object be
        // found by its identifier and logged on. The queue loads reminders for the current user,
        // so this has to precede ReloadUserAlarms().
        const int annID = addUser(QStringLiteral("ann"));
        currentDatabase().ReloadAllUsers(false);
        dbUser *ann = GetUserByID(annID, false);
        setCurrentUser(ann);
        return ann;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        InitGlobals();
    }

    void cleanup()
    {
        // Runs after each test and each data row, also after a failure. The manual clocks are
        // local variables of the tests and are gone by now, so the global pointer must be dropped
        // before anything asks for the time.
        setClock(nullptr);
        // dueQueue() ends with the flag off. Left that way, reloads in later tests would do
        // nothing.
        setAppRunning(true);
        ResetCurrentUser();
        // reminderByIdentifier() puts the address of a local reminder into the queue. Clearing
        // keeps that address, and the reminders of one database, out of the next test.
        userAlarmsByID().Clear();
    }

    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
    }

    void dueTest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("fireTime");
        QTest::addColumn<bool>("due");
        // Now is 15 December 2024 at 09:00:00 in every row. One second before and the exact second
        // are due, one second after is not, so the comparison includes equality.
        QTest::newRow("active, before now") << 1 << QStringLiteral("20241215085959") << true;
        QTest::newRow("active, at now") << 1 << QStringLiteral("20241215090000") << true;
        QTest::newRow("active, after now") << 1 << QStringLiteral("20241215090001") << false;
        // As a plain number 0 lies before any present time and would look long overdue. It stands
        // for no fire time, so it has to be excluded on its own, as do empty text and text that is
        // no number.
        QTest::newRow("active, no fire time") << 1 << QStringLiteral("0") << false;
        QTest::newRow("active, empty fire time") << 1 << QString() << false;
        QTest::newRow("active, not a number") << 1 << QStringLiteral("soon") << false;
        // The fire time of these two rows has passed, so the status alone keeps them from being
        // due.
        QTest::newRow("disabled, before now") << 4 << QStringLiteral("20241215085959") << false;
        QTest::newRow("dismissed, before now") << 5 << QStringLiteral("20241215085959") << false;
    }
    void dueTest()
    {
        QFETCH(int, status);
        QFETCH(QString, fireTime);
        QFETCH(bool, due);
        dbAlarm alarm;
        alarm.alrStatus = status;
        alarm.alrFireDateTime = fireTime;
        // Times are numbers written as year, month, day, hour, minute and second, so comparing two
        // of them as integers gives their order in time.
        QCOMPARE(alarm.IsDue(Q_INT64_C(20241215090000)), due);
    }

    void reminderFromACursorRow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("read");
        // Only type 1 makes a custom reminder; 0, empty and 2 all read as field reminders. The
        // number column goes into every numeric member at once.
        QTest::newRow("type 1 is custom") << QStringLiteral("1") << QStringLiteral("7") << true << 7;
        QTest::newRow("type 0 is a field reminder") << QStringLiteral("0") << QStringLiteral("7") << false << 7;
        QTest::newRow("empty type is a field reminder") << QString() << QStringLiteral("7") << false << 7;
        QTest::newRow("type 2 is a field reminder") << QStringLiteral("2") << QStringLiteral("7") << false << 7;
        QTest::newRow("empty numbers read 0") << QStringLiteral("1") << QString() << true << 0;
        // 6.5 reads as 6, where rounding halves upwards would give 7.
        QTest::newRow("numbers round half to even") << QStringLiteral("1") << QStringLiteral("6.5") << true << 6;
    }
    void reminderFromACursorRow()
    {
        QFETCH(QString, type);
        QFETCH(QString, number);
        QFETCH(bool, custom);
        QFETCH(int, read);
        // The database is needed just for the loaded column objects of the reminders' table. The
        // row itself is built in memory and not stored.
        OPEN_ENGINE(QStringLiteral("sqlite"), true);
        dbTable *alarms = systemTableByCode(17);
        QVERIFY(alarms);
        QList<dbColumn *> columns = {alarms->dbColsByName.value(QStringLiteral("ID"))};
        for (const QString &name : alarmColumns)
            columns << alarms->dbColsByName.value(name);
        // Fourteen values for the fourteen columns above: the identifier, then one for each name
        // in alarmColumns, in that order.
        const QStringList values = {QStringLiteral("41"), type, number, number, QStringLiteral("20240320090000"),
                                    QStringLiteral("20240319090000"), number, number, number, number, number,
                                    QStringLiteral("Call back"), number, QStringLiteral("0100010")};
        // The matrix is arranged by column: each inner list holds one column's values, here a
        // single one, so together they form one row.
        QList<QVariantList> matrix;
        for (const QString &value : values)
            matrix << QVariantList{value};
        dbDataSet set;
        set.LoadDataMatrix(alarms, matrix, columns, false);
        dbAlarm alarm;
        alarm.LoadFromDataSet(set);
        const QString n = QString::number(read);
        QCOMPARE(membersOf(alarm),
                 (QStringList{QStringLiteral("41"), custom ? QStringLiteral("custom") : QStringLiteral("field"), n, n,
                              QStringLiteral("20240320090000"), QStringLiteral("20240319090000"), n, n, n, n, n,
                              QStringLiteral("Call back"), n, QStringLiteral("0100010"), QStringLiteral("69")}));
        QCOMPARE(set.currentRowIndex, 1);   // the cursor is not moved
    }

    void reminderOfAFieldAndARecord_data() { TestPg::addEngineRows(); }
    void reminderOfAFieldAndARecord()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, false);
        QVERIFY(prepare());
        dbColumn *due = GetColumnByID(fieldID(QStringLiteral("KC_Due")), false);
        dbColumn *start = GetColumnByID(fieldID(QStringLiteral("KC_Start")), false);
        QVERIFY(due && start);
        // Both reminders belong to the same field and differ in their record, so a lookup by the
        // field alone could return the wrong one. The apostrophe checks that the text survives
        // being stored and read.
        const int id = addAlarm(0, 1, 0, QStringLiteral("20240319090000"), due->ID, 12, QStringLiteral("It's due"));
        addAlarm(0, 1, 0, QStringLiteral("20240319090000"), due->ID, 13);

        dbAlarm found;
        QCOMPARE(found.LoadFromDatabase(due, 12), 1);
        QCOMPARE(found.ID, id);
        QCOMPARE(found.alrRecordID, 12);
        QCOMPARE(found.alrDescription, QStringLiteral("It's due"));
        QCOMPARE(found.alrFireDateTime, QStringLiteral("20240319090000"));
        QCOMPARE(found.alrEventDateTime, QStringLiteral("20240320090000"));
        QVERIFY(!found.alrIsCustom);
        dbAlarm none;
        // A miss returns 0 and leaves the object empty. Record 14 has no reminder on this field;
        // record 12 has one, but on the other field.
        QCOMPARE(none.LoadFromDatabase(due, 14), 0);
        QCOMPARE(none.LoadFromDatabase(start, 12), 0);
        QCOMPARE(none.ID, 0);
    }

    void deletingAReminder_data() { TestPg::addEngineRows(); }
    void deletingAReminder()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, false);
        dbUser *ann = prepare();
        QVERIFY(ann);
        const int custom = addAlarm(1, 1, ann->ID, QStringLiteral("20240319090000"), 0);
        const int other = addAlarm(1, 1, ann->ID, QStringLiteral("20240319100000"), 0);
        currentDatabase().ReloadUserAlarms(false);
        QCOMPARE(queueIDs(), (QList<int>{custom, other}));
        // The queue's keys are identifiers as text, so a number has to be converted before the
        // lookup.
        dbAlarm *queued = userAlarmsByID().value(QString::number(custom));
        QVERIFY(queued);

        // Without pop-up windows no pop-up is open.
        QVERIFY(!queued->PopUpIsOpen());
        queued->ClosePopupWindow();

        FakePopups popups;
        // The decoys share either the number or the type with the deleted reminder. Only the pair
        // with both, 69 and its identifier, may be closed.
        popups.open = {{70, custom}, {69, other}, {69, custom}};
        QVERIFY(queued->PopUpIsOpen());
        // One call has three effects, checked in turn: the row is gone, the queue has lost the
        // entry, and the pop-up is closed. The object itself must outlive its removal from the
        // queue, since the test goes on reading it.
        QCOMPARE(queued->DeleteFromDatabase(), 1);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysAlarms WHERE ID=%1").arg(custom)), 0);
        QCOMPARE(queueIDs(), (QList<int>{other}));
        QCOMPARE(popups.closed, (QList<QPair<int, int>>{{69, custom}}));
        // A message pop-up with the same number is no reminder's.
        QVERIFY(!queued->PopUpIsOpen());
        QCOMPARE(popups.open, (QList<QPair<int, int>>{{70, custom}, {69, other}}));
        QCOMPARE(queued->alrFireDateTime, QStringLiteral("20240319090000"));   // still readable

        // A reminder never stored deletes nothing and leaves the queue alone.
        popups.open.append({69, 0});
        dbAlarm unsaved;
        // Deleting still reports success with identifier 0. The open pair of 69 and 0 stays open,
        // so the number of closed pop-ups remains 1.
        QCOMPARE(unsaved.DeleteFromDatabase(), 1);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysAlarms")), 1);
        QCOMPARE(queueIDs(), (QList<int>{other}));
        QCOMPARE(popups.closed.size(), 1);
    }

    void dueQueue_data() { TestPg::addEngineRows(); }
    void dueQueue()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, false);
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        setClock(&clock);
        dbUser *ann = prepare();
        QVERIFY(ann);
        const int bobID = addUser(QStringLiteral("bob"));
        const int due = fieldID(QStringLiteral("KC_Due"));
        const int start = fieldID(QStringLiteral("KC_Start"));
        const int a = ann->ID;

        // The rows are inserted out of order on purpose: the queue must sort them by fire time.
        // This one and the reminders named everyone, ofDue and later belong in it; the others each
        // fail one condition.
        const int mine = addAlarm(1, 1, a, QStringLiteral("20240316090000"), 0);
        const int everyone = addAlarm(1, 1, 0, QStringLiteral("20240315090000"), 0);
        const int ofDue = addAlarm(0, 1, a, QStringLiteral("20240317090000"), due, 5);
        addAlarm(0, 1, a, QStringLiteral("20240316100000"), start, 5);       // reminders of the field are off
        addAlarm(1, 4, a, QStringLiteral("20240316090000"), 0);              // disabled
        addAlarm(1, 5, a, QStringLiteral("20240316090000"), 0);              // dismissed
        addAlarm(1, 1, a, QStringLiteral("0"), 0);                          // no fire time
        addAlarm(1, 1, bobID, QStringLiteral("20240316090000"), 0);         // another user's
        addAlarm(0, 1, a, QStringLiteral("20240316090000"), 0);             // no field, not custom
        addAlarm(0, 1, a, QStringLiteral("20240316110000"), 99999, 5);      // its field is not loaded
        addAlarm(0, 1, 0, QStringLiteral("20240316120000"), 99998, 6);      // neither is this one's
        const int later = addAlarm(1, 1, a, QStringLiteral("20240318090000"), 0);

        TraceCounter errors;
        clock.advance(1);   // a row changed in the second of a load counts as changed since
        currentDatabase().ReloadUserAlarms(false);
        // Fire times run 15, 16, 17 and 18 March. The first already lies an hour before the
        // clock's 10:00, so loading does not ask whether a reminder is due; that is left to
        // IsDue().
        QCOMPARE(queueIDs(), (QList<int>{everyone, mine, ofDue, later}));
        // Two reminders point at fields that are not loaded, yet there is one report, and it names
        // both.
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.descriptions().first().contains(QStringLiteral("99999")));
        QVERIFY(errors.descriptions().first().contains(QStringLiteral("99998")));

        // On demand: nothing of ann's changed since, so the queue stays as it was.
        dbAlarm *first = userAlarmsByID().at(0);
        // The address serves as the test for a reload: a rebuilt queue holds new objects, while an
        // untouched one still returns this pointer.
        clock.advance(300);
        currentDatabase().ReloadUserAlarms(true);
        QCOMPARE(userAlarmsByID().at(0), first);
        // Nor does a change to another user's reminder.
        QVERIFY(run(QStringLiteral("UPDATE KS_sysAlarms SET alrDescription='x', sysModifiedOn=20240315100500 "
                                   "WHERE alrUserID=%1").arg(bobID)).ok);
        currentDatabase().ReloadUserAlarms(true);
        QCOMPARE(userAlarmsByID().at(0), first);
        // A change to one of ann's own does; the reminders of the earlier queue stay readable.
        QVERIFY(run(QStringLiteral("UPDATE KS_sysAlarms SET alrFireTime=20240314090000, sysModifiedOn=20240315100500 "
                                   "WHERE ID=%1").arg(later)).ok);
        // The last load was at 10:00:01 and the change is stamped 10:05:00, so it counts as newer.
        // The two checks before it ran at 10:05:01 without reloading. They must not have moved the
        // time that changes are compared with, or this one would be missed.
        currentDatabase().ReloadUserAlarms(true);
        QCOMPARE(queueIDs(), (QList<int>{later, everyone, mine, ofDue}));
        QVERIFY(userAlarmsByID().at(1) != first);
        // The old object is no longer in the queue but still has to be readable, because a window
        // may hold a pointer to it across a reload.
        QCOMPARE(first->ID, everyone);

        // Nothing is reloaded once shutdown has begun.
        setAppRunning(false);
        QVERIFY(run(QStringLiteral("DELETE FROM KS_sysAlarms")).ok);
        // The table is empty now, so a reload would leave nothing. The four entries that remain
        // prove that even an unconditional reload is skipped.
        currentDatabase().ReloadUserAlarms(false);
        QCOMPARE(queueIDs().size(), 4);
    }

    // ---- writing ------------------------------------------------------------------------------

    void writeAndReload_data() { TestPg::addEngineRows(); }
    // Writing with identifier 0 inserts a row and fills in the identifier; writing with an
    // identifier updates that row.
    void writeAndReload()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, false);
        dbUser *ann = prepare();
        QVERIFY(ann);
        const int due = fieldID(QStringLiteral("KC_Due"));
        dbAlarm custom;
        custom.alrIsCustom = true;
        custom.alrStatus = 1;
        custom.alrEventDateTime = QStringLiteral("20240320090000");
        // Unit 3 is minutes, so 15 of them before the event at 09:00 gives 08:45.
        custom.alrFireDateTime = QStringLiteral("20240320084500");
        custom.alrBeforeVal = 15;
        custom.alrBeforeUnit = 3;
        custom.alrUserID = ann->ID;
        // An apostrophe and a line break are what text put into SQL would lose or trip over.
        custom.alrDescription = QStringLiteral("Call O'Brien\r\nabout the offer");
        // Copied before either object is written, so both still have identifier 0 and each gets a
        // row of its own.
        dbAlarm field = custom;
        field.alrIsCustom = false;
        field.alrColumnID = due;
        field.alrRecordID = 7;
        field.alrRecurPeriod = 6;
        field.alrRecurDays = QStringLiteral("0100010");
        field.alrDescription.clear();

        // The identifier comes from each insert.
        QCOMPARE(custom.WriteToDatabase(), 1);
        QCOMPARE(field.WriteToDatabase(), 1);
        QVERIFY(custom.ID > 0 && field.ID > custom.ID);
        QCOMPARE(one(QStringLiteral("SELECT alrType FROM KS_sysAlarms WHERE ID=%1").arg(custom.ID)), QStringLiteral("1"));
        QCOMPARE(one(QStringLiteral("SELECT alrType FROM KS_sysAlarms WHERE ID=%1").arg(field.ID)), QStringLiteral("0"));
        dbColumn *dueField = GetColumnByID(due, false);
        dbAlarm read;
        QCOMPARE(read.LoadFromDatabase(dueField, 7), 1);
        QStringList expected = membersOf(field);
        QCOMPARE(membersOf(read), expected);

        // A second write updates the same row.
        field.alrStatus = 4;
        QCOMPARE(field.WriteToDatabase(), 1);
        // Still two rows: the status changed in place and no third reminder was inserted.
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysAlarms")), 2);
        QCOMPARE(one(QStringLiteral("SELECT alrStatus FROM KS_sysAlarms WHERE ID=%1").arg(field.ID)), QStringLiteral("4"));

        // Type 1 reads back as a custom reminder (an empty type reads as a field reminder:
        // reminderFromACursorRow).
        currentDatabase().ReloadUserAlarms(false);
        const dbAlarm *reloaded = userAlarmsByID().value(QString::number(custom.ID));
        QVERIFY(reloaded && reloaded->alrIsCustom);
        QCOMPARE(reloaded->alrDescription, custom.alrDescription);
    }

    // The title of a field reminder by the field's title option, read under the user's rights.
    void reminderTitles_data() { TestPg::addEngineRows(); }
    void reminderTitles()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, false);
        dbUser *ann = prepare();
        QVERIFY(ann);
        const int bobID = addUser(QStringLiteral("bob"));
        dbColumn *due = GetColumnByID(fieldID(QStringLiteral("KC_Due")), false);
        QVERIFY(due && due->parentTable && due->parentTable->primaryColumn);
        QCOMPARE(due->parentTable->primaryColumn->colDBname, QStringLiteral("KC_Title"));
        dbTable *tasks = due->parentTable;
        // The rights are set on the loaded objects, not in the database, so the title lookup sees
        // a change at once and nothing has to be reloaded. The test starts with all rights given
        // and then takes them away one at a time.
        for (bool *right : {&tasks->authSelectOwner, &tasks->authSelectAnyUser})
            *right = true;
        for (dbColumn *column : tasks->dbColsByID)
            column->authOwner = column->authAnyUser = 2;
        QVERIFY(run(QStringLiteral("INSERT INTO KT_Tasks (KC_Title, sysOwnerID) VALUES ('Acme Ltd', %1)").arg(ann->ID)).ok);
        // Read directly after the insert, the highest identifier is that of the new row.
        const int mine = one(QStringLiteral("SELECT MAX(ID) FROM KT_Tasks")).toInt();
        QVERIFY(run(QStringLiteral("INSERT INTO KT_Tasks (KC_Title, sysOwnerID) VALUES ('Secret plan', %1)").arg(bobID)).ok);
        const int bobs = one(QStringLiteral("SELECT MAX(ID) FROM KT_Tasks")).toInt();

        // Builds a new reminder for each call, because a title once read is kept and would hide
        // the effect of a changed option or right. The header type is set on the shared field and
        // stays set after the call.
        const auto titleOf = [&](int headerType, int recordID) {
            due->optRemHeaderType = headerType;
            dbAlarm alarm;
            alarm.alrColumnID = due->ID;
            alarm.alrRecordID = recordID;
            return alarm.alrRecordHeader();
        };
        // Type 5 joins the field's caption and the record's title, type 4 gives the title alone,
        // and type 2 gives none.
        QCOMPARE(titleOf(5, mine), QStringLiteral("Due for Acme Ltd"));
        QCOMPARE(titleOf(4, mine), QStringLiteral("Acme Ltd"));
        QCOMPARE(titleOf(2, mine), QString());
        QCOMPARE(titleOf(4, bobs), QStringLiteral("Secret plan"));
        // Not for a reader who may not see other users' records, nor their title field.
        tasks->authSelectAnyUser = false;
        // The record belongs to bob, so ann needs the right to any user's records. Her own record,
        // checked next, depends on the owner's right and keeps its title.
        QCOMPARE(titleOf(4, bobs), QString());
        QCOMPARE(titleOf(4, mine), QStringLiteral("Acme Ltd"));
        tasks->authSelectAnyUser = true;
        tasks->primaryColumn->authAnyUser = 0;
        // With the title field hidden the whole text is empty, including the "Due for" that type 5
        // would put in front.
        QCOMPARE(titleOf(5, bobs), QString());
        tasks->primaryColumn->authAnyUser = 2;

        // Read once: a later change is seen only after the title is cleared.
        due->optRemHeaderType = 4;
        dbAlarm kept;
        kept.alrColumnID = due->ID;
        kept.alrRecordID = mine;
        QCOMPARE(kept.alrRecordHeader(), QStringLiteral("Acme Ltd"));
        QVERIFY(run(QStringLiteral("UPDATE KT_Tasks SET KC_Title='Acme & Co' WHERE ID=%1").arg(mine)).ok);
        QCOMPARE(kept.alrRecordHeader(), QStringLiteral("Acme Ltd"));
        kept.setAlrRecordHeader(QString());
        QCOMPARE(kept.alrRecordHeader(), QStringLiteral("Acme & Co"));
        // A custom reminder has none; its data type is a date-time.
        dbAlarm custom;
        custom.alrIsCustom = true;
        QCOMPARE(custom.alrRecordHeader(), QString());
        QCOMPARE(custom.dataType(), 22);
        QCOMPARE(kept.dataType(), 22);
        // The data type follows the field the reminder points at when it is asked for: 22 for a
        // date-time field, 20 for a date field.
        kept.alrColumnID = fieldID(QStringLiteral("KC_Start"));
        QCOMPARE(kept.dataType(), 20);
    }

    // Dismissing and snoozing write the reminder; the due queue follows every write.
    void dismissAndSnooze_data() { TestPg::addEngineRows(); }
    void dismissAndSnooze()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, false);
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 17, 45)));
        setClock(&clock);
        globalConfig().workingHourStartsAt = 600;
        dbUser *ann = prepare();
        QVERIFY(ann);
        const int bobID = addUser(QStringLiteral("bob"));
        const int a = ann->ID;
        const int early = addAlarm(1, 1, a, QStringLiteral("20240315090000"), 0);
        const int same1 = addAlarm(1, 1, a, QStringLiteral("20240315100000"), 0);
        const int same2 = addAlarm(1, 1, 0, QStringLiteral("20240315100000"), 0);
        const int late = addAlarm(1, 1, a, QStringLiteral("20240316090000"), 0);
        currentDatabase().ReloadUserAlarms(false);
        // The two reminders at 10:00 come in the order of their identifiers after a load.
        QCOMPARE(queueIDs(), (QList<int>{early, same1, same2, late}));

        // Rewritten with an equal fire time, it goes behind the others of that time.
        dbAlarm *first = userAlarmsByID().value(QString::number(early));
        first->alrFireDateTime = QStringLiteral("20240315100000");
        QCOMPARE(first->WriteToDatabase(), 1);
        QCOMPARE(queueIDs(), (QList<int>{same1, same2, early, late}));
        // Writing the queue's own object moves it and does not replace it, so pointers to it stay
        // valid.
        QCOMPARE(userAlarmsByID().value(QString::number(early)), first);

        // A copy written (a dialog's, a record save's) replaces the queue's entry of its identifier.
        dbAlarm copy = *userAlarmsByID().value(QString::number(late));
        copy.alrFireDateTime = QStringLiteral("20240315080000");
        QCOMPARE(copy.WriteToDatabase(), 1);
        QCOMPARE(queueIDs(), (QList<int>{late, same1, same2, early}));
        // The queue must hold an object of its own and not the address of the written copy, which
        // here is a local variable and in a dialog would end with the dialog.
        QVERIFY(userAlarmsByID().value(QString::number(late)) != &copy);
        QCOMPARE(userAlarmsByID().value(QString::number(late))->alrFireDateTime, QStringLiteral("20240315080000"));

        // A snooze: now with seconds 0 plus five minutes, the lead time cleared in the row. A
        // reminder for all users stays in the queue.
        dbAlarm *everyone = userAlarmsByID().value(QString::number(same2));
        QCOMPARE(everyone->Snooze(5, 3, false), 1);
        // The clock stands at 10:17:45. Dropping the seconds gives 10:17:00, and five minutes more
        // make 10:22:00.
        QCOMPARE(everyone->alrFireDateTime, QStringLiteral("20240315102200"));
        QCOMPARE(rows(QStringLiteral("SELECT alrFireTime, alrBeforeVal, alrBeforeUnit FROM KS_sysAlarms WHERE ID=%1")
                          .arg(same2)),
                 (QList<QStringList>{{QStringLiteral("20240315102200"), QStringLiteral("0"), QStringLiteral("0")}}));
        // At 10:22 it now sorts behind the reminder named early, which fires at 10:00.
        QCOMPARE(queueIDs(), (QList<int>{late, same1, early, same2}));
        // Its snoozed time survives a later fire time calculation.
        everyone->RecalculateFirstFireTime();
        // The event is still 20 March at 09:00. A calculation that started from it would lose the
        // 10:22 the user asked for.
        QCOMPARE(everyone->alrFireDateTime, QStringLiteral("20240315102200"));

        // Handed to another user, it leaves the queue.
        dbAlarm *handedOn = userAlarmsByID().value(QString::number(same1));
        handedOn->alrUserID = bobID;
        QCOMPARE(handedOn->WriteToDatabase(), 1);
        QCOMPARE(queueIDs(), (QList<int>{late, early, same2}));

        // A dismissed reminder without recurrence stays in the queue as dismissed until the next
        // load; the due test passes it over.
        dbAlarm *dismissed = userAlarmsByID().value(QString::number(late));
        QCOMPARE(dismissed->Dismiss(), 1);
        QCOMPARE(dismissed->alrStatus, 5);
        QCOMPARE(queueIDs(), (QList<int>{late, early, same2}));
        // It fires at 08:00 and is tested at 11:00, so the dismissed status is all that keeps it
        // from popping up.
        QVERIFY(!dismissed->IsDue(20240315110000));
        currentDatabase().ReloadUserAlarms(false);
        QCOMPARE(queueIDs(), (QList<int>{early, same2}));

        // A recurring reminder whose event is no date is dismissed at its next occurrence,
        // instead of popping up again and again.
        QVERIFY(run(QStringLiteral("UPDATE KS_sysAlarms SET alrRecurPeriod=5, alrEventTime=0 WHERE ID=%1").arg(early)).ok);
        // Dismiss() works on the queue's object, so the recurrence just written by SQL has to be
        // loaded first.
        currentDatabase().ReloadUserAlarms(false);
        dbAlarm *broken = userAlarmsByID().value(QString::number(early));
        QVERIFY(broken);
        QCOMPARE(broken->Dismiss(), 1);
        QCOMPARE(rows(QStringLiteral("SELECT alrStatus, alrFireTime FROM KS_sysAlarms WHERE ID=%1").arg(early)),
                 (QList<QStringList>{{QStringLiteral("5"), QStringLiteral("0")}}));
        // A recurring one moves on and stays active.
        QVERIFY(run(QStringLiteral("UPDATE KS_sysAlarms SET alrRecurPeriod=5, alrEventTime=20240315100000, "
                                   "alrBeforeVal=0, alrBeforeUnit=0 WHERE ID=%1").arg(same2)).ok);
        currentDatabase().ReloadUserAlarms(false);
        QCOMPARE(userAlarmsByID().value(QString::number(same2))->Dismiss(), 1);
        // The event moves one day on, from 15 to 16 March at 10:00. With no lead time the fire
        // time equals the event.
        QCOMPARE(rows(QStringLiteral("SELECT alrStatus, alrEventTime, alrFireTime FROM KS_sysAlarms WHERE ID=%1").arg(same2)),
                 (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("20240316100000"), QStringLiteral("20240316100000")}}));
    }

    // The reload every 300th tick sees a change another user made to a reminder for all users.
    void onDemandReloadOfAllUsersReminders_data() { TestPg::addEngineRows(); }
    void onDemandReloadOfAllUsersReminders()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, false);
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        setClock(&clock);
        dbUser *ann = prepare();
        QVERIFY(ann);
        const int bobID = addUser(QStringLiteral("bob"));
        const int everyone = addAlarm(1, 1, 0, QStringLiteral("20240316090000"), 0);
        clock.advance(1);
        currentDatabase().ReloadUserAlarms(false);
        QCOMPARE(queueIDs(), (QList<int>{everyone}));
        clock.advance(300);

        // Bob snoozes it on his workstation.
        dbConnection other;
        // A second connection to the same database stands for bob's workstation, so ann's queue
        // can learn of the change only from the stored row.
        TestConnection::pointAtOpenDatabase(other);
        QCOMPARE(other.ConnectDB(false), 1);
        {
            sqlQuery q;
            q.ConnectionObject(&other);
            // The update runs with bob as the current user, so the change counts as another
            // user's. Ann is logged on again before the block ends, since the reload below is for
            // her queue.
            setCurrentUserID(bobID);
            q.insertUpdateSetColumnValByName(QStringLiteral("alrFireTime"), QStringLiteral("20240315103000"),
                                             systemTableByCode(17));
            QCOMPARE(q.sqlUpdateSingleRowByID(systemTableByCode(17), everyone), 1);
            setCurrentUser(ann);
        }
        // The query points at this connection, so the inner block ends its life before the
        // connection is closed.
        other.DisconnectDB();
        currentDatabase().ReloadUserAlarms(true);
        QCOMPARE(userAlarmsByID().value(QString::number(everyone))->alrFireDateTime, QStringLiteral("20240315103000"));
    }

    // A reminder by identifier from the due queue; a miss is reported, or with the check flag
    // gives a new empty reminder. Snoozing without a snoozer installed changes nothing.
    void reminderByIdentifier()
    {
        dbAlarm queued;
        queued.ID = 41;
        queued.alrFireDateTime = QStringLiteral("20240316090000");
        // The queue receives a plain pointer to a local variable; no database is involved in this
        // test.
        userAlarmsByID().Add(&queued, QStringLiteral("41"));
        TraceCounter errors;
        QCOMPARE(GetAlarmByID(41, false), &queued);
        QCOMPARE(GetAlarmByID(QStringLiteral("41"), false), &queued);
        // Text is read up to its first non-digit, so "41x" still finds 41.
        QCOMPARE(GetAlarmByID(QStringLiteral("41x"), true), &queued);
        // With the check flag a miss is no error: the caller gets a new reminder with identifier 0
        // and nothing is reported. Without it, the two calls below return null and add one report
        // each.
        dbAlarm *empty = GetAlarmByID(42, true);
        QVERIFY(empty && empty != &queued && empty->ID == 0);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(GetAlarmByID(42, false), nullptr);
        QCOMPARE(GetAlarmByID(QString(), false), nullptr);
        QCOMPARE(errors.count(), 2);

        // The start-up installs the reminders' own snoozer; without one nothing is snoozed.
        QVERIFY(reminderSnoozerInstalled());
        // The installed snoozer is kept and put back at the end, because it is global and the
        // following tests run in the same process.
        const ReminderSnoozer installed = reminderSnoozer();
        setReminderSnoozer({});
        QVERIFY(!reminderSnoozerInstalled());
        QCOMPARE(SnoozeReminder(&queued, 5, 3, false), 0);
        QCOMPARE(queued.alrFireDateTime, QStringLiteral("20240316090000"));
        setReminderSnoozer([](dbAlarm &alarm, int value, int unit, bool) {
            alarm.alrFireDateTime = QStringLiteral("%1/%2").arg(value).arg(unit);
            return 1;
        });
        QCOMPARE(SnoozeReminder(&queued, 5, 3, false), 1);
        QCOMPARE(SnoozeReminder(nullptr, 5, 3, false), 0);
        QCOMPARE(queued.alrFireDateTime, QStringLiteral("5/3"));
        setReminderSnoozer(installed);
        QCOMPARE(errors.count(), 2);
    }

    // The Message Box lists through its view the copies its user owns: the view's filter
    // compares the owner field, an internal field of the system catalog, with the current user
    // ("-1"), whose identifier it becomes on either engine.
    void messageBoxListsTheCopiesOfItsUser_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QStringList>("listed");
        // Each message leaves two copies, one for the sender and one for the recipient. Ann sends
        // "Lunch?" and receives "Coffee?", and bob sees the reverse, so each reader lists two of
        // the four copies.
        const QStringList ann = {QStringLiteral("Lunch? sent"), QStringLiteral("Coffee? inbox")};
        const QStringList bob = {QStringLiteral("Lunch? inbox"), QStringLiteral("Coffee? sent")};
        for (const QString engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            QTest::addRow("%s, ann", qPrintable(engine)) << engine << QStringLiteral("ann") << ann;
            QTest::addRow("%s, bob", qPrintable(engine)) << engine << QStringLiteral("bob") << bob;
        }
    }

    void messageBoxListsTheCopiesOfItsUser()
    {
        QFETCH(QString, engine);
        QFETCH(QString, reader);
        QFETCH(QStringList, listed);
        OPEN_ENGINE(engine, false);
        currentDatabase().ReloadDatabaseObjects();
        const int annID = addUser(QStringLiteral("ann"));
        const int bobID = addUser(QStringLiteral("bob"));
        currentDatabase().ReloadAllUsers(false);
        dbUser *ann = GetUserByID(annID, false);
        dbUser *bob = GetUserByID(bobID, false);
        QVERIFY(ann && bob);
        setCurrentUser(ann);
        // The object the method is called on is the recipient and the current user is the sender,
        // which is why the user is switched before each message.
        QCOMPARE(bob->SendMessage(QStringLiteral("Lunch?"), 0, 0, false), 1);
        setCurrentUser(bob);
        QCOMPARE(ann->SendMessage(QStringLiteral("Coffee?"), 0, 0, false), 1);

        setCurrentUser(reader == QLatin1String("ann") ? ann : bob);
        dbTable *messages = systemTableByCode(13);
        QVERIFY(messages);
        const dbView *view = messages->GetViewObjectFromViewName(QStringLiteral("Messages"));
        // Without filters the query would return the copies of both users, so an empty filter list
        // has to stop the test here.
        QVERIFY(view && !view->vwFiltersByID.isEmpty());
        sqlQuery q;
        q.AddAllSelectableColumns(messages);
        // The query takes the address of the view's own filter list, so the view has to stay
        // loaded until the rows are read.
        q.filterList = &view->vwFiltersByID;
        q.bFilterOnReadableValues = true;
        // Sorting by identifier gives the order of sending, so "Lunch?" comes before "Coffee?" and
        // the lists can be compared as they are.
        q.setSortParameterByName(messages, QStringLiteral("ID"), 1);
        QCOMPARE(q.sqlSelect(messages), 1);
        QStringList shown;
        // Each row is owned by the loop and freed at the end of its pass. A null pointer marks the
        // end of the result.
        while (const std::unique_ptr<dbRecord> row = q.sqlGetNextRow()) {
            const auto value = [&](const char *name) {
                // A record keeps its values under the column's identifier as text, so the name is
                // first turned into a column object.
                return row->columnValuesByID.value(QString::number(messages->GetColumnObjectFromDBName(QLatin1String(name))->ID)).toString();
            };
            shown << value("msgText") + (value("msgBox") == QLatin1String("1") ? QStringLiteral(" sent") : QStringLiteral(" inbox"));
        }
        QCOMPARE(shown, listed);
    }
};

QV_TEST_MAIN(tst_notify)
#include "tst_notify.moc"
