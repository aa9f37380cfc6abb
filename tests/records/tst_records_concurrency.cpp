// Two users saving one record. A record window whose record another user changed after the
// window read it asks "Record Changed" and loses nothing, however the change came: between the
// window's two reads, within the same second as the stamp it read, or in a column the window
// does not show. Two processes saving the same record hundreds of times lose no acknowledged
// update. Both engines.

#include "CatalogBuilder.h"
#include "DataWindowFixture.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/OneTimeTip.h"
#include "common/PromptInterface.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "records/editors/FieldEditor.h"
#include "records/windows/dataWindowHost.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "values/DateSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Both tests make two writers meet on one row and then check that the database and the prompts
// agree with what each writer was told. The first test stays in one process: a record window works
// on the current connection while a second connection plays the other user, and a hook or a plain
// call decides when that user's write lands. The second test builds a one-row counter table,
// starts two worker processes on it, releases them together and compares their reports with the
// stored count. All rows share a frozen clock and global settings, so initTestCase must run before
// them and init resets caches between them.
const QString P = QStringLiteral("KT_Projects");
// Passed to systemTableByCode to find the table of form placements, whose isVisible flag one case
// clears.
constexpr int codeDesignObjects = 16;

// Builds the qualified name the fixture looks fields up by: "KC_Name" gives "KT_Projects.KC_Name".
QString pf(const char *column)
{
    return P + QLatin1Char('.') + QLatin1String(column);
}

// The separate record window the record window sits in, reduced to what it is asked.
class QuietHost : public dataWindowHost
{
public:
    void stateChange() override {}
    void focusChange() override {}
    void RefreshToolbarPermissions() override {}
    void CloseSelf() override { closed = true; }
    void RefreshFormTitle() override {}
    void EnlargeToDataWindowOnDemand(dataWindowInterface *) override {}
    QLabel *picDWicon() const override { return nullptr; }
    bool bIsModalForm() const override { return false; }
    void SetStatusPanelText(const QString &) override {}
    bool isMainWindow() const override { return false; }
    bool isHostEnabled() const override { return true; }
    bool isActiveForm() const override { return true; }
    void RefreshTabCaption() override {}
    QWidget *GetTabDataObject() const override { return nullptr; }
    void closeDataBrowserTab(bool) override {}
    bool closed = false;
};

// Null when the form has no item for the field, and also when the item is not a FieldEditor. The
// hidden budget case relies on that null.
FieldEditor *editorOf(ucDataWindow &window, int fieldID)
{
    return dynamic_cast<FieldEditor *>(window.panelItem(fieldID));
}

// end(false) drops any selection and puts the cursor behind the text, so the keys append: " II"
// typed into "Apollo" gives "Apollo II".
void typeInto(QLineEdit *line, const QString &text)
{
    line->setFocus();
    line->end(false);
    QTest::keyClicks(line, text);
}

// Reads the stored row, not the window, so a check can tell what was written from what is merely
// shown. The column goes into the SQL text as it stands, so pass only literal column names.
QString projectValue(const char *column)
{
    return CatalogBuilder::value(QStringLiteral("SELECT %1 FROM KT_Projects WHERE ID = 1").arg(QLatin1String(column)));
}

// How another user's change reaches the record after the window read it.
enum class Change { BetweenReads, SameSecond, UnshownColumn };

} // namespace

