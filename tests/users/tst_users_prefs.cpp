/*
 * Qt Test cases that put preference rows into KS_sysConfig, run the program's load and compare
 * what it then holds. A row belongs to an owner: configUserID 0 is for global preferences, an
 * account's ID for that user's own. Helpers turn the settings holders into maps of text, so one
 * data table can check fields of different types by name. Tests of the global load first spoil the
 * holders, so that a default is seen to come from the load. The current user, clock, hook and
 * locale are shared by the whole process, so the fixture slots put them back. The last tests show
 * widgets and check the data font and the password dialog.
 */
#include "TestMain.h"
#include "TestPg.h"
#include "PromptResponder.h"
#include "UsersFixture.h"
#include "WindowShots.h"

#include "app/GlobalConfigLoader.h"
#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/ErrorReporter.h"
#include "common/FontSource.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/TextMeasure.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "system/Environment.h"
#include "system/NotificationSound.h"
#include "system/Registry.h"
#include "ui/ControlFonts.h"
#include "ui/GuiPrompt.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/UserPreferencesHook.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"
#include "values/DisplayedTexts.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace UsersFixture;

namespace {

// Flags become 1 or 0, so the expected columns can state flags, numbers and texts in one form.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Every personal preference of an account by its field name, as text.
QMap<QString, QString> prefsOf(const dbUser &u)
{
    // The recipients are joined with a bar although the table stores them with commas, which
    // proves the value was split: stored 7,12 must come back as 7|12, while an unsplit text would
    // stay 7,12. A field name that is not in this map reads as an empty text through value(), so a
    // mistyped name in a data row goes unnoticed where empty text is expected.
    return {
        {QStringLiteral("prefMinToTrayOnMinimize"), flag(u.prefMinToTrayOnMinimize)},
        {QStringLiteral("prefMinToTrayOnExit"), flag(u.prefMinToTrayOnExit)},
        {QStringLiteral("prefMsgDefRecipients"), u.prefMsgDefRecipients.join(QLatin1Char('|'))},
        {QStringLiteral("prefMsgDefExpireTime"), QString::number(u.prefMsgDefExpireTime)},
        {QStringLiteral("prefAlrDefaultSnoozeMin"), QString::number(u.prefAlrDefaultSnoozeMin)},
        {QStringLiteral("prefOnlineStatus"), QString::number(u.prefOnlineStatus)},
        {QStringLiteral("prefSystemSounds"), QString::number(u.prefSystemSounds)},
        {QStringLiteral("prefMouseSensQuickTips"), flag(u.prefMouseSensQuickTips)},
        {QStringLiteral("prefDefaultTableID"), QString::number(u.prefDefaultTableID)},
        {QStringLiteral("prefNewTabForNewDT"), flag(u.prefNewTabForNewDT)},
        {QStringLiteral("prefNewWinForNewDW"), flag(u.prefNewWinForNewDW)},
        {QStringLiteral("prefUseCustomFont"), flag(u.prefUseCustomFont)},
        {QStringLiteral("prefDataFontName"), u.prefDataFontName},
        {QStringLiteral("prefDataFontSize"), QString::number(u.prefDataFontSize)},
        {QStringLiteral("prefBackColorMainWindow"), QString::number(u.prefBackColorMainWindow)},
        {QStringLiteral("prefBackColorCatalogTree"), QString::number(u.prefBackColorCatalogTree)},
        {QStringLiteral("prefBackColorDataPanel"), QString::number(u.prefBackColorDataPanel)},
        {QStringLiteral("prefBackColorDataInput"), QString::number(u.prefBackColorDataInput)},
    };
}

// Every global preference by its key, as text, read from the holders that keep them.
QMap<QString, QString> globals()
{
    // The global preferences are spread over three structs and two free functions,
    // sysSendBugReports() and dbAutoBackupDeleteAfter(). A preference added to this map also needs
    // an entry in the expected map of emptyConfigurationGivesEveryDefault(), which compares whole
    // maps, and a line in spoilGlobals().
    const GlobalConfig &g = globalConfig();
    const DisplayedTexts &t = displayedTexts();
    const DateSettings &d = dateSettings();
    return {
        {QStringLiteral("maxRecordsPerPage"), QString::number(g.maxRecordsPerPage)},
        {QStringLiteral("maxGuideItemCount"), QString::number(g.maxGuideItemCount)},
        {QStringLiteral("formLabelAlignment"), QString::number(g.formLabelAlignment)},
        {QStringLiteral("msgReadKeepMin"), QString::number(g.msgReadKeepMin)},
        {QStringLiteral("msgUnreadExpireMin"), QString::number(g.msgUnreadExpireMin)},
        {QStringLiteral("devMessagesDisplay"), flag(g.devMessagesDisplay)},
        {QStringLiteral("sysSendBugReports"), flag(sysSendBugReports())},
        {QStringLiteral("sysRecalcGlobal"), flag(g.sysRecalcGlobal)},
        {QStringLiteral("sysRecalcGridData"), flag(g.sysRecalcGridData)},
        {QStringLiteral("displayedTextForActive"), t.displayedTextForActive},
        {QStringLiteral("displayedTextForInActive"), t.displayedTextForInActive},
        {QStringLiteral("displayedTextForProtected"), t.displayedTextForProtected},
        {QStringLiteral("displayedTextForDiscarded"), t.displayedTextForDiscarded},
        {QStringLiteral("displayedTextForTrue"), t.displayedTextForTrue},
        {QStringLiteral("displayedTextForFalse"), t.displayedTextForFalse},
        {QStringLiteral("displayedTextForGeneral"), t.displayedTextForGeneral},
        {QStringLiteral("copyIncludeHeaders"), flag(g.copyIncludeHeaders)},
        {QStringLiteral("copySkipEmptyFields"), flag(g.copySkipEmptyFields)},
        {QStringLiteral("copyUseQuotes"), flag(g.copyUseQuotes)},
        {QStringLiteral("copyFieldSeperator"), g.copyFieldSeperator},
        {QStringLiteral("copyRecordSeperator"), g.copyRecordSeperator},
        {QStringLiteral("copyHeaderSeperator"), g.copyHeaderSeperator},
        {QStringLiteral("copyUseDisplayFormat"), flag(g.copyUseDisplayFormat)},
        {QStringLiteral("dateDisplayFormatLong"), d.dateDisplayFormatLong},
        {QStringLiteral("dateDisplayOrder"), d.dateDisplayOrder},
        {QStringLiteral("barcodeColumnID"), QString::number(g.barcodeColumnID)},
        {QStringLiteral("dbAutoBackupMode"), QString::number(g.dbAutoBackupMode)},
        {QStringLiteral("dbAutoBackupInterval"), QString::number(g.dbAutoBackupInterval)},
        {QStringLiteral("dbAutoBackupDeleteAfter"), QString::number(dbAutoBackupDeleteAfter())},
        {QStringLiteral("dbAutoBackupLastTime"), QString::number(g.dbAutoBackupLastTime)},
        {QStringLiteral("dbAutoBackupNextTime"), QString::number(g.dbAutoBackupNextTime)},
        {QStringLiteral("dbAutoBackupUserID"), QString::number(g.dbAutoBackupUserID)},
        {QStringLiteral("timeDisplayFormat12Hour"), flag(d.timeDisplayFormat12Hour)},
        {QStringLiteral("firstDayOfWeek"), QString::number(d.firstDayOfWeek)},
        {QStringLiteral("workingHourStartsAt"), QString::number(g.workingHourStartsAt)},
        {QStringLiteral("reqPasswordOnStartUp"), flag(g.reqPasswordOnStartUp)},
        {QStringLiteral("numericDatePattern"), d.numericDatePattern},
    };
}

// Puts values into every holder that no load would leave there.
void spoilGlobals()
{
    // Numbers get -7 and texts get a question mark, values that neither the defaults nor the rows
    // of these tests produce. A field that still shows one of them after a load was not written by
    // it.
    GlobalConfig spoiled;
    spoiled.maxRecordsPerPage = spoiled.maxGuideItemCount = spoiled.formLabelAlignment = -7;
    spoiled.msgReadKeepMin = spoiled.msgUnreadExpireMin = spoiled.barcodeColumnID = -7;
    spoiled.dbAutoBackupMode = spoiled.dbAutoBackupInterval = spoiled.dbAutoBackupUserID = -7;
    spoiled.workingHourStartsAt = -7;
    spoiled.dbAutoBackupLastTime = spoiled.dbAutoBackupNextTime = -7;
    spoiled.copyFieldSeperator = spoiled.copyRecordSeperator = spoiled.copyHeaderSeperator = QStringLiteral("?");
    // A flag has no impossible value, so each one is set to the opposite of its default: false
    // here for the flags that default to on, true below for the two that default to off.
    spoiled.devMessagesDisplay = spoiled.sysRecalcGlobal = spoiled.sysRecalcGridData = false;
    spoiled.copyIncludeHeaders = spoiled.copyUseQuotes = spoiled.copyUseDisplayFormat = false;
    spoiled.copySkipEmptyFields = spoiled.reqPasswordOnStartUp = true;
    // The struct is replaced as a whole, so fields not named above go back to what a fresh
    // GlobalConfig holds.
    globalConfig() = spoiled;
    DisplayedTexts texts;
    texts.displayedTextForTrue = texts.displayedTextForFalse = texts.displayedTextForActive = QStringLiteral("?");
    texts.displayedTextForInActive = texts.displayedTextForProtected = QStringLiteral("?");
    texts.displayedTextForDiscarded = texts.displayedTextForGeneral = QStringLiteral("?");
    setDisplayedTexts(texts);
    DateSettings dates;
    dates.dateDisplayFormatLong = dates.dateDisplayOrder = dates.numericDatePattern = QStringLiteral("?");
    // The opposite of testLocale(), which has a 24-hour clock, so a default taken from the locale
    // can be told from this leftover.
    dates.timeDisplayFormat12Hour = true;
    dates.firstDayOfWeek = -7;
    setDateSettings(dates);
    // These two values are kept outside the structs and have to be spoiled through their own
    // setters.
    setDbAutoBackupDeleteAfter(-7);
    setSysSendBugReports(false);
}

// A locale unlike the built-in defaults, so that every locale default is seen to come from it.
LocaleValues testLocale()
{
    LocaleValues locale;
    locale.localeLongDate = QStringLiteral("dddd d mmmm yyyy");
    // The separator is visible only in numericDatePattern, where it is joined with the order: DMY
    // gives dd.mm.yyyy, and a stored order MDY gives mm.dd.yyyy.
    locale.localeDateSeparator = QStringLiteral(".");
    locale.localeDateOrder = QStringLiteral("DMY");
    locale.locale12Hour = false;
    // Must come out unchanged as the default of firstDayOfWeek when no row is stored for that key.
    locale.localeFirstDayOfWeek = 2;
    return locale;
}

// Adds a row for owner 0 without looking for an existing one, so two calls with one key leave two
// rows. storedGlobalPreferencesRead() relies on this.
void setGlobalRow(const QString &key, const QString &value)
{
    addRow(3, {QStringLiteral("configUserID"), QStringLiteral("configName"), QStringLiteral("configValue")},
           {0, key, value});
}

// Removes the stored global preferences but keeps the databaseVersion row, which has the same
// owner 0. Rows that belong to accounts stay as they are.
void clearGlobalRows()
{
    run(QStringLiteral("DELETE FROM KS_sysConfig WHERE configUserID=0 AND configName<>'databaseVersion'"));
}

// Fixes the group name, so callers pass only the name of the picture.
void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("users"), name);
}

} // namespace

