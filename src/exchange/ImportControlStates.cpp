/*
 * Derives the dialog's control states purely from the given input, so equal inputs give equal
 * results.
 */
#include "exchange/ImportControlStates.h"

ImportControlStates ComputeImportControlStates(const ImportControlInput &input)
{
    ImportControlStates states;
    states.separatorGroupVisible = input.textSource;
    states.customSeparatorVisible = input.textSource && input.customSeparator;
    // The remaining flags keep their false defaults here, while the separator flags are already
    // set.
    if (!input.sourceReady)
        return states;
    states.sourceControls = true;
    states.matchEnabled = input.rowSelected;
    states.importEnabled = input.matchedColumns > 0 && input.catalogSelected && input.sourceFileExists;
    states.autoCreateEnabled = !input.relationsAsIdentifiers;
    states.autoCreateCleared = input.relationsAsIdentifiers;
    states.keyFieldEnabled = input.updateTask;
    return states;
}
