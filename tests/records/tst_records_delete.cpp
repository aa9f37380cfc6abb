/*
 * Runs the delete, link and unlink calls of a record-list panel against a live SQLite or
 * PostgreSQL database and compares what they return with what plain SQL finds afterwards. Every
 * test prepares its tables first, then opens a panel through Hosted, which loads the rows at once,
 * so later changes made by SQL need a reload to show. Failures are provoked inside the engine:
 * refuse() installs a trigger that rejects one chosen record. Three observers cover the side
 * effects: PromptResponder for messages, ListControllerDouble for notices to the main window, and
 * the trace ring for reloads of the grid.
 */
#include "ContactsFixture.h"
#include "../files/FilesFixture.h"
#include "ListTestSession.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/GlobalConfig.h"
#include "common/OneTimeTip.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "files/dbFile.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The trace number of the record grid's reload.
constexpr int gridReloadProcedure = 13121;

// Provider 2 selects the PostgreSQL wording of triggers below; any other value gets the SQLite
// wording.
bool isServer()
{
    return currentConnection().dbProvider == 2;
}

// Runs the statements in order and stops at the first failure. It opens no transaction, so the
// statements before the failing one are not undone here. The warning names the failing SQL,
// because the caller's QVERIFY would only show false.
bool exec(const QStringList &statements)
{
    for (const QString &sql : statements) {
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(result.errorText));
            return false;
        }
    }
    return true;
}

// Makes the engine refuse a row change (event DELETE or UPDATE) of the rows whose identifier is
// given.
bool refuse(const QString &name, const QString &table, const QString &event, int id)
{
    // A delete trigger has no NEW row. In PostgreSQL the function also returns this row, and
    // returning a null NEW from a BEFORE DELETE trigger would silently skip the deletion of every
    // other record instead of letting it through.
    const QString row = event == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    // The first arg() call fills %1 to %4 with the texts in one go, and the second puts the number
    // into the marker that is left, %5.
    if (!isServer())
        return exec({QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4.id = %5 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(name, event, table, row)
                         .arg(id)});
    // PostgreSQL wants the condition in a trigger function, which must exist before the trigger
    // naming it. Both carry the same name; that is allowed, as functions and triggers are named
    // separately.
    return exec({QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2.id = %3 THEN "
                                "RAISE EXCEPTION 'refused'; END IF; RETURN %2; END $$ LANGUAGE plpgsql")
                     .arg(name, row)
                     .arg(id),
                 QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, event, table)});
}

QString value(const QString &sql)
{
    return CatalogBuilder::value(sql);
}

} // namespace

// Deleting, linking and unlinking the records selected in a record list, on both engines: the
// records the rights and states admit, one transaction with its rollback, file rows with their
// references and stored files, and links that stop at the first failure.
class RecordsDeleteTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Filled in by startListTestSession and handed to both fixtures when they build their
    // databases.
    QString m_dataRoot;

    // A host form with a panel listing a catalog (placement 7) or, with a relationship field,
    // the records related to a record through it (placement 1).
    struct Hosted {
        // The form is a plain member and the panel is created as its child, so Qt deletes the
        // panel together with the form. Both panel and g are borrowed pointers that must not
        // outlive this struct.
        RecordListHost form;
        ucDataTable *panel = nullptr;
        FlexGrid *g = nullptr;

        // The order matters: the target comes first, then the initialisation for the placement,
        // then the parent record, and the reload last, so that the first load already works with
        // the finished setup. The grid pointer is fetched once that load is done.
        explicit Hosted(dbTable *table, dbColumn *subListField = nullptr, int parentID = 0)
        {
            form.resize(QSize(900, 420));
            panel = new ucDataTable(&form);
            panel->setGeometry(0, 0, 900, 420);
            if (subListField) {
                panel->setTargetColumn(subListField);
                panel->initializeDataTable(1);
                // Restricts the sub-list to one parent record. It is set before the reload below,
                // which would otherwise run without a parent.
                panel->setXFilterRecordID(parentID);
            } else {
                panel->setTargetTable(table);
                panel->initializeDataTable(7);
            }
            form.show();
            panel->ReloadDataTable(1);
            g = panel->gridControl();
        }

        QList<int> ids() const
        {
            // Row 0 is the grid's heading, so records start at row 1 and Rows() is one more than
            // their number. The row data may carry a negative sign, which is dropped to get the
            // record's ID.
            QList<int> list;
            for (int r = 1; r < g->Rows(); ++r)
                list << std::abs(g->RowData(r).toInt());
            return list;
        }
    };

    bool buildContacts(ContactsFixture &f, const QString &engine, int keep)
    {
        if (!f.build(engine, m_dataRoot))
            return false;
        // Trims the fixture's contacts to the IDs up to keep, so that a test can reason about a
        // handful of known records.
        return exec({QStringLiteral("DELETE FROM KT_Contacts WHERE ID > %1").arg(keep)});
    }

