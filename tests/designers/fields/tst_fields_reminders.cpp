// Reminders made and deleted for all records of a date field through the field property
// dialog's buttons (offscreen), on each engine, with a frozen clock: which records get one, the
// stored reminder, a second run, a failed insert leaving nothing, the counts of the deletion and
// the current user's due queue.

#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "MessageShots.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "data/connection/SqlResult.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "notify/AlarmQueue.h"
#include "notify/FieldReminderWriter.h"
#include "notify/ReminderWriters.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString C = QStringLiteral("KT_Contacts");

template <class W>
W *w(const frmDBColumnProperties &d, const char *name)
{
    W *control = d.control<W>(QLatin1String(name));
    if (!control)
        qWarning("no control %s", name);
    return control;
}

// The stored reminders as "record:user:status:recurrence" texts, by record; with `events` the
// event time too (a recurring reminder's moves on to its next occurrence).
QStringList reminderRows(bool events = false)
{
    const SqlResult rows = currentConnection().Execute(
        QStringLiteral("SELECT alrRecordID, alrUserID, alrStatus, alrRecurPeriod, alrEventTime, alrFireTime "
                       "FROM KS_sysAlarms ORDER BY alrRecordID, ID"));
    QStringList texts;
    for (int row = 0; rows.ok && row < rows.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < (events ? 5 : 4); ++column)
            cells << rows.value(column, row).toString();
        // Every active reminder has a fire time.
        if (rows.value(2, row).toInt() == 1 && rows.value(5, row).toString().toLongLong() <= 0)
            cells << QStringLiteral("no fire time");
        texts << cells.join(QLatin1Char(':'));
    }
    return texts;
}

int queuedOf(int fieldID)
{
    int count = 0;
    for (const dbAlarm *alarm : userAlarmsByID())
        count += alarm && alarm->alrColumnID == fieldID ? 1 : 0;
    return count;
}

} // namespace

