#include "records/editors/ucDateBox.h"

#include "common/Clock.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "records/editors/DateEditMask.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "ui/ControlEnvironment.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
#include <QTableView>

namespace {

enum : int {
    procCreate = 14501,
    procCurrentValue,
    procInitializeItemView,
    procAutoExpand,
    procShowSaved,
    procShowDefault,
    procRenderDateText,
    procParseDateText,
    procShowDateValidity,
    procSyncCalendar,
    procCheckModified,
    procSetAccessState,
    procChange,
    procGotFocus,
    procLostFocus,
    procKill
};

constexpr int typeDate = 20, typeTime = 21, typeDateTime = 22;

// Design sizes and gaps, in twips.
constexpr double editHeight = 330;
constexpr double smallestEdit = 150;
constexpr double bellDesignWidth = 435;    // the bell's width before it is placed
constexpr double bellSize = 300;
constexpr double bellGap = 45;
constexpr double calendarGap = 30;
constexpr double calendarPoints = 7;
constexpr double frameMargin = 15;

} // namespace

ucDateBox::ucDateBox(QWidget *parent)
    : FieldEditor(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucDateBox"));

    shCalendarBorder = new QFrame(this);
    shCalendarBorder->setObjectName(QStringLiteral("shCalendarBorder"));
    shCalendarBorder->setStyleSheet(QStringLiteral("QFrame#shCalendarBorder { border: 1px solid #808080; }"));
    shCalendarBorder->hide();

    txtDateData = new QLineEdit(this);
    txtDateData->setObjectName(QStringLiteral("txtDateData"));
    // The box never changes its text by itself: no context menu, drops, input methods or
    // middle-button paste; every key goes through the editor's own procedure.
    txtDateData->setContextMenuPolicy(Qt::NoContextMenu);
    txtDateData->setAcceptDrops(false);
    txtDateData->setDragEnabled(false);
    txtDateData->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtDateData->setMouseTracking(true);
    txtDateData->installEventFilter(this);
    placeTwips(txtDateData, 0, 0, 1515, editHeight);
    connect(txtDateData, &QLineEdit::textChanged, this, &ucDateBox::textChanged);

    cmdAlarmConfig = new QPushButton(this);
    cmdAlarmConfig->setObjectName(QStringLiteral("cmdAlarmConfig"));
    cmdAlarmConfig->setToolTip(QStringLiteral("Reminder Settings"));
    cmdAlarmConfig->setFocusPolicy(Qt::NoFocus);
    cmdAlarmConfig->setFlat(true);
    placeTwips(cmdAlarmConfig, 0, 0, bellDesignWidth, 360);
    cmdAlarmConfig->hide();
    connect(cmdAlarmConfig, &QPushButton::clicked, this, &ucDateBox::cmdAlarmConfig_Click);

    mCalendar = new QCalendarWidget(this);
    mCalendar->setObjectName(QStringLiteral("mCalendar"));
    mCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mCalendar->setGridVisible(false);
    // The calendar never takes the keyboard: a pick leaves the focus in the edit box.
    mCalendar->setFocusPolicy(Qt::NoFocus);
    for (QWidget *part : mCalendar->findChildren<QWidget *>())
        part->setFocusPolicy(Qt::NoFocus);
    // A small font keeps the month within the room the record window gives below the box.
    QFont small = mCalendar->font();
    small.setPointSizeF(calendarPoints);
    mCalendar->setFont(small);
    mCalendar->hide();
    connect(mCalendar, &QCalendarWidget::clicked, this, &ucDateBox::mCalendar_DateClick);
    connect(mCalendar, &QCalendarWidget::activated, this, [this] { showCalendar(false); });
    if (ControlsMayPrepare())
        mCalendar->setSelectedDate(currentClock().now().date());
}

ucDateBox::~ucDateBox() = default;

// ---- field and placement ---------------------------------------------------------------------

int ucDateBox::fieldType() const
{
    return targetColumn ? targetColumn->dataType : 0;
}

bool ucDateBox::twelveHour() const
{
    return dateSettings().timeDisplayFormat12Hour;
}

bool ucDateBox::showsCalendarType() const
{
    return fieldType() == typeDate || fieldType() == typeDateTime;
}

bool ucDateBox::hasBell() const
{
    return showsCalendarType() && targetColumn && targetColumn->optRemEnabled;
}

