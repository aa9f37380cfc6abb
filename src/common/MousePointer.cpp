/*
 * Maps a stack of pointer codes onto Qt's override cursor. A push saves shownCode and shows the
 * new code; a pop shows the last saved one. However deep the codes nest, this code holds at most
 * one Qt override, tracked by overrideSet, so going back to code 0 takes a single restore.
 */
#include "common/MousePointer.h"

#include "common/Trace.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>

namespace {

constexpr int procPushPopMousePointer = 60101;
constexpr int deepestStack = 10;

bool switchOn = false;
bool overrideSet = false;
int shownCode = 0;
QList<int> pushed;

bool haveScreen()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void showPointer(int code)
{
    shownCode = code;
    if (code == 0) {
        if (overrideSet) {
            QGuiApplication::restoreOverrideCursor();
            overrideSet = false;
        }
        return;
    }
    if (overrideSet) {
        // A second setOverrideCursor would add to Qt's own stack, and the one restore would then
        // uncover the older cursor.
        QGuiApplication::changeOverrideCursor(QCursor(MousePointerShape(code)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(MousePointerShape(code)));
        overrideSet = true;
    }
}

} // namespace

void PushPopMousePointer(int n)
{
    TraceProcedure(procPushPopMousePointer);
    // Pops are ignored as well, so codes pushed before the switch went off stay on the stack.
    if (!switchOn || !haveScreen())
        return;
    try {
        if (n >= 0) {
            // From the default, pushing 11 saves 0 and shows the hourglass; -1 takes the 0 back
            // and removes the override.
            pushed.append(shownCode);
            while (pushed.size() > deepestStack)
                pushed.removeFirst();
            showPointer(n);
        } else if (n == -1) {
            showPointer(pushed.isEmpty() ? 0 : pushed.takeLast());
        }
    } catch (...) {
        TraceProcedure(-procPushPopMousePointer, -1, __LINE__, QStringLiteral("Mouse pointer not set"));
    }
}

void setMousePointerSwitch(bool on)
{
    switchOn = on;
}

bool mousePointerSwitch()
{
    return switchOn;
}

void ResetMousePointer()
{
    // Works whatever the switch says, unlike push and pop.
    pushed.clear();
    if (haveScreen())
        showPointer(0);
}

int currentMousePointer()
{
    return shownCode;
}

int mousePointerDepth()
{
    return int(pushed.size());
}

Qt::CursorShape MousePointerShape(int code)
{
    switch (code) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    case 99: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}
