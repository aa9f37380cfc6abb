// The import worker and its first two sections: catalogs and fields.

#include "templates/TemplateImporter.h"

#include "common/MessageBox.h"
#include "common/ProgressReporter.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/SchemaBatch.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/UniqueNames.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "templates/TemplateValueText.h"
#include "templates/xmlService.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

enum : int {
    procImportWorker = 29138,
    procImportCatalogs = 29151,
    procImportFields = 29152
};

constexpr int codeDesignObjects = 16;

using Text = TemplateValueText;

QString attr(const QDomElement &element, const char *name)
{
    return xmlService::ReadTemplateAttribute(element, QString::fromLatin1(name));
}

QList<QDomElement> childrenNamed(const QDomElement &parent, const QString &name)
{
    // elementsByTagName walks the whole subtree in document order, so nested elements of the same
    // name are found too; a caller that wants direct children only has to test parentNode itself,
    // as ImportFields does. A null parent gives an empty list, so callers can loop without a test
    // of their own.
    QList<QDomElement> found;
    if (parent.isNull())
        return found;
    const QDomNodeList nodes = parent.elementsByTagName(name);
    for (int i = 0; i < nodes.count(); ++i)
        found << nodes.item(i).toElement();
    return found;
}

void importWarning(const QString &message)
{
    ShowMessageBox(message, 1, 0, QStringLiteral("Import Error"));
}

} // namespace

// The maps, the update flag and the progress reporter are held by reference and must outlive the
// importer. The root is a QDomElement, which shares the document's nodes and does not copy them.
TemplateImporter::TemplateImporter(const QDomElement &root, TemplateIdentifierMaps &maps, bool &bUpdateExisting,
                                   ProgressReporter &progress)
    : m_root(root), m_maps(maps), m_bUpdateExisting(bUpdateExisting), m_progress(progress)
{
}

QDomElement TemplateImporter::section(const QString &name) const
{
    return xmlService::TemplateSection(m_root, name);
}

void TemplateImporter::step(const QString &info, double value)
{
    m_progress.curProgressInfo(info);
    m_progress.curProgressValue(value);
}

