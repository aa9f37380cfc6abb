// The date and time editor: its masked keys over three edit patterns, its values and their
// colours, the calendar and the reminder bell. Screenshots under build/screenshots/editors/.

#include "EditorTestHost.h"
#include "EmptyDatabase.h"
#include "GuideFixture.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/ManualClock.h"
#include "data/model/dbDataSet.h"
#include "notify/FieldReminderWriter.h"
#include "notify/dbAlarm.h"
#include "records/editors/ucDateBox.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ControlEnvironment.h"
#include "ui/DialogRegistry.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// These tests drive the date and time editor through real key presses, clicks and focus changes,
// then compare its text, selection, stored value, colour, calendar and bell. A typical test builds
// a database fixture, puts editors on a host window, loads an in-memory record row, shows the host
// and only then focuses a box, because focus is what turns the display form into the edit form.
// The date pattern, clock, reminder writer and registered reminder form are shared by the whole
// program. The test class therefore installs them once, resets the pattern and clock before each
// test, and removes the test doubles at the end.
ucDateBox *dateBox(FieldEditor *editor)
{
    return qobject_cast<ucDateBox *>(editor);
}

// One row of the deals catalog in memory: identifier, record state and the field's stored value.
std::unique_ptr<dbDataSet> row(dbTable *deals, dbColumn *field, int id, int state, const QString &stored)
{
    // The outer list holds one inner list per column, in the same order as the column list:
    // identifier, record state, value. Swapping two entries in only one of the lists would load
    // the state as the value, or the reverse.
    auto data = std::make_unique<dbDataSet>();
    data->LoadDataMatrix(deals, {QVariantList{id}, QVariantList{state}, QVariantList{stored}},
                         {deals->IDColumn, deals->recStatusColumn, field}, false);
    return data;
}

// The edit patterns of the key table.
void usePattern(const QString &pattern)
{
    // This changes the program-wide settings, so it has to run before an editor is created or
    // loaded. Only "mdy12" is told apart: "dmy24" and "time24" give the same settings, and a time
    // test differs by using the Hour field.
    DateSettings &settings = dateSettings();
    settings.timeDisplayFormat12Hour = pattern == QLatin1String("mdy12");
    settings.numericDatePattern = pattern == QLatin1String("mdy12") ? QStringLiteral("mm/dd/yyyy")
                                                                    : QStringLiteral("dd/mm/yyyy");
    settings.dateDisplayOrder = pattern == QLatin1String("mdy12") ? QStringLiteral("MDY") : QStringLiteral("DMY");
}

// Presses the keys of a script: "Home", "End", "Left", "Right", "Up", "Down", "Del", "Bksp",
// "Esc", "^A", "^C", a digit, "A" or "P".
void press(QWidget *box, const QString &script)
{
    // A token that is neither listed here, a single digit nor a ^ combination falls through to the
    // hash's default, key code 0, so a misspelt name presses no useful key instead of failing the
    // test.
    static const QHash<QString, Qt::Key> named = {
        {QStringLiteral("Home"), Qt::Key_Home}, {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("Left"), Qt::Key_Left}, {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Up"), Qt::Key_Up},     {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Del"), Qt::Key_Delete}, {QStringLiteral("Bksp"), Qt::Key_Backspace},
        {QStringLiteral("Esc"), Qt::Key_Escape}, {QStringLiteral("A"), Qt::Key_A},
        {QStringLiteral("P"), Qt::Key_P}};
    // Empty parts are skipped, so an empty script presses nothing and the row checks what focus
    // alone does.
    for (const QString &token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The ^ test comes first and takes just one character after it: "^A" becomes Ctrl with A,
        // while a plain "A" is looked up in the table and sent without a modifier.
        if (token.startsWith(QLatin1Char('^')))
            QTest::keyClick(box, token.at(1).toLatin1(), Qt::ControlModifier);
        else if (token.size() == 1 && token.at(0).isDigit())
            QTest::keyClick(box, Qt::Key(Qt::Key_0 + token.at(0).digitValue()));
        else
            QTest::keyClick(box, named.value(token));
    }
}

int selectionStart(const QLineEdit *box)
{
    // QLineEdit reports -1 as the selection start when nothing is selected. Falling back to the
    // cursor lets an emptied box be expected as start 0, length 0.
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

// A writer of reminders that only counts the fire times it was asked for.
class CountingWriter : public FieldReminderWriter
{
public:
    // The fixed result makes the call visible in the alarm itself: a reminder carrying
    // 20240114080000 went through this writer, and the counter shows how often that happened.
    void RecalculateFirstFireTime(dbAlarm &alarm) override
    {
        ++recalculated;
        alarm.alrFireDateTime = QStringLiteral("20240114080000");
    }
    // Reports success without storing anything, so a reminder never reaches the database through
    // this writer.
    int WriteToDatabase(dbAlarm &) override { return 1; }
    int recalculated = 0;
};

// The command controller of the tests: its save reloads the editor with the saved record, as
// the record window does.
class SavingController : public ListControllerDouble
{
public:
    // The attempt is counted even when it is set to fail. The reload runs only for result 1 and
    // before the method returns, so the caller finds the editor already holding the saved record
    // when it goes on.
    int SaveActiveDW() override
    {
        ++saves;
        if (saveResult == 1 && afterSave)
            afterSave();
        return saveResult;
    }
    int saves = 0;
    int saveResult = 1;
    // May stay empty; it is tested before the call. The function runs inside the bell's click
    // handling, so what it captures must still exist at that moment.
    std::function<void()> afterSave;
};

// The same key registers the double and later clears it, so both places have to use this constant.
const QString reminderForm = QStringLiteral("frmDBAlarmSettings");

} // namespace

