// The record window's record state, save cycle and change notices. The rules live in
// RecordSaveCycle and RecordStateRules; this file gives them the window's editors and widgets.

#include "records/windows/ucDataWindow.h"

#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/RecordFormItem.h"
#include "files/dbFile.h"
#include "records/editors/FileFieldEditor.h"
#include "records/editors/ucTextGuided.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/RecordSaveCycle.h"
#include "records/windows/RecordSaveForm.h"
#include "records/windows/RecordStateRules.h"
#include "records/windows/dataWindowHost.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QLabel>
#include <QPalette>

namespace {

// Trace numbers of the members below. guarded() reports a failure under the negated number, so a
// failed icon refresh appears as -15121.
enum : int {
    procGetPanelItemValue = 15161,
    procRefreshRecStateIcon = 15121,
    procRefreshContainerTitle = 15122,
    procRefreshModifiedState = 15123,
    procSetActivityState = 15124,
    procRefreshDataWindowOnChange = 15125,
    procNotifyFileBox = 15126,
    procSaveRecord = 15175,
};

// These values belong to different fields: the type constants are compared with a column's
// dataType, the relation with xRefType, the display kind with displayType and the task with the
// window's current task.
constexpr int typeRelationship = 40, typeFile = 60;
constexpr int relationManyToOne = 4;
constexpr int displayEditor = 2;
constexpr int taskExisting = 6;

// Runs one member's work; an unexpected failure goes to the trace and ends the member.
template <typename Work>
void guarded(int procNo, Work &&work)
{
    // No exception leaves this function, so the caller carries on after a failure. A result must
    // therefore start with its failure value, as done does in setActivityState. A return inside
    // the work ends only that work, not the surrounding member.
    try {
        work();
    } catch (...) {
        TraceProcedure(-procNo, 0, __LINE__, QStringLiteral("Unexpected failure"));
    }
}

void setForeColour(QLabel *label, int colour)
{
    if (label)
        SurfaceColours::paintText(label, ColourFromNumber(colour));
}

// The field editors of a record window as the save cycle reads them: the editors of
// clPanelItems in collection order (sub-lists are no editors).
class DataWindowSaveForm : public RecordSaveForm
{
public:
    // Holds a plain reference. The window keeps this form in m_saveForm, so the form is not meant
    // to be used after the window is gone.
    explicit DataWindowSaveForm(ucDataWindow &window) : m_window(window) {}

    dbTable *targetTable() const override { return m_window.targetTable(); }
    int targetRowID() const override { return m_window.targetRowID(); }
    int currentTask() const override { return m_window.currentTask(); }
    int recordOwnerID() const override { return m_window.recordOwnerID(); }
    dbColumn *addToXColumn() const override { return m_window.addToXColumn(); }
    int addToXRecordID() const override { return m_window.addToXRecordID(); }
    // The editor list is built anew in each call, so an index holds only while clPanelItems stays
    // unchanged. It must lie between 0 and editorCount() - 1, as at() does no recovery.
    int editorCount() const override { return int(editors().size()); }
    dbColumn *editorColumn(int index) const override { return editors().at(index)->targetColumn; }
    QString editorValue(int index, bool displayText) const override
    {
        return editors().at(index)->currentValue(displayText);
    }
    bool editorModified(int index) const override { return editors().at(index)->isModified; }
    bool editorRefused(int index) const override { return editors().at(index)->valueRefused(); }
    void focusEditor(int index) override
    {
        FieldEditor *editor = editors().at(index);
        // The editor's page comes forward before the focus is set, because a control on a hidden
        // page cannot take keyboard input. formTabOrder counts from 1 and tabs from 0, so order 2
        // selects tab 1; order 0 or a single page needs no switch.
        if (editor->designObject && editor->designObject->formTabOrder > 0 && m_window.tabPageCount() > 1)
            m_window.selectTab(editor->designObject->formTabOrder - 1);
        if (QWidget *box = editor->dataControl())
            box->setFocus(Qt::OtherFocusReason);
        else
            editor->setFocus(Qt::OtherFocusReason);
    }
    // Null until a reading has been handed over, so an expression may find no rows here.
    ScriptDataSet *displayDataSet() const override { return m_display ? m_display->scriptDataSet() : nullptr; }
    ScriptDataSet *storedDataSet() const override { return m_stored ? m_stored->scriptDataSet() : nullptr; }
    void recordInserted(int newRowID) override
    {
        // After an insert the window holds an existing record: the next save finds the new ID and
        // task 6 instead of inserting again.
        m_window.setTargetRowID(newRowID);
        m_window.setCurrentTask(taskExisting);
    }
    void reloadRecord() override { m_window.ReloadDataWindow(0, -1, false); }

