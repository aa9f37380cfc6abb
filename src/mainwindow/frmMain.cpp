#include "mainwindow/frmMain.h"

#include "common/Trace.h"
#include "system/Environment.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeServer.h"
#include "ui/ControlEnvironment.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"
#include "users/UserPreferencesHook.h"
#include "users/dbUser.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

enum : int {
    procLoad = 61101,
    procUnload = 61102,
    procLinkExecute = 61103,
    procRestoreWindow = 61104
};

frmMain *loadedWindow = nullptr;

QIcon programIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/16/brasquin.png"));
    icon.addFile(QStringLiteral(":/icons/about/logo.png"));
    return icon;
}

} // namespace

frmMain::frmMain(bool toTray, QWidget *parent) : QMainWindow(parent)
{
    TraceProcedure(procLoad);
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(programIcon());
    applyPlacement();

    m_sysTray = new QSystemTrayIcon(windowIcon(), this);
    m_sysTray->setObjectName(QStringLiteral("sysTray"));
    connect(m_sysTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            RestoreWindow();
    });

    // Acknowledged at once and handled through a queued call, so that a modal window of this
    // program never holds the sender.
    m_notifyServer = new ddeServer(this);
    m_notifyServer->setAckMode(ddeServer::AckMode::AtOnce);
    connect(m_notifyServer, &ddeServer::commandReceived, this, &frmMain::LinkExecute);
    const QString path = QuorvelNotifyServerPath();
    if (path.isEmpty() || m_notifyServer->listen(path) != 1)
        TraceProcedure(-procLoad, 1, __LINE__,
                       QStringLiteral("The command receiver does not listen: ") + m_notifyServer->lastError());

    if (toTray) {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            setRestingInTray(true);
        else
            m_startMinimised = true;
    }

    setPreferencesAppliedHook([this](const dbUser &user) {
        controlEnvironment().prefMouseSensQuickTips = user.prefMouseSensQuickTips;
        QPalette background = palette();
        background.setColor(QPalette::Window, ColourFromNumber(user.prefBackColorMainWindow));
        setPalette(background);
    });
    loadedWindow = this;
}

frmMain::~frmMain()
{
    Unload();
}

void frmMain::applyPlacement()
{
    const EnvironmentValues &env = environmentValues();
    QRect frame(TwipsToPixels(env.initFormPosX), TwipsToPixels(env.initFormPosY), TwipsToPixels(env.initFormWidth),
                TwipsToPixels(env.initFormHeight));
    if (frame.width() < 200 || frame.height() < 150)
        frame.setSize(QSize(TwipsToPixels(15300), TwipsToPixels(9750)));
    // A placement left on a screen that is gone comes back on the primary screen.
    bool onScreen = false;
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(frame);
    if (!onScreen && QGuiApplication::primaryScreen())
        frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    resize(frame.size());
    move(frame.topLeft());
    if (env.initFormMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMain::setRestingInTray(bool inTray)
{
    m_inTray = inTray;
    m_sysTray->setVisible(inTray);
    controlEnvironment().shownInTaskList = !inTray;
}

void frmMain::ShowMainWindow()
{
    if (m_unloaded || m_inTray)
        return;
    if (m_startMinimised)
        showMinimized();
    else
        show();
}

void frmMain::RestoreWindow()
{
    TraceProcedure(procRestoreWindow);
    if (m_unloaded)
        return;
    if (m_inTray)
        setRestingInTray(false);
    m_startMinimised = false;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void frmMain::LinkExecute(const QString &command)
{
    TraceProcedure(procLinkExecute);
    if (m_unloaded)
        return;
    if (command.trimmed().compare(QLatin1String("RESTORE"), Qt::CaseInsensitive) == 0) {
        RestoreWindow();
        ++m_restoreCount;
        emit restored();
    }
}

void frmMain::StorePlacement() const
{
    // Position of the frame and size of the inside, as the load applies them; a maximised or
    // minimised window keeps its normal placement.
    EnvironmentValues &env = environmentValues();
    QRect normal(pos(), size());
    if (isMaximized() || isMinimized()) {
        const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
        normal = normalGeometry().translated(-frameOffset);
    }
    if (normal.isValid()) {
        env.initFormPosX = normal.x() * screenTwipsPerPixel;
        env.initFormPosY = normal.y() * screenTwipsPerPixel;
        env.initFormWidth = normal.width() * screenTwipsPerPixel;
        env.initFormHeight = normal.height() * screenTwipsPerPixel;
    }
    env.initFormMaximized = isMaximized();
}

void frmMain::Unload()
{
    if (m_unloaded)
        return;
    TraceProcedure(procUnload);
    m_unloaded = true;
    if (loadedWindow == this)
        loadedWindow = nullptr;
    StorePlacement();
    m_notifyServer->close();
    m_sysTray->hide();
    hide();
    setPreferencesAppliedHook([](const dbUser &user) {
        controlEnvironment().prefMouseSensQuickTips = user.prefMouseSensQuickTips;
    });
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Whether a close sends the window to the tray is decided with the user's preferences; here
    // every close is for good.
    event->accept();
    emit closingForGood();
}

frmMain *loadedMainWindow()
{
    return loadedWindow;
}
