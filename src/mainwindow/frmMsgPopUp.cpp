/*
 * Shows a message or a reminder as a small frameless window that fades in, freezes under the mouse
 * and can grow into an enlarged view. One of the Load methods fills the im fields, then
 * DisplayPopUpWithAnimation finds a free place and starts the timers that drive fading and
 * refreshing. The windows know each other through MsgPopUpRegistry and read each other's curPhase,
 * to take turns fading in and to share a freeze while one is enlarged. Sizes and places are kept
 * in twips and turned into pixels at the widgets. Closing goes through Unload, which stops the
 * timers and defers deletion.
 */
#include "mainwindow/frmMsgPopUp.h"

#include "common/GlobalConstants.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "mainwindow/MsgPopUpRegistry.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmMsgSender.h"
#include "notify/AlarmLookup.h"
#include "notify/AlarmQueue.h"
#include "notify/MessageRows.h"
#include "notify/PopUpRules.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "system/Environment.h"
#include "system/NotificationSound.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

enum : int {
    procDisplay = 26160,
    procOpenMessage = 26161,
    procLoadMessageInfo = 26162,
    procLoadAlarmInfo = 26163,
    procRefresh = 26164,
    procActions = 26165,
    procArrange = 26166,
    procMessageOffset = 26167
};

constexpr int reminderType = PopUpRules::reminderType;
constexpr int messageType = PopUpRules::messageType;
constexpr int typeDateTime = 22;
// Ticks 1 to 25 raise the opacity and the 26th ends the fade, so it takes about 26 x 25 = 650 ms.
constexpr int fadeSteps = 26;
constexpr int fadeStepMs = 25;
constexpr int opacityStep = 8;
// Ten steps of 10 ms make the enlarging last about a tenth of a second.
constexpr int growSteps = 10;
constexpr int growStepMs = 10;
constexpr int minutesUnit = 3;
// In twips, like the layout values; the constructor converts it for the label.
const QPoint headerPlace(780, 630);

// Colours of the look: index 0 the normal look, index 1 an urgent message.
const QColor borderColour(0, 45, 150);
const QColor backgroundColours[2] = {QColor(222, 234, 252), QColor(255, 229, 196)};
const QColor bandColours[2] = {QColor(28, 72, 170), QColor(196, 30, 30)};
const QColor linkColour(15, 63, 221);

// A missing or negative setting falls back to the fixed factor, which also keeps the divisions in
// setTwipsGeometry from dividing by zero.
int twipsPerPixelX()
{
    const int value = globalConstants().twipsPerPixelX;
    return value > 0 ? value : screenTwipsPerPixel;
}

int twipsPerPixelY()
{
    const int value = globalConstants().twipsPerPixelY;
    return value > 0 ? value : screenTwipsPerPixel;
}

// The work area of the primary screen in pixels, as read at start-up.
QRect workArea()
{
    const QRect area = environmentValues().workAreaRect;
    if (area.isValid() && !area.isEmpty())
        return area;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The stored width and height are used as twips as they stand; the fallback reads pixels from the
// screen and converts them.
QSize screenTwips()
{
    const EnvironmentValues &env = environmentValues();
    if (env.screenWidth > 0 && env.screenHeight > 0)
        return QSize(env.screenWidth, env.screenHeight);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->geometry().size() : QSize(1024, 768);
    return pixels * screenTwipsPerPixel;
}

// The icon store goes first; a key it lacks is looked up among the program's built-in resources.
QPixmap storedIcon(const QString &key)
{
    if (imgIconStore16px().contains(key))
        return imgIconStore16px().image(key);
    return QPixmap(QStringLiteral(":/icons/16/%1.png").arg(key));
}

// "Snooze" with a drop-down part: a click on the arrow runs the drop-down instead of the button.
class SplitButton : public QToolButton
{
public:
    SplitButton(QWidget *parent, std::function<void()> dropDown) : QToolButton(parent), m_dropDown(std::move(dropDown))
    {
        // This mode gives the button a separate arrow area, which mousePressEvent then asks the
        // style for.
        setPopupMode(QToolButton::MenuButtonPopup);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        // An action makes the style draw the arrow part; it is never shown as a menu.
        addAction(new QAction(this));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The option must carry the button's current size and features, or the style would compute
        // the arrow's rectangle for a different button.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        if (event->button() == Qt::LeftButton && arrow.contains(event->position().toPoint())) {
            // The base class never sees a press on the arrow, so the button does not go down and
            // no clicked signal follows. Otherwise the default snooze would run as well.
            event->accept();
            if (m_dropDown)
                m_dropDown();
            return;
        }
        QToolButton::mousePressEvent(event);
    }

private:
    std::function<void()> m_dropDown;
};

} // namespace

