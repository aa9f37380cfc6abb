/*
 * Tests a full reload of the in-memory model against a real database by comparing the objects held
 * before it with those in the caches after it. Each test builds a Model, which stores its rows
 * through SQL and makes Ann the current user, then calls ReloadDatabaseObjects and reads the
 * global caches. Hooks record the prompts, the program ends and the steps told to fail, so a test
 * can see how a failed reload finishes. Because caches, hooks and current user are process-wide,
 * each test needs its own Model, and hooks are taken out again before the locals they capture go
 * away.
 */
#include "CatalogFixture.h"
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/PromptInterface.h"
#include "common/ShutdownHook.h"
#include "data/connection/dbConnection.h"
#include "data/model/AccessRightsChangedHook.h"
#include "common/AppRunning.h"
#include "data/model/ReloadStepFault.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "notify/AlarmQueue.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <QTemporaryDir>

namespace {

// Title and text are compared for exact equality with what the prompt received, including the
// blank line between the two sentences.
const QString failureTitle = QStringLiteral("Database Failure");
const QString failureText = QStringLiteral("Critical structural failure encountered, database inconsistent!\n\n"
                                           "Please contact your software vendor for detailed investigation of the problem");

// The number of entries of a cache that are the object given.
template <class T>
int occurrences(const KeyedCollection<T *> &cache, const T *object)
{
    // Items are matched by address, not by ID. A reloaded object has the same ID as the one it
    // replaces, so only the pointer tells old from new: 0 means the object left the cache, 1 means
    // it is filed once, and 2 would mean it sits under two keys.
    int n = 0;
    for (const T *item : cache)
        n += item == object ? 1 : 0;
    return n;
}

// What a reload ended with: the immediate end (its status) and the orderly shutdown.
struct EndRecorder {
    // A list rather than a flag, so that a second end in the same run would show up as a second
    // entry.
    QList<int> immediateEnds;
    int orderlyShutdowns = 0;
    EndRecorder()
    {
        // The hook only notes the status and returns, so the test process lives on and can check
        // what the reload left behind. Both lambdas capture this, which ties them to the lifetime
        // of the recorder.
        setImmediateEndHook([this](int status) { immediateEnds << status; });
        setShutdownHook([this] { ++orderlyShutdowns; });
    }
    ~EndRecorder()
    {
        // Both hooks point into this object, so they must be gone before it is destroyed; a later
        // end would otherwise write to a dead recorder.
        setImmediateEndHook(nullptr);
        setShutdownHook(nullptr);
    }
    // A copy would leave the hooks bound to the first object, while the destructor of either one
    // would clear them for both.
    EndRecorder(const EndRecorder &) = delete;
    EndRecorder &operator=(const EndRecorder &) = delete;
};

// Fails the steps given while it lives.
struct StepFaults {
    // Read through this each time the hook is asked, so the list has to live as long as the hook
    // is installed.
    QList<ReloadStep> steps;
    explicit StepFaults(QList<ReloadStep> failing) : steps(std::move(failing))
    {
        // The reload passes in the step, and true makes that step fail. Steps outside the list get
        // false and run normally.
        setReloadStepFaultHook([this](ReloadStep step) { return steps.contains(step); });
    }
    ~StepFaults() { setReloadStepFaultHook(nullptr); }
    StepFaults(const StepFaults &) = delete;
    StepFaults &operator=(const StepFaults &) = delete;
};

} // namespace

