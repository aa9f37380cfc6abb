/*
 * Collects the settings in force as lists of key and text pairs, one list for the operating system
 * and one for the program. Both are built afresh on each call from the global configuration
 * objects, and nothing is cached. Numbers and flags pass through the small helpers below, so they
 * come out in the same form in both lists, while texts are copied as they stand. The only state
 * kept here is the function that tells whether scheduled tasks are enabled, which has to be
 * installed before userValues is called if its answer is to count.
 */
#include "templates/TemplatePreferences.h"

#include "common/GlobalConfig.h"
#include "common/GlobalConstants.h"
#include "common/ErrorReporter.h"
#include "common/LocaleValues.h"
#include "data/connection/BackupSettings.h"
#include "system/Environment.h"
#include "templates/TemplateValueText.h"
#include "values/DateSettings.h"
#include "values/DisplayedTexts.h"

namespace {

// The single place where the function is kept. Being a local static it is constructed at the first
// call, so it can be set at any point of the start-up, and the returned reference lets the setter
// and userValues work on the same object.
std::function<bool()> &scheduledTasksSource()
{
    static std::function<bool()> source;
    return source;
}

QString number(qint64 value)
{
    return QString::number(value);
}

QString flag(bool value)
{
    return TemplateValueText::flag(value);
}

// The character code of a separator's first character (13 for CR LF); empty for an empty one.
QString firstCharacterCode(const QString &separator)
{
    // The emptiness test has to come first, because at(0) is not valid on an empty string. A tab
    // gives "9"; characters after the first are not recorded.
    return separator.isEmpty() ? QString() : number(separator.at(0).unicode());
}

} // namespace

void TemplatePreferences::setScheduledTasksSource(std::function<bool()> source)
{
    // Replaces any earlier source. Setting an empty function brings back the default, under which
    // the tasks count as enabled.
    scheduledTasksSource() = std::move(source);
}

QList<TemplatePreferences::Entry> TemplatePreferences::systemValues()
{
    // The locale part comes from the values of the operating system, not from the program's own
    // date settings, which userValues reports.
    const LocaleValues &locale = localeValues();
    const EnvironmentValues &env = environmentValues();
    const QRect area = env.workAreaRect;
    const int left = area.x();
    const int top = area.y();
    // Computed from position and width because QRect::right() gives the last pixel inside the
    // area: for x 0 and width 1920 this is 1920, while right() would be 1919. The bottom edge
    // follows the same rule.
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    // A scale that is zero or negative is replaced by 15, so the two sizes do not collapse to
    // zero. A work area 1920 pixels wide then gives 1920 * 15 = 28800.
    const int twipsPerPixel = env.twipsPerPixel > 0 ? env.twipsPerPixel : 15;
    // The four edges are written in pixels, but desktopWidth and desktopHeight are in twips, so
    // the width is not simply right minus left.
    return {
        {QStringLiteral("charset"), number(locale.interfaceCharset)},
        {QStringLiteral("firstDayOfWeek"), number(locale.localeFirstDayOfWeek)},
        {QStringLiteral("dateFormatLong"), locale.localeLongDate},
        {QStringLiteral("dateFormatShort"), locale.localeShortDate},
        {QStringLiteral("dateOrder"), locale.localeDateOrder},
        {QStringLiteral("dateSep"), locale.localeDateSeparator},
        {QStringLiteral("decimalMark"), locale.localeDecimal},
        {QStringLiteral("metricsUs"), flag(locale.bUseInches)},
        {QStringLiteral("csvSep"), locale.localeListSeparator},
        {QStringLiteral("thousandMark"), locale.localeThousands},
        {QStringLiteral("use12HourClock"), flag(locale.locale12Hour)},
        {QStringLiteral("desktopLeft"), number(left)},
        {QStringLiteral("desktopRight"), number(right)},
        {QStringLiteral("desktopTop"), number(top)},
        {QStringLiteral("desktopBottom"), number(bottom)},
        {QStringLiteral("desktopWidth"), TemplateValueText::singleNumber(float(right - left) * float(twipsPerPixel))},
        {QStringLiteral("desktopHeight"), TemplateValueText::singleNumber(float(bottom - top) * float(twipsPerPixel))},
        {QStringLiteral("currentVersion"), globalConstants().programVersion},
    };
}

