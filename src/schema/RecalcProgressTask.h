#pragma once

// Registers the recalculation of computed fields as the member of progress task 26: its target
// object is a catalog (every computed field) or a computed field (that field alone, run on its
// catalog); the run's status is the task's result.
void RegisterRecalcProgressTask();
