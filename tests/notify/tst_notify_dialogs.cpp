// The reminder settings dialog, the reminder list and the message composer as real windows,
// offscreen, opened through the dialog registry as the tool bar opens them. Pictures under
// build/screenshots/notify/.

#include "../users/UsersFixture.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/frmDBAlarmList.h"
#include "mainwindow/frmDBAlarmSettings.h"
#include "mainwindow/frmMsgSender.h"
#include "notify/AlarmLookup.h"
#include "notify/AlarmQueue.h"
#include "notify/dbAlarm.h"
#include "records/editors/LockableComboBox.h"
#include "ui/DialogRegistry.h"
#include "ui/TwipsConversion.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace UsersFixture;

namespace {

// Handed to each snap call; it matches the last folder of the picture path named at the top.
const QString area = QStringLiteral("notify");

// The order is a contract with addCustom, which passes its values by position: a column added or
// moved here needs the same change in the value list there.
const QStringList alarmColumns = {QStringLiteral("alrType"),        QStringLiteral("alrStatus"),
                                  QStringLiteral("alrUserID"),      QStringLiteral("alrEventTime"),
                                  QStringLiteral("alrFireTime"),    QStringLiteral("alrRemindAt"),
                                  QStringLiteral("alrBeforeVal"),   QStringLiteral("alrBeforeUnit"),
                                  QStringLiteral("alrColumnID"),    QStringLiteral("alrRecordID"),
                                  QStringLiteral("alrDescription"), QStringLiteral("alrRecurPeriod"),
                                  QStringLiteral("alrRecurDays")};

// A stored custom reminder; its identifier.
int addCustom(int status, int userID, const QString &event, const QString &fire, const QString &text,
              int recurrence = 0, const QString &days = QString())
{
    // Thirteen values for the thirteen columns. The fire time is not worked out from the lead
    // time, so a caller passes one that fits the fixed 15 minutes (unit 3), such as event 10:30
    // with fire 10:15. Column and record are 0, so the reminder belongs to no record.
    return addRow(17, alarmColumns, {1, status, userID, event, fire, 900, 15, 3, 0, 0, text, recurrence, days});
}

// Keeps the box's order and takes in each item, so comparing the result with a list also catches
// an extra, missing or moved entry.
QStringList comboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The count comes from the item, not from the tree, so a row with few cells gives a short list.
// Callers read it with value(), which yields an empty string past the end.
QStringList rowTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

// The registry call gives no pointer to the window, so the new composer is found by comparing the
// top-level widgets before and after. Returns nullptr when none appeared. The caller does not own
// the window; it deletes itself after closing, which is why the tests hold it in a QPointer.
frmMsgSender *openComposer()
{
    // Must be taken before the open call. A composer that was already there is in this list and is
    // passed over, so only the new one can be returned.
    const auto before = QApplication::topLevelWidgets();
    // With false as the last argument the call comes back while the composer is still open, so the
    // tests can drive it directly. The settings and list dialogs are opened without it and need a
    // whenModal handler.
    DialogRegistry::open(QStringLiteral("frmMsgSender"), nullptr, {}, false);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *composer = qobject_cast<frmMsgSender *>(widget); composer && !before.contains(widget))
            return composer;
    }
    return nullptr;
}

} // namespace

