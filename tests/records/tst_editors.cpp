/*
 * Drives the field editors of record forms (check boxes, option and user lists, plain text) the
 * way a user would and checks what they report back. A test that needs a record builds a fixture
 * with its catalog and a host form, adds editors with a given access right, then loads a displayed
 * and an original row in one record state. From there it clicks, picks or types and compares the
 * modified flag, the signals, writability and colours. The locale, the displayed texts, the column
 * cache and the running flag are shared by the whole process, so tests that change them depend on
 * the reset before each test or restore them on their own.
 */
#include "TestMain.h"
#include "TraceReports.h"

#include "EditorFixture.h"
#include "EditorTestHost.h"
#include "StatsBoxes.h"

#include "common/AppRunning.h"
#include "app/frmHiddenTools.h"
#include "common/LocaleValues.h"
#include "records/editors/FieldEditorKind.h"
#include "records/editors/FieldEditorRegistry.h"
#include "records/editors/LockableComboBox.h"
#include "records/editors/SimpleTextBox.h"
#include "records/editors/ucCheckBox.h"
#include "records/editors/ucOptionListBox.h"
#include "records/editors/ucTextSimple.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "ui/ControlEnvironment.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "values/DisplayedTexts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// A failed load is looked up in the trace reports under the negative of this number.
constexpr int procLoadSavedValue = 14104;

// Gives the folder for the gallery pictures and makes it on the way, since saving an image does
// not create missing folders.
QString screenshotFolder()
{
    // The path starts from the program's own folder, so the pictures land in the same place
    // whatever the working directory is.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/records");
    QDir().mkpath(folder);
    return folder;
}

// Reads the Active colour group whatever the window's real state, so the result does not change
// when the test window loses focus. The colour comes back as one number: the grey with 128 in each
// channel is 128 * 65536 + 128 * 256 + 128 = 8421504.
qint64 paletteColour(const QWidget *widget, QPalette::ColorRole role)
{
    return ColourNumber(widget->palette().color(QPalette::Active, role));
}

// Shows a value as the user would make it: a click on the check box when the tick differs, a
// pick of the entry of that identifier ("" none), typing for the text editor.
void showAsUser(FieldEditor *editor, const QString &value)
{
    // A click toggles, so it is sent only when the tick differs from the wanted value; a second
    // "1" on a ticked box would otherwise untick it. An editor of none of the three classes here
    // is left as it is.
    if (auto *check = qobject_cast<ucCheckBox *>(editor)) {
        if (check->checkBoxControl()->isChecked() != (value == QLatin1String("1")))
            QTest::mouseClick(check->checkBoxControl(), Qt::LeftButton);
    } else if (auto *list = qobject_cast<ucOptionListBox *>(editor)) {
        // The entry is found by the identifier stored with it, not by its text. An identifier that
        // is not in the list gives -1, which is the same as picking none.
        list->listControl()->setCurrentIndex(value.isEmpty() ? -1 : list->listControl()->findData(value.toInt()));
    } else if (auto *text = qobject_cast<ucTextSimple *>(editor)) {
        text->SetText(value);
    }
}

// Listens to the four signals of one editor from the moment it is built. Where it is built
// therefore matters: before a load it proves that the load is silent, after a load it counts just
// what the user's actions raise.
struct SignalCounts {
    explicit SignalCounts(FieldEditor *editor)
        : data(editor, &FieldEditor::dataChange), state(editor, &FieldEditor::stateChange),
          next(editor, &FieldEditor::moveToNextControl), menu(editor, &FieldEditor::ShowFieldMenuButton)
    {
    }
    // One sum is enough for the tests that expect complete silence; a failure does not tell which
    // signal came.
    int total() const { return int(data.count() + state.count() + next.count() + menu.count()); }
    QSignalSpy data, state, next, menu;
};

} // namespace

// Each private slot is run by Qt Test as a test, and a slot with the suffix _data fills the rows
// for the slot of the same name. The tests share no records: each builds its own fixture and host
// where it needs them.
class tst_editors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void chooseEditor_data();
    void chooseEditor();
    void kindWithoutMakerGetsNoEditor();

    void loadsRaiseNothing_data();
    void loadsRaiseNothing();
    void stateChangeOnlyOnFlip_data();
    void stateChangeOnlyOnFlip();
    void writability_data();
    void writability();
    void paintingByState_data();
    void paintingByState();
    void failedLoadLocksUntilALoadSucceeds_data();
    void failedLoadLocksUntilALoadSucceeds();
    void rebindAndKill();

    void checkBoxStoredEmptyIsUnticked();
    void checkBoxClickUndoneWhenNotWritable_data();
    void checkBoxClickUndoneWhenNotWritable();
    void checkBoxTickAndUntick();
    void checkBoxTextFollowsPreference();
    void checkBoxEnterMovesOn();

    void listUnlistedIdentifierShowsNoEntry();
    void listEmptyAndZeroLoadUnmodified_data();
    void listEmptyAndZeroLoadUnmodified();
    void listNewRecordShowsCurrentUserAsOwner();
    void listOffersInactiveUsersAndSameTexts();
    void listLabelInPlaceOfTheList_data();
    void listLabelInPlaceOfTheList();
    void listKeysAndExpansion();

    void galleryByState_data();
    void galleryByState();

private:
    // Lives for the whole run: made before the running flag is set and released after the flag is
    // cleared.
    std::unique_ptr<frmHiddenTools> m_tools;
};

void tst_editors::initTestCase()
{
    m_tools = std::make_unique<frmHiddenTools>();
    setAppRunning(true);
}

// Qt Test calls this before each test function and again before each data row. Without it, the
// text for a ticked box set by checkBoxTextFollowsPreference would still be in force for the tests
// that expect "Yes", "No" or the default number formats.
void tst_editors::init()
{
    setLocaleValues(LocaleValues());
    setDisplayedTexts(DisplayedTexts());
}

