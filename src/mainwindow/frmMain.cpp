/*
 * Builds the main window from tool bar, catalog tree, dragger bar, tab browser and status bar, and
 * keeps it reachable through a tray icon. The constructor creates the controls, installs the hooks
 * and global objects through which other code reaches the window, and publishes the window; Unload
 * takes these back. Resizing starts a short timer that ends in ArrangeMainWindow, which works in
 * twips and derives the positions from m_treePanelWidth, where a negative value means a hidden
 * tree. Dragging the bar changes that width and lays out again. A close passes through
 * QueryUnload, which may refuse it or send the window to the tray.
 */
#include "mainwindow/frmMain.h"

#include "common/AppRunning.h"
#include "common/MainWindowObject.h"
#include "common/OneTimeTip.h"
#include "common/PopupCommand.h"
#include "common/Trace.h"
#include "mainwindow/MsgPopUpRegistry.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucTaskPanel.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/RecordListController.h"
#include "records/lists/RecordListWindow.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/dataWindowInterface.h"
#include "system/Environment.h"
#include "system/ShellServices.h"
#include "system/SystemTime.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeServer.h"
#include "ui/ControlEnvironment.h"
#include "ui/ControlFonts.h"
#include "ui/DesktopNotices.h"
#include "ui/TrayPresence.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/SurfaceColours.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "users/UserPreferencesHook.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

enum : int {
    procLoad = 61101,
    procUnload = 61102,
    procQueryUnload = 61105,
    procHelpClick = 61106,
    procSetActivated = 61107,
    procArrange = 61121,
    procEnlarge = 61122,
    procDrop = 61151,
    procDoubleClick = 61152
};

constexpr qint64 draggerBlue = 16760972;
// The least window size in twips, applied both to a saved placement and to a normal window while
// it is resized.
constexpr int minWidth = 9000;
constexpr int minHeight = 6000;
// The caption, frame and menu bar of the classic layout, counted into H.
constexpr int frameAllowance = 1140;

frmMain *loadedWindow = nullptr;

// The icon the desktop entry names: from the icon theme where the program is installed, else
// the same pictures, compiled into the program.
QIcon programIcon()
{
    QIcon pictures;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        pictures.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/" QV_APP_ID ".png").arg(size));
    return QIcon::fromTheme(QStringLiteral(QV_APP_ID), pictures);
}

int toTwips(int pixels)
{
    return pixels * screenTwipsPerPixel;
}

} // namespace

