#pragma once

class DownloadWait;

// A stored file whose cache copy the background transfer downloads (the stored file
// implements it). Its wait window calls the check every 2 seconds and at once when the user
// cancels. The check ends the wait (DownloadWait::closeWait) when the file has arrived or the
// wait was cancelled; a file must end its wait before it is destroyed.
class AwaitedFile
{
public:
    virtual ~AwaitedFile() = default;
    virtual void CheckDownloadStatus(DownloadWait &wait) = 0;
};
