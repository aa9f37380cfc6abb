/*
 * Checks reminder fire times, pop-up placement, window texts and message quoting by calling the
 * rule functions directly and comparing what they return or write back. Most tests come in pairs:
 * a function ending in _data fills a table, and the function of the same name runs once per row,
 * with QTEST comparing a result to a named column. Where a result depends on the current time, the
 * test either installs a ManualClock through setClock or passes "now" as an argument. The clock
 * and globalConfig are shared by the whole process, so init and cleanup set them around each row.
 */
#include "TestMain.h"

#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "notify/MessageComposerRules.h"
#include "notify/PopUpRules.h"
#include "notify/ReminderSettingsRules.h"
#include "notify/ReminderTiming.h"
#include "notify/dbAlarm.h"
#include "values/dateData.h"

#include <QFont>

// The time rules of reminders, the stack of pop-ups and the texts of the reminder windows, all
// without a database or a window.
class tst_notify_timing : public QObject
{
    Q_OBJECT

    static QDateTime at(const QString &digits)
    {
        // Takes exactly 14 digits, year to seconds. Other input gives an invalid QDateTime, so a
        // mistyped row shows up as a strange result and not as an error here.
        return QDateTime::fromString(digits, QStringLiteral("yyyyMMddhhmmss"));
    }

    // The value is built as type 22 whatever the row is about. Tests that need another type pass
    // it to the rule separately, as reminderTitles does.
    static dateData valueOf(const QString &digits)
    {
        dateData value;
        value.setDataType(22);
        value.SetDateTimeFromDB(digits, 22);
        return value;
    }

private Q_SLOTS:
    // Qt Test calls this before each data row as well as before each plain test, so a row can't
    // inherit a working hour changed by an earlier one.
    void init() { globalConfig().workingHourStartsAt = 600; }
    // The tests install a clock that is a local variable, so the global pointer has to be
    // withdrawn once the function has returned. Doing it here also covers a failed comparison,
    // which leaves the test function early.
    void cleanup() { setClock(nullptr); }

    // ---- the first fire time and the step after a dismissal ----------------------------------

