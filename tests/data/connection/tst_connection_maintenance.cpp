// The rules of the maintenance dialog without its window: the connection values against the
// settings file, the lists of backups and database files, the database figures, and the two
// ways to put a database file in place (a new one from the template, a restored backup).

#include "MigrationFixture.h"
#include "PromptResponder.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/ConnectAndLoginHook.h"
#include "common/ErrorReporter.h"
#include "common/GlobalConstants.h"
#include "common/PathHelpers.h"
#include "common/Trace.h"
#include "data/connection/BackupList.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/DatabaseFileList.h"
#include "data/connection/dbConnection.h"
#include "data/model/ConnectionSettings.h"
#include "data/model/DatabaseInformation.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "templates/DatabaseFromFile.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Reads with an empty default, so a key that is missing and one stored as empty text look the same
// to the tests. With protectedValue the pass phrase goes along and the plain text that was saved
// comes back; without it a protected value must not be compared through this helper.
QString connectionValue(const char *name, bool protectedValue = false)
{
    return protectedValue ? GetRegistrySetting(QString::fromLatin1(name), QString(), dbConnection::regProfileBranch(),
                                               ProtectedValuePassPhrase(), true)
                          : GetRegistrySetting(QString::fromLatin1(name), QString(), dbConnection::regProfileBranch());
}

// The stored text itself, as the settings file holds it.
QString storedText(const char *name)
{
    // A QSettings of its own goes past GetRegistrySetting, so a test can see whether a value was
    // enciphered or written as plain text. A missing key gives an empty string here too.
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(dbConnection::regProfileBranch() + QLatin1Char('/') + QString::fromLatin1(name)).toString();
}

// Keeps the order in which the dialogs came up, so one comparison against a list checks how many
// there were, which ones and in what order.
QStringList titlesAsked(const PromptResponder &responder)
{
    QStringList titles;
    for (const PromptRequest &request : responder.asked())
        titles << request.title;
    return titles;
}

// Creates or replaces a file together with its missing parent folders. The default content is one
// byte, so the file is neither empty nor a database. By default a failed QVERIFY marks the test as
// failed but returns from this helper alone; the caller goes on.
void touch(const QString &path, const QByteArray &content = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// QFile can set a time only on an open file, and ReadWrite opens it without cutting its content,
// which WriteOnly would do. Call it after the content is written, because a later write sets the
// time to now again.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
// Comparisons with a non-empty literal therefore also prove that the file is there.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points XDG_CONFIG_HOME below a regular file while it lives: no setting can be written.
class UnwritableSettings
{
public:
    // The old value is taken in the initialiser, before the variable is replaced. The new path
    // leads through a regular file, so creating the settings folder fails for every user, root
    // included, which removed write permissions would not achieve. Create the object after the
    // values a test needs have been loaded or saved.
    explicit UnwritableSettings(const QString &blocker) : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        QFile file(blocker);
        if (file.open(QIODevice::WriteOnly))
            file.write("a file, not a folder");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
    }
    // Runs on an early return from a failed check as well, so the following tests find their
    // settings file again. A variable that was unset comes back as an empty one, because qgetenv
    // does not tell the two apart.
    ~UnwritableSettings() { qputenv("XDG_CONFIG_HOME", m_old); }

private:
    QByteArray m_old;
};

} // namespace

