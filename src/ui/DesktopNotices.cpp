/*
 * Finds out what the desktop offers for passing messages and sends notices over the D-Bus session
 * bus. The checks and the sending do not call each other, so the caller picks the route; the only
 * state that can be changed is the tray answer set in place of the desktop's.
 */
#include "ui/DesktopNotices.h"

#include "ui/ShownText.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace {

// Empty means that no answer was set and the desktop is asked.
std::optional<bool> &trayAnswer()
{
    static std::optional<bool> answer;
    return answer;
}

QString iconName(int iconCode)
{
    switch (iconCode) {
    case 2:
        return QStringLiteral("dialog-warning");
    case 3:
        return QStringLiteral("dialog-error");
    default:
        return QStringLiteral("dialog-information");
    }
}

} // namespace

bool DesktopNotices::trayAvailable()
{
    if (trayAnswer())
        return *trayAnswer();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void DesktopNotices::setTrayAvailable(std::optional<bool> available)
{
    trayAnswer() = available;
}

bool DesktopNotices::trayBalloonsAreNotices()
{
    // The result is kept for the life of the process, so a tray host that starts later is not
    // noticed.
    static const bool notices = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(watcher))
            return false;
        QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
        return host.property("IsStatusNotifierHostRegistered").toBool();
    }();
    return notices;
}

// True means only that the message was queued for the bus, not that a notice appeared.
bool DesktopNotices::sendNotice(const QString &title, const QString &text, int iconCode, int timeOutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // In the call below, 0 replaces no earlier notice, and a time-out of 0 or less goes out as -1,
    // which leaves the duration to the service.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The service reads the body as markup: it shows the text as typed only escaped.
    call << QStringLiteral("Quorvel") << uint(0) << iconName(iconCode) << title << ShownText::markup(text)
         << QStringList() << QVariantMap() << qint32(timeOutMs > 0 ? timeOutMs : -1);
    // The answer (the notice's number) is not needed: the call goes out and the window goes on.
    return bus.send(call);
}
