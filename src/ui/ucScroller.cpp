/*
 * Scrolls a host's child widgets inside a viewport, keeping their positions in twips while Qt
 * places them in whole pixels. Wheel turns, bar drags, resizes and host requests that move or
 * re-place the content go through moveContent, which measures the children, lets the geometry
 * rules correct the distances, shifts the children and sets the bars from a second measurement.
 * These paths share m_rules and m_content, and m_content is only as recent as the last measure(),
 * so each path measures before it asks the rules for a distance.
 */
#include "ui/ucScroller.h"

#include "common/Trace.h"
#include "ui/ControlEnvironment.h"
#include "ui/WindowHooks.h"
#include "ui/WindowsColour.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

enum : int {
    procScrollEvent = 3150,
    procUpdateObjectLocations = 3151,
    procSetObjectLocation = 3152,
    procInitScroller = 3153,
    procScrollerResize = 3154,
    procVerticalBar = 3155,
    procHorizontalBar = 3156
};

// 1440 twips to the inch at 96 pixels to the inch give 15. The factor is fixed, so the 255 twips
// of a bar are always 17 pixels.
constexpr int twipsPerPixel = 15;
constexpr int barThickness = 255;   // twips

int toPixels(double twips)
{
    return qRound(twips / twipsPerPixel);
}

// A child's left in twips: the exact value the viewport last gave it, unless the host has
// moved the child since.
int leftTwips(const QWidget *child)
{
    // Pixels alone would lose the fraction: a left of 100 twips is shown at pixel 7, which reads
    // back as 105. The kept 100 is used as long as the child still stands at pixel 7.
    const QVariant kept = child->property("qvLeftTwips");
    if (kept.isValid() && toPixels(kept.toInt()) == child->x())
        return kept.toInt();
    return child->x() * twipsPerPixel;
}

} // namespace

ucScroller::ucScroller(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ucScroller"));
    setAutoFillBackground(true);
    setBackgroundColor(0x908080);   // red 128, green 128, blue 144
    m_vScrollBar = new QScrollBar(Qt::Vertical, this);
    m_vScrollBar->setObjectName(QStringLiteral("vScrollBar"));
    // The range is set once, here; refreshBars changes only steps, value and enabling, and the
    // rules translate between bar values and twips.
    m_vScrollBar->setRange(0, ScrollerGeometry::verticalMaximum);
    m_hScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_hScrollBar->setObjectName(QStringLiteral("hScrollBar"));
    m_hScrollBar->setRange(0, ScrollerGeometry::horizontalMaximum);
    m_picMask = new QWidget(this);
    m_picMask->setObjectName(QStringLiteral("picMask"));
    m_picMask->setAutoFillBackground(true);
    m_picMask->resize(toPixels(315), toPixels(315));
    // The thickness is needed before the first layout, because ClientWidth and ClientHeight
    // subtract it and resizeEvent can return before it sets the bars' geometry.
    m_vScrollBar->resize(toPixels(barThickness), m_vScrollBar->height());
    m_hScrollBar->resize(m_hScrollBar->width(), toPixels(barThickness));
    m_vScrollBar->setEnabled(false);
    m_hScrollBar->setEnabled(false);
    connect(m_vScrollBar, &QScrollBar::valueChanged, this, &ucScroller::verticalBarMoved);
    connect(m_hScrollBar, &QScrollBar::valueChanged, this, &ucScroller::horizontalBarMoved);
    // Without tracking, Qt reports moves only while a button is held down.
    setMouseTracking(true);
}

int ucScroller::ClientWidth() const
{
    // The bar's width is taken off even while the bar is disabled: 300 pixels give 4500 - 255 - 60
    // = 4185 twips. A very narrow viewport gives a negative result.
    return width() * twipsPerPixel - m_vScrollBar->width() * twipsPerPixel - 60;
}

int ucScroller::ClientHeight() const
{
    return height() * twipsPerPixel - m_hScrollBar->height() * twipsPerPixel - 60;
}

void ucScroller::setBackgroundColor(qint32 vNewColor)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColourFromNumber(vNewColor));
    setPalette(pal);
}

double ucScroller::logicalTop(const QWidget *child)
{
    bool ok = false;
    const double top = child->property("Tag").toString().trimmed().toDouble(&ok);
    return ok ? top : 0;
}

