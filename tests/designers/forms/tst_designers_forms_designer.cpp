/*
 * Checks that a form layout survives the whole path from the designer's canvas through the design
 * objects and the database to the record window or list that shows it. Tests build a catalog with
 * ProjectsFixture, change design items in memory or through a designer window, then read the
 * result back from the model, from KS_sysDesignObjects or from a newly built window. Answers to
 * prompts are queued, and callbacks for modal dialogs registered, before the call that opens them.
 * The current user, the global configuration and developer mode outlive a test, so a test that
 * changes them sets them back at its end.
 */
#include "TestMain.h"

#include "LanguageOrderRows.h"
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "TestPg.h"
#include "UserLocale.h"
#include "WindowShots.h"
#include "../../records/RecordListHost.h"

#include "common/AppRunning.h"
#include "common/DeveloperMode.h"
#include "common/StatusCode.h"
#include "data/model/dbDatabase.h"
#include "designers/forms/FormDesignerRules.h"
#include "designers/forms/frmDBFormDesigner.h"
#include "designers/forms/frmDBFormTabManager.h"
#include "designers/forms/frmDBToolbarDesigner.h"
#include "designers/surface/ucItemImage.h"
#include "designers/surface/ucItemPanel.h"
#include "common/GlobalConfig.h"
#include "records/editors/RecordFormItem.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/dataWindowHost.h"
#include "records/windows/ucDataWindow.h"
#include "records/windows/FormTabPanel.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/DialogRegistry.h"
#include "ui/ImageStore.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "records/editors/ucTextSimple.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOption>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The separate record window as a record window sees it: nothing to do.
class QuietHost : public dataWindowHost
{
public:
    void stateChange() override {}
    void focusChange() override {}
    void RefreshToolbarPermissions() override {}
    void CloseSelf() override {}
    void RefreshFormTitle() override {}
    void EnlargeToDataWindowOnDemand(dataWindowInterface *) override {}
    // Null, as this host has no icon label to offer; GetTabDataObject() below likewise has no tab
    // object.
    QLabel *picDWicon() const override { return nullptr; }
    bool bIsModalForm() const override { return false; }
    void SetStatusPanelText(const QString &) override {}
    // Together with the flags around it this answers as a separate window in use: not modal, not
    // the main window, enabled and active.
    bool isMainWindow() const override { return false; }
    bool isHostEnabled() const override { return true; }
    bool isActiveForm() const override { return true; }
    void RefreshTabCaption() override {}
    QWidget *GetTabDataObject() const override { return nullptr; }
    void closeDataBrowserTab(bool) override {}
};

// The record-form designer driven through its real controls on a loaded catalog of both
// engines: fields placed and dragged, drawings added and stacked, a second tab filled and
// renamed in the tab manager, the save and a second opening that shows the same form; the close
// question and a failing save; the tool box designer's boxes in a real record list.
class DesignersFormDesignerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QString value(const QString &sql) { return ProjectsFixture::value(sql); }

    // Every record-form item of the catalog off the form, in memory: a catalog without a form.
    static void takeOffForm(dbTable *table)
    {
        // Only the model changes here, nothing is written, so the database keeps its old placement
        // until a designer saves. Positions and sizes stay as they are; only the visibility and
        // the tab are cleared.
        for (dbDesObject *item : table->dbDesignItemsByID.items()) {
            if (item->displayLocation != dlRecordForm)
                continue;
            item->isVisible = false;
            item->formTabOrder = 0;
            item->formTabName.clear();
        }
    }

    // Sends one mouse event straight to the widget. sendEvent() returns after the handler has run,
    // so the caller can look at the result at once. `button` is the one that caused the event,
    // `held` the buttons down after it: a press has the left button in both, a move has no button
    // but the left one held, a release has the left button and nothing held.
    static void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Twips to pixels at 15 twips a pixel, rounded. Positions that are multiples of 15 convert
    // exactly, which lets the tests compare dragged positions without a tolerance.
    static QPoint px(double x, double y) { return QPoint(qRound(x / 15), qRound(y / 15)); }

    // Drags the item whose top left corner is at `from` so that it lands at `to` (twips).
    static void drag(ucItemPanel *canvas, QPointF from, QPointF to)
    {
        // The grab point lies 10 pixels right and 7 pixels down from the item's corner, so the
        // press lands inside the item. Added to both ends, it cancels out of the distance: from
        // (750, 750) to (4500, 300) the mouse goes from pixel (60, 57) to (310, 27), which is 3750
        // twips right and 450 up.
        const QPointF grab(150, 105);
        mouse(canvas, QEvent::MouseButtonPress, px(from.x() + grab.x(), from.y() + grab.y()), Qt::LeftButton,
              Qt::LeftButton);
        mouse(canvas, QEvent::MouseMove, px(to.x() + grab.x(), to.y() + grab.y()), Qt::NoButton, Qt::LeftButton);
        mouse(canvas, QEvent::MouseButtonRelease, px(to.x() + grab.x(), to.y() + grab.y()), Qt::LeftButton,
              Qt::NoButton);
    }

    // The canvas of each real tab, nothing selected.
    static QList<QImage> renders(frmDBFormDesigner &window)
    {
        QList<QImage> images;
        // SelectFormTab() counts from 1, and the loop stops before the last tab, the empty one
        // kept for new items. With General, Details and New Tab (3) it gives two images.
        for (int tab = 1; tab < window.tabs().Count(); ++tab) {
            window.SelectFormTab(tab);
            window.canvas()->UnselectAllFormItems();
            images << window.canvas()->grab().toImage();
        }
        // Callers rely on the first tab being on the canvas afterwards, with nothing selected on
        // the last tab drawn.
        window.SelectFormTab(1);
        return images;
    }

    // Finds a drawing by its kind, for use once a save has replaced the temporary identifier it
    // was created under. It returns the first match, so it suits a form with one drawing of the
    // kind, and null when there is none.
    static dbDesObject *drawingOf(dbTable *table, int kind)
    {
        for (dbDesObject *item : table->dbDesignItemsByID.items())
            if (item->displayLocation == dlRecordForm && item->desObjectType == kind)
                return item;
        return nullptr;
    }

