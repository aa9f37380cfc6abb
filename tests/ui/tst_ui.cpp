/*
 * Exercises the input dialog, the help balloon, the scroll viewport, the link label, the command
 * button and the text measuring functions, comparing results with fixed numbers. A modal dialog
 * holds up its caller, so a test first gives whenModal a callback that inspects and ends the
 * dialog, then calls Fire, ask or ShowMessageBox and checks what comes back. The shared control
 * environment is reset by init before each run, whereas the hooks set on frmInputBox are static
 * and are cleared by the tests that set them. Lengths in twips are divided by 15 to compare them
 * with widget pixels.
 */
#include "TestMain.h"

#include "PromptResponder.h"
#include "WindowShots.h"
#include "common/AppRunning.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/TextMeasure.h"
#include "ui/ControlEnvironment.h"
#include "ui/GuiPrompt.h"
#include "ui/QuickTipGeometry.h"
#include "ui/QuickTipState.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowHooks.h"
#include "ui/frmInputBox.h"
#include "ui/ucCommandButton.h"
#include "ui/ucLinkLabel.h"
#include "ui/ucQuickTip.h"
#include "ui/ucScroller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Puts every picture taken here into the group "ui", so the callers only have to choose names that
// differ within this test program.
void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("ui"), name);
}

using QvTest::whenModal;

// Ends a dialog the way a user would. The argument is one of three words or else the objectName of
// a QPushButton in the dialog; that button must exist, because the lookup result is used
// unchecked. The keys go to the dialog itself and not to a child, so Enter reaches whichever
// button is the default and needs no focus.
void press(QDialog *dialog, const QString &how)
{
    if (how == QLatin1String("enter"))
        QTest::keyClick(dialog, Qt::Key_Return);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        dialog->close();
    else
        dialog->findChild<QPushButton *>(how)->click();
}

// Gives the name of the first button marked as default, or an empty string when there is none. The
// data tables use "" for dialogs in which no button may react to Enter by default.
QString defaultButtonName(QDialog *dialog)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isDefault())
            return button->objectName();
    }
    return QString();
}

// Collects the names in the order findChildren yields them. messageBox compares the whole list, so
// a button that is missing, extra or in another place fails the test. A hidden button is left out,
// which is how an empty custom caption is checked.
QStringList visibleButtons(QDialog *dialog)
{
    QStringList names;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isVisible())
            names << button->objectName();
    }
    return names;
}

// The wrapping and clipping tests state their widths as a number of characters, which only works
// if each character takes the same room. Kerning is off so that four letters measure exactly four
// times one letter, an equality wrapText checks before it relies on it.
QFont fixedFont()
{
    // Every character equally wide, whichever monospaced face the machine has.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setPointSize(10);
    return font;
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills the table for the slot without that ending, which then runs once per row and reads the row
// with QFETCH; the column names and types must match in both. A new test has to be declared here,
// or it is not run.
class TestUi : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void messageBox_data();
    void messageBox();
    void messageBoxConfirmation();
    void dialogGoneWhileShown_data();
    void dialogGoneWhileShown();
    void showMessageBoxTypes_data();
    void showMessageBoxTypes();
    void textInput_data();
    void textInput();
    void passwordInput();
    void singleSelect_data();
    void singleSelect();
    void optionListAndRecordPicker();
    void dateFormat();
    void scriptedPromptAnswersFire();
    void errorReport_data();
    void errorReport();

    void quickTipGeometry_data();
    void quickTipGeometry();
    void quickTipFillRows();
    void quickTipDirectionChoice();
    void quickTipStateMachine();
    void quickTipWindow();
    void quickTipCountdownRunsOn_data();
    void quickTipCountdownRunsOn();
    void quickTipMeasuredHeightAndButtonMode();
    void quickTipButton();

    void wheelSteps_data();
    void wheelSteps();
    void scrollerAlignment_data();
    void scrollerAlignment();
    void scrollerOverflowAndWheel();
    void scrollerDragLimitAndHiddenChild();
    void scrollerHookedWheel();
    void scrollerWheelOfAnEarlierWindow();

    void linkLabelHover();
    void linkLabelWithoutSubclassing();
    void commandButton();

    void wrapText_data();
    void wrapText();
    void clipTextToWidth_data();
    void clipTextToWidth();
};

// Qt Test calls this before each test and also before each data row. Tests may therefore change
// the control environment, as those that disable subclassing do, without putting it back.
void TestUi::init()
{
    GuiPrompt::install();
    ControlEnvironment &env = controlEnvironment();
    // The reference leads to the shared object, so assigning a fresh value resets the settings
    // that the controls read. Copying into a plain local variable would leave the earlier test's
    // settings in force.
    env = ControlEnvironment();
    setAppRunning(true);
}

// ---- the generic dialog ------------------------------------------------------------------

void TestUi::messageBox_data()
{
    // The columns use the dialog's own numbers. Results are 2 for OK, 3 for Cancel or a closed
    // window, 4 for Yes, 5 for No, 6 for Retry and 7 to 10 for the four custom buttons. The
    // default button is named by the same codes, so a default of 5 with button set 3 makes cmdNo
    // the default.
    QTest::addColumn<int>("buttonSet");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QStringList>("customs");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("expectedDefault");
    QTest::addColumn<QStringList>("expectedButtons");

    const QStringList none;
    QTest::newRow("OK, Enter") << 0 << 0 << none << "enter" << 2 << "cmdOK" << QStringList{"cmdOK"};
    QTest::newRow("OK, close box") << 0 << 0 << none << "close" << 3 << "cmdOK" << QStringList{"cmdOK"};
    QTest::newRow("OK Cancel, Cancel") << 1 << 2 << none << "cmdCancel" << 3 << "cmdOK"
                                       << QStringList{"cmdOK", "cmdCancel"};
    QTest::newRow("Yes No, No") << 2 << 4 << none << "cmdNo" << 5 << "cmdYes" << QStringList{"cmdYes", "cmdNo"};
    // Escape yields 3 although this set has no Cancel button: leaving the dialog without choosing
    // has the same result in each set tested here. The default, Yes, is not taken.
    QTest::newRow("Yes No, Escape") << 2 << 4 << none << "escape" << 3 << "cmdYes" << QStringList{"cmdYes", "cmdNo"};
    QTest::newRow("Yes No Cancel, Enter on No") << 3 << 5 << none << "enter" << 5 << "cmdNo"
                                                << QStringList{"cmdYes", "cmdNo", "cmdCancel"};
    // With default 0 a lone OK button still becomes the default, as in the first row, but here
    // neither Retry nor Cancel does, so the expected default is empty.
    QTest::newRow("Retry Cancel, Retry") << 4 << 0 << none << "cmdRetry" << 6 << ""
                                         << QStringList{"cmdRetry", "cmdCancel"};
    // 6 is the code of Retry, which a Yes/No dialog doesn't show. The request is then dropped and
    // no other button is promoted; pressing Yes still gives 4.
    QTest::newRow("a default no button has") << 2 << 6 << none << "cmdYes" << 4 << ""
                                             << QStringList{"cmdYes", "cmdNo"};
    const QStringList four{"First", "Second", "Third", "Fourth"};
    QTest::newRow("custom 1, Enter") << 5 << 7 << four << "enter" << 7 << "cmdCustom1"
                                     << QStringList{"cmdCustom1", "cmdCustom2", "cmdCustom3", "cmdCustom4"};
    QTest::newRow("custom 3") << 5 << 7 << four << "cmdCustom3" << 9 << "cmdCustom1"
                              << QStringList{"cmdCustom1", "cmdCustom2", "cmdCustom3", "cmdCustom4"};
    QTest::newRow("custom 4") << 5 << 10 << four << "cmdCustom4" << 10 << "cmdCustom4"
                              << QStringList{"cmdCustom1", "cmdCustom2", "cmdCustom3", "cmdCustom4"};
    // Slots 2 and 4 have empty captions and stay hidden. The third button keeps code 9 even though
    // it is the second one visible, because the code follows the slot and not the place on screen.
    // The default 8 points at the hidden second slot, so there is no default.
    QTest::newRow("custom, empty caption hidden") << 5 << 8 << QStringList{"Retry", "", "Terminate", ""}
                                                  << "cmdCustom3" << 9 << ""
                                                  << QStringList{"cmdCustom1", "cmdCustom3"};
    // Only two captions are given. The test reads the others with QStringList::value, which
    // returns an empty string past the end, so slots 3 and 4 count as hidden.
    QTest::newRow("custom, closed") << 5 << 7 << QStringList{"Retry", "Terminate Application"} << "close" << 3
                                    << "cmdCustom1" << QStringList{"cmdCustom1", "cmdCustom2"};
}

