/*
 * Tests how the data model reloads from its database and repairs what it finds there: design
 * objects, recalculation flags, filter trees and computed fields. A test builds its own projects
 * fixture, changes rows or loaded objects, calls a method of currentDatabase() and then compares
 * the model objects, the stored rows and the reports gathered by TraceReports. initTestCase has to
 * prepare the data root before the first fixture is built. Catalog pointers stay in use across a
 * design-object reload, whereas design objects have to be fetched again through their field or
 * identifier.
 */
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/AppRunning.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <QTemporaryDir>

namespace {

// "kind:id:zorder" of the catalog's design items in their order; kinds: i invisible or off
// the form, d drawing, t field placement or label.
QString formOrder(const dbTable *catalog)
{
    // A visible item on the record form counts as text when it is a field placement or a label and
    // as a drawing otherwise; the rest become "i". The parts are joined in container order, so one
    // string checks both sorting and numbering: a line at 1 followed by a label at 2 reads "d:1
    // t:2".
    QStringList parts;
    for (const dbDesObject *item : catalog->dbDesignItemsByID) {
        QString kind = QStringLiteral("i");
        if (item->isVisible && item->displayLocation == dlRecordForm)
            kind = item->desObjectType == dotFieldPlacement || item->desObjectType == dotLabel ? QStringLiteral("t")
                                                                                                : QStringLiteral("d");
        parts << kind + QStringLiteral(":%1").arg(item->optZorder);
    }
    return parts.join(QLatin1Char(' '));
}

// The stored filter items of a view as "item>parent" (operators marked "*"), by item number.
QString filterRows(int viewID)
{
    // SqlResult::value takes the column first and the row second. Sorting by itemID makes the text
    // independent of the order in which rows are stored: "1>0* 2>1" is operator 1 at the root with
    // condition 2 below it.
    const SqlResult result = currentConnection().Execute(
        QStringLiteral("SELECT itemID, parentID, isLogicOperator FROM KS_sysFilterItems WHERE viewID=%1 ORDER BY itemID")
            .arg(viewID));
    QStringList rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        rows << result.value(0, r).toString() + QLatin1Char('>') + result.value(1, r).toString()
                    + (result.value(2, r).toInt() == 1 ? QStringLiteral("*") : QString());
    }
    return rows.join(QLatin1Char(' '));
}

// Builds the insert for one node of a filter tree without running it, so that a test can pass
// several to ProjectsFixture::run. Parent 0 puts the node at the root. The comparison columns get
// the same filler for conditions and operators, because filterRows reads back just the shape of
// the tree.
QString filterItem(int viewID, int itemID, int parentID, bool isOperator)
{
    return QStringLiteral("INSERT INTO KS_sysFilterItems (viewID, itemID, parentID, isLogicOperator, logicType, "
                          "columnID1, compType, compValue) VALUES (%1, %2, %3, %4, %5, 0, 1, 'x')")
        .arg(viewID)
        .arg(itemID)
        .arg(parentID)
        .arg(isOperator ? 1 : 0)
        .arg(isOperator ? 1 : 0);
}

// The stored option string of a catalog, read by a second connection.
QString storedCatalogOptions(int catalogID)
{
    // A separate connection sees what is committed in the database, not what the model objects
    // hold in memory. Both failure texts stand in angle brackets and can't equal an option string
    // of digits, so the caller's comparison fails and shows the reason.
    dbConnection reader;
    TestConnection::pointAtOpenDatabase(reader);
    if (reader.ConnectDB(false) != 1)
        return QStringLiteral("<no second connection>");
    const SqlResult result = reader.Execute(QStringLiteral("SELECT tblOptionSet FROM KS_sysTables WHERE ID=%1").arg(catalogID));
    const QString text = result.ok && result.rowCount() == 1 ? result.value(0, 0).toString() : QStringLiteral("<none>");
    reader.DisconnectDB();
    return text;
}

} // namespace

// QtTest runs initTestCase first and cleanupTestCase last, and calls a slot with the _data suffix
// to fill the table that its namesake fetches from. Being listed under private slots is what makes
// a method a test, so writeItem stays outside that section.
class tst_model_reload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

