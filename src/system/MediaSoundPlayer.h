#pragma once

#include "system/SoundPlayer.h"

#include <QHash>
#include <QSet>

class QSoundEffect;

// Plays wave files through Qt Multimedia (each file loaded once) and the beep of the
// application. A file that is not there plays nothing and is written to the trace once. Lives as
// long as the application object.
class MediaSoundPlayer : public SoundPlayer
{
public:
    MediaSoundPlayer();
    ~MediaSoundPlayer() override;

    void beep() override;
    void playWave(const QString &filePath) override;

private:
    QHash<QString, QSoundEffect *> m_effects;
    QSet<QString> m_missing;
};
