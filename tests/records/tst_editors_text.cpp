/*
 * Drives the text editors with simulated keys, clicks and pastes, and checks text, value, colour,
 * warning and signals. A typical test builds a fixture, adds editors to a host window, loads a row
 * in its display and original forms, then goes through focusBox, typing and leaveBox. The focus
 * steps matter: a decimal swaps its display form for its edit form on entry, and the duplicate
 * check shows its result once the box is left. Locale, link opener, clock and running flag are
 * shared by the whole process, so they are set before use and put back afterwards.
 */
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"
#include "UserLocale.h"
#include "WindowShots.h"

#include "EditorFixture.h"
#include "ContactsFixture.h"
#include "EditorTestHost.h"
#include "ProjectsFixture.h"

#include "common/AppRunning.h"
#include "app/frmHiddenTools.h"
#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "records/editors/SimpleTextBox.h"
#include "records/editors/ucTextSimple.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "system/ShellOpener.h"
#include "ui/ControlEnvironment.h"
#include "ui/WindowsColour.h"
#include "values/DisplayText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The result of mkpath is not looked at; a folder that could not be made shows up when the caller
// checks its save.
QString screenshotFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/records");
    QDir().mkpath(folder);
    return folder;
}

// The two locales the number tests run in.
void useLocale(const QString &which)
{
    // Starts from fresh values on each call, so going from comma back to dot resets both marks and
    // not just one.
    LocaleValues values;
    if (which == QLatin1String("comma")) {
        values.localeDecimal = QStringLiteral(",");
        values.localeThousands = QStringLiteral(".");
    }
    setLocaleValues(values);
}

void localeRows()
{
    QTest::addColumn<QString>("locale");
}

// The addresses handed to the desktop.
class RecordingOpener : public ShellOpener
{
public:
    // Answers true, as if the desktop had opened the address, so the editor takes its normal path
    // while no browser or mail program starts.
    bool openUrl(const QUrl &url, QObject *) override
    {
        opened << url.toString();
        return true;
    }
    // Kept in the order of the calls and emptied by init, so a test sees the addresses of its own
    // row alone.
    QStringList opened;
};

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the test of the same name, and init and cleanup run around each row.
class tst_editors_text : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void textLengthLimits();
    void enterEscapeAndSelectAll_data();
    void enterEscapeAndSelectAll();
    void emptyNumberShowsZero_data();
    void emptyNumberShowsZero();
    void decimalDisplayAndEditForms_data();
    void decimalDisplayAndEditForms();
    void numberTooLargeStaysAsTyped_data();
    void numberTooLargeStaysAsTyped();
    void numberTooLargeAsLoaded();
    void typedNumbersByLocale_data();
    void typedNumbersByLocale();
    void storedDefaultReadAlike_data();
    void storedDefaultReadAlike();
    void longPasteGetsANotice_data();
    void longPasteGetsANotice();
    void phoneMask();
    void letterCaseRules_data();
    void letterCaseRules();
    void linksOpenOnAPlainClick_data();
    void linksOpenOnAPlainClick();
    void pasteIsATypedChange();
    void focusingClickKeepsTheSelection();
    void duplicatesColourTheText_data();
    void duplicatesColourTheText();

    void computedExpressionErrors();
    void computedRelatedData();
    void warningsGallery();

private:
    // Shows the host, gives the editor's text box the focus.
    void focusBox(EditorTestHost &host, ucTextSimple *editor);
    // clearFocus sends the focus-out event at once, so the text can be read on the next line. It
    // does so only while the box has the focus, which is why focusBox has to come first.
    static void leaveBox(ucTextSimple *editor) { editor->textBox()->editWidget()->clearFocus(); }

    std::unique_ptr<frmHiddenTools> m_tools;
    // The process-wide opener is a pointer to this member; cleanupTestCase takes it back while the
    // member still exists.
    RecordingOpener m_opener;
    // Holds the databases of the contacts and projects tests and is deleted with its contents when
    // the test object goes.
    QTemporaryDir m_root;
};

void tst_editors_text::initTestCase()
{
    m_tools = std::make_unique<frmHiddenTools>();
    setAppRunning(true);
    // From here on a clicked link ends up in the recorder instead of on the user's desktop.
    setShellOpener(&m_opener);
}

void tst_editors_text::init()
{
    // Set before each row as well as after it, so that the first row too starts with known marks.
    useLocale(QStringLiteral("dot"));
    m_opener.opened.clear();
}

void tst_editors_text::cleanup()
{
    useLocale(QStringLiteral("dot"));
}

void tst_editors_text::cleanupTestCase()
{
    // Undoes initTestCase from the last step to the first.
    setShellOpener(nullptr);
    setAppRunning(false);
    m_tools.reset();
}

// The first call lays out and shows the host; later calls just move the focus, so editors needed
// on screen should be added before the first one. A failed QVERIFY in here leaves this helper and
// not the calling test, though the test is still recorded as failed.
void tst_editors_text::focusBox(EditorTestHost &host, ucTextSimple *editor)
{
    if (!host.isVisible()) {
        host.placeAll();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
    }
    // The Tab reason makes the box select its whole text, so keys typed next replace the old value
    // instead of adding to it.
    editor->textBox()->editWidget()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(editor->textBox()->editWidget()->hasFocus());
}

// ---- text ------------------------------------------------------------------------------------

void tst_editors_text::textLengthLimits()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *name = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Name"), fx.placement("Name"), 2));
    auto *notes = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Notes"), fx.placement("Notes"), 2));
    auto *qty = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Qty"), fx.placement("Qty"), 2));
    host.loadNew();
    QCOMPARE(name->textBox()->maxLength(), 255);
    QCOMPARE(qty->textBox()->maxLength(), 255);
    // Qt's plain text edit has no maximum length of its own, so the limit of 65535 checked below
    // has to be kept by the editor.
    QVERIFY(qobject_cast<QPlainTextEdit *>(notes->textBox()->editWidget()));
    // Stands ready before the first cut text, so that it meets the notices of both fields.
    PromptResponder prompts;
    // 45 characters too many: the value keeps the first 255 and the rest is dropped.
    name->SetText(QString(300, QLatin1Char('n')));
    QCOMPARE(name->currentValue().size(), 255);
    notes->SetText(QString(70000, QLatin1Char('x')));
    QCOMPARE(notes->currentValue().size(), 65535);
    QVERIFY(notes->isModified);
    // The field menu's Paste of a text too long says so, once the paste is done.
    QTRY_COMPARE(prompts.asked().size(), 2);
    QCOMPARE(prompts.asked().at(0).message,
             QStringLiteral("The field \"Name\" takes at most 255 characters: the pasted text was cut to fit."));
    QCOMPARE(prompts.asked().at(1).message,
             QStringLiteral("The field \"Notes\" takes at most 65535 characters: the pasted text was cut to fit."));
    // Long Text: at the caption width, top 15 until painted (30), the placement's height less 15.
    QCOMPARE(notes->twipsGeometry(notes->textBox()), QRectF(1800, 30, 3000, 900 - 15));
}

