/*
 * Decides which property rows a design object offers, fills their values from the object and
 * writes edited values back. RowsFor picks and stacks the rows by kind, and Save takes such a
 * list, so a field whose row was not placed keeps its stored value. Load and Save mirror each
 * other: alignment code -1 means no entry is selected on loading and leaves the stored alignment
 * or rotation alone on saving. The helpers are static and keep no state between calls.
 */
#include "DesignPropertiesRules.h"

#include "common/NumberHelpers.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"

#include <cmath>
#include <limits>

namespace {

using Row = DesignPropertiesRules::Row;

bool isShape(int kind)
{
    return kind == dotRectangle || kind == dotRoundedRectangle || kind == dotOval;
}

bool isReportGrid(int kind)
{
    return kind == dotReportGrid || kind == dotSubRecordGrid;
}

bool isReportField(int kind)
{
    return kind == dotReportField || kind == dotSubRecordField;
}

// Field data types and display types the rows depend on.
constexpr int kLongText = 2;
constexpr int kDate = 20;
constexpr int kTime = 21;
constexpr int kDateTime = 22;
constexpr int kCheckBox = 25;
// These two are compared with displayType, the constants above with dataType; the number ranges
// are independent of each other.
constexpr int kListsRelated = 3;
constexpr int kPicture = 4;

QString numberText(double value)
{
    // Fifteen significant digits hide binary rounding noise, and the 'g' format drops trailing
    // zeros, so 2.0 is written as "2".
    return QString::number(value, 'g', 15);
}

} // namespace

QList<DesignPropertiesRules::RowPlacement> DesignPropertiesRules::RowsFor(int kind, int dataType,
                                                                          int displayType)
{
    QList<RowPlacement> rows;
    // The top comes from the number of rows already in the list, so the order of the add calls is
    // the order on screen: 400, 900, 1400 and so on.
    auto add = [&rows](Row row, const QString &label, int offset, bool colon = false) {
        rows.append(RowPlacement{row, label, offset, colon, kFirstRowTop + kRowStep * int(rows.size())});
    };
    const QString width = BorderWidthLabel(kind);
    const QString fore = ForeColorLabel(kind);
    const QString back = BackColorLabel(kind);
    const QString alignment = QStringLiteral("Alignment:");
    const QString textColour = QStringLiteral("Text Color:");
    const QString font = QStringLiteral("Font:");
    // A long text field gets all three rows, at 400, 900 and 1400. A date field whose display type
    // is neither of the two tested below gets only the label row.
    if (kind == dotFieldPlacement) {
        add(Row::ShowFieldLabel, QString(), 0);
        if (dataType != kDate && dataType != kTime && dataType != kDateTime && dataType != kCheckBox)
            add(Row::AutoExpandRight, QString(), 0);
        if (displayType == kListsRelated || displayType == kPicture || dataType == kLongText)
            add(Row::AutoExpandDown, QString(), 0);
    } else if (kind == dotLine) {
        add(Row::BorderWidth, width, -45);
        add(Row::ForeColor, fore, -30);
        add(Row::Alignment, alignment, -60);
    } else if (isShape(kind)) {
        add(Row::BorderWidth, width, -45);
        add(Row::ForeColor, fore, -30);
        add(Row::Transparent, QString(), 0);
        add(Row::BackColor, back, -15);
    } else if (kind == dotLabel) {
        add(Row::BorderWidth, width, -45);
        add(Row::ForeColor, fore, -30);
        add(Row::Transparent, QString(), 0);
        add(Row::BackColor, back, -30);
        add(Row::Alignment, alignment, -60);
        add(Row::TextColor, textColour, -30);
        add(Row::Font, font, -60);
        add(Row::Text, QStringLiteral("Text:"), -60);
    } else if (kind == dotImage || (isReportField(kind) && displayType == kPicture)) {
        // This test must stay ahead of the general report field branch, or a picture field would
        // be given text colour, font and alignment rows. A kind that matches no branch gets an
        // empty list, with which Save changes nothing.
        add(Row::BorderWidth, width, -45);
        add(Row::ForeColor, fore, -30);
    } else if (isReportGrid(kind)) {
        add(Row::BorderWidth, width, -45);
        add(Row::ForeColor, fore, -30);
        add(Row::Transparent, QString(), 0);
        add(Row::BackColor, back, -30);
        add(Row::TextColor, textColour, -30);
        add(Row::Font, font, -60);
        add(Row::ShowFieldLabel, QString(), 0, true);
    } else if (isReportField(kind)) {
        add(Row::TextColor, textColour, -30);
        add(Row::Font, font, -60);
        add(Row::Multiline, QString(), 0);
        add(Row::Alignment, alignment, -60);
        add(Row::AutoExpandDown, QString(), 0, true);
    }
    return rows;
}

