// The desktop's tray while the program runs, with a real tray host (trayer, an X11 system tray
// of the XEmbed kind) on an X server of its own: the tray host ends while the main window rests
// in the tray, and the window comes back; the host starts again, and the icon returns to it.
//
// Without Xvfb, xdotool or trayer the case skips with why.

#include "StartupFixture.h"
#include "TestMain.h"
#include "XSession.h"

#include "common/AppRunning.h"
#include "mainwindow/frmMain.h"
#include "system/Environment.h"
#include "ui/ControlEnvironment.h"
#include "ui/TrayPresence.h"
#include "users/CurrentUser.h"

#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>

using namespace StartupTest;

namespace {

// Starts the tray host on the display of this process; false when it does not come up.
bool startTrayHost(QProcess &host)
{
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStandardPaths::findExecutable(QStringLiteral("trayer")),
               {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"), QStringLiteral("120"),
                QStringLiteral("--heighttype"), QStringLiteral("pixel"), QStringLiteral("--height"), QStringLiteral("28")});
    return host.waitForStarted(5000);
}

void endTrayHost(QProcess &host)
{
    host.terminate();
    if (!host.waitForFinished(5000)) {
        host.kill();
        host.waitForFinished(1000);
    }
}

} // namespace

class tst_app_tray : public QObject
{
    Q_OBJECT

private slots:
    void windowComesBackWhenTheTrayGoes();
};

void tst_app_tray::windowComesBackWhenTheTrayGoes()
{
    if (!isOwnProcessRun()) {
        QString reason;
        if (!XSession::toolsInstalled(&reason))
            QSKIP(qPrintable(reason));
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            QSKIP("trayer is not installed (scripts/install-deps adds it)");
        XSession server;
        if (!server.start(&reason))
            QSKIP(qPrintable(reason));
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), server.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const ProcessResult run = runInOwnProcess(QString(), 60000, env);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
        return;
    }
    setAppRunning(true);
    setLoginSucceeded(true);
    environmentValues() = EnvironmentValues();
    QProcess host;
    QVERIFY(startTrayHost(host));
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);

    frmMain window(false);
    window.ShowMainWindow();
    QVERIFY(window.trayPresence()->available());
    QVERIFY(window.sysTray()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window.sysTray()->geometry().isEmpty(), 5000);
    window.MinimizeToTray();
    QVERIFY(window.restingInTray());
    QTRY_VERIFY(!window.isVisible());
    XSession::shot(QStringLiteral("tray-1-resting-in-the-tray"));

    // The tray host ends: the window, which could not be reached any more, is shown again.
    endTrayHost(host);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 5000);
    QVERIFY(!window.restingInTray());
    QVERIFY(!window.isMinimized());
    QVERIFY(!window.trayPresence()->available());
    QVERIFY(controlEnvironment().shownInTaskList);
    XSession::shot(QStringLiteral("tray-2-tray-gone-window-shown"));
    // Without a tray, the window minimises instead of hiding.
    window.MinimizeToTray();
    QVERIFY(!window.restingInTray());
    window.Restore();

    // A tray host starts again: the icon returns to it, and the window can rest there again.
    QVERIFY(startTrayHost(host));
    QTRY_VERIFY_WITH_TIMEOUT(window.trayPresence()->available(), 10000);
    QVERIFY(window.sysTray()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window.sysTray()->geometry().isEmpty(), 5000);
    XSession::shot(QStringLiteral("tray-3-tray-back"));
    window.MinimizeToTray();
    QVERIFY(window.restingInTray());
    QTRY_VERIFY(!window.isVisible());
    window.Unload();
    endTrayHost(host);
}

QV_TEST_MAIN(tst_app_tray)
#include "tst_app_tray.moc"
