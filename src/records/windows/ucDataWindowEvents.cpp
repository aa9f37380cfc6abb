// The record window's relays of its editors' events and its task timer.

#include "records/windows/ucDataWindow.h"

#include "common/AppRunning.h"
#include "common/Trace.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/RecordFormItem.h"
#include "records/editors/ucOptionListBox.h"
#include "records/editors/ucDateBox.h"
#include "records/editors/FileFieldEditor.h"
#include "records/editors/ucTextGuided.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/RecordStateRules.h"
#include "schema/dbColumn.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

enum : int { procConnectEditorEvents = 15150, procEditorGotFocus = 15151, procTaskTimer = 15152 };

constexpr int typeFile = 60;

// The editor families and the events each one reports to its record window.
struct EditorEvents {
    bool dataChange = true;      // restarts the computed-field delay
    bool stateChange = true;     // refreshes the modified state
    bool moveToNext = true;      // Enter moves to the next field
    bool fieldMenu = true;       // the mouse over the editor places the field-menu button
};

EditorEvents eventsOf(const FieldEditor &editor)
{
    EditorEvents events;
    const dbColumn *field = editor.targetColumn;
    if (dynamic_cast<const ucOptionListBox *>(&editor)) {
        events.fieldMenu = false;  // the task timer polls the mouse over its list
    } else if (dynamic_cast<const ucTextGuided *>(&editor)) {
        events.moveToNext = false;  // the guided editor has no Enter move
    } else if (dynamic_cast<const ucDateBox *>(&editor)) {
        // the date editor reports every event
    } else if (dynamic_cast<const FileFieldEditor *>(&editor) && field && field->dataType == typeFile) {
        // A file editor's first event only tells that its modified flag flipped.
        events.dataChange = false;
        events.stateChange = false;
        events.moveToNext = false;
    }
    return events;
}

} // namespace

void ucDataWindow::connectEditorEvents(RecordFormItem *item)
{
    TraceProcedure(procConnectEditorEvents);
    auto *editor = dynamic_cast<FieldEditor *>(item);
    if (!editor)
        return;  // sub-lists report only the focus
    const EditorEvents events = eventsOf(*editor);
    if (events.dataChange)
        connect(editor, &FieldEditor::dataChange, this, [this] { RecordStateRules::restartDelay(lMathRefreshDelay); });
    if (events.stateChange)
        connect(editor, &FieldEditor::stateChange, this, [this] { RefreshModifiedState(); });
    if (events.moveToNext)
        connect(editor, &FieldEditor::moveToNextControl, this, [this] { FocusNextEditor(); });
    if (events.fieldMenu) {
        connect(editor, &FieldEditor::ShowFieldMenuButton, this, [this, editor] {
            if (editor->targetColumn)
                ShowFieldMenuButton(editor->targetColumn->ID);
        });
    }
    // The record's new stamp from the editor's own write is no change by someone else.
    connect(editor, &FieldEditor::fieldWrittenToRecord, this, [this, editor] {
        if (editor->targetColumn)
            ownFieldWritten(editor->targetColumn);
    });
}

void ucDataWindow::editorGotFocus(RecordFormItem *item)
{
    TraceProcedure(procEditorGotFocus);
    try {
        if (QWidget *widget = item ? item->formWidget() : nullptr) {
            widget->raise();
            // The field's caption stays in front of the raised editor, whose area takes it in.
            if (const dbColumn *column = item->formColumn()) {
                if (QLabel *caption = lblColumnName.value(column->ID))
                    caption->raise();
            }
        }
        m_activeObject = item;
        // The field-menu button is parked outside the form until the mouse shows it again.
        if (cmdFieldMenu)
            placeTwips(cmdFieldMenu, QRectF(-600, -600, twipsGeometry(cmdFieldMenu).width(),
                                            twipsGeometry(cmdFieldMenu).height()));
        emit focusChange();
    } catch (...) {
        TraceProcedure(-procEditorGotFocus, 0, __LINE__, QStringLiteral("Unexpected failure"));
    }
}

void ucDataWindow::timerTasks_Timer()
{
    if (!bAppRunning())
        return;
    try {
        if (RecordStateRules::tickDelay(lMathRefreshDelay))
            RefreshComputedFields();
        // The mouse is polled only while the form that holds this window is the active one.
        if (!QApplication::activeWindow() || QApplication::activeWindow() != window())
            return;
        for (RecordFormItem *item : clPanelItems) {
            QWidget *widget = item->formWidget();
            const dbColumn *field = item->formColumn();
            if (!widget || !field || !widget->isVisible())
                continue;
            if (auto *options = dynamic_cast<ucOptionListBox *>(item)) {
                if (IsCursorOverWindow(options->dataControl()))
                    ShowFieldMenuButton(field->ID);
            } else if (auto *list = dynamic_cast<ucDataTable *>(item)) {
                if (IsCursorOverWindow(list->gridControl()))
                    ShowFieldMenuButton(field->ID);
            }
        }
    } catch (...) {
        TraceProcedure(-procTaskTimer, 0, __LINE__, QStringLiteral("Unexpected failure"));
    }
}