// Checks one row twice: inside the callback for what the open dialog shows, and after Fire for the
// code it returns.
void TestUi::messageBox()
{
    QFETCH(int, buttonSet);
    QFETCH(int, defaultButton);
    QFETCH(QStringList, customs);
    QFETCH(QString, how);
    QFETCH(int, expected);
    QFETCH(QString, expectedDefault);
    QFETCH(QStringList, expectedButtons);

    frmInputBox box;
    // Custom captions are handed over before the dialog is initialized, as everywhere in these
    // tests; button set 5 is the one that shows them.
    if (!customs.isEmpty())
        box.setCustomButtons(customs.value(0), customs.value(1), customs.value(2), customs.value(3));
    box.initializeForMessageBox(QStringLiteral("The catalog was changed."), QStringLiteral("Catalogs"), 1,
                                buttonSet, defaultButton, QString());
    // The callback is registered before Fire, since Fire does not return until the dialog has
    // ended. Capturing by reference is fine because the locals outlive that call.
    whenModal([&](QDialog *dialog) {
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Catalogs"));
        QCOMPARE(dialog->findChild<QLabel *>("lblMessage")->text(), QStringLiteral("The catalog was changed."));
        // No check box text was passed, and then the check box is not created at all, rather than
        // created and hidden.
        QVERIFY(!dialog->findChild<QCheckBox *>("chkConfirm"));
        QCOMPARE(visibleButtons(dialog), expectedButtons);
        QCOMPARE(defaultButtonName(dialog), expectedDefault);
        if (buttonSet == 5) {
            // Every custom button has the same width: the widest caption + 300 twips.
            const int width = dialog->findChild<QPushButton *>(expectedButtons.first())->width();
            for (const QString &name : expectedButtons)
                QCOMPARE(dialog->findChild<QPushButton *>(name)->width(), width);
        }
        snap(dialog, QStringLiteral("message-set%1-%2").arg(buttonSet).arg(QString(QTest::currentDataTag()).replace(' ', '_').remove(',')));
        press(dialog, how);
    });
    QVariant value;
    QCOMPARE(box.Fire(value), expected);
    // After Fire the object still exists but is hidden and its mode is back to None, so it no
    // longer holds a request.
    QVERIFY(!box.isVisible());
    QCOMPARE(box.mode(), frmInputBox::Mode::None);
}

// Runs the same check for a custom and for a standard button set. The second custom button gives 8
// and OK gives 2, and in both cases the value Fire fills in must be a real bool, not text or a
// number that merely converts to true.
void TestUi::messageBoxConfirmation()
{
    // The check box state comes back after every button, not only after a custom one.
    for (const QString &button : {QStringLiteral("cmdCustom2"), QStringLiteral("cmdOK")}) {
        frmInputBox box;
        const bool custom = button.startsWith(QLatin1String("cmdCustom"));
        if (custom)
            box.setCustomButtons(QStringLiteral("Keep"), QStringLiteral("Drop"));
        box.initializeForMessageBox(QStringLiteral("Hint"), QStringLiteral("Tip"), 0, custom ? 5 : 0, 0,
                                    QStringLiteral("Do not show this again"));
        whenModal([&](QDialog *dialog) {
            auto *check = dialog->findChild<QCheckBox *>("chkConfirm");
            QVERIFY(check && check->isVisible());
            QCOMPARE(check->text(), QStringLiteral("Do not show this again"));
            // The box starts unticked, so the true found after Fire can only come from the tick
            // made in this callback.
            QVERIFY(!check->isChecked());
            check->setChecked(true);
            snap(dialog, QStringLiteral("message-confirm-") + button);
            press(dialog, button);
        });
        QVariant value;
        QCOMPARE(box.Fire(value), custom ? 8 : 2);
        QCOMPARE(value.typeId(), QMetaType::Bool);
        QVERIFY(value.toBool());
    }
}

void TestUi::dialogGoneWhileShown_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("its window is closed and deleted") << "parent";
    QTest::newRow("deleted on close") << "deleteOnClose";
}

// The dialog lives on the heap because it is destroyed during Fire. With "parent", deleting the
// window takes its child dialog along before any button is pressed, which gives 3. With
// "deleteOnClose", No is pressed first, so its code 5 has to survive the deletion of the object.
void TestUi::dialogGoneWhileShown()
{
    // The dialog goes while it waits for the user: Fire comes back with Cancel, touching
    // nothing of it.
    QFETCH(QString, how);
    auto *window = new QWidget;
    window->show();
    // QPointer turns null when the dialog is destroyed, which lets the test ask afterwards whether
    // it is gone without touching freed memory.
    QPointer<frmInputBox> box = new frmInputBox(window);
    if (how == QLatin1String("deleteOnClose"))
        box->setAttribute(Qt::WA_DeleteOnClose);
    box->initializeForMessageBox(QStringLiteral("Delete the record?"), QStringLiteral("Records"), 3, 2, 4);
    whenModal([&](QDialog *dialog) {
        if (how == QLatin1String("parent"))
            delete window;
        else
            press(dialog, QStringLiteral("cmdNo"));
    });
    QVariant value = QStringLiteral("untouched");
    const int result = box->Fire(value);
    QCOMPARE(result, how == QLatin1String("parent") ? 3 : 5);
    QVERIFY(box.isNull());
    // In the "parent" case the callback has already deleted the window; deleting it again would be
    // undefined behaviour.
    if (how != QLatin1String("parent"))
        delete window;
}

void TestUi::showMessageBoxTypes_data()
{
    QTest::addColumn<int>("msgType");
    QTest::addColumn<int>("buttonSet");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("information, OK") << 0 << 0 << "cmdOK" << 2;
    QTest::newRow("warning, OK Cancel") << 1 << 1 << "cmdCancel" << 3;
    QTest::newRow("critical, Retry Cancel") << 2 << 4 << "cmdRetry" << 6;
    QTest::newRow("question, Yes No Cancel") << 3 << 3 << "cmdYes" << 4;
    QTest::newRow("question, Yes No") << 3 << 2 << "cmdNo" << 5;
}

// Goes through the free function ShowMessageBox instead of a frmInputBox made by the test, and
// checks that each of the four message types comes with an icon. The result codes are the same as
// those of Fire.
void TestUi::showMessageBoxTypes()
{
    QFETCH(int, msgType);
    QFETCH(int, buttonSet);
    QFETCH(QString, how);
    QFETCH(int, expected);
    whenModal([&](QDialog *dialog) {
        auto *icon = dialog->findChild<QLabel *>("imgIcon");
        QVERIFY(icon && !icon->pixmap().isNull());
        QCOMPARE(dialog->findChild<QLabel *>("lblMessage")->text(), QStringLiteral("Save the record?"));
        snap(dialog, QStringLiteral("showmessagebox-type%1").arg(msgType));
        press(dialog, how);
    });
    QCOMPARE(ShowMessageBox(QStringLiteral("Save the record?"), msgType, buttonSet, QStringLiteral("Records")),
             expected);
}

// An input dialog answers 1 with a value, 0 when OK is pressed but nothing is left after trimming,
// and 3 when it is cancelled, and then the value is empty even if text was typed. A null "typed"
// string means that the field is not touched, whereas an empty one would clear it.
void TestUi::textInput_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("value");
    QTest::newRow("trimmed text") << "" << 100 << "  Customers  " << "cmdOK" << 1 << "Customers";
    QTest::newRow("initial kept, Enter") << "Orders" << 100 << QString() << "enter" << 1 << "Orders";
    QTest::newRow("empty") << "" << 100 << "   " << "cmdOK" << 0 << "";
    QTest::newRow("cancel") << "Orders" << 100 << "x" << "cmdCancel" << 3 << "";
    QTest::newRow("escape") << "Orders" << 100 << "x" << "escape" << 3 << "";
    QTest::newRow("closed") << "Orders" << 100 << "x" << "close" << 3 << "";
    // The limit applies while typing: of eight letters the first five are accepted and the rest
    // are dropped, so OK returns "abcde" and not an error.
    QTest::newRow("limited") << "" << 5 << "abcdefgh" << "cmdOK" << 1 << "abcde";
}

void TestUi::textInput()
{
    QFETCH(QString, initial);
    QFETCH(int, maxChars);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, expected);
    QFETCH(QString, value);

    frmInputBox box;
    box.initializeForTextInput(QStringLiteral("New Catalog"), QStringLiteral("Catalog name:"), initial, maxChars,
                               2500, 1.4, false);
    whenModal([&](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("txtInput");
        QCOMPARE(edit->text(), initial);
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QCOMPARE(dialog->findChild<QLabel *>("lblHeader")->text(), QStringLiteral("Catalog name:"));
        QCOMPARE(defaultButtonName(dialog), QStringLiteral("cmdOK"));
        // The box is 2500 twips wide; the dialog's width is scaled by the form factor.
        QVERIFY(dialog->width() >= qRound(2500 / 15 * 1.4));
        // isNull, not isEmpty, tells "leave the initial text" from "type this instead". The clear
        // is needed because keyClicks adds to the text already there.
        if (!typed.isNull()) {
            edit->clear();
            QTest::keyClicks(edit, typed);
        }
        snap(dialog, QStringLiteral("text-") + QString(QTest::currentDataTag()).replace(' ', '_'));
        press(dialog, how);
    });
    QVariant result;
    QCOMPARE(box.Fire(result), expected);
    QCOMPARE(result.toString(), value);
}

