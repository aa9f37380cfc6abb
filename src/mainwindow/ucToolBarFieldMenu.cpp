// The commands of a record window's field menu: the field's value (copy, paste, edit, clear),
// its name and properties, and the stored file of a file field (edit and write back, attach,
// save as, file manager, gallery, delete). Each finds the field's editor in the active record
// window by the field identifier the menu carries as its target.

#include "mainwindow/ucToolBar.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDatabase.h"
#include "files/dbFile.h"
#include "mainwindow/frmMain.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/FileFieldEditor.h"
#include "records/editors/SimpleTextBox.h"
#include "records/editors/ucTextGuided.h"
#include "records/editors/ucTextSimple.h"
#include "records/windows/dataWindowInterface.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <exception>
#include <memory>

namespace {

// Only the first number is written out and the rest count up from it, so procFileDelete is 62191.
// An entry put in the middle would shift the trace numbers of those after it.
enum : int {
    procFieldCopy = 62180,
    procFieldPaste,
    procFieldEdit,
    procFieldDeleteData,
    procFieldRename,
    procFieldProperties,
    procFileEdit,
    procFileAttach,
    procFileSaveAs,
    procFileManager,
    procFileGallery,
    procFileDelete
};

enum : int { typeLongText = 2, typeOptionList = 30, typeSystemUser = 35 };
// The three store values are compared with a file's storeMode, uploadCompleted with its
// uploadStatus. The 3 is therefore no further store mode, although it fits the gap between 2 and
// 4.
enum : int { storeLink = 1, storeLocalCopy = 2, storeFolderLink = 4, uploadCompleted = 3 };
enum : int { taskModifyField = 6, taskAttachToRecord = 5, taskSaveFile = 2, taskSelectFile = 3 };
enum : int { msgWarning = 1, msgCritical = 2, msgQuestion = 3 };
// Handed to the rename prompt as its context; Rename is not given this limit.
constexpr int mostFieldNameCharacters = 25;

// Empties the inner text control of a long text editor.
void clearText(QWidget *control)
{
    // A null control, or one of another class, passes through the casts and nothing is changed.
    if (auto *box = qobject_cast<SimpleTextBox *>(control))
        box->setText(QString());
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        line->clear();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->clear();
}

} // namespace

// The one menu of the main window serves each field. Items that are not in the list keep the state
// an earlier call gave them, so a caller has to name each item whose state depends on the field.
void ucToolBar::PopUpFieldMenu(const QList<FieldMenuItem> &items, int fieldID, const QPoint &globalPos)
{
    frmMain *main = mainForm();
    if (!main)
        return;
    for (const FieldMenuItem &item : items) {
        QAction *action = main->menuItem(item.name);
        if (!action)
            continue;
        action->setVisible(item.visible);
        // An unset enabled flag or an empty caption means "leave as it is", not "disable" or
        // "blank".
        if (item.enabled)
            action->setEnabled(*item.enabled);
        if (!item.caption.isEmpty())
            action->setText(item.caption);
    }
    QMenu *menu = main->mnuPopUpDataField();
    // The identifier must be in place before popup(), which returns at once: the chosen command
    // runs later and reads it back through fieldMenuTarget.
    menu->setProperty("target", QString::number(fieldID));
    menu->popup(globalPos);
}

// Reads the identifier PopUpFieldMenu left on the menu. A property that was not set, or text that
// is no number, ends as 0, which fieldMenuEditor takes as no field.
int ucToolBar::fieldMenuTarget() const
{
    frmMain *main = mainForm();
    return main ? main->mnuPopUpDataField()->property("target").toString().trimmed().toInt() : 0;
}

// The editor is looked up anew on each call and not remembered. Commands that open a dialog or
// save the record in between call this again instead of relying on the earlier pointer.
RecordFormItem *ucToolBar::fieldMenuEditor()
{
    const int fieldID = fieldMenuTarget();
    if (fieldID <= 0)
        return nullptr;
    dataWindowInterface *window = GetActiveDataWindow();
    return window ? window->panelItem(fieldID) : nullptr;
}

// Null both when there is no editor and when the field's editor is not a file box, so callers need
// one test for the two cases.
FileFieldEditor *ucToolBar::fieldMenuFileBox()
{
    return dynamic_cast<FileFieldEditor *>(fieldMenuEditor());
}

// The model is reloaded before the windows refresh, so that they draw from the new definitions.
// Both callers do this as their last step and use no column pointer after it.
void ucToolBar::reloadAfterFieldChange()
{
    currentDatabase().ReloadDatabaseObjects();
    if (frmMain *main = mainForm())
        main->RefreshAllDataObjects();
    RefreshToolbarPermissions();
}

