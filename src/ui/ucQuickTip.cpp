/*
 * Runs a help balloon that opens on a click or after hovering and is laid out in twips. Mouse
 * moves and timer ticks go to m_state, which decides when to open and close, and syncTimers
 * carries its decisions over to the two real timers. setTipData and SetTipPosition only store
 * content and anchor; ShowTipWindow turns them into m_layout, which places the child widgets and
 * is what paintEvent draws from. HideTipWindow undoes this, using the anchor and collapsed size
 * stored earlier. In button mode the control itself grows into the balloon and shrinks back to the
 * square.
 */
#include "ui/ucQuickTip.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

enum : int {
    procSetTipData = 3140,
    procSetTipPosition = 3141,
    procMoveInside = 3142,
    procMoveOutside = 3143,
    procShowTipWindow = 3144,
    procHideTipWindow = 3145,
    procShowTimer = 3146,
    procHideTimer = 3147,
    procWebLink = 3148
};

constexpr int twipsPerPixel = 15;
const QColor balloonColour(0xFF, 0xFF, 0xC0);
const QColor shadowDark(0x40, 0x40, 0x40);
const QColor shadowBorder(0x80, 0x80, 0x80);
const QColor shadowLight(0xC0, 0xC0, 0xC0);
const QColor controlGrey(0xE0, 0xE0, 0xE0);

// One opener is shared by all balloons. As a local static it is built on first use, so it can be
// set at any point during start-up; while it is empty, the help link does nothing.
std::function<void(QWidget *, const QString &)> &helpTopicOpener()
{
    static std::function<void(QWidget *, const QString &)> opener;
    return opener;
}

// For example, the collapsed size of 315 twips gives 21 pixels.
int toPixels(double twips)
{
    return QuickTipGeometry::nearest(twips / twipsPerPixel);
}

