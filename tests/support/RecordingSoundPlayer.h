#pragma once

#include "system/SoundPlayer.h"

#include <QFileInfo>
#include <QStringList>

// The program's player (MediaSoundPlayer) plays through the sound device, which a test machine
// has not, and tells nobody what it played: this one, installed through the program's own
// setSoundPlayer for its lifetime, records what the program asked for. The real player is tested
// on its own where it can run (tst_system: a missing file traced once).
class RecordingSoundPlayer : public SoundPlayer
{
public:
    RecordingSoundPlayer() { setSoundPlayer(this); }
    ~RecordingSoundPlayer() override { setSoundPlayer(nullptr); }
    void beep() override { played << QStringLiteral("beep"); }
    void playWave(const QString &filePath) override
    {
        played << QFileInfo(filePath).fileName();
        waves << filePath;
    }
    // "beep" or the wave's file name, in order.
    QStringList played;
    // The full paths of the waves, in order.
    QStringList waves;
};
