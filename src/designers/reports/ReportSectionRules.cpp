/*
 * Changes the section order and the item lists of a report template, and works out the choices and
 * palette entries a designer offers for them. The print order is the order of the section
 * collection, so inserting and moving copy the list, change the copy and rebuild the collection
 * from it. An item is removed from its section and from the design-object cache under its
 * identifier. The keys written by SectionChoices and PaletteFor are read back by SectionTypeOfKey
 * and DecodePaletteKey, so each pair must change together.
 */
#include "designers/reports/ReportSectionRules.h"

#include "designers/reports/ReportItemFactory.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"

#include <QStringList>

namespace {
bool isDataType(int secType)
{
    return secType == rstData || secType == rstSubRecords;
}

// Replaces the whole content of the collection. Every entry must be non-null, because its ID
// becomes the key, and callers pass their own copy of the list, as Clear empties the collection.
void rebuild(KeyedCollection<dbPrintSection *> &sections, const QList<dbPrintSection *> &order)
{
    sections.Clear();
    for (dbPrintSection *section : order)
        sections.Add(section, QString::number(section->ID));
}

// "Decoration" and its eleven entries, keys 11 to 21.
const char *const decorationEntries[] = {"Horizontal Line", "Vertical Line", "Rectangle",      "Oval",
                                         "Picture",         "Label",         "Page Counter",   "Record Counter",
                                         "Subrecord Counter", "Date",        "Time"};
}

QList<ReportSectionRules::Choice> ReportSectionRules::SectionChoices(const dbReportTemplate &reportTemplate)
{
    QList<Choice> choices;
    if (!reportTemplate.SectionExists(rstPageHeader))
        choices.append({QStringLiteral("Page Header"), rstPageHeader});
    if (!reportTemplate.SectionExists(rstReportHeader))
        choices.append({QStringLiteral("Report Header"), rstReportHeader});
    const dbTable *source = reportTemplate.SourceTable();
    const QString itemName = source ? source->localName : QString();
    // Offered without an existence test, unlike headers and footers, so a template can hold
    // several data sections.
    choices.append({QStringLiteral("Data > ") + itemName, rstData});
    if (source) {
        for (const dbMenu *menu : source->dbMenusByID) {
            if (menu)
                choices.append({QStringLiteral("Data > ") + itemName + QStringLiteral(" > ") + menu->menuName,
                                QStringLiteral("5/") + QString::number(menu->ID)});
        }
    }
    if (!reportTemplate.SectionExists(rstReportFooter))
        choices.append({QStringLiteral("Report Footer"), rstReportFooter});
    if (!reportTemplate.SectionExists(rstPageFooter))
        choices.append({QStringLiteral("Page Footer"), rstPageFooter});
    return choices;
}

// Reverses the keys of SectionChoices: "5/12" gives type 5 and menu 12, a plain 4 gives type 4 and
// menu 0, and text that is no number gives type 0.
int ReportSectionRules::SectionTypeOfKey(const QVariant &key, int *menuID)
{
    const QStringList parts = key.toString().trimmed().split(QLatin1Char('/'));
    if (menuID)
        *menuID = parts.size() > 1 ? parts.at(1).toInt() : 0;
    return parts.value(0).toInt();
}

// Relies on the sections already standing in print order, headers first and footers last.
int ReportSectionRules::InsertPosition(const dbReportTemplate &reportTemplate, int secType)
{
    const int count = reportTemplate.clSections.Count();
    if (count == 0)
        return 0;
    switch (secType) {
    case rstPageHeader:
        return 0;
    case rstReportHeader:
        return reportTemplate.SectionExists(rstPageHeader) ? 1 : 0;
    case rstData:
    case rstSubRecords: {
        // The place lies before whichever footers exist: among five sections, both footers give 3,
        // one gives 4 and none gives 5.
        const bool reportFooter = reportTemplate.SectionExists(rstReportFooter);
        const bool pageFooter = reportTemplate.SectionExists(rstPageFooter);
        if (reportFooter && pageFooter)
            return count - 2;
        if (reportFooter || pageFooter)
            return count - 1;
        return count;
    }
    case rstReportFooter:
        return reportTemplate.SectionExists(rstPageFooter) ? count - 1 : count;
    default:
        return count;
    }
}

