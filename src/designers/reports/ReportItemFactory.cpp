/*
 * Makes the items a report section receives and carries style from one item to another. A creation
 * call checks its kind or looks up its column or menu, obtains the object from the section through
 * newItem, and then fills in position, colours and a size taken from the section or from measured
 * text. Three style holders are the shared state: LoadStyleDefaults resets them, CopyStyle
 * overwrites parts of them, and the creation methods and ApplyCopiedStyle read them, so a copied
 * style also shapes items made later.
 */
#include "designers/reports/ReportItemFactory.h"

#include "common/CollectionHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/DesObjectFont.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"

namespace {
enum : int {
    procCreateDecorationItem = 25131,
    procCreateFieldItem,
    procCreateCaptionLabel,
};

// A line's alignment argument only chooses its orientation: 11 vertical, else (10) horizontal.
constexpr int alignVerticalLine = 11;
}

ReportItemFactory::ReportItemFactory()
{
    m_measure = [](const dbDesObject &item) {
        const FontSource font(item.fontInformation());
        return QSizeF(GetTextWidth(item.labelText, font, 7), GetTextHeight(item.labelText, font, 7, 51));
    };
    LoadStyleDefaults(QStringLiteral("Arial"), 10, 0);
}

void ReportItemFactory::LoadStyleDefaults(const QString &fontName, int fontSize, int charset)
{
    copiedTextStyle = dbDesObject();
    copiedTextStyle.textFont = fontName;
    copiedTextStyle.textSize = fontSize;
    copiedTextStyle.textCharset = charset;
    copiedTextStyle.textBold = false;
    copiedTextStyle.textItalic = false;
    copiedTextStyle.textColor = 0;
    // Kind 0 is not a label, so until a label's style is copied, new labels get border 0 and
    // ApplyCopiedStyle leaves a label's border and alignment alone.
    copiedTextStyle.desObjectType = 0;
    copiedDrawingStyle = dbDesObject();
    copiedDrawingStyle.borderWidth = 1;
    copiedDrawingStyle.foreColor = 0;
    copiedDrawingStyle.backColor = -1;
    copiedDrawingStyle.optAlignment = 5;
    copiedFieldStyle = dbDesObject();
    copiedFieldStyle.borderWidth = 0;
    copiedFieldStyle.foreColor = 0;
    copiedFieldStyle.backColor = -1;
    copiedFieldStyle.optAlignment = 5;
}

float ReportItemFactory::NewItemLeft()
{
    const dbReportTemplate &current = currentReportTemplate();
    return current.bModeLabelPrint ? 0.0f : current.prefMarginLeft;
}

QString ReportItemFactory::DateStampMask(const QString &dateOrder)
{
    return dateOrder == QLatin1String("MDY") ? QStringLiteral("[m/d/yyyy]") : QStringLiteral("[d/m/yyyy]");
}

dbDesObject *ReportItemFactory::newItem(dbPrintSection &section, int desObjectType)
{
    dbDesObject *item = section.CreateItem();
    // Counting down before use gives -1 to the first item; some refused requests also lower the
    // counter, so the numbers can have gaps.
    item->ID = --lastTempItemID;
    item->desObjectType = desObjectType;
    item->parentSectionID = section.ID;
    item->displayLocation = dlReportSection;
    item->isVisible = true;
    item->posY = 0;
    item->labelText.clear();
    return item;
}

// Copies six attributes and leaves out the holder's desObjectType, which records where the style
// came from; copying it too would turn the target into another kind of item.
void ReportItemFactory::applyTextStyle(dbDesObject &item) const
{
    item.textFont = copiedTextStyle.textFont;
    item.textSize = copiedTextStyle.textSize;
    item.textBold = copiedTextStyle.textBold;
    item.textItalic = copiedTextStyle.textItalic;
    item.textCharset = copiedTextStyle.textCharset;
    item.textColor = copiedTextStyle.textColor;
}

QSizeF ReportItemFactory::measure(const dbDesObject &item) const
{
    return m_measure ? m_measure(item) : QSizeF();
}