// ---- the contract ----------------------------------------------------------------------------

QString ucDateBox::currentValue(bool getTextValue) const
{
    TraceProcedure(procCurrentValue);
    if (getTextValue)
        return txtDateData->text().trimmed();
    if (dateValue.isUndefined())
        return QStringLiteral("-1");
    return dateValue.GetDBDateTime(fieldType());
}

double ucDateBox::FieldMenuButtonPosX() const
{
    const QWidget *part = cmdAlarmConfig->isHidden() ? static_cast<const QWidget *>(txtDateData) : cmdAlarmConfig;
    const QRectF box = twipsGeometry(part);
    return box.left() + box.width();
}

void ucDateBox::initializeItemView(int initAcsRight, int reqDispLoc)
{
    initializeItemView(initAcsRight, reqDispLoc, nullptr);
}

void ucDateBox::initializeItemView(int initAcsRight, int reqDispLoc, dbColumn *displayColumn)
{
    TraceProcedure(procInitializeItemView);
    Q_UNUSED(displayColumn)
    moveTwips(lblCaption, 15, 75);
    giveInputBackground(lblCaption);
    lblCaption->hide();
    setBellPicture(QStringLiteral("bell"));
    accessRight = initAcsRight;
    dateValue = dateData();
    ApplyUserDataFont(txtDateData, 4, 0);
    txtDateData->setReadOnly(true);
    displayLoc = reqDispLoc;
    if (displayLoc == 1) {
        dateValue.setDataType(fieldType());
        const double control = placementControlWidth();
        // The bell still has its design width here: its room and a gap come off a date's box.
        const double width = fieldType() == typeTime ? qMax(control, smallestEdit)
                                                     : qMax(control - bellDesignWidth - 75, smallestEdit);
        placeTwips(txtDateData, captionWidth(), 15, width, editHeight);
    }
    placeBell();
    placeCalendar();
    m_editMask = dateValue.GetEditFormattingString(fieldType());
    txtDateData->show();
    updateClickMask();
}

void ucDateBox::placeBell()
{
    const QRectF box = twipsGeometry(txtDateData);
    placeTwips(cmdAlarmConfig, box.left() + box.width() + bellGap, box.top() + 15, bellSize, bellSize);
}

void ucDateBox::placeCalendar()
{
    const QRectF box = twipsGeometry(txtDateData);
    const double top = box.top() + box.height() + calendarGap;
    const QSize hint = mCalendar->sizeHint();
    const double calendarWidth = hint.width() * double(screenTwipsPerPixel);
    const double calendarHeight = hint.height() * double(screenTwipsPerPixel);
    placeTwips(mCalendar, box.left(), top, calendarWidth, calendarHeight);
    placeTwips(shCalendarBorder, box.left() - frameMargin, top - frameMargin, calendarWidth + 2 * frameMargin,
               calendarHeight + 2 * frameMargin);
}

void ucDateBox::AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom)
{
    TraceProcedure(procAutoExpand);
    Q_UNUSED(vExpBottom)
    if (!vExpRight)
        return;
    const QRectF box = twipsGeometry(txtDateData);
    const double width = *vExpRight + qMax(placementControlWidth() - bellSize - 75.0, smallestEdit);
    placeTwips(txtDateData, box.left(), box.top(), width, box.height());
    placeBell();
    updateClickMask();
}

void ucDateBox::Kill()
{
    TraceProcedure(procKill);
    FieldEditor::Kill();
    dateValue.Kill();
}

// ---- loading ---------------------------------------------------------------------------------

bool ucDateBox::showSavedValue(dbDataSet &qDataSetDisp, dbDataSet &qDataSetOrig, QString &failure)
{
    TraceProcedure(procShowSaved);
    Q_UNUSED(qDataSetOrig)
    Q_UNUSED(failure)
    m_isEditing = false;
    recordID = qDataSetDisp.currentRowID();
    storedText = qDataSetDisp.columnValueByID(targetColumn->ID);
    if (dateValue.SetDateTimeFromDB(storedText, fieldType())) {
        SyncCalendar();
        RenderDateText();
    } else if (dateValue.isUndefined()) {
        writeDisplayText(QString());
    } else {
        // Digits that form no date or time stay in the value and show in the edit form.
        m_isEditing = true;
        RenderDateText();
    }
    return true;
}

