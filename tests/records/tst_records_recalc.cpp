// A recalculation of computed fields cut short, on both engines: a process recalculating every
// record is killed part-way; the catalog is left marked, the record list shows the stale
// results as stale, and the user's Reload recalculates the catalog and clears the mark.

#include "ContactsFixture.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/RecalcProgressTask.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

const QString C = QStringLiteral("KT_Contacts");
// Contacts added to the fixture's, so that the run commits a few batches before the kill.
constexpr int moreContacts = 750;
// The record the run is held at: two batches of 250 committed, the third one under way.
constexpr int holdAt = 600;
constexpr int staleCount = 99;

QString one(const QString &sql)
{
    return CatalogBuilder::value(sql);
}

// The catalog's stored recalculation mark, read from its row.
bool storedMark(const dbTable *catalog)
{
    const QString options = one(QStringLiteral("SELECT tblOptionSet FROM KS_sysTables WHERE ID = %1").arg(catalog->ID));
    return options.size() >= 7 && options.at(6) == QLatin1Char('1');
}

} // namespace

class RecordsRecalcTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    struct Hosted {
        RecordListHost form;
        ucDataTable *table = nullptr;
        ucDataGrid *grid = nullptr;
        FlexGrid *g = nullptr;
        Hosted()
        {
            form.resize(900, 420);
            table = new ucDataTable(&form);
            table->setGeometry(0, 0, 900, 420);
            grid = table->ucGridObject();
            g = grid->refGridControl;
            form.show();
        }
        int column(const dbColumn *field) const { return int(grid->displayedColumns.indexOf(const_cast<dbColumn *>(field))); }
        int row(int recordID) const
        {
            for (int r = 1; r < g->Rows(); ++r) {
                if (std::abs(g->RowData(r).toInt()) == recordID)
                    return r;
            }
            return 0;
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
    }

    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
        setAppRunning(false);
    }

    void killedRunIsFinishedByTheUsersReload_data() { TestPg::addEngineRows(); }
    void killedRunIsFinishedByTheUsersReload()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(C);
        {
            TransactionScope transaction;
            for (int i = 1; i <= moreContacts; ++i)
                QVERIFY(currentConnection()
                            .Execute(QStringLiteral("INSERT INTO KT_Contacts (KC_Name, sysOwnerID) VALUES ('zz more %1', 7)").arg(i))
                            .ok);
            QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KT_Contacts SET KC_CallCount = %1").arg(staleCount)).ok);
            QCOMPARE(transaction.commit(), 1);
        }
        const int total = ContactsFixture::contactCount + moreContacts;
        QVERIFY(!storedMark(contacts));

        // The run, killed while it holds a record of its third batch.
        const dbConnection &conn = currentConnection();
        const QString worker = QvTest::binFolder() + QStringLiteral("/qv_recalc_worker");
        QVERIFY2(QFileInfo(worker).isExecutable(), qPrintable(worker));
        QProcess process;
        process.start(worker, {QString::number(conn.dbProvider), conn.sLocalDataRootFolder, conn.sLocalDBName,
                               conn.sRemoteDBName, C, QString::number(holdAt)});
        QVERIFY(process.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("held") && process.waitForReadyRead(60000))
            said += process.readAllStandardOutput();
        QVERIFY2(said.contains("held"), qPrintable(QString::fromUtf8(said + process.readAllStandardError())));
        ::kill(pid_t(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(10000));

        // The batches committed before the kill hold new values (from the highest record down),
        // the batch under way none; the catalog is marked.
        QueryResultCache::clear();
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_CallCount = %1").arg(staleCount)).toInt(),
                 total - 500);
        QCOMPARE(one(QStringLiteral("SELECT MAX(ID) FROM KT_Contacts WHERE KC_CallCount = %1").arg(staleCount)).toInt(),
                 total - 500);
        QVERIFY(storedMark(contacts));

        // The list shows the stored results of the marked catalog as stale.
        PromptResponder prompts;
        ListControllerDouble controller;
        globalConfig().sysRecalcGlobal = true;
        globalConfig().sysRecalcGridData = false;
        Hosted h;
        h.grid->targetTable = contacts;
        h.grid->initializeItemView(2, 7, f.contactsView());
        h.grid->ReloadDataGridContent();
        const int countCol = h.column(f.field(C + QStringLiteral(".KC_CallCount")));
        QVERIFY(countCol >= 0);
        QVERIFY(h.row(1) > 0);
        QCOMPARE(h.g->TextMatrix(h.row(1), countCol), QString::number(staleCount));
        QCOMPARE(h.g->CellBackColor(h.row(1), countCol), QColor(250, 250, 200));
        QvTest::snap(&h.form, QStringLiteral("records"), QStringLiteral("recalc-killed-stale-cells"));

        // The user's Reload recalculates the catalog: every value right, the mark gone.
        ProgressRecorder progress;
        RegisterRecalcProgressTask();
        controller.reloadByUser = true;
        h.grid->ReloadDataGridContent();
        controller.reloadByUser = false;
        QCOMPARE(progress.tasks, (QList<int>{ptRecalcComputedFields}));
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_CallCount = %1").arg(staleCount)).toInt(), 0);
        QCOMPARE(one(QStringLiteral("SELECT KC_CallCount FROM KT_Contacts WHERE ID = 1")), QStringLiteral("3"));
        QVERIFY(!storedMark(contacts));
        QCOMPARE(h.g->TextMatrix(h.row(1), countCol), QStringLiteral("3"));
        QVERIFY(!h.g->CellBackColor(h.row(1), countCol).isValid());
        QvTest::snap(&h.form, QStringLiteral("records"), QStringLiteral("recalc-after-reload"));
    }
};

QV_TEST_MAIN(RecordsRecalcTest)
#include "tst_records_recalc.moc"