void ReportSectionRules::InsertSection(KeyedCollection<dbPrintSection *> &sections, dbPrintSection *section,
                                       int position)
{
    QList<dbPrintSection *> order = sections.items();
    order.insert(std::clamp(position, 0, int(order.size())), section);
    rebuild(sections, order);
}

bool ReportSectionRules::MoveSection(KeyedCollection<dbPrintSection *> &sections, dbPrintSection *section, bool up)
{
    if (!section || !isDataType(section->secType))
        return false;
    QList<dbPrintSection *> order = sections.items();
    const int at = int(order.indexOf(section));
    int first = -1;
    int last = -1;
    // Finds the run of data sections, whose ends limit the move. With a header, data A, data B and
    // a footer the run is 1 to 2, so B can move up but A cannot.
    for (int i = 0; i < order.size(); ++i) {
        if (order.at(i) && isDataType(order.at(i)->secType)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (at < 0)
        return false;
    if (up && at > first)
        order.swapItemsAt(at, at - 1);
    else if (!up && at < last)
        order.swapItemsAt(at, at + 1);
    else
        return false;
    rebuild(sections, order);
    return true;
}

void ReportSectionRules::RemoveItem(dbPrintSection &section, const dbDesObject *item)
{
    if (!item)
        return;
    const QString key = QString::number(item->ID);
    allDesObjectsByID().RemoveByKey(key);
    section.clItems.RemoveByKey(key);
    // The kind is read after both removals, so taking an item out of the collections must not
    // destroy it.
    if (item->desObjectType == dotReportGrid || item->desObjectType == dotSubRecordGrid) {
        section.optTabularFormat = false;
        section.clGridFields.clear();
        section.clGridWidths.clear();
    }
}

// Takes the first item as the grid without looking at its kind, so the caller must know that the
// grid comes first. The tabular flag, the fields and the widths stay as they are.
int ReportSectionRules::TabularSwitchedOff(dbPrintSection &section)
{
    if (section.clItems.isEmpty())
        return 0;
    const dbDesObject *grid = section.clItems.at(0);
    const int id = grid ? grid->ID : 0;
    allDesObjectsByID().RemoveByKey(QString::number(id));
    QList<dbDesObject *> rest = section.clItems.items();
    // Keys are saved from index 1 because Clear discards them. Once the grid is removed from rest,
    // both lists start at the old second item and pair up by index.
    QStringList keys;
    for (int i = 1; i < section.clItems.Count(); ++i)
        keys << section.clItems.keyAt(i);
    rest.removeFirst();
    section.clItems.Clear();
    for (int i = 0; i < rest.size(); ++i)
        section.clItems.Add(rest.at(i), keys.at(i));
    return id;
}

dbDesObject *ReportSectionRules::TabularSwitchedOn(dbPrintSection &section, ReportItemFactory &factory, float posX)
{
    // The cache entries go first, as the identifiers are reached through clItems, which is cleared
    // next.
    for (const dbDesObject *item : section.clItems) {
        if (item)
            allDesObjectsByID().RemoveByKey(QString::number(item->ID));
    }
    section.clItems.Clear();
    const bool subRecords = section.secType == rstSubRecords;
    dbDesObject *grid = factory.CreateFieldItem(section, subRecords ? dotSubRecordGrid : dotReportGrid, 0,
                                                subRecords ? section.menuID : 0, posX);
    // Happens for a sub-record section whose menu is not loaded; the old items have left by then,
    // so the section stays empty.
    if (!grid)
        return nullptr;
    grid->posY = 0;
    section.clItems.Add(grid, QString::number(grid->ID));
    allDesObjectsByID().Add(grid, QString::number(grid->ID));
    return grid;
}

int ReportSectionRules::DisableTabular(dbPrintSection &section)
{
    // Finds the grid through GridDesObject and not by position, and copies its identifier before
    // the removals. Flag, fields and widths are reset even when no grid is found.
    const dbDesObject *grid = section.GridDesObject();
    const int id = grid ? grid->ID : 0;
    if (grid) {
        allDesObjectsByID().RemoveByKey(QString::number(id));
        section.clItems.RemoveByKey(QString::number(id));
    }
    section.optTabularFormat = false;
    section.clGridFields.clear();
    section.clGridWidths.clear();
    return id;
}

bool ReportSectionRules::IsFieldOffered(const dbColumn &field)
{
    return field.displayType != 3 && field.columnType != 4 && field.authAnyUser > 0;
}

// A parent is appended before its children, so a tree can be filled in one pass. The kind of
// section decides how early the method returns.
ReportSectionRules::Palette ReportSectionRules::PaletteFor(const dbPrintSection *section, const dbTable *sourceTable,
                                                           const dbMenu *menu)
{
    Palette palette;
    const QString objects = QStringLiteral("0/0/0");
    palette.entries.append({objects, QStringLiteral("Objects"), QString(), 5});
    palette.expanded << objects;
    if (!section)
        return palette;
    const QString decoration = QStringLiteral("1/0/0");
    palette.entries.append({decoration, QStringLiteral("Decoration"), objects, 5});
    palette.expanded << decoration;
    // Keys run from "11/0/0" to "21/0/0"; the count must match decorationEntries.
    for (int i = 0; i < 11; ++i)
        palette.entries.append({QStringLiteral("%1/0/0").arg(11 + i), QString::fromLatin1(decorationEntries[i]),
                                decoration, 4});
    if (!isDataType(section->secType))
        return palette;
    const QString catalogFolder = QStringLiteral("2/0/0");
    palette.entries.append({catalogFolder, sourceTable ? sourceTable->localName : QString(), objects, 5});
    if (sourceTable) {
        for (const dbColumn *field : sourceTable->dbColsByID) {
            if (field && IsFieldOffered(*field))
                palette.entries.append(
                    {QStringLiteral("2/0/%1").arg(field->ID), field->colLocalName, catalogFolder, 3});
        }
    }
    // One folder below "Objects" is open at a time: a data section trades Decoration for the
    // catalog, and a sub-record section trades that for the menu's folder.
    palette.expanded.removeAll(decoration);
    palette.expanded << catalogFolder;
    palette.selected = catalogFolder;
    if (section->secType != rstSubRecords)
        return palette;
    const QString menuFolder = QStringLiteral("3/0/0");
    palette.entries.append({menuFolder, menu ? menu->menuName : QString(), objects, 5});
    if (menu) {
        if (const dbTable *listed = menu->SourceTable()) {
            for (const dbColumn *field : listed->dbColsByID) {
                if (field && IsFieldOffered(*field))
                    palette.entries.append(
                        {QStringLiteral("3/%1/%2").arg(menu->ID).arg(field->ID), field->colLocalName, menuFolder, 3});
            }
        }
    }
    palette.expanded.removeAll(catalogFolder);
    palette.expanded << menuFolder;
    palette.selected = menuFolder;
    return palette;
}

// Missing or non-numeric parts become 0. "3/12/40" gives menu 12, column 40 and a sub-record
// field, "2/0/40" a source field, and "11/0/0" leaves objectType 0.
ReportSectionRules::PaletteKey ReportSectionRules::DecodePaletteKey(const QString &key)
{
    PaletteKey decoded;
    const QStringList parts = key.split(QLatin1Char('/'));
    decoded.kind = parts.value(0).toInt();
    decoded.menuID = parts.value(1).toInt();
    decoded.columnID = parts.value(2).toInt();
    if (decoded.columnID > 0)
        decoded.objectType = decoded.menuID > 0 ? dotSubRecordField : dotReportField;
    return decoded;
}
