#include "system/DesktopShellOpener.h"

#include <QDesktopServices>

bool DesktopShellOpener::openUrl(const QUrl &url, QObject *owner)
{
    Q_UNUSED(owner);
    return QDesktopServices::openUrl(url);
}
