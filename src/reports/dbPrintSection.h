#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class dbColumn;
class dbDesObject;

// Section types (secType) in the order a page shows them; 3 and 6 are not used.
enum ReportSectionType : int {
    rstPageHeader = 1,
    rstReportHeader = 2,
    rstData = 4,         // printed for every record of the template's source catalog
    rstSubRecords = 5,   // printed for every record a data menu lists for the record
    rstReportFooter = 7,
    rstPageFooter = 8
};

// One horizontal band of a custom report template, stored as a row of KS_sysReportSections;
// its items are rows of KS_sysDesignObjects with display location 10 that name it in
// desPrintSectionID. Lengths are centimetres in memory and whole thousandths of a centimetre in
// the database (the nearest one, so that a length survives any number of saves).
//
// The section owns its items: every item it loads or makes (CreateItem) lives as long as the
// section, also after it left clItems (Kill, a reload, the designer's removal), so a pointer
// held elsewhere (the design-object cache, a designer canvas) never dangles. The template owns
// its sections the same way.
class dbPrintSection
{
public:
    dbPrintSection();
    ~dbPrintSection();
    dbPrintSection(const dbPrintSection &) = delete;
    dbPrintSection &operator=(const dbPrintSection &) = delete;

    int ID = 0;              // the stored row; 0 or less when not stored yet
    int parentReportID = 0;  // the template
    int secType = 0;         // ReportSectionType
    int objectType = 54;
    // The items in drawing order (the first at the back), keyed by the decimal text of their ID.
    KeyedCollection<dbDesObject *> clItems;
    // Tabular format: the fields shown as table columns, left to right (the model's fields), and
    // the width of each column in cm, paired by position.
    QList<dbColumn *> clGridFields;
    QList<float> clGridWidths;
    int menuID = 0;          // sub-record section: the data menu it prints
    int viewID = 0;          // sub-record section: the preferred view of that menu; 0 none
    float secHeight = 0;     // design height, cm
    float secFinalHeight = 0;  // height for the record being printed (the renderer sets it)
    int optColumnCount = 0;  // page columns of the data flow (1 to 9 when stored)
    int optMaxRecPerPage = 0;  // records per page, 0 no limit (0 to 999 when stored)
    bool optHideOnFirstPage = false;
    bool optStartWithNewPage = false;
    bool optKeepTogether = false;
    bool optTabularFormat = false;    // one grid item prints the records as a table
    bool optShowColumnHeaders = false;  // stored and carried only
    bool optDisabled = false;         // not printed

    // Width of the section's design canvas in cm: the label width on a label sheet, the page
    // width with one column or less, else pageColumnWidth + the left margin; margins and label
    // width of the current template, the page of the current page metrics.
    float GetDesignWidth() const;
    // (page width - left margin - right margin) / optColumnCount, with the current template and
    // page metrics; 0 (reported) with no column.
    float pageColumnWidth() const;
    // The grid item of a tabular section (its first item); nullptr when not tabular, or
    // (reported) when a tabular section has no item.
    dbDesObject *GridDesObject() const;

    // Sets the options from a secOptionSet text; the text is padded with "0" to 20 characters
    // (the caller's variable receives the padded text) and its first 10 read: the column digit
    // as it stands (0 to 9), the flags true only for "1", the three digits of the limit.
    void DecodeOptionSet(QString &sSourceOptionSet);
    // The 10-character secOptionSet: columns limited to 1..9, the limit to 0..999 in three digits.
    QString BuildOptionSet() const;

    // Inserts the section's row (the template's ID, type, menu, view, height, options, grid
    // fields and widths), takes the identifier of the insert into ID, then writes each item of
    // clItems in order with parentSectionID set to it (an insert for an item whose row does not
    // exist). newItemIDs, when given, receives the stored identifier of each item written, in
    // clItems order; the items' own ID stay as they were. 1 when the row and every item were
    // written; 0 at the first failure, what was written before it left to the caller's
    // transaction. Opens no transaction.
    int CreateNewReportSectionOnDB(QList<int> *newItemIDs = nullptr);
    // Writes secHeight and secOptionSet to the stored row of ID. 1 done, -3 failed, 0 unexpected.
    int UpdateReportSectionOnDB();
    // Replaces clItems by the stored items of the section, in drawing order (by identifier), each
    // also entered in the design-object cache; a report field whose field is no longer loaded is
    // left out. A section whose one item is a report grid becomes tabular.
    void LoadDesignObjectsFromDB();
    // Deletes the section's items, then its row, in the caller's transaction (none of its
    // own). 1 done (also for a section that was never stored), -3 a statement failed (the row
    // stays when its items could not be deleted), 0 an unexpected failure (reported).
    int DeleteSectionFromDB();
    // Direction 1 brings the item to the front, 4 sends it to the back (any other value only
    // renumbers); the items keep their keys and relative order and get optZorder 1 to n.
    void ChangeItemZorder(dbDesObject *targetDesObject, int reqDirection);
    // Empties clItems and the grid lists (the objects stay alive with the section).
    void Kill();

    // A new empty item (location 10, this section's ID) owned by the section; not in clItems.
    dbDesObject *CreateItem();

    // Deletes every stored section whose column (secReportID, secViewID or secMenuID) holds the
    // identifier, each with its items, in the caller's transaction; stops at the first that
    // fails. 1 done (also when there is none), else the failing status (a failed select too).
    static int DeleteSectionsWhere(const QString &sectionColumn, int objectID);

private:
    std::vector<std::unique_ptr<dbDesObject>> m_ownedItems;
};