// Names the member m_dataRoot, so it can be used only in member functions, and only once
// initTestCase has set the path.
#define BUILD_FIXTURE(f, engine) QV_BUILD_PROJECTS(f, engine, m_dataRoot)

    // Writes a new design object of the catalog and returns the identifier it got.
    static int writeItem(int catalogID, int type, int location, bool visible, int zOrder,
                         const QString &textStyle = QString())
    {
        dbDesObject item;
        item.desObjectType = type;
        item.displayLocation = location;
        // The catalog is both parent and data object, because these items belong to the catalog as
        // a whole. For a field placement dataObjectID is the field's identifier instead.
        item.parentTableID = catalogID;
        item.dataObjectID = catalogID;
        item.isVisible = visible;
        item.optZorder = zOrder;
        item.DecodeTextStyle(textStyle);
        if (item.WriteToDatabase() != 1)
            return 0;
        // Takes the highest identifier as the one just given out. This holds as long as new rows
        // get rising numbers and nothing else adds design objects in between. The 0 returned after
        // a failed write lets the caller test several results in one condition.
        return ProjectsFixture::value(QStringLiteral("SELECT MAX(ID) FROM KS_sysDesignObjects")).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        // mkpath creates missing parents too, so data and data/db come from one call.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // Closes the connection while the temporary directory, which is deleted together with the test
    // object, still exists.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- the design-object load ----------------------------------------------------------------

    void designObjectsLoad_data() { ProjectsFixture::engineRows(); }
    void designObjectsLoad()
    {
        QFETCH(QString, engine);
        ProjectsFixture f;
        BUILD_FIXTURE(f, engine);
        const int tasksID = f.catalogID(QStringLiteral("KT_Tasks"));
        dbTable *tasks = f.catalog(QStringLiteral("KT_Tasks"));

        // Every field with a placement has it as its designObject, with the date defaults.
        for (dbColumn *field : tasks->dbColsByID) {
            // The same object must be reachable from its field, from the global map under its
            // identifier as text, and from the catalog's own list. The global lookup compares
            // pointers, so a second copy with equal values would fail.
            dbDesObject *placement = field->designObject();
            QVERIFY2(placement, qPrintable(field->colDBname));
            QCOMPARE(placement->desObjectType, 2);
            QCOMPARE(placement->dataObjectID, field->ID);
            QCOMPARE(allDesObjectsByID().value(QString::number(placement->ID)), placement);
            QVERIFY(tasks->dbDesignItemsByID.contains(QString::number(placement->ID)));
        }
        QCOMPARE(f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Due"))->designObject()->optDateFormat, 3);
        QCOMPARE(f.field(QStringLiteral("KT_Tasks"), QStringLiteral("sysCreatedOn"))->designObject()->optDateFormat, 1);
        QCOMPARE(f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Hours"))->designObject()->optDateFormat, 0);

        // Drawings, labels, a visible placement, a tool-box item and a report item.
        const int placements = tasks->dbDesignItemsByID.Count();
        PromptResponder user;
        const int rectangle = writeItem(tasksID, dotRectangle, dlRecordForm, true, 5);
        const int line = writeItem(tasksID, dotLine, dlRecordForm, true, 2);
        const int label = writeItem(tasksID, dotLabel, dlRecordForm, true, 1, QStringLiteral("Arial;10;1;0;0;162"));
        const int toolBox = writeItem(tasksID, dotStatisticsBox, dlToolBox, true, 0);
        const int reportItem = writeItem(tasksID, dotReportGrid, dlReportSection, true, 0);
        QVERIFY(rectangle && line && label && toolBox && reportItem);
        dbDesObject *title = f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->designObject();
        // The change is written back because the reload builds its objects from the database; a
        // change in memory alone wouldn't reach the new object.
        title->isVisible = true;
        title->optZorder = 3;
        QCOMPARE(title->WriteToDatabase(), 1);

        dbDesObject *heldBefore = title;
        TraceReports trace;
        currentDatabase().ReloadDesignObjects();
        QCOMPARE(trace.count(), 0);
        // The report item is left out of the load and the tool-box item is kept, so four of the
        // five new items join the catalog's list.
        QVERIFY(!allDesObjectsByID().contains(QString::number(reportItem)));
        QVERIFY(allDesObjectsByID().contains(QString::number(toolBox)));
        QCOMPARE(tasks->dbDesignItemsByID.Count(), placements + 4);
        // Invisible and tool-box items first, then drawings, then placements and labels.
        const QString order = formOrder(tasks);
        // The title has left the invisible group and the tool-box item has joined it, so the
        // number of "i:0" entries still equals placements. The other four are numbered in one run
        // across both kinds: line (2) and rectangle (5) become 1 and 2, label (1) and title (3)
        // become 3 and 4.
        QString expected;
        for (int i = 0; i < placements; ++i)
            expected += QStringLiteral("i:0 ");
        expected += QStringLiteral("d:1 d:2 t:3 t:4");
        QCOMPARE(order, expected);
        // Checks by identifier, from the end, what the order string can't tell: which drawing and
        // which text item holds which place.
        QCOMPARE(tasks->dbDesignItemsByID.at(tasks->dbDesignItemsByID.Count() - 1)->ID, title->ID);
        QCOMPARE(tasks->dbDesignItemsByID.at(tasks->dbDesignItemsByID.Count() - 2)->ID, label);
        QCOMPARE(tasks->dbDesignItemsByID.at(tasks->dbDesignItemsByID.Count() - 3)->ID, rectangle);
        QCOMPARE(tasks->dbDesignItemsByID.at(tasks->dbDesignItemsByID.Count() - 4)->ID, line);
        // Both values come from "Arial;10;1;0;0;162": the third part is the bold flag, the sixth
        // the character set.
        QCOMPARE(GetDesignObjectByID(label, false)->textCharset, 162);
        QVERIFY(GetDesignObjectByID(label, false)->textBold);

        // A reload makes new objects; the ones held from before stay readable.
        dbDesObject *titleNow = f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->designObject();
        QVERIFY(titleNow != heldBefore);
        // The old object keeps the 3 it was given, while the new one carries the 4 assigned by the
        // reload.
        QCOMPARE(heldBefore->optZorder, 3);
        QCOMPARE(titleNow->optZorder, 4);

        // While the program shuts down nothing is loaded.
        setAppRunning(false);
        currentDatabase().ReloadDesignObjects();
        // Has to be switched on again before the next test, whose reload would otherwise load
        // nothing.
        setAppRunning(true);
        // The unchanged pointer shows that the skipped reload left the loaded objects in place
        // instead of clearing them first.
        QCOMPARE(f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->designObject(), titleNow);
        QCOMPARE(user.asked().size(), 0);
    }

    void rowsOfMissingCatalogsAndFieldsAreSkipped()
    {
        ProjectsFixture f;
        BUILD_FIXTURE(f, QStringLiteral("sqlite"));
        const int tasksID = f.catalogID(QStringLiteral("KT_Tasks"));
        const int total = allDesObjectsByID().Count();
        QString error;
        // Plain SQL puts values into the table as they are, without passing through dbDesObject.
        // The four rows name an unknown catalog, an unknown field of an existing catalog, the
        // tasks catalog with a ragged style string, and no catalog at all (0).
        QVERIFY2(ProjectsFixture::run(
                     {QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, desObjectID, desTableID, "
                                     "displayLocation, isVisible) VALUES (22, 9999, 9999, 1, 1)"),
                      QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, desObjectID, desTableID, "
                                     "displayLocation, isVisible) VALUES (2, 99999, %1, 1, 1)").arg(tasksID),
                      QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, desObjectID, desTableID, "
                                     "displayLocation, isVisible, desOptionSet, textStyle, displayFormat) VALUES "
                                     "(26, %1, %1, 1, 1, '1', 'Arial;x;;1;9;1;extra', '1')").arg(tasksID),
                      QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, desObjectID, desTableID, "
                                     "displayLocation, isVisible) VALUES (22, 0, 0, 1, 1)")},
                     &error),
                 qPrintable(error));
        TraceReports trace;
        currentDatabase().ReloadDesignObjects();
        // One report for the load, naming both rows; the rest loads and is stacked.
        QCOMPARE(trace.count(), 1);
        QVERIFY(trace.descriptions.at(0).contains(QStringLiteral("its catalog 9999")));
        QVERIFY(trace.descriptions.at(0).contains(QStringLiteral("its field 99999")));
        // The two rows with unknown references are dropped; the type 26 row and the one with
        // catalog 0 are the two that are added. Zero counts as "no catalog" and isn't reported.
        QCOMPARE(allDesObjectsByID().Count(), total + 2);
        dbTable *tasks = f.catalog(QStringLiteral("KT_Tasks"));
        const dbDesObject *label = tasks->dbDesignItemsByID.at(tasks->dbDesignItemsByID.Count() - 1);
        QCOMPARE(label->desObjectType, 26);
        // The row was stored without a stacking number. The reload gives it 1, as the first
        // visible item on the form.
        QCOMPARE(label->optZorder, 1);
        QVERIFY(label->optExpandDown);
        QCOMPARE(label->textFont, QStringLiteral("Arial"));
        // In 'Arial;x;;1;9;1;extra' a size that isn't a number becomes 0. The empty third part
        // keeps its place, so italic is still read from the fourth part and the character set from
        // the sixth, and the surplus seventh is ignored.
        QCOMPARE(label->textSize, 0);
        QVERIFY(label->textItalic);
        QCOMPARE(label->textCharset, 1);
        QVERIFY(label->numUseThousandSep);
    }

    // ---- recalculation flags --------------------------------------------------------------------

    void changedCatalogFlagsItsReaders_data() { ProjectsFixture::engineRows(); }
    void changedCatalogFlagsItsReaders()
    {
        QFETCH(QString, engine);
        ProjectsFixture f;
        BUILD_FIXTURE(f, engine);
        dbTable *projects = f.catalog(QStringLiteral("KT_Projects"));
        dbTable *tasks = f.catalog(QStringLiteral("KT_Tasks"));
        dbTable *tags = f.catalog(QStringLiteral("KT_Tags"));
        QVERIFY(projects && tasks && tags);
        const QString before = storedCatalogOptions(projects->ID);
        QCOMPARE(before, QStringLiteral("1001100000"));
        const bool loadedFlag = projects->optRecalcMathFields;

        // Projects count and sum the tasks through the one-to-many field: a task change flags them.
        TraceReports trace;
        currentDatabase().MarkTablesToRecalculate(tasks);
        // The seventh character is the recalculation flag. Writing it also brings the stored
        // string from 10 to 20 characters, filled up with zeros.
        QCOMPARE(storedCatalogOptions(projects->ID), QStringLiteral("10011010000000000000"));
        // The changed catalog isn't marked itself, so its string still has the short form.
        QCOMPARE(storedCatalogOptions(tasks->ID), QStringLiteral("1001100000"));
        QCOMPARE(projects->optRecalcMathFields, loadedFlag);
        QVERIFY(projects->optRecalcRequired());
        // Tasks copy from their project through the many-to-one field.
        currentDatabase().MarkTablesToRecalculate(projects);
        QCOMPARE(storedCatalogOptions(tasks->ID), QStringLiteral("10011010000000000000"));
        // No computed field reads tags.
        currentDatabase().MarkTablesToRecalculate(tags);
        QCOMPARE(storedCatalogOptions(tags->ID), QStringLiteral("1001100000"));
        QCOMPARE(trace.count(), 0);

        // The flag is cleared the same way.
        QCOMPARE(projects->setOptRecalcRequired(false), 1);
        // Clearing turns the seventh character back to 0 and keeps the 20 characters. The next
        // check needs this zero to start from; with the flag still set it couldn't tell whether
        // anything was marked.
        QCOMPARE(storedCatalogOptions(projects->ID), QStringLiteral("10011000000000000000"));

        // A one-to-one step on the same path flags nothing.
        dbColumn *tasksField = f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Tasks"));
        // Set on the loaded field without writing it, so this check relies on the marking taking
        // the relationship type from the model in memory.
        tasksField->xRefType = 1;
        currentDatabase().MarkTablesToRecalculate(tasks);
        QCOMPARE(storedCatalogOptions(projects->ID), QStringLiteral("10011000000000000000"));
    }

    // ---- filter trees ---------------------------------------------------------------------------

    void filterTreesAreRepaired_data() { ProjectsFixture::engineRows(); }
    void filterTreesAreRepaired()
    {
        QFETCH(QString, engine);
        ProjectsFixture f;
        BUILD_FIXTURE(f, engine);
        QString error;
        QVERIFY2(ProjectsFixture::run(
                     {// View 901: a root AND with a single condition.
                      filterItem(901, 1, 0, true), filterItem(901, 2, 1, false),
                      // View 902: an AND with a condition and an emptied OR.
                      filterItem(902, 1, 0, true), filterItem(902, 2, 1, false), filterItem(902, 3, 1, true),
                      // View 903: sound: AND over a condition and an OR of two conditions.
                      filterItem(903, 1, 0, true), filterItem(903, 2, 1, false), filterItem(903, 3, 1, true),
                      filterItem(903, 4, 3, false), filterItem(903, 5, 3, false),
                      // View 904: a chain of operators that each kept one child.
                      filterItem(904, 1, 0, true), filterItem(904, 2, 1, true), filterItem(904, 3, 2, true),
                      filterItem(904, 4, 3, false)},
                     &error),
                 qPrintable(error));
        TraceReports trace;
        QCOMPARE(currentDatabase().CleanUpAllFilterSets(), 1);
        // Condition 2 was the sole child of operator 1, so the operator goes and the condition
        // takes over its parent, 0. Item numbers aren't reassigned.
        QCOMPARE(filterRows(901), QStringLiteral("2>0"));
        // One repair causes the next: removing the emptied operator 3 leaves operator 1 with the
        // single child 2, and then 1 has to go as well.
        QCOMPARE(filterRows(902), QStringLiteral("2>0"));
        // Operator 1 has the children 2 and 3, and operator 3 has 4 and 5. Two children are enough
        // for an operator to stay.
        QCOMPARE(filterRows(903), QStringLiteral("1>0* 2>1 3>1* 4>3 5>3"));
        // Three operators vanish one after the other until condition 4 hangs at the root.
        QCOMPARE(filterRows(904), QStringLiteral("4>0"));
        QCOMPARE(trace.count(), 0);
        // A sound set of trees is left as it is.
        QCOMPARE(currentDatabase().CleanUpAllFilterSets(), 1);
        QCOMPARE(filterRows(903), QStringLiteral("1>0* 2>1 3>1* 4>3 5>3"));
    }

    void failingRepairEndsTheCleanUp_data()
    {
        // RAISE belongs to SQLite's trigger language, so this test runs on that engine alone and
        // its table has no engine column. ABORT makes the delete fail with an error. IGNORE skips
        // the row without one, so the same item turns up again at the next scan.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("reports");
        // The delete fails: the statement builder reports it.
        QTest::newRow("delete fails") << QStringLiteral("SELECT RAISE(ABORT, 'locked')") << 1;
        // The delete reports success but keeps the row: the scans are bounded.
        QTest::newRow("delete does not take") << QStringLiteral("SELECT RAISE(IGNORE)") << 1;
    }
    void failingRepairEndsTheCleanUp()
    {
        QFETCH(QString, trigger);
        QFETCH(int, reports);
        ProjectsFixture f;
        BUILD_FIXTURE(f, QStringLiteral("sqlite"));
        QString error;
        // Both views need a delete: 905 has an operator with one child, 906 an operator with none.
        // The trigger fires on deletes, so the inserts aren't affected by it.
        QVERIFY2(ProjectsFixture::run({filterItem(905, 1, 0, true), filterItem(905, 2, 1, false),
                                      filterItem(906, 1, 0, true),
                                      QStringLiteral("CREATE TRIGGER keepFilterItems BEFORE DELETE ON "
                                                     "KS_sysFilterItems BEGIN %1; END")
                                          .arg(trigger)},
                                     &error),
                 qPrintable(error));
        TraceReports trace;
        // -3 instead of 1 tells the caller that the clean-up gave up. One report for two damaged
        // views shows that it doesn't go on to fail at the second.
        QCOMPARE(currentDatabase().CleanUpAllFilterSets(), -3);
        QCOMPARE(trace.count(), reports);
    }

    // ---- computed fields whose path broke -------------------------------------------------------

    void brokenPathsBecomeExpressions_data() { ProjectsFixture::engineRows(); }
    void brokenPathsBecomeExpressions()
    {
        QFETCH(QString, engine);
        ProjectsFixture f;
        BUILD_FIXTURE(f, engine);
        const QString P = QStringLiteral("KT_Projects"), T = QStringLiteral("KT_Tasks");
        // Taken while the names still resolve. The delete below needs the first two, and the sum
        // and the copy are found again by their identifiers after the reload.
        const int hoursID = f.fieldID(T + QStringLiteral(".KC_Hours"));
        const int nameID = f.fieldID(P + QStringLiteral(".KC_Name"));
        const int sumID = f.fieldID(P + QStringLiteral(".KC_HoursSum"));
        const int copyID = f.fieldID(T + QStringLiteral(".KC_ProjectName"));
        // An expression whose text looks like a path of missing fields.
        dbColumn *doubleBudget = f.field(P, QStringLiteral("KC_DoubleBudget"));
        doubleBudget->designObject()->mathFormula = QStringLiteral("99998/99999");
        QVERIFY(doubleBudget->designObject()->WriteToDatabase() == 1);
        // The summed field and the copied field are deleted.
        QString error;
        // The placements go together with their fields, because the design-object load reports a
        // placement whose field is unknown.
        QVERIFY2(ProjectsFixture::run({QStringLiteral("DELETE FROM KS_sysColumns WHERE ID IN (%1, %2)").arg(hoursID).arg(nameID),
                                      QStringLiteral("DELETE FROM KS_sysDesignObjects WHERE desObjectType=2 AND "
                                                     "desObjectID IN (%1, %2)").arg(hoursID).arg(nameID)},
                                     &error),
                 qPrintable(error));
        PromptResponder user;
        {
            // The relationship that showed projects by name now names a missing field.
            TraceReports missingDisplayField;
            // Structures come first, so that the placements can be attached to the new column
            // objects. The inner recorder ends with its block, and the outer one starts counting
            // after this load.
            QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
            currentDatabase().ReloadDesignObjects();
        }

        TraceReports trace;
        currentDatabase().CleanUpAllMathColumns();
        dbColumn *sum = GetColumnByID(sumID, false);
        dbColumn *avg = f.field(P, QStringLiteral("KC_HoursAvg"));
        dbColumn *copy = GetColumnByID(copyID, false);
        // A calculation with a broken path becomes an expression with an empty formula: task 0
        // with type 11 for the sum, task 1 with type 1 for the copied name. The average read the
        // same deleted field and changes too.
        QCOMPARE(sum->optMathTask, 0);
        QCOMPARE(sum->optMathDataType, 11);
        QCOMPARE(sum->designObject()->mathFormula, QString());
        QCOMPARE(avg->optMathTask, 0);
        QCOMPARE(copy->optMathTask, 1);
        QCOMPARE(copy->optMathDataType, 1);
        // Intact paths and expressions stay.
        QCOMPARE(f.field(P, QStringLiteral("KC_TaskCount"))->optMathTask, 4);
        // The phase is copied from the project just as the deleted name was, so it is the lost end
        // field that breaks a path, not the step to the other catalog.
        QCOMPARE(f.field(T, QStringLiteral("KC_ProjectPhase"))->optMathTask, 3);
        dbColumn *doubleNow = f.field(P, QStringLiteral("KC_DoubleBudget"));
        QCOMPARE(doubleNow->optMathTask, 0);
        QCOMPARE(doubleNow->designObject()->mathFormula, QStringLiteral("99998/99999"));

        // The rows say the same.
        const auto stored = [](const QString &sql) { return ProjectsFixture::value(sql); };
        // From index 33 the option string holds the task in one digit and the result type in two:
        // "011" is task 0 with type 11, "101" is task 1 with type 1.
        QCOMPARE(stored(QStringLiteral("SELECT optionSet FROM KS_sysColumns WHERE ID=%1").arg(sumID)).mid(33, 3),
                 QStringLiteral("011"));
        QCOMPARE(stored(QStringLiteral("SELECT optionSet FROM KS_sysColumns WHERE ID=%1").arg(copyID)).mid(33, 3),
                 QStringLiteral("101"));
        QCOMPARE(stored(QStringLiteral("SELECT mathFormula FROM KS_sysDesignObjects WHERE desObjectType=2 AND "
                                       "desObjectID=%1").arg(sumID)),
                 QString());
        QCOMPARE(stored(QStringLiteral("SELECT mathFormula FROM KS_sysDesignObjects WHERE desObjectType=2 AND "
                                       "desObjectID=%1").arg(copyID)),
                 QString());
        // A second pass finds nothing to do.
        currentDatabase().CleanUpAllMathColumns();
        QCOMPARE(sum->optMathTask, 0);
        // This recorder spans both passes, so neither the conversions nor the idle second pass may
        // report anything.
        QCOMPARE(trace.count(), 0);
    }
};

// With Q_OBJECT in a .cpp file, moc's output has to be included here, after the class is complete.
QV_TEST_MAIN(tst_model_reload)
#include "tst_model_reload.moc"