bool DesignPropertiesRules::Shows(const QList<RowPlacement> &rows, Row row)
{
    for (const RowPlacement &placement : rows)
        if (placement.row == row)
            return true;
    return false;
}

int DesignPropertiesRules::NextRowTop(const QList<RowPlacement> &rows)
{
    // Same formula as in RowsFor, so the two must change together. The eight rows of a label end
    // with one at 3900, and this gives 4400.
    return kFirstRowTop + kRowStep * int(rows.size());
}

QString DesignPropertiesRules::BorderWidthLabel(int kind)
{
    return kind == dotLine ? QStringLiteral("Thickness:") : QStringLiteral("Border Width:");
}

QString DesignPropertiesRules::ForeColorLabel(int kind)
{
    return kind == dotLine ? QStringLiteral("Color:") : QStringLiteral("Border Color:");
}

QString DesignPropertiesRules::BackColorLabel(int kind)
{
    return isShape(kind) ? QStringLiteral("Fill Color:") : QStringLiteral("Back Color:");
}

QString DesignPropertiesRules::ShowFieldLabelCaption(int kind)
{
    return isReportGrid(kind) ? QStringLiteral("Show column headers") : QStringLiteral("Show field label");
}

QList<DesignPropertiesRules::AlignmentEntry> DesignPropertiesRules::AlignmentEntries(int kind)
{
    // For a line the codes are the rotation in degrees, which Load and Save keep in optRotation;
    // for other kinds they belong to optAlignment.
    if (kind == dotLine)
        return {{QStringLiteral("Horizontal"), 0}, {QStringLiteral("Vertical"), 90}};
    if (isReportField(kind))
        return {{QStringLiteral("Left"), 5}, {QStringLiteral("Center"), 9}, {QStringLiteral("Right"), 6}};
    return {{QStringLiteral("Left Top"), 5},     {QStringLiteral("Left Middle"), 2},
            {QStringLiteral("Left Down"), 7},    {QStringLiteral("Top Center"), 1},
            {QStringLiteral("Center"), 9},       {QStringLiteral("Down Center"), 4},
            {QStringLiteral("Right Top"), 6},    {QStringLiteral("Right Middle"), 3},
            {QStringLiteral("Right Down"), 8}};
}

int DesignPropertiesRules::DefaultAlignmentCode(int kind, int displayType)
{
    if (kind == dotLabel)
        return 9;
    if (isReportField(kind) && displayType != kPicture)
        return 5;
    // The first entry doubles as the default here, so reordering a list in AlignmentEntries
    // changes what is preselected: 0 for a line, 5 for an image.
    return AlignmentEntries(kind).first().code;
}

DesignPropertiesRules::Values DesignPropertiesRules::Load(const dbDesObject &object, int displayType)
{
    Values v;
    const int kind = object.desObjectType;
    v.alignmentCode = DefaultAlignmentCode(kind, displayType);
    v.borderWidthText = QString::number(object.borderWidth);
    v.foreColor = object.foreColor;
    v.transparent = object.isTransparent();
    // While transparent, backColor stays at its initial 0, so the stored marker is not taken for a
    // colour.
    if (!v.transparent)
        v.backColor = object.backColor;
    // An object without a font name keeps the initial Arial 10 as a group; its stored text colour
    // and label text are then not read either.
    if (!object.textFont.isEmpty()) {
        v.textColor = object.textColor;
        v.fontName = object.textFont;
        v.bold = object.textBold;
        v.italic = object.textItalic;
        v.charset = object.textCharset;
        v.fontSize = object.textSize;
        v.text = object.labelText;
    }
    v.multiline = object.optMultiline;
    const int stored = kind == dotLine ? object.optRotation : object.optAlignment;
    // Zero is a real rotation for a line, so a line's value is looked up in any case. For other
    // kinds a value below 1 counts as unset and the default code stays.
    if (kind == dotLine || stored >= 1) {
        // Clearing first lets an unlisted code end as no selection. A report field storing 2 ends
        // at -1, because its list has only 5, 9 and 6, and Save then leaves the 2 in place.
        v.alignmentCode = -1;
        for (const AlignmentEntry &entry : AlignmentEntries(kind))
            if (entry.code == stored)
                v.alignmentCode = stored;
    }
    v.showFieldLabel = !object.optHideColumnLabel;
    v.expandRight = object.optExpandRight;
    v.expandDown = object.optExpandDown;
    return v;
}

