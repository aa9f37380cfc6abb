/*
 * Edits one field of a record in a text box and shows plain or multi-line text, numbers, masked
 * digits, computed results or, at display location 7, a statistics box. For a record field,
 * initializeItemView fixes the value type and layout, then showSavedValue or showDefaultValue
 * fills the box and loadedValue, and loadEnded settles colour and warning. Typing runs through
 * textChanged, which emits dataChange and lets CheckModified compare the box with loadedValue.
 * Numbers are kept parsed in numValue beside their text; while m_numberRefused is set, the text
 * counts instead. Focus, keys and mouse reach the class through eventFilter, installed on the
 * box's inner widgets.
 */
#include "records/editors/ucTextSimple.h"

#include "common/Clock.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "records/editors/DigitMaskKeys.h"
#include "records/editors/HoldingObject.h"
#include "records/editors/MathFieldText.h"
#include "records/editors/SimpleTextBox.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "script/ScriptControl.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRecordList.h"
#include "script/ScriptRecordWindow.h"
#include "script/scriptMath.h"
#include "system/ShellServices.h"
#include "ui/ControlEnvironment.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "values/DisplayText.h"
#include "values/StoredNumberText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// The ids run on by position, from 14201 to 14224 for procCheckDuplicate, so an entry put in the
// middle renumbers those after it. RefreshMathField and CalculateStatsBox also trace the negated
// id when they have nothing to compute.
enum : int {
    procCreate = 14201,
    procCurrentValue,
    procIsWritable,
    procInitializeItemView,
    procAutoExpand,
    procShowSaved,
    procShowDefault,
    procLoadEnded,
    procInitialValueForStatsBox,
    procRefreshMathField,
    procCalculateStatsBox,
    procSetText,
    procKill,
    procChange,
    procCheckModified,
    procGotFocus,
    procLostFocus,
    procKeyPress,
    procMouseMove,
    procClick,
    procSetTextColor,
    procSetAccessState,
    procInitializeStatsBox,
    procCheckDuplicate
};

// Positions and sizes here are in twips, not pixels. The layout puts the box at textTop, and
// paintAccessState later moves it down to paintedTextTop.
constexpr double textTop = 15;
constexpr double paintedTextTop = 30;
constexpr double designedTextHeight = 330;
constexpr double statsBoxHeight = 315;
constexpr double smallestTextSize = 150;
constexpr double warningSize = 240;
constexpr double warningGap = 75;
constexpr int textMaxLength = EditorLimits::smallText;
constexpr int longTextMaxLength = EditorLimits::longText;
// A click this soon after the focus came keeps the selection the focus made.
constexpr double focusClickSeconds = 0.3;

// Gives the text both for the tooltip prepared at initialization and for the warning that
// checkDuplicate raises. An action other than 1 or 2 yields an empty string.
QString duplicateWarningText(int dupAction)
{
    if (dupAction == 1)
        return QStringLiteral("This value already exists on another record");
    if (dupAction == 2)
        return QStringLiteral("WARNING! This value already exists on another record! "
                              "Duplicate entries are not allowed for this field");
    return QString();
}

// Returns 0 for a key the mask does not handle, which keyPressed takes as the sign to leave the
// key to the box.
int maskKeyCode(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return DigitMaskKeys::Backspace;
    case Qt::Key_Delete: return DigitMaskKeys::Delete;
    case Qt::Key_Left: return DigitMaskKeys::Left;
    case Qt::Key_Right: return DigitMaskKeys::Right;
    case Qt::Key_Home: return DigitMaskKeys::Home;
    case Qt::Key_End: return DigitMaskKeys::End;
    default:
        break;
    }
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9)
        return event->key();  // the character codes 48 to 57, keypad digits included
    return 0;
}

} // namespace

ucTextSimple::ucTextSimple(QWidget *parent)
    : FieldEditor(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucTextSimple"));
    txtSimpleText = new SimpleTextBox(this);
    placeTwips(txtSimpleText, 0, 0, 1935, designedTextHeight);
    imgWarning = ShownText::newLabel(this);
    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    imgWarning->setAlignment(Qt::AlignCenter);
    placeTwips(imgWarning, 2000, 0, warningSize, warningSize);
    imgWarning->hide();
    m_handCursor = QCursor(Qt::PointingHandCursor);
    // The standard pointing hand set above stays in use when controls may not prepare yet or the
    // store has no such image. The loaded picture has its hot spot at the top left corner.
    if (ControlsMayPrepare()) {
        const QPixmap hand = imgIconStore16px().image(QStringLiteral("hand"));
        if (!hand.isNull())
            m_handCursor = QCursor(hand, 0, 0);
    }
    connect(txtSimpleText, &SimpleTextBox::textChanged, this, &ucTextSimple::textChanged);
    connect(txtSimpleText, &SimpleTextBox::pasteCut, this, &ucTextSimple::tellPasteCut);
    // Focus and key events come from the edit widget, mouse events from the mouse widget;
    // eventFilter tells them apart by these two pointers.
    txtSimpleText->editWidget()->installEventFilter(this);
    txtSimpleText->mouseWidget()->installEventFilter(this);
}

