#pragma once

#include <functional>

// The gallery of application templates (frmDBDesigner), shown modally over the main window once,
// right after the first login into a database just made from the template. The gallery installs
// it; without a hook nothing is shown.
void setTemplateGalleryHook(std::function<void()> hook);
// Runs the installed hook, if any.
void RunTemplateGalleryHook();
