// The composition of a record window's field menu, as a table: for each kind of field, editor
// state and file, which items show, which are enabled and how they are captioned.

#include "TestMain.h"

#include "common/AppRunning.h"
#include "files/dbFile.h"
#include "records/editors/FileFieldEditor.h"
#include "records/editors/RecordFormItem.h"
#include "records/windows/FieldMenuRules.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QMap>
#include <QWidget>

namespace {

// A file field's editor that shows a given file.
class FileBoxDouble : public QWidget, public RecordFormItem, public FileFieldEditor
{
public:
    // The test points this at its own local field, so the box borrows the column and never owns
    // it. Both formColumn() and targetColumn() hand it out.
    dbColumn *column = nullptr;
    dbFile file;
    bool writable = true;

    QWidget *formWidget() override { return this; }
    dbDesObject *formDesignObject() const override { return nullptr; }
    dbColumn *formColumn() const override { return column; }
    bool formModified() const override { return false; }
    QLabel *labelObject() const override { return nullptr; }
    double FieldMenuButtonPosX() const override { return 0; }
    double FieldMenuButtonPosY() const override { return 0; }
    bool isWritable() const override { return writable; }
    int RefreshModuleObjects() override { return 1; }
    void AutoExpand(std::optional<double>, std::optional<double>) override {}
    dbColumn *targetColumn() const override { return column; }
    int currentRecordID() const override { return 1; }
    // The pointer is never null, even when no file is set, so the "file: none" rows express the
    // absence of a file through ID 0. The cast is needed because this const method has to return a
    // non-const pointer to a member.
    dbFile *currentFile() const override { return const_cast<dbFile *>(&file); }
    int lReservedImgWidth() const override { return 0; }
    int lReservedImgHeight() const override { return 0; }
    void ReloadFileDataFromDB(int) override {}
    void UploadNewFileByUser(const QString &) override {}
    void CreateNewFolderShortCut(const QString &) override {}
    void referenceCommitted() override {}
};

// An editor of any other field.
class PlainEditor : public RecordFormItem
{
public:
    // This editor has the same writable switch as the file box but does not derive from
    // FileFieldEditor, so code that looks for a file editor behind the RecordFormItem finds none.
    bool writable = true;
    QWidget *formWidget() override { return nullptr; }
    dbDesObject *formDesignObject() const override { return nullptr; }
    dbColumn *formColumn() const override { return nullptr; }
    bool formModified() const override { return false; }
    QLabel *labelObject() const override { return nullptr; }
    double FieldMenuButtonPosX() const override { return 0; }
    double FieldMenuButtonPosY() const override { return 0; }
    bool isWritable() const override { return writable; }
    int RefreshModuleObjects() override { return 1; }
    void AutoExpand(std::optional<double>, std::optional<double>) override {}
};

// Indexes the items by name for single lookups. The map sorts by key, so menu order is lost, and a
// repeated name overwrites the earlier item; the size check in compose() therefore counts distinct
// names.
QMap<QString, FieldMenuItem> byName(const QList<FieldMenuItem> &items)
{
    QMap<QString, FieldMenuItem> map;
    for (const FieldMenuItem &item : items)
        map.insert(item.name, item);
    return map;
}


} // namespace

