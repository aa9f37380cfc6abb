#include "exchange/XlsCellNumbers.h"

#include <QFile>
#include <QSet>

#include <cstring>

namespace {

constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 lastRegularSector = 0xFFFFFFFA;
constexpr int headerDifatEntries = 109;
constexpr int directoryEntryBytes = 128;

quint16 u16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}

quint32 u32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

double f64(const uchar *p)
{
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An RK number: a 30-bit integer or the high 30 bits of a double, optionally a hundredth.
double rkNumber(quint32 rk)
{
    double value = 0;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100.0 : value;
}

// A compound document mapped into memory: its sectors, allocation table and streams.
class CompoundFile
{
public:
    CompoundFile(const uchar *data, qint64 size) : m_data(data), m_size(size) {}

    bool open()
    {
        static const uchar signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (m_size < 512 || std::memcmp(m_data, signature, sizeof signature) != 0)
            return false;
        const quint16 shift = u16(m_data + 30);
        const quint16 miniShift = u16(m_data + 32);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sectorBytes = 1 << shift;
        m_miniSectorBytes = 1 << miniShift;
        m_version3 = u16(m_data + 26) == 3;
        m_miniCutoff = u32(m_data + 56);
        // The allocation table's sectors: 109 in the header, the rest in a chain of sectors.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(m_data + 44);
        if (qint64(fatCount) * m_sectorBytes > m_size)
            return false;
        for (int i = 0; i < headerDifatEntries && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(m_data + 76 + 4 * i));
        quint32 difat = u32(m_data + 68);
        QSet<quint32> seen;
        while (fatSectors.size() < fatCount && difat <= lastRegularSector) {
            const uchar *sector = sectorData(difat);
            if (!sector || seen.contains(difat))
                return false;
            seen.insert(difat);
            const int entries = m_sectorBytes / 4 - 1;
            for (int i = 0; i < entries && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(sector + 4 * i));
            difat = u32(sector + 4 * entries);
        }
        if (fatSectors.size() < fatCount)
            return false;
        m_fat.reserve(size_t(fatCount) * size_t(m_sectorBytes / 4));
        for (const quint32 fatSector : fatSectors) {
            const uchar *sector = sectorData(fatSector);
            if (!sector)
                return false;
            for (int i = 0; i < m_sectorBytes / 4; ++i)
                m_fat.push_back(u32(sector + 4 * i));
        }
        return readChain(u32(m_data + 48), -1, m_directory);
    }

    // The named stream of the root storage, case ignored; false when there is none.
    bool stream(const QStringList &names, QByteArray &bytes)
    {
        for (int at = 0; at + directoryEntryBytes <= m_directory.size(); at += directoryEntryBytes) {
            const uchar *entry = reinterpret_cast<const uchar *>(m_directory.constData()) + at;
            const int nameBytes = std::min<int>(u16(entry + 64), 64);
            if (entry[66] != 2 || nameBytes < 2)
                continue;
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(entry), nameBytes / 2 - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                continue;
            const quint32 start = u32(entry + 116);
            quint64 size = u32(entry + 120);
            if (!m_version3)
                size |= quint64(u32(entry + 124)) << 32;
            if (size > quint64(m_size))
                return false;
            if (size < m_miniCutoff)
                return readMiniStream(start, qint64(size), bytes);
            return readChain(start, qint64(size), bytes);
        }
        return false;
    }

private:
    const uchar *sectorData(quint32 sector) const
    {
        const qint64 offset = (qint64(sector) + 1) * m_sectorBytes;
        return sector <= lastRegularSector && offset + m_sectorBytes <= m_size ? m_data + offset : nullptr;
    }

    // The sectors of a chain joined, cut to size (-1: the whole chain); false for a chain that
    // leaves the file or the table, loops, or ends before size.
    bool readChain(quint32 first, qint64 size, QByteArray &bytes) const
    {
        bytes.clear();
        quint32 sector = first;
        size_t steps = 0;
        while (sector != endOfChain && (size < 0 || bytes.size() < size)) {
            const uchar *data = sectorData(sector);
            if (!data || sector >= m_fat.size() || ++steps > m_fat.size())
                return false;
            bytes.append(reinterpret_cast<const char *>(data), m_sectorBytes);
            sector = m_fat[sector];
        }
        if (size >= 0) {
            if (bytes.size() < size)
                return false;
            bytes.truncate(size);
        }
        return true;
    }

    // A small stream, kept in the root entry's stream in sectors of 64 bytes.
    bool readMiniStream(quint32 first, qint64 size, QByteArray &bytes)
    {
        if (m_miniFat.empty() && m_miniStream.isEmpty()) {
            QByteArray table;
            if (!readChain(u32(m_data + 60), -1, table))
                return false;
            for (int i = 0; i + 4 <= table.size(); i += 4)
                m_miniFat.push_back(u32(reinterpret_cast<const uchar *>(table.constData()) + i));
            if (m_directory.size() < directoryEntryBytes)
                return false;
            const uchar *root = reinterpret_cast<const uchar *>(m_directory.constData());
            if (!readChain(u32(root + 116), qint64(u32(root + 120)), m_miniStream))
                return false;
        }
        bytes.clear();
        quint32 sector = first;
        size_t steps = 0;
        while (sector != endOfChain && bytes.size() < size) {
            const qint64 offset = qint64(sector) * m_miniSectorBytes;
            if (sector >= m_miniFat.size() || offset + m_miniSectorBytes > m_miniStream.size() || ++steps > m_miniFat.size())
                return false;
            bytes.append(m_miniStream.constData() + offset, m_miniSectorBytes);
            sector = m_miniFat[sector];
        }
        if (bytes.size() < size)
            return false;
        bytes.truncate(size);
        return true;
    }

    const uchar *m_data;
    qint64 m_size;
    int m_sectorBytes = 512;
    int m_miniSectorBytes = 64;
    bool m_version3 = true;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

enum : quint16 {
    recordEOF = 0x000A,
    recordBoundSheet = 0x0085,
    recordNumber = 0x0203,
    recordRK = 0x027E,
    recordMulRK = 0x00BD,
    recordFormula = 0x0006,
    recordFormula3 = 0x0206,
    recordFormula4 = 0x0406,
};

bool isBOF(quint16 id)
{
    return id == 0x0809 || id == 0x0409 || id == 0x0209 || id == 0x0009;
}

} // namespace

bool XlsCellNumbers::read(const QString &path, const std::vector<std::pair<unsigned, unsigned>> &cells)
{
    m_numbers.clear();
    if (cells.empty())
        return true;
    QSet<quint64> wanted;
    for (const auto &[row, column] : cells)
        wanted.insert(key(row, column));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const uchar *data = file.map(0, file.size());
    if (!data)
        return false;
    CompoundFile compound(data, file.size());
    QByteArray workbook;
    if (!compound.open() || !compound.stream({QStringLiteral("Workbook"), QStringLiteral("Book")}, workbook))
        return false;
    const auto *stream = reinterpret_cast<const uchar *>(workbook.constData());
    const qint64 size = workbook.size();

    // The workbook's globals, up to their end, name the sheets and where each begins.
    qint64 sheetStart = -1;
    qint64 at = 0;
    while (at + 4 <= size) {
        const quint16 id = u16(stream + at);
        const quint16 length = u16(stream + at + 2);
        if (at + 4 + length > size)
            return false;
        if (id == recordBoundSheet && length >= 4 && sheetStart < 0)
            sheetStart = u32(stream + at + 4);
        at += 4 + length;
        if (id == recordEOF)
            break;
    }
    if (sheetStart < 0 || sheetStart + 4 > size || !isBOF(u16(stream + sheetStart)))
        return false;

    // The first sheet's own records: those of a substream inside it (a chart) are not its cells.
    int depth = 0;
    at = sheetStart;
    const auto keep = [&](unsigned row, unsigned column, double value) {
        if (wanted.contains(key(row, column)))
            m_numbers.insert(key(row, column), value);
    };
    while (at + 4 <= size) {
        const quint16 id = u16(stream + at);
        const quint16 length = u16(stream + at + 2);
        const uchar *body = stream + at + 4;
        if (at + 4 + length > size)
            return false;
        at += 4 + length;
        if (isBOF(id)) {
            ++depth;
            continue;
        }
        if (id == recordEOF) {
            if (--depth <= 0)
                break;
            continue;
        }
        if (depth != 1)
            continue;
        switch (id) {
        case recordNumber:
            if (length >= 14)
                keep(u16(body), u16(body + 2), f64(body + 6));
            break;
        case recordRK:
            if (length >= 10)
                keep(u16(body), u16(body + 2), rkNumber(u32(body + 6)));
            break;
        case recordMulRK:
            if (length >= 6) {
                const unsigned row = u16(body);
                const unsigned first = u16(body + 2);
                const int count = (length - 6) / 6;
                for (int i = 0; i < count; ++i)
                    keep(row, first + unsigned(i), rkNumber(u32(body + 4 + 6 * i + 2)));
            }
            break;
        case recordFormula:
        case recordFormula3:
        case recordFormula4:
            // A result that is no number (a text, a flag, an error) has 0xFFFF in its last bytes.
            if (length >= 14 && u16(body + 12) != 0xFFFF)
                keep(u16(body), u16(body + 2), f64(body + 6));
            break;
        default:
            break;
        }
    }
    return true;
}

bool XlsCellNumbers::number(unsigned row, unsigned column, double &value) const
{
    const auto found = m_numbers.constFind(key(row, column));
    if (found == m_numbers.constEnd())
        return false;
    value = found.value();
    return true;
}