// Goes backwards through initTestCase, so the flag is already off when the tools window is
// destroyed.
void tst_editors::cleanupTestCase()
{
    setAppRunning(false);
    m_tools.reset();
}

// ---- the choice of editor ----------------------------------------------------------------------

void tst_editors::chooseEditor_data()
{
    // The guide flag and the relationship kind are columns of their own because the data type
    // alone does not settle the editor: small text splits on the guide flag, and type 40 splits on
    // xRefType.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<bool>("useGuide");
    QTest::addColumn<int>("xRefType");
    QTest::addColumn<int>("kind");
    // The kind is stored as an int so that the enum needs no registration as a meta type, and a
    // failed comparison prints a number.
    const auto row = [](const char *name, int type, bool guide, int xref, FieldEditorKind kind) {
        QTest::newRow(name) << type << guide << xref << int(kind);
    };
    row("small text", 1, false, 0, FieldEditorKind::TextSimple);
    row("small text with guide", 1, true, 0, FieldEditorKind::TextGuided);
    row("long text", 2, false, 0, FieldEditorKind::TextSimple);
    row("integer", 10, false, 0, FieldEditorKind::TextSimple);
    row("decimal", 11, false, 0, FieldEditorKind::TextSimple);
    row("computed", 16, false, 0, FieldEditorKind::TextSimple);
    row("date", 20, false, 0, FieldEditorKind::DateBox);
    row("time", 21, false, 0, FieldEditorKind::DateBox);
    row("date-time", 22, false, 0, FieldEditorKind::DateBox);
    row("check box", 25, false, 0, FieldEditorKind::CheckBox);
    row("option list", 30, false, 0, FieldEditorKind::OptionListBox);
    row("system user", 35, false, 0, FieldEditorKind::OptionListBox);
    row("one-to-one symmetric", 40, false, 1, FieldEditorKind::TextGuided);
    row("one-to-one asymmetric", 40, false, 2, FieldEditorKind::TextGuided);
    // For type 40 the two "to many" kinds, 3 and 5, get a data table, while 1, 2 and 4, with a
    // single record at the other end, get the guided text editor.
    row("one to many", 40, false, 3, FieldEditorKind::DataTable);
    row("many to one", 40, false, 4, FieldEditorKind::TextGuided);
    row("many to many", 40, false, 5, FieldEditorKind::DataTable);
    // A relationship with xRefType 0 gets no editor at all; it does not fall back to a text box.
    row("relationship of no kind", 40, false, 0, FieldEditorKind::None);
    row("activity", 50, false, 0, FieldEditorKind::None);
    row("file", 60, false, 0, FieldEditorKind::FileBox);
    row("binary data", 61, false, 0, FieldEditorKind::None);
}

void tst_editors::chooseEditor()
{
    QFETCH(int, dataType);
    QFETCH(bool, useGuide);
    QFETCH(int, xRefType);
    QFETCH(int, kind);
    // The choice can be asked with plain values or with a column. Both forms are checked against
    // the same row, so they cannot drift apart: type 1 with the guide flag must give TextGuided
    // either way.
    QCOMPARE(int(FieldEditorKindFor(dataType, useGuide, xRefType)), kind);
    dbColumn field;
    field.dataType = dataType;
    field.optUseGuide = useGuide;
    field.xRefType = xRefType;
    QCOMPARE(int(FieldEditorKindFor(field)), kind);
}

// Checks both sides of the registry: the program's shared one has makers for the listed kinds, and
// a kind without a maker gives null. A registry built here takes the changes of makers, so the
// shared one stays as the other tests need it.
void tst_editors::kindWithoutMakerGetsNoEditor()
{
    FieldEditorRegistry &registry = fieldEditorRegistry();
    for (const FieldEditorKind kind : {FieldEditorKind::CheckBox, FieldEditorKind::OptionListBox, FieldEditorKind::TextSimple,
                                       FieldEditorKind::TextGuided, FieldEditorKind::DateBox, FieldEditorKind::FileBox})
        QVERIFY(registry.hasMaker(kind));
    QWidget parent;
    dbColumn activity;
    activity.dataType = 50;
    dbColumn binary;
    binary.dataType = 61;
    QVERIFY(!registry.makeEditorFor(activity, &parent));
    QVERIFY(!registry.makeEditorFor(binary, &parent));
    QVERIFY(!registry.makeEditor(FieldEditorKind::None, &parent));
    // A refusal must also leave nothing behind: a widget made and then dropped would still be
    // found among the parent's children.
    QVERIFY(parent.findChildren<QWidget *>().isEmpty());

    dbColumn done;
    done.dataType = 25;
    RecordFormItem *made = registry.makeEditorFor(done, &parent);
    // The registry returns a RecordFormItem, which reaches its widget through formWidget(). The
    // null test lets a missing maker fail this check instead of crashing on it.
    QVERIFY(qobject_cast<ucCheckBox *>(made ? made->formWidget() : nullptr));
    QCOMPARE(made->formWidget()->parentWidget(), &parent);

    // A maker replaces the kind's; an empty one leaves the kind without a maker.
    FieldEditorRegistry local;
    dbColumn file;
    file.dataType = 60;
    QVERIFY(!local.makeEditorFor(file, &parent));
    // A text editor does for the file kind here, since only the lookup by kind is being checked.
    // The editor made becomes a child of the parent widget, which deletes it.
    local.registerMaker(FieldEditorKind::FileBox, [](QWidget *p) -> RecordFormItem * { return new ucTextSimple(p); });
    QVERIFY(local.makeEditorFor(file, &parent));
    local.registerMaker(FieldEditorKind::FileBox, {});
    QVERIFY(!local.hasMaker(FieldEditorKind::FileBox));
}

// ---- the contract over every editor class --------------------------------------------------------

