/*
 * Keeps one replaceable callback in a function-local static; setting an empty function makes the
 * run do nothing.
 */
#include "common/TemplateGalleryHook.h"

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setTemplateGalleryHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void RunTemplateGalleryHook()
{
    if (installedHook())
        installedHook()();
}
