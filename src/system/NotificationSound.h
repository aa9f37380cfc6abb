#pragma once

#include <QVariant>

// The sound kinds of PlayNotificationSound.
enum NotificationSoundKind : int {
    nsBeepInformation = 0,
    nsBeepWarning = 1,
    nsBeepCritical = 2,
    nsBeepQuestion = 3,
    nsNotify = 4,   // Media/notify.wav
    nsDing = 5      // Media/ding.wav
};

// The user's system-sound level: 0 every sound, 1 notification sounds only, 2 none.
// Set from the logged-on user's preference; 0 until then.
int systemSoundLevel();
void setSystemSoundLevel(int level);

// Plays a sound as the level allows: beeps (kinds 0-3) at level 0 only, the wave files
// (kinds 4 and 5, from the program folder's "Media" folder) at levels 0 and 1, nothing
// otherwise. The optional argument is accepted and ignored.
void PlayNotificationSound(int kind, const QVariant &optionalArgument = QVariant());