QList<TemplatePreferences::Entry> TemplatePreferences::userValues()
{
    const GlobalConfig &config = globalConfig();
    const DateSettings &dates = dateSettings();
    const EnvironmentValues &env = environmentValues();
    const DisplayedTexts &texts = displayedTexts();
    // An installed source is called anew for each snapshot, so the entry shows the state at that
    // moment.
    const bool scheduledTasks = scheduledTasksSource() ? scheduledTasksSource()() : true;
    // Some keys, such as dateOrder, firstDayOfWeek and use12HourClock, also occur in systemValues
    // with the system's value. The two lists must therefore stay apart; merged by key, one value
    // would hide the other. The short date format is not stored but built from the program's date
    // order and the locale's separator.
    return {
        {QStringLiteral("dateFormatLong"), dates.dateDisplayFormatLong},
        {QStringLiteral("dateFormatShort"),
         BuildNumericDatePattern(dates.dateDisplayOrder, localeValues().localeDateSeparator)},
        {QStringLiteral("dateOrder"), dates.dateDisplayOrder},
        {QStringLiteral("dayStartTime"), number(config.workingHourStartsAt)},
        {QStringLiteral("firstDayOfWeek"), number(dates.firstDayOfWeek)},
        {QStringLiteral("formPosX"), number(env.initFormPosX)},
        {QStringLiteral("formPosY"), number(env.initFormPosY)},
        {QStringLiteral("formWidth"), number(env.initFormWidth)},
        {QStringLiteral("formHeight"), number(env.initFormHeight)},
        {QStringLiteral("formMaximized"), flag(env.initFormMaximized)},
        {QStringLiteral("tvWidth"), number(env.initFormTVWidth)},
        {QStringLiteral("showOneTimeTips"), flag(env.ShowOneTimeTips)},
        {QStringLiteral("bkupMode"), number(config.dbAutoBackupMode)},
        {QStringLiteral("bkupKeepDays"), number(dbAutoBackupDeleteAfter())},
        {QStringLiteral("bkupInterval"), number(config.dbAutoBackupInterval)},
        {QStringLiteral("bkupLastTime"), number(config.dbAutoBackupLastTime)},
        {QStringLiteral("bkupNextTime"), number(config.dbAutoBackupNextTime)},
        {QStringLiteral("maxGuideItems"), number(config.maxGuideItemCount)},
        {QStringLiteral("maxRecPerPage"), number(config.maxRecordsPerPage)},
        {QStringLiteral("startWithWindows"), flag(env.StartWithWindows)},
        {QStringLiteral("requirePassword"), flag(config.reqPasswordOnStartUp)},
        {QStringLiteral("recalculateAllTables"), flag(config.sysRecalcGlobal)},
        {QStringLiteral("recalculateGridData"), flag(config.sysRecalcGridData)},
        {QStringLiteral("autoSendBugReports"), flag(sysSendBugReports())},
        {QStringLiteral("showNotifications"), flag(config.devMessagesDisplay)},
        {QStringLiteral("enableScheduledTasks"), flag(scheduledTasks)},
        {QStringLiteral("copyFieldSep"), firstCharacterCode(config.copyFieldSeperator)},
        {QStringLiteral("copyHeadSep"), firstCharacterCode(config.copyHeaderSeperator)},
        {QStringLiteral("copyRecordSep"), firstCharacterCode(config.copyRecordSeperator)},
        {QStringLiteral("copyIncludeHeaders"), flag(config.copyIncludeHeaders)},
        {QStringLiteral("copySkipEmptyFields"), flag(config.copySkipEmptyFields)},
        {QStringLiteral("copyUseQuotes"), flag(config.copyUseQuotes)},
        {QStringLiteral("copyUseDisplayFormat"), flag(config.copyUseDisplayFormat)},
        {QStringLiteral("formLabelAlign"), number(config.formLabelAlignment)},
        {QStringLiteral("textRepTrue"), texts.displayedTextForTrue},
        {QStringLiteral("textRepFalse"), texts.displayedTextForFalse},
        {QStringLiteral("textRepActive"), texts.displayedTextForActive},
        {QStringLiteral("textRepInactive"), texts.displayedTextForInActive},
        {QStringLiteral("textRepDiscarded"), texts.displayedTextForDiscarded},
        {QStringLiteral("textRepProtected"), texts.displayedTextForProtected},
        {QStringLiteral("textRepGeneral"), texts.displayedTextForGeneral},
        {QStringLiteral("use12HourClock"), flag(dates.timeDisplayFormat12Hour)},
        {QStringLiteral("buttonStyle"), number(config.toolbarButtonStyle)},
    };
}
