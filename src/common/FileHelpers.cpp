/*
 * Wraps file and folder work in functions that mostly answer with a number: 1 for success, -1 for
 * failure and, in the readers, 0 for a file that is not there. Paths are first normalized or
 * resolved through PathInProgramFolder. Writers and copies go through a QSaveFile, so an existing
 * target keeps its old contents until the commit replaces it in one step. DirFirstMatch keeps its
 * position in a shared listing between calls: a call with a pattern starts it, and calls with an
 * empty pattern walk on.
 */
#include "common/FileHelpers.h"

#include "common/AnsiCodec.h"
#include "common/PathHelpers.h"
#include "common/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <fcntl.h>

namespace {

constexpr int procWriteLines = 60150;
constexpr qint64 copyChunk = 50000000;

std::function<QString(bool)> lastUsedFoldersHook;

struct Listing {
    QStringList names;
    int next = 0;
};
// One listing serves the whole process, so a new pattern started inside a loop over another one
// discards the outer loop's remaining names.
Listing listing;

// Declared ahead because the CopyFileChecked overloads call it before its body appears.
int copyFile(const QString &source, const QString &target, QString &message,
             std::optional<QFileDevice::Permissions> permissions);

// Writes the bytes over the file through a temporary file and a rename. With permissions the
// temporary file has them before its first byte, so the file never exists with wider ones.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                 std::optional<QFileDevice::Permissions> permissions = std::nullopt)
{
    QSaveFile file(path);
    // The order matters: each step runs only if the one before succeeded, the permissions are set
    // before the write, and the commit comes last. A short write counts as a failure, so a partial
    // file never replaces the old one.
    if (!file.open(QIODevice::WriteOnly) || (permissions && !file.setPermissions(*permissions))
        || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// A text file's bytes: ANSI, or UTF-8 after a byte-order mark.
QByteArray textFileBytes(const QString &content, bool bWithBOM)
{
    return bWithBOM ? QByteArrayLiteral("\xEF\xBB\xBF") + content.toUtf8() : AnsiCodec::local().toBytes(content);
}

// A file-name wildcard as the listing reads it: "*" any run of characters, "?" one
// character, every other character itself ("[" and "]" included, as names hold them);
// "*.*" stands for every name; case does not count.
QRegularExpression wildcardExpression(const QString &wildcard)
{
    // Translated like other wildcards, this one would demand a dot and miss names such as README.
    if (wildcard == QLatin1String("*.*"))
        return QRegularExpression(QStringLiteral(".*"), QRegularExpression::DotMatchesEverythingOption);
    QString pattern;
    for (const QChar ch : wildcard) {
        if (ch == QLatin1Char('*'))
            pattern += QLatin1String(".*");
        else if (ch == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(ch));
    }
    // Anchored to the whole name: without it *.txt would also accept note.txt.bak.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(NormalizePath(path));
    // A folder of that name does not count as a file; FolderExists answers for those.
    return info.exists() && !info.isDir();
}

bool FolderExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(NormalizePath(path)).isDir();
}

QString DirFirstMatch(const QString &pattern, int attributes)
{
    if (!pattern.isEmpty()) {
        // Emptied before the folder is read, so nothing of an earlier pattern is left if the new
        // one finds no names.
        listing = Listing();
        const QString normal = NormalizePath(pattern);
        const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QStringLiteral(".") : normal.left(slash + 1);
        const QString wildcard = slash < 0 ? normal : normal.mid(slash + 1);
        const QRegularExpression match = wildcardExpression(wildcard);
        QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
        // Bit 16 is the only one read, and it adds folders to the result; files, hidden ones
        // included, are listed either way.
        if (attributes & 16)
            filters |= QDir::Dirs | QDir::NoDotAndDotDot;
        const QStringList entries = QDir(folder).entryList(filters, QDir::Name);
        for (const QString &name : entries) {
            if (match.match(name).hasMatch())
                listing.names.append(name);
        }
    }
    // Reached on both kinds of call. At the end of the listing, and on each further call with an
    // empty pattern, the answer is an empty text, which ends a caller's loop.
    if (listing.next >= listing.names.size())
        return QString();
    return listing.names.at(listing.next++);
}

int CreateFolderPath(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const QString folder = RemoveTrailingBackslash(NormalizePath(path));
    if (folder.isEmpty() || QFileInfo::exists(folder))
        return 1;
    // mkdir creates the last level only, so a missing parent folder gives -1.
    return QDir().mkdir(folder) ? 1 : -1;
}

int DeleteFile(const QString &path)
{
    const QString file = NormalizePath(path);
    const QFileInfo info(file);
    // exists() follows links and is false for a link whose target is gone; the second test keeps
    // such a link from being taken for an absent file.
    if (!info.exists() && !info.isSymLink())
        return 1;
    if (info.isDir())
        return -1;
    QFile::remove(file);
    // The result is read from the disk through a new QFileInfo, as info may still hold the answer
    // from before the removal.
    return QFileInfo(file).exists() ? -1 : 1;
}

int RenamePath(const QString &oldPath, const QString &newPath)
{
    const QString from = RemoveTrailingBackslash(NormalizePath(oldPath));
    const QString to = NormalizePath(newPath);
    if (from.isEmpty() || to.isEmpty() || !QFileInfo::exists(from) || QFileInfo::exists(to))
        return -1;
    const QByteArray fromBytes = QFile::encodeName(from);
    const QByteArray toBytes = QFile::encodeName(to);
    // rename(2) would replace an existing target; ask the kernel to refuse it instead.
    if (::renameat2(AT_FDCWD, fromBytes.constData(), AT_FDCWD, toBytes.constData(), RENAME_NOREPLACE) == 0)
        return 1;
    // Only these two codes mean that the flag is not supported. Any other failure, such as a
    // target that appeared meanwhile, must end here, because the plain rename below would replace
    // that target.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without that flag: the test above stands in for it.
    return std::rename(fromBytes.constData(), toBytes.constData()) == 0 ? 1 : -1;
}

int CopyFileChecked(const QString &source, const QString &target, QString &message)
{
    return copyFile(source, target, message, std::nullopt);
}

int CopyFileChecked(const QString &source, const QString &target, QString &message,
                    QFileDevice::Permissions permissions)
{
    return copyFile(source, target, message, permissions);
}

namespace {

int copyFile(const QString &source, const QString &target, QString &message,
             std::optional<QFileDevice::Permissions> permissions)
{
    const QString from = NormalizePath(source);
    if (!FileExists(from)) {
        message = QStringLiteral("File not found: ") + from;
        return -1;
    }
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        message = in.errorString();
        return -1;
    }
    QSaveFile out(NormalizePath(target));
    if (!out.open(QIODevice::WriteOnly)) {
        message = out.errorString();
        return -1;
    }
    // Set while the temporary file is still empty, so its contents are never readable under wider
    // permissions.
    if (permissions && !out.setPermissions(*permissions)) {
        message = out.errorString();
        out.cancelWriting();
        return -1;
    }
    // Read until the file gives no more bytes: files of the kernel's virtual file systems
    // report a size of 0 and still have contents.
    while (true) {
        // Holds at most 50,000,000 bytes at a time: a file of 120,000,000 bytes arrives in pieces
        // of 50, 50 and 20 million, then an empty one ends the loop.
        const QByteArray chunk = in.read(copyChunk);
        // Must come before the test for an empty piece: a failed read is empty too and would
        // otherwise pass for the end of the file, committing a shortened copy.
        if (in.error() != QFileDevice::NoError) {
            message = in.errorString();
            out.cancelWriting();
            return -1;
        }
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size()) {
            message = out.errorString();
            out.cancelWriting();
            return -1;
        }
    }
    if (!out.commit()) {
        message = out.errorString();
        return -1;
    }
    return 1;
}

} // namespace

