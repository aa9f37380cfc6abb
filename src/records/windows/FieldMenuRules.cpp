/*
 * Decides how a record window's field menu looks for one field, without touching a widget. The
 * facts are gathered first from the column and its editor, and the composition then reads nothing
 * but those facts, so the same facts give the same list. The list names the same items in the same
 * order for each field, hidden ones included, so applying it also hides what an earlier field had
 * shown.
 */
#include "records/windows/FieldMenuRules.h"

#include "files/dbFile.h"
#include "records/editors/FileFieldEditor.h"
#include "records/editors/RecordFormItem.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

enum : int {
    typeSmallText = 1,
    typeLongText = 2,
    typeOptionList = 30,
    typeSystemUser = 35,
    typeFile = 60,
    filterNumeric = 4,
    filterEmail = 5,
    filterWebLink = 6,
    refManyToOne = 4,
    displaySubList = 3,
    storeLink = 1,
    storeFolderLink = 4
};

FieldMenuItem item(const char *name, bool visible, std::optional<bool> enabled = std::nullopt,
                   const QString &caption = QString())
{
    return FieldMenuItem{QString::fromLatin1(name), visible, enabled, caption};
}

} // namespace

FieldMenuFacts FieldMenuRules::factsOf(const dbColumn &field, const RecordFormItem *editor)
{
    FieldMenuFacts facts;
    facts.dataType = field.dataType;
    facts.textFilter = field.textFilter;
    facts.xRefType = field.xRefType;
    facts.displayType = field.displayType;
    facts.optStoreMode = field.optStoreMode;
    // Compared by address: the field must be the very column object its table names as owner.
    facts.recordOwnerField = field.parentTable && field.parentTable->recOwnerColumn == &field;
    if (field.dataType == typeFile) {
        if (const auto *box = dynamic_cast<const FileFieldEditor *>(editor)) {
            facts.writable = box->isWritable();
            if (const dbFile *file = box->currentFile()) {
                facts.fileID = file->ID;
                facts.fileStoreMode = file->storeMode;
            }
        }
    } else {
        facts.writable = editor && editor->isWritable();
    }
    return facts;
}

QList<FieldMenuItem> FieldMenuRules::compose(const FieldMenuFacts &f)
{
    const bool w = f.writable;
    // A small text with the numeric filter gets no Paste: type 1 with filter 4 hides it, type 1
    // with filter 5 shows both Paste and Edit. Whether a shown Paste can be used follows w.
    const bool paste = (f.dataType == typeSmallText && f.textFilter != filterNumeric) || f.dataType == typeLongText;
    const bool edit = f.textFilter == filterEmail || f.textFilter == filterWebLink || f.xRefType == refManyToOne;
    // The owner field of a record is left out, whatever its type, so this menu offers no way to
    // empty it.
    const bool clear = (f.dataType == typeLongText || f.dataType == typeOptionList || f.dataType == typeSystemUser)
                       && !f.recordOwnerField;
    QList<FieldMenuItem> items;
    FieldMenuItem copy = item("mnuFieldCopy", true);
    items << copy << item("mnuFieldPaste", paste, w) << item("mnuFieldEdit", edit)
          << item("mnuFieldDeleteData", clear, w,
                  f.dataType == typeLongText ? QStringLiteral("Delete Content") : QStringLiteral("Select None"));
    // The caption of Copy, and for a file its visibility, depend on the branch below, which
    // changes the entry in the list through this index. Changing the local copy would not reach
    // the list.
    const int copyAt = 0;

    if (f.dataType == typeFile) {
        const bool hasFile = f.fileID > 0;
        const bool folder = f.fileStoreMode == storeFolderLink;
        QString attach, remove, gallery = QStringLiteral("Select from Gallery...");
        // Captions go by an ID other than 0, while the items that need a stored file ask for one
        // above 0. With ID -1 and storage mode 0 the attach item reads "Replace File..." and Copy
        // stays hidden.
        if (f.fileID != 0) {
            if (f.fileStoreMode == storeLink) {
                attach = QStringLiteral("Replace File Link...");
                remove = QStringLiteral("Delete Shortcut");
            } else if (folder) {
                attach = QStringLiteral("Link to File...");
                remove = QStringLiteral("Delete Shortcut");
            } else {
                attach = QStringLiteral("Replace File...");
                remove = QStringLiteral("Delete File from Database");
            }
            if (!folder)
                gallery = QStringLiteral("Replace from Gallery...");
            items[copyAt].caption = folder ? QStringLiteral("Copy Folder Path") : QStringLiteral("Copy File Name");
        } else {
            attach = f.optStoreMode == storeLink ? QStringLiteral("Link to File...") : QStringLiteral("Attach File...");
        }
        items[copyAt].visible = hasFile;
        items[copyAt].enabled = true;
        items << item("mnuFieldSep1", hasFile) << item("mnuFileEdit", hasFile && !folder, w)
              << item("mnuFileAttachFile", true, w, attach)
              << item("mnuFileAttachFolder", true, w, QStringLiteral("Link to Folder..."))
              << item("mnuFileSelectFromGallery", true, w, gallery) << item("mnuFileSaveAs", hasFile && !folder)
              << item("mnuFileOpenUploadPanel", true, w) << item("mnuFieldSep2", hasFile)
              << item("mnuFileDelete", hasFile, w, remove);
    } else {
        items[copyAt].caption = QStringLiteral("Copy");
        items[copyAt].enabled = f.displayType != displaySubList;
        // The file items are listed as hidden rather than left out; otherwise those shown for a
        // file field before would stay in the menu.
        for (const char *name : {"mnuFieldSep1", "mnuFileEdit", "mnuFileAttachFile", "mnuFileAttachFolder",
                                 "mnuFileSelectFromGallery", "mnuFileSaveAs", "mnuFileOpenUploadPanel",
                                 "mnuFieldSep2", "mnuFileDelete"})
            items << item(name, false);
    }
    items << item("mnuFieldSep3", true) << item("mnuFieldConfig", true);
    return items;
}
