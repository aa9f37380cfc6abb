#pragma once

#include <QByteArray>
#include <QString>

// The single-byte code page that files read or written "as ANSI" use (record import and
// export, plain text files): Windows-1254 when the local character set is 162 (Turkish),
// Windows-1252 otherwise. Every byte 0x00-0xFF decodes to its own character and encodes back
// to the same byte; the bytes the code page leaves undefined stand for the control
// characters U+0080-U+009F of the same value. A character outside the code page encodes as "?".
class AnsiCodec
{
public:
    // The code page of the local character set (localeValues().interfaceCharset).
    static AnsiCodec local();
    // The code page of a character-set number: 162 gives Windows-1254, anything else 1252.
    static AnsiCodec forCharset(int charset);

    QByteArray toBytes(const QString &text) const;
    QString fromBytes(const QByteArray &bytes) const;
    // The byte a character encodes to, or -1 when the code page has none.
    int byteOf(QChar ch) const;
    // The code-page number (1252 or 1254).
    int codePage() const { return m_turkish ? 1254 : 1252; }

private:
    explicit AnsiCodec(bool turkish) : m_turkish(turkish) {}
    bool m_turkish;
};