void tst_editors::loadsRaiseNothing_data()
{
    // The rows span the editor classes and the text formats. The stored text is what the database
    // would give, so the phone number is bare digits and the decimal has no currency or thousands
    // separator.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::newRow("check box") << "Done" << "1";
    QTest::newRow("option list") << "Phase" << "52";
    QTest::newRow("user list") << "Lead" << "8";
    QTest::newRow("text") << "Name" << "Ann";
    QTest::newRow("long text") << "Notes" << "one\ntwo";
    QTest::newRow("integer") << "Qty" << "12";
    QTest::newRow("decimal") << "Price" << "1234.5";
    QTest::newRow("phone") << "Phone" << "5551234567";
    QTest::newRow("e-mail") << "Mail" << "ann@example.com";
    QTest::newRow("computed") << "Total" << "";
}

void tst_editors::loadsRaiseNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    FieldEditor *editor = host.addEditor(fx.field(name), fx.placement(name), 2);
    QVERIFY(editor);
    // Built before the first load, so a signal from any of the three loads below is counted.
    SignalCounts counts(editor);
    // A load takes two readings of the same record: the row as displayed and the row with the
    // original values. The last argument chooses which of them the fixture makes.
    auto disp = fx.row(1, 1, {{name, stored}}, true);
    auto orig = fx.row(1, 1, {{name, stored}}, false);
    editor->LoadSavedValue(*disp, *orig);
    QVERIFY(editor->valueLoaded());
    QVERIFY(!editor->isModified);
    // A default value put in by the program is not a change by the user, and neither is the second
    // load that follows it.
    editor->LoadDefaultValue(stored);
    QVERIFY(!editor->isModified);
    editor->LoadSavedValue(*disp, *orig);
    QVERIFY(!editor->isModified);
    QCOMPARE(counts.total(), 0);
}

void tst_editors::stateChangeOnlyOnFlip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QString>("changedAgain");   // "" when the editor has no second value
    QTest::addColumn<QString>("back");
    // A check box has just two values, so there is no second change to make; the empty
    // changedAgain skips that step and lowers the expected number of data signals.
    QTest::newRow("check box") << "Done" << "1" << "0" << "" << "1";
    QTest::newRow("option list") << "Phase" << "51" << "52" << "53" << "51";
    QTest::newRow("user list") << "Lead" << "7" << "8" << "" << "7";
    QTest::newRow("text") << "Name" << "Ann" << "Bob" << "Cy" << "Ann";
    QTest::newRow("long text") << "Notes" << "one" << "one\ntwo" << "three" << "one";
    QTest::newRow("integer") << "Qty" << "12" << "13" << "14" << "12";
    // The value is brought back as "1234.50" although "1234.5" is stored. The editor must see
    // these as the same number; comparing the texts would leave the record modified for good.
    QTest::newRow("decimal") << "Price" << "1234.5" << "99" << "100" << "1234.50";
    // The same holds for phone numbers: "(555) 123-4567" typed by the user must count as the
    // stored 5551234567.
    QTest::newRow("phone") << "Phone" << "5551234567" << "(555) 000-0000" << "(555) 111-0000" << "(555) 123-4567";
    QTest::newRow("web") << "Site" << "a.org" << "b.org" << "c.org" << "a.org";
}

void tst_editors::stateChangeOnlyOnFlip()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, changed);
    QFETCH(QString, changedAgain);
    QFETCH(QString, back);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    FieldEditor *editor = host.addEditor(fx.field(name), fx.placement(name), 2);
    auto disp = fx.row(1, 1, {{name, stored}}, true);
    auto orig = fx.row(1, 1, {{name, stored}}, false);
    host.loadExisting(*disp, *orig);
    // The spies start after the load, so the counts below belong to the user's changes alone.
    SignalCounts counts(editor);

    showAsUser(editor, changed);
    QVERIFY(editor->isModified);
    QVERIFY(host.recordModified());
    QCOMPARE(counts.state.count(), 1);
    if (!changedAgain.isEmpty()) {
        showAsUser(editor, changedAgain);
        QVERIFY(editor->isModified);
        // The second change moves from one modified value to another, so the state signal stays at
        // one; only the way back to the stored value raises it again.
        QCOMPARE(counts.state.count(), 1);
    }
    showAsUser(editor, back);
    QVERIFY(!editor->isModified);
    QCOMPARE(counts.state.count(), 2);
    // Every change raises the data signal, but only a flip raises the state signal. For Name,
    // "Ann" to "Bob" to "Cy" to "Ann" gives three data signals and two state signals; a check box
    // without the middle step gives two of each.
    QCOMPARE(counts.data.count(), changedAgain.isEmpty() ? 2 : 3);
    // What would be saved is the stored form, not the typed one: after "1234.50" is typed the
    // value is still "1234.5".
    QCOMPARE(host.valuesAtSave().value(fx.field(name)->ID).first, stored);
}

void tst_editors::writability_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rule");
    // The rule names which column kinds leave the editor writable: "common" allows kinds 0 and 1,
    // "text" allows 0 to 2 and "never" allows none.
    QTest::newRow("check box") << "Done" << "common";
    QTest::newRow("option list") << "Phase" << "common";
    QTest::newRow("user list") << "Lead" << "common";
    QTest::newRow("text") << "Name" << "text";
    QTest::newRow("integer") << "Qty" << "text";
    QTest::newRow("computed field") << "Total" << "never";
}

