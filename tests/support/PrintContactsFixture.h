#pragma once

#include "CatalogBuilder.h"

#include "reports/PrintedRecordList.h"
#include "reports/PrintedRecordWindow.h"

#include <QObject>
#include <QString>

#include <memory>

class dataStore;
class dbColumn;
class dbTable;
class dbView;
class sqlQuery;

// A new SQLite database with the catalog "Contacts" (KT_Contacts: Name, Notes (Long Text),
// Amount (Decimal)) and its records "Contact 001" ... in ID order: Notes "Note n", Amount
// n x 1.5, owner 7 for odd and 8 for even identifiers; record 5 has a Notes text far wider than
// a column and record 6 a Notes text with a line break. The view "All" (in memory) shows Name,
// Notes and Amount with the widths 1000, 2000 and 1000. Every right is granted.
class PrintContactsFixture
{
public:
    PrintContactsFixture();
    ~PrintContactsFixture();
    bool build(const QString &dataRoot, int records = 100);

    dbTable *contacts = nullptr;
    dbColumn *name = nullptr;
    dbColumn *notes = nullptr;
    dbColumn *amount = nullptr;
    std::unique_ptr<dbView> allView;
    static QString recordName(int id);

    // A query of every selectable field of the catalog sorted by ID (kept by the fixture).
    sqlQuery *newListQuery();
    // A record-list request of the list: scope, its query, the three displayed fields.
    std::shared_ptr<dataStore> listRequest(QObject *list, int scope);

private:
    CatalogBuilder m_builder;
    QString m_error;
    QList<std::shared_ptr<sqlQuery>> m_queries;
};

// A record list as the basic report reads it: "Contacts" on a catalog's list tab (7).
class TestRecordList : public QObject, public PrintedRecordList
{
public:
    int location = 7;
    dbView *view = nullptr;
    dbTable *table = nullptr;
    int printedDisplayLocation() const override { return location; }
    dbView *selectedView() const override { return view; }
    dbTable *listedTable() const override { return table; }
    dbView *gridCurrentView() const override { return view; }
};

// A record window as the basic report reads it.
class TestRecordWindow : public QObject, public PrintedRecordWindow
{
public:
    dbTable *table = nullptr;
    QString title;
    QList<PrintedFormField> fields;
    dbTable *targetTable() const override { return table; }
    QString shortTitle() const override { return title; }
    dbMenu *ActiveMenu() const override { return nullptr; }
    QList<PrintedFormField> printedFields() const override { return fields; }
};
