/*
 * Edits small texts, numbers and links to records of another table in one line, helped by a guide
 * list that suggests entries. initializeItemView must run before a load, because it chooses the
 * guide mode by the column. A load keeps the text in loadedText and, for a link, its identifier in
 * loadedXrefID; CheckModified compares the present state with both. Typed text passes through
 * textChanged, and in the records mode it is resolved to a record after a delay, or at once when
 * the focus leaves or a save asks for it. Leaving the field also checks for duplicates.
 */
#include "records/editors/ucTextGuided.h"

#include "records/editors/LineLengthGuard.h"

#include "common/Clock.h"
#include "common/NumberHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "records/lists/RecordListController.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ControlEnvironment.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/SurfaceColours.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {

enum : int {
    procCreate = 14401,
    procCurrentValue,
    procInitializeItemView,
    procAutoExpand,
    procShowSaved,
    procShowDefault,
    procLoadRequested,
    procCheckModified,
    procChange,
    procGotFocus,
    procLostFocus,
    procCheckDuplicate,
    procMouseMove,
    procClick,
    procNewRecord,
    procSetAccessState,
    procKill,
    procSetText
};

constexpr int typeSmallText = 1, typeInteger = 10, typeDecimal = 11, typeRelationship = 40;
constexpr int locationForm = 1, locationPicker = 6;
constexpr int taskNewRecord = 4, taskExistingRecord = 6;
constexpr int keyShift = 16, keyControl = 17;

// Design sizes and gaps, in twips.
constexpr double textHeight = 330;
constexpr double smallestText = 150;
constexpr double warningSize = 240;
constexpr double buttonSize = 300;
// A click this soon after the editor was made is its placement, not the user's entry.
constexpr double guideAfterSeconds = 0.5;

// Action 1 only informs of a duplicate, action 2 says that it is not allowed. Any other action
// gives an empty text, so the sign gets no message.
QString duplicateWarningText(int dupAction)
{
    if (dupAction == 1)
        return QStringLiteral("This value already exists on another record");
    if (dupAction == 2)
        return QStringLiteral("WARNING! This value already exists on another record! "
                              "Duplicate entries are not allowed for this field");
    return QString();
}

} // namespace

ucTextGuided::ucTextGuided(QWidget *parent)
    : FieldEditor(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucTextGuided"));

    txtSmallText = new QLineEdit(this);
    txtSmallText->setObjectName(QStringLiteral("txtSmallText"));
    txtSmallText->setMouseTracking(true);
    txtSmallText->installEventFilter(this);
    placeTwips(txtSmallText, 1200, 60, 1935, textHeight);
    // A Small Text field takes what the simple editor takes (initializeItemView), a paste cut to
    // it with a notice.
    m_lengthGuard = new LineLengthGuard(txtSmallText, std::numeric_limits<int>::max());
    // The notice is meant for the user's own input: a text cut while bLoaded is off, as during a
    // load, is not announced.
    connect(m_lengthGuard, &LineLengthGuard::cut, this, [this] {
        if (bLoaded)
            tellTextCut(m_lengthGuard->maxLength());
    });
    // textChanged also fires on setText, so texts put in by SetText or LoadRequestedXrefData are
    // handled like typed ones. Loads are kept out by the bLoaded test in the slot.
    connect(txtSmallText, &QLineEdit::textChanged, this, &ucTextGuided::textChanged);

    lstGuide = new QListWidget(this);
    lstGuide->setObjectName(QStringLiteral("lstGuide"));
    // The list never takes the keyboard: the text box keeps the focus and steers the list.
    lstGuide->setFocusPolicy(Qt::NoFocus);
    lstGuide->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(lstGuide, 720, 720, 2445, 1800);
    lstGuide->hide();
    connect(lstGuide, &QListWidget::itemDoubleClicked, this, &ucTextGuided::lstGuide_DblClick);

    timerDelay = new QTimer(this);
    timerDelay->setObjectName(QStringLiteral("timerDelay"));
    timerDelay->setSingleShot(true);
    timerDelay->setInterval(500);
    connect(timerDelay, &QTimer::timeout, this, &ucTextGuided::timerDelay_Timer);

    cmdNewXrecord = new QPushButton(this);
    cmdNewXrecord->setObjectName(QStringLiteral("cmdNewXrecord"));
    // Without a focus policy a click on the button leaves the focus in the text box, so the click
    // itself does not set off lostFocus with its resolving and duplicate check.
    cmdNewXrecord->setFocusPolicy(Qt::NoFocus);
    placeTwips(cmdNewXrecord, 3390, 90, 435, 360);
    cmdNewXrecord->hide();
    connect(cmdNewXrecord, &QPushButton::clicked, this, &ucTextGuided::cmdNewXrecord_Click);

    imgWarning = ShownText::newLabel(this);
    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    imgWarning->setAlignment(Qt::AlignCenter);
    placeTwips(imgWarning, 0, 0, warningSize, warningSize);
    imgWarning->hide();

    m_linkCursor = QCursor(Qt::PointingHandCursor);
    // The system's pointing hand set above stays in use when controls may not prepare yet or the
    // image store has no picture.
    if (ControlsMayPrepare()) {
        const QPixmap hand = imgIconStore16px().image(QStringLiteral("hand"));
        if (!hand.isNull())
            m_linkCursor = QCursor(hand, 0, 0);
        // The guide's selection in the program's accent colour.
        QPalette pal = lstGuide->palette();
        pal.setColor(QPalette::Highlight, QColor(83, 134, 211));
        pal.setColor(QPalette::HighlightedText, Qt::white);
        lstGuide->setPalette(pal);
    }
    // gotFocus measures from this moment, to tell the placement of the editor from an entry by the
    // user.
    createdAt = currentClock().tickSeconds();
}

