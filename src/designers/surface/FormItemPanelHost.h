#pragma once

#include "designers/surface/ItemPanelHost.h"

// What the record-form designer adds (currentTask 40): its lists of fields and drawings follow
// the canvas's selection. SelectFormItem calls setEventsDisabled(true), then for a field placement
// ShowObjectListPage(0) and SelectColumnRow, for a drawing ShowObjectListPage(1) and
// SelectDrawingRows, then setEventsDisabled(false); while the flag is on the host ignores the
// selection events of its own lists.
class FormItemPanelHost : public ItemPanelHost
{
public:
    virtual bool eventsDisabled() const = 0;
    virtual void setEventsDisabled(bool disabled) = 0;
    // Shows a page of tabstObjectList: 0 the fields, 1 the drawings.
    virtual void ShowObjectListPage(int page) = 0;
    // Selects the row of lvColumns keyed by the design object's identifier and scrolls it into view.
    virtual void SelectColumnRow(int designObjectID) = 0;
    // Selects the rows of lvDrawings keyed by the drawing kind (desObjectType), and no others.
    virtual void SelectDrawingRows(int desObjectType) = 0;
};