// Tries every combination of 3 rights, 4 record states and 4 column kinds, 48 for each editor,
// against a rule written out here.
void tst_editors::writability()
{
    QFETCH(QString, name);
    QFETCH(QString, rule);
    EditorFixture fx;
    dbColumn *field = fx.field(name);
    // The loops change the kind on the fixture's own column, so the original is kept and put back
    // after each state.
    const int kindBefore = field->columnType;
    for (int right = 0; right <= 2; ++right) {
        // The right is given when an editor is added, so each right needs a new host and editor.
        EditorTestHost host(&fx.table);
        FieldEditor *editor = host.addEditor(field, fx.placement(name), right);
        for (int state = 0; state <= 3; ++state) {
            auto disp = fx.row(1, state, {}, true);
            auto orig = fx.row(1, state, {}, false);
            editor->LoadSavedValue(*disp, *orig);
            for (int kind = 0; kind <= 3; ++kind) {
                // The kind changes without another load, so this also holds isWritable() to
                // reading the column at the moment of the call rather than remembering an answer
                // from the load.
                field->columnType = kind;
                // State 1 and right 2 are needed in every case; the kind then narrows it. With
                // state 1, right 2 and kind 2 a text editor is writable and a check box is not.
                bool expected = state == 1 && right == 2;
                if (rule == QLatin1String("common"))
                    expected = expected && kind <= 1;
                else if (rule == QLatin1String("text"))
                    expected = expected && kind <= 2;
                else
                    expected = false;
                QVERIFY2(editor->isWritable() == expected,
                         qPrintable(QStringLiteral("state %1, right %2, kind %3").arg(state).arg(right).arg(kind)));
            }
            field->columnType = kindBefore;
        }
    }

    // A statistics box is never writable.
    if (name == QLatin1String("Total")) {
        // The parent is declared before the box, so the box is destroyed first and the parent does
        // not delete it a second time.
        QWidget list;
        ucTextSimple box(&list);
        box.designObject = fx.placement(name);
        // The box is given right 2, the one that makes form editors writable, to show that display
        // location 7 alone keeps it locked.
        box.initializeItemView(2, 7);
        QVERIFY(!box.isWritable());
        QVERIFY(box.textBox()->isLocked());
    }
}

void tst_editors::paintingByState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("state");
    // One editor of each class in each of the four states, 12 rows in all.
    for (const char *name : {"Done", "Phase", "Name"})
        for (int state = 0; state <= 3; ++state)
            QTest::addRow("%s, state %d", name, state) << QString::fromLatin1(name) << state;
}

// Loads one record in the given state and checks what each editor class shows for it. The classes
// differ: a list swaps its control for a label, a text box changes colour and frame, and a check
// box only turns enabled or disabled.
void tst_editors::paintingByState()
{
    QFETCH(QString, name);
    QFETCH(int, state);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    FieldEditor *editor = host.addEditor(fx.field(name), fx.placement(name), 2);
    auto disp = fx.row(1, state, {{QStringLiteral("Phase"), QStringLiteral("52")}, {QStringLiteral("Name"), QStringLiteral("Ann")}}, true);
    auto orig = fx.row(1, state, {{QStringLiteral("Phase"), QStringLiteral("52")}, {QStringLiteral("Name"), QStringLiteral("Ann")}}, false);
    host.loadExisting(*disp, *orig);

    // The caption label, hidden on a record form, is painted alongside.
    QLabel *caption = editor->labelObject();
    QCOMPARE(caption->isEnabled(), state != 0);
    // In state 0 the caption is disabled and its colour is not checked.
    if (state != 0)
        QCOMPARE(paletteColour(caption, QPalette::WindowText), state == 3 ? 8421504 : 0);
    QCOMPARE(editor->isWritable(), state == 1);

    if (auto *check = qobject_cast<ucCheckBox *>(editor)) {
        // A check box stays enabled in state 2 although it is not writable, so a click does reach
        // it and has to be undone; checkBoxClickUndoneWhenNotWritable covers that.
        QCOMPARE(check->checkBoxControl()->isEnabled(), state == 1 || state == 2);
    } else if (auto *list = qobject_cast<ucOptionListBox *>(editor)) {
        // In states 2 and 3 a label takes the place of the list. State 0 keeps the list itself,
        // locked and disabled.
        const bool label = state == 2 || state == 3;
        QCOMPARE(list->listControl()->isHidden(), label);
        QCOMPARE(list->protectedLabel()->isHidden(), !label);
        // The lock is checked even where the list is hidden, so hiding the control does not
        // replace locking it.
        QCOMPARE(list->listControl()->isLocked(), state != 1);
        if (state == 0)
            QVERIFY(!list->listControl()->isEnabled());
        if (label) {
            QCOMPARE(list->protectedLabel()->text(), QStringLiteral("Build"));
            QCOMPARE(paletteColour(list->protectedLabel(), QPalette::WindowText), state == 3 ? 8421504 : 0);
        }
    } else if (auto *text = qobject_cast<ucTextSimple *>(editor)) {
        SimpleTextBox *box = text->textBox();
        QCOMPARE(box->isEnabled(), state != 0);
        QCOMPARE(box->isLocked(), state != 1);
        // The text is green in state 2, grey in state 3 and black otherwise; the background turns
        // light grey only in state 3.
        QCOMPARE(box->textColour(), qint64(state == 2 ? 32768 : state == 3 ? 8421504 : 0));
        QCOMPARE(box->backColour(), qint64(state == 3 ? 14737632 : 16777215));
        QCOMPARE(text->styleCode(), state == 0 ? 2 : state == 1 ? 3 : state == 2 ? 0 : 2);
        QCOMPARE(text->styleFlag(), state == 2);
        QCOMPARE(box->isFlat(), state == 2);
        // The text box keeps its top edge in every state, also in state 2 where it becomes flat
        // and loses its frame.
        QCOMPARE(text->twipsGeometry(box).top(), 30.0);
        auto *line = qobject_cast<QLineEdit *>(box->editWidget());
        // The Name field is edited in a QLineEdit, so its read-only flag and frame can be read
        // directly, beside what the text box says of itself.
        QVERIFY(line);
        QCOMPARE(line->isReadOnly(), state != 1);
        QCOMPARE(line->hasFrame(), state != 2);
    }
}

