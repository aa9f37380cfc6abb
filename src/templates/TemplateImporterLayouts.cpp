// The sections of a template import that lay things out: report templates and record-form designs.

#include "templates/TemplateImporter.h"

#include "common/CollectionHelpers.h"
#include "common/MessageBox.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "templates/TemplateValueText.h"
#include "templates/xmlService.h"

#include <cmath>

namespace {

enum : int { procImportReports = 29156, procImportDesigns = 29157 };


using Text = TemplateValueText;

QString attr(const QDomElement &element, const char *name)
{
    return xmlService::ReadTemplateAttribute(element, QString::fromLatin1(name));
}

QList<QDomElement> elementsBelow(const QDomElement &parent, const QString &name)
{
    // Finds matching elements at any depth below the parent, not just its children, and gives an
    // empty list for a null parent.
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

// A length of the document in thousandths of a centimetre, in centimetres.
float centimetres(const QString &thousandths)
{
    // A stored 2540 becomes 2.54. The division is done in double and narrowed to float at the end.
    return float(Text::readNumber(thousandths) / 1000.0);
}

// The attributes every design object carries, from "location" to "labelText" (geometry
// aside, which the caller reads in its own unit).
void readObjectStyle(const QDomElement &element, dbDesObject &object)
{
    // Shared by report items and record-form objects. The type, the option set and the object
    // references are left to the callers as well, since each handles them differently;
    // importDesign may also rewrite the mathFormula read here.
    object.displayLocation = Text::wholeNumber(attr(element, "location"));
    object.isVisible = ParseBoolean(attr(element, "visible"));
    object.formTabName = attr(element, "tabName");
    object.formTabOrder = Text::wholeNumber(attr(element, "tabOrder"));
    object.defaultColWidth = Text::wholeNumber(attr(element, "defColWidth"));
    object.mathFormula = attr(element, "mathExpression");
    object.numUseThousandSep = ParseBoolean(attr(element, "useThousandSep"));
    object.numUseFixedDecimals = ParseBoolean(attr(element, "fixedDecimals"));
    object.numDecimalCount = Text::wholeNumber(attr(element, "decimalCount"));
    object.numPreText = attr(element, "preText");
    object.numAfterText = attr(element, "afterText");
    object.maskIsActive = ParseBoolean(attr(element, "maskActive"));
    object.maskString = attr(element, "maskValue");
    object.borderWidth = Text::wholeNumber(attr(element, "borderWidth"));
    object.foreColor = Text::wholeNumber(attr(element, "foreColor"));
    object.backColor = Text::wholeNumber(attr(element, "backColor"));
    object.textFont = attr(element, "textFont");
    object.textSize = Text::wholeNumber(attr(element, "textSize"));
    object.textBold = ParseBoolean(attr(element, "textBold"));
    object.textItalic = ParseBoolean(attr(element, "textItalic"));
    object.textColor = Text::wholeNumber(attr(element, "textColor"));
    object.textCharset = Text::wholeNumber(attr(element, "textCharset"));
    object.labelText = attr(element, "labelText");
}


} // namespace

// ---- reports -------------------------------------------------------------------------------------

int TemplateImporter::ImportReports(const QDomElement &reports)
{
    TraceProcedure(procImportReports);
    if (reports.isNull())
        return 1;
    int result = 1;
    for (const QDomElement &element : elementsBelow(reports, QStringLiteral("Report"))) {
        // Starts as a failure, so a report whose import throws is reported and counted just like
        // one that returned -1. The loop then goes on with the next report.
        int imported = -1;
        try {
            imported = importReport(element);
        } catch (const std::exception &ex) {
            TraceProcedure(-procImportReports, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        }
        if (imported != 1) {
            importWarning(QStringLiteral("Failed to import report object"));
            result = -1;
        }
    }
    return result;
}

// 1 imported or passed over; -1 failed, and nothing of the report stored.
int TemplateImporter::importReport(const QDomElement &element)
{
    // A report of a catalog that was not imported is passed over as a success, without a message.
    // A report without its ReportSections child, in contrast, is a failure.
    const dbTable *catalog = m_maps.importedCatalog(element, QStringLiteral("parentCatalog"));
    if (!catalog)
        return 1;
    const QDomElement sections = element.firstChildElement(QStringLiteral("ReportSections"));
    if (sections.isNull())
        return -1;

    dbReportTemplate report;
    // The new catalog's identifier is stored, not the one in the document, which has meaning only
    // inside the template.
    report.lSourceTableID = catalog->ID;
    report.sTemplateName = attr(element, "name");
    report.bModeLabelPrint = ParseBoolean(attr(element, "type"));
    report.accessScope = Text::wholeNumber(attr(element, "access"));
    report.userID = Text::wholeNumber(attr(element, "user"));
    report.sDeviceName = attr(element, "deviceName");
    report.lPaperCode = Text::wholeNumber(attr(element, "paperCode"));
    report.prefMarginLeft = centimetres(attr(element, "marginLeft"));
    report.prefMarginTop = centimetres(attr(element, "marginTop"));
    report.prefMarginRight = centimetres(attr(element, "marginRight"));
    report.prefMarginBottom = centimetres(attr(element, "marginBottom"));
    report.dLabelWidth = centimetres(attr(element, "labelWidth"));
    report.dLabelHeight = centimetres(attr(element, "labelHeight"));
    report.dLabelSpacingX = centimetres(attr(element, "labelSpacingX"));
    report.dLabelSpacingY = centimetres(attr(element, "labelSpacingY"));
    report.lLabelTotRows = Text::wholeNumber(attr(element, "labelRows"));
    report.lLabelTotCols = Text::wholeNumber(attr(element, "labelCols"));
    report.prefCustomPageWidth = centimetres(attr(element, "paperWidth"));
    report.prefCustomPageHeight = centimetres(attr(element, "paperHeight"));
    QString options = attr(element, "repOptionSet");
    report.DecodeOptionSet(options);

    // The sections and their items are read in full before anything is written.
    int sectionCount = 0;
    for (const QDomElement &s : elementsBelow(sections, QStringLiteral("ReportSection"))) {
        const QDomElement items = s.firstChildElement(QStringLiteral("DesObjects"));
        // All the returns from this loop happen before the transaction below is opened, so a
        // malformed section or item fails the report with nothing to undo.
        if (items.isNull())
            return -1;
        dbPrintSection *section = report.CreateSection(Text::wholeNumber(attr(s, "type")));
        section->secType = Text::wholeNumber(attr(s, "type"));
        // A menu or view that was not imported leaves the section's identifier as CreateSection
        // set it; the section itself is kept.
        if (const dbMenu *menu = m_maps.importedMenu(s, QStringLiteral("parentMenu")))
            section->menuID = menu->ID;
        if (const dbView *view = m_maps.importedView(s, QStringLiteral("parentView")))
            section->viewID = view->ID;
        // In label mode each section takes the label's height, and the height in its own element
        // is ignored.
        section->secHeight = report.bModeLabelPrint ? report.dLabelHeight : centimetres(attr(s, "height"));
        QString sectionOptions = attr(s, "secOptionSet");
        section->DecodeOptionSet(sectionOptions);
        // The grid columns: a field that was not imported goes with its width.
        const QStringList fields = attr(s, "gridFields").split(QLatin1Char(','));
        const QStringList widths = attr(s, "gridWidths").split(QLatin1Char(','));
        // One index runs through both lists. With fields "4,9,12", widths "1500,2000,3000" and
        // field 9 not imported, the section gets the counterparts of 4 and 12 with 1.5 and 3.0.
        // Blank entries are skipped, which also covers a missing list, because splitting an empty
        // text gives one empty part.
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).trimmed().isEmpty())
                continue;
            // An identifier without a counterpart comes back as 0 and is not looked up. One that
            // is mapped but absent from the loaded model is dropped in the same way.
            const int id = m_maps.mappedField(fields.at(i));
            dbColumn *field = id > 0 ? allColumnsByID().value(QString::number(id)) : nullptr;
            if (!field)
                continue;
            // The width is tested before the field is appended, so an unreadable one fails the
            // report instead of shifting later widths against their fields. The flag starts true
            // because a missing width is allowed: with three fields and two widths, the last field
            // is added without one.
            bool widthRead = true;
            if (i < widths.size())
                Text::readNumber(widths.at(i), &widthRead);
            if (!widthRead)
                return -1;
            section->clGridFields << field;
            if (i < widths.size())
                section->clGridWidths << centimetres(widths.at(i));
        }
        int itemCount = 0;
        for (const QDomElement &itemElement : elementsBelow(items, QStringLiteral("DesObject"))) {
            bool typeRead = false;
            // The type decides below what the item refers to, so an unreadable one fails the whole
            // report and not just this item.
            const int type = Text::strictWholeNumber(attr(itemElement, "type"), &typeRead);
            if (!typeRead)
                return -1;
            dbDesObject *item = section->CreateItem();
            item->desObjectType = type;
            if (const dbTable *itemCatalog = m_maps.importedCatalog(itemElement, QStringLiteral("parentCatalog")))
                item->parentTableID = itemCatalog->ID;
            readObjectStyle(itemElement, *item);
            // Report geometry is stored in thousandths and converted here, while importDesign
            // takes the same attributes as they stand.
            item->posX = centimetres(attr(itemElement, "posX"));
            item->posY = centimetres(attr(itemElement, "posY"));
            item->totWidth = centimetres(attr(itemElement, "width"));
            item->totHeight = centimetres(attr(itemElement, "height"));
            // Rounded to a whole number after scaling: 12600 gives 12.6 and is stored as 13. The
            // bounds keep the value within the int range, since converting a larger double to int
            // is undefined.
            item->controlWidth = int(qBound(-2147483647.0, std::nearbyint(Text::readNumber(attr(itemElement, "ctrlWidth")) / 1000.0),
                                            2147483647.0));
            // These two types refer to a field. When that field was not imported, the item is left
            // out of clItems and the rest of the section is still read.
            if (type == dotReportField || type == dotSubRecordField) {
                const dbColumn *field = m_maps.importedField(itemElement, QStringLiteral("parentObject"));
                if (!field)
                    continue;
                item->dataObjectID = field->ID;
            } else if (type != dotImage) {
                // Drawings and grids name their catalog, as the report designer stores them; an
                // image's stored file does not travel with a template.
                item->dataObjectID = item->parentTableID;
            }
            item->DecodeOptionSet(attr(itemElement, "desOptionSet"));
            // The keys count from new1 within each section. An item passed over above does not use
            // up a number.
            section->clItems.Add(item, QStringLiteral("new%1").arg(++itemCount));
        }
        report.clSections.Add(section, QStringLiteral("new%1").arg(++sectionCount));
    }

    // The report row and its sections are one change: no report without its sections.
    TransactionScope transaction;
    // The writes start here, after the whole report has been read. Each return of -1 from here on
    // leaves without a commit.
    if (!transaction.isOpen())
        return -1;
    // The report row goes first because the sections need its identifier, which the check for a
    // positive ID makes sure of before it is handed to them.
    if (report.WriteReportPropertiesToDB() != 1 || report.ID <= 0)
        return -1;
    for (dbPrintSection *section : report.clSections)
        section->parentReportID = report.ID;
    if (report.WriteReportSectionsToDB() != 1)
        return -1;
    return transaction.commit() == 1 ? 1 : -1;
}