// This is a macro and not a function so that QV_REQUIRE_PG expands inside the test method itself,
// where a return would leave the test. The do-while wrapper makes it one statement that takes a
// semicolon.
#define REQUIRE_ENGINE(engine)                                                                     \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
    } while (false)

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startListTestSession(m_root, &m_dataRoot));
        // Far above the five contacts the largest list here shows, so paging should not hide a
        // record from SelectAllRows or ids().
        globalConfig().maxRecordsPerPage = 100;
    }

    // Qt Test calls this before every data row. The rows rebuild tables of the same names, so
    // results cached by the previous row could otherwise answer a query for the new one.
    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
    }

    void deletesOnlyActiveRecords_data() { TestPg::addEngineRows(); }

    // Of three selected records one is write-protected and one discarded: one goes.
    void deletesOnlyActiveRecords()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        ContactsFixture f;
        QVERIFY(buildContacts(f, engine, 3));
        // Both states are written before the panel is built, since its constructor loads the list.
        QVERIFY(exec({QStringLiteral("UPDATE KT_Contacts SET sysStatus = 2 WHERE ID = 2"),
                      QStringLiteral("UPDATE KT_Contacts SET sysStatus = 3 WHERE ID = 3")}));
        // Declared before the panel in every test, so it is destroyed after it and is still there
        // while the panel is being taken down.
        ListControllerDouble controller;
        Hosted h(f.catalog(QStringLiteral("KT_Contacts")));
        controller.active = h.panel;
        // Selecting counts all three records whatever their state, which shows that the sorting
        // out happens in DeleteSelectedRows.
        QCOMPARE(h.panel->ucGridObject()->SelectAllRows(), 3);
        PromptResponder prompts;
        QCOMPARE(h.panel->DeleteSelectedRows(), 1);
        QVERIFY(prompts.asked().isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE ID = 1")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts")), QStringLiteral("2"));
        // The heading and the two remaining contacts: the grid has been reloaded after the
        // deletion.
        QCOMPARE(h.g->Rows(), 3);
        // The caller tells the main window; the panel itself does not.
        QVERIFY(controller.notices.isEmpty());
    }

    // Crosses the engines with the rights by hand, because the rows need more columns than the
    // engine name. The list kept holds the IDs that must survive, in ascending order, as
    // deleteRights sorts what it finds before comparing.
    void deleteRights_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("others");
        QTest::addColumn<QList<int>>("kept");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QLatin1String(engine);
            QTest::addRow("%s: own only", engine) << e << true << false << QList<int>{3};
            QTest::addRow("%s: other users' only", engine) << e << false << true << QList<int>{2, 4};
            QTest::addRow("%s: neither", engine) << e << false << false << QList<int>{2, 3, 4};
            QTest::addRow("%s: both", engine) << e << true << true << QList<int>{};
        }
    }

    // Ann owns 2 and 4, Bob 3: the delete rights decide which of the three go; without either
    // right nothing goes.
    void deleteRights()
    {
        QFETCH(QString, engine);
        QFETCH(bool, own);
        QFETCH(bool, others);
        QFETCH(QList<int>, kept);
        REQUIRE_ENGINE(engine);
        ContactsFixture f;
        QVERIFY(buildContacts(f, engine, 4));
        QVERIFY(exec({QStringLiteral("DELETE FROM KT_Contacts WHERE ID = 1")}));
        ListControllerDouble controller;
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        Hosted h(contacts);
        controller.active = h.panel;
        // The rights are changed after the list has been filled, so the expected counts only come
        // out if they are read when the deletion runs.
        contacts->authDeleteOwner = own;
        contacts->authDeleteAnyUser = others;
        h.panel->ucGridObject()->SelectAllRows();
        // With "own only", kept is {3}, so 3 - 1 = 2 records must be reported as deleted.
        QCOMPARE(h.panel->DeleteSelectedRows(), 3 - int(kept.size()));
        QList<int> left = h.ids();
        std::sort(left.begin(), left.end());
        QCOMPARE(left, kept);
    }

    void failedDeletionRollsBack_data() { TestPg::addEngineRows(); }

    // The second of three fails: the first comes back, 0, the message; the search is cleared
    // and the list reloaded all the same.
    void failedDeletionRollsBack()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        ContactsFixture f;
        QVERIFY(buildContacts(f, engine, 3));
        ListControllerDouble controller;
        Hosted h(f.catalog(QStringLiteral("KT_Contacts")));
        controller.active = h.panel;
        // The order on screen is recorded because the deletion walks the selected rows in that
        // order. Refusing shown.at(1) makes one deletion succeed before the failure, which gives
        // the rollback something to undo.
        const QList<int> shown = h.ids();
        QCOMPARE(shown.size(), 3);
        QVERIFY(refuse(QStringLiteral("qv_refuse_second"), QStringLiteral("KT_Contacts"), QStringLiteral("DELETE"),
                       shown.at(1)));
        h.panel->ucGridObject()->SelectAllRows();
        h.panel->setSearchFilterIsActive(true);
        PromptResponder prompts;
        prompts.answer(2);
        // Building the panel has already reloaded the grid once. Emptying the ring here means that
        // a reload found below was caused by DeleteSelectedRows.
        clearTraceRing();
        QCOMPARE(h.panel->DeleteSelectedRows(), 0);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("SQL Error"));
        QCOMPARE(prompts.asked()[0].message, QStringLiteral("Database/Connection error, could not delete selected record(s)"));
        QCOMPARE(prompts.asked()[0].msgType, 2);
        // A count of 3 includes the record whose deletion had succeeded before the second one was
        // refused.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts")), QStringLiteral("3"));
        QVERIFY(!h.panel->searchFilterIsActive());
        const std::vector<int> entered = traceRingNumbers();
        QVERIFY(std::find(entered.begin(), entered.end(), gridReloadProcedure) != entered.end());
        QCOMPARE(h.ids(), shown);
        // A depth of 0 shows that the failed deletion closed its transaction; one left open would
        // swallow the work of later calls.
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
    }

    void fileRows_data() { TestPg::addEngineRows(); }

    // Rows of the files table set every file field that named them to 0; their stored files
    // leave the disk only once the outermost transaction has committed. A failing file
    // deletion rolls everything back and leaves the rows, the references and the files.
    void fileRows()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        QVERIFY(FilesFixture::open(engine, m_dataRoot));
        const QString source = m_root.path() + QStringLiteral("/picked/");
        QList<int> fileIDs;
        QStringList stored;
        // Two fields in different tables, each on record 1, so that clearing the references has to
        // reach more than one table.
        const QList<std::pair<dbColumn *, int>> fields = {{FilesFixture::docsScan(), 1}, {FilesFixture::notesAttach(), 1}};
        for (const auto &[column, record] : fields) {
            const QString path = source + column->colDBname + QStringLiteral(".txt");
            QVERIFY(FilesFixture::writeFile(path, "contents"));
            // Stands in for the file editor of the form: it tells the store operation which field
            // of which record the file belongs to. The check after the loop shows that the new
            // file's ID ends up in that field.
            StubFileBox box;
            box.column = column;
            box.recordID = record;
            dbFile file;
            file.storeMode = 2;
            file.originalFullPath = path;
            file.originalFileName = QFileInfo(path).fileName();
            file.dataSubFolder = QStringLiteral("001");
            file.dataFileName = FilesFixture::newBaseName();
            QCOMPARE(file.storeOnLocalStorage(5, &box, false), int(statusDone));
            fileIDs << file.ID;
            // The ID and the path are read only after storing has succeeded. The existence check
            // matters later, when a missing file is taken as proof of its deletion.
            stored << file.storePath(QStringLiteral(".dbb"));
            QVERIFY(QFileInfo::exists(stored.last()));
        }
        QCOMPARE(value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")), QString::number(fileIDs[0]));

        // The files catalog lists its placed fields.
        currentDatabase().ReloadDesignObjects();
        currentDatabase().ReloadTableViews();
        dbTable *files = systemTableByCode(14);
        QVERIFY(files);
        // With every select and delete right granted, the refusal further down can only come from
        // the trigger and not from the rights.
        for (bool *flag : {&files->authSelectAnyUser, &files->authSelectOwner, &files->authDeleteAnyUser,
                           &files->authDeleteOwner})
            *flag = true;
        for (dbColumn *column : files->dbColsByID)
            column->authOwner = column->authAnyUser = 2;
        ListControllerDouble controller;
        Hosted h(files);
        controller.active = h.panel;
        QCOMPARE(h.g->Rows(), 3);

        // A refused file row: nothing changes.
        QVERIFY(refuse(QStringLiteral("qv_refuse_file"), QStringLiteral("KS_sysFiles"), QStringLiteral("DELETE"),
                       fileIDs[1]));
        h.panel->ucGridObject()->SelectAllRows();
        {
            // The block ends the responder's life before the second deletion, which expects no
            // message.
            PromptResponder prompts;
            prompts.answer(2);
            QCOMPARE(h.panel->DeleteSelectedRows(), 0);
            QCOMPARE(prompts.asked().size(), 1);
        }
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")), QStringLiteral("2"));
        QCOMPARE(value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")), QString::number(fileIDs[0]));
        QCOMPARE(value(QStringLiteral("SELECT KC_Attach FROM KT_Notes WHERE ID = 1")), QString::number(fileIDs[1]));
        for (const QString &path : stored)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // PostgreSQL needs the table's name to drop a trigger, while SQLite takes the trigger's
        // name alone. Without this step the next deletion would be refused as well.
        QVERIFY(exec({isServer() ? QStringLiteral("DROP TRIGGER qv_refuse_file ON KS_sysFiles")
                                 : QStringLiteral("DROP TRIGGER qv_refuse_file")}));

        // Inside a transaction of the caller the files wait for its commit.
        h.panel->ucGridObject()->SelectAllRows();
        {
            // The deletion joins this outer transaction. It already reports 2 deleted rows, yet
            // both stored files must still exist, because a rollback of the outer scope could
            // bring the rows back and they would then point at nothing.
            TransactionScope outer;
            QVERIFY(outer.isOpen());
            QCOMPARE(h.panel->DeleteSelectedRows(), 2);
            for (const QString &path : stored)
                QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QCOMPARE(outer.commit(), int(statusDone));
        }
        for (const QString &path : stored)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT KC_Attach FROM KT_Notes WHERE ID = 1")), QStringLiteral("0"));
        QCOMPARE(h.g->Rows(), 1);
    }

    void linking_data() { TestPg::addEngineRows(); }

    // Linking five records whose third fails links two and tells the main window; unlinking
    // reports its count; with nothing selected the three members do nothing at all.
    void linking()
    {
        QFETCH(QString, engine);
        REQUIRE_ENGINE(engine);
        ContactsFixture f;
        QVERIFY(buildContacts(f, engine, 5));
        // Starts every contact without a company, so that a 4 found later was written by the link
        // call.
        QVERIFY(exec({QStringLiteral("UPDATE KT_Contacts SET KC_Company = 0")}));
        ListControllerDouble controller;
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        dbColumn *staff = f.field(QStringLiteral("KT_Companies.KC_Contacts"));
        Hosted h(contacts);
        controller.active = h.panel;
        const QList<int> shown = h.ids();
        QCOMPARE(shown.size(), 5);
        QVERIFY(refuse(QStringLiteral("qv_refuse_link"), QStringLiteral("KT_Contacts"), QStringLiteral("UPDATE"),
                       shown.at(2)));
        h.panel->ucGridObject()->SelectAllRows();
        // Unlike a failed deletion, a failed link does not undo the earlier ones: the first two
        // records keep company 4, the third is refused, and the fourth and fifth stay at 0.
        QCOMPARE(h.panel->AddSelectedRowsToXcontent(4, staff), 2);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(value(QStringLiteral("SELECT KC_Company FROM KT_Contacts WHERE ID = %1").arg(shown.at(i))),
                     i < 2 ? QStringLiteral("4") : QStringLiteral("0"));
        }
        // One notice covers the whole action, with record 0 instead of one notice per linked
        // contact.
        QCOMPARE(controller.notices.size(), 1);
        QCOMPARE(controller.notices[0].table, contacts);
        QCOMPARE(controller.notices[0].recordID, 0);

        // The staff of company 4 as its sub-list: both unlinked.
        Hosted sub(nullptr, staff, 4);
        QCOMPARE(sub.ids().size(), 2);
        sub.panel->ucGridObject()->SelectAllRows();
        // The update trigger is still installed, but it guards the third contact, which was never
        // linked and so is not among these two.
        QCOMPARE(sub.panel->RemoveSelectedRowsFromXcontent(4), 2);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_Company = 4")), QStringLiteral("0"));
        QCOMPARE(controller.notices.size(), 2);

        // Nothing selected: nothing happens, not even a reload or a notice.
        QVERIFY(exec({QStringLiteral("DELETE FROM KT_Contacts")}));
        // The contacts were removed by SQL behind the panel's back, so the grid must be reloaded
        // to lose its rows.
        sub.panel->ReloadDataTable(1);
        QCOMPARE(sub.g->Rows(), 1);
        // Cleared after that explicit reload, whose own entry would otherwise make the check below
        // fail.
        clearTraceRing();
        QCOMPARE(sub.panel->AddSelectedRowsToXcontent(4, staff), 0);
        QCOMPARE(sub.panel->RemoveSelectedRowsFromXcontent(4), 0);
        QCOMPARE(sub.panel->DeleteSelectedRows(), 0);
        const std::vector<int> entered = traceRingNumbers();
        QVERIFY(std::find(entered.begin(), entered.end(), gridReloadProcedure) == entered.end());
        QCOMPARE(controller.notices.size(), 2);
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the generated .moc file has to be included
// after the class definition.
QV_TEST_MAIN(RecordsDeleteTest)
#include "tst_records_delete.moc"
