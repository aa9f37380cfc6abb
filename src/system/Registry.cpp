#include "system/Registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Brasquin/Quorvel.ini");
}

namespace {
QString keyOf(const QString &branch, const QString &valueName)
{
    QString group = branch;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group.isEmpty() ? valueName : group + QLatin1Char('/') + valueName;
}
}

QString GetRegistrySetting(const QString &valueName, const QString &defaultValue,
                           const QString &branch, const QString &passPhrase, bool bLengthPrefixed)
{
    Q_UNUSED(passPhrase);
    Q_UNUSED(bLengthPrefixed);
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    const QString value = settings.value(keyOf(branch, valueName)).toString().left(254);
    return value.isEmpty() ? defaultValue : value;
}

int SaveRegistrySetting(const QString &valueName, const QString &value, const QString &branch,
                        const QString &passPhrase, int padLength)
{
    Q_UNUSED(passPhrase);
    Q_UNUSED(padLength);
    QDir().mkpath(QFileInfo(settingsFilePath()).absolutePath());
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setValue(keyOf(branch, valueName), value);
    settings.sync();
    return settings.status() == QSettings::NoError ? 1 : -1;
}

QString GetPrefSetting(const QString &valueName, const QString &defaultValue)
{
    return GetRegistrySetting(valueName, defaultValue, QStringLiteral("Pref"));
}

void SavePrefSetting(const QString &valueName, const QString &value)
{
    SaveRegistrySetting(valueName, value, QStringLiteral("Pref"));
}

QString ProtectedValuePassPhrase()
{
    return QString();
}
