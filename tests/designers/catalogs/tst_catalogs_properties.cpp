// The catalog properties window through its real widgets (offscreen) on the projects of
// ProjectsFixture: a new catalog with unique names, its table, options and built-in fields; the
// names refused; the primary and search fields stored and shown again; activity and locking
// (their balloon's title with one "&"); the cache warning; the compact window of a system
// catalog; a failed create. Screenshots under build/screenshots/designers/.

#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/PromptInterface.h"
#include "data/model/dbDatabase.h"
#include "designers/catalogs/CatalogPropertiesRules.h"
#include "designers/catalogs/frmDBTableProperties.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

void snap(QWidget *window, const QString &name)
{
    QvTest::snap(window, QStringLiteral("designers"), name);
}

QString catalogValue(const QString &column, int id)
{
    return ProjectsFixture::value(QStringLiteral("SELECT %1 FROM KS_sysTables WHERE ID = %2").arg(column).arg(id));
}

// Types the names into a create window and saves; the window's new catalog identifier.
int create(const QString &title, const QString &itemName, bool *closed = nullptr)
{
    frmDBTableProperties window;
    window.currentTask = CatalogPropertiesRules::TaskCreate;
    window.loadDialog();
    window.show();
    window.titleBox()->setText(title);
    window.itemNameBox()->setText(itemName);
    window.saveButton()->click();
    if (closed)
        *closed = !window.isVisible();
    return window.lRetNewTableID;
}

} // namespace

