/*
 * Shows numbered hints as message boxes and keeps the dismissed ones in a settings string.
 * ShowOneTimeTip runs a chain of cheap checks, from the settings through the window state to the
 * history and the time of the last hint, then asks through promptInterface() and writes the
 * history back when the box was ticked. The settings store, the window state and the start-up
 * counter come in through hooks held in file-level variables. An empty hook either drops its check
 * or falls back to a default, so the code also works before anything is installed.
 */
#include "common/OneTimeTip.h"

#include "common/Clock.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"

namespace {

constexpr int procShowOneTimeTip = 60103;
constexpr int hintCount = 40;
constexpr int refreshingMarker = 42;
// Serves two waits: the time after program start and the time before the same hint may show again.
constexpr double quietSeconds = 3.0;

std::function<int()> refreshMarkerHook;
std::function<bool()> mainWindowHiddenHook;
std::function<double()> secondsSinceStartHook;
std::function<QString(const QString &, const QString &)> readSettingHook;
std::function<void(const QString &, const QString &)> saveSettingHook;
// 0 matches no hint, since numbers begin at 1, so the repeat check cannot hold back the first
// hint.
int lastShownHint = 0;
double lastShownTick = 0.0;

QString prefSetting(const QString &name, const QString &defaultValue)
{
    return readSettingHook ? readSettingHook(name, defaultValue) : defaultValue;
}

// A stored text that is too short is padded with "0", so that index n - 1 exists for every n up to
// hintCount: a stored "01" becomes 40 characters with only hint 2 seen.
QString history()
{
    QString text = prefSetting(QStringLiteral("OneTimeTipHistory"), QString(hintCount, QLatin1Char('0')));
    if (text.size() < hintCount)
        text += QString(hintCount - text.size(), QLatin1Char('0'));
    return text;
}

// Needs n from 1 to hintCount, which ShowOneTimeTip has checked. The history is read afresh and
// one character is changed, so the marks of other hints are kept; hint 3 sets index 2.
void markHint(int n)
{
    QString text = history();
    text[n - 1] = QLatin1Char('1');
    if (saveSettingHook)
        saveSettingHook(QStringLiteral("OneTimeTipHistory"), text);
}

double secondsSinceStart()
{
    // Until the start-up code installs its counter the program counts as started long ago.
    return secondsSinceStartHook ? secondsSinceStartHook() : 1e9;
}

} // namespace

// Numbers without a case, such as 6 or 12, give an empty text, which ShowOneTimeTip takes as
// nothing to show.
QString OneTimeTipText(int n)
{
    switch (n) {
    case 1:
        return QStringLiteral("The recalculation of computed fields was cancelled.\n"
                              "Filter results, sorting or the data shown may therefore be inaccurate.\n\n"
                              "Automatic recalculation of computed fields can be switched off in the preferences.");
    case 2:
        return QStringLiteral("You have selected a computed field to filter data.\n"
                              "Beware that Quorvel will use the \"cached\" results of computed fields for filtering in case\n"
                              "- The computed field refers to data from another catalog,\n"
                              "- The computed field uses results of other computed fields which refer to data from \n"
                              "another catalog.\n\n"
                              "Remember to click \"Reload\" button to force Quorvel to recalculate all records and update \n"
                              "cache in order to get accurate filtering result.");
    case 3:
        return QStringLiteral("You have included computed field(s) to display or sort records in this view.\n"
                              "Beware that Quorvel will display the \"cached\" results of computed fields which \n"
                              "calculate from sub record data. Cached results may not be up to date at all times.\n\n"
                              "Remember to click \"Reload\" button to force Quorvel to recalculate all records and \n"
                              "update cache in order to get accurate data display.");
    case 4:
        return QStringLiteral("Computed fields whose results may be outdated are shown in yellow.\n"
                              "Click \"Reload\" button to recalculate them.");
    case 5:
        return QStringLiteral("You have closed the catalog explorer.\n"
                              "To open it again, double click or drag the blue vertical bar \n"
                              "on left side of the window.");
    case 9:
        return QStringLiteral("Use this menu to attach a file or a folder link to the field, \n"
                              "to edit, save or delete the stored file, or to pick one from the gallery.");
    case 11:
        return QStringLiteral("You have applied filtering to all of the existing views.\n"
                              "You are recommended to keep or create at least one view without filter attachments.\n"
                              "Otherwise some of the records might possibly be filtered out by all of the views \n"
                              "and become inaccessible!");
    default:
        return QString();
    }
}

