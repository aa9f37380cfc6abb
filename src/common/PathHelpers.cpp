/*
 * Cuts and joins path texts and finds the program's own files. The text functions work on the
 * string alone, while programDataFolder and PathInProgramFolder look at the disk on each call, so
 * their answers follow what exists at that moment. The program paths all start from programFolder,
 * which needs the QCoreApplication object to exist first.
 */
#include "common/PathHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The share folder of an installation as seen from its bin/ folder (the build sets it from the
// install folders).
#ifndef QV_DATA_FROM_BIN
#define QV_DATA_FROM_BIN "../share/quorvel"
#endif

namespace {

bool isSeparator(QChar ch)
{
    return ch == QLatin1Char('/');
}

qsizetype lastSeparator(const QString &path)
{
    return path.lastIndexOf(QLatin1Char('/'));
}

} // namespace

QString AddTrailingBackslash(const QString &path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path;
    return path + QLatin1Char('/');
}

// Drops one separator at most: "a//" becomes "a/", and "/" becomes "".
QString RemoveTrailingBackslash(const QString &path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path.left(path.size() - 1);
    return path;
}

// The final separator goes first, so "a/b/" and "a/b" both give "b".
QString GetPathLastPart(const QString &path)
{
    const QString stripped = RemoveTrailingBackslash(path);
    const qsizetype at = lastSeparator(stripped);
    return at < 0 ? stripped : stripped.mid(at + 1);
}

QString GetFolderOfPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    if (isSeparator(path.back()))
        return path;
    const qsizetype at = lastSeparator(path);
    if (at < 0)
        return path + QLatin1Char('/');
    return path.left(at + 1);
}

QString RemoveExtension(const QString &pathOrName)
{
    const qsizetype dot = pathOrName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? pathOrName : pathOrName.left(dot);
}

// The extension is compared in upper case, so "photo.Jpeg" gives 3.
int GetFileKind(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot + 1).toUpper();
    if (extension == QLatin1String("XLS"))
        return 1;
    if (extension == QLatin1String("CSV"))
        return 2;
    if (extension == QLatin1String("JPG") || extension == QLatin1String("JPEG"))
        return 3;
    if (extension == QLatin1String("PNG"))
        return 4;
    if (extension == QLatin1String("GIF"))
        return 5;
    if (extension == QLatin1String("BMP"))
        return 6;
    return 0;
}

QString NormalizePath(const QString &path)
{
    return path;
}

QString WindowsPathLastPart(const QString &path)
{
    // A separator that is not found counts as -1, so a name without one is cut at 0 and comes back
    // whole; "docs\a.txt" gives "a.txt".
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QString programFolder()
{
    return AddTrailingBackslash(QCoreApplication::applicationDirPath());
}

QString programDataFolder()
{
    const QString program = programFolder();
    const QString installed = QDir::cleanPath(program + QStringLiteral(QV_DATA_FROM_BIN));
    // The share folder is used only when it exists and no dbtemplates folder lies beside the
    // program, so a build folder with its own templates keeps using them.
    if (QFileInfo(installed).isDir() && !QFileInfo(program + QStringLiteral("dbtemplates")).isDir())
        return AddTrailingBackslash(installed);
    return program;
}

QString readmePath()
{
    const QString program = programFolder();
    // Equal texts mean that programDataFolder fell back to the program folder; both come from
    // programFolder, so the comparison is exact.
    if (programDataFolder() == program)
        return program + QStringLiteral("README.md");
    return QDir::cleanPath(program + QStringLiteral(QV_DOC_FROM_BIN)) + QStringLiteral("/README.md");
}

QString PathInProgramFolder(const QString &pathOrName)
{
    if (pathOrName.contains(QLatin1Char('/')))
        return NormalizePath(pathOrName);
    const QString beside = programFolder() + pathOrName;
    if (QFileInfo::exists(beside))
        return beside;
    const QString shared = programDataFolder() + pathOrName;
    // The result may name a file that does not exist, so the caller has to handle a failed open.
    return QFileInfo::exists(shared) ? shared : beside;
}
