/*
 * Supplies what tests of the preferences dialog share: a preference store that logs writes and can
 * be made to fail, helpers that read or plant configuration values, and a fixture that prepares
 * settings, database and user. A write passes through the recording store, which notes it and then
 * hands it to the real PreferenceStore, so tests can check both the order of writes and the stored
 * result. The fixture sets up the program once and resets the settings before each case. A case
 * then calls openAs() before using anything that depends on the database or the current user.
 */
#include "PrefDialogFixture.h"

#include "UsersFixture.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/Clock.h"
#include "common/ToolbarAppearanceHook.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/RunAtLogon.h"
#include "ui/frmSysOptionsGlobal.h"
#include "users/CurrentUser.h"
#include "users/PreferencePages.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include <stdexcept>

using namespace UsersFixture;

// The scope word in front of the key keeps equal names apart, such as dbBackupFolder, which is
// written both as a global value and as a pref. On a forced failure the real store is not called,
// so the old value stays.
int RecordingStore::WriteGlobalPref(const QString &key, const QString &value)
{
    if (!record(QStringLiteral("global ") + key, value))
        return -3;
    return PreferenceStore::WriteGlobalPref(key, value);
}

int RecordingStore::WriteUserPref(const QString &key, const QString &value)
{
    if (!record(QStringLiteral("user ") + key, value))
        return -3;
    return PreferenceStore::WriteUserPref(key, value);
}

// The forced failure returns -1 here, while the two database writers above return -3.
int RecordingStore::SavePref(const QString &name, const QString &value)
{
    if (!record(QStringLiteral("pref ") + name, value))
        return -1;
    return PreferenceStore::SavePref(name, value);
}

// Does not go through record(), so failAt and throwAt have no effect on it. An empty command is
// logged as "run=" with nothing after it; otherwise command and arguments follow, separated by a
// space.
int RecordingStore::SetRunAtLogon(const QString &command, const QString &arguments)
{
    writes << QStringLiteral("run=") + (command.isEmpty() ? QString() : command + QLatin1Char(' ') + arguments);
    return PreferenceStore::SetRunAtLogon(command, arguments);
}

// Keeps the order of the writes and repeats a key that was written twice, so a comparison with an
// expected list also catches extra or misplaced writes.
QStringList RecordingStore::keys() const
{
    QStringList out;
    for (const QString &write : writes)
        out << write.section(QLatin1Char('='), 0, 0);
    return out;
}

QString RecordingStore::valueOf(const QString &key) const
{
    QString found = QStringLiteral("<none>");
    for (const QString &write : writes) {
        if (write.section(QLatin1Char('='), 0, 0) == key)
            found = write.section(QLatin1Char('='), 1);
    }
    return found;
}

bool RecordingStore::record(const QString &key, const QString &value)
{
    // The exception comes before the log entry, so a key that throws does not appear in writes.
    if (key == throwAt)
        throw std::runtime_error("forced failure");
    writes << key + QLatin1Char('=') + value;
    // A key set to fail is logged all the same, so a test can see that the write was tried.
    return key != failAt;
}

