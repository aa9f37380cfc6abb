#pragma once

#include "common/BalloonNotifier.h"
#include "mainwindow/BarcodeScan.h"
#include "records/lists/RecordListForm.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <functional>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class dataStore;
class dataWindowInterface;
class dbColumn;
class dbTable;
class ddeServer;
class ucDataTable;
class ucTabControl;
class ucTaskPanel;
class ucToolBar;
class TrayPresence;

// The program's one top-level window: the command bar at the top, the catalog tree on the
// left, the splitter bar, the data browser (tabs of the desktop page, record lists and record
// windows), the record-state picture, the help button, the status bar and the tray icon. Every
// part of the program opens and closes record lists and records through its operations, and it
// tells all open lists and record windows of changed records and of a changed model.
//
// Positions are twips in the central area's coordinates: W is the window's width, H the
// central area's height plus 1140 (the caption, frame and menu bar of the classic layout), so
// that the data browser ends 200 twips above the status bar.
class frmMain : public QMainWindow, public RecordListForm, public BalloonNotifier
{
    Q_OBJECT

public:
    // Loads the window: hidden, the placement of the last run applied (each value raised to its
    // lower bound), the tray icon made with the window's icon and shown where the desktop has a
    // tray (it stays until the window unloads), the command receiver listening. With toTray it
    // rests in the notification area; where there is none, it starts minimised.
    explicit frmMain(bool toTray, QWidget *parent = nullptr);
    ~frmMain() override;

    // ---- lifecycle -----------------------------------------------------------------------
    // True once the window has been prepared for the logged-on user.
    bool isActivated() const { return m_activated; }
    // True: the tree is built, the default catalog opened, the task panel shown and the bar
    // enabled. False: every separate record window and tab closed without questions, the tree
    // emptied, the task panel hidden and the bar disabled. The actions run on every call.
    void setActivated(bool activated);

    QSystemTrayIcon *sysTray() const { return m_sysTray; }
    bool restingInTray() const { return m_inTray; }
    void ShowMainWindow();
    // Brings the window back. While nobody is logged on the login window comes first (through
    // the login window hook), and when still nobody is logged on the result is 0 and the window
    // stays as it was; a login window already shown is brought to the front instead of a
    // second one. Then a minimised window returns to its last state (normal or maximised), a
    // shown one comes to the front and a hidden one comes back from the notification area,
    // maximised again when it was. 1 when the window was brought back; 0 also after an
    // unexpected error (traced). bSkipLogin leaves the login out for this one call.
    int Restore(bool bSkipLogin = false);
    // What Restore calls to show the login window modally over the main window; its outcome is
    // bLoginSucceeded(). The start-up installs it; without one no login can happen here.
    static void setLoginWindowHook(std::function<void()> hook);
    // Sends the window to the notification area (minimises it where there is none).
    void MinimizeToTray();
    // The desktop's tray went away or came (TrayPresence): a window resting in a tray that went
    // away is brought back (without a login); a tray that came gets the icon.
    void trayAvailabilityChanged(bool available);
    TrayPresence *trayPresence() const { return m_trayPresence; }
    // The tray icon's balloon (time-out in seconds); iconCode 1 information, 2 warning, 3
    // critical, else none; where there is no tray, a notice of the desktop's notification
    // service. Shown whether the window is shown or rests in the tray. The window is the
    // program's balloon notifier while it is loaded.
    void ShowBalloon(int timeOut, const QString &title, const QString &text, int iconCode) override;

    // One command of the command channel: "RESTORE" in any letter case restores the window;
    // "UploadNotify" or "DownloadNotify" (exact case), "@" and a file identifier reach the file
    // boxes of the record windows in tabs, first tab first. Anything else is ignored.
    void LinkExecute(const QString &command);
    ddeServer *notifyServer() const { return m_notifyServer; }
    // How many "RESTORE" commands were handled.
    int restoreCount() const { return m_restoreCount; }

