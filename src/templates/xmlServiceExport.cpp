// The export side of the template service: the document built from the open model.

#include "templates/xmlService.h"

#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/query/vwColumn.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "templates/TemplatePreferences.h"
#include "templates/TemplateValueText.h"
#include "common/TextHelpers.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QSet>

namespace {

// Identifies the export build to TraceProcedure, which PrepareExportApplicationTemplate calls
// before it does anything else.
enum : int { procPrepareExport = 29121 };

using Text = TemplateValueText;

// Gives the decimal text of an identifier, so 42 becomes "42". The column, menu, user and option
// lookups below are keyed by this text rather than by the number, so a lookup has to go through
// here. The same text serves as an attribute value in searchCol and gridFields.
QString key(int id)
{
    return QString::number(id);
}

// Walks the model for one export. Lookups are silent: an object that no longer exists leaves
// its element (or its translation) out instead of ending the export.
class ExportWalk
{
public:
    // Keeps a reference to the caller's list and copies only the identifiers, so the list has to
    // outlive the walk. The pointers are dereferenced here without a check;
    // PrepareExportApplicationTemplate turns away a list holding a null before it constructs the
    // walk.
    explicit ExportWalk(const QList<dbTable *> &catalogs) : m_catalogs(catalogs)
    {
        for (const dbTable *catalog : catalogs)
            m_exported.insert(catalog->ID);
    }

    // Membership is decided by identifier, not by pointer, so the overload also works for objects
    // that hold just a catalog number, such as a menu's dataTableID or a report's lSourceTableID.
    bool exported(int catalogID) const { return m_exported.contains(catalogID); }
    // A null catalog counts as not exported. That lets callers pass a field's xRefTable straight
    // in: a relationship field without a partner catalog is then treated like one whose partner
    // was not chosen.
    bool exported(const dbTable *catalog) const { return catalog && exported(catalog->ID); }
    // A relationship field whose partner catalog is not exported: whatever uses it is left out.
    bool dangling(const dbColumn *field) const { return field && field->dataType == 40 && !exported(field->xRefTable); }

    // These methods each append one section element to the root, and append it even when nothing
    // qualifies for it. The order of sections in the document is therefore the order in which
    // PrepareExportApplicationTemplate calls them.
    void catalogs(TemplateElement &root) const;
    void columns(TemplateElement &root) const;
    void relationships(TemplateElement &root) const;
    void menus(TemplateElement &root) const;
    void views(TemplateElement &root) const;
    void designs(TemplateElement &root) const;
    // Unlike the other sections, this one loads its objects from the database while it runs and
    // can fail, hence the result: 1 when the section is complete, -1 when the whole build has to
    // be given up.
    int reports(TemplateElement &root) const;

private:
    void view(TemplateElement &views, const dbTable *catalog, const dbView *source) const;
    void filterItem(TemplateElement &items, const dbFilter *filter) const;
    static void designObject(TemplateElement &element, const dbDesObject *item, int parentCatalog);
    static void reportItem(TemplateElement &element, const dbDesObject *item);
    static void objectStyle(TemplateElement &element, const dbDesObject *item);

