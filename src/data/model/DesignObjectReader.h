#pragma once

class StreamedRow;
class dbDesObject;

// The reading of a KS_sysDesignObjects row into a design object, shared by every loader of
// design objects (the record forms' and tool boxes' load, a report section's items). The
// positions of the columns are looked up once per select, by name; a column the select does not
// hold reads as empty.
struct DesignObjectColumns {
    explicit DesignObjectColumns(const StreamedRow &row);
    int id, catalog, type, field, printSection, displayLocation, isVisible, formTabName, formTabOrder, posX, posY,
        totWidth, totHeight, controlWidth, borderWidth, defaultColWidth, foreColor, backColor, mathFormula, labelText,
        displayFormat, textStyle, desOptionSet;
};

// Fills the object from the row, all but ID, desObjectType, parentTableID and dataObjectID,
// which the loader reads first to decide whether it takes the row. Geometry is taken as stored
// (twips on a record form; thousandths of a centimetre on a report section, which the section
// divides). The option string is read last, since a placement's date default reads its field.
void readDesignObject(const StreamedRow &row, const DesignObjectColumns &at, dbDesObject &object);
