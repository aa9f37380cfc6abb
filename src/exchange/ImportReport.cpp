/*
 * Gathers the counts and row notes of an import and renders them as text, shortened for a message
 * or whole for the clipboard. The notes sit in two parallel lists, texts and line numbers; both
 * add methods go through place(), so one index means the same row in each.
 */
#include "exchange/ImportReport.h"

namespace {

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

} // namespace

void ImportReport::clear()
{
    m_found = 0;
    m_imported = 0;
    m_rows.clear();
    m_rowLineNumbers.clear();
}

// Walks back from the end past larger line numbers only, so notes for the same line keep the order
// they came in: with 3, 7, 7, 9 listed, another 7 goes in at index 3, before the 9.
void ImportReport::place(int lineNumber, const QString &text)
{
    qsizetype at = m_rows.size();
    while (at > 0 && m_rowLineNumbers.at(at - 1) > lineNumber)
        --at;
    m_rows.insert(at, text);
    m_rowLineNumbers.insert(at, lineNumber);
}

void ImportReport::addSkippedRow(int lineNumber, Reason reason, const QString &detail)
{
    QString why;
    switch (reason) {
    case Reason::KeyMatchesNoRecord: why = QStringLiteral("the key matches no record"); break;
    case Reason::KeyMatchesSeveralRecords: why = QStringLiteral("the key matches several records"); break;
    case Reason::AnotherUsersRecord: why = QStringLiteral("another user's record"); break;
    case Reason::DuplicateValue: why = QStringLiteral("duplicate in ") + quoted(detail); break;
    case Reason::UnreadableValue: why = QStringLiteral("unreadable ") + quoted(detail); break;
    case Reason::AmbiguousValue: why = QStringLiteral("ambiguous ") + quoted(detail); break;
    case Reason::DatabaseRefusal:
        // simplified() folds a message of several lines into one, so each note stays a single
        // line.
        why = detail.trimmed().isEmpty() ? QStringLiteral("refused by the database")
                                         : QStringLiteral("refused by the database: ") + detail.simplified();
        break;
    }
    place(lineNumber, QStringLiteral("Line %1: %2").arg(lineNumber).arg(why));
}

void ImportReport::addRowWithDefault(int lineNumber, const QString &fieldName, Reason reason)
{
    const QString why = reason == Reason::AmbiguousValue ? QStringLiteral("ambiguous") : QStringLiteral("unreadable");
    place(lineNumber, QStringLiteral("Line %1: %2 %3, imported with the default").arg(lineNumber).arg(why, quoted(fieldName)));
}

QString ImportReport::ReportText() const
{
    // Failed is found less imported, so rows that a stopped run never reached count there without
    // being listed: 10 found and 4 imported give 6.
    QString text = QStringLiteral("Import completed.\r\n\r\n%1 record(s) found on file\r\n"
                                  "%2 record(s) imported successfully\r\n%3 record(s) failed/skipped")
                       .arg(m_found)
                       .arg(m_imported)
                       .arg(failedCount());
    if (m_rows.isEmpty())
        return text;
    text += QStringLiteral("\r\n\r\nRows skipped or imported with defaults:");
    for (int i = 0; i < m_rows.size() && i < listedInReport; ++i)
        text += QStringLiteral("\r\n") + m_rows.at(i);
    // With 23 notes, 20 are shown and this adds "... and 3 more".
    if (m_rows.size() > listedInReport)
        text += QStringLiteral("\r\n... and %1 more").arg(m_rows.size() - listedInReport);
    return text;
}

QString ImportReport::FullListText() const
{
    return m_rows.isEmpty() ? QString() : m_rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
