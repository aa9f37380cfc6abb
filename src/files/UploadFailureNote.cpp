/*
 * Keeps the reason for a failed upload as one short line in a small text file.
 */
#include "files/UploadFailureNote.h"

#include <QFile>
#include <QSaveFile>

namespace {
// A reason is a line or two: a longer file is no note of ours.
constexpr qint64 maxNoteBytes = 4096;
} // namespace

QString UploadFailureNote::pathFor(const QString &cacheFilesBase)
{
    return cacheFilesBase + QStringLiteral(".ccf");
}

bool UploadFailureNote::write(const QString &path, const QString &reason)
{
    QSaveFile file(path);
    // Cut to the length that read() still accepts; a longer note would be ignored there.
    const QByteArray text = reason.simplified().toUtf8().left(maxNoteBytes);
    // QSaveFile replaces the earlier note only at commit, so a failed write leaves that one whole.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

QString UploadFailureNote::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxNoteBytes)
        return QString();
    return QString::fromUtf8(file.readAll()).simplified();
}

void UploadFailureNote::remove(const QString &path)
{
    QFile::remove(path);
}