ucTextSimple::~ucTextSimple() = default;

// ---- field and placement ---------------------------------------------------------------------

int ucTextSimple::textFilter() const
{
    return targetColumn ? targetColumn->textFilter : 0;
}

QString ucTextSimple::maskString() const
{
    return designObject ? designObject->maskString : QString();
}

bool ucTextSimple::isMaskField() const
{
    // A phone field placed without a mask is typed as plain text, so its digits stay whole.
    return m_valueType == 1 && textFilter() == 4 && !maskString().isEmpty();
}

// Fields with these filters are drawn underlined, show the hand cursor over their text and open it
// as a web address when clicked.
bool ucTextSimple::isLinkField() const
{
    return textFilter() == 5 || textFilter() == 6;
}

NumberFormatSettings ucTextSimple::numberFormat() const
{
    return designObject ? designObject->numberFormat() : NumberFormatSettings();
}

// The rule changes the value handed out by currentValue, not the text in the box. With rule 2, a
// typed "abc" stays "abc" on screen while the value is "ABC".
QString ucTextSimple::applyCaseRule(const QString &text) const
{
    if (m_valueType != 1 || isMaskField() || !targetColumn)
        return text;
    switch (targetColumn->optAutoFixCase) {
    case 1: return LowerCaseTR(text);
    case 2: return UpperCaseTR(text);
    case 3: return CapitalizeWords(text);
    default: return text;
    }
}

// ---- the contract ----------------------------------------------------------------------------

QString ucTextSimple::currentValue(bool getTextValue) const
{
    TraceProcedure(procCurrentValue);
    const QString text = txtSimpleText->text();
    // Text is asked for as shown, so a masked value keeps its mask characters and a number its
    // display format.
    if (getTextValue)
        return applyCaseRule(text.trimmed());
    switch (m_valueType) {
    case 1:
        if (isMaskField())
            return DigitsOnly(text);
        return applyCaseRule(text.trimmed());
    case 2:
        return text.trimmed();
    case 10:
    case 11: {
        // A refused number has no usable parsed form, so the typed text is handed out rather than
        // a number that differs from it.
        if (m_numberRefused)
            return text.trimmed();
        // The copy is asked for the value, so this const method leaves numValue itself untouched.
        numericData number = numValue;
        return number.GetCurrentLocalValue();
    }
    // A computed field has no typed value: a numeric result comes from numValue, another result is
    // the shown text, untrimmed.
    case 16: {
        const int resultType = targetColumn ? targetColumn->optMathDataType : 0;
        if (resultType == 10 || resultType == 11) {
            numericData number = numValue;
            return number.GetCurrentLocalValue();
        }
        return text;
    }
    default:
        return text.trimmed();
    }
}

// Decides whether a change of the text counts as an edit: textChanged ignores it when this is
// false. Only display location 1 on an active record with access right 2 qualifies, and a computed
// column (data type 16) never does.
bool ucTextSimple::isWritable() const
{
    TraceProcedure(procIsWritable);
    if (bLoadFailed || !targetColumn || displayLoc != 1)
        return false;
    const int kind = targetColumn->columnType;
    return recActState == rasActive && accessRight == 2 && (kind == 0 || kind == 1 || kind == 2)
           && targetColumn->dataType != 16;
}

double ucTextSimple::FieldMenuButtonPosX() const
{
    // The button goes to the right of the warning icon, or of the box when no icon shows. isHidden
    // reads the icon's own state, so the answer holds even while the whole editor is not yet
    // visible.
    const QRectF part = twipsGeometry(imgWarning->isHidden() ? static_cast<QWidget *>(txtSimpleText) : imgWarning);
    return part.left() + part.width();
}

QWidget *ucTextSimple::dataControl() const
{
    return txtSimpleText;
}

