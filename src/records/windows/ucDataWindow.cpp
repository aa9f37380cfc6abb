// The record window: its state, initialisation, loading of the record's values, titles, the
// rebinding after a model reload, the first-show prompt of an empty form, closing and teardown.

#include "records/windows/ucDataWindow.h"

#include "common/AppRunning.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/RecordFormItem.h"
#include "records/editors/ucTextSimple.h"
#include "records/lists/RecordListController.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowGuard.h"
#include "records/windows/DataWindowPage.h"
#include "records/windows/FormTabPanel.h"
#include "records/windows/dataWindowHost.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/WindowsColour.h"
#include "ui/ucCommandButton.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

#include <QApplication>
#include <QFrame>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

// Only the first number is given, so the others follow from their position: procReset is 15103 and
// procFocusMoved 15116. A name inserted in the middle shifts the number of every name after it;
// new ones belong at the end if the existing numbers are to stay.
enum : int {
    procCreate = 15101,
    procInitialize,
    procReset,
    procReload,
    procLoadValues,
    procComputedFields,
    procHeaderTitles,
    procFullReload,
    procRefreshModuleObjects,
    procRequiredWidth,
    procRequiredHeight,
    procActiveDT,
    procShow,
    procKill,
    procCloseSelf,
    procFocusMoved
};

// The colour of the header titles while the record is not modified.
constexpr qint64 headerColour = 14639161;
// The side-menu frame's place from the start (twips).
constexpr double menuFrameLeft = 120;
constexpr double menuFrameTop = 850;
// Record titles are cut to this many characters.
constexpr int titleLength = 150;

// A user's colour behind a part and the buttons on it, with the text that reads on it.
void setBackColour(QWidget *widget, qint64 colour)
{
    SurfaceColours::userColour(colour).paint(widget, {QPalette::Window, QPalette::Button});
    // The palette alone is not enough: Qt leaves a plain child widget unfilled and lets the parent
    // show through unless the fill is switched on.
    widget->setAutoFillBackground(true);
}

// A single-line label shows the text as typed: line breaks become blanks, "&" stays one "&".
QString labelText(const QString &text)
{
    // The pair "\r\n" goes first, so "a\r\nb" becomes "a b". Replacing "\n" first would leave the
    // "\r" behind in the text.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

// Drops a control the window loaded: hidden now, deleted once the events that may still run
// in it are over.
void unload(QWidget *widget)
{
    // Kill() passes on whatever take() returns from its maps, and that is null for a menu without
    // a list, page or button.
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace

// Builds just the controls that outlive a change of form and hooks up the focus tracking. The
// window has no table yet: InitializeDataWindow() must follow, then ReloadDataWindow() to bring in
// the values.
ucDataWindow::ucDataWindow(QWidget *parent) : QWidget(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucDataWindow"));
    createControls();
    // An editor or list of the form receives the focus whenever the focus comes into it from
    // outside it, also from another part of the form or from another window; a move between
    // the parts of one editor is none.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Qt reports null when the focus leaves the application altogether; that and moves to
        // other windows are of no interest here.
        if (!now || !isAncestorOf(now))
            return;
        // True when the focus is now in w and was not in w before. From an editor's text box to a
        // button inside the same editor gives false; from the side menu to that text box gives
        // true.
        const auto receives = [old, now](QWidget *w) {
            return (w == now || w->isAncestorOf(now)) && !(old && (w == old || w->isAncestorOf(old)));
        };
        runDataWindowStep(procFocusMoved, [&] {
            for (RecordFormItem *item : clPanelItems) {
                QWidget *w = item->formWidget();
                if (w == now || w->isAncestorOf(now)) {
                    if (receives(w))
                        editorGotFocus(item);
                    // The search ends at the part that holds the focus, even if the move stayed
                    // inside it and nothing was reported. The related lists are searched only when
                    // no form item holds the focus.
                    return;
                }
            }
            for (ucDataTable *list : std::as_const(uctRelatedList)) {
                if (list == now || list->isAncestorOf(now)) {
                    if (receives(list))
                        editorGotFocus(list);
                    return;
                }
            }
        });
    });
}

ucDataWindow::~ucDataWindow()
{
    // Focus moves while the children go must not reach a window that is half gone.
    disconnect(qApp, nullptr, this, nullptr);
    // Runs while the permanent controls still exist, because Kill() uses the timer and the tab
    // panel; QWidget's own destructor deletes the children afterwards.
    Kill();
}

