/*
 * Holds a bare pointer to one notifier and passes balloons on to it. Whoever installs a notifier
 * must remove it before destroying it.
 */
#include "common/BalloonNotifier.h"

namespace {
BalloonNotifier *&installedNotifier()
{
    static BalloonNotifier *notifier = nullptr;
    return notifier;
}
} // namespace

BalloonNotifier *balloonNotifier()
{
    return installedNotifier();
}

void setBalloonNotifier(BalloonNotifier *notifier)
{
    installedNotifier() = notifier;
}

void ShowTrayBalloon(int timeOut, const QString &title, const QString &text, int iconCode)
{
    if (BalloonNotifier *notifier = installedNotifier())
        notifier->ShowBalloon(timeOut, title, text, iconCode);
}
