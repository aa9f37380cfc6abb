/*
 * Compares, re-cases, cleans, pads, splits and escapes text for names, filters, SQL, links and
 * markup. The comparisons and searches fold case by the rules of UpperCaseTR and LowerCaseTR,
 * which ask for the character set on each call, so the same two texts may match under one set and
 * differ under another. Two pieces of state outlive a call: the pointer to the operator caption
 * table, which must be set before IsOperatorAllowed can accept a code, and the set of codes
 * NewUniqueCode has handed out. The functions that catch exceptions report them to the trace and
 * return false or an empty text.
 */
#include "common/TextHelpers.h"

#include "common/AnsiCodec.h"
#include "common/LocaleValues.h"
#include "common/Trace.h"

#include <QRandomGenerator>
#include <QSet>

#include <cmath>

namespace {

// Numbers that identify the procedures in the trace: the positive number is passed on entry, the
// negated one when the procedure fails.
constexpr int procParseBoolean = 60130;
constexpr int procTrimWhitespace = 60131;
constexpr int procIsOperatorAllowed = 60132;
constexpr int procNewUniqueCode = 60133;

const QChar dottedCapitalI(0x0130);
const QChar dotlessSmallI(0x0131);

// Read anew at each call, so a fold key holds only for the character set it was made under: "ID"
// folds to "ıd" under 162 and to "id" otherwise.
bool turkish()
{
    return localeValues().interfaceCharset == 162;
}

bool isAsciiLetterOrDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The Turkish letters folded to ASCII (Ç ç Ğ ğ ı İ Ö ö Ş ş Ü ü).
QChar foldTurkish(QChar ch)
{
    switch (ch.unicode()) {
    case 0x00C7: return QLatin1Char('C');
    case 0x00E7: return QLatin1Char('c');
    case 0x011E: return QLatin1Char('G');
    case 0x011F: return QLatin1Char('g');
    case 0x0131: return QLatin1Char('i');
    case 0x0130: return QLatin1Char('I');
    case 0x00D6: return QLatin1Char('O');
    case 0x00F6: return QLatin1Char('o');
    case 0x015E: return QLatin1Char('S');
    case 0x015F: return QLatin1Char('s');
    case 0x00DC: return QLatin1Char('U');
    case 0x00FC: return QLatin1Char('u');
    default: return ch;
    }
}

// QVariant would write a flag as "true" or "false" in lower case; here it becomes "True" or
// "False", and the padding, null and comparison helpers all see that form.
QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

// Null until setOperatorCaptionsTable is called. The table belongs to the caller and must outlive
// its use here, because IsOperatorAllowed both reads and rewrites it.
QStringList *operatorCaptions = nullptr;

} // namespace

// The null test comes before the conversion because a null of a typed variant, such as a flag,
// would otherwise turn into a text like "False".
QString NullToEmpty(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return valueText(value);
}

// The range test runs first, so position 0, a negative position and one past the end give false
// without touching the text. In "010" position 2 reads index 1 and gives true.
bool OptionFlagAt(const QString &options, int position)
{
    return position >= 1 && position <= options.size() && options.at(position - 1) == QLatin1Char('1');
}

// Chooses the reading by the type the variant holds, not by what it could be converted to. Texts
// are not trimmed, so " yes" is false, and a numeric text other than "1" is false too, although
// the number 2 is true.
bool ParseBoolean(const QVariant &value)
{
    TraceProcedure(procParseBoolean);
    try {
        switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QChar: {
            // A flag of an option string or a number cell, one character or none: only "1" is
            // true, and no other single character lowers to a word of the list.
            if (value.typeId() == QMetaType::QString) {
                const QString *text = static_cast<const QString *>(value.constData());
                if (text->size() <= 1)
                    return text->size() == 1 && text->at(0) == QLatin1Char('1');
            }
            static const QStringList trueWords = {
                QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("ja"),
                QStringLiteral("wahr"), QStringLiteral("evet"), QStringLiteral("doğru"),
                QStringLiteral("DOĞRU"), QStringLiteral("1")};
            return trueWords.contains(LowerCaseTR(value.toString()));
        }
        default:
            // Numbers and all remaining types arrive here. A null is false, and so is a value that
            // does not convert to a number; 0.5 is true and -1 is false.
            if (!value.isValid() || value.isNull())
                return false;
            bool ok = false;
            const double number = value.toDouble(&ok);
            return ok && number > 0;
        }
    } catch (...) {
        TraceProcedure(-procParseBoolean, -1, __LINE__, QStringLiteral("The value is not a flag"));
        return false;
    }
}