ucTextGuided::~ucTextGuided() = default;

bool ucTextGuided::isRelationship() const
{
    return targetColumn && targetColumn->dataType == typeRelationship;
}

bool ucTextGuided::textUnderlined() const
{
    return txtSmallText->font().underline();
}

// ---- the contract ----------------------------------------------------------------------------

QString ucTextGuided::currentValue(bool getTextValue) const
{
    TraceProcedure(procCurrentValue);
    if (getTextValue || !isRelationship())
        return txtSmallText->text().trimmed();
    return QString::number(linkedRecordID());
}

// Reports a typed text that leads to no record, such as "Smit" with no link behind it. It applies
// only to a writable link on the record form; an empty box is a valid empty link and is not
// refused.
bool ucTextGuided::valueRefused() const
{
    return isRelationship() && m_guideMode == guideRecords && displayLoc == locationForm && isWritable()
           && !txtSmallText->text().trimmed().isEmpty() && linkedRecordID() == 0;
}

// Resolves a text the guide has not looked at yet, so that the value read afterwards matches what
// was typed. A list that was already open before the call stays open.
void ucTextGuided::settleTypedValue()
{
    if (m_textUnresolved && m_guideMode == guideRecords && bLoaded && isWritable()) {
        const bool listShown = !lstGuide->isHidden();
        resolveTypedText();
        // A save opens no list.
        if (!listShown)
            hideGuideList();
    }
}

QWidget *ucTextGuided::dataControl() const
{
    return txtSmallText;
}

// A hidden link survives here even when xrefID has fallen back to 0: with hiddenXrefID 12 and an
// empty box the result is 12. currentValue, valueRefused and CheckModified all go through this
// method, so the record neither loses the link nor counts as changed.
int ucTextGuided::linkedRecordID() const
{
    // A link whose title the user may not read stays while he enters no text of his own.
    if (xrefID == 0 && hiddenXrefID > 0 && txtSmallText->text().trimmed().isEmpty())
        return hiddenXrefID;
    return xrefID;
}

QString ucTextGuided::readableTitleOf(int referencedID) const
{
    // The read rule is asked before the query, so a hidden title is not fetched. Callers treat the
    // empty result as a record that cannot be shown.
    if (referencedID <= 0 || FieldReadRule::titleHidden(targetColumn, referencedID))
        return QString();
    sqlQuery q;
    return q.sqlSelectSingleColumnByID(targetColumn->xRefTable, targetColumn->xRefDisplayColumn, referencedID);
}