void ShowOneTimeTip(int n, bool bAsWarning, bool bMarkOnly)
{
    TraceProcedure(procShowOneTimeTip);
    try {
        // Marking and showing both need this range, because n - 1 indexes the history text.
        if (n < 1 || n > hintCount)
            return;
        // Comes before the other checks, so a hint is recorded even while hints are switched off
        // or the window is hidden.
        if (bMarkOnly) {
            markHint(n);
            return;
        }
        // Only "0", with or without blanks around it, switches hints off; an empty or other value
        // leaves them on.
        if (prefSetting(QStringLiteral("ShowOneTimeTips"), QStringLiteral("1")).trimmed() == QLatin1String("0"))
            return;
        if (refreshMarkerHook && refreshMarkerHook() == refreshingMarker)
            return;
        if (mainWindowHiddenHook && mainWindowHiddenHook())
            return;
        if (secondsSinceStart() < quietSeconds)
            return;
        if (history().at(n - 1) == QLatin1Char('1'))
            return;
        const double now = currentClock().tickSeconds();
        // Holds back the same number only: if hint 4 was closed at tick 100.0, a call at 102.5
        // returns and one at 103.0 goes on.
        if (lastShownHint == n && now - lastShownTick < quietSeconds)
            return;
        const QString text = OneTimeTipText(n);
        // Returning before the last hint is stored keeps an unknown number from replacing it.
        if (text.isEmpty())
            return;

        PromptRequest request;
        request.kind = PromptKind::MessageBox;
        request.message = text;
        request.title = bAsWarning ? QStringLiteral("Warning") : QStringLiteral("Tip");
        request.msgType = bAsWarning ? 1 : 0;
        request.buttonSet = 0;
        request.defaultButton = ibrOk;
        request.checkBoxText = QStringLiteral("Do not show this again");
        request.checkBoxValue = false;
        // Stored before ask(), so a call for the same hint that arrives while the box is open is
        // already held back by the repeat check.
        lastShownHint = n;
        lastShownTick = now;
        const PromptAnswer answer = promptInterface().ask(request);
        // Read again after the answer, so the wait counts from closing the box: one left open for
        // 10 seconds still blocks its hint for 3 more.
        lastShownTick = currentClock().tickSeconds();
        if (answer.checked)
            markHint(n);
    } catch (...) {
        // An error from a hook, the prompt or the saving of the history is traced and not thrown
        // on to the caller.
        TraceProcedure(-procShowOneTimeTip, -1, __LINE__, QStringLiteral("The hint could not be shown"));
    }
}

void setModelRefreshMarkerHook(std::function<int()> hook)
{
    refreshMarkerHook = std::move(hook);
}

void setMainWindowHiddenHook(std::function<bool()> hook)
{
    mainWindowHiddenHook = std::move(hook);
}

void setSecondsSinceStartHook(std::function<double()> hook)
{
    secondsSinceStartHook = std::move(hook);
}

// Either function may be empty: without read every setting takes its default, without save a mark
// is dropped.
void setOneTimeTipSettingsHooks(std::function<QString(const QString &name, const QString &defaultValue)> read,
                                std::function<void(const QString &name, const QString &value)> save)
{
    readSettingHook = std::move(read);
    saveSettingHook = std::move(save);
}

// Only the repeat check starts over; the hooks and the stored history stay as they are.
void resetOneTimeTipState()
{
    lastShownHint = 0;
    lastShownTick = 0.0;
}
