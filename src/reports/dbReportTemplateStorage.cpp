// dbReportTemplate: loading, writing and deleting the stored template and its sections.

#include "reports/dbReportTemplate.h"

#include "common/CollectionHelpers.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDatabase.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "reports/dbPrintSection.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"

#include <cmath>
#include <exception>

namespace {
// Trace numbers of the methods below, negated in failure reports. The detail code that goes with
// them tells the cause: 91 a system table that is not loaded, 5 a failed read of the sections, 7 a
// caught exception.
enum {
    procDeleteReportSectionsFromDB = 23102,
    procDeleteReportTemplateFromDB = 23103,
    procLoadReportTemplateFromDB = 23104,
    procLoadReportSections = 23105,
    procWriteReportPropertiesToDB = 23106,
    procWriteReportSectionsToDB = 23107,
};
enum { codeReportDesigns = 18, codeReportSections = 19 };
constexpr int compEqual = 1;

qint64 storedLength(float centimetres)
{
    // Rounding matters because a float seldom holds a decimal fraction exactly: 2.54 is held as
    // about 2.53999996, which gives 2539.99996 and must become 2540, where plain truncation would
    // store 2539.
    return qint64(std::nearbyint(double(centimetres) * 1000.0));
}

float loadedLength(const StreamedRow &row, int position)
{
    // The inverse of storedLength(): 2540 becomes 2.54 cm. The two factors have to change
    // together, or stored layouts would be read at the wrong size.
    return float(row.leadingNumber(position) / 1000.0);
}

// Every report item leaves the design-object cache; the other objects keep their order.
void removeReportItemsFromCache()
{
    // The loop below reads displayLocation through the cached pointers, so the objects behind them
    // must still exist. That is why a template takes its items out of the cache when it is
    // destroyed.
    KeyedCollection<dbDesObject *> &cache = allDesObjectsByID();
    QList<dbDesObject *> kept;
    QStringList keys;
    for (int i = 0; i < cache.Count(); ++i) {
        if (cache.at(i)->displayLocation != dlReportSection) {
            kept << cache.at(i);
            keys << cache.keyAt(i);
        }
    }
    // Without report items there is nothing to remove, and the cache is left as it is.
    if (kept.size() == cache.Count())
        return;
    // The cache holds plain pointers, so emptying it deletes no object. The kept ones go back
    // under their old keys in their old order.
    cache.Clear();
    cache.reserve(int(kept.size()));
    for (int i = 0; i < kept.size(); ++i)
        cache.Add(kept.at(i), keys.at(i));
}

// What a section write changes in memory, to be taken back when the write does not commit.
struct SectionIdentity {
    // itemSectionIDs follows the order of the section's clItems, so that order must not change
    // between taking the copy and restoring it.
    dbPrintSection *section;
    int id;
    QList<int> itemSectionIDs;
};

} // namespace

// ---- loading -----------------------------------------------------------------------------------

