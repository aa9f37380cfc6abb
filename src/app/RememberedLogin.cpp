/*
 * Keeps the login name and password as two separate settings of one branch. The environment flags
 * are checked only on saving; the two readers do not look at them.
 */
#include "app/RememberedLogin.h"

#include "common/Trace.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/SecretStore.h"

namespace {
enum : int { procRememberLogin = 61403 };

const QString prefBranch = QStringLiteral("Pref");
const QString userValue = QStringLiteral("defaultUser");
const QString passValue = QStringLiteral("defaultPass");
constexpr int passwordPadLength = 32;
}

QString RememberedUserName(const QString &defaultName)
{
    return GetRegistrySetting(userValue, defaultName, prefBranch);
}

std::optional<QString> RememberedPassword()
{
    const QString password = GetSecretSetting(passValue, prefBranch);
    // Asked right after the read: without it a locked keyring would look like an empty password.
    if (lastSecretLocked())
        return std::nullopt;
    return password;
}

void RememberLogin(const QString &userName, const QString &password)
{
    TraceProcedure(procRememberLogin);
    const EnvironmentValues &env = environmentValues();
    // The two writes are independent: a failed name does not keep the password from being saved.
    // Any status but 1 counts as a failure.
    if (env.RememberUID && SaveRegistrySetting(userValue, userName, prefBranch) != 1)
        TraceProcedure(-procRememberLogin, 1, __LINE__, QStringLiteral("The login name could not be remembered."));
    if (env.RememberPass
        && SaveSecretSetting(passValue, password, prefBranch, passwordPadLength) != 1)
        TraceProcedure(-procRememberLogin, 2, __LINE__, QStringLiteral("The password could not be remembered."));
}
