/*
 * Reads one entry of a zip archive into memory with libzip, in pieces of 4096 bytes.
 */
#include "ZipParts.h"

#include <QFile>

#include <zip.h>

namespace QvTest {

QByteArray zipPart(const QString &path, const char *partName)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return QByteArray();
    QByteArray bytes;
    if (zip_file_t *file = zip_fopen(zip, partName, 0)) {
        char piece[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, piece, sizeof piece)) > 0)
            bytes.append(piece, int(n));
        zip_fclose(file);
    }
    // Discarding closes the archive without writing; it is also reached when the part was not
    // found.
    zip_discard(zip);
    return bytes;
}

} // namespace QvTest
