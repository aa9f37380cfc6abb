#pragma once

#include "system/SoundPlayer.h"

#include <QFileInfo>
#include <QStringList>

// The program's player plays through the sound device, which a test machine has not, and tells
// nobody what it played: this one, installed for its lifetime, records what the program asked for.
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
