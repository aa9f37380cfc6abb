#pragma once

#include <QString>

// The remembered secrets (the remembered logon password, the server password) and where they
// are kept: in the desktop's keyring when it has one (KeychainService.h: the Secret Service of
// GNOME Keyring and others, or KWallet, under the service name "Quorvel" and the key
// "<branch>/<value name>"), else, as before, as a protected value in the settings file, which
// only its owner may read. Reading asks the keyring first; a save that the keyring takes removes
// the settings file's copy, so a value kept the old way moves there at its next save. While the
// desktop has a keyring nothing is written to the settings file: a keyring that stays locked
// keeps nothing this time, and the user is told so once in the run; the secret the user gave is
// then held in memory until the program ends (its run copy), so that what it opens (the server
// database) can still be opened in this run. No secret is ever traced or logged.

// One place that keeps secrets; the desktop's secret service unless a test installs another.
class SecretService
{
public:
    // Done; NotFound: it holds no such secret; Locked: a keyring is there but stays closed (its
    // unlock prompt was declined or could not be shown, or it did not answer in time);
    // Unavailable: this desktop has no keyring.
    enum Result { Done, NotFound, Locked, Unavailable };
    virtual ~SecretService() = default;
    virtual Result read(const QString &key, QString *value) = 0;
    virtual Result write(const QString &key, const QString &value) = 0;
    virtual Result remove(const QString &key) = 0;
};

// The installed service: the desktop's keyring (KeychainService), Unavailable without an event
// loop.
SecretService &secretService();
// Installs a service (not owned); nullptr restores the desktop's.
void setSecretService(SecretService *service);

// Once the service answered Unavailable (no keyring) it is not asked again in the run, until
// another service is installed; installing one starts a new run of the desktop's keyring too
// (KeychainService::NewRun), and drops the run copies.

// The secret under the branch and value name: its run copy when a save of this run found the
// service locked, else from the secret service, else, where there is none, the settings file's
// protected value (stored with its length); the default when none holds one, and while the
// service stays locked.
QString GetSecretSetting(const QString &valueName, const QString &branch, const QString &defaultValue = QString());
// Keeps the secret: in the secret service when there is one (then the settings file's copy is
// removed), else in the settings file, enciphered and padded to padLength. An empty value
// removes it from both, and drops its run copy. 1; -1 when it could be kept or removed nowhere,
// or when the service stays locked: then the user is told once in the run, no secret goes to
// the settings file, and a value to keep becomes the run copy.
int SaveSecretSetting(const QString &valueName, const QString &value, const QString &branch, int padLength);
// Removes the secret from the secret service, then from the settings file and its run copy, and
// leaves telling the user to the caller: 1 removed (or kept nowhere); 0 the service stays locked
// and keeps its copy, and nothing was removed anywhere; -1 the settings file's copy could not be
// removed.
int RemoveSecretSetting(const QString &valueName, const QString &branch);
// Where the last read or save of a secret found or put it: true for the secret service.
bool lastSecretInSecretService();
// True when the last read or save found the secret service locked: nothing was read or kept.
bool lastSecretLocked();
