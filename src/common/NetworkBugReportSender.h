#pragma once

#include "common/BugReportSender.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// Posts bug reports with QNetworkAccessManager: "application/x-www-form-urlencoded", a
// transfer time-out, the reply dropped when it ends. Needs the program's event loop.
class NetworkBugReportSender : public QObject, public BugReportSender
{
    Q_OBJECT
public:
    explicit NetworkBugReportSender(QObject *parent = nullptr);
    void send(const QUrl &address, const QByteArray &body) override;
    void cancelRunningRequests() override;

private:
    QNetworkAccessManager *m_manager = nullptr;
    QList<QPointer<QNetworkReply>> m_running;
};