double ucTextGuided::FieldMenuButtonPosX() const
{
    // The menu button goes to the right of whatever stands last in the row: the warning sign, else
    // the new-record button, which it overlaps by 30, else the text box. Sign and button do not
    // show together (showWarningSign).
    if (!imgWarning->isHidden()) {
        const QRectF sign = twipsGeometry(imgWarning);
        return sign.left() + sign.width();
    }
    if (!cmdNewXrecord->isHidden()) {
        const QRectF button = twipsGeometry(cmdNewXrecord);
        return button.left() + button.width() - 30;
    }
    const QRectF box = twipsGeometry(txtSmallText);
    return box.left() + box.width();
}

void ucTextGuided::initializeItemView(int initAcsRight, int reqDispLoc)
{
    initializeItemView(initAcsRight, reqDispLoc, nullptr);
}

void ucTextGuided::initializeItemView(int initAcsRight, int reqDispLoc, dbColumn *displayColumn)
{
    TraceProcedure(procInitializeItemView);
    // The text box stays hidden until the end and reappears only for a type that holds a value, so
    // an unsuitable or missing column shows no box.
    txtSmallText->hide();
    moveTwips(lblCaption, 15, 75);
    giveInputBackground(lblCaption);
    lblCaption->hide();
    giveInputBackground(cmdNewXrecord);
    imgWarning->setPixmap(imgIconStore16px().image(QStringLiteral("warning")));

    m_guideMode = guideNone;
    displayLoc = reqDispLoc;
    ApplyUserDataFont(txtSmallText, 4, 0);
    ApplyUserDataFont(lstGuide, 4, 0);
    accessRight = initAcsRight;

    // A picker belongs to no field of a record, so the editor builds a column and a placement of
    // its own. targetColumn and designObject point into these objects, which therefore have to
    // live as long as the pointers are used.
    if (displayLoc == locationPicker) {
        txtSmallText->setText(QString());
        const double width = qMax(smallestText, this->width() * double(screenTwipsPerPixel) - 30);
        placeTwips(txtSmallText, 0, 0, width, textHeight);
        m_pickerColumn = std::make_unique<dbColumn>();
        m_pickerPlacement = std::make_unique<dbDesObject>();
        m_pickerPlacement->displayLocation = locationPicker;
        targetColumn = m_pickerColumn.get();
        designObject = m_pickerPlacement.get();
        // Picking by a Small Text column means picking a record: the column's table becomes the
        // referenced table and the column itself the title. Any other column only lends its data
        // type.
        if (displayColumn && displayColumn->dataType == typeSmallText) {
            targetColumn->dataType = typeRelationship;
            targetColumn->xRefTable = displayColumn->parentTable;
            targetColumn->xRefDisplayColumn = displayColumn;
        } else if (displayColumn) {
            targetColumn->dataType = displayColumn->dataType;
        }
    }

    const int type = targetColumn ? targetColumn->dataType : 0;
    // Only Small Text has a length limit. The title of a linked record must not be cut, or it
    // would no longer match the record.
    m_lengthGuard->setMaxLength(type == typeSmallText ? EditorLimits::smallText : std::numeric_limits<int>::max());
    const bool holdsValue = type == typeSmallText || type == typeInteger || type == typeDecimal || type == typeRelationship;
    if (holdsValue && displayLoc == locationForm) {
        placeTwips(txtSmallText, captionWidth(), 15, qMax<double>(placementControlWidth(), smallestText), textHeight);
        layoutParts();
    }
    if (type == typeRelationship) {
        if (displayLoc == locationForm) {
            cmdNewXrecord->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("subdocument"))));
            const dbTable *referenced = targetColumn->xRefTable;
            cmdNewXrecord->setToolTip(
                ShownText::toolTip(QStringLiteral("New ") + (referenced ? referenced->getItemName() : QString())));
            // The answer is kept, because showWarningSign hides the button and needs to know later
            // whether to bring it back.
            m_newRecordAllowed = referenced && referenced->tableType == 1 && referenced->authCreateAnyUser;
            cmdNewXrecord->setVisible(m_newRecordAllowed);
        }
        m_guideMode = guideRecords;
        SetLinkState(0);
    }
    imgWarning->setToolTip(ShownText::toolTip(duplicateWarningText(targetColumn ? targetColumn->dupAction : 0)));
    // This comes after the relationship branch on purpose: a column with the guide option ends in
    // guideValues, even if it is a link.
    if (targetColumn && targetColumn->optUseGuide)
        m_guideMode = guideValues;
    if (holdsValue)
        txtSmallText->show();
    // The mask follows the visible parts, so it is set last, when it is settled what shows.
    updateClickMask();
}

