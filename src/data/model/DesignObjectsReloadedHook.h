#pragma once

#include <functional>

// What runs at the end of every load of the design objects (dbDatabase::ReloadDesignObjects),
// which empties the design-object cache and reads no report items: the report templates
// install the return of the current template's items to the cache here. Without a hook
// nothing happens.
void setDesignObjectsReloadedHook(std::function<void()> hook);
// Runs the installed hook, if any. A hook that throws is ignored.
void RunDesignObjectsReloadedHook();
