/*
 * Chooses the control for a field from its data type, with a second switch on the relationship
 * kind for type 40. The dbColumn form only passes its members on, so the rules stand in one place.
 */
#include "records/editors/FieldEditorKind.h"

#include "common/Trace.h"
#include "schema/dbColumn.h"

namespace {
enum : int { procFieldEditorKindFor = 14111 };
} // namespace

FieldEditorKind FieldEditorKindFor(int dataType, bool optUseGuide, int xRefType)
{
    TraceProcedure(procFieldEditorKindFor);
    switch (dataType) {
    case 1:
        return optUseGuide ? FieldEditorKind::TextGuided : FieldEditorKind::TextSimple;
    case 2:
    case 10:
    case 11:
    case 16:
        return FieldEditorKind::TextSimple;
    case 20:
    case 21:
    case 22:
        return FieldEditorKind::DateBox;
    case 25:
        return FieldEditorKind::CheckBox;
    case 30:
    case 35:
        return FieldEditorKind::OptionListBox;
    case 40:
        // The relationship kind counts only here: type 40 with kind 3 gives DataTable, while type
        // 1 ignores the kind and looks at optUseGuide.
        switch (xRefType) {
        case 1:
        case 2:
        case 4:
            return FieldEditorKind::TextGuided;
        case 3:
        case 5:
            return FieldEditorKind::DataTable;
        default:
            return FieldEditorKind::None;
        }
    case 60:
        return FieldEditorKind::FileBox;
    // Unknown types end as None, for which the registry makes no control.
    default:
        return FieldEditorKind::None;
    }
}

FieldEditorKind FieldEditorKindFor(const dbColumn &field)
{
    return FieldEditorKindFor(field.dataType, field.optUseGuide, field.xRefType);
}
