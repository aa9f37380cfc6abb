#pragma once

#include <QString>

// What the stored file's download check sees of the window that waits for its download:
// the user's cancel, the info line, and the end of the wait.
class DownloadWait
{
public:
    virtual ~DownloadWait() = default;

    // True once the user pressed Cancel.
    virtual bool retIsCanceled() const = 0;
    virtual void curProgressInfo(const QString &info) = 0;
    // Ends the wait: the window unloads (later, on the event loop) and calls the file no more.
    // The wait must not be used after this call.
    virtual void closeWait() = 0;
};
