#pragma once

// What a record window asks of the place that holds it (a tab of the main window or a separate
// record window): the relayed state and focus changes, the refresh of its command buttons and
// its own closing.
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
};