// Takes the way through promptInterface().ask, which init has tied to the window prompt, and so
// also covers the step from a PromptRequest to a dialog and back to a PromptAnswer.
void TestUi::passwordInput()
{
    PromptRequest request;
    request.kind = PromptKind::PasswordInput;
    request.title = QStringLiteral("Server Login");
    request.message = QStringLiteral("Password:");
    whenModal([&](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("txtInput");
        QTest::keyClicks(edit, QStringLiteral("s3cret"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->displayText(), QStringLiteral("******"));
        auto *show = dialog->findChild<QCheckBox *>("chkShowCharacters");
        QVERIFY(show && show->isVisible());
        QCOMPARE(show->text(), QStringLiteral("Show characters"));
        snap(dialog, QStringLiteral("password-masked"));
        // Ticking the box switches only how the text is displayed; the text itself stays. It is
        // unticked again before Enter so that the answer is taken from a masked field.
        show->setChecked(true);
        QCOMPARE(edit->displayText(), QStringLiteral("s3cret"));
        show->setChecked(false);
        press(dialog, QStringLiteral("enter"));
    });
    const PromptAnswer answer = promptInterface().ask(request);
    QCOMPARE(answer.result, 1);
    QCOMPARE(answer.text, QStringLiteral("s3cret"));
}

// A pick of -2 leaves the selection as the dialog made it; the test changes it only for 0 and
// above. An unknown default key selects nothing, so it ends like no key at all: OK returns 0 and
// no value.
void TestUi::singleSelect_data()
{
    QTest::addColumn<QVariant>("defaultKey");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("preselected key comes back unchanged") << QVariant("12/34") << -2 << "cmdOK" << 1 << QVariant("12/34");
    QTest::newRow("picked") << QVariant() << 2 << "enter" << 1 << QVariant("7/1");
    QTest::newRow("no row") << QVariant() << -2 << "cmdOK" << 0 << QVariant();
    QTest::newRow("unknown default, no row") << QVariant("99/1") << -2 << "cmdOK" << 0 << QVariant();
    QTest::newRow("cancel") << QVariant("12/34") << -2 << "cmdCancel" << 3 << QVariant();
}

// Each row pairs a caption with a key, and it is the key that comes back: picking index 2,
// "Products", returns "7/1". The default is searched by key too, so "12/34" preselects index 1.
void TestUi::singleSelect()
{
    QFETCH(QVariant, defaultKey);
    QFETCH(int, pick);
    QFETCH(QString, how);
    QFETCH(int, expected);
    QFETCH(QVariant, value);
    const QList<InputChoice> rows{{QStringLiteral("Customers"), QStringLiteral("3/9")},
                                  {QStringLiteral("Orders"), QStringLiteral("12/34")},
                                  {QStringLiteral("Products"), QStringLiteral("7/1")}};
    frmInputBox box;
    box.initializeForSingleSelect(QStringLiteral("Select Catalog"), QStringLiteral("Catalog:"), rows, defaultKey,
                                  2500, 1.0);
    whenModal([&](QDialog *dialog) {
        auto *combo = dialog->findChild<QComboBox *>("cboChoice");
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("Customers"));
        QCOMPARE(combo->currentIndex(), defaultKey == QVariant("12/34") ? 1 : -1);
        if (pick >= 0)
            combo->setCurrentIndex(pick);
        snap(dialog, QStringLiteral("single-") + QString(QTest::currentDataTag()).replace(' ', '_'));
        press(dialog, how);
    });
    QVariant result;
    QCOMPARE(box.Fire(result), expected);
    // For rows without a value either an invalid or a null QVariant is accepted.
    if (value.isValid())
        QCOMPARE(result.toString(), value.toString());
    else
        QVERIFY(!result.isValid() || result.isNull());
}

// The hooks stand in for the data layer. The first option hook supplies the rows, with the field
// it was given as the last caption, and the second turns a caption into what is displayed. That
// "blue" shows up as "BLUE" proves both that the field was passed on and that the second hook was
// applied.
void TestUi::optionListAndRecordPicker()
{
    // Option lists and records come from the data layer through its hooks.
    frmInputBox::setOptionListHooks(
        [](const QVariant &field) {
            return QList<InputChoice>{{QStringLiteral("red"), 11}, {QStringLiteral("green"), 12},
                                      {field.toString(), 13}};
        },
        [](const QVariant &value, const QVariant &) { return value.toString().toUpper(); });
    frmInputBox::setRecordPickerHooks(
        [](const QVariant &) {
            return QList<InputChoice>{{QStringLiteral("Anna Berg"), 501}, {QStringLiteral("Carl Dahl"), 502}};
        },
        nullptr);

    frmInputBox options;
    options.initializeForDBOptionList(QStringLiteral("Colour"), QStringLiteral("Choose:"), QStringLiteral("blue"));
    whenModal([](QDialog *dialog) {
        auto *combo = dialog->findChild<QComboBox *>("cboChoice");
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(2), QStringLiteral("BLUE"));
        QCOMPARE(combo->currentIndex(), -1);
        // Index 1 is "green" with key 12, so Fire returns 1 and the value 12, not the index.
        combo->setCurrentIndex(1);
        snap(dialog, QStringLiteral("option-list"));
        press(dialog, QStringLiteral("cmdOK"));
    });
    QVariant value;
    QCOMPARE(options.Fire(value), 1);
    QCOMPARE(value.toInt(), 12);

    frmInputBox noChoice;
    noChoice.initializeForDBOptionList(QStringLiteral("Colour"), QStringLiteral("Choose:"), QVariant());
    whenModal([](QDialog *dialog) { press(dialog, QStringLiteral("cmdOK")); });
    QCOMPARE(noChoice.Fire(value), 0);
    // OK without a choice returns 0 and overwrites the value with -1. The variable still held 12
    // from the dialog before, so an untouched value would fail here.
    QCOMPARE(value.toInt(), -1);

    // Without a picker control installed the picker lists the hook rows under a filter.
    frmInputBox::setRecordPickerEditorMaker(nullptr);
    frmInputBox picker;
    picker.initializeForDBXrefList(QStringLiteral("Select Record"), QStringLiteral("Select Record:"), 7, 2500, 1.3);
    whenModal([](QDialog *dialog) {
        // OK does nothing until a record is chosen.
        press(dialog, QStringLiteral("cmdOK"));
        QVERIFY(dialog->isVisible());
        // The filter finds "Carl Dahl" from "dahl", so it looks inside the caption and ignores
        // case. One of the two rows is left, and choosing it returns its key 502.
        QTest::keyClicks(dialog->findChild<QLineEdit *>("txtFilter"), QStringLiteral("dahl"));
        auto *list = dialog->findChild<QListWidget *>("lstRecords");
        QCOMPARE(list->count(), 1);
        list->setCurrentRow(0);
        snap(dialog, QStringLiteral("record-picker"));
        press(dialog, QStringLiteral("cmdOK"));
    });
    QCOMPARE(picker.Fire(value), 1);
    QCOMPARE(value.toInt(), 502);
    // The hooks are static and init doesn't touch them, so they are cleared here to keep these
    // rows out of later dialogs.
    frmInputBox::setOptionListHooks(nullptr, nullptr);
    frmInputBox::setRecordPickerHooks(nullptr, nullptr);
}

// The second hook returns the pattern and the date joined by "=", which makes both arguments
// visible in the sample label. The expected text thus checks that the typed pattern reached the
// hook along with the dialog's sample date, 1 April 2002.
void TestUi::dateFormat()
{
    frmInputBox::setDateFormatHooks(
        [](const QVariant &) { return QList<InputChoice>{{QStringLiteral("d mmmm yyyy"), QStringLiteral("d mmmm yyyy")}}; },
        [](const QVariant &date, const QVariant &pattern) {
            return pattern.toString() + QLatin1Char('=') + date.toDate().toString(Qt::ISODate);
        });
    frmInputBox box;
    box.initializeForDateFormatSelect();
    whenModal([](QDialog *dialog) {
        auto *ok = dialog->findChild<QPushButton *>("cmdOK");
        auto *sample = dialog->findChild<QLabel *>("lblSample");
        // Nothing is chosen at first, so OK is disabled. Typing a pattern that isn't in the list
        // is enough to enable it, and the typed text is what Fire returns.
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(dialog->findChild<QComboBox *>("cboChoice")->lineEdit(), QStringLiteral("dd.mm"));
        QVERIFY(ok->isEnabled());
        QCOMPARE(sample->text(), QStringLiteral("dd.mm=2002-04-01"));
        snap(dialog, QStringLiteral("date-format"));
        press(dialog, QStringLiteral("cmdOK"));
    });
    QVariant value;
    QCOMPARE(box.Fire(value), 1);
    QCOMPARE(value.toString(), QStringLiteral("dd.mm"));
    frmInputBox::setDateFormatHooks(nullptr, nullptr);
}

