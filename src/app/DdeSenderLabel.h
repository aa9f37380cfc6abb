#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ddeSender;

// The sender of every outgoing command conversation (the hidden tool window's "DDE Sender"
// label): its topic names the receiving application and topic ("vespohost|bgUploadTask"),
// link mode 2 opens the conversation, each LinkExecute sends one command and returns once the
// receiver's handler has acknowledged it, and link mode 0 closes the conversation. Statuses:
// 1 done, -1 failed. No command text is ever logged: they carry passwords.
class DdeSenderLabel
{
public:
    static constexpr int linkNone = 0;
    static constexpr int linkManual = 2;

    DdeSenderLabel();
    ~DdeSenderLabel();
    DdeSenderLabel(const DdeSenderLabel &) = delete;
    DdeSenderLabel &operator=(const DdeSenderLabel &) = delete;

    // "application|topic"; both parts letters, digits, "_" or "-". Closes an open link first.
    void setLinkTopic(const QString &topic);
    QString LinkTopic() const { return m_topic; }
    // How long opening a link waits for the receiver to appear (0: one attempt).
    void setLinkTimeoutMs(int ms) { m_linkTimeoutMs = ms; }
    int linkTimeoutMs() const { return m_linkTimeoutMs; }

    // 2 opens the conversation with the topic's receiver, 0 closes it; -1 when the topic is
    // not valid or no receiver of this user answers.
    int setLinkMode(int mode);
    int LinkMode() const { return m_linkMode; }
    // Sends one command on the open conversation and waits for its acknowledgement.
    int LinkExecute(const QString &command);

    // The three steps at once: the topic, the conversation opened, the commands in order (each
    // after the previous one's acknowledgement, stopping at the first failure), the conversation
    // closed. 1 when every command was acknowledged.
    int ExecuteCommands(const QString &topic, const QStringList &commands);

    // Why the last call failed; never holds a command text.
    QString lastError() const { return m_error; }
    // The channel's sender behind the label.
    ddeSender &sender() { return *m_sender; }

private:
    int fail(const QString &why);

    std::unique_ptr<ddeSender> m_sender;
    QString m_topic;
    int m_linkMode = linkNone;
    int m_linkTimeoutMs = 0;
    QString m_error;
};

// The process-wide sender of every outgoing conversation. It exists from the first use to the
// end of the process, so that a conversation works before the hidden tool window loads and in
// programs without windows; the window closes a link left open when it unloads.
DdeSenderLabel &lblDDE();
