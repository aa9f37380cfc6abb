// The copy of a local database into a server database: the whole run from a local file into
// the test server, the question before anything is dropped, the error rule of both phases,
// cancelling, an unreachable target, secrets kept out of the trace and the SQL error log; and
// the statements with bound values that carry the stored files' contents.

#include "MigrationFixture.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/ErrorReporter.h"
#include "common/ProgressTaskRunner.h"
#include "common/Trace.h"
#include "data/connection/SqlErrorLog.h"
#include "data/connection/dbConnection.h"
#include "data/model/ServerMigration.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SearchIndex.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QSet>
#include <QTemporaryDir>

namespace {

// Only the values differ from one server test to the next, so the tests that need a bad target
// take this result and change a single field of it, the database name or the password. The port is
// a number in the test parameters and text in the target.
ServerMigrationTarget targetOf(const TestPg::Params &p)
{
    ServerMigrationTarget target;
    target.hostName = p.host;
    target.port = QString::number(p.port);
    target.databaseName = p.database;
    target.userName = p.user;
    target.password = p.password;
    // A name that matches no part of the server's parameters. Since the whole-copy test succeeds
    // with it, it must have no say in where the copy goes.
    target.serviceName = QStringLiteral("ignored");
    return target;
}

// Runs the copy as the progress window does: the task's registered member, called back by the
// installed runner.
int runMigration(const ServerMigrationTarget &target)
{
    // The member holds a reference to the caller's target, not a copy. That is sound because the
    // run is over and the registration replaced before this function returns.
    RegisterProgressTask(ptMigrateToServer, [&target](ProgressReporter &progress, const ProgressTaskContext &) {
        return ServerMigration::Run(progress, target);
    });
    const ProgressTaskOutcome outcome = RunProgressTask(ptMigrateToServer);
    // Putting an empty member in place drops the lambda, so no later run of the task can reach a
    // target that has gone out of scope.
    RegisterProgressTask(ptMigrateToServer, {});
    // -99 stands apart from the results the tests expect (1, 0, -1, -2 and -3), so a task that did
    // not start cannot pass for a finished one.
    return outcome.started ? outcome.retResult : -99;
}

// Titles in the order the prompts came. The tests compare the whole list, so a missing, additional
// or misplaced prompt fails as surely as a wrong one.
QStringList titlesAsked(const PromptResponder &responder)
{
    QStringList titles;
    for (const PromptRequest &request : responder.asked())
        titles << request.title;
    return titles;
}

// A connection of the test's own to a server database.
struct ServerSide {
    dbConnection conn;
    // This only sets where the connection leads; nothing is opened until open() is called, and
    // run() and count() need that first.
    explicit ServerSide(const TestPg::Params &p) { TestConnection::pointAtServer(conn, p); }
    bool open() { return conn.ConnectDB(false) == 1; }
    SqlResult run(const QString &sql) { return conn.Execute(sql, false); }
    // value() takes the column first and the row second, so this is the single cell of a COUNT(*)
    // result.
    int count(const QString &sql) { return run(sql).value(0, 0).toInt(); }
};

// The column names of every table: "table.column", in lower case.
QSet<QString> localColumns()
{
    QSet<QString> columns;
    for (const dbTable *t : allTablesByID()) {
        const SqlResult info = currentConnection().Execute(QStringLiteral("PRAGMA table_info(") + t->dbName + QLatin1Char(')'));
        for (int r = 0; r < info.rowCount(); ++r)
            columns.insert((t->dbName + QLatin1Char('.') + info.value(1, r).toString()).toLower());
    }
    return columns;
}

QSet<QString> serverColumns(ServerSide &server)
{
    QSet<QString> columns;
    // Limiting the query to the current schema keeps PostgreSQL's own catalog tables out of the
    // set, while a table the test itself made there is still listed and has to be subtracted by
    // the caller.
    const SqlResult info = server.run(QStringLiteral(
        "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema()"));
    for (int r = 0; r < info.rowCount(); ++r)
        columns.insert((info.value(0, r).toString() + QLatin1Char('.') + info.value(1, r).toString()).toLower());
    return columns;
}

// What the local source holds, taken before the copy.
struct SourceSnapshot {
    QStringList outline;
    // Table name in lower case, then the row's identifier, then column name to value as text. The
    // maps are sorted by identifier, which the highest identifier relies on.
    MigrationFixture::TableRows rows;
    QSet<QString> columns;          // plus the columns the lists of related records get on the server
    QHash<QString, int> highestID;  // table (lower case) -> highest identifier (0 for none)
};

// Everything here is read through the current connection and the loaded model, so it must run
// while both still belong to the local source, before the connection is turned to the server.
SourceSnapshot snapshotSource()
{
    SourceSnapshot s;
    s.outline = MigrationFixture::modelOutline();
    s.rows = MigrationFixture::readAllRows();
    s.columns = localColumns();
    // Fields of this display type are missing from the local table but present on the server, so
    // they are added by hand to what the file reports. The result is a set, so a name that is
    // already there does no harm.
    for (const dbColumn *c : allColumnsByID()) {
        if (c->displayType == 3)
            s.columns.insert((c->parentTable->dbName + QLatin1Char('.') + c->colDBname).toLower());
    }
    // lastKey() needs a map with at least one entry, so an empty table is given 0 instead.
    // Identifiers 1, 2 and 5 give 5, and the insert tried after the copy must then get 6; an empty
    // table gives 0 and the insert must get 1.
    for (auto it = s.rows.cbegin(); it != s.rows.cend(); ++it)
        s.highestID.insert(it.key(), it.value().isEmpty() ? 0 : it.value().lastKey());
    return s;
}

} // namespace