// A macro and not a function, because QVERIFY returns from the function it stands in: inside a
// helper it would end the helper and let the test run on without a catalog. The do/while makes it
// one statement. The catalog is built in m_dir, and the PostgreSQL requirement is checked only for
// rows of that engine.
#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY((fixture).build((engine), m_dir.path()));                                          \
    } while (false)

private slots:
    // Qt Test runs this once before the first test. The drag and resize images are put into the
    // 16-pixel store under their bare names.
    void initTestCase()
    {
        setAppRunning(true);
        for (const char *icon : {"drag", "resizeH", "resizeV", "resizeNWSE", "resizeNESW"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    void formDesignerSession_data() { TestPg::addEngineRows(); }
    // One long session, because the later parts need what the earlier ones leave behind: the first
    // window's layout is what the stored rows, the second window and the record window are
    // compared with.
    void formDesignerSession()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        BUILD(fx, engine);
        PromptResponder prompts;
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        takeOffForm(tasks);
        // Looks the placement up anew on each call. The design is reloaded after the first window,
        // so a pointer taken before that must not be used later; the identifiers below are kept as
        // numbers for the same reason.
        auto placement = [&fx](const char *column) {
            return fx.field(QStringLiteral("KT_Tasks"), QLatin1String(column))->designObject();
        };
        const int titleID = placement("KC_Title")->ID;
        const int hoursID = placement("KC_Hours")->ID;
        const int dueID = placement("KC_Due")->ID;
        const int qtyID = placement("KC_Qty")->ID;
        const int stateID = placement("KC_State")->ID;
        // Declared outside the block so that the images outlive the first window and can be
        // compared with the second one's.
        QList<QImage> firstRenders;
        {
            frmDBFormDesigner window(tasks);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.windowTitle(), QStringLiteral("Form Designer - %1 Form").arg(tasks->getItemName(false)));
            // Even a table with nothing on its form opens with General and one empty tab to extend
            // it.
            QCOMPARE(window.tabs().Captions(), (QStringList{"General", "New Tab (2)"}));
            QCOMPARE(window.tabStrip()->tabCaption(1), QStringLiteral("New Tab (2)"));
            QCOMPARE(window.canvas()->clFormItems.Count(), 0);
            QCOMPARE(window.button("cmdItemAdd")->text(), QStringLiteral("Insert"));
            QVERIFY(window.fieldList()->topLevelItemCount() > 5);
            QVERIFY(window.fieldList()->currentItem());

            // Three fields cascade from 750 twips; a placed field cannot be inserted again.
            for (int id : {titleID, hoursID, dueID}) {
                // ItemAdd() works on the current row of the list, so the row is chosen first. The
                // new item becomes the canvas selection, under the identifier of its design
                // object.
                window.ClickFieldRow(id);
                QVERIFY(window.button("cmdItemAdd")->isEnabled());
                window.ItemAdd();
                QCOMPARE(window.canvas()->selectedItemID, id);
            }
            QCOMPARE(QPointF(placement("KC_Title")->posX, placement("KC_Title")->posY), QPointF(750, 750));
            // Each new item is 345 twips further right and down than the one before: 750, 1095 for
            // the second, 1440 for the third and 1785 for the rectangle added later.
            QCOMPARE(placement("KC_Hours")->posX, 1095.0f);
            QCOMPARE(placement("KC_Due")->posY, 1440.0f);
            QCOMPARE(placement("KC_Due")->formTabName, QStringLiteral("General"));
            window.ClickFieldRow(titleID);
            QVERIFY(!window.button("cmdItemAdd")->isEnabled());
            // The second column of the list names the tab a field stands on.
            QCOMPARE(window.fieldList()->currentItem()->text(1), QStringLiteral("General"));
            QVERIFY(window.bIsModified());

            // Dragged onto the grid with the mouse.
            drag(window.canvas(), QPointF(750, 750), QPointF(4500, 300));
            // Brings the canvas positions into the design objects, which the next check reads.
            window.SaveItemsOnActiveTabToMemory();
            QCOMPARE(QPointF(placement("KC_Title")->posX, placement("KC_Title")->posY), QPointF(4500, 300));

            // A rectangle and a label with temporary identifiers, on the next cascade steps.
            window.ClickDrawingRow(dotRectangle);
            QCOMPARE(window.button("cmdItemAdd")->text(), QStringLiteral("Add"));
            QCOMPARE(window.button("cmdItemRemove")->text(), QStringLiteral("Delete"));
            // Choosing a kind of drawing clears the canvas selection; 0 stands for no selected
            // item.
            QVERIFY(window.canvas()->selectedItemID == 0);
            window.ItemAdd();
            // New drawings get negative identifiers counting down from -1 until they are saved.
            // The maps are keyed by the identifier as text, hence "-1" here and "-2" for the
            // label.
            dbDesObject *rectangle = allDesObjectsByID().value(QStringLiteral("-1"));
            QVERIFY(rectangle);
            QCOMPARE(rectangle->posX, 1785.0f);
            QCOMPARE(window.canvas()->selectedItemID, -1);
            // Adding a label asks for its text, so the answer has to be waiting before ItemAdd()
            // is called.
            prompts.answer(ibrOkValue, QStringLiteral("Notes"));
            window.ClickDrawingRow(dotLabel);
            window.ItemAdd();
            dbDesObject *label = tasks->dbDesignItemsByID.value(QStringLiteral("-2"));
            QVERIFY(label);
            QCOMPARE(label->labelText, QStringLiteral("Notes"));
            QCOMPARE(prompts.asked().last().title, QStringLiteral("Add Label"));

            // Brought to the front, the rectangle still lies below the fields and the label.
            window.canvas()->SelectFormItem(-1);
            window.ItemToFront();
            for (int id : {titleID, hoursID, dueID, -2})
                QVERIFY(rectangle->optZorder < allDesObjectsByID().value(QString::number(id))->optZorder);

            // Two fields on the extra tab make it real and append the next one.
            window.SelectFormTab(2);
            QCOMPARE(window.canvas()->clFormItems.Count(), 0);
            for (int id : {qtyID, stateID}) {
                window.ClickFieldRow(id);
                window.ItemAdd();
            }
            QCOMPARE(window.tabs().Captions(), (QStringList{"General", "New Tab (2)", "New Tab (3)"}));
            QCOMPARE(placement("KC_Qty")->formTabName, QStringLiteral("New Tab (2)"));
            // KC_State was added after KC_Qty; the move puts it first by position, so the sorting
            // in the tab manager below has an order to change. Its present position is read from
            // the design object as the start of the drag.
            drag(window.canvas(), QPointF(placement("KC_State")->posX, placement("KC_State")->posY),
                 QPointF(600, 300));

            // Selecting a field of another tab goes to that tab.
            window.ClickFieldRow(hoursID);
            QCOMPARE(window.tabStrip()->selectedTab(), 0);
            QCOMPARE(window.canvas()->selectedItemID, hoursID);
            // The position of the drag on the other tab is in the design object by now, although
            // SaveItemsOnActiveTabToMemory() was not called for it here.
            QCOMPARE(placement("KC_State")->posY, 300.0f);

            // The tab manager renames the second tab and sorts its keyboard order by position.
            bool managed = false;
            // Registered before OpenTabManager(), which does not return until the dialog is
            // closed. Any other dialog is rejected so that the test fails on `managed` and does
            // not wait for ever.
            QvTest::whenModal([&](QDialog *dialog) {
                auto *manager = qobject_cast<frmDBFormTabManager *>(dialog);
                if (!manager) {
                    dialog->reject();
                    return;
                }
                // Rows count from 0, so this is the second tab, still called New Tab (2). The new
                // name is asked for in a prompt, so its answer is queued before RenameTab().
                manager->SelectTabRow(1);
                prompts.answer(ibrOkValue, QStringLiteral("Details"));
                manager->RenameTab();
                manager->AutoSort();
                manager->Apply();
                managed = true;
            });
            window.OpenTabManager();
            QVERIFY(managed);
            QCOMPARE(window.tabs().Captions(), (QStringList{"General", "Details", "New Tab (3)"}));
            QCOMPARE(window.tabStrip()->tabCaption(1), QStringLiteral("Details"));
            // Renaming must reach the fields on the tab as well, since each placement holds the
            // tab's name and not a reference to it.
            QCOMPARE(placement("KC_Qty")->formTabName, QStringLiteral("Details"));
            // Sorted by position, KC_State at 300 twips from the top comes before KC_Qty, though
            // it was inserted second.
            QCOMPARE(placement("KC_State")->optTabNavOrder, 1);
            QCOMPARE(placement("KC_Qty")->optTabNavOrder, 2);

            // Puts the window in a fixed state for the picture: the first tab, with one field
            // selected and the buttons matching it.
            window.SelectFormTab(1);
            window.canvas()->SelectFormItem(hoursID);
            window.RefreshControlStates();
            QvTest::snap(&window, QStringLiteral("designers"), QStringLiteral("form-designer-") + engine);
            const QStringList cut = QvTest::cutCaptions(&window);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
            // Taken before the save, because a successful save hides the window.
            firstRenders = renders(window);
            QCOMPARE(firstRenders.size(), 2);

            QCOMPARE(window.SaveToDBexit(), int(statusDone));
            QVERIFY(!window.isVisible());
            QVERIFY(!window.bIsModified());
        }

        // Stored: positions, tabs, keyboard order and the drawings with real identifiers.
        const QString row = QStringLiteral("SELECT %2 FROM KS_sysDesignObjects WHERE ID = %1");
        QCOMPARE(value(row.arg(titleID).arg("itemPosX")).toInt(), 4500);
        QCOMPARE(value(row.arg(titleID).arg("itemPosY")).toInt(), 300);
        QCOMPARE(value(row.arg(qtyID).arg("formTabName")), QStringLiteral("Details"));
        QCOMPARE(value(row.arg(hoursID).arg("formTabName")), QStringLiteral("General"));
        // The two rows are the rectangle and the label. ID > 0 leaves out a row stored under a
        // temporary identifier, so such a row would lower the count and fail the check.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desTableID = %1 AND "
                                      "displayLocation = 1 AND desObjectType <> 2 AND ID > 0")
                           .arg(tasks->ID)),
                 QStringLiteral("2"));
        // The unload reloaded the design: the drawings carry their stored identifiers.
        dbDesObject *rectangle = drawingOf(tasks, dotRectangle);
        dbDesObject *label = drawingOf(tasks, dotLabel);
        QVERIFY(rectangle && label);
        QVERIFY(rectangle->ID > 0 && label->ID > 0);
        QCOMPARE(label->labelText, QStringLiteral("Notes"));
        QVERIFY(rectangle->optZorder < label->optZorder);
        QCOMPARE(placement("KC_State")->optTabNavOrder, 1);
        QCOMPARE(placement("KC_Qty")->formTabOrder, 2);

        // A second opening shows the same tabs and draws each of them as the first did.
        QRectF labelBox, rectangleBox;
        {
            frmDBFormDesigner again(tasks);
            again.show();
            QVERIFY(QTest::qWaitForWindowExposed(&again));
            QCOMPARE(again.tabs().Captions(), (QStringList{"General", "Details", "New Tab (3)"}));
            // Three fields, the rectangle and the label on General; the two fields on Details are
            // not on the canvas now.
            QCOMPARE(again.canvas()->clFormItems.Count(), 5);
            const QList<QImage> second = renders(again);
            QCOMPARE(second.size(), firstRenders.size());
            // Compared pixel for pixel, so a shift of one pixel, another stacking order or a
            // leftover selection mark in either image fails the test.
            for (int i = 0; i < second.size(); ++i)
                QVERIFY2(second.at(i) == firstRenders.at(i), qPrintable(QStringLiteral("tab %1").arg(i + 1)));
            // renders() has gone back to the first tab, which holds both drawings, so they are on
            // the canvas here. The boxes are copied out because the items belong to a window that
            // ends with this block.
            for (ucItemImage *item : again.canvas()->clFormItems.items()) {
                if (item->designObjectID == label->ID)
                    labelBox = item->geometry();
                else if (item->designObjectID == rectangle->ID)
                    rectangleBox = item->geometry();
            }
            again.reject();
            QVERIFY(!again.isVisible());
        }
        // A default QRectF is empty, so this also fails when the loop above did not meet one of
        // the drawings.
        QVERIFY(!labelBox.isEmpty() && !rectangleBox.isEmpty());

        // The record window shows the form as designed: its tabs, the label on the designer's
        // box, the rectangle within half its border of it, and the keyboard order of tab 2.
        const int qtyField = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Qty"))->ID;
        const int stateField = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_State"))->ID;
        // The record window takes its colours from the user's preferences, which the fixture
        // leaves at 0 (black).
        dbUser &user = currentUser();
        // Kept so that they can be put back after the loop, as the user object is shared by the
        // whole program.
        const int panelColour = user.prefBackColorDataPanel;
        const int inputColour = user.prefBackColorDataInput;
        user.prefBackColorDataPanel = 15790320;
        user.prefBackColorDataInput = 16777215;
        // The expected boxes are the same in both passes: the alignment of field labels must not
        // move the drawings.
        for (int alignment : {0, 2}) {
            globalConfig().formLabelAlignment = alignment;
            // Declared before the record window and so destroyed after it, which keeps the host
            // pointer valid for the window's whole life.
            QuietHost host;
            ucDataWindow record;
            record.setHost(&host);
            record.resize(1000, 700);
            record.InitializeDataWindow(tasks, 6, 1);
            record.ReloadDataWindow(1, -1, false);
            record.show();
            // The designer listed three tabs; the empty one for new items does not appear on the
            // record form.
            QCOMPARE(record.tabCount(), 2);
            QCOMPARE(record.tabCaption(0), QStringLiteral("General"));
            QCOMPARE(record.tabCaption(1), QStringLiteral("Details"));
            QVERIFY(record.drawing(label->ID) && record.drawing(rectangle->ID));
            QCOMPARE(record.twipsGeometry(record.drawing(label->ID)), labelBox);
            const QRectF drawn = record.twipsGeometry(record.drawing(rectangle->ID));
            // Each difference is measured inwards from the designer's box, so a negative one means
            // the drawing sticks out. The limit of 7.5 twips is half a pixel: for a box starting
            // at 1785, a left edge at 1792.5 passes, while 1784 gives -1 and fails.
            for (double edge : {drawn.left() - rectangleBox.left(), rectangleBox.right() - drawn.right(),
                                drawn.top() - rectangleBox.top(), rectangleBox.bottom() - drawn.bottom()})
                QVERIFY2(edge >= 0 && edge <= 7.5, qPrintable(QString::number(edge)));
            const QList<RecordFormItem *> order = record.keyboardOrder();
            const qsizetype state = order.indexOf(record.panelItem(stateField));
            const qsizetype qty = order.indexOf(record.panelItem(qtyField));
            // indexOf() gives -1 for a missing item, and -1 would pass as "before" in the next
            // check, so both have to be found first.
            QVERIFY(state >= 0 && qty >= 0);
            QVERIFY(state < qty);
            QvTest::snap(&record, QStringLiteral("designers"),
                         QStringLiteral("designed-form-record-%1-%2").arg(alignment).arg(engine));
        }
        globalConfig().formLabelAlignment = 0;
        user.prefBackColorDataPanel = panelColour;
        user.prefBackColorDataInput = inputColour;
        // Counts prompts that had no answer waiting; one of them means the session asked something
        // the test did not foresee.
        QCOMPARE(prompts.unexpected(), 0);
    }

    // A date field the designer puts on the form gets a box the program sizes: the long date of
    // the user's language shows whole in it on the record form (a box the user sized stays).
    void newDateBoxShowsTheLongDateWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("Mittwoch, 25. September 2024");
        QTest::newRow("fr_FR") << QStringLiteral("fr_FR") << QStringLiteral("mercredi 25 septembre 2024");
    }
    void newDateBoxShowsTheLongDateWhole()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        // Held for the whole test, so that the designer's sizing of the box and the record form's
        // text use the same language.
        UserLocale language(locale);
        ProjectsFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        PromptResponder prompts;
        QString error;
        // Dates are stored as a number, year, month and day in a row: 20240925 is 25 September
        // 2024, a Wednesday, as the expected texts say. Record 1 is the one loaded below.
        QVERIFY2(ProjectsFixture::run({QStringLiteral("UPDATE KT_Tasks SET KC_Due = 20240925 WHERE ID = 1")}, &error),
                 qPrintable(error));
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        takeOffForm(tasks);
        // A field the form has not shown yet: no sizes of its own, the long date a new field shows.
        dbDesObject *due = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Due"))->designObject();
        // Zero sizes leave the size to the program. They are set before the designer opens, so
        // that adding the field is what gives the box its width.
        due->totWidth = due->totHeight = 0;
        due->controlWidth = 0;
        due->optDateFormat = 3;
        const int dueID = due->ID;
        {
            frmDBFormDesigner window(tasks);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.ClickFieldRow(dueID);
            window.ItemAdd();
            // The save ends the designer before the record window is built, so that window works
            // from the stored design.
            QCOMPARE(window.SaveToDBexit(), int(statusDone));
        }
        QuietHost host;
        ucDataWindow record;
        record.setHost(&host);
        record.resize(1000, 700);
        record.InitializeDataWindow(tasks, 6, 1);
        record.ReloadDataWindow(1, -1, false);
        record.show();
        QVERIFY(QTest::qWaitForWindowExposed(&record));
        // panelItem() takes the column's identifier; the edit to measure is a child of the widget
        // the item puts on the form.
        auto *box = record.panelItem(fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Due"))->ID)
                        ->formWidget()->findChild<QLineEdit *>();
        QVERIFY(box);
        QCOMPARE(box->text(), shown);
        // The text's room: the box's contents less the edit's own margin on either side.
        QStyleOptionFrame frame;
        // initFrom() fills only the general part of the option, so the frame width is asked from
        // the style and set by hand; the contents rectangle depends on it.
        frame.initFrom(box);
        frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
        // Two pixels come off each side for the margin QLineEdit keeps inside its contents: a
        // rectangle 250 pixels wide leaves 246 for text.
        const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box).adjusted(2, 0, -2, 0);
        // Checking box->text() alone is not enough, because a line edit returns its full text even
        // when part of it is out of sight. The width is measured in the box's own font.
        QVERIFY2(QFontMetrics(box->font()).horizontalAdvance(shown) <= room.width(),
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(QFontMetrics(box->font()).horizontalAdvance(shown)).arg(room.width())));
        QvTest::snap(&record, QStringLiteral("designers"), QStringLiteral("new-date-box-") + locale);
        QCOMPARE(prompts.unexpected(), 0);
    }

    // The close question: Cancel keeps the window and its edits, Yes with a failing save keeps
    // it open, No closes and drops the edits; no question in developer mode. A save made to
    // fail shows why, keeps the window open and writes nothing.
    void closeQuestionAndFailedSave()
    {
        ProjectsFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        PromptResponder prompts;
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        takeOffForm(tasks);
        const int titleID = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->designObject()->ID;
        // Joins both columns into one text, so a single comparison shows a change to either of
        // them.
        const QString stored = QStringLiteral("SELECT isVisible || '/' || itemPosX FROM KS_sysDesignObjects WHERE ID = %1")
                                   .arg(titleID);
        // Read after takeOffForm(), but that changed only the model, so this is still the
        // placement as the fixture stored it.
        const QString before = value(stored);
        {
            frmDBFormDesigner window(tasks);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.ClickFieldRow(titleID);
            window.ItemAdd();
            QVERIFY(window.bIsModified());

            // Replaces the step that writes one design object. Field placements report a database
            // error without being written; objects of other types are written as usual.
            window.setSaveWriter([](dbDesObject &o) {
                return o.desObjectType == dotFieldPlacement ? int(statusDatabaseError) : o.WriteToDatabase();
            });
            prompts.answer(ibrOk);
            QVERIFY(window.SaveToDBexit() != statusDone);
            QVERIFY(window.isVisible());
            QCOMPARE(prompts.asked().last().msgType, 2);
            QCOMPARE(value(stored), before);

            // This close brings up two prompts in turn: Yes to the question starts the save, and
            // OK dismisses the message about its failure. The answers are used in the order they
            // are queued.
            prompts.answer(ibrYes);
            prompts.answer(ibrOk);
            window.close();
            QVERIFY(window.isVisible());
            prompts.answer(ibrCancel);
            window.close();
            QVERIFY(window.isVisible());
            // Looked at after the Cancel round, because there the question is the last prompt; in
            // the round before, the failure message came after it.
            const PromptRequest question = prompts.asked().last();
            QCOMPARE(question.message, FormDesignerRules::CloseQuestion());
            QCOMPARE(question.title, QStringLiteral("Report Changed"));
            QCOMPARE(question.buttonSet, 3);
            QCOMPARE(question.defaultButton, int(ibrCancel));
            QVERIFY(window.bIsModified());

            // The edits are still unsaved after the failed save and the Cancel, so closing asks
            // once more.
            prompts.answer(ibrNo);
            window.close();
            QVERIFY(!window.isVisible());
        }
        QCOMPARE(value(stored), before);
        // No answer is left over, so each prompt the test prepared for did appear.
        QCOMPARE(prompts.pending(), 0);

        // Developer mode closes without asking, and the edits are lost.
        setDeveloperMode(true);
        // The number of prompts so far; it has to be the same after the window has closed in
        // developer mode.
        const int asked = int(prompts.asked().size());
        {
            frmDBFormDesigner window(tasks);
            window.show();
            window.ClickFieldRow(titleID);
            // Insert is enabled only for a field that is not on the form, so the field is added
            // only in that case.
            if (window.button("cmdItemAdd")->isEnabled())
                window.ItemAdd();
            window.close();
            QVERIFY(!window.isVisible());
        }
        setDeveloperMode(false);
        QCOMPARE(int(prompts.asked().size()), asked);
        QCOMPARE(value(stored), before);
        QCOMPARE(prompts.unexpected(), 0);
    }

    // The field list is in the user's language's alphabetical order, case ignored.
    void fieldListSortsByTheLanguage_data() { addLanguageOrderRows(); }
    void fieldListSortsByTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        ProjectsFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        const UserLocale user(locale);
        PromptResponder prompts;
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        // Each name of the data row goes to one of these columns by position, so a row may hold at
        // most five names.
        const char *columns[] = {"KC_Title", "KC_Hours", "KC_Due", "KC_Qty", "KC_State"};
        // Renamed in the model before the window is created, as the window fills its list from the
        // fields it finds then.
        for (int i = 0; i < names.size(); ++i)
            fx.field(QStringLiteral("KT_Tasks"), QLatin1String(columns[i]))->colLocalName = names.at(i);
        frmDBFormDesigner window(tasks);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList shown;
        // The table has other fields besides the renamed ones. They are skipped, and the remaining
        // names keep the order of the list, which is what gets compared.
        for (int i = 0; i < window.fieldList()->topLevelItemCount(); ++i) {
            const QString name = window.fieldList()->topLevelItem(i)->text(0);
            if (names.contains(name))
                shown << name;
        }
        QCOMPARE(shown, sorted);
        QvTest::snap(&window, QStringLiteral("designers"), QStringLiteral("form-designer-fields-") + locale);
        window.close();
    }

    // The command controller opens the form designer by its form name over the main window.
    void formDesignerRegistered()
    {
        ProjectsFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        auto main = QvTest::shownWindow();
        QString seen;
        // Set up before open(), which returns only after the callback has rejected the dialog. The
        // object name picks the designer out from other modal windows.
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmDBFormDesigner"); },
                               [&seen, &main](QWidget *w) {
                                   // Text and not a bool, to tell three results apart: "1" for the
                                   // right parent, "0" for another one, and no text when the
                                   // callback never ran.
                                   seen = QString::number(w->parentWidget() == main.get());
                                   static_cast<QDialog *>(w)->reject();
                               });
        const DialogRegistry::Outcome outcome =
            DialogRegistry::open(QStringLiteral("frmDBFormDesigner"), main.get(),
                                 {{QStringLiteral("targetTable"), fx.catalog(QStringLiteral("KT_Tasks"))}});
        QVERIFY(outcome.opened);
        QCOMPARE(seen, QStringLiteral("1"));
    }

    // The catalog tree's form-design command opens the designer over the main window; a field
    // placed and saved there is on the form after the command's model reload.
    void formDesignerFromMainWindow()
    {
        ProjectsFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        PromptResponder prompts;
        auto main = QvTest::shownWindow();
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        takeOffForm(tasks);
        const int tableID = tasks->ID;
        // Kept as numbers because the command reloads the model, after which the field and its
        // design object have to be looked up again.
        const int titleField = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->ID;
        const int titleID = fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Title"))->designObject()->ID;
        const bool allowed = currentUser().allowDBconfig;
        // Grants the user the right to configure the database for the command; the former value is
        // put back as soon as it returns.
        currentUser().allowDBconfig = true;
        bool saved = false;
        // The callback does its work while the command below waits on the modal designer. A
        // successful save closes the designer and lets the command go on to its reload; `saved`
        // stays false if the designer never appeared.
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmDBFormDesigner"); },
                               [&](QWidget *w) {
                                   auto *designer = qobject_cast<frmDBFormDesigner *>(w);
                                   designer->ClickFieldRow(titleID);
                                   designer->ItemAdd();
                                   saved = designer->SaveToDBexit() == statusDone;
                               });
        main->uctToolBar()->PopUpMenu_mnuTvCatDesignForm(tableID);
        currentUser().allowDBconfig = allowed;
        QVERIFY(saved);
        QCOMPARE(value(QStringLiteral("SELECT isVisible FROM KS_sysDesignObjects WHERE ID = %1").arg(titleID)).toInt(), 1);
        // Looked up again by identifier, so the checks see the field as reloaded and not the
        // object the designer worked on.
        const dbColumn *field = allColumnsByID().value(QString::number(titleField));
        QVERIFY(field && field->designObject());
        QVERIFY(field->designObject()->isVisible);
        QCOMPARE(field->designObject()->formTabName, QStringLiteral("General"));
        QCOMPARE(prompts.unexpected(), 0);
    }

    // Boxes saved by the tool box designer stand on their sides in a real record list of the
    // catalog after the opener's reload; the hidden one is not shown.
    void toolboxInRecordList_data() { TestPg::addEngineRows(); }
    void toolboxInRecordList()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        BUILD(fx, engine);
        PromptResponder prompts;
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        {
            frmDBToolbarDesigner window(tasks);
            window.show();
            // A new box becomes the one the controls edit, so the label, formula, side and
            // visibility set after each call belong to the box created last.
            window.CreateStatsBoxCommand();
            qobject_cast<QLineEdit *>(window.control("txtObjectLabel"))->setText(QStringLiteral("Hours"));
            qobject_cast<QLineEdit *>(window.control("txtFormula"))->setText(QStringLiteral("SUM(Hours)"));
            window.CreateStatsBoxCommand();
            qobject_cast<QLineEdit *>(window.control("txtObjectLabel"))->setText(QStringLiteral("Count"));
            auto *side = qobject_cast<QComboBox *>(window.control("cmbAlignment"));
            side->setCurrentIndex(1);
            // setCurrentIndex() does not emit activated(), which QComboBox sends only for a choice
            // made by the user, so the signal is sent by hand to stand for that choice.
            emit side->activated(1);
            window.CreateStatsBoxCommand();
            qobject_cast<QLineEdit *>(window.control("txtObjectLabel"))->setText(QStringLiteral("Hidden"));
            // click() and not setChecked(), so that clicked() is emitted as it is for a user.
            qobject_cast<QCheckBox *>(window.control("chcInvisible"))->click();
            QCOMPARE(window.SaveToolboxItems(), int(statusDone));
        }
        // Has to come before the boxes are looked up: the loop below needs the design objects with
        // their stored identifiers.
        currentDatabase().ReloadDesignObjects();
        // The boxes are told apart by their labels. 0 means not found, and the check after the
        // loop also refuses a temporary, negative identifier.
        int leftID = 0, rightID = 0, hiddenID = 0;
        for (dbDesObject *item : tasks->dbDesignItemsByID.items()) {
            if (item->desObjectType != dotStatisticsBox)
                continue;
            if (item->labelText == QLatin1String("Hours"))
                leftID = item->ID;
            else if (item->labelText == QLatin1String("Count"))
                rightID = item->ID;
            else if (item->labelText == QLatin1String("Hidden"))
                hiddenID = item->ID;
        }
        QVERIFY(leftID > 0 && rightID > 0 && hiddenID > 0);

        ListControllerDouble controller;
        RecordListHost form;
        form.resize(1000, 520);
        // Owned by the form as its child, so it is not deleted here.
        auto *panel = new ucDataTable(&form);
        panel->setGeometry(0, 0, 1000, 520);
        panel->setTargetTable(tasks);
        panel->initializeDataTable(7);
        form.show();
        panel->ReloadDataTable(1, 0);
        controller.active = panel;
        // The map is keyed by the design object's identifier and holds only the boxes on show, so
        // the hidden one must be absent and not merely invisible.
        const QList<int> shown = panel->statsBoxes().keys();
        QCOMPARE(shown.size(), 2);
        QVERIFY(!shown.contains(hiddenID));
        const QRectF left = panel->twipsGeometry(panel->statsBoxes().value(leftID));
        const QRectF right = panel->twipsGeometry(panel->statsBoxes().value(rightID));
        QVERIFY(left.width() > 0 && right.width() > 0);
        // The boxes must not overlap or swap sides; the message gives both edges when they do.
        QVERIFY2(left.right() < right.left(), qPrintable(QStringLiteral("%1 %2").arg(left.right()).arg(right.left())));
        // The panel is 1000 pixels wide, which is 15000 twips, so its middle is at 7500. Each box
        // must have its centre in its own half.
        QVERIFY(left.center().x() < 15000 / 2.0);
        QVERIFY(right.center().x() > 15000 / 2.0);
        QVERIFY(panel->statsBoxes().value(leftID)->isVisible());
        QCOMPARE(prompts.unexpected(), 0);
    }
};

// The test class uses Q_OBJECT inside a source file, so the moc output has to be included after
// it, as below.
QV_TEST_MAIN(DesignersFormDesignerTest)
#include "tst_designers_forms_designer.moc"