    // ---- the tray icon (its signals call these; tests call them where there is no tray) ----
    // The icon activated (clicked or double-clicked): Restore, unless the login window is shown.
    void sysTrayActivated();
    // The icon's menu asked for at a screen position: only while the window is enabled (no
    // modal window open) and no login window is shown, the tray menu pops up there, "Hide"
    // enabled while the window is visible and "Exit" while the Data menu's Exit is.
    void sysTrayContextRequest(const QPoint &globalPos);
    void StorePlacement() const;
    void Unload();
    // The close request in an unload mode: 0 the user, 1 the program, 2 the desktop session
    // ends, 3 the process is told to end. The user's close goes to the tray when the user's
    // preference says so and the desktop has a tray; otherwise it closes as the program's does.
    // True when the window closes.
    bool QueryUnload(int unloadMode);
    // Opens the help centre.
    void cmdHelpClick();

    // ---- layout --------------------------------------------------------------------------
    void ArrangeMainWindow();
    void EnlargeToDataWindowOnDemand(dataWindowInterface *targetDW);
    int treePanelWidth() const { return m_treePanelWidth; }
    void setTreePanelWidth(int width) { m_treePanelWidth = width; }
    // The window's W and H as the layout reads them (twips).
    int layoutWidth() const;
    int layoutHeight() const;
    // A control's geometry in twips of the central area.
    QRect twipsGeometry(const QWidget *control) const;
    // How often the layout ran (for the debounce).
    int arrangeCount() const { return m_arrangeCount; }

    // ---- splitter ------------------------------------------------------------------------
    // The bar's drop at a left position (twips): the new tree width.
    void DropDragger(int barLeft);
    // The bar dragged over a panel: the bar's new left (twips of the central area). Over the
    // tree's leftmost 500 twips the drag ends at 150 with a drop.
    void DragDraggerOver(QWidget *panel, int xTwips);
    // The drop on the tab strip: layout only.
    void DropDraggerOnTabStrip();
    // What a drop of the bar at that screen point does: the panels beside the tree and the
    // window's background set the tree width, the tab strip lays the window out again, and the
    // tree, the tool bar, the menu and status bars and anything outside the window do nothing.
    enum class DraggerDrop { SetsWidth, LayoutOnly, None };
    DraggerDrop draggerDropAt(const QPoint &global) const;
    void DraggerDoubleClick();
    bool isDragging() const { return m_dragging; }

    // ---- change propagation --------------------------------------------------------------
    void NotifyDataObjectsOnChange(dbTable *reqTable, int targetRecordID);
    void RefreshAllDataObjects();
    void RefreshToolbarPermissions() override;
    // A hosted record window's modified state or focus changed.
    void dataWindowStateChange();
    void dataWindowFocusChange();

    // ---- tabs ----------------------------------------------------------------------------
    void OpenNewDataTable(dbTable *targetTable, int lReqViewID);
    void OpenNewDataWindow(dbTable *targetTable, int targetRowID, int reqTask, dbColumn *reqAddToXCol,
                           int reqAddToXRecID, ucDataTable *parentDT, bool &bReqModalWindow);
    void openDesktopPage();
    void OpenNewMessageWindow(int targetMsgID);
    void OpenDefaultCatalog();
    int ReqCloseDataBrowserTab(dataStore *dsTabInfo, bool bOpenDefaultCatalogIfLastTab);
    void closeDataBrowserTab(dataStore *dsTabInfo, bool bOpenDefaultCatalogIfLastTab);
    int CloseAllDataTabs(bool forcedClose, int excludeTabID);
    // A tab of the data browser as it can be opened again after the tabs were closed.
    struct BrowserTab {
        int objectType = 0;   // 3 desktop page, 4 record list, 5 record
        int tableID = 0;
        int viewID = 0;       // record lists: the view chosen in the view box, 0 for none
        int rowID = 0;        // records: the stored record shown
        bool selected = false;
    };
    // The desktop page, the record lists and the stored records of the browser's tabs, in tab
    // order (a new record that was never saved has nothing to open again).
    QList<BrowserTab> browserTabs() const;
    // Opens the tabs again in their order, none closing another, and selects the tab that was
    // selected; a catalog or record that is gone is left out. With nothing to open the default
    // catalog opens, as after the login.
    void reopenBrowserTabs(const QList<BrowserTab> &tabs);
    int CloseAllExternalDataWindows(bool forcedClose);
    // Saves a record window as the Save command does: save, reload, change notice, caption and
    // bar. The save's result.
    int SaveDataWindow(dataWindowInterface *window);
    int lastTabID() const { return m_lastTabID; }
    void setLastTabID(int id) { m_lastTabID = id; }
    // The deferred barcode lookup (500 ms after the last key of a scan): the one record whose
    // barcode field (the global preference barcodeColumnID) equals the scanned characters
    // opens as an existing record; no field, no record or several open nothing and say nothing.
    void ExecuteBarcodeOperation();
    // How often the lookup ran.
    int barcodeOperations() const { return m_barcodeOperations; }
    // The characters of the current barcode scan.
    QString sBarcodeBuffer() const { return m_barcodeScan.buffer(); }