// Sets the sign and the button beside the text box. For a box at left 1200 and 1935 wide, the
// button stands at 3180 and the sign at 3225. It has to run again whenever the box changes its
// place or width.
void ucTextGuided::layoutParts()
{
    const QRectF box = twipsGeometry(txtSmallText);
    moveTwips(imgWarning, box.left() + box.width() + 90, box.top() + 75);
    placeTwips(cmdNewXrecord, box.left() + box.width() + 45, box.top() + 15, buttonSize, buttonSize);
}

void ucTextGuided::AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom)
{
    TraceProcedure(procAutoExpand);
    Q_UNUSED(vExpBottom)
    if (!vExpRight)
        return;
    const QRectF box = twipsGeometry(txtSmallText);
    // The growth counts from the placement's width and not from the present one, so a second call
    // with the same value changes nothing.
    placeTwips(txtSmallText, box.left(), box.top(), qMax(placementControlWidth() + *vExpRight, smallestText),
               box.height());
    layoutParts();
    updateClickMask();
}

void ucTextGuided::Kill()
{
    TraceProcedure(procKill);
    // A pending delay is stopped before the base class closes the editor down, so that the guide
    // does not start afterwards.
    timerDelay->stop();
    bWaitingForXData = false;
    FieldEditor::Kill();
}

// ---- loading ---------------------------------------------------------------------------------

bool ucTextGuided::showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure)
{
    TraceProcedure(procShowSaved);
    Q_UNUSED(failure)
    timerDelay->stop();
    m_textUnresolved = false;
    hideGuideList();
    showWarningSign(false);
    loadedText = qDataSetDisp.columnValueByID(targetColumn->ID);
    txtSmallText->setText(loadedText);
    // checkDuplicate passes this identifier along with the value it looks up.
    recordID = qDataSetDisp.currentRowID();
    hiddenXrefID = 0;
    if (isRelationship()) {
        // A referenced record without a display text counts as none; one whose title the user
        // may not read shows no text and stays linked as it is.
        const int stored = LeadingWholeNumber(qDataSetOrig.columnValueByID(targetColumn->ID));
        if (loadedText.isEmpty() && FieldReadRule::titleHidden(targetColumn, stored))
            hiddenXrefID = stored;
        // Take a stored identifier of 12. With a readable title, xrefID is 12 and the text shows
        // as a link (state 3). With a title hidden from the user, 12 stays linked but the state is
        // 0. With an empty title that is not hidden, the link counts as 0.
        loadedXrefID = loadedText.isEmpty() ? hiddenXrefID : stored;
        xrefID = loadedXrefID;
        SetLinkState(xrefID > 0 && hiddenXrefID == 0 ? 3 : 0);
    } else {
        SetLinkState(0);
    }
    return true;
}

bool ucTextGuided::showDefaultValue(const QVariant &vIniVal, QString &failure)
{
    TraceProcedure(procShowDefault);
    Q_UNUSED(failure)
    timerDelay->stop();
    m_textUnresolved = false;
    hideGuideList();
    showWarningSign(false);
    // A new record has no identifier yet, so the duplicate check runs with 0.
    recordID = 0;
    txtSmallText->setText(QString());
    loadedText.clear();
    xrefID = 0;
    loadedXrefID = 0;
    hiddenXrefID = 0;
    SetLinkState(0);
    const int type = targetColumn->dataType;
    if (type == typeSmallText || type == typeInteger || type == typeDecimal) {
        loadedText = vIniVal.toString();
        txtSmallText->setText(loadedText);
    }
    if (type == typeRelationship) {
        const int parentID = LeadingWholeNumber(vIniVal.toString());
        if (designObject && designObject->displayLocation == locationForm && parentID > 0) {
            // A default link is taken only if its title can be read. It also becomes the loaded
            // link, so a new record with an untouched default does not start as modified.
            loadedText = readableTitleOf(parentID);
            if (!loadedText.isEmpty()) {
                txtSmallText->setText(loadedText);
                xrefID = parentID;
                loadedXrefID = parentID;
            }
        }
        // The default record is looked for as the user would find it: one the user may not
        // list is dropped (its text stays, red).
        AcceptGuideSelection();
    }
    return true;
}

