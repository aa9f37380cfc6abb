#pragma once

#include "common/KeyedCollection.h"
#include "records/lists/RecordListWindow.h"
#include "records/windows/dataWindowInterface.h"
#include "reports/PrintedRecordWindow.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DataWindowPage;
class FormTabPanel;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class RecordSaveCycle;
class RecordSaveForm;
class RecordFormItem;
class dataWindowHost;
class dbColumn;
class dbDataSet;
class dbDesObject;
class dbMenu;
class dbTable;
class ucCommandButton;
class ucDataTable;

// The record window: the data-entry form of one record of a catalog. A header with the catalog's
// and the record's titles, tab pages holding one field editor per placed field with its caption
// and the drawings of the form, a side menu with the catalog's data menus and their related
// lists, and the field-menu button. A host (a record tab of the main window, or a separate record
// window) makes it, calls InitializeDataWindow, for a new linked record sets the link with
// setAddToX, calls ReloadDataWindow, and before it drops the control calls Kill.
//
// Editors and their captions are keyed by field identifier, drawings by design-object
// identifier, pages by tab number, side-menu buttons, menu pages and related lists by data-menu
// identifier; all keys are 32-bit. Geometry is twips (dataWindowLayout), converted to pixels at
// the widgets.
class ucDataWindow : public QWidget, public dataWindowInterface, public RecordListWindow, public PrintedRecordWindow
{
    Q_OBJECT

public:
    explicit ucDataWindow(QWidget *parent = nullptr);
    ~ucDataWindow() override;

    // The host it reports to; nullptr while it has none (it then closes nothing and asks nothing).
    void setHost(dataWindowHost *host) { m_host = host; }
    dataWindowHost *host() const { return m_host; }

    // ---- public variables, in their order -----------------------------------------------------
    // targetTable, targetRowID, recordOwnerID, activeObject, activeMenuIndex, actStatus,
    // hotLocked, isModified, shortTitle, currentTask, addToXColumn and addToXRecordID are read
    // through the members of dataWindowInterface below; the window keeps them itself.
    QString pathTitle;                       // catalog title, " > " and the record title
    FormTabPanel *tbTabPanel = nullptr;      // the form's tab control
    KeyedCollection<RecordFormItem *> clPanelItems;  // every editor and sub-list, by field identifier
    KeyedCollection<dbMenu *> clMenuItems;           // the data menus of the side menu, by identifier

    void setTargetTable(dbTable *table) { m_targetTable = table; }
    void setTargetRowID(int id) { m_targetRowID = id; }
    void setRecordOwnerID(int id) { m_recordOwnerID = id; }
    void setCurrentTask(int task) { m_currentTask = task; }
    void setIsModified(bool modified) { m_isModified = modified; }
    void setShortTitle(const QString &title) { m_shortTitle = title; }

    // ---- dataWindowInterface ----------------------------------------------------------------
    QWidget *widget() override { return this; }
    dbTable *targetTable() const override { return m_targetTable; }
    int targetRowID() const override { return m_targetRowID; }
    int recordOwnerID() const override { return m_recordOwnerID; }
    int currentTask() const override { return m_currentTask; }
    bool isModified() const override { return m_isModified; }
    QString shortTitle() const override { return m_shortTitle; }
    void setAddToX(dbColumn *column, int recordID) override;
    // The widget of the editor or sub-list that last had the focus (a related list too).
    QWidget *activeObject() const override;
    // The data menu whose related list is shown; 0 while the form page is shown.
    int activeMenuIndex() const override { return m_activeMenuIndex; }
    // RecordActivityState of the record as last read (a state write shows after a reload).
    int actStatus() const override { return m_actStatus; }
    // This window's own last state write raised the record's activity state.
    bool hotLocked() const override { return m_hotLocked; }
    // Task 5: the parent catalog's relationship field and the parent record.
    dbColumn *addToXColumn() const override { return m_addToXColumn; }
    int addToXRecordID() const override { return m_addToXRecordID; }
    // The fields of the form's editors and sub-lists with their places: tab page x 1000 plus
    // the editor's tab index.
    QList<std::pair<dbColumn *, int>> panelItemPlaces() const override;

    // ---- properties -------------------------------------------------------------------------
    // Twips the laid-out form needs.
    int GetRequiredWidth() const override;
    int GetRequiredHeigth() const override;
    // The shown related list, else the focused visible sub-list; nullptr otherwise.
    ucDataTable *activeDT() const override;
    // Every list of the form: sub-list fields first (in creation order), then the related lists
    // of the data menus that were opened.
    QList<ucDataTable *> AllDataTables() const;
    // The data menu whose related list is shown; nullptr on the form page.
    dbMenu *ActiveMenu() const override;
    // The form's editors and sub-lists for a printed record form, in clPanelItems order: the
    // field, the tab-order place and the shown value (unsaved edits included).
    QList<PrintedFormField> printedFields() const override;
    QWidget *hWnd() { return this; }
    // False in a modal separate record window; else true when the catalog has data menus.
    bool ShowMenuItems() const;

