/*
 * Starts a private X server and, if asked, a window manager as child processes, plays a user's
 * input into it through xdotool, and reads pixels back from the screen. start() has to succeed
 * before startWindowManager(), because it stores the display name that the window manager is
 * given. The input functions are static and know no display: xdotool inherits DISPLAY from the
 * process that calls them. They all end in one helper, which waits for the tool and then turns the
 * event loop, so the effects are in place on return.
 */
#include "XSession.h"

#include "WindowShots.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace {

// What the program needs to take in what xdotool sent: the events, and the paint after them.
constexpr int settleMs = 150;

// Runs one xdotool command to its end. A failure only gives a warning and no return value, so a
// test notices lost input through its own later checks.
void xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // This is also false when xdotool cannot be started at all; the kill then has nothing to do
    // and the same warning appears.
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished(1000);
        qWarning("xdotool %s did not finish", qPrintable(arguments.join(QLatin1Char(' '))));
    } else if (tool.exitCode() != 0) {
        qWarning("xdotool %s: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 qPrintable(QString::fromLocal8Bit(tool.readAllStandardError())));
    }
    // The waits above turn no event loop, so the program under test handles the input that was
    // sent here at the earliest.
    QTest::qWait(settleMs);
}

// The server takes the test input in order, so a move is in place before the next press;
// "--sync" is not used, since it waits for ever when the pointer is already there.
QStringList moveArguments(const QPoint &global)
{
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

} // namespace

// Ends the window manager before the server it is a client of. Each process gets 3 s to end by
// itself and 1 s after the kill, so this takes about 8 s at worst.
XSession::~XSession()
{
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(3000)) {
            m_windowManager.kill();
            m_windowManager.waitForFinished(1000);
        }
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(1000);
        }
    }
}

bool XSession::toolsInstalled(QString *reason)
{
    QStringList missing;
    for (const QString &tool : {QStringLiteral("Xvfb"), QStringLiteral("xdotool")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    }
    if (!missing.isEmpty() && reason)
        *reason = missing.join(QStringLiteral(" and ")) + QStringLiteral(" not installed (scripts/install-deps adds them)");
    return missing.isEmpty();
}

// Needs a display name from start(). The new DISPLAY goes into a copy of the environment, so this
// process keeps its own.
bool XSession::startWindowManager(QString *reason)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (program.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("openbox not installed (scripts/install-deps adds it)");
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(env);
    // Both channels are merged so that the message for an early end holds whatever openbox wrote,
    // on either of them.
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(program, {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(5000)) {
        if (reason)
            *reason = QStringLiteral("openbox does not start: ") + m_windowManager.errorString();
        return false;
    }
    // It has taken the screen once it still runs a moment later.
    QTest::qWait(800);
    if (m_windowManager.state() != QProcess::Running) {
        if (reason)
            *reason = QStringLiteral("openbox ended: ") + QString::fromLocal8Bit(m_windowManager.readAll());
        return false;
    }
    return true;
}

bool XSession::start(QString *reason)
{
    // The server writes the number of the display it found free once it takes clients.
    m_server.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // The number is read from standard output, so the server's messages on the other channel must
    // not get into it; they serve as the reason when the start fails.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start();
    if (!m_server.waitForStarted(5000)) {
        if (reason)
            *reason = QStringLiteral("Xvfb does not start: ") + m_server.errorString();
        return false;
    }
    QByteArray written;
    QElapsedTimer waited;
    waited.start();
    // A read may bring just part of the number, so the loop goes on to the line break: "9" and
    // then "9\n" make 99, display ":99". It also ends after 15 s or when the server ends.
    while (!written.contains('\n') && waited.elapsed() < 15000 && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(500);
        written += m_server.readAllStandardOutput();
    }
    bool ok = false;
    // Empty text does not convert either, so a time-out and an early end of the server are both
    // reported below.
    const int number = written.trimmed().toInt(&ok);
    if (!ok) {
        if (reason)
            *reason = QStringLiteral("Xvfb does not come up: ")
                      + QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed().left(300);
        return false;
    }
    m_display = QLatin1Char(':') + QString::number(number);
    return true;
}

void XSession::moveTo(const QPoint &global)
{
    xdotool(moveArguments(global));
}

void XSession::click(const QPoint &global, int button)
{
    xdotool(moveArguments(global) << QStringLiteral("click") << QString::number(button));
}

void XSession::doubleClick(const QPoint &global)
{
    xdotool(moveArguments(global) << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("2")
                                  << QStringLiteral("--delay") << QStringLiteral("80") << QStringLiteral("1"));
}

void XSession::drag(const QPoint &from, const QPoint &to)
{
    // The pointer rests over the start first, as a hand does: the program shows what a press
    // there would do.
    xdotool(moveArguments(from));
    QStringList steps = moveArguments(from) << QStringLiteral("mousedown") << QStringLiteral("1");
    constexpr int stepCount = 6;
    // The steps divide the way evenly: from x 100 to x 160 they are 110, 120 and so on, and the
    // sixth is exactly `to`, where the button is released.
    for (int i = 1; i <= stepCount; ++i)
        steps << moveArguments(from + (to - from) * i / stepCount);
    steps << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(steps);
}

void XSession::keys(const QStringList &names)
{
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + names);
}

void XSession::type(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

QPoint XSession::centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

QImage XSession::screen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

void XSession::shot(const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/xwalk");
    QDir().mkpath(folder);
    QVERIFY(screen().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

bool XSession::shownOnScreen(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    // The window paints the widget on its own background; the widget alone would not.
    QWidget *window = widget->window();
    const QImage shown = screen();
    const QImage own = window->grab().toImage();
    const QPoint inWindow = widget->mapTo(window, QPoint(0, 0));
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    constexpr int grid = 12;
    int samples = 0;
    int matches = 0;
    for (int i = 0; i < grid; ++i) {
        for (int j = 0; j < grid; ++j) {
            // The points are the centres of 12 by 12 equal cells: a width of 240 gives x 10, 30
            // and so on to 230, never the very edge.
            const QPoint local((2 * i + 1) * widget->width() / (2 * grid), (2 * j + 1) * widget->height() / (2 * grid));
            const QPoint global = origin + local;
            // Points outside the window's picture or the screen are left out, not counted as
            // misses, so a widget partly off the screen is judged by the rest.
            if (!own.rect().contains(inWindow + local) || !shown.rect().contains(global))
                continue;
            ++samples;
            if (QvTest::nearColour(own.pixelColor(inWindow + local), shown.pixelColor(global), 40))
                ++matches;
        }
    }
    // With all 144 points sampled, 130 matches pass (1300 >= 1296) and 129 do not. A widget
    // without one usable point counts as not shown.
    return samples > 0 && matches * 10 >= samples * 9;
}
