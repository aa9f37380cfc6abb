// The record window's relays of its editors' events and its task timer.

#include "records/windows/ucDataWindow.h"

#include "records/editors/FieldEditor.h"
#include "records/editors/RecordFormItem.h"

#include <QTimer>

void ucDataWindow::connectEditorEvents(RecordFormItem *item)
{
    auto *editor = dynamic_cast<FieldEditor *>(item);
    if (!editor)
        return;
    connect(editor, &FieldEditor::moveToNextControl, this, [this] { FocusNextEditor(); });
    connect(editor, &FieldEditor::stateChange, this, [this] { RefreshModifiedState(); });
}

void ucDataWindow::editorGotFocus(RecordFormItem *item)
{
    activeObject = item;
    emit focusChange();
}

void ucDataWindow::timerTasks_Timer()
{
}
