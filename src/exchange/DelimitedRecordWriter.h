#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a delimited record file as the export writes them: every field in quotes with
// its quotes doubled, fields joined by the separator, CR LF after every line. A field that a
// spreadsheet would take for a formula is written after an apostrophe, which
// DelimitedRecordReader takes off again. The file is UTF-8 after its byte-order mark, which
// DelimitedRecordReader reads back unchanged.
namespace DelimitedRecordWriter {

// One line with its CR LF.
QString FormatLine(const QStringList &fields, const QString &fieldSeparator);
// Whether a field is written after an apostrophe: it begins with "=", "+", "-" or "@", or with a
// tab or CR followed by one of them, once any apostrophes it begins with are passed over (so
// that such a text keeps its own apostrophes through the mark and its removal). A number with
// its sign (digits, ".", "," and blanks after it) is a value, no formula.
bool NeedsFormulaMark(QStringView field);
// The UTF-8 byte-order mark that starts every written file.
QByteArray FileSignature();

} // namespace DelimitedRecordWriter