void tst_editors_text::enterEscapeAndSelectAll_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("small text") << "Name";
    QTest::newRow("long text") << "Notes";
    QTest::newRow("integer") << "Qty";
}

void tst_editors_text::enterEscapeAndSelectAll()
{
    QFETCH(QString, name);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *editor = qobject_cast<ucTextSimple *>(host.addEditor(fx.field(name), fx.placement(name), 2));
    // Qty needs digits, since letters would bring in the handling of invalid numbers; either text
    // is two characters long.
    const QString stored = name == QLatin1String("Qty") ? QStringLiteral("12") : QStringLiteral("ab");
    // loadExisting takes the record twice, as displayed and as original, so the same value goes
    // into a row of each kind.
    auto disp = fx.row(1, 1, {{name, stored}}, true);
    auto orig = fx.row(1, 1, {{name, stored}}, false);
    host.loadExisting(*disp, *orig);
    focusBox(host, editor);
    QWidget *box = editor->textBox()->editWidget();
    QSignalSpy next(editor, &FieldEditor::moveToNextControl);

    // Entering the box selected everything, and Return in the long text would replace it. With the
    // caret after "ab" it gives "ab" and a line break.
    editor->textBox()->setSelection(int(stored.size()), 0);
    QTest::keyClick(box, Qt::Key_Return);
    const bool longText = name == QLatin1String("Notes");
    QCOMPARE(next.count(), longText ? 0 : 1);
    QCOMPARE(editor->textBox()->text(), longText ? stored + QLatin1Char('\n') : stored);
    const QString afterEnter = editor->textBox()->text();
    // Escape must not bring back the loaded text: in the long text the line break just typed has
    // to stay.
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(editor->textBox()->text(), afterEnter);
    // Drops the selection first, so that the one checked below can come only from Ctrl+A.
    editor->textBox()->setSelection(0, 0);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor->textBox()->text(), afterEnter);
    QCOMPARE(editor->textBox()->selStart(), 0);
    QCOMPARE(editor->textBox()->selLength(), int(afterEnter.size()));
}

// ---- numbers ---------------------------------------------------------------------------------

void tst_editors_text::emptyNumberShowsZero_data()
{
    // Price shows what its placement adds, namely the prefix, the suffix and two fixed decimals,
    // while Qty shows the bare digit in either locale.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer") << "dot" << "Qty" << "0";
    QTest::newRow("decimal") << "dot" << "Price" << "$ 0.00 USD";
    QTest::newRow("integer, comma") << "comma" << "Qty" << "0";
    QTest::newRow("decimal, comma") << "comma" << "Price" << "$ 0,00 USD";
}

void tst_editors_text::emptyNumberShowsZero()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    useLocale(locale);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *editor = qobject_cast<ucTextSimple *>(host.addEditor(fx.field(name), fx.placement(name), 2));
    // An empty stored number is the case here, not a stored zero. The editor has to turn it into
    // "0" for display and value without counting that as a change.
    auto disp = fx.row(1, 1, {{name, QString()}}, true);
    auto orig = fx.row(1, 1, {{name, QString()}}, false);
    host.loadExisting(*disp, *orig);
    QCOMPARE(editor->textBox()->text(), shown);
    QVERIFY(editor->textBox()->isRightAligned());
    QVERIFY(!editor->isModified);
    // The value is the plain number even for Price, whose box reads "$ 0.00 USD" at this point.
    QCOMPARE(editor->currentValue(), QStringLiteral("0"));
    host.loadNew();
    QCOMPARE(editor->textBox()->text(), shown);
    QVERIFY(!editor->isModified);
}

// A decimal has three looks. Stored 1234.5 is displayed as "$ 1,234.50 USD", turns into "1,234.50"
// when the box is entered, and reads "1,234.5" while being typed, grouped but not yet filled up to
// two decimals. Under the comma locale the stored text has a decimal comma too.
void tst_editors_text::decimalDisplayAndEditForms_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("typedShown");
    QTest::newRow("dot") << "dot" << "1234.5" << "$ 1,234.50 USD" << "1,234.50" << "1234.5" << "1,234.5";
    QTest::newRow("comma") << "comma" << "1234,5" << "$ 1.234,50 USD" << "1.234,50" << "1234,5" << "1.234,5";
}

void tst_editors_text::decimalDisplayAndEditForms()
{
    QFETCH(QString, locale);
    QFETCH(QString, stored);
    QFETCH(QString, display);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, typedShown);
    useLocale(locale);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *price = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Price"), fx.placement("Price"), 2));
    auto disp = fx.row(1, 1, {{QStringLiteral("Price"), stored}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Price"), stored}}, false);
    host.loadExisting(*disp, *orig);
    QCOMPARE(price->textBox()->text(), display);

    // Attached after loading, so a count above zero would mean that merely entering the box
    // reports a change.
    QSignalSpy data(price, &FieldEditor::dataChange);
    focusBox(host, price);
    QCOMPARE(price->textBox()->text(), edit);
    QCOMPARE(price->textBox()->selLength(), int(edit.size()));
    QCOMPARE(data.count(), 0);
    QVERIFY(!price->isModified);

    // The first key replaces the selected text, so the box holds 99 and not the old digits with 99
    // behind them.
    QTest::keyClicks(price->textBox()->editWidget(), QStringLiteral("99"));
    QCOMPARE(price->textBox()->text(), QStringLiteral("99"));
    QVERIFY(price->isModified);
    price->textBox()->selectAll();
    QTest::keyClicks(price->textBox()->editWidget(), typed);
    QCOMPARE(price->textBox()->text(), typedShown);
    // Typing the loaded number again clears the flag: it tells whether the value differs from the
    // loaded one, not whether keys were pressed. It does so although the text "1,234.5" differs
    // from both earlier forms.
    QVERIFY(!price->isModified);
    leaveBox(price);
    QCOMPARE(price->textBox()->text(), display);
    QVERIFY(!price->isModified);
    QCOMPARE(price->currentValue(), stored);
    // With true the value comes in its display form, with prefix and suffix; without it, as
    // stored.
    QCOMPARE(price->currentValue(true), display);
}

// The integer 3000000000 lies above 2147483647, the largest signed 32-bit number. For the decimal
// the count of digits is what goes too far: 16 are refused.
void tst_editors_text::numberTooLargeStaysAsTyped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("decimal, 16 digits") << "dot" << "Price" << "1234.5" << "1234567890123456";
    QTest::newRow("decimal, 16 digits, comma") << "comma" << "Price" << "1234,5" << "1234567890123456";
    QTest::newRow("integer beyond 32 bits") << "dot" << "Qty" << "12" << "3000000000";
}

