/*
 * Builds a small database with two catalogs and hands tests the means to make files and read rows
 * back. CatalogBuilder adds the catalogs, fields and records, after which the model is reloaded so
 * that docsScan and notesAttach can find their fields; open must therefore come first. The row
 * helpers query KS_sysFiles and KS_sysTasks over the program's own connection, while TransferSpy
 * uses a second one to see what is already committed when a transfer starts.
 */
#include "FilesFixture.h"

#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "TestConnection.h"

#include "common/BackgroundTransferHook.h"
#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

namespace FilesFixture {

namespace {
// Matches on database names, not display names, among the columns the model holds at that moment.
// Null entries and columns without a parent table are skipped, and no match gives nullptr.
dbColumn *fieldByName(const QString &table, const QString &column)
{
    for (dbColumn *field : allColumnsByID()) {
        if (field && field->parentTable && field->parentTable->dbName == table && field->colDBname == column)
            return field;
    }
    return nullptr;
}
} // namespace

bool open(const QString &engine, const QString &dataRoot)
{
    // A server database of its own for each test program (they run side by side).
    if (!EmptyDatabase::open(engine, dataRoot, QCoreApplication::applicationName().toLower()))
        return false;
    QString error;
    CatalogBuilder b(&error);
    const QString D = QStringLiteral("KT_Docs"), N = QStringLiteral("KT_Notes");
    // The chain stops at the first step that fails. Its order matters: a field names the table of
    // a catalog added before it, and the INSERT statements need the physical tables.
    const bool ok = b.addCatalog(QStringLiteral("Doc"), QStringLiteral("Docs"), D)
                    && b.addField(D, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                    && b.addField(D, QStringLiteral("Scan"), QStringLiteral("KC_Scan"), 60)
                    && b.addCatalog(QStringLiteral("Note"), QStringLiteral("Notes"), N)
                    && b.addField(N, QStringLiteral("Title"), QStringLiteral("KC_Title"), 1)
                    && b.addField(N, QStringLiteral("Attach"), QStringLiteral("KC_Attach"), 60)
                    && b.createPhysicalTables()
                    && CatalogBuilder::run({QStringLiteral("INSERT INTO KT_Docs (KC_Name, sysModifiedOn) VALUES ('one', '20200101000000')"),
                                            QStringLiteral("INSERT INTO KT_Docs (KC_Name, sysModifiedOn) VALUES ('two', '20200101000000')"),
                                            QStringLiteral("INSERT INTO KT_Notes (KC_Title) VALUES ('note')")},
                                           &error);
    if (!ok) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    // The model is reloaded because the catalogs were added after the database was opened. The two
    // lookups make open fail when a field did not arrive, so tests need not check for null.
    return currentDatabase().ReloadTableStructures() == statusDone && docsScan() && notesAttach();
}

dbColumn *docsScan()
{
    return fieldByName(QStringLiteral("KT_Docs"), QStringLiteral("KC_Scan"));
}

dbColumn *notesAttach()
{
    return fieldByName(QStringLiteral("KT_Notes"), QStringLiteral("KC_Attach"));
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as failure, while empty content succeeds because 0 bytes equal size 0.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool writePicture(const QString &path, int width, int height)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill gives the picture a known content.
    picture.fill(QColor(40, 120, 200));
    return picture.save(path);
}

QByteArray readFile(const QString &path)
{
    // An empty path, a file that cannot be opened and an empty file all give the same empty
    // result.
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fileRow(int fileID, const QStringList &columns)
{
    // The column names go into the SQL as they are. Asking for fStoreMode and fIsShared of a row
    // holding 2 and 0 gives "2|0".
    const SqlResult result = currentConnection().Execute(
        QStringLiteral("SELECT %1 FROM KS_sysFiles WHERE ID = %2").arg(columns.join(QStringLiteral(", "))).arg(fileID));
    if (result.rowCount() < 1)
        return QString();
    QStringList values;
    for (int c = 0; c < columns.size(); ++c)
        values << result.value(c, 0).toString();
    return values.join(QLatin1Char('|'));
}

QString tasks(int fileID)
{
    const SqlResult result = currentConnection().Execute(
        QStringLiteral("SELECT taskType, taskMachineID, taskStatus FROM KS_sysTasks WHERE taskObjectID = %1 ORDER BY ID")
            .arg(fileID));
    QStringList rows;
    for (int r = 0; r < result.rowCount(); ++r)
        rows << QStringLiteral("%1/%2/%3").arg(result.value(0, r).toString(), result.value(1, r).toString(),
                                              result.value(2, r).toString());
    return rows.join(QLatin1Char(' '));
}

QString value(const QString &sql)
{
    return CatalogBuilder::value(sql);
}

QString newBaseName()
{
    // Id128 leaves out braces and hyphens, and its lower-case digits are then raised to upper
    // case.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

} // namespace FilesFixture

TransferSpy::TransferSpy()
{
    // The lambda keeps a pointer to this spy, so the hook may not outlive it.
    setStartBackgroundTransferHook([this](int taskType) {
        starts << taskType;
        // A separate connection does not see rows that the program's connection has written but
        // not yet committed.
        dbConnection second;
        TestConnection::pointAtOpenDatabase(second);
        if (second.ConnectDB() != statusDone) {
            // A failed connection also adds an entry, which keeps committedAtStart in step with
            // starts, index by index.
            committedAtStart << QStringLiteral("no connection");
            return 1;
        }
        const SqlResult files = second.Execute(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles"));
        const SqlResult tasks = second.Execute(QStringLiteral("SELECT COUNT(*) FROM KS_sysTasks"));
        committedAtStart << QStringLiteral("files=%1 tasks=%2").arg(files.value(0, 0).toString(), tasks.value(0, 0).toString());
        second.DisconnectDB();
        return 1;
    });
}

TransferSpy::~TransferSpy()
{
    // An empty function replaces the lambda before its captured pointer goes stale.
    setStartBackgroundTransferHook({});
}
