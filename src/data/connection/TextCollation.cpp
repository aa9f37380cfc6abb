#include "data/connection/TextCollation.h"

#include "common/ListCollation.h"
#include "common/LocaleValues.h"


#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const QLatin1String localPrefix("QVSORT_");
const QLatin1String commonOrder("root");

// A collator of a language's rules that ignores the case of letters (the secondary strength:
// letters and their accents count, their case does not); nullptr where ICU opens none.
UCollator *openCollator(const QString &language)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(language.toLatin1().constData(), &status);
    if (U_FAILURE(status)) {
        if (collator)
            ucol_close(collator);
        return nullptr;
    }
    ucol_setStrength(collator, UCOL_SECONDARY);
    return collator;
}

// Letters, digits and "_": how ICU names the rules of a language ("de", "zh_Hant").
bool isLanguageName(const QString &name)
{
    if (name.isEmpty() || name.size() > 40)
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
               || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
    });
}

struct CollatorClose {
    void operator()(UCollator *collator) const { ucol_close(collator); }
};
using CollatorHandle = std::shared_ptr<UCollator>;

struct Rules {
    QString language;
    QString localName;
    QString stamp;
    // The collator sort keys are made with (none where ICU opens none: keys are then the
    // texts' own bytes).
    CollatorHandle collator;
};

// The rules ICU sorts a locale's texts by: the locale whose rules they are, and their version.
Rules rulesOf(const QString &locale)
{
    QString language = commonOrder;
    if (UCollator *collator = openCollator(locale)) {
        UErrorCode status = U_ZERO_ERROR;
        const char *actual = ucol_getLocaleByType(collator, ULOC_ACTUAL_LOCALE, &status);
        const QString name = U_SUCCESS(status) && actual ? QString::fromLatin1(actual) : QString();
        if (isLanguageName(name))
            language = name;
        ucol_close(collator);
    }
    UVersionInfo version = {};
    CollatorHandle collator(openCollator(language), CollatorClose());
    if (collator)
        ucol_getVersion(collator.get(), version);
    const QString rulesVersion =
        QString::asprintf("%02X%02X%02X%02X", version[0], version[1], version[2], version[3]);
    UVersionInfo icu = {};
    u_getVersion(icu);
    char icuText[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(icu, icuText);
    return {language, localPrefix + language + QLatin1Char('_') + rulesVersion,
            language + QLatin1Char(' ') + rulesVersion + QStringLiteral(" ICU ") + QString::fromLatin1(icuText),
            collator};
}

// The rules of the user's language, found once for each language asked (a thread of its own).
const Rules &currentRules()
{
    const LocaleValues &values = localeValues();
    const bool turkishCharset = values.interfaceCharset == 162;
    thread_local QString shownLocale;
    thread_local bool shownTurkish = false;
    thread_local Rules rules;
    if (rules.language.isEmpty() || shownLocale != values.localeCollation || shownTurkish != turkishCharset) {
        shownLocale = values.localeCollation;
        shownTurkish = turkishCharset;
        // The windows' alphabetical lists follow the same rules.
        const QString locale = ListCollation::rulesLocale();
        rules = rulesOf(locale.isEmpty() ? QString(commonOrder) : locale);
    }
    return rules;
}

int compareTexts(void *collator, int n1, const void *a, int n2, const void *b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = ucol_strcollUTF8(static_cast<const UCollator *>(collator),
                                                    static_cast<const char *>(a), n1, static_cast<const char *>(b),
                                                    n2, &status);
    if (U_SUCCESS(status))
        return order == UCOL_LESS ? -1 : (order == UCOL_GREATER ? 1 : 0);
    const int bytes = std::memcmp(a, b, size_t(std::min(n1, n2)));
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

void closeCollator(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
}

// Registers a collation of this program that a statement or an index names, by the rules of
// its language; any other name is left unknown.
void registerNamedCollation(void *, sqlite3 *connection, int, const char *name)
{
    const QString language = TextCollation::languageOfLocalName(QString::fromUtf8(name));
    if (language.isEmpty())
        return;
    UCollator *collator = openCollator(language);
    if (!collator)
        return;
    if (sqlite3_create_collation_v2(connection, name, SQLITE_UTF8, collator, compareTexts, closeCollator) != SQLITE_OK)
        ucol_close(collator);
}

// qv_sortkey(text): the key of the text under the rules of now; NULL for NULL.
void sortKeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QByteArray key = TextCollation::sortKey(QStringView(text, bytes / 2));
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

} // namespace

QString TextCollation::language()
{
    return currentRules().language;
}

QString TextCollation::localName()
{
    return currentRules().localName;
}

QString TextCollation::languageOfLocalName(const QString &name)
{
    if (!name.startsWith(localPrefix, Qt::CaseInsensitive))
        return QString();
    const QString rest = name.mid(localPrefix.size());
    const qsizetype mark = rest.lastIndexOf(QLatin1Char('_'));
    if (mark <= 0)
        return QString();
    const QString version = rest.mid(mark + 1);
    const QString language = rest.left(mark);
    bool hex = false;
    version.toUInt(&hex, 16);
    return hex && version.size() == 8 && isLanguageName(language) ? language : QString();
}

bool TextCollation::keepsOrderOf(const QString &collation)
{
    for (const char *sound : {"BINARY", "NOCASE", "RTRIM", "QVNOCASE"}) {
        if (collation.compare(QLatin1String(sound), Qt::CaseInsensitive) == 0)
            return true;
    }
    const QString rules = languageOfLocalName(collation);
    return !rules.isEmpty() && rulesOf(rules).localName.compare(collation, Qt::CaseInsensitive) == 0;
}

QString TextCollation::rulesStamp()
{
    return currentRules().stamp;
}

QByteArray TextCollation::sortKey(QStringView text)
{
    const Rules &rules = currentRules();
    if (!rules.collator) {
        QByteArray bytes = text.toUtf8();
        return bytes.append('\0');
    }
    const auto *chars = reinterpret_cast<const UChar *>(text.utf16());
    const int length = int(text.size());
    QByteArray key(qsizetype(64 + 2 * length), Qt::Uninitialized);
    int needed = ucol_getSortKey(rules.collator.get(), chars, length, reinterpret_cast<uint8_t *>(key.data()),
                                 int(key.size()));
    if (needed > key.size()) {
        key.resize(needed);
        needed = ucol_getSortKey(rules.collator.get(), chars, length, reinterpret_cast<uint8_t *>(key.data()),
                                 int(key.size()));
    }
    if (needed <= 1) {
        QByteArray bytes = text.toUtf8();
        return bytes.append('\0');
    }
    // The key ends with a zero byte, which the comparison of stored keys does not need.
    key.resize(needed - 1);
    return key;
}

bool TextCollation::install(sqlite3 *connection, QString *error)
{
    if (sqlite3_collation_needed(connection, nullptr, registerNamedCollation) == SQLITE_OK
        && sqlite3_create_function_v2(connection, "qv_sortkey", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                                      sortKeyFunction, nullptr, nullptr, nullptr)
               == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(connection));
    return false;
}

QString TextCollation::languageServerName()
{
    const QString rules = language();
    return rules == commonOrder ? commonServerName()
                                : QString(rules).replace(QLatin1Char('_'), QLatin1Char('-')) + QStringLiteral("-x-icu");
}

QString TextCollation::serverName(const QSet<QString> &available)
{
    const QString wanted = languageServerName();
    if (available.contains(wanted))
        return wanted;
    if (available.contains(commonServerName()))
        return commonServerName();
    return QString();
}
