#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class StreamedRow;

// What one run of a loader of stored rows left out. The loaders of the model skip a row they
// cannot use (its owner is not loaded, its numbers do not read, its key repeats), note it here
// and load the rest; at the end of the run the notes go out as one report.
class LoadReport
{
public:
    explicit LoadReport(const QString &heading) : m_heading(heading) {}

    void add(const QString &line) { m_lines << line; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    int count() const { return int(m_lines.size()); }
    // Reports the notes through the trace under the negated procedure number, the first 20
    // and the number of the rest, as one error; nothing when there are none.
    void report(int procNo, int lineNo) const;

    // A whole number read from a stored value: the numeric value of its text, halves rounded to
    // the even neighbour. *ok becomes false (and is left alone otherwise) when the text is not
    // a number or the number does not fit in 32 bits.
    static int wholeNumber(const QVariant &value, bool *ok);
    // The same for a cell of a streamed row, a whole number of the engine read as it is.
    static int wholeNumber(const StreamedRow &row, int position, bool *ok);

private:
    QString m_heading;
    QStringList m_lines;
};
