#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

// Files and folders on disk. Results: 1 done, -1 failed, 0 where noted.

// True when the path names an existing file (not a folder).
bool FileExists(const QString &path);
// True when the path, with or without a final separator, names an existing folder.
bool FolderExists(const QString &path);
// With a pattern ("folder/*.bak"; wildcards without regard to case) starts a listing and
// returns the first matching name (without folder); without one, the next name of the same
// listing. Names come in sorted order; attribute 16 lists folders too. "" at the end.
QString DirFirstMatch(const QString &pattern = QString(), int attributes = 0);
// Creates the one folder the path names when nothing exists there (its parent must exist).
int CreateFolderPath(const QString &path);
// 1 when the file is gone afterwards (also when there was none), -1 when it could not be deleted.
int DeleteFile(const QString &path);
// Renames or moves a file or folder; -1 when the source is missing or the target exists.
int RenamePath(const QString &oldPath, const QString &newPath);
// Copies the source over the target through a temporary file in the target's folder, so that
// a failed copy leaves an existing target as it was. -1 with "File not found: " and the path
// for a missing source, -1 with the error's description for a failed copy.
int CopyFileChecked(const QString &source, const QString &target, QString &message);
// The same, the copy written with exactly these permissions (an earlier target's are not kept).
int CopyFileChecked(const QString &source, const QString &target, QString &message,
                    QFileDevice::Permissions permissions);
// Attribute 1 (read-only) set or cleared from both values joined; other attributes are ignored.
int SetFileAttributes(const QString &path, int attributes, int moreAttributes = 0);
// The folder with a final "/" when it exists, else the last open or save folder (mode 1: open
// first, other modes: save first) that exists; "" when none does.
QString PickExistingFolder(int mode, const QString &folder);
// Where PickExistingFolder finds the last open and save folders (the start-up code registers
// the Pref values lastUsedOpenDir / lastUsedSaveDir; without a hook there are none).
void setLastUsedFoldersHook(std::function<QString(bool openFolder)> hook);

// The file's bytes decoded in the ANSI code page (a byte-order mark stays). 1 read, 0 when the
// file does not exist (text unchanged), -1 when it could not be read. A name without a
// separator is taken in the program folder (so for every helper below).
int ReadFileText(const QString &path, QString &text);
// The whole file. 1 read, 0 when it does not exist (bytes unchanged), -1 on a failure or an
// empty file.
int ReadFileBytes(const QString &path, QByteArray &bytes);
// Replaces the file with the text: ANSI bytes, or UTF-8 after a byte-order mark with bWithBOM.
int WriteFileText(const QString &path, const QString &content, bool bWithBOM = false);
// The same, the file written with exactly these permissions from its first byte on (an
// earlier file's are not kept).
int WriteFileText(const QString &path, const QString &content, bool bWithBOM,
                  QFileDevice::Permissions permissions);
// Replaces the file with the bytes; a header is not supported (withHeader gives -1).
int WriteFileBytes(const QString &path, const QByteArray &bytes, bool withHeader = false);
// Replaces the file with the lines, each followed by CR LF, as ANSI text.
int WriteLines(const QString &path, const QStringList &lines);