    void fireTimes_data()
    {
        // The value "recalc" selects RecalculateFirstFireTime; the other value in the rows,
        // "advance", selects AdvanceToNextOccurrence. The columns from wantEvent on hold the four
        // alarm fields expected after the call.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("recur");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("wantEvent");
        QTest::addColumn<QString>("wantFire");
        QTest::addColumn<QString>("wantDays");
        QTest::addColumn<int>("wantStatus");
        const QString none;
        // 2024-03-01 is a Friday.
        QTest::newRow("lead 1 day at the remind-at time")
            << "recalc" << "20240301100000" << "20240310143000" << 0 << none << 1 << 5 << "20240310143000"
            << "20240309090000" << none << 1;
        // A lead in minutes is taken straight off the event: 14:30 less 30 minutes is 14:00. In
        // the row above the lead is in days, so the day moves back to the 9th and the time comes
        // from alrRemindAt, 900, giving 09:00.
        QTest::newRow("lead 30 minutes") << "recalc" << "20240301100000" << "20240310143000" << 0 << none << 30 << 3
                                         << "20240310143000" << "20240310140000" << none << 1;
        // Unit 0 means that no lead applies, whatever the number beside it says. The fire time
        // stays at 12:00 on 5 March, the value fireTimes() put in beforehand.
        QTest::newRow("no lead time keeps the fire time")
            << "recalc" << "20240301100000" << "20240310143000" << 0 << none << 5 << 0 << "20240310143000"
            << "20240305120000" << none << 1;
        // At 07:00 today's 08:00 is still ahead, so the event moves from 1 March to today, 5
        // March, and fires 10 minutes earlier at 07:50.
        QTest::newRow("daily, past event, before its time today")
            << "recalc" << "20240305070000" << "20240301080000" << 5 << none << 10 << 3 << "20240305080000"
            << "20240305075000" << none << 1;
        // Two hours later than in the row above, today's 08:00 has gone by, so the event lands on
        // 6 March.
        QTest::newRow("daily, past event, after its time today")
            << "recalc" << "20240305090000" << "20240301080000" << 5 << none << 10 << 3 << "20240306080000"
            << "20240306075000" << none << 1;
        // Same clock as the row above, but the event is already dated today. It isn't moved even
        // though its time has passed, so the fire time of 07:50 lies in the past as well.
        QTest::newRow("daily, earlier today stays") << "recalc" << "20240305090000" << "20240305080000" << 5 << none
                                                    << 10 << 3 << "20240305080000" << "20240305075000" << none << 1;
        // Marks at positions 1 and 5 of the day string stand for Monday and Friday, counting from
        // Sunday at 0. From Wednesday 13 March the next marked day is Friday the 15th.
        QTest::newRow("weekly from a Wednesday") << "recalc" << "20240313100000" << "20240201090000" << 6
                                                 << "0100010" << 0 << 3 << "20240315090000" << "20240315090000"
                                                 << "0100010" << 1;
        // Friday is marked, but 09:00 has passed at 10:00, so the search goes on over the weekend
        // to Monday 18 March.
        QTest::newRow("weekly from a Friday after its time")
            << "recalc" << "20240315100000" << "20240201090000" << 6 << "0100010" << 0 << 3 << "20240318090000"
            << "20240318090000" << "0100010" << 1;
        // With no day marked the search must still end: it gives the date one week after today,
        // the 20th, and not the weekday of the old event, which was a Thursday.
        QTest::newRow("weekly without a day") << "recalc" << "20240313100000" << "20240201090000" << 6 << "0000000"
                                              << 0 << 3 << "20240320090000" << "20240320090000" << "0000000" << 1;
        // April has no 31st, so the event is clamped to the 30th, while the wanted day "31" is
        // stored in alrRecurDays so that later months can return to it.
        QTest::newRow("monthly on the 31st into April") << "recalc" << "20240415100000" << "20240131090000" << 7
                                                        << none << 0 << 3 << "20240430090000" << "20240430090000"
                                                        << "31" << 1;
        // Recalculating takes the day from the event's own date, so the stored "31" is replaced by
        // "30". Compare the next row, which has the same input.
        QTest::newRow("monthly again from the 30th") << "recalc" << "20240420100000" << "20240430090000" << 7 << "31"
                                                     << 0 << 3 << "20240430090000" << "20240430090000" << "30" << 1;
        // Advancing trusts the stored day instead of the event's date: from 30 April it goes to 31
        // May and "31" survives. Taking the day from the event would leave the reminder on the
        // 30th for good.
        QTest::newRow("monthly dismissed keeps the 31st") << "advance" << "20240420100000" << "20240430090000" << 7
                                                          << "31" << 0 << 3 << "20240531090000" << "20240531090000"
                                                          << "31" << 1;
        // The monthly rule looks at the date and not the time: at 10:00 on the 15th, the 08:00
        // event stays on today instead of moving on to May.
        QTest::newRow("monthly today stays though past its time")
            << "recalc" << "20240415100000" << "20240115080000" << 7 << none << 0 << 3 << "20240415080000"
            << "20240415080000" << "15" << 1;
        // In 2025 the day is clamped to 28 February, and "29" is kept as the wanted day.
        QTest::newRow("yearly 29 February in a common year")
            << "recalc" << "20250210100000" << "20240229090000" << 8 << none << 0 << 3 << "20250228090000"
            << "20250228090000" << "29" << 1;
        // By 10 March 2025 that year's 28 February has passed, so the event goes to 2026.
        QTest::newRow("yearly 29 February passed this year")
            << "recalc" << "20250310100000" << "20240229090000" << 8 << none << 0 << 3 << "20260228090000"
            << "20260228090000" << "29" << 1;
        // Missed days are skipped in one step. From 2 March the next 08:00 that is still ahead at
        // 10:00 on the 5th is on the 6th, so the user isn't shown one reminder per missed day.
        QTest::newRow("daily dismissed three days late") << "advance" << "20240305100000" << "20240302080000" << 5
                                                         << none << 0 << 3 << "20240306080000" << "20240306080000"
                                                         << none << 1;
        // The step starts from the event and not from now: the event on Monday 4 March is still
        // ahead of the clock, yet it moves on to Friday the 8th. The 60 minutes of lead then give
        // 08:00.
        QTest::newRow("weekly dismissed to the next marked day")
            << "advance" << "20240301100000" << "20240304090000" << 6 << "0100010" << 60 << 3 << "20240308090000"
            << "20240308080000" << "0100010" << 1;
        // Without a date there is nothing to compute: the event text is left alone, the fire time
        // becomes "0" and the status goes from 1 to 5.
        QTest::newRow("event no date") << "recalc" << "20240301100000" << "0" << 0 << none << 30 << 3 << "0" << "0"
                                       << none << 5;
        // Text that is not a date ends the same way when advancing, even though the alarm recurs.
        QTest::newRow("recurring event no date dismissed") << "advance" << "20240301100000" << "abc" << 5 << none << 0
                                                           << 3 << "abc" << "0" << none << 5;
    }
    void fireTimes()
    {
        QFETCH(QString, step);
        QFETCH(QString, now);
        QFETCH(QString, event);
        QFETCH(int, recur);
        QFETCH(QString, days);
        QFETCH(int, before);
        QFETCH(int, unit);
        // The clock has to be in place before the rule is called, because neither ReminderTiming
        // function is given the current time.
        ManualClock clock(at(now));
        setClock(&clock);
        dbAlarm alarm;
        alarm.alrStatus = 1;
        alarm.alrEventDateTime = event;
        // A recognisable fire time, so that the row without a lead time can tell "kept" from
        // "computed".
        alarm.alrFireDateTime = QStringLiteral("20240305120000");
        alarm.alrRecurPeriod = recur;
        alarm.alrRecurDays = days;
        alarm.alrBeforeVal = before;
        alarm.alrBeforeUnit = unit;
        // Written as hours and minutes in one number: 900 is 09:00. The rows with a lead in
        // minutes must come out unaffected by it.
        alarm.alrRemindAt = 900;
        if (step == QLatin1String("recalc"))
            ReminderTiming::RecalculateFirstFireTime(alarm);
        else
            ReminderTiming::AdvanceToNextOccurrence(alarm);
        QTEST(alarm.alrEventDateTime, "wantEvent");
        QTEST(alarm.alrFireDateTime, "wantFire");
        QTEST(alarm.alrRecurDays, "wantDays");
        QTEST(alarm.alrStatus, "wantStatus");
    }

