/*
 * Builds and runs the window in which one design object's style is edited. The constructors settle
 * the object's kind, then build() creates the controls of every possible row, asks
 * DesignPropertiesRules which rows the kind has, stacks those and fills the controls from the
 * loaded values. m_values keeps what was loaded plus the chosen font, while colours live on the
 * swatch buttons and the rest in the controls themselves. valuesFromControls() joins the two when
 * Save() runs, and the object is passed on for writing only there, so cancelling has nothing to
 * undo.
 */
#include "designers/forms/frmDesignProperties.h"

#include "common/LocaleValues.h"
#include "common/MessageBox.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "system/CommonDialogs.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

using Row = DesignPropertiesRules::Row;

// 0xFFFFFF: all three colour bytes are full, so the number means white whichever end red is stored
// at.
constexpr int kWhite = 16777215;

} // namespace

// Both field facts fall back to 0 when there is no object or the object has no column, so the
// other constructor can be reached with a null object.
frmDesignProperties::frmDesignProperties(dbDesObject *object, QWidget *owner)
    : frmDesignProperties(object, object && object->columnObject() ? object->columnObject()->dataType : 0,
                          object && object->columnObject() ? object->columnObject()->displayType : 0, owner)
{
}

frmDesignProperties::frmDesignProperties(dbDesObject *object, int dataType, int displayType, QWidget *owner)
    : QDialog(owner), targetDesignObject(object)
{
    setObjectName(QStringLiteral("frmDesignProperties"));
    // CustomizeWindowHint switches off the default title bar hints, which leaves just the title
    // and the close button named here.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    // Has to be set before build(), which chooses captions, widths, alignment entries and rows by
    // the kind.
    m_kind = object ? object->desObjectType : 0;
    build(dataType, displayType);
}

