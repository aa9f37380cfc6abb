/*
 * Checks that SchemaCreator builds the empty database that systemSchema() describes, on SQLite and
 * on PostgreSQL. Test methods open a new database as the program's current connection, create the
 * schema in it and read it back through run() and text(), which use that same connection. Two
 * tests go beyond this: one runs the creation tool as a child process and cuts its server
 * connection, the other compares the built template file with a fresh creation and with an SQL
 * fixture, using text dumps of the files.
 */
#include "TestMain.h"

#include "PromptResponder.h"
#include "schema/ModelCaches.h"
#include "TestConnection.h"
#include "TestPg.h"
#include "common/PromptInterface.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Cipher.h"
#include "templates/SchemaCreator.h"
#include "templates/SystemSchema.h"
#include "SchemaWalk.h"
#include "users/dbUser.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// The quotes and blanks are there on purpose: a password pasted unescaped into an SQL statement
// would break it or be stored changed. Local databases are created with an empty password instead.
const QString pgAdminPassword = QStringLiteral("Tr1cky 'pass' word");

// A failed statement is logged with its SQL and still returned, so the caller's own comparison is
// what fails the test.
SqlResult run(const QString &sql)
{
    SqlResult r = currentConnection().Execute(sql, false);
    if (!r.ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(r.errorText));
    return r;
}

// Column comes before row, and both default to the first. Reading values as strings lets one
// expected text serve both engines.
QString text(const SqlResult &r, int column = 0, int row = 0)
{
    return r.value(column, row).toString();
}

// Keeps the order of systemSchema(), so two dumps made with this list can be compared position by
// position.
QStringList allSystemTableNames()
{
    QStringList names;
    for (const SystemTableDef &t : systemSchema())
        names << t.dbName;
    return names;
}

} // namespace

// The tests share the temporary folder and the program's current connection. A test that needs a
// database opens its own and does not rely on what an earlier one left behind.
class tst_templates : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash, so file names are appended to it directly.
    QString m_dataRoot;
    int m_count = 0;

    // A new empty local database file, opened as the program's connection.
    bool openNewLocal(QString *path = nullptr)
    {
        // The counter rises before use, giving created1.ksdb, created2.ksdb and so on, so no test
        // meets a file that an earlier one filled.
        if (!TestConnection::openNewLocal(m_dataRoot, QStringLiteral("created%1.ksdb").arg(++m_count)))
            return false;
        // The full path is read back from the connection, since just the file name is chosen here.
        // On failure the caller's string stays untouched.
        if (path)
            *path = currentConnection().getLocalDBfullPath();
        return true;
    }

    // The database name is fixed, unlike the numbered local files. Callers invoke QV_REQUIRE_PG()
    // first.
    bool openNewServer()
    {
        return TestConnection::openNewServer(QStringLiteral("qv_tst_templates"));
    }

    // Opens a new database of the engine and creates the schema in it.
    bool createOn(const QString &engine, QString *path = nullptr)
    {
        // Any engine name but "postgres" means a local file. The path is filled in for local files
        // alone.
        const bool server = engine == QLatin1String("postgres");
        if (!(server ? openNewServer() : openNewLocal(path)))
            return false;
        SchemaCreator creator;
        // The creator reports success as 1; other results are failures, and their reason is logged
        // because the caller sees just false.
        const int result = creator.CreateEmptyDatabase(server ? pgAdminPassword : QString());
        if (result != 1)
            qWarning("%s", qPrintable(creator.lastError()));
        return result == 1;
    }