// The tests work on state shared by the whole process: the current connection, the data root, the
// backup folder, the user list and the settings file. QTest calls init() before each test function
// and each data row, which is what keeps them independent of one another. State that init() does
// not reset, such as the template gallery flag, has to be put back by the test that changes it.
class tst_connection_maintenance : public QObject
{
    Q_OBJECT

private:
    // Holds the data roots of all rounds and removes them from the disk when the test object is
    // destroyed.
    QTemporaryDir m_root;
    // Ends with a slash, since the tests append names such as "db/norbdb.ksdb" directly. It is set
    // anew for each round by init().
    QString m_dataRoot;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        setDisplayBugReports(false);
    }

    void init()
    {
        // Every test starts from an empty settings file and a fresh data root.
        QFile::remove(settingsFilePath());
        // The counter outlives the call, so the rounds get data1/, data2/ and so on. Tests that
        // compare whole folder listings rely on this: a file from an earlier round would appear in
        // their lists.
        static int round = 0;
        m_dataRoot = m_root.path() + QStringLiteral("/data%1/").arg(++round);
        setDataRootFolder(m_dataRoot);
        // The folders have to exist before a test runs, as QFile::copy into db/ does not create
        // its target folder.
        QVERIFY(CreateDataFolders(m_dataRoot) == 1);
        setDbBackupFolder(QString());
        // The restore looks at the active users to decide on its note about other machines, so
        // users left by an earlier test would change the message.
        allUsersByID().Clear();
        dbConnection &conn = currentConnection();
        // The current connection is one object for the whole run. It is closed before its folder
        // and file name change, and the cached query results go with it, so that nothing of the
        // previous round's database carries over.
        conn.DisconnectDB();
        QueryResultCache::clear();
        conn.dbProvider = 1;
        conn.setLocalDataPath(m_dataRoot);
        conn.sLocalDBName = QStringLiteral("norbdb.ksdb");
    }

    // ---- connection values ---------------------------------------------------------------

    void loadGivesTheDefaults()
    {
        // The settings file was just removed, so everything read here is a default. The data
        // folder comes from the current data root, and the file name is shown without its
        // extension: "norbdb" for the connection's "norbdb.ksdb". The local provider starts with a
        // default password, the server with none.
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        QCOMPARE(settings.provider, 1);
        QCOMPARE(settings.dataFolder, m_dataRoot);
        QVERIFY(settings.showsDefaultDataFolder());
        QCOMPARE(settings.databaseFile, QStringLiteral("norbdb"));
        QCOMPARE(settings.port, QStringLiteral("5432"));
        QCOMPARE(settings.serviceName, QString());
        QCOMPARE(settings.userName, QString());
        QCOMPARE(settings.rememberedPassword(1), dbConnection::DefaultLocalPassword());
        QCOMPARE(settings.rememberedPassword(2), QString());
    }

    // A save writes the chosen provider's values (the protected ones enciphered) and a load
    // reads back exactly what was saved.
    void saveAndLoadRoundTrip_data()
    {
        QTest::addColumn<int>("provider");
        QTest::newRow("local") << 1;
        QTest::newRow("server") << 2;
    }

    // Fields of both providers are filled in, but the save may write those of the chosen one
    // alone. The other provider's keys are therefore expected to be empty, while the provider and
    // the data folder are written in both rows.
    void saveAndLoadRoundTrip()
    {
        QFETCH(int, provider);
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.provider = provider;
        settings.dataFolder = m_dataRoot + QStringLiteral("custom folder/");
        settings.databaseFile = QStringLiteral("Sales 2024");
        settings.hostName = QStringLiteral("db.example");
        settings.serviceName = QStringLiteral("SQLEXPRESS");
        settings.port = QStringLiteral("6543");
        settings.databaseName = QStringLiteral("quorvel");
        settings.userName = QStringLiteral("o'neil");
        // Called after the provider is set, because the typed password is filed under the provider
        // chosen at that moment. The quotes and the blank check that such characters survive
        // enciphering and reading back.
        settings.PasswordFieldLeft(QStringLiteral("p@ss 'word'"));
        PromptResponder responder;
        QCOMPARE(settings.Save(), 1);
        QCOMPARE(responder.asked().size(), 0);

        QCOMPARE(connectionValue("Provider"), QString::number(provider));
        QCOMPARE(connectionValue("LocalDataFolder"), m_dataRoot + QStringLiteral("custom folder/"));
        // Nothing in the test created this folder: the save makes the new data folder together
        // with its backup folder.
        QVERIFY(QFileInfo(m_dataRoot + QStringLiteral("custom folder/backup")).isDir());
        if (provider == 1) {
            // The extension is left off in the field and added by the save: "Sales 2024" is stored
            // as "Sales 2024.ksdb".
            QCOMPARE(connectionValue("LocalDBName"), QStringLiteral("Sales 2024.ksdb"));
            QCOMPARE(connectionValue("LocalDBPass", true), QStringLiteral("p@ss 'word'"));
            // The comparison before reads the value through the pass phrase and would also succeed
            // if it were stored in the open. This one looks at the raw text, where a readable part
            // of the password must not turn up.
            QVERIFY(!storedText("LocalDBPass").contains(QStringLiteral("word")));
            QCOMPARE(connectionValue("RemoteHostName"), QString());
            QCOMPARE(connectionValue("RemoteDBPass", true), QString());
        } else {
            QCOMPARE(connectionValue("LocalDBName"), QString());
            QCOMPARE(connectionValue("RemoteHostName"), QStringLiteral("db.example"));
            QCOMPARE(connectionValue("RemoteServiceName"), QStringLiteral("SQLEXPRESS"));
            QCOMPARE(connectionValue("RemotePort"), QStringLiteral("6543"));
            QCOMPARE(connectionValue("RemoteDBName"), QStringLiteral("quorvel"));
            QCOMPARE(connectionValue("RemoteUname", true), QStringLiteral("o'neil"));
            QCOMPARE(connectionValue("RemoteDBPass", true), QStringLiteral("p@ss 'word'"));
            QVERIFY(!storedText("RemoteDBPass").contains(QStringLiteral("word")));
            QCOMPARE(connectionValue("LocalDBPass", true), QString());
        }

        // A second object, so that the values can come from the settings file alone and not from
        // the memory of the one that saved them.
        ConnectionSettings read;
        read.LoadConnectionSettings();
        QCOMPARE(read.provider, provider);
        QCOMPARE(read.dataFolder, settings.dataFolder);
        QVERIFY(!read.showsDefaultDataFolder());
        QCOMPARE(read.rememberedPassword(provider), QStringLiteral("p@ss 'word'"));
        if (provider == 2) {
            QCOMPARE(read.hostName, QStringLiteral("db.example"));
            QCOMPARE(read.userName, QStringLiteral("o'neil"));
            QCOMPARE(read.port, QStringLiteral("6543"));
        }
    }

    // One remembered password per provider: an empty field keeps the stored one, a typed one
    // belongs to the provider chosen when it was typed, and the local file password never
    // becomes the server's.
    void passwordsStayWithTheirProvider()
    {
        // Stored before the load, as if by an earlier run, so that the settings object knows the
        // server password from the file and not from typing.
        QCOMPARE(SaveRegistrySetting(QStringLiteral("RemoteDBPass"), QStringLiteral("server secret"),
                                     dbConnection::regProfileBranch(), ProtectedValuePassPhrase(), 16),
                 1);
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.provider = 2;
        settings.hostName = QStringLiteral("h");
        // Leaving the field empty means "no change", not "no password": the save that follows must
        // write the stored one back or leave it alone.
        settings.PasswordFieldLeft(QString());
        QCOMPARE(settings.Save(), 1);
        QCOMPARE(connectionValue("RemoteDBPass", true), QStringLiteral("server secret"));

        // A password typed for the local file is not the server's.
        settings.provider = 1;
        settings.PasswordFieldLeft(QStringLiteral("file secret"));
        settings.provider = 2;
        // The password was typed while the local provider was chosen, but the save runs with the
        // server. It writes the server's values only, so the typed text reaches neither
        // RemoteDBPass nor, at this point, LocalDBPass.
        QCOMPARE(settings.Save(), 1);
        QCOMPARE(connectionValue("RemoteDBPass", true), QStringLiteral("server secret"));
        QCOMPARE(connectionValue("LocalDBPass", true), QString());

        settings.provider = 1;
        settings.PasswordFieldLeft(QStringLiteral("file secret"));
        QCOMPARE(settings.Save(), 1);
        QCOMPARE(connectionValue("LocalDBPass", true), QStringLiteral("file secret"));
        QCOMPARE(connectionValue("RemoteDBPass", true), QStringLiteral("server secret"));

        settings.provider = 2;
        settings.PasswordFieldLeft(QStringLiteral("new server secret"));
        // Checked before the save: typing a password for the server must not touch the one
        // remembered for the local file.
        QCOMPARE(settings.rememberedPassword(1), QStringLiteral("file secret"));
        QCOMPARE(settings.Save(), 1);
        QCOMPARE(connectionValue("RemoteDBPass", true), QStringLiteral("new server secret"));
        QCOMPARE(connectionValue("LocalDBPass", true), QStringLiteral("file secret"));
    }

    // "Local" without a file, or no provider: "Missing Fields", and nothing is written.
    void missingFieldsWriteNothing_data()
    {
        QTest::addColumn<int>("provider");
        QTest::newRow("local without a file") << 1;
        QTest::newRow("no provider") << 0;
    }

    // One settings object is asked to save and then to test, and both refuse with the same dialog,
    // hence two answers. Save returns 0 for this refusal, while -1 stands for a save that was
    // tried and failed.
    void missingFieldsWriteNothing()
    {
        QFETCH(int, provider);
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.provider = provider;
        // The load has filled in "norbdb", so the field must be emptied for the local row to lack
        // anything. In the other row provider 0 is already reason enough to refuse.
        settings.databaseFile.clear();
        PromptResponder responder;
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        QCOMPARE(settings.Save(), 0);
        QVERIFY(!settings.Test());
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Missing Fields"), QStringLiteral("Missing Fields")}));
        QCOMPARE(responder.asked().constFirst().message, QStringLiteral("Please complete the missing connection parameters."));
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
    }

    // A data folder that cannot be made is told, then the failed save; the values are written
    // all the same.
    void invalidDataFolderStillWritesTheValues()
    {
        // A regular file where a parent folder should be makes the folder impossible to create,
        // whatever rights the test runs with.
        const QString blocker = m_dataRoot + QStringLiteral("plain-file");
        touch(blocker);
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.dataFolder = blocker + QStringLiteral("/data/");
        settings.databaseFile = QStringLiteral("kept");
        PromptResponder responder;
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        // The failure of the folder does not stop the save: the result is -1 and two dialogs come
        // up, yet the provider, the folder and the file name checked below are in the settings
        // file.
        QCOMPARE(settings.Save(), -1);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Invalid Data Folder"), QStringLiteral("Error Save Settings")}));
        QCOMPARE(responder.asked().at(0).message,
                 QStringLiteral("Could not write to the selected data folder!\r\nMake sure that you have write permissions "
                                "to this folder\r\n")
                     + settings.dataFolder);
        QCOMPARE(responder.asked().at(1).message, QStringLiteral("Cannot update connection information!"));
        QCOMPARE(connectionValue("LocalDataFolder"), settings.dataFolder);
        QCOMPARE(connectionValue("Provider"), QStringLiteral("1"));
        QCOMPARE(connectionValue("LocalDBName"), QStringLiteral("kept.ksdb"));
        // The page keeps what was edited.
        QCOMPARE(settings.databaseFile, QStringLiteral("kept"));
    }

    // The backup folder follows a new data folder only when it was the open data folder's own.
    void backupFolderFollowsTheDataFolder_data()
    {
        QTest::addColumn<bool>("ownFolder");
        QTest::newRow("the open data folder's") << true;
        QTest::newRow("chosen elsewhere") << false;
    }

    // With the backup folder at the open data root's own backup/, saving the data folder "moved/"
    // takes it along to "moved/backup/". With "elsewhere/" it stays there, moved is false and no
    // dbBackupFolder preference is written.
    void backupFolderFollowsTheDataFolder()
    {
        QFETCH(bool, ownFolder);
        const QString elsewhere = m_dataRoot + QStringLiteral("elsewhere/");
        setDbBackupFolder(ownFolder ? currentConnection().sDefaultBackupFolder : elsewhere);
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.dataFolder = m_dataRoot + QStringLiteral("moved/");
        bool moved = false;
        QCOMPARE(settings.Save(&moved), 1);
        QCOMPARE(moved, ownFolder);
        const QString expected = ownFolder ? settings.dataFolder + QStringLiteral("backup/") : elsewhere;
        QCOMPARE(dbBackupFolder(), expected);
        QCOMPARE(GetPrefSetting(QStringLiteral("dbBackupFolder")), ownFolder ? expected : QString());

        // A save with the server provider leaves the backup folder alone.
        setDbBackupFolder(currentConnection().sDefaultBackupFolder);
        settings.provider = 2;
        // The same situation as in the first row, but with the server chosen: the data folder
        // still differs from the open one and the backup folder is still the open one's own. In
        // that row moved was true before this call, so the check also shows that the save sets it
        // to false itself.
        QCOMPARE(settings.Save(&moved), 1);
        QVERIFY(!moved);
        QCOMPARE(dbBackupFolder(), currentConnection().sDefaultBackupFolder);
    }

    // With a database loaded, the moved backup folder is also the global preference.
    void movedBackupFolderIsAGlobalPreference()
    {
        QVERIFY(MigrationFixture::makeSource(m_dataRoot, QStringLiteral("prefs.ksdb")));
        setDbBackupFolder(currentConnection().sDefaultBackupFolder);
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.dataFolder = m_dataRoot + QStringLiteral("other/");
        QCOMPARE(settings.Save(), 1);
        // Read from the database itself, with an empty fallback, so a value that went only to the
        // settings file would fail here.
        QCOMPARE(currentDatabase().ReadGlobalPrefFromDB(QStringLiteral("dbBackupFolder"), QString()),
                 m_dataRoot + QStringLiteral("other/backup/"));
        currentConnection().DisconnectDB();
    }

    // A reset writes the ten defaults as plain text after the question; the backup folder stays.
    void resetWritesTheDefaults()
    {
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.provider = 2;
        settings.hostName = QStringLiteral("h");
        settings.userName = QStringLiteral("u");
        settings.PasswordFieldLeft(QStringLiteral("pw"));
        // Saves server values first, so that the reset has something to overwrite and a cancelled
        // one has something to leave alone.
        QCOMPARE(settings.Save(), 1);
        setDbBackupFolder(m_dataRoot + QStringLiteral("mine/"));

        PromptResponder responder;
        responder.answer(ibrCancel);
        // Cancel returns 0 and leaves the stored values as they were. It is also the default
        // button, so pressing Enter without reading does not reset anything.
        QCOMPARE(settings.Reset(), 0);
        QCOMPARE(responder.asked().constFirst().defaultButton, int(ibrCancel));
        QCOMPARE(connectionValue("RemoteHostName"), QStringLiteral("h"));

        responder.answer(ibrOk);
        QCOMPARE(settings.Reset(), 1);
        QCOMPARE(responder.asked().constLast().title, QStringLiteral("Reset"));
        // storedText is used on purpose instead of connectionValue: the defaults must stand in the
        // file as plain text, not enciphered. Four keys get a value and the six in the loop are
        // empty, which makes the ten.
        QCOMPARE(storedText("Provider"), QStringLiteral("1"));
        QCOMPARE(storedText("LocalDataFolder"), m_dataRoot);
        QCOMPARE(storedText("LocalDBName"), QStringLiteral("norbdb.ksdb"));
        QCOMPARE(storedText("RemotePort"), QStringLiteral("5432"));
        for (const char *empty : {"LocalDBPass", "RemoteHostName", "RemoteServiceName", "RemoteDBName", "RemoteUname",
                                  "RemoteDBPass"})
            QCOMPARE(storedText(empty), QString());
        // The object in memory is brought back as well, not just the file: the provider goes from
        // 2 to 1 and the remembered server password is forgotten. Otherwise the next save could
        // write the old password again.
        QCOMPARE(settings.provider, 1);
        QCOMPARE(settings.rememberedPassword(2), QString());
        QCOMPARE(dbBackupFolder(), m_dataRoot + QStringLiteral("mine/"));
    }

    void failedResetIsTold()
    {
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        PromptResponder responder;
        responder.answer(ibrOk);
        responder.answer(ibrOk);
        // The first answer confirms the question and the second closes the warning. The settings
        // become unwritable only now, so that the load before is not affected.
        UnwritableSettings unwritable(m_dataRoot + QStringLiteral("blocker"));
        QCOMPARE(settings.Reset(), -1);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Reset"), QStringLiteral("Warning")}));
        QCOMPARE(responder.asked().at(1).message, QStringLiteral("Cannot update database connection information!"));
    }

    // The test opens a connection of its own: neither the program's connection nor the
    // settings change.
    void testUsesAConnectionOfItsOwn()
    {
        // The empty content is passed explicitly, because SQLite opens a file of zero bytes as an
        // empty database, while the default byte of touch() would make it an invalid one.
        touch(m_dataRoot + QStringLiteral("db/tested.ksdb"), QByteArray());
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.databaseFile = QStringLiteral("tested");
        PromptResponder responder;
        responder.answer(ibrOk);
        QVERIFY(settings.Test());
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Test Connection")});
        QCOMPARE(responder.asked().constFirst().message, QStringLiteral("Connection established successfully!"));
        // The test leaves no traces: no settings file was made, the program's connection is still
        // closed and it still names its own file.
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
        QVERIFY(!currentConnection().isAlive());
        QCOMPARE(currentConnection().sLocalDBName, QStringLiteral("norbdb.ksdb"));

        // A file that does not exist must make the test fail instead of being created by the
        // opening. The message names it with its extension, although the field holds just
        // "missing".
        settings.databaseFile = QStringLiteral("missing");
        responder.answer(ibrOk);
        QVERIFY(!settings.Test());
        QCOMPARE(responder.asked().constLast().msgType, 2);
        QVERIFY(responder.asked().constLast().message.startsWith(QStringLiteral("Failed to connect to database!\r\n\r\n")));
        QVERIFY(responder.asked().constLast().message.contains(QStringLiteral("missing.ksdb")));
    }

    void testReachesTheServerWithTheServerPassword()
    {
        QV_REQUIRE_PG();
        const TestPg::Params p = TestPg::params();
        ConnectionSettings settings;
        settings.LoadConnectionSettings();
        settings.provider = 2;
        settings.hostName = p.host;
        settings.port = QString::number(p.port);
        settings.databaseName = p.database;
        settings.userName = p.user;
        settings.PasswordFieldLeft(p.password);
        PromptResponder responder;
        responder.answer(ibrOk);
        QVERIFY(settings.Test());
        // The wrong password contains the right one, so the check on the message below catches
        // either of them being shown. That check needs a server with a non-empty password, since
        // every string contains the empty one.
        settings.PasswordFieldLeft(p.password + QStringLiteral("x"));
        responder.answer(ibrOk);
        QVERIFY(!settings.Test());
        QVERIFY(!responder.asked().constLast().message.contains(p.password));
    }

    // ---- backups and database files -------------------------------------------------------

    // Names of 18 characters or fewer and stamps that are no date and time are skipped; the
    // backups of every database are listed, newest first by the stamp in the name.
    void backupListReadsTheNames()
    {
        // The lengths decide at the edge: "_20220101120000.bak" has 1 + 14 + 4 = 19 characters and
        // is listed, "x2024010112000.bak" has 1 + 13 + 4 = 18 and is not. Month 13 and a letter in
        // the stamp rule out two more, the extension .txt another. Of the nine names five remain.
        const QString folder = m_dataRoot + QStringLiteral("backup/");
        const QStringList names = {QStringLiteral("sales_20240101120000.bak"), QStringLiteral("norbdb_20240315083000.bak"),
                                   QStringLiteral("sales_20231231235959.bak"), QStringLiteral("_20220101120000.bak"),
                                   QStringLiteral("x_20241301120000.bak"),     QStringLiteral("x_2024010112000x.bak"),
                                   QStringLiteral("x2024010112000.bak"),       QStringLiteral("sales_20240101120000.txt"),
                                   QStringLiteral("SALES_20240202101010.BAK")};
        for (const QString &name : names)
            touch(folder + name);
        // The file time plays no part.
        setModified(folder + QStringLiteral("sales_20231231235959.bak"), QDateTime::currentDateTime().addDays(1));

        const QList<BackupListEntry> entries = BackupList::ReadFolder(folder);
        QStringList listed;
        for (const BackupListEntry &e : entries)
            listed << e.fileName;
        // Ordered by the stamp across all databases, so norbdb of March 2024 comes before both
        // sales files of that year. The extension matches in upper case too, and names keep their
        // spelling.
        QCOMPARE(listed, (QStringList{QStringLiteral("norbdb_20240315083000.bak"), QStringLiteral("SALES_20240202101010.BAK"),
                                      QStringLiteral("sales_20240101120000.bak"), QStringLiteral("sales_20231231235959.bak"),
                                      QStringLiteral("_20220101120000.bak")}));
        // A name of 19 characters is a backup of a database without a name.
        QCOMPARE(entries.constLast().databaseName, QString());
        QCOMPARE(entries.at(0).stamp, QStringLiteral("20240315083000"));
        QCOMPARE(entries.at(0).databaseName, QStringLiteral("norbdb"));
        // The shown time has no seconds: the stamp 20240315083000 becomes "2024-03-15   08:30",
        // with three blanks in between.
        QCOMPARE(entries.at(0).createdOn, QStringLiteral("2024-03-15   08:30"));

        // The database's extension is cut off and case is ignored, so "Sales.KSDB" matches three
        // of the files, and the newest stamp among them is the one of SALES_20240202101010.BAK. A
        // database without backups gives an empty string.
        QCOMPARE(BackupList::LastBackupStamp(folder, QStringLiteral("Sales.KSDB")), QStringLiteral("20240202101010"));
        QCOMPARE(BackupList::LastBackupStamp(folder, QStringLiteral("norbdb.ksdb")), QStringLiteral("20240315083000"));
        QCOMPARE(BackupList::LastBackupStamp(folder, QStringLiteral("other.ksdb")), QString());
    }

    // By name without regard to case, or the most recently written first; a missing folder
    // gives no files, and only a missing network folder is told.
    void databaseFilesByNameAndTime()
    {
        const QString db = m_dataRoot + QStringLiteral("db/");
        // Taken once, so that the ages of the files differ by whole days: Alpha is one day old,
        // gamma two and beta three. That gives the order Alpha, gamma, beta by time, and Alpha,
        // beta, gamma by name.
        const QDateTime now = QDateTime::currentDateTime();
        const QList<QPair<QString, int>> files = {{QStringLiteral("beta"), -3}, {QStringLiteral("Alpha"), -1},
                                                  {QStringLiteral("gamma"), -2}};
        for (const auto &file : files) {
            touch(db + file.first + QStringLiteral(".ksdb"));
            setModified(db + file.first + QStringLiteral(".ksdb"), now.addDays(file.second));
        }
        touch(db + QStringLiteral("notes.txt"));
        QCOMPARE(DatabaseFileList::Read(m_dataRoot, false),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
        QCOMPARE(DatabaseFileList::Read(m_dataRoot, true),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("gamma"), QStringLiteral("beta")}));

        PromptResponder responder;
        QVERIFY(DatabaseFileList::Read(m_dataRoot + QStringLiteral("missing/"), false).isEmpty());
        QCOMPARE(responder.asked().size(), 0);
        responder.answer(ibrOk);
        // The two leading slashes mark a network folder. Its absence is worth a dialog, while the
        // missing local folder above is passed over in silence.
        QVERIFY(DatabaseFileList::Read(QStringLiteral("//fileserver/share/data/"), false).isEmpty());
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Warning")});
        QCOMPARE(responder.asked().constFirst().message, QStringLiteral("Network folder not available"));
    }

    // ---- the database figures ---------------------------------------------------------------

    void informationFigures()
    {
        QVERIFY(MigrationFixture::makeSource(m_dataRoot, QStringLiteral("figures.ksdb")));
        currentDatabase().ReloadAllUsers(false);
        dbTable *userTable = systemTableByCode(4);
        // The three users differ in their online status: 1 and 2 count as connected, 0 does not.
        // Hence ANN and CID are expected among the connected users below, and BOB is not.
        for (const auto &[login, online] : {std::pair{"ann", 1}, std::pair{"bob", 0}, std::pair{"cid", 2}}) {
            sqlQuery add;
            add.insertUpdateSetColumnValByName(QStringLiteral("loginName"), QString::fromLatin1(login), userTable);
            add.insertUpdateSetColumnValByName(QStringLiteral("realName"), QString::fromLatin1(login).toUpper(), userTable);
            add.insertUpdateSetColumnValByName(QStringLiteral("isActive"), 1, userTable);
            add.insertUpdateSetColumnValByName(QStringLiteral("onlineStatus"), online, userTable);
            QCOMPARE(add.sqlInsert(userTable), 1);
        }
        currentDatabase().ReloadAllUsers(false);
        // Taken after the last reload, because the pointer belongs to the list that the reload has
        // just filled. The current user is this same object, so changing its flags later takes
        // effect at once.
        dbUser *admin = allUsersByID().at(0);
        admin->allowDBconfig = true;
        setCurrentUser(admin);

        // The record total counts every row, even where the user may read only his own.
        const MigrationFixture::TableRows rows = MigrationFixture::readAllRows();
        // The expected total is counted from the rows the fixture reads, before the tables' rights
        // are narrowed below. The check after it makes sure that there are rows to count at all.
        const int records = rows.value(QStringLiteral("kt_projects")).size() + rows.value(QStringLiteral("kt_tasks")).size();
        QVERIFY(records > 2);
        for (dbTable *table : allTablesByID()) {
            table->authSelectOwner = true;
            table->authSelectAnyUser = false;
        }

        DatabaseFigures figures;
        // An old value in the target must be overwritten, which the comparison of files with "2"
        // shows further down.
        figures.files = QStringLiteral("stale");
        QVERIFY(DatabaseInformation::RefreshInformation(figures));
        QCOMPARE(figures.records, QString::number(records));
        QCOMPARE(figures.version, globalConstants().programVersion);
        QCOMPARE(figures.currentUser, admin->loginName + QStringLiteral(" (") + admin->realName + QLatin1Char(')'));
        QCOMPARE(figures.databaseName, QStringLiteral("figures.ksdb"));
        QCOMPARE(figures.catalogs, QStringLiteral("2"));
        QCOMPARE(figures.fields, QStringLiteral("33"));
        QCOMPARE(figures.files, QStringLiteral("2"));
        // This figure is not the number of users marked as online: it is 1, although both ann and
        // cid are listed as connected.
        QCOMPARE(figures.connections, QStringLiteral("1"));
        QCOMPARE(figures.lastBackup, QStringLiteral("None"));
        QVERIFY(figures.connectedUsers.contains(QStringLiteral("ANN")));
        QVERIFY(figures.connectedUsers.contains(QStringLiteral("CID")));
        QVERIFY(!figures.connectedUsers.contains(QStringLiteral("BOB")));

        // Only the backups of this database count.
        touch(dbBackupFolder() + QStringLiteral("figures_20240105101112.bak"));
        touch(dbBackupFolder() + QStringLiteral("figures_20230105101112.bak"));
        // The newest stamp in the folder belongs to another database and must not be taken. Of the
        // two for figures, the stamp 20240105101112 is the later one and gives "2024-01-05
        // 10:11:12".
        touch(dbBackupFolder() + QStringLiteral("other_20250101000000.bak"));
        // A changed copy is put in force, so that the date in the expected text does not depend on
        // the format set before.
        DateSettings dates = dateSettings();
        dates.dateDisplayFormatLong = QStringLiteral("yyyy-mm-dd");
        setDateSettings(dates);
        QVERIFY(DatabaseInformation::RefreshInformation(figures));
        QCOMPARE(figures.lastBackup, QStringLiteral("2024-01-05  10:11:12"));

        const QStringList lines = DatabaseInformation::ClipboardText(figures).split(QStringLiteral("\r\n"));
        // Each of the nine lines ends with a line break, so splitting gives ten parts of which the
        // last is empty.
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines.at(5), QStringLiteral("Files (cached): 2"));
        QCOMPARE(lines.at(6), QStringLiteral("Total Records: ") + QString::number(records));
        QCOMPARE(lines.at(8), QStringLiteral("Last Backup On: 2024-01-05  10:11:12"));

        // Without the right the figures stay as they were.
        admin->allowDBconfig = false;
        DatabaseFigures untouched;
        untouched.version = QStringLiteral("kept");
        QVERIFY(!DatabaseInformation::RefreshInformation(untouched));
        QCOMPARE(untouched.version, QStringLiteral("kept"));
        // The current user is an object of the user list, which the next init() clears, so it is
        // let go here first.
        ResetCurrentUser();
        currentConnection().DisconnectDB();
    }

    // ---- a new database and a restored one ---------------------------------------------------

    void createFromTheTemplate()
    {
        const QString target = m_dataRoot + QStringLiteral("db/norbdb.ksdb");
        touch(target, QByteArray("the old database"));
        // Switched off first, so that finding it on afterwards proves that the creation set it.
        setOpenTemplateGallery(false);
        PromptResponder responder;
        responder.answer(ibrOk);
        QCOMPARE(CreateDatabaseFromTemplate(), 1);
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Info")});
        QVERIFY(responder.asked().constFirst().message.startsWith(QStringLiteral("New database created successfully\r\n\r\n")));
        // The old content is gone completely: the new file equals the template byte for byte.
        QCOMPARE(fileBytes(target), fileBytes(programFolder() + QStringLiteral("dbtemplates/tplnorbempty.ksdb")));
        QVERIFY(bOpenTemplateGallery());
        QCOMPARE(connectionValue("Provider"), QStringLiteral("1"));
        QCOMPARE(connectionValue("LocalDataFolder"), m_dataRoot);
        QCOMPARE(connectionValue("LocalDBName"), QStringLiteral("norbdb.ksdb"));
        // init() does not reset this flag, and the tests of a failed creation expect it to be off.
        setOpenTemplateGallery(false);
    }

    void createFromTheTemplateBacksUpAnExistingDatabase()
    {
        const QString target = m_dataRoot + QStringLiteral("db/norbdb.ksdb");
        // A real database this time, where the test before used plain text, so that there is
        // something a backup can be made of before the file is replaced.
        QVERIFY(QFile::copy(programFolder() + QStringLiteral("dbtemplates/tplnorbempty.ksdb"), target));
        PromptResponder responder;
        responder.answer(ibrOk);
        QCOMPARE(CreateDatabaseFromTemplate(), 1);
        QCOMPARE(QDir(dbBackupFolder()).entryList({QStringLiteral("norbdb_*.bak")}, QDir::Files).size(), 1);
        setOpenTemplateGallery(false);
    }

    // The template is missing: run from a copy of this test program in a folder of its own.
    void createFromAMissingTemplate()
    {
        // This function runs twice: the parent starts a copy of the program with this variable
        // set, and the copy takes this branch. The return at its end keeps the child from starting
        // a child of its own.
        if (qEnvironmentVariableIsSet("QV_MAINTENANCE_CHILD")) {
            PromptResponder responder;
            responder.answer(ibrOk);
            QCOMPARE(CreateDatabaseFromTemplate(), -1);
            QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("File System Error")});
            // The message names the file that is missing.
            QCOMPARE(responder.asked().constFirst().message,
                     QStringLiteral("Could not create new database!\r\n\r\nFile not found: ") + programFolder()
                         + QStringLiteral("dbtemplates/tplnorbempty.ksdb"));
            QVERIFY(!bOpenTemplateGallery());
            // The missing template is noticed before any connection value is written.
            QCOMPARE(connectionValue("Provider"), QString());
            return;
        }
        QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../maintenance-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString copy = folder.path() + QStringLiteral("/tst_connection_maintenance");
        // The template is looked up under the program's folder, so the program has to run from a
        // place without one. A hard link costs no copying but works within one file system only,
        // hence the copy as a fallback. A symbolic link would not do on Linux, where Qt resolves
        // the program's path to the original file.
        if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), QFile::encodeName(copy).constData()) != 0)
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        // Starts from the parent's environment, so the child keeps what the test needs to run, and
        // adds just the marker.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_MAINTENANCE_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // The function's name as the argument makes QTest run this one test in the child.
        child.start(copy, {QStringLiteral("createFromAMissingTemplate")});
        QVERIFY(child.waitForFinished(60000));
        // A QTest program exits with the number of failed tests, so 0 means that the child's
        // checks held. Its output becomes the failure message, as the checks themselves ran in the
        // other process.
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
    }

    void createFailsWhenTheSettingsCannotBeWritten()
    {
        PromptResponder responder;
        responder.answer(ibrOk);
        // A name other than the "norbdb.ksdb" of a new database, so that the last check can tell
        // whether the failed creation left the connection with its previous file.
        currentConnection().sLocalDBName = QStringLiteral("previous.ksdb");
        UnwritableSettings unwritable(m_dataRoot + QStringLiteral("blocker"));
        QCOMPARE(CreateDatabaseFromTemplate(), -1);
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("File System Error")});
        QVERIFY(responder.asked().constFirst().message.startsWith(QStringLiteral("Could not create new database!\r\n\r\n")));
        QVERIFY(!bOpenTemplateGallery());
        QCOMPARE(currentConnection().sLocalDBName, QStringLiteral("previous.ksdb"));
    }

    // A restore whose settings cannot be written is told; the connection keeps the database
    // that was open, so that a reconnect opens it again.
    void restoreFailsWhenTheSettingsCannotBeWritten()
    {
        const QString backup = m_dataRoot + QStringLiteral("backup/sales_20240101120000.bak");
        touch(backup);
        PromptResponder responder;
        // The name is confirmed first and the second answer closes the error dialog. The file
        // there is valid input for the restore; it is the settings that stop it.
        responder.answer(ibrOkValue, QStringLiteral("sales"));
        responder.answer(ibrOk);
        UnwritableSettings unwritable(m_dataRoot + QStringLiteral("blocker"));
        QCOMPARE(RestoreDatabaseFromFile(backup), -1);
        QCOMPARE(responder.asked().constLast().title, QStringLiteral("File System Error"));
        QVERIFY(responder.asked().constLast().message.startsWith(QStringLiteral("Could not restore database backup!\r\n\r\n")));
        QCOMPARE(currentConnection().sLocalDBName, QStringLiteral("norbdb.ksdb"));
        QCOMPARE(currentConnection().sLocalDBFolder, m_dataRoot + QStringLiteral("db/"));
    }

    // The name proposed from the backup, with or without ".ksdb", restores into the database
    // folder; an existing file is replaced only on "Overwrite".
    void restoreUnderTheConfirmedName_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::newRow("name") << QStringLiteral("sales");
        QTest::newRow("with extension") << QStringLiteral("sales.ksdb");
        QTest::newRow("blanks around") << QStringLiteral("  sales ");
    }

    // All three entries lead to the same file, db/sales.ksdb: surrounding blanks are cut off, and
    // the extension is added only where it is missing, so "sales.ksdb" does not become
    // "sales.ksdb.ksdb".
    void restoreUnderTheConfirmedName()
    {
        QFETCH(QString, entered);
        const QString backup = m_dataRoot + QStringLiteral("backup/sales_20240101120000.bak");
        touch(backup, QByteArray("restored contents"));
        PromptResponder responder;
        responder.answer(ibrOkValue, entered);
        responder.answer(ibrOk);
        QCOMPARE(RestoreDatabaseFromFile(backup), 1);
        const PromptRequest &ask = responder.asked().constFirst();
        QCOMPARE(ask.kind, PromptKind::TextInput);
        QCOMPARE(ask.title, QStringLiteral("Select Database Name"));
        QCOMPARE(ask.message, QStringLiteral("Database Name:"));
        // The proposal is the backup's name without the underscore, the stamp and the extension:
        // "sales_20240101120000.bak" gives "sales".
        QCOMPARE(ask.defaultText, QStringLiteral("sales"));
        QCOMPARE(ask.context.toInt(), 40);
        QCOMPARE(fileBytes(m_dataRoot + QStringLiteral("db/sales.ksdb")), QByteArray("restored contents"));
        QCOMPARE(responder.asked().constLast().message, QStringLiteral("New database created successfully"));
        QCOMPARE(connectionValue("LocalDBName"), QStringLiteral("sales.ksdb"));
        QCOMPARE(connectionValue("Provider"), QStringLiteral("1"));
        QCOMPARE(currentConnection().sLocalDBName, QStringLiteral("sales.ksdb"));
    }

    void restoreAsksBeforeOverwriting()
    {
        const QString backup = m_dataRoot + QStringLiteral("backup/sales_20240101120000.bak");
        const QString existing = m_dataRoot + QStringLiteral("db/sales.ksdb");
        touch(backup, QByteArray("backup"));
        touch(existing, QByteArray("valuable"));
        PromptResponder responder;
        responder.answer(ibrOkValue, QStringLiteral("sales"));
        // The second custom button is Cancel and also the default, so an answer given without
        // thought keeps the existing file. The restore returns 0, as for any cancelled one, and
        // writes no settings.
        responder.answer(ibrCustom2);
        QCOMPARE(RestoreDatabaseFromFile(backup), 0);
        // Refers to an entry in the responder's list, so it is read before the second restore adds
        // further prompts to that list.
        const PromptRequest &warning = responder.asked().constLast();
        QCOMPARE(warning.title, QStringLiteral("Warning"));
        QCOMPARE(warning.customButtons, (QStringList{QStringLiteral("Overwrite"), QStringLiteral("Cancel")}));
        QCOMPARE(warning.defaultButton, int(ibrCustom2));
        QCOMPARE(warning.message, QStringLiteral("WARNING! The database file \"sales\" you entered already exists. "
                                                 "Overwrite?\r\nDo not proceed if you have valuable information on "
                                                 "existing database."));
        QCOMPARE(fileBytes(existing), QByteArray("valuable"));
        QVERIFY(!QFileInfo::exists(settingsFilePath()));

        // Three answers for the second attempt: the name, Overwrite, and the closing of the
        // message that reports success.
        responder.answer(ibrOkValue, QStringLiteral("sales"));
        responder.answer(ibrCustom1);
        responder.answer(ibrOk);
        QCOMPARE(RestoreDatabaseFromFile(backup), 1);
        QCOMPARE(fileBytes(existing), QByteArray("backup"));
    }

    // A name that would leave the database folder is refused; a cancelled question and an empty
    // name end the restore.
    void restoreRefusesNamesOutsideTheFolder_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("refused");
        QTest::newRow("parent folder") << int(ibrOkValue) << QStringLiteral("../x") << true;
        QTest::newRow("separator") << int(ibrOkValue) << QStringLiteral("a/b") << true;
        QTest::newRow("backslash") << int(ibrOkValue) << QStringLiteral("a\\b") << true;
        QTest::newRow("leading dot") << int(ibrOkValue) << QStringLiteral(".hidden") << true;
        QTest::newRow("control character") << int(ibrOkValue) << QStringLiteral("a\tb") << true;
        QTest::newRow("two dots") << int(ibrOkValue) << QStringLiteral("a..b") << true;
        // A valid name comes with the Cancel button, to show that the button decides and not the
        // text.
        QTest::newRow("cancelled") << int(ibrCancel) << QStringLiteral("sales") << false;
        QTest::newRow("empty") << int(ibrOkEmpty) << QString() << false;
    }

    void restoreRefusesNamesOutsideTheFolder()
    {
        QFETCH(int, answer);
        QFETCH(QString, entered);
        QFETCH(bool, refused);
        const QString backup = m_dataRoot + QStringLiteral("backup/sales_20240101120000.bak");
        touch(backup);
        PromptResponder responder;
        responder.answer(answer, entered);
        // Only a refused name brings up a second dialog. Together with the check that no prompt
        // was unexpected, this proves that a cancelled question and an empty name end without a
        // message.
        if (refused)
            responder.answer(ibrOk);
        QCOMPARE(RestoreDatabaseFromFile(backup), 0);
        QCOMPARE(responder.unexpected(), 0);
        if (refused) {
            QCOMPARE(responder.asked().constLast().title, QStringLiteral("Warning"));
            QCOMPARE(responder.asked().constLast().message, QStringLiteral("Invalid database name!"));
        }
        QCOMPARE(QDir(m_dataRoot + QStringLiteral("db")).entryList(QDir::Files), QStringList());
        // From db/ the name "../x" would lead to a file in the data root, so that folder is
        // searched as well.
        QCOMPARE(QDir(m_dataRoot).entryList({QStringLiteral("x*")}, QDir::Files), QStringList());
        QVERIFY(!QFileInfo::exists(settingsFilePath()));
    }

    // The note on other machines comes only when the database had other active users.
    void restoreNotesOtherMachines_data()
    {
        QTest::addColumn<int>("activeUsers");
        QTest::addColumn<bool>("note");
        QTest::newRow("alone") << 1 << false;
        QTest::newRow("two users") << 2 << true;
    }

    void restoreNotesOtherMachines()
    {
        QFETCH(int, activeUsers);
        QFETCH(bool, note);
        allUsersByID().Clear();
        // Owns the users, while the shared list gets bare pointers to them. The list must
        // therefore be emptied before this vector goes out of scope.
        std::vector<std::unique_ptr<dbUser>> users;
        // Three users exist in both rows and only the first one or two are active. With one active
        // user there is no note although two inactive ones are listed; with two active the note
        // appears.
        for (int i = 1; i <= 3; ++i) {
            users.push_back(std::make_unique<dbUser>());
            users.back()->ID = i;
            users.back()->isActive = i <= activeUsers;
            allUsersByID().Add(users.back().get(), QString::number(i));
        }
        const QString backup = m_dataRoot + QStringLiteral("backup/team_20240101120000.bak");
        touch(backup);
        PromptResponder responder;
        responder.answer(ibrOkValue, QStringLiteral("team"));
        responder.answer(ibrOk);
        QCOMPARE(RestoreDatabaseFromFile(backup), 1);
        allUsersByID().Clear();
        QCOMPARE(responder.asked().constLast().message.contains(QStringLiteral("other client machines")), note);
    }

    // ---- the connect-and-login hook ----------------------------------------------------------

    void connectAndLoginRunsTheInstalledHook()
    {
        RunConnectAndLogin();  // none installed: nothing happens
        int runs = 0;
        setConnectAndLoginHook([&runs] { ++runs; });
        RunConnectAndLogin();
        QCOMPARE(runs, 1);
        // The installed hook refers to the local counter, so it has to be removed before the
        // function ends. An empty function removes it, and the count staying at 1 shows that it no
        // longer runs.
        setConnectAndLoginHook({});
        RunConnectAndLogin();
        QCOMPARE(runs, 1);
    }
};

QV_TEST_MAIN(tst_connection_maintenance)
#include "tst_connection_maintenance.moc"
