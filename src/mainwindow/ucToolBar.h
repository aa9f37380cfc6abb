#pragma once

#include "mainwindow/ToolbarPermissions.h"

#include <QWidget>

#include <array>

class QToolButton;
class QTreeWidgetItem;
class dataWindowInterface;
class frmMain;
class ucDataTable;

// The record command bar at the top of the main window and the controller behind its commands.
// Before a command runs, the controller works out the active object: the desktop page (3), a
// record list (4) or a record window (5), 0 when there is none. It comes from the data
// browser's selected tab, unless a separate record window is the application's active form.
// Nothing about it is kept from one command to the next.
//
// The bar's buttons are created disabled with their design captions, tooltips and icons;
// RefreshToolbarAppearance sizes, captions and places them for the bar's width. The
// permissions and commands are still to come; the calls the main window makes are counted so
// that the window's wiring can be followed.
class ucToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit ucToolBar(QWidget *parent = nullptr);

    // False: every button of the bar off, and the bar's permission refreshes do nothing until
    // it is switched on again. True: on again, the buttons set anew by a permission refresh.
    void Enabled(bool enableStatus);
    bool isBarEnabled() const { return !barDisabled; }

    // Rebuilds the active object from scratch: the selected tab, then the active form.
    void RefreshCurrentObjectInfo();
    // Refresh, then the active record list or window (nullptr when there is none). Both work
    // while the bar is switched off.
    ucDataTable *GetActiveDataTable();
    dataWindowInterface *GetActiveDataWindow();

    // What the last refresh found. The fmCur members always describe the main window's
    // selected tab, also while a separate record window is the active object.
    int fmCurObjectType() const { return m_fmCurObjectType; }
    ucDataTable *fmCurDT() const { return m_fmCurDT; }
    dataWindowInterface *fmCurDW() const { return m_fmCurDW; }
    bool activeListHasRows() const { return m_activeListHasRows; }

    // The active object's type after the last refresh: 0, 3, 4 or 5.
    int currentObjectType = 0;
    // Enables and captions the buttons from the active object and the user's rights.
    void RefreshToolbarPermissions();
    // Recomputes the button layout.
    void RefreshToolbarAppearance();
    // Reloads the active object.
    void ReloadActiveObject();
    // Shows the catalog tree's context menu for the node.
    void TVShowPopUpMenu(QTreeWidgetItem *selNode);
    // The create-catalog command.
    void PopUpMenu_mnuTvAllCatCreate();
    // Runs a deferred pop-up command (codes 1 to 49).
    void ExecutePopupCommand(int code);

    // The bar's push button (cmdReload ... cmdBarcode).
    QToolButton *button(ToolbarButton which) const { return m_buttons[which]; }
    // The button's caption text; the visible caption shows it with text only.
    QString buttonTag(ToolbarButton which) const { return m_tags[which]; }
    // The style the last appearance refresh used: 2, 3 or 4.
    int appliedStyle() const { return m_appliedStyle; }

    int permissionRefreshes = 0;
    int objectInfoRefreshes = 0;
    int appearanceRefreshes = 0;
    int activeObjectReloads = 0;
    int catalogCreateRequests = 0;
    int lastPopupCommand = 0;
    QTreeWidgetItem *lastPopupNode = nullptr;

private:
    frmMain *mainForm() const;
    void clearObjectInfo();

    ucDataTable *m_activeDT = nullptr;
    dataWindowInterface *m_activeDW = nullptr;
    bool m_activeListHasRows = false;
    int m_fmCurObjectType = 0;
    ucDataTable *m_fmCurDT = nullptr;
    dataWindowInterface *m_fmCurDW = nullptr;
    bool barDisabled = false;

    void createButtons();
    void setIconByKey(QToolButton *target, const QString &key);

    std::array<QToolButton *, tbButtonCount> m_buttons {};
    std::array<QString, tbButtonCount> m_tags {};
    std::array<int, tbButtonCount> m_topTwips {};
    QToolButton *m_cmdDelete = nullptr;
    QToolButton *m_cmdOpenDesktop = nullptr;
    int m_appliedStyle = 4;
};