// Makes the permanent controls, once per window. Kill() leaves them alone, so
// InitializeDataWindow() can reuse them for the next form and only sets their colours, fonts and
// icons anew.
void ucDataWindow::createControls()
{
    lblTopHeader1 = ShownText::newLabel(this);
    lblTopHeader1->setObjectName(QStringLiteral("lblTopHeader1"));
    picArrow = ShownText::newLabel(this);
    picArrow->setObjectName(QStringLiteral("picArrow"));
    picArrow->setAlignment(Qt::AlignCenter);
    picArrow->hide();
    lblTopHeader2 = ShownText::newLabel(this);
    lblTopHeader2->setObjectName(QStringLiteral("lblTopHeader2"));
    // The arrow and the second title stay hidden until RefreshHeaderTitles() has a record title to
    // show.
    lblTopHeader2->hide();

    createTabPanel();

    contMenuButtons = new QFrame(this);
    contMenuButtons->setObjectName(QStringLiteral("contMenuButtons"));
    contMenuButtons->setFrameShape(QFrame::NoFrame);
    placeTwips(contMenuButtons, QRectF(menuFrameLeft, menuFrameTop, 1500, 390));
    auto *formButton = new ucCommandButton(contMenuButtons, 0);
    formButton->setObjectName(QStringLiteral("uctSideMenu_0"));
    connect(formButton, &ucCommandButton::Click, this, &ucDataWindow::uctSideMenu_Click);
    // Key 0 is the button of the form itself; the other keys of this map are menu IDs. Kill()
    // skips key 0, so this button survives each reset.
    uctSideMenu.insert(0, formButton);

    cmdDTbackground = new QPushButton(this);
    cmdDTbackground->setObjectName(QStringLiteral("cmdDTbackground"));
    cmdDTbackground->setEnabled(false);
    cmdDTbackground->setFlat(true);
    cmdDTbackground->setFocusPolicy(Qt::NoFocus);
    cmdDTbackground->hide();

    cmdTabButton = new QPushButton(this);
    cmdTabButton->setObjectName(QStringLiteral("cmdTabButton"));
    cmdTabButton->hide();

    cmdFieldMenu = new QPushButton(this);
    cmdFieldMenu->setObjectName(QStringLiteral("cmdFieldMenu"));
    cmdFieldMenu->setFocusPolicy(Qt::NoFocus);
    // Parked outside the visible area instead of hidden: from -600 with a width of 240 it ends at
    // -360, left of and above the window's edge.
    placeTwips(cmdFieldMenu, QRectF(-600, -600, 240, 240));
    // The cursor position is in screen coordinates, not relative to the button or this window.
    connect(cmdFieldMenu, &QPushButton::clicked, this, [this] { cmdFieldMenu_Click(QCursor::pos()); });

    timerTasks = new QTimer(this);
    timerTasks->setObjectName(QStringLiteral("timerTasks"));
    // The timer is only prepared here. ReloadDataWindowAt() starts it as its last step and Kill()
    // stops it.
    timerTasks->setInterval(100);
    connect(timerTasks, &QTimer::timeout, this, &ucDataWindow::timerTasks_Timer);
}

// Call this between InitializeDataWindow() and the reload: initialising clears both values, and
// LoadRecordValues() reads them for task 5 when it fills the linking field.
void ucDataWindow::setAddToX(dbColumn *column, int recordID)
{
    m_addToXColumn = column;
    m_addToXRecordID = recordID;
}

// ---- initialising ------------------------------------------------------------------------------

void ucDataWindow::ResetDataWindow()
{
    TraceProcedure(procReset);
    // Kill() also sets the target table, the add-to column and the active object to null, which is
    // why they are missing from the list below. Callers must hold their own copies of anything
    // they want to carry over.
    Kill();
    m_targetRowID = 0;
    m_recordOwnerID = 0;
    m_activeMenuIndex = 0;
    m_actStatus = 0;
    m_hotLocked = false;
    m_isModified = false;
    m_shortTitle.clear();
    pathTitle.clear();
    m_currentTask = 0;
    m_addToXRecordID = 0;
    sFirstNamePart.clear();
    sLastNamePart.clear();
    sFullNamePart.clear();
    lFormContentWidth = 0;
    lFormContentHeight = 0;
}