frmMain::frmMain(bool toTray, QWidget *parent) : QMainWindow(parent)
{
    TraceProcedure(procLoad);
    // Keeps ArrangeMainWindow from running while controls are still being made. The flag is
    // cleared at the end of the constructor, just before the first layout.
    m_formLoading = true;
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(programIcon());
    createControls();

    m_sysTray = new QSystemTrayIcon(windowIcon(), this);
    m_sysTray->setObjectName(QStringLiteral("sysTray"));
    // The signal carries no position, so the menu is asked for at the mouse pointer.
    connect(m_sysTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            sysTrayActivated();
        else if (reason == QSystemTrayIcon::Context)
            sysTrayContextRequest(QCursor::pos());
    });

    // Acknowledged at once and handled through a queued call, so that a modal window of this
    // program never holds the sender.
    m_notifyServer = new ddeServer(this);
    m_notifyServer->setAckMode(ddeServer::AckMode::AtOnce);
    connect(m_notifyServer, &ddeServer::commandReceived, this, &frmMain::LinkExecute);
    const QString path = QuorvelNotifyServerPath();
    // A receiver that cannot listen is only traced. The window starts all the same, without taking
    // commands from outside.
    if (path.isEmpty() || m_notifyServer->listen(path) != 1)
        TraceProcedure(-procLoad, 1, __LINE__,
                       QStringLiteral("The command receiver does not listen: ") + m_notifyServer->lastError());

    m_treePanelWidth = environmentValues().initFormTVWidth;
    applyPlacement();
    // Where the desktop shows a tray the icon stays there while the program runs, so that its
    // menu can be reached while working and its balloons are seen.
    if (DesktopNotices::trayAvailable())
        m_sysTray->show();
    m_trayPresence = new TrayPresence(this);
    connect(m_trayPresence, &TrayPresence::availabilityChanged, this, &frmMain::trayAvailabilityChanged);
    // With a tray the window starts hidden in it, and ShowMainWindow then does nothing. Without
    // one it starts minimised, so that it can still be found.
    if (toTray) {
        if (DesktopNotices::trayAvailable())
            setRestingInTray(true);
        else
            m_startMinimised = true;
    }
    m_browser->InitializeForDataBrowser();

    // The hook captures this window and paints its controls, so Unload must replace it before they
    // are gone.
    setPreferencesAppliedHook([this](const dbUser &user) {
        controlEnvironment().prefMouseSensQuickTips = user.prefMouseSensQuickTips;
        SurfaceColours::userColour(user.prefBackColorMainWindow).paint(this);
        // The tree's white is the program's, not the user's: a dark desktop gives its own.
        SurfaceColours::plainFill(ColourFromNumber(user.prefBackColorCatalogTree), QPalette::Base)
            .paint(m_tree, {QPalette::Base});
        ApplyUserDataFont(m_browser->TabControl(), 3, 0);
    });
    // The popup command code reaches the window through three functions: run a code, start the
    // delay timer with an interval, stop it. Unload clears them because they capture this window.
    setPopupCommandHooks({[this](int code) { executePopupCommand(code); },
                          [this](int intervalMs) { m_popupTimer->start(intervalMs); },
                          [this] { m_popupTimer->stop(); }});
    setModelRefreshMarkerHook([] { return modelRefreshMarker(); });
    // No loaded window counts as hidden, the same as one that is invisible or minimised.
    setMainWindowHiddenHook([] {
        const frmMain *window = loadedMainWindow();
        return !window || !window->isVisible() || window->isMinimized();
    });
    setSecondsSinceStartHook([] { return GetSecondsSinceStart(); });
    // The end of the desktop session is mode 2: everything is closed by force, with no question
    // and no rest in the tray.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { QueryUnload(2); });

    setBalloonNotifier(this);
    setMainWindowObject(this);
    setNotificationPopups(&MsgPopUpRegistry::instance());
    RecordListController::install(m_toolBar);
    // Set near the end, so loadedMainWindow() does not hand out a window whose controls are still
    // missing.
    loadedWindow = this;
    m_formLoading = false;
    ArrangeMainWindow();
}

frmMain::~frmMain()
{
    // Unload returns at once when it has already run, so an earlier call does no harm here.
    Unload();
}

