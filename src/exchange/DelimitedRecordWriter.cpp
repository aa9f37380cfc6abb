/*
 * Turns records into the text of a delimited file without keeping any state: FormatLine quotes and
 * joins the fields of one line, asks NeedsFormulaMark about each of them, and hands the text back
 * to the caller.
 */
#include "exchange/DelimitedRecordWriter.h"

namespace DelimitedRecordWriter {

namespace {

bool startsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

// A sign and then digits, with nothing but digits, separators and blanks among them.
bool isSignedNumber(QStringView text)
{
    if (text.size() < 2 || (text.front() != u'-' && text.front() != u'+'))
        return false;
    bool digit = false;
    for (const QChar c : text.mid(1)) {
        if (c.isDigit())
            digit = true;
        else if (c != u'.' && c != u',' && c != u' ')
            return false;
    }
    return digit;
}

} // namespace

bool NeedsFormulaMark(QStringView field)
{
    qsizetype at = 0;
    while (at < field.size() && field.at(at) == u'\'')
        ++at;
    // Only a field without a leading apostrophe can pass as a number: "-12,5" is left alone, while
    // "'-12,5" goes on to the test below and gets a second apostrophe, so that taking one off
    // gives the text back.
    if (at == 0 && isSignedNumber(field))
        return false;
    if (at < field.size() && (field.at(at) == u'\t' || field.at(at) == u'\r'))
        ++at;
    return at < field.size() && startsFormula(field.at(at));
}

QString FormatLine(const QStringList &fields, const QString &fieldSeparator)
{
    QString line;
    // Counts 2 for CR LF and, per field, two quotes, a possible apostrophe and a separator.
    // Doubled quotes are not counted, so the string may still grow.
    qsizetype length = 2;
    for (const QString &field : fields)
        length += field.size() + 3 + fieldSeparator.size();
    line.reserve(length);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += fieldSeparator;
        line += QLatin1Char('"');
        const QString &field = fields.at(i);
        if (NeedsFormulaMark(field))
            line += QLatin1Char('\'');
        if (field.contains(QLatin1Char('"'))) {
            QString doubled = field;
            doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
            line += doubled;
        } else {
            line += field;
        }
        line += QLatin1Char('"');
    }
    line += QLatin1String("\r\n");
    return line;
}

QByteArray FileSignature()
{
    return QByteArray("\xEF\xBB\xBF", 3);
}

} // namespace DelimitedRecordWriter
