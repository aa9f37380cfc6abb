#pragma once

#include "system/ShellOpener.h"

// Opens through QDesktopServices (the desktop's default handlers). The desktop takes a local
// file also when no program of it shows that kind of file (xdg-open starts, finds none and ends
// with an error nobody hears), so a file counts as opened only when the desktop also names a
// program for its kind ("xdg-mime query default"); without xdg-mime the desktop's own answer
// stands. The file is handed over in either case (a browser may still show it).
class DesktopShellOpener : public ShellOpener
{
public:
    bool openUrl(const QUrl &url, QObject *owner) override;
};
