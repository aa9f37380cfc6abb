#pragma once

#include <QPoint>
#include <QWidget>

class QTabBar;
class dataStore;
class dbTable;
class frmMain;

// The data browser: a strip of tabs above a host area. Every tab keeps its tab information (a
// dataStore with tabObjectID, tabObjectType 3 desktop page / 4 record list / 5 record window,
// tabCaption and tabObjectRef); the control lays the selected tab's object over the host area,
// shows it and hides the objects of the other tabs. The objects themselves belong to the main
// window, which loads them before AddTab and unloads them before CloseTab.
class ucTabControl : public QWidget
{
    Q_OBJECT

public:
    explicit ucTabControl(frmMain *mainWindow, QWidget *parent = nullptr);
    ~ucTabControl() override;

    int tabCount() const;
    QTabBar *TabControl() const { return m_strip; }
    // Where tab objects are placed (the strip's client area).
    QWidget *hostArea() const { return m_host; }
    int GetClientLeft() const;
    int GetClientTop() const;
    int GetClientWidth() const;
    int GetClientHeight() const;

    // Shows the selected tab's object and hides every other.
    void RefreshTabVisibility();
    // Adds a tab after the selected one (or at tabOrder, 0-based) and selects it.
    void AddTab(const QString &tabName, QWidget *tabObject, int tabID, int tabObjectType, int tabOrder = -1);
    // The tab information at a 1-based position (0: the selected tab), or nullptr.
    dataStore *GetTabInfoByOrder(int tabOrder) const;
    // The tab information of an identifier (0: the selected tab), or nullptr.
    dataStore *GetTabInfoByID(int tabID = 0) const;
    // The object of a tab (0: the selected tab), or nullptr.
    QWidget *GetTabDataObject(int tabID = 0) const;
    // Recomputes the selected tab's caption (with " *" for a modified record).
    void RefreshTabCaption();
    void SetTabCaption(const QString &newCaption, int tabID);
    void showTabWarningIcon(bool displayIcon, int tabID);
    // Selects a matching open tab (the selected one first): 1 when it did, else 0. With Ctrl
    // held only a desktop page matches.
    int TryToSwitchExistingDataTab(int dataObjectType, dbTable *targetTable = nullptr, int targetRowID = 0);
    // Removes a tab (0 or less: the selected one); false when no tab carries the identifier.
    bool CloseTab(int tabID);
    // The strip's look for the data browser.
    void InitializeForDataBrowser();

    // The shown caption of the tab at a 0-based index (tests and the close button).
    QString shownCaption(int index) const;
    // The last mouse position over the strip, in the strip's pixels.
    QPoint lastMousePosition() const { return m_lastMouse; }
    // The close button of the tab at a 0-based index.
    QWidget *closeButton(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int indexOfID(int tabID) const;
    dataStore *infoAt(int index) const;
    void PlaceTabObject(int index);
    void selectionChanged(int index);
    void closeButtonClicked();
    QString escaped(const QString &caption) const;

    frmMain *m_main;
    QTabBar *m_strip;
    QWidget *m_host;
    QPoint m_lastMouse;
    bool m_changing = false;
};