frmMsgPopUp::frmMsgPopUp() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMsgPopUp"));
    // Deletion is left to Unload, which uses deleteLater; closing must not delete the window a
    // second time.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, move events would arrive only while a button is held, and hovering could
    // not freeze the window.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The program's dialog font, whatever the desktop's: the window keeps its size in the
    // stack of pop-ups, and its header and buttons their room.
    QFont dialogFont(QStringLiteral("Arial"));
    dialogFont.setPointSizeF(9);
    setFont(dialogFont);

    m_lblFormHeader = ShownText::newLabel(this);
    m_lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    QFont headerFont = m_lblFormHeader->font();
    headerFont.setBold(true);
    m_lblFormHeader->setFont(headerFont);
    QPalette white = m_lblFormHeader->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_lblFormHeader->setPalette(white);
    m_lblFormHeader->move(TwipsToPixels(120), TwipsToPixels(60));

    m_imgMsgIcon = ShownText::newLabel(this);
    m_imgMsgIcon->setObjectName(QStringLiteral("imgMsgIcon"));
    m_imgMsgIcon->setAlignment(Qt::AlignCenter);

    m_lblMsgHeader = ShownText::newLabel(this);
    m_lblMsgHeader->setObjectName(QStringLiteral("lblMsgHeader"));
    m_lblMsgHeader->move(TwipsToPixels(headerPlace.x()), TwipsToPixels(headerPlace.y()));
    m_lblMessage = ShownText::newLabel(this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));

    m_txtFullMessage = new QPlainTextEdit(this);
    m_txtFullMessage->setObjectName(QStringLiteral("txtFullMessage"));
    m_txtFullMessage->setReadOnly(true);
    m_txtFullMessage->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_txtFullMessage->hide();
    m_txtFullMessage->installEventFilter(this);
    // The excerpt's caption doubles "&": with a buddy the label shows one of them.
    m_lblMessage->setBuddy(m_txtFullMessage);

    m_cmdCloseWindow = new QToolButton(this);
    m_cmdCloseWindow->setObjectName(QStringLiteral("cmdCloseWindow"));
    m_cmdCloseWindow->setAutoRaise(true);
    m_cmdCloseWindow->setIcon(QIcon(storedIcon(QStringLiteral("xicon14"))));
    m_cmdCloseWindow->setFixedSize(TwipsToPixels(240), TwipsToPixels(240));
    m_cmdCloseWindow->setFocusPolicy(Qt::NoFocus);

    // The callback may hold a plain this, because the button is a child of this window and goes
    // with it.
    m_cmdAlrSnooze = new SplitButton(this, [this] { SnoozeMenuClick(); });
    m_cmdAlrSnooze->setObjectName(QStringLiteral("cmdAlrSnooze"));
    m_cmdAlrSnooze->setText(QStringLiteral("Snooze"));
    m_cmdAlrDismiss = new QPushButton(QStringLiteral("Dismiss"), this);
    m_cmdAlrDismiss->setObjectName(QStringLiteral("cmdAlrDismiss"));
    m_cmdMsgReply = new QPushButton(QStringLiteral("REPLY"), this);
    m_cmdMsgReply->setObjectName(QStringLiteral("cmdMsgReply"));
    m_cmdMsgClose = new QPushButton(QStringLiteral("CLOSE"), this);
    m_cmdMsgClose->setObjectName(QStringLiteral("cmdMsgClose"));
    // The buttons stay hidden until the window is displayed or opened, when the type of the item
    // decides which pair is shown.
    for (QWidget *button : {static_cast<QWidget *>(m_cmdAlrSnooze), static_cast<QWidget *>(m_cmdAlrDismiss),
                            static_cast<QWidget *>(m_cmdMsgReply), static_cast<QWidget *>(m_cmdMsgClose)})
        button->hide();

    // The links show the link pointer and open the item; the mouse over any part freezes it.
    for (QWidget *part : {static_cast<QWidget *>(m_imgMsgIcon), static_cast<QWidget *>(m_lblMsgHeader),
                          static_cast<QWidget *>(m_lblMessage), static_cast<QWidget *>(m_lblFormHeader)}) {
        // A child under the pointer gets the mouse events itself, so each part needs its own
        // tracking and the event filter that passes the moves to eventFilter.
        part->setMouseTracking(true);
        part->installEventFilter(this);
    }
    for (QWidget *link : {static_cast<QWidget *>(m_imgMsgIcon), static_cast<QWidget *>(m_lblMsgHeader),
                          static_cast<QWidget *>(m_lblMessage)})
        link->setCursor(Qt::PointingHandCursor);

    // Makes a named timer owned by the window and leaves it stopped. The single-shot ones must be
    // started again for each wait.
    const auto timer = [this](const char *name, int interval, bool singleShot) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        return t;
    };
    m_timerDelayAnimation = timer("timerDelayAnimation", 1000, true);
    m_timerRefreshFormItems = timer("timerRefreshFormItems", 5000, false);
    m_timerAllowDrag = timer("timerAllowDrag", 500, true);
    m_timerFade = timer("timerFade", fadeStepMs, false);
    m_timerGrow = timer("timerGrow", growStepMs, false);

    // The handlers go through a guarded pointer that turns null once the window is destroyed, and
    // most of them also do nothing after Unload has set terminatePopUp.
    const QPointer<frmMsgPopUp> self(this);
    connect(m_timerDelayAnimation, &QTimer::timeout, this, [self] {
        if (self && !self->terminatePopUp && self->curPhase == 1)
            self->DisplayPopUpWithAnimation();
    });
    connect(m_timerRefreshFormItems, &QTimer::timeout, this, [self] {
        if (self && !self->terminatePopUp)
            self->RefreshFormItems();
    });
    // Half a second after the last countdown began, dragging is switched off again, but not in the
    // middle of a drag.
    connect(m_timerAllowDrag, &QTimer::timeout, this, [self] {
        if (self && !self->terminatePopUp && !self->m_dragging)
            self->m_dragSwitch = false;
    });
    connect(m_timerFade, &QTimer::timeout, this, [self] {
        if (self)
            self->FadeStep();
    });
    connect(m_timerGrow, &QTimer::timeout, this, [self] {
        if (self)
            self->GrowStep();
    });
    // Wraps a click handler so that it is skipped on a closing window and otherwise runs inside
    // TracedRun under the procActions number.
    const auto action = [self](void (frmMsgPopUp::*member)()) {
        return [self, member] {
            if (self && !self->terminatePopUp)
                TracedRun(procActions, [&] { (self.data()->*member)(); });
        };
    };
    connect(m_cmdAlrDismiss, &QPushButton::clicked, this, action(&frmMsgPopUp::DismissClick));
    connect(m_cmdAlrSnooze, &QToolButton::clicked, this, action(&frmMsgPopUp::SnoozeClick));
    connect(m_cmdCloseWindow, &QToolButton::clicked, this, action(&frmMsgPopUp::CloseWindowClick));
    // Needs no check of terminatePopUp, since Unload returns at once on a second call.
    connect(m_cmdMsgClose, &QPushButton::clicked, this, [self] {
        if (self)
            self->Unload();
    });
    connect(m_cmdMsgReply, &QPushButton::clicked, this, action(&frmMsgPopUp::ReplyClick));

    ApplyUserDataFont(m_lblMsgHeader, 4, 0);
    ApplyUserDataFont(m_lblMessage, 4, 0);
    // The bold copy is taken after ApplyUserDataFont, so that it keeps the font set there.
    QFont bold = m_lblMsgHeader->font();
    bold.setBold(true);
    m_lblMsgHeader->setFont(bold);
    // The texts lie on the window's own light fill.
    SetLinkHighlight(false);

    // curPhase drives the window's life: 1 waiting for a place, 2 fading in, 3 shown, 4 frozen by
    // the mouse, 5 enlarged, 0 unloaded. It is set before the window joins the registry, where
    // other pop-ups read it.
    curPhase = 1;
    MsgPopUpRegistry::instance().add(this);
    resize(TwipsToPixels(popUpWidth), TwipsToPixels(popUpHeight));
}