    // ---- loading ----------------------------------------------------------------------------
    // 1 when rebound to the reloaded model objects, -4 when the catalog, the focused field, the
    // link field or a data menu is gone (or a list or editor reports -4).
    int RefreshModuleObjects() override;
    // Resets the window and lays the form out for the task (4 new, 5 new linked, 6 existing)
    // and record. reqOwnerID above 0 is the owner an existing record's rights are laid out for;
    // otherwise the owner is read from the record.
    void InitializeDataWindow(dbTable *reqTable, int reqTask, int reqRecordID, int reqOwnerID) override;
    void InitializeDataWindow(dbTable *reqTable, int reqTask, int reqRecordID);
    // Rebuilds the form after the catalog's design changed, keeping the link, the tab and the
    // shown data menu.
    void FullReloadDataWindow() override;
    // Loads the record's values (or only the shown related list); a gone record is reported and
    // the window closes itself. iLastSelTabIndex -1 takes the selected tab and hands it back.
    void ReloadDataWindowAt(int updateRecordID, int &iLastSelTabIndex, bool bReloadAfterSave = false);
    void ReloadDataWindow(int updateRecordID = 0, int iLastSelTabIndex = -1, bool bReloadAfterSave = false) override;
    // A click on a side-menu button: 0 the form page, else a data menu's identifier.
    void uctSideMenu_Click(int Index);
    // Focus to the shown related list, or to the first editor of the form in keyboard order.
    void SetFocusToTopMostDataControl() override;
    // Closes the window from inside: its tab in the main window, else the separate window.
    void CloseSelf() override;
    // Stops the task timer and releases every editor, list, page, button, drawing and reference;
    // the two single-row results of the last load stay.
    void Kill() override;

