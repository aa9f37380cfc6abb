// The items of the main window's pop-up menus: the catalog tree's three submenus, the record
// list's menu, the field and file menu of record windows, the tab strip's menu and the
// configuration menu of separate record windows. A direct item calls its command on the
// command bar at the click; a deferred item hands its code to the pop-up timer, so that its
// command runs once the menu has closed.

#include "mainwindow/frmMain.h"

#include "common/PopupCommand.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace {

// Passed to TraceProcedure as the identifier of mnuTabCloseOtherTabsClick, the one handler in this
// file that traces itself.
enum : int { procCloseOtherTabs = 11109 };

// One row of a pop-up menu: a separator when caption is null, a submenu when it has rows.
struct PopupRow {
    // Becomes the object name of the action and its key in m_menuItems. The menu bar and the tray
    // menu register their items in the same container, so a name has to be unique across all of
    // them, separators included.
    const char *name;
    // Read as Latin-1, so text outside that character set would come out garbled. Qt takes a
    // single ampersand as an access key marker, which is why "Design Toolbar && Stats..." doubles
    // it to show one.
    const char *caption;
    // Called with the command bar as its argument. A plain member pointer fits only a command that
    // can be called without arguments, since default arguments are lost through a pointer; other
    // commands need a lambda.
    std::function<void(ucToolBar *)> command;
    // Zero means not deferred. A positive code takes precedence: addRows then connects only the
    // timer call and ignores command.
    int deferredCode = 0;
    // Refers to an array it does not own, which lives only until the end of the addRows call it is
    // written in. A PopupRow must therefore not be stored for later use.
    std::initializer_list<PopupRow> rows = {};
};

} // namespace

