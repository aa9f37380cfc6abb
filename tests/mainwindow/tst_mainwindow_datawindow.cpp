// The separate record window on a project of the real main window: opening and bringing
// forward, the toolbar in its three sizes, the title, the keys, previous and next over the list
// it was opened from, the close question, the activity commands, Save and new, and the field
// menu opened from the field-menu button. Screenshots under build/screenshots/mainwindow/.

#include "ControllerStub.h"
#include "../records/DataWindowFixture.h"
#include "CatalogBuilder.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/PopupCommand.h"
#include "common/PromptInterface.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmDataWindow.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/ucDateBox.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListController.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/GuiPrompt.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

const QString P = QStringLiteral("KT_Projects");

QString pf(const char *column)
{
    return P + QLatin1Char('.') + QLatin1String(column);
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject
{
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_S)
            ++presses;
        return false;
    }
};

// Records the records the window asks the controller to open.
class OpeningRecorder : public RecordListControllerStub
{
public:
    struct Opening {
        dbTable *table;
        int rowID;
        int task;
        dbColumn *link;
        int parentID;
        ucDataTable *list;
        bool modal;
    };
    QList<Opening> openings;
    void OpenNewDataWindow(dbTable *table, int rowID, int task, dbColumn *link, int parentID, ucDataTable *list,
                           bool modal) override
    {
        openings.append({table, rowID, task, link, parentID, list, modal});
    }
};

frmDataWindow *lastWindow()
{
    const QList<dataWindowFormInterface *> &forms = openDataWindowForms();
    return forms.isEmpty() ? nullptr : dynamic_cast<frmDataWindow *>(forms.last());
}

QLineEdit *lineOf(ucDataWindow *record, int fieldID)
{
    auto *editor = dynamic_cast<FieldEditor *>(record->panelItem(fieldID));
    return editor ? editor->findChild<QLineEdit *>() : nullptr;
}

} // namespace