void ucTextSimple::initializeItemView(int initAcsRight, int reqDispLoc)
{
    TraceProcedure(procInitializeItemView);
    // This comes first because initializeStatsBox below uses mathObject without testing it.
    InitScriptControl(scriptEngine, mathObject);
    txtSimpleText->hide();
    moveTwips(lblCaption, 15, 75);
    giveInputBackground(this);
    giveInputBackground(lblCaption);
    giveInputBackground(imgWarning);
    imgWarning->setFrameShape(QFrame::NoFrame);
    imgWarning->setPixmap(imgIconStore16px().image(QStringLiteral("warning")));
    // displayLoc and the value type must both be set before layoutTextBox, which chooses the
    // geometry by them. The box stays hidden until that is done.
    displayLoc = reqDispLoc;
    // Starts from a blank number, so that none is carried over from an earlier use of the editor.
    numValue = numericData();
    accessRight = initAcsRight;
    if (displayLoc == 7) {
        initializeStatsBox();
    } else {
        m_valueType = targetColumn ? targetColumn->dataType : 0;
        lblCaption->hide();
        txtSimpleText->setRightAligned(m_valueType == 10 || m_valueType == 11 || m_valueType == 16);
        imgWarning->setToolTip(ShownText::toolTip(duplicateWarningText(targetColumn ? targetColumn->dupAction : 0)));
        ApplyUserDataFont(txtSimpleText, 4, 0);
    }
    layoutTextBox();
    txtSimpleText->show();
}

void ucTextSimple::initializeStatsBox()
{
    TraceProcedure(procInitializeStatsBox);
    // The box counts as a computed value, so currentValue takes its result by the same path as for
    // a computed field.
    m_valueType = 16;
    moveTwips(lblCaption, 15, 60);
    lblCaption->show();
    ApplyUserDataFont(txtSimpleText, 3, -1);
    ApplyUserDataFont(lblCaption, 3, -1);
    // Qt shows an ampersand as it stands: the label text needs no doubling.
    lblCaption->setText((designObject ? designObject->getTitleName(false) : QString()) + QStringLiteral(":"));
    // The caption's flag: it is sized to its text.
    lblCaption->adjustSize();
    // The label's size after adjustSize is in pixels and is converted back: at 15 twips per pixel,
    // a label 40 pixels wide is placed as 600 twips. layoutTextBox then reads this geometry to
    // start the figure after the caption.
    placeTwips(lblCaption, 15, 60, lblCaption->width() * screenTwipsPerPixel, lblCaption->height() * screenTwipsPerPixel);
    m_styleCode = 2;
    txtSimpleText->setRightAligned(true);
    placeTwips(txtSimpleText, 0, 0, twipsGeometry(txtSimpleText).width(), statsBoxHeight);
    mathObject->Init(0);
    ScriptRecordList *list = HoldingObject<ScriptRecordList>(this);
    mathObject->SetDataSourceInfo(nullptr, nullptr, list, nullptr);
    SetAccessState(rasActive);
    // No saved or default value is loaded into a statistics box, so it declares itself loaded
    // here.
    bLoaded = true;
}

void ucTextSimple::layoutTextBox()
{
    double left = captionWidth();
    if (displayLoc == 7) {
        // A statistics box's caption is sized to its text: the figure starts after it where the
        // box has room, so a caption wider than its designed share is not covered.
        const double captionRight = twipsGeometry(lblCaption).right() + 60;
        const double room = width() * screenTwipsPerPixel - placementControlWidth();
        // The figure starts after the caption unless that would push the box past the right edge.
        // With a designed caption of 800, a caption ending at 1100, an editor 2000 wide and a box
        // of 1000, the room is 1000, so the box starts at 1000. It never starts left of the
        // designed 800.
        left = qMax(left, qMin(captionRight, room));
    }
    const double width = qMax<double>(placementControlWidth(), smallestTextSize);
    if (m_valueType == 2) {
        // The inner widgets are asked for again after the mode switch, so the filter sits on the
        // ones now in use. Qt keeps a single entry for a filter installed twice, so no event is
        // handled double.
        txtSimpleText->setMultiLine(true);
        txtSimpleText->editWidget()->installEventFilter(this);
        txtSimpleText->mouseWidget()->installEventFilter(this);
        txtSimpleText->setMaxLength(longTextMaxLength);
        placeTwips(txtSimpleText, left, textTop, width, qMax(placementHeight() - textTop, smallestTextSize));
        return;
    }
    txtSimpleText->setMaxLength(textMaxLength);
    // A single-line box takes its width from the placement but keeps the height it already has.
    // The icon is placed afterwards, since its position derives from the box.
    placeTwips(txtSimpleText, left, textTop, width, twipsGeometry(txtSimpleText).height());
    layoutWarning();
}

void ucTextSimple::layoutWarning()
{
    const QRectF box = twipsGeometry(txtSimpleText);
    moveTwips(imgWarning, box.left() + box.width() + warningGap, box.top() + warningGap);
}