frmMsgPopUp::~frmMsgPopUp()
{
    // Covers a window destroyed without Unload: the registry must not keep a pointer to it.
    terminatePopUp = true;
    MsgPopUpRegistry::instance().remove(this);
}

// In twips, converted from the window's pixel position.
int frmMsgPopUp::getTop() const
{
    return y() * twipsPerPixelY();
}

bool frmMsgPopUp::fadeRunning() const
{
    return m_timerFade->isActive();
}

// The place of the small window in twips. OpenMessage updates its corner to where the window
// stands just before it grows.
QRect frmMsgPopUp::smallPlace() const
{
    return QRect(popUpLeft, popUpTop, popUpWidth, popUpHeight);
}

// ---- filling ------------------------------------------------------------------------------

void frmMsgPopUp::LoadMessageInfo(int targetMsgID)
{
    TraceProcedure(procLoadMessageInfo);
    // Type, title, icon and size are set before the row is read, so they are in place even when
    // the message is not found.
    imType = messageType;
    imID = targetMsgID;
    imFormHeader = QStringLiteral("New Message");
    m_lblFormHeader->setText(imFormHeader);
    m_lblFormHeader->adjustSize();
    m_imgMsgIcon->setPixmap(storedIcon(QStringLiteral("message16")));
    popUpWidth = PopUpRules::popUpWidth;
    popUpHeight = PopUpRules::messageHeight;
    const MessageRow row = ReadMessageRow(targetMsgID);
    // A missing message is traced and the method ends; sender, date and text keep their earlier
    // values.
    if (!row.found) {
        TraceProcedure(-procLoadMessageInfo, 5, __LINE__, QStringLiteral("No message of identifier %1").arg(targetMsgID));
        return;
    }
    if (const dbUser *sender = GetUserByID(row.fromUserID, true))
        imMsgSender = {sender->ID, sender->realName};
    dateData created;
    created.setDataType(typeDateTime);
    if (created.SetDateTimeFromDB(row.createdOn, typeDateTime))
        imDateTime = created.GetFormattedDateTime(1, typeDateTime);
    // Anything but priority 0 counts as urgent and gets the second set of colours.
    imIsUrgent = row.priority != 0;
    imText = row.text;
    setUrgentLook(imIsUrgent);
}

