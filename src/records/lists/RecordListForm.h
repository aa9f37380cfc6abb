#pragma once

#include <QString>

class QWidget;
class RecordListWindow;

// A form that holds record lists: the main window (its list tabs and record-window tabs) and
// the separate record window. Record lists write their status texts to panel 1 of its status
// bar and ask it to refresh its command bar.
class RecordListForm
{
public:
    virtual ~RecordListForm() = default;
    // Shows the text in panel 1 of the form's status bar.
    virtual void SetStatusPanelText(const QString &text) = 0;
    // Refreshes the form's command bar (and the sub-record buttons of its record lists) from
    // the rights and the active object.
    virtual void RefreshToolbarPermissions() = 0;
    // The record window of this form whose record lists contain the widget; nullptr when the
    // widget lies in none (a catalog list page).
    virtual RecordListWindow *DataWindowHolding(const QWidget *widget) = 0;
    // True for the main window, false for a separate record window.
    virtual bool isMainWindow() const = 0;
};