int SetFileAttributes(const QString &path, int attributes, int moreAttributes)
{
    const QString file = NormalizePath(path);
    if (!QFileInfo::exists(file))
        return -1;
    // Only bit 1 of either number has an effect: 32 and 1 combine to 33, which makes the file
    // read-only.
    const bool readOnly = ((attributes | moreAttributes) & 1) != 0;
    QFileDevice::Permissions permissions = QFile::permissions(file);
    const QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Read-only takes the write right from everyone, while lifting it gives the right back to the
    // owner alone; group and others do not regain theirs.
    if (readOnly)
        permissions &= ~writeBits;
    else
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(file, permissions) ? 1 : -1;
}

void setLastUsedFoldersHook(std::function<QString(bool openFolder)> hook)
{
    lastUsedFoldersHook = std::move(hook);
}

QString PickExistingFolder(int mode, const QString &folder)
{
    auto lastUsed = [](bool openFolder) {
        return lastUsedFoldersHook ? lastUsedFoldersHook(openFolder) : QString();
    };
    // The given folder goes first, then the two remembered ones: mode 1 asks the hook with true
    // before false, other modes the other way round. The hook is called for both even when the
    // given folder exists.
    const QString candidates[] = {folder, lastUsed(mode == 1), lastUsed(mode != 1)};
    for (const QString &candidate : candidates) {
        if (FolderExists(candidate))
            return AddTrailingBackslash(NormalizePath(candidate));
    }
    return QString();
}

