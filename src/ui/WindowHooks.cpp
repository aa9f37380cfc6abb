/*
 * Routes mouse wheel turns and mouse leaves from hooked windows to the viewport, record grid or
 * link label that should take them. Shared event filters sit on the windows: one wheel router
 * serves the single hooked viewport, another the active record grid, and both end in
 * ScrollByWheel. A third filter tells the hovered link label when the mouse leaves. The targets
 * are held in file-wide variables, those for objects as guarded pointers that turn null when the
 * object is deleted.
 */
#include "ui/WindowHooks.h"

#include "common/Trace.h"
#include "ui/ControlEnvironment.h"
#include "ui/QuickTipGeometry.h"
#include "ui/ucLinkLabel.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

enum : int {
    procHookScrollerWheel = 3160,
    procScrollByWheel = 3161,
    procHookMouseWheel = 3162,
    procTrackMouseLeave = 3163,
    procHookLinkMouseLeave = 3164
};

enum : int { targetViewport = 53, targetRecordList = 4 };

QPointer<QObject> theHookedViewport;
std::function<void(int)> theHookedScroll;  // served only while theHookedViewport lives
QPointer<QWidget> theHookedWindow;      // the window whose wheel goes to the hooked viewport
QPointer<ucLinkLabel> theHoveredLinkLabel;
std::function<QAbstractScrollArea *()> activeGridProvider;

// Wheel messages of a hooked window go on to the window after they were routed.
class WheelRouter : public QObject
{
public:
    explicit WheelRouter(int targetKind) : m_targetKind(targetKind) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            // A sideways turn has no vertical share; WheelSteps would still make one step of it.
            if (delta != 0)
                ScrollByWheel(delta, m_targetKind);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_targetKind;
};

class LinkLeaveWatcher : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Leave) {
            // Takes back the mark that TrackMouseLeave set.
            if (QWidget *widget = qobject_cast<QWidget *>(watched))
                widget->setProperty("qvLeaveTracked", false);
            if (theHoveredLinkLabel)
                theHoveredLinkLabel->MouseLeave();
        }
        return QObject::eventFilter(watched, event);
    }
};

WheelRouter &viewportRouter()
{
    // One router serves all windows of this kind; installing the same filter again on a window
    // does not make it run twice.
    static WheelRouter router(targetViewport);
    return router;
}

WheelRouter &recordListRouter()
{
    static WheelRouter router(targetRecordList);
    return router;
}

LinkLeaveWatcher &linkLeaveWatcher()
{
    static LinkLeaveWatcher watcher;
    return watcher;
}

} // namespace

int WheelSteps(int delta)
{
    // The steps grow more slowly than the turn: a delta of 120 gives 4 to the power 0.632, about
    // 2.4, and 240 gives about 3.7, before rounding. Even the smallest turn gives one step.
    const double raw = std::pow(4.0 * std::abs(delta) / 120.0, std::sqrt(0.4));
    return std::max(1, QuickTipGeometry::nearest(raw));
}

void HookScrollerWheel(QObject *viewport, std::function<void(int steps)> scroll, QWidget *window, bool on)
{
    TraceProcedure(procHookScrollerWheel);
    if (!window || !WindowHooksAllowed())
        return;
    if (on) {
        // Only the last one hooked is served: the window hooked before stops routing.
        if (theHookedWindow && theHookedWindow != window)
            theHookedWindow->removeEventFilter(&viewportRouter());
        window->installEventFilter(&viewportRouter());
        theHookedViewport = viewport;
        theHookedScroll = std::move(scroll);
        theHookedWindow = window;
    } else {
        window->removeEventFilter(&viewportRouter());
        // Unhooking a viewport that was replaced in the meantime leaves the newer viewport and its
        // callback set.
        if (theHookedViewport == viewport) {
            theHookedViewport = nullptr;
            theHookedScroll = nullptr;
            theHookedWindow = nullptr;
        }
    }
}

QObject *hookedViewport()
{
    return theHookedViewport;
}

void ScrollByWheel(int delta, int targetKind)
{
    TraceProcedure(procScrollByWheel);
    const int steps = WheelSteps(delta);
    if (targetKind == targetViewport) {
        // The sign carries the direction, positive for a positive delta; the callback decides what
        // a step is.
        if (theHookedViewport && theHookedScroll)
            theHookedScroll(delta > 0 ? steps : -steps);
    } else if (targetKind == targetRecordList) {
        // The grid is asked for at each turn, so a change of grid needs no new hook.
        QAbstractScrollArea *grid = activeGridProvider ? activeGridProvider() : nullptr;
        if (!grid)
            return;
        const auto action = delta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
        // Single steps leave the distance and the end stops to the scroll bar.
        for (int i = 0; i < steps; ++i)
            grid->verticalScrollBar()->triggerAction(action);
    }
}

void HookMouseWheel(QWidget *control, bool on)
{
    TraceProcedure(procHookMouseWheel);
    if (!control || !WindowHooksAllowed())
        return;
    if (on)
        control->installEventFilter(&recordListRouter());
    else
        control->removeEventFilter(&recordListRouter());
}

void setActiveRecordGridProvider(std::function<QAbstractScrollArea *()> provider)
{
    activeGridProvider = std::move(provider);
}

void TrackMouseLeave(QWidget *window)
{
    TraceProcedure(procTrackMouseLeave);
    if (!window) {
        TraceProcedure(-procTrackMouseLeave, 5, __LINE__, QStringLiteral("No window to track."));
        return;
    }
    // Only sets a mark on the window; the leave itself is seen by the filter of
    // HookLinkMouseLeave.
    window->setProperty("qvLeaveTracked", true);
}

void HookLinkMouseLeave(QWidget *window, bool on)
{
    TraceProcedure(procHookLinkMouseLeave);
    if (!window || !ControlsMayPrepare())
        return;
    if (on)
        window->installEventFilter(&linkLeaveWatcher());
    else
        window->removeEventFilter(&linkLeaveWatcher());
}

ucLinkLabel *hoveredLinkLabel()
{
    // Null once the label is deleted.
    return theHoveredLinkLabel;
}

void setHoveredLinkLabel(ucLinkLabel *label)
{
    theHoveredLinkLabel = label;
}
