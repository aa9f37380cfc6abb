#include "UserLocale.h"

UserLocale::UserLocale(const QString &name)
    : m_values(localeValues()), m_dates(dateSettings())
{
    const QLocale locale(name);
    const LocaleValues values = ReadLocaleValues(locale);
    setLocaleValues(values);
    setDateSettings(DateSettings::fromLocale(values));
    QLocale::setDefault(locale);
}

UserLocale::~UserLocale()
{
    setLocaleValues(m_values);
    setDateSettings(m_dates);
    QLocale::setDefault(m_default);
}