    // ---- catalog tree --------------------------------------------------------------------
    void ReloadTreeView();
    int ExecuteTVnodeByObject(int reqTask, int reqObjectType, int reqObjectID);
    static void GetTVNodeData(const QString &key, int &retObjectType, int &retItemID);
    void GetTVNodeData(const QTreeWidgetItem *reqNode, int &retObjectType, int &retItemID) const;
    void tvUnselectAllNodes();
    // The node of a key, or nullptr.
    QTreeWidgetItem *treeNode(const QString &key) const;
    // A mouse release over the tree at a point of the tree's viewport (pixels).
    void treeMouseUp(Qt::MouseButton button, const QPoint &viewportPos);

    // ---- desktop page --------------------------------------------------------------------
    void RefreshTaskPanelContent();

    // ---- RecordListForm ------------------------------------------------------------------
    void SetStatusPanelText(const QString &text) override;
    QString statusPanelText() const;
    RecordListWindow *DataWindowHolding(const QWidget *widget) override;
    bool isMainWindow() const override { return true; }

    // ---- controls ------------------------------------------------------------------------
    ucToolBar *uctToolBar() const { return m_toolBar; }
    QFrame *fraTreePanel() const { return m_treePanel; }
    QTreeWidget *tviewData() const { return m_tree; }
    QFrame *picDragger() const { return m_dragger; }
    ucTabControl *tbDataBrowser() const { return m_browser; }
    QFrame *fraDesktopPage() const { return m_desktopPage; }
    ucTaskPanel *uctTaskPanel() const { return m_taskPanel; }
    QLabel *picDWicon() const { return m_dwIcon; }
    QStatusBar *stsBar() const { return m_statusBar; }
    QToolButton *cmdHelp() const { return m_help; }
    QTimer *timerResizeDelayer() const { return m_resizeTimer; }
    QTimer *timerPopupMenu() const { return m_popupTimer; }
    QMenu *mnuPopUpTv() const { return m_menus[0]; }
    QMenu *mnuPopUpDTGrid() const { return m_menus[1]; }
    QMenu *mnuPopUpDataField() const { return m_menus[2]; }
    QMenu *mnuPopUpTabControl() const { return m_menus[3]; }
    QMenu *mnuPopUpSysTray() const { return m_menus[4]; }
    QMenu *mnuPopUpSnooze() const { return m_menus[5]; }
    QMenu *mnuPopUpDWconfig() const { return m_menus[6]; }
    // The snooze menu's fixed-time item of an index from 1 to 10, nullptr for another index.
    QAction *mnuSnoozeTime(int index) const;
    // The menu bar's four menus and a named item of them or of the tray and snooze menus
    // (mnuRecNew, mnuSysTrayHide, mnuSnoozeCustom ...), nullptr when none.
    QMenu *mnuRecords() const { return m_barMenus[0]; }
    QMenu *mnuSecurity() const { return m_barMenus[1]; }
    QMenu *mnuDatabase() const { return m_barMenus[2]; }
    QMenu *mnuHelp() const { return m_barMenus[3]; }
    QAction *menuItem(const QString &name) const { return m_menuItems.value(name); }
    // A submenu of a pop-up menu by name (mnuPopUpTvCatalog, mnuDTAddto ...), nullptr when none.
    QMenu *popupSubmenu(const QString &name) const;
    // The record list or record window of a tab identifier.
    ucDataTable *uctDataTable(int tabID) const { return m_lists.value(tabID); }
    dataWindowInterface *uctDataWindow(int tabID) const { return m_windows.value(tabID); }

signals:
    void closingForGood();
    void restored();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenuBar();
    // The items of the pop-up menus.
    void createContextMenus();
    // "Close Other Tabs": every tab but the selected one closes through the save question.
    void mnuTabCloseOtherTabsClick();
    void applyPlacement();
    void setRestingInTray(bool inTray);
    void placeTwips(QWidget *control, double left, double top, double width, double height);
    void refreshDraggerToolTip();
    void OpenTreeNodeObject(QTreeWidgetItem *node);
    int ActOnExternalDataWindow(dbTable *targetTable, int targetRowID, int reqAction);
    void closeAllForced();
    void executePopupCommand(int code);
    // ---- outside inputs ------------------------------------------------------------------
    friend class MainWindowKeyPreview;
    // The tray and snooze menus' items and the key preview.
    void createOutsideInputs();
    // A key press aimed at this window, seen before the focused control; true swallows it.
    bool previewKeyPress(const QKeyEvent *key);
    bool mainWindowEnabled() const;
    void mnuSysTrayNewReminderClick();
    void mnuSysTrayExitClick();
    void mnuSnoozeTimeClick(int index);
    void mnuSnoozeCustomClick();