// Grows the box from its designed size plus the given extra, not from its present size, so
// repeated calls do not add up: a designed width of 3000 with an extra of 500 gives 3500 each
// time. An absent extra leaves that direction alone.
void ucTextSimple::AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom)
{
    TraceProcedure(procAutoExpand);
    const QRectF box = twipsGeometry(txtSimpleText);
    if (vExpRight) {
        placeTwips(txtSimpleText, box.left(), box.top(), qMax(placementControlWidth() + *vExpRight, smallestTextSize),
                   box.height());
        layoutWarning();
    }
    if (vExpBottom) {
        // The geometry is read again because the step above may have changed the width.
        const QRectF now = twipsGeometry(txtSimpleText);
        placeTwips(txtSimpleText, now.left(), now.top(), now.width(),
                   qMax(placementHeight() - textTop + *vExpBottom, smallestTextSize));
    }
}

// ---- loading ---------------------------------------------------------------------------------

void ucTextSimple::loadNumber()
{
    // An empty number is 0, and loads as "0" so that it does not count as changed.
    if (loadedValue.isEmpty())
        loadedValue = QStringLiteral("0");
    numValue.Init(m_valueType, loadedValue);
    m_numberRefused = numValue.isRefused();
    // Remembers that the refusal came with the loaded value. CheckModified needs this to tell an
    // untouched bad number from one the user typed.
    m_loadedRefused = m_numberRefused;
    // A number the type cannot hold is shown as it stands, never cut.
    txtSimpleText->setText(m_numberRefused ? loadedValue : numValue.GetDisplayFormatByDesignObject(numberFormat()));
}

// Connects the evaluator to the record's data and to this column, which must be set. Nothing is
// computed here; the text of a computed field appears when RefreshMathField runs. Null data sets
// are passed for a record showing defaults.
void ucTextSimple::bindEvaluator(dbDataSet *qDataSetDisp, dbDataSet *qDataSetOrig)
{
    if (!mathObject)
        return;
    mathObject->Init(0);
    ScriptDataSet *disp = qDataSetDisp ? qDataSetDisp->scriptDataSet() : nullptr;
    ScriptDataSet *orig = qDataSetOrig ? qDataSetOrig->scriptDataSet() : nullptr;
    if (ScriptRecordWindow *window = HoldingObject<ScriptRecordWindow>(this))
        mathObject->SetDataSourceInfo(disp, orig, window, targetColumn->scriptField());
    else
        mathObject->SetDataSourceInfo(disp, orig, targetColumn->scriptField());
}

bool ucTextSimple::showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure)
{
    TraceProcedure(procShowSaved);
    Q_UNUSED(failure)
    m_numberRefused = false;
    // Both refusal marks are cleared first, because only loadNumber sets them again and the other
    // value types would otherwise keep an old refusal.
    m_loadedRefused = false;
    // A computed field has no column value to read, so loadedValue is left as it was.
    if (m_valueType != 16)
        loadedValue = qDataSetDisp.columnValueByID(targetColumn->ID);
    switch (m_valueType) {
    case 1:
        if (isMaskField()) {
            // The stored value goes through the mask and is then stripped to digits, which gives
            // it the form currentValue later takes from the box. An untouched field therefore
            // compares as unmodified.
            loadedValue = DigitsOnly(ApplyDigitMask(loadedValue, maskString(), true));
            txtSimpleText->setText(ApplyDigitMask(loadedValue, maskString(), true));
        } else {
            txtSimpleText->setText(loadedValue);
        }
        break;
    case 2:
        txtSimpleText->setText(loadedValue);
        break;
    case 10:
    case 11:
        loadNumber();
        break;
    case 16:
        bindEvaluator(&qDataSetDisp, &qDataSetOrig);
        break;
    default:
        txtSimpleText->setText(loadedValue);
        break;
    }
    // The row id is kept for two later uses: the duplicate search and computed fields that draw on
    // related data.
    recordID = qDataSetDisp.currentRowID();
    return true;
}

bool ucTextSimple::showDefaultValue(const QVariant &vIniVal, QString &failure)
{
    TraceProcedure(procShowDefault);
    Q_UNUSED(failure)
    m_numberRefused = false;
    m_loadedRefused = false;
    txtSimpleText->setText(QString());
    loadedValue = vIniVal.toString();
    switch (m_valueType) {
    case 1:
        // A phone field stays empty; its mask shows when it gets the focus.
        if (!isMaskField())
            txtSimpleText->setText(loadedValue);
        break;
    case 10:
    case 11:
        // A field's default is stored in a notation of its own: read in the user's.
        loadedValue = StoredNumberText::ToLocal(loadedValue);
        loadNumber();
        break;
    case 16:
        bindEvaluator(nullptr, nullptr);
        break;
    default:
        txtSimpleText->setText(loadedValue);
        break;
    }
    // A record showing defaults has no row of its own yet, so the duplicate search works with id
    // 0.
    recordID = 0;
    return true;
}