void tst_editors::failedLoadLocksUntilALoadSucceeds_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("check box") << "Done";
    QTest::newRow("option list") << "Phase";
    QTest::newRow("text") << "Name";
}

void tst_editors::failedLoadLocksUntilALoadSucceeds()
{
    QFETCH(QString, name);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    FieldEditor *editor = host.addEditor(fx.field(name), fx.placement(name), 2);
    auto disp = fx.row(1, 1, {}, true);
    auto orig = fx.row(1, 1, {}, false);
    // A good load comes first, so the lock seen later can only come from the failed one.
    host.loadExisting(*disp, *orig);
    QVERIFY(editor->isWritable());

    auto empty = fx.emptyResult();
    // Set up before the failing load, so that its report is among those counted.
    TraceReports reports;
    editor->LoadSavedValue(*empty, *empty);
    QCOMPARE(reports.countOf(-procLoadSavedValue), 1);
    QVERIFY(!editor->valueLoaded());
    QVERIFY(!editor->isWritable());
    // Made after the failed load: the sum below covers only the attempts to edit the locked
    // editor.
    SignalCounts counts(editor);
    if (auto *check = qobject_cast<ucCheckBox *>(editor)) {
        QTest::mouseClick(check->checkBoxControl(), Qt::LeftButton);
        QVERIFY(!check->checkBoxControl()->isChecked());
    } else if (auto *list = qobject_cast<ucOptionListBox *>(editor)) {
        QVERIFY(list->listControl()->isLocked());
    } else if (auto *text = qobject_cast<ucTextSimple *>(editor)) {
        QVERIFY(text->textBox()->isLocked());
        text->SetText(QStringLiteral("typed"));
    }
    // After a failed load not even the data signal comes. This is stricter than a write-protected
    // record, where an undone click on a check box still raises one.
    QCOMPARE(counts.total(), 0);
    QVERIFY(!editor->isModified);

    // The lock is not permanent: the next load that succeeds makes the same editor writable again,
    // with no need to build a new one.
    host.loadExisting(*disp, *orig);
    QVERIFY(editor->valueLoaded());
    QVERIFY(editor->isWritable());
    if (auto *list = qobject_cast<ucOptionListBox *>(editor))
        QVERIFY(!list->listControl()->isLocked());
    if (auto *text = qobject_cast<ucTextSimple *>(editor))
        QVERIFY(!text->textBox()->isLocked());
}

// Editors hold plain pointers to columns, and a reload of the model replaces the column objects.
// This checks that an editor finds the new object by its identifier, what happens when there is
// none, and that Kill lets go of both references.
void tst_editors::rebindAndKill()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    for (const QString &name : fx.placedNames())
        QVERIFY(host.addEditor(fx.field(name), fx.placement(name), 2));
    QCOMPARE(host.rebind(), 1);

    // After a reload the cache holds another object of the same identifier.
    dbColumn *name = fx.field(QStringLiteral("Name"));
    dbColumn reloaded;
    reloaded.ID = name->ID;
    // The cache is keyed by the identifier written as decimal text.
    const QString key = QString::number(name->ID);
    // The old entry is taken out first, so that the key leads to the new object alone.
    allColumnsByID().RemoveByKey(key);
    allColumnsByID().Add(&reloaded, key);
    FieldEditor *editor = host.editorOf(name);
    QCOMPARE(editor->RefreshModuleObjects(), 1);
    QCOMPARE(editor->targetColumn, &reloaded);

    // A field that is gone: -4, and the reference stays as it was.
    allColumnsByID().RemoveByKey(key);
    QCOMPARE(editor->RefreshModuleObjects(), -4);
    QCOMPARE(editor->targetColumn, &reloaded);
    // One editor that cannot find its column is enough for the host's rebind to return that
    // editor's failure code.
    QCOMPARE(host.rebind(), -4);
    // The cache gets the fixture's own column back. The editor is pointed at it too, because the
    // local column is declared after the host and is destroyed before it, which would leave the
    // editor with a dangling pointer.
    allColumnsByID().Add(name, key);
    editor->targetColumn = name;

    editor->Kill();
    QVERIFY(!editor->targetColumn);
    QVERIFY(!editor->designObject);
}

// ---- check box ---------------------------------------------------------------------------------

void tst_editors::checkBoxStoredEmptyIsUnticked()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *check = qobject_cast<ucCheckBox *>(host.addEditor(fx.field("Done"), fx.placement("Done"), 2));
    QVERIFY(check);
    auto disp = fx.row(1, 1, {{QStringLiteral("Done"), QString()}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Done"), QString()}}, false);
    host.loadExisting(*disp, *orig);
    QVERIFY(!check->checkBoxControl()->isChecked());
    // The editor answers "0" for a stored empty value, yet the record is not modified: empty and
    // "0" count as the same, so merely opening such a record asks for no save.
    QCOMPARE(check->currentValue(), QStringLiteral("0"));
    QCOMPARE(check->currentValue(true), QStringLiteral("No"));
    QVERIFY(!check->isModified);
    // The box: 225 wide at top 75 right of the caption width; the field-menu point 150 beyond it.
    QCOMPARE(check->twipsGeometry(check->checkBoxControl()), QRectF(1800, 75, 225, 255));
    QCOMPARE(check->FieldMenuButtonPosX(), 1800.0 + 225 + 150);
    QCOMPARE(check->FieldMenuButtonPosY(), 75.0);
}

void tst_editors::checkBoxClickUndoneWhenNotWritable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("right");
    // Two different reasons for not being writable: the record's state with the full right, and a
    // lower right on an active record.
    QTest::newRow("write-protected record") << 2 << 2;
    QTest::newRow("read right only") << 1 << 1;
}