namespace PrefTest {
const QStringList forgotten = {QStringLiteral("pref defaultUser"), QStringLiteral("pref defaultPass")};

// Entries are spelled with the scope word that record() receives, so they can be compared directly
// with keys().
const QStringList globalKeys = {
    QStringLiteral("global dateDisplayFormatLong"),   QStringLiteral("global dateDisplayOrder"),
    QStringLiteral("global timeDisplayFormat12Hour"), QStringLiteral("global firstDayOfWeek"),
    QStringLiteral("global formLabelAlignment"),      QStringLiteral("global maxRecordsPerPage"),
    QStringLiteral("global maxGuideItemCount"),       QStringLiteral("global msgReadKeepMin"),
    QStringLiteral("global msgUnreadExpireMin"),      QStringLiteral("global devMessagesDisplay"),
    QStringLiteral("global sysRecalcGlobal"),         QStringLiteral("global sysRecalcGridData"),
    QStringLiteral("global sysSendBugReports"),       QStringLiteral("pref toolbarButtonStyle"),
    QStringLiteral("global dbAutoBackupMode"),        QStringLiteral("global dbAutoBackupInterval"),
    QStringLiteral("global dbBackupFolder"),          QStringLiteral("pref dbBackupFolder"),
    QStringLiteral("global dbAutoBackupDeleteAfter"), QStringLiteral("global displayedTextForTrue"),
    QStringLiteral("global displayedTextForFalse"),   QStringLiteral("global displayedTextForGeneral"),
    QStringLiteral("global copyIncludeHeaders"),      QStringLiteral("global copySkipEmptyFields"),
    QStringLiteral("global copyUseQuotes"),           QStringLiteral("global copyFieldSeperator"),
    QStringLiteral("global copyRecordSeperator"),     QStringLiteral("global copyHeaderSeperator"),
    QStringLiteral("global copyUseDisplayFormat"),    QStringLiteral("global barcodeColumnID"),
    QStringLiteral("global dbAutoBackupNextTime"),    QStringLiteral("global dbAutoBackupUserID")};

// The settings right adds one global key in the middle of the list, before the pref entries. The
// closing "run" is the entry made by SetRunAtLogon().
QStringList personalKeys(bool settingsRight)
{
    QStringList keys = {QStringLiteral("user useCustomDataDisplayFont"), QStringLiteral("user dataDisplayFontName"),
                        QStringLiteral("user dataDisplayFontSize"),      QStringLiteral("user backColorMainWindow"),
                        QStringLiteral("user backColorCatalogTree"),     QStringLiteral("user backColorDataPanel"),
                        QStringLiteral("user backColorDataInput"),       QStringLiteral("user newTabForNewDT"),
                        QStringLiteral("user newWinForNewDW"),           QStringLiteral("user autoFireQuickTips"),
                        QStringLiteral("user sendToTrayOnMinimize"),     QStringLiteral("user sendToTrayOnExit"),
                        QStringLiteral("user playSystemSounds"),         QStringLiteral("user alrDefaultSnoozeMin"),
                        QStringLiteral("user defaultTableID")};
    if (settingsRight)
        keys << QStringLiteral("global reqPasswordOnStartUp");
    keys << QStringLiteral("pref RememberUID") << QStringLiteral("pref RememberPass")
         << QStringLiteral("pref StartWithWindows") << QStringLiteral("pref ShowOneTimeTips")
         << QStringLiteral("run");
    return keys;
}

void setGlobalRow(const QString &key, const QString &value)
{
    // Global values are the rows of user 0. The old row is removed first, so the key has one row
    // however often it is set.
    run(QStringLiteral("DELETE FROM KS_sysConfig WHERE configUserID=0 AND configName='%1'").arg(key));
    addRow(3, {QStringLiteral("configUserID"), QStringLiteral("configName"), QStringLiteral("configValue")},
           {0, key, value});
}

// Only adds: setting the same key twice for a user leaves two rows, unlike setGlobalRow().
void setUserRow(int userID, const QString &key, const QString &value)
{
    addRow(3, {QStringLiteral("configUserID"), QStringLiteral("configName"), QStringLiteral("configValue")},
           {userID, key, value});
}

QString globalRow(const QString &key)
{
    return one(QStringLiteral("SELECT configValue FROM KS_sysConfig WHERE configUserID=0 AND configName='%1'").arg(key));
}

int globalRowCount()
{
    return count(QStringLiteral("SELECT ID FROM KS_sysConfig WHERE configUserID=0"));
}

// Reads for the current user, so it must be called after openAs() and before cleanup() resets that
// user.
QString userRow(const QString &key)
{
    return one(QStringLiteral("SELECT configValue FROM KS_sysConfig WHERE configUserID=%1 AND configName='%2'")
                   .arg(currentUser().ID)
                   .arg(key));
}

QString prefValue(const QString &name)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Pref/") + name, QStringLiteral("<none>")).toString();
}

// The iterator walks nested items too, so sub-pages are found. An item without stored data reads
// as 0, and an unknown key returns null.
QTreeWidgetItem *node(const frmSysOptionsGlobal &dialog, int key)
{
    for (QTreeWidgetItemIterator it(dialog.controls().tvPref); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == key)
            return *it;
    }
    return nullptr;
}

QStringList nodeTexts(const frmSysOptionsGlobal &dialog)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(dialog.controls().tvPref); *it; ++it)
        texts << (*it)->text(0);
    return texts;
}

