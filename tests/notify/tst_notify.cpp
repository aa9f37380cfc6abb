#include "TestMain.h"
#include "TestPg.h"
#include "../users/UsersFixture.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/ManualClock.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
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
    QList<QPair<int, int>> open;
    QList<QPair<int, int>> closed;

    FakePopups() { setNotificationPopups(this); }
    ~FakePopups() override { setNotificationPopups(nullptr); }
    bool isOpen(int imType, int imID) const override { return open.contains({imType, imID}); }
    void closeFirst(int imType, int imID) override
    {
        if (open.removeOne({imType, imID}))
            closed.append({imType, imID});
    }
    void closeAll() override
    {
        closed.append(open);
        open.clear();
    }
    bool showReminder(dbAlarm &) override { return false; }
    bool showMessage(int) override { return false; }
};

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
    return addRow(17, alarmColumns,
                  {type, status, userID, QStringLiteral("20240320090000"), fireTime, 900, 2, 5, columnID, recordID,
                   description, 0, QString()});
}

int fieldID(const QString &dbName)
{
    for (dbColumn *field : allColumnsByID()) {
        if (field->colDBname == dbName)
            return field->ID;
    }
    return 0;
}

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
    return {QString::number(a.ID), a.alrIsCustom ? QStringLiteral("custom") : QStringLiteral("field"),
            QString::number(a.alrStatus), QString::number(a.alrUserID), a.alrEventDateTime, a.alrFireDateTime,
            QString::number(a.alrRemindAt), QString::number(a.alrBeforeVal), QString::number(a.alrBeforeUnit),
            QString::number(a.alrColumnID), QString::number(a.alrRecordID), a.alrDescription,
            QString::number(a.alrRecurPeriod), a.alrRecurDays, QString::number(a.objectType)};
}

} // namespace

#define OPEN_ENGINE(engine, reuse)                                                                 \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openDatabase(engine, m_dataRoot, QStringLiteral("qv_tst_notify"), reuse));         \
    } while (false)

