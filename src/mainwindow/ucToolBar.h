#pragma once

#include <QWidget>

class QTreeWidgetItem;

// The record command bar at the top of the main window. Here it carries only what the main
// window calls; its buttons, permissions, layout and commands come with the command controller.
// Each call is counted so that the window's wiring can be followed.
class ucToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit ucToolBar(QWidget *parent = nullptr);

    // Enables or disables the bar as a whole.
    void Enabled(bool enabled);
    bool isBarEnabled() const { return isEnabled(); }

    // Works out the active object (desktop page, record list or record window).
    void RefreshCurrentObjectInfo();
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

    int permissionRefreshes = 0;
    int objectInfoRefreshes = 0;
    int appearanceRefreshes = 0;
    int activeObjectReloads = 0;
    int catalogCreateRequests = 0;
    int lastPopupCommand = 0;
    QTreeWidgetItem *lastPopupNode = nullptr;
};
