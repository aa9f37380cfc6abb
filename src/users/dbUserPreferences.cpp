// The personal preferences of dbUser: KS_sysConfig rows whose owner is the account.

#include "users/dbUser.h"

#include "common/CollectionHelpers.h"
#include "common/GlobalConfig.h"
#include "common/SettingValues.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "common/superCollection.h"
#include "data/model/ConfigRows.h"
#include "system/NotificationSound.h"
#include "users/CurrentUser.h"
#include "users/UserPreferencesHook.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <cmath>

namespace {

enum : int {
    procWriteUserPrefToDB = 9104,
    procReadUserPrefFromDB = 9105,
    procReloadUserPreferences = 9106
};

constexpr int largeSampleFont = 4;

// The large sample font as the system resolves it (the family the preferences dialog can select
// among the installed ones) and its size read as a whole number like any stored size.
QString defaultDataFontName()
{
    const QFont font = FontForSizeCode(largeSampleFont);
    return QGuiApplication::instance() ? QFontInfo(font).family() : font.family();
}

int defaultDataFontSize()
{
    return int(std::nearbyint(FontForSizeCode(largeSampleFont).pointSizeF()));
}

} // namespace

int dbUser::WriteUserPrefToDB(const QString &sConfName, const QVariant &vConfValue)
{
    TraceProcedure(procWriteUserPrefToDB);
    if (ID < 1) {
        // Owner 0 holds the global preferences.
        TraceProcedure(-procWriteUserPrefToDB, 5, __LINE__, QStringLiteral("The user account is not stored"));
        return -1;
    }
    return ConfigRows::Write(ID, sConfName, vConfValue, procWriteUserPrefToDB);
}

QString dbUser::ReadUserPrefFromDB(const QString &sConfName, const QString &sDefaultValue)
{
    TraceProcedure(procReadUserPrefFromDB);
    if (ID < 1)
        return sDefaultValue;
    return ConfigRows::Read(ID, sConfName, sDefaultValue, procReadUserPrefFromDB);
}

void dbUser::ReloadUserPreferences()
{
    TraceProcedure(procReloadUserPreferences);
    // An account not stored has no rows of its own (owner 0 holds the global preferences).
    superCollection rows;
    if (ID >= 1 && !ConfigRows::ReadAll(ID, &rows, procReloadUserPreferences))
        return;

    const SettingValues stored(rows);
    prefMinToTrayOnMinimize = stored.onOff(QStringLiteral("sendToTrayOnMinimize"), false);
    prefMinToTrayOnExit = stored.onOff(QStringLiteral("sendToTrayOnExit"), true);
    prefMsgDefRecipients =
        SplitToCollection(stored.text(QStringLiteral("msgDefRecipients"), QString()), QStringLiteral(","));
    prefMsgDefExpireTime = stored.whole(QStringLiteral("msgDefExpireTime"), globalConfig().msgUnreadExpireMin);
    prefAlrDefaultSnoozeMin = stored.whole(QStringLiteral("alrDefaultSnoozeMin"), 10);
    prefOnlineStatus = stored.whole(QStringLiteral("onlineStatus"), 1);
    prefSystemSounds = stored.whole(QStringLiteral("playSystemSounds"), 1);
    prefDefaultTableID = stored.whole(QStringLiteral("defaultTableID"), 0);
    prefMouseSensQuickTips = stored.onOff(QStringLiteral("autoFireQuickTips"), true);
    prefNewTabForNewDT = stored.onOff(QStringLiteral("newTabForNewDT"), true);
    prefNewWinForNewDW = stored.onOff(QStringLiteral("newWinForNewDW"), true);
    prefUseCustomFont = stored.onOff(QStringLiteral("useCustomDataDisplayFont"), false);
    prefDataFontName = stored.text(QStringLiteral("dataDisplayFontName"), defaultDataFontName());
    prefDataFontSize = stored.whole(QStringLiteral("dataDisplayFontSize"), defaultDataFontSize());
    // The main window and the catalog tree keep fixed colours, whatever is stored.
    prefBackColorMainWindow = systemButtonFaceColour;
    prefBackColorCatalogTree = whiteColour;
    prefBackColorDataPanel = stored.whole(QStringLiteral("backColorDataPanel"), dbUser::defaultDataPanelColour);
    prefBackColorDataInput = stored.whole(QStringLiteral("backColorDataInput"), systemButtonFaceColour);

    // The look always follows the logged-on user.
    setSystemSoundLevel(currentUser().prefSystemSounds);
    RunPreferencesAppliedHook(currentUser());
}
