/*
 * Overwrites the program's shared settings objects with constants, so that code reading them later
 * gets the same values on any host. The locale is built first, because the date settings are
 * derived from it and then partly overridden; environment, configuration, backup settings and
 * displayed texts follow independently. The decimal mark is the one input, and the other two
 * separators follow from it. A separate function finds the fixture folder.
 */
#include "TemplateTestSettings.h"

#include "common/GlobalConfig.h"
#include "common/GlobalConstants.h"
#include "common/ErrorReporter.h"
#include "common/LocaleValues.h"
#include "data/connection/BackupSettings.h"
#include "system/Environment.h"
#include "values/DateSettings.h"
#include "values/DisplayedTexts.h"

#include <QTest>

namespace TemplateTestSettings {

void apply(const QString &decimal)
{
    LocaleValues locale;
    locale.localeDecimal = decimal;
    // A decimal of "," gives "." for thousands and ";" for lists; any other mark gives "," for
    // both. The list separator thus never equals a "," decimal mark.
    locale.localeThousands = decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    locale.localeListSeparator = decimal == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
    locale.localeLongDate = QStringLiteral("dddd, mmmm dd, yyyy");
    locale.localeShortDate = QStringLiteral("m/d/yyyy");
    locale.localeDateSeparator = QStringLiteral("/");
    locale.localeDateOrder = QStringLiteral("MDY");
    locale.locale12Hour = true;
    locale.localeFirstDayOfWeek = 1;
    setLocaleValues(locale);

    // Takes over what the locale supplies before the lines below replace single values. Day order,
    // clock and first weekday end up different from the locale's, so a reader that mixes up the
    // two sources gives a visibly different result.
    DateSettings dates = DateSettings::fromLocale(locale);
    dates.dateDisplayFormatLong = QStringLiteral("dd mmmm yyyy");
    dates.dateDisplayOrder = QStringLiteral("DMY");
    dates.timeDisplayFormat12Hour = false;
    dates.firstDayOfWeek = 2;
    setDateSettings(dates);

    // Bound by reference, so the assignments change the shared object itself; fields not assigned
    // here keep the value they had.
    EnvironmentValues &env = environmentValues();
    env.workAreaRect = QRect(0, 0, 1280, 984);
    env.twipsPerPixel = 15;
    env.initFormPosX = 300;
    env.initFormPosY = 450;
    env.initFormWidth = 15300;
    env.initFormHeight = 9750;
    env.initFormTVWidth = 3000;
    env.initFormMaximized = false;
    env.ShowOneTimeTips = true;
    env.StartWithWindows = false;

    GlobalConfig &config = globalConfig();
    config.workingHourStartsAt = 830;
    config.dbAutoBackupMode = 33;
    config.dbAutoBackupInterval = 60;
    config.dbAutoBackupLastTime = 20240102030405;
    config.dbAutoBackupNextTime = 20240102040405;
    config.maxGuideItemCount = 50;
    config.maxRecordsPerPage = 200;
    config.reqPasswordOnStartUp = true;
    config.sysRecalcGlobal = false;
    config.sysRecalcGridData = true;
    config.devMessagesDisplay = true;
    config.copyFieldSeperator = QStringLiteral("\t");
    config.copyHeaderSeperator = QStringLiteral("\t");
    config.copyRecordSeperator = QStringLiteral("\r\n");
    config.copyIncludeHeaders = true;
    config.copySkipEmptyFields = false;
    config.copyUseQuotes = true;
    config.copyUseDisplayFormat = false;
    config.formLabelAlignment = 1;
    config.toolbarButtonStyle = 4;

    setDbAutoBackupDeleteAfter(30);
    setSysSendBugReports(false);
    // A default-constructed object replaces whatever texts an earlier step had set.
    displayedTexts() = DisplayedTexts();
    globalConstants().programVersion = QStringLiteral("3.3.1");
}

QString fixtureFolder()
{
    // An unset and an empty variable are treated alike: both fall back to Qt's search for the test
    // data.
    const QString source = qEnvironmentVariable("QV_SOURCE_DIR");
    return source.isEmpty() ? QFINDTESTDATA("../fixtures/templates") : source + QStringLiteral("/tests/fixtures/templates");
}

} // namespace TemplateTestSettings
