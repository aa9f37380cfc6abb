// The data-menu list through its real widgets (offscreen) on the projects of ProjectsFixture:
// the sources of a catalog with and without inline-list relationships, adding a field's menu
// once, adding a catalog as a plain menu or through the relationship preset, removing,
// renaming and moving menus with the stored order. Screenshots under
// build/screenshots/designers/.

#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/PromptInterface.h"
#include "designers/catalogs/frmDBMenuList.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

void snap(QWidget *window, const QString &name)
{
    QvTest::snap(window, QStringLiteral("designers"), name);
}

QStringList texts(const QListWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

QList<int> data(const QListWidget *list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->data(Qt::UserRole).toInt();
    return rows;
}

// The stored menus of the catalog as "name:listOrder", by listOrder then ID.
QStringList storedMenus(int catalogID)
{
    QStringList rows;
    const QString sql = QStringLiteral("SELECT menuName, listOrder FROM KS_sysDataMenus WHERE parentTableID = %1 "
                                       "ORDER BY listOrder, ID");
    for (int i = 0;; ++i) {
        const QString name = ProjectsFixture::value(sql.arg(catalogID) + QStringLiteral(" LIMIT 1 OFFSET %1").arg(i));
        if (name.isEmpty())
            break;
        const QString order = ProjectsFixture::value(
            QStringLiteral("SELECT listOrder FROM KS_sysDataMenus WHERE parentTableID = %1 ORDER BY listOrder, ID "
                           "LIMIT 1 OFFSET %2")
                .arg(catalogID)
                .arg(i));
        rows << name + QLatin1Char(':') + order;
    }
    return rows;
}

// The user catalogs' titles by item name, as the source list shows them.
QStringList userCatalogTitles()
{
    QList<const dbTable *> users;
    for (const dbTable *t : allTablesByID()) {
        if (t->tableType == 1)
            users << t;
    }
    std::stable_sort(users.begin(), users.end(), [](const dbTable *a, const dbTable *b) {
        return QString::compare(a->localName, b->localName, Qt::CaseInsensitive) < 0;
    });
    QStringList titles;
    for (const dbTable *t : users)
        titles << t->localTitleName;
    return titles;
}

} // namespace

