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
#include "ui/SurfaceColours.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QScreen>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QWindow>

#include <functional>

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

// Watches every event of the application for the editor while its calendar shows.
class EventWatch : public QObject
{
public:
    EventWatch(QObject *owner, std::function<bool(QObject *, QEvent *)> watch)
        : QObject(owner), m_watch(std::move(watch))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override { return m_watch(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_watch;
};

} // namespace

ucDateBox::ucDateBox(QWidget *parent)
    : FieldEditor(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucDateBox"));

    // The calendar and its frame lie over the record window while they show (see showCalendar),
    // so they are not cut off by the editor or the form.
    shCalendarBorder = new QFrame(this);
    shCalendarBorder->setObjectName(QStringLiteral("shCalendarBorder"));
    shCalendarBorder->setStyleSheet(QStringLiteral("QFrame#shCalendarBorder { border: 1px solid #808080; }"));
    shCalendarBorder->setAutoFillBackground(true);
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

    mCalendar = new QCalendarWidget(shCalendarBorder);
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
    m_outsidePresses = new EventWatch(this, [this](QObject *watched, QEvent *event) {
        return calendarPressFilter(watched, event);
    });
    // A year typed into the calendar's year box is taken with Enter; the keys then go to the
    // edit box again.
    if (auto *year = mCalendar->findChild<QAbstractSpinBox *>(QStringLiteral("qt_calendar_yearedit")))
        connect(year, &QAbstractSpinBox::editingFinished, this, [this] { returnFocusFromCalendar(); });
    if (ControlsMayPrepare())
        mCalendar->setSelectedDate(currentClock().now().date());
}

ucDateBox::~ucDateBox()
{
    // The frame may lie in the record window rather than in the editor.
    qApp->removeEventFilter(m_outsidePresses);
    if (shCalendarBorder && shCalendarBorder->parentWidget() != this)
        delete shCalendarBorder.data();
}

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

bool ucDateBox::valueRefused() const
{
    return !dateValue.isUndefined() && !dateValue.isValid(fieldType());
}

QWidget *ucDateBox::dataControl() const
{
    return txtDateData;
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
    const QSize hint = mCalendar->sizeHint();
    const int margin = TwipsToPixels(frameMargin);
    mCalendar->setGeometry(margin, margin, hint.width(), hint.height());
    shCalendarBorder->resize(hint.width() + 2 * margin, hint.height() + 2 * margin);
    QWidget *host = shCalendarBorder->parentWidget();
    if (!host || host == this) {
        const QRectF box = twipsGeometry(txtDateData);
        shCalendarBorder->move(TwipsToPixels(box.left() - frameMargin), TwipsToPixels(box.top() + box.height() + calendarGap - frameMargin));
        return;
    }
    // Below the edit box, as far as the window and the screen allow: moved left to keep its
    // right edge in sight, and above the box when there is no room below it.
    QRect room = host->rect();
    if (const QScreen *screen = host->screen())
        room &= QRect(host->mapFromGlobal(screen->availableGeometry().topLeft()), screen->availableGeometry().size());
    const QRect box(txtDateData->mapTo(host, QPoint(0, 0)), txtDateData->size());
    const QSize size = shCalendarBorder->size();
    const int gap = TwipsToPixels(calendarGap);
    QPoint at(box.left() - margin, box.bottom() + 1 + gap - margin);
    if (at.x() + size.width() > room.right() + 1)
        at.setX(room.right() + 1 - size.width());
    if (at.y() + size.height() > room.bottom() + 1 && box.top() - gap - size.height() + margin >= room.top())
        at.setY(box.top() - gap - size.height() + margin);
    at.setX(qMax(at.x(), room.left()));
    at.setY(qMax(qMin(at.y(), room.bottom() + 1 - size.height()), room.top()));
    shCalendarBorder->move(at);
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
    // A record loaded again (after a save, a reload) closes a calendar still open.
    showCalendar(false);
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
    // The calendar follows a date as it is typed.
    if (ShowDateValidity() && !mCalendar->isHidden())
        SyncCalendar();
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
    // Only a value the user may change is filled in: a read-only editor never shows a value
    // that is not stored.
    if (txtDateData->text().isEmpty() && isWritable())
        dateValue.setDateTimeToNow(0);
    // The calendar opens on the value the box holds, typed or loaded.
    SyncCalendar();
    showCalendar(showsCalendarType() && isWritable());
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
    SurfaceColours::paintEditBox(txtDateData, m_backColour, m_textColour);
}

void ucDateBox::setEditBack(qint64 colour)
{
    m_backColour = colour;
    SurfaceColours::paintEditBox(txtDateData, m_backColour, m_textColour);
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
    if (shown) {
        // Shown over the whole record window, which neither the editor nor the form cuts off.
        QWidget *host = window();
        if (host != this && shCalendarBorder->parentWidget() != host) {
            shCalendarBorder->setParent(host);
            shCalendarBorder->setFont(font());
        }
        mCalendar->show();
        placeCalendar();
        shCalendarBorder->show();
        shCalendarBorder->raise();
        // Clicks outside the calendar close it (see calendarPressFilter).
        qApp->installEventFilter(m_outsidePresses);
    } else {
        const bool focusInside = calendarHolds(QApplication::focusWidget());
        qApp->removeEventFilter(m_outsidePresses);
        mCalendar->hide();
        shCalendarBorder->hide();
        if (focusInside)
            returnFocusFromCalendar();
    }
    updateClickMask();
}

bool ucDateBox::calendarHolds(const QObject *object) const
{
    // Across windows: the month menu of the calendar is a window of its own.
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == shCalendarBorder)
            return true;
    }
    return false;
}

void ucDateBox::returnFocusFromCalendar()
{
    if (!txtDateData->isVisible() || txtDateData->hasFocus())
        return;
    m_focusReturning = true;
    txtDateData->setFocus(Qt::OtherFocusReason);
    m_focusReturning = false;
}

void ucDateBox::hideEvent(QHideEvent *event)
{
    showCalendar(false);
    FieldEditor::hideEvent(event);
}

void ucDateBox::updateClickMask()
{
    maskToShownParts({txtDateData, cmdAlarmConfig});
}

// ---- events ----------------------------------------------------------------------------------

bool ucDateBox::calendarPressFilter(QObject *watched, QEvent *event)
{
    // While the calendar shows: a press anywhere outside it and outside this editor closes it
    // and goes no further, so it does not reach a field under the pointer; the wheel closes it
    // and turns what it turns.
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::Wheel)
        || mCalendar->isHidden())
        return false;
    const QWidget *widget = nullptr;
    if (watched->isWindowType() && type != QEvent::Wheel) {
        // Taken at the window, before the widget under the pointer is given the focus.
        const QWindow *window = static_cast<QWindow *>(watched);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == window) {
                widget = top->childAt(static_cast<QMouseEvent *>(event)->position().toPoint());
                if (!widget)
                    widget = top;
                break;
            }
        }
    } else if (watched->isWidgetType()) {
        widget = static_cast<QWidget *>(watched);
    }
    if (!widget || calendarHolds(widget) || widget == this || isAncestorOf(widget))
        return false;
    showCalendar(false);
    return type != QEvent::Wheel;
}

bool ucDateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtDateData)
        return FieldEditor::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The window coming back to the front is no entry into the field, nor is the focus
        // coming back from the calendar's year box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_focusReturning)
            gotFocus();
        break;
    }
    case QEvent::FocusOut: {
        // The calendar's year box taking the keys for a year is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && !calendarHolds(QApplication::focusWidget()))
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
