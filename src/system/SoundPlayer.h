#pragma once

#include <QString>

// Plays the program's sounds. The windowed program installs one that plays wave files and the
// system beep; without one nothing is played. Tests install one that records.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // The system beep.
    virtual void beep() = 0;
    // A wave file (full path).
    virtual void playWave(const QString &filePath) = 0;
};

// The installed player, or nullptr.
SoundPlayer *soundPlayer();
// Installs a player (not owned); nullptr plays nothing.
void setSoundPlayer(SoundPlayer *player);
