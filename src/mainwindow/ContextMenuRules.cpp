/*
 * Works out which items of the tree, list and grid menus are visible, enabled or renamed, and
 * returns ordered change lists instead of touching a menu. A change may leave visibility or
 * enabled state unset when it does not concern them. The same item can appear several times and
 * the later entry counts, so the functions append defaults first and exceptions after, and
 * reordering them can change the result. The last two functions pick the view editor's task and
 * the owner whose views are managed.
 */
#include "mainwindow/ContextMenuRules.h"

namespace {

ContextMenuRules::ItemChange shown(const char *name, bool visible)
{
    return {QString::fromLatin1(name), visible, std::nullopt, QString()};
}

ContextMenuRules::ItemChange shownEnabled(const char *name, bool visible, bool enabled)
{
    return {QString::fromLatin1(name), visible, enabled, QString()};
}

ContextMenuRules::ItemChange captioned(const char *name, const char *caption)
{
    return {QString::fromLatin1(name), std::nullopt, std::nullopt, QString::fromLatin1(caption)};
}

} // namespace

ContextMenuRules::TreeMenu ContextMenuRules::treeMenu(const TreeNode &node)
{
    TreeMenu result;
    const bool D = node.allowDBconfig;
    const bool Pr = node.allowPrivateViews;
    const bool Pu = node.allowPublicViews;
    Changes &c = result.changes;
    switch (node.nodeType) {
    case 1: {
        // Either right opens the menu; otherwise the result has no menu name and no changes. With
        // Pr true but D and Pu false, mnuTvCatNewView is the only visible item.
        if (!(D || Pr) || !node.objectCached)
            return {};
        // U governs only the enabled state: for another table type the field, form, menu, toolbar
        // and delete items stay visible but disabled, while properties does not depend on it.
        const bool U = node.tableType == 1;
        c << shown("mnuTvCatNewView", Pr && !Pu) << shown("mnuTvCatNewViewAs", Pu)
          << shown("mnuTvCatSep1", D && (Pu || Pr)) << shown("mnuTvCatProperties", D)
          << shownEnabled("mnuTvCatFields", D, U) << shownEnabled("mnuTvCatDesignForm", D, U)
          << shownEnabled("mnuTvCatDesignMenu", D, U) << shownEnabled("mnuTvCatDesignToolbar", D, U)
          << shownEnabled("mnuTvCatDelete", D, U);
        result.menu = QStringLiteral("mnuPopUpTvCatalog");
        return result;
    }
    case 10:
        if (!Pr || !node.objectCached)
            return {};
        c << shown("mnuTvViewModify", true) << shown("mnuTvViewCopyNew", !Pu);
        if (!Pu)
            c << captioned("mnuTvViewCopyNew", "Copy As New View...");
        c << shown("mnuTvViewCopyNewAs", Pu) << shown("mnuTvViewConvert", Pu);
        if (Pu)
            c << captioned("mnuTvViewConvert", "Convert to Public View");
        c << shownEnabled("mnuTvViewSetAsDefault", true, !node.viewIsDefault) << shown("mnuTvViewFilterSetting", true)
          << shown("mnuTvViewDelete", true);
        result.menu = QStringLiteral("mnuPopUpTvView");
        return result;
    case 12: {
        if (!Pr || !node.objectCached)
            return {};
        // R is true when the view cannot be changed in place. A protected view with Pu set shows
        // the copy item as Customize and hides modify, filter settings and delete, yet still
        // offers SetAsDefault; without Pu that is hidden as well.
        const bool R = node.viewIsProtected || !Pu;
        c << shown("mnuTvViewModify", !R) << shown("mnuTvViewCopyNew", R);
        if (R)
            c << captioned("mnuTvViewCopyNew", "Customize as New View...");
        c << shown("mnuTvViewCopyNewAs", !R) << shown("mnuTvViewConvert", !R)
          << shownEnabled("mnuTvViewSetAsDefault", R ? Pu : true, !node.viewIsDefault)
          << shown("mnuTvViewFilterSetting", !R) << shown("mnuTvViewDelete", !R)
          << captioned("mnuTvViewConvert", "Convert to Private View");
        result.menu = QStringLiteral("mnuPopUpTvView");
        return result;
    }
    // This node is not tested for a cached object or for rights, so its menu comes back with at
    // least the recalculate item visible.
    case 61:
        c << shown("mnuTvAllCatRecalculate", true) << shown("mnuTvAllCatCreate", D) << shown("mnuTvAllCatImportTemplate", D)
          << shown("mnuTvAllCatExportTemplate", D) << shown("mnuDBExportApplication", D)
          << shown("mnuDBImportApplication", D);
        result.menu = QStringLiteral("mnuPopUpTvAllCatalogs");
        return result;
    default:
        return {};
    }
}

