/*
 * Fills a new SQLite database with one catalog and numbered records, reloads the model, looks up
 * the catalog and its fields, and hands out list queries and requests built on them. build() must
 * have succeeded before newListQuery() or listRequest() is called, since both use the pointers it
 * sets. The requests point to queries that the fixture owns, so they must not be used after it is
 * gone.
 */
#include "PrintContactsFixture.h"

#include "EmptyDatabase.h"

#include "data/connection/TransactionScope.h"
#include "data/model/dataStore.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QtTest>

PrintContactsFixture::PrintContactsFixture() : m_builder(&m_error)
{
}

PrintContactsFixture::~PrintContactsFixture() = default;

QString PrintContactsFixture::recordName(int id)
{
    // Pads to three digits, so 7 gives "Contact 007" and names sort as text in ID order up to 999;
    // "Contact 1000" would sort before "Contact 101".
    return QStringLiteral("Contact %1").arg(id, 3, 10, QLatin1Char('0'));
}

bool PrintContactsFixture::build(const QString &dataRoot, int records)
{
    if (!EmptyDatabase::open(QStringLiteral("sqlite"), dataRoot, QStringLiteral("contacts")))
        return false;
    const QString C = QStringLiteral("KT_Contacts");
    {
        // The block ends this scope before the model is reloaded, so the reload reads committed
        // rows.
        TransactionScope transaction;
        bool ok = m_builder.addCatalog(QStringLiteral("Contact"), QStringLiteral("Contacts"), C)
                  && m_builder.addField(C, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && m_builder.addField(C, QStringLiteral("Notes"), QStringLiteral("KC_Notes"), 2)
                  && m_builder.addField(C, QStringLiteral("Amount"), QStringLiteral("KC_Amount"), 11)
                  && m_builder.createPhysicalTables();
        QStringList rows;
        for (int id = 1; id <= records && ok; ++id) {
            QString note = QStringLiteral("Note %1").arg(id);
            if (id == 5)
                note = QStringLiteral("A note far wider than its column can ever show on one line of the table");
            if (id == 6)
                note = QStringLiteral("First line\nSecond line");
            // The two texts go in through one arg() call, so a percent sign in the first is not
            // taken for a placeholder of the second. Record 3 becomes 'Contact 003', 'Note 3', 4.5
            // with owner 7.
            rows << QStringLiteral("INSERT INTO KT_Contacts (ID, KC_Name, KC_Notes, KC_Amount, sysStatus, sysOwnerID) "
                                   "VALUES (%1, '%2', '%3', %4, 1, %5)")
                        .arg(id)
                        .arg(recordName(id), note)
                        .arg(id * 1.5)
                        .arg(id % 2 ? 7 : 8);
        }
        // After a failed builder step the loop adds no rows and nothing is run.
        ok = ok && CatalogBuilder::run(rows, &m_error);
        if (!ok || transaction.commit() != 1) {
            qWarning() << "contacts fixture:" << m_error;
            return false;
        }
    }
    if (!m_builder.reloadModel({C}))
        return false;
    contacts = m_builder.catalog(C);
    name = m_builder.field(C + QStringLiteral(".KC_Name"));
    notes = m_builder.field(C + QStringLiteral(".KC_Notes"));
    amount = m_builder.field(C + QStringLiteral(".KC_Amount"));
    if (!contacts || !name || !notes || !amount)
        return false;
    allView = std::make_unique<dbView>();
    allView->vwName = QStringLiteral("All");
    allView->hostTableID = contacts->ID;
    const QList<std::pair<dbColumn *, int>> shown = {{name, 1000}, {notes, 2000}, {amount, 1000}};
    int order = 0;
    for (const auto &[column, width] : shown) {
        auto *entry = new vwColumn;
        entry->targetColumn = column;
        entry->displayOrder = ++order;
        entry->columnWidth = width;
        allView->vwColumnsByID.Add(entry, QString::number(column->ID));
    }
    return true;
}

sqlQuery *PrintContactsFixture::newListQuery()
{
    auto query = std::make_shared<sqlQuery>();
    query->selectNamedValues = true;
    query->AddAllSelectableColumns(contacts);
    query->setSortParameter(contacts->IDColumn, 1);
    // The list shares ownership, so the returned plain pointer stays valid as more queries are
    // added, until the fixture ends.
    m_queries << query;
    return query.get();
}

// Each call makes its own query, so changing one request's query leaves the others alone.
std::shared_ptr<dataStore> PrintContactsFixture::listRequest(QObject *list, int scope)
{
    auto request = std::make_shared<dataStore>();
    request->dtObjectType = 4;
    request->dtTargetDT = list;
    request->dtQuery = newListQuery();
    request->dtScope = scope;
    request->dtDispColumnList = {name, notes, amount};
    return request;
}
