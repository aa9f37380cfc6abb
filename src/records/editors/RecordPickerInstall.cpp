/*
 * Gives frmInputBox two callbacks for choosing a record: one builds a ucTextGuided editor for the
 * window, the other lists the rows when no window is shown. Both resolve what they are handed
 * through targetOf, so they offer records of the same catalog by the same display field. Nothing
 * is resolved at registration; catalog, field and row limit are looked up at each call.
 */
#include "records/editors/RecordPickerInstall.h"

#include "common/GlobalConfig.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "records/editors/GuideCandidates.h"
#include "records/editors/ucTextGuided.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/TwipsConversion.h"
#include "ui/frmInputBox.h"

#include <QLineEdit>

namespace {

enum : int { procMakePicker = 14621, procPickerRows };

// The text box, a gap and room for about six entries of the guide.
constexpr double pickerHeight = 2205;

struct PickerTarget {
    dbTable *catalog = nullptr;
    dbColumn *display = nullptr;
};

// The catalog and display field of what the caller handed: a field shows itself, a catalog (or
// its identifier) its primary field.
PickerTarget targetOf(const QVariant &dbObject)
{
    PickerTarget target;
    // A null field leaves both pointers null.
    if (dbObject.metaType() == QMetaType::fromType<dbColumn *>()) {
        target.display = dbObject.value<dbColumn *>();
        target.catalog = target.display ? target.display->parentTable : nullptr;
        return target;
    }
    if (dbObject.metaType() == QMetaType::fromType<dbTable *>())
        target.catalog = dbObject.value<dbTable *>();
    else if (const int id = LeadingWholeNumber(dbObject.toString()); id > 0)
        target.catalog = allTablesByID().value(QString::number(id));
    target.display = target.catalog ? target.catalog->primaryColumn : nullptr;
    return target;
}

} // namespace

void InstallRecordPicker()
{
    frmInputBox::setRecordPickerEditorMaker([](QWidget *parent, const QVariant &dbObject, int inputBoxWidth) {
        TraceProcedure(procMakePicker);
        const PickerTarget target = targetOf(dbObject);
        auto *editor = new ucTextGuided(parent);
        editor->setObjectName(QStringLiteral("uctXrefItemList"));
        editor->setFixedSize(TwipsToPixels(inputBoxWidth), TwipsToPixels(pickerHeight));
        editor->initializeItemView(2, 6, target.display);
        editor->LoadDefaultValue(QString());
        // Focus given to the editor as a whole lands in its text box, so the user can type at
        // once.
        editor->setFocusProxy(editor->textBox());
        // The record is read when the dialog asks for it, not now. The lambda holds a bare
        // pointer, so it must not be called after the editor is gone.
        return RecordPickerEditor{editor, [editor] { return LeadingWholeNumber(editor->currentValue()); }};
    });
    frmInputBox::setRecordPickerHooks(
        [](const QVariant &context) {
            TraceProcedure(procPickerRows);
            const PickerTarget target = targetOf(context);
            QList<InputChoice> rows;
            for (const GuideCandidates::Candidate &row :
                 GuideCandidates::ListRecords(target.catalog, target.display, globalConfig().maxGuideItemCount))
                rows << InputChoice{row.text, row.id};
            return rows;
        },
        nullptr);
}