class tst_catalogs_menulist : public QObject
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
        for (const char *icon : {"uparrow3", "downarrow3", "question-left"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    // The tasks have no inline-list relationship: only catalogs, the tasks among them. The
    // projects' one-to-many and many-to-many fields come first.
    void sources_data() { ProjectsFixture::engineRows(); }
    void sources()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, engine, m_dataRoot);
        const dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        frmDBMenuList taskMenus(tasks);
        taskMenus.show();
        QCOMPARE(taskMenus.header()->text(), QStringLiteral("Menu List for Catalog \"%1\"").arg(tasks->localTitleName));
        QCOMPARE(texts(taskMenus.sourceList()), userCatalogTitles());
        QVERIFY(data(taskMenus.sourceList()).contains(-tasks->ID));
        for (int d : data(taskMenus.sourceList()))
            QVERIFY(d < 0);
        QCOMPARE(taskMenus.sourceList()->currentRow(), 0);
        QVERIFY(taskMenus.button(QStringLiteral("cmdCreateNewMenu"))->isEnabled());
        QVERIFY(!taskMenus.button(QStringLiteral("cmdDeleteMenu"))->isEnabled());
        QVERIFY(!taskMenus.button(QStringLiteral("cmdMoveUp"))->isEnabled());
        QVERIFY(QvTest::cutCaptions(&taskMenus).isEmpty());
        snap(&taskMenus, QStringLiteral("menu-list-catalogs-only"));
        // F1 anywhere shows the window's balloon.
        auto *balloon = taskMenus.findChild<ucQuickTip *>(QStringLiteral("uctQuickTips0"));
        QVERIFY(balloon && balloon->tipText().startsWith(QStringLiteral("Add/Remove menu buttons")));
        QTest::keyClick(taskMenus.sourceList(), Qt::Key_F1);
        QTRY_VERIFY(balloon->isVisible());
        snap(&taskMenus, QStringLiteral("menu-list-help"));

        const dbTable *projects = fx.catalog(QStringLiteral("KT_Projects"));
        frmDBMenuList projectMenus(projects);
        const QStringList rows = texts(projectMenus.sourceList());
        const QString title = projects->localTitleName;
        const QString tagsField = fx.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Tags"))->colLocalName;
        const QString tasksField = fx.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Tasks"))->colLocalName;
        QCOMPARE(rows.mid(0, 2), (QStringList{title + QStringLiteral(" > ") + tagsField,
                                               title + QStringLiteral(" > ") + tasksField}));
        QCOMPARE(rows.mid(2), userCatalogTitles());
        QCOMPARE(data(projectMenus.sourceList()).value(0), fx.fieldID(QStringLiteral("KT_Projects.KC_Tags")));
    }

    // A field's menu is made once: adding it again selects that menu. A catalog without a
    // relationship, twice, gives two menus of the same name at the end of the order.
    void addingFieldsAndCatalogs_data() { ProjectsFixture::engineRows(); }
    void addingFieldsAndCatalogs()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, engine, m_dataRoot);
        PromptResponder prompts;
        const dbTable *projects = fx.catalog(QStringLiteral("KT_Projects"));
        const int projectsID = projects->ID;
        dbTable *tags = fx.catalog(QStringLiteral("KT_Tags"));
        // A message shows "&" as it stands.
        tags->localTitleName = QStringLiteral("Tags & labels");
        const int tagsID = tags->ID;
        const QString tagsTitle = tags->localTitleName;
        const int tasksField = fx.fieldID(QStringLiteral("KT_Projects.KC_Tasks"));
        frmDBMenuList list(projects);
        list.show();
        QCOMPARE(list.menuList()->count(), 0);

        list.sourceList()->setCurrentRow(data(list.sourceList()).indexOf(tasksField));
        list.button(QStringLiteral("cmdCreateNewMenu"))->click();
        QCOMPARE(list.menuList()->count(), 1);
        const int taskMenu = data(list.menuList()).value(0);
        const dbMenu *made = GetMenuByID(taskMenu, false);
        QVERIFY(made);
        QCOMPARE(made->xColumnID, tasksField);
        QCOMPARE(made->dataTableID, fx.catalogID(QStringLiteral("KT_Tasks")));
        QCOMPARE(made->listOrder, 1);
        // The source stays selected; adding it again selects its menu and makes nothing.
        QCOMPARE(list.sourceList()->currentItem()->data(Qt::UserRole).toInt(), tasksField);
        list.button(QStringLiteral("cmdCreateNewMenu"))->click();
        QCOMPARE(list.menuList()->count(), 1);
        QCOMPARE(list.menuList()->selectedItems().value(0), list.menuList()->item(0));
        QVERIFY(prompts.asked().isEmpty());

        // The tags catalog without a relationship, twice.
        for (int round = 0; round < 2; ++round) {
            list.sourceList()->setCurrentRow(data(list.sourceList()).indexOf(-tagsID));
            prompts.answer(ibrCustom2);
            list.button(QStringLiteral("cmdCreateNewMenu"))->click();
        }
        QCOMPARE(prompts.asked().size(), 2);
        const PromptRequest question = prompts.asked().first();
        QCOMPARE(question.title, QStringLiteral("Create Relationship"));
        QCOMPARE(question.customButtons, (QStringList{QStringLiteral("Create Relationship"),
                                                      QStringLiteral("Do Not Create Relationship"), QStringLiteral("Cancel")}));
        QCOMPARE(question.defaultButton, int(ibrCustom1));
        QVERIFY(question.message.startsWith(QStringLiteral("Quorvel will now create a relationship between \"%1\" and \"%2\"")
                                                .arg(projects->localTitleName, QStringLiteral("Tags & labels"))));
        QCOMPARE(texts(list.menuList()).mid(1), (QStringList{tagsTitle, tagsTitle}));
        const QString taskName = texts(list.menuList()).value(0);
        QCOMPARE(storedMenus(projectsID), (QStringList{taskName + QStringLiteral(":1"), tagsTitle + QStringLiteral(":2"),
                                                       tagsTitle + QStringLiteral(":3")}));
        snap(&list, QStringLiteral("menu-list-three-menus"));

        // Cancel makes nothing.
        prompts.answer(ibrCustom3);
        list.button(QStringLiteral("cmdCreateNewMenu"))->click();
        QCOMPARE(list.menuList()->count(), 3);
        QCOMPARE(prompts.unexpected(), 0);
    }

    // Selecting a menu moves the sources to it; remove rewrites the order 1..n; rename with an
    // empty text changes nothing; Move Up on the first row changes nothing; Move Down stores.
    void removeRenameAndMove()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        PromptResponder prompts;
        const dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        const int tasksID = tasks->ID;
        frmDBMenuList list(tasks);
        list.show();
        const QList<int> sources = data(list.sourceList());
        // Four plain menus: each catalog, then the tasks again.
        QList<int> chosen = {sources.value(0), sources.value(1), sources.value(2), -tasksID};
        for (int source : chosen) {
            list.sourceList()->setCurrentRow(sources.indexOf(source));
            prompts.answer(ibrCustom2);
            list.button(QStringLiteral("cmdCreateNewMenu"))->click();
        }
        QCOMPARE(list.menuList()->count(), 4);
        const QStringList names = texts(list.menuList());

        // The second menu selected: its catalog is selected on the left.
        list.menuList()->setCurrentRow(1);
        QCOMPARE(list.sourceList()->currentItem()->data(Qt::UserRole).toInt(), chosen.at(1));
        QVERIFY(list.button(QStringLiteral("cmdDeleteMenu"))->isEnabled());

        // Rename with OK and nothing typed: unchanged, the row stays selected.
        prompts.answer(ibrOkEmpty, QString());
        list.button(QStringLiteral("cmdRenameMenu"))->click();
        QCOMPARE(texts(list.menuList()), names);
        QCOMPARE(list.menuList()->currentRow(), 1);
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Rename Menu"));
        prompts.answer(ibrOkValue, QStringLiteral(" Others "));
        list.button(QStringLiteral("cmdRenameMenu"))->click();
        QCOMPARE(texts(list.menuList()).value(1), QStringLiteral("Others"));
        QCOMPARE(list.menuList()->currentRow(), 1);

        // Move Up on the first row: nothing; Move Down: stored.
        list.menuList()->setCurrentRow(0);
        list.button(QStringLiteral("cmdMoveUp"))->click();
        QCOMPARE(texts(list.menuList()).value(0), names.value(0));
        list.button(QStringLiteral("cmdMoveDown"))->click();
        QCOMPARE(texts(list.menuList()).mid(0, 2), (QStringList{QStringLiteral("Others"), names.value(0)}));
        QCOMPARE(list.menuList()->currentRow(), 1);
        QCOMPARE(storedMenus(tasksID).mid(0, 2),
                 (QStringList{QStringLiteral("Others:1"), names.value(0) + QStringLiteral(":2")}));

        // Remove the first: the question names the catalog in capitals; the rest is 1..3.
        list.menuList()->setCurrentRow(0);
        prompts.answer(ibrCancel);
        list.button(QStringLiteral("cmdDeleteMenu"))->click();
        QCOMPARE(list.menuList()->count(), 4);
        QCOMPARE(prompts.asked().last().message,
                 QStringLiteral("The menu item \"Others\" on catalog \"%1\" will be removed!\r\nAny view or filter "
                                "definition you may have created for this menu will also be deleted.\r\nProceed?")
                     .arg(tasks->getTitleName(true).toUpper()));
        list.menuList()->setCurrentRow(0);
        prompts.answer(ibrOk);
        list.button(QStringLiteral("cmdDeleteMenu"))->click();
        QCOMPARE(list.menuList()->count(), 3);
        QCOMPARE(storedMenus(tasksID), (QStringList{names.value(0) + QStringLiteral(":1"), names.value(2) + QStringLiteral(":2"),
                                                    names.value(3) + QStringLiteral(":3")}));
        QVERIFY(list.menuList()->selectedItems().isEmpty());
        QCOMPARE(prompts.unexpected(), 0);
        snap(&list, QStringLiteral("menu-list-after-remove"));
    }

    // "Create Relationship" opens the field properties window on the listed catalog, preset to
    // a one-to-many relationship with the chosen catalog; closed, it leaves the menus as they were.
    void createRelationshipOpensThePreset()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        PromptResponder prompts;
        const dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        const int tagsID = fx.catalogID(QStringLiteral("KT_Tags"));
        frmDBMenuList list(tasks);
        list.show();
        list.sourceList()->setCurrentRow(data(list.sourceList()).indexOf(-tagsID));
        QString title;
        int task = 0;
        bool typeLocked = false;
        QvTest::whenModal([&](QDialog *dialog) {
            if (auto *editor = qobject_cast<frmDBColumnProperties *>(dialog)) {
                title = editor->windowTitle();
                task = editor->currentTask;
                typeLocked = !editor->control<QComboBox>(QStringLiteral("cmbDataType"))->isEnabled();
                snap(editor, QStringLiteral("menu-list-relationship-preset"));
            }
            dialog->reject();
        });
        prompts.answer(ibrCustom1);
        list.button(QStringLiteral("cmdCreateNewMenu"))->click();
        QCOMPARE(title, QStringLiteral("Create New Field"));
        QCOMPARE(task, 4);
        QVERIFY(typeLocked);
        QCOMPARE(list.menuList()->count(), 0);
        QCOMPARE(list.sourceList()->currentItem()->data(Qt::UserRole).toInt(), -tagsID);
    }
};

QV_TEST_MAIN(tst_catalogs_menulist)
#include "tst_catalogs_menulist.moc"