// The data root is the only state the tests hand on through members; the rest lives in the
// process-wide caches and is set up anew by each Model.
class tst_model_fullreload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Lies inside m_root and ends with a slash, because subfolder names are appended to it
    // directly.
    QString m_dataRoot;

    // The projects fixture with the rest of a working model stored as rows: a group that Ann
    // belongs to, a data menu of projects listing their tasks, shared and personal views with
    // filters (Bob's personal view is not Ann's to load), a label on the task form, reminders
    // (Ann's, one for every user, Bob's) and a sum field whose stored path names a deleted field.
    // Ann is the current user.
    struct Model {
        // Must be built first: the rows added below refer to catalogs and fields by the IDs this
        // fixture assigned.
        ProjectsFixture f;
        // Zero stands for "not stored" in all the IDs below, and build checks for it at its end.
        int groupID = 0;
        int menuID = 0;
        int sharedViewID = 0, annViewID = 0, bobViewID = 0, menuViewID = 0;
        int labelID = 0;
        int installedViews = 0;     // the views the empty database comes with
        int annAlarmID = 0, everyoneAlarmID = 0, bobAlarmID = 0;

        // Returns false as soon as a part cannot be stored. The IDs of earlier inserts feed later
        // ones, so the order matters: the group before Ann's membership, the menu before its view,
        // and the views before their filters.
        bool build(const QString &engine, const QString &dataRoot)
        {
            if (!f.build(engine, dataRoot))
                return false;
            // Counted before this method adds its own views, so that tests can expect this number
            // plus the views Ann may load.
            installedViews = CatalogFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM KS_sysViews")).toInt();
            const QString projects = QString::number(f.catalogID(QStringLiteral("KT_Projects")));
            const QString tasks = QString::number(f.catalogID(QStringLiteral("KT_Tasks")));
            const QString tasksField = QString::number(f.fieldID(QStringLiteral("KT_Projects.KC_Tasks")));
            const QString hours = QString::number(f.fieldID(QStringLiteral("KT_Tasks.KC_Hours")));
            const QString sum = QString::number(f.fieldID(QStringLiteral("KT_Projects.KC_HoursSum")));
            groupID = CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, "
                                                            "authSettings) VALUES ('Planners', 1, '1111')"));
            menuID = CatalogFixture::insert(
                QStringLiteral("INSERT INTO KS_sysDataMenus (menuName, parentTableID, xColumnID, dataTableID, listOrder, "
                               "menuOptionSet) VALUES ('Project tasks', %1, %2, %3, 1, '0000000000')")
                    .arg(projects, tasksField, tasks));
            // The placeholders are name, type, user, catalog, menu and display column. "Mine"
            // therefore becomes type 2, user 7, the tasks catalog, menu 0 and the hours field,
            // while a shared view has type 0 and user 0.
            const QString view = QStringLiteral(
                "INSERT INTO KS_sysViews (viewName, viewType, viewOrder, globalViewID, userID, vwTableID, vwColumnID, "
                "vwMenuID, isDefault, displayColumnList, sortColumnList, colWidthList, sysCreatedBy) VALUES "
                "('%1', %2, 1, 0, %3, %4, 0, %5, 0, '%6', '', '', 1)");
            // Passing all six strings in one arg call replaces them in a single pass, so a value
            // that contained a percent sign and a digit would not be taken for a placeholder.
            sharedViewID = CatalogFixture::insert(view.arg(QStringLiteral("Long tasks"), QStringLiteral("0"),
                                                           QStringLiteral("0"), tasks, QStringLiteral("0"), hours));
            annViewID = CatalogFixture::insert(view.arg(QStringLiteral("Mine"), QStringLiteral("2"), QStringLiteral("7"),
                                                        tasks, QStringLiteral("0"), hours));
            bobViewID = CatalogFixture::insert(view.arg(QStringLiteral("Bobs"), QStringLiteral("2"), QStringLiteral("8"),
                                                        tasks, QStringLiteral("0"), hours));
            // Uses the same catalog as the other three but carries the menu's ID, which is why it
            // is later expected under the menu and not among the views of the catalog.
            menuViewID = CatalogFixture::insert(view.arg(QStringLiteral("Menu view"), QStringLiteral("0"),
                                                         QStringLiteral("0"), tasks, QString::number(menuID), hours));
            const QString alarm = QStringLiteral(
                "INSERT INTO KS_sysAlarms (alrType, alrStatus, alrUserID, alrEventTime, alrFireTime, alrColumnID, "
                "alrRecordID, alrDescription) VALUES (1, 1, %1, 20240101120000, %2, 0, 0, '%3')");
            // The alarms are stored in the reverse of their fire times: Ann's at 11:00, everyone's
            // at 10:00, Bob's at 9:00. A queue sorted by ID would thus put Ann's first, and the
            // test on fire order can tell the two apart.
            annAlarmID = CatalogFixture::insert(alarm.arg(7).arg(20240101110000).arg(QStringLiteral("Anns")));
            everyoneAlarmID = CatalogFixture::insert(alarm.arg(0).arg(20240101100000).arg(QStringLiteral("Everyones")));
            bobAlarmID = CatalogFixture::insert(alarm.arg(8).arg(20240101090000).arg(QStringLiteral("Bobs")));
            // The tasks catalog serves both as the object and as the owning table of the label, so
            // one argument fills both %1 places.
            labelID = CatalogFixture::insert(
                QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, desObjectID, desTableID, "
                               "displayLocation, isVisible, labelText) VALUES (26, %1, %1, 1, 1, 'Hello')")
                    .arg(tasks));
            QString filterItems;
            // Each view gets exactly one filter item, on the hours field with the value 5. Bob's
            // view has one as well, so it differs from Ann's only by name and user.
            for (const int viewID : {sharedViewID, annViewID, bobViewID, menuViewID}) {
                if (!CatalogFixture::exec(QStringLiteral("INSERT INTO KS_sysFilterItems (viewID, itemID, parentID, "
                                                         "isLogicOperator, logicType, columnID1, compType, compValue) "
                                                         "VALUES (%1, 1, 0, 0, 0, %2, 4, '5')")
                                              .arg(viewID)
                                              .arg(hours)))
                    return false;
            }
            QString error;
            // The first statement links Ann (user 7) to the new group. The second gives the sum a
            // path of two IDs, the tasks field and 99999, where the second matches no field;
            // loading has to cope with that.
            const bool stored = ProjectsFixture::run(
                {QStringLiteral("UPDATE KS_sysUsers SET userGroupMemberships='%1' WHERE ID=7").arg(groupID),
                 QStringLiteral("UPDATE KS_sysDesignObjects SET mathFormula='%1/99999' WHERE desObjectType=2 AND "
                                "desObjectID=%2").arg(tasksField, sum)},
                &error);
            if (!stored) {
                qWarning("%s", qPrintable(error));
                return false;
            }
            // An insert that gave no ID stops the build here, rather than showing up later as a
            // puzzling count in a test.
            if (!(groupID && menuID && sharedViewID && annViewID && bobViewID && menuViewID && annAlarmID
                  && everyoneAlarmID && bobAlarmID && labelID))
                return false;
            // Ann belongs to the fixture inside this Model, so the pointer is good only while the
            // Model lives or until a reload binds the current user to a loaded object.
            setCurrentUser(&f.ann);
            return true;
        }
    };

