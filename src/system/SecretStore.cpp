#include "system/SecretStore.h"

#include "common/MessageBox.h"
#include "common/Trace.h"
#include "system/KeychainService.h"
#include "system/Registry.h"

#include <functional>

namespace {

enum : int { procGetSecretSetting = 9431, procSaveSecretSetting = 9432 };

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
        const SecretService::Result removed = ask([&](SecretService &s) { return s.remove(key); });
        lastInService = removed == SecretService::Done;
        lastLocked = removed == SecretService::Locked;
        const int deleted = DeleteRegistrySetting(valueName, branch);
        if (lastLocked) {
            tellLocked(true);
            return -1;
        }
        return deleted;
    }
    const SecretService::Result written = ask([&](SecretService &s) { return s.write(key, value); });
    lastInService = written == SecretService::Done;
    lastLocked = written == SecretService::Locked;
    if (lastInService) {
        // The copy kept the old way goes; a value left there would outlive the one in the service.
        if (DeleteRegistrySetting(valueName, branch) != 1)
            TraceProcedure(-procSaveSecretSetting, 1, __LINE__,
                           QStringLiteral("The settings file still holds an older copy of %1").arg(valueName));
        return 1;
    }
    if (written != SecretService::Unavailable) {
        // A keyring is there: the secret is not remembered this time, and never put elsewhere.
        tellLocked(false);
        return -1;
    }
    return SaveRegistrySetting(valueName, value, branch, ProtectedValuePassPhrase(), padLength);
}
