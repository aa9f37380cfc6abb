// The table rules of the field property dialog without a window: the shown and enabled state of
// its controls per data type, kind, task, filter, compute task and reminder setting; the
// description texts; the relationship wording; the fixed lists; the decimal count; the titles
// proposed for a relationship.

#include "TestMain.h"

#include "app/InitGlobals.h"
#include "common/LocaleValues.h"
#include "designers/fields/ColumnPropertiesRules.h"

#include <limits>

using Rules = ColumnPropertiesRules;

namespace {

// "name+s" shown, "name-s" hidden, "name+e" enabled, "name-e" disabled, "name" not governed.
QString describe(const Rules::ControlStates &states, const QString &name)
{
    // The result has up to two suffixes, the shown part before the enabled part, so expected
    // strings must keep that order. A control that is shown but disabled reads
    // "txtDefaultValue+s-e", and one whose visibility is left open reads "cmbTextFilter+e". An
    // entry with neither part set gives the bare name, the same as a missing entry.
    const auto found = states.constFind(name);
    if (found == states.constEnd())
        return name;
    QString text = name;
    if (found->shown)
        text += *found->shown ? QStringLiteral("+s") : QStringLiteral("-s");
    if (found->enabled)
        text += *found->enabled ? QStringLiteral("+e") : QStringLiteral("-e");
    return text;
}

// Lists the names that the states explicitly show, in the order of the names argument and not of
// the map. An entry that only decides the enabled state counts as not shown, as does a missing
// one.
QStringList shownAmong(const Rules::ControlStates &states, const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names) {
        const auto found = states.constFind(name);
        if (found != states.constEnd() && found->shown.value_or(false))
            shown << name;
    }
    return shown;
}

// The order matters: shownAmong keeps it, so the expected frame lists in the test rows have to
// follow it. A frame that is not listed here goes unnoticed in the frame comparisons.
const QStringList frames = {QStringLiteral("fraGenDetails"),        QStringLiteral("fraNumDetails"),
                            QStringLiteral("fraMathDetails"),       QStringLiteral("fraDateTimeDetails"),
                            QStringLiteral("fraOptionListDetails"), QStringLiteral("fraXrefDetails"),
                            QStringLiteral("fraFileDetails")};
// The same order rule holds for these names, which are checked next to the frames in
// layoutByDataType.
const QStringList balloons = {QStringLiteral("uctQuickTips1"), QStringLiteral("uctQuickTips2"),
                              QStringLiteral("uctQuickTips3"), QStringLiteral("uctQuickTips4"),
                              QStringLiteral("uctQuickTips5")};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. Apart from the interface charset, which
