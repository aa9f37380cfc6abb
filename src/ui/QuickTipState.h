#pragma once

// The help balloon's hover state machine, without timers of its own: it says which timer
// runs with which interval, and the balloon window starts and stops real timers to match.
class QuickTipState
{
public:
    enum { Idle = 0, ShowPending = 1, Open = 5 };
    static constexpr int showInterval = 500;
    static constexpr int openInterval = 60000;
    static constexpr int leaveInterval = 500;

    int tipState() const { return m_tipState; }
    bool showTimerRunning() const { return m_showRunning; }
    bool hideTimerRunning() const { return m_hideRunning; }
    int hideInterval() const { return m_hideInterval; }
    // How often each timer was (re)started; a timer that runs on unchanged keeps its count,
    // so the window restarts its real timer only when the count moved.
    int showStarts() const { return m_showStarts; }
    int hideStarts() const { return m_hideStarts; }

    // The mouse moved over the owner button (its coordinates) or the balloon (-1, -1).
    // Only while mouse-sensitive and the host enabled; a repeated position above 0 is ignored.
    void mouseMoveInside(double x, double y, bool mouseSensitive, bool hostEnabled);
    // The mouse moved elsewhere on the host form (only while mouse-sensitive).
    void mouseMoveOutside(bool mouseSensitive);
    // The show timer elapsed: true when the balloon is to open now.
    bool showTimerElapsed(bool mouseSensitive);
    // The balloon opened: hide timer 60 s.
    void opened();
    // The balloon closed or collapsed: both timers stop.
    void closed();

private:
    int m_tipState = Idle;
    bool m_showRunning = false;
    bool m_hideRunning = false;
    int m_hideInterval = openInterval;
    double m_lastMoveX = 0;
    double m_lastMoveY = 0;
    int m_showStarts = 0;
    int m_hideStarts = 0;
};
