#include "data/connection/TextCollation.h"

#include "common/LocaleValues.h"

#include <QLocale>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstring>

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

struct Rules {
    QString language;
    QString localName;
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
    if (UCollator *rules = openCollator(language)) {
        ucol_getVersion(rules, version);
        ucol_close(rules);
    }
    return {language, localPrefix + language + QLatin1Char('_')
                          + QString::asprintf("%02X%02X%02X%02X", version[0], version[1], version[2], version[3])};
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
        QString locale = values.localeCollation;
        const QLocale::Language spoken = QLocale(locale).language();
        if (turkishCharset)
            locale = QStringLiteral("tr");
        else if (spoken == QLocale::Turkish || spoken == QLocale::Azerbaijani)
            locale = commonOrder;
        rules = rulesOf(locale);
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

bool TextCollation::install(sqlite3 *connection, QString *error)
{
    if (sqlite3_collation_needed(connection, nullptr, registerNamedCollation) == SQLITE_OK)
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