    // The rows of the last reading, for the expressions.
    void setDataSets(dbDataSet *display, dbDataSet *stored)
    {
        // Borrowed pointers: the window owns the data sets, and syncSaveCycle passes the current
        // ones again before each save.
        m_display = display;
        m_stored = stored;
    }

private:
    QList<FieldEditor *> editors() const
    {
        QList<FieldEditor *> list;
        for (RecordFormItem *item : m_window.clPanelItems) {
            // Editors without a target column are left out, which is why editorColumn() can be
            // used without a null test.
            if (auto *editor = dynamic_cast<FieldEditor *>(item); editor && editor->targetColumn)
                list.append(editor);
        }
        return list;
    }

    ucDataWindow &m_window;
    dbDataSet *m_display = nullptr;
    dbDataSet *m_stored = nullptr;
};

} // namespace

// ---- the save cycle --------------------------------------------------------------------------

RecordSaveCycle &ucDataWindow::saveCycle()
{
    // Built at first use and then kept, because the cycle carries expected values from one save to
    // the next. The form is created first, since the cycle is constructed on a reference to it.
    if (!m_saveCycle) {
        m_saveForm = std::make_shared<DataWindowSaveForm>(*this);
        m_saveCycle = std::make_shared<RecordSaveCycle>(*m_saveForm);
    }
    return *m_saveCycle;
}

void ucDataWindow::syncSaveCycle()
{
    RecordSaveCycle &cycle = saveCycle();
    // The cast relies on saveCycle() having just created m_saveForm as a DataWindowSaveForm. The
    // pointers are renewed in every call, even when the reading number has not changed.
    static_cast<DataWindowSaveForm *>(m_saveForm.get())->setDataSets(curDataSetDisp.get(), curDataSetOrig.get());
    // A new reading of the record replaces the values the cycle expects; the values the user
    // chose to overwrite stay until then.
    if (m_readingNumber != m_savedReadingNumber) {
        // Each reading is passed on once. With reading 3 and saved number 2 the values are set and
        // the number becomes 3; a second call then leaves them alone, so writes noted by
        // takeOwnWrite are not lost.
        m_savedReadingNumber = m_readingNumber;
        // Without a stored data set the cycle gets an empty row, so no values of an earlier record
        // remain as the expected ones.
        cycle.setRetrieved(retrieveTime, curDataSetOrig ? RecordSaveCycle::storedValuesOf(m_targetTable, *curDataSetOrig)
                                                        : RecordSaveCycle::StoredRow());
    }
}

void ucDataWindow::ownFieldWritten(const dbColumn *field)
{
    // The values of the reading first, so that the write is taken on top of them.
    syncSaveCycle();
    saveCycle().takeOwnWrite(field);
}

int ucDataWindow::SaveRecord()
{
    TraceProcedure(procSaveRecord);
    // Callers get a plain 1 or 0; any other result of the cycle counts as not saved.
    return CreateUpdateDBrecord() == 1 ? 1 : 0;
}

