#include "ui/TrayPresence.h"

#include "ui/DesktopNotices.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QTimer>

namespace {

const QString statusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

TrayPresence::TrayPresence(QObject *parent) : QObject(parent), m_available(DesktopNotices::trayAvailable())
{
    // Asked again once the event that told of the change is handled, so that Qt's own tray
    // icon has taken it in first.
    auto *relay = new QTimer(this);
    relay->setSingleShot(true);
    relay->setInterval(0);
    connect(relay, &QTimer::timeout, this, &TrayPresence::recheck);

    // The X11 platform's native interface announces a new or vanished tray window. Qt declares
    // that interface, a QObject, only in its private headers; its signal is found by name.
    if (auto *native = reinterpret_cast<QObject *>(QGuiApplication::platformNativeInterface())) {
        if (native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
            connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), relay, SLOT(start()));
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto *watcher = new QDBusServiceWatcher(statusNotifierWatcher, bus,
                                                QDBusServiceWatcher::WatchForRegistration
                                                    | QDBusServiceWatcher::WatchForUnregistration,
                                                this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, relay, qOverload<>(&QTimer::start));
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, relay, qOverload<>(&QTimer::start));
    }
}

void TrayPresence::recheck()
{
    const bool now = DesktopNotices::trayAvailable();
    if (now == m_available)
        return;
    m_available = now;
    emit availabilityChanged(now);
}
