/*
 * Opens web addresses, documents and folders through shellOpener(), after checks on what is handed
 * over. Web requests run from a help topic to a service page to OpenWebAddress, which admits only
 * http, https and mailto. Local files meet in openLocalFile, whether opened at once by
 * OpenDocument or later by OpenFileWhenReady; one that can run something is held back and its
 * folder offered. A document that is not there yet waits in a single process-wide slot, which is
 * looked at only when OpenFileWhenReady is called again with an empty path.
 */
#include "system/ShellServices.h"

#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "system/SystemTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QSet>
#include <QUrl>

namespace {
enum : int {
    procOpenWebAddress = 9451,
    procOpenHelpTopic = 9452,
    procOpenDocument = 9453,
    procOpenFileWhenReady = 9454,
    procExploreFolder = 9455,
    procIsFolderWritable = 9456
};

// Sent as "pid" by OpenWebAddress; 0 until setWebProductId is called.
int productId = 0;

// A pending OpenFileWhenReady request; an empty path marks the slot as free. The QPointer turns
// null if the window is destroyed during the wait, and openUrl accepts a null owner.
struct ReadySlot {
    QPointer<QObject> owner;
    QString path;
    double timeoutSeconds = 0;
    double startTick = 0;
};
// There is one slot, so a new request replaces one still waiting.
ReadySlot readySlot;

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions anyExecute =
    QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions anyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Suffixes are lower case and without the dot, the form in which IsUnsafeToOpen looks them up:
// "Setup.EXE" is found as "exe".
const QSet<QString> &runnableSuffixes()
{
    static const QSet<QString> suffixes = {
        QStringLiteral("desktop"), QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("zsh"),
        QStringLiteral("csh"), QStringLiteral("ksh"), QStringLiteral("fish"), QStringLiteral("command"),
        QStringLiteral("py"), QStringLiteral("pyw"), QStringLiteral("pl"), QStringLiteral("rb"),
        QStringLiteral("php"), QStringLiteral("lua"), QStringLiteral("tcl"), QStringLiteral("js"),
        QStringLiteral("jar"), QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
        QStringLiteral("cmd"), QStringLiteral("msi"), QStringLiteral("vbs"), QStringLiteral("vbe"),
        QStringLiteral("wsf"), QStringLiteral("ps1"), QStringLiteral("scr"), QStringLiteral("pif"),
        QStringLiteral("lnk"), QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("appimage"),
        QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("flatpakref"), QStringLiteral("snap")};
    return suffixes;
}

// Kinds of file that run something when the desktop opens them: programs, scripts, desktop
// entries and launchers, installers, Java launch files and archives.
bool isRunnableType(const QMimeType &type)
{
    static const QStringList runnable = {
        QStringLiteral("application/x-executable"),      QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-pie-executable"),  QStringLiteral("application/x-elf"),
        QStringLiteral("application/x-shellscript"),     QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-java-jnlp-file"),  QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/java-archive"),      QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),      QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),     QStringLiteral("application/x-bat"),
        QStringLiteral("application/x-perl"),            QStringLiteral("application/x-ruby"),
        QStringLiteral("application/x-php"),             QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"),                QStringLiteral("application/x-python-bytecode"),
        QStringLiteral("application/javascript"),        QStringLiteral("text/javascript"),
        QStringLiteral("application/x-csh"),             QStringLiteral("application/x-awk"),
        QStringLiteral("text/x-tcl"),                    QStringLiteral("text/x-lua"),
        QStringLiteral("application/vnd.appimage"),      QStringLiteral("application/x-iso9660-appimage"),
        QStringLiteral("application/vnd.debian.binary-package"), QStringLiteral("application/x-rpm"),
        QStringLiteral("application/vnd.flatpak"),       QStringLiteral("application/vnd.flatpak.ref"),
        QStringLiteral("application/vnd.flatpak.repo"),  QStringLiteral("application/x-snap"),
        QStringLiteral("application/vnd.microsoft.portable-executable"),
        QStringLiteral("application/x-msdos-program"),   QStringLiteral("application/x-ms-wim"),
        QStringLiteral("text/vbscript"),                 QStringLiteral("application/x-powershell"),
    };
    if (!type.isValid())
        return false;
    for (const QString &name : runnable) {
        // inherits() also matches types derived from a listed one, so these need no entry of their
        // own.
        if (type.inherits(name))
            return true;
    }
    return false;
}

