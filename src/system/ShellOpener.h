#pragma once

#include <QUrl>

class QObject;

// Hands addresses, documents and folders to the desktop. The program installs the desktop
// one; tests install one that records what would have been opened.
class ShellOpener
{
public:
    virtual ~ShellOpener() = default;
    // Opens the address with the desktop's handler; false when nothing accepted it.
    // `owner` is the window the request comes from (may be null).
    virtual bool openUrl(const QUrl &url, QObject *owner) = 0;
};

// The installed opener (never null; the desktop one unless another was installed).
ShellOpener &shellOpener();
// Installs an opener (not owned); nullptr restores the desktop one.
void setShellOpener(ShellOpener *opener);