class tst_fields_reminders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    CatalogBuilder b;
    ManualClock m_clock{QDateTime(QDate(2024, 1, 15), QTime(9, 0))};
    dbUser m_ann;

    // Contacts with a date field Due: record 1 no date, 2 a past date (2024-01-10), 3 today,
    // 4 a future date (2024-02-01), 5 a future date with a dismissed reminder of another user.
    bool build(const QString &engine)
    {
        QString error;
        b = CatalogBuilder(&error);
        const QString name = engine == QLatin1String("postgres") ? QStringLiteral("qv_fields_reminders")
                                                                 : QStringLiteral("fields_reminders");
        if (!EmptyDatabase::open(engine, m_dataRoot, name, QStringLiteral("fixture-secret")))
            return false;
        bool ok = b.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), C)
                  && b.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(C, QStringLiteral("Due"), QStringLiteral("KC_Due"), 20) && b.createPhysicalTables()
                  && b.reloadModel({C});
        ok = ok
             && CatalogBuilder::run(
                 {QStringLiteral("INSERT INTO KT_Contacts (KC_Name, KC_Due, sysModifiedBy, sysModifiedOn) VALUES "
                                 "('none', 0, 0, 0), ('past', 20240110, 0, 0), ('today', 20240115, 0, 0), "
                                 "('future', 20240201, 0, 0), ('taken', 20240301, 0, 0)"),
                  QStringLiteral("INSERT INTO KS_sysAlarms (alrType, alrStatus, alrEventTime, alrFireTime, alrColumnID, "
                                 "alrRecordID, alrUserID, alrRecurPeriod) VALUES (0, 5, 20240301000000, 0, %1, 5, 99, 0)")
                      .arg(b.fieldID(C + QStringLiteral(".KC_Due")))},
                 &error);
        if (!ok)
            qWarning("fixture: %s", qPrintable(error));
        currentDatabase().ReloadUserAlarms(false);
        return ok;
    }

    int dueID() const { return b.fieldID(C + QStringLiteral(".KC_Due")); }

    // The modify dialog of Due with the reminder feature ticked (which enables the buttons),
    // and weekly recurrence on Mondays when asked.
    std::unique_ptr<frmDBColumnProperties> openDue(bool weekly)
    {
        auto d = std::make_unique<frmDBColumnProperties>();
        d->currentTask = 6;
        d->setTargetTable(b.catalog(C));
        d->setTargetColumn(b.field(C + QStringLiteral(".KC_Due")));
        d->show();
        w<QCheckBox>(*d, "chcEnableReminderFeature")->setChecked(true);
        if (weekly) {
            SelectListItemsByKey(w<QComboBox>(*d, "cmbRemRecur"), 6);
            w<QCheckBox>(*d, "chcRemWeekDays2")->setChecked(true);
        }
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        FillGlobalTables();
        globalConfig().workingHourStartsAt = 800;
        setClock(&m_clock);
        m_ann.ID = 7;
        setCurrentUser(&m_ann);
        setFieldReminderWriter(reminderRecordWriter());
    }

    void cleanupTestCase()
    {
        setFieldReminderWriter(nullptr);
        setCurrentUser(nullptr);
        setClock(nullptr);
    }

    void createsReminders_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<QStringList>("rows");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            // Today and the future date; the past one only with a recurrence; never the record
            // without a date or the one that already has a reminder (of another user, dismissed).
            QTest::newRow(qPrintable(e + QStringLiteral(" once")))
                << e << false
                << QStringList{QStringLiteral("3:7:1:0"), QStringLiteral("4:7:1:0"), QStringLiteral("5:99:5:0")};
            QTest::newRow(qPrintable(e + QStringLiteral(" weekly")))
                << e << true
                << QStringList{QStringLiteral("2:7:1:6"), QStringLiteral("3:7:1:6"), QStringLiteral("4:7:1:6"),
                               QStringLiteral("5:99:5:0")};
        }
    }

    void createsReminders()
    {
        QFETCH(QString, engine);
        QFETCH(bool, weekly);
        QFETCH(QStringList, rows);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        auto d = openDue(weekly);
        QVERIFY(w<QPushButton>(*d, "cmdCreateAllReminders")->isEnabled());
        PromptResponder prompts;
        prompts.answer(4);
        prompts.answer(1);
        w<QPushButton>(*d, "cmdCreateAllReminders")->click();
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Create bulk reminders"));
        QCOMPARE(prompts.asked().at(0).msgType, 3);
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Result"));
        QCOMPARE(prompts.asked().at(1).message, QString::number(rows.size() - 1)
                                                    + QStringLiteral(" reminder(s) created for 5 record(s) on current catalog."));
        QCOMPARE(reminderRows(), rows);
        if (!weekly)
            QCOMPARE(reminderRows(true), QStringList({QStringLiteral("3:7:1:0:20240115000000"),
                                                      QStringLiteral("4:7:1:0:20240201000000"),
                                                      QStringLiteral("5:99:5:0:20240301000000")}));
        // The new reminders are the current user's and wait in his due queue.
        QCOMPARE(queuedOf(dueID()), int(rows.size() - 1));

        // A second run finds every dated record taken.
        prompts.clear();
        prompts.answer(4);
        prompts.answer(1);
        w<QPushButton>(*d, "cmdCreateAllReminders")->click();
        QCOMPARE(prompts.asked().at(1).message,
                 QStringLiteral("0 reminder(s) created for 5 record(s) on current catalog."));
        QCOMPARE(reminderRows(), rows);

        // No: nothing is made.
        QString error;
        QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KS_sysAlarms WHERE alrUserID = 7")}, &error));
        currentDatabase().ReloadUserAlarms(false);
        prompts.clear();
        prompts.answer(5);
        w<QPushButton>(*d, "cmdCreateAllReminders")->click();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(reminderRows().size(), 1);
    }

    // An insert the database refuses takes the whole run back: no reminder in the table or in
    // the due queue, "Failed to create reminders." with the database's text.
    void failedInsertLeavesNothing()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        QString error;
        QVERIFY2(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER no_fourth BEFORE INSERT ON KS_sysAlarms "
                                                     "WHEN NEW.alrRecordID = 4 "
                                                     "BEGIN SELECT RAISE(ABORT, 'reminders are closed'); END")},
                                     &error),
                 qPrintable(error));
        auto d = openDue(false);
        PromptResponder prompts;
        prompts.answer(4);
        prompts.answer(1);
        w<QPushButton>(*d, "cmdCreateAllReminders")->click();
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Error"));
        QCOMPARE(prompts.asked().at(1).msgType, 2);
        QVERIFY2(prompts.asked().at(1).message.startsWith(QStringLiteral("Failed to create reminders.\r\n")),
                 qPrintable(prompts.asked().at(1).message));
        QVERIFY(prompts.asked().at(1).message.contains(QStringLiteral("reminders are closed")));
        QCOMPARE(reminderRows(), QStringList{QStringLiteral("5:99:5:0")});
        QCOMPARE(queuedOf(dueID()), 0);
    }

    // Without a reminder writer nothing is asked or made.
    void withoutWriterSaysSo()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        setFieldReminderWriter(nullptr);
        auto d = openDue(false);
        PromptResponder prompts;
        prompts.answer(1);
        w<QPushButton>(*d, "cmdCreateAllReminders")->click();
        setFieldReminderWriter(reminderRecordWriter());
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Create Reminders"));
        QCOMPARE(prompts.asked().first().msgType, 1);
        QCOMPARE(prompts.asked().first().message,
                 QStringLiteral("Reminders cannot be created: the reminder service is not available."));
        QCOMPARE(reminderRows().size(), 1);
    }

    void deletesReminders_data() { TestPg::addEngineRows(); }

    // The question counts all and active reminders of the field; Yes deletes them all (every
    // user's) and empties the user's queue of them.
    void deletesReminders()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(build(engine));
        auto d = openDue(false);
        PromptResponder prompts;
        prompts.answer(4);
        prompts.answer(1);
        w<QPushButton>(*d, "cmdCreateAllReminders")->click();
        QCOMPARE(queuedOf(dueID()), 2);
        prompts.clear();
        prompts.answer(4);
        prompts.answer(1);
        w<QPushButton>(*d, "cmdDeleteAllReminders")->click();
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Delete all reminders"));
        QCOMPARE(prompts.asked().at(0).message,
                 QStringLiteral("WARNING!\r\nAll existing reminders associated with all records on current catalog will "
                                "be deleted.\r\n3 reminder(s) found (2 of them active).\r\nAre you sure?"));
        QCOMPARE(prompts.asked().at(1).title, QStringLiteral("Result"));
        QCOMPARE(prompts.asked().at(1).message, QStringLiteral("All reminders deleted."));
        QCOMPARE(reminderRows(), QStringList());
        QCOMPARE(queuedOf(dueID()), 0);

        // None left: both counts 0, and Yes still reports the deletion.
        prompts.clear();
        prompts.answer(4);
        prompts.answer(1);
        w<QPushButton>(*d, "cmdDeleteAllReminders")->click();
        QVERIFY(prompts.asked().at(0).message.contains(QStringLiteral("\r\n0 reminder(s) found (0 of them active).")));
        QCOMPARE(prompts.asked().at(1).message, QStringLiteral("All reminders deleted."));
    }

    // The question of the bulk creation and its result as the user sees them.
    void messagesAsShown()
    {
        QVERIFY(build(QStringLiteral("sqlite")));
        auto d = openDue(false);
        MessageShots shots;
        shots.next(QStringLiteral("bulk-reminders-question"), QStringLiteral("cmdYes"));
        shots.next(QStringLiteral("bulk-reminders-result"), QStringLiteral("cmdOK"));
        w<QPushButton>(*d, "cmdCreateAllReminders")->click();
        QCOMPARE(shots.texts.size(), 2);
        QVERIFY(shots.texts.at(0).startsWith(QStringLiteral("WARNING!")));
        QVERIFY(shots.texts.at(1).contains(QStringLiteral("2 reminder(s) created for 5 record(s)")));
        QCOMPARE(shots.cut, QStringList());
        QCOMPARE(reminderRows().size(), 3);
    }
};

QV_TEST_MAIN(tst_fields_reminders)
#include "tst_fields_reminders.moc"