// No whenModal is needed here because no window opens. Each answer has to be supplied before the
// Fire that uses it, and the responder must stay in scope for both dialogs. Besides the answers,
// the test checks that the request carries over the kind, the title, the captions and the default
// button.
void TestUi::scriptedPromptAnswersFire()
{
    // With a scripted responder installed, Fire hands it the request instead of a window.
    PromptResponder responder;
    responder.answer(ibrCustom2, QString(), true);
    frmInputBox box;
    box.setCustomButtons(QStringLiteral("Retry"), QStringLiteral("Terminate Application"));
    box.initializeForMessageBox(QStringLiteral("Connection lost."), QStringLiteral("Database"), 2, 5, 7,
                                QStringLiteral("Remember"));
    QVariant value;
    QCOMPARE(box.Fire(value), 8);
    QCOMPARE(value.toBool(), true);
    QCOMPARE(responder.asked().size(), 1);
    // A reference into the responder's list, used only before the second Fire adds another request
    // to that list.
    const PromptRequest &asked = responder.asked().first();
    QCOMPARE(asked.kind, PromptKind::MessageBox);
    QCOMPARE(asked.title, QStringLiteral("Database"));
    QCOMPARE(asked.customButtons.value(1), QStringLiteral("Terminate Application"));
    QCOMPARE(asked.defaultButton, 7);

    // A scripted answer is trimmed just like typed text: "  Invoices " comes back as "Invoices".
    responder.answer(ibrOkValue, QStringLiteral("  Invoices "));
    frmInputBox text;
    text.initializeForTextInput(QStringLiteral("Rename"), QStringLiteral("Name:"), QStringLiteral("x"));
    QCOMPARE(text.Fire(value), 1);
    QCOMPARE(value.toString(), QStringLiteral("Invoices"));
    QCOMPARE(responder.asked().last().kind, PromptKind::TextInput);
}

// Closing an error report counts as the first button and gives 7, unlike a message box, where
// closing gives 3. Enter gives 8 because the second button is the default. The state of the check
// box is returned whichever way the dialog ends.
void TestUi::errorReport_data()
{
    QTest::addColumn<bool>("initiallyChecked");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("checked");
    QTest::newRow("Enter terminates") << true << "enter" << 8 << true;
    QTest::newRow("ignore, unticked") << true << "untick+cmdCustom1" << 7 << false;
    QTest::newRow("terminate") << false << "cmdCustom2" << 8 << false;
    QTest::newRow("closed ignores") << false << "close" << 7 << false;
}

// Fills in a request by hand with the details in its context map, then checks that these reach the
// labels and the stack field. In a Qt caption "&&" draws one ampersand, but text() returns both,
// so the comparison keeps them.
void TestUi::errorReport()
{
    QFETCH(bool, initiallyChecked);
    QFETCH(QString, how);
    QFETCH(int, expected);
    QFETCH(bool, checked);
    PromptRequest request;
    request.kind = PromptKind::ErrorReport;
    request.title = QStringLiteral("Error");
    request.message = QStringLiteral("Application Error");
    request.customButtons = {QStringLiteral("Ignore Error && Continue"), QStringLiteral("Terminate Application")};
    request.defaultButton = ibrCustom2;
    request.checkBoxText = QStringLiteral("Send anonymous bug report");
    request.checkBoxValue = initiallyChecked;
    request.context = QVariantMap{{"stack", "120\n121\n4005"}, {"error", "11"}, {"proc", "4005"}, {"line", "37"},
                                  {"desc", "Division by zero"}, {"version", "3.3.1"}, {"os", "Linux"}};
    whenModal([&](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Error"));
        QCOMPARE(dialog->findChild<QLabel *>("lblMessage")->text(), QStringLiteral("Application Error"));
        auto *ignore = dialog->findChild<QPushButton *>("cmdCustom1");
        QCOMPARE(ignore->text(), QStringLiteral("Ignore Error && Continue"));
        QCOMPARE(dialog->findChild<QPushButton *>("cmdCustom2")->text(), QStringLiteral("Terminate Application"));
        QCOMPARE(defaultButtonName(dialog), QStringLiteral("cmdCustom2"));
        QCOMPARE(dialog->findChild<QLabel *>("lbl_desc")->text(), QStringLiteral("Division by zero"));
        QCOMPARE(dialog->findChild<QLabel *>("lbl_proc")->text(), QStringLiteral("4005"));
        QVERIFY(dialog->findChild<QPlainTextEdit *>("txtStack")->toPlainText().contains(QStringLiteral("4005")));
        QStringList captions;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            captions << label->text();
        // QVERIFY2 prints the caption that was not found, which a plain QVERIFY in a loop would
        // not tell.
        for (const char *caption : {"Stack:", "Error:", "Proc:", "Line:", "Desc:", "Version:", "OS:"})
            QVERIFY2(captions.contains(QLatin1String(caption)), caption);
        auto *check = dialog->findChild<QCheckBox *>("chkConfirm");
        QCOMPARE(check->text(), QStringLiteral("Send anonymous bug report"));
        QCOMPARE(check->isChecked(), initiallyChecked);
        // Both buttons keep a margin beside their captions and stay inside the window.
        QCOMPARE(QvTest::cutCaptions(dialog), QStringList());
        QVERIFY(dialog->rect().contains(ignore->geometry()));
        QVERIFY(dialog->rect().contains(dialog->findChild<QPushButton *>("cmdCustom2")->geometry()));
        snap(dialog, QStringLiteral("error-report-") + QString(QTest::currentDataTag()).replace(' ', '_').remove(','));
        QString action = how;
        if (action.startsWith(QLatin1String("untick+"))) {
            check->setChecked(false);
            // "untick+" has seven characters, so mid(7) leaves the button name:
            // "untick+cmdCustom1" becomes "cmdCustom1" for press.
            action = action.mid(7);
        }
        press(dialog, action);
    });
    const PromptAnswer answer = promptInterface().ask(request);
    QCOMPARE(answer.result, expected);
    QCOMPARE(answer.checked, checked);
}

// ---- help balloon ------------------------------------------------------------------------

void TestUi::quickTipGeometry_data()
{
    // The lists hold left and top, or x1, y1, x2, y2 for the two lines of the pointer. Directions
    // 5 and 6 put the balloon below the anchor, 7 and 8 above it; with 5 and 7 it lies to the
    // right, with 6 and 8 to the left.
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("buttonMode");
    QTest::addColumn<QList<int>>("size");        // width, height
    QTest::addColumn<QList<int>>("position");    // left, top in the host
    QTest::addColumn<QList<int>>("balloon");     // left, top
    QTest::addColumn<QList<int>>("lnTop");
    QTest::addColumn<QList<int>>("lnDown");

    // 300 pixels, 4 lines, a help key, anchor (10000, 5000): Wb 4770, Hb 1770, P 238.
    QTest::newRow("5 plain") << 5 << false << QList<int>{5580, 1845} << QList<int>{10000, 4762}
                             << QList<int>{750, 15} << QList<int>{15, 238, 765, 238} << QList<int>{15, 238, 765, 538};
    // The control ends at the anchor: left is 10000 - 5550 = 4450. The tip of the pointer is 238
    // below the control's top edge, so top is 5000 - 238 = 4762. Both lines end in that tip at
    // (5535, 238).
    QTest::newRow("6 plain (worked example)") << 6 << false << QList<int>{5550, 1845} << QList<int>{4450, 4762}
                                              << QList<int>{15, 15} << QList<int>{4785, 238, 5535, 238}
                                              << QList<int>{4785, 538, 5535, 238};
    // Here the pointer is at the lower edge. The tip must stay at the anchor's height, so top is
    // 5000 + 238 - 1845 = 3393.
    QTest::newRow("7 plain") << 7 << false << QList<int>{5550, 1845} << QList<int>{10000, 3393}
                             << QList<int>{750, 15} << QList<int>{15, 1532, 765, 1232}
                             << QList<int>{15, 1532, 765, 1532};
    QTest::newRow("8 plain") << 8 << false << QList<int>{5550, 1845} << QList<int>{4450, 3393}
                             << QList<int>{15, 15} << QList<int>{4785, 1232, 5535, 1532}
                             << QList<int>{4785, 1532, 5535, 1532};
    // Button mode with a 315-twip square: off = 315.
    QTest::newRow("5 button") << 5 << true << QList<int>{5895, 1845} << QList<int>{10030, 4850}
                              << QList<int>{1065, 15} << QList<int>{330, 238, 1080, 238}
                              << QList<int>{330, 238, 1080, 538};
    // The square adds 315 to the width, 5550 + 315 = 5865. The top follows from the square and not
    // from the pointer: 5000 + 450 - 1845 = 3605.
    QTest::newRow("8 button") << 8 << true << QList<int>{5865, 1845} << QList<int>{4450, 3605}
                              << QList<int>{15, 15} << QList<int>{4785, 1232, 5535, 1532}
                              << QList<int>{4785, 1532, 5535, 1532};
}