QString DesignPropertiesRules::NormalizeBorderText(const QString &text, bool line)
{
    double value = LeadingNumber(text);
    if (line && value < 1)
        value = 1;
    return numberText(value);
}

QString DesignPropertiesRules::StepBorderText(const QString &text, bool up, bool line)
{
    const double value = LeadingNumber(text);
    // At a limit the text is returned as it was typed; any other step rewrites it through
    // numberText, so "2.5" goes up to "3.5".
    if (up)
        return value == 9 ? text : numberText(value + 1);
    if (value == 0 || (line && value == 1))
        return text;
    return numberText(value - 1);
}

int DesignPropertiesRules::WholeFontSize(double points)
{
    // Relies on the default rounding mode: 10.5 gives 10 and 11.5 gives 12.
    return int(std::nearbyint(points));
}

QString DesignPropertiesRules::FontCaption(const QString &name, int size, bool bold, bool italic)
{
    QString caption = QStringLiteral("%1, %2pt").arg(name).arg(size);
    if (bold)
        caption += QStringLiteral(", Bold");
    if (italic)
        caption += QStringLiteral(", Italic");
    return caption;
}

bool DesignPropertiesRules::RefusesBlankLabel(int kind, const QString &text)
{
    // Save does not make this check itself and would store the trimmed, empty text, so it has to
    // be asked before saving.
    return kind == dotLabel && text.trimmed().isEmpty();
}

StatusCode DesignPropertiesRules::Save(const Values &values, const QList<RowPlacement> &rows,
                                       dbDesObject &object, QString *message)
{
    const int kind = object.desObjectType;
    // All changes go into a copy that replaces the object only at the end, so the refusal below
    // can return at once without undoing anything.
    dbDesObject result = object;
    if (Shows(rows, Row::AutoExpandRight))
        result.optExpandRight = values.expandRight;
    if (Shows(rows, Row::AutoExpandDown))
        result.optExpandDown = values.expandDown;
    if (Shows(rows, Row::ShowFieldLabel))
        result.optHideColumnLabel = !values.showFieldLabel;
    if (Shows(rows, Row::BorderWidth)) {
        double width = LeadingNumber(values.borderWidthText);
        // A shape with neither border nor fill would be invisible, so a zero width is raised to 1
        // when the shape is transparent.
        if (isShape(kind) && width == 0 && values.transparent)
            width = 1;
        if (kind == dotLine && width < 1)
            width = 1;
        // Rounding comes before the range check: -0.4 becomes zero and is accepted, while -1 is
        // refused. Converting a double outside the range of int is undefined, hence the check
        // ahead of the cast.
        const double whole = std::nearbyint(width);
        if (!std::isfinite(whole) || whole < 0 || whole > std::numeric_limits<int>::max()) {
            if (message)
                *message = QStringLiteral("The border width \"%1\" is not a width that can be stored.")
                               .arg(values.borderWidthText);
            return statusRefused;
        }
        result.borderWidth = int(whole);
    }
    if (Shows(rows, Row::ForeColor))
        result.foreColor = values.foreColor;
    // Transparency has no field of its own here; it is written as -1 in place of the colour.
    if (Shows(rows, Row::BackColor) || Shows(rows, Row::Transparent))
        result.backColor = values.transparent ? -1 : values.backColor;
    // The font fields are written together. RowsFor places the text colour and text rows only for
    // kinds that also have a font row, so nesting them here loses nothing.
    if (Shows(rows, Row::Font)) {
        result.textFont = values.fontName;
        result.textSize = values.fontSize;
        result.textBold = values.bold;
        result.textItalic = values.italic;
        result.textCharset = values.charset;
        if (Shows(rows, Row::TextColor))
            result.textColor = values.textColor;
        if (Shows(rows, Row::Text))
            result.labelText = values.text.trimmed();
    }
    if (Shows(rows, Row::Multiline))
        result.optMultiline = values.multiline;
    if (Shows(rows, Row::Alignment) && values.alignmentCode >= 0) {
        if (kind == dotLine) {
            // Turning a line exchanges its extents: 3000 by 15 at rotation 0 becomes 15 by 3000 at
            // 90. The comparison keeps a save with an unchanged rotation from turning it again.
            if (values.alignmentCode != object.optRotation)
                std::swap(result.totWidth, result.totHeight);
            result.optRotation = values.alignmentCode;
        } else {
            result.optAlignment = values.alignmentCode;
        }
    }
    object = result;
    return statusDone;
}
