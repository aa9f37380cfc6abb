/*
 * Each test builds a design object on the stack, gives its address to a dialog and works the
 * dialog through its controls or its own methods. Answers to prompts are queued in PromptResponder
 * before the step that asks for them. The outcome is read from returnValue, which is 1 after a
 * save, 0 after a refusal or a plain close and -2 after Cancel, and from the object, which a
 * refusal or Cancel leaves as it was. The last test calls ChooseFont without a dialog.
 */
#include "TestMain.h"

#include "PromptResponder.h"
#include "WindowShots.h"

#include "common/PromptInterface.h"
#include "designers/forms/frmDesignProperties.h"
#include "schema/dbDesObject.h"
#include "system/CommonDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The design object properties dialog through its real controls, offscreen: the rows of each
// kind, the blank-label refusal, colours and fonts chosen through the prompt interface, OK,
// Cancel and the title-bar close.
class DesignersFormsDialogsTest : public QObject
{
    Q_OBJECT

    static dbDesObject object(int kind)
    {
        // A visible item on the record form with border 1 is the common start. Back colour -1
        // means no fill, so the line test sets its own value.
        dbDesObject o;
        o.ID = 5;
        o.desObjectType = kind;
        o.displayLocation = dlRecordForm;
        o.isVisible = true;
        o.borderWidth = 1;
        o.foreColor = 8421504;
        o.backColor = -1;
        return o;
    }