class tst_records_concurrency : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash, because folder names are appended to it directly.
    QString m_dataRoot;
    // Every save of these tests falls into one second of the stamps.
    const QDateTime m_now{QDate(2024, 5, 6), QTime(10, 0, 0)};
    // m_now written as year, month, day, hour, minute, second; change the two together. It goes
    // into the SQL as a bare number.
    const QString m_stamp = QStringLiteral("20240506100000");
    // Initialised from m_now, so it must stay declared after it.
    ManualClock m_clock{m_now};

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        setClock(&m_clock);
        controlEnvironment().shownInTaskList = true;
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        for (const char *icon : {"browse", "xicon14", "xicon14-disabled", "save1", "settings", "dtmenu",
                                 "dw-arrow-blue-trans", "dw-arrow-red-trans", "down-arrow-red"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
        for (const char *icon : {"freeze", "document", "lock", "recycle", "warning", "critical", "info"})
            imgIconStore32px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/32/%1.png").arg(QLatin1String(icon))));
    }

    // The global clock points at a member of this object, so it is detached before the object goes
    // away.
    void cleanupTestCase() { setClock(nullptr); }

    void init()
    {
        // Each row builds its own database; results cached from the previous one must not answer
        // its queries.
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues().screenScaleFactor = 1.0;
        globalConfig().formLabelAlignment = 3;
        setAppRunning(true);
    }

    // Two engines, three kinds of change and two answers make 12 rows, such as "sqlite, same
    // second, overwrite". The kind travels as an int and is cast back to Change in the test.
    void anotherUsersSaveAfterTheReading_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("answer");
        const std::pair<const char *, Change> changes[] = {{"between the reads", Change::BetweenReads},
                                                           {"same second", Change::SameSecond},
                                                           {"unshown column", Change::UnshownColumn}};
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const auto &change : changes) {
                for (const auto &answer : {std::pair<const char *, int>{"refresh", ibrCustom2},
                                           std::pair<const char *, int>{"overwrite", ibrCustom1}}) {
                    QTest::addRow("%s, %s, %s", engine, change.first, answer.first)
                        << QString::fromLatin1(engine) << int(change.second) << answer.second;
                }
            }
        }
    }

    // Ann's window reads project 1 (last saved in this very second); Bob saves it again in the
    // same second. Ann's save asks "Record Changed"; "Refresh Record" shows Bob's values and
    // writes nothing, "Proceed && Overwrite" writes Ann's name and keeps what she did not show.
    void anotherUsersSaveAfterTheReading()
    {
        QFETCH(QString, engine);
        QFETCH(int, change);
        QFETCH(int, answer);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        DataWindowFixture fx;
        QVERIFY(fx.build(engine, m_dataRoot));
        dbTable *projects = fx.catalog(P);
        QString error;
        // Gives the record the stamp Bob will write again. sysModifiedOn is then the same before
        // and after his save, so comparing stamps alone could not reveal it.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET sysModifiedOn = %1 WHERE ID = 1").arg(m_stamp)}, &error),
                 qPrintable(error));
        if (Change(change) == Change::UnshownColumn) {
            // The budget is read with the record but has no editor on the form.
            dbTable *placements = systemTableByCode(codeDesignObjects);
            QVERIFY(placements);
            sqlQuery hide;
            hide.insertUpdateSetColumnValByName(QStringLiteral("isVisible"), 0, placements);
            hide.setWhereConditionByName(placements, QStringLiteral("desObjectID"), 1, fx.fieldID(pf("KC_Budget")), 1);
            hide.setWhereConditionByName(placements, QStringLiteral("desObjectType"), 1, 2, 1);
            // Exactly one placement must be hidden; 0 would leave the budget on the form and the
            // case would test nothing special.
            QCOMPARE(hide.sqlUpdate(placements), 1);
            // The form is laid out from the loaded model, so the changed flag counts only after a
            // reload, and the table is looked up again instead of keeping the earlier pointer.
            QVERIFY(fx.reload());
            projects = fx.catalog(P);
        }

        dbConnection bob;
        TestConnection::pointAtOpenDatabase(bob);
        // The hook runs on this thread inside the window's own reading, so a lock held there
        // cannot be released while Bob waits. The short limit lets his write fail soon and be
        // repeated after the reading.
        bob.setBusyTimeoutMs(300);
        QCOMPARE(bob.ConnectDB(false), 1);
        const QString bobsChange = Change(change) == Change::UnshownColumn ? QStringLiteral("KC_Budget = 999")
                                                                          : QStringLiteral("KC_Name = 'Artemis'");
        // Changes the author to 8 but leaves the stamp equal, and returns whether the write
        // succeeded.
        auto bobSaves = [&] {
            return bob.Execute(QStringLiteral("UPDATE KT_Projects SET %1, sysModifiedBy = 8, sysModifiedOn = %2 WHERE ID = 1")
                                   .arg(bobsChange, m_stamp))
                .ok;
        };

        // Declared before the window, so it is destroyed after it and outlives the pointer the
        // window holds.
        QuietHost host;
        ucDataWindow window;
        window.setHost(&host);
        window.resize(820, 560);
        window.InitializeDataWindow(projects, 6, 1);
        // Stays false when no hook is set or when Bob's write inside it fails; the save after the
        // reading then runs. Either way exactly one save of his succeeds before Ann types.
        bool landed = false;
        if (Change(change) == Change::BetweenReads)
            window.betweenReadsHook = [&] { landed = bobSaves(); };
        window.ReloadDataWindow(1, -1, false);
        // Without this, a later reading by the window could run Bob's save again.
        window.betweenReadsHook = nullptr;
        // The local file holds a writer off while the window reads; then Bob saves right after.
        if (!landed)
            QVERIFY(bobSaves());
        window.show();
        // The database already holds Bob's save here, yet the window must still show the old name,
        // even when he landed between the two reads. This proves that Ann edits stale data.
        QCOMPARE(editorOf(window, fx.fieldID(pf("KC_Name")))->currentValue(), QStringLiteral("Apollo"));
        QCOMPARE(editorOf(window, fx.fieldID(pf("KC_Budget"))) == nullptr, Change(change) == Change::UnshownColumn);
        typeInto(editorOf(window, fx.fieldID(pf("KC_Name")))->findChild<QLineEdit *>(), QStringLiteral(" II"));

        PromptResponder ann;
        // Queued before SaveRecord, because the prompt comes up inside that call.
        ann.answer(answer);
        const int result = window.SaveRecord();
        QCOMPARE(ann.asked().size(), 1);
        QCOMPARE(ann.asked().at(0).title, QStringLiteral("Record Changed"));
        // What Bob left behind: "Apollo" with 999 if he changed the budget, otherwise "Artemis"
        // with the untouched 250.
        const QString bobsName = Change(change) == Change::UnshownColumn ? QStringLiteral("Apollo") : QStringLiteral("Artemis");
        const QString budget = Change(change) == Change::UnshownColumn ? QStringLiteral("999") : QStringLiteral("250");
        if (answer == ibrCustom2) {
            QCOMPARE(result, 0);
            QCOMPARE(projectValue("KC_Name"), bobsName);
            // Still Bob's number, so Ann's refused save did not touch the row.
            QCOMPARE(projectValue("sysModifiedBy"), QStringLiteral("8"));
            QCOMPARE(editorOf(window, fx.fieldID(pf("KC_Name")))->currentValue(), bobsName);
            QVERIFY(!window.isModified());
            if (engine == QLatin1String("sqlite") && Change(change) == Change::SameSecond)
                QvTest::snap(&window, QStringLiteral("records"), QStringLiteral("concurrency-refreshed"));
        } else {
            QCOMPARE(result, 1);
            QCOMPARE(projectValue("KC_Name"), QStringLiteral("Apollo II"));
        }
        // Holds for both answers. After an overwrite in the hidden budget case it must be 999:
        // writing back the 250 Ann's window had read would lose Bob's change.
        QCOMPARE(projectValue("KC_Budget"), budget);
        bob.DisconnectDB();
        window.Kill();
    }

    void twoProcessesLoseNoUpdate_data() { TestPg::addEngineRows(); }

    // Two workstations save one record as fast as they can, each save adding one to a counter
    // it read; a "Record Changed" makes it read again. The counter ends at the number of saves
    // acknowledged. QV_STRESS_SAVES sets the saves of each workstation (default 150).
    void twoProcessesLoseNoUpdate()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(EmptyDatabase::open(engine, m_dataRoot, QStringLiteral("qv_stress_saves")));
        QString error;
        CatalogBuilder builder(&error);
        {
            // The workers use connections of their own and see only committed data, so table and
            // row must be committed before they start.
            TransactionScope transaction;
            QVERIFY2(builder.addCatalog(QStringLiteral("Counter"), QStringLiteral("Counters"), QStringLiteral("KT_Counter"))
                         && builder.addField(QStringLiteral("KT_Counter"), QStringLiteral("Count"), QStringLiteral("KC_Count"), 10)
                         && builder.createPhysicalTables()
                         && CatalogBuilder::run({QStringLiteral("INSERT INTO KT_Counter (KC_Count, sysOwnerID) VALUES (0, 7)")}, &error),
                     qPrintable(error));
            QCOMPARE(transaction.commit(), 1);
        }
        const dbConnection &conn = currentConnection();
        const int saves = qEnvironmentVariableIsSet("QV_STRESS_SAVES") ? qEnvironmentVariableIntValue("QV_STRESS_SAVES") : 150;
        const QString worker = QvTest::binFolder() + QStringLiteral("/qv_save_worker");
        QVERIFY2(QFileInfo(worker).isExecutable(), qPrintable(worker));
        // The worker takes these by position; the "1" is the ID of the only row, inserted above.
        const QStringList args = {QString::number(conn.dbProvider), conn.sLocalDataRootFolder, conn.sLocalDBName,
                                  conn.sRemoteDBName, QStringLiteral("KT_Counter"), QStringLiteral("KC_Count"),
                                  QStringLiteral("1"), QString::number(saves)};
        QProcess workers[2];
        for (QProcess &process : workers) {
            process.start(worker, args);
            QVERIFY(process.waitForStarted(10000));
        }
        // A worker's first output shows that it is up. The text is not consumed here, so it comes
        // back at the start of the output read at the end.
        for (QProcess &process : workers)
            QVERIFY2(process.waitForReadyRead(30000), qPrintable(QString::fromUtf8(process.readAllStandardError())));
        // Both are told at once (the write reaches a process only when its own I/O is waited for).
        for (QProcess &process : workers)
            process.write("go\n");
        for (QProcess &process : workers)
            QVERIFY(process.waitForBytesWritten(5000));
        int acknowledged = 0, refreshed = 0;
        for (QProcess &process : workers) {
            QVERIFY(process.waitForFinished(240000));
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            QVERIFY2(process.exitCode() == 0, qPrintable(out + QString::fromUtf8(process.readAllStandardError())));
            // Keeps what follows "acknowledged ", which drops the earlier output. Three words must
            // remain: the first is the number of acknowledged saves, the third the number of
            // refreshes.
            const QStringList words = out.section(QStringLiteral("acknowledged "), 1).simplified().split(QLatin1Char(' '));
            QCOMPARE(words.size(), 3);
            acknowledged += words.at(0).toInt();
            refreshed += words.at(2).toInt();
        }
        qInfo("%d saves acknowledged, %d refreshed after a change by the other", acknowledged, refreshed);
        // Each worker must get all its saves through despite refreshes: 300 with the default of
        // 150.
        QCOMPARE(acknowledged, 2 * saves);
        // If both read 41 and both stored 42, two saves would be acknowledged for one step, and
        // the counter would end below the sum.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Count FROM KT_Counter WHERE ID = 1")).toInt(), acknowledged);
    }
};

QV_TEST_MAIN(tst_records_concurrency)
#include "tst_records_concurrency.moc"
