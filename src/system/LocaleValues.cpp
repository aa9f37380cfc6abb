/*
 * Keeps one set of locale values that callers may change in place.
 */
#include "system/LocaleValues.h"

namespace {
LocaleValues current;
}

LocaleValues &localeValues()
{
    return current;
}

void setLocaleValues(const LocaleValues &values)
{
    current = values;
}
