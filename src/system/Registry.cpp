/*
 * Keeps named text values in an INI file, grouped by branch, and enciphers those saved with a pass
 * phrase. A save adds the optional length character and fill, enciphers and writes hex; a read
 * undoes these steps in reverse and gives the default where one fails. The file records neither
 * the pass phrase nor the use of a length character, so reader and writer must agree on both. The
 * pass phrase for protected values depends on the install key, which has to be set before that
 * phrase is asked for.
 */
#include "system/Registry.h"

#include "common/Trace.h"
#include "system/Cipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {
enum : int {
    procGetRegistrySetting = 9411,
    procSaveRegistrySetting = 9412,
    procGetPrefSetting = 9413,
    procSavePrefSetting = 9414,
    procProtectedValuePassPhrase = 9415
};

// The longest text saved behind a length character; a longer one is refused, not cut.
constexpr int maxLengthPrefixed = 255;
const QString securityBranch = QStringLiteral("Security");

// Held in memory only, and empty until setInstallKey is called.
QString installKey;

// QSettings separates groups with slashes, so the branch "Pref\Windows\" and the name "Left" give
// "Pref/Windows/Left"; an empty branch gives the bare name.
QString keyOf(const QString &branch, const QString &valueName)
{
    QString group = branch;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group.isEmpty() ? valueName : group + QLatin1Char('/') + valueName;
}

