/*
 * Works out what Qt puts on the screen for a string: it makes the same guess between plain and
 * rich text that Qt makes, then reads rich text back as plain characters through a QTextDocument.
 * Labels and tool tips share that guess, but a label's own text format can settle it first. The
 * two window searches run the check over a widget and its descendants and return names, so an
 * empty list means nothing was found.
 */
#include "ShownTextCheck.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace {

// A label set to Qt::PlainText gives false whatever its text holds; only Qt::AutoText leaves the
// decision to the text.
bool takenAsMarkup(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QString name(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

} // namespace

namespace QvTest {

QString imageMarkup(const QString &imagePath)
{
    return QStringLiteral("<img src=%1> picture").arg(imagePath);
}

QString linkMarkup()
{
    return QStringLiteral("<a href=\"https://example.com/\">example</a> link");
}

QString boldMarkup()
{
    return QStringLiteral("<b>bold</b> & <i>italic</i>");
}

QString megabyteTable()
{
    QString table = QStringLiteral("<table border=1>");
    const QString row = QStringLiteral("<tr><td>cell</td><td>another cell</td><td>a third cell</td></tr>");
    // Whole rows are added, so the size passes 1048576 characters by less than one row before the
    // closing tag.
    while (table.size() < 1024 * 1024)
        table += row;
    return table + QStringLiteral("</table>");
}

QString markupText(const QString &markup)
{
    // Read without a layout, so that no image it names is loaded.
    QTextDocument document;
    document.setHtml(markup);
    // Non-breaking spaces become ordinary ones, so the result can be compared with text typed with
    // the space bar.
    return document.toPlainText().replace(QChar::Nbsp, QLatin1Char(' '));
}

QString shownText(const QLabel *label)
{
    return takenAsMarkup(label) ? markupText(label->text()) : label->text();
}

QString shownToolTip(const QString &tip)
{
    return Qt::mightBeRichText(tip) ? markupText(tip) : tip;
}

QStringList labelsShowingMarkup(const QWidget *window)
{
    QList<const QLabel *> labels;
    for (const QLabel *label : window->findChildren<const QLabel *>())
        labels << label;
    // findChildren leaves out the widget it starts from, so a label passed as the window is added
    // here.
    if (const auto *self = qobject_cast<const QLabel *>(window))
        labels << self;
    QStringList found;
    for (const QLabel *label : labels) {
        if (takenAsMarkup(label))
            found << name(label);
    }
    return found;
}

QStringList toolTipsNotShowing(const QWidget *window, const QString &typed)
{
    QList<const QWidget *> widgets{window};
    for (const QWidget *child : window->findChildren<const QWidget *>())
        widgets << child;
    const QString escaped = typed.toHtmlEscaped();
    QStringList found;
    for (const QWidget *widget : widgets) {
        const QString tip = widget->toolTip();
        // For typed "<b>x</b>", a tip holding it raw shows "x" and is reported, while
        // "<p>&lt;b&gt;x&lt;/b&gt;</p>" shows it as typed and is not.
        if ((tip.contains(typed) || tip.contains(escaped)) && !shownToolTip(tip).contains(typed))
            found << name(widget);
    }
    return found;
}

} // namespace QvTest
