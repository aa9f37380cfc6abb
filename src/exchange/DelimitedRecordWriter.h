#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a delimited record file as the export writes them: every field in quotes with
// its quotes doubled, fields joined by the separator, CR LF after every line. The file is UTF-8
// after its byte-order mark, which DelimitedRecordReader reads back unchanged.
namespace DelimitedRecordWriter {

// One line with its CR LF.
QString FormatLine(const QStringList &fields, const QString &fieldSeparator);
// The UTF-8 byte-order mark that starts every written file.
QByteArray FileSignature();

} // namespace DelimitedRecordWriter
