/*
 * Turns the dialog's values into stored texts and writes them through a KeyWriter, which remembers
 * a failure while the later keys still go out. MayBeSaved is meant to run first; SavePreferences
 * then runs the global part before the personal one. Each part writes its keys, has the program
 * read them back, and only then writes what depends on the reloaded state: the next backup time
 * and user in the global part, the remembered login in the personal one. Exceptions are caught
 * inside each part, so a broken global part does not keep the personal part from running.
 */
#include "users/PreferencesSave.h"

#include "common/CollectionHelpers.h"
#include "common/GlobalConfig.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "system/Environment.h"
#include "system/SecretStore.h"
#include "users/CurrentUser.h"
#include "users/PreferenceStore.h"
#include "users/PreferenceValues.h"
#include "users/SettingsReloadHook.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

#include <QCoreApplication>

#include <climits>
#include <cmath>
#include <exception>

namespace PreferencesSave {

namespace {

enum : int { procSaveGlobalPreferences = 1829, procSaveUserPreferences = 1830 };

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Writes key by key and keeps the worst status. A picker without a selected row has no row
// value: its key is left as stored.
class KeyWriter
{
public:
    KeyWriter(PreferenceStore &store, int procNo) : m_store(store), m_procNo(procNo) {}

    void global(const char *key, const QString &value) { note(m_store.WriteGlobalPref(QLatin1String(key), value)); }
    // The argument type decides what a missing value means: an invalid QVariant ends here and
    // writes nothing, while an empty QString takes the overload above and is stored as an empty
    // text.
    void global(const char *key, const QVariant &rowValue)
    {
        if (rowValue.isValid())
            global(key, rowValue.toString());
    }
    void user(const char *key, const QString &value) { note(m_store.WriteUserPref(QLatin1String(key), value)); }
    void user(const char *key, const QVariant &rowValue)
    {
        if (rowValue.isValid())
            user(key, rowValue.toString());
    }
    void pref(const char *name, const QString &value)
    {
        // The failure is traced here because the database writers report their own and this one
        // would otherwise show only in the status.
        if (m_store.SavePref(QLatin1String(name), value) != 1) {
            TraceProcedure(-m_procNo, 75, __LINE__, QStringLiteral("The setting %1 could not be written").arg(QLatin1String(name)));
            m_status = -3;
        }
    }
    void pref(const char *name, const QVariant &rowValue)
    {
        if (rowValue.isValid())
            pref(name, rowValue.toString());
    }
    void note(int status)
    {
        // Nothing sets the status back to 1, so one failed key marks the whole part, however many
        // keys succeed after it.
        if (status != 1)
            m_status = -3;
    }
    int status() const { return m_status; }

private:
    PreferenceStore &m_store;
    int m_procNo;
    int m_status = 1;
};

// The stored backup mode of an internal code: 0 off, 1 at start, 2 periodic; "" for any other.
QString storedBackupMode(const QVariant &code)
{
    // A picker without a selected row counts as 0 here and so stores "0", unlike the pickers
    // handed to KeyWriter as they are. An unknown code gives an empty text, on which the caller
    // leaves the stored mode alone.
    switch (code.isValid() ? code.toInt() : 0) {
    case 0: return QStringLiteral("0");
    case 33: return QStringLiteral("1");
    case 34: return QStringLiteral("2");
    default: return QString();
    }
}

int unexpected(int procNo, int line, const QString &description)
{
    // The negated procedure number sets a report apart from the plain trace made on entering the
    // procedure.
    TraceProcedure(-procNo, 5, line, description);
    return -4;
}

} // namespace

bool DisplayTextsCollide(const QString &textForYes, const QString &textForNo)
{
    return TextEquals(textForYes, textForNo);
}

QString CleanupDaysValue(bool progressive, const QString &daysText)
{
    if (progressive)
        return QStringLiteral("0");
    // "30 days" gives "30", "abc" counts as 0 and is raised to "1", and "20000" is lowered to
    // "9999". Since 1 is the smallest result here, "0" stays reserved for the progressive
    // clean-up.
    const double days = LimitValue(LeadingNumber(daysText), 1.0, 9999.0);
    return QString::number(days, 'g', 15);
}

QString SnoozeMinutesValue(const QString &text)
{
    // The limit comes before the rounding, so 0.4 becomes 1 and not 0. In the default rounding
    // mode 2.5 becomes 2 and 3.5 becomes 4.
    const double minutes = std::nearbyint(LimitValue(LeadingNumber(text), 1.0));
    // Tested before the cast, because converting a double outside the range of the integer type is
    // undefined. Written as a negated comparison, the test also turns away a value that is not a
    // number.
    if (!(minutes <= double(INT_MAX)))
        return QString();
    return QString::number(qint64(minutes));
}

qint64 NextBackupTime(qint64 lastBackupTime, int intervalMinutes, qint64 now)
{
    dateData next;
    qint64 shifted = 0;
    // When the last backup time cannot be read, the shifted time stays 0 and the maximum below
    // falls back to now.
    if (next.SetDateTimeFromDB(QString::number(lastBackupTime), 22)) {
        next.Shift(intervalMinutes, 3);
        shifted = LeadingWholeNumber64(next.GetDBDateTime(22));
    }
    // The digits run from year down to second, so comparing the numbers compares the times. A last
    // backup at 12:00 with an interval of 30 gives 12:30 when it is 12:15, but 13:00 when it is
    // already 13:00.
    return MaxOf(shifted, now);
}

bool MayBeSaved(const PreferenceValues &values)
{
    // The texts as entered: empty ones are filled only by the save.
    if (DisplayTextsCollide(values.textForYes, values.textForNo)) {
        ShowMessageBox(QStringLiteral("Text representations for \"yes\" and \"no\" cannot be same!"), 2, 0,
                       QStringLiteral("Error"));
        return false;
    }
    // Uses the same conversion as the save, so a text accepted here cannot come out empty there.
    if (SnoozeMinutesValue(values.snoozeMinutes).isEmpty()) {
        ShowMessageBox(QStringLiteral("The default snooze time is too large.\nPlease enter a smaller number of minutes."),
                       2, 0, QStringLiteral("Error"));
        return false;
    }
    return true;
}

int SavePreferences(PreferenceValues &values, PreferenceStore &store)
{
    // A user without the right skips the global part, which then counts as 1 and leaves the result
    // to the personal part.
    const int global = currentUser().allowSysSettings ? SaveGlobalPreferences(values, store) : 1;
    const int personal = SaveUserPreferences(values, store);
    // Failures are negative, so the smaller status is the worse one: -3 and 1 give -3, -4 and -3
    // give -4.
    return MinOf(global, personal);
}

int SaveGlobalPreferences(PreferenceValues &values, PreferenceStore &store)
{
    TraceProcedure(procSaveGlobalPreferences);
    KeyWriter write(store, procSaveGlobalPreferences);
    try {
        // Trimming comes before the empty tests, so a text of blanks alone also gets its default.
        // The general text below is not trimmed and keeps its blanks.
        values.textForYes = values.textForYes.trimmed();
        values.textForNo = values.textForNo.trimmed();
        if (values.textForYes.isEmpty())
            values.textForYes = QStringLiteral("Yes");
        if (values.textForNo.isEmpty())
            values.textForNo = QStringLiteral("No");
        if (values.textForGeneral.isEmpty())
            values.textForGeneral = QStringLiteral("General");

        write.global("dateDisplayFormatLong", values.dateDisplayFormatLong);
        write.global("dateDisplayOrder", values.dateDisplayOrder);
        write.global("timeDisplayFormat12Hour", values.timeDisplayFormat12Hour);
        write.global("firstDayOfWeek", values.firstDayOfWeek);
        write.global("formLabelAlignment", values.stickyFieldLabels ? QStringLiteral("3") : QStringLiteral("2"));
        write.global("maxRecordsPerPage", values.maxRecordsPerPage);
        write.global("maxGuideItemCount", values.maxGuideItemCount);
        write.global("msgReadKeepMin", values.msgReadKeepMin);
        write.global("msgUnreadExpireMin", values.msgUnreadExpireMin);
        write.global("devMessagesDisplay", flag(values.devMessagesDisplay));
        write.global("sysRecalcGlobal", flag(values.sysRecalcGlobal));
        write.global("sysRecalcGridData", flag(values.sysRecalcGridData));
        write.global("sysSendBugReports", flag(values.sysSendBugReports));
        // This value goes to the settings branch, not to the database like the keys around it.
        write.pref("toolbarButtonStyle", values.toolbarButtonStyle);
        const QString backupMode = storedBackupMode(values.backupMode);
        if (!backupMode.isEmpty())
            write.global("dbAutoBackupMode", backupMode);
        write.global("dbAutoBackupInterval", values.backupInterval);
        write.global("dbBackupFolder", values.backupFolder);
        // The folder is kept in two places, the database and the settings branch; a change to one
        // write needs the same change to the other.
        write.pref("dbBackupFolder", values.backupFolder);
        write.global("dbAutoBackupDeleteAfter", CleanupDaysValue(values.backupCleanupProgressive, values.backupCleanupDays));
        write.global("displayedTextForTrue", values.textForYes);
        write.global("displayedTextForFalse", values.textForNo);
        write.global("displayedTextForGeneral", values.textForGeneral);
        write.global("copyIncludeHeaders", flag(values.copyIncludeHeaders));
        write.global("copySkipEmptyFields", flag(values.copySkipEmptyFields));
        write.global("copyUseQuotes", flag(values.copyUseQuotes));
        // The separators are passed as texts, so an empty one is stored as empty instead of
        // leaving the old one in place.
        write.global("copyFieldSeperator", values.copyFieldSeperator);
        write.global("copyRecordSeperator", values.copyRecordSeperator);
        write.global("copyHeaderSeperator", values.copyHeaderSeperator);
        write.global("copyUseDisplayFormat", values.copyUseDisplayFormat);
        // No selection is written as "0" here, because KeyWriter would skip an invalid value and
        // the field chosen earlier would stay in force.
        write.global("barcodeColumnID",
                     values.barcodeColumnID.isValid() ? values.barcodeColumnID.toString() : QStringLiteral("0"));

        // The whole program works with the stored values from now on.
        ReloadStoredSettings();

        // The next automatic backup, whatever the backup mode.
        GlobalConfig &config = globalConfig();
        // Reads the last backup time and the interval from the configuration, not from the
        // dialog's values, so it has to follow the reload; before it, the old interval would set
        // the next time.
        config.dbAutoBackupNextTime = NextBackupTime(config.dbAutoBackupLastTime, config.dbAutoBackupInterval,
                                                     LeadingWholeNumber64(GetNowDBDateTime(22)));
        // The user who saves becomes the user of the automatic backup. Both values are set in
        // memory first and then written, so the running program and the database get the same
        // numbers.
        config.dbAutoBackupUserID = currentUser().ID;
        write.global("dbAutoBackupNextTime", QString::number(config.dbAutoBackupNextTime));
        write.global("dbAutoBackupUserID", QString::number(config.dbAutoBackupUserID));
    } catch (const std::exception &error) {
        // Returns -4 in place of the collected status, even if an earlier key had already failed
        // with -3.
        return unexpected(procSaveGlobalPreferences, __LINE__, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return unexpected(procSaveGlobalPreferences, __LINE__, QStringLiteral("Unexpected error"));
    }
    return write.status();
}

int SaveUserPreferences(const PreferenceValues &values, PreferenceStore &store)
{
    TraceProcedure(procSaveUserPreferences);
    KeyWriter write(store, procSaveUserPreferences);
    try {
        write.user("useCustomDataDisplayFont", flag(values.useCustomFont));
        write.user("dataDisplayFontName", values.dataFontName);
        write.user("dataDisplayFontSize", values.dataFontSize);
        write.user("backColorMainWindow", QString::number(values.backColorMainWindow));
        write.user("backColorCatalogTree", QString::number(values.backColorCatalogTree));
        write.user("backColorDataPanel", QString::number(values.backColorDataPanel));
        write.user("backColorDataInput", QString::number(values.backColorDataInput));
        write.user("newTabForNewDT", flag(values.newTabForNewDT));
        write.user("newWinForNewDW", flag(values.newWinForNewDW));
        write.user("autoFireQuickTips", flag(values.mouseSensitiveQuickTips));
        write.user("sendToTrayOnMinimize", flag(values.minToTrayOnMinimize));
        write.user("sendToTrayOnExit", flag(values.minToTrayOnExit));
        write.user("playSystemSounds", values.systemSounds);
        // Empty only for a number too large, which MayBeSaved refuses; a caller that skipped that
        // check keeps the stored minutes.
        const QString snooze = SnoozeMinutesValue(values.snoozeMinutes);
        if (!snooze.isEmpty())
            write.user("alrDefaultSnoozeMin", snooze);
        // As with the barcode field, no selection has to be written as "0" to clear an earlier
        // choice.
        write.user("defaultTableID",
                   values.defaultTableID.isValid() ? values.defaultTableID.toString() : QStringLiteral("0"));
        // A database-wide setting: only a user who may change system settings writes it back.
        if (currentUser().allowSysSettings)
            write.global("reqPasswordOnStartUp", flag(values.requirePassword));
        // These flags must be stored before InitializeEnvironment runs below, since the login name
        // and password are then handled by the flags it provides.
        write.pref("RememberUID", flag(values.rememberUID));
        write.pref("RememberPass", flag(values.rememberPass));
        write.pref("StartWithWindows", flag(values.startWithWindows));
        write.pref("ShowOneTimeTips", flag(values.showOneTimeTips));

        // The autostart entry is set or removed on each save, not just when the flag changed, so
        // it follows the flag and the program's present path. A failure counts in the status but
        // does not stop the steps below.
        if (values.startWithWindows)
            write.note(store.SetRunAtLogon(QCoreApplication::applicationFilePath(), QStringLiteral("/tray")));
        else
            write.note(store.SetRunAtLogon(QString(), QString()));

        currentUser().ReloadUserPreferences();
        InitializeEnvironment();
        // Decided by the environment's flag and not by the dialog's value. When the flag is off,
        // an empty name overwrites the one remembered before.
        write.pref("defaultUser", environmentValues().RememberUID ? currentUser().loginName : QString());
        // A set flag only leaves a remembered password as it is; no password is stored here.
        if (!environmentValues().RememberPass) {
            // The keyring's copy goes too; one that stays locked is told by the removal itself.
            SaveSecretSetting(QStringLiteral("defaultPass"), QString(), QStringLiteral("Pref"), 32);
            write.pref("defaultPass", QString());
        }
    } catch (const std::exception &error) {
        return unexpected(procSaveUserPreferences, __LINE__, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return unexpected(procSaveUserPreferences, __LINE__, QStringLiteral("Unexpected error"));
    }
    return write.status();
}

} // namespace PreferencesSave
