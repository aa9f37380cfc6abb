#pragma once

#include <optional>

class QLabel;
class QWidget;
class dbColumn;
class dbDesObject;

// What a record window asks of every control it places for a field of its form: the field
// editors, and the record lists of sub-list fields, which answer only this part of the editor
// contract. Positions and sizes are twips.
class RecordFormItem
{
public:
    virtual ~RecordFormItem() = default;

    // The control itself, to place, show, focus and unload.
    virtual QWidget *formWidget() = 0;
    // The placement the control shows (its designObject) and the placed field (its targetColumn).
    virtual dbDesObject *formDesignObject() const = 0;
    virtual dbColumn *formColumn() const = 0;
    // True while the value shown differs from the value last loaded (its isModified).
    virtual bool formModified() const = 0;
    // The control's own caption label (the record window draws a column label of its own).
    virtual QLabel *labelObject() const = 0;
    // Where the field-menu button goes, inside the control.
    virtual double FieldMenuButtonPosX() const = 0;
    virtual double FieldMenuButtonPosY() const = 0;
    // True when the user may change the value now: an active record, the write right, and a
    // field whose values users set.
    virtual bool isWritable() const = 0;
    // Rebinds the field and the placement to the cached objects of the same identifiers after a
    // reload of the model: 1, or -4 as soon as one of them no longer exists (left as it was).
    virtual int RefreshModuleObjects() = 0;
    // Called after the window made the control wider by vExpRight or higher by vExpBottom (the
    // other one omitted); the control grows its value part by the same amount, or does nothing.
    virtual void AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom) = 0;
};