    // ---- record state, save cycle and change notices ------------------------------------------
    // Puts the field-menu button at the right end of the field's editor and lets it serve that
    // field; nothing while a deferred menu command is pending.
    void ShowFieldMenuButton(int lReqColumnID);
    // The click of the field-menu button: composes the menu for its field and hands it to the
    // command controller, which opens it at globalPos.
    void cmdFieldMenu_Click(const QPoint &globalPos);
    // The field the button serves (its tag); 0 before it was first placed.
    int fieldMenuTarget() const;
    void RefreshRecStateIcon() override;
    void RefreshContainerTitle() override;
    // The values the window holds for a field: its stored form and display text. False when the
    // form has no editor for it (then the field's default value).
    bool GetPanelItemValue(dbColumn *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const;
    void NotifyFileBox(int currentTask, int lFileID) override;
    void RefreshDataWindowOnChange(dbTable *reqTable, int targetRecordID) override;
    // 1 when saved.
    int SaveRecord() override;
    int CreateUpdateDBrecord();
    bool setActivityState(int newActState) override;
    // The save cycle of this window (made on first use); tests reach its hooks through it.
    RecordSaveCycle &saveCycle();
    // One tick of the task timer, as its timeout runs it.
    void runTaskTimerTick() { timerTasks_Timer(); }

    // ---- for hosts and tests ----------------------------------------------------------------
    // The editor (or sub-list) of a field, the caption label of a field, the page of a tab
    // (1-based), the button of a side-menu entry (0 the form page), the related list of a data
    // menu; nullptr when there is none.
    RecordFormItem *panelItem(int fieldID) const override;
    QLabel *columnLabel(int fieldID) const;
    QWidget *tabPage(int tabNumber) const;
    int tabPageCount() const { return int(contTabContent.size()); }
    ucCommandButton *sideMenuButton(int index) const;
    ucDataTable *relatedList(int menuID) const;
    QWidget *drawing(int designObjectID) const;
    QLabel *headerLabel(int n) const { return n == 1 ? lblTopHeader1 : lblTopHeader2; }
    QLabel *arrowPicture() const { return picArrow; }
    QFrame *menuFrame() const { return contMenuButtons; }
    QPushButton *tabButton() const { return cmdTabButton; }
    QPushButton *fieldMenuButton() const { return cmdFieldMenu; }
    QPushButton *listBackground() const { return cmdDTbackground; }
    QTimer *taskTimer() const { return timerTasks; }
    // The time the shown record was read (yyyymmddhhnnss), 0 before a record was read.
    qint64 recordRetrieveTime() const { return retrieveTime; }
    // Test hook: runs between the two reads of an existing record (display and stored values).
    std::function<void()> betweenReadsHook;
    // The twips geometry a part was given; empty for a part never placed.
    QRectF twipsGeometry(const QWidget *part) const;
    // The editors in keyboard order.
    QList<RecordFormItem *> keyboardOrder() const;
    // The Enter move from the focused editor.
    void FocusNextEditor();
    // The form's tabs: their number, captions (0-based), tabs per row and header height (twips),
    // the selected tab (0-based); selecting another one reports the click with the previous tab.
    int tabCount() const;
    QString tabCaption(int index) const;
    int tabsPerRow() const;
    double tabHeaderHeight() const;
    int selectedTab() const;
    void selectTab(int index);

signals:
    // The modified state changed.
    void stateChange();
    // An editor or list of the form received the focus.
    void focusChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // ---- ucDataWindow.cpp: state and loading --------------------------------------------------
    void createControls();
    void ResetDataWindow();
    void LoadRecordValues();
    void RefreshComputedFields();
    void RefreshHeaderTitles();
    void ShowEmptyFormPrompt();

    // ---- ucDataWindowLayout.cpp: tab pages, editors, drawings, resizing --------------------------
    void LayoutFormItems();
    void CreateFieldEditor(dbDesObject *placement);
    void CreateFormDrawing(dbDesObject *placement);
    void PlaceFieldEditors();
    void PositionTabButton();
    void tabPanel_Click(int previousTab);
    void ArrangeDataWindow();
    void placeTwips(QWidget *part, const QRectF &twips);

    // ---- the tab control (ucDataWindowLayout.cpp) ------------------------------------------------
    void createTabPanel();
    void clearTabPanel();
    void setTabCount(int count);
    void setTabCaption(int index, const QString &caption);
    void setTabsPerRow(int count);
    void setTabHeaderHeight(int twips);

    // ---- ucDataWindowMenu.cpp: side menu, keyboard order, first focus ---------------------------
    void BuildSideMenu();
    void ApplyTabOrder();
    int tabIndexOf(RecordFormItem *item) const;

    // ---- ucDataWindowSave.cpp: modified state --------------------------------------------------
    void RefreshModifiedState();

    // ---- ucDataWindowEvents.cpp: editor events and the task timer ------------------------------
    void connectEditorEvents(RecordFormItem *item);
    void editorGotFocus(RecordFormItem *item);
    void timerTasks_Timer();

    dataWindowHost *m_host = nullptr;
    dbTable *m_targetTable = nullptr;
    int m_targetRowID = 0;
    int m_recordOwnerID = 0;
    RecordFormItem *m_activeObject = nullptr;  // the editor or list that last had the focus
    int m_activeMenuIndex = 0;                  // the data menu whose related list is shown
    int m_actStatus = 0;                        // RecordActivityState of the record
    bool m_hotLocked = false;                   // this window raised the record's activity state
    int m_currentTask = 0;
    bool m_isModified = false;
    QString m_shortTitle;
    dbColumn *m_addToXColumn = nullptr;         // task 5: the parent catalog's relationship field
    int m_addToXRecordID = 0;                   // task 5: the parent record

    // ---- private state ------------------------------------------------------------------------
    std::unique_ptr<dbDataSet> curDataSetDisp;  // the record read with display values
    std::unique_ptr<dbDataSet> curDataSetOrig;  // the record read with stored values
    qint64 retrieveTime = 0;                    // yyyymmddhhnnss when the record was read
    QString sFirstNamePart;
    QString sLastNamePart;
    QString sFullNamePart;
    double lFormContentWidth = 0;   // right and bottom edge of the laid-out form, twips
    double lFormContentHeight = 0;
    double lTabHeaderWidth = 500;   // the widest tab caption, twips
    int lMathRefreshDelay = 0;      // computed-field delay counter of the task timer
    bool bFormHintShown = false;    // the first-show prompt of this window was decided
    // ---- the save cycle (ucDataWindowSave.cpp) -------------------------------------------------
    std::shared_ptr<RecordSaveForm> m_saveForm;
    std::shared_ptr<RecordSaveCycle> m_saveCycle;
    int m_readingNumber = 0;       // counts the readings of an existing record
    int m_savedReadingNumber = -1;  // the reading the save cycle was last told of
    // Tells the save cycle of a new reading of the record.
    void syncSaveCycle();
    // An editor wrote its field into the stored record: the save expects what it wrote.
    void ownFieldWritten(const dbColumn *field);

    // ---- controls -----------------------------------------------------------------------------
    QLabel *lblTopHeader1 = nullptr;
    QLabel *lblTopHeader2 = nullptr;
    QLabel *picArrow = nullptr;
    FormTabPanel *tabPanel = nullptr;
    QMap<int, DataWindowPage *> contTabContent;     // by tab number (1-based)
    QFrame *contMenuButtons = nullptr;
    QMap<int, ucCommandButton *> uctSideMenu;       // 0 the form page, else by data-menu identifier
    QMap<int, QWidget *> contMenuContent;           // by data-menu identifier
    QMap<int, ucDataTable *> uctRelatedList;        // by data-menu identifier
    QMap<int, QLabel *> lblColumnName;              // by field identifier
    QMap<int, QWidget *> drawings;                  // by design-object identifier
    QList<RecordFormItem *> m_keyboardOrder;        // the editors in keyboard order
    QPushButton *cmdFieldMenu = nullptr;
    QPushButton *cmdTabButton = nullptr;
    QPushButton *cmdDTbackground = nullptr;
    QTimer *timerTasks = nullptr;
    QMap<const QWidget *, QRectF> m_twips;          // the twips geometry given to each part
    bool m_closing = false;                          // CloseSelf ran during the current call
};
