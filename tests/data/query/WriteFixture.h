/*
 * Builds table and field descriptions in memory, registers them in the shared schema caches, and
 * turns them into physical tables on the program's current connection. A test first constructs a
 * WriteFixture, so that the caches know the fields, then calls create() with a connection open,
 * runs the statements under test, and reads back what was stored through rows() and one(). The
 * destructor takes the registrations out again, so the fixture has to outlive every statement that
 * looks up its fields.
 */
#pragma once

// Catalogs of the row-write tests, built in code, and small readers of what a statement stored.

#include "data/connection/dbConnection.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace WriteFixtures {

// The order is fixed: table() picks the entries by index and pairs 0 and 2 with data type 35, 1
// and 3 with 22.
inline const QStringList stampNames = {QStringLiteral("sysCreatedBy"), QStringLiteral("sysCreatedOn"),
                                QStringLiteral("sysModifiedBy"), QStringLiteral("sysModifiedOn")};

// Catalogs and system tables built in code; their physical tables are made by the statement
// builder itself. KT_Items has a field of every data type and the audit stamps, KT_Plain none.
struct WriteFixture {
    dbTable items, plain, views, filters, sections, designs;
    dbColumn *iName = nullptr, *iNote = nullptr, *iCount = nullptr, *iAmount = nullptr, *iWhen = nullptr,
             *iFlag = nullptr, *iCalcText = nullptr, *iModifiedOn = nullptr, *pName = nullptr;
    // Owns the fields; the tables, the field cache and the pointers above only borrow them.
    // Holding them by unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<dbColumn>> columns;
    // One counter runs over all tables because allColumnsByID() is keyed by this number alone:
    // KT_Items gets 1000 for ID, 1001 to 1004 for its stamps and 1005 for KC_Name.
    int nextID = 1000;

    // Copies table.ID into the field, so the table must have its ID before its first field is
    // added; table() sees to that.
    dbColumn *add(dbTable &table, const QString &name, int dataType, int kind = 0)
    {
        auto column = std::make_unique<dbColumn>();
        column->ID = nextID++;
        column->parentTable = &table;
        column->tableID = table.ID;
        column->colDBname = name;
        column->dataType = dataType;
        column->columnType = kind;
        dbColumn *raw = column.get();
        table.dbColsByID.Add(raw, QString::number(raw->ID));
        table.dbColsByName.Add(raw, name);
        allColumnsByID().Add(raw, QString::number(raw->ID));
        columns.push_back(std::move(column));
        return raw;
    }
    // Kind 4 gives table type 3 and fields of column type 4, any other kind gives 1 and 3. With
    // stamps it also overwrites iModifiedOn, whichever table is being built.
    void table(dbTable &t, int id, const QString &name, int kind, bool stamps)
    {
        t.ID = id;
        t.dbName = name;
        t.tableType = kind == 4 ? 3 : 1;
        t.IDColumn = add(t, QStringLiteral("ID"), 10, kind == 4 ? 4 : 3);
        if (stamps) {
            add(t, stampNames[0], 35, kind == 4 ? 4 : 3);
            add(t, stampNames[1], 22, kind == 4 ? 4 : 3);
            add(t, stampNames[2], 35, kind == 4 ? 4 : 3);
            iModifiedOn = add(t, stampNames[3], 22, kind == 4 ? 4 : 3);
        }
    }

    WriteFixture()
    {
        table(items, 1, QStringLiteral("KT_Items"), 0, true);
        // Kept aside because the four stamped system tables below overwrite iModifiedOn; it is put
        // back at the end so that it names the stamp of KT_Items.
        dbColumn *modifiedOn = iModifiedOn;
        iName = add(items, QStringLiteral("KC_Name"), 1);
        iNote = add(items, QStringLiteral("KC_Note"), 2);
        iCount = add(items, QStringLiteral("KC_Count"), 10);
        iAmount = add(items, QStringLiteral("KC_Amount"), 11);
        iWhen = add(items, QStringLiteral("KC_When"), 22);
        iFlag = add(items, QStringLiteral("KC_Flag"), 25);
        iCalcText = add(items, QStringLiteral("KC_CalcText"), 16, 2);
        iCalcText->optMathDataType = 1;
        table(plain, 2, QStringLiteral("KT_Plain"), 0, false);
        pName = add(plain, QStringLiteral("KC_Name"), 1);

        table(views, 7, QStringLiteral("KS_sysViews"), 4, true);
        for (const char *name : {"viewType", "viewOrder", "globalViewID", "userID", "vwTableID", "vwColumnID", "vwMenuID"})
            add(views, QLatin1String(name), 10, 4);
        add(views, QStringLiteral("isDefault"), 25, 4);
        for (const char *name : {"viewName", "displayColumnList", "sortColumnList", "colWidthList"})
            add(views, QLatin1String(name), 1, 4);
        table(filters, 10, QStringLiteral("KS_sysFilterItems"), 4, true);
        for (const char *name : {"viewID", "itemID", "parentID", "logicType", "columnID1", "columnID2", "columnID3",
                                 "columnID4", "compType"})
            add(filters, QLatin1String(name), 10, 4);
        add(filters, QStringLiteral("isLogicOperator"), 25, 4);
        add(filters, QStringLiteral("compValue"), 1, 4);
        table(sections, 19, QStringLiteral("KS_sysReportSections"), 4, true);
        for (const char *name : {"secType", "secReportID", "secMenuID", "secViewID", "secHeight"})
            add(sections, QLatin1String(name), 10, 4);
        table(designs, 16, QStringLiteral("KS_sysDesignObjects"), 4, true);
        for (const char *name : {"desObjectType", "desObjectID", "desTableID", "displayLocation", "isVisible",
                                 "defaultColWidth", "desPrintSectionID"})
            add(designs, QLatin1String(name), 10, 4);
        iModifiedOn = modifiedOn;
        // The codes equal the IDs given to the tables above. The registered pointers lead into
        // this object, so the destructor must clear the same four codes.
        setSystemTableByCode(7, &views);
        setSystemTableByCode(10, &filters);
        setSystemTableByCode(19, &sections);
        setSystemTableByCode(16, &designs);
    }
    ~WriteFixture()
    {
        // Runs while the vector still holds the fields, since the cache key is read from them.
        for (const auto &column : columns)
            allColumnsByID().RemoveByKey(QString::number(column->ID));
        for (int code : {7, 10, 16, 19})
            setSystemTableByCode(code, nullptr);
    }

