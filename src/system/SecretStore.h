#pragma once

#include <QString>

// The remembered secrets (the remembered logon password, the server password) and where they
// are kept: in the desktop's secret service when one answers (through QtKeychain: the Secret
// Service of GNOME Keyring or KWallet, under the service name "Quorvel" and the key
// "<branch>/<value name>"), else, as before, as a protected value in the settings file, which
// only its owner may read. Reading asks the secret service first; a save that the secret
// service takes removes the settings file's copy, so a value kept the old way moves there at its
// next save. No secret is ever traced or logged.

// One place that keeps secrets; the desktop's secret service unless a test installs another.
class SecretService
{
public:
    enum Result { Done, NotFound, Unavailable };
    virtual ~SecretService() = default;
    virtual Result read(const QString &key, QString *value) = 0;
    virtual Result write(const QString &key, const QString &value) = 0;
    virtual Result remove(const QString &key) = 0;
};

// The installed service: the desktop's secret service through QtKeychain, each call waiting
// for its answer (at most a few seconds, the user's input held back meanwhile) and giving
// Unavailable without one, or without an event loop.
SecretService &secretService();
// Installs a service (not owned); nullptr restores the desktop's.
void setSecretService(SecretService *service);

// The secret under the branch and value name: from the secret service, else the settings file's
// protected value (stored with its length); the default when neither holds one.
QString GetSecretSetting(const QString &valueName, const QString &branch, const QString &defaultValue = QString());
// Keeps the secret: in the secret service when it takes it (then the settings file's copy is
// removed), else in the settings file, enciphered and padded to padLength. An empty value
// removes it from both. 1, or -1 when it could be kept nowhere.
int SaveSecretSetting(const QString &valueName, const QString &value, const QString &branch, int padLength);
// Where the last read or save of a secret found or put it: true for the secret service.
bool lastSecretInSecretService();
