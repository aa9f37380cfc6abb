#pragma once

#include "PrintContactsFixture.h"

#include <QString>

class dbColumn;
class dbDesObject;
class dbPrintSection;
class dbReportTemplate;

// Custom report templates built in code, on the current report template, for the contacts
// catalog of PrintContactsFixture. Items get made-up identifiers (keys in clItems) unless the
// template is stored.
namespace CustomReportBuilder {

// A fresh current template over the catalog: freeform A4 portrait, margins 2 cm, or with
// labels a label sheet.
dbReportTemplate &freshTemplate(int sourceTableID, const QString &name, bool labels = false);
// A section of the type appended to the template's sections (enabled, one column, no limit,
// keep-together off).
dbPrintSection *addSection(int type, float height);
// An item of that kind at x, y (cm) of width and height, black, border 1, transparent.
dbDesObject *addItem(dbPrintSection *section, int kind, float x, float y, float width, float height);
// A label (26) with its text and alignment, Arial 10.
dbDesObject *addLabel(dbPrintSection *section, const QString &text, float x, float y, float width, float height,
                      int alignment = 5);
// A report field (86) of the field, Arial 10, no border.
dbDesObject *addField(dbPrintSection *section, dbColumn *field, float x, float y, float width, float height);
// Makes the section tabular: a grid item (85 or 88) with the fields as columns of those widths.
dbDesObject *makeTabular(dbPrintSection *section, const QList<dbColumn *> &fields, const QList<float> &widths,
                         float y, float rowHeight);

} // namespace CustomReportBuilder

// The label sheet of the printed label checks, stored as the template "Contact Labels" of the
// contacts catalog: A4 portrait, label margins 1 (left) and 1.5 (top) cm, labels 6 x 3 cm with
// 0.5 cm spacing both ways, 3 columns x 8 rows; its data section holds a 6 x 3 rectangle
// (border 1), a label "[RC]" over the whole label, centred, and the field "Name" at 0.3 / 0.3
// (5.4 x 0.6). The records are those of PrintContactsFixture (30 by default).
class LabelSheetFixture : public PrintContactsFixture
{
public:
    bool build(const QString &dataRoot, int records = 30);
    // Stores the template (row, section and items) and loads it as the current template;
    // its identifier, 0 on failure.
    int storeTemplate();
    int templateID = 0;

    static constexpr float marginLeft = 1.0f;
    static constexpr float marginTop = 1.5f;
    static constexpr float labelWidth = 6.0f;
    static constexpr float labelHeight = 3.0f;
    static constexpr float spacing = 0.5f;
    static constexpr int columns = 3;
    static constexpr int rows = 8;
};