// Leaves out the viewport's own parts and child windows such as dialogs. Hidden children stay in
// the list, so callers must deal with them.
QList<QWidget *> ucScroller::contentChildren() const
{
    QList<QWidget *> children;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != m_vScrollBar && child != m_hScrollBar && child != m_picMask && !child->isWindow())
            children << child;
    }
    return children;
}

void ucScroller::measure()
{
    m_rules.clientWidth = ClientWidth();
    m_rules.clientHeight = ClientHeight();
    QList<ScrollerChild> boxes;
    for (const QWidget *child : contentChildren()) {
        // isHidden() asks about the child itself, so children also count while the viewport is not
        // shown yet.
        boxes << ScrollerChild{logicalTop(child), leftTwips(child), child->width() * twipsPerPixel,
                               child->height() * twipsPerPixel, !child->isHidden()};
    }
    m_content = m_rules.measure(boxes);
}

void ucScroller::refreshBars()
{
    const ScrollerBar vertical = m_rules.verticalBar(m_content);
    const ScrollerBar horizontal = m_rules.horizontalBar(m_content);
    // setValue emits valueChanged at once; the flag makes the two bar handlers return, otherwise
    // every refresh would be taken for a drag and move the content again.
    m_bSettingBar = true;
    // Children the host added later are stacked above the bars, so the bars are raised again on
    // each refresh.
    m_vScrollBar->raise();
    m_vScrollBar->setEnabled(vertical.enabled);
    if (vertical.enabled) {
        m_vScrollBar->setPageStep(vertical.largeChange);
        m_vScrollBar->setSingleStep(qMax(1, vertical.smallChange));
        m_vScrollBar->setValue(vertical.value);
    }
    m_hScrollBar->raise();
    m_hScrollBar->setEnabled(horizontal.enabled);
    if (horizontal.enabled) {
        m_hScrollBar->setPageStep(horizontal.largeChange);
        m_hScrollBar->setSingleStep(qMax(1, horizontal.smallChange));
        m_hScrollBar->setValue(horizontal.value);
    }
    m_bSettingBar = false;
}

// Both arguments go in as wishes and come out as the distances applied. Two zeros still matter,
// since clampMove may correct them to put the content back in place.
void ucScroller::moveContent(int &dV, int &dH)
{
    measure();
    m_rules.clampMove(m_content, dV, dH);
    for (QWidget *child : contentChildren()) {
        if (child->isHidden())
            continue;
        const double top = logicalTop(child) + dV;
        const int left = leftTwips(child) + dH;
        child->setProperty("Tag", QString::number(top, 'g', 12));
        child->setProperty("qvLeftTwips", left);
        // Pixels are derived from the twips total, so rounding does not add up: ten moves of 10
        // twips end at pixel 7, not 10.
        child->move(toPixels(left), toPixels(top));
    }
    // The children have moved, so the bars need a new measurement.
    measure();
    refreshBars();
    m_picMask->raise();
}

void ucScroller::UpdateObjectLocations(int &reqVerScrollDistance, int &reqHorScrollDistance)
{
    TraceProcedure(procUpdateObjectLocations);
    moveContent(reqVerScrollDistance, reqHorScrollDistance);
}

void ucScroller::UpdateObjectLocations()
{
    int dV = 0;
    int dH = 0;
    UpdateObjectLocations(dV, dH);
}

// The argument changes its unit: it arrives as wheel steps and leaves as the applied twips, 0 when
// nothing was moved.
void ucScroller::ScrollEvent(int &lScrollDistance)
{
    TraceProcedure(procScrollEvent);
    measure();
    int distance = 0;
    switch (m_rules.wheelDistance(m_content, lScrollDistance, distance)) {
    case ScrollerGeometry::Wheel::Ignore:
        lScrollDistance = 0;
        return;
    case ScrollerGeometry::Wheel::RefreshOnly:
        lScrollDistance = 0;
        refreshBars();
        return;
    case ScrollerGeometry::Wheel::Move:
        break;
    }
    int dH = 0;
    moveContent(distance, dH);
    lScrollDistance = distance;
    emit VScroll(distance);
}