// Returns 1 when the reminder is filled. If its text cannot be made it returns 0 early, with date,
// size and look not yet set.
int frmMsgPopUp::LoadAlarmInfo(dbAlarm &reqAlarm)
{
    TraceProcedure(procLoadAlarmInfo);
    imType = reminderType;
    imID = reqAlarm.ID;
    imFormHeader = QStringLiteral("Reminder");
    m_lblFormHeader->setText(imFormHeader);
    m_lblFormHeader->adjustSize();
    m_imgMsgIcon->setPixmap(storedIcon(QStringLiteral("bell")));
    bool ok = true;
    imText = PopUpRules::reminderText(reqAlarm, ok);
    if (!ok)
        return 0;
    // A custom reminder has a date and a time; one bound to a field follows its own data type,
    // which decides how the date is written.
    const int dataType = reqAlarm.alrIsCustom ? typeDateTime : reqAlarm.dataType();
    imDateTime = reqAlarm.GetCurrentEventDateTime().GetFormattedDateTime(3, dataType);
    popUpWidth = PopUpRules::popUpWidth;
    popUpHeight = PopUpRules::reminderHeight;
    setUrgentLook(false);
    return 1;
}

void frmMsgPopUp::setUrgentLook(bool urgent)
{
    m_urgentLook = urgent;
    update();
}

// ---- showing ------------------------------------------------------------------------------

bool frmMsgPopUp::OtherPopUpAnimating() const
{
    // Looks for another window in phase 2 or 7, so that two pop-ups do not animate at once.
    for (const frmMsgPopUp *other : MsgPopUpRegistry::instance().popUps()) {
        if (other != this && (other->curPhase == 2 || other->curPhase == 7))
            return true;
    }
    return false;
}

// Passes the places of the pop-ups already displayed to PopUpRules, which works out popUpLeft and
// popUpTop. False means no place was found, and the caller waits.
bool frmMsgPopUp::ArrangePopUpStack()
{
    TraceProcedure(procArrange);
    QList<PopUpPlace> others;
    for (const frmMsgPopUp *other : MsgPopUpRegistry::instance().popUps()) {
        // A window still waiting has no place yet.
        if (other == this || other->curPhase < 2)
            continue;
        // Window positions are pixels and the rules take twips: at 15 twips per pixel, x = 100
        // becomes 1500.
        others.append({other->x() * twipsPerPixelX(), other->y() * twipsPerPixelY(),
                       other->height() * twipsPerPixelY()});
    }
    return PopUpRules::ArrangePopUpStack(others, workArea(), twipsPerPixelX(), twipsPerPixelY(), popUpWidth,
                                         popUpHeight, popUpLeft, popUpTop);
}

// Starts the display or puts it off. May be called repeatedly: each failed try leaves the window
// in phase 1 and arms the timer for another.
void frmMsgPopUp::DisplayPopUpWithAnimation()
{
    TraceProcedure(procDisplay);
    if (terminatePopUp || m_unloaded)
        return;
    const bool animating = OtherPopUpAnimating();
    const bool found = ArrangePopUpStack();
    // The delay timer is single-shot at 1000 ms, and its handler calls this method again as long
    // as the phase is still 1.
    if (animating || !found) {
        m_timerDelayAnimation->start();
        return;
    }
    // From here the other pop-ups see this one as animating and count its place in the stack.
    curPhase = 2;
    RefreshFormItems();
    // The refresh unloads the window if its reminder has left the queue; going on would show a
    // window about to be deleted.
    if (terminatePopUp)
        return;
    m_timerRefreshFormItems->start();
    // Set before the window is shown, so that it does not flash at full strength ahead of the
    // fade.
    setWindowOpacity(0.0);
    setTwipsGeometry(QRect(popUpLeft, popUpTop, popUpWidth, popUpHeight));
    FillExcerpt();
    // A reminder's header is its date alone; a message has the sender's name, a comma and the
    // date.
    m_lblMsgHeader->setText(imType == reminderType ? imDateTime
                                                   : imMsgSender.realName + QStringLiteral(", ") + imDateTime);
    m_lblMsgHeader->adjustSize();
    if (imType == reminderType) {
        m_cmdAlrSnooze->show();
        m_cmdAlrDismiss->show();
        m_cmdAlrSnooze->raise();
        m_cmdAlrDismiss->raise();
        // A reminder must not take the keyboard from the window in use, while a message below is
        // activated.
        ShowWindowNoActivate(this);
    } else {
        show();
        raise();
        activateWindow();
    }
    PlayNotificationSound(nsNotify);
    // The fade runs on a timer: whatever runs meanwhile may close the window, which stops it.
    m_fadeStep = 1;
    m_timerFade->start();
}

