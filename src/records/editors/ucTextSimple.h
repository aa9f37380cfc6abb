#pragma once

#include "records/editors/FieldEditor.h"
#include "values/NumberFormatSettings.h"
#include "values/numericData.h"

#include <QCursor>

#include <memory>

class ScriptEngine;
class SimpleTextBox;
struct MathFieldShown;
class scriptMath;

// The editor of Small Text (without guide), Long Text, Integer, Decimal and Computed Field
// fields on a record form, and the statistics box of a record list (display location 7). It
// shows numbers in the placement's number format and their bare edit form while it has the
// focus; a number too large for its type, or whose marks do not read as one number in the
// user's locale ("1,2,3"), stays as typed in red with the warning "Invalid numeric!",
// valueRefused is set and currentValue gives the text as it stands (never the value loaded
// before), so that a save refuses it. A paste longer than the field takes is cut to fit, and
// the user is told. Phone-like fields (text filter 4 with
// a mask) are typed position by position into their digit mask; e-mail and web fields show
// their text as a green link that a plain click opens. A computed field and a statistics box
// evaluate their expression with an evaluator of their own; errors show as the warning picture
// with the error as its tooltip.
class ucTextSimple : public FieldEditor
{
    Q_OBJECT

public:
    explicit ucTextSimple(QWidget *parent = nullptr);
    ~ucTextSimple() override;

    // The value as stored (digits of a mask, the plain local number, the text with the field's
    // letter case applied, a computed number or text) or, with getTextValue, the trimmed text.
    QString currentValue(bool getTextValue = false) const override;
    // On a record form only, for user, status, owner and computed kinds but never for a
    // Computed Field: an active record and the write right.
    bool isWritable() const override;
    // The right edge of the warning picture when it shows, else of the text box.
    double FieldMenuButtonPosX() const override;
    QWidget *dataControl() const override;
    bool valueRefused() const override { return isNumberField() && m_numberRefused; }
    void initializeItemView(int initAcsRight, int reqDispLoc) override;
    // Widens the text box (at least 150, the warning picture following) or heightens it.
    void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) override;
    // Has no effect: a statistics box shows only what CalculateStatsBox computes.
    void LoadInitialValueForStatsBox();
    // Computed field: the value from the related records (tasks 3 to 8) or the expression
    // (tasks 0 to 2), by the type of the result.
    void RefreshMathField();
    // Statistics box: the figure of the expression over the record list that holds the box.
    void CalculateStatsBox();
    // Replaces the whole text; the change is handled as the user's (the field menu's Paste).
    void SetText(const QString &sReqText);
    void Kill() override;

    SimpleTextBox *textBox() const { return txtSimpleText; }
    QLabel *warningPicture() const { return imgWarning; }
    // The data type handled: the field's, 16 in a statistics box.
    int valueType() const { return m_valueType; }
    // The two looks of the painter's table: a style code and a style flag.
    int styleCode() const { return m_styleCode; }
    bool styleFlag() const { return m_styleFlag; }

protected:
    bool showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure) override;
    bool showDefaultValue(const QVariant &vIniVal, QString &failure) override;
    void loadEnded() override;
    void paintAccessState(int state) override;
    void lockValueControl(bool locked) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutTextBox();
    void layoutWarning();
    void initializeStatsBox();
    void loadNumber();
    void bindEvaluator(dbDataSet *qDataSetDisp, dbDataSet *qDataSetOrig);
    void textChanged();
    void reformatTypedNumber();
    bool CheckModified();
    void gotFocus();
    void lostFocus();
    // Colours the text red (reject) or orange (notify) with the warning picture when another
    // record holds the value; a lookup that fails counts as no duplicate.
    void checkDuplicate();
    bool keyPressed(QKeyEvent *event);
    void mouseMoved(int x);
    void clicked(Qt::KeyboardModifiers modifiers);
    void makeFocusSelection();
    void SetTextColor(qint64 color);
    // Tells the user that a paste was cut to the field's length.
    void tellPasteCut();
    void showWarning(const QString &tooltip);
    void hideWarning();
    void applyShown(const MathFieldShown &shown);

    int textFilter() const;
    bool isMaskField() const;
    bool isLinkField() const;
    bool isNumberField() const { return m_valueType == 10 || m_valueType == 11; }
    QString maskString() const;
    NumberFormatSettings numberFormat() const;
    QString applyCaseRule(const QString &text) const;

    SimpleTextBox *txtSimpleText = nullptr;
    QLabel *imgWarning = nullptr;
    int m_valueType = 0;
    int displayLoc = 0;
    int recordID = 0;
    QString loadedValue;
    numericData numValue;
    std::unique_ptr<ScriptEngine> scriptEngine;
    std::unique_ptr<scriptMath> mathObject;
    bool settingFocus = false;
    double focusTime = -1.0;
    bool overLinkText = false;
    int m_styleCode = 3;
    bool m_styleFlag = false;
    // A number too large for its type: the text stays as typed or loaded.
    bool m_numberRefused = false;
    bool m_loadedRefused = false;
    bool m_reformatting = false;
    bool m_userTextChange = false;
    QCursor m_handCursor;
};
