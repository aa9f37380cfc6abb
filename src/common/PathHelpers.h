#pragma once

#include <QString>

// Path texts. Paths are written with "/"; on reading, "\" counts as a separator too, so that
// paths stored by older data still split where they should.

// The path with "/" appended unless it already ends with a separator.
QString AddTrailingBackslash(const QString &path);
// The path without a final separator.
QString RemoveTrailingBackslash(const QString &path);
// The last component after a final separator is dropped; the text itself without separators.
QString GetPathLastPart(const QString &path);
// The folder part ending in "/": the path itself when it ends in a separator, else everything
// up to its last separator; a text without separators gets "/" appended; "" stays "".
QString GetFolderOfPath(const QString &path);
// The text before its last "."; unchanged without ".".
QString RemoveExtension(const QString &pathOrName);
// 1 XLS, 2 CSV, 3 JPG or JPEG, 4 PNG, 5 GIF, 6 BMP, 0 any other extension.
int GetFileKind(const QString &path);
// The path with every "\" written "/".
QString NormalizePath(const QString &path);
// The program folder (beside the executable: startup.ini, dbtemplates, Media), ending with "/".
QString programFolder();
// A name without any separator is taken in the program folder.
QString PathInProgramFolder(const QString &pathOrName);