// turkishUpperCase changes and puts back, the tests hand their input over as arguments.
class tst_fields_rules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other tests, so the global tables are filled before the
    // first rule is asked.
    void initTestCase() { FillGlobalTables(); }

    // Each row sets only the data type and the kind; the other layout inputs keep their defaults.
    // The frames and balloons columns are complete lists, while the states column samples single
    // controls in the notation of describe.
    void layoutByDataType_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QStringList>("balloons");
        QTest::addColumn<QStringList>("states");
        // Turns a braced list of plain literals into the QStringList that the columns need. f({})
        // gives an empty list, which in the frames or balloons column means that none of them may
        // be shown.
        const auto f = [](std::initializer_list<const char *> names) {
            QStringList list;
            for (const char *name : names)
                list << QLatin1String(name);
            return list;
        };
        // Shown and enabled are decided independently: chcDicGuideActive is expected to be hidden
        // and yet enabled.
        QTest::newRow("1 small text") << 1 << 0 << f({"fraGenDetails"})
                                      << f({"uctQuickTips1", "uctQuickTips2", "uctQuickTips5"})
                                      << f({"txtColName+e", "cmbSelectXType-s", "cmbTextFilter+e", "cmbUniqueness+e",
                                            "txtDefaultValue+s+e", "cmbDefaultValue-s", "txtMaskString-s",
                                            "cmbTextCase+s", "chcUseIndex+s", "chcDicGuideActive-s+e",
                                            "lblDefaultValue+e", "lblTextFilter+e", "lblUniqueness+e"});
        // Long text keeps the default value box visible but disabled, unlike small text where it
        // can be edited, and it loses the text case box as well.
        QTest::newRow("2 long text") << 2 << 0 << f({"fraGenDetails"}) << f({"uctQuickTips1", "uctQuickTips5"})
                                     << f({"cmbTextFilter-e", "cmbUniqueness-e", "txtDefaultValue+s-e",
                                          "cmbTextCase-s", "txtMaskString-s", "chcUseIndex+s", "lblDefaultValue-e"});
        QTest::newRow("10 integer") << 10 << 0 << f({"fraGenDetails", "fraNumDetails"})
                                    << f({"uctQuickTips1", "uctQuickTips5"})
                                    << f({"cmbUniqueness+e", "txtDefaultValue+s+e", "fraNumDigits+s", "chcDecFixed-e",
                                         "lblDigits-e", "chcUseIndex+s"});
        // Same data type as the integer row above. Kind 3 alone takes away the fifth balloon and
        // hides the index check box.
        QTest::newRow("10 record id") << 10 << 3 << f({"fraGenDetails", "fraNumDetails"}) << f({"uctQuickTips1"})
                                      << f({"chcUseIndex-s"});
        // Here chcDecFixed is enabled while the decimal count and its spin control stay disabled.
        // In the integer row chcDecFixed is disabled too.
        QTest::newRow("11 decimal") << 11 << 0 << f({"fraGenDetails", "fraNumDetails"})
                                    << f({"uctQuickTips1", "uctQuickTips3", "uctQuickTips5"})
                                    << f({"txtDefaultValue+s+e", "chcDecFixed+e", "lblDigits+e",
                                         "txtDecimalCount-e", "updownDecimalCount-e"});
        // The math controls expected here agree with the "compute task 0" row of
        // layoutByChoice_data: expression and digits shown, data path hidden but still enabled.
        QTest::newRow("16 computed") << 16 << 2 << f({"fraGenDetails", "fraMathDetails"})
                                     << f({"uctQuickTips1", "uctQuickTips3"})
                                     << f({"txtDefaultValue+s-e", "cmbUniqueness-e", "chcUseIndex-s",
                                          "cmbMathTaskType+e", "fraMathExpression+s", "cmbMathDataPath-s+e",
                                          "fraNumDigits+s", "txtMathExpression+s", "cmdRecalculate-s"});
        // For dates the text box for the default value gives way to the combo box. The date frame
        // itself is shown, but the reminder frame inside this set of rules stays hidden because no
        // reminder is switched on.
        QTest::newRow("20 date") << 20 << 0 << f({"fraGenDetails", "fraDateTimeDetails"})
                                 << f({"uctQuickTips1", "uctQuickTips4", "uctQuickTips5"})
                                 << f({"txtDefaultValue-s-e", "cmbDefaultValue+s", "lblDefaultValue+e",
                                      "cmbUniqueness+e", "fraReminder-s", "chcRemActivateByDefault-e",
                                      "cmbRemindAt-e", "chcRemWeekDays1-s"});
        // The bare names "fraReminder" and "cmbRemindAt" are assertions too: describe returns a
        // name without suffix only if the layout decides nothing about that control. Time fields
        // must therefore leave the reminder controls alone, whereas date fields hide them.
        QTest::newRow("21 time") << 21 << 0 << f({"fraGenDetails"}) << f({"uctQuickTips1", "uctQuickTips5"})
                                 << f({"txtDefaultValue-s-e", "cmbDefaultValue+s", "lblDefaultValue+e",
                                      "fraReminder", "cmbRemindAt"});
        QTest::newRow("22 datetime") << 22 << 0 << f({"fraGenDetails", "fraDateTimeDetails"})
                                     << f({"uctQuickTips1", "uctQuickTips4", "uctQuickTips5"})
                                     << f({"cmbDefaultValue+s", "fraReminder-s"});
        QTest::newRow("25 check box") << 25 << 0 << f({"fraGenDetails"}) << f({"uctQuickTips1"})
                                      << f({"txtDefaultValue+s-e", "cmbUniqueness-e", "chcUseIndex-s"});
        // Option lists are expected to show their own frame alone, without the general frame and
        // without balloons.
        QTest::newRow("30 option list") << 30 << 0 << f({"fraOptionListDetails"}) << f({})
                                        << f({"cmdDeleteOption-e", "cmdSaveOptionSettings-e", "cmdDeleteAllOptions-e"});
        QTest::newRow("35 system user") << 35 << 0 << f({"fraGenDetails"}) << f({"uctQuickTips1"})
                                        << f({"txtDefaultValue+s-e", "cmbUniqueness-e"});
        // Until a partner is chosen no frame is shown at all, only the controls for choosing the
        // relationship type and the target table. relationshipFrameNeedsPartner covers the state
        // after the choice.
        QTest::newRow("40 relationship, no partner")
            << 40 << 0 << f({}) << f({})
            << f({"txtColName-e", "lblColumnName-e", "cmbSelectXType+s", "cmbSelectXTable2+s", "lblXrefType+s",
                  "lblTargetTable+s", "cmbUniqueness+e"});
        QTest::newRow("50 activity") << 50 << 1 << f({"fraGenDetails"}) << f({"uctQuickTips1"})
                                     << f({"txtDefaultValue+s-e", "chcUseIndex-s"});
        // The third storage method is disabled under the default provider. The "file on server"
        // row of layoutByChoice_data sets provider 2 and expects it enabled.
        QTest::newRow("60 file") << 60 << 0 << f({"fraFileDetails"}) << f({})
                                 << f({"chcDisplayAsImage+s", "grpFileSaveMethod+s", "rdStorageMethod3-e",
                                      "chcUseIndex+s"});
        QTest::newRow("61 binary") << 61 << 0 << f({"fraGenDetails"}) << f({"uctQuickTips1"})
                                   << f({"txtDefaultValue+s-e", "chcUseIndex-s"});
    }

    // Compares the complete sets of visible frames and balloons first, then the sampled control
    // states one by one.
    void layoutByDataType()
    {
        QFETCH(int, dataType);
        QFETCH(int, kind);
        // This local hides the namespace constant of the same name for the rest of the function,
        // and so does the balloons local below.
        QFETCH(QStringList, frames);
        QFETCH(QStringList, balloons);
        QFETCH(QStringList, states);
        Rules::LayoutInput in;
        in.dataType = dataType;
        in.columnKind = kind;
        const Rules::ControlStates out = Rules::Layout(in);
        // The :: prefix selects the full list of frames. With the unqualified name only the
        // expected frames would be looked up, and an additional visible frame would pass
        // unnoticed.
        QCOMPARE(shownAmong(out, ::frames), frames);
        QCOMPARE(shownAmong(out, ::balloons), balloons);
        for (const QString &expected : states) {
            // Cuts the control name off at the first sign of either kind. "chcDicGuideActive-s+e"
            // becomes "chcDicGuideActive-s" at the plus and then "chcDicGuideActive" at the minus.
            // This needs control names that contain neither character.
            const QString name = expected.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('-'), 0, 0);
            // The whole string has to match, so an undeclared decision fails as well:
            // "cmbTextFilter+e" does not match if the layout also sets the visibility of that
            // control.
            QCOMPARE(describe(out, name), expected);
        }
    }

    // With a default input the map must be empty, not filled with hidden states. A caller applying
    // the result then leaves the controls as they are.
    void layoutWithoutDataTypeChangesNothing() { QVERIFY(Rules::Layout(Rules::LayoutInput()).isEmpty()); }

    // The values of a row are positional and follow the column order: data type, task, kind,
    // filter, compute task, compute row, reminder, unit, before, recurrence, provider, states.
    // Their C++ types must match the columns, which is why the before value is written 0.0 and not
    // 0.
    void layoutByChoice_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("task");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("computeTask");
        QTest::addColumn<int>("computeRow");
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("before");
        QTest::addColumn<int>("recur");
        QTest::addColumn<int>("provider");
        QTest::addColumn<QStringList>("states");
        const auto f = [](std::initializer_list<const char *> names) {
            QStringList list;
            for (const char *name : names)
                list << QLatin1String(name);
            return list;
        };
        // Text filters.
        QTest::newRow("phone filter") << 1 << 4 << 0 << 4 << 0 << -1 << false << 0 << 0.0 << 0 << 1
                                      << f({"txtMaskString+s", "lblMaskString+s", "cmbTextCase-s", "txtDefaultValue+s-e",
                                            "lblDefaultValue-e"});
        // Counterpart of the phone filter row: filter 1 hides the mask and brings back the text
        // case box and an editable default value, where filter 4 does the reverse.
        QTest::newRow("first name filter") << 1 << 4 << 0 << 1 << 0 << -1 << false << 0 << 0.0 << 0 << 1
                                           << f({"txtMaskString-s", "cmbTextCase+s", "txtDefaultValue+s+e"});
        // The nine compute-task rows.
        const QList<std::tuple<int, int, const char *>> tasks = {{0, 0, "fraMathExpression+s|cmbMathDataPath-s+e|cmbMathDataField-s+e|cmbMathRefField-s+e|fraNumDigits+s"},
                                                                 {1, 1, "fraMathExpression+s|cmbMathDataPath-s+e|fraNumDigits-s"},
                                                                 {2, 2, "fraMathExpression+s|cmbMathDataPath-s+e|fraNumDigits-s"},
                                                                 {3, 3, "fraMathExpression-s|cmbMathDataPath+s+e|cmbMathDataField+s+e|cmbMathRefField-s+e"},
                                                                 {4, 4, "fraMathExpression-s|cmbMathDataPath+s+e|cmbMathDataField-s+e|cmbMathRefField-s+e"},
                                                                 {5, 5, "cmbMathDataPath+s+e|cmbMathDataField+s+e|cmbMathRefField-s+e"},
                                                                 {6, 6, "cmbMathDataPath+s+e|cmbMathDataField+s+e|cmbMathRefField-s+e"},
                                                                 {8, 7, "cmbMathDataPath+s+e|cmbMathDataField+s+e|cmbMathRefField+s+e|lblMathRefField+s+e"},
                                                                 {7, 8, "cmbMathDataPath+s+e|cmbMathDataField+s+e|cmbMathRefField+s+e"}};
        // Each entry holds the compute task, its row in the list and the expected states. Task and
        // row differ for the last two entries: task 8 sits in row 7 and task 7 in row 8, the same
        // exchange that fixedLists checks in ComputeTaskRows.
        for (const auto &[task, row, expected] : tasks) {
            // The task number goes into the row name, so a failure tells which of the nine entries
            // broke. All of them use data type 16, task 4 and kind 2.
            QTest::addRow("compute task %d", task)
                << 16 << 4 << 2 << 0 << task << row << false << 0 << 0.0 << 0 << 1
                << QString::fromLatin1(expected).split(QLatin1Char('|'));
        }
        // Same compute task 5 as in the loop above, but with task 6 instead of 4. The data path
        // stays visible and becomes disabled, so "+s+e" turns into "+s-e", and the recalculate
        // button appears.
        QTest::newRow("computed in modify mode")
            << 16 << 6 << 2 << 0 << 5 << 5 << false << 0 << 0.0 << 0 << 1
            << f({"cmbMathTaskType-e", "cmbMathDataPath+s-e", "lblMathDataField+s-e", "cmdRecalculate+s",
                  "txtDefaultValue+s-e", "cmbUniqueness-e", "lblUniqueness-e"});
        // Reminders.
        QTest::newRow("date reminder on") << 20 << 4 << 0 << 0 << 0 << -1 << true << 5 << 0.0 << 0 << 1
                                          << f({"fraReminder+s", "chcRemActivateByDefault+e", "txtRemBeforeVal+e",
                                                "cmbRemindAt+e", "lblRemAt+e", "cmdCreateAllReminders-e",
                                                "chcRemWeekDays7-s"});
        // Recurrence unit 6 brings up the weekday boxes, and task 6 enables the buttons for
        // creating and deleting all reminders. In the row above, with task 4, the create button is
        // disabled.
        QTest::newRow("date reminder weekly, modify") << 20 << 6 << 0 << 0 << 0 << -1 << true << 5 << 2.0 << 6 << 1
                                                      << f({"cmdCreateAllReminders+e", "cmdDeleteAllReminders+e",
                                                            "chcRemWeekDays1+s", "chcRemWeekDays7+s"});
        // The weekly unit alone is not enough: with the reminder switched off, the weekday boxes
        // stay hidden along with the reminder frame.
        QTest::newRow("weekly without reminders") << 20 << 4 << 0 << 0 << 0 << -1 << false << 5 << 0.0 << 6 << 1
                                                  << f({"chcRemWeekDays1-s", "fraReminder-s"});
        // For data type 22 the remind-at time depends on the lead time. Unit 5 with value 0
        // disables it, although the same input enables it for the plain date type 20 in "date
        // reminder on".
        QTest::newRow("datetime 0 days") << 22 << 4 << 0 << 0 << 0 << -1 << true << 5 << 0.0 << 0 << 1
                                         << f({"cmbRemindAt-e", "lblRemAt-e"});
        // With unit 5 and a value of 2 the remind-at time becomes available.
        QTest::newRow("datetime 2 days") << 22 << 4 << 0 << 0 << 0 << -1 << true << 5 << 2.0 << 0 << 1
                                         << f({"cmbRemindAt+e"});
        // A value above zero does not suffice on its own: 15 of unit 3, which ReminderUnitRows
        // labels "mins", leaves the remind-at time disabled.
        QTest::newRow("datetime 15 mins") << 22 << 4 << 0 << 0 << 0 << -1 << true << 3 << 15.0 << 0 << 1
                                          << f({"cmbRemindAt-e"});
        // Kind 3 in modify mode locks the settings without hiding them. The reminder frame is
        // shown because the reminder is on, yet it is disabled, and the default value box likewise
        // reads "+s-e".
        QTest::newRow("built-in date in modify mode") << 22 << 6 << 3 << 0 << 0 << -1 << true << 5 << 2.0 << 0 << 1
                                                      << f({"chcEnableReminderFeature-e", "fraReminder+s-e",
                                                            "cmbDefaultValue+s-e", "lblDefaultValue-e",
                                                            "chcUseIndex-s"});
        // Database kind.
        QTest::newRow("file on server") << 60 << 4 << 0 << 0 << 0 << -1 << false << 0 << 0.0 << 0 << 2
                                        << f({"rdStorageMethod3+e"});
    }

    // Passes every column except states into the layout input, then checks the sampled controls.
    // Visible frames are not compared as a set here, so a row only guards the controls it names.
    void layoutByChoice()
    {
        QFETCH(int, dataType);
        QFETCH(int, task);
        QFETCH(int, kind);
        QFETCH(int, filter);
        QFETCH(int, computeTask);
        QFETCH(int, computeRow);
        QFETCH(bool, reminder);
        QFETCH(int, unit);
        QFETCH(double, before);
        QFETCH(int, recur);
        QFETCH(int, provider);
        QFETCH(QStringList, states);
        Rules::LayoutInput in;
        in.dataType = dataType;
        in.task = task;
        in.columnKind = kind;
        in.textFilter = filter;
        in.computeTask = computeTask;
        in.computeRow = computeRow;
        in.reminderEnabled = reminder;
        in.beforeUnit = unit;
        in.beforeValue = before;
        in.recurUnit = recur;
        in.dbProvider = provider;
        const Rules::ControlStates out = Rules::Layout(in);
        for (const QString &expected : states) {
            const QString name = expected.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('-'), 0, 0);
            QCOMPARE(describe(out, name), expected);
        }
    }

    // Choosing a partner makes the relationship frame the only visible one. The frames constant
    // needs no :: prefix here, since no fetched local hides it.
    void relationshipFrameNeedsPartner()
    {
        Rules::LayoutInput in;
        in.dataType = 40;
        in.partnerChosen = true;
        QCOMPARE(shownAmong(Rules::Layout(in), frames), QStringList{QStringLiteral("fraXrefDetails")});
    }

    // Besides the data type the kind selects the text: data type 35 has four different
    // descriptions for kinds 0 to 3, and data type 10 has separate ones for integers and record
    // ids.
    void descriptions_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("begins");
        QTest::addColumn<int>("lines");
        QTest::newRow("small text") << 1 << 0 << QStringLiteral("Store plain text, web link") << 4;
        QTest::newRow("long text") << 2 << 0 << QStringLiteral("Store plain long text") << 5;
        QTest::newRow("record id") << 10 << 3 << QStringLiteral("Built-in field to assign a unique") << 2;
        QTest::newRow("integer") << 10 << 0 << QStringLiteral("Store integer numbers") << 4;
        QTest::newRow("decimal") << 11 << 0 << QStringLiteral("Store decimal numbers") << 3;
        QTest::newRow("computed") << 16 << 2 << QStringLiteral("Auto-calculated field") << 5;
        QTest::newRow("date") << 20 << 0 << QStringLiteral("Store date information with") << 1;
        QTest::newRow("time") << 21 << 0 << QStringLiteral("Store time information.") << 1;
        QTest::newRow("datetime") << 22 << 0 << QStringLiteral("Store date and time") << 1;
        QTest::newRow("check box") << 25 << 0 << QStringLiteral("Store status information") << 2;
        QTest::newRow("option list") << 30 << 0 << QStringLiteral("Drop down selection box") << 3;
        QTest::newRow("user") << 35 << 0 << QStringLiteral("Store user information.") << 6;
        QTest::newRow("record owner") << 35 << 1 << QStringLiteral("Built-in field to save ownership") << 6;
        QTest::newRow("creator") << 35 << 3 << QStringLiteral("Built-in system field to track creator") << 2;
        QTest::newRow("user of kind 2") << 35 << 2 << QStringLiteral("System field") << 1;
        QTest::newRow("relationship") << 40 << 0 << QStringLiteral("Creates a relationship") << 6;
        QTest::newRow("activity") << 50 << 1 << QStringLiteral("Built-in field to track activity") << 1;
        QTest::newRow("file") << 60 << 0 << QStringLiteral("Store images or files") << 1;
        QTest::newRow("binary") << 61 << 0 << QStringLiteral("System field") << 1;
    }

    // Only the beginning of the text is pinned, so later wording can change freely, but the line
    // count that comes with it must match exactly.
    void descriptions()
    {
        QFETCH(int, dataType);
        QFETCH(int, kind);
        QFETCH(QString, begins);
        QFETCH(int, lines);
        const Rules::Description d = Rules::DataTypeDescription(dataType, kind);
        QVERIFY2(d.text.startsWith(begins), qPrintable(d.text));
        QCOMPARE(d.lines, lines);
    }

    // The two heights fit a base of 300 for one line plus 225 for each further line: 300 + 5 * 225
    // = 1425. Six is also the largest line count in descriptions_data.
    void descriptionHeight()
    {
        QCOMPARE(Rules::DescriptionHeight(1), 300);
        QCOMPARE(Rules::DescriptionHeight(6), 1425);
    }

    // Kind 3 gives the own record a list of partners and the partner record a lookup box, kind 4
    // mirrors this, and kind 5 gives both sides a list. Lists use the plural name and a menu
    // title, lookup boxes the singular name and a field title. The ampersand is doubled because Qt
    // takes a single one in a caption as a shortcut marker.
    void relationshipWording_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption1");
        QTest::addColumn<QString>("caption2");
        QTest::addColumn<QString>("title1");
        QTest::addColumn<QString>("title2");
        QTest::newRow("1 to many") << 3 << QStringLiteral("Display a List of 'Tasks' on each 'R&&D Project' record")
                                   << QStringLiteral("Display a 'R&&D Project' Lookup Box on each 'Task' record")
                                   << QStringLiteral("Menu Title:") << QStringLiteral("Lookup Field Title:");
        QTest::newRow("many to 1") << 4 << QStringLiteral("Display a 'Task' Lookup Box on each 'R&&D Project' record")
                                   << QStringLiteral("Display a List of 'R&&D Projects' on each 'Task' record")
                                   << QStringLiteral("Lookup Field Title:") << QStringLiteral("Menu Title:");
        QTest::newRow("many to many") << 5 << QStringLiteral("Display a List of 'Tasks' on each 'R&&D Project' record")
                                      << QStringLiteral("Display a List of 'R&&D Projects' on each 'Task' record")
                                      << QStringLiteral("Menu Title:") << QStringLiteral("Menu Title:");
    }

    void relationshipWording()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption1);
        QFETCH(QString, caption2);
        QFETCH(QString, title1);
        QFETCH(QString, title2);
        // The names carry a single ampersand on purpose: the captions must come back with it
        // doubled, while the info text must keep it single.
        const Rules::CatalogNames own{QStringLiteral("R&D Projects"), QStringLiteral("R&D Project"),
                                      QStringLiteral("R&D Projects")};
        const Rules::CatalogNames partner{QStringLiteral("Tasks"), QStringLiteral("Task"), QStringLiteral("Tasks")};
        const Rules::RelationshipTexts t = Rules::RelationshipWording(kind, own, partner);
        // The flag is expected for kinds 3, 4 and 5, which word the two sides differently. The
        // next test expects it to be false for kind 0.
        QVERIFY(t.wordedBySide);
        QCOMPARE(t.caption1, caption1);
        QCOMPARE(t.caption2, caption2);
        QCOMPARE(t.title1, title1);
        QCOMPARE(t.title2, title2);
        // Info texts go to plain labels: names as they stand, upper case.
        QVERIFY2(t.info1.contains(QLatin1String("R&D PROJECT")) && !t.info1.contains(QLatin1String("&&")),
                 qPrintable(t.info1));
    }

    // Kind 0 is asked with an empty partner, so the text can only name the own catalog. The name
    // appears here as given, 'Projects', and not in upper case as in the worded kinds.
    void relationshipWordingOtherKindKeepsGeneralTexts()
    {
        const Rules::RelationshipTexts t =
            Rules::RelationshipWording(0, {QStringLiteral("Projects"), QStringLiteral("Project"), QStringLiteral("Projects")}, {});
        QVERIFY(!t.wordedBySide);
        QVERIFY(t.info1.endsWith(QLatin1String("on 'Projects'")));
    }

    // Turkish pairs the dotted i with İ and the undotted ı with I. Plain upper casing would turn
    // "kişiler" into "KIŞILER", so the expected "KİŞİLER" shows that the charset setting reaches
    // the wording.
    void turkishUpperCase()
    {
        // The charset is shared by the whole process, so its old value is kept for restoring.
        const int before = localeValues().interfaceCharset;
        localeValues().interfaceCharset = 162;
        const Rules::RelationshipTexts t = Rules::RelationshipWording(
            3, {QStringLiteral("Şirketler"), QStringLiteral("ışık"), QStringLiteral("ışıklar")},
            {QStringLiteral("Kişiler"), QStringLiteral("kişi"), QStringLiteral("kişiler")});
        // Restored before the check and not after it: a failing QVERIFY2 returns from the function
        // at once, and the Turkish setting would then leak into the tests that follow.
        localeValues().interfaceCharset = before;
        QVERIFY2(t.info1.contains(QStringLiteral("KİŞİLER")) && t.info1.contains(QStringLiteral("IŞIK")),
                 qPrintable(t.info1));
    }

    // A row pairs a label with the value it stands for. The position in a list and that value are
    // separate things, and the checks below pin both where they differ.
    void fixedLists()
    {
        const QList<Rules::Row> tasks = Rules::ComputeTaskRows();
        QCOMPARE(tasks.size(), 9);
        // Position 7 holds value 8 and position 8 holds value 7. Code that takes the list position
        // for the compute task would mix up these two.
        QCOMPARE(tasks.at(7).second, 8);
        QCOMPARE(tasks.at(8).second, 7);
        // The chosen-row functions return a position in the list, not a value, so the result is
        // looked up with at() before its value is compared.
        QCOMPARE(Rules::DateFormatRows().at(Rules::ChosenDateFormatRow()), Rules::Row(QStringLiteral("Long, no weekday"), 4));
        QCOMPARE(Rules::ReminderTitleRows().at(Rules::ChosenReminderTitleRow()).second, 5);
        QCOMPARE(Rules::RecurrenceRows().size(), 4);
        QCOMPARE(Rules::TextFilterRows().at(1), Rules::Row(QStringLiteral("Numeric / Phone"), 4));
        QCOMPARE(Rules::RelationshipKindRows().first(), Rules::Row(QStringLiteral("1 to Many Relationship"), 3));
        // Task 4 ignores nothing but offers no caption here, as the second argument is empty; the
        // list then has 13 rows.
        const QList<Rules::Row> create = Rules::DataTypeRows(4, QString());
        QCOMPARE(create.size(), 13);
        QCOMPARE(create.first(), Rules::Row(QStringLiteral("Small Text / URL"), 1));
        QCOMPARE(create.last(), Rules::Row(QStringLiteral("File / Image"), 60));
        // Task 6 yields two rows more, 15 instead of 13. The caption passed in labels two rows
        // with different values, 10 at position 2 and 61 at the end, so a label alone does not
        // identify a data type.
        const QList<Rules::Row> modify = Rules::DataTypeRows(6, QStringLiteral("Record ID"));
        QCOMPARE(modify.size(), 15);
        QCOMPARE(modify.at(2), Rules::Row(QStringLiteral("Record ID"), 10));
        QCOMPARE(modify.last(), Rules::Row(QStringLiteral("Record ID"), 61));
    }

    // Single-digit hours in the 12-hour form are padded with two leading spaces, as in "  1:00
    // am", and midnight reads "12:00 am". The 24-hour form pads with a zero instead.
    void remindAtRows_data()
    {
        QTest::addColumn<bool>("twelveHour");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("last");
        QTest::newRow("12-hour") << true << QStringLiteral("12:00 am") << QStringLiteral("  1:00 am")
                                 << QStringLiteral("  6:00 am") << QStringLiteral("11:30 pm");
        QTest::newRow("24-hour") << false << QStringLiteral("00:00") << QStringLiteral("01:00") << QStringLiteral("06:00")
                                 << QStringLiteral("23:30");
    }

    // A day in half-hour steps gives 48 rows, which puts 1:00 at position 2. The values are hours
    // times 100 plus minutes, 600 for 6:00 and 2330 for 23:30, and stay the same in both clock
    // formats; only the labels change.
    void remindAtRows()
    {
        QFETCH(bool, twelveHour);
        QFETCH(QString, first);
        QFETCH(QString, third);
        QFETCH(QString, chosen);
        QFETCH(QString, last);
        const QList<Rules::Row> rows = Rules::RemindAtRows(twelveHour);
        QCOMPARE(rows.size(), 48);
        QCOMPARE(rows.first().first, first);
        QCOMPARE(rows.at(2).first, third);
        QCOMPARE(rows.at(Rules::ChosenRemindAtRow()), Rules::Row(chosen, 600));
        QCOMPARE(rows.last(), Rules::Row(last, 2330));
    }

    // Covers the limits of the typed count: 12 is capped at 8, -2 is raised to 0, "3ab" counts by
    // its leading number, and text without a number or an empty box gives 0.
    void decimalCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<int>("forFormatting");
        QTest::newRow("12") << QStringLiteral("12") << QStringLiteral("8") << 8;
        QTest::newRow("3ab") << QStringLiteral("3ab") << QStringLiteral("3") << 3;
        QTest::newRow("ab") << QStringLiteral("ab") << QStringLiteral("0") << 0;
        QTest::newRow("empty") << QString() << QStringLiteral("0") << 0;
        QTest::newRow("negative") << QStringLiteral("-2") << QStringLiteral("0") << 0;
        // The text keeps the fraction while the count used for formatting is rounded, with halves
        // going to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("half to even down") << QStringLiteral("2.5") << QStringLiteral("2.5") << 2;
        QTest::newRow("half to even up") << QStringLiteral("3.5") << QStringLiteral("3.5") << 4;
    }

    void decimalCount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalized);
        QFETCH(int, forFormatting);
        QCOMPARE(Rules::NormalizedDecimalCountText(typed), normalized);
        QCOMPARE(Rules::DecimalCountForFormatting(typed), forFormatting);
    }

    // A setting typed as a whole number never wraps around: "99999999999" minutes stays the
    // largest lead time, not a negative one.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("whole");
        QTest::newRow("plain") << QStringLiteral("15") << 15;
        // Unlike the decimal count, halves move away from zero here: the same "2.5" gives 3
        // instead of 2, and "-2.5" gives -3.
        QTest::newRow("half away from zero") << QStringLiteral("2.5") << 3;
        QTest::newRow("negative half") << QStringLiteral("-2.5") << -3;
        QTest::newRow("no number") << QStringLiteral("ab") << 0;
        QTest::newRow("too large") << QStringLiteral("99999999999") << std::numeric_limits<int>::max();
        QTest::newRow("too small") << QStringLiteral("-99999999999") << std::numeric_limits<int>::min();
        // Four hundred nines exceed the range of a double, which ends near 1.8e308, so this input
        // cannot be clamped by way of a finite number. It must still end at the largest int and
        // not at 0.
        QTest::newRow("beyond a double") << QString(400, u'9') << std::numeric_limits<int>::max();
        // The largest int itself must pass unchanged, which guards the upper bound against being
        // off by one.
        QTest::newRow("largest") << QStringLiteral("2147483647") << std::numeric_limits<int>::max();
    }

    void wholeNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(int, whole);
        QCOMPARE(Rules::WholeNumber(typed), whole);
    }

    // Side 1 is titled after the partner and side 2 after the own catalog. A list side reads
    // "Related" with the plural, a lookup side "Parent" with the singular, so kind 3 gives
    // "Related Tasks" on side 1 and "Parent Project" on side 2.
    void proposedTitles_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("kind 3 own side") << QStringLiteral("Related ") << 1 << 3 << QStringLiteral("Related Tasks");
        QTest::newRow("kind 3 partner side") << QStringLiteral("Related ") << 2 << 3 << QStringLiteral("Parent Project");
        // The current title is itself an earlier proposal, so switching from kind 3 to kind 4 may
        // replace it. A title in the user's own words, such as "Work items", has to survive the
        // switch.
        QTest::newRow("kind 4 own side") << QStringLiteral("Related Tasks") << 1 << 4 << QStringLiteral("Parent Task");
        QTest::newRow("kind 4 partner side") << QStringLiteral("Parent Project") << 2 << 4
                                             << QStringLiteral("Related Projects");
        QTest::newRow("kind 5 both") << QStringLiteral("Parent Task") << 1 << 5 << QStringLiteral("Related Tasks");
        QTest::newRow("typed title stays") << QStringLiteral("Work items") << 1 << 3 << QStringLiteral("Work items");
        // The trailing space decides: "Related " is filled up with a name, whereas "Related"
        // without it counts as typed text and stays.
        QTest::newRow("trimmed Related stays") << QStringLiteral("Related") << 1 << 3 << QStringLiteral("Related");
    }

    void proposedTitles()
    {
        QFETCH(QString, current);
        QFETCH(int, side);
        QFETCH(int, kind);
        QFETCH(QString, proposed);
        const Rules::CatalogNames own{QStringLiteral("Projects"), QStringLiteral("Project"), QStringLiteral("Projects")};
        const Rules::CatalogNames partner{QStringLiteral("Tasks"), QStringLiteral("Task"), QStringLiteral("Tasks")};
        QCOMPARE(Rules::ProposedTitle(current, side, kind, own, partner), proposed);
    }

    // Date fields and date-time fields differ in their units and in the lead time after a reload:
    // "0" for data type 20 and "15" for data type 22, whose first unit is minutes.
    void reminderUnitsAndTitles()
    {
        QCOMPARE(Rules::ReminderUnitRows(20).size(), 2);
        QCOMPARE(Rules::ReminderUnitRows(22).first(), Rules::Row(QStringLiteral("mins"), 3));
        QCOMPARE(Rules::ReminderBeforeValueAfterReload(20), QStringLiteral("0"));
        QCOMPARE(Rules::ReminderBeforeValueAfterReload(22), QStringLiteral("15"));
        const QStringList rows = {QStringLiteral("Catalog Name"), QStringLiteral("Field Name"),
                                  QStringLiteral("Catalog & Field Name"), QStringLiteral("[Record Title]"),
                                  QStringLiteral("[Record Title] & Field Name")};
        // The names replace their placeholders and the joining ampersand is dropped, so "Catalog &
        // Field Name" becomes "Task Due", while "[Record Title]" stays literal. The extra
        // parentheses around the expected list keep the macro from splitting it at its commas.
        QCOMPARE(Rules::ReminderTitlePreview(QStringLiteral("Task"), QStringLiteral("Due"), rows),
                 (QStringList{QStringLiteral("Task"), QStringLiteral("Due"), QStringLiteral("Task Due"),
                              QStringLiteral("[Record Title]"), QStringLiteral("[Record Title] Due")}));
        // Without a field name the rows come back unchanged, even though the catalog name is
        // known; no half-filled titles appear.
        QCOMPARE(Rules::ReminderTitlePreview(QStringLiteral("Task"), QString(), rows), rows);
    }

    // Each storage method has its own warning, and only its opening words are pinned. Method 3
    // speaks of the remote database, in line with rdStorageMethod3 being enabled in the "file on
    // server" row.
    void storageWarnings()
    {
        QVERIFY(Rules::StorageWarning(1).startsWith(QLatin1String("The path of the file is saved only.")));
        QVERIFY(Rules::StorageWarning(2).startsWith(QLatin1String("The file is copied into the data folder")));
        QVERIFY(Rules::StorageWarning(3).startsWith(QLatin1String("The file is uploaded to the remote database.")));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included below, after the class is complete.
QV_TEST_MAIN(tst_fields_rules)
#include "tst_fields_rules.moc"
