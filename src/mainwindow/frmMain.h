#pragma once

#include <QMainWindow>

class QSystemTrayIcon;
class ddeServer;

// The main window, as far as the start-up needs it: it is built without being shown, rests in
// the notification area after a "/tray" start, counts as activated once it has been prepared
// for the logged-on user, carries the tray icon sysTray, and receives the commands of the topic
// "QuorvelNotify" from other programs and from a second start of this one. Closing it for good
// asks for the program's shutdown (closingForGood).
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Loads the window: hidden, the placement of the last run (environment values, twips)
    // applied, the tray icon made with the window's icon, the command receiver listening, the
    // preferences of the logged-on user applied whenever they are loaded. With toTray it rests
    // in the notification area; where there is none, it starts minimised instead.
    explicit frmMain(bool toTray, QWidget *parent = nullptr);
    ~frmMain() override;

    // True once the window has been prepared for the logged-on user; the global tick and the
    // pop-ups work only while it is set.
    bool isActivated() const { return m_activated; }
    void setActivated(bool activated) { m_activated = activated; }

    // The tray icon; its text is the program's name after a login.
    QSystemTrayIcon *sysTray() const { return m_sysTray; }
    // True while the window rests in the notification area.
    bool restingInTray() const { return m_inTray; }

    // Shows the window (maximised when it was left so); one resting in the tray stays there, and
    // one of a "/tray" start without a notification area shows minimised.
    void ShowMainWindow();
    // Brings the window back to the screen from the tray or the minimised state, on top.
    void RestoreWindow();

    // One command of the topic "QuorvelNotify": "RESTORE" (any letter case) brings the window
    // back; other commands are not handled here.
    void LinkExecute(const QString &command);
    // The receiver of the topic; listening while the window is loaded.
    ddeServer *notifyServer() const { return m_notifyServer; }
    // How many "RESTORE" commands the window has handled.
    int restoreCount() const { return m_restoreCount; }

    // Keeps the window's placement in the environment values (twips, the normal placement of a
    // maximised window with initFormMaximized set), as the shutdown saves them.
    void StorePlacement() const;
    // Unloads the window: its placement kept, the receiver closed, the tray icon and the window
    // hidden, the preferences hook removed. The object is deleted later by its owner.
    void Unload();

signals:
    // The user closed the window for good.
    void closingForGood();
    // A "RESTORE" command was handled.
    void restored();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyPlacement();
    void setRestingInTray(bool inTray);

    QSystemTrayIcon *m_sysTray = nullptr;
    ddeServer *m_notifyServer = nullptr;
    bool m_activated = false;
    bool m_inTray = false;
    bool m_startMinimised = false;
    bool m_unloaded = false;
    int m_restoreCount = 0;
};

// The loaded main window; nullptr before it loads and after it unloads.
frmMain *loadedMainWindow();