class tst_notify : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;


    // The catalogs with the date-time field KC_Due (reminders enabled) and the date field
    // KC_Start (reminders disabled), and ann, logged on.
    static dbUser *prepare()
    {
        if (!addUserCatalogs()
            || !run(QStringLiteral("UPDATE KS_sysColumns SET optionSet='00000000001' WHERE colDBname='KC_Due'")).ok
            || currentDatabase().ReloadTableStructures() != 1)
            return nullptr;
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
        setClock(nullptr);
        setAppRunning(true);
        ResetCurrentUser();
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
        QTest::newRow("active, before now") << 1 << QStringLiteral("20241215085959") << true;
        QTest::newRow("active, at now") << 1 << QStringLiteral("20241215090000") << true;
        QTest::newRow("active, after now") << 1 << QStringLiteral("20241215090001") << false;
        QTest::newRow("active, no fire time") << 1 << QStringLiteral("0") << false;
        QTest::newRow("active, empty fire time") << 1 << QString() << false;
        QTest::newRow("active, not a number") << 1 << QStringLiteral("soon") << false;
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
        QCOMPARE(alarm.IsDue(Q_INT64_C(20241215090000)), due);
    }

    void reminderFromACursorRow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("read");
        QTest::newRow("type 1 is custom") << QStringLiteral("1") << QStringLiteral("7") << true << 7;
        QTest::newRow("type 0 is a field reminder") << QStringLiteral("0") << QStringLiteral("7") << false << 7;
        QTest::newRow("empty type is a field reminder") << QString() << QStringLiteral("7") << false << 7;
        QTest::newRow("type 2 is a field reminder") << QStringLiteral("2") << QStringLiteral("7") << false << 7;
        QTest::newRow("empty numbers read 0") << QStringLiteral("1") << QString() << true << 0;
        QTest::newRow("numbers round half to even") << QStringLiteral("1") << QStringLiteral("6.5") << true << 6;
    }
    void reminderFromACursorRow()
    {
        QFETCH(QString, type);
        QFETCH(QString, number);
        QFETCH(bool, custom);
        QFETCH(int, read);
        OPEN_ENGINE(QStringLiteral("sqlite"), true);
        dbTable *alarms = systemTableByCode(17);
        QVERIFY(alarms);
        QList<dbColumn *> columns = {alarms->dbColsByName.value(QStringLiteral("ID"))};
        for (const QString &name : alarmColumns)
            columns << alarms->dbColsByName.value(name);
        const QStringList values = {QStringLiteral("41"), type, number, number, QStringLiteral("20240320090000"),
                                    QStringLiteral("20240319090000"), number, number, number, number, number,
                                    QStringLiteral("Call back"), number, QStringLiteral("0100010")};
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
        dbAlarm *queued = userAlarmsByID().value(QString::number(custom));
        QVERIFY(queued);

        // Without pop-up windows no pop-up is open.
        QVERIFY(!queued->PopUpIsOpen());
        queued->ClosePopupWindow();

        FakePopups popups;
        popups.open = {{70, custom}, {69, other}, {69, custom}};
        QVERIFY(queued->PopUpIsOpen());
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
        QCOMPARE(queueIDs(), (QList<int>{everyone, mine, ofDue, later}));
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.descriptions().first().contains(QStringLiteral("99999")));
        QVERIFY(errors.descriptions().first().contains(QStringLiteral("99998")));

        // On demand: nothing of ann's changed since, so the queue stays as it was.
        dbAlarm *first = userAlarmsByID().at(0);
        clock.advance(300);
        currentDatabase().ReloadUserAlarms(true);
        QCOMPARE(userAlarmsByID().at(0), first);
        // A change to a reminder of every user does not count either.
        QVERIFY(run(QStringLiteral("UPDATE KS_sysAlarms SET alrDescription='x', sysModifiedOn=20240315100500 "
                                   "WHERE ID=%1").arg(everyone)).ok);
        currentDatabase().ReloadUserAlarms(true);
        QCOMPARE(userAlarmsByID().at(0), first);
        // A change to one of ann's own does; the reminders of the earlier queue stay readable.
        QVERIFY(run(QStringLiteral("UPDATE KS_sysAlarms SET alrFireTime=20240314090000, sysModifiedOn=20240315100500 "
                                   "WHERE ID=%1").arg(later)).ok);
        currentDatabase().ReloadUserAlarms(true);
        QCOMPARE(queueIDs(), (QList<int>{later, everyone, mine, ofDue}));
        QVERIFY(userAlarmsByID().at(1) != first);
        QCOMPARE(first->ID, everyone);

        // Nothing is reloaded once shutdown has begun.
        setAppRunning(false);
        QVERIFY(run(QStringLiteral("DELETE FROM KS_sysAlarms")).ok);
        currentDatabase().ReloadUserAlarms(false);
        QCOMPARE(queueIDs().size(), 4);
    }

    // A reminder by identifier from the due queue; a miss is reported, or with the check flag
    // gives a new empty reminder. Snoozing without a snoozer installed changes nothing.
    void reminderByIdentifier()
    {
        dbAlarm queued;
        queued.ID = 41;
        queued.alrFireDateTime = QStringLiteral("20240316090000");
        userAlarmsByID().Add(&queued, QStringLiteral("41"));
        TraceCounter errors;
        QCOMPARE(GetAlarmByID(41, false), &queued);
        QCOMPARE(GetAlarmByID(QStringLiteral("41"), false), &queued);
        QCOMPARE(GetAlarmByID(QStringLiteral("41x"), true), &queued);
        dbAlarm *empty = GetAlarmByID(42, true);
        QVERIFY(empty && empty != &queued && empty->ID == 0);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(GetAlarmByID(42, false), nullptr);
        QCOMPARE(GetAlarmByID(QString(), false), nullptr);
        QCOMPARE(errors.count(), 2);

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
        setReminderSnoozer({});
        QCOMPARE(errors.count(), 2);
    }
};

QV_TEST_MAIN(tst_notify)
#include "tst_notify.moc"