dbDesObject *ReportItemFactory::CreateDecorationItem(dbPrintSection &section, int desObjectType, int alignment,
                                                     const QString &labelText)
{
    TraceProcedure(procCreateDecorationItem);
    const double designWidth = section.GetDesignWidth();
    const double height = section.secHeight;
    // The kind is tested before newItem so that an unsupported one leaves no object in the
    // section.
    if (desObjectType != dotLine && desObjectType != dotRectangle && desObjectType != dotOval
        && desObjectType != dotLabel && desObjectType != dotImage) {
        --lastTempItemID;
        return nullptr;
    }
    dbDesObject *item = newItem(section, desObjectType);
    item->posX = NewItemLeft();
    switch (desObjectType) {
    case dotLine:
        item->borderWidth = 1;
        item->foreColor = 0;
        item->backColor = 0;
        if (alignment == alignVerticalLine) {
            item->totWidth = 0.2f;
            // The line is 0.2 shorter than the section, within 0.3 and 2.0: a section height of
            // 1.5 gives 1.3, while 5.0 gives 2.0 and 0.4 gives 0.3.
            item->totHeight = float(LimitValue<double>(height - 0.2, 0.3, 2.0));
            item->optRotation = 90;
        } else {
            item->totWidth = float(MinOf(designWidth, 2.0));
            item->totHeight = 0.2f;
        }
        break;
    case dotRectangle:
    case dotOval:
        item->borderWidth = copiedDrawingStyle.borderWidth;
        item->foreColor = copiedDrawingStyle.foreColor;
        item->backColor = copiedDrawingStyle.backColor;
        item->totWidth = float(MinOf(designWidth, 2.0));
        item->totHeight = float(LimitValue<double>(height - 0.2, 0.3, 1.0));
        break;
    case dotLabel: {
        // The drawing holder's border counts for a label only if the last style copied came from a
        // label; a border copied from a rectangle would otherwise frame new labels.
        item->borderWidth = copiedTextStyle.desObjectType == dotLabel ? copiedDrawingStyle.borderWidth : 0;
        item->foreColor = 0;
        item->backColor = -1;
        applyTextStyle(*item);
        item->optAlignment = alignment;
        item->labelText = labelText;
        // A label that arrives with text skips the editor. With empty text the editor must exist
        // and return true, and it gets the item with its style already applied.
        if (labelText.isEmpty() && !(m_labelEditor && m_labelEditor(*item)))
            return nullptr;
        const QSizeF text = measure(*item);
        // Ten percent is added before the limits: text 3.0 wide gives 3.3, text 0.5 wide gives
        // 0.55 and is lifted to 1.0.
        item->totWidth = float(LimitValue<double>(text.width() * 1.1, 1.0, designWidth));
        item->totHeight = float(LimitValue<double>(text.height() * 1.1, 0.5, height));
        break;
    }
    case dotImage: {
        item->borderWidth = 1;
        item->foreColor = 0;
        item->backColor = -1;
        item->totWidth = float(LimitValue<double>(designWidth - 1, 1.0, 5.0));
        item->totHeight = float(LimitValue<double>(height - 1, 1.0, 5.0));
        item->dataObjectID = m_pictureChooser ? m_pictureChooser() : 0;
        if (item->dataObjectID == 0)
            return nullptr;
        break;
    }
    default:
        break;
    }
    return item;
}

