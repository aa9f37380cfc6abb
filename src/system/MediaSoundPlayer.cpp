/*
 * Checks at each request that the file exists, then plays it through an effect object kept under
 * its path, so a repeated sound reuses the loaded one.
 */
#include "system/MediaSoundPlayer.h"

#include "common/Trace.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace {
enum : int { procPlayWave = 9462 };
}

MediaSoundPlayer::MediaSoundPlayer() = default;

MediaSoundPlayer::~MediaSoundPlayer()
{
    // The effects are created without a parent, so nothing else deletes them.
    qDeleteAll(m_effects);
}

void MediaSoundPlayer::beep()
{
    QApplication::beep();
}

void MediaSoundPlayer::playWave(const QString &filePath)
{
    if (!QFileInfo(filePath).isFile()) {
        // Written to the trace once a file, however often the sound is asked for.
        if (!m_missing.contains(filePath)) {
            m_missing.insert(filePath);
            TraceProcedure(-procPlayWave, 1, __LINE__, QStringLiteral("The sound file is missing: ") + filePath);
        }
        return;
    }
    // Gives null for a path not played before.
    QSoundEffect *effect = m_effects.value(filePath);
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(filePath));
        m_effects.insert(filePath, effect);
    }
    effect->play();
}
