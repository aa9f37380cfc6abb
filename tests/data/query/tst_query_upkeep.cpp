#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "OlderFormDatabase.h"
#include "TestMain.h"
#include "TestPg.h"

#include "data/connection/dbConnection.h"
#include "data/query/IndexFiller.h"
#include "data/query/IndexUpkeep.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SearchIndex.h"
#include "data/query/SortKeys.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <memory>

// The first open of a database that an earlier version made: what it lacks for its indexes (the
// local file's sort keys and search index, the server's search indexes and text indexes under
// the language) is made on a worker while the window's thread keeps serving its events and, on
// the server, the other users save; lists and searches give their results meanwhile; a program
// killed half-way leaves a sound database whose next open makes the rest.
namespace {

const QString N = QStringLiteral("KT_Notes");
// Enough that the worker takes seconds here, few enough for a quick run.
constexpr int recordCount = 150000;

SqlResult run(const QString &sql)
{
    return currentConnection().Execute(sql, false);
}

QString one(const QString &sql)
{
    const SqlResult result = run(sql);
    return result.ok && result.rowCount() > 0 ? result.value(0, 0).toString() : QStringLiteral("<none>");
}

IndexFiller *worker()
{
    return dynamic_cast<IndexFiller *>(currentConnection().backgroundWork());
}

} // namespace

class QueryUpkeepTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_error;
    std::unique_ptr<CatalogBuilder> m_builder;

    dbTable *notes() const { return m_builder->catalog(N); }
    dbColumn *field(const char *column) const { return m_builder->field(N + QLatin1Char('.') + QLatin1String(column)); }

    // The notes, their name indexed, in the form an earlier version left them: names in an order
    // of their own, memos holding their number.
    bool build(const QString &engine)
    {
        m_error.clear();
        if (!EmptyDatabase::open(engine, m_root.path() + QStringLiteral("/data/"), QStringLiteral("qv_upkeep_") + engine))
            return false;
        m_builder = std::make_unique<CatalogBuilder>(&m_error);
        CatalogBuilder &b = *m_builder;
        if (!b.addCatalog(QStringLiteral("Note"), QStringLiteral("Notes"), N)
            || !b.addField(N, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
            || !b.addField(N, QStringLiteral("Memo"), QStringLiteral("KC_Memo"), 2) || !b.createPhysicalTables()
            || !b.reloadModel({N}))
            return false;
        // The records go in without a search index to keep, as an earlier version wrote them.
        if (!OlderFormDatabase::make(&m_error))
            return false;
        const QString rows = currentConnection().dbProvider == 1
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO KT_Notes (KC_Name, KC_Memo, sysStatus, sysOwnerID) "
                             "SELECT 'Name ' || ((i * 7919) % %1), 'memo number ' || i, 1, 7 FROM n")
            : QStringLiteral("INSERT INTO KT_Notes (KC_Name, KC_Memo, sysStatus, sysOwnerID) "
                             "SELECT 'Name ' || ((i * 7919) % %1), 'memo number ' || i, 1, 7 "
                             "FROM generate_series(1, %1) AS i");
        if (!CatalogBuilder::run({rows.arg(recordCount)}, &m_error))
            return false;
        if (sqlQuery().sqlCreateIndex(field("KC_Name")) != 1)
            return b.fail(QStringLiteral("no index"));
        field("KC_Name")->optUseIndex = true;
        if (!OlderFormDatabase::make(&m_error))
            return false;
        if (currentConnection().dbProvider == 2 && !CatalogBuilder::run({QStringLiteral("VACUUM ANALYZE KT_Notes")}, &m_error))
            return false;
        SearchIndex::forget(currentConnection());
        SortKeys::forget(currentConnection());
        return true;
    }

    // The names of the first page of the notes sorted by the name, and the notes whose memo
    // holds a number, found by the list's search.
    QStringList firstNames()
    {
        sqlQuery q;
        q.selFillColumnList(field("KC_Name"));
        q.setSortParameter(field("KC_Name"), 1);
        if (q.sqlSelect(notes(), 0, 3) != 1)
            return {QStringLiteral("<select failed>")};
        QStringList names;
        const SqlResult rows = run(q.lastStatementText());
        for (int row = 0; row < rows.rowCount(); ++row)
            names << rows.value(0, row).toString();
        return names;
    }
    qint64 foundMemos(const QString &piece)
    {
        sqlQuery q;
        q.setReadableWhereCondition(field("KC_Memo"), 9, piece, 2);
        return q.sqlGetRowCount(notes());
    }

    // Everything the open was to make is made: the keys serve the sort, the search index
    // covers the text fields, nothing is left half-made.
    void verifyComplete()
    {
        dbConnection &conn = currentConnection();
        QCOMPARE(SearchIndex::coveredColumns(conn, N).size(), 2);
        if (conn.dbProvider == 1) {
            QCOMPARE(SortKeys::servingKeyColumn(conn, N, QStringLiteral("KC_Name")), QStringLiteral("sysSort_KC_Name"));
            QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KS_keptIndexes WHERE madeThrough IS NOT NULL")),
                     QStringLiteral("0"));
            QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Notes_search")), QString::number(recordCount));
            QCOMPARE(one(QStringLiteral("SELECT name FROM pragma_index_info('IX_KT_Notes_KC_Name')")),
                     QStringLiteral("sysSort_KC_Name"));
            QCOMPARE(one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        } else {
            QCOMPARE(one(QStringLiteral("SELECT bool_and(indisvalid) FROM pg_index WHERE indrelid = 'kt_notes'::regclass")),
                     QStringLiteral("true"));
            QCOMPARE(one(QStringLiteral("SELECT k.collname FROM pg_index AS x JOIN pg_collation AS k ON k.oid = "
                                        "x.indcollation[0] WHERE x.indexrelid = 'ix_kt_notes_kc_name'::regclass")),
                     QStringLiteral("und-x-icu"));
        }
        QCOMPARE(firstNames(), QStringList({"Name 0", "Name 1", "Name 10"}));
        QCOMPARE(foundMemos(QStringLiteral("number 12345")), qint64(11));
    }

    // A connection of another user of the server.
    static QSqlDatabase otherUser(const QString &name)
    {
        const TestPg::Params p = TestPg::params();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setDatabaseName(currentConnection().sRemoteDBName);
        db.open();
        return db;
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }
    void init() { QueryResultCache::clear(); }

    void olderDatabaseIsMadeBesideTheWindow_data() { TestPg::addEngineRows(); }

    // The open hands the records' part to the worker at once; the window's thread keeps
    // serving its events (a timer keeps firing), lists and searches give their results, a save
    // through the program and, on the server, another user's save go through while it works.
    void olderDatabaseIsMadeBesideTheWindow()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY2(build(engine), qPrintable(m_error));
        dbConnection &conn = currentConnection();
        QVERIFY(conn.Reconnect());
        IndexUpkeep::start(conn);
        QVERIFY(worker() && worker()->running());

        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(5);
        // Meanwhile: the list's sort and search are right, the slower way.
        QCOMPARE(firstNames(), QStringList({"Name 0", "Name 1", "Name 10"}));
        QCOMPARE(foundMemos(QStringLiteral("number 12345")), qint64(11));
        sqlQuery save;
        save.insertUpdateSetColumnValByName(QStringLiteral("KC_Memo"), QStringLiteral("a memo of its own"), notes());
        QCOMPARE(save.sqlUpdateSingleRowByID(notes(), recordCount / 2), 1);
        bool otherSaved = false;
        bool savedWhileWorking = false;
        if (engine == QLatin1String("postgres")) {
            {
                QSqlDatabase other = otherUser(QStringLiteral("qv-upkeep-other"));
                QSqlQuery write(other);
                otherSaved = write.exec(QStringLiteral("SET lock_timeout = '5s'"))
                             && write.exec(QStringLiteral("UPDATE KT_Notes SET KC_Memo = 'another memo' "
                                                          "WHERE ID = 3"));
                savedWhileWorking = worker()->running();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("qv-upkeep-other"));
            QVERIFY(otherSaved);
            QVERIFY2(savedWhileWorking, "the worker was through before the other user's save");
        }
        QTRY_VERIFY_WITH_TIMEOUT(!worker()->running(), 300000);
        QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
        worker()->finish();
        QCOMPARE(worker()->stepsTaken() > 1, true);
        verifyComplete();
    }

    void killedOpenGoesOnAtTheNext_data() { TestPg::addEngineRows(); }

    // A program killed while its worker makes the indexes leaves a sound database; the next
    // open goes on from where it was (the local file) or builds again what was left
    // unfinished (the server), and nothing it left stops another user's save.
    void killedOpenGoesOnAtTheNext()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY2(build(engine), qPrintable(m_error));
        dbConnection &conn = currentConnection();
        const bool local = conn.dbProvider == 1;
        QProcess program;
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qv_fill_worker"),
                      {QString::number(conn.dbProvider), conn.sLocalDataRootFolder, conn.sLocalDBName, conn.sRemoteDBName});
        QVERIFY(program.waitForStarted());
        // Killed once the worker has made part of it.
        const QString underWay = local
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master AS m, KS_keptIndexes AS k WHERE m.name = 'KT_Notes_search' "
                             "AND k.madeThrough > 0")
            : QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' "
                             "AND query LIKE 'CREATE INDEX CONCURRENTLY%'");
        QElapsedTimer waited;
        waited.start();
        while (one(underWay).toInt() == 0 && program.state() == QProcess::Running && waited.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        if (!local) {
            const SqlResult a = run(QStringLiteral("SELECT state, wait_event_type, wait_event, left(query, 80) FROM pg_stat_activity WHERE datname = current_database()"));
            for (int r = 0; r < a.rowCount(); ++r)
                qInfo() << a.value(0, r) << a.value(1, r) << a.value(2, r) << a.value(3, r);
        }
        QVERIFY2(program.state() == QProcess::Running, qPrintable(QString::fromUtf8(program.readAllStandardError())));
        ::kill(pid_t(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished(30000));
        QVERIFY(!QString::fromUtf8(program.readAllStandardOutput()).contains(QStringLiteral("done")));

        if (local) {
            QCOMPARE(one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QVERIFY(one(QStringLiteral("SELECT COUNT(*) FROM KS_keptIndexes WHERE madeThrough IS NOT NULL")).toInt() > 0);
        } else {
            // What the killed program's session held stops nobody's save.
            QSqlDatabase other = otherUser(QStringLiteral("qv-upkeep-after"));
            QSqlQuery write(other);
            QVERIFY(write.exec(QStringLiteral("SET lock_timeout = '5s'")));
            QVERIFY2(write.exec(QStringLiteral("UPDATE KT_Notes SET KC_Name = 'Name 3' WHERE ID = 3")),
                     qPrintable(write.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("qv-upkeep-after"));
        // The next open makes the rest.
        QVERIFY(conn.Reconnect());
        SearchIndex::forget(conn);
        SortKeys::forget(conn);
        IndexUpkeep::start(conn);
        QVERIFY(worker());
        worker()->finish();
        verifyComplete();
    }
};

QV_TEST_MAIN(QueryUpkeepTest)

#include "tst_query_upkeep.moc"
