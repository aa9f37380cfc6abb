/*
 * Creates new record-form drawings with the defaults of their kind and hands out their cascading
 * positions. The caller draws a position and an identifier from the counters and passes both to
 * MakeDrawing, which is static and does not advance them.
 */
#include "FormDrawingFactory.h"

#include "schema/dbDesObject.h"

#include <QtMath>

namespace {
constexpr int kGrey = 8421504;
}

int FormDrawingFactory::GetNextFreePosition()
{
    // The first call lifts 23 to 50 and returns 750 twips. Later offsets run 73, 96 and on to 188;
    // then 211 steps back to 61, so the second cascade does not cover the first.
    m_lastItemOffset = qMax(50, m_lastItemOffset + 23);
    if (m_lastItemOffset > 200)
        m_lastItemOffset -= 150;
    return m_lastItemOffset * 15;
}

std::unique_ptr<dbDesObject> FormDrawingFactory::MakeDrawing(int kind, int id, int position,
                                                             const Context &context,
                                                             const QString &labelText)
{
    if (kind != dotLine && kind != dotRectangle && kind != dotRoundedRectangle && kind != dotOval
        && kind != dotLabel)
        return nullptr;
    auto object = std::make_unique<dbDesObject>();
    object->ID = id;
    object->desObjectType = kind;
    object->dataObjectID = context.tableID;
    object->parentTableID = context.tableID;
    object->displayLocation = dlRecordForm;
    object->isVisible = true;
    object->formTabName = context.tabName;
    object->formTabOrder = context.tabOrder;
    object->posX = float(position);
    object->posY = float(position);
    object->foreColor = kGrey;
    if (kind == dotLabel) {
        object->borderWidth = 0;
        object->backColor = -1;
        object->textColor = 0;
        object->textFont = context.fontName;
        object->textSize = context.fontSize;
        object->textCharset = context.charset;
        object->labelText = labelText;
    } else {
        object->borderWidth = 1;
        // The -1 is the same value the properties dialog saves for a transparent background.
        object->backColor = kind == dotLine ? 0 : -1;
    }
    return object;
}

// Both output pointers are written in either branch and must not be null. A custom size is rounded
// to whole points, and an empty custom name falls back to the standard font.
void FormDrawingFactory::LabelFont(bool useCustomFont, const QString &customName,
                                   double customSize, QString *name, int *size)
{
    if (useCustomFont && !customName.isEmpty()) {
        *name = customName;
        *size = qRound(customSize);
    } else {
        *name = QStringLiteral("Arial");
        *size = 10;
    }
}