// One tick of the fade. It ends at the last step, or early when the mouse or OpenMessage has set
// stopFadeIn.
void frmMsgPopUp::FadeStep()
{
    if (terminatePopUp) {
        m_timerFade->stop();
        return;
    }
    if (stopFadeIn || m_fadeStep >= fadeSteps) {
        m_timerFade->stop();
        // An enlarged window keeps phase 5, which SyncAutoCloseFreeze looks for; otherwise the
        // window now counts as shown.
        if (curPhase != 5)
            curPhase = 3;
        return;
    }
    // Step 1 gives 8/255, about 3 %, and step 25 gives 200/255, about 78 %. The window stays at
    // that strength until FreezePopUp or OpenMessage makes it fully opaque.
    setWindowOpacity(m_fadeStep * opacityStep / 255.0);
    ++m_fadeStep;
}

// Cuts the text to the message width of the small layout. It computes the layout from popUpWidth
// and popUpHeight, so it does not depend on the window's current size.
void frmMsgPopUp::FillExcerpt()
{
    const PopUpRules::Layout l =
        PopUpRules::layout(popUpWidth, popUpHeight, imType, headerPlace, m_cmdCloseWindow->size() * screenTwipsPerPixel);
    m_lblMessage->setText(PopUpRules::excerpt(imText, l.message.width(), m_lblMessage->font()));
}

void frmMsgPopUp::setTwipsGeometry(const QRect &twips)
{
    // The position uses the configured factors and is rounded, the size goes through
    // TwipsToPixels. With a factor of 15, x = 1000 gives 66.67 and so pixel 67.
    setGeometry(QRect(qRound(twips.x() / double(twipsPerPixelX())), qRound(twips.y() / double(twipsPerPixelY())),
                      TwipsToPixels(twips.width()), TwipsToPixels(twips.height())));
}

void frmMsgPopUp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs at each step of the enlarging too, so the parts follow the growing window.
    ArrangeElements();
}

void frmMsgPopUp::ArrangeElements()
{
    // The rules reckon in twips, so the pixel size goes in converted and each resulting rectangle
    // is converted back.
    const int w = width() * screenTwipsPerPixel, h = height() * screenTwipsPerPixel;
    const QPoint header(m_lblMsgHeader->x() * screenTwipsPerPixel, m_lblMsgHeader->y() * screenTwipsPerPixel);
    const PopUpRules::Layout l =
        PopUpRules::layout(w, h, imType, header, m_cmdCloseWindow->size() * screenTwipsPerPixel);
    m_imgMsgIcon->setGeometry(TwipsToPixels(l.icon));
    m_cmdCloseWindow->move(TwipsToPixels(l.closeButton.x()), TwipsToPixels(l.closeButton.y()));
    m_lblMessage->setGeometry(TwipsToPixels(l.message));
    // Limits the later adjustSize calls: a long sender name cannot make the header wider than the
    // message.
    m_lblMsgHeader->setMaximumWidth(TwipsToPixels(l.message.width()));
    m_txtFullMessage->setGeometry(TwipsToPixels(l.fullMessage));
    m_cmdMsgReply->setGeometry(TwipsToPixels(l.reply));
    m_cmdMsgClose->setGeometry(TwipsToPixels(l.close));
    m_cmdAlrSnooze->setGeometry(TwipsToPixels(l.snooze));
    m_cmdAlrDismiss->setGeometry(TwipsToPixels(l.dismiss));
    // Under a large font the buttons of a row grow to their captions.
    FitButtonRowToCaptions({m_cmdAlrSnooze, m_cmdAlrDismiss});
    FitButtonRowToCaptions({m_cmdMsgReply, m_cmdMsgClose});
    // Raised last, so that no overlapping part covers the reminder's buttons.
    m_cmdAlrSnooze->raise();
    m_cmdAlrDismiss->raise();
}