void ucDataWindow::InitializeDataWindow(dbTable *reqTable, int reqTask, int reqRecordID)
{
    // Owner 0 means "not known": for task 6 the owner is then looked up in the database.
    InitializeDataWindow(reqTable, reqTask, reqRecordID, 0);
}

void ucDataWindow::InitializeDataWindow(dbTable *reqTable, int reqTask, int reqRecordID, int reqOwnerID)
{
    TraceProcedure(procInitialize);
    runDataWindowStep(procInitialize, [&] {
        // Clears the mark of an earlier CloseSelf(), so that FullReloadDataWindow() can tell
        // afterwards whether the reload it started has closed the window.
        m_closing = false;
        ResetDataWindow();
        // Must come after the reset, whose Kill() sets the member to null. The table arrives as a
        // pointer by value, so passing m_targetTable itself, as the full reload does, works.
        m_targetTable = reqTable;
        m_currentTask = reqTask;
        // A record ID of 0 or less leaves the 0 set by the reset, which stands for no stored
        // record.
        if (reqRecordID > 0)
            m_targetRowID = reqRecordID;

        // The owner decides which fields the layout shows and which it lets the user change.
        if (reqTask == 4 || reqTask == 5)
            m_recordOwnerID = currentUser().ID;
        else if (reqTask == 6)
            m_recordOwnerID = reqOwnerID > 0 ? reqOwnerID : currentDatabase().GetRecordOwnerID(reqTable, m_targetRowID);

        cmdDTbackground->setText(QString());
        picArrow->setPixmap(imgIconStore16px().image(QStringLiteral("dw-arrow-blue-trans")));
        // Kill() cleared this pointer while the panel itself lived on, so it has to be set again
        // for each form.
        tbTabPanel = tabPanel;

        const dbUser &user = currentUser();
        setBackColour(this, user.prefBackColorDataPanel);
        setBackColour(contMenuButtons, user.prefBackColorDataPanel);
        for (QWidget *part : std::initializer_list<QWidget *>{cmdDTbackground, cmdTabButton, cmdFieldMenu})
            setBackColour(part, user.prefBackColorDataInput);
        // The arrow has no background of its own; the panel colour behind it shows through.
        picArrow->setAutoFillBackground(false);
        setBackColour(tabPanel, user.prefBackColorDataPanel);

        placeTwips(cmdFieldMenu, QRectF(-600, -600, 240, 240));
        cmdFieldMenu->setIcon(imgIconStore16px().image(QStringLiteral("down-arrow-red")));

        // The frame's font is the base for both header labels, which copy it below. It must have
        // its size before that loop, or the headers would start from the wrong one.
        QFont menuFont = contMenuButtons->font();
        menuFont.setPointSizeF(13);
        contMenuButtons->setFont(menuFont);
        for (QLabel *header : {lblTopHeader1, lblTopHeader2}) {
            CopyFont(contMenuButtons, header);
            ApplyUserDataFont(header, 5, 3);
        }
        for (QWidget *part : std::initializer_list<QWidget *>{uctSideMenu.value(0), tabPanel, cmdTabButton})
            ApplyUserDataFont(part, 4, 0);
        QFont tabFont = cmdTabButton->font();
        tabFont.setBold(true);
        cmdTabButton->setFont(tabFont);

        SurfaceColours::paintText(lblTopHeader1, ColourFromNumber(headerColour));
        SurfaceColours::paintText(lblTopHeader2, ColourFromNumber(headerColour));
        // Measured only after the fonts are final. The second title takes the height of the first
        // so that both sit on one line.
        lblTopHeader1->adjustSize();
        lblTopHeader2->setFixedHeight(lblTopHeader1->height());

        // The layout comes after task and owner are known, since the owner governs the visible
        // fields. The arranging and the tab order follow once the form items and the side menu
        // have been built.
        LayoutFormItems();
        BuildSideMenu();
        ArrangeDataWindow();
        ApplyTabOrder();
    });
}

// ---- loading -----------------------------------------------------------------------------------

void ucDataWindow::ReloadDataWindow(int updateRecordID, int iLastSelTabIndex, bool bReloadAfterSave)
{
    // The parameter is a local copy here, so the tab index that ReloadDataWindowAt() may write
    // back does not reach the caller of this overload.
    ReloadDataWindowAt(updateRecordID, iLastSelTabIndex, bReloadAfterSave);
}

