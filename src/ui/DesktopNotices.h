#pragma once

#include <QString>

#include <optional>

// The desktop's notification area (system tray) and its notification service, as the main
// window uses them to tell the user something in passing.
class DesktopNotices
{
public:
    // True where the desktop shows a system tray. Tests on the offscreen platform, which has
    // none of its own, set the answer; std::nullopt asks the desktop again.
    static bool trayAvailable();
    static void setTrayAvailable(std::optional<bool> available);

    // True where the tray is a status notifier host on the session bus: Qt then hands a tray
    // balloon to the notification service as it stands, and the service reads its text as
    // markup. Asked once, as Qt asks once which tray it uses.
    static bool trayBalloonsAreNotices();

    // Sends a notice to the desktop's notification service (org.freedesktop.Notifications on the
    // session bus) without waiting for it: title, text, icon code (1 information, 2 warning,
    // 3 critical) and time-out in milliseconds. The text is escaped for the body, which the
    // service reads as markup, so that it shows as typed. False when there is no session bus to
    // send it on.
    static bool sendNotice(const QString &title, const QString &text, int iconCode, int timeOutMs);
};
