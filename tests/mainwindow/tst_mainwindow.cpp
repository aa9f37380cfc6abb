// The main window as the start-up uses it: loaded hidden, resting in the tray or minimised
// after a "/tray" start, brought back by "RESTORE" through the command channel, its placement
// kept in twips, a close for good announced once; its tray icon, the close button with and
// without a tray, and the notices it sends as balloons.
//
// The offscreen platform has no tray of its own: the rows say whether the desktop shows one
// (DesktopNotices::setTrayAvailable). The desktop's notification service is an outside program;
// a stand-in on a private session bus receives what the window sends there.

#include "PrivateSessionBus.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "common/MainWindowObject.h"
#include "common/PathHelpers.h"
#include "mainwindow/frmMain.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"
#include "transfer/channel/ddeServer.h"
#include "ui/DesktopNotices.h"
#include "ui/ControlEnvironment.h"
#include "ui/GuiPrompt.h"
#include "ui/TwipsConversion.h"
#include "users/CurrentUser.h"
#include "users/UserPreferencesHook.h"
#include "users/dbUser.h"

#include <QDBusConnection>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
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

// The desktop's notification service as the window reaches it on the session bus: it keeps what
// it was sent.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString application, icon, title, text;
        int timeOut = 0;
    };
    QList<Notice> received;

public slots:
    uint Notify(const QString &application, uint replaces, const QString &icon, const QString &title,
                const QString &text, const QStringList &actions, const QVariantMap &hints, int timeOut)
    {
        Q_UNUSED(replaces)
        Q_UNUSED(actions)
        Q_UNUSED(hints)
        received.append({application, icon, title, text, timeOut});
        return uint(received.size());
    }
};

} // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT

    PrivateSessionBus m_bus;
    NotificationService m_notifications;
    QString m_busMissing;