class tst_catalogs_properties : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        FillGlobalTables();
    }

    // Two catalogs of the same names: the second gets " [2]" on both names and on its table; the
    // tree box on, the search and view boxes on, the rest off; seven built-in fields.
    void newCatalogsGetUniqueNames_data() { ProjectsFixture::engineRows(); }
    void newCatalogsGetUniqueNames()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, engine, m_dataRoot);
        currentUser().allowDBconfig = true;
        PromptResponder prompts;

        {
            frmDBTableProperties window;
            window.loadDialog();
            window.show();
            QCOMPARE(window.header()->text(), QStringLiteral("Create New Catalog"));
            QCOMPARE(window.saveButton()->text(), QStringLiteral("Create Catalog"));
            QVERIFY(!window.extendedProperties()->isVisible());
            QVERIFY(window.treeBox()->isChecked());
            QCOMPARE(window.titleBox()->maxLength(), 25);
            QVERIFY(QvTest::cutCaptions(&window).isEmpty());
            snap(&window, QStringLiteral("catalog-properties-create"));
        }
        prompts.answer(ibrOk);
        prompts.answer(ibrOk);
        bool closed = false;
        const int first = create(QStringLiteral("Customers"), QStringLiteral("Customer"), &closed);
        QVERIFY(closed);
        QCOMPARE(prompts.asked().value(0).title, QStringLiteral("New catalog created"));
        QCOMPARE(prompts.asked().value(0).message, QStringLiteral("Catalog \"Customers\" created successfully."));
        currentDatabase().ReloadDatabaseObjects();
        const int second = create(QStringLiteral(" customers "), QStringLiteral("Customer"));
        currentDatabase().ReloadDatabaseObjects();
        QVERIFY(first > 0 && second > first);
        QCOMPARE(prompts.asked().value(1).message, QStringLiteral("Catalog \"customers\" created successfully."));
        QCOMPARE(catalogValue(QStringLiteral("tableLocalNamePL"), second), QStringLiteral("customers [2]"));
        QCOMPARE(catalogValue(QStringLiteral("tableLocalName"), second), QStringLiteral("Customer [2]"));
        const QString firstTable = catalogValue(QStringLiteral("tableDBName"), first);
        const QString secondTable = catalogValue(QStringLiteral("tableDBName"), second);
        QCOMPARE(firstTable, QStringLiteral("KT_Customers"));
        QVERIFY2(secondTable.startsWith(QStringLiteral("KT_customers"), Qt::CaseInsensitive)
                     && secondTable.contains(QLatin1Char('2')) && secondTable.compare(firstTable, Qt::CaseInsensitive) != 0,
                 qPrintable(secondTable));
        QCOMPARE(catalogValue(QStringLiteral("tblOptionSet"), second), QStringLiteral("10011000000000000000"));
        QCOMPARE(catalogValue(QStringLiteral("tableType"), second), QStringLiteral("1"));
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns WHERE parentTableID = %1").arg(second)),
                 QStringLiteral("7"));
        QVERIFY(GetTableByID(second, false));
        QCOMPARE(prompts.unexpected(), 0);
    }

    // Empty or blank names are refused with the warning; nothing is written and the window stays.
    void blankNamesAreRefused_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("itemName");
        QTest::newRow("empty title") << "" << "Customer";
        QTest::newRow("blank title") << "   " << "Customer";
        QTest::newRow("empty item name") << "Customers" << "";
        QTest::newRow("blank item name") << "Customers" << "  ";
    }
    void blankNamesAreRefused()
    {
        QFETCH(QString, title);
        QFETCH(QString, itemName);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        PromptResponder prompts;
        const QString before = ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables"));
        bool closed = true;
        QCOMPARE(create(title, itemName, &closed), 0);
        QVERIFY(!closed);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Please fill in the catalog names!"));
        QCOMPARE(prompts.asked().first().msgType, 1);
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables")), before);
    }

    // "[Auto]" stores the field the catalog picks now, and reopening selects it; "All Fields"
    // stores 0; a stored search field that is not offered opens as "All Fields". Names are kept
    // as typed, trimmed.
    void primaryAndSearchFields_data() { ProjectsFixture::engineRows(); }
    void primaryAndSearchFields()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, engine, m_dataRoot);
        currentUser().allowDBconfig = true;
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        const int tasksID = tasks->ID;
        // The record status is no search field: the window opens with "All Fields".
        const dbColumn *status = tasks->GetColumnObjectFromDBName(QStringLiteral("sysStatus"));
        QVERIFY(status);
        tasks->searchColID = status->ID;
        tasks->primaryColumn = nullptr;
        const dbColumn *picked = tasks->GetOptimumDisplayColumn();
        QVERIFY(picked);
        {
            frmDBTableProperties window;
            window.currentTask = CatalogPropertiesRules::TaskModify;
            window.setTargetTable(tasks);
            window.loadDialog();
            window.show();
            QVERIFY(window.extendedProperties()->isVisible());
            QCOMPARE(window.header()->text(),
                     QStringLiteral("Properties of Catalog \"%1\"").arg(tasks->getTitleName(false)));
            QCOMPARE(window.primaryList()->currentText(), QStringLiteral("[Auto]"));
            QCOMPARE(window.searchList()->currentText(), QStringLiteral("All Fields"));
            // The lists: the many-to-one relationship is a primary field, no search field; the
            // date field both; the record status neither; the record owner a search field only.
            const QString project = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Project"))->colLocalName;
            const QString due = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Due"))->colLocalName;
            QVERIFY(window.primaryList()->findText(project) > 0);
            QCOMPARE(window.searchList()->findText(project), -1);
            QVERIFY(window.primaryList()->findText(due) > 0);
            QVERIFY(window.searchList()->findText(due) > 0);
            QCOMPARE(window.primaryList()->findText(status->colLocalName), -1);
            QCOMPARE(window.searchList()->findText(status->colLocalName), -1);
            QVERIFY(window.searchList()->findText(QStringLiteral("Record Owner")) > 0);
            QCOMPARE(window.primaryList()->findText(QStringLiteral("Record Owner")), -1);
            QVERIFY(QvTest::cutCaptions(&window).isEmpty());
            snap(&window, QStringLiteral("catalog-properties-modify"));
            window.titleBox()->setText(QStringLiteral(" Jobs "));
            window.saveButton()->click();
            QVERIFY(!window.isVisible());
        }
        QCOMPARE(catalogValue(QStringLiteral("primaryColumnID"), tasksID), QString::number(picked->ID));
        QCOMPARE(catalogValue(QStringLiteral("searchColumnID"), tasksID), QStringLiteral("0"));
        QCOMPARE(catalogValue(QStringLiteral("tableLocalNamePL"), tasksID), QStringLiteral("Jobs"));
        QCOMPARE(catalogValue(QStringLiteral("tableDBName"), tasksID), QStringLiteral("KT_Tasks"));

        currentDatabase().ReloadDatabaseObjects();
        currentUser().allowDBconfig = true;
        const QString title = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->colLocalName;
        {
            frmDBTableProperties window;
            window.currentTask = CatalogPropertiesRules::TaskModify;
            window.setTargetTable(GetTableByID(tasksID, false));
            window.loadDialog();
            window.show();
            QCOMPARE(window.primaryList()->currentText(), picked->colLocalName);
            window.searchList()->setCurrentIndex(window.searchList()->findText(title));
            window.saveButton()->click();
        }
        QCOMPARE(catalogValue(QStringLiteral("searchColumnID"), tasksID),
                 QString::number(fx.fieldID(QStringLiteral("KT_Tasks.KC_Title"))));
    }

    // Unchecking activity unchecks and disables locking; checking it again enables locking but
    // leaves it unchecked. The cache warning comes only when switching the option on.
    void activityLockingAndCache()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        PromptResponder prompts;
        dbTable *tags = fx.catalog(QStringLiteral("KT_Tags"));
        tags->optAllowActivity = true;
        tags->optAllowProtection = true;
        tags->optUseCachedRecset = false;
        frmDBTableProperties window;
        window.currentTask = CatalogPropertiesRules::TaskModify;
        window.setTargetTable(tags);
        window.loadDialog();
        window.show();
        QVERIFY(window.lockingBox()->isEnabled() && window.lockingBox()->isChecked());
        // The balloon beside the two boxes: its title is plain text, one "&" as it reads.
        ucQuickTip *activityTip = nullptr;
        for (ucQuickTip *tip : window.findChildren<ucQuickTip *>()) {
            const QLabel *title = tip->findChild<QLabel *>(QStringLiteral("lblTitle"));
            QVERIFY(title);
            QVERIFY2(!title->text().contains(QStringLiteral("&&")), qPrintable(title->text()));
            if (title->text() == QLatin1String("Activity & Protection"))
                activityTip = tip;
        }
        QVERIFY(activityTip);
        activityTip->ShowTipWindow();
        QApplication::processEvents();
        snap(&window, QStringLiteral("catalog-properties-activity-balloon"));
        activityTip->HideTipWindow();
        window.activityBox()->click();
        QVERIFY(!window.lockingBox()->isEnabled() && !window.lockingBox()->isChecked());
        window.activityBox()->click();
        QVERIFY(window.lockingBox()->isEnabled() && !window.lockingBox()->isChecked());
        QVERIFY(prompts.asked().isEmpty());

        // Cancel, then the box closed, uncheck; "Use Cache" keeps it.
        prompts.answer(ibrCustom2);
        window.cacheBox()->click();
        QCOMPARE(prompts.asked().size(), 1);
        const PromptRequest warning = prompts.asked().first();
        QCOMPARE(warning.title, QStringLiteral("Warning"));
        QCOMPARE(warning.customButtons, (QStringList{QStringLiteral("Use Cache"), QStringLiteral("Cancel")}));
        QCOMPARE(warning.defaultButton, int(ibrCustom2));
        QVERIFY(warning.message.startsWith(QStringLiteral("WARNING!\r\nYou should activate caching only")));
        QVERIFY(!window.cacheBox()->isChecked());
        prompts.answer(ibrCancel);
        window.cacheBox()->click();
        QVERIFY(!window.cacheBox()->isChecked());
        prompts.answer(ibrCustom1);
        window.cacheBox()->click();
        QVERIFY(window.cacheBox()->isChecked());
        QCOMPARE(prompts.asked().size(), 3);
        // Unchecking asks nothing.
        window.cacheBox()->click();
        QCOMPARE(prompts.asked().size(), 3);
        window.reject();

        // With the option already stored, no warning at all.
        tags->optUseCachedRecset = true;
        frmDBTableProperties cached;
        cached.currentTask = CatalogPropertiesRules::TaskModify;
        cached.setTargetTable(tags);
        cached.loadDialog();
        cached.show();
        QVERIFY(cached.cacheBox()->isChecked());
        cached.cacheBox()->click();
        cached.cacheBox()->click();
        QVERIFY(cached.cacheBox()->isChecked());
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.unexpected(), 0);
    }

    // A system catalog with records of its own opens compact and keeps its activity options.
    void systemCatalogOpensCompact()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        PromptResponder prompts;
        dbTable *system = nullptr;
        for (dbTable *table : allTablesByID()) {
            if (table->tableType == 2 && !system)
                system = table;
        }
        QVERIFY(system);
        const int id = system->ID;
        system->optAllowActivity = true;
        system->optAllowProtection = true;
        const QString dbName = system->dbName;
        frmDBTableProperties window;
        window.currentTask = CatalogPropertiesRules::TaskModify;
        window.setTargetTable(system);
        window.loadDialog();
        window.show();
        QVERIFY(!window.extendedProperties()->isVisible());
        QVERIFY(window.treeBox()->isVisible());
        QVERIFY(window.height() < 400);
        QVERIFY(window.saveButton()->geometry().bottom() < window.height());
        QVERIFY(QvTest::cutCaptions(&window).isEmpty());
        snap(&window, QStringLiteral("catalog-properties-system"));
        window.saveButton()->click();
        QVERIFY(!window.isVisible());
        // Activity control and locking (the second and third options) are kept.
        QCOMPARE(catalogValue(QStringLiteral("tblOptionSet"), id).mid(1, 2), QStringLiteral("11"));
        QCOMPARE(catalogValue(QStringLiteral("tableDBName"), id), dbName);
        QVERIFY(GetTableByID(id, false)->optAllowActivity && GetTableByID(id, false)->optAllowProtection);
    }

    // Without the design right the window closes as soon as it is active and writes nothing.
    void closesAtActivationWithoutTheRight()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = false;
        frmDBTableProperties window;
        window.currentTask = CatalogPropertiesRules::TaskModify;
        window.setTargetTable(fx.catalog(QStringLiteral("KT_Tags")));
        window.loadDialog();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    // A create that fails keeps the window open with the names, says so, and hands back an
    // identifier that names no catalog.
    void failedCreate()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        PromptResponder prompts;
        // A table of that name that no catalog row knows: the new catalog's table cannot be made.
        QString error;
        QVERIFY2(ProjectsFixture::run({QStringLiteral("CREATE TABLE KT_Clash (ID INTEGER)")}, &error), qPrintable(error));
        frmDBTableProperties window;
        window.loadDialog();
        window.show();
        window.titleBox()->setText(QStringLiteral("Clash"));
        window.itemNameBox()->setText(QStringLiteral("Clash Item"));
        window.saveButton()->click();
        QVERIFY(window.isVisible());
        QCOMPARE(window.titleBox()->text(), QStringLiteral("Clash"));
        QCOMPARE(prompts.asked().value(0).title, QStringLiteral("SQL Error"));
        QCOMPARE(prompts.asked().value(0).message, QStringLiteral("Could not create catalog \"CLASH\""));
        QCOMPARE(prompts.asked().value(0).msgType, 2);
        const int returned = window.lRetNewTableID;
        window.cancelButton()->click();
        QVERIFY(!window.isVisible());
        currentDatabase().ReloadDatabaseObjects();
        QVERIFY(returned <= 0 || !GetTableByID(returned, false));
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysTables WHERE tableLocalNamePL = 'Clash'")),
                 QStringLiteral("0"));
    }
};

QV_TEST_MAIN(tst_catalogs_properties)
#include "tst_catalogs_properties.moc"
