/*
 * Runs the service calls of the current database object against a real catalog on SQLite and, for
 * the tests with engine rows, on PostgreSQL: choosing the attachment sub-folder, logging in,
 * reading the default password, clearing the result cache and listing report templates. The
 * database tests share one fixture, which must be switched to an engine before rows are inserted
 * or the service is called. Login tests then reload the users and reset the current user, because
 * both live outside the fixture. State that belongs to the whole process, such as the clock, the
 * login flag and the connection's folders, is set by each test that needs it, and the clock and
 * folders are put back afterwards.
 */
#include "CatalogFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/GlobalConstants.h"
#include "common/ManualClock.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Inserts count file rows stored in the folder, in one statement.
bool addFiles(const QString &folder, int count)
{
    // The recursive query counts from 1 up to count, so a count of 3 gives the rows 1, 2 and 3.
    // The row 1 is made before the limit is looked at, so a count of 0 would still insert one
    // file. The folder goes into the SQL text as it is and must not contain a quote.
    return CatalogFixture::exec(QStringLiteral("INSERT INTO KS_sysFiles (fDataSubFolder, fOrigFileName) "
                                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < %2) SELECT '%1', 'file' FROM n")
                                    .arg(folder)
                                    .arg(count));
}

// Qt reports the rights of the owner and those of the current user as separate flags, and both
// sets appear for a folder the test process has made itself. The value is compared for equality,
// so a single group or other bit makes the check fail.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                               | QFileDevice::WriteUser | QFileDevice::ExeUser;

} // namespace

// The fixture is a member, so the test functions share it and each one selects its engine anew.
// The data functions supply the engine name as a column, which lets one test body run on both
// databases.
class tst_model_services : public QObject
{
    Q_OBJECT

    CatalogFixture m_db;


// This has to be a macro: QVERIFY leaves the function it stands in when it fails, so inside a
// helper function it would end the helper and the test would go on without a database. The
// do/while makes the call behave as a single statement.
#define USE_ENGINE(engine)                                                                         \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(m_db.use(engine, QStringLiteral("qv_tst_model_services")));                        \
    } while (false)

    // Points the attachment store and the cache of the open connection at folders of a
    // temporary data root while it lives.
    struct DataFolders {
        // Deleted with its contents when the object goes. The destructor body runs before the
        // members are destroyed, so the connection has its own folders back before this one
        // disappears.
        QTemporaryDir root;
        // The member initialisers run before the constructor body, so these two hold the folders
        // as they were before the redirection. The object must therefore be created after the
        // engine has been selected.
        QString savedStore = currentConnection().sLocalFileFolder;
        QString savedCache = currentConnection().sLocalCacheFolder;
        // With makeStore false the connection still points at bin/, but that folder does not
        // exist.
        explicit DataFolders(bool makeStore = true)
        {
            if (makeStore)
                QDir().mkpath(root.path() + QStringLiteral("/bin"));
            QDir().mkpath(root.path() + QStringLiteral("/cache"));
            // Both settings end with a slash, so a sub-folder name can be appended directly.
            currentConnection().sLocalFileFolder = root.path() + QStringLiteral("/bin/");
            currentConnection().sLocalCacheFolder = root.path() + QStringLiteral("/cache/");
        }
        // Also runs when a failed check returns early from the test, so later tests do not inherit
        // the temporary paths.
        ~DataFolders()
        {
            currentConnection().sLocalFileFolder = savedStore;
            currentConnection().sLocalCacheFolder = savedCache;
        }
        QString path(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }
    };