// ---- record-form designs -------------------------------------------------------------------------

int TemplateImporter::ImportDesigns(const QDomElement &designs, int lastDesignObjectID)
{
    TraceProcedure(procImportDesigns);
    if (designs.isNull())
        return 1;
    int result = 1;
    // Steps through direct children only, unlike the search for reports, so a DesObject nested
    // deeper is not taken for a record-form design.
    for (QDomElement element = designs.firstChildElement(QStringLiteral("DesObject")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("DesObject"))) {
        int imported = -1;
        try {
            imported = importDesign(element, lastDesignObjectID);
        } catch (const std::exception &ex) {
            TraceProcedure(-procImportDesigns, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        }
        if (imported != 1) {
            importWarning(QStringLiteral("Failed to import design information"));
            result = -1;
        }
    }
    return result;
}

// 1 written or passed over; -1 failed, and nothing written.
int TemplateImporter::importDesign(const QDomElement &element, int lastDesignObjectID)
{
    bool typeRead = false;
    dbDesObject object;
    // Checked before the catalog, so an unreadable type is a failure even where the object would
    // otherwise have been passed over.
    object.desObjectType = Text::strictWholeNumber(attr(element, "type"), &typeRead);
    if (!typeRead)
        return -1;
    const dbTable *catalog = m_maps.importedCatalog(element, QStringLiteral("parentCatalog"));
    if (!catalog)
        return 1;
    readObjectStyle(element, object);
    // Taken without scaling: a posX of 1500 stays 1500 here, where a report item would get 1.5.
    object.posX = float(Text::readNumber(attr(element, "posX")));
    object.posY = float(Text::readNumber(attr(element, "posY")));
    object.totWidth = float(Text::readNumber(attr(element, "width")));
    object.totHeight = float(Text::readNumber(attr(element, "height")));
    object.controlWidth = Text::wholeNumber(attr(element, "ctrlWidth"));
    object.parentSectionID = 0;

    if (object.desObjectType == dotFieldPlacement) {
        const dbColumn *field = m_maps.importedField(element, QStringLiteral("parentObject"));
        if (!field)
            return 1;
        // Creating the field already made a default placement, so a field found without one is a
        // failure and not a reason to add a new object.
        const dbDesObject *placement = field->designObject();
        if (!placement)
            return -1;
        // A field that existed before the import keeps its stored design.
        if (placement->ID <= lastDesignObjectID)
            return 1;
        // Taking over the placement's identifier makes this object stand for the stored one. With
        // 0, as in the other branch, it would be a further placement of the same field.
        object.ID = placement->ID;
        object.parentTableID = catalog->ID;
        object.dataObjectID = field->ID;
        if (field->dataType == 16 && field->optMathTask >= 3 && field->optMathTask <= 8) {
            // A data path of field identifiers: each step is translated, an unknown one is 0.
            const QStringList steps = SplitToCollection(object.mathFormula, QStringLiteral("/"));
            // With 12 mapped to 105, 30 mapped to 118 and 7 unknown, "12/7/30" becomes
            // "105/0/118". The unknown step stays in the path as 0, so the later steps keep their
            // positions.
            QStringList mapped;
            for (const QString &part : steps)
                mapped << QString::number(m_maps.mappedField(part));
            object.mathFormula = mapped.join(QLatin1Char('/'));
        }
    } else {
        object.ID = 0;
        // Objects other than field placements have no field to refer to, so both references name
        // the catalog. They must be set before holds() is asked, as it is given the object with
        // its new identifiers.
        object.parentTableID = catalog->ID;
        object.dataObjectID = catalog->ID;
        // An identical object already stored is not stored twice.
        const int held = m_storedDesigns.holds(object);
        if (held < 0)
            return -1;
        if (held > 0)
            return 1;
    }
    object.DecodeOptionSet(attr(element, "desOptionSet"));
    if (object.WriteToDatabase() != 1)
        return -1;
    // Added only after a successful write, so an identical element later in the same template is
    // recognised, while one that failed to write is not taken for stored. Field placements are
    // never looked up there and are left out.
    if (object.desObjectType != dotFieldPlacement)
        m_storedDesigns.add(object);
    return 1;
}
