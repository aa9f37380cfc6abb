#include "system/MediaSoundPlayer.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

MediaSoundPlayer::MediaSoundPlayer() = default;

MediaSoundPlayer::~MediaSoundPlayer()
{
    qDeleteAll(m_effects);
}

void MediaSoundPlayer::beep()
{
    QApplication::beep();
}

void MediaSoundPlayer::playWave(const QString &filePath)
{
    if (!QFileInfo(filePath).isFile())
        return;
    QSoundEffect *effect = m_effects.value(filePath);
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(filePath));
        m_effects.insert(filePath, effect);
    }
    effect->play();
}