void ucTextGuided::LoadRequestedXrefData(int targetRecordID)
{
    TraceProcedure(procLoadRequested);
    if (!isRelationship() || targetRecordID <= 0)
        return;
    const QString text = readableTitleOf(targetRecordID);
    if (text.isEmpty())
        return;
    // The link is set before the text, because setText runs textChanged, whose CheckModified
    // already needs the new identifier.
    xrefID = targetRecordID;
    SetLinkState(3);
    const bool changes = txtSmallText->text() != text;
    txtSmallText->setText(text);
    // Qt sends no textChanged when the text stays the same, for example when two records share the
    // title "Smith". The change of link is then announced here.
    if (!changes)
        emit dataChange();
    CheckModified();
}

void ucTextGuided::SetText(const QString &sReqText)
{
    TraceProcedure(procSetText);
    if (!bLoaded || !isWritable())
        return;
    // Handled as typed text (textChanged); then the guide resolves it at once, since the text
    // came from the field menu and not from keys the delay would wait for.
    txtSmallText->setText(sReqText);
    if (m_guideMode == guideRecords)
        resolveTypedText();
    else
        CheckModified();
}

// Looks the text up now instead of after the delay. The timer is stopped first, so that the same
// text is not looked up twice. A list opened by the search is closed if the box has no focus, and
// CheckModified comes last because the search may have changed the link.
void ucTextGuided::resolveTypedText()
{
    timerDelay->stop();
    FillGuideList(1);
    if (!lstGuide->isHidden() && !bHasFocus)
        hideGuideList();
    CheckModified();
}

// ---- changes ---------------------------------------------------------------------------------

void ucTextGuided::CheckModified()
{
    TraceProcedure(procCheckModified);
    // A relationship is changed by another link, or by a text of the user's own that no link
    // answers (the guide not yet looked, a list not chosen from): closed then, the window asks
    // whether to save it rather than let it go.
    const QString text = txtSmallText->text().trimmed();
    // With link 12 and the text "Smith" loaded, choosing record 15 is a change, and so is "Smi"
    // typed but not yet looked up. "Smith" typed back in while still linked to 12 is none. For the
    // other types only the trimmed text counts.
    bool modified = text != loadedText;
    if (isRelationship()) {
        const int linked = linkedRecordID();
        const bool unanswered = m_textUnresolved || (linked == 0 && !text.isEmpty());
        modified = linked != loadedXrefID || (unanswered && text != loadedText.trimmed());
    }
    takeModifiedFlag(modified);
}

void ucTextGuided::textChanged()
{
    // The length guard changes the text itself while it cuts; reacting to that would treat an
    // intermediate state as the user's entry.
    if (!bLoaded || m_lengthGuard->trimming())
        return;
    TraceProcedure(procChange);
    if (!isWritable()) {
        // A value the user may not change returns to the one loaded.
        if (txtSmallText->text() != loadedText)
            txtSmallText->setText(loadedText);
        return;
    }
    if (m_guideMode == guideRecords && !timerDelay->isActive())
        RestartGuideDelay(1, true);
    // The modified flag is brought up to date before dataChange goes out, so receivers can rely on
    // it.
    CheckModified();
    emit dataChange();
}

// ---- focus -----------------------------------------------------------------------------------

void ucTextGuided::gotFocus()
{
    TraceProcedure(procGotFocus);
    txtSmallText->unsetCursor();
    bHasFocus = true;
    // With the list open the user is still at work on the text, so the cursor goes to its end.
    // Otherwise everything is selected and the next key replaces the old value.
    if (!lstGuide->isHidden())
        txtSmallText->setCursorPosition(int(txtSmallText->text().size()));
    else
        txtSmallText->selectAll();
    // Only a value the user may change is guided: a read-only picker offers no other record.
    if ((m_guideMode == guideRecords || m_guideMode == guideValues) && isWritable()
        && currentClock().tickSeconds() - createdAt > guideAfterSeconds)
        RestartGuideDelay(1, false);
    if (m_guideMode == guideNone)
        hideGuideList();
}

