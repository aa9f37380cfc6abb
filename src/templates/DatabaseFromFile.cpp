#include "templates/DatabaseFromFile.h"

#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "common/qvApplication.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "system/Environment.h"

namespace {

enum : int {
    procCreateDatabaseFromTemplate = 2133,
    procRestoreDatabaseFromFile = 2134
};

const QString lineBreak = QStringLiteral("\r\n");
const QString databaseExtension = QStringLiteral(".ksdb");
// "_", the 14 digits of the time stamp and ".bak" end every backup's name.
constexpr int backupSuffixLength = 19;
constexpr int maxDatabaseNameLength = 40;

bool openTemplateGallery = false;

const QString otherMachinesNote()
{
    return QStringLiteral("Do not forget to update database connection settings on other client machines, ") + lineBreak
           + QStringLiteral("else they may fail to connect or may continue to connect to the older database.");
}

void reportFailure(const QString &headline, const QString &reason)
{
    ShowMessageBox(headline + lineBreak + lineBreak + reason, 2, 0, QStringLiteral("File System Error"), ibrOk);
}

// A name that stays a file of the database folder: no separator, no "..", no leading "." and no
// control character.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Points the connection at a local database file and saves the connection settings. When the
// settings cannot be written, the connection keeps pointing where it did: a reconnect then opens
// the database that was open, as the next start will.
bool pointSettingsAt(dbConnection &conn, const QString &dataRoot, const QString &fileName, const QString &password)
{
    const dbConnection::LocalFileSettings before = conn.localFileSettings();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = fileName;
    conn.sLocalPass = password;
    if (conn.SaveConnectionInfo() == 1)
        return true;
    conn.setLocalFileSettings(before);
    return false;
}

} // namespace

bool bOpenTemplateGallery()
{
    return openTemplateGallery;
}

void setOpenTemplateGallery(bool open)
{
    openTemplateGallery = open;
}

int CreateDatabaseFromTemplate()
{
    TraceProcedure(procCreateDatabaseFromTemplate);
    const qvApplication &app = currentApplication();
    const QString source = programDataFolder() + QStringLiteral("dbtemplates/") + app.sTplName() + databaseExtension;
    const QString dataRoot = dataRootFolder();
    const QString fileName = app.sDBname() + databaseExtension;
    const QString target = dataRoot + QStringLiteral("db/") + fileName;

    dbConnection &conn = currentConnection();
    if (FileExists(target)) {
        QString existing = target;
        conn.CreateDatabaseBackup(existing);
    }
    QString message;
    if (CopyFileChecked(source, target, message) != 1) {
        reportFailure(QStringLiteral("Could not create new database!"), message);
        return -1;
    }
    // Settings that still name the old database would open it again on the next run.
    if (!pointSettingsAt(conn, dataRoot, fileName, currentDatabase().GetDefaultDatabasePassword())) {
        reportFailure(QStringLiteral("Could not create new database!"), lastErrorText());
        return -1;
    }
    ShowMessageBox(QStringLiteral("New database created successfully") + lineBreak + lineBreak + otherMachinesNote(), 0, 0,
                   QStringLiteral("Info"), ibrOk);
    setOpenTemplateGallery(true);
    return 1;
}

int RestoreDatabaseFromFile(const QString &sBackupFilePath)
{
    TraceProcedure(procRestoreDatabaseFromFile);
    const QString backupName = GetPathLastPart(sBackupFilePath);
    PromptRequest request;
    request.kind = PromptKind::TextInput;
    request.title = QStringLiteral("Select Database Name");
    request.message = QStringLiteral("Database Name:");
    request.defaultText = backupName.left(std::max<qsizetype>(0, backupName.size() - backupSuffixLength));
    request.context = maxDatabaseNameLength;
    request.inputBoxWidth = 2500;
    const PromptAnswer answer = promptInterface().ask(request);
    const QString entered = answer.text.trimmed();
    if (answer.result != ibrOkValue || entered.isEmpty())
        return 0;
    const QString name = RemoveExtension(entered);
    // The restored file always lies in the database folder.
    if (!isPlainFileName(entered) || !isPlainFileName(name)) {
        ShowMessageBox(QStringLiteral("Invalid database name!"), 1, 0, QStringLiteral("Warning"), ibrOk);
        return 0;
    }

    dbConnection &conn = currentConnection();
    const QString target = conn.sLocalDBFolder + name + databaseExtension;
    if (FileExists(target)) {
        const QString warning = QStringLiteral("WARNING! The database file \"") + name
                                + QStringLiteral("\" you entered already exists. Overwrite?") + lineBreak
                                + QStringLiteral("Do not proceed if you have valuable information on existing database.");
        if (ShowMessageBox(warning, 1, 5, QStringLiteral("Warning"), ibrCustom2, false, false,
                           {QStringLiteral("Overwrite"), QStringLiteral("Cancel")})
            != ibrCustom1)
            return 0;
    }
    QString message;
    if (CopyFileChecked(sBackupFilePath, target, message) != 1) {
        reportFailure(QStringLiteral("Could not restore database backup!"), message);
        return -1;
    }
    if (!pointSettingsAt(conn, conn.sLocalDataRootFolder, name + databaseExtension, conn.sLocalPass)) {
        reportFailure(QStringLiteral("Could not restore database backup!"), lastErrorText());
        return -1;
    }
    // The active users of the database that was open: with others working on it, their machines
    // still point at the old file.
    QString success = QStringLiteral("New database created successfully");
    if (currentDatabase().GetActiveUserCount() >= 2)
        success += lineBreak + lineBreak + otherMachinesNote();
    ShowMessageBox(success, 0, 0, QStringLiteral("Info"), ibrOk);
    return 1;
}
