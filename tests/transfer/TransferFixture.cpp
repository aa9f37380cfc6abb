/*
 * Gives transfer tests a database to work on, rows to put in it, and cache files on disk. A test
 * first calls use(), which points the shared current connection at an SQLite or PostgreSQL
 * database; the row helpers then insert and read through that connection. The readers and runners
 * handed out as std::function objects open short-lived connections of their own from a copied
 * parameter list instead. The cache helpers touch only the file system and agree with each other
 * on how a path is built.
 */
#include "TransferFixture.h"

#include "TestConnection.h"
#include "TestEnvironment.h"
#include "TestPg.h"

#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "templates/SchemaCreator.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

const QString serverAdminPassword = QStringLiteral("Adm1n pass");

// Binds the values by position, so their order must match the question marks in the SQL. On
// success the query stands before its first row, and the caller has to call next() before reading
// a value.
bool execBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql)) {
        qWarning("%s", qPrintable(q.lastError().text()));
        return false;
    }
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (!q.exec()) {
        qWarning("%s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// An insert that returns the new row's ID; 0 on failure.
int insertReturningId(const QString &sql, const QVariantList &values)
{
    // The RETURNING clause is appended to the text as given, so the statement passed in must not
    // end with a semicolon.
    QSqlQuery q(currentConnection().database());
    if (!execBound(q, sql + QStringLiteral(" RETURNING ID"), values) || !q.next())
        return 0;
    return q.value(0).toInt();
}

} // namespace

// Creates the database for an engine on the first successful call and only reconnects to it on
// later ones, so a test can switch between engines without losing either database. On a reconnect
// the name argument is ignored. The engine is stored before anything can fail, so provider()
// reports the requested engine even when this returns false.
bool TransferFixture::use(const QString &engine, const QString &name)
{
    m_engine = engine;
    dbConnection &conn = currentConnection();
    const bool server = engine == QLatin1String("postgres");
    const bool made = server ? m_serverMade : !m_sqlitePath.isEmpty();
    if (made) {
        conn.DisconnectDB();
        // Results cached from the database being left must not answer queries meant for the one
        // about to be opened.
        QueryResultCache::clear();
        if (server) {
            const TestPg::Params p = TestPg::params();
            conn.dbProvider = 2;
            conn.sRemoteHostName = p.host;
            conn.sRemotePort = QString::number(p.port);
            conn.sRemoteDBName = m_serverName;
            conn.sRemoteUname = p.user;
            conn.sRemotePass = p.password;
        } else {
            conn.dbProvider = 1;
            conn.setLocalDataPath(QvTest::homeFolder() + QStringLiteral("/data/"));
            // The connection takes the folder and the file name separately, so the stored full
            // path is cut down to its last part.
            conn.sLocalDBName = QFileInfo(m_sqlitePath).fileName();
        }
        return conn.ConnectDB(false) == 1;
    }
    const QString dataRoot = QvTest::homeFolder() + QStringLiteral("/data/");
    if (!TestConnection::openNew(engine, dataRoot, name))
        return false;
    SchemaCreator creator;
    if (creator.CreateEmptyDatabase(server ? serverAdminPassword : QString()) != 1) {
        qWarning("%s", qPrintable(creator.lastError()));
        return false;
    }
    // Remembered only after the schema exists, so a failed creation is tried again by the next
    // call instead of being taken for a finished database.
    if (server) {
        m_serverMade = true;
        m_serverName = conn.sRemoteDBName;
    } else {
        m_sqlitePath = conn.getLocalDBfullPath();
    }
    return true;
}

// Empties the tasks first, then the files; if the first delete fails, the second is not run and
// the file rows stay. The databases themselves are kept for reuse.
bool TransferFixture::clear()
{
    QSqlQuery q(currentConnection().database());
    return q.exec(QStringLiteral("DELETE FROM KS_sysTasks")) && q.exec(QStringLiteral("DELETE FROM KS_sysFiles"));
}

// Uses the same numbers that use() assigns to dbProvider.
int TransferFixture::provider() const
{
    return m_engine == QLatin1String("postgres") ? 2 : 1;
}

int TransferFixture::addFile(const QString &subFolder, const QString &fileName, int uploadStatus,
                             const QVariant &preview, const QVariant &original)
{
    // An absent blob is bound as a null that still carries the byte array type, so the driver sees
    // a binary NULL rather than an untyped value.
    auto blob = [](const QVariant &v) { return v.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : v; };
    return insertReturningId(
        QStringLiteral("INSERT INTO KS_sysFiles (sysCreatedOn, sysModifiedOn, fOrigFileName, fDataSubFolder,"
                       " fDataFileName, fStoreMode, fUploadStatus, fBinPreview, fBinOriginal)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {qint64(20240101120000), qint64(20230505050505), QStringLiteral("file.bin"), subFolder, fileName, 3,
         uploadStatus, blob(preview), blob(original)});
}

int TransferFixture::addTask(int taskType, const QString &machineID, int objectID, int status, qint64 createdOn)
{
    return insertReturningId(
        QStringLiteral("INSERT INTO KS_sysTasks (sysCreatedOn, taskType, taskMachineID, taskObjectID, taskStatus)"
                       " VALUES (?, ?, ?, ?, ?)"),
        {createdOn, taskType, machineID, objectID, status});
}

// Returns the first column of the first row. An invalid variant means that the query failed or
// found no row, whereas a NULL column gives a valid variant that is null; the status readers below
// depend on that difference.
QVariant TransferFixture::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(currentConnection().database());
    if (!execBound(q, sql, values) || !q.next())
        return QVariant();
    return q.value(0);
}

