#include "exchange/DelimitedRecordWriter.h"

namespace DelimitedRecordWriter {

QString FormatLine(const QStringList &fields, const QString &fieldSeparator)
{
    QString line;
    qsizetype length = 2;
    for (const QString &field : fields)
        length += field.size() + 2 + fieldSeparator.size();
    line.reserve(length);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += fieldSeparator;
        line += QLatin1Char('"');
        const QString &field = fields.at(i);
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