QFont arialFont(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

void ucQuickTip::setHelpTopicOpener(std::function<void(QWidget *, const QString &)> opener)
{
    helpTopicOpener() = std::move(opener);
}

ucQuickTip::ucQuickTip(QWidget *parent)
    : QWidget(parent), m_balloon(SurfaceColours::plainFill(balloonColour, QPalette::ToolTipBase))
{
    setObjectName(QStringLiteral("ucQuickTip"));
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    resize(toPixels(m_collapsedWidth), toPixels(m_collapsedHeight));

    m_imgInfo = ShownText::newLabel(this);
    m_imgInfo->setObjectName(QStringLiteral("imgInfo"));
    m_imgInfo->setScaledContents(true);
    // Picture and title let the mouse through, so moves over them reach the control's own
    // mouseMoveEvent and count as being inside the balloon.
    m_imgInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblTitle = ShownText::newLabel(QStringLiteral("Quick Tip"), this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setFont(arialFont(9, true));
    m_lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    SurfaceColours::paintText(m_lblTitle, m_balloon.text);
    m_txtTip = new QPlainTextEdit(QStringLiteral("Tip example text..."), this);
    m_txtTip->setObjectName(QStringLiteral("txtTip"));
    m_txtTip->setReadOnly(true);
    m_txtTip->setFrameShape(QFrame::NoFrame);
    m_txtTip->setFont(arialFont(9, false));
    m_txtTip->document()->setDocumentMargin(0);
    // With no scroll bars the box has to be tall enough for the text: either the host's line count
    // suffices, or it passes 0 and ShowTipWindow measures the height.
    m_txtTip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtTip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtTip->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 border: none; }").arg(m_balloon.styleSheetColours()));
    m_txtTip->viewport()->setMouseTracking(true);
    // A text box gets its mouse events on the viewport, so the filter belongs there and not on
    // m_txtTip.
    m_txtTip->viewport()->installEventFilter(this);
    m_cmdExit = new QToolButton(this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdExit->setToolTip(QStringLiteral("Close"));
    m_cmdExit->setAutoRaise(true);
    m_cmdExit->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_cmdExit->setFocusPolicy(Qt::NoFocus);
    m_cmdShowTip = new QPushButton(QStringLiteral("?"), this);
    m_cmdShowTip->setObjectName(QStringLiteral("cmdShowTip"));
    m_cmdShowTip->setFont(arialFont(9.75, true));
    const SurfaceColours showTip = SurfaceColours::plainFill(controlGrey, QPalette::Button);
    m_cmdShowTip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid #A0A0A0; }")
                                    .arg(showTip.background.name(), showTip.textIn(QColor(0x40, 0x40, 0x40)).name()));
    m_cmdShowTip->setFocusPolicy(Qt::NoFocus);
    m_cmdShowTip->setMouseTracking(true);
    m_cmdShowTip->installEventFilter(this);
    m_cmdWebLink = new QPushButton(QStringLiteral("Open Online Help"), this);
    m_cmdWebLink->setObjectName(QStringLiteral("cmdWebLink"));
    m_cmdWebLink->setFont(arialFont(9, false));
    m_cmdWebLink->setFocusPolicy(Qt::NoFocus);
    placeTwips(m_cmdShowTip, {15, 15, QuickTipGeometry::showTipButtonSize, QuickTipGeometry::showTipButtonSize});

    m_timerLoad = new QTimer(this);
    m_timerLoad->setInterval(QuickTipState::showInterval);
    m_timerUnload = new QTimer(this);
    m_timerUnload->setInterval(QuickTipState::openInterval);
    connect(m_timerLoad, &QTimer::timeout, this, &ucQuickTip::showTimerElapsed);
    connect(m_timerUnload, &QTimer::timeout, this, &ucQuickTip::hideTimerElapsed);
    connect(m_cmdShowTip, &QPushButton::clicked, this, [this] {
        // An open balloon is not opened again: ShowTipWindow would take the control's expanded
        // position for that of the collapsed square.
        if (m_state.tipState() != QuickTipState::Open)
            ShowTipWindow();
    });
    connect(m_cmdExit, &QToolButton::clicked, this, [this] {
        // Cleared before hiding, so that the mouse still resting here does not count as hovering
        // from now on. The balloon can then still be opened by a click.
        bIsMouseSensitive = false;
        HideTipWindow();
    });
    connect(m_cmdWebLink, &QPushButton::clicked, this, [this] {
        TraceProcedure(procWebLink);
        if (helpTopicOpener())
            helpTopicOpener()(window(), m_helpKey);
    });

    setBalloonPartsVisible(false);
    m_cmdWebLink->hide();
    if (ControlsMayPrepare()) {
        bIsMouseSensitive = controlEnvironment().prefMouseSensQuickTips;
        if (!bIsMouseSensitive)
            m_cmdShowTip->setToolTip(QStringLiteral("Click to view tip"));
        const QPixmap info = imgIconStore16px().image(QStringLiteral("info"));
        m_imgInfo->setPixmap(info.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16) : info);
        // The square stays hidden until setTipData has settled the mode, even though button mode
        // is the default.
        m_cmdShowTip->hide();
        m_showTipButton = true;
        m_lblTitle->setText(QStringLiteral("Quick Tip"));
    }
}

void ucQuickTip::placeTwips(QWidget *widget, const QuickTipRect &rect)
{
    widget->setGeometry(toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height));
}

// The help link is not among these parts, because it depends on the help key and is shown and
// hidden separately. The flag also switches paintEvent and the mouse trap on and off.
void ucQuickTip::setBalloonPartsVisible(bool visible)
{
    m_balloonVisible = visible;
    m_imgInfo->setVisible(visible);
    m_lblTitle->setVisible(visible);
    m_txtTip->setVisible(visible);
    m_cmdExit->setVisible(visible);
    update();
}

bool ucQuickTip::hostEnabled() const
{
    return window()->isEnabled();
}