    ucToolBar *m_toolBar = nullptr;
    QWidget *m_central = nullptr;
    QFrame *m_treePanel = nullptr;
    QTreeWidget *m_tree = nullptr;
    QFrame *m_dragger = nullptr;
    ucTabControl *m_browser = nullptr;
    QFrame *m_desktopPage = nullptr;
    ucTaskPanel *m_taskPanel = nullptr;
    QLabel *m_dwIcon = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusPanel1 = nullptr;
    QToolButton *m_help = nullptr;
    QTimer *m_resizeTimer = nullptr;
    QTimer *m_popupTimer = nullptr;
    QMenu *m_menus[7] = {};
    QMenu *m_barMenus[4] = {};
    QMap<QString, QAction *> m_menuItems;
    QAction *m_snoozeTimes[10] = {};
    QObject *m_keyPreview = nullptr;
    BarcodeScan m_barcodeScan;

    QSystemTrayIcon *m_sysTray = nullptr;
    TrayPresence *m_trayPresence = nullptr;
    ddeServer *m_notifyServer = nullptr;
    QMap<int, ucDataTable *> m_lists;
    QMap<int, dataWindowInterface *> m_windows;

    bool m_activated = false;
    bool m_inTray = false;
    bool m_startMinimised = false;
    bool m_unloaded = false;
    bool m_formLoading = false;
    bool m_openingGuard = false;
    bool m_reopeningTabs = false;   // reopenBrowserTabs: a new tab closes no other
    bool m_dragging = false;
    bool m_shutdownAsked = false;
    int m_treePanelWidth = 3000;
    int m_lastWindowState = 0;
    int m_lastTabID = 0;
    int m_restoreCount = 0;
    int m_arrangeCount = 0;
    int m_barcodeOperations = 0;
};

// The loaded main window; nullptr before it loads and after it unloads.
frmMain *loadedMainWindow();

// 42 while RefreshAllDataObjects runs, 0 otherwise; one-time hints wait while it is 42.
int modelRefreshMarker();
