#include "system/SecretStore.h"

#include "common/MessageBox.h"
#include "common/Trace.h"
#include "system/KeychainService.h"
#include "system/Registry.h"

#include <QHash>

#include <functional>

namespace {

enum : int { procGetSecretSetting = 9431, procSaveSecretSetting = 9432, procRemoveSecretSetting = 9433 };

const QString lineBreak = QStringLiteral("\r\n");

SecretService *&installedService()
{
    static SecretService *service = nullptr;
    return service;
}

bool lastInService = false;
bool lastLocked = false;
// Set once the service answered that the desktop has no keyring: it is not asked again in the run.
bool noKeyring = false;
bool toldLocked = false;

// The secrets a locked service did not take, by key: in memory for the rest of the run only.
QHash<QString, QString> &runCopies()
{
    static QHash<QString, QString> copies;
    return copies;
}

SecretService::Result ask(const std::function<SecretService::Result(SecretService &)> &call)
{
    if (noKeyring)
        return SecretService::Unavailable;
    const SecretService::Result result = call(secretService());
    noKeyring = result == SecretService::Unavailable;
    return result;
}

QString keyOf(const QString &branch, const QString &valueName)
{
    return branch.isEmpty() ? valueName : branch + QLatin1Char('/') + valueName;
}

SecretService::Result removeFromService(const QString &key)
{
    const SecretService::Result removed = ask([&](SecretService &s) { return s.remove(key); });
    lastInService = removed == SecretService::Done;
    lastLocked = removed == SecretService::Locked;
    return removed;
}

// The user learns once in a run that the keyring stays locked.
void tellLocked(bool removing)
{
    if (toldLocked)
        return;
    toldLocked = true;
    ShowMessageBox(removing ? QStringLiteral("The desktop's keyring stays locked, so the password kept there could not "
                                             "be removed.")
                                  + lineBreak + QStringLiteral("Unlock the keyring and try again.")
                            : QStringLiteral("The desktop's keyring stays locked, so the password is not remembered "
                                             "this time.")
                                  + lineBreak + QStringLiteral("It is remembered once the keyring is unlocked."),
                   1, 0, QStringLiteral("Keyring Locked"));
}

} // namespace

SecretService &secretService()
{
    static KeychainService desktop;
    return installedService() ? *installedService() : desktop;
}

void setSecretService(SecretService *service)
{
    installedService() = service;
    noKeyring = false;
    toldLocked = false;
    runCopies().clear();
    KeychainService::NewRun();
}

bool lastSecretInSecretService()
{
    return lastInService;
}

bool lastSecretLocked()
{
    return lastLocked;
}

QString GetSecretSetting(const QString &valueName, const QString &branch, const QString &defaultValue)
{
    TraceProcedure(procGetSecretSetting);
    // The secret given in this run while the service stayed locked is the one in force.
    const auto copy = runCopies().constFind(keyOf(branch, valueName));
    if (copy != runCopies().cend()) {
        lastInService = false;
        lastLocked = false;
        return copy.value();
    }
    QString value;
    const SecretService::Result read =
        ask([&](SecretService &s) { return s.read(keyOf(branch, valueName), &value); });
    lastLocked = read == SecretService::Locked;
    lastInService = read == SecretService::Done && !value.isEmpty();
    if (lastInService)
        return value;
    // A locked keyring is no missing one: what the settings file may still hold is not taken.
    if (lastLocked)
        return defaultValue;
    return GetRegistrySetting(valueName, defaultValue, branch, ProtectedValuePassPhrase(), true);
}

int SaveSecretSetting(const QString &valueName, const QString &value, const QString &branch, int padLength)
{
    TraceProcedure(procSaveSecretSetting);
    const QString key = keyOf(branch, valueName);
    if (value.isEmpty()) {
        runCopies().remove(key);
        const bool locked = removeFromService(key) == SecretService::Locked;
        const int deleted = DeleteRegistrySetting(valueName, branch);
        if (locked) {
            tellLocked(true);
            return -1;
        }
        return deleted;
    }
    const SecretService::Result written = ask([&](SecretService &s) { return s.write(key, value); });
    lastInService = written == SecretService::Done;
    lastLocked = written == SecretService::Locked;
    runCopies().remove(key);
    if (lastInService) {
        // The copy kept the old way goes; a value left there would outlive the one in the service.
        if (DeleteRegistrySetting(valueName, branch) != 1)
            TraceProcedure(-procSaveSecretSetting, 1, __LINE__,
                           QStringLiteral("The settings file still holds an older copy of %1").arg(valueName));
        return 1;
    }
    if (written != SecretService::Unavailable) {
        // A keyring is there: the secret is not remembered this time, and never put elsewhere;
        // this run goes on with it.
        runCopies().insert(key, value);
        tellLocked(false);
        return -1;
    }
    return SaveRegistrySetting(valueName, value, branch, ProtectedValuePassPhrase(), padLength);
}

int RemoveSecretSetting(const QString &valueName, const QString &branch)
{
    TraceProcedure(procRemoveSecretSetting);
    const QString key = keyOf(branch, valueName);
    // The service is asked first: while it keeps its copy, nothing else goes either.
    if (removeFromService(key) == SecretService::Locked)
        return 0;
    runCopies().remove(key);
    return DeleteRegistrySetting(valueName, branch) == 1 ? 1 : -1;
}
