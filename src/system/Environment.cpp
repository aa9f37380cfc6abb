/*
 * Works out the folders the program uses, creates them, and fills one process-wide set of screen
 * and preference values. The path functions only build text; making folders is left to the Create
 * functions, EnsureTempFolder and InitializeEnvironment. The latter runs in a fixed order:
 * folders, locale, screen, then preferences, whose default window position needs the screen size.
 * It writes into the same shared object on each run, so a later run refreshes what
 * environmentValues() hands out.
 */
#include "system/Environment.h"

#include "common/LocaleValues.h"
#include "common/MessageBox.h"
#include "common/Trace.h"
#include "system/IniFile.h"
#include "system/Registry.h"
#include "system/RunAtLogon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>

namespace {
// Trace numbers of the procedures: positive on entry, negated when a step fails, followed by a
// number that tells the failing step.
enum : int {
    procInitializeEnvironment = 9481,
    procCreateDataFolders = 9482,
    procMigrateOldSettings = 9483,
    procEnsureTempFolder = 9484
};

// Mode 0700. The execute bit is needed because without it the owner could not enter the folder.
constexpr QFileDevice::Permissions ownerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Empty means no override, so dataRootFolder falls back to the documents folder.
QString overriddenDataRoot;
EnvironmentValues environment;

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// "0", "false" and "" are off; anything else on.
bool prefFlag(const QString &text)
{
    // Only these three forms are off: "False" and " 0 " count as off, while "no" or "00" count as
    // on.
    const QString value = text.trimmed();
    return !(value.isEmpty() || value == QLatin1String("0")
             || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

int prefNumber(const QString &valueName, int defaultValue)
{
    // Text that is not a whole number, such as "12.5" or an empty entry, gives the default instead
    // of 0.
    bool ok = false;
    const int value = GetPrefSetting(valueName, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void readScreen(EnvironmentValues &values)
{
    // Stands in when there is no GUI application or no screen: 1024 x 768 pixels become 15360 x
    // 11520 twips below.
    QRect area(0, 0, 1024, 768);
    QRect screenRect = area;
    // The cast fails for a plain QCoreApplication and for no application at all; screens may only
    // be asked for under a QGuiApplication.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            area = screen->availableGeometry();
            screenRect = screen->geometry();
        }
    }
    // A fixed ratio, not read from the screen: a width of 1920 pixels always counts as 28800
    // twips.
    values.twipsPerPixel = 15;
    values.screenScaleFactor = 1.0;
    values.workAreaRect = area;
    values.workAreaWidth = area.width() * values.twipsPerPixel;
    values.workAreaHeight = area.height() * values.twipsPerPixel;
    values.screenWidth = screenRect.width() * values.twipsPerPixel;
    values.screenHeight = screenRect.height() * values.twipsPerPixel;
}

void readPreferences(EnvironmentValues &values)
{
    values.RememberUID = prefFlag(GetPrefSetting(QStringLiteral("RememberUID"), QStringLiteral("1")));
    values.RememberPass = prefFlag(GetPrefSetting(QStringLiteral("RememberPass"), QStringLiteral("0")));
    values.ShowOneTimeTips = prefFlag(GetPrefSetting(QStringLiteral("ShowOneTimeTips"), QStringLiteral("1")));
    values.OneTimeTipHistory =
        GetPrefSetting(QStringLiteral("OneTimeTipHistory"), QString(40, QLatin1Char('0')));

    // "-1" is the default handed in here, so it stands for a choice that was never stored.
    const QString startAtLogon = GetPrefSetting(QStringLiteral("StartWithWindows"), QStringLiteral("-1")).trimmed();
    if (startAtLogon == QLatin1String("-1")) {
        // The first start writes the entry and keeps the choice it made, so that it is written
        // once: an entry the user then removes with the desktop's session settings stays away.
        if (SetRunAtLogon(QStringLiteral("Quorvel"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("/tray"))
            == 1)
            SavePrefSetting(QStringLiteral("StartWithWindows"), QStringLiteral("1"));
        // Counts as on even when the entry could not be written; "StartWithWindows" then stays
        // unset and the next run tries again.
        values.StartWithWindows = true;
    } else {
        // Off once the desktop's session settings removed or switched off the entry: the
        // preferences show it so, and their next save does not bring it back.
        values.StartWithWindows = startAtLogon != QLatin1String("0") && IsRunAtLogonActive(QStringLiteral("Quorvel"));
    }

    values.lastUsedOpenDir = GetPrefSetting(QStringLiteral("lastUsedOpenDir"));
    values.lastUsedSaveDir = GetPrefSetting(QStringLiteral("lastUsedSaveDir"));
    // Width and height come before the positions, whose defaults centre the window with them. On
    // the 1024 x 768 fallback the left edge is (15360 - 15300) / 2 = 30 and the top (11520 - 9750)
    // / 2 = 885. A window larger than the screen gets a negative default.
    values.initFormWidth = prefNumber(QStringLiteral("initFormWidth"), 15300);
    values.initFormHeight = prefNumber(QStringLiteral("initFormHeight"), 9750);
    values.initFormPosX = prefNumber(QStringLiteral("initFormPosX"), (values.screenWidth - values.initFormWidth) / 2);
    values.initFormPosY = prefNumber(QStringLiteral("initFormPosY"), (values.screenHeight - values.initFormHeight) / 2);
    values.initFormTVWidth = prefNumber(QStringLiteral("initFormTVWidth"), 3000);
    values.initFormMaximized = prefFlag(GetPrefSetting(QStringLiteral("initFormMaximized"), QStringLiteral("0")));
}
}

QString dataRootFolder()
{
    // The override replaces the whole path; "Quorvel/data/" is not added to it.
    if (!overriddenDataRoot.isEmpty())
        return withSlash(overriddenDataRoot);
    return documentsFolder() + QStringLiteral("Quorvel/data/");
}

QString documentsFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString commonAppDataFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
           + QStringLiteral("Quorvel/");
}

QString userAppDataFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
           + QStringLiteral("Quorvel/");
}

QString importFolder()
{
    return documentsFolder() + QStringLiteral("Quorvel/import/");
}

QString tempFolderPath()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
           + QStringLiteral("Quorvel/tmp/");
}

