/*
 * Shows a text that reacts to the mouse like a hyperlink. The inner label receives the mouse
 * events, so the control watches it through an event filter: a move turns on the hover look, a
 * left release raises Click. The hovered label is kept in one place shared by all link labels, set
 * in labelMouseMove and cleared in MouseLeave or on destruction. Without the hook from
 * StartMouseHover there is no hover look, but clicks still work.
 */
#include "ui/ucLinkLabel.h"

#include "common/Trace.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/WindowHooks.h"
#include "ui/WindowsColour.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

enum : int {
    procLinkStartHover = 3170,
    procLinkStopHover = 3171,
    procLinkMouseMove = 3172,
    procLinkResize = 3173,
    procLinkClick = 3174,
    procLinkAutoSize = 3175,
    procLinkCaption = 3176
};

// The underline doubles as the record of the hover state: isHoverLook reads it back from the font.
void applyLook(QLabel *label, bool hover)
{
    QFont font = label->font();
    font.setUnderline(hover);
    label->setFont(font);
    SurfaceColours::paintText(label, hover ? ColourFromNumber(ucLinkLabel::hoverColourBgr) : QColor(Qt::black));
}

} // namespace

ucLinkLabel::ucLinkLabel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ucLinkLabel"));
    m_lblText = ShownText::newLabel(QStringLiteral("Label1"), this);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    // Without tracking, moves would arrive only while a mouse button is held down.
    m_lblText->setMouseTracking(true);
    m_lblText->setAutoFillBackground(true);
    m_lblText->installEventFilter(this);
    applyLook(m_lblText, false);
    if (ControlsMayPrepare()) {
        const QPixmap hand = imgIconStore16px().image(QStringLiteral("hand"));
        m_lblText->setCursor(hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 0, 0));
        StartMouseHover();
    }
}

ucLinkLabel::~ucLinkLabel()
{
    StopMouseHover();
}

void ucLinkLabel::setAutoSize(bool autoSize)
{
    TraceProcedure(procLinkAutoSize);
    // Set before the resize below, because resizeEvent stretches the label over the control when
    // this is false.
    m_autoSize = autoSize;
    if (autoSize)
        m_lblText->adjustSize();
    resize(m_lblText->size());
}

void ucLinkLabel::setCaption(const QString &caption)
{
    TraceProcedure(procLinkCaption);
    m_lblText->setText(caption);
    if (m_autoSize)
        m_lblText->adjustSize();
}

QString ucLinkLabel::caption() const
{
    return m_lblText->text();
}

void ucLinkLabel::StartMouseHover()
{
    TraceProcedure(procLinkStartHover);
    if (controlEnvironment().disableSubClassing || m_bIsHooked)
        return;
    HookLinkMouseLeave(this, true);
    m_bIsHooked = true;
}

void ucLinkLabel::StopMouseHover()
{
    TraceProcedure(procLinkStopHover);
    if (controlEnvironment().disableSubClassing)
        return;
    if (m_bIsHooked) {
        HookLinkMouseLeave(this, false);
        m_bIsHooked = false;
    }
    // A destroyed label must not stay behind as the hovered one: the pointer would dangle and
    // labelMouseMove would keep every other link label from lighting up.
    if (hoveredLinkLabel() == this)
        setHoveredLinkLabel(nullptr);
}

void ucLinkLabel::MouseLeave()
{
    applyLook(m_lblText, false);
    setHoveredLinkLabel(nullptr);
}

bool ucLinkLabel::isHoverLook() const
{
    return m_lblText->font().underline();
}

void ucLinkLabel::labelMouseMove()
{
    TraceProcedure(procLinkMouseMove);
    // A hovered label that is already set may be this one, so tracking and look are applied once
    // per visit and not on each move.
    if (!m_bIsHooked || hoveredLinkLabel())
        return;
    TrackMouseLeave(this);
    setHoveredLinkLabel(this);
    applyLook(m_lblText, true);
}

bool ucLinkLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lblText) {
        if (event->type() == QEvent::MouseMove) {
            labelMouseMove();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The label keeps receiving the mouse after a press, so a release can come from
            // outside it; dragging off the link before letting go therefore raises no Click.
            if (mouse->button() == Qt::LeftButton && m_lblText->rect().contains(mouse->position().toPoint())) {
                TraceProcedure(procLinkClick);
                emit Click();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucLinkLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    TraceProcedure(procLinkResize);
    if (!m_autoSize)
        m_lblText->setGeometry(0, 0, width(), height());
    if (ControlsMayPrepare() && window()) {
        QPalette pal = m_lblText->palette();
        pal.setColor(QPalette::Window, window()->palette().color(QPalette::Window));
        m_lblText->setPalette(pal);
        // Reapplied with the current state, so a resize under the mouse keeps the underline.
        applyLook(m_lblText, isHoverLook());
    }
}
