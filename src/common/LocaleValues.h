#pragma once

#include <QString>

class QLocale;

// The user's locale as the program reads it once at start-up. Everything that formats or
// parses numbers and dates reads these values, never QLocale directly, so that tests can set
// them explicitly and no result depends on the machine's locale.
struct LocaleValues {
    QString localeDecimal = QStringLiteral(".");
    QString localeThousands = QStringLiteral(",");
    QString localeListSeparator = QStringLiteral(",");
    QString localeLongDate = QStringLiteral("dddd, mmmm dd, yyyy");  // pattern tokens of the date formatter
    QString localeShortDate = QStringLiteral("m/d/yyyy");
    QString localeDateSeparator = QStringLiteral("/");
    QString localeDateOrder = QStringLiteral("MDY");                 // "MDY", "DMY" or "YMD"
    bool locale12Hour = true;
    int localeFirstDayOfWeek = 1;                                    // 1 Sunday ... 7 Saturday
    bool bUseInches = false;                                         // U.S. measurement system
    int interfaceCharset = 0;                                        // 162 = Turkish casing and folding
    QString localeCollation;                                         // the locale texts sort by ("de_DE"); "" the common order
};

// The process-wide locale values.
LocaleValues &localeValues();
void setLocaleValues(const LocaleValues &values);

// The values of a locale (QLocale::system() at start-up). interfaceCharset is 162 for
// Turkish and 0 otherwise; an override from startup.ini is applied by the caller. The
// collation locale is the locale's own, or the system's collation locale (LC_COLLATE).
LocaleValues ReadLocaleValues(const QLocale &locale);

// A Qt date or time format turned into the date formatter's tokens (d dd ddd dddd, m mm mmm
// mmmm, yy yyyy, h hh, n nn, s ss, " am/pm" at the end); quoted literals are kept in double
// quotes, other characters are copied.
QString ConvertLocaleDatePattern(const QString &qtFormat);

// The date order of a Qt date format: "MDY", "DMY" or "YMD".
QString LocaleDateOrderOf(const QString &qtFormat);

// Locale information codes of GetLocaleValue.
enum LocaleValueCode : int {
    lvListSeparator = 12,
    lvMeasurement = 13,        // "0" metric, "1" U.S.
    lvDecimal = 14,
    lvThousands = 15,
    lvDateSeparator = 29,
    lvShortDate = 31,
    lvLongDate = 32,
    lvLongDateOrder = 34,      // "0" MDY, "1" DMY, "2" YMD
    lvTimeFormat = 35,         // "0" 12-hour, "1" 24-hour
    lvFirstDayOfWeek = 4108    // "0" Monday ... "6" Sunday
};

// One value of the user's locale as text (the codes above; "" for any other code).
QString GetLocaleValue(int code);
// The same, of a given locale.
QString GetLocaleValue(int code, const QLocale &locale);