QString desktopFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

void setDataRootFolder(const QString &folder)
{
    // Kept as given, since dataRootFolder adds the final slash. An empty folder ends the override.
    // No folder is made here; CreateDataFolders has to run afterwards for a new root.
    overriddenDataRoot = folder;
}

int CreateDataFolders(const QString &dataRoot)
{
    TraceProcedure(procCreateDataFolders);
    // The empty check must come before withSlash, which would turn an empty path into "/".
    const QString root = withSlash(dataRoot.isEmpty() ? dataRootFolder() : dataRoot);
    if (!CreateOwnerFolder(root)) {
        TraceProcedure(-procCreateDataFolders, 1, __LINE__, QStringLiteral("Cannot create ") + root);
        return -1;
    }
    // Stops at the first folder that fails and leaves those already made in place; a repeated call
    // is harmless to them, as existing folders are accepted.
    for (const char *sub : {"db", "bin", "cache", "backup"}) {
        const QString folder = root + QLatin1String(sub);
        if (!CreateOwnerFolder(folder)) {
            TraceProcedure(-procCreateDataFolders, 2, __LINE__, QStringLiteral("Cannot create ") + folder);
            return -1;
        }
    }
    return 1;
}

QString EnsureTempFolder()
{
    TraceProcedure(procEnsureTempFolder);
    const QString folder = tempFolderPath();
    if (!CreateOwnerFolder(folder)) {
        TraceProcedure(-procEnsureTempFolder, 1, __LINE__, QStringLiteral("Cannot create ") + folder);
        return QString();
    }
    return folder;
}

bool CreateOwnerFolder(const QString &path)
{
    // mkpath also succeeds for a folder that is already there, so the mode below is set again on
    // each call. It is set on the last folder of the path only, which is why the root and its
    // subfolders each get their own call.
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, ownerOnly);
}

int CreateOwnerSubFolder(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const QFileInfo target(path);
    // exists() follows links and is false for one whose target is gone, so the link itself is
    // asked for too. Whatever already has the name counts as success and keeps its mode.
    if (target.exists() || target.isSymLink())
        return 1;
    // Made with the owner-only mode from the start, never readable by others in between.
    return QDir().mkdir(path, ownerOnly) ? 1 : -1;
}

EnvironmentValues &environmentValues()
{
    // A reference to the one shared object: changes by a caller are seen by all others until
    // InitializeEnvironment reads the values again.
    return environment;
}

void InitializeEnvironment()
{
    TraceProcedure(procInitializeEnvironment);
    // The results of the folder steps are not looked at, so a folder that cannot be made does not
    // stop the start; this call and EnsureTempFolder leave a trace of it.
    CreateDataFolders();
    CreateOwnerFolder(commonAppDataFolder());
    CreateOwnerFolder(userAppDataFolder());
    EnsureTempFolder();
    // The program folder is only read (an installed one is not the user's to write): the
    // files to import are kept in the user's own folder.
    QDir().mkpath(importFolder());

    LocaleValues locale = ReadLocaleValues(QLocale::system());
    bool ok = false;
    // A missing file, section or key reads as "", which is no number, so ok stays false and the
    // system's character set is kept.
    const int charset = ReadIniValue(QStringLiteral("application"), QStringLiteral("LocalCharSet"),
                                     QStringLiteral("startup.ini")).toInt(&ok);
    if (ok)
        locale.interfaceCharset = charset;
    setLocaleValues(locale);

    // Must run before readPreferences, which centres the window with the screen size set here.
    readScreen(environment);
    readPreferences(environment);
}

int MigrateOldSettings()
{
    TraceProcedure(procMigrateOldSettings);
    // Any result but 1 counts as a failure, and the message then names the settings file
    // concerned.
    if (SaveRegistrySetting(QStringLiteral("CurrentVersion"), QStringLiteral(QV_VERSION_TEXT)) != 1) {
        ShowMessageBox(QStringLiteral("The settings file could not be updated:\r\n") + settingsFilePath(),
                       2, 0, QStringLiteral("Quorvel"));
        return -1;
    }
    return 1;
}
