#pragma once

#include "system/ShellOpener.h"

// Opens through QDesktopServices (the desktop's default handlers).
class DesktopShellOpener : public ShellOpener
{
public:
    bool openUrl(const QUrl &url, QObject *owner) override;
};
