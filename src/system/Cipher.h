#pragma once

#include <QByteArray>
#include <QString>

// Hashing and the stream cipher of protected values and enciphered template files.
// Texts are hashed and enciphered as their UTF-8 bytes.

// The MD5 digest of the text's UTF-8 bytes as upper-case hexadecimal digits, cut to `length`
// characters (32 or more gives the whole digest).
QString GetMD5Hex(const QString &text, int length = 32);

// RC4 over `data` under `key` (1 to 256 bytes). Enciphering and deciphering are the same
// operation. An empty key gives an empty result.
QByteArray Rc4Transform(const QByteArray &key, const QByteArray &data);

// The 16-byte RC4 key of a pass phrase: the first 5 bytes of the MD5 digest of its UTF-8
// bytes followed by 11 zero bytes (a 40-bit key with a zero salt).
QByteArray DeriveRc4Key(const QString &passPhrase);

// Enciphers the text's UTF-8 bytes under the pass phrase.
QByteArray EncryptText(const QString &text, const QString &passPhrase);
// Deciphers the bytes under the pass phrase and decodes the result as UTF-8; a null text when
// the result is no UTF-8 text (as under a pass phrase other than the one enciphered with).
QString DecryptText(const QByteArray &bytes, const QString &passPhrase);