// ---- the field's value -----------------------------------------------------------------------

void ucToolBar::popUpMenu_mnuFieldCopy()
{
    TraceProcedure(procFieldCopy);
    auto *editor = dynamic_cast<FieldEditor *>(fieldMenuEditor());
    if (!editor)
        return;
    // The text is taken before the clipboard is cleared, and a field without a value editor
    // returned above, so what was copied earlier is lost only when there is something to replace
    // it.
    const QString text = editor->currentValue(true);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void ucToolBar::PopUpMenu_mnuFieldPaste()
{
    TraceProcedure(procFieldPaste);
    // Only the two text editors take pasted text; for another editor, or none, both casts give
    // null and nothing happens. A clipboard without text gives an empty string, which is set like
    // any other.
    RecordFormItem *editor = fieldMenuEditor();
    const QString text = QGuiApplication::clipboard()->text();
    if (auto *simple = dynamic_cast<ucTextSimple *>(editor))
        simple->SetText(text);
    else if (auto *guided = dynamic_cast<ucTextGuided *>(editor))
        guided->SetText(text);
}

void ucToolBar::PopUpMenu_mnuFieldEdit()
{
    TraceProcedure(procFieldEdit);
    RecordFormItem *editor = fieldMenuEditor();
    if (!editor)
        return;
    // The focus goes to the editor's value control: its inner control, else the first part of
    // it that takes the focus.
    QWidget *target = nullptr;
    if (auto *field = dynamic_cast<FieldEditor *>(editor))
        target = field->dataControl();
    // Reached when the editor is no FieldEditor or has no inner control. The search goes through
    // children at all depths.
    if (!target) {
        const QList<QWidget *> parts = editor->formWidget()->findChildren<QWidget *>();
        for (QWidget *part : parts) {
            // The policy is a set of bits: StrongFocus (11) contains TabFocus (1) and passes,
            // ClickFocus (2) does not. isHidden() looks at the part itself, so a part that merely
            // sits in a window not shown yet still counts.
            if ((part->focusPolicy() & Qt::TabFocus) && !part->isHidden()) {
                target = part;
                break;
            }
        }
    }
    if (!target)
        target = editor->formWidget();
    // The target is not null here, since the form widget itself is the last resort.
    target->setFocus(Qt::OtherFocusReason);
}

void ucToolBar::PopUpMenu_mnuFieldDeleteData()
{
    TraceProcedure(procFieldDeleteData);
    auto *editor = dynamic_cast<FieldEditor *>(fieldMenuEditor());
    if (!editor || !editor->targetColumn)
        return;
    QWidget *control = editor->dataControl();
    // Only long texts, option lists and system users are emptied here; a field of another type
    // keeps its value.
    switch (editor->targetColumn->dataType) {
    case typeLongText:
        clearText(control);
        break;
    case typeOptionList:
    case typeSystemUser:
        // Index -1 means no selection in a combo box, whereas 0 would choose the first entry.
        if (auto *list = qobject_cast<QComboBox *>(control))
            list->setCurrentIndex(-1);
        break;
    default:
        break;
    }
}

// ---- the field's name and properties ---------------------------------------------------------

void ucToolBar::PopUpMenu_mnuFieldConfigRename()
{
    TraceProcedure(procFieldRename);
    RecordFormItem *editor = fieldMenuEditor();
    dbColumn *field = editor ? editor->formColumn() : nullptr;
    // The tests run from left to right with the question about unsaved changes last, so a user
    // without the configuration right, or a menu without a field, does not bring it up.
    if (!field || !currentUser().allowDBconfig || !ConfirmLeaveUnsaved())
        return;
    PromptRequest request;
    request.kind = PromptKind::TextInput;
    request.title = QStringLiteral("Rename Field");
    request.message = QStringLiteral("Field Name:");
    request.defaultText = field->colLocalName;
    request.context = mostFieldNameCharacters;
    request.inputBoxWidth = 2500;
    const PromptAnswer answer = promptInterface().ask(request);
    // A cancelled prompt leaves before the reload below, so nothing is refreshed for it.
    if (answer.result != ibrOkValue)
        return;
    QString newName = answer.text;
    // The message quotes the column's name as read after the attempt, not the text the user typed.
    if (field->Rename(newName) != statusDone)
        ShowMessageBox(QStringLiteral("Could not rename field \"") + field->colLocalName + QLatin1Char('"'),
                       msgCritical, 0, QStringLiteral("Rename Failed"));
    // The model, the open lists and windows and the bar show the name as it now stands, renamed
    // or not.
    reloadAfterFieldChange();
}

void ucToolBar::PopUpMenu_mnuFieldConfigProperties()
{
    TraceProcedure(procFieldProperties);
    const QString form = QStringLiteral("frmDBColumnProperties");
    // Without the property editor nothing is asked and nothing reloads.
    if (!DialogRegistry::isRegistered(form))
        return;
    RecordFormItem *editor = fieldMenuEditor();
    dbColumn *field = editor ? editor->formColumn() : nullptr;
    if (!field || !currentUser().allowDBconfig || !ConfirmLeaveUnsaved())
        return;
    const DialogRegistry::Outcome outcome =
        OpenFormWithHandOver(form, ownerForm(),
                             {{QStringLiteral("currentTask"), int(taskModifyField)},
                              {QStringLiteral("targetTable"), field->parentTable},
                              {QStringLiteral("targetColumn"), field->ID}});
    // The reload depends on the form having opened, not on a change reported by it, so closing it
    // without an edit reloads as well.
    if (outcome.opened)
        reloadAfterFieldChange();
}

// ---- the field's stored file -----------------------------------------------------------------

void ucToolBar::PopUpMenu_mnuFileEdit()
{
    TraceProcedure(procFileEdit);
    // The command runs in three steps: open the file, ask whether to write it back, store it as a
    // new file. Each step ends the command quietly when its condition fails, and until the last
    // one the database copy is not written here.
    FileFieldEditor *box = fieldMenuFileBox();
    dbFile *file = box ? box->currentFile() : nullptr;
    if (!file || file->ID <= 0)
        return;
    // A local copy opens as a writable copy in the user's private temporary folder.
    const int opened = file->ExecuteFile(mainForm(), 2);
    // Only a copy this opening made may become the file's new contents.
    if (file->storeMode != storeLocalCopy || opened != 1)
        return;
    const int answer = ShowMessageBox(QStringLiteral("Do you want to save this file back to the database?"),
                                      msgQuestion, 5, QStringLiteral("Update File"), 0, false, false,
                                      {QStringLiteral("Update file on database"),
                                       QStringLiteral("Keep current version on database")});
    // Any other answer, such as closing the question, keeps the stored version.
    if (answer != ibrCustom1)
        return;
    // The box may have gone while the question was open.
    box = fieldMenuFileBox();
    file = box ? box->currentFile() : nullptr;
    if (!file || file->ID <= 0)
        return;
    // The edited contents go into a new dbFile under a fresh unique name instead of over the old
    // data file. The original name, path, subfolder and shared flag are carried over, so that the
    // new entry presents itself like the old one.
    auto edited = std::make_shared<dbFile>();
    edited->originalFileName = file->originalFileName;
    edited->originalFullPath = file->originalFullPath;
    edited->dataSubFolder = file->dataSubFolder;
    edited->isShared = file->isShared;
    edited->dataFileName = NewUniqueCode(32);
    // The new identifier is read only after storing has succeeded, and the box then shows that
    // file. On failure the box goes on showing the old one.
    if (edited->storeOnLocalStorage(taskAttachToRecord, box, true) == statusDone)
        box->ReloadFileDataFromDB(edited->ID);
}

void ucToolBar::PopUpMenu_mnuFileAttachFileFolder(bool bAttachFolder)
{
    TraceProcedure(procFileAttach);
    dataWindowInterface *window = GetActiveDataWindow();
    FileFieldEditor *box = window ? fieldMenuFileBox() : nullptr;
    if (!box || !box->targetColumn())
        return;
    // Row 0 is a record not saved yet, which has no identifier an attachment could refer to. It is
    // therefore saved first, and declining or failing to save ends the command with nothing
    // attached.
    if (window->targetRowID() == 0) {
        const int answer = ShowMessageBox(QStringLiteral("New records should be saved first to allow file attachments!\n"
                                                         "Do you want to save changes ?"),
                                          msgWarning, 3, QStringLiteral("Create New Record"), ibrCancel);
        if (answer != ibrYes)
            return;
        if (SaveActiveDW() != 1) {
            ShowMessageBox(QStringLiteral("Could not save record!"), msgCritical, 0, QStringLiteral("Save"));
            return;
        }
        // The saved record's window may have laid its editors out again.
        box = fieldMenuFileBox();
        if (!box || !box->targetColumn())
            return;
    }
    if (bAttachFolder)
        box->CreateNewFolderShortCut(QString());
    else
        box->UploadNewFileByUser(QString());
}

void ucToolBar::PopUpMenu_mnuFileSaveAs()
{
    TraceProcedure(procFileSaveAs);
    FileFieldEditor *box = fieldMenuFileBox();
    dbFile *file = box ? box->currentFile() : nullptr;
    // Only a file with an identifier above 0 is saved to disk; otherwise the command ends without
    // a message.
    if (file && file->ID > 0)
        file->SaveToDisk(taskSaveFile, mainForm());
}

void ucToolBar::PopUpMenu_mnuFileOpenUploadPanel()
{
    TraceProcedure(procFileManager);
    FileFieldEditor *box = GetActiveDataWindow() ? fieldMenuFileBox() : nullptr;
    if (!box)
        return;
    // The form receives the box itself and not a file, and this method does not touch the box
    // again once the form returns.
    OpenFormWithHandOver(QStringLiteral("frmFileUploader"), ownerForm(),
                         {{QStringLiteral("bNoAutoFileOpen"), true},
                          {QStringLiteral("currentTask"), int(taskAttachToRecord)},
                          {QStringLiteral("targetFileBox"), box}});
}

void ucToolBar::PopUpMenu_mnuFileSelectFromGallery()
{
    TraceProcedure(procFileGallery);
    FileFieldEditor *box = GetActiveDataWindow() ? fieldMenuFileBox() : nullptr;
    if (!box)
        return;
    const DialogRegistry::Outcome outcome = OpenFormWithHandOver(QStringLiteral("frmFileGallery"), ownerForm(),
                                                                 {{QStringLiteral("currentTask"), int(taskSelectFile)}});
    // The default of 0 covers a gallery that was closed without a choice or did not open, and the
    // test below then leaves the field as it was.
    const int chosenID = DialogRegistry::value<int>(outcome.results, QStringLiteral("retSelectedFileID"), 0);
    if (chosenID <= 0)
        return;
    // The gallery may have let the box go.
    box = fieldMenuFileBox();
    if (!box)
        return;
    // The field refers to the chosen file; the file it held before stays as it is.
    dbFile chosen;
    // Only the identifier is filled in, because the file exists already and just has to be tied to
    // this column and record.
    chosen.ID = chosenID;
    if (chosen.CreateReference(box->targetColumn(), box->currentRecordID()) == statusDone) {
        // The box is told of the new reference only once it has been created, and before it
        // reloads; the delete command keeps the same order.
        box->referenceCommitted();
        box->ReloadFileDataFromDB(chosenID);
    }
}

void ucToolBar::PopUpMenu_mnuFileDelete()
{
    TraceProcedure(procFileDelete);
    dataWindowInterface *window = GetActiveDataWindow();
    FileFieldEditor *box = window ? fieldMenuFileBox() : nullptr;
    dbFile *file = box ? box->currentFile() : nullptr;
    if (!file || file->ID == 0)
        return;
    // A stored copy goes only after the user agrees; links and unfinished uploads go at once.
    if (file->storeMode != storeLink && file->storeMode != storeFolderLink && file->uploadStatus == uploadCompleted) {
        const int answer = ShowMessageBox(QStringLiteral("Selected file will be removed from database, proceed?"),
                                          msgWarning, 1, QStringLiteral("Delete File"), ibrOk);
        if (answer != ibrOk)
            return;
    }
    // Starts as a failure, so a transaction that does not open ends in the error message below
    // without anything having been deleted.
    int result = statusUnexpected;
    {
        TransactionScope transaction;
        if (transaction.isOpen()) {
            try {
                // The record's reference goes first and the file's data second, both in one
                // transaction: if the data cannot be deleted, the rollback brings the reference
                // back.
                result = file->DeleteReference(box->targetColumn(), window->targetRowID());
                // A shared file stays in the gallery: only the record's reference goes.
                if (result == statusDone && !file->isShared)
                    result = file->DeleteFileData();
                // The commit's own status becomes the result, so a commit that fails is rolled
                // back and reported like a failed delete.
                if (result == statusDone)
                    result = transaction.commit();
            } catch (const std::exception &e) {
                // Exceptions are traced and turned into a status here, so that they too reach the
                // rollback and the message instead of leaving the method.
                TraceProcedure(-procFileDelete, 91, __LINE__, QString::fromLocal8Bit(e.what()));
                result = statusUnexpected;
            } catch (...) {
                TraceProcedure(-procFileDelete, 91, __LINE__, QStringLiteral("Unexpected failure."));
                result = statusUnexpected;
            }
            if (result != statusDone)
                transaction.rollback();
        }
    }
    if (result == statusDone) {
        box->referenceCommitted();
        // Identifier 0 stands for no file, as the record no longer refers to one. This happens
        // after the transaction's block has closed.
        box->ReloadFileDataFromDB(0);
        return;
    }
    ShowMessageBox(QStringLiteral("Failed to delete selected file!"), msgCritical, 0, QStringLiteral("Error"));
}
