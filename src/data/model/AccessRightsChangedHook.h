#pragma once

#include <functional>

// What runs once after every resolution of the current user's access rights, also after one
// that failed: the command bar installs the refresh of its buttons and record menu here, so that
// they follow the new rights. Without a hook nothing happens.
void setAccessRightsChangedHook(std::function<void()> hook);
// Runs the installed hook, if any. A hook that throws is ignored.
void RunAccessRightsChangedHook();