// Brings the window up to date in one of three ways: values only after a save, the list of the
// active side menu, or the whole form. iLastSelTabIndex is in and out: -1 on entry is replaced by
// the tab selected at that moment, and the caller sees the result.
void ucDataWindow::ReloadDataWindowAt(int updateRecordID, int &iLastSelTabIndex, bool bReloadAfterSave)
{
    TraceProcedure(procReload);
    runDataWindowStep(procReload, [&] {
        // 0 or less keeps the record the window already has; the full reload relies on this and
        // passes 0.
        if (updateRecordID > 0)
            m_targetRowID = updateRecordID;
        if (iLastSelTabIndex == -1)
            iLastSelTabIndex = selectedTab();
        if (!m_targetTable)
            return;

        // Only task 6 works on a stored record, which someone else may have deleted meanwhile. In
        // that case the window closes itself and the return skips both the loading and the start
        // of the timer.
        if (m_currentTask == 6) {
            if (!m_targetTable->rowExistsByID(m_targetRowID)) {
                ShowMessageBox(tr("Requested record not found on database!") + QLatin1Char('\n')
                                   + tr("Record may have been deleted."),
                               2, 0, tr("Record Not Found"), 2);
                CloseSelf();
                return;
            }
            // Reached only when the record exists, because the lists behind these buttons are
            // filtered by its ID. Tasks 4 and 5 do not enable them here.
            for (dbMenu *menu : clMenuItems) {
                if (ucCommandButton *button = uctSideMenu.value(menu->ID))
                    button->setEnabledState(true);
            }
        }

        // After a save the values are read again, but the chosen side menu and its list stay as
        // they are.
        if (bReloadAfterSave) {
            LoadRecordValues();
            RefreshModifiedState();
        } else if (m_activeMenuIndex != 0) {
            // With a side-menu list in front, only that list is reloaded and the editors keep
            // their values. The filter must be set before the reload, or the list would fetch rows
            // for the previous record.
            if (ucDataTable *list = uctRelatedList.value(m_activeMenuIndex)) {
                list->setXFilterRecordID(m_targetRowID);
                list->ReloadDataTable(m_actStatus);
            }
        } else {
            LoadRecordValues();
            if (ucCommandButton *formButton = uctSideMenu.value(0))
                formButton->setSelected(true);
            uctSideMenu_Click(0);
            RefreshModifiedState();
        }

        // Tab 0 is not selected explicitly, and an index beyond the present tabs is ignored: with
        // three tabs, 1 and 2 are restored, 3 is not. This matters after a model reload that left
        // fewer tabs.
        if (iLastSelTabIndex > 0 && iLastSelTabIndex < tabCount())
            selectTab(iLastSelTabIndex);
        timerTasks->start();
    });
}

