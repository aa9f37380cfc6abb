/*
 * Wraps one channel sender in the topic, mode and execute steps of a link. The topic is stored
 * first and is parsed only when mode 2 opens the link; commands are then sent one at a time over
 * that connection. The link mode changes to manual only after a successful connect, and failures
 * go through fail, which keeps the reason for lastError and returns -1.
 */
#include "app/DdeSenderLabel.h"

#include "common/Trace.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"

#include <QRegularExpression>

namespace {

enum : int {
    procSetLinkMode = 61271,
    procLinkExecute = 61272,
    procExecuteCommands = 61273
};

// The names become a socket name in the runtime folder: nothing that could leave it.
bool isPlainChannelName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(name).hasMatch();
}

} // namespace

DdeSenderLabel::DdeSenderLabel() : m_sender(std::make_unique<ddeSender>()) {}

DdeSenderLabel::~DdeSenderLabel() = default;

void DdeSenderLabel::setLinkTopic(const QString &topic)
{
    if (m_linkMode != linkNone)
        setLinkMode(linkNone);
    m_topic = topic;
}

int DdeSenderLabel::setLinkMode(int mode)
{
    TraceProcedure(procSetLinkMode);
    if (mode == linkNone) {
        m_sender->disconnectFrom();
        m_linkMode = linkNone;
        return 1;
    }
    if (mode != linkManual)
        return fail(QStringLiteral("Link mode %1 is not supported").arg(mode));
    // Closing first means that a failure further down leaves the label in mode 0, not on the
    // previous conversation.
    m_sender->disconnectFrom();
    m_linkMode = linkNone;
    // "vespohost|bgUploadTask" splits into "vespohost" and "bgUploadTask". A second bar stays in
    // the topic part and is refused by the name check.
    const int bar = int(m_topic.indexOf(QLatin1Char('|')));
    const QString application = m_topic.left(bar);
    const QString topic = m_topic.mid(bar + 1);
    if (bar < 0 || !isPlainChannelName(application) || !isPlainChannelName(topic))
        return fail(QStringLiteral("Not a link topic: ") + m_topic);
    const QString path = ChannelServerPath(application, topic);
    if (path.isEmpty())
        return fail(QStringLiteral("The runtime folder of the channel is not usable"));
    if (m_sender->connectTo(path, m_linkTimeoutMs) != 1)
        return fail(m_sender->lastError());
    m_linkMode = linkManual;
    m_error.clear();
    return 1;
}

int DdeSenderLabel::LinkExecute(const QString &command)
{
    TraceProcedure(procLinkExecute);
    // The mode alone is not enough: it stays manual when the connection is lost, until the link is
    // closed.
    if (m_linkMode != linkManual || !m_sender->isConnected())
        return fail(QStringLiteral("No conversation is open"));
    if (m_sender->send(command) != 1)
        return fail(m_sender->lastError());
    return 1;
}

int DdeSenderLabel::ExecuteCommands(const QString &topic, const QStringList &commands)
{
    TraceProcedure(procExecuteCommands);
    setLinkTopic(topic);
    // On failure nothing is left to close, and m_error already holds the reason. With an empty
    // command list, 1 means only that the receiver answered.
    if (setLinkMode(linkManual) != 1)
        return -1;
    int result = 1;
    for (const QString &command : commands) {
        if (LinkExecute(command) != 1) {
            result = -1;
            break;
        }
    }
    const QString error = m_error;
    setLinkMode(linkNone);
    m_error = error;
    return result;
}

int DdeSenderLabel::fail(const QString &why)
{
    m_error = why;
    return -1;
}

DdeSenderLabel &lblDDE()
{
    static DdeSenderLabel label;
    return label;
}
