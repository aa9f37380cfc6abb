/*
 * Turns a sound kind into a beep or a wave file, with one process-wide level deciding whether it
 * is heard.
 */
#include "system/NotificationSound.h"

#include "common/PathHelpers.h"
#include "common/Trace.h"
#include "system/SoundPlayer.h"

namespace {
enum : int { procPlayNotificationSound = 9461 };

int soundLevel = 0;
}

int systemSoundLevel()
{
    return soundLevel;
}

void setSystemSoundLevel(int level)
{
    soundLevel = level;
}

void PlayNotificationSound(int kind, const QVariant &optionalArgument)
{
    Q_UNUSED(optionalArgument);
    TraceProcedure(procPlayNotificationSound);
    // Without a player the request is dropped silently.
    SoundPlayer *player = soundPlayer();
    if (!player)
        return;
    if (kind >= nsBeepInformation && kind <= nsBeepQuestion) {
        if (soundLevel == 0)
            player->beep();
    } else if (kind == nsNotify || kind == nsDing) {
        // At level 1 nsDing still plays, while nsBeepCritical above stays silent; an unknown kind
        // matches neither branch.
        if (soundLevel == 0 || soundLevel == 1)
            player->playWave(programDataFolder() + QStringLiteral("Media/")
                             + (kind == nsNotify ? QStringLiteral("notify.wav") : QStringLiteral("ding.wav")));
    }
}