// The size of the balloon is the same in each row, since only direction and mode vary: 300 pixels
// are 4500 twips, and a pad of 135 on both sides makes 4770. What changes is where the balloon,
// the pointer and the square lie within the control.
void TestUi::quickTipGeometry()
{
    QFETCH(int, direction);
    QFETCH(bool, buttonMode);
    QFETCH(QList<int>, size);
    QFETCH(QList<int>, position);
    QFETCH(QList<int>, balloon);
    QFETCH(QList<int>, lnTop);
    QFETCH(QList<int>, lnDown);
    QuickTipInput input;
    input.tipWidth = 300 * 15;
    input.tipHeight = 4 * 225;
    input.webLinkHeight = 300;
    input.direction = direction;
    input.buttonMode = buttonMode;
    input.collapsedWidth = 315;
    input.anchorX = 10000;
    input.anchorY = 5000;
    const QuickTipLayout l = QuickTipGeometry::compute(input);
    QCOMPARE(l.pad, 135);
    QCOMPARE(l.balloonWidth, 4770);
    QCOMPARE(l.balloonHeight, 1770);
    QCOMPARE(l.pointerOffset, 238);
    QCOMPARE((QList<int>{l.controlWidth, l.controlHeight}), size);
    QCOMPARE((QList<int>{l.controlLeft, l.controlTop}), position);
    QCOMPARE((QList<int>{l.balloonLeft, l.balloonTop}), balloon);
    QCOMPARE((QList<int>{l.lnTop.x1, l.lnTop.y1, l.lnTop.x2, l.lnTop.y2}), lnTop);
    QCOMPARE((QList<int>{l.lnDown.x1, l.lnDown.y1, l.lnDown.x2, l.lnDown.y2}), lnDown);
    QCOMPARE(l.fillRows.size(), 19);
    if (buttonMode) {
        const bool pointerLeft = direction == 5 || direction == 7;
        // The square sits on the pointer's side of the control: at 15 when the pointer is on the
        // left, else 315 in from the right edge plus 15, which for a width of 5865 is 5565.
        QCOMPARE(l.showTipLeft, pointerLeft ? 15 : size[0] + 15 - 315);
        QCOMPARE(l.showTipTop, direction <= 6 ? 150 : size[1] + 15 - 450);
    }
    // The parts inside the balloon.
    QCOMPARE(l.picture.left, balloon[0] + 135);
    // Below the pad come a title line of 225 and a gap of 75, so the text starts 435 under the
    // balloon's top. The link follows after the text height of 900 and a gap of 30.
    QCOMPARE(l.textBox.top, balloon[1] + 135 + 225 + 75);
    QCOMPARE(l.webLink.top, l.textBox.top + 900 + 30);
    QCOMPARE(l.closeButton.left, balloon[0] + 4770 - 210 - 135);
    QCOMPARE(l.shadow2.left, balloon[0] + 60);
}

void TestUi::quickTipFillRows()
{
    QuickTipInput input;
    input.tipWidth = 4500;
    input.tipHeight = 900;
    input.webLinkHeight = 300;
    input.direction = 6;
    const QuickTipLayout six = QuickTipGeometry::compute(input);
    // Row ends are rounded to the nearest even integer at halves: e(253) - 15 = 5482.5.
    QCOMPARE(six.fillRows.first(), (QuickTipLine{4770, 253, 5482, 253}));
    // At y 523 the edge is at 5535 - 285 * 2.5 = 4822.5. Less 15 that is 4807.5, which goes up to
    // the even 4808, while 5482.5 in the first row goes down to 5482.
    QCOMPARE(six.fillRows.last(), (QuickTipLine{4770, 523, 4808, 523}));
    input.direction = 7;
    const QuickTipLayout seven = QuickTipGeometry::compute(input);
    QCOMPARE(seven.fillRows.first().y1, 1770 - 238 - 285);
    QCOMPARE(seven.fillRows.last().y1, 1770 - 238 - 15);
    QCOMPARE(seven.fillRows.first().x2, 780);
    input.direction = 0;    // no pointer: only the parts inside are laid out
    const QuickTipLayout none = QuickTipGeometry::compute(input);
    QVERIFY(!none.hasPointer);
    QVERIFY(none.fillRows.isEmpty());
    QCOMPARE(none.controlWidth, 0);
}

// The direction follows from the quarter of the host that holds the anchor. A point exactly on the
// middle belongs to the right or lower half: 4500 of 9000 gives 6 and 3000 of 6000 gives 7.
void TestUi::quickTipDirectionChoice()
{
    QCOMPARE(QuickTipGeometry::chooseDirection(100, 100, 9000, 6000), 5);
    QCOMPARE(QuickTipGeometry::chooseDirection(4500, 100, 9000, 6000), 6);
    QCOMPARE(QuickTipGeometry::chooseDirection(100, 3000, 9000, 6000), 7);
    QCOMPARE(QuickTipGeometry::chooseDirection(8000, 5000, 9000, 6000), 8);
    // A half goes to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. qRound would give 3
    // for the first, so the two can't be exchanged in the geometry.
    QCOMPARE(QuickTipGeometry::nearest(2.5), 2);
    QCOMPARE(QuickTipGeometry::nearest(3.5), 4);
}

// Tests the state logic without a window or real timers. State 0 is closed, 1 is waiting to open
// and 5 is open. The arguments of mouseMoveInside are the position, whether the tip is
// mouse-sensitive and whether its host is enabled.
void TestUi::quickTipStateMachine()
{
    QuickTipState s;
    s.mouseMoveInside(100, 100, false, true);
    QCOMPARE(s.tipState(), 0);                  // not mouse-sensitive
    s.mouseMoveInside(100, 100, true, false);
    QCOMPARE(s.tipState(), 0);                  // host disabled
    s.mouseMoveInside(100, 100, true, true);
    QCOMPARE(s.tipState(), 1);
    QVERIFY(s.showTimerRunning());
    s.mouseMoveOutside(true);
    QCOMPARE(s.tipState(), 0);                  // a pending show is cancelled
    QVERIFY(!s.showTimerRunning());
    s.mouseMoveInside(120, 100, true, true);
    // A true result only means that the balloon should open now. The state becomes 5 through the
    // separate call of opened, which the owner makes once the window is up.
    QVERIFY(s.showTimerElapsed(true));
    s.opened();
    QCOMPARE(s.tipState(), 5);
    QCOMPARE(s.hideInterval(), 60000);
    s.mouseMoveOutside(true);
    QCOMPARE(s.hideInterval(), 500);
    // The last position was also (120, 100). A repeated position is no movement, so the short
    // interval of 500 ms stays and a resting mouse does not keep the balloon open.
    s.mouseMoveInside(120, 100, true, true);    // the same position: ignored
    QCOMPARE(s.hideInterval(), 500);
    s.mouseMoveInside(-1, -1, true, true);      // over the balloon: never ignored
    QCOMPARE(s.hideInterval(), 60000);
    QVERIFY(s.hideTimerRunning());
    QVERIFY(!s.showTimerElapsed(true));         // already open
    s.closed();
    QCOMPARE(s.tipState(), 0);
    QVERIFY(!s.hideTimerRunning());
}

