/*
 * Builds report templates in memory on the one current template, then stores a label sheet and
 * loads it back. The builder functions share that template, so freshTemplate() comes first, then
 * addSection(), then the items, which take their parent's number from the section. Sections and
 * items draw their numbers from one counter. LabelSheetFixture uses the same functions, clears the
 * made-up numbers before writing, and needs the contacts catalog and its fields from build().
 */
#include "CustomReportFixture.h"

#include "reports/PageMetrics.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <QPageLayout>

namespace {

// One counter for sections and items alike, raised before use: the first number given is 900001,
// and none comes twice in a run.
int &lastItemID()
{
    static int id = 900000;
    return id;
}

void useA4()
{
    // Zero for both the margins and the minimum margins, so the layout's printable area is the
    // whole sheet of 210 x 297 mm.
    const QMarginsF none(0, 0, 0, 0);
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, none, QPageLayout::Millimeter, none);
    GetPrinterMetrics(pageMetrics(), layout, 7, 1200, currentReportTemplate());
}

} // namespace

dbReportTemplate &CustomReportBuilder::freshTemplate(int sourceTableID, const QString &name, bool labels)
{
    dbReportTemplate &t = RenewCurrentReportTemplate();
    t.sTemplateName = name;
    t.lSourceTableID = sourceTableID;
    t.lPaperCode = 9;
    t.lPaperOrientation = 1;
    t.prefMarginLeft = t.prefMarginTop = t.prefMarginRight = t.prefMarginBottom = 2;
    t.bModeLabelPrint = labels;
    // Metrics already present are kept; A4 is set up only while there is no page width, and after
    // the template's fields are filled, because the template is passed along.
    if (pageMetrics().pageWidth <= 0)
        useA4();
    return t;
}

dbPrintSection *CustomReportBuilder::addSection(int type, float height)
{
    dbReportTemplate &t = currentReportTemplate();
    dbPrintSection *section = t.CreateSection(type);
    section->secType = type;
    section->secHeight = height;
    section->optColumnCount = 1;
    section->optMaxRecPerPage = 0;
    section->optKeepTogether = false;
    // The number must be set before the section is added, as it is also its key, and before
    // addItem() copies it into parentSectionID.
    section->ID = ++lastItemID();
    t.clSections.Add(section, QString::number(section->ID));
    return section;
}

// Sets every property the builder relies on, and the callers then change what differs, such as the
// border. The section must already have its number.
dbDesObject *CustomReportBuilder::addItem(dbPrintSection *section, int kind, float x, float y, float width,
                                          float height)
{
    dbDesObject *item = section->CreateItem();
    item->ID = ++lastItemID();
    item->desObjectType = kind;
    item->displayLocation = dlReportSection;
    item->parentSectionID = section->ID;
    item->isVisible = true;
    item->posX = x;
    item->posY = y;
    item->totWidth = width;
    item->totHeight = height;
    item->borderWidth = 1;
    item->foreColor = 0;
    item->backColor = -1;
    item->textFont = QStringLiteral("Arial");
    item->textSize = 10;
    section->clItems.Add(item, QString::number(item->ID));
    return item;
}

dbDesObject *CustomReportBuilder::addLabel(dbPrintSection *section, const QString &text, float x, float y,
                                           float width, float height, int alignment)
{
    dbDesObject *item = addItem(section, dotLabel, x, y, width, height);
    item->labelText = text;
    item->optAlignment = alignment;
    item->borderWidth = 0;
    return item;
}

dbDesObject *CustomReportBuilder::addField(dbPrintSection *section, dbColumn *field, float x, float y, float width,
                                           float height)
{
    dbDesObject *item = addItem(section, dotReportField, x, y, width, height);
    item->dataObjectID = field->ID;
    // A field without a parent table gives table 0; the field itself must not be null.
    item->parentTableID = field->parentTable ? field->parentTable->ID : 0;
    item->borderWidth = 0;
    item->optAlignment = 5;
    return item;
}

// Replaces whatever the section held by a single grid. Fields and widths are matched by position
// and their lengths are not compared, so the caller passes lists of equal length.
dbDesObject *CustomReportBuilder::makeTabular(dbPrintSection *section, const QList<dbColumn *> &fields,
                                              const QList<float> &widths, float y, float rowHeight)
{
    section->optTabularFormat = true;
    // Clearing has to come before addItem(), or the new grid would go too.
    section->clItems.Clear();
    float total = 0;
    for (float w : widths)
        total += w;
    // The grid's kind follows secType. It starts at the left margin and is as wide as its columns
    // together: widths 3, 4 and 5 with margin 2 give a grid from 2 to 14 cm.
    const int kind = section->secType == rstSubRecords ? dotSubRecordGrid : dotReportGrid;
    dbDesObject *grid = addItem(section, kind, currentReportTemplate().prefMarginLeft, y, total, rowHeight);
    section->clGridFields = fields;
    section->clGridWidths = widths;
    return grid;
}

bool LabelSheetFixture::build(const QString &dataRoot, int records)
{
    return PrintContactsFixture::build(dataRoot, records);
}

int LabelSheetFixture::storeTemplate()
{
    dbReportTemplate &t = CustomReportBuilder::freshTemplate(contacts->ID, QStringLiteral("Contact Labels"), true);
    t.prefMarginLeft = marginLeft;
    t.prefMarginTop = marginTop;
    t.prefMarginRight = t.prefMarginBottom = 1;
    t.dLabelWidth = labelWidth;
    t.dLabelHeight = labelHeight;
    t.dLabelSpacingX = t.dLabelSpacingY = spacing;
    // Across, 1 + 3 x 6 + 2 x 0.5 = 20 of 21 cm; down, 1.5 + 8 x 3 + 7 x 0.5 = 29 of 29.7 cm, so
    // the whole grid of labels fits on A4.
    t.lLabelTotCols = columns;
    t.lLabelTotRows = rows;
    dbPrintSection *data = CustomReportBuilder::addSection(rstData, labelHeight);
    CustomReportBuilder::addItem(data, dotRectangle, 0, 0, labelWidth, labelHeight);
    CustomReportBuilder::addLabel(data, QStringLiteral("[RC]"), 0, 0, labelWidth, labelHeight, 9);
    // 0.3 + 5.4 leaves 0.3 cm free on the right of the 6 cm label as well.
    CustomReportBuilder::addField(data, name, 0.3f, 0.3f, 5.4f, 0.6f);
    // Drops the made-up numbers before writing; the keys in clSections and clItems keep them.
    data->ID = 0;
    for (dbDesObject *item : data->clItems)
        item->ID = 0;
    if (t.WriteReportPropertiesToDB() != 1)
        return 0;
    // The section can be tied to the template only now, after the template's own row is written.
    data->parentReportID = t.ID;
    if (t.WriteReportSectionsToDB() != 1)
        return 0;
    // Copied before the current template is renewed, so that the load does not depend on t.
    templateID = t.ID;
    dbReportTemplate &loaded = RenewCurrentReportTemplate();
    return loaded.LoadReportTemplateFromDB(templateID) == 1 ? templateID : 0;
}