    void snoozedFireTimes_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("fire");
        // 10:17:45 plus 5 minutes would be 10:22:45; the seconds are cleared so that the reminder
        // falls on a full minute.
        QTest::newRow("5 minutes, seconds dropped") << "20240315101745" << 5 << 3 << "20240315102200";
        // Hours count from the current time and may cross midnight: 23:10 plus 2 hours is 01:10 on
        // the 16th.
        QTest::newRow("2 hours") << "20240315231000" << 2 << 4 << "20240316011000";
        // From days upwards, the time of day is replaced by the third argument, 600 or 06:00. The
        // late hour of the snooze therefore doesn't push the reminder to the next evening.
        QTest::newRow("tomorrow morning at 23:10") << "20240315231000" << 1 << 5 << "20240316060000";
        QTest::newRow("2 days at 23:10") << "20240315231000" << 2 << 5 << "20240317060000";
        QTest::newRow("1 week") << "20240315101745" << 1 << 6 << "20240322060000";
        // 31 January plus one month is clamped to 29 February, 2024 being a leap year.
        QTest::newRow("1 month") << "20240131101745" << 1 << 7 << "20240229060000";
    }
    void snoozedFireTimes()
    {
        QFETCH(QString, now);
        QFETCH(int, value);
        QFETCH(int, unit);
        ManualClock clock(at(now));
        setClock(&clock);
        QTEST(ReminderTiming::SnoozedFireTime(value, unit, 600), "fire");
        // Runs for every row with another morning time. 1730 must give 17:30, which shows that the
        // argument is read as hours and minutes and not as a count of minutes.
        QCOMPARE(ReminderTiming::SnoozedFireTime(1, 5, 1730), QString(at(now).date().addDays(1).toString("yyyyMMdd") + "173000"));
    }

    // ---- the stack of pop-ups ----------------------------------------------------------------

    void popUpStack_data()
    {
        // A work area of 1600 x 1000 pixels: the right edge at 24000 twips, the base line B at
        // 15000; pop-ups are 4500 wide, so the column stands at left 19500.
        QTest::addColumn<QList<QList<int>>>("others");   // left, top, height (twips)
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("top");
        QTest::newRow("first reminder") << QList<QList<int>>{} << 1800 << true << 15000 - 1800;
        QTest::newRow("first message") << QList<QList<int>>{} << 1600 << true << 15000 - 1600;
        // The new top is the top of the highest pop-up less the new height: 13200 - 1600 = 11600.
        QTest::newRow("next above the first") << QList<QList<int>>{{19500, 13200, 1800}} << 1600 << true << 11600;
        // The gap from 11400 to 13200 would hold exactly 1800, but room above the stack is
        // preferred, so the result is 9600 - 1800 = 7800.
        QTest::newRow("room above before a gap")
            << QList<QList<int>>{{19500, 13200, 1800}, {19500, 9600, 1800}} << 1800 << true << 7800;
        // The highest pop-up is at 1500, too near the top for another 1800, so gaps are searched.
        // Both 6800 to 9600 and 11400 to 13200 are big enough, and the lower one wins. The list is
        // out of order on purpose of the case: the result must not depend on the order of the
        // windows.
        QTest::newRow("a gap when the stack reaches the top")
            << QList<QList<int>>{{19500, 13200, 1800}, {19500, 5000, 1800}, {19500, 1500, 1800}, {19500, 9600, 1800},
                                 {19500, 3200, 1800}}
            << 1800 << true << 11400 - 0;
        // There is no room above 1500, and the free space runs from 5100 down to the base line.
        // The pop-up goes to its lower end, 15000 - 1800 = 13200.
        QTest::newRow("room at the bottom when the lowest closed")
            << QList<QList<int>>{{19500, 1500, 1800}, {19500, 3300, 1800}} << 1800 << true << 13200;
        // Its left edge is 12000 and not 19500, so it isn't part of the column and its height
        // range counts as free.
        QTest::newRow("a dragged window is ignored") << QList<QList<int>>{{12000, 13200, 1800}} << 1800 << true
                                                     << 13200;
        // The eight pop-ups touch each other from 1000 down to 15000, and the 1000 left above them
        // is less than 1800.
        QTest::newRow("nothing fits")
            << QList<QList<int>>{{19500, 1000, 1800}, {19500, 2800, 1800}, {19500, 4600, 1800}, {19500, 6400, 1800},
                                 {19500, 8200, 1800}, {19500, 10000, 1800}, {19500, 11800, 1800}, {19500, 13600, 1400}}
            << 1800 << false << 0;
    }
    void popUpStack()
    {
        QFETCH(QList<QList<int>>, others);
        QFETCH(int, height);
        QFETCH(bool, found);
        QList<PopUpPlace> places;
        for (const QList<int> &o : others)
            places.append({o.at(0), o.at(1), o.at(2)});
        int left = 0, top = 0;
        // The work area is given in pixels with 15 twips per pixel in both directions, while the
        // places, sizes and results are in twips.
        QCOMPARE(PopUpRules::ArrangePopUpStack(places, QRect(0, 0, 1600, 1000), 15, 15, 4500, height, left, top),
                 found);
        // Checked for the failing row too: the left edge must be set even when no top can be
        // found.
        QCOMPARE(left, 19500);
        if (found)
            QTEST(top, "top");
    }

    void reminderLayout()
    {
        const PopUpRules::Layout l = PopUpRules::layout(4500, 1800, 69, QPoint(780, 630), QSize(240, 240));
        QCOMPARE(l.snooze.topLeft(), QPoint(1080, 1400));
        QCOMPARE(l.dismiss.topLeft(), QPoint(2325, 1400));
        QCOMPARE(l.message.width(), 3520);
        QCOMPARE(l.message.topLeft(), QPoint(780, 990));
        // The close button is placed from the right edge: the window's width less the button's own
        // width less a margin of 90.
        QCOMPARE(l.closeButton.topLeft(), QPoint(4500 - 240 - 90, 60));
        QCOMPARE(l.icon.topLeft(), QPoint(300, 650));
        // Height and third argument both differ from the call above, so this check alone doesn't
        // tell which of them moves the icon.
        QCOMPARE(PopUpRules::layout(4500, 1600, 70, QPoint(780, 630), QSize(240, 240)).icon.topLeft(),
                 QPoint(180, 600));
    }

    // ---- the texts of a reminder's pop-up ---------------------------------------------------

    void reminderTitles_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("title");
        // 12:20 to 14:25 is 125 minutes, split into 2 hours and 5 minutes.
        QTest::newRow("2 hr. 5 min. left") << 22 << "20240315142500" << "20240315122000" << "Reminder - 2 hr. 5 min. left";
        QTest::newRow("5 min. past") << 22 << "20240315121500" << "20240315122000" << "Reminder - 5 min. past";
        QTest::newRow("the same minute") << 22 << "20240315122059" << "20240315122000" << "Reminder - Now";
        // Just one second lies between the two times, but a minute boundary does too, so the title
        // counts 1 minute. The row above is the reverse: 59 seconds apart within one minute is
        // "Now".
        QTest::newRow("boundaries, not seconds") << 22 << "20240315122100" << "20240315122059" << "Reminder - 1 min. left";
        // At 60 minutes the text changes to hours and still names the 0 minutes.
        QTest::newRow("60 minutes") << 22 << "20240315132000" << "20240315122000" << "Reminder - 1 hr. 0 min. left";
        QTest::newRow("date-time days") << 22 << "20240318122000" << "20240315122000" << "Reminder - 3 days left";
        // An event of type 20 stands at midnight. Seen from noon, 36 hours ahead reads as 2 days
        // left, while the 36 hours behind in the row for yesterday read as 1 day past.
        QTest::newRow("date the day after tomorrow") << 20 << "20240317000000" << "20240315120000"
                                                     << "Reminder - 2 days left";
        QTest::newRow("date tomorrow seen at noon") << 20 << "20240316000000" << "20240315120000" << "Reminder - Today";
        QTest::newRow("date yesterday seen at noon") << 20 << "20240314000000" << "20240315120000"
                                                     << "Reminder - 1 day past";
        QTest::newRow("unknown type keeps the title") << 0 << "20240314000000" << "20240315120000" << "Reminder";
    }
    void reminderTitles()
    {
        QFETCH(int, dataType);
        QFETCH(QString, event);
        QFETCH(QString, now);
        QTEST(PopUpRules::reminderTitle(dataType, valueOf(event), valueOf(now), QStringLiteral("Reminder")), "title");
    }

    void excerpts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("excerpt");
        QTest::newRow("short line") << "Call Ann" << "Call Ann";
        // Qt labels take a single "&" as the mark of a shortcut key, so it has to be doubled to be
        // shown.
        QTest::newRow("ampersand doubled") << "Smith & Sons" << "Smith && Sons";
        // The first line would fit, but the dots are still added to show that more text follows.
        QTest::newRow("two lines, first fits") << "Call Ann\r\nabout the offer" << "Call Ann ...";
        QTest::newRow("line feed alone") << "Call Ann\nabout the offer" << "Call Ann ...";
        QTest::newRow("ampersand on two lines") << "A & B\r\nrest" << "A && B ...";
    }
    void excerpts()
    {
        QFETCH(QString, text);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9.75);
        // 3520 is the message width that reminderLayout expects from PopUpRules::layout.
        QTEST(PopUpRules::excerpt(text, 3520, font), "excerpt");
        // A long text is cut to the width and ends with "...".
        const QString cut = PopUpRules::excerpt(QString(300, QLatin1Char('x')), 3520, font);
        QVERIFY(cut.endsWith(QStringLiteral("...")));
        QVERIFY(cut.size() < 300);
        // The measured text includes the dots, so the cut has to leave room for them and not just
        // append them to a full line.
        QVERIFY(GetTextWidthForTest(cut, font) <= 3520);
    }

    void enlargedView()
    {
        int offset = 0;
        // The offset is passed by reference and carries over between calls: false adds 10 and true
        // adds 25, so the next line expects 35. The result is the offset times the last argument.
        QCOMPARE(PopUpRules::nextMessageOffset(offset, false, 15), 10 * 15);
        QCOMPARE(PopUpRules::nextMessageOffset(offset, true, 15), 35 * 15);
        int other = 0;
        QCOMPARE(PopUpRules::nextMessageOffset(other, true, 15), 25 * 15);
        int wraps = 190;
        // 190 + 25 = 215 comes back as 15, so the messages start over instead of wandering off the
        // screen.
        QCOMPARE(PopUpRules::nextMessageOffset(wraps, true, 15), 15 * 15);
        // The 5000 x 4000 window is centred and then shifted by 150: (28800 - 5000) / 2 + 150 =
        // 12050 and (16200 - 4000) / 2 + 150 = 6250.
        QCOMPARE(PopUpRules::enlargedPlace(28800, 16200, 150), QRect(12050, 6250, 5000, 4000));
        const QRect from(24300, 13200, 4500, 1600), to(12050, 6250, 5000, 4000);
        // Step 10 must hit the target exactly, without a rounding remainder. Step 5 is halfway for
        // position and size alike, for example x = (24300 + 12050) / 2 = 18175.
        QCOMPARE(PopUpRules::enlargingStep(from, to, 10), to);
        QCOMPARE(PopUpRules::enlargingStep(from, to, 5), QRect(18175, 9725, 4750, 2800));
    }

    // ---- the settings dialog's rules --------------------------------------------------------

    void timeLists()
    {
        const QList<ReminderSettingsRules::Entry> plain = ReminderSettingsRules::timeEntries(false);
        QCOMPARE(plain.size(), 48);
        QCOMPARE(plain.first().text, QStringLiteral("00:00"));
        // The data of an entry is the time as hours and minutes in one number, so 00:30 is 30 and
        // 23:30 is 2330.
        QCOMPARE(plain.at(1).data, 30);
        QCOMPARE(plain.last().text, QStringLiteral("23:30"));
        QCOMPARE(plain.last().data, 2330);
        const QList<ReminderSettingsRules::Entry> twelve = ReminderSettingsRules::timeEntries(true);
        QCOMPARE(twelve.first().text, QStringLiteral("12:00 am"));
        // Hours of one digit are padded with two spaces in the twelve-hour list.
        QCOMPARE(twelve.at(2).text, QStringLiteral("  1:00 am"));
        QCOMPARE(twelve.at(24).text, QStringLiteral("12:00 pm"));
        QCOMPARE(twelve.last().text, QStringLiteral("11:30 pm"));
        QCOMPARE(ReminderSettingsRules::timeListWidth(true), 1300);
        QCOMPARE(ReminderSettingsRules::timeListWidth(false), 1000);
        QCOMPARE(ReminderSettingsRules::timeOfDayOf(QStringLiteral("20240315071500")), 715);
        // A value without a date gives 0, the same number as midnight.
        QCOMPARE(ReminderSettingsRules::timeOfDayOf(QStringLiteral("0")), 0);
    }

    void remindAtEnabling_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("modeOn");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("enabled");
        // With a lead in minutes or hours on a date-time, the reminder's time follows from the
        // event, so there is no separate time to choose.
        QTest::newRow("minutes on a date-time") << true << false << 22 << "30" << 3 << false;
        QTest::newRow("hours on a date-time") << true << false << 22 << "2" << 4 << false;
        QTest::newRow("days above 0") << true << false << 22 << "1" << 5 << true;
        QTest::newRow("weeks above 0") << true << false << 22 << "2" << 6 << true;
        // A lead of 0 days on a date-time leaves the event's own time in force. On a date field,
        // in the next row, the same lead enables the choice.
        QTest::newRow("days of 0") << true << false << 22 << "0" << 5 << false;
        QTest::newRow("a date field") << true << false << 20 << "0" << 5 << true;
        QTest::newRow("mode on") << true << true << 22 << "30" << 3 << true;
        // An inactive reminder overrides everything else: both the mode and the date field would
        // enable the control.
        QTest::newRow("not active") << false << true << 20 << "1" << 5 << false;
    }
    void remindAtEnabling()
    {
        QFETCH(bool, active);
        QFETCH(bool, modeOn);
        QFETCH(int, dataType);
        QFETCH(QString, lead);
        QFETCH(int, unit);
        QTEST(ReminderSettingsRules::remindAtEnabled(active, modeOn, dataType, lead, unit), "enabled");
    }

    void monthDayHints_data()
    {
        QTest::addColumn<int>("recur");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("hint");
        const QString note = QStringLiteral("  (or last day of month if not valid)");
        QTest::newRow("1st") << 7 << "20240301090000" << "Every 1st of each month";
        // 11 takes "th" although it ends in 1, unlike 21 or 31.
        QTest::newRow("11th") << 7 << "20240311090000" << "Every 11th of each month";
        QTest::newRow("22nd") << 7 << "20240322090000" << "Every 22nd of each month";
        QTest::newRow("23rd") << 7 << "20240323090000" << "Every 23rd of each month";
        // Every month has a 28th, so the note about the last day starts with the 29th.
        QTest::newRow("28th, no note") << 7 << "20240328090000" << "Every 28th of each month";
        QTest::newRow("29th with the note") << 7 << "20240329090000" << QString("Every 29th of each month" + note);
        QTest::newRow("31st with the note") << 7 << "20240331090000" << QString("Every 31st of each month" + note);
        // The month's name comes from the system locale, so the expected text is built the same
        // way to pass on machines in any language.
        QTest::newRow("yearly") << 8 << "20240322090000"
                                << QString("Every 22nd of " + QLocale::system().monthName(3, QLocale::LongFormat));
        QTest::newRow("weekly has none") << 6 << "20240322090000" << "";
    }
    void monthDayHints()
    {
        QFETCH(int, recur);
        QFETCH(QString, event);
        QTEST(ReminderSettingsRules::recurHint(recur, valueOf(event)), "hint");
    }

    // ---- the composer's rules ---------------------------------------------------------------

    void quoting_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("quoted");
        const QString head = QStringLiteral("\r\n\r\nOn 15/03/2024 10:20, Ann Lee wrote:\r\n");
        QTest::newRow("one line") << "See you at ten." << QString(head + "> See you at ten.");
        // Plain and empty lines get "> ", while the line that was already quoted gets one more ">"
        // without a space, so nested quotes deepen as ">>".
        QTest::newRow("an earlier quote") << "Fine.\r\n\r\nOn 14/03/2024 09:00, Bob wrote:\r\n> See you?"
                                          << QString(head
                                                     + "> Fine.\r\n> \r\n> On 14/03/2024 09:00, Bob wrote:\r\n>> See you?");
        // Here the quoted line follows an empty first line and is treated as plain text: it
        // becomes "> > old" and not ">> old".
        QTest::newRow("beginning with a quote") << "\r\n> old\r\nnew"
                                                << QString(head + "> \r\n> > old\r\n> new");
    }
    void quoting()
    {
        QFETCH(QString, previous);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9);
        QTEST(MessageComposerRules::QuoteReplyText(previous, QStringLiteral("15/03/2024 10:20"), QStringLiteral("Ann Lee"),
                                                   font),
              "quoted");
    }

    void quoteLimit()
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9);
        // The quote of k lines "ab" and a last line of m characters is 22 + 6k + m long.
        const auto previous = [](int k, int m) {
            QString text;
            for (int i = 0; i < k; ++i)
                text += QStringLiteral("ab\r\n");
            return text + QString(m, QLatin1Char('x'));
        };
        // One-letter date and name keep the heading at 20 characters; with the "> " of the last
        // line that makes the 22 of the formula.
        const auto quote = [&](const QString &text) {
            return MessageComposerRules::QuoteReplyText(text, QStringLiteral("D"), QStringLiteral("N"), font);
        };
        // 5000 characters before the cut.
        const QString cut = quote(previous(829, 4));
        // 22 + 6 * 829 + 4 = 5000 is over the limit. The 4096 include the truncation notice, so
        // the notice must be counted before cutting.
        QCOMPARE(cut.size(), 4096);
        QVERIFY(cut.startsWith(QStringLiteral("\r\n\r\nOn D, N wrote:\r\n> ab\r\n> ab")));
        QVERIFY(cut.endsWith(QStringLiteral("...\r\n[Message truncated due to space limitation]")));
        const QString exact = quote(previous(670, 6));
        // 22 + 6 * 670 + 6 = 4048, which is 4096 less the 48 characters of the notice. A quote of
        // this length must still come through whole.
        QCOMPARE(exact.size(), 4048);
        QVERIFY(exact.endsWith(QStringLiteral("> xxxxxx")));
    }

    void lifeTimes()
    {
        const auto texts = [](const QList<MessageComposerRules::LifeTime> &times) {
            QStringList out;
            for (const auto &time : times)
                out << time.text;
            return out;
        };
        // The limit is in minutes; 52560000 is 36500 days, enough for the whole list including
        // "Keep forever".
        QCOMPARE(texts(MessageComposerRules::lifeTimes(52560000)),
                 (QStringList{"1 hour", "1 day", "1 week", "1 month", "Keep forever"}));
        // 10080 minutes are exactly 7 days, so an entry equal to the limit is still offered.
        const QList<MessageComposerRules::LifeTime> limited = MessageComposerRules::lifeTimes(10080);
        QCOMPARE(texts(limited), (QStringList{"1 hour", "1 day", "1 week"}));
        QCOMPARE(MessageComposerRules::lifeTimeIndex(limited, 1440), 1);
        QCOMPARE(MessageComposerRules::lifeTimeIndex(limited, 90), 2);   // none offers 90: the last one
    }

    void userListSorting()
    {
        // nextSort takes the last column by reference and records the clicked one in it, which is
        // how a later click can tell a repeat from a change of column.
        int last = 0;
        Qt::SortOrder order = Qt::AscendingOrder;
        order = MessageComposerRules::nextSort(last, 1, order);
        QCOMPARE(order, Qt::DescendingOrder);   // the first click on "Real Name" sorts descending
        order = MessageComposerRules::nextSort(last, 1, order);
        QCOMPARE(order, Qt::AscendingOrder);
        order = MessageComposerRules::nextSort(last, 2, order);
        QCOMPARE(order, Qt::AscendingOrder);    // another column starts ascending
        QCOMPARE(last, 2);
    }

private:
    // Defined after the class, once the header for text measuring has been included.
    static double GetTextWidthForTest(const QString &text, const QFont &font);
};

#include "common/TextMeasure.h"

double tst_notify_timing::GetTextWidthForTest(const QString &text, const QFont &font)
{
    return GetTextWidth(text, font);
}

// The moc output is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same translation unit.
QV_TEST_MAIN(tst_notify_timing)
#include "tst_notify_timing.moc"
