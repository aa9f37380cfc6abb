// The previews and full pictures of stored files.

#include "files/dbFile.h"

#include "common/FileHelpers.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <exception>

namespace {

enum {
    procCreatePreviewCache = 16121,
    procGetOriginalPicture = 16122,
    procResizeImageToJpeg = 16123,
};

enum { codeFiles = 14 };
constexpr int uploadCompleted = 3;

// The static is built on first use, so a source can be set during start-up whatever the order in
// which files are initialised. Setter and reader share it through the reference.
std::function<QImage()> &noImageSource()
{
    static std::function<QImage()> source;
    return source;
}

// Writes the picture as a JPEG of quality 90; the file appears only once it is complete.
bool writeJpeg(const QImage &picture, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpg");
    writer.setQuality(90);
    // JPEG holds no alpha channel, so such a picture is converted first.
    if (!writer.write(picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_RGB32) : picture)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A short write stops before commit, and QSaveFile then drops the partial data, leaving an earlier
// file at the path as it was.
bool writeBytes(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

void setNoImagePictureSource(std::function<QImage()> source)
{
    noImageSource() = std::move(source);
}

// The source is asked on every call. Without one, or when it gives a null picture, a light grey
// square of 100 by 100 is used.
QImage NoImagePicture()
{
    QImage picture = noImageSource() ? noImageSource()() : QImage();
    if (picture.isNull()) {
        picture = QImage(100, 100, QImage::Format_RGB32);
        picture.fill(Qt::lightGray);
    }
    return picture;
}

// Returns a picture reduced to fit the box and writes nothing itself. The box is first cut to the
// picture's own size, so nothing is enlarged: 3000 by 2000 in a 600 by 600 box gives 600 by 400,
// while 300 by 200 comes back as read. An unreadable file, a box side below 1 or an exception
// gives a null picture.
QImage dbFile::ResizeImageToJpeg(int boxWidth, int boxHeight, const QString &path)
{
    TraceProcedure(procResizeImageToJpeg);
    try {
        QImageReader reader(path);   // the first frame of a picture of several
        const QImage picture = reader.read();
        if (picture.isNull())
            return QImage();
        const int width = qMin(boxWidth, picture.width());
        const int height = qMin(boxHeight, picture.height());
        if (width < 1 || height < 1)
            return QImage();
        if (width == picture.width() && height == picture.height())
            return picture;
        return picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (...) {
        return QImage();
    }
}

// statusDone means a preview was written, statusRefused that making it failed, and 0 that there
// was nothing to make it from. The requested size only chooses between two boxes: 601 by 400 takes
// 1280 by 960, 600 by 600 takes 600 by 600.
int dbFile::CreatePreviewCache(int reqPreviewWidth, int reqPreviewHeight, const QString &sSourceImagePath)
{
    TraceProcedure(procCreatePreviewCache);
    try {
        const QString preview = cachePath(QStringLiteral(".ccp"));
        const bool large = reqPreviewWidth > 600 || reqPreviewHeight > 600;
        const int boxWidth = large ? 1280 : 600;
        const int boxHeight = large ? 960 : 600;
        // With a given source the old preview stays until writeJpeg has a complete new one. The
        // folders are not made on this path; makePreview makes them before it calls.
        if (!sSourceImagePath.isEmpty()) {
            if (!FileExists(sSourceImagePath))
                return 0;
            if (preview.isEmpty())
                return statusRefused;
            const QImage picture = ResizeImageToJpeg(boxWidth, boxHeight, sSourceImagePath);
            if (picture.isNull())
                return statusRefused;
            return writeJpeg(picture, preview) ? statusDone : statusRefused;
        }

        if (preview.isEmpty())
            return 0;   // a folder link, or names that may not stand in a path
        makeSubFolders();
        // Removed before the source is looked for, so the preview of a file that has since gone
        // does not linger.
        DeleteFile(preview);
        QString source;
        if (storeMode == 1)
            source = originalFullPath;
        else if (storeMode == 2)
            source = storePath(QStringLiteral(".dbb"));
        if (storeMode == 1 || storeMode == 2) {
            if (!FileExists(source))
                return 0;
            const QImage picture = ResizeImageToJpeg(boxWidth, boxHeight, source);
            if (picture.isNull())
                return statusRefused;
            return writeJpeg(picture, preview) ? statusDone : statusRefused;
        }
        // The preview bytes are written as the database holds them, without resizing. One byte or
        // none counts as no preview and gives 0.
        if (storeMode == 3 && uploadStatus == uploadCompleted) {
            sqlQuery select;
            const QByteArray bytes =
                select.sqlSelectBlobDataByID(systemTableByCode(codeFiles), QStringLiteral("fBinPreview"), ID);
            if (bytes.size() > 1)
                return writeBytes(bytes, preview) ? statusDone : statusRefused;
        }
        return 0;
    } catch (...) {
        return statusRefused;
    }
}

int dbFile::GetOriginalPicture(QImage &picture, int &lRetImgWidth, int &lRetImgHeight)
{
    TraceProcedure(procGetOriginalPicture);
    try {
        makeSubFolders();
        QString source;
        if (storeMode == 1) {
            source = originalFullPath;
        } else if (storeMode == 2) {
            source = storePath(QStringLiteral(".dbb"));
        } else if (storeMode == 3 && uploadStatus == uploadCompleted) {
            source = cachePath(QStringLiteral(".cbb"));
            // The picture is fetched once and read from the cache afterwards. A failed write needs
            // no test here, because the check for the file below decides.
            if (!source.isEmpty() && !FileExists(source)) {
                sqlQuery select;
                const QByteArray bytes =
                    select.sqlSelectBlobDataByID(systemTableByCode(codeFiles), QStringLiteral("fBinOriginal"), ID);
                if (bytes.size() > 1)
                    writeBytes(bytes, source);
            }
        }
        if (!source.isEmpty() && FileExists(source)) {
            QImageReader reader(source);
            const QImage loaded = reader.read();
            if (!loaded.isNull()) {
                picture = loaded;
                lRetImgWidth = loaded.width();
                lRetImgHeight = loaded.height();
                return statusDone;
            }
        }
    } catch (...) {
    }
    // What failed above, exceptions included, ends here: the caller gets a placeholder reported as
    // 100 by 100, and statusRefused tells it from the real picture.
    picture = NoImagePicture();
    lRetImgWidth = 100;
    lRetImgHeight = 100;
    return statusRefused;
}
