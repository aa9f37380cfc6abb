#pragma once

#include <QString>

// Path texts. Paths are written and split with "/" only: "\" is an ordinary character of a
// file name, so that a file named with it is stored, opened and deleted as itself and "..\x"
// never leaves its folder. A name that came from a Windows client is cut with
// WindowsPathLastPart where it becomes a file name here.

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
// The path as the file system takes it: unchanged ("\" is no separator).
QString NormalizePath(const QString &path);
// The part after the last "/" or "\" of a path that may come from a Windows client.
QString WindowsPathLastPart(const QString &path);
// The program folder: the folder of the executable (where Vespo lies beside it), ending with "/".
QString programFolder();
// The folder of the program's own files (dbtemplates/, Media/), ending with "/": the program
// folder in a build folder; in an installed prefix, whose bin/ holds no such files, the share
// folder of the installation (<prefix>/share/quorvel/). Both are only read: whatever the
// program writes goes to the user's own folders.
QString programDataFolder();
// The README that says how the program is set up (the help address among it): in an installed
// prefix <prefix>/share/doc/quorvel/README.md, in a build folder README.md beside the program.
QString readmePath();
// A name without any separator is a file of the program: beside the program when it is there,
// else in the program's data folder when it is there, else beside the program.
QString PathInProgramFolder(const QString &pathOrName);
