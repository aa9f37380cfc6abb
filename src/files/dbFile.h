#pragma once

#include "common/AwaitedFile.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class dbColumn;
class dbDataSet;
class DownloadWait;
class FileBoxTarget;
class QObject;

// One stored file: a row of KS_sysFiles (a file field holds its identifier) and the files on
// this computer that belong to it, below the store folder (bin/) and the cache folder (cache/)
// of the connection, in the row's sub folder and under its base name: ".dbb" the copy of a
// file kept in the local store, ".ccb" the whole contents and ".ccp" the preview in the cache,
// ".cbb" a picture fetched for printing.
//
// Any user of the database can write the row, so its sub folder and base name reach a path only
// when they are three and thirty-two upper-case hexadecimal digits; a row with other values has
// no local files here (nothing outside the folders is read, written or deleted) and is reported
// once.
//
// A file whose contents must first be downloaded is best held through a shared pointer: the
// window that waits for the download then keeps it alive until the download's action has run,
// even when its caller has let go of it. A file that is not shared ends its wait when it goes.
class dbFile : public AwaitedFile, public std::enable_shared_from_this<dbFile>
{
public:
    dbFile() = default;
    dbFile(const dbFile &) = delete;
    dbFile &operator=(const dbFile &) = delete;
    ~dbFile() override;

    int ID = 0;                  // the row; 0 when not stored or not found
    QString originalMachineID;
    QString originalFullPath;    // the original file; for a folder link the folder
    QString originalFileName;    // its last path part
    int originalFileSize = 0;
    QString dataSubFolder;
    QString dataFileName;
    QString sDescription;
    bool isShared = false;       // in the file gallery: kept when a field that refers to it goes
    bool isCompressed = false;
    bool isEncrypted = false;
    int storeMode = 0;           // 1 link to the file, 2 copy in the local store, 3 in the database, 4 link to a folder
    int uploadStatus = 0;        // 1 in queue, 2 in progress, 3 completed, 8 failed

    // True for a JPG, JPEG, PNG, GIF or BMP name; an empty name is first taken from the path.
    bool IsImageFile();
    bool IsFolder() const { return storeMode == 4; }

    // Loads the row of that identifier (0 or less: the row of ID again). 1 loaded; 0 when there
    // is no such row (ID becomes 0) or on failure. The download state is left as it is.
    int LoadPropertiesFromDB(int reqFileID);
    // Takes the file of a row read before with every selectable column of the files table (a
    // page of the gallery) as LoadPropertiesFromDB reads it, without reading it again. 1 taken;
    // 0 when the row has no identifier (ID becomes 0).
    int LoadPropertiesFromRow(dbDataSet &rows, int rowNumber);

    // Writes the ".ccp" preview: from the picture at sourceImagePath, or with an empty path from
    // the stored file itself. Box 1280 x 960 when a requested side exceeds 600, else 600 x 600;
    // never enlarged. 1 written, 0 nothing to write it from, -1 the picture could not be read or
    // written. Never shows a message.
    int CreatePreviewCache(int reqPreviewWidth, int reqPreviewHeight, const QString &sSourceImagePath);
    // The full picture (a database-stored one is fetched once into ".cbb") with its size: 1; or
    // the "noimage" picture at 100 x 100: -1.
    int GetOriginalPicture(QImage &picture, int &lRetImgWidth, int &lRetImgHeight);

    // Opens the file with the desktop (a folder link is explored); a database-stored file not
    // in the cache is downloaded first. reqAccess 1 opens the temporary copy of a local copy
    // read-only. 1 opened or download started; 0 a download is awaited or the desktop refused;
    // -1 missing or copying failed; -3 the download could not be queued.
    int ExecuteFile(QObject *frmOwner, int reqAccess);
    // Saves a copy where the user chooses (reqTask 2), and opens it (3). Reports through
    // messages; always 0.
    int SaveToDisk(int reqTask, QObject *frmOwner);
    // Ends the download wait once the cache copy is there (and carries out the action waited
    // for) or once the user cancelled; otherwise nothing. Called by the waiting window's timer
    // and when the transfer program reports the download.
    void CheckDownloadStatus();
    void CheckDownloadStatus(DownloadWait &wait) override;
    bool isDownloadAwaited() const;

