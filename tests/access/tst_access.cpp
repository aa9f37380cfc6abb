/*
 * Tests the rules behind the user, group and access-right dialogs without opening their windows.
 * Data functions supply rows, mostly one for SQLite and one for PostgreSQL; the test then opens
 * the fixture's database, fills an editor or list object, and compares its return code, the stored
 * rows and the prompts. PromptResponder stands in for the user: answers are queued before the call
 * that asks, and the titles asked are checked afterwards. Task 4 means a new row and task 6 a
 * change of the row whose identifier is set as target. The last tests, on sorting, texts and
 * button states, need no database.
 */
#include "AccessFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "access/AccessRightDirective.h"
#include "access/DirectiveEditor.h"
#include "access/DirectiveList.h"
#include "access/UserAccountEditor.h"
#include "access/UserGroupEditor.h"
#include "access/UserListRules.h"
#include "common/GlobalConstants.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

namespace {

// Answers an option list either by value, such as a group's identifier, or by row number in
// choice, with an empty value, as the member list of the group dialog needs.
PromptAnswer valueAnswer(int result, const QVariant &value, int choice = -1)
{
    PromptAnswer a;
    a.result = result;
    a.value = value;
    a.choice = choice;
    return a;
}

// The titles of the messages and questions asked, in order.
QStringList titles(const PromptResponder &prompt)
{
    QStringList list;
    for (const PromptRequest &request : prompt.asked())
        list << request.title;
    return list;
}

} // namespace

// The fixture object is shared by the tests, but its identifiers are valid only after use() has
// run for the current data row, because each call opens the database afresh.
class tst_access : public QObject
{
    Q_OBJECT

    AccessFixture m_fx;

// A macro rather than a function, because a failing QVERIFY returns from the function it stands
// in: here that has to be the test itself, or it would go on with an unusable database. The
// PostgreSQL check is made for rows of that engine only.
#define USE(engine)                                                                                \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(m_fx.use(engine));                                                                 \
    } while (false)

