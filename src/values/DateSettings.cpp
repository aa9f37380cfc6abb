/*
 * Keeps one process-wide set of date settings in an optional that stays empty until the first read
 * or write. A read that comes first derives the set from the locale; a write replaces the whole
 * set, so after an early write the locale is not consulted here.
 */
#include "values/DateSettings.h"

#include "common/LocaleValues.h"

#include <optional>

namespace {
std::optional<DateSettings> current;
}

DateSettings DateSettings::fromLocale(const LocaleValues &locale)
{
    DateSettings s;
    s.systemLongDatePattern = locale.localeLongDate;
    s.dateDisplayFormatLong = locale.localeLongDate;
    s.dateDisplayOrder = locale.localeDateOrder;
    s.timeDisplayFormat12Hour = locale.locale12Hour;
    s.numericDatePattern = BuildNumericDatePattern(locale.localeDateOrder, locale.localeDateSeparator);
    s.firstDayOfWeek = locale.localeFirstDayOfWeek;
    return s;
}

QString BuildNumericDatePattern(const QString &dateOrder, const QString &separator)
{
    if (dateOrder == QLatin1String("MDY"))
        return QStringLiteral("mm") + separator + QStringLiteral("dd") + separator + QStringLiteral("yyyy");
    if (dateOrder == QLatin1String("YMD"))
        return QStringLiteral("yyyy") + separator + QStringLiteral("mm") + separator + QStringLiteral("dd");
    // An empty order ends here too; with "." as separator it gives "dd.mm.yyyy".
    return QStringLiteral("dd") + separator + QStringLiteral("mm") + separator + QStringLiteral("yyyy");
}

DateSettings &dateSettings()
{
    if (!current)
        current = DateSettings::fromLocale(localeValues());
    return *current;
}

void setDateSettings(const DateSettings &settings)
{
    current = settings;
}
