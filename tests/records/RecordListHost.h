#pragma once

#include "records/lists/RecordListController.h"
#include "records/lists/RecordListForm.h"
#include "records/lists/RecordListWindow.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// A form that holds record lists, as the main window and the separate record window do: it
// keeps the status texts and counts the command-bar refreshes; with `recordWindow` set its lists
// lie in a record window of that short title.
class RecordListHost : public QWidget, public RecordListForm, public RecordListWindow
{
public:
    explicit RecordListHost(QWidget *parent = nullptr) : QWidget(parent) {}

    void SetStatusPanelText(const QString &text) override { statusTexts << text; }
    void RefreshToolbarPermissions() override { ++toolbarRefreshes; }
    RecordListWindow *DataWindowHolding(const QWidget *) override { return recordWindow ? this : nullptr; }
    QString shortTitle() const override { return title; }

    QString lastStatus() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }

    QStringList statusTexts;
    int toolbarRefreshes = 0;
    bool recordWindow = false;
    QString title;
};

// The command controller as record lists see it, installed for the life of the object.
class ListControllerDouble : public RecordListController
{
public:
    ListControllerDouble() { RecordListController::install(this); }
    ~ListControllerDouble() override { RecordListController::install(nullptr); }

    bool bReloadByUser() const override { return reloadByUser; }
    ucDataTable *GetActiveDataTable() override { return active; }
    void RefreshToolbarPermissions() override { ++refreshes; }
    void setBarcodeActivated(bool on) override { barcode = on; }

    bool reloadByUser = false;
    ucDataTable *active = nullptr;
    int refreshes = 0;
    bool barcode = true;
};
