/*
 * Supplies the form designer with its list rows, size limits and closing question, computed from
 * the table and design objects passed in and from the shared cache of loaded design objects.
 * Nothing here changes those objects.
 */
#include "FormDesignerRules.h"

#include "common/ListCollation.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kRelationship = 40;
constexpr int kColumnKindHidden = 4;
} // namespace

QList<FormDesignerRules::FieldRow> FormDesignerRules::FieldRows(const dbTable &table, QStringList *missing)
{
    QList<FieldRow> rows;
    for (dbColumn *column : table.dbColsByID.items()) {
        if (column->displayType < 2 || column->displayType > 4 || column->columnType == kColumnKindHidden)
            continue;
        // The cache is keyed by the identifier as text, and value() gives a null pointer for an
        // absent key.
        dbDesObject *placement = allDesObjectsByID().value(QString::number(column->designObjectID()));
        if (!placement) {
            if (missing)
                missing->append(column->colLocalName);
            continue;
        }
        FieldRow row;
        row.key = placement->ID;
        row.name = column->colLocalName;
        row.tab = placement->isVisible ? placement->formTabName : QStringLiteral("-");
        // Only a relationship off the form is named by its kind, so xRefType 3 reads "1toN
        // relationship"; on the form it shows the column's ordinary type name.
        row.dataType = !placement->isVisible && column->dataType == kRelationship
                           ? RelationshipShortName(column->xRefType) + QStringLiteral(" relationship")
                           : column->GetDataTypeName();
        rows.append(row);
    }
    ListCollation::sortRows(rows, [](const FieldRow &row) { return row.name; });
    return rows;
}

QString FormDesignerRules::RelationshipShortName(int xRefType)
{
    static const char *const names[] = {"", "1to1S", "1to1A", "1toN", "Nto1", "NtoN"};
    // The bounds must match the array above, whose index is the relationship kind.
    return xRefType >= 0 && xRefType <= 5 ? QString::fromLatin1(names[xRefType]) : QString();
}

QList<QPair<int, QString>> FormDesignerRules::DrawingRows()
{
    return {{dotLine, QStringLiteral("Line")},
            {dotRectangle, QStringLiteral("Rectangle")},
            {dotRoundedRectangle, QStringLiteral("Rounded Rectangle")},
            {dotOval, QStringLiteral("Oval")},
            {dotLabel, QStringLiteral("Label")}};
}

QSize FormDesignerRules::GetFormItemsExtent(const QList<dbDesObject *> &items, double scaleFactor)
{
    double right = 0;
    double bottom = 0;
    for (const dbDesObject *item : items) {
        if (item->displayLocation != dlRecordForm || !item->isVisible)
            continue;
        // Only the size is scaled, not the position: an item at 1000 with width 2000 and factor
        // 1.25 reaches 3500.
        right = std::max(right, double(item->posX) + double(item->totWidth) * scaleFactor);
        bottom = std::max(bottom, double(item->posY) + double(item->totHeight) * scaleFactor);
    }
    return QSize(int(std::nearbyint(right)), int(std::nearbyint(bottom)));
}

QSize FormDesignerRules::MinimumWindowSize(int panelWidth, const QSize &extent, const QSize &workArea)
{
    // The work area is applied last and so wins over the 9000 minimum. A panel of 3000 and an
    // extent of 8000 ask for 12200, cut to the work area if that is narrower.
    const int width = std::min(std::max(panelWidth + extent.width() + 1200, 9000), workArea.width());
    const int height = std::min(std::max(extent.height() + 2000, 7500), workArea.height());
    return QSize(width, height);
}

QString FormDesignerRules::CloseQuestion()
{
    return QStringLiteral("Form has been modified.\r\nDo you want to save changes ?");
}
