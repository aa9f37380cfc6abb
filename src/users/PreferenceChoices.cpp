/*
 * Holds the constant rows of the preferences pickers, looked up by control name. FixedPickers
 * names the pickers to fill, RowsOf builds the rows of one of them in display order, and Fallbacks
 * points into such rows by index. Because a fallback is a position and not a value, inserting or
 * reordering rows in RowsOf can change which choice a picker falls back to. No state is kept: each
 * call builds its list anew.
 */
#include "users/PreferenceChoices.h"

namespace PreferenceChoices {

namespace {

// Text and value come from the same number, so 10000 becomes the text "10000", without digit
// grouping, and the integer 10000.
QList<PreferenceRow> numberRows(const QList<int> &numbers)
{
    QList<PreferenceRow> rows;
    for (int n : numbers)
        rows << PreferenceRow{QString::number(n), n};
    return rows;
}

// These rows carry no value, so only their position or text tells them apart.
QList<PreferenceRow> textRows(const QStringList &texts)
{
    QList<PreferenceRow> rows;
    for (const QString &text : texts)
        rows << PreferenceRow{text, QVariant()};
    return rows;
}

} // namespace

// Each name here has a branch in RowsOf. cmbSystemSounds has one too but is not listed, so whoever
// fills that picker has to ask for it by name.
QStringList FixedPickers()
{
    return {QStringLiteral("cmbDateOrder"),         QStringLiteral("cmbTimeFormat"),
            QStringLiteral("cmbWeekdays"),          QStringLiteral("cmbButtonStyle"),
            QStringLiteral("cmbMaxRecsPerPage"),    QStringLiteral("cmbMaxGuideItemCount"),
            QStringLiteral("cmbKeepReadMsgTime"),   QStringLiteral("cmbUnreadMsgMaxExpireTime"),
            QStringLiteral("cmbCopyFieldSep"),      QStringLiteral("cmbCopyRecordSep"),
            QStringLiteral("cmbCopyHeaderSep"),     QStringLiteral("cmbCopyFormat"),
            QStringLiteral("cmbBackupMode"),        QStringLiteral("cmbBackupInterval"),
            QStringLiteral("cmbBackupFolderType"),  QStringLiteral("cmbBackupCleanup")};
}

// Names are compared exactly, including case. The values are integers for most pickers and strings
// for the date order and the separators, so a stored value has to be compared in the matching
// type.
QList<PreferenceRow> RowsOf(const QString &picker)
{
    const QString newLine = QStringLiteral("\r\n");
    const QString tab = QStringLiteral("\t");
    if (picker == QLatin1String("cmbButtonStyle"))
        return {{QStringLiteral("Small Buttons"), 2}, {QStringLiteral("Large Buttons"), 3},
                {QStringLiteral("Large Buttons with Text"), 4}};
    if (picker == QLatin1String("cmbDateOrder"))
        return {{QStringLiteral("DMY"), QStringLiteral("DMY")}, {QStringLiteral("MDY"), QStringLiteral("MDY")},
                {QStringLiteral("YMD"), QStringLiteral("YMD")}};
    // The value is not the row index: the first row, "12 Hour", saves 1 and the second saves 0.
    if (picker == QLatin1String("cmbTimeFormat"))
        return {{QStringLiteral("12 Hour"), 1}, {QStringLiteral("24 Hour"), 0}};
    // The list starts with Monday, but the numbers count from Sunday as 1, so row 0 saves 2 and
    // the last row saves 1.
    if (picker == QLatin1String("cmbWeekdays"))
        return {{QStringLiteral("Monday"), 2},   {QStringLiteral("Tuesday"), 3}, {QStringLiteral("Wednesday"), 4},
                {QStringLiteral("Thursday"), 5}, {QStringLiteral("Friday"), 6},  {QStringLiteral("Saturday"), 7},
                {QStringLiteral("Sunday"), 1}};
    if (picker == QLatin1String("cmbCopyHeaderSep") || picker == QLatin1String("cmbCopyFieldSep"))
        return {{QStringLiteral("{New Line}"), newLine}, {QStringLiteral("{Tab}"), tab}};
    // "{Double Lines}" is two line ends, four characters in all.
    if (picker == QLatin1String("cmbCopyRecordSep"))
        return {{QStringLiteral("{New Line}"), newLine}, {QStringLiteral("{Double Lines}"), newLine + newLine},
                {QStringLiteral("{Tab}"), tab}};
    if (picker == QLatin1String("cmbCopyFormat"))
        return {{QStringLiteral("As Displayed"), 1}, {QStringLiteral("Standard"), 0}};
    if (picker == QLatin1String("cmbMaxRecsPerPage"))
        return numberRows({20, 50, 100, 200, 500, 1000, 10000});
    if (picker == QLatin1String("cmbMaxGuideItemCount"))
        return numberRows({10, 20, 50, 100, 200, 500, 1000});
    // 52560000 minutes are 100 years of 365 days.
    if (picker == QLatin1String("cmbKeepReadMsgTime"))
        return {{QStringLiteral("Delete immediately"), 0}, {QStringLiteral("1 day"), 1440},
                {QStringLiteral("1 week"), 10080},         {QStringLiteral("1 month"), 43200},
                {QStringLiteral("Keep forever"), 52560000}};
    // Values are minutes, with a month taken as 30 days: 30 x 1440 = 43200.
    if (picker == QLatin1String("cmbUnreadMsgMaxExpireTime"))
        return {{QStringLiteral("1 hour"), 60},    {QStringLiteral("1 day"), 1440},
                {QStringLiteral("1 week"), 10080}, {QStringLiteral("1 month"), 43200},
                {QStringLiteral("Keep forever"), 52560000}};
    // PreferenceRules tests these numbers: 34 enables the interval picker, and 0 hides the backup
    // details and shows the warning.
    if (picker == QLatin1String("cmbBackupMode"))
        return {{QStringLiteral("Auto backup on startup every day"), 33},
                {QStringLiteral("Periodic live backup"), 34},
                {QStringLiteral("Backup disabled"), 0}};
    if (picker == QLatin1String("cmbBackupInterval"))
        return {{QStringLiteral("every 24 hours"), 1440}, {QStringLiteral("every 2 hours"), 120},
                {QStringLiteral("every hour"), 60},        {QStringLiteral("every 15 min."), 15}};
    // The order matters here and in the clean-up picker below: PreferenceRules takes row 1 as the
    // custom folder and as the clean-up by age.
    if (picker == QLatin1String("cmbBackupFolderType"))
        return textRows({QStringLiteral("Default (recommended)"), QStringLiteral("Custom")});
    if (picker == QLatin1String("cmbBackupCleanup"))
        return textRows({QStringLiteral("Progressive (recommended)"), QStringLiteral("Delete files older than..")});
    if (picker == QLatin1String("cmbSystemSounds"))
        return {{QStringLiteral("Play All"), 0}, {QStringLiteral("Notifications only"), 1},
                {QStringLiteral("Silent"), 2}};
    return {};
}

// Indexes count from 0: cmbMaxRecsPerPage falls back to row 2, which is 100, and
// cmbMaxGuideItemCount to row 4, which is 200. The -1 of the two message pickers selects "Keep
// forever". cmbDateFormat has no rows in RowsOf, so its index refers to rows built elsewhere.
QList<std::pair<QString, int>> Fallbacks()
{
    return {{QStringLiteral("cmbDateFormat"), 0},         {QStringLiteral("cmbDateOrder"), 1},
            {QStringLiteral("cmbTimeFormat"), 0},         {QStringLiteral("cmbWeekdays"), 0},
            {QStringLiteral("cmbButtonStyle"), 2},        {QStringLiteral("cmbCopyFormat"), 0},
            {QStringLiteral("cmbMaxRecsPerPage"), 2},     {QStringLiteral("cmbMaxGuideItemCount"), 4},
            {QStringLiteral("cmbKeepReadMsgTime"), -1},   {QStringLiteral("cmbUnreadMsgMaxExpireTime"), -1},
            {QStringLiteral("cmbBackupMode"), 0},         {QStringLiteral("cmbBackupInterval"), 0}};
}

// None of these has an entry in Fallbacks, so typed text that matches no row is not replaced from
// there.
QStringList SeparatorPickers()
{
    return {QStringLiteral("cmbCopyFieldSep"), QStringLiteral("cmbCopyRecordSep"), QStringLiteral("cmbCopyHeaderSep")};
}

} // namespace PreferenceChoices