// Fills the form according to the task: 4 and 5 put default values into a new record, 6 reads the
// stored one. Titles are refreshed in each of these branches, computed fields at the end for
// whatever task.
void ucDataWindow::LoadRecordValues()
{
    TraceProcedure(procLoadValues);
    runDataWindowStep(procLoadValues, [&] {
        // The status of a new record; for task 6 it is replaced below by the status of the row
        // read.
        m_actStatus = 1;
        if (m_currentTask == 4) {
            for (RecordFormItem *item : clPanelItems) {
                auto *editor = dynamic_cast<FieldEditor *>(item);
                dbColumn *field = item->formColumn();
                // Task 4 fills display types 2 and 4 with defaults, task 5 only type 2.
                if (editor && field && (field->displayType == 2 || field->displayType == 4))
                    editor->LoadDefaultValue(field->defaultValue);
            }
            RefreshHeaderTitles();
        } else if (m_currentTask == 5) {
            // The field of this form that refers back to the record it was opened from. It
            // receives that record's ID in place of its default: with m_addToXRecordID 42 the
            // field is loaded with 42. Without an add-to column the link is null and every field
            // of type 2 gets its default.
            dbColumn *link = m_addToXColumn ? m_addToXColumn->xRefCounterColumn : nullptr;
            for (RecordFormItem *item : clPanelItems) {
                auto *editor = dynamic_cast<FieldEditor *>(item);
                dbColumn *field = item->formColumn();
                if (!editor || !field || field->displayType != 2)
                    continue;
                if (link && field == link)
                    editor->LoadDefaultValue(m_addToXRecordID);
                else
                    editor->LoadDefaultValue(field->defaultValue);
            }
            RefreshHeaderTitles();
        } else if (m_currentTask == 6) {
            {
                // Both reads see the record as it stood at the first: the editors, and the
                // stored values the save compares with, come from one state of the row.
                TransactionScope snapshot(currentConnection(), dbConnection::TransactionKind::ReadSnapshot);
                sqlQuery display;
                display.selectNamedValues = true;
                display.AddAllSelectableColumns(m_targetTable);
                // This reading, made with named values, is what the titles use and what the
                // editors receive first.
                curDataSetDisp = display.sqlSelectSingleRowDataSetByID(m_targetTable, m_targetRowID);
                // An empty data set stands in for a missing one, so the code below and
                // RefreshHeaderTitles() can use the pointer without a further check.
                if (!curDataSetDisp)
                    curDataSetDisp = std::make_unique<dbDataSet>();
                m_actStatus = curDataSetDisp->currentRowActStatus(0);
                // Taken between the two reads, while the snapshot is still open.
                retrieveTime = GetNowDBDateTime(22).toLongLong();
                // An optional callback that runs inside the open snapshot. A change made elsewhere
                // during it must not show up in the second read.
                if (betweenReadsHook)
                    betweenReadsHook();
                sqlQuery stored;
                stored.selectNamedValues = false;
                stored.AddAllSelectableColumns(m_targetTable);
                // The same row again with the same columns, this time without named values.
                curDataSetOrig = stored.sqlSelectSingleRowDataSetByID(m_targetTable, m_targetRowID);
                if (!curDataSetOrig)
                    curDataSetOrig = std::make_unique<dbDataSet>();
                // Ends the transaction before the lists below run their own queries, so those are
                // not part of the snapshot.
                snapshot.rollback();  // it only read
            }
            // Counts the readings of a stored record; tasks 4 and 5 leave it unchanged.
            ++m_readingNumber;
            // The owner as stored in the row replaces the one InitializeDataWindow() had set.
            m_recordOwnerID = curDataSetOrig->currentRowOwnerID(0);

            for (RecordFormItem *item : clPanelItems) {
                dbColumn *field = item->formColumn();
                // A list on the form has no single value to load; it is filtered to this record
                // and fetches its own rows. An editor gets both data sets, and an item without a
                // column is skipped.
                if (auto *list = dynamic_cast<ucDataTable *>(item)) {
                    list->setXFilterRecordID(m_targetRowID);
                    list->ReloadDataTable(m_actStatus);
                } else if (auto *editor = dynamic_cast<FieldEditor *>(item); editor && field) {
                    editor->LoadSavedValue(*curDataSetDisp, *curDataSetOrig);
                }
            }
            RefreshHeaderTitles();
        }
        // Last on purpose: the computed fields must see the values just loaded into the other
        // editors.
        RefreshComputedFields();
    });
}

void ucDataWindow::RefreshComputedFields()
{
    TraceProcedure(procComputedFields);
    runDataWindowStep(procComputedFields, [&] {
        // Only simple text editors whose column has data type 16 are recalculated; other items are
        // passed over.
        for (RecordFormItem *item : clPanelItems) {
            dbColumn *field = item->formColumn();
            if (auto *text = dynamic_cast<ucTextSimple *>(item); text && field && field->dataType == 16)
                text->RefreshMathField();
        }
    });
}

// Composes the catalog title and the record title and shows them in the header. The full texts are
// kept in m_shortTitle and pathTitle; only the labels get the version without line breaks, clipped
// to the room available.
void ucDataWindow::RefreshHeaderTitles()
{
    TraceProcedure(procHeaderTitles);
    runDataWindowStep(procHeaderTitles, [&] {
        if (!m_targetTable)
            return;
        const QString catalogTitle = m_targetTable->localTitleName;
        QString recordTitle;
        if (m_currentTask == 4 || m_currentTask == 5) {
            recordTitle = tr("New ") + m_targetTable->localName;
        } else if (m_currentTask == 6 && curDataSetDisp) {
            dbColumn *primary = m_targetTable->primaryColumn;
            // When the primary column is the ID column, the bare number would say little, so the
            // table's name goes before it: a table named "Invoice" and row 42 give "Invoice [42]".
            // A table without a primary column leaves the title empty.
            if (primary && primary == m_targetTable->IDColumn) {
                recordTitle = m_targetTable->localName + QStringLiteral(" [")
                              + QString::number(curDataSetDisp->currentRowID(0)) + QLatin1Char(']');
            } else if (primary) {
                recordTitle = curDataSetDisp->columnValueByID(primary->ID, 0).left(titleLength);
                // For these two data types the column holds database date text, which is
                // reformatted for display; text that cannot be read as a date gives "?".
                if (primary->dataType == 20 || primary->dataType == 22) {
                    dateData date;
                    date.setDataType(primary->dataType);
                    recordTitle = date.SetDateTimeFromDB(recordTitle, primary->dataType)
                                      ? date.GetFormattedDateTime(1)
                                      : QStringLiteral("?");
                }
            }
        }
        m_shortTitle = recordTitle;
        pathTitle = catalogTitle + QStringLiteral(" > ") + recordTitle;

        lblTopHeader1->setText(labelText(catalogTitle));
        lblTopHeader1->adjustSize();
        // Without a record title the second label and the arrow are left untouched.
        if (recordTitle.isEmpty())
            return;
        // The clipping width is in twips. If no place in twips is recorded for the label, its
        // pixel width is converted at 15 twips per pixel: 200 pixels give 3000.
        const double width = twipsGeometry(lblTopHeader2).width() > 0 ? twipsGeometry(lblTopHeader2).width()
                                                                       : lblTopHeader2->width() * 15.0;
        lblTopHeader2->setText(ClipTextToWidth(labelText(recordTitle), width, lblTopHeader2->font(), QStringLiteral("..")));
        lblTopHeader2->show();
        picArrow->show();
    });
}