    static void shoot(frmDesignProperties &dialog, const QString &name)
    {
        // The dialog stays open afterwards and callers count on it: isVisible on a control is
        // false until its window is shown. A failed check here leaves only this helper, and the
        // calling test runs on.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QvTest::snap(&dialog, QStringLiteral("designers"), name);
        const QStringList cut = QvTest::cutCaptions(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }

    static PromptAnswer font(const QString &name, double size, bool bold)
    {
        // Size is a double, so a test can pass 10.5 and see how the dialog rounds it.
        PromptAnswer a;
        a.result = ibrOkValue;
        a.value = QVariantMap{{QStringLiteral("name"), name},
                              {QStringLiteral("size"), size},
                              {QStringLiteral("bold"), bold},
                              {QStringLiteral("italic"), false},
                              {QStringLiteral("charset"), 0}};
        return a;
    }

private slots:
    void labelRefusedBlankThenSaved()
    {
        PromptResponder prompts;
        dbDesObject label = object(dotLabel);
        label.labelText = QStringLiteral("Old");
        label.textFont = QStringLiteral("Arial");
        label.textSize = 10;
        frmDesignProperties dialog(&label, 0, 0);
        shoot(dialog, QStringLiteral("properties-label"));
        auto *text = qobject_cast<QLineEdit *>(dialog.control(QStringLiteral("txtTextContent")));
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("Old"));
        // The box keeps 12 points whatever the label's own size is, 10 here, and does so again
        // after a font is picked further down.
        QCOMPARE(text->font().pointSize(), 12);
        auto *alignment = qobject_cast<QComboBox *>(dialog.control(QStringLiteral("cmbAlignment")));
        // No alignment is set on the object. The dialog shows Center for that and saves it as code
        // 9, checked at the end.
        QCOMPARE(alignment->currentText(), QStringLiteral("Center"));
        QVERIFY(!dialog.control(QStringLiteral("chcAutoExpandRight"))->isVisible());

        text->setText(QStringLiteral("   "));
        // The answer is queued first because Save asks at once. Spaces alone count as blank, so
        // the save stops at the message and the dialog stays open.
        prompts.answer(ibrOk);
        dialog.Save();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Text field cannot be left blank"));
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Missing field"));
        QCOMPARE(dialog.returnValue, 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(label.labelText, QStringLiteral("Old"));

        // A colour and a font chosen, then OK.
        PromptAnswer colour;
        colour.result = ibrOkValue;
        colour.value = 255;
        prompts.answer(colour);
        QTest::mouseClick(qobject_cast<QPushButton *>(dialog.control(QStringLiteral("cmdPickTextColor"))), Qt::LeftButton);
        prompts.answer(font(QStringLiteral("Courier New"), 10.5, true));
        QTest::mouseClick(qobject_cast<QPushButton *>(dialog.control(QStringLiteral("cmdPickFont"))), Qt::LeftButton);
        // A half goes to the even neighbour: 10.5 becomes 10 here and 11.5 becomes 12 below.
        QCOMPARE(dialog.fontSize(), 10);
        QCOMPARE(qobject_cast<QPushButton *>(dialog.control(QStringLiteral("cmdPickFont")))->text(),
                 QStringLiteral("Courier New, 10pt, Bold"));
        QCOMPARE(text->font().pointSize(), 12);
        // The second choice replaces the whole first one, so bold is gone again at the save.
        prompts.answer(font(QStringLiteral("Courier New"), 11.5, false));
        dialog.PickFont();
        QCOMPARE(dialog.fontSize(), 12);
        text->setText(QStringLiteral(" New text "));
        dialog.Save();
        QCOMPARE(dialog.returnValue, 1);
        QCOMPARE(label.labelText, QStringLiteral("New text"));
        QCOMPARE(label.textColor, 255);
        QCOMPARE(label.textFont, QStringLiteral("Courier New"));
        QCOMPARE(label.textSize, 12);
        QVERIFY(!label.textBold);
        QCOMPARE(label.optAlignment, 9);
        QCOMPARE(prompts.unexpected(), 0);
    }

    void lineOrientationAndWidth()
    {
        PromptResponder prompts;
        dbDesObject line = object(dotLine);
        line.backColor = 0;
        line.totWidth = 2250;
        line.totHeight = 150;
        frmDesignProperties dialog(&line, 0, 0);
        shoot(dialog, QStringLiteral("properties-line"));
        auto *width = qobject_cast<QLineEdit *>(dialog.control(QStringLiteral("txtBorderWidth")));
        width->selectAll();
        // Typing over the selected 1 would leave 0, which a line may not have, so the box goes
        // back to 1.
        QTest::keyClick(width, Qt::Key_0);
        QCOMPARE(width->text(), QStringLiteral("1"));
        auto *alignment = qobject_cast<QComboBox *>(dialog.control(QStringLiteral("cmbAlignment")));
        QCOMPARE(alignment->count(), 2);
        // The second entry stands for 90 degrees. Turning the line exchanges its stored sizes, so
        // 2250 by 150 becomes 150 by 2250.
        alignment->setCurrentIndex(1);
        dialog.Save();
        QCOMPARE(dialog.returnValue, 1);
        QCOMPARE(line.optRotation, 90);
        QCOMPARE(line.totWidth, 150.0f);
        QCOMPARE(line.totHeight, 2250.0f);
        QCOMPARE(line.borderWidth, 1);
    }

    void fieldPlacementCancelAndClose()
    {
        PromptResponder prompts;
        dbDesObject field = object(dotFieldPlacement);
        field.optHideColumnLabel = false;
        {
            frmDesignProperties dialog(&field, 2, 0);
            shoot(dialog, QStringLiteral("properties-field"));
            QVERIFY(dialog.control(QStringLiteral("chcShowFieldLabel"))->isVisible());
            QVERIFY(dialog.control(QStringLiteral("chcAutoExpandDown"))->isVisible());
            QVERIFY(!dialog.control(QStringLiteral("txtBorderWidth"))->isVisible());
            // The check box is the reverse of optHideColumnLabel: saving it unchecked would hide
            // the label, so the flag shows whether Cancel kept the edit out of the object.
            qobject_cast<QCheckBox *>(dialog.control(QStringLiteral("chcShowFieldLabel")))->setChecked(false);
            dialog.Cancel();
            QCOMPARE(dialog.returnValue, -2);
            QVERIFY(!field.optHideColumnLabel);
        }
        {
            frmDesignProperties dialog(&field, 20, 0);
            QVERIFY(!dialog.control(QStringLiteral("chcAutoExpandRight"))->isVisible());
            dialog.show();
            dialog.close();
            QCOMPARE(dialog.returnValue, 0);
        }
    }

    void fontChoiceAnswers()
    {
        PromptResponder prompts;
        ChosenFont chosen;
        chosen.name = QStringLiteral("Arial");
        chosen.size = 10;
        prompts.answer(ibrCancel);
        QVERIFY(!ChooseFont(chosen));
        QCOMPARE(prompts.asked().first().kind, PromptKind::FontChoice);
        QCOMPARE(prompts.asked().first().context.toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Arial"));
        // An OK without a font name counts as no choice, just like Cancel.
        prompts.answer(font(QString(), 12, false));
        QVERIFY(!ChooseFont(chosen));
        prompts.answer(font(QStringLiteral("Verdana"), 9.5, true));
        QVERIFY(ChooseFont(chosen));
        QCOMPARE(chosen.name, QStringLiteral("Verdana"));
        // ChooseFont hands the size on unrounded; making it whole is left to the dialog.
        QCOMPARE(chosen.size, 9.5);
        QVERIFY(chosen.bold);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QV_TEST_MAIN(DesignersFormsDialogsTest)
#include "tst_designers_forms_dialogs.moc"