// Follows one balloon on a real form through its life. The timers are not waited for: the test
// checks that they are active with the right interval and then calls the elapsed handlers itself,
// which keeps it fast and independent of the clock.
void TestUi::quickTipWindow()
{
    QWidget form;
    form.resize(700, 400);
    auto *help = new QPushButton(&form);
    AddQuickTipButton(&form, help, true);
    // 600 x 555 twips, 30 from the top, 800 twips in from the right of a sizable form.
    QCOMPARE(help->geometry(), QRect(qRound((700 * 15 - 800) / 15.0), 2, 40, 37));
    QCOMPARE(help->toolTip(), QStringLiteral("Click for quick tip about this window"));
    QVERIFY(help->text().isEmpty());
    QCOMPARE(help->focusPolicy(), Qt::NoFocus);

    auto *tip = new ucQuickTip(&form);
    auto *other = new ucQuickTip(&form);
    tip->bIsMouseSensitive = true;
    tip->setTipData(QStringLiteral("Catalogs"), QStringLiteral("A catalog holds records."), 300, 4, 3, false,
                    QStringLiteral("catalogs"), help);
    // The tip takes the help button as its owner and removes the button's own tooltip, which would
    // otherwise appear together with the balloon.
    QCOMPARE(tip->curTipIndex, qint16(3));
    QVERIFY(help->toolTip().isEmpty());     // the balloon answers the hover
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    other->ShowTipWindow();
    QCOMPARE(other->tipState(), 5);
    tip->ShowTipWindow();
    QCOMPARE(other->tipState(), 0);         // opening one balloon closes the others
    QVERIFY(tip->isVisible());
    // The button is in the upper right quarter, so the direction is 6 and the size is that of the
    // worked example, 370 x 123 pixels.
    QCOMPARE(tip->size(), QSize(5550 / 15, 1845 / 15));
    const double anchorX = help->x() * 15.0;
    // The pointer aims at the button's left edge, four fifths of the way down: 30 + 0.8 * 555 =
    // 474 twips. With x = 647 * 15 = 9705 the balloon lands at (9705 - 5550) / 15 = 277 and (474 -
    // 238) / 15, which rounds to 16.
    const double anchorY = help->y() * 15.0 + 0.8 * help->height() * 15.0;
    QCOMPARE(tip->pos(), QPoint(qRound((anchorX - 5550) / 15), qRound((anchorY - 238) / 15)));
    QCOMPARE(tip->findChild<QLabel *>("lblTitle")->text(), QStringLiteral("Catalogs"));
    QVERIFY(tip->findChild<QPushButton *>("cmdWebLink")->isVisible());
    QVERIFY(tip->hideTimer()->isActive());
    QCOMPARE(tip->hideTimer()->interval(), 60000);
    snap(&form, QStringLiteral("quicktip-plain-direction6"));

    // Leaving: 0.5 s; back over the balloon: 60 s again; the hide timer closes it.
    PropagateMouseMoveOutside(&form);
    QCOMPARE(tip->hideTimer()->interval(), 500);
    // Position (-1, -1) stands for the mouse being over the balloon itself and isn't compared with
    // the last position, so it always brings back the long interval.
    tip->ProcessMouseMoveInside(-1, -1);
    QCOMPARE(tip->hideTimer()->interval(), 60000);
    PropagateMouseMoveOutside(&form);
    tip->hideTimerElapsed();
    QCOMPARE(tip->tipState(), 0);
    QVERIFY(!tip->isVisible());

    // Hover: the show timer opens it after 0.5 s.
    tip->ProcessMouseMoveInside(30, 40);
    QVERIFY(tip->showTimer()->isActive());
    QCOMPARE(tip->showTimer()->interval(), 500);
    tip->showTimerElapsed();
    QCOMPARE(tip->tipState(), 5);
    QVERIFY(tip->isVisible());

    // The close button ends hover for good; a click on the help button still opens it.
    tip->findChild<QToolButton *>("cmdExit")->click();
    QVERIFY(!tip->bIsMouseSensitive);
    QVERIFY(!tip->isVisible());
    tip->ProcessMouseMoveInside(50, 60);
    QCOMPARE(tip->tipState(), 0);
    QVERIFY(!tip->showTimer()->isActive());
    tip->ShowTipWindow();
    QCOMPARE(tip->tipState(), 5);
}

// "first" may be empty: then act does nothing, and the countdown watched is the one that opening
// the balloon has started. The rows without sensitivity check that mouse moves neither shorten nor
// renew that minute.
void TestUi::quickTipCountdownRunsOn_data()
{
    QTest::addColumn<bool>("mouseSensitive");
    QTest::addColumn<bool>("open");         // opened by the help button, else idle
    QTest::addColumn<QString>("first");     // the move that starts the countdown, if any
    QTest::addColumn<QString>("again");     // the move that must leave it running as it is
    QTest::addColumn<bool>("hideTimer");    // which countdown is watched
    QTest::newRow("leaving, then moving on the form") << true << true << "outside" << "outside" << true;
    QTest::newRow("moving over the owner during the show delay") << true << false << "inside" << "inside2" << false;
    QTest::newRow("resting over the owner during the show delay") << true << false << "inside" << "inside" << false;
    QTest::newRow("not sensitive: its minute runs on") << false << true << "" << "outside" << true;
    QTest::newRow("not sensitive: moves over the owner") << false << true << "" << "inside" << true;
}

// Brings the tip to the state a row asks for, lets one countdown start, then repeats or varies the
// move and checks that the countdown was left alone.
void TestUi::quickTipCountdownRunsOn()
{
    QFETCH(bool, mouseSensitive);
    QFETCH(bool, open);
    QFETCH(QString, first);
    QFETCH(QString, again);
    QFETCH(bool, hideTimer);
    QWidget form;
    form.resize(700, 400);
    auto *help = new QPushButton(&form);
    AddQuickTipButton(&form, help, true);
    auto *tip = new ucQuickTip(&form);
    tip->bIsMouseSensitive = mouseSensitive;
    tip->setTipData(QStringLiteral("Catalogs"), QStringLiteral("A catalog holds records."), 300, 4, 0, false,
                    QString(), help);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto act = [&](const QString &move) {
        if (move == QLatin1String("outside"))
            PropagateMouseMoveOutside(&form);
        else if (move == QLatin1String("inside"))
            tip->ProcessMouseMoveInside(30, 40);
        else if (move == QLatin1String("inside2"))
            tip->ProcessMouseMoveInside(31, 41);
    };
    if (open)
        tip->ShowTipWindow();
    act(first);
    QTimer *timer = hideTimer ? tip->hideTimer() : tip->showTimer();
    QVERIFY(timer->isActive());
    const int interval = timer->interval();
    // The probe: a countdown the balloon leaves alone stays as the test left it (stopped);
    // restarting it would put off the opening or closing for as long as the mouse moves.
    timer->stop();
    act(again);
    QVERIFY2(!timer->isActive(), "the running countdown was restarted");
    QCOMPARE(timer->interval(), interval);
    // A tip opened by the button must still be open, and one in its show delay must still be
    // waiting, so the second move has changed neither timer nor state.
    QCOMPARE(tip->tipState(), open ? 5 : 1);
}

// Without an owner button the tip is in button mode: it shows a 21-pixel square of its own (315
// twips), which grows into the balloon when clicked and shrinks back on hiding.
void TestUi::quickTipMeasuredHeightAndButtonMode()
{
    QWidget form;
    form.resize(900, 600);
    auto *tip = new ucQuickTip(&form);
    tip->move(20, 20);
    QCOMPARE(tip->size(), QSize(21, 21));
    const QString text = QStringLiteral("Fields hold the values of a record. Every field belongs to one catalog "
                                        "and shows in the record window.");
    tip->setTipData(QStringLiteral("Fields"), text, 200, 0);
    QVERIFY(tip->isButtonMode());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *showTip = tip->findChild<QPushButton *>("cmdShowTip");
    QVERIFY(showTip->isVisible());
    showTip->click();
    QCOMPARE(tip->tipState(), 5);
    // 0 lines: the text is wrapped to the width and its measured height + 90 is used.
    const QFont textFont = tip->findChild<QPlainTextEdit *>("txtTip")->font();
    // 200 pixels are 3000 twips, and unit 1 stands for twips. The font is read from the text field
    // because wrapping with another font could break the lines elsewhere. The text must need more
    // than one line, or the check of the wrapping would prove nothing.
    const QStringList lines = WrapText(text, 3000, textFont, 1);
    QVERIFY(lines.size() > 1);
    QCOMPARE(tip->tipText(), lines.join(QStringLiteral("\r\n")));
    QCOMPARE(tip->tipHeight(), QuickTipGeometry::nearest(GetTextHeight(tip->tipText(), textFont, 1) + 90));
    // The square lies in the upper left quarter: direction 5, balloon to the right and below.
    QCOMPARE(tip->pos(), QPoint(qRound((300 + 30) / 15.0), qRound((300 - 150) / 15.0)));
    QVERIFY(showTip->isVisible());
    snap(&form, QStringLiteral("quicktip-button-direction5"));
    showTip->click();                    // a click on an open balloon does nothing
    QCOMPARE(tip->tipState(), 5);
    tip->HideTipWindow();
    // Hiding in button mode restores the old place and size but keeps the control visible, as the
    // square is needed to open the balloon again. Only the parts inside the balloon vanish.
    QCOMPARE(tip->geometry(), QRect(20, 20, 21, 21));
    QVERIFY(tip->isVisible());
    QVERIFY(!tip->findChild<QPlainTextEdit *>("txtTip")->isVisible());
}

// The preference has to be set before the controls are made: with it on, the help button gets no
// tooltip and a new tip starts out mouse-sensitive. A second button made with false is for online
// help and does get its tooltip.
void TestUi::quickTipButton()
{
    controlEnvironment().prefMouseSensQuickTips = true;
    QWidget form;
    form.setFixedSize(500, 300);
    auto *help = new QPushButton(QStringLiteral("Help"), &form);
    AddQuickTipButton(&form, help, true);
    QVERIFY(help->toolTip().isEmpty());
    // The fixed size selects the inset of 700 instead of 800: (7500 - 700) / 15 = 453.33, which
    // rounds to 453.
    QCOMPARE(help->x(), qRound((500 * 15 - 700) / 15.0));   // fixed border: 700 in
    auto *online = new QPushButton(&form);
    AddQuickTipButton(&form, online, false);
    QCOMPARE(online->toolTip(), QStringLiteral("Open Online Help"));
    auto *tip = new ucQuickTip(&form);
    QVERIFY(tip->bIsMouseSensitive);        // from the user's preference
}

// ---- scroll viewport ---------------------------------------------------------------------