ContextMenuRules::Changes ContextMenuRules::listMenuPermissions(const ListState &state)
{
    const auto enabled = [](const char *name, bool on) {
        return ItemChange{QString::fromLatin1(name), std::nullopt, on, QString()};
    };
    const char *const modifyCaption = "Modify This View...";
    const char *const customizeCaption = "Customize This View...";
    Changes c;
    // These four entries are the starting point: each item stays disabled unless a later entry
    // enables it. When barDisabled is set they are the whole answer, so the visibility entries at
    // the end are left out too.
    c << enabled("mnuDTCreateNewRecord", false) << shownEnabled("mnuDTInsertExistingRecord", false, false)
      << shownEnabled("mnuDTRemoveSubRecords", false, false)
      << ItemChange{QStringLiteral("mnuDTModifyCurrentView"), std::nullopt, false, QString::fromLatin1(modifyCaption)};
    if (state.barDisabled)
        return c;

    const ListCatalog &lt = state.list;
    // Export, copy and print follow the export right, delete the delete right, both with rows.
    const auto exportAndDelete = [&] {
        const bool exporting = lt.exportRight && state.hasRows;
        c << enabled("mnuDTExport", exporting) << enabled("mnuDTCopy", exporting) << enabled("mnuDTPrint", exporting)
          << enabled("mnuDTDeleteSelectedRecords", lt.deleteRight && state.hasRows);
    };
    if (state.currentObjectType == 4) {
        if (state.viewSet) {
            // The starting caption already says Modify, so only a protected shared view, or a
            // shared one without the public right, needs the other text.
            if (state.vwType == 0 && (state.viewIsProtected || !state.allowPublicViews))
                c << captioned("mnuDTModifyCurrentView", customizeCaption);
            c << enabled("mnuDTModifyCurrentView", state.allowPrivateViews);
        }
        c << enabled("mnuDTCreateNewRecord", lt.tableType == 1 && lt.authCreateAnyUser)
          << enabled("mnuDTSelectAll", state.hasRows);
        exportAndDelete();
    } else if (state.currentObjectType == 5) {
        // Insert and remove become visible for this object type even with no list set, but stay
        // disabled unless the sub-list branch below enables them.
        c << enabled("mnuDTSelectAll", state.hasRows) << shown("mnuDTInsertExistingRecord", true)
          << shown("mnuDTRemoveSubRecords", true);
        if (state.listSet) {
            c << enabled("mnuDTCreateNewRecord", lt.authCreateAnyUser);
            if (state.subList) {
                // Linking needs the update right on both the window and the list. With both rights
                // and an empty list, insert is enabled and remove is not.
                const bool linking = state.windowUpdateAnyUser && lt.authUpdateAnyUser;
                c << enabled("mnuDTInsertExistingRecord", linking)
                  << enabled("mnuDTRemoveSubRecords", state.hasRows && linking);
            }
            exportAndDelete();
            if (state.viewSet && (state.vwObjectLoc == 1 || state.vwObjectLoc == 2)) {
                if (state.vwType == 0 && !state.allowPublicViews)
                    c << captioned("mnuDTModifyCurrentView", customizeCaption);
                if (state.vwType == 2)
                    c << captioned("mnuDTModifyCurrentView", modifyCaption);
                c << enabled("mnuDTModifyCurrentView", state.allowPrivateViews);
            }
        }
    }
    // Appended for every object type, so without the private right the modify item is hidden
    // whatever caption was set above.
    c << shown("mnuDTModifyCurrentView", state.allowPrivateViews) << shown("mnuDTManageViews", state.allowPrivateViews)
      << shown("mnuDTSep4", state.allowPrivateViews);
    return c;
}