void ucTextSimple::loadEnded()
{
    TraceProcedure(procLoadEnded);
    // Warning and colour are reset before the refusal is looked at, so what an earlier record left
    // behind goes and a refused number is marked again.
    hideWarning();
    SetTextColor(0);
    if (m_numberRefused) {
        SetTextColor(EditorColours::red);
        showWarning(MathFieldText::invalidNumberText());
    }
}

void ucTextSimple::LoadInitialValueForStatsBox()
{
    // Only traces. The figure of a statistics box comes from CalculateStatsBox.
    TraceProcedure(procInitialValueForStatsBox);
}

// ---- computed values -------------------------------------------------------------------------

void ucTextSimple::applyShown(const MathFieldShown &shown)
{
    // A result may ask to keep the present text. A warning is only ever raised here, never
    // removed, so both callers hide the old one before they compute.
    if (!shown.keepsText)
        txtSimpleText->setText(shown.text);
    txtSimpleText->setRightAligned(shown.rightAligned);
    if (!shown.warning.isEmpty())
        showWarning(shown.warning);
}

void ucTextSimple::RefreshMathField()
{
    TraceProcedure(procRefreshMathField);
    if (m_valueType != 16 || displayLoc == 7 || !targetColumn || !designObject || !scriptEngine || !mathObject) {
        TraceProcedure(-procRefreshMathField, 91, __LINE__, QStringLiteral("The editor shows no computed field."));
        return;
    }
    hideWarning();
    txtSimpleText->setRightAligned(false);
    const int task = targetColumn->optMathTask;
    MathFieldShown shown;
    // Tasks 3 to 8 get their value from the column by record id; other tasks evaluate the field's
    // expression. Both are given numValue, from which currentValue reads a numeric result.
    if (task >= 3 && task <= 8) {
        const QString value = targetColumn->CalculateComputedFieldForRelatedData(recordID);
        shown = MathFieldText::RelatedData(targetColumn->optMathDataType, value, numValue, numberFormat(),
                                           designObject->optDateFormat);
    } else {
        shown = MathFieldText::Expression(task, *scriptEngine, *mathObject, designObject->getMathExpression(),
                                          numValue, numberFormat());
    }
    applyShown(shown);
}

void ucTextSimple::CalculateStatsBox()
{
    TraceProcedure(procCalculateStatsBox);
    if (displayLoc != 7 || !designObject || !scriptEngine || !mathObject) {
        TraceProcedure(-procCalculateStatsBox, 91, __LINE__, QStringLiteral("The editor is no statistics box."));
        return;
    }
    hideWarning();
    const MathFieldShown shown =
        MathFieldText::StatsBox(*scriptEngine, *mathObject, designObject->getMathExpression(), numValue, numberFormat());
    applyShown(shown);
    // The box leaves the Tab order but can still take the focus by a click.
    if (shown.leavesTabOrder)
        txtSimpleText->editWidget()->setFocusPolicy(Qt::ClickFocus);
}

// ---- editing ---------------------------------------------------------------------------------

void ucTextSimple::SetText(const QString &sReqText)
{
    TraceProcedure(procSetText);
    // The flag makes textChanged treat the text as typed though the box may lack the focus, so a
    // number gets parsed and checked. It covers just the setText call, during which the change
    // signal arrives.
    m_userTextChange = true;
    numValue.TypedFrom(0);
    txtSimpleText->setText(sReqText);
    m_userTextChange = false;
    // A text longer than the box takes is reported as cut, as a paste is: 60 characters for a
    // limit of 50 bring the message.
    if (sReqText.size() > txtSimpleText->maxLength())
        tellPasteCut();
}

void ucTextSimple::tellPasteCut()
{
    tellTextCut(txtSimpleText->maxLength());
}

void ucTextSimple::textChanged()
{
    // Changes made while loading, while the focus prepares the text or while a number is being
    // reformatted are not edits. The reformatting flag also stops reformatTypedNumber from calling
    // itself through its own setText.
    if (!bLoaded || settingFocus || m_reformatting || !isWritable())
        return;
    TraceProcedure(procChange);
    const bool active = txtSimpleText->editWidget()->hasFocus() || m_userTextChange;
    // The number is parsed before dataChange goes out, so a listener that asks for the current
    // value gets the new one.
    if (isNumberField() && active)
        reformatTypedNumber();
    emit dataChange();
    CheckModified();
}