private Q_SLOTS:
    // Qt Test runs this once after the last test. The current user is reset before the connection
    // is closed.
    void cleanupTestCase()
    {
        ResetCurrentUser();
        currentConnection().DisconnectDB();
    }

    // ---- the directive row ----------------------------------------------------------------------

    void directiveWrites_data()
    {
        QTest::addColumn<QString>("engine");
        // "new <directive>" inserts, "set<k> <directive>" rewrites the k-th directive written (AccessFixture::describe).
        QTest::addColumn<QStringList>("steps");
        // Per step: "1" written, "dup<k>" refused as a duplicate of the k-th directive.
        QTest::addColumn<QStringList>("results");
        // "<k>:<column>=<stored value>" of the k-th directive.
        QTest::addColumn<QStringList>("stored");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            // The digits stand for select, create, update, delete, activate, protect, import and
            // export, so 10100001 grants select, update and export. The columns that do not apply
            // to a group's catalog directive must hold 0 and not NULL.
            QTest::addRow("%s group catalog directive writes zeros", engine)
                << e << QStringList{"new Editors cat C any 10100001"} << QStringList{"1"}
                << QStringList{"1:authAuthority=8", "1:authUserID=0", "1:authColumnID=0", "1:authApplyToRecOwner=0",
                               "1:authIsActive=1", "1:authPermSelect=1", "1:authPermCreate=0",
                               "1:authPermUpdate=1", "1:authPermExport=1"};
            // The mirror case: a user's directive stores 0 as its group, and the field level is
            // object type 2.
            QTest::addRow("%s user field directive writes zeros", engine)
                << e << QStringList{"new @eddie fld C.KC_Name any 1"} << QStringList{"1"}
                << QStringList{"1:authAuthority=7", "1:authUserGroupID=0", "1:authObjectType=2"};
            // A row being rewritten must not be found as its own duplicate, although its key stays
            // the same.
            QTest::addRow("%s rewrite of itself", engine)
                << e << QStringList{"new Editors cat C any 10000000", "set1 Editors cat C any 11111111"}
                << QStringList{"1", "1"} << QStringList{"1:authPermDelete=1"};
            // The owner flag belongs to the key, so the same group and catalog may have one
            // directive for any record and one for the owner's records. KT_Customers has an owner
            // field, so the flag is kept.
            QTest::addRow("%s owner flag only differs", engine)
                << e << QStringList{"new Editors cat C any 10000000", "new Editors cat C own 10000000"}
                << QStringList{"1", "1"} << QStringList{"2:authApplyToRecOwner=1"};
            QTest::addRow("%s level only differs", engine)
                << e << QStringList{"new @eddie fld C.KC_Name any 1", "new @eddie cat C any 10000000"}
                << QStringList{"1", "1"} << QStringList{};
            QTest::addRow("%s field only differs", engine)
                << e << QStringList{"new Editors fld C.KC_Name any 1", "new Editors fld C.KC_Notes any 1"}
                << QStringList{"1", "1"} << QStringList{};
            // Rights are not part of the key. The second directive asks for all eight, is refused,
            // and the stored create right of the first stays 0.
            QTest::addRow("%s same key refused", engine)
                << e << QStringList{"new Editors cat O any 10000000", "new Editors cat O any 11111111"}
                << QStringList{"1", "dup1"} << QStringList{"1:authPermCreate=0"};
            // Switching a directive off does not free its key for another one.
            QTest::addRow("%s inactive row still counts", engine)
                << e << QStringList{"new @nora cat O any 10000000 off", "new @nora cat O any 10000000"}
                << QStringList{"1", "dup1"} << QStringList{"1:authIsActive=0"};
            // The refused rewrite must leave row 2 on its old catalog. The empty expected value is
            // a marker: the catalog's identifier is known only once the database is open, so
            // directiveWrites fills in that of KT_Customers.
            QTest::addRow("%s rewrite onto another key refused", engine)
                << e << QStringList{"new Editors cat O any 10000000", "new Editors cat C any 10000000",
                                    "set2 Editors cat O any 11000000"}
                << QStringList{"1", "1", "dup1"} << QStringList{"2:authTableID=" + QString()};
            // The field access value is stored in two columns: 0 gives select 0 and update 0, 1
            // gives 1 and 0, and 2 gives 1 and 1. This row and the next two cover the three
            // values.
            QTest::addRow("%s field Read", engine)
                << e << QStringList{"new Editors fld C.KC_Notes any 1"} << QStringList{"1"}
                << QStringList{"1:authPermSelect=1", "1:authPermUpdate=0"};
            QTest::addRow("%s field Write", engine)
                << e << QStringList{"new Editors fld C.KC_Notes any 2"} << QStringList{"1"}
                << QStringList{"1:authPermSelect=1", "1:authPermUpdate=1"};
            QTest::addRow("%s field Deny", engine)
                << e << QStringList{"new Editors fld C.KC_Notes any 0"} << QStringList{"1"}
                << QStringList{"1:authPermSelect=0", "1:authPermUpdate=0"};
            // A field directive sets only select and update. The other six rights keep what the
            // catalog directive had stored, so all six are still 1 after the rewrite.
            QTest::addRow("%s catalog to field keeps six columns", engine)
                << e << QStringList{"new Editors cat C any 11111111", "set1 Editors fld C.KC_Name any 1"}
                << QStringList{"1", "1"}
                << QStringList{"1:authObjectType=2", "1:authPermSelect=1", "1:authPermUpdate=0",
                               "1:authPermCreate=1", "1:authPermDelete=1", "1:authPermActivate=1",
                               "1:authPermProtect=1", "1:authPermImport=1", "1:authPermExport=1"};
            // The directive asks for "own", but KT_Memos has no owner field, so the flag is stored
            // as 0 and the write still succeeds.
            QTest::addRow("%s owner flag without an owner field", engine)
                << e << QStringList{"new Editors cat M own 10000000"} << QStringList{"1"}
                << QStringList{"1:authApplyToRecOwner=0"};
            // A relationship field drops the owner flag even though KT_Orders has an owner field;
            // the plain field of the next row keeps it.
            QTest::addRow("%s owner flag on a relationship field", engine)
                << e << QStringList{"new Editors fld O.KC_Customer own 1"} << QStringList{"1"}
                << QStringList{"1:authApplyToRecOwner=0"};
            QTest::addRow("%s owner flag on a plain field", engine)
                << e << QStringList{"new Editors fld O.KC_Number own 1"} << QStringList{"1"}
                << QStringList{"1:authApplyToRecOwner=1"};
        }
    }

    // Runs the steps in order and remembers the identifiers of inserted rows. The numbers in
    // "set<k>", "dup<k>" and "<k>:column" are positions in that list, counted from 1.
    void directiveWrites()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, results);
        QFETCH(QStringList, stored);
        USE(engine);
        PromptResponder prompt;
        QList<int> written;
        for (int i = 0; i < steps.size(); ++i) {
            const QString step = steps.at(i);
            DirectiveEditor editor;
            m_fx.describe(step.section(QLatin1Char(' '), 1), editor);
            // A "set" step turns the editor to task 6 and targets an earlier row; "set2" reads the
            // single digit 2 and takes the second identifier. A "new" step leaves the task the
            // editor starts with.
            if (step.startsWith(QLatin1String("set"))) {
                editor.currentTask = 6;
                editor.targetAccessRightID = written.value(step.mid(3, 1).toInt() - 1);
            }
            // The editor's writer, keeping the identifier a new row received.
            AccessRightDirective candidate = editor.Candidate();
            int existing = 0;
            const int result = candidate.Write(editor.currentTask, editor.targetAccessRightID, &existing);
            QString outcome = QString::number(result);
            // The writer reports a duplicate as 0 and names the row in its way. A row that no step
            // has written would show as "dup0", which matches no expected result.
            if (result == 0)
                outcome = QStringLiteral("dup") + QString::number(written.indexOf(existing) + 1);
            QCOMPARE(outcome, results.at(i));
            // Only inserts are remembered; adding a rewritten row again would shift the positions
            // that later steps and checks refer to.
            if (result == 1 && editor.currentTask == 4)
                written << candidate.ID;
        }
        // Write reports a duplicate through its result alone. The question to the user belongs to
        // Save, which duplicateOffersTheExistingDefinition covers.
        QCOMPARE(prompt.asked().size(), 0);
        // "1:authPermSelect=1" splits into row 1, column authPermSelect and expected value 1.
        for (const QString &check : stored) {
            const int k = check.section(QLatin1Char(':'), 0, 0).toInt();
            const QString column = check.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0);
            QString expected = check.section(QLatin1Char('='), 1);
            if (column == QLatin1String("authTableID") && expected.isEmpty())
                expected = QString::number(m_fx.catalog(QStringLiteral("KT_Customers")));
            // The column name stands on both sides so that a failure message shows which column
            // differs.
            QCOMPARE(column + QLatin1Char('=') + AccessFixture::directiveColumn(written.value(k - 1), column),
                     column + QLatin1Char('=') + expected);
        }
    }

    void directiveWriterChecksTheLevel_data()
    {
        TestPg::addEngineRows();
    }

    // The writer refuses below management level 2 whoever calls it, and says so; so does delete.
    void directiveWriterChecksTheLevel()
    {
        QFETCH(QString, engine);
        USE(engine);
        // Written while the administrator is still logged on; it is the row that the refused
        // deletes below must leave in place.
        const int kept = m_fx.addDirective(QStringLiteral("Editors cat C any 10000000"));
        QVERIFY(kept > 0);
        // Two answers are queued for each level, one for the refused save and one for the refused
        // delete, as each shows its own message.
        for (int level : {1, 0}) {
            m_fx.logOnAtLevel(level);
            PromptResponder prompt;
            prompt.answer(ibrOk);
            prompt.answer(ibrOk);
            DirectiveEditor editor;
            m_fx.describe(QStringLiteral("Monitors cat O any 11111111"), editor);
            int existing = 0;
            QCOMPARE(editor.SaveDirective(&existing), -1);
            QCOMPARE(AccessRightDirective::Delete(kept), -1);
            QCOMPARE(titles(prompt), (QStringList{"Access Rights", "Access Rights"}));
            // One row means both things: the save inserted nothing and the delete removed nothing.
            QCOMPARE(AccessFixture::directiveCount(), 1);
        }
    }

    void rewriteOfADeletedDirective_data()
    {
        TestPg::addEngineRows();
    }

    // The editor opened on a directive that another user deletes meanwhile: the save changes no
    // row, says that the definition no longer exists, and the window stays open.
    void rewriteOfADeletedDirective()
    {
        QFETCH(QString, engine);
        USE(engine);
        const int id = m_fx.addDirective(QStringLiteral("Editors cat C any 10000000"));
        DirectiveEditor editor;
        // The task and the target are set before loading, because LoadDirective has no arguments
        // and takes the row from them.
        editor.currentTask = 6;
        editor.targetAccessRightID = id;
        QCOMPARE(editor.LoadDirective(), 1);
        QCOMPARE(editor.perms[0], 1);
        // Deleted by a direct statement, past the editor, so the editor still holds the loaded
        // state when it saves.
        QVERIFY(CatalogFixture::exec(QStringLiteral("DELETE FROM KS_sysAccessRights WHERE ID=%1").arg(id)));
        PromptResponder prompt;
        prompt.answer(ibrOk);
        // Starts at -1 so that the 0 checked below must have been written by Save.
        int open = -1;
        QVERIFY(!editor.Save(&open));
        QCOMPARE(open, 0);
        QCOMPARE(titles(prompt), QStringList{"Modify Access Right"});
        QVERIFY(prompt.asked().first().message.contains(QLatin1String("no longer exists")));
        QCOMPARE(AccessFixture::directiveCount(), 0);
    }

    void duplicateOffersTheExistingDefinition_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        // Of the three answers only "Open Existing Definition" lets the window close; going back
        // and closing the question both keep it open.
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::addRow("%s open existing", engine) << QString::fromLatin1(engine) << int(ibrCustom1) << true;
            QTest::addRow("%s continue", engine) << QString::fromLatin1(engine) << int(ibrCustom2) << false;
            QTest::addRow("%s closed", engine) << QString::fromLatin1(engine) << int(ibrCancel) << false;
        }
    }

    // The inactive directive and the edited one share their key and differ in rights and activity.
    // Save returns whether the window closes and hands out the identifier of the definition to
    // open, or 0.
    void duplicateOffersTheExistingDefinition()
    {
        QFETCH(QString, engine);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        USE(engine);
        const int id = m_fx.addDirective(QStringLiteral("@eddie cat O any 10000000 off"));
        QVERIFY(id > 0);
        DirectiveEditor editor;
        m_fx.describe(QStringLiteral("@eddie cat O any 11111111"), editor);
        PromptResponder prompt;
        prompt.answer(answer);
        int open = -1;
        QCOMPARE(editor.Save(&open), closes);
        QCOMPARE(open, closes ? id : 0);
        QCOMPARE(prompt.asked().size(), 1);
        const PromptRequest &asked = prompt.asked().first();
        QCOMPARE(asked.title, QStringLiteral("Duplicate detection"));
        QCOMPARE(asked.buttonSet, 5);
        QCOMPARE(asked.customButtons.mid(0, 2),
                 (QStringList{"Open Existing Definition", "Cancel Save && Continue"}));
        // No answer writes anything, so the count stays at the one directive inserted at the
        // start.
        QCOMPARE(AccessFixture::directiveCount(), 1);
    }

    // The editor's enabled states: complete selections, the owner box, the toggle.
    void editorRules_data()
    {
        QTest::addColumn<QString>("directive");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("ownerEnabled");
        // Rights are all 0 in these rows, as neither completeness nor the owner box depends on
        // them.
        QTest::newRow("group catalog") << "Editors cat C any 00000000" << true << true;
        QTest::newRow("no owner field") << "Editors cat M any 00000000" << true << false;
        QTest::newRow("relationship field") << "Editors fld O.KC_Customer any 0" << true << false;
        QTest::newRow("status field") << "Editors fld O.sysStatus any 0" << true << true;
        // KC_None names no field of KT_Orders, so the selection stays incomplete, and an
        // incomplete selection also disables the owner box.
        QTest::newRow("no field chosen") << "Editors fld O.KC_None any 0" << false << false;
        QTest::newRow("no user chosen") << "@nobody cat C any 00000000" << false << false;
    }

    void editorRules()
    {
        QFETCH(QString, directive);
        QFETCH(bool, complete);
        QFETCH(bool, ownerEnabled);
        QVERIFY(m_fx.use(QStringLiteral("sqlite")));
        DirectiveEditor editor;
        m_fx.describe(directive, editor);
        // The fixture resolves an unknown user name to Eddie, so the identifier is cleared here to
        // get the state with no user chosen.
        if (directive.startsWith(QLatin1String("@nobody")))
            editor.userID = 0;
        QCOMPARE(editor.SelectionComplete(), complete);
        QCOMPARE(editor.OwnerBoxEnabled(), ownerEnabled);
        // The flag is set even where the box is disabled: the candidate must drop it by the same
        // rule that disables the box, whatever state the box was left in.
        editor.ownerChecked = true;
        QCOMPARE(editor.Candidate().authApplyToRecOwner, ownerEnabled ? 1 : 0);
    }

    // Checks the lists the editor offers, in alphabetical order of their titles, and then the
    // button that switches all rights at once.
    void editorChoices()
    {
        QVERIFY(m_fx.use(QStringLiteral("sqlite")));
        QStringList fields;
        for (const AccessChoice &c : DirectiveEditor::FieldChoices(m_fx.catalog(QStringLiteral("KT_Customers"))))
            fields << c.text;
        // Identifier and created fields are never offered; computed, status and owner fields are.
        QCOMPARE(fields, (QStringList{"Name", "Notes", "Orders", "Record Owner", "Record Status", "Score"}));
        QStringList catalogs;
        for (const AccessChoice &c : DirectiveEditor::CatalogChoices())
            catalogs << c.text;
        QCOMPARE(catalogs, (QStringList{"Customers", "Memos", "Orders"}));
        QStringList groups;
        for (const AccessChoice &c : DirectiveEditor::GroupChoices())
            groups << c.text;
        QCOMPARE(groups, (QStringList{"Editors", "Monitors", "System Administrators"}));
        DirectiveEditor editor;
        // One set right is enough for the toggle to clear all eight; only from a fully cleared
        // state does it set them all.
        editor.perms = {0, 0, 1, 0, 0, 0, 0, 0};
        editor.Toggle();
        QCOMPARE(editor.perms, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 0, 0}));
        editor.Toggle();
        QCOMPARE(editor.perms, (std::array<int, 8>{1, 1, 1, 1, 1, 1, 1, 1}));
    }

    // ---- the directive list ---------------------------------------------------------------------

    void listOrderFollowsPrecedence_data()
    {
        TestPg::addEngineRows();
    }

    // A group catalog directive, a user catalog directive and a user field directive show the
    // priorities 3, 2, 1 from the bottom up, and the rights resolved for the user follow the one
    // of the lower number where they conflict.
    void listOrderFollowsPrecedence()
    {
        QFETCH(QString, engine);
        USE(engine);
        // The three directives are inserted from the weakest to the strongest, so the list cannot
        // pass by showing them in the order of their identifiers.
        const int group = m_fx.addDirective(QStringLiteral("Editors cat C any 11100000"));
        const int userCatalog = m_fx.addDirective(QStringLiteral("@eddie cat C any 10000000"));
        const int userField = m_fx.addDirective(QStringLiteral("@eddie fld C.KC_Name any 2"));
        QVERIFY(group && userCatalog && userField);
        QList<DirectiveListRow> rows;
        QCOMPARE(DirectiveList::Fill({}, &rows), 1);
        QCOMPARE(rows.size(), 3);
        // The strongest directive comes first: the user's field directive, then his catalog
        // directive, then that of his group.
        QCOMPARE((QList<int>{rows.at(0).ID, rows.at(1).ID, rows.at(2).ID}), (QList<int>{userField, userCatalog, group}));
        QCOMPARE((QList<int>{rows.at(0).priority, rows.at(1).priority, rows.at(2).priority}), (QList<int>{1, 2, 3}));
        // The first seven cells are priority, holder, record scope, catalog, field, read and
        // update. Field access 2 shows as Grant for both rights.
        QCOMPARE(rows.at(0).cells.mid(0, 7),
                 (QStringList{"1", "Eddie Editor", "Any", "'Customers'", "'Name'", "Grant", "Grant"}));
        // The remaining six of the thirteen cells are rights that exist at catalog level only.
        QCOMPARE(rows.at(0).cells.mid(7), (QStringList(6, QStringLiteral("n/a"))));
        // The tag joins authority and holder, 7 for a user and 8 for a group, so that rows of the
        // same holder can be recognised.
        QCOMPARE(rows.at(0).tag, QStringLiteral("7:%1").arg(m_fx.eddie()));
        QCOMPARE(rows.at(2).cells.mid(1, 4), (QStringList{"Editors", "Any", "'Customers'", "Any"}));
        QCOMPARE(rows.at(2).tag, QStringLiteral("8:%1").arg(m_fx.editors()));

        // Rights are resolved at logon, so Eddie is logged on after the directives are stored.
        m_fx.logOn(m_fx.eddie());
        const dbTable *customers = GetTableByID(m_fx.catalog(QStringLiteral("KT_Customers")), false);
        const int other = m_fx.nora();
        // Update: granted by the group (3), denied by the user's catalog directive (2).
        QVERIFY(!currentDatabase().checkRowAccessRight(customers, 1, other));
        // Select is granted by the group's directive as well as by the user's, so nothing
        // conflicts here.
        QVERIFY(currentDatabase().checkRowAccessRight(customers, 0, other));
        // The field: read by the user's catalog directive (2), written by his field directive (1).
        QCOMPARE(currentDatabase().checkColumnAccessRight(GetColumnByID(m_fx.field("KT_Customers.KC_Name"), false), other), 2);
        // KC_Notes has no directive of its own, so the user's catalog directive decides: select
        // without update gives 1.
        QCOMPARE(currentDatabase().checkColumnAccessRight(GetColumnByID(m_fx.field("KT_Customers.KC_Notes"), false), other), 1);
    }

    void listCellsAndFilters_data()
    {
        TestPg::addEngineRows();
    }

    // Four directives cover the ways a row is displayed: any record, owner only, inactive, and
    // field level. The filters are then tried on the same four.
    void listCellsAndFilters()
    {
        QFETCH(QString, engine);
        USE(engine);
        const int any = m_fx.addDirective(QStringLiteral("Monitors cat O any 10110111"));
        const int owner = m_fx.addDirective(QStringLiteral("Monitors cat O own 01000000"));
        const int off = m_fx.addDirective(QStringLiteral("@nora cat C any 11111111 off"));
        const int field = m_fx.addDirective(QStringLiteral("Editors fld O.KC_Number any 0"));
        QList<DirectiveListRow> rows;
        QCOMPARE(DirectiveList::Fill({}, &rows), 1);
        QList<int> ids;
        for (const DirectiveListRow &row : rows)
            ids << row.ID;
        // The owner directive stands right above its "Any" twin.
        QCOMPARE(ids.indexOf(owner) + 1, ids.indexOf(any));
        // Rows are found by identifier, as their position depends on the precedence order.
        const DirectiveListRow &ownerRow = rows.at(ids.indexOf(owner));
        QCOMPARE(ownerRow.cells.at(2), QStringLiteral("Rec.Owner"));
        // Cell 7 is Create. It reads "n/a" for an owner directive although the create digit of
        // this one is set.
        QCOMPARE(ownerRow.cells.at(7), QStringLiteral("n/a"));
        const DirectiveListRow &anyRow = rows.at(ids.indexOf(any));
        // Read, Update, Create, Delete, Activity, Protect, Import, Export.
        QCOMPARE(anyRow.cells.mid(5), (QStringList{"Grant", "Grant", "Deny", "Grant", "Deny", "Grant", "Grant", "Grant"}));
        // Colours follow the cells: index 5 is Read, granted by the first digit of 10110111, and
        // index 7 is Create, denied by the second.
        QCOMPARE(anyRow.colours.at(5), DirectiveList::grantColour);
        QCOMPARE(anyRow.colours.at(7), DirectiveList::denyColour);
        const DirectiveListRow &offRow = rows.at(ids.indexOf(off));
        QVERIFY(!offRow.active);
        // An inactive row is grey in all thirteen cells, even though its eight rights are granted.
        QCOMPARE(offRow.colours, QList<qint64>(13, DirectiveList::greyColour));
        // Create does not apply at field level, so the cell is grey and not in the deny colour.
        QCOMPARE(rows.at(ids.indexOf(field)).colours.at(7), DirectiveList::greyColour);

        // Sorts the identifiers so that the filter checks do not depend on display order. The
        // expected lists name the directives in the order they were inserted, which is ascending.
        const auto idsOf = [](const DirectiveList::Filter &filter) {
            QList<DirectiveListRow> filtered;
            DirectiveList::Fill(filter, &filtered);
            QList<int> list;
            for (const DirectiveListRow &row : filtered)
                list << row.ID;
            std::sort(list.begin(), list.end());
            return list;
        };
        // A criterion left at its default does not narrow the list, so each filter below sets just
        // one.
        DirectiveList::Filter byGroup;
        byGroup.userGroupID = m_fx.monitors();
        QCOMPARE(idsOf(byGroup), (QList<int>{any, owner}));
        // Nora's only directive is inactive and is still found: the filters do not hide inactive
        // rows.
        DirectiveList::Filter byUser;
        byUser.userID = m_fx.nora();
        QCOMPARE(idsOf(byUser), QList<int>{off});
        DirectiveList::Filter byLevel;
        byLevel.objectType = 2;
        QCOMPARE(idsOf(byLevel), QList<int>{field});
        // Catalog directives and field directives of the same catalog are both found by its
        // identifier.
        DirectiveList::Filter byCatalog;
        byCatalog.tableID = m_fx.catalog(QStringLiteral("KT_Orders"));
        QCOMPARE(idsOf(byCatalog), (QList<int>{any, owner, field}));
        DirectiveList::Filter none;
        none.tableID = m_fx.catalog(QStringLiteral("KT_Memos"));
        QCOMPARE(idsOf(none), QList<int>{});
        // With no rows there is nothing to select, which is reported as -1.
        QCOMPARE(DirectiveList::RowToSelect({}, QString()), -1);
    }

    void missingCatalogShowsQuestionMark_data()
    {
        TestPg::addEngineRows();
    }

    // A directive of a catalog or field no longer loaded is listed with "?" and the rows after it
    // are still listed.
    void missingCatalogShowsQuestionMark()
    {
        QFETCH(QString, engine);
        USE(engine);
        m_fx.addDirective(QStringLiteral("Editors cat C any 10000000"));
        // Written by a direct statement, because a directive text can name only the three
        // catalogs. The first row points at a deleted catalog, the second at a column identifier
        // that KT_Orders does not have.
        QVERIFY(CatalogFixture::exec(QStringLiteral(
            "INSERT INTO KS_sysAccessRights (authAuthority, authUserGroupID, authUserID, authApplyToRecOwner, "
            "authObjectType, authTableID, authColumnID, authIsActive, authPermSelect, authPermUpdate) "
            "VALUES (8, %1, 0, 0, 1, %2, 0, 1, 1, 0), (8, %1, 0, 0, 2, %3, 99999, 1, 1, 1)")
                                             .arg(m_fx.editors())
                                             .arg(m_fx.deletedCatalog())
                                             .arg(m_fx.catalog(QStringLiteral("KT_Orders")))));
        m_fx.addDirective(QStringLiteral("@eddie cat O any 10000000"));
        // Created before the list is filled, so that a report made during the filling is counted;
        // missing targets must not cause one.
        TraceReports reports;
        QList<DirectiveListRow> rows;
        QCOMPARE(DirectiveList::Fill({}, &rows), 1);
        QCOMPARE(reports.count(), 0);
        // All four are listed: the two ordinary directives and the two whose target is missing.
        QCOMPARE(rows.size(), 4);
        QStringList places;
        for (const DirectiveListRow &row : rows)
            places << row.cells.at(3) + QLatin1Char('/') + row.cells.at(4);
        // Cells 3 and 4 are catalog and field. A missing catalog gives "?/Any", a missing field of
        // a known catalog "'Orders'/?". On failure the message prints all the places found.
        QVERIFY2(places.contains(QStringLiteral("?/Any")), qPrintable(places.join(QLatin1Char(' '))));
        QVERIFY2(places.contains(QStringLiteral("'Orders'/?")), qPrintable(places.join(QLatin1Char(' '))));
    }

    void failedDeleteIsReported_data()
    {
        TestPg::addEngineRows();
    }

    void failedDeleteIsReported()
    {
        QFETCH(QString, engine);
        USE(engine);
        const int id = m_fx.addDirective(QStringLiteral("Editors cat C any 10000000"));
        {
            // The inner block ends this responder before the next one is created. Cancelling gives
            // -2, distinct from the -3 of a database failure, and keeps the row.
            PromptResponder prompt;
            prompt.answer(ibrCancel);
            QCOMPARE(DirectiveList::DeleteDirective(id), -2);
            QCOMPARE(AccessFixture::directiveCount(), 1);
        }
        // With the table renamed, the DELETE statement fails on both engines while the connection
        // stays usable.
        QVERIFY(CatalogFixture::exec(QStringLiteral("ALTER TABLE KS_sysAccessRights RENAME TO KS_sysAccessRightsOff")));
        PromptResponder prompt;
        // The first answer confirms the deletion, the second closes the error message that
        // follows.
        prompt.answer(ibrOk);
        prompt.answer(ibrOk);
        int result = 0;
        {
            TraceReports reports;
            result = DirectiveList::DeleteDirective(id);
        }
        // The name is restored before the comparisons: a failing QCOMPARE returns at once and
        // would leave the table renamed for the tests that follow.
        QVERIFY(CatalogFixture::exec(QStringLiteral("ALTER TABLE KS_sysAccessRightsOff RENAME TO KS_sysAccessRights")));
        QCOMPARE(result, -3);
        QCOMPARE(titles(prompt), (QStringList{"Delete Access Right", "SQL Error"}));
        QCOMPARE(prompt.asked().at(1).message, QStringLiteral("Database error, unable to delete selected access right"));
        QCOMPARE(prompt.asked().at(1).msgType, 2);
        // The row survived the failed delete, which can be read again only now that the table has
        // its name back.
        QCOMPARE(AccessFixture::directiveCount(), 1);
    }

    // ---- accounts -----------------------------------------------------------------------------

    void loginNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "ab c" << false;
        QTest::newRow("underscore") << "a_b" << false;
        QTest::newRow("dot") << "a.b" << false;
        QTest::newRow("dash") << "a-b" << false;
        // Letters beyond ASCII are refused too, here the umlaut and the dotless i, so a check by
        // Unicode letter class would be too wide.
        QTest::newRow("u umlaut") << QStringLiteral("m\u00fcller") << false;
        QTest::newRow("dotless i") << QStringLiteral("\u0131smail") << false;
        QTest::newRow("letters and digits") << "abc123" << true;
        QTest::newRow("capitals") << "ABCxyz9" << true;
    }

    void loginNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(UserAccountEditor::IsValidLoginName(name), valid);
    }

    void duplicateLoginNames_data()
    {
        TestPg::addEngineRows();
    }

    void duplicateLoginNames()
    {
        QFETCH(QString, engine);
        USE(engine);
        PromptResponder prompt;
        // Loaded without a task or target being set, the editor starts a new account.
        UserAccountEditor editor;
        editor.Load();
        // The stored name is "eddie": names that differ only in case count as the same.
        editor.loginName = QStringLiteral("EDDIE");
        editor.realName = QStringLiteral("Second Eddie");
        QCOMPARE(editor.Save(), UserAccountEditor::SaveResult::Invalid);
        QCOMPARE(titles(prompt), QStringList{"Invalid Data Input"});
        QCOMPARE(prompt.asked().first().message,
                 QStringLiteral("Username \"EDDIE\" already exists, please type a different username"));
        // The row itself is no duplicate: Eddie saved under his own name in other case.
        prompt.clear();
        prompt.answer(ibrOk);
        UserAccountEditor own;
        // Changing an existing account needs task 6 and the target before Load.
        own.currentTask = 6;
        own.targetUserID = m_fx.eddie();
        own.Load();
        own.loginName = QStringLiteral("Eddie");
        QCOMPARE(own.Save(), UserAccountEditor::SaveResult::Updated);
        QCOMPARE(titles(prompt), QStringList{"Info"});
        // The comparison ignores case, but the name is stored with the capitals as typed.
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT loginName FROM KS_sysUsers WHERE ID=%1").arg(m_fx.eddie()))
                     .toString(),
                 QStringLiteral("Eddie"));
        // Blanks around a name are dropped; a name of blanks is no name.
        prompt.clear();
        prompt.answer(ibrOk);
        // Three blanks become an empty name, so the save stops with the message for a missing
        // name. The editor is the one from above, whose login name is still valid.
        own.realName = QStringLiteral("   ");
        QCOMPARE(own.Save(), UserAccountEditor::SaveResult::Invalid);
        QCOMPARE(prompt.asked().first().message, QStringLiteral("Real Name field cannot be left blank!"));
    }

    void passwordsAreConfirmedAsTyped_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("password");
        // The three passwords cover text that trimming would change, text of forty characters, and
        // no text, where nothing has to be retyped.
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::addRow("%s outer blanks", engine) << QString::fromLatin1(engine) << "  two blanks  ";
            QTest::addRow("%s forty characters", engine)
                << QString::fromLatin1(engine) << "0123456789abcdefghijABCDEFGHIJ0123456789";
            QTest::addRow("%s empty", engine) << QString::fromLatin1(engine) << "";
        }
    }

    // A password with blanks around it or longer than 25 characters is confirmed and then logs on.
    void passwordsAreConfirmedAsTyped()
    {
        QFETCH(QString, engine);
        QFETCH(QString, password);
        USE(engine);
        PromptResponder prompt;
        // The queue must match the order of the prompts: with a password the retype box comes
        // first and has to receive the identical text; without one only messages appear.
        if (!password.isEmpty())
            prompt.answer(ibrOkValue, password);
        else
            prompt.answer(ibrOk);
        prompt.answer(ibrOk);
        UserAccountEditor editor;
        editor.Load();
        editor.loginName = QStringLiteral("paula");
        editor.realName = QStringLiteral("Paula Password");
        editor.password = password;
        QCOMPARE(editor.Save(), UserAccountEditor::SaveResult::Created);
        // After creating the row the editor turns to task 6 and holds the new identifier, so a
        // second save would change this account and not insert another.
        QCOMPARE(editor.currentTask, 6);
        if (!password.isEmpty()) {
            const PromptRequest &confirm = prompt.asked().first();
            QCOMPARE(confirm.kind, PromptKind::PasswordInput);
            QCOMPARE(confirm.title, QStringLiteral("Retype Password"));
            QCOMPARE(confirm.message, QStringLiteral("Verify login password:"));
            // If the box dropped outer blanks, "  two blanks  " could never equal the password
            // typed first.
            QVERIFY(confirm.keepBlanks);
            QCOMPARE(confirm.context.toInt(), 50);
        } else {
            QCOMPARE(titles(prompt).first(), QStringLiteral("Info"));
        }
        QCOMPARE(prompt.unexpected(), 0);
        QVERIFY(editor.targetUserID > 0);
        // The real proof that the password was stored as typed: logging on with the same text
        // succeeds, and the account becomes the current user.
        QCOMPARE(currentDatabase().TryLogin(QStringLiteral("paula"), password), 1);
        QCOMPARE(currentUser().ID, editor.targetUserID);
    }

    void passwordMismatchAndCancel_data()
    {
        TestPg::addEngineRows();
    }

    void passwordMismatchAndCancel()
    {
        QFETCH(QString, engine);
        USE(engine);
        // Read before any save, for comparison after the save with an empty password box.
        const QString stored =
            CatalogFixture::scalar(QStringLiteral("SELECT loginPassword FROM KS_sysUsers WHERE ID=%1").arg(m_fx.eddie()))
                .toString();
        UserAccountEditor editor;
        editor.currentTask = 6;
        editor.targetUserID = m_fx.eddie();
        editor.Load();
        editor.password = QStringLiteral(" secret");
        PromptResponder prompt;
        prompt.answer(ibrOkValue, QStringLiteral("secret"));   // trimmed: not the password
        // Closes the "Enter Password" message that follows the mismatch.
        prompt.answer(ibrOk);
        QCOMPARE(editor.Save(), UserAccountEditor::SaveResult::PasswordMismatch);
        QCOMPARE(titles(prompt), (QStringList{"Retype Password", "Enter Password"}));
        prompt.clear();
        // The editor still holds " secret", so saving asks again. Cancelling the box is reported
        // apart from a mismatch and shows no result.
        prompt.answer(ibrCancel);
        QCOMPARE(editor.Save(), UserAccountEditor::SaveResult::Cancelled);
        // An empty box keeps the stored password on a change.
        prompt.clear();
        prompt.answer(ibrOk);
        // The box is emptied while the real name changes, so this save has something to write
        // other than the password.
        editor.password.clear();
        editor.realName = QStringLiteral("Eddie Renamed");
        QCOMPARE(editor.Save(), UserAccountEditor::SaveResult::Updated);
        QCOMPARE(titles(prompt), QStringList{"Info"});
        QCOMPARE(prompt.asked().first().message, QStringLiteral("Password set as empty"));
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT loginPassword FROM KS_sysUsers WHERE ID=%1").arg(m_fx.eddie()))
                     .toString(),
                 stored);
    }

    void newAccountTakesItsOwnIdentifier_data()
    {
        TestPg::addEngineRows();
    }

    // Another row inserted while the account is created (a trigger stands for the other client)
    // gets neither the password nor the memberships.
    void newAccountTakesItsOwnIdentifier()
    {
        QFETCH(QString, engine);
        USE(engine);
        // The statement is shared by both engines; only the trigger around it is written
        // differently.
        const QString intruder = QStringLiteral(
            "INSERT INTO KS_sysUsers (loginName, realName, isActive, loginPassword) VALUES ('intruder', 'Intruder', 1, '')");
        if (engine == QLatin1String("postgres")) {
            // PostgreSQL triggers call a function, so two statements are needed. The test for
            // 'victor' keeps the inner insert, which fires the trigger again, from inserting
            // another row without end. "OR REPLACE" allows for the function left by an earlier
            // run, as only the trigger is dropped later.
            QVERIFY(CatalogFixture::exec(
                {QStringLiteral("CREATE OR REPLACE FUNCTION qv_intrude() RETURNS trigger AS $$ BEGIN "
                                "IF NEW.loginName = 'victor' THEN ") + intruder + QStringLiteral("; END IF; "
                                "RETURN NEW; END $$ LANGUAGE plpgsql"),
                 QStringLiteral("CREATE TRIGGER qv_intrude AFTER INSERT ON KS_sysUsers FOR EACH ROW "
                                "EXECUTE FUNCTION qv_intrude()")}));
        } else {
            // SQLite holds the statement in the trigger itself, with the same condition on the
            // name.
            QVERIFY(CatalogFixture::exec(QStringLiteral("CREATE TRIGGER qv_intrude AFTER INSERT ON KS_sysUsers "
                                                        "WHEN NEW.loginName = 'victor' BEGIN ")
                                         + intruder + QStringLiteral("; END")));
        }
        PromptResponder prompt;
        // Answers the retype box with the password that the editor is given below.
        prompt.answer(ibrOkValue, QStringLiteral("v1ctor pass"));
        UserAccountEditor editor;
        editor.Load();
        editor.loginName = QStringLiteral("victor");
        editor.realName = QStringLiteral("Victor New");
        editor.password = QStringLiteral("v1ctor pass");
        // The result is kept and checked later, so that the trigger is dropped even when the save
        // did not go as expected.
        const UserAccountEditor::SaveResult saved = editor.Save();
        // PostgreSQL names triggers per table and needs the ON clause; SQLite does not accept it.
        const bool dropped = CatalogFixture::exec(QStringLiteral("DROP TRIGGER qv_intrude")
                                                  + (engine == QLatin1String("postgres") ? QStringLiteral(" ON KS_sysUsers")
                                                                                         : QString()));
        QVERIFY(dropped);
        QCOMPARE(saved, UserAccountEditor::SaveResult::Created);
        const int intruderID =
            CatalogFixture::scalar(QStringLiteral("SELECT ID FROM KS_sysUsers WHERE loginName='intruder'")).toInt();
        // The intruder came after Victor and has the higher identifier. Taking the highest
        // identifier as that of the new account would therefore pick the wrong row, and the checks
        // below would show it.
        QVERIFY(intruderID > editor.targetUserID);
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT loginName FROM KS_sysUsers WHERE ID=%1")
                                            .arg(editor.targetUserID))
                     .toString(),
                 QStringLiteral("victor"));
        // The group is chosen by identifier. The membership must go to the editor's target, so the
        // intruder's list has to stay empty.
        prompt.answer(valueAnswer(ibrOkValue, m_fx.editors()));
        const QList<MembershipRow> before = editor.ReloadMembershipList();
        QCOMPARE(editor.AddMembership(before, nullptr), m_fx.editors());
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT loginPassword FROM KS_sysUsers WHERE ID=%1").arg(intruderID))
                     .toString(),
                 QString());
        QCOMPARE(CatalogFixture::scalar(
                     QStringLiteral("SELECT userGroupMemberships FROM KS_sysUsers WHERE ID=%1").arg(intruderID))
                     .toString(),
                 QString());
        // Victor can log on with his password, so it was written to his row and not merely kept
        // away from the other one.
        QCOMPARE(currentDatabase().TryLogin(QStringLiteral("victor"), QStringLiteral("v1ctor pass")), 1);
    }

    void membershipsAreWrittenAtOnce_data()
    {
        TestPg::addEngineRows();
    }

    // Changes one user's memberships from both sides, the account dialog and the group dialog, and
    // checks that neither needs a Save to store them.
    void membershipsAreWrittenAtOnce()
    {
        QFETCH(QString, engine);
        USE(engine);
        PromptResponder prompt;
        UserAccountEditor editor;
        editor.currentTask = 6;
        editor.targetUserID = m_fx.nora();
        editor.Load();
        QCOMPARE(editor.ReloadMembershipList().size(), 0);
        prompt.answer(valueAnswer(ibrOkValue, m_fx.monitors()));
        QList<MembershipRow> rows = editor.ReloadMembershipList();
        // Starts as true so that the check below proves that AddMembership sets it to false for a
        // group not yet in the list.
        bool listed = true;
        QCOMPARE(editor.AddMembership(rows, &listed), m_fx.monitors());
        QVERIFY(!listed);
        const PromptRequest &choice = prompt.asked().first();
        QCOMPARE(choice.kind, PromptKind::OptionList);
        QCOMPARE(choice.title, QStringLiteral("Select User Group"));
        // The option list is told what to offer by a column identifier in its context; here that
        // column must be the group's name.
        const dbColumn *offered = GetColumnByID(choice.context, false);
        QVERIFY(offered);
        QCOMPARE(offered->colDBname, QStringLiteral("groupName"));
        // Read from the database without a call of Save: the list holds just the one group
        // identifier.
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT userGroupMemberships FROM KS_sysUsers WHERE ID=%1")
                                            .arg(m_fx.nora()))
                     .toString(),
                 QString::number(m_fx.monitors()));
        rows = editor.ReloadMembershipList();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().groupName, QStringLiteral("Monitors"));
        QCOMPARE(rows.first().status, QStringLiteral("Active"));
        // Choosing a listed group writes nothing and points at its row.
        prompt.answer(valueAnswer(ibrOkValue, m_fx.monitors()));
        QCOMPARE(editor.AddMembership(rows, &listed), m_fx.monitors());
        QVERIFY(listed);
        // The group dialog adds a member the same way, by the chosen row of every account.
        UserGroupEditor group;
        group.currentTask = 6;
        group.targetGroupID = m_fx.editors();
        group.Initialize();
        // Eddie is the only member so far.
        const QList<MemberRow> members = group.FillMemberList();
        QCOMPARE(members.size(), 1);
        // The member list is answered by row number, so Nora's position is counted in the same
        // order in which the accounts are offered.
        int noraRow = 0;
        for (const dbUser *user : allUsersByID()) {
            if (user->ID == m_fx.nora())
                break;
            ++noraRow;
        }
        prompt.answer(valueAnswer(ibrOkValue, QVariant(), noraRow));
        QCOMPARE(group.AddMember(members, &listed), m_fx.nora());
        QCOMPARE(group.FillMemberList().size(), 2);
        // The account editor sees the membership that the group editor added, because it lists
        // from what is stored: Monitors and Editors.
        QCOMPARE(editor.ReloadMembershipList().size(), 2);
        // Removes only Monitors. Nora stays in Editors, so the group's member list still has two
        // entries.
        QCOMPARE(editor.RemoveMembership(m_fx.monitors()), 1);
        // Each dialog lists anew after a change, as the next change starts from what is stored.
        QCOMPARE(group.FillMemberList().size(), 2);
        QCOMPARE(group.RemoveMember(m_fx.nora()), 1);
        // Both memberships are gone, one removed through each dialog.
        QCOMPARE(editor.ReloadMembershipList().size(), 0);
        QCOMPARE(prompt.unexpected(), 0);
    }

    void ownAccountIsProtected_data()
    {
        TestPg::addEngineRows();
    }

    // The logged-on account cannot be deleted, nor leave the built-in group or a group of level 2.
    void ownAccountIsProtected()
    {
        QFETCH(QString, engine);
        USE(engine);
        PromptResponder prompt;
        prompt.answer(ibrOk);
        // The refusal shows one message and returns -1; the last check of this test confirms that
        // the account still exists.
        QCOMPARE(UserListRules::DeleteUser(m_fx.admin()), -1);
        QCOMPARE(titles(prompt), QStringList{"Delete Account"});

        prompt.clear();
        // Two answers, one for each dialog, as the account editor and the group editor both refuse
        // the same removal.
        prompt.answer(ibrOk);
        prompt.answer(ibrOk);
        UserAccountEditor own;
        own.currentTask = 6;
        own.targetUserID = m_fx.admin();
        own.Load();
        // The logged-on user cannot switch off his own account either.
        QVERIFY(!own.ActiveBoxEnabled());
        QCOMPARE(own.RemoveMembership(m_fx.adminGroup()), -1);
        UserGroupEditor builtIn;
        builtIn.currentTask = 6;
        builtIn.targetGroupID = m_fx.adminGroup();
        builtIn.Initialize();
        QCOMPARE(builtIn.RemoveMember(m_fx.admin()), -1);
        QCOMPARE(titles(prompt), (QStringList{"Modify Group Memberships", "Modify Group Memberships"}));
        QVERIFY(prompt.asked().first().message.startsWith(
            QLatin1String("You may not remove yourself from \"System Administrators\" group!\r\n\r\n")));
        // A group of level 2 under another name is protected the same way.
        QVERIFY(CatalogFixture::exec(
            QStringLiteral("UPDATE KS_sysUserGroups SET authSettings='2' WHERE ID=%1").arg(m_fx.editors())));
        // Memberships are a comma-separated list of group identifiers; the administrator is now in
        // the built-in group and in Editors, which the statement before raised to level 2.
        QVERIFY(CatalogFixture::exec(QStringLiteral("UPDATE KS_sysUsers SET userGroupMemberships='%1,%2' WHERE ID=%3")
                                         .arg(m_fx.adminGroup())
                                         .arg(m_fx.editors())
                                         .arg(m_fx.admin())));
        prompt.clear();
        prompt.answer(ibrOk);
        // The groups were changed by direct statements, past this editor, so its list is read
        // again before the removal is tried.
        own.ReloadMembershipList();
        QCOMPARE(own.RemoveMembership(m_fx.editors()), -1);
        QCOMPARE(titles(prompt), QStringList{"Modify Group Memberships"});
        // Another user leaves it without a question.
        prompt.clear();
        UserAccountEditor other;
        other.currentTask = 6;
        other.targetUserID = m_fx.eddie();
        other.Load();
        // Eddie leaves the same level-2 group freely: the protection depends on the account being
        // the logged-on one and not on the group alone.
        QCOMPARE(other.RemoveMembership(m_fx.editors()), 1);
        QCOMPARE(prompt.asked().size(), 0);
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM KS_sysUsers WHERE ID=%1").arg(m_fx.admin()))
                     .toInt(),
                 1);
    }

    void deletingAccountsAndGroups_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("target");   // "user", "group with members", "empty group", "built-in"
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("result");
        // Results are 1 for deleted, -2 for cancelled and -1 for refused. A group with members
        // needs two confirmations, and cancelling the second must leave it in place.
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s user confirmed", engine)
                << e << "user" << QList<int>{ibrOk} << QStringList{"Delete User"} << 1;
            QTest::addRow("%s user cancelled", engine)
                << e << "user" << QList<int>{ibrCancel} << QStringList{"Delete User"} << -2;
            QTest::addRow("%s group with members asks twice", engine)
                << e << "group with members" << QList<int>{ibrOk, ibrOk}
                << QStringList{"Delete User Group", "Delete User Group"} << 1;
            QTest::addRow("%s group with members second cancelled", engine)
                << e << "group with members" << QList<int>{ibrOk, ibrCancel}
                << QStringList{"Delete User Group", "Delete User Group"} << -2;
            QTest::addRow("%s empty group asks once", engine)
                << e << "empty group" << QList<int>{ibrOk} << QStringList{"Delete User Group"} << 1;
            QTest::addRow("%s built-in group", engine)
                << e << "built-in" << QList<int>{ibrOk} << QStringList{"Not allowed"} << -1;
        }
    }

    void deletingAccountsAndGroups()
    {
        QFETCH(QString, engine);
        QFETCH(QString, target);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(int, result);
        USE(engine);
        // The fixture has no group without members, so one is added; the reload makes it known to
        // the lookup by identifier, whose result is dereferenced below.
        const int emptyGroup = CatalogFixture::insert(QStringLiteral(
            "INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) VALUES ('Empty', 1, '0')"));
        currentDatabase().ReloadAllUserGroups();
        PromptResponder prompt;
        for (int answer : answers)
            prompt.answer(answer);
        int got = 0;
        QString countSql;
        if (target == QLatin1String("user")) {
            got = UserListRules::DeleteUser(m_fx.eddie());
            countSql = QStringLiteral("SELECT COUNT(*) FROM KS_sysUsers WHERE ID=%1").arg(m_fx.eddie());
        } else {
            // "group with members" is Editors, to which Eddie belongs.
            const int id = target == QLatin1String("empty group") ? emptyGroup
                           : target == QLatin1String("built-in") ? m_fx.adminGroup()
                                                                  : m_fx.editors();
            const QString name = target == QLatin1String("built-in") ? QStringLiteral("System Administrators")
                                                                     : GetUserGroupByID(id, false)->groupName;
            got = UserListRules::DeleteUserGroup(id, name);
            countSql = QStringLiteral("SELECT COUNT(*) FROM KS_sysUserGroups WHERE ID=%1").arg(id);
        }
        QCOMPARE(got, result);
        QCOMPARE(titles(prompt), asked);
        QCOMPARE(prompt.unexpected(), 0);
        // The row is gone only after result 1; after a cancelled or refused deletion it must still
        // be there.
        QCOMPARE(CatalogFixture::scalar(countSql).toInt(), result == 1 ? 0 : 1);
        if (target == QLatin1String("group with members")) {
            // Only the second question names the group and warns of the rights its members lose.
            QCOMPARE(prompt.asked().at(1).message,
                     QStringLiteral("There are users who are members of the user group \"Editors\".\r\n"
                                    "Deleting this group will remove all access rights gained through this group "
                                    "from these users.\r\nProceed anyway?"));
            QCOMPARE(prompt.asked().at(0).defaultButton, 3);
        }
    }

    // ---- groups ---------------------------------------------------------------------------------

    void rightsStrings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("boxes");   // the fourteen boxes in order
        // Fourteen boxes become thirty digits: boxes 0 to 5 go to digits 0 to 5, boxes 6 to 13 to
        // digits 10 to 17, and the others stay 0. With boxes 0 and 6 set, digits 0 and 10 are 1.
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary, nothing") << "Clerks" << "00000000000000" << "000000000000000000000000000000";
        QTest::newRow("ordinary, monitor and reading")
            << "Clerks" << "10000010000000" << "100000000010000000000000000000";
        QTest::newRow("ordinary, everything") << "Clerks" << "11111111111111" << "111111000011111111000000000000";
        // The built-in group gets 2 as its first digit whatever its box says; boxes 1, 5 and 13
        // set digits 1, 5 and 17 as usual.
        QTest::newRow("built-in, box clear") << "System Administrators" << "01000100000001"
                                             << "210001000000000001000000000000";
        // The built-in group is recognised by its exact name, so a name in other case gets the
        // plain 1 of its box.
        QTest::newRow("built-in in other case is ordinary")
            << "system administrators" << "10000000000000" << "100000000000000000000000000000";
    }

    void rightsStrings()
    {
        QFETCH(QString, name);
        QFETCH(QString, boxes);
        QFETCH(QString, expected);
        // Set here because this test does not open the fixture, which otherwise sets the name, and
        // may be run alone.
        globalConstants().adminGroupName = QStringLiteral("System Administrators");
        UserGroupEditor editor;
        editor.groupName = name;
        for (int i = 0; i < UserGroupEditor::boxCount; ++i)
            editor.boxes[size_t(i)] = boxes.at(i) == QLatin1Char('1') ? 1 : 0;
        QCOMPARE(editor.BuildAuthSettings(), expected);
    }

    void unitedRecordBox_data()
    {
        QTest::addColumn<QString>("boxes");
        // The three states of one box that sums up eight: 0 when none is set, 1 when all are, 2
        // for anything between.
        QTest::addColumn<int>("united");
        QTest::newRow("none") << "00000000" << 0;
        QTest::newRow("some") << "01000000" << 2;
        QTest::newRow("all but one") << "11111110" << 2;
        QTest::newRow("all") << "11111111" << 1;
    }

    void unitedRecordBox()
    {
        QFETCH(QString, boxes);
        QFETCH(int, united);
        std::array<int, 8> values{};
        for (int i = 0; i < 8; ++i)
            values[size_t(i)] = boxes.at(i) == QLatin1Char('1') ? 1 : 0;
        QCOMPARE(UserGroupEditor::UnitedState(values), united);
    }

    void groupSaves_data()
    {
        TestPg::addEngineRows();
    }

    // Create, duplicate names in other case, the built-in group's level and its own name.
    void groupSaves()
    {
        QFETCH(QString, engine);
        USE(engine);
        PromptResponder prompt;
        UserGroupEditor editor;
        editor.Initialize();
        // Blanks are dropped and case is ignored, so this collides with "Editors"; the message
        // shows the trimmed name.
        editor.groupName = QStringLiteral(" EDITORS ");
        QCOMPARE(editor.Save(), UserGroupEditor::SaveResult::InvalidName);
        QCOMPARE(prompt.asked().size(), 1);
        QCOMPARE(prompt.asked().first().message,
                 QStringLiteral("User Group \"EDITORS\" already exists, please type a different group name"));
        prompt.clear();
        editor.groupName = QStringLiteral("   ");
        QCOMPARE(editor.Save(), UserGroupEditor::SaveResult::InvalidName);
        QCOMPARE(prompt.asked().first().message, QStringLiteral("Please type a name for the user group"));
        prompt.clear();
        editor.groupName = QStringLiteral("Auditors");
        // For an ordinary group the box means level 1, never the 2 of the built-in group.
        editor.boxes[UserGroupEditor::boxAuthControl] = 1;
        editor.boxes[UserGroupEditor::boxRead] = 1;
        QCOMPARE(editor.Save(), UserGroupEditor::SaveResult::Created);
        // The editor now changes the row it created, which is why the repeated save below gives
        // Updated.
        QCOMPARE(editor.currentTask, 6);
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT groupName FROM KS_sysUserGroups WHERE ID=%1")
                                            .arg(editor.targetGroupID))
                     .toString(),
                 QStringLiteral("Auditors"));
        // The group is found in the loaded list with its level, so saving refreshed the list as
        // well as the table.
        QCOMPARE(GetUserGroupByID(editor.targetGroupID, false)->allowAuthControl, 1);
        // Saved again under its own name: no duplicate.
        QCOMPARE(editor.Save(), UserGroupEditor::SaveResult::Updated);
        QCOMPARE(prompt.asked().size(), 0);

        UserGroupEditor builtIn;
        builtIn.currentTask = 6;
        builtIn.targetGroupID = m_fx.adminGroup();
        builtIn.Initialize();
        QVERIFY(builtIn.IsBuiltIn());
        // The built-in group's level 2 is shown as a set box.
        QCOMPARE(builtIn.boxes[UserGroupEditor::boxAuthControl], 1);
        QCOMPARE(builtIn.HeaderText(), QStringLiteral("Built-in User Group \"System Administrators\""));
        QCOMPARE(builtIn.AuthBoxCaption(), QStringLiteral("Modify users && permissions"));
        // Clearing the box must not take the administrators' level away: the first stored digit
        // stays 2.
        builtIn.boxes[UserGroupEditor::boxAuthControl] = 0;
        QCOMPARE(builtIn.Save(), UserGroupEditor::SaveResult::Updated);
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT authSettings FROM KS_sysUserGroups WHERE ID=%1")
                                            .arg(m_fx.adminGroup()))
                     .toString()
                     .left(1),
                 QStringLiteral("2"));
        // A level-2 digit on an ordinary group is written back as the box says (0 or 1).
        UserGroupEditor monitors;
        monitors.currentTask = 6;
        monitors.targetGroupID = m_fx.monitors();
        monitors.Initialize();
        QCOMPARE(monitors.boxes[UserGroupEditor::boxAuthControl], 1);
        QCOMPARE(monitors.BuildAuthSettings().left(1), QStringLiteral("1"));
        // Below level 2 nothing is saved.
        m_fx.logOnAtLevel(1);
        UserGroupEditor viewer;
        viewer.Initialize();
        viewer.groupName = QStringLiteral("Nope");
        // The refusal is judged by the logged-on user's level, not by the name, which is free and
        // valid.
        QCOMPARE(viewer.Save(), UserGroupEditor::SaveResult::NotAllowed);
        QCOMPARE(viewer.HeaderText(), QStringLiteral("View User Group \"Nope\""));
    }

    // ---- lists and sorting ------------------------------------------------------------------------

    void headerClicks_data()
    {
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<QList<int>>("clicks");
        // Clicking the column already sorted turns the order, and clicking another one starts
        // ascending. The accounts list begins sorted by name, so its first click there gives
        // descending; the groups list begins without such a column and gives ascending.
        QTest::addColumn<QString>("orders");   // "a" ascending, "d" descending, per click
        QTest::newRow("accounts first click on the name") << true << QList<int>{1, 1} << "da";
        QTest::newRow("groups first click on the name") << false << QList<int>{1, 1} << "ad";
        // Column 3 ascends, then descends; returning to column 1 starts ascending again, as the
        // earlier order of a column is not remembered.
        QTest::newRow("another column") << true << QList<int>{3, 3, 1} << "ada";
        QTest::newRow("groups status then name") << false << QList<int>{2, 1, 1} << "aad";
    }

    void headerClicks()
    {
        QFETCH(bool, accounts);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, orders);
        // One rule object takes all clicks of a row, because each result depends on the click
        // before.
        ListSortRule rule(accounts);
        QString got;
        for (int column : clicks)
            got += rule.click(column) ? QLatin1Char('a') : QLatin1Char('d');
        QCOMPARE(got, orders);
    }

    void lastLoginTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("zero") << "0" << false;
        // Fourteen digits, but month 13 and hour 25: the text must be checked as a date and not
        // only for its length.
        QTest::newRow("invalid") << "20241399250000" << false;
        // 29 February exists in 2024, a leap year, and the time part is 13:45:01.
        QTest::newRow("valid") << "20240229134501" << true;
    }

    void lastLoginTexts()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        const QString text = UserListRules::LastLoginText(stored);
        // Only the year and the time are compared, which leaves the order and style of the date
        // part open.
        if (!shown)
            QCOMPARE(text, QStringLiteral("-"));
        else
            QVERIFY2(text.endsWith(QLatin1String(" 13:45:01")) && text.contains(QLatin1String("2024")), qPrintable(text));
    }

    void buttonStates_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("groupText");
        QTest::addColumn<QString>("expected");   // visible, user props, user cmds, group props, access, delete
        // Level 1 may open the properties of users and groups without a selection, while the other
        // commands are hidden.
        QTest::newRow("level 1") << 1 << false << false << "" << "010100";
        QTest::newRow("level 2 nothing selected") << 2 << false << false << "" << "100000";
        QTest::newRow("level 2 both selected") << 2 << true << true << "Editors" << "111111";
        // The built-in group loses only the delete button; its properties and access rights stay
        // available.
        QTest::newRow("level 2 built-in group") << 2 << true << true << "System Administrators" << "111110";
        // The name is compared exactly, so other case makes it an ordinary group that can be
        // deleted. With no user selected, both user buttons are off.
        QTest::newRow("level 2 other case") << 2 << false << true << "system administrators" << "100111";
    }

    void buttonStates()
    {
        QFETCH(int, level);
        QFETCH(bool, user);
        QFETCH(bool, group);
        QFETCH(QString, groupText);
        QFETCH(QString, expected);
        // ButtonStates compares the group's text with this name, and the test opens no fixture
        // that would set it.
        globalConstants().adminGroupName = QStringLiteral("System Administrators");
        const UserListRules::Buttons b = UserListRules::ButtonStates(level, user, group, groupText);
        QString got;
        // The flags are strung together in the order given at the expected column, so "111110"
        // means that only deleting the group is disabled.
        for (bool flag : {b.otherCommandsVisible, b.userPropertiesEnabled, b.userCommandsEnabled,
                          b.groupPropertiesEnabled, b.groupAccessEnabled, b.groupDeleteEnabled})
            got += flag ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, expected);
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the output of moc
// has to be included after it.
QV_TEST_MAIN(tst_access)
#include "tst_access.moc"
