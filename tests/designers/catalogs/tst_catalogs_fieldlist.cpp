// The field list through its real widgets (offscreen) on the projects of ProjectsFixture: the
// rows and count, the system fields, the Form View button by relationship kind, header sorting,
// rename and the refused deletion of a lookup field. Screenshots under
// build/screenshots/designers/.

#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "designers/catalogs/frmDBColumnList.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "designers/views/frmDBViewList.h"
#include "ui/ListSelection.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Fixes the picture group to "designers", so the tests pass only the window and a picture name.
void snap(QWidget *window, const QString &name)
{
    QvTest::snap(window, QStringLiteral("designers"), name);
}

// Finds a row by the field ID stored under Qt::UserRole in its first cell, not by its text, so the
// lookup still works after a rename or a new sort. A null result means the field is not listed,
// which the deletion test relies on.
QTreeWidgetItem *rowOf(QTreeWidget *list, int fieldID)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == fieldID)
            return list->topLevelItem(i);
    }
    return nullptr;
}

} // namespace

// Each test builds its own ProjectsFixture, opens the dialog on one catalog, presses the real
// buttons and then checks the rows or the model by field ID. The reply to a prompt or modal window
// is set up before the click that opens it, because the click does not return until that window is
// closed.
class tst_catalogs_fieldlist : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Set once in initTestCase and ends in a slash. It lies inside m_root, whose directory
    // QTemporaryDir removes when the test object goes.
    QString m_dataRoot;

