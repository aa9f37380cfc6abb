// The road a user walks with records in the real main window, on SQLite: the catalog's list,
// a record opened from it in a tab, an edit, the bar's Save, a new record saved and closed,
// a deletion answered through the question, and Reload. Screenshots of every state under
// build/screenshots/mainwindow/ (records-*.png).

#include "../records/DataWindowFixture.h"
#include "CommandFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/OneTimeTip.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/editors/FieldEditor.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "values/DateSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using namespace CommandFixture;

namespace {

const QString P = QStringLiteral("KT_Projects");

QString stored(const QString &sql)
{
    return CatalogBuilder::value(sql);
}

// The record window in the selected tab, if the tab holds one.
ucDataWindow *shownRecord(frmMain &window)
{
    return qobject_cast<ucDataWindow *>(window.tbDataBrowser()->GetTabDataObject(0));
}

ucDataTable *shownList(frmMain &window)
{
    return qobject_cast<ucDataTable *>(window.tbDataBrowser()->GetTabDataObject(0));
}

QString selectedCaption(frmMain &window)
{
    ucTabControl *tabs = window.tbDataBrowser();
    return tabs->shownCaption(tabs->TabControl()->currentIndex());
}

// The grid row of a record, 0 when the list does not show it.
int rowOf(ucDataTable *list, int recordID)
{
    FlexGrid *grid = list->gridControl();
    for (int row = 1; row < grid->Rows(); ++row) {
        if (grid->RowData(row).toInt() == recordID)
            return row;
    }
    return 0;
}

// The texts of a list's first data column, top to bottom.
QStringList listed(ucDataTable *list)
{
    QStringList names;
    FlexGrid *grid = list->gridControl();
    for (int row = 1; row < grid->Rows(); ++row) {
        for (int col = 0; col < grid->Cols(); ++col) {
            const QString text = grid->TextMatrix(row, col);
            if (!text.isEmpty() && grid->RowData(row).isValid()) {
                names << text;
                break;
            }
        }
    }
    return names;
}

QLineEdit *lineOf(ucDataWindow *record, int fieldID)
{
    auto *editor = dynamic_cast<FieldEditor *>(record->panelItem(fieldID));
    return editor ? editor->findChild<QLineEdit *>() : nullptr;
}

// Types as the user does: a click into the box, the caret at the end, the keys.
void typeInto(QLineEdit *line, const QString &text)
{
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
    line->end(false);
    QTest::keyClicks(line, text);
}

bool saveGroupEnabled(ucToolBar *bar)
{
    return bar->button(tbSaveOnly)->isEnabled() && bar->button(tbSaveAndClose)->isEnabled()
           && bar->button(tbSaveAndNew)->isEnabled();
}

bool saveGroupDisabled(ucToolBar *bar)
{
    return !bar->button(tbSaveOnly)->isEnabled() && !bar->button(tbSaveAndClose)->isEnabled()
           && !bar->button(tbSaveAndNew)->isEnabled();
}

} // namespace

