#pragma once

#include <QPoint>

// The window that hosts a design canvas (ucItemPanel): the record-form designer or the custom
// report designer. The canvas and its item previews call their host only through this interface
// (and FormItemPanelHost or ReportItemPanelHost for what one of them adds); the host hands itself
// to the canvas with ucItemPanel::setHost before it loads the first item, and sets the canvas's
// currentTask to its kind (40 form, 41 report), which decides the host-specific rules.
//
// Every call comes on the user-interface thread, from inside a canvas member or a mouse event of
// the canvas; a host must not unload the canvas's items from inside these calls.
class ItemPanelHost
{
public:
    virtual ~ItemPanelHost() = default;

    // Refreshes the host's commands for the current selection. Called after every selection
    // (SelectFormItem) and after every click on the empty canvas.
    virtual void RefreshControlStates() = 0;
    // The host's design-changed flag (bIsModified). The canvas sets it on every drag report of a
    // move or resize, also one that moved nothing; it never clears it.
    virtual bool bIsModified() const = 0;
    virtual void setModified(bool modified) = 0;
    // Pops up the host's item menu (mnuPopUpItemActions) at the pointer, in global screen pixels:
    // the right mouse button was released over the canvas or an item.
    virtual void ShowItemMenu(const QPoint &globalPosition) = 0;
};
