// The generic dialog by keyboard: Enter presses the button that has the focus (reached with Tab
// as a user reaches it), else the default button; the keys go where the application sends them,
// to the focused control.

#include "TestMain.h"

#include "WindowShots.h"
#include "common/AppRunning.h"
#include "ui/GuiPrompt.h"
#include "ui/frmInputBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

class TestUiDialogKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterInTheTextBoxPressesOK();
};

void TestUiDialogKeys::init()
{
    GuiPrompt::install();
    setAppRunning(true);
}

void TestUiDialogKeys::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("buttonSet");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // The start-up question has no default button: Enter presses the button reached.
    QTest::newRow("no default, first button") << 5 << 0 << false << 0 << int(Qt::Key_Return) << 7;
    QTest::newRow("no default, third button") << 5 << 0 << false << 2 << int(Qt::Key_Return) << 9;
    QTest::newRow("no default, keypad Enter") << 5 << 0 << false << 3 << int(Qt::Key_Enter) << 10;
    QTest::newRow("Yes default, No focused") << 2 << 4 << false << 1 << int(Qt::Key_Return) << 5;
    QTest::newRow("Yes default, focused") << 2 << 4 << false << 0 << int(Qt::Key_Return) << 4;
    // Tab from the default button reaches the check box: Enter there presses the default.
    QTest::newRow("check box, the default") << 5 << 8 << true << 3 << int(Qt::Key_Return) << 8;
}

void TestUiDialogKeys::enterPressesTheFocusedButton()
{
    QFETCH(int, buttonSet);
    QFETCH(int, defaultButton);
    QFETCH(bool, confirm);
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(int, expected);

    frmInputBox box;
    if (buttonSet == 5)
        box.setCustomButtons(QStringLiteral("Connection Settings"), QStringLiteral("Restore From Backup"),
                             QStringLiteral("Create New Database"), QStringLiteral("Cancel && Exit"));
    box.initializeForMessageBox(QStringLiteral("Database connection failed!"), QStringLiteral("Connection Failure"), 1,
                                buttonSet, defaultButton, confirm ? QStringLiteral("Do not ask again") : QString());
    QString reached;
    QvTest::whenModal([&](QDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        reached = focused ? focused->objectName() : QString();
        QvTest::snap(dialog, QStringLiteral("ui"),
                     QStringLiteral("dialog-keys-") + QString(QTest::currentDataTag()).replace(' ', '_').remove(','));
        QTest::keyClick(focused, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // A dialog that ignored the key is closed, so that the test goes on and fails.
        if (dialog->isVisible())
            dialog->reject();
    });
    QVariant value;
    QCOMPARE(box.Fire(value), expected);
    if (confirm)
        QCOMPARE(reached, QStringLiteral("chkConfirm"));
}

void TestUiDialogKeys::enterInTheTextBoxPressesOK()
{
    frmInputBox box;
    box.initializeForTextInput(QStringLiteral("New Catalog"), QStringLiteral("Catalog name:"), QString());
    QvTest::whenModal([&](QDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("Orders"));
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    QVariant value;
    QCOMPARE(box.Fire(value), 1);
    QCOMPARE(value.toString(), QStringLiteral("Orders"));
}

QV_TEST_MAIN(TestUiDialogKeys)
#include "tst_ui_dialogkeys.moc"
