/*
 * Gives each override below an empty body or a fixed neutral answer (false, nullptr or 0), so that
 * a derived test controller writes only the functions it wants to watch. No call stores anything,
 * so none affects the answer to a later one.
 */
#pragma once

#include "records/lists/RecordListController.h"

// A command controller that does nothing and finds nothing: the base of the tests' controllers
// that record what the lists and windows ask of the command bar, each overriding what it follows.
class RecordListControllerStub : public RecordListController
{
public:
    bool bReloadByUser() const override { return false; }
    ucDataTable *GetActiveDataTable() override { return nullptr; }
    void RefreshToolbarPermissions() override {}
    void setBarcodeActivated(bool) override {}
    void PopUpMenu_mnuTvCatFields(int) override {}
    void PopUpMenu_mnuTvCatDesignForm(int) override {}
    void setTreeSelection(int, int) override {}
    void PopUpMenu_mnuTvCatProperties() override {}
    void PopUpMenu_mnuTvCatDesignMenu(int) override {}
    void PopUpMenu_mnuTvCatDesignToolbar() override {}
    void PopUpMenu_mnuTvCatManageViews() override {}
    void PopUpMenu_mnuTvCatDeleteRecords(dbTable *) override {}
    void PopUpMenu_mnuTvCatDeleteCatalog(int) override {}
    void PopUpMenu_mnuTvViewConvert(dbView *) override {}
    void PopUpMenu_mnuTvViewDelete(dbView *) override {}
    void OpenNewDataWindow(dbTable *, int, int, dbColumn *, int, ucDataTable *, bool) override {}
    // Gives 0 without saving anything: a caller that branches on the result takes its path for 0,
    // and a test of another outcome has to override this.
    int SaveActiveDW() override { return 0; }
    void OpenNewMessageWindow(int) override {}
    void PopUpMenu_mnuDTCreateNewRecord() override {}
    void PopUpMenu_mnuDTInsertExistingRecord() override {}
    void PopUpGridContextMenu(const QPoint &) override {}
    void RefreshDataTableContextMenuPermissions() override {}
    // The menu stays as the caller built it, with no entry added, hidden or disabled here; a test
    // of the menu's state needs its own override.
    void ApplyGridContextMenu(const GridMenuFacts &, QMenu *) override {}
    void PopUpFieldMenu(const QList<FieldMenuItem> &, int, const QPoint &) override {}
    dataWindowInterface *GetActiveDataWindow() override { return nullptr; }
    void HandOverToForm(const QString &, const QHash<QString, std::any> &) override {}
    void NotifyDataObjectsOnChange(dbTable *, int) override {}
};
