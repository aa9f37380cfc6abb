/*
 * Lets expressions on a page read the record its window holds: table, row, task and field values
 * are asked of the window at each call.
 */
#include "records/windows/DataWindowPage.h"

#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "script/ScriptField.h"

DataWindowPage::DataWindowPage(ucDataWindow *window, QWidget *parent) : QFrame(parent), m_window(window)
{
    setFrameShape(QFrame::NoFrame);
}

ScriptCatalog *DataWindowPage::targetTable() const
{
    dbTable *table = m_window ? m_window->targetTable() : nullptr;
    return table ? table->scriptCatalog() : nullptr;
}

int DataWindowPage::targetRowID() const
{
    return m_window ? m_window->targetRowID() : 0;
}

int DataWindowPage::currentTask() const
{
    return m_window ? m_window->currentTask() : 0;
}

// The script field is matched to its column by ID; without a match or a window both texts become
// the field's default and the result is false.
bool DataWindowPage::GetPanelItemValue(ScriptField *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const
{
    dbColumn *field = reqColumn ? GetColumnByID(reqColumn->ID(), false) : nullptr;
    if (!m_window || !field) {
        sCurDBValue = reqColumn ? reqColumn->defaultValue() : QString();
        sCurTextValue = sCurDBValue;
        return false;
    }
    return m_window->GetPanelItemValue(field, sCurDBValue, sCurTextValue);
}
