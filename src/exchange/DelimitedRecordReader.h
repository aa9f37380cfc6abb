#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ProgressReporter;

// Reads the system's delimited record file into rows of cell texts, in one quote-aware pass
// over the real separator texts.
//
// - A quote outside a quoted stretch opens one wherever it stands; inside, two quotes stand for
//   one and the next single quote closes it. Separators and line breaks inside quotes belong to
//   the value as they stand, so a value may span lines.
// - A field that begins and ends with a quote loses these two; other quotes stay in the value.
//   A field of one quote is empty. No trimming, no other escapes.
// - Line ends outside quotes: with CR LF chosen, CR LF, a lone LF and a lone CR each end a line;
//   with CR or LF chosen, only that character does.
// - Line 1 gives the column count (its fields, at most 256; an empty line 1 gives none). Other
//   rows are cut or padded to it. The first line after line 1 that is empty or holds only
//   blanks (U+0020) ends the data.
// - A cell that begins with an apostrophe before a text a spreadsheet would take for a formula
//   (DelimitedRecordWriter::NeedsFormulaMark) is read without the apostrophe, the export's mark.
// - A quoted stretch that is never closed fails the read ("Unclosed quote from line n."), except
//   a lone quote at the very end, which is an empty last cell.
// A failed or cancelled read leaves the reader empty.
class DelimitedRecordReader
{
public:
    enum { maxColumns = 256, sampleRows = 100, sampleCharacters = 100000 };
    // The longest text read (the cells' places are kept in 32 bits); a longer one, or one that
    // would give far more cells than it has characters, is refused with tooLargeText().
    static constexpr qsizetype largestText = 0x7FFFFFFF - 2;
    static QString tooLargeText();

    // The file's text: a UTF-8 mark means UTF-8, FF FE / FE FF UTF-16 of that order (marks are
    // not text); without a mark, valid UTF-8 is UTF-8, anything else the local ANSI code page.
    static QString DecodeSourceBytes(const QByteArray &bytes);

    // Reads a file's bytes, in the encoding DecodeSourceBytes finds (UTF-8 is read where it
    // stands, without a decoded copy of the whole file). 1 loaded, -1 failed (errorText() says
    // why), -2 cancelled through the progress (polled as the walk goes, its values the bytes
    // walked; may be nullptr). With sampleOnly at most 100 rows are read and the walk stops
    // after 100000 characters (an open quote there is no error).
    int readSource(const QByteArray &bytes, const QString &fieldSeparator, const QString &lineSeparator,
                   bool sampleOnly, ProgressReporter *progress = nullptr);
    // The same for a text.
    int read(const QString &text, const QString &fieldSeparator, const QString &lineSeparator,
             bool sampleOnly, ProgressReporter *progress = nullptr);

    // Rows read, line 1 included.
    int rowCount() const { return int(m_lineNumbers.size()); }
    int columnCount() const { return m_columnCount; }
    // The cell, both counted from 1; "" outside the data.
    QString cellText(int rowIndex, int columnIndex) const;
    // The file line (from 1) where the row (from 1) begins; 0 outside the data.
    int lineNumber(int rowIndex) const;
    // Why the last read failed; "" after a success.
    QString errorText() const { return m_error; }
    // How many bytes of the text in UTF-8 the last walk stepped over (at most its length).
    qint64 stepCount() const { return m_steps; }

private:
    void clear();
    // Reads the UTF-8 text from the byte at from.
    int readUtf8(const QByteArray &text, qsizetype from, const QString &fieldSeparator,
                 const QString &lineSeparator, bool sampleOnly, ProgressReporter *progress);

    // A cell: the stretch of m_text from start, length bytes long; a null text when length is
    // nullCell; for a cell whose text is not a stretch of the file (one with doubled quotes), a
    // negative start: the stretch of m_builtText from -1 - start. (A text of 2 GiB and more is
    // not read.)
    enum : qint32 { nullCell = -1 };
    struct CellRef {
        qint32 start;
        qint32 length;
    };

    QByteArray m_text;
    // The cells, row after row, columnCount() of them a row.
    QList<CellRef> m_cells;
    QByteArray m_builtText;
    QList<int> m_lineNumbers;
    int m_columnCount = 0;
    QString m_error;
    qint64 m_steps = 0;
};