// A widget counts as visible only while its parents are shown, so the dialog must be open for this
// to list anything.
QStringList visibleFrames(const frmSysOptionsGlobal &dialog)
{
    QStringList names;
    for (const QString &name : PreferencePages::AllFrames()) {
        if (dialog.controls().frame(name)->isVisible())
            names << name;
    }
    return names;
}

void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("preferences"), name);
}

// Stands for a user who picks a folder and confirms: the path travels in the text of the answer.
PromptAnswer folderAnswer(const QString &folder)
{
    PromptAnswer answer;
    answer.result = ibrOkValue;
    answer.text = folder;
    return answer;
}

} // namespace PrefTest

// Constructor and destructor are defined where frmHiddenTools is a complete type, which a
// unique_ptr to it needs for deletion.
PrefDialogFixture::PrefDialogFixture() = default;
PrefDialogFixture::~PrefDialogFixture() = default;

void PrefDialogFixture::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_dataRoot = m_root.path() + QStringLiteral("/data/");
    // Set before InitGlobals(), so the start-up code already finds the temporary folder as data
    // root.
    setDataRootFolder(m_dataRoot);
    InitGlobals();
    m_tools = std::make_unique<frmHiddenTools>();
    setRefreshToolbarAppearanceHook([this] { ++reloads; });
}

void PrefDialogFixture::init()
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Pref"));
    // Writes the removal to the file now, before the calls below store and read settings again.
    settings.sync();
    // As a first start leaves them: the autostart entry written and the choice stored.
    SetRunAtLogon(QStringLiteral("Quorvel"), QCoreApplication::applicationFilePath(), QStringLiteral("/tray"));
    SavePrefSetting(QStringLiteral("StartWithWindows"), QStringLiteral("1"));
    InitializeEnvironment();
    // Fixes the long date pattern, so expected texts do not depend on the regional settings of the
    // machine.
    DateSettings dates = dateSettings();
    dates.systemLongDatePattern = QStringLiteral("dddd, mmmm d, yyyy");
    setDateSettings(dates);
    // Zeroed last, so the counter holds only the toolbar reloads caused by the case itself.
    reloads = 0;
}

void PrefDialogFixture::cleanup()
{
    // Takes away a clock that a case may have put in, so the next one does not run on its time.
    setClock(nullptr);
    ResetCurrentUser();
}

void PrefDialogFixture::cleanupTestCase()
{
    // The hook captured this, so it is removed before the fixture goes away.
    setRefreshToolbarAppearanceHook(nullptr);
    m_tools.reset();
    currentConnection().DisconnectDB();
}

bool PrefDialogFixture::openAs(bool settingsRight, const QString &engine)
{
    // Opening a database is repeated only when the engine changes or the connection is lost.
    // Otherwise the open one is reused and its configuration rows are deleted, except
    // databaseVersion.
    if (engine != m_openEngine || !currentConnection().isAlive()) {
        // Cleared before the attempt, so a failed opening is not mistaken for a usable database by
        // the next call.
        m_openEngine.clear();
        if (!openDatabase(engine, m_dataRoot, QStringLiteral("qv_tst_prefdialog")) || !addUserCatalogs())
            return false;
        m_userID = addUser(QStringLiteral("ann"));
        m_openEngine = engine;
    } else if (!run(QStringLiteral("DELETE FROM KS_sysConfig WHERE configName<>'databaseVersion'")).ok) {
        return false;
    }
    // The users are reloaded before the lookup, so the pointer taken below belongs to the fresh
    // list.
    currentDatabase().ReloadAllUsers(false);
    dbUser *user = GetUserByID(m_userID, false);
    if (!user)
        return false;
    setCurrentUser(user);
    // Set on the object in memory and not in the database, so it has to follow the reload.
    user->allowSysSettings = settingsRight;
    // Repeated on each call, so rights changed by an earlier case on tables of type 1 are put
    // back.
    for (dbTable *table : allTablesByID()) {
        if (table->tableType == 1) {
            table->authSelectOwner = true;
            table->authSelectAnyUser = false;
            table->optDisplayOnDesktop = true;
        }
    }
    return true;
}

// Compares the title exactly and returns null when no table matches, so callers have to check the
// name they pass.
dbTable *PrefDialogFixture::catalog(const QString &title)
{
    for (dbTable *table : allTablesByID()) {
        if (table->localTitleName == title)
            return table;
    }
    return nullptr;
}
