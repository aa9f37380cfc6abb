/*
 * Holds one flag for the whole process, off until set.
 */
#include "common/DeveloperMode.h"

namespace {

bool developerModeOn = false;

} // namespace

bool developerMode()
{
    return developerModeOn;
}

void setDeveloperMode(bool on)
{
    developerModeOn = on;
}
