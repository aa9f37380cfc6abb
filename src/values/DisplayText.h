#pragma once

#include <QString>

// The date of day, month and year formatted with a date pattern. An empty pattern is replaced
// by the user's long date pattern, also in the caller's variable. "/" in the pattern always
// shows as "/". "" when the parts do not form a date (the caller shows its own message).
QString FormatDateParts(int day, int month, int year, QString &datePattern);