void tst_editors_text::numberTooLargeStaysAsTyped()
{
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    useLocale(locale);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *editor = qobject_cast<ucTextSimple *>(host.addEditor(fx.field(name), fx.placement(name), 2));
    auto disp = fx.row(1, 1, {{name, stored}}, true);
    auto orig = fx.row(1, 1, {{name, stored}}, false);
    host.loadExisting(*disp, *orig);
    focusBox(host, editor);
    QTest::keyClicks(editor->textBox()->editWidget(), typed);
    // Grouping marks may have been put in while typing, so the digits alone are compared.
    QCOMPARE(DigitsOnly(editor->textBox()->text()), typed);
    // In these colour numbers 255 is the red of a refused text and 0 the normal black.
    QCOMPARE(editor->textBox()->textColour(), qint64(255));
    QVERIFY(!editor->warningPicture()->isHidden());
    QCOMPARE(editor->warningPicture()->toolTip(), QStringLiteral("Invalid numeric!"));
    // Never the value loaded before: the save refuses the typed one.
    QVERIFY(editor->valueRefused());
    // The refused text itself is handed out as the value, without outer spaces, so it can be
    // neither lost nor taken for the old number.
    QCOMPARE(editor->currentValue(), editor->textBox()->text().trimmed());
    QVERIFY(editor->isModified);
    // Taken before leaving, because leaving normally rewrites a number in its display form; a
    // refused text has to be left alone.
    const QString shown = editor->textBox()->text();
    leaveBox(editor);
    QCOMPARE(editor->textBox()->text(), shown);
    QCOMPARE(editor->textBox()->textColour(), qint64(255));
    // The field-menu button goes right of the warning picture.
    const QRectF picture = editor->twipsGeometry(editor->warningPicture());
    QCOMPARE(editor->FieldMenuButtonPosX(), picture.left() + picture.width());

    focusBox(host, editor);
    editor->textBox()->selectAll();
    // One valid digit takes off the colour, the picture and the refusal while the box still has
    // the focus, without waiting for it to be left.
    QTest::keyClicks(editor->textBox()->editWidget(), QStringLiteral("5"));
    QCOMPARE(editor->textBox()->textColour(), qint64(0));
    QVERIFY(editor->warningPicture()->isHidden());
    QCOMPARE(editor->currentValue(), QStringLiteral("5"));
    QVERIFY(!editor->valueRefused());
}

void tst_editors_text::numberTooLargeAsLoaded()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *price = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Price"), fx.placement("Price"), 2));
    // 17 digits are more than a double can hold exactly: this number would come back ending in 8.
    // The text comparisons below would therefore catch any conversion on the way.
    const QString stored = QStringLiteral("12345678901234567");
    auto disp = fx.row(1, 1, {{QStringLiteral("Price"), stored}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Price"), stored}}, false);
    host.loadExisting(*disp, *orig);
    QCOMPARE(price->textBox()->text(), stored);
    QCOMPARE(price->textBox()->textColour(), qint64(255));
    QCOMPARE(price->warningPicture()->toolTip(), QStringLiteral("Invalid numeric!"));
    QCOMPARE(price->currentValue(), stored);
    // The warning comes from loading and not from the user, so the record does not count as
    // changed, and entering and leaving the box must not alter that.
    QVERIFY(!price->isModified);
    focusBox(host, price);
    QCOMPARE(price->textBox()->text(), stored);
    leaveBox(price);
    QCOMPARE(price->textBox()->text(), stored);
    QVERIFY(!price->isModified);
}

// ---- phone mask, letter case, links -------------------------------------------------------------

void tst_editors_text::typedNumbersByLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");   // "": refused
    // A mark groups only where three digits follow it. German "12.345" is therefore 12345, but
    // "1500.25" has two digits after the point and is read as 1500,25. French does not group with
    // a point, so "12.345" is a decimal there, and "1.234,5" would have two decimal marks and is
    // refused. "1,2,3" fails even where the comma groups. An exponent is worked out, and the
    // letters before "12,5" are dropped.
    const QList<std::tuple<const char *, const char *, const char *>> rows{
        {"de_DE", "1500.25", "1500,25"}, {"fr_FR", "1500.25", "1500,25"},
        {"de_DE", "3.5", "3,5"},         {"fr_FR", "3.5", "3,5"},
        {"de_DE", "1.234,5", "1234,5"},  {"fr_FR", "1.234,5", ""},
        {"de_DE", "1 234,5", "1234,5"},  {"fr_FR", "1 234,5", "1234,5"},
        {"de_DE", "12.345", "12345"},    {"fr_FR", "12.345", "12,34"},
        {"de_DE", "1e5", "100000"},      {"fr_FR", "1e5", "100000"},
        {"de_DE", "1,2,3", ""},          {"fr_FR", "1,2,3", ""},
        {"C", "1,2,3", ""},              {"C", "1,234.5", "1234.5"},
        {"de_DE", "EUR 12,5", "12,5"},
    };
    // The tag carries both the locale and the text, which keeps the rows apart; the test also
    // makes its picture name from it.
    for (const auto &[locale, typed, value] : rows)
        QTest::addRow("%s: %s", locale, typed) << QString::fromLatin1(locale) << QString::fromUtf8(typed)
                                               << QString::fromLatin1(value);
}

