#pragma once

#include <QByteArray>
#include <QString>

// One command text on the wire: a 32-bit big-endian byte length and that many bytes of UTF-8.
// The receiver answers each frame with the single byte `ack` once it has taken the command.
// A reader collects the bytes of one connection and hands out whole texts.
class ChannelFrame
{
public:
    // The largest frame body; a longer one closes the connection.
    static constexpr int maxBytes = 64 * 1024;
    // The acknowledgement of one frame.
    static constexpr char ack = 0x01;

    // The frame of a text; empty when its UTF-8 form is longer than maxBytes.
    static QByteArray encode(const QString &text);

    // Adds bytes received on the connection.
    void append(const QByteArray &bytes);
    // 1 the first whole frame's text taken off the buffer; 0 no whole frame yet; -1 the next
    // frame announces more than maxBytes (the buffer is left as it is).
    int take(QString *text);

private:
    QByteArray m_buffer;
};
