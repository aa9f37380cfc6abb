#pragma once

#include <QString>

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
};

// The process-wide locale values.
LocaleValues &localeValues();
void setLocaleValues(const LocaleValues &values);