// The order matters: controls first, then the rows, then their placing, then the values. The
// window height comes last because it depends on m_nextRowTop, which only the placing of the rows
// brings to its final value. Measures are written in twips and turned into pixels where they are
// applied.
void frmDesignProperties::build(int dataType, int displayType)
{
    m_ssTabStrip = new QTabWidget(this);
    m_fraStyle = new QWidget;
    m_ssTabStrip->addTab(m_fraStyle, QStringLiteral("Style"));

    // Gives a label its name and text only; PlaceControlRow sizes, moves and shows it if its row
    // is used.
    auto label = [this](const QString &name, const QString &text) {
        auto *l = ShownText::newLabel(text, m_fraStyle);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Sets the size but no position, and enters the control in m_controls, which is where
    // control() looks names up.
    auto place = [this](QWidget *w, const QString &name, int width, int height) {
        w->setObjectName(name);
        w->resize(TwipsToPixels(width), TwipsToPixels(height));
        m_controls.insert(name, w);
    };
    // The click handler copies the button pointer because it outlives this function; place and
    // label are captured by reference, which holds only while build() is running.
    auto swatch = [this, &place, &label](const QString &name, const QString &labelName, const QString &caption) {
        auto *b = new QPushButton(m_fraStyle);
        place(b, name, 795, 270);
        m_labels.insert(b, label(labelName, caption));
        connect(b, &QPushButton::clicked, this, [this, b] { PickColour(b); });
        return b;
    };
    auto check = [this, &place](const QString &name, const QString &caption, int width, int height) {
        auto *c = new QCheckBox(caption, m_fraStyle);
        place(c, name, width, height);
        // The caption is read whole in whatever font the system gives Arial; a box left of its
        // caption keeps its place and grows to the right.
        c->setProperty("twipsWidth", width);
        c->resize(std::max(c->width(), c->sizeHint().width()), std::max(c->height(), c->sizeHint().height()));
        return c;
    };

    m_values.charset = localeValues().interfaceCharset;
    m_txtBorderWidth = new QLineEdit(m_fraStyle);
    place(m_txtBorderWidth, QStringLiteral("txtBorderWidth"), 300, 315);
    m_labels.insert(m_txtBorderWidth,
                    label(QStringLiteral("lblTitleBorderWidth"), DesignPropertiesRules::BorderWidthLabel(m_kind)));
    m_updownUp = new QToolButton(m_fraStyle);
    m_updownUp->setObjectName(QStringLiteral("updownBorderWidthUp"));
    m_updownUp->setArrowType(Qt::UpArrow);
    m_updownDown = new QToolButton(m_fraStyle);
    m_updownDown->setObjectName(QStringLiteral("updownBorderWidthDown"));
    m_updownDown->setArrowType(Qt::DownArrow);
    // Each arrow gets half of the 345 twips, so that the two stacked make one spin control.
    for (QToolButton *b : {m_updownUp, m_updownDown})
        b->resize(TwipsToPixels(255), TwipsToPixels(345) / 2);
    connect(m_updownUp, &QToolButton::clicked, this, [this] { stepBorder(true); });
    connect(m_updownDown, &QToolButton::clicked, this, [this] { stepBorder(false); });
    // textEdited fires for typing but not for setText, so writing the corrected text back does not
    // call this again. Text that is already in order is left alone, because setText would move the
    // caret to the end.
    connect(m_txtBorderWidth, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString normalized = DesignPropertiesRules::NormalizeBorderText(text, m_kind == dotLine);
        if (normalized != text)
            m_txtBorderWidth->setText(normalized);
    });

    m_cmdPickForeColor = swatch(QStringLiteral("cmdPickForeColor"), QStringLiteral("lblTitleForeColor"),
                                DesignPropertiesRules::ForeColorLabel(m_kind));
    m_chcIsTransparent = check(QStringLiteral("chcIsTransparent"), QStringLiteral("Transparent:"), 1365, 255);
    m_chcIsTransparent->setLayoutDirection(Qt::RightToLeft);
    // clicked comes from the user only, so loading the object with setChecked does not overwrite
    // the swatch. A tick shows the window's own colour on the swatch; taking the tick away starts
    // from white, not from the colour before it.
    connect(m_chcIsTransparent, &QCheckBox::clicked, this, [this](bool ticked) {
        setSwatch(m_cmdPickBackColor, ticked ? ColourNumber(palette().color(QPalette::Window)) : kWhite);
        RefreshTransparencyState();
    });
    m_cmdPickBackColor = swatch(QStringLiteral("cmdPickBackColor"), QStringLiteral("lblTitleBackColor"),
                                DesignPropertiesRules::BackColorLabel(m_kind));
    m_cmdPickTextColor = swatch(QStringLiteral("cmdPickTextColor"), QStringLiteral("lblTitleTextColor"),
                                QStringLiteral("Text Color:"));
    m_cmdPickFont = new QPushButton(m_fraStyle);
    place(m_cmdPickFont, QStringLiteral("cmdPickFont"), 2355, 315);
    m_labels.insert(m_cmdPickFont, label(QStringLiteral("lblTitleFont"), QStringLiteral("Font:")));
    connect(m_cmdPickFont, &QPushButton::clicked, this, &frmDesignProperties::PickFont);
    m_txtTextContent = new QLineEdit(m_fraStyle);
    place(m_txtTextContent, QStringLiteral("txtTextContent"), 2295, 360);
    m_labels.insert(m_txtTextContent, label(QStringLiteral("lblTitleTextContent"), QStringLiteral("Text:")));
    m_cmbAlignment = new QComboBox(m_fraStyle);
    place(m_cmbAlignment, QStringLiteral("cmbAlignment"), 1575, 345);
    m_labels.insert(m_cmbAlignment, label(QStringLiteral("lblAlignment"), QStringLiteral("Alignment:")));
    m_chcMultiline = check(QStringLiteral("chcMultiline"), QStringLiteral("Multiline:"), 1035, 285);
    m_chcMultiline->setLayoutDirection(Qt::RightToLeft);
    m_chcShowFieldLabel = check(QStringLiteral("chcShowFieldLabel"), DesignPropertiesRules::ShowFieldLabelCaption(m_kind),
                                m_kind == dotReportGrid || m_kind == dotSubRecordGrid ? 2200 : 2055, 255);
    m_chcAutoExpandRight = check(QStringLiteral("chcAutoExpandRight"), QStringLiteral("Auto Expand to Right"), 2055, 255);
    m_chcAutoExpandDown = check(QStringLiteral("chcAutoExpandDown"), QStringLiteral("Auto Expand to Down"), 2055, 255);
    if (m_kind != dotReportGrid && m_kind != dotSubRecordGrid)
        m_chcShowFieldLabel->setToolTip(QStringLiteral("Uncheck this if you want to hide field label or create a "
                                                       "customized label that can be located anywhere on the form."));
    m_chcAutoExpandRight->setToolTip(QStringLiteral("If checked, the field will expand automatically rightwards in "
                                                    "case there is empty space and no other items on the way."));
    m_chcAutoExpandDown->setToolTip(QStringLiteral("If checked, the field will expand automatically downwards in "
                                                   "case there is empty space and no other items on the way."));
    ApplyControlToolTips(this);

    // The code travels as item data, so loading and saving go by code and do not depend on the
    // order or wording of the entries.
    for (const auto &entry : DesignPropertiesRules::AlignmentEntries(m_kind))
        m_cmbAlignment->addItem(entry.caption, entry.code);
    m_cmbAlignment->setCurrentIndex(0);

    m_rows = DesignPropertiesRules::RowsFor(m_kind, dataType, displayType);
    ArrangeControlsForObject();
    // Without an object the values of a default dbDesObject fill the window. The alignment then
    // becomes -1, the same number valuesFromControls uses for a box with no choice.
    m_values = DesignPropertiesRules::Load(targetDesignObject ? *targetDesignObject : dbDesObject(), displayType);
    if (!targetDesignObject)
        m_values.alignmentCode = -1;
    LoadObjectProperties();

    // The page, the tab strip, the window and the button row.
    const int pageWidth = 4665;
    // m_nextRowTop now stands one step below the last row placed; 240 twips more close the page.
    const int pageHeight = m_nextRowTop + 240;
    m_fraStyle->setMinimumSize(TwipsToPixels(pageWidth), TwipsToPixels(pageHeight));
    const int stripWidth = pageWidth + 120;
    // The strip never gets lower than a page of 3825 twips: a page of 3000 gives 360 + 3825 =
    // 4185, one of 5000 gives 5360.
    const int stripHeight = 360 + std::max(pageHeight, 3825);
    m_ssTabStrip->setGeometry(TwipsToPixels(QRect(120, 180, stripWidth, stripHeight)));
    setWindowTitle(QStringLiteral("Object Properties"));
    // Outer window sizes; the client area leaves out the frame and the caption bar.
    const int width = stripWidth + 330;
    const int height = stripHeight + 180 + 1200;
    // With the widths above, the strip is 4785 twips, the outer window 5115 and the client area
    // 5025. The button row below is centred on the same 5025.
    setFixedSize(TwipsToPixels(width - 90), TwipsToPixels(height - 450));
    m_cmdSave = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdCancel = new QPushButton(QStringLiteral("&CANCEL"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {m_cmdSave, m_cmdCancel})
        b->resize(TwipsToPixels(1215), TwipsToPixels(375));
    CenterButtonRow(width - 90, height - 1000, {m_cmdSave, m_cmdCancel});
    m_cmdSave->setDefault(true);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmDesignProperties::Save);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmDesignProperties::Cancel);
    // Needed once here because the loaded tick raised no clicked signal, so the back colour button
    // still has its initial enabled state.
    RefreshTransparencyState();
}

