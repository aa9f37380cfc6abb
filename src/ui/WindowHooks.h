#pragma once

#include <functional>

class QAbstractScrollArea;
class QObject;
class QWidget;
class ucLinkLabel;

// Mouse wheel and mouse-leave routing for the custom controls, by event filters. Nothing is
// hooked while window hooks are not allowed (ControlEnvironment: disableSubClassing, the
// program hidden from the task list, or shutdown begun).

// Wheel steps of a wheel delta: Round((4 x |delta| / 120) ^ sqrt(0.4)), halves to even, at
// least 1 (one notch of 120 gives 2, two notches give 4).
int WheelSteps(int delta);

// On: routes the wheel of that window to the viewport's scroll function (it moves the content
// by a number of steps), and the viewport becomes the one hooked viewport (only the last one
// hooked is served); the routing ends by itself when the viewport object is destroyed. Off:
// removes the routing and forgets it. The scroll function is not needed to switch it off.
// (ucScroller.h has the form for a ucScroller.)
void HookScrollerWheel(QObject *viewport, std::function<void(int steps)> scroll, QWidget *window, bool on);
QObject *hookedViewport();

// Scrolls by a wheel delta. Target 53: the hooked viewport (+steps for a positive delta);
// target 4: the active record list's grid, by as many line-up (positive delta) or line-down
// steps. Failures are ignored.
void ScrollByWheel(int delta, int targetKind);

// On: the wheel over that control scrolls the active record list (target 4). Off: removes it.
void HookMouseWheel(QWidget *control, bool on);
// The grid of the active record list (filled in by the record lists).
void setActiveRecordGridProvider(std::function<QAbstractScrollArea *()> provider);

// Arms one mouse-leave notification for that window (Qt delivers leave events anyway).
void TrackMouseLeave(QWidget *window);
// On: the window's mouse-leave ends the hover look of the hovered link label. Off: removes it.
void HookLinkMouseLeave(QWidget *window, bool on);
// The link label that currently shows the hover look (at most one in the process).
ucLinkLabel *hoveredLinkLabel();
void setHoveredLinkLabel(ucLinkLabel *label);