// Looks up the menu and the column before newItem, so a failed lookup makes no object, though it
// still uses up an identifier. Grids ignore columnID, and the two kinds for source records ignore
// menuID.
dbDesObject *ReportItemFactory::CreateFieldItem(dbPrintSection &section, int desObjectType, int columnID, int menuID,
                                                float posX)
{
    TraceProcedure(procCreateFieldItem);
    const dbReportTemplate &current = currentReportTemplate();
    int tableID = current.lSourceTableID;
    if (desObjectType == dotSubRecordGrid || desObjectType == dotSubRecordField) {
        const dbMenu *menu = GetMenuByID(menuID, false);
        if (!menu) {
            --lastTempItemID;
            return nullptr;
        }
        tableID = menu->dataTableID;
    }
    const bool isGrid = desObjectType == dotReportGrid || desObjectType == dotSubRecordGrid;
    const dbColumn *field = nullptr;
    if (!isGrid) {
        field = GetColumnByID(columnID, false);
        if (!field) {
            --lastTempItemID;
            return nullptr;
        }
    }
    dbDesObject *item = newItem(section, desObjectType);
    item->posX = posX;
    applyTextStyle(*item);
    item->parentTableID = tableID;
    item->backColor = -1;
    item->foreColor = 0;
    if (isGrid) {
        item->dataObjectID = 0;
        item->optAlignment = 0;
        item->borderWidth = 1;
        item->totWidth = section.pageColumnWidth();
        item->totHeight = float(MinOf(1.0, double(section.secHeight)));
    } else {
        item->dataObjectID = field->ID;
        // The bracketed column name is what gets measured below, so the starting size follows the
        // name and not the data: text 2.0 by 0.5 gives an item 3.0 by 0.65.
        item->labelText = QStringLiteral("[") + field->colLocalName + QStringLiteral("]");
        item->optAlignment = 5;
        // Of the field holder only the border is used here; its colours and alignment reach a
        // field through ApplyCopiedStyle.
        item->borderWidth = copiedFieldStyle.borderWidth;
        const QSizeF text = measure(*item);
        item->totWidth = float(text.width() * 1.5);
        item->totHeight = float(text.height() * 1.3);
    }
    return item;
}

dbDesObject *ReportItemFactory::CreateCaptionLabel(dbPrintSection &section, const dbDesObject &fieldItem,
                                                   float fieldLeft, float fieldTop)
{
    TraceProcedure(procCreateCaptionLabel);
    // This refusal and the next come before CreateDecorationItem, so they spend no identifier.
    if (fieldItem.desObjectType != dotReportField && fieldItem.desObjectType != dotSubRecordField)
        return nullptr;
    const dbColumn *field = GetColumnByID(fieldItem.dataObjectID, false);
    if (!field)
        return nullptr;
    // The text holds at least the colon, so the label editor is never opened for a caption.
    dbDesObject *label =
        CreateDecorationItem(section, dotLabel, copiedDrawingStyle.optAlignment, field->colLocalName + QStringLiteral(":"));
    if (!label)
        return nullptr;
    // Replaces the left margin set by CreateDecorationItem: a field at 5.0 with a label 2.2 wide
    // puts the label at 2.8.
    label->posX = fieldLeft - label->totWidth;
    label->posY = fieldTop;
    return label;
}

void ReportItemFactory::CopyStyle(const dbDesObject &source)
{
    if (!source.textFont.isEmpty()) {
        copiedTextStyle.textFont = source.textFont;
        copiedTextStyle.textCharset = source.textCharset;
    }
    if (source.textSize > 0)
        copiedTextStyle.textSize = source.textSize;
    copiedTextStyle.textBold = source.textBold;
    copiedTextStyle.textItalic = source.textItalic;
    copiedTextStyle.textColor = source.textColor;
    // Recorded for the label tests in CreateDecorationItem and ApplyCopiedStyle; after a rectangle
    // is copied, the next label no longer takes the drawing border.
    copiedTextStyle.desObjectType = source.desObjectType;
    dbDesObject &holder = source.isDrawingObject() ? copiedDrawingStyle : copiedFieldStyle;
    holder.borderWidth = source.borderWidth;
    holder.foreColor = source.foreColor;
    holder.backColor = source.backColor;
    if (!(source.isDrawingObject() && source.desObjectType == dotLine))
        holder.optAlignment = source.optAlignment;
}

void ReportItemFactory::ApplyCopiedStyle(dbDesObject &target) const
{
    applyTextStyle(target);
    const bool drawing = target.isDrawingObject();
    switch (target.desObjectType) {
    // A line keeps its border and alignment, yet the colours set after the switch still reach it.
    case dotLine:
        break;
    case dotLabel:
        if (copiedTextStyle.desObjectType == dotLabel) {
            target.borderWidth = copiedDrawingStyle.borderWidth;
            target.optAlignment = copiedDrawingStyle.optAlignment;
        }
        break;
    default: {
        const dbDesObject &holder = drawing ? copiedDrawingStyle : copiedFieldStyle;
        target.borderWidth = holder.borderWidth;
        target.optAlignment = holder.optAlignment;
        break;
    }
    }
    const dbDesObject &colours = drawing ? copiedDrawingStyle : copiedFieldStyle;
    target.foreColor = colours.foreColor;
    target.backColor = colours.backColor;
}
