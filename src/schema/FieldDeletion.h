#pragma once

#include <QString>

class dbColumn;

// The deletion of one field after its index and stored files: its column and row, its
// relationship partner, and every row of the metadata that names the field or its partner
// (dbColumn::DropColumnFromDB). It runs in the caller's transaction and stops at the first step
// that does not give 1; the caller rolls back then.
class FieldDeletion
{
public:
    // field must belong to a loaded catalog; its partner is the loaded xRefCounterColumn.
    explicit FieldDeletion(dbColumn &field);

    // The steps from the field's column to the last-field rule. 1 done; the status of the step
    // that failed; -4 (reported) when a placement or a needed partner is not loaded.
    int run();

    // The three lists of one view (comma-separated) without the first shown field that is
    // fieldID or, when partnerID > 0, partnerID (with the width at its position) and without
    // the first sort key naming either in either direction. False, lists untouched, when
    // neither list names them.
    static bool RemoveFromViewLists(QString &displayList, QString &widthList, QString &sortList, int fieldID,
                                    int partnerID);

private:
    int dropColumnsAndRows();
    int clearCatalogReferences(const QString &column);
    int deleteMenus();
    int deleteRowsNamingField(int tableCode, const QString &column);
    int deleteOwnedViews();
    int removeFromViewLists();
    int deleteFilterItems();
    int deleteDirectives();
    int deletePlacement(const dbColumn *owner);
    int deleteReportItems();
    int stampCatalog();
    int applyLastFieldRule();
    int unexpected(int line, const QString &what);

    dbColumn &m_field;
    dbColumn *m_partner = nullptr;
    int m_fieldID = 0;
    int m_partnerID = 0;  // 0 when the field has no loaded partner
};