void ucTextSimple::reformatTypedNumber()
{
    QString text = txtSimpleText->text();
    int caret = txtSimpleText->selStart();
    numValue.RealTimeFormatByDesignObject(text, caret, numberFormat(), false);
    // The text is written back only when the formatting altered it. The caret is set in either
    // case, to the position the formatter worked out, because replacing the text would move it.
    if (text != txtSimpleText->text()) {
        m_reformatting = true;
        txtSimpleText->setText(text);
        m_reformatting = false;
    }
    txtSimpleText->setSelection(caret, 0);

    // The reading the reformatting made: refused marks, or digits the type cannot hold.
    const bool refused = numValue.bMarksRefused
                         || !numericData::IntegerPartFits(m_valueType, numValue.sIntegerPart, numValue.IsNegative);
    if (refused) {
        m_numberRefused = true;
        SetTextColor(EditorColours::red);
        showWarning(MathFieldText::invalidNumberText());
    } else if (m_numberRefused) {
        // Only the return from refused to accepted clears the mark. While the number was fine all
        // along, a duplicate warning already showing is left in place.
        m_numberRefused = false;
        SetTextColor(0);
        hideWarning();
    }
}

// Compares the box with loadedValue in a form suited to the value type and passes the outcome to
// takeModifiedFlag. Computed fields and other display locations never count as modified.
bool ucTextSimple::CheckModified()
{
    TraceProcedure(procCheckModified);
    if (displayLoc != 1)
        return false;
    const QString text = txtSimpleText->text();
    bool modified = false;
    switch (m_valueType) {
    case 16:
        return false;
    case 10:
    case 11:
        if (m_numberRefused) {
            // A refused number is a change if the loaded one was accepted. If the loaded one was
            // refused too, only a different text is a change.
            modified = !m_loadedRefused || text.trimmed() != loadedValue;
        } else {
            // Both numbers are compared in their SQL form rather than as shown, since the display
            // format of the box and the loaded text may differ for the same number.
            numericData shown = numValue;
            numericData loaded;
            modified = shown.GetSQLSafeNumericString(QString(), 0) != loaded.GetSQLSafeNumericString(loadedValue, m_valueType);
        }
        break;
    default:
        // Plain text is compared before the case rule applies, so a stored "abc" in an upper-case
        // field is not modified merely by being opened.
        modified = isMaskField() ? currentValue(false) != loadedValue : text.trimmed() != loadedValue;
        break;
    }
    return takeModifiedFlag(modified);
}

// ---- focus -----------------------------------------------------------------------------------

void ucTextSimple::makeFocusSelection()
{
    // In a mask, one character at the first slot is selected, so typing starts there and the mask
    // stays. Elsewhere everything is selected and typing replaces it.
    if (isMaskField()) {
        const int home = DigitMaskKeys::firstSlot(maskString());
        txtSimpleText->setSelection(home, 1);
    } else {
        txtSimpleText->selectAll();
    }
}

void ucTextSimple::gotFocus()
{
    if (displayLoc != 1)
        return;
    TraceProcedure(procGotFocus);
    // Until this is cleared below, textChanged ignores the text changes that preparing the box
    // causes, so entering a field does not mark it as edited.
    settingFocus = true;
    // An empty masked box gets its mask, filled from loadedValue, so that there are slots to type
    // into.
    if (isMaskField() && txtSimpleText->text().isEmpty())
        txtSimpleText->setText(ApplyDigitMask(loadedValue, maskString(), false));
    if (isNumberField() && !m_numberRefused) {
        QString text = txtSimpleText->text();
        int caret = txtSimpleText->selStart();
        numValue.RealTimeFormatByDesignObject(text, caret, numberFormat(), true);
        txtSimpleText->setText(text);
    }
    // The selection comes last because setting the text would undo it. The time noted next lets
    // clicked recognise the click that brought the focus.
    makeFocusSelection();
    focusTime = currentClock().tickSeconds();
    settingFocus = false;
}

void ucTextSimple::lostFocus()
{
    if (displayLoc != 1)
        return;
    TraceProcedure(procLostFocus);
    if (isNumberField()) {
        if (!m_numberRefused)
            txtSimpleText->setText(numValue.GetDisplayFormatByDesignObject(numberFormat()));
    } else if (isMaskField()) {
        const QString digits = DigitsOnly(txtSimpleText->text());
        // A mask left without digits, or with zeros only, counts as empty: "000-0000" has seven
        // digits, all of them zero, and is cleared.
        if (digits.isEmpty() || digits.count(QLatin1Char('0')) == digits.size())
            txtSimpleText->setText(QString());
    } else {
        txtSimpleText->setText(txtSimpleText->text().trimmed());
        // Multi-line text is trimmed but not searched for duplicates, and it keeps its caret.
        if (m_valueType == 2)
            return;
    }
    // A refused number keeps its red text and its own warning.
    if (!m_numberRefused)
        checkDuplicate();
    txtSimpleText->setSelection(0, 0);
}

