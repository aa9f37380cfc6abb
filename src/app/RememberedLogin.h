#pragma once

#include <QString>

#include <optional>

// The login remembered in the settings branch "Pref": the name (defaultUser, plain text) and the
// password (defaultPass): in the desktop's keyring when it has one, else a protected
// value of the settings file under the installation key, stored with its length and padded to
// 32 characters (SecretStore.h). Whether they are read and written is up to the two flags of the
// environment values, RememberUID and RememberPass. The password is never traced, logged or
// shown.

// The remembered login name; the default when none is stored.
QString RememberedUserName(const QString &defaultName);
// The remembered password; "" when none is stored or it cannot be read; nothing while the
// desktop's keyring stays locked (no password is known then, not even an empty one).
std::optional<QString> RememberedPassword();
// After a successful login: saves the name when RememberUID is on and the password when
// RememberPass is on. A failed write is traced and changes nothing else.
void RememberLogin(const QString &userName, const QString &password);
