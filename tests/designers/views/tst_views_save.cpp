// Saving views and filters on both engines: the stored lists and default flag of a new view,
// the name checks, customised copies, width write-back, the computed-field hint, a creation that
// fails half-way, a field the user may not read, and a filter tree built in the filter editor,
// stored, reloaded and applied by the statement builder.

#include "CatalogBuilder.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "UserLocale.h"
#include "ViewsFixture.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/ManualClock.h"
#include "common/OneTimeTip.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/ViewEditorLists.h"
#include "data/query/ViewSaving.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "data/model/dbRecord.h"
#include "designers/views/frmDBFilterSettings.h"
#include "designers/views/frmDBViewConfig.h"
#include "designers/views/ucFilterItem.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString T = QStringLiteral("KT_Tasks");

QString f(const char *column)
{
    return T + QLatin1Char('.') + QLatin1String(column);
}

int countMessages(const PromptResponder &prompts, const QString &text)
{
    int n = 0;
    for (const PromptRequest &request : prompts.asked()) {
        if (request.message == text)
            ++n;
    }
    return n;
}

// The titles of the tasks a select of the view's filter returns, sorted.
QStringList selectedTitles(dbView *view, int *status)
{
    QueryResultCache::clear();
    dbTable *tasks = GetTableByID(view->hostTableID, false);
    sqlQuery q;
    q.selFillColumnListByName(QStringLiteral("KC_Title"), tasks);
    q.filterList = &view->vwFiltersByID;
    *status = q.sqlSelect(tasks, 0, 0);
    QStringList titles;
    while (*status == 1 && !q.eofStatus) {
        const std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
        if (!row)
            break;
        titles << row->columnValuesByName.value(QStringLiteral("KC_Title")).toString();
    }
    titles.sort();
    return titles;
}

// Chooses a condition in a row: the field chain, the operator and a typed value or a choice.
void setCondition(ucFilterItem *row, const QList<int> &chain, int compType, const QString &text = QString(),
                  const QVariant &choice = QVariant())
{
    for (int level = 1; level <= chain.size(); ++level)
        QVERIFY(SelectListItemsByKey(row->columnList(level), chain.at(level - 1)));
    row->compList()->setCurrentIndex(FindListIndexByKey(row->compList(), compType));
    if (!text.isNull())
        row->valueText()->setText(text);
    if (choice.isValid())
        row->optionValue()->setCurrentIndex(FindListIndexByKey(row->optionValue(), choice));
}

} // namespace