namespace {

// Only blanks are trimmed: a tab and a line break are values of their own (separators).
QStringView trimmedBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

// Both sides go through valueText, so the flag true equals the text "TRUE", and an invalid variant
// equals an empty text or one of blanks only.
bool TextEquals(const QVariant &a, const QVariant &b)
{
    return TextFoldKey(valueText(a)) == TextFoldKey(valueText(b));
}

QString TextFoldKey(const QString &text)
{
    return LowerCaseTR(trimmedBlanks(text).toString());
}

// Must give the same answer as comparing TextFoldKey(text) with the key, so a change to the
// folding there has to be made here as well. The key has to be folded already: a key with capital
// letters matches nothing.
bool TextMatchesFoldKey(const QString &text, const QString &foldKey)
{
    const QStringView trimmed = trimmedBlanks(text);
    bool ascii = true;
    // One character outside ASCII is enough to need the full folding, since lower-casing such a
    // character can change the length of the text and make the length test below wrong.
    for (const QChar c : trimmed) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Lower-casing keeps the length of a text of ASCII characters: one of another length cannot
    // match, and needs no folding. Outside the Turkish rules an ASCII text lowers letter by
    // letter, so it is compared in place.
    if (ascii) {
        if (trimmed.size() != foldKey.size())
            return false;
        if (!turkish()) {
            for (qsizetype i = 0; i < trimmed.size(); ++i) {
                char16_t c = trimmed.at(i).unicode();
                if (c >= u'A' && c <= u'Z')
                    c = char16_t(c + (u'a' - u'A'));
                if (c != foldKey.at(i).unicode())
                    return false;
            }
            return true;
        }
    }
    // Reached by texts with non-ASCII characters and, under the Turkish rules, by ASCII texts of
    // the right length, because there "I" lowers to the non-ASCII "ı".
    return LowerCaseTR(trimmed.toString()) == foldKey;
}

// Only the typed side is trimmed, and of all white space rather than blanks alone. A stored name
// that begins or ends with a blank therefore never matches.
bool NameEqualsStored(const QString &typedName, const QString &storedName)
{
    return LowerCaseTR(typedName.trimmed()) == LowerCaseTR(storedName);
}

// Under 162 the two letters are exchanged before toUpper, which by itself would turn both "i" and
// "ı" into "I". With the exchange "ılik" becomes "ILİK".
QString UpperCaseTR(const QString &text)
{
    if (!turkish())
        return text.toUpper();
    QString prepared = text;
    prepared.replace(QLatin1Char('i'), dottedCapitalI);
    prepared.replace(dotlessSmallI, QLatin1Char('I'));
    return prepared.toUpper();
}

// The counterpart of UpperCaseTR: "İ" and "I" are replaced before toLower, which would otherwise
// make a dotted "i" of the plain "I". Under 162 "ILİK" becomes "ılik".
QString LowerCaseTR(const QString &text)
{
    if (!turkish())
        return text.toLower();
    QString prepared = text;
    prepared.replace(dottedCapitalI, QLatin1Char('i'));
    prepared.replace(QLatin1Char('I'), dotlessSmallI);
    return prepared.toLower();
}

// Cases one character at a time and looks at the previous source character to see whether a word
// starts, so "ann.LEE x_y" becomes "Ann.Lee X_Y". Other separators, such as a hyphen or a tab, do
// not start a word.
QString CapitalizeWords(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool startOfWord = true;
    for (const QChar ch : text) {
        out += startOfWord ? UpperCaseTR(QString(ch)) : LowerCaseTR(QString(ch));
        startOfWord = ch == QLatin1Char(' ') || ch == QLatin1Char('.') || ch == QLatin1Char('_');
    }
    return out;
}

QString PluralizeEnglish(const QString &noun)
{
    const int charset = localeValues().interfaceCharset;
    if (charset != 0 && charset != 162)
        return QString();
    const QString word = noun.trimmed();
    if (word.isEmpty())
        return QString();
    // The second test keeps a word without cased letters, such as "123", from counting as upper
    // case. "BOX" gets "ES", while "Box" gets "es".
    const bool allUpper = word == word.toUpper() && word != word.toLower();
    const QString lower = word.toLower();
    auto suffix = [allUpper](const char *s) {
        const QString text = QString::fromLatin1(s);
        return allUpper ? text.toUpper() : text;
    };
    // The endings are tested in order and the first that fits decides. "City" loses its "y" and
    // becomes "Cities", "Key" has a vowel before the "y" and falls through to "Keys", and "Shelf"
    // becomes "Shelves".
    if (lower.endsWith(QLatin1Char('s')) || lower.endsWith(QLatin1Char('x')) || lower.endsWith(QLatin1Char('z'))
        || lower.endsWith(QLatin1String("ch")) || lower.endsWith(QLatin1String("sh")))
        return word + suffix("es");
    if (lower.endsWith(QLatin1Char('y')) && lower.size() >= 2
        && !QStringLiteral("aeiou").contains(lower.at(lower.size() - 2)))
        return word.left(word.size() - 1) + suffix("ies");
    if (lower.endsWith(QLatin1Char('f')))
        return word.left(word.size() - 1) + suffix("ves");
    return word + suffix("s");
}

QString CleanText(const QString &text, const QString &extraAllowed)
{
    const bool fold = turkish();
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // The extra characters are tested before the folding, so a Turkish letter listed there is
        // kept as it is: with "ç" allowed it stays "ç", without it it becomes "c" under 162.
        if (extraAllowed.contains(ch)) {
            out += ch;
            continue;
        }
        if (fold)
            ch = foldTurkish(ch);
        if (isAsciiLetterOrDigit(ch))
            out += ch;
    }
    return out;
}