// The settings folder is the owner's alone, and so is the file: protected values are only
// obfuscated. The file is created empty with owner rights before the first write.
bool prepareSettingsFile()
{
    const QFileInfo info(settingsFilePath());
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // The execute right lets the owner enter the folder. This runs before each write, so wider
    // rights on an existing folder are narrowed again.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
    if (!info.exists()) {
        QFile file(info.absoluteFilePath());
        // NewOnly makes the open fail if another process created the file after the check, so its
        // contents are not emptied; the write is then given up.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    return true;
}

void protectSettingsFile()
{
    // QSettings may put a new file in place of the old one when it syncs, so the rights are set
    // again afterwards.
    QFile::setPermissions(settingsFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString randomFill(int count)
{
    QString fill;
    fill.reserve(count);
    QRandomGenerator *random = QRandomGenerator::system();
    // The upper bound is exclusive: the codes run from 33 to 126.
    for (int i = 0; i < count; ++i)
        fill += QChar(char16_t(random->bounded(33, 127)));  // printable ASCII, no blank
    return fill;
}

bool isHexText(const QString &text)
{
    // Digits must come in pairs: "4A3F" passes, "4A3" does not. Empty text passes too, but both
    // reading functions turn it away earlier.
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})*$"));
    return hex.match(text).hasMatch();
}

// What deciphered text can be: UTF-8 without control characters and, after its length
// character (when it has one), at least as many characters as that gives.
bool isReadablePlainText(const QString &text, bool bLengthPrefixed)
{
    if (text.isNull())
        return false;
    // The length character is left out of the control character test below, because a length such
    // as 5 is itself a control character.
    const QStringView body = bLengthPrefixed && !text.isEmpty() ? QStringView(text).mid(1) : QStringView(text);
    // A length of 5 before 3 characters is refused; before 20 it passes, as the rest is fill.
    if (bLengthPrefixed && !text.isEmpty() && text.at(0).unicode() > body.size())
        return false;
    // Line breaks and tabs are control characters as well, so a protected value must not contain
    // them.
    return std::none_of(body.begin(), body.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Writes the keys with their stored texts in one go: the file is rewritten once.
int writeSettings(const QList<std::pair<QString, QString>> &keyed)
{
    if (!prepareSettingsFile()) {
        TraceProcedure(-procSaveRegistrySetting, 2, __LINE__,
                       QStringLiteral("Cannot create the settings file"));
        return -1;
    }
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    for (const auto &[key, stored] : keyed)
        settings.setValue(key, stored);
    // Write errors show in status() only once the data has gone to the file.
    settings.sync();
    protectSettingsFile();
    if (settings.status() != QSettings::NoError) {
        TraceProcedure(-procSaveRegistrySetting, 3, __LINE__,
                       QStringLiteral("Cannot write the settings file"));
        return -1;
    }
    return 1;
}

QString builtInSecret(const QString &valueName, const QString &builtIn)
{
    // Read without a pass phrase, since the seed of that very pass phrase comes through here.
    return GetRegistrySetting(valueName, builtIn, securityBranch);
}
}

QString settingsFilePath()
{
    // The generic location leaves out the application's name, so different programs of one user
    // share this file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Brasquin/Quorvel.ini");
}

namespace {
// NotCipherText means the stored text is not hex; OtherKey means it is, but deciphers to something
// unreadable.
enum class Deciphered { Plain, NotCipherText, OtherKey };

// The stored text of a protected value deciphered under the pass phrase.
Deciphered decipherStored(QString &text, const QString &passPhrase, bool bLengthPrefixed)
{
    // The cipher text is read whole; cutting it would garble the value.
    if (!isHexText(text))
        return Deciphered::NotCipherText;
    // Overwrites the caller's text, even with noise, so it may be used only when the answer is
    // Plain.
    text = DecryptText(QByteArray::fromHex(text.toLatin1()), passPhrase);
    // A value enciphered under another installation's key deciphers to noise: shown or sent
    // on, it would be a garbled name.
    return isReadablePlainText(text, bLengthPrefixed) ? Deciphered::Plain : Deciphered::OtherKey;
}

QString storedText(const QString &branch, const QString &valueName)
{
    return QSettings(settingsFilePath(), QSettings::IniFormat).value(keyOf(branch, valueName)).toString();
}
} // namespace

QString GetRegistrySetting(const QString &valueName, const QString &defaultValue,
                           const QString &branch, const QString &passPhrase, bool bLengthPrefixed)
{
    TraceProcedure(procGetRegistrySetting);
    QString value = storedText(branch, valueName);
    // A missing value and one saved as empty look the same here: both give the default.
    if (value.isEmpty())
        return defaultValue;
    if (!passPhrase.isEmpty()) {
        switch (decipherStored(value, passPhrase, bLengthPrefixed)) {
        case Deciphered::Plain:
            break;
        case Deciphered::NotCipherText:
            TraceProcedure(-procGetRegistrySetting, 1, __LINE__,
                           QStringLiteral("Protected value %1 is not readable").arg(valueName));
            return defaultValue;
        case Deciphered::OtherKey:
            TraceProcedure(-procGetRegistrySetting, 2, __LINE__,
                           QStringLiteral("Protected value %1 was enciphered under another key").arg(valueName));
            return defaultValue;
        }
    }
    // A plain value is read whole: a longer folder path that was saved must come back as it
    // was, not cut to the old 254-character buffer.
    if (bLengthPrefixed && !value.isEmpty())
        value = value.mid(1, value.at(0).unicode());
    return value.isEmpty() ? defaultValue : value;
}

// Tells a value that is there but cannot be deciphered from one that is absent, where
// GetRegistrySetting gives the default for both.
bool IsProtectedValueUnreadable(const QString &valueName, const QString &branch, const QString &passPhrase,
                                bool bLengthPrefixed)
{
    QString value = storedText(branch, valueName);
    return !value.isEmpty() && decipherStored(value, passPhrase, bLengthPrefixed) != Deciphered::Plain;
}

int SaveRegistrySetting(const QString &valueName, const QString &value, const QString &branch,
                        const QString &passPhrase, int padLength)
{
    TraceProcedure(procSaveRegistrySetting);
    QString stored = value;
    // Any padLength above zero adds the length character, even when no fill is needed, so the
    // value must be read back with bLengthPrefixed set.
    if (padLength > 0) {
        if (value.size() > maxLengthPrefixed) {
            TraceProcedure(-procSaveRegistrySetting, 1, __LINE__,
                           QStringLiteral("Value %1 is too long to store with its length").arg(valueName));
            return -1;
        }
        // With padLength 10, "abc" becomes the character of code 3, "abc" and 6 random characters;
        // reading takes the 3 characters after the first and drops the fill.
        stored = QChar(char16_t(value.size())) + value;
        if (stored.size() < padLength)
            stored += randomFill(padLength - int(stored.size()));
    }
    if (!passPhrase.isEmpty())
        stored = QString::fromLatin1(EncryptText(stored, passPhrase).toHex().toUpper());

    return writeSettings({{keyOf(branch, valueName), stored}});
}

int DeleteRegistrySetting(const QString &valueName, const QString &branch)
{
    TraceProcedure(procSaveRegistrySetting);
    // Having nothing to delete counts as success, and no file is created for it.
    if (!QFileInfo::exists(settingsFilePath()))
        return 1;
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    if (!settings.contains(keyOf(branch, valueName)))
        return 1;
    // QSettings also removes any keys grouped beneath this one.
    settings.remove(keyOf(branch, valueName));
    settings.sync();
    protectSettingsFile();
    return settings.status() == QSettings::NoError ? 1 : -1;
}

QString GetPrefSetting(const QString &valueName, const QString &defaultValue)
{
    TraceProcedure(procGetPrefSetting);
    return GetRegistrySetting(valueName, defaultValue, QStringLiteral("Pref"));
}

void SavePrefSetting(const QString &valueName, const QString &value)
{
    TraceProcedure(procSavePrefSetting);
    // The result is dropped, so a failed save shows only in the trace.
    SaveRegistrySetting(valueName, value, QStringLiteral("Pref"));
}

int SavePrefSettings(const QList<std::pair<QString, QString>> &values)
{
    TraceProcedure(procSavePrefSetting);
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(values.size());
    for (const auto &[name, value] : values)
        keyed.append({keyOf(QStringLiteral("Pref"), name), value});
    // An empty list succeeds without touching the file.
    return keyed.isEmpty() ? 1 : writeSettings(keyed);
}

QString ProtectedValuePassPhrase()
{
    TraceProcedure(procProtectedValuePassPhrase);
    // A change of the seed or the install key changes the pass phrase, and values enciphered
    // before it no longer decipher.
    return GetMD5Hex(ProtectedValueSeed() + QLatin1Char(':') + installKey, 32);
}

QString sInstallKey()
{
    return installKey;
}

void setInstallKey(const QString &key)
{
    installKey = key;
}

QString ProtectedValueSeed()
{
    return builtInSecret(QStringLiteral("ProtectedValueSeed"),
                         QStringLiteral("Quorvel.Brasquin.7F3A91C2.ProtectedValues"));
}

QString TemplatePassPhraseSeed()
{
    return builtInSecret(QStringLiteral("TemplatePassPhraseSeed"),
                         QStringLiteral("Quorvel.Brasquin.5D08E4B7.Templates"));
}

QString LocalDatabasePasswordSeed()
{
    return builtInSecret(QStringLiteral("LocalDBPasswordSeed"),
                         QStringLiteral("Quorvel.Brasquin.A26C3F19.LocalDatabase"));
}

QString WebServiceBase()
{
    // Blanks go first, since one after the last slash would stop the loop; "host/api//" becomes
    // "host/api".
    QString base = GetPrefSetting(QStringLiteral("webServiceBase")).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}