// A number typed key by key, and the same text pasted, under the user's locale: a "." that
// cannot group there is the decimal mark, and a text whose marks do not read as one number
// stays as typed in red with "Invalid numeric!" for the save to refuse. No value changes by a
// factor. (Price keeps two decimals: fr "12.345" is 12,34.)
void tst_editors_text::typedNumbersByLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    // The locale is in force before the record is loaded, so the loaded 7 is read under the same
    // marks as the typed text.
    UserLocale user(locale);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *price = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Price"), fx.placement("Price"), 2));
    // No row types 7, so each accepted number differs from the loaded one and has to set
    // isModified in both passes.
    auto disp = fx.row(1, 1, {{QStringLiteral("Price"), QStringLiteral("7")}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Price"), QStringLiteral("7")}}, false);
    host.loadExisting(*disp, *orig);
    for (const bool pasted : {false, true}) {
        focusBox(host, price);
        // The second pass starts with the result of the first in the box; selecting it all makes
        // the new text replace it.
        price->textBox()->selectAll();
        if (pasted)
            price->SetText(typed);
        else
            QTest::keyClicks(price->textBox()->editWidget(), typed);
        const QString shown = price->textBox()->text();
        leaveBox(price);
        QVERIFY(price->isModified);
        if (value.isEmpty()) {
            QVERIFY(price->valueRefused());
            QCOMPARE(price->textBox()->text(), shown);
            // A refused text must come through without added grouping marks, so it is compared
            // with the keys as typed.
            QCOMPARE(shown, typed);
            QCOMPARE(price->textBox()->textColour(), qint64(255));
            QCOMPARE(price->warningPicture()->toolTip(), QStringLiteral("Invalid numeric!"));
        } else {
            QVERIFY(!price->valueRefused());
            QCOMPARE(price->currentValue(), value);
            QVERIFY(price->warningPicture()->isHidden());
        }
        // The marks spelt out, so that "1.234,5" and "1 234,5" keep pictures of their own.
        QString shot = QString::fromUtf8(QTest::currentDataTag());
        shot.replace(QLatin1Char('.'), QStringLiteral("p")).replace(QLatin1Char(','), QStringLiteral("c"));
        // What is left besides letters and digits becomes a single hyphen for each run: "fr_FR:
        // 1.234,5" gives fr-FR-1p234c5 and "fr_FR: 1 234,5" gives fr-FR-1-234c5.
        shot.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        QvTest::snap(&host, QStringLiteral("records"),
                     QStringLiteral("typed-number-%1%2").arg(shot, pasted ? QStringLiteral("-pasted") : QString()));
    }
}

void tst_editors_text::storedDefaultReadAlike_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("value");   // what a new record holds, in the user's notation
    // Four digits after the point cannot be a group of three, so 1.1250 reads as a decimal in each
    // locale. "1.000" has three, which makes it 1000 where the point groups and 1 where it does
    // not.
    const QList<std::tuple<const char *, const char *, const char *>> rows{
        // Written now: the same number for every user.
        {"1.1250", "en_US", "1.125"}, {"1.1250", "fr_FR", "1,125"}, {"1.1250", "de_DE", "1,125"},
        // Stored as a German user typed it before: its comma cannot group.
        {"1,5", "en_US", "1.5"},      {"1,5", "de_DE", "1,5"},
        // Only the writer's locale could tell: read as before, under the reader's.
        {"1.000", "de_DE", "1000"},   {"1.000", "en_US", "1"},      {"1,500", "en_US", "1500"},
        {"1,500", "fr_FR", "1,5"},
    };
    for (const auto &[stored, locale, value] : rows)
        QTest::addRow("%s under %s", stored, locale) << QString::fromLatin1(stored) << QString::fromLatin1(locale)
                                                     << QString::fromLatin1(value);
}

// A field's number default opens a new record with the same number for every user, never with
// "Invalid numeric!" where another locale wrote it. (Price shows every decimal here.)
void tst_editors_text::storedDefaultReadAlike()
{
    QFETCH(QString, stored);
    QFETCH(QString, locale);
    QFETCH(QString, value);
    UserLocale user(locale);
    EditorFixture fx;
    fx.field(QStringLiteral("Price"))->defaultValue = stored;
    // With two fixed decimals 1.125 would lose its last digit. The default and this setting are
    // both changed before the editor is added.
    fx.placement(QStringLiteral("Price"))->numUseFixedDecimals = false;
    EditorTestHost host(&fx.table);
    auto *price = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Price"), fx.placement("Price"), 2));
    host.loadNew();
    QVERIFY(!price->valueRefused());
    QVERIFY(price->warningPicture()->isHidden());
    QCOMPARE(price->currentValue(), value);
    // A default is the starting state of a new record, so it must not look like an entry by the
    // user.
    QVERIFY(!price->isModified);
    host.placeAll();
    QString shot = QString::fromUtf8(QTest::currentDataTag());
    shot.replace(QLatin1Char('.'), QStringLiteral("p")).replace(QLatin1Char(','), QStringLiteral("c"));
    // The underscore is kept here, so "1.1250 under en_US" becomes 1p1250-under-en_US.
    shot.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), QStringLiteral("-"));
    QvTest::snap(&host, QStringLiteral("records"), QStringLiteral("number-default-") + shot);
}

void tst_editors_text::longPasteGetsANotice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::newRow("small text") << "Name" << 255;
    QTest::newRow("long text") << "Notes" << 65535;
}

// A paste longer than the field takes is cut to fit, and the user is told which field takes
// how many characters; typing at the limit is simply not taken.
void tst_editors_text::longPasteGetsANotice()
{
    QFETCH(QString, name);
    QFETCH(int, limit);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *editor = qobject_cast<ucTextSimple *>(host.addEditor(fx.field(name), fx.placement(name), 2));
    auto disp = fx.row(1, 1, {{name, QStringLiteral("kept")}}, true);
    auto orig = fx.row(1, 1, {{name, QStringLiteral("kept")}}, false);
    host.loadExisting(*disp, *orig);
    focusBox(host, editor);
    PromptResponder prompts;
    // 100000 characters exceed both limits, so one clipboard text serves both rows.
    QGuiApplication::clipboard()->setText(QString(100000, QLatin1Char('p')));
    // Puts the caret behind "kept". Pasting over the selection made on entry would remove the old
    // text, and the cut has to count it: 4 characters stay and 251 or 65531 are added.
    editor->textBox()->setSelection(4, 0);
    QTest::keyClick(editor->textBox()->editWidget(), Qt::Key_V, Qt::ControlModifier);
    // The notice comes after the paste is finished, so the test lets events run until it is there.
    QTRY_COMPARE(prompts.asked().size(), 1);
    QCOMPARE(prompts.asked().at(0).message,
             QStringLiteral("The field \"%1\" takes at most %2 characters: the pasted text was cut to fit.").arg(name).arg(limit));
    QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Text Too Long"));
    QCOMPARE(editor->textBox()->text().size(), limit);
    QVERIFY(editor->textBox()->text().startsWith(QLatin1String("keptppp")));
    QvTest::snap(&host, QStringLiteral("records"), QStringLiteral("long-paste-%1").arg(name));
    // A key typed at the limit is not taken, and nothing is said.
    QTest::keyClick(editor->textBox()->editWidget(), Qt::Key_Q);
    QCOMPARE(editor->textBox()->text().size(), limit);
    // Gives a notice that came late the time to appear; without the wait the unchanged count would
    // prove little.
    QTest::qWait(20);
    QCOMPARE(prompts.asked().size(), 1);
}