// A macro and not a function, because QVERIFY returns from the function it stands in. In a helper
// it would leave only the helper, and the test would go on with a half-built model. The do-while
// makes it one statement that takes a semicolon.
#define BUILD_MODEL(model, engine)                                                                 \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY((model).build((engine), m_dataRoot));                                              \
    } while (false)

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // Runs after each test, also after one that failed halfway. It brings the running flag back
    // for the next test and drops the current user, who may belong to a Model that has gone out of
    // scope.
    void cleanup()
    {
        setAppRunning(true);
        setCurrentUser(nullptr);
    }

    // The connection is closed here, before the temporary folder is removed along with the test
    // object.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // One run per engine row of the fixture, so the same expectations hold for each engine listed
    // there.
    void everyCacheIsRebuilt_data() { ProjectsFixture::engineRows(); }
    void everyCacheIsRebuilt()
    {
        QFETCH(QString, engine);
        Model m;
        BUILD_MODEL(m, engine);
        // What a window held before the reload.
        dbColumn *heldField = m.f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Project"));
        // These pointers are taken through the old field and used again after the reload, both to
        // prove that the caches hold other objects and to check that the old ones still form a
        // consistent graph.
        dbTable *heldTasks = heldField->parentTable;
        dbTable *heldProjects = heldField->xRefTable;
        dbColumn *heldPartner = heldField->xRefCounterColumn;
        // The reload is expected to reach the same totals: a lower number would mean a lost
        // object, a higher one an old object left beside its replacement.
        const int fieldCount = allColumnsByID().Count();
        const int catalogCount = allTablesByID().Count();
        QVERIFY(heldTasks && heldProjects && heldPartner);
        int rightsResolved = 0;
        // The lambda writes to a local by reference, so the hook is taken out right after the
        // reload. That also keeps the second reload below out of the count.
        setAccessRightsChangedHook([&rightsResolved] { ++rightsResolved; });

        PromptResponder user;
        TraceReports trace;
        currentDatabase().ReloadDatabaseObjects();
        setAccessRightsChangedHook(nullptr);
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(trace.count(), 0);

        // Catalogs, fields and the system-table bindings are new.
        QCOMPARE(allTablesByID().Count(), catalogCount);
        QCOMPARE(allColumnsByID().Count(), fieldCount);
        // Checks for each code that the binding points to an object that is itself in the cache.
        // One still bound to a catalog from before the reload would give 0 occurrences. The code
        // is the failure message, so a broken binding can be found.
        for (int code = 1; code <= 19; ++code) {
            dbTable *bound = systemTableByCode(code);
            QVERIFY2(bound && occurrences(allTablesByID(), bound) == 1, qPrintable(QString::number(code)));
        }
        // The lookup uses the ID read from the old field, which works only because replaced
        // objects stay alive.
        dbColumn *field = GetColumnByID(heldField->ID, false);
        QVERIFY(field && field != heldField);
        QCOMPARE(occurrences(allColumnsByID(), heldField), 0);
        QCOMPARE(occurrences(allTablesByID(), heldTasks), 0);
        // Comparing with a fresh lookup shows that the reference was resolved within the new set;
        // a new field pointing at the old projects catalog would pass the earlier checks but fail
        // here.
        QCOMPARE(field->xRefTable, GetTableByID(heldProjects->ID, false));
        QVERIFY(field->xRefTable != heldProjects);
        // The field held from before still reads its old catalog and partner.
        QCOMPARE(heldField->parentTable, heldTasks);
        QCOMPARE(heldField->xRefTable, heldProjects);
        QCOMPARE(heldField->xRefCounterColumn, heldPartner);
        QCOMPARE(heldTasks->dbColsByID.value(QString::number(heldField->ID)), heldField);
        QCOMPARE(heldPartner->parentTable, heldProjects);

        // Option lists and design objects hang on the new fields and catalogs.
        dbTable *tasks = GetTableByID(heldTasks->ID, false);
        QCOMPARE(m.f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_State"))->clOptionList.Count(), 2);
        dbDesObject *placement = field->designObject();
        QVERIFY(placement);
        // Checks the link in both directions: the field leads to its placement, and the new
        // catalog files the same object under the placement's ID.
        QCOMPARE(tasks->dbDesignItemsByID.value(QString::number(placement->ID)), placement);
        QVERIFY(tasks->dbDesignItemsByID.contains(QString::number(m.labelID)));
        QCOMPARE(GetDesignObjectByID(m.labelID, false)->labelText, QStringLiteral("Hello"));

        // The data menu, its view, and the views shared and Ann's own (not Bob's), with filters.
        QCOMPARE(allMenusByID().Count(), 1);
        dbMenu *menu = GetMenuByID(m.menuID, false);
        QVERIFY(menu);
        dbTable *projects = GetTableByID(heldProjects->ID, false);
        QCOMPARE(projects->dbMenusByID.value(QString::number(m.menuID)), menu);
        QCOMPARE(menu->SourceTable(), tasks);
        QCOMPARE(menu->dbViewsByID.Count(), 1);
        // The stored name is "Menu view"; the different case here checks that the lookup by name
        // ignores case.
        QCOMPARE(menu->GetViewObjectFromViewName(QStringLiteral("menu VIEW"))->ID, m.menuViewID);
        // Four views were added and Bob's is left out, which makes three more than the database
        // came with.
        QCOMPARE(allViewsByID().Count(), m.installedViews + 3);
        QVERIFY(!allViewsByID().contains(QString::number(m.bobViewID)));
        // Only "Long tasks" and "Mine" are counted. "Menu view" reads the same catalog but hangs
        // on the menu.
        QCOMPARE(tasks->dbViewsByID.Count(), 2);
        for (const int viewID : {m.sharedViewID, m.annViewID, m.menuViewID}) {
            dbView *view = GetViewByID(viewID, false);
            QVERIFY(view);
            QCOMPARE(view->vwFiltersByID.Count(), 1);
            // The filter must point at the new hours field, since one from before the reload would
            // test values through an outdated definition.
            QCOMPARE(view->vwFiltersByID.at(0)->targetColumn1,
                     m.f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Hours")));
        }

        // Users and groups from their rows; Ann is rebound and her rights resolved again.
        QCOMPARE(allUsersByID().Count(), 3);
        // The current user has to move from the fixture's object to the one in the user cache;
        // otherwise later changes to the cached Ann would not reach currentUser().
        QVERIFY(&currentUser() != &m.f.ann);
        QCOMPARE(&currentUser(), allUsersByID().value(QStringLiteral("7")));
        QCOMPARE(currentUser().realName, QStringLiteral("Ann Archer"));
        QCOMPARE(allUserGroupsByID().Count(), 2);
        QCOMPARE(GetUserGroupByID(m.groupID, false)->groupName, QStringLiteral("Planners"));
        QCOMPARE(rightsResolved, 1);

        // Ann's due queue: hers and everyone's, by fire time; Bob's stays out.
        QCOMPARE(userAlarmsByID().Count(), 2);
        QCOMPARE(userAlarmsByID().keyAt(0), QString::number(m.everyoneAlarmID));
        QCOMPARE(userAlarmsByID().keyAt(1), QString::number(m.annAlarmID));

        // The sum whose path names a deleted field became a numeric expression.
        dbColumn *sum = m.f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_HoursSum"));
        // The stored task is 5, as the cancelled reload in reloadFailureAsksTheUser shows, and it
        // falls to 0 when the path cannot be resolved. The average has an intact path and keeps
        // its 6, so the conversion touches only the broken field.
        QCOMPARE(sum->optMathTask, 0);
        QCOMPARE(sum->designObject()->mathFormula, QString());
        QCOMPARE(m.f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_HoursAvg"))->optMathTask, 6);

        // A second reload makes new objects again; those of the first stay readable.
        dbColumn *firstLoad = field;
        // The objects of the first reload now play the part of the held ones, which shows that
        // retired objects outlive more than the very first load.
        currentDatabase().ReloadDatabaseObjects();
        QVERIFY(GetColumnByID(firstLoad->ID, false) != firstLoad);
        QCOMPARE(firstLoad->parentTable, tasks);
        QCOMPARE(user.asked().size(), 0);
    }

    void nothingHappensWhileShuttingDown()
    {
        Model m;
        BUILD_MODEL(m, QStringLiteral("sqlite"));
        // Loads the caches by a normal reload first, so the second call has something it could
        // replace.
        currentDatabase().ReloadDatabaseObjects();
        dbTable *catalog = allTablesByID().at(0);
        dbColumn *field = allColumnsByID().at(0);
        const int menus = allMenusByID().Count();
        const int users = allUsersByID().Count();
        PromptResponder user;
        setAppRunning(false);
        currentDatabase().ReloadDatabaseObjects();
        setAppRunning(true);
        // Equal addresses prove that nothing was reloaded. Counts alone would not, as a complete
        // reload ends with the same counts.
        QCOMPARE(allTablesByID().at(0), catalog);
        QCOMPARE(allColumnsByID().at(0), field);
        QCOMPARE(allMenusByID().Count(), menus);
        QCOMPARE(allUsersByID().Count(), users);
        QCOMPARE(user.asked().size(), 0);
    }

    // A structure load that fails shows its own message, once, and the other loaders still run on
    // what it loaded; the reload itself shows nothing.
    void failingStructureLoadLetsTheOtherLoadersRun()
    {
        Model m;
        BUILD_MODEL(m, QStringLiteral("sqlite"));
        // Looked up before the row is deleted, while the system-table binding is still intact.
        const int fieldTable = systemTableByCode(2)->ID;
        // Removes only the row that describes the dataType column, not the column itself, so the
        // structure load meets an incomplete description while the SQL table stays whole.
        QVERIFY(CatalogFixture::exec(QStringLiteral("DELETE FROM KS_sysColumns WHERE parentTableID=%1 AND "
                                                    "colDBname='dataType'")
                                         .arg(fieldTable)));
        EndRecorder ends;
        PromptResponder user;
        TraceReports trace;
        currentDatabase().ReloadDatabaseObjects();
        QCOMPARE(user.asked().size(), 1);
        // This title differs from failureTitle, which tells the message of the structure load from
        // the one the reload shows for its own steps.
        QCOMPARE(user.asked().at(0).title, QStringLiteral("Critical Database Failure"));
        QCOMPARE(trace.countOf(0), 1);
        QVERIFY(ends.immediateEnds.isEmpty());
        QCOMPARE(allMenusByID().Count(), 1);
        // The same numbers as after a successful reload, so the failure cost the later loaders
        // nothing.
        QCOMPARE(allViewsByID().Count(), m.installedViews + 3);
        QCOMPARE(allUsersByID().Count(), 3);
        QCOMPARE(allUserGroupsByID().Count(), 2);
        QCOMPARE(userAlarmsByID().Count(), 2);
        QVERIFY(GetDesignObjectByID(m.labelID, true)->ID == m.labelID);
    }

    // An error of the reload's own steps: "Database Failure" once; Retry goes on with the next
    // step and silences a later error of the same run; Cancel, a closed or a failed box end the
    // program at once with status 1, without the orderly shutdown, and no later step runs.
    void reloadFailureAsksTheUser_data()
    {
        // The answer is passed as an int because that is how the responder and the prompt request
        // handle button codes here.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("retry") << int(ibrRetry) << true;
        QTest::newRow("cancel or closed") << int(ibrCancel) << false;
        QTest::newRow("box failed") << int(ibrBoxFailed) << false;
    }
    void reloadFailureAsksTheUser()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        Model m;
        BUILD_MODEL(m, QStringLiteral("sqlite"));
        EndRecorder ends;
        PromptResponder user;
        // Has to be set before the reload, since the prompt is answered while
        // ReloadDatabaseObjects is still running.
        user.answer(answer);
        TraceReports trace;
        {
            // Two steps fail in one run, yet one prompt is expected: after Retry the second error
            // stays silent, and after the other answers the run is already over. The block removes
            // the fault hook before the checks start.
            const StepFaults faults({ReloadStep::DataMenus, ReloadStep::TableViews});
            currentDatabase().ReloadDatabaseObjects();
        }
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest &asked = user.asked().at(0);
        QCOMPARE(asked.title, failureTitle);
        QCOMPARE(asked.message, failureText);
        QCOMPARE(asked.msgType, 2);
        // The default is Cancel, so confirming the box without reading it ends the program rather
        // than going on with an incomplete model.
        QCOMPARE(asked.buttonSet, 4);
        QCOMPARE(asked.defaultButton, int(ibrCancel));
        QCOMPARE(asked.centerScreen, false);
        QCOMPARE(ends.orderlyShutdowns, 0);
        QCOMPARE(trace.count(), 0);
        // The failed step did nothing: the menus were taken out and not loaded again.
        QCOMPARE(allMenusByID().Count(), 0);
        if (goesOn) {
            QVERIFY(ends.immediateEnds.isEmpty());
            // The steps after each failed one ran.
            QCOMPARE(allUserGroupsByID().Count(), 2);
            QCOMPARE(allUsersByID().Count(), 3);
            QCOMPARE(userAlarmsByID().Count(), 2);
            QCOMPARE(m.f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_HoursSum"))->optMathTask, 0);
        } else {
            // Exactly one end with status 1. As the recorder lets the call return, this also shows
            // that the reload stops by itself afterwards instead of running into the next step.
            QCOMPARE(ends.immediateEnds, QList<int>{1});
            // The users had been taken out and their loader did not run, so the cache stays empty.
            // The sum likewise keeps its stored task 5, because the step that would turn it into 0
            // was not reached.
            QCOMPARE(allUsersByID().Count(), 0);
            QCOMPARE(m.f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_HoursSum"))->optMathTask, 5);
        }
    }

    // On a shared server database, the reload shows a catalog another workstation created.
    void catalogOfAnotherConnectionAppears()
    {
        // Two connections to one database are needed here, so the test depends on the server
        // engine.
        QV_REQUIRE_PG();
        Model m;
        BUILD_MODEL(m, QStringLiteral("postgres"));
        // Makes sure the catalog is unknown beforehand; otherwise finding it after the reload
        // would prove nothing.
        QVERIFY(!currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Notes"), 1));
        dbConnection other;
        TestConnection::pointAtOpenDatabase(other);
        QCOMPARE(other.ConnectDB(false), 1);
        // Written through the second connection, so the caches of this process hear nothing of it.
        // RETURNING hands back the new ID, which the field rows need as their parent.
        const SqlResult created = other.Execute(
            QStringLiteral("INSERT INTO KS_sysTables (tableLocalName, tableLocalNamePL, tableDBName, tableType, "
                           "tableCode, primaryColumnID, searchColumnID, searchCompType, listOrder, tblOptionSet) "
                           "VALUES ('Note', 'Notes', 'KT_Notes', 1, 0, 0, 0, 0, 99, '1001100000') RETURNING ID"));
        QVERIFY2(created.ok && created.rowCount() == 1, qPrintable(created.errorText));
        const int notesID = created.value(0, 0).toInt();
        // Each entry is one value list in the order of the columns named below, with %1 as the
        // parent catalog. The first describes the ID column, which must later turn up as IDColumn,
        // the second a text field.
        for (const QString &column : {QStringLiteral("(3, %1, 'ID', 'ID', 10, '')"),
                                      QStringLiteral("(0, %1, 'Text', 'KC_Text', 1, '')")}) {
            const SqlResult field = other.Execute(
                QStringLiteral("INSERT INTO KS_sysColumns (columnType, parentTableID, colLocalName, colDBname, dataType, "
                               "optionSet) VALUES ") + column.arg(notesID));
            QVERIFY2(field.ok, qPrintable(field.errorText));
        }
        // The rows above only describe the catalog; this creates the SQL table they refer to.
        QVERIFY(other.Execute(QStringLiteral("CREATE TABLE KT_Notes (ID INTEGER GENERATED BY DEFAULT AS IDENTITY "
                                             "PRIMARY KEY, KC_Text VARCHAR(255))")).ok);
        // Closed before the reload, so the new catalog can come only from what is stored in the
        // database.
        other.DisconnectDB();

        PromptResponder user;
        TraceReports trace;
        currentDatabase().ReloadDatabaseObjects();
        dbTable *notes = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Notes"), 1);
        QVERIFY(notes);
        QCOMPARE(notes->ID, notesID);
        // "Notes" comes from tableLocalNamePL; the singular "Note" was stored beside it, so a
        // mix-up of the two columns would fail here.
        QCOMPARE(notes->localTitleName, QStringLiteral("Notes"));
        QVERIFY(notes->GetColumnObjectFromDBName(QStringLiteral("KC_Text")));
        QCOMPARE(notes->IDColumn, notes->GetColumnObjectFromDBName(QStringLiteral("ID")));
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(trace.count(), 0);
    }
};

// The class uses Q_OBJECT inside a source file, so its moc output is included below, after the
// class is complete.
QV_TEST_MAIN(tst_model_fullreload)
#include "tst_model_fullreload.moc"
