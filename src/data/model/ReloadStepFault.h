#pragma once

#include <functional>

// The steps of the full model reload (dbDatabase::ReloadDatabaseObjects), in the order they run.
enum class ReloadStep {
    Teardown = 1,       // catalogs, fields, users and data menus leave their caches
    TableStructures,
    OptionLists,
    DesignObjects,
    DataMenus,
    UserGroups,
    Users,              // with the current user's access rights
    TableViews,
    UserAlarms,
    MathColumnCleanUp
};

// Test seam of the full model reload: asked before each step; true makes that step fail, before
// it does anything, as an error of the reload itself would. Without a hook no step fails.
void setReloadStepFaultHook(std::function<bool(ReloadStep step)> hook);
// True when the installed hook fails the step.
bool reloadStepFaults(ReloadStep step);
