/*
 * Keeps the one GlobalConstants object that globalConstants() hands out by reference.
 */
#include "common/GlobalConstants.h"

namespace {
GlobalConstants current;
}

GlobalConstants &globalConstants()
{
    return current;
}
