#pragma once

#include "templates/SystemSchema.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// A database at an older schema version (2.2.0, 2.3.0, 3.0.0, 3.1.0 or 3.2.0), built on the
// program's open connection (a new local file or server database) from a description of that
// version: the system tables of a created database (SystemSchema.h) with the later upgrade
// steps' additions taken away and the columns they drop put back, with the column types of the
// time; their catalog and field rows under the fixed identifiers of a 2.2.0 database (system
// catalogs below 84, 61 the catalogs, 63 the fields, 77 the relationship rows, 113 the groups,
// 117 the access rights, field row 373 the guide flag); the version row; and the few rows the
// steps read. Each version stands on its own: none is the output of an upgrade.
//
// The user catalogs: Contacts (130) and Orders (131), each with a name or number, a decimal, a
// date-time, an owner field and, up to 2.2.0, an activity field (Contacts' is field 12, and
// Contacts has a field 112); from 3.0.0 on Contacts has the computed fields Doubled (Balance
// times 2) and Shout (Name and "!") and Orders Total (Amount times 1.5), stored from 3.2.0 on;
// Books (132, plural "books") without any of them. Three contacts, two orders, two books.
class OldDatabaseFixture
{
public:
    // The version as text ("2.2.0" ... "3.2.0").
    explicit OldDatabaseFixture(const QString &version);

    static QStringList versions();
    // The version that follows this one.
    QString nextVersion() const;

    // The system tables at the version, in table-code order, with their field rows' data type,
    // kind and title and the physical type of each column (the type map's type of the time).
    QList<SystemTableDef> systemTables() const;

    // Builds the database on the open connection, which must hold no tables; false with a
    // warning that says why.
    bool build();

    // The password of the fixture's administrator ("admin").
    static QString adminPassword();

    // Identifiers of the fixture's rows.
    enum : int {
        catalogContacts = 130,
        catalogOrders = 131,
        catalogBooks = 132,
        fieldName = 11,
        fieldActive = 12,       // Contacts' activity field, up to 2.2.0
        fieldBalance = 13,
        fieldMet = 14,          // a date-time
        fieldOwner = 15,        // the owner field of 2.2.0
        fieldDoubled = 16,      // computed, from 3.0.0 on
        fieldShout = 23,        // computed text, from 3.0.0 on
        fieldKind = 24,         // an option list
        fieldPhone = 112,
        fieldState = 32,        // Orders' activity field, up to 2.2.0
        fieldAmount = 33,
        fieldTotal = 36,        // computed, from 3.0.0 on
        groupAdministrators = 1,
        groupReaders = 2,
        groupManagers = 3,
        groupAuditors = 4,
    };

    // One row: column names and values (texts become quoted literals).
    using Row = QList<QPair<QString, QVariant>>;

private:
    int level() const { return m_level; }
    bool exec(const QString &sql);
    QString literal(const QVariant &value) const;
    // Inserts the row, leaving out the columns the version's table does not have.
    bool insert(const QString &table, const Row &row);
    bool createSystemTables(const QList<SystemTableDef> &tables);
    bool writeSystemRows(const QList<SystemTableDef> &tables);
    bool createUserCatalogs();
    bool writeUserRows();
    bool writeViews();
    bool writeGroupsAndUsers();
    bool writeDesignObjects();
    bool writeReports();
    bool resetNumbering(const QList<SystemTableDef> &tables);

    int m_level = 0;                        // 220, 230, 300, 310, 320
    QHash<QString, QStringList> m_columns;  // table (lower case) -> its column names (lower case)
    struct Placed {
        int field, catalog, width;
    };
    QList<Placed> m_placedFields;           // every field of kind 3 or less, with its list width
};