void tst_editors_text::phoneMask()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *phone = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Phone"), fx.placement("Phone"), 2));
    host.loadNew();
    QCOMPARE(phone->textBox()->text(), QString());
    // The box counts as locked although digits can be entered below: its own editing is off, and
    // the editor writes the digits into the mask itself.
    QVERIFY(phone->textBox()->isLocked());
    focusBox(host, phone);
    QWidget *box = phone->textBox()->editWidget();
    // The mask shows, the selection on its first position.
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(000) 000-0000"));
    QCOMPARE(phone->textBox()->selStart(), 1);
    QCOMPARE(phone->textBox()->selLength(), 1);
    QVERIFY(!phone->isModified);

    // The digits fill positions 1 to 3, then the selection jumps over the bracket and the space to
    // position 6.
    QTest::keyClicks(box, QStringLiteral("555"));
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(555) 000-0000"));
    QCOMPARE(phone->textBox()->selStart(), 6);
    QVERIFY(phone->isModified);
    // A letter is ignored and the mask stays as it is; the digits typed next still begin at
    // position 6.
    QTest::keyClick(box, Qt::Key_X);
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(555) 000-0000"));
    QTest::keyClicks(box, QStringLiteral("1234567"));
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(555) 123-4567"));
    // The value is the ten digits alone; brackets, space and hyphen belong to the display.
    QCOMPARE(phone->currentValue(), QStringLiteral("5551234567"));
    // Home selects position 1 and Right position 2. Delete puts a zero there and stays, so (555)
    // becomes (505).
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Right);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(505) 123-4567"));
    QCOMPARE(phone->textBox()->selStart(), 2);
    // Right moves on to position 3. Backspace puts a zero there and then steps back to 2, so (505)
    // becomes (500).
    QTest::keyClick(box, Qt::Key_Right);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(500) 123-4567"));
    QCOMPARE(phone->textBox()->selStart(), 2);
    // The mask is 14 characters long, so its last digit is at position 13.
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(phone->textBox()->selStart(), 13);
    QCOMPARE(phone->currentValue(true), QStringLiteral("(500) 123-4567"));
    leaveBox(phone);
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(500) 123-4567"));

    // Only zeros: leaving empties the field, which is then as loaded.
    phone->SetText(QStringLiteral("(000) 000-0000"));
    focusBox(host, phone);
    leaveBox(phone);
    QCOMPARE(phone->textBox()->text(), QString());
    QCOMPARE(phone->currentValue(), QString());
    // The record was loaded as new with an empty phone, so an emptied field equals the loaded
    // state again.
    QVERIFY(!phone->isModified);

    // On a record the user may not change, the keys move but write nothing.
    auto disp = fx.row(1, 2, {{QStringLiteral("Phone"), QStringLiteral("5551234567")}}, true);
    auto orig = fx.row(1, 2, {{QStringLiteral("Phone"), QStringLiteral("5551234567")}}, false);
    host.loadExisting(*disp, *orig);
    focusBox(host, phone);
    // The two digits move the selection from position 1 to 3 as if they had been written, and
    // Delete stays there, which gives the position checked below.
    QTest::keyClicks(box, QStringLiteral("99"));
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(phone->textBox()->text(), QStringLiteral("(555) 123-4567"));
    QCOMPARE(phone->textBox()->selStart(), 3);
    QVERIFY(!phone->isModified);
}

// Title case raises the first letter after a space and also after a full stop, and lowers the
// others: "aB cD.eF" becomes "Ab Cd.Ef".
void tst_editors_text::letterCaseRules_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as typed") << 0 << "aB cD.eF";
    QTest::newRow("lower case") << 1 << "ab cd.ef";
    QTest::newRow("upper case") << 2 << "AB CD.EF";
    QTest::newRow("title case") << 3 << "Ab Cd.Ef";
}

void tst_editors_text::letterCaseRules()
{
    QFETCH(int, rule);
    QFETCH(QString, expected);
    EditorFixture fx;
    // The rule belongs to the column and is set before the editor is made.
    fx.field("Name")->optAutoFixCase = rule;
    EditorTestHost host(&fx.table);
    FieldEditor *name = host.addEditor(fx.field("Name"), fx.placement("Name"), 2);
    host.loadNew();
    qobject_cast<ucTextSimple *>(name)->SetText(QStringLiteral("aB cD.eF"));
    QCOMPARE(name->currentValue(), expected);
    QCOMPARE(name->currentValue(true), expected);
    // The rule works on the value handed out, in both of its forms; the text in the box stays as
    // typed.
    QCOMPARE(qobject_cast<ucTextSimple *>(name)->textBox()->text(), QStringLiteral("aB cD.eF"));
}

void tst_editors_text::linksOpenOnAPlainClick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("rightOfText");
    QTest::addColumn<QString>("opened");
    QTest::newRow("e-mail") << "Mail" << "ann@example.com" << 0 << false << "mailto:ann@example.com";
    QTest::newRow("web") << "Site" << "www.example.com" << 0 << false << "http://www.example.com";
    QTest::newRow("web with a scheme") << "Site" << "https://example.com/a" << 0 << false << "https://example.com/a";
    QTest::newRow("with Shift") << "Site" << "www.example.com" << int(Qt::ShiftModifier) << false << "";
    QTest::newRow("with Ctrl") << "Mail" << "ann@example.com" << int(Qt::ControlModifier) << false << "";
    QTest::newRow("right of the text") << "Site" << "a.org" << 0 << true << "";
    QTest::newRow("no such address") << "Site" << "javascript:alert(1)" << 0 << false << "";
}

