// The field property dialog: saving the changed settings of an existing field.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/UniqueNames.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

enum : int { procUpdateCommand = 2438 };

// The placement members the dialog sets, kept so that a failed write leaves the loaded
// placement as it was.
struct DisplaySettings {
    QString maskString;
    int optDateFormat = 0;
    bool numUseThousandSep = false;
    bool numUseFixedDecimals = false;
    int numDecimalCount = 0;
    QString numPreText;
    QString numAfterText;
    QString mathFormula;

    // The values are listed in the order the members are declared, because the aggregate is filled
    // by position. A new member has to be added at the same place here and in restore as well, or
    // a failed save would not bring it back.
    static DisplaySettings of(const dbDesObject &p)
    {
        return {p.maskString,  p.optDateFormat, p.numUseThousandSep, p.numUseFixedDecimals, p.numDecimalCount,
                p.numPreText, p.numAfterText,  p.mathFormula};
    }
    void restore(dbDesObject &p) const
    {
        p.maskString = maskString;
        p.optDateFormat = optDateFormat;
        p.numUseThousandSep = numUseThousandSep;
        p.numUseFixedDecimals = numUseFixedDecimals;
        p.numDecimalCount = numDecimalCount;
        p.numPreText = numPreText;
        p.numAfterText = numAfterText;
        p.mathFormula = mathFormula;
    }
};

} // namespace

void frmDBColumnProperties::cmdUpdateToDBandExit_Click()
{
    TraceProcedure(procUpdateCommand);
    dbColumn *field = targetColumn();
    dbTable *table = targetTable();
    if (currentTask != 6 || !field || !table)
        return;
    // A true result means the settings were refused; the dialog then stays open and nothing is
    // written.
    if (ValidateFieldSettings())
        return;
    const int status = UpdateFieldFromDialog(*field, *table);
    // 1 is the only success value. On failure the dialog stays open with the user's input, and
    // accept is reached only after a completed save.
    if (status != 1) {
        showWriteFailure(QStringLiteral("Could not update field "));
        return;
    }
    accept();
}

// Collects the new settings in a separate dbColumn, so the loaded field is not edited here before
// the write. Returns 1 on success, 0 when a title ends up empty, and otherwise the status of
// UpdatePropertiesOnDB.
int frmDBColumnProperties::UpdateFieldFromDialog(dbColumn &field, dbTable &table)
{
    dbColumn changed;
    changed.dataType = field.dataType;
    changed.xRefType = field.xRefType;
    changed.columnType = field.columnType;
    const bool relationship = field.dataType == 40;
    const QString typed =
        control<QLineEdit>(relationship ? QStringLiteral("txtXcolumnName1") : QStringLiteral("txtColName"))->text();
    // An ordinary field's new title is always made unique in its table; a relationship's only when
    // its xRefType is 4.
    changed.colLocalName = savedTitle(typed, field, &table, !relationship || field.xRefType == 4);
    if (changed.colLocalName.isEmpty())
        return 0;
    // Starts from the stored settings, so whatever the dialog does not override below is written
    // back unchanged.
    changed.dupAction = field.dupAction;
    changed.textFilter = field.textFilter;
    changed.defaultValue = field.defaultValue;
    changed.DecodeOptionSet(field.BuildOptionSet());
    // Relationships keep their settings here; the dialog shows no option of theirs to change.
    if (field.columnType == 0 && field.dataType != 40) {
        changed.dupAction = SelectedItemData(control<QComboBox>(QStringLiteral("cmbUniqueness"))).toInt();
        changed.textFilter = SelectedTextFilter();
        // Type 30 keeps the stored default value copied above.
        if (field.dataType != 30)
            changed.defaultValue = EncodeDefaultValue();
        changed.DecodeOptionSet(BuildFieldOptionString());
    }
    // A relationship: the titles, lookup fields and "list with ID" of both fields of the pair,
    // each from the controls of its side that its kind shows.
    dbColumn *counter = relationship ? field.xRefCounterColumn : nullptr;
    dbColumn changedCounter;
    if (relationship) {
        takeRelationshipSide(changed, field, 1);
        if (counter) {
            changedCounter.dataType = counter->dataType;
            changedCounter.xRefType = counter->xRefType;
            changedCounter.DecodeOptionSet(counter->BuildOptionSet());
            changedCounter.colLocalName =
                savedTitle(control<QLineEdit>(QStringLiteral("txtXcolumnName2"))->text(), *counter,
                           counter->parentTable, counter->xRefType == 4);
            if (changedCounter.colLocalName.isEmpty())
                return 0;
            takeRelationshipSide(changedCounter, *counter, 2);
        }
    }
    dbDesObject *placement = field.designObject();
    DisplaySettings before;
    if (placement) {
        // FillDesignObject changes the loaded placement in place, so the old values must be copied
        // first. The early returns for an empty title lie above this point and have nothing to
        // undo.
        before = DisplaySettings::of(*placement);
        FillDesignObject(*placement);
    }
    // Must be settled before the reload, while the old and new formula can still be compared.
    const bool formulaChanged = field.dataType == 16 && placement && placement->mathFormula != before.mathFormula;
    // The ID is kept because the reload may replace the field objects; after it, field and table
    // are looked up afresh.
    const int fieldID = field.ID;
    const int status = field.UpdatePropertiesOnDB(changed, placement, counter, counter ? &changedCounter : nullptr);
    if (status != 1) {
        if (placement)
            before.restore(*placement);
        return status;
    }
    currentDatabase().ReloadDatabaseObjects();
    // Recalculation comes after the save and reload, so it works with the stored new formula. It
    // is skipped when the formula stayed the same.
    if (formulaChanged) {
        dbColumn *reloaded = GetColumnByID(fieldID, false);
        dbTable *catalog = targetTable();
        if (reloaded && catalog)
            catalog->RecalculateComputedFieldsForAllRecords(this, reloaded, 0);
    }
    return status;
}

QString frmDBColumnProperties::savedTitle(const QString &typed, const dbColumn &field, const dbTable *catalog,
                                         bool makeUnique)
{
    const QString title = typed.trimmed();
    // A blank entry keeps the current title, and so does an equal one. Without the second test,
    // making the title unique could treat the field's own name as taken.
    if (title.isEmpty() || TextEquals(title, field.colLocalName))
        return field.colLocalName;
    return makeUnique ? MakeUniqueLocalName(title, catalog) : title;
}

// Copies the stored lookup field and ID setting first, then replaces each only from a control that
// is not hidden. Side 1 or 2 completes the control names, such as cmbDisplayColumn2.
void frmDBColumnProperties::takeRelationshipSide(dbColumn &changed, const dbColumn &field, int side) const
{
    changed.xRefDisplayColumn = field.xRefDisplayColumn;
    changed.optXListWithID = field.optXListWithID;
    const auto *lookup = control<QComboBox>(QStringLiteral("cmbDisplayColumn%1").arg(side));
    if (!lookup->isHidden() && lookup->currentIndex() >= 0) {
        // If the chosen ID no longer leads to a field, the stored lookup field stays.
        if (dbColumn *chosen = GetColumnByID(SelectedItemData(lookup), false))
            changed.xRefDisplayColumn = chosen;
    }
    const auto *withID = control<QCheckBox>(QStringLiteral("chcShowXListWithID%1").arg(side));
    if (!withID->isHidden())
        changed.optXListWithID = withID->isChecked();
}
