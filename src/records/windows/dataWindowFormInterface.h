#pragma once

class QWidget;
class dataWindowInterface;

// What the main window calls on a separate record window (frmDataWindow).
class dataWindowFormInterface
{
public:
    virtual ~dataWindowFormInterface() = default;

    // The window itself.
    virtual QWidget *formWidget() = 0;
    // Its record window.
    virtual dataWindowInterface *dwObject() = 0;
    virtual bool bIsModalForm() const = 0;
    virtual void setIsModalForm(bool modal) = 0;
    // Unloads the window.
    virtual void CloseSelf() = 0;
    virtual void RefreshToolbarPermissions() = 0;
    virtual void RefreshFormTitle() = 0;
    // Keeps the record identifiers of the list the record was opened from (previous and next).
    virtual void LoadParentRecordList(QWidget *parentDT) = 0;
    // Grows the window within the screen to the form's size.
    virtual void EnlargeToDataWindowOnDemand() = 0;
    // Brings the window forward and asks to save a modified record: 1 go on, the save's result
    // on Yes, -2 on Cancel.
    virtual int RequestSaveIfModified() = 0;
};