void frmMsgPopUp::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const int look = m_urgentLook ? 1 : 0;
    painter.fillRect(rect(), backgroundColours[look]);
    painter.fillRect(QRect(0, 0, width(), TwipsToPixels(PopUpRules::topBandHeight)), bandColours[look]);
    painter.setPen(borderColour);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle; without the
    // adjustment they would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- the mouse ------------------------------------------------------------------------------

void frmMsgPopUp::FreezePopUp()
{
    // Full opacity is set at once, and stopFadeIn makes the next fade tick stop instead of
    // lowering it again.
    setWindowOpacity(1.0);
    stopFadeIn = true;
    hoverSeen = true;
    curPhase = 4;
}

void frmMsgPopUp::SetLinkHighlight(bool on)
{
    // Fonts and palettes are copied, changed and set back, so the other attributes, such as the
    // header's bold type, survive.
    m_linkHighlight = on;
    for (QLabel *label : {m_lblMessage, m_lblMsgHeader}) {
        QFont font = label->font();
        font.setUnderline(on);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, on ? linkColour : QColor(Qt::black));
        label->setPalette(palette);
    }
}

// Permits dragging for the next 500 ms. Moves over the window's own band restart the countdown;
// moves over the title label pass false and let a running one go on.
void frmMsgPopUp::allowDrag(bool restartCountdown)
{
    m_dragSwitch = true;
    if (restartCountdown || !m_timerAllowDrag->isActive())
        m_timerAllowDrag->start();
}

void frmMsgPopUp::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        // The offset from pointer to window corner stays fixed during a drag. Pressed at (110,
        // 105) on a window at (100, 100), it is (10, 5); a pointer at (210, 155) then puts the
        // window at (200, 150).
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    if (terminatePopUp)
        return;
    FreezePopUp();
    // A move that reaches the window itself is not over a link, so the highlight is taken back.
    SetLinkHighlight(false);
    if (event->position().y() < TwipsToPixels(PopUpRules::topBandHeight))
        allowDrag(true);
}