void tst_editors::checkBoxClickUndoneWhenNotWritable()
{
    QFETCH(int, state);
    QFETCH(int, right);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *check = qobject_cast<ucCheckBox *>(host.addEditor(fx.field("Done"), fx.placement("Done"), right));
    auto disp = fx.row(1, state, {{QStringLiteral("Done"), QStringLiteral("1")}}, true);
    auto orig = fx.row(1, state, {{QStringLiteral("Done"), QStringLiteral("1")}}, false);
    host.loadExisting(*disp, *orig);
    // Without this the test would prove nothing: a disabled box ignores the click, and the tick
    // would stay for that reason alone.
    QVERIFY(check->checkBoxControl()->isEnabled());
    SignalCounts counts(check);
    QTest::mouseClick(check->checkBoxControl(), Qt::LeftButton);
    QVERIFY(check->checkBoxControl()->isChecked());
    // The click is undone, but one data signal still gets out, so a listener must not take that
    // signal as proof of a new value. The state signal and the modified flag stay untouched.
    QCOMPARE(counts.data.count(), 1);
    QCOMPARE(counts.state.count(), 0);
    QVERIFY(!check->isModified);
}

void tst_editors::checkBoxTickAndUntick()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *check = qobject_cast<ucCheckBox *>(host.addEditor(fx.field("Done"), fx.placement("Done"), 2));
    // A new record starts unticked, so the first click modifies it and the second brings it back
    // to where it began.
    host.loadNew();
    SignalCounts counts(check);
    QTest::mouseClick(check->checkBoxControl(), Qt::LeftButton);
    QCOMPARE(check->currentValue(), QStringLiteral("1"));
    QVERIFY(check->isModified);
    QTest::mouseClick(check->checkBoxControl(), Qt::LeftButton);
    QVERIFY(!check->isModified);
    QCOMPARE(counts.state.count(), 2);
    QCOMPARE(counts.data.count(), 2);
}

void tst_editors::checkBoxTextFollowsPreference()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    FieldEditor *check = host.addEditor(fx.field("Done"), fx.placement("Done"), 2);
    // A default value is enough to set the tick; no row has to be loaded for it.
    check->LoadDefaultValue(QStringLiteral("1"));
    QCOMPARE(check->currentValue(true), QStringLiteral("Yes"));
    DisplayedTexts texts;
    texts.displayedTextForTrue = QStringLiteral("Erledigt");
    setDisplayedTexts(texts);
    // The new text shows without another load, so the editor looks it up on each call. The value
    // to be stored, below, stays "1" whatever the text is.
    QCOMPARE(check->currentValue(true), QStringLiteral("Erledigt"));
    QCOMPARE(check->currentValue(), QStringLiteral("1"));
}

void tst_editors::checkBoxEnterMovesOn()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *check = qobject_cast<ucCheckBox *>(host.addEditor(fx.field("Done"), fx.placement("Done"), 2));
    host.placeAll();
    host.show();
    // The key and mouse events below go to a window that is really on screen, so the test waits
    // until it is.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.loadNew();
    SignalCounts counts(check);
    QTest::keyClick(check->checkBoxControl(), Qt::Key_Return);
    // Return and the keypad's Enter are separate key codes, and both must move on.
    QTest::keyClick(check->checkBoxControl(), Qt::Key_Enter);
    QCOMPARE(counts.next.count(), 2);
    QVERIFY(!check->checkBoxControl()->isChecked());
    QCOMPARE(counts.data.count(), 0);
    // Moving the mouse over the box asks for the field-menu button. How many move events arrive
    // depends on the platform, so only a lower limit is checked.
    QTest::mouseMove(check->checkBoxControl(), QPoint(3, 3));
    QTest::mouseMove(check->checkBoxControl(), QPoint(5, 5));
    QVERIFY(counts.menu.count() >= 1);
}

// ---- option and user lists -------------------------------------------------------------------------

void tst_editors::listUnlistedIdentifierShowsNoEntry()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    for (const char *name : {"Phase", "Lead"}) {
        FieldEditor *list = host.addEditor(fx.field(name), fx.placement(name), 2);
        // The identifier 999 belongs to no entry of either list, as when an option was removed
        // after the record was stored.
        auto disp = fx.row(1, 1, {{QLatin1String(name), QStringLiteral("999")}}, true);
        auto orig = fx.row(1, 1, {{QLatin1String(name), QStringLiteral("999")}}, false);
        list->LoadSavedValue(*disp, *orig);
        QCOMPARE(qobject_cast<ucOptionListBox *>(list)->listControl()->currentIndex(), -1);
        // The list reports "0" rather than the stored 999, but the load does not count as a
        // change, so opening the record does not by itself mark the reference as edited.
        QCOMPARE(list->currentValue(), QStringLiteral("0"));
        QCOMPARE(list->currentValue(true), QString());
        QVERIFY(!list->isModified);
    }
}

void tst_editors::listEmptyAndZeroLoadUnmodified_data()
{
    // "No choice" can be stored in two forms, empty and "0", and both must behave alike.
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
}

