/*
 * Posts each report asynchronously and remembers the reply through a guarded pointer, so that
 * running posts can be aborted later. Replies delete themselves after finishing. bugReportSender()
 * hands out the installed sender, or else a network sender created on first use.
 */
#include "common/NetworkBugReportSender.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace {
constexpr int transferTimeoutMs = 20000;
}

NetworkBugReportSender::NetworkBugReportSender(QObject *parent) : QObject(parent) {}

void NetworkBugReportSender::send(const QUrl &address, const QByteArray &body)
{
    if (!QCoreApplication::instance())
        return;
    // Created on the first send, when the application object is known to exist.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply *reply = m_manager->post(request, body);
    // Replies already deleted have left null pointers behind; dropping them here keeps the list
    // from growing.
    m_running.removeAll(nullptr);
    m_running.append(reply);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void NetworkBugReportSender::cancelRunningRequests()
{
    // The list is emptied before aborting, since abort() emits finished() at once and slots may
    // run during the loop.
    const QList<QPointer<QNetworkReply>> running = std::exchange(m_running, {});
    for (const QPointer<QNetworkReply> &reply : running) {
        if (reply && reply->isRunning())
            reply->abort();
    }
}

namespace {
BugReportSender *installedSender = nullptr;
}

BugReportSender &bugReportSender()
{
    if (installedSender)
        return *installedSender;
    static NetworkBugReportSender *networkSender = nullptr;
    if (!networkSender)
        networkSender = new NetworkBugReportSender;  // lives as long as the program
    return *networkSender;
}

void setBugReportSender(BugReportSender *sender)
{
    // Not owned: the sender must outlive its installation, and nullptr brings the network sender
    // back.
    installedSender = sender;
}
