/*
 * Words the size limit for the user and the refusal of a larger file.
 */
#include "files/StoredFileLimit.h"

QString StoredFileLimit::limitText()
{
    return QStringLiteral("%1 MB").arg(maxBytes / (1024 * 1024));
}

QString StoredFileLimit::refusal(qint64 bytes)
{
    if (bytes <= maxBytes)
        return QString();
    // The size is rounded up, so a file one byte over the limit reads as 901 MB, not 900 MB.
    return QStringLiteral("The file is %1 MB, larger than the %2 the database can store for one file.")
        .arg((bytes + 1024 * 1024 - 1) / (1024 * 1024))
        .arg(limitText());
}
