/*
 * Reads and edits INI files as lists of lines, so that an edit touches one key and leaves the
 * other lines in place. Each read or write loads the file afresh; nothing is cached. IniText
 * carries the lines together with the encoding, byte order mark and line break that were found,
 * and WriteIniValue builds the file again from them. Reading and writing share findSection and
 * splitKeyLine, so a write changes the very line a read would answer from.
 */
#include "system/IniFile.h"

#include "common/AnsiCodec.h"
#include "common/PathHelpers.h"
#include "common/Trace.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {
// Trace numbers: positive on entry, negated for a failure.
enum : int { procReadIniValue = 9421, procReadIniSection = 9422, procWriteIniValue = 9423 };

// Applies to ReadIniValue only; ReadIniSection and WriteIniValue do not shorten a value.
constexpr int maxIniValueLength = 255;

// The defaults describe a file that does not exist yet: UTF-8 without a byte order mark, "\n"
// breaks and a break after the last line.
struct IniText {
    QStringList lines;
    QString lineBreak = QStringLiteral("\n");
    bool endsWithBreak = true;
    bool hadBom = false;
    bool ansi = false;  // the file is not UTF-8: it is read and written in the ANSI code page
};

bool isUtf8(const QByteArray &bytes)
{
    // Stateless: a sequence cut off at the end of the file is an error here, not a character
    // kept pending for more bytes that never come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded only to set the error state. Plain ASCII and an empty file pass as UTF-8.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// The file's bytes: UTF-8, or the ANSI code page for a file that was not UTF-8 as long as every
// line still has its bytes there (otherwise the file becomes UTF-8, so nothing is lost).
QByteArray encodedText(const IniText &text, const QString &all)
{
    if (text.ansi) {
        const AnsiCodec codec = AnsiCodec::local();
        // A negative byteOf means the code page has no byte for the character; a single one makes
        // the whole file UTF-8.
        const bool fits = std::all_of(all.cbegin(), all.cend(), [&codec](QChar ch) { return codec.byteOf(ch) >= 0; });
        if (fits)
            return codec.toBytes(all);
    }
    return all.toUtf8();
}

bool readIniText(const QString &path, IniText &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // The mark is taken off so that it does not stick to the first line, where it would hide a
    // "[section]" header. It is remembered and written back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text.hadBom = true;
        bytes.remove(0, 3);
    }
    text.ansi = !text.hadBom && !isUtf8(bytes);
    QString all = text.ansi ? AnsiCodec::local().fromBytes(bytes) : QString::fromUtf8(bytes);
    // One "\r\n" anywhere decides for the whole file, so a file with mixed breaks is written back
    // with "\r\n" throughout.
    if (all.contains(QLatin1String("\r\n")))
        text.lineBreak = QStringLiteral("\r\n");
    // An empty file counts as ending with a break, so the first line added to it gets one.
    text.endsWithBreak = all.isEmpty() || all.endsWith(QLatin1Char('\n'));
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.lines = all.split(QLatin1Char('\n'));
    // "a=1\n" splits into "a=1" and an empty text. That last one is no line; kept, it would add a
    // blank line with every save.
    if (text.endsWithBreak && !text.lines.isEmpty() && text.lines.constLast().isEmpty())
        text.lines.removeLast();
    return true;
}

// The section name of a "[name]" line, or a null text for any other line.
QString sectionNameOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    const QString name = close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1);
    // "[]" is a section with an empty name. It must be empty but not null, since callers take null
    // to mean "not a header". A header without "]", such as "[abc", gives "abc".
    return name.trimmed().isNull() ? QStringLiteral("") : name.trimmed();
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// Splits a key line; false for comments, blank lines and lines without "=".
bool splitKeyLine(const QString &line, QString &key, QString &value)
{
    // Headers are ruled out first, so "[a=b]" is not taken for a key.
    if (isComment(line) || !sectionNameOf(line).isNull())
        return false;
    // The first "=" splits: "a = b=c" gives the key "a" and the value "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The line range [first, end) of the first section of that name: first is the header line.
bool findSection(const QStringList &lines, const QString &section, qsizetype &first, qsizetype &end)
{
    first = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionNameOf(lines.at(i));
        if (name.isNull())
            continue;
        // Any header ends the section, also a second one of the same name, whose keys are
        // therefore not seen.
        if (first >= 0) {
            end = i;
            return true;
        }
        if (sameName(name, section))
            first = i;
    }
    // Reached when the section is the last one or is missing. When missing, first is -1 and the
    // range must not be used.
    end = lines.size();
    return first >= 0;
}

QString unquoted(const QString &value)
{
    // The size check keeps a value that is a single quote character from counting as both the
    // opening and the closing one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

bool hasLineBreak(const QString &text)
{
    // NUL is refused as well, because ReadIniValue cuts a value there.
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
           || text.contains(QChar(u'\0'));
}
}

QString ResolveIniPath(const QString &file)
{
    return PathInProgramFolder(file);
}

