#include "exchange/ImportControlStates.h"

ImportControlStates ComputeImportControlStates(const ImportControlInput &input)
{
    ImportControlStates states;
    if (!input.sourceReady)
        return states;
    states.sourceControls = true;
    states.separatorGroupVisible = input.textSource;
    states.matchEnabled = input.rowSelected;
    states.importEnabled = input.matchedColumns > 0 && input.catalogSelected && input.sourceFileExists;
    states.autoCreateEnabled = !input.relationsAsIdentifiers;
    states.autoCreateCleared = input.relationsAsIdentifiers;
    states.customSeparatorVisible = input.customSeparator;
    states.keyFieldEnabled = input.updateTask;
    return states;
}
