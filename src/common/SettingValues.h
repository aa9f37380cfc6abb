#pragma once

#include "common/superCollection.h"

#include <QString>

// Settings read from stored rows (key, value text) as the preference loaders read them: the
// value of the first entry whose key equals the key exactly (with case), or the default,
// converted by the setting's kind. The rows are not copied.
class SettingValues
{
public:
    explicit SettingValues(const superCollection &rows) : m_rows(rows) {}

    // The stored text unchanged.
    QString text(const QString &key, const QString &defaultValue) const;
    // The number the text begins with, rounded to the nearest whole number (halves to even); 0
    // when it begins with none or does not fit.
    int whole(const QString &key, int defaultValue) const;
    qint64 whole64(const QString &key, qint64 defaultValue) const;
    // On exactly when the number the text begins with is above 0: "1" and "2" are on; "0", "-1",
    // "True" and "" are off.
    bool onOff(const QString &key, bool defaultValue) const;

private:
    const superCollection &m_rows;
};