void ucTextGuided::lostFocus()
{
    TraceProcedure(procLostFocus);
    // Read before the trimming below, because setText can run textChanged and alter the state.
    const bool unresolved = m_textUnresolved;
    timerDelay->stop();
    const QString trimmed = txtSmallText->text().trimmed();
    if (trimmed != txtSmallText->text())
        txtSmallText->setText(trimmed);
    bHasFocus = false;
    if (m_guideMode == guideRecords && isWritable()) {
        if (lstGuide->isHidden()) {
            // The typed text is resolved to a record.
            AcceptGuideSelection();
            CheckModified();
        } else if (unresolved || m_textUnresolved) {
            // Typed on while the list showed, and left before the guide looked: the list
            // closes and the text is resolved, as with the list closed.
            hideGuideList();
            resolveTypedText();
        }
    }
    // The check comes after the resolving, since for a link it looks up xrefID, which is only
    // settled by then.
    checkDuplicate();
    // Back at position 0, a text longer than the box shows its beginning.
    txtSmallText->setCursorPosition(0);
    // The focus left the editor: the guide closes.
    hideGuideList();
}

void ucTextGuided::checkDuplicate()
{
    const int dupAction = targetColumn ? targetColumn->dupAction : 0;
    // Nothing is checked for an empty text, a list still open, a picker or a column without a
    // duplicate action.
    if (txtSmallText->text().isEmpty() || !lstGuide->isHidden() || displayLoc != locationForm || dupAction == 0)
        return;
    TraceProcedure(procCheckDuplicate);
    dbTable *catalog = targetColumn->parentTable;
    // Links are compared by the identifier of the record, other values by the text shown.
    const QVariant value = m_guideMode == guideRecords ? QVariant(xrefID) : QVariant(txtSmallText->text());
    const bool held = catalog && catalog->rowExistsByColumnValue(targetColumn, value, recordID);
    if (held) {
        // A duplicate gives state 5 where it is forbidden and 4 where it only warns. Without one,
        // a link shows as 3, a text without a record as 1, and a plain value as 0.
        SetLinkState(dupAction == 2 ? 5 : 4);
    } else if (m_guideMode == guideRecords) {
        SetLinkState(xrefID > 0 ? 3 : 1);
    } else {
        SetLinkState(0);
    }
    showWarningSign(held);
}

void ucTextGuided::showWarningSign(bool shown)
{
    // The sign takes the new-record button's place while it shows, so the two never overlap.
    imgWarning->setVisible(shown);
    cmdNewXrecord->setVisible(!shown && m_newRecordAllowed);
    updateClickMask();
}

// ---- mouse -----------------------------------------------------------------------------------

void ucTextGuided::mouseMoved(int x)
{
    TraceProcedure(procMouseMove);
    bOnLink = false;
    const QString text = txtSmallText->text();
    if (!text.isEmpty() && m_guideMode == guideRecords && displayLoc == locationForm) {
        // The mouse position is in pixels and the text width in twips. If a pixel is 15 twips, x =
        // 40 is 600 and lies on a title 900 wide; x = 70 is 1050 and lies beside it. bOnLink keeps
        // the answer for the next click.
        if (GetTextWidth(text, txtSmallText->font(), 1) > double(x) * screenTwipsPerPixel && xrefID > 0) {
            txtSmallText->setCursor(m_linkCursor);
            bOnLink = true;
        } else {
            txtSmallText->unsetCursor();
        }
    }
}

void ucTextGuided::clicked(Qt::KeyboardModifiers modifiers)
{
    TraceProcedure(procClick);
    txtSmallText->selectAll();
    if (m_guideMode != guideRecords)
        return;
    // Holding Ctrl or Shift turns a click on a link into a click for editing. The event's
    // modifiers and the state of the keys are both asked, and either one is enough.
    const bool held = (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) || IsKeyPressed(keyControl)
                      || IsKeyPressed(keyShift);
    if (!held && bOnLink && xrefID > 0 && displayLoc == locationForm) {
        // A plain click on linked text opens the referenced record.
        if (RecordListController *controller = RecordListController::installed()) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            controller->OpenNewDataWindow(targetColumn->xRefTable, xrefID, taskExistingRecord, nullptr, 0, nullptr,
                                          false);
            QGuiApplication::restoreOverrideCursor();
        }
        // A click on a link ends here even if no controller is installed, so it does not start the
        // guide.
        return;
    }
    if (isWritable())
        RestartGuideDelay(1, false);
}