QString containingFolder(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Hands a local file to the desktop, or, for a file that can run something, offers its folder.
bool openLocalFile(QObject *owner, const QString &path)
{
    if (IsUnsafeToOpen(path)) {
        const int answer = ShowMessageBox(
            QStringLiteral("The file \"%1\" can run a program on this computer, so it is not "
                           "opened directly.\r\nOpen the folder that holds it instead?")
                .arg(QFileInfo(path).fileName()),
            1, 2, QStringLiteral("Open File"), 5);
        if (answer == 4)
            ExploreFolder(containingFolder(path), owner);
        // False even when the folder was opened, so OpenDocument returns 0: the document itself
        // was not.
        return false;
    }
    return shellOpener().openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), owner);
}

// Copies through a temporary file beside the target (CopyFileChecked), so a failed copy leaves
// any earlier target intact; the copy is the owner's, readable and writable, never executable.
int copyWithoutExecute(const QString &source, const QString &target)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(containingFolder(target)))
        return -1;
    QString message;
    if (CopyFileChecked(source, target, message, ownerReadWrite) != 1)
        return -1;
    QFile::setPermissions(target, ownerReadWrite);
    return 1;
}

// A mailto address has no host and carries its recipient in the path, so the path is tested there;
// the web schemes need a host. Other schemes are refused, "file" among them, so a local file
// cannot reach the desktop this way without the check in openLocalFile.
bool isAllowedWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}
}

int webProductId()
{
    return productId;
}

void setWebProductId(int id)
{
    productId = id;
}

int OpenWebAddress(QObject *ownerForm, const QString &address, bool bAddProductInfo)
{
    TraceProcedure(procOpenWebAddress);
    QString text = address.trimmed();
    if (bAddProductInfo) {
        // Continues a query that is already there: with product id 7, "?page=helpdoc" gains
        // "&pid=7&ver=", while an address without a query gains "?pid=7&ver=", each followed by
        // the version.
        text += text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
        text += QStringLiteral("pid=%1&ver=%2").arg(productId).arg(QStringLiteral(QV_VERSION_TEXT));
    }
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || !isAllowedWebAddress(url)) {
        TraceProcedure(-procOpenWebAddress, 1, __LINE__,
                       QStringLiteral("Address refused: only http, https and mailto are opened"));
        return -1;
    }
    if (!shellOpener().openUrl(url, ownerForm)) {
        TraceProcedure(-procOpenWebAddress, 2, __LINE__, QStringLiteral("The address was not opened"));
        return -1;
    }
    return 1;
}

// The page text goes into the address as it stands, which lets OpenHelpTopic append a further
// parameter to it; a caller must therefore percent-encode values itself. Without a base address
// the user gets a message and the result is -1.
int OpenWebServicePage(QObject *form, const QString &page, bool bAddProductInfo)
{
    TraceProcedure(procOpenHelpTopic);
    const QString base = WebServiceBase();
    if (base.isEmpty()) {
        ShowMessageBox(QStringLiteral("No help address is set; see the README at ") + readmePath(), 0, 0,
                       QStringLiteral("Online Help"));
        return -1;
    }
    return OpenWebAddress(form, base + QStringLiteral("/appredirect.php?page=") + page, bAddProductInfo);
}

int OpenHelpTopic(QObject *form, const QString &helpKey)
{
    TraceProcedure(procOpenHelpTopic);
    QString page = QStringLiteral("helpdoc");
    // Encoding keeps the key within its one parameter: "a&b" is sent as "a%26b".
    if (!helpKey.isEmpty())
        page += QStringLiteral("&hkey=") + QString::fromLatin1(QUrl::toPercentEncoding(helpKey));
    return OpenWebServicePage(form, page, true);
}