    // The list drives the order of the output, since the walk goes through it catalog by catalog;
    // the set beside it answers whether a catalog takes part at all.
    const QList<dbTable *> &m_catalogs;
    QSet<int> m_exported;
};

// Writes the catalogs in the caller's order. Identifiers are the source database's own numbers;
// the other sections refer back to them through attributes such as parentCatalog and dataCatalog,
// so they must be written unchanged.
void ExportWalk::catalogs(TemplateElement &root) const
{
    TemplateElement &section = root.appendChild(QStringLiteral("Catalogs"));
    for (const dbTable *catalog : m_catalogs) {
        TemplateElement &e = section.appendChild(QStringLiteral("Catalog"));
        e.setAttribute(QStringLiteral("id"), catalog->ID);
        e.setAttribute(QStringLiteral("dbName"), catalog->dbName);
        e.setAttribute(QStringLiteral("singName"), catalog->localName);
        e.setAttribute(QStringLiteral("titleName"), catalog->localTitleName);
        // A catalog without a primary column gets 0 here, while a missing search column on the
        // next line gives an empty text. A reader has to accept both forms of "none".
        e.setAttribute(QStringLiteral("primaryCol"), catalog->primaryColumn ? catalog->primaryColumn->ID : 0);
        e.setAttribute(QStringLiteral("searchCol"), catalog->searchColID > 0 ? key(catalog->searchColID) : QString());
        e.setAttribute(QStringLiteral("searchCompType"), catalog->searchCompType);
        e.setAttribute(QStringLiteral("displayOrder"), catalog->displayOrder);
        e.setAttribute(QStringLiteral("tblOptionSet"), catalog->BuildOptionSet());
    }
}

void ExportWalk::columns(TemplateElement &root) const
{
    TemplateElement &section = root.appendChild(QStringLiteral("Columns"));
    for (const dbTable *catalog : m_catalogs) {
        for (const dbColumn *field : catalog->dbColsByID) {
            // Relationship fields are left to relationships(), which describes both ends of a pair
            // in a single XColumn element. Writing them here too would put the same field in the
            // document twice.
            if (field->dataType == 40)
                continue;
            TemplateElement &e = section.appendChild(QStringLiteral("Column"));
            e.setAttribute(QStringLiteral("id"), field->ID);
            e.setAttribute(QStringLiteral("parentCatalog"), catalog->ID);
            e.setAttribute(QStringLiteral("cLocName"), field->colLocalName);
            e.setAttribute(QStringLiteral("cDbName"), field->colDBname);
            e.setAttribute(QStringLiteral("colType"), field->columnType);
            e.setAttribute(QStringLiteral("dataType"), field->dataType);
            e.setAttribute(QStringLiteral("dupAction"), field->dupAction);
            if (field->dataType == 1) {
                e.setAttribute(QStringLiteral("defaultVal"), field->defaultValue);
                e.setAttribute(QStringLiteral("textFilter"), field->textFilter);
            } else if (field->dataType == 30) {
                // For an option list the stored default is the identifier of an option, and that
                // number means nothing in another database. It is read as a number here so the
                // loop can find the matching option and write its text instead.
                const int defaultID = int(Text::readNumber(field->defaultValue));
                int order = 0;
                for (const dataStore *item : field->clOptionList) {
                    TemplateElement &option = e.appendChild(QStringLiteral("Option"));
                    option.setAttribute(QStringLiteral("txtVal"), item->dataValue);
                    option.setAttribute(QStringLiteral("numVal"), Text::doubleNumber(item->dataNumValue));
                    // Numbers the options from 1 in the order of the list, whatever identifiers
                    // they have.
                    option.setAttribute(QStringLiteral("listOrder"), ++order);
                    // With a stored default of "12", the option whose dataID is 12 and whose text
                    // is "Open" gives the column defaultVal="Open". When the default reads as 0,
                    // or no option has that identifier, the column gets no defaultVal attribute at
                    // all.
                    if (defaultID != 0 && item->dataID == defaultID)
                        e.setAttribute(QStringLiteral("defaultVal"), item->dataValue);
                }
            } else if (field->dataType != 60) {
                // The remaining types carry their default exactly as stored. Type 60 is excluded
                // and gets no defaultVal attribute; type 1 was handled above because it adds its
                // text filter as well.
                e.setAttribute(QStringLiteral("defaultVal"), field->defaultValue);
            }
            e.setAttribute(QStringLiteral("colOptionSet"), field->BuildOptionSet());
        }
    }
}

// Writes each qualifying pair of relationship fields once, from the side met first. That side
// fills the attributes ending in 1 and its partner those ending in 2, so the order of the catalogs
// decides which end is which.
void ExportWalk::relationships(TemplateElement &root) const
{
    TemplateElement &section = root.appendChild(QStringLiteral("XColumns"));
    // Holds the far ends of pairs already written. If field 51 of the first catalog is paired with
    // field 83 of the second, writing 51 records 83, and the walk skips 83 when it reaches the
    // second catalog.
    QSet<int> writtenPartners;
    for (const dbTable *catalog : m_catalogs) {
        for (const dbColumn *field : catalog->dbColsByID) {
            const dbColumn *partner = field->xRefCounterColumn;
            // A side qualifies when it is a relationship field with columnType 0, its pair has not
            // been written from the other end, its partner catalog is exported and its partner
            // field is present. The partner is dereferenced below, so the null test has to stay
            // ahead of that.
            if (field->dataType != 40 || field->columnType != 0 || writtenPartners.contains(field->ID)
                || !exported(field->xRefTable) || !partner)
                continue;
            TemplateElement &e = section.appendChild(QStringLiteral("XColumn"));
            e.setAttribute(QStringLiteral("xType"), field->xRefType);
            e.setAttribute(QStringLiteral("xTable1"), catalog->ID);
            e.setAttribute(QStringLiteral("xTable2"), field->xRefTable->ID);
            e.setAttribute(QStringLiteral("xId1"), field->ID);
            e.setAttribute(QStringLiteral("xLocName1"), field->colLocalName);
            e.setAttribute(QStringLiteral("xDbName1"), field->colDBname);
            e.setAttribute(QStringLiteral("xId2"), partner->ID);
            e.setAttribute(QStringLiteral("xLocName2"), partner->colLocalName);
            e.setAttribute(QStringLiteral("xDbName2"), partner->colDBname);
            // The lookup columns are optional on either side. When one is unset its attribute is
            // left out, and ReadTemplateAttribute reports a missing attribute as an empty text.
            if (field->xRefDisplayColumn)
                e.setAttribute(QStringLiteral("xLookup1"), field->xRefDisplayColumn->ID);
            if (partner->xRefDisplayColumn)
                e.setAttribute(QStringLiteral("xLookup2"), partner->xRefDisplayColumn->ID);
            writtenPartners.insert(partner->ID);
        }
    }
}

void ExportWalk::menus(TemplateElement &root) const
{
    TemplateElement &section = root.appendChild(QStringLiteral("Menus"));
    for (const dbTable *catalog : m_catalogs) {
        for (const dbMenu *menu : catalog->dbMenusByID) {
            // A menu hangs under one catalog and shows data of another. The outer loop guarantees
            // that the first is exported; this test does the same for the second, so dataCatalog
            // never names a catalog absent from the document.
            if (!exported(menu->dataTableID))
                continue;
            TemplateElement &e = section.appendChild(QStringLiteral("Menu"));
            e.setAttribute(QStringLiteral("id"), menu->ID);
            e.setAttribute(QStringLiteral("name"), menu->menuName);
            e.setAttribute(QStringLiteral("parentCatalog"), catalog->ID);
            // The attribute is written only for a menu tied to a column; its absence, not a 0,
            // means there is none.
            if (menu->xColumnID > 0)
                e.setAttribute(QStringLiteral("parentCol"), menu->xColumnID);
            e.setAttribute(QStringLiteral("dataCatalog"), menu->dataTableID);
            e.setAttribute(QStringLiteral("listOrder"), menu->listOrder);
            e.setAttribute(QStringLiteral("menuOptionSet"), menu->BuildOptionSet());
        }
    }
}

void ExportWalk::views(TemplateElement &root) const
{
    TemplateElement &section = root.appendChild(QStringLiteral("Views"));
    const int exportingUser = currentUserID();
    for (const dbTable *catalog : m_catalogs) {
        // Views are held in one list for the whole model, so it is scanned once for each exported
        // catalog and filtered by host. This groups the views in the document by catalog, in the
        // export order.
        for (const dbView *source : allViewsByID()) {
            if (source->hostTableID != catalog->ID)
                continue;
            // Only shared views and the exporting user's own.
            if (source->vwType != 0 && !(source->vwType == 2 && source->userID == exportingUser))
                continue;
            // A view attached to a relationship field is useful only if the catalog at the other
            // end is exported. A field that is no longer in the model drops the view as well, as
            // the walk does not report failed lookups.
            if (source->xColumnID > 0) {
                const dbColumn *field = allColumnsByID().value(key(source->xColumnID));
                if (!field || !exported(field->xRefTable))
                    continue;
            }
            // The same rule for a view attached to a menu: the menu must still exist and its data
            // catalog must be exported. A view with both a column and a menu has to pass both
            // tests.
            if (source->menuID > 0) {
                const dbMenu *menu = allMenusByID().value(key(source->menuID));
                if (!menu || !exported(menu->dataTableID))
                    continue;
            }
            view(section, catalog, source);
        }
    }
}

// Writes one view that views() has already accepted, with its shown columns, sort columns and
// filter items in three child lists. The lists are present even when empty.
void ExportWalk::view(TemplateElement &views, const dbTable *catalog, const dbView *source) const
{
    TemplateElement &e = views.appendChild(QStringLiteral("View"));
    e.setAttribute(QStringLiteral("id"), source->ID);
    e.setAttribute(QStringLiteral("parentCatalog"), catalog->ID);
    e.setAttribute(QStringLiteral("name"), source->vwName);
    e.setAttribute(QStringLiteral("type"), source->vwType);
    e.setAttribute(QStringLiteral("order"), source->vwOrder);
    e.setAttribute(QStringLiteral("isDefault"), Text::flag(source->isDefault));
    // Column and menu links are written only when set. views() has already dropped the view if the
    // linked relationship or menu leads to a catalog outside the export.
    if (source->xColumnID > 0)
        e.setAttribute(QStringLiteral("parentCol"), source->xColumnID);
    if (source->menuID > 0)
        e.setAttribute(QStringLiteral("parentMenu"), source->menuID);

    TemplateElement &shown = e.appendChild(QStringLiteral("DispColums"));
    for (const vwColumn *column : source->vwColumnsByID) {
        // A shown column is skipped when it has no target, or when the target is a relationship to
        // a catalog that is not exported. The view itself stays, just with fewer columns. The sort
        // list below applies the same test on its own entries.
        if (!column->targetColumn || dangling(column->targetColumn))
            continue;
        TemplateElement &c = shown.appendChild(QStringLiteral("Column"));
        c.setAttribute(QStringLiteral("id"), column->targetColumn->ID);
        c.setAttribute(QStringLiteral("width"), column->columnWidth);
    }
    TemplateElement &sorted = e.appendChild(QStringLiteral("SortColums"));
    for (const vwColumn *column : source->sortvwColumnsByID) {
        if (!column->targetColumn || dangling(column->targetColumn))
            continue;
        TemplateElement &c = sorted.appendChild(QStringLiteral("Column"));
        c.setAttribute(QStringLiteral("id"), column->targetColumn->ID);
        c.setAttribute(QStringLiteral("direction"), column->sortDirection);
    }
    TemplateElement &filters = e.appendChild(QStringLiteral("FilterItems"));
    for (const dbFilter *filter : source->vwFiltersByID)
        filterItem(filters, filter);
}

// Writes one node of a view's filter. The nodes are stored flat; index and parentIndex carry the
// tree, so both have to be written as they are for the nesting to be rebuilt.
void ExportWalk::filterItem(TemplateElement &items, const dbFilter *filter) const
{
    TemplateElement &e = items.appendChild(QStringLiteral("FilterItem"));
    e.setAttribute(QStringLiteral("index"), filter->itemIndex);
    e.setAttribute(QStringLiteral("parentIndex"), filter->parentIndex);
    e.setAttribute(QStringLiteral("isOperator"), Text::flag(filter->isLogicOperator));
    e.setAttribute(QStringLiteral("logicType"), filter->logicType);
    // A logic operator only joins other items, so it ends here with its four attributes and has no
    // columns, comparison or value.
    if (filter->isLogicOperator)
        return;
    // Follows the chain of target columns and leaves target at the deepest one that is set. The
    // chain stops at the first gap: a third column is looked at only when there is a second. A
    // missing first column is written as 0.
    const dbColumn *target = filter->targetColumn1;
    e.setAttribute(QStringLiteral("col1"), target ? target->ID : 0);
    if (filter->targetColumn2) {
        target = filter->targetColumn2;
        e.setAttribute(QStringLiteral("col2"), target->ID);
        if (filter->targetColumn3) {
            target = filter->targetColumn3;
            e.setAttribute(QStringLiteral("col3"), target->ID);
            if (filter->targetColumn4) {
                target = filter->targetColumn4;
                e.setAttribute(QStringLiteral("col4"), target->ID);
            }
        }
    }
    e.setAttribute(QStringLiteral("compType"), filter->compType);
    // Option items and users travel by name: their identifiers differ in the importing
    // database. A value naming one that no longer exists is written as stored.
    QString value = filter->compValue;
    const int id = int(Text::readNumber(value));
    // The last column of the chain decides how the value is read. If col1 is a relationship field
    // and col2 an option list, a value of "7" is looked up among the options of col2 and written
    // as that option's text. For a plain text column "7" stays "7", and a value that does not read
    // as a positive number is never translated.
    if (target && id > 0) {
        if (target->dataType == 30) {
            if (const dataStore *item = target->clOptionList.value(key(id)))
                value = item->dataValue;
        } else if (target->dataType == 35) {
            if (const dbUser *user = allUsersByID().value(key(id)))
                value = user->realName;
        }
    }
    e.setAttribute(QStringLiteral("compVal"), value);
}

// Writes the form design items of each exported catalog. Report items are not among them:
// reports() writes those inside their own sections, through reportItem().
void ExportWalk::designs(TemplateElement &root) const
{
    TemplateElement &section = root.appendChild(QStringLiteral("DesObjects"));
    for (const dbTable *catalog : m_catalogs) {
        for (const dbDesObject *item : catalog->dbDesignItemsByID) {
            // Only for a field placement is dataObjectID looked up as a column. The type test must
            // come first, because for other item types the same number could match an unrelated
            // column.
            if (item->desObjectType == dotFieldPlacement
                && dangling(allColumnsByID().value(key(item->dataObjectID))))
                continue;
            designObject(section.appendChild(QStringLiteral("DesObject")), item, catalog->ID);
        }
    }
}

// Writes a form design item with its measures unscaled. The catalog is passed in by the caller,
// whereas reportItem() takes it from the item itself.
void ExportWalk::designObject(TemplateElement &e, const dbDesObject *item, int parentCatalog)
{
    e.setAttribute(QStringLiteral("id"), item->ID);
    e.setAttribute(QStringLiteral("type"), item->desObjectType);
    e.setAttribute(QStringLiteral("parentCatalog"), parentCatalog);
    e.setAttribute(QStringLiteral("parentObject"), item->dataObjectID);
    e.setAttribute(QStringLiteral("location"), item->displayLocation);
    e.setAttribute(QStringLiteral("visible"), Text::flag(item->isVisible));
    e.setAttribute(QStringLiteral("tabName"), item->formTabName);
    e.setAttribute(QStringLiteral("tabOrder"), item->formTabOrder);
    e.setAttribute(QStringLiteral("posX"), Text::singleNumber(item->posX));
    e.setAttribute(QStringLiteral("posY"), Text::singleNumber(item->posY));
    e.setAttribute(QStringLiteral("width"), Text::singleNumber(item->totWidth));
    e.setAttribute(QStringLiteral("ctrlWidth"), item->controlWidth);
    e.setAttribute(QStringLiteral("height"), Text::singleNumber(item->totHeight));
    e.setAttribute(QStringLiteral("defColWidth"), item->defaultColWidth);
    // Position and size differ between form and report items, but the style attributes do not, so
    // both writers end with this shared call.
    objectStyle(e, item);
}

void ExportWalk::reportItem(TemplateElement &e, const dbDesObject *item)
{
    // Report items measure in centimetres: written as thousandths, fractions kept.
    e.setAttribute(QStringLiteral("id"), item->ID);
    e.setAttribute(QStringLiteral("type"), item->desObjectType);
    e.setAttribute(QStringLiteral("parentCatalog"), item->parentTableID);
    e.setAttribute(QStringLiteral("parentObject"), item->dataObjectID);
    // Ties the item to its report section by identifier, in addition to being nested inside that
    // section's element. Form items have no such attribute.
    e.setAttribute(QStringLiteral("parentSection"), item->parentSectionID);
    e.setAttribute(QStringLiteral("location"), item->displayLocation);
    e.setAttribute(QStringLiteral("visible"), Text::flag(item->isVisible));
    e.setAttribute(QStringLiteral("tabName"), item->formTabName);
    e.setAttribute(QStringLiteral("tabOrder"), item->formTabOrder);
    // The scaling happens before the number is turned into text: a position of 2.5 centimetres is
    // written from 2500. A reader has to divide by 1000 for report items but not for form items,
    // although both use the element name DesObject.
    e.setAttribute(QStringLiteral("posX"), Text::singleNumber(item->posX * 1000.0f));
    e.setAttribute(QStringLiteral("posY"), Text::singleNumber(item->posY * 1000.0f));
    e.setAttribute(QStringLiteral("width"), Text::singleNumber(item->totWidth * 1000.0f));
    e.setAttribute(QStringLiteral("height"), Text::singleNumber(item->totHeight * 1000.0f));
    // Widened to 64 bits before the multiplication, since a control width above 2147483 times 1000
    // would no longer fit a 32-bit integer.
    e.setAttribute(QStringLiteral("ctrlWidth"), qint64(item->controlWidth) * 1000);
    // The default column width is not scaled, unlike the measures above it.
    e.setAttribute(QStringLiteral("defColWidth"), item->defaultColWidth);
    objectStyle(e, item);
}

// Writes number format, mask, border, colours, font, label and option set, the same for form and
// report items. Nothing here is scaled, so an attribute added here appears in both kinds of
// DesObject element.
void ExportWalk::objectStyle(TemplateElement &e, const dbDesObject *item)
{
    e.setAttribute(QStringLiteral("mathExpression"), item->mathFormula);
    e.setAttribute(QStringLiteral("useThousandSep"), Text::flag(item->numUseThousandSep));
    e.setAttribute(QStringLiteral("fixedDecimals"), Text::flag(item->numUseFixedDecimals));
    e.setAttribute(QStringLiteral("decimalCount"), item->numDecimalCount);
    e.setAttribute(QStringLiteral("preText"), item->numPreText);
    e.setAttribute(QStringLiteral("afterText"), item->numAfterText);
    e.setAttribute(QStringLiteral("maskActive"), Text::flag(item->maskIsActive));
    e.setAttribute(QStringLiteral("maskValue"), item->maskString);
    e.setAttribute(QStringLiteral("borderWidth"), item->borderWidth);
    e.setAttribute(QStringLiteral("foreColor"), item->foreColor);
    e.setAttribute(QStringLiteral("backColor"), item->backColor);
    e.setAttribute(QStringLiteral("textFont"), item->textFont);
    e.setAttribute(QStringLiteral("textSize"), item->textSize);
    e.setAttribute(QStringLiteral("textBold"), Text::flag(item->textBold));
    e.setAttribute(QStringLiteral("textItalic"), Text::flag(item->textItalic));
    e.setAttribute(QStringLiteral("textColor"), item->textColor);
    e.setAttribute(QStringLiteral("textCharset"), item->textCharset);
    e.setAttribute(QStringLiteral("labelText"), item->labelText);
    e.setAttribute(QStringLiteral("desOptionSet"), item->BuildOptionSet());
}

// Goes through all listed report templates and loads them one by one, as the list itself does not
// say which catalog a report belongs to in a form used here. Returning -1 leaves a half-filled
// section behind, which does no harm because the caller then discards the whole tree.
int ExportWalk::reports(TemplateElement &root) const
{
    TemplateElement &section = root.appendChild(QStringLiteral("Reports"));
    bool listed = false;
    // The flag separates a failed listing from a database without reports: an empty list with the
    // flag set gives an empty section and a result of 1.
    const QStringList entries = currentDatabase().GetReportTemplates(nullptr, &listed);
    if (!listed)
        return -1;
    for (const QString &entry : entries) {
        // An entry is text divided by character 27, and its first part is the report's identifier.
        // An entry starting with "14" before the first divider gives report 14.
        const int reportID = int(Text::readNumber(entry.section(QChar(27), 0, 0)));
        // The template object is renewed for each entry, so one report's settings and sections do
        // not carry over into the next. All that is needed from it has to be written out before
        // the loop moves on.
        dbReportTemplate &report = RenewCurrentReportTemplate();
        const int loaded = report.LoadReportTemplateFromDB(reportID);
        if (loaded == -1)
            continue;   // deleted since it was listed
        // Any result other than 1 or the -1 handled above ends the export, so a report that could
        // not be read is not silently missing from the template.
        if (loaded != 1)
            return -1;
        // This test can come only after loading, because the source catalog is read from the
        // loaded template. Reports on other catalogs are passed over without counting as a
        // failure.
        if (!exported(report.lSourceTableID))
            continue;
        TemplateElement &e = section.appendChild(QStringLiteral("Report"));
        e.setAttribute(QStringLiteral("id"), report.ID);
        e.setAttribute(QStringLiteral("parentCatalog"), report.lSourceTableID);
        e.setAttribute(QStringLiteral("name"), report.sTemplateName);
        e.setAttribute(QStringLiteral("type"), Text::flag(report.bModeLabelPrint));
        e.setAttribute(QStringLiteral("access"), report.accessScope);
        e.setAttribute(QStringLiteral("user"), report.userID);
        e.setAttribute(QStringLiteral("deviceName"), report.sDeviceName);
        e.setAttribute(QStringLiteral("paperCode"), report.lPaperCode);
        e.setAttribute(QStringLiteral("marginLeft"), Text::thousandths(report.prefMarginLeft));
        e.setAttribute(QStringLiteral("marginTop"), Text::thousandths(report.prefMarginTop));
        e.setAttribute(QStringLiteral("marginRight"), Text::thousandths(report.prefMarginRight));
        e.setAttribute(QStringLiteral("marginBottom"), Text::thousandths(report.prefMarginBottom));
        e.setAttribute(QStringLiteral("labelWidth"), Text::thousandths(report.dLabelWidth));
        e.setAttribute(QStringLiteral("labelHeight"), Text::thousandths(report.dLabelHeight));
        e.setAttribute(QStringLiteral("labelSpacingX"), Text::thousandths(report.dLabelSpacingX));
        e.setAttribute(QStringLiteral("labelSpacingY"), Text::thousandths(report.dLabelSpacingY));
        e.setAttribute(QStringLiteral("labelRows"), report.lLabelTotRows);
        e.setAttribute(QStringLiteral("labelCols"), report.lLabelTotCols);
        e.setAttribute(QStringLiteral("paperWidth"), Text::thousandths(report.prefCustomPageWidth));
        e.setAttribute(QStringLiteral("paperHeight"), Text::thousandths(report.prefCustomPageHeight));
        e.setAttribute(QStringLiteral("repOptionSet"), report.BuildOptionSet());

        TemplateElement &sections = e.appendChild(QStringLiteral("ReportSections"));
        // Sections are nested in the report, and items in their section, in the order the loaded
        // template holds them.
        for (const dbPrintSection *source : report.clSections) {
            TemplateElement &s = sections.appendChild(QStringLiteral("ReportSection"));
            s.setAttribute(QStringLiteral("id"), source->ID);
            s.setAttribute(QStringLiteral("parentReport"), source->parentReportID);
            s.setAttribute(QStringLiteral("type"), source->secType);
            s.setAttribute(QStringLiteral("parentMenu"), source->menuID);
            s.setAttribute(QStringLiteral("parentView"), source->viewID);
            // Section heights are scaled by 1000 like the measures of the items inside, so both
            // stay in the same unit.
            s.setAttribute(QStringLiteral("height"), Text::singleNumber(source->secHeight * 1000.0f));
            s.setAttribute(QStringLiteral("secOptionSet"), source->BuildOptionSet());
            QStringList fields;
            // A null grid field is written as 0 instead of being left out, so positions are kept:
            // fields 12, none and 15 give "12,0,15". gridWidths is a separate list matched by
            // position, and dropping an entry here would shift the widths onto the wrong fields.
            for (const dbColumn *field : source->clGridFields)
                fields << key(field ? field->ID : 0);
            QStringList widths;
            for (const float width : source->clGridWidths)
                widths << Text::thousandths(width);
            s.setAttribute(QStringLiteral("gridFields"), fields.join(QLatin1Char(',')));
            s.setAttribute(QStringLiteral("gridWidths"), widths.join(QLatin1Char(',')));
            TemplateElement &items = s.appendChild(QStringLiteral("DesObjects"));
            for (const dbDesObject *item : source->clItems)
                reportItem(items.appendChild(QStringLiteral("DesObject")), item);
        }
    }
    return 1;
}

} // namespace