// Rebuilds the whole window from the model and then restores tab, side menu and visibility. What
// the reset would clear is copied to locals first.
void ucDataWindow::FullReloadDataWindow()
{
    TraceProcedure(procFullReload);
    runDataWindowStep(procFullReload, [&] {
        const bool wasVisible = isVisible();
        // Hidden during the rebuild, so the user does not see the form taken apart and put
        // together.
        hide();
        dbColumn *keptColumn = m_addToXColumn;
        const int keptRecordID = m_addToXRecordID;
        // -1 when there is no tab panel; ReloadDataWindowAt() then asks for the selected tab
        // itself.
        int keptTab = tbTabPanel ? selectedTab() : -1;
        int keptMenu = 0;
        // The active menu may have gone with the model reload; it is remembered only if its ID is
        // still in the cache.
        if (m_activeMenuIndex > 0 && allMenusByID().contains(QString::number(m_activeMenuIndex)))
            keptMenu = m_activeMenuIndex;

        InitializeDataWindow(m_targetTable, m_currentTask, m_targetRowID);
        // Between initialising, which cleared them, and the reload, which needs them for task 5.
        m_addToXColumn = keptColumn;
        m_addToXRecordID = keptRecordID;
        ReloadDataWindowAt(0, keptTab, false);
        // The reload found the record deleted and called CloseSelf(); showing the window again or
        // touching its host would work against that.
        if (m_closing)
            return;

        setVisible(wasVisible);
        if (m_host)
            m_host->EnlargeToDataWindowOnDemand(this);
        RefreshContainerTitle();
        RefreshRecStateIcon();
        SetFocusToTopMostDataControl();
        if (m_host)
            m_host->RefreshToolbarPermissions();
        // The rebuilt window shows the form, because the reset set the active menu to 0. The kept
        // menu is opened only now that the record is loaded and its list can be filtered.
        if (keptMenu > 0)
            uctSideMenu_Click(keptMenu);
    });
}

// Points the window and its parts at the objects of the reloaded model, matched by ID. Returns 1
// when everything was found and -4 otherwise; since the result starts at -4, each early return
// below reports failure.
int ucDataWindow::RefreshModuleObjects()
{
    TraceProcedure(procRefreshModuleObjects);
    int result = -4;
    runDataWindowStep(procRefreshModuleObjects, [&] {
        if (!m_targetTable || !rebindToCache(m_targetTable, allTablesByID()))
            return;
        // The active object is only checked here, not rebound: its column must still exist in the
        // model. The form items themselves are rebound in the last loop.
        if (m_activeObject) {
            dbColumn *field = m_activeObject->formColumn();
            if (field && !allColumnsByID().contains(QString::number(field->ID)))
                return;
        }
        if (!rebindToCache(m_addToXColumn, allColumnsByID()))
            return;
        for (int i = 0; i < clMenuItems.Count(); ++i) {
            dbMenu *menu = clMenuItems.at(i);
            if (!menu || !allMenusByID().contains(QString::number(menu->ID)))
                return;
            // A menu whose list has not been created yet is fine; only an existing list can fail.
            if (ucDataTable *list = uctRelatedList.value(menu->ID); list && list->RefreshModuleObjects() == -4)
                return;
        }
        for (RecordFormItem *item : clPanelItems) {
            if (item->RefreshModuleObjects() == -4)
                return;
        }
        result = 1;
    });
    return result;
}