int ReadFileText(const QString &path, QString &text)
{
    QByteArray bytes;
    const QString file = PathInProgramFolder(path);
    if (!FileExists(file))
        return 0;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    bytes = in.readAll();
    // readAll returns what it got before an error, so without this test a partly read file would
    // pass as complete. The caller's text is changed only on success.
    if (in.error() != QFileDevice::NoError)
        return -1;
    text = AnsiCodec::local().fromBytes(bytes);
    return 1;
}

int ReadFileBytes(const QString &path, QByteArray &bytes)
{
    const QString file = PathInProgramFolder(path);
    if (!FileExists(file))
        return 0;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray all = in.readAll();
    // An empty file is a failure here, whereas ReadFileText accepts it and returns 1. The local
    // copy keeps the caller's bytes unchanged on failure.
    if (in.error() != QFileDevice::NoError || all.isEmpty())
        return -1;
    bytes = all;
    return 1;
}

int WriteFileText(const QString &path, const QString &content, bool bWithBOM)
{
    const QByteArray bytes = textFileBytes(content, bWithBOM);
    return replaceFile(PathInProgramFolder(path), bytes) ? 1 : -1;
}

int WriteFileText(const QString &path, const QString &content, bool bWithBOM,
                  QFileDevice::Permissions permissions)
{
    const QByteArray bytes = textFileBytes(content, bWithBOM);
    return replaceFile(PathInProgramFolder(path), bytes, nullptr, permissions) ? 1 : -1;
}

int WriteFileBytes(const QString &path, const QByteArray &bytes, bool withHeader)
{
    if (withHeader)
        return -1;
    return replaceFile(NormalizePath(path), bytes) ? 1 : -1;
}

int WriteLines(const QString &path, const QStringList &lines)
{
    TraceProcedure(procWriteLines);
    const AnsiCodec codec = AnsiCodec::local();
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += codec.toBytes(line);
        // The last line gets its line end too: a and b give six bytes, and an empty list writes an
        // empty file.
        bytes += "\r\n";
    }
    QString error;
    if (!replaceFile(PathInProgramFolder(path), bytes, &error)) {
        // The negated procedure number marks this call as an error rather than an entry.
        TraceProcedure(-procWriteLines, -1, __LINE__, error);
        return -1;
    }
    return 1;
}
