/*
 * Looks a setting up in the rows by key and converts its text; a numeric or on/off default is
 * first written as text, so default and stored value go through the same conversion.
 */
#include "common/SettingValues.h"

#include "common/NumberHelpers.h"

QString SettingValues::text(const QString &key, const QString &defaultValue) const
{
    return m_rows.getItemByKey(key, defaultValue);
}

int SettingValues::whole(const QString &key, int defaultValue) const
{
    return LeadingWholeNumber(text(key, QString::number(defaultValue)));
}

qint64 SettingValues::whole64(const QString &key, qint64 defaultValue) const
{
    return LeadingWholeNumber64(text(key, QString::number(defaultValue)));
}

bool SettingValues::onOff(const QString &key, bool defaultValue) const
{
    return LeadingNumber(text(key, defaultValue ? QStringLiteral("1") : QStringLiteral("0"))) > 0;
}
