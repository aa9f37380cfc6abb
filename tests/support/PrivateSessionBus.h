#pragma once

#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own (dbus-daemon --session), its address put into
// DBUS_SESSION_BUS_ADDRESS, so that what the program sends on "the session bus" stays inside the
// test. Start it before anything in the process uses the session bus: Qt keeps the first one.
// The bus ends with the object.
class PrivateSessionBus
{
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // "" once the bus takes clients; otherwise why there is none (no dbus-daemon installed, it
    // did not start or gave no address).
    QString start();

private:
    QProcess m_bus;
};