bool IsAllowedText(const QString &text, bool allowHigh, const QString &extra)
{
    if (text.isEmpty())
        return false;
    const AnsiCodec codec = AnsiCodec::local();
    for (const QChar ch : text) {
        // The cheap tests come first; the code page is asked only about what they leave over, and
        // only with allowHigh. The first character that fits no rule decides the answer.
        if (isAsciiLetterOrDigit(ch) || extra.contains(ch))
            continue;
        if (allowHigh && codec.byteOf(ch) >= 128)
            continue;
        return false;
    }
    return true;
}

// Trims more than trimmedBlanks does, which leaves tabs and line breaks alone. Each character of
// extraChars counts by itself, not as a sequence.
QString TrimWhitespace(const QString &text, const QString &extraChars)
{
    TraceProcedure(procTrimWhitespace);
    try {
        const QString trimmed = QStringLiteral(" \r\n\t") + QChar(0) + extraChars;
        qsizetype first = 0;
        qsizetype last = text.size() - 1;
        while (first <= last && trimmed.contains(text.at(first)))
            ++first;
        while (last >= first && trimmed.contains(text.at(last)))
            --last;
        // For a text made up only of trimmed characters first ends one above last, so the length
        // is 0 and the result is empty: two blanks give first 2 and last 1. An empty text starts
        // out that way.
        return text.mid(first, last - first + 1);
    } catch (...) {
        TraceProcedure(-procTrimWhitespace, -1, __LINE__, QStringLiteral("The text could not be trimmed"));
        return QString();
    }
}

// The value 7 with fill "0" and width 3 becomes "007". An empty fill returns the text unpadded,
// which also keeps fill.at(0) from reading past the end.
QString PadLeft(const QVariant &value, const QString &fill, int width)
{
    const QString text = valueText(value);
    if (fill.isEmpty() || text.size() >= width)
        return text;
    return QString(width - text.size(), fill.at(0)) + text;
}