int TemplateImporter::run()
{
    TraceProcedure(procImportWorker);
    const QString updating = QStringLiteral("Updating system objects...");
    dbDatabase &db = currentDatabase();
    int result = 1;
    // The whole import is one transaction, each element's writes a level of their own within
    // it: an element that fails leaves nothing of itself, and what was created before the
    // import ended, however it ended, is committed at its end.
    TransactionScope transaction;
    // Commits when the transaction is still open and passes the outcome through; a failed commit
    // turns the outcome into 0. A transaction that is no longer open is left alone.
    const auto committed = [&transaction](int outcome) {
        if (transaction.isOpen() && transaction.commit() != 1)
            return 0;
        return outcome;
    };
    // The new catalogs' tables are written with all their fields and relationship columns at
    // once, before anything else of the import reads them. Catalogs whose tables cannot be
    // written would be left without them: the import is then undone as a whole.
    SchemaBatch tables(currentConnection());
    // Called on each way out that may keep new catalogs: after a catalog step that stopped, after
    // the relationships, and from the catch block. When it returns false the rollback is already
    // done, so the identifiers this import handed out must not be used any further.
    const auto writeTables = [&tables, &transaction] {
        if (tables.write() == 1)
            return true;
        transaction.rollback();
        return false;
    };
    // Up to the primary fields an unexpected failure ends the import with 0; from there on it
    // ends only the statement it happened in.
    try {
        // The maps and names start empty, so a second run() does not translate references through
        // the first one's identifiers. The taken sets are then filled from the loaded model, and
        // takeUniqueDBName adds the names made during the import.
        m_maps.Clear();
        m_catalogFailed = false;
        m_takenTables.clear();
        m_takenColumns.clear();
        for (const dbTable *table : allTablesByID())
            if (table)
                m_takenTables.insert(identifierKey(table->dbName));
        for (const dbColumn *column : allColumnsByID())
            if (column)
                m_takenColumns.insert(identifierKey(column->colDBname));
        m_givenCatalogNames.clear();
        m_givenFieldNames.clear();
        // The design objects that exist before the import: placements above this identifier
        // are the default placements of fields this import creates.
        int lastDesignObjectID = 0;
        // Must be read before the first field is created, because a new field brings its own
        // placement. With a last identifier of 200, importDesign takes placement 180 as an old one
        // and 215 as one of this import. Without the system table the value stays 0, and every
        // placement with a positive identifier counts as new.
        if (dbTable *designObjects = systemTableByCode(codeDesignObjects)) {
            sqlQuery last;
            lastDesignObjectID = last.sqlGetLastID(designObjects);
        }

        m_progress.curProgressInfo(QStringLiteral("Creating catalogs..."));
        m_progress.topProgressValue(100);
        m_progress.curProgressValue(0);
        const QDomElement catalogs = section(QStringLiteral("Catalogs"));
        const int catalogResult = ImportCatalogs(catalogs);
        // A stopped catalog step skips all other sections, yet the catalogs it had already created
        // are kept: their tables are written here and the commit below covers them.
        if (catalogResult != 1) {
            result = writeTables() ? catalogResult : 0;
        } else {
            // ImportCatalogs returns 1 even when single catalogs failed. The flag carries that
            // partial failure into the result while the import goes on with the catalogs that were
            // made.
            if (m_catalogFailed)
                result = -1;
            // The reload comes before ImportFields because that step looks up its parent catalogs
            // as model objects, and the catalogs just made are in the model only after it.
            db.ReloadTableStructures();
            step(QStringLiteral("Creating fields..."), 20);
            if (ImportFields(section(QStringLiteral("Columns"))) != 1)
                result = -1;
            step(updating, 50);
            db.ReloadTableStructures();
            step(QStringLiteral("Creating relationships..."), 55);
            if (ImportRelationships(section(QStringLiteral("XColumns"))) != 1)
                result = -1;
            // The rollback has removed catalogs and fields that the reloads above had already
            // brought into the model, so the model is read again before leaving. Nothing is left
            // to commit.
            if (!writeTables()) {
                db.ReloadDatabaseObjects();
                return 0;
            }
            step(updating, 60);
            db.ReloadTableStructures();
            db.ReloadDesignObjects();

            // Reads the same Catalog elements a second time: the fields they name have entries in
            // the maps only after ImportFields has run.
            setPrimaryAndSearchFields(catalogs, result);

            // Runs one statement and traces a standard exception instead of passing it to the
            // outer catch, which would end the import with 0. A throw skips the rest of its own
            // lambda only.
            const auto guarded = [](const std::function<void()> &statement) {
                try {
                    statement();
                } catch (const std::exception &ex) {
                    TraceProcedure(-procImportWorker, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
                }
            };
            guarded([&] {
                step(QStringLiteral("Creating menus..."), 90);
                if (ImportMenus(section(QStringLiteral("Menus"))) != 1)
                    result = -1;
            });
            // The reload has a guard of its own, so it still runs when ImportMenus has thrown.
            guarded([&] {
                step(updating, 93);
                db.ReloadDatabaseObjects();
            });
            guarded([&] {
                step(QStringLiteral("Creating views..."), 95);
                if (ImportViews(section(QStringLiteral("Views"))) != 1)
                    result = -1;
            });
            guarded([&] {
                step(updating, 93);
                db.ReloadDatabaseObjects();
            });
            // Reports follow the menus and views because importReport translates the parentMenu
            // and parentView of its sections through the maps those steps fill.
            guarded([&] {
                step(QStringLiteral("Creating reports..."), 90);
                if (ImportReports(section(QStringLiteral("Reports"))) != 1)
                    result = -1;
            });
            guarded([&] {
                step(QStringLiteral("Creating designs..."), 65);
                if (ImportDesigns(section(QStringLiteral("DesObjects")), lastDesignObjectID) != 1)
                    result = -1;
            });
            guarded([&] { db.CleanUpAllFilterSets(); });
            guarded([&] { db.CleanUpAllMathColumns(); });
        }
        // The commit comes before the final reload, and its failure overrides a result of 1 or -1
        // with 0.
        result = committed(result);
        step(updating, 100);
        db.ReloadDatabaseObjects();
    } catch (const std::exception &ex) {
        TraceProcedure(-procImportWorker, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        // What was created before the exception is still kept: its tables are written and the
        // transaction is committed, while the caller gets 0 whatever the commit returns.
        if (writeTables())
            committed(0);
        return 0;
    }
    return result;
}

void TemplateImporter::setPrimaryAndSearchFields(const QDomElement &catalogs, int &result)
{
    for (const QDomElement &element : childrenNamed(catalogs, QStringLiteral("Catalog"))) {
        try {
            // Catalogs matched to existing ones are in the maps as well, so their primary and
            // search fields are set too. An element whose catalog did not get created has no
            // counterpart and is passed over.
            dbTable *catalog = m_maps.importedCatalog(element, QStringLiteral("id"));
            if (!catalog)
                continue;
            // The two fields are independent: one that cannot be translated leaves the catalog's
            // present value in place, and the catalog is written either way.
            if (dbColumn *primary = m_maps.importedField(element, QStringLiteral("primaryCol")))
                catalog->primaryColumn = primary;
            if (const dbColumn *search = m_maps.importedField(element, QStringLiteral("searchCol")))
                catalog->searchColID = search->ID;
            if (catalog->UpdateUserTable() != 1) {
                TraceProcedure(-procImportWorker, 3, __LINE__,
                               QStringLiteral("The primary and search fields of a catalog could not be written"));
                result = -1;
            }
        } catch (const std::exception &ex) {
            TraceProcedure(-procImportWorker, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        }
    }
}

// ---- names -------------------------------------------------------------------------------------

namespace {

// A new identifier of the kind, not in `taken`, which then holds it.
QString takeUniqueDBName(const QString &source, int kind, QSet<QString> &taken)
{
    // Candidates are compared through identifierKey, the same form in which the set stores them;
    // mixing in raw names would let clashes through. An empty result is not recorded, and callers
    // must treat it as a failure.
    const QString name =
        MakeUniqueDBName(source, kind, [&taken](const QString &candidate) { return taken.contains(identifierKey(candidate)); });
    if (!name.isEmpty())
        taken.insert(identifierKey(name));
    return name;
}

} // namespace

QString TemplateImporter::uniqueTableName(const QString &source)
{
    return takeUniqueDBName(source, unkCatalogTable, m_takenTables);
}

QString TemplateImporter::uniqueColumnName(const QString &source)
{
    // The set holds the columns of all tables in the model, so a column name is unique across the
    // database and not just within its catalog.
    return takeUniqueDBName(source, unkFieldColumn, m_takenColumns);
}

QString TemplateImporter::uniqueCatalogName(const QString &source)
{
    // Singular and title names share one list. A catalog whose singName and titleName are both
    // "Contact" therefore gets two different names, and the one requested first has the first
    // choice.
    const QString name = MakeUniqueLocalName(source, nullptr, m_givenCatalogNames);
    m_givenCatalogNames << name;
    return name;
}

QString TemplateImporter::uniqueFieldName(const QString &source, const dbTable *catalog)
{
    // The first use of a catalog creates its empty list. The list is bound by reference, so the
    // name appended below is seen by the next field of the same catalog, while other catalogs may
    // use the same name.
    QStringList &given = m_givenFieldNames[catalog->ID];
    const QString name = MakeUniqueLocalName(source, catalog, given);
    given << name;
    return name;
}

// ---- catalogs ----------------------------------------------------------------------------------

int TemplateImporter::ImportCatalogs(const QDomElement &catalogs)
{
    TraceProcedure(procImportCatalogs);
    m_catalogFailed = false;
    const auto terminated = [] {
        ShowMessageBox(QStringLiteral("Failed to create catalog! Import terminated."), 2, 0, QStringLiteral("Import Error"));
        return -1;
    };
    // A document without this section stops the import, unlike the other sections, where a null
    // element counts as success.
    if (catalogs.isNull())
        return terminated();
    try {
        dbDatabase &db = currentDatabase();
        // The model is not reloaded during the step: the clash test and the count of catalogs
        // see the catalogs loaded before the import.
        const int existingCount = db.GetUserTableCount();
        bool asked = false;
        for (const QDomElement &element : childrenNamed(catalogs, QStringLiteral("Catalog"))) {
            const QString title = attr(element, "titleName");
            dbTable *existing = db.GetTableObjectFromLocalName(title, 1);
            // The question is put once, at the first clash, and the answer holds for every later
            // one. Any answer but ibrCustom2 creates new catalogs. The flag is not consulted
            // before the question, since a match always passes through here first.
            if (existing && !asked) {
                const int answer = ShowMessageBox(
                    QStringLiteral("A catalog having the same name \"") + existing->localTitleName
                        + QStringLiteral("\" already exists.\r\nWould you like to update matching catalogs or create new?"),
                    3, 5, QStringLiteral("Catalog Exists"), ibrCustom1, false, false,
                    {QStringLiteral("Create New Catalog"), QStringLiteral("Update Existing Catalog")});
                m_bUpdateExisting = answer == ibrCustom2;
                asked = true;
            }
            if (m_bUpdateExisting && existing) {
                // Nothing of the existing catalog is changed here. The entry alone makes it the
                // target for the fields and other elements that refer to this template catalog.
                m_maps.Add(tokCatalog, attr(element, "id"), existing->ID);
                continue;
            }
            // New catalogs are placed after the existing ones: with 12 catalogs loaded, an order
            // of 3 becomes 15, and an order of 0 or less becomes 13. The sum is made in 64 bits so
            // that it can be tested against the int range before the cast.
            const qint64 order = Text::wholeNumber(attr(element, "displayOrder"));
            const qint64 displayOrder = order > 0 ? existingCount + order : existingCount + 1;
            if (displayOrder > std::numeric_limits<int>::max())
                return terminated();

            auto catalog = std::make_unique<dbTable>();
            catalog->tableType = 1;
            catalog->localName = uniqueCatalogName(attr(element, "singName"));
            catalog->localTitleName = uniqueCatalogName(title);
            catalog->dbName = uniqueTableName(attr(element, "dbName"));
            catalog->DecodeOptionSet(attr(element, "tblOptionSet"));
            catalog->searchCompType = Text::wholeNumber(attr(element, "searchCompType"));
            catalog->displayOrder = int(displayOrder);
            // A name that came out empty counts as a failure without CreateNewUserTable being
            // called. A failed catalog is reported and the loop goes on.
            const int created = catalog->localName.isEmpty() || catalog->localTitleName.isEmpty()
                                        || catalog->dbName.isEmpty()
                                    ? -1
                                    : catalog->CreateNewUserTable();
            if (created == 1) {
                m_maps.Add(tokCatalog, attr(element, "id"), catalog->ID);
            } else {
                importWarning(QStringLiteral("Failed to create catalog"));
                m_catalogFailed = true;
            }
        }
    } catch (const std::exception &ex) {
        TraceProcedure(-procImportCatalogs, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return terminated();
    }
    return 1;
}

// ---- fields ------------------------------------------------------------------------------------

int TemplateImporter::ImportFields(const QDomElement &columns)
{
    TraceProcedure(procImportFields);
    if (columns.isNull())
        return 1;
    int result = 1;
    for (const QDomElement &element : childrenNamed(columns, QStringLiteral("Column"))) {
        // Only the fields of the section, not the shown columns of a view.
        if (element.parentNode() != columns)
            continue;
        const auto failed = [&result] {
            importWarning(QStringLiteral("Failed to create database field"));
            result = -1;
        };
        try {
            dbTable *parent = m_maps.importedCatalog(element, QStringLiteral("parentCatalog"));
            const int dataType = Text::wholeNumber(attr(element, "dataType"));
            bool kindRead = false;
            // This value chooses between the branches below, so an unreadable one fails the field
            // instead of being taken for some type. The test stands before the parent check, so it
            // is reported even for a catalog that was not imported.
            const int columnType = Text::strictWholeNumber(attr(element, "colType"), &kindRead);
            if (!kindRead) {
                failed();
                continue;
            }
            if (!parent)
                continue;
            if (columnType == 1 || columnType == 3) {
                // A built-in field: the catalog's own, under the template's display name.
                const QString dbName = attr(element, "cDbName");
                // The match needs both the exact column name and the same column type. Without a
                // match the field is passed over without a message.
                for (dbColumn *field : parent->dbColsByID) {
                    if (!field || field->colDBname != dbName || field->columnType != columnType)
                        continue;
                    // Mapped before the rename, so references to this field still resolve when the
                    // rename fails.
                    m_maps.Add(tokField, attr(element, "id"), field->ID);
                    QString name = attr(element, "cLocName");
                    if (field->colLocalName != name && field->Rename(name) != 1)
                        failed();
                    break;
                }
                continue;
            }
            if (columnType != 0 && columnType != 2)
                continue;
            // MapExistingField has to be called first: a field of type 40 that already exists
            // still gets its map entry, and only then is it passed over.
            if (m_maps.MapExistingField(element, dataType) || dataType == 40)
                continue;

            dbColumn field;
            dbDesObject placement;
            field.parentTable = parent;
            field.tableID = parent->ID;
            field.dataType = dataType;
            field.columnType = columnType;
            field.colLocalName = uniqueFieldName(attr(element, "cLocName"), parent);
            field.colDBname = uniqueColumnName(attr(element, "cDbName"));
            field.textFilter = Text::wholeNumber(attr(element, "textFilter"));
            field.defaultValue = attr(element, "defaultVal");
            field.dupAction = Text::wholeNumber(attr(element, "dupAction"));
            field.DecodeOptionSet(attr(element, "colOptionSet"));
            int created = -1;
            if (field.colLocalName.isEmpty() || field.colDBname.isEmpty()) {
                created = -1;
            } else if (dataType == 30) {
                // The list passed to the parent holds plain pointers; the vector owns the options
                // and frees them at the end of this block, right after the call has used them.
                std::vector<std::unique_ptr<dataStore>> owned;
                QList<dataStore *> options;
                for (const QDomElement &optionElement : childrenNamed(element, QStringLiteral("Option"))) {
                    auto option = std::make_unique<dataStore>();
                    option->dataValue = attr(optionElement, "txtVal");
                    option->dataNumValue = Text::readNumber(attr(optionElement, "numVal"));
                    // The default is found by comparing texts: with a default of "Open", the
                    // option "Open" is marked and "Closed" is not. Options with equal text would
                    // all be marked.
                    option->dataIsDefault = option->dataValue == field.defaultValue;
                    options << option.get();
                    owned.push_back(std::move(option));
                }
                created = parent->CreateUserColumnOptionList(&field, &placement, options);
            } else {
                created = parent->CreateUserColumnStandart(&field, &placement);
            }
            // The field is a local object, and its link to the parent is cut before it goes out of
            // scope. Only its new identifier lives on, in the maps.
            field.parentTable = nullptr;
            if (created == 1)
                m_maps.Add(tokField, attr(element, "id"), field.ID);
            else
                failed();
        } catch (const std::exception &ex) {
            TraceProcedure(-procImportFields, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
            failed();
        }
    }
    return result;
}