// Call this after every change to m_state. The timers are not single-shot, so they would go on
// firing until this stops them.
void ucQuickTip::syncTimers()
{
    // A timer is (re)started only when the state machine started it anew: a countdown that
    // runs on (the show delay while the mouse moves over the owner, the half second after
    // leaving, the minute of a balloon opened by a click) keeps running.
    if (!m_state.showTimerRunning())
        m_timerLoad->stop();
    else if (m_state.showStarts() != m_showStartsSeen)
        m_timerLoad->start(QuickTipState::showInterval);
    m_showStartsSeen = m_state.showStarts();
    if (!m_state.hideTimerRunning()) {
        m_timerUnload->stop();
        // Keeps the interval of the idle timer in step with the state, for callers that read it
        // through hideTimer.
        m_timerUnload->setInterval(m_state.hideInterval());
    } else if (m_state.hideStarts() != m_hideStartsSeen) {
        m_timerUnload->start(m_state.hideInterval());
    }
    m_hideStartsSeen = m_state.hideStarts();
}

void ucQuickTip::setTipData(const QString &reqTipHeader, const QString &reqTipText, int reqTipWidth,
                            int reqLineCount, qint16 reqTipIndex, bool reqShowTipButton,
                            const QString &reqHelpKey, QAbstractButton *ownerHelpButton)
{
    TraceProcedure(procSetTipData);
    m_lblTitle->setText(reqTipHeader);
    m_tipText = reqTipText;
    // Calculated in 64 bits so that the range check sees the true product. A line counts as 225
    // twips, or 15 pixels: a width of 200 and 4 lines give 3000 by 900 twips. The largest width
    // that passes is 143165576 pixels, the largest line count 9544371.
    const qint64 widthTwips = qint64(reqTipWidth) * 15;
    const qint64 heightTwips = qint64(reqLineCount) * 225;
    if (widthTwips > INT_MAX || widthTwips < INT_MIN || heightTwips > INT_MAX || heightTwips < INT_MIN) {
        TraceProcedure(-procSetTipData, 6, __LINE__, QStringLiteral("Overflow"));
        // Header and text are already replaced at this point; size, index, mode and help key keep
        // their earlier values.
        return;
    }
    m_tipWidth = int(widthTwips);
    m_tipHeight = int(heightTwips);
    curTipIndex = reqTipIndex;
    m_showTipButton = reqShowTipButton;
    m_helpKey = reqHelpKey;
    // This is the size HideTipWindow goes back to, so it has to be read while the control is
    // collapsed.
    m_collapsedWidth = width() * twipsPerPixel;
    m_collapsedHeight = height() * twipsPerPixel;
    // True when the square's visibility and the wanted mode disagree: hidden but wanted, or shown
    // but not wanted.
    if (m_cmdShowTip->isHidden() == m_showTipButton)
        m_cmdShowTip->setVisible(m_showTipButton);
    setFocusPolicy(Qt::NoFocus);
    if (!ownerHelpButton)
        return;
    // In hover mode the balloon itself answers the mouse, so the button's own tooltip would only
    // appear next to it.
    if (bIsMouseSensitive)
        ownerHelpButton->setToolTip(QString());
    const QWidget *host = parentWidget() ? parentWidget() : window();
    // Goes through global coordinates because the button may have a different parent. A button at
    // (100, 40) in the host and 20 pixels high gives the anchor 1500, 600 + 240 = 840.
    const QPoint topLeft = host->mapFromGlobal(ownerHelpButton->mapToGlobal(QPoint(0, 0)));
    SetTipPosition(topLeft.x() * 15.0, topLeft.y() * 15.0 + 0.8 * ownerHelpButton->height() * 15.0, 6);
}

// Takes effect at the next ShowTipWindow, and fully only in plain mode: in button mode the
// control's own position replaces the anchor.
void ucQuickTip::SetTipPosition(double cursorX, double cursorY, int arDirection)
{
    TraceProcedure(procSetTipPosition);
    m_anchorX = cursorX;
    m_anchorY = cursorY;
    m_pointerDirection = arDirection;
}

void ucQuickTip::ProcessMouseMoveInside(double cursorX, double cursorY)
{
    TraceProcedure(procMoveInside);
    m_state.mouseMoveInside(cursorX, cursorY, bIsMouseSensitive, hostEnabled());
    syncTimers();
}