void ucTextSimple::checkDuplicate()
{
    TraceProcedure(procCheckDuplicate);
    const int dupAction = targetColumn ? targetColumn->dupAction : 0;
    // Without a duplicate rule, only the colour is reset.
    if (dupAction == 0) {
        SetTextColor(0);
        return;
    }
    // The value is looked for as the record stores it: the digits of a mask, the plain number.
    const QString value = currentValue(false);
    bool held = false;
    // An empty box or value is not searched for, so blank fields do not count as duplicates of
    // each other.
    if (!txtSimpleText->text().isEmpty() && !value.isEmpty() && targetColumn->parentTable)
        held = targetColumn->parentTable->rowExistsByColumnValue(targetColumn, value, recordID);
    if (held) {
        SetTextColor(dupAction == 2 ? EditorColours::red : EditorColours::orange);
        showWarning(duplicateWarningText(dupAction));
    } else {
        SetTextColor(0);
        hideWarning();
    }
}

// ---- keys and mouse --------------------------------------------------------------------------

bool ucTextSimple::keyPressed(QKeyEvent *event)
{
    // Returning true ends the key here, as eventFilter then withholds it from the box; false lets
    // the box handle it.
    TraceProcedure(procKeyPress);
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        txtSimpleText->selectAll();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // In multi-line text, Enter makes a new line instead of moving on.
        if (m_valueType == 2)
            return false;
        emit moveToNextControl();
        return true;
    }
    // Escape is swallowed, so it neither changes the box nor travels on to the window around it.
    if (event->key() == Qt::Key_Escape)
        return true;
    // The start of the paste is noted before the text changes. The paste itself is then done by
    // the box, since a number field is not a mask and returns false below.
    if (event->matches(QKeySequence::Paste) && isNumberField())
        numValue.TypedFrom(txtSimpleText->selStart());
    if (!isMaskField())
        return false;
    const int code = maskKeyCode(event);
    if (code == 0)
        return false;
    // The mask edits only a value the user may change; the position keys always move.
    const DigitMaskKeys::Result result =
        DigitMaskKeys::applyKey(code, txtSimpleText->text(), txtSimpleText->selStart(), txtSimpleText->selLength(),
                                maskString(), isWritable());
    if (!result.consumed)
        return false;
    // The result is written by code because a masked box is locked against direct typing. The
    // change signal still fires, so the edit is tracked like any other.
    txtSimpleText->setText(result.text);
    txtSimpleText->setSelection(result.selStart, result.selLength);
    return true;
}

void ucTextSimple::mouseMoved(int x)
{
    TraceProcedure(procMouseMove);
    overLinkText = false;
    const QString text = txtSimpleText->text();
    // The text is measured from the left edge and compared with the pointer in twips. With 15
    // twips per pixel and text 900 wide, x = 40 gives 600 and is over the link, while x = 70 gives
    // 1050 and is past it.
    if (isLinkField() && !text.isEmpty()
        && GetTextWidth(text, txtSimpleText->editWidget()->font(), 1) > double(x) * screenTwipsPerPixel) {
        txtSimpleText->setTextCursor(m_handCursor);
        overLinkText = true;
    } else {
        txtSimpleText->unsetTextCursor();
    }
}

void ucTextSimple::clicked(Qt::KeyboardModifiers modifiers)
{
    TraceProcedure(procClick);
    const QString text = txtSimpleText->text();
    // Shift or Ctrl turns the click into an ordinary one, so the text of a link can still be
    // selected and edited.
    if (isLinkField() && !text.isEmpty() && overLinkText
        && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        int filter = textFilter();
        OpenWebAddress(window(), MakeLinkTarget(text, filter), false);
        return;
    }
    // The mouse click would replace the selection made on focus, so it is made again. After focus
    // at 10.0 seconds, a click at 10.2 reselects and one at 10.5 leaves the caret where it was
    // put. A negative focusTime means no focus has been noted.
    if (focusTime >= 0 && currentClock().tickSeconds() - focusTime < focusClickSeconds)
        makeFocusSelection();
}

