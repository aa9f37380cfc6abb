/*
 * Holds the one installed player as a plain pointer, never deleted here.
 */
#include "system/SoundPlayer.h"

namespace {
SoundPlayer *installed = nullptr;
}

SoundPlayer *soundPlayer()
{
    return installed;
}

void setSoundPlayer(SoundPlayer *player)
{
    installed = player;
}