// The tests share the program's current connection and loaded model. Each one that copies makes
// its own source file first, which replaces what the test before it left loaded, and uses a server
// database with a name of its own.
class tst_connection_migration : public QObject
{
    Q_OBJECT

private:
    // The folder and the source files in it are deleted when the test object is destroyed.
    QTemporaryDir m_root;
    QString dataRoot() const { return m_root.path() + QStringLiteral("/data/"); }

    // A fresh server database; an empty database name (with a warning) when it cannot be made.
    static TestPg::Params freshTarget(const QString &name)
    {
        QString error;
        // QVERIFY can only be used in a function that returns nothing, so a failure is handed back
        // as an empty database name and each caller checks for it.
        const TestPg::Params p = TestPg::freshDatabase(name, &error);
        if (p.database.isEmpty())
            qWarning("%s", qPrintable(error));
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        setDisplayBugReports(false);
    }

    // Qt Test calls this before each test function and each data row. The sources have the same
    // table names, so a result cached from an earlier file could otherwise answer a query meant
    // for the new one.
    void init() { QueryResultCache::clear(); }

    // From a local file into a fresh server database, twice into the same target: the same
    // tables, fields and rows, the contents of the stored files, foreign tables untouched, and
    // ordinary inserts numbered after the highest identifier copied.
    void copiesTheWholeDatabase()
    {
        QV_REQUIRE_PG();
        QVERIFY(MigrationFixture::makeSource(dataRoot(), QStringLiteral("source.ksdb")));
        // Taken before the first copy, because the same connection is later pointed at the server
        // and the source can then no longer be read through it.
        const SourceSnapshot source = snapshotSource();
        // Makes sure the source holds rows at all; comparing two empty databases would pass
        // without showing anything.
        QVERIFY(source.rows.value(QStringLiteral("kt_projects")).size() == 3);
        const MigrationFixture::FileRows files = MigrationFixture::fileRows();

        const TestPg::Params p = freshTarget(QStringLiteral("qv_migration_whole"));
        QVERIFY(!p.database.isEmpty());
        ServerSide server(p);
        QVERIFY(server.open());
        // A table that is not part of the model, made before the copy. Its single row is counted
        // after each pass to show that only the program's own tables are dropped.
        QVERIFY(server.run(QStringLiteral("CREATE TABLE foreign_notes (note TEXT)")).ok);
        QVERIFY(server.run(QStringLiteral("INSERT INTO foreign_notes VALUES ('keep me')")).ok);

        // The second pass meets a target that is already full. The same exact row and index counts
        // are expected again, so rows added to the earlier ones instead of replacing them would
        // fail here.
        for (int pass = 1; pass <= 2; ++pass) {
            ProgressRecorder progress;
            PromptResponder responder;
            // Answers are used up in the order they are queued: Yes to the question about dropping
            // tables, then OK to the closing report.
            responder.answer(ibrYes);
            responder.answer(ibrOk);
            QCOMPARE(runMigration(targetOf(p)), 1);
            // The end tells of the file whose contents stay in this computer's data folder.
            QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Transfer Warning"), QStringLiteral("Transfer Report")}));
            QCOMPARE(responder.asked().constLast().message,
                     QStringLiteral("Transfer completed.\r\n\r\n1 attached file stayed in this computer's data folder (%1): "
                                    "its record was transferred, but its contents are not on the server.\r\n"
                                    "Other computers cannot open it.")
                         .arg(currentConnection().sLocalFileFolder));
            const PromptRequest &question = responder.asked().constFirst();
            QCOMPARE(question.message, QStringLiteral("All tables of Quorvel in database \"%1\" on \"%2\" will be "
                                                      "dropped and created again. Proceed?")
                                           .arg(p.database, p.host));
            // The destructive choice must not be the default, so confirming the question without
            // reading it drops nothing.
            QCOMPARE(question.defaultButton, int(ibrNo));
            QCOMPARE(responder.unexpected(), 0);
            QVERIFY(progress.infos.contains(QStringLiteral("Creating user table 'KT_Projects'")));
            QVERIFY(progress.infos.contains(QStringLiteral("Transfering binary data...")));
            // Each phase on the bar with its own maximum: the tables, then the fields of the
            // structure, the rows of each table, the contents, and the tables checked last.
            const int tableCount = allTablesByID().Count();
            // One maximum each for the tables, the fields, the stored contents and the final check
            // makes four, and the rows add one for each table. With 10 tables that is 1 + 1 + 10 +
            // 1 + 1 = 14.
            QCOMPARE(progress.maxima.size(), tableCount + 4);
            QCOMPARE(progress.maxima.at(0), double(tableCount));
            QCOMPARE(progress.maxima.at(1), double(allColumnsByID().Count()));
            QCOMPARE(progress.maxima.last(), double(tableCount));
            QCOMPARE(progress.infos.last(), QStringLiteral("Checking the transferred records..."));

            // The test's own table is taken out first, and the rest must match in both directions:
            // no column lost and none added beyond those the snapshot expects.
            QCOMPARE(serverColumns(server) - QSet<QString>{QStringLiteral("foreign_notes.note")}, source.columns);
            QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM foreign_notes")), 1);
            // Binary Data of a catalog arrives as well as the stored files' contents; the mark of
            // a copy under way is gone.
            const SqlResult blobs = server.run(QStringLiteral("SELECT KC_Blob FROM KT_Projects WHERE KC_Blob IS NOT NULL"));
            QCOMPARE(blobs.rowCount(), 1);
            // The length is given because the text has a zero byte in the middle: 4 + 1 + 5 = 10
            // bytes. Without it the expected value would end at that byte and be just "blob".
            QCOMPARE(blobs.value(0, 0).toByteArray(), QByteArray("blob\0bytes", 10));
            QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE tablename = 'ks_migrationinprogress'")), 0);
            // The relationship column of the tasks has its index; the other fields have none but
            // the search index of the text fields.
            QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_kt_tasks_kc_project'")), 1);
            // In LIKE a bare underscore matches any one character, so it is escaped to mean
            // itself; PostgreSQL takes the backslash as escape without being told. The two endings
            // shut out belong to the search index, which leaves only the relationship column's
            // index.
            QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE 'ix\\_%' "
                                                 "AND indexname NOT LIKE '%\\_trgm' AND indexname NOT LIKE '%\\_pair'")),
                     1);
            // Only the presence of search indexes is asked for here. Which fields they cover is
            // compared in copiesEveryIndexOfTheLocalFile().
            QVERIFY(server.count(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE 'ix\\_kt\\_%\\_trgm'")) > 0);
            const SqlResult contents = server.run(QStringLiteral("SELECT ID, fBinOriginal, fBinPreview FROM KS_sysFiles ORDER BY ID"));
            QCOMPARE(contents.rowCount(), 3);
            // Keyed by identifier, so the checks below find each of the three files without
            // depending on its position in the result.
            QHash<int, QPair<QVariant, QVariant>> byID;
            for (int r = 0; r < contents.rowCount(); ++r)
                byID.insert(contents.value(0, r).toInt(), {contents.value(1, r), contents.value(2, r)});
            QCOMPARE(byID.value(files.withPreview).first.toByteArray(), MigrationFixture::originalBytes());
            QCOMPARE(byID.value(files.withPreview).second.toByteArray(), MigrationFixture::previewBytes());
            QCOMPARE(byID.value(files.withoutPreview).first.toByteArray(), QByteArray("plain text\n"));
            // isNull() tells NULL from an empty value: a file without a preview must not get an
            // empty one, and a linked file must not get empty contents.
            QVERIFY(byID.value(files.withoutPreview).second.isNull());
            QVERIFY(byID.value(files.link).first.isNull());
        }
        server.conn.DisconnectDB();

        // The program's connection on the server loads the same model and reads the same rows.
        dbConnection &conn = currentConnection();
        // The order counts: close the local file, forget its cached results, set the server,
        // connect, then reload the model. Results left in the cache could make the comparison read
        // the source instead of the copy.
        conn.DisconnectDB();
        QueryResultCache::clear();
        TestConnection::pointAtServer(conn, p);
        QCOMPARE(conn.ConnectDB(false), 1);
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        // Catalogs of the same list order may load in another order on the server.
        QStringList outline = MigrationFixture::modelOutline();
        // Both lists are sorted before they are compared, so a different load order passes, while
        // a missing or changed entry still fails.
        QStringList expectedOutline = source.outline;
        outline.sort();
        expectedOutline.sort();
        QCOMPARE(outline, expectedOutline);
        const MigrationFixture::TableRows copied = MigrationFixture::readAllRows();
        // Compared before the rows because the loop below walks the source's tables only and would
        // not notice an additional one.
        QCOMPARE(copied.keys(), source.rows.keys());
        for (auto it = source.rows.cbegin(); it != source.rows.cend(); ++it) {
            const QMap<int, QMap<QString, QString>> &rows = copied.value(it.key());
            // With equal row counts and each source row looked up by its identifier below, there
            // is no room for an additional row on the server.
            QVERIFY2(rows.size() == it.value().size(), qPrintable(it.key()));
            for (auto row = it.value().cbegin(); row != it.value().cend(); ++row) {
                for (auto value = row.value().cbegin(); value != row.value().cend(); ++value) {
                    // A row or column that is absent gives an empty text here, so it fails when
                    // the source value has text. Only the source's columns are walked, so those
                    // found on the server alone do not disturb the comparison.
                    const QString copiedValue = rows.value(row.key()).value(value.key());
                    QVERIFY2(copiedValue == value.value(),
                             qPrintable(QStringLiteral("%1 %2 %3: \"%4\" became \"%5\"")
                                            .arg(it.key())
                                            .arg(row.key())
                                            .arg(value.key(), value.value(), copiedValue)));
                }
            }
        }
        // An ordinary insert takes the identifier after the highest one copied (1 when none).
        for (dbTable *t : allTablesByID()) {
            sqlQuery insert;
            // One column is enough to make a row, and this one is accepted by each table of the
            // model. The identifier is left out so that the server has to number the row itself.
            insert.insertUpdateSetColumnValByName(QStringLiteral("sysCreatedBy"), 0, t);
            QCOMPARE(insert.sqlInsert(t), 1);
            QVERIFY2(insert.lastInsertedID() == source.highestID.value(t->dbName.toLower()) + 1, qPrintable(t->dbName));
        }
        // Later tests work through the same current connection, so it is closed and its provider
        // reset rather than left on this test's server database.
        conn.DisconnectDB();
        conn.dbProvider = 0;
    }

    // The server gets every index the local file has: the project name's "Create Index" index,
    // the relationship column's, and a search index covering the same text fields of each catalog.
    void copiesEveryIndexOfTheLocalFile()
    {
        QV_REQUIRE_PG();
        QVERIFY(MigrationFixture::makeSource(dataRoot(), QStringLiteral("indexes.ksdb")));
        dbColumn *name = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Projects"), 0)
                             ->GetColumnObjectFromDBName(QStringLiteral("KC_Name"));
        QVERIFY(name);
        // The flag must be set before BuildOptionSet() is called below, as the stored option set
        // is built from it. Storing it in KS_sysColumns is what lets the choice survive the reload
        // further down.
        name->optUseIndex = true;
        QVERIFY(currentConnection()
                    .Execute(QStringLiteral("UPDATE KS_sysColumns SET optionSet = '%1' WHERE ID = %2")
                                 .arg(name->BuildOptionSet())
                                 .arg(name->ID))
                    .ok);
        sqlQuery index;
        QCOMPARE(index.sqlCreateIndex(name), 1);
        // The relationship column's index, as the catalog designer makes it.
        QCOMPARE(index.sqlCreateIndexByName(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Project"), 40), 1);
        // The search index of every catalog, as each open of the file makes it.
        QCOMPARE(SearchIndex::reconcile(currentConnection()), 1);
        // The model is built again from the stored definitions, so the column is looked up afresh
        // afterwards and the earlier pointer is not used again.
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        QVERIFY(currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Projects"), 0)
                    ->GetColumnObjectFromDBName(QStringLiteral("KC_Name"))
                    ->optUseIndex);

        // The local file's own indexes of fields, and what its search index covers.
        QSet<QString> localIndexes;
        // SQLite's LIKE has no escape character of its own, so ESCAPE has to name the backslash.
        // The PostgreSQL query further down does without it.
        const SqlResult named = currentConnection().Execute(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'IX\\_%' ESCAPE '\\'"));
        QVERIFY(named.ok);
        for (int r = 0; r < named.rowCount(); ++r)
            localIndexes.insert(named.value(0, r).toString().toLower());
        // Confirms that both indexes exist locally before the copy; otherwise two sets lacking the
        // same index would compare as equal.
        QVERIFY(localIndexes.contains(QStringLiteral("ix_kt_projects_kc_name")));
        QVERIFY(localIndexes.contains(QStringLiteral("ix_kt_tasks_kc_project")));
        QHash<QString, QStringList> localCoverage;
        // The covered fields are sorted because only their selection counts, not their order. The
        // key keeps the table name as the model writes it, since the same name is used to ask the
        // server later.
        for (const dbTable *t : allTablesByID()) {
            QStringList covered = SearchIndex::coveredColumns(currentConnection(), t->dbName);
            covered.sort();
            localCoverage.insert(t->dbName, covered);
        }
        QVERIFY(!localCoverage.value(QStringLiteral("KT_Projects")).isEmpty());

        const TestPg::Params p = freshTarget(QStringLiteral("qv_migration_indexes"));
        QVERIFY(!p.database.isEmpty());
        {
            ProgressRecorder progress;
            PromptResponder responder;
            responder.answer(ibrYes);
            responder.answer(ibrOk);
            QCOMPARE(runMigration(targetOf(p)), 1);
        }
        ServerSide server(p);
        QVERIFY(server.open());
        QSet<QString> serverIndexes;
        const SqlResult listed = server.run(QStringLiteral("SELECT indexname FROM pg_indexes WHERE indexname LIKE 'ix\\_%' "
                                                           "AND indexname NOT LIKE '%\\_trgm' AND indexname NOT LIKE '%\\_pair'"));
        QVERIFY(listed.ok);
        for (int r = 0; r < listed.rowCount(); ++r)
            serverIndexes.insert(listed.value(0, r).toString().toLower());
        // Equality of the sets works both ways: an index left behind fails, and so does one the
        // local file does not have.
        QCOMPARE(serverIndexes, localIndexes);
        // The table names come from the local side and are asked of the server's connection, so a
        // catalog without a search index there shows up as an empty list instead of the local one.
        for (auto it = localCoverage.cbegin(); it != localCoverage.cend(); ++it) {
            QStringList covered = SearchIndex::coveredColumns(server.conn, it.key());
            covered.sort();
            QVERIFY2(covered == it.value(), qPrintable(it.key() + QStringLiteral(": ") + covered.join(u',')
                                                       + QStringLiteral(" instead of ") + it.value().join(u',')));
        }
        server.conn.DisconnectDB();
    }

    // Declining the question leaves the target as it was.
    void declinedQuestionDropsNothing()
    {
        QV_REQUIRE_PG();
        QVERIFY(MigrationFixture::makeSource(dataRoot(), QStringLiteral("declined.ksdb")));
        const TestPg::Params p = freshTarget(QStringLiteral("qv_migration_declined"));
        QVERIFY(!p.database.isEmpty());
        ServerSide server(p);
        QVERIFY(server.open());
        // The table has the name of one the copy would drop, but a shape and a row of its own, so
        // it can be recognised afterwards as the one made here.
        QVERIFY(server.run(QStringLiteral("CREATE TABLE KT_Projects (ID INTEGER, KC_Name TEXT)")).ok);
        QVERIFY(server.run(QStringLiteral("INSERT INTO KT_Projects VALUES (7, 'earlier copy')")).ok);

        ProgressRecorder progress;
        PromptResponder responder;
        responder.answer(ibrNo);
        responder.answer(ibrOk);
        // A refusal gives 0, apart from the -2 of a copy that was stopped halfway, and its report
        // has no advice about recreating the target because nothing was touched.
        QCOMPARE(runMigration(targetOf(p)), 0);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Transfer Warning"), QStringLiteral("Transfer Report")}));
        QCOMPARE(responder.asked().at(1).message, QStringLiteral("Transfer canceled."));
        QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM KT_Projects WHERE KC_Name = 'earlier copy'")), 1);
        // The surviving row shows that nothing was dropped; one single table in the schema shows
        // that nothing was created either.
        QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()")), 1);
    }

    // Every failure of a phase asks to ignore it or stop; "Do not show transfer errors" silences
    // the rest of its own phase only.
    void errorRule_data()
    {
        // The first two columns choose where the failure arises: a catalog that cannot be created
        // on the server, or a number too large for its column there. The others hold the answers
        // to give and the prompts, result and closing message they must lead to.
        QTest::addColumn<bool>("brokenCatalog");
        QTest::addColumn<bool>("oversizedNumber");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("lastMessage");

        // The second value is the state of the check box, which stays off unless a row asks for
        // it.
        auto answer = [](int result, bool checked = false) {
            PromptAnswer a;
            a.result = result;
            a.checked = checked;
            return a;
        };
        const QString yes = QStringLiteral("Transfer Warning");
        const QString error = QStringLiteral("Error");
        const QString report = QStringLiteral("Transfer Report");
        const QString dataErrors = QStringLiteral("Transfer of user data completed with error(s). ");
        // Ignoring lets the copy run to its end, but the result is -3 and not 1, so a caller can
        // tell that something was left out.
        QTest::newRow("row ignored") << false << true
                                     << QList<PromptAnswer>{answer(ibrYes), answer(ibrCustom1), answer(ibrOk)}
                                     << QStringList{yes, error, report} << -3 << dataErrors;
        QTest::newRow("row stops") << false << true
                                   << QList<PromptAnswer>{answer(ibrYes), answer(ibrCustom2), answer(ibrOk)}
                                   << QStringList{yes, error, report} << -2
                                   << QStringLiteral("Beware that, the target database should be deleted and recreated");
        // The box is ticked at the structure's error, yet the second "Error" title must still
        // appear once rows are copied. The prompt between them, "Transfer Failure", closes the
        // structure phase and asks whether to go on at all.
        QTest::newRow("silenced for the structure only")
            << true << false
            << QList<PromptAnswer>{answer(ibrYes), answer(ibrCustom1, true), answer(ibrCustom1), answer(ibrCustom1),
                                   answer(ibrOk)}
            << QStringList{yes, error, QStringLiteral("Transfer Failure"), error, report} << -3 << dataErrors;
        // Stopping at the prompt between the phases gives -2, and no second "Error" follows
        // because copying of rows never begins.
        QTest::newRow("stopped after the structure")
            << true << false
            << QList<PromptAnswer>{answer(ibrYes), answer(ibrCustom1, true), answer(ibrCustom2), answer(ibrOk)}
            << QStringList{yes, error, QStringLiteral("Transfer Failure"), report} << -2
            << QStringLiteral("Beware that, the target database should be recreated as an empty database ");
        // Closing that prompt without choosing a button must count as stopping, not as consent to
        // go on.
        QTest::newRow("structure dialog closed")
            << true << false
            << QList<PromptAnswer>{answer(ibrYes), answer(ibrCustom1, true), answer(ibrCancel), answer(ibrOk)}
            << QStringList{yes, error, QStringLiteral("Transfer Failure"), report} << -2
            << QStringLiteral("Transfer canceled.");
    }

    void errorRule()
    {
        QV_REQUIRE_PG();
        QFETCH(bool, brokenCatalog);
        QFETCH(bool, oversizedNumber);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(QStringList, titles);
        QFETCH(int, result);
        QFETCH(QString, lastMessage);

        QVERIFY(MigrationFixture::makeSource(dataRoot(), QStringLiteral("errors.ksdb")));
        if (brokenCatalog)
            QVERIFY(MigrationFixture::addBrokenCatalog());
        // Holds the identifier of the added row, and 0 when the data row adds none, so the check
        // at the end can tell whether there is a row to look for.
        int oversized = 0;
        if (oversizedNumber)
            QVERIFY((oversized = MigrationFixture::addOversizedNumber()) > 0);
        const TestPg::Params p = freshTarget(QStringLiteral("qv_migration_errors"));
        QVERIFY(!p.database.isEmpty());

        ProgressRecorder progress;
        PromptResponder responder;
        // The responder gets one answer for each expected prompt, in order. as_const keeps the
        // loop from detaching the shared list.
        for (const PromptAnswer &a : std::as_const(answers))
            responder.answer(a);
        QCOMPARE(runMigration(targetOf(p)), result);
        QCOMPARE(titlesAsked(responder), titles);
        QCOMPARE(responder.unexpected(), 0);
        QVERIFY2(responder.asked().constLast().message.contains(lastMessage),
                 qPrintable(responder.asked().constLast().message));
        // The wording, check box and buttons are checked on each error prompt, so both phases are
        // held to the same dialog.
        for (const PromptRequest &request : responder.asked()) {
            if (request.title == QLatin1String("Error")) {
                QVERIFY(request.message.startsWith(QStringLiteral("Data transfer error!\r\n\r\n")));
                QCOMPARE(request.checkBoxText, QStringLiteral("Do not show transfer errors"));
                QCOMPARE(request.customButtons, (QStringList{QStringLiteral("Ignore error and continue transfer"),
                                                             QStringLiteral("Stop transfer")}));
            }
        }
        // Applies only to the case where the error is ignored. The source then has three ordinary
        // projects and the oversized one; three must arrive, and the two tasks show that the copy
        // went on to other tables.
        if (oversized > 0 && result == -3) {
            // The row that does not fit is left out; the rows after it are copied.
            ServerSide server(p);
            QVERIFY(server.open());
            QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM KT_Projects WHERE ID = %1").arg(oversized)), 0);
            QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")), 3);
            QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM KT_Tasks")), 2);
        }
    }

    // A cancel during the structure copy ends the run before any row is copied.
    void cancelDuringStructure()
    {
        QV_REQUIRE_PG();
        QVERIFY(MigrationFixture::makeSource(dataRoot(), QStringLiteral("cancel.ksdb")));
        const TestPg::Params p = freshTarget(QStringLiteral("qv_migration_cancel"));
        QVERIFY(!p.database.isEmpty());

        ProgressRecorder progress;
        // The cancel comes at a low value of the bar, while the tables are still being created,
        // which is the first phase.
        progress.cancelAtValue(2);
        PromptResponder responder;
        responder.answer(ibrYes);
        responder.answer(ibrOk);
        // A cancel gives the same -2 as stopping at an error, since the target is left incomplete
        // in both cases.
        QCOMPARE(runMigration(targetOf(p)), -2);
        QCOMPARE(titlesAsked(responder), (QStringList{QStringLiteral("Transfer Warning"), QStringLiteral("Transfer Report")}));
        QCOMPARE(responder.asked().at(1).message,
                 QStringLiteral("Transfer canceled.\r\nBeware that, the target database should be recreated as an empty "
                                "database \r\nbefore attempting the transfer again."));
        QVERIFY(!progress.infos.contains(QStringLiteral("Transferring system structure...")));
        ServerSide server(p);
        QVERIFY(server.open());
        // A single column shows how far the run got: the table had been created, but its remaining
        // fields are added in a later phase that was never reached.
        QCOMPARE(server.count(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_name = 'kt_projects'")), 1);
    }

    // A target that cannot be reached is told, and nothing else happens.
    void unreachableTarget()
    {
        QV_REQUIRE_PG();
        QVERIFY(MigrationFixture::makeSource(dataRoot(), QStringLiteral("unreachable.ksdb")));
        // Host, port and login stay valid and only the database name is wrong, so the refusal
        // comes from the server and not from a failed network connection.
        ServerMigrationTarget target = targetOf(TestPg::params());
        target.databaseName = QStringLiteral("qv_no_such_database");
        ProgressRecorder progress;
        PromptResponder responder;
        // One answer is enough: the failure is told before the question about dropping tables, and
        // no closing report follows.
        responder.answer(ibrOk);
        QCOMPARE(runMigration(target), -1);
        QCOMPARE(titlesAsked(responder), QStringList{QStringLiteral("Connection Failure")});
        QCOMPARE(responder.asked().constFirst().msgType, 2);
        QVERIFY(responder.asked().constFirst().message.startsWith(
            QStringLiteral("Could not connect to target database!\r\nPlease check connection information\r\n\r\n")));
        QVERIFY(responder.asked().constFirst().message.contains(QStringLiteral("qv_no_such_database")));
        // No maximum was ever set, so none of the copy's phases began.
        QVERIFY(progress.maxima.isEmpty());
        // The failed attempt must leave the program's own connection to the local file open and
        // usable.
        QVERIFY(currentConnection().isAlive());
    }

    // The server password reaches neither a message, the trace's reports nor the SQL error log,
    // whether the login is refused or statements on the target fail (a view stands where a
    // table is to be made).
    void passwordStaysSecret()
    {
        QV_REQUIRE_PG();
        const TestPg::Params p = TestPg::params();
        // Every text contains an empty one, so with an empty password the checks below could not
        // tell a leak from a clean message.
        QVERIFY(!p.password.isEmpty());
        QVERIFY(MigrationFixture::makeSource(dataRoot(), QStringLiteral("secret.ksdb")));
        const TestPg::Params fresh = freshTarget(QStringLiteral("qv_migration_secret"));
        QVERIFY(!fresh.database.isEmpty());
        {
            ServerSide server(fresh);
            QVERIFY(server.open());
            // PostgreSQL keeps tables and views in one set of names, and the unquoted KT_Tasks
            // folds to kt_tasks, so creating the table must fail while this view is there.
            QVERIFY(server.run(QStringLiteral("CREATE VIEW kt_tasks AS SELECT 1 AS id")).ok);
        }

        QStringList reported;
        setTraceReporter([&reported](int, int, int, const QString &description, const QString &statement) {
            reported << description << statement;
        });
        setLogSqlErrors(true);
        // An older log is removed first, so what is read at the end was written by this test.
        QFile::remove(sqlErrorLogPath());
        {
            ProgressRecorder progress;
            PromptResponder responder;
            responder.answer(ibrOk);
            ServerMigrationTarget refused = targetOf(fresh);
            // The wrong password begins with the real one, so a search for the real one also finds
            // the refused one if it appears anywhere.
            refused.password = p.password + QStringLiteral("-wrong");
            QCOMPARE(runMigration(refused), -1);
            // Ignores the error and ticks the box, so further errors of the same phase need no
            // answer. It is queued twice because each phase asks anew.
            PromptAnswer silence;
            silence.result = ibrCustom1;
            silence.checked = true;
            responder.answer(ibrYes);
            responder.answer(silence);
            // Answers the prompt between the two phases with the choice to go on, so that the row
            // copy also fails on the view and its messages are searched too.
            responder.answer(ibrCustom1);
            responder.answer(silence);
            responder.answer(ibrOk);
            QCOMPARE(runMigration(targetOf(fresh)), -3);
            QCOMPARE(responder.unexpected(), 0);
            for (const PromptRequest &request : responder.asked())
                QVERIFY(!request.message.contains(p.password));
        }
        setLogSqlErrors(false);
        // The installed reporter refers to the local list, so the regular one is put back before
        // that list goes out of scope.
        setTraceReporter(ReportError);
        // Without a single report the loop below would pass without having searched anything.
        QVERIFY(!reported.isEmpty());
        for (const QString &text : std::as_const(reported))
            QVERIFY(!text.contains(p.password));
        QFile log(sqlErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // Shows that the failing statement did reach the log, which gives the absence of the
        // password its meaning.
        QVERIFY(logged.contains("QUERY=CREATE TABLE KT_Tasks"));
        QVERIFY(!logged.contains(p.password.toUtf8()));
    }

    // Values bound to "?" markers travel as they are, on both engines; a failing statement is
    // logged with its markers, never its values.
    void executeBindsValues_data()
    {
        TestPg::addEngineRows();
    }

    void executeBindsValues()
    {
        QFETCH(QString, engine);
        // A connection of its own, so neither the current connection nor the loaded model is
        // changed by this test.
        dbConnection conn;
        if (engine == QLatin1String("postgres")) {
            QV_REQUIRE_PG();
            const TestPg::Params p = freshTarget(QStringLiteral("qv_migration_bind"));
            QVERIFY(!p.database.isEmpty());
            TestConnection::pointAtServer(conn, p);
        } else {
            conn.dbProvider = 1;
            conn.setLocalDataPath(dataRoot());
            conn.sLocalDBName = QStringLiteral("bind.ksdb");
            QDir().mkpath(conn.sLocalDBFolder);
            // SQLite accepts an empty file as a new database without tables. Truncating also
            // clears one left under the same name.
            QFile blank(conn.getLocalDBfullPath());
            QVERIFY(blank.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        QCOMPARE(conn.ConnectDB(false), 1);
        const QString bytesType = engine == QLatin1String("postgres") ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
        QVERIFY(conn.Execute(QStringLiteral("CREATE TABLE contents (ID INTEGER, a %1 NULL, b %1 NULL)").arg(bytesType)).ok);
        QVERIFY(conn.Execute(QStringLiteral("INSERT INTO contents (ID) VALUES (1)")).ok);
        QByteArray bytes;
        // All 256 byte values, among them zero, quotes and the backslash, which would be cut short
        // or altered if they passed through the statement as plain text.
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        // Ends like a text that closes a literal and starts another statement. If the bytes were
        // ever pasted into the SQL, the table would be gone before the read below.
        bytes += QByteArray("'); DROP TABLE contents; --");
        // A null that still carries the type of bytes; an empty QVariant would have no type for
        // the binding to go by.
        const QVariant nullBytes{QMetaType::fromType<QByteArray>()};
        // Values are matched to the markers by position: a takes the bytes, b the null and ID the
        // 1.
        QVERIFY(conn.Execute(QStringLiteral("UPDATE contents SET a = ?, b = ? WHERE ID = ?"), {bytes, nullBytes, 1}).ok);
        const SqlResult read = conn.Execute(QStringLiteral("SELECT a, b FROM contents WHERE ID = 1"));
        QVERIFY(read.ok);
        QCOMPARE(read.value(0, 0).toByteArray(), bytes);
        QVERIFY(read.value(1, 0).isNull());
        // Read back as bytes, with the other kinds of cell a content's select may hold.
        const SqlResult binary = conn.ExecuteBinaryResult(
            QStringLiteral("SELECT a, b, ID, 'x?' AS t, CAST(2.5 AS DOUBLE PRECISION) AS d, COUNT(*) AS n FROM contents "
                           "WHERE ID = ? GROUP BY a, b, ID"),
            {1});
        QVERIFY2(binary.ok, qPrintable(binary.errorText));
        QCOMPARE(binary.value(0, 0).toByteArray(), bytes);
        QVERIFY(binary.value(1, 0).isNull());
        QCOMPARE(binary.value(2, 0).toInt(), 1);
        // The question mark stands inside a quoted text and is no marker. Only the one in the
        // WHERE clause takes a value, so a count that included both would find two markers for one
        // bound value.
        QCOMPARE(binary.value(3, 0).toString(), QStringLiteral("x?"));
        // 2.5 has an exact binary form, so the comparison needs no tolerance.
        QCOMPARE(binary.value(4, 0).toDouble(), 2.5);
        QCOMPARE(binary.value(5, 0).toLongLong(), 1LL);
        if (engine == QLatin1String("postgres")) {
            // The contents went through the session's table of contents, never the statement's
            // text, and were emptied from it afterwards; a failure inside a transaction spoils
            // nothing after it.
            const SqlResult table = conn.Execute(QStringLiteral("SELECT COUNT(*) FROM pg_temp.qv_bound_contents"));
            QVERIFY2(table.ok, qPrintable(table.errorText));
            QCOMPARE(table.value(0, 0).toInt(), 0);
            // After a failed statement PostgreSQL refuses everything else in the transaction until
            // it is rolled back, at least to a savepoint. The second update and the commit can
            // therefore succeed only if the failure was undone on its own.
            conn.BeginTrans();
            QVERIFY(!conn.Execute(QStringLiteral("UPDATE no_such_table SET a = ? WHERE ID = ?"), {bytes, 1}).ok);
            // Three bytes replace the earlier null, so the read after the commit shows that this
            // update was kept.
            QVERIFY(conn.Execute(QStringLiteral("UPDATE contents SET b = ? WHERE ID = ?"), {bytes.left(3), 1}).ok);
            QVERIFY(conn.CommitTrans());
            QCOMPARE(conn.Execute(QStringLiteral("SELECT b FROM contents WHERE ID = 1")).value(0, 0).toByteArray(),
                     bytes.left(3));
        }

        setLogSqlErrors(true);
        QFile::remove(sqlErrorLogPath());
        // The value is plain readable text, so it would be easy to find in the log if it were
        // written there.
        const SqlResult failed = conn.Execute(QStringLiteral("UPDATE no_such_table SET a = ? WHERE ID = ?"),
                                              {QStringLiteral("BOUND-VALUE-TEXT"), 1});
        setLogSqlErrors(false);
        QVERIFY(!failed.ok);
        QFile log(sqlErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // The statement must be in the log with its markers as written; only then does the missing
        // value show that values are left out.
        QVERIFY(logged.contains("QUERY=UPDATE no_such_table SET a = ? WHERE ID = ?"));
        QVERIFY(!logged.contains("BOUND-VALUE-TEXT"));
        conn.DisconnectDB();
    }
};

QV_TEST_MAIN(tst_connection_migration)
#include "tst_connection_migration.moc"