void frmMsgPopUp::mousePressEvent(QMouseEvent *event)
{
    activateWindow();
    // A drag starts only while allowDrag or OpenMessage has left the switch on.
    if (event->button() == Qt::LeftButton && m_dragSwitch) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void frmMsgPopUp::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// Handles the mouse for the icon, the texts and the title, and Ctrl+A for the full text. True
// means the event is used up; the rest goes on to the part itself.
bool frmMsgPopUp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtFullMessage && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            m_txtFullMessage->selectAll();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    const bool link = watched == m_imgMsgIcon || watched == m_lblMsgHeader || watched == m_lblMessage;
    const bool title = watched == m_lblFormHeader;
    if (!link && !title)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        if (terminatePopUp)
            break;
        FreezePopUp();
        // A link lights up, while the title opens the time for dragging.
        if (link)
            SetLinkHighlight(true);
        else
            allowDrag(false);
        // Handled here: the window under the part would take the highlight back.
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        activateWindow();
        // Only the title can start a drag here. A press on a link falls through, and its release
        // decides whether the item opens.
        if (title && mouse->button() == Qt::LeftButton && m_dragSwitch) {
            m_dragging = true;
            m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        // Read before it is cleared, so that the release ending a drag does not also open the
        // item.
        const bool wasDragging = m_dragging;
        m_dragging = false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The part that was pressed keeps receiving the mouse until the release, even outside its
        // area. Letting go elsewhere therefore cancels the click.
        if (link && !wasDragging && mouse->button() == Qt::LeftButton
            && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
            TracedRun(procOpenMessage, [&] { OpenMessage(); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the title refresh ----------------------------------------------------------------------

void frmMsgPopUp::RefreshFormItems()
{
    TraceProcedure(procRefresh);
    if (terminatePopUp)
        return;
    // When the pointer leaves the window no further move event arrives to clear the highlight, so
    // this periodic check does it. Both sides of the comparison are in twips.
    const QPoint pointer = GetCursorPosition(true);
    const int left = x() * twipsPerPixelX(), top = y() * twipsPerPixelY();
    const int right = left + width() * twipsPerPixelX(), bottom = top + height() * twipsPerPixelY();
    if (pointer.x() < left || pointer.x() > right || pointer.y() < top || pointer.y() > bottom)
        SetLinkHighlight(false);
    if (imType != reminderType)
        return;
    dbAlarm *alarm = GetPopUpAlarm();
    if (!alarm) {
        // The reminder left the due queue: dismissed, disabled, deleted or reloaded away.
        Unload();
        return;
    }
    dateData now;
    now.setDataType(typeDateTime);
    // The present time comes from GetNowDBDateTime and is set up as a date with time, to be
    // compared with the reminder's event.
    now.SetDateTimeFromDB(GetNowDBDateTime(typeDateTime), typeDateTime);
    const int dataType = alarm->alrIsCustom ? typeDateTime : alarm->dataType();
    imFormHeader = PopUpRules::reminderTitle(dataType, alarm->GetCurrentEventDateTime(), now, imFormHeader);
    m_lblFormHeader->setText(imFormHeader);
    m_lblFormHeader->adjustSize();
}

// Looks the reminder up afresh at each use instead of keeping a pointer, since it may leave the
// user's alarms while the window is open. Null for a message or an alarm no longer listed; callers
// then close the window.
dbAlarm *frmMsgPopUp::GetPopUpAlarm() const
{
    if (imType != reminderType || !userAlarmsByID().contains(QString::number(imID)))
        return nullptr;
    return GetAlarmByID(imID, false);
}

// ---- opening --------------------------------------------------------------------------------

int frmMsgPopUp::getMessageOffset()
{
    TraceProcedure(procMessageOffset);
    const bool anyEnlarged = CountVisibleForms(QStringLiteral("frmMsgPopUp")) > 0;
    return PopUpRules::nextMessageOffset(msgOffset, anyEnlarged, twipsPerPixelX());
}

void frmMsgPopUp::OpenMessage()
{
    TraceProcedure(procOpenMessage);
    // Nothing opens while the login window is showing.
    if (terminatePopUp || IsFormVisible(QStringLiteral("frmLogin")))
        return;
    if (imType == reminderType) {
        dbAlarm *alarm = GetPopUpAlarm();
        if (!alarm) {
            Unload();
            return;
        }
        if (!alarm->alrIsCustom) {
            // A field reminder opens its record; the pop-up stays as it is.
            const int recordID = alarm->alrRecordID;
            dbColumn *field = GetColumnByID(alarm->alrColumnID, false);
            frmMain *main = loadedMainWindow();
            if (!field || !main || main->Restore() != 1)
                return;
            // Fetched again because restoring may have run other code that closed the main window.
            // The alarm is not touched after that point either; its record number was copied
            // before.
            main = loadedMainWindow();
            if (!main)
                return;
            bool modal = false;
            main->OpenNewDataWindow(field->parentTable, recordID, 6, nullptr, 0, nullptr, modal);
            return;
        }
        m_lblMsgHeader->setText(imDateTime);
        m_cmdMsgClose->hide();
        m_cmdMsgReply->hide();
    } else {
        m_lblMsgHeader->setText(imMsgSender.realName + QStringLiteral(", ") + imDateTime);
    }
    m_lblMsgHeader->adjustSize();
    m_lblFormHeader->setText(imFormHeader);
    m_lblFormHeader->adjustSize();
    const int offset = getMessageOffset();
    const QSize screen = screenTwips();
    // The user may have dragged the small window, so the growth starts from where it is now.
    popUpLeft = x() * twipsPerPixelX();
    popUpTop = y() * twipsPerPixelY();
    m_lblMessage->hide();
    m_txtFullMessage->setPlainText(DisplayedLineBreaks(imText));
    m_txtFullMessage->show();
    m_dragSwitch = true;
    stopFadeIn = true;
    // The phase must be 5 before SyncAutoCloseFreeze runs, as that method looks for it.
    curPhase = 5;
    SyncAutoCloseFreeze();
    m_growTarget = PopUpRules::enlargedPlace(screen.width(), screen.height(), offset);
    setWindowOpacity(1.0);
    // A visible window grows by timer; a hidden one takes its final place at once, as there is
    // nothing to animate.
    if (isVisible()) {
        m_growStep = 1;
        m_timerGrow->start();
    } else {
        setTwipsGeometry(m_growTarget);
    }
    show();
    raise();
    activateWindow();
    const bool message = imType == messageType;
    m_cmdMsgClose->setVisible(message);
    m_cmdMsgReply->setVisible(message);
    m_cmdAlrSnooze->setVisible(!message);
    m_cmdAlrDismiss->setVisible(!message);
    // A message counts as read once it is enlarged, not when the small window appears.
    if (message)
        MarkMessageRead(imID);
}

void frmMsgPopUp::GrowStep()
{
    // Steps 1 to 10 move the window and the next tick stops the timer.
    if (terminatePopUp || m_growStep > growSteps) {
        m_timerGrow->stop();
        return;
    }
    // Each step is computed from the small starting place, not from the current geometry, so
    // rounding to pixels does not add up.
    setTwipsGeometry(PopUpRules::enlargingStep(QRect(popUpLeft, popUpTop, popUpWidth, popUpHeight), m_growTarget,
                                               m_growStep));
    ++m_growStep;
}

// ---- actions --------------------------------------------------------------------------------

void frmMsgPopUp::DismissClick()
{
    // If the reminder has already gone there is nothing to dismiss, and the window just closes.
    if (dbAlarm *alarm = GetPopUpAlarm())
        alarm->Dismiss();
    Unload();
}

void frmMsgPopUp::SnoozeClick()
{
    // Uses the user's default number of minutes; the drop-down offers the choice instead.
    if (dbAlarm *alarm = GetPopUpAlarm())
        alarm->Snooze(currentUser().prefAlrDefaultSnoozeMin, minutesUnit, false);
    Unload();
}

void frmMsgPopUp::SnoozeMenuClick()
{
    TraceProcedure(procActions);
    dbAlarm *alarm = GetPopUpAlarm();
    if (!alarm) {
        Unload();
        return;
    }
    frmMain *main = loadedMainWindow();
    if (!main)
        return;
    // The menu belongs to the main window and may vanish while it is open, hence the guarded
    // pointer.
    const QPointer<QMenu> menu = main->mnuPopUpSnooze();
    // Tells the shared menu which alarm is meant, as text; it is read again after the menu closes.
    menu->setProperty("target", QString::number(alarm->ID));
    const QRect area = workArea();
    const int buttonTop = m_cmdAlrSnooze->y() * twipsPerPixelY();
    // Tests whether 1500 twips fit below the button's top. With 15 twips per pixel and a work area
    // ending at pixel 1040 (15600), a button at 14200 gives 15700, so the menu is placed at the
    // button's upper corner.
    const bool nearBottom = buttonTop + getTop() + 1500 >= (area.y() + area.height()) * twipsPerPixelY();
    const QPoint at = nearBottom ? m_cmdAlrSnooze->geometry().topLeft() : m_cmdAlrSnooze->geometry().bottomLeft();
    const QPointer<frmMsgPopUp> self(this);
    menu->exec(mapToGlobal(at));
    // exec runs its own event loop, in which the window or the menu may be destroyed; neither may
    // be touched before this check.
    if (!self || !menu)
        return;
    // A choice empties the target; a menu closed without one leaves the pop-up open.
    if (menu->property("target").toString().isEmpty())
        Unload();
}

void frmMsgPopUp::CloseWindowClick()
{
    // Closing a reminder by its corner button snoozes it for the default time, so it is not
    // dismissed.
    if (imType == reminderType) {
        SnoozeClick();
        return;
    }
    Unload();
}

void frmMsgPopUp::ReplyClick()
{
    auto *composer = new frmMsgSender(loadedMainWindow());
    // The composer gets its own sender, text and date before this window is unloaded.
    composer->targetRecipUser = imMsgSender;
    composer->sPrevMsgText = imText;
    composer->sPrevMsgDate = imDateTime;
    Unload();
    // In front and with the keyboard, also over other programs' windows while the main window
    // is minimised: the desktop would otherwise open it behind them.
    BringWindowToFront(composer);
}

// ---- closing --------------------------------------------------------------------------------

void frmMsgPopUp::SyncAutoCloseFreeze()
{
    // Two passes are needed: whether any window is enlarged must be known before the same answer
    // is given to all of them.
    bool anyEnlarged = false;
    const QList<frmMsgPopUp *> open = MsgPopUpRegistry::instance().popUps();
    for (const frmMsgPopUp *popUp : open)
        anyEnlarged = anyEnlarged || popUp->curPhase == 5;
    for (frmMsgPopUp *popUp : open)
        popUp->freezePopUpAutoClose = anyEnlarged;
}

// The common way out for all closing paths. It may be called more than once and from within the
// window's own handlers.
void frmMsgPopUp::Unload()
{
    if (m_unloaded)
        return;
    // Set first, so that a call coming back in through the steps below returns at once.
    m_unloaded = true;
    curPhase = 0;
    terminatePopUp = true;
    stopFadeIn = true;
    for (QTimer *timer : {m_timerDelayAnimation, m_timerRefreshFormItems, m_timerAllowDrag, m_timerFade, m_timerGrow})
        timer->stop();
    // Must come before SyncAutoCloseFreeze, so that the remaining windows are judged without this
    // one and auto-closing resumes if it was the only enlarged window.
    MsgPopUpRegistry::instance().remove(this);
    hide();
    SyncAutoCloseFreeze();
    // Deletion waits for the event loop, because a button, timer or event filter of this window
    // may still be on the call stack.
    deleteLater();
}

void frmMsgPopUp::closeEvent(QCloseEvent *event)
{
    // The close request is refused and Unload hides the window instead, so a close from outside
    // takes the same path as the buttons.
    event->ignore();
    Unload();
}