// Each test begins with openWithUsers, which opens the database and refills the three user IDs;
// expected row sets such as the whole message table rely on starting without rows from an earlier
// test. The modal dialogs are driven from a handler set up before the opening call, the composer
// from the test body itself.
class tst_notify_dialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    // Row IDs of the three users, valid only after openWithUsers has run in the current test. They
    // are added in this order, which the ordering of some expected rows relies on.
    int m_ann = 0, m_bob = 0, m_cid = 0;

    // Leaves ann as the current user, with bob and cid as the others. Call it before setting a
    // clock or adding rows, since it opens the database that they go into.
    void openWithUsers()
    {
        QVERIFY(openDatabase(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_tst_notify_dialogs")));
        m_ann = addUser(QStringLiteral("ann"));
        m_bob = addUser(QStringLiteral("bob"));
        m_cid = addUser(QStringLiteral("cid"));
        QVERIFY(m_ann && m_bob && m_cid);
        // The first element spells out std::pair so that the type of the whole list can be
        // deduced; the others follow it. The real names matter later: the failed-send prompt is
        // expected to say "Cid Moor", not "cid".
        for (const auto &[id, name] : {std::pair{m_ann, "Ann Lee"}, {m_bob, "Bob Stone"}, {m_cid, "Cid Moor"}})
            QVERIFY(run(QStringLiteral("UPDATE KS_sysUsers SET realName='%1' WHERE ID=%2").arg(QLatin1String(name)).arg(id)).ok);
        // The real names were written by plain SQL, so the users are loaded again before ann is
        // fetched and made current. The other way round, the current user could be an object from
        // before the reload.
        currentDatabase().ReloadAllUsers(false);
        setCurrentUser(GetUserByID(m_ann, false));
        QCOMPARE(currentUser().ID, m_ann);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        InitGlobals();
        // Read as 06:00. The snooze rows that count in days or months expect this time of day, for
        // example 20240316060000 for "tomorrow morning", so changing it means changing them.
        globalConfig().workingHourStartsAt = 600;
    }

    // Each ManualClock is a local of its test, so its address must not stay installed once the
    // test has returned. Qt Test runs this after each test function and each data row, also after
    // a failure.
    void cleanup() { setClock(nullptr); }

    // Runs before the test object is destroyed, so the database is disconnected before m_root
    // removes its folder.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- the settings dialog -------------------------------------------------------------------

    // A new custom reminder: create mode offers only "New", a lead time of 0 counts in minutes and
    // fires at the event; opened again it changes, and "Disabled" writes only the status.
    void settingsCreateAndModify()
    {
        openWithUsers();
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        setClock(&clock);
        // The same object goes into both openings below. Saving the first time fills in its ID,
        // which the test then uses to find the row, and the second opening is expected to be in
        // modify mode.
        auto alarm = std::make_shared<dbAlarm>();
        alarm->alrIsCustom = true;
        alarm->alrStatus = 1;
        alarm->alrUserID = m_ann;
        // The event is on the 16th while the clock stands on the 15th, so the monthly hint can
        // only match if it is taken from the event and not from today.
        alarm->alrEventDateTime = QStringLiteral("20240316100000");
        alarm->alrBeforeVal = 15;
        alarm->alrBeforeUnit = 3;

        // Set inside the handler and checked after the opening call returns. Without it the test
        // would pass with no dialog shown, because none of the checks in the handler would have
        // run.
        bool seen = false;
        // Has to be registered before the dialog is opened, since open does not return until the
        // dialog closes. The handler must therefore end by closing it, here through the save
        // button.
        QvTest::whenModal([&](QDialog *dialog) {
            auto *settings = qobject_cast<frmDBAlarmSettings *>(dialog);
            QVERIFY(settings);
            seen = true;
            QCOMPARE(settings->lblFormHeader()->text(), QStringLiteral("Create Reminder"));
            QCOMPARE(settings->cmdSave()->text(), QStringLiteral("C&reate"));
            QCOMPARE(comboTexts(settings->cmbRemindStatus()), QStringList{QStringLiteral("New")});
            QCOMPARE(settings->cmbRemindTo()->currentText(), QStringLiteral("Me"));
            QCOMPARE(comboTexts(settings->cmbRemCalcMode()), (QStringList{QStringLiteral("before"), QStringLiteral("on")}));
            QCOMPARE(settings->txtRemBeforeVal()->text(), QStringLiteral("15"));
            QVERIFY(settings->txtRemMessage()->isVisible());
            QVERIFY(!settings->cmbRemindAt()->isEnabled());   // a lead time in minutes
            // Weekly shows the week days; monthly hints at the event's day.
            settings->cmbRemRecur()->setCurrentIndex(settings->cmbRemRecur()->findData(6));
            QVERIFY(settings->chcRemWeekDays(1)->isVisible());
            settings->cmbRemRecur()->setCurrentIndex(settings->cmbRemRecur()->findData(7));
            QCOMPARE(settings->lblRecurTip()->text(), QStringLiteral("Every 16th of each month"));
            QVERIFY(!settings->chcRemWeekDays(1)->isVisible());
            // Back to no recurrence: the last choice is the one saved, and the stored
            // alrRecurPeriod is expected to be 0.
            settings->cmbRemRecur()->setCurrentIndex(settings->cmbRemRecur()->findData(0));
            // Replaces the 15 set above. The fire time then equals the event, 20240316100000; with
            // 15 minutes it would be 09:45.
            settings->txtRemBeforeVal()->setText(QStringLiteral("0"));
            // The line break is a plain \n in the editor, is expected as \r\n in the database, and
            // must come back as \n when the reminder is opened again.
            settings->txtRemMessage()->setPlainText(QStringLiteral("Call the printer\nabout the proofs"));
            QCOMPARE(QvTest::cutCaptions(settings), QStringList());
            QvTest::snap(settings, area, QStringLiteral("settings-create"));
            settings->cmdSave()->click();
        });
        QVERIFY(DialogRegistry::open(QStringLiteral("frmDBAlarmSettings"), nullptr,
                                     {{QStringLiteral("targetAlarm"), alarm}})
                    .opened);
        QVERIFY(seen);
        QVERIFY(alarm->ID > 0);
        // The rows helper gives each value as text, so numbers are compared as strings.
        QCOMPARE(rows(QStringLiteral("SELECT alrType, alrStatus, alrUserID, alrEventTime, alrFireTime, alrBeforeVal, "
                                     "alrBeforeUnit, alrRecurPeriod FROM KS_sysAlarms WHERE ID=%1")
                          .arg(alarm->ID)),
                 (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("1"), QString::number(m_ann),
                                      QStringLiteral("20240316100000"), QStringLiteral("20240316100000"),
                                      QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("0")}}));
        QCOMPARE(one(QStringLiteral("SELECT alrDescription FROM KS_sysAlarms WHERE ID=%1").arg(alarm->ID)),
                 QStringLiteral("Call the printer\r\nabout the proofs"));
        // The dialog's close reloaded the due queue from the database.
        QVERIFY(userAlarmsByID().contains(QString::number(alarm->ID)));

        // Modify mode: disabling writes the status alone.
        seen = false;
        QvTest::whenModal([&](QDialog *dialog) {
            auto *settings = qobject_cast<frmDBAlarmSettings *>(dialog);
            QVERIFY(settings);
            seen = true;
            QCOMPARE(settings->lblFormHeader()->text(), QStringLiteral("Reminder Settings"));
            QCOMPARE(settings->cmdSave()->text(), QStringLiteral("&Save"));
            QCOMPARE(comboTexts(settings->cmbRemindStatus()),
                     (QStringList{QStringLiteral("Active"), QStringLiteral("Disabled"), QStringLiteral("Dismissed")}));
            QCOMPARE(settings->txtRemMessage()->toPlainText(), QStringLiteral("Call the printer\nabout the proofs"));
            QCOMPARE(QvTest::cutCaptions(settings), QStringList());
            QvTest::snap(settings, area, QStringLiteral("settings-modify"));
            // An edit that must be lost. If it were saved along with the status, the row would
            // show a lead time of 45 and a fire time of 09:15 instead of 0 and 10:00.
            settings->txtRemBeforeVal()->setText(QStringLiteral("45"));
            // 4 is the stored value of "Disabled". Choosing it also locks the lead time field,
            // with the 45 still typed in it.
            settings->cmbRemindStatus()->setCurrentIndex(settings->cmbRemindStatus()->findData(4));
            QVERIFY(!settings->txtRemBeforeVal()->isEnabled());
            settings->cmdSave()->click();
        });
        DialogRegistry::open(QStringLiteral("frmDBAlarmSettings"), nullptr, {{QStringLiteral("targetAlarm"), alarm}});
        QVERIFY(seen);
        QCOMPARE(rows(QStringLiteral("SELECT alrStatus, alrFireTime, alrBeforeVal FROM KS_sysAlarms WHERE ID=%1")
                          .arg(alarm->ID)),
                 (QList<QStringList>{{QStringLiteral("4"), QStringLiteral("20240316100000"), QStringLiteral("0")}}));
        // The queue holds only reminders still to fire, so the disabled one has to be gone from it
        // after the dialog closes.
        QVERIFY(!userAlarmsByID().contains(QString::number(alarm->ID)));
    }

    // ---- the snooze menu -----------------------------------------------------------------------

    // The main window's snooze menu snoozes the queued reminder for real; its settings item opens
    // the real dialog with that reminder.
    void snoozeMenuReachesTheReminder_data()
    {
        // The index picks the entry of the snooze menu; fire is the time expected both in the row
        // and in the loaded reminder.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("fire");
        // Counted from the clock and cut to the whole minute: 10:17:45 plus 5 minutes is 10:22:45,
        // stored as 10:22:00. Counting from the old fire time of 10:15 would give 10:20.
        QTest::newRow("5 minutes") << 1 << "20240315102200";
        QTest::newRow("tomorrow morning") << 7 << "20240316060000";
        // Day and month steps move the date and take the start of working hours as the time: 15
        // March plus 2 days is 17 March at 06:00, not at 10:17.
        QTest::newRow("2 days") << 8 << "20240317060000";
        QTest::newRow("1 month") << 10 << "20240415060000";
    }
    void snoozeMenuReachesTheReminder()
    {
        QFETCH(int, index);
        QFETCH(QString, fire);
        openWithUsers();
        // Between the fire time of 10:15 and the event at 10:30, so the reminder is already due.
        // The odd 45 seconds are there to show the cut to the minute.
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 17, 45)));
        setClock(&clock);
        const int id = addCustom(1, m_ann, QStringLiteral("20240315103000"), QStringLiteral("20240315101500"),
                                 QStringLiteral("Water the plants"));
        // The row was inserted by SQL behind the queue's back, so the queue is reloaded before the
        // menu looks for the reminder.
        currentDatabase().ReloadUserAlarms(false);
        QVERIFY(userAlarmsByID().contains(QString::number(id)));
        auto window = QvTest::shownWindow();
        QMenu *menu = window->mnuPopUpSnooze();
        // The menu learns which reminder it acts on from this property, an ID as text. It has to
        // be set before an entry is triggered, and the entry empties it afterwards.
        menu->setProperty("target", QString::number(id));
        window->mnuSnoozeTime(index)->trigger();
        QCOMPARE(menu->property("target").toString(), QString());
        // Snoozing also clears the lead time: the row was added with 15 and now holds 0, while the
        // status stays 1.
        QCOMPARE(rows(QStringLiteral("SELECT alrStatus, alrFireTime, alrBeforeVal FROM KS_sysAlarms WHERE ID=%1").arg(id)),
                 (QList<QStringList>{{QStringLiteral("1"), fire, QStringLiteral("0")}}));
        // The reminder in memory must agree with the row, or it would still fire at the old time
        // until the next reload.
        QCOMPARE(GetAlarmByID(id, false)->alrFireDateTime, fire);

        // The settings item does not depend on the snooze length, so it is tried for the "5
        // minutes" row only.
        if (index != 1)
            return;
        bool seen = false;
        QvTest::whenModal([&](QDialog *dialog) {
            auto *settings = qobject_cast<frmDBAlarmSettings *>(dialog);
            QVERIFY(settings);
            seen = true;
            QCOMPARE(settings->lblFormHeader()->text(), QStringLiteral("Reminder Settings"));
            QCOMPARE(settings->txtRemMessage()->toPlainText(), QStringLiteral("Water the plants"));
            settings->cmdCancel()->click();
        });
        // Needed again because the snooze entry emptied the property; without it the settings item
        // would have no reminder to open.
        menu->setProperty("target", QString::number(id));
        window->menuItem(QStringLiteral("mnuSnoozeCustom"))->trigger();
        QVERIFY(seen);
        QCOMPARE(menu->property("target").toString(), QString());
    }

    // ---- the list ------------------------------------------------------------------------------

    void listFiltersAndMenu()
    {
        openWithUsers();
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        setClock(&clock);
        // Recurrence 6 is weekly; with all seven day flags set it is expected to read "Every Day".
        // The two-line text checks that the list shows it on one line.
        const int daily = addCustom(1, m_ann, QStringLiteral("20240316080000"), QStringLiteral("20240316074500"),
                                    QStringLiteral("Stand-up\r\nin the small room"), 6, QStringLiteral("1111111"));
        // User 0 stands for everybody, so this one is expected in ann's list although it does not
        // carry her ID.
        const int forAll = addCustom(1, 0, QStringLiteral("20240320100000"), QStringLiteral("20240320094500"),
                                     QStringLiteral("Fire drill"));
        const int disabled = addCustom(4, m_ann, QStringLiteral("20240318100000"), QStringLiteral("20240318094500"),
                                       QStringLiteral("Renew the lease"));
        const int dismissed = addCustom(5, m_ann, QStringLiteral("20240310100000"), QStringLiteral("20240310094500"),
                                        QStringLiteral("Old call"));
        // The next two must not turn up under any filter tried here: one belongs to bob, the other
        // is dismissed and lies two years before the clock. Their IDs are not needed, as the exact
        // comparisons below would fail on them.
        addCustom(1, m_bob, QStringLiteral("20240317100000"), QStringLiteral("20240317094500"), QStringLiteral("Bob's"));
        addCustom(5, m_ann, QStringLiteral("20220310100000"), QStringLiteral("20220310094500"), QStringLiteral("Too old"));

        bool seen = false;
        QvTest::whenModal([&](QDialog *dialog) {
            auto *list = qobject_cast<frmDBAlarmList *>(dialog);
            QVERIFY(list);
            seen = true;
            // Reads the dialog's own collection afresh on each call, so it can be used again after
            // each change of filter. The order is kept, so the comparisons check that too.
            const auto ids = [list] {
                QList<int> found;
                for (const auto &alarm : list->listAlarmsByID())
                    found << alarm->ID;
                return found;
            };
            QCOMPARE(list->cmbRemStatus()->currentIndex(), 0);
            QCOMPARE(ids(), (QList<int>{daily, forAll}));
            // Cells 2 to 5 are status, recurrence, kind and text.
            const QStringList first = rowTexts(list->lvAlarms()->topLevelItem(0));
            QCOMPARE(first.value(2), QStringLiteral("Active"));
            QCOMPARE(first.value(3), QStringLiteral("Every Day"));
            QCOMPARE(first.value(4), QStringLiteral("Custom"));
            QVERIFY(!first.value(5).contains(QLatin1Char('\n')) && first.value(5).startsWith(QStringLiteral("Stand-up")));
            // Editing needs a selected row; the same button is checked again, enabled, once one
            // has been chosen.
            QVERIFY(!list->cmdEditReminder()->isEnabled());
            QCOMPARE(QvTest::cutCaptions(list), QStringList());
            QvTest::snap(list, area, QStringLiteral("list-active"));

            // The custom filter gives the same two, since addCustom makes nothing but custom
            // reminders.
            list->cmbRemStatus()->setCurrentIndex(1);
            QCOMPARE(ids(), (QList<int>{daily, forAll}));
            QvTest::snap(list, area, QStringLiteral("list-custom"));

            list->cmbRemStatus()->setCurrentIndex(2);
            QCOMPARE(ids(), (QList<int>{disabled, dismissed}));
            QvTest::snap(list, area, QStringLiteral("list-dismissed-disabled"));
            // The disabled one selected: Activate and Delete!, not Dismiss or Disable.
            list->lvAlarms()->setCurrentItem(list->lvAlarms()->topLevelItem(0));
            QVERIFY(list->cmdEditReminder()->isEnabled());
            // The reminder was added with record 0, so there is nothing to open even with the row
            // selected.
            QVERIFY(!list->cmdOpenRecord()->isEnabled());
            // Sets the menu entries for the selected row without showing the menu, so call it
            // after the selection and before reading their state.
            list->PrepareContextMenu();
            QVERIFY(list->mnuRemActivate()->isEnabled());
            QVERIFY(!list->mnuRemDismiss()->isEnabled());
            QVERIFY(!list->mnuRemDisable()->isEnabled());
            QVERIFY(list->mnuRemDelete()->isEnabled());
            // Writes at once: the status is read back while the dialog is still open.
            list->mnuRemActivate()->trigger();
            QCOMPARE(one(QStringLiteral("SELECT alrStatus FROM KS_sysAlarms WHERE ID=%1").arg(disabled)),
                     QStringLiteral("1"));
            // Closes the dialog so that the open call below can return.
            list->cmdExit()->click();
        });
        QVERIFY(DialogRegistry::open(QStringLiteral("frmDBAlarmList"), nullptr).opened);
        QVERIFY(seen);
        // Closing reloaded the queue: the activated reminder is in it.
        QVERIFY(userAlarmsByID().contains(QString::number(disabled)));
    }

    // ---- the composer --------------------------------------------------------------------------

    // One recipient from the box, two rows written; several from the list, which widens the
    // window; the last recipients and life time stay the defaults after a cancel.
    void composerSendsAndKeepsDefaults()
    {
        openWithUsers();
        // 7 x 24 x 60 = 10080 minutes, which makes "1 week" the last life time on offer.
        globalConfig().msgUnreadExpireMin = 10080;
        // No default recipients, so that the composer starts with its user list closed and the
        // collapsed width can be measured.
        currentUser().prefMsgDefRecipients.clear();
        // Turns null when the window is destroyed. That happens only after control is back in the
        // event loop, hence the waiting QTRY_VERIFY after each close instead of a plain check.
        QPointer<frmMsgSender> composer = openComposer();
        QVERIFY(composer);
        QVERIFY(QTest::qWaitForWindowExposed(composer));
        const int collapsed = composer->width();
        QVERIFY(!composer->userListOpen());
        QCOMPARE(comboTexts(composer->cmbMsgExpireTime()).last(), QStringLiteral("1 week"));
        composer->cmbRecipient()->setCurrentIndex(composer->cmbRecipient()->findData(m_bob));
        composer->txtMsgText()->setPlainText(QStringLiteral("Lunch at one?"));
        QvTest::snap(composer, area, QStringLiteral("composer-list-closed"));
        QCOMPARE(QvTest::cutCaptions(composer), QStringList());
        composer->cmdSendMessage()->click();
        QTRY_VERIFY(!composer);
        // One message makes two rows, in this order: the sender's copy with box 1, then the
        // recipient's with box 0. Both name the recipient in msgToUserID; only the owner differs.
        QCOMPARE(rows(QStringLiteral("SELECT msgOwnerID, msgToUserID, msgBox, msgStatus FROM KS_sysMessages ORDER BY ID")),
                 (QList<QStringList>{{QString::number(m_ann), QString::number(m_bob), QStringLiteral("1"), QStringLiteral("0")},
                                     {QString::number(m_bob), QString::number(m_bob), QStringLiteral("0"), QStringLiteral("0")}}));
        QCOMPARE(currentUser().prefMsgDefRecipients, QStringList{QString::number(m_bob)});

        // Several recipients: the list opens and widens the window.
        composer = openComposer();
        QVERIFY(QTest::qWaitForWindowExposed(composer));
        QCOMPARE(composer->cmbRecipient()->currentData().toInt(), m_bob);   // the default
        composer->cmdEditRecipients_Click();
        QVERIFY(composer->userListOpen());
        // Each width is converted before subtracting, since rounding could make the converted
        // difference a pixel off. At 15 twips to the pixel it is 641 - 392 = 249.
        QCOMPARE(composer->width() - collapsed, TwipsToPixels(9615) - TwipsToPixels(5880));
        for (int row = 0; row < composer->lvUsers()->topLevelItemCount(); ++row) {
            QTreeWidgetItem *item = composer->lvUsers()->topLevelItem(row);
            const int id = item->data(0, Qt::UserRole).toInt();
            // Sets each row one way or the other, so bob's tick from the defaults does not matter
            // and nobody else stays ticked.
            item->setCheckState(0, id == m_bob || id == m_cid ? Qt::Checked : Qt::Unchecked);
        }
        // The first life time is 60 minutes, the value expected in the preferences after the
        // cancel.
        composer->cmbMsgExpireTime()->setCurrentIndex(0);
        QvTest::snap(composer, area, QStringLiteral("composer-list-open"));
        QCOMPARE(QvTest::cutCaptions(composer), QStringList());
        // Cancel: nothing sent, the choice kept as the defaults.
        composer->cmdExit()->click();
        QTRY_VERIFY(!composer);
        // Still the two rows of the first message.
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysMessages")), 2);
        QCOMPARE(currentUser().prefMsgDefRecipients, (QStringList{QString::number(m_bob), QString::number(m_cid)}));
        QCOMPARE(currentUser().prefMsgDefExpireTime, 60);

        // The next composer starts with them, the list open and both ticked; sending writes a
        // row pair for each.
        composer = openComposer();
        QVERIFY(QTest::qWaitForWindowExposed(composer));
        // Two default recipients do not fit in the single box, so the list opens by itself.
        QVERIFY(composer->userListOpen());
        QCOMPARE(composer->cmbMsgExpireTime()->currentData().toInt(), 60);
        composer->txtMsgText()->setPlainText(QStringLiteral("Meeting moved to three."));
        composer->cmdSendMessage()->click();
        QTRY_VERIFY(!composer);
        // Two recipients with two rows each. The query below also fixes the order: bob's pair is
        // complete before cid's begins.
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysMessages WHERE msgText='Meeting moved to three.'")), 4);
        QCOMPARE(rows(QStringLiteral("SELECT msgOwnerID, msgToUserID, msgBox FROM KS_sysMessages WHERE "
                                     "msgText='Meeting moved to three.' ORDER BY ID")),
                 (QList<QStringList>{{QString::number(m_ann), QString::number(m_bob), QStringLiteral("1")},
                                     {QString::number(m_bob), QString::number(m_bob), QStringLiteral("0")},
                                     {QString::number(m_ann), QString::number(m_cid), QStringLiteral("1")},
                                     {QString::number(m_cid), QString::number(m_cid), QStringLiteral("0")}}));
    }

    // Sending to three where the second fails: the first is served, the window stays open with
    // the other two, and sending again (the fault gone) reaches only them.
    void composerResendsOnlyToTheRest()
    {
        openWithUsers();
        // Added after openWithUsers, so the users have to be loaded again, and ann made current
        // again from the fresh list.
        const int dee = addUser(QStringLiteral("dee"));
        currentDatabase().ReloadAllUsers(false);
        setCurrentUser(GetUserByID(m_ann, false));
        // Makes the database itself refuse cid. Both rows of a message carry the recipient in
        // msgToUserID, so the sender's copy is refused as well and no half of the pair is left
        // behind. The syntax is SQLite's, the engine openWithUsers asks for.
        QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse_cid BEFORE INSERT ON KS_sysMessages WHEN NEW.msgToUserID=%1 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(m_cid))
                    .ok);
        // The order matters: bob is served before the failure, and dee, who comes after it, must
        // stay on the list with cid.
        const QStringList three{QString::number(m_bob), QString::number(m_cid), QString::number(dee)};
        currentUser().prefMsgDefRecipients = three;
        // Has to exist before the send, as the failure is reported through a prompt; the requests
        // are looked through afterwards.
        PromptResponder prompts;
        QPointer<frmMsgSender> composer = openComposer();
        QVERIFY(composer);
        QVERIFY(QTest::qWaitForWindowExposed(composer));
        QVERIFY(composer->userListOpen());
        composer->txtMsgText()->setPlainText(QStringLiteral("Fire drill at noon."));
        composer->cmdSendMessage()->click();
        // The pointer is checked first, because a composer that had closed and been deleted would
        // leave it null.
        QVERIFY(composer && composer->isVisible());
        QCOMPARE(composer->msgRecipients(), (QStringList{QString::number(m_cid), QString::number(dee)}));
        bool told = false;
        // Other prompts may come as well, so one match is enough, and only the start of the text
        // is compared.
        for (const PromptRequest &request : prompts.asked())
            told = told || request.message.startsWith(QStringLiteral("Failed to send message to Cid Moor"));
        QVERIFY(told);
        QCOMPARE(rows(QStringLiteral("SELECT msgOwnerID, msgToUserID FROM KS_sysMessages ORDER BY ID")),
                 (QList<QStringList>{{QString::number(m_ann), QString::number(m_bob)},
                                     {QString::number(m_bob), QString::number(m_bob)}}));
        // Only the two left are ticked.
        QStringList ticked;
        for (int row = 0; row < composer->lvUsers()->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = composer->lvUsers()->topLevelItem(row);
            if (item->checkState(0) == Qt::Checked)
                ticked << item->data(0, Qt::UserRole).toString();
        }
        QCOMPARE(ticked, (QStringList{QString::number(m_cid), QString::number(dee)}));

        QVERIFY(run(QStringLiteral("DROP TRIGGER refuse_cid")).ok);
        // Sent from the same window with the text and ticks untouched, so the recipients are those
        // the failed send left over.
        composer->cmdSendMessage()->click();
        QTRY_VERIFY(!composer);
        // Two rows for each of the three. Had bob been served again he would have 4. The order
        // follows the IDs, which rise as the users were added.
        QCOMPARE(rows(QStringLiteral("SELECT msgToUserID, COUNT(*) FROM KS_sysMessages GROUP BY msgToUserID ORDER BY msgToUserID")),
                 (QList<QStringList>{{QString::number(m_bob), QStringLiteral("2")},
                                     {QString::number(m_cid), QStringLiteral("2")},
                                     {QString::number(dee), QStringLiteral("2")}}));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this .cpp; without
// it the program would not link.
QV_TEST_MAIN(tst_notify_dialogs)
#include "tst_notify_dialogs.moc"