private Q_SLOTS:
    void initTestCase()
    {
        setAppRunning(true);
        // The limit that the rows below are built around: 999 files leave room in a folder, 1000
        // fill it.
        globalConstants().maxFilesPerSubFolder = 1000;
    }

    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
    }

    // ---- attachment sub-folders -------------------------------------------------------------

    void subFolderFollowsTheNewestFile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("files");   // folder:count, oldest first
        QTest::addColumn<QString>("expected");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s no file yet", engine) << e << QStringList() << "001";
            QTest::addRow("%s 009 with 999", engine) << e << QStringList{"009:999"} << "009";
            // Folder names count in hexadecimal with capital letters and at least three digits, so
            // 009 is followed by 00A and, in the next row, FFF by 1000.
            QTest::addRow("%s 009 with 1000", engine) << e << QStringList{"009:1000"} << "00A";
            QTest::addRow("%s FFF with 1000", engine) << e << QStringList{"FFF:1000"} << "1000";
            // 00C is the larger name, but the last rows inserted are in 004. That folder holds 2
            // files, far below the limit, and is used again.
            QTest::addRow("%s newest row, not largest name", engine) << e << QStringList{"00C:3", "004:2"} << "004";
            // The limit applies to the newest folder by itself: 003 is full with 1000 files, so
            // 004 comes next, although 002 holds just 5.
            QTest::addRow("%s newest folder full", engine) << e << QStringList{"002:5", "003:1000"} << "004";
            // A stored value that is not a valid folder name is not used as a path; numbering
            // starts again at 001.
            QTest::addRow("%s not a folder name", engine) << e << QStringList{"../up:1"} << "001";
        }
    }

    void subFolderFollowsTheNewestFile()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        USE_ENGINE(engine);
        // Entries are inserted in list order, so the last one holds the newest rows. "009:999"
        // splits into the folder 009 and the count 999.
        for (const QString &entry : std::as_const(files))
            QVERIFY(addFiles(entry.section(QLatin1Char(':'), 0, 0), entry.section(QLatin1Char(':'), 1).toInt()));
        DataFolders folders;
        TraceReports reports;
        QCOMPARE(currentDatabase().GetCurrentDataSubFolderName(), expected);
        QCOMPARE(reports.count(), 0);
        for (const char *parent : {"bin/", "cache/"}) {
            // The same sub-folder has to appear under the store and under the cache.
            const QFileInfo made(folders.path(QLatin1String(parent) + expected));
            QVERIFY2(made.isDir(), qPrintable(made.filePath()));
            QCOMPARE(made.permissions(), ownerOnly);
        }
        // Seen from bin/, "../up" would be the folder "up" directly in the temporary root, so this
        // is where it would turn up if the stored value had been followed.
        QVERIFY(!QFileInfo::exists(folders.path(QStringLiteral("up"))));
        // An existing folder is taken as it is.
        QCOMPARE(currentDatabase().GetCurrentDataSubFolderName(), expected);
    }

    void subFolderNeedsTheStoreFolder_data()
    {
        TestPg::addEngineRows();
    }

    // Only one level is made: without the store folder there is no sub-folder, and the cache
    // is not tried.
    void subFolderNeedsTheStoreFolder()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        // The cache folder does exist here, so a missing cache/001 cannot be put down to a missing
        // parent.
        DataFolders folders(false);
        QCOMPARE(currentDatabase().GetCurrentDataSubFolderName(), QString());
        QVERIFY(!QFileInfo::exists(folders.path(QStringLiteral("bin"))));
        QVERIFY(!QFileInfo::exists(folders.path(QStringLiteral("cache/001"))));
    }

    // ---- login ------------------------------------------------------------------------------

    void loginTakesTheFirstActiveAccount_data()
    {
        TestPg::addEngineRows();
    }

    // The login name is trimmed and compared without regard to case; the account becomes the
    // current user, is stamped with the time of the login by itself, and the flag is set.
    void loginTakesTheFirstActiveAccount()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        // The administrator has a password on the server and an empty one on SQLite.
        const QString password = m_db.isServer() ? CatalogFixture::adminPassword() : QString();
        // The users have to be read again after the engine switch, since the login works with the
        // loaded list.
        currentDatabase().ReloadAllUsers(false);
        ResetCurrentUser();
        setLoginSucceeded(false);
        ManualClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        setClock(&clock);
        TraceReports reports;
        // The result is kept and the clock put back before the first check. A failing check
        // returns at once and would otherwise leave the global clock pointing at a local object
        // that no longer exists.
        const int result = currentDatabase().TryLogin(QStringLiteral("ADMIN "), password);
        setClock(nullptr);
        QCOMPARE(result, 1);
        QCOMPARE(reports.count(), 0);
        QVERIFY(bLoginSucceeded());
        QCOMPARE(currentUserID(), m_db.adminUserID());
        // Compares addresses: the current user must be the very object held in the user list, not
        // a copy with the same ID.
        QCOMPARE(&currentUser(), GetUserByID(m_db.adminUserID(), false));
        const QString row = QStringLiteral("SELECT %1 FROM KS_sysUsers WHERE ID=") + QString::number(m_db.adminUserID());
        // The manual clock stands at 2024-05-06 07:08:09, which is stored as year, month, day,
        // hour, minute and second without separators.
        QCOMPARE(CatalogFixture::scalar(row.arg(QStringLiteral("lastLogonTime"))).toString(),
                 QStringLiteral("20240506070809"));
        QCOMPARE(CatalogFixture::scalar(row.arg(QStringLiteral("sysModifiedBy"))).toInt(), m_db.adminUserID());
    }

    void loginRefusals_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("firstActive");
        QTest::addColumn<QString>("firstPassword");
        QTest::addColumn<QString>("typed");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s inactive with the right password", engine) << e << false << "secret" << "secret";
            // The typed password belongs to the second account, so a search that went on past the
            // first match would log in.
            QTest::addRow("%s second account of the name not tried", engine) << e << true << "other" << "secret";
            // Passwords are compared with regard to case, unlike login names.
            QTest::addRow("%s wrong password", engine) << e << true << "secret" << "Secret";
            QTest::addRow("%s empty password", engine) << e << true << "secret" << "";
        }
    }

    // A refusal changes nothing and reports nothing; the second account of a name, active and
    // with the typed password, is never tried.
    void loginRefusals()
    {
        QFETCH(QString, engine);
        QFETCH(bool, firstActive);
        QFETCH(QString, firstPassword);
        QFETCH(QString, typed);
        USE_ENGINE(engine);
        const auto addAccount = [](bool active, const QString &password) {
            return CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysUsers (loginName, realName, isActive, "
                                                         "loginPassword) VALUES ('clerk', 'Clerk', %1, '%2')")
                                              .arg(active ? 1 : 0)
                                              .arg(dbUser::HashUserPassword(password)));
        };
        // The order of the two inserts matters: this account has to be the first of its name.
        QVERIFY(addAccount(firstActive, firstPassword) > 0);
        QVERIFY(addAccount(true, QStringLiteral("secret")) > 0);
        currentDatabase().ReloadAllUsers(false);
        ResetCurrentUser();
        // Taken after the reset, so that the address can show that a refusal leaves the current
        // user object in place.
        dbUser *before = &currentUser();
        setLoginSucceeded(false);
        TraceReports reports;
        ManualClock clock;  // refusals in a row make later checks wait
        setClock(&clock);
        // The capital letter differs from the stored 'clerk' but still matches, so the refusal
        // comes from the account state or the password and not from the name.
        const int result = currentDatabase().TryLogin(QStringLiteral("Clerk"), typed);
        setClock(nullptr);
        QCOMPARE(result, -1);
        QCOMPARE(reports.count(), 0);
        QVERIFY(!bLoginSucceeded());
        QCOMPARE(&currentUser(), before);
        QCOMPARE(currentUserID(), 0);
        // Two zeros mean that neither account was stamped with a login time.
        QCOMPARE(CatalogFixture::column(QStringLiteral("SELECT lastLogonTime FROM KS_sysUsers WHERE loginName='clerk'")),
                 QStringList({QStringLiteral("0"), QStringLiteral("0")}));
    }

    void oldPasswordFormIsReplacedAtLogon_data() { TestPg::addEngineRows(); }
    // An account whose password is still stored in the old form logs on with it once and is then
    // stored in the new form; a wrong password is refused in either form and changes nothing.
    void oldPasswordFormIsReplacedAtLogon()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        // Kept as text so that the stored value can later be compared with it exactly.
        const QString old = dbUser::StoredPasswordForm(QStringLiteral("Secret1"), QStringLiteral("0123456789ABCDEF"));
        const int id = CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysUsers (loginName, realName, isActive, "
                                                             "loginPassword) VALUES ('clerk', 'Clerk', 1, '%1')")
                                                  .arg(old));
        QVERIFY(id > 0);
        const QString storedSql = QStringLiteral("SELECT loginPassword FROM KS_sysUsers WHERE ID=%1").arg(id);
        currentDatabase().ReloadAllUsers(false);
        ManualClock clock;
        setClock(&clock);
        const auto logOn = [](const QString &password) {
            ResetCurrentUser();
            setLoginSucceeded(false);
            return currentDatabase().TryLogin(QStringLiteral("clerk"), password);
        };
        // The four logons run in a fixed order, each building on what the one before left stored:
        // refused in the old form, accepted and converted, refused in the new form, accepted in
        // the new form. The checks wait until the clock is back.
        const int wrongOld = logOn(QStringLiteral("Secret2"));
        const QString afterWrong = CatalogFixture::scalar(storedSql).toString();
        const int rightOld = logOn(QStringLiteral("Secret1"));
        const QString renewed = CatalogFixture::scalar(storedSql).toString();
        const int wrongNew = logOn(QStringLiteral("secret1"));
        const int rightNew = logOn(QStringLiteral("Secret1"));
        setClock(nullptr);
        QCOMPARE(wrongOld, -1);
        QCOMPARE(afterWrong, old);
        QCOMPARE(rightOld, 1);
        QVERIFY2(renewed.startsWith(QLatin1String("$argon2id$")), qPrintable(renewed));
        QVERIFY(dbUser::VerifyStoredPassword(QStringLiteral("Secret1"), renewed));
        QCOMPARE(wrongNew, -1);
        QCOMPARE(rightNew, 1);
        // A logon with the new form leaves the stored text as it was; the conversion happens once.
        QCOMPARE(CatalogFixture::scalar(storedSql).toString(), renewed);
    }

    // After three refused logons in a row each check waits a second more, at most ten; a logon
    // resets it. Every check, for a known name, an unknown or an inactive one, runs one
    // verification of the new form.
    void refusedLogonsWaitLongerEachTime()
    {
        USE_ENGINE(QStringLiteral("sqlite"));
        QVERIFY(CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysUsers (loginName, realName, isActive, "
                                                      "loginPassword) VALUES ('gone', 'Gone', 0, '%1')")
                                           .arg(dbUser::HashUserPassword(QString())))
                > 0);
        currentDatabase().ReloadAllUsers(false);
        ManualClock clock;
        setClock(&clock);
        // Gives the seconds waited and the verifications run by one check as text, such as "3s/1".
        // Both sources are running totals, so the values before the call are subtracted. The wait
        // passes on the manual clock.
        const auto check = [&clock](const QString &name, const QString &password, int *result) {
            ResetCurrentUser();
            setLoginSucceeded(false);
            const double before = clock.tickSeconds();
            const int verifications = dbUser::passwordVerifications();
            *result = currentDatabase().TryLogin(name, password);
            return QStringLiteral("%1s/%2").arg(clock.tickSeconds() - before).arg(dbUser::passwordVerifications() - verifications);
        };
        int result = 0;
        QStringList waits;
        // A successful logon first sets the count of refusals to zero, whatever earlier tests left
        // behind.
        check(QStringLiteral("admin"), QString(), &result);
        QCOMPARE(result, 1);
        const QStringList names = {QStringLiteral("admin"), QStringLiteral("nobody"), QStringLiteral("gone")};
        // The three names take turns, yet the waits keep growing, so refusals are counted across
        // names. The wait is the number of earlier refusals less two, from zero to ten: the fourth
        // check follows 3 refusals and waits 1 second, the thirteenth follows 12 and waits 10.
        for (int i = 0; i < 14; ++i) {
            waits << check(names.at(i % 3), QStringLiteral("wrong"), &result);
            QCOMPARE(result, -1);
        }
        // The right password has to wait as well, 10 seconds after 14 refusals; the check after it
        // waits 0 again.
        waits << check(QStringLiteral("admin"), QString(), &result);
        QCOMPARE(result, 1);
        waits << check(QStringLiteral("nobody"), QString(), &result);
        setClock(nullptr);
        QCOMPARE(waits, QStringList({"0s/1", "0s/1", "0s/1", "1s/1", "2s/1", "3s/1", "4s/1", "5s/1", "6s/1", "7s/1",
                                     "8s/1", "9s/1", "10s/1", "10s/1", "10s/1", "0s/1"}));
    }

    // ---- password, result cache, report templates ---------------------------------------------

    void defaultPasswordIsTheConnectionSetting()
    {
        const QString builtIn = dbConnection::DefaultLocalPassword();
        QCOMPARE(builtIn.size(), 20);
        QCOMPARE(currentDatabase().GetDefaultDatabasePassword(), builtIn);
        const QString changed = QStringLiteral("0123456789ABCDEF0123");
        QCOMPARE(SaveRegistrySetting(QStringLiteral("LocalDBPass"), changed, dbConnection::regProfileBranch(),
                                     ProtectedValuePassPhrase(), 40),
                 1);
        QCOMPARE(currentDatabase().GetDefaultDatabasePassword(), changed);
        QCOMPARE(dbConnection::DefaultLocalPassword(), changed);
        // Without the settings file the built-in value applies again, which also shows that the
        // setting is read at each call and not remembered.
        QFile::remove(settingsFilePath());
        QCOMPARE(currentDatabase().GetDefaultDatabasePassword(), builtIn);
    }

    void cleanRecSetCacheEmptiesTheCache()
    {
        QueryResultCache::clear();
        // Clearing an already empty cache has to work too.
        currentDatabase().CleanRecSetCache();
        QCOMPARE(QueryResultCache::size(), 0);
        QueryResultCache::addCount(QStringLiteral("SELECT COUNT(*) FROM KS_sysViews"), 3);
        QCOMPARE(QueryResultCache::size(), 1);
        currentDatabase().CleanRecSetCache();
        QCOMPARE(QueryResultCache::size(), 0);
    }

    void reportTemplatesListOldestChangeFirst_data()
    {
        TestPg::addEngineRows();
    }

    void reportTemplatesListOldestChangeFirst()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        const int customers = m_db.catalog(QStringLiteral("KT_Customers"));
        const int orders = m_db.catalog(QStringLiteral("KT_Orders"));
        // The change time is a 14-digit number and does not fit in 32 bits, hence the 64-bit
        // parameter.
        const auto add = [](const QString &name, int type, int table, qint64 modified) {
            return CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysReportDesigns (reportName, repType, "
                                                         "repTableID, sysModifiedOn) VALUES ('%1', %2, %3, %4)")
                                              .arg(name)
                                              .arg(type)
                                              .arg(table)
                                              .arg(modified));
        };
        // The inserts follow neither the order of change nor its reverse: March 2024, January
        // 2023, January 2024. The expected list is letter, list, labels, so sorting by ID or by
        // name would fail.
        const int labels = add(QStringLiteral("Labels"), 1, customers, 20240301000000);
        const int letter = add(QStringLiteral("Letter, with comma"), 0, customers, 20230101000000);
        const int list = add(QStringLiteral("Order list"), 0, 987654, 20240101000000);
        const QChar esc(27);
        // Builds the expected line: ID, name, type and table ID joined by the escape character, so
        // a comma in a name cannot split a field.
        const auto entry = [&](int id, const QString &name, int type, int table) {
            return QStringList{QString::number(id), name, QString::number(type), QString::number(table)}.join(esc);
        };

        bool ok = false;
        TraceReports reports;
        // A null table means no filter, so the template with the table number 987654 is listed
        // too.
        const QStringList all = currentDatabase().GetReportTemplates(nullptr, &ok);
        QVERIFY(ok);
        QCOMPARE(all, QStringList({entry(letter, QStringLiteral("Letter, with comma"), 0, customers),
                                   entry(list, QStringLiteral("Order list"), 0, 987654),
                                   entry(labels, QStringLiteral("Labels"), 1, customers)}));
        QCOMPARE(all.constFirst().split(esc).size(), 4);
        const QStringList ofCustomers = currentDatabase().GetReportTemplates(GetTableByID(customers, false), &ok);
        QVERIFY(ok);
        // The filter keeps the order of the full list and drops its middle entry.
        QCOMPARE(ofCustomers, QStringList({all.at(0), all.at(2)}));
        // A table without templates gives an empty list with ok still true, so an empty result is
        // not a failure.
        QCOMPARE(currentDatabase().GetReportTemplates(GetTableByID(orders, false), &ok), QStringList());
        QVERIFY(ok);
        QCOMPARE(reports.count(), 0);
    }
};

// The class with Q_OBJECT is defined in a source file, so the generated moc code has to be
// included after it.
QV_TEST_MAIN(tst_model_services)
#include "tst_model_services.moc"