void tst_editors::listEmptyAndZeroLoadUnmodified()
{
    QFETCH(QString, stored);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *list = qobject_cast<ucOptionListBox *>(host.addEditor(fx.field("Phase"), fx.placement("Phase"), 2));
    auto disp = fx.row(1, 1, {{QStringLiteral("Phase"), stored}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Phase"), stored}}, false);
    host.loadExisting(*disp, *orig);
    QCOMPARE(list->listControl()->currentIndex(), -1);
    QVERIFY(!list->isModified);
    list->listControl()->setCurrentIndex(0);
    QVERIFY(list->isModified);
    QCOMPARE(list->currentValue(), QString::number(fx.optionID(QStringLiteral("Design"))));
    // "Select None" of the field menu.
    qobject_cast<QComboBox *>(list->dataControl())->setCurrentIndex(-1);
    // Going back to no entry equals the stored value in both forms, so the record counts as
    // unchanged again.
    QVERIFY(!list->isModified);
}

void tst_editors::listNewRecordShowsCurrentUserAsOwner()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    dbColumn *owner = fx.table.recOwnerColumn;
    // The owner column borrows the placement of Lead; a copy keeps the fixture's own design object
    // out of it.
    dbDesObject ownerPlacement = *fx.placement(QStringLiteral("Lead"));
    auto *list = qobject_cast<ucOptionListBox *>(host.addEditor(owner, &ownerPlacement, 2));
    auto *phase = qobject_cast<ucOptionListBox *>(host.addEditor(fx.field("Phase"), fx.placement("Phase"), 2));
    // Built before the new record is loaded, because filling in the owner must be silent as well.
    SignalCounts counts(list);
    host.loadNew();
    QCOMPARE(list->currentValue(), QStringLiteral("7"));
    QCOMPARE(list->currentValue(true), QStringLiteral("Ann Archer"));
    // The owner was put in by the program, so a new record that nobody touched is not modified.
    // The option list beside it stays without an entry: only the owner column is filled.
    QVERIFY(!list->isModified);
    QCOMPARE(counts.total(), 0);
    QCOMPARE(phase->listControl()->currentIndex(), -1);
    QVERIFY(!phase->isModified);
}

void tst_editors::listOffersInactiveUsersAndSameTexts()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *users = qobject_cast<ucOptionListBox *>(host.addEditor(fx.field("Lead"), fx.placement("Lead"), 2));
    QCOMPARE(users->listControl()->count(), 2);
    QCOMPARE(users->listControl()->itemText(1), QStringLiteral("Bob Baker"));
    // Each entry carries its identifier as item data, which is what a load and a save go by; the
    // text is only for show.
    QCOMPARE(users->listControl()->itemData(1).toInt(), 8);
    auto *phase = qobject_cast<ucOptionListBox *>(host.addEditor(fx.field("Phase"), fx.placement("Phase"), 2));
    QCOMPARE(phase->listControl()->count(), 3);
    auto disp = fx.row(1, 1, {{QStringLiteral("Phase"), QStringLiteral("53")}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Phase"), QStringLiteral("53")}}, false);
    phase->LoadSavedValue(*disp, *orig);
    // Identifier 53 is the third entry, index 2. Moving to index 1 then gives 52 with the text
    // "Build", so position, text and identifier stay in step.
    QCOMPARE(phase->listControl()->currentIndex(), 2);
    phase->listControl()->setCurrentIndex(1);
    QVERIFY(phase->isModified);
    QCOMPARE(phase->currentValue(true), QStringLiteral("Build"));
    QCOMPARE(phase->currentValue(), QStringLiteral("52"));
}

void tst_editors::listLabelInPlaceOfTheList_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("colour");
    QTest::newRow("write-protected") << 2 << "51" << "Design" << qint64(0);
    QTest::newRow("discarded") << 3 << "51" << "Design" << qint64(8421504);
    // With nothing chosen the label still replaces the list, with an empty text.
    QTest::newRow("no choice") << 2 << "" << "" << qint64(0);
}

void tst_editors::listLabelInPlaceOfTheList()
{
    QFETCH(int, state);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(qint64, colour);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *list = qobject_cast<ucOptionListBox *>(host.addEditor(fx.field("Phase"), fx.placement("Phase"), 2));
    auto disp = fx.row(1, state, {{QStringLiteral("Phase"), stored}}, true);
    auto orig = fx.row(1, state, {{QStringLiteral("Phase"), stored}}, false);
    host.loadExisting(*disp, *orig);
    QVERIFY(list->listControl()->isHidden());
    QVERIFY(!list->protectedLabel()->isHidden());
    QCOMPARE(list->protectedLabel()->text(), shown);
    QCOMPARE(paletteColour(list->protectedLabel(), QPalette::WindowText), colour);
    const QRectF listRect = list->twipsGeometry(list->listControl());
    const QRectF labelRect = list->twipsGeometry(list->protectedLabel());
    // The label sits 60 twips lower than the list it replaces, 75 against 15, while the left edge
    // is the same.
    QCOMPARE(listRect.topLeft(), QPointF(1800, 15));
    QCOMPARE(labelRect.topLeft(), QPointF(1800, 75));
}

void tst_editors::listKeysAndExpansion()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *list = qobject_cast<ucOptionListBox *>(host.addEditor(fx.field("Phase"), fx.placement("Phase"), 2));
    host.placeAll();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.loadNew();
    SignalCounts counts(list);
    QTest::keyClick(list->listControl(), Qt::Key_Return);
    QCOMPARE(counts.next.count(), 1);
    // Return only moves on; it neither picks an entry nor changes the value.
    QCOMPARE(list->listControl()->currentIndex(), -1);
    QTest::keyClick(list->listControl(), Qt::Key_Down);
    // The list opens through the event loop, so the check is repeated until it is visible or the
    // time runs out.
    QTRY_VERIFY(list->listControl()->view()->isVisible());
    list->listControl()->hidePopup();
    // Opening and closing the list without a pick is not a change.
    QCOMPARE(counts.data.count(), 0);

    QCOMPARE(list->FieldMenuButtonPosX(), 1800.0 + 3000);
    // The host passes on the extra size when the form grows: 3000 twips of width and 600 more give
    // 3600. An empty optional leaves that direction out.
    host.expand(list, 600.0, std::nullopt);
    QCOMPARE(list->twipsGeometry(list->listControl()).width(), 3600.0);
    host.expand(list, std::nullopt, 300.0);
    QCOMPARE(list->twipsGeometry(list->listControl()).height(), 360.0);
    list->AutoExpand(-2950.0, std::nullopt);
    // Counted from the 3000 of the design, a change of -2950 would leave 50 twips, and from the
    // widened 3600 it would leave 650. The list ends at 150, so it starts from the design width
    // and does not shrink below a minimum.
    QCOMPARE(list->twipsGeometry(list->listControl()).width(), 150.0);
}

