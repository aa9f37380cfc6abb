// The notification pop-ups as real windows, offscreen: the stack and the one-at-a-time fade,
// freezing under the mouse, closing from outside while waiting or fading, the reminder's
// buttons and texts, a message's looks, its enlarged view and the read mark, and a message
// opened from the real main window. Pictures under build/screenshots/notify/.

#include "../users/UsersFixture.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/GlobalTick.h"
#include "app/InitGlobals.h"
#include "app/PeriodicWindows.h"
#include "app/StartupSettings.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/MsgPopUpRegistry.h"
#include "mainwindow/frmDBAlarmSettings.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmMsgPopUp.h"
#include "mainwindow/ucTabControl.h"
#include "notify/AlarmQueue.h"
#include "notify/FieldReminderUpdate.h"
#include "notify/NotificationPopups.h"
#include "notify/dbAlarm.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/RecordListController.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/DialogRegistry.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace UsersFixture;

namespace {

// Drives real pop-up windows through their life and checks what a user would see and what the
// database holds afterwards. A reminder reaches a window either straight from a dbAlarm through
// LoadAlarmInfo, or end to end, from a saved record or dialog through the alarm queue and a global
// tick. The windows report their state in curPhase: 1 loaded and waiting, 2 fading in, 3 at rest,
// 4 frozen by the mouse, 5 enlarged and 0 closed. The tests share global state, namely the pop-up
// registry, the clock, the tick counter, the current user and the connection, so a test sets what
// it needs and cleanup resets part of it. Time-dependent checks set a ManualClock before the
// window or alarm that reads it, while fades run in real time and are awaited with QTRY macros.
const QString area = QStringLiteral("notify");

// A custom reminder of the due queue while it lives.
struct QueuedReminder {
    // The queue receives the address of the member alarm, so the object has to stay where it was
    // built and outlive its use by the queue. Event time and fire time are the same, which makes
    // the reminder due exactly at its event.
    QueuedReminder(int id, const QString &event, const QString &text)
    {
        alarm.ID = id;
        alarm.alrIsCustom = true;
        alarm.alrStatus = 1;
        alarm.alrEventDateTime = event;
        alarm.alrFireDateTime = event;
        alarm.alrDescription = text;
        userAlarmsByID().Add(&alarm, QString::number(id));
    }
    // Takes the alarm out of the queue before its storage goes, so the queue keeps no pointer to a
    // dead local. reminderWindow has removed key 908 by hand by then, so this call must also cope
    // with an absent key.
    ~QueuedReminder() { userAlarmsByID().RemoveByKey(QString::number(alarm.ID)); }
    dbAlarm alarm;
};

// Returns a loaded but not yet displayed window in phase 1, or null if LoadAlarmInfo gives
// anything but 1; the failed window is then unloaded here. Callers hold the result in a QPointer,
// because the window deletes itself some time after closing.
frmMsgPopUp *reminderPopUp(dbAlarm &alarm)
{
    auto *popUp = new frmMsgPopUp();
    if (popUp->LoadAlarmInfo(alarm) != 1) {
        popUp->Unload();
        return nullptr;
    }
    return popUp;
}

// The event is sent, not posted, so the widget's handler has finished when this returns and the
// caller can check the phase or font on the next line. The real cursor doesn't move, and no button
// is pressed, so it counts as hovering.
void moveMouseOver(QWidget *widget, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// The bottom right of the screen with the shown pop-ups drawn where they stand.
void snapScreenCorner(const QString &name)
{
    // The pop-ups are painted at their own screen positions into an image as large as the screen,
    // so gaps or overlaps in the stack show up as they would on a desktop. The picture is then cut
    // to the rightmost 360 pixels at full height.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage image(screen.size(), QImage::Format_RGB32);
    image.fill(QColor(90, 110, 130));
    QPainter painter(&image);
    for (frmMsgPopUp *popUp : MsgPopUpRegistry::instance().popUps()) {
        if (popUp->isVisible())
            painter.drawPixmap(popUp->pos(), popUp->grab());
    }
    // Painting has to end before the image is copied and saved.
    painter.end();
    const QRect corner(screen.width() - 360, 0, 360, screen.height());
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/") + area;
    QDir().mkpath(folder);
    // A failed QVERIFY returns from this helper alone; the test is marked as failed, but its
    // calling function carries on.
    QVERIFY(image.copy(corner).save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The main window as the periodic work sees it: activated and enabled.
class ReadyWindows : public PeriodicWindows
{
public:
    // Registers itself for as long as the object lives, so a test declares it as a local before
    // its first tick. The destructor sets null and doesn't bring back an earlier registration, so
    // two of these must not overlap.
    ReadyWindows() { setPeriodicWindows(this); }
    ~ReadyWindows() override { setPeriodicWindows(nullptr); }
    bool mainWindowEnabled() const override { return true; }
    bool mainWindowActivated() const override { return true; }
    int shownWindowCount() const override { return 1; }
};

// One tick of the global timer that shows due reminders (an even count, no message poll).
void reminderTick()
{
    // Setting the counter before each tick gives every call the same count. Left to run on,
    // consecutive calls would alternate between odd and even counts, and some would not look for
    // due reminders.
    setGlobalTickCounter(1);
    GlobalTick(1);
}

// Turns measured pixel positions into twips, the unit of getTop() and of the 1800-twip step
// between stacked reminders.
int twipsOf(int pixels)
{
    return pixels * screenTwipsPerPixel;
}

} // namespace

// The slots run in the order they are declared, in one process and on one set of globals. Tests
// that need a database open their own and create their users again, so none depends on rows left
// by the one before.
class tst_notify_popups : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Lies inside the temporary directory, which is deleted together with the test object.
    QString m_dataRoot;

private Q_SLOTS:
    // Runs once before the tests. InitGlobals comes before anything that touches the global
    // collections, such as the alarm queue.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        InitGlobals();
        setNotificationPopups(&MsgPopUpRegistry::instance());
    }

    // Registers the pop-ups again before each test, because destroying a main window clears the
    // registration. A test that fails halfway returns early and would never reach its own line
    // that restores it.
    void init() { setNotificationPopups(&MsgPopUpRegistry::instance()); }

    // Runs after each test, passed or failed. Closed windows wait for a deferred delete, which is
    // forced here so that none lives on into the next test. The tests' ManualClock objects are
    // locals, so the global clock pointer is reset as well.
    void cleanup()
    {
        MsgPopUpRegistry::instance().closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setClock(nullptr);
        setAppRunning(true);
    }

    // Disconnects while the temporary directory still exists; its files are removed later, when
    // the test object is destroyed.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- the stack and the fade --------------------------------------------------------------

    // While the first window fades in, the second waits hidden in phase 1 and shows within a
    // second after the first, right above it.
    void secondWindowWaitsForTheFirst()
    {
        // Both reminders are declared before the windows that show them, so their alarms stay in
        // the queue for the whole test.
        QueuedReminder first(901, QStringLiteral("20240315100000"), QStringLiteral("Call Ann about the offer"));
        QueuedReminder second(902, QStringLiteral("20240315110000"), QStringLiteral("Send the minutes & notes"));
        const QPointer<frmMsgPopUp> a = reminderPopUp(first.alarm);
        const QPointer<frmMsgPopUp> b = reminderPopUp(second.alarm);
        QVERIFY(a && b);
        QCOMPARE(a->curPhase, 1);
        a->DisplayPopUpWithAnimation();
        QCOMPARE(a->curPhase, 2);
        QVERIFY(a->isVisible() && a->fadeRunning());
        // The first window is still in phase 2, so this call doesn't show the second one. It
        // starts the delay timer, which tries again later, and leaves the phase at 1.
        b->DisplayPopUpWithAnimation();
        QCOMPARE(b->curPhase, 1);
        QVERIFY(!b->isVisible());
        QVERIFY(b->timerDelayAnimation()->isActive());

        QTRY_COMPARE_WITH_TIMEOUT(a->curPhase, 3, 2000);
        // An untouched window comes to rest slightly transparent, at 200/255 or about 0.78, not at
        // full opacity.
        QCOMPARE(a->windowOpacity(), 200 / 255.0);
        QTRY_VERIFY_WITH_TIMEOUT(b->isVisible(), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(b->curPhase, 3, 2000);

        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. With a work area
        // 800 pixels wide starting at 0, right() is 799 and the window's edge must be at 800.
        QCOMPARE(a->x() + a->width(), work.right() + 1);
        QCOMPARE(twipsOf(a->y()), twipsOf(work.height()) - 1800);
        QCOMPARE(a->getTop(), twipsOf(work.height()) - 1800);
        // Tops are measured downwards, so the window above has the smaller value: exactly one
        // reminder height of 1800 twips less.
        QCOMPARE(b->getTop(), a->getTop() - 1800);
        QVERIFY(QvTest::cutCaptions(a).isEmpty());
        snapScreenCorner(QStringLiteral("popups-two-stacked"));
        QvTest::snap(a, area, QStringLiteral("popup-reminder"));
    }

    // A mouse move over a fading window shows it at once at full opacity; the fade then ends in
    // phase 3.
    void mouseMoveFreezesAFade()
    {
        // The checks after the mouse move need the window still in phase 2, so nothing here waits
        // between displaying it and moving over it.
        QueuedReminder queued(903, QStringLiteral("20240315100000"), QStringLiteral("Fading"));
        const QPointer<frmMsgPopUp> popUp = reminderPopUp(queued.alarm);
        popUp->DisplayPopUpWithAnimation();
        QCOMPARE(popUp->curPhase, 2);
        moveMouseOver(popUp, QPoint(150, 80));
        QCOMPARE(popUp->curPhase, 4);
        QCOMPARE(popUp->windowOpacity(), 1.0);
        // Phase 4 is passing: the fade runs out and the window settles in phase 3. Its opacity
        // must still be 1.0 then, where an undisturbed fade would have ended at 200/255.
        QTRY_COMPARE_WITH_TIMEOUT(popUp->curPhase, 3, 1000);
        QVERIFY(!popUp->fadeRunning());
        QCOMPARE(popUp->windowOpacity(), 1.0);
        // Over the links the texts are underlined; over the top band the window can be dragged.
        moveMouseOver(popUp->lblMessage(), QPoint(5, 5));
        QVERIFY(popUp->linkHighlight());
        QVERIFY(popUp->lblMessage()->font().underline());
        QCOMPARE(popUp->lblMessage()->cursor().shape(), Qt::PointingHandCursor);
        // A point 10 pixels from the top lies in the drag band, while (150, 80) above was in the
        // body. Moving there ends the link highlight and sets dragSwitch, which must fall back by
        // itself with no further mouse event.
        moveMouseOver(popUp, QPoint(150, 10));
        QVERIFY(!popUp->linkHighlight());
        QVERIFY(popUp->dragSwitch());
        QTRY_VERIFY_WITH_TIMEOUT(!popUp->dragSwitch(), 1500);
    }

    // Closed from outside, a waiting window stops retrying and a fading one leaves no timer
    // behind; closeAll ends every window, whatever its phase.
    void closingFromOutside()
    {
        QueuedReminder first(904, QStringLiteral("20240315100000"), QStringLiteral("First"));
        QueuedReminder second(905, QStringLiteral("20240315100000"), QStringLiteral("Second"));
        QPointer<frmMsgPopUp> fading = reminderPopUp(first.alarm);
        QPointer<frmMsgPopUp> waiting = reminderPopUp(second.alarm);
        fading->DisplayPopUpWithAnimation();
        waiting->DisplayPopUpWithAnimation();
        QVERIFY(waiting->timerDelayAnimation()->isActive());
        // Tracks the timer separately from its window, so the test can show both that it stops at
        // once and that it is destroyed later.
        QPointer<QTimer> retry = waiting->timerDelayAnimation();
        // The waiting window is closed first. Were the fading one closed before it, the waiting
        // one could get its turn to show.
        second.alarm.ClosePopupWindow();
        QVERIFY(!second.alarm.PopUpIsOpen());
        // The phase can still be read because closing sets it to 0 at once but leaves the deletion
        // to the event loop. The QPointers turn null only in the QTRY_VERIFY further down, which
        // lets events run.
        QCOMPARE(waiting->curPhase, 0);
        QVERIFY(!retry->isActive());
        first.alarm.ClosePopupWindow();
        QCOMPARE(fading->curPhase, 0);
        QVERIFY(!fading->fadeRunning());
        QTRY_VERIFY(!fading && !waiting && !retry);
        QTest::qWait(100);   // no timer of theirs fires any more

        // closeAll during fades.
        QueuedReminder third(906, QStringLiteral("20240315100000"), QStringLiteral("Third"));
        QPointer<frmMsgPopUp> c = reminderPopUp(third.alarm);
        // Uses the first alarm again, whose earlier window was closed above: a closed alarm can be
        // given a new window.
        QPointer<frmMsgPopUp> d = reminderPopUp(first.alarm);
        c->DisplayPopUpWithAnimation();
        d->DisplayPopUpWithAnimation();
        // Waits for the moment when one window is at rest and the other in mid-fade, so that
        // closeAll meets two different phases.
        QTRY_VERIFY_WITH_TIMEOUT(c->curPhase == 3 && d->isVisible() && d->curPhase == 2, 3000);
        notificationPopups()->closeAll();
        // The registry is empty as soon as closeAll returns, before the window objects themselves
        // are deleted.
        QVERIFY(MsgPopUpRegistry::instance().popUps().isEmpty());
        QTRY_VERIFY(!c && !d);
    }

    // ---- a reminder's window -------------------------------------------------------------------

    void reminderWindow()
    {
        // The clock is set before the pop-up is loaded because the title is worked out from it.
        // From 12:20 to the event at 14:25 is 125 minutes, shown as 2 hr. 5 min.
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(12, 20)));
        setClock(&clock);
        QueuedReminder queued(907, QStringLiteral("20240315142500"), QStringLiteral("Smith & Sons\r\nabout the offer"));
        const QPointer<frmMsgPopUp> popUp = reminderPopUp(queued.alarm);
        QCOMPARE(popUp->imType, 69);
        QCOMPARE(popUp->imID, 907);
        QCOMPARE(popUp->imFormHeader, QStringLiteral("Reminder"));
        popUp->DisplayPopUpWithAnimation();
        QCOMPARE(popUp->lblFormHeader()->text(), QStringLiteral("Reminder - 2 hr. 5 min. left"));
        // Just the first line of the description goes into the caption, with " ..." standing for
        // the rest. The & is doubled, the way Qt captions write a literal ampersand.
        QCOMPARE(popUp->lblMessage()->text(), QStringLiteral("Smith && Sons ..."));
        QCOMPARE(popUp->lblMsgHeader()->text(), popUp->imDateTime);
        // In the 4500 x 1800 window the buttons sit at (1080, 1400) and (2325, 1400).
        QCOMPARE(popUp->size(), QSize(TwipsToPixels(4500), TwipsToPixels(1800)));
        // The expected position goes through the same rectangle conversion from twips, so the
        // check holds for whatever scale the screen has.
        QCOMPARE(popUp->cmdAlrSnooze()->pos(), TwipsToPixels(QRect(1080, 1400, 1095, 345)).topLeft());
        QCOMPARE(popUp->cmdAlrDismiss()->pos(), TwipsToPixels(QRect(2325, 1400, 1095, 345)).topLeft());
        QVERIFY(popUp->cmdAlrSnooze()->isVisible() && popUp->cmdAlrDismiss()->isVisible());
        QVERIFY(!popUp->cmdMsgReply()->isVisible() && !popUp->cmdMsgClose()->isVisible());
        QCOMPARE(TwipsToPixels(3520), popUp->lblMessage()->width());

        // The title follows the clock on each refresh.
        clock.setNow(QDateTime(QDate(2024, 3, 15), QTime(14, 25, 30)));
        popUp->RefreshFormItems();
        QCOMPARE(popUp->lblFormHeader()->text(), QStringLiteral("Reminder - Now"));
        clock.setNow(QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
        popUp->RefreshFormItems();
        QCOMPARE(popUp->lblFormHeader()->text(), QStringLiteral("Reminder - 5 min. past"));
        QTRY_COMPARE_WITH_TIMEOUT(popUp->curPhase, 3, 2000);
        QVERIFY(QvTest::cutCaptions(popUp).isEmpty());
        QvTest::snap(popUp, area, QStringLiteral("popup-reminder-ampersand"));

        // Without a message the text says so; a reminder gone from the queue closes its window.
        QueuedReminder empty(908, QStringLiteral("20240315142500"), QString());
        const QPointer<frmMsgPopUp> bare = reminderPopUp(empty.alarm);
        QCOMPARE(bare->imText, QStringLiteral("(No Message)"));
        // Simulates a reminder that vanishes while its window is open. The next refresh finds no
        // alarm with that ID and closes the window, even though this one was never displayed.
        userAlarmsByID().RemoveByKey(QStringLiteral("908"));
        bare->RefreshFormItems();
        QCOMPARE(bare->curPhase, 0);
        QTRY_VERIFY(!bare);
    }

    // ---- messages ------------------------------------------------------------------------------

    // Opening a message marks the recipient's copy read, not the sender's; urgent and normal
    // messages look different; the enlarged view shows the whole text.
    void messagesOpenedAndMarkedRead_data() { TestPg::addEngineRows(); }
    void messagesOpenedAndMarkedRead()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(openDatabase(engine, m_dataRoot, QStringLiteral("qv_tst_notify_popups")));
        const int annID = addUser(QStringLiteral("ann"));
        const int bobID = addUser(QStringLiteral("bob"));
        QVERIFY(run(QStringLiteral("UPDATE KS_sysUsers SET realName='Bob Stone' WHERE ID=%1").arg(bobID)).ok);
        // The real name was written straight into the table, so the users have to be reloaded
        // before the objects know it. The dbUser pointers are fetched after the reload, not
        // before.
        currentDatabase().ReloadAllUsers(false);
        dbUser *ann = GetUserByID(annID, false);
        dbUser *bob = GetUserByID(bobID, false);
        // SendMessage is called on the recipient and takes the current user as the sender. Bob is
        // therefore current while sending, and Ann becomes current afterwards to read.
        setCurrentUser(bob);
        QCOMPARE(ann->SendMessage(QStringLiteral("The report is ready.\r\nIt is in the shared folder & signed."), 60, 0,
                                  false),
                 1);
        QCOMPARE(ann->SendMessage(QStringLiteral("Server down!"), 60, 0, true), 1);
        setCurrentUser(ann);
        // Sending stores one row for the sender and one for the recipient. Filtering on Ann's
        // ownership picks her copies, and since IDs rise in the order of sending, the lowest is
        // the normal message and the highest the urgent one.
        const int normalCopy = one(QStringLiteral("SELECT MIN(ID) FROM KS_sysMessages WHERE msgOwnerID=%1").arg(annID)).toInt();
        const int urgentCopy = one(QStringLiteral("SELECT MAX(ID) FROM KS_sysMessages WHERE msgOwnerID=%1").arg(annID)).toInt();

        const QPointer<frmMsgPopUp> normal = new frmMsgPopUp();
        normal->LoadMessageInfo(normalCopy);
        QCOMPARE(normal->imType, 70);
        QCOMPARE(normal->imMsgSender.realName, QStringLiteral("Bob Stone"));
        QVERIFY(!normal->imIsUrgent);
        normal->DisplayPopUpWithAnimation();
        QCOMPARE(normal->lblFormHeader()->text(), QStringLiteral("New Message"));
        QCOMPARE(normal->lblMsgHeader()->text(), QStringLiteral("Bob Stone, ") + normal->imDateTime);
        QCOMPARE(normal->lblMessage()->text(), QStringLiteral("The report is ready. ..."));
        // A message window is 1600 twips high, against 1800 for a reminder.
        QCOMPARE(normal->height(), TwipsToPixels(1600));
        // The first window must be at rest before the second is displayed; otherwise the second
        // would wait for its turn on the delay timer.
        QTRY_COMPARE_WITH_TIMEOUT(normal->curPhase, 3, 2000);
        const QPointer<frmMsgPopUp> urgent = new frmMsgPopUp();
        urgent->LoadMessageInfo(urgentCopy);
        QVERIFY(urgent->imIsUrgent);
        urgent->DisplayPopUpWithAnimation();
        QTRY_COMPARE_WITH_TIMEOUT(urgent->curPhase, 3, 2000);
        // The urgent window stands directly on top of the normal one, its bottom edge touching the
        // other's top edge.
        QCOMPARE(urgent->y() + urgent->height(), normal->y());
        const QImage normalLook = normal->grab().toImage(), urgentLook = urgent->grab().toImage();
        // The upper strip samples the title band, blue for normal and red for urgent. The lower
        // one samples the urgent message's pale orange body.
        QVERIFY(QvTest::holdsColour(normalLook, QRect(5, 5, 50, 15), QColor(28, 72, 170)));
        QVERIFY(QvTest::holdsColour(urgentLook, QRect(5, 5, 50, 15), QColor(196, 30, 30)));
        QVERIFY(QvTest::holdsColour(urgentLook, QRect(5, 60, 10, 20), QColor(255, 229, 196)));
        QVERIFY(QvTest::cutCaptions(normal).isEmpty() && QvTest::cutCaptions(urgent).isEmpty());
        // The picture names don't contain the engine, so a second engine's run would overwrite the
        // first one's files.
        if (engine == QLatin1String("sqlite")) {
            QvTest::snap(normal, area, QStringLiteral("popup-message-normal"));
            QvTest::snap(urgent, area, QStringLiteral("popup-message-urgent"));
        }

        // A click on the excerpt opens it enlarged and marks the recipient's copy read.
        QTest::mouseClick(normal->lblMessage(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(normal->curPhase, 5);
        QCOMPARE(CountVisibleForms(QStringLiteral("frmMsgPopUp")), 1);
        QVERIFY(normal->txtFullMessage()->isVisible());
        // The text edit returns line ends as \n, although the message was sent with \r\n. The & is
        // single here because this is plain text, not a caption.
        QCOMPARE(normal->txtFullMessage()->toPlainText(),
                 QStringLiteral("The report is ready.\nIt is in the shared folder & signed."));
        QVERIFY(normal->cmdMsgReply()->isVisible() && normal->cmdMsgClose()->isVisible());
        QVERIFY(!normal->cmdAlrSnooze()->isVisible());
        // Enlarging one message stops automatic closing for the other open pop-ups too, not just
        // for itself.
        QVERIFY(normal->freezePopUpAutoClose && urgent->freezePopUpAutoClose);
        // The window grows to its enlarged size over time, so the size is awaited while the phase
        // was already 5 right after the click.
        QTRY_COMPARE_WITH_TIMEOUT(normal->size(), QSize(TwipsToPixels(5000), TwipsToPixels(4000)), 2000);
        // The sender's row has the lower ID and comes first. Bob's copy must stay at status 0
        // while Ann's goes to 1.
        QCOMPARE(rows(QStringLiteral("SELECT msgOwnerID, msgStatus FROM KS_sysMessages WHERE msgText LIKE 'The report%' "
                                     "ORDER BY ID")),
                 (QList<QStringList>{{QString::number(bobID), QStringLiteral("0")},
                                     {QString::number(annID), QStringLiteral("1")}}));
        // Ctrl+A selects the whole text.
        normal->txtFullMessage()->setFocus();
        QTest::keyClick(normal->txtFullMessage(), Qt::Key_A, Qt::ControlModifier);
        // Lengths are compared and not the texts, because selectedText() gives a paragraph
        // separator character where toPlainText() gives \n. Both are one character long.
        QCOMPARE(normal->txtFullMessage()->textCursor().selectedText().size(),
                 normal->txtFullMessage()->toPlainText().size());
        QVERIFY(QvTest::cutCaptions(normal).isEmpty());
        if (engine == QLatin1String("sqlite"))
            QvTest::snap(normal, area, QStringLiteral("popup-message-enlarged"));

        // CLOSE unloads it; the urgent one stays unread until opened.
        QTest::mouseClick(normal->cmdMsgClose(), Qt::LeftButton);
        QTRY_VERIFY(!normal);
        // Once the enlarged window is gone, the remaining pop-up may close by itself again.
        QVERIFY(!urgent->freezePopUpAutoClose);
        QCOMPARE(one(QStringLiteral("SELECT msgStatus FROM KS_sysMessages WHERE ID=%1").arg(urgentCopy)), QStringLiteral("0"));
    }

    // A message opened from the main window's message list shows enlarged at once, fully
    // opaque, and is marked read.
    void messageRowOpensEnlarged()
    {
        QVERIFY(openDatabase(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_tst_notify_popups")));
        const int annID = addUser(QStringLiteral("ann"));
        const int bobID = addUser(QStringLiteral("bob"));
        currentDatabase().ReloadAllUsers(false);
        dbUser *ann = GetUserByID(annID, false);
        setCurrentUser(GetUserByID(bobID, false));
        QCOMPARE(ann->SendMessage(QStringLiteral("Lunch at one?"), 60, 0, false), 1);
        setCurrentUser(ann);
        const int copy = one(QStringLiteral("SELECT MAX(ID) FROM KS_sysMessages WHERE msgOwnerID=%1").arg(annID)).toInt();
        // Building the main window also installs its toolbar as the record list controller, which
        // the call below goes through.
        auto window = QvTest::shownWindow();
        QCOMPARE(notificationPopups(), static_cast<NotificationPopups *>(&MsgPopUpRegistry::instance()));
        // Where the list's double-click on a message row leads.
        QCOMPARE(RecordListController::installed(), static_cast<RecordListController *>(window->uctToolBar()));
        RecordListController::installed()->OpenNewMessageWindow(copy);
        QList<frmMsgPopUp *> open = MsgPopUpRegistry::instance().popUps();
        QCOMPARE(open.size(), 1);
        frmMsgPopUp *popUp = open.first();
        QCOMPARE(popUp->imID, copy);
        // Nothing is awaited from here on: this path skips the fade and the growing, so phase,
        // opacity and width must be final as soon as the call returns.
        QCOMPARE(popUp->curPhase, 5);
        QVERIFY(popUp->isVisible());
        QCOMPARE(popUp->windowOpacity(), 1.0);
        QCOMPARE(popUp->width(), TwipsToPixels(5000));
        QCOMPARE(popUp->txtFullMessage()->toPlainText(), QStringLiteral("Lunch at one?"));
        QCOMPARE(one(QStringLiteral("SELECT msgStatus FROM KS_sysMessages WHERE ID=%1").arg(copy)), QStringLiteral("1"));
        QvTest::snap(window.get(), area, QStringLiteral("message-opened-from-main-window"));
        // Destroying the main window unregisters the pop-ups. The picture is taken before that,
        // and the registry is put back afterwards.
        window.reset();
        QCOMPARE(notificationPopups(), nullptr);
        setNotificationPopups(&MsgPopUpRegistry::instance());
    }

    // ---- end to end ----------------------------------------------------------------------------

    // A date-time field with reminders 15 minutes ahead: a record saved 20 minutes before its
    // time gets a queued reminder; the timer's tick pops it up once due, Snooze moves it 10
    // minutes on, it pops again, and Dismiss ends it.
    void fieldReminderFromSaveToDismissal()
    {
        QVERIFY(openDatabase(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_tst_notify_popups")));
        const int annID = addUser(QStringLiteral("ann"));
        currentDatabase().ReloadAllUsers(false);
        setCurrentUser(GetUserByID(annID, false));
        // The snooze length is a preference of the current user, so it is set after Ann has become
        // that user.
        currentUser().prefAlrDefaultSnoozeMin = 10;
        QVERIFY(addUserCatalogs());
        dbColumn *due = nullptr;
        for (dbColumn *column : allColumnsByID()) {
            if (column->colDBname == QLatin1String("KC_Due"))
                due = column;
        }
        QVERIFY(due);
        due->optRemEnabled = true;
        due->optRemActiveByDefault = true;
        // Value 15 with unit 3 means 15 minutes here: a field time of 10:20 gives a fire time of
        // 10:05.
        due->optRemBeforeVal = 15;
        due->optRemBeforeUnit = 3;
        QVERIFY(run(QStringLiteral("INSERT INTO KT_Tasks (KC_Title) VALUES ('Call the bank')")).ok);
        const int recordID = one(QStringLiteral("SELECT MAX(ID) FROM KT_Tasks")).toInt();
        QVERIFY(recordID > 0);

        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 10)));
        setClock(&clock);
        ReadyWindows windows;
        startupSettings().EnableScheduledTasks = true;
        // Loads Ann's alarms from the fresh database, so the count of 1 further down can come from
        // nothing but the field update.
        currentDatabase().ReloadUserAlarms(false);
        QVERIFY(userAlarmsByID().isEmpty());

        // Stands in for saving the record: it takes the column with its new value and the record's
        // ID. The row itself was inserted by plain SQL, which creates no reminder.
        FieldReminderUpdate::UpdateFieldReminders({{due, QStringLiteral("20240315102000")}}, recordID);
        QCOMPARE(userAlarmsByID().Count(), 1);
        dbAlarm *queued = userAlarmsByID().items().first();
        // The ID is kept because later checks look the alarm up in the database and on the pop-up,
        // without relying on the queue's pointer surviving the ticks.
        const int alarmID = queued->ID;
        QVERIFY(alarmID > 0);
        QCOMPARE(queued->alrFireDateTime, QStringLiteral("20240315100500"));
        QCOMPARE(one(QStringLiteral("SELECT alrFireTime FROM KS_sysAlarms WHERE ID=%1").arg(alarmID)),
                 QStringLiteral("20240315100500"));

        // Not due yet: no pop-up.
        reminderTick();
        QVERIFY(MsgPopUpRegistry::instance().popUps().isEmpty());
        // Six minutes later it is.
        clock.setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 6, 10)));
        reminderTick();
        QCOMPARE(MsgPopUpRegistry::instance().popUps().size(), 1);
        QPointer<frmMsgPopUp> popUp = MsgPopUpRegistry::instance().popUps().first();
        QCOMPARE(popUp->imID, alarmID);
        // At 10:06:10 there are 13 minutes and 50 seconds left until 10:20, shown as 14.
        QCOMPARE(popUp->lblFormHeader()->text(), QStringLiteral("Reminder - 14 min. left"));
        // A second tick while it is open shows no second one.
        reminderTick();
        QCOMPARE(MsgPopUpRegistry::instance().popUps().size(), 1);

        QTRY_VERIFY_WITH_TIMEOUT(popUp->cmdAlrSnooze()->isVisible(), 2000);
        QTest::mouseClick(popUp->cmdAlrSnooze(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!popUp);
        // Snooze counts from the current time, not from the old fire time, and drops the seconds:
        // 10:06:10 plus 10 minutes is stored as 10:16:00.
        QCOMPARE(one(QStringLiteral("SELECT alrFireTime FROM KS_sysAlarms WHERE ID=%1").arg(alarmID)),
                 QStringLiteral("20240315101600"));
        reminderTick();
        QVERIFY(MsgPopUpRegistry::instance().popUps().isEmpty());

        // Ten minutes later it pops up again; Dismiss ends it.
        clock.setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 16, 10)));
        reminderTick();
        QCOMPARE(MsgPopUpRegistry::instance().popUps().size(), 1);
        popUp = MsgPopUpRegistry::instance().popUps().first();
        QTRY_VERIFY_WITH_TIMEOUT(popUp->cmdAlrDismiss()->isVisible(), 2000);
        popUp->cmdAlrDismiss()->click();
        QTRY_VERIFY(!popUp);
        QCOMPARE(one(QStringLiteral("SELECT alrStatus FROM KS_sysAlarms WHERE ID=%1").arg(alarmID)), QStringLiteral("5"));
        // Well past both the fire time and the event, so the empty registry shows that the
        // dismissed status holds the reminder back, not the clock.
        clock.setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        reminderTick();
        QVERIFY(MsgPopUpRegistry::instance().popUps().isEmpty());
        due->optRemEnabled = false;
        due->optRemActiveByDefault = false;
    }

    // A reminder made in the real settings dialog for the coming minute pops up on the first
    // reminder tick at or after its time, within two seconds, while the one-second timer ticks
    // on: not before it, and not a tick later.
    void reminderPopsUpWithinATickOfItsTime()
    {
        QVERIFY(openDatabase(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_tst_notify_timing")));
        const int annID = addUser(QStringLiteral("ann"));
        currentDatabase().ReloadAllUsers(false);
        setCurrentUser(GetUserByID(annID, false));
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(15, 40, 37)));
        setClock(&clock);
        ReadyWindows windows;
        startupSettings().EnableScheduledTasks = true;
        currentDatabase().ReloadUserAlarms(false);
        // Shared with the dialog, which saves into this same object; that is how the test can read
        // the new ID from it afterwards.
        auto alarm = std::make_shared<dbAlarm>();
        alarm->alrIsCustom = true;
        alarm->alrStatus = 1;
        alarm->alrUserID = annID;
        alarm->alrEventDateTime = QStringLiteral("20240315160000");
        alarm->alrBeforeVal = 15;
        alarm->alrBeforeUnit = 3;
        // Has to be set up before the dialog opens, because open() doesn't return until the dialog
        // is closed. The callback fills in the fields and saves from inside it.
        QvTest::whenModal([](QDialog *dialog) {
            auto *settings = qobject_cast<frmDBAlarmSettings *>(dialog);
            QVERIFY(settings);
            // Replaces the prepared 16:00 with 15 minutes' notice by 15:42 with none, so the fire
            // time equals the event time.
            settings->cmbEventAt()->setEditText(QStringLiteral("15:42"));
            settings->txtRemBeforeVal()->setText(QStringLiteral("0"));
            settings->txtRemMessage()->setPlainText(QStringLiteral("Call back"));
            settings->cmdSave()->click();
        });
        QVERIFY(DialogRegistry::open(QStringLiteral("frmDBAlarmSettings"), nullptr, {{QStringLiteral("targetAlarm"), alarm}})
                    .opened);
        QCOMPARE(one(QStringLiteral("SELECT alrFireTime FROM KS_sysAlarms WHERE ID=%1").arg(alarm->ID)),
                 QStringLiteral("20240315154200"));
        // The one-second timer from now on: the counter as it stands.
        setGlobalTickCounter(0);
        QDateTime shownAt;
        // Simulated seconds, with no real waiting: 150 of them reach from 15:40:37 to 15:43:07,
        // well past 15:42. The loop ends with the first pop-up and keeps the time at which it
        // appeared.
        for (int second = 0; second < 150 && !shownAt.isValid(); ++second) {
            clock.setNow(clock.now().addSecs(1));
            GlobalTick(1);
            if (!MsgPopUpRegistry::instance().popUps().isEmpty())
                shownAt = clock.now();
        }
        const QDateTime due(QDate(2024, 3, 15), QTime(15, 42));
        QVERIFY(shownAt.isValid());
        // secsTo() is negative once the due time has passed, so this accepts 15:42:00 and
        // 15:42:01. The due time is 83 steps after the start, an odd count; with reminders looked
        // at on even counts, the window comes at step 84, one second late.
        QVERIFY2(shownAt >= due && shownAt.secsTo(due) > -2, qPrintable(shownAt.toString()));
        frmMsgPopUp *popUp = MsgPopUpRegistry::instance().popUps().first();
        QCOMPARE(popUp->imID, alarm->ID);
        QTRY_VERIFY_WITH_TIMEOUT(popUp->cmdAlrDismiss()->isVisible(), 2000);
        QCOMPARE(popUp->lblFormHeader()->text(), QStringLiteral("Reminder - Now"));
        QvTest::snap(popUp, area, QStringLiteral("reminder-on-time"));
    }

    // A record whose title and reminder date change in one save pops up at the new time with
    // its new title, although its reminder had read and kept the old one.
    void resavedRecordPopsUpWithItsNewTitle()
    {
        QVERIFY(openDatabase(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_tst_notify_titles")));
        const int annID = addUser(QStringLiteral("ann"));
        currentDatabase().ReloadAllUsers(false);
        setCurrentUser(GetUserByID(annID, false));
        QVERIFY(addUserCatalogs());
        dbColumn *due = nullptr;
        for (dbColumn *column : allColumnsByID()) {
            if (column->colDBname == QLatin1String("KC_Due"))
                due = column;
        }
        QVERIFY(due && due->parentTable && due->parentTable->primaryColumn);
        QCOMPARE(due->parentTable->primaryColumn->colDBname, QStringLiteral("KC_Title"));
        // Ann may read the tasks and their titles.
        due->parentTable->authSelectAnyUser = due->parentTable->authSelectOwner = true;
        due->parentTable->primaryColumn->authAnyUser = due->parentTable->primaryColumn->authOwner = 2;
        due->optRemEnabled = true;
        due->optRemActiveByDefault = true;
        // With no lead time the reminder fires exactly at the field's own time.
        due->optRemBeforeVal = 0;
        due->optRemBeforeUnit = 3;
        // With this header type the pop-up's text is the record's title, which the last check
        // relies on.
        due->optRemHeaderType = 4;
        QVERIFY(run(QStringLiteral("INSERT INTO KT_Tasks (KC_Title) VALUES ('Call the bank')")).ok);
        const int recordID = one(QStringLiteral("SELECT MAX(ID) FROM KT_Tasks")).toInt();

        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 10)));
        setClock(&clock);
        ReadyWindows windows;
        startupSettings().EnableScheduledTasks = true;
        currentDatabase().ReloadUserAlarms(false);
        FieldReminderUpdate::UpdateFieldReminders({{due, QStringLiteral("20240315100000")}}, recordID);
        QCOMPARE(userAlarmsByID().Count(), 1);
        // The reminder list, or an earlier pop-up, has read the title.
        QCOMPARE(userAlarmsByID().items().first()->alrRecordHeader(), QStringLiteral("Call the bank"));

        // One save: the title and the date.
        QVERIFY(run(QStringLiteral("UPDATE KT_Tasks SET KC_Title = 'Call the insurer' WHERE ID = %1").arg(recordID)).ok);
        // The title is already changed in the table when the reminder is updated for the same
        // column and record. Its fire time moves from 10:00 to 11:00.
        FieldReminderUpdate::UpdateFieldReminders({{due, QStringLiteral("20240315110000")}}, recordID);
        clock.setNow(QDateTime(QDate(2024, 3, 15), QTime(11, 0, 1)));
        reminderTick();
        QCOMPARE(MsgPopUpRegistry::instance().popUps().size(), 1);
        QPointer<frmMsgPopUp> popUp = MsgPopUpRegistry::instance().popUps().first();
        QTRY_VERIFY_WITH_TIMEOUT(popUp->cmdAlrDismiss()->isVisible(), 2000);
        QCOMPARE(popUp->imText, QStringLiteral("Call the insurer"));
        QvTest::snap(popUp, area, QStringLiteral("reminder-new-title"));
        // The column object is shared through the global cache, so its reminder options are
        // switched off again for whatever uses it next.
        due->optRemEnabled = false;
        due->optRemActiveByDefault = false;
        due->optRemHeaderType = 0;
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file and not in
// a header.
QV_TEST_MAIN(tst_notify_popups)
#include "tst_notify_popups.moc"
