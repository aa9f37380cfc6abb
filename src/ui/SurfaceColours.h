#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>

class QWidget;

// A background the program paints under text and the text colour that reads on it.
//
// Every place that gives a part of a window a background of its own (a user's colour
// preference, a fill that carries meaning, a light tint under form rows and tips) takes its
// text colour from here too, so that no text keeps a colour the desktop palette chose for
// another background. Where no colour was chosen, background and text are the desktop
// palette's pair. Text reads when its contrast with the background (relative luminance, as
// accessibility guidelines measure it) reaches readableContrast. On a light desktop palette
// the program's own colours stay as they were designed.
class SurfaceColours
{
public:
    static constexpr double readableContrast = 4.5;

    SurfaceColours(const QColor &background, const QColor &text) : background(background), text(text) {}

    // A colour number of the user's preferences (blue, green and red bytes, red lowest). A system
    // colour is the desktop palette's pair: the window of text and lists (5) its base and text,
    // every other its button face and button text. The program's own default record-panel
    // colour is a plain light fill (see plainFill): the user chose no colour. Any other number
    // is the user's colour, kept, with readable text.
    static SurfaceColours userColour(qint64 number);
    // A fill that carries meaning (a stale value, a reminder, a refusal): kept on every palette,
    // with the palette's text when that reads on it, else black or white.
    static SurfaceColours fill(const QColor &fill);
    // A plain fill of the program's own look under text (a row, a tip, a tab, a list header),
    // designed for light desktops: the fill itself (with `designedText` where given, else with
    // readable text) while the desktop palette's colour of the role is light, else the palette's
    // colour of the role and its text.
    static SurfaceColours plainFill(const QColor &fill, QPalette::ColorRole role = QPalette::Window,
                                    const QColor &designedText = QColor());

    // The colour groups paint() sets: every one, or the enabled ones (the disabled look stays
    // the style's).
    enum class States { All, Enabled };
    // Gives the widget this background in the roles and this text in the text role of each
    // (Window: WindowText, Base: Text, Button: ButtonText, ToolTipBase: ToolTipText, Highlight:
    // HighlightedText). With every state, where the text is not the desktop palette's the
    // disabled text becomes a dimmed form of it. Other roles stay as they are, so an edit box or
    // a button on a painted panel keeps the desktop's own pair.
    void paint(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles = {QPalette::Window},
               States states = States::All) const;
    // A text colour (plain black, a title's, a link's, a warning's) on this background, made
    // readable: see readableColour.
    QColor textIn(const QColor &colour) const { return readableColour(colour, background); }
    // A CSS "background: ...; color: ..." pair for a style sheet rule.
    QString styleSheetColours() const;

    // The colour the widget's style fills the page of a tab strip with (a shade of the window
    // colour in many styles): what the texts of a tab page lie on.
    static QColor tabPageColour(const QWidget *widget);

    // The contrast ratio of two colours, 1 (the same luminance) to 21 (black on white).
    static double contrast(const QColor &a, const QColor &b);
    // True when white text reads better on the colour than black text.
    static bool isDark(const QColor &colour);
    // `preferred` when it reads on the background, else black or white, whichever reads better.
    static QColor readableText(const QColor &background, const QColor &preferred);
    // A coloured text that was designed for light backgrounds: kept as it is where it reads, and
    // (on a light desktop palette) on a light background darker than it; otherwise moved (its
    // hue kept) towards white on a dark background, towards black on a light one, until it reads.
    static QColor readableAccent(const QColor &accent, const QColor &background);
    // The text role that goes with a background role.
    static QPalette::ColorRole textRole(QPalette::ColorRole background);
    // A text colour on the background: black, the colour of plain text, becomes the desktop
    // palette's text of the role where that reads (else black or white); any other colour is an
    // accent (readableAccent).
    static QColor readableColour(const QColor &colour, const QColor &background,
                                 QPalette::ColorRole role = QPalette::WindowText);
    // An edit box's enabled look by colour numbers: its fill (a system colour is the palette's;
    // any other, white or light grey, is the box's plain look: see plainFill) in Base and its
    // text in Text, made readable on it (readableColour). The disabled look stays the style's.
    static void paintEditBox(QWidget *box, qint64 backNumber, qint64 textNumber);
    // Gives the widget's text role (Active and Inactive) the colour made readable
    // (readableColour) on what the widget's palette holds for the role's background.
    static void paintText(QWidget *widget, const QColor &colour, QPalette::ColorRole role = QPalette::WindowText);

    QColor background;
    QColor text;
};