class tst_mainwindow_datawindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    std::unique_ptr<DataWindowFixture> m_fx;
    std::unique_ptr<frmHiddenTools> m_tools;
    std::unique_ptr<frmMain> m_main;

    DataWindowFixture &fx() { return *m_fx; }

    // Opens a project in a separate window (the preference on) and returns its window.
    frmDataWindow *open(int recordID, ucDataTable *list = nullptr)
    {
        bool modal = false;
        m_main->OpenNewDataWindow(fx().catalog(P), recordID, recordID > 0 ? 6 : 4, nullptr, 0, list, modal);
        QApplication::processEvents();
        return lastWindow();
    }

    void closeAll()
    {
        const QList<dataWindowFormInterface *> forms = openDataWindowForms();
        for (dataWindowFormInterface *form : forms)
            form->CloseSelf();
        QApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(m_root.path() + QStringLiteral("/data/db")));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
        environmentValues().workAreaWidth = 1600 * 15;
        environmentValues().workAreaHeight = 1000 * 15;
    }

    void init()
    {
        QueryResultCache::clear();
        m_fx = std::make_unique<DataWindowFixture>();
        QVERIFY(m_fx->build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/data/")));
        m_fx->ann.prefNewWinForNewDW = true;
        RecordTabHost::installFactory();
        frmDataWindow::installFactory();
        m_main = QvTest::shownWindow();
        setActiveFormHook([] { return QApplication::activeWindow(); });
        // No key is held unless a test says so.
        setKeyPressedHook([](int) { return false; });
    }

    void cleanup()
    {
        closeAll();
        m_main.reset();
        setDataWindowFormFactory({});
        setDataWindowFactory({});
        setActiveFormHook({});
        setKeyPressedHook({});
        m_fx.reset();
    }

    // The record opens in a window of its own, registered while loaded; asking for it again
    // brings that window forward; after it closed a new one opens. Ctrl+N follows the
    // preference alone.
    void openAndBringForward()
    {
        frmDataWindow *window = open(1);
        QVERIFY(window);
        QCOMPARE(openDataWindowForms().size(), 1);
        QCOMPARE(window->uctDW()->targetRowID(), 1);
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Apollo")));
        QVERIFY(QvTest::cutCaptions(window).isEmpty());
        QvTest::snap(window, QStringLiteral("mainwindow"), QStringLiteral("datawindow_opened"));

        QCOMPARE(open(1), window);
        QCOMPARE(openDataWindowForms().size(), 1);
        window->CloseSelf();
        QApplication::processEvents();
        QVERIFY(openDataWindowForms().isEmpty());
        frmDataWindow *again = open(1);
        QVERIFY(again);
        QCOMPARE(openDataWindowForms().size(), 1);
        closeAll();

        // Ctrl+N on the projects' list: a separate window with the preference on, a tab with it
        // off; the Ctrl of the shortcut does not invert the preference.
        setKeyPressedHook([](int key) { return key == 17; });
        m_main->OpenNewDataTable(fx().catalog(P), 0);
        QApplication::processEvents();
        m_main->activateWindow();
        QTest::keyClick(m_main.get(), Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        QCOMPARE(openDataWindowForms().size(), 1);
        QCOMPARE(lastWindow()->uctDW()->currentTask(), 4);
        closeAll();
        fx().ann.prefNewWinForNewDW = false;
        m_main->activateWindow();
        QTest::keyClick(m_main.get(), Qt::Key_N, Qt::ControlModifier);
        QApplication::processEvents();
        QVERIFY(openDataWindowForms().isEmpty());
        QVERIFY(qobject_cast<ucDataWindow *>(m_main->tbDataBrowser()->GetTabDataObject(0)));
    }

    // The toolbar in its sizes: captions only when large (whole: a button is widened to its
    // caption), the close button's always; captions come back from the tags when widened. (The small size lies below the window's minimum
    // width for this user's bar; the rules test covers it.)
    void toolbarSizes()
    {
        fx().catalog(P)->optAllowActivity = true;
        fx().catalog(P)->optAllowProtection = true;
        ucDataTable list;
        list.gridControl()->setRows(3);
        list.gridControl()->setRowData(1, 1);
        list.gridControl()->setRowData(2, 2);
        frmDataWindow *window = open(1, &list);
        QVERIFY(window);
        int n = 0;
        for (const DataWindowToolbarRules::Button &b : window->toolbarState().buttons)
            n += b.onBar ? 1 : 0;
        QToolButton *save = window->button(dwSaveOnly);
        const int large = n * 1018 + 880;
        const int medium = std::max(n * 678 + 480, 10050);
        for (const auto &[width, size, name] :
             {std::tuple{large + 2000, DataWindowToolbarRules::large, "large"},
              std::tuple{std::max(large - 30, medium + 15), DataWindowToolbarRules::medium, "medium"},
              std::tuple{large + 2100, DataWindowToolbarRules::large, "widened"}}) {
            window->resize(width / 15, window->height());
            QApplication::processEvents();
            QCOMPARE(window->toolbarSize(), size);
            QCOMPARE(save->text().isEmpty(), size != DataWindowToolbarRules::large);
            QCOMPARE(window->button(dwClose)->text(), QStringLiteral("Clos&e"));
            QVERIFY(QvTest::cutCaptions(window).isEmpty());
            QvTest::snap(window, QStringLiteral("mainwindow"), QStringLiteral("datawindow_toolbar_%1").arg(QLatin1String(name)));
        }
        QCOMPARE(save->text(), QStringLiteral("&Save"));
        QCOMPARE(window->button(dwLockControl)->text(), QStringLiteral("Lock"));
    }

    // A computed field first in keyboard order takes the first focus, as every visible tab stop
    // but a date does, though nothing can be typed there; Enter moves on to the next field in
    // keyboard order, where typing goes, also through "Record Changed" -> "Proceed && Overwrite";
    // a full reload puts the first focus on the computed field again.
    void firstFocusFollowsTheKeyboardOrder()
    {
        dbColumn *computed = fx().field(P + QStringLiteral(".KC_Budget"));
        computed->dataType = 16;
        computed->optMathTask = 0;
        computed->optMathDataType = 11;
        computed->designObject()->mathFormula = QStringLiteral("1 + 1");
        computed->designObject()->optTabNavOrder = 1;
        frmDataWindow *window = open(1);
        QVERIFY(window);
        ucDataWindow *record = window->uctDW();
        QLineEdit *name = lineOf(record, fx().fieldID(P + QStringLiteral(".KC_Name")));
        QLineEdit *budget = lineOf(record, fx().fieldID(P + QStringLiteral(".KC_Budget")));
        QVERIFY(name && budget && budget->isReadOnly());
        QCOMPARE(window->focusWidget(), budget);
        QvTest::snap(window, QStringLiteral("mainwindow"), QStringLiteral("datawindow_first_focus_computed"));
        QTest::keyClick(budget, Qt::Key_Return);
        QCOMPARE(window->focusWidget(), name);

        // Another user saved meanwhile; the user overwrites.
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral(" II"));
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET sysModifiedOn = 29991231000000 WHERE ID = 1")}, nullptr));
        GuiPrompt::install();
        bool asked = false;
        QvTest::whenModalShown([](QWidget *box) { return box->windowTitle() == QLatin1String("Record Changed"); },
                               [&asked](QWidget *box) {
                                   asked = true;
                                   QvTest::snap(box, QStringLiteral("mainwindow"), QStringLiteral("datawindow_record_changed"));
                                   box->findChild<QPushButton *>(QStringLiteral("cmdCustom1"))->click();
                               },
                               5000);
        window->button(dwSaveOnly)->click();
        QApplication::processEvents();
        setPromptInterface(nullptr);
        QVERIFY(asked);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 1")), QStringLiteral("Apollo II"));
        QCOMPARE(window->focusWidget(), name);
        // A reload of the form chooses the first focus again.
        record->FullReloadDataWindow();
        QCOMPARE(window->focusWidget(), lineOf(record, fx().fieldID(P + QStringLiteral(".KC_Budget"))));
        QvTest::snap(window, QStringLiteral("mainwindow"), QStringLiteral("datawindow_overwritten_focus"));
    }

    // The date's bell on a changed record asks to save first; Yes saves the record of the
    // window the bell was clicked in and opens its reminder, also when the desktop has given the
    // activation to the main window by the time the question closes.
    void bellSavesTheRecordFirst()
    {
        dbColumn *start = fx().field(P + QStringLiteral(".KC_Start"));
        start->optRemEnabled = true;
        frmDataWindow *window = open(1);
        QVERIFY(window);
        ucDataWindow *record = window->uctDW();
        auto *editor = dynamic_cast<ucDateBox *>(record->panelItem(start->ID));
        QVERIFY(editor);
        QApplication::setActiveWindow(window);
        QTRY_VERIFY(window->isActiveWindow());
        editor->editBox()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(editor->calendar()->isVisible());
        editor->mCalendar_DateClick(QDate(2025, 4, 15));
        QVERIFY(editor->isModified);
        setActiveFormHook({});
        GuiPrompt::install();
        QStringList asked;
        QvTest::whenModalShown([](QWidget *box) { return box->windowTitle() == QLatin1String("Record Modified"); },
                               [this, &asked](QWidget *box) {
                                   asked << box->windowTitle();
                                   QvTest::snap(box, QStringLiteral("mainwindow"), QStringLiteral("datawindow_bell_save_first"));
                                   // As a window manager may do, the main window comes forward first.
                                   QApplication::setActiveWindow(m_main.get());
                                   QvTest::whenModalShown([](QWidget *) { return true; },
                                                          [&asked](QWidget *next) {
                                                              asked << next->windowTitle();
                                                              if (auto *dialog = qobject_cast<QDialog *>(next))
                                                                  dialog->reject();
                                                          },
                                                          5000);
                                   box->findChild<QPushButton *>(QStringLiteral("cmdYes"))->click();
                               },
                               5000);
        QTest::mouseClick(editor->bellButton(), Qt::LeftButton);
        QApplication::processEvents();
        setPromptInterface(nullptr);
        setActiveFormHook([] { return QApplication::activeWindow(); });
        QCOMPARE(asked, (QStringList{QStringLiteral("Record Modified"), QStringLiteral("Reminder")}));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Start FROM KT_Projects WHERE ID = 1")), QStringLiteral("20250415"));
        QVERIFY(!record->isModified());
        start->optRemEnabled = false;
    }

    // The title: clipped to half the width with "...", then " *" while modified.
    void title()
    {
        frmDataWindow *window = open(1);
        QVERIFY(window);
        window->uctDW()->setShortTitle(QString(300, QLatin1Char('W')));
        window->RefreshFormTitle();
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("...")));
        QVERIFY(window->windowTitle().size() < 300);
        window->uctDW()->setShortTitle(QStringLiteral("Apollo"));
        QLineEdit *name = lineOf(window->uctDW(), fx().fieldID(pf("KC_Name")));
        QVERIFY(name);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral(" X"));
        QApplication::processEvents();
        QVERIFY(window->uctDW()->isModified());
        QVERIFY(window->windowTitle().endsWith(QStringLiteral(" *")));
        QVERIFY(window->button(dwSaveOnly)->isEnabled());
        QVERIFY(QvTest::cutCaptions(window).isEmpty());
        QvTest::snap(window, QStringLiteral("mainwindow"), QStringLiteral("datawindow_modified_title"));
    }

    // Keys: Ctrl+S with Save disabled is consumed; Ctrl+Shift+S is an ordinary key; Esc closes
    // only an unmodified record; Ctrl+Page Down does nothing while Next is disabled.
    void keys()
    {
        frmDataWindow *window = open(1);
        QVERIFY(window);
        QLineEdit *name = lineOf(window->uctDW(), fx().fieldID(pf("KC_Name")));
        QVERIFY(name);
        KeyCounter counter;
        name->installEventFilter(&counter);
        name->setFocus();
        QVERIFY(!window->button(dwSaveOnly)->isEnabled());
        QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(counter.presses, 0);
        QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(counter.presses, 1);
        QTest::keyClick(name, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(window->uctDW()->targetRowID(), 1);

        QTest::keyClicks(name, QStringLiteral("Z"));
        QVERIFY(window->uctDW()->isModified());
        QTest::keyClick(name, Qt::Key_Escape);
        QApplication::processEvents();
        QCOMPARE(openDataWindowForms().size(), 1);
        // Ctrl+S saves the modified record.
        QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        QVERIFY(!window->uctDW()->isModified());
        QTest::keyClick(name, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(openDataWindowForms().isEmpty());
    }

    // Previous and next over the list the window was opened from.
    void previousAndNext()
    {
        ucDataTable list;
        FlexGrid *grid = list.gridControl();
        QVERIFY(grid);
        // Rows 1..4: project 2, project 1 (marked), project 2 again, and a record deleted meanwhile.
        grid->setRows(5);
        const QList<int> data = {2, -1, 2, 999};
        for (int row = 1; row <= 4; ++row)
            grid->setRowData(row, data.at(row - 1));
        frmDataWindow *window = open(1, &list);
        QVERIFY(window);
        QCOMPARE(window->parentRecordIDs(), (QList<int>{2, 1, 2, 999}));
        QCOMPARE(window->parentRecordPos(), 2);  // the first place of the record counts
        QVERIFY(window->button(dwPrevious)->y() >= 0 && window->button(dwPrevious)->isEnabled());
        QvTest::snap(window, QStringLiteral("mainwindow"), QStringLiteral("datawindow_list"));

        PromptResponder user;
        // A modified record: Cancel keeps everything.
        QLineEdit *name = lineOf(window->uctDW(), fx().fieldID(pf("KC_Name")));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("Q"));
        user.answer(ibrCancel);
        window->cmdNext_Click();
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().first().title, QStringLiteral("Close record"));
        QCOMPARE(window->parentRecordPos(), 2);
        QVERIFY(window->uctDW()->isModified());
        // No moves on and drops the change.
        user.answer(ibrNo);
        window->cmdNext_Click();
        QCOMPARE(window->parentRecordPos(), 3);
        QCOMPARE(window->uctDW()->targetRowID(), 2);
        QVERIFY(!window->uctDW()->isModified());
        // Previous goes back.
        window->cmdPrevious_Click();
        QCOMPARE(window->parentRecordPos(), 2);
        QCOMPARE(window->uctDW()->targetRowID(), 1);
        // The next record deleted meanwhile: the window closes without a message.
        window->cmdNext_Click();
        QCOMPARE(window->uctDW()->targetRowID(), 2);
        const int asked = int(user.asked().size());
        window->cmdNext_Click();
        QApplication::processEvents();
        QVERIFY(openDataWindowForms().isEmpty());
        QCOMPARE(int(user.asked().size()), asked);
    }

    // A window whose record is not in the list: Next opens the first record, Previous nothing.
    void recordNotInList()
    {
        ucDataTable list;
        FlexGrid *grid = list.gridControl();
        grid->setRows(3);
        grid->setRowData(1, 2);
        grid->setRowData(2, 2);
        frmDataWindow *window = open(1, &list);
        QVERIFY(window);
        QCOMPARE(window->parentRecordPos(), 0);
        window->cmdPrevious_Click();
        QCOMPARE(window->uctDW()->targetRowID(), 1);
        window->cmdNext_Click();
        QCOMPARE(window->parentRecordPos(), 1);
        QCOMPARE(window->uctDW()->targetRowID(), 2);
    }

    // The close box asks for a modified record; Cancel keeps the window, a close by code does
    // not ask. Closing brings the most recently loaded other window up.
    void closing()
    {
        frmDataWindow *first = open(1);
        frmDataWindow *second = open(2);
        QVERIFY(first && second && first != second);
        QLineEdit *name = lineOf(second->uctDW(), fx().fieldID(pf("KC_Name")));
        QVERIFY(name);
        QTest::keyClicks(name, QStringLiteral("Q"));
        PromptResponder user;
        user.answer(ibrCancel);
        second->cmdClose_Click();
        QCOMPARE(openDataWindowForms().size(), 2);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest question = user.asked().first();
        QCOMPARE(question.title, QStringLiteral("Close record"));
        second->CloseSelf();
        QApplication::processEvents();
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(openDataWindowForms().size(), 1);
        QCOMPARE(openDataWindowForms().first(), static_cast<dataWindowFormInterface *>(first));
    }

    // Enlarging stops at the work area.
    void enlargeStopsAtWorkArea()
    {
        environmentValues().workAreaWidth = 10500;
        environmentValues().workAreaHeight = 7200;
        frmDataWindow *window = open(1);
        QVERIFY(window);
        window->resize(100, 100);
        window->EnlargeToDataWindowOnDemand();
        QVERIFY(window->widthTwips() <= 10500 + 15);
        QVERIFY(window->heightTwips() <= 7200 + 15);
        QVERIFY(window->widthTwips() >= 10050);
        environmentValues().workAreaWidth = 1600 * 15;
        environmentValues().workAreaHeight = 1000 * 15;
    }

    // Save and new after saving a new linked record asks for another new record linked to the
    // same parent; without a link for a plain new record.
    void saveAndNew()
    {
        dbTable *tasks = fx().catalog(QStringLiteral("KT_Tasks"));
        dbColumn *link = fx().field(pf("KC_Tasks"));
        QVERIFY(tasks && link);
        for (const bool linked : {true, false}) {
            bool modal = false;
            m_main->OpenNewDataWindow(linked ? tasks : fx().catalog(P), 0, linked ? 5 : 4, linked ? link : nullptr,
                                      linked ? 1 : 0, nullptr, modal);
            QApplication::processEvents();
            frmDataWindow *window = lastWindow();
            QVERIFY(window);
            QCOMPARE(window->uctDW()->currentTask(), linked ? 5 : 4);
            QVERIFY(window->button(dwSaveAndNew)->isEnabled());
            const int titleID = linked ? fx().fieldID(QStringLiteral("KT_Tasks.KC_Title")) : fx().fieldID(pf("KC_Name"));
            QLineEdit *title = lineOf(window->uctDW(), titleID);
            QVERIFY(title);
            QTest::keyClicks(title, QStringLiteral("Fresh"));
            RecordListController *before = RecordListController::installed();
            OpeningRecorder recorder;
            RecordListController::install(&recorder);
            window->cmdSaveAndNew_Click();
            RecordListController::install(before);
            QApplication::processEvents();
            QCOMPARE(recorder.openings.size(), 1);
            const OpeningRecorder::Opening o = recorder.openings.first();
            QCOMPARE(o.table, linked ? tasks : fx().catalog(P));
            QCOMPARE(o.rowID, 0);
            QCOMPARE(o.task, linked ? 5 : 4);
            QCOMPARE(o.link, linked ? link : nullptr);
            QCOMPARE(o.parentID, linked ? 1 : 0);
            QCOMPARE(o.list, nullptr);
            QVERIFY(!o.modal);
            QVERIFY(openDataWindowForms().isEmpty());
        }
    }

    // The field-menu button: it does not move while a deferred command is pending; its click
    // opens the field menu composed for the field.
    void fieldMenu()
    {
        frmDataWindow *window = open(1);
        QVERIFY(window);
        ucDataWindow *record = window->uctDW();
        const int nameID = fx().fieldID(pf("KC_Name"));
        const int notesID = fx().fieldID(pf("KC_Notes"));
        record->ShowFieldMenuButton(nameID);
        QCOMPARE(record->fieldMenuTarget(), nameID);
        const QRectF placed = record->twipsGeometry(record->fieldMenuButton());
        SchedulePopupCommand(5);
        record->ShowFieldMenuButton(notesID);
        QCOMPARE(record->fieldMenuTarget(), nameID);
        QCOMPARE(record->twipsGeometry(record->fieldMenuButton()), placed);
        m_main->timerPopupMenu()->stop();
        SchedulePopupCommand(0);

        QMenu *menu = m_main->mnuPopUpDataField();
        record->cmdFieldMenu_Click(window->mapToGlobal(QPoint(100, 100)));
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->property("target").toString(), QString::number(nameID));
        QVERIFY(m_main->menuItem(QStringLiteral("mnuFieldPaste"))->isVisible());
        QVERIFY(!m_main->menuItem(QStringLiteral("mnuFieldDeleteData"))->isVisible());
        QVERIFY(!m_main->menuItem(QStringLiteral("mnuFileAttachFile"))->isVisible());
        QvTest::snap(menu, QStringLiteral("mainwindow"), QStringLiteral("datawindow_fieldmenu_text"));
        menu->hide();

        const int photoID = fx().fieldID(pf("KC_Photo"));
        record->ShowFieldMenuButton(photoID);
        record->cmdFieldMenu_Click(window->mapToGlobal(QPoint(100, 100)));
        QVERIFY(menu->isVisible());
        QVERIFY(m_main->menuItem(QStringLiteral("mnuFileAttachFile"))->isVisible());
        QVERIFY(m_main->menuItem(QStringLiteral("mnuFileAttachFile"))->isEnabled());  // the file box takes a file
        QVERIFY(!m_main->menuItem(QStringLiteral("mnuFieldPaste"))->isVisible());
        QVERIFY(QvTest::cutCaptions(menu).isEmpty());
        QvTest::snap(menu, QStringLiteral("mainwindow"), QStringLiteral("datawindow_fieldmenu_file"));
        menu->hide();
    }
};

QV_TEST_MAIN(tst_mainwindow_datawindow)
#include "tst_mainwindow_datawindow.moc"
