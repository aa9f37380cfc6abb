/*
 * Fills design objects from streamed rows in two stages. DesignObjectColumns finds the position of
 * each column by name, and readDesignObject then reads a row through those positions without
 * searching for names again. One set of positions can serve many rows, provided they have the same
 * column layout as the row it was built from.
 */
#include "data/model/DesignObjectReader.h"

#include "data/query/StreamedRow.h"
#include "schema/dbDesObject.h"

// The positions of id, catalog, type and field are found here, but readDesignObject does not use
// them: they are left to its caller.
DesignObjectColumns::DesignObjectColumns(const StreamedRow &row)
    : id(row.position(QStringLiteral("ID"))), catalog(row.position(QStringLiteral("desTableID"))),
      type(row.position(QStringLiteral("desObjectType"))), field(row.position(QStringLiteral("desObjectID"))),
      printSection(row.position(QStringLiteral("desPrintSectionID"))),
      displayLocation(row.position(QStringLiteral("displayLocation"))),
      isVisible(row.position(QStringLiteral("isVisible"))), formTabName(row.position(QStringLiteral("formTabName"))),
      formTabOrder(row.position(QStringLiteral("formTabOrder"))), posX(row.position(QStringLiteral("itemPosX"))),
      posY(row.position(QStringLiteral("itemPosY"))), totWidth(row.position(QStringLiteral("totWidth"))),
      totHeight(row.position(QStringLiteral("totHeight"))), controlWidth(row.position(QStringLiteral("controlWidth"))),
      borderWidth(row.position(QStringLiteral("borderWidth"))),
      defaultColWidth(row.position(QStringLiteral("defaultColWidth"))),
      foreColor(row.position(QStringLiteral("foreColor"))), backColor(row.position(QStringLiteral("backColor"))),
      mathFormula(row.position(QStringLiteral("mathFormula"))), labelText(row.position(QStringLiteral("labelText"))),
      displayFormat(row.position(QStringLiteral("displayFormat"))),
      textStyle(row.position(QStringLiteral("textStyle"))), desOptionSet(row.position(QStringLiteral("desOptionSet")))
{
}

// The object must know its field before this call, because decoding the option set depends on it.
// Nothing here sets the object's own identifier, catalog or type.
void readDesignObject(const StreamedRow &row, const DesignObjectColumns &at, dbDesObject &object)
{
    object.parentSectionID = row.wholeNumber(at.printSection);
    object.displayLocation = row.wholeNumber(at.displayLocation);
    object.isVisible = row.flag(at.isVisible);
    object.formTabName = row.text(at.formTabName);
    object.formTabOrder = row.wholeNumber(at.formTabOrder);
    // Positions and total sizes are read as numbers with fractions and narrowed to float, unlike
    // the widths below, which are whole numbers.
    object.posX = float(row.leadingNumber(at.posX));
    object.posY = float(row.leadingNumber(at.posY));
    object.totWidth = float(row.leadingNumber(at.totWidth));
    object.totHeight = float(row.leadingNumber(at.totHeight));
    object.controlWidth = row.wholeNumber(at.controlWidth);
    object.borderWidth = row.wholeNumber(at.borderWidth);
    object.defaultColWidth = row.wholeNumber(at.defaultColWidth);
    object.foreColor = row.wholeNumber(at.foreColor);
    object.backColor = row.wholeNumber(at.backColor);
    object.mathFormula = row.text(at.mathFormula);
    object.labelText = row.text(at.labelText);
    object.DecodeDisplayFormat(row.text(at.displayFormat));
    object.DecodeTextStyle(row.text(at.textStyle));
    // Last: the date default of a placement reads its field.
    object.DecodeOptionSet(row.text(at.desOptionSet));
}
