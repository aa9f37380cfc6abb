#pragma once

#include "common/StatusCode.h"

#include <QList>
#include <QString>

class dbDesObject;

// The rules of the design object properties dialog without its controls: which rows an object
// kind shows and how they stack, the alignment entries, the values the rows load from an
// object, and the checked write of those values back into it.
class DesignPropertiesRules
{
public:
    enum class Row {
        BorderWidth,
        ForeColor,
        Transparent,
        BackColor,
        TextColor,
        Font,
        Text,
        Alignment,
        Multiline,
        ShowFieldLabel,
        AutoExpandRight,
        AutoExpandDown
    };

    // One placed row: its label (empty for a check box standing alone), the vertical offset of
    // its control against the label, whether a lone check box gets ":" after its caption and
    // stands right of it, and the top of the row in twips.
    struct RowPlacement
    {
        Row row;
        QString label;
        int offset = 0;
        bool colonCaption = false;
        int top = 0;
    };

    struct AlignmentEntry
    {
        QString caption;
        int code = 0;
    };

    // What the rows hold. borderWidthText is the text of the width box; alignmentCode is the
    // code of the selected entry, -1 when none is selected.
    struct Values
    {
        QString borderWidthText = QStringLiteral("0");
        int foreColor = 0;
        bool transparent = false;
        int backColor = 0;
        int textColor = 0;
        QString fontName = QStringLiteral("Arial");
        int fontSize = 10;
        bool bold = false;
        bool italic = false;
        int charset = 0;
        QString text;
        int alignmentCode = -1;
        bool multiline = false;
        bool showFieldLabel = false;
        bool expandRight = false;
        bool expandDown = false;
    };

    static constexpr int kFirstRowTop = 400;
    static constexpr int kRowStep = 500;

    // The rows of an object, top to bottom. dataType and displayType are those of the placed
    // field of a field placement or report field (0 for other kinds).
    static QList<RowPlacement> RowsFor(int kind, int dataType, int displayType);
    static bool Shows(const QList<RowPlacement> &rows, Row row);
    // The top of the row below the last one placed (the page's height less its margin).
    static int NextRowTop(const QList<RowPlacement> &rows);
    // Captions that differ by kind.
    static QString BorderWidthLabel(int kind);
    static QString ForeColorLabel(int kind);
    static QString BackColorLabel(int kind);
    static QString ShowFieldLabelCaption(int kind);

    // The alignment list of a kind, and the entry selected before the stored value is read: 9
    // for a label, 5 for a report field that is not a picture, else the first entry.
    static QList<AlignmentEntry> AlignmentEntries(int kind);
    static int DefaultAlignmentCode(int kind, int displayType);

    // The values the dialog opens with: the defaults of the kind, then the object's values.
    // A stored code no entry carries leaves no entry selected.
    static Values Load(const dbDesObject &object, int displayType);

    // The width box's text after an edit: its leading number (point as decimal mark, 0 when
    // there is none) written back; below 1 becomes 1 for a line.
    static QString NormalizeBorderText(const QString &text, bool line);
    // The arrows: up stops at exactly 9, down at exactly 0 (1 for a line).
    static QString StepBorderText(const QString &text, bool up, bool line);
    // A chosen font size in whole points, halves to the even neighbour.
    static int WholeFontSize(double points);
    // "Name, 10pt[, Bold][, Italic]".
    static QString FontCaption(const QString &name, int size, bool bold, bool italic);
    // The blank-label refusal: a label whose text is blank once trimmed.
    static bool RefusesBlankLabel(int kind, const QString &text);

    // Writes the values of the shown rows into the object. Every value is computed first; the
    // object changes only when all of them succeed. statusRefused with a message when a value
    // cannot be stored; the object is then untouched. A report grid or field keeps its stored
    // label text (its text box is hidden).
    static StatusCode Save(const Values &values, const QList<RowPlacement> &rows,
                           dbDesObject &object, QString *message);
};
