/*
 * Checks the script functions that count, sum and average records: the subRecord functions, which
 * start from one shown project, and recordCount, FieldSum and FieldAvg, which start from a record
 * list. A test builds a Setup, binds its math object with onProject or onList, then compares the
 * text from eval, "value | message", with the expected text. Both halves matter, because a
 * function that cannot do its work still evaluates, to 0, and leaves its reason in sErrorDesc.
 * Binding must come before evaluation, and the bound row or list must live until evaluation is
 * over. TraceReports checks separately whether anything was reported along the way.
 */
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRecordList.h"
#include "script/scriptMath.h"

#include <QTemporaryDir>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// A record list as a statistics box sees it: its catalog, selected view and search, and for the
// list of a data menu the menu, its relationship field and the parent record.
struct TestRecordList : ScriptRecordList {
    // These fields are plain inputs that a test may change after the list is bound. The overrides
    // read them at call time, so a menu or view assigned after onList still affects the next
    // evaluation.
    ScriptCatalog *catalog = nullptr;
    dbView *view = nullptr;
    QList<std::shared_ptr<dataStore>> search;
    dbMenu *menu = nullptr;
    dbColumn *menuField = nullptr;
    int parentRecord = 0;
    ScriptCatalog *targetTable() const override { return catalog; }
    dbView *selectedView() const override { return view; }
    // Derived from the search itself, so the flag and the conditions returned by
    // GetSearchQueryData cannot disagree.
    bool searchFilterIsActive() const override { return !search.isEmpty(); }
    QList<std::shared_ptr<dataStore>> GetSearchQueryData(QString &sRetErrorDesc) const override
    {
        // The text is set even though the call succeeds. The rows with a search expect an empty
        // message, so this text must not end up in the evaluation's sErrorDesc.
        sRetErrorDesc = QStringLiteral("not used");
        return search;
    }
    dbMenu *targetMenu() const override { return menu; }
    dbColumn *targetColumn() const override { return menuField; }
    int xFilterRecordID() const override { return parentRecord; }
};

// Views and data menus made in code and hung on their catalog (a view also on a menu); each
// view is a single condition.
struct TestViews {
    // Owns the views and menus, while the catalogs and menus they hang on receive raw pointers.
    // Growing the vectors moves only the unique_ptrs, so the pointers returned by add and addMenu
    // stay valid as long as this object lives.
    std::vector<std::unique_ptr<dbView>> views;
    std::vector<std::unique_ptr<dbMenu>> menus;

    // Type 1 is used for equality and type 4 for "more than". The bound itself is excluded: with 4
    // and "5", a task of exactly 5 hours is not in the view.
    dbView *add(dbTable *catalog, int id, const QString &name, dbColumn *field, int compType, const QString &value,
                dbMenu *menu = nullptr)
    {
        auto view = std::make_unique<dbView>();
        view->ID = id;
        view->vwName = name;
        view->hostTableID = catalog->ID;
        auto *condition = new dbFilter;  // owned by the view
        condition->itemIndex = 1;
        condition->viewID = id;
        condition->targetColumn1 = field;
        condition->compType = compType;
        condition->compValue = value;
        view->vwFiltersByID.Add(condition, QStringLiteral("1"));
        // A view is registered on its menu or on its catalog, not on both, while hostTableID names
        // the catalog either way. This lets a menu have a "Long tasks" view of its own beside the
        // catalog's view of the same name.
        if (menu) {
            view->menuID = menu->ID;
            menu->dbViewsByID.Add(view.get(), QString::number(id));
        } else {
            catalog->dbViewsByID.Add(view.get(), QString::number(id));
        }
        views.push_back(std::move(view));
        return views.back().get();
    }
    // A data menu of the parent catalog listing the source catalog's records, through the
    // relationship field (its identifier; 0 none).
    dbMenu *addMenu(dbTable *parent, int id, const QString &name, int relationshipFieldID, const dbTable *source)
    {
        auto menu = std::make_unique<dbMenu>();
        menu->ID = id;
        menu->menuName = name;
        menu->parentTableID = parent->ID;
        // The identifier is stored without looking the field up, so a menu can be made whose
        // relationship field does not exist. The "Broken" menu test depends on this.
        menu->xColumnID = relationshipFieldID;
        menu->dataTableID = source->ID;
        parent->dbMenusByID.Add(menu.get(), QString::number(id));
        menus.push_back(std::move(menu));
        return menus.back().get();
    }
};

