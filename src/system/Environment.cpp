#include "system/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString overriddenDataRoot;

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
}

QString programFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

QString dataRootFolder()
{
    if (!overriddenDataRoot.isEmpty())
        return withSlash(overriddenDataRoot);
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
           + QStringLiteral("Quorvel/data/");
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

QString tempFolderPath()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
           + QStringLiteral("tmp/");
}

QString desktopFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

void setDataRootFolder(const QString &folder)
{
    overriddenDataRoot = folder;
}