bool ucTextSimple::eventFilter(QObject *watched, QEvent *event)
{
    // Tested separately rather than as alternatives, so both parts run if one widget serves both
    // purposes.
    const bool onEdit = watched == txtSimpleText->editWidget();
    const bool onMouse = watched == txtSimpleText->mouseWidget();
    if (onEdit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            gotFocus();
            break;
        case QEvent::FocusOut:
            lostFocus();
            break;
        case QEvent::KeyPress:
            if (keyPressed(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    if (onMouse) {
        switch (event->type()) {
        case QEvent::MouseMove:
            mouseMoved(int(static_cast<QMouseEvent *>(event)->position().x()));
            emit ShowFieldMenuButton();
            break;
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The link state is worked out again on the press, so a click is judged by where it
            // lands even if no move came before it.
            if (mouse->button() == Qt::LeftButton)
                mouseMoved(int(mouse->position().x()));
            break;
        }
        // A left release counts as a click only inside the widget, so dragging out and letting go
        // opens nothing. A right release drops the link state.
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton)
                overLinkText = false;
            else if (mouse->button() == Qt::LeftButton && txtSimpleText->mouseWidget()->rect().contains(mouse->position().toPoint()))
                clicked(mouse->modifiers());
            break;
        }
        default:
            break;
        }
    }
    return FieldEditor::eventFilter(watched, event);
}

// ---- painting --------------------------------------------------------------------------------

void ucTextSimple::SetTextColor(qint64 color)
{
    TraceProcedure(procSetTextColor);
    // 0 stands for the field's normal colour, chosen by link and then by record state. Links stay
    // underlined whatever colour is asked for.
    if (color != 0) {
        txtSimpleText->setTextColour(color);
    } else if (isLinkField()) {
        txtSimpleText->setTextColour(EditorColours::green);
    } else {
        // The record state's own colour: green on a write-protected, grey on a discarded record.
        switch (recActState) {
        case rasWriteProtected: txtSimpleText->setTextColour(EditorColours::green); break;
        case rasDiscarded: txtSimpleText->setTextColour(EditorColours::grey); break;
        default: txtSimpleText->setTextColour(EditorColours::black); break;
        }
    }
    txtSimpleText->setUnderline(isLinkField());
}

void ucTextSimple::paintAccessState(int state)
{
    TraceProcedure(procSetAccessState);
    // By record state: the box enabled, its text and back colours, the style code on a record
    // form and elsewhere (-1 unchanged), and the style flag. The lock follows (lockValueControl).
    struct StateLook {
        bool enabled;
        qint64 text;
        qint64 back;
        int formStyle;
        int otherStyle;
        bool flag;
    };
    static constexpr StateLook looks[] = {
        {false, EditorColours::black, EditorColours::white, 2, -1, false},
        {true, EditorColours::black, EditorColours::white, 3, -1, false},
        {true, EditorColours::green, EditorColours::white, 0, 0, true},
        {true, EditorColours::grey, EditorColours::lightGrey, 2, 2, false},
    };
    // The state is used directly as the row index, so the rows must keep the order of the states
    // from rasDeactivated to rasDiscarded. A state outside that range leaves colours and style as
    // they are.
    if (state >= rasDeactivated && state <= rasDiscarded) {
        const StateLook &look = looks[state];
        txtSimpleText->setEnabled(look.enabled);
        txtSimpleText->setTextColour(look.text);
        txtSimpleText->setBackColour(look.back);
        const int style = displayLoc == 1 ? look.formStyle : look.otherStyle;
        // A row with -1 keeps the present code, which is how the 2 set by initializeStatsBox
        // outlasts its switch to the active state.
        if (style >= 0)
            m_styleCode = style;
        m_styleFlag = look.flag;
    }
    // Style code 0 or the style flag: the flat look; otherwise the framed one.
    txtSimpleText->setFlat(m_styleCode == 0 || m_styleFlag);
    const QRectF box = twipsGeometry(txtSimpleText);
    placeTwips(txtSimpleText, box.left(), paintedTextTop, box.width(), box.height());
}

void ucTextSimple::lockValueControl(bool locked)
{
    // A masked box is always locked, even when the record is writable. Its digits change through
    // keyPressed, so no letter or paste can break the mask.
    txtSimpleText->setLocked(locked || isMaskField());
}

void ucTextSimple::showWarning(const QString &tooltip)
{
    imgWarning->setToolTip(ShownText::toolTip(tooltip));
    imgWarning->show();
}

void ucTextSimple::hideWarning()
{
    imgWarning->setToolTip(QString());
    imgWarning->hide();
}

void ucTextSimple::Kill()
{
    TraceProcedure(procKill);
    FieldEditor::Kill();
    numValue.Kill();
    if (mathObject)
        mathObject->Kill();
    // Once both are gone, RefreshMathField and CalculateStatsBox return at their first test, and a
    // second Kill skips the evaluator.
    scriptEngine.reset();
    mathObject.reset();
}