void ucQuickTip::ProcessMouseMoveOutside()
{
    TraceProcedure(procMoveOutside);
    m_state.mouseMoveOutside(bIsMouseSensitive);
    syncTimers();
}

void ucQuickTip::showTimerElapsed()
{
    TraceProcedure(procShowTimer);
    const bool open = m_state.showTimerElapsed(bIsMouseSensitive);
    // The state is carried over first, so the show timer is brought into line before the balloon
    // opens.
    syncTimers();
    if (open)
        ShowTipWindow();
}

void ucQuickTip::hideTimerElapsed()
{
    TraceProcedure(procHideTimer);
    HideTipWindow();
}

void ucQuickTip::ShowTipWindow()
{
    TraceProcedure(procShowTipWindow);
    // Opening one balloon closes every other balloon of the form.
    const QList<ucQuickTip *> balloons = window()->findChildren<ucQuickTip *>();
    for (ucQuickTip *other : balloons) {
        if (other != this)
            other->HideTipWindow();
    }
    m_state.opened();
    syncTimers();
    m_cmdShowTip->hide();

    // Height 0 stands for "fit the text". The wrapped text and the measured height are stored, so
    // later openings reuse them until setTipData brings new content. The 90 twips add 6 pixels to
    // the measured height.
    if (m_tipHeight == 0) {
        const QStringList lines = WrapText(m_tipText, m_tipWidth, m_txtTip->font(), 1);
        m_tipText = lines.join(QLatin1String("\r\n"));
        m_tipHeight = QuickTipGeometry::nearest(GetTextHeight(m_tipText, m_txtTip->font(), 1, 51) + 90);
    }
    QString shown = m_tipText;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_txtTip->setPlainText(shown);

    QuickTipInput input;
    input.tipWidth = m_tipWidth;
    input.tipHeight = m_tipHeight;
    input.buttonMode = m_showTipButton;
    if (m_showTipButton) {
        const QWidget *container = parentWidget();
        // Read before setGeometry below moves the control, since HideTipWindow returns the square
        // to this point. The direction is chosen anew from the place in the parent; without a
        // parent the last one stays.
        m_anchorX = x() * double(twipsPerPixel);
        m_anchorY = y() * double(twipsPerPixel);
        if (container) {
            m_pointerDirection = QuickTipGeometry::chooseDirection(m_anchorX, m_anchorY,
                                                                   container->width() * double(twipsPerPixel),
                                                                   container->height() * double(twipsPerPixel));
        }
        input.collapsedWidth = m_collapsedWidth;
        m_expanded = true;
    }
    if (!m_helpKey.isEmpty()) {
        // 300 twips make the link 20 pixels high. Without a help key the hidden link counts as 15
        // twips, a single pixel.
        input.webLinkHeight = 300;
        m_cmdWebLink->show();
    } else {
        input.webLinkHeight = m_cmdWebLink->isHidden() ? 15 : m_cmdWebLink->height() * twipsPerPixel;
    }
    input.webLinkWidth = qRound(GetTextWidth(m_cmdWebLink->text(), m_cmdWebLink->font(), 1)) + 450;
    input.direction = m_pointerDirection;
    input.anchorX = m_anchorX;
    input.anchorY = m_anchorY;
    m_layout = QuickTipGeometry::compute(input);

    // Without a pointer the control keeps its position and size, and only the parts inside it are
    // placed.
    if (m_layout.hasPointer) {
        setGeometry(toPixels(m_layout.controlLeft), toPixels(m_layout.controlTop),
                    toPixels(m_layout.controlWidth), toPixels(m_layout.controlHeight));
        if (m_showTipButton) {
            placeTwips(m_cmdShowTip, {m_layout.showTipLeft, m_layout.showTipTop,
                                      QuickTipGeometry::showTipButtonSize, QuickTipGeometry::showTipButtonSize});
        }
    }
    placeTwips(m_imgInfo, m_layout.picture);
    placeTwips(m_lblTitle, m_layout.title);
    placeTwips(m_cmdExit, m_layout.closeButton);
    placeTwips(m_txtTip, m_layout.textBox);
    placeTwips(m_cmdWebLink, m_layout.webLink);
    setBalloonPartsVisible(true);
    raise();
    show();
    // The square was hidden during the layout. It comes back in button mode only, raised so that
    // no other part of the balloon covers it.
    m_cmdShowTip->setVisible(m_showTipButton);
    if (m_showTipButton)
        m_cmdShowTip->raise();
}

