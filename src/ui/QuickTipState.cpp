/*
 * Tracks whether the help balloon is idle, about to open or open, and which timer should be
 * running. Movement inside arms the show timer, its end asks for the balloon, and opened() hands
 * over to the hide timer. From then on movement inside renews the long countdown and movement
 * outside shortens it, until closed() resets both.
 */
#include "ui/QuickTipState.h"

void QuickTipState::mouseMoveInside(double x, double y, bool mouseSensitive, bool hostEnabled)
{
    if (!mouseSensitive || !hostEnabled)
        return;
    if (x > 0 && y > 0) {
        if (x == m_lastMoveX && y == m_lastMoveY)
            return;     // a resting mouse does not restart the timers
        m_lastMoveX = x;
        m_lastMoveY = y;
    }
    // ShowPending matches neither branch, so further movement does not put off the opening.
    if (m_tipState == Idle) {
        m_showRunning = true;
        ++m_showStarts;
        m_tipState = ShowPending;
    } else if (m_tipState == Open) {
        m_showRunning = false;
        m_hideInterval = openInterval;
        m_hideRunning = true;
        ++m_hideStarts;
    }
}

void QuickTipState::mouseMoveOutside(bool mouseSensitive)
{
    if (!mouseSensitive)
        return;
    if (m_tipState == ShowPending) {
        m_showRunning = false;
        m_tipState = Idle;
    } else if (m_tipState == Open && m_hideInterval > leaveInterval) {
        // A running half-second countdown is not restarted.
        m_showRunning = false;
        m_hideInterval = leaveInterval;
        m_hideRunning = true;
        ++m_hideStarts;
    }
}

// Leaves the state alone: the caller must report opened(), or the state stays ShowPending and
// movement inside arms nothing.
bool QuickTipState::showTimerElapsed(bool mouseSensitive)
{
    m_showRunning = false;
    return mouseSensitive && m_tipState != Open;
}

void QuickTipState::opened()
{
    m_tipState = Open;
    m_showRunning = false;
    m_hideInterval = openInterval;
    m_hideRunning = true;
    ++m_hideStarts;
}

void QuickTipState::closed()
{
    m_tipState = Idle;
    m_showRunning = false;
    m_hideRunning = false;
}
