/*
 * Holds a single program-wide controller pointer, null until one is installed; replacing it
 * deletes nothing.
 */
#include "records/lists/RecordListController.h"

namespace {

RecordListController *theController = nullptr;

} // namespace

RecordListController *RecordListController::installed()
{
    return theController;
}

void RecordListController::install(RecordListController *controller)
{
    theController = controller;
}
