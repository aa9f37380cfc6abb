#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QString>
#include <QVariant>

class ReportItemFactory;
class dbColumn;
class dbDesObject;
class dbMenu;
class dbPrintSection;
class dbReportTemplate;
class dbTable;

// What the custom report designer does to the sections of the current template and to their
// item lists, without a window: the choice of a new section's type, its place in the print
// order, moves inside the run of data sections, the tabular format switched on or off, the
// palette of a section, and removing an item. Items leave clItems and the design-object cache
// together; the canvas is the window's to reload.
class ReportSectionRules
{
public:
    // One row of the section-type choice: its text and key (1, 2, 4, 7, 8 as numbers; "5/" and the
    // menu identifier for a sub-record section).
    struct Choice {
        QString text;
        QVariant key;
    };
    // The types a template may take: the headers and footers it lacks, the source catalog's data
    // section, one sub-record section per data menu of the source catalog.
    static QList<Choice> SectionChoices(const dbReportTemplate &reportTemplate);
    // The section type at the start of a choice key, and the menu after its "/" (0 without).
    static int SectionTypeOfKey(const QVariant &key, int *menuID = nullptr);
    // The 0-based place in clSections where a new section of the type goes (the count appends).
    static int InsertPosition(const dbReportTemplate &reportTemplate, int secType);
    // Puts the section into the collection under the decimal text of its ID at that place.
    static void InsertSection(KeyedCollection<dbPrintSection *> &sections, dbPrintSection *section, int position);
    // Trades places with the neighbouring data section (up or down); nothing at the edge of the
    // run of data sections or for a header or footer. True when it moved.
    static bool MoveSection(KeyedCollection<dbPrintSection *> &sections, dbPrintSection *section, bool up);

    // Takes the item out of the section's clItems and the design-object cache. A grid item
    // switches the tabular format off and empties the grid's fields and widths.
    static void RemoveItem(dbPrintSection &section, const dbDesObject *item);
    // The tabular format was switched off: its grid item (the first) leaves the section. The
    // removed identifier, 0 when there was none.
    static int TabularSwitchedOff(dbPrintSection &section);
    // The tabular format was switched on: every item leaves the section, and one new grid item
    // (85 for a data section, 88 with the section's menu for a sub-record section) at posX, top 0,
    // becomes its only item. The grid item; nullptr when it could not be made.
    static dbDesObject *TabularSwitchedOn(dbPrintSection &section, ReportItemFactory &factory, float posX);
    // Turns the tabular format off for placing another item: the grid item leaves the section,
    // the grid's fields and widths are emptied. The removed identifier, 0 when none.
    static int DisableTabular(dbPrintSection &section);

    // ---- The palette ----------------------------------------------------------------------------
    // A field is offered unless it lists several related records, belongs to a system table or
    // the user may not read it.
    static bool IsFieldOffered(const dbColumn &field);
    struct PaletteEntry {
        QString key;        // "kind/menu/field"
        QString caption;
        QString parentKey;  // empty: top level
        int icon = 5;       // 3 field, 4 decoration entry, 5 folder
    };
    struct Palette {
        QList<PaletteEntry> entries;
        QStringList expanded;   // the folders shown open
        QString selected;       // the entry selected, empty for none
    };
    // The palette of a section (nullptr: only "Objects").
    static Palette PaletteFor(const dbPrintSection *section, const dbTable *sourceTable, const dbMenu *menu);
    // The key split at "/" into kind, menu and field.
    struct PaletteKey {
        int kind = 0;
        int menuID = 0;
        int columnID = 0;
        int objectType = 0;   // 89 for a menu's field, 86 for a source field, 0 for no field
    };
    static PaletteKey DecodePaletteKey(const QString &key);
};