void ucScroller::SetObjectLocation(QWidget *reqObject, std::optional<double> reqTopPos,
                                   std::optional<double> reqLeftPos)
{
    TraceProcedure(procSetObjectLocation);
    int dV = 0;
    int dH = 0;
    // The distance worked out for one child moves the whole content: a child at 1200 asked to
    // stand at 300 gives -900 for all visible children, before correction. A null or foreign
    // object leaves both distances 0.
    if (reqObject && contentChildren().contains(reqObject)) {
        if (reqTopPos)
            dV = qRound(*reqTopPos - logicalTop(reqObject));
        if (reqLeftPos)
            dH = qRound(*reqLeftPos - leftTwips(reqObject));
    }
    UpdateObjectLocations(dV, dH);
}

void ucScroller::InitScroller(int leftPad, int topPad, int rightPad, int bottomPad, int horAlign, int verAlign,
                              double scrFactor)
{
    TraceProcedure(procInitScroller);
    m_rules.leftPad = leftPad;
    m_rules.topPad = topPad;
    m_rules.rightPad = rightPad;
    m_rules.bottomPad = bottomPad;
    m_rules.horAlign = horAlign;
    m_rules.verAlign = verAlign;
    m_rules.scrFactor = scrFactor;
    UpdateObjectLocations();
}

void ucScroller::verticalBarMoved(int value)
{
    if (m_bSettingBar)
        return;
    TraceProcedure(procVerticalBar);
    measure();
    if (m_rules.insideVertically(m_content))
        return;
    // The bar reports a position, while moveContent needs the distance from where the content
    // stands now, hence the measurement above.
    int dV = m_rules.verticalDragDistance(m_content, value);
    int dH = 0;
    // The bar keeps the place the user dragged it to.
    moveContent(dV, dH);
    emit VScroll(dV);
}

void ucScroller::horizontalBarMoved(int value)
{
    if (m_bSettingBar)
        return;
    TraceProcedure(procHorizontalBar);
    measure();
    if (m_rules.insideHorizontally(m_content))
        return;
    int dV = 0;
    int dH = m_rules.horizontalDragDistance(m_content, value);
    moveContent(dV, dH);
}

void ucScroller::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!ControlsMayPrepare())
        return;
    TraceProcedure(procScrollerResize);
    const int W = width() * twipsPerPixel;
    const int H = height() * twipsPerPixel;
    m_vScrollBar->setGeometry(toPixels(W - barThickness - 60), 0, toPixels(barThickness),
                              toPixels(qMax(0, H - 60 - barThickness)));
    m_hScrollBar->setGeometry(0, toPixels(H - barThickness - 60), toPixels(qMax(0, W - 60 - barThickness)),
                              toPixels(barThickness));
    // The mask fills the corner where the bars end: 255 twips of bar and 60 of margin make its
    // 315.
    m_picMask->move(m_hScrollBar->x() + m_hScrollBar->width(), m_vScrollBar->y() + m_vScrollBar->height());
    UpdateObjectLocations();
}

void ucScroller::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    HookScrollerWheel(this, this, true);
}

void ucScroller::hideEvent(QHideEvent *event)
{
    HookScrollerWheel(this, this, false);
    QWidget::hideEvent(event);
}

void ucScroller::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(int(event->buttons()), int(event->modifiers()), event->position().x() * twipsPerPixel,
                   event->position().y() * twipsPerPixel);
}

void ucScroller::mouseReleaseEvent(QMouseEvent *event)
{
    // A release on the viewport's own background is its click.
    emit MouseClick(int(event->button()), event->position().x() * twipsPerPixel,
                    event->position().y() * twipsPerPixel);
}

void ucScroller::wheelEvent(QWheelEvent *event)
{
    // The hooked wheel already scrolled the content; the turn stops here.
    event->accept();
}

void HookScrollerWheel(ucScroller *viewport, QWidget *window, bool on)
{
    std::function<void(int)> scroll;
    // ScrollEvent writes the applied distance into its argument; here that only changes the
    // lambda's own copy of steps.
    if (viewport)
        scroll = [viewport](int steps) { viewport->ScrollEvent(steps); };
    HookScrollerWheel(viewport, std::move(scroll), window, on);
}