ContextMenuRules::GridMenu ContextMenuRules::gridMenu(const GridMenuFacts &facts, bool windowRecordInactive)
{
    GridMenu result;
    Changes &c = result.changes;
    const auto caption = [&c](const char *name, const QString &text) {
        c << ItemChange{QString::fromLatin1(name), std::nullopt, std::nullopt, text};
    };
    const QString &item = facts.itemName;
    const QString &items = facts.pluralName;
    // Add-to starts disabled with mnuDTAddtoXcontent visible; both are reversed below only if a
    // link target is found.
    c << shown("mnuDTAddtoXcontent", true)
      << ItemChange{QStringLiteral("mnuDTAddto"), std::nullopt, false, QString()};
    caption("mnuDTCreateNewRecord",
            (facts.hasTargetColumn ? QStringLiteral("Create new related ") : QStringLiteral("Create new ")) + item);
    caption("mnuDTAddto", QStringLiteral("Add selected ") + items + QStringLiteral(" to"));
    caption("mnuDTInsertExistingRecord", QStringLiteral("Insert existing ") + item + QStringLiteral(" to this list"));
    caption("mnuDTRemoveSubRecords", QStringLiteral("Remove selected ") + items + QStringLiteral(" from this list"));
    caption("mnuDTCopySelected", QStringLiteral("Selected ") + items);
    caption("mnuDTCopyAll", QStringLiteral("All ") + items + QStringLiteral(" in current view"));
    const char *ownerKind = facts.placement == 1   ? " Field..."
                            : facts.placement == 2 ? " Menu..."
                            : facts.placement == 7 ? " Catalog..."
                                                   : nullptr;
    if (ownerKind)
        caption("mnuDTManageViews", QStringLiteral("Manage Views for \"") + facts.ownerTitle + QLatin1Char('"')
                                        + QString::fromLatin1(ownerKind));
    if (!facts.hasRows)
        return result;

    // Set before the targets are known, so it also accompanies an empty addTo list.
    result.rebuildAddTo = true;
    bool mayLink = facts.catalogUpdateRight;
    // A single selected row is judged by its own rights; any other count uses the catalog's update
    // right. The delete item is only switched off here, not on.
    if (facts.selectedRows == 1) {
        mayLink = facts.rowUpdateRight;
        if (!facts.rowDeleteRight)
            c << ItemChange{QStringLiteral("mnuDTDeleteSelectedRecords"), std::nullopt, false, QString()};
    }
    if (mayLink) {
        for (const GridMenuFacts::Relation &relation : facts.relations) {
            if ((relation.kind == 4 || relation.kind == 5) && relation.partnerWritable && relation.partnerFieldID > 0)
                result.addTo << std::make_pair(relation.partnerFieldID, relation.caption);
        }
    }
    if (!result.addTo.isEmpty())
        c << ItemChange{QStringLiteral("mnuDTAddto"), std::nullopt, true, QString()} << shown("mnuDTAddtoXcontent", false);
    // Must come after the entry that enables mnuDTAddto, because the later entry counts. The
    // collected addTo targets are kept.
    if (windowRecordInactive)
        c << ItemChange{QStringLiteral("mnuDTAddto"), std::nullopt, false, QString()};
    return result;
}

// The private right is not asked for here; listMenuPermissions ties the modify item to it. A
// protected shared view gives 10 even when allowPublicViews is true, an unprotected one then gives
// 9.
int ContextMenuRules::viewEditorTask(int vwType, bool isProtected, bool allowPublicViews)
{
    if (vwType == 0)
        return isProtected || !allowPublicViews ? 10 : 9;
    return vwType == 2 ? 12 : 0;
}

ContextMenuRules::ViewsOwner ContextMenuRules::viewsOwner(int currentObjectType, int listTableID, int linkFieldID,
                                                          int windowTableID, int windowMenuID)
{
    ViewsOwner owner;
    if (currentObjectType == 4) {
        owner.location = 7;
        owner.tableID = listTableID;
    } else if (currentObjectType == 5) {
        owner.tableID = windowTableID;
        owner.columnID = linkFieldID;
        // A nonzero menu ID takes precedence over the field. columnID is filled in both cases, so
        // location must be read to tell them apart.
        if (windowMenuID != 0) {
            owner.location = 2;
            owner.menuID = windowMenuID;
        } else {
            owner.location = 1;
        }
    }
    return owner;
}