void TestUi::wheelSteps_data()
{
    // The number of steps has no sign, so turning either way by one notch gives 2. It doesn't grow
    // in proportion: three notches give 5, not 6, and a turn too small for a step still counts as
    // 1.
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("steps");
    QTest::newRow("one notch") << 120 << 2;
    QTest::newRow("two notches") << 240 << 4;
    QTest::newRow("towards the user") << -120 << 2;
    QTest::newRow("three notches") << 360 << 5;
    QTest::newRow("a fine turn, at least 1") << 15 << 1;
}

void TestUi::wheelSteps()
{
    QFETCH(int, delta);
    QFETCH(int, steps);
    QCOMPARE(WheelSteps(delta), steps);
}

// The first row asks for a top of 900 and still gets the centre: (4185 - 750) / 2 = 1717.5,
// rounded to the even 1718. Across it is (5685 - 1500) / 2 = 2092.5, rounded to the even 2092. The
// equal pads of 150 cancel out when centring.
void TestUi::scrollerAlignment_data()
{
    QTest::addColumn<int>("horAlign");
    QTest::addColumn<int>("verAlign");
    QTest::addColumn<int>("requestV");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("leftPx");
    // View 400 x 300 px: ClientWidth 5685, ClientHeight 4185; content 1500 x 750 twips.
    QTest::newRow("centre, whatever was asked") << 9 << 9 << 900 << 1718 << qRound(2092 / 15.0);
    // A request of -500 is also overruled, since content that fits is placed by its alignment. The
    // top pad of 150 twips is 10 pixels.
    QTest::newRow("top left") << 2 << 1 << -500 << 150 << 10;
    QTest::newRow("bottom right") << 3 << 4 << 0 << 4185 - 750 - 150 << qRound((5685 - 1500 - 150) / 15.0);
}

// 315 twips are taken off both sides of the view: 6000 - 315 = 5685 and 4500 - 315 = 4185. The
// content fits, so the alignment decides its place and the scroll bar stays disabled.
void TestUi::scrollerAlignment()
{
    QFETCH(int, horAlign);
    QFETCH(int, verAlign);
    QFETCH(int, requestV);
    QFETCH(int, top);
    QFETCH(int, leftPx);
    QWidget host;
    auto *scroller = new ucScroller(&host);
    scroller->resize(400, 300);
    QCOMPARE(scroller->ClientWidth(), 5685);
    QCOMPARE(scroller->ClientHeight(), 4185);
    auto *page = new QLabel(QStringLiteral("Page 1"), scroller);
    page->setGeometry(0, 0, 100, 50);
    // The "Tag" property holds the child's logical top in twips. It must be set before
    // InitScroller, which measures the content.
    page->setProperty("Tag", QStringLiteral("0"));
    scroller->InitScroller(150, 150, 150, 150, horAlign, verAlign);
    int dV = requestV;
    int dH = 0;
    scroller->UpdateObjectLocations(dV, dH);
    QCOMPARE(ucScroller::logicalTop(page), double(top));
    QCOMPARE(page->y(), qRound(top / 15.0));
    QCOMPARE(page->x(), leftPx);
    QVERIFY(!scroller->verticalBar()->isEnabled());
    host.show();
    snap(&host, QStringLiteral("scroller-") + QString(QTest::currentDataTag()).replace(' ', '_').remove(','));
}

// ScrollEvent takes a number of steps and writes back the distance moved in twips, so the variable
// has to be set anew before each call. VScroll is emitted only when something moved.
void TestUi::scrollerOverflowAndWheel()
{
    QWidget host;
    auto *scroller = new ucScroller(&host);
    scroller->resize(400, 300);
    // Content 10 twips taller than the area inside the pads.
    auto *first = new QLabel(scroller);
    first->setGeometry(0, 0, 100, 100);
    first->setProperty("Tag", QStringLiteral("0"));
    auto *second = new QLabel(scroller);
    second->setGeometry(0, 180, 100, 100);
    // The tag says 2695 while the widget sits at 180 pixels, 2700 twips. The measured height of
    // 2695 + 1500 = 4195 shows that the tag counts and not the rounded pixel position.
    second->setProperty("Tag", QStringLiteral("2695"));
    scroller->InitScroller(0, 0, 0, 0);
    QCOMPARE(scroller->measuredContent().height(), 4195.0);
    QVERIFY(!scroller->verticalBar()->isEnabled());     // within the 15-twip tolerance
    QSignalSpy scrolled(scroller, &ucScroller::VScroll);
    int steps = -2;                                     // one notch towards the user
    scroller->ScrollEvent(steps);
    // Two steps would go much further, but only 4195 - 4185 = 10 twips lie below the view, so the
    // move ends there. The disabled scroll bar does not prevent it.
    QCOMPARE(steps, -10);
    QCOMPARE(ucScroller::logicalTop(first), -10.0);
    QCOMPARE(ucScroller::logicalTop(second), 2685.0);
    QCOMPARE(scrolled.size(), 1);
    QCOMPARE(scrolled.first().first().toInt(), -10);
    steps = -2;                                         // at the bottom end: nothing
    scroller->ScrollEvent(steps);
    QCOMPARE(steps, 0);
    QCOMPARE(scrolled.size(), 1);
    steps = 2;
    scroller->ScrollEvent(steps);
    QCOMPARE(steps, 10);
    steps = 2;                                          // at the top end: only a refresh
    scroller->ScrollEvent(steps);
    QCOMPARE(steps, 0);
    QCOMPARE(ucScroller::logicalTop(first), 0.0);
    QCOMPARE(scrolled.size(), 2);
}

// The canvas is 400 pixels high, 6000 twips, so its top may travel from 150 down to 4185 - 150 -
// 6000 = -1965. The hidden child has a tag that isn't a number and must neither disturb the
// measuring nor be written to.
void TestUi::scrollerDragLimitAndHiddenChild()
{
    QWidget host;
    auto *scroller = new ucScroller(&host);
    scroller->resize(400, 300);
    auto *canvas = new QLabel(scroller);
    canvas->setGeometry(0, 10, 300, 400);
    canvas->setProperty("Tag", QStringLiteral("150"));
    auto *hidden = new QLabel(scroller);
    hidden->setGeometry(0, 0, 10, 10);
    hidden->setProperty("Tag", QStringLiteral("not a number"));
    hidden->hide();
    scroller->InitScroller(150, 150, 150, 150, 9, 9);
    QVERIFY(scroller->verticalBar()->isEnabled());
    QVERIFY(scroller->verticalBar()->pageStep() <= 30000);
    QSignalSpy scrolled(scroller, &ucScroller::VScroll);
    // QScrollBar limits a value to its own maximum, so this is a drag to the very end, and it must
    // be reported by a single VScroll.
    scroller->verticalBar()->setValue(10000);
    // The content's bottom sits at ClientHeight - bottomPad.
    QCOMPARE(ucScroller::logicalTop(canvas) + 6000, double(4185 - 150));
    QCOMPARE(scrolled.size(), 1);
    QCOMPARE(hidden->property("Tag").toString(), QStringLiteral("not a number"));
    scroller->SetObjectLocation(canvas, 150.0);
    QCOMPARE(ucScroller::logicalTop(canvas), 150.0);
    scroller->SetObjectLocation(canvas, 900.0);         // clamped by the top pad
    QCOMPARE(ucScroller::logicalTop(canvas), 150.0);
}

// Showing the window hooks its viewport for the wheel and hiding it releases the hook. The same
// turn is then sent with subclassing disabled and must leave the content at 150.
void TestUi::scrollerHookedWheel()
{
    QWidget host;
    host.resize(420, 320);
    auto *scroller = new ucScroller(&host);
    scroller->resize(400, 300);
    auto *canvas = new QLabel(scroller);
    canvas->setGeometry(0, 10, 300, 400);
    canvas->setProperty("Tag", QStringLiteral("150"));
    scroller->InitScroller(150, 150, 150, 150, 9, 9);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(hookedViewport(), scroller);
    // The turn is given in the angle argument, 120 to a notch; the pixel argument stays empty. The
    // event is sent directly, so the mouse pointer need not be over the window.
    auto turn = [&](int delta) {
        const QPointF at(200, 150);
        QWheelEvent wheel(at, scroller->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroller, &wheel);
    };
    turn(-120);     // one notch towards the user: 2 steps of 100 twips
    QCOMPARE(ucScroller::logicalTop(canvas), -50.0);
    turn(120);
    QCOMPARE(ucScroller::logicalTop(canvas), 150.0);
    host.hide();
    QCOMPARE(hookedViewport(), nullptr);

    // With subclassing disabled the wheel is not routed.
    controlEnvironment().disableSubClassing = true;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(hookedViewport(), nullptr);
    turn(-120);
    QCOMPARE(ucScroller::logicalTop(canvas), 150.0);
}