void tst_editors_text::linksOpenOnAPlainClick()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, rightOfText);
    QFETCH(QString, opened);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *link = qobject_cast<ucTextSimple *>(host.addEditor(fx.field(name), fx.placement(name), 2));
    auto disp = fx.row(1, 1, {{name, text}}, true);
    auto orig = fx.row(1, 1, {{name, text}}, false);
    host.loadExisting(*disp, *orig);
    // The colour and the underline come with the kind of field, so they are checked on the rows
    // that open nothing as well.
    QCOMPARE(link->textBox()->textColour(), qint64(32768));
    QVERIFY(link->textBox()->isUnderlined());
    host.placeAll();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QWidget *box = link->textBox()->mouseWidget();
    // Six pixels from the left lies on the first letters. Four pixels from the right edge lies
    // beyond a text as short as "a.org".
    const QPoint at(rightOfText ? box->width() - 4 : 6, box->height() / 2);
    QSignalSpy menu(link, &FieldEditor::ShowFieldMenuButton);
    // The first move brings the pointer into the box, so that the second one is a real change of
    // place inside it.
    QTest::mouseMove(box, QPoint(1, 1));
    QTest::mouseMove(box, at);
    // The signal shows that the editor has handled the move; the cursor shape is worth checking
    // only after that.
    QTRY_VERIFY(menu.count() >= 1);
    // Over the text the hand of the icon store, else the box's own text cursor.
    QCOMPARE(box->cursor().shape(), rightOfText ? Qt::IBeamCursor : Qt::BitmapCursor);
    QTest::mouseClick(box, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), at);
    // The whole list is compared, so opening the address twice would fail as well.
    QCOMPARE(m_opener.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void tst_editors_text::pasteIsATypedChange()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    auto *qty = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Qty"), fx.placement("Qty"), 2));
    host.loadNew();
    QSignalSpy data(qty, &FieldEditor::dataChange);
    qty->SetText(QStringLiteral("1234"));
    // A pasted text of four digits reports one change, not one for each character.
    QCOMPARE(data.count(), 1);
    QVERIFY(qty->isModified);
    QCOMPARE(qty->currentValue(), QStringLiteral("1234"));
}

void tst_editors_text::focusingClickKeepsTheSelection()
{
    // Time stands still until the test advances it, so the outcome of the two clicks does not
    // depend on the speed of the machine.
    ManualClock clock;
    setClock(&clock);
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    // Qty is there to hold the focus first, so that the click on the name really brings the focus
    // over.
    host.addEditor(fx.field("Qty"), fx.placement("Qty"), 2);
    auto *name = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Name"), fx.placement("Name"), 2));
    auto disp = fx.row(1, 1, {{QStringLiteral("Name"), QStringLiteral("Ann Archer")}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Name"), QStringLiteral("Ann Archer")}}, false);
    host.loadExisting(*disp, *orig);
    auto *qty = qobject_cast<ucTextSimple *>(host.editorOf(fx.field("Qty")));
    focusBox(host, qty);
    QWidget *box = name->textBox()->editWidget();
    // The click that gives the focus leaves the whole text selected.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(20, box->height() / 2));
    QTRY_VERIFY(box->hasFocus());
    // "Ann Archer" has 10 characters, all of them selected.
    QCOMPARE(name->textBox()->selLength(), 10);
    // A later click places the caret.
    clock.advance(0.5);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(20, box->height() / 2));
    QCOMPARE(name->textBox()->selLength(), 0);
    // Leaving clears the selection and keeps the trimmed text.
    name->SetText(QStringLiteral("  Ann  "));
    leaveBox(name);
    QCOMPARE(name->textBox()->text(), QStringLiteral("Ann"));
    QCOMPARE(name->textBox()->selLength(), 0);
    // The clock is a local object, so the process-wide pointer to it is taken back before the
    // function ends.
    setClock(nullptr);
}

// ---- duplicates ----------------------------------------------------------------------------------

namespace {

// The row of a contact as a record window reads it: identifier, state and name.
std::unique_ptr<dbDataSet> contactRow(dbTable *contacts, dbColumn *name, int id, const QString &text)
{
    auto row = std::make_unique<dbDataSet>();
    // The matrix goes by columns: one list for each column, in the order of the column list below
    // it, here with a single value in each. Contact 2 gives {2}, {1} and {"Carol 00"}.
    row->LoadDataMatrix(contacts, {QVariantList{id}, QVariantList{1}, QVariantList{text}},
                        {contacts->IDColumn, contacts->recStatusColumn, name}, false);
    return row;
}

} // namespace

// Action 2 refuses the duplicate and action 1 merely points it out. Both run on both engines,
// since the search for the other record goes through the database.
void tst_editors_text::duplicatesColourTheText_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("dupAction");
    for (const char *engine : {"sqlite", "postgres"}) {
        QTest::addRow("%s reject", engine) << QString::fromLatin1(engine) << 2;
        QTest::addRow("%s notify", engine) << QString::fromLatin1(engine) << 1;
    }
}

// Leaving a name that another contact holds, in any letter case, colours it and shows the
// warning; the record's own value and a corrected one do not.
void tst_editors_text::duplicatesColourTheText()
{
    QFETCH(QString, engine);
    QFETCH(int, dupAction);
    if (engine == QLatin1String("postgres"))
        QV_REQUIRE_PG();
    QVERIFY(m_root.isValid());
    ContactsFixture contacts;
    QVERIFY(contacts.build(engine, m_root.path() + QStringLiteral("/")));
    dbTable *catalog = contacts.catalog(QStringLiteral("KT_Contacts"));
    dbColumn *name = contacts.field(QStringLiteral("KT_Contacts.KC_Name"));
    QVERIFY(catalog && name && name->designObject());
    // Set on the column before the editor is made.
    name->dupAction = dupAction;
    // Reject uses the same red as an invalid number, and notify has a colour of its own, so the
    // two stay apart on screen.
    const qint64 warned = dupAction == 2 ? 255 : 1073407;
    const QString tooltip = dupAction == 2 ? QStringLiteral("WARNING! This value already exists on another record! "
                                                            "Duplicate entries are not allowed for this field")
                                           : QStringLiteral("This value already exists on another record");

    EditorTestHost host(catalog);
    auto *editor = qobject_cast<ucTextSimple *>(host.addEditor(name, name->designObject(), 2));
    QVERIFY(editor);
    // Contact 2 is "Carol 00"; contact 1 is "bob 00".
    auto row = contactRow(catalog, name, 2, ContactsFixture::contactName(2));
    // One row serves as displayed and as original, because a plain name reads the same in both.
    host.loadExisting(*row, *row);
    // Goes in and out without typing. The table does hold "Carol 00", but in this very record,
    // which the search has to leave out.
    focusBox(host, editor);
    leaveBox(editor);
    QCOMPARE(editor->textBox()->textColour(), qint64(0));
    QVERIFY(editor->warningPicture()->isHidden());

    const QString other = ContactsFixture::contactName(1);
    // "bob 00" is the stored spelling and "BOB 00" differs from it in case alone; both must be
    // found on either engine.
    for (const QString &typed : {other, other.toUpper()}) {
        focusBox(host, editor);
        QTest::keyClicks(editor->textBox()->editWidget(), typed);
        // The outcome is read after the focus has gone, since the duplicate is looked for on
        // leaving.
        leaveBox(editor);
        QCOMPARE(editor->textBox()->text(), typed);
        QCOMPARE(editor->textBox()->textColour(), warned);
        QVERIFY(!editor->warningPicture()->isHidden());
        QCOMPARE(editor->warningPicture()->toolTip(), tooltip);
        QCOMPARE(editor->FieldMenuButtonPosX(),
                 editor->twipsGeometry(editor->warningPicture()).left() + editor->twipsGeometry(editor->warningPicture()).width());
    }
    QVERIFY(editor->isModified);

    focusBox(host, editor);
    QTest::keyClicks(editor->textBox()->editWidget(), QStringLiteral("Nobody Else"));
    leaveBox(editor);
    QCOMPARE(editor->textBox()->textColour(), qint64(0));
    QVERIFY(editor->warningPicture()->isHidden());

    // An empty text is never a duplicate.
    focusBox(host, editor);
    // The whole text is selected on entry, so one Delete empties the box.
    QTest::keyClick(editor->textBox()->editWidget(), Qt::Key_Delete);
    leaveBox(editor);
    QCOMPARE(editor->textBox()->text(), QString());
    QVERIFY(editor->warningPicture()->isHidden());

    // A number is looked for as stored, not as shown: contact 1 is 21 years old.
    dbColumn *age = contacts.field(QStringLiteral("KT_Contacts.KC_Age"));
    QVERIFY(age && age->designObject());
    age->dupAction = dupAction;
    // The prefix makes the shown text differ from the stored number: a search for "age 21" would
    // find nothing, while one for 21 finds contact 1.
    age->designObject()->numPreText = QStringLiteral("age ");
    auto *ageEditor = qobject_cast<ucTextSimple *>(host.addEditor(age, age->designObject(), 2));
    QVERIFY(ageEditor);
    auto ageRow = std::make_unique<dbDataSet>();
    ageRow->LoadDataMatrix(catalog, {QVariantList{2}, QVariantList{1}, QVariantList{22}},
                           {catalog->IDColumn, catalog->recStatusColumn, age}, false);
    // Loads this editor alone. The row has no name column, so it is not sent through the host,
    // which also holds the name editor.
    ageEditor->LoadSavedValue(*ageRow, *ageRow);
    QCOMPARE(ageEditor->textBox()->text(), QStringLiteral("age 22"));
    ageEditor->textBox()->editWidget()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(ageEditor->textBox()->editWidget()->hasFocus());
    QTest::keyClicks(ageEditor->textBox()->editWidget(), QStringLiteral("21"));
    leaveBox(ageEditor);
    QCOMPARE(ageEditor->textBox()->text(), QStringLiteral("age 21"));
    QCOMPARE(ageEditor->textBox()->textColour(), warned);
    QVERIFY(!ageEditor->warningPicture()->isHidden());
}