// Builds the tree in a local root and hands it to m_built only when all sections are done. The
// parameter sTitle hides the member of the same name: the members sVersion, sTitle and
// sDescription keep what the last load gave them.
int xmlService::PrepareExportApplicationTemplate(const QList<dbTable *> &clExportCatalogs, const QString &sTitle,
                                                 const QString &sDesc)
{
    TraceProcedure(procPrepareExport);
    // Both the earlier build and the loaded document are dropped before anything can fail. After a
    // -1 there is thus nothing left that SaveApplicationTemplate could write by mistake from a
    // previous export.
    m_built.reset();
    xmlDoc = QDomDocument();
    // Checked before the walk is made, because its constructor and the section methods dereference
    // the catalogs without testing them. One null entry refuses the whole list; an empty list
    // passes and gives a document with empty catalog sections.
    for (const dbTable *catalog : clExportCatalogs) {
        if (!catalog)
            return -1;
    }
    auto root = std::make_unique<TemplateElement>(QStringLiteral("DBTemplate"));
    root->setAttribute(QStringLiteral("version"), QStringLiteral("3.3.0"));
    root->setAttribute(QStringLiteral("title"), TrimWhitespace(sTitle));
    root->setAttribute(QStringLiteral("description"), TrimWhitespace(sDesc));

    // The walk refers to the caller's list instead of copying it, which holds because both live
    // until this method returns.
    const ExportWalk walk(clExportCatalogs);
    walk.catalogs(*root);
    walk.columns(*root);
    walk.relationships(*root);
    walk.menus(*root);
    walk.views(*root);
    walk.designs(*root);
    // The only section that can fail. Leaving here destroys the local root with everything
    // appended so far, and m_built stays null.
    if (walk.reports(*root) != 1)
        return -1;

    // System and user settings go under separate parents, each entry becoming one Pref element.
    // They are independent of the chosen catalogs, so they are written for every successful
    // export.
    TemplateElement &preferences = root->appendChild(QStringLiteral("Preferences"));
    TemplateElement &system = preferences.appendChild(QStringLiteral("System"));
    for (const auto &entry : TemplatePreferences::systemValues())
        AddPrefElement(system, entry.first, entry.second);
    TemplateElement &user = preferences.appendChild(QStringLiteral("User"));
    for (const auto &entry : TemplatePreferences::userValues())
        AddPrefElement(user, entry.first, entry.second);

    // From here on the service owns the tree, and SaveApplicationTemplate can write it. xmlDoc is
    // still empty at this point; it is filled when the save parses its text back.
    m_built = std::move(root);
    return 1;
}