// QtTest runs the private slots as tests in the order of their declaration, with init() before
// each one and before each data row. The helpers above the slots section are not run as tests.
class tst_editors_date : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmHiddenTools> m_tools;
    // Every fixture database is built below this folder, which QTemporaryDir removes together with
    // the test object.
    QTemporaryDir m_root;
    // Only its address is handed to setClock(), so it has to stay alive until cleanupTestCase()
    // takes it out again.
    ManualClock m_clock;
    // Holds what was handed to each modal opening of the reminder form, in order. Its size tells
    // whether the form was opened, and its entries give access to the alarm.
    QList<DialogRegistry::Values> m_reminders;

    static void show(EditorTestHost &host)
    {
        // A second call on a visible host does nothing, so it does not place the editors again. An
        // editor added after this point needs its own show(), since Qt leaves children of an
        // already visible parent hidden.
        if (host.isVisible())
            return;
        host.placeAll();
        host.show();
        // A failing QVERIFY returns from this helper only. The failure is recorded, but the
        // calling test carries on with its next line.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QApplication::setActiveWindow(&host);
        // Keyboard focus is given only inside the active window, so the focus helpers depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&host));
    }

    static void focus(ucDateBox *editor)
    {
        // Setting the focus on a box that already has it sends no focus event, and the editor
        // would not react. Leaving first makes each call a real entry into the box.
        if (editor->editBox()->hasFocus())
            leave(editor);
        editor->editBox()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->editBox()->hasFocus());
    }

    static void leave(ucDateBox *editor)
    {
        // Leaving is a step of its own in the tests: it closes the calendar, empties an all-zero
        // date and returns a valid date to its display form.
        editor->editBox()->clearFocus();
        QTRY_VERIFY(!editor->editBox()->hasFocus());
    }

    ucDateBox *addDate(GuideFixture &fx, EditorTestHost &host, const QString &name, int right = 2)
    {
        // The right is 2 for a writable editor and 1 for a read-only one. The cast gives null if
        // the field did not get a date editor, which is why callers check the result before using
        // it.
        return dateBox(host.addEditor(fx.field(name), fx.placement(name), right));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_tools = std::make_unique<frmHiddenTools>();
        setAppRunning(true);
        controlEnvironment().shownInTaskList = true;
        setClock(&m_clock);
        // Stands in for the reminder window, so a click on the bell returns at once instead of
        // waiting in a dialog. Only modal openings are recorded, so a non-modal one would leave
        // the list empty and fail the size checks.
        DialogRegistry::registerForm(reminderForm, [this](QWidget *, bool modal, const DialogRegistry::Values &handed) {
            if (modal)
                m_reminders << handed;
            return DialogRegistry::Values();
        });
    }

    void init()
    {
        // A row with the "mdy12" pattern changes shared settings; without this reset the tests
        // after it would expect day first and get month first.
        usePattern(QStringLiteral("dmy24"));
        // The 41 seconds are there to be dropped: a date picked at this time must be stored as
        // 090000, so a value ending in 41 would show that the seconds were kept.
        m_clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(9, 0, 41)));
        m_reminders.clear();
    }

    void cleanupTestCase()
    {
        // The registered function captures this object, so an empty one replaces it before the
        // object goes away. The steps here undo initTestCase() in reverse order.
        DialogRegistry::registerForm(reminderForm, {});
        setFieldReminderWriter(nullptr);
        setClock(nullptr);
        setAppRunning(false);
        m_tools.reset();
    }

    // ---- keys -----------------------------------------------------------------------------------

    void maskedKeys_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        const QString due = QStringLiteral("20240315093000");
        const QString december = QStringLiteral("20241215093000");
        // Takes plain literals to keep the table readable. The last two numbers are the expected
        // selection: its start as a character index and its length.
        auto add = [](const char *name, const char *pattern, const QString &stored, int right, const char *keys,
                      const char *text, int start, int length) {
            QTest::newRow(name) << QString::fromLatin1(pattern) << stored << right << QString::fromLatin1(keys)
                                << QString::fromLatin1(text) << start << length;
        };
        // The positions count separators. In "15/03/2024 09:30" the digits are at 0, 1, 3, 4, 6 to
        // 9, 11, 12, 14 and 15, and the slashes, space and colon between them are never selected
        // alone.
        add("focus selects the first digit", "dmy24", due, 2, "", "15/03/2024 09:30", 0, 1);
        add("last minute digit stays selected", "dmy24", due, 2, "End 2", "15/03/2024 09:32", 15, 1);
        // The 2 replaces index 0 and the 8 index 1; the selection then jumps over the slash at 2
        // to index 3.
        add("typing moves to the next digit", "dmy24", due, 2, "2 8", "28/03/2024 09:30", 3, 1);
        add("a whole date typed", "dmy24", due, 2, "2 8 0 2 2 0 2 5", "28/02/2025 09:30", 11, 1);
        // End selects 15, the first Left goes to 14 and the second skips the colon to 12, the 9 of
        // the hour. Up neither wraps to 0 nor carries into the tens.
        add("up on 9 changes nothing", "dmy24", due, 2, "End Left Left Up", "15/03/2024 09:30", 12, 1);
        add("down on 0 changes nothing", "dmy24", due, 2, "End Left Left Left Down", "15/03/2024 09:30", 11, 1);
        // Two Rights go from 0 to 1 and over the slash to 3. Up turns the 1 of month 12 into 2 and
        // gives month 22: keys work on one digit and do not check the date as a whole.
        add("up on the month's tens of 12", "dmy24", december, 2, "Right Right Up", "15/22/2024 09:30", 3, 1);
        // With everything selected a digit goes into the first position, leaving the others alone:
        // 15 becomes 75 and the selection moves to index 1.
        add("ctrl+a then a digit", "dmy24", due, 2, "^A 7", "75/03/2024 09:30", 1, 1);
        add("ctrl+a then delete empties", "dmy24", due, 2, "^A Del", "", 0, 0);
        add("ctrl+a then backspace changes nothing", "dmy24", due, 2, "^A Bksp", "15/03/2024 09:30", 0, 16);
        // Three Lefts from 15 lead over 14 and 12 to 11, the leading 0 of the hour. Delete on a 0
        // clears the whole box, not just that digit.
        add("delete on a 0 empties", "dmy24", due, 2, "End Left Left Left Del", "", 0, 0);
        add("delete on a digit puts 0", "dmy24", due, 2, "Del", "05/03/2024 09:30", 0, 1);
        // Same position as for Delete, but Backspace refills the emptied box at once with the
        // fixed clock time, 09:00 on 15 January, and selects the first digit.
        add("backspace on a 0 empties and fills now", "dmy24", due, 2, "End Left Left Left Bksp", "15/01/2024 09:00", 0, 1);
        // The 5 is used up by filling in the current time and is not typed: the day stays 15 and
        // the first digit is still selected.
        add("first key on an empty editor fills now", "dmy24", due, 2, "^A Del 5", "15/01/2024 09:00", 0, 1);
        // Ctrl+A still works in a read-only editor, so the selection ends as all 16 characters
        // while the text keeps its edit form.
        add("read-only: no key changes the text", "dmy24", due, 1, "End 2 Del Up ^A Bksp", "15/03/2024 09:30", 0, 16);
        // Typing past the last minute digit selects one character at 17, while Right in the next
        // row selects both letters. The two expected lengths differ on purpose.
        add("12 hours: last minute digit selects the letter", "mdy12", due, 2, "End 2", "03/15/2024 09:32 am", 17, 1);
        add("12 hours: right onto am/pm", "mdy12", due, 2, "End Right", "03/15/2024 09:30 am", 17, 2);
        // Up is pressed twice to show that it sets pm and does not toggle: a toggle would end on
        // am again.
        add("12 hours: up gives pm", "mdy12", due, 2, "End Right Up Up", "03/15/2024 09:30 pm", 17, 2);
        // The stored 21:30 appears as 09:30 pm, so Down has something to change.
        add("12 hours: down gives am", "mdy12", QStringLiteral("20240315213000"), 2, "End Right Down",
            "03/15/2024 09:30 am", 17, 2);
        add("12 hours: P and A", "mdy12", due, 2, "End Right P", "03/15/2024 09:30 pm", 17, 2);
        add("12 hours: left from the letters", "mdy12", due, 2, "End Right Left", "03/15/2024 09:30 am", 15, 1);
        // The time is stored as 930 without a leading zero; the edit form pads it to 09:30, which
        // puts the first digit at 0 and the last at 4.
        add("time: home", "time24", QStringLiteral("930"), 2, "End Home", "09:30", 0, 1);
        add("time: end", "time24", QStringLiteral("930"), 2, "End", "09:30", 4, 1);
        add("time: typed", "time24", QStringLiteral("930"), 2, "1 4 4 5", "14:45", 4, 1);
    }

    // The edit form is typed position by position; no key inserts a character of its own.
    void maskedKeys()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, stored);
        QFETCH(int, right);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        usePattern(pattern);
        GuideFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
        EditorTestHost host(fx.deals());
        const QString name = pattern == QLatin1String("time24") ? QStringLiteral("Hour") : QStringLiteral("Due");
        ucDateBox *editor = addDate(fx, host, name, right);
        QVERIFY(editor);
        auto data = row(fx.deals(), fx.field(name), 1, 1, stored);
        // The same row serves as the display record and as the original one, so loading finds no
        // difference and the editor starts unmodified.
        editor->LoadSavedValue(*data, *data);
        show(host);
        focus(editor);
        press(editor->editBox(), keys);
        QCOMPARE(editor->editBox()->text(), text);
        QCOMPARE(selectionStart(editor->editBox()), selStart);
        QCOMPARE(int(editor->editBox()->selectedText().size()), selLength);
        // Holds for every row, also where the keys emptied the box or the editor is read-only: the
        // edit form ends by leaving or reloading, not by a key of these scripts.
        QVERIFY(editor->isEditing());
        if (right == 1) {
            // Ctrl+C copies the display text, also from a read-only editor.
            QApplication::clipboard()->clear();
            press(editor->editBox(), QStringLiteral("^C"));
            // The box shows 09:30 while the copy has the hour padded with spaces, so the copied
            // text is built from the value and not taken from the box.
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("15/03/2024   9:30"));
            QVERIFY(!editor->isModified);
        }
    }

    // Typed characters, pasting and Enter never put text into the box; Enter moves on.
    void typedCharactersAreSwallowed()
    {
        GuideFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
        EditorTestHost host(fx.deals());
        ucDateBox *editor = addDate(fx, host, QStringLiteral("Due"));
        auto data = row(fx.deals(), fx.field(QStringLiteral("Due")), 1, 1, QStringLiteral("20240315093000"));
        editor->LoadSavedValue(*data, *data);
        show(host);
        focus(editor);
        // The spy is set up after the focus step, so it counts only what the keys below cause.
        QSignalSpy moves(editor, &FieldEditor::moveToNextControl);
        QApplication::clipboard()->setText(QStringLiteral("xyz"));
        QTest::keyClicks(editor->editBox(), QStringLiteral("ab/:"));
        QTest::keyClick(editor->editBox(), Qt::Key_V, Qt::ControlModifier);
        // Cut and undo are included because QLineEdit handles both itself and would change the
        // text behind the mask.
        QTest::keyClick(editor->editBox(), Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(editor->editBox(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->editBox()->text(), QStringLiteral("15/03/2024 09:30"));
        QTest::keyClick(editor->editBox(), Qt::Key_Return);
        QCOMPARE(moves.size(), 1);
        // Tab leaves the box for the next field.
        auto *other = qobject_cast<QWidget *>(host.addEditor(fx.field(QStringLiteral("Title")), fx.placement(QStringLiteral("Title")), 2));
        // The host is already visible, so the new editor must be shown by hand. Tab needs a
        // visible field to go to, or the focus would come back to the box.
        other->show();
        QTest::keyClick(editor->editBox(), Qt::Key_Tab);
        QVERIFY(!editor->editBox()->hasFocus());
        QVERIFY(!editor->isEditing());
        // The Tab press ended the edit form. It has to be on again before the click, which is
        // expected to select a single digit.
        focus(editor);
        QCOMPARE(editor->editBox()->contextMenuPolicy(), Qt::NoContextMenu);
        // A click selects the digit it lands before.
        QTest::mouseClick(editor->editBox(), Qt::LeftButton, {},
                          QPoint(editor->editBox()->width() / 3, editor->editBox()->height() / 2));
        QCOMPARE(editor->editBox()->selectedText().size(), 1);
    }

    // The record read again while the focus stays in its date (as after a save) shows the
    // display form; the next keys turn the box to the edit form, and what they type is the value.
    void keysAfterAReadingUnderTheFocusEditTheEditForm()
    {
        GuideFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
        EditorTestHost host(fx.deals());
        ucDateBox *due = addDate(fx, host, QStringLiteral("Due"));
        QVERIFY(due);
        auto data = row(fx.deals(), fx.field(QStringLiteral("Due")), 1, 1, QStringLiteral("20240315093000"));
        due->LoadSavedValue(*data, *data);
        // Taken before the first focus, while the box still has its display form, to compare with
        // the text after the second loading.
        const QString shown = due->editBox()->text();
        show(host);
        focus(due);
        QCOMPARE(due->editBox()->text(), QStringLiteral("15/03/2024 09:30"));
        due->LoadSavedValue(*data, *data);
        QVERIFY(due->editBox()->hasFocus());
        // Focus and edit form are separate states: the reload ends editing although the box keeps
        // the focus, and no new focus event comes to start it again. The next key has to do that.
        QVERIFY(!due->isEditing());
        QCOMPARE(due->editBox()->text(), shown);
        press(due->editBox(), QStringLiteral("Home 2 8 0 2"));
        QCOMPARE(due->editBox()->text(), QStringLiteral("28/02/2024 09:30"));
        QVERIFY(due->isEditing());
        // Home puts the selection on the first digit, then 28 fills the day and 02 the month. Year
        // and time come from the loaded value, giving 20240228093000.
        QCOMPARE(due->currentValue(), QStringLiteral("20240228093000"));
        QVERIFY(due->isModified);
        QvTest::snap(&host, QStringLiteral("editors"), QStringLiteral("date-typed-after-reading-under-focus"));
    }

    // ---- values ---------------------------------------------------------------------------------

    void values()
    {
        GuideFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
        EditorTestHost host(fx.deals());
        ucDateBox *start = addDate(fx, host, QStringLiteral("Start"));
        ucDateBox *hour = addDate(fx, host, QStringLiteral("Hour"));
        QVERIFY(start && hour);
        QCOMPARE(start->editMask(), QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(hour->editMask(), QStringLiteral("hh:nn"));
        dbColumn *field = fx.field(QStringLiteral("Start"));

        // Empty: "-1"; 31 April: "0".
        start->LoadDefaultValue(QString());
        QCOMPARE(start->currentValue(), QStringLiteral("-1"));
        QVERIFY(!start->isModified);
        auto april = row(fx.deals(), field, 1, 1, QStringLiteral("20240431"));
        start->LoadSavedValue(*april, *april);
        QCOMPARE(start->currentValue(), QStringLiteral("0"));

        // A stored month 13 shows its digits in the edit form, in red.
        auto disp = fx.dealRow(3, true);
        auto orig = fx.dealRow(3, false);
        host.loadExisting(*disp, *orig);
        QCOMPARE(start->editBox()->text(), QStringLiteral("05/13/2024"));
        QVERIFY(start->isEditing());
        // Colour numbers have red in the lowest byte, so 255 is pure red.
        QCOMPARE(start->textColour(), qint64(255));
        QCOMPARE(start->currentValue(), QStringLiteral("0"));
        QVERIFY(!start->isModified);

        // A default of -1 shows now, not modified.
        start->LoadDefaultValue(-1);
        QCOMPARE(start->editBox()->text(), QStringLiteral("15/01/2024"));
        QCOMPARE(start->currentValue(), QStringLiteral("20240115"));
        QVERIFY(!start->isModified);
        QVERIFY(!start->isEditing());

        // Every focus on a valid value writes the edit form once: one dataChange, not modified.
        start->designObject->optDateFormat = 5;
        start->LoadDefaultValue(-1);
        QCOMPARE(start->editBox()->text(), QStringLiteral("2024-01-15"));
        show(host);
        // Created after loading and showing, so the single change counted below comes from the
        // focus alone.
        QSignalSpy changes(start, &FieldEditor::dataChange);
        focus(start);
        QCOMPARE(changes.size(), 1);
        QVERIFY(!start->isModified);
        // The selected 1 is the first digit of 15/01/2024. In the display form 2024-01-15 it would
        // be a 2, so this also proves that the edit form is in the box.
        QCOMPARE(start->editBox()->selectedText(), QStringLiteral("1"));
        // Day, month and year all 0 is no value: "-1" at once, and empty once left.
        press(start->editBox(), QStringLiteral("0 0 0 0 0 0 0 0"));
        QCOMPARE(start->editBox()->text(), QStringLiteral("00/00/0000"));
        QCOMPARE(start->currentValue(), QStringLiteral("-1"));
        leave(start);
        QCOMPARE(start->editBox()->text(), QString());
        QVERIFY(start->isModified);
        // Only the day 00: invalid, it stays in the edit form in red.
        start->LoadDefaultValue(-1);
        focus(start);
        press(start->editBox(), QStringLiteral("0 0"));
        leave(start);
        QCOMPARE(start->editBox()->text(), QStringLiteral("00/01/2024"));
        QCOMPARE(start->currentValue(), QStringLiteral("0"));
        QCOMPARE(start->textColour(), qint64(255));

        // A writable empty editor fills in now on focus; a protected one stays empty.
        start->LoadDefaultValue(QString());
        focus(start);
        QCOMPARE(start->editBox()->text(), QStringLiteral("15/01/2024"));
        // Filling in the current date counts as a change by the user, in contrast to a default of
        // -1, which shows the same date unmodified.
        QVERIFY(start->isModified);
        QVERIFY(!start->calendar()->isHidden());
        leave(start);
        QVERIFY(start->calendar()->isHidden());
        // State 2 is a write-protected record. The editor has the writable right 2, so it is the
        // record state alone that keeps the date and the calendar away.
        auto empty = row(fx.deals(), field, 1, 2, QString());
        start->LoadSavedValue(*empty, *empty);
        focus(start);
        QCOMPARE(start->editBox()->text(), QString());
        QVERIFY(start->calendar()->isHidden());
        leave(start);
        QVERIFY(!start->isModified);
        QCOMPARE(start->currentValue(), QStringLiteral("-1"));

        // A time: at least 150 wide, the full control width, never a bell.
        fx.field(QStringLiteral("Hour"))->optRemEnabled = true;
        auto time = row(fx.deals(), fx.field(QStringLiteral("Hour")), 1, 1, QStringLiteral("930"));
        hour->LoadSavedValue(*time, *time);
        QCOMPARE(hour->editBox()->text().trimmed(), QStringLiteral("9:30"));
        QCOMPARE(hour->currentValue(), QStringLiteral("930"));
        QVERIFY(hour->bellButton()->isHidden());
        QCOMPARE(hour->twipsGeometry(hour->editBox()).width(), 3000.0);
        const QRectF box = hour->twipsGeometry(hour->editBox());
        // Without a bell the menu button starts directly at the right edge of the box.
        QCOMPARE(hour->FieldMenuButtonPosX(), box.left() + box.width());
        QCOMPARE(hour->FieldMenuButtonPosY(), 45.0);
    }

    // The created-on field never enters the edit form; a discarded record paints grey with a flat
    // box on the button face, its valid value black; AutoExpand widens the box.
    void builtInFieldsStatesAndWidths()
    {
        GuideFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
        EditorTestHost host(fx.deals());
        dbColumn *created = fx.deals()->dbColsByName.value(QStringLiteral("sysCreatedOn"));
        QVERIFY(created && created->columnType == 3);
        // The editor gets the writable right and the placement of an ordinary date field, so what
        // blocks editing below comes from the column itself.
        auto *stamp = dateBox(host.addEditor(created, fx.placement(QStringLiteral("Due")), 2));
        QVERIFY(stamp);
        auto data = row(fx.deals(), created, 1, 1, QStringLiteral("20240301101500"));
        stamp->LoadSavedValue(*data, *data);
        show(host);
        focus(stamp);
        QVERIFY(!stamp->isEditing());
        QVERIFY(stamp->calendar()->isHidden());
        // After the focus the text is still what the value formats to for display, computed here
        // by the same function and not written out.
        QCOMPARE(stamp->editBox()->text(), stamp->value().GetFormattedDateTime(stamp->designObject->optDateFormat, 22));
        QVERIFY(!stamp->isWritable());

        // A copy is widened, which leaves the fixture's own placement as it was.
        dbDesObject wide = *fx.placement(QStringLiteral("Start"));
        wide.controlWidth = 2400;
        wide.totWidth = 3600;
        auto *start = dateBox(host.addEditor(fx.field(QStringLiteral("Start")), &wide, 2));
        // Of the 2400 wide control the box gets 1890; the other 510 are left for the bell and its
        // gap.
        QCOMPARE(start->twipsGeometry(start->editBox()).width(), 1890.0);
        QVERIFY(start->FieldMenuButtonPosX() > 0);
        // Widening adds 735 to the box, and the bell has to move along, staying 45 to the right of
        // its edge.
        host.expand(start, 600, std::nullopt);
        QCOMPARE(start->twipsGeometry(start->editBox()).width(), 2625.0);
        const QRectF bell = start->twipsGeometry(start->bellButton());
        QCOMPARE(bell.left(), start->twipsGeometry(start->editBox()).right() + 45);

        // State 3 is a discarded record: the bell is hidden and the box read-only. State 0 below
        // differs in both points, with a visible but greyed bell and a disabled box.
        auto discarded = row(fx.deals(), fx.field(QStringLiteral("Start")), 1, 3, QStringLiteral("20240301"));
        start->LoadSavedValue(*discarded, *discarded);
        QVERIFY(!start->appearanceFlag());
        // 8421504 is 128 in each of the three colour bytes (128 × 65536 + 128 × 256 + 128), a
        // medium grey.
        QCOMPARE(ColourNumber(start->labelObject()->palette().color(QPalette::Active, QPalette::WindowText)), 8421504);
        QCOMPARE(start->textColour(), qint64(0));
        QVERIFY(start->bellButton()->isHidden());
        QVERIFY(start->editBox()->isReadOnly());
        auto deactivated = row(fx.deals(), fx.field(QStringLiteral("Start")), 1, 0, QStringLiteral("20240301"));
        start->LoadSavedValue(*deactivated, *deactivated);
        QVERIFY(!start->bellButton()->isHidden());
        QCOMPARE(start->bellPicture(), QStringLiteral("bell-disabled"));
        QVERIFY(!start->editBox()->isEnabled());
        // The active state is loaded last into the same editor, which shows that nothing of the
        // discarded and deactivated looks is left behind.
        auto active = row(fx.deals(), fx.field(QStringLiteral("Start")), 1, 1, QStringLiteral("20240301"));
        start->LoadSavedValue(*active, *active);
        QVERIFY(start->appearanceFlag());
        QCOMPARE(start->bellPicture(), QStringLiteral("bell"));
        // With a bell present the menu button moves behind it, not directly behind the box as for
        // a time.
        QCOMPARE(start->FieldMenuButtonPosX(), start->twipsGeometry(start->bellButton()).right());
    }

    // ---- calendar -------------------------------------------------------------------------------

    // A pick sets the date: an editor without a valid time takes the current one (seconds 0), a
    // valid time stays; the calendar closes and the focus stays in the box. A value before 1800
    // shows the calendar at 1800.
    void calendarPick()
    {
        GuideFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
        EditorTestHost host(fx.deals());
        ucDateBox *due = addDate(fx, host, QStringLiteral("Due"));
        ucDateBox *start = addDate(fx, host, QStringLiteral("Start"));
        auto data = row(fx.deals(), fx.field(QStringLiteral("Due")), 1, 1, QStringLiteral("20240315093000"));
        due->LoadSavedValue(*data, *data);
        show(host);
        focus(due);
        QVERIFY(!due->calendar()->isHidden());
        QVERIFY(!due->calendarFrame()->isHidden());
        QCOMPARE(due->calendar()->selectedDate(), QDate(2024, 3, 15));
        // Emitting the widget's own signal tests the connection to the editor as well, without
        // having to find the day's cell on the screen.
        emit due->calendar()->clicked(QDate(2024, 5, 20));
        QCOMPARE(due->editBox()->text(), QStringLiteral("20/05/2024 09:30"));
        // The loaded time 09:30 is valid, so only the date part changes.
        QCOMPARE(due->currentValue(), QStringLiteral("20240520093000"));
        QVERIFY(due->calendar()->isHidden());
        QVERIFY(due->calendarFrame()->isHidden());
        QVERIFY(due->editBox()->hasFocus());
        QVERIFY(due->isModified);

        // No value: the picked day at the current time.
        press(due->editBox(), QStringLiteral("^A Del"));
        QCOMPARE(due->currentValue(), QStringLiteral("-1"));
        // Calls the handler directly, since the calendar was closed by the pick before.
        due->mCalendar_DateClick(QDate(2024, 6, 3));
        QCOMPARE(due->editBox()->text(), QStringLiteral("03/06/2024 09:00"));
        QCOMPARE(due->currentValue(), QStringLiteral("20240603090000"));

        auto old = row(fx.deals(), fx.field(QStringLiteral("Start")), 1, 1, QStringLiteral("17500610"));
        start->LoadSavedValue(*old, *old);
        // Only the year is raised to 1800 for the calendar; month and day stay 10 June. The
        // editor's value keeps 1750, so showing the calendar does not change the record.
        QCOMPARE(start->calendar()->selectedDate(), QDate(1800, 6, 10));
        QCOMPARE(start->currentValue(), QStringLiteral("17500610"));
        // Escape closes the calendar; the focus stays.
        focus(start);
        QVERIFY(!start->calendar()->isHidden());
        press(start->editBox(), QStringLiteral("Esc"));
        QVERIFY(start->calendar()->isHidden());
        QVERIFY(start->editBox()->hasFocus());
        // A read-only date opens no calendar.
        auto *readOnly = dateBox(host.addEditor(fx.field(QStringLiteral("Start")), fx.placement(QStringLiteral("Start")), 1));
        // Uses the row with the year 1750, a valid value, so the closed calendar is due to the
        // right 1 and not to missing data.
        readOnly->LoadSavedValue(*old, *old);
        readOnly->show();
        focus(readOnly);
        QVERIFY(readOnly->calendar()->isHidden());
    }

    // ---- the bell -------------------------------------------------------------------------------

    void bell()
    {
        GuideFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
        dbColumn *field = fx.field(QStringLiteral("Start"));
        EditorTestHost host(fx.deals());
        ucDateBox *start = addDate(fx, host, QStringLiteral("Start"));
        QVERIFY(start);
        show(host);
        SavingController controller;
        PromptResponder prompts;
        CountingWriter writer;
        setFieldReminderWriter(&writer);

        // An invalid value only warns.
        auto april = row(fx.deals(), field, 1, 1, QStringLiteral("20240431"));
        start->LoadSavedValue(*april, *april);
        QVERIFY(!start->bellButton()->isHidden());
        QCOMPARE(start->bellPicture(), QStringLiteral("bell-disabled"));
        // Answers are given before the click, because the prompt is asked and answered inside the
        // mouse event.
        prompts.answer(ibrOk);
        QTest::mouseClick(start->bellButton(), Qt::LeftButton);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Invalid time information"));
        QCOMPARE(prompts.asked()[0].message, QStringLiteral("Please enter a valid date-time information!"));
        QCOMPARE(prompts.asked()[0].msgType, 1);
        QVERIFY(m_reminders.isEmpty());

        // A new record asks to save first; Yes saves (the window reloads the saved record) and
        // opens a new reminder of the field for every user.
        prompts.clear();
        // A default value stands for a record that has not been saved, and so has no identifier a
        // reminder could refer to. That is why the bell asks to save first.
        start->LoadDefaultValue(-1);
        controller.afterSave = [&] {
            // The saved record comes back with identifier 5. Finding 5 in the alarm below proves
            // that the bell reads the identifier after the save and not before.
            auto saved = row(fx.deals(), field, 5, 1, QStringLiteral("20240115"));
            start->LoadSavedValue(*saved, *saved);
        };
        prompts.answer(ibrYes);
        QTest::mouseClick(start->bellButton(), Qt::LeftButton);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Record Modified"));
        QCOMPARE(prompts.asked()[0].message, QStringLiteral("The record should be saved first in order to set reminder "
                                                            "properties.\nDo you want to save?"));
        QCOMPARE(prompts.asked()[0].buttonSet, 2);
        QCOMPARE(prompts.asked()[0].defaultButton, int(ibrYes));
        QCOMPARE(controller.saves, 1);
        QCOMPARE(m_reminders.size(), 1);
        auto alarm = DialogRegistry::value<std::shared_ptr<dbAlarm>>(m_reminders[0], QStringLiteral("targetAlarm"));
        QVERIFY(alarm);
        // The field has no time, so its stored 20240115 is completed with 000000 for the event.
        QCOMPARE(alarm->alrEventDateTime, QStringLiteral("20240115000000"));
        QCOMPARE(alarm->alrRecordID, 5);
        QCOMPARE(alarm->alrColumnID, field->ID);
        // User 0 marks a reminder for every user; the fixture's field is set that way until
        // optRemAllUsers is switched off further down.
        QCOMPARE(alarm->alrUserID, 0);
        QCOMPARE(alarm->alrStatus, 1);
        QCOMPARE(alarm->alrRemindAt, 800);
        QCOMPARE(alarm->alrBeforeVal, 1);
        QCOMPARE(alarm->alrBeforeUnit, 5);
        QCOMPARE(writer.recalculated, 1);
        QCOMPARE(alarm->alrFireDateTime, QStringLiteral("20240114080000"));

        // A failed save says so and opens nothing; No does nothing.
        prompts.clear();
        m_reminders.clear();
        start->LoadDefaultValue(-1);
        controller.saveResult = -1;
        // Two answers are lined up, used in order: Yes for the question about saving, OK for the
        // message that it failed.
        prompts.answer(ibrYes);
        prompts.answer(ibrOk);
        QTest::mouseClick(start->bellButton(), Qt::LeftButton);
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked()[1].title, QStringLiteral("Save"));
        QCOMPARE(prompts.asked()[1].message, QStringLiteral("Could not save record!"));
        QCOMPARE(prompts.asked()[1].msgType, 2);
        // The list of prompts is not cleared here, so the next question is the third. The failed
        // save left the record unsaved, so the same question comes again without a new loading.
        prompts.answer(ibrNo);
        QTest::mouseClick(start->bellButton(), Qt::LeftButton);
        QCOMPARE(prompts.asked().size(), 3);
        QVERIFY(m_reminders.isEmpty());
        controller.saveResult = 1;

        // An existing reminder is opened as it is; a user's own one when the field is not for
        // every user.
        const int stored = EmptyDatabase::insertRow(17, {{QStringLiteral("alrType"), 0},
                                                         {QStringLiteral("alrStatus"), 4},
                                                         {QStringLiteral("alrColumnID"), field->ID},
                                                         {QStringLiteral("alrRecordID"), 1},
                                                         {QStringLiteral("alrUserID"), 7},
                                                         {QStringLiteral("alrEventTime"), QStringLiteral("20240301000000")}});
        QVERIFY(stored > 0);
        auto disp = fx.dealRow(1, true);
        auto orig = fx.dealRow(1, false);
        start->LoadSavedValue(*disp, *orig);
        prompts.clear();
        QTest::mouseClick(start->bellButton(), Qt::LeftButton);
        // The record is already saved, so the bell opens the form without asking.
        QCOMPARE(prompts.asked().size(), 0);
        QCOMPARE(m_reminders.size(), 1);
        alarm = DialogRegistry::value<std::shared_ptr<dbAlarm>>(m_reminders[0], QStringLiteral("targetAlarm"));
        QVERIFY(alarm);
        QCOMPARE(alarm->alrStatus, 4);
        QCOMPARE(alarm->alrEventDateTime, QStringLiteral("20240301000000"));
        // The count is still the one from the new reminder above: opening a stored reminder does
        // not work out its fire time again.
        QCOMPARE(writer.recalculated, 1);

        // Without a writer a new reminder still opens, its fire time not worked out.
        setFieldReminderWriter(nullptr);
        m_reminders.clear();
        // The only change that turns the user of a new reminder from 0 into the current user, 7.
        // Record 2 has no stored reminder, so a new one is made.
        field->optRemAllUsers = false;
        auto other = row(fx.deals(), field, 2, 1, QStringLiteral("20240601"));
        start->LoadSavedValue(*other, *other);
        QTest::mouseClick(start->bellButton(), Qt::LeftButton);
        QCOMPARE(m_reminders.size(), 1);
        alarm = DialogRegistry::value<std::shared_ptr<dbAlarm>>(m_reminders[0], QStringLiteral("targetAlarm"));
        QCOMPARE(alarm->alrUserID, 7);
        QCOMPARE(alarm->alrEventDateTime, QStringLiteral("20240601000000"));

        // A read-only editor and a deactivated record do nothing.
        m_reminders.clear();
        auto *readOnly = dateBox(host.addEditor(field, fx.placement(QStringLiteral("Start")), 1));
        readOnly->LoadSavedValue(*other, *other);
        readOnly->show();
        QTest::mouseClick(readOnly->bellButton(), Qt::LeftButton);
        auto deactivated = row(fx.deals(), field, 2, 0, QStringLiteral("20240601"));
        start->LoadSavedValue(*deactivated, *deactivated);
        QVERIFY(!start->bellButton()->isHidden());
        // The handler is called directly, so the check does not depend on whether the button of a
        // deactivated record takes a click.
        start->cmdAlarmConfig_Click();
        QCOMPARE(prompts.asked().size(), 0);
        QVERIFY(m_reminders.isEmpty());
    }

    // ---- pictures -------------------------------------------------------------------------------

    // The calendar open under a date-and-time field, over the fields below; the record states 0
    // to 3 and an invalid value.
    void pictures()
    {
        GuideFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
        {
            // The block closes the first host before the second one opens, so the two windows do
            // not compete for the focus or overlap in the pictures.
            EditorTestHost host(fx.deals());
            for (const char *name : {"Title", "Firm", "Start", "Due", "Hour", "Tags", "Mail"})
                host.addEditor(fx.field(QLatin1String(name)), fx.placement(QLatin1String(name)), 2);
            auto disp = fx.dealRow(1, true);
            auto orig = fx.dealRow(1, false);
            host.loadExisting(*disp, *orig);
            show(host);
            auto *due = dateBox(host.editorOf(fx.field(QStringLiteral("Due"))));
            focus(due);
            QVERIFY(!due->calendar()->isHidden());
            // The calendar lies over the window in its full size, its frame around it, and takes
            // none of the editor's room: the editor's clicks stay within its box and bell.
            QFrame *frame = due->calendarFrame();
            // The frame belongs to the host and not to the editor. As a child of the editor it
            // would be cut off at the editor's edges.
            QCOMPARE(frame->parentWidget(), static_cast<QWidget *>(&host));
            QVERIFY(host.rect().contains(frame->geometry()));
            QCOMPARE(due->calendar()->size(), due->calendar()->sizeHint());
            // The calendar's geometry is relative to its frame, so it is moved by the frame's
            // position to compare both in host coordinates.
            QVERIFY(frame->geometry().contains(due->calendar()->geometry().translated(frame->pos())));
            // The mask is the region in which a widget takes clicks. The frame's centre lies
            // outside it, so clicks there do not land on the editor.
            QVERIFY(!due->mask().contains(due->mapFrom(&host, frame->geometry().center())));
            QvTest::snap(&host, QStringLiteral("editors"), QStringLiteral("date-calendar"));
            leave(due);
            QVERIFY(frame->isHidden());
        }

        EditorTestHost host(fx.deals());
        // Keeps the changed copies alive while the editors are in use, since addEditor() is given
        // a plain pointer to each.
        std::vector<std::unique_ptr<dbDesObject>> placements;
        QList<ucDateBox *> editors;
        for (int i = 0; i < 5; ++i) {
            auto placement = std::make_unique<dbDesObject>(*fx.placement(QStringLiteral("Due")));
            // Rows are 600 twips apart, starting at 120: 120, 720, 1320, 1920 and 2520. The host's
            // height further down uses the same numbers.
            placement->posY = float(120 + i * 600);
            editors << dateBox(host.addEditor(fx.field(QStringLiteral("Due")), placement.get(), 2));
            placements.push_back(std::move(placement));
        }
        const QStringList captions = {QStringLiteral("0 deactivated"), QStringLiteral("1 active"),
                                      QStringLiteral("2 write-protected"), QStringLiteral("3 discarded"),
                                      QStringLiteral("invalid value")};
        for (int i = 0; i < 5; ++i) {
            // The first four rows use their index as the record state. The fifth is an active
            // record with 31 February, so its red comes from the value and not from the state.
            auto data = row(fx.deals(), fx.field(QStringLiteral("Due")), 1, i < 4 ? i : 1,
                            i < 4 ? QStringLiteral("20240315093000") : QStringLiteral("20240231093000"));
            editors[i]->LoadSavedValue(*data, *data);
        }
        // Has to come before the captions, because it places the editors whose positions the
        // captions are aligned to.
        show(host);
        for (int i = 0; i < 5; ++i) {
            auto *caption = new QLabel(captions[i], &host);
            caption->move(editors[i]->x() + TwipsToPixels(4200 + 420), editors[i]->y() + TwipsToPixels(75));
            caption->show();
        }
        // Makes room for the captions on the right and for five rows of 600 below the top margin
        // of 120.
        host.resize(host.width() + 150, TwipsToPixels(120 + 5 * 600));
        QCOMPARE(editors[4]->textColour(), qint64(255));
        // The box never had the focus: an invalid value is put into the edit form on loading, so
        // the wrong digits can be seen.
        QCOMPARE(editors[4]->editBox()->text(), QStringLiteral("31/02/2024 09:30"));
        QvTest::snap(&host, QStringLiteral("editors"), QStringLiteral("date-states"));
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code has to be included after it.
QV_TEST_MAIN(tst_editors_date)
#include "tst_editors_date.moc"