// This has to be a macro: QVERIFY leaves the function it stands in when it fails, so inside a
// helper function the test itself would go on without a database. The do-while form makes it a
// single statement that takes a semicolon. It reads m_dataRoot, so it works only inside members of
// the test class. The engine argument is evaluated twice and should have no side effects.
#define OPEN_ENGINE(engine, reuse)                                                                 \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openDatabase(engine, m_dataRoot, QStringLiteral("qv_tst_users_prefs"), reuse));    \
    } while (false)

// Qt Test runs the private slots in the order they are declared, with initTestCase() first,
// cleanup() after each test and each data row, and cleanupTestCase() last. A slot ending in _data
// fills the table for the slot of the same name. The static helpers stand outside the slots
// section so that they are not run as tests.
class tst_users_prefs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash and lies below m_root, whose directory QTemporaryDir deletes when the test
    // object is destroyed.
    QString m_dataRoot;
    // The locale in force before testLocale() replaced it, kept for cleanupTestCase().
    LocaleValues m_savedLocale;


    // A new account of the open database, loaded and bound as the current user.
    static dbUser *loggedOn(const QString &login)
    {
        // The account is written to the database first and the user list is reloaded afterwards,
        // so that GetUserByID() can find the new ID. The reload brings in other new accounts too:
        // reloadAppliesTheLookOfTheCurrentUser() adds bob before it calls this and can then look
        // him up as well.
        const int id = addUser(login);
        currentDatabase().ReloadAllUsers(false);
        dbUser *user = GetUserByID(id, false);
        setCurrentUser(user);
        return user;
    }

    // Writes the row directly instead of through WriteUserPrefToDB(), so reading is tested apart
    // from writing and one key can get two rows. With user ID 0 the row becomes a global one.
    static void setPref(int userID, const QString &key, const QString &value)
    {
        addRow(3, {QStringLiteral("configUserID"), QStringLiteral("configName"), QStringLiteral("configValue")},
               {userID, key, value});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        InitGlobals();
        // Saved after InitGlobals() and before the test locale is set, so what is put back at the
        // end is the locale that was in force once the globals were set up.
        m_savedLocale = localeValues();
        setLocaleValues(testLocale());
    }

    // Runs after every test and data row, also when a failed check has left the test early. The
    // clock and the hook that tests install refer to local variables of those tests, so both have
    // to be taken out before another test could call them.
    void cleanup()
    {
        setClock(nullptr);
        setPreferencesAppliedHook(nullptr);
        setAppRunning(true);
        ResetCurrentUser();
    }

    void cleanupTestCase()
    {
        setLocaleValues(m_savedLocale);
        // No test closes its database, so the one still open is disconnected here, before the
        // temporary directory with the data root is deleted.
        currentConnection().DisconnectDB();
    }

    // ---- personal preferences ----------------------------------------------------------------

    void userWithoutRowsGetsEveryDefault_data() { TestPg::addEngineRows(); }
    void userWithoutRowsGetsEveryDefault()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, true);
        TraceCounter errors;
        // The personal message expiry takes its default from this global value. This test does not
        // call LoadGlobalConfig(), so it sets the value itself instead of depending on what the
        // process happens to hold.
        globalConfig().msgUnreadExpireMin = 52560000;
        dbUser *ann = loggedOn(QStringLiteral("ann"));
        // The default font depends on the machine, so the expected name is worked out at run time.
        // QFontInfo gives the family that is really used, which can differ from the one a QFont
        // asks for.
        const QFont large = FontForSizeCode(4);
        const QMap<QString, QString> expected = {
            {QStringLiteral("prefMinToTrayOnMinimize"), QStringLiteral("0")},
            {QStringLiteral("prefMinToTrayOnExit"), QStringLiteral("1")},
            {QStringLiteral("prefMsgDefRecipients"), QString()},
            {QStringLiteral("prefMsgDefExpireTime"), QStringLiteral("52560000")},
            {QStringLiteral("prefAlrDefaultSnoozeMin"), QStringLiteral("10")},
            {QStringLiteral("prefOnlineStatus"), QStringLiteral("1")},
            {QStringLiteral("prefSystemSounds"), QStringLiteral("1")},
            {QStringLiteral("prefMouseSensQuickTips"), QStringLiteral("1")},
            {QStringLiteral("prefDefaultTableID"), QStringLiteral("0")},
            {QStringLiteral("prefNewTabForNewDT"), QStringLiteral("1")},
            {QStringLiteral("prefNewWinForNewDW"), QStringLiteral("1")},
            {QStringLiteral("prefUseCustomFont"), QStringLiteral("0")},
            {QStringLiteral("prefDataFontName"), QFontInfo(large).family()},
            {QStringLiteral("prefDataFontSize"), QStringLiteral("10")},
            {QStringLiteral("prefBackColorMainWindow"), QStringLiteral("-2147483633")},
            {QStringLiteral("prefBackColorCatalogTree"), QStringLiteral("16777215")},
            {QStringLiteral("prefBackColorDataPanel"), QStringLiteral("12310244")},
            {QStringLiteral("prefBackColorDataInput"), QStringLiteral("-2147483633")},
        };
        // The account has no rows in KS_sysConfig, so each field must be filled from its default.
        ann->ReloadUserPreferences();
        QCOMPARE(prefsOf(*ann), expected);
        // The default has to name a family that is installed, not merely one that was requested.
        QVERIFY(QFontDatabase::families().contains(ann->prefDataFontName));
        // Missing rows are a normal state and must not be reported as errors.
        QCOMPARE(errors.count(), 0);
    }

    // The key column is the name stored in the table and the field column is the name used by
    // prefsOf(). The two often differ: sendToTrayOnMinimize fills prefMinToTrayOnMinimize.
    void storedPreferencesRead_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        struct Row {
            const char *tag, *key, *stored, *field, *expected;
        };
        // A flag is on when its text reads as a number above 0. So 0.5 is on, although rounding it
        // first would give 0, while -1, True and empty text are off. Numbers are read from the
        // start of the text and halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14.
        // Text without a number, or a number beyond 32 bits, gives 0 and not the default. Keys
        // match by exact case, so NewTabForNewDT leaves the default 1. Two of the colours keep
        // their fixed value whatever is stored.
        const Row rows[] = {
            {"on: 1", "newTabForNewDT", "1", "prefNewTabForNewDT", "1"},
            {"on: 2", "sendToTrayOnMinimize", "2", "prefMinToTrayOnMinimize", "1"},
            {"on: 0.5", "sendToTrayOnMinimize", "0.5", "prefMinToTrayOnMinimize", "1"},
            {"off: 0", "newTabForNewDT", "0", "prefNewTabForNewDT", "0"},
            {"off: -1", "newTabForNewDT", "-1", "prefNewTabForNewDT", "0"},
            {"off: True", "newWinForNewDW", "True", "prefNewWinForNewDW", "0"},
            {"off: empty", "autoFireQuickTips", "", "prefMouseSensQuickTips", "0"},
            {"a key in another case is not the key", "NewTabForNewDT", "0", "prefNewTabForNewDT", "1"},
            {"12.5 gives 12", "alrDefaultSnoozeMin", "12.5", "prefAlrDefaultSnoozeMin", "12"},
            {"13.5 gives 14", "alrDefaultSnoozeMin", "13.5", "prefAlrDefaultSnoozeMin", "14"},
            {"a word reads 0", "alrDefaultSnoozeMin", "often", "prefAlrDefaultSnoozeMin", "0"},
            {"a leading number", "defaultTableID", "22 Orders", "prefDefaultTableID", "22"},
            {"a number too large reads 0", "defaultTableID", "99999999999", "prefDefaultTableID", "0"},
            {"no recipients", "msgDefRecipients", "", "prefMsgDefRecipients", ""},
            {"one recipient", "msgDefRecipients", "7", "prefMsgDefRecipients", "7"},
            {"two recipients", "msgDefRecipients", "7,12", "prefMsgDefRecipients", "7|12"},
            {"expiry", "msgDefExpireTime", "90", "prefMsgDefExpireTime", "90"},
            {"state", "onlineStatus", "3", "prefOnlineStatus", "3"},
            {"sounds", "playSystemSounds", "2", "prefSystemSounds", "2"},
            {"custom font", "useCustomDataDisplayFont", "1", "prefUseCustomFont", "1"},
            {"font name as stored", "dataDisplayFontName", " Courier New ", "prefDataFontName", " Courier New "},
            {"font size rounded", "dataDisplayFontSize", "11.5", "prefDataFontSize", "12"},
            {"main window colour fixed", "backColorMainWindow", "255", "prefBackColorMainWindow", "-2147483633"},
            {"catalog tree colour fixed", "backColorCatalogTree", "0", "prefBackColorCatalogTree", "16777215"},
            {"data panel colour", "backColorDataPanel", "255", "prefBackColorDataPanel", "255"},
            {"input colour, a system colour", "backColorDataInput", "-2147483643", "prefBackColorDataInput",
             "-2147483643"},
        };
        // Both engines must give the same results, so every row is run on each. The engine name in
        // front keeps the tags distinct and lets a single case be picked on the command line.
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const Row &r : rows)
                QTest::newRow(qPrintable(engine + QStringLiteral(", ") + QString::fromUtf8(r.tag)))
                    << engine << QString::fromLatin1(r.key) << QString::fromLatin1(r.stored)
                    << QString::fromLatin1(r.field) << QString::fromLatin1(r.expected);
        }
    }
    void storedPreferencesRead()
    {
        QFETCH(QString, engine);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        OPEN_ENGINE(engine, true);
        dbUser *ann = loggedOn(QStringLiteral("ann"));
        // The row is added after the account was loaded, so its value can reach the fields only
        // through the reload below.
        setPref(ann->ID, key, stored);
        setPref(0, key, QStringLiteral("404"));   // a global row of the key is not the user's
        ann->ReloadUserPreferences();
        QCOMPARE(prefsOf(*ann).value(field), expected);
        // Takes the global row out again, so that it cannot act as a stored global preference in a
        // later test on the same database.
        run(QStringLiteral("DELETE FROM KS_sysConfig WHERE configUserID=0 AND configValue='404'"));
    }

    void writeInsertsThenUpdates_data() { TestPg::addEngineRows(); }
    void writeInsertsThenUpdates()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, true);
        TraceCounter errors;
        dbUser *ann = loggedOn(QStringLiteral("ann"));
        const int bobID = addUser(QStringLiteral("bob"));
        // Bob gets a row with the same key, so that a write which ignores the owner would be
        // noticed.
        setPref(bobID, QStringLiteral("RemindBeforeValue"), QStringLiteral("5"));
        const QString annRows = QStringLiteral("SELECT configValue FROM KS_sysConfig WHERE configUserID=%1 AND "
                                               "configName='RemindBeforeValue'").arg(ann->ID);

        // With no row stored, the read hands back the default passed by the caller.
        QCOMPARE(ann->ReadUserPrefFromDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("15")), QStringLiteral("15"));
        // The first write inserts the row. The number is stored as text, and 1 is the result of a
        // successful write.
        QCOMPARE(ann->WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), 30), 1);
        QCOMPARE(rows(annRows), (QList<QStringList>{{QStringLiteral("30")}}));
        // The second write must change the existing row, so the query below still finds exactly
        // one. The apostrophe checks that the value reaches the SQL statement correctly quoted.
        QCOMPARE(ann->WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("It's 45")), 1);
        QCOMPARE(rows(annRows), (QList<QStringList>{{QStringLiteral("It's 45")}}));
        QCOMPARE(ann->ReadUserPrefFromDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("15")),
                 QStringLiteral("It's 45"));
        // Bob's row still holds 5 after both of ann's writes.
        QCOMPARE(one(QStringLiteral("SELECT configValue FROM KS_sysConfig WHERE configUserID=%1").arg(bobID)),
                 QStringLiteral("5"));
        QCOMPARE(errors.count(), 0);

        // An account that is not stored keeps nothing: owner 0 holds the global preferences.
        dbUser unsaved;
        // The refused write returns -1 and must leave no row under owner 0, where it would count
        // as a global preference.
        QCOMPARE(unsaved.WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), 1), -1);
        QCOMPARE(count(QStringLiteral("SELECT ID FROM KS_sysConfig WHERE configUserID=0 AND configName='RemindBeforeValue'")), 0);
        QCOMPARE(unsaved.ReadUserPrefFromDB(QStringLiteral("sendToTrayOnExit"), QStringLiteral("d")), QStringLiteral("d"));
        // Only the refused write is reported. The read on the same unsaved account returns its
        // default without adding a second error.
        QCOMPARE(errors.count(), 1);
    }

    void twoRowsOfOneKey_data() { TestPg::addEngineRows(); }
    void twoRowsOfOneKey()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, true);
        dbUser *ann = loggedOn(QStringLiteral("ann"));
        setPref(ann->ID, QStringLiteral("alrDefaultSnoozeMin"), QStringLiteral("20"));
        setPref(ann->ID, QStringLiteral("alrDefaultSnoozeMin"), QStringLiteral("30"));
        // The first stored row wins, for a single read and for the full reload alike: 20, not 30.
        QCOMPARE(ann->ReadUserPrefFromDB(QStringLiteral("alrDefaultSnoozeMin"), QString()), QStringLiteral("20"));
        ann->ReloadUserPreferences();
        QCOMPARE(ann->prefAlrDefaultSnoozeMin, 20);
        // The write updates every row of the key, so both become 40. Changing just one would leave
        // a result that depends on which row is read first.
        QCOMPARE(ann->WriteUserPrefToDB(QStringLiteral("alrDefaultSnoozeMin"), 40), 1);
        QCOMPARE(rows(QStringLiteral("SELECT configValue FROM KS_sysConfig WHERE configUserID=%1").arg(ann->ID)),
                 (QList<QStringList>{{QStringLiteral("40")}, {QStringLiteral("40")}}));
    }

    void reloadAppliesTheLookOfTheCurrentUser()
    {
        OPEN_ENGINE(QStringLiteral("sqlite"), true);
        const int bobID = addUser(QStringLiteral("bob"));
        dbUser *ann = loggedOn(QStringLiteral("ann"));
        // The two accounts get different sound levels, 2 and 0, so the level in force tells whose
        // preferences were applied.
        setPref(ann->ID, QStringLiteral("playSystemSounds"), QStringLiteral("2"));
        setPref(ann->ID, QStringLiteral("autoFireQuickTips"), QStringLiteral("0"));
        setPref(bobID, QStringLiteral("playSystemSounds"), QStringLiteral("0"));

        // Without a hook nothing is applied beyond the sound level.
        ann->ReloadUserPreferences();
        QCOMPARE(systemSoundLevel(), 2);

        // The hook notes whose look it was given and one preference as it stood at that moment.
        // The flag is on by default and stored as 0, so a recorded false shows that the rows had
        // been read before the hook was called.
        QList<QPair<int, bool>> applied;
        setPreferencesAppliedHook([&applied](const dbUser &user) {
            applied.append({user.ID, user.prefMouseSensQuickTips});
        });
        // Level 2 is already in force from the reload above. Setting it to 0 makes sure that the
        // next check sees the effect of the second reload.
        setSystemSoundLevel(0);
        ann->ReloadUserPreferences();
        QCOMPARE(systemSoundLevel(), 2);
        QCOMPARE(applied, (QList<QPair<int, bool>>{{ann->ID, false}}));
        // Another account's reload still applies the look of the user who is logged on.
        dbUser *bob = GetUserByID(bobID, false);
        QVERIFY(bob);
        bob->ReloadUserPreferences();
        // Bob's own field does take his stored 0, yet the level in force stays at ann's 2. The
        // hook runs a second time and is again given ann.
        QCOMPARE(bob->prefSystemSounds, 0);
        QCOMPARE(systemSoundLevel(), 2);
        QCOMPARE(applied.size(), 2);
        QCOMPARE(applied.last().first, ann->ID);
    }

    // ---- global preferences ------------------------------------------------------------------

    void emptyConfigurationGivesEveryDefault_data() { TestPg::addEngineRows(); }
    void emptyConfigurationGivesEveryDefault()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, true);
        clearGlobalRows();
        TraceCounter errors;
        // Spoiled after the stored rows are gone, so the values found below can only have been
        // written by the load.
        spoilGlobals();
        LoadGlobalConfig();
        // The date formats, the clock form, the first day of the week and the numeric pattern
        // follow testLocale(); the other entries do not depend on the locale. Backup mode 33 is
        // what a stored mode of 1 is also turned into.
        const QMap<QString, QString> expected = {
            {QStringLiteral("maxRecordsPerPage"), QStringLiteral("100")},
            {QStringLiteral("maxGuideItemCount"), QStringLiteral("200")},
            {QStringLiteral("formLabelAlignment"), QStringLiteral("3")},
            {QStringLiteral("msgReadKeepMin"), QStringLiteral("52560000")},
            {QStringLiteral("msgUnreadExpireMin"), QStringLiteral("52560000")},
            {QStringLiteral("devMessagesDisplay"), QStringLiteral("1")},
            {QStringLiteral("sysSendBugReports"), QStringLiteral("1")},
            {QStringLiteral("sysRecalcGlobal"), QStringLiteral("1")},
            {QStringLiteral("sysRecalcGridData"), QStringLiteral("1")},
            {QStringLiteral("displayedTextForActive"), QStringLiteral("Active")},
            {QStringLiteral("displayedTextForInActive"), QStringLiteral("Inactive")},
            {QStringLiteral("displayedTextForProtected"), QStringLiteral("Protected")},
            {QStringLiteral("displayedTextForDiscarded"), QStringLiteral("Discarded")},
            {QStringLiteral("displayedTextForTrue"), QStringLiteral("Yes")},
            {QStringLiteral("displayedTextForFalse"), QStringLiteral("No")},
            {QStringLiteral("displayedTextForGeneral"), QStringLiteral("General")},
            {QStringLiteral("copyIncludeHeaders"), QStringLiteral("1")},
            {QStringLiteral("copySkipEmptyFields"), QStringLiteral("0")},
            {QStringLiteral("copyUseQuotes"), QStringLiteral("1")},
            {QStringLiteral("copyFieldSeperator"), QStringLiteral("\t")},
            {QStringLiteral("copyRecordSeperator"), QStringLiteral("\r\n")},
            {QStringLiteral("copyHeaderSeperator"), QStringLiteral("\t")},
            {QStringLiteral("copyUseDisplayFormat"), QStringLiteral("1")},
            {QStringLiteral("dateDisplayFormatLong"), QStringLiteral("dddd d mmmm yyyy")},
            {QStringLiteral("dateDisplayOrder"), QStringLiteral("DMY")},
            {QStringLiteral("barcodeColumnID"), QStringLiteral("0")},
            {QStringLiteral("dbAutoBackupMode"), QStringLiteral("33")},
            {QStringLiteral("dbAutoBackupInterval"), QStringLiteral("1440")},
            {QStringLiteral("dbAutoBackupDeleteAfter"), QStringLiteral("0")},
            {QStringLiteral("dbAutoBackupLastTime"), QStringLiteral("0")},
            {QStringLiteral("dbAutoBackupNextTime"), QStringLiteral("0")},
            {QStringLiteral("dbAutoBackupUserID"), QStringLiteral("0")},
            {QStringLiteral("timeDisplayFormat12Hour"), QStringLiteral("0")},
            {QStringLiteral("firstDayOfWeek"), QStringLiteral("2")},
            {QStringLiteral("workingHourStartsAt"), QStringLiteral("600")},
            {QStringLiteral("reqPasswordOnStartUp"), QStringLiteral("0")},
            {QStringLiteral("numericDatePattern"), QStringLiteral("dd.mm.yyyy")},
        };
        // Whole maps are compared, so a key present on one side only fails the test too.
        QCOMPARE(globals(), expected);
        QCOMPARE(errors.count(), 0);
    }

    // The key column names the row to store and the reading column the entry of globals() to
    // check. They differ where the effect shows elsewhere: a stored dateDisplayOrder is judged by
    // the numericDatePattern built from it.
    void storedGlobalPreferencesRead_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("expected");
        struct Row {
            const char *tag, *key, *stored, *reading, *expected;
        };
        // Most flags follow the rule of the personal ones: above 0 is on, True is off.
        // reqPasswordOnStartUp differs: yes and True turn it on, while 2 leaves it off. Backup
        // modes 1 and 2 become 33 and 34, and 0 or an unknown mode such as 7 gives 0. A time of 14
        // digits is too large for 32 bits and must come back whole. An order that is not matched
        // exactly, such as lower-case ymd, gives dd.mm.yyyy, the same as DMY.
        const Row rows[] = {
            {"a number", "maxRecordsPerPage", "250", "maxRecordsPerPage", "250"},
            {"a number followed by a word", "maxRecordsPerPage", "150 rows", "maxRecordsPerPage", "150"},
            {"a word reads 0", "maxRecordsPerPage", "many", "maxRecordsPerPage", "0"},
            {"a key in another case is not the key", "MaxRecordsPerPage", "150", "maxRecordsPerPage", "100"},
            {"half to even", "formLabelAlignment", "2.5", "formLabelAlignment", "2"},
            {"flag 2 is on", "copySkipEmptyFields", "2", "copySkipEmptyFields", "1"},
            {"flag -1 is off", "copyUseQuotes", "-1", "copyUseQuotes", "0"},
            {"flag True is off", "sysRecalcGlobal", "True", "sysRecalcGlobal", "0"},
            {"flag empty is off", "devMessagesDisplay", "", "devMessagesDisplay", "0"},
            {"bug reports off", "sysSendBugReports", "0", "sysSendBugReports", "0"},
            {"a displayed text", "displayedTextForTrue", "Ja", "displayedTextForTrue", "Ja"},
            {"an empty displayed text", "displayedTextForGeneral", "", "displayedTextForGeneral", ""},
            {"a separator", "copyFieldSeperator", ";", "copyFieldSeperator", ";"},
            {"backup mode 0", "dbAutoBackupMode", "0", "dbAutoBackupMode", "0"},
            {"backup mode 1", "dbAutoBackupMode", "1", "dbAutoBackupMode", "33"},
            {"backup mode 2", "dbAutoBackupMode", "2", "dbAutoBackupMode", "34"},
            {"backup mode 7", "dbAutoBackupMode", "7", "dbAutoBackupMode", "0"},
            {"backup deletion", "dbAutoBackupDeleteAfter", "30", "dbAutoBackupDeleteAfter", "30"},
            {"a time of 14 digits", "dbAutoBackupNextTime", "20240315101500", "dbAutoBackupNextTime",
             "20240315101500"},
            {"order MDY", "dateDisplayOrder", "MDY", "numericDatePattern", "mm.dd.yyyy"},
            {"order YMD", "dateDisplayOrder", "YMD", "numericDatePattern", "yyyy.mm.dd"},
            {"order DMY", "dateDisplayOrder", "DMY", "numericDatePattern", "dd.mm.yyyy"},
            {"another order", "dateDisplayOrder", "ymd", "numericDatePattern", "dd.mm.yyyy"},
            {"long date", "dateDisplayFormatLong", "yyyy mmmm d", "dateDisplayFormatLong", "yyyy mmmm d"},
            {"12-hour clock", "timeDisplayFormat12Hour", "1", "timeDisplayFormat12Hour", "1"},
            {"first day", "firstDayOfWeek", "7", "firstDayOfWeek", "7"},
            {"working day", "workingHourStartsAt", "830", "workingHourStartsAt", "830"},
            {"password at start: yes", "reqPasswordOnStartUp", "yes", "reqPasswordOnStartUp", "1"},
            {"password at start: True", "reqPasswordOnStartUp", "True", "reqPasswordOnStartUp", "1"},
            {"password at start: 2", "reqPasswordOnStartUp", "2", "reqPasswordOnStartUp", "0"},
            {"password at start: 0", "reqPasswordOnStartUp", "0", "reqPasswordOnStartUp", "0"},
        };
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const Row &r : rows)
                QTest::newRow(qPrintable(engine + QStringLiteral(", ") + QString::fromUtf8(r.tag)))
                    << engine << QString::fromLatin1(r.key) << QString::fromLatin1(r.stored)
                    << QString::fromLatin1(r.reading) << QString::fromLatin1(r.expected);
        }
    }
    void storedGlobalPreferencesRead()
    {
        QFETCH(QString, engine);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, reading);
        QFETCH(QString, expected);
        OPEN_ENGINE(engine, true);
        clearGlobalRows();
        // For the tag about a key in another case, both rows added here are spelled
        // MaxRecordsPerPage, so neither 150 nor 999 may be read and the default 100 must come out.
        setGlobalRow(key, stored);
        setGlobalRow(key, QStringLiteral("999"));   // a later row of the key is not read
        spoilGlobals();
        LoadGlobalConfig();
        QCOMPARE(globals().value(reading), expected);
    }

    void unknownBackupModeStillLoadsTheKeysAfterIt()
    {
        OPEN_ENGINE(QStringLiteral("sqlite"), true);
        clearGlobalRows();
        setGlobalRow(QStringLiteral("dbAutoBackupMode"), QStringLiteral("7"));
        // Both values differ from their defaults, 1440 and 600, and from the spoiled -7. A load
        // that gave up at the unknown mode, or fell back to defaults from there on, would
        // therefore be noticed.
        setGlobalRow(QStringLiteral("dbAutoBackupInterval"), QStringLiteral("60"));
        setGlobalRow(QStringLiteral("workingHourStartsAt"), QStringLiteral("730"));
        spoilGlobals();
        LoadGlobalConfig();
        QCOMPARE(globalConfig().dbAutoBackupMode, 0);
        QCOMPARE(globalConfig().dbAutoBackupInterval, 60);
        QCOMPARE(globalConfig().workingHourStartsAt, 730);
    }

    void globalLoadEndsWithTheCurrentUser_data() { TestPg::addEngineRows(); }
    void globalLoadEndsWithTheCurrentUser()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine, true);
        clearGlobalRows();
        // The clock starts at 10:15:00 and is moved on by 5 seconds just before the load. The
        // expected stamp 20240315101505 thus proves that the time was written by the load and not
        // when the user was set up.
        ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 15)));
        setClock(&clock);
        dbUser *ann = loggedOn(QStringLiteral("ann"));
        // Stored as 2 because the default is 1, so the value found in KS_sysUsers must come from
        // this row.
        setPref(ann->ID, QStringLiteral("onlineStatus"), QStringLiteral("2"));
        setGlobalRow(QStringLiteral("msgUnreadExpireMin"), QStringLiteral("4321"));
        clock.advance(5);
        LoadGlobalConfig();
        // The personal expiry defaults to the global value loaded just before.
        QCOMPARE(ann->prefMsgDefExpireTime, 4321);
        // The load ends by reading the current user's preferences and writing the online status
        // and the time to that user's own row.
        QCOMPARE(rows(QStringLiteral("SELECT onlineStatus, lastCheckOutTime FROM KS_sysUsers WHERE ID=%1").arg(ann->ID)),
                 (QList<QStringList>{{QStringLiteral("2"), QStringLiteral("20240315101505")}}));
    }

    void failedReadKeepsTheSettings()
    {
        // Passes false for reuse, unlike the other tests, because renaming KS_sysConfig leaves a
        // database that is of no use to them.
        OPEN_ENGINE(QStringLiteral("sqlite"), false);
        spoilGlobals();
        // The spoiled values serve as the settings to be kept. If the failed load fell back to
        // defaults, maxRecordsPerPage would turn from -7 into 100 and the maps would differ.
        const QMap<QString, QString> before = globals();
        TraceCounter errors;
        QVERIFY(run(QStringLiteral("ALTER TABLE KS_sysConfig RENAME TO KS_sysConfigGone")).ok);
        LoadGlobalConfig();
        QCOMPARE(globals(), before);
        // The failure must be reported, but the test leaves open how many messages that takes.
        QVERIFY(errors.count() >= 1);
    }

    // An empty text stands for a setting that is not stored. A stored folder gets a closing slash.
    // The style is read from the start of the text, so 2 small gives 2 and a word gives 0, while
    // 70000 does not fit into 16 bits and gives the default 4. The splash flag takes yes and no as
    // well as 1 and 0.
    void registryPreferences_data()
    {
        QTest::addColumn<QString>("backupFolder");
        QTest::addColumn<QString>("toolbarStyle");
        QTest::addColumn<QString>("splash");
        QTest::addColumn<QString>("expectedFolder");   // "" for the data root's backup folder
        QTest::addColumn<int>("expectedStyle");
        QTest::addColumn<bool>("expectedSplash");
        QTest::newRow("nothing stored") << QString() << QString() << QString() << QString() << 4 << true;
        QTest::newRow("stored values") << QStringLiteral("/srv/backups") << QStringLiteral("3") << QStringLiteral("0")
                                       << QStringLiteral("/srv/backups/") << 3 << false;
        QTest::newRow("words") << QString() << QStringLiteral("2 small") << QStringLiteral("yes") << QString() << 2
                               << true;
        QTest::newRow("no number") << QString() << QStringLiteral("large") << QStringLiteral("no") << QString() << 0
                                   << false;
        QTest::newRow("beyond 16 bits") << QString() << QStringLiteral("70000") << QStringLiteral("1") << QString()
                                        << 4 << true;
    }
    void registryPreferences()
    {
        QFETCH(QString, backupFolder);
        QFETCH(QString, toolbarStyle);
        QFETCH(QString, splash);
        QFETCH(QString, expectedFolder);
        QFETCH(int, expectedStyle);
        QFETCH(bool, expectedSplash);
        // Each row writes all three settings, empty ones included, so nothing from the row before
        // is left to be read.
        SavePrefSetting(QStringLiteral("dbBackupFolder"), backupFolder);
        SavePrefSetting(QStringLiteral("toolbarButtonStyle"), toolbarStyle);
        SavePrefSetting(QStringLiteral("showSplashOnStartUp"), splash);
        globalConfig().toolbarButtonStyle = -7;
        // Set to the opposite of the expected value, so the check passes only if the load really
        // writes the flag. The -7 above does the same for the style.
        globalConfig().showSplashOnStartUp = !expectedSplash;
        LoadRegistryPrefs();
        QCOMPARE(dbBackupFolder(), expectedFolder.isEmpty() ? dataRootFolder() + QStringLiteral("backup/") : expectedFolder);
        QCOMPARE(globalConfig().toolbarButtonStyle, expectedStyle);
        QCOMPARE(globalConfig().showSplashOnStartUp, expectedSplash);
    }

    // ---- what the user sees ------------------------------------------------------------------

    void userDataFontOnAWidget_data()
    {
        // The step changes the point size of the custom font only; the rows with the system font
        // all use 0. The far steps of -30 and 30 are there to reach the lower and upper limit of
        // the size.
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<int>("step");
        QTest::newRow("system font, small") << false << 2 << 0;
        QTest::newRow("system font, medium") << false << 3 << 0;
        QTest::newRow("system font, large") << false << 4 << 0;
        QTest::newRow("system font, extra large") << false << 5 << 0;
        QTest::newRow("custom font, large") << true << 4 << 0;
        QTest::newRow("custom font, extra large") << true << 5 << 0;
        QTest::newRow("custom font, one size up") << true << 4 << 1;
        QTest::newRow("custom font, far down") << true << 4 << -30;
        QTest::newRow("custom font, far up") << true << 3 << 30;
    }
    void userDataFontOnAWidget()
    {
        QFETCH(bool, custom);
        QFETCH(int, sizeClass);
        QFETCH(int, step);
        dbUser user;
        user.prefUseCustomFont = custom;
        // Resolved through QFontInfo to a family that is really in use on this machine, so the
        // name can be compared directly with the label's font afterwards.
        user.prefDataFontName = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
        user.prefDataFontSize = 12;
        setCurrentUser(&user);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Acme Ltd, 12 Harbour Road — Due 15.03.2024"), &window);
        // The label starts out italic, and bold exactly when the result should not be: bold for
        // classes 2 to 4, plain for class 5. The checks on bold and italic therefore cannot pass
        // on the label's earlier font.
        QFont italic = label->font();
        italic.setItalic(true);
        italic.setBold(sizeClass != 5);
        label->setFont(italic);
        layout->addWidget(label);
        window.show();
        ApplyUserDataFont(label, sizeClass, step);
        // The new font changes the space the label needs, so the window is fitted again before the
        // picture is taken.
        window.adjustSize();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Makes a file name out of the data tag: spaces become hyphens and commas are dropped, so
        // the last-but-two row gives data-font-custom-font-one-size-up.
        snap(&window, QStringLiteral("data-font-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','))));

        const QFont font = label->font();
        if (!custom) {
            // Starts from the label's earlier font, because applyTo() changes the font it is
            // given. Without a custom font the label must end up with the same family, size and
            // weight as FontSource yields for that size class.
            QFont expected = italic;
            QVERIFY(FontSource(sizeClass).applyTo(expected));
            QCOMPARE(font.family(), expected.family());
            QCOMPARE(font.pointSizeF(), expected.pointSizeF());
            QCOMPARE(font.bold(), expected.bold());
            QCOMPARE(font.bold(), sizeClass == 5);
            return;
        }
        QCOMPARE(font.family(), user.prefDataFontName);
        QCOMPARE(font.bold(), sizeClass == 5);
        // Italic is cleared in the custom case, although the label had it before.
        QVERIFY(!font.italic());
        // From the base size 12, step 0 stays at 12 and step 1 gives 13, while -30 stops at 8 and
        // 30 at 24. The expression fits only the steps in the table: it would expect 8 for a step
        // of -1 as well, so new rows may need a different formula.
        const int expectedSize = step == 0 ? 12 : step > 0 && step < 5 ? 12 + step : step < 0 ? 8 : 24;
        QCOMPARE(font.pointSize(), expectedSize);
        setCurrentUser(nullptr);
    }

    void passwordDialogIsNarrow()
    {
        OPEN_ENGINE(QStringLiteral("sqlite"), true);
        dbUser *ann = loggedOn(QStringLiteral("ann"));
        GuiPrompt::install();
        // Stays 0 if the callback leaves early or never runs, which the later check for a positive
        // width catches.
        int narrow = 0;
        // Has to be queued before the prompt opens, because the call further down blocks until the
        // dialog closes. The timer fires inside the dialog's own event loop, when it is the active
        // modal widget.
        QTimer::singleShot(0, [&narrow] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY2(dialog, "no modal dialog is shown");
            auto *entry = dialog->findChild<QLineEdit *>(QStringLiteral("txtInput"));
            QVERIFY(entry);
            QCOMPARE(entry->echoMode(), QLineEdit::Password);
            QCOMPARE(entry->maxLength(), 25);
            // Typed so that the picture shows the entry with masked characters in it.
            QTest::keyClicks(entry, QStringLiteral("secret"));
            snap(dialog, QStringLiteral("change-password"));
            // The width has to be read while the dialog is still open; Escape then closes it and
            // lets the blocked call return.
            narrow = dialog->width();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // A password change cancelled with Escape returns -2.
        QCOMPARE(ann->RequestChangeUserPassword(), -2);
        setPromptInterface(nullptr);
        // The standard text input is 2500 twips wide; the password entries 1800.
        QVERIFY(narrow > 0);
        // The prompt was removed after the first dialog, so it is installed again for the second.
        // cleanup() does not touch it, which is why both halves of the test remove it themselves.
        GuiPrompt::install();
        int standard = 0;
        QTimer::singleShot(0, [&standard] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            standard = dialog->width();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // Only the kind, title and message are set, so this dialog gets the width a text input has
        // when the request asks for nothing special.
        PromptRequest request;
        request.kind = PromptKind::TextInput;
        request.title = QStringLiteral("Change Login Password");
        request.message = QStringLiteral("Enter NEW password:");
        promptInterface().ask(request);
        setPromptInterface(nullptr);
        // The two widths are compared with each other and not with fixed pixel counts, since the
        // conversion from twips depends on the screen.
        QVERIFY2(narrow < standard, qPrintable(QStringLiteral("%1 vs %2").arg(narrow).arg(standard)));
    }
};

// The moc output is included after this because the class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code of the class would be missing when the test is linked.
QV_TEST_MAIN(tst_users_prefs)
#include "tst_users_prefs.moc"
