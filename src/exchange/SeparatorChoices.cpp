/*
 * Holds the fixed separator lists and translates between a stored option, a list position and the
 * separator text. An empty separator marks the entry whose text the user types: the search by
 * system separator skips it, and the lookup by position replaces it with the typed text.
 */
#include "exchange/SeparatorChoices.h"

namespace SeparatorChoices {

// Stored options are positions in this list, and customPosition is 3, so the order must stay.
QList<Entry> FieldSeparators()
{
    return {{QStringLiteral("Comma (,)"), QStringLiteral(",")},
            {QStringLiteral("Semicolon (;)"), QStringLiteral(";")},
            {QStringLiteral("Tab"), QStringLiteral("\t")},
            {QStringLiteral("Custom"), QString()}};
}

QList<Entry> LineSeparators()
{
    return {{QStringLiteral("CRLF (default)"), QStringLiteral("\r\n")},
            {QStringLiteral("CR"), QStringLiteral("\r")},
            {QStringLiteral("LF"), QStringLiteral("\n")}};
}

int InitialFieldSeparatorPosition(const QString &storedOption, const QString &listSeparator)
{
    const QList<Entry> entries = FieldSeparators();
    bool ok = false;
    const int stored = storedOption.trimmed().toInt(&ok);
    // Text that is no number counts as -1. With list separator ";" that selects position 1, while
    // a stored "7" falls through to 0.
    const int option = ok ? stored : -1;
    if (option >= 0 && option < entries.size())
        return option;
    if (option == -1) {
        for (int i = 0; i < entries.size(); ++i)
            if (!entries.at(i).separator.isEmpty()
                && entries.at(i).separator.compare(listSeparator, Qt::CaseInsensitive) == 0)
                return i;
    }
    return 0;
}

QString FieldSeparatorAt(int position, const QString &customText)
{
    const QList<Entry> entries = FieldSeparators();
    if (position < 0 || position >= entries.size())
        return entries.at(0).separator;
    const QString separator = entries.at(position).separator;
    return separator.isEmpty() ? customText : separator;
}

bool IsValidCustomSeparator(const QString &text)
{
    // The length is not limited, so "||" passes.
    return !text.isEmpty() && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n');
}

} // namespace SeparatorChoices
