#pragma once

#include <QString>

struct LocaleValues;

// The date settings of the run: the global date preferences and the patterns derived from the
// locale. Every date and time display reads them here; the preferences loader writes them after
// the login, and tests set them explicitly so that no result depends on the machine.
struct DateSettings {
    QString dateDisplayFormatLong;   // the user's long date pattern (pattern tokens)
    QString dateDisplayOrder;        // "YMD", "DMY" or "MDY"
    bool timeDisplayFormat12Hour = false;
    QString numericDatePattern;      // "dd", "mm", "yyyy" in the display order, with the separator
    QString systemLongDatePattern;   // the locale's long date pattern (pattern tokens)
    QString timeSeparator = QStringLiteral(":");
    int firstDayOfWeek = 1;          // the global preference: 1 Sunday ... 7 Saturday

    // The settings that follow from the locale alone (the preferences' defaults).
    static DateSettings fromLocale(const LocaleValues &locale);
};

// "dd", "mm" and "yyyy" in the order given ("MDY": month, day, year; "YMD": year, month, day;
// anything else: day, month, year), joined by the separator.
QString BuildNumericDatePattern(const QString &dateOrder, const QString &separator);

// The process-wide date settings; filled from localeValues() on first use.
DateSettings &dateSettings();
void setDateSettings(const DateSettings &settings);
