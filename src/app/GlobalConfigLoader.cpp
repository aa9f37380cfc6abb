/*
 * Copies stored settings into the process-wide holders, from two sources: the global preference
 * rows of the database and the registry preferences. Each value is looked up by key name with a
 * default beside it, so a missing entry still gives a defined setting. Some values go straight
 * into globalConfig(), while the displayed texts and date settings are gathered in local copies
 * and handed over whole. The database loader finishes with the current user, whose preferences
 * build on the global ones.
 */
#include "app/GlobalConfigLoader.h"

#include "common/ErrorReporter.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/NumberHelpers.h"
#include "common/SettingValues.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "common/superCollection.h"
#include "data/connection/BackupSettings.h"
#include "data/model/ConfigRows.h"
#include "data/model/dbDatabase.h"
#include "system/Registry.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"
#include "values/DisplayedTexts.h"

#include <cmath>

namespace {

enum : int { procLoadGlobalConfig = 2142, procLoadRegistryPrefs = 2143 };

// The stored automatic backup modes 0 off, 1 at start, 2 periodic as their internal codes; a
// mode the program never writes is off.
int backupModeCode(int storedMode)
{
    // A fresh database without a stored mode reaches this with the caller's default 1 and so gets
    // 33; a stored 7 falls to the default branch and gives 0.
    switch (storedMode) {
    case 1: return 33;
    case 2: return 34;
    default: return 0;
    }
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

void LoadGlobalConfig()
{
    TraceProcedure(procLoadGlobalConfig);
    superCollection rows;
    // Leaving here, before the first assignment, is what keeps the previous settings intact when
    // the read fails.
    if (!ConfigRows::ReadAll(0, &rows, procLoadGlobalConfig))
        return;
    const SettingValues stored(rows);

    GlobalConfig &g = globalConfig();
    g.maxRecordsPerPage = stored.whole(key("maxRecordsPerPage"), 100);
    g.maxGuideItemCount = stored.whole(key("maxGuideItemCount"), 200);
    g.formLabelAlignment = stored.whole(key("formLabelAlignment"), 3);
    g.msgReadKeepMin = stored.whole(key("msgReadKeepMin"), 52560000);
    g.msgUnreadExpireMin = stored.whole(key("msgUnreadExpireMin"), 52560000);
    g.devMessagesDisplay = stored.onOff(key("devMessagesDisplay"), true);
    setSysSendBugReports(stored.onOff(key("sysSendBugReports"), true));
    g.sysRecalcGlobal = stored.onOff(key("sysRecalcGlobal"), true);
    g.sysRecalcGridData = stored.onOff(key("sysRecalcGridData"), true);

    // A default-constructed DisplayedTexts supplies the fallback wording, so the defaults are not
    // spelled out a second time here.
    const DisplayedTexts builtIn;
    DisplayedTexts texts;
    texts.displayedTextForActive = stored.text(key("displayedTextForActive"), builtIn.displayedTextForActive);
    texts.displayedTextForInActive = stored.text(key("displayedTextForInActive"), builtIn.displayedTextForInActive);
    texts.displayedTextForProtected =
        stored.text(key("displayedTextForProtected"), builtIn.displayedTextForProtected);
    texts.displayedTextForDiscarded =
        stored.text(key("displayedTextForDiscarded"), builtIn.displayedTextForDiscarded);
    texts.displayedTextForTrue = stored.text(key("displayedTextForTrue"), builtIn.displayedTextForTrue);
    texts.displayedTextForFalse = stored.text(key("displayedTextForFalse"), builtIn.displayedTextForFalse);
    texts.displayedTextForGeneral = stored.text(key("displayedTextForGeneral"), builtIn.displayedTextForGeneral);
    // The texts are handed over in one call once all seven are read, so no mix of old and new
    // texts is ever set.
    setDisplayedTexts(texts);

    g.copyIncludeHeaders = stored.onOff(key("copyIncludeHeaders"), true);
    g.copySkipEmptyFields = stored.onOff(key("copySkipEmptyFields"), false);
    g.copyUseQuotes = stored.onOff(key("copyUseQuotes"), true);
    g.copyFieldSeperator = stored.text(key("copyFieldSeperator"), QStringLiteral("\t"));
    g.copyRecordSeperator = stored.text(key("copyRecordSeperator"), QStringLiteral("\r\n"));
    g.copyHeaderSeperator = stored.text(key("copyHeaderSeperator"), QStringLiteral("\t"));
    g.copyUseDisplayFormat = stored.onOff(key("copyUseDisplayFormat"), true);

    // The date keys default to the locale's settings.
    const DateSettings fromLocale = DateSettings::fromLocale(localeValues());
    // Starts from the settings in force, not from the locale, so that members not assigned below
    // keep their present values. The locale only supplies the defaults for missing keys.
    DateSettings dates = dateSettings();
    dates.dateDisplayFormatLong = stored.text(key("dateDisplayFormatLong"), fromLocale.dateDisplayFormatLong);
    dates.dateDisplayOrder = stored.text(key("dateDisplayOrder"), fromLocale.dateDisplayOrder);

    g.barcodeColumnID = stored.whole(key("barcodeColumnID"), 0);
    g.dbAutoBackupMode = backupModeCode(stored.whole(key("dbAutoBackupMode"), 1));
    g.dbAutoBackupInterval = stored.whole(key("dbAutoBackupInterval"), 1440);
    setDbAutoBackupDeleteAfter(stored.whole(key("dbAutoBackupDeleteAfter"), 0));
    g.dbAutoBackupLastTime = stored.whole64(key("dbAutoBackupLastTime"), 0);
    g.dbAutoBackupNextTime = stored.whole64(key("dbAutoBackupNextTime"), 0);
    g.dbAutoBackupUserID = stored.whole(key("dbAutoBackupUserID"), 0);
    dates.timeDisplayFormat12Hour = stored.onOff(key("timeDisplayFormat12Hour"), fromLocale.timeDisplayFormat12Hour);
    dates.firstDayOfWeek = stored.whole(key("firstDayOfWeek"), fromLocale.firstDayOfWeek);
    g.workingHourStartsAt = stored.whole(key("workingHourStartsAt"), 600);

    // Needs the dateDisplayOrder read above, so it must stay below that line; the pattern is
    // derived and has no key of its own here.
    dates.numericDatePattern = BuildNumericDatePattern(dates.dateDisplayOrder, localeValues().localeDateSeparator);
    // Until this call the new date values exist only in the local copy; a date key read after it
    // would be lost.
    setDateSettings(dates);

    // Read on its own and as a word: "1", "true", "yes" and the like are on.
    g.reqPasswordOnStartUp =
        ParseBoolean(currentDatabase().ReadGlobalPrefFromDB(key("reqPasswordOnStartUp"), QStringLiteral("0")));

    // Has to follow the global assignments, because user preferences without a value of their own
    // can fall back on what was just loaded.
    currentUser().ReloadUserPreferences();
    currentUser().updateUserOnlineStatusOnDB();
}

void LoadRegistryPrefs()
{
    TraceProcedure(procLoadRegistryPrefs);
    // Without a stored folder the backup settings use the data root's "backup/" folder.
    setDbBackupFolder(GetPrefSetting(key("dbBackupFolder")));
    // The stored text is turned into a number and rounded to a whole one; in the default rounding
    // mode halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    const double style = std::nearbyint(LeadingNumber(GetPrefSetting(key("toolbarButtonStyle"), QStringLiteral("4"))));
    // The range is tested while the value is still a double, since converting one that does not
    // fit an int is undefined. A stored 40000 lies outside the range and gives 4, and so would a
    // NaN, which fails both comparisons.
    globalConfig().toolbarButtonStyle = style >= -32768 && style <= 32767 ? int(style) : 4;
    globalConfig().showSplashOnStartUp = ParseBoolean(GetPrefSetting(key("showSplashOnStartUp"), QStringLiteral("1")));
}