    // The physical tables, made by the builder; KS_sysColumns and KS_sysTables for the direct
    // inserts; one filter item per index and view.
    bool create(QString *error)
    {
        // Stops at the first table or field that fails, with the text of that statement in
        // `error`.
        sqlQuery q;
        for (dbTable *t : {&items, &plain, &views, &filters, &sections, &designs}) {
            if (q.sqlCreateTable(t->dbName) != 1) {
                *error = q.lastStatementText();
                return false;
            }
            // ID is passed over here and left to the statement that creates the table.
            for (dbColumn *c : t->dbColsByID) {
                if (c->colDBname != QLatin1String("ID")
                    && q.sqlCreateColumn(t->dbName, c->colDBname, c->dbDataType(), QString(), false) != 1) {
                    *error = q.lastStatementText();
                    return false;
                }
            }
        }
        const QList<QPair<QString, QList<QPair<QString, int>>>> direct = {
            {QStringLiteral("KS_sysColumns"),
             {{QStringLiteral("sysCreatedBy"), 10}, {QStringLiteral("sysCreatedOn"), 22}, {QStringLiteral("columnType"), 10},
              {QStringLiteral("parentTableID"), 10}, {QStringLiteral("colLocalName"), 1}, {QStringLiteral("colDBname"), 1},
              {QStringLiteral("dataType"), 10}, {QStringLiteral("defaultValue"), 1}}},
            {QStringLiteral("KS_sysTables"),
             {{QStringLiteral("sysCreatedBy"), 10}, {QStringLiteral("sysCreatedOn"), 22}, {QStringLiteral("tableLocalName"), 1},
              {QStringLiteral("tableLocalNamePL"), 1}, {QStringLiteral("tableDBName"), 1}, {QStringLiteral("tableType"), 10},
              {QStringLiteral("tableCode"), 10}, {QStringLiteral("primaryColumnID"), 10},
              {QStringLiteral("searchColumnID"), 10}, {QStringLiteral("tblOptionSet"), 1}}}};
        for (const auto &t : direct) {
            q.sqlCreateTable(t.first);
            for (const auto &c : t.second)
                q.sqlCreateColumn(t.first, c.first, c.second, QString(), false);
        }
        // Makes a second filter item with the same view and index fail in the database.
        // KS_sysFilterItems must exist by now; on failure `error` holds the engine's message, not
        // the statement.
        const SqlResult unique =
            currentConnection().Execute(QStringLiteral("CREATE UNIQUE INDEX UX_filterItem ON KS_sysFilterItems (viewID, itemID)"));
        if (!unique.ok)
            *error = unique.errorText;
        return unique.ok;
    }
};

// The rows of a statement run directly, values as text; an invalid value (null) as "<null>".
inline QList<QStringList> rows(const QString &sql)
{
    // A failed statement comes back as a single row starting with "<error> ", so a comparison in a
    // test shows the message.
    const SqlResult result = currentConnection().Execute(sql);
    QList<QStringList> out;
    if (!result.ok) {
        out.append({QStringLiteral("<error> ") + result.errorText});
        return out;
    }
    for (int r = 0; r < result.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < result.columnCount(); ++c) {
            const QVariant v = result.value(c, r);
            row << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
        }
        out.append(row);
    }
    return out;
}

inline QString one(const QString &sql)
{
    // No row gives an empty string, as a stored empty text does; a null reads "<null>" and a
    // failure "<error> ...".
    const QList<QStringList> r = rows(sql);
    return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
}

inline void exec(const QString &sql)
{
    // A failure is only warned about and the test goes on.
    const SqlResult result = currentConnection().Execute(sql);
    if (!result.ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(result.errorText));
}

} // namespace WriteFixtures
