/*
 * Makes labels, tool tips and window titles show a text as typed even when it looks like markup.
 * Labels are switched to plain text, while tool tips are escaped through markup(). Titles need
 * only their "[*]" marks doubled.
 */
#include "ui/ShownText.h"

#include <QLabel>
#include <QTextDocument>

QLabel *ShownText::newLabel(QWidget *parent)
{
    return newLabel(QString(), parent);
}

QLabel *ShownText::newLabel(const QString &text, QWidget *parent)
{
    // The format first: a label given markup before it would lay it out as rich text.
    auto *label = new QLabel(parent);
    setPlainText(label, text);
    return label;
}

void ShownText::setPlainText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString ShownText::toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping comes first, or the added <br> tags would be escaped too. "\r\n" is folded before
    // "\n" is replaced, so no carriage return is left behind.
    QString shown = markup(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p style='white-space:pre-wrap'>") + shown + QStringLiteral("</p>");
}

// Escapes even lines that look plain, since the <br> between them turns the joined tip into
// markup.
QString ShownText::toolTipLines(const QStringList &lines)
{
    QStringList shown;
    for (const QString &line : lines)
        shown << markup(line);
    return shown.join(QLatin1String("<br>"));
}

bool ShownText::isMarkup(const QString &tip)
{
    return Qt::mightBeRichText(tip);
}

QString ShownText::title(const QString &text)
{
    QString shown = text;
    return shown.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

QString ShownText::markup(const QString &text)
{
    return text.toHtmlEscaped();
}
