#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

class QWidget;

// A private X server for a walk through the real program, and a user's hands on it: the
// pointer and the keyboard driven by xdotool at global screen positions, and pictures of the
// whole screen.
class XSession
{
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // True when Xvfb and xdotool are installed; otherwise false with what is missing.
    static bool toolsInstalled(QString *reason);
    // Starts Xvfb on a display it finds free itself (1280 by 1024, 24 bits, no TCP), waits
    // until it takes clients; false with the reason when it does not come up.
    bool start(QString *reason);
    // ":N" once started.
    QString display() const { return m_display; }
    // Starts openbox on the display, so that windows get frames and the window manager's
    // stacking and close (Alt+F4) as on a desktop; false with the reason when it is not
    // installed or does not come up.
    bool startWindowManager(QString *reason);

    // ---- input, in the process that runs on the display (DISPLAY set) ------------------------
    // Each waits until xdotool has sent it, then lets the program handle what arrived.
    static void moveTo(const QPoint &global);
    static void click(const QPoint &global, int button = 1);
    static void doubleClick(const QPoint &global);
    // Presses the left button at `from`, moves in steps to `to`, releases there.
    static void drag(const QPoint &from, const QPoint &to);
    // Key names as xdotool reads them ("Return", "ctrl+a", "ctrl+s").
    static void keys(const QStringList &names);
    static void type(const QString &text);
    // The middle of the widget on the screen.
    static QPoint centreOf(const QWidget *widget);

    // The whole screen as the X server shows it.
    static QImage screen();
    // Saves the whole screen as <build>/screenshots/xwalk/<name>.png.
    static void shot(const QString &name);
    // True when the screen shows the widget as its window paints it: at least 90 % of a grid of
    // sample points match (nothing covers it, it is drawn where it says it is).
    static bool shownOnScreen(QWidget *widget);

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};
