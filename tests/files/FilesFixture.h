#pragma once

#include "common/BalloonNotifier.h"
#include "files/FileBoxTarget.h"
#include "system/ShellOpener.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class dbColumn;
class dbFile;

// Stored files' tests: an empty database of either engine with two catalogs that have a file
// field each (KT_Docs.KC_Scan with records 1 and 2, KT_Notes.KC_Attach with record 1), its data
// root with the store and cache folders, and helpers to make files and read rows back.
namespace FilesFixture {

bool open(const QString &engine, const QString &dataRoot);

dbColumn *docsScan();
dbColumn *notesAttach();

// Writes a file of that content (its folder made); false when it cannot.
bool writeFile(const QString &path, const QByteArray &content);
// Writes a picture of that size (format by the extension).
bool writePicture(const QString &path, int width, int height);
QByteArray readFile(const QString &path);

// The named columns of the file row, as texts joined by "|"; "" when there is no row.
QString fileRow(int fileID, const QStringList &columns);
// "type/machine/status" of every task of the file, in order, joined by " ".
QString tasks(int fileID);
// A value on the program's connection.
QString value(const QString &sql);

// A new base name of 32 hexadecimal digits.
QString newBaseName();

} // namespace FilesFixture

// A file field's editor for the store operations: field, record, the file it holds and its
// thumbnail area.
class StubFileBox : public FileBoxTarget
{
public:
    dbColumn *column = nullptr;
    int recordID = 0;
    dbFile *file = nullptr;
    int reservedWidth = 0;
    int reservedHeight = 0;

    dbColumn *targetColumn() const override { return column; }
    int currentRecordID() const override { return recordID; }
    dbFile *currentFile() const override { return file; }
    int lReservedImgWidth() const override { return reservedWidth; }
    int lReservedImgHeight() const override { return reservedHeight; }
    void referenceCommitted() override { ++committedReferences; }
    int committedReferences = 0;   // the record's reference writes that were committed
};

// Stands in for the start of the transfer program: counts the starts by direction and reads,
// at each start, what a second connection sees committed (the file rows and task rows).
class TransferSpy
{
public:
    TransferSpy();
    ~TransferSpy();
    QList<int> starts;
    QStringList committedAtStart;   // "files=<n> tasks=<n>" seen from the second connection
};

// Records what would have been handed to the desktop; refuses everything when told to.
class RecordingOpener : public ShellOpener
{
public:
    RecordingOpener() { setShellOpener(this); }
    ~RecordingOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        opened << url.toLocalFile();
        return accept;
    }
    QStringList opened;
    bool accept = true;
};

// Records the tray balloons.
class RecordingBalloon : public BalloonNotifier
{
public:
    RecordingBalloon() { setBalloonNotifier(this); }
    ~RecordingBalloon() override { setBalloonNotifier(nullptr); }
    void ShowBalloon(int timeOut, const QString &title, const QString &text, int iconCode) override
    {
        shown << QStringLiteral("%1|%2|%3|%4").arg(timeOut).arg(title, text).arg(iconCode);
    }
    QStringList shown;
};