bool ucDateBox::showDefaultValue(const QVariant &vIniVal, QString &failure)
{
    TraceProcedure(procShowDefault);
    Q_UNUSED(failure)
    m_isEditing = false;
    recordID = 0;
    if (LeadingWholeNumber(vIniVal.toString().trimmed()) == -1) {
        dateValue.setDateTimeToNow(0);
        storedText = dateValue.GetDBDateTime(fieldType());
        RenderDateText();
    } else {
        // Any other default leaves the editor empty, also when it showed a value before.
        storedText.clear();
        dateValue.SetToUndefined();
        writeDisplayText(QString());
    }
    return true;
}

void ucDateBox::loadEnded()
{
    ShowDateValidity();
    updateClickMask();
}

// ---- value and text --------------------------------------------------------------------------

void ucDateBox::writeDisplayText(const QString &text)
{
    // A text the editor shows of its own is no edit: the change handler does not see it.
    const QSignalBlocker blocker(txtDateData);
    txtDateData->setText(text);
    // A text wider than the box shows its beginning.
    txtDateData->setCursorPosition(0);
}

void ucDateBox::RenderDateText()
{
    TraceProcedure(procRenderDateText);
    if (!m_isEditing) {
        if (designObject && designObject->displayLocation == 1)
            writeDisplayText(dateValue.GetFormattedDateTime(designObject->optDateFormat, fieldType()));
        return;
    }
    txtDateData->setText(DateEditMask::render(m_editMask, dateValue, twelveHour()));
}

void ucDateBox::ParseDateText()
{
    TraceProcedure(procParseDateText);
    if (!m_isEditing)
        return;
    DateEditMask::parse(m_editMask, txtDateData->text(), fieldType(), twelveHour(), dateValue);
}

bool ucDateBox::ShowDateValidity()
{
    TraceProcedure(procShowDateValidity);
    const bool valid = dateValue.isValid(fieldType());
    setTextColour(valid ? EditorColours::black : EditorColours::red);
    return valid;
}

void ucDateBox::SyncCalendar()
{
    TraceProcedure(procSyncCalendar);
    if (!showsCalendarType() || !dateValue.isValid(typeDate))
        return;
    // The calendar starts at the year 1800; a 29 February that year lacks becomes the 28th.
    const int year = qMax(dateValue.dtYear, 1800);
    const int day = qMin(dateValue.dtDay, QDate(year, dateValue.dtMonth, 1).daysInMonth());
    const QDate shown(year, dateValue.dtMonth, day);
    mCalendar->setSelectedDate(shown);
    mCalendar->setCurrentPage(shown.year(), shown.month());
}

void ucDateBox::CheckModified()
{
    TraceProcedure(procCheckModified);
    const bool modified = dateValue.isUndefined() ? !storedText.isEmpty()
                                                  : storedText != dateValue.GetDBDateTime(fieldType());
    takeModifiedFlag(modified);
}

void ucDateBox::textChanged()
{
    if (!bLoaded)
        return;
    TraceProcedure(procChange);
    if (txtDateData->text().isEmpty())
        showCalendar(false);
    ParseDateText();
    ShowDateValidity();
    emit dataChange();
    CheckModified();
    SetAccessState(recActState);
}

// ---- focus -----------------------------------------------------------------------------------

void ucDateBox::gotFocus()
{
    if (!targetColumn || !mCalendar->isHidden() || targetColumn->columnType == 3)
        return;
    TraceProcedure(procGotFocus);
    m_isEditing = true;
    const int caret = txtDateData->cursorPosition();
    showCalendar(showsCalendarType() && isWritable());
    // Only a value the user may change is filled in: a read-only editor never shows a value
    // that is not stored.
    if (txtDateData->text().isEmpty() && isWritable())
        dateValue.setDateTimeToNow(0);
    if (dateValue.isValid(fieldType()))
        RenderDateText();
    ShowDateValidity();
    txtDateData->setCursorPosition(caret);
    keyDown(36, false);
}

void ucDateBox::lostFocus()
{
    if (!targetColumn)
        return;
    TraceProcedure(procLostFocus);
    showCalendar(false);
    m_isEditing = false;
    if (dateValue.isUndefined()) {
        txtDateData->setText(QString());
        return;
    }
    if (ShowDateValidity()) {
        RenderDateText();
        SyncCalendar();
    }
}

