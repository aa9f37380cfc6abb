#pragma once

#include <QString>

struct PreferenceValues;
class PreferenceStore;

// The save of the preferences dialog: the values its controls hold go to the stores one key at a
// time, in a fixed order and without a transaction, and the program then takes the stored
// values. A key that cannot be written does not stop the keys after it; an unexpected error
// ends that part of the save at its key (the keys before it stay stored) and is reported
// through the trace. Status results: 1 every key written, -3 a key could not be written, -4 an
// unexpected error ended a part.
namespace PreferencesSave {

// False, after telling the user why, when the values may not be saved: the texts for checked
// and unchecked boxes are the same, or the snooze time does not fit. Nothing is written.
bool MayBeSaved(const PreferenceValues &values);

// The save of values that MayBeSaved accepted: the global preferences for a user who may change
// system settings, then the personal ones for every user (also after a failure among the
// global ones). The worse status of the two parts.
int SavePreferences(PreferenceValues &values, PreferenceStore &store);

// The global preferences and the system values of the branch "Pref" (keys 1 to 30), then the
// stored settings read back, then the next automatic backup time and user (keys 31 and 32).
// Empty texts for checked and unchecked boxes become "Yes" and "No" (trimmed first), an empty
// general text "General"; `values` keeps them so.
int SaveGlobalPreferences(PreferenceValues &values, PreferenceStore &store);

// The current user's preferences, the start-up values of the branch "Pref" and the autostart
// entry; then the user's preferences and the start-up environment read back, and the remembered
// login name and password kept or cleared by the remember flags. The global
// reqPasswordOnStartUp is written back only for a user who may change system settings.
int SaveUserPreferences(const PreferenceValues &values, PreferenceStore &store);

// True when the texts for checked and unchecked boxes are the same, trimmed and without regard
// to case (two empty texts included).
bool DisplayTextsCollide(const QString &textForYes, const QString &textForNo);

// The stored clean-up rule: "0" for the progressive clean-up, else the number the days text
// begins with (none: 0) raised to 1 and lowered to 9999.
QString CleanupDaysValue(bool progressive, const QString &daysText);

// The stored snooze minutes: the number the text begins with, raised to 1 and rounded to a
// whole number (halves to the even one); "" when it does not fit in 32 bits.
QString SnoozeMinutesValue(const QString &text);

// The next automatic backup time (yyyymmddhhnnss): the last backup time shifted by the interval
// in minutes, or `now` when that is earlier or there was no valid last backup.
qint64 NextBackupTime(qint64 lastBackupTime, int intervalMinutes, qint64 now);

} // namespace PreferencesSave
