/*
 * Qt Test slots that fill design objects or drive designer windows, save, and then read the rows
 * back by SQL, so that the database and not only the objects in memory is checked. Each slot
 * builds its own ProjectsFixture, takes the KT_Tasks table from its catalog and changes that
 * table's design objects in place. Slots with a _data partner run per engine row, the others on
 * sqlite alone. The window tests queue their prompt answers before the call that asks, and the
 * failure tests compare the stored rows with the values of the last good save.
 */
#include "TestMain.h"

#include "CatalogBuilder.h"
#include "ProjectsFixture.h"
#include "TestPg.h"

#include "common/StatusCode.h"
#include "designers/forms/FormDesignStore.h"
#include "designers/forms/FormDesignerRules.h"
#include "designers/forms/FormDrawingFactory.h"
#include "designers/forms/ToolboxStore.h"
#include "designers/forms/FormTabSet.h"
#include "designers/forms/frmDBFormTabManager.h"
#include "designers/forms/frmDBToolbarDesigner.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "WindowShots.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/DialogRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The stores of the form and tool box designers on both engines: the whole record form in one
// transaction, the tool box with its catalog flags, and failures that leave the database as it
// was; the tool box designer window driven through its controls.
class DesignersFormsStoreTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The result comes back as text, so numeric columns are turned into int before they are
    // compared.
    static QString value(const QString &sql) { return CatalogBuilder::value(sql); }

    // A design object made in a designer, listed in the catalog until the test ends.
    struct Added
    {
        // Not owned: the table comes from the fixture, so an Added has to be declared after the
        // fixture in order to be destroyed before it.
        dbTable *table = nullptr;
        std::unique_ptr<dbDesObject> object;
        // The body reads the ID through the member, because the parameter o is already null after
        // the move.
        Added(dbTable *t, std::unique_ptr<dbDesObject> o) : table(t), object(std::move(o))
        {
            table->dbDesignItemsByID.Add(object.get(), QString::number(object->ID));
        }
        // The destructor body runs before the members are destroyed, so the object is still there
        // to give its ID, and the catalog never holds a pointer to a deleted object.
        ~Added() { table->dbDesignItemsByID.RemoveByKey(QString::number(object->ID)); }
    };

// This has to be a macro: QVERIFY returns from the function it stands in, so here a failed build
// ends the test slot itself, while in a helper function the slot would carry on with an unbuilt
// fixture. The do/while wrapper makes it one statement that takes a semicolon.
#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY((fixture).build((engine), m_dir.path()));                                          \
    } while (false)