// ---- properties -------------------------------------------------------------------------------

int ucDataWindow::GetRequiredWidth() const
{
    TraceProcedure(procRequiredWidth);
    return dataWindowLayout::RequiredWidth(lFormContentWidth, ShowMenuItems(), twipsGeometry(contMenuButtons).width());
}

int ucDataWindow::GetRequiredHeigth() const
{
    TraceProcedure(procRequiredHeight);
    return dataWindowLayout::RequiredHeight(tabHeaderHeight(), lFormContentHeight, twipsGeometry(contMenuButtons));
}

// An opened side menu takes precedence, and its list may still be null. Otherwise the list on the
// form that is the active object counts, provided it is visible and its column has display type 3.
ucDataTable *ucDataWindow::activeDT() const
{
    TraceProcedure(procActiveDT);
    if (m_activeMenuIndex != 0)
        return uctRelatedList.value(m_activeMenuIndex);
    auto *list = dynamic_cast<ucDataTable *>(m_activeObject);
    if (list && list->isVisible() && list->formColumn() && list->formColumn()->displayType == 3)
        return list;
    return nullptr;
}

QList<ucDataTable *> ucDataWindow::AllDataTables() const
{
    QList<ucDataTable *> lists;
    for (RecordFormItem *item : clPanelItems) {
        if (auto *list = dynamic_cast<ucDataTable *>(item))
            lists << list;
    }
    for (ucDataTable *list : uctRelatedList)
        lists << list;
    return lists;
}

dbMenu *ucDataWindow::ActiveMenu() const
{
    return m_activeMenuIndex > 0 ? GetMenuByID(m_activeMenuIndex, false) : nullptr;
}

// A modal host shows no side menu, even if the table has menus; GetRequiredWidth() takes this into
// account.
bool ucDataWindow::ShowMenuItems() const
{
    if (m_host && m_host->bIsModalForm())
        return false;
    return !clMenuItems.isEmpty();
}

RecordFormItem *ucDataWindow::panelItem(int fieldID) const
{
    // The items are keyed by the field ID as text, so 17 is looked up as "17".
    return clPanelItems.value(QString::number(fieldID));
}

QWidget *ucDataWindow::activeObject() const
{
    return m_activeObject ? m_activeObject->formWidget() : nullptr;
}

QList<std::pair<dbColumn *, int>> ucDataWindow::panelItemPlaces() const
{
    QList<std::pair<dbColumn *, int>> places;
    for (RecordFormItem *item : clPanelItems.items()) {
        dbColumn *field = item ? item->formColumn() : nullptr;
        if (!field)
            continue;
        const dbDesObject *placement = item->formDesignObject();
        // One sortable number from form tab and position: tab order 2 and index 35 give 2035. The
        // order holds as long as the index within a tab stays below 1000. An item without a design
        // object counts as tab order 0.
        places.append({field, (placement ? placement->formTabOrder : 0) * 1000 + tabIndexOf(item)});
    }
    return places;
}

QLabel *ucDataWindow::columnLabel(int fieldID) const
{
    return lblColumnName.value(fieldID);
}

QWidget *ucDataWindow::tabPage(int tabNumber) const
{
    return contTabContent.value(tabNumber);
}

ucCommandButton *ucDataWindow::sideMenuButton(int index) const
{
    return uctSideMenu.value(index);
}

ucDataTable *ucDataWindow::relatedList(int menuID) const
{
    return uctRelatedList.value(menuID);
}

QWidget *ucDataWindow::drawing(int designObjectID) const
{
    return drawings.value(designObjectID);
}

QRectF ucDataWindow::twipsGeometry(const QWidget *part) const
{
    // A part that was not placed in twips yields an empty rectangle; RefreshHeaderTitles() tests
    // the width for this.
    return m_twips.value(part);
}

// ---- show, close, teardown --------------------------------------------------------------------

void ucDataWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and do not count as the first show.
    if (bFormHintShown || event->spontaneous())
        return;
    // Only the first show decides, whether the prompt appears or not.
    bFormHintShown = true;
    runDataWindowStep(procShow, [&] { ShowEmptyFormPrompt(); });
}

