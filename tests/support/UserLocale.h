#pragma once

#include "common/LocaleValues.h"
#include "values/DateSettings.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

// The user's locale for the length of a test: what the program reads at start under that system
// locale ("C", "de_DE", "fr_FR", "tr_TR"): the locale values, the date settings that follow from
// them (the preferences' defaults), Qt's default locale and the C library's locale (its UTF-8
// form, as a program started under it takes on). The ones before come back at the end.
class UserLocale
{
public:
    explicit UserLocale(const QString &name);
    ~UserLocale();
    UserLocale(const UserLocale &) = delete;
    UserLocale &operator=(const UserLocale &) = delete;

private:
    LocaleValues m_values;
    DateSettings m_dates;
    QLocale m_default;
    QByteArray m_cLocale;
};