int dbReportTemplate::LoadReportTemplateFromDB(int lReqReportID)
{
    TraceProcedure(procLoadReportTemplateFromDB);
    try {
        // Looked up before any field is touched, so the template is unchanged when the table is
        // not there.
        dbTable *designs = systemTableByCode(codeReportDesigns);
        if (!designs) {
            TraceProcedure(-procLoadReportTemplateFromDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
            return 0;
        }
        sqlQuery select;
        select.AddAllSelectableColumns(designs);
        select.setWhereConditionByName(designs, QStringLiteral("ID"), compEqual, lReqReportID, 1);
        bool found = false;
        const int status = select.sqlSelectRows(designs, [&](const StreamedRow &row) {
            // The first row fills the template and further rows are ignored. Fields are assigned
            // nowhere else, so a select without rows leaves the old template in place.
            if (found)
                return;
            found = true;
            const auto at = [&](const char *name) { return row.position(QString::fromLatin1(name)); };
            ID = row.wholeNumber(at("ID"));
            sTemplateName = row.text(at("reportName"));
            bModeLabelPrint = row.flag(at("repType"));
            lSourceTableID = row.wholeNumber(at("repTableID"));
            accessScope = row.wholeNumber(at("repAccess"));
            userID = row.wholeNumber(at("repUserID"));
            sDeviceName = row.text(at("repDeviceName"));
            lPaperCode = row.wholeNumber(at("repPaperCode"));
            prefMarginLeft = loadedLength(row, at("repMarginLeft"));
            prefMarginRight = loadedLength(row, at("repMarginRight"));
            prefMarginTop = loadedLength(row, at("repMarginTop"));
            prefMarginBottom = loadedLength(row, at("repMarginBottom"));
            prefCustomPageWidth = LimitValue(loadedLength(row, at("repPaperWidth")), 2.0f);
            prefCustomPageHeight = LimitValue(loadedLength(row, at("repPaperHeight")), 2.0f);
            dLabelWidth = loadedLength(row, at("repLabelWidth"));
            dLabelHeight = loadedLength(row, at("repLabelHeight"));
            dLabelSpacingX = loadedLength(row, at("repLabelSpacingX"));
            dLabelSpacingY = loadedLength(row, at("repLabelSpacingY"));
            lLabelTotRows = row.wholeNumber(at("repLabelRows"));
            lLabelTotCols = row.wholeNumber(at("repLabelCols"));
            // A local copy, because DecodeOptionSet() writes the padded text back into its
            // argument.
            QString options = row.text(at("repOptionSet"));
            DecodeOptionSet(options);
        });
        // statusRefused is this method's own answer for a missing row, so a select that was
        // refused is returned as 0 to keep the two apart.
        if (status != statusDone)
            return status == statusRefused ? 0 : statusDatabaseError;
        if (!found)
            return statusRefused;
        // Has to follow the row: the sections are selected by the new ID and use the label mode,
        // label height, margins and source catalog just read.
        LoadReportSections();
        return statusDone;
    } catch (const std::exception &ex) {
        TraceProcedure(-procLoadReportTemplateFromDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

// The sections in identifier order (the order they were written in), then a data section when
// none is stored; sub-record sections whose data menu left the source catalog are dropped, a
// preferred view that left its menu is cleared, grid fields no longer loaded are dropped with
// their widths; a label sheet gives every section the label height; a main data section of
// several columns gives its count to every data section. Last, the design-object cache holds
// the items of this template only.
void dbReportTemplate::LoadReportSections()
{
    TraceProcedure(procLoadReportSections);
    // Drops the pointers only; the sections themselves stay in m_ownedSections for anyone who
    // still holds one.
    clSections.Clear();
    dbTable *sections = systemTableByCode(codeReportSections);
    if (!sections) {
        TraceProcedure(-procLoadReportSections, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
        return;
    }
    sqlQuery select;
    select.AddAllSelectableColumns(sections);
    select.setWhereConditionByName(sections, QStringLiteral("secReportID"), compEqual, ID, 1);
    select.setSortParameterByName(sections, QStringLiteral("ID"), 1);
    // Rows are collected first and become sections after the select has succeeded, so a failed
    // select adds none. The order of the members must match the braces in the callback below.
    struct Row {
        int id, type, menu, view;
        float height;
        QString options, gridFields, gridWidths;
    };
    QList<Row> rows;
    const int status = select.sqlSelectRows(sections, [&](const StreamedRow &row) {
        const auto at = [&](const char *name) { return row.position(QString::fromLatin1(name)); };
        rows.append({row.wholeNumber(at("ID")), row.wholeNumber(at("secType")), row.wholeNumber(at("secMenuID")),
                     row.wholeNumber(at("secViewID")), loadedLength(row, at("secHeight")), row.text(at("secOptionSet")),
                     row.text(at("secGridFields")), row.text(at("secGridWidths"))});
    });
    if (status != statusDone) {
        TraceProcedure(-procLoadReportSections, 5, __LINE__,
                       QStringLiteral("The sections of report template %1 could not be read.").arg(ID));
        return;
    }

    // The source catalog is looked up at the first sub-record section and at most once.
    // sourceLooked tells "not looked up yet" from "looked up and not loaded", so a missing catalog
    // is not reported again for the next section.
    dbTable *source = nullptr;
    bool sourceLooked = false;
    dbDatabase &database = currentDatabase();
    for (const Row &row : std::as_const(rows)) {
        int viewID = row.view;
        if (row.type == rstSubRecords) {
            if (!sourceLooked) {
                source = SourceTable();
                sourceLooked = true;
            }
            // A section skipped here is left out in memory while its stored row remains; the row
            // goes when WriteReportSectionsToDB() next replaces the sections.
            if (!source || !source->MenuExists(row.menu))
                continue;
            const dbMenu *menu = source->dbMenusByID.value(QString::number(row.menu));
            if (menu && !menu->ViewExists(viewID))
                viewID = 0;
        }
        // CreateSection() supplies the defaults, and the stored values then overwrite them. The
        // type has to be set here because CreateSection() does not do it.
        dbPrintSection *section = CreateSection(row.type);
        section->ID = row.id;
        section->parentReportID = ID;
        section->secType = row.type;
        section->menuID = row.menu;
        section->viewID = viewID;
        QString options = row.options;
        section->DecodeOptionSet(options);
        section->secHeight = bModeLabelPrint ? dLabelHeight : row.height;
        // IDs and widths are parallel lists, so the width is taken by the position of the ID in
        // the stored text, not in clGridFields. With IDs "12,15,20" and widths "3000,2500,4000",
        // losing field 15 leaves 12 at 3 cm and 20 at 4 cm. An ID without a width gets 0.
        const QStringList fieldIDs = SplitToCollection(row.gridFields, QStringLiteral(","));
        const QStringList widths = SplitToCollection(row.gridWidths, QStringLiteral(","));
        for (int i = 0; i < fieldIDs.size(); ++i) {
            if (!database.CheckColumnExistsByID(fieldIDs.at(i)))
                continue;
            dbColumn *field = GetColumnByID(fieldIDs.at(i), false);
            if (!field)
                continue;
            section->clGridFields << field;
            section->clGridWidths << float((i < widths.size() ? LeadingNumber(widths.at(i)) : 0) / 1000.0);
        }
        clSections.Add(section, QString::number(section->ID));
    }

    if (!SectionExists(rstData)) {
        dbPrintSection *data = CreateSection(rstData);
        // -1 marks a section that has no row yet; WriteReportSectionsToDB() replaces ID and key
        // after its commit. With no other data section present, CreateSection() has given it 1
        // column, no record limit and a height of 3 cm.
        data->ID = -1;
        data->parentReportID = ID;
        data->secType = rstData;
        // On a label sheet every section is one label high, this one too.
        if (bModeLabelPrint)
            data->secHeight = dLabelHeight;
        clSections.Add(data, QStringLiteral("-1"));
    }
    // Runs after the whole list is built, since the first data section may come behind sub-record
    // sections. If it has 3 columns, a sub-record section stored with 1 is set to 3 as well.
    const int columns = ColumnCount();
    if (columns > 1) {
        for (dbPrintSection *section : clSections) {
            if (section->secType == rstData || section->secType == rstSubRecords)
                section->optColumnCount = columns;
        }
    }

    // Must come before the items are loaded: it removes report items of whatever template, so
    // afterwards it would also take out the ones just entered.
    removeReportItemsFromCache();
    for (dbPrintSection *section : clSections)
        section->LoadDesignObjectsFromDB();
}

// ---- writing -----------------------------------------------------------------------------------

int dbReportTemplate::WriteReportPropertiesToDB()
{
    TraceProcedure(procWriteReportPropertiesToDB);
    try {
        dbTable *designs = systemTableByCode(codeReportDesigns);
        if (!designs) {
            TraceProcedure(-procWriteReportPropertiesToDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
            return 0;
        }
        sqlQuery write;
        // The same column values serve the insert and the update; which statement runs is decided
        // at the end by ID.
        const auto set = [&](const char *column, const QVariant &value) {
            write.insertUpdateSetColumnValByName(QString::fromLatin1(column), value, designs);
        };
        set("reportName", sTemplateName);
        set("repType", bModeLabelPrint ? 1 : 0);
        set("repTableID", lSourceTableID);
        set("repAccess", accessScope);
        set("repUserID", userID);
        set("repDeviceName", sDeviceName);
        set("repPaperCode", lPaperCode);
        set("repMarginLeft", storedLength(prefMarginLeft));
        set("repMarginTop", storedLength(prefMarginTop));
        set("repMarginRight", storedLength(prefMarginRight));
        set("repMarginBottom", storedLength(prefMarginBottom));
        set("repPaperWidth", storedLength(prefCustomPageWidth));
        set("repPaperHeight", storedLength(prefCustomPageHeight));
        set("repLabelWidth", storedLength(dLabelWidth));
        set("repLabelHeight", storedLength(dLabelHeight));
        set("repLabelSpacingX", storedLength(dLabelSpacingX));
        set("repLabelSpacingY", storedLength(dLabelSpacingY));
        set("repLabelRows", lLabelTotRows);
        set("repLabelCols", lLabelTotCols);
        set("repOptionSet", BuildOptionSet());
        // ID decides between update and insert, so a template to be stored as a new one needs ID
        // 0.
        if (ID != 0)
            return write.sqlUpdateSingleRowByID(designs, ID);
        // ID is taken over only after a successful insert. After a failure it is still 0, and
        // another call inserts again instead of updating a row that does not exist.
        const int status = write.sqlInsert(designs);
        if (status == statusDone)
            ID = write.lastInsertedID();
        return status;
    } catch (const std::exception &ex) {
        TraceProcedure(-procWriteReportPropertiesToDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

int dbReportTemplate::WriteReportSectionsToDB()
{
    TraceProcedure(procWriteReportSectionsToDB);
    // Taken back when the write does not commit: the section identifiers and each item's section.
    QList<SectionIdentity> before;
    // Copied before the transaction starts, because writing a section changes these values in
    // memory. Item IDs need no copy: the new ones are collected in newItemIDs and assigned after
    // the commit. For a new template WriteReportPropertiesToDB() has to come first, since the old
    // sections are matched by ID.
    for (dbPrintSection *section : clSections) {
        SectionIdentity identity{section, section->ID, {}};
        for (const dbDesObject *item : section->clItems)
            identity.itemSectionIDs << item->parentSectionID;
        before << identity;
    }
    const auto restore = [&before] {
        for (const SectionIdentity &identity : std::as_const(before)) {
            identity.section->ID = identity.id;
            for (int i = 0; i < identity.section->clItems.Count() && i < identity.itemSectionIDs.size(); ++i)
                identity.section->clItems.at(i)->parentSectionID = identity.itemSectionIDs.at(i);
        }
    };

    // One list for each section written, in the order of clSections; the loop after the commit
    // reads it by the same positions.
    QList<QList<int>> newItemIDs;
    // Starts as a failure, so that an exception thrown before the first assignment still leads to
    // restore().
    int status = statusUnexpected;
    try {
        // Declared inside the try block, so the scope has ended before the catch block runs.
        // Deleting and creating share it: without that, a failure halfway would lose the old
        // sections.
        TransactionScope transaction;
        status = DeleteReportSectionsFromDB();
        for (int i = 0; status == statusDone && i < clSections.Count(); ++i) {
            QList<int> itemIDs;
            // Any result but 1 counts as failure. It ends the loop through its condition and leads
            // to the rollback below.
            status = clSections.at(i)->CreateNewReportSectionOnDB(&itemIDs) == 1 ? statusDone : 0;
            newItemIDs << itemIDs;
        }
        // A failed commit is treated like a failed statement: its status stays in place and the
        // old identifiers are restored.
        if (status == statusDone)
            status = transaction.commit();
        else
            transaction.rollback();
    } catch (const std::exception &ex) {
        TraceProcedure(-procWriteReportSectionsToDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        status = statusUnexpected;
    }
    if (status != statusDone) {
        restore();
        return status;
    }

    // Stored: the template carries the identifiers of its rows, in memory and in the cache.
    KeyedCollection<dbDesObject *> &cache = allDesObjectsByID();
    // A copy of the pointers in print order, needed because the collection is emptied and filled
    // again. A section created with ID -1 and stored as 57 moves from key "-1" to "57".
    const QList<dbPrintSection *> ordered = clSections.items();
    clSections.Clear();
    for (int s = 0; s < ordered.size(); ++s) {
        dbPrintSection *section = ordered.at(s);
        clSections.Add(section, QString::number(section->ID));
        const QList<dbDesObject *> items = section->clItems.items();
        // The old keys are saved before clItems is emptied, because the cache entries can be found
        // only under them.
        QStringList oldKeys;
        for (int i = 0; i < items.size(); ++i)
            oldKeys << section->clItems.keyAt(i);
        section->clItems.Clear();
        for (int i = 0; i < items.size(); ++i) {
            dbDesObject *item = items.at(i);
            // Only an item that is itself in the cache is entered again under its new key. If the
            // key belongs to another object, or the item was not cached, the cache stays as it is.
            const bool cached = cache.value(oldKeys.at(i)) == item;
            if (cached)
                cache.RemoveByKey(oldKeys.at(i));
            // Relies on the new identifiers being reported in the order of clItems. An item for
            // which none was reported keeps its old ID.
            item->ID = newItemIDs.value(s).value(i, item->ID);
            item->parentSectionID = section->ID;
            const QString key = QString::number(item->ID);
            section->clItems.Add(item, key);
            if (cached)
                cache.Add(item, key);
        }
    }
    return statusDone;
}

// ---- deleting ----------------------------------------------------------------------------------

int dbReportTemplate::DeleteReportSectionsFromDB()
{
    TraceProcedure(procDeleteReportSectionsFromDB);
    try {
        // Opens no transaction of its own, so it can run inside the one of
        // WriteReportSectionsToDB() or of the caller. An exception becomes 0, which both callers
        // here treat as failure.
        return dbPrintSection::DeleteSectionsWhere(QStringLiteral("secReportID"), ID);
    } catch (const std::exception &ex) {
        TraceProcedure(-procDeleteReportSectionsFromDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

int dbReportTemplate::DeleteReportTemplateFromDB()
{
    TraceProcedure(procDeleteReportTemplateFromDB);
    try {
        // Checked before anything is deleted; otherwise the sections could be gone while the
        // template's row cannot be removed.
        dbTable *designs = systemTableByCode(codeReportDesigns);
        if (!designs) {
            TraceProcedure(-procDeleteReportTemplateFromDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
            return 0;
        }
        // Sections go first, so a failure here leaves the template's row in place and no section
        // without its template. ID and clSections in memory keep their values.
        const int result = DeleteReportSectionsFromDB();
        if (result != statusDone)
            return result;
        sqlQuery removeRow;
        return removeRow.sqlDeleteSingleRowByID(designs, ID);
    } catch (const std::exception &ex) {
        TraceProcedure(-procDeleteReportTemplateFromDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}
