#pragma once

#include <QString>

// Why the last upload of a stored file failed, in a line of text beside the file's cache files
// on the computer that stored it ("<name>.ccf"): the transfer program writes it when an upload
// fails and removes it when one succeeds; the file's field shows it with "Upload Failed!". A
// new upload of the file removes it first.
class UploadFailureNote
{
public:
    // The note's path for the cache files' path without extension (folder, sub folder, name).
    static QString pathFor(const QString &cacheFilesBase);
    // Writes the reason (replacing an earlier one); false when it could not be written.
    static bool write(const QString &path, const QString &reason);
    // The reason; empty when there is none (or it cannot be read).
    static QString read(const QString &path);
    static void remove(const QString &path);
};
