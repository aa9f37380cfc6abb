// The record window's record state, save cycle and change notices. Until the save cycle is
// built these members keep the window's state as it was loaded: nothing is written.

#include "records/windows/ucDataWindow.h"

#include "common/Trace.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/RecordFormItem.h"
#include "schema/dbColumn.h"

namespace {

enum : int { procGetPanelItemValue = 15161 };

} // namespace

void ucDataWindow::ShowFieldMenuButton(int lReqColumnID)
{
    Q_UNUSED(lReqColumnID)
}

void ucDataWindow::RefreshRecStateIcon()
{
}

void ucDataWindow::RefreshContainerTitle()
{
}

bool ucDataWindow::GetPanelItemValue(dbColumn *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const
{
    TraceProcedure(procGetPanelItemValue);
    if (!reqColumn)
        return false;
    if (auto *editor = dynamic_cast<FieldEditor *>(panelItem(reqColumn->ID))) {
        sCurDBValue = editor->currentValue();
        sCurTextValue = editor->currentValue(true);
        return true;
    }
    sCurDBValue = reqColumn->defaultValue;
    sCurTextValue = sCurDBValue;
    return false;
}

void ucDataWindow::NotifyFileBox(int currentTask, int lFileID)
{
    Q_UNUSED(currentTask)
    Q_UNUSED(lFileID)
}

void ucDataWindow::RefreshDataWindowOnChange(dbTable *reqTable, int targetRecordID)
{
    Q_UNUSED(reqTable)
    Q_UNUSED(targetRecordID)
}

int ucDataWindow::SaveRecord()
{
    return 0;
}

int ucDataWindow::CreateUpdateDBrecord()
{
    return 0;
}

bool ucDataWindow::setActivityState(int newActState)
{
    Q_UNUSED(newActState)
    return false;
}

void ucDataWindow::RefreshModifiedState()
{
}
