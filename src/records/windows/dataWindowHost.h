#pragma once

class QLabel;
class QString;
class QWidget;
class dataWindowInterface;

// What a record window asks of the place that holds it (a tab of the main window or a separate
// record window): the relayed state and focus changes, the refresh of its command buttons and
// title, its growth, the record-state picture and status bar, the tab operations of the main
// window and its own closing.
class dataWindowHost
{
public:
    virtual ~dataWindowHost() = default;
    // The record's modified state changed.
    virtual void stateChange() = 0;
    // An editor or sub-list of the record window got the focus.
    virtual void focusChange() = 0;
    virtual void RefreshToolbarPermissions() = 0;
    // The record window closes itself (its record is gone, or the user closed it).
    virtual void CloseSelf() = 0;
    // A separate window's title from its record window; nothing in the main window.
    virtual void RefreshFormTitle() = 0;
    // Grows the host to the size the record window needs.
    virtual void EnlargeToDataWindowOnDemand(dataWindowInterface *targetDW) = 0;
    // The host's record-state picture (picDWicon); nullptr when it has none.
    virtual QLabel *picDWicon() const = 0;
    // True for a separate record window opened modally.
    virtual bool bIsModalForm() const = 0;
    // Shows the text in the first panel of the host's status bar.
    virtual void SetStatusPanelText(const QString &text) = 0;
    // True for the main window, false for a separate record window.
    virtual bool isMainWindow() const = 0;
    // False while the host form is disabled (a modal dialog over it).
    virtual bool isHostEnabled() const = 0;
    // True while the host form is the active window.
    virtual bool isActiveForm() const = 0;

    // ---- the data browser's tabs (the main window; nothing in a separate window) -------------
    // Renews the selected tab's caption.
    virtual void RefreshTabCaption() = 0;
    // The object of the selected tab (a record list or record window); nullptr when none.
    virtual QWidget *GetTabDataObject() const = 0;
    // Closes the tab of this record window (Kill, unload, remove); the default catalog opens
    // when no tab is left and the flag is set.
    virtual void closeDataBrowserTab(bool bOpenDefaultCatalogIfLastTab) = 0;
};
