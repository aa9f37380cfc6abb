// The record commands of the command bar that need no record window, in the real main window
// over the contacts database: the fields a record's copy takes in form order, the new reminder,
// Remove Protection of a list row. The commands on real record windows, in a tab and in a
// separate window, are tst_mainwindow_recordbar's.

#include "CommandContacts.h"
#include "CommandFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "common/OneTimeTip.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordCommandRules.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "notify/dbAlarm.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace CommandFixture;

namespace {

// The trace number of the new reminder.
constexpr int reminderProcedure = 62136;

} // namespace

class tst_mainwindow_recordactions : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    std::unique_ptr<frmHiddenTools> m_tools;

    ContactsFixture &contacts() { return m_contacts.get(true); }

    dbTable *people() { return contacts().catalog(QStringLiteral("KT_Contacts")); }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
        globalConfig().workingHourStartsAt = 600;
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues() = EnvironmentValues();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        openDataWindowForms().clear();
        setActiveFormHook({});
    }

    void cleanup() { setActiveFormHook({}); }

    void copyRulesLeaveOutBinaryAndActivity()
    {
        dbColumn text, binary, activity, hidden, picture;
        text.dataType = 1;
        text.displayType = 2;
        binary.dataType = 61;
        binary.displayType = 2;
        activity.dataType = 50;
        activity.displayType = 2;
        hidden.dataType = 1;
        hidden.displayType = 1;
        picture.dataType = 60;
        picture.displayType = 4;
        const QList<dbColumn *> ordered = RecordCommandRules::copyColumnsInFormOrder(
            {{&text, 2005}, {&binary, 1}, {&activity, 2}, {&hidden, 3}, {&picture, 1002}});
        QCOMPARE(ordered, (QList<dbColumn *>{&picture, &text}));
    }

    void newReminderAtTheNextFullHour_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("due");
        QTest::newRow("14:37") << QDateTime(QDate(2026, 3, 4), QTime(14, 37, 12)) << QStringLiteral("20260304150000");
        QTest::newRow("23:10") << QDateTime(QDate(2026, 3, 4), QTime(23, 10)) << QStringLiteral("20260305000000");
    }

    void newReminderAtTheNextFullHour()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, due);
        contacts();
        ManualClock clock(now);
        setClock(&clock);
        auto window = shownWindow();
        DialogDoubles doubles({QStringLiteral("frmDBAlarmSettings")});
        window->uctToolBar()->CreateNewReminder(window.get());
        setClock(nullptr);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(doubles.openings[0].owner, static_cast<QWidget *>(window.get()));
        auto alarm = DialogRegistry::value<std::shared_ptr<dbAlarm>>(doubles.openings[0].handed, QStringLiteral("targetAlarm"));
        QVERIFY(alarm);
        QCOMPARE(alarm->alrEventDateTime, due);
        QCOMPARE(alarm->alrFireDateTime, due);
        QVERIFY(alarm->alrIsCustom);
        QCOMPARE(alarm->alrStatus, 1);
        QCOMPARE(alarm->alrRemindAt, 600);
        QCOMPARE(alarm->alrBeforeVal, 15);
        QCOMPARE(alarm->alrBeforeUnit, 3);
        QCOMPARE(alarm->alrUserID, contacts().ann.ID);
    }

    void reminderLeadTimeThatIsNoNumber()
    {
        contacts();
        QCOMPARE(currentUser().WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("soon")), 1);
        auto window = shownWindow();
        DialogDoubles doubles({QStringLiteral("frmDBAlarmSettings")});
        clearTraceRing();
        window->uctToolBar()->CreateNewReminder(window.get());
        const std::vector<int> entered = traceRingNumbers();
        QVERIFY(std::find(entered.begin(), entered.end(), -reminderProcedure) != entered.end());
        QVERIFY(doubles.openings.isEmpty());
        QCOMPARE(currentUser().WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("30")), 1);
        window->uctToolBar()->CreateNewReminder(window.get());
        QCOMPARE(doubles.openings.size(), 1);
        auto alarm = DialogRegistry::value<std::shared_ptr<dbAlarm>>(doubles.openings[0].handed, QStringLiteral("targetAlarm"));
        QCOMPARE(alarm->alrBeforeVal, 30);
        QCOMPARE(currentUser().WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("15")), 1);
    }

    void removeProtectionOfAListRow()
    {
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        window->OpenNewDataTable(people(), 0);
        ucDataTable *list = bar->GetActiveDataTable();
        QVERIFY(list);
        PromptResponder prompts;
        // Two rows selected: nothing is asked.
        list->gridControl()->setRow(1);
        list->gridControl()->setRowSel(2);
        bar->MainMenu_mnuRecRemoveProtection();
        QVERIFY(prompts.asked().isEmpty());
        // One row: the question; No changes nothing.
        list->gridControl()->setRow(1);
        prompts.answer(5);
        bar->MainMenu_mnuRecRemoveProtection();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].message,
                 QStringLiteral("Write protection will be removed from the selected record.\nAre you sure?"));
        QCOMPARE(prompts.asked()[0].defaultButton, 5);
        // Without the right: nothing.
        contacts().ann.allowRemoveProtection = false;
        bar->MainMenu_mnuRecRemoveProtection();
        QCOMPARE(prompts.asked().size(), 1);
        contacts();
        window->CloseAllDataTabs(true, 0);
    }
};

QV_TEST_MAIN(tst_mainwindow_recordactions)
#include "tst_mainwindow_recordactions.moc"
