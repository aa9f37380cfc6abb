#pragma once

#include <functional>

// What runs when a reload of the users finds the logged-on account inactive or deleted: every
// right has already been withdrawn and nobody is logged on; the windowed program installs the
// return to the login window here (it closes every record window without saving). Without a
// hook nothing more happens.
void setLogonWithdrawnHook(std::function<void()> hook);
// Runs the installed hook, if any. A hook that throws is ignored.
void RunLogonWithdrawnHook();
