#pragma once

#include <Qt>

// The screen mouse pointer as a stack: busy work pushes the hourglass and pops it when done.
// Pointer codes: 0 default, 1 arrow, 2 cross, 3 text beam, 5 size all, 6 size NE-SW, 7 size N-S,
// 8 size NW-SE, 9 size W-E, 10 up arrow, 11 hourglass, 12 no drop, 13 arrow with hourglass,
// 14 arrow with question mark, 99 custom (shown as the pointing hand).

// n >= 0 pushes the current pointer (at most 10 kept, the oldest dropped) and shows pointer n;
// -1 pops the last pushed pointer and shows it again, or the default when none is left.
// Does nothing while the pointer switch is off or without a graphical application.
void PushPopMousePointer(int n);
// The switch turned on once the program has started (and off while the global tick works).
void setMousePointerSwitch(bool on);
bool mousePointerSwitch();
// Shows the default pointer and forgets the stack (the error path of the trace).
void ResetMousePointer();
// The pointer shape of a code (an unknown code: the arrow); controls show their own pointer with it.
Qt::CursorShape MousePointerShape(int code);
// The code of the pointer shown now, and the depth of the stack (tests).
int currentMousePointer();
int mousePointerDepth();
