/*
 * Turns a text into a length-prefixed frame, and cuts whole frames back out of a byte stream that
 * may arrive in any pieces.
 */
#include "transfer/channel/ChannelFrame.h"

#include <QtEndian>

namespace {
constexpr int headerBytes = 4;
}

QByteArray ChannelFrame::encode(const QString &text)
{
    const QByteArray body = text.toUtf8();
    if (body.size() > maxBytes)
        return QByteArray();
    QByteArray frame(headerBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    frame += body;
    return frame;
}

void ChannelFrame::append(const QByteArray &bytes)
{
    m_buffer += bytes;
}

int ChannelFrame::take(QString *text)
{
    if (m_buffer.size() < headerBytes)
        return 0;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length > quint32(maxBytes))
        return -1;
    // A text of 3 bytes needs 7 in the buffer; with 6 nothing is removed, so a later append can
    // complete it.
    if (m_buffer.size() < headerBytes + qsizetype(length))
        return 0;
    *text = QString::fromUtf8(m_buffer.constData() + headerBytes, qsizetype(length));
    m_buffer.remove(0, headerBytes + qsizetype(length));
    return 1;
}
