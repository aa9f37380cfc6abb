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

const QString pgAdminPassword = QStringLiteral("Tr1cky 'pass' word");

SqlResult run(const QString &sql)
{
    SqlResult r = currentConnection().Execute(sql, false);
    if (!r.ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(r.errorText));
    return r;
}

QString text(const SqlResult &r, int column = 0, int row = 0)
{
    return r.value(column, row).toString();
}

// The engine's name of a physical column type, as its catalog reports it.
QString reportedTypeName(int provider, const QString &dialectType)
{
    if (provider == 1)
        return dialectType.toUpper();
    const QString t = dialectType.toLower();
    if (t.startsWith(QLatin1String("varchar")))
        return QStringLiteral("character varying");
    return t;
}

// Masks what differs between two creations: times, the salt and digest of a password.
QString masked(const QString &column, const QVariant &value)
{
    const QString v = value.toString();
    if ((column.compare(QLatin1String("sysCreatedOn"), Qt::CaseInsensitive) == 0
         || column.compare(QLatin1String("sysModifiedOn"), Qt::CaseInsensitive) == 0)
        && v != QLatin1String("0"))
        return QStringLiteral("<time>");
    if (column.compare(QLatin1String("loginPassword"), Qt::CaseInsensitive) == 0) {
        // The argon2id form, or the older MD5 form a stored fixture still holds (both log on).
        static const QRegularExpression stored(QStringLiteral(
            "^(\\$argon2id\\$v=19\\$m=65536,t=2,p=1\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}|[0-9A-F]{32}:[0-9A-F]{16})$"));
        return stored.match(v).hasMatch() ? QStringLiteral("<hash>") : QStringLiteral("<bad form: ") + v + QLatin1Char('>');
    }
    return v;
}

