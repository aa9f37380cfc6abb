#pragma once

#include <functional>

// Steps that folders above the data floor add to the deletion of a stored object, so that the
// data floor never includes them: the report sections of views and of data menus, the report
// templates of catalogs and the stored files of file fields. The start-up code
// registers the steps (app/StartupHooks). The owner runs them inside its own transaction, before
// it deletes its own rows, in the order of DeletionStep whatever the order of registration; the
// first step that fails ends the run and the owner rolls its transaction back.

// The stored objects whose deletion runs steps. A catalog runs its steps at the point of its
// deletion where report templates go; a stored file that a dropped field referred to is deleted
// by its steps alone, and their status is not looked at.
enum class DeletedObject { View, Menu, Catalog, FieldFile };

// The steps, in the order they run for their object. A folder that adds a step adds its entry.
enum class DeletionStep : int {
    ViewReportSections = 100,      // reports/: the report sections that print through the view
    MenuReportSections = 200,      // reports/: the report sections that print the data menu
    CatalogReportTemplates = 300,  // reports/: the report templates of the catalog with their sections
    FieldFileData = 400            // files/: the file's row, tasks and local files, unless it is shared
};

// What a step does with the identifier of the deleted object: 1 done, else the status that
// failed (reported by the step).
using DeletionStepFunction = std::function<int(int objectID)>;

// Registers the step for the object, replacing an earlier one; an empty function removes it.
void RegisterDeletionStep(DeletedObject object, DeletionStep step, DeletionStepFunction run);

// Runs the registered steps of the object in their order: 1 when all were done (or none is
// registered), else the status of the first step that failed.
int RunDeletionSteps(DeletedObject object, int objectID);