void frmMain::createControls()
{
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("frmMainClient"));
    setCentralWidget(m_central);

    m_toolBar = ucToolBar::create(m_central);

    m_treePanel = new QFrame(m_central);
    m_treePanel->setObjectName(QStringLiteral("fraTreePanel"));
    m_treePanel->setFrameShape(QFrame::NoFrame);
    m_tree = new QTreeWidget(m_treePanel);
    m_tree->setObjectName(QStringLiteral("tviewData"));
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setAnimated(false);
    m_tree->setExpandsOnDoubleClick(false);
    // Mouse events of a tree view arrive at its viewport and keys at the view itself, so
    // eventFilter has to watch both.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    SurfaceColours::plainFill(Qt::white, QPalette::Base).paint(m_tree, {QPalette::Base});
    // Only the root and the catalogs are folders: a view's node can be expanded too (the tree's
    // "expand all" key does it) and keeps its view picture.
    const auto isFolder = [this](const QTreeWidgetItem *item) {
        int type = 0;
        int id = 0;
        GetTVNodeData(item, type, id);
        return type == 1 || type == 61;
    };
    connect(m_tree, &QTreeWidget::itemExpanded, this, [isFolder](QTreeWidgetItem *item) {
        if (isFolder(item))
            item->setIcon(0, QIcon(imgIconStore16px().image(QStringLiteral("folderontv"))));
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [isFolder](QTreeWidgetItem *item) {
        if (isFolder(item))
            item->setIcon(0, QIcon(imgIconStore16px().image(QStringLiteral("folderoff"))));
    });

    m_dragger = new QFrame(m_central);
    m_dragger->setObjectName(QStringLiteral("picDragger"));
    m_dragger->setFrameShape(QFrame::NoFrame);
    m_dragger->setCursor(Qt::SizeHorCursor);
    // A child widget does not fill its own background by default. Without this the colours set
    // through the bar's palette would not show.
    m_dragger->setAutoFillBackground(true);
    m_dragger->installEventFilter(this);

    m_browser = new ucTabControl(this, m_central);

    // The page lives inside the tab browser's host area, so the browser has to exist first. The
    // task panel in turn needs both this page and the tool bar.
    m_desktopPage = new QFrame(m_browser->hostArea());
    m_desktopPage->setObjectName(QStringLiteral("fraDesktopPage"));
    m_desktopPage->setFrameShape(QFrame::NoFrame);
    m_desktopPage->setAutoFillBackground(true);
    SurfaceColours::userColour(dbUser::defaultDataPanelColour).paint(m_desktopPage);
    m_desktopPage->hide();
    m_taskPanel = new ucTaskPanel(m_toolBar, m_desktopPage);
    m_taskPanel->hide();

    m_dwIcon = ShownText::newLabel(m_central);
    m_dwIcon->setObjectName(QStringLiteral("picDWicon"));
    m_dwIcon->setFixedSize(TwipsToPixels(720), TwipsToPixels(720));
    m_dwIcon->hide();

    m_help = new QToolButton(m_central);
    m_help->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, m_help, false);
    m_help->setToolTip(tr("Click here for Online Help & Training Videos"));
    connect(m_help, &QToolButton::clicked, this, &frmMain::cmdHelpClick);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("stsBar"));
    m_statusPanel1 = ShownText::newLabel(m_statusBar);
    m_statusPanel1->setObjectName(QStringLiteral("stsPanel1"));
    m_statusBar->addWidget(m_statusPanel1, 1);
    setStatusBar(m_statusBar);

    // Each resize starts the 50 ms afresh. While the user pulls at an edge the layout waits, and
    // it runs once, 50 ms after the last resize event.
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setObjectName(QStringLiteral("timerResizeDelayer"));
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(50);
    connect(m_resizeTimer, &QTimer::timeout, this, &frmMain::ArrangeMainWindow);

    m_popupTimer = new QTimer(this);
    m_popupTimer->setObjectName(QStringLiteral("timerPopupMenu"));
    m_popupTimer->setSingleShot(true);
    m_popupTimer->setInterval(50);
    connect(m_popupTimer, &QTimer::timeout, this, [] {
        // The slot's tick: the waiting code runs through the executor.
        SchedulePopupCommand(0);
    });

    // A name's place in this list is its menu's index in m_menus. Changing the order gives the
    // menus behind the indexes other names.
    static const char *const menuNames[] = {"mnuPopUpTv", "mnuPopUpDTGrid", "mnuPopUpDataField",
                                            "mnuPopUpTabControl", "mnuPopUpSysTray", "mnuPopUpSnooze",
                                            "mnuPopUpDWconfig"};
    for (int i = 0; i < 7; ++i) {
        m_menus[i] = new QMenu(this);
        m_menus[i]->setObjectName(QString::fromLatin1(menuNames[i]));
        // Whoever opens a menu writes into this property what it is opened for. The configure
        // command of the separate record window, for example, puts its table's ID here.
        m_menus[i]->setProperty("target", QString());
    }
    createMenuBar();
    createContextMenus();
    createOutsideInputs();
}

// ---- lifecycle ----------------------------------------------------------------------------

void frmMain::setActivated(bool activated)
{
    TraceProcedure(procSetActivated);
    // The tree is filled before the default catalog is opened, and the tool bar is enabled last,
    // when there is something to work on. Deactivation closes everything without asking.
    if (activated) {
        SurfaceColours::userColour(currentUser().prefBackColorDataPanel).paint(m_desktopPage);
        ReloadTreeView();
        OpenDefaultCatalog();
        m_taskPanel->show();
        m_toolBar->Enabled(true);
    } else {
        closeAllForced();
        m_taskPanel->hide();
        m_toolBar->Enabled(false);
    }
    m_activated = activated;
}

void frmMain::closeAllForced()
{
    // True forces the close, so unlike in QueryUnload no answer is looked at. The tree is emptied
    // after the windows and tabs have gone.
    CloseAllExternalDataWindows(true);
    CloseAllDataTabs(true, 0);
    m_tree->clear();
}