// Qt Test pairs compose() with compose_data() by the _data suffix and runs compose() once for each
// row, so a new case normally needs only a new row.
class tst_mainwindow_fieldmenurules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first row runs.
    void initTestCase() { setAppRunning(true); }

    // The columns are filled by position, so their order and types here must match the chain of <<
    // in the row lambda, and their names must match the QFETCH lines in compose().
    void compose_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("textFilter");
        // Negative values select what compose() sets: -4 gives xRefType 4, -3 gives displayType 3,
        // -1 gives optStoreMode 1, and -99 swaps the editor. With 0 all of these keep their
        // defaults.
        QTest::addColumn<int>("extra");     // xRefType, or displayType for a sub-list, or optStoreMode
        QTest::addColumn<bool>("owner");    // the record-owner field
        QTest::addColumn<bool>("writable");
        QTest::addColumn<int>("fileID");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("captions");

        // These two items close the menu in every row, so the row lambda appends them and the rows
        // list only what comes before. A row that gives mnuFieldCopy expects mnuFieldCopy,
        // mnuFieldSep3, mnuFieldConfig.
        const QStringList tail = {"mnuFieldSep3", "mnuFieldConfig"};
        // Captions are written as "item name=caption" and may cover only some of the items; a
        // caption that is not listed is not checked.
        auto row = [&](const char *name, int type, int filter, int extra, bool owner, bool writable, int fileID,
                       int mode, QStringList shown, QStringList disabled, QStringList captions) {
            QTest::newRow(name) << type << filter << extra << owner << writable << fileID << mode << (shown + tail)
                                << disabled << captions;
        };
        row("text filter 4: no paste", 1, 4, 0, false, true, 0, 0, {"mnuFieldCopy"}, {}, {"mnuFieldCopy=Copy"});
        row("small text", 1, 0, 0, false, true, 0, 0, {"mnuFieldCopy", "mnuFieldPaste"}, {}, {});
        // Paste stays visible when the editor is not writable and is merely disabled, while
        // copying remains possible.
        row("guided small text, not writable", 1, 0, 0, false, false, 0, 0, {"mnuFieldCopy", "mnuFieldPaste"},
            {"mnuFieldPaste"}, {});
        row("e-mail", 1, 5, 0, false, true, 0, 0, {"mnuFieldCopy", "mnuFieldPaste", "mnuFieldEdit"}, {}, {});
        // Type and text filter equal those of the first row; only xRefType 4 differs, and it adds
        // the edit item while paste stays away.
        row("many to one", 1, 4, -4, false, true, 0, 0, {"mnuFieldCopy", "mnuFieldEdit"}, {}, {});
        row("long text", 2, 0, 0, false, true, 0, 0, {"mnuFieldCopy", "mnuFieldPaste", "mnuFieldDeleteData"}, {},
            {"mnuFieldDeleteData=Delete Content"});
        row("long text, not writable", 2, 0, 0, false, false, 0, 0,
            {"mnuFieldCopy", "mnuFieldPaste", "mnuFieldDeleteData"}, {"mnuFieldPaste", "mnuFieldDeleteData"}, {});
        row("option list", 30, 0, 0, false, true, 0, 0, {"mnuFieldCopy", "mnuFieldDeleteData"}, {},
            {"mnuFieldDeleteData=Select None"});
        row("user field", 35, 0, 0, false, true, 0, 0, {"mnuFieldCopy", "mnuFieldDeleteData"}, {},
            {"mnuFieldDeleteData=Select None"});
        // Differs from the user field above only in being the table's recOwnerColumn, which takes
        // away the item that clears the value.
        row("record owner", 35, 0, 0, true, true, 0, 0, {"mnuFieldCopy"}, {}, {});
        row("sub-list", 40, 0, -3, false, true, 0, 0, {"mnuFieldCopy"}, {"mnuFieldCopy"}, {"mnuFieldCopy=Copy"});

        const QStringList noFile = {"mnuFileAttachFile", "mnuFileAttachFolder", "mnuFileSelectFromGallery",
                                    "mnuFileOpenUploadPanel"};
        const QStringList noFileOff = noFile;
        // The order matters, because compose() compares the visible items as a list in menu order.
        const QStringList withFile = {"mnuFieldCopy",  "mnuFieldSep1",           "mnuFileEdit",
                                      "mnuFileAttachFile", "mnuFileAttachFolder", "mnuFileSelectFromGallery",
                                      "mnuFileSaveAs", "mnuFileOpenUploadPanel", "mnuFieldSep2",
                                      "mnuFileDelete"};
        // Copy and "Save As..." are missing here because they only read the file and stay usable
        // without write access.
        const QStringList withFileOff = {"mnuFileEdit", "mnuFileAttachFile", "mnuFileAttachFolder",
                                         "mnuFileSelectFromGallery", "mnuFileOpenUploadPanel", "mnuFileDelete"};
        // A linked folder offers neither editing nor saving a copy. The disabled list needs only
        // mnuFileEdit removed, since mnuFileSaveAs was never in it.
        QStringList folder = withFile;
        folder.removeAll("mnuFileEdit");
        folder.removeAll("mnuFileSaveAs");
        QStringList folderOff = withFileOff;
        folderOff.removeAll("mnuFileEdit");
        // Each file case is added twice, with the same visible items and captions; only the
        // disabled list depends on w. The suffix keeps the row names distinct.
        for (const bool w : {true, false}) {
            const QByteArray suffix = w ? "" : ", not writable";
            row(("file: none" + suffix).constData(), 60, 0, 0, false, w, 0, 0, noFile, w ? QStringList() : noFileOff,
                {"mnuFileAttachFile=Attach File...", "mnuFileAttachFolder=Link to Folder...",
                 "mnuFileSelectFromGallery=Select from Gallery..."});
            row(("file: none, store as link" + suffix).constData(), 60, 0, -1, false, w, 0, 0, noFile,
                w ? QStringList() : noFileOff, {"mnuFileAttachFile=Link to File..."});
            row(("file: link" + suffix).constData(), 60, 0, 0, false, w, 7, 1, withFile, w ? QStringList() : withFileOff,
                {"mnuFileAttachFile=Replace File Link...", "mnuFileDelete=Delete Shortcut",
                 "mnuFileSelectFromGallery=Replace from Gallery...", "mnuFieldCopy=Copy File Name"});
            // Unlike a linked file, a linked folder does not get the "Replace" captions: attaching
            // and the gallery read as they would for a first choice.
            row(("file: folder link" + suffix).constData(), 60, 0, 0, false, w, 7, 4, folder,
                w ? QStringList() : folderOff,
                {"mnuFileAttachFile=Link to File...", "mnuFileDelete=Delete Shortcut",
                 "mnuFileSelectFromGallery=Select from Gallery...", "mnuFieldCopy=Copy Folder Path"});
            row(("file: in the database" + suffix).constData(), 60, 0, 0, false, w, 7, 3, withFile,
                w ? QStringList() : withFileOff,
                {"mnuFileAttachFile=Replace File...", "mnuFileDelete=Delete File from Database",
                 "mnuFileSelectFromGallery=Replace from Gallery...", "mnuFieldCopy=Copy File Name"});
        }
        // A file field whose editor is the stand-in box: no file and nothing writable.
        row("file: no file box", 60, 0, -99, false, true, 0, 0, noFile, noFileOff,
            {"mnuFileAttachFile=Attach File..."});
    }

    void compose()
    {
        QFETCH(int, dataType);
        QFETCH(int, textFilter);
        QFETCH(int, extra);
        QFETCH(bool, owner);
        QFETCH(bool, writable);
        QFETCH(int, fileID);
        QFETCH(int, fileMode);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, captions);

        dbTable table;
        dbColumn field;
        // The owner case is recorded on the table, not on the field, so the field needs this link
        // for its table to be reachable.
        field.parentTable = &table;
        field.dataType = dataType;
        field.textFilter = textFilter;
        if (extra == -4)
            field.xRefType = 4;
        else if (extra == -3)
            field.displayType = 3;
        else if (extra == -1)
            field.optStoreMode = 1;
        if (owner)
            table.recOwnerColumn = &field;

        FileBoxDouble box;
        box.column = &field;
        box.writable = writable;
        box.file.ID = fileID;
        box.file.storeMode = fileMode;
        PlainEditor plain;
        plain.writable = writable;
        PlainEditor standIn;  // a file field edited by something other than a file box
        const RecordFormItem *editor = &plain;
        if (extra == -99)
            editor = &standIn;
        else if (dataType == 60)
            editor = &box;

        const QMap<QString, FieldMenuItem> items = byName(FieldMenuRules::compose(FieldMenuRules::factsOf(field, editor)));
        // Every item of the menu is set shown or hidden.
        QCOMPARE(items.size(), 15);
        QStringList actuallyShown, actuallyDisabled;
        // Walks the composed list itself rather than the map, to keep the menu order for the
        // comparison.
        for (const FieldMenuItem &item : FieldMenuRules::compose(FieldMenuRules::factsOf(field, editor))) {
            if (item.visible)
                actuallyShown << item.name;
            // The enabled state is optional: an unset value means the composition leaves it alone
            // and does not count as disabled. Hidden items are skipped even if disabled.
            if (item.visible && item.enabled && !*item.enabled)
                actuallyDisabled << item.name;
        }
        QCOMPARE(actuallyShown, shown);
        QCOMPARE(actuallyDisabled, disabled);
        for (const QString &caption : captions) {
            // Splits at the first "=", so "mnuFieldCopy=Copy" gives the name mnuFieldCopy and the
            // caption Copy; any later "=" would stay in the caption.
            const QString name = caption.section(QLatin1Char('='), 0, 0);
            QCOMPARE(items.value(name).caption, caption.section(QLatin1Char('='), 1));
        }
        // The field's own edit item and "Save As..." are never disabled by the composition.
        QVERIFY(!items.value(QStringLiteral("mnuFieldEdit")).enabled.has_value());
        // Requires the state to be unset, which is stricter than enabled: an explicit true would
        // fail as well.
        QVERIFY(!items.value(QStringLiteral("mnuFileSaveAs")).enabled.has_value());
        // The copy item of a file field is enabled; the field configuration always shows.
        if (dataType == 60)
            QCOMPARE(items.value(QStringLiteral("mnuFieldCopy")).enabled, std::optional<bool>(true));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// the class.
QV_TEST_MAIN(tst_mainwindow_fieldmenurules)
#include "tst_mainwindow_fieldmenurules.moc"