// Everything on the page is hidden first and only the rows of the kind are shown again. The
// controls of other rows go on existing, so loading and reading the values can treat all kinds
// alike.
void frmDesignProperties::ArrangeControlsForObject()
{
    m_nextRowTop = DesignPropertiesRules::kFirstRowTop;
    for (QWidget *w : m_fraStyle->findChildren<QWidget *>())
        w->hide();
    // A Row value that RowsFor can return needs an entry here, since PlaceControlRow uses the
    // control without a null test.
    const QHash<Row, QWidget *> byRow{
        {Row::BorderWidth, m_txtBorderWidth},       {Row::ForeColor, m_cmdPickForeColor},
        {Row::Transparent, m_chcIsTransparent},     {Row::BackColor, m_cmdPickBackColor},
        {Row::TextColor, m_cmdPickTextColor},       {Row::Font, m_cmdPickFont},
        {Row::Text, m_txtTextContent},              {Row::Alignment, m_cmbAlignment},
        {Row::Multiline, m_chcMultiline},           {Row::ShowFieldLabel, m_chcShowFieldLabel},
        {Row::AutoExpandRight, m_chcAutoExpandRight}, {Row::AutoExpandDown, m_chcAutoExpandDown}};
    QWidget *previous = nullptr;
    for (const auto &row : m_rows) {
        QWidget *control = byRow.value(row.row);
        // A row with an empty label text is placed without one, even if m_labels has a label for
        // the control; that label then stays hidden.
        PlaceControlRow(row.label.isEmpty() ? nullptr : m_labels.value(control), control, row.offset, row.colonCaption);
        // Chains each control to the one above it, so Tab follows the rows as stacked and not the
        // order of creation.
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

// With a label, the label ends at 2000 twips and the control starts at 2100, lowered by offset to
// line up with the text. Without one, the control is set against a right edge at 2300 twips. Each
// call uses up one row step, whatever the height of the control.
void frmDesignProperties::PlaceControlRow(QLabel *label, QWidget *control, int offset, bool colonCaption)
{
    const int top = m_nextRowTop;
    if (label) {
        label->adjustSize();
        label->move(TwipsToPixels(2000) - label->width(), TwipsToPixels(top));
        label->show();
        control->move(TwipsToPixels(2100), TwipsToPixels(top + offset));
    } else {
        if (auto *check = qobject_cast<QCheckBox *>(control)) {
            // Text and direction change before the size is taken, as the size hint depends on the
            // caption, and before boxFirst below reads the direction. The colon is added to the
            // present caption, so placing the same row twice would add a second one.
            if (colonCaption) {
                check->setText(check->text() + QLatin1Char(':'));
                check->setLayoutDirection(Qt::RightToLeft);
                check->resize(std::max(check->width(), check->sizeHint().width()), check->height());
            }
        }
        const bool boxFirst = qobject_cast<QCheckBox *>(control) && control->layoutDirection() == Qt::LeftToRight;
        // For a box left of its caption the designed width counts, not the grown one: at 2055
        // twips it starts at 2300 - 2055 = 245, and a wider caption runs on to the right. A box
        // right of its caption uses its real width, so the box itself stays at the edge; the 0
        // below stops a long caption from leaving the page on the left.
        const int width = boxFirst ? TwipsToPixels(control->property("twipsWidth").toInt()) : control->width();
        control->move(std::max(0, TwipsToPixels(2300) - width), TwipsToPixels(top));
    }
    // The arrows are no row of their own. They were hidden with the rest and appear only along
    // with the width box, just right of it and 15 twips higher.
    if (control == m_txtBorderWidth) {
        const int left = control->x() + control->width() + TwipsToPixels(30);
        const int upTop = control->y() - TwipsToPixels(15);
        m_updownUp->move(left, upTop);
        m_updownDown->move(left, upTop + m_updownUp->height());
        m_updownUp->show();
        m_updownDown->show();
    }
    control->show();
    m_nextRowTop += DesignPropertiesRules::kRowStep;
}

// Copies m_values into the controls, used or hidden. The setters called here raise neither
// textEdited nor clicked, so the handlers for typing and ticking stay out of it.
void frmDesignProperties::LoadObjectProperties()
{
    m_txtBorderWidth->setText(m_values.borderWidthText);
    setSwatch(m_cmdPickForeColor, m_values.foreColor);
    m_chcIsTransparent->setChecked(m_values.transparent);
    setSwatch(m_cmdPickBackColor, m_values.transparent ? kWhite : m_values.backColor);
    setSwatch(m_cmdPickTextColor, m_values.textColor);
    QFont textFont(m_values.fontName);
    // The text box previews family, bold and italic at a fixed 12 points so that it keeps fitting
    // its row; the real size is seen in the font button's caption.
    textFont.setPointSize(12);
    textFont.setBold(m_values.bold);
    textFont.setItalic(m_values.italic);
    m_txtTextContent->setFont(textFont);
    m_txtTextContent->setText(m_values.text);
    RefreshFontCaption();
    m_chcMultiline->setChecked(m_values.multiline);
    // A code that is not among the entries gives index -1, which leaves the box empty.
    m_cmbAlignment->setCurrentIndex(m_cmbAlignment->findData(m_values.alignmentCode));
    m_chcShowFieldLabel->setChecked(m_values.showFieldLabel);
    m_chcAutoExpandRight->setChecked(m_values.expandRight);
    m_chcAutoExpandDown->setChecked(m_values.expandDown);
}

// Starts from a copy of m_values because the font's name, size, style and charset have no control
// to be read from. The other fields are overwritten; hidden controls give back what was loaded
// into them.
DesignPropertiesRules::Values frmDesignProperties::valuesFromControls() const
{
    DesignPropertiesRules::Values v = m_values;
    v.borderWidthText = m_txtBorderWidth->text();
    v.foreColor = swatchColour(m_cmdPickForeColor);
    v.transparent = m_chcIsTransparent->isChecked();
    v.backColor = swatchColour(m_cmdPickBackColor);
    v.textColor = swatchColour(m_cmdPickTextColor);
    v.text = m_txtTextContent->text();
    // Tested by index, because the data of an empty box would convert to 0 and could pass for a
    // real code.
    v.alignmentCode = m_cmbAlignment->currentIndex() >= 0 ? m_cmbAlignment->currentData().toInt() : -1;
    v.multiline = m_chcMultiline->isChecked();
    v.showFieldLabel = m_chcShowFieldLabel->isChecked();
    v.expandRight = m_chcAutoExpandRight->isChecked();
    v.expandDown = m_chcAutoExpandDown->isChecked();
    return v;
}

// Reads the font from m_values, so it has to run after any change there.
void frmDesignProperties::RefreshFontCaption()
{
    const QString caption =
        DesignPropertiesRules::FontCaption(m_values.fontName, m_values.fontSize, m_values.bold, m_values.italic);
    m_cmdPickFont->setText(caption);
    m_cmdPickFont->setToolTip(ShownText::toolTip(caption));
}

void frmDesignProperties::RefreshTransparencyState()
{
    const bool enabled = !m_chcIsTransparent->isChecked();
    m_cmdPickBackColor->setEnabled(enabled);
    if (QLabel *l = m_labels.value(m_cmdPickBackColor))
        l->setEnabled(enabled);
}

// setText does not raise textEdited, so the stepped text is shown as StepBorderText returns it,
// without another pass through NormalizeBorderText.
void frmDesignProperties::stepBorder(bool up)
{
    m_txtBorderWidth->setText(DesignPropertiesRules::StepBorderText(m_txtBorderWidth->text(), up, m_kind == dotLine));
}

// The number is kept as a property of the button, and the style sheet is only its display. Change
// a swatch through this method alone, or the colour seen and the colour saved will differ.
void frmDesignProperties::setSwatch(QPushButton *swatch, int colourNumber)
{
    swatch->setProperty("colourNumber", colourNumber);
    const QColor colour = ColourFromNumber(colourNumber);
    swatch->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }")
                              .arg(colour.name()));
}