// Gives -1 when there is no such row, while a NULL status reads as 0.
int TransferFixture::taskStatus(int taskID) const
{
    const QVariant v = scalar(QStringLiteral("SELECT taskStatus FROM KS_sysTasks WHERE ID=?"), {taskID});
    return v.isValid() ? v.toInt() : -1;
}

int TransferFixture::uploadStatus(int fileID) const
{
    const QVariant v = scalar(QStringLiteral("SELECT fUploadStatus FROM KS_sysFiles WHERE ID=?"), {fileID});
    return v.isValid() ? v.toInt() : -1;
}

// The column name is joined into the SQL because an identifier cannot be bound as a value. A
// missing row, a failed query and a NULL column all come back as a null byte array.
QByteArray TransferFixture::content(int fileID, const QString &column) const
{
    const QVariant v = scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM KS_sysFiles WHERE ID=?"),
                              {fileID});
    return v.isNull() ? QByteArray() : v.toByteArray();
}

qint64 TransferFixture::modifiedOn(int fileID) const
{
    return scalar(QStringLiteral("SELECT sysModifiedOn FROM KS_sysFiles WHERE ID=?"), {fileID}).toLongLong();
}

// The order of this list is a contract with openFrom(), which reads the entries by index; change
// both together.
QStringList TransferFixture::connectionParams()
{
    const QSqlDatabase source = currentConnection().database();
    return {source.driverName(), source.databaseName(), source.connectOptions(), source.hostName(),
            QString::number(source.port()), source.userName(), source.password()};
}

QSqlDatabase TransferFixture::openFrom(const QStringList &params, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(params.at(0), name);
    db.setDatabaseName(params.at(1));
    db.setConnectOptions(params.at(2));
    db.setHostName(params.at(3));
    db.setPort(params.at(4).toInt());
    db.setUserName(params.at(5));
    db.setPassword(params.at(6));
    if (!db.open())
        qWarning("%s", qPrintable(db.lastError().text()));
    return db;
}

// The parameters are copied now, so the reader stays with the database that is current at this
// moment even if use() switches later. Holding plain strings also lets it run on another thread,
// where Qt does not allow the main connection to be used.
std::function<QString(int fileID)> TransferFixture::stateReader() const
{
    const QStringList params = connectionParams();
    return [params](int fileID) { return statesOf(params, fileID); };
}

// Describes a file and its tasks in one string, such as "row=2 task=0,1" for upload status 2 and
// two tasks in ID order. With no rows at all it gives "row=none task=".
QString TransferFixture::statesOf(const QStringList &params, int fileID)
{
    // A fresh name for each call keeps simultaneous calls from replacing each other's connection.
    const QString name = QStringLiteral("states-") + QUuid::createUuid().toString(QUuid::Id128);
    QString states;
    {
        QSqlDatabase db = openFrom(params, name);
        {
            QSqlQuery q(db);
            execBound(q, QStringLiteral("SELECT fUploadStatus FROM KS_sysFiles WHERE ID=?"), {fileID});
            states = QStringLiteral("row=") + (q.next() ? q.value(0).toString() : QStringLiteral("none"));
            execBound(q, QStringLiteral("SELECT taskStatus FROM KS_sysTasks WHERE taskObjectID=? ORDER BY ID"),
                      {fileID});
            QStringList tasks;
            while (q.next())
                tasks << q.value(0).toString();
            states += QStringLiteral(" task=") + tasks.join(QLatin1Char(','));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return states;
}

// Like stateReader(), fixes the target database when it is called, then runs each statement on a
// new connection. The result is false if preparing or executing fails.
std::function<bool(const QString &sql)> TransferFixture::statementRunner() const
{
    const QStringList params = connectionParams();
    return [params](const QString &sql) {
        const QString name = QStringLiteral("runner-") + QUuid::createUuid().toString(QUuid::Id128);
        bool ok = false;
        {
            QSqlDatabase db = openFrom(params, name);
            {
                QSqlQuery q(db);
                ok = execBound(q, sql, {});
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    };
}

QByteArray TransferFixture::everyByte(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Since 7 is odd, each full block of 256 bytes holds every byte value once. The i / 256 term
    // shifts each block by one, so blocks differ: index 0 gives 0, index 256 gives 1793 & 0xFF =
    // 1. Misplaced or swapped neighbouring blocks therefore show up in a comparison.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

QString TransferFixture::hexName(int n)
{
    // Pads with zeros to 32 hex digits, so 255 becomes thirty zeros followed by FF.
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0')).toUpper();
}

QString TransferFixture::newCacheRoot()
{
    static int count = 0;
    // The counter separates roots within one run and the random part separates runs. The trailing
    // slash is needed because the cache file helpers append the subfolder directly.
    const QString root = QvTest::homeFolder() + QStringLiteral("/cache%1-%2/")
                                                    .arg(++count)
                                                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    QDir().mkpath(root);
    return root;
}

bool TransferFixture::writeCacheFile(const QString &cacheRoot, const QString &subFolder, const QString &fileName,
                                     const QString &extension, const QByteArray &bytes)
{
    if (!QDir().mkpath(cacheRoot + subFolder))
        return false;
    // The extension is appended as it is, so it must bring its own dot. A short write counts as
    // failure.
    QFile file(cacheRoot + subFolder + QLatin1Char('/') + fileName + extension);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray TransferFixture::readCacheFile(const QString &cacheRoot, const QString &subFolder, const QString &fileName,
                                          const QString &extension)
{
    QFile file(cacheRoot + subFolder + QLatin1Char('/') + fileName + extension);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    // Keeps an empty file apart from one that could not be opened: the first gives an empty but
    // non-null array, the second a null one.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}
