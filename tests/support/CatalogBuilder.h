#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// Builds catalogs of a test model on the program's connection the way the program stores them:
// catalog and field rows (each catalog with ID, the audit fields, sysStatus and sysOwnerID),
// relationships, computed fields with their formula in the field's placement, option items,
// and at the end the physical tables. Catalogs and fields are named "KT_Table" and
// "KT_Table.KC_Column"; the first failure is kept in the error text given.
class dbColumn;
class dbTable;

class CatalogBuilder
{
public:
    explicit CatalogBuilder(QString *error = nullptr) : m_error(error) {}

    bool addCatalog(const QString &local, const QString &plural, const QString &dbName);
    bool addField(const QString &tableName, const QString &local, const QString &colDBName, int dataType,
                  int columnType = 0);
    // Makes `from` a relationship of that kind to the catalog, with its partner field and the
    // field that shows a related record; a many-to-one field gets its column.
    bool relate(const QString &from, int kind, const QString &toTable, const QString &partner,
                const QString &display = QString());
    // A computed field of that task and result type; its formula is the path of fields (tasks 3
    // to 8) or the expression text (tasks 0 to 2).
    bool computed(const QString &tableName, const QString &local, const QString &colDBName, int task, int resultType,
                  const QStringList &path);
    bool option(const QString &field, int order, const QString &text, double number);
    // Writes columns of a system table's row (table code, row identifier).
    bool updateRow(int tableCode, int id, const QList<std::pair<QString, QVariant>> &values);
    // Writes columns of a field's record-form placement.
    bool updatePlacement(const QString &field, const QList<std::pair<QString, QVariant>> &values);
    bool createPhysicalTables();

    int catalogID(const QString &tableDBName) const { return m_catalogIDs.value(tableDBName); }
    int fieldID(const QString &qualifiedName) const { return m_fieldIDs.value(qualifiedName); }
    // The identifier of an option item, by "KT_Table.KC_Column/Text".
    int optionID(const QString &fieldAndText) const { return m_optionIDs.value(fieldAndText); }
    // The built catalog and field in the loaded model (nullptr before a load or when unknown).
    dbTable *catalog(const QString &tableDBName) const;
    dbColumn *field(const QString &qualifiedName) const;
    // Every record right and field level on those catalogs of the loaded model.
    void grantAll(const QStringList &tableDBNames) const;
    // Loads the model (structures, option lists, design objects, data menus, views) and grants
    // every right on those catalogs; false when the structure load failed.
    bool reloadModel(const QStringList &tableDBNames) const;

    // Runs statements on the program's connection; false with the failing one in `error`.
    static bool run(const QStringList &statements, QString *error);
    // The first value of a select on the program's connection, as text ("" when none).
    static QString value(const QString &sql);

    bool fail(const QString &what);

private:
    QHash<QString, int> m_catalogIDs;
    QHash<QString, int> m_fieldIDs;
    QHash<QString, int> m_optionIDs;
    QHash<QString, QList<std::pair<QString, int>>> m_physical;  // table -> columns and storage types
    QString *m_error = nullptr;
};
