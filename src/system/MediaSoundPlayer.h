#pragma once

#include "system/SoundPlayer.h"

#include <QHash>

class QSoundEffect;

// Plays wave files through Qt Multimedia (each file loaded once) and the beep of the
// application. Lives as long as the application object.
class MediaSoundPlayer : public SoundPlayer
{
public:
    MediaSoundPlayer();
    ~MediaSoundPlayer() override;

    void beep() override;
    void playWave(const QString &filePath) override;

private:
    QHash<QString, QSoundEffect *> m_effects;
};