    // The file field of the record refers to this file (CreateReference) or to none; an update
    // by identifier, which stamps the record. 1, the update's code, 0 on an unexpected error.
    int CreateReference(dbColumn *targetColumn, int targetRecID);
    int DeleteReference(dbColumn *targetColumn, int targetRecID);
    // Every file field of every catalog that refers to this file is cleared. 1, or -3.
    int DeleteAllReferences();
    // Deletes the row and its transfer tasks that are not completed, in the caller's transaction
    // (none of its own); once that has been committed, the local files go too: the store copy
    // (with the "Disk Access Error" warning when it stays), the cache contents and the preview.
    // A picture fetched for printing stays, and a link's file or folder is never touched. 1 the
    // row was deleted, -3 the delete failed (nothing is deleted on disk), -1 an unexpected failure.
    int DeleteFileData();

    // Stores the prepared file (reqTask 4 new gallery file, 5 new file of a record's file field,
    // 6 the file of the row ID replaced) as a link (mode 1, or 4 for a folder), a copy in the
    // local store (mode 2; bUploadBack: the edited temporary copy of the field's current file)
    // or in the database (mode 3; reqSaveLowRes: a large picture is kept reduced). One
    // transaction: 1 committed, else the failing step's code (-4 an unexpected error or a missing
    // source) and everything in the database rolled back. targetFileBox is read for 5 only.
    int storeAsLink(int reqTask, FileBoxTarget *targetFileBox);
    int storeOnLocalStorage(int reqTask, FileBoxTarget *targetFileBox, bool bUploadBack);
    int storeOnDB(int reqTask, FileBoxTarget *targetFileBox, bool reqSaveLowRes);

    // True when the file at path can be stored in the database (mode 3); else the user is told
    // why, with the limit ("File Too Large"), and nothing is stored.
    static bool FitsDatabase(const QString &path);
    // Why the last upload of this file from this computer failed, as the transfer program
    // noted it; "" when the file did not fail or the reason is not known here.
    QString uploadFailureReason() const;

    // The local file of the extension in the store (".dbb") or cache folder; "" when the row
    // has none or its names may not stand in a path.
    QString storePath(const QString &extension) const;
    QString cachePath(const QString &extension) const;

private:
    // The properties of a row of the files table, each column's stored text as text() gives it.
    void TakeRow(const std::function<QString(const char *column)> &text);
    QString localFilePath(const QString &folder, const QString &extension) const;
    // Makes the file's sub folder in the store and the cache folder when missing.
    void makeSubFolders() const;
    // The picture scaled into the box (never enlarged), or a null image.
    static QImage ResizeImageToJpeg(int boxWidth, int boxHeight, const QString &path);
    int runStore(int reqTask, FileBoxTarget *targetFileBox, const std::function<int()> &body);
    int attachToRecord(FileBoxTarget *targetFileBox);
    int replacePreviousFile(FileBoxTarget *targetFileBox);
    void makePreview(int reqTask, FileBoxTarget *targetFileBox, const QString &source);
    int writeLocalCopy(int reqTask, const QString &source, const QString &target, bool reducedPicture);
    QStringList replacementParts;         // new contents waiting beside the old for the commit
    int startDownload(int action, QObject *owner, const QString &targetPath);
    void endDownloadWait();

    // The download wait (none while downloadProgress is null).
    DownloadWait *downloadProgress = nullptr;
    QPointer<QObject> downloadWindow;     // the waiting window when it is one, to see it go
    bool downloadWindowIsObject = false;
    int downloadTaskID = 0;
    int pendingAction = 0;                // 1 open, 2 save as, 3 save as and open
    QString saveAsPath;
};

// Where a stored file is copied to be opened: below the private temporary folder, one folder
// per stored file (its base name, or its identifier), holding the original name reduced to its
// last path part with separators, "..", and control characters replaced by "_" ("file" when
// nothing is left).
QString TempCopyPath(const dbFile &file);

// The picture shown for a picture that cannot be had ("noimage"); the program takes it from
// its icon store. Without a source a plain 100 x 100 picture.
void setNoImagePictureSource(std::function<QImage()> source);
QImage NoImagePicture();