void frmMain::applyPlacement()
{
    const EnvironmentValues &env = environmentValues();
    // Negative positions become 0 and sizes are raised to the least ones. A saved x of -300 with
    // width 4000 gives x 0 and width 9000, while a height of 7000 stays.
    QRect frame(TwipsToPixels(qMax(0, env.initFormPosX)), TwipsToPixels(qMax(0, env.initFormPosY)),
                TwipsToPixels(qMax(minWidth, env.initFormWidth)), TwipsToPixels(qMax(minHeight, env.initFormHeight)));
    // A placement on no screen at all comes back centred on the primary screen; one partly
    // visible is used as saved.
    bool onScreen = false;
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->geometry().intersects(frame);
    if (!onScreen && QGuiApplication::primaryScreen())
        frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    resize(frame.size());
    move(frame.topLeft());
    // The normal size and position are set first, so that leaving the maximised state returns to
    // them.
    if (env.initFormMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMain::setRestingInTray(bool inTray)
{
    // The two are changed together only here, so the task list flag in the control environment is
    // the reverse of the tray state.
    m_inTray = inTray;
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
    // Lays out at once instead of waiting for the resize timer. For a minimised start this call
    // returns without doing anything, and changeEvent lays out after the restore.
    ArrangeMainWindow();
}

void frmMain::MinimizeToTray()
{
    if (m_unloaded)
        return;
    if (!DesktopNotices::trayAvailable()) {
        // Without a notification area the window is minimised, so that it can always be found.
        showMinimized();
        return;
    }
    // The flag also blocks ShowMainWindow, so a window resting in the tray is not shown by that
    // way.
    setRestingInTray(true);
    hide();
}

void frmMain::trayAvailabilityChanged(bool available)
{
    if (m_unloaded)
        return;
    if (available) {
        m_sysTray->show();
        return;
    }
    // A window resting in a tray that is gone could not be reached any more: it comes back,
    // shown rather than minimised, since without a tray there may be no task bar either.
    if (m_inTray)
        Restore(true);
}

void frmMain::ShowBalloon(int timeOut, const QString &title, const QString &text, int iconCode)
{
    if (m_unloaded)
        return;
    // Without a tray the desktop's notification service tells the user; so it does where the
    // tray would hand the balloon to that service unescaped.
    if (!DesktopNotices::trayAvailable() || !m_sysTray->isVisible() || DesktopNotices::trayBalloonsAreNotices()) {
        // The callers give the time in seconds and both ways of showing take milliseconds: 10
        // becomes 10000.
        DesktopNotices::sendNotice(title, text, iconCode, timeOut * 1000);
        return;
    }
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    // Codes 1, 2 and 3 choose a picture. Any other code shows the balloon without one.
    if (iconCode == 1)
        icon = QSystemTrayIcon::Information;
    else if (iconCode == 2)
        icon = QSystemTrayIcon::Warning;
    else if (iconCode == 3)
        icon = QSystemTrayIcon::Critical;
    m_sysTray->showMessage(title, text, icon, timeOut * 1000);
}

void frmMain::StorePlacement() const
{
    // The window's own normal geometry; a maximised or minimised window keeps its normal one.
    EnvironmentValues &env = environmentValues();
    // pos() counts the window frame and size() does not, which is just the pair that move() and
    // resize() take in applyPlacement.
    QRect normal(pos(), size());
    if (isMaximized() || isMinimized()) {
        // normalGeometry() leaves the frame out, so its corner is moved back by the frame's
        // thickness. With the frame at (100, 100) and the contents at (104, 130) the offset is (4,
        // 30), and a normal corner of (204, 230) is stored as (200, 200).
        const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
        normal = normalGeometry().translated(-frameOffset);
    }
    // Without a usable normal geometry the values stored earlier are kept.
    if (normal.isValid()) {
        env.initFormPosX = normal.x() * screenTwipsPerPixel;
        env.initFormPosY = normal.y() * screenTwipsPerPixel;
        env.initFormWidth = normal.width() * screenTwipsPerPixel;
        env.initFormHeight = normal.height() * screenTwipsPerPixel;
    }
    // A hidden tree is stored as its negative width, so it is still hidden at the next start and a
    // double click on the bar brings back the old width.
    env.initFormTVWidth = m_treePanelWidth;
    env.initFormMaximized = isMaximized();
}

void frmMain::Unload()
{
    if (m_unloaded)
        return;
    TraceProcedure(procUnload);
    // Windows and tabs close first, while this is still the loaded window and the controller and
    // hooks they may call are in place.
    closeAllForced();
    m_unloaded = true;
    // Each global object is taken back only if it is still the one this window set. One that
    // something else has installed since then stays.
    if (loadedWindow == this)
        loadedWindow = nullptr;
    if (balloonNotifier() == this)
        setBalloonNotifier(nullptr);
    if (mainWindowObject() == this)
        setMainWindowObject(nullptr);
    if (notificationPopups() == &MsgPopUpRegistry::instance())
        setNotificationPopups(nullptr);
    if (RecordListController::installed() == m_toolBar)
        RecordListController::install(nullptr);
    StorePlacement();
    m_notifyServer->close();
    // This filter sits on the whole application and would go on receiving events after the window
    // has gone.
    if (m_keyPreview)
        qApp->removeEventFilter(m_keyPreview);
    m_sysTray->hide();
    hide();
    // A tick still to come would otherwise run a layout or a popup command on an unloaded window.
    m_resizeTimer->stop();
    m_popupTimer->stop();
    setPopupCommandHooks({});
    // Preferences can still be applied without the window. This replacement keeps the part that
    // needs no control and captures nothing.
    setPreferencesAppliedHook([](const dbUser &user) {
        controlEnvironment().prefMouseSensQuickTips = user.prefMouseSensQuickTips;
    });
}

// Returns true when the close may go on and false when the window stays. Mode 0 is a close by the
// user, 1 one from code and 2 the end of the session; 3 is handled like 2. The modes 0 and 1 may
// ask about modified records.
bool frmMain::QueryUnload(int unloadMode)
{
    TraceProcedure(procQueryUnload);
    if (m_unloaded)
        return true;
    if (unloadMode == 2 || unloadMode == 3) {
        m_toolBar->Enabled(false);
        closeAllForced();
    } else {
        // Running on in the background needs a tray to rest in: without one the close button
        // ends the program, so that it never runs on with no window and no sign.
        if (unloadMode == 0 && currentUser().prefMinToTrayOnExit && DesktopNotices::trayAvailable()) {
            // The close is refused and the window hidden instead. Exit from code arrives as mode 1
            // and so is not turned into a rest in the tray.
            MinimizeToTray();
            return false;
        }
        // An answer of -2 stops the whole close, here and for the tabs below. The separate windows
        // are asked first.
        if (CloseAllExternalDataWindows(false) == -2)
            return false;
        // With no record left to ask about, the program is leaving: its window goes first, so
        // that the tabs close without being laid out and painted one by one.
        const auto modified = [](const dataWindowInterface *window) { return window && window->isModified(); };
        // Null entries count as unmodified, and with no tab open the test is true as well. If even
        // one record is modified the window stays visible while its tab is dealt with.
        if (std::none_of(m_windows.cbegin(), m_windows.cend(), modified)) {
            StorePlacement();
            hide();
            // Nor is its tool bar brought up to date for the tabs shown while they close.
            m_toolBar->Enabled(false);
        }
        if (CloseAllDataTabs(false, 0) == -2)
            return false;
    }
    StorePlacement();
    // A close can come through here more than once, for example at the end of the session and
    // again in closeEvent. The signal is sent the first time only.
    if (!m_shutdownAsked) {
        m_shutdownAsked = true;
        emit closingForGood();
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    // A close by the user is mode 0; one from code (Exit, the shutdown) mode 1.
    if (QueryUnload(event->spontaneous() ? 0 : 1))
        event->accept();
    else
        event->ignore();
}

void frmMain::cmdHelpClick()
{
    TraceProcedure(procHelpClick);
    OpenWebServicePage(this, QStringLiteral("helpcenter"), false);
}

void frmMain::executePopupCommand(int code)
{
    if (code >= 1 && code <= 49)
        m_toolBar->ExecutePopupCommand(code);
    else if (code == 50)
        ExecuteBarcodeOperation();
}

// ---- layout -------------------------------------------------------------------------------

int frmMain::layoutWidth() const
{
    return toTwips(width());
}

// Stands for the height of the whole window, as the fixed distances in ArrangeMainWindow expect. A
// client area of 8000 twips gives H 9140, so the tab browser is 7140 high; from its top at 660 it
// ends at 7800, 200 above the lower edge.
int frmMain::layoutHeight() const
{
    return toTwips(m_central->height()) + frameAllowance;
}

// The position is relative to m_central however deep the control is nested, so controls with
// different parents can be compared. The control must be m_central itself or lie inside it.
QRect frmMain::twipsGeometry(const QWidget *control) const
{
    const QRect r(control->mapTo(m_central, QPoint(0, 0)), control->size());
    return QRect(toTwips(r.x()), toTwips(r.y()), toTwips(r.width()), toTwips(r.height()));
}

// Left and top are relative to the control's own parent: the tree is placed within its panel, the
// panel within m_central. A negative width or height, as a small window may produce, becomes 0.
void frmMain::placeTwips(QWidget *control, double left, double top, double width, double height)
{
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(qMax(0.0, width)),
                         TwipsToPixels(qMax(0.0, height)));
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!isVisible() || isMinimized())
        return;
    // The size of a maximised or full-screen window belongs to the desktop and is left alone.
    // Otherwise the resize() brings another resize event, which finds the least size met and goes
    // no further.
    if (!isMaximized() && !isFullScreen()) {
        const QSize least(TwipsToPixels(minWidth), TwipsToPixels(minHeight));
        if (width() < least.width() || height() < least.height())
            resize(qMax(width(), least.width()), qMax(height(), least.height()));
    }
    m_resizeTimer->start();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Hiding the window ends its visibility, so one already resting in the tray is not sent there
    // again.
    if (isVisible() && isMinimized() && currentUser().prefMinToTrayOnMinimize)
        MinimizeToTray();
    // No layout runs while minimised, and a restore at the same size brings no resize: the
    // layout runs again here.
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    if (change->oldState().testFlag(Qt::WindowMinimized) && !isMinimized())
        m_resizeTimer->start();
}

void frmMain::ArrangeMainWindow()
{
    TraceProcedure(procArrange);
    if (isMinimized() || m_formLoading || m_unloaded)
        return;
    ++m_arrangeCount;
    if (isVisible())
        m_lastWindowState = isMaximized() ? 2 : 0;
    // All positions below are in twips and follow from the width W, the height H and the tree
    // width P.
    const int W = layoutWidth();
    const int H = layoutHeight();
    placeTwips(m_toolBar, 30, 0, W - 800, 600);
    const int P = m_treePanelWidth;
    if (P < 0) {
        // A hidden panel keeps its geometry, so the bar takes its top and height from the last
        // layout in which the tree was shown.
        const QRect panel = twipsGeometry(m_treePanel);
        m_treePanel->hide();
        placeTwips(m_browser, 225, 660, W - 150 - 75 - 250, H - 2000);
        placeTwips(m_dragger, 150, panel.top() + 380, 75, panel.height() - 380);
        // With the tree hidden the strip is coloured and stands at the window's left edge, where a
        // double click restores the tree. Beside a visible tree it takes the window's own palette
        // again.
        QPalette strip = m_dragger->palette();
        strip.setColor(QPalette::Window, ColourFromNumber(draggerBlue));
        m_dragger->setPalette(strip);
    } else {
        m_treePanel->show();
        // With W 15000 and P 3000 the browser starts at 3225, is 11525 wide and ends at 14750, 250
        // before the edge. The bar fills the gap between tree and browser from 3150 to 3225. With
        // the tree hidden the browser starts at 225 and ends at the same 14750.
        placeTwips(m_browser, P + 225, 660, W - 150 - P - 75 - 250, H - 2000);
        // Tree and bar take top and height from the browser, so it has to be placed before them.
        const QRect browser = twipsGeometry(m_browser);
        placeTwips(m_treePanel, 150, browser.top(), P, browser.height());
        placeTwips(m_tree, 0, 15, P, browser.height() - 30);
        placeTwips(m_dragger, P + 150, browser.top() + 380, 75, browser.height() - 380);
        m_dragger->setPalette(palette());
    }
    m_dragger->raise();
    const QRect browser = twipsGeometry(m_browser);
    m_dwIcon->move(TwipsToPixels(browser.left() + browser.width() - 1100), TwipsToPixels(browser.top() + 450));
    // The icon lies over the browser, which is its sibling and would cover it if it were higher in
    // the stack.
    m_dwIcon->raise();
    placeTwips(m_help, W - 800, 30, 600, 555);
    if (m_desktopPage->isVisible())
        m_taskPanel->RefreshTaskPanelContent();
    // Panel 1 takes the status bar's width but the 500 twips of the size grip: it stretches,
    // so that the bar never holds the window wider than the user makes it.
    m_statusPanel1->setMinimumWidth(0);
    // Only a normal, visible window writes its size and position. A maximised one would otherwise
    // replace the size it should return to.
    if (!isMaximized() && !isFullScreen() && isVisible()) {
        EnvironmentValues &env = environmentValues();
        env.initFormWidth = toTwips(width());
        env.initFormHeight = toTwips(height());
        env.initFormPosX = toTwips(x());
        env.initFormPosY = toTwips(y());
    }
    environmentValues().initFormTVWidth = m_treePanelWidth;
    m_toolBar->RefreshToolbarAppearance();
}

void frmMain::EnlargeToDataWindowOnDemand(dataWindowInterface *targetDW)
{
    TraceProcedure(procEnlarge);
    if (!targetDW || isMaximized() || isMinimized() || isFullScreen())
        return;
    // The window only grows, never shrinks. With a tree panel of 3000 and a record needing 8000
    // the required width is 11900: a window of 10000 is widened to that, one of 13000 stays. The
    // resize then leads to a new layout through the timer.
    const int requiredW = qRound(double(twipsGeometry(m_treePanel).width() + targetDW->GetRequiredWidth() + 900));
    const int requiredH = targetDW->GetRequiredHeigth() + 2500;
    const int W = layoutWidth();
    const int H = toTwips(height());
    if (W < requiredW || H < requiredH)
        resize(TwipsToPixels(qMax(W, requiredW)), TwipsToPixels(qMax(H, requiredH)));
}

// ---- splitter -----------------------------------------------------------------------------

void frmMain::refreshDraggerToolTip()
{
    m_dragger->setToolTip(m_treePanelWidth < 0 ? tr("Double click to restore catalog explorer") : QString());
}

// xTwips is measured from the left edge of the panel under the pointer, so the panel's own
// position is added to get the bar's. This only moves the bar; m_treePanelWidth changes when it is
// dropped.
void frmMain::DragDraggerOver(QWidget *panel, int xTwips)
{
    if (!panel)
        return;
    const QRect area = twipsGeometry(panel);
    if (panel == m_tree || panel == m_treePanel) {
        const QRect frame = twipsGeometry(m_treePanel);
        if (xTwips < 500) {
            // The tree's leftmost strip ends the drag at once with the narrowest tree.
            m_dragging = false;
            placeTwips(m_dragger, 150, frame.top() + 30, 75, frame.height() - 60);
            // A bar at 150 would leave no tree at all (150 - 150 = 0), so DropDragger raises the
            // width to 2300.
            DropDragger(150);
            return;
        }
        placeTwips(m_dragger, frame.left() + xTwips, frame.top() + 30, 75, frame.height() - 60);
        return;
    }
    const int left = area.left() + xTwips;
    // Over the other panels the bar stops at 5000, the same limit that DropDragger applies. Top
    // and height stay as they were.
    if (left > 5000) {
        m_dragger->move(TwipsToPixels(5000), m_dragger->y());
        return;
    }
    placeTwips(m_dragger, left, area.top(), 75, area.height());
}

frmMain::DraggerDrop frmMain::draggerDropAt(const QPoint &global) const
{
    const QPoint inWindow = mapFromGlobal(global);
    if (!rect().contains(inWindow))
        return DraggerDrop::None;
    // The bar follows the pointer: what lies under it decides.
    m_dragger->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // childAt() passes over widgets that are transparent to the mouse, so the bar is made so for
    // this one lookup and set back right after it.
    QWidget *under = childAt(inWindow);
    m_dragger->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Climbs from the innermost widget to the window, and the first listed one decides. The tab
    // strip leaves the width alone, the tree panel and the bars at the edges ignore the drop, and
    // anything else sets the width.
    for (QWidget *w = under; w && w != this; w = w->parentWidget()) {
        if (w == m_browser->TabControl())
            return DraggerDrop::LayoutOnly;
        if (w == m_treePanel || w == m_toolBar || w == m_statusBar || w == menuBar())
            return DraggerDrop::None;
    }
    // A list, a record window, the desktop page or its task panel, or the window's own
    // background.
    return DraggerDrop::SetsWidth;
}

void frmMain::DropDragger(int barLeft)
{
    TraceProcedure(procDrop);
    m_dragging = false;
    const int p = qMin(barLeft, 5000);
    // With a hidden tree the bar stands at 150, and a double click begins with a press and release
    // there. Returning here keeps the stored -3200, so that the double click can turn it into
    // 3200; otherwise the first click would already have opened the tree at 2300.
    if (m_treePanelWidth < 0 && p < 300)
        return;
    // The bar stands 150 to the right of the tree's width, so a drop at 3350 gives 3200 and the
    // layout puts the bar back at 3350. A drop at 6000 is cut to 5000 and gives 4850, one at 1000
    // gives the least width of 2300.
    m_treePanelWidth = qMax(p - 150, 2300);
    refreshDraggerToolTip();
    ArrangeMainWindow();
}

// The width is not changed, so the layout brings the bar back to where it was before the drag.
void frmMain::DropDraggerOnTabStrip()
{
    m_dragging = false;
    ArrangeMainWindow();
}

void frmMain::DraggerDoubleClick()
{
    TraceProcedure(procDoubleClick);
    m_dragging = false;
    // The sign alone hides or shows the tree and the amount is kept: 3200 becomes -3200, and the
    // next double click makes it 3200 again.
    m_treePanelWidth = -m_treePanelWidth;
    ArrangeMainWindow();
    refreshDraggerToolTip();
    if (m_treePanelWidth < 0)
        ShowOneTimeTip(5, false, false);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dragger) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            m_dragging = true;
            QPalette strip = m_dragger->palette();
            strip.setColor(QPalette::Window, ColourFromNumber(draggerBlue));
            m_dragger->setPalette(strip);
            // The fixed width sets both the least and the greatest width. Release and double click
            // lift them again, so that the layout can size the bar freely.
            m_dragger->setFixedWidth(TwipsToPixels(75));
            m_dragger->raise();
            m_dragger->show();
            return true;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                // The bar follows the pointer over the panel under it.
                const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
                QWidget *under = m_central->childAt(m_central->mapFromGlobal(global));
                QWidget *panel = nullptr;
                for (QWidget *w = under; w && w != m_central; w = w->parentWidget()) {
                    // The innermost of these panels is the one the pointer is measured against.
                    // Over anything else the bar stays where it is.
                    if (w == m_tree || qobject_cast<ucDataTable *>(w) || w == m_desktopPage
                        || dynamic_cast<dataWindowInterface *>(w)) {
                        panel = w;
                        break;
                    }
                }
                if (panel)
                    DragDraggerOver(panel, toTwips(panel->mapFromGlobal(global).x()));
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
                m_dragger->setMinimumWidth(0);
                m_dragger->setMaximumWidth(QWIDGETSIZE_MAX);
                switch (draggerDropAt(global)) {
                case DraggerDrop::SetsWidth:
                    DropDragger(toTwips(m_dragger->x()));
                    break;
                case DraggerDrop::LayoutOnly:
                    DropDraggerOnTabStrip();
                    break;
                case DraggerDrop::None:
                    // The bar stays where it was dragged until the next layout.
                    m_dragging = false;
                    break;
                }
            }
            return true;
        // Qt sends press, release, double click, release. The first release has already been
        // handled as a drop on the spot, and the last one finds m_dragging false and does nothing.
        case QEvent::MouseButtonDblClick:
            m_dragger->setMinimumWidth(0);
            m_dragger->setMaximumWidth(QWIDGETSIZE_MAX);
            DraggerDoubleClick();
            return true;
        default:
            break;
        }
    }
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The event is not consumed, so the tree goes on to handle the release itself.
        treeMouseUp(mouse->button(), mouse->position().toPoint());
    }
    // Enter on the current node opens it, as a release of the mouse on it does: the arrows
    // choose a catalog or view, Enter opens it.
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The Enter key of the number pad carries the keypad modifier, so that one is left out of
        // the test. With Shift, Ctrl or Alt held the key stays with the tree.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_tree->currentItem()) {
            OpenTreeNodeObject(m_tree->currentItem());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- desktop page and status bar ----------------------------------------------------------

void frmMain::RefreshTaskPanelContent()
{
    m_taskPanel->RefreshTaskPanelContent();
}

void frmMain::SetStatusPanelText(const QString &text)
{
    m_statusPanel1->setText(text);
}

QString frmMain::statusPanelText() const
{
    return m_statusPanel1->text();
}

// Finds the tab's record window that is the given widget or contains it. The result is null when
// no window in m_windows does, for example for a widget in a separate record window.
RecordListWindow *frmMain::DataWindowHolding(const QWidget *widget)
{
    for (dataWindowInterface *window : std::as_const(m_windows)) {
        QWidget *host = window ? window->widget() : nullptr;
        if (host && (host == widget || host->isAncestorOf(widget)))
            return dynamic_cast<RecordListWindow *>(window);
    }
    return nullptr;
}

// Null until the constructor has nearly finished and again once Unload has run, so callers have to
// test the result.
frmMain *loadedMainWindow()
{
    return loadedWindow;
}