// Fills the menus from nested row tables, then wires by hand what a row cannot express: the shared
// handler of "Add selected record(s) to", the hidden separator and the tab strip's item. Lookups
// through menuItem or popupSubmenu find these entries only after it has run. Apart from that
// separator, it does not decide which items are shown or enabled.
void frmMain::createContextMenus()
{
    // Adds the rows to a menu; items and submenus are known by name (menuItem).
    std::function<void(QMenu *, std::initializer_list<PopupRow>)> addRows;
    // Captures itself by reference in order to recurse, as for tree, "Catalog Submenu", "Delete"
    // and its two items. The reference ends with createContextMenus, so no connection may capture
    // addRows.
    addRows = [this, &addRows](QMenu *menu, std::initializer_list<PopupRow> rows) {
        for (const PopupRow &row : rows) {
            QAction *item = nullptr;
            // Tested first because a separator row has a name but no text to convert. Rows with
            // subrows come next, so a command or code given to a submenu row would never be
            // connected.
            if (!row.caption) {
                item = menu->addSeparator();
            } else if (row.rows.size() > 0) {
                QMenu *sub = menu->addMenu(QString::fromLatin1(row.caption));
                sub->setObjectName(QString::fromLatin1(row.name));
                addRows(sub, row.rows);
                // The submenu is represented in its parent by this action. Registering the action
                // lets menuItem treat submenus like ordinary items, and its menu() leads back to
                // the QMenu.
                item = sub->menuAction();
            } else {
                item = menu->addAction(QString::fromLatin1(row.caption));
                // A row with neither code nor command still gets its item, but no connection of
                // its own; mnuDTAddtoXcontent is such a row.
                if (row.deferredCode > 0) {
                    // Copied because the click comes long after the row is gone; capturing row by
                    // reference would leave the handler with a dangling reference.
                    const int code = row.deferredCode;
                    connect(item, &QAction::triggered, this, [code] { SchedulePopupCommand(code); });
                } else if (row.command) {
                    const std::function<void(ucToolBar *)> command = row.command;
                    // Captures the window rather than the bar, so m_toolBar is read at each click.
                    // With the window as context object, Qt drops the connection when the window
                    // is destroyed.
                    connect(item, &QAction::triggered, this, [this, command] { command(m_toolBar); });
                }
            }
            item->setObjectName(QString::fromLatin1(row.name));
            m_menuItems.insert(item->objectName(), item);
        }
    };
    // Builds a row with an empty command and no subrows, so addRows reaches the code test:
    // "Fields..." with 12 becomes an item whose click calls SchedulePopupCommand(12). The codes in
    // these menus are all different, and 50 is taken by the barcode lookup.
    const auto deferred = [](const char *name, const char *caption, int code) {
        return PopupRow{name, caption, {}, code};
    };

    QMenu *tree = mnuPopUpTv();
    tree->setTitle(QStringLiteral("Pop TV Menu"));
    addRows(tree,
            {{"mnuPopUpTvAllCatalogs", "AllCatalogs Submenu", {}, 0,
              {{"mnuTvAllCatCreate", "Create New Catalog...", &ucToolBar::PopUpMenu_mnuTvAllCatCreate},
               {"mnuTvAllCatImportTemplate", "Import Application Template...",
                [](ucToolBar *bar) { bar->PopUpMenu_mnuTvAllCatImportTemplate(); }},
               {"mnuTvAllCatExportTemplate", "Export Application Template...",
                &ucToolBar::PopUpMenu_mnuTvAllCatExportTemplate},
               {"mnuTvAllCatRecalculate", "Recalculate Computed Fields", &ucToolBar::PopUpMenu_mnuTvAllCatRecalculate}}},
             {"mnuPopUpTvCatalog", "Catalog Submenu", {}, 0,
              {{"mnuTvCatNewView", "Create New View...", &ucToolBar::PopUpMenu_mnuTvCatNewView},
               {"mnuTvCatNewViewAs", "Create New", {}, 0,
                {{"mnuTvCatNewViewPrivate", "Private View...", &ucToolBar::PopUpMenu_mnuTvCatNewViewPrivate},
                 {"mnuTvCatNewViewPublic", "Public View...", &ucToolBar::PopUpMenu_mnuTvCatNewViewPublic}}},
               {"mnuTvCatManageViews", "Manage Views...", &ucToolBar::PopUpMenu_mnuTvCatManageViews},
               {"mnuTvCatSep1", nullptr},
               {"mnuTvCatProperties", "Properties...", &ucToolBar::PopUpMenu_mnuTvCatProperties},
               deferred("mnuTvCatFields", "Fields...", 12),
               deferred("mnuTvCatDesignForm", "Form Designer...", 7),
               {"mnuTvCatDesignMenu", "Menu Designer...", [](ucToolBar *bar) { bar->PopUpMenu_mnuTvCatDesignMenu(); }},
               {"mnuTvCatDesignToolbar", "Design Toolbar && Stats...", &ucToolBar::PopUpMenu_mnuTvCatDesignToolbar},
               {"mnuTvCatRecalculate", "Recalculate Computed Fields", &ucToolBar::PopUpMenu_mnuTvCatRecalculate},
               {"mnuTvCatDelete", "Delete", {}, 0,
                {{"mnuTvCatDeleteRecords", "All Records!", [](ucToolBar *bar) { bar->PopUpMenu_mnuTvCatDeleteRecords(); }},
                 {"mnuTvCatDeleteCatalog", "Catalog!", [](ucToolBar *bar) { bar->PopUpMenu_mnuTvCatDeleteCatalog(); }}}}}},
             {"mnuPopUpTvView", "View Submenu", {}, 0,
              {{"mnuTvViewModify", "Modify...", &ucToolBar::PopUpMenu_mnuTvViewModify},
               {"mnuTvCatSep2", nullptr},
               {"mnuTvViewCopyNew", "Copy As New View", &ucToolBar::PopUpMenu_mnuTvViewCopyNew},
               {"mnuTvViewCopyNewAs", "Copy As New", {}, 0,
                {{"mnuTvViewCopyNewPrivate", "Private View...", &ucToolBar::PopUpMenu_mnuTvViewCopyNewPrivate},
                 {"mnuTvViewCopyNewPublic", "Public View...", &ucToolBar::PopUpMenu_mnuTvViewCopyNewPublic}}},
               {"mnuTvViewConvert", "Convert to Private/Public View", [](ucToolBar *bar) { bar->PopUpMenu_mnuTvViewConvert(); }},
               {"mnuTvViewSetAsDefault", "Set As Default", &ucToolBar::PopUpMenu_mnuTvViewSetAsDefault},
               {"mnuTvViewFilterSetting", "Filter Settings...", &ucToolBar::PopUpMenu_mnuTvViewFilterSetting},
               {"mnuTvViewDelete", "Delete", [](ucToolBar *bar) { bar->PopUpMenu_mnuTvViewDelete(); }}}}});

    QMenu *grid = mnuPopUpDTGrid();
    grid->setTitle(QStringLiteral("Pop DT Menu"));
    // The template row under mnuDTAddto must stay: with no subrows addRows would make a plain
    // item, and the menu() taken from it below would be null.
    addRows(grid,
            {{"mnuDTCreateNewRecord", "New Record...", &ucToolBar::PopUpMenu_mnuDTCreateNewRecord},
             {"mnuDTAddto", "Add selected record(s) to", {}, 0, {{"mnuDTAddtoXcontent", "Target XColumn Array"}}},
             {"mnuDTInsertExistingRecord", "Insert existing record...", &ucToolBar::PopUpMenu_mnuDTInsertExistingRecord},
             {"mnuDTRemoveSubRecords", "Remove selected record(s) from this list", &ucToolBar::PopUpMenu_mnuDTRemoveSubRecords},
             {"mnuDTSep1", nullptr},
             {"mnuDTSelectAll", "Select All", &ucToolBar::PopUpMenu_mnuDTSelectAll},
             {"mnuDTSep2", nullptr},
             {"mnuDTCopy", "Copy", {}, 0,
              {{"mnuDTCopySelected", "Selected records", &ucToolBar::PopUpMenu_mnuDTCopySelected},
               {"mnuDTCopyAll", "All records", &ucToolBar::PopUpMenu_mnuDTCopyAll}}},
             {"mnuDTExport", "Export...", &ucToolBar::PopUpMenu_mnuDTExport},
             {"mnuDTPrint", "Print...", &ucToolBar::PopUpMenu_mnuDTPrint},
             {"mnuDTSep3", nullptr},
             {"mnuDTModifyCurrentView", "Modify This View...", &ucToolBar::PopUpMenu_mnuDTModifyCurrentView},
             deferred("mnuDTManageViews", "Manage Views...", 11),
             {"mnuDTSep4", nullptr},
             {"mnuDTDeleteSelectedRecords", "Delete selected record(s) permanently!",
              &ucToolBar::PopUpMenu_mnuDTDeleteSelectedRecords}});
    // The items of "Add selected record(s) to" carry the partner field's identifier in their
    // "index" property (item 0, the template, has none).
    QMenu *addTo = menuItem(QStringLiteral("mnuDTAddto"))->menu();
    // Connected to the submenu instead of to single items, so an item added to it later is handled
    // without a connection of its own.
    connect(addTo, &QMenu::triggered, this, [this](QAction *item) {
        // A missing property reads as 0, so clicking the template does nothing, while an item
        // whose index is 42 calls the command with 42.
        const int index = item->property("index").toInt();
        if (index > 0)
            m_toolBar->PopUpMenu_mnuDTAddtoXcontent(index);
    });

    QMenu *field = mnuPopUpDataField();
    field->setTitle(QStringLiteral("Pop DW Fields"));
    // Field and file items share one flat menu, and two of them read "Edit": mnuFieldEdit calls
    // the bar at the click, mnuFileEdit schedules code 1. Tell them apart by name, not by caption.
    addRows(field, {{"mnuFieldCopy", "Copy", &ucToolBar::popUpMenu_mnuFieldCopy},
                    {"mnuFieldPaste", "Paste", &ucToolBar::PopUpMenu_mnuFieldPaste},
                    {"mnuFieldEdit", "Edit", &ucToolBar::PopUpMenu_mnuFieldEdit},
                    {"mnuFieldDeleteData", "Delete Content", &ucToolBar::PopUpMenu_mnuFieldDeleteData},
                    {"mnuFieldSep1", nullptr},
                    deferred("mnuFileEdit", "Edit", 1),
                    deferred("mnuFileAttachFile", "Attach File", 2),
                    deferred("mnuFileAttachFolder", "Attach Folder", 14),
                    deferred("mnuFileSelectFromGallery", "Select From Gallery...", 3),
                    deferred("mnuFileSaveAs", "Save As...", 4),
                    deferred("mnuFileOpenUploadPanel", "Open File Manager", 5),
                    {"mnuFieldSep2", nullptr},
                    deferred("mnuFileDelete", "Delete From Database", 6),
                    {"mnuFieldSep3", nullptr},
                    {"mnuFieldConfig", "Field Configuration", {}, 0,
                     {{"mnuFieldConfigRename", "Rename...", &ucToolBar::PopUpMenu_mnuFieldConfigRename},
                      {"mnuFieldConfigProperties", "Properties...", &ucToolBar::PopUpMenu_mnuFieldConfigProperties}}}});
    // Has to follow addRows, which registers the separator; the lookup result is used unchecked,
    // so the name must match the row above.
    menuItem(QStringLiteral("mnuFieldSep1"))->setVisible(false);

    QMenu *tabs = mnuPopUpTabControl();
    tabs->setTitle(QStringLiteral("Pop TabControl"));
    // Built without addRows because its handler belongs to the window, while a row can carry only
    // a command of the bar or a code. The object name and the entry in m_menuItems must therefore
    // be set here.
    QAction *closeOthers = tabs->addAction(QStringLiteral("Close Other Tabs"));
    closeOthers->setObjectName(QStringLiteral("mnuTabCloseOtherTabs"));
    m_menuItems.insert(closeOthers->objectName(), closeOthers);
    connect(closeOthers, &QAction::triggered, this, &frmMain::mnuTabCloseOtherTabsClick);

    QMenu *config = mnuPopUpDWconfig();
    config->setTitle(QStringLiteral("Pop DW Menu"));
    // "Fields..." and "Form Designer..." use codes 9 and 8 here but 12 and 7 in the tree menu, so
    // the same caption leads to a different deferred command.
    addRows(config, {deferred("mnuDWConfigFields", "Fields...", 9), deferred("mnuDWConfigForm", "Form Designer...", 8),
                     deferred("mnuDWConfigMenus", "Menu Items...", 10)});
}

// Gives nullptr for an unknown name and also for an item that opens no submenu: "mnuPopUpTvView"
// yields a menu, "mnuDTCopyAll" does not. The submenu stays owned by its parent menu, so callers
// must not delete it.
QMenu *frmMain::popupSubmenu(const QString &name) const
{
    const QAction *item = menuItem(name);
    return item ? item->menu() : nullptr;
}

void frmMain::mnuTabCloseOtherTabsClick()
{
    TraceProcedure(procCloseOtherTabs);
    const dataStore *selected = m_browser->GetTabInfoByID();
    // Without tab information there is no tabObjectID to pass on, so the click ends here and
    // closes nothing.
    if (!selected)
        return;
    CloseAllDataTabs(false, selected->tabObjectID);
}
