// The main window as the start-up uses it: loaded hidden, resting in the tray or minimised
// after a "/tray" start, brought back by "RESTORE" through the command channel, its placement
// kept in twips, a close for good announced once.

#include "TestMain.h"
#include "WindowShots.h"

#include "mainwindow/frmMain.h"
#include "system/Environment.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"
#include "transfer/channel/ddeServer.h"
#include "ui/ControlEnvironment.h"
#include "ui/GuiPrompt.h"
#include "ui/TwipsConversion.h"
#include "users/CurrentUser.h"
#include "users/UserPreferencesHook.h"
#include "users/dbUser.h"

#include <QDialog>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// Sends the texts to the main window's receiver from another thread, as another program does;
// the result arrives in `status` once every text was acknowledged.
std::thread sendFromAnotherProgram(const QStringList &texts, std::atomic<int> &status)
{
    const QString path = QuorvelNotifyServerPath();
    return std::thread([path, texts, &status] { status = ddeSender::execute(path, texts); });
}

} // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        environmentValues() = EnvironmentValues();
        controlEnvironment() = ControlEnvironment();
        // A user is logged on: restoring asks for no login.
        setLoginSucceeded(true);
    }

    void loadsHiddenWithItsPlacement()
    {
        EnvironmentValues &env = environmentValues();
        env.initFormPosX = 1500;
        env.initFormPosY = 750;
        env.initFormWidth = 9000;
        env.initFormHeight = 6000;
        frmMain window(false);
        QCOMPARE(loadedMainWindow(), &window);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.isActivated());
        QVERIFY(window.notifyServer()->isListening());
        QCOMPARE(window.size(), QSize(600, 400));
        QCOMPARE(window.pos(), QPoint(100, 50));
        QVERIFY(!window.sysTray()->icon().isNull());
        window.ShowMainWindow();
        QVERIFY(window.isVisible());
        QvTest::snap(&window, QStringLiteral("mainwindow"), QStringLiteral("frmMain-first-form"));
        window.Unload();
        QCOMPARE(loadedMainWindow(), nullptr);
        QVERIFY(!window.notifyServer()->isListening());
        QVERIFY(!window.isVisible());
    }

    void trayStartRestsOutOfSight()
    {
        frmMain window(true);
        window.ShowMainWindow();
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            QVERIFY(window.restingInTray());
            QVERIFY(!window.isVisible());
            QVERIFY(window.sysTray()->isVisible());
            QVERIFY(!controlEnvironment().shownInTaskList);
            QVERIFY(!ControlsMayPrepare());
        } else {
            // Without a notification area the window starts minimised instead.
            QVERIFY(!window.restingInTray());
            QVERIFY(window.isMinimized());
            QVERIFY(controlEnvironment().shownInTaskList);
        }
        window.Restore();
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QVERIFY(!window.restingInTray());
        QVERIFY(controlEnvironment().shownInTaskList);
        QVERIFY(ControlsMayPrepare());
    }

    void restoreCommandInAnyLetterCase_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<int>("restores");
        QTest::newRow("upper") << QStringList{QStringLiteral("RESTORE")} << 1;
        QTest::newRow("lower") << QStringList{QStringLiteral("restore")} << 1;
        QTest::newRow("mixed") << QStringList{QStringLiteral("Restore")} << 1;
        QTest::newRow("leading blank") << QStringList{QStringLiteral(" RESTORE")} << 0;
        QTest::newRow("with an argument") << QStringList{QStringLiteral("RESTORE@x")} << 0;
        QTest::newRow("two") << QStringList{QStringLiteral("RESTORE"), QStringLiteral("RESTORE")} << 2;
        QTest::newRow("other words") << QStringList{QStringLiteral("RESTORED"), QStringLiteral("UploadNotify@12")} << 0;
    }

    void restoreCommandInAnyLetterCase()
    {
        QFETCH(QStringList, commands);
        QFETCH(int, restores);
        frmMain window(false);
        window.ShowMainWindow();
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        std::atomic<int> status{0};
        std::thread sender = sendFromAnotherProgram(commands, status);
        QTRY_VERIFY_WITH_TIMEOUT(status != 0, 10000);
        sender.join();
        QCOMPARE(int(status), 1);
        QTRY_COMPARE(window.restoreCount(), restores);
        QCOMPARE(window.isMinimized(), restores == 0);
    }

    // The receiver acknowledges at once, so a sender is never held by a modal window of this
    // program; the command is handled once the window's event loop runs again.
    void modalWindowDoesNotHoldTheSender()
    {
        frmMain window(false);
        window.ShowMainWindow();
        std::atomic<int> status{0};
        QDialog modal(&window);
        QTimer::singleShot(0, &modal, [&] {
            std::thread sender = sendFromAnotherProgram({QStringLiteral("RESTORE")}, status);
            QElapsedTimer waited;
            waited.start();
            while (status == 0 && waited.elapsed() < 10000)
                QTest::qWait(10);
            sender.join();
            modal.accept();
        });
        modal.exec();
        QCOMPARE(int(status), 1);
        QTRY_COMPARE(window.restoreCount(), 1);
    }

    void placementIsKeptInTwips()
    {
        frmMain window(false);
        window.ShowMainWindow();
        window.move(30, 20);
        window.resize(640, 480);
        window.StorePlacement();
        const EnvironmentValues &env = environmentValues();
        QCOMPARE(env.initFormWidth, 640 * screenTwipsPerPixel);
        QCOMPARE(env.initFormHeight, 480 * screenTwipsPerPixel);
        QCOMPARE(env.initFormPosX, window.pos().x() * screenTwipsPerPixel);
        QVERIFY(!env.initFormMaximized);

        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        window.StorePlacement();
        QVERIFY(env.initFormMaximized);
        QCOMPARE(env.initFormWidth, 640 * screenTwipsPerPixel);
    }

    void closeForGoodIsAnnouncedOnce()
    {
        frmMain window(false);
        window.ShowMainWindow();
        QSignalSpy closing(&window, &frmMain::closingForGood);
        window.close();
        QCOMPARE(closing.count(), 1);
        window.Unload();
        window.close();
        QCOMPARE(closing.count(), 1);
    }

    void preferencesOfTheUserReachTheWindow()
    {
        frmMain window(false);
        dbUser user;
        user.prefMouseSensQuickTips = true;
        user.prefBackColorMainWindow = 0x0000FF;  // red in the lowest byte
        RunPreferencesAppliedHook(user);
        QVERIFY(controlEnvironment().prefMouseSensQuickTips);
        QCOMPARE(window.palette().color(QPalette::Window), QColor(255, 0, 0));
        window.Unload();
        // Once the window is gone only the controls' setting is applied.
        user.prefMouseSensQuickTips = false;
        RunPreferencesAppliedHook(user);
        QVERIFY(!controlEnvironment().prefMouseSensQuickTips);
    }
};

QV_TEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
