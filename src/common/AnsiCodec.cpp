#include "common/AnsiCodec.h"

#include "common/LocaleValues.h"

#include <QHash>

#include <array>

namespace {

// Bytes 0x80-0x9F of Windows-1252; undefined bytes hold the C1 control of the same value.
constexpr std::array<char16_t, 32> high1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t decodeByte(unsigned char byte, bool turkish)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xA0) {
        // Windows-1254 leaves 0x8E and 0x9E undefined where 1252 has Z and z with caron.
        if (turkish && (byte == 0x8E || byte == 0x9E))
            return byte;
        return high1252[byte - 0x80];
    }
    if (turkish) {
        switch (byte) {
        case 0xD0: return 0x011E;  // G with breve
        case 0xDD: return 0x0130;  // I with dot above
        case 0xDE: return 0x015E;  // S with cedilla
        case 0xF0: return 0x011F;  // g with breve
        case 0xFD: return 0x0131;  // dotless i
        case 0xFE: return 0x015F;  // s with cedilla
        default: break;
        }
    }
    return byte;  // 0xA0-0xFF are the Latin-1 characters of the same value
}

struct DecodeTables {
    std::array<char16_t, 256> chars[2];
    QHash<char16_t, unsigned char> bytes[2];
    DecodeTables()
    {
        for (int t = 0; t < 2; ++t) {
            for (int b = 0; b < 256; ++b) {
                chars[t][size_t(b)] = decodeByte(static_cast<unsigned char>(b), t == 1);
                if (b >= 0x80)
                    bytes[t].insert(chars[t][size_t(b)], static_cast<unsigned char>(b));
            }
        }
    }
};

const DecodeTables &tables()
{
    static const DecodeTables instance;
    return instance;
}

} // namespace

AnsiCodec AnsiCodec::local()
{
    return forCharset(localeValues().interfaceCharset);
}

AnsiCodec AnsiCodec::forCharset(int charset)
{
    return AnsiCodec(charset == 162);
}

int AnsiCodec::byteOf(QChar ch) const
{
    const char16_t code = ch.unicode();
    if (code < 0x80)
        return code;
    const auto &map = tables().bytes[m_turkish ? 1 : 0];
    const auto it = map.constFind(code);
    return it == map.constEnd() ? -1 : int(it.value());
}

QByteArray AnsiCodec::toBytes(const QString &text) const
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const int byte = byteOf(ch);
        out.append(byte < 0 ? '?' : char(byte));
    }
    return out;
}

QString AnsiCodec::fromBytes(const QByteArray &bytes) const
{
    const auto &chars = tables().chars[m_turkish ? 1 : 0];
    QString out;
    out.resize(bytes.size());
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(chars[static_cast<unsigned char>(bytes.at(i))]);
    return out;
}