private slots:
    void initTestCase()
    {
        m_busMissing = m_bus.start();
        if (!m_busMissing.isEmpty())
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_notifications,
                                QDBusConnection::ExportAllSlots)
            || !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
            m_busMissing = QStringLiteral("The stand-in notification service could not register");
    }

    void cleanup()
    {
        DesktopNotices::setTrayAvailable(std::nullopt);
        ResetCurrentUser();
    }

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
        // Core code opens its windows over it (the upgrade's recalculation).
        QCOMPARE(mainWindowObject(), &window);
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
        QCOMPARE(mainWindowObject(), nullptr);
        QVERIFY(!window.notifyServer()->isListening());
        QVERIFY(!window.isVisible());
    }

    // The title bar and the tray show the icon the desktop entry names, at each size of the
    // hicolor theme the install puts it in.
    void windowShowsTheDesktopEntrysIcon()
    {
        const QString resources = qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/resources/");
        const QStringList entries = QDir(resources + QStringLiteral("desktop")).entryList({QStringLiteral("*.desktop")});
        QCOMPARE(entries.size(), 1);
        QSettings entry(resources + QStringLiteral("desktop/") + entries.first(), QSettings::IniFormat);
        const QString iconName = entry.value(QStringLiteral("Desktop Entry/Icon")).toString();
        QVERIFY(!iconName.isEmpty());
        const QStringList sizes = QDir(resources + QStringLiteral("icons/hicolor"))
                                      .entryList({QStringLiteral("*x*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(sizes.size() >= 8);
        frmMain window(false);
        for (const QIcon &shown : {window.windowIcon(), window.sysTray()->icon()}) {
            for (const QString &size : sizes) {
                const QImage drawn(resources + QStringLiteral("icons/hicolor/%1/apps/%2.png").arg(size, iconName));
                QVERIFY2(!drawn.isNull(), qPrintable(size));
                const QImage picture = shown.pixmap(drawn.size()).toImage();
                QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
            }
        }
        window.Unload();
    }

    void trayStartRestsOutOfSight_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::newRow("with a tray") << true;
        QTest::newRow("without a tray") << false;
    }

    void trayStartRestsOutOfSight()
    {
        QFETCH(bool, tray);
        DesktopNotices::setTrayAvailable(tray);
        frmMain window(true);
        window.ShowMainWindow();
        if (tray) {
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
        // The icon stays where there is a tray, so that its menu can be reached while working.
        QCOMPARE(window.sysTray()->isVisible(), tray);
    }

    void trayIconStaysWhileTheProgramRuns_data()
    {
        trayStartRestsOutOfSight_data();
    }

    void trayIconStaysWhileTheProgramRuns()
    {
        QFETCH(bool, tray);
        DesktopNotices::setTrayAvailable(tray);
        frmMain window(false);
        window.ShowMainWindow();
        QCOMPARE(window.sysTray()->isVisible(), tray);
        window.MinimizeToTray();
        QCOMPARE(window.restingInTray(), tray);
        QCOMPARE(window.sysTray()->isVisible(), tray);
        QCOMPARE(window.Restore(), 1);
        QVERIFY(window.isVisible() && !window.isMinimized());
        QCOMPARE(window.sysTray()->isVisible(), tray);
        window.Unload();
        QVERIFY(!window.sysTray()->isVisible());
    }

    // "Continue running in the system tray when closed" needs a tray to rest in: without one the
    // close button ends the program, as the Exit command does.
    void closeButtonWithTheTrayPreference_data()
    {
        trayStartRestsOutOfSight_data();
    }

    void closeButtonWithTheTrayPreference()
    {
        QFETCH(bool, tray);
        DesktopNotices::setTrayAvailable(tray);
        currentUser().prefMinToTrayOnExit = true;
        frmMain window(false);
        window.ShowMainWindow();
        QSignalSpy closing(&window, &frmMain::closingForGood);
        QCOMPARE(window.QueryUnload(0), !tray);
        QCOMPARE(closing.count(), tray ? 0 : 1);
        QCOMPARE(window.restingInTray(), tray);
        if (tray)
            QVERIFY(!window.isVisible());
        window.Unload();
    }

    // A balloon reaches the user also while the window is shown: through the tray icon where
    // there is a tray, else through the desktop's notification service.
    void noticesReachTheUser_data()
    {
        trayStartRestsOutOfSight_data();
    }

    void noticesReachTheUser()
    {
        QFETCH(bool, tray);
        if (!m_busMissing.isEmpty())
            QSKIP(qPrintable(m_busMissing));
        DesktopNotices::setTrayAvailable(tray);
        m_notifications.received.clear();
        frmMain window(false);
        window.ShowMainWindow();
        QVERIFY(window.isVisible());
        window.ShowBalloon(5, QStringLiteral("Download Completed"), QStringLiteral("offer.pdf"), 1);
        if (tray) {
            QVERIFY(window.sysTray()->isVisible());
            QTest::qWait(300);
            QCOMPARE(m_notifications.received.size(), 0);
        } else {
            QTRY_COMPARE(m_notifications.received.size(), 1);
            const NotificationService::Notice &notice = m_notifications.received.first();
            QCOMPARE(notice.application, QStringLiteral("Quorvel"));
            QCOMPARE(notice.title, QStringLiteral("Download Completed"));
            QCOMPARE(notice.text, QStringLiteral("offer.pdf"));
            QCOMPARE(notice.icon, QStringLiteral("dialog-information"));
            QCOMPARE(notice.timeOut, 5000);
        }
        window.Unload();
    }

    // The help button and "Online Help" (F1) open the help centre; with no address set they say
    // so, once for each press.
    void helpOpensTheHelpCentreOrSaysWhyNot()
    {
        struct Opener : ShellOpener {
            QList<QUrl> urls;
            Opener() { setShellOpener(this); }
            ~Opener() override { setShellOpener(nullptr); }
            bool openUrl(const QUrl &url, QObject *) override
            {
                urls << url;
                return true;
            }
        } opener;
        frmMain window(false);
        window.ShowMainWindow();
        QAction *onlineHelp = window.menuItem(QStringLiteral("mnuHelpOnlineHelp"));
        QVERIFY(onlineHelp);
        QCOMPARE(onlineHelp->shortcut(), QKeySequence(Qt::Key_F1));
        {
            PromptResponder prompts;
            window.cmdHelp()->click();
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().first().message, QStringLiteral("No help address is set; see the README at ") + readmePath());
            onlineHelp->trigger();
            QCOMPARE(prompts.asked().size(), 2);
        }
        QVERIFY(opener.urls.isEmpty());
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://help.example.org"));
        {
            PromptResponder prompts;
            window.cmdHelp()->click();
            onlineHelp->trigger();
            QCOMPARE(prompts.asked().size(), 0);
        }
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        const QUrl helpCentre(QStringLiteral("https://help.example.org/appredirect.php?page=helpcenter"));
        QCOMPARE(opener.urls, (QList<QUrl>{helpCentre, helpCentre}));
        window.Unload();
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