// ---- the gallery ---------------------------------------------------------------------------------

void tst_editors::galleryByState_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("active") << 1;
    QTest::newRow("write-protected") << 2;
    QTest::newRow("discarded") << 3;
}

// Shows nearly all placed fields on one form with a statistics box below, checks the texts and
// colours in the given state, and saves a picture of the whole.
void tst_editors::galleryByState()
{
    QFETCH(int, state);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    for (const QString &name : fx.placedNames())
        if (name != QLatin1String("Ratio") && name != QLatin1String("Ghost"))
            QVERIFY(host.addEditor(fx.field(name), fx.placement(name), 2));
    host.placeAll();
    const QHash<QString, QString> values{{QStringLiteral("Done"), QStringLiteral("1")},
                                         {QStringLiteral("Phase"), QStringLiteral("52")},
                                         {QStringLiteral("Lead"), QStringLiteral("8")},
                                         {QStringLiteral("Name"), QStringLiteral("Ann Archer")},
                                         {QStringLiteral("Notes"), QStringLiteral("First line\nSecond line")},
                                         {QStringLiteral("Qty"), QStringLiteral("12")},
                                         {QStringLiteral("Price"), QStringLiteral("1234.5")},
                                         {QStringLiteral("Phone"), QStringLiteral("5551234567")},
                                         {QStringLiteral("Mail"), QStringLiteral("ann@example.com")},
                                         {QStringLiteral("Site"), QStringLiteral("www.example.com")}};
    // Both readings hold the same values, so the editors show an unmodified record.
    auto disp = fx.row(1, state, values, true);
    auto orig = fx.row(1, state, values, false);
    host.loadExisting(*disp, *orig);
    // A record list below the form with a statistics box, which no record state paints.
    auto *list = new ucDataTable(&host);
    list->setTargetTable(&fx.table);
    list->ucGridObject()->hide();
    // The list starts at the host's present lower edge, outside what is visible; the host is made
    // taller further down so that the picture includes it.
    list->setGeometry(0, host.height(), host.width(), TwipsToPixels(600));
    const std::unique_ptr<dbDesObject> totalDesign = statsBoxDesign(QStringLiteral("Total"), QStringLiteral("1000 + 234.5"));
    // With the separator and two fixed decimals, the formula's 1234.5 is shown as "1,234.50".
    totalDesign->numUseThousandSep = true;
    totalDesign->numUseFixedDecimals = true;
    totalDesign->numDecimalCount = 2;
    ucTextSimple *stats = addStatsBox(list, totalDesign.get(), 150, 90);
    // The box stays without a result until it is told to calculate; nothing in the record's load
    // does that here.
    stats->CalculateStatsBox();
    host.resize(host.width(), list->geometry().bottom() + 10);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(stats->textBox()->text(), QStringLiteral("1,234.50"));
    QCOMPARE(stats->labelObject()->text(), QStringLiteral("Total:"));
    QVERIFY(!stats->isWritable());

    const auto *price = qobject_cast<ucTextSimple *>(host.editorOf(fx.field("Price")));
    const auto *total = qobject_cast<ucTextSimple *>(host.editorOf(fx.field("Total")));
    const auto *phone = qobject_cast<ucTextSimple *>(host.editorOf(fx.field("Phone")));
    const auto *mail = qobject_cast<ucTextSimple *>(host.editorOf(fx.field("Mail")));
    const auto *phase = qobject_cast<ucOptionListBox *>(host.editorOf(fx.field("Phase")));
    QCOMPARE(price->textBox()->text(), QStringLiteral("$ 1,234.50 USD"));
    QVERIFY(price->textBox()->isRightAligned());
    QCOMPARE(total->textBox()->text(), QStringLiteral("24"));
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(555) 123-4567"));
    QVERIFY(mail->textBox()->isUnderlined());
    // The e-mail text is green in all three states, unlike the phone and the price, whose colour
    // follows the record state.
    QCOMPARE(mail->textBox()->textColour(), qint64(32768));
    QCOMPARE(phase->listControl()->isHidden(), state != 1);
    // The state's text colour: black, green when write-protected, grey when discarded.
    const qint64 stateText[] = {0, 0, 32768, 8421504};
    QCOMPARE(phone->textBox()->textColour(), stateText[state]);
    QCOMPARE(price->textBox()->textColour(), stateText[state]);
    for (const FieldEditor *editor : host.editors())
        QCOMPARE(editor->isWritable(), state == 1 && editor->targetColumn->dataType != 16);

    // The host is drawn together with its children, so the picture also holds the list and its
    // statistics box.
    const QImage shot = host.grab().toImage();
    QVERIFY(shot.save(screenshotFolder() + QStringLiteral("/editors-state%1.png").arg(state)));
    // The name's text box: white on an active or protected record, light grey when discarded.
    const auto *name = host.editorOf(fx.field("Name"));
    const QWidget *box = qobject_cast<const ucTextSimple *>(name)->textBox()->editWidget();
    // The point lies 4 pixels inside the right edge at half height, clear of the left-aligned
    // name, so the colour read there is the background and not a letter. It is mapped to the host
    // because the picture covers the host.
    const QPoint inside = box->mapTo(&host, QPoint(box->width() - 4, box->height() / 2));
    QCOMPARE(ColourNumber(shot.pixelColor(inside)), state == 3 ? 14737632 : 16777215);
}

// The class with Q_OBJECT is declared in a source file rather than a header, so the generated
// meta-object code has to be included after it for the slots to be found.
QV_TEST_MAIN(tst_editors)
#include "tst_editors.moc"