// Builds one search condition in the form GetSearchQueryData returns. It uses comparison type 1,
// the same code as the "Open tasks" view.
std::shared_ptr<dataStore> searchFor(dbColumn *field, const QString &value)
{
    auto condition = std::make_shared<dataStore>();
    condition->condColumn = field;
    condition->condCompType = 1;
    condition->condCompValue = value;
    return condition;
}

} // namespace

class tst_model_aggregates : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash because subfolder names are appended to it directly.
    QString m_dataRoot;

    // The fixture with views on tasks ("Long tasks": more than 5 hours; "Open tasks": state Open)
    // and on projects ("Big": budget above 60), and data menus of projects: "Project tasks"
    // through the one-to-many field (with a view "Long tasks" of its own: more than 15 hours),
    // "Project tags" through the many-to-many field, "All tasks" without relationship (its view
    // "Of this project": tasks whose project is the record shown) and "Tasks", named like the
    // field.
    struct Setup {
        // Declared first, so it is destroyed last: the views and menus below, which point to its
        // catalogs and fields, go before it. The expected values imply these tasks: project 1 has
        // three, with 10 hours, 20 hours and no hours; project 2 has one with 5 hours; project 3
        // has none. That makes 4 records and 35 hours in all.
        ProjectsFixture f;
        TestViews views;
        dbTable *projects = nullptr;
        dbTable *tasks = nullptr;
        dbTable *tags = nullptr;
        dbMenu *projectTasks = nullptr;
        dbMenu *projectTags = nullptr;
        dbMenu *allTasks = nullptr;
        ScriptEngine engine;
        scriptMath math;
        // Kept as a member because math receives the data set by pointer and needs the record
        // during eval, after onProject has returned.
        std::unique_ptr<dbDataSet> row;

        // The fixture must be built first, since everything after it looks up catalogs and fields
        // there. On failure it returns false with the catalog pointers still null, so callers wrap
        // it in QVERIFY before binding anything.
        bool build(const QString &dataRoot, const QString &databaseEngine = QStringLiteral("sqlite"))
        {
            if (!f.build(databaseEngine, dataRoot))
                return false;
            projects = f.catalog(QStringLiteral("KT_Projects"));
            tasks = f.catalog(QStringLiteral("KT_Tasks"));
            dbColumn *hours = f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Hours"));
            dbColumn *state = f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_State"));
            views.add(tasks, 801, QStringLiteral("Long tasks"), hours, 4, QStringLiteral("5"));
            // The condition compares with the option's identifier, not its name, so the name
            // "Open" is translated first.
            views.add(tasks, 802, QStringLiteral("Open tasks"), state, 1,
                      QString::number(state->GetOptionIDfromOptionName(QStringLiteral("Open"))));
            views.add(projects, 803, QStringLiteral("Big"), f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Budget")),
                      4, QStringLiteral("60"));
            tags = f.catalog(QStringLiteral("KT_Tags"));
            projectTasks = views.addMenu(projects, 901, QStringLiteral("Project tasks"),
                                         f.fieldID(QStringLiteral("KT_Projects.KC_Tasks")), tasks);
            projectTags = views.addMenu(projects, 902, QStringLiteral("Project tags"),
                                        f.fieldID(QStringLiteral("KT_Projects.KC_Tags")), tags);
            allTasks = views.addMenu(projects, 903, QStringLiteral("All tasks"), 0, tasks);
            // Has no relationship, so counting through this menu would give all 4 tasks. For
            // project 1 the field "Tasks" gives 3, which is how a row below can tell which of the
            // two was chosen.
            views.addMenu(projects, 904, QStringLiteral("Tasks"), 0, tasks);
            // Same name as view 801 but a higher bound. For project 1 the catalog's view keeps the
            // tasks of 10 and 20 hours, the menu's only the one of 20, so a count of 2 or 1 shows
            // which view was used.
            views.add(tasks, 811, QStringLiteral("Long tasks"), hours, 4, QStringLiteral("15"), projectTasks);
            // Depends on the record that is shown: the same expression gives 3 for project 1 and 1
            // for project 2.
            views.add(tasks, 812, QStringLiteral("Of this project"),
                      f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Project")), 1, QString(), allTasks);
            engine.AddObject(&math);
            return true;
        }
        // Binds the evaluation to one project record, as a record window or grid row does.
        void onProject(int recordID)
        {
            sqlQuery q;
            q.AddAllSelectableColumns(projects);
            q.setWhereConditionByName(projects, QStringLiteral("ID"), 1, recordID, 1);
            q.sqlSelect(projects);
            row = q.getFullDataSet(0, -1);
            // The math object is reused for several bindings in one test, so it is reset before
            // the new source is set. The binding has to follow Init, as it does in onList.
            math.Kill();
            math.Init(0);
            math.SetDataSourceInfo(row->scriptDataSet(), nullptr,
                                   f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_DoubleBudget"))->scriptField());
        }
        // Binds the evaluation to a record list of tasks, as a statistics box does.
        void onList(TestRecordList &list)
        {
            // Always starts with the tasks catalog. A test that needs another one replaces it
            // afterwards and binds the list again.
            list.catalog = tasks->scriptCatalog();
            math.Kill();
            math.Init(0);
            math.SetDataSourceInfo(nullptr, nullptr, &list, nullptr);
        }
        // The value as text and the recorded message.
        QString eval(const QString &expression)
        {
            // The message stays on the math object between evaluations. Without this, a second
            // eval on the same Setup could show the message of the first.
            math.CleanError();
            const ScriptEvalResult result = engine.Eval(expression);
            // Covers an expression the engine itself could not evaluate. An unknown field or view
            // does not come this way: it gives an ok result of 0 with a message. No expected text
            // starts with "<failed", so such a case fails the comparison and shows the
            // description.
            if (!result.ok)
                return QStringLiteral("<failed: ") + result.description + QLatin1Char('>');
            return QString::number(result.value.number()) + QStringLiteral(" | ") + math.sErrorDesc;
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // Disconnects before m_root is destroyed, as that removes the temporary directory holding the
    // data folder.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    void relatedRecords_data()
    {
        QTest::addColumn<int>("project");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");   // value | message
        QTest::newRow("one to many") << 1 << "subRecordCount(\"Tasks\")" << "3 | ";
        QTest::newRow("one to many, name trimmed, any case") << 2 << "subRecordCount(\" tasks \")" << "1 | ";
        // A count of 0 with an empty message is a valid result. Only the message distinguishes it
        // from a name that could not be resolved.
        QTest::newRow("none related") << 3 << "subRecordCount(\"Tasks\")" << "0 | ";
        QTest::newRow("many to many") << 1 << "subRecordCount(\"Tags\")" << "2 | ";
        QTest::newRow("many to many, other record") << 2 << "subRecordCount(\"Tags\")" << "1 | ";
        QTest::newRow("under a view") << 1 << "subRecordCount(\"Tasks\", \"long TASKS\")" << "2 | ";
        // The subRecord functions ignore a view name they cannot find and use all 3 related tasks.
        // recordCount and FieldSum differ: they give 0 and "View[...] unknown".
        QTest::newRow("unknown view counts without one") << 1 << "subRecordCount(\"Tasks\", \"No such\")" << "3 | ";
        QTest::newRow("plain text field") << 1 << "subRecordCount(\"Name\")"
                                          << "0 | [Name] unknown or invalid";
        QTest::newRow("no such object") << 1 << "Math.subRecordCount(\"Nothing\")"
                                        << "0 | [Nothing] unknown or invalid";
        QTest::newRow("sum") << 1 << "subRecordFieldSum(\"Tasks\", \"Hours\")" << "30 | ";
        QTest::newRow("sum under a view") << 1 << "subRecordFieldSum(\"Tasks\", \"Hours\", \"Long tasks\")" << "30 | ";
        QTest::newRow("sum through many to many") << 1 << "subRecordFieldSum(\"Tags\", \"Label\")" << "0 | ";
        // The task without hours adds nothing to the sum but counts in the divisor: 30 / 3 = 10,
        // where leaving it out would give 30 / 2 = 15.
        QTest::newRow("average over an empty value") << 1 << "subRecordFieldAvg(\"Tasks\", \"Hours\")" << "10 | ";
        // With no related record there is nothing to divide by, and the result is 0 without a
        // message.
        QTest::newRow("average over no record") << 3 << "subRecordFieldAvg(\"Tasks\", \"Hours\")" << "0 | ";
        QTest::newRow("unknown sub-record field") << 1 << "subRecordFieldSum(\"Tasks\", \"Nope\")"
                                                  << "0 | Sub record field[Nope] unknown or invalid";
        QTest::newRow("sub-record field not readable") << 1 << "subRecordFieldSum(\"Tasks\", \"Record Status\", \"X\")"
                                                       << "0 | Field[Tasks] unknown or invalid";
        QTest::newRow("not a related object") << 1 << "subRecordFieldSum(\"Name\", \"Hours\")"
                                              << "0 | Field[Name] unknown or invalid";
        // Through data menus: the menu's relationship, or none; the menu's views first.
        QTest::newRow("menu, one to many") << 1 << "subRecordCount(\"Project tasks\")" << "3 | ";
        QTest::newRow("menu, many to many") << 1 << "subRecordCount(\" project TAGS \")" << "2 | ";
        QTest::newRow("menu without relationship") << 1 << "subRecordCount(\"All tasks\")" << "4 | ";
        QTest::newRow("menu view on the record shown") << 2 << "subRecordCount(\"All tasks\", \"of this project\")"
                                                       << "1 | ";
        QTest::newRow("menu view on the record shown, other record")
            << 1 << "subRecordCount(\"All tasks\", \"Of this project\")" << "3 | ";
        // The menu's own view (more than 15 hours) leaves one task; the catalog's view of that
        // name would leave two.
        QTest::newRow("menu view before the catalog's") << 1 << "subRecordCount(\"Project tasks\", \"Long tasks\")"
                                                        << "1 | ";
        QTest::newRow("catalog view when the menu has none") << 1
                                                             << "subRecordCount(\"Project tasks\", \"Open tasks\")"
                                                             << "1 | ";
        QTest::newRow("a field before a menu of its name") << 1 << "subRecordCount(\"Tasks\")" << "3 | ";
        QTest::newRow("sum through a menu") << 1 << "subRecordFieldSum(\"Project tasks\", \"Hours\")" << "30 | ";
        QTest::newRow("sum through a menu's view") << 1
                                                   << "subRecordFieldSum(\"Project tasks\", \"Hours\", \"Long tasks\")"
                                                   << "20 | ";
        // Without a relationship the shown project does not limit the records, so project 2 gets
        // the hours of all tasks: 10 + 20 + 5 = 35.
        QTest::newRow("sum through a menu without relationship") << 2 << "subRecordFieldSum(\"All tasks\", \"Hours\")"
                                                                 << "35 | ";
        QTest::newRow("average through a menu") << 1 << "subRecordFieldAvg(\"Project tasks\", \"Hours\")" << "10 | ";
        QTest::newRow("unknown field of a menu's catalog") << 1 << "subRecordFieldSum(\"All tasks\", \"Nope\")"
                                                           << "0 | Sub record field[Nope] unknown or invalid";
        // The message of the failed count is still set when the average runs within the same
        // expression. The average then gives 0 and its own message replaces the first, although
        // alone it would give (10 + 20) / 2 = 15.
        QTest::newRow("average after an earlier error")
            << 1 << "subRecordCount(\"Nope\") + subRecordFieldAvg(\"Tasks\", \"Hours\", \"Long tasks\")"
            << "0 | Evaluation Error on subRecordFieldAvg[Tasks,Hours,Long tasks] Check field data type";
    }
    void relatedRecords()
    {
        QFETCH(int, project);
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        Setup s;
        QVERIFY(s.build(m_dataRoot));
        s.onProject(project);
        TraceReports trace;
        QCOMPARE(s.eval(expression), expected);
        // Holds for the rows with a message too: a wrong name in a script is told through
        // sErrorDesc and must not produce a trace report.
        QCOMPARE(trace.count(), 0);
    }

    void catalogRecords_data()
    {
        QTest::addColumn<QString>("list");   // "" no record list; else "all", "view", "view+search"
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // An evaluation without a record list (a record window, a grid row, a print).
        QTest::newRow("count without list") << "" << "recordCount" << "0 | Evaluation Error on RecordCount[]";
        // "Big" exists on the projects catalog, so the name resolves and the failure is about
        // having no list to count. An unknown name gets the "View[...] unknown" message instead,
        // even without a list.
        QTest::newRow("count with a view, without list") << "" << "recordCount(\"Big\")"
                                                          << "0 | Evaluation Error on RecordCount[Big]";
        QTest::newRow("count with an unknown view") << "" << "recordCount(\"Nope\")" << "0 | View[Nope] unknown";
        QTest::newRow("sum without list") << "" << "FieldSum(\"Budget\")" << "0 | Evaluation error on FieldSum[Budget]";
        QTest::newRow("sum with an unknown view") << "" << "FieldSum(\"Budget\", \"Nope\")" << "0 | View[Nope] unknown";
        QTest::newRow("sum of an unknown field") << "" << "FieldSum(\"Nope\", \"Big\")" << "0 | Field[Nope] unknown";
        // A relationship field exists in the catalog but holds no value to add up, so it is
        // refused with the same message as a missing field.
        QTest::newRow("sum of a list field") << "" << "FieldSum(\"Tasks\")" << "0 | Field[Tasks] unknown";
        QTest::newRow("average without list") << "" << "FieldAvg(\"Budget\", \"Big\")"
                                              << "0 | Evaluation Error on FieldAVG[Budget,Big] Check field data type";
        // A statistics box of the tasks list.
        QTest::newRow("count of the whole list") << "all" << "recordCount()" << "4 | ";
        QTest::newRow("count under the list's view") << "view" << "recordCount(\"\")" << "2 | ";
        QTest::newRow("count under view and search") << "view+search" << "recordCount" << "1 | ";
        QTest::newRow("a named view replaces view and search") << "view+search" << "recordCount(\" open TASKS \")" << "1 | ";
        QTest::newRow("named view, any case") << "all" << "recordCount(\"LONG TASKS\")" << "2 | ";
        QTest::newRow("sum of the list") << "all" << "FieldSum(\"Hours\")" << "35 | ";
        // The view keeps the tasks of 10 and 20 hours, and the search then leaves only the one of
        // 10.
        QTest::newRow("sum under view and search") << "view+search" << "FieldSum(\"Hours\")" << "10 | ";
        QTest::newRow("sum of a text field sums its numbers") << "all" << "FieldSum(\"Title\")" << "12 | ";
        // As with sub-records, the task without hours is in the divisor: 35 / 4 = 8.75.
        QTest::newRow("average divides by the records") << "all" << "FieldAvg(\"Hours\")" << "8.75 | ";
        QTest::newRow("average under a view") << "all" << "FieldAvg(\"Hours\", \"Long tasks\")" << "15 | ";
        // A statistics box of a data menu's list: its link to the parent record always applies.
        QTest::newRow("menu list, one to many") << "menu:tasks" << "recordCount" << "3 | ";
        // The view is taken from the catalog here, even though the menu has its own "Long tasks".
        // The catalog's gives 2 and the menu's would give 1, the reverse of the choice
        // subRecordCount makes for "Project tasks".
        QTest::newRow("menu list, named view and link") << "menu:tasks" << "recordCount(\"Long tasks\")" << "2 | ";
        QTest::newRow("menu list, sum") << "menu:tasks" << "FieldSum(\"Hours\")" << "30 | ";
        QTest::newRow("menu list, many to many") << "menu:tags" << "recordCount" << "2 | ";
        QTest::newRow("menu list without relationship") << "menu:all" << "recordCount" << "1 | ";
    }
    void catalogRecords()
    {
        QFETCH(QString, list);
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        Setup s;
        QVERIFY(s.build(m_dataRoot));
        QString error;
        // Gives one title a numeric text. "FieldSum" of Title then expects 12, meaning that the
        // other titles add 0 and do not make the sum fail.
        QVERIFY2(ProjectsFixture::run({QStringLiteral("UPDATE KT_Tasks SET KC_Title='12' WHERE ID=3")}, &error),
                 qPrintable(error));
        TestRecordList recordList;
        if (list.isEmpty()) {
            s.onProject(1);
        } else if (list.startsWith(QLatin1String("menu:"))) {
            // The list of a data menu in the record window of project 1 (project 2 for "all").
            s.onList(recordList);
            if (list == QLatin1String("menu:tasks")) {
                recordList.menu = s.projectTasks;
                recordList.menuField = s.f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Tasks"));
                recordList.parentRecord = 1;
            } else if (list == QLatin1String("menu:tags")) {
                // onList has put the tasks catalog in the list, so it is exchanged for tags and
                // the list bound again before the menu and its link are filled in.
                recordList.catalog = s.tags->scriptCatalog();
                s.math.SetDataSourceInfo(nullptr, nullptr, &recordList, nullptr);
                recordList.menu = s.projectTags;
                recordList.menuField = s.f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Tags"));
                recordList.parentRecord = 1;
            } else {
                // menuField stays null because this menu has no relationship. The restriction to
                // project 2 comes only from the view, which compares with parentRecord and leaves
                // 1 of the 4 tasks.
                recordList.menu = s.allTasks;
                recordList.view = s.allTasks->GetViewObjectFromViewName(QStringLiteral("Of this project"));
                recordList.parentRecord = 2;
            }
        } else {
            s.onList(recordList);
            // Matches both "view" and "view+search". The catalog keeps its views under their
            // identifier as text, so 801 is the catalog's "Long tasks".
            if (list.startsWith(QLatin1String("view")))
                recordList.view = s.tasks->dbViewsByID.value(QStringLiteral("801"));
            if (list.endsWith(QLatin1String("search"))) {
                dbColumn *title = s.f.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"));
                recordList.search = {searchFor(title, QStringLiteral("write")), searchFor(title, QStringLiteral("plan"))};
            }
        }
        TraceReports trace;
        QCOMPARE(s.eval(expression), expected);
        QCOMPARE(trace.count(), 0);
    }

    // The statements of the related-record functions and of a data menu's list on both engines:
    // the link of each kind, the link table, and a view that compares with the record shown.
    void menusAndLinksOnBothEngines_data() { ProjectsFixture::engineRows(); }
    void menusAndLinksOnBothEngines()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        Setup s;
        QVERIFY(s.build(m_dataRoot, engine));
        const QList<std::tuple<int, QString, QString>> related = {
            {1, QStringLiteral("subRecordCount(\"Tasks\", \"Long tasks\")"), QStringLiteral("2 | ")},
            {1, QStringLiteral("subRecordCount(\"Tags\")"), QStringLiteral("2 | ")},
            {1, QStringLiteral("subRecordFieldAvg(\"Project tasks\", \"Hours\")"), QStringLiteral("10 | ")},
            {2, QStringLiteral("subRecordCount(\"Project tags\")"), QStringLiteral("1 | ")},
            {2, QStringLiteral("subRecordCount(\"All tasks\", \"Of this project\")"), QStringLiteral("1 | ")},
        };
        TraceReports trace;
        // One Setup serves all the expressions; only the bound project changes between them.
        for (const auto &[project, expression, expected] : related) {
            s.onProject(project);
            QCOMPARE(s.eval(expression), expected);
        }
        TestRecordList list;
        s.onList(list);
        list.menu = s.projectTasks;
        list.menuField = s.f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Tasks"));
        list.parentRecord = 1;
        // 15 is the average of 10 and 20, so the catalog's view was combined with the link to
        // project 1. The menu's view of the same name would give 20.
        QCOMPARE(s.eval(QStringLiteral("FieldAvg(\"Hours\", \"Long tasks\")")), QStringLiteral("15 | "));
        list.catalog = s.tags->scriptCatalog();
        s.math.SetDataSourceInfo(nullptr, nullptr, &list, nullptr);
        list.menu = s.projectTags;
        list.menuField = s.f.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Tags"));
        list.parentRecord = 2;
        QCOMPARE(s.eval(QStringLiteral("recordCount")), QStringLiteral("1 | "));
        QCOMPARE(trace.count(), 0);
    }

    // A data menu whose relationship field is not loaded names nothing to count: without its link
    // every record of its catalog would count.
    void menuWithoutItsRelationshipFieldIsInvalid()
    {
        Setup s;
        QVERIFY(s.build(m_dataRoot));
        // No field has this identifier. If the missing link were ignored, the count would be 4
        // instead of an error.
        s.views.addMenu(s.projects, 905, QStringLiteral("Broken"), 99999, s.tasks);
        s.onProject(1);
        TraceReports trace;
        QCOMPARE(s.eval(QStringLiteral("subRecordCount(\"Broken\")")), QStringLiteral("0 | [Broken] unknown or invalid"));
        QCOMPARE(s.eval(QStringLiteral("subRecordFieldSum(\"Broken\", \"Hours\")")),
                 QStringLiteral("0 | Field[Broken] unknown or invalid"));
        // One report for each of the two evaluations.
        QCOMPARE(trace.count(), 2);   // the field lookups report the missing field
    }

    // A sum the database cannot take records its message and gives 0.
    void failingSumRecordsItsMessage()
    {
        Setup s;
        QVERIFY(s.build(m_dataRoot));
        QString error;
        // Only the database loses the column; the loaded catalog still knows the field. The name
        // therefore resolves, and the failure comes from running the statement, which is why the
        // message asks to check the data type and does not call the field unknown.
        QVERIFY2(ProjectsFixture::run({QStringLiteral("ALTER TABLE KT_Tasks DROP COLUMN KC_Hours")}, &error),
                 qPrintable(error));
        // Still works after the column is gone, because it selects from the projects table only.
        s.onProject(1);
        PromptResponder user;
        TraceReports trace;
        QCOMPARE(s.eval(QStringLiteral("subRecordFieldSum(\"Tasks\", \"Hours\")")),
                 QStringLiteral("0 | Evaluation error on FieldSUM[Tasks,Hours] Check field data type"));
        TestRecordList recordList;
        s.onList(recordList);
        QCOMPARE(s.eval(QStringLiteral("FieldSum(\"Hours\", \"\")")),
                 QStringLiteral("0 | Evaluation error on FieldSUM[Hours] Check field data type"));
        QVERIFY(trace.count() >= 2);   // the statement builder reported each failure
    }
};

QV_TEST_MAIN(tst_model_aggregates)
#include "tst_model_aggregates.moc"
