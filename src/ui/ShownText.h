#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// The one way the program's windows show a text where Qt would guess whether it is markup.
// A label, a tool tip or a message box shows its text as rich text whenever it looks like
// markup (Qt::mightBeRichText), and rich text loads the images it names: a record named
// "<img src=/dev/zero>" would be read without end, one named after a FIFO would wait for ever.
// Record values and titles, catalog, field, view and user names, messages, reminders and file
// names come from data, so every label is made here and shows plain text, every tool tip and
// window title made from such a text comes from here, and a text that goes into markup the
// program writes itself is escaped here. (cmake/plaintexts.py checks that the code has no other
// way.)
class ShownText
{
public:
    // A label that shows whatever text it is given as plain text, also when given one later.
    static QLabel *newLabel(QWidget *parent);
    static QLabel *newLabel(const QString &text, QWidget *parent);
    // A label set to plain text and then to the text: for a label that Qt made.
    static void setPlainText(QLabel *label, const QString &text);

    // The tool tip that shows the text as typed: the text itself where Qt takes it for plain
    // text, otherwise the text escaped in markup that keeps its blanks and line breaks.
    static QString toolTip(const QString &text);
    // The tool tip that shows the lines as typed, one under the other.
    static QString toolTipLines(const QStringList &lines);
    // True when Qt shows the tool tip as markup (one made by toolTip, or the program's own).
    static bool isMarkup(const QString &tip);

    // The text as a window title shows it: "[*]", which a title takes for the place of the
    // modified mark, doubled so that it is shown as typed.
    static QString title(const QString &text);

    // The text escaped for markup: "&", "<", ">" and quotes become entities, so that markup the
    // program writes (a tool tip broken into lines, a desktop notice's body) shows it as typed.
    static QString markup(const QString &text);
};
