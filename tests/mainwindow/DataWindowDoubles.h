#pragma once

#include "mainwindow/frmMain.h"
#include "records/lists/RecordListController.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/dataWindowFormInterface.h"
#include "records/windows/dataWindowInterface.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <stdexcept>

// A record window that records the calls it gets, for tabs and separate windows. It serves the
// tests of the main window's own wiring (which calls reach the open record windows and in which
// order, a window that fails or throws on demand, a focused list or state set without a form
// laid out for it): the real record window records no calls and cannot be made to fail. The
// command bar's record commands run against the real record window (tst_mainwindow_recordbar).
class DataWindowDouble : public QWidget, public dataWindowInterface
{
public:
    explicit DataWindowDouble(QWidget *parent = nullptr) : QWidget(parent) {}

    QWidget *widget() override { return this; }
    dbTable *targetTable() const override { return table; }
    int targetRowID() const override { return rowID; }
    int recordOwnerID() const override { return ownerID; }
    int currentTask() const override { return task; }
    bool isModified() const override { return modified; }
    QString shortTitle() const override { return title; }
    void setAddToX(dbColumn *column, int recordID) override
    {
        linkColumn = column;
        linkRecordID = recordID;
    }
    ucDataTable *activeDT() const override { return focusedList; }
    QWidget *activeObject() const override
    {
        return focusedList ? static_cast<QWidget *>(focusedList) : focusedEditor;
    }
    int actStatus() const override { return state; }
    bool hotLocked() const override { return hot; }
    int activeMenuIndex() const override { return menuIndex; }
    dbColumn *addToXColumn() const override { return linkColumn; }
    int addToXRecordID() const override { return linkRecordID; }
    QList<std::pair<dbColumn *, int>> panelItemPlaces() const override { return places; }
    RecordFormItem *panelItem(int fieldID) const override { return items.value(fieldID); }
    // Writes as the record window does: hotLocked after the moves 1 to 2 and 2 to 3.
    bool setActivityState(int newActState) override
    {
        stateWrites << newActState;
        if (!stateWritable)
            return false;
        hot = (state == 1 && newActState == 2) || (state == 2 && newActState == 3);
        state = newActState;
        return true;
    }
    void CloseSelf() override { ++selfCloses; }
    void RefreshContainerTitle() override { ++titleRefreshes; }
    void NotifyFileBox(int currentTask, int lFileID) override
    {
        (*log) << QStringLiteral("file:%1:%2:%3").arg(title).arg(currentTask).arg(lFileID);
    }
    void InitializeDataWindow(dbTable *reqTable, int reqTask, int reqRecordID, int reqOwnerID) override
    {
        table = reqTable;
        task = reqTask;
        rowID = reqRecordID;
        ownerID = reqOwnerID;
        if (title.isEmpty())
            title = QStringLiteral("Record %1").arg(reqRecordID);
    }
    void ReloadDataWindow(int, int, bool) override { ++reloads; }
    void RefreshDataWindowOnChange(dbTable *, int) override
    {
        (*log) << QStringLiteral("change:") + title;
        if (throwOnChange)
            throw std::runtime_error("refresh failed");
    }
    int RefreshModuleObjects() override
    {
        (*log) << QStringLiteral("rebind:") + title;
        markerSeen = modelRefreshMarker();
        if (throwOnRebind)
            throw std::runtime_error("rebind failed");
        return rebindResult;
    }
    void FullReloadDataWindow() override
    {
        ++fullReloads;
        const RecordListController *controller = RecordListController::installed();
        reloadedByUser = controller && controller->bReloadByUser();
    }
    int SaveRecord() override
    {
        ++saves;
        if (saveResult == 1)
            modified = false;
        return saveResult;
    }
    int GetRequiredWidth() const override { return requiredWidth; }
    int GetRequiredHeigth() const override { return requiredHeight; }
    void RefreshRecStateIcon() override { ++stateIconRefreshes; }
    void SetFocusToTopMostDataControl() override {}
    void Kill() override { ++kills; }

    static QStringList &sharedLog()
    {
        static QStringList entries;
        return entries;
    }

    QStringList *log = &sharedLog();
    dbTable *table = nullptr;
    int rowID = 0;
    int ownerID = 0;
    int task = 0;
    bool modified = false;
    QString title;
    dbColumn *linkColumn = nullptr;
    int linkRecordID = 0;
    ucDataTable *focusedList = nullptr;  // the related list that has the focus
    QWidget *focusedEditor = nullptr;    // the field editor that has the focus
    int state = 1;
    bool hot = false;
    bool stateWritable = true;
    QList<int> stateWrites;
    int menuIndex = 0;
    QList<std::pair<dbColumn *, int>> places;
    QHash<int, RecordFormItem *> items;  // the editors by field identifier
    int selfCloses = 0;
    int titleRefreshes = 0;
    int stateIconRefreshes = 0;
    int reloads = 0;
    int fullReloads = 0;
    bool reloadedByUser = false;  // the user's Reload command ran during the last full reload
    int saves = 0;
    int saveResult = 1;
    int kills = 0;
    int rebindResult = 1;
    int markerSeen = -1;
    bool throwOnChange = false;
    bool throwOnRebind = false;
    int requiredWidth = 6000;
    int requiredHeight = 4000;
};

// A separate record window around a record-window double.
class DataWindowFormDouble : public QWidget, public dataWindowFormInterface
{
public:
    DataWindowFormDouble() { window = new DataWindowDouble(this); }

    QWidget *formWidget() override { return this; }
    dataWindowInterface *dwObject() override { return window; }
    bool bIsModalForm() const override { return modal; }
    void setIsModalForm(bool isModal) override { modal = isModal; }
    void CloseSelf() override
    {
        ++closes;
        closed = true;
        hide();
    }
    void RefreshToolbarPermissions() override { ++permissionRefreshes; }
    void RefreshFormTitle() override {}
    void LoadParentRecordList(QWidget *) override {}
    void EnlargeToDataWindowOnDemand() override {}
    int RequestSaveIfModified() override { return saveAnswer; }

    DataWindowDouble *window;
    bool modal = false;
    bool closed = false;
    int closes = 0;
    int permissionRefreshes = 0;
    int saveAnswer = 1;
};

// From now on the record windows the main window makes are doubles, listed in made in the order
// they are made.
inline void recordDataWindows(QList<DataWindowDouble *> &made)
{
    setDataWindowFactory([&made](QWidget *parent) {
        auto *window = new DataWindowDouble(parent);
        made << window;
        return window;
    });
}