// ---- computed fields -----------------------------------------------------------------------------

void tst_editors_text::computedExpressionErrors()
{
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    // The formulas read Qty from the record window, so its editor has to be there even though its
    // own text is not checked at first.
    host.addEditor(fx.field("Qty"), fx.placement("Qty"), 2);
    auto *total = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Total"), fx.placement("Total"), 2));
    auto *ratio = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Ratio"), fx.placement("Ratio"), 2));
    auto *ghost = qobject_cast<ucTextSimple *>(host.addEditor(fx.field("Ghost"), fx.placement("Ghost"), 2));
    fx.placement("Ratio")->numUseFixedDecimals = true;
    fx.placement("Ratio")->numDecimalCount = 2;
    auto disp = fx.row(1, 1, {{QStringLiteral("Qty"), QStringLiteral("21")}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Qty"), QStringLiteral("21")}}, false);
    // Attached before loading, so the zero at the end covers the load as well as the refreshes.
    QSignalSpy changes(total, &FieldEditor::stateChange);
    host.loadExisting(*disp, *orig);

    // Total comes out at twice Qty: 21 gives 42 here, and 5 gives 10 further down.
    QCOMPARE(total->textBox()->text(), QStringLiteral("42"));
    QVERIFY(total->textBox()->isRightAligned());
    QVERIFY(total->warningPicture()->isHidden());
    QCOMPARE(total->currentValue(), QStringLiteral("42"));
    QVERIFY(!total->isWritable());
    QVERIFY(total->textBox()->isLocked());

    // A failed formula leaves a zero in the field's own number format beside the warning, and the
    // plain value is "0". A statistics box, by contrast, stays empty on an error.
    QCOMPARE(ratio->textBox()->text(), QStringLiteral("0.00"));
    QVERIFY(!ratio->warningPicture()->isHidden());
    QVERIFY(ratio->warningPicture()->toolTip().startsWith(QStringLiteral("Math Error! ")));
    QCOMPARE(ratio->currentValue(), QStringLiteral("0"));

    QCOMPARE(ghost->textBox()->text(), QStringLiteral("0"));
    QVERIFY(!ghost->warningPicture()->isHidden());
    QCOMPARE(ghost->warningPicture()->toolTip(), QStringLiteral("Field[Nope] unknown"));

    // The value follows the record window's field; the earlier warning goes with the next result.
    qobject_cast<ucTextSimple *>(host.editorOf(fx.field("Qty")))->SetText(QStringLiteral("5"));
    // Replaces the failing formula in the placement. The next refresh has to read it from there: 5
    // / 4 is 1.25, which fits the two fixed decimals.
    fx.placement("Ratio")->mathFormula = QStringLiteral("nField(\"Qty\") / 4");
    total->RefreshMathField();
    ratio->RefreshMathField();
    QCOMPARE(total->textBox()->text(), QStringLiteral("10"));
    QCOMPARE(ratio->textBox()->text(), QStringLiteral("1.25"));
    QVERIFY(ratio->warningPicture()->isHidden());
    // Computed results are not entries by the user, so neither the new figure nor the vanished
    // warning may mark the record as changed.
    QVERIFY(!total->isModified);
    QCOMPARE(changes.count(), 0);
}

void tst_editors_text::computedRelatedData()
{
    QVERIFY(m_root.isValid());
    ProjectsFixture projects;
    QVERIFY(projects.build(QStringLiteral("sqlite"), m_root.path()));
    // Counts from 1 to 1234 and adds one task to project 1 for each step. Together with the three
    // it already has that makes 1237, large enough to need a thousands separator.
    QVERIFY(ProjectsFixture::run({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                 "WHERE i < 1234) INSERT INTO KT_Tasks (KC_Title, KC_Project) "
                                                 "SELECT 'bulk', 1 FROM n")},
                                 nullptr));
    dbTable *catalog = projects.catalog(QStringLiteral("KT_Projects"));
    dbColumn *count = projects.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_TaskCount"));
    QVERIFY(count && count->designObject());
    // With this result type the count is shown as a number, right-aligned and grouped.
    count->optMathDataType = 10;
    dbDesObject *placement = count->designObject();
    placement->numUseThousandSep = true;
    placement->totWidth = 4800;
    placement->controlWidth = 3000;
    placement->totHeight = 390;

    EditorTestHost host(catalog);
    auto *editor = qobject_cast<ucTextSimple *>(host.addEditor(count, placement, 2));
    QVERIFY(editor);
    dbDataSet row;
    // The row holds the identifier and nothing else, so the count cannot come from the loaded data
    // and has to be worked out from the related tasks.
    row.LoadDataMatrix(catalog, {QVariantList{1}}, {catalog->IDColumn}, false);
    host.loadExisting(row, row);
    QCOMPARE(editor->textBox()->text(), QStringLiteral("1,237"));
    QVERIFY(editor->textBox()->isRightAligned());
    QCOMPARE(editor->currentValue(), QStringLiteral("1237"));

    // A result type the display does not know keeps the text shown before.
    count->optMathDataType = 99;
    editor->RefreshMathField();
    QCOMPARE(editor->textBox()->text(), QStringLiteral("1,237"));
}

// ---- the warnings --------------------------------------------------------------------------------

void tst_editors_text::warningsGallery()
{
    // A contact's name that another contact holds, refused (made before the in-memory catalog,
    // whose entries the model load would otherwise drop).
    QVERIFY(m_root.isValid());
    ContactsFixture contacts;
    QVERIFY(contacts.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/")));
    dbTable *contactCatalog = contacts.catalog(QStringLiteral("KT_Contacts"));
    dbColumn *contactName = contacts.field(QStringLiteral("KT_Contacts.KC_Name"));
    QVERIFY(contactCatalog && contactName && contactName->designObject());
    // Makes the duplicate a refusal, which gives the red text looked for in the picture at the
    // end.
    contactName->dupAction = 2;
    EditorFixture fx;
    EditorTestHost host(&fx.table);
    const QStringList names{QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Ratio"), QStringLiteral("Ghost")};
    // Sets the placements before the editors are made from them; Ghost is the last in the stack,
    // which the position of the contact's name below relies on.
    fx.stack(names);
    for (const QString &name : names)
        QVERIFY(host.addEditor(fx.field(name), fx.placement(name), 2));
    // Price alone gets a value. Ratio and Ghost bring their warnings with their formulas, and
    // Price gets its own from the typing below.
    auto disp = fx.row(1, 1, {{QStringLiteral("Price"), QStringLiteral("1234.5")}}, true);
    auto orig = fx.row(1, 1, {{QStringLiteral("Price"), QStringLiteral("1234.5")}}, false);
    host.loadExisting(*disp, *orig);
    dbDesObject *namePlacement = contactName->designObject();
    namePlacement->posX = fx.placement("Qty")->posX;
    // The name goes 60 below the lower edge of Ghost, with the left edge and widths of Qty, so
    // that its warning picture stands in line with the others.
    namePlacement->posY = fx.placement("Ghost")->posY + fx.placement("Ghost")->totHeight + 60;
    namePlacement->totWidth = fx.placement("Qty")->totWidth;
    namePlacement->controlWidth = fx.placement("Qty")->controlWidth;
    namePlacement->totHeight = 390;
    auto *name = qobject_cast<ucTextSimple *>(host.addEditor(contactName, namePlacement, 2));
    QVERIFY(name);
    auto contactRow2 = contactRow(contactCatalog, contactName, 2, ContactsFixture::contactName(2));
    // Loaded on its own, because this row belongs to the contacts table and not to the table the
    // host was made for.
    name->LoadSavedValue(*contactRow2, *contactRow2);
    auto *price = qobject_cast<ucTextSimple *>(host.editorOf(fx.field("Price")));
    // This first call lays out and shows the host, so the five editors have to be in it by now.
    focusBox(host, price);
    QTest::keyClicks(price->textBox()->editWidget(), QStringLiteral("98765432109876543"));
    leaveBox(price);
    focusBox(host, name);
    QTest::keyClicks(name->textBox()->editWidget(), ContactsFixture::contactName(1));
    leaveBox(name);
    QCOMPARE(name->textBox()->textColour(), qint64(255));
    QVERIFY(!name->warningPicture()->isHidden());
    QVERIFY(name->warningPicture()->toolTip().startsWith(QStringLiteral("WARNING! ")));

    QCOMPARE(price->warningPicture()->toolTip(), QStringLiteral("Invalid numeric!"));
    QCOMPARE(price->textBox()->textColour(), qint64(255));
    auto *ratio = qobject_cast<ucTextSimple *>(host.editorOf(fx.field("Ratio")));
    QVERIFY(ratio->warningPicture()->toolTip().startsWith(QStringLiteral("Math Error! ")));
    QVERIFY(!ratio->warningPicture()->pixmap().isNull());

    // The picture is taken after the boxes were left, so it shows the state that stays on screen;
    // the pixel checks below read the same image.
    const QImage shot = host.grab().toImage();
    QVERIFY(shot.save(screenshotFolder() + QStringLiteral("/editors-warnings.png")));
    // The warning pictures are drawn right of their boxes, and the refused texts are red.
    for (ucTextSimple *warned : {ratio, name}) {
        QLabel *picture = warned->warningPicture();
        // The label knows its place within its own parent; mapTo turns that into host coordinates,
        // which are those of the picture.
        const QRect pictureRect(picture->mapTo(&host, QPoint(0, 0)), picture->size());
        // A pixel counts as drawn when it has neither the host's background nor the label's own,
        // so an empty label fails whichever of the two shows through. The search stops at the
        // first such pixel.
        bool drawn = false;
        for (int x = pictureRect.left(); x <= pictureRect.right() && !drawn; ++x)
            for (int y = pictureRect.top(); y <= pictureRect.bottom() && !drawn; ++y)
                drawn = shot.pixelColor(x, y) != host.palette().color(QPalette::Window)
                        && shot.pixelColor(x, y) != picture->palette().color(QPalette::Window);
        QVERIFY(drawn);
    }
    for (ucTextSimple *refused : {price, name}) {
        QWidget *box = refused->textBox()->editWidget();
        const QRect boxRect(box->mapTo(&host, QPoint(0, 0)), box->size());
        // One pixel of exactly this red is enough. The edges of smoothed letters blend with the
        // background, so asking for more could fail on a correct picture.
        bool red = false;
        for (int x = boxRect.left(); x <= boxRect.right() && !red; ++x)
            for (int y = boxRect.top(); y <= boxRect.bottom() && !red; ++y)
                red = ColourNumber(shot.pixelColor(x, y)) == 255;
        QVERIFY(red);
    }
}

QV_TEST_MAIN(tst_editors_text)
#include "tst_editors_text.moc"