private slots:
    // Qt Test calls the slot with the _data suffix first and then runs the test once per row;
    // QFETCH reads the engine column of the current row.
    void formDesignStored_data() { TestPg::addEngineRows(); }
    // Three saves of the same form: a first one, a repeat that must not add rows, and one whose
    // writer fails for placements. The last one is judged against the values that the first two
    // left in the database.
    void formDesignStored()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        BUILD(fx, engine);
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        QVERIFY(tasks);
        const int tableID = tasks->ID;
        dbDesObject *title = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->designObject();
        QVERIFY(title);
        title->isVisible = true;
        title->formTabOrder = 1;
        // The ampersand shows that the name is stored as it stands, with a single &, unlike the
        // tab captions, where it is doubled.
        title->formTabName = QStringLiteral("R&D");
        title->posX = 750;
        title->posY = 825;
        FormDrawingFactory::Context context;
        context.tableID = tableID;
        context.tabName = QStringLiteral("R&D");
        // The 1095 given here is read back below as itemPosX, and the stored row must have a
        // positive ID.
        auto rectangle = FormDrawingFactory::MakeDrawing(dotRectangle, -1, 1095, context);
        rectangle->totWidth = 2250;
        rectangle->totHeight = 1125;
        // The sizes are set before this line because the move leaves rectangle null; from here on
        // the drawing is reached through added.object.
        Added added(tasks, std::move(rectangle));

        QString message;
        QCOMPARE(FormDesignStore::SaveFormDesign(*tasks, &message), int(statusDone));
        // Type 2 is left out because the placed fields, such as the title, have rows of that type
        // in the same table; what remains is the one rectangle.
        const QString drawings = QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desTableID = %1 "
                                                "AND displayLocation = 1 AND desObjectType <> 2")
                                     .arg(tableID);
        // QString::arg fills the lowest numbered marker, so the table ID goes into %1 here and %2
        // stays open for the column name. For example, rectRow.arg("totWidth") later gives SELECT
        // totWidth FROM and so on.
        const QString rectRow = QStringLiteral("SELECT %2 FROM KS_sysDesignObjects WHERE desTableID = %1 "
                                               "AND desObjectType = 22")
                                    .arg(tableID);
        const QString titleRow = QStringLiteral("SELECT %2 FROM KS_sysDesignObjects WHERE ID = %1").arg(title->ID);
        QCOMPARE(value(drawings), QStringLiteral("1"));
        QVERIFY(value(rectRow.arg("ID")).toInt() > 0);
        QCOMPARE(value(rectRow.arg("itemPosX")).toInt(), 1095);
        QCOMPARE(value(rectRow.arg("totWidth")).toInt(), 2250);
        QCOMPARE(value(titleRow.arg("itemPosY")).toInt(), 825);
        QCOMPARE(value(titleRow.arg("formTabName")), QStringLiteral("R&D"));
        QCOMPARE(value(titleRow.arg("isVisible")).toInt(), 1);

        // Saving again stores the drawing once more, not twice.
        QCOMPARE(FormDesignStore::SaveFormDesign(*tasks, &message), int(statusDone));
        QCOMPARE(value(drawings), QStringLiteral("1"));

        // A failing write of a placement rolls everything back, the deleted drawings included.
        title->posY = 1500;
        // Both objects now differ from their stored rows (1500 against 825, 3000 against 1095), so
        // a write that outlived the rollback would show up in the checks below.
        added.object->posX = 3000;
        // Only placements are refused; other objects are really written, so there can be work in
        // the transaction that has to be undone.
        const auto failing = [](dbDesObject &o) {
            return o.desObjectType == dotFieldPlacement ? int(statusDatabaseError) : o.WriteToDatabase();
        };
        // Cleared so that a text found after the call can only come from this save.
        message.clear();
        QVERIFY(FormDesignStore::SaveFormDesign(*tasks, &message, failing) != statusDone);
        QVERIFY(!message.isEmpty());
        QCOMPARE(value(drawings), QStringLiteral("1"));
        QCOMPARE(value(rectRow.arg("itemPosX")).toInt(), 1095);
        QCOMPARE(value(titleRow.arg("itemPosY")).toInt(), 825);
    }

    // The field list of a loaded catalog: by name, "-" and the relationship kind off the form,
    // the tab and the data type name on it.
    void fieldListRows_data() { TestPg::addEngineRows(); }
    // The rows are read twice, with the title off the form and then on tab "Main", to show that
    // they follow the current state of the design objects.
    void fieldListRows()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        BUILD(fx, engine);
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        dbColumn *titleField = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"));
        dbDesObject *title = titleField->designObject();
        title->isVisible = false;
        QList<FormDesignerRules::FieldRow> rows = FormDesignerRules::FieldRows(*tasks);
        QStringList names;
        for (const auto &row : rows)
            names.append(row.name);
        // A sorted copy is compared with the list as delivered, which checks the order without
        // fixing the fixture's field names here.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(names, sorted);
        QVERIFY(names.contains(QStringLiteral("Title")));
        // Captures rows by reference, so after rows is assigned anew further down the same lambda
        // searches the new list. An unknown name gives a default row, which makes the comparison
        // fail instead of reading past the list.
        auto rowOf = [&rows](const QString &name) {
            for (const auto &row : rows)
                if (row.name == name)
                    return row;
            return FormDesignerRules::FieldRow();
        };
        QCOMPARE(rowOf("Project").dataType, QStringLiteral("Nto1 relationship"));
        QCOMPARE(rowOf("Project").tab, QStringLiteral("-"));
        QCOMPARE(rowOf("Title").key, title->ID);
        title->isVisible = true;
        title->formTabOrder = 1;
        title->formTabName = QStringLiteral("Main");
        rows = FormDesignerRules::FieldRows(*tasks);
        QCOMPARE(rowOf("Title").tab, QStringLiteral("Main"));
        QCOMPARE(rowOf("Title").dataType, titleField->GetDataTypeName());
    }

    // Three new boxes (left, right, hidden left) made and arranged in the window, then saved.
    void toolboxDesignerSaves_data() { TestPg::addEngineRows(); }
    void toolboxDesignerSaves()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        BUILD(fx, engine);
        PromptResponder prompts;
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        const int tableID = tasks->ID;
        // Remembered before the window opens: the test touches only the search box setting, so the
        // stored view box flag must still have this value at the end.
        const bool viewBox = tasks->optShowViewBox;
        frmDBToolbarDesigner window(tasks);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.list()->count(), 0);
        QVERIFY(!window.control("cmdDeleteSelected")->isEnabled());
        QVERIFY(!window.control("fraProperties")->isEnabled());

        // A new box goes to the top of the list and becomes the one that the property controls
        // edit, which is why row 0 is checked after each creation.
        window.CreateStatsBoxCommand();
        QCOMPARE(window.list()->item(0)->text(), QStringLiteral("Stats-1"));
        QCOMPARE(qobject_cast<QLineEdit *>(window.control("txtBoxWidth"))->text(), QStringLiteral("80"));
        qobject_cast<QLineEdit *>(window.control("txtObjectLabel"))->setText(QStringLiteral("Hours"));
        // The blanks around the formula are there on purpose: the stored text is expected without
        // them.
        qobject_cast<QLineEdit *>(window.control("txtFormula"))->setText(QStringLiteral(" SUM(Hours) "));
        window.CreateStatsBoxCommand();
        QCOMPARE(window.list()->item(0)->text(), QStringLiteral("Stats-2"));
        auto *side = qobject_cast<QComboBox *>(window.control("cmbAlignment"));
        side->setCurrentIndex(1);
        // QComboBox sends activated only when a user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand to reach the code behind the choice.
        emit side->activated(1);
        // The box has moved to the right side and therefore below the left one: the rows are now
        // Hours, Stats-2. The next new box goes on top, which puts Stats-2 in row 2.
        QCOMPARE(window.list()->item(1)->text(), QStringLiteral("Stats-2"));
        window.CreateStatsBoxCommand();
        // A QCheckBox takes clicks only on its indicator and text. The default click point is the
        // middle of the widget, which can miss both when the widget is wider than its caption, so
        // a point near the left edge is given.
        QTest::mouseClick(qobject_cast<QCheckBox *>(window.control("chcInvisible")), Qt::LeftButton,
                          Qt::NoModifier, QPoint(4, 4));
        QCOMPARE(window.list()->item(0)->text(), QStringLiteral("Stats-3 (invisible)"));
        // A right box never moves above a left one.
        window.SelectListItemByID(window.list()->item(2)->data(Qt::UserRole).toInt());
        window.MoveUp();
        QCOMPARE(window.list()->currentRow(), 2);
        qobject_cast<QCheckBox *>(window.control("chcShowSearchBox"))->setChecked(true);
        QvTest::snap(&window, QStringLiteral("designers"), QStringLiteral("toolbox-designer-") + engine);
        const QStringList cut = QvTest::cutCaptions(&window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));

        QCOMPARE(window.SaveToolboxItems(), int(statusDone));
        // The table ID fills %1 and leaves %2 for the label, so one query text serves the three
        // boxes.
        const QString posX = QStringLiteral("SELECT itemPosX FROM KS_sysDesignObjects WHERE desTableID = %1 "
                                            "AND displayLocation = 7 AND labelText = '%2'")
                                 .arg(tableID);
        // The hidden box and the first visible left box are both stored at 1, so the hidden one
        // takes up no room in the row. The right box is told apart by a negative position.
        QCOMPARE(value(posX.arg("Stats-3")).toInt(), 1);
        QCOMPARE(value(posX.arg("Hours")).toInt(), 1);
        QVERIFY(value(posX.arg("Stats-2")).toInt() < 0);
        QCOMPARE(value(QStringLiteral("SELECT mathFormula FROM KS_sysDesignObjects WHERE labelText = 'Hours'")),
                 QStringLiteral("SUM(Hours)"));
        // substr counts from 1, so this reads characters 4 and 5 of the option set: first the
        // search box flag, which was just ticked, then the view box flag, which must be unchanged.
        // With the view box on, the result is "11", otherwise "10".
        QCOMPARE(value(QStringLiteral("SELECT substr(tblOptionSet, 4, 2) FROM KS_sysTables WHERE ID = %1").arg(tableID)),
                 viewBox ? QStringLiteral("11") : QStringLiteral("10"));
        QCOMPARE(prompts.unexpected(), 0);
    }

    // The command controller opens the tool box designer by its form name over the main window.
    void toolboxDesignerRegistered()
    {
        ProjectsFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        auto main = QvTest::shownWindow();
        QString seen;
        // Set up before the dialog is opened, because open returns only once the modal dialog has
        // closed, and the reject in this callback is what closes it.
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmDBToolbarDesigner"); },
                               [&seen, &main](QWidget *w) {
                                   // The title and the parent check are packed into one string and
                                   // compared after open returns, since a failing QCOMPARE in here
                                   // would leave only the lambda and not the test.
                                   seen = w->windowTitle() + QLatin1Char(':')
                                          + QString::number(w->parentWidget() == main.get());
                                   static_cast<QDialog *>(w)->reject();
                               });
        const DialogRegistry::Outcome outcome =
            DialogRegistry::open(QStringLiteral("frmDBToolbarDesigner"), main.get(),
                                 {{QStringLiteral("targetTable"), fx.catalog(QStringLiteral("KT_Tasks"))}});
        // Rejecting the dialog still counts as opened: the outcome tells that the name led to a
        // window, not that the user confirmed it.
        QVERIFY(outcome.opened);
        QCOMPARE(seen, QStringLiteral("Toolbar Designer:1"));
    }

    // The tab manager on a loaded catalog: Auto Sort writes keyboard orders at once; new,
    // renamed and moved tabs reach the items only on OK; a delete asks when the tab holds items,
    // and Cancel leaves the tabs as they were.
    void tabManager()
    {
        ProjectsFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        PromptResponder prompts;
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        // Puts a field on a tab at a given height and resets its keyboard order to 0, so that the
        // orders found after Auto Sort can only come from the sort.
        auto place = [&fx](const char *column, int tab, const QString &name, float y) {
            dbDesObject *o = fx.field(QStringLiteral("KT_Tasks"), QLatin1String(column))->designObject();
            o->isVisible = true;
            o->formTabOrder = tab;
            o->formTabName = name;
            o->posX = 750;
            o->posY = y;
            o->optTabNavOrder = 0;
            return o;
        };
        // The title is placed lower (900) than the hours (100), against the order of these calls,
        // so sorting by position must give hours 1 and title 2.
        dbDesObject *title = place("KC_Title", 1, "Main", 900);
        dbDesObject *hours = place("KC_Hours", 1, "Main", 100);
        dbDesObject *due = place("KC_Due", 2, "Dates", 100);
        // Declared outside the window scopes because both windows work on it: what the first one
        // applies is what the second one shows.
        FormTabSet tabs;
        tabs.Load(tasks->dbDesignItemsByID);
        {
            frmDBFormTabManager window(tasks, &tabs);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.tabList()->topLevelItemCount(), 2);
            window.SelectTabRow(0);
            QCOMPARE(window.fieldList()->topLevelItem(0)->text(0), QStringLiteral("Hours"));
            window.AutoSort();
            QCOMPARE(hours->optTabNavOrder, 1);
            QCOMPARE(title->optTabNavOrder, 2);
            // The answer is queued first because CreateTab asks for the name before it returns;
            // ibrOkValue carries the text to be typed.
            prompts.answer(ibrOkValue, QStringLiteral("R&D"));
            window.CreateTab();
            // Row 1 is "Dates", the tab that holds the due field. The tabs go from Main, Dates,
            // R&D to Main, When, R&D by the renaming, and to When, Main, R&D by the move up.
            window.SelectTabRow(1);
            prompts.answer(ibrOkValue, QStringLiteral("When"));
            window.RenameTab();
            window.MoveTab(true);
            window.SelectTabRow(0);
            QvTest::snap(&window, QStringLiteral("designers"), QStringLiteral("tab-manager"));
            const QStringList cut = QvTest::cutCaptions(&window);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
            window.Apply();
        }
        // The ampersand is doubled because Qt takes a single & in a caption as a shortcut mark.
        // The last caption is the spare entry for a new tab, numbered 4 after three real tabs; the
        // window does not list it, hence the count of 3 below.
        QCOMPARE(tabs.Captions(), (QStringList{"When", "Main", "R&&D", "New Tab (4)"}));
        // The due field was on tab 2 as "Dates" and follows its tab to the front under the new
        // name, while the title moves from 1 to 2 although its own tab was not touched.
        QCOMPARE(due->formTabOrder, 1);
        QCOMPARE(due->formTabName, QStringLiteral("When"));
        QCOMPARE(title->formTabOrder, 2);
        {
            // The second window deletes "When", which holds the due field: once with the question
            // cancelled, which leaves three tabs, and once confirmed, which leaves two.
            frmDBFormTabManager window(tasks, &tabs);
            window.show();
            window.SelectTabRow(0);
            prompts.answer(ibrCancel);
            window.DeleteTab();
            QCOMPARE(window.tabList()->topLevelItemCount(), 3);
            QVERIFY(prompts.asked().last().message.startsWith(QStringLiteral("Deleting the tab \"When\"")));
            prompts.answer(ibrOk);
            window.DeleteTab();
            QCOMPARE(window.tabList()->topLevelItemCount(), 2);
            // The confirmed deletion so far lives only in the window; rejecting drops it, so the
            // due field stays visible on tab 1.
            window.reject();
        }
        QVERIFY(due->isVisible);
        QCOMPARE(due->formTabOrder, 1);
        QCOMPARE(prompts.unexpected(), 0);
    }

    // A save that fails (the catalog row cannot be written) shows why, keeps the window open and
    // writes no box.
    void toolboxDesignerFailedSave()
    {
        ProjectsFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        PromptResponder prompts;
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        const QString boxes = QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desTableID = %1 "
                                             "AND displayLocation = 7")
                                  .arg(tasks->ID);
        frmDBToolbarDesigner window(tasks);
        window.show();
        window.CreateStatsBoxCommand();
        // Kept so that the name can be put back right after the failed save; the second save needs
        // it to succeed.
        const QString dbName = tasks->dbName;
        tasks->dbName = QStringLiteral("not plain");
        // Queued for the message that reports the failure; without an answer waiting, the save
        // would have nobody to close it.
        prompts.answer(ibrOk);
        QVERIFY(window.SaveToolboxItems() != statusDone);
        tasks->dbName = dbName;
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Toolbar Designer"));
        QVERIFY(window.isVisible());
        QCOMPARE(value(boxes), QStringLiteral("0"));
        // The same window saves again without the box being made anew, so the failed attempt must
        // have kept it as a pending new box. The count of 1 shows that it is then inserted once.
        QCOMPARE(window.SaveToolboxItems(), int(statusDone));
        QCOMPARE(value(boxes), QStringLiteral("1"));
    }

    void toolboxStored_data() { TestPg::addEngineRows(); }
    // Calls the store directly, without a window. The lists after the boxes are the IDs still in
    // the list and the IDs that are new; then come the search box and view box flags. The steps
    // are an insert of two boxes, a failing change and the same change again without the failure.
    void toolboxStored()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        BUILD(fx, engine);
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        QVERIFY(tasks);
        const int tableID = tasks->ID;
        dbDesObject *title = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->designObject();
        const int titleID = title->ID;
        const QString boxes = QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desTableID = %1 "
                                             "AND displayLocation = 7")
                                  .arg(tableID);
        const QString flags = QStringLiteral("SELECT substr(tblOptionSet, 4, 2) FROM KS_sysTables WHERE ID = %1").arg(tableID);

        // Builds a box by hand. The caller keeps ownership and hands plain pointers to the store,
        // so the returned unique_ptr has to live until the save is over.
        auto box = [tableID](int id, float posX, const QString &label) {
            auto o = std::make_unique<dbDesObject>();
            o->ID = id;
            o->desObjectType = dotStatisticsBox;
            o->parentTableID = tableID;
            o->dataObjectID = tableID;
            o->displayLocation = dlToolBox;
            o->isVisible = true;
            o->posX = posX;
            o->controlWidth = 1200;
            o->labelText = label;
            return o;
        };
        // A new box whose temporary identifier happens to name a stored row is still inserted.
        auto left = box(titleID, 1, QStringLiteral("Left"));
        auto right = box(10000002, -1001, QStringLiteral("Right"));
        QString message;
        QCOMPARE(ToolboxStore::SaveToolboxItems(*tasks, {left.get(), right.get()}, {titleID, 10000002},
                                                {titleID, 10000002}, true, false, &message),
                 int(statusDone));
        QCOMPARE(value(boxes), QStringLiteral("2"));
        // The title's own row still has type 2, so the box that borrowed its ID was inserted as a
        // row of its own and did not overwrite it.
        QCOMPARE(value(QStringLiteral("SELECT desObjectType FROM KS_sysDesignObjects WHERE ID = %1").arg(titleID)),
                 QStringLiteral("2"));
        QCOMPARE(value(flags), QStringLiteral("10"));
        // The temporary IDs are of no use after the insert, so the stored ones are looked up by
        // label.
        const int rightID = value(QStringLiteral("SELECT ID FROM KS_sysDesignObjects WHERE labelText = 'Right'")).toInt();
        const int leftID = value(QStringLiteral("SELECT ID FROM KS_sysDesignObjects WHERE labelText = 'Left'")).toInt();
        QVERIFY(rightID > 0 && leftID > 0);

        // Loaded boxes: the unlisted one is deleted, the listed one updated.
        auto storedLeft = box(leftID, 1, QStringLiteral("Left"));
        auto storedRight = box(rightID, -1001, QStringLiteral("Right"));
        // The stored width is 1200, so 2400 is the change by which a written update can be
        // recognised.
        storedLeft->controlWidth = 2400;
        // A failure rolls back the delete and the update and keeps the flags.
        ToolboxStore::Writers failing;
        // Only the write of the table row is replaced; the boxes still go through the default
        // writers, so there is real work to undo.
        failing.writeTable = [](dbTable &) { return int(statusDatabaseError); };
        QVERIFY(ToolboxStore::SaveToolboxItems(*tasks, {storedLeft.get(), storedRight.get()}, {leftID}, {}, false,
                                               true, &message, failing)
                != statusDone);
        QVERIFY(!message.isEmpty());
        // The call passed false for the search box, yet the object in memory still has the value
        // of the last good save, like the row in the database.
        QVERIFY(tasks->optShowSearchBox);
        QCOMPARE(value(boxes), QStringLiteral("2"));
        QCOMPARE(value(flags), QStringLiteral("10"));
        // The same call with the default writers: the right box is passed but missing from the
        // listed IDs, so it is deleted, the left one gets its new width, and the flags swap from
        // "10" to "01".
        QCOMPARE(ToolboxStore::SaveToolboxItems(*tasks, {storedLeft.get(), storedRight.get()}, {leftID}, {}, false,
                                                true, &message),
                 int(statusDone));
        QCOMPARE(value(boxes), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT controlWidth FROM KS_sysDesignObjects WHERE ID = %1").arg(leftID)),
                 QStringLiteral("2400"));
        QCOMPARE(value(flags), QStringLiteral("01"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included below, after the class it
// refers to; without that include the class's meta-object code would be missing at link time.
QV_TEST_MAIN(DesignersFormsStoreTest)
#include "tst_designers_forms_store.moc"