QString PadRight(const QVariant &value, const QString &fill, int width)
{
    const QString text = valueText(value);
    if (fill.isEmpty() || text.size() >= width)
        return text;
    return text + QString(width - text.size(), fill.at(0));
}

// The copy is made only at the first lone surrogate; a null out means that nothing was replaced.
// Each replacement is one unit for one unit, so the index i fits both text and out.
QString ReplaceUnpairedSurrogates(const QString &text)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        // A high surrogate directly followed by a low one is a whole character, and the extra step
        // skips its second half, which would otherwise be taken for a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (out.isNull())
            out = text;
        out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out.isNull() ? text : out;
}

// Adds no enclosing quotes; the caller puts them around the result. "it's" becomes "it''s".
QString SqlQuote(const QString &text)
{
    // A lone surrogate would reach the engine as a broken character that can swallow the
    // closing quote: it becomes the replacement character first.
    const QString whole = ReplaceUnpairedSurrogates(text);
    if (!whole.contains(QLatin1Char('\'')))
        return whole;
    QString quoted = whole;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

// Builds the result character by character, so an added backslash is never escaped in turn. The
// pattern works only in a LIKE that names the backslash as its escape character.
QString EscapeLikePattern(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QString EscapeAmpersands(const QString &text)
{
    QString out = text;
    // A text that holds "&&" anywhere counts as escaped already, so a second call does not double
    // again: "a & b" becomes "a && b" and then stays so.
    if (!out.contains(QLatin1String("&&")))
        out.replace(QLatin1Char('&'), QLatin1String("&&"));
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return out;
}

int CountTextOccurrences(const QString &text, const QString &search)
{
    // An empty search text would be found at the same place for ever, as the search position moves
    // on by its length.
    if (search.isEmpty())
        return 0;
    const QString haystack = LowerCaseTR(text);
    const QString needle = LowerCaseTR(search);
    int count = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            break;
        ++count;
        // Goes on behind the whole match, so "aa" is counted twice in "aaaa", not three times.
        from = at + needle.size();
    }
    return count;
}

// Any other compType gives false. An empty value is contained in every text, so 9 then accepts
// everything and 11 nothing.
bool TextMatchesCondition(const QString &text, const QString &value, int compType)
{
    const QString haystack = UpperCaseTR(text);
    const QString needle = UpperCaseTR(value);
    switch (compType) {
    case 9:
        return haystack.contains(needle);
    case 11:
        return !haystack.contains(needle);
    case 10: {
        qsizetype from = 0;
        while (true) {
            const qsizetype at = haystack.indexOf(needle, from);
            if (at < 0)
                return false;
            const qsizetype end = at + needle.size();
            const bool startOk = at == 0 || !haystack.at(at - 1).isLetterOrNumber();
            const bool endOk = end >= haystack.size() || !haystack.at(end).isLetterOrNumber();
            if (startOk && endOk)
                return true;
            // Moves on by one character only, so that no later candidate is missed. In "concat
            // cat" the value "cat" is first met at 3, where the "n" before it rules it out, and
            // then at 7, between a blank and the end. Letters and digits belong to a word; an
            // underscore does not.
            from = at + 1;
        }
    }
    default:
        return false;
    }
}

void setOperatorCaptionsTable(QStringList *table)
{
    operatorCaptions = table;
}

// Besides answering, the call leaves the shared caption table worded for dataType, even when the
// answer is false. Captions shown for a field must therefore be read after a call for that field's
// type and before one for another type.
bool IsOperatorAllowed(int code, int dataType, int subType)
{
    TraceProcedure(procIsOperatorAllowed);
    try {
        // Without a table, or for a code outside it or with an empty caption, the call ends here
        // and leaves the table unchanged.
        if (!operatorCaptions || code < 0 || code >= operatorCaptions->size()
            || operatorCaptions->at(code).isEmpty())
            return false;

        // The captions of the relative dates read as days for a date field and as moments
        // for a date-time field.
        static const int rewritten[] = {28, 35, 37, 46, 47};
        static const char *dateCaptions[] = {"is yesterday", "before today", "after today", "is today",
                                             "is tomorrow"};
        static const char *momentCaptions[] = {"within yesterday", "before now", "after now", "within today",
                                               "within tomorrow"};
        for (int i = 0; i < 5; ++i) {
            // The table may be shorter than the highest rewritten index; entries it does not have
            // are passed over. Every data type but 20 gets the moment wording.
            if (rewritten[i] < operatorCaptions->size())
                (*operatorCaptions)[rewritten[i]] =
                    QString::fromLatin1(dataType == 20 ? dateCaptions[i] : momentCaptions[i]);
        }

        auto within = [code](int low, int high) { return code >= low && code <= high; };
        // The narrower list applies to types 20 and 22 alone; other types use the ranges below
        // under subType 28 as well. Code 3, for example, is refused here but allowed for type 20
        // with subType 0.
        if (subType == 28 && (dataType == 20 || dataType == 22)) {
            static const QSet<int> searchCodes = {1, 2, 4, 6, 22, 24, 26, 28, 35, 37, 46, 47, 49, 50, 52, 53, 55, 56};
            return searchCodes.contains(code);
        }
        switch (dataType) {
        case 1:
        case 2:
            return within(1, 11);
        case 10:
        case 11:
        case 21:
            return within(1, 9) || code == 11;
        case 20:
            return within(1, 6) || within(21, 28) || code == 35 || code == 37 || within(46, 57);
        case 22:
            return within(1, 6) || within(21, 32) || code == 35 || code == 37 || within(40, 57);
        default:
            return code == 1 || code == 6;
        }
    } catch (...) {
        TraceProcedure(-procIsOperatorAllowed, -1, __LINE__, QStringLiteral("Comparison code check failed"));
        return false;
    }
}

// In "ab123" a forward search from 1 sets pos to 3, and a backward one from 5 leaves it at 5; both
// return 123. Signs and decimal separators are not read. The returned 0 can also be a "0" in the
// text, and pos stays unchanged when no digit is met.
double ReadNumberAt(const QString &text, int &pos, int direction)
{
    const int step = direction == 2 ? -1 : 1;
    int i = pos;
    while (i >= 1 && i <= text.size() && !text.at(i - 1).isDigit())
        i += step;
    if (i < 1 || i > text.size())
        return 0.0;
    pos = i;
    QString digits;
    while (i >= 1 && i <= text.size() && text.at(i - 1).isDigit()) {
        if (step > 0)
            digits.append(text.at(i - 1));
        else
            digits.prepend(text.at(i - 1));
        i += step;
    }
    return digits.toDouble();
}

// All three arguments are read and written. A full name that is not empty wins and overwrites both
// parts: "A B C" gives "A B" and "C", and a single word becomes the first name with the last name
// cleared.
void SplitFullName(QString &fullName, QString &firstName, QString &lastName)
{
    fullName = fullName.trimmed();
    firstName = firstName.trimmed();
    lastName = lastName.trimmed();
    if (fullName.isEmpty()) {
        // The outer trim removes the blank left over when one of the two parts is empty.
        fullName = (firstName + QLatin1Char(' ') + lastName).trimmed();
        return;
    }
    const qsizetype blank = fullName.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) {
        firstName = fullName;
        lastName.clear();
        return;
    }
    firstName = fullName.left(blank).trimmed();
    lastName = fullName.mid(blank + 1).trimmed();
}