private Q_SLOTS:
    // Qt Test runs this before the other tests and skips them if a check here fails.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    void cleanupTestCase()
    {
        // Closing the connection first matters because m_root deletes its folder on destruction,
        // and some platforms refuse to delete an open file.
        currentConnection().DisconnectDB();
    }

    // ---- the creator ----------------------------------------------------------------------

    void createdDatabaseMatchesItsDescription_data()
    {
        // The test body runs once per row, so a failure names the engine it happened on.
        QTest::addColumn<QString>("engine");
        QTest::newRow("local file") << QStringLiteral("sqlite");
        QTest::newRow("server") << QStringLiteral("postgres");
    }

    // Every catalog and field row against the physical tables and back, with the types the
    // one type map gives, the seed rows, and the structure load of the result.
    void createdDatabaseMatchesItsDescription()
    {
        QFETCH(QString, engine);
        // Asked for in the server row alone, so the local row does not depend on a server.
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        // Has to exist before the creation starts: the check near the end that nothing was asked
        // covers creation, version check and model load together.
        PromptResponder user;
        QVERIFY(createOn(engine));
        // In this test 1 selects the SQLite type names and 2 the server's administrator password.
        const int provider = currentConnection().dbProvider;

        // Sorting by tableCode pairs row n with systemSchema().at(n), so the description has to
        // list its tables by ascending code.
        const SqlResult catalogs = run(QStringLiteral("SELECT ID, tableCode, tableDBName, tableType, tableLocalName, "
                                                      "tableLocalNamePL, listOrder, tblOptionSet FROM KS_sysTables ORDER BY tableCode"));
        QCOMPARE(catalogs.rowCount(), 19);
        int placementsExpected = 0;
        for (int row = 0; row < catalogs.rowCount(); ++row) {
            const SystemTableDef &def = systemSchema().at(row);
            QCOMPARE(text(catalogs, 1, row).toInt(), def.code);
            QCOMPARE(text(catalogs, 2, row), def.dbName);
            QCOMPARE(text(catalogs, 3, row).toInt(), def.tableType);
            QCOMPARE(text(catalogs, 4, row), def.localName);
            QCOMPARE(text(catalogs, 5, row), def.localNamePL);
            QCOMPARE(text(catalogs, 6, row).toInt(), def.listOrder);
            // The two option strings differ in their first character alone, which is 1 for a table
            // on the desktop.
            QCOMPARE(text(catalogs, 7, row), QString(def.onDesktop ? QStringLiteral("1001100000") : QStringLiteral("0001100000")));
            const QString tableID = text(catalogs, 0, row);

            // Sorting by ID pairs field rows with the described columns, so the creator has to
            // insert fields in the order of the description.
            const SqlResult fields = run(QStringLiteral("SELECT colDBname, defaultValue FROM KS_sysColumns WHERE parentTableID=")
                                         + tableID + QStringLiteral(" ORDER BY ID"));
            // The counts are compared first because a failed QCOMPARE leaves the test, which keeps
            // at(f) below within range.
            QCOMPARE(fields.rowCount(), def.columns.size());
            for (int f = 0; f < fields.rowCount(); ++f) {
                QCOMPARE(text(fields, 0, f), def.columns.at(f).name);
                QCOMPARE(text(fields, 1, f), def.columns.at(f).defaultValue);
                // Counts the fields whose kind is 3 or lower; the sum over the tables is checked
                // against the placement rows further down.
                placementsExpected += def.columns.at(f).kind <= 3 ? 1 : 0;
            }
        }
        // The walk: each column with the engine type the one type map gives, NOT NULL but for
        // binary data, its field row (data type, kind, title), and exactly the fields shown to
        // users with one record-form placement.
        const QStringList walked = SchemaWalk::walk();
        QCOMPARE(walked, SchemaWalk::described(systemSchema(), provider, false, true));
        // Date-times are 64-bit integers, decimals floating point, on both engines.
        const auto typeOf = [&walked](const QString &column) {
            // The blank added to the column name stops a match on a longer name with the same
            // beginning. An unknown column gives an empty string, which fails the comparison.
            for (const QString &line : walked) {
                // The type may hold a blank ("double precision"): it ends at " notnull=".
                if (line.startsWith(column + QLatin1Char(' ')))
                    return line.mid(column.size() + 1).section(QStringLiteral(" notnull="), 0, 0);
            }
            return QString();
        };
        QCOMPARE(typeOf(QStringLiteral("KS_sysUsers.lastLogonTime")), QLatin1String(provider == 1 ? "INTEGER" : "bigint"));
        QCOMPARE(typeOf(QStringLiteral("KS_sysOptionLists.optionNumValue")),
                 QLatin1String(provider == 1 ? "REAL" : "double precision"));
        // A literal total, so a field added to the description and created correctly still fails
        // here until the number is changed. The same holds for the 46 placements below.
        QCOMPARE(text(run(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"))).toInt(), 279);
        QCOMPARE(placementsExpected, 46);
        QCOMPARE(text(run(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects"))).toInt(), 46);
        QCOMPARE(text(run(QStringLiteral("SELECT defaultColWidth FROM KS_sysDesignObjects d, KS_sysColumns c WHERE "
                                         "d.desObjectID=c.ID AND c.colDBname='fUploadStatus'"))).toInt(), 1800);

        // The version, the group, the administrator.
        QCOMPARE(currentDatabase().GetDatabaseVersion(), QStringLiteral("3.3.0"));
        QCOMPARE(text(run(QStringLiteral("SELECT configUserID FROM KS_sysConfig WHERE configName='databaseVersion'"))), QStringLiteral("0"));
        const SqlResult group = run(QStringLiteral("SELECT ID, groupName, userGroupIsActive, authSettings FROM KS_sysUserGroups"));
        QCOMPARE(group.rowCount(), 1);
        QCOMPARE(text(group, 1), QStringLiteral("System Administrators"));
        QCOMPARE(text(group, 2), QStringLiteral("1"));
        QCOMPARE(text(group, 3), QStringLiteral("211111000011111111000000000000"));
        const SqlResult admin = run(QStringLiteral("SELECT loginName, isActive, userGroupMemberships, loginPassword FROM KS_sysUsers"));
        QCOMPARE(admin.rowCount(), 1);
        QCOMPARE(text(admin, 0), QStringLiteral("admin"));
        QCOMPARE(text(admin, 1), QStringLiteral("1"));
        // With one group in the database, the administrator's membership list is exactly that
        // group's ID.
        QCOMPARE(text(admin, 2), text(group, 0));
        const QString stored = text(admin, 3);
        // Argon2 hashes are salted, so the stored text cannot be compared with a constant; the
        // prefix shows the algorithm and the verifier has to judge the password.
        QVERIFY2(stored.startsWith(QLatin1String("$argon2id$")), qPrintable(stored));
        const QString password = provider == 2 ? pgAdminPassword : QString();
        QVERIFY(dbUser::VerifyStoredPassword(password, stored));
        // The counter-check shows that the verifier can refuse. For the local file it also shows
        // that an empty password does not match just any input.
        QVERIFY(!dbUser::VerifyStoredPassword(password + QLatin1Char('x'), stored));

        // The four system views, each listing fields of its own catalog with a width apiece.
        const SqlResult views = run(QStringLiteral("SELECT v.viewName, t.tableCode, v.displayColumnList, v.colWidthList, v.sysCreatedBy, "
                                                   "v.isDefault, v.ID FROM KS_sysViews v, KS_sysTables t WHERE v.vwTableID=t.ID ORDER BY v.ID"));
        // Rows come back by view ID, so the names below also fix the order in which the views are
        // created.
        QCOMPARE(views.rowCount(), 4);
        const QStringList viewNames = {QStringLiteral("Messages"), QStringLiteral("Files"), QStringLiteral("Reminders"),
                                       QStringLiteral("Tasks")};
        for (int v = 0; v < 4; ++v) {
            QCOMPARE(text(views, 0, v), viewNames.at(v));
            QCOMPARE(text(views, 4, v), QStringLiteral("0"));
            QCOMPARE(text(views, 5, v), QStringLiteral("1"));
            const QStringList ids = text(views, 2, v).split(QLatin1Char(','));
            // Both lists are comma-separated and matched by position, so a missing width would
            // shift the ones after it.
            QCOMPARE(text(views, 3, v).split(QLatin1Char(',')).size(), ids.size());
            for (const QString &id : ids) {
                // Looks up the table that owns the field; its code has to be that of the view's
                // own table.
                const SqlResult owner = run(QStringLiteral("SELECT t.tableCode FROM KS_sysColumns c, KS_sysTables t WHERE c.parentTableID=t.ID AND c.ID=") + id);
                QCOMPARE(text(owner), text(views, 1, v));
            }
        }
        const SqlResult filter = run(QStringLiteral("SELECT f.viewID, c.colDBname, f.compType, f.compValue FROM KS_sysFilterItems f, KS_sysColumns c WHERE f.columnID1=c.ID"));
        QCOMPARE(filter.rowCount(), 1);
        // Column 6 of row 0 is the ID of the "Messages" view, so the single filter row has to
        // belong to that view.
        QCOMPARE(text(filter, 0), text(views, 6, 0));
        QCOMPARE(text(filter, 1), QStringLiteral("msgOwnerID"));
        QCOMPARE(text(filter, 3), QStringLiteral("-1"));

        // The connection's version check accepts it silently, and the model loads it whole.
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        for (const SystemTableDef &def : systemSchema()) {
            dbTable *table = systemTableByCode(def.code);
            QVERIFY2(table, qPrintable(def.dbName));
            QCOMPARE(table->dbColsByName.Count(), def.columns.size());
        }
        QCOMPARE(user.asked().size(), 0);

        // A second run finds the system tables and changes nothing.
        SchemaCreator again;
        // The password is never empty here, as an empty one is itself refused with -1 on a server
        // and would hide the reason tested. The user count then shows that no second administrator
        // was added.
        QCOMPARE(again.CreateEmptyDatabase(password.isEmpty() ? QStringLiteral("x") : password), -1);
        QCOMPARE(text(run(QStringLiteral("SELECT COUNT(*) FROM KS_sysUsers"))).toInt(), 1);
    }

    void serverDatabaseRequiresAnAdministratorPassword()
    {
        QV_REQUIRE_PG();
        QVERIFY(openNewServer());
        SchemaCreator creator;
        QCOMPARE(creator.CreateEmptyDatabase(QString()), -1);
        QVERIFY(!creator.lastError().isEmpty());
        sqlQuery q;
        // The refusal has to come before any table is created, not after a partial run.
        QCOMPARE(q.directCountSystemTables(), 0);
    }

    // The creation tool against a server whose backend is terminated while it creates: it ends
    // within seconds with a failure code and the error, instead of retrying without end.
    void creationToolEndsWhenTheServerConnectionIsLost()
    {
        QV_REQUIRE_PG();
        const QString tool = QvTest::binFolder() + QStringLiteral("/quorvel-dbcreate");
        QVERIFY(QFileInfo(tool).isExecutable());
        bool terminated = false;
        // Catching the tool in mid-transaction is a race that it may win by finishing early, hence
        // up to five attempts, each on a fresh database.
        for (int attempt = 0; attempt < 5 && !terminated; ++attempt) {
            QString error;
            const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_tst_dbcreate_lost"), &error);
            QVERIFY2(!p.database.isEmpty(), qPrintable(error));
            // A connection of its own, apart from the program's current one, used to watch the
            // tool's session and end it.
            dbConnection admin;
            admin.dbProvider = 2;
            admin.sRemoteHostName = p.host;
            admin.sRemotePort = QString::number(p.port);
            admin.sRemoteDBName = p.database;
            admin.sRemoteUname = p.user;
            admin.sRemotePass = p.password;
            QCOMPARE(admin.ConnectDB(false), 1);
            QProcess process;
            // The passwords reach the tool through its environment, while the other connection
            // data are passed as arguments.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PGPASSWORD"), p.password);
            environment.insert(QStringLiteral("QV_ADMIN_PASSWORD"), QStringLiteral("secret"));
            process.setProcessEnvironment(environment);
            process.start(tool, {QStringLiteral("--postgres"), QStringLiteral("--host"), p.host, QStringLiteral("--port"),
                                 QString::number(p.port), QStringLiteral("--database"), p.database,
                                 QStringLiteral("--user"), p.user});
            QVERIFY(process.waitForStarted(10000));
            // The tool's backend once it is inside its transaction.
            const QString inTransaction =
                QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1' AND pid <> pg_backend_pid() "
                               "AND xact_start IS NOT NULL AND backend_xid IS NOT NULL")
                    .arg(p.database);
            // Polls without a pause because the transaction may be short. PostgreSQL assigns
            // backend_xid once a transaction writes, so a row found here means that creation is
            // under way; pg_backend_pid() leaves out the watching session itself.
            while (process.state() == QProcess::Running && !terminated) {
                const SqlResult found = admin.Execute(inTransaction);
                if (found.ok && found.rowCount() > 0) {
                    terminated = admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)")
                                                   .arg(found.value(0, 0).toInt())).ok;
                }
            }
            // The time limit turns an endless retry into a test failure.
            QVERIFY2(process.waitForFinished(30000), "the creation tool did not end");
            admin.DisconnectDB();
            if (!terminated)
                continue;  // it finished before its backend was found: try again
            // Checked before the exit code, which means nothing after a crash: the tool has to
            // notice the loss and end by itself.
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QVERIFY(process.exitCode() != 0);
            const QString said = QString::fromUtf8(process.readAllStandardError());
            QVERIFY2(said.contains(QStringLiteral("database error"), Qt::CaseInsensitive)
                         || said.contains(QStringLiteral("could not be initialised")),
                     qPrintable(said));
        }
        // Without this, five missed attempts would pass without having tested anything.
        QVERIFY2(terminated, "the tool's backend was never caught inside its transaction");
    }

    // The file the build put beside the program equals a fresh creation and the schema fixture.
    void templateFileEqualsFreshDatabaseAndFixture()
    {
        const QString binDir = qEnvironmentVariable("QV_BIN_DIR");
        if (binDir.isEmpty())
            QSKIP("QV_BIN_DIR is not set (run through ctest)");
        const QString templatePath = binDir + QStringLiteral("/dbtemplates/tplnorbempty.ksdb");
        QVERIFY2(QFile::exists(templatePath), qPrintable(templatePath));

        QString freshPath;
        QVERIFY(createOn(QStringLiteral("sqlite"), &freshPath));
        // Releases the new file before the dump opens it by its path.
        currentConnection().DisconnectDB();
        const QStringList everything = allSystemTableNames();
        const QStringList fromTemplate = SchemaWalk::dumpSqlite(templatePath, everything);
        const QStringList fresh = SchemaWalk::dumpSqlite(freshPath, everything);
        // Equal sizes keep at(i) within range, and comparing line by line makes a failure show the
        // first line that differs.
        QCOMPARE(fromTemplate.size(), fresh.size());
        for (int i = 0; i < fresh.size(); ++i)
            QCOMPARE(fromTemplate.at(i), fresh.at(i));
        // The dump shows a placeholder for the password hash. The real hashes are salted and
        // differ between two creations, so the line comparison above depends on it.
        QVERIFY(fresh.filter(QStringLiteral("KS_sysUsers: ")).first().contains(QStringLiteral("<hash>")));

        // The fixture holds the schema with catalog, field, version, group and administrator rows.
        QString fixtureFolder = qEnvironmentVariable("QV_SOURCE_DIR");
        fixtureFolder = fixtureFolder.isEmpty() ? QFINDTESTDATA("../fixtures") : fixtureFolder + QStringLiteral("/tests/fixtures");
        QFile file(fixtureFolder + QStringLiteral("/empty-3.3.0-sqlite.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString fixturePath = m_dataRoot + QStringLiteral("fixture.ksdb");
        {
            // The inner block destroys the database handle and its queries before removeDatabase()
            // is called, as Qt requires; otherwise the connection would count as still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst-fixture"));
            db.setDatabaseName(fixturePath);
            QVERIFY(db.open());
            // Statements end at a semicolon followed by a line break, so no text inside the
            // fixture may contain that pair. For example, "-- head", a line break and "CREATE
            // TABLE a(x);" with its line break give two pieces: the first loses its comment line
            // and is executed, the second is empty and skipped.
            for (const QString &statement : QString::fromUtf8(file.readAll()).split(QStringLiteral(";\n"))) {
                QStringList lines;
                for (const QString &line : statement.split(QLatin1Char('\n'))) {
                    if (!line.trimmed().startsWith(QLatin1String("--")))
                        lines << line;
                }
                const QString sql = lines.join(QLatin1Char('\n')).trimmed();
                QSqlQuery q(db);
                QVERIFY2(sql.isEmpty() || q.exec(sql), qPrintable(q.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tst-fixture"));
        const QStringList seeded = {QStringLiteral("KS_sysTables"), QStringLiteral("KS_sysColumns"),
                                    QStringLiteral("KS_sysConfig"), QStringLiteral("KS_sysUserGroups"),
                                    QStringLiteral("KS_sysUsers")};
        const QStringList fixture = SchemaWalk::dumpSqlite(fixturePath, seeded);
        // The template is dumped again for these five tables, so both lists cover the same tables
        // in the same order.
        const QStringList created = SchemaWalk::dumpSqlite(templatePath, seeded);
        // Requires at least 558 lines, so that two nearly empty dumps cannot pass as equal.
        QVERIFY(fixture.size() >= 2 * 279);
        QCOMPARE(created.size(), fixture.size());
        for (int i = 0; i < fixture.size(); ++i)
            QCOMPARE(created.at(i), fixture.at(i));
    }
};

// The moc file is included after the class because a Q_OBJECT class declared in a source file
// needs its generated code in that same file.
QV_TEST_MAIN(tst_templates)
#include "tst_templates.moc"
