#pragma once

#include <QList>
#include <QString>

#include <utility>

// The settings store that stands where the registry branch Software\Brasquin was: an INI file
// (QSettings) under the user's configuration folder, readable by the owner only. Branches are
// groups ("Pref", "norbDatabase"), value names are keys.

// Reads a text value; the default when it is missing or empty. With a pass phrase the stored
// text is a protected value and is deciphered; with bLengthPrefixed its first character gives
// the length of the value that follows. A protected value that is not readable cipher text,
// or that was enciphered under another pass phrase (copied from another installation), gives
// the default.
QString GetRegistrySetting(const QString &valueName, const QString &defaultValue = QString(),
                           const QString &branch = QString(), const QString &passPhrase = QString(),
                           bool bLengthPrefixed = false);

// True when the value is stored but does not decipher under the pass phrase (damaged, or
// enciphered under another installation's key); false when it is missing or readable.
bool IsProtectedValueUnreadable(const QString &valueName, const QString &branch, const QString &passPhrase,
                                bool bLengthPrefixed = true);

// Writes a text value, creating the branch. padLength > 0 prefixes the length and pads with
// random characters; a pass phrase enciphers the value. 1, or -1 when the write failed (also
// for a padded value longer than 255 characters, whose length does not fit its character).
int SaveRegistrySetting(const QString &valueName, const QString &value,
                        const QString &branch = QString(), const QString &passPhrase = QString(),
                        int padLength = 0);

// Removes a value; 1 also when there was none, -1 when the file could not be written.
int DeleteRegistrySetting(const QString &valueName, const QString &branch = QString());

// The branch "Pref", without protection.
QString GetPrefSetting(const QString &valueName, const QString &defaultValue = QString());
void SavePrefSetting(const QString &valueName, const QString &value);
// Several values of the branch "Pref" at once (name, value), the file written once for all of
// them. 1, or -1 when the file could not be written.
int SavePrefSettings(const QList<std::pair<QString, QString>> &values);

// The path of the settings file.
QString settingsFilePath();

// The pass phrase under which protected values are enciphered, built at run time from the
// installation key and the protected-value seed. Never empty, so protected values are
// enciphered even when no installation key could be made. Never logged or shown.
QString ProtectedValuePassPhrase();

// The installation key read at start-up from the key file; "" until it is set or when no key
// could be made.
QString sInstallKey();
void setInstallKey(const QString &key);

// Built-in secrets, kept as settings of the branch "Security" with built-in defaults:
// the seed of the protected-value pass phrase, the seed of the pass phrase of enciphered
// template files, and the seed of the password of local database files.
QString ProtectedValueSeed();
QString TemplatePassPhraseSeed();
QString LocalDatabasePasswordSeed();

// The address of the maker's web service (Pref value "webServiceBase"), trimmed and without a
// final "/"; empty when none is set, and then nothing is sent or opened there.
QString WebServiceBase();
