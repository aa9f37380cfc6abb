#pragma once

#include "PrivateSessionBus.h"

#include <QProcess>
#include <QString>

// The desktop's keyring as a test's own: gnome-keyring-daemon (its secrets only) on a private
// session bus that starts nothing on demand, its login keyring kept under the test's home and
// unlocked with a password of the test's. No prompt can be shown on that bus: when the program
// asks the locked keyring to unlock, the service's prompt ends dismissed, as when the user
// cancels it. Start it before anything in the process uses the session bus.
class PrivateKeyring
{
public:
    PrivateKeyring() = default;
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;

    // The private session bus alone, for a test that stands in for the keyring first; "" or why
    // there is none.
    QString startBus();
    // "" once the login keyring is unlocked and is the default one; otherwise why there is none
    // (the test then skips). The bus is started first when it is not yet.
    QString start();
    // Locks the login keyring, as a session whose keyring was never unlocked; true once locked.
    bool lock();
    // Unlocks it with its password, as the user does at the keyring's prompt; true once open.
    bool unlock();
    // The keyring's copies of the program's secret under the key ("Pref/defaultPass"), locked
    // ones included.
    int copies(const QString &key) const;
    // The secret as the keyring holds it ("" when it holds none or is locked).
    QString secret(const QString &key) const;

private:
    bool loginLocked() const;

    PrivateSessionBus m_bus;
    bool m_busStarted = false;
    QProcess m_daemon;
};
