/*
 * Swaps process-wide locale state in the constructor and puts it back in the destructor.
 */
#include "UserLocale.h"

#include <clocale>

// m_default needs no initializer: a default-built QLocale is a copy of the default locale in
// force.
UserLocale::UserLocale(const QString &name)
    : m_values(localeValues()), m_dates(dateSettings())
{
    const QLocale locale(name);
    const LocaleValues values = ReadLocaleValues(locale);
    setLocaleValues(values);
    setDateSettings(DateSettings::fromLocale(values));
    QLocale::setDefault(locale);
    // Copied before the next setlocale call, which may overwrite the returned string.
    m_cLocale = std::setlocale(LC_ALL, nullptr);
    const QByteArray cName = name == QLatin1String("C") ? QByteArray("C") : name.toLatin1() + ".UTF-8";
    std::setlocale(LC_ALL, cName.constData());
}

UserLocale::~UserLocale()
{
    setLocaleValues(m_values);
    setDateSettings(m_dates);
    QLocale::setDefault(m_default);
    std::setlocale(LC_ALL, m_cLocale.constData());
}