void ucQuickTip::HideTipWindow()
{
    TraceProcedure(procHideTipWindow);
    // Done before the mode is looked at, so the timers follow the closed state even when there is
    // nothing to hide or collapse.
    m_state.closed();
    syncTimers();
    if (!m_showTipButton) {
        if (isVisible())
            hide();
        setBalloonPartsVisible(false);
        return;
    }
    // Opening one balloon calls this on all others of the form. A square that never expanded has
    // no stored position yet, and without this check it would jump to the anchor's initial 0, 0.
    if (!m_expanded)
        return;
    setGeometry(toPixels(m_anchorX), toPixels(m_anchorY), toPixels(m_collapsedWidth), toPixels(m_collapsedHeight));
    // The layout moved the square inside the expanded control, so it goes back to its place one
    // pixel from the corner.
    placeTwips(m_cmdShowTip, {15, 15, QuickTipGeometry::showTipButtonSize, QuickTipGeometry::showTipButtonSize});
    m_expanded = false;
    setBalloonPartsVisible(false);
    m_cmdWebLink->hide();
    m_cmdShowTip->show();
}

void ucQuickTip::mouseMoveEvent(QMouseEvent *event)
{
    // The balloon's surface acts as a mouse trap.
    if (m_balloonVisible)
        ProcessMouseMoveInside(-1, -1);
    QWidget::mouseMoveEvent(event);
}

bool ucQuickTip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == m_cmdShowTip) {
            const QPointF pos = static_cast<QMouseEvent *>(event)->position();
            // Only the square reports a real position, converted to twips: 10 pixels become 150.
            // The balloon's surface and text pass -1, -1 instead.
            ProcessMouseMoveInside(pos.x() * twipsPerPixel, pos.y() * twipsPerPixel);
        } else if (watched == m_txtTip->viewport()) {
            ProcessMouseMoveInside(-1, -1);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucQuickTip::paintEvent(QPaintEvent *)
{
    if (!m_balloonVisible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // From here on all coordinates are the layout's twips. Pens of width 0 stay one pixel wide
    // under this scale, whereas a width of 1 would shrink to a fifteenth of a pixel.
    painter.scale(1.0 / twipsPerPixel, 1.0 / twipsPerPixel);
    const QuickTipLayout &l = m_layout;
    const double radius = 150;
    auto rounded = [&](const QuickTipRect &r, const QColor &fill, const QPen &pen) {
        painter.setBrush(fill);
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(r.left, r.top, r.width, r.height), radius, radius);
    };
    // Painted from back to front: the light shadow, the dark one, then the balloon over both. The
    // corner radius of 150 twips is 10 pixels.
    rounded(l.shadow2, shadowLight, Qt::NoPen);
    rounded(l.shadow1, shadowDark, QPen(shadowBorder, 0));
    rounded({l.balloonLeft, l.balloonTop, l.balloonWidth, l.balloonHeight}, m_balloon.background, QPen(Qt::black, 0));
    if (l.hasPointer) {
        // The pointer is filled row by row in the balloon's colour after the balloon is drawn, so
        // it covers the outline wherever the two overlap; its two black edges come last.
        painter.setPen(QPen(m_balloon.background, 0));
        for (const QuickTipLine &row : l.fillRows)
            painter.drawLine(QLineF(row.x1, row.y1, row.x2, row.y2));
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QLineF(l.lnTop.x1, l.lnTop.y1, l.lnTop.x2, l.lnTop.y2));
        painter.drawLine(QLineF(l.lnDown.x1, l.lnDown.y1, l.lnDown.x2, l.lnDown.y2));
    }
}