private Q_SLOTS:
    // Qt Test runs this once before the other slots, so the global state set here is shared by all
    // of them. The mkpath call creates "data" and "db" in one step.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        FillGlobalTables();
    }

    // Qt Test pairs this slot with the test of the same name and runs that test once for each
    // engine row of the fixture.
    void rowsCountAndButtons_data() { ProjectsFixture::engineRows(); }
    void rowsCountAndButtons()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, engine, m_dataRoot);
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        frmDBColumnList list(tasks);
        list.show();
        QTreeWidget *rows = list.columnList();
        // Built from all columns of the catalog, not from the rows shown. That is why the same
        // text is expected again after the switch to the built-in fields.
        const QString count = QString::number(tasks->dbColsByID.Count()) + QStringLiteral(" of 255 fields");
        QCOMPARE(list.countLabel()->text(), count);
        QVERIFY(list.header()->text().startsWith(QLatin1String("Field List for Catalog \"")));
        // The first row must be selected without any click. With nothing selected, value(0) gives
        // null and the comparison fails instead of reading past the end.
        QCOMPARE(rows->selectedItems().value(0), rows->topLevelItem(0));
        // Sorted by name, ascending.
        for (int i = 1; i < rows->topLevelItemCount(); ++i)
            QVERIFY(rows->topLevelItem(i - 1)->text(0) <= rows->topLevelItem(i)->text(0));

        const int project = fx.fieldID(QStringLiteral("KT_Tasks.KC_Project"));
        QTreeWidgetItem *projectRow = rowOf(rows, project);
        QVERIFY(projectRow);
        QCOMPARE(projectRow->text(1), QStringLiteral("Many to 1 Relationship"));
        // A many-to-one field is a user field without an inline list: it can be deleted, but Form
        // View stays off.
        rows->setCurrentItem(projectRow);
        QVERIFY(!list.button(QStringLiteral("cmdXColumnView"))->isEnabled());
        QVERIFY(list.button(QStringLiteral("cmdDropColumn"))->isEnabled());
        snap(&list, QStringLiteral("field-list"));

        // Built-in fields: red, empty last cells, no delete; the count stays.
        list.showSystem()->click();
        // Guards the lines below, since topLevelItem(0) would be null in an empty list.
        QVERIFY(rows->topLevelItemCount() > 0);
        QCOMPARE(rows->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
        QCOMPARE(rows->topLevelItem(0)->text(3), QString());
        QVERIFY(!list.button(QStringLiteral("cmdDropColumn"))->isEnabled());
        QCOMPARE(list.countLabel()->text(), count);
        snap(&list, QStringLiteral("field-list-system"));
        list.reject();

        // A one-to-many and a many-to-many field show as inline lists: Form View is offered.
        frmDBColumnList projects(fx.catalog(QStringLiteral("KT_Projects")));
        projects.show();
        // The names stay plain char pointers so that QVERIFY2 can print the field that failed.
        for (const char *field : {"KT_Projects.KC_Tasks", "KT_Projects.KC_Tags"}) {
            QTreeWidgetItem *row = rowOf(projects.columnList(), fx.fieldID(QLatin1String(field)));
            QVERIFY(row);
            projects.columnList()->setCurrentItem(row);
            QVERIFY2(projects.button(QStringLiteral("cmdXColumnView"))->isEnabled(), field);
        }
        projects.reject();
    }

    // SortByColumn counts columns from 1, while text() counts cells from 0. The list opens sorted
    // by name ascending, so the first call on column 1 reverses it to descending; column 2 is then
    // new and starts ascending.
    void headerSorting()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        frmDBColumnList list(fx.catalog(QStringLiteral("KT_Tasks")));
        list.show();
        QTreeWidget *rows = list.columnList();
        list.SortByColumn(1);
        for (int i = 1; i < rows->topLevelItemCount(); ++i)
            QVERIFY(rows->topLevelItem(i - 1)->text(0) >= rows->topLevelItem(i)->text(0));
        list.SortByColumn(2);
        // Equal neighbours must pass here, because several fields can share one type text.
        for (int i = 1; i < rows->topLevelItemCount(); ++i)
            QVERIFY(rows->topLevelItem(i - 1)->text(1) <= rows->topLevelItem(i)->text(1));
        list.reject();
    }

    void renameKeepsTheSelection()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        PromptResponder prompts;
        frmDBColumnList list(fx.catalog(QStringLiteral("KT_Tasks")));
        list.show();
        // The ID is kept because the name is about to change; it is what ties the row, the
        // selection and the model together.
        const int hours = fx.fieldID(QStringLiteral("KT_Tasks.KC_Hours"));
        list.columnList()->setCurrentItem(rowOf(list.columnList(), hours));
        prompts.answer(ibrOkValue, QStringLiteral("Effort"));
        list.button(QStringLiteral("cmdRenameColumn"))->click();
        QCOMPARE(list.GetSelectedColumn()->ID, hours);
        QCOMPARE(list.columnList()->selectedItems().value(0)->text(0), QStringLiteral("Effort"));
        // Cancel changes nothing.
        prompts.answer(ibrCancel);
        list.button(QStringLiteral("cmdRenameColumn"))->click();
        // Reads the model instead of the row. "Effort" is the result of the first rename, so the
        // cancelled one must have left it alone.
        QCOMPARE(GetColumnByID(hours, false)->colLocalName, QStringLiteral("Effort"));
        list.reject();
    }

    // A rename that moves the field in the sorted rows keeps the row shown at the top.
    void renameKeepsTheTopRow()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        PromptResponder prompts;
        frmDBColumnList list(fx.catalog(QStringLiteral("KT_Tasks")));
        list.show();
        QTreeWidget *rows = list.columnList();
        // Leaves room for the header and about four rows, so that the list has to scroll. With a
        // header of 20 pixels and rows of 17, the height is 20 + 4 * 17 + 4 = 92.
        rows->resize(rows->width(), rows->header()->height() + 4 * rows->sizeHintForRow(0) + 4);
        // Lets the event loop process the new size before the scroll positions are set.
        QTest::qWait(20);
        // Title, far down, selected; then the third row scrolled to the top.
        const int title = fx.fieldID(QStringLiteral("KT_Tasks.KC_Title"));
        // Selecting comes before scrolling, because making a row current can itself scroll the
        // list.
        rows->setCurrentItem(rowOf(rows, title));
        rows->scrollToItem(rows->topLevelItem(rows->topLevelItemCount() - 1));
        rows->scrollToItem(rows->topLevelItem(2), QAbstractItemView::PositionAtTop);
        // Point (0, 0) is in viewport coordinates, so it hits the topmost visible row. The next
        // check proves that the list has really scrolled away from its first row.
        QTreeWidgetItem *top = rows->itemAt(0, 0);
        QVERIFY(top && top != rows->topLevelItem(0));
        const int topID = top->data(0, Qt::UserRole).toInt();
        // The row at the top must not be the one renamed, or the test would follow a row that is
        // itself moving.
        QVERIFY(topID != title);
        // The new name sorts near the start, so the row goes from below the top row to above it. A
        // top row at index 2 then moves to index 3, and the scroll position has to follow it.
        prompts.answer(ibrOkValue, QStringLiteral("Aa Title"));
        list.button(QStringLiteral("cmdRenameColumn"))->click();
        QCOMPARE(rows->itemAt(0, 0)->data(0, Qt::UserRole).toInt(), topID);
        QCOMPARE(list.GetSelectedColumn()->ID, title);
        list.reject();
    }

    // Each field made through "Create New..." is listed; the last one made is handed back.
    void createHandsBackTheLastNewField()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        PromptResponder prompts;
        frmDBColumnList list(fx.catalog(QStringLiteral("KT_Tags")));
        list.show();
        // Zero stands for no field created yet.
        QCOMPARE(list.retNewFieldID, 0);
        QList<int> made;
        for (const QString &name : {QStringLiteral("Colour"), QStringLiteral("Remark")}) {
            // Set up anew for each click. The captured references stay valid because the click
            // returns only after the window is closed.
            QvTest::whenModal([&name, &made](QDialog *dialog) {
                auto *editor = qobject_cast<frmDBColumnProperties *>(dialog);
                // Any other window is closed at once so that the click can return; nothing is
                // added to the made list, and the size check after the loop fails.
                if (!editor) {
                    dialog->reject();
                    return;
                }
                QVERIFY(SelectListItemsByKey(editor->control<QComboBox>(QStringLiteral("cmbDataType")), 1));
                editor->control<QLineEdit>(QStringLiteral("txtColName"))->setText(name);
                editor->control<QPushButton>(QStringLiteral("cmdCreateNewUserColumn"))->click();
                made << editor->retNewFieldID;
                // Covers both outcomes: the editor may close itself after creating the field or
                // stay open.
                if (editor->isVisible())
                    editor->reject();
            });
            list.button(QStringLiteral("cmdCreateNewColumn"))->click();
        }
        QCOMPARE(made.size(), 2);
        QVERIFY(made.at(0) > 0 && made.at(1) > made.at(0));
        QCOMPARE(list.retNewFieldID, made.at(1));
        QVERIFY(rowOf(list.columnList(), made.at(0)) && rowOf(list.columnList(), made.at(1)));
        // A cancelled window leaves the last one standing.
        QvTest::whenModal([](QDialog *dialog) { dialog->reject(); });
        list.button(QStringLiteral("cmdCreateNewColumn"))->click();
        QCOMPARE(list.retNewFieldID, made.at(1));
        list.reject();
    }

    // "Form View..." of an inline-list relationship opens the views of that list.
    void formViewOpensTheViewList()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        frmDBColumnList list(fx.catalog(QStringLiteral("KT_Projects")));
        list.show();
        list.columnList()->setCurrentItem(rowOf(list.columnList(), fx.fieldID(QStringLiteral("KT_Projects.KC_Tasks"))));
        QVERIFY(list.button(QStringLiteral("cmdXColumnView"))->isEnabled());
        // Stays false if no window opens or if it is of another type. The handler rejects whatever
        // window appears, so the click cannot hang.
        bool viewList = false;
        QvTest::whenModal([&viewList](QDialog *dialog) {
            viewList = qobject_cast<frmDBViewList *>(dialog) != nullptr;
            dialog->reject();
        });
        list.button(QStringLiteral("cmdXColumnView"))->click();
        QVERIFY(viewList);
        list.reject();
    }

    void deleteAsksAndSelectsTheFirstRow_data() { ProjectsFixture::engineRows(); }
    // Goes through both answers on one field: No first, while the field still exists, then Yes.
    void deleteAsksAndSelectsTheFirstRow()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, engine, m_dataRoot);
        PromptResponder prompts;
        frmDBColumnList list(fx.catalog(QStringLiteral("KT_Tasks")));
        list.show();
        const int qty = fx.fieldID(QStringLiteral("KT_Tasks.KC_Qty"));
        list.columnList()->setCurrentItem(rowOf(list.columnList(), qty));
        // No keeps the field.
        prompts.answer(ibrNo);
        list.button(QStringLiteral("cmdDropColumn"))->click();
        QCOMPARE(prompts.asked().size(), 1);
        // The default button is No, so confirming the prompt without choosing does not delete
        // data.
        QCOMPARE(prompts.asked().first().defaultButton, int(ibrNo));
        QVERIFY(prompts.asked().first().message.startsWith(QLatin1String("The field \"Qty\" and all data")));
        QVERIFY(rowOf(list.columnList(), qty));
        prompts.answer(ibrYes);
        list.button(QStringLiteral("cmdDropColumn"))->click();
        QVERIFY(!rowOf(list.columnList(), qty));
        // The row and the model are checked separately, since a row could vanish while the column
        // stayed.
        QVERIFY(!GetColumnByID(qty, false));
        // The deleted row held the selection, which must now pass to the first remaining row.
        QCOMPARE(list.columnList()->selectedItems().value(0), list.columnList()->topLevelItem(0));
        list.reject();
    }

    // The refusal comes only after the click, as a single message answered with OK. The field must
    // still be found in the model afterwards.
    void lookupFieldIsNotDeleted()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        PromptResponder prompts;
        frmDBColumnList list(fx.catalog(QStringLiteral("KT_Projects")));
        list.show();
        const int name = fx.fieldID(QStringLiteral("KT_Projects.KC_Name"));
        list.columnList()->setCurrentItem(rowOf(list.columnList(), name));
        prompts.answer(ibrOk);
        list.button(QStringLiteral("cmdDropColumn"))->click();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Delete Field"));
        QVERIFY(prompts.asked().first().message.contains(QLatin1String("is the lookup field of")));
        QVERIFY(GetColumnByID(name, false));
        list.reject();
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included below it.
QV_TEST_MAIN(tst_catalogs_fieldlist)
#include "tst_catalogs_fieldlist.moc"