int ucDataWindow::CreateUpdateDBrecord()
{
    // What was typed last counts, also when the save comes before an editor took it up.
    for (RecordFormItem *item : clPanelItems) {
        if (auto *editor = dynamic_cast<FieldEditor *>(item))
            editor->settleTypedValue();
    }
    // Runs after the editors have settled and before the cycle starts, so that it compares the
    // final input with the latest reading.
    syncSaveCycle();
    RecordSaveCycle &cycle = saveCycle();
    const int result = cycle.CreateUpdateDBrecord();
    // The name parts are copied whatever the result, so they also reflect a save that did not go
    // through.
    sFirstNamePart = cycle.sFirstNamePart;
    sLastNamePart = cycle.sLastNamePart;
    sFullNamePart = cycle.sFullNamePart;
    return result;
}

bool ucDataWindow::GetPanelItemValue(dbColumn *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const
{
    TraceProcedure(procGetPanelItemValue);
    // The cast is needed because saveCycle() may create the cycle at first use. There is no sync
    // here, so the cycle answers with the data sets of the last one.
    return const_cast<ucDataWindow *>(this)->saveCycle().GetPanelItemValue(reqColumn, sCurDBValue, sCurTextValue);
}

// ---- record state ----------------------------------------------------------------------------

void ucDataWindow::RefreshRecStateIcon()
{
    TraceProcedure(procRefreshRecStateIcon);
    guarded(procRefreshRecStateIcon, [&] {
        // A missing host also gives a null icon, so this one return protects the later uses of
        // m_host.
        QLabel *icon = m_host ? m_host->picDWicon() : nullptr;
        if (!icon)
            return;
        QString key, tooltip;
        // A state without a picture leaves the previous pixmap and tooltip in place.
        if (RecordStateRules::statePicture(m_actStatus, &key, &tooltip)) {
            icon->setPixmap(imgIconStore32px().image(key));
            icon->setToolTip(ShownText::toolTip(tooltip));
        }
        // In the main window the picture belongs to the record window of the current tab.
        if (!m_host->isMainWindow() || qobject_cast<ucDataWindow *>(m_host->GetTabDataObject())) {
            icon->raise();
            icon->show();
        }
        // A label does not fill its background by default, so without this the user's panel colour
        // could stay invisible.
        icon->setAutoFillBackground(true);
        SurfaceColours::userColour(currentUser().prefBackColorDataPanel).paint(icon);
    });
}

void ucDataWindow::RefreshContainerTitle()
{
    TraceProcedure(procRefreshContainerTitle);
    guarded(procRefreshContainerTitle, [&] {
        if (!m_host)
            return;
        if (m_host->isMainWindow())
            m_host->RefreshTabCaption();
        else
            m_host->RefreshFormTitle();
    });
}

void ucDataWindow::RefreshModifiedState()
{
    TraceProcedure(procRefreshModifiedState);
    guarded(procRefreshModifiedState, [&] {
        bool modified = false;
        for (RecordFormItem *item : clPanelItems) {
            auto *editor = dynamic_cast<FieldEditor *>(item);
            const dbColumn *field = item->formColumn();
            // Only writable fields shown as editors count. A changed value in a read-only field
            // does not mark the record as modified, and one match is enough to end the search.
            if (editor && field && field->displayType == displayEditor && editor->isWritable() && editor->isModified) {
                modified = true;
                break;
            }
        }
        // Colours, arrow and signal change only when the state flips, so calling this after every
        // keystroke does not flood the listeners.
        if (modified == m_isModified)
            return;
        // Stored before stateChange is emitted, so that a receiver asking the window already sees
        // the new state.
        m_isModified = modified;
        setForeColour(lblTopHeader1, RecordStateRules::headerColour(modified));
        setForeColour(lblTopHeader2, RecordStateRules::headerColour(modified));
        if (picArrow)
            picArrow->setPixmap(imgIconStore16px().image(RecordStateRules::arrowPictureKey(modified)));
        emit stateChange();
    });
}

bool ucDataWindow::setActivityState(int newActState)
{
    TraceProcedure(procSetActivityState);
    bool done = false;
    guarded(procSetActivityState, [&] {
        // A table without a status column cannot hold an activity state; the member then returns
        // false.
        if (!m_targetTable || !m_targetTable->recStatusColumn)
            return;
        if (m_targetTable->SetRecordStatus(m_targetRowID, newActState) != 1)
            return;
        // Reached only after the database took the new state. The rule needs the old state as
        // well, and m_actStatus still holds it, as this member does not change it.
        m_hotLocked = RecordStateRules::raisesHotLock(m_actStatus, newActState);
        done = true;
    });
    return done;
}

// ---- change notices --------------------------------------------------------------------------

void ucDataWindow::RefreshDataWindowOnChange(dbTable *reqTable, int targetRecordID)
{
    TraceProcedure(procRefreshDataWindowOnChange);
    // Each step stands alone: one that fails is skipped and the next one runs.
    bool closed = false;
    guarded(procRefreshDataWindowOnChange, [&] {
        // Record ID 0 stands for any record. A window on record 12 checks its row for a notice
        // about 12 or 0, but not about 15. The changed table is not compared, since the row is
        // looked up in the window's own table anyway.
        if (m_currentTask == taskExisting && (targetRecordID == 0 || targetRecordID == m_targetRowID) && m_targetTable
            && !m_targetTable->rowExistsByID(m_targetRowID)) {
            CloseSelf();
            closed = true;
        }
    });
    // After CloseSelf the remaining steps must not work on the window. A notice without a table
    // ends here too, with only the existence check done.
    if (closed || !reqTable)
        return;
    guarded(procRefreshDataWindowOnChange, [&] {
        for (ucDataTable *list : AllDataTables()) {
            if (list && list->listedTable() == reqTable)
                list->ReloadDataTable(list->activityState());
        }
    });
    guarded(procRefreshDataWindowOnChange, [&] {
        for (RecordFormItem *item : clPanelItems) {
            const dbColumn *field = item->formColumn();
            auto *editor = dynamic_cast<FieldEditor *>(item);
            // Only many-to-one fields pointing at the changed table can show text from it.
            if (!editor || !field || field->dataType != typeRelationship || field->xRefType != relationManyToOne
                || field->xRefTable != reqTable)
                continue;
            const bool showsRecord = targetRecordID == 0 || editor->currentValue() == QString::number(targetRecordID);
            // The window reloads only when nothing is modified, as a reload would replace what the
            // user has typed. A new record is not reloaded either.
            if (!m_isModified && m_currentTask == taskExisting && showsRecord) {
                // One reload serves every editor.
                ReloadDataWindow(0, -1, false);
                return;
            }
            // Reached when the window was not reloaded. A picker waiting for a record, such as one
            // just created for it, can then take it up without disturbing the other editors.
            if (auto *picker = dynamic_cast<ucTextGuided *>(editor); picker && picker->bWaitingForXData)
                picker->LoadRequestedXrefData(targetRecordID);
        }
    });
    // Runs last, so that the computed fields are worked out from values the steps before may have
    // reloaded. It also runs after a reload, because the return above leaves only its own step.
    guarded(procRefreshDataWindowOnChange, [&] { RefreshComputedFields(); });
}

void ucDataWindow::NotifyFileBox(int currentTask, int lFileID)
{
    // The currentTask parameter tells what happened to the file and is not the window's
    // m_currentTask: 1 reads the file data again, 2 checks the download status.
    TraceProcedure(procNotifyFileBox);
    guarded(procNotifyFileBox, [&] {
        for (RecordFormItem *item : clPanelItems) {
            auto *box = dynamic_cast<FileFieldEditor *>(item);
            const dbColumn *field = item->formColumn();
            dbFile *shown = box ? box->currentFile() : nullptr;
            // Empty file editors are passed over.
            if (!shown || !field || field->dataType != typeFile || shown->ID <= 0 || shown->ID != lFileID)
                continue;
            if (currentTask == 1)
                box->ReloadFileDataFromDB(lFileID);
            else if (currentTask == 2)
                shown->CheckDownloadStatus();
            // The first box showing the file ends the search. Another task value changes nothing
            // but stops here as well.
            return;
        }
    });
}