void ucTextGuided::cmdNewXrecord_Click()
{
    TraceProcedure(procNewRecord);
    RecordListController *controller = RecordListController::installed();
    if (!controller || !isRelationship())
        return;
    hideGuideList();
    // Set before the call, because the call does not return until the window closes.
    bWaitingForXData = true;
    // The new record opens in a modal record window; the call returns when it closes. A record
    // of the referenced catalog saved meanwhile comes back through LoadRequestedXrefData.
    QPointer<ucTextGuided> self(this);
    controller->OpenNewDataWindow(targetColumn->xRefTable, 0, taskNewRecord, nullptr, 0, nullptr, true);
    if (self)
        bWaitingForXData = false;
}

// ---- painting --------------------------------------------------------------------------------

void ucTextGuided::setTextColour(qint64 colour)
{
    m_textColour = colour;
    SurfaceColours::paintEditBox(txtSmallText, m_backColour, m_textColour);
}

void ucTextGuided::setUnderline(bool underline)
{
    QFont font = txtSmallText->font();
    font.setUnderline(underline);
    txtSmallText->setFont(font);
}

void ucTextGuided::paintAccessState(int state)
{
    TraceProcedure(procSetAccessState);
    auto back = [&](qint64 colour) {
        m_backColour = colour;
        SurfaceColours::paintEditBox(txtSmallText, m_backColour, m_textColour);
    };
    switch (state) {
    case rasDeactivated:
        txtSmallText->setEnabled(false);
        back(EditorColours::white);
        m_styleCode = 2;
        m_styleFlag = false;
        break;
    case rasActive:
        txtSmallText->setEnabled(true);
        // This is where a lock is lifted: lockValueControl only ever sets the read-only mode and
        // ignores a call to unlock.
        txtSmallText->setReadOnly(false);
        back(EditorColours::white);
        m_styleCode = 3;
        m_styleFlag = false;
        break;
    case rasWriteProtected:
        txtSmallText->setEnabled(true);
        back(EditorColours::white);
        m_styleCode = 0;
        m_styleFlag = true;
        break;
    case rasDiscarded:
        txtSmallText->setEnabled(true);
        // Only this state sets the text colour; the others repaint the background with the colour
        // last remembered.
        setTextColour(EditorColours::grey);
        back(EditorColours::lightGrey);
        m_styleCode = 2;
        m_styleFlag = false;
        break;
    default:
        break;
    }
    // Style code 0 or the style flag: the flat look; otherwise the framed one.
    txtSmallText->setFrame(!(m_styleCode == 0 || m_styleFlag));
}

void ucTextGuided::lockValueControl(bool locked)
{
    if (locked)
        txtSmallText->setReadOnly(true);
}

void ucTextGuided::updateClickMask()
{
    // Must be called after any change to the place or visibility of these parts, since a part
    // outside the mask is neither drawn nor reached by the mouse.
    maskToShownParts({txtSmallText, cmdNewXrecord, imgWarning, lstGuide});
}

// ---- events ----------------------------------------------------------------------------------

bool ucTextGuided::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtSmallText)
        return FieldEditor::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The window coming back to the front is no entry into the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Returning from a popup such as a context menu is no entry either. The focus flag below
        // is set in every case.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            gotFocus();
        bHasFocus = true;
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup does not count as leaving the field: the
        // text is not resolved and no duplicate is looked for.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            lostFocus();
        bHasFocus = false;
        break;
    }
    case QEvent::KeyPress:
        // A key that keyDown has dealt with is consumed, so the text box does not act on it a
        // second time.
        if (keyDown(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::KeyRelease:
        keyUp(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::MouseMove:
        mouseMoved(int(static_cast<QMouseEvent *>(event)->position().x()));
        emit ShowFieldMenuButton();
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            bOnLink = false;
        } else if (mouse->button() == Qt::LeftButton && txtSmallText->rect().contains(mouse->position().toPoint())) {
            clicked(mouse->modifiers());
        }
        break;
    }
    default:
        break;
    }
    return FieldEditor::eventFilter(watched, event);
}
