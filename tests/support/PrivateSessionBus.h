#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own (dbus-daemon --session), its address put into
// DBUS_SESSION_BUS_ADDRESS, so that what the program sends on "the session bus" stays inside the
// test. Start it before anything in the process uses the session bus: Qt keeps the first one.
// The bus ends with the object.
class PrivateSessionBus
{
public:
    // What the bus starts when a name it does not know is asked for.
    enum class OnDemand { DesktopServices, Nothing };

    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // "" once the bus takes clients; otherwise why there is none (no dbus-daemon installed, it
    // did not start or gave no address). DesktopServices: the machine's services are started
    // on demand, as on a desktop; Nothing: only what the test itself starts is there (no
    // keyring prompt, no notification service).
    QString start(OnDemand onDemand = OnDemand::DesktopServices);

private:
    QProcess m_bus;
    QTemporaryDir m_config;
};
