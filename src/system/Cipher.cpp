/*
 * Computes MD5 digests as hexadecimal text and runs texts through RC4. A text becomes UTF-8 bytes
 * and passes through Rc4Transform under the key DeriveRc4Key makes from the pass phrase;
 * deciphering repeats the transform, then decodes. No cipher state survives a call, so the same
 * key and data give the same output.
 */
#include "system/Cipher.h"

#include "common/Trace.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <array>

namespace {
enum : int { procGetMD5Hex = 9401, procEncryptText = 9402, procDecryptText = 9403 };
constexpr int rc4KeyBytes = 5;
constexpr int rc4SaltBytes = 11;
}

QString GetMD5Hex(const QString &text, int length)
{
    TraceProcedure(procGetMD5Hex);
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    const QString hex = QString::fromLatin1(digest.toHex()).toUpper();
    // QString::left returns the whole string for a negative count, so the qMax is what makes a
    // length of -1 give an empty text.
    return length >= hex.size() ? hex : hex.left(qMax(0, length));
}

QByteArray Rc4Transform(const QByteArray &key, const QByteArray &data)
{
    // The key schedule takes i % key.size(), a division by zero for an empty key.
    if (key.isEmpty() || key.size() > 256)
        return QByteArray();
    std::array<quint8, 256> s;
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + s[size_t(i)] + quint8(key[i % key.size()]));
        std::swap(s[size_t(i)], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    quint8 i = 0;
    j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        i = quint8(i + 1);
        j = quint8(j + s[i]);
        std::swap(s[i], s[j]);
        // The sum is an int of up to 510; the cast wraps it into the 256 entries.
        const quint8 k = s[quint8(s[i] + s[j])];
        out[n] = char(quint8(data[n]) ^ k);
    }
    return out;
}

QByteArray DeriveRc4Key(const QString &passPhrase)
{
    const QByteArray digest = QCryptographicHash::hash(passPhrase.toUtf8(), QCryptographicHash::Md5);
    return digest.left(rc4KeyBytes) + QByteArray(rc4SaltBytes, '\0');
}

QByteArray EncryptText(const QString &text, const QString &passPhrase)
{
    TraceProcedure(procEncryptText);
    return Rc4Transform(DeriveRc4Key(passPhrase), text.toUtf8());
}

QString DecryptText(const QByteArray &bytes, const QString &passPhrase)
{
    TraceProcedure(procDecryptText);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs during this conversion to QString, so hasError() has to be asked
    // afterwards.
    const QString text = utf8.decode(Rc4Transform(DeriveRc4Key(passPhrase), bytes));
    // Bytes deciphered under another pass phrase are noise, almost never UTF-8.
    return utf8.hasError() ? QString() : text;
}
