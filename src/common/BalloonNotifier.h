#pragma once

#include <QString>

// The balloon of the program's tray icon, for core code that tells the user something in
// passing (a finished download). The main window installs its tray icon; without one nothing
// is shown. Tests install a recorder.
class BalloonNotifier
{
public:
    virtual ~BalloonNotifier() = default;
    // Shows the balloon: time-out in seconds, title, text and icon code (1 information).
    virtual void ShowBalloon(int timeOut, const QString &title, const QString &text, int iconCode) = 0;
};

// The installed notifier, or nullptr.
BalloonNotifier *balloonNotifier();
// Installs a notifier (not owned); nullptr removes it.
void setBalloonNotifier(BalloonNotifier *notifier);
// Shows the balloon through the installed notifier; nothing without one.
void ShowTrayBalloon(int timeOut, const QString &title, const QString &text, int iconCode);