QString ReadIniValue(const QString &section, const QString &key, const QString &file)
{
    TraceProcedure(procReadIniValue);
    IniText text;
    qsizetype first = 0;
    qsizetype end = 0;
    if (!readIniText(ResolveIniPath(file), text) || !findSection(text.lines, section, first, end))
        return QString();
    for (qsizetype i = first + 1; i < end; ++i) {
        QString lineKey;
        QString value;
        if (!splitKeyLine(text.lines.at(i), lineKey, value) || !sameName(lineKey, key))
            continue;
        // Quotes go first, then the text from a NUL on, then the length limit, so the quotes do
        // not use up any of the 255 characters.
        value = unquoted(value);
        const qsizetype nul = value.indexOf(QChar(u'\0'));
        if (nul >= 0)
            value.truncate(nul);
        return value.left(maxIniValueLength);
    }
    return QString();
}

QStringList ReadIniSection(const QString &section, const QString &file)
{
    TraceProcedure(procReadIniSection);
    IniText text;
    qsizetype first = 0;
    qsizetype end = 0;
    QStringList result;
    if (!readIniText(ResolveIniPath(file), text) || !findSection(text.lines, section, first, end))
        return result;
    for (qsizetype i = first + 1; i < end; ++i) {
        const QString line = text.lines.at(i);
        if (line.trimmed().isEmpty() || isComment(line))
            continue;
        QString key;
        QString value;
        // "a = 1" is returned as "a=1". Unlike in ReadIniValue, quotes around the value stay. A
        // line without "=" is returned too, trimmed.
        result << (splitKeyLine(line, key, value) ? key + QLatin1Char('=') + value : line.trimmed());
    }
    return result;
}

bool WriteIniValue(const QString &section, const QString &key, const QString &value,
                   const QString &file)
{
    TraceProcedure(procWriteIniValue);
    // Refuses names that would read back as something else: the key "a=b" would be found as "a",
    // ";a" would be a comment and "[a" a header.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || hasLineBreak(section)
        || section.contains(QLatin1Char(']')) || hasLineBreak(key) || key.contains(QLatin1Char('='))
        || key.trimmed().startsWith(QLatin1Char('[')) || key.trimmed().startsWith(QLatin1Char(';'))
        || hasLineBreak(value)) {
        TraceProcedure(-procWriteIniValue, 1, __LINE__,
                       QStringLiteral("Invalid section or key name for %1").arg(file));
        return false;
    }
    const QString path = ResolveIniPath(file);
    IniText text;
    const bool existed = QFile::exists(path);
    // A missing file is fine and starts out empty. One that exists but cannot be read must stop
    // here, or the save below would replace its content with the new line alone.
    if (existed && !readIniText(path, text)) {
        TraceProcedure(-procWriteIniValue, 2, __LINE__, QStringLiteral("Cannot read ") + path);
        return false;
    }

    // The value is written as given. Reading trims it and removes one pair of quotes, so a value
    // whose outer blanks matter must be passed in quotes.
    const QString newLine = key.trimmed() + QLatin1Char('=') + value;
    qsizetype first = 0;
    qsizetype end = 0;
    bool changed = false;
    if (findSection(text.lines, section, first, end)) {
        qsizetype found = -1;
        // Stops at the first match, the same line ReadIniValue answers from.
        for (qsizetype i = first + 1; i < end && found < 0; ++i) {
            QString lineKey;
            QString lineValue;
            if (splitKeyLine(text.lines.at(i), lineKey, lineValue) && sameName(lineKey, key))
                found = i;
        }
        if (found >= 0 && value.isEmpty()) {
            text.lines.removeAt(found);
            changed = true;
        } else if (found >= 0) {
            text.lines[found] = newLine;
            changed = true;
        } else if (!value.isEmpty()) {
            // After the section's last non-blank line, so a blank line before the next
            // section stays where it was.
            qsizetype at = end;
            // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, at
            // moves from 3 to 2. It stops right below the header when the section holds only blank
            // lines.
            while (at - 1 > first && text.lines.at(at - 1).trimmed().isEmpty())
                --at;
            text.lines.insert(at, newLine);
            changed = true;
        }
    } else if (!value.isEmpty()) {
        text.lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << newLine;
        changed = true;
    }
    // Removing a key that is not there succeeds without touching the disk, so no file is created
    // for it.
    if (!changed)
        return true;

    // Writes to a temporary file that takes the place of the old one only in commit(); when that
    // fails, the old file is still whole.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        TraceProcedure(-procWriteIniValue, 3, __LINE__, QStringLiteral("Cannot write ") + path);
        return false;
    }
    QString all = text.lines.join(text.lineBreak);
    // A file that had no break after its last line stays that way, and one left without lines
    // becomes empty.
    if (!text.lines.isEmpty() && (text.endsWithBreak || !existed))
        all += text.lineBreak;
    // Put in front as raw bytes. A file in the ANSI code page never has the mark and gets none
    // when it turns into UTF-8.
    QByteArray bytes = text.hadBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += encodedText(text, all);
    out.write(bytes);
    // The result of write is not checked above because commit() also fails after an earlier write
    // error.
    if (!out.commit()) {
        TraceProcedure(-procWriteIniValue, 4, __LINE__, QStringLiteral("Cannot write ") + path);
        return false;
    }
    return true;
}