// Returns 1 when the document was opened or is now being waited for, 0 when it is missing with no
// wait asked, was held back as runnable or was not accepted by the desktop, and -1 when the copy
// failed. With a target path the copy is opened, never the source.
int OpenDocument(QObject *owner, const QString &sourcePath, const QString &targetPath,
                 int waitSeconds, int attributeMode)
{
    TraceProcedure(procOpenDocument);
    QString path = sourcePath;
    if (!targetPath.isEmpty()) {
        if (copyWithoutExecute(sourcePath, targetPath) != 1) {
            TraceProcedure(-procOpenDocument, 1, __LINE__, QStringLiteral("Cannot copy ") + sourcePath);
            return -1;
        }
        path = targetPath;
    }
    const QFileInfo info(path);
    if (info.isFile()) {
        // Write permission goes before the file is opened, so the program that receives it finds
        // it read-only. Without a target path this changes the source file itself.
        if (attributeMode == 1)
            QFile::setPermissions(path, QFile::permissions(path) & ~anyWrite);
        return openLocalFile(owner, path) ? 1 : 0;
    }
    // The 1 returned here means only that the wait has begun; whether the file opens later is not
    // reported.
    if (waitSeconds > 0) {
        OpenFileWhenReady(owner, path, waitSeconds);
        return 1;
    }
    return 0;
}

// Works in two ways: a path arms the slot and returns without looking at the disk; an empty path
// checks the armed request once. Nothing here blocks or sets a timer, so the caller has to repeat
// the empty call until the file appears or the time is up.
void OpenFileWhenReady(QObject *form, const QString &path, double timeoutSeconds)
{
    TraceProcedure(procOpenFileWhenReady);
    if (!path.isEmpty()) {
        readySlot = ReadySlot{form, path, timeoutSeconds, GetTickSeconds()};
        return;
    }
    if (readySlot.path.isEmpty())
        return;
    // The deadline is tested before the file, so one that turns up late is not opened. With a
    // timeout of 10 armed at tick 100, a check at 110 still looks, and one at 110.5 drops the
    // request.
    if (GetTickSeconds() - readySlot.startTick > readySlot.timeoutSeconds) {
        readySlot = ReadySlot();
        return;
    }
    const ReadySlot slot = readySlot;
    const QFileInfo info(slot.path);
    if (info.isFile()) {
        // Freed before opening, from the copy taken above, so that another check made while the
        // file is being opened finds nothing to open twice.
        readySlot = ReadySlot();
        openLocalFile(slot.owner, slot.path);
    } else if (info.isDir() && !QDir(slot.path).entryList(QDir::Files | QDir::Hidden).isEmpty()) {
        // A folder counts as ready once it directly holds a file, hidden ones included; subfolders
        // alone do not make it ready.
        readySlot = ReadySlot();
        ExploreFolder(slot.path, slot.owner);
    }
}

int ExploreFolder(const QString &folder, QObject *form)
{
    TraceProcedure(procExploreFolder);
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return -1;
    return shellOpener().openUrl(QUrl::fromLocalFile(info.absoluteFilePath()), form) ? 1 : -1;
}

// Tries it out by creating a file, since permission bits alone do not show a read-only mount, for
// example. The probe is removed again at once.
bool IsFolderWritable(const QString &folder)
{
    TraceProcedure(procIsFolderWritable);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QFile probe(QDir(folder).filePath(NewUniqueCode(32) + QStringLiteral(".tmp")));
    // NewOnly makes the open fail if the name is taken, so an existing file is neither emptied nor
    // removed.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// Goes from permission bits and name to type and first bytes; one match is enough. A path that is
// not a file gives false, so this says nothing about folders or missing files.
bool IsUnsafeToOpen(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (info.permissions() & anyExecute)
        return true;
    if (runnableSuffixes().contains(info.suffix().toLower()))
        return true;
    // The desktop decides what to run by the kind of file it finds, by name and by content.
    const QMimeDatabase kinds;
    // Name and content are asked separately because either can give the file away: a script named
    // "notes.txt" looks harmless by extension and is recognised by content.
    if (isRunnableType(kinds.mimeTypeForFile(info, QMimeDatabase::MatchExtension))
        || isRunnableType(kinds.mimeTypeForFile(info, QMimeDatabase::MatchContent)))
        return true;
    QFile file(path);
    // A file whose contents cannot be read cannot be judged, so it counts as unsafe.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray head = file.read(4);
    // Catches scripts with an interpreter line, ELF programs and DOS or Windows executables by
    // their first bytes. The ELF literal is split because "E" is a hex digit and would otherwise
    // be read as part of the \x7F escape.
    return head.startsWith("#!") || head.startsWith("\x7F" "ELF") || head.startsWith("MZ");
}