// Columns and rows of the system tables of a local database file, through its own connection.
QStringList dumpSqlite(const QString &path, const QStringList &rowTables)
{
    QStringList out;
    const QString name = QStringLiteral("tst-dump");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return {QStringLiteral("cannot open ") + path};
        QSqlQuery tables(db);
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'KS_sys%' ORDER BY name"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &table : names) {
            QSqlQuery info(db);
            info.exec(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
            while (info.next()) {
                out << QStringLiteral("%1.%2 %3 notnull=%4 default=%5 pk=%6")
                           .arg(table, info.value(1).toString(), info.value(2).toString(), info.value(3).toString(),
                                info.value(4).toString(), info.value(5).toString());
            }
        }
        for (const QString &table : rowTables) {
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ID"));
            while (rows.next()) {
                QStringList fields;
                const QSqlRecord record = rows.record();
                for (int i = 0; i < record.count(); ++i)
                    fields << record.fieldName(i) + QLatin1Char('=') + masked(record.fieldName(i), rows.value(i));
                out << table + QStringLiteral(": ") + fields.join(QLatin1Char('|'));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

QStringList allSystemTableNames()
{
    QStringList names;
    for (const SystemTableDef &t : systemSchema())
        names << t.dbName;
    return names;
}

QList<PromptRequest> boxesTitled(const PromptResponder &user, const QString &title)
{
    QList<PromptRequest> found;
    for (const PromptRequest &r : user.asked()) {
        if (r.title == title)
            found << r;
    }
    return found;
}

} // namespace

class tst_templates : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    int m_count = 0;

    // A new empty local database file, opened as the program's connection.
    bool openNewLocal(QString *path = nullptr)
    {
        if (!TestConnection::openNewLocal(m_dataRoot, QStringLiteral("created%1.ksdb").arg(++m_count)))
            return false;
        if (path)
            *path = currentConnection().getLocalDBfullPath();
        return true;
    }

    bool openNewServer()
    {
        return TestConnection::openNewServer(QStringLiteral("qv_tst_templates"));
    }

    // Opens a new database of the engine and creates the schema in it.
    bool createOn(const QString &engine, QString *path = nullptr)
    {
        const bool server = engine == QLatin1String("postgres");
        if (!(server ? openNewServer() : openNewLocal(path)))
            return false;
        SchemaCreator creator;
        const int result = creator.CreateEmptyDatabase(server ? pgAdminPassword : QString());
        if (result != 1)
            qWarning("%s", qPrintable(creator.lastError()));
        return result == 1;
    }

    // A database at 3.2.0: the created one less the configuration data column and its field row.
    bool makeVersion320(QString *path)
    {
        if (!createOn(QStringLiteral("sqlite"), path))
            return false;
        return run(QStringLiteral("INSERT INTO KS_sysConfig (configUserID,configName,configValue) VALUES (1,'maxRecordsPerPage','250')")).ok
               && run(QStringLiteral("ALTER TABLE KS_sysConfig DROP COLUMN configData")).ok
               && run(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname='configData'")).ok
               && run(QStringLiteral("UPDATE KS_sysConfig SET configValue='3.2.0' WHERE configName='databaseVersion'")).ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
    }

    // ---- the creator ----------------------------------------------------------------------

    void createdDatabaseMatchesItsDescription_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("local file") << QStringLiteral("sqlite");
        QTest::newRow("server") << QStringLiteral("postgres");
    }

    // Every catalog and field row against the physical tables and back, with the types the
    // one type map gives, the seed rows, and the structure load of the result.
    void createdDatabaseMatchesItsDescription()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        PromptResponder user;
        QVERIFY(createOn(engine));
        const int provider = currentConnection().dbProvider;
        const SqlDialect *dialect = SqlDialect::forProvider(provider);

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
            QCOMPARE(text(catalogs, 7, row), QString(def.onDesktop ? QStringLiteral("1001100000") : QStringLiteral("0001100000")));
            const QString tableID = text(catalogs, 0, row);

            // The physical columns, as the engine's catalog reports them.
            QHash<QString, QStringList> physical;  // lower-case name -> type, not null
            if (provider == 1) {
                const SqlResult info = run(QStringLiteral("PRAGMA table_info(") + def.dbName + QLatin1Char(')'));
                for (int c = 0; c < info.rowCount(); ++c)
                    physical.insert(text(info, 1, c).toLower(), {text(info, 2, c).toUpper(), text(info, 3, c)});
            } else {
                const SqlResult info = run(QStringLiteral("SELECT column_name, data_type, is_nullable FROM information_schema.columns "
                                                          "WHERE table_schema = current_schema() AND table_name = '")
                                           + def.dbName.toLower() + QLatin1Char('\''));
                for (int c = 0; c < info.rowCount(); ++c)
                    physical.insert(text(info, 0, c).toLower(),
                                    {text(info, 1, c), text(info, 2, c) == QLatin1String("NO") ? QStringLiteral("1") : QStringLiteral("0")});
            }
            const SqlResult fields = run(QStringLiteral("SELECT ID, colDBname, dataType, columnType, colLocalName, defaultValue "
                                                        "FROM KS_sysColumns WHERE parentTableID=") + tableID + QStringLiteral(" ORDER BY ID"));
            QCOMPARE(fields.rowCount(), def.columns.size());
            QCOMPARE(physical.size(), def.columns.size());
            for (int f = 0; f < fields.rowCount(); ++f) {
                const SystemColumnDef &column = def.columns.at(f);
                const QString where = def.dbName + QLatin1Char('.') + column.name;
                QCOMPARE(text(fields, 1, f), column.name);
                QCOMPARE(text(fields, 2, f).toInt(), column.dataType);
                QCOMPARE(text(fields, 3, f).toInt(), column.kind);
                QCOMPARE(text(fields, 4, f), column.title);
                QCOMPARE(text(fields, 5, f), column.defaultValue);
                QVERIFY2(physical.contains(column.name.toLower()), qPrintable(where));
                const QStringList found = physical.value(column.name.toLower());
                QCOMPARE(found.at(0), reportedTypeName(provider, dialect->columnType(column.physicalType())));
                // Binary data is the only nullable kind of column; the key is NOT NULL by itself.
                if (column.name != QLatin1String("ID"))
                    QCOMPARE(found.at(1), QString(column.physicalType() == 61 ? QStringLiteral("0") : QStringLiteral("1")));
                // Date-times are 64-bit integers, decimals floating point, on both engines.
                if (column.physicalType() == 22)
                    QVERIFY2(found.at(0) == QLatin1String(provider == 1 ? "INTEGER" : "bigint"), qPrintable(where));
                if (column.physicalType() == 11)
                    QVERIFY2(found.at(0) == QLatin1String(provider == 1 ? "REAL" : "double precision"), qPrintable(where));
                // Exactly the fields shown to users have one record-form placement.
                const SqlResult placed = run(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desObjectType=2 AND desObjectID=")
                                             + text(fields, 0, f));
                QCOMPARE(text(placed).toInt(), column.kind <= 3 ? 1 : 0);
                placementsExpected += column.kind <= 3 ? 1 : 0;
            }
        }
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
        QCOMPARE(text(admin, 2), text(group, 0));
        const QString stored = text(admin, 3);
        QVERIFY2(stored.startsWith(QLatin1String("$argon2id$")), qPrintable(stored));
        const QString password = provider == 2 ? pgAdminPassword : QString();
        QVERIFY(dbUser::VerifyStoredPassword(password, stored));
        QVERIFY(!dbUser::VerifyStoredPassword(password + QLatin1Char('x'), stored));

        // The four system views, each listing fields of its own catalog with a width apiece.
        const SqlResult views = run(QStringLiteral("SELECT v.viewName, t.tableCode, v.displayColumnList, v.colWidthList, v.sysCreatedBy, "
                                                   "v.isDefault, v.ID FROM KS_sysViews v, KS_sysTables t WHERE v.vwTableID=t.ID ORDER BY v.ID"));
        QCOMPARE(views.rowCount(), 4);
        const QStringList viewNames = {QStringLiteral("Messages"), QStringLiteral("Files"), QStringLiteral("Reminders"),
                                       QStringLiteral("Tasks")};
        for (int v = 0; v < 4; ++v) {
            QCOMPARE(text(views, 0, v), viewNames.at(v));
            QCOMPARE(text(views, 4, v), QStringLiteral("0"));
            QCOMPARE(text(views, 5, v), QStringLiteral("1"));
            const QStringList ids = text(views, 2, v).split(QLatin1Char(','));
            QCOMPARE(text(views, 3, v).split(QLatin1Char(',')).size(), ids.size());
            for (const QString &id : ids) {
                const SqlResult owner = run(QStringLiteral("SELECT t.tableCode FROM KS_sysColumns c, KS_sysTables t WHERE c.parentTableID=t.ID AND c.ID=") + id);
                QCOMPARE(text(owner), text(views, 1, v));
            }
        }
        const SqlResult filter = run(QStringLiteral("SELECT f.viewID, c.colDBname, f.compType, f.compValue FROM KS_sysFilterItems f, KS_sysColumns c WHERE f.columnID1=c.ID"));
        QCOMPARE(filter.rowCount(), 1);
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
        for (int attempt = 0; attempt < 5 && !terminated; ++attempt) {
            QString error;
            const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_tst_dbcreate_lost"), &error);
            QVERIFY2(!p.database.isEmpty(), qPrintable(error));
            dbConnection admin;
            admin.dbProvider = 2;
            admin.sRemoteHostName = p.host;
            admin.sRemotePort = QString::number(p.port);
            admin.sRemoteDBName = p.database;
            admin.sRemoteUname = p.user;
            admin.sRemotePass = p.password;
            QCOMPARE(admin.ConnectDB(false), 1);
            QProcess process;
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
            while (process.state() == QProcess::Running && !terminated) {
                const SqlResult found = admin.Execute(inTransaction);
                if (found.ok && found.rowCount() > 0) {
                    terminated = admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)")
                                                   .arg(found.value(0, 0).toInt())).ok;
                }
            }
            QVERIFY2(process.waitForFinished(30000), "the creation tool did not end");
            admin.DisconnectDB();
            if (!terminated)
                continue;  // it finished before its backend was found: try again
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QVERIFY(process.exitCode() != 0);
            const QString said = QString::fromUtf8(process.readAllStandardError());
            QVERIFY2(said.contains(QStringLiteral("database error"), Qt::CaseInsensitive)
                         || said.contains(QStringLiteral("could not be initialised")),
                     qPrintable(said));
        }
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
        currentConnection().DisconnectDB();
        const QStringList everything = allSystemTableNames();
        const QStringList fromTemplate = dumpSqlite(templatePath, everything);
        const QStringList fresh = dumpSqlite(freshPath, everything);
        QCOMPARE(fromTemplate.size(), fresh.size());
        for (int i = 0; i < fresh.size(); ++i)
            QCOMPARE(fromTemplate.at(i), fresh.at(i));
        QVERIFY(fresh.filter(QStringLiteral("KS_sysUsers: ")).first().contains(QStringLiteral("<hash>")));

        // The fixture holds the schema with catalog, field, version, group and administrator rows.
        QString fixtureFolder = qEnvironmentVariable("QV_SOURCE_DIR");
        fixtureFolder = fixtureFolder.isEmpty() ? QFINDTESTDATA("../fixtures") : fixtureFolder + QStringLiteral("/tests/fixtures");
        QFile file(fixtureFolder + QStringLiteral("/empty-3.3.0-sqlite.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString fixturePath = m_dataRoot + QStringLiteral("fixture.ksdb");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst-fixture"));
            db.setDatabaseName(fixturePath);
            QVERIFY(db.open());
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
        const QStringList fixture = dumpSqlite(fixturePath, seeded);
        const QStringList created = dumpSqlite(templatePath, seeded);
        QVERIFY(fixture.size() >= 2 * 279);
        QCOMPARE(created.size(), fixture.size());
        for (int i = 0; i < fixture.size(); ++i)
            QCOMPARE(created.at(i), fixture.at(i));
    }

    // ---- the version check and the upgrade ------------------------------------------------

    void unknownVersionIsAConflict_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("newer") << QStringLiteral("3.4.0") << QStringLiteral("3.4.0");
        QTest::newRow("leading blank") << QStringLiteral(" 3.3.0") << QStringLiteral(" 3.3.0");
        QTest::newRow("two numbers") << QStringLiteral("3.3") << QStringLiteral("3.3");
        QTest::newRow("unreadable") << QString() << QStringLiteral("?");
    }

    void unknownVersionIsAConflict()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(createOn(QStringLiteral("sqlite")));
        if (stored.isNull())
            QVERIFY(run(QStringLiteral("ALTER TABLE KS_sysConfig RENAME TO KS_sysConfigMoved")).ok);
        else
            QVERIFY(run(QStringLiteral("UPDATE KS_sysConfig SET configValue='") + stored + QStringLiteral("' WHERE configName='databaseVersion'")).ok);
        PromptResponder user;
        user.answer(ibrOk);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), -1);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest box = user.asked().first();
        QCOMPARE(box.title, QStringLiteral("Version conflict"));
        QCOMPARE(box.msgType, 1);
        QCOMPARE(box.message, QStringLiteral("Unknown database or database version!\r\n\r\nDatabase Version: ") + shown
                                  + QStringLiteral("\r\nQuorvel Version: 3.3.1\r\n\r\nPlease upgrade Quorvel to the latest version."));
    }

    void declinedUpgradeLeavesTheDatabaseAsItWas()
    {
        QString path;
        QVERIFY(makeVersion320(&path));
        const QStringList before = dumpSqlite(path, allSystemTableNames());
        PromptResponder user;
        user.answer(ibrCustom2);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), -2);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest question = user.asked().first();
        QCOMPARE(question.title, QStringLiteral("Database Upgrade Required (") + currentConnection().sLocalDBName
                                     + QStringLiteral(") - Quorvel"));
        QCOMPARE(question.customButtons, QStringList({QStringLiteral(" Upgrade "), QStringLiteral("Cancel")}));
        QVERIFY(question.message.startsWith(QStringLiteral("An older version of database (v3.2.0) is detected.\r\n")));
        QVERIFY(question.message.endsWith(QStringLiteral("\r\nProceed with upgrade?")));
        QCOMPARE(dumpSqlite(path, allSystemTableNames()), before);
    }

    void upgradeFrom320AddsTheConfigurationDataColumn()
    {
        QString path;
        QVERIFY(makeVersion320(&path));
        PromptResponder user;
        user.answer(ibrCustom1);
        user.answer(ibrOk);
        user.answer(ibrOk);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), 1);
        QCOMPARE(user.unexpected(), 0);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Success")).size(), 1);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Success")).first().message,
                 QStringLiteral("Database successfully upgraded to v3.3.0"));
        QCOMPARE(boxesTitled(user, QStringLiteral("Success")).first().message, QStringLiteral("Upgrade completed successfully!"));
        QCOMPARE(currentDatabase().GetDatabaseVersion(), QStringLiteral("3.3.0"));
        // Every configuration row has empty data and keeps its value.
        const SqlResult rows = run(QStringLiteral("SELECT configName, configValue, configData FROM KS_sysConfig ORDER BY ID"));
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(text(rows, 1, 1), QStringLiteral("250"));
        QCOMPARE(text(rows, 2, 0), QString());
        QCOMPARE(text(rows, 2, 1), QString());
        const SqlResult field = run(QStringLiteral("SELECT dataType, columnType, colLocalName, parentTableID, sysCreatedBy FROM KS_sysColumns WHERE colDBname='configData'"));
        QCOMPARE(field.rowCount(), 1);
        QCOMPARE(text(field, 0), QStringLiteral("2"));
        QCOMPARE(text(field, 1), QStringLiteral("4"));
        QCOMPARE(text(field, 2), QStringLiteral("configData"));
        QCOMPARE(text(field, 3), text(run(QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableCode=3"))));
        QCOMPARE(text(field, 4), QStringLiteral("0"));
        // The upgraded database loads like a created one.
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        QVERIFY(systemTableByCode(3)->dbColsByName.contains(QStringLiteral("configData")));
    }

    void upgradeFrom320FailsWithoutTheConfigurationCatalogRow()
    {
        QString path;
        QVERIFY(makeVersion320(&path));
        QVERIFY(run(QStringLiteral("UPDATE KS_sysTables SET tableCode=99 WHERE tableDBName='KS_sysConfig'")).ok);
        const QStringList before = dumpSqlite(path, allSystemTableNames());
        PromptResponder user;
        user.answer(ibrCustom1);
        user.answer(ibrOk);
        user.answer(ibrOk);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), -1);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).first().message,
                 QStringLiteral("Failed to upgrade database version to v3.3.0"));
        QCOMPARE(currentDatabase().GetDatabaseVersion(), QStringLiteral("3.2.0"));
        currentConnection().DisconnectDB();
        QCOMPARE(dumpSqlite(path, allSystemTableNames()), before);
    }

    void olderVersionFailsThroughTheFrameUnchanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("endVersion");
        QTest::newRow("2.2.0") << QStringLiteral("2.2.0") << QStringLiteral("2.3.0");
        QTest::newRow("no version row") << QString() << QStringLiteral("2.3.0");
        QTest::newRow("3.1.0") << QStringLiteral("3.1.0") << QStringLiteral("3.2.0");
    }

    void olderVersionFailsThroughTheFrameUnchanged()
    {
        QFETCH(QString, stored);
        QFETCH(QString, endVersion);
        QString path;
        QVERIFY(createOn(QStringLiteral("sqlite"), &path));
        if (stored.isNull())
            QVERIFY(run(QStringLiteral("DELETE FROM KS_sysConfig WHERE configName='databaseVersion'")).ok);
        else
            QVERIFY(run(QStringLiteral("UPDATE KS_sysConfig SET configValue='") + stored + QStringLiteral("' WHERE configName='databaseVersion'")).ok);
        const QStringList before = dumpSqlite(path, allSystemTableNames());
        PromptResponder user;
        user.answer(ibrCustom1);
        user.answer(ibrOk);
        user.answer(ibrOk);
        QCOMPARE(currentDatabase().UpgradeDatabaseVersionOnDemand(), -1);
        QCOMPARE(user.unexpected(), 0);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).size(), 1);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).first().message,
                 QStringLiteral("Failed to upgrade database version to v") + endVersion);
        QCOMPARE(boxesTitled(user, QStringLiteral("Upgrade Failure")).first().msgType, 2);
        QCOMPARE(boxesTitled(user, QStringLiteral("Failure")).first().message,
                 QStringLiteral("Upgrade failed!\r\nPlease contact support for detailed investigation."));
        QCOMPARE(currentDatabase().GetDatabaseVersion(), stored.isNull() ? QStringLiteral("2.2.0") : stored);
        currentConnection().DisconnectDB();
        QCOMPARE(dumpSqlite(path, allSystemTableNames()), before);
    }
};

QV_TEST_MAIN(tst_templates)
#include "tst_templates.moc"