// The pane lies beside the viewports and has no wheel handling of its own; it is tied to the first
// viewport by hand. Once the second is shown, a turn over the pane must move neither canvas: not
// the second, to which the pane was never tied, and not the first, which no longer holds the
// wheel.
void TestUi::scrollerWheelOfAnEarlierWindow()
{
    // A window whose wheel was routed to a viewport stops routing once another is hooked.
    QWidget host;
    host.resize(900, 320);
    auto *pane = new QWidget(&host);
    pane->setGeometry(820, 0, 80, 80);
    auto makeViewport = [&](int left) {
        auto *scroller = new ucScroller(&host);
        scroller->setGeometry(left, 0, 400, 300);
        auto *canvas = new QLabel(scroller);
        canvas->setGeometry(0, 10, 300, 400);
        canvas->setProperty("Tag", QStringLiteral("150"));
        scroller->InitScroller(150, 150, 150, 150, 9, 9);
        return std::make_pair(scroller, canvas);
    };
    auto [first, firstCanvas] = makeViewport(0);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto turnOver = [](QWidget *target) {
        const QPointF at(5, 5);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    HookScrollerWheel(first, pane, true);
    turnOver(pane);
    QCOMPARE(ucScroller::logicalTop(firstCanvas), -50.0);
    auto [second, secondCanvas] = makeViewport(410);
    // A child added to a window that is already visible stays hidden until shown, so the hook
    // passes over at this call and not when the viewport is made.
    second->show();                         // shown last: it takes the wheel
    QCOMPARE(hookedViewport(), second);
    turnOver(pane);
    QCOMPARE(ucScroller::logicalTop(secondCanvas), 150.0);
    QCOMPARE(ucScroller::logicalTop(firstCanvas), -50.0);
    turnOver(second);
    QCOMPARE(ucScroller::logicalTop(secondCanvas), -50.0);
}

// ---- link label and command button -------------------------------------------------------

void TestUi::linkLabelHover()
{
    // Only one label can have the hover look at a time, and hoveredLinkLabel names it. The second
    // label gets it only after the first has received a leave event; a mouse move alone doesn't
    // take it over.
    QWidget form;
    auto *link = new ucLinkLabel(&form);
    auto *second = new ucLinkLabel(&form);
    second->move(0, 40);
    link->setCaption(QStringLiteral("Open the catalog"));
    link->setAutoSize(true);
    QCOMPARE(link->size(), link->label()->size());
    QVERIFY(link->isHooked());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(link->label()->cursor().shape(), Qt::PointingHandCursor);

    auto move = [](QWidget *target) {
        QMouseEvent event(QEvent::MouseMove, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    move(link->label());
    QVERIFY(link->isHoverLook());
    QCOMPARE(link->label()->palette().color(QPalette::WindowText), QColor(0x0F, 0x3F, 0xDD));
    QCOMPARE(hoveredLinkLabel(), link);
    snap(&form, QStringLiteral("linklabel-hover"));
    move(second->label());                 // another label holds the hover look: nothing
    QVERIFY(!second->isHoverLook());
    // The move goes to the inner label but the leave goes to the control, because the pointer has
    // left the link only when it has left the whole control.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    QVERIFY(!link->isHoverLook());
    QCOMPARE(link->label()->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(hoveredLinkLabel(), nullptr);
    move(second->label());
    QVERIFY(second->isHoverLook());
    QSignalSpy clicked(link, &ucLinkLabel::Click);
    QTest::mouseClick(link->label(), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

// Subclassing is disabled before the control is made. The label is then not hooked and a mouse
// move doesn't change its look, but the hand cursor and the Click signal work without the hook.
void TestUi::linkLabelWithoutSubclassing()
{
    controlEnvironment().disableSubClassing = true;
    QWidget form;
    auto *link = new ucLinkLabel(&form);
    link->setCaption(QStringLiteral("Help"));
    link->setAutoSize(false);
    QCOMPARE(link->size(), link->label()->size());
    form.show();
    QVERIFY(!link->isHooked());
    QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(link->label(), &event);
    QVERIFY(!link->isHoverLook());
    QCOMPARE(link->label()->cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy clicked(link, &ucLinkLabel::Click);
    QTest::mouseClick(link->label(), Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

// The number 4 given on construction comes back as the argument of Click, so one receiver can
// serve several buttons and tell them apart. After Kill the object still exists, but clicking it
// no longer emits the signal.
void TestUi::commandButton()
{
    QWidget menu;
    auto *button = new ucCommandButton(&menu, 4);
    button->setCaption(QStringLiteral("Attachments"));
    button->resize(button->sizeHint());
    QCOMPARE(button->Caption(), QStringLiteral("Attachments"));
    QSignalSpy clicked(button, &ucCommandButton::Click);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().first().toInt(), 4);
    button->setSelected(true);
    QVERIFY(button->Selected());
    menu.show();
    snap(&menu, QStringLiteral("commandbutton-selected"));
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    button->setEnabled(true);
    button->Kill();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
}

// ---- text measuring ----------------------------------------------------------------------

void TestUi::wrapText_data()
{
    // The widths end in .5 so that tiny rounding differences can't decide whether a character
    // still fits.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("chars");     // the width in characters of the fixed font
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("at a blank") << "hello world foo" << 11.5 << QStringList{"hello world", "foo"};
    // Five letters fit and the blank would be the sixth character. The break falls on that blank,
    // which then appears in neither line.
    QTest::newRow("blank overflows") << "hello world" << 5.5 << QStringList{"hello", "world"};
    QTest::newRow("after punctuation") << "one,two" << 5.5 << QStringList{"one,", "two"};
    QTest::newRow("not inside parentheses") << "a(b)c d" << 5.5 << QStringList{"a(b)c", "d"};
    // A word longer than the line has no place to break, so it is cut at the width: 4, 4 and the
    // remaining 2 letters.
    QTest::newRow("long word cut") << "abcdefghij" << 4.5 << QStringList{"abcd", "efgh", "ij"};
    QTest::newRow("line breaks kept") << "line1\r\n\r\nline3" << 20.5 << QStringList{"line1", "", "line3"};
    QTest::newRow("empty last piece") << "text\r\n" << 20.5 << QStringList{"text", ""};
    QTest::newRow("trimmed") << "  padded  \t" << 20.5 << QStringList{"padded"};
    // When not even one character fits, the result is an empty list instead of an endless run of
    // empty lines.
    QTest::newRow("nothing fits") << "ab\r\ncd" << 0.5 << QStringList{};
}

// Besides the wrapping, each row checks the measuring functions the expected lines rest on: widths
// add up in this font, and two lines are twice as high as one.
void TestUi::wrapText()
{
    QFETCH(QString, text);
    QFETCH(double, chars);
    QFETCH(QStringList, lines);
    const QFont font = fixedFont();
    const double charWidth = GetTextWidth(QStringLiteral("x"), font, 1);
    QVERIFY(charWidth > 0);
    QCOMPARE(GetTextWidth(QStringLiteral("xxxx"), font, 1), 4 * charWidth);
    QCOMPARE(WrapText(text, chars * charWidth, font, 1), lines);
    // Units: centimetres and twips measure the same text.
    QVERIFY(qAbs(GetTextWidth(QStringLiteral("xx"), font, 7) - 2 * charWidth / 15 * 2.54 / 96) < 1e-9);
    QCOMPARE(GetTextHeight(QStringLiteral("a\r\nb"), font, 1), 2 * GetTextHeight(QStringLiteral("a"), font, 1));
    // 99 is not a known unit, and the height is then 0.
    QCOMPARE(GetTextHeight(QStringLiteral("a"), font, 1, 99), 0.0);
}

// The suffix counts towards the width: of 6.5 characters "..." takes three, leaving "abc". Line
// breaks are turned into one blank first, also for "\r\n", so that "ab\ncdefghij" is clipped to
// "ab ...".
void TestUi::clipTextToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("chars");
    QTest::addColumn<QString>("clipped");
    QTest::newRow("fits") << "abc" << 6.5 << "abc";
    QTest::newRow("clipped with suffix") << "abcdefghij" << 6.5 << "abc...";
    QTest::newRow("line break to blank") << "ab\r\ncd" << 10.5 << "ab cd";
    QTest::newRow("line feed to blank") << "ab\ncd" << 10.5 << "ab cd";
    QTest::newRow("line feed, clipped") << "ab\ncdefghij" << 6.5 << "ab ...";
    // One character is kept even though "a..." is wider than the 1.5 characters allowed, so here
    // the result may exceed the width.
    QTest::newRow("at least one character") << "abcdefghij" << 1.5 << "a...";
}

// The same font and unit are used for measuring a character and for clipping; otherwise the widths
// in the table would not mean characters.
void TestUi::clipTextToWidth()
{
    QFETCH(QString, text);
    QFETCH(double, chars);
    QFETCH(QString, clipped);
    const QFont font = fixedFont();
    const double charWidth = GetTextWidth(QStringLiteral("x"), font, 1);
    QCOMPARE(ClipTextToWidth(text, chars * charWidth, font, QStringLiteral("..."), 1), clipped);
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below,
// after the class is known.
QV_TEST_MAIN(TestUi)

#include "tst_ui.moc"