class tst_views_save : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY((fixture).build((engine), m_dataRoot));                                            \
    } while (false)

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        setMainWindowHiddenHook([] { return false; });
        setSecondsSinceStartHook([] { return 100.0; });
        FillGlobalTables();
        DateSettings settings = dateSettings();
        settings.dateDisplayOrder = QStringLiteral("YMD");
        settings.numericDatePattern = BuildNumericDatePattern(QStringLiteral("YMD"), QStringLiteral("-"));
        setDateSettings(settings);
        for (const char *icon : {"uparrow3", "downarrow3", "question-left"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
    }

    void newPublicViewBecomesTheDefault_data() { TestPg::addEngineRows(); }
    void newPublicViewBecomesTheDefault()
    {
        QFETCH(QString, engine);
        ViewsFixture fx;
        BUILD(fx, engine);
        PromptResponder prompts;
        const int title = fx.field(f("KC_Title")), due = fx.field(f("KC_Due")), agent = fx.field(f("KC_Agent"));
        dbDesObject *agentPlacement = GetColumnByID(agent, false)->designObject();
        QVERIFY(agentPlacement);
        const int agentWidth = agentPlacement->defaultColWidth;
        QString error;
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysDesignObjects SET sysModifiedOn = 0 WHERE ID = %1")
                                         .arg(agentPlacement->ID)},
                                    &error));

        ViewEditorLists lists;
        lists.setOfferedFields(ViewEditorLists::OfferedFieldsOf(fx.tasks()));
        lists.loadStored(QStringLiteral("%1,%2,%3").arg(title).arg(due).arg(agent),
                         QStringLiteral("%1,-%2").arg(title).arg(due), QString());
        lists.setWidth(title, 2000);
        lists.setWidth(due, 900);
        ViewSaveRequest r;
        r.currentTask = 8;
        r.parentTableID = fx.tasksID();
        r.name = QStringLiteral("Week");
        r.lists = &lists;
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        const int week = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysViews WHERE viewName = 'Week'")).toInt();
        QVERIFY(week > 0);
        QCOMPARE(ViewsFixture::viewColumn(week, "displayColumnList"), QStringLiteral("%1,%2,%3").arg(title).arg(due).arg(agent));
        QCOMPARE(ViewsFixture::viewColumn(week, "sortColumnList"), QStringLiteral("%1,-%2").arg(title).arg(due));
        QCOMPARE(ViewsFixture::viewColumn(week, "colWidthList"), QStringLiteral("2000,900,%1").arg(agentWidth));
        QCOMPARE(ViewsFixture::viewColumn(week, "isDefault").toInt(), 1);
        QCOMPARE(ViewsFixture::viewColumn(week, "viewType").toInt(), 0);
        QCOMPARE(ViewsFixture::viewColumn(week, "viewOrder").toInt(), 0);
        QCOMPARE(ViewsFixture::viewColumn(week, "userID").toInt(), 0);
        // The changed widths became the fields' defaults, stored and in memory; the unchanged one
        // was not written.
        QCOMPARE(GetColumnByID(title, false)->designObject()->defaultColWidth, 2000);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT defaultColWidth FROM KS_sysDesignObjects WHERE ID = %1")
                                           .arg(GetColumnByID(due, false)->designObject()->ID))
                     .toInt(),
                 900);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT sysModifiedOn FROM KS_sysDesignObjects WHERE ID = %1")
                                           .arg(agentPlacement->ID))
                     .toLongLong(),
                 0LL);
        QVERIFY(GetViewByID(week, false));   // the cache was reloaded

        // A second shared view and a private one do not become defaults.
        r.name = QStringLiteral("Second");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        r.currentTask = 11;
        r.name = QStringLiteral("Mine");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysViews WHERE isDefault > 0 AND vwTableID = %1")
                                           .arg(fx.tasksID()))
                     .toInt(),
                 1);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT userID FROM KS_sysViews WHERE viewName = 'Mine'")).toInt(), 7);
        QCOMPARE(prompts.unexpected(), 0);
    }

    void nameChecksAndCustomisedCopies_data() { TestPg::addEngineRows(); }
    void nameChecksAndCustomisedCopies()
    {
        QFETCH(QString, engine);
        ViewsFixture fx;
        BUILD(fx, engine);
        PromptResponder prompts;
        const int week = fx.addView(QStringLiteral("Week"), 0, fx.tasksID(), 0, 0);
        fx.addView(QStringLiteral("Other"), 0, fx.projectsID(), 0, 0);
        fx.addView(QStringLiteral("Bobs"), 2, fx.tasksID(), 0, 0, QString(), QString(), QString(), false, 8);
        fx.addView(QStringLiteral("Menu view"), 0, fx.projectsID(), 0, fx.menuID);
        fx.reloadViews();
        ViewEditorLists lists;
        lists.setOfferedFields(ViewEditorLists::OfferedFieldsOf(fx.tasks()));
        ViewSaveRequest r;
        r.currentTask = 8;
        r.parentTableID = fx.tasksID();
        r.lists = &lists;

        const QString duplicate = QStringLiteral("The view name \"%1\" already exists.\r\nPlease type a different name!");
        r.name = QStringLiteral("   ");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::BlankName);
        QCOMPARE(countMessages(prompts, QStringLiteral("View name cannot be left blank")), 1);
        r.name = QStringLiteral(" wEEK ");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::DuplicateName);
        QCOMPARE(countMessages(prompts, duplicate.arg(QStringLiteral("wEEK"))), 1);
        // Another owner's names and another user's private names are free.
        for (const char *name : {"Other", "Bobs", "Menu view"}) {
            r.name = QLatin1String(name);
            QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        }
        // Changing a view in place keeps a name another view has.
        r.currentTask = 9;
        r.modifyViewID = week;
        r.name = QStringLiteral("Other");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        QCOMPARE(ViewsFixture::viewColumn(week, "viewName"), QStringLiteral("Other"));
        r.name = QStringLiteral("Week");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);

        // Customising the shared view under its own name is accepted once; the copy then has it.
        r.currentTask = 10;
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        const QString copies = QStringLiteral("SELECT COUNT(*) FROM KS_sysViews WHERE globalViewID = %1").arg(week);
        QCOMPARE(CatalogBuilder::value(copies).toInt(), 1);
        QCOMPARE(ViewSaving::Save(r), ViewSaving::DuplicateName);

        // A user without the public right customises into a private copy linked to the view.
        QVERIFY(fx.logOn(8));
        r.name = QStringLiteral("Bob's week");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        const QString bobCopy = QStringLiteral("FROM KS_sysViews WHERE viewName = 'Bob''s week'");
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT viewType ") + bobCopy).toInt(), 2);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT userID ") + bobCopy).toInt(), 8);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT globalViewID ") + bobCopy).toInt(), week);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT isDefault ") + bobCopy).toInt(), 0);
    }

    void computedFieldHintOncePerSave_data() { TestPg::addEngineRows(); }
    void computedFieldHintOncePerSave()
    {
        QFETCH(QString, engine);
        ViewsFixture fx;
        BUILD(fx, engine);
        PromptResponder prompts;
        const QString P = QStringLiteral("KT_Projects.");
        ViewEditorLists lists;
        lists.setOfferedFields(ViewEditorLists::OfferedFieldsOf(fx.projects()));
        lists.loadStored(QStringLiteral("%1,%2").arg(fx.field(P + "KC_Name")).arg(fx.field(P + "KC_DoubleBudget")),
                         QString(), QString());
        ViewSaveRequest r;
        r.currentTask = 11;
        r.parentTableID = fx.projectsID();
        r.lists = &lists;
        r.name = QStringLiteral("Plain");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        QCOMPARE(countMessages(prompts, OneTimeTipText(3)), 0);

        ViewEditorLists summing;
        summing.setOfferedFields(ViewEditorLists::OfferedFieldsOf(fx.projects()));
        summing.loadStored(QStringLiteral("%1,%2").arg(fx.field(P + "KC_HoursSum")).arg(fx.field(P + "KC_TaskCount")),
                           QString::number(-fx.field(P + "KC_HoursAvg")), QString());
        r.lists = &summing;
        r.name = QStringLiteral("Sums");
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Saved);
        QCOMPARE(countMessages(prompts, OneTimeTipText(3)), 1);
    }

    void failedCreationLeavesNoView_data() { TestPg::addEngineRows(); }
    void failedCreationLeavesNoView()
    {
        QFETCH(QString, engine);
        ViewsFixture fx;
        BUILD(fx, engine);
        QString error;
        // Every change of a view row is refused, as a broken connection would refuse it.
        const QStringList refuse = engine == QLatin1String("postgres")
            ? QStringList{QStringLiteral("CREATE FUNCTION qv_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                         "'refused'; END $$ LANGUAGE plpgsql"),
                          QStringLiteral("CREATE TRIGGER qv_refuse BEFORE UPDATE ON KS_sysViews FOR EACH ROW EXECUTE "
                                         "FUNCTION qv_refuse()")}
            : QStringList{QStringLiteral("CREATE TRIGGER qv_refuse BEFORE UPDATE ON KS_sysViews BEGIN "
                                         "SELECT RAISE(ABORT, 'refused'); END")};
        QVERIFY2(CatalogBuilder::run(refuse, &error), qPrintable(error));
        PromptResponder prompts;
        ViewEditorLists lists;
        lists.setOfferedFields(ViewEditorLists::OfferedFieldsOf(fx.tasks()));
        lists.addAll();
        ViewSaveRequest r;
        r.currentTask = 8;
        r.parentTableID = fx.tasksID();
        r.name = QStringLiteral("Half");
        r.lists = &lists;
        QCOMPARE(ViewSaving::Save(r), ViewSaving::Failed);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysViews WHERE vwTableID = %1").arg(fx.tasksID()))
                     .toInt(),
                 0);
        QCOMPARE(countMessages(prompts, QStringLiteral("Database error, could not create new view")), 1);

        // In the editor: the dialog stays open with its lists.
        frmDBViewConfig editor(8, 0, 7, fx.tasksID(), 0, 0);
        editor.show();
        editor.AddAll();
        editor.button(QStringLiteral("cmdSaveView"))->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.displayedList()->count(), int(lists.displayed().size()));
        QCOMPARE(countMessages(prompts, QStringLiteral("Database error, could not create new view")), 2);
    }

    void unreadableFieldKeepsItsPlace_data() { TestPg::addEngineRows(); }
    void unreadableFieldKeepsItsPlace()
    {
        QFETCH(QString, engine);
        ViewsFixture fx;
        BUILD(fx, engine);
        PromptResponder prompts;
        const int title = fx.field(f("KC_Title")), hours = fx.field(f("KC_Hours")), due = fx.field(f("KC_Due")),
                  qty = fx.field(f("KC_Qty"));
        const int view = fx.addView(QStringLiteral("Work"), 0, fx.tasksID(), 0, 0,
                                    QStringLiteral("%1,%2,%3").arg(title).arg(hours).arg(due),
                                    QStringLiteral("-%1,%2").arg(hours).arg(title), QStringLiteral("1000,1100,1200"));
        QVERIFY(fx.denyRead(fx.designers, f("KC_Hours")));
        QVERIFY(fx.logOn(7));
        QCOMPARE(GetColumnByID(hours, false)->authAnyUser, 0);

        frmDBViewConfig editor(9, view, 7, fx.tasksID(), 0, 0);
        editor.show();
        QStringList shown;
        for (int i = 0; i < editor.displayedList()->count(); ++i)
            shown << editor.displayedList()->item(i)->text();
        QCOMPARE(shown, (QStringList{"Title", "Due"}));
        QCOMPARE(editor.sortList()->count(), 1);
        QVERIFY(editor.availableList()->findItems(QStringLiteral("Hours"), Qt::MatchExactly).isEmpty());
        // Due goes, Qty comes.
        editor.displayedList()->setCurrentRow(1);
        editor.RemoveFromView();
        editor.availableList()->clearSelection();
        editor.availableList()->findItems(QStringLiteral("Qty"), Qt::MatchExactly).first()->setSelected(true);
        editor.displayedList()->clearSelection();
        editor.AddToView();
        editor.SaveView();
        QVERIFY(!editor.isVisible());
        QCOMPARE(ViewsFixture::viewColumn(view, "displayColumnList"), QStringLiteral("%1,%2,%3").arg(title).arg(hours).arg(qty));
        QCOMPARE(ViewsFixture::viewColumn(view, "colWidthList"),
                 QStringLiteral("1000,1100,%1").arg(GetColumnByID(qty, false)->designObject()->defaultColWidth));
        QCOMPARE(ViewsFixture::viewColumn(view, "sortColumnList"), QStringLiteral("-%1,%2").arg(hours).arg(title));
    }

    void filterTreeSavedAndApplied_data() { TestPg::addEngineRows(); }
    void filterTreeSavedAndApplied()
    {
        QFETCH(QString, engine);
        ViewsFixture fx;
        BUILD(fx, engine);
        ManualClock clock(QDateTime(QDate(2024, 1, 7), QTime(9, 0)));
        setClock(&clock);
        PromptResponder prompts;
        const int view = fx.addView(QStringLiteral("Week"), 0, fx.tasksID(), 0, 0);
        fx.reloadViews();
        const int project = fx.field(f("KC_Project")), name = fx.field(QStringLiteral("KT_Projects.KC_Name")),
                  due = fx.field(f("KC_Due")), agent = fx.field(f("KC_Agent"));

        // Project > Name = Apollo AND (Due within last 3 days OR Agent = <<CURRENT USER>>)
        auto *editor = new frmDBFilterSettings(GetViewByID(view, false));
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        QCOMPARE(editor->tree().count(), 1);
        QVERIFY(!editor->button(QStringLiteral("cmdInsertCondition"))->isEnabled());
        QVERIFY(editor->button(QStringLiteral("cmdInsertOperator"))->isEnabled());
        setCondition(editor->row(1), {project, name}, 1, QStringLiteral("Apollo"));
        editor->SelectItem(1);
        editor->InsertOperator();
        QCOMPARE(editor->selectedItemIndex(), 3);
        setCondition(editor->row(3), {due}, 27, QStringLiteral("3"));
        editor->InsertOperator();
        QCOMPARE(editor->row(4)->logicVal(), 2);
        QCOMPARE(editor->selectedItemIndex(), 5);
        // An incomplete row is refused with the focus on it.
        QCOMPARE(editor->SaveAndClose(), 0);
        QCOMPARE(countMessages(prompts, QStringLiteral("Please complete or remove invalid filter items!")), 1);
        QCOMPARE(editor->selectedItemIndex(), 5);
        setCondition(editor->row(5), {agent}, 1, QString(), -1);
        QCOMPARE(editor->SaveAndClose(), 1);

        const QString apollo = QStringLiteral("%1,%2,0,0").arg(project).arg(name);
        QCOMPARE(ViewsFixture::filterRows(view),
                 (QStringList{QStringLiteral("1<2 L0 %1 1 'Apollo'").arg(apollo),
                              QStringLiteral("2<0 C1 0,0,0,0 0 ''"),
                              QStringLiteral("3<4 L0 %1,0,0,0 27 '3'").arg(due),
                              QStringLiteral("4<2 C2 0,0,0,0 0 ''"),
                              QStringLiteral("5<4 L0 %1,0,0,0 1 '-1'").arg(agent)}));
        fx.reloadViews();
        dbView *reloaded = GetViewByID(view, false);
        QCOMPARE(reloaded->vwFiltersByID.Count(), 5);
        int status = 0;
        // Apollo's tasks: "write" by Ann (due 3 January), "test" due 5 January, not "ship" (4 January).
        QCOMPARE(selectedTitles(reloaded, &status), (QStringList{"test", "write"}));
        QCOMPARE(status, 1);
        // The stored-filter repair finds nothing to do.
        QCOMPARE(currentDatabase().CleanUpAllFilterSets(), 1);
        QCOMPARE(ViewsFixture::filterRows(view).size(), 5);

        // A text value is a literal, whatever it holds.
        dbFilter injected;
        injected.itemIndex = 1;
        injected.viewID = view;
        injected.targetColumn1 = GetColumnByID(fx.field(f("KC_Title")), false);
        injected.compType = 1;
        injected.compValue = QStringLiteral("1 OR 1=1");
        QCOMPARE(reloaded->WriteFilterSet(QList<dbFilter *>{&injected}), 1);
        reloaded->ReloadFilterCollectionFromDB();
        QCOMPARE(selectedTitles(reloaded, &status), QStringList());
        QCOMPARE(status, 1);
        setClock(nullptr);
        injected.Kill();
    }

    void numberFilterReadsAlikeInEveryLocale_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("compType");
        QTest::addColumn<QString>("typed");    // under de_DE
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");    // under en_US; with "," under de_DE and fr_FR
        QTest::addColumn<QStringList>("titles");
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::addRow("%s: a decimal", engine) << engine << 4 << "7,5" << "7.5" << "7.5" << QStringList{"test", "write"};
            QTest::addRow("%s: a grouped thousand", engine)
                << engine << 2 << "1.000" << "1000" << "1000" << QStringList{"plan", "ship", "test", "write"};
            QTest::addRow("%s: three decimals", engine)
                << engine << 2 << "10,125" << "10.1250" << "10.125" << QStringList{"plan", "ship", "write"};
        }
    }
    // A number a German user types into a condition of a shared view selects the same tasks for
    // an American and a French user, and each sees it in the filter editor in his own notation.
    // (Hours: write 10, test 20, ship 0, plan 5.)
    void numberFilterReadsAlikeInEveryLocale()
    {
        QFETCH(QString, engine);
        QFETCH(int, compType);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QStringList, titles);
        ViewsFixture fx;
        BUILD(fx, engine);
        PromptResponder prompts;
        const int view = fx.addView(QStringLiteral("Hours"), 0, fx.tasksID(), 0, 0);
        fx.reloadViews();
        const int hours = fx.field(f("KC_Hours"));
        {
            const UserLocale writer(QStringLiteral("de_DE"));
            auto *editor = new frmDBFilterSettings(GetViewByID(view, false));
            editor->setAttribute(Qt::WA_DeleteOnClose);
            editor->show();
            setCondition(editor->row(1), {hours}, compType, typed);
            QCOMPARE(editor->SaveAndClose(), 1);
        }
        QCOMPARE(ViewsFixture::filterRows(view),
                 QStringList{QStringLiteral("1<0 L0 %1,0,0,0 %2 '%3'").arg(hours).arg(compType).arg(stored)});
        for (const char *locale : {"de_DE", "en_US", "fr_FR"}) {
            const UserLocale reader(QString::fromLatin1(locale));
            fx.reloadViews();
            dbView *reloaded = GetViewByID(view, false);
            int status = 0;
            QVERIFY2(selectedTitles(reloaded, &status) == titles, locale);
            QCOMPARE(status, 1);
            frmDBFilterSettings editor(reloaded);
            editor.show();
            QString expected = shown;
            if (qstrcmp(locale, "en_US") != 0)
                expected.replace(QLatin1Char('.'), QLatin1Char(','));
            QCOMPARE(editor.row(1)->valueText()->text(), expected);
            QString shot = QStringLiteral("filter-number-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()),
                                                                     QLatin1String(locale));
            shot.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), QStringLiteral("-"));
            QvTest::snap(&editor, QStringLiteral("designers"), shot);
        }
        QCOMPARE(prompts.unexpected(), 0);
    }

    void olderNumberFilterReadAsBefore_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("compType");
        QTest::addColumn<QString>("stored");   // as an older version stored what was typed
        QTest::addColumn<QStringList>("de");   // the tasks selected under de_DE, en_US and fr_FR
        QTest::addColumn<QStringList>("en");
        QTest::addColumn<QStringList>("fr");
        const QStringList all{"plan", "ship", "test", "write"};
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::addRow("%s: a German decimal", engine)
                << engine << 4 << "7,5" << QStringList{"test", "write"} << QStringList{"test", "write"}
                << QStringList{"test", "write"};
            QTest::addRow("%s: a German thousand", engine)
                << engine << 2 << "1.000" << all << QStringList{"ship"} << QStringList{"ship"};
            QTest::addRow("%s: an English thousand", engine)
                << engine << 2 << "1,500" << QStringList{"ship"} << all << QStringList{"ship"};
        }
    }
    // A number stored as typed before: one mark that cannot group is the decimal mark for every
    // user; a text only its writer's locale could tell is read under the reader's, as before.
    void olderNumberFilterReadAsBefore()
    {
        QFETCH(QString, engine);
        QFETCH(int, compType);
        QFETCH(QString, stored);
        QFETCH(QStringList, de);
        QFETCH(QStringList, en);
        QFETCH(QStringList, fr);
        ViewsFixture fx;
        BUILD(fx, engine);
        const int view = fx.addView(QStringLiteral("Hours"), 0, fx.tasksID(), 0, 0);
        fx.reloadViews();
        dbFilter older;
        older.itemIndex = 1;
        older.viewID = view;
        older.targetColumn1 = GetColumnByID(fx.field(f("KC_Hours")), false);
        older.compType = compType;
        older.compValue = stored;
        QCOMPARE(GetViewByID(view, false)->WriteFilterSet(QList<dbFilter *>{&older}), 1);
        older.Kill();
        const std::pair<const char *, QStringList> readers[] = {{"de_DE", de}, {"en_US", en}, {"fr_FR", fr}};
        for (const auto &[locale, titles] : readers) {
            const UserLocale reader(QString::fromLatin1(locale));
            fx.reloadViews();
            int status = 0;
            QVERIFY2(selectedTitles(GetViewByID(view, false), &status) == titles, locale);
            QCOMPARE(status, 1);
        }
        // Nothing is rewritten by reading.
        QCOMPARE(ViewsFixture::filterRows(view).value(0).section(QLatin1Char(' '), -1), QLatin1Char('\'') + stored + QLatin1Char('\''));
    }
};

QV_TEST_MAIN(tst_views_save)
#include "tst_views_save.moc"
