#pragma once

#include <QObject>

// Follows the desktop's system tray while the program runs: a tray host that ends (a panel
// restarted, a session without one any more) and one that starts. On X11 the platform reports
// a change of the tray's window; a tray of the StatusNotifier kind comes and goes with its
// watcher on the session bus. After either, the tray is asked again (DesktopNotices), and a
// changed answer is announced.
class TrayPresence : public QObject
{
    Q_OBJECT

public:
    explicit TrayPresence(QObject *parent = nullptr);

    // The answer of the last look.
    bool available() const { return m_available; }
    // Looks again; announces the answer when it differs from the last one.
    void recheck();

signals:
    void availabilityChanged(bool available);

private:
    bool m_available = false;
};
