/*
 * Rebuilds the argument list as one text and looks up switches and values in it; both lookups read
 * through commandLineText(), so a replacement text changes their answers as well.
 */
#include "common/CommandLine.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace {
std::optional<QString> overriddenText;
}

QString commandLineText()
{
    if (overriddenText)
        return *overriddenText;
    QStringList parts;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool blank = arg.contains(QLatin1Char(' ')) || arg.contains(QLatin1Char('\t'));
        // The quotes go round the whole argument, so /f:a b becomes "/f:a b" with the quote before
        // the slash; the strip in GetCommandLineValue takes the closing one off again.
        parts << (blank ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
    }
    return parts.join(QLatin1Char(' '));
}

void setCommandLineText(const QString &text)
{
    overriddenText = text;
}

bool HasCommandLineSwitch(const QString &switchName)
{
    const QString haystack = QLatin1Char(' ') + commandLineText() + QLatin1Char(' ');
    // The blank after the name keeps /x from matching inside /xy.
    return haystack.contains(QStringLiteral(" /") + switchName + QLatin1Char(' '), Qt::CaseInsensitive);
}

QString GetCommandLineValue(const QString &switchName)
{
    const QString text = commandLineText();
    const QString marker = QLatin1Char('/') + switchName + QLatin1Char(':');
    const int at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    QString rest = text.mid(at + marker.size());
    int end;
    if (rest.startsWith(QLatin1Char('"')))
        end = rest.indexOf(QLatin1Char('"'), 1);
    else
        end = rest.indexOf(QStringLiteral(" /"));
    if (end >= 0)
        rest = rest.left(end);
    // For /f:"a b" /x the cut at the closing quote leaves "a b with its opening quote, which this
    // strip removes.
    static const QString strip = QStringLiteral(" \t\r\n\"");
    int first = 0, last = rest.size() - 1;
    while (first <= last && strip.contains(rest.at(first)))
        ++first;
    while (last >= first && strip.contains(rest.at(last)))
        --last;
    return rest.mid(first, last - first + 1);
}