QString MakeLinkTarget(const QString &text, int &filter)
{
    const QString target = text.trimmed();
    if (target.isEmpty())
        return target;
    // The choice is written back to the caller's filter, but only for a text that is not empty.
    // "a@b" sets it to 5 and gives "mailto:a@b".
    if (filter == 0)
        filter = target.contains(QLatin1Char('@')) ? 5 : 6;
    if (filter == 5) {
        if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            return target;
        return QStringLiteral("mailto:") + target;
    }
    if (filter == 6) {
        // A prefix already there, in any casing, is kept and not added twice.
        if (target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            || target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            return target;
        return QStringLiteral("http://") + target;
    }
    return target;
}

QString NewUniqueCode(int length)
{
    TraceProcedure(procNewUniqueCode);
    // Grows with each code for as long as the process runs and is shared by all callers without a
    // lock, so calls must not overlap between threads.
    static QSet<QString> issued;
    if (length <= 0)
        return QString();
    static const char hexDigits[] = "0123456789ABCDEF";
    // The limit ends the search when a short length is used up: length 1 has only 16 codes.
    // Callers must be ready for an empty result.
    for (int attempt = 0; attempt < 256; ++attempt) {
        QString code;
        code.reserve(length);
        quint32 bits = 0;
        int bitsLeft = 0;
        for (int i = 0; i < length; ++i) {
            // One 32-bit draw yields eight characters of four bits each; a code of 10 takes eight
            // from the first draw and two from a second.
            if (bitsLeft < 4) {
                bits = QRandomGenerator::system()->generate();
                bitsLeft = 32;
            }
            code += QLatin1Char(hexDigits[bits & 0xF]);
            bits >>= 4;
            bitsLeft -= 4;
        }
        if (!issued.contains(code)) {
            issued.insert(code);
            return code;
        }
    }
    TraceProcedure(-procNewUniqueCode, -1, __LINE__,
                   QStringLiteral("No unused code of %1 characters is left").arg(length));
    return QString();
}

QString BuildTooltipMarkup(const QString &text, int thickness, qint64 borderColour, qint64 backColour,
                           qint64 textColour, int alignment)
{
    // Red sits in the lowest byte, so the value 255 becomes "#FF0000". Bits above the lowest 24
    // are ignored.
    auto colour = [](qint64 bgr) {
        const int r = int(bgr & 0xFF), g = int((bgr >> 8) & 0xFF), b = int((bgr >> 16) & 0xFF);
        return QStringLiteral("#%1%2%3")
            .arg(r, 2, 16, QLatin1Char('0'))
            .arg(g, 2, 16, QLatin1Char('0'))
            .arg(b, 2, 16, QLatin1Char('0'))
            .toUpper();
    };
    // Both directions start centred; 1 to 4 move the text to one side, 5 to 8 to a corner, and any
    // other value leaves it in the middle.
    QString horizontal = QStringLiteral("center");
    QString vertical = QStringLiteral("center");
    switch (alignment) {
    case 1: vertical = QStringLiteral("top"); break;
    case 2: horizontal = QStringLiteral("left"); break;
    case 3: horizontal = QStringLiteral("right"); break;
    case 4: vertical = QStringLiteral("bottom"); break;
    case 5: horizontal = QStringLiteral("left"); vertical = QStringLiteral("top"); break;
    case 6: horizontal = QStringLiteral("right"); vertical = QStringLiteral("top"); break;
    case 7: horizontal = QStringLiteral("left"); vertical = QStringLiteral("bottom"); break;
    case 8: horizontal = QStringLiteral("right"); vertical = QStringLiteral("bottom"); break;
    default: break;
    }
    QString escaped = text;
    // The ampersand must go first, or those brought in by the later replacements would be escaped
    // again.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char(' '), QLatin1String("&#32;"));

    QString markup = QStringLiteral("<Border Padding='0' BorderThickness='") + QString::number(thickness)
                     + QStringLiteral("' ") + QStringLiteral("BorderBrush='") + colour(borderColour)
                     + QStringLiteral("' ");
    // A negative background colour leaves the attribute out; the border and text colours are
    // written whatever their value.
    if (backColour >= 0)
        markup += QStringLiteral(" Background='") + colour(backColour) + QLatin1Char('\'');
    markup += QStringLiteral(">") + QStringLiteral("<TextBlock Foreground='") + colour(textColour)
              + QStringLiteral("' ") + QStringLiteral("HorizontalAlignment='") + horizontal
              + QStringLiteral("' ") + QStringLiteral("VerticalAlignment='") + vertical + QStringLiteral("'")
              + QStringLiteral(">") + escaped + QStringLiteral("</TextBlock></Border>");
    return markup;
}