void ucDataWindow::ShowEmptyFormPrompt()
{
    TraceProcedure(procShow);
    // Only for users who may configure the database, and only when a table is set and its form has
    // no items at all.
    if (!currentUser().allowDBconfig || !clPanelItems.isEmpty() || !m_targetTable)
        return;
    const QString createFields = tr("Create New Fields");
    const QString openDesigner = tr("Open Form Designer");
    const QString text = QStringList{tr("There are no field placements on 'Data Input Form'."),
                                     tr("You should first create fields and place them on Data Input Form before "),
                                     tr("you can view and edit information fields!"),
                                     QString(),
                                     tr("Click ") + QLatin1Char('"') + createFields + QLatin1Char('"')
                                         + tr(" to create new data fields. "),
                                     tr("Click ") + QLatin1Char('"') + openDesigner + QLatin1Char('"')
                                         + tr(" to design this form. ")}
                             .join(QLatin1Char('\n'));
    const int answer = ShowMessageBox(text, 1, 5, tr("Design Data Input Form"), 0, false, false,
                                      {createFields, openDesigner, tr("Cancel")});
    RecordListController *controller = RecordListController::installed();
    if (!controller)
        return;
    if (answer == ibrCustom1)
        controller->PopUpMenu_mnuTvCatFields(m_targetTable->ID);
    else if (answer == ibrCustom2)
        controller->PopUpMenu_mnuTvCatDesignForm(m_targetTable->ID);
}

void ucDataWindow::CloseSelf()
{
    TraceProcedure(procCloseSelf);
    // Set before the host is asked, and also without a host, since FullReloadDataWindow() checks
    // it after the reload.
    m_closing = true;
    if (!m_host)
        return;
    // In the main window this is one tab among others, so only the tab is closed; any other host
    // closes as a whole.
    if (m_host->isMainWindow())
        m_host->closeDataBrowserTab(true);
    else
        m_host->CloseSelf();
}

// Empties the window of everything that belongs to one form and keeps the permanent controls. It
// can run repeatedly: the maps and lists are cleared as they are worked through, so a second call
// finds nothing to drop.
void ucDataWindow::Kill()
{
    TraceProcedure(procKill);
    runDataWindowStep(procKill, [&] {
        // The timer stops first, so that no tick meets a window without a table or with half its
        // parts.
        timerTasks->stop();
        m_activeObject = nullptr;
        m_targetTable = nullptr;
        m_addToXColumn = nullptr;
        tbTabPanel = nullptr;

        for (int i = 0; i < clMenuItems.Count(); ++i) {
            dbMenu *menu = clMenuItems.at(i);
            const int id = menu ? menu->ID : 0;
            // take() removes the list from the map as well, so the loop over the remaining lists
            // does not treat it a second time.
            if (ucDataTable *list = uctRelatedList.take(id)) {
                list->Kill();
                unload(list);
            }
            unload(contMenuContent.take(id));
            // ID 0 would take the form's own button, which has to survive for the next
            // InitializeDataWindow().
            if (id != 0) {
                if (ucCommandButton *button = uctSideMenu.take(id)) {
                    button->Kill();
                    unload(button);
                }
            }
        }
        // Lists and pages of menus no longer in the side menu go as well.
        for (ucDataTable *list : std::as_const(uctRelatedList)) {
            list->Kill();
            unload(list);
        }
        uctRelatedList.clear();
        for (QWidget *page : std::as_const(contMenuContent))
            unload(page);
        contMenuContent.clear();
        clMenuItems.Clear();

        for (RecordFormItem *item : clPanelItems) {
            if (auto *editor = dynamic_cast<FieldEditor *>(item))
                editor->Kill();
            else if (auto *list = dynamic_cast<ucDataTable *>(item))
                list->Kill();
            QWidget *w = item->formWidget();
            // The widget lives on until its deferred deletion; without this its signals could
            // still reach the window after the form is gone.
            disconnect(w, nullptr, this, nullptr);
            unload(w);
        }
        clPanelItems.Clear();
        // These entries refer to the items just dropped and must go with them.
        m_keyboardOrder.clear();

        for (QLabel *label : std::as_const(lblColumnName))
            unload(label);
        lblColumnName.clear();
        for (QWidget *shape : std::as_const(drawings))
            unload(shape);
        drawings.clear();
        for (DataWindowPage *page : std::as_const(contTabContent))
            unload(page);
        contTabContent.clear();
        clearTabPanel();
    });
}