int frmDesignProperties::swatchColour(const QPushButton *swatch)
{
    return swatch->property("colourNumber").toInt();
}

void frmDesignProperties::PickColour(QPushButton *swatch)
{
    int colour = swatchColour(swatch);
    if (ChooseColour(colour))
        setSwatch(swatch, colour);
}

// The choice goes into m_values and the preview; the design object is not touched before Save().
// Leaving the font window without a choice changes nothing.
void frmDesignProperties::PickFont()
{
    ChosenFont font;
    font.name = m_values.fontName;
    font.size = m_values.fontSize;
    font.bold = m_values.bold;
    font.italic = m_values.italic;
    font.charset = m_values.charset;
    if (!ChooseFont(font))
        return;
    m_values.fontName = font.name;
    m_values.bold = font.bold;
    m_values.italic = font.italic;
    m_values.charset = font.charset;
    // The font window's size may have a fraction; m_values holds a whole number, and the caption
    // refreshed below is made from it.
    m_values.fontSize = DesignPropertiesRules::WholeFontSize(font.size);
    QFont textFont(font.name);
    textFont.setPointSize(12);
    textFont.setBold(font.bold);
    textFont.setItalic(font.italic);
    m_txtTextContent->setFont(textFont);
    RefreshFontCaption();
}

// Each refusal shows its message and returns before accept(), so the window stays open with the
// entries as typed. The blank text test comes first, ahead of any writing. Without a target object
// there is nothing to write and the window closes as done.
void frmDesignProperties::Save()
{
    const DesignPropertiesRules::Values values = valuesFromControls();
    if (DesignPropertiesRules::RefusesBlankLabel(m_kind, values.text)) {
        ShowMessageBox(QStringLiteral("Text field cannot be left blank"), 2, 0, QStringLiteral("Missing field"));
        return;
    }
    if (targetDesignObject) {
        QString message;
        if (DesignPropertiesRules::Save(values, m_rows, *targetDesignObject, &message) != statusDone) {
            ShowMessageBox(message, 2, 0, QStringLiteral("Object Properties"));
            return;
        }
    }
    // Set before accept(), which ends the dialog and lets the caller go on to read it.
    returnValue = 1;
    accept();
}

// Only the button leads here. Escape calls reject() directly, so returnValue then stays 0, as with
// the title bar.
void frmDesignProperties::Cancel()
{
    returnValue = -2;
    reject();
}
