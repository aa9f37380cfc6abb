#pragma once

#include <QByteArray>
#include <QUrl>

// Carries an anonymous bug report to the web service. The program sends through the network
// (asynchronously, never blocking the interface); tests install a sender that records.
class BugReportSender
{
public:
    virtual ~BugReportSender() = default;
    // Posts the form-encoded body to the address; returns at once.
    virtual void send(const QUrl &address, const QByteArray &body) = 0;
    // Cancels the reports still being sent (the program's end).
    virtual void cancelRunningRequests() {}
};

// The installed sender (the network sender unless another was installed).
BugReportSender &bugReportSender();
// Installs a sender (not owned); nullptr restores the network sender.
void setBugReportSender(BugReportSender *sender);
