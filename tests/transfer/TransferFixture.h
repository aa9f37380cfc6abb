#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The database and cache folders of the transfer tests: a database made by SchemaCreator on
// the program's connection (currentConnection()), with the file and task rows that the tests
// write themselves, as Quorvel's stored files would, and cache files written by hand.
class TransferFixture
{
public:
    // Opens the test database of the engine ("sqlite" or "postgres") as the program's
    // connection, creating it with the schema the first time; name tells test executables apart.
    bool use(const QString &engine, const QString &name);
    // Removes every task and file row.
    bool clear();
    int provider() const;

    // A file row; its id, 0 on failure. preview and original are blobs (QByteArray) or NULL.
    int addFile(const QString &subFolder, const QString &fileName, int uploadStatus,
                const QVariant &preview = QVariant(), const QVariant &original = QVariant());
    // A task row; its id, 0 on failure. createdOn is date-time digits.
    int addTask(int taskType, const QString &machineID, int objectID, int status,
                qint64 createdOn = 20240101120000);
    int taskStatus(int taskID) const;
    int uploadStatus(int fileID) const;
    // A blob column of a file row; a null QByteArray for NULL.
    QByteArray content(int fileID, const QString &column) const;
    qint64 modifiedOn(int fileID) const;

    // A reader of the states of a file row and of its tasks, "row=<fUploadStatus>
    // task=<taskStatus>[,<taskStatus>...]", for the database open now. It opens a connection of
    // its own for each call, so it may be called from any thread (a notice handler's).
    std::function<QString(int fileID)> stateReader() const;
    // A runner of single statements on the database open now, over a connection of its own for
    // each call, likewise usable from any thread; false when the statement failed.
    std::function<bool(const QString &sql)> statementRunner() const;

    // Two machine identifiers, as Quorvel makes them.
    static inline const QString machineA = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    static inline const QString machineB = QStringLiteral("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
    // Content of the size asked holding every byte value.
    static QByteArray everyByte(int size);
    // A cache name: n as 32 upper-case hexadecimal digits.
    static QString hexName(int n);
    // A fresh empty cache folder below the run's home, ending with "/".
    static QString newCacheRoot();
    // Writes a cache file (creating its sub folder); false on failure.
    static bool writeCacheFile(const QString &cacheRoot, const QString &subFolder, const QString &fileName,
                               const QString &extension, const QByteArray &bytes);
    // The bytes of a cache file; a null QByteArray when it does not exist.
    static QByteArray readCacheFile(const QString &cacheRoot, const QString &subFolder, const QString &fileName,
                                    const QString &extension);

private:
    // The connection values of the database open now, for connections on other threads.
    static QStringList connectionParams();
    // Opens a connection of that name from the values.
    static QSqlDatabase openFrom(const QStringList &params, const QString &name);
    static QString statesOf(const QStringList &params, int fileID);
    QVariant scalar(const QString &sql, const QVariantList &values) const;

    QString m_engine;
    QString m_sqlitePath;        // the database file of the local engine, once made
    bool m_serverMade = false;   // the server database, once made
    QString m_serverName;
};