// ---- painting --------------------------------------------------------------------------------

void ucDateBox::setTextColour(qint64 colour)
{
    m_textColour = colour;
    QPalette pal = txtDateData->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Text, ColourFromNumber(colour));
    txtDateData->setPalette(pal);
}

void ucDateBox::setEditBack(qint64 colour)
{
    m_backColour = colour;
    QPalette pal = txtDateData->palette();
    const QColor back = colour < 0 ? QApplication::palette().color(QPalette::Button) : ColourFromNumber(colour);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Base, back);
    txtDateData->setPalette(pal);
}

void ucDateBox::placeEditTop(double top)
{
    const QRectF box = twipsGeometry(txtDateData);
    placeTwips(txtDateData, box.left(), top, box.width(), box.height());
}

void ucDateBox::setBellPicture(const QString &name)
{
    if (name == m_bellPicture)
        return;
    m_bellPicture = name;
    cmdAlarmConfig->setIcon(QIcon(imgIconStore16px().image(name)));
}

void ucDateBox::paintAccessState(int state)
{
    TraceProcedure(procSetAccessState);
    constexpr qint64 buttonFace = -1;
    switch (state) {
    case rasDeactivated:
        txtDateData->setEnabled(false);
        cmdAlarmConfig->setVisible(hasBell());
        setBellPicture(QStringLiteral("bell-disabled"));
        m_appearanceFlag = true;
        setEditBack(EditorColours::white);
        placeEditTop(30);
        break;
    case rasActive:
        txtDateData->setEnabled(true);
        txtDateData->setReadOnly(false);
        cmdAlarmConfig->setVisible(hasBell());
        setBellPicture(dateValue.isValid(fieldType()) && recordID > 0 ? QStringLiteral("bell")
                                                                      : QStringLiteral("bell-disabled"));
        m_appearanceFlag = true;
        setTextColour(EditorColours::black);
        setEditBack(EditorColours::white);
        placeEditTop(30);
        break;
    case rasWriteProtected:
    case rasDiscarded:
        txtDateData->setEnabled(true);
        txtDateData->setReadOnly(true);
        cmdAlarmConfig->hide();
        m_appearanceFlag = false;
        setTextColour(state == rasDiscarded ? EditorColours::grey : EditorColours::black);
        setEditBack(buttonFace);
        placeEditTop(75);
        break;
    default:
        break;
    }
    txtDateData->setFrame(m_appearanceFlag);
    placeBell();
    placeCalendar();
    updateClickMask();
}

void ucDateBox::lockValueControl(bool locked)
{
    if (!locked)
        return;
    txtDateData->setReadOnly(true);
    setBellPicture(QStringLiteral("bell-disabled"));
}

void ucDateBox::showCalendar(bool shown)
{
    mCalendar->setVisible(shown);
    shCalendarBorder->setVisible(shown);
    if (shown) {
        shCalendarBorder->raise();
        mCalendar->raise();
        // The editor comes forward with its calendar over the fields below it.
        raise();
    }
    updateClickMask();
}

void ucDateBox::updateClickMask()
{
    // Only the parts that show take the mouse: the room kept for the calendar lets clicks
    // through to the form below while the calendar is closed.
    QRegion region;
    for (QWidget *part : {static_cast<QWidget *>(txtDateData), static_cast<QWidget *>(cmdAlarmConfig),
                          static_cast<QWidget *>(shCalendarBorder), static_cast<QWidget *>(mCalendar)}) {
        if (!part->isHidden())
            region += part->geometry();
    }
    if (!region.isEmpty())
        setMask(region);
}

// ---- events ----------------------------------------------------------------------------------

bool ucDateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtDateData)
        return FieldEditor::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The window coming back to the front is no entry into the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            gotFocus();
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            lostFocus();
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab moves between the fields of the form, as in any box.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            break;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit moveToNextControl();
            return true;
        }
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        return !keyDown(keyCodeOf(key), ctrl);
    }
    case QEvent::MouseMove:
        emit ShowFieldMenuButton();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // No middle-button paste.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::MiddleButton)
            return true;
        // A click selects the one position it lands before.
        if (mouse->button() == Qt::LeftButton && !selectionCoversText()) {
            keyDown(39, false);
            keyDown(37, false);
        }
        break;
    }
    default:
        break;
    }
    return FieldEditor::eventFilter(watched, event);
}
