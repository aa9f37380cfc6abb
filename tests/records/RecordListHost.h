#pragma once

#include "ControllerStub.h"
#include "records/lists/RecordListController.h"
#include "records/lists/RecordListForm.h"
#include "records/lists/RecordListWindow.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <any>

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
    bool isMainWindow() const override { return mainWindow; }

    QString lastStatus() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }

    QStringList statusTexts;
    int toolbarRefreshes = 0;
    bool recordWindow = false;
    bool mainWindow = false;
    QString title;
};

// The command controller as record lists see it, installed for the life of the object.
class ListControllerDouble : public RecordListControllerStub
{
public:
    ListControllerDouble() { RecordListController::install(this); }
    ~ListControllerDouble() override { RecordListController::install(nullptr); }

    bool bReloadByUser() const override { return reloadByUser; }
    ucDataTable *GetActiveDataTable() override { return active; }
    void RefreshToolbarPermissions() override { ++refreshes; }
    void setBarcodeActivated(bool on) override { barcode = on; }

    void OpenNewDataWindow(dbTable *table, int rowID, int task, dbColumn *linkField, int linkID,
                           ucDataTable *parentDT, bool modal) override
    {
        opened << Opened{table, rowID, task, linkField, linkID, parentDT, modal};
    }
    void OpenNewMessageWindow(int messageID) override { messages << messageID; }
    void PopUpMenu_mnuDTCreateNewRecord() override { commands << QStringLiteral("new"); }
    void PopUpMenu_mnuDTInsertExistingRecord() override { commands << QStringLiteral("insert"); }
    void PopUpGridContextMenu(const QPoint &) override { commands << QStringLiteral("menu"); }
    dataWindowInterface *GetActiveDataWindow() override { return activeWindow; }
    void HandOverToForm(const QString &form, const QHash<QString, std::any> &values) override
    {
        handedOver << HandOver{form, values};
    }
    void NotifyDataObjectsOnChange(dbTable *table, int recordID) override { notices << Notice{table, recordID}; }

    // A record opened through the main window.
    struct Opened {
        dbTable *table = nullptr;
        int rowID = 0;
        int task = 0;
        dbColumn *linkField = nullptr;
        int linkID = 0;
        ucDataTable *parentDT = nullptr;
        bool modal = false;
    };
    // Values handed over to the next opening of a form.
    struct HandOver {
        QString form;
        QHash<QString, std::any> values;
    };
    // A change told to the main window.
    struct Notice {
        dbTable *table = nullptr;
        int recordID = 0;
    };
    QList<Opened> opened;
    QList<int> messages;
    QStringList commands;
    QList<HandOver> handedOver;
    QList<Notice> notices;
    dataWindowInterface *activeWindow = nullptr;

    bool reloadByUser = false;
    ucDataTable *active = nullptr;
    int refreshes = 0;
    bool barcode = true;
};