class tst_mainwindow_records : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    std::unique_ptr<frmHiddenTools> m_tools;

    // The fixture on SQLite, Ann keeping records in tabs, the user catalogs on the desktop.
    bool build(DataWindowFixture &fx)
    {
        if (!fx.build(QStringLiteral("sqlite"), m_dataRoot))
            return false;
        fx.ann.prefNewWinForNewDW = false;
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        RecordTabHost::installFactory();
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues() = EnvironmentValues();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        setActiveFormHook({});
    }

    void cleanup()
    {
        setDataWindowFactory({});
        setActiveFormHook({});
    }

    // The whole road through the list, one record, a new record and a deletion.
    void listToRecordAndBack()
    {
        DataWindowFixture fx;
        QVERIFY(build(fx));
        dbTable *projects = fx.catalog(P);
        const int nameID = fx.fieldID(P + QStringLiteral(".KC_Name"));
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        QApplication::setActiveWindow(window.get());
        ucToolBar *bar = window->uctToolBar();
        window->ReloadTreeView();

        // The catalog's list.
        window->OpenNewDataTable(projects, 0);
        ucDataTable *list = shownList(*window);
        QVERIFY(list);
        QCOMPARE(listed(list), (QStringList{QStringLiteral("Apollo"), QStringLiteral("Borealis")}));
        QVERIFY(bar->button(tbNewRecord)->isEnabled());
        QVERIFY(saveGroupDisabled(bar));
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-list"));

        // A record opened by a double-click on its row: a record tab captioned with its title,
        // nothing to save.
        const int row = rowOf(list, 2);
        QVERIFY(row > 0);
        FlexGrid *grid = list->gridControl();
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
        QVERIFY(cell.isValid());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        bool modal = false;
        ucDataWindow *record = shownRecord(*window);
        QVERIFY(record);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 2);
        QCOMPARE(selectedCaption(*window), QStringLiteral("Borealis"));
        QVERIFY(saveGroupDisabled(bar));
        QVERIFY(!record->isModified());
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-opened"));

        // Typing marks the tab and enables the Save group.
        QLineEdit *name = lineOf(record, nameID);
        QVERIFY(name);
        typeInto(name, QStringLiteral(" North"));
        QCOMPARE(name->text(), QStringLiteral("Borealis North"));
        QVERIFY(record->isModified());
        QCOMPARE(selectedCaption(*window), QStringLiteral("Borealis *"));
        QVERIFY(saveGroupEnabled(bar));
        // The focused editor's caption stays readable above the editor's box.
        auto *caption = record->findChild<QLabel *>(QStringLiteral("lblColumnName_%1").arg(nameID));
        QVERIFY(caption && caption->isVisible());
        QCOMPARE(caption->parentWidget()->childAt(caption->geometry().center()), caption);
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-edited"));

        // The bar's Save writes, the caption takes the new title without the mark, the list
        // shows the new name and the focus stays in the editor.
        QTest::mouseClick(bar->button(tbSaveOnly), Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 2")), QStringLiteral("Borealis North"));
        QCOMPARE(shownRecord(*window), record);
        QVERIFY(!record->isModified());
        QCOMPARE(selectedCaption(*window), QStringLiteral("Borealis North"));
        QVERIFY(saveGroupDisabled(bar));
        QCOMPARE(name->text(), QStringLiteral("Borealis North"));
        QCOMPARE(listed(list), (QStringList{QStringLiteral("Apollo"), QStringLiteral("Borealis North")}));
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-saved"));

        // New Project from the list: a new record tab with the catalog's defaults.
        window->tbDataBrowser()->TabControl()->setCurrentIndex(0);
        QCOMPARE(shownList(*window), list);
        bar->RefreshToolbarPermissions();
        QCOMPARE(bar->button(tbNewRecord)->text(), QStringLiteral("New Project"));
        QTest::mouseClick(bar->button(tbNewRecord), Qt::LeftButton);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 3);
        ucDataWindow *created = shownRecord(*window);
        QVERIFY(created);
        QCOMPARE(created->currentTask(), 4);
        QCOMPARE(selectedCaption(*window), QStringLiteral("New Project"));
        QLineEdit *budget = lineOf(created, fx.fieldID(P + QStringLiteral(".KC_Budget")));
        QVERIFY(budget);
        QCOMPARE(budget->text(), QStringLiteral("100"));
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-new"));

        // Typed and saved with Save & Close: the tab goes, the list shows the record.
        QLineEdit *newName = lineOf(created, nameID);
        QVERIFY(newName);
        typeInto(newName, QStringLiteral("Cassini"));
        QVERIFY(created->isModified());
        QCOMPARE(selectedCaption(*window), QStringLiteral("New Project *"));
        QVERIFY(saveGroupEnabled(bar));
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-new-typed"));
        QTest::mouseClick(bar->button(tbSaveAndClose), Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("SELECT KC_Budget FROM KT_Projects WHERE KC_Name = 'Cassini'")), QStringLiteral("100"));
        QCOMPARE(window->tbDataBrowser()->tabCount(), 2);
        const int cassini = stored(QStringLiteral("SELECT ID FROM KT_Projects WHERE KC_Name = 'Cassini'")).toInt();
        QVERIFY(cassini > 2);
        window->tbDataBrowser()->TabControl()->setCurrentIndex(0);
        QCOMPARE(shownList(*window), list);
        QVERIFY(rowOf(list, cassini) > 0);
        QCOMPARE(listed(list),
                 (QStringList{QStringLiteral("Apollo"), QStringLiteral("Borealis North"), QStringLiteral("Cassini")}));
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-new-saved"));

        // The new record opened again and deleted from the Data menu, the question answered Yes:
        // gone from the database, its tab closed, the list without it.
        window->OpenNewDataWindow(projects, cassini, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(selectedCaption(*window), QStringLiteral("Cassini"));
        QAction *deleteRecord = window->menuItem(QStringLiteral("mnuRecDelete"));
        QVERIFY2(deleteRecord, "the Data menu offers no Delete for the record");
        QCOMPARE(deleteRecord->text(), QStringLiteral("Delete Record..."));
        QVERIFY(deleteRecord->isEnabled());
        {
            PromptResponder prompts;
            prompts.answer(5); // No
            const QString itemName = projects->localName;
            projects->localName = QStringLiteral("Project & plan");
            bar->DeleteActiveDW();
            projects->localName = itemName;
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked()[0].title, QStringLiteral("Confirm permanent record deletion"));
            // A message shows "&" as it stands.
            QVERIFY2(prompts.asked()[0].message.contains(QStringLiteral("Record Type: \"Project & plan\"\n")),
                     qPrintable(prompts.asked()[0].message));
            QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM KT_Projects WHERE ID = %1").arg(cassini)), QStringLiteral("1"));
            QCOMPARE(window->tbDataBrowser()->tabCount(), 3);
            prompts.answer(4); // Yes
            deleteRecord->trigger();
            QCOMPARE(prompts.asked().size(), 2);
            QCOMPARE(prompts.pending(), 0);
        }
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM KT_Projects WHERE ID = %1").arg(cassini)), QStringLiteral("0"));
        QCOMPARE(window->tbDataBrowser()->tabCount(), 2);
        window->tbDataBrowser()->TabControl()->setCurrentIndex(0);
        QCOMPARE(shownList(*window), list);
        QCOMPARE(rowOf(list, cassini), 0);
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-deleted"));

        // Reload on the list shows what another hand wrote meanwhile.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET KC_Name = 'Apollo 11' WHERE ID = 1")}, nullptr));
        QTest::mouseClick(bar->button(tbReload), Qt::LeftButton);
        QCOMPARE(listed(list), (QStringList{QStringLiteral("Apollo 11"), QStringLiteral("Borealis North")}));
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-reloaded"));

        // Reload on the record tab reverts an edit to the last saved state.
        window->tbDataBrowser()->TabControl()->setCurrentIndex(1);
        QCOMPARE(shownRecord(*window), record);
        typeInto(name, QStringLiteral(" Star"));
        QVERIFY(record->isModified());
        QTest::mouseClick(bar->button(tbReload), Qt::LeftButton);
        QCOMPARE(shownRecord(*window), record);
        name = lineOf(record, nameID);
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Borealis North"));
        QVERIFY(!record->isModified());
        QCOMPARE(selectedCaption(*window), QStringLiteral("Borealis North"));
        QVERIFY(saveGroupDisabled(bar));
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-record-reloaded"));

        window->CloseAllDataTabs(true, 0);
    }

    // A change notice reloads the list tabs that list the catalog or show a many-to-one field
    // pointing to it, and no other.
    void listTabsFollowChanges()
    {
        DataWindowFixture fx;
        QVERIFY(build(fx));
        auto window = shownWindow();
        window->ReloadTreeView();
        window->OpenNewDataTable(fx.catalog(QStringLiteral("KT_Tasks")), 0);
        ucDataTable *tasks = shownList(*window);
        QVERIFY(tasks);
        const auto shows = [tasks](const QString &text) {
            FlexGrid *grid = tasks->gridControl();
            for (int row = 1; row < grid->Rows(); ++row) {
                for (int col = 0; col < grid->Cols(); ++col) {
                    if (grid->TextMatrix(row, col) == text)
                        return true;
                }
            }
            return false;
        };
        QVERIFY(shows(QStringLiteral("Apollo")));
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET KC_Name = 'Artemis' WHERE ID = 1"),
                                     QStringLiteral("UPDATE KT_Tasks SET KC_Title = 'Draft' WHERE ID = 1")},
                                    nullptr));
        // Clients: the tasks neither list nor point to them.
        window->NotifyDataObjectsOnChange(fx.catalog(QStringLiteral("KT_Clients")), 0);
        QVERIFY(shows(QStringLiteral("Design")));
        // Projects: the tasks' Project field points to them.
        window->NotifyDataObjectsOnChange(fx.catalog(P), 1);
        QVERIFY(shows(QStringLiteral("Artemis")));
        QVERIFY(shows(QStringLiteral("Draft")));
        QVERIFY(!shows(QStringLiteral("Apollo")));
        window->CloseAllDataTabs(true, 0);
    }

    // A save made while a related list of the record is shown: the record counts as saved
    // (no mark, Save disabled) and the list stays shown.
    void saveWithRelatedListShown()
    {
        DataWindowFixture fx;
        QVERIFY(build(fx));
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        QApplication::setActiveWindow(window.get());
        ucToolBar *bar = window->uctToolBar();
        window->ReloadTreeView();
        bool modal = false;
        window->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
        ucDataWindow *record = shownRecord(*window);
        QVERIFY(record);
        QLineEdit *name = lineOf(record, fx.fieldID(P + QStringLiteral(".KC_Name")));
        QVERIFY(name);
        typeInto(name, QStringLiteral(" II"));
        record->uctSideMenu_Click(fx.tasksMenuID());
        QVERIFY(record->relatedList(fx.tasksMenuID()));
        bar->RefreshToolbarPermissions();
        QCOMPARE(selectedCaption(*window), QStringLiteral("Apollo *"));
        QVERIFY(bar->button(tbSaveOnly)->isEnabled());
        QCOMPARE(bar->SaveActiveDW(), 1);
        QCOMPARE(stored(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 1")), QStringLiteral("Apollo II"));
        QVERIFY(!record->isModified());
        QCOMPARE(selectedCaption(*window), QStringLiteral("Apollo II"));
        QVERIFY(saveGroupDisabled(bar));
        QCOMPARE(record->activeMenuIndex(), fx.tasksMenuID());
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("records-saved-related-list"));
        window->CloseAllDataTabs(true, 0);
    }
};

QV_TEST_MAIN(tst_mainwindow_records)
#include "tst_mainwindow_records.moc"
